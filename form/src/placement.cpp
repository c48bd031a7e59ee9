#include "tcollection/form/placement.h"

#include <algorithm>

namespace tcollection::form {

Point CentredPosition(Size outer, Size virtualScreen) {
  return {std::max(0, (virtualScreen.width - outer.width) / 2),
          std::max(0, (virtualScreen.height - outer.height) / 2)};
}

}  // namespace tcollection::form
