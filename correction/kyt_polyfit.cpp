// The interactive polynomial fit of a table of points.
#include "kyt_polyfit.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

namespace {

// Fits polynomials of rising order to a table of points and lets the user settle on one.
// KYT_POLYNOMIAL checks the sizes, has all the orders fitted into one coefficient table, proposes
// an order and hands over to KYT_POLYFIT, which draws the curve and asks until the fit is accepted
// or the status turns bad. KYT_POLYFIT2 takes its coefficients from a column of that table, so
// trying another order needs no new fit. X must ascend, because its first and last elements serve
// as the range of the fit, of its evaluation and of the graph.
const std::vector<std::string> kOrderHelp = {"Enter order of polynomial for fitting scan"};
const std::vector<std::string> kOrderError = {"Value must be within given range"};

}  // namespace

bool KytPolyfitArrays::reserve(int points, int max_order) {
  try {
    const auto n = static_cast<std::size_t>(points), m = static_cast<std::size_t>(max_order) + 1;
    x.resize(n);
    y.resize(n);
    weights.resize(n);
    // One column for each order, each with room for the longest: a MAX_ORDER of 200 gives 201 x
    // 201 = 40401 elements.
    table.resize(m * m);
    residuals.resize(m);
    coefficients.resize(m);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void KytPolyfitArrays::release_work() {
  // Swapping with an empty vector gives the storage back, where clear() would keep the capacity.
  for (auto* v : {&x, &y, &weights, &table, &residuals}) std::vector<float>().swap(*v);
}

void KYT_POLYFIT2(int declared_length, int n, const float* x, const float* y, int max_order,
                  const float* table, int order, int np, float* coefficients, float& ymin,
                  float& ymax, float* plot_x, float* plot_y, int& status) {
  (void)declared_length;
  // The range is taken from the data alone, so a fit that swings beyond the points does not widen
  // the graph.
  ymin = 1.7e38f;
  ymax = -1.7e38f;
  for (int i = 0; i < n; ++i) {
    plot_x[i] = x[i];
    plot_y[i] = y[i];
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }
  const int rows = max_order + 1;
  // Column ORDER starts ORDER * ROWS elements in: with MAX_ORDER 200, order 3 starts at element
  // 603 and has 4 coefficients.
  std::copy_n(table + static_cast<std::size_t>(order) * rows, order + 1, coefficients);
  float* fit_x = plot_x + np;
  for (int j = 1; j <= np; ++j) {
    const int q = (j - 1) / 4, r = (j - 1) % 4;
    // Quarter steps between neighbours: from 10 to 14, R = 1 gives (3 * 10 + 14) / 4 = 11. The
    // last point has Q = N - 1 and R = 0, so X is not read past its end.
    fit_x[j - 1] = r == 0 ? x[q] : (static_cast<float>(4 - r) * x[q] + r * x[q + 1]) / 4.0f;
  }
  MA_CAL_POLYNOMIAL(false, x[0], x[n - 1], order + 1, order, coefficients, np, np, fit_x,
                    plot_y + np, status);
}

void KYT_POLYFIT(int declared_length, int n, const float* x, const float* y, int max_order,
                 int nc, const float* table, int& order, float* coefficients, int& status) {
  constexpr const char* kPos = "Subroutine KYT_POLYFIT V0.7";
  if (st_bad_entry(status, kPos)) return;
  const int np = 4 * n - 3;
  std::vector<float> plot_x, plot_y;
  try {
    plot_x.resize(2 * static_cast<std::size_t>(np));
    plot_y.resize(2 * static_cast<std::size_t>(np));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  for (bool accepted = false; !accepted && status == kStatusGood;) {
    float ymin = 0.0f, ymax = 0.0f;
    KYT_POLYFIT2(declared_length, n, x, y, max_order, table, order, np, coefficients, ymin,
                 ymax, plot_x.data(), plot_y.data(), status);
    if (status != kStatusGood) break;
    if (OV_DB_OPENWK.NUM_X11 > 0) {
      GS_SET_CURVESTYLE(1, false, true, false, status);
      GS_SET_CURVESTYLE(2, true, false, false, status);
      bool resized = false;
      OV_INP_RESIZE(kGsWindowWorkstation, resized, status);
      bool a1 = false, a2 = false, a3 = false, a4 = false;
      float d1 = 0, d2 = 0, d3 = 0, d4 = 0;
      // The caller's graph ranges are kept here and put back after the drawing, so that later
      // graphs are not held to this one's limits.
      GS_INQ_AUTODDR(a1, a2, a3, a4, status);
      GS_INQ_DDR(d1, d2, d3, d4, status);
      const float margin = (ymax - ymin) / 20.0f;
      GS_SET_AUTODDR(true, false, true, false, status);
      GS_SET_DDR(x[0], ymin - margin, x[n - 1], ymax + margin, status);
      // Both curves share arrays of NP rows, but the data fill only the first N of their column.
      const int first[2] = {1, 1}, last[2] = {n, np};
      GS_XYGRAPH(np, 2, 2, first, last, plot_x.data(), plot_y.data(), "Polynomial Fit to Data",
                 "X-axis", "Fitted Values", status);
      GS_UPDATE(status);
      GS_SET_AUTODDR(a1, a2, a3, a4, status);
      GS_SET_DDR(d1, d2, d3, d4, status);
    }
    accepted = false;
    IO_INPL(false, 0, 1, true, "ACCEPT FIT (\"NO\" TO TRY ANOTHER ORDER)", 1,
            {"Enter \"YES\" to accept this fit, \"NO\" to try another order of fit"}, 1,
            {"Answer \"YES\", or \"NO\""}, accepted, status);
    if (status != kStatusGood || accepted) break;
    // The limit is NC - 1, not MAX_ORDER, because only the first NC columns of the table were
    // fitted.
    IO_INPI(true, 0, nc - 1, true, "ORDER OF POLYNOMIAL", 1, kOrderHelp, 1, kOrderError, order,
            status);
  }
}

void KYT_POLYNOMIAL(int max_coefficients, int declared_length, int n, const float* x,
                    const float* y, int max_order, float* weights, float* table,
                    float* residuals, float& xmin, float& xmax, int& order,
                    float* coefficients, int& status) {
  constexpr const char* kPos = "Subroutine KYT_POLYNOMIAL V0.7";
  if (st_bad_entry(status, kPos)) return;
  if (declared_length <= 0 || max_order <= 0) return st_set(status, kKytBase + 1, kPos);
  if (n > declared_length) return st_set(status, kKytBase + 5, kPos);
  if (n <= 1) return st_set(status, kKytBase + 17, kPos);
  xmin = x[0];
  xmax = x[n - 1];
  // At most N - 1 coefficients, so a fit never has as many as there are points: 5 points with
  // MAX_ORDER 200 give NC = 4, orders 0 to 3.
  int nc = std::min(n - 1, max_order + 1);
  if (max_coefficients > 0) nc = std::min(nc, max_coefficients);
  std::fill(weights, weights + n, 1.0f);
  int result = 0;
  MA_POLYNOMIAL(false, true, 0, declared_length, n, x, y, weights, max_order + 1, max_order + 1,
                nc - 1, n, nc, xmin, xmax, result, table, residuals, nullptr, nullptr, nullptr,
                nullptr, nullptr, status);
  if (status != kStatusGood) return;
  for (int d = 0; d <= std::min(nc - 1, 30); ++d) {
    char line[64];
    std::snprintf(line, sizeof line, "Order = %3d residual = %12.5E", d,
                  static_cast<double>(residuals[d]));
    IO_WRITE(line, status);
  }
  int proposed = 0;
  // The strict comparison keeps the lower order when residuals are equal. Orders above 30 compete
  // too, though they are not printed.
  for (int d = 1; d < nc; ++d)
    if (residuals[d] < residuals[proposed]) proposed = d;
  order = proposed;
  IO_INPI(true, 0, nc - 1, true, "ORDER OF POLYNOMIAL", 1, kOrderHelp, 1, kOrderError, order,
          status);
  if (status != kStatusGood) return;
  KYT_POLYFIT(declared_length, n, x, y, max_order, nc, table, order, coefficients, status);
}
