// Tilt and beam centre from powder rings: the reports, the marks of the ring
// points and the measurement and fits once the rings are marked.
#include "kyt_tilt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre_fits.h"
#include "kyt_rings.h"

// Refines beam centre, tilt and distance from powder rings the user has marked, and words the
// reports and warnings that go with it. kyt_tilt_refine drives the work: it measures points on the
// rings, takes starting values from the first ring's ellipse, fits once or twice, and lets the
// user choose between two solutions. The points and the census of each ring live in the shared
// DRAV_KYT_COMRINGS, which each measurement overwrites, so the order of measuring, fitting and
// restoring matters. KYT_TILT_SETTINGS decides which quantities are refined and how much is
// printed. Lengths are in metres and angles in radians until they are printed.
KytTiltSettings KYT_TILT_SETTINGS;

namespace {

// The single-precision pi of every angle conversion of the reports.
constexpr float kPi = 3.1415925f;
constexpr float kDegrees = 180.0f / kPi;
// The starting tilt angle is limited to +/- 10 degrees.
constexpr float kTiltLimit = 0.17453292f;

std::string g2(float a, float b) { return fio_field_g(a, 14, 7) + fio_field_g(b, 14, 7); }

// ERROR is in metres and is scaled by the X pixel size alone: 0.0001 with pixels of 0.0002 prints
// as 0.1 mm and 0.5 X pixels.
void error_lines(float x_pixel_size, float error, int& status) {
  IO_WRITE("INFO: Estimated coordinate radial position error (mm) = " +
               fio_field_g(error * 1000.0f, 14, 7),
           status);
  IO_WRITE("INFO: Estimated coordinate radial position error (X pixels) = " +
               fio_field_g(error / x_pixel_size, 14, 7),
           status);
}

}  // namespace

void KYT_TILTINFO(float x_pixel_size, float y_pixel_size, int num_coordinates, float x_centre,
                  float y_centre, float radius1, float radius2, float angle, float error,
                  int& status) {
  if (st_bad_entry(status, "Subroutine KYT_TILTINFO V0.3 ")) return;
  IO_WRITE("INFO: Number of coordinates = " + fio_field_i(num_coordinates, 3), status);
  IO_WRITE("INFO: Best fit ellipse centre (X/Y mm) = " +
               g2(x_centre * 1000.0f, y_centre * 1000.0f),
           status);
  IO_WRITE("INFO: Best fit ellipse centre (X/Y pixels) = " +
               g2(x_centre / x_pixel_size, y_centre / y_pixel_size),
           status);
  IO_WRITE("INFO: Best fit radius 1, radius 2 (mm) = " + g2(radius1 * 1000.0f, radius2 * 1000.0f),
           status);
  IO_WRITE("INFO: Best fit radius 1 (X pixels) = " + fio_field_g(radius1 / x_pixel_size, 14, 7),
           status);
  IO_WRITE("INFO: Best fit radius 2 (Y pixels) = " + fio_field_g(radius2 / y_pixel_size, 14, 7),
           status);
  IO_WRITE("INFO: Best fit angle of axis 1 (degrees) = " + fio_field_g(angle * kDegrees, 14, 7),
           status);
  // An ellipse has five free parameters, so five points can be fitted exactly and the residual
  // then says nothing about the error; a sixth point is the first to give a measure of it.
  if (num_coordinates > 5)
    error_lines(x_pixel_size, error, status);
  else
    IO_WRITE("INFO: The coordinate radial position error is totally undetermined", status);
}

