// The valid region of a distortion spline in pixels (see kyt_spline_surface.h).
#include "kyt_spline_surface.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "io.h"
#include "ma.h"

namespace {

// The pixel whose span holds pixel coordinate V (pixel i spans i-1 to i),
// saturating so that an extreme or non-finite value gives a far-away pixel.
int cell(float v) {
  constexpr float kFar = 1.0e9f;
  // Written as a negated test so that NaN, which fails every comparison, is caught here and never
  // reaches the cast.
  if (!(v > -kFar)) return -1000000000;
  if (!(v < kFar)) return 1000000000;
  // A value on an edge goes to the pixel above: 2.0 and 2.3 both give 3.
  return static_cast<int>(v) + 1;
}

std::string fixed(double v) {
  // The largest float needs 43 characters with its sign and decimals, so 64 suffice.
  char text[64];
  std::snprintf(text, sizeof text, "%8.2f", v);
  return text;
}

}  // namespace

void kyt_spline_valid_pixels(float x_start, float y_start, float x_end, float y_end,
                             int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                             int xstrelm, int ystrelm, int xendelm, int yendelm,
                             KytPixelRange& range, int& status) {
  if (status != kStatusGood) return;
  float px = 0.0f;
  MA_DC2PIXC(xmaxdat, xendelm, x_axis, x_start, px, status);
  const int first_column = cell(px);
  MA_DC2PIXC(xmaxdat, xendelm, x_axis, x_end, px, status);
  // The pixel holding the end is only partly covered, so the one before is last: 10.4 falls in 11
  // and gives 10.
  const int last_column = cell(px) - 1;
  MA_DC2PIXC(ymaxdat, yendelm, y_axis, y_start, px, status);
  const int first_row = cell(px);
  MA_DC2PIXC(ymaxdat, yendelm, y_axis, y_end, px, status);
  const int last_row = cell(px) - 1;
  // One test serves all four conversions; after a failure RANGE stays as the caller set it.
  if (status != kStatusGood) return;
  if (yendelm > last_row || xendelm > last_column || xstrelm < first_column ||
      ystrelm < first_row) {
    IO_WRITE("WARNING: Active Data Region (ADR) extends outside valid region of", status);
    IO_WRITE("spline. Pixels outside the valid region will be ignored.", status);
    IO_WRITE("INFO: The valid region of the spline correction function is:", status);
    IO_WRITE("      (" + fixed(x_start) + ", " + fixed(y_start) + ") to (" + fixed(x_end) + ", " +
                 fixed(y_end) + ")",
             status);
  }
  // Clipping happens with or without the warning. Without overlap the range comes out empty: valid
  // columns 3 to 10 against 12 to 20 give 12 to 10.
  range.x0 = std::max(first_column, xstrelm);
  range.x1 = std::min(last_column, xendelm);
  range.y0 = std::max(first_row, ystrelm);
  range.y1 = std::min(last_row, yendelm);
}
