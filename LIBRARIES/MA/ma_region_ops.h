// Region operations of the numerical library: setting, copying, moving and
// transposing a region; arithmetic of two arrays and with constants;
// logarithm, powers, thresholds and mirroring; variance propagation and
// variance-weighted averaging; the mean and the saturated count of a region;
// a linear intensity correction of a 1-D array.
//
// Every routine follows the library's convention (ma_region.h): arrays come
// with their declared dimensions, the region as XSTRELM, YSTRELM, XENDELM,
// YENDELM (1-based, inclusive), STATUS last.  The checks run in the order
//   code 1  XMAXDAT (or XMAXOUT) below 1
//   code 2  YMAXDAT (or YMAXOUT) below 1
//   code 5  X limits not valid for every array involved
//   code 6  Y limits not valid for every array involved
// followed by each routine's own checks; a fault sets 20000 + code, records
// the routine's position and returns before any element is touched.  Faults
// found while working (division by zero, logarithm of a non-positive value)
// give the element a fixed value, the rest of the region is still processed
// and the status is set at the end.
//
// Two-array routines apply one region to both arrays: element (x, y) of IN
// meets element (x, y) of OUT, so the region must fit both.  Masks hold one
// byte per element, true (masked) when bit 0 is set; true is stored as 0xFF.
//
//   MA_RVALUE(xmax, ymax, 1, 1, xmax, ymax, 0.0f, out.data(), status);
//   MA_RVARMULT(..., in, in_var, xmax, ymax, out, out_var, status);  // first
//   MA_RMULTIPLY(xmax, ymax, 1, 1, xmax, ymax, in, xmax, ymax, out, status);
#pragma once

#include <cstdint>

// The value a division by zero leaves in an element: -(2 - 2^-23) * 2^126.
inline constexpr float kMaDivideByZeroValue = -1.7014117e38f;

// Sets every element of the region to VALUE.  On a bad X or Y region also
// writes "x_start_element, x_end_element, x_max = " (or the y line) with the
// three numbers in 8 characters each straight to standard output, not the log.
// Codes 1, 2, 5, 6.
void MA_RVALUE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               float value, float* array, int& status);

// Sets every mask byte of the region to 0xFF (VALUE true) or 0.  Codes 1, 2, 5, 6.
void MA_L1VALUE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool value, std::uint8_t* mask, int& status);

// ARRAY = ARRAY + CONSTANT over the region.  Codes 1, 2, 5, 6.
void MA_RCADD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float constant, float* array, int& status);

// ARRAY = ARRAY * FACTOR over the region.  Codes 1, 2, 5, 6.
void MA_RCMULT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               float factor, float* array, int& status);

// ARRAY = log10(ARRAY).  An element at most 1.0e-37 becomes -38.0 and the
// status ends as 21004 after the whole region.  Codes 1, 2, 5, 6, 1004.
void MA_LOGARITHM(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float* array, int& status);

// ARRAY = ARRAY to the power POWER, with exact rules for 1, 2, 0.5, 0 and -1:
// POWER 0.5 turns a negative element into 0.0 (DOMAIN_CODE 1); POWER 0 gives
// 1.0 everywhere; POWER -1 turns 0.0 into 1.7e38 (DOMAIN_CODE 2).
// DOMAIN_CODE is 0 otherwise and never changes STATUS.  Codes 1, 2, 5, 6.
void MA_POWER(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float power, float* array, int& domain_code, int& status);

// With LOWER_ON raises values below LOWER to LOWER; then with UPPER_ON lowers
// values above UPPER to UPPER.  Codes 1, 2, 5, 6; 13 when both bounds are on
// and LOWER is above UPPER.
void MA_THRESHOLD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  bool lower_on, bool upper_on, float lower, float upper, float* array,
                  int& status);

// Mirrors the region in place: X_FLIP true reverses each row in X, false
// reverses the order of the rows.  An odd middle column or row stays put.
// Codes 1, 2, 5, 6.
void MA_RFLIP(bool x_flip, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
              int yendelm, float* array, int& status);

