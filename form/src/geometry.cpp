/*
 * Scales by a ratio in 64 bits, rounding halves away from zero: 5 * 1 / 2 gives 3.
 */
#include "tcollection/form/geometry.h"

#include <cstdlib>

namespace tcollection::form {

int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(c) / 2;
  const long long rounded = product < 0 ? product - half : product + half;
  return static_cast<int>(rounded / c);
}

}  // namespace tcollection::form
