// The form is designed in pixels at 96 dpi. On another screen resolution its
// controls and their fonts follow the window font by the design's rule
// (form::DesignScale).
//
// The fonts are the design's, set here once as they stay: a control laid out
// in a font it then drops has paid for looking that font's face up.
#pragma once

#include <QFont>

#include "tcollection/form/design.h"
#include "tcollection/form/scaling.h"

class QWidget;

namespace tcollection {

// The face `font` names, `pixels` high. The faces that stand in for the
// named one come first: asked for directly, they are found without a lookup
// of the one they replace.
QFont DesignFont(const form::FontDesign& font, int pixels);

// The primary screen's resolution, or the design's without a screen.
int ScreenDpi();

// The window font at `screenDpi`.
QFont WindowFont(int screenDpi);

// Sets the designed fonts for `screenDpi` and places every control the form
// places itself at its design bounds, and sizes the form to its design client
// area, all scaled by the ratio the rule gives; returns that ratio.
form::ScaleRatio ScaleForm(QWidget* form, int screenDpi);

}  // namespace tcollection
