// The form is designed in pixels at 96 dpi. On another screen resolution its
// controls and their fonts grow or shrink with the window font, while the
// outer size of the window stays as designed.
//
// The form description marks the fonts it fixes with the dynamic properties
// "fontHeight" (pixels) and "fontFamily", on the form and on controls with a
// font of their own. They are set here, once, rather than by the form
// description itself: a control laid out in a font it then drops has paid for
// looking that font's face up.
#pragma once

#include <QFont>

class QString;
class QWidget;

inline constexpr int DesignDpi = 96;

// a * b / c, rounded half away from zero.
int MulDiv(int a, int b, int c);

// The face that `family` stands for (the faces that substitute for it first)
// at `designPixels` scaled from the design resolution to `screenDpi`: the
// window font as ScaleForm sets it.
QFont ScreenFont(const QString& family, int designPixels, int screenDpi);

// Sets the designed fonts for `screenDpi` and, when the window font then
// measures differently from its height at design resolution, scales the
// position and size of the form and of every control it places itself by the
// same ratio. Returns the ratio as the pair (new height, design height).
struct ScaleRatio {
  int newHeight;
  int designHeight;
};
ScaleRatio ScaleForm(QWidget* form, int screenDpi);
