// The cake command: its proposals, the geometry form, the cake form with
// the region, bins and corrections of a cake, and the cake made in the
// memory (see kyt_cake_form.h).
#include <algorithm>
#include <array>
#include <string>

#include "gs.h"
#include "internal/kyt_pixel_geometry.h"
#include "io.h"
#include "kyt_cake_control.h"
#include "kyt_cake_form.h"
#include "kyt_geometry.h"

using kyt_internal::kPi;
using kyt_internal::kTwoPi;

namespace {

// Runs the cake command as a dialogue: bin counts are proposed, the geometry and cake forms are
// shown, and the accepted answers go to kyt_cake_calculate. KYT_CAL_CAKE takes the whole path,
// while kyt_cake_form enters at the cake form and uses the bin counts already remembered. The
// answers live in one file-wide object that outlasts each call, and three of them are also written
// to stored keys. The caller's radians and metres become degrees and pixels for the form and are
// converted back once it is accepted.
constexpr float kDegrees = 180.0f / kPi;

// The answers remembered for the run.
struct CakeAnswers {
  // The code follows KytCakeBins, 1 being 2-theta. kyt_cake_calculate uses it to index
  // four-element tables of suffixes and labels, so it must stay within 0 to 3.
  int scan_type = 1;
  float maximum_d = 20.0f;
  // While this is set, the azimuth bin count is worked out afresh at each proposal instead of
  // being kept from the last form.
  bool one_degree = false;
  bool conserve = false;
  // Refreshed from the caller's correction type each time the form opens, so the caller's setting
  // wins over the remembered one.
  bool geometric = false;
  int num_azimuthal = 1;
  int num_radial = 1;
  // True until the first proposals have been made; until then the bin counts of 1 are mere
  // placeholders.
  bool first_call = true;
};
// Shared by the proposals and the form, which makes their order matter: without earlier proposals
// the form of a new run offers one bin each way.
CakeAnswers remembered;

const std::array<std::string, 2> kTitle = {"TYPE OF AZIMUTH/RADIAL OR ", "2-THETA TRANSFORMATION"};

// The array size must follow the number of lines: too many fail to compile, too few leave empty
// lines at the end. kyt_cake_form_help hands out a view of this same array.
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

// The start brought once into -pi..pi, the end taken after it (a whole
// turn after it where limits a whole turn apart fold to the same angle).
void shown_limits(float start_azimuth, float end_azimuth, float& a, float& b) {
  a = start_azimuth;
  if (a < -kPi) {
    a += kTwoPi;
  } else if (a > kPi) {
    a -= kTwoPi;
  }
  b = end_azimuth;
  // Keeps the region anticlockwise: a start of 170 and an end of -170 degrees become 170 to 190.
  if (b < a) b += kTwoPi;
  // The original limits are passed too, because the folded span alone cannot tell a full circle
  // from two equal limits, which stay equal.
  if (kyt_cake_whole_turn(start_azimuth, end_azimuth, b - a)) b = a + kTwoPi;
}

// The key names must match those written in form_and_cake, or the answers saved there would not be
// found again.
void read_keys(int& status) {
  int retstat = 0;
  IO_INQ_IKEYVALUE("SCAN_TYPE", remembered.scan_type, retstat, status);
  IO_INQ_RKEYVALUE("MAXIMUM_D", remembered.maximum_d, retstat, status);
  IO_INQ_LKEYVALUE("CAKE_DEFAULT_1_DEGREE", remembered.one_degree, retstat, status);
}

// The cake form and the cake, once the entry checks have passed.
void form_and_cake(KytCakeArgs& c, int& status) {
  // Assume a cancel from the outset, so that every early return below reports it; only an accepted
  // form changes the flag to 0.
  c.retflag = -1;
  kyt_correction_flag(c.correction_type, remembered.geometric, status);
  if (status != kStatusGood) return;

  // The form shows degrees and pixels.
  float a = 0.0f, b = 0.0f;
  shown_limits(c.start_azimuth, c.end_azimuth, a, b);
  float start_degrees = a * kDegrees, end_degrees = b * kDegrees;
  // Both radii are measured in X pixels, here and on the way back, so the round trip is consistent
  // even when pixels are not square. A limit of 0.05 m with pixels of 0.0001 m shows as 500.
  float inner_pixels = c.inner_limit / c.x_pixel_size;
  float outer_pixels = c.outer_limit / c.x_pixel_size;
  // The cake goes into memory arrays of XMAXDAT by YMAXDAT, radial bins along the first dimension,
  // so a remembered count from larger data has to be cut. The form edits these copies, and they
  // are remembered only after it is accepted.
  int azimuth_bins = std::min(remembered.num_azimuthal, c.ymaxdat);
  int radial_bins = std::min(remembered.num_radial, c.xmaxdat);
  GsFormBuilder f(kTitle, kHelp);
  f.real("START AZIMUTH", -360.0f, 360.0f, start_degrees,
         "Enter azimuth angle for start of region to be integrated (degrees)",
         "STARTING AZIMUTH ANGLE (DEGREES)");
  f.real("END AZIMUTH", -360.0f, 360.0f, end_degrees,
         "Enter azimuth angle for end of region to be integrated (degrees)",
         "END AZIMUTH ANGLE (DEGREES)");
  f.real("INNER RADIUS", 0.0f, 10000.0f, inner_pixels,
         "Enter radius for inner radial limit of region to be integrated (pixels",
         "INNER RADIAL LIMIT (PIXELS)");
  f.real("OUTER RADIUS", 0.0f, 10000.0f, outer_pixels,
         "Enter radius for outer radial limit of region to be integrated (pixels",
         "OUTER RADIAL LIMIT (PIXELS)");
  f.scan_type("SCAN TYPE", remembered.scan_type,
              "Select type of output 1-D scan: \"RADIAL\", \"2-THETA\", or \"Q-SPACE\"",
              "SCAN TYPE (RADIAL, 2-THETA, Q-SPACE)");
  f.logical("1 DEGREE AZ", remembered.one_degree,
            "Enter \"YES\" if the default number of should correspond to 1 degree azi",
            "DEFAULT TO APPROX. 1 DEGREE SIZE AZIMUTHAL BINS");
  // The upper bounds here and for the radial bins keep the cake within the memory arrays and
  // within the limits that KYT_CAL2_CAKE checks.
  f.integer("AZIMUTH BINS", 1, c.ymaxdat, azimuth_bins, "Number of bins azimuthally",
            "NUMBER OF AZIMUTHAL BINS");
  f.integer("RADIAL BINS", 1, c.xmaxdat, radial_bins,
            "Number of bins in the 2-theta/radial direction", "NUMBER OF RADIAL/2-THETA BINS");
  f.logical("CONSERVE INT.", remembered.conserve,
            "Enter \"YES\" to conserve total intensity, \"NO\" for \"2-theta scans\"(inte",
            "INTENSITY CONSERVATION");
  // This field and the factor are tied directly to the caller's variables, so they need no copying
  // back after the form.
  f.logical("POLARISATION", c.correct_polarisation,
            "Enter \"YES\" to apply polarisation correction", "APPLY POLARISATION CORRECTION");
  f.real("FACTOR", -1.0f, 1.0f, c.polarisation,
         "Enter ratio of horizontal to vertical polarisation", "POLARISATION FACTOR");
  f.real("MAX. D-SPACING", 1.0f, 10000.0f, remembered.maximum_d,
         "Enter maximum value of range for calculation of D-spacing scans (Angst",
         "MAXIMUM FOR D-SPACINGS SCANS (ANGSTROMS)");
  // KYT_CAL2_CAKE applies this correction only to normalised 2-theta or Q scans, so it does
  // nothing when intensity is conserved.
  f.logical("GEOMETRY COR.", remembered.geometric,
            "Enter \"YES\" if scan intensities are corrected for geometry",
            "GEOMETRICAL CORRECTION TO INTENSITIES");

  for (;;) {
    // Leaving the form here keeps the flag at -1, and no cake is made.
    if (!f.show(status, GsFormCancel::kQuiet)) return;
    // What returns is the folded limit that was shown: a start of 270 degrees appears as -90 and
    // comes back as minus a quarter turn.
    c.start_azimuth = start_degrees * kPi / 180.0f;
    c.end_azimuth = end_degrees * kPi / 180.0f;
    c.inner_limit = inner_pixels * c.x_pixel_size;
    c.outer_limit = outer_pixels * c.x_pixel_size;
    remembered.num_azimuthal = azimuth_bins;
    remembered.num_radial = radial_bins;
    int retstat = 0;
    IO_SET_IKEYVALUE("SCAN_TYPE", remembered.scan_type, retstat, status);
    IO_SET_RKEYVALUE("MAXIMUM_D", remembered.maximum_d, retstat, status);
    IO_SET_LKEYVALUE("CAKE_DEFAULT_1_DEGREE", remembered.one_degree, retstat, status);
    c.correction_type = remembered.geometric ? 1 : 0;
    if (status != kStatusGood) return;
    // Equal limits are refused as well, since their radial bins would have no width. The form then
    // reopens with the entered values, which the caller's variables and the keys already hold at
    // this point.
    if (c.outer_limit > c.inner_limit) {
      c.retflag = 0;
      break;
    }
    const std::array<std::string, 1> warning = {"! OUTER LIMIT MUST BE GREATER THAN INNER LIMIT !"};
    GS_FWARNING(1, 1, warning, status);
    if (status != kStatusGood) return;
  }

  const std::array<std::string, 2> prompt = {"WORKING: CALCULATING TRANSFORM",
                                             "NOTE: ORIGINAL DATA STORED IN THE MEMORY"};
  // The message is drawn and updated before the calculation starts, so that it can be seen while
  // the re-binning runs.
  GS_FPROMPT(2, 2, prompt, status);
  GS_UPDATE(status);
  // The braces fill KytCakeBins by position. The radial count comes before the azimuthal one, and
  // since both are int a swap would compile unnoticed.
  kyt_cake_calculate(c,
                     {remembered.scan_type, remembered.maximum_d, remembered.conserve,
                      remembered.num_radial, remembered.num_azimuthal},
                     status);
}

}  // namespace

