/*
 * Recomputes a control's rectangle for a parent that has grown or shrunk since design, by handing
 * both axes to one helper that decides whether the growth goes to the length or the start.
 */
#include "tcollection/form/anchors.h"

#include <utility>

namespace tcollection::form {

namespace {

// One axis: start and length for a parent of `extent`.
std::pair<int, int> Axis(int start, int length, int designExtent, int extent, bool nearEdge,
                         bool farEdge) {
  const int growth = extent - designExtent;
  if (nearEdge && farEdge) return {start, length + growth};
  if (farEdge) return {start + growth, length};
  if (nearEdge) return {start, length};
  // Held by neither edge, the control moves by half the growth: 20 more moves it 10. The division
  // drops the fraction towards zero, so 3 gives 1 and -3 gives -1.
  return {start + growth / 2, length};
}

}  // namespace

Rect AnchoredRect(const Rect& design, Size designParent, Size parent, Anchors anchors) {
  const auto [left, width] = Axis(design.left, design.width, designParent.width, parent.width,
                                  anchors.left, anchors.right);
  const auto [top, height] = Axis(design.top, design.height, designParent.height, parent.height,
                                  anchors.top, anchors.bottom);
  return {left, top, width, height};
}

}  // namespace tcollection::form
