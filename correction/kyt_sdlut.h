// The distortion look-up table: for every pixel (x, y) of a distorted image,
// the 3 x 3 block of corrected-image pixels its intensity goes to and the
// share of each block pixel in 255ths.  The block's first column is x + X
// shift, its first row y + Y shift; fraction k (1..9) belongs to block
// column (k-1) mod 3 and block row (k-1) div 3.  Input pixel (x, y) of an
// image uses table element (x, y).
//
// KYT_SDLUT builds the table from a distortion spline (kyt_spline_file.h):
// the spline is evaluated at the pixel corners, block by block of corner
// rows; each distorted pixel, as two triangles, is re-binned into its 3 x 3
// block by MA_TRIREBIN, the shares turned into bytes that add up to 255
// exactly, and the block tightened towards the pixel.  The rows of a block
// are built in parallel; the table is the same as a sequential build.
//
//   SpatialDistortionLut lut;
//   lut.reserve(xnum, ynum, status);
//   KYT_SDLUT(xs, ys, xe, ye, xspline, yspline, xmaxdat, ymaxdat, x_axis, y_axis,
//             lut.xmax, lut.ymax, xnum, ynum, lut.x_shifts.data(), lut.y_shifts.data(),
//             lut.fractions.data(), lut.defined, status);
#pragma once

#include <cstdint>
#include <vector>

#include "kyt_corr_spatial.h"

// One table with its arrays; the calibration menu owns it for the run.
struct SpatialDistortionLut {
  int xmax = 0, ymax = 0;  // declared dimensions of the arrays
  int xnum = 0, ynum = 0;  // defined size, 1..xmax by 1..ymax
  std::vector<std::int8_t> x_shifts, y_shifts;  // xmax x ymax, X fastest
  std::vector<std::uint8_t> fractions;          // 9 x xmax x ymax, the 9 of a pixel together
  bool defined = false;

  // Reserves the arrays for XMAX by YMAX pixels (cleared, undefined); a
  // failed reservation is the memory status, the table as it was.
  void reserve(int xmax_lut, int ymax_lut, int& status);
};

// Adds one to / takes one from a byte taken as unsigned, modulo 256.
void KYT_SDADD1(std::uint8_t& byte);
void KYT_SDSUB1(std::uint8_t& byte);

// Builds the table for pixels 1..XNUM_LUT by 1..YNUM_LUT from the spline
// (valid region X_START..Y_END, the two surfaces) and the current data's
// axes (XMAXDAT, YMAXDAT their lengths).  Codes: 1 XMAXDAT or XMAX_LUT below
// 1; 2 YMAXDAT or YMAX_LUT below 1; 5 XNUM_LUT outside 1..XMAX_LUT or beyond
// XMAXDAT; 6 YNUM_LUT likewise (nothing built).  DEFINED becomes true only
// when the build completes.
void KYT_SDLUT(float x_start, float y_start, float x_end, float y_end,
               const KytSplineSurface& x_distortion, const KytSplineSurface& y_distortion,
               int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis, int xmax_lut,
               int ymax_lut, int xnum_lut, int ynum_lut, std::int8_t* x_shifts,
               std::int8_t* y_shifts, std::uint8_t* fractions, bool& defined, int& status);

// The build with the caller's work arrays: W corner columns (at least
// XNUM_LUT + 1, else code 5) by B corner rows a block (at least 2, else code
// 6); corner X and Y coordinates (W, B reals) and the corner X and Y
// distortions (W x B reals each).
void KYT_SDLUTSUB(float x_start, float y_start, float x_end, float y_end,
                  const KytSplineSurface& x_distortion, const KytSplineSurface& y_distortion,
                  int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis, int w,
                  int b, int xmax_lut, int ymax_lut, int xnum_lut, int ynum_lut,
                  float* corner_x, float* corner_y, float* corner_dx, float* corner_dy,
                  std::int8_t* x_shifts, std::int8_t* y_shifts, std::uint8_t* fractions,
                  bool& defined, int& status);

// The nine fractions of one pixel from its nine real shares (each the part
// of the pixel's intensity in a block pixel; together 1, or less when a
// triangle was dropped): rounded to 255ths and made to add up to 255.
void kyt_lut_fractions(const float shares[9], std::uint8_t fractions[9]);
