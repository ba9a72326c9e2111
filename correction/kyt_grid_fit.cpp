// The distortion spline fit to the found holes (FIT GRID PEAKS), its
// worst-case report and the residual image (RESIDUALS OF FIT).
#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "fitpack.h"
#include "internal/kyt_grid_support.h"
#include "io.h"
#include "kyt_grid.h"
#include "ma.h"

namespace {

// The present holes, row by row.
struct GridPoints {
  // Parallel arrays: one index stands for the same hole in all five.
  std::vector<float> x, y, x_distortion, y_distortion, weights;
};

// Appends without clearing, so the caller hands in empty vectors. Growing them can throw
// std::bad_alloc, which the caller catches.
void KYT_KYTROGRID2(const GridPeakArrays& g, GridPoints& points) {
  for (int j = 1; j <= g.num_rows; ++j)
    for (int i = 1; i <= g.num_columns; ++i) {
      if (!g.present(i, j)) continue;
      const std::size_t k = g.at(i, j);
      points.x.push_back(g.x[k]);
      points.y.push_back(g.y[k]);
      points.x_distortion.push_back(g.x_distortion[k]);
      points.y_distortion.push_back(g.y_distortion[k]);
      // Equal weights of 1 make the fit's residual a plain sum of squares, which the RMS in report
      // relies on.
      points.weights.push_back(1.0f);
    }
}


// The outcome lines of one surface fit.
void report(char axis, int ier, int nx, int ny, float fp, int n, int& status) {
  // Positive values of ier mean that no usable spline came back, so only the failure and its
  // reason are printed. Zero and negative values are successes of different kinds.
  const std::string failed = axis == 'X' ? "WARNING: Spline fit to X-distortion function failed:"
                                         : "WARNING: Spline fit to Y-distortion function failed";
  if (ier > 0) {
    IO_WRITE(failed, status);
    if (ier == 1) IO_WRITE("         Too many spline knots required.", status);
    else if (ier <= 5) IO_WRITE("         Required RMS discrepency too small", status);
    else if (ier == 10) IO_WRITE("         Invalid calling arguments", status);
    else if (ier > 10) IO_WRITE("         Work space not big enough", status);
    return;
  }
  const std::string name = std::string(1, axis) + "-distortion";
  if (ier == -1) {
    IO_WRITE("INFO: An interpolating spline has been calculated for the " + name, status);
  } else if (ier == -2) {
    IO_WRITE("INFO: A weighted least-squares polynomial has been calculated for the", status);
    IO_WRITE("      " + name, status);
  } else if (ier < -2) {
    IO_WRITE("INFO: A minimum norm least-squares spline from a (numerically) rank", status);
    IO_WRITE("      deficient system has been calculated for the " + name, status);
    // Here -ier is the rank of the system, so the deficiency is the number of coefficients less
    // the rank: 10 by 10 knots give 36 coefficients, and ier = -30 gives 6.
    IO_WRITE(kyt_grid_line("      The rank deficiency = %6d", (nx - 4) * (ny - 4) + ier), status);
  }
  IO_WRITE(kyt_grid_line("INFO: %c-Distortion Spline", axis), status);
  // A cubic spline repeats its boundary knot four times at each end. Taking off 6 counts each
  // boundary once: the minimum of 8 knots is shown as 2.
  IO_WRITE(kyt_grid_line("INFO: Number of horizontal/ vertical true knot points = %5d%5d", nx - 6,
                         ny - 6),
           status);
  // fp is the sum of squared residuals over n points. The limit at 0 keeps a negative value out of
  // the square root, and n = 0 gives 0 instead of a division by zero.
  const double rms = n > 0 ? std::sqrt(std::max(0.0, static_cast<double>(fp)) / n) : 0.0;
  IO_WRITE(kyt_grid_line("INFO: Average position discrepancy = %12.5E", rms), status);
}

// The surface at (X, Y).
float evaluate(const KytSplineSurface& s, float x, float y, int& status) {
  float value = 0.0f;
  // A cubic spline has 4 fewer coefficients than knots in each direction, so 10 by 9 knots go with
  // 6 * 5 = 30 coefficients.
  MA_CAL_NBCUBSPLINE(s.num_x_knots, s.num_x_knots, s.x_knots, s.num_y_knots, s.num_y_knots,
                     s.y_knots, (s.num_x_knots - 4) * (s.num_y_knots - 4), s.coefficients, x, y,
                     value, status);
  return value;
}

}  // namespace

