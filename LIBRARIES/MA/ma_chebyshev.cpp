// Chebyshev-series least squares in one and two dimensions and evaluation.
#include "ma_chebyshev.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "io.h"
#include "ma_region.h"

namespace {

// Maps X on [XMIN, XMAX] onto -1..1.
double normalised(double x, double xmin, double xmax) {
  return ((x - xmin) - (xmax - x)) / (xmax - xmin);
}

// Clenshaw's recurrence for the series P(0..K) (first coefficient halved) at t.
template <typename Coefficient>
double clenshaw(const Coefficient* p, int k, double t) {
  double b1 = 0.0, b2 = 0.0;  // b(j + 1), b(j + 2)
  for (int j = k; j >= 1; --j) {
    const double b = 2.0 * t * b1 - b2 + p[j];
    b2 = b1;
    b1 = b;
  }
  return t * b1 - b2 + 0.5 * p[0];
}

// The fit proper (Forsythe's method with the orthogonal polynomials held as
// Chebyshev series), in double precision, after the argument checks.  Writes
// columns 1..K + 1 of A (leading dimension A_ROWS) and S(1..K + 1).
void forsythe_fit(bool weighted, int n, const float* x, const float* y, const float* w, double xmin,
                  double xmax, int k, int a_rows, float* a, float* s) {
  std::vector<double> t(n), r(n), v(n);
  std::vector<double> p(k + 2, 0.0), p_previous(k + 2, 0.0), p_next(k + 2, 0.0), fit(k + 1, 0.0);
  // A range of no width (all X equal, range from the data) leaves only the
  // constant term with a meaning: every point is put at the centre.
  const bool flat = !(xmax > xmin);
  for (int i = 0; i < n; ++i) {
    t[i] = flat ? 0.0 : normalised(x[i], xmin, xmax);
    r[i] = weighted ? double{w[i]} * y[i] : y[i];
  }
  p[0] = 1.0;  // P0 = 1/2
  double s_previous = 0.0;
  for (int degree = 0; degree <= k; ++degree) {
    double sum_vv = 0.0, sum_vr = 0.0, sum_tvv = 0.0;
    for (int i = 0; i < n; ++i) {
      const double value = clenshaw(p.data(), degree, t[i]);
      v[i] = weighted ? w[i] * value : value;
      sum_vv += v[i] * v[i];
      sum_vr += v[i] * r[i];
      sum_tvv += t[i] * v[i] * v[i];
    }
    // All weights zero leaves nothing to fit: the coefficient stays 0.
    const double c = sum_vv > 0.0 ? sum_vr / sum_vv : 0.0;
    const double beta = degree > 0 && s_previous > 0.0 ? sum_vv / s_previous : 0.0;
    const double alpha = sum_vv > 0.0 ? sum_tvv / sum_vv : 0.0;
    double eps = 0.0;
    for (int i = 0; i < n; ++i) {
      r[i] -= c * v[i];
      eps += r[i] * r[i];
    }
    s[degree] = degree + 1 < n ? static_cast<float>(std::sqrt(eps / (n - degree - 1))) : 0.0f;
    for (int m = 0; m <= degree; ++m) fit[m] += c * p[m];
    for (int row = 0; row <= k; ++row)
      a[ma_index(row + 1, degree + 1, a_rows)] =
          row <= degree ? static_cast<float>(fit[row]) : 0.0f;
    if (degree == k) break;

    // P(i+1) = 2 (t - alpha) P(i) - beta P(i-1), coefficient by coefficient:
    // 2 t T_m = T_(m+1) + T_(m-1), with 2 t T_0 = 2 T_1 in the halved convention.
    for (int m = 0; m <= degree; ++m) {
      const double below = m == 0 ? p[1] : p[m - 1];
      p_next[m] = p[m + 1] + below - 2.0 * alpha * p[m] - beta * p_previous[m];
    }
    p_next[degree + 1] = 1.0;
    p_previous = p;
    p = p_next;
    std::fill(p_next.begin(), p_next.end(), 0.0);
    s_previous = sum_vv;
  }
}

// True when the N non-decreasing values V hold enough points (at least 2)
// and distinct values (more than K) for a series of order K.
bool row_fits_order(const float* v, int n, int k) {
  if (n < 2) return false;
  int distinct = 1;
  for (int i = 1; i < n && distinct <= k; ++i)
    if (v[i] != v[i - 1]) ++distinct;
  return distinct > k;
}

}  // namespace

