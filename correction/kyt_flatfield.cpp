// Flat fields from a flood-field image, and the image-intensifier check.
#include "kyt_flatfield.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "io.h"
#include "kyt_polyfit.h"
#include "ma.h"

namespace {

// The on-axis absorption, kept for the run.
float g_absorption = 0.0f;

// The image-intensifier model, kept for the run.
struct XriiModel {
  // Makes the first call propose the middle of the region as the centre; the zeros below are
  // placeholders until then.
  bool first_call = true;
  // Radii and thicknesses are in metres and the absorption coefficients per metre. Each radius is
  // that of the outer surface, so the inner surface of the detection layer lies at r1 - t1.
  float r1 = 0.4f, t1 = 0.0005f, absorption1 = 0.0f;
  float r2 = 0.45f, t2 = 0.0008f, absorption2 = 0.0f;
  float distance = 0.3f;
  float centre_x = 0.0f, centre_y = 0.0f;
} g_xrii;

// The longest profile a centre may ask for (elements).
constexpr long long kMaxProfile = 10000000;

const std::vector<std::string> kRealError = {"Must be valid real number"};
const std::vector<std::string> kRangeError = {"Must be valid real number within given range"};

// With range false the limits are not meant to apply, and the callers pass 0 for both.
void ask(bool range, float low, float high, const char* prompt, std::vector<std::string> help,
         const std::vector<std::string>& error, float& value, int& status) {
  IO_INPR(range, low, high, true, prompt, static_cast<int>(help.size()), help, 1, error, value,
          status);
}

// Asks a pixel size in microns (SIZE, the default, in metres); the answer
// in metres.  ERROR: the line shown for a value out of range.
void ask_pixel_size(const char* prompt, const char* help, const std::vector<std::string>& error,
                    float& size, int& status) {
  // Works on a copy in microns, so the size in metres is replaced only by an accepted answer:
  // 1.5e-4 m is proposed as 150, and an answer of 100 is stored as 1.0e-4.
  float microns = size * 1.0e6f;
  ask(true, 0.001f, 10000.0f, prompt, {help}, error, microns, status);
  if (status == kStatusGood) size = microns * 1.0e-6f;
}

// A negative number of steps is the refusal mark of kyt_profile_steps. True tells the caller to
// stop before it allocates a profile.
bool profile_too_long(long long nb, int& status) {
  if (nb >= 0) return false;
  IO_WRITE("WARNING: The centre is too far from the region of interest for a radial profile;",
           status);
  IO_WRITE("         the data are unchanged", status);
  return true;
}

}  // namespace

// Finds how many steps of one pixel a radial profile needs to reach from the centre to the
// farthest pixel of the region, or -1 when that passes the limit. The distance is counted in
// pixels, without the pixel sizes.
long long kyt_profile_steps(float centre_x, float centre_y, int xstrelm, int ystrelm,
                            int xendelm, int yendelm, long long limit) {
  double r = 0.0;
  // The point of a rectangle farthest from any given point is one of its corners, so four
  // distances are enough, also for a centre outside the region.
  for (int x : {xstrelm, xendelm})
    for (int y : {ystrelm, yendelm})
      r = std::max(r, std::hypot(static_cast<double>(centre_x) - x,
                                 static_cast<double>(centre_y) - y));
  // Compared as a double, before the conversion below, because converting a value beyond the range
  // of the integer type is undefined.
  if (!std::isfinite(r) || r + 1.0 > static_cast<double>(limit)) return -1;
  // Rounds up past the farthest corner. A centre of (50.5, 50.5) in the region 1..100 by 1..100
  // has its corners at 70.004 pixels, which gives 71.
  return static_cast<long long>(r) + 1;
}

