// The main window as designed: the window itself and its controls, the one
// description both front ends build from. Sizes are pixels at 96 dpi; texts
// are UTF-8, which each front end turns into the text its toolkit shows (the
// captions were written in Windows-1251, which holds every letter of them).
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tcollection/form/anchors.h"
#include "tcollection/form/geometry.h"

namespace tcollection::form {

enum class ControlKind { Label, Edit, PageControl, TabSheet, Memo, Button };

// Windows' character-set numbers, kept for the front end that asks for them.
enum class Charset { Default = 1, Russian = 204 };

struct FontDesign {
  std::string_view face;
  // Character height in pixels at 96 dpi (a Windows font height of -pixels).
  int pixels = 0;
  Charset charset = Charset::Default;

  friend bool operator==(const FontDesign&, const FontDesign&) = default;
};

struct ControlDesign {
  std::string_view name;
  ControlKind kind = ControlKind::Label;
  // The control it lies on; empty for the window itself.
  std::string_view parent;
  // In the parent's client area. A tab sheet has none of its own: it is the
  // page control's page area.
  Rect bounds;
  Anchors anchors = LeftTop;
  // Takes the whole client area of its parent, whatever its size.
  bool fillsParent = false;
  // Place in its parent's tab order; -1 when it is no stop.
  int tabOrder = -1;
  std::string_view caption;
  // Unset: the window's font.
  std::optional<FontDesign> font;
  bool enabled = true;
  // A label as large as its text.
  bool autoSize = false;
  // Memos: the user selects and scrolls but cannot change the text; both scroll
  // bars always there, no word wrap.
  bool readOnly = false;
  bool scrollBars = false;
  // The button Escape presses.
  bool cancel = false;
  // Tab sheets: their place among the pages, 0 first.
  int pageIndex = -1;
  // Memos: the template whose text they show, read from the current folder.
  std::string_view templateFile;
  // What a screen reader calls a control that shows no caption of its own.
  std::string_view accessibleName;
};

struct WindowDesign {
  std::string_view className;
  std::string_view caption;
  // Outside, frame included.
  Size outerSize;
  // The client area that size leaves with Windows' frame at 96 dpi; the
  // controls' bounds and anchors are designed against it.
  Size clientSize;
  int dpi = 96;
  FontDesign font;
  // The height of the text "0" in the window font at design resolution.
  int textHeight = 0;
};

// The text of the taskbar button and the caption of every error box; the
// window's own caption is the longer Russian one.
inline constexpr char ApplicationTitle[] = "TCollection";

inline constexpr FontDesign MainWindowFont{.face = "MS Sans Serif", .pixels = 11};
inline constexpr FontDesign FixedPitchFont{
    .face = "Courier New", .pixels = 13, .charset = Charset::Russian};

inline constexpr WindowDesign MainWindowDesign{
    .className = "TForm1",
    .caption = "Утилита для создание TCollection",
    .outerSize = {515, 353},
    .clientSize = {507, 326},
    .dpi = 96,
    .font = MainWindowFont,
    .textHeight = 13,
};

// The rows name, with designated initialisers, only what differs from the
// defaults; GCC 12 warns about every field left out.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The controls in creation order, each after its parent. The memos come in
// the order of their pages; each names its template, so that another
// template is another tab sheet and memo here.
inline constexpr std::array ControlTable{
    ControlDesign{.name = "Label1",
                  .kind = ControlKind::Label,
                  .bounds = {16, 8, 178, 13},
                  .caption = "Ведите название класса элемента",
                  .autoSize = true},
    ControlDesign{.name = "Label2",
                  .kind = ControlKind::Label,
                  .bounds = {216, 8, 140, 13},
                  .caption = "Свободная программа",
                  .enabled = false},
    // Its height follows its font: 24 at design.
    ControlDesign{.name = "Edit1",
                  .kind = ControlKind::Edit,
                  .bounds = {16, 24, 185, 24},
                  .tabOrder = 0,
                  .caption = "TMyItem",
                  .font = FixedPitchFont},
    ControlDesign{.name = "PageControl1",
                  .kind = ControlKind::PageControl,
                  .bounds = {16, 56, 481, 249},
                  .anchors = AllEdges,
                  .tabOrder = 1,
                  .accessibleName = "Созданные файлы"},
    ControlDesign{.name = "TabSheet1",
                  .kind = ControlKind::TabSheet,
                  .parent = "PageControl1",
                  .caption = "Файл .cpp",
                  .pageIndex = 0},
    ControlDesign{.name = "Memo1",
                  .kind = ControlKind::Memo,
                  .parent = "TabSheet1",
                  .bounds = {0, 0, 473, 221},
                  .anchors = AllEdges,
                  .fillsParent = true,
                  .tabOrder = 0,
                  .font = FixedPitchFont,
                  .readOnly = true,
                  .scrollBars = true,
                  .templateFile = "CPP.txt"},
    ControlDesign{.name = "TabSheet2",
                  .kind = ControlKind::TabSheet,
                  .parent = "PageControl1",
                  .caption = "Файл .h",
                  .pageIndex = 1},
    ControlDesign{.name = "Memo2",
                  .kind = ControlKind::Memo,
                  .parent = "TabSheet2",
                  .bounds = {0, 0, 473, 221},
                  .anchors = AllEdges,
                  .fillsParent = true,
                  .tabOrder = 0,
                  .font = FixedPitchFont,
                  .readOnly = true,
                  .scrollBars = true,
                  .templateFile = "H.txt"},
    ControlDesign{.name = "Button1",
                  .kind = ControlKind::Button,
                  .bounds = {336, 24, 75, 23},
                  .anchors = TopRight,
                  .tabOrder = 2,
                  .caption = "Копировать"},
    ControlDesign{.name = "Button2",
                  .kind = ControlKind::Button,
                  .bounds = {420, 24, 75, 23},
                  .anchors = TopRight,
                  .tabOrder = 3,
                  .caption = "Закрыть",
                  .cancel = true},
};

#pragma GCC diagnostic pop

inline constexpr std::size_t ControlCount = ControlTable.size();

// One template, one page and one memo each.
inline constexpr int TemplateCount = static_cast<int>(
    std::count_if(ControlTable.begin(), ControlTable.end(),
                  [](const ControlDesign& c) { return c.kind == ControlKind::Memo; }));

const WindowDesign& MainWindow();

std::span<const ControlDesign> Controls();

// The control named `name`; throws std::out_of_range for any other name.
const ControlDesign& Control(std::string_view name);
// Its place in the table; -1 for a name the table lacks.
int IndexOf(std::string_view name);

// The memo of page `page` (0 first), which shows Templates[page].
const ControlDesign& MemoOfPage(int page);
// The file the template shown on page `page` is read from.
std::string_view TemplateFile(int page);

// The controls the focus visits by Tab, in the table's tab order, with the
// memo of `pageInFront` where the page control's own stops are: Edit1,
// PageControl1, that memo, Button1, Button2.
std::vector<std::string_view> TabStops(int pageInFront);

// The controls arrow keys walk from a button: the window's own tab stops,
// Edit1, PageControl1, Button1, Button2.
std::vector<std::string_view> ArrowRing();

// The button Escape presses.
const ControlDesign& CancelButton();

}  // namespace tcollection::form
