// Triangle re-binning: the checked entries over the rule in
// internal/ma_trirebin_kernel.h.
#include "ma_trirebin.h"

#include "internal/ma_trirebin_kernel.h"
#include "io.h"
#include "ma_region.h"

// Puts the status and region checks in front of the shared kernel, which does the arithmetic for
// one triangle. MA_TRIREBIN packs the output image and its region into a target and returns before
// touching OUT or the ignored counters when a check fails, while MA_CAL_TRILINES only splits an
// area and needs no image.
void MA_TRIREBIN(float x1, float y1, float x2, float y2, float x3, float y3, float value,
                 float area, int xmaxout, int ymaxout, int xstrelm, int ystrelm, int xendelm,
                 int yendelm, int& xnum_ignored, int& ynum_ignored, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_TRIREBIN V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  const ma_internal::RebinTarget target{out, xmaxout, xstrelm, ystrelm, xendelm, yendelm};
  ma_internal::trirebin(x1, y1, x2, y2, x3, y3, value, area, target, xnum_ignored,
                        ynum_ignored);
}

void MA_CAL_TRILINES(float x1, float y1, float x2, float y2, float x3, float y3, float xedge,
                     float yedge, float area, float& lower_left, float& lower_right,
                     float& upper_left, float& upper_right, int& status) {
  if (st_bad_entry(status, "Subroutine MA_CAL_TRILINES V0.3 ")) return;
  // The kernel takes X and Y as separate arrays, so index k must mean the same vertex in both.
  const float xs[3] = {x1, x2, x3};
  const float ys[3] = {y1, y2, y3};
  const ma_internal::Quadrants q = ma_internal::cal_trilines(xs, ys, xedge, yedge, area);
  lower_left = q.lower_left;
  lower_right = q.lower_right;
  upper_left = q.upper_left;
  upper_right = q.upper_right;
}