// Fills profile[0..nb], nb + 1 elements, with the factor for a pixel n x-pixel widths away from
// the centre. The factor joins the slant geometry, the fitted emission of the source and the
// absorption along the slanted path, each relative to the axis. False means the profile must not
// be used.
bool KYT_CALPROFILE(float first_angle, float last_angle, int max_coefficients, int order,
                    const float* coefficients, float distance, float x_pixel_size,
                    float absorption, int nb, float* profile, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CALPROFILE V0.6";
  (void)max_coefficients;
  if (st_bad_entry(status, kPos)) return false;
  // Evaluates the fitted polynomial, of order + 1 coefficients, at a single angle; a failure shows
  // in the captured status, which ends the loop below.
  const auto emission = [&](float degrees) {
    float value = 0.0f;
    MA_CAL_POLYNOMIAL(false, first_angle, last_angle, order + 1, order, coefficients, 1, 1,
                      &degrees, &value, status);
    return static_cast<double>(value);
  };
  // The emission on the axis is taken from the fit, since a measured scan generally lacks the
  // angle 0 behind the beam-stop.
  const double e0 = emission(0.0f);
  const double t0 = 1.0 - absorption;
  for (int n = 0; n <= nb && status == kStatusGood; ++n) {
    // The angle between the axis and the line to the pixel. With a distance of 0.25 m and pixels
    // of 1.0e-4 m, n = 1000 is 0.1 m off the axis, or about 21.8 degrees.
    const double theta = std::atan2(static_cast<double>(n) * x_pixel_size, distance);
    // The path to the pixel, and through a flat layer, is longer than on the axis by this ratio:
    // about 1.077 at 21.8 degrees.
    const double k = 1.0 / std::cos(theta);
    // The fraction absorbed on the slanted path relative to that on the axis, the transmission
    // through k thicknesses being t0 to the power k. An absorption of 0.2 with k = 2 gives (1 -
    // 0.64) / 0.2 = 1.8. Close to 0 the quotient would tend to 0/0, so 1 switches the term off.
    const double a = absorption > 1.0e-6f ? (1.0 - std::pow(t0, k)) / absorption : 1.0;
    const double e = emission(static_cast<float>(theta * 180.0 / 3.1415926));
    // Written as a negated comparison so that a NaN from the fit is refused as well. A zero or
    // negative emission would give an infinite or negative factor.
    if (!(e > 0.0) || !(e0 > 0.0)) {
      IO_WRITE("WARNING: The fitted emission of the source is not above zero at some angle;",
               status);
      IO_WRITE("         no flat-field profile can be calculated", status);
      return false;
    }
    // The centre is the reference: its factor is exactly 1.
    profile[n] = n == 0 ? 1.0f : static_cast<float>(k * k * k * e0 / (e * a));
  }
  return status == kStatusGood;
}

// Multiplies each pixel of the region by the profile factor nearest to its radius, without
// interpolation. The profile must hold nb + 1 elements and be built with the same x pixel size.
void KYT_CALFLATFIELD(int nb, const float* profile, float centre_x, float centre_y,
                      float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
                      int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
                      int& status) {
  constexpr const char* kPos = "Subroutine KYT_CALFLATFIELD V0.1";
  (void)ymaxdat;
  if (st_bad_entry(status, kPos)) return;
  for (int j = ystrelm; j <= yendelm; ++j) {
    // The centre of pixel j lies at j - 0.5: for a centre coordinate of 50, pixel 51 is half a
    // pixel away.
    const double dy = ((j - static_cast<double>(centre_y)) - 0.5) * y_pixel_size;
    for (int i = xstrelm; i <= xendelm; ++i) {
      const double dx = ((i - static_cast<double>(centre_x)) - 0.5) * x_pixel_size;
      // The distance is measured in metres and then counted in x pixels, the step of the profile,
      // so that pixels need not be square: three rows of 200 microns with x pixels of 100 microns
      // are 6 steps.
      const double r = std::sqrt(dx * dx + dy * dy) / x_pixel_size;
      // The cap keeps the rounding within the range of a 64-bit integer. The clamp keeps the index
      // inside the profile, so a radius beyond its end takes the last factor.
      const long long n = std::clamp(std::llround(std::min(r, 9.0e18)), 0LL,
                                     static_cast<long long>(nb));
      data[ma_index(i, j, xmaxdat)] *= profile[n];
    }
  }
}

