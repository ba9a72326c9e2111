// Ring coordinates and predicted rings drawn over the displayed image:
// positions in metres are turned into pixel coordinates with the pixel
// sizes, and what falls beyond the image is clipped away.  (Rings clicked
// or fitted as ellipses are drawn by KYT_ELLIPSE, kyt_beamcentre.h.)
#include <algorithm>
#include <array>
#include <cmath>

#include "gs.h"
#include "io.h"
#include "kyt_rings.h"
#include "kyt_subsystem_calls.h"
#include "ov.h"

namespace {

// Points of a predicted ring drawn round the whole azimuth, the last one
// closing the curve on the first: as many as KYT_ELLIPSE draws.
constexpr int kRingPoints = 200;
// The farthest (pixels) from the beam centre a point of a ring is drawn:
// a point beyond, near the horizon of a ring that runs off it, is taken
// back along its own azimuth, never on the image, so that the line keeps
// its direction whatever limit the device puts on coordinates.
constexpr double kFarPixels = 1.0e6;

}  // namespace

void KYT_TILTDISPLAY(float x_pixel_size, float y_pixel_size, int max_coordinates, int max_rings,
                     int num_rings, const int* n, const float* x, const float* y, int& status) {
  constexpr const char* kPos = "Subroutine KYT_TILTDISPLAY V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_coordinates < 1) return st_set(status, kKytBase + 1, kPos);
  if (max_rings < 1) return st_set(status, kKytBase + 2, kPos);
  if (num_rings < 1 || num_rings > max_rings) return st_set(status, kKytBase + 6, kPos);

  kyt_gs_clip_to_data(true, status);
  for (int ring = 0; ring < num_rings && status == kStatusGood; ++ring) {
    const int count = std::min(std::max(n[ring], 0), max_coordinates);
    const std::size_t column = static_cast<std::size_t>(ring) * max_coordinates;
    for (int i = 0; i < count && status == kStatusGood; ++i)
      GS_MARK(x[column + i] / x_pixel_size, y[column + i] / y_pixel_size, 1.0f, status);
  }
  int clip_status = kStatusGood;
  kyt_gs_clip_to_data(false, clip_status);
  GS_UPDATE(status);
}

void kyt_draw_predicted_ring(float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                             float radius, float t, float rotation, float angle, float offset,
                             int colour, int& status) {
  if (status != kStatusGood) return;
  GS_LINESTYLE(1, 1.0f, colour, status);
  kyt_gs_clip_to_data(true, status);
  std::array<float, kRingPoints> xs{}, ys{};
  int n = 0;
  const auto flush = [&] {
    if (n > 1) OV_POLYLINE(n, xs.data(), ys.data(), status);
    n = 0;
  };
  // From the side of the tilt nearest the sample, where the cone always
  // meets the detector: a ring that runs off beyond the horizon is one
  // piece.
  const double start = rotation + (angle < 0.0f ? 0.0 : M_PI);
  for (int k = 0; k < kRingPoints && status == kStatusGood; ++k) {
    // The last point is the first again, the curve closed exactly.
    const double azimuth = start + 2.0 * M_PI * (k % (kRingPoints - 1)) / (kRingPoints - 1);
    double x = 0.0, y = 0.0;
    if (!kyt_ring_point(azimuth, x_beam, y_beam, radius, t, rotation, angle, offset, x, y)) {
      flush();
      continue;
    }
    double dx = (x - x_beam) / x_pixel_size, dy = (y - y_beam) / y_pixel_size;
    const double far = std::hypot(dx, dy);
    if (far > kFarPixels) {
      dx *= kFarPixels / far;
      dy *= kFarPixels / far;
    }
    xs[static_cast<std::size_t>(n)] = static_cast<float>(x_beam / x_pixel_size + dx);
    ys[static_cast<std::size_t>(n)] = static_cast<float>(y_beam / y_pixel_size + dy);
    ++n;
  }
  flush();
  int clip_status = kStatusGood;
  kyt_gs_clip_to_data(false, clip_status);
}
