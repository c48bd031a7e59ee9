// Where the window first appears: centred on the virtual screen (the bounding
// box of all monitors), counted from the top-left corner of the primary
// screen; the virtual screen's own origin is not added.
#pragma once

#include "tcollection/form/geometry.h"

namespace tcollection::form {

// left = (virtual width - outer width) / 2, top likewise, each at least 0.
Point CentredPosition(Size outer, Size virtualScreen);

}  // namespace tcollection::form
