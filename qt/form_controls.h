// Building the controls from the form's design, and placing them by the
// screen's resolution: the one description of the window, its table in
// form/, made into Qt's widgets.
#pragma once

#include "tcollection/form/scaling.h"

class QWidget;

namespace tcollection {

// Builds every control of the table on `form`, named as the table names it,
// in the window font of `screenDpi`; the memos fill their pages.
void CreateControls(QWidget* form, int screenDpi);

// Sets the designed fonts for `screenDpi` and places every control the form
// places itself at its design bounds, and sizes the form to its design client
// area, all scaled by the ratio the rule gives; returns that ratio.
form::ScaleRatio ScaleForm(QWidget* form, int screenDpi);

}  // namespace tcollection
