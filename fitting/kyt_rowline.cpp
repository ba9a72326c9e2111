// The row-line of equally spaced peaks and its mirror, projected onto the
// flat detector.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fio.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_model.h"
#include "ma.h"

// Turns two angles into a point on the flat detector. The unit vector (ux, uy) points from the
// centre along the detector; angle2 moves the point along it and angle1 at right angles to it,
// along (uy, -ux). Distance and pixel sizes must share one unit. On a fault x and y are left as
// they were.
void KYT_CAL_PROJECTION(float distance, float xpixsize, float ypixsize, float x_centre,
                        float y_centre, float ux, float uy, float angle1, float angle2, float& x,
                        float& y, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CAL_PROJECTION V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  constexpr float kHalfPi = 1.5707963f;
  // The tests are written as negations so that a value that is not a number fails them too.
  if (!(distance > 0.0f) || !(xpixsize > 0.0f) || !(std::fabs(angle1) <= kHalfPi))
    return st_set(status, kKytBase + 21, kPos);
  if (!(ypixsize > 0.0f) || !(std::fabs(angle2) <= kHalfPi))
    return st_set(status, kKytBase + 22, kPos);
  const float p = -distance * std::tan(angle1);
  // Tilting by angle1 lengthens the path to the detector to distance / cos(angle1), and angle2
  // opens from that longer path. With distance 0.1, pixels of 0.0001, direction (0, 1) and both
  // tangents 0.1, the point lies 100 pixels from the centre in x but 100.5 in y.
  const float t = distance * std::tan(angle2) / std::cos(angle1);
  x = x_centre + (p * uy + t * ux) / xpixsize;
  y = y_centre + (t * uy - p * ux) / ypixsize;
}

// Works in two passes: all peak positions are projected first, then each peak and its mirror image
// are drawn into the model. The model is not cleared here, so the caller decides what the row-line
// is added to.
void kyt_rowline_at(float distance, float xpixsize, float ypixsize, int xmaxdat, int ymaxdat,
                    int xstrelm, int ystrelm, int xendelm, int yendelm, int mode, int max_order,
                    int low, int high, float x_centre, float y_centre, float row_x, float row_y,
                    float rotation, float spacing, float shift, float ratio, float radial_sigma,
                    float azimuthal_sigma, const float* intensities, const float* x_axis,
                    const float* y_axis, float* model, int& status) {
  constexpr const char* kPos = "Subroutine KYT_ROWLINE V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1 || max_order < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  // The orders index an intensity array that runs from -max_order to max_order, so both ends must
  // lie inside it.
  if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm || low < -max_order ||
      low > max_order || high < -max_order || high > max_order)
    return st_set(status, kKytBase + 5, kPos);
  if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm)
    return st_set(status, kKytBase + 6, kPos);
  if (low > high) return st_set(status, kKytBase + 13, kPos);

  // Both divisions below need a distance and a direction: a row centre on
  // the symmetry centre has none.
  const float dx = (row_x - x_centre) * xpixsize;
  const float dy = (row_y - y_centre) * ypixsize;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(distance > 0.0f) || !(length > 0.0f)) return st_set(status, kKytBase + 21, kPos);
  // The direction is taken from lengths, not pixel counts, so pixels that are not square do not
  // turn it.
  const float ux = dx / length, uy = dy / length;
  // The angle between the direct line to the symmetry centre and the line to the row centre.
  // Projecting angles 0 and alpha0 gives the row centre back, since distance * tan(alpha0) is
  // length.
  const float alpha0 = std::atan(length / distance);
  const float cos_rot = std::cos(rotation), sin_rot = std::sin(rotation);

  // Positions first, so a failed projection adds nothing.
  const int count = high - low + 1;
  // The first half holds the primary peaks and the second half their mirror images: for orders -2
  // to 3, order -2 uses elements 0 and 6, and order 3 uses 5 and 11.
  std::vector<float> xs(2 * count), ys(2 * count);
  for (int k = low; k <= high; ++k) {
    // The angle along the row-line, measured from its centre. With spacing 0.02 and shift 0.01,
    // orders -1, 0 and 1 give 0.01, -0.01 and -0.03.
    const float a = -(static_cast<float>(k) * spacing + shift);
    const int i = k - low;
    // The rotation splits the angle: the cosine part runs across the direction to the row centre,
    // the sine part changes the angle from the symmetry centre. Without rotation all orders keep
    // alpha0.
    KYT_CAL_PROJECTION(distance, xpixsize, ypixsize, x_centre, y_centre, ux, uy, a * cos_rot,
                       alpha0 + a * sin_rot, xs[i], ys[i], status);
    // Only the angle across changes sign, which reflects the peak in the line through the symmetry
    // centre and the row centre.
    KYT_CAL_PROJECTION(distance, xpixsize, ypixsize, x_centre, y_centre, ux, uy, -a * cos_rot,
                       alpha0 + a * sin_rot, xs[count + i], ys[count + i], status);
    if (status != kStatusGood) return;
  }
  // A negative width counts as zero.
  const float sigma_r = std::max(radial_sigma, 0.0f);
  const float sigma_a = std::max(azimuthal_sigma, 0.0f);
  for (int k = low; k <= high; ++k) {
    const int i = k - low;
    // Order 0 sits at element max_order, so with max_order 10 order -10 is element 0.
    const float height = intensities[k + max_order];
    MA_2DPOLARGAU(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, height,
                  xs[i], ys[i], x_centre, y_centre, sigma_r, sigma_a, 4.0f, mode, model, status);
    // The mirror peak takes the sign of the primary height as well as its size, which the
    // subtraction in KYT_INPUTROWLINE relies on.
    if (ratio != 0.0f)
      MA_2DPOLARGAU(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                    ratio * height, xs[count + i], ys[count + i], x_centre, y_centre, sigma_r,
                    sigma_a, 4.0f, mode, model, status);
  }
}