std::span<const std::string> kyt_cake_form_help() { return kHelp; }

// Also sets first_call again, so the next proposals recalculate both bin counts. The scan type,
// largest D-spacing and one-degree choice are then read from the keys once more.
void kyt_cake_new_run() { remembered = CakeAnswers{}; }

void kyt_cake_proposals(float start_azimuth, float end_azimuth, float inner_limit,
                        float outer_limit, float x_pixel_size, float y_pixel_size, int& status) {
  if (status != kStatusGood) return;
  // The keys come first because the one-degree choice they hold decides whether the azimuth count
  // is recalculated just below.
  read_keys(status);
  if (status != kStatusGood) return;
  // Limits of 0 to 90 degrees propose 90 bins. This test has to precede the block that clears
  // first_call.
  if (remembered.first_call || remembered.one_degree)
    remembered.num_azimuthal = kyt_cake_azimuth_bins(start_azimuth, end_azimuth);
  // The radial count is proposed only once per run; afterwards the user's last answer stands.
  if (remembered.first_call) {
    remembered.first_call = false;
    remembered.num_radial = kyt_cake_radial_bins(inner_limit, outer_limit, x_pixel_size,
                                                 y_pixel_size);
  }
}

// Opens the cake form without the geometry form or new proposals, and repeats the entry checks
// because it can be called on its own.
void kyt_cake_form(KytCakeArgs& cake, int& status) {
  if (kyt_cake_bad_entry(cake, status)) return;
  form_and_cake(cake, status);
}

void KYT_CAL_CAKE(KytCakeArgs& cake, int& status) {
  if (kyt_cake_bad_entry(cake, status)) return;
  // These proposals use the pixel sizes as they stand before the geometry form; the radii shown in
  // pixels later use the sizes after it.
  kyt_cake_proposals(cake.start_azimuth, cake.end_azimuth, cake.inner_limit, cake.outer_limit,
                     cake.x_pixel_size, cake.y_pixel_size, status);
  KYT_GUI_GEOMETRY(cake.x_pixel_size, cake.y_pixel_size, cake.sample_distance, cake.wavelength,
                   cake.x_beam, cake.y_beam, cake.tilt_rotation, cake.tilt_angle, status);
  if (status != kStatusGood) {
    // An escape from the geometry form is a normal cancel, so the status is cleared and only the
    // flag of -1 tells the caller. Other faults keep their status.
    if (status == kStatusUserEscape) st_reset(status);
    cake.retflag = -1;
    return;
  }
  form_and_cake(cake, status);
}