void KYT_TILT2INFO(float x_pixel_size, float y_pixel_size, int max_rings, int num_rings,
                   float x_centre, float y_centre, const float two_theta[],
                   float tilt_rotation, float tilt_angle, float error, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_TILT2INFO V0.3 ")) return;
  IO_WRITE("INFO: Best fit beam centre (X/Y mm) = " + g2(x_centre * 1000.0f, y_centre * 1000.0f),
           status);
  IO_WRITE("INFO: Best fit beam centre (X/Y pixels) = " +
               g2(x_centre / x_pixel_size, y_centre / y_pixel_size),
           status);
  // Keeps the loop inside TWO_THETA, which holds MAX_RINGS values; a negative count prints no cone
  // lines.
  const int rings = std::clamp(num_rings, 0, std::max(max_rings, 0));
  for (int i = 0; i < rings; ++i)
    IO_WRITE("INFO: Cone " + fio_field_i(i + 1, 2) + " best fit 2 theta angle (degrees) = " +
                 fio_field_g(two_theta[i] * kDegrees, 14, 7),
             status);
  IO_WRITE("INFO: Best fit angle of tilt plane rotation (degrees) = " +
               fio_field_g(tilt_rotation * kDegrees, 14, 7),
           status);
  IO_WRITE("INFO: Best fit angle of tilt (degrees) = " +
               fio_field_g(tilt_angle * kDegrees, 14, 7),
           status);
  error_lines(x_pixel_size, error, status);
}

float kyt_tilt_start_angle(float radius1, float radius2, int sign) {
  const float a = std::fabs(radius1), b = std::fabs(radius2);
  const float larger = std::max(a, b), smaller = std::min(a, b);
  // Two zero radii count as a circle, which gives no tilt and avoids dividing zero by zero.
  const float ratio = larger > 0.0f ? smaller / larger : 1.0f;
  const float tilt = std::min(std::acos(std::clamp(ratio, 0.0f, 1.0f)), kTiltLimit);
  return sign < 0 ? -tilt : tilt;
}

// Tilting by an angle about one direction is the same as tilting by the opposite angle about the
// direction half a turn away, so both values must change together. A rotation of 4.0 with angle
// 0.05 becomes 0.8584 with -0.05. At most one half turn is taken off, and the angle may end with
// either sign, unlike in kyt_tilt_normal_form.
void kyt_tilt_fold(float& rotation, float& angle) {
  if (rotation > kPi) {
    rotation -= kPi;
    angle = -angle;
  } else if (rotation < -kPi) {
    rotation += kPi;
    angle = -angle;
  }
}

// Equal errors give solution 1.
int kyt_tilt_default_solution(float error1, float error2) { return error1 <= error2 ? 1 : 2; }

bool kyt_ring_census_hot(const KytRingCensus& census) {
  // Sections that held pixels and were not masked out.
  const int seen = census.sections - census.masked;
  // True when bright pixels rule at least a quarter of the sections seen: of 360 sections with 40
  // masked, 80 are enough. The test for more than zero is needed because with no section seen 0 >=
  // 0 would hold.
  return census.bright > 0 && 4 * census.bright >= seen;
}

bool kyt_ring_census_clusters(const KytRingCensus& census) {
  const int seen = census.sections - census.masked;
  // The bar is a tenth here, lower than the quarter asked of single bright pixels: 32 of 320
  // sections seen are enough.
  return census.clusters > 0 && 10 * census.clusters >= seen;
}

std::string kyt_ring_census_beside(const KytRingCensus& census, double radius, double pixel) {
  const int seen = census.sections - census.masked;
  if (census.beside <= 0 || 4 * census.beside < seen || !(pixel > 0.0)) return {};
  const double offset = census.beside_offset / pixel;
  // Room for any two values in full.
  char text[1024];
  std::snprintf(text, sizeof text,
                "another peak stands in the band searched about the ring in %d of its sections, a "
                "median %.1f pixels %s it, %.1f pixels from the beam centre: mask the ring of "
                "that peak, or click the ring again",
                census.beside, std::fabs(offset), offset < 0.0 ? "inside" : "outside",
                radius / pixel + offset);
  return text;
}

