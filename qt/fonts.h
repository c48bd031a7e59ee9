// Fonts and the screen's resolution, as the window measures them. The
// fonts are the design's, set once as they stay: a control laid out in a
// font it then drops has paid for looking that font's face up.
#pragma once

#include <QFont>

#include "tcollection/form/design.h"
#include "tcollection/form/scaling.h"

namespace tcollection {

// The face `font` names, `pixels` high. The faces that stand in for the
// named one come first: asked for directly, they are found without a lookup
// of the one they replace.
QFont DesignFont(const form::FontDesign& font, int pixels);

// The primary screen's resolution, or the design's without a screen.
int ScreenDpi();

// The window font at `screenDpi`.
QFont WindowFont(int screenDpi);

// The height of the text "0" in the window font at `pixels`, as the dpi rule
// measures it.
int ZeroHeight(int pixels);

}  // namespace tcollection
