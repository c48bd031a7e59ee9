// The keys the form answers itself, as a decision table: what the focused
// control's kind, the key and its modifiers make the form do. A front end
// maps its key events onto Key and Modifiers, asks Decide before the focused
// control sees the key, and carries the action out.
#pragma once

#include <optional>
#include <span>

#include "tcollection/form/design.h"

namespace tcollection::form {

enum class FocusKind { Edit, Tabs, Memo, Button };

// Enter is either Enter key, the keypad's included; Tab with Shift is
// Shift+Tab (a toolkit that calls it Backtab maps it here).
enum class Key { Escape, Enter, Tab, Left, Up, Right, Down, Other };

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

enum class KeyAction {
  // The focused control uses the key as its own: typing, moving the caret,
  // a memo's keys, Space on a button.
  PassToControl,
  // Nothing happens, whatever the control would do with it.
  Ignore,
  PressCancel,
  PressFocusedButton,
  NextPage,
  PreviousPage,
  // Along the tab order (TabStops).
  FocusNext,
  FocusPrevious,
  // Along the arrow ring (ArrowRing).
  FocusNextInRing,
  FocusPreviousInRing,
};

// Which modifiers a row matches.
enum class ModifierMatch {
  None,       // no Shift, Ctrl or Alt
  Shift,      // Shift alone
  Ctrl,       // Ctrl alone
  CtrlShift,  // Ctrl and Shift, no Alt
  Any,
};

// Controls a row applies to, as a set of FocusKind bits.
enum FocusSet : unsigned {
  OnEdit = 1u << static_cast<unsigned>(FocusKind::Edit),
  OnTabs = 1u << static_cast<unsigned>(FocusKind::Tabs),
  OnMemo = 1u << static_cast<unsigned>(FocusKind::Memo),
  OnButton = 1u << static_cast<unsigned>(FocusKind::Button),
  OnAny = OnEdit | OnTabs | OnMemo | OnButton,
};

struct KeyRule {
  unsigned focus;
  Key key;
  ModifierMatch modifiers;
  KeyAction action;
};

// The rows in the order they are tried; a key no row matches is the
// control's (PassToControl).
std::span<const KeyRule> KeyRules();

KeyAction Decide(FocusKind focus, Key key, Modifiers modifiers);

// How the focus arrived at a control.
enum class EntryCause {
  Tab,
  Backtab,
  // An arrow key on a button.
  Arrow,
  // A label's access key.
  Mnemonic,
  // The window became active for the first time.
  FirstActivation,
  // The window became active again with the focus already there.
  Reactivation,
  LeftClick,
  OtherClick,
  // A context menu closed and gave the focus back.
  ReturnFromMenu,
  // The program moved it.
  Program,
};

// Whether the control's whole text is selected as the focus arrives: the edit
// box selects on every entry from elsewhere except a left click; a
// re-activation or a closing menu is no entry; a memo never selects.
bool SelectsAllOnEntry(FocusKind focus, EntryCause cause);

// How the rules see a control of `kind`; none for one that takes no focus
// (a label, a tab sheet).
std::optional<FocusKind> FocusKindOf(ControlKind kind);

// Where a step of `step` (1 or -1) from place `from` of a ring of `size`
// places lands, wrapping around; from off the ring (-1), the first place
// forwards and the last backwards. For the tab stops, the arrow ring and the
// pages alike.
int RingStep(int from, int size, int step);

}  // namespace tcollection::form