double kyt_ring_cluster_level(const KytRingCensus* census, int n) {
  // Three times each ring's own height over the background beside it,
  // above that background: above every ring's pixels (a sharp ring lights
  // a pixel above the mean of its radial bin), below the zingers that
  // stand far above them, whatever the detector's offset.
  double threshold = 0.0;
  // Lets the first ring that has sections set the threshold outright, so a negative level is not
  // replaced by the initial zero. With no such ring the result stays 0.
  bool any = false;
  for (int j = 0; j < n; ++j) {
    if (census[j].sections <= 0) continue;
    const double background = census[j].background;
    // A background of 100 and a level of 150 give 100 + 3 * 50 = 250; a second ring with 20 and 60
    // gives 140, and the threshold stays 250.
    const double at = background + 3.0 * (static_cast<double>(census[j].level) - background);
    threshold = any ? std::max(threshold, at) : at;
    any = true;
  }
  return threshold;
}

std::string kyt_ring_cluster_threshold(const KytRingCensus* census, int n) {
  char text[32];
  // Six significant digits keep the number short enough for the buffer; the printed threshold is
  // therefore rounded, 123456.7 becoming 123457.
  std::snprintf(text, sizeof text, "%.6g", kyt_ring_cluster_level(census, n));
  return text;
}

std::string kyt_ring_cluster_remedy(const KytRingCensus* census, int n) {
  return "a median filter, or a threshold mask at " + kyt_ring_cluster_threshold(census, n) +
         ", is the remedy";
}

std::vector<std::string> kyt_ring_census_lines(const KytRingCensus& census) {
  // A ring without sections was not searched, so there is nothing to report and callers get an
  // empty list.
  if (census.sections <= 0) return {};
  std::vector<std::string> lines = {
      "Of its " + std::to_string(census.sections) + " sections masked pixels took " +
      std::to_string(census.masked) + ", and " + std::to_string(census.no_peak) +
      " profile(s) gave no peak."};
  if (kyt_ring_census_hot(census)) {
    lines.push_back("Single bright pixels rule " + std::to_string(census.bright) +
                    " profile(s): hot pixels may be the cause;");
    lines.push_back("a median filter or a threshold mask over them is the remedy.");
  }
  if (kyt_ring_census_clusters(census)) {
    lines.push_back("Small bright clusters (zingers) far above the ring ruled " +
                    std::to_string(census.clusters) + " profile(s), left out:");
    // The single census is passed as an array of one, so the threshold quoted comes from this ring
    // alone.
    lines.push_back(kyt_ring_cluster_remedy(&census, 1) + ".");
  }
  return lines;
}

// Returns true when the first ring has fewer than the five points an ellipse needs, after writing
// the warning with the ring's census. It reads the shared ring data, so a measurement must have
// been made beforehand. BOX adds a warning window with the same lines.
bool kyt_tilt_too_few_on_first_ring(bool box, int& status) {
  constexpr int kEllipseCoordinates = 5;
  if (DRAV_KYT_COMRINGS.N[0] >= kEllipseCoordinates) return false;
  std::vector<std::string> lines = {"WARNING: Too few coordinates found on the first ring"};
  for (const std::string& line : kyt_ring_census_lines(DRAV_KYT_COMRINGS.census[0]))
    lines.push_back("         " + line);
  for (const std::string& line : lines) IO_WRITE(line, status);
  // Too few points set no error status here, so the failure is counted separately and the caller
  // must act on the returned true.
  io_count_script_failure();
  if (box)
    GS_FWARNING(static_cast<int>(lines.size()), static_cast<int>(lines.size()), lines, status);
  return true;
}

