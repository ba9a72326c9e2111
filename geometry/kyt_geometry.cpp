// The experiment geometry's keys and prompts (see kyt_geometry.h).
#include "kyt_geometry.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "io.h"
#include "fio.h"
#include "gs.h"
#include "internal/kyt_geometry_keys.h"

namespace {

// The geometry keys in the order they are read and stored.
struct GeometryKey {
  const char* key;
  // Points at the float that is read into or stored from. KYT_INQ_GEOMETRY aims it at the caller's
  // variables, KYT_SET_GEOMETRY at its own by-value copies, so the pointers must not outlive the
  // call.
  float* value;
};

// Shared by both questions of KYT_INP_DETECTORTILT, because the tilt angle only has a meaning
// together with the rotation that defines its plane.
const std::vector<std::string> kTiltHelp{
    "The detector would ideally be orthogonal to the direct X-ray beam,  but",
    "in practice it is unlikely to be completely  orthogonal,  but hopefully",
    "any tilt is small.  To define the tilt two angles  are  specified.  The",
    "first  angle is the rotation  angle within the ideal  orthogonal  plane",
    "anti-clockwise from the X-axis (horizontal rightwards, looking from the",
    "sample to the detector).  This rotation defines the \"tilt plane\" within",
    "which the detector is tilted by a single rotation angle. The beam is in",
    "the tilt plane.  The tilt angle is the angle  anti-clockwise  from  the",
    "ideal orthogonal detector plane to the actual tilted detector plane."};

}  // namespace

// Puts one real-number question either to the window or to the console with the same arguments.
// VALUE goes in as the default offered and comes back as the answer, in the unit shown, so callers
// convert before and after. MINIMUM and MAXIMUM are passed on even when RANGE is false.
void kyt_ask_real(bool gui, bool range, float minimum, float maximum, std::string_view prompt,
                  const std::vector<std::string>& help, const std::string& error, float& value,
                  int& status) {
  if (gui) {
    // The entry box shows the help lines on request and the error line on
    // a refusal.
    const std::vector<std::string> errors = {error};
    // The help and error texts travel with their line counts. The help count is taken from the
    // vector, and the 1 must stay equal to the number of error lines built above.
    GS_INPR(range, minimum, maximum, true, prompt, static_cast<int>(help.size()), help, 1,
            errors, value, status);
    return;
  }
  IO_INPR(range, minimum, maximum, true, prompt, static_cast<int>(help.size()), help, 1, {error},
          value, status);
}

void KYT_INQ_GEOMETRY(bool& defined, float& x_beam_centre, float& y_beam_centre,
                      float& sample_distance, float& wavelength, float& tilt_rotation,
                      float& tilt_angle, float& detector_rotation, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INQ_GEOMETRY V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // Set whether or not a single key exists, so a caller cannot use it to tell a stored geometry
  // from its own defaults.
  defined = true;
  // The pointers lead straight to the caller's variables, so a value found is written there at
  // once and a missing key leaves the default the caller put in beforehand.
  const std::array<GeometryKey, 7> keys{{{"WAVELENGTH", &wavelength},
                                         {"SAMPLE_DISTANCE", &sample_distance},
                                         {"TILT_ROTATION", &tilt_rotation},
                                         {"TILT_ANGLE", &tilt_angle},
                                         {"DETECTOR_ROTATION", &detector_rotation},
                                         {"X_BEAM_CENTRE", &x_beam_centre},
                                         {"Y_BEAM_CENTRE", &y_beam_centre}}};
  // A key holding just the text the caller's own value is stored as leaves
  // the caller its digits.
  for (const auto& k : keys) kyt_inq_real_key(k.key, *k.value, status);
}