// Draws the row-line with the distance held in the stored geometry.
void KYT_ROWLINE(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, int mode, int max_order, int low,
                 int high, float x_centre, float y_centre, float row_x, float row_y,
                 float rotation, float spacing, float shift, float ratio, float radial_sigma,
                 float azimuthal_sigma, const float* intensities, const float* x_axis,
                 const float* y_axis, float* model, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_ROWLINE V0.4")) return;
  bool defined = false;
  // Only the distance is used of what the inquiry returns; the centre is the one the caller
  // passes, so a fit can vary it. A distance that is not positive ends as a fault in
  // kyt_rowline_at.
  float xc = 0.0f, yc = 0.0f, distance = 0.0f, wavelength = 0.0f, rot = 0.0f, tilt = 0.0f,
        det = 0.0f;
  KYT_INQ_GEOMETRY(defined, xc, yc, distance, wavelength, rot, tilt, det, status);
  kyt_rowline_at(distance, xpixsize, ypixsize, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                 yendelm, mode, max_order, low, high, x_centre, y_centre, row_x, row_y, rotation,
                 spacing, shift, ratio, radial_sigma, azimuthal_sigma, intensities, x_axis,
                 y_axis, model, status);
}

namespace {

// The pixel coordinate of COORDINATE against the N axis values (pixel i
// spanning i - 1..i), carried on linearly beyond the ends, where
// MA_DC2PIXC stops at the edges.
float pixel_coordinate(const float* axis, int n, float coordinate, int& status) {
  // A single pixel has no neighbour to give a step, so its width is taken as 1. The comparisons
  // below suppose axis values that rise with the pixel number.
  const float low_step = n > 1 ? axis[1] - axis[0] : 1.0f;
  const float high_step = n > 1 ? axis[n - 1] - axis[n - 2] : 1.0f;
  const float lower = axis[0] - 0.5f * low_step, upper = axis[n - 1] + 0.5f * high_step;
  // For 100 pixels with axis values 0.5 to 99.5 the edges are 0 and 100, so -3 gives -3 and 104
  // gives 104. A zero step is passed over to avoid dividing by it.
  if (coordinate < lower && low_step != 0.0f) return (coordinate - lower) / low_step;
  if (coordinate > upper && high_step != 0.0f)
    return static_cast<float>(n) + (coordinate - upper) / high_step;
  float pixel = 0.0f;
  MA_DC2PIXC(n, n, axis, coordinate, pixel, status);
  return pixel;
}

}  // namespace