int kyt_grid_knot_estimate(int n, int max_knots) {
  // Half the holes plus 8, but no more than the holes or max_knots, and at least the 8 knots a
  // cubic spline needs. With a limit of 50, 40 holes give 28, 10 give 10 and 5 give 8. The lower
  // bound wins over max_knots, so callers must allow at least 8.
  return std::max(8, std::min({n / 2 + 8, n, max_knots}));
}

// Fits the two distortion components as separate surfaces over the same holes, into local arrays.
// The knots and coefficients reach the caller's surfaces only if both fits succeed. success is not
// set when the call ends early with an error status, so status has to be tested first.
void KYT_KYTROGRID(const GridPeakArrays& peaks, float discrepancy, float x_start, float y_start,
                   float x_end, float y_end, int max_x_knots, int max_y_knots, bool& success,
                   GridSplineSurface& x_surface, GridSplineSurface& y_surface, int& status) {
  constexpr const char* kPos = "Subroutine KYT_KYTROGRID V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  // The limits at 0 keep a knot maximum below 4 from turning into a huge unsigned size.
  const std::size_t coefficients =
      static_cast<std::size_t>(std::max(max_x_knots - 4, 0)) * static_cast<std::size_t>(std::max(max_y_knots - 4, 0));
  // The results are copied without growing the caller's vectors, so these must already hold the
  // largest permitted spline.
  for (const GridSplineSurface* s : {&x_surface, &y_surface})
    if (max_x_knots < 8 || max_y_knots < 8 ||
        s->x_knots.size() < static_cast<std::size_t>(max_x_knots) ||
        s->y_knots.size() < static_cast<std::size_t>(max_y_knots) ||
        s->coefficients.size() < coefficients)
      return st_set(status, kKytBase + 1, kPos);

  const int nxest = kyt_grid_knot_estimate(peaks.num_columns, max_x_knots);
  const int nyest = kyt_grid_knot_estimate(peaks.num_rows, max_y_knots);
  // SURFIT takes a single length for both knot arrays, so it has to cover the larger estimate.
  const int nmax = std::max(nxest, nyest);
  // Counts all grid positions, present or not, so the work space covers the real number of points
  // whichever holes are missing.
  const int m = std::max(16, peaks.num_columns * peaks.num_rows + 2);
  const int u = nxest - 4, v = nyest - 4;
  // The band widths of the fit's linear system, from the direction that gives the narrower band.
  // For nxest = 10 and nyest = 9, u = 6 and v = 5, so b1 = min(19, 22) = 19 and b2 = 19 + 5 - 3 =
  // 21.
  const int b1 = std::min(3 * v + 4, 3 * u + 4);
  const int b2 = 3 * v + 4 <= 3 * u + 4 ? b1 + v - 3 : b1 + u - 3;
  // These sizes follow SURFIT's own rules for degree 3 in both directions; a change of degree or
  // knot estimate must be carried through here, or the fit rejects its work space with a positive
  // ier.
  const int lwrk1 = u * v * (2 + b1 + b2) + 2 * (u + v + 4 * (m + nmax) + nmax - 6) + b2 + 1;
  const int lwrk2 = std::max(u * v * (b2 + 1) + b2, 1);
  const int kwrk = m + (nxest - 7) * (nyest - 7);

  GridPoints points;
  std::vector<float> wrk1, wrk2, knots[4], c[2];
  std::vector<int> iwrk;
  // The allocations stand together so that running out of memory becomes one status value before
  // any fitting starts.
  try {
    KYT_KYTROGRID2(peaks, points);
    wrk1.resize(static_cast<std::size_t>(lwrk1));
    wrk2.resize(static_cast<std::size_t>(lwrk2));
    iwrk.resize(static_cast<std::size_t>(kwrk));
    // knots[0] and knots[1] are the x and y knots of the X surface, knots[2] and knots[3] those of
    // the Y surface.
    for (auto& k : knots) k.resize(static_cast<std::size_t>(nmax));
    for (auto& k : c) k.resize(static_cast<std::size_t>(u) * static_cast<std::size_t>(v));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + 1002, kPos);
  }
  const int n = static_cast<int>(points.x.size());
  // The smoothing limit is a sum of squares over the points, so the wanted RMS is squared and
  // multiplied by n: 100 holes at 0.1 pixel give 1.0.
  const float s = static_cast<float>(n) * discrepancy * discrepancy;
  int nx[2] = {0, 0}, ny[2] = {0, 0}, ier[2] = {0, 0};
  float fp[2] = {0.0f, 0.0f};
  for (int surface = 0; surface < 2; ++surface) {
    const char axis = surface == 0 ? 'X' : 'Y';
    IO_WRITE(kyt_grid_line("INFO: Fitting %c-Distortion ", axis), status);
    const std::vector<float>& z = surface == 0 ? points.x_distortion : points.y_distortion;
    // The leading 0 starts each fit afresh, with nothing kept from the previous one, so both
    // surfaces can share the work arrays.
    SURFIT(0, n, points.x.data(), points.y.data(), z.data(), points.weights.data(), x_start, x_end,
           y_start, y_end, 3, 3, s, nxest, nyest, nmax, 1.0e-6f, nx[surface],
           knots[2 * surface].data(), ny[surface], knots[2 * surface + 1].data(),
           c[surface].data(), fp[surface], wrk1.data(), lwrk1, wrk2.data(), lwrk2, iwrk.data(),
           kwrk, ier[surface]);
    report(axis, ier[surface], nx[surface], ny[surface], fp[surface], n, status);
  }
  // The knot counts are stored even after a failed fit, while the knots and coefficients are not;
  // a caller must check success before it uses a surface.
  x_surface.num_x_knots = nx[0];
  x_surface.num_y_knots = ny[0];
  y_surface.num_x_knots = nx[1];
  y_surface.num_y_knots = ny[1];
  success = ier[0] <= 0 && ier[1] <= 0;
  if (!success) return;
  // These only point into the local vectors, so they must not outlive this call.
  const KytSplineSurface fitted[2] = {{nx[0], ny[0], knots[0].data(), knots[1].data(), c[0].data()},
                                      {nx[1], ny[1], knots[2].data(), knots[3].data(), c[1].data()}};
  KYT_KYTROTEST(peaks, fitted[0], fitted[1], max_x_knots, max_y_knots, status);
  GridSplineSurface* out[2] = {&x_surface, &y_surface};
  for (int surface = 0; surface < 2; ++surface) {
    // The counts cannot exceed nxest and nyest, which the size check above keeps within the
    // caller's vectors.
    std::copy_n(knots[2 * surface].begin(), nx[surface], out[surface]->x_knots.begin());
    std::copy_n(knots[2 * surface + 1].begin(), ny[surface], out[surface]->y_knots.begin());
    std::copy_n(c[surface].begin(), (nx[surface] - 4) * (ny[surface] - 4),
                out[surface]->coefficients.begin());
  }
}

