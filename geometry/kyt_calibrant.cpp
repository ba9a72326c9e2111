// Calibration of the experiment geometry from a calibrant image: the choice
// of calibrant, the control form, the first ring from clicks, and the
// refinement cycles on more and more rings.
#include "kyt_calibrant.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fio.h"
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
  const std::vector<std::string> title = {"CALIBRANT PATTERN REFINEMENT",
                                          "OF DISTANCE WAVELENGTH ETC."};
  const std::vector<std::string> help = {"HELP TEXT TO BE ADDED WHEN OPTION COMPLETE",
                                         "(PRESENTLY UNDER DEVELOPMENT)"};
  KytCalibrantControl& c = values.control;
  GsFormBuilder f(title, help);
  f.real("DISTANCE", 0.0f, 10000.0f, values.distance_mm,
         "SAMPLE TO DETECTOR DISTANCE (MM) (STARTING)",
         "Enter approximate sample to detector distance (mm)");
  f.real("WAVELENGTH", 0.01f, 10000.0f, values.wavelength_a, "WAVELENGTH (ANGSTROMS) (STARTING)",
         "Enter approximate X-ray wavelength (Angstroms)");
  f.real("X-PIXEL SIZE", 0.01f, 10000.0f, values.x_pixel_um,
         "SIZE OF HORIZONTAL PIXELS (MICRONS)",
         "Enter dimension of pixels horizontally, as displayed (mm)");
  f.real("Y-PIXEL SIZE", 0.01f, 10000.0f, values.y_pixel_um, "SIZE OF VERTICAL PIXELS (MICRONS)",
         "Enter dimension of pixels vertically, as displayed (mm)");
  f.integer("ANGULAR SECTIONS", 10, 360, c.sections, "NUMBER OF AZIMUTHAL SECTIONS",
            "Enter number of azimuthal divisions to find average ring positions");
  f.logical("REJECT OUTLIERS", c.reject_outliers, "REJECT OUT-LYING POSITIONS AND RE-REFINE",
            "Enter \"YES\" to reject badly fittingpositions and re-fit without them");
  f.real("REJECT LIMIT", 2.0f, 100.0f, c.reject_limit,
         "REJECT LIMIT FROM IDEAL (STANDARD DEVIATIONS)",
         "Enter number of standard deviations from ideal before rejection");
  f.logical("FULL INFO", c.full_info, "OUTPUT FULL INFORMATION",
            "Enter \"YES\" to output full diagnostics information in terminal window");
  f.logical("REFINE BEAM X/Y", c.refine_beam, "REFINE X/Y BEAM CENTRE", "Refine x/y beam centre");
  f.logical("REFINE DISTANCE", c.refine_distance, "REFINE SAMPLE TO DETECTOR DISTANCE",
            "Refine sample to detector distance");
  f.logical("REFINE WAVELENGTH", c.refine_wavelength, "REFINE X-RAY WAVELENGTH",
            "Refine x-ray wavelength");
  f.logical("REFINE TILT", c.refine_tilt, "REFINE DETECTOR NON-ORTHOGONALITY",
            "Refine detector non-orthogonality");
  f.logical("EXTRA ITERATIONS", c.extra_iterations, "FIT INTERMEDIATE NUMBER OF RINGS",
            "Enter \"YES\" to add extra partialfitting iterations for difficult probl");
  // The polarisation switch ("REFINE POLARISATION", "REFINE VALUE OF
  // POLARISATION FACTOR") is not offered: it keeps its stored value.
  return f.show(status, GsFormCancel::kQuiet);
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

std::string g14(double value) { return fio_field_g(value, 14, 7); }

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

// The final cycle is repeated until the refined centre moves less than
// this (pixels) and the distance less than this fraction, at most so many
// times.
constexpr double kSettledCentre = 0.001;
constexpr double kSettledDistance = 1.0e-6;
constexpr int kMaxFinalRepeats = 10;
// A last cycle whose residual is more than this many times that of the
// best earlier cycle on the same rings is not kept.
constexpr float kWorseFactor = 4.0f;
// A ring is measured only when its capped band reaches this many of its
// own full widths at half maximum either side of it: closer, the
// neighbour's flank stands above a tenth of its peak inside the band, and
// the two rings give one biased centroid.
constexpr double kBandWidths = 0.75;
// A ring's search band reaches this many standard deviations of its
// predicted position beyond the ring's own width.
constexpr double kSpreadSigmas = 3.0;
// Rings joined at a time after a cycle that was not carried forward.
constexpr int kJoinStep = 2;
// The largest starting tilt taken from the first-ring ellipse (radians).
constexpr double kMaxStartTilt = 0.17453292;

