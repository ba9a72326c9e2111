// The background's trend across a band of a radial profile (see
// internal/kyt_band_trend.h).
#include "internal/kyt_band_trend.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether the M values VALUES[0 .. M-1] (levels VALUE + OFFSET) rise by
// about SLOPE of their level a bin: their least-squares slope over their
// mean level lies within kTrendSlopeShare of SLOPE by kTrendSlopeErrors of
// its own standard errors.  An end whose noise leaves its slope less
// certain than that cannot tell the fall of the chord from the flat side of
// a step, which the exponential through the ends would then give a height
// to.  The bins' noise comes from their second differences (each 6 times
// a bin's variance, squared, for noise alone), which the bend of a
// neighbour's flank over the end barely raises: the residuals about the
// slope would take that bend for noise and let the flank pass.
bool end_follows(const double* values, int m, double offset, double slope) {
  double mean = 0.0;
  for (int i = 0; i < m; ++i) mean += values[i];
  mean /= m;
  const double middle = 0.5 * (m - 1);
  double sxx = 0.0, sxy = 0.0;
  for (int i = 0; i < m; ++i) {
    sxx += (i - middle) * (i - middle);
    sxy += (i - middle) * (values[i] - mean);
  }
  const double fitted = sxy / sxx;
  double squares = 0.0;
  for (int i = 1; i + 1 < m; ++i) {
    const double second = values[i - 1] - 2.0 * values[i] + values[i + 1];
    squares += second * second;
  }
  const double error = std::sqrt(squares / (6.0 * (m - 2)) / sxx);
  const double level = mean + offset;
  if (!(level > 0.0)) return false;
  return std::fabs(fitted / level - slope) + kyt_internal::kTrendSlopeErrors * error / level <=
         kyt_internal::kTrendSlopeShare * std::fabs(slope);
}

}  // namespace

bool kyt_internal::band_trend(const double* values, int nb, double offset, double* trend) {
  if (nb < 1) return false;
  double from = 0.0, to = nb - 1.0, first = values[0], last = values[nb - 1];
  if (nb >= 9) {
    from = 1.0;
    to = nb - 2.0;
    first = (values[0] + values[1] + values[2]) / 3.0;
    last = (values[nb - 3] + values[nb - 2] + values[nb - 1]) / 3.0;
  }
  const double low = first + offset, high = last + offset;
  const int m = std::max(nb / kTrendEndShare, kLeastTrendEndBins);
  bool curved = low > 0.0 && high > 0.0 && nb >= 2 * m;
  double fall = 0.0;
  if (curved) {
    fall = std::log(high / low);
    const double slope = fall / (to - from);
    curved = end_follows(values, m, offset, slope) &&
             end_follows(values + (nb - m), m, offset, slope);
  }
  for (int b = 0; b < nb; ++b) {
    const double t = nb > 1 ? (b - from) / (to - from) : 0.0;
    trend[b] = curved ? low * std::exp(fall * t) - offset : first + t * (last - first);
  }
  return curved;
}
