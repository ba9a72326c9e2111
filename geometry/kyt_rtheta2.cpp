// Radius-azimuth transform: an image of azimuth (first dimension, a full
// turn with wrap-around) against radius or 2-theta from the beam centre.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "internal/kyt_pixel_geometry.h"
#include "internal/kyt_rebin_lines.h"
#include "io.h"
#include "kyt_radial.h"
#include "ma.h"

using kyt_internal::bin_of;
using kyt_internal::kEndLimit;
using kyt_internal::kTwoPi;

namespace {

// Azimuth bin J (any integer) brought into 1..NA.
inline int wrapped(std::int64_t j, int na) {
  // The % of C++ keeps the sign of its left side, so a negative remainder is moved up by one turn:
  // with NA = 360, bin 0 becomes 360 and bin 361 becomes 1. NA must be above 0.
  const std::int64_t m = (j - 1) % na;
  return static_cast<int>(m < 0 ? m + na : m) + 1;
}

}  // namespace

// Each unmasked pixel is treated as a disc and spread over the radial and azimuthal bins it spans.
// OUT gathers share times value and WORK the shares alone, so the two must be separate arrays. At
// the end OUT is divided by WORK, unless CONSERVE_INTENSITY keeps the plain sums. The beam centre
// is in pixels, unlike the metres of the ring fits.
void KYT_RTHETA2(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, const std::uint8_t* mask, bool conserve_intensity,
                 bool two_theta_image, float x_beam, float y_beam, float tilt_rotation,
                 float tilt_angle, float x_pixel_size, float y_pixel_size, float distance,
                 bool correct_polarisation, float polarisation, int correction_type,
                 float maximum_two_theta, float maximum_radius, int xmaxout, int ymaxout,
                 int num_azimuthal, int num_radial, int xmaxwork, int ymaxwork, float* work,
                 float* out, int& status) {
  constexpr const char* kPos = "Subroutine KYT_RTHETA2 V0.10";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxwork < 1 || xmaxdat < 1 || xmaxout < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxwork < 1 || ymaxdat < 1 || ymaxout < 1) return st_set(status, kKytBase + 2, kPos);
  if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_set(status, kKytBase + 6, kPos);
  if (num_azimuthal > xmaxwork || num_azimuthal > xmaxout) return st_set(status, kKytBase + 5, kPos);
  if (num_radial > ymaxwork || num_radial > ymaxout) return st_set(status, kKytBase + 6, kPos);

  // Counts of zero or below pass the checks above; clamped here, they make the loops over the
  // output empty.
  const int na = std::max(num_azimuthal, 0);
  const int nr = std::max(num_radial, 0);
  const float w = (two_theta_image ? maximum_two_theta : maximum_radius) / static_cast<float>(num_radial);
  const float a = kTwoPi / static_cast<float>(num_azimuthal);
  const float r = kyt_internal::disc_radius(x_pixel_size, y_pixel_size);
  const float disc_bins = 2.0f * r / w;
  const kyt_internal::TiltFrame tilt(distance, tilt_rotation, tilt_angle);
  // A normalised 2-theta image corrected from a flat detector: each pixel
  // divided by the flat-plate share of its own ray.
  const bool flat_plate = two_theta_image && correction_type == 1 && !conserve_intensity;
  // Both arrays are added to below, so they must start at zero; only the NA by NR part is touched.
  for (int k = 1; k <= nr; ++k)
    for (int j = 1; j <= na; ++j) {
      out[ma_index(j, k, xmaxout)] = 0.0f;
      work[ma_index(j, k, xmaxwork)] = 0.0f;
    }
  IO_WRITE("INFO: Starting to transform active data region (this may take some time)", status);
  float minimum_factor = 1.7e38f;
  const int num_rows = yendelm - ystrelm + 1;

  for (int y = ystrelm; y <= yendelm; ++y) {
    for (int x = xstrelm; x <= xendelm; ++x) {
      const std::size_t index = ma_index(x, y, xmaxdat);
      // Only the lowest bit of a mask byte excludes a pixel; a null MASK excludes none.
      if (mask != nullptr && (mask[index] & 1u) != 0) continue;
      const float dx = ((static_cast<float>(x) - 0.5f) - x_beam) * x_pixel_size;
      const float dy = ((static_cast<float>(y) - 0.5f) - y_beam) * y_pixel_size;
      kyt_internal::PixelRay ray;
      if (!tilt.ray(dx, dy, ray)) continue;
      const float radius = ray.radius;
      float lo, hi, width;
      kyt_internal::disc_interval(two_theta_image, radius, r, distance, w, disc_bins, lo, hi, width);
      float value = data[index];
      // The correction is left out at the beam centre, where the azimuth is undefined.
      if (correct_polarisation && !(std::fabs(dx) <= 1.0e-6f && std::fabs(dy) <= 1.0e-6f)) {
        const float factor = ray.polarisation(polarisation);
        minimum_factor = std::min(factor, minimum_factor);
        value = value / factor;
      }
      if (flat_plate) value = value / ray.flat_plate();
      float psi = 0.0f;
      if (!(std::fabs(dx) < 1.0e-8f && std::fabs(dy) < 1.0e-8f)) {
        // atan2 gives -pi..pi; the negative half is moved up so that bins count from azimuth 0
        // through a full turn.
        psi = std::atan2(dy, dx);
        if (psi < 0.0f) psi += kTwoPi;
      }
      // The disc's half-width in angle is taken as r / radius, so it grows towards the centre and
      // can exceed a turn. At radius 0 the ends are infinite and the limit test below drops the
      // pixel; being negated, that test drops a NaN too.
      const float alo = (psi - r / radius) / a;
      const float ahi = (psi + r / radius) / a;
      const float awidth = ahi - alo;
      // The low azimuth end lies as far below psi / a as the high end above.
      if (!(hi < kEndLimit && ahi < kEndLimit && alo > -kEndLimit)) continue;

      const int k1 = bin_of(lo), k2 = bin_of(hi);
      // Only the loop range is clipped to the image; K1 and K2 stay unclipped, so a bin at the
      // image's edge is not mistaken for an end of the disc.
      const int kf = std::max(k1, 1), kl = std::min(k2, nr);
      if (kf > kl) continue;
      const std::int64_t j1 = static_cast<std::int64_t>(alo) + 1;
      const std::int64_t j2 = static_cast<std::int64_t>(ahi) + 1;
      // Adds share FA of the pixel to azimuth bin J (1..NA) of each radial bin.
      const auto add = [&](int j, float fa) {
        for (int k = kf; k <= kl; ++k) {
          float fr;
          if (k == k1) {
            fr = (static_cast<float>(k) - lo) / width;
          } else if (k == k2) {
            fr = (hi - static_cast<float>(k - 1)) / width;
          } else {
            fr = 1.0f / width;
          }
          // A disc lying within one bin would otherwise count the length from LO to the bin's far
          // edge, more than its own width.
          fr = std::min(fr, 1.0f);
          out[ma_index(j, k, xmaxout)] += fa * fr * value;
          work[ma_index(j, k, xmaxwork)] += fa * fr;
        }
      };
      // For alo = 2.3 and ahi = 4.6, bins 3, 4 and 5 take 0.7, 1 and 0.6 over 2.3, which add up to
      // 1.
      const auto share = [&](std::int64_t j) {
        float fa;
        if (j == j1) {
          fa = (static_cast<float>(j) - alo) / awidth;
        } else if (j == j2) {
          fa = (ahi - static_cast<float>(j - 1)) / awidth;
        } else {
          fa = 1.0f / awidth;
        }
        return std::min(fa, 1.0f);
      };
      const std::int64_t middle = j2 - j1 - 1;  // bins strictly between the ends
      // Must come before any call of wrapped and the division into turns, which both divide by NA.
      if (na < 1) continue;
      // MIDDLE is -1 when both ends share a bin, which this branch handles as one step.
      if (middle <= na) {
        for (std::int64_t j = j1; j <= j2; ++j) add(wrapped(j, na), share(j));
      } else {
        // Many turns: each bin takes the middle share once per turn that
        // covers it, credited at once, besides the two end shares.
        add(wrapped(j1, na), share(j1));
        const float middle_share = std::min(1.0f / awidth, 1.0f);
        const std::int64_t turns = middle / na;
        const std::int64_t rest = middle % na;
        // With NA = 360 and MIDDLE = 800, TURNS is 2 and REST 80: the first 80 bins after J1 get 3
        // hits, the other 280 get 2, 800 in all. The work per pixel is thus bounded by NA, however
        // wide the disc.
        for (std::int64_t i = 0; i < na; ++i) {
          const std::int64_t hits = turns + (i < rest ? 1 : 0);
          add(wrapped(j1 + 1 + i, na), static_cast<float>(hits) * middle_share);
        }
        add(wrapped(j2, na), share(j2));
      }
    }
    const int treated = y - ystrelm + 1;
    kyt_internal::rows_progress(treated - 1, treated, num_rows, status);
  }
  if (correct_polarisation) kyt_internal::polarisation_lines(minimum_factor, status);

  if (conserve_intensity) return;
  for (int k = 1; k <= nr; ++k)
    for (int j = 1; j <= na; ++j) {
      float& o = out[ma_index(j, k, xmaxout)];
      const float f = work[ma_index(j, k, xmaxwork)];
      // A bin covered by 0.01 of a pixel or less is set to 0 rather than divided by a tiny weight;
      // a sum of 30 with weight 0.25 gives 120.
      o = f > 0.01f ? o / f : 0.0f;
    }
}
