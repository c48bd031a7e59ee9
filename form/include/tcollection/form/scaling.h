// How the form follows the screen's resolution.
//
// The rule of the design (at most 120 dpi): the window font's height is
// scaled by dpi / 96; when the text "0" then measures other than at design,
// every control's bounds and font are scaled by new height / design height,
// while the window keeps its outer size.
//
// Above 120 dpi that rule leaves the grown controls in a window of the
// design's size, where the buttons cover the name box and the text shows
// three lines; there the window grows by the same ratio instead, so that the
// layout keeps the design's proportions.
#pragma once

#include <functional>

#include "tcollection/form/design.h"
#include "tcollection/form/geometry.h"

namespace tcollection::form {

// The highest resolution at which the window keeps its designed outer size.
inline constexpr int LargestDesignSizeDpi = 120;

struct ScaleRatio {
  int numerator = 1;
  int denominator = 1;

  bool Scales() const { return numerator != denominator; }
  int Apply(int value) const { return MulDiv(value, numerator, denominator); }
  Size Apply(Size size) const { return {Apply(size.width), Apply(size.height)}; }
  Rect Apply(const Rect& rect) const {
    return {Apply(rect.left), Apply(rect.top), Apply(rect.width), Apply(rect.height)};
  }
  // The two ratios one after the other.
  ScaleRatio Then(ScaleRatio next) const {
    return {numerator * next.numerator, denominator * next.denominator};
  }

  friend bool operator==(const ScaleRatio&, const ScaleRatio&) = default;
};

// A font designed `designPixels` high, on a screen of `screenDpi`.
int ScreenFontPixels(int designPixels, int screenDpi);

// The height of the text "0" in the window font when it is `pixels` high, as
// the toolkit measures it.
using TextHeight = std::function<int(int pixels)>;

// The ratio every control and font of the form is scaled by on a screen of
// `screenDpi`: the measured height at the screen's font size over the measured
// height at the design's (13 on Windows with the design's face; a toolkit
// whose stand-in face measures otherwise keeps the same proportion). 1:1 when
// they are equal.
ScaleRatio DesignScale(int screenDpi, const TextHeight& textHeight);

// How large the window opens. `ratio` is what the controls were scaled by,
// `frame` the toolkit's frame (outer minus client size), both in the pixels
// the window is sized in, and `dpi` the resolution those pixels stand for.
// At most 120 dpi: the designed outer size. Above: the design's client area
// scaled by `ratio`, and the frame.
Size OuterSize(int dpi, ScaleRatio ratio, Size frame);

// The size the window takes on a screen of `dpi`, when it opens there and
// whenever it comes to a screen of another resolution: OuterSize, and never
// less than `leastOuter`, the least size with its frame.
Size WindowSize(int dpi, ScaleRatio ratio, Size frame, Size leastOuter = {});

// Where `control`, a control on the window itself, lies when the form is
// scaled by `ratio` and its client area is `client`.
Rect PlacedBounds(const ControlDesign& control, ScaleRatio ratio, Size client);

// The least size a stretching control may shrink to, as its toolkit draws it
// (a page control's tab row, say); 1 x 1 unless told.
using LeastSize = std::function<Size(const ControlDesign& control)>;

// Whether, in a client area of `client`, the form's controls scaled by
// `ratio` and anchored neither overlap nor stick out of it, and none is
// smaller than its least size.
bool LayoutFits(ScaleRatio ratio, Size client, const LeastSize& leastSize = {});

// The smallest client area in which the form's controls, scaled by `ratio`
// and anchored, neither overlap nor stick out of it, and none is smaller than
// its least size.
Size MinimumClientSize(ScaleRatio ratio, const LeastSize& leastSize = {});

}  // namespace tcollection::form
