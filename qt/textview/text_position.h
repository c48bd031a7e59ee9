// A place in the text between two clusters: a line and a UTF-16 offset into
// that line's decoded text.
#pragma once

#include <compare>
#include <cstddef>

#include <QtGlobal>

namespace tcollection {

struct TextPosition {
  std::size_t line = 0;
  qsizetype index = 0;

  friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

}  // namespace tcollection
