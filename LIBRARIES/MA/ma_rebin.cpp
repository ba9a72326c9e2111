// Re-binning by whole factors and by real factors.
#include "ma_rebin.h"

#include <cstdint>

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
  if (xmaxdat < 1 || xmaxout < 1) return st_set(status, kMaBase + 1, kPos);
  if (ymaxdat < 1 || ymaxout < 1) return st_set(status, kMaBase + 2, kPos);
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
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
