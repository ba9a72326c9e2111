// The integration control form: the scan type, corrections, range and bins
// of a one-dimensional integration (see kyt_integrate.h).
#include <algorithm>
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

constexpr float kDegrees = 180.0f / kPi;

const std::array<std::string, 2> kTitle = {"CONTROL OF RADIAL, 2-THETA, OR Q",
                                           "SCAN RE-BINNING PARAMETERS"};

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

std::span<const std::string> kyt_integrate_form_help() { return kHelp; }

void kyt_integrate_form(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                        float x_pixel_size, float y_pixel_size, float sample_distance,
                        float x_beam, float y_beam, float& outer_limit, int& scan_type,
                        float& maximum_d, bool& conserve_intensity, bool& correct_polarisation,
                        float& polarisation, bool& geometric_correction, float& maximum_angle,
                        int& num_bins, int& correction_type, int& status) {
  if (status != kStatusGood) return;
  kyt_integrate_defaults(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, x_pixel_size,
                         y_pixel_size, x_beam, y_beam, sample_distance, outer_limit, num_bins,
                         maximum_angle);
  kyt_correction_flag(correction_type, geometric_correction, status);
  if (status != kStatusGood) return;

  // Eight variables, room for thirteen and the five control buttons.
  constexpr int kMax = 13 + kGsFormControls;
  constexpr int kNum = 8;
  std::array<std::string, kMax> names = {"SCAN TYPE",    "CONSERVE INT.", "POLARISATION",
                                         "FACTOR",       "GEOMETRY COR.", "MAX. ANGLE",
                                         "SCAN BINS",    "MAX. D-SPACING"};
  std::array<std::string, kMax> prompts = {"SCAN TYPE (D, RADIAL, 2-THETA, Q-SPACE)",
                                           "INTENSITY CONSERVATION",
                                           "APPLY POLARISATION CORRECTION",
                                           "POLARISATION FACTOR",
                                           "GEOMETRICAL CORRECTION TO INTENSITIES",
                                           "MAXIMUM 2-THETA ANGLE OF SCAN (DEGREES)",
                                           "NUMBER OF BINS IN OUTPUT SCAN",
                                           "MAXIMUM FOR D-SPACINGS SCANS (ANGSTROMS)"};
  const std::array<std::string, kMax> descriptions = {
      "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", or \"Q-SPACE\"",
      "Enter \"YES\" to conserve total intensity, \"NO\" for \"2-theta scans\"(inte",
      "Enter \"YES\" to apply polarisation correction",
      "Enter ratio of horizontal to vertical polarisation",
      "Enter \"YES\" if scan intensities are corrected for geometry",
      "Enter maximum 2-theta angle of scan (degrees)",
      "Enter number of 2-theta or radial bins in output scan",
      "Enter maximum of range for calculation of D-spacing scans (Angstroms)"};
  const std::array<int, kMax> types = {kGsFieldScanType, kGsFieldLogical, kGsFieldLogical,
                                       kGsFieldReal,     kGsFieldLogical, kGsFieldReal,
                                       kGsFieldInteger,  kGsFieldReal};
  std::array<bool, kMax> range{};
  std::fill_n(range.begin(), kNum, true);
  const std::array<int, kMax> int_min = {0, 0, 0, 0, 0, 0, 2, 0};
  const std::array<int, kMax> int_max = {3, 0, 0, 0, 0, 0, xmaxdat, 0};
  const std::array<float, kMax> real_min = {0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.001f, 0.0f, 1.0f};
  const std::array<float, kMax> real_max = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 90.0f, 0.0f, 10000.0f};
  // The form works on copies: only O.K. hands them back.
  std::array<int, kMax> int_values = {scan_type, 0, 0, 0, 0, 0, num_bins, 0};
  std::array<bool, kMax> log_values = {false, conserve_intensity, correct_polarisation, false,
                                       geometric_correction};
  std::array<float, kMax> real_values = {0.0f, 0.0f, 0.0f, polarisation,
                                         0.0f, maximum_angle * kDegrees, 0.0f, maximum_d};
  std::array<std::string, kMax> text_values{};
  int retstat = 0;
  GS_FORM(static_cast<int>(kTitle.size()), static_cast<int>(kTitle.size()), kTitle,
          static_cast<int>(kHelp.size()), static_cast<int>(kHelp.size()), kHelp, kMax, kNum,
          names, types, descriptions, prompts, range, int_min, int_max, real_min, real_max,
          int_values, log_values, real_values, text_values, retstat, status);
  if (status != kStatusGood) return;
  if (retstat != 0) {
    status = kStatusUserEscape;
    return;
  }
  scan_type = int_values[0];
  conserve_intensity = log_values[1];
  correct_polarisation = log_values[2];
  polarisation = real_values[3];
  geometric_correction = log_values[4];
  maximum_angle = real_values[5] * kPi / 180.0f;
  num_bins = int_values[6];
  maximum_d = real_values[7];
  int retstat_key = 0;
  IO_SET_IKEYVALUE("SCAN_TYPE", scan_type, retstat_key, status);
  correction_type = geometric_correction ? 1 : 0;
  outer_limit = std::tan(maximum_angle) * sample_distance;
}