void KYT_KYTROTEST(const GridPeakArrays& peaks, const KytSplineSurface& x_surface,
                   const KytSplineSurface& y_surface, int /*max_x_knots*/, int /*max_y_knots*/,
                   int& status) {
  constexpr const char* kPos = "Subroutine KYT_KYTROTEST V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  struct Extreme {
    float value;
    int column = 0, row = 0;
  };
  // Each start value lies far on the wrong side, so the first present hole replaces both extremes.
  // With no holes the start values and position 0, 0 are printed.
  Extreme low[2] = {{1.7e38f}, {1.7e38f}}, high[2] = {{-1.7e38f}, {-1.7e38f}};
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      if (!peaks.present(i, j)) continue;
      const std::size_t k = peaks.at(i, j);
      const float d[2] = {evaluate(x_surface, peaks.x[k], peaks.y[k], status) - peaks.x_distortion[k],
                          evaluate(y_surface, peaks.x[k], peaks.y[k], status) - peaks.y_distortion[k]};
      for (int a = 0; a < 2; ++a) {
        // Two separate tests, as one hole may be both highest and lowest. The comparisons are
        // strict, so among equal values the first in row order is kept.
        if (d[a] > high[a].value) high[a] = {d[a], i, j};
        if (d[a] < low[a].value) low[a] = {d[a], i, j};
      }
    }
  // A failed evaluation would make the extremes meaningless, so nothing is printed.
  if (status != kStatusGood) return;
  IO_WRITE("INFO: Worst case fit discrepancies  in pixels (spline value - measured)", status);
  const auto line = [&](const char* text, const Extreme& e) {
    IO_WRITE(kyt_grid_line("%s%12.5E at grid position (X/Y) %4d%4d", text, e.value, e.column,
                           e.row),
             status);
  };
  line("INFO: Lowest X-distortion =  ", low[0]);
  line("INFO: Highest X-distortion = ", high[0]);
  line("INFO: Lowest Y-distortion =  ", low[1]);
  line("INFO: Highest Y-distortion = ", high[1]);
}

