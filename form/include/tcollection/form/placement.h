// Where the window first appears.
//
// The rule: centred on the virtual screen's size (the bounding box of all
// monitors), counted from the top-left corner of the primary monitor; the
// virtual screen's own origin is not added. With monitors left of or above
// the primary one that figure can lie mostly where no monitor is, so it is
// kept only while the whole window lies on the virtual screen; otherwise the
// window is moved just enough to lie inside it.
#pragma once

#include "tcollection/form/geometry.h"

namespace tcollection::form {

// The rule's figure, relative to the primary monitor: left = (virtual width
// - outer width) / 2, top likewise, each at least 0.
Point CentredPosition(Size outer, Size virtualScreen);

// Where a window of `outer` size opens, in the coordinates in which the
// primary monitor's top-left corner is `primary` and the virtual screen is
// `virtualScreen`. A window larger than the virtual screen keeps to its
// top-left corner.
Point InitialPosition(Size outer, Point primary, const Rect& virtualScreen);

}  // namespace tcollection::form
