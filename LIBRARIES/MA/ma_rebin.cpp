// Re-binning by whole factors and by real factors.
#include "ma_rebin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "internal/ma_limits.h"
#include "io.h"
#include "ma_region.h"
#include "ma_region_ops.h"

namespace {

// Output rows are independent; large images share them among threads.
constexpr std::int64_t kParallelElements = 1 << 16;

}  // namespace

void MA_RREBIN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
               int yendelm, int xbin, int ybin, bool average, int xstrout, int ystrout,
               int xmaxout, int ymaxout, float* out, int& xendout, int& yendout, int& status) {
  constexpr const char* kPos = "Subroutine MA_RREBIN V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region_in(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                       status, kPos))
    return;
  if (xbin < 1) return st_set(status, kMaBase + 17, kPos);
  if (ybin < 1) return st_set(status, kMaBase + 18, kPos);
  const int xblocks = (xendelm - xstrelm + 1) / xbin;
  const int yblocks = (yendelm - ystrelm + 1) / ybin;
  xendout = xstrout + xblocks - 1;
  yendout = ystrout + yblocks - 1;
  if (xendout > xmaxout) return st_set(status, kMaBase + 9, kPos);
  if (yendout > ymaxout) return st_set(status, kMaBase + 10, kPos);
  MA_RVALUE(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, out, status);
  if (status != kStatusGood) return;
  const float divisor = static_cast<float>(xbin * ybin);
  // Each output element adds its block row by row, the same order whatever
  // the number of threads.
#pragma omp parallel for if (static_cast<std::int64_t>(xblocks) * xbin * yblocks * ybin >= \
                                 kParallelElements)
  for (int j = 0; j < yblocks; ++j) {
    float* out_row = out + ma_index(1, ystrout + j, xmaxout);
    for (int y = ystrelm + j * ybin; y < ystrelm + (j + 1) * ybin; ++y) {
      const float* in_row = data + ma_index(1, y, xmaxdat);
      for (int i = 0; i < xblocks; ++i) {
        float sum = out_row[xstrout + i - 1];
        const int x0 = xstrelm + i * xbin;
        for (int x = x0; x < x0 + xbin; ++x) sum += in_row[x - 1];
        out_row[xstrout + i - 1] = sum;
      }
    }
    if (average)
      for (int i = 0; i < xblocks; ++i) out_row[xstrout + i - 1] /= divisor;
  }
}

namespace {

// The output elements touched by one input element along one direction and
// the share of the element that falls into each (at most 11 for a scale of
// at most 10).
struct Shares {
  int first = 0;
  int count = 0;
  float share[12] = {};
};

Shares element_shares(int element, float scale, float origin) {
  Shares s;
  const float low = origin + scale * (static_cast<float>(element - 1) - origin);
  const float high = origin + scale * (static_cast<float>(element) - origin) - 1e-6f;
  // An origin far away (or not finite) maps far outside any output: the
  // element numbers are kept within the int range before the conversion.
  constexpr int kFar = 1 << 30;
  const int first = ma_internal::truncated_within(std::floor(low), -kFar, kFar) + 1;
  const int last = ma_internal::truncated_within(std::floor(high), -kFar, kFar) + 1;
  s.first = first;
  s.count = std::min(std::max(last - first + 1, 1), 12);
  for (int k = 0; k < s.count; ++k) {
    const int i = first + k;
    if (k == 0)
      s.share[k] = (std::min(static_cast<float>(i), high) - low) / scale;
    else if (k == s.count - 1)
      s.share[k] = (high - static_cast<float>(i - 1)) / scale;
    else
      s.share[k] = 1.0f / scale;
  }
  return s;
}

}  // namespace

void MA_RSCALE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
               int yendelm, float xscale, float yscale, float xorigin, float yorigin, int xstrout,
               int ystrout, int xendout, int yendout, int xmaxout, int ymaxout, float* out,
               int& status) {
  constexpr const char* kPos = "Subroutine MA_RSCALE V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region_in(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                       status, kPos))
    return;
  if (ma_bad_region(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, status, kPos)) return;
  if (!(xscale >= 1e-5f && xscale <= 10.0f)) return st_set(status, kMaBase + 21, kPos);
  if (!(yscale >= 1e-5f && yscale <= 10.0f)) return st_set(status, kMaBase + 22, kPos);
  MA_RVALUE(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, out, status);
  if (status != kStatusGood) return;

  std::vector<Shares> columns, rows;
  try {
    columns.resize(xendelm - xstrelm + 1);
    rows.resize(yendelm - ystrelm + 1);
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  for (int x = xstrelm; x <= xendelm; ++x) columns[x - xstrelm] = element_shares(x, xscale, xorigin);
  for (int y = ystrelm; y <= yendelm; ++y) rows[y - ystrelm] = element_shares(y, yscale, yorigin);

  // Each output row gathers from the input rows that touch it, in input
  // order, so every element adds its shares in the same order whatever the
  // number of threads.
  const int nrows = yendelm - ystrelm + 1;
#pragma omp parallel for schedule(dynamic, 8) if (static_cast<std::int64_t>(nrows) * \
                                                      (xendelm - xstrelm + 1) >= kParallelElements)
  for (int j = ystrout; j <= yendout; ++j) {
    float* out_row = out + ma_index(1, j, xmaxout);
    // Rows are mapped in increasing order: find the first that reaches j.
    int lo = 0, hi = nrows;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (rows[mid].first + rows[mid].count - 1 < j)
        lo = mid + 1;
      else
        hi = mid;
    }
    for (int r = lo; r < nrows && rows[r].first <= j; ++r) {
      const float sy = rows[r].share[j - rows[r].first];
      const float* in_row = data + ma_index(1, ystrelm + r, xmaxdat);
      for (int x = xstrelm; x <= xendelm; ++x) {
        const Shares& cx = columns[x - xstrelm];
        const float v = in_row[x - 1];
        for (int k = 0; k < cx.count; ++k) {
          const int i = cx.first + k;
          if (i >= xstrout && i <= xendout) out_row[i - 1] += v * cx.share[k] * sy;
        }
      }
    }
  }
}
