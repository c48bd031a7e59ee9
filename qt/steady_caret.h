// The name box's caret, held still while the name is too long to redraw at
// no cost.
#pragma once

class QLineEdit;

namespace tcollection {

// A blinking caret repaints its line edit twice a second, and QLineEdit lays
// out and draws its whole text for every repaint, however little of it is in
// sight: a megabyte of name costs a third of a core while the window is
// idle, ten megabytes a whole one. Past a length no class name reaches, the
// caret stops blinking and stays shown; a shorter name blinks again.
//
// Blinking is one setting for the whole application, and `edit` holds the
// only blinking caret of this one. The setting is given back when `edit`
// goes.
void KeepCaretSteadyForLongText(QLineEdit* edit);

}  // namespace tcollection
