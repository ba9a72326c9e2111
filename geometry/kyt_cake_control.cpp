// The calculations behind the integration and cake forms.
#include "kyt_cake_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "internal/kyt_pixel_geometry.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_cake.h"
#include "ma.h"

using kyt_internal::kPi;
using kyt_internal::kTwoPi;

namespace {

constexpr float kDegrees = 180.0f / kPi;
constexpr std::size_t kTextLength = 80;

// V rounded half away from zero, at least 1 (and at most INT_MAX).
int whole_count(double v) {
  if (!(v >= 1.0)) return 1;
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(std::lround(v));
}

// V moved by whole turns until LOW <= V <= HIGH (V finite).  Beyond a
// thousand turns a single remainder does the work of the repeated steps.
float by_turns(float v, float low, float high) {
  if (!std::isfinite(v)) return v;
  if (std::fabs(v) > 1000.0f * kTwoPi) v = std::fmod(v, kTwoPi);
  while (v < low) v += kTwoPi;
  while (v > high) v -= kTwoPi;
  return v;
}

}  // namespace

bool kyt_cake_whole_turn(float start_azimuth, float end_azimuth, float span) {
  using kyt_internal::kTurnHair;
  return end_azimuth - start_azimuth >= kTwoPi - kTurnHair &&
         (span < kTurnHair || span > kTwoPi - kTurnHair);
}

int kyt_cake_azimuth_bins(float start_azimuth, float end_azimuth) {
  float a = start_azimuth;
  if (a < -kPi) {
    a += kTwoPi;
  } else if (a > kPi) {
    a -= kTwoPi;
  }
  float b = end_azimuth;
  if (b < a) b += kTwoPi;
  float span = b > a ? b - a : b + kTwoPi - a;
  if (kyt_cake_whole_turn(start_azimuth, end_azimuth, span)) span = kTwoPi;
  return whole_count(static_cast<double>(span * kDegrees));
}

int kyt_cake_radial_bins(float inner_limit, float outer_limit, float x_pixel_size,
                         float y_pixel_size) {
  return whole_count(static_cast<double>((outer_limit - inner_limit) / std::min(x_pixel_size, y_pixel_size)));
}

void kyt_cake_fold_azimuths(float start_azimuth, float end_azimuth, float& folded_start,
                            float& folded_end) {
  folded_start = by_turns(start_azimuth, -kPi, kPi);
  float end = end_azimuth;
  if (std::isfinite(end) && std::isfinite(folded_start)) {
    end = folded_start + by_turns(end - folded_start, 0.0f, kTwoPi);
    // The sum may round a hair outside the turn.
    while (end - folded_start < 0.0f) end += kTwoPi;
    while (end - folded_start > kTwoPi) end -= kTwoPi;
    if (kyt_cake_whole_turn(start_azimuth, end_azimuth, end - folded_start)) end = folded_start + kTwoPi;
  }
  folded_end = end;
}

void kyt_correction_flag(int correction_type, bool& apply, int& status) {
  if (correction_type == 0) {
    apply = false;
  } else if (correction_type == 1) {
    apply = true;
  } else {
    IO_WRITE("PANIC: The type of Lorentz/geometrical correction is unknown", status);
  }
}

void kyt_integrate_defaults(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                            float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                            float distance, float tilt_rotation, float tilt_angle,
                            float& outer_limit, int& num_bins, float& maximum_angle) {
  // The points of the detector seen within a 2-theta of at most 90 degrees
  // lie on a convex cone about the beam, whose cut with the detector's plane
  // is convex: a rectangle whose corners all lie within it lies within it
  // as a whole, so its largest 2-theta is that of a corner, never of a
  // point on an edge between two.  A corner at or beyond 90 degrees (or
  // behind the sample's horizon) takes the largest angle the form offers.
  // The rectangle is the region's outer edge: pixel i covers the pixel
  // coordinates i - 1 to i, so the first pixel's outer corner lies at its
  // number less one.
  const kyt_internal::TiltFrame tilt(distance, tilt_rotation, tilt_angle);
  constexpr float kRightAngle = kPi / 2.0f;
  float largest = 0.0f;
  float angle = 0.0f;
  for (int x : {xstrelm - 1, xendelm})
    for (int y : {ystrelm - 1, yendelm}) {
      const float dx = (static_cast<float>(x) - x_beam) * x_pixel_size;
      const float dy = (static_cast<float>(y) - y_beam) * y_pixel_size;
      largest = std::max(largest, std::sqrt(dx * dx + dy * dy));
      kyt_internal::PixelRay ray;
      angle = tilt.ray(dx, dy, ray) ? std::max(angle, ray.two_theta()) : kRightAngle;
    }
  maximum_angle = std::min(angle, kRightAngle);
  outer_limit = distance * std::tan(maximum_angle);
  num_bins = std::min(whole_count(static_cast<double>(largest / std::min(x_pixel_size, y_pixel_size))),
                      std::max(xmaxdat, 1));
}

