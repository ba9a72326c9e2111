// The integration control form: the scan type, corrections, range and bins
// of a one-dimensional integration (see kyt_integrate.h).
#include <array>
#include <cmath>
#include <string>

#include "gs.h"
#include "internal/kyt_pixel_geometry.h"
#include "io.h"
#include "kyt_cake_control.h"
#include "kyt_integrate.h"

using kyt_internal::kPi;

namespace {

// Shows the control form of a one-dimensional integration and turns its answers into the units of
// the integration. Defaults are first worked out from the region and the geometry, then the form
// edits them, with the angle in degrees, and on O.K. the angle goes back to radians and sets the
// outer radius. The steps after the form depend on that order, as the radius is taken from the
// converted angle. The help text is fixed and is shared by the form and its accessor.
constexpr float kDegrees = 180.0f / kPi;

const std::array<std::string, 2> kTitle = {"CONTROL OF RADIAL, 2-THETA, OR Q",
                                           "SCAN RE-BINNING PARAMETERS"};

// The size has to follow the text: with more lines than the size the array does not compile, and
// with fewer the rest is silently filled with empty strings.
const std::array<std::string, 82> kHelp = {
    "",
    "      ------------------------",
    "      INTEGRATE Command Form Help",
    "      ------------------------",
    "",
    "The \"INTEGRATE\" command allows integration",
    "of 2-D data around the azimuth to 1-D",
    "\"2-theta\" equal angle, equal radial distance",
    "scans, or equal Q-space binned scans.",
    "Detector non-orthogonality is accounted for,",
    "as is the effect of polarisation on",
    "intensities. Different types of intensity",
    "normalisation are possible.",
    "",
    "Normally the beam centre and tilt angles will",
    "have calculated by a previous call to the",
    "\"TILT\" command.",
    "",
    "",
    "The following control \"buttons\" are available:",
    "",
    "\"SCAN TYPE\": Allows one of 3 different types",
    "of integrated scans to be selected:",
    "",
    "   \"2-THETA\": This is an equal angle scan,",
    "   equivalent to a \"2-THETA\" scan on a",
    "   powder diffractometer. The scale is in",
    "   degrees.",
    "",
    "   \"Q-SPACE\": This is similar to the \"2-THETA\"",
    "   scan, but the output elements are in equal",
    "   Q-range bins. The scale is in inverse",
    "   Angstroms.",
    "",
    "   \"RADIAL\": This is an equal radial distance",
    "   element scan. The scale is in millimetres.",
    "",
    "\"CONSERVE INT.\": \"NO\" means that the output",
    "intensities are normalised by the number of",
    "contributing pixels (although geometrical",
    "corrections may be applied). This is appropriate",
    "for producing the equivalent of a 2-theta scan,",
    "and for a Q-space scan, but does not converse",
    "total intensity. For applications which require",
    "integrated intensities to be conserved, this",
    "should be set to \"YES\".",
    "",
    "\"POLARISATION\": \"YES\" to apply a polarisation",
    "correction to the intenisities during the",
    "integration.",
    "",
    "\"FACTOR\": This is the polarisation factor which",
    "is used if the polarisation correction is",
    "applied.",
    "",
    "The polarisation factor is defined as",
    "(I_h - I_v) / (I_h + I_v), where I_h is the",
    "horizontal component and I_v is the vertical",
    "component. (Horizontal should normally",
    "correspond to the X-direction of the image.)",
    "",
    "\"GEOMETRY COR.\": \"YES\" corrects a flat \"scan\" to",
    "the equivalent of a 2-theta scan, or a Q-space",
    "scan. (\"CONSERVE INT. should be \"NO\"). These are",
    "the effect of change of distance and obiqueness",
    "at higher angles for the flat image plate",
    "compared to a detector on a 2-theta arm, always",
    "facing the sample.",
    "",
    "\"MAX ANGLE\": Maximum angle of the output scan",
    "in degrees.",
    "",
    "\"SCAN BINS\": Number of bins in the output scan.",
    "This may be increased up to the size of the",
    "program array in the first dimension. Larger",
    "values lead to over-sampling with may help",
    "obtain better profiles.",
    "",
    "---------------",
    "END OF HELP TEXT",
    "---------------",
    "",};

}  // namespace

// A view of the fixed array, not a copy; it stays valid for as long as the program runs.
std::span<const std::string> kyt_integrate_form_help() { return kHelp; }

