// Hot-path kernels of the 3 x 3 and 5 x 5 median filters on the interior of
// a region.  3 x 3: the median of the window from its three columns, each sorted once and shared by the three windows
// that hold it.  The median of nine values is the median of (the largest
// column minimum, the median of the column medians, the smallest column
// maximum); every value it returns is one of the window's own, so the result
// is the same value the sorted-list path gives.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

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

// The 5 x 5 median.  With every column of the window sorted (each column
// once for the five windows that hold it) and then each rank sorted across
// the five columns, element (rank i, place j) has (i + 1)(j + 1) values at
// or below it and (5 - i)(5 - j) at or above it; the six with more than 13
// above are among the 12 smallest, the six with more than 13 below among
// the 12 largest, so the median of 25 is the median of the other 13: the
// two largest column minima, the three largest second values, the middle
// three column medians, the three smallest fourth values and the two
// smallest column maxima.  Those thirteen go through the part of an
// odd-even merge sorting network of 16 (three places held by +infinity)
// that decides its seventh place.  Pixels are
// taken kLanes at a time so that each comparison runs over all lanes.
namespace ma_median {

inline constexpr int kLanes = 4;
// kLanes floats (one SSE register) as one value of GCC's vector extension:
// the comparisons below run over all lanes at once.
typedef float Lanes __attribute__((vector_size(kLanes * sizeof(float))));

inline Lanes load(const float* p) {
  Lanes v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
inline void store(float* p, Lanes v) { __builtin_memcpy(p, &v, sizeof v); }

// Compare-exchange over the lanes: A takes the smaller, B the larger.
inline void cswap(Lanes& a, Lanes& b) {
  const auto b_less = b < a;
  const Lanes lo = b_less ? b : a, hi = b_less ? a : b;
  a = lo;
  b = hi;
}

// Sorts five lane vectors (a 9-comparator network).
inline void sort5(Lanes* v) {
  cswap(v[0], v[1]);
  cswap(v[3], v[4]);
  cswap(v[2], v[4]);
  cswap(v[2], v[3]);
  cswap(v[0], v[3]);
  cswap(v[0], v[2]);
  cswap(v[1], v[4]);
  cswap(v[1], v[3]);
  cswap(v[1], v[2]);
}

struct Comparators16 {
  int count = 0;
  int a[80] = {}, b[80] = {};
};
// Batcher's odd-even merge sort of 16 elements, reduced to the comparisons
// that can change wire 6 when wires 13 to 15 hold +infinity: a comparison
// whose upper wire holds +infinity exchanges nothing, and one that no later
// kept comparison or wire 6 depends on is left out.
constexpr Comparators16 median_of_13_network() {
  Comparators16 all;
  constexpr int n = 16;
  for (int p = 1; p < n; p *= 2)
    for (int k = p; k >= 1; k /= 2)
      for (int j = k % p; j + k < n; j += 2 * k)
        for (int i = 0; i < k && i < n - j - k; ++i)
          if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) {
            all.a[all.count] = i + j;
            all.b[all.count] = i + j + k;
            ++all.count;
          }
  bool infinite[n] = {};
  for (int w = 13; w < n; ++w) infinite[w] = true;
  bool useful[80] = {};
  for (int c = 0; c < all.count; ++c) {
    const int a = all.a[c], b = all.b[c];
    useful[c] = !infinite[b];
    if (useful[c] && infinite[a]) {
      infinite[a] = false;
      infinite[b] = true;
    }
  }
  bool needed[n] = {};
  needed[6] = true;
  for (int c = all.count - 1; c >= 0; --c) {
    if (!useful[c] || !(needed[all.a[c]] || needed[all.b[c]])) {
      useful[c] = false;
      continue;
    }
    needed[all.a[c]] = needed[all.b[c]] = true;
  }
  Comparators16 kept;
  for (int c = 0; c < all.count; ++c)
    if (useful[c]) {
      kept.a[kept.count] = all.a[c];
      kept.b[kept.count] = all.b[c];
      ++kept.count;
    }
  return kept;
}
inline constexpr Comparators16 kNetwork16 = median_of_13_network();

// Sorts the five values of each column: ROWS the five input rows (indexed
// from the first column), N columns (at least kLanes), into S (five rows of
// N values).  The last block overlaps the one before.
inline void sort_columns5(const float* const* rows, int n, float* const* s) {
  for (int x0 = 0;; x0 += kLanes) {
    const int start = std::min(x0, n - kLanes);
    Lanes v[5];
    for (int r = 0; r < 5; ++r) v[r] = load(rows[r] + start);
    sort5(v);
    for (int r = 0; r < 5; ++r) store(s[r] + start, v[r]);
    if (start + kLanes >= n) break;
  }
}

// The network of 16 with its comparisons unrolled (their wires known when
// compiling, so the values stay in registers).
template <std::size_t... I>
inline void network16(Lanes* c, std::index_sequence<I...>) {
  (cswap(c[kNetwork16.a[I]], c[kNetwork16.b[I]]), ...);
}

// The medians of kLanes windows centred on columns X0 .. X0 + kLanes - 1 of
// the sorted columns S, into OUT(0 .. kLanes - 1).
inline void median5x5_lanes(const float* const* s, int x0, float* out) {
  static constexpr int kFirst[5] = {3, 2, 1, 0, 0}, kLast[5] = {4, 4, 3, 2, 1};
  Lanes rank[5], c[16];
  int next = 0;
  // Rank r across the five columns, sorted; then its candidates.
  for (int r = 0; r < 5; ++r) {
    for (int j = 0; j < 5; ++j) rank[j] = load(s[r] + x0 + j - 2);
    sort5(rank);
    for (int j = kFirst[r]; j <= kLast[r]; ++j) c[next++] = rank[j];
  }
  const float inf = std::numeric_limits<float>::infinity();
  for (; next < 16; ++next) c[next] = Lanes{} + inf;
  network16(c, std::make_index_sequence<kNetwork16.count>{});
  store(out, c[6]);
}

// OUT(k) for k = 2 .. N - 3: the median of the windows centred on column k,
// from the sorted columns S (five rows of N values; N at least kLanes + 4).
// The last block overlaps the one before rather than read beyond the row.
inline void median5x5_row(const float* const* s, int n, float* out) {
  const int last = n - 3;  // the last centre
  for (int x0 = 2;; x0 += kLanes) {
    const int start = std::min(x0, last - kLanes + 1);
    median5x5_lanes(s, start, out + start);
    if (start + kLanes - 1 >= last) break;
  }
}

}  // namespace ma_median
