// The calibrant geometry fit: beam centre, distance, wavelength and detector
// tilt from coordinates on rings of known d-spacing, with the rejection of
// coordinates lying far outside their ring.
//
// The ring model is that of a flat detector tilted against the plane normal
// to the direct beam: each ring is the section of a cone of half-angle
// 2-theta about the beam with that plane (see kyt_rings.h).
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "fio.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_rings.h"
#include "ma.h"

KytComRings DRAV_KYT_COMRINGS;
KytControlPowder DRAV_KYT_CONTROLPOWDER;

namespace {

// A residual (millimetres) that stands for "this trial geometry does not
// reach the coordinate": large enough that the fit steps back, small enough
// that thousands of them squared stay finite in single precision.
constexpr float kLargeResidualMm = 1.0e6f;

// Rings and coordinates the fit may use: the ring count is limited to the
// store and each count to its column.
int rings_in_store(int num_rings) { return std::clamp(num_rings, 0, kKytMaxRings); }
int coordinates_of(int ring) {
  return std::clamp(DRAV_KYT_COMRINGS.N[ring], 0, kKytMaxRingCoordinates);
}

}  // namespace

double kyt_ring_residual(double x, double y, double xc, double yc, double distance,
                         double rotation, double angle, double t) {
  const double cos_rho = std::cos(rotation);
  const double sin_rho = std::sin(rotation);
  const double cos2_tau = std::cos(angle) * std::cos(angle);
  const double sin_tau = std::sin(angle);
  const double dx = x - xc;
  const double dy = y - yc;
  const double u = dx * cos_rho + dy * sin_rho;
  const double v = -dx * sin_rho + dy * cos_rho;
  const double t2 = t * t;
  const double s2 = v * v + u * u * (cos2_tau - t2 * sin_tau * sin_tau) -
                    2.0 * distance * t2 * sin_tau * u;
  return std::sqrt(s2) - distance * t;
}

double kyt_ring_scale(double azimuth, double rotation, double angle, double t) {
  if (angle == 0.0) return 1.0;
  // The point r (cos a, sin a) from the beam centre has u = r c, v = r s in
  // the tilt frame (c = cos(a - rho)), so the ring's equation becomes
  // r sqrt(1 - c^2 sin^2 tau) = T (D + r c sin tau).
  const double c = std::cos(azimuth - rotation);
  const double sin_tau = std::sin(angle);
  const double denominator = std::sqrt(1.0 - c * c * sin_tau * sin_tau) - t * c * sin_tau;
  return denominator > 0.0 ? 1.0 / denominator : 0.0;
}

bool kyt_ring_point(double azimuth, double x_beam, double y_beam, double radius, double t,
                    double rotation, double angle, double offset, double& x, double& y) {
  const double scale = kyt_ring_scale(azimuth, rotation, angle, t);
  if (!(scale > 0.0)) return false;
  const double r = radius * scale + offset;
  if (!(r > 0.0)) return false;
  x = x_beam + r * std::cos(azimuth);
  y = y_beam + r * std::sin(azimuth);
  return true;
}

void KYT_FUNCALIBRANT(bool, int, int, const float*, const std::uint8_t*, int, int, int, int,
                      void*, void*, void*, void*, int, float* parameters, int, int, bool,
                      int& termination, float* model, int&) {
  const double xc = parameters[0];
  const double yc = parameters[1];
  const double distance = parameters[2];
  const double wavelength = parameters[3];
  const double rotation = kyt_fold_angle(parameters[4], 6.2831855, 6.2831855);
  const double angle = kyt_fold_angle(parameters[5], 6.2831855, 6.2831855);
  std::size_t k = 0;
  const int rings = rings_in_store(DRAV_KYT_CONTROLPOWDER.num_rings);
  for (int j = 0; j < rings; ++j) {
    if (!DRAV_KYT_CONTROLPOWDER.ring_in_fit[j]) continue;
    const double two_theta = 2.0 * std::asin(wavelength / (2.0 * DRAV_KYT_COMRINGS.D[j]));
    const double t = std::tan(two_theta);
    for (int i = 0; i < coordinates_of(j); ++i) {
      if (!DRAV_KYT_CONTROLPOWDER.in_fit[j][i]) continue;
      const double r = kyt_ring_residual(DRAV_KYT_COMRINGS.X[j][i], DRAV_KYT_COMRINGS.Y[j][i], xc,
                                         yc, distance, rotation, angle, t) *
                       1000.0;
      model[k++] = std::isfinite(r) && std::fabs(r) < kLargeResidualMm ? static_cast<float>(r)
                                                                     : kLargeResidualMm;
    }
  }
  termination = 0;
}

