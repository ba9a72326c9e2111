// GISAXS projection re-binning of a quadrilateral strip.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "internal/kyt_pixel_geometry.h"
#include "internal/ma_limits.h"
#include "io.h"
#include "kyt_gisaxs.h"
#include "ma.h"

using kyt_internal::kFourPi;
using kyt_internal::kPi;

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr double kTolerance = 0.0001;  // pixels: near-horizontal edges

// INT(v) for loop limits, saturated to LOW..HIGH (NaN gives LOW).
inline int whole(double v, int low, int high) { return ma_internal::truncated_within(v, low, high); }

// One edge of the quadrilateral as the line y = m x + c.
struct Edge {
  double x1, y1, x2, y2, m = 0.0, c = 0.0;
  bool vertical = false, exists = true;
};

}  // namespace

// Spreads the strip's pixels over bins along the direction from corner 0 to corner 1. The corners
// become edges, each pixel row is cut against them to find its columns, and each pixel kept there
// is shared among the bins its interval overlaps. Sums are then divided by weights, and the
// optional geometric correction runs last because it reads the finished axis. Distance, wavelength
// and pixel sizes are in metres, beam and corners in pixels.
void KYT_CAL_GISAXS(bool use_mask, int scan_type, float x_beam, float y_beam, float distance,
                    float wavelength, float tilt_rotation, float tilt_angle,
                    bool geometric_correction, int xmaxdat, int ymaxdat, int /*xstrelm*/,
                    int /*ystrelm*/, int xendelm, int yendelm, const float* data,
                    const std::uint8_t* mask, float x_pixel_size, float y_pixel_size,
                    const float* x_corners, const float* y_corners, int /*unused*/,
                    bool variances_wanted, float bin_size, int maxout, int num_bins,
                    int& work_value, float* axis, float* scan, float* variance_scan,
                    float* weights, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CAL_GISAXS V0.6";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1 || maxout < 1) return st_set(status, kMaBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kMaBase + 2, kPos);
  // The bin loops run to num_bins without a further check, so this test keeps them within output
  // arrays of maxout elements.
  if (num_bins > maxout || xendelm > xmaxdat) return st_set(status, kMaBase + 5, kPos);
  if (yendelm > ymaxdat) return st_set(status, kMaBase + 6, kPos);

  const int nb = std::max(num_bins, 0);
  // Position zero falls on the boundary between bins nhalf and nhalf + 1. The division truncates:
  // 5 bins give nhalf = 2, leaving two bins on the negative side and three on the positive.
  const int nhalf = nb / 2;
  work_value = nhalf;

  // Projection direction and the tilt along it.
  const float phi = std::atan2((y_corners[1] - y_corners[0]) * y_pixel_size,
                               (x_corners[1] - x_corners[0]) * x_pixel_size);
  float folded = phi;
  if (phi > kHalfPi) {
    folded = phi - kPi;
  } else if (phi < -kHalfPi) {
    folded = phi + kPi;
  }
  const double tau = static_cast<double>(tilt_angle) * std::cos(folded - tilt_rotation);
  const double cos_phi = std::cos(static_cast<double>(phi));
  const double sin_phi = std::sin(static_cast<double>(phi));
  const double cos_tau = std::cos(tau), sin_tau = std::sin(tau);
  const double d = distance;

  for (int k = 0; k < nb; ++k) {
    scan[k] = 0.0f;
    weights[k] = 0.0f;
    if (variances_wanted) variance_scan[k] = 0.0f;
  }
  const double h = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0;
  const double s = bin_size;

  Edge edges[4];
  for (int k = 0; k < 4; ++k) {
    Edge& e = edges[k];
    e.x1 = x_corners[k];
    e.y1 = y_corners[k];
    // For k = 3 this reads element 4, so both corner arrays must hold five values, the fifth
    // closing the outline.
    e.x2 = x_corners[k + 1];
    e.y2 = y_corners[k + 1];
    if (e.x1 == e.x2) {
      // Here m and c keep their zeros, so the row loop must test vertical before it divides by m.
      // Two coincident corners make no edge at all.
      e.vertical = e.y1 != e.y2;
      e.exists = e.y1 != e.y2;
    } else {
      e.m = (e.y2 - e.y1) / (e.x2 - e.x1);
      e.c = e.y1 - e.m * e.x1;
    }
  }

  // The pixel's interval in bin units (beam centre at bin nhalf's end).
  const auto coordinate = [&](double position) {
    const double tt = std::atan2(position, d);
    switch (scan_type) {
      case 1:
        return tt * 180.0 / kPi;
      case 2:
        return kFourPi / (wavelength * 1.0e9) * std::sin(tt / 2.0);
      case 3:
        // This value falls as the angle grows and has no limit at the beam centre, which is why
        // the caller skips intervals touching zero and puts the two ends in order.
        return wavelength * 1.0e10 / (2.0 * std::sin(tt / 2.0));
      default:
        return position;
    }
  };

  const double y_low = *std::min_element(y_corners, y_corners + 4);
  const double y_high = *std::max_element(y_corners, y_corners + 4);
  const int first_row = std::max(1, whole(y_low, 0, yendelm + 1));
  const int last_row = std::min(yendelm, whole(y_high, -1, yendelm) + 1);
  for (int y = first_row; y <= last_row; ++y) {
    const double yc = y - 0.5;
    // Starting values that make an empty range: a row no edge crosses leaves xlo above xhi and its
    // pixel loop does not run.
    int xlo = xendelm + 1, xhi = -1;
    for (const Edge& e : edges) {
      if (!e.exists || yc < std::min(e.y1, e.y2) || yc > std::max(e.y1, e.y2)) continue;
      if (e.vertical || std::fabs(e.m) > kTolerance) {
        const double x = e.vertical ? e.x1 : (yc - e.c) / e.m;
        if (x < std::min(e.x1, e.x2) || x > std::max(e.x1, e.x2)) continue;
        const int column = whole(x, -1, xendelm + 1);
        xlo = std::min(xlo, column);
        xhi = std::max(xhi, column);
      } else if (std::fabs(yc - e.c) <= kTolerance) {
        const int c1 = whole(e.x1, -1, xendelm + 1), c2 = whole(e.x2, -1, xendelm + 1);
        xlo = std::min(xlo, std::min(c1, c2));
        xhi = std::max(xhi, std::max(c1, c2));
      }
    }
    xlo = std::max(1, xlo);
    xhi = std::min(xendelm, xhi);
    for (int x = xlo; x <= xhi; ++x) {
      const std::size_t index = ma_index(x, y, xmaxdat);
      if (use_mask && mask != nullptr && (mask[index] & 1u) != 0) continue;
      const double dx = (x - 0.5 - x_beam) * static_cast<double>(x_pixel_size);
      const double dy = (y - 0.5 - y_beam) * static_cast<double>(y_pixel_size);
      const double p = dx * cos_phi + dy * sin_phi;
      const double denominator = d + p * sin_tau;
      if (!(denominator > 0.0)) continue;  // behind the sample's horizon
      // Carries the offset p on the tilted detector to the plane normal to the beam at the same
      // distance. With d = 1, p = 0.1 and tau = 0.1, q is about 0.0985; without tilt q equals p.
      const double q = p * d * cos_tau / denominator;
      if (scan_type == 3 && !((q - h) * (q + h) > 0.0)) continue;  // reaches the beam centre
      double lo = coordinate(q - h) / s + nhalf;
      double hi = coordinate(q + h) / s + nhalf;
      if (lo > hi) std::swap(lo, hi);
      // Also drops NaN, since each comparison with it fails, and keeps hi - lo a valid divisor
      // below.
      if (!(std::isfinite(lo) && std::isfinite(hi) && hi > lo)) continue;
      // Bins k covering k - 1 .. k; the share of each is its overlap with
      // the interval over the interval's length, capped at 1.
      const int first = std::max(1, whole(std::floor(lo), -1, nb) + 1);
      // With lo = 4.3 and hi = 6.1, bins 5 to 7 overlap by 0.7, 1.0 and 0.1, giving shares of
      // about 0.39, 0.56 and 0.06. An interval wholly outside the scan gives last below first.
      const int last = std::min(nb, whole(std::floor(hi), -1, nb) + 1);
      const double value = data[index];
      for (int k = first; k <= last; ++k) {
        const double overlap = std::min(hi, static_cast<double>(k)) - std::max(lo, k - 1.0);
        if (!(overlap > 0.0)) continue;
        const double share = std::min(overlap / (hi - lo), 1.0);
        scan[k - 1] += static_cast<float>(share * value);
        weights[k - 1] += static_cast<float>(share);
        if (variances_wanted) variance_scan[k - 1] += static_cast<float>(share * value * value);
      }
    }
  }

  for (int k = 1; k <= nb; ++k) {
    // Turns the sum into a weighted mean; a bin without weight stays at zero.
    if (weights[k - 1] > 0.0f) scan[k - 1] /= weights[k - 1];
    // The centre of bin k: with 10 bins, bin 1 lies at -4.5 and bin 6 at 0.5 bin widths.
    const float value = (static_cast<float>(k - nhalf) - 0.5f) * bin_size;
    axis[k - 1] = scan_type == 0 ? value * 1000.0f : value;
  }

  if (!geometric_correction || scan_type == 3) return;
  for (int k = 1; k <= nb; ++k) {
    double tt;
    if (scan_type == 0) {
      // Undoes the millimetre scaling of the axis, as d is in metres.
      tt = std::atan2(axis[k - 1] / 1000.0, d);
    } else if (scan_type == 1) {
      tt = axis[k - 1] * kPi / 180.0;
    } else {
      tt = 2.0 * std::asin(axis[k - 1] * wavelength * 1.0e9 / kFourPi);
    }
    const double c = std::cos(tt);
    // A flat detector's pixel subtends a solid angle falling as the cube of the cosine; at 60
    // degrees the factor is 8.
    const double g = 1.0 / (c * c * c);
    // Beyond the largest Q the angle has no value: such bins hold no pixel
    // and are left as they are.
    if (!std::isfinite(g)) continue;
    scan[k - 1] = static_cast<float>(scan[k - 1] * g);
    if (variances_wanted) variance_scan[k - 1] = static_cast<float>(variance_scan[k - 1] * g * g);
  }
}