namespace {

void measure(bool full_info, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
             int yendelm, const float data[], const std::uint8_t mask[], float x_pixel_size,
             float y_pixel_size, float x_beam, float y_beam, int num_rings, const float radii[],
             float half_width, int& status) {
  // The results go straight into the shared arrays, replacing the points, counts and census of an
  // earlier call. NUM_RINGS must not exceed kKytMaxRings, which kyt_tilt_refine checks first.
  KytComRings& rings = DRAV_KYT_COMRINGS;
  // The search of KYT_FINDRINGS, with what each ring's sections showed
  // kept for the messages; every ring's band lies about a ring the user
  // marked.
  const std::vector<float> half_widths(static_cast<std::size_t>(std::max(num_rings, 0)),
                                       half_width);
  // X, Y, W and A are passed as flat arrays in which each ring takes kKytMaxRingCoordinates
  // elements, so that width must match the second dimension of the shared arrays.
  kyt_find_predicted_rings(full_info, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                           data, mask, x_pixel_size, y_pixel_size, x_beam, y_beam, 0.0f, 0.0f,
                           num_rings, radii, nullptr, half_widths.data(),
                           KYT_TILT_SETTINGS.SECTIONS, false, kKytMaxRingCoordinates, rings.N,
                           &rings.X[0][0], &rings.Y[0][0], &rings.W[0][0], &rings.A[0][0],
                           status, false, nullptr, rings.census, num_rings);
  KYT_TILTDISPLAY(x_pixel_size, y_pixel_size, kKytMaxRingCoordinates, kKytMaxRings, num_rings,
                  rings.N, &rings.X[0][0], &rings.Y[0][0], status);
}

// One fit of the rings from the starting values in SOLUTION.
void fit(int num_rings, float gain, bool refine_beam, bool refine_tilt, float& distance,
         KytTiltSolution& solution, int& status) {
  const KytTiltSettings& s = KYT_TILT_SETTINGS;
  // The ring points are not arguments: they are taken from DRAV_KYT_COMRINGS, where a rejection
  // can thin them out. SOLUTION and DISTANCE hold the starting values on entry and the fitted ones
  // on return.
  KYT_FITPOWDER(s.FULL_INFO, kKytMaxRings, num_rings, false, gain, s.REJECT, s.REJECT_LIMIT,
                refine_beam, s.REFINE_DISTANCE, refine_tilt, distance, solution.x_beam,
                solution.y_beam, solution.two_theta, solution.rotation, solution.angle,
                solution.error, status);
}

void report(float x_pixel_size, float y_pixel_size, int num_rings, const KytTiltSolution& s,
            int& status) {
  KYT_TILT2INFO(x_pixel_size, y_pixel_size, kKytMaxRings, num_rings, s.x_beam, s.y_beam,
                s.two_theta, s.rotation, s.angle, s.error, status);
}

}  // namespace