// Takes the values by copy and writes them through the same key table layout as KYT_INQ_GEOMETRY.
// A key added to one table has to be added to the other, or it would be stored and never read
// back, or the reverse.
void KYT_SET_GEOMETRY(bool /*defined*/, float x_beam_centre, float y_beam_centre,
                      float sample_distance, float wavelength, float tilt_rotation,
                      float tilt_angle, float detector_rotation, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SET_GEOMETRY V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  const std::array<GeometryKey, 7> keys{{{"WAVELENGTH", &wavelength},
                                         {"SAMPLE_DISTANCE", &sample_distance},
                                         {"TILT_ROTATION", &tilt_rotation},
                                         {"TILT_ANGLE", &tilt_angle},
                                         {"DETECTOR_ROTATION", &detector_rotation},
                                         {"X_BEAM_CENTRE", &x_beam_centre},
                                         {"Y_BEAM_CENTRE", &y_beam_centre}}};
  for (const auto& k : keys) kyt_store_real_key(k.key, *k.value, status);
}

// Asks for the wavelength in Angstroms and falls through to an energy question when the answer is
// 0.0. Both routes end in metres through energy x wavelength = 12.39852, and each reports the
// quantity that was not typed.
void KYT_INP_WAVELENGTH(bool gui, float& wavelength, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_WAVELENGTH V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // A local copy in the unit shown: 1.488e-10 m is offered as 1.488. The caller's metres stay
  // untouched until an answer has been accepted.
  float angstroms = wavelength * kKytMetresToAngstroms;
  // The lower limit has to be exactly 0.0, since that answer is the switch to the energy question.
  kyt_ask_real(gui, true, 0.0f, 100000.0f, "WAVELENGTH (Angstroms) (0.0 for keV )",
               {"Enter the wavelength of the X-ray radiation in Angstroms. (1 Angstrom =",
                "0.1 nm). Some typical values (Angstroms) are:",
                "Cu K alpha 1 = 1.540614 (8.04778 keV)",
                "Mo K alpha 1 = 0.7093243 (17.47934 keV)"},
               "Must be valid real number", angstroms, status);
  if (status != ST_GOOD()) return;
  // A non-zero answer is also what allows the division for the energy: 1.488 Angstroms gives about
  // 8.332 keV.
  if (angstroms != 0.0f) {
    wavelength = angstroms / kKytMetresToAngstroms;
    IO_WRITE("INFO: Energy = " + fio_field_g(kKytKevAngstroms / angstroms, 14, 5) + " keV", status);
    return;
  }
  // 0.0 asks for the energy instead, offering the one of the wavelength held.
  const float held = wavelength * kKytMetresToAngstroms;
  // A held wavelength of zero or less has no energy to offer, so the default becomes 12.39852 keV,
  // the energy that belongs to 1 Angstrom.
  float energy = held > 0.0f ? kKytKevAngstroms / held : kKytKevAngstroms;
  // The lower limit of 0.001 keeps zero out of the division that follows; it corresponds to
  // 12398.52 Angstroms.
  kyt_ask_real(gui, true, 0.001f, 10000.0f, "ENERGY OF RADIATION (keV)",
               {"Enter energy of X-rays in keV (an average will do)"}, "Must be valid real number",
               energy, status);
  if (status != ST_GOOD()) return;
  // For example 8.04778 keV gives 12.39852 / 8.04778 = 1.540614 Angstroms, the Cu K alpha 1 line
  // of the help text.
  angstroms = kKytKevAngstroms / energy;
  wavelength = angstroms / kKytMetresToAngstroms;
  IO_WRITE("INFO: Wavelength = " + fio_field_g(angstroms, 14, 5) + " Angstroms", status);
}

void KYT_INP_SAMPLEDISTANCE(bool gui, float& sample_distance, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_SAMPLEDISTANCE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  float millimetres = sample_distance * kKytMetresToMillimetres;
  kyt_ask_real(gui, true, 0.1f, 100000.0f, "SAMPLE TO DETECTOR DISTANCE (MILLIMETRES)",
               {"Enter  distance from the sample to  the  detector in millimetres.  As the",
                "detector may be tilted this is the distance from the centre of the sample",
                "to the intersection of the direct  beam and  the  detector or in the case",
                "of a spatially  corrected  image the grid mask."},
               "Must be valid real number within given range", millimetres, status);
  // Only an accepted answer is converted back, 200.0 mm to 0.2 m; after an escape or error the
  // caller keeps its distance.
  if (status == ST_GOOD()) sample_distance = millimetres / kKytMetresToMillimetres;
}

