// The refinement cycles of the calibration: rings predicted from the
// geometry so far, measured along their predictions and fitted, on more
// and more rings, and the choice of the cycle to keep (the check of its
// fit before anything is stored is kyt_calibrant_check.cpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_calibrant_refinement.h"
#include "internal/kyt_calibrant_schedule.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre.h"
#include "kyt_beamcentre_fits.h"
#include "kyt_calibrant.h"
#include "kyt_geometry.h"
#include "kyt_rings.h"
#include "kyt_stored_keys.h"
#include "kyt_tilt.h"

namespace {

using kyt_internal::calibrant::two_theta_of;


// The final cycle is repeated until the refined centre moves less than
// this (pixels) and the distance less than this fraction (see
// run_cycle_schedule).
constexpr double kSettledCentre = 0.001;
constexpr double kSettledDistance = 1.0e-6;
// A last cycle whose residual is more than this many times that of the
// best earlier cycle on the same rings is not kept.
constexpr float kWorseFactor = 4.0f;
// A ring is measured only when its capped band reaches this many of its
// own full widths at half maximum either side of it: closer, the
// neighbour's flank stands above a tenth of its peak inside the band, and
// the two rings give one biased centroid.
constexpr double kBandWidths = 0.75;
// A ring counts towards what a fit determines only with so many
// coordinates (not rejected), spread over so much of its azimuth
// (radians): a few points on a short arc fit any ring through them.
constexpr int kMinRingCoordinates = 5;
constexpr double kMinRingArc = 20.0 * M_PI / 180.0;
// ... and at least this share of the sections its predicted ring has on
// the picture: a ring of the calibrant gives a coordinate in most of
// them, a band that only grazes another ring in a few.
constexpr double kMinRingShare = 0.25;
// A predicted ring lies well inside the picture where it keeps so many of
// its own full widths at half maximum, and the narrowest band (pixels),
// from the picture's edges over at least so much of its azimuth
// (radians): there a ring of the calibrant is measured and counts.
constexpr double kInsideWidths = 3.0;
constexpr double kWellInsideArc = 2.0 * kMinRingArc;
// Steep first-ring ellipses (beyond kMaxStartTilt) start cycle 1 from the
// geometry they imply, up to this tilt (radians).
constexpr double kMaxImpliedTilt = 45.0 * M_PI / 180.0;
// From this starting tilt on (radians), cycle 1 is fitted from both sides
// of the tilt: below it the two sides predict the same rings.
constexpr double kBothSidesTilt = 1.0 * M_PI / 180.0;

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

}  // namespace

namespace kyt_internal::calibrant {

RingChoice choose_rings(int number, const float* d, float wavelength) {
  RingChoice choice;
  for (int k = 0; k < number; ++k)
    (kyt_calibrant_ring_predictable(wavelength, d[k]) ? choice.usable : choice.left_out)
        .push_back(k);
  return choice;
}

void Refinement::find_rings(int n, bool integrated, float rotation, float angle, int& status,
                            bool clicked) {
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
                           control.refine_polarisation ? &polarisation_factor : nullptr,
                           store.census, clicked ? 1 : 0);
  // The store holds the rings measured and no others: not the flanks'
  // rings, nor those of an earlier cycle or run.
  for (int k = n; k < kKytMaxRings; ++k) {
    store.N[k] = 0;
    store.D[k] = 0.0f;
  }
  if (!control.full_info || status != kStatusGood) return;
  for (int k = 0; k < n; ++k)
    IO_WRITE("INFO: Ring " + fio_field_i(k + 1, 2) + ", Number of coordinates = " +
                 fio_field_i(store.N[k], 3),
             status);
}

void Refinement::mark_rings(int n, int& status) {
  const KytComRings& store = DRAV_KYT_COMRINGS;
  KYT_TILTDISPLAY(x_pixel_size, y_pixel_size, kKytMaxRingCoordinates, kKytMaxRings, n, store.N,
                  &store.X[0][0], &store.Y[0][0], status);
}

void Refinement::draw_ring(int k, bool limits, int& status) {
  const float t = static_cast<float>(std::tan(two_theta_of(wavelength, ring_d[k])));
  const float radius = distance * t;
  const float h = ring_half[k];
  const auto draw = [&](float offset, int colour) {
    kyt_draw_predicted_ring(x_pixel_size, y_pixel_size, x_beam, y_beam, radius, t, tilt_rotation,
                            tilt_angle, offset, colour, status);
  };
  draw(0.0f, kColourRing);
  if (!limits) return;
  draw(-h, kColourLimits);
  draw(h, kColourLimits);
}

