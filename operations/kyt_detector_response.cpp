// Detector response workers (see kyt_detector_response.h).
#include "kyt_detector_response.h"

#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_worker_support.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

namespace {

// The answers kept for the run.
struct ResponseAnswers {
  // Both limits are exclusive when the scale K is estimated: with 80 and 254, pixels of exactly 80
  // or 254 are left out. The later assignment of variances treats these two values as inside the
  // range.
  float saturation = 254.0f, fog = 80.0f;  // VARIANCES DEFINITION
  // The film values are copied as one set by KYT_LINEARISE and written back together, so a
  // dialogue that ends with a bad status changes none of them.
  float unit_density = 128.0f, granularity = 3.7f, film_fog = 0.16f;
  float film_saturation = 254.0f, exponent = 0.6f, aperture = 2500.0f, correction = 0.07f;
  // The sensitivity enters as 100 * 4000 / S, so the default of 10000 gives a scale of 40.
  int sensitivity = 10000;
  float latitude = 5.0f;
  // 16 is also the largest number of bits for which KYT_FUJI uses its table.
  int bits = 16;
  float polarisation = 0.96f;
  // The beam centre is in pixels and the distance in metres, so 0.2 is offered to the user as 200
  // mm.
  float x_beam = 0.0f, y_beam = 0.0f, distance = 0.2f;  // geometry where no key holds one
};
// Shared by the workers of this file. Typed answers are stored here only after the whole dialogue
// has ended well, and then serve as the defaults of the next call.
ResponseAnswers kept;

// FUJI's table, filled for the indices 0 .. 2^b - 1 of the call (b <= 16).
std::vector<float> fuji_table;

// The mean of the 3 x 3 block centred on (X, Y) of DATA, or of its 8
// neighbours only.
float block_mean(const float* data, int xmaxdat, int x, int y, bool with_centre) {
  // There is no bounds check: the caller must keep X and Y at least one pixel inside the array on
  // each side. The sum is held in double so that adding float values of different size loses
  // little.
  double sum = 0.0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (with_centre || dx != 0 || dy != 0) sum += data[ma_index(x + dx, y + dy, xmaxdat)];
  // The divisor must match the number of elements added above, 9 with the centre and 8 without it.
  return static_cast<float>(sum / (with_centre ? 9.0 : 8.0));
}

}  // namespace

// Works in two passes: the first estimates the scale K from the scatter of the inner pixels, the
// second writes K times a local mean to each ROI element. DATA is only read, so the neighbours
// seen by the second pass are the ones the first pass saw.
void KYT_VARIANCES(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_VARIANCES V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  float s = kept.saturation, f = kept.fog;
  kyt_ask_real(false, false, 0.0f, 0.0f, "MAXIMUM NON-SATURATED VALUE",
               {"Enter maximum value of reliable range"}, "Enter real number", s, status);
  kyt_ask_real(false, false, 0.0f, 0.0f, "LOWER \"POISSON\" LIMIT (FOG)",
               {"Enter lower limit of reliable \"Poisson\" range"}, "Enter real number", f,
               status);
  // One test covers both questions. Returning here leaves the kept answers and the variances as
  // they were.
  if (status != kStatusGood) return;
  kept.saturation = s;
  kept.fog = f;
  // The estimate, summed in one fixed order.
  long n = 0;
  double sum_q = 0.0;
  // The loops stay one pixel inside the ROI so that the 3 x 3 block never leaves it. A ROI with
  // fewer than three rows or columns therefore gives no samples, and n stays 0.
  for (int y = r.ys + 1; y <= r.ye - 1; ++y)
    for (int x = r.xs + 1; x <= r.xe - 1; ++x) {
      const float v = data[ma_index(x, y, xmaxdat)];
      // Written as a negated condition so that a NaN, for which every comparison is false, is
      // skipped too. The test against 0.0 protects the division by v below when the typed fog
      // limit is negative.
      if (!(v > f && v < s && v > 0.0f)) continue;
      // The centre is left out of the mean so that the pixel's own noise does not pull the mean
      // towards it and shrink the difference.
      const double d = static_cast<double>(v) - block_mean(data, xmaxdat, x, y, false);
      // Dividing by v makes each term an estimate of K for variances proportional to the value: v
      // = 100 with a neighbour mean of 110 adds 100 / 100 = 1.
      sum_q += d * d / v;
      ++n;
    }
  // Without a sample the division by n below would be undefined. The variances keep their previous
  // contents in this case.
  if (n == 0) {
    IO_WRITE("Scaling constant can not be calculated", status);
    return;
  }
  // The difference between a pixel and the mean of 8 neighbours has the variance V + V / 8 = 9/8
  // V, hence the factor 8/9. If each sample added 1, K would be 0.889.
  const float k = static_cast<float>(8.0 / 9.0 * sum_q / static_cast<double>(n));
  IO_WRITE("Scaling constant = " + kyt_fmt_g(k, 12, 5), status);
#pragma omp parallel for schedule(static) if (static_cast<long>(r.width()) * r.height() > 65536)
  // The rows can be shared between threads because each iteration writes only its own element of
  // the variances, and K and the data no longer change.
  for (int y = r.ys; y <= r.ye; ++y)
    for (int x = r.xs; x <= r.xe; ++x) {
      const std::size_t i = ma_index(x, y, xmaxdat);
      const float v = data[i];
      // A block centred on the edge of the ROI would reach outside it, so edge pixels use their
      // own value instead of the local mean.
      const bool border = x == r.xs || x == r.xe || y == r.ys || y == r.ye;
      // Only values strictly outside the limits are treated specially. With K = 0.5 and a fog
      // limit of 80, a pixel of 60 gets 40, the same variance for everything below the limit.
      if (v < f)
        variances[i] = k * f;
      else if (v > s)
        variances[i] = 1.0e20f;
      else
        variances[i] = k * (border ? v : block_mean(data, xmaxdat, x, y, true));
    }
}

