// The main window as designed: the window itself and its ten controls, the
// one description both front ends build from. Sizes are pixels at 96 dpi;
// texts are UTF-8 (the Windows front end converts them to Windows-1251, the
// character set the captions were written in).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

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

const WindowDesign& MainWindow();

// The ten controls in creation order.
std::span<const ControlDesign> Controls();

// The control named `name`; throws std::out_of_range for any other name.
const ControlDesign& Control(std::string_view name);

// The controls the focus visits by Tab, with `pageInFront`'s memo in place
// of the pages: Edit1, PageControl1, that memo, Button1, Button2.
std::array<std::string_view, 5> TabStops(int pageInFront);

// The controls arrow keys walk from a button: Edit1, PageControl1, Button1,
// Button2.
std::array<std::string_view, 4> ArrowRing();

}  // namespace tcollection::form
