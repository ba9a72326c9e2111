// Ring coordinates marked over the displayed image: positions in metres
// are turned into pixel coordinates with the pixel sizes, and marks beyond
// the image are clipped away.  (Rings
// themselves are drawn by KYT_ELLIPSE, kyt_beamcentre.h.)
#include <algorithm>
#include <cmath>

#include "gs.h"
#include "io.h"
#include "kyt_rings.h"
#include "kyt_subsystem_calls.h"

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