// MEAN = sum of the region (accumulated in double) / its number of elements.
// Codes 1, 2, 5, 6.
void MA_RMEAN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
              int yendelm, float& mean, int& status);

// COUNT = number of elements of the region with value >= SATURATION.
// Codes 1, 2, 5, 6.
void MA_SATURATED(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, float saturation, int& count, int& status);

// OUT(x, y) = IN(x, y) over the region, values copied exactly.  Codes 1, 2, 5, 6.
void MA_RCOPY(int xmaxdat, int ymaxdat, const float* in, int xstrelm, int ystrelm, int xendelm,
              int yendelm, int xmaxout, int ymaxout, float* out, int& status);

// OUT(XOUTSTART + x - XSTRELM, YOUTSTART + y - YSTRELM) = IN(x, y): the region
// of IN placed at (XOUTSTART, YOUTSTART) in OUT.  The region is checked
// against IN only; codes 1, 2, 5, 6, then 9 / 10 when the placed region does
// not lie inside OUT in X / Y (start below 1 or end beyond XMAXOUT / YMAXOUT).
void MA_RMOVE(int xmaxdat, int ymaxdat, const float* in, int xstrelm, int ystrelm, int xendelm,
              int yendelm, int xmaxout, int ymaxout, int xoutstart, int youtstart, float* out,
              int& status);

// OUT(y, x) = IN(x, y) over the region; the output region YSTRELM, XSTRELM,
// YENDELM, XENDELM is returned in OUT_XSTRELM .. OUT_YENDELM.  The region is
// checked against IN (codes 1, 2, 5, 6); code 38 when YENDELM exceeds XMAXOUT
// or XENDELM exceeds YMAXOUT.
void MA_RTRANSPOSE(int xmaxdat, int ymaxdat, const float* in, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, int xmaxout, int ymaxout, float* out,
                   int& out_xstrelm, int& out_ystrelm, int& out_xendelm, int& out_yendelm,
                   int& status);

// OUT = OUT + IN over the region.  Codes 1, 2, 5, 6.
void MA_RADD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
             const float* in, int xmaxout, int ymaxout, float* out, int& status);

// OUT = OUT - IN over the region.  Codes 1, 2, 5, 6.
void MA_RSUBTRACT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* in, int xmaxout, int ymaxout, float* out, int& status);

// OUT = OUT * IN over the region.  Codes 1, 2, 5, 6.
void MA_RMULTIPLY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* in, int xmaxout, int ymaxout, float* out, int& status);

// OUT = OUT / IN over the region; where IN is exactly 0.0 the element becomes
// kMaDivideByZeroValue and the status ends as 21003.  Codes 1, 2, 5, 6, 1003.
void MA_RDIVIDE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                const float* in, int xmaxout, int ymaxout, float* out, int& status);

// Variance of a product: OUT_VARIANCE = IN^2 * OUT_VARIANCE + OUT^2 *
// IN_VARIANCE; IN and OUT are read only.  Call it before MA_RMULTIPLY
// overwrites OUT.  Codes 1, 2, 5, 6.
void MA_RVARMULT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* in, const float* in_variance, int xmaxout, int ymaxout,
                 const float* out, float* out_variance, int& status);

// Variance-weighted mean of IN and OUT into OUT and OUT_VARIANCE: with
// S = IN_VARIANCE + OUT_VARIANCE, OUT = (IN * OUT_VARIANCE + OUT * IN_VARIANCE) / S
// and OUT_VARIANCE = IN_VARIANCE * OUT_VARIANCE / S; where S <= 0 the plain
// mean and a zero variance.  Codes 1, 2, 5, 6.
void MA_WAVERAGE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* in, const float* in_variance, int xmaxout, int ymaxout, float* out,
                 float* out_variance, int& status);

// Linear intensity correction of a 1-D array: for STRELM <= i <= ENDELM,
// DATA(i) *= 1 + (AXIS(i) - X_UNITY) / (X_FACTOR - X_UNITY) * (FACTOR - 1).
// Codes 1 (MAXDAT below 1), 5 (bad range).
void MA_1DINTERCORR(int maxdat, int strelm, int endelm, float x_unity, float x_factor,
                    float factor, const float* axis, float* data, int& status);
