// The keys a read-only text view answers itself, and what each does. A front
// end maps its key events onto Key and the modifiers, and carries out the
// command; a key with no binding belongs to the window around the view.
#pragma once

#include "tcollection/textview/motion.h"

namespace tcollection::textview {

enum class Key {
  Other,
  Escape,
  Return,
  Enter,
  Insert,
  A,
  C,
  CopyKey,  // a keyboard's own Copy key
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct KeyBinding {
  enum class Command { Keep, Copy, SelectAll, Move };

  Key key = Key::Other;
  KeyModifiers modifiers;
  bool anyModifiers = false;  // matches whatever the modifiers
  Command command = Command::Keep;
  Motion motion = Motion::NextChar;
  bool extend = false;  // a Move that extends the selection
};

// Null for a key the view leaves alone.
const KeyBinding* BindingFor(Key key, KeyModifiers modifiers);

}  // namespace tcollection::textview
