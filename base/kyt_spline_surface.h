// A distortion spline surface as its callers hold it, and the valid region
// of a spline in the pixels of an image.
//
// A spline is fitted over a valid region given in the axis coordinates of
// the image it was measured on; only the pixels whose centres lie inside it
// can be corrected.  kyt_spline_valid_pixels turns that region into whole
// pixels of the current image and clips the region of interest to them,
// warning when part of the region of interest is left out:
//
//   KytPixelRange range;
//   kyt_spline_valid_pixels(x_start, y_start, x_end, y_end, xmaxdat, ymaxdat,
//                           x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
//                           range, status);
//   for (int y = range.y0; y <= range.y1; ++y) ...
#pragma once

// One spline surface: knot counts, knots and the (NX-4)(NY-4) coefficients.
struct KytSplineSurface {
  int num_x_knots = 0;
  int num_y_knots = 0;
  const float* x_knots = nullptr;
  const float* y_knots = nullptr;
  const float* coefficients = nullptr;
};

// A range of whole pixels, first to last column and row (1-based); empty
// when x0 > x1 or y0 > y1.
struct KytPixelRange {
  int x0 = 1, y0 = 1, x1 = 0, y1 = 0;
};

// The valid region X_START..X_END, Y_START..Y_END (axis coordinates) as
// pixels of the axes over 1..XENDELM and 1..YENDELM: the first pixel whose
// lower edge is past the start, the last whose upper edge is not past the
// end.  When the region of interest reaches outside them, writes the four
// lines of the warning ("WARNING: Active Data Region (ADR) extends outside
// valid region of" ... and the region as "      (xs, ys) to (xe, ye)").
// RANGE is the region of interest clipped to the valid pixels.  Extreme or
// non-finite limits give far-away pixels, never an overflow.
void kyt_spline_valid_pixels(float x_start, float y_start, float x_end, float y_end,
                             int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                             int xstrelm, int ystrelm, int xendelm, int yendelm,
                             KytPixelRange& range, int& status);