// Replaces the current image by one with an element per grid position, holding spline value less
// measured distortion for the chosen component. The region, axes and title are changed to match.
void KYT_RESIDUALS(const GridPeakArrays& peaks, const KytSplineSurface& x_surface,
                   const KytSplineSurface& y_surface, int /*max_x_knots*/, int /*max_y_knots*/,
                   int xmaxdat, int ymaxdat, float* x_axis, float* y_axis, float* data,
                   int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, std::string& title,
                   int& status) {
  constexpr const char* kPos = "Subroutine KYT_RESIDUALS V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (kyt_grid_bad(peaks, kPos, status)) return;
  // The image holds one element per hole: a grid larger than it is refused.
  if (peaks.num_columns > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (peaks.num_rows > ymaxdat) return st_set(status, kKytBase + 6, kPos);
  bool& x_residuals = KYT_GRID_SETTINGS.x_residuals;
  IO_INPL(true, 0, 1, true, "CALCULATE X-RESIDUALS", 1,
          {"Enter \"YES\" for X-distortion fit residuals, \"NO\" for Y-distortion"}, 1,
          {"Enter \"YES\" or \"NO\""}, x_residuals, status);
  if (status != kStatusGood) return;
  const KytSplineSurface& surface = x_residuals ? x_surface : y_surface;
  const std::vector<float>& measured = x_residuals ? peaks.x_distortion : peaks.y_distortion;
  // The residuals are gathered here first, so that an error during evaluation leaves the caller's
  // image unchanged.
  std::vector<float> image(static_cast<std::size_t>(peaks.num_columns) *
                           static_cast<std::size_t>(peaks.num_rows));
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      const std::size_t k = peaks.at(i, j);
      // A missing hole gets 0, the same as a perfect fit, and its coordinates are never passed to
      // the spline.
      image[ma_index(i, j, peaks.num_columns)] =
          peaks.present(i, j) ? evaluate(surface, peaks.x[k], peaks.y[k], status) - measured[k]
                              : 0.0f;
    }
  if (status != kStatusGood) return;
  // The two arrays have different row lengths, num_columns and xmaxdat, so the copy goes element
  // by element.
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i)
      data[ma_index(i, j, xmaxdat)] = image[ma_index(i, j, peaks.num_columns)];
  xstrelm = ystrelm = 1;
  xendelm = peaks.num_columns;
  yendelm = peaks.num_rows;
  title = x_residuals ? "X-DISTORTION FIT RESIDUALS" : "Y-DISTORTION FIT RESIDUALS";
  // The axes carry the grid numbers themselves, so a position read off the image can be entered as
  // a peak number.
  for (int i = 1; i <= peaks.num_columns; ++i) x_axis[i - 1] = static_cast<float>(i);
  for (int j = 1; j <= peaks.num_rows; ++j) y_axis[j - 1] = static_cast<float>(j);
}
