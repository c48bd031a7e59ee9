/*
 * Pins the arithmetic that fits line counts and pixel widths into the int range of a scroll bar,
 * and the rule for the smallest scroll that brings a line into sight. The functions are called
 * with plain numbers, so no window is needed.
 */
#include "tcollection/textview/scroll_arithmetic.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace tcollection::textview {
namespace {

TEST(ScrollArithmetic, TheVerticalRangeShowsTheLastLineAtTheBottomAndFitsAnInt) {
  EXPECT_EQ(VerticalRange(10, 15), 0) << "a text shorter than the view";
  EXPECT_EQ(VerticalRange(100, 15), 85);
  EXPECT_EQ(VerticalRange(std::int64_t{1} << 40, 15), MaxScrollRange) << "more lines than an int";
  EXPECT_EQ(VerticalRange(5, 0), 5);
}

TEST(ScrollArithmetic, AWidthBeyondAnIntOfPixelsIsCountedInSteps) {
  EXPECT_EQ(ScrollUnit(0), 1);
  EXPECT_EQ(ScrollUnit(-5), 1);
  EXPECT_EQ(ScrollUnit(static_cast<double>(MaxScrollRange)), 1);
  const double wide = 3.5 * static_cast<double>(MaxScrollRange);
  // A step of 3 pixels would leave 3.5 / 3, about 1.17 ranges, so the step rounds up to 4.
  EXPECT_EQ(ScrollUnit(wide), 4);
  EXPECT_LE(wide / ScrollUnit(wide), static_cast<double>(MaxScrollRange)) << "the end is reached";
}

TEST(ScrollArithmetic, ShowingATargetMovesAsLittleAsItCan) {
  struct Case {
    std::int64_t first, visible, target, want;
  };
  for (const Case& c :
       {Case{10, 5, 12, 10}, Case{10, 5, 9, 9}, Case{10, 5, 15, 11}, Case{10, 5, 14, 10},
        Case{10, 0, 20, 20}, Case{0, 5, std::int64_t{1} << 40, (std::int64_t{1} << 40) - 4}}) {
    EXPECT_EQ(ScrolledToShow(c.first, c.visible, c.target), c.want)
        << c.first << " " << c.visible << " " << c.target;
  }
}

}  // namespace
}  // namespace tcollection::textview
