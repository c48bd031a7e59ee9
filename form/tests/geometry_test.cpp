// Pixel arithmetic: rounding, anchors and centring.
#include "tcollection/form/geometry.h"

#include <gtest/gtest.h>

#include "printers.h"
#include "tcollection/form/anchors.h"
#include "tcollection/form/placement.h"

namespace tcollection::form {
namespace {

// 11*120/96 is 13.75 and gives 14; 5/2 gives 3 and -5/2 gives -3, so halves move away from zero on
// both sides, also when the divisor is negative. In 2'000'000'000*3/4 the product, 6'000'000'000,
// overflows 32 bits although the result fits.
TEST(MulDiv, RoundsHalfAwayFromZeroInSixtyFourBits) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {11, 120, 96, 14},
      {13, 15, 13, 15},
      {481, 16, 13, 592},
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {-11, 120, 96, -14},
      {0, 7, 3, 0},
      {7, 1, -2, -4},
      {-7, 1, -2, 4},
      {2'000'000'000, 3, 4, 1'500'000'000},
      {1'000'000, 1'000'000, 1'000'000, 1'000'000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

// The rectangle covers pixels 10 to 29 each way. One starting at 29 shares the corner pixel, one
// starting at 30 only touches the edge, and one of no width holds no pixel even when it lies
// inside.
TEST(Rect, IntersectsOnlyWhenSharingAPixel) {
  const Rect r{10, 10, 20, 20};
  struct Case {
    Rect other;
    bool expected;
  } cases[] = {
      {{29, 29, 5, 5}, true},  {{30, 10, 5, 5}, false}, {{10, 30, 5, 5}, false},
      {{0, 0, 10, 10}, false}, {{15, 15, 1, 1}, true},  {{15, 15, 0, 5}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Intersects(c.other), c.expected) << testing::PrintToString(c.other);
    // Asked from the other side too, since callers such as LayoutFits compare each pair in one
    // order only.
    EXPECT_EQ(c.other.Intersects(r), c.expected) << testing::PrintToString(c.other);
  }
}

// Growing the parent from 500x300 to 600x350 adds 100 and 50. Anchored right alone, the left edge
// moves from 20 to 120; anchored on both sides, the width grows from 100 to 200; anchored on
// neither, it moves by half, to 70. Shrinking by 50 can push a right-anchored control to -30:
// nothing is clamped here, and LayoutFits is what rejects a negative edge.
TEST(Anchors, ControlsKeepTheirDistanceToTheirAnchoredEdges) {
  const Size design{500, 300};
  const Rect control{20, 30, 100, 40};
  struct Case {
    const char* name;
    Anchors anchors;
    Size parent;
    Rect expected;
  } cases[] = {
      {"left,top", LeftTop, {600, 350}, {20, 30, 100, 40}},
      {"top,right", TopRight, {600, 350}, {120, 30, 100, 40}},
      {"all", AllEdges, {600, 350}, {20, 30, 200, 90}},
      {"left,bottom", {.left = true, .bottom = true}, {600, 350}, {20, 80, 100, 40}},
      {"none: the middle", {}, {600, 350}, {70, 55, 100, 40}},
      {"all, shrunk", AllEdges, {450, 280}, {20, 30, 50, 20}},
      {"top,right, shrunk", TopRight, {450, 280}, {-30, 30, 100, 40}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnchoredRect(control, design, c.parent, c.anchors), c.expected) << c.name;
  }
}

// The odd pixel is dropped: (1280 - 515) / 2 is 382.5 and gives 382, (1024 - 353) / 2 gives 335. A
// screen of 400x300 would give negative figures, which become 0.
TEST(CentredPosition, CentresOnTheVirtualScreenNeverAboveOrLeftOfIt) {
  struct Case {
    Size screen;
    Point expected;
  } cases[] = {
      {{1280, 1024}, {382, 335}}, {{2560, 1024}, {1022, 335}},  // two monitors side by side
      {{1281, 1025}, {383, 336}}, {{400, 300}, {0, 0}},        {{516, 354}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredPosition({515, 353}, c.screen), c.expected)
        << testing::PrintToString(c.screen);
  }
}

// Coordinates as each system gives them: X11 counts from the virtual
// screen's corner, so the primary monitor may start right of 0; Windows counts
// from the primary's corner, so the virtual screen may start left of 0.
TEST(InitialPosition, TheRulesFigureWhileTheWindowLiesOnTheVirtualScreen) {
  // The centred figure is added to the primary's corner, then pulled back until the window ends on
  // the virtual screen. With the primary at 1280 and a width of 2304, 1280 + 894 = 2174 is cut to
  // 2304 - 515 = 1789. With the virtual screen starting at -1280, its right edge is 1024 and the
  // limit 509. When the window is larger than the screen, the top left corner wins, hence -100,
  // -50.
  struct Case {
    const char* name;
    Point primary;
    Rect virtualScreen;
    Point expected;
  } cases[] = {
      {"one monitor", {0, 0}, {0, 0, 1280, 1024}, {382, 335}},
      {"primary left, as the rule has it", {0, 0}, {0, 0, 2560, 1024}, {1022, 335}},
      // 1280 + 894 would leave 130 pixels of it on the desktop.
      {"X11: primary right of a 1280 monitor", {1280, 0}, {0, 0, 2304, 1024}, {1789, 335}},
      {"Windows: a 1280 monitor left of the primary", {0, 0}, {-1280, 0, 2304, 1024}, {509, 335}},
      {"Windows: a monitor above the primary", {0, 0}, {0, -1024, 1280, 2048}, {382, 671}},
      {"X11: primary below another monitor", {0, 1024}, {0, 0, 1280, 2048}, {382, 1695}},
      {"a virtual screen smaller than the window", {0, 0}, {-100, -50, 400, 300}, {-100, -50}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InitialPosition({515, 353}, c.primary, c.virtualScreen), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tcollection::form
