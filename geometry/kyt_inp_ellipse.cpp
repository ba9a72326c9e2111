// The rings of the tilt command clicked on the displayed image, and the
// ellipse drawn over it (see kyt_beamcentre.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "io.h"
#include "kyt_beamcentre.h"
#include "kyt_subsystem_calls.h"

namespace {

// Room of the ring radii of the tilt command.
constexpr int kMaxRings = 15;

// Checks the array size first and then the region, which is 1-based with both ends included. With
// XMAXDAT 2048 a region 1..2048 passes and 1..2049 is refused; a region one pixel wide, with equal
// start and end, passes. The comma expression records the status first and then yields true, so
// the caller only has to return.
bool bad_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                const char* position, int& status) {
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, position), true;
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, position), true;
  if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm)
    return st_set(status, kKytBase + 5, position), true;
  if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm)
    return st_set(status, kKytBase + 6, position), true;
  return false;
}

// Distance (metres) of the data-coordinate point X, Y from the beam centre.
float radial_distance(float x, float y, float x_pixel_size, float y_pixel_size, float x_beam,
                      float y_beam) {
  // The point is in pixels but the beam centre in metres, so the point is scaled before the
  // subtraction. With 0.0001 m pixels and a centre at (0.1, 0.1), the point (1100, 1000) gives the
  // offsets 0.01 and 0 and so a distance of 0.01 m. Scaling each coordinate by itself keeps the
  // distance right on pixels that are not square.
  return std::hypot(x * x_pixel_size - x_beam, y * y_pixel_size - y_beam);
}

}  // namespace

// Centre and radii come in metres and the angle in radians; the drawing call gets pixel units. The
// ellipse is therefore converted through its two semi-axis vectors instead of by dividing the
// radii by one pixel size.
void KYT_ELLIPSE(float x_pixel_size, float y_pixel_size, float x_centre, float y_centre,
                 float radius_1, float radius_2, float angle, int colour, int& status) {
  constexpr const char* kPos = "Subroutine KYT_ELLIPSE V0.4";
  if (st_bad_entry(status, kPos)) return;
  const float xc = x_centre / x_pixel_size, yc = y_centre / y_pixel_size;
  // Both semi-axes in pixel units, each coordinate over its own pixel size.
  // On pixels that are not square they are no longer at right angles (a
  // pair of conjugate semi-diameters): the axes of the ellipse on the
  // screen are the eigenvectors of a a' + b b', its semi-axes the square
  // roots of the eigenvalues.
  const double c = std::cos(angle), s = std::sin(angle);
  // The vector a is the first semi-axis, turned by the angle, and b the second, a quarter turn
  // further on. They are at right angles in metres only, until the division by the pixel sizes.
  const double ax = c * radius_1 / x_pixel_size, ay = s * radius_1 / y_pixel_size;
  const double bx = -s * radius_2 / x_pixel_size, by = c * radius_2 / y_pixel_size;
  // P, Q and R are the entries of the symmetric matrix a a' + b b': P and Q on the diagonal, R off
  // it.
  const double p = ax * ax + bx * bx, q = ay * ay + by * by, r = ax * ay + bx * by;
  // The eigenvalues are mean + spread and mean - spread. For radii 0.02 and 0.01 m, angle 0 and
  // square pixels of 0.0001 m, P is 40000, Q 10000 and R 0, so mean is 25000 and spread 15000: the
  // roots of 40000 and 10000 give semi-axes of 200 and 100 pixels.
  const double mean = 0.5 * (p + q), spread = std::hypot(0.5 * (p - q), r);
  const float major = static_cast<float>(std::sqrt(mean + spread));
  // For a very flat ellipse the difference can round to just below zero, and its square root would
  // then not be a number.
  const float minor = static_cast<float>(std::sqrt(std::max(mean - spread, 0.0)));
  // Direction of the major axis, from -pi/2 to pi/2. For a circle on square pixels both arguments
  // are about zero and the direction does not matter.
  const float direction = static_cast<float>(0.5 * std::atan2(2.0 * r, p - q));
  GS_LINESTYLE(1, 1.0f, colour, status);
  kyt_gs_clip_to_data(true, status);
  GS_RELLIPSE(xc, yc, major, minor, direction, true, false, 199, status);
  // The clipping is ended with a status of its own, so that a drawing failure held in STATUS is
  // not handed to that call and stays intact for the caller.
  int clip_status = kStatusGood;
  kyt_gs_clip_to_data(false, clip_status);
}

