// Calibration of the experiment geometry from a calibrant image: the choice
// of calibrant, the control form, the first ring from clicks, and the
// refinement cycles on more and more rings.
#include "kyt_calibrant.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre.h"
#include "kyt_beamcentre_fits.h"
#include "kyt_calibrants.h"
#include "kyt_geometry.h"
#include "kyt_rings.h"
#include "kyt_tilt.h"

namespace {

constexpr const char* kPos = "Subroutine KYT_CALIBRANT V0.9 ";
constexpr int kMaxClicks = 60;
constexpr int kColourRing = 3;
constexpr int kColourLimits = 2;

// The control values of this run, and whether the keys were read.
KytCalibrantControl g_control;
bool g_keys_read = false;

void read_control_keys(int& status) {
  int retstat = 0;
  KytCalibrantControl& c = g_control;
  IO_INQ_IKEYVALUE("CALI_NUMBER_SECTIONS", c.sections, retstat, status);
  IO_INQ_LKEYVALUE("CALI_REJECT_OUTLIERS", c.reject_outliers, retstat, status);
  IO_INQ_RKEYVALUE("CALI_REJECT_LIMIT", c.reject_limit, retstat, status);
  IO_INQ_LKEYVALUE("CALI_FULL_INFO", c.full_info, retstat, status);
  IO_INQ_LKEYVALUE("CALI_REFINE_BEAM", c.refine_beam, retstat, status);
  IO_INQ_LKEYVALUE("CALI_REFINE_DISTANCE", c.refine_distance, retstat, status);
  IO_INQ_LKEYVALUE("CALI_REFINE_WAVELENGTH", c.refine_wavelength, retstat, status);
  IO_INQ_LKEYVALUE("CALI_REFINE_TILT", c.refine_tilt, retstat, status);
  IO_INQ_LKEYVALUE("CALI_EXTRA_ITERATIONS", c.extra_iterations, retstat, status);
  IO_INQ_LKEYVALUE("CALI_REFINE_POLARISATION", c.refine_polarisation, retstat, status);
}

void store_control_keys(int& status) {
  int retstat = 0;
  const KytCalibrantControl& c = g_control;
  IO_SET_IKEYVALUE("CALI_NUMBER_SECTIONS", c.sections, retstat, status);
  IO_SET_LKEYVALUE("CALI_REJECT_OUTLIERS", c.reject_outliers, retstat, status);
  IO_SET_RKEYVALUE("CALI_REJECT_LIMIT", c.reject_limit, retstat, status);
  IO_SET_LKEYVALUE("CALI_FULL_INFO", c.full_info, retstat, status);
  IO_SET_LKEYVALUE("CALI_REFINE_BEAM", c.refine_beam, retstat, status);
  IO_SET_LKEYVALUE("CALI_REFINE_DISTANCE", c.refine_distance, retstat, status);
  IO_SET_LKEYVALUE("CALI_REFINE_WAVELENGTH", c.refine_wavelength, retstat, status);
  IO_SET_LKEYVALUE("CALI_REFINE_TILT", c.refine_tilt, retstat, status);
  IO_SET_LKEYVALUE("CALI_EXTRA_ITERATIONS", c.extra_iterations, retstat, status);
  IO_SET_LKEYVALUE("CALI_REFINE_POLARISATION", c.refine_polarisation, retstat, status);
}

// The picture of the current data, drawn again over whatever was drawn.
struct Picture {
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* xaxis;
  const float* yaxis;
  const float* data;
  const std::uint8_t* mask;
  std::string_view title, xlabel, ylabel, zlabel;

