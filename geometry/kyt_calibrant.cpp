// Calibration of the experiment geometry from a calibrant image: the choice
// of calibrant, the control form, the first ring from clicks, and the
// start of the refinement cycles (kyt_calibrant_cycles.cpp).
#include "kyt_calibrant.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_calibrant_keep.h"
#include "internal/kyt_calibrant_refinement.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_beamcentre.h"
#include "kyt_beamcentre_fits.h"
#include "kyt_calibrants.h"
#include "kyt_geometry.h"
#include "kyt_rings.h"
#include "kyt_stored_keys.h"
#include "kyt_tilt.h"
#include "ov.h"

namespace {

using namespace kyt_internal::calibrant;

constexpr const char* kPos = "Subroutine KYT_CALIBRANT V0.9 ";

// The control values of this run, and whether the keys were read.
KytCalibrantControl g_control;
bool g_keys_read = false;

// The distance and wavelength the user last gave the form, when the
// refinement that followed stored nothing (a start too far from the
// clicked ring, a fit refused), beside the values the form offered in
// their place, which the caller has back.  The next form offers the
// user's values again wherever the geometry it starts from is still the
// one offered then: a user who mends one value does not lose the others.
// The pixel sizes and the control values the caller and the run keep
// already.
struct UnstoredAnswers {
  bool held = false;
  float offered_distance = 0.0f, offered_wavelength = 0.0f;
  float distance = 0.0f, wavelength = 0.0f;
};
UnstoredAnswers g_unstored;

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

// The form's values: the geometry in metres (the form shows millimetres,
// Angstroms and microns, and leaves a value the user did not change as it
// was), the control values.
struct FormValues {
  float distance, wavelength, x_pixel_size, y_pixel_size;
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
  f.real("DISTANCE", 0.0f, 10000.0f, values.distance, kKytMetresToMillimetres,
         "SAMPLE TO DETECTOR DISTANCE (MM) (STARTING)",
         "Enter approximate sample to detector distance (mm)");
  f.real("WAVELENGTH", 0.01f, 10000.0f, values.wavelength, kKytMetresToAngstroms,
         "WAVELENGTH (ANGSTROMS) (STARTING)",
         "Enter approximate X-ray wavelength (Angstroms)");
  f.real("X-PIXEL SIZE", kKytMinPixelMicrons, kKytMaxPixelMicrons, values.x_pixel_size,
         kKytMetresToMicrons,
         "SIZE OF HORIZONTAL PIXELS (MICRONS)",
         "Enter dimension of pixels horizontally, as displayed (microns)");
  f.real("Y-PIXEL SIZE", kKytMinPixelMicrons, kKytMaxPixelMicrons, values.y_pixel_size,
         kKytMetresToMicrons,
         "SIZE OF VERTICAL PIXELS (MICRONS)",
         "Enter dimension of pixels vertically, as displayed (microns)");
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

// The program mask with the unmasked pixels of the region that hold
// kGapValue masked too, where no pixel of the region reads below it (a
// marker, not the noise of a dark-subtracted image); NUMBER gets their
// count.  Empty when there are none.  A ring's coordinate measured across
// such pixels is pulled towards the gap: masked, the gap leaves the
// section's profile without biasing it.
std::vector<std::uint8_t> gaps_masked(const Picture& p, int& number) {
  using kyt_internal::calibrant::kGapValue;
  const long found = kyt_internal::calibrant::gap_pixels(p, true);
  number = static_cast<int>(std::clamp(found, 0L, static_cast<long>(INT_MAX)));
  if (number == 0) return {};
  const std::size_t size =
      static_cast<std::size_t>(p.xmaxdat) * static_cast<std::size_t>(p.ymaxdat);
  std::vector<std::uint8_t> masked(size, 0);
  if (p.mask != nullptr) std::copy(p.mask, p.mask + size, masked.begin());
  for (int iy = p.ystrelm; iy <= p.yendelm; ++iy)
    for (int ix = p.xstrelm; ix <= p.xendelm; ++ix) {
      const std::size_t pixel = ma_index(ix, iy, p.xmaxdat);
      if (p.data[pixel] == kGapValue) masked[pixel] |= 1u;
    }
  return masked;
}

}  // namespace

namespace kyt_internal::calibrant {

long gap_pixels(const Picture& p, bool below_ends) {
  long number = 0;
  for (int iy = p.ystrelm; iy <= p.yendelm; ++iy)
    for (int ix = p.xstrelm; ix <= p.xendelm; ++ix) {
      const std::size_t pixel = ma_index(ix, iy, p.xmaxdat);
      if (below_ends && p.data[pixel] < kGapValue) return -1;
      if (p.data[pixel] == kGapValue && !(p.mask != nullptr && (p.mask[pixel] & 1u))) ++number;
    }
  return number;
}

void Refinement::refused_first_ring(int& status) const {
  if (!refused_in_script(status))
    gs_result_line("WARNING: The refined geometry is not stored", status);
}

bool Refinement::first_ring(int num_clicks, const float* x_clicks, const float* y_clicks,
                            float form_distance, int& status) {
  const bool full = control.full_info;

  // A new refinement's rings replace every ring of the last.
  DRAV_KYT_COMRINGS = KytComRings{};
  entered_wavelength = wavelength;

  // The first ring from the clicks.
  std::vector<float> xm(static_cast<std::size_t>(num_clicks)),
      ym(static_cast<std::size_t>(num_clicks));
  for (int i = 0; i < num_clicks; ++i) {
    xm[static_cast<std::size_t>(i)] = x_clicks[i] * x_pixel_size;
    ym[static_cast<std::size_t>(i)] = y_clicks[i] * y_pixel_size;
  }
  const bool circle = num_clicks <= 4;
  if (circle) {
    KYT_LSQCIRCLE(kMaxClicks, num_clicks, xm.data(), ym.data(), x_beam, y_beam, r1, error, status,
                  &circle_fit_result);
    r2 = r1;
    angle = 0.0f;
  } else {
    KYT_LSQELLIPSE(kMaxClicks, num_clicks, xm.data(), ym.data(), x_beam, y_beam, r1, r2, angle,
                   error, status, &first_fit_result);
  }
  if (status != kStatusGood) return false;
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
  half_width = std::max(kyt_calibrant_half_width(item, r1, r2),
                        static_cast<float>(kLeastBandPixels * mean_pixel()));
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
  if (ellipse_tilt() > kMaxStartTilt) {
    // So steep an ellipse is far from the circle of its mean radius: a band
    // about that circle wide enough to hold the ring where it lies farthest
    // from the circle holds the next ring where the ring comes closest to
    // the beam.  The ring is measured along the ring the ellipse implies
    // (either side of the tilt gives the same ring), its band capped as
    // before.
    const Result clicked = current(0.0f);
    const float mean_radius = DRAV_KYT_COMRINGS.R[0];
    DRAV_KYT_COMRINGS.R[0] = ellipse_start(angle);
    find_rings(1, false, tilt_rotation, tilt_angle, status, true);
    restore(clicked);
    DRAV_KYT_COMRINGS.R[0] = mean_radius;
  } else {
    find_rings(1, false, 0.0f, 0.0f, status, true);
  }
  if (status != kStatusGood) return false;
  {
    // Another phase's ring beside the clicked one in the band: left out
    // of the ring's coordinates section by section, and named once the
    // geometry is known, where it shows in a quarter of the sections.
    const KytRingCensus& census = DRAV_KYT_COMRINGS.census[0];
    const int seen = census.sections - census.masked;
    const double radius = 0.5 * (static_cast<double>(r1) + r2);
    first_ring_others.clear();
    if (4 * census.inside >= seen && census.inside > 0 && radius > 0.0)
      first_ring_others.push_back(1.0 + census.inside_offset / radius);
    if (4 * census.outside >= seen && census.outside > 0 && radius > 0.0)
      first_ring_others.push_back(1.0 + census.outside_offset / radius);
  }
  if (full)
    IO_WRITE("INFO: Number of acceptable coordinates on ring = " +
                 fio_field_i(DRAV_KYT_COMRINGS.N[0], 3),
             status);
  mark_rings(1, status);
  if (kyt_tilt_too_few_on_first_ring(true, status)) {
    // Refused as the starting distance is: nothing stored, and from a
    // script the run fails and a played macro ends.
    refused_first_ring(status);
    // The band searched about the clicked ring is the calibrant's: its
    // first ring, clear of the neighbours it predicts.  A right calibrant
    // gives a coordinate in most sections of a ring clicked on.
    // What the search saw says which: masked pixels that took most of
    // the sections, single bright pixels that rule the profiles, or
    // another peak beside the ring in its band (named with its radius),
    // are no sign of the calibrant.
    const KytRingCensus& census = DRAV_KYT_COMRINGS.census[0];
    std::string cause =
        "the calibrant, the wavelength or the pixel size is likely wrong, or the clicks are not "
        "on its first ring";
    if (2 * census.masked >= control.sections)
      cause = "the mask takes the band searched about the ring in most sections";
    else if (kyt_ring_census_hot(census))
      cause = "single bright pixels rule the profiles";
    else if (kyt_ring_census_clusters(census))
      cause = "small bright clusters (zingers) rule the profiles";
    else if (const std::string peak = kyt_ring_census_beside(
                 census, 0.5 * (static_cast<double>(r1) + r2), mean_pixel()); !peak.empty())
      cause = peak;
    IO_WRITE("WARNING: The rings of the calibrant (" + std::string(item) +
                 ") were not found where it predicts them: its first ring gave " +
                 std::to_string(DRAV_KYT_COMRINGS.N[0]) + " coordinate(s) in " +
                 std::to_string(control.sections) + " sections about the ring clicked on; " +
                 cause,
             status);
    give_back();
    return false;
  }
  if (full) IO_WRITE("INFO: Fitting ellipse to centre of gravity coordinates", status);
  KYT_LSQELLIPSE(kKytMaxRingCoordinates, DRAV_KYT_COMRINGS.N[0], DRAV_KYT_COMRINGS.X[0],
                 DRAV_KYT_COMRINGS.Y[0], x_beam, y_beam, r1, r2, angle, error, status,
                 &first_fit_result);
  if (status != kStatusGood) return false;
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
    // Refused as the check of the kept fit refuses: nothing stored, and
    // from a script the run fails (a played macro ends at the menu's next
    // prompt).  The window's result box shows that it is not stored
    // first, the reason after it in the room left.
    refused_first_ring(status);
    IO_WRITE("WARNING: The calculated sample to detector distance (given the initial", status);
    IO_WRITE("         estimate of the wavelength)  is  too different from  the user", status);
    IO_WRITE("\t estimate of  the distance.  Please check the initial values", status);
    IO_WRITE("         of  both the distance and the wavelength and alter them using", status);
    IO_WRITE("         the graphical entry form. Also check that you are using the", status);
    IO_WRITE("         correct ring.", status);
    // Pixel sizes kept from an earlier image series make the same
    // mismatch: the sizes used are shown beside the distance warning.
    const std::vector<std::string> sizes = {
        "The pixel sizes are also a likely cause; the sizes used are",
        kyt_pixel_sizes_text(x_pixel_size, y_pixel_size) + "."};
    for (const std::string& line : sizes) IO_WRITE("         " + line, status);
    std::vector<std::string> box = {
        "WARNING: Too poor initial values for distance and wavelength"};
    box.insert(box.end(), sizes.begin(), sizes.end());
    GS_FWARNING(static_cast<int>(box.size()), static_cast<int>(box.size()), box, status);
    give_back();
    return false;
  }