double Refinement::arc_on_picture(double radius, double t, double margin) const {
  constexpr int kSteps = 1440;
  int on = 0;
  for (int i = 0; i < kSteps; ++i) {
    const double azimuth = 2.0 * M_PI * i / kSteps;
    double x = 0.0, y = 0.0;
    if (!kyt_ring_point(azimuth, x_beam, y_beam, radius, t, tilt_rotation, tilt_angle, 0.0, x,
                        y))
      continue;
    x /= x_pixel_size;
    y /= y_pixel_size;
    const double mx = margin / x_pixel_size, my = margin / y_pixel_size;
    if (x >= picture.xstrelm - 1 + mx && x <= picture.xendelm - mx &&
        y >= picture.ystrelm - 1 + my && y <= picture.yendelm - my)
      ++on;
  }
  return 2.0 * M_PI * on / kSteps;
}

double Refinement::arc_inside(double radius, double t, double two_theta) const {
  const double c2 = std::cos(two_theta) * std::cos(two_theta);
  return arc_on_picture(radius, t,
                        kInsideWidths * width_ratio / c2 + kLeastBandPixels * mean_pixel());
}

bool Refinement::well_inside(double radius, double t, double two_theta) const {
  return arc_inside(radius, t, two_theta) >= kWellInsideArc;
}