void KYT_INP_PIXELSIZES(bool gui, float& x_pixel_size, float& y_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_PIXELSIZES V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // A size held that is no detector's is not offered: the stored one is.
  float offered_x = x_pixel_size, offered_y = y_pixel_size;
  // Works on the local copies, so replacing an unsuitable size does not alter the caller's values
  // before the user has answered.
  kyt_offered_pixel_sizes(offered_x, offered_y, status);
  float microns = offered_x * kKytMetresToMicrons;
  kyt_ask_real(gui, true, kKytMinPixelMicrons, kKytMaxPixelMicrons,
               "X-DIRECTION PIXEL SIZE (MICRONS)",
               {"Enter X-dimension size of one raw pixel in microns"}, "Must be valid real number",
               microns, status);
  if (status != ST_GOOD()) return;
  // A size answered as offered is kept to its digits.
  x_pixel_size =
      microns == offered_x * kKytMetresToMicrons ? offered_x : microns / kKytMetresToMicrons;
  // By now the caller already has the new X size. An escape from the Y question therefore returns
  // with X changed, Y as it was and neither size stored.
  microns = offered_y * kKytMetresToMicrons;
  kyt_ask_real(gui, true, kKytMinPixelMicrons, kKytMaxPixelMicrons,
               "Y-DIRECTION PIXEL SIZE (MICRONS)",
               {"Enter Y-dimension size of one raw pixel in microns"}, "Must be valid real number",
               microns, status);
  if (status != ST_GOOD()) return;
  y_pixel_size =
      microns == offered_y * kKytMetresToMicrons ? offered_y : microns / kKytMetresToMicrons;
  // Reached only when both questions were answered. The offered sizes go along so that an answer
  // equal to its offer can be told from a newly entered one.
  kyt_set_entered_pixel_sizes(x_pixel_size, y_pixel_size, offered_x, offered_y, status);
}

void KYT_INP_DETECTORTILT(bool gui, float& tilt_rotation, float& tilt_angle, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_DETECTORTILT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  float degrees = tilt_rotation * kKytRadiansToDegrees;
  kyt_ask_real(gui, true, -180.0f, 180.0f, "TILT PLANE ROTATION ANGLE (DEGREES)", kTiltHelp,
               "Must be valid real number within given range", degrees, status);
  // The rotation is handed back before the tilt angle is asked, so an escape from the second
  // question keeps the new rotation with the old angle.
  if (status != ST_GOOD()) return;
  tilt_rotation = degrees / kKytRadiansToDegrees;
  degrees = tilt_angle * kKytRadiansToDegrees;
  // The console accepts the full -180 to 180 degrees here, a wider range than the form's field for
  // the same angle.
  kyt_ask_real(gui, true, -180.0f, 180.0f, "DETECTOR TILT ANGLE (DEGREES)", kTiltHelp,
               "Must be valid real number within given range", degrees, status);
  if (status == ST_GOOD()) tilt_angle = degrees / kKytRadiansToDegrees;
}

void KYT_INP_BEAMCENTRE(bool gui, float& x_beam_centre, float& y_beam_centre, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_BEAMCENTRE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // The coordinate is shown in the unit it is held in, so the caller's variable is passed directly
  // with no conversion. With RANGE false the two 0.0 limits are fillers and not a range.
  kyt_ask_real(gui, false, 0.0f, 0.0f, "X-PIXEL COORDINATE OF BEAM CENTRE",
               {"Enter X-pixel coordinate of beam centre"}, "Must be valid real number",
               x_beam_centre, status);
  kyt_ask_real(gui, false, 0.0f, 0.0f, "Y-PIXEL COORDINATE OF BEAM CENTRE",
               {"Enter Y-pixel coordinate of beam centre"}, "Must be valid real number",
               y_beam_centre, status);
}
