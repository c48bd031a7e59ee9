/*
 * Holds BindingFor to two tables: pairs of key and modifiers that must yield a binding, and pairs
 * that must yield null. A row of the first table is checked for its command, and for motion and
 * extend only when that command is Move. The modifier constants are shared by both tables.
 */
#include "tcollection/textview/key_bindings.h"

#include <gtest/gtest.h>

namespace tcollection::textview {
namespace {

using Command = KeyBinding::Command;

constexpr KeyModifiers None{};
constexpr KeyModifiers Shift{.shift = true};
constexpr KeyModifiers Ctrl{.ctrl = true};
constexpr KeyModifiers CtrlShift{.shift = true, .ctrl = true};
constexpr KeyModifiers Alt{.alt = true};

struct Answered {
  Key key;
  KeyModifiers modifiers;
  Command command;
  // The defaults let rows for other commands leave out motion and extend, which the test then
  // doesn't compare.
  Motion motion = Motion::NextChar;
  bool extend = false;
};

class KeyAnswered : public testing::TestWithParam<Answered> {};

TEST_P(KeyAnswered, DoesWhatAReadOnlyEditDoes) {
  const Answered& c = GetParam();
  const KeyBinding* binding = BindingFor(c.key, c.modifiers);
  // Fatal, since the checks after it read through the pointer.
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->command, c.command);
  if (c.command == Command::Move) {
    EXPECT_EQ(binding->motion, c.motion);
    EXPECT_EQ(binding->extend, c.extend);
  }
}

// Shift turns extend on and Ctrl picks the larger motion: Right alone is NextChar without
// extending, Ctrl+Shift+Right is NextWord with it, and End goes from LineEnd to TextEnd under
// Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyAnswered,
    testing::Values(
        Answered{Key::Escape, None, Command::Keep}, Answered{Key::Escape, CtrlShift, Command::Keep},
        Answered{Key::Return, Alt, Command::Keep}, Answered{Key::Enter, None, Command::Keep},
        Answered{Key::C, Ctrl, Command::Copy}, Answered{Key::Insert, Ctrl, Command::Copy},
        Answered{Key::CopyKey, None, Command::Copy}, Answered{Key::A, Ctrl, Command::SelectAll},
        Answered{Key::Right, None, Command::Move, Motion::NextChar, false},
        Answered{Key::Left, Shift, Command::Move, Motion::PreviousChar, true},
        Answered{Key::Right, CtrlShift, Command::Move, Motion::NextWord, true},
        Answered{Key::Left, Ctrl, Command::Move, Motion::PreviousWord, false},
        Answered{Key::Down, Shift, Command::Move, Motion::NextLine, true},
        Answered{Key::PageUp, None, Command::Move, Motion::PreviousPage, false},
        Answered{Key::End, None, Command::Move, Motion::LineEnd, false},
        Answered{Key::Home, CtrlShift, Command::Move, Motion::TextStart, true},
        Answered{Key::End, Ctrl, Command::Move, Motion::TextEnd, false}));

struct LeftAlone {
  Key key;
  KeyModifiers modifiers;
};

class KeyLeftAlone : public testing::TestWithParam<LeftAlone> {};

// These belong to the window: focus moves, page switches, its shortcuts.
TEST_P(KeyLeftAlone, GoesToTheWindow) {
  EXPECT_EQ(BindingFor(GetParam().key, GetParam().modifiers), nullptr);
}

// A match needs the modifiers as well as the key: C and Insert copy with Ctrl, yet C alone,
// Shift+C and Insert alone must find nothing, and Left stops being a move once Alt is held.
INSTANTIATE_TEST_SUITE_P(Table, KeyLeftAlone,
                         testing::Values(LeftAlone{Key::Other, None}, LeftAlone{Key::C, None},
                                         LeftAlone{Key::C, Shift}, LeftAlone{Key::A, Alt},
                                         LeftAlone{Key::Left, Alt}, LeftAlone{Key::Up, Ctrl},
                                         LeftAlone{Key::Insert, None}));

}  // namespace
}  // namespace tcollection::textview
