// Following the screen's resolution: the design's rule up to 120 dpi, the
// window growing with its controls above, and the least size that keeps
// them apart.
#include "tcollection/form/scaling.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printers.h"
#include "tcollection/form/design.h"

namespace tcollection::form {
namespace {

// What Windows measures of "0" in MS Sans Serif at the heights it takes at
// 96, 120, 144 and 192 dpi.
int WindowsTextHeight(int pixels) {
  const std::map<int, int> heights{{11, 13}, {14, 16}, {17, 20}, {22, 26}};
  const auto found = heights.find(pixels);
  return found == heights.end() ? 0 : found->second;
}

constexpr Size WindowsFrame{8, 27};

TEST(DesignScale, TheWindowFontsMeasureGivesTheRatio) {
  struct Case {
    int dpi;
    ScaleRatio expected;
  } cases[] = {{96, {1, 1}}, {120, {16, 13}}, {144, {20, 13}}, {192, {26, 13}}};
  for (const Case& c : cases) {
    EXPECT_EQ(DesignScale(c.dpi, WindowsTextHeight), c.expected) << c.dpi;
  }
  EXPECT_EQ(ScreenFontPixels(11, 144), 17) << "16.5 rounds up";
  // A face that measures the same at both sizes, or not at all, scales nothing.
  EXPECT_FALSE(DesignScale(120, [](int) { return 15; }).Scales());
  EXPECT_FALSE(DesignScale(120, [](int) { return 0; }).Scales());
  // A stand-in face keeps the proportion it measures itself.
  EXPECT_EQ(DesignScale(120, [](int pixels) { return pixels + 3; }), (ScaleRatio{17, 14}));
}

TEST(OuterSize, KeepsTheDesignUpTo120DpiAndGrowsWithTheControlsAbove) {
  struct Case {
    int dpi;
    ScaleRatio ratio;
    Size expected;
  } cases[] = {
      {96, {1, 1}, {515, 353}},
      {120, {16, 13}, {515, 353}},
      {144, {20, 13}, {780 + 8, 502 + 27}},
      {192, {26, 13}, {1014 + 8, 652 + 27}},
      // Qt scaling by 2 on its own: the form's pixels are twice as large.
      {192, {2, 1}, {1014 + 8, 652 + 27}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OuterSize(c.dpi, c.ratio, WindowsFrame), c.expected) << c.dpi;
  }
}

TEST(WindowSize, TheDpiRulesSizeNeverBelowTheLeast) {
  EXPECT_EQ(WindowSize(144, {20, 13}, WindowsFrame), OuterSize(144, {20, 13}, WindowsFrame));
  // At 120 dpi the designed size stays, unless the least one is larger.
  EXPECT_EQ(WindowSize(120, {16, 13}, WindowsFrame, {600, 300}), (Size{600, 353}));
}

std::vector<Rect> Placed(ScaleRatio ratio, Size client) {
  std::vector<Rect> placed;
  for (const ControlDesign& control : Controls()) {
    if (control.parent.empty()) placed.push_back(PlacedBounds(control, ratio, client));
  }
  return placed;
}

bool AnyOverlap(const std::vector<Rect>& placed) {
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      if (placed[i].Intersects(placed[j])) return true;
    }
  }
  return false;
}

TEST(PlacedBounds, At120DpiTheControlsFitTheDesignSizeAndAbove120TheyWouldNot) {
  const Size designClient = MainWindow().outerSize - WindowsFrame;
  EXPECT_FALSE(AnyOverlap(Placed({16, 13}, designClient)));
  // Button1 would cover Edit1: why the window grows above 120 dpi.
  EXPECT_TRUE(AnyOverlap(Placed({20, 13}, designClient)));
  // Grown with them, every control sits at its scaled design place.
  const ScaleRatio ratio{20, 13};
  const Size grown = OuterSize(144, ratio, WindowsFrame) - WindowsFrame;
  for (const ControlDesign& control : Controls()) {
    if (control.parent.empty()) {
      EXPECT_EQ(PlacedBounds(control, ratio, grown), ratio.Apply(control.bounds)) << control.name;
    }
  }
}

TEST(MinimumClientSize, TheLeastSizeAtWhichNoControlOverlapsOrIsCut) {
  // Edit1's right edge (201) meets Button1's left one; the page control keeps
  // one pixel, or what it is told.
  const struct {
    const char* name;
    ScaleRatio ratio;
    LeastSize least;
    Size expected;
  } cases[] = {
      {"design", {1, 1}, {}, {372, 78}},
      {"120 dpi", {16, 13}, {}, {MulDiv(372, 16, 13), 96}},
      {"a tab row and scroll bars",
       {1, 1},
       [](const ControlDesign& c) {
         return c.kind == ControlKind::PageControl ? Size{60, 70} : Size{1, 1};
       },
       {372, 77 + 70}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Size least = MinimumClientSize(c.ratio, c.least);
    EXPECT_EQ(least, c.expected);
    EXPECT_TRUE(LayoutFits(c.ratio, least, c.least));
    EXPECT_FALSE(AnyOverlap(Placed(c.ratio, least)));
    EXPECT_FALSE(LayoutFits(c.ratio, {least.width - 1, least.height}, c.least));
    EXPECT_FALSE(LayoutFits(c.ratio, {least.width, least.height - 1}, c.least));
  }
}

}  // namespace
}  // namespace tcollection::form
