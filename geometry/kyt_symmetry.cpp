// The point of mirror symmetry of a one-dimensional profile.
#include <cmath>
#include <new>
#include <vector>

#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre_fits.h"
#include "ma.h"

namespace {

// The mirror of bin I about C and the two bins whose values are
// interpolated there.  Bin e has its centre at e - 0.5, so the position m
// lies between the centres of bins k and k + 1 with k = trunc(m + 0.5).
// Valid when both bins lie in 1..LAST and neither is masked.
struct Mirror {
  bool valid = false;
  int k = 0;
  double fraction = 0.0;  // weight of bin k + 1
};

Mirror mirror_of(int i, double c, int last, const std::uint8_t* mask) {
  Mirror m;
  const double index = 2.0 * c - (i - 0.5) + 0.5;  // position in bin numbers
  if (!std::isfinite(index)) return m;
  m.k = kyt_trunc(index);
  if (m.k < 1 || m.k + 1 > last) return m;
  if ((mask[m.k - 1] & 1u) || (mask[m.k] & 1u)) return m;
  m.fraction = index - m.k;
  m.valid = true;
  return m;
}

}  // namespace

void KYT_FUN1DSYMMETRY(bool, int, int, const float* data, const std::uint8_t* mask, int xstrelm,
                       int, int xendelm, int, void*, void*, void*, void*, int, float* parameters,
                       int, int, bool, int& termination, float* model, int&) {
  const double c = parameters[0];
  double sum = 0.0;
  int count = 0;
  for (int i = xstrelm; i <= xendelm; ++i) {
    model[i - 1] = 0.0f;
    if (mask[i - 1] & 1u) continue;
    const Mirror m = mirror_of(i, c, xendelm, mask);
    if (!m.valid) continue;
    const double mirrored = (1.0 - m.fraction) * data[m.k - 1] + m.fraction * data[m.k];
    const double residual = data[i - 1] - mirrored;
    model[i - 1] = static_cast<float>(residual);
    sum += std::fabs(residual);
    ++count;
  }
  float fill;
  if (count > 0) {
    fill = static_cast<float>(sum / count);
  } else {
    // Nothing compared anywhere: the worst mis-fit the profile allows, so
    // that the fit is not drawn to a symmetry point outside the profile.
    double largest = 0.0;
    for (int i = xstrelm; i <= xendelm; ++i) largest = std::max(largest, std::fabs(static_cast<double>(data[i - 1])));
    fill = static_cast<float>(largest);
  }
  for (int i = xstrelm; i <= xendelm; ++i) {
    if (count == 0 || (mask[i - 1] & 1u) || !mirror_of(i, c, xendelm, mask).valid) model[i - 1] = fill;
  }
  termination = 0;
}

void KYT_LSQ1DSYMMETRY(int max_data, int first, int last, const float* profile,
                       const std::uint8_t* mask, float& centre, int& status) {
  constexpr const char* kPos = "Subroutine KYT_LSQ1DSYMMETRY V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_data <= 0) return st_set(status, kKytBase + 1, kPos);

  float c = static_cast<float>(first + last - 1) * 0.5f;
  const float scales[1] = {5.0f};
  const bool fixed[1] = {false};
  std::vector<float> model;
  try {
    model.resize(static_cast<std::size_t>(max_data));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  const float dummy = 0.0f;
  int one = 1, zero = 0, unused = 0, size = 1;
  int result = 0, calls = 0;
  float sum_squares = 0.0f;
  MA_MODELFIT(0, KYT_FUN1DSYMMETRY, true, false, false, max_data, 1, profile, mask, &dummy, first,
              1, last, 1, 1, 300, 1.0e-5f, 100.0f, 5.0e-7f, &one, &zero, &unused, &size, 1, fixed,
              scales, max_data, 1, true, &c, model.data(), result, calls, sum_squares, status);
  if (status != kStatusGood) return;
  if (result > 0) IO_WRITE("WARNING: Problem fitting the symmetry centre", status);
  centre = c;
}

void KYT_SUBPROJECTFIT(int /*max_data*/, int first, int last, float centre, float* positions,
                       int& /*status*/) {
  for (int i = first; i <= last; ++i)
    positions[i - 1] = 2.0f * centre - (static_cast<float>(i) - 0.5f);
}