// Converts each pixel on its own, without using neighbours. When variances exist, they are
// replaced by values worked out from the film model; their former contents do not enter.
void KYT_LINEARISE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   bool variances_exist, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_LINEARISE V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  // The questions work on this copy, and the kept set is replaced only once the status is known to
  // be good.
  ResponseAnswers a = kept;
  const std::string error = "Enter value within given range";
  kyt_ask_real(false, true, 0.001f, 1.0e6f, "VALUE FOR UNIT OPTICAL DENSITY",
               {"Enter data value corresponding to an optical density of one (usually 128)"},
               error, a.unit_density, status);
  // These five values serve the variances alone. When the questions are skipped, the copy carries
  // the kept values through unchanged.
  if (variances_exist) {
    kyt_ask_real(false, true, 0.1f, 10.0f, "SELWYN GRANULARITY",
                 {"Enter the Selwyn granularity for the film being used:",
                  "e.g. about 3.7 for CEA Reflex 25, 2.9 for Kodirex,",
                  "1.5 for Kodak No Screen, 1.0 for Ilford Industrial G",
                  "(typical values quoted in the literature; check them",
                  "for the film and development used)"},
                 error, a.granularity, status);
    kyt_ask_real(false, true, 0.001f, 2.0f, "FILM FOG LEVEL (OD UNITS)",
                 {"Enter fog level in optical density units of the film being used:",
                  "e.g. 0.16 for fresh CEA film, 0.30 for Kodirex, 0.20 for Kodak No Screen"},
                 error, a.film_fog, status);
    kyt_ask_real(false, true, 0.001f, 1.0e9f, "DATA SATURATION VALUE",
                 {"Enter saturation value for data:",
                  "e.g. highest reliable value, 254.0 for 0-255 microdensitometers"},
                 error, a.film_saturation, status);
    kyt_ask_real(false, true, 0.001f, 2.0f, "GRANULARITY POWER EXPONENT",
                 {"Enter exponent for power law of Selwyn granularity as a function",
                  "of optical density:", "Theoretically it should be 0.5, but empirically 0.6 is found.",
                  "(0.61, for Ilford Industrial G film)"},
                 error, a.exponent, status);
    kyt_ask_real(false, true, 1.0f, 1.0e6f, "APERATURE AREA",
                 {"Enter area of digitilisation aperature in square microns",
                  "e.g. enter 2500 for a 50*50 micron aperature"},
                 error, a.aperture, status);
  }
  kyt_ask_real(false, true, 0.001f, 0.1f, "FILM CORRECTION CONSTANT",
               {"Enter correction constant (0.06 Kodak no-screen C, 0.055 Kodirex, 0.07 CEA)"},
               error, a.correction, status);
  if (status != kStatusGood) return;
  kept = a;
  const double u = a.unit_density, c = a.correction;
  const double g2 = static_cast<double>(a.granularity) * a.granularity;
  kyt_for_roi(r, xmaxdat, [&](std::size_t i) {
    const double x = data[i];
    if (variances_exist) {
      // The fog level is in optical density and must be multiplied by U to compare with data,
      // while the saturation is already a data value. With the defaults, pixels below 128 * 0.16 =
      // 20.48 or above 254 get the large variance.
      if (x < u * a.film_fog || x > a.film_saturation) {
        variances[i] = 1.0e10f;
      } else {
        // This is the derivative of x + C x^2 / U, which carries the variance over to the
        // corrected scale. At x = U = 128 and C = 0.07 it is 1.14.
        const double slope = 1.0 + 2.0 * c * x / u;
        // The density variance G^2 D^(2n) / (2A), with D = x / U, is multiplied by U^2 to reach
        // data units and by the squared slope. With the defaults and x = 128, this is 1.14^2 *
        // 128^2 * 3.7^2 / 5000, about 58.3.
        variances[i] = kyt_to_float(slope * slope * u * u * g2 *
                                    std::pow(x / u, 2.0 * a.exponent) / (2.0 * a.aperture));
      }
    }
    // The correction is applied to pixels outside the fog and saturation limits as well. The
    // variance above needs the uncorrected value, which was read into x first. For x = 128 and the
    // defaults the result is 136.96.
    data[i] = kyt_to_float(x + c * x * x / u);
  });
}

