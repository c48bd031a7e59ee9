#include "tcollection/form/design.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tcollection::form {

namespace {

constexpr FontDesign WindowFont{.face = "MS Sans Serif", .pixels = 11};
constexpr FontDesign FixedFont{.face = "Courier New", .pixels = 13, .charset = Charset::Russian};

constexpr WindowDesign Window{
    .className = "TForm1",
    .caption = "Утилита для создание TCollection",
    .outerSize = {515, 353},
    .clientSize = {507, 326},
    .dpi = 96,
    .font = WindowFont,
    .textHeight = 13,
};

const std::array<ControlDesign, 10> Table{{
    {.name = "Label1",
     .kind = ControlKind::Label,
     .bounds = {16, 8, 178, 13},
     .caption = "Ведите название класса элемента",
     .autoSize = true},
    {.name = "Label2",
     .kind = ControlKind::Label,
     .bounds = {216, 8, 140, 13},
     .caption = "Свободная программа",
     .enabled = false},
    // Its height follows its font: 24 at design.
    {.name = "Edit1",
     .kind = ControlKind::Edit,
     .bounds = {16, 24, 185, 24},
     .tabOrder = 0,
     .caption = "TMyItem",
     .font = FixedFont},
    {.name = "PageControl1",
     .kind = ControlKind::PageControl,
     .bounds = {16, 56, 481, 249},
     .anchors = AllEdges,
     .tabOrder = 1},
    {.name = "TabSheet1",
     .kind = ControlKind::TabSheet,
     .parent = "PageControl1",
     .caption = "Файл .cpp",
     .pageIndex = 0},
    {.name = "Memo1",
     .kind = ControlKind::Memo,
     .parent = "TabSheet1",
     .bounds = {0, 0, 473, 221},
     .anchors = AllEdges,
     .fillsParent = true,
     .tabOrder = 0,
     .font = FixedFont,
     .readOnly = true,
     .scrollBars = true},
    {.name = "TabSheet2",
     .kind = ControlKind::TabSheet,
     .parent = "PageControl1",
     .caption = "Файл .h",
     .pageIndex = 1},
    {.name = "Memo2",
     .kind = ControlKind::Memo,
     .parent = "TabSheet2",
     .bounds = {0, 0, 473, 221},
     .anchors = AllEdges,
     .fillsParent = true,
     .tabOrder = 0,
     .font = FixedFont,
     .readOnly = true,
     .scrollBars = true},
    {.name = "Button1",
     .kind = ControlKind::Button,
     .bounds = {336, 24, 75, 23},
     .anchors = TopRight,
     .tabOrder = 2,
     .caption = "Копировать"},
    {.name = "Button2",
     .kind = ControlKind::Button,
     .bounds = {420, 24, 75, 23},
     .anchors = TopRight,
     .tabOrder = 3,
     .caption = "Закрыть",
     .cancel = true},
}};

}  // namespace

const WindowDesign& MainWindow() { return Window; }

std::span<const ControlDesign> Controls() { return Table; }

const ControlDesign& Control(std::string_view name) {
  const auto found = std::find_if(Table.begin(), Table.end(),
                                  [name](const ControlDesign& c) { return c.name == name; });
  if (found == Table.end()) throw std::out_of_range("No control " + std::string(name));
  return *found;
}

std::array<std::string_view, 5> TabStops(int pageInFront) {
  return {"Edit1", "PageControl1", pageInFront == 1 ? "Memo2" : "Memo1", "Button1", "Button2"};
}

std::array<std::string_view, 4> ArrowRing() {
  return {"Edit1", "PageControl1", "Button1", "Button2"};
}

}  // namespace tcollection::form
