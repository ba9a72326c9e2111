// The tilt and beam centre from powder rings of unknown d-spacing: the
// geometry and the 2-theta angle of every ring fitted together.
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "fio.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_rings.h"
#include "ma.h"

namespace {

// Stands for "this trial geometry does not reach the coordinate" (metres).
constexpr float kLargeResidual = 1.0e3f;

// Clamping the stored count to the column length keeps the loops below inside the store, and a
// negative count reads as no coordinates.
int coordinates_of(int ring) {
  return std::clamp(DRAV_KYT_COMRINGS.N[ring], 0, kKytMaxRingCoordinates);
}

}  // namespace

// Residual callback for KYT_LSQPOWDER. It takes its coordinates from the shared ring store and its
// selection from the control block, so neither may change while a fit runs. Values are packed
// without gaps, ring by ring, and their number must equal the m that KYT_LSQPOWDER counted.
void KYT_FUNPOWDER(bool, int, int, const float*, const std::uint8_t*, int, int, int, int, void*,
                   void*, void*, void*, int, float* parameters, int, int, bool, int& termination,
                   float* model, int&) {
  const double xc = parameters[0];
  const double yc = parameters[1];
  const double distance = parameters[2];
  const double rotation = parameters[3];
  const double angle = parameters[4];
  const int rings = std::clamp(DRAV_KYT_CONTROLPOWDER.num_rings, 0, kKytMaxRings);
  std::size_t k = 0;
  for (int j = 0; j < rings; ++j) {
    // The ring's 2-theta is itself a fit parameter, stored after the five geometry values, so
    // neither d-spacing nor wavelength enters: ring 0 reads parameters[5], ring 2 reads
    // parameters[7].
    const double t = std::tan(static_cast<double>(parameters[5 + j]));
    for (int i = 0; i < coordinates_of(j); ++i) {
      if (!DRAV_KYT_CONTROLPOWDER.in_fit[j][i]) continue;
      const double r = kyt_ring_residual(DRAV_KYT_COMRINGS.X[j][i], DRAV_KYT_COMRINGS.Y[j][i], xc,
                                         yc, distance, rotation, angle, t);
      // A trial geometry can make the square root's argument negative even for a coordinate that
      // was finite at the start. The substitute keeps the slot filled, so later residuals keep
      // their positions.
      model[k++] = std::isfinite(r) && std::fabs(r) < kLargeResidual ? static_cast<float>(r)
                                                                    : kLargeResidual;
    }
  }
  termination = 0;
}