// Rounds each pixel to an integer level, clamps it, and converts it through the table or the
// formula. The variances are scaled, not replaced, so they must hold valid values on entry.
void KYT_FUJI(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              bool variances_exist, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FUJI V0.3";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  for (const char* line :
       {"", "WARNING: User input has changed", "",
        "The linearisation is performed according to the formula:", "",
        "OUT(x, y) = 100 * (4000 / S) * 10**L( IN(x, y) / 2**b - 0.5)", "",
        "where L is the latitude", "      S is the sensitivity", "      b number of bits", "",
        "These values are given in the .inf (or .INF) file."})
    IO_WRITE(line, status);
  // The questions change local copies, which are stored only if all three end with a good status.
  int sensitivity = kept.sensitivity, bits = kept.bits;
  float latitude = kept.latitude;
  IO_INPI(true, 1, 1000000, true, "SENSITIVITY", 1,
          {"Enter sensitivity (S in linearisation formula)"}, 1,
          {"Enter integer value within given range"}, sensitivity, status);
  kyt_ask_real(false, true, 1.0f, 20.0f, "LATITUDE",
               {"Enter latitude (L in linearisation formula)"},
               "Enter real value within given range", latitude, status);
  IO_INPI(true, 8, 32, true, "NUMBER OF BITS", 1,
          {"Enter number of bits (b in linearisation formula)"}, 1,
          {"Enter integer value within given range"}, bits, status);
  if (status != kStatusGood) return;
  kept.sensitivity = sensitivity;
  kept.latitude = latitude;
  kept.bits = bits;

  // Kept in double because 2^b for up to 32 bits does not fit a 32-bit int, while a double holds
  // each level exactly.
  const double levels = std::ldexp(1.0, bits);  // 2^b
  const double scale = 100.0 * 4000.0 / sensitivity;
  // The middle level gives the scale itself: with b = 16, k = 32768 makes the exponent 0 and, for
  // S = 10000, the result 40. With L = 5, level 0 gives 40 * 10^-2.5, about 0.126.
  auto convert = [&](double k) { return scale * std::pow(10.0, latitude * (k / levels - 0.5)); };
  const bool tabulated = bits <= 16;
  if (tabulated) {
    // The size is fixed for the largest case, but only the first 2^b entries are written. Later
    // entries may be left from another call, and the clamp in the pixel loop keeps them from being
    // read. The fill is repeated on each call because S, L or b may have changed, and is finished
    // before the threads start reading.
    fuji_table.resize(65536);
    for (int k = 0; k < static_cast<int>(levels); ++k)
      fuji_table[static_cast<std::size_t>(k)] = static_cast<float>(convert(k));
  }
  // The slope of OUT in IN is OUT L ln(10) / 2^b.
  const double slope_factor = latitude * std::log(10.0) / levels;
  // Each thread counts in its own copy, and the reduction adds them up, so no lock is needed in
  // the loop.
  long clamped = 0;
