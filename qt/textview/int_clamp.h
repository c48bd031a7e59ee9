// Positions, offsets and widths are worked out in 64 bits or in floating
// point, and brought into an int's range only where Qt takes an int.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

#include <QtGlobal>

namespace tcollection {

inline int ClampToInt(qint64 value) {
  return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// Rounded down; NaN counts as 0.
inline int ClampToInt(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp<double>(std::floor(value), INT_MIN, INT_MAX));
}

}  // namespace tcollection
