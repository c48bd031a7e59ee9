/*
 * Maps a key with its modifiers to a command through one constant table, searched from the top
 * until an entry matches. Kept, Does and Moves build most of the entries, and BindingFor returns a
 * pointer into the table, or null when nothing is bound. The table has static storage, so that
 * pointer stays valid and the caller must not free it.
 */
#include "tcollection/textview/key_bindings.h"

#include <iterator>

namespace tcollection::textview {

namespace {

using Command = KeyBinding::Command;

constexpr KeyModifiers None{};
constexpr KeyModifiers Shift{.shift = true};
constexpr KeyModifiers Ctrl{.ctrl = true};
constexpr KeyModifiers CtrlShift{.shift = true, .ctrl = true};

// A multi-line edit takes these whatever the modifiers, so the window never
// sees them: Escape does not close it, Enter presses no button.
constexpr KeyBinding Kept(Key key) { return {key, None, true, Command::Keep}; }

constexpr KeyBinding Does(Key key, KeyModifiers modifiers, Command command) {
  return {key, modifiers, false, command};
}

// The last field repeats the shift state, so the entry itself tells a shifted motion from a plain
// one.
constexpr KeyBinding Moves(Key key, KeyModifiers modifiers, Motion motion) {
  return {key, modifiers, false, Command::Move, motion, modifiers.shift};
}

constexpr KeyBinding Bindings[] = {
    Kept(Key::Escape),
    Kept(Key::Return),
    Kept(Key::Enter),
    Does(Key::C, Ctrl, Command::Copy),
    Does(Key::Insert, Ctrl, Command::Copy),
    {Key::CopyKey, None, true, Command::Copy},
    Does(Key::A, Ctrl, Command::SelectAll),
    Moves(Key::Right, None, Motion::NextChar),
    Moves(Key::Right, Shift, Motion::NextChar),
    Moves(Key::Left, None, Motion::PreviousChar),
    Moves(Key::Left, Shift, Motion::PreviousChar),
    Moves(Key::Right, Ctrl, Motion::NextWord),
    Moves(Key::Right, CtrlShift, Motion::NextWord),
    Moves(Key::Left, Ctrl, Motion::PreviousWord),
    Moves(Key::Left, CtrlShift, Motion::PreviousWord),
    Moves(Key::Down, None, Motion::NextLine),
    Moves(Key::Down, Shift, Motion::NextLine),
    Moves(Key::Up, None, Motion::PreviousLine),
    Moves(Key::Up, Shift, Motion::PreviousLine),
    Moves(Key::PageDown, None, Motion::NextPage),
    Moves(Key::PageDown, Shift, Motion::NextPage),
    Moves(Key::PageUp, None, Motion::PreviousPage),
    Moves(Key::PageUp, Shift, Motion::PreviousPage),
    Moves(Key::Home, None, Motion::LineStart),
    Moves(Key::Home, Shift, Motion::LineStart),
    Moves(Key::End, None, Motion::LineEnd),
    Moves(Key::End, Shift, Motion::LineEnd),
    Moves(Key::Home, Ctrl, Motion::TextStart),
    Moves(Key::Home, CtrlShift, Motion::TextStart),
    Moves(Key::End, Ctrl, Motion::TextEnd),
    Moves(Key::End, CtrlShift, Motion::TextEnd),
};

// All three flags have to agree: Ctrl+Alt+C is not Ctrl+C and finds no entry.
bool Same(KeyModifiers a, KeyModifiers b) {
  return a.shift == b.shift && a.ctrl == b.ctrl && a.alt == b.alt;
}

}  // namespace

const KeyBinding* BindingFor(Key key, KeyModifiers modifiers) {
  // Other is turned away before the search, so it stays unbound whatever the table holds.
  if (key == Key::Other) return nullptr;
  for (const KeyBinding& binding : Bindings) {
    // An entry with `anyModifiers` matches on the key alone, and would hide a later entry for the
    // same key.
    if (binding.key == key && (binding.anyModifiers || Same(binding.modifiers, modifiers))) {
      return &binding;
    }
  }
  return nullptr;
}

}  // namespace tcollection::textview