  void draw(int& status) const {
    GS_2DMIMAGE(true, xmaxdat, ymaxdat, data, mask, xaxis, yaxis, xstrelm, ystrelm, xendelm,
                yendelm, title, xlabel, ylabel, zlabel, status);
  }
};

// The form's values, in the units shown.
struct FormValues {
  float distance_mm, wavelength_a, x_pixel_um, y_pixel_um;
  KytCalibrantControl control;
};

// The refinement control form.  Returns true on O.K. (VALUES changed),
// false on CANCEL (VALUES as they were).
bool control_form(FormValues& values, int& status) {
  constexpr int kShown = 13;
  constexpr int kPrepared = 14;
  constexpr int kMax = kPrepared + kGsFormControls;
  const std::vector<std::string> title = {"CALIBRANT PATTERN REFINEMENT",
                                          "OF DISTANCE WAVELENGTH ETC."};
  const std::vector<std::string> help = {"HELP TEXT TO BE ADDED WHEN OPTION COMPLETE",
                                         "(PRESENTLY UNDER DEVELOPMENT)"};
  std::array<std::string, kMax> names = {
      "DISTANCE",         "WAVELENGTH",      "X-PIXEL SIZE",      "Y-PIXEL SIZE",
      "ANGULAR SECTIONS", "REJECT OUTLIERS", "REJECT LIMIT",      "FULL INFO",
      "REFINE BEAM X/Y",  "REFINE DISTANCE", "REFINE WAVELENGTH", "REFINE TILT",
      "EXTRA ITERATIONS", "REFINE POLARISATION"};
  const std::array<int, kPrepared> types = {
      kGsFieldReal,    kGsFieldReal,    kGsFieldReal,    kGsFieldReal,    kGsFieldInteger,
      kGsFieldLogical, kGsFieldReal,    kGsFieldLogical, kGsFieldLogical, kGsFieldLogical,
      kGsFieldLogical, kGsFieldLogical, kGsFieldLogical, kGsFieldLogical};
  const std::array<std::string, kPrepared> descriptions = {
      "SAMPLE TO DETECTOR DISTANCE (MM) (STARTING)",
      "WAVELENGTH (ANGSTROMS) (STARTING)",
      "SIZE OF HORIZONTAL PIXELS (MICRONS)",
      "SIZE OF VERTICAL PIXELS (MICRONS)",
      "NUMBER OF AZIMUTHAL SECTIONS",
      "REJECT OUT-LYING POSITIONS AND RE-REFINE",
      "REJECT LIMIT FROM IDEAL (STANDARD DEVIATIONS)",
      "OUTPUT FULL INFORMATION",
      "REFINE X/Y BEAM CENTRE",
      "REFINE SAMPLE TO DETECTOR DISTANCE",
      "REFINE X-RAY WAVELENGTH",
      "REFINE DETECTOR NON-ORTHOGONALITY",
      "FIT INTERMEDIATE NUMBER OF RINGS",
      "REFINE VALUE OF POLARISATION FACTOR"};
  std::array<std::string, kMax> prompts = {
      "Enter approximate sample to detector distance (mm)",
      "Enter approximate X-ray wavelength (Angstroms)",
      "Enter dimension of pixels horizontally, as displayed (mm)",
      "Enter dimension of pixels vertically, as displayed (mm)",
      "Enter number of azimuthal divisions to find average ring positions",
      "Enter \"YES\" to reject badly fittingpositions and re-fit without them",
      "Enter number of standard deviations from ideal before rejection",
      "Enter \"YES\" to output full diagnostics information in terminal window",
      "Refine x/y beam centre",
      "Refine sample to detector distance",
      "Refine x-ray wavelength",
      "Refine detector non-orthogonality",
      "Enter \"YES\" to add extra partialfitting iterations for difficult probl",
      "Enter \"YES\" to refine valueof the polarisation factor from the data in"};
  std::array<bool, kPrepared> range = {true, true, true, true,  true,  false, true,
                                       false, false, false, false, false, false, false};
  std::array<int, kPrepared> int_min{}, int_max{}, int_values{};
  std::array<float, kPrepared> real_min{}, real_max{}, real_values{};
  std::array<bool, kPrepared> log_values{};
  std::array<std::string, kPrepared> text_values{};
  const auto real_field = [&](int k, float lo, float hi, float value) {
    real_min[k] = lo;
    real_max[k] = hi;
    real_values[k] = value;
  };
  const KytCalibrantControl& c = values.control;
  real_field(0, 0.0f, 10000.0f, values.distance_mm);
  real_field(1, 0.01f, 10000.0f, values.wavelength_a);
  real_field(2, 0.01f, 10000.0f, values.x_pixel_um);
  real_field(3, 0.01f, 10000.0f, values.y_pixel_um);
  int_min[4] = 10;
  int_max[4] = 360;
  int_values[4] = c.sections;
  log_values[5] = c.reject_outliers;
  real_field(6, 2.0f, 100.0f, c.reject_limit);
  log_values[7] = c.full_info;
  log_values[8] = c.refine_beam;
  log_values[9] = c.refine_distance;
  log_values[10] = c.refine_wavelength;
  log_values[11] = c.refine_tilt;
  log_values[12] = c.extra_iterations;
  log_values[13] = c.refine_polarisation;

  int retstat = 0;
  GS_FORM(2, 2, title, 2, 2, help, kMax, kShown, names, types, descriptions, prompts, range,
          int_min, int_max, real_min, real_max, int_values, log_values, real_values,
          text_values, retstat, status);
  if (status != kStatusGood || retstat != 0) return false;

  values.distance_mm = real_values[0];
  values.wavelength_a = real_values[1];
  values.x_pixel_um = real_values[2];
  values.y_pixel_um = real_values[3];
  KytCalibrantControl& out = values.control;
  out.sections = int_values[4];
  out.reject_outliers = log_values[5];
  out.reject_limit = real_values[6];
  out.full_info = log_values[7];
  out.refine_beam = log_values[8];
  out.refine_distance = log_values[9];
  out.refine_wavelength = log_values[10];
  out.refine_tilt = log_values[11];
  out.extra_iterations = log_values[12];
  out.refine_polarisation = log_values[13];
  return true;
}

// The first ring's prompt and information lines for calibrant ITEM.
void first_ring_texts(std::string_view item, std::string& prompt,
                      std::vector<std::string>& info) {
  const bool salt = item == "SODIUM CHLORIDE";
  prompt = salt ? "CLICK ON THE 200 (SECOND) SAMPLE RING (>=3)"
                : "INPUT COORDINATES ON INNER SAMPLE RING (>=3)";
  std::string first = "Click on three or more coordinates on the 111";
  if (item == "ALUMINA (Al2O3)")
    first = "Click on three or more coordinates on the 1 0 -2";
  else if (item == "LANTHANUM HEXABORIDE")
    first = "Click on three or more coordinates on the 100";
  else if (item == "PARAFFIN WAX")
    first = "Click on three or more coordinates on the first";
  else if (salt)
    first = "Click on three or more coordinates on the 200";
  info = {first,
          salt ? "reflection ring (the second from the centre)."
               : "reflection ring (the closest to the centre).",
          "If 3 or 4 coordinates are entered a circle",
          "will fitted, otherwise an ellipse will be",
          "fitted. If there are more coordinates than",
          "fitted variables, then an estimate of the",
          "positional error will be produced."};
}

void warning_box(const std::string& line, int& status) {
  const std::vector<std::string> lines = {line};
  GS_FWARNING(1, 1, lines, status);
}

std::string g14(double value) { return kyt_format_g(value, 14, 7); }

// The rings of the calibrant that take part in a cycle: the first N of
// those that can be predicted at the wavelength (0-based calibrant ring
// numbers).
struct RingChoice {
  std::vector<int> usable;   // predictable rings, in calibrant order
  std::vector<int> left_out;
};

RingChoice choose_rings(int number, const float* d, float wavelength) {
  RingChoice choice;
  for (int k = 0; k < number; ++k)
    (kyt_calibrant_ring_predictable(wavelength, d[k]) ? choice.usable : choice.left_out)
        .push_back(k);
  return choice;
}

// Writes one warning naming the rings left out, when they are not those
// named last.
void warn_left_out(const std::vector<int>& left_out, std::vector<int>& named, int& status) {
  if (left_out.empty() || left_out == named) return;
  named = left_out;
  std::string line = "WARNING: Rings that cannot be predicted at this wavelength, left out:";
  for (int k : left_out) {
    line += ' ';
    line += std::to_string(k + 1);
  }
  IO_WRITE(line, status);
}

double two_theta_of(double wavelength, double d) { return 2.0 * std::asin(wavelength / (2.0 * d)); }

// The state of one refinement.
struct Refinement {
  const Picture& picture;
  const KytCalibrantControl& control;
  std::string_view item;
  int number;                              // rings of the calibrant
  const float* d;                          // their d-spacings (metres)
  float x_pixel_size, y_pixel_size;
  float detector_gain;
  float& distance;
  float& wavelength;
  float& x_beam;
  float& y_beam;
  float& tilt_rotation;
  float& tilt_angle;
  float& polarisation_factor;
  float caller_x_beam, caller_y_beam;      // put back when the beam is fixed
  float detector_rotation;

