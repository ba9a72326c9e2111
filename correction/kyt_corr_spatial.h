// Spline spatial correction: every input pixel of the region of interest is
// moved to its ideal place by a distortion spline (see kyt_spline_file.h) and
// its intensity divided among the output pixels it overlaps.  Output pixel i
// spans i-1 to i (rows likewise).  The surfaces are evaluated on the grid of
// pixel corners once per block of B edge rows (B - 1 pixel rows).
//
// KYT_CORR_SPATIAL prepares the work (valid region, over-load value, block
// size, cleared output, output axes); the sign of the block size picks the
// re-binning: positive KYT_CORR5_SPATIAL (each pixel an axis-aligned
// rectangle through the distorted centres of its edges, spread over at most
// four output pixels each way), negative KYT_CORR6_SPATIAL (each pixel two
// triangles through its distorted corners, re-binned by MA_TRIREBIN).
// Input pixels at or above the over-load value add their full value to every
// output pixel they touch.
#pragma once

#include <vector>

#include "kyt_spline_surface.h"

// Speed: the surfaces' values on the corner grid are kept after a
// correction; a further correction with the same spline, region, block size
// and axes (every image of a file series) takes them from there instead of
// evaluating the surfaces again, with the same result.

// Whether the last correction took every block of the grid from the kept
// one (for tests and benchmarks), and the kept grid forgotten.
bool kyt_spatial_grid_was_reused();
void kyt_spatial_grid_clear();

// The re-binnings share the input rows out among bands of output rows on
// all threads, each output pixel getting its contributions in the order of
// the plain loop over rows; ON runs that plain sequential loop instead (the
// reference for tests and benchmarks).
void kyt_spatial_sequential(bool on);

// Codes: 1 XMAXDAT below 1; 2 YMAXDAT below 1; 5 the X region of interest
// outside 1..XMAXDAT or reversed; 6 the same in Y.  Interactive (NON_INTERACTIVE
// false) asks "OVER-LOADED PIXEL VALUE" and the block size (|B| at least 2);
// non-interactive takes BLOCK_SIZE as given (|B| below 2: code 5 nothing
// changed).  `#OVERLOAD_VALUE` replaces OVERLOAD_VALUE when set.  The output
// is cleared over the whole array, its region of interest becomes the whole
// array and its axes continue the input axes with their last step (step 1.0
// when the region ends at element 1).
void KYT_CORR_SPATIAL(bool reserved, bool non_interactive, float x_start, float y_start,
                      float x_end, float y_end, float x_pixel_size, float y_pixel_size,
                      const KytSplineSurface& x_distortion, const KytSplineSurface& y_distortion,
                      int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                      const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      int& block_size, float& overload_value, float* x_axis_out,
                      float* y_axis_out, float* data_out, int& xstrout, int& ystrout,
                      int& xendout, int& yendout, int& status);

// The two re-binnings over the corrected region C0..C1, R0..R1 (inside the
// region of interest), adding into DATA_OUT.  XMAX_WORK at least C1 - C0 + 2,
// YMAX_WORK (the block size B) at least 2; the work arrays: X_EDGES
// XMAX_WORK, Y_EDGES YMAX_WORK, X_DISTORTION and Y_DISTORTION XMAX_WORK by
// YMAX_WORK.  Codes 1, 2, 5, 6 as above (5 and 6 also for a corrected region
// outside the region of interest or too small work arrays).
void KYT_CORR5_SPATIAL(int xstrelm, int ystrelm, int xendelm, int yendelm, float overload_value,
                       int c0, int r0, int c1, int r1, const KytSplineSurface& x_distortion,
                       const KytSplineSurface& y_distortion, int xmaxdat, int ymaxdat,
                       const float* x_axis, const float* y_axis, const float* data,
                       int xmax_work, int ymax_work, float* x_edges, float* y_edges,
                       float* x_distortion_values, float* y_distortion_values, float* data_out,
                       int& status);
void KYT_CORR6_SPATIAL(int xstrelm, int ystrelm, int xendelm, int yendelm, float overload_value,
                       int c0, int r0, int c1, int r1, const KytSplineSurface& x_distortion,
                       const KytSplineSurface& y_distortion, int xmaxdat, int ymaxdat,
                       const float* x_axis, const float* y_axis, const float* data,
                       int xmax_work, int ymax_work, float* x_edges, float* y_edges,
                       float* x_distortion_values, float* y_distortion_values, float* data_out,
                       int& status);