// Uses the first and last axis values of the table as its range, so n must be at least 1.
void KYT_FLTFIELD(int declared_length, int n, float factor, const float* axis, float* values,
                  int& status) {
  MA_1DINTERCORR(declared_length, 1, n, axis[0], axis[n - 1], factor, axis, values, status);
}

void kyt_flatfield_new_run() {
  g_absorption = 0.0f;
  g_xrii = XriiModel{};
}

// Runs in a fixed order: read the source scan, fit a polynomial to it, ask for the geometry, build
// the radial profile, then multiply the data. The data change only in the last step, so a
// cancelled prompt or a refused profile leaves them alone.
void KYT_FLATFIELD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* x_axis, const float* y_axis, float& x_pixel_size,
                   float& y_pixel_size, float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FLATFIELD V0.13";
  (void)x_axis, (void)y_axis;
  if (st_bad_entry(status, kPos)) return;
  constexpr int kPoints = 3000, kMaxOrder = 200;
  KytPolyfitArrays fit;
  if (!fit.reserve(kPoints, kMaxOrder)) {
    IO_WRITE("ERROR: No enough virtual memory for operation", status);
    return;
  }
  for (const char* line :
       {"INFO: You are required to input  a  file which contains a list of angles",
        "      in degrees and intensity values,  for  the  emission of the flood-",
        "      field source as a function of angle.  This will be used to correct",
        "      the \"flood-field\" image to  a  \"flat-field\" image.  Normally,  the",
        "      angles will vary from slightly above 0.0 to 30 degrees or so. Zero",
        "      degrees is generally missing because  of  the beam-stop.  You  are",
        "      advised not  to  input values which were behind the beam-stop,  as",
        "      this is likely to cause a dis-continuity in  the data.  This  dis-",
        "      continuity would cause problems with the fitting and interpolation",
        "      of the data.", " ",
        "      (Previous,  various options were available to treat such scan data",
        "      here.   These  have  been  removed,  but  the  same facilities are",
        "      available in the main menu.)"})
    IO_WRITE(line, status);
  int n = 0;
  std::string file_name;
  FIO_IN_FREEFORMAT("Enter name of file containing 1-D 2-theta scan of source", kPoints, n,
                    fit.x.data(), fit.y.data(), file_name, status);
  if (status != kStatusGood) return;
  // Orders the scan by angle, so the input file need not be sorted for the fit.
  MA_SORT(kPoints, n, fit.x.data(), fit.y.data(), status);
  float first = 0.0f, last = 0.0f;
  int order = 0;
  // Delivers the angular limits, the order and the coefficients that KYT_CALPROFILE uses further
  // down to evaluate the emission.
  KYT_POLYNOMIAL(0, kPoints, n, fit.x.data(), fit.y.data(), kMaxOrder, fit.weights.data(),
                 fit.table.data(), fit.residuals.data(), first, last, order,
                 fit.coefficients.data(), status);
  // Gives back the work arrays before the profile is allocated, and also when the fit failed. The
  // coefficients are still needed after this call.
  fit.release_work();
  if (status != kStatusGood) return;

  // The middle of the region is proposed afresh at each call: a region 1..100 gives 50.5.
  float centre_x = (xstrelm + xendelm) / 2.0f, centre_y = (ystrelm + yendelm) / 2.0f;
  ask(false, 0, 0, "FLAT-FIELD CENTRE X-COORDINATE",
      {"Enter X-coordinate of centre flat-field measurement"}, kRealError, centre_x, status);
  if (status != kStatusGood) return;
  ask(false, 0, 0, "FLAT-FIELD CENTRE Y-COORDINATE",
      {"Enter Y-coordinate of centre of flat-field measurement"}, kRealError, centre_y, status);
  if (status != kStatusGood) return;
  const char* bangs = "NOTE: !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! !!!!!!";
  IO_WRITE(bangs, status);
  IO_WRITE("NOTE: UNITS OF SAMPLE DETECTOR DISTANCE HAVE CHANGED TO MILLIMETRES", status);
  IO_WRITE(bangs, status);
  float distance = 250.0f;
  ask(true, 0.001f, 1000000.0f, "SAMPLE: DETECTOR DISTANCE (MILLIMETRES)",
      {"Enter distance from centre of sample to detector (millimetres)"}, kRealError, distance,
      status);
  if (status != kStatusGood) return;
  // The pixel sizes are the caller's own variables: an accepted answer stays in force even if a
  // later prompt is cancelled.
  ask_pixel_size("PIXEL X-SIZE (MICRONS)", "Enter X-size of one pixel in microns", kRealError,
                 x_pixel_size, status);
  if (status != kStatusGood) return;
  ask_pixel_size("PIXEL Y-SIZE (MICRONS)", "Enter Y-size of one pixel in microns", kRealError,
                 y_pixel_size, status);
  if (status != kStatusGood) return;
  // Asked into a copy, so a cancelled prompt does not change the value kept for the run.
  float absorption = g_absorption;
  ask(true, 0.0f, 1.0f, "ON-AXIS ABSORPTION (FOR OFF-AXIS CORRECTION)",
      {"Enter fractional absorption; to be used to calculate off-axis absorption",
       "correction. If no off-axis correction is required enter 0.0. If",
       "off-axis correction is required enter the on-axis axis absorption as a",
       "fraction e.g. If the transmission is 80% enter 0.2 for the absorption."},
      kRealError, absorption, status);
  if (status != kStatusGood) return;
  g_absorption = absorption;

  const long long nb =
      kyt_profile_steps(centre_x, centre_y, xstrelm, ystrelm, xendelm, yendelm, kMaxProfile);
  if (profile_too_long(nb, status)) return;
  std::vector<float> profile;
  try {
    // One element more than the number of steps, because the profile runs from step 0 at the
    // centre to step nb inclusive.
    profile.resize(static_cast<std::size_t>(nb) + 1);
  } catch (const std::bad_alloc&) {
    IO_WRITE("ERROR: No enough virtual memory for operation", status);
    return;
  }
  // The distance was asked in millimetres while the pixel size is in metres; both must have the
  // same unit for the angle, hence the division by 1000.
  if (!KYT_CALPROFILE(first, last, kMaxOrder + 1, order, fit.coefficients.data(), distance / 1000.0f,
                      x_pixel_size, absorption, static_cast<int>(nb), profile.data(), status))
    return;
  KYT_CALFLATFIELD(static_cast<int>(nb), profile.data(), centre_x, centre_y, x_pixel_size,
                   y_pixel_size, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                   status);
  if (status == kStatusGood)
    IO_WRITE("NOTE: Corrected flat-field is in the current data array (don't EXCHANGE)", status);
}