// The full width at half maximum (metres, radially) of the ring lying on
// the ellipse (XC, YC, R1, R2, ANGLE): the unmasked pixels within
// HALF_WIDTH of the ellipse averaged by their radial distance from it, a
// straight background through both ends taken off.  0.0 when no peak shows.
double ring_width(const Picture& p, float x_pixel_size, float y_pixel_size, double xc, double yc,
                  double r1, double r2, double angle, double half_width) {
  const double px = x_pixel_size, py = y_pixel_size;
  const double step = 0.25 * (px + py) / 2.0;
  const int nb = static_cast<int>(2.0 * half_width / step) + 1;
  if (nb < 12 || !(r1 > 0.0) || !(r2 > 0.0)) return 0.0;
  std::vector<double> sums(static_cast<std::size_t>(nb), 0.0), counts(sums);
  const double r_out = std::max(r1, r2) + half_width;
  const int x1 = std::max(p.xstrelm, static_cast<int>((xc - r_out) / px));
  const int x2 = std::min(p.xendelm, static_cast<int>((xc + r_out) / px) + 1);
  const int y1 = std::max(p.ystrelm, static_cast<int>((yc - r_out) / py));
  const int y2 = std::min(p.yendelm, static_cast<int>((yc + r_out) / py) + 1);
  const double inner = std::max(std::min(r1, r2) - half_width, 0.0);
  for (int iy = y1; iy <= y2; ++iy) {
    const double dy = (iy - 0.5) * py - yc;
    for (int ix = x1; ix <= x2; ++ix) {
      const double dx = (ix - 0.5) * px - xc;
      const double r = std::hypot(dx, dy);
      if (r < inner || r > r_out) continue;
      const std::size_t pixel = ma_index(ix, iy, p.xmaxdat);
      if (p.mask != nullptr && (p.mask[pixel] & 1u)) continue;
      const double phi = std::atan2(dy, dx) - angle;
      const double c = std::cos(phi) / r1, sn = std::sin(phi) / r2;
      const double offset = r - 1.0 / std::sqrt(c * c + sn * sn) + half_width;
      if (offset < 0.0) continue;
      const auto b = static_cast<std::size_t>(offset / step);
      if (b >= sums.size()) continue;
      sums[b] += p.data[pixel];
      counts[b] += 1.0;
    }
  }
  for (std::size_t b = 0; b < sums.size(); ++b) {
    if (counts[b] <= 0.0) return 0.0;
    sums[b] /= counts[b];
  }
  // Background through the means of the outer tenth at each end.
  const std::size_t ends = std::max<std::size_t>(sums.size() / 10, 1);
  double low = 0.0, high = 0.0;
  for (std::size_t b = 0; b < ends; ++b) {
    low += sums[b];
    high += sums[sums.size() - 1 - b];
  }
  low /= static_cast<double>(ends);
  high /= static_cast<double>(ends);
  const double centre_low = (static_cast<double>(ends) - 1.0) / 2.0;
  const double span = static_cast<double>(sums.size() - 1) - 2.0 * centre_low;
  for (std::size_t b = 0; b < sums.size(); ++b)
    sums[b] -= low + (high - low) * (static_cast<double>(b) - centre_low) / span;
  const std::size_t top =
      static_cast<std::size_t>(std::max_element(sums.begin(), sums.end()) - sums.begin());
  const double half = 0.5 * sums[top];
  if (!(half > 0.0)) return 0.0;
  std::size_t lo = top, hi = top;
  while (lo > 0 && sums[lo] > half) --lo;
  while (hi + 1 < sums.size() && sums[hi] > half) ++hi;
  if (sums[lo] > half || sums[hi] > half) return 0.0;
  const double left = static_cast<double>(lo) + (half - sums[lo]) / (sums[lo + 1] - sums[lo]);
  const double right = static_cast<double>(hi) - (half - sums[hi]) / (sums[hi - 1] - sums[hi]);
  return (right - left) * step;
}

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
  float caller_distance, caller_wavelength;  // put back when the refinement stops early
  float detector_rotation;
  float caller_rotation = 0.0f, caller_angle = 0.0f;
  float kept_rms = 0.0f;                   // residual of the kept cycle (metres)

  float r1 = 0.0f, r2 = 0.0f, angle = 0.0f, error = 0.0f;
  float half_width = 0.0f;
  float first_half_width = 0.0f;           // the first cycle's, before any halving
  int ring_number[kKytMaxRings] = {};      // calibrant numbers (0-based) of the store's rings
  float ring_d[kKytMaxRings] = {};         // their d-spacings
  float ring_tan[kKytMaxRings] = {};       // their tan(2-theta)
  float ring_half[kKytMaxRings] = {};      // their search half-widths
  int rings = 0;                           // rings of the last cycle
  double width_ratio = 0.0;                // first ring's width / cos^2(2-theta)
  std::vector<int> named_left_out = {};
  std::vector<int> named_too_close = {};
  std::vector<int> named_off_picture = {};
  int context = 0;                         // rings after the cycle's, searched for their flanks

  // The geometry a cycle ends with, and its residual.
  struct Result {
    float distance, wavelength, x_beam, y_beam, tilt_rotation, tilt_angle, rms;
  };
  Result current(float rms) const {
    return {distance, wavelength, x_beam, y_beam, tilt_rotation, tilt_angle, rms};
  }
  void restore(const Result& r) {
    distance = r.distance;
    wavelength = r.wavelength;
    x_beam = r.x_beam;
    y_beam = r.y_beam;
    tilt_rotation = r.tilt_rotation;
    tilt_angle = r.tilt_angle;
  }

  // Measures rings 1..N of the store, each along the ring predicted under
  // the tilt (ROTATION, ANGLE) about the current beam centre.
  // The rings that follow them in the store (see predict) are searched
  // with them and left without coordinates.
  void find_rings(int n, bool integrated, float rotation, float angle, int& status) {
    KytComRings& store = DRAV_KYT_COMRINGS;
    if (control.full_info) {
      IO_WRITE(" ", status);
      IO_WRITE(std::string("INFO: Calculating ") +
                   (integrated ? "integrated intensities" : "centre of gravity coordinates") +
                   (n == 1 ? " on 1 powder ring" : " on powder rings"),
               status);
    }
    kyt_find_predicted_rings(false, picture.xmaxdat, picture.ymaxdat, picture.xstrelm,
                             picture.ystrelm, picture.xendelm, picture.yendelm, picture.data,
                             picture.mask, x_pixel_size, y_pixel_size, x_beam, y_beam, rotation,
                             angle, n + context, store.R, ring_tan, ring_half, control.sections,
                             integrated, kKytMaxRingCoordinates, store.N, &store.X[0][0],
                             &store.Y[0][0], &store.W[0][0], &store.A[0][0], status, true,
                             control.refine_polarisation ? &polarisation_factor : nullptr);
    for (int k = n; k < n + context; ++k) store.N[k] = 0;
    if (!control.full_info || status != kStatusGood) return;
    for (int k = 0; k < n; ++k)
      IO_WRITE("INFO: Ring " + fio_field_i(k + 1, 2) + ", Number of coordinates = " +
                   fio_field_i(store.N[k], 3),
               status);
  }
  void mark_rings(int n, int& status) {
    const KytComRings& store = DRAV_KYT_COMRINGS;
    KYT_TILTDISPLAY(x_pixel_size, y_pixel_size, kKytMaxRingCoordinates, kKytMaxRings, n, store.N,
                    &store.X[0][0], &store.Y[0][0], status);
  }
  // The inner search limit of a ring of RADIUS, drawn; a limit inside the
  // beam centre is drawn there.
  static float inside(float radius, float h) { return std::max(radius - h, 0.0f); }
  void draw_ring(int k, bool limits, int& status) {
    const float radius = DRAV_KYT_COMRINGS.R[k];
    const float h = ring_half[k];
    KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, radius, radius, angle, kColourRing,
                status);
    if (!limits) return;
    KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, inside(radius, h), inside(radius, h),
                angle, kColourLimits, status);
    KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, radius + h, radius + h, angle,
                kColourLimits, status);
  }

  // Whether the ring of T = tan(2-theta), RADIUS (metres) on an untilted
  // detector, lies on the picture's region anywhere under the current
  // geometry: the predicted ring followed all round.
  bool on_picture(double radius, double t) const {
    constexpr int kSteps = 1440;
    for (int i = 0; i < kSteps; ++i) {
      const double azimuth = 2.0 * M_PI * i / kSteps;
      const double scale = kyt_ring_scale(azimuth, tilt_rotation, tilt_angle, t);
      if (!(scale > 0.0)) continue;
      const double x = (x_beam + radius * scale * std::cos(azimuth)) / x_pixel_size;
      const double y = (y_beam + radius * scale * std::sin(azimuth)) / y_pixel_size;
      if (x >= picture.xstrelm - 1 && x <= picture.xendelm && y >= picture.ystrelm - 1 &&
          y <= picture.yendelm)
        return true;
    }
    return false;
  }

  // Puts the predictable rings of the cycle into the store with their
  // predicted radii (ring 1 keeping KEEP_FIRST when that is not negative);
  // returns their number, at most TARGET.  The rings that do not reach the
  // picture's region are named in a line of their own (they are searched,
  // and give no coordinates).
  // Each ring's search half-width is the cycle's, widened to the ring's
  // own full width at half maximum where the ring is broader (a band
  // narrower than the ring holds the centroid on the predicted ring), and
  // capped at a share of the gap to its nearest neighbour; a ring (other
  // than the first) whose neighbour lies so close that the capped band
  // cannot hold the ring's own width (see kBandWidths) is left out of the
  // cycle, with one line naming it.
  int predict(int target, float keep_first, int& status) {
    const RingChoice choice = choose_rings(number, d, wavelength);
    warn_left_out(choice.left_out, named_left_out, status);
    const int candidates = std::min<int>(target, static_cast<int>(choice.usable.size()));
    int n = 0;
    std::vector<int> too_close, off_picture;
    for (int j = 0; j < candidates; ++j) {
      const int k = choice.usable[static_cast<std::size_t>(j)];
      const double two_theta = two_theta_of(wavelength, d[k]);
      const double t = std::tan(two_theta);
      const double radius = distance * t;
      const bool off = j > 0 && !on_picture(radius, t);
      if (off) off_picture.push_back(k);
      const double cap =
          kyt_calibrant_ring_cap(k, number, d, wavelength, static_cast<float>(radius));
      const double c2 = std::cos(two_theta) * std::cos(two_theta);
      const double width = width_ratio / c2;
      if (!off && j > 0 && cap < kBandWidths * width) {
        too_close.push_back(k);
        continue;
      }
      ring_number[n] = k;
      ring_d[n] = d[k];
      ring_tan[n] = static_cast<float>(t);
      // The band reaches the ring's width beyond the uncertainty of its
      // prediction from the last cycle carried forward, as far as the first
      // cycle's band (an unknown spread, and a ring without neighbours,
      // would otherwise ask for a band without end).
      const double spread =
          runs.empty() ? 0.0
                       : kyt_calibrant_prediction_spread(runs.back().spread, geometry(),
                                                         free_values(), d[k]);
      const double uncertain =
          std::min(width + kSpreadSigmas * spread, std::max<double>(first_half_width, width));
      ring_half[n] =
          static_cast<float>(std::min(std::max<double>({half_width, width, uncertain}), cap));
      DRAV_KYT_COMRINGS.D[n] = ring_d[n];
      DRAV_KYT_COMRINGS.R[n] = static_cast<float>(radius);
      ++n;
    }
    if (too_close != named_too_close) {
      named_too_close = too_close;
      if (!too_close.empty()) {
        std::string line = "INFO: Rings too close to a neighbouring ring for their width, "
                           "left out of this cycle:";
        for (int k : too_close) line += " " + std::to_string(k + 1);
        IO_WRITE(line, status);
      }
    }
    // The rings not measured whose flanks may reach a measured ring's band
    // follow the measured ones in the store, so that the search can allow
    // for them; they are searched but give no coordinates.
    context = 0;
    for (int k : choice.usable) {
      if (n + context >= kKytMaxRings) break;
      bool measured = false;
      for (int m = 0; m < n; ++m) measured = measured || ring_d[m] == d[k];
      if (measured) continue;
      const double t = std::tan(two_theta_of(wavelength, d[k]));
      const double radius = distance * t;
      bool near = false;
      for (int m = 0; m < n; ++m)
        near = near || std::fabs(radius - DRAV_KYT_COMRINGS.R[m]) < 3.0 * ring_half[m];
      if (!near || !on_picture(radius, t)) continue;
      const int slot = n + context++;
      ring_tan[slot] = static_cast<float>(t);
      ring_half[slot] = half_width;
      DRAV_KYT_COMRINGS.R[slot] = static_cast<float>(radius);
    }
    if (off_picture != named_off_picture) {
      named_off_picture = off_picture;
      if (!off_picture.empty()) {
        std::string line = "INFO: Rings that do not reach the image:";
        for (int k : off_picture) line += " " + std::to_string(k + 1);
        IO_WRITE(line, status);
      }
    }
    if (n > 0 && keep_first >= 0.0f) DRAV_KYT_COMRINGS.R[0] = keep_first;
    return n;
  }

  // A refinement that stops before its cycles hands back the caller's
  // geometry, so that nothing of it is stored later.
  void give_back() {
    distance = caller_distance;
    wavelength = caller_wavelength;
    x_beam = caller_x_beam;
    y_beam = caller_y_beam;
    tilt_rotation = caller_rotation;
    tilt_angle = caller_angle;
  }

  // Whether the kept fit's residual is within what its rings allow (see
  // kyt_calibrant_fit_allowance); when not, a warning gives the figure and
  // the likely causes, and the user decides whether to keep the geometry.
  // Under a macro or the command stream it is not kept, and the run counts
  // as failed.
  bool fit_acceptable(int& status) {
    if (!(kept_rms > 0.0f)) return true;
    const double figure = kept_rms / mean_pixel();
    const double c = std::cos(two_theta_of(wavelength, d[0]));
    const double first_width = c > 0.0 ? width_ratio / (c * c) / mean_pixel() : 0.0;
    const double allowed = kyt_calibrant_fit_allowance(first_width);
    if (figure <= allowed) return true;
    IO_WRITE("WARNING: The RMS residual of the final fit (" + io_trim(fio_field_g(figure, 12, 4)) +
                 " pixels) is beyond what its rings allow (" +
                 io_trim(fio_field_g(allowed, 12, 4)) + " pixels)",
             status);
    IO_WRITE("         Likely causes: the wrong calibrant, unmasked dead or gap pixels,",
             status);
    IO_WRITE("         a wrong wavelength or pixel size", status);
    if (IO_DBDB.MACRO_INPUT) {
      IO_WRITE("WARNING: The refined geometry is not stored", status);
      IO_DBDB.OUTPUT_FAILED = true;
      return false;
    }
    bool keep = false;
    GS_INPL(true, 0, 1, true, "KEEP THE REFINED GEOMETRY", 3,
            std::vector<std::string>{"The final fit is poor (see the warning in the",
                                     "terminal window).  Press \"YES\" to keep and store",
                                     "the refined geometry all the same, or \"NO\""},
            1, std::vector<std::string>{"Enter \"YES\" or \"NO\" only"}, keep, status);
    if (status != kStatusGood) return false;
    if (!keep) IO_WRITE("INFO: The refined geometry is not stored", status);
    return keep;
  }

  // One ring of a cycle's fit: its calibrant number, its coordinates and
  // their RMS residual (metres) about the refined geometry, and whether it
  // took part in the fit.
  struct RingFit {
    int ring;
    int coordinates;
    double rms;
    bool fitted;
  };
  // One cycle: its number, the geometry it ended with and its rings.
  struct CycleRun {
    int cycle;
    Result result;
    std::vector<RingFit> rings;
    KytCalibrantCycle summary;
    KytCalibrantSpread spread = {};  // of the predictions made from it
  };
  std::vector<CycleRun> runs = {};
  bool unjoined = false;  // a cycle's rings could not all be joined

  // Rings 1..N of the store about the current geometry; a ring left out
  // (LEFT_OUT) has its COUNT coordinates still in the store.
  std::vector<RingFit> ring_fits(int n, const bool* left_out, const int* count) const {
    const KytComRings& store = DRAV_KYT_COMRINGS;
    std::vector<RingFit> fits;
    for (int j = 0; j < n; ++j) {
      const int m = std::clamp(left_out[j] ? count[j] : store.N[j], 0, kKytMaxRingCoordinates);
      const double t = std::tan(two_theta_of(wavelength, ring_d[j]));
      double squares = 0.0;
      int finite = 0;
      for (int i = 0; i < m; ++i) {
        const double r = kyt_ring_residual(store.X[j][i], store.Y[j][i], x_beam, y_beam,
                                           distance, tilt_rotation, tilt_angle, t);
        if (!std::isfinite(r)) continue;
        squares += r * r;
        ++finite;
      }
      fits.push_back({ring_number[j], m, finite > 0 ? std::sqrt(squares / finite) : 0.0,
                      !left_out[j]});
    }
    return fits;
  }
  double mean_pixel() const { return 0.5 * (static_cast<double>(x_pixel_size) + y_pixel_size); }

  // The ring (index into FITS) that spoils the fit: of the rings that took
  // part with coordinates (three or more), the one of largest RMS residual
  // when that exceeds kKytSpoilingFactor times the median of the others'
  // and kKytSpoilingFloor pixels; -1 when there is none.  MEDIAN gets the
  // others' median.
  int spoiling_ring(const std::vector<RingFit>& fits, double& median) const {
    std::vector<std::size_t> taking_part;
    for (std::size_t j = 0; j < fits.size(); ++j)
      if (fits[j].fitted && fits[j].coordinates > 0) taking_part.push_back(j);
    if (taking_part.size() < 3) return -1;
    std::size_t worst = taking_part.front();
    for (std::size_t j : taking_part)
      if (fits[j].rms > fits[worst].rms) worst = j;
    std::vector<double> others;
    for (std::size_t j : taking_part)
      if (j != worst) others.push_back(fits[j].rms);
    std::sort(others.begin(), others.end());
    const std::size_t mid = others.size() / 2;
    median = others.size() % 2 == 1 ? others[mid] : 0.5 * (others[mid - 1] + others[mid]);
    const double rms = fits[worst].rms;
    if (rms > kKytSpoilingFactor * median && rms > kKytSpoilingFloor * mean_pixel())
      return static_cast<int>(worst);
    return -1;
  }

  void write_ring_fits(int cycle, const std::vector<RingFit>& fits, int& status) const {
    for (const RingFit& f : fits)
      IO_WRITE("INFO: Cycle " + fio_field_i(cycle, 2) + ", ring " + fio_field_i(f.ring + 1, 2) +
                   ": coordinates = " +
                   fio_field_i(f.coordinates, 3) + ", RMS residual (pixels) = " +
                   fio_field_g(f.rms / mean_pixel(), 12, 4) + (f.fitted ? "" : " (left out)"),
               status);
  }

  // Measures and fits rings 1..N as cycle CYCLE, leaving out of a refit
  // each ring that spoils the fit (see spoiling_ring); the cycle is added
  // to RUNS.
  void fit_cycle(int n, int cycle, int& status) {
    KytComRings& store = DRAV_KYT_COMRINGS;
    find_rings(n, false, tilt_rotation, tilt_angle, status);
    mark_rings(n, status);
    bool left_out[kKytMaxRings] = {};
    int count[kKytMaxRings] = {};
    float rms = fit(n, status);
    std::vector<RingFit> fits = ring_fits(n, left_out, count);
    double median = 0.0;
    for (int j = spoiling_ring(fits, median); j >= 0 && status == kStatusGood;
         j = spoiling_ring(fits, median)) {
      const RingFit& spoiler = fits[static_cast<std::size_t>(j)];
      IO_WRITE("INFO: Ring " + std::to_string(spoiler.ring + 1) +
                   " left out of the next fit of this cycle: its RMS residual (" +
                   io_trim(fio_field_g(spoiler.rms / mean_pixel(), 12, 4)) +
                   " pixels) is more than 4 times the others' median (" +
                   io_trim(fio_field_g(median / mean_pixel(), 12, 4)) + " pixels)",
               status);
      left_out[j] = true;
      count[j] = store.N[j];
      store.N[j] = 0;
      rms = fit(n, status);
      fits = ring_fits(n, left_out, count);
    }
    // The store keeps every ring's coordinates.
    for (int j = 0; j < n; ++j)
      if (left_out[j]) store.N[j] = count[j];
    if (status != kStatusGood) return;
    CycleRun run{cycle, current(rms), fits, {}};
    for (const RingFit& f : fits)
      if (f.fitted && f.coordinates > 0) run.summary.rings.push_back(f.ring);
    run.summary.rms = rms;
    run.summary.determined =
        rms >= 0.0f && static_cast<int>(run.summary.rings.size()) >=
                           kyt_calibrant_needed_rings(control.refine_tilt,
                                                      control.refine_distance,
                                                      control.refine_wavelength);
    if (control.full_info) write_ring_fits(cycle, fits, status);
    // The spread of the predictions made from this fit.  A fit of one ring
    // held the tilt (or the wavelength) at a value no ring determined: its
    // predictions may lie anywhere within their neighbours.
    std::vector<KytCalibrantPoint> points;
    int measured = 0;
    for (int j = 0; j < n; ++j) {
      if (left_out[j] || store.N[j] <= 0) continue;
      ++measured;
      for (int i = 0; i < std::min(store.N[j], kKytMaxRingCoordinates); ++i)
        if (store.W[j][i] >= 0.0f) points.push_back({store.X[j][i], store.Y[j][i], ring_d[j]});
    }
    const bool held = measured < 2 && (control.refine_tilt ||
                                       (control.refine_distance && control.refine_wavelength));
    if (!held) run.spread = kyt_calibrant_spread(geometry(), free_values(), points);
    runs.push_back(std::move(run));
  }
  KytCalibrantGeometry geometry() const {
    return {x_beam, y_beam, distance, wavelength, tilt_rotation, tilt_angle};
  }
  KytCalibrantFree free_values() const {
    return {control.refine_beam, control.refine_distance, control.refine_wavelength,
            control.refine_tilt};
  }

  // Whether cycle RUN is carried forward: false, with one line, when its
  // residual is more than kWorseFactor times that of GOOD, the last cycle
  // carried forward, or than kKytCarryFloor pixels if that is more.
  bool carried(const CycleRun& run, const CycleRun& good, int& status) const {
    if (kyt_calibrant_carried_forward(run.summary.rms, good.summary.rms,
                                      static_cast<float>(mean_pixel())))
      return true;
    IO_WRITE("INFO: Cycle " + std::to_string(run.cycle) + " not carried forward: its RMS " +
                 "residual (" + io_trim(fio_field_g(run.summary.rms / mean_pixel(), 12, 4)) +
                 " pixels) is more than 4 times that of cycle " + std::to_string(good.cycle) +
                 " (" + io_trim(fio_field_g(good.summary.rms / mean_pixel(), 12, 4)) +
                 " pixels, or " + io_trim(fio_field_g(kKytCarryFloor, 12, 4)) + " pixels)",
             status);
    return false;
  }

  // Puts back the geometry of the cycle kept among RUNS, with a warning
  // when that is not the last or its fit was not determined; returns it.
  const CycleRun& keep_cycle(int& status) {
    std::vector<KytCalibrantCycle> summaries;
    for (const CycleRun& r : runs) summaries.push_back(r.summary);
    const auto kept = static_cast<std::size_t>(kyt_calibrant_kept_cycle(summaries));
    const CycleRun& chosen = runs[kept];
    const CycleRun& last = runs.back();
    const std::string kept_number = std::to_string(chosen.cycle);
    if (&chosen != &last && last.summary.determined) {
      IO_WRITE("WARNING: The residual of the last cycle (" +
                   fio_field_g(last.summary.rms / x_pixel_size, 12, 4) +
                   " pixels) is more than 4 times that of cycle " + kept_number + " (" +
                   fio_field_g(chosen.summary.rms / x_pixel_size, 12, 4) +
                   " pixels): the geometry of cycle " + kept_number + " is kept",
               status);
    } else if (&chosen != &last) {
      IO_WRITE("WARNING: The fit of the last cycle is not determined by its rings: the "
               "geometry of cycle " + kept_number + " is kept",
               status);
    } else if (!chosen.summary.determined) {
      IO_WRITE("WARNING: The geometry rests on " + std::to_string(chosen.summary.rings.size()) +
                   " ring(s), too few to determine the refined values",
               status);
    } else {
      // Kept all the same, but a cycle on fewer rings fitted far better:
      // a ring of the last cycle may not be the calibrant's.  A last
      // residual within the floor of a spoiling ring is a good fit whatever
      // the earlier cycles gave.
      const CycleRun* better = nullptr;
      const bool last_poor = last.summary.rms > kKytSpoilingFloor * x_pixel_size;
      for (const CycleRun& r : runs)
        if (last_poor && r.summary.determined && r.summary.rms > 0.0f &&
            r.summary.rings.size() < last.summary.rings.size() &&
            last.summary.rms > kWorseFactor * r.summary.rms &&
            (better == nullptr || r.summary.rms < better->summary.rms))
          better = &r;
      if (better != nullptr)
        IO_WRITE("WARNING: The residual of the last cycle (" +
                     fio_field_g(last.summary.rms / x_pixel_size, 12, 4) +
                     " pixels) is more than 4 times that of cycle " +
                     std::to_string(better->cycle) + " (" +
                     fio_field_g(better->summary.rms / x_pixel_size, 12, 4) +
                     " pixels) on fewer rings: check the rings of the last cycle",
                 status);
    }
    restore(chosen.result);
    kept_rms = chosen.summary.determined ? chosen.summary.rms : 0.0f;
    return chosen;
  }

  // Fits rings 1..N of the store.  One ring with coordinates determines a
  // centre and a size, not a tilt: the tilt (and, with the distance free,
  // the wavelength) is then held, lest the fit wander along the valley in
  // which centre and tilt trade for each other.
  float fit(int n, int& status) {
    float rms = 0.0f;
    int measured = 0;
    for (int j = 0; j < n; ++j)
      if (DRAV_KYT_COMRINGS.N[j] > 0) ++measured;
    const bool one_ring = measured < 2;
    if (one_ring && control.refine_tilt && control.full_info)
      IO_WRITE("INFO: One ring measured: the tilt is held in this fit", status);
    KYT_FITCALIBRANT(control.full_info, kKytMaxRings, n, ring_d, false, detector_gain,
                     control.reject_outliers, control.reject_limit, control.refine_beam,
                     control.refine_distance,
                     control.refine_wavelength && !(one_ring && control.refine_distance),
                     control.refine_tilt && !one_ring, distance, wavelength, x_beam, y_beam,
                     tilt_rotation, tilt_angle, rms, status);
    return rms;
  }

  void results(bool final_block, int& status) {
    const double deg = 180.0 / M_PI;
    const double angstroms = static_cast<double>(wavelength) * 1.0e10;
    IO_WRITE("INFO: Refined Beam centre = " + fio_field_f(x_beam / x_pixel_size, 12, 3) +
                 fio_field_f(y_beam / y_pixel_size, 12, 3) + " (pixels)",
             status);
    IO_WRITE("INFO: Refined Beam centre = " + fio_field_f(x_beam * 1000.0, 12, 3) +
                 fio_field_f(y_beam * 1000.0, 12, 3) + " (mm)",
             status);
    IO_WRITE("INFO: Refined sample to detector distance = " +
                 fio_field_f(distance * 1000.0, 12, 3) + " mm",
             status);
    IO_WRITE("INFO: Refined wavelength = " + fio_field_f(angstroms, 12, 5) + " Angstroms",
             status);
    if (final_block)
      IO_WRITE("      Energy (keV) = " + fio_field_f(kKytKevAngstroms / angstroms, 12, 5),
               status);
    IO_WRITE("INFO: Refined tilt plane rotation angle = " +
                 fio_field_f(tilt_rotation * deg, 12, 3) + " degrees",
             status);
    IO_WRITE("INFO: Refined tilt angle = " + fio_field_f(tilt_angle * deg, 12, 3) + " degrees",
             status);
    IO_WRITE("INFO: ROT X = " + fio_field_f(tilt_angle * std::cos(tilt_rotation) * deg, 12, 3) +
                 "   ROT Y = " + fio_field_f(tilt_angle * std::sin(tilt_rotation) * deg, 12, 3) +
                 " degrees",
             status);
    if (final_block)
      IO_WRITE("INFO: Stability indicator (proportional to D-spacing; Angstroms) = " +
                   fio_field_f(angstroms / (2.0 * std::sin(0.5 * std::atan2(0.1, distance))),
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
  // The search half-width, capped so that the band does not reach the next
  // ring.
  half_width = kyt_calibrant_half_width(item, r1, r2);
  first_half_width = half_width;
  DRAV_KYT_COMRINGS.R[0] = (r1 + r2) * 0.5f;
  const float first_half = std::min(
      half_width, kyt_calibrant_ring_cap(0, number, d, wavelength, DRAV_KYT_COMRINGS.R[0]));
  ring_half[0] = first_half;
  ring_tan[0] = static_cast<float>(std::tan(two_theta_of(wavelength, d[0])));
  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, r1, r2, angle, kColourRing, status);
  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, inside(r1, first_half),
              inside(r2, first_half), angle, kColourLimits, status);
  KYT_ELLIPSE(x_pixel_size, y_pixel_size, x_beam, y_beam, r1 + first_half, r2 + first_half, angle,
              kColourLimits, status);
  const std::vector<std::string> calculating = {"CALCULATING COORDINATES ON INNER RING"};
  GS_FPROMPT(1, 1, calculating, status);
  find_rings(1, false, 0.0f, 0.0f, status);
  if (status != kStatusGood) return;
  if (full)
    IO_WRITE("INFO: Number of acceptable coordinates on ring = " +
                 fio_field_i(DRAV_KYT_COMRINGS.N[0], 3),
             status);
  mark_rings(1, status);
  if (kyt_tilt_too_few_on_first_ring(true, status)) {
    give_back();
    return;
  }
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
                 fio_field_f(estimate * 1000.0, 12, 3) + " mm",
             status);
  const double ratio = estimate / form_distance;
  if (!(ratio >= 0.8 && ratio <= 1.2)) {
    IO_WRITE("WARNING: The calculated sample to detector distance (given the initial", status);
    IO_WRITE("         estimate of the wavelength)  is  too different from  the user", status);
    IO_WRITE("\t estimate of  the wavelength.  Please check the initial values", status);
    IO_WRITE("         of  both the distance and the wavelength and alter them using", status);
    IO_WRITE("         the graphical entry form. Also check that you are using the", status);
    IO_WRITE("         correct ring.", status);
    io_count_script_failure();
    warning_box("WARNING: Too poor initial values for distance and wavelength", status);
    give_back();
    return;
  }

  // Starting values.
  float start_distance = distance;
  if (control.refine_distance) {
    start_distance = static_cast<float>(estimate);
  } else if (control.refine_wavelength) {
    wavelength = kyt_calibrant_start_wavelength(d[0], std::min(r1, r2), distance);
    IO_WRITE("INFO: Initial wavelength, based on fixed distance = " +
                 fio_field_f(wavelength * 1.0e10, 8, 5) + " Angstroms",
             status);
  }

  // The first ring's width, which says how close a neighbour may lie.
  const double first_two_theta_cos = std::cos(first_two_theta);
  width_ratio = ring_width(picture, x_pixel_size, y_pixel_size, x_beam, y_beam, r1, r2, angle,
                           first_half) *
                first_two_theta_cos * first_two_theta_cos;

  // Cycle 1, from the tilt of the first-ring ellipse.
  const int usable = static_cast<int>(choose_rings(number, d, wavelength).usable.size());
  const std::vector<int> cycles = kyt_calibrant_cycles(usable, control.extra_iterations);
  distance = start_distance;
  if (control.refine_tilt) {
    tilt_rotation = angle;
    tilt_angle = static_cast<float>(
        std::min(std::acos(std::clamp(static_cast<double>(r2) / r1, -1.0, 1.0)), kMaxStartTilt));
  }
  const float first_radius = DRAV_KYT_COMRINGS.R[0];
  int n = predict(cycles.front(), first_radius, status);
  if (n < 1) return;
  for (int k = 1; k < n; ++k) draw_ring(k, true, status);
  if (!control.refine_beam) {
    x_beam = caller_x_beam;
    y_beam = caller_y_beam;
  }
  int cycle = 1;
  fit_cycle(n, cycle, status);
  if (status != kStatusGood) return;
  Result last = runs.back().result;
  if (cycles.size() == 1) keep_cycle(status);
  if (full || usable <= 4) {
    results(false, status);
    if (!full) write_ring_fits(runs.back().cycle, runs.back().rings, status);
  }
  picture.draw(status);
  mark_rings(n, status);
  // A fit of one ring leaves the geometry uncertain along its valley: the
  // next cycle keeps the wide bands.
  if (runs.back().summary.rings.size() >= 2) half_width *= 0.5f;

  // The further cycles, each on rings predicted from the refined geometry;
  // the final one repeated until the geometry settles.  Then the cycle to
  // keep is chosen (keep_cycle).
  // A cycle far worse than the last one carried forward (see carried) is
  // dropped, its geometry put back, and the rings then join a few at a time
  // (kJoinStep more than the last good cycle's) up to the cycle's number.
  int good_rings = n;
  for (std::size_t c = 1; c < cycles.size() && status == kStatusGood; ++c) {
    const bool final_cycle = c + 1 == cycles.size();
    int target = cycles[c];
    for (int run = 0; run <= (final_cycle ? kMaxFinalRepeats : 0); ++run) {
      n = predict(target, -1.0f, status);
      if (n < 1) return;
      for (int k = 0; k < n; ++k) draw_ring(k, false, status);
      GS_UPDATE(status);
      const Result before = last;
      fit_cycle(n, ++cycle, status);
      if (status != kStatusGood) return;
      if (!carried(runs.back(), runs[runs.size() - 2], status)) {
        runs.pop_back();
        restore(before);
        // Fewer rings joined next time, down to one; none left: stop.
        const int fewer = n > good_rings + kJoinStep ? good_rings + kJoinStep : n - 1;
        if (fewer <= good_rings) {
          unjoined = true;
          break;
        }
        target = fewer;
        --run;
        continue;
      }
      last = runs.back().result;
      good_rings = n;
      if (target < cycles[c]) {
        // Joining: not yet the cycle's rings.
        target = std::min(cycles[c], target + kJoinStep);
        --run;
        continue;
      }
      if (std::fabs(last.x_beam - before.x_beam) < kSettledCentre * x_pixel_size &&
          std::fabs(last.y_beam - before.y_beam) < kSettledCentre * y_pixel_size &&
          std::fabs(last.distance - before.distance) < kSettledDistance * before.distance)
        break;
    }
    if (final_cycle) {
      const CycleRun& kept = keep_cycle(status);
      results(true, status);
      // With full information the last cycle's rings were written with it.
      if (!full || &kept != &runs.back()) write_ring_fits(kept.cycle, kept.rings, status);
      picture.draw(status);
      mark_rings(n, status);
    }
  }
  rings = n;
  for (int k = 0; k < n; ++k) draw_ring(k, true, status);
  GS_UPDATE(status);
  if (unjoined)
    IO_WRITE("WARNING: Not every ring of the last cycle could be joined to the fit", status);
  if (status != kStatusGood) return;
  if (!fit_acceptable(status)) {
    give_back();
    return;
  }

  if (control.refine_polarisation && status == kStatusGood) {
    const std::vector<std::string> lines = {"CALCULATING INTEGRATED INTENSITES"};
    GS_FPROMPT(1, 1, lines, status);
    find_rings(n, true, tilt_rotation, tilt_angle, status);
    KYT_LSQPOLARISATION(distance, kKytMaxRings, n, kKytMaxRingCoordinates, polarisation_factor,
                        status);
    IO_WRITE("INFO: Refined polarisation factor = " + fio_field_f(polarisation_factor, 8, 5),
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

float kyt_calibrant_ring_cap(int ring, int number, const float* d_spacings, float wavelength,
                             float radius) {
  constexpr float kNoCap = 3.0e38f;
  if (ring < 0 || ring >= number || !kyt_calibrant_ring_predictable(wavelength, d_spacings[ring]))
    return kNoCap;
  const double t = std::tan(two_theta_of(wavelength, d_spacings[ring]));
  double gap = -1.0;
  for (int k = 0; k < number; ++k) {
    if (d_spacings[k] == d_spacings[ring] ||
        !kyt_calibrant_ring_predictable(wavelength, d_spacings[k]))
      continue;
    const double other = radius * std::tan(two_theta_of(wavelength, d_spacings[k])) / t;
    const double g = std::fabs(other - radius);
    if (gap < 0.0 || g < gap) gap = g;
  }
  return gap < 0.0 ? kNoCap : static_cast<float>(kKytNeighbourShare * gap);
}

float kyt_calibrant_start_wavelength(float d_spacing, float radius, float distance) {
  return static_cast<float>(2.0 * d_spacing *
                            std::sin(0.5 * std::atan2(static_cast<double>(radius), distance)));
}

int kyt_calibrant_needed_rings(bool refine_tilt, bool refine_distance, bool refine_wavelength) {
  return refine_tilt || (refine_distance && refine_wavelength) ? 2 : 1;
}

int kyt_calibrant_kept_cycle(const std::vector<KytCalibrantCycle>& cycles) {
  if (cycles.empty()) return -1;
  const int last = static_cast<int>(cycles.size()) - 1;
  const KytCalibrantCycle& final_cycle = cycles.back();
  if (!final_cycle.determined) {
    int kept = last;
    std::size_t most = 0;
    for (int c = 0; c < last; ++c) {
      const KytCalibrantCycle& cycle = cycles[static_cast<std::size_t>(c)];
      if (cycle.determined && cycle.rings.size() >= most) {
        most = cycle.rings.size();
        kept = c;
      }
    }
    return kept;
  }
  // Residuals are compared only between fits of the same rings.
  int best = -1;
  for (int c = 0; c < last; ++c) {
    const KytCalibrantCycle& cycle = cycles[static_cast<std::size_t>(c)];
    if (!cycle.determined || !(cycle.rms > 0.0f) || cycle.rings != final_cycle.rings) continue;
    if (best < 0 || cycle.rms < cycles[static_cast<std::size_t>(best)].rms) best = c;
  }
  if (best >= 0 &&
      final_cycle.rms > kWorseFactor * cycles[static_cast<std::size_t>(best)].rms)
    return best;
  return last;
}

namespace {

// The values of the spread, all in metres so that the normal matrix is
// well scaled: the beam centre, the distance, the tilt components and the
// wavelength each times the distance G0 had (the tilt components in
// radians, the wavelength relative to G0's).
constexpr int kSpreadValues = 6;
using SpreadValues = std::array<double, kSpreadValues>;

SpreadValues spread_values(const KytCalibrantGeometry& g, const KytCalibrantGeometry& g0) {
  return {g.x_beam,
          g.y_beam,
          g.distance,
          g0.distance * g.tilt_angle * std::cos(g.tilt_rotation),
          g0.distance * g.tilt_angle * std::sin(g.tilt_rotation),
          g0.distance * g.wavelength / g0.wavelength};
}

KytCalibrantGeometry spread_geometry(const SpreadValues& q, const KytCalibrantGeometry& g0) {
  KytCalibrantGeometry g;
  g.x_beam = q[0];
  g.y_beam = q[1];
  g.distance = q[2];
  const double tx = q[3] / g0.distance, ty = q[4] / g0.distance;
  g.tilt_angle = std::hypot(tx, ty);
  g.tilt_rotation = g.tilt_angle > 0.0 ? std::atan2(ty, tx) : g0.tilt_rotation;
  g.wavelength = q[5] / g0.distance * g0.wavelength;
  return g;
}

std::vector<int> spread_free(const KytCalibrantFree& free) {
  std::vector<int> which;
  const bool value_free[kSpreadValues] = {free.beam,  free.beam, free.distance,
                                          free.tilt,  free.tilt, free.wavelength};
  for (int i = 0; i < kSpreadValues; ++i)
    if (value_free[i]) which.push_back(i);
  return which;
}

double spread_tan(const KytCalibrantGeometry& g, double d) {
  return std::tan(two_theta_of(g.wavelength, d));
}

// The derivatives of F (a function of the values) with respect to the
// free values WHICH about G0, by central differences of a millionth of
// the distance.
template <typename F>
std::vector<double> spread_derivatives(const KytCalibrantGeometry& g0,
                                       const std::vector<int>& which, F f) {
  const SpreadValues q0 = spread_values(g0, g0);
  const double step = 1.0e-6 * g0.distance;
  std::vector<double> out;
  for (int i : which) {
    SpreadValues up = q0, down = q0;
    up[static_cast<std::size_t>(i)] += step;
    down[static_cast<std::size_t>(i)] -= step;
    out.push_back((f(spread_geometry(up, g0)) - f(spread_geometry(down, g0))) / (2.0 * step));
  }
  return out;
}

}  // namespace

KytCalibrantSpread kyt_calibrant_spread(const KytCalibrantGeometry& g, const KytCalibrantFree& free,
                                        const std::vector<KytCalibrantPoint>& points) {
  KytCalibrantSpread spread;
  const std::vector<int> which = spread_free(free);
  const int m = static_cast<int>(which.size());
  spread.values = m;
  if (m == 0 || !(g.distance > 0.0) || !(g.wavelength > 0.0)) return spread;
  std::vector<double> normal(static_cast<std::size_t>(m * m), 0.0);
  double squares = 0.0;
  int used = 0;
  for (const KytCalibrantPoint& point : points) {
    auto residual = [&point](const KytCalibrantGeometry& h) {
      return kyt_ring_residual(point.x, point.y, h.x_beam, h.y_beam, h.distance,
                               h.tilt_rotation, h.tilt_angle, spread_tan(h, point.d));
    };
    const double r = residual(g);
    const std::vector<double> row = spread_derivatives(g, which, residual);
    bool finite = std::isfinite(r);
    for (double v : row) finite = finite && std::isfinite(v);
    if (!finite) continue;
    squares += r * r;
    ++used;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        normal[static_cast<std::size_t>(i * m + j)] +=
            row[static_cast<std::size_t>(i)] * row[static_cast<std::size_t>(j)];
  }
  if (used <= m) return spread;
  // The inverse by Gauss-Jordan elimination; a pivot that falls to a
  // ten-billionth of its diagonal's start marks a value the rings do not
  // determine.
  std::vector<double> inverse(static_cast<std::size_t>(m * m), 0.0);
  for (int i = 0; i < m; ++i) inverse[static_cast<std::size_t>(i * m + i)] = 1.0;
  std::vector<double> a = normal;
  for (int c = 0; c < m; ++c) {
    const double pivot = a[static_cast<std::size_t>(c * m + c)];
    if (!(pivot > 1.0e-10 * normal[static_cast<std::size_t>(c * m + c)]) || !(pivot > 0.0))
      return spread;
    for (int j = 0; j < m; ++j) {
      a[static_cast<std::size_t>(c * m + j)] /= pivot;
      inverse[static_cast<std::size_t>(c * m + j)] /= pivot;
    }
    for (int r = 0; r < m; ++r) {
      if (r == c) continue;
      const double f = a[static_cast<std::size_t>(r * m + c)];
      for (int j = 0; j < m; ++j) {
        a[static_cast<std::size_t>(r * m + j)] -= f * a[static_cast<std::size_t>(c * m + j)];
        inverse[static_cast<std::size_t>(r * m + j)] -=
            f * inverse[static_cast<std::size_t>(c * m + j)];
      }
    }
  }
  const double variance = squares / (used - m);
  spread.covariance.resize(inverse.size());
  for (std::size_t i = 0; i < inverse.size(); ++i) spread.covariance[i] = variance * inverse[i];
  spread.known = true;
  return spread;
}

double kyt_calibrant_prediction_spread(const KytCalibrantSpread& spread,
                                       const KytCalibrantGeometry& g,
                                       const KytCalibrantFree& free, double d) {
  if (!spread.known) return HUGE_VAL;
  const std::vector<int> which = spread_free(free);
  const int m = static_cast<int>(which.size());
  if (m != spread.values) return HUGE_VAL;
  constexpr int kAzimuths = 72;
  double largest = 0.0;
  for (int k = 0; k < kAzimuths; ++k) {
    const double azimuth = 2.0 * M_PI * k / kAzimuths;
    // The ring's radial position along AZIMUTH from G's beam centre.
    auto position = [&](const KytCalibrantGeometry& h) {
      const double t = spread_tan(h, d);
      const double scale = kyt_ring_scale(azimuth, h.tilt_rotation, h.tilt_angle, t);
      return h.distance * t * scale + (h.x_beam - g.x_beam) * std::cos(azimuth) +
             (h.y_beam - g.y_beam) * std::sin(azimuth);
    };
    if (!(kyt_ring_scale(azimuth, g.tilt_rotation, g.tilt_angle, spread_tan(g, d)) > 0.0))
      continue;
    const std::vector<double> grad = spread_derivatives(g, which, position);
    double variance = 0.0;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        variance += grad[static_cast<std::size_t>(i)] *
                    spread.covariance[static_cast<std::size_t>(i * m + j)] *
                    grad[static_cast<std::size_t>(j)];
    if (std::isfinite(variance)) largest = std::max(largest, variance);
  }
  return std::sqrt(largest);
}

bool kyt_calibrant_carried_forward(float rms, float good_rms, float pixel) {
  const double allowed =
      kWorseFactor * std::max<double>(good_rms, kKytCarryFloor * static_cast<double>(pixel));
  return !(rms > allowed);
}

double kyt_calibrant_fit_allowance(double first_width) {
  return kKytFitFloor + kKytFitWidthShare * std::max(first_width, 0.0);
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
  const float caller_distance = sample_distance, caller_wavelength = wavelength;
  const float old_x_pixel_size = x_pixel_size, old_y_pixel_size = y_pixel_size;
  sample_distance = values.distance_mm / kKytMetresToMillimetres;
  wavelength = values.wavelength_a / kKytMetresToAngstroms;
  x_pixel_size = values.x_pixel_um / kKytMetresToMicrons;
  y_pixel_size = values.y_pixel_um / kKytMetresToMicrons;
  g_control = values.control;
  store_control_keys(status);
  // The caller's centre stays at its pixel when the form changes the pixel
  // sizes.
  const float caller_x_beam =
      old_x_pixel_size > 0.0f ? x_beam / old_x_pixel_size * x_pixel_size : x_beam;
  const float caller_y_beam =
      old_y_pixel_size > 0.0f ? y_beam / old_y_pixel_size * y_pixel_size : y_beam;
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
                        caller_x_beam, caller_y_beam,     caller_distance,
                        caller_wavelength, detector_rotation};
  refinement.caller_rotation = tilt_rotation;
  refinement.caller_angle = tilt_angle;
  refinement.run(num_clicks, x_clicks, y_clicks, sample_distance, status);
}
