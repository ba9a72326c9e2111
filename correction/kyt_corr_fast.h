// Distortion correction with a look-up table (kyt_sdlut.h): every input
// pixel adds its value, weighted by its nine byte fractions, to the 3 x 3
// block of output pixels its table element names; the sums, in 255ths, are
// scaled once at the end.  No geometry is done per image.
//
// KYT_CORR_FAST prepares the correction of the current data into the memory
// (over-load value, cleared output, timing, scaling, output axes) and
// KYT_CORR_FASTC accumulates.  The accumulation runs in parallel by bands of
// output rows; every output pixel takes its contributions in the order of
// the sequential loop, so the result is the same bit for bit.
#pragma once

#include <cstdint>

// Codes: 1 XMAXDAT or XMAX_LUT below 1 (with the line "xmaxdat, xmax_lut = "
// on the console); 2 YMAXDAT or YMAX_LUT below 1; 5 the X region outside
// 1..XMAXDAT or reversed; 6 the same in Y (the memory untouched).  Without
// GRAPHICAL asks "OVER-LOADED PIXEL VALUE" (`#OVERLOAD_VALUE`, when set,
// replaces OVERLOAD_VALUE first); a user escape returns before the memory is
// touched.  Pixels of the region beyond the table's defined size (XNUM_LUT,
// YNUM_LUT) contribute nothing, after a warning.  The memory's region
// becomes the whole array; its axes continue the current axes with their
// last step (1.0 when the region ends at element 1).
void KYT_CORR_FAST(bool graphical, float x_pixel_size, float y_pixel_size, int xmax_lut,
                   int ymax_lut, int xnum_lut, int ynum_lut, const std::int8_t* x_shifts,
                   const std::int8_t* y_shifts, const std::uint8_t* fractions, int xmaxdat,
                   int ymaxdat, const float* x_axis, const float* y_axis, const float* data,
                   int xstrelm, int ystrelm, int xendelm, int yendelm, float& overload_value,
                   float* x_axis_out, float* y_axis_out, float* data_out, int& xstrout,
                   int& ystrout, int& xendout, int& yendout, int& status);

// Adds the input region XS..XE, YS..YE of DATA (XMAXDAT x YMAXDAT; the
// region is cut to the table's arrays) through the table into the output
// region OXS..OYE of DATA_OUT: fraction F of a pixel of value V adds F x V,
// or V x 255 when V is at or above OVERLOAD_VALUE.  Block pixels outside the
// output region are skipped.
void KYT_CORR_FASTC(int xmax_lut, int ymax_lut, const std::int8_t* x_shifts,
                    const std::int8_t* y_shifts, const std::uint8_t* fractions,
                    float overload_value, int xmaxdat, int ymaxdat, int xs, int ys, int xe,
                    int ye, const float* data, int oxs, int oys, int oxe, int oye,
                    float* data_out);
