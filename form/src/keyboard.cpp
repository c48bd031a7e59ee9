/*
 * Decides what a key does from the kind of control in focus and the modifiers held, by searching a
 * fixed table of rules. With it come the smaller decisions about focus: whether entering a control
 * selects its text, which kinds of control take the focus at all, and where a step round a ring of
 * controls ends. Nothing here keeps state; each answer depends on the arguments and the table
 * alone.
 */
#include "tcollection/form/keyboard.h"

#include <array>

namespace tcollection::form {

namespace {

using enum KeyAction;
using M = ModifierMatch;

// A memo is a multi-line edit that takes every key it can use: Escape and
// Enter stay in it. The buttons act on keys only without Shift, Ctrl or Alt.
constexpr std::array Rules{
    KeyRule{OnMemo, Key::Escape, M::Any, PassToControl},
    KeyRule{OnEdit | OnTabs | OnButton, Key::Escape, M::None, PressCancel},
    KeyRule{OnButton, Key::Enter, M::None, PressFocusedButton},
    KeyRule{OnMemo, Key::Enter, M::Any, PassToControl},
    // No default button: Enter elsewhere presses nothing.
    KeyRule{OnEdit | OnTabs | OnButton, Key::Enter, M::Any, Ignore},
    KeyRule{OnAny, Key::Tab, M::None, FocusNext},
    KeyRule{OnAny, Key::Tab, M::Shift, FocusPrevious},
    KeyRule{OnTabs | OnMemo, Key::Tab, M::Ctrl, NextPage},
    KeyRule{OnTabs | OnMemo, Key::Tab, M::CtrlShift, PreviousPage},
    KeyRule{OnEdit | OnButton, Key::Tab, M::Ctrl, Ignore},
    KeyRule{OnEdit | OnButton, Key::Tab, M::CtrlShift, Ignore},
    KeyRule{OnButton, Key::Left, M::None, FocusPreviousInRing},
    KeyRule{OnButton, Key::Up, M::None, FocusPreviousInRing},
    KeyRule{OnButton, Key::Right, M::None, FocusNextInRing},
    KeyRule{OnButton, Key::Down, M::None, FocusNextInRing},
};

// Apart from Any, a match is exact: Ctrl+Shift does not satisfy Ctrl, and Alt held down satisfies
// none of the others.
bool Matches(ModifierMatch match, Modifiers m) {
  switch (match) {
    case M::None:
      return !m.shift && !m.ctrl && !m.alt;
    case M::Shift:
      return m.shift && !m.ctrl && !m.alt;
    case M::Ctrl:
      return !m.shift && m.ctrl && !m.alt;
    case M::CtrlShift:
      return m.shift && m.ctrl && !m.alt;
    case M::Any:
      return true;
  }
  return false;
}

}  // namespace

std::span<const KeyRule> KeyRules() { return Rules; }

KeyAction Decide(FocusKind focus, Key key, Modifiers modifiers) {
  // A rule's focus is a mask that may name several kinds, so the one in focus becomes a single bit
  // to test against it.
  const unsigned bit = 1u << static_cast<unsigned>(focus);
  for (const KeyRule& rule : Rules) {
    if ((rule.focus & bit) && rule.key == key && Matches(rule.modifiers, modifiers)) {
      // The first match wins, so order matters where rules overlap: plain Enter on a button must
      // meet PressFocusedButton before the wider Ignore.
      return rule.action;
    }
  }
  // Keys without a rule come here, such as Shift+Left on a button or Alt+Tab.
  return PassToControl;
}

bool SelectsAllOnEntry(FocusKind focus, EntryCause cause) {
  if (focus != FocusKind::Edit) return false;
  switch (cause) {
    case EntryCause::LeftClick:
    case EntryCause::Reactivation:
    case EntryCause::ReturnFromMenu:
      return false;
    // A cause not named above selects the text, and so would one added to the enum later.
    default:
      return true;
  }
}

std::optional<FocusKind> FocusKindOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
      return FocusKind::Edit;
    case ControlKind::PageControl:
      return FocusKind::Tabs;
    case ControlKind::Memo:
      return FocusKind::Memo;
    case ControlKind::Button:
      return FocusKind::Button;
    case ControlKind::Label:
    case ControlKind::TabSheet:
      break;
  }
  return std::nullopt;
}

int RingStep(int from, int size, int step) {
  if (size <= 0) return -1;
  // From outside the ring, a step forward enters at the first place and a step back at the last.
  if (from < 0 || from >= size) return step > 0 ? 0 : size - 1;
  // A remainder in C++ can be negative, hence the added size: from 0 by -1 in a ring of 4, -1 + 4
  // gives place 3.
  return ((from + step) % size + size) % size;
}

}  // namespace tcollection::form