bool kyt_cake_bad_entry(const KytCakeArgs& cake, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CAL_CAKE V0.16";
  return st_bad_entry(status, kPos) || kyt_bad_region(cake.xmaxdat, cake.ymaxdat, cake.xstrelm,
                                                      cake.ystrelm, cake.xendelm, cake.yendelm,
                                                      status, kPos);
}

void kyt_cake_calculate(KytCakeArgs& c, const KytCakeBins& b, int& status) {
  if (kyt_cake_bad_entry(c, status)) return;

  float start = 0.0f, end = 0.0f;
  kyt_cake_fold_azimuths(c.start_azimuth, c.end_azimuth, start, end);

  // The work array of summed fractions, NR x NA.
  const int nr = std::max(b.num_radial, 1), na = std::max(b.num_azimuthal, 1);
  void* block = nullptr;
  IO_MALLOC(static_cast<std::size_t>(nr) * static_cast<std::size_t>(na) * sizeof(float), block,
            status);
  if (status != kStatusGood) return;
  float x_pixel = 0.0f, y_pixel = 0.0f;
  MA_DC2PIXC(c.xmaxdat, c.xendelm, c.x_axis, c.x_beam, x_pixel, status);
  MA_DC2PIXC(c.ymaxdat, c.yendelm, c.y_axis, c.y_beam, y_pixel, status);
  float start_value = 0.0f;
  const KytAppliedMask mask(c.mask, c.xmaxdat, c.ymaxdat, status);
  KYT_CAL2_CAKE(c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data,
                mask.get(), b.conserve_intensity, b.scan_type, b.maximum_d, c.x_pixel_size,
                c.y_pixel_size, c.sample_distance, c.wavelength, x_pixel, y_pixel, start, end,
                c.inner_limit, c.outer_limit, c.tilt_rotation, c.tilt_angle, b.num_radial,
                b.num_azimuthal, c.correct_polarisation, c.polarisation, c.correction_type,
                c.xmaxdat, c.ymaxdat, nr, na, c.azimuth_width, c.radial_width, start_value,
                static_cast<float*>(block), c.memory_data, status);
  int free_status = kStatusGood;
  IO_FREE(block, free_status);
  if (status != kStatusGood) return;

  for (int j = 1; j <= b.num_azimuthal; ++j)
    c.memory_y_axis[j - 1] = ((static_cast<float>(j) - 0.5f) * c.azimuth_width + start) * kDegrees;
  for (int k = 1; k <= b.num_radial; ++k) {
    const float centre = (static_cast<float>(k) - 0.5f) * c.radial_width;
    float value = centre + start_value;
    if (b.scan_type == kScanRadial) value = (centre + c.inner_limit) * 1000.0f;
    if (b.scan_type == kScanTwoTheta) value = (centre + start_value) * kDegrees;
    c.memory_x_axis[k - 1] = value;
  }
  static const char* const kSuffix[] = {": Azimuth/Radial Distance", ": Azimuth/2-theta",
                                        ": Q-Space Scan", ": D-Spacings Scan"};
  static const char* const kXLabel[] = {"Radial Distance (mm)", "2-Theta Angle (Degrees)",
                                        "Q (Inverse Nanometres)", "D-spacing (Angstroms)"};
  c.memory_title = io_cut(io_trim(c.title) + kSuffix[b.scan_type], kTextLength);
  c.memory_x_label = kXLabel[b.scan_type];
  c.memory_y_label = "Azimuth (Degrees)";
  c.memory_defined = true;
  c.memory_xnum = b.num_radial;
  c.memory_ynum = b.num_azimuthal;
  c.memory_xstrelm = 1;
  c.memory_ystrelm = 1;
  c.memory_xendelm = b.num_radial;
  c.memory_yendelm = b.num_azimuthal;
}