void MA_POLYNOMIAL(bool weighted, bool range_from_data, int method, int maxdat, int n,
                   const float* x, const float* y, const float* w, int a_rows, int a_cols, int k,
                   int point_work_length, int coeff_work_length, float& xmin, float& xmax,
                   int& result, float* a, float* s, float* /*work_t*/, float* /*work_r*/,
                   float* /*work_v*/, float* /*work_p*/, float* /*work_pprev*/, int& status) {
  constexpr const char* kPos = "Subroutine MA_POLYNOMIAL V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (maxdat < 1) return st_set(status, kMaBase + 1, kPos);
  if (a_cols < 1) return st_set(status, kMaBase + 2, kPos);
  if (k < 0 || k >= a_cols || k >= a_rows) return st_set(status, kMaBase + 5, kPos);
  if (n < 2 || n > maxdat) return st_set(status, kMaBase + 17, kPos);
  if (method != 0) return st_set(status, kMaBase + 17, kPos);
  if (point_work_length < n || coeff_work_length < k + 1) return st_set(status, kMaBase + 37, kPos);
  if (weighted && std::any_of(w, w + n, [](float weight) { return !(weight >= 0.0f); }))
    return st_set(status, kMaBase + 21, kPos);
  int distinct = 1;
  bool decreasing = false;
  for (int i = 1; i < n; ++i) {
    if (x[i] > x[i - 1])
      ++distinct;
    else if (!(x[i] == x[i - 1]))
      decreasing = true;  // also NaN
  }
  if (distinct <= k) return st_set(status, kMaBase + kCodeBadAlgorithmData, kPos);
  if (decreasing) return st_set(status, kMaBase + 21, kPos);
  if (range_from_data) {
    xmin = x[0];
    xmax = x[n - 1];
  } else if (!(xmax > xmin)) {
    return st_set(status, kMaBase + 13, kPos);
  }
  result = 0;
  try {
    forsythe_fit(weighted, n, x, y, w, xmin, xmax, k, a_rows, a, s);
  } catch (const std::bad_alloc&) {
    return st_set(status, kMaBase + kCodeNoMemory, kPos);
  }
}

void MA_1DCHEBYSHEV(bool weighted, bool range_from_data, int method, int maxdat, int n,
                    const float* x, const float* y, const float* w, int max_coeffs, int k,
                    float& xmin, float& xmax, int& result, float* coeffs, float& rms, int& status) {
  constexpr const char* kPos = "Subroutine MA_1DCHEBYSHEV V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (maxdat < 1) return st_set(status, kMaBase + 1, kPos);
  if (k < 0 || k >= max_coeffs) return st_set(status, kMaBase + 5, kPos);
  if (n < 2 || n > maxdat || method != 0) return st_set(status, kMaBase + 17, kPos);
  try {
    std::vector<float> table(static_cast<std::size_t>(k + 1) * (k + 1)), residuals(k + 1);
    MA_POLYNOMIAL(weighted, range_from_data, method, maxdat, n, x, y, w, k + 1, k + 1, k, n, k + 1,
                  xmin, xmax, result, table.data(), residuals.data(), nullptr, nullptr, nullptr,
                  nullptr, nullptr, status);
    if (status != kStatusGood) return;
    for (int j = 0; j <= k; ++j) coeffs[j] = table[ma_index(j + 1, k + 1, k + 1)];
    rms = residuals[k];
  } catch (const std::bad_alloc&) {
    return st_set(status, kMaBase + kCodeNoMemory, kPos);
  }
}