// Works on local copies of the ellipse, the solutions and the distance, and writes to the caller's
// values only at the very end. A failed step, too few points or a failed prompt therefore leaves
// beam, tilt and distance as they were, with CHANGED false.
void kyt_tilt_refine(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const float data[], const std::uint8_t mask[],
                     float x_pixel_size, float y_pixel_size, float detector_gain,
                     const KytTiltEllipse& first, int num_rings, const float radii[],
                     float& distance, float& x_beam, float& y_beam, float& tilt_rotation,
                     float& tilt_angle, bool& changed, int& status) {
  constexpr const char* kPos = "Subroutine KYT_TILTCENTRE V0.9 ";
  // Set before the entry check so that the caller can rely on it on each path out.
  changed = false;
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The per-ring arrays have kKytMaxRings places, so a larger count must be refused before
  // anything is measured.
  if (num_rings < 1 || num_rings > kKytMaxRings) return st_set(status, kKytBase + 5, kPos);
  const KytTiltSettings& s = KYT_TILT_SETTINGS;

  // Having nothing to refine is a warning and not an error: the routine returns with CHANGED false
  // and sets no failure code.
  if (!s.REFINE_BEAM && !s.REFINE_TILT && !s.REFINE_DISTANCE) {
    IO_WRITE("WARNING: There is nothing left to refine !!!", status);
    if (gui) {
      const std::vector<std::string> lines = {"NOTHING LEFT TO REFINE !!!"};
      GS_FWARNING(1, 1, lines, status);
    }
    return;
  }

  // The first ring's ellipse: fitted to its points when the centre is
  // free, else as marked.
  KytTiltEllipse ellipse = first;
  if (s.REFINE_BEAM) {
    // Only the first ring is measured at this stage, as its ellipse is all that is needed for the
    // starting values.
    measure(s.FULL_INFO, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
            x_pixel_size, y_pixel_size, x_beam, y_beam, 1, radii, first.half_width, status);
    if (status != kStatusGood) return;
    const int n = DRAV_KYT_COMRINGS.N[0];
    if (s.FULL_INFO)
      IO_WRITE("INFO: Number of acceptable coordinates on first ring = " + fio_field_i(n, 3),
               status);
    if (kyt_tilt_too_few_on_first_ring(gui, status)) return;
    if (s.FULL_INFO) IO_WRITE("INFO: Fitting ellipse to centre of gravity coordinates", status);
    float rms = 0.0f;
    // The ellipse fit starts from the current beam centre, but keeps the radii and angle of the
    // marked ellipse.
    ellipse.x_centre = x_beam;
    ellipse.y_centre = y_beam;
    // Must run before all the rings are measured, since that overwrites the points used here. The
    // fit replaces the starting values in ELLIPSE.
    KYT_LSQELLIPSE(kKytMaxRingCoordinates, n, DRAV_KYT_COMRINGS.X[0], DRAV_KYT_COMRINGS.Y[0],
                   ellipse.x_centre, ellipse.y_centre, ellipse.radius1, ellipse.radius2,
                   ellipse.angle, rms, status);
    if (status != kStatusGood) return;
    if (s.FULL_INFO)
      KYT_TILTINFO(x_pixel_size, y_pixel_size, n, ellipse.x_centre, ellipse.y_centre,
                   ellipse.radius1, ellipse.radius2, ellipse.angle, rms, status);
  }

  // Every ring about the current centre.
  measure(s.FULL_INFO, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
          x_pixel_size, y_pixel_size, x_beam, y_beam, num_rings, radii, first.half_width,
          status);
  if (status != kStatusGood) return;

  // Starting values of the first solution.
  KytTiltSolution start;
  // The cone angle for an untilted detector: radius 0.05 at distance 0.2 gives atan(0.25) = 0.245
  // radians, about 14 degrees.
  for (int i = 0; i < num_rings; ++i) start.two_theta[i] = std::atan2(radii[i], distance);
  start.x_beam = x_beam;
  start.y_beam = y_beam;
  start.rotation = tilt_rotation;
  start.angle = tilt_angle;
  // Replaces the caller's tilt as the starting point. When the beam is held fixed, ELLIPSE is
  // still the marked one.
  if (s.REFINE_TILT) {
    start.rotation = ellipse.angle;
    start.angle = kyt_tilt_start_angle(ellipse.radius1, ellipse.radius2, 1);
  }
  if (s.REFINE_BEAM) {
    // On a tilted detector the beam does not meet the plane at the ellipse's centre, so the start
    // is moved along the tilt direction by twice the difference of the radii. Radii of 0.0505 and
    // 0.05 at rotation 0 put it 0.001 lower in X. If radius 1 is the smaller, the shift changes
    // sign.
    const float shift = 2.0f * (ellipse.radius1 - ellipse.radius2);
    start.x_beam = ellipse.x_centre - shift * std::cos(start.rotation);
    start.y_beam = ellipse.y_centre - shift * std::sin(start.rotation);
  }
  // Only with both beam and tilt free can a lean one way be traded for a lean the other way with a
  // different beam centre, so only then is a second fit made.
  const bool two = s.REFINE_BEAM && s.REFINE_TILT;
  // The second fit starts from the same ring points: a rejection in the
  // first fit must not thin out the points of the second.
  std::unique_ptr<KytComRings> points;
  // The copy must be taken before the first fit, while the points are still complete.
  if (two) points = std::make_unique<KytComRings>(DRAV_KYT_COMRINGS);
  // The distance is handed back only with a chosen solution.
  float fitted_distance = distance;

  if (s.FULL_INFO) {
    IO_WRITE(" ", status);
    IO_WRITE("INFO: Fitting powder rings to centre of gravity coordinates", status);
  }
  KytTiltSolution one = start;
  fit(num_rings, detector_gain, s.REFINE_BEAM, s.REFINE_TILT, fitted_distance, one, status);
  if (status != kStatusGood) return;
  if (s.FULL_INFO) {
    IO_WRITE("INFO: Fit of powder ring to inclined detector", status);
    report(x_pixel_size, y_pixel_size, num_rings, one, status);
  }
  // Folded after the full report, which thus shows the rotation as fitted; the SOLUTION lines
  // below show it folded.
  kyt_tilt_fold(one.rotation, one.angle);

  KytTiltSolution two_s = start;
  if (two) {
    // Brings back the points as measured, undoing any rejection made by the first fit.
    DRAV_KYT_COMRINGS = *points;
    two_s.rotation = ellipse.angle;
    // The second start differs from the first in the sign of the tilt, which leads the fit towards
    // the other solution; beam centre and cone angles start the same.
    two_s.angle = kyt_tilt_start_angle(ellipse.radius1, ellipse.radius2, -1);
    if (s.FULL_INFO) {
      IO_WRITE(" ", status);
      IO_WRITE("INFO: Alternative fit of powder rings to centre of gravity coordinates", status);
    }
    fit(num_rings, detector_gain, true, true, fitted_distance, two_s, status);
    if (status != kStatusGood) return;
    if (s.FULL_INFO) {
      IO_WRITE("INFO: Fit of powder ring to inclined detector", status);
      report(x_pixel_size, y_pixel_size, num_rings, two_s, status);
    }
    kyt_tilt_fold(two_s.rotation, two_s.angle);
  }

  // Stays 1 when only one fit was made, so the selection at the end needs no separate case.
  int choice = 1;
  if (two) {
    IO_WRITE(" ", status);
    IO_WRITE("INFO: In the absence of any other information, there are two equally", status);
    IO_WRITE("      valid solutions to the tilt angle and beam centre which could", status);
    IO_WRITE("      have formed a powder ring on an inclined detector. Theoretically", status);
    IO_WRITE("      these should both give the same goodness of fit, so both solutions",
             status);
    IO_WRITE("      are output. If the position of the beam-stop is known, then the", status);
    IO_WRITE("      \"correct\" solution may be selected.", status);
    IO_WRITE(" ", status);
    IO_WRITE("INFO: SOLUTION 1", status);
    report(x_pixel_size, y_pixel_size, num_rings, one, status);
    IO_WRITE(" ", status);
    IO_WRITE("INFO: SOLUTION 2", status);
    report(x_pixel_size, y_pixel_size, num_rings, two_s, status);
    // The solution with the smaller error is offered as the default, and the prompt limits the
    // answer to 1 or 2.
    choice = kyt_tilt_default_solution(one.error, two_s.error);
    const std::vector<std::string> error = {"You can only input \"1\" or \"2\""};
    if (gui) {
      const std::vector<std::string> help = {"Enter \"1\" or \"2\" to choose the solution to save"};
      GS_INPI(true, 1, 2, true, "WHICH SOLUTION (SEE TERMINAL WINDOW)", 1, help, 1, error, choice,
              status);
    } else {
      const std::vector<std::string> help = {"Enter \"1\" or \"2\" to chose the solution to save"};
      IO_INPI(true, 1, 2, true, "WHICH SOLUTION", 1, help, 1, error, choice, status);
    }
    // A prompt that ends with a bad status drops both solutions and leaves the caller's values
    // alone.
    if (status != kStatusGood) return;
  } else {
    IO_WRITE(" ", status);
    IO_WRITE("INFO: SOLUTION", status);
    report(x_pixel_size, y_pixel_size, num_rings, one, status);
  }

  const KytTiltSolution& chosen = choice == 2 ? two_s : one;
  x_beam = chosen.x_beam;
  y_beam = chosen.y_beam;
  tilt_rotation = chosen.rotation;
  tilt_angle = chosen.angle;
  distance = fitted_distance;
  // Set last, once the caller's values have been replaced.
  changed = true;
}
