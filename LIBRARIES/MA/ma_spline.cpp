// Bicubic spline surface evaluation over pixel grids and at points, and the
// interpolation of scattered values through a smoothing spline fit.
#include "ma_spline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <ostream>
#include <vector>

#include "fitpack.h"
#include "io.h"
#include "ma_region.h"

namespace {

// Rows of at least this many pixels are shared among threads.
constexpr std::int64_t kParallelPixels = 1 << 15;

// Writes straight to the console stream and flushes it, without touching a status, so a message
// can precede the st_set call that reports the same fault.
void say(const char* line) { *IO_CONSOLE.out << line << std::endl; }

// The coordinate moved into the spline's domain, its knot interval L
// (searched upward from START) and the four non-zero cubic B-splines.
int cubic_basis(const float* knots, int num_knots, float coordinate, int start, float* h) {
  // The domain runs from KNOTS(4) to KNOTS(num_knots - 3); the three knots beyond each end only
  // support the boundary B-splines. Clamping keeps the search and FPBSPL inside the knot array for
  // coordinates off the surface.
  const float low = knots[3], high = knots[num_knots - 4];
  const float v = std::min(std::max(coordinate, low), high);
  // START must be at least 4 and not beyond the wanted interval, since the search never steps
  // back. The result satisfies KNOTS(l) <= v < KNOTS(l + 1), except that v at the upper end stays
  // in the last interval, num_knots - 4. With knots 0 0 0 0 1 2 2 2 2, v = 0.5 gives l = 4, while
  // v = 1.5 and v = 2 both give l = 5.
  int l = start;
  while (l < num_knots - 4 && knots[l] <= v) ++l;  // knots[l] is KNOTS(l + 1)
  FPBSPL(knots, num_knots, 3, v, l, h);
  return l;
}

// Shared knot and coefficient checks; the lines are written only for the
// grid evaluator.
bool bad_knots(int max_coefficients, int xmax_knots, int xnum_knots, int ymax_knots,
               int ynum_knots, bool lines, int& status, const char* position) {
  // The first failing test decides the message, although the three share code 5. The x count is
  // tested first, so xnum_knots - 4 is at least 4 in the product; a y count that makes the product
  // small or negative passes there and is caught by the last test. Eight knots each way need 4 * 4
  // = 16 coefficients.
  int code = 0;
  const char* line = nullptr;
  if (xnum_knots < 8 || xnum_knots > xmax_knots) {
    code = 5;
    line = "xnum_knots wrong";
  } else if (static_cast<std::int64_t>(xnum_knots - 4) * (ynum_knots - 4) > max_coefficients) {
    code = 5;
    line = "max_coefficients too small";
  } else if (ynum_knots < 8 || ynum_knots > ymax_knots) {
    code = 5;
  }
  if (code == 0) return false;
  // A bad y knot count leaves the line null, so even the grid evaluator reports it by status
  // alone.
  if (lines && line) say(line);
  st_set(status, kMaBase + code, position);
  return true;
}

}  // namespace