// Gives the first ring (centre, two radii, angle) and the half width of the search band about it,
// all lengths in metres. The ring comes from KYT_BEAMCENTRE when its method yields one, else from
// a click. CANCEL is -1 when the dialogue ended early, which can happen with a good status, so a
// caller has to look at both; the half width is set only when the last click was made.
void KYT_INP_ELLIPSE(bool full_info, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, const float xaxis[], const float yaxis[],
                     const float data[], const std::uint8_t mask[], std::string_view title,
                     std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                     float x_pixel_size, float y_pixel_size, int& cancel, float& x_beam,
                     float& y_beam, float& radius_1, float& radius_2, float& angle,
                     float& half_width, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_ELLIPSE V0.13";
  if (st_bad_entry(status, kPos)) return;
  if (bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  cancel = 0;
  if (!kyt_graphics_window_open()) {
    // Rings are clicked in the window: without one the command cannot go on.
    IO_WRITE("WARNING: The rings are clicked in the graphics window, which is not open", status);
    cancel = -1;
    return;
  }
  // The program mask only over data of its size.
  const bool show_mask = kyt_mask_drawn(true, data, mask);
  // Shared by the first display and by the redraw before the ring click, so both show the same
  // region and mask.
  const auto draw = [&](int& s) {
    GS_2DMIMAGE(show_mask, xmaxdat, ymaxdat, data, mask, xaxis, yaxis, xstrelm, ystrelm, xendelm,
                yendelm, title, xlabel, ylabel, zlabel, s);
  };
  draw(status);

  int method = 0;
  float error = 0.0f;
  KYT_BEAMCENTRE(true, true, xmaxdat, ymaxdat, data, mask, xaxis, yaxis, xstrelm, ystrelm,
                 xendelm, yendelm, title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size,
                 full_info, method, x_beam, y_beam, radius_1, radius_2, angle, error, status);
  // A failed Gaussian fit is told by the method, so it is tested as well as the status.
  if (status != kStatusGood || method == kKytBeamGaussianFailed) {
    cancel = -1;
    return;
  }

  std::array<float, 1> x{}, y{};
  int num = 1;
  // A circle comes with one radius, which is copied to the second so that the later steps can
  // treat each ring as an ellipse. For the ellipse method neither branch runs, and radii and angle
  // stay as KYT_BEAMCENTRE left them.
  if (method == kKytBeamCircle) {
    radius_2 = radius_1;
    angle = 0.0f;
  } else if (method != kKytBeamEllipse) {
    // No ring came with the centre: one click on it.
    if (method == kKytBeamNoChange || method == kKytBeamKeyboard) draw(status);
    GS_INPS_FCOORDINATES(show_mask, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                         data, mask, xaxis, yaxis, title, xlabel, ylabel, zlabel,
                         "CLICK ON POWDER RING TO FIT", 2,
                         std::vector<std::string>{"Click on initial powder ring to be used for",
                                                  "determining the tilt/ beam centre."},
                         false, 1, num, x.data(), y.data(), status);
    // Ending the input without a click leaves no ring to work from, so it counts as a cancel.
    if (status != kStatusGood || num < 1) {
      cancel = -1;
      return;
    }
    // One click can only fix a circle about the centre: both radii are its distance from there,
    // and the angle is zero.
    radius_1 = radius_2 =
        radial_distance(x[0], y[0], x_pixel_size, y_pixel_size, x_beam, y_beam);
    angle = 0.0f;
  }

  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, radius_1, radius_2, angle, 3, status);
  // The earlier click may have used NUM, X and Y; from here on they belong to the search limit.
  num = 1;
  GS_INPS_FCOORDINATES(
      show_mask, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, xaxis,
      yaxis, title, xlabel, ylabel, zlabel, "CLICK ON RING PROFILE SEARCH LIMIT", 11,
      std::vector<std::string>{"Click on a coordinate to define one side of",
                               "theprofile search limit. The search limit will",
                               "be symmetric either side of ring positions.",
                               "Ideally the whole of the choosen powder rings",
                               "should lie within the search annuli. Similarly",
                               "other rings should not enter the search region.",
                               "However a double ring which lies completely",
                               "within the search region may be fitted",
                               "successfully provided that the intensities of",
                               "the two components are constant around the",
                               "azimuth or vary together."},
      false, 1, num, x.data(), y.data(), status);
  if (status != kStatusGood || num < 1) {
    cancel = -1;
    return;
  }
  // The absolute value lets the user click inside or outside the ring: with a radius of 0.050 m,
  // clicks at 0.048 m and at 0.052 m both give 0.002 m.
  half_width = std::fabs(radial_distance(x[0], y[0], x_pixel_size, y_pixel_size, x_beam, y_beam) -
                         radius_1);
  if (full_info) {
    IO_WRITE(" ", status);
    IO_WRITE("INFO: The search distance either side of the powder rings (mm) = " +
                 fio_field_f(half_width * 1000.0f, 7, 3),
             status);
    IO_WRITE("INFO: The search distance either side of the powder rings (X-pixels) = " +
                 fio_field_f(half_width / x_pixel_size, 7, 2),
             status);
  }
}

