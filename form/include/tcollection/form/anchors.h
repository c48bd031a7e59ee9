// Anchors: the edges of its parent a control keeps its distance to while the
// parent is resized.
#pragma once

#include "tcollection/form/geometry.h"

namespace tcollection::form {

struct Anchors {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;

  friend bool operator==(const Anchors&, const Anchors&) = default;
};

inline constexpr Anchors LeftTop{.left = true, .top = true};
inline constexpr Anchors TopRight{.top = true, .right = true};
inline constexpr Anchors AllEdges{.left = true, .top = true, .right = true, .bottom = true};

// Where a control placed at `design` in a parent whose client area was
// `designParent` goes when that area is `parent`. Anchored to both edges of
// an axis it stretches; to the far one only it moves; to the near one only it
// stays; to neither it keeps its place relative to the middle.
Rect AnchoredRect(const Rect& design, Size designParent, Size parent, Anchors anchors);

}  // namespace tcollection::form