  float r1 = 0.0f, r2 = 0.0f, angle = 0.0f, error = 0.0f;
  float half_width = 0.0f;
  float ring_d[kKytMaxRings] = {};         // d-spacings of the store's rings
  int rings = 0;                           // rings of the last cycle
  std::vector<int> named_left_out = {};

  void find_rings(int n, bool integrated, int& status) {
    KytComRings& store = DRAV_KYT_COMRINGS;
    KYT_FINDRINGS(control.full_info, picture.xmaxdat, picture.ymaxdat, picture.xstrelm,
                  picture.ystrelm, picture.xendelm, picture.yendelm, picture.data, picture.mask,
                  x_pixel_size, y_pixel_size, x_beam, y_beam, kKytMaxRings, n, store.R,
                  half_width, control.sections, integrated, kKytMaxRingCoordinates, store.N,
                  &store.X[0][0], &store.Y[0][0], &store.W[0][0], &store.A[0][0], status);
  }
  void mark_rings(int n, int& status) {
    const KytComRings& store = DRAV_KYT_COMRINGS;
    KYT_TILTDISPLAY(x_pixel_size, y_pixel_size, kKytMaxRingCoordinates, kKytMaxRings, n, store.N,
                    &store.X[0][0], &store.Y[0][0], status);
  }
  // The inner search limit of a ring of RADIUS, drawn; a limit inside the
  // beam centre is drawn there.
  float inside(float radius) const { return std::max(radius - half_width, 0.0f); }
  void draw_ring(float radius, bool limits, int& status) {
    KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, radius, radius, angle, kColourRing,
                status);
    if (!limits) return;
    KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, inside(radius), inside(radius),
                angle, kColourLimits, status);
    KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, radius + half_width,
                radius + half_width, angle, kColourLimits, status);
  }

  // Puts the predictable rings of the cycle into the store with their
  // predicted radii (ring 1 keeping KEEP_FIRST when that is not negative);
  // returns their number, at most TARGET.
  int predict(int target, float keep_first, int& status) {
    const RingChoice choice = choose_rings(number, d, wavelength);
    warn_left_out(choice.left_out, named_left_out, status);
    const int n = std::min<int>(target, static_cast<int>(choice.usable.size()));
    for (int j = 0; j < n; ++j) {
      const double dk = d[choice.usable[static_cast<std::size_t>(j)]];
      ring_d[j] = static_cast<float>(dk);
      DRAV_KYT_COMRINGS.D[j] = ring_d[j];
      DRAV_KYT_COMRINGS.R[j] =
          static_cast<float>(distance * std::tan(two_theta_of(wavelength, dk)));
    }
    if (n > 0 && keep_first >= 0.0f) DRAV_KYT_COMRINGS.R[0] = keep_first;
    return n;
  }

  void fit(int n, int& status) {
    float rms = 0.0f;
    KYT_FITCALIBRANT(control.full_info, kKytMaxRings, n, ring_d, false, detector_gain,
                     control.reject_outliers, control.reject_limit, control.refine_beam,
                     control.refine_distance, control.refine_wavelength, control.refine_tilt,
                     distance, wavelength, x_beam, y_beam, tilt_rotation, tilt_angle, rms,
                     status);
  }

  void results(bool final_block, int& status) {
    const double deg = 180.0 / M_PI;
    const double angstroms = static_cast<double>(wavelength) * 1.0e10;
    IO_WRITE("INFO: Refined Beam centre = " + kyt_format_f(x_beam / x_pixel_size, 12, 3) +
                 kyt_format_f(y_beam / y_pixel_size, 12, 3) + " (pixels)",
             status);
    IO_WRITE("INFO: Refined Beam centre = " + kyt_format_f(x_beam * 1000.0, 12, 3) +
                 kyt_format_f(y_beam * 1000.0, 12, 3) + " (mm)",
             status);
    IO_WRITE("INFO: Refined sample to detector distance = " +
                 kyt_format_f(distance * 1000.0, 12, 3) + " mm",
             status);
    IO_WRITE("INFO: Refined wavelength = " + kyt_format_f(angstroms, 12, 5) + " Angstroms",
             status);
    if (final_block)
      IO_WRITE("      Energy (keV) = " + kyt_format_f(kKytKevAngstroms / angstroms, 12, 5),
               status);
    IO_WRITE("INFO: Refined tilt plane rotation angle = " +
                 kyt_format_f(tilt_rotation * deg, 12, 3) + " degrees",
             status);
    IO_WRITE("INFO: Refined tilt angle = " + kyt_format_f(tilt_angle * deg, 12, 3) + " degrees",
             status);
    IO_WRITE("INFO: ROT X = " + kyt_format_f(tilt_angle * std::cos(tilt_rotation) * deg, 12, 3) +
                 "   ROT Y = " + kyt_format_f(tilt_angle * std::sin(tilt_rotation) * deg, 12, 3) +
                 " degrees",
             status);
    if (final_block)
      IO_WRITE("INFO: Stability indicator (proportional to D-spacing; Angstroms) = " +
                   kyt_format_f(angstroms / (2.0 * std::sin(0.5 * std::atan2(0.1, distance))),
                                10, 5),
               status);
  }

  void run(int num_clicks, const float* x_clicks, const float* y_clicks, float form_distance,
           int& status);
};

