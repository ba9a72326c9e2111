// Least-squares Chebyshev polynomial surfaces fitted to the unmasked
// elements of an image region: the common fit, its packing of the data,
// and the SURFACE POLYNOMIAL command of the FIT menu.
//
//   KYT_CHEBYSHEV(xmax, ymax, xs, ys, xe, ye, data, x_axis, y_axis, mask, output, status);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Packs the unmasked elements (mask bit 0 clear) of the region row by row:
// NUM_ROWS used rows, COUNTS of each, their Y coordinates in ROW_Y, the X
// coordinates and values in X and VALUES.  Rows without unmasked elements
// leave no entry.  Writes at most MAX_POINTS values and MAX_ROWS rows.
void KYT_SUBFITCHEBY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const float* data, const float* x_axis, const float* y_axis,
                     const std::uint8_t* mask, int max_points, int max_rows, int& num_rows,
                     int* counts, float* x, float* row_y, float* values);

// Fits a surface of orders X_ORDER, Y_ORDER to the unmasked elements of the
// region: COEFFICIENTS (MAX_YCOEF x MAX_XCOEF, element (j + 1, i + 1) for X
// degree i and Y degree j) and the range.  Rows with too few unmasked
// elements for the X order are left out.  RESULT 0 on success; 1 no row
// can be fitted in X; 2 too few rows are left for the Y order.  Status 110001, 110002 (dimensions),
// 110005, 110006 (region), 20005 (no unmasked element), 20017 / 20018
// (orders beyond the coefficient dimensions).
void KYT_FITCHEBYSHEV(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, const float* data, const float* x_axis, const float* y_axis,
                      const std::uint8_t* mask, int max_xcoef, int max_ycoef, int x_order,
                      int y_order, int& result, float& x_min, float& y_min, float& x_max,
                      float& y_max, float* coefficients, int& status);

// Why a fit with the non-zero RESULT of KYT_FITCHEBYSHEV could not be
// made, in two lines: 1 no row holds enough unmasked elements for the X
// order; 2 too few rows do for the Y order.
std::vector<std::string> kyt_chebyshev_shortage(int result);

// SURFACE POLYNOMIAL: asks the two orders, fits the region of DATA and
// stores the surface over the whole region of OUTPUT, then writes the RMS
// residual over the unmasked elements.  A fit the data do not allow writes
// a warning and leaves OUTPUT alone with a good status.  True when the
// surface was written.
bool KYT_CHEBYSHEV(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const float* x_axis, const float* y_axis,
                   const std::uint8_t* mask, float* output, int& status);
