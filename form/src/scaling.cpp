#include "tcollection/form/scaling.h"

#include <algorithm>
#include <vector>

namespace tcollection::form {

namespace {

// The controls that lie on the window itself, found once.
const std::vector<const ControlDesign*>& WindowControls() {
  static const std::vector<const ControlDesign*> controls = [] {
    std::vector<const ControlDesign*> found;
    for (const ControlDesign& control : Controls()) {
      if (control.parent.empty()) found.push_back(&control);
    }
    return found;
  }();
  return controls;
}

}  // namespace

bool LayoutFits(ScaleRatio ratio, Size client, const LeastSize& leastSize) {
  const std::vector<const ControlDesign*>& controls = WindowControls();
  // Asked for every extent of a search: the storage is kept between calls.
  thread_local std::vector<Rect> placed;
  placed.clear();
  for (const ControlDesign* control : controls) {
    const Rect r = PlacedBounds(*control, ratio, client);
    const Size least = leastSize ? leastSize(*control) : Size{1, 1};
    if (r.width < std::max(1, least.width) || r.height < std::max(1, least.height) || r.left < 0 ||
        r.top < 0 || r.Right() > client.width || r.Bottom() > client.height) {
      return false;
    }
    for (const Rect& other : placed) {
      if (r.Intersects(other)) return false;
    }
    placed.push_back(r);
  }
  return true;
}

namespace {

// The smallest extent from which every extent up to `largest` fits, the
// other axis held at its own largest.
int Smallest(int largest, const std::function<bool(int)>& fits) {
  int extent = largest;
  while (extent > 1 && fits(extent - 1)) --extent;
  return extent;
}

}  // namespace

int ScreenFontPixels(int designPixels, int screenDpi) {
  return MulDiv(designPixels, screenDpi, MainWindow().dpi);
}

ScaleRatio DesignScale(int screenDpi, const TextHeight& textHeight) {
  // At the design resolution both fonts are one: nothing to measure.
  if (screenDpi == MainWindow().dpi) return {};
  const int designPixels = MainWindow().font.pixels;
  const int design = textHeight(designPixels);
  const int screen = textHeight(ScreenFontPixels(designPixels, screenDpi));
  if (design <= 0 || screen <= 0 || screen == design) return {};
  return {screen, design};
}

Size OuterSize(int dpi, ScaleRatio ratio, Size frame) {
  if (dpi <= LargestDesignSizeDpi) return MainWindow().outerSize;
  return ratio.Apply(MainWindow().clientSize) + frame;
}

Size WindowSize(int dpi, ScaleRatio ratio, Size frame, Size leastOuter) {
  const Size size = OuterSize(dpi, ratio, frame);
  return {std::max(size.width, leastOuter.width), std::max(size.height, leastOuter.height)};
}

Rect PlacedBounds(const ControlDesign& control, ScaleRatio ratio, Size client) {
  return AnchoredRect(ratio.Apply(control.bounds), ratio.Apply(MainWindow().clientSize), client,
                      control.anchors);
}

Size MinimumClientSize(ScaleRatio ratio, const LeastSize& leastSize) {
  const Size design = ratio.Apply(MainWindow().clientSize);
  const auto fits = [&](Size client) { return LayoutFits(ratio, client, leastSize); };
  const Size smallest{Smallest(design.width,
                               [&](int width) {
                                 return fits({width, design.height});
                               }),
                      Smallest(design.height, [&](int height) {
                        return fits({design.width, height});
                      })};
  // Each axis alone fits; together they must too, or the design's own size is
  // the least that is known to.
  return fits(smallest) ? smallest : design;
}

}  // namespace tcollection::form
