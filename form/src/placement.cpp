#include "tcollection/form/placement.h"

#include <algorithm>

namespace tcollection::form {

namespace {

// `start` moved just enough for `length` from it to lie within `low` and
// `low + extent`, or to start at `low` when it cannot.
int Inside(int start, int length, int low, int extent) {
  return std::max(low, std::min(start, low + extent - length));
}

}  // namespace

Point CentredPosition(Size outer, Size virtualScreen) {
  return {std::max(0, (virtualScreen.width - outer.width) / 2),
          std::max(0, (virtualScreen.height - outer.height) / 2)};
}

Point InitialPosition(Size outer, Point primary, const Rect& virtualScreen) {
  const Point centred = CentredPosition(outer, {virtualScreen.width, virtualScreen.height});
  return {Inside(primary.x + centred.x, outer.width, virtualScreen.left, virtualScreen.width),
          Inside(primary.y + centred.y, outer.height, virtualScreen.top, virtualScreen.height)};
}

}  // namespace tcollection::form