// Works in two stages: cubic_basis fills one set of four B-splines and one interval per column and
// per row, then each pixel combines the two sets with the 4 by 4 block of coefficients that they
// select. The order of the axes matters only to the first stage. All checks come before the first
// write to the work arrays or the surface.
void MA_CAL_2DNCUBSPLINE(int mode, int xmax_knots, int xnum_knots, const float* x_knots,
                         int ymax_knots, int ynum_knots, const float* y_knots,
                         int max_coefficients, const float* coefficients, int xmaxdat,
                         const float* x_axis, int ymaxdat, const float* y_axis, int xstrelm,
                         int ystrelm, int xendelm, int yendelm, int xmax_work, int ymax_work,
                         float* surface, float* x_work, float* y_work, int* x_intervals,
                         int* y_intervals, int& status) {
  constexpr const char* kPos = "Subroutine MA_CAL_2DNCUBSPLINE V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (mode < 0 || mode > 1) return st_set(status, kMaBase + 17, kPos);
  if (max_coefficients < 1 || xmax_knots < 1 || xmaxdat < 1)
    return st_set(status, kMaBase + 1, kPos);
  if (ymax_knots < 1 || ymaxdat < 1) return st_set(status, kMaBase + 2, kPos);
  if (bad_knots(max_coefficients, xmax_knots, xnum_knots, ymax_knots, ynum_knots, true, status,
                kPos))
    return;
  if (xendelm > xmaxdat || xstrelm < 1 || xstrelm > xendelm) {
    say("xstrelm, xendelm problem");
    return st_set(status, kMaBase + 5, kPos);
  }
  if (yendelm > ymaxdat || ystrelm < 1 || ystrelm > yendelm)
    return st_set(status, kMaBase + 6, kPos);
  // The work arrays are indexed by absolute element number, not relative to the region: column i
  // uses x_work[4 (i - 1)] to x_work[4 (i - 1) + 3]. Columns 101 to 200 therefore need 800 reals,
  // not 400. The 64-bit product keeps a large xendelm from overflowing the test.
  if (xmax_work < 4 * static_cast<std::int64_t>(xendelm)) {
    say("xmax_work too small");
    return st_set(status, kMaBase + 5, kPos);
  }
  if (ymax_work < 4 * static_cast<std::int64_t>(yendelm)) return st_set(status, kMaBase + 6, kPos);
  // Equal neighbours are accepted, because the interval search can stay where it is; only a
  // decrease would leave it too far along the knots.
  if (mode == 0) {
    for (int i = xstrelm; i < xendelm; ++i)
      if (x_axis[i] < x_axis[i - 1]) return st_set(status, kMaBase + kCodeNotOrdered, kPos);
    for (int j = ystrelm; j < yendelm; ++j)
      if (y_axis[j] < y_axis[j - 1]) return st_set(status, kMaBase + kCodeNotOrdered, kPos);
  }
  // l carries over from one column to the next, so the whole row of columns costs a single pass
  // through the knots.
  int l = 4;
  for (int i = xstrelm; i <= xendelm; ++i) {
    l = cubic_basis(x_knots, xnum_knots, x_axis[i - 1], l, x_work + 4 * (i - 1));
    // Stored as the zero-based index of the first of the four coefficients that are non-zero here:
    // interval l = 5 uses coefficients 1 to 4 in x.
    x_intervals[i - 1] = l - 4;
  }
  // The y search has its own knots and must start again from the first interval.
  l = 4;
  for (int j = ystrelm; j <= yendelm; ++j) {
    l = cubic_basis(y_knots, ynum_knots, y_axis[j - 1], l, y_work + 4 * (j - 1));
    y_intervals[j - 1] = l - 4;
  }
  const int ny4 = ynum_knots - 4;
  const std::int64_t pixels =
      static_cast<std::int64_t>(xendelm - xstrelm + 1) * (yendelm - ystrelm + 1);
#pragma omp parallel for if (pixels >= kParallelPixels)
  // Rows are independent: the basis values and intervals are only read from here on, each thread
  // writes its own rows, and partial and last_lx are declared inside the loop. Moving either out
  // of it would make threads share them.
  for (int j = ystrelm; j <= yendelm; ++j) {
    const float* hy = y_work + 4 * (j - 1);
    const int ly = y_intervals[j - 1];
    float partial[4] = {0, 0, 0, 0};
    // No interval index is negative, so the first pixel of every row computes its partial sums.
    int last_lx = -1;
    float* row = surface + ma_index(1, j, xmaxdat);
    for (int i = xstrelm; i <= xendelm; ++i) {
      const float* hx = x_work + 4 * (i - 1);
      const int lx = x_intervals[i - 1];
      // partial[k] is the y sum for x coefficient lx + k and depends on the row and lx only.
      // Neighbouring columns in one knot interval reuse it, which leaves four products per pixel
      // instead of the full double sum.
      if (lx != last_lx) {
        for (int k = 0; k < 4; ++k) {
          // The y index varies fastest, so a step of one in x skips ny4 coefficients and the four
          // y terms lie side by side.
          const float* cb = coefficients + static_cast<std::int64_t>(lx + k) * ny4 + ly;
          partial[k] = hy[0] * cb[0] + hy[1] * cb[1] + hy[2] * cb[2] + hy[3] * cb[3];
        }
        last_lx = lx;
      }
      row[i - 1] = hx[0] * partial[0] + hx[1] * partial[1] + hx[2] * partial[2] + hx[3] * partial[3];
    }
  }
}

