// The memo view's keys, mouse and context menu, through the view's core.
#include <windows.h>

#include <string>

#include <windowsx.h>

#include "memo_view_state.h"
#include "tcollection/textview/key_bindings.h"

namespace tcollection {

namespace {

using textview::Position;

textview::Key KeyOf(WPARAM key) {
  using textview::Key;
  switch (key) {
    case VK_ESCAPE:
      return Key::Escape;
    case VK_RETURN:
      return Key::Return;
    case VK_INSERT:
      return Key::Insert;
    // The virtual key code of a letter is its capital's character code, with or without Shift.
    case 'A':
      return Key::A;
    case 'C':
      return Key::C;
    case VK_LEFT:
      return Key::Left;
    case VK_RIGHT:
      return Key::Right;
    case VK_UP:
      return Key::Up;
    case VK_DOWN:
      return Key::Down;
    case VK_PRIOR:
      return Key::PageUp;
    case VK_NEXT:
      return Key::PageDown;
    case VK_HOME:
      return Key::Home;
    case VK_END:
      return Key::End;
    default:
      return Key::Other;
  }
}

// The words a read-only edit's menu uses, in the user's language: taken
// from the system's own edit menu where it has one.
std::wstring MenuWord(UINT command, const wchar_t* fallback) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // The cast gives both entries one type: a menu resource known by number, then one known by name.
  for (const wchar_t* name : {static_cast<const wchar_t*>(MAKEINTRESOURCEW(1)), L"EDITMENU"}) {
    HMENU menu = user32 ? LoadMenuW(user32, name) : nullptr;
    if (!menu) continue;
    wchar_t text[128] = {};
    const int length = GetMenuStringW(menu, command, text, 128, MF_BYCOMMAND);
    DestroyMenu(menu);
    // A menu without this command yields no text, and the next one is tried before the fallback.
    if (length > 0) return std::wstring(text, static_cast<std::size_t>(length));
  }
  return fallback;
}

}  // namespace

void MemoView::KeyDown(WPARAM key) {
  // A negative GetKeyState means the key is down. It gives the state as of the message being
  // handled, so a key released since then still counts.
  const textview::KeyBinding* binding =
      textview::BindingFor(KeyOf(key), {.shift = GetKeyState(VK_SHIFT) < 0,
                                        .ctrl = GetKeyState(VK_CONTROL) < 0,
                                        .alt = GetKeyState(VK_MENU) < 0});
  if (!binding) return;
  using Command = textview::KeyBinding::Command;
  switch (binding->command) {
    case Command::Keep:
      return;
    case Command::Copy:
      Copy();
      return;
    case Command::SelectAll:
      core_.SelectAll();
      SelectionChanged();
      return;
    case Command::Move:
      break;
  }
  const std::int64_t page = VisibleLines();
  // A page key scrolls by a page, and the caret goes with it.
  if (binding->motion == textview::Motion::NextPage) ScrollTo(top_ + page, scrollX_);
  if (binding->motion == textview::Motion::PreviousPage) ScrollTo(top_ - page, scrollX_);
  core_.Move(binding->motion, binding->extend, page);
  EnsureCursorVisible();
  SelectionChanged();
}

void MemoView::Mouse(UINT message, WPARAM wParam, POINT point) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    SetFocus(window_);
    const Position at = PositionAt(point);
    if (message == WM_LBUTTONDBLCLK) {
      // A double click selects a word and starts no drag, so moving the mouse afterwards leaves
      // the word selected.
      const auto [start, end] = core_.WordAround(at);
      core_.SetSelection(start, end);
    } else {
      core_.MoveCursor(at, (wParam & MK_SHIFT) != 0);
      selecting_ = true;
      // The capture keeps mouse moves coming when the pointer leaves the memo, and the timer
      // repeats the last one every 50 ms.
      SetCapture(window_);
      SetTimer(window_, AutoScrollTimer, 50, nullptr);
    }
    lastMouse_ = point;
  } else if (message == WM_MOUSEMOVE) {
    // Moves without a drag end here, before SelectionChanged would repaint the whole memo.
    if (!selecting_ || !(wParam & MK_LBUTTON)) return;
    lastMouse_ = point;
    core_.MoveCursor(PositionAt(point), true);
    EnsureCursorVisible();
  } else if (message == WM_LBUTTONUP) {
    // Releasing the capture sends WM_CAPTURECHANGED, whose handler clears selecting_ and stops the
    // timer.
    if (selecting_) ReleaseCapture();
    return;
  }
  SelectionChanged();
}

void MemoView::ContextMenu(POINT screen) {
  if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the caret
    screen = PointOf(core_.Cursor());
    // One line lower, so that the menu does not cover the caret's line.
    screen.y += lineHeight_;
    ClientToScreen(window_, &screen);
  }
  SetFocus(window_);
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  // Select All is greyed when the text is empty or already selected from start to end.
  const bool all = core_.Anchor() == Position{} && core_.Cursor() == core_.EndPosition();
  AppendMenuW(menu, MF_STRING | (core_.HasSelection() ? 0 : MF_GRAYED), WM_COPY,
              MenuWord(WM_COPY, L"&Copy").c_str());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (all || core_.Text().Size() == 0 ? MF_GRAYED : 0), EM_SETSEL,
              MenuWord(EM_SETSEL, L"Select &All").c_str());
  // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND. A dismissed
  // menu gives 0, which matches neither command.
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                       screen.x, screen.y, 0, window_, nullptr));
  DestroyMenu(menu);
  if (chosen == WM_COPY) Copy();
  if (chosen == EM_SETSEL) {
    core_.SelectAll();
    SelectionChanged();
  }
}

}  // namespace tcollection
