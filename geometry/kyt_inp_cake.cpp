// The cake region by clicks after the beam centre is confirmed (see
// kyt_cake_region.h).
#include <cstdint>
#include <string>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre.h"
#include "kyt_cake_region.h"
#include "kyt_subsystem_calls.h"
#include "ov.h"

// Lets the user confirm or re-determine the beam centre and then click the cake region about it.
// The centre enters and leaves in pixels, while KYT_BEAMCENTRE takes and returns it in metres, so
// it is converted on the way in and back again. The confirmed centre must be known before
// kyt_cake_clicks runs, as the azimuths and radial limits are clicked about it.
void KYT_INP_CAKE(int xmaxdat, int ymaxdat, const float* data, const std::uint8_t* mask,
                  const float* x_axis, const float* y_axis, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, const std::string& title, const std::string& x_label,
                  const std::string& y_label, const std::string& z_label, float x_pixel_size,
                  float y_pixel_size, float& x_beam, float& y_beam, float& start_azimuth,
                  float& end_azimuth, float& inner_limit, float& outer_limit,
                  const KytCakeGeometry& geometry, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_CAKE V0.6";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  kyt_gs_clip_to_data(true, status);
  GS_MARK(x_beam, y_beam, 4.0f, status);
  OV_CLIP(false, status);

  // The beam-centre menu works in metres.
  int method = 0;
  // Each coordinate is scaled by its own pixel size: 1000.0 pixels of 0.0001 m become 0.1 m, and
  // the division after the menu turns 0.1 m back into 1000.0.
  float x_metres = x_beam * x_pixel_size, y_metres = y_beam * y_pixel_size;
  float radius_1 = 0.0f, radius_2 = 0.0f, angle = 0.0f, error = 0.0f;
  KYT_BEAMCENTRE(true, true, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm,
                 xendelm, yendelm, title, x_label, y_label, z_label, x_pixel_size, y_pixel_size,
                 false, method, x_metres, y_metres, radius_1, radius_2, angle, error, status);
  // Leaving here keeps the caller's centre and limits as they were.
  if (status != kStatusGood) return;
  x_beam = x_metres / x_pixel_size;
  y_beam = y_metres / y_pixel_size;
  kyt_cake_clicks(x_pixel_size, y_pixel_size, x_beam, y_beam, start_azimuth, end_azimuth,
                  inner_limit, outer_limit, geometry, status);
}
