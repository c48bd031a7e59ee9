// How the tests print the form's values when an expectation fails.
#pragma once

#include <ostream>

#include "tcollection/form/geometry.h"
#include "tcollection/form/scaling.h"

namespace tcollection::form {

inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ") " << r.width << " x " << r.height;
}
inline void PrintTo(const ScaleRatio& r, std::ostream* os) {
  *os << r.numerator << ":" << r.denominator;
}

}  // namespace tcollection::form