void KYT_LSQCALIBRANT(bool /*full_info*/, int max_rings, int num_rings, const float* d_spacings,
                      bool weighted, float gain, bool refine_beam, bool refine_distance,
                      bool refine_wavelength, bool refine_tilt, float& distance,
                      float& wavelength, float& x_beam, float& y_beam, float& tilt_rotation,
                      float& tilt_angle, float& rms, int& status, KytFitRuns* runs) {
  constexpr const char* kPos = "Subroutine KYT_LSQCALIBRANT V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_rings <= 0) return st_set(status, kKytBase + 1, kPos);
  // The ring store has room for 15 rings.
  if (num_rings < 0 || num_rings > std::min(max_rings, kKytMaxRings))
    return st_set(status, kKytBase + 5, kPos);

  KytControlPowder& control = DRAV_KYT_CONTROLPOWDER;
  control.num_rings = num_rings;
  control.weighted = weighted;
  control.gain = gain;
  for (int j = 0; j < num_rings; ++j) DRAV_KYT_COMRINGS.D[j] = d_spacings[j];

  int total = 0;
  for (int j = 0; j < num_rings; ++j) total += coordinates_of(j);
  if (total <= 0) {
    IO_WRITE("ERROR: There are no coordinates to fit !", status);
    return st_set(status, kKytBase + kCodeOther, kPos);
  }

  // Only rings with a defined 2-theta and coordinates with a finite
  // residual at the start values take part, so that the fit never meets a
  // value that is not a number.
  int m = 0;
  int unreachable = 0;
  double start_squares = 0.0;
  for (int j = 0; j < kKytMaxRings; ++j) {
    control.ring_in_fit[j] = false;
    for (int i = 0; i < kKytMaxRingCoordinates; ++i) control.in_fit[j][i] = false;
  }
  for (int j = 0; j < num_rings; ++j) {
    const double d = d_spacings[j];
    if (!(static_cast<double>(wavelength) < 2.0 * d)) {
      IO_WRITE("WARNING: Ring " + std::to_string(j + 1) +
                   " is left out of the fit: the wavelength is not below twice its d-spacing",
               status);
      continue;
    }
    control.ring_in_fit[j] = true;
    const double t = std::tan(2.0 * std::asin(wavelength / (2.0 * d)));
    for (int i = 0; i < coordinates_of(j); ++i) {
      const double r = kyt_ring_residual(DRAV_KYT_COMRINGS.X[j][i], DRAV_KYT_COMRINGS.Y[j][i],
                                         x_beam, y_beam, distance, tilt_rotation, tilt_angle, t);
      if (!std::isfinite(r)) {
        ++unreachable;
        continue;
      }
      control.in_fit[j][i] = true;
      start_squares += (r * 1000.0) * (r * 1000.0);
      ++m;
    }
  }
  if (unreachable > 0) {
    IO_WRITE("WARNING: " + std::to_string(unreachable) +
                 " coordinate(s) left out of the fit: no ring of the start geometry reaches them",
             status);
  }
  if (m <= 0) {
    IO_WRITE("ERROR: There are no coordinates to fit !", status);
    return st_set(status, kKytBase + kCodeOther, kPos);
  }

  float parameters[6] = {x_beam, y_beam, distance, wavelength, tilt_rotation, tilt_angle};
  const float scales[6] = {0.0005f, 0.0005f, 0.001f, 5.0e-13f, 0.35f, 0.01f};
  const bool fixed[6] = {!refine_beam, !refine_beam, !refine_distance, !refine_wavelength,
                         !refine_tilt, !refine_tilt};
  int result = 0;
  int calls = 0;
  float sum_squares = static_cast<float>(start_squares);
  for (int run = 0; run < 2; ++run) {
    kyt_fit_residuals(runs != nullptr ? -1 : 0, KYT_FUNCALIBRANT, m, 300, 6, fixed, scales,
                      parameters, result, calls, sum_squares, status, kPos);
    if (status != kStatusGood) return;
    if (runs != nullptr) {
      if (result > 0) ++runs->stopped_short;
      runs->last_result = result;
    } else if (result > 0) {
      IO_WRITE("WARNING: Problem fitting the powder pattern", status);
    }
  }

  distance = parameters[2];
  wavelength = parameters[3];
  x_beam = parameters[0];
  y_beam = parameters[1];
  tilt_rotation = parameters[4];
  tilt_angle = parameters[5];

  IO_WRITE("INFO: Number of function calls = " + fio_field_i(calls, 7), status);
  IO_WRITE("INFO: Sum of squares = " + fio_field_g(sum_squares, 14, 5), status);

  if (sum_squares <= 0.0f) {
    rms = 0.0f;
  } else if (m <= 6) {
    rms = -1.7e38f;
  } else {
    rms = static_cast<float>(std::sqrt(static_cast<double>(sum_squares) / (m - 6)) / 1000.0);
  }
}