// Tests the geometry of the two-sphere model. It walks along the outer detection surface in steps
// of one pixel, joins each point to the source by a straight line, and ends with an error at the
// first line that cannot be formed or misses the inner surface. All lengths must be in the same
// unit.
void KYT_CALABSORPTION(float r1, float t1, float absorption1, float r2, float t2,
                       float absorption2, float distance, float x_pixel_size, int nb,
                       float* profile, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CALABSORPTION V0.3";
  (void)absorption1, (void)t2, (void)absorption2, (void)profile;
  if (st_bad_entry(status, kPos)) return;
  if (nb <= 0) return st_set(status, kKytBase + 1, kPos);
  // The angle that one pixel covers on the sphere: 1.5e-4 m on a radius of 0.4 m is 0.000375
  // radians.
  const float dtheta = x_pixel_size / r1;
  // Goes no further than half a turn or nb steps, whichever comes first; half a turn in the
  // example is 8377 steps. The minimum is taken in floating point, so a very small angle cannot
  // overflow an integer.
  const double steps = std::min(std::floor(3.1415926 / dtheta), static_cast<double>(nb));
  // Coordinates start at the common centre of the spheres, with the source on the x axis. The
  // distance counts from the outer vessel, so r2 is added: 0.45 + 0.3 = 0.75 m.
  const float sx = r2 + distance, sy = 0.0f;
  const float inner = r1 - t1;
  for (long long k = 0; k <= static_cast<long long>(steps) && status == kStatusGood; ++k) {
    const float alpha = static_cast<float>(k) * dtheta;
    const float px = r1 * std::cos(alpha), py = r1 * std::sin(alpha);
    bool valid = false;
    float gradient = 0.0f, intercept = 0.0f;
    MA_SLOPE(px, py, sx, sy, valid, gradient, intercept, status);
    if (!valid) {
      IO_WRITE("ERROR: The source/detector geometry is impossible, the source cannot", status);
      IO_WRITE("       be on the surface of the detection sphere", status);
      return;
    }
    int crossings = 0;
    // A line this steep is treated as vertical at x = px, which meets the inner circle when px is
    // within its radius; the slope and intercept form is not usable there.
    if (std::fabs(gradient) >= kMaVertical) {
      crossings = std::fabs(px) <= inner ? 2 : 0;
    } else {
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      MA_LINECIRCLE(gradient, intercept, inner, crossings, x1, y1, x2, y2, status);
    }
    if (crossings == 0) {
      IO_WRITE("ERROR: The detector cannot be hit by the X-ray !", status);
      return;
    }
  }
}

