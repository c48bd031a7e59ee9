// Building the controls from the form's design, and placing them by its
// anchors and the screen's resolution.
#include <windows.h>

#include <algorithm>

#include <commctrl.h>

#include <stdexcept>

#include "fonts.h"
#include "main_form.h"
#include "memo_view.h"
#include "text_encoding.h"
#include "window_text.h"

using namespace tcollection;
namespace design = tcollection::form;

// The place in the design table is also the place in controls_, so both must keep one order. A
// name the table lacks gives null.
HWND TForm1::ByName(std::string_view name) const {
  const auto table = design::Controls();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].name == name) return controls_[i];
  }
  return nullptr;
}

// The reverse of ByName, by handle. A null handle matches nothing even where a slot is null, and
// the form's own handle gives null too, which is how HandleKey tells the window from its controls.
const design::ControlDesign* TForm1::DesignOf(HWND control) const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (control && controls_[i] == control) return &design::Controls()[i];
  }
  return nullptr;
}

// Works through the table in order. A parent must stand before its children there, because its
// handle is looked up in controls_ while the loop is still filling it.
void TForm1::CreateControls() {
  const HINSTANCE instance = owner_.Instance();
  const auto table = design::Controls();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const design::ControlDesign& control = table[i];
    const wchar_t* windowClass = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    switch (control.kind) {
      case design::ControlKind::Label:
        style |= SS_LEFT | SS_NOPREFIX;
        break;
      case design::ControlKind::Edit:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case design::ControlKind::PageControl:
        windowClass = WC_TABCONTROLW;
        style |= WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | TCS_FOCUSONBUTTONDOWN;
        break;
      case design::ControlKind::TabSheet:
        windowClass = SheetClass;
        // Assigned, not added to, so WS_VISIBLE is dropped: sheets start hidden and SelectPage
        // shows the one in front.
        style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        break;
      case design::ControlKind::Memo:
        break;  // our own view, read-only with both scroll bars (memo_view.h)
      case design::ControlKind::Button:
        windowClass = L"BUTTON";
        // BS_NOTIFY: the focus moving in and out is told, for the default look.
        style |= WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
        break;
    }
    if (!control.enabled) style |= WS_DISABLED;
    HWND parent = control.parent.empty() ? handle_ : ByName(control.parent);
    const bool sheet = control.kind == design::ControlKind::TabSheet;
    // A sheet's caption belongs on its tab, inserted below, so the sheet window itself gets none.
    const std::wstring caption = sheet ? std::wstring() : WidenUtf8(control.caption);
    const design::Rect& r = control.bounds;
    // The control id is the table place plus one: the first entry has id 1, the second id 2. A
    // memo is handed its sheet's caption, so its parent must itself be an entry of the table, or
    // DesignOf would give null here.
    HWND created =
        control.kind == design::ControlKind::Memo
            ? CreateMemoView(parent, {r.left, r.top, r.left + r.width, r.top + r.height},
                             static_cast<int>(i + 1), true, WidenUtf8(DesignOf(parent)->caption))
            : CreateWindowExW(
                  exStyle, windowClass, caption.c_str(), style, r.left, r.top, r.width, r.height,
                  parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), instance, nullptr);
    if (!created) throw std::runtime_error("Error creating window");
    controls_[i] = created;
    if (sheet) {
      std::wstring tab = WidenUtf8(control.caption);
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = tab.data();
      SendMessageW(parent, TCM_INSERTITEMW, control.pageIndex, reinterpret_cast<LPARAM>(&item));
    }
    if (control.kind == design::ControlKind::Edit || control.kind == design::ControlKind::Memo) {
      // No limit of our own on a name or a text: a pasted megabyte is whole.
      SendMessageW(created, EM_SETLIMITTEXT, 0, 0);
    }
  }
  Label1 = ByName("Label1");
  Edit1 = ByName("Edit1");
  Label2 = ByName("Label2");
  PageControl1 = ByName("PageControl1");
  TabSheet1 = ByName("TabSheet1");
  TabSheet2 = ByName("TabSheet2");
  Memo1 = ByName("Memo1");
  Memo2 = ByName("Memo2");
  Button1 = ByName("Button1");
  Button2 = ByName("Button2");
  // Comes last, as it needs PageControl1 set and both memos created to find their sheets.
  SelectPage(0);
}

// Rebuilds the fonts for `dpi` and lays the form out again. The ratio is set first, since both the
// controls' own fonts and LayOut scale by it.
void TForm1::ApplyDpi(int dpi) {
  ratio_ = design::DesignScale(dpi, ZeroHeight);
  HFONT oldWindow = windowFont_;
  // The old fonts are kept aside, because the controls go on using them until each has been sent
  // its new one.
  const std::array<HFONT, ControlCount> oldOwn = ownFonts_;
  const design::WindowDesign& window = design::MainWindow();
  windowFont_ = NewFont(window.font, design::ScreenFontPixels(window.font.pixels, dpi));
  const auto table = design::Controls();
  for (std::size_t i = 0; i < table.size(); ++i) {
    HFONT font = windowFont_;
    ownFonts_[i] = nullptr;
    if (table[i].font)
      font = ownFonts_[i] = NewFont(*table[i].font, ratio_.Apply(table[i].font->pixels));
    // FALSE leaves out the redraw for each control; the InvalidateRect at the end repaints once,
    // after everything has moved.
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Measured once per font: a caption never changes, and a resize only
    // moves the label.
    if (table[i].autoSize) textSizes_[i] = DrawnTextSize(font, TextOf(controls_[i]));
  }
  // Only now does no control hold an old font, so they can be deleted. Null entries belong to
  // controls that use the window font.
  if (oldWindow) DeleteObject(oldWindow);
  for (HFONT font : oldOwn) {
    if (font) DeleteObject(font);
  }
  LayOut();
  InvalidateRect(handle_, nullptr, TRUE);
}