// Fits the geometry and the ring angles together. The geometry arguments and two_theta supply the
// start values and are overwritten only once both runs have ended with a good status; an earlier
// return leaves them as they came.
void KYT_LSQPOWDER(bool full_info, int max_rings, int num_rings, bool weighted, float gain,
                   bool refine_beam, bool refine_distance, bool refine_tilt, float& distance,
                   float& x_beam, float& y_beam, float* two_theta, float& tilt_rotation,
                   float& tilt_angle, float& rms, int& status) {
  constexpr const char* kPos = "Subroutine KYT_LSQPOWDER V0.8 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_rings < 1) return st_set(status, kKytBase + 1, kPos);
  if (num_rings < 0 || num_rings > std::min(max_rings, kKytMaxRings))
    return st_set(status, kKytBase + 5, kPos);

  KytControlPowder& control = DRAV_KYT_CONTROLPOWDER;
  control.weighted = weighted;
  control.num_rings = num_rings;
  control.gain = gain;
  int total = 0;
  for (int j = 0; j < num_rings; ++j) total += coordinates_of(j);
  if (total < 1) {
    IO_WRITE("ERROR: There are no coordinates to fit !", status);
    return st_set(status, kKytBase + kCodeOther, kPos);
  }

  // Coordinates whose residual is not finite at the start take no part.
  int m = 0;
  int unreachable = 0;
  // The whole mask is cleared, not just the rings in use, because the control block outlives the
  // call and may hold marks from an earlier fit.
  for (int j = 0; j < kKytMaxRings; ++j) {
    control.ring_in_fit[j] = j < num_rings;
    for (int i = 0; i < kKytMaxRingCoordinates; ++i) control.in_fit[j][i] = false;
  }
  for (int j = 0; j < num_rings; ++j) {
    const double t = std::tan(static_cast<double>(two_theta[j]));
    for (int i = 0; i < coordinates_of(j); ++i) {
      const double r = kyt_ring_residual(DRAV_KYT_COMRINGS.X[j][i], DRAV_KYT_COMRINGS.Y[j][i],
                                         x_beam, y_beam, distance, tilt_rotation, tilt_angle, t);
      if (std::isfinite(r)) {
        control.in_fit[j][i] = true;
        ++m;
      } else {
        ++unreachable;
      }
    }
  }
  if (unreachable > 0) {
    IO_WRITE("WARNING: " + std::to_string(unreachable) +
                 " coordinate(s) left out of the fit: no ring of the start geometry reaches them",
             status);
  }
  if (m < 1) {
    IO_WRITE("ERROR: There are no coordinates to fit !", status);
    return st_set(status, kKytBase + kCodeOther, kPos);
  }

  // Five geometry values plus one angle per ring. The ring limit checked above keeps this within
  // the 20-element arrays: 15 rings give exactly 20.
  const int n = 5 + num_rings;
  float parameters[20] = {x_beam, y_beam, distance, tilt_rotation, tilt_angle};
  float scales[20] = {0.0005f, 0.0005f, 0.001f, 0.35f, 0.01f};
  bool fixed[20] = {!refine_beam, !refine_beam, !refine_distance, !refine_tilt, !refine_tilt};
  for (int j = 0; j < num_rings; ++j) {
    parameters[5 + j] = two_theta[j];
    scales[5 + j] = 0.005f;
    // Ring angles are always free. With zero tilt the residual depends on distance and angle only
    // through distance * tan(2-theta), so refining the distance as well relies on the tilt to tell
    // them apart.
    fixed[5 + j] = false;
  }
  int result = 0;
  int calls = 0;
  float sum_squares = 0.0f;
  const int output_level = full_info ? 2 : 0;
  // The second run continues from the parameters the first one left. A positive result only warns,
  // and the values are still used.
  for (int run = 0; run < 2; ++run) {
    kyt_fit_residuals(output_level, KYT_FUNPOWDER, m, 300, n, fixed, scales, parameters, result,
                      calls, sum_squares, status, kPos);
    if (status != kStatusGood) return;
    if (result > 0) IO_WRITE("WARNING: Problem fitting the powder pattern", status);
  }

  x_beam = parameters[0];
  y_beam = parameters[1];
  distance = parameters[2];
  tilt_rotation = parameters[3];
  tilt_angle = parameters[4];
  for (int j = 0; j < num_rings; ++j) two_theta[j] = parameters[5 + j];

  IO_WRITE("INFO: Number of function calls = " + fio_field_i(calls, 8), status);
  IO_WRITE("INFO: Sum of squares = " + fio_field_g(sum_squares, 14, 5), status);

  if (sum_squares <= 0.0f) {
    rms = 0.0f;
  } else if (m > n) {
    // Fixed parameters count in n too. With 3 rings n is 8, so 108 coordinates and a sum of 1e-6
    // give sqrt(1e-6 / 100) = 1e-4 metres.
    rms = static_cast<float>(std::sqrt(static_cast<double>(sum_squares) / (m - n)));
  } else {
    rms = -1.7e38f;
  }
}

// Fits, then optionally drops outliers and fits again from the first solution. Rejection compacts
// the shared store, so dropped coordinates stay gone for the caller as well.
void KYT_FITPOWDER(bool full_info, int max_rings, int num_rings, bool weighted, float gain,
                   bool reject, float reject_limit, bool refine_beam, bool refine_distance,
                   bool refine_tilt, float& distance, float& x_beam, float& y_beam,
                   float* two_theta, float& tilt_rotation, float& tilt_angle, float& rms,
                   int& status) {
  constexpr const char* kPos = "Subroutine KYT_FITPOWDER V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_rings < 1) return st_set(status, kKytBase + 1, kPos);

  KYT_LSQPOWDER(full_info, max_rings, num_rings, weighted, gain, refine_beam, refine_distance,
                refine_tilt, distance, x_beam, y_beam, two_theta, tilt_rotation, tilt_angle, rms,
                status);
  if (reject && status == kStatusGood) {
    KYT_RINGOUTLIERS(full_info, max_rings, num_rings, distance, x_beam, y_beam, two_theta,
                     tilt_rotation, tilt_angle, rms, reject_limit, status);
    KYT_LSQPOWDER(full_info, max_rings, num_rings, weighted, gain, refine_beam, refine_distance,
                  refine_tilt, distance, x_beam, y_beam, two_theta, tilt_rotation, tilt_angle,
                  rms, status);
  }
  // Reached even when a fit has failed. The rotation enters the residual only through its sine and
  // cosine, so whole turns can be removed without moving the rings.
  tilt_rotation = static_cast<float>(kyt_fold_angle(tilt_rotation, 3.1415925, 6.283185));
}