#pragma omp parallel for schedule(static) reduction(+ : clamped) \
    if (static_cast<long>(r.width()) * r.height() > 65536)
  for (int y = r.ys; y <= r.ye; ++y) {
    // The index is worked out once for each row; the elements of a row follow one another in
    // memory.
    const std::size_t row = ma_index(r.xs, y, xmaxdat);
    for (int x = 0; x < r.width(); ++x) {
      const std::size_t i = row + static_cast<std::size_t>(x);
      // In the default rounding mode halves go to the even neighbour, so 2.5 becomes 2 and 3.5
      // becomes 4.
      double k = std::nearbyint(static_cast<double>(data[i]));
      // The negated test also catches NaN, which would otherwise be turned into a table index. A
      // value such as -0.4 rounds to zero and is not counted as clamped.
      if (!(k >= 0.0)) {
        k = 0.0;
        ++clamped;
      } else if (k > levels - 1.0) {
        // The highest level is 2^b - 1, for 16 bits 65535, the last entry of the table.
        k = levels - 1.0;
        ++clamped;
      }
      const double out = tabulated ? fuji_table[static_cast<std::size_t>(k)] : convert(k);
      data[i] = kyt_to_float(out);
      if (variances_exist) {
        // OUT is already at hand, so the slope costs one multiplication and no second power. For L
        // = 5 and b = 16 the factor is about 0.000176, and an OUT of 40 has a slope of about
        // 0.007.
        const double slope = out * slope_factor;
        variances[i] = kyt_to_float(variances[i] * slope * slope);
      }
    }
  }
  // The message is written after the parallel loop, once for the whole ROI.
  if (clamped > 0)
    IO_WRITE("WARNING: " + std::to_string(clamped) +
                 " pixel value(s) outside 0 to 2**b - 1 were taken as the nearest limit",
             status);
}

