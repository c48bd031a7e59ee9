// The window's design, by what it makes the window do: where the focus goes
// by Tab and by the arrows, which memo shows which template, and where the
// controls lie.
#include "tcollection/form/design.h"

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "printers.h"
#include "tcollection/form/keyboard.h"

namespace tcollection::form {
namespace {

using Names = std::vector<std::string_view>;

// The controls the focus visits, `steps` keys from `from`, along `ring`.
Names Walk(const Names& ring, std::string_view from, int step, int steps) {
  // Stays -1 when `from` is not in the ring, which stands for "no control has the focus". RingStep
  // must then enter at an end: the first stop going forward, the last going back.
  int at = -1;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (ring[i] == from) at = static_cast<int>(i);
  }
  Names visited;
  for (int n = 0; n < steps; ++n) {
    // Each result is the start of the next step, so a walk as long as the ring also shows the wrap
    // from one end to the other.
    at = RingStep(at, static_cast<int>(ring.size()), step);
    visited.push_back(ring[static_cast<std::size_t>(at)]);
  }
  return visited;
}

// There are five stops, so five steps end where they began, at Edit1. Only the memo differs
// between pages, because a memo on a hidden page must not take the focus.
TEST(Design, TabWalksTheBoxTheTabsTheMemoInFrontAndTheButtons) {
  const struct {
    int page;
    int step;
    Names visited;
  } cases[] = {
      {0, 1, {"PageControl1", "Memo1", "Button1", "Button2", "Edit1"}},
      {1, 1, {"PageControl1", "Memo2", "Button1", "Button2", "Edit1"}},
      {1, -1, {"Button2", "Button1", "Memo2", "PageControl1", "Edit1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Walk(TabStops(c.page), "Edit1", c.step, 5), c.visited)
        << "page " << c.page << ", step " << c.step;
  }
  // From nowhere (the window itself has the focus) Tab reaches the box.
  EXPECT_EQ(Walk(TabStops(0), "", 1, 1), Names{"Edit1"});
  // Going back from nowhere enters at the far end, not at the box.
  EXPECT_EQ(Walk(TabStops(0), "", -1, 1), Names{"Button2"});
}

// Four steps bring the focus back to Button1, which fixes the ring at four stops and leaves no
// room for a memo.
TEST(Design, ArrowsWalkTheWindowsStopsAndNoMemo) {
  EXPECT_EQ(Walk(ArrowRing(), "Button1", 1, 4),
            (Names{"Button2", "Edit1", "PageControl1", "Button1"}));
  EXPECT_EQ(Walk(ArrowRing(), "Button1", -1, 2), (Names{"PageControl1", "Edit1"}));
}

// Ties three lookups together: the memo for a page must sit on a parent whose pageIndex is that
// same page, and the page's template must be its own. Insert reports false for a name already in
// the set, which catches two pages sharing a file.
TEST(Design, EachPagesMemoShowsItsOwnTemplateOnThatPage) {
  std::set<std::string_view> files;
  for (int page = 0; page < TemplateCount; ++page) {
    const ControlDesign& memo = MemoOfPage(page);
    EXPECT_EQ(memo.kind, ControlKind::Memo);
    EXPECT_EQ(Control(memo.parent).pageIndex, page) << memo.name;
    EXPECT_TRUE(files.insert(TemplateFile(page)).second) << "two pages read " << TemplateFile(page);
  }
  // TemplateCount is one past the last page. The lookups that return a reference have nothing to
  // return and throw, while IndexOf can answer -1.
  EXPECT_THROW(MemoOfPage(TemplateCount), std::out_of_range);
  EXPECT_THROW(Control("NoSuchControl"), std::out_of_range);
  EXPECT_EQ(IndexOf("NoSuchControl"), -1);
}

TEST(Design, EscapePressesTheCloseButton) {
  EXPECT_EQ(CancelButton().name, "Button2");
  EXPECT_EQ(FocusKindOf(CancelButton().kind), FocusKind::Button);
}

TEST(Design, AtDesignSizeTheControlsLieInsideTheClientAreaApart) {
  const Size client = MainWindow().clientSize;
  std::vector<const ControlDesign*> onWindow;
  for (const ControlDesign& control : Controls()) {
    // Controls with a parent are left out, as they share the window with the control that holds
    // them and would overlap it by design.
    if (control.parent.empty()) onWindow.push_back(&control);
  }
  for (const ControlDesign* control : onWindow) {
    const Rect& r = control->bounds;
    // Right() and Bottom() lie one past the last pixel, so they may equal the client's width and
    // height.
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.Right() <= client.width &&
                r.Bottom() <= client.height)
        << control->name;
    for (const ControlDesign* other : onWindow) {
      // Told apart by address, since a control with any area would intersect itself.
      if (other == control) continue;
      EXPECT_FALSE(r.Intersects(other->bounds)) << control->name << " and " << other->name;
    }
  }
}

}  // namespace
}  // namespace tcollection::form
