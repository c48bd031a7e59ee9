// Positions, offsets and widths are worked out in 64 bits or in floating
// point, and brought into an int's range only where a toolkit takes an int.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <concepts>
#include <cstdint>

namespace tcollection {

template <std::integral T>
int ClampToInt(T value) {
  if constexpr (std::is_signed_v<T>) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
  } else {
    return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
  }
}

// Rounded down; NaN counts as 0.
inline int ClampToInt(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp<double>(std::floor(value), INT_MIN, INT_MAX));
}

}  // namespace tcollection
