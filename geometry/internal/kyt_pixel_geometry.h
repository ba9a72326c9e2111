// The pixel model shared by the users of the experiment geometry: the ray
// of a pixel centre (its tilt-corrected radius, 2-theta, azimuth about the
// beam and angle to the detector's normal) and the disc that stands for the
// pixel.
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
// Azimuth limits this close to a whole turn apart (radians) ask for the
// whole turn: degrees converted to radians round their difference a hair
// either side of it.
inline constexpr float kTurnHair = 1.0e-5f;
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

// What is seen along one pixel's ray: the scattered ray from the sample to
// the pixel centre, in the kept geometry with the tilt.
// The angles that need an arc tangent are formed only when asked for: a
// map of the integration needs none of them.
struct PixelRay {
  float distance = 0.0f;       // D, the sample distance (metres)
  float radius = 0.0f;         // D tan(2-theta): the tilt-corrected radius (metres)
  float across_x = 0.0f;       // the ray's components across the beam, along the
  float across_y = 0.0f;       // detector's X and Y (0, 0 on the beam)
  float cos_2_azimuth = 1.0f;  // cos(2 azimuth) about the beam; 1 on the beam itself
  float cos_normal = 1.0f;     // cosine of the angle between the ray and the detector's normal

  // 2-theta (radians).
  float two_theta() const { return std::atan2(radius, distance); }
  // The azimuth of the ray about the beam, from +X towards +Y (radians, 0 on
  // the beam itself).
  float azimuth() const {
    return across_x == 0.0f && across_y == 0.0f ? 0.0f : std::atan2(across_y, across_x);
  }

  // The share of the pixel's intensity kept by the flat-plate geometry: the
  // solid angle a pixel of a flat detector subtends, as cos^3 of the ray's
  // angle to the normal (cos^3(2-theta) on an untilted detector).
  float flat_plate() const { return cos_normal * cos_normal * cos_normal; }

  // The polarisation factor 0.5 ((1 + c) - P cos(2 psi) (1 - c)), c =
  // cos^2(2-theta), psi the ray's azimuth about the beam, for the
  // polarisation P = (I_h - I_v) / (I_h + I_v) of the beam.
  float polarisation(float p) const {
    const float d2 = distance * distance;
    const float c = d2 / (radius * radius + d2);
    return 0.5f * ((1.0f + c) - p * cos_2_azimuth * (1.0f - c));
  }
};

// The detector tilt: the offsets are rotated by minus the tilt rotation to
// X', Y' (X' along the tilt direction), and a point at X' lies X' sin t
// further from the sample and X' cos t off the beam: seen from the sample,
// the point is at (X' cos t, Y', D + X' sin t) in the turned frame, the third
// axis along the direct beam.  The detector's normal there is (-sin t, 0,
// cos t), so a ray of length L meets it at an angle whose cosine is
// D cos t / L.  Every user of a pixel's 2-theta, azimuth about the beam or
// obliquity takes it from here.
struct TiltFrame {
  float distance, cos_m, sin_m, cos2_t, sin_t, cos_t, one_minus_cos_t;

  TiltFrame(float sample_distance, float tilt_rotation, float tilt_angle)
      : distance(sample_distance),
        cos_m(std::cos(-tilt_rotation)),
        sin_m(std::sin(-tilt_rotation)),
        cos2_t(std::cos(tilt_angle) * std::cos(tilt_angle)),
        sin_t(std::sin(tilt_angle)),
        cos_t(std::cos(tilt_angle)),
        one_minus_cos_t(2.0f * std::sin(tilt_angle / 2.0f) * std::sin(tilt_angle / 2.0f)) {}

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

  // The ray of the point at offsets DX, DY (metres) from the beam centre;
  // false behind the sample's horizon, as radius().  With no tilt the
  // azimuth is atan2(DY, DX) and the angle to the normal is 2-theta.
  bool ray(float dx, float dy, PixelRay& out) const {
    const float xr = dx * cos_m - dy * sin_m;
    const float yr = dx * sin_m + dy * cos_m;
    const float along = distance + xr * sin_t;
    if (!(along > 0.0f)) return false;
    const float across2 = yr * yr + xr * xr * cos2_t;
    out.distance = distance;
    out.radius = distance * std::sqrt(across2 / (along * along));
    // The ray's components across the beam, turned back to the detector's
    // X and Y: the offsets less the shortening X'(1 - cos t) of the tilt.
    const float shortening = xr * one_minus_cos_t;
    const float px = dx - shortening * cos_m;
    const float py = dy + shortening * sin_m;
    out.across_x = px;
    out.across_y = py;
    const float p2 = px * px + py * py;
    out.cos_2_azimuth = p2 > 0.0f ? (px * px - py * py) / p2 : 1.0f;
    out.cos_normal = distance * cos_t / std::sqrt(across2 + along * along);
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
