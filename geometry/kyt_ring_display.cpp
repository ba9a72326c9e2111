// Rings and ring coordinates drawn over the displayed image: positions in
// metres are turned into pixel coordinates with the pixel sizes.
#include <algorithm>
#include <cmath>

#include "gs.h"
#include "io.h"
#include "kyt_rings.h"

void KYT_ELLIPSE(float x_pixel_size, float y_pixel_size, float x_centre, float y_centre,
                 float radius1, float radius2, float angle, int colour, int& status) {
  constexpr const char* kPos = "Subroutine KYT_ELLIPSE V0.4 ";
  if (st_bad_entry(status, kPos)) return;

  const float xc = x_centre / x_pixel_size;
  const float yc = y_centre / y_pixel_size;
  // Each axis of the ellipse as a vector in pixel units: with pixels that
  // are not square its length and direction change.
  const float ax = std::cos(angle) * radius1 / x_pixel_size;
  const float ay = std::sin(angle) * radius1 / y_pixel_size;
  const float second = angle + 1.5707963f;
  const float bx = std::cos(second) * radius2 / x_pixel_size;
  const float by = std::sin(second) * radius2 / y_pixel_size;
  const float r1 = std::sqrt(ax * ax + ay * ay);
  const float r2 = std::sqrt(bx * bx + by * by);
  const float pixel_angle = std::atan2(ay, ax);

  GS_LINESTYLE(1, 1.0f, colour, status);
  GS_RELLIPSE(xc, yc, r1, r2, pixel_angle, true, false, 199, status);
}

void KYT_TILTDISPLAY(float x_pixel_size, float y_pixel_size, int max_coordinates, int max_rings,
                     int num_rings, const int* n, const float* x, const float* y, int& status) {
  constexpr const char* kPos = "Subroutine KYT_TILTDISPLAY V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_coordinates < 1) return st_set(status, kKytBase + 1, kPos);
  if (max_rings < 1) return st_set(status, kKytBase + 2, kPos);
  if (num_rings < 1 || num_rings > max_rings) return st_set(status, kKytBase + 6, kPos);

  for (int ring = 0; ring < num_rings && status == kStatusGood; ++ring) {
    const int count = std::min(std::max(n[ring], 0), max_coordinates);
    const std::size_t column = static_cast<std::size_t>(ring) * max_coordinates;
    for (int i = 0; i < count && status == kStatusGood; ++i)
      GS_MARK(x[column + i] / x_pixel_size, y[column + i] / y_pixel_size, 1.0f, status);
  }
  GS_UPDATE(status);
}