void Refinement::run(int num_clicks, const float* x_clicks, const float* y_clicks,
                     float form_distance, int& status) {
  const bool full = control.full_info;

  // The first ring from the clicks.
  std::vector<float> xm(static_cast<std::size_t>(num_clicks)),
      ym(static_cast<std::size_t>(num_clicks));
  for (int i = 0; i < num_clicks; ++i) {
    xm[static_cast<std::size_t>(i)] = x_clicks[i] * x_pixel_size;
    ym[static_cast<std::size_t>(i)] = y_clicks[i] * y_pixel_size;
  }
  const bool circle = num_clicks <= 4;
  if (circle) {
    KYT_LSQCIRCLE(kMaxClicks, num_clicks, xm.data(), ym.data(), x_beam, y_beam, r1, error, status);
    r2 = r1;
    angle = 0.0f;
  } else {
    KYT_LSQELLIPSE(kMaxClicks, num_clicks, xm.data(), ym.data(), x_beam, y_beam, r1, r2, angle,
                   error, status);
  }
  if (status != kStatusGood) return;
  IO_WRITE("INFO: Best fit centre X / Y (mm) = " + g14(x_beam * 1000.0) + g14(y_beam * 1000.0),
           status);
  IO_WRITE("INFO: Best fit centre X / Y (pixels) = " + g14(x_beam / x_pixel_size) +
               g14(y_beam / y_pixel_size),
           status);
  IO_WRITE("INFO: Best fit radius 1, radius 2 (mm) = " + g14(r1 * 1000.0) + g14(r2 * 1000.0),
           status);
  if (circle) {
    IO_WRITE("INFO: Best fit radius (X-pixels) = " + g14(r1 / x_pixel_size), status);
  } else {
    IO_WRITE("INFO: Best fit radius 1, radius 2 (X-pixels) = " + g14(r1 / x_pixel_size) +
                 g14(r2 / x_pixel_size),
             status);
    IO_WRITE("INFO: Best fit angle of axis 1 (degrees) = " + g14(angle * 180.0 / M_PI), status);
  }
  if (num_clicks == 4 || num_clicks >= 6) {
    IO_WRITE("INFO: Estimated coordinate radial position error (mm) = " + g14(error * 1000.0),
             status);
    IO_WRITE("INFO: Estimated coordinate radial position error (X pixels) = " +
                 g14(error / x_pixel_size),
             status);
  }

  // The first ring measured all round.
  half_width = kyt_calibrant_half_width(item, r1, r2);
  DRAV_KYT_COMRINGS.R[0] = (r1 + r2) * 0.5f;
  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, r1, r2, angle, kColourRing, status);
  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, inside(r1), inside(r2), angle,
              kColourLimits, status);
  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, r1 + half_width, r2 + half_width, angle,
              kColourLimits, status);
  const std::vector<std::string> calculating = {"CALCULATING COORDINATES ON INNER RING"};
  GS_FPROMPT(1, 1, calculating, status);
  find_rings(1, false, status);
  if (status != kStatusGood) return;
  if (full)
    IO_WRITE("INFO: Number of acceptable coordinates on ring = " +
                 kyt_format_i(DRAV_KYT_COMRINGS.N[0], 3),
             status);
  mark_rings(1, status);
  if (full) IO_WRITE("INFO: Fitting ellipse to centre of gravity coordinates", status);
  KYT_LSQELLIPSE(kKytMaxRingCoordinates, DRAV_KYT_COMRINGS.N[0], DRAV_KYT_COMRINGS.X[0],
                 DRAV_KYT_COMRINGS.Y[0], x_beam, y_beam, r1, r2, angle, error, status);
  if (status != kStatusGood) return;
  if (full)
    KYT_TILTINFO(x_pixel_size, y_pixel_size, DRAV_KYT_COMRINGS.N[0], x_beam, y_beam, r1, r2,
                 angle, error, status);

  // The distance the first ring implies at the form's wavelength.  A ring
  // that cannot be predicted gives no estimate, which fails the check.
  const double first_two_theta = two_theta_of(wavelength, d[0]);
  const double estimate = std::min(r1, r2) / std::tan(first_two_theta);
  if (full)
    IO_WRITE("INFO: Estimated sample to detector distance = " +
                 kyt_format_f(estimate * 1000.0, 12, 3) + " mm",
             status);
  const double ratio = estimate / form_distance;
  if (!(ratio >= 0.8 && ratio <= 1.2)) {
    IO_WRITE("WARNING: The calculated sample to detector distance (given the initial", status);
    IO_WRITE("         estimate of the wavelength)  is  too different from  the user", status);
    IO_WRITE("\t estimate of  the wavelength.  Please check the initial values", status);
    IO_WRITE("         of  both the distance and the wavelength and alter them using", status);
    IO_WRITE("         the graphical entry form. Also check that you are using the", status);
    IO_WRITE("         correct ring.", status);
    warning_box("WARNING: Too poor initial values for distance and wavelength", status);
    return;
  }

  // Starting values.
  float start_distance = distance;
  if (control.refine_distance) {
    start_distance = static_cast<float>(estimate);
  } else if (control.refine_wavelength) {
    wavelength = kyt_calibrant_start_wavelength(d[0], std::min(r1, r2), distance);
    IO_WRITE("INFO: Initial wavelength, based on fixed distance = " +
                 kyt_format_f(wavelength * 1.0e10, 8, 5) + " Angstroms",
             status);
  }

  // Cycle 1.
  const int usable = static_cast<int>(choose_rings(number, d, wavelength).usable.size());
  const std::vector<int> cycles = kyt_calibrant_cycles(usable, control.extra_iterations);
  distance = start_distance;
  const float first_radius = DRAV_KYT_COMRINGS.R[0];
  int n = predict(cycles.front(), first_radius, status);
  if (n < 1) return;
  for (int k = 1; k < n; ++k) draw_ring(DRAV_KYT_COMRINGS.R[k], true, status);
  if (!control.refine_beam) {
    x_beam = caller_x_beam;
    y_beam = caller_y_beam;
  }
  find_rings(n, false, status);
  mark_rings(n, status);
  fit(n, status);
  if (status != kStatusGood) return;
  if (full || usable <= 4) results(false, status);
  picture.draw(status);
  mark_rings(n, status);
  half_width *= 0.5f;

  // The further cycles, each on rings predicted from the refined geometry.
  for (std::size_t c = 1; c < cycles.size() && status == kStatusGood; ++c) {
    n = predict(cycles[c], -1.0f, status);
    if (n < 1) return;
    for (int k = 0; k < n; ++k) draw_ring(DRAV_KYT_COMRINGS.R[k], false, status);
    GS_UPDATE(status);
    find_rings(n, false, status);
    mark_rings(n, status);
    fit(n, status);
    if (status != kStatusGood) return;
    if (c + 1 == cycles.size()) {
      results(true, status);
      picture.draw(status);
      mark_rings(n, status);
    }
  }
  rings = n;
  for (int k = 0; k < n; ++k) draw_ring(DRAV_KYT_COMRINGS.R[k], true, status);
  GS_UPDATE(status);

  if (control.refine_polarisation && status == kStatusGood) {
    const std::vector<std::string> lines = {"CALCULATING INTEGRATED INTENSITES"};
    GS_FPROMPT(1, 1, lines, status);
    find_rings(n, true, status);
    KYT_LSQPOLARISATION(distance, kKytMaxRings, n, kKytMaxRingCoordinates, polarisation_factor,
                        status);
    IO_WRITE("INFO: Refined polarisation factor = " + kyt_format_f(polarisation_factor, 8, 5),
             status);
  }

  if (status != kStatusGood) return;
  KYT_SET_GEOMETRY(true, x_beam / x_pixel_size, y_beam / y_pixel_size, distance, wavelength,
                   tilt_rotation, tilt_angle, detector_rotation, status);
}

}  // namespace

