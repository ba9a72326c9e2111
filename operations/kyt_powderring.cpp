// The "RING (ADD POWDER RING)" command (see kyt_powderring.h).
#include "kyt_powderring.h"

#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_powder_rings.h"

namespace {

// The command's values, kept for the run.
struct RingCommandValues {
  float x_beam_centre = 0.0f, y_beam_centre = 0.0f;
  float sample_distance = 0.2f, wavelength = 1.488e-10f;
  float tilt_rotation = 0.0f, tilt_angle = 0.0f, detector_rotation = 0.0f;
  // Kept in radians, the unit handed to the ring addition, although the question is put in
  // degrees.
  float two_theta = 5.0f * kKytPi / 180.0f;  // radians
  float intensity = 500.0f;
  float width = 2.0f;  // X-pixels
};
RingCommandValues kept;

}  // namespace

// Collects the settings, adds the ring, then stores the geometry, with one status passed through
// the whole chain so that a single test after the last question is enough.
void KYT_POWDERRING(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, float& x_pixsize, float& y_pixsize, float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_POWDERRING V0.7";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  // A reference, not a copy: answers go straight into the kept values and are offered again next
  // time, even if a later question is abandoned.
  RingCommandValues& v = kept;
  bool defined = true;
  // Wavelength and detector rotation are never asked for below. They are fetched here so that the
  // final store can write them back unchanged.
  KYT_INQ_GEOMETRY(defined, v.x_beam_centre, v.y_beam_centre, v.sample_distance, v.wavelength,
                   v.tilt_rotation, v.tilt_angle, v.detector_rotation, status);
  KYT_INP_PIXELSIZES(false, x_pixsize, y_pixsize, status);
  KYT_INP_BEAMCENTRE(false, v.x_beam_centre, v.y_beam_centre, status);
  KYT_INP_SAMPLEDISTANCE(false, v.sample_distance, status);
  KYT_INP_DETECTORTILT(false, v.tilt_rotation, v.tilt_angle, status);
  // The question works on a local copy in degrees, converted back only on a good status, so a
  // failed prompt leaves the kept angle alone.
  float degrees = v.two_theta * 180.0f / kKytPi;
  IO_INPR(true, 0.0f, 90.0f, true, "OPENING ANGLE OF DIFFRACTION RING (DEGREES)", 1,
          {"Enter 2 theta angle of diffraction ring (degrees)"}, 1,
          {"Must be valid real number"}, degrees, status);
  if (status == ST_GOOD()) v.two_theta = degrees * kKytPi / 180.0f;
  IO_INPR(false, 0.0f, 0.0f, true, "PEAK MAXIMUM INTENSITY", 1,
          {"Enter maximum intensity of powder diffraction ring"}, 1,
          {"Must be valid real number"}, v.intensity, status);
  IO_INPR(true, 0.0f, 1.7e38f, true, "STANDARD DEVIATION WIDTH (X-PIXELS) OF RADIAL PROFILE", 1,
          {"Radial peak width of diffraction ring in pixel units"}, 1,
          {"Must be valid real number"}, v.width, status);
  if (status != ST_GOOD()) return;

  // The width is answered in pixels but passed as a length: 2.0 pixels of 0.0001 m become 0.0002
  // m.
  KYT_ADDPOWDERRING(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_pixsize, y_pixsize,
                    v.x_beam_centre, v.y_beam_centre, v.sample_distance, v.two_theta,
                    v.intensity, v.width * x_pixsize, v.tilt_rotation, v.tilt_angle, data,
                    status);
  // Needs no test of its own: a fault in the addition arrives here in the status, and the geometry
  // then stays unstored.
  KYT_SET_GEOMETRY(true, v.x_beam_centre, v.y_beam_centre, v.sample_distance, v.wavelength,
                   v.tilt_rotation, v.tilt_angle, v.detector_rotation, status);
}
