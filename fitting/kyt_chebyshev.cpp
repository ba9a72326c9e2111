// Chebyshev polynomial surface fits.

#include "kyt_chebyshev.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "fio.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "ma.h"

// Fits a Chebyshev surface by first packing the unmasked elements of an image region into dense
// row lists, then passing these to the library fit. The command asks for the two orders, obtains
// coefficients and coordinate range from the fit, evaluates the surface over the region and
// measures its distance from the data. The range returned by the fit must go unchanged into the
// evaluation, because the coefficients have meaning only with it. A bad status ends the sequence
// early, while a fit the data cannot support is reported through a separate result number with the
// status still good.
void KYT_SUBFITCHEBY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const float* data, const float* x_axis, const float* y_axis,
                     const std::uint8_t* mask, int max_points, int max_rows, int& num_rows,
                     int* counts, float* x, float* row_y, float* values) {
  (void)ymaxdat;
  num_rows = 0;
  int points = 0;
  for (int y = ystrelm; y <= yendelm && num_rows < max_rows; ++y) {
    int count = 0;
    for (int xi = xstrelm; xi <= xendelm && points < max_points; ++xi) {
      // Element numbers count from 1, so the axis arrays are read at xi - 1 and y - 1. A 3 x 2
      // region whose second row is wholly masked packs to three points, num_rows = 1 and counts[0]
      // = 3.
      const std::size_t i = ma_index(xi, y, xmaxdat);
      if (mask[i] & 1) continue;
      x[points] = x_axis[xi - 1];
      values[points] = data[i];
      ++points;
      ++count;
    }
    // The packed points carry no row offsets, so a reader finds a row by adding up the counts
    // before it. Counts, row_y and num_rows therefore have to advance together.
    if (count > 0) {
      counts[num_rows] = count;
      row_y[num_rows] = y_axis[y - 1];
      ++num_rows;
    }
  }
}

void KYT_FITCHEBYSHEV(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, const float* data, const float* x_axis, const float* y_axis,
                      const std::uint8_t* mask, int max_xcoef, int max_ycoef, int x_order,
                      int y_order, int& result, float& x_min, float& y_min, float& x_max,
                      float& y_max, float* coefficients, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FITCHEBYSHEV V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return;
  const int columns = xendelm - xstrelm + 1, rows = yendelm - ystrelm + 1;
  try {
    // Widening one factor first makes the product a size_t multiplication instead of an int one.
    // It is the size of a region with nothing masked, so the packing below cannot run out of room.
    const std::size_t points = static_cast<std::size_t>(columns) * rows;
    std::vector<int> counts(rows + 1);
    std::vector<float> x(points), values(points), row_y(rows);
    int num_rows = 0;
    KYT_SUBFITCHEBY(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, x_axis, y_axis,
                    mask, static_cast<int>(points), rows, num_rows, counts.data(), x.data(),
                    row_y.data(), values.data());
    // The array dimensions (rows, points) are passed apart from the used amount (num_rows), since
    // masked rows leave the tail of the arrays unused. The result number and the status both come
    // back from this call untouched.
    MA_2DCHEBYSHEV(false, 0, rows, num_rows, counts.data(), row_y.data(),
                   static_cast<int>(points), x.data(), values.data(), nullptr, max_xcoef,
                   max_ycoef, x_order, y_order, result, x_min, y_min, x_max, y_max, coefficients,
                   status);
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
}

// Any result other than 2 gets the X-direction text. Both branches return exactly two lines, which
// KYT_CHEBYSHEV relies on when it indexes them.
std::vector<std::string> kyt_chebyshev_shortage(int result) {
  if (result == 2)
    return {"The polynomial could not be fitted in the Y-direction owing",
            "to too few rows with enough unmasked data points"};
  return {"The polynomial could not be fitted in the X-direction owing",
          "to insufficient number of data points"};
}

// A false return has two meanings: with a bad status something failed, with a good status the data
// did not allow the fit. Callers need both values to tell these apart.
bool KYT_CHEBYSHEV(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const float* x_axis, const float* y_axis,
                   const std::uint8_t* mask, float* output, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CHEBYSHEV V0.4 ";
  if (st_bad_entry(status, kPos)) return false;
  int x_order = 1, y_order = 1;
  // The largest order offered is the number of columns less one, so a region 5 columns wide
  // accepts 0 to 4, that is, at most 5 coefficients in X. The Y prompt follows the same rule with
  // rows.
  IO_INPI(true, 0, xendelm - xstrelm, true, "POLYNOMIAL X ORDER", 1,
          {"Order of polynomial function in X-direction"}, 1, {"Must be within specified bounds"},
          x_order, status);
  IO_INPI(true, 0, yendelm - ystrelm, true, "POLYNOMIAL Y ORDER", 1,
          {"Order of polynomial function in Y-direction"}, 1, {"Must be within specified bounds"},
          y_order, status);
  if (status != kStatusGood) return false;
  const int nx = x_order + 1, ny = y_order + 1;
  std::vector<float> c(static_cast<std::size_t>(nx) * ny);
  int result = 0;
  float x_min = 0.0f, y_min = 0.0f, x_max = 0.0f, y_max = 0.0f;
  KYT_FITCHEBYSHEV(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, x_axis, y_axis,
                   mask, nx, ny, x_order, y_order, result, x_min, y_min, x_max, y_max, c.data(),
                   status);
  if (status != kStatusGood) return false;
  // This test comes before anything is written to output, so a refused fit leaves the caller's
  // array as it was.
  if (result != 0) {
    const std::vector<std::string> why = kyt_chebyshev_shortage(result);
    IO_WRITE("WARNING: " + why[0], status);
    IO_WRITE("         " + why[1], status);
    return false;
  }
  IO_WRITE("INFO: 2-D Chebyshev polynomial coefficients calculated", status);
  const int rows = yendelm - ystrelm + 1;
  std::vector<float> table(static_cast<std::size_t>(nx) * rows), vector(nx);
  MA_CAL_2DCHEBYSHEV(false, x_min, y_min, x_max, y_max, nx, ny, c.data(), x_order, y_order,
                     xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, nx, rows, x_axis,
                     y_axis, output, table.data(), vector.data(), status);
  if (status != kStatusGood) return false;
  double sum = 0.0;
  long count = 0;
  // The surface also covers masked elements, but these are left out here because they took no part
  // in the fit.
  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x) {
      const std::size_t i = ma_index(x, y, xmaxdat);
      if (mask[i] & 1) continue;
      const double r = static_cast<double>(data[i]) - output[i];
      sum += r * r;
      ++count;
    }
  // The mean divides by the number of unmasked elements, not reduced by the number of
  // coefficients. Residuals 3 and 4 give sqrt(25 / 2), about 3.54; with nothing counted the value
  // is 0 and no division takes place.
  const float rms = count > 0 ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
  IO_WRITE("INFO: RMS residual = " + fio_field_g(rms, 14, 5), status);
  return true;
}