  // Starting values.
  start_distance = distance;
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
  return true;
}

}  // namespace kyt_internal::calibrant

const KytCalibrantControl& kyt_calibrant_control() { return g_control; }

void kyt_calibrant_new_run() {
  g_control = KytCalibrantControl{};
  g_keys_read = false;
  g_unstored = UnstoredAnswers{};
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

void KYT_CALIBRANT(bool /*gui*/, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float xaxis[], const float yaxis[], const float data[],
                   const std::uint8_t mask[], std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, float& x_pixel_size,
                   float& y_pixel_size, float detector_gain, float& sample_distance,
                   float& polarisation_factor, float& x_beam, float& y_beam, float& wavelength,
                   float& tilt_rotation, float& tilt_angle, int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The program mask applies only over data of its size.
  const KytAppliedMask applied(mask, xmaxdat, ymaxdat, status);
  mask = applied.get();

  // The stored geometry: distance and wavelength for the form, the rest for
  // this routine only.
  bool defined = false;
  float stored_x = x_beam / x_pixel_size, stored_y = y_beam / y_pixel_size;
  float stored_rotation = tilt_rotation, stored_angle = tilt_angle, detector_rotation = 0.0f;
  KYT_INQ_GEOMETRY(defined, stored_x, stored_y, sample_distance, wavelength, stored_rotation,
                   stored_angle, detector_rotation, status);
  if (status != kStatusGood) return;

  int gap_pixels = 0;
  const std::vector<std::uint8_t> gaps =
      gaps_masked(Picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis,
                          data, mask, title, xlabel, ylabel, zlabel},
                  gap_pixels);
  if (!gaps.empty()) mask = gaps.data();
  const Picture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis,  yaxis,
                        data,    mask,    title,   xlabel,  ylabel,  zlabel};

  // The calibrant.
  std::string item;
  KYT_INP_CALIBRANT(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                    kyt_mask_drawn(true, data, mask), xaxis, yaxis,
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
  FormValues values{sample_distance, wavelength, x_pixel_size, y_pixel_size, g_control};
  // Pixel sizes held that are no detector's are not offered: the stored
  // ones are.
  kyt_offered_pixel_sizes(values.x_pixel_size, values.y_pixel_size, status);
  if (g_unstored.held) {
    if (sample_distance == g_unstored.offered_distance) values.distance = g_unstored.distance;
    if (wavelength == g_unstored.offered_wavelength) values.wavelength = g_unstored.wavelength;
  }
  const bool ok = control_form(values, status);
  if (status != kStatusGood) return;
  if (!ok) {
    picture.draw(status);
    return;
  }
  const float caller_distance = sample_distance, caller_wavelength = wavelength;
  const float old_x_pixel_size = x_pixel_size, old_y_pixel_size = y_pixel_size;
  g_unstored = {true, caller_distance, caller_wavelength, values.distance, values.wavelength};
  sample_distance = values.distance;
  wavelength = values.wavelength;
  x_pixel_size = values.x_pixel_size;
  y_pixel_size = values.y_pixel_size;
  g_control = values.control;
  store_control_keys(status);
  // The caller's centre stays at its pixel when the form changes the pixel
  // sizes (and as it was when it does not).
  const auto at_its_pixel = [](float beam, float old_size, float size) {
    return old_size > 0.0f && size != old_size ? beam / old_size * size : beam;
  };
  const float caller_x_beam = at_its_pixel(x_beam, old_x_pixel_size, x_pixel_size);
  const float caller_y_beam = at_its_pixel(y_beam, old_y_pixel_size, y_pixel_size);
  if (gap_pixels > 0)
    IO_WRITE("WARNING: " + std::to_string(gap_pixels) +
                 " unmasked pixels hold -1, the mark of a detector's module gaps and dead "
                 "pixels: the calibration leaves them out as masked",
             status);
  picture.draw(status);
  if (status != kStatusGood) return;

  // The first ring, clicked.
  std::string prompt;
  std::vector<std::string> info;
  first_ring_texts(item, prompt, info);
  int num_clicks = 0;
  float x_clicks[kMaxClicks] = {}, y_clicks[kMaxClicks] = {};
  GS_INPS_FCOORDINATES(kyt_mask_drawn(true, data, mask), true, xmaxdat, ymaxdat, xstrelm,
                       ystrelm, xendelm, yendelm, data,
                       mask, xaxis, yaxis, title, xlabel, ylabel, zlabel, prompt,
                       static_cast<int>(info.size()), info, false, kMaxClicks, num_clicks,
                       x_clicks, y_clicks, status);
  // Given up before a ring is fitted: the caller's centre, at its pixel on
  // the form's pixel sizes, as a refinement that stops later gives it back.
  if (status == kStatusUserEscape || (status == kStatusGood && num_clicks < 3)) {
    x_beam = caller_x_beam;
    y_beam = caller_y_beam;
  }
  if (status == kStatusUserEscape) {
    st_reset(status);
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
  if (refinement.first_ring(num_clicks, x_clicks, y_clicks, sample_distance, status))
    refinement.cycles(status);
  if (refinement.stored) g_unstored.held = false;
  refinement.first_fit_report(status);
}

namespace {

// A figure in pixels as the question shows it.
std::string pixels(double value) {
  const std::string text = io_trim(fio_field_g(value, 12, 4));
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

std::vector<std::string> kyt_calibrant_refined_lines(float x_pixels, float y_pixels,
                                                     float distance, float wavelength,
                                                     float rotation, float angle) {
  const double deg = 180.0 / M_PI;
  const auto fixed = [](double value, int decimals) {
    const std::string text = io_trim(fio_field_f(value, 12, decimals));
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
  };
  return {"Refined Beam centre = " + fixed(x_pixels, 3) + " " + fixed(y_pixels, 3) + " (pixels)",
          "Refined sample to detector distance = " + fixed(distance * 1000.0, 3) + " mm",
          "Refined wavelength = " + fixed(static_cast<double>(wavelength) * 1.0e10, 5) +
              " Angstroms",
          "Refined tilt plane rotation angle = " + fixed(rotation * deg, 3) + " degrees",
          "Refined tilt angle = " + fixed(angle * deg, 3) + " degrees"};
}

std::string kyt_calibrant_poor_fit_reason(double figure, double allowed) {
  return "RMS " + pixels(figure) + ", ALLOWED " + pixels(allowed) + " PIXELS";
}

std::vector<std::string> kyt_calibrant_poor_fit_lines(double figure, double allowed, long dead) {
  std::vector<std::string> lines = {
      "The RMS residual of the final fit, " + pixels(figure) + " pixels,",
      "is beyond the " + pixels(allowed) + " pixels its rings allow.",
      "Likely causes: the wrong calibrant, a wrong",
      dead > 0 ? "wavelength or pixel size, or the " + std::to_string(dead) + " unmasked"
               : "wavelength or pixel size."};
  if (dead > 0) {
    lines.push_back("pixel(s) holding -1 (dead or gap pixels).");
    lines.push_back("What to do: mask those pixels, name the right");
    lines.push_back("calibrant, or check the wavelength and pixel sizes.");
  } else {
    lines.push_back("What to do: name the right calibrant, or check");
    lines.push_back("the wavelength and pixel sizes.");
  }
  return lines;
}

std::vector<std::string> kyt_calibrant_undetermined_lines(int rings) {
  return {"The refined geometry rests on " + std::to_string(rings) + " ring(s),",
          "too few to determine the refined values.",
          "Likely causes: the wrong calibrant, a wrong",
          "wavelength or pixel size (the other rings are",
          "not found where they are looked for), or",
          "unmasked gaps that hide them."};
}

std::vector<std::string> kyt_calibrant_unjoined_lines(int rings, int missing) {
  return {"The refined geometry rests on " + std::to_string(rings) + " ring(s), while",
          std::to_string(missing) + " more ring(s) the calibrant predicts well inside",
          "the image give nothing, and the image shows a ring",
          "where it predicts none.",
          "Likely causes: the wrong calibrant, a wrong",
          "wavelength or pixel size.",
          "What to do: name the right calibrant, or, where",
          "the ring is another phase's, mask its rings."};
}

std::vector<std::string> kyt_calibrant_stray_lines(int rings, const std::string& radius,
                                                   bool lattice) {
  if (!lattice)
    return {"The refined geometry rests on " + std::to_string(rings) + " rings, and the",
            "image shows a ring " + radius + " pixels out (untilted)",
            "among them that the calibrant does not predict.",
            "What to do: name the right calibrant, or, where",
            "the ring is another phase's, mask its rings."};
  return {"The refined geometry rests on " + std::to_string(rings) + " rings, and the",
          "image shows a ring " + radius + " pixels out (untilted)",
          "among them that the calibrant does not predict,",
          "on a reflection of its lattice.",
          "Likely causes: the wrong calibrant, a wrong",
          "wavelength or pixel size.",
          "What to do: name the right calibrant, or, where",
          "the ring is another phase's, mask its rings."};
}

std::vector<std::string> kyt_calibrant_absent_lines(const std::string& rings) {
  return {"The calibrant predicts its ring(s) " + rings + " well inside",
          "the image, where the rings of the fit say they",
          "should stand out, and the image shows none there.",
          "Likely causes: the wrong calibrant, a wrong",
          "wavelength or pixel size."};
}

std::string kyt_calibrant_angstroms(float wavelength) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", static_cast<double>(wavelength) * 1.0e10);
  return text;
}

std::vector<std::string> kyt_calibrant_wandered_lines(float refined, float entered) {
  const auto angstroms = kyt_calibrant_angstroms;
  return {"The refined wavelength, " + angstroms(refined) + " Angstroms, lies",
          "far from the wavelength entered, " + angstroms(entered) + " Angstroms:",
          "further than a right calibrant moves it from a",
          "good start.",
          "Likely causes: the wrong calibrant, or a wrong",
          "wavelength entered."};
}

namespace {

// The widest line (characters) of the cause the question shows.
constexpr int kCauseWidth = 64;

// LINES, each broken at blanks into lines of at most kCauseWidth.
std::vector<std::string> wrapped(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const std::vector<std::string> parts = gs_split_prompt(kCauseWidth, 1, io_trim(line));
    out.insert(out.end(), parts.begin(), parts.end());
  }
  return out;
}

// Shows LINES in the box that goes by itself, at the top left of the page
// over the picture, while the question waits.
void show_cause(const std::vector<std::string>& lines, int& status) {
  if (status != kStatusGood || lines.empty() || OV_DB_SYSTEM.OPEN != 1) return;
  std::vector<std::string> shown;
  for (const std::string& line : lines) shown.push_back(" " + line);
  float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, top = 0.0f;
  GS_INQ_MESSAGE(xmin, ymin, xmax, top, status);
  OV_UNITYTRANSFORM(true, status);
  constexpr float kMargin = 0.005f;
  const float width =
      std::min(gs_passing_text_width(shown, status) + 0.01f, xmax - xmin - 2.0f * kMargin);
  gs_draw_passing_box(shown, xmin + kMargin, top - kMargin, width,
                      0.02f * static_cast<float>(shown.size()) + 0.01f, status);
  int s = kStatusGood;
  OV_UNITYTRANSFORM(false, s);
}

}  // namespace

bool kyt_calibrant_keep_question(const std::string& reason, const std::vector<std::string>& why,
                                 const std::vector<std::string>& refined,
                                 const std::vector<std::string>& cause, int& status) {
  if (status != kStatusGood) return false;
  // What the question asks the user to keep, then the cause as the
  // terminal has it: shown beside the question and at the head of its
  // HELP.
  // The reason heads the box: the menu's title, of the width of its
  // buttons' texts, holds no more than the question itself.
  std::vector<std::string> cause_lines = wrapped({"Doubted: " + reason});
  const std::vector<std::string> values = wrapped(refined);
  cause_lines.insert(cause_lines.end(), values.begin(), values.end());
  if (!cause.empty()) cause_lines.emplace_back("");
  const std::vector<std::string> causes = wrapped(cause);
  cause_lines.insert(cause_lines.end(), causes.begin(), causes.end());
  show_cause(cause_lines, status);
  std::vector<std::string> lines = cause_lines;
  if (!lines.empty()) lines.emplace_back("");
  lines.insert(lines.end(), why.begin(), why.end());
  lines.insert(lines.end(), {"Press \"YES\" to keep and store the refined",
                             "geometry all the same,",
                             "or \"NO\" to keep the geometry as it was.",
                             "\"CANCEL\" also keeps the geometry as it was",
                             "and stores nothing."});
  bool keep = false;
  // The box beside the title gives the reason and the cause, HELP both.
  const std::string title = "KEEP THE REFINED GEOMETRY?";
  GS_INPL(true, 0, 1, true, title, static_cast<int>(lines.size()), lines,
          1, std::vector<std::string>{"Enter \"YES\" or \"NO\" only"}, keep, status);
  if (status == kStatusGood && keep) return true;
  // NO and CANCEL alike: the geometry stays as it was, and the user is told.
  const bool escaped = status == kStatusUserEscape;
  if (escaped) st_reset(status);
  gs_result_line("INFO: The refined geometry is not stored", status);
  if (escaped && status == kStatusGood) status = kStatusUserEscape;
  return false;
}
