// The cake form: the region, bins and corrections of a cake, and the cake
// made in the memory (see kyt_cake_form.h).
#include <algorithm>
#include <array>
#include <string>

#include "gs.h"
#include "internal/kyt_support.h"
#include "internal/kyt_pixel_geometry.h"
#include "io.h"
#include "kyt_cake_control.h"
#include "kyt_cake_form.h"

using kyt_internal::kPi;
using kyt_internal::kTwoPi;

namespace {

constexpr float kDegrees = 180.0f / kPi;

// The answers remembered for the run.
struct CakeAnswers {
  int scan_type = 1;
  float maximum_d = 20.0f;
  bool one_degree = false;
  bool conserve = false;
  bool geometric = false;
  int num_azimuthal = 1;
  int num_radial = 1;
  bool first_call = true;
};
CakeAnswers remembered;

const std::array<std::string, 2> kTitle = {"TYPE OF AZIMUTH/RADIAL OR ", "2-THETA TRANSFORMATION"};

const std::array<std::string, 57> kHelp = {
    "This form allows you to control various options in the re-binning",
    "from the 2-D detector data to an azimuthal versus 2-theta or",
    "radial distance coordinate system.",
    "",
    "The region to be integrated is defined by it's limits.",
    "The number of output bins in the azimuthal and radial/2-theta directio",
    "The region is defined in the anti-clockwise sense",
    "",
    "\"START AZIMUTH\" defines the start of the region to be integrated.",
    "The default is the value that was previously defined graphically.",
    "",
    "\"END AZIMUTH\" defines the end of the region to be integrated.",
    "The default is the value that was previously defined graphically.",
    "",
    "\"INNER RADIUS\" defines the distance in pixels from the beam centre",
    "for the start of the region to be integrated. The default is the",
    "value that was previously defined graphically.",
    "",
    "\"OUTER RADIUS\" defines the distance in pixels from the beam centre",
    "for the end of the region to be integrated. The default is the",
    "value that was previously defined graphically.",
    "",
    "\"SCAN TYPE\" defines the type of integrated output data:",
    "Linear radial distance, 2-theta angle, Q-space, or D-spacings.",
    "",
    "\"1 DEGREE AZ\" if set to \"YES\" will mean that future integrations will",
    "a default number of azimuthal bin corresponding to",
    "approxmately 1 degree size bins.",
    "",
    "\"AZIMUTH BINS\" defines the number of output bins around the azimuth.",
    "",
    "\"RADIAL BINS\" defines the number of output bins in the radial /",
    "angular direction.",
    "",
    "\"CONSERVE INT.\" if set to \"YES\" will conserve total intensity",
    "in the output scan. For normal 2-theta / Q-space scan output",
    "this should set to \"NO\".",
    "",
    "\"POLARISATION\" if set to \"YES\" will apply a polarisation effect",
    "intensity correction. Note: this is a 2-D correction which depends",
    "both on 2-theta angle and azimuth.",
    "",
    "\"FACTOR\" sets the polarisation factor to be used when the",
    "polarisation effect is corrected. It is defined as",
    "(I_h - I_v) / (I_h + I_v), where I_h is the horizontal component and",
    " I_v is the vertical component. (Horizontal should normally",
    "correspond to the X-direction of the image.)",
    "",
    "\"MAX. D-SPACING\" is the maximum D-spacing for the output scan.",
    "This is necessary as the beam-centre is theoretically at",
    "an infinite D-spacing.",
    "",
    "\"GEOMETRY COR.\" is set to \"YES\" to apply a geometrically correction",
    "to the output intensities to be equivalent to a 2-theta scan.",
    "This corrects for the change in relative angular size and",
    "obliqueness for off-axis pixels.",
    "",};

// The start brought once into -pi..pi, the end taken after it.
void shown_limits(float start_azimuth, float end_azimuth, float& a, float& b) {
  a = start_azimuth;
  if (a < -kPi) {
    a += kTwoPi;
  } else if (a > kPi) {
    a -= kTwoPi;
  }
  b = end_azimuth;
  if (b < a) b += kTwoPi;
}

void read_keys(int& status) {
  int retstat = 0;
  IO_INQ_IKEYVALUE("SCAN_TYPE", remembered.scan_type, retstat, status);
  IO_INQ_RKEYVALUE("MAXIMUM_D", remembered.maximum_d, retstat, status);
  IO_INQ_LKEYVALUE("CAKE_DEFAULT_1_DEGREE", remembered.one_degree, retstat, status);
}

}  // namespace