void MA_2DCHEBYSHEV(bool weighted, int method, int max_rows, int num_rows, const int* row_counts,
                    const float* row_y, int max_points, const float* x, const float* values,
                    const float* weights, int max_xcoeffs, int max_ycoeffs, int kx, int ky,
                    int& result, float& xmin, float& ymin, float& xmax, float& ymax, float* c,
                    int& status) {
  constexpr const char* kPos = "Subroutine MA_2DCHEBYSHEV V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (max_xcoeffs < 1 || max_rows < 1 || max_points < 1) return st_set(status, kMaBase + 1, kPos);
  if (max_ycoeffs < 1) return st_set(status, kMaBase + 2, kPos);
  if (kx < 0 || kx >= max_xcoeffs) return st_set(status, kMaBase + 17, kPos);
  if (ky < 0 || ky >= max_ycoeffs) return st_set(status, kMaBase + 18, kPos);
  long total = 0;
  bool negative = false;
  for (int row = 0; row < num_rows; ++row) {
    total += row_counts[row];
    negative = negative || row_counts[row] < 0;
  }
  if (negative || total < 1 || total > max_points) return st_set(status, kMaBase + 5, kPos);
  (void)method;  // checked by the fits of the rows

  xmin = *std::min_element(x, x + total);
  xmax = *std::max_element(x, x + total);
  ymin = row_y[0];
  ymax = row_y[num_rows - 1];
  const int order = std::max(kx, ky);
  const int largest_row = std::max(*std::max_element(row_counts, row_counts + num_rows), num_rows);
  result = 0;
  try {
    const int size = order + 1;
    std::vector<float> table(static_cast<std::size_t>(size) * size), residuals(size);
    std::vector<float> row_coeffs(static_cast<std::size_t>(num_rows) * (kx + 1));
    std::vector<float> column(num_rows);

    // Each row in X over the common range.  A row that holds too few
    // distinct X values for the X order (a single point even for order 0)
    // says nothing of the X series: it is left out, and its Y with it.
    std::vector<float> used_y(num_rows);
    int used = 0;
    long offset = 0;
    for (int row = 0; row < num_rows; ++row) {
      const int count = row_counts[row];
      if (!row_fits_order(x + offset, count, kx)) {
        offset += count;
        continue;
      }
      MA_POLYNOMIAL(weighted, false, method, largest_row, count, x + offset, values + offset,
                    weighted ? weights + offset : nullptr, size, size, kx, largest_row, size, xmin,
                    xmax, result, table.data(), residuals.data(), nullptr, nullptr, nullptr,
                    nullptr, nullptr, status);
      if (status != kStatusGood || result != 0) return;
      for (int jx = 0; jx <= kx; ++jx)
        row_coeffs[ma_index(used + 1, jx + 1, num_rows)] = table[ma_index(jx + 1, kx + 1, size)];
      used_y[used++] = row_y[row];
      offset += count;
    }
    if (used == 0) {
      result = 1;  // no row can be fitted in X
      return;
    }

    if (used == 1) {
      // A Y series of order 0 halves its coefficient.
      for (int jx = 0; jx <= kx; ++jx) {
        for (int jy = 0; jy <= ky; ++jy) c[ma_index(jy + 1, jx + 1, max_ycoeffs)] = 0.0f;
        c[ma_index(1, jx + 1, max_ycoeffs)] = 2.0f * row_coeffs[ma_index(1, jx + 1, num_rows)];
      }
      return;
    }
    // The rows left must hold more distinct Y values than the Y order.
    if (!row_fits_order(used_y.data(), used, ky)) {
      result = 2;
      return;
    }

    // Each X coefficient across the rows in Y.
    for (int jx = 0; jx <= kx; ++jx) {
      const float* coefficient = &row_coeffs[ma_index(1, jx + 1, num_rows)];
      MA_POLYNOMIAL(false, false, method, largest_row, used, used_y.data(), coefficient, nullptr,
                    size, size, ky, largest_row, size, ymin, ymax, result, table.data(),
                    residuals.data(), nullptr, nullptr, nullptr, nullptr, nullptr, status);
      if (status != kStatusGood) return;
      if (result != 0) {
        result = 2;
        return;
      }
      for (int jy = 0; jy <= ky; ++jy)
        c[ma_index(jy + 1, jx + 1, max_ycoeffs)] = table[ma_index(jy + 1, ky + 1, size)];
    }
  } catch (const std::bad_alloc&) {
    return st_set(status, kMaBase + kCodeNoMemory, kPos);
  }
}

