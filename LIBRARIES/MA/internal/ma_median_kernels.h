// Hot-path kernels of the 3 x 3 median filter: the median of the window
// from its three columns, each sorted once and shared by the three windows
// that hold it.  The median of nine values is the median of (the largest
// column minimum, the median of the column medians, the smallest column
// maximum); every value it returns is one of the window's own, so the result
// is the same value the sorted-list path gives.
#pragma once

#include <algorithm>

namespace ma_median {

inline float med3(float a, float b, float c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Sorts (A, B, C) into LO <= MID <= HI.
inline void sort3(float a, float b, float c, float& lo, float& mid, float& hi) {
  const float l = std::min(a, b), h = std::max(a, b);
  lo = std::min(l, c);
  const float t = std::max(l, c);
  mid = std::min(h, t);
  hi = std::max(h, t);
}

// One interior row: ABOVE, ROW and BELOW the three input rows (indexed from
// the first column of the run), N columns; OUT(k) for k = 1 .. N - 2 the
// median of columns k - 1 .. k + 1.  LO, MID, HI: work rows of N values.
inline void median3x3_row(const float* above, const float* row, const float* below, int n,
                          float* lo, float* mid, float* hi, float* out) {
  for (int k = 0; k < n; ++k) sort3(above[k], row[k], below[k], lo[k], mid[k], hi[k]);
  for (int k = 1; k < n - 1; ++k) {
    const float lo_max = std::max(std::max(lo[k - 1], lo[k]), lo[k + 1]);
    const float hi_min = std::min(std::min(hi[k - 1], hi[k]), hi[k + 1]);
    out[k] = med3(lo_max, med3(mid[k - 1], mid[k], mid[k + 1]), hi_min);
  }
}

}  // namespace ma_median
