// The cake command's dialogue: proposals, the geometry form, the cake form
// and the cake (see kyt_cake_form.h).
#include <cstdint>
#include <string>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_cake_form.h"
#include "kyt_geometry.h"

// Runs the cake dialogue in a fixed order: entry checks, proposals for the limits, the geometry
// form, then the cake form, which gets the image, the settings and the memory arrays. The stages
// share the caller's own variables, so what one stage stores there is what the next receives. A
// stop before the cake form leaves the memory arguments untouched by this routine.
void KYT_CAL_CAKE(const std::string& title, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, const float* data, const std::uint8_t* mask,
                  const float* x_axis, const float* y_axis, float& x_pixel_size,
                  float& y_pixel_size, float& sample_distance, float& wavelength,
                  bool& correct_polarisation, float& polarisation, int& correction_type,
                  float& x_beam, float& y_beam, float& start_azimuth, float& end_azimuth,
                  float& inner_limit, float& outer_limit, float& tilt_rotation,
                  float& tilt_angle, bool& memory_defined, int& memory_xnum, int& memory_ynum,
                  float* memory_x_axis, float* memory_y_axis, float* memory_data,
                  int& memory_xstrelm, int& memory_ystrelm, int& memory_xendelm,
                  int& memory_yendelm, float& azimuth_width, float& radial_width,
                  std::string& memory_title, std::string& memory_x_label,
                  std::string& memory_y_label, int& retflag, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CAL_CAKE V0.16";
  if (st_bad_entry(status, kPos)) return;
  // Both entry checks return with retflag as the caller set it, so status has to be examined
  // before retflag is relied on.
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  kyt_cake_proposals(start_azimuth, end_azimuth, inner_limit, outer_limit, x_pixel_size,
                     y_pixel_size, status);
  KYT_GUI_GEOMETRY(x_pixel_size, y_pixel_size, sample_distance, wavelength, x_beam, y_beam,
                   tilt_rotation, tilt_angle, status);
  // This one test follows both the proposals and the geometry form, so the cake form starts only
  // with a good status.
  if (status != kStatusGood) {
    // A user escape becomes a good status with retflag -1, so the caller sees a cancel, not an
    // error. Other bad statuses stay set beside the -1.
    if (status == kStatusUserEscape) status = kStatusGood;
    retflag = -1;
    return;
  }
  // From here retflag and status are left to the cake form, with no later adjustment.
  kyt_cake_form(title, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                y_axis, x_pixel_size, y_pixel_size, sample_distance, wavelength,
                correct_polarisation, polarisation, correction_type, x_beam, y_beam,
                start_azimuth, end_azimuth, inner_limit, outer_limit, tilt_rotation, tilt_angle,
                memory_defined, memory_xnum, memory_ynum, memory_x_axis, memory_y_axis,
                memory_data, memory_xstrelm, memory_ystrelm, memory_xendelm, memory_yendelm,
                azimuth_width, radial_width, memory_title, memory_x_label, memory_y_label,
                retflag, status);
}