const KytCalibrantControl& kyt_calibrant_control() { return g_control; }

void kyt_calibrant_new_run() {
  g_control = KytCalibrantControl{};
  g_keys_read = false;
}

std::vector<int> kyt_calibrant_cycles(int num_rings, bool extra_iterations) {
  const int n = std::max(num_rings, 0);
  std::vector<int> cycles = {std::min(n, 4)};
  if (n > 4) {
    if (extra_iterations) {
      cycles.push_back(std::min(n, 7));
      cycles.push_back(std::min(n, 11));
    }
    cycles.push_back(std::min(n, 15));
  }
  return cycles;
}

float kyt_calibrant_half_width(std::string_view item, float radius1, float radius2) {
  const std::string name = io_trim(item);
  float h = std::max(radius1, radius2) * 0.125f;
  if (name == "PARAFFIN WAX" || name == "SODIUM CHLORIDE") h *= 0.5f;
  return h;
}

float kyt_calibrant_start_wavelength(float d_spacing, float radius, float distance) {
  return static_cast<float>(2.0 * d_spacing *
                            std::sin(0.5 * std::atan2(static_cast<double>(radius), distance)));
}

bool kyt_calibrant_ring_predictable(float wavelength, float d_spacing) {
  if (!(d_spacing > 0.0f) || !(wavelength > 0.0f)) return false;
  const double s = static_cast<double>(wavelength) / (2.0 * d_spacing);
  // 2-theta below 90 degrees: sin(theta) below sin(45 degrees).
  return s < std::sqrt(0.5);
}

