// Binned one-dimensional profiles of an image: the radial profile about a
// centre and the projection of a strip onto a line.
//
// Both accumulate, per bin, the weights, weight x value and (for variances)
// weight x value^2, and turn the sums into the weighted mean and the sample
// variance about it.  Bins that receive no weight end as 0.0.  Pixel
// coordinates as in ma_coordinates.h (element i covers i - 1 to i).
//
//   MA_RADIAL(nx, ny, 1, 1, nx, ny, x_axis, y_axis, data, mask, false, xc, yc,
//             1.0f, 1, nx, radii, profile, variances, weights, status);
#pragma once

#include <cstdint>

// Radial profile about (X_CENTRE, Y_CENTRE), in data coordinates through the
// axis arrays, over the region.  Bin b covers radii (b - 1) to b times
// SPACING; RADII(b) is its centre.  METHOD 0 puts each value wholly in its
// bin, METHOD 1 shares it linearly between the two bins whose centres lie on
// either side.  Elements whose MASK byte has bit 0 set are ignored (MASK may
// be null: nothing masked), as are radii at or beyond MAX_BINS - 0.5 bins.
// PROFILE ends as the weighted mean; with VARIANCES_EXIST BIN_VARIANCES is
// the variance about it (summed weight above 1), the mean itself (weight
// 0.01 to 1, a Poisson estimate) or 0.  All four outputs are written over
// 1..MAX_BINS.  Status 20000 + 1 (XMAXDAT or MAX_BINS below 1), 2, 5, 6 (the
// array and region checks), 17 (METHOD not 0 or 1), 21 (SPACING not above
// 0); outputs untouched on a fault.
void MA_RADIAL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const float* x_axis, const float* y_axis, const float* data,
               const std::uint8_t* mask, bool variances_exist, float x_centre, float y_centre,
               float spacing, int method, int max_bins, float* radii, float* profile,
               float* bin_variances, float* weights, int& status);

// Projection onto the line through corners 1 and 2 of the quadrilateral
// X_CORNERS, Y_CORNERS (pixel coordinates, five points: the fifth repeats the
// first) of the pixels of the region that lie inside it, row by row.  Each
// pixel spreads its value over the bins (BIN_SIZE metres long, counted from
// corner 1) that a disc of the pixel's area centred on the foot of its
// perpendicular covers; distances are in metres through the pixel sizes.
// NUM_POINTS = INT(length / BIN_SIZE) + 1, cut to MAX_POINTS with a warning
// and TRUNCATED true.  PROFILE is the weighted mean per bin; with
// VARIANCES_EXIST BIN_VARIANCES is formed as in MA_RADIAL (cleared first).
// Progress is reported every 200 rows.  VARIANCES and UNUSED are not read.
// Coincident corners 1 and 2 define no line: nothing is projected.  Status
// 20000 + 1 (XMAXDAT or MAX_POINTS below 1), 2 (YMAXDAT below 1), 5, 6 (the
// region outside the array), 21 (BIN_SIZE not above 0); outputs untouched on
// a fault.
void MA_PROJECTION(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const float* variances, float x_pixsize, float y_pixsize,
                   const float* x_corners, const float* y_corners, float unused,
                   bool variances_exist, float bin_size, int max_points, bool& truncated,
                   int& num_points, float* positions, float* profile, float* bin_variances,
                   float* weights, int& status);
