// The pixel model shared by the re-binning routines: the tilt-corrected
// radius of a pixel centre and the disc that stands for the pixel.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "internal/ma_limits.h"

namespace kyt_internal {

// Constants as the system stores them.
inline constexpr float kPi = 3.1415925f;
inline constexpr float kTwoPi = 6.283185f;
inline constexpr float kFourPi = 12.56637f;
inline constexpr float kOneOverPi = 0.3183099f;
// A bin end at or beyond 2^31 (or not finite) adds nothing.
inline constexpr float kEndLimit = 2147483648.0f;

// Radius of the disc with the area of a square of the mean pixel size.
inline float disc_radius(float x_pixel_size, float y_pixel_size) {
  return std::sqrt(kOneOverPi) * (x_pixel_size + y_pixel_size) / 2.0f;
}

// The interval [LO, HI] in bins of BIN_WIDTH covered by a pixel disc of
// radius R centred at RADIUS, in 2-theta (EQUAL_ANGLE, the sample DISTANCE
// away) or in radius, and its WIDTH in bins (DISC_BINS, 2 R / BIN_WIDTH, for
// equal radii).
inline void disc_interval(bool equal_angle, float radius, float r, float distance,
                          float bin_width, float disc_bins, float& lo, float& hi, float& width) {
  if (equal_angle) {
    lo = std::atan2(radius - r, distance) / bin_width;
    hi = std::atan2(radius + r, distance) / bin_width;
    width = hi - lo;
  } else {
    lo = (radius - r) / bin_width;
    hi = (radius + r) / bin_width;
    width = disc_bins;
  }
}

// The detector tilt: the offsets are rotated by minus the tilt rotation to
// X', Y' (X' along the tilt direction), and a point at X' lies X' sin t
// further from the sample and X' cos t off the beam.
struct TiltFrame {
  float distance, cos_m, sin_m, cos2_t, sin_t;

  TiltFrame(float sample_distance, float tilt_rotation, float tilt_angle)
      : distance(sample_distance),
        cos_m(std::cos(-tilt_rotation)),
        sin_m(std::sin(-tilt_rotation)),
        cos2_t(std::cos(tilt_angle) * std::cos(tilt_angle)),
        sin_t(std::sin(tilt_angle)) {}

  // The tilt-corrected radius R = D tan(2-theta) of the point at offsets DX,
  // DY (metres) from the beam centre.  False for a point behind the
  // sample's horizon (D + X' sin t not above 0), where the squared
  // denominator would fold it to a wrong angle.
  bool radius(float dx, float dy, float& r) const {
    const float xr = dx * cos_m - dy * sin_m;
    const float yr = dx * sin_m + dy * cos_m;
    const float denominator = distance + xr * sin_t;
    if (!(denominator > 0.0f)) return false;
    r = distance * std::sqrt((yr * yr + xr * xr * cos2_t) / (denominator * denominator));
    return true;
  }
};

// First (or last) bin of a range end known to lie below kEndLimit: INT(v)
// + 1, through one saturating conversion; every end at or below -1 gives
// bin 0, which the callers clip away.
inline int bin_of(float v) {
  return ma_internal::truncated_within(v, -1, std::numeric_limits<int>::max() - 1) + 1;
}

}  // namespace kyt_internal