void KYT_CALIBRANT(bool /*gui*/, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float xaxis[], const float yaxis[], const float data[],
                   const std::uint8_t mask[], std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, float& x_pixel_size,
                   float& y_pixel_size, float detector_gain, float& sample_distance,
                   float& polarisation_factor, float& x_beam, float& y_beam, float& wavelength,
                   float& tilt_rotation, float& tilt_angle, int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;

  // The stored geometry: distance and wavelength for the form, the rest for
  // this routine only.
  bool defined = false;
  float stored_x = x_beam / x_pixel_size, stored_y = y_beam / y_pixel_size;
  float stored_rotation = tilt_rotation, stored_angle = tilt_angle, detector_rotation = 0.0f;
  KYT_INQ_GEOMETRY(defined, stored_x, stored_y, sample_distance, wavelength, stored_rotation,
                   stored_angle, detector_rotation, status);
  if (status != kStatusGood) return;

  const Picture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis,  yaxis,
                        data,    mask,    title,   xlabel,  ylabel,  zlabel};

  // The calibrant.
  std::string item;
  KYT_INP_CALIBRANT(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, xaxis, yaxis,
                    data, mask, title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size,
                    kKytCalibrantItemLength, item, status);
  if (status != kStatusGood) return;
  item = io_trim(item);
  if (item == "CANCEL") return;
  int number = 0;
  float d[kKytMaxCalibrantRings] = {};
  if (item == "USER DEFINED") {
    int retstat = 0;
    KYT_CALIBRANT_USER(kKytMaxCalibrantRings, retstat, number, d, status);
    if (status != kStatusGood) return;
    if (retstat != 0 || number < 1) {
      picture.draw(status);
      return;
    }
  } else if (!kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, number, d)) {
    return;
  }

  // The control form.
  if (!g_keys_read) {
    read_control_keys(status);
    if (status != kStatusGood) return;
    g_keys_read = true;
  }
  FormValues values{sample_distance * kKytMetresToMillimetres,
                    wavelength * kKytMetresToAngstroms, x_pixel_size * kKytMetresToMicrons,
                    y_pixel_size * kKytMetresToMicrons, g_control};
  const bool ok = control_form(values, status);
  if (status != kStatusGood) return;
  if (!ok) {
    picture.draw(status);
    return;
  }
  sample_distance = values.distance_mm / kKytMetresToMillimetres;
  wavelength = values.wavelength_a / kKytMetresToAngstroms;
  x_pixel_size = values.x_pixel_um / kKytMetresToMicrons;
  y_pixel_size = values.y_pixel_um / kKytMetresToMicrons;
  g_control = values.control;
  store_control_keys(status);
  const float caller_x_beam = x_beam, caller_y_beam = y_beam;
  picture.draw(status);
  if (status != kStatusGood) return;

  // The first ring, clicked.
  std::string prompt;
  std::vector<std::string> info;
  first_ring_texts(item, prompt, info);
  int num_clicks = 0;
  float x_clicks[kMaxClicks] = {}, y_clicks[kMaxClicks] = {};
  GS_INPS_FCOORDINATES(true, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                       mask, xaxis, yaxis, title, xlabel, ylabel, zlabel, prompt,
                       static_cast<int>(info.size()), info, false, kMaxClicks, num_clicks,
                       x_clicks, y_clicks, status);
  if (status == kStatusUserEscape) {
    status = kStatusGood;
    return;
  }
  if (status != kStatusGood) return;
  if (num_clicks < 3) {
    warning_box("WARNING: Less than three coordinates input", status);
    return;
  }

  Refinement refinement{picture,       g_control,         item,          number,
                        d,             x_pixel_size,      y_pixel_size,  detector_gain,
                        sample_distance, wavelength,      x_beam,        y_beam,
                        tilt_rotation, tilt_angle,        polarisation_factor,
                        caller_x_beam, caller_y_beam,     detector_rotation};
  refinement.run(num_clicks, x_clicks, y_clicks, sample_distance, status);
}