std::span<const std::string> kyt_cake_form_help() { return kHelp; }

void kyt_cake_new_run() { remembered = CakeAnswers{}; }

void kyt_cake_proposals(float start_azimuth, float end_azimuth, float inner_limit,
                        float outer_limit, float x_pixel_size, float y_pixel_size, int& status) {
  if (status != kStatusGood) return;
  read_keys(status);
  if (status != kStatusGood) return;
  if (remembered.first_call || remembered.one_degree)
    remembered.num_azimuthal = kyt_cake_azimuth_bins(start_azimuth, end_azimuth);
  if (remembered.first_call) {
    remembered.first_call = false;
    remembered.num_radial = kyt_cake_radial_bins(inner_limit, outer_limit, x_pixel_size,
                                                 y_pixel_size);
  }
}

void kyt_cake_form(const std::string& title, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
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
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  retflag = -1;
  kyt_correction_flag(correction_type, remembered.geometric, status);
  if (status != kStatusGood) return;

  // Thirteen variables, room for eighteen and the five control buttons.
  constexpr int kMax = 18 + kGsFormControls;
  constexpr int kNum = 13;
  std::array<std::string, kMax> names = {
      "START AZIMUTH", "END AZIMUTH",  "INNER RADIUS",  "OUTER RADIUS",   "SCAN TYPE",
      "1 DEGREE AZ",   "AZIMUTH BINS", "RADIAL BINS",   "CONSERVE INT.",  "POLARISATION",
      "FACTOR",        "MAX. D-SPACING", "GEOMETRY COR."};
  std::array<std::string, kMax> prompts = {
      "STARTING AZIMUTH ANGLE (DEGREES)",
      "END AZIMUTH ANGLE (DEGREES)",
      "INNER RADIAL LIMIT (PIXELS)",
      "OUTER RADIAL LIMIT (PIXELS)",
      "SCAN TYPE (RADIAL, 2-THETA, Q-SPACE)",
      "DEFAULT TO APPROX. 1 DEGREE SIZE AZIMUTHAL BINS",
      "NUMBER OF AZIMUTHAL BINS",
      "NUMBER OF RADIAL/2-THETA BINS",
      "INTENSITY CONSERVATION",
      "APPLY POLARISATION CORRECTION",
      "POLARISATION FACTOR",
      "MAXIMUM FOR D-SPACINGS SCANS (ANGSTROMS)",
      "GEOMETRICAL CORRECTION TO INTENSITIES"};
  const std::array<std::string, kMax> descriptions = {
      "Enter azimuth angle for start of region to be integrated (degrees)",
      "Enter azimuth angle for end of region to be integrated (degrees)",
      "Enter radius for inner radial limit of region to be integrated (pixels",
      "Enter radius for outer radial limit of region to be integrated (pixels",
      "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", or \"Q-SPACE\"",
      "Enter \"YES\" if the default number of should correspond to 1 degree azi",
      "Number of bins azimuthally",
      "Number of bins in the 2-theta/radial direction",
      "Enter \"YES\" to conserve total intensity, \"NO\" for \"2-theta scans\"(inte",
      "Enter \"YES\" to apply polarisation correction",
      "Enter ratio of horizontal to vertical polarisation",
      "Enter maximum value of range for calculation of D-spacing scans (Angst",
      "Enter \"YES\" if scan intensities are corrected for geometry"};
  const std::array<int, kMax> types = {
      kGsFieldReal,    kGsFieldReal,    kGsFieldReal,    kGsFieldReal,    kGsFieldScanType,
      kGsFieldLogical, kGsFieldInteger, kGsFieldInteger, kGsFieldLogical, kGsFieldLogical,
      kGsFieldReal,    kGsFieldReal,    kGsFieldLogical};
  std::array<bool, kMax> range{};
  std::fill_n(range.begin(), kNum, true);
  const std::array<int, kMax> int_min = {0, 0, 0, 0, 0, 0, 1, 1};
  const std::array<int, kMax> int_max = {0, 0, 0, 0, 3, 0, ymaxdat, xmaxdat};
  const std::array<float, kMax> real_min = {-360.0f, -360.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            0.0f,    0.0f,    0.0f, -1.0f, 1.0f};
  const std::array<float, kMax> real_max = {360.0f, 360.0f, 10000.0f, 10000.0f, 0.0f,
                                            0.0f,   0.0f,   0.0f,     0.0f,     0.0f,
                                            1.0f,   10000.0f};
  float a = 0.0f, b = 0.0f;
  shown_limits(start_azimuth, end_azimuth, a, b);
  // The form works on copies: only O.K. hands them back.
  std::array<int, kMax> int_values = {0, 0, 0, 0, remembered.scan_type, 0,
                                      std::min(remembered.num_azimuthal, ymaxdat),
                                      std::min(remembered.num_radial, xmaxdat)};
  std::array<bool, kMax> log_values{};
  log_values[5] = remembered.one_degree;
  log_values[8] = remembered.conserve;
  log_values[9] = correct_polarisation;
  log_values[12] = remembered.geometric;
  std::array<float, kMax> real_values{};
  real_values[0] = a * kDegrees;
  real_values[1] = b * kDegrees;
  real_values[2] = inner_limit / x_pixel_size;
  real_values[3] = outer_limit / x_pixel_size;
  real_values[10] = polarisation;
  real_values[11] = remembered.maximum_d;
  std::array<std::string, kMax> text_values{};

  for (;;) {
    int form_return = 0;
    GS_FORM(static_cast<int>(kTitle.size()), static_cast<int>(kTitle.size()), kTitle,
            static_cast<int>(kHelp.size()), static_cast<int>(kHelp.size()), kHelp, kMax, kNum,
            names, types, descriptions, prompts, range, int_min, int_max, real_min, real_max,
            int_values, log_values, real_values, text_values, form_return, status);
    if (status != kStatusGood) return;
    if (form_return != 0) return;
    start_azimuth = real_values[0] * kPi / 180.0f;
    end_azimuth = real_values[1] * kPi / 180.0f;
    inner_limit = real_values[2] * x_pixel_size;
    outer_limit = real_values[3] * x_pixel_size;
    remembered.scan_type = int_values[4];
    remembered.one_degree = log_values[5];
    remembered.num_azimuthal = int_values[6];
    remembered.num_radial = int_values[7];
    remembered.conserve = log_values[8];
    correct_polarisation = log_values[9];
    polarisation = real_values[10];
    remembered.maximum_d = real_values[11];
    remembered.geometric = log_values[12];
    int retstat = 0;
    IO_SET_IKEYVALUE("SCAN_TYPE", remembered.scan_type, retstat, status);
    IO_SET_RKEYVALUE("MAXIMUM_D", remembered.maximum_d, retstat, status);
    IO_SET_LKEYVALUE("CAKE_DEFAULT_1_DEGREE", remembered.one_degree, retstat, status);
    correction_type = remembered.geometric ? 1 : 0;
    if (status != kStatusGood) return;
    if (outer_limit > inner_limit) {
      retflag = 0;
      break;
    }
    const std::array<std::string, 1> warning = {"! OUTER LIMIT MUST BE GREATER THAN INNER LIMIT !"};
    GS_FWARNING(1, 1, warning, status);
    if (status != kStatusGood) return;
  }

  const std::array<std::string, 2> prompt = {"WORKING: CALCULATING TRANSFORM",
                                             "NOTE: ORIGINAL DATA STORED IN THE MEMORY"};
  GS_FPROMPT(2, 2, prompt, status);
  GS_UPDATE(status);
  kyt_cake_calculate(title, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
                     x_axis, y_axis, x_pixel_size, y_pixel_size, sample_distance, wavelength,
                     correct_polarisation, polarisation, correction_type, x_beam, y_beam,
                     start_azimuth, end_azimuth, inner_limit, outer_limit, tilt_rotation,
                     tilt_angle, remembered.scan_type, remembered.maximum_d, remembered.conserve,
                     remembered.num_radial, remembered.num_azimuthal, memory_defined,
                     memory_xnum, memory_ynum, memory_x_axis, memory_y_axis, memory_data,
                     memory_xstrelm, memory_ystrelm, memory_xendelm, memory_yendelm,
                     azimuth_width, radial_width, memory_title, memory_x_label, memory_y_label,
                     status);
}
