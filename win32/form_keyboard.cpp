// The form's keyboard rules, carried out with Win32 calls: a key is mapped
// onto the design's decision table before the control with the focus sees
// it, since IsDialogMessage answers several keys otherwise.
#include <windows.h>
#include <commctrl.h>

#include <optional>

#include "main_form.h"

using namespace tcollection;
namespace design = tcollection::form;

namespace {

// A key that is down sets the high bit, making the value negative. The low bit is only the toggle
// state, so a test for nonzero would take a released key for a held one.
design::Modifiers CurrentModifiers() {
  return {.shift = GetKeyState(VK_SHIFT) < 0,
          .ctrl = GetKeyState(VK_CONTROL) < 0,
          .alt = GetKeyState(VK_MENU) < 0};
}

// Keys without a name in the design become Other and still go through the decision table.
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

}  // namespace

// Focus first, then the selection, and that only where the design asks for it with this cause. A
// handle that is no control of the form just gets the focus.
void TForm1::MoveFocus(HWND to, design::EntryCause cause) {
  SetFocus(to);
  const design::ControlDesign* control = DesignOf(to);
  if (!control) return;
  const std::optional<design::FocusKind> kind = design::FocusKindOf(control->kind);
  if (kind && design::SelectsAllOnEntry(*kind, cause)) SendMessageW(to, EM_SETSEL, 0, -1);
}

// `from` may be missing from the ring, or null as HandleKey passes it; `at` then stays -1 and
// RingStep picks where to enter. The ring must not be empty, as its result is used as an index.
void TForm1::StepFocus(HWND from, const std::vector<std::string_view>& ring, int step,
                       design::EntryCause cause) {
  int at = -1;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (ByName(ring[i]) == from) at = static_cast<int>(i);
  }
  const int next = design::RingStep(at, static_cast<int>(ring.size()), step);
  MoveFocus(ByName(ring[static_cast<std::size_t>(next)]), cause);
}

// Returns true when the key is used up and false when it should take its normal course. Ignore is
// therefore true: the key is swallowed without effect.
bool TForm1::HandleKey(HWND focus, WPARAM key) {
  const design::ControlDesign* control = DesignOf(focus);
  const std::optional<design::FocusKind> kind =
      control ? design::FocusKindOf(control->kind) : std::nullopt;
  if (!kind) {
    // The window itself has the focus: Tab reaches the controls.
    if (key != VK_TAB || CurrentModifiers().ctrl || CurrentModifiers().alt) return false;
    // The stops are asked for anew on each key, because they depend on the page in front.
    StepFocus(nullptr, design::TabStops(PageIndex()), CurrentModifiers().shift ? -1 : 1,
              CurrentModifiers().shift ? design::EntryCause::Backtab : design::EntryCause::Tab);
    return true;
  }
  // With no tabs there is nothing to step through, so the page keys are then used up without
  // calling RingStep.
  const int pages = static_cast<int>(SendMessageW(PageControl1, TCM_GETITEMCOUNT, 0, 0));
  switch (design::Decide(*kind, KeyOf(key), CurrentModifiers())) {
    case design::KeyAction::PassToControl:
      return false;
    case design::KeyAction::Ignore:
      return true;
    case design::KeyAction::PressCancel:
      // BM_CLICK is sent, not posted, so the button's whole action has run before this returns.
      SendMessageW(ByName(design::CancelButton().name), BM_CLICK, 0, 0);
      return true;
    case design::KeyAction::PressFocusedButton:
      SendMessageW(focus, BM_CLICK, 0, 0);
      return true;
    case design::KeyAction::NextPage:
      if (pages > 0) SelectPage(design::RingStep(PageIndex(), pages, 1));
      return true;
    case design::KeyAction::PreviousPage:
      if (pages > 0) SelectPage(design::RingStep(PageIndex(), pages, -1));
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

// WM_SYSKEYDOWN carries the keys pressed with Alt, which the table must see too. IsChild finds
// nested controls such as the memos but is false for the form itself, hence the separate
// comparison.
bool TForm1::PreTranslateMessage(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  if (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)) return false;
  return HandleKey(message.hwnd, message.wParam);
}