// Collects the model of the detector, sizes a profile for the region and passes both to
// KYT_CALABSORPTION. The outcome is given by messages and the status; the image itself is not
// changed.
void KYT_XRIIFLATFIELD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, float& x_pixel_size, float& y_pixel_size, const float* data,
                       int& status) {
  constexpr const char* kPos = "Subroutine KYT_XRIIFLATFIELD V0.1";
  (void)xmaxdat, (void)ymaxdat, (void)data;
  if (st_bad_entry(status, kPos)) return;
  XriiModel& m = g_xrii;
  // Done once per run. Later calls propose the last centre answered, even if the region has moved
  // since; kyt_flatfield_new_run brings this step back.
  if (m.first_call) {
    m.centre_x = (xstrelm + xendelm) / 2.0f;
    m.centre_y = (ystrelm + yendelm) / 2.0f;
    m.first_call = false;
  }
  // A default of 150 microns, applied only when neither size is known; one size that is set is
  // enough to leave both as they are.
  if (x_pixel_size == 0.0f && y_pixel_size == 0.0f) x_pixel_size = y_pixel_size = 1.5e-4f;
  for (const char* line :
       {"INFO: The detector system is modelled by two spheres of finite thicknesses:",
        "      an inner sphere where the X-rays are detected, and an outer sphere",
        "      (vacuum vessel or the detector) which attenuates the X-ray prior",
        "      to possible detection. The source position is assumed to be on-axis.", " "})
    IO_WRITE(line, status);
  // Shared by the two questions about radii. The question marks are escaped because two of them
  // before a closing bracket form a trigraph in language modes that have them.
  const std::vector<std::string> radius_help_tail = {
      "layer. Units are in metres. (For the TOLM XRII/CCD Beryllium system",
      "radius = 0.4m\?\?\?, and the Aluminium system radius = 0.5m\?\?\?)"};
  const auto coefficient_help = [](const char* layer) {
    return std::vector<std::string>{
        std::string("Enter absorption coefficient for the ") + layer + " at the photon",
        "wavelength/energy you wish to correct. The units are per metre and NOT",
        "per centimetre. If you have a value in per centimetre units you should",
        "multiply it by 100. Values for the TOLM XRII/CCD system at different",
        "photon energies/wavelengths are: (to be defined)"};
  };
  auto with_tail = [&](const char* first_line) {
    std::vector<std::string> help = {first_line};
    help.insert(help.end(), radius_help_tail.begin(), radius_help_tail.end());
    return help;
  };
  // Each answer is taken into the kept model at once.
  ask(true, 0.001f, 10.0f, "RADIUS OF DETECTION LAYER (OUTER SURFACE: METRES)",
      with_tail("Enter radius of curvature of the outer surface of the X-ray detection"),
      kRangeError, m.r1, status);
  ask(true, 1.0e-9f, 0.1f, "RADIAL THICKNESS OF DETECTION LAYER (METRES)",
      {"Enter thickness of X-ray detection layer (metres)"}, kRangeError, m.t1, status);
  ask(true, 1.0e-9f, 0.1f, "DETECTION LAYER ABSORPTION COEFFICIENT (PER METRE)",
      coefficient_help("detection layer"), kRangeError, m.absorption1, status);
  ask(true, 0.001f, 10.0f, "RADIUS OF VACUUM LAYER (OUTER SURFACE: METRES)",
      with_tail("Enter radius of curvature of the outer surface of the vacuum vessel"),
      kRangeError, m.r2, status);
  ask(true, 1.0e-9f, 0.1f, "RADIAL THICKNESS OF VACCUM/PROTECTION LAYER (METRES)",
      {"Enter thickness of vacuum/protection layer (metres)"}, kRangeError, m.t2, status);
  ask(true, 1.0e-9f, 0.1f, "VACUUM/PROTECTION LAYER ABSORPTION COEFFICIENT (PER METRE)",
      coefficient_help("vacuum/protection layer"), kRangeError, m.absorption2, status);
  ask(false, 0, 0, "FLAT FIELD CENTRE X-COORDINATE",
      {"Enter X-coordinate of centre flat field measurement"}, kRealError, m.centre_x, status);
  ask(false, 0, 0, "FLAT FIELD CENTRE Y-COORDINATE",
      {"Enter Y-coordinate of centre of flat field measurement"}, kRealError, m.centre_y,
      status);
  ask(true, 1.0e-4f, 100000.0f, "SAMPLE TO DETECTOR (OUTER VACUUM VESSEL) DISTANCE (METRES)",
      {"Enter the distance from the centre of the sample to the outer edge of",
       "the detector vaccum vessel in metres"},
      kRangeError, m.distance, status);
  // One test for the nine questions above, which are asked without a check in between. The pixel
  // sizes below are checked one at a time.
  if (status != kStatusGood) return;
  ask_pixel_size("RAW PIXEL X-SIZE (MICRONS)", "Enter X-size of one raw pixel in microns",
                 kRangeError, x_pixel_size, status);
  if (status != kStatusGood) return;
  ask_pixel_size("RAW PIXEL Y-SIZE (MICRONS)", "Enter Y-size of one raw pixel in microns",
                 kRangeError, y_pixel_size, status);
  if (status != kStatusGood) return;
  const long long nb =
      kyt_profile_steps(m.centre_x, m.centre_y, xstrelm, ystrelm, xendelm, yendelm, kMaxProfile);
  if (profile_too_long(nb, status)) return;
  std::vector<float> profile;
  try {
    profile.resize(static_cast<std::size_t>(nb) + 1);
  } catch (const std::bad_alloc&) {
    // Here a lack of memory is returned in the status, whereas KYT_FLATFIELD reports it with a
    // message.
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  KYT_CALABSORPTION(m.r1, m.t1, m.absorption1, m.r2, m.t2, m.absorption2, m.distance,
                    x_pixel_size, static_cast<int>(nb), profile.data(), status);
}