// Uses the same clamping, basis and coefficient layout as the grid evaluator, but needs no work
// arrays from the caller. VALUE is written only when all checks pass.
void MA_CAL_NBCUBSPLINE(int xmax_knots, int xnum_knots, const float* x_knots, int ymax_knots,
                        int ynum_knots, const float* y_knots, int max_coefficients,
                        const float* coefficients, float x_coordinate, float y_coordinate,
                        float& value, int& status) {
  constexpr const char* kPos = "Subroutine MA_CAL_NBCUBSPLINE V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (xmax_knots < 1 || max_coefficients < 1) return st_set(status, kMaBase + 1, kPos);
  if (ymax_knots < 1) return st_set(status, kMaBase + 2, kPos);
  if (bad_knots(max_coefficients, xmax_knots, xnum_knots, ymax_knots, ynum_knots, false, status,
                kPos))
    return;
  float hx[6], hy[6];
  // A single point has no predecessor to continue from, so both searches start at interval 4, and
  // points may be given in any order from call to call.
  const int lx = cubic_basis(x_knots, xnum_knots, x_coordinate, 4, hx) - 4;
  const int ly = cubic_basis(y_knots, ynum_knots, y_coordinate, 4, hy) - 4;
  const int ny4 = ynum_knots - 4;
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k)
    for (int q = 0; q < 4; ++q)
      sum += hx[k] * hy[q] * coefficients[static_cast<std::int64_t>(lx + k) * ny4 + ly + q];
  value = sum;
}