void KYT_POLARISATION(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, float& x_pixel_size, float& y_pixel_size,
                      bool variances_exist, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_POLARISATION V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  bool defined = true;
  float wavelength = 1.0e-10f, tilt_rotation = 0.0f, tilt_angle = 0.0f, rotation = 0.0f;
  // The kept beam centre and distance go in as starting values. The wavelength, tilts and rotation
  // are taken only because the call has them; the factor below does not use them.
  KYT_INQ_GEOMETRY(defined, kept.x_beam, kept.y_beam, kept.distance, wavelength, tilt_rotation,
                   tilt_angle, rotation, status);
  if (status != kStatusGood) return;
  float p = kept.polarisation;
  // The pixel sizes are held in metres and shown in microns, so 0.0001 appears as 100.
  float x_microns = x_pixel_size * 1.0e6f, y_microns = y_pixel_size * 1.0e6f;
  float distance_mm = kept.distance * 1000.0f;
  float x_beam = kept.x_beam, y_beam = kept.y_beam;
  // One table feeds both the form and the console prompts, so a new parameter is added in one
  // place. The pointers lead to local variables, which keeps the caller's pixel sizes untouched
  // until the input is accepted.
  struct Field {
    const char *button, *prompt, *help;
    bool range;
    float minimum, maximum;
    float* value;
  } fields[] = {
      {"POLARISATION", "POLARISATION FACTOR", "Enter ratio of horizontal to vertical polarisation",
       true, -1.0f, 1.0f, &p},
      {"X PIXEL SIZE", "SIZE OF PIXEL IN X-DIRECTION (MICRONS)",
       "Enter horizontal size of pixelsin microns", true, 1.0e-4f, 1.0e6f, &x_microns},
      {"Y PIXEL SIZE", "SIZE OF PIXEL IN Y-DIRECTION (MICRONS)",
       "Enter vertical size of pixelsin microns", true, 1.0e-4f, 1.0e6f, &y_microns},
      {"DISTANCE", "SAMPLE TO \"DETECTOR\" DISTANCE (MM)", "Enter sample to detector distance (mm)",
       true, 0.1f, 10000.0f, &distance_mm},
      {"X-BEAM CENTRE", "X-PIXEL COORDINATE OF DIRECT BEAM",
       "Enter X-pixel coordinate of centre of the direct beam", false, 0.0f, 0.0f, &x_beam},
      {"Y-BEAM CENTRE", "Y-PIXEL COORDINATE OF DIRECT BEAM",
       "Enter Y-pixel coordinate of centre of the direct beam", false, 0.0f, 0.0f, &y_beam},
  };
  const bool window = kyt_graphics_window_open();
  if (window) {
    GsFormBuilder form(
        {"CONTROL OF POLARISATION EFFECT", "PARAMETERS"},
        {"This form controls the application of the polarisation",
         "reduction to the intensities of the active data region",
         "(ROI). It serves the simulation of data: a simulated",
         "pattern is made without the effect, and this command",
         "multiplies each pixel by the factor that a polarised",
         "or unpolarised beam gives in its scattering direction.",
         "Real data carry the effect already.",
         "",
         "The reduction concerns Bragg-scattered intensity only;",
         "other scattering processes follow other rules. The",
         "wavelength does not enter: the factor depends only on",
         "the scattering angle 2-theta and the azimuth of each",
         "pixel, worked out for a flat detector at right angles",
         "to the direct beam (no tilt).",
         "",
         "The factor is:",
         "  P = 0.5 (1 + cos^2(2theta))",
         "      - 0.5 p cos(2 phi) sin^2(2theta)",
         "where p is the polarisation factor and phi the azimuth",
         "from the X-axis. Variances are multiplied by P^2.",
         "",
         "The buttons:",
         "",
         "POLARISATION: ratio of horizontal to vertical",
         "  polarisation, from -1.0 to 1.0; 0.0 is an unpolarised",
         "  beam, a synchrotron beam is typically 0.9 to 0.98",
         "X PIXEL SIZE: horizontal size of a pixel in microns;",
         "  kept as the data's X pixel size",
         "Y PIXEL SIZE: vertical size of a pixel in microns;",
         "  kept as the data's Y pixel size",
         "DISTANCE: sample to detector distance in millimetres",
         "X-BEAM CENTRE: X-pixel coordinate of the direct beam",
         "Y-BEAM CENTRE: Y-pixel coordinate of the direct beam",
         "  (the beam centre and distance are used for this",
         "  command only; the geometry is not changed)",
         "",
         "O.K.: apply the effect with the values shown",
         "CANCEL: leave the data unchanged",
         "HELP: this text",
         ""});
    for (const Field& f : fields) {
      if (f.range)
        form.real(f.button, f.minimum, f.maximum, *f.value, f.help, f.prompt);
      else
        form.real(f.button, *f.value, f.help, f.prompt);
    }
    // Leaving here comes before any assignment to the pixel sizes, the kept polarisation or the
    // data.
    if (!form.show(status, GsFormCancel::kQuiet)) return;
  } else {
    for (const Field& f : fields)
      kyt_ask_real(false, f.range, f.minimum, f.maximum, f.prompt, {f.help}, "Enter real number",
                   *f.value, status);
    if (status != kStatusGood) return;
  }
  // Only the polarisation is kept; the typed beam centre and distance are dropped at the end of
  // the call.
  kept.polarisation = p;
  x_pixel_size = x_microns / 1.0e6f;
  y_pixel_size = y_microns / 1.0e6f;
  // In metres, like the pixel sizes, so that the ratio of radius to distance gives the angle
  // directly.
  const double distance = distance_mm / 1000.0;
  if (window) {
    kyt_gs_fprompt({"WORKING: CALCULATING POLARISATION", "EFFECT ON INTENSITY VALUES"}, status);
  }
  const double xs = x_pixel_size, ys = y_pixel_size, pd = p;
#pragma omp parallel for schedule(static) if (static_cast<long>(r.width()) * r.height() > 65536)
  for (int y = r.ys; y <= r.ye; ++y)
    for (int x = r.xs; x <= r.xe; ++x) {
      // Pixel x covers x - 1 to x, so its centre lies at x - 0.5: the first pixel's centre is at
      // 0.5.
      const double dx = (x - 0.5 - x_beam) * xs, dy = (y - 0.5 - y_beam) * ys;
      const double radius = std::sqrt(dx * dx + dy * dy);
      double phi = 0.0, two_theta = 0.0;
      // At the beam centre itself the azimuth has no meaning. Both angles stay 0, which makes the
      // factor exactly 1.
      if (radius > 0.0) {
        phi = std::atan2(dy, dx);
        two_theta = std::atan2(radius, distance);
      }
      const double c = std::cos(two_theta), s = std::sin(two_theta);
      // With p = 0.96 and 2-theta = 45 degrees, a pixel along the X-axis gets 0.75 - 0.24 = 0.51
      // and one along the Y-axis 0.75 + 0.24 = 0.99.
      const double factor = 0.5 * (1.0 + c * c) - 0.5 * pd * std::cos(2.0 * phi) * s * s;
      const std::size_t i = ma_index(x, y, xmaxdat);
      data[i] = static_cast<float>(data[i] * factor);
      if (variances_exist) variances[i] = static_cast<float>(variances[i] * factor * factor);
    }
}
