// The beam centre from a rotated two-dimensional Gaussian fitted to the
// direct-beam mark around a click.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "fio.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre_fits.h"
#include "ma.h"

// Locates the beam centre in two stages: a box growing around the click gives start values, then a
// least-squares fit of a rotated Gaussian on a flat background refines them. KYT_BEAMGAUSSIAN
// searches and reports, KYT_LSQGAUSSIAN runs the fit, and KYT_FUNGAUSSIAN is the callback that
// fills the model for one set of trial values. The last two share one parameter order (centre x
// and y, height, two sigmas, angle, background), so they must change together. Pixel i covers the
// coordinates i - 1 to i, hence the offsets of 0.5 throughout.
void KYT_FUNGAUSSIAN(bool, int, int, const float*, const std::uint8_t*, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, void*, void*, void*, void*, int, float* p,
                     int model_xdim, int, bool model_indexing, int& termination, float* model,
                     int& status) {
  // A trial sigma may reach zero or go negative during the fit; the floor keeps the divisions
  // below finite. Only the model sees the floored value, p itself is not changed.
  const float s1 = std::max(p[3], 0.001f);
  const float s2 = std::max(p[4], 0.001f);
  const float c = std::cos(p[5]);
  const float s = std::sin(p[5]);
  for (int j = ystrelm; j <= yendelm; ++j) {
    const float dy = (static_cast<float>(j) - 0.5f) - p[1];
    for (int i = xstrelm; i <= xendelm; ++i) {
      const float dx = (static_cast<float>(i) - 0.5f) - p[0];
      // Turns the offset into the Gaussian's own axes, so that each sigma acts along one of them.
      // At angle 0 u is dx; at a quarter turn u is dy.
      const float u = c * dx + s * dy;
      const float v = -s * dx + c * dy;
      const float a = std::fabs(u) / s1;
      const float b = std::fabs(v) / s2;
      float value = p[6];
      // Beyond 4.5 sigma (or where the trial values make no sense) only
      // the background remains.
      if (a <= 4.5f && b <= 4.5f) value = p[2] * MA_GAUSSIAN(a, 1, status) * MA_GAUSSIAN(b, 1, status) + p[6];
      // The model is laid out either like the whole data array or packed from element (1, 1) of
      // the region. KYT_LSQGAUSSIAN allocates just nx by ny elements, which only the packed form
      // fits.
      const std::size_t k = model_indexing
                                ? ma_index(i, j, model_xdim)
                                : ma_index(i - xstrelm + 1, j - ystrelm + 1, model_xdim);
      model[k] = value;
    }
  }
  termination = 0;
}

