// Conversion of a real position to an element index without overflow, for
// the shapes and profiles that turn data or pixel coordinates into loop
// limits.
#pragma once

namespace ma_internal {

// V limited to LOW..HIGH and truncated toward zero to an integer; NaN gives
// LOW.  Truncation inside the limits is INT(V); outside them the bound.
inline int truncated_within(double v, int low, int high) {
  if (!(v > low)) return low;
  if (v >= high) return high;
  return static_cast<int>(v);
}

}  // namespace ma_internal