int Refinement::predict(int target, float keep_first, int& status) {
  const RingChoice choice = choose_rings(number, d, wavelength);
  warn_left_out(choice.left_out, named_left_out, status);
  const int candidates = std::min<int>(target, static_cast<int>(choice.usable.size()));
  int n = 0;
  std::vector<int> too_close, off_picture;
  int on_image = 0;  // rings of the cycle with a fair arc on the picture
  for (int j = 0; j < candidates; ++j) {
    const int k = choice.usable[static_cast<std::size_t>(j)];
    const double two_theta = two_theta_of(wavelength, d[k]);
    const double t = std::tan(two_theta);
    const double radius = distance * t;
    const double arc = arc_on_picture(radius, t);
    const bool off = j > 0 && !(arc > 0.0);
    if (off) off_picture.push_back(k);
    const double cap =
        kyt_calibrant_ring_cap(k, number, d, wavelength, static_cast<float>(radius));
    const double c2 = std::cos(two_theta) * std::cos(two_theta);
    const double width = width_ratio / c2;
    if (!off && j > 0 && cap < kBandWidths * width) {
      too_close.push_back(k);
      continue;
    }
    if (arc >= 2.0 * kMinRingArc && std::find(ring_d, ring_d + n, d[k]) == ring_d + n)
      ++on_image;
    ring_arc[n] = static_cast<float>(arc);
    // Only rings beyond the first: a ring inside the first is no ring the
    // user was shown.
    ring_inside[n] = n > 0 && !off && radius > DRAV_KYT_COMRINGS.R[0]
                         ? static_cast<float>(arc_inside(radius, t, two_theta))
                         : 0.0f;
    ring_number[n] = k;
    ring_d[n] = d[k];
    ring_tan[n] = static_cast<float>(t);
    // The cycle's band, never narrower than the ring's own width and a
    // margin, which the section's peak fit needs beside the peak: a small
    // first ring, halved, would leave a band of a few pixels.
    const double least = width + kBandMarginPixels * mean_pixel();
    ring_half[n] = static_cast<float>(std::min(std::max<double>(half_width, least), cap));
    ring_capped[n] = cap < std::max<double>(half_width, least);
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
    if (!near || !(arc_on_picture(radius, t) > 0.0)) continue;
    const int slot = n + context++;
    ring_tan[slot] = static_cast<float>(t);
    ring_half[slot] = std::max(half_width, static_cast<float>(kLeastBandPixels * mean_pixel()));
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
  most_predicted = std::max(most_predicted, on_image);
  if (n > 0 && keep_first >= 0.0f) DRAV_KYT_COMRINGS.R[0] = keep_first;
  return n;
}

bool Refinement::ring_counts(int j) const {
  const KytComRings& store = DRAV_KYT_COMRINGS;
  std::vector<double> azimuths;
  for (int i = 0; i < std::min(store.N[j], kKytMaxRingCoordinates); ++i)
    if (store.W[j][i] >= 0.0f) azimuths.push_back(store.A[j][i]);
  return kyt_calibrant_ring_counts(std::move(azimuths), control.sections, ring_arc[j]);
}

std::vector<Refinement::RingFit> Refinement::ring_fits(int n, const bool* left_out,
                                                       const int* count) const {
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

int Refinement::spoiling_ring(const std::vector<RingFit>& fits, double& median) const {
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

void Refinement::write_ring_fits(int cycle, const std::vector<RingFit>& fits, int& status) const {
  for (const RingFit& f : fits)
    IO_WRITE("INFO: Cycle " + fio_field_i(cycle, 2) + ", ring " + fio_field_i(f.ring + 1, 2) +
                 ": coordinates = " +
                 fio_field_i(f.coordinates, 3) + ", RMS residual (pixels) = " +
                 fio_field_g(f.rms / mean_pixel(), 12, 4) + (f.fitted ? "" : " (left out)"),
             status);
}

void Refinement::fit_cycle(int n, int cycle, int& status) {
  KytComRings& store = DRAV_KYT_COMRINGS;
  fit_runs = KytFitRuns{};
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
  run.last_result = fit_runs.last_result;
  stopped_short += fit_runs.stopped_short;
  // A ring counts only with enough coordinates spread round it (see
  // ring_counts): a few points on an arc do not determine a ring.
  // Entries of one d-spacing (a table's coinciding reflections, a user's
  // value given twice) are one ring: they count once.
  const auto counted = [&](int j) {
    for (const int k : run.summary.rings)
      if (d[k] == ring_d[j]) return true;
    return false;
  };
  for (int j = 0; j < n; ++j) {
    if (!left_out[j] && ring_counts(j)) {
      if (!counted(j)) run.summary.rings.push_back(ring_number[j]);
    } else if (ring_inside[j] >= kWellInsideArc && !left_for_neighbour(j))
      run.unjoined_inside.push_back(ring_number[j]);
  }
  run.summary.rms = rms;
  run.summary.determined =
      rms >= 0.0f && static_cast<int>(run.summary.rings.size()) >=
                         kyt_calibrant_needed_rings(control.refine_tilt,
                                                    control.refine_distance,
                                                    control.refine_wavelength);
  if (control.full_info) write_ring_fits(cycle, fits, status);
  runs.push_back(std::move(run));
}

bool Refinement::carried(const CycleRun& run, const CycleRun& good, int& status) const {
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

const Refinement::CycleRun& Refinement::keep_cycle(int& status) {
  // What it warns of is the first of the cause the check of the kept fit
  // may show.
  cause.clear();
  std::vector<KytCalibrantCycle> summaries;
  for (const CycleRun& r : runs) summaries.push_back(r.summary);
  const auto kept = static_cast<std::size_t>(kyt_calibrant_kept_cycle(summaries));
  const CycleRun& chosen = runs[kept];
  const CycleRun& last = runs.back();
  const std::string kept_number = std::to_string(chosen.cycle);
  if (&chosen != &last && last.summary.determined) {
    warn("WARNING: The residual of the last cycle (" +
                 fio_field_g(last.summary.rms / x_pixel_size, 12, 4) +
                 " pixels) is more than 4 times that of cycle " + kept_number + " (" +
                 fio_field_g(chosen.summary.rms / x_pixel_size, 12, 4) +
                 " pixels): the geometry of cycle " + kept_number + " is kept",
             status);
  } else if (&chosen != &last) {
    warn("WARNING: The fit of the last cycle is not determined by its rings: the "
             "geometry of cycle " + kept_number + " is kept",
             status);
  } else if (!chosen.summary.determined) {
    warn("WARNING: The geometry rests on " + std::to_string(chosen.summary.rings.size()) +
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
      warn("WARNING: The residual of the last cycle (" +
                   fio_field_g(last.summary.rms / x_pixel_size, 12, 4) +
                   " pixels) is more than 4 times that of cycle " +
                   std::to_string(better->cycle) + " (" +
                   fio_field_g(better->summary.rms / x_pixel_size, 12, 4) +
                   " pixels) on fewer rings: check the rings of the last cycle",
               status);
  }
  restore(chosen.result);
  kept_rms = chosen.summary.determined ? chosen.summary.rms : 0.0f;
  kept_determined = chosen.summary.determined;
  kept_rings = static_cast<int>(chosen.summary.rings.size());
  kept_unjoined = chosen.unjoined_inside;
  kept_ring_numbers = chosen.summary.rings;
  kept_result = chosen.last_result;
  return chosen;
}

float Refinement::fit(int n, int& status) {
  // Rings that gave no coordinate at all (a wrong calibrant's, whose first
  // ring was found) leave nothing to fit: no fit, as with too few
  // coordinates, which the cycle's checks refuse; never an error.
  int coordinates = 0;
  for (int j = 0; j < n; ++j) coordinates += std::max(DRAV_KYT_COMRINGS.N[j], 0);
  if (coordinates == 0) return -1.7e38f;
  float rms = 0.0f;
  KYT_FITCALIBRANT(control.full_info, kKytMaxRings, n, ring_d, false, detector_gain,
                   control.reject_outliers, control.reject_limit, control.refine_beam,
                   control.refine_distance, control.refine_wavelength, control.refine_tilt,
                   distance, wavelength, x_beam, y_beam, tilt_rotation, tilt_angle, rms, status, &fit_runs);
  return rms;
}

void Refinement::results(bool final_block, int& status) {
  const double deg = 180.0 / M_PI;
  const double angstroms = static_cast<double>(wavelength) * 1.0e10;
  // The final block's refined values are the calibration's result: the
  // window shows them too (the centre in pixels, distance, wavelength and
  // tilt), with the line that says whether they are stored.
  const auto result = [&](const std::string& line) {
    if (final_block)
      gs_result_line(line, status);
    else
      IO_WRITE(line, status);
  };
  result("INFO: Refined Beam centre = " + fio_field_f(x_beam / x_pixel_size, 12, 3) +
         fio_field_f(y_beam / y_pixel_size, 12, 3) + " (pixels)");
  IO_WRITE("INFO: Refined Beam centre = " + fio_field_f(x_beam * 1000.0, 12, 3) +
               fio_field_f(y_beam * 1000.0, 12, 3) + " (mm)",
           status);
  result("INFO: Refined sample to detector distance = " + fio_field_f(distance * 1000.0, 12, 3) +
         " mm");
  result("INFO: Refined wavelength = " + fio_field_f(angstroms, 12, 5) + " Angstroms");
  if (final_block)
    IO_WRITE("      Energy (keV) = " + fio_field_f(kKytKevAngstroms / angstroms, 12, 5),
             status);
  result("INFO: Refined tilt plane rotation angle = " + fio_field_f(tilt_rotation * deg, 12, 3) +
         " degrees");
  result("INFO: Refined tilt angle = " + fio_field_f(tilt_angle * deg, 12, 3) + " degrees");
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

double Refinement::implied_tilt() const {
  // The ratio of the axes is sqrt(k) (see ellipse_start).
  const double t = std::tan(two_theta_of(wavelength, d[0]));
  const double ratio = std::clamp(static_cast<double>(r2) / r1, 0.0, 1.0);
  return std::min(std::acos(std::sqrt((ratio * ratio + t * t) / (1.0 + t * t))), kMaxImpliedTilt);
}

float Refinement::ellipse_start(double rotation) {
  // A cone of T = tan(2-theta) about the beam, met by the detector tilted
  // by tau towards ROTATION, is the ellipse k (u - u0)^2 + v^2 = (D T
  // cos tau)^2 / k in the tilt's frame (u along the rotation, the beam at
  // u = 0), k = cos^2 tau - T^2 sin^2 tau: its short half-axis is
  // b = D T cos tau / sqrt(k), the ratio of its axes sqrt(k), and its
  // centre lies u0 = D T^2 sin tau / k = b T tan tau / sqrt(k) from the
  // beam towards the rotation.
  const double t = std::tan(two_theta_of(wavelength, d[0]));
  const double tau = implied_tilt();
  const double c = std::cos(tau), sn = std::sin(tau);
  const double root = std::sqrt(std::max(c * c - t * t * sn * sn, 1.0e-6));
  const double b = r2;
  const double shift = b * t * std::tan(tau) / root;
  tilt_rotation = static_cast<float>(std::remainder(rotation, 2.0 * M_PI));
  tilt_angle = static_cast<float>(tau);
  x_beam = static_cast<float>(x_beam - shift * std::cos(rotation));
  y_beam = static_cast<float>(y_beam - shift * std::sin(rotation));
  // D T, the first ring's radius untilted; the distance it gives at the
  // wavelength when the distance is refined.
  const double first = b * root / c;
  if (control.refine_distance && t > 0.0) distance = static_cast<float>(first / t);
  return static_cast<float>(first);
}

namespace {

// Why a fit's run stopped before it converged, from its result code.
std::string stopped_because(int code) {
  switch (code) {
    case 1: return "more refined values than coordinates";
    case 3: return "the model function set termination";
    case 4: return "too many calls to the calculating function";
    case kKytFitNoScale: return "the points coincide";
    default: return "no further improvement was possible";
  }
}

}  // namespace

void Refinement::first_fit_report(int& status) const {
  const auto report = [&](const char* shape, int result) {
    if (result <= 0) return;
    if (stored)
      IO_WRITE(std::string("INFO: Problem fitting the ") + shape + " of the first ring (" +
                   stopped_because(result) +
                   "); the refinement recovered from it: the refined geometry is stored",
               status);
    else
      IO_WRITE(std::string("WARNING: Problem fitting the ") + shape + " (" +
                   stopped_because(result) + ")",
               status);
  };
  report("circle", circle_fit_result);
  report("ellipse", first_fit_result);
}

void Refinement::fit_runs_report(int& status) const {
  const auto why = stopped_because;
  if (kept_result > 0) {
    IO_WRITE("WARNING: Problem fitting the powder pattern: the kept fit stopped before it "
             "converged (" + why(kept_result) + ")",
             status);
  } else if (stopped_short > 0) {
    IO_WRITE("INFO: " + std::to_string(stopped_short) +
                 " run(s) of the intermediate fits stopped before converging; the refinement "
                 "recovered from them: the kept fit converged",
             status);
  }
}

bool Refinement::first_cycle(const std::vector<int>& targets, int& n, int& status) {
  const bool full = control.full_info;
  // Cycle 1, from the tilt of the first-ring ellipse.  Its long axis
  // lies along the tilt's rotation or opposite it: one ring cannot tell
  // the two sides apart.  Where the tilt is large enough for them to
  // differ, cycle 1 is fitted from both, and the side whose rings fit
  // is kept (the more rings that count, then the smaller residual).
  // The ellipse's tilt is taken up to kMaxStartTilt with the beam at the
  // ellipse's centre.  Beyond it (a steep detector) cycle 1 is fitted also
  // from the whole geometry the ellipse implies (see ellipse_start), and
  // of all the starts the one whose rings fit best is kept: on weak
  // noisy rings a start from so steep a tilt may catch too few of them,
  // and the capped start is then the better one.
  distance = start_distance;
  const Result start = current(0.0f);
  const double start_tilt = std::min(ellipse_tilt(), kMaxStartTilt);
  const float first_radius = DRAV_KYT_COMRINGS.R[0];
  const bool steep = control.refine_tilt && ellipse_tilt() > kMaxStartTilt;
  auto from_start = [&](double rotation, bool implied) {
    restore(start);
    float keep_first = first_radius;
    if (control.refine_tilt) {
      tilt_rotation = static_cast<float>(std::remainder(rotation, 2.0 * M_PI));
      tilt_angle = static_cast<float>(start_tilt);
    }
    if (implied) keep_first = ellipse_start(rotation);
    n = predict(targets.front(), keep_first, status);
    if (n < 1) return false;
    if (!control.refine_beam) {
      x_beam = caller_x_beam;
      y_beam = caller_y_beam;
    }
    // The bands drawn about the centre they are searched about.
    for (int k = 1; k < n; ++k) draw_ring(k, true, status);
    fit_cycle(n, 1, status);
    return status == kStatusGood;
  };
  // A start whose fit is far worse than a determined fit from another
  // (as a later cycle would not be carried forward) loses whatever its
  // rings: on the wrong side a ring's band can catch arcs of others.
  const auto far_worse = [&](const KytCalibrantCycle& a, const KytCalibrantCycle& b) {
    return b.determined && b.rms >= 0.0f && a.rms >= 0.0f &&
           !kyt_calibrant_carried_forward(a.rms, b.rms, static_cast<float>(mean_pixel()));
  };
  // Whether cycle 1 from start A is kept before that from start B.
  const auto kept_before = [&](const KytCalibrantCycle& a, const KytCalibrantCycle& b) {
    return far_worse(b, a) ||
           (!far_worse(a, b) &&
            (a.rings.size() > b.rings.size() ||
             (a.rings.size() == b.rings.size() &&
              (b.rms < 0.0f || (a.rms >= 0.0f && a.rms <= b.rms)))));
  };
  if (!from_start(angle, false)) return false;
  if (control.refine_tilt && start_tilt >= kBothSidesTilt) {
    const CycleRun one = runs.back();
    const int n_one = n;
    runs.pop_back();
    if (full)
      IO_WRITE("INFO: Cycle 1 again from the other side of the tilt (rotation " +
                   io_trim(fio_field_f(std::remainder(angle + M_PI, 2.0 * M_PI) * 180.0 / M_PI,
                                       12, 3)) +
                   " degrees)",
               status);
    if (!from_start(angle + M_PI, false)) return false;
    const bool first_side = kept_before(one.summary, runs.back().summary);
    if (first_side) {
      runs.back() = one;
      restore(one.result);
      n = n_one;
    }
    if (full)
      IO_WRITE(std::string("INFO: Cycle 1 from the ") + (first_side ? "first" : "other") +
                   " side of the tilt is kept: its rings fit better",
               status);
  }
  if (steep && status == kStatusGood) {
    // The capped start's kept side against both sides of the ellipse's own.
    for (const double rotation : {static_cast<double>(angle), angle + M_PI}) {
      const CycleRun best = runs.back();
      const int n_best = n;
      runs.pop_back();
      if (full)
        IO_WRITE("INFO: Cycle 1 again from the first ring's ellipse: tilt " +
                     io_trim(fio_field_f(implied_tilt() * 180.0 / M_PI, 12, 3)) +
                     " degrees towards " +
                     io_trim(fio_field_f(std::remainder(rotation, 2.0 * M_PI) * 180.0 / M_PI,
                                         12, 3)) +
                     " degrees",
                 status);
      if (!from_start(rotation, true)) return false;
      const bool kept = kept_before(runs.back().summary, best.summary);
      if (!kept) {
        runs.back() = best;
        restore(best.result);
        n = n_best;
      }
      if (full && kept)
        IO_WRITE("INFO: Cycle 1 from the first ring's ellipse is kept: its rings fit better",
                 status);
    }
  }
  if (status != kStatusGood) return false;
  const int usable = static_cast<int>(choose_rings(number, d, wavelength).usable.size());
  if (targets.size() == 1) keep_cycle(status);
  if (full || usable <= 4) {
    results(false, status);
    if (!full) write_ring_fits(runs.back().cycle, runs.back().rings, status);
  }
  picture.draw(status);
  mark_rings(n, status);
  // A fit of one ring leaves the geometry uncertain along its valley: the
  // next cycles keep the wide bands.
  if (runs.back().summary.rings.size() >= 2) half_width *= 0.5f;
  return true;
}

CycleScheduleEnd Refinement::later_cycles(const std::vector<int>& targets, int& n,
                                          int& status) {
  // Each cycle on rings predicted from the refined geometry, as
  // run_cycle_schedule asks for them; the final one repeated until the
  // geometry settles.  A cycle far worse than the last one carried forward
  // (see carried) is dropped and its geometry put back.
  Result last = runs.back().result;
  const CycleStepFunction step = [&](int target, int cycle_number, int& st) {
    CycleStep outcome;
    n = predict(target, -1.0f, st);
    if (n < 1) return CycleStep{false};
    for (int k = 0; k < n; ++k) draw_ring(k, false, st);
    GS_UPDATE(st);
    const Result before = last;
    fit_cycle(n, cycle_number, st);
    if (st != kStatusGood) return CycleStep{false};
    if (!carried(runs.back(), runs[runs.size() - 2], st)) {
      runs.pop_back();
      restore(before);
      outcome.carried = false;
      return outcome;
    }
    last = runs.back().result;
    outcome.settled = std::fabs(last.x_beam - before.x_beam) < kSettledCentre * x_pixel_size &&
                      std::fabs(last.y_beam - before.y_beam) < kSettledCentre * y_pixel_size &&
                      std::fabs(last.distance - before.distance) <
                          kSettledDistance * before.distance;
    return outcome;
  };
  return run_cycle_schedule(targets, step, status);
}

void Refinement::end_cycles(const CycleScheduleEnd& schedule, int n, int& status) {
  if (schedule.finished) {
    const CycleRun& kept = keep_cycle(status);
    results(true, status);
    // With full information the last cycle's rings were written with it.
    if (!control.full_info || &kept != &runs.back())
      write_ring_fits(kept.cycle, kept.rings, status);
    picture.draw(status);
    mark_rings(n, status);
  }
  rings = n;
  close_rings_report(n, status);
  for (int k = 0; k < n; ++k) draw_ring(k, true, status);
  GS_UPDATE(status);
  if (schedule.unjoined)
    IO_WRITE("WARNING: Not every ring of the last cycle could be joined to the fit", status);
  fit_runs_report(status);
}

bool Refinement::left_for_neighbour(int j) const {
  return ring_capped[j] && ring_arc[j] > 0.0f && DRAV_KYT_COMRINGS.N[j] == 0;
}

void Refinement::close_rings_report(int n, int& status) const {
  std::string line;
  for (int j = 0; j < n; ++j)
    if (left_for_neighbour(j)) line.append(" ").append(std::to_string(ring_number[j] + 1));
  if (!line.empty())
    IO_WRITE("INFO: Rings too close to a neighbouring ring for the pixels, which give no "
             "coordinates, left out of the fit:" + line,
             status);
}

void Refinement::store(int n, int& status) {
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
  // The pixel sizes the geometry was refined on are part of it: the next
  // image of the detector, in this run or the next, is read with them.
  kyt_set_pixel_sizes(x_pixel_size, y_pixel_size, status);
  stored = status == kStatusGood;
  // The user is told the geometry is stored only once every key holds it:
  // the polarisation step can fail first, and a full database leaves keys
  // unstored (each named by its own warning).
  if (status != kStatusGood) return;
  for (const char* key : {"WAVELENGTH", "SAMPLE_DISTANCE", "TILT_ROTATION", "TILT_ANGLE",
                          "DETECTOR_ROTATION", "X_BEAM_CENTRE", "Y_BEAM_CENTRE", "X_PIXEL_SIZE",
                          "Y_PIXEL_SIZE"}) {
    int length = 0, retstat = 0;
    std::string text;
    IO_INQ_KEYVALUE(key, length, text, retstat, status);
    if (retstat != 0 || status != kStatusGood) return;
  }
  gs_result_line("INFO: The refined geometry is stored", status);
}

void Refinement::cycles(int& status) {
  const int usable = static_cast<int>(choose_rings(number, d, wavelength).usable.size());
  const std::vector<int> targets = kyt_calibrant_cycles(usable, control.extra_iterations);
  int n = 0;
  if (!first_cycle(targets, n, status)) return;
  const CycleScheduleEnd schedule = later_cycles(targets, n, status);
  if (schedule.stopped) return;
  end_cycles(schedule, n, status);
  if (status != kStatusGood) return;
  if (!fit_acceptable(status)) {
    give_back();
    // The ring marks of a geometry refused or not kept go with it (CANCEL
    // leaves the user escape, which the picture is drawn under all the
    // same).
    int s = kStatusGood;
    picture.draw(s);
    return;
  }
  store(n, status);
}
}  // namespace kyt_internal::calibrant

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

bool kyt_calibrant_carried_forward(float rms, float good_rms, float pixel) {
  const double allowed =
      kWorseFactor * std::max<double>(good_rms, kKytCarryFloor * static_cast<double>(pixel));
  return !(rms > allowed);
}

bool kyt_calibrant_ring_predictable(float wavelength, float d_spacing) {
  if (!(d_spacing > 0.0f) || !(wavelength > 0.0f)) return false;
  const double s = static_cast<double>(wavelength) / (2.0 * d_spacing);
  // 2-theta below 90 degrees: sin(theta) below sin(45 degrees).
  return s < std::sqrt(0.5);
}

bool kyt_calibrant_ring_counts(std::vector<double> azimuths, int sections, double arc) {
  const double expected = kMinRingShare * sections * arc / (2.0 * M_PI);
  if (static_cast<int>(azimuths.size()) < std::max<double>(kMinRingCoordinates, expected))
    return false;
  // The arc they cover: the turn less the largest gap between neighbours.
  std::sort(azimuths.begin(), azimuths.end());
  double gap = azimuths.front() + 2.0 * M_PI - azimuths.back();
  for (std::size_t i = 1; i < azimuths.size(); ++i)
    gap = std::max(gap, azimuths[i] - azimuths[i - 1]);
  return 2.0 * M_PI - gap >= kMinRingArc;
}
