// The form's keyboard rules, carried out with Win32 calls: a key is mapped
// onto the design's decision table before the control with the focus sees
// it, since IsDialogMessage answers several keys otherwise.
#include <windows.h>
#include <commctrl.h>

#include "main_form.h"

using namespace tcollection;
namespace design = tcollection::form;

namespace {

design::Modifiers CurrentModifiers() {
  return {.shift = GetKeyState(VK_SHIFT) < 0,
          .ctrl = GetKeyState(VK_CONTROL) < 0,
          .alt = GetKeyState(VK_MENU) < 0};
}

design::Key KeyOf(WPARAM key) {
  switch (key) {
    case VK_ESCAPE:
      return design::Key::Escape;
    case VK_RETURN:
      return design::Key::Enter;
    case VK_TAB:
      return design::Key::Tab;
    case VK_LEFT:
      return design::Key::Left;
    case VK_UP:
      return design::Key::Up;
    case VK_RIGHT:
      return design::Key::Right;
    case VK_DOWN:
      return design::Key::Down;
    default:
      return design::Key::Other;
  }
}

design::FocusKind FocusKindOf(design::ControlKind kind) {
  switch (kind) {
    case design::ControlKind::Edit:
      return design::FocusKind::Edit;
    case design::ControlKind::PageControl:
      return design::FocusKind::Tabs;
    case design::ControlKind::Memo:
      return design::FocusKind::Memo;
    default:
      return design::FocusKind::Button;
  }
}

}  // namespace

void TForm1::MoveFocus(HWND to, design::EntryCause cause) {
  SetFocus(to);
  const design::ControlDesign* control = DesignOf(to);
  if (control && design::SelectsAllOnEntry(FocusKindOf(control->kind), cause)) {
    SendMessageW(to, EM_SETSEL, 0, -1);
  }
}

template <std::size_t N>
void TForm1::StepFocus(HWND from, const std::array<std::string_view, N>& ring, int step,
                       design::EntryCause cause) {
  const int size = static_cast<int>(N);
  int at = -1;
  for (int i = 0; i < size; ++i) {
    if (ByName(ring[static_cast<std::size_t>(i)]) == from) at = i;
  }
  const int next = at < 0 ? (step > 0 ? 0 : size - 1) : (at + step + size) % size;
  MoveFocus(ByName(ring[static_cast<std::size_t>(next)]), cause);
}

bool TForm1::HandleKey(HWND focus, WPARAM key) {
  const design::ControlDesign* control = DesignOf(focus);
  if (!control) {
    // The window itself has the focus: Tab reaches the controls.
    if (key != VK_TAB || CurrentModifiers().ctrl || CurrentModifiers().alt) return false;
    StepFocus(nullptr, design::TabStops(PageIndex()), CurrentModifiers().shift ? -1 : 1,
              CurrentModifiers().shift ? design::EntryCause::Backtab : design::EntryCause::Tab);
    return true;
  }
  const int pages = static_cast<int>(SendMessageW(PageControl1, TCM_GETITEMCOUNT, 0, 0));
  switch (design::Decide(FocusKindOf(control->kind), KeyOf(key), CurrentModifiers())) {
    case design::KeyAction::PassToControl:
      return false;
    case design::KeyAction::Ignore:
      return true;
    case design::KeyAction::PressCancel:
      for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (design::Controls()[i].cancel) SendMessageW(controls_[i], BM_CLICK, 0, 0);
      }
      return true;
    case design::KeyAction::PressFocusedButton:
      SendMessageW(focus, BM_CLICK, 0, 0);
      return true;
    case design::KeyAction::NextPage:
      if (pages > 0) SelectPage((PageIndex() + 1) % pages);
      return true;
    case design::KeyAction::PreviousPage:
      if (pages > 0) SelectPage((PageIndex() + pages - 1) % pages);
      return true;
    case design::KeyAction::FocusNext:
      StepFocus(focus, design::TabStops(PageIndex()), 1, design::EntryCause::Tab);
      return true;
    case design::KeyAction::FocusPrevious:
      StepFocus(focus, design::TabStops(PageIndex()), -1, design::EntryCause::Backtab);
      return true;
    case design::KeyAction::FocusNextInRing:
      StepFocus(focus, design::ArrowRing(), 1, design::EntryCause::Arrow);
      return true;
    case design::KeyAction::FocusPreviousInRing:
      StepFocus(focus, design::ArrowRing(), -1, design::EntryCause::Arrow);
      return true;
  }
  return false;
}

bool TForm1::PreTranslateMessage(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  if (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)) return false;
  return HandleKey(message.hwnd, message.wParam);
}