// The caller's variables serve as both proposals and answers. Outer limit, bins and maximum angle
// are pure outputs, as their incoming values are replaced before the form appears; scan type,
// conservation, polarisation and maximum D-spacing are proposed as they come in.
void kyt_integrate_form(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                        float x_pixel_size, float y_pixel_size, float sample_distance,
                        float x_beam, float y_beam, float tilt_rotation, float tilt_angle,
                        float& outer_limit, int& scan_type,
                        float& maximum_d, bool& conserve_intensity, bool& correct_polarisation,
                        float& polarisation, bool& geometric_correction, float& maximum_angle,
                        int& num_bins, int& correction_type, int& status) {
  if (status != kStatusGood) return;
  // Writes straight into the caller's variables, so these defaults remain there after CANCEL.
  kyt_integrate_defaults(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, x_pixel_size,
                         y_pixel_size, x_beam, y_beam, sample_distance, tilt_rotation, tilt_angle,
                         outer_limit, num_bins, maximum_angle);
  // Sets the flag of the form from the caller's number, the reverse of the step after O.K.; a
  // failure here ends the call before anything is shown.
  kyt_correction_flag(correction_type, geometric_correction, status);
  if (status != kStatusGood) return;

  // The angle is shown in degrees.
  float degrees = maximum_angle * kDegrees;
  GsFormBuilder f(kTitle, kHelp);
  f.scan_type("SCAN TYPE", scan_type,
              "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", or \"Q-SPACE\"",
              "SCAN TYPE (D, RADIAL, 2-THETA, Q-SPACE)");
  f.logical("CONSERVE INT.", conserve_intensity,
            "Enter \"YES\" to conserve total intensity, \"NO\" for \"2-theta scans\"(inte",
            "INTENSITY CONSERVATION");
  f.logical("POLARISATION", correct_polarisation, "Enter \"YES\" to apply polarisation correction",
            "APPLY POLARISATION CORRECTION");
  // The factor is (I_h - I_v) / (I_h + I_v), hence the range: 1 is wholly horizontal, -1 wholly
  // vertical and 0 an equal mix. Intensities of 3 to 1 give 0.5.
  f.real("FACTOR", -1.0f, 1.0f, polarisation, "Enter ratio of horizontal to vertical polarisation",
         "POLARISATION FACTOR");
  f.logical("GEOMETRY COR.", geometric_correction,
            "Enter \"YES\" if scan intensities are corrected for geometry",
            "GEOMETRICAL CORRECTION TO INTENSITIES");
  // The bounds are in degrees like the value shown, which is why the local copy is edited and not
  // the caller's angle in radians.
  f.real("MAX. ANGLE", 0.001f, 90.0f, degrees, "Enter maximum 2-theta angle of scan (degrees)",
         "MAXIMUM 2-THETA ANGLE OF SCAN (DEGREES)");
  // The scan is written along one row of the memory, so it cannot have more bins than the array is
  // wide.
  f.integer("SCAN BINS", 2, xmaxdat, num_bins,
            "Enter number of 2-theta or radial bins in output scan",
            "NUMBER OF BINS IN OUTPUT SCAN");
  f.real("MAX. D-SPACING", 1.0f, 10000.0f, maximum_d,
         "Enter maximum of range for calculation of D-spacing scans (Angstroms)",
         "MAXIMUM FOR D-SPACINGS SCANS (ANGSTROMS)");
  // After CANCEL or a failure the status tells the caller why, and the angle, the correction type
  // and the stored scan type are not updated from the form.
  if (!f.show(status)) return;
  // Back to radians, as the tangent below and the caller expect: 45 degrees become about 0.785.
  maximum_angle = degrees * kPi / 180.0f;
  int retstat_key = 0;
  IO_SET_IKEYVALUE("SCAN_TYPE", scan_type, retstat_key, status);
  // The number is reduced to 1 or 0, so any other value that came in does not survive O.K.
  correction_type = geometric_correction ? 1 : 0;
  // Replaces the proposed radius by the one that belongs to the angle entered: at a distance of
  // 0.2 m, 45 degrees give 0.2 m and 30 degrees about 0.115 m. This is the radius on a flat
  // detector at right angles to the beam, in the unit of the distance.
  outer_limit = std::tan(maximum_angle) * sample_distance;
}
