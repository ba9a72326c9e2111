// The row-line of equally spaced peaks and its mirror, projected onto the
// flat detector.

#include <algorithm>
#include <cmath>
#include <vector>

#include "io.h"
#include "kyt_geometry.h"
#include "kyt_model.h"
#include "ma.h"

void KYT_CAL_PROJECTION(float distance, float xpixsize, float ypixsize, float x_centre,
                        float y_centre, float ux, float uy, float angle1, float angle2, float& x,
                        float& y, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CAL_PROJECTION V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  constexpr float kHalfPi = 1.5707963f;
  if (!(distance > 0.0f) || !(xpixsize > 0.0f) || !(std::fabs(angle1) <= kHalfPi))
    return st_set(status, kKytBase + 21, kPos);
  if (!(ypixsize > 0.0f) || !(std::fabs(angle2) <= kHalfPi))
    return st_set(status, kKytBase + 22, kPos);
  const float p = -distance * std::tan(angle1);
  const float t = distance * std::tan(angle2) / std::cos(angle1);
  x = x_centre + (p * uy + t * ux) / xpixsize;
  y = y_centre + (t * uy - p * ux) / ypixsize;
}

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
  if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm || std::abs(low) > max_order ||
      std::abs(high) > max_order)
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
  const float ux = dx / length, uy = dy / length;
  const float alpha0 = std::atan(length / distance);
  const float cos_rot = std::cos(rotation), sin_rot = std::sin(rotation);

  // Positions first, so a failed projection adds nothing.
  const int count = high - low + 1;
  std::vector<float> xs(2 * count), ys(2 * count);
  for (int k = low; k <= high; ++k) {
    const float a = -(static_cast<float>(k) * spacing + shift);
    const int i = k - low;
    KYT_CAL_PROJECTION(distance, xpixsize, ypixsize, x_centre, y_centre, ux, uy, a * cos_rot,
                       alpha0 + a * sin_rot, xs[i], ys[i], status);
    KYT_CAL_PROJECTION(distance, xpixsize, ypixsize, x_centre, y_centre, ux, uy, -a * cos_rot,
                       alpha0 + a * sin_rot, xs[count + i], ys[count + i], status);
    if (status != kStatusGood) return;
  }
  const float sigma_r = std::max(radial_sigma, 0.0f);
  const float sigma_a = std::max(azimuthal_sigma, 0.0f);
  for (int k = low; k <= high; ++k) {
    const int i = k - low;
    const float height = intensities[k + max_order];
    MA_2DPOLARGAU(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, height,
                  xs[i], ys[i], x_centre, y_centre, sigma_r, sigma_a, 4.0f, mode, model, status);
    if (ratio != 0.0f)
      MA_2DPOLARGAU(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                    ratio * height, xs[count + i], ys[count + i], x_centre, y_centre, sigma_r,
                    sigma_a, 4.0f, mode, model, status);
  }
}

void KYT_ROWLINE(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, int mode, int max_order, int low,
                 int high, float x_centre, float y_centre, float row_x, float row_y,
                 float rotation, float spacing, float shift, float ratio, float radial_sigma,
                 float azimuthal_sigma, const float* intensities, const float* x_axis,
                 const float* y_axis, float* model, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_ROWLINE V0.4")) return;
  bool defined = false;
  float xc = 0.0f, yc = 0.0f, distance = 0.0f, wavelength = 0.0f, rot = 0.0f, tilt = 0.0f,
        det = 0.0f;
  KYT_INQ_GEOMETRY(defined, xc, yc, distance, wavelength, rot, tilt, det, status);
  kyt_rowline_at(distance, xpixsize, ypixsize, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                 yendelm, mode, max_order, low, high, x_centre, y_centre, row_x, row_y, rotation,
                 spacing, shift, ratio, radial_sigma, azimuthal_sigma, intensities, x_axis,
                 y_axis, model, status);
}