// Asks for the row-line's orders and shape, converts them to the units kyt_rowline_at takes,
// estimates a start intensity for each order from the work array, and finally subtracts the
// resulting row-line from that array. Later estimates from the same array therefore see only what
// is left.
void KYT_INPUTROWLINE(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, int xstrelm,
                      int ystrelm, int xendelm, int yendelm, const float* x_axis,
                      const float* y_axis, const float* data, int max_order, float* work,
                      int& low, int& high, float& x_centre, float& y_centre, float& row_x,
                      float& row_y, float& rotation, float& spacing, float& shift, float& ratio,
                      float& radial_sigma, float& azimuthal_sigma, float* intensities,
                      int& status) {
  constexpr const char* kPos = "Subroutine KYT_INPUTROWLINE V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  (void)data;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (max_order < 1) return st_set(status, kKytBase + 1, kPos);
  bool defined = false;
  float distance = 0.0f, wavelength = 0.0f, rot = 0.0f, tilt = 0.0f, det = 0.0f;
  // The symmetry centre goes straight into the caller's variables, so it is set even if a later
  // prompt fails.
  KYT_INQ_GEOMETRY(defined, x_centre, y_centre, distance, wavelength, rot, tilt, det, status);
  if (status != kStatusGood) return;
  // Every evaluation of the row-line needs the distance.
  if (!(distance > 0.0f) || !(xpixsize > 0.0f) || !(ypixsize > 0.0f))
    return st_set(status, kKytBase + 21, kPos);

  const std::vector<std::string> limits = {"Must be within set limit, which are program defined"};
  const std::vector<std::string> set_limits = {"Must be within set limits"};
  constexpr float kLarge = 1.7e38f;
  constexpr float kDegree = 3.1415926f / 180.0f;
  int lowest = -10;
  IO_INPI(true, -max_order, max_order, true, "LOWEST ORDER", 1, {"Lowest order to be simulated"},
          1, limits, lowest, status);
  if (status != kStatusGood) return;
  // Parameter numbers stop at 99: at most 87 orders (parameters 13 on).
  const int top = std::min(max_order, lowest + 86);
  // The default of 10 is brought into the permitted range: a lowest order of 12 makes it 12, a
  // max_order of 5 makes it 5. The clamp needs lowest not above top, which holds as long as lowest
  // is within max_order.
  int highest = std::clamp(10, lowest, top);
  IO_INPI(true, lowest, top, true, "HIGHEST ORDER", 1, {"Highest order to be simulated"}, 1,
          limits, highest, status);
  if (status != kStatusGood) return;
  float rx = 0.5f * (x_axis[xstrelm - 1] + x_axis[xendelm - 1]);
  // The suggested centre is halfway across the region and a quarter of the way up: axis limits 0.5
  // and 99.5 give 50 and 25.25.
  float ry = 0.25f * (3.0f * y_axis[ystrelm - 1] + y_axis[yendelm - 1]);
  float dx = 0.0f, dy = 0.0f, length = 0.0f;
  for (;;) {
    IO_INPR(false, 0.0f, 0.0f, true, "ROW-LINE CENTRE X-COORDINATE", 1,
            {"X-coordinate of centre of lower (or right) row-line"}, 1, {"Enter valid real value"},
            rx, status);
    IO_INPR(false, 0.0f, 0.0f, true, "ROW-LINE CENTRE Y-COORDINATE", 1,
            {"Y-coordinate of centre of lower (or right) row-line"}, 1, {"Enter valid real value"},
            ry, status);
    // The status must be tested inside the loop, or a failing input that leaves the centre
    // unchanged could repeat it without end.
    if (status != kStatusGood) return;
    dx = (rx - x_centre) * xpixsize;
    dy = (ry - y_centre) * ypixsize;
    length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) break;
    // The row-line's direction is that from the symmetry centre.
    IO_WRITE("WARNING: The row-line centre must not lie on the symmetry centre", status);
  }
  // These defaults are in the units of the prompts, pixels and degrees; the conversion follows
  // once all the answers are in.
  float degrees = 3.0f, spacing_pixels = 18.0f, shift_pixels = 9.0f, r = 1.0f, radial = 2.5f,
        angular = 0.1f;
  IO_INPR(true, -90.0f, 90.0f, true, "ROW LINE ROTATION", 2,
          {"Rotation angle of the row line from row-line \"equator\" ",
           "The angle is to be defined in degrees (positive means anticlockwise)"},
          1, set_limits, degrees, status);
  IO_INPR(true, 0.0f, kLarge, true, "PEAK TO PEAK DISTANCE", 1, {"Spacing between Bragg peaks"},
          1, set_limits, spacing_pixels, status);
  IO_INPR(true, 0.0f, kLarge, true, "ZERO ORDER PEAK DISTANCE", 1,
          {"Distance from row line centre to zero order peak centre"}, 1, set_limits,
          shift_pixels, status);
  IO_INPR(true, 0.0f, kLarge, true, "LEFT RIGHT INTENSITY RATIO", 2,
          {"Ratio of reflected row-line peak intensities to those of the",
           "primary row-line peaks"},
          1, set_limits, r, status);
  IO_INPR(true, 0.0f, kLarge, true, "RADIAL STANDARD DEVIATION", 1,
          {"Standard deviation of peaks in the radial direction"}, 1, set_limits, radial, status);
  IO_INPR(true, 0.0f, kLarge, true, "ANGULAR STANDARD DEVIATION", 2,
          {"Standard deviation of peaks in the angular direction", "(in degrees)"}, 1,
          set_limits, angular, status);
  // The outputs below are written only after every prompt has succeeded.
  if (status != kStatusGood) return;
  // The straight-line distance from the sample to the row centre, which turns lengths at that
  // point into angles.
  const float h = std::sqrt(distance * distance + length * length);
  low = lowest;
  high = highest;
  row_x = rx;
  row_y = ry;
  rotation = degrees * kDegree;
  // The small-angle form, length over distance: with distance 0.4, length 0.3 and pixels of
  // 0.0001, h is 0.5 and 18 pixels become 0.0036 radians.
  spacing = spacing_pixels * xpixsize / h;
  shift = shift_pixels * xpixsize / h;
  ratio = r;
  radial_sigma = radial;
  azimuthal_sigma = angular * kDegree;

  // Start intensities at the predicted peaks (the primary positions mirrored
  // through the symmetry centre for a row-line centre above it).
  const float alpha0 = std::atan(length / distance);
  const float sense = dy < 0.0f ? -1.0f : 1.0f;
  // The direction is opposite to that in kyt_rowline_at. With dx zero and dy positive, an angle a
  // of zero gives the point across the symmetry centre from the row centre; with dy negative,
  // alpha0 changes sign too and the point is the row centre itself.
  const float ux = -dx / length, uy = -dy / length;
  for (int k = low; k <= high; ++k) {
    float& intensity = intensities[k + max_order];
    const float a = -(static_cast<float>(k) * spacing + shift);
    float px = 0.0f, py = 0.0f;
    KYT_CAL_PROJECTION(distance, xpixsize, ypixsize, x_centre, y_centre, ux, uy,
                       a * std::cos(rotation), sense * alpha0 + a * std::sin(rotation), px, py,
                       status);
    if (status != kStatusGood) return;
    // The axis is cut at the region's end, so a peak beyond xendelm counts as outside even if the
    // array goes on.
    const float pixel_x = pixel_coordinate(x_axis, xendelm, px, status);
    const float pixel_y = pixel_coordinate(y_axis, yendelm, py, status);
    // Far outside is as good as just outside.
    const long cx = static_cast<long>(std::floor(std::clamp(pixel_x, -10.0f, xendelm + 10.0f))) + 1;
    // Pixel coordinate 12.3 lies in pixel 13. The clamp comes before the conversion so that a huge
    // coordinate cannot overflow the integer, and its limits are far enough out to leave the
    // window below empty.
    const long cy = static_cast<long>(std::floor(std::clamp(pixel_y, -10.0f, yendelm + 10.0f))) + 1;
    // A window of 3 by 3 pixels, cut to the data. A peak one pixel outside still has a part of it;
    // one further out gives x0 > x1 and goes to the prompt.
    const long x0 = std::max(cx - 1, 1L), x1 = std::min(cx + 1, static_cast<long>(xendelm));
    const long y0 = std::max(cy - 1, 1L), y1 = std::min(cy + 1, static_cast<long>(yendelm));
    if (x0 <= x1 && y0 <= y1) {
      double sum = 0.0;
      for (long y = y0; y <= y1; ++y)
        for (long x = x0; x <= x1; ++x)
          sum += work[ma_index(static_cast<int>(x), static_cast<int>(y), xmaxdat)];
      // The window may exist although its centre is just outside, so the centre is moved to the
      // nearest pixel of the region before it is read.
      const int centre_x = static_cast<int>(std::clamp(cx, static_cast<long>(xstrelm),
                                                       static_cast<long>(xendelm)));
      const int centre_y = static_cast<int>(std::clamp(cy, static_cast<long>(ystrelm),
                                                       static_cast<long>(yendelm)));
      // Height above the local mean, which includes the centre itself: a centre of 100 among eight
      // pixels of 10 has mean 20 and gives 80. A centre lower than its surroundings gives a
      // negative start value.
      intensity = static_cast<float>(work[ma_index(centre_x, centre_y, xmaxdat)] -
                                     sum / static_cast<double>((x1 - x0 + 1) * (y1 - y0 + 1)));
    } else {
      const std::string order = fio_field_i(k, 3);
      // The value the caller left in this element is the one handed to the prompt.
      IO_INPR(true, 0.0f, kLarge, true, "INTENSITY ORDER " + order, 2,
              {"Centre of Peak order " + order + " is outside data region",
               " please input intensity"},
              1, set_limits, intensity, status);
      if (status != kStatusGood) return;
    }
  }

  // The row-line out of the work array.
  for (int k = low; k <= high; ++k) intensities[k + max_order] = -intensities[k + max_order];
  // With the heights negated, adding the row-line subtracts it, mirror peaks included.
  kyt_rowline_at(distance, xpixsize, ypixsize, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                 yendelm, 1, max_order, low, high, x_centre, y_centre, row_x, row_y, rotation,
                 spacing, shift, ratio, radial_sigma, azimuthal_sigma,
                 intensities, x_axis, y_axis, work, status);
  // The signs are restored whatever the status, so the caller gets the estimates back even when
  // the subtraction fails.
  for (int k = low; k <= high; ++k) intensities[k + max_order] = -intensities[k + max_order];
}
