// The keys the form answers itself, and which entries into the edit box
// select its text.
#include "tcollection/form/keyboard.h"

#include <gtest/gtest.h>

namespace tcollection::form {
namespace {

using enum KeyAction;
// Flags that are not named keep their defaults. Designated initialisers must follow the order of
// declaration, which is why CtrlShift names shift before ctrl.
constexpr Modifiers None{};
constexpr Modifiers Shift{.shift = true};
constexpr Modifiers Ctrl{.ctrl = true};
constexpr Modifiers CtrlShift{.shift = true, .ctrl = true};
constexpr Modifiers Alt{.alt = true};

// Modifiers matter as much as the key: Escape presses the close button only when plain, and Shift,
// Ctrl or Alt hands it to the control. A memo keeps Escape and Enter for itself but gives up Tab,
// so the focus can still leave it by keyboard. Ignore and PassToControl are separate answers:
// Ctrl+Enter on a button is ignored, Shift+Right on it goes to the button.
TEST(Keyboard, EachKeyOnEachKindOfControl) {
  struct Case {
    const char* name;
    FocusKind focus;
    Key key;
    Modifiers modifiers;
    KeyAction expected;
  } cases[] = {
      {"Escape in the edit box", FocusKind::Edit, Key::Escape, None, PressCancel},
      {"Escape on the tabs", FocusKind::Tabs, Key::Escape, None, PressCancel},
      {"Escape on a button", FocusKind::Button, Key::Escape, None, PressCancel},
      {"Escape in a memo", FocusKind::Memo, Key::Escape, None, PassToControl},
      {"Shift+Escape in the edit box", FocusKind::Edit, Key::Escape, Shift, PassToControl},
      {"Ctrl+Escape on a button", FocusKind::Button, Key::Escape, Ctrl, PassToControl},
      {"Alt+Escape on the tabs", FocusKind::Tabs, Key::Escape, Alt, PassToControl},

      {"Enter on a button", FocusKind::Button, Key::Enter, None, PressFocusedButton},
      {"Ctrl+Enter on a button", FocusKind::Button, Key::Enter, Ctrl, Ignore},
      {"Enter in the edit box", FocusKind::Edit, Key::Enter, None, Ignore},
      {"Enter on the tabs", FocusKind::Tabs, Key::Enter, None, Ignore},
      {"Enter in a memo", FocusKind::Memo, Key::Enter, None, PassToControl},

      {"Tab in the edit box", FocusKind::Edit, Key::Tab, None, FocusNext},
      {"Tab in a memo", FocusKind::Memo, Key::Tab, None, FocusNext},
      {"Shift+Tab on a button", FocusKind::Button, Key::Tab, Shift, FocusPrevious},
      {"Ctrl+Tab on the tabs", FocusKind::Tabs, Key::Tab, Ctrl, NextPage},
      {"Ctrl+Tab in a memo", FocusKind::Memo, Key::Tab, Ctrl, NextPage},
      {"Ctrl+Shift+Tab on the tabs", FocusKind::Tabs, Key::Tab, CtrlShift, PreviousPage},
      {"Ctrl+Shift+Tab in a memo", FocusKind::Memo, Key::Tab, CtrlShift, PreviousPage},
      {"Ctrl+Tab in the edit box", FocusKind::Edit, Key::Tab, Ctrl, Ignore},
      {"Ctrl+Shift+Tab on a button", FocusKind::Button, Key::Tab, CtrlShift, Ignore},
      {"Alt+Tab", FocusKind::Edit, Key::Tab, Alt, PassToControl},

      {"Left on a button", FocusKind::Button, Key::Left, None, FocusPreviousInRing},
      {"Up on a button", FocusKind::Button, Key::Up, None, FocusPreviousInRing},
      {"Right on a button", FocusKind::Button, Key::Right, None, FocusNextInRing},
      {"Down on a button", FocusKind::Button, Key::Down, None, FocusNextInRing},
      {"Shift+Right on a button", FocusKind::Button, Key::Right, Shift, PassToControl},
      {"Left in the edit box", FocusKind::Edit, Key::Left, None, PassToControl},
      {"Right on the tabs", FocusKind::Tabs, Key::Right, None, PassToControl},
      {"Down in a memo", FocusKind::Memo, Key::Down, None, PassToControl},

      {"a letter in the edit box", FocusKind::Edit, Key::Other, None, PassToControl},
      {"Space on a button", FocusKind::Button, Key::Other, None, PassToControl},
  };
  // The row's name is the only label a failure carries, so a new row needs one that tells it
  // apart.
  for (const Case& c : cases) {
    EXPECT_EQ(Decide(c.focus, c.key, c.modifiers), c.expected) << c.name;
  }
}

// Guards the order of the rule table. A rule is dead when an earlier one has the same key and
// covers both its controls and its modifiers, so a new rule put below a broader one fails here
// instead of silently doing nothing.
TEST(Keyboard, NoRuleIsHiddenBehindAnEarlierOne) {
  const auto rules = KeyRules();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // Only earlier rules are compared. A broad rule after a narrow one is fine, as it still serves
    // the cases the narrow one leaves.
    for (std::size_t j = 0; j < i; ++j) {
      const bool sameKey = rules[i].key == rules[j].key;
      // The focus field is a set of bits; what remains after the mask are controls rule i serves
      // and rule j does not. With i = 0b0011 and j = 0b0111 nothing remains, so i is covered; with
      // i = 0b1001 the bit 0b1000 remains.
      const bool coversFocus = (rules[i].focus & ~rules[j].focus) == 0;
      // Any covers each other kind of match; otherwise only the identical one counts as covering.
      const bool coversModifiers =
          rules[j].modifiers == ModifierMatch::Any || rules[j].modifiers == rules[i].modifiers;
      EXPECT_FALSE(sameKey && coversFocus && coversModifiers) << "rule " << i << " by " << j;
    }
  }
}

// Selecting replaces the caret and selection the box had. That suits a fresh entry, but not a left
// click, which sets the caret itself, nor a return to a window or from a menu, where the user goes
// on from where they were.
TEST(Keyboard, TheEditBoxSelectsItsTextOnEveryEntryButALeftClick) {
  struct Case {
    EntryCause cause;
    bool selects;
  } cases[] = {
      {EntryCause::Tab, true},
      {EntryCause::Backtab, true},
      {EntryCause::Arrow, true},
      {EntryCause::Mnemonic, true},
      {EntryCause::FirstActivation, true},
      {EntryCause::Program, true},
      {EntryCause::OtherClick, true},
      {EntryCause::LeftClick, false},
      {EntryCause::Reactivation, false},
      {EntryCause::ReturnFromMenu, false},
  };
  for (const Case& c : cases) {
    // A scoped enumeration has no stream output of its own, so the failure message shows its
    // number.
    const int cause = static_cast<int>(c.cause);
    EXPECT_EQ(SelectsAllOnEntry(FocusKind::Edit, c.cause), c.selects) << cause;
    // The cause makes no difference to these two: the rows run through all causes, and neither a
    // memo nor a button may answer yes to one.
    EXPECT_FALSE(SelectsAllOnEntry(FocusKind::Memo, c.cause)) << cause;
    EXPECT_FALSE(SelectsAllOnEntry(FocusKind::Button, c.cause)) << cause;
  }
}

}  // namespace
}  // namespace tcollection::form