// Draws the first ring with its search band and asks for further rings. RADII must have room for
// MAX_RINGS values; RADII and NUM_RINGS are written only after the input succeeded.
void KYT_INPRADIA(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float data[], const std::uint8_t mask[], const float xaxis[],
                  const float yaxis[], std::string_view title, std::string_view xlabel,
                  std::string_view ylabel, std::string_view zlabel, bool full_info,
                  float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                  float radius_1, float radius_2, float angle, float half_width, int max_rings,
                  int& num_rings, float radii[], int& status) {
  constexpr const char* kPos = "Subroutine KYT_INPRADIA V0.7";
  if (st_bad_entry(status, kPos)) return;
  // The first ring needs one place in RADII, even when no other is clicked.
  if (max_rings < 1) return st_set(status, kKytBase + 1, kPos);
  // Written as a negated comparison so that a radius that is not a number is refused too.
  if (!(radius_1 > 0.0f)) return st_set(status, kKytBase + 21, kPos);

  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, radius_1, radius_2, angle, 3, status);
  // The two limits are the ring with both semi-axes moved in and out by the same half width, in a
  // colour other than the ring's.
  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, radius_1 - half_width,
              radius_2 - half_width, angle, 2, status);
  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, radius_1 + half_width,
              radius_2 + half_width, angle, 2, status);

  // Never more clicks than the radii have room for.
  const int max_clicks = std::min(kMaxRings, max_rings) - 1;
  std::array<float, kMaxRings> x{}, y{};
  int num = 0;
  // One place is kept for the first ring: MAX_RINGS 20 allows 14 clicks, and MAX_RINGS 1 allows
  // none, so the question is skipped and NUM stays 0.
  if (max_clicks > 0) {
    GS_INPS_FCOORDINATES(kyt_mask_drawn(true, data, mask), true, xmaxdat, ymaxdat, xstrelm,
                         ystrelm, xendelm, yendelm, data, mask, xaxis, yaxis, title, xlabel,
                         ylabel, zlabel,
                         "CLICK ON OTHER RINGS TO USE IN FITTING TILT", 4,
                         std::vector<std::string>{"Click on any other rings to be used in fitting",
                                                  "the tilt / beam centre.  It is possible to",
                                                  "continue without further rings, but generally",
                                                  "it is better to use several rings."},
                         false, max_clicks, num, x.data(), y.data(), status);
    if (status != kStatusGood) return;
  }
  radii[0] = radius_1;
  // Clicked rings follow in the order of the clicks, neither sorted nor checked for duplicates.
  // Three clicks fill RADII[1] to RADII[3] and make NUM_RINGS 4.
  for (int k = 0; k < num; ++k)
    radii[k + 1] = radial_distance(x[static_cast<std::size_t>(k)],
                                   y[static_cast<std::size_t>(k)], x_pixel_size, y_pixel_size,
                                   x_beam, y_beam);
  num_rings = num + 1;
  if (full_info) {
    IO_WRITE(" ", status);
    for (int k = 0; k < num_rings; ++k)
      IO_WRITE("INFO: Radius of powder ring " + fio_field_i(k + 1, 2) + " (mm) = " +
                   fio_field_f(radii[k] * 1000.0f, 10, 3),
               status);
    for (int k = 0; k < num_rings; ++k)
      IO_WRITE("INFO: Radius of powder ring " + fio_field_i(k + 1, 2) + " (X-pixels) = " +
                   fio_field_f(radii[k] / x_pixel_size, 10, 3),
               status);
  }
}
