// Scrolling worked out in 64 bits, for texts of more lines or wider lines
// than a scroll bar's int can count.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tcollection::textview {

// The most a scroll bar is given: room to add a page without overflow.
inline constexpr std::int64_t MaxScrollRange = INT_MAX / 2;

// The last first line: the text's last line shows at the bottom.
inline std::int64_t VerticalRange(std::int64_t lines, std::int64_t visible) {
  return std::clamp<std::int64_t>(lines - visible, 0, MaxScrollRange);
}

// Wider than a scroll bar counts in pixels, it counts in steps of this many
// pixels, so that the end of the widest line is still reached.
inline int ScrollUnit(double overhang) {
  return std::max(1, static_cast<int>(
                         std::ceil(std::max(0.0, overhang) / static_cast<double>(MaxScrollRange))));
}

// The first of `visible` items, moved as little as needed to show `target`.
inline std::int64_t ScrolledToShow(std::int64_t first, std::int64_t visible, std::int64_t target) {
  if (target < first) return target;
  if (target >= first + visible) return target - std::max<std::int64_t>(visible, 1) + 1;
  return first;
}

}  // namespace tcollection::textview