// The start values come in through the same references that return the fit. They are overwritten
// only after all five runs have ended with a good status, so a failed run leaves them as they
// were.
void KYT_LSQGAUSSIAN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, float& x_centre, float& y_centre, float& height,
                     float& sigma1, float& sigma2, float& angle, float& background, int& result,
                     float& mean_squares, int& status) {
  constexpr const char* kPos = "Subroutine KYT_LSQGAUSSIAN V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat <= 0) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat <= 0) return st_set(status, kKytBase + 2, kPos);
  // The fit checks the region (numerical-library codes); it is checked
  // here first so that the model array is never sized from a bad one.
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  float p[7] = {x_centre, y_centre, height, sigma1, sigma2, angle, background};
  // All seven parameters are free at first; the last run below fixes some of them.
  bool fixed[7] = {false, false, false, false, false, false, false};
  // The square roots of the start height and background set their scales;
  // a negative start value takes the lower bound 1.0.
  const float scales[7] = {0.25f,
                           0.25f,
                           height > 0.0f ? std::max(2.0f * std::sqrt(height), 1.0f) : 1.0f,
                           std::max(sigma1 / 20.0f, 0.1f),
                           std::max(sigma2 / 20.0f, 0.1f),
                           0.05f,
                           background > 0.0f ? std::max(3.0f * std::sqrt(background), 1.0f)
                                             : 1.0f};
  const int nx = xendelm - xstrelm + 1;
  const int ny = yendelm - ystrelm + 1;
  std::vector<float> model;
  try {
    // Both factors are widened before multiplying, so a large region cannot overflow int.
    model.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  const float dummy = 0.0f;
  const std::uint8_t dummy_mask = 0;
  int one = 1, zero = 0, unused = 0, size = 7;
  int calls = 0;
  float sum_squares = 0.0f;
  // Each run starts from the p left by the one before. Runs 1 to 4 vary everything; run 5 holds
  // height, sigmas, angle and background, leaving only the two centre coordinates to move.
  for (int run = 1; run <= 5; ++run) {
    if (run == 5) std::fill(fixed + 2, fixed + 7, true);
    MA_MODELFIT(0, KYT_FUNGAUSSIAN, false, false, true, xmaxdat, ymaxdat, data, &dummy_mask,
                &dummy, xstrelm, ystrelm, xendelm, yendelm, 1, 300, 5.0e-5f, 100.0f, 5.0e-7f, &one,
                &zero, &unused, &size, 7, fixed, scales, nx, ny, false, p, model.data(), result,
                calls, sum_squares, status);
    if (status != kStatusGood) return;
  }
  // A positive result is only a warning: the parameters reached are still handed back.
  if (result > 0) IO_WRITE("WARNING: Problem fitting the Gaussian", status);
  x_centre = p[0];
  y_centre = p[1];
  height = p[2];
  sigma1 = p[3];
  sigma2 = p[4];
  angle = p[5];
  background = p[6];
  // sum_squares is that of the last run, averaged over every pixel of the fitted region.
  mean_squares = sum_squares / (static_cast<float>(nx) * static_cast<float>(ny));
  IO_WRITE("INFO: Number of function calls = " + fio_field_i(calls, 6), status);
}

void KYT_BEAMGAUSSIAN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, int x_pixel, int y_pixel, int /*unused*/,
                      int& result, float& x_centre, float& y_centre, int& status) {
  constexpr const char* kPos = "Subroutine KYT_BEAMGAUSSIAN V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  auto value = [&](int i, int j) { return data[ma_index(i, j, xmaxdat)]; };
  // The search starts from the click, taken into the region.
  const int cx = std::clamp(x_pixel, xstrelm, xendelm);
  const int cy = std::clamp(y_pixel, ystrelm, yendelm);
  // The first box is 3 by 3 pixels, or smaller where the region's border cuts it.
  int x1 = std::max(cx - 1, xstrelm), x2 = std::min(cx + 1, xendelm);
  int y1 = std::max(cy - 1, ystrelm), y2 = std::min(cy + 1, yendelm);
  int px = cx, py = cy;
  float peak = -1.7e38f;
  bool found = false;
  for (;;) {
    peak = -1.7e38f;
    for (int j = y1; j <= y2; ++j) {
      for (int i = x1; i <= x2; ++i) {
        // The strict comparison keeps the first of several equal maxima, in row order.
        if (value(i, j) > peak) {
          peak = value(i, j);
          px = i;
          py = j;
        }
      }
    }
    float edge = -1.7e38f;
    for (int i = x1; i <= x2; ++i) edge = std::max({edge, value(i, y1), value(i, y2)});
    for (int j = y1; j <= y2; ++j) edge = std::max({edge, value(x1, j), value(x2, j)});
    // The box is large enough once its brightest pixel exceeds 1.5 times the brightest on its
    // border: a border of 100 needs a peak above 150. In data without negative values this also
    // means that the peak lies inside the border, so a mark whose top sits on the region's edge is
    // not accepted.
    if (peak > 1.5f * edge) {
      found = true;
      break;
    }
    // The box can grow no further, so the search ends with found still false.
    if (x1 == xstrelm && x2 == xendelm && y1 == ystrelm && y2 == yendelm) break;
    x1 = std::max(x1 - 1, xstrelm);
    x2 = std::min(x2 + 1, xendelm);
    y1 = std::max(y1 - 1, ystrelm);
    y2 = std::min(y2 + 1, yendelm);
  }

  // Background: the smallest value of a block of ten columns and ten rows
  // beside the box.
  int bx1, bx2, by1, by2;
  // Array indices start at 1, so ten columns fit on the left from x1 = 11, which gives 1 to 10.
  // Failing that the right side is tried, then whatever lies between the region's start and the
  // box.
  if (x1 >= 11) {
    bx1 = x1 - 10, bx2 = x1 - 1;
  } else if (x2 + 10 <= xendelm) {
    bx1 = x2 + 1, bx2 = x2 + 10;
  } else {
    bx1 = xstrelm, bx2 = x1;
  }
  if (y1 >= 11) {
    by1 = y1 - 10, by2 = y1 - 1;
  } else if (y2 + 10 <= yendelm) {
    by1 = y2 + 1, by2 = y2 + 10;
  } else {
    by1 = ystrelm, by2 = y1;
  }
  float background = 1.78e38f;
  for (int j = by1; j <= by2; ++j)
    for (int i = bx1; i <= bx2; ++i) background = std::min(background, value(i, j));

  // No start values means no fit: result becomes 1 and the centre keeps the caller's values.
  if (!found) {
    IO_WRITE("ERROR: Problem with finding initial parameters for the Gaussian fit", status);
    result = 1;
    return;
  }

  float height = peak - background;
  // The distance from the peak to the nearest side of the box measures the mark's width. A
  // distance of 5 pixels gives a sigma1 of about 3.82 and a sigma2 of about 3.63.
  const int d = std::min({std::abs(px - x1), std::abs(px - x2), std::abs(py - y1), std::abs(py - y2)});
  float sigma1 = 0.76438963f * static_cast<float>(d);
  // The sigmas start slightly unequal because the angle of a round Gaussian has practically no
  // effect on the model, which would leave the fit nothing to turn it by.
  float sigma2 = 0.95f * sigma1;
  float angle = 0.0f;
  x_centre = static_cast<float>(px) - 0.5f;
  y_centre = static_cast<float>(py) - 0.5f;

  // Six sigmas reach past the 4.5 at which the model drops to pure background, so the fit also
  // sees background pixels unless the region cuts them off. With sigma1 at 3.82 the half width is
  // about 23 pixels.
  const float w = 6.0f * sigma1;
  const int fx1 = std::max(kyt_trunc(static_cast<double>(px) - w), xstrelm);
  const int fy1 = std::max(kyt_trunc(static_cast<double>(py) - w), ystrelm);
  const int fx2 = std::min(kyt_trunc(static_cast<double>(px) + w) + 1, xendelm);
  const int fy2 = std::min(kyt_trunc(static_cast<double>(py) + w) + 1, yendelm);
  float mean_squares = 0.0f;
  KYT_LSQGAUSSIAN(xmaxdat, ymaxdat, data, fx1, fy1, fx2, fy2, x_centre, y_centre, height, sigma1,
                  sigma2, angle, background, result, mean_squares, status);
  if (status != kStatusGood) return;
  // Negative results are folded into 0, so after a completed fit the caller has only zero or a
  // positive value to tell apart.
  if (result < 0) result = 0;

  IO_WRITE("INFO: X-centre = " + ma_format_g14_7(x_centre) + " (pixels)", status);
  IO_WRITE("      Y-centre = " + ma_format_g14_7(y_centre) + " (pixels)", status);
  IO_WRITE("      Gaussian peak intensity = " + ma_format_g14_7(height), status);
  IO_WRITE("      Angle of first axis = " + ma_format_g14_7(angle * 180.0f / 3.1415926f) +
               " (degrees))",
           status);
  IO_WRITE("      Sigma of first axis = " + ma_format_g14_7(sigma1) + " (pixels))", status);
  IO_WRITE("      Sigma of second axis = " + ma_format_g14_7(sigma2) + " (pixels))", status);
  IO_WRITE("      Background average intensity = " + ma_format_g14_7(background), status);
}
