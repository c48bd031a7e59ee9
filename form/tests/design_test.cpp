// The window's design: the table both front ends build from, checked
// against the design's own arithmetic.
#include "tcollection/form/design.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "printers.h"
#include "tcollection/form/templates.h"

namespace tcollection::form {
namespace {

std::vector<std::string_view> Names() {
  std::vector<std::string_view> names;
  for (const ControlDesign& control : Controls()) names.push_back(control.name);
  return names;
}

TEST(Design, TheWindow) {
  const WindowDesign& w = MainWindow();
  EXPECT_EQ(w.className, "TForm1");
  EXPECT_EQ(w.caption, "Утилита для создание TCollection");
  EXPECT_EQ(w.outerSize, (Size{515, 353}));
  EXPECT_EQ(w.clientSize, (Size{507, 326}));
  EXPECT_EQ(w.dpi, 96);
  EXPECT_EQ(w.font, (FontDesign{"MS Sans Serif", 11, Charset::Default}));
  EXPECT_EQ(w.textHeight, 13);
}

TEST(Design, TenControlsInCreationOrderEachAfterItsParent) {
  EXPECT_EQ(Names(),
            (std::vector<std::string_view>{"Label1", "Label2", "Edit1", "PageControl1", "TabSheet1",
                                           "Memo1", "TabSheet2", "Memo2", "Button1", "Button2"}));
  std::set<std::string_view> made;
  for (const ControlDesign& control : Controls()) {
    EXPECT_TRUE(control.parent.empty() || made.count(control.parent)) << control.name;
    made.insert(control.name);
  }
  EXPECT_EQ(&Control("Memo2"), &Controls()[7]);
  EXPECT_THROW(Control("Memo3"), std::out_of_range);
}

TEST(Design, EachControlAsDesigned) {
  const FontDesign fixed{"Courier New", 13, Charset::Russian};
  struct Case {
    std::string_view name;
    ControlKind kind;
    std::string_view parent;
    Rect bounds;
    Anchors anchors;
    int tabOrder;
    std::string_view caption;
    std::optional<FontDesign> font;
  } cases[] = {
      {"Label1",
       ControlKind::Label,
       "",
       {16, 8, 178, 13},
       LeftTop,
       -1,
       "Ведите название класса элемента",
       {}},
      {"Label2", ControlKind::Label, "", {216, 8, 140, 13}, LeftTop, -1, "Свободная программа", {}},
      {"Edit1", ControlKind::Edit, "", {16, 24, 185, 24}, LeftTop, 0, "TMyItem", fixed},
      {"PageControl1", ControlKind::PageControl, "", {16, 56, 481, 249}, AllEdges, 1, "", {}},
      {"TabSheet1", ControlKind::TabSheet, "PageControl1", {}, LeftTop, -1, "Файл .cpp", {}},
      {"Memo1", ControlKind::Memo, "TabSheet1", {0, 0, 473, 221}, AllEdges, 0, "", fixed},
      {"TabSheet2", ControlKind::TabSheet, "PageControl1", {}, LeftTop, -1, "Файл .h", {}},
      {"Memo2", ControlKind::Memo, "TabSheet2", {0, 0, 473, 221}, AllEdges, 0, "", fixed},
      {"Button1", ControlKind::Button, "", {336, 24, 75, 23}, TopRight, 2, "Копировать", {}},
      {"Button2", ControlKind::Button, "", {420, 24, 75, 23}, TopRight, 3, "Закрыть", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const ControlDesign& control = Control(c.name);
    EXPECT_EQ(control.kind, c.kind);
    EXPECT_EQ(control.parent, c.parent);
    EXPECT_EQ(control.bounds, c.bounds);
    EXPECT_EQ(control.anchors, c.anchors);
    EXPECT_EQ(control.tabOrder, c.tabOrder);
    EXPECT_EQ(control.caption, c.caption);
    EXPECT_EQ(control.font, c.font);
    EXPECT_EQ(control.enabled, c.name != "Label2");
    EXPECT_EQ(control.autoSize, c.name == "Label1");
    EXPECT_EQ(control.cancel, c.name == "Button2");
    const bool memo = c.kind == ControlKind::Memo;
    EXPECT_EQ(control.readOnly, memo);
    EXPECT_EQ(control.scrollBars, memo);
    EXPECT_EQ(control.fillsParent, memo);
  }
  EXPECT_EQ(Control("TabSheet1").pageIndex, 0);
  EXPECT_EQ(Control("TabSheet2").pageIndex, 1);
}

TEST(Design, ControlsLieInsideTheClientAreaWithoutOverlapping) {
  const Size client = MainWindow().clientSize;
  std::vector<const ControlDesign*> onWindow;
  for (const ControlDesign& control : Controls()) {
    if (control.parent.empty()) onWindow.push_back(&control);
  }
  for (const ControlDesign* control : onWindow) {
    const Rect& r = control->bounds;
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.Right() <= client.width &&
                r.Bottom() <= client.height)
        << control->name;
    for (const ControlDesign* other : onWindow) {
      if (other == control) continue;
      EXPECT_FALSE(r.Intersects(other->bounds)) << control->name << " and " << other->name;
    }
  }
}

TEST(Design, TabStopsFollowTheTableAndVisitTheMemoInFrontOnly) {
  std::vector<const ControlDesign*> stops;
  for (const ControlDesign& control : Controls()) {
    if (control.parent.empty() && control.tabOrder >= 0) stops.push_back(&control);
  }
  std::sort(stops.begin(), stops.end(),
            [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
  for (int page : {0, 1}) {
    std::vector<std::string_view> expected;
    for (const ControlDesign* stop : stops) {
      expected.push_back(stop->name);
      if (stop->kind == ControlKind::PageControl) expected.push_back(page == 0 ? "Memo1" : "Memo2");
    }
    const auto got = TabStops(page);
    EXPECT_EQ(std::vector<std::string_view>(got.begin(), got.end()), expected) << page;
  }
  const auto ring = ArrowRing();
  EXPECT_EQ(std::vector<std::string_view>(ring.begin(), ring.end()),
            (std::vector<std::string_view>{"Edit1", "PageControl1", "Button1", "Button2"}));
}

// Templates[0] is the .cpp one, and it is read first: when neither file is
// there, the one error shown names "CPP.txt".
TEST(Design, TheTemplatesInTheOrderTheyAreLoaded) {
  EXPECT_STREQ(TemplateFiles[0], "CPP.txt");
  EXPECT_STREQ(TemplateFiles[1], "H.txt");
}

}  // namespace
}  // namespace tcollection::form