void MA_CAL_POLYNOMIAL(bool add, float xmin, float xmax, int max_coeffs, int k, const float* coeffs,
                       int max_coords, int n, const float* x, float* values, int& status) {
  constexpr const char* kPos = "Subroutine MA_CAL_POLYNOMIAL V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (max_coords < 1 || max_coeffs < 1) return st_set(status, kMaBase + 1, kPos);
  if (n < 1 || n > max_coords) {
    char line[80];
    std::snprintf(line, sizeof line, "num_coordinates, max_coordinates = %6d%6d", n, max_coords);
    *IO_CONSOLE.out << line << '\n';
    return st_set(status, kMaBase + 5, kPos);
  }
  if (!(xmax > xmin)) return st_set(status, kMaBase + 21, kPos);
  if (k < 0 || k >= max_coeffs) return st_set(status, kMaBase + 17, kPos);
  for (int i = 0; i < n; ++i) {
    double value;
    if (k == 0) {
      value = 0.5 * coeffs[0];
    } else {
      const double t = std::clamp(normalised(x[i], xmin, xmax), -1.0, 1.0);
      value = clenshaw(coeffs, k, t);
    }
    values[i] = add ? static_cast<float>(values[i] + value) : static_cast<float>(value);
  }
}

void MA_CAL_2DCHEBYSHEV(bool add, float xmin, float ymin, float xmax, float ymax, int max_xcoeffs,
                        int max_ycoeffs, const float* c, int kx, int ky, int xmaxdat, int ymaxdat,
                        int xstrelm, int ystrelm, int xendelm, int yendelm, int work_xdim,
                        int work_rows, const float* x_coords, const float* y_coords, float* out,
                        float* work_table, float* work_vector, int& status) {
  constexpr const char* kPos = "Subroutine MA_CAL_2DCHEBYSHEV V0.4";
  if (st_bad_entry(status, kPos)) return;
  const int rows = yendelm - ystrelm + 1;
  const int columns = xendelm - xstrelm + 1;
  if (work_xdim < 1 || xmaxdat < 1 || max_xcoeffs < 1) return st_set(status, kMaBase + 1, kPos);
  if (ymaxdat < 1 || max_ycoeffs < 1) return st_set(status, kMaBase + 2, kPos);
  if (kx < 0 || kx >= work_xdim || kx >= max_xcoeffs) return st_set(status, kMaBase + 5, kPos);
  if (ky < 0 || ky >= max_ycoeffs || work_rows < rows) return st_set(status, kMaBase + 6, kPos);
  if (xendelm > xmaxdat || xstrelm < 1 || xendelm < xstrelm)
    return st_set(status, kMaBase + 5, kPos);
  if (yendelm > ymaxdat || ystrelm < 1 || yendelm < ystrelm)
    return st_set(status, kMaBase + 6, kPos);
  if (!(xmin < xmax)) return st_set(status, kMaBase + 13, kPos);
  if (!(ymax > ymin)) return st_set(status, kMaBase + 14, kPos);

  // The Y series of every X coefficient at the region's rows.
  for (int jx = 0; jx <= kx; ++jx)
    MA_CAL_POLYNOMIAL(false, ymin, ymax, max_ycoeffs, ky, &c[ma_index(1, jx + 1, max_ycoeffs)],
                      rows, rows, &y_coords[ystrelm - 1],
                      &work_table[ma_index(1, jx + 1, work_rows)], status);
  // Then, row by row, the X series those values make.
  for (int row = 0; row < rows && status == kStatusGood; ++row) {
    for (int jx = 0; jx <= kx; ++jx)
      work_vector[jx] = work_table[ma_index(row + 1, jx + 1, work_rows)];
    MA_CAL_POLYNOMIAL(add, xmin, xmax, kx + 1, kx, work_vector, columns, columns,
                      &x_coords[xstrelm - 1], &out[ma_index(xstrelm, ystrelm + row, xmaxdat)],
                      status);
  }
}
