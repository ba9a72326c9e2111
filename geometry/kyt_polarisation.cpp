// The polarisation factor from the azimuthal variation of powder-ring
// intensities: P is fitted so that the intensities divided by the
// polarisation factor F of the integration are the same all round each ring.
#include <cmath>
#include <new>
#include <vector>

#include "fio.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_rings.h"
#include "ma.h"

namespace {

// The deviation that stands for a factor F of zero or below: large against
// any ring's intensities, finite when squared and summed.
constexpr double kLargeDeviation = 1.0e15;

int coordinates_of(int ring) {
  return std::clamp(DRAV_KYT_COMRINGS.N[ring], 0, kKytMaxRingCoordinates);
}

}  // namespace

void KYT_FUNPOLARISATION(bool, int, int, const float*, const std::uint8_t*, int, int, int, int,
                         void*, void*, void*, void*, int, float* parameters, int, int, bool,
                         int& termination, float* model, int&) {
  const double p = parameters[0];
  const double d2 = static_cast<double>(parameters[1]) * parameters[1];
  const int rings = std::clamp(DRAV_KYT_CONTROLPOWDER.num_rings, 0, kKytMaxRings);
  std::size_t k = 0;
  for (int j = 0; j < rings; ++j) {
    const int n = coordinates_of(j);
    if (n == 0) continue;
    const double r = DRAV_KYT_COMRINGS.R[j];
    const double c = d2 / (r * r + d2);
    // Corrected intensities, then their deviations from the ring's mean
    // (over the coordinates whose factor is positive).
    double corrected[kKytMaxRingCoordinates];
    double sum = 0.0;
    int valid = 0;
    for (int i = 0; i < n; ++i) {
      const double f =
          0.5 * ((1.0 + c) - p * std::cos(2.0 * DRAV_KYT_COMRINGS.A[j][i]) * (1.0 - c));
      corrected[i] = f > 0.0 ? DRAV_KYT_COMRINGS.W[j][i] / f : NAN;
      if (f > 0.0) {
        sum += corrected[i];
        ++valid;
      }
    }
    const double mean = valid > 0 ? sum / valid : 0.0;
    for (int i = 0; i < n; ++i) {
      const double deviation = corrected[i] - mean;
      model[k + static_cast<std::size_t>(i)] = static_cast<float>(
          std::isfinite(deviation) && std::fabs(deviation) < kLargeDeviation ? deviation
                                                                           : kLargeDeviation);
    }
    k += static_cast<std::size_t>(n);
  }
  termination = 0;
}

void KYT_LSQPOLARISATION(float distance, int max_rings, int num_rings, int /*max_coordinates*/,
                         float& polarisation, int& status) {
  constexpr const char* kPos = "Subroutine KYT_LSQPOLARISATION V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_rings < 1) return st_set(status, kKytBase + 1, kPos);
  if (num_rings < 0 || num_rings > std::min(max_rings, kKytMaxRings))
    return st_set(status, kKytBase + 5, kPos);

  int m = 0;
  for (int j = 0; j < num_rings; ++j) m += coordinates_of(j);
  if (m < 1) {
    IO_WRITE("ERROR: There are no coordinates to fit !", status);
    return st_set(status, kKytBase + kCodeOther, kPos);
  }

  // One line per coordinate, to the console only.
  if (IO_CONSOLE.out != nullptr) {
    for (int j = 0; j < num_rings; ++j) {
      for (int i = 0; i < coordinates_of(j); ++i) {
        *IO_CONSOLE.out << "ring, azimuth, intensity = " << fio_field_i(j + 1, 3)
                        << fio_field_g(DRAV_KYT_COMRINGS.A[j][i] * 180.0f / 3.1415925f, 14, 5)
                        << fio_field_g(DRAV_KYT_COMRINGS.W[j][i], 14, 5) << '\n';
      }
    }
  }

  DRAV_KYT_CONTROLPOWDER.num_rings = num_rings;
  float parameters[2] = {polarisation, distance};
  const float scales[2] = {0.05f, 1.0f};
  const bool fixed[2] = {false, true};
  int result = 0;
  int calls = 0;
  float sum_squares = 0.0f;
  kyt_fit_residuals(2, KYT_FUNPOLARISATION, m, 300, 2, fixed, scales, parameters, result, calls,
                    sum_squares, status, kPos);
  if (status != kStatusGood) return;
  if (result <= 0) {
    polarisation = parameters[0];
  } else {
    IO_WRITE("WARNING: Problem fitting the polarisation factor", status);
  }
}