// Places from the outside in: the form's direct children by their anchors, then the sheets inside
// the page control, then what fills a sheet. Each stage reads sizes the one before has set.
void TForm1::LayOut() {
  if (!PageControl1) return;
  RECT clientRect;
  GetClientRect(handle_, &clientRect);
  const design::Size client{clientRect.right, clientRect.bottom};
  const auto table = design::Controls();
  HDWP moves = BeginDeferWindowPos(static_cast<int>(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const design::ControlDesign& control = table[i];
    // Controls inside another are left to the later loops: one deferred batch may only hold
    // windows with the same parent.
    if (!control.parent.empty()) continue;
    design::Rect r = design::PlacedBounds(control, ratio_, client);
    // A label takes the size ApplyDpi measured for its text, not the design's, so it fits the font
    // really in use.
    if (control.autoSize) {
      r.width = textSizes_[i].cx;
      r.height = textSizes_[i].cy;
    }
    // The handle may change with every call, so the returned one is carried on. A window smaller
    // than the design could make a stretched size negative, hence the floor of 0.
    moves = DeferWindowPos(moves, controls_[i], nullptr, r.left, r.top, std::max(0, r.width),
                           std::max(0, r.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Nothing has moved until this call; the page control's client area read next would otherwise
  // still be the old one.
  EndDeferWindowPos(moves);
  // A tab sheet is the page control's page area; a memo fills its sheet.
  RECT page;
  GetClientRect(PageControl1, &page);
  TabCtrl_AdjustRect(PageControl1, FALSE, &page);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].kind == design::ControlKind::TabSheet) {
      MoveWindow(controls_[i], page.left, page.top, std::max(0L, page.right - page.left),
                 std::max(0L, page.bottom - page.top), TRUE);
    }
  }
  // A loop of its own, since each parent sheet must have its new size before it is read.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].fillsParent) {
      RECT area;
      GetClientRect(GetParent(controls_[i]), &area);
      MoveWindow(controls_[i], 0, 0, area.right, area.bottom, TRUE);
    }
  }
}

HWND TForm1::MemoFor(int pageIndex) const { return ByName(design::MemoOfPage(pageIndex).name); }

// The frame is measured as outer size less client size: 416 x 339 around 400 x 300 gives 16 x 39.
// ratio_ is the one the last ApplyDpi set, not one worked out from `dpi`, so the order of the two
// calls matters.
design::Size TForm1::OuterSizeAt(int dpi) const {
  RECT outer, client;
  GetWindowRect(handle_, &outer);
  GetClientRect(handle_, &client);
  const design::Size frame{(outer.right - outer.left) - client.right,
                           (outer.bottom - outer.top) - client.bottom};
  return design::WindowSize(dpi, ratio_, frame, LeastOuterSize());
}

design::Size TForm1::LeastOuterSize() const {
  // The tab row with a page of nothing, and a memo of its two scroll bars.
  RECT tabs{0, 0, 0, 0};
  // TRUE goes from page area to whole control. If an empty page grows to -4, -24, 4, 4, the tabs
  // take 8 x 28; with scroll bars 17 pixels thick, pagesLeast becomes 42 x 62.
  TabCtrl_AdjustRect(PageControl1, TRUE, &tabs);
  const design::Size pagesLeast{(tabs.right - tabs.left) + 2 * GetSystemMetrics(SM_CXVSCROLL),
                                (tabs.bottom - tabs.top) + 2 * GetSystemMetrics(SM_CYHSCROLL)};
  const design::Size least =
      design::MinimumClientSize(ratio_, [pagesLeast](const design::ControlDesign& control) {
        return control.kind == design::ControlKind::PageControl ? pagesLeast : design::Size{1, 1};
      });
  // The rectangle grows to the left and above 0 as well, so the size is taken from the
  // differences, not from right and bottom.
  RECT frame{0, 0, least.width, least.height};
  AdjustWindowRectEx(&frame, GetWindowLongW(handle_, GWL_STYLE), FALSE,
                     GetWindowLongW(handle_, GWL_EXSTYLE));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// -1 when no tab is selected.
int TForm1::PageIndex() const {
  return static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0));
}

// TCM_SETCURSEL sends the parent no notification of the change, so the sheets are switched here.
// Where the focus is must be read first, before any sheet is hidden.
void TForm1::SelectPage(int index) {
  const design::ControlDesign* focused = DesignOf(GetFocus());
  const bool focusOnPage = focused && focused->kind == design::ControlKind::Memo;
  SendMessageW(PageControl1, TCM_SETCURSEL, index, 0);
  // The new page shows before the old one hides, so that the focus is never
  // left on nothing.
  ShowWindow(GetParent(MemoFor(index)), SW_SHOW);
  for (int page = 0; page < design::TemplateCount; ++page) {
    if (page != index) ShowWindow(GetParent(MemoFor(page)), SW_HIDE);
  }
  // The memo of a hidden page cannot keep the focus: the front one takes it.
  if (focusOnPage) MoveFocus(MemoFor(index), design::EntryCause::Program);
}