void KYT_RINGOUTLIERS(bool full_info, int max_rings, int num_rings, float distance,
                      float x_beam, float y_beam, const float* two_theta, float tilt_rotation,
                      float tilt_angle, float rms, float reject_limit, int& status) {
  constexpr const char* kPos = "Subroutine KYT_RINGOUTLIERS V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_rings <= 0) return st_set(status, kKytBase + 1, kPos);
  const int rings = std::min(rings_in_store(num_rings), max_rings);

  // One-sided: only coordinates outside their ring by more than the limit
  // are marked.  An undetermined spread (a negative RMS: no more
  // coordinates than refined values) marks none.
  const double limit = static_cast<double>(reject_limit) * rms;
  KytComRings& store = DRAV_KYT_COMRINGS;
  for (int j = 0; j < rings && rms >= 0.0f; ++j) {
    const double t = std::tan(static_cast<double>(two_theta[j]));
    for (int i = 0; i < coordinates_of(j); ++i) {
      const double r = kyt_ring_residual(store.X[j][i], store.Y[j][i], x_beam, y_beam, distance,
                                         tilt_rotation, tilt_angle, t);
      if (r > limit) store.W[j][i] = -1.0f;
    }
  }

  int rejected = 0;
  for (int j = 0; j < rings; ++j) {
    int dropped = 0;
    const int n = coordinates_of(j);
    for (int i = 0; i < n; ++i) {
      if (store.W[j][i] < -0.1f) {
        ++dropped;
        continue;
      }
      if (dropped > 0) {
        store.X[j][i - dropped] = store.X[j][i];
        store.Y[j][i - dropped] = store.Y[j][i];
        store.W[j][i - dropped] = store.W[j][i];
        store.A[j][i - dropped] = store.A[j][i];
      }
    }
    store.N[j] = n - dropped;
    rejected += dropped;
  }
  if (full_info) {
    IO_WRITE("INFO: Number of rejected coordinates = " + fio_field_i(rejected, 5), status);
  }
}

void KYT_FITCALIBRANT(bool full_info, int max_rings, int num_rings, const float* d_spacings,
                      bool weighted, float gain, bool reject, float reject_limit,
                      bool refine_beam, bool refine_distance, bool refine_wavelength,
                      bool refine_tilt, float& distance, float& wavelength, float& x_beam,
                      float& y_beam, float& tilt_rotation, float& tilt_angle, float& rms,
                      int& status, KytFitRuns* runs) {
  constexpr const char* kPos = "Subroutine KYT_FITCALIBRANT V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_rings <= 0) return st_set(status, kKytBase + 1, kPos);

  KYT_LSQCALIBRANT(full_info, max_rings, num_rings, d_spacings, weighted, gain, refine_beam,
                   refine_distance, refine_wavelength, refine_tilt, distance, wavelength, x_beam,
                   y_beam, tilt_rotation, tilt_angle, rms, status, runs);
  if (reject && status == kStatusGood) {
    float two_theta[kKytMaxRings] = {};
    const int rings = rings_in_store(num_rings);
    for (int j = 0; j < rings; ++j)
      two_theta[j] = 2.0f * std::asin(wavelength / (2.0f * d_spacings[j]));
    KYT_RINGOUTLIERS(full_info, max_rings, num_rings, distance, x_beam, y_beam, two_theta,
                     tilt_rotation, tilt_angle, rms, reject_limit, status);
    KYT_LSQCALIBRANT(full_info, max_rings, num_rings, d_spacings, weighted, gain, refine_beam,
                     refine_distance, refine_wavelength, refine_tilt, distance, wavelength,
                     x_beam, y_beam, tilt_rotation, tilt_angle, rms, status, runs);
  }
  // Whatever the status, the tilt comes back in its one form: not
  // negative, its rotation in -pi..pi.
  kyt_tilt_normal_form(tilt_rotation, tilt_angle);
}
