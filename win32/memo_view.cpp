// The memo view's window class and its messages, including those a program
// asks of a read-only edit; keys and mouse are in memo_view_input.cpp.
#include "memo_view.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include <windowsx.h>

#include "memo_accessible.h"
#include "memo_view_state.h"
#include "tcollection/textview/int_clamp.h"
#include "text_encoding.h"

namespace tcollection {

namespace {

using textview::Position;

// The static local makes registration run once, however many memos are created.
void RegisterMemoClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Without this style Windows sends no WM_LBUTTONDBLCLK, and a double click could not select a
    // word.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MemoView::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.lpszClassName = MemoView::ClassName;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}

}  // namespace

HWND CreateMemoView(HWND parent, const RECT& bounds, int id, bool visible, std::wstring name) {
  RegisterMemoClass();
  const DWORD style = WS_CHILD | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | (visible ? WS_VISIBLE : 0);
  HWND memo = CreateWindowExW(WS_EX_CLIENTEDGE, MemoView::ClassName, L"", style, bounds.left,
                              bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  // WM_NCCREATE has made the view before CreateWindowExW returns, so it can be named here. If
  // creation failed, the handle is null, Of gives null and the caller receives the null handle.
  if (MemoView* view = MemoView::Of(memo)) view->SetName(std::move(name));
  return memo;
}

void SetMemoEncoding(HWND memo, unsigned codePage, const LeadByteSet& leadBytes) {
  if (MemoView* view = MemoView::Of(memo)) view->SetEncoding(codePage, leadBytes);
}

// Also false for a handle that is not a memo.
bool SetMemoText(HWND memo, std::string bytes) {
  MemoView* view = MemoView::Of(memo);
  return view && view->SetText(std::move(bytes));
}

void FillMemoText(HWND memo, const std::function<void(std::string& bytes)>& fill) {
  if (MemoView* view = MemoView::Of(memo)) view->Fill(fill);
}

void ShowMemoSource(HWND memo, const textview::TextSource& source) {
  if (MemoView* view = MemoView::Of(memo)) view->ShowSource(source);
}

std::string_view MemoText(HWND memo) {
  const MemoView* view = MemoView::Of(memo);
  return view ? view->Core().Bytes() : std::string_view();
}

// Sent as a message so that it takes the same path as a request from another program: 0 and -1
// select everything, then caret and painting follow.
void SelectAllMemo(HWND memo) { SendMessageW(memo, EM_SETSEL, 0, -1); }

bool CopyMemoSelection(HWND memo) {
  const MemoView* view = MemoView::Of(memo);
  // A handle that is not a memo counts as success, so false is left to mean a copy that failed.
  return !view || view->Copy();
}

// The class name is checked before the user data is cast, since another class may keep anything
// there. ClassName must stay below 32 characters, or the name read back would be cut and never
// match. The result is null before WM_NCCREATE and after WM_NCDESTROY.
MemoView* MemoView::Of(HWND window) {
  if (!window) return nullptr;
  wchar_t name[32] = {};
  if (!GetClassNameW(window, name, 32) || std::wstring_view(name) != ClassName) return nullptr;
  return reinterpret_cast<MemoView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window owns its view, from WM_NCCREATE to WM_NCDESTROY, the last message it gets. Messages
// that arrive earlier, such as WM_GETMINMAXINFO, find no view and take the default handling.
LRESULT CALLBACK MemoView::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<MemoView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    view = new MemoView(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  if (!view) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // Cleared before the delete, so that neither Of nor a later message can reach the deleted
    // view.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete view;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  try {
    return view->Handle(message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    // No exception may unwind through a window procedure; what failed is a
    // copy or a paint, and the text itself is still whole.
    return 0;
  }
}

void MemoView::SetEncoding(unsigned codePage, const LeadByteSet& leadBytes) {
  if (codePage == codePage_) return;  // the code page says what its lead bytes are
  codePage_ = codePage;
  // UTF-8 is told by its code page, the others by their lead bytes: 1251 has none and is read as
  // single bytes, while 932 has some and is read as double bytes.
  core_.SetCharacters(codePage == Utf8CodePage ? textview::Characters::Utf8()
                      : leadBytes.Empty()      ? textview::Characters::SingleByte()
                                               : textview::Characters::DoubleByte(leadBytes));
  Changed();
}

bool MemoView::SetText(std::string bytes) {
  // Unchanged bytes cause no repaint and no event, so a screen reader is not told of a change that
  // did not happen.
  if (!core_.SetText(std::move(bytes))) return false;
  Changed();
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
  return true;
}

void MemoView::Fill(const std::function<void(std::string& bytes)>& fill) {
  try {
    core_.FillText(fill);
  } catch (...) {
    // The old text is gone even when fill throws, so scroll bars, caret and painting must follow
    // what is left before the error goes on to the caller.
    Changed();
    throw;
  }
  Changed();
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

void MemoView::ShowSource(const textview::TextSource& source) {
  core_.ShowSource(source);
  Changed();
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

// Brings the window in line with the core after a change of text or encoding. The old scroll place
// and unit are kept for comparison: if one of them changed, rows already on screen no longer stand
// where they were painted, and the core is told so when asked what to repaint.
void MemoView::Changed() {
  const std::int64_t top = top_;
  const std::int64_t x = scrollX_;
  const int unit = scrollUnit_;
  // The place scrolled to stays, as far as the new text reaches.
  UpdateScrollBars();
  ScrollTo(top_, scrollX_);
  PlaceCaret();
  // One line more than VisibleLines is asked for, to take in a row partly in sight at the bottom.
  const textview::Repaint repaint = core_.TakeRepaint(
      static_cast<std::size_t>(top_), static_cast<std::size_t>(VisibleLines() + 1),
      top_ != top || scrollX_ != x || scrollUnit_ != unit);
  if (repaint.all) {
    InvalidateRect(window_, nullptr, FALSE);
    return;
  }
  if (repaint.lines.empty()) return;
  // One region of the rows, handed over at once: each invalidation is a call
  // into the window manager's side (under Wine, a round trip to its server).
  RECT client;
  GetClientRect(window_, &client);
  HRGN rows = CreateRectRgn(0, 0, 0, 0);
  HRGN row = CreateRectRgn(0, 0, 0, 0);
  if (!rows || !row) {
    InvalidateRect(window_, nullptr, FALSE);
  } else {
    for (std::size_t line : repaint.lines) {
      const int y = ClampToInt((static_cast<std::int64_t>(line) - top_) * lineHeight_);
      SetRectRgn(row, 0, y, client.right, y + lineHeight_);
      CombineRgn(rows, rows, row, RGN_OR);
    }
    InvalidateRgn(window_, rows, FALSE);
  }
  // InvalidateRgn does not take ownership of the region, so both are deleted here, also when only
  // one could be created.
  if (row) DeleteObject(row);
  if (rows) DeleteObject(rows);
}

LRESULT MemoView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // The font comes first, because SetEncoding may run Changed, which works with line heights
      // and the scroll place.
      SetFont(nullptr);
      SetEncoding(GetACP(), LeadBytesOf(GetACP()));
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window_, &client);
      PaintOn(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted
    case WM_SIZE:
      UpdateScrollBars();
      ScrollTo(top_, scrollX_);
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      // The low word of lParam is the sender's wish for an immediate redraw.
      if (LOWORD(lParam)) InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETFOCUS:
      focused_ = true;
      // Windows has one caret for each message queue, so it is created on gaining the focus and
      // destroyed on losing it.
      CreateCaret(window_, nullptr, CaretWidth, lineHeight_);
      PlaceCaret();
      ShowCaret(window_);
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      DestroyCaret();
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // As a multi-line edit: the window's keyboard rules run before it.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      KeyDown(wParam);
      return 0;
    case WM_CHAR:
      return 0;  // read-only
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      Mouse(message, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_CAPTURECHANGED:
      // The end of every drag, whether the button was released or another window took the capture.
      // Without it the timer would go on selecting.
      selecting_ = false;
      KillTimer(window_, AutoScrollTimer);
      return 0;
    case WM_TIMER:
      // Repeats the last mouse position during a drag, so that scrolling goes on while the mouse
      // is held still outside the memo.
      if (wParam == AutoScrollTimer && selecting_) Mouse(WM_MOUSEMOVE, MK_LBUTTON, lastMouse_);
      return 0;
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      const std::int64_t step = lines == WHEEL_PAGESCROLL ? VisibleLines() : lines;
      ScrollTo(top_ - delta * step / WHEEL_DELTA, scrollX_);
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:
      ContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_COPY:
      Copy();
      return 0;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(WideText().size());
    case WM_GETTEXT: {
      if (wParam == 0) return 0;
      const std::wstring text = WideText();
      // wParam counts the closing null: a buffer of 10 receives at most 9 characters, and the
      // result leaves the null out.
      const std::size_t count = std::min<std::size_t>(text.size(), wParam - 1);
      auto* out = reinterpret_cast<wchar_t*>(lParam);
      std::copy_n(text.data(), count, out);
      out[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_SETTEXT:
      return FALSE;  // the text comes as bytes, through SetMemoText
    case EM_GETSEL: {
      // The anchor lies after the cursor when the user selected backwards; an edit reports the
      // smaller offset first. Offsets count UTF-16 units, to match the text WM_GETTEXT gives, not
      // the bytes held.
      const auto [from, to] = std::minmax({core_.Anchor(), core_.Cursor()});
      const std::size_t start = WideOffsetOf(from);
      const std::size_t end = WideOffsetOf(to);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      // The result has 16 bits for each offset. An end of 70000 does not fit, so -1 is returned,
      // while the pointers still receive the full values.
      return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(start, end);
    }
    case EM_SETSEL: {
      const auto start = static_cast<INT_PTR>(wParam);
      const auto end = static_cast<INT_PTR>(lParam);
      // Follows an edit's rules: 0 and -1 select all, a start of -1 drops the selection at the
      // cursor, and another negative end means the end of the text, so 5 and -1 select from offset
      // 5 onwards.
      if (start == 0 && end == -1) {
        core_.SelectAll();
      } else if (start == -1) {
        core_.SetSelection(core_.Cursor(), core_.Cursor());
      } else {
        const Position anchor = PositionOfWideOffset(static_cast<std::size_t>(start));
        const Position cursor =
            end < 0 ? core_.EndPosition() : PositionOfWideOffset(static_cast<std::size_t>(end));
        core_.SetSelection(anchor, cursor);
      }
      SelectionChanged();
      return 0;
    }
    case EM_SCROLLCARET:
      EnsureCursorVisible();
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(core_.Text().LineCount());
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(top_);
    case EM_LINESCROLL:
      // The sender gives characters across, but the horizontal place is kept in pixels, hence the
      // cell width.
      ScrollTo(top_ + static_cast<INT_PTR>(lParam),
               scrollX_ + static_cast<INT_PTR>(wParam) * cellWidth_);
      return TRUE;
    case EM_SETLIMITTEXT:
    case EM_SETREADONLY:
      return TRUE;  // no limit, and always read-only
    case WM_GETOBJECT:
      // Object ids are 32 bits and OBJID_CLIENT is negative. Comparing as LONG works however the
      // sender widened it to a 64-bit lParam.
      if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
        return AccessibleResult(*this, wParam);
      }
      break;
    case WidenedMessage:
      UpdateScrollBars();
      return 0;
    case WM_SYSCOLORCHANGE:
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      // Only a font the view owns is deleted. The view lives on until WM_NCDESTROY, so font_ is
      // cleared instead of naming a deleted font.
      if (ownFont_) DeleteObject(font_);
      font_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// Does not scroll: callers that want the cursor in sight run EnsureCursorVisible first, while
// selecting all leaves the place as it is.
void MemoView::SelectionChanged() {
  PlaceCaret();
  InvalidateRect(window_, nullptr, FALSE);
}

}  // namespace tcollection
