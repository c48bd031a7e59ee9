// Where a key moves the caret to.
#pragma once

namespace tcollection::textview {

enum class Motion {
  NextChar,
  PreviousChar,
  NextWord,
  PreviousWord,
  NextLine,
  PreviousLine,
  NextPage,
  PreviousPage,
  LineStart,
  LineEnd,
  TextStart,
  TextEnd,
};

inline bool IsVertical(Motion motion) {
  return motion == Motion::NextLine || motion == Motion::PreviousLine ||
         motion == Motion::NextPage || motion == Motion::PreviousPage;
}

}  // namespace tcollection::textview