// Fits with SURFIT, then hands the knots and coefficients to MA_CAL_2DNCUBSPLINE. RETURN_CODE is
// set only when the fit fails or the surface is complete; after a bad status it keeps its old
// value, so callers must test the status first.
void MA_SINTERPOLATE(int method, bool weighted, float rms_closeness, int max_points,
                     int num_points, const float* x_points, const float* y_points,
                     const float* z_points, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                     float* point_weights, int& return_code, float& residual_sum, float* surface,
                     int& status) {
  constexpr const char* kPos = "Subroutine MA_SINTERPOLATE V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (max_points < 1) return st_set(status, kMaBase + 1, kPos);
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (method != 0) return st_set(status, kMaBase + 17, kPos);
  // More points than the arrays hold would be read past their end.
  if (num_points > max_points) return st_set(status, kMaBase + 5, kPos);
  // A negative count is treated as no points, which keeps the loops and the size calculations
  // below valid.
  const int m = std::max(num_points, 0);
  if (!weighted)
    for (int i = 0; i < m; ++i) point_weights[i] = 1.0f;

  // Start values beyond the expected coordinates, so that the first point sets all four limits;
  // the fit's domain is then exactly the bounding box of the points.
  float xb = 1.7e38f, xe = -1.7e38f, yb = 1.7e38f, ye = -1.7e38f;
  for (int i = 0; i < m; ++i) {
    xb = std::min(xb, x_points[i]);
    xe = std::max(xe, x_points[i]);
    yb = std::min(yb, y_points[i]);
    ye = std::max(ye, y_points[i]);
  }
  // Knots allowed each way: 100 points give 10 + 8 = 18, 4 points give 2 + 8 = 10, and 10 is the
  // least. The fit may use fewer.
  const int n = std::max(10, static_cast<int>(std::lround(std::sqrt(static_cast<double>(m)))) + 8);
  // SURFIT bounds the weighted sum of squared residuals, so the rms wanted per point is squared
  // and multiplied by the count: 100 points at 0.5 give 25. A closeness of 0 asks for
  // interpolation.
  const float s = static_cast<float>(m) * rms_closeness * rms_closeness;
  // The sizes follow SURFIT's workspace requirements for degree 3 both ways and n knots, u being
  // the number of B-splines each way. For m = 100 and n = 18: u = 14, ncest = 196, ib1 = 46, ib3 =
  // 57, lwrk1 = 21662, lwrk2 = 11425 and kwrk = 221. They must change together with the degrees or
  // the knot limit.
  const std::int64_t u = n - 4;
  const std::int64_t ncest = u * u;
  const std::int64_t ib1 = 3 * u + 4, ib3 = 4 * u + 1;
  const std::int64_t nrint = 2 * (n - 7);
  const std::int64_t lwrk1 =
      ncest * (2 + ib1 + ib3) + 2 * (nrint + 5 * n + 4 * static_cast<std::int64_t>(m)) + ib3 + 1;
  const std::int64_t lwrk2 = ncest * (ib3 + 1) + ib3;
  const std::int64_t kwrk = m + static_cast<std::int64_t>(n - 7) * (n - 7);

  std::vector<float> tx, ty, c, wrk1, wrk2, xs, ys;
  std::vector<int> iwrk;
  try {
    tx.resize(n);
    ty.resize(n);
    c.resize(ncest);
    iwrk.resize(kwrk);
    wrk1.resize(lwrk1);
    wrk2.resize(lwrk2);
    // SURFIT exchanges x and y in place during a fit: it works on copies.
    xs.assign(x_points, x_points + m);
    ys.assign(y_points, y_points + m);
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  int nx = 0, ny = 0, ier = 0;
  SURFIT(0, m, xs.data(), ys.data(), z_points, point_weights, xb, xe, yb, ye, 3, 3, s, n, n, n,
         1.0e-6f, nx, tx.data(), ny, ty.data(), c.data(), residual_sum, wrk1.data(),
         static_cast<int>(lwrk1), wrk2.data(), static_cast<int>(lwrk2), iwrk.data(),
         static_cast<int>(kwrk), ier);
  // Swapping with an empty vector releases the memory, which clear() need not do, before the
  // evaluation arrays are allocated.
  std::vector<float>().swap(wrk1);
  std::vector<float>().swap(wrk2);
  std::vector<int>().swap(iwrk);

  // Zero and negative codes from SURFIT count as usable fits. A positive one is reported through
  // RETURN_CODE and a warning rather than through a fault status.
  if (ier > 0) {
    return_code = 1;
    if (ier == 1) {
      IO_WRITE("WARNING: The required closeness of fit could not be attained. Surface", status);
      IO_WRITE("         not calculated", status);
    } else {
      char line[96];
      std::snprintf(line, sizeof line, "WARNING: Problem fitting coordinates: SURFIT Error status = %6d",
                    ier);
      IO_WRITE(line, status);
    }
    return;
  }
  std::vector<float> x_work, y_work;
  std::vector<int> x_intervals, y_intervals;
  try {
    x_work.resize(4 * static_cast<std::size_t>(xendelm));
    x_intervals.resize(static_cast<std::size_t>(xendelm));
    y_work.resize(4 * static_cast<std::size_t>(yendelm));
    y_intervals.resize(static_cast<std::size_t>(yendelm));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  // The actual knot counts also serve as the array limits, and (nx - 4) * (ny - 4) is exactly the
  // number of coefficients packed in c. Mode 1 skips the order test, so the caller's axes must not
  // decrease over the region.
  MA_CAL_2DNCUBSPLINE(1, nx, nx, tx.data(), ny, ny, ty.data(), (nx - 4) * (ny - 4), c.data(),
                      xmaxdat, x_axis, ymaxdat, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                      4 * xendelm, 4 * yendelm, surface, x_work.data(), y_work.data(),
                      x_intervals.data(), y_intervals.data(), status);
  if (status != kStatusGood) return;
  return_code = 0;
}
