// The background's own trend across a band of a radial profile, under the
// ring in its middle: shared by the ring search's section profiles
// (kyt_findrings.cpp) and the height of a ring in the image's radial
// profile (kyt_calibrant_check.cpp), and by their tests.
#pragma once

namespace kyt_internal {

// The trend of the background under a band's NB values VALUES[0 .. NB-1],
// each over OFFSET (their level is VALUE + OFFSET), into TREND[0 .. NB-1]
// in VALUES' terms.  The ends' levels are the end bins' (the means of the
// end three where there are nine or more).  Scatter falling away from the
// beam stop falls exponentially, however steeply: where both levels stand
// above zero and each end's own slope over its kTrendEndShare of the bins
// (kLeastTrendEndBins or more, fitted by least squares), over its level,
// lies within kTrendSlopeShare of the slope of the logarithm between the
// ends by kTrendSlopeErrors standard errors of the end's own slope (from
// the bins' noise), the ends follow the exponential through them, TREND
// gets it and the result is true.  Otherwise (a neighbouring ring's flank
// over one end, a shadow's step between flat ends, ends too noisy to tell
// a fall from such a step, a band of fewer than twice kLeastTrendEndBins
// bins) TREND gets the line through the ends and the result is false.  The
// line through the ends of a steep fall stands above the curve under the
// ring by more than a weak ring's height; the exponential through the ends
// of a step stands below its upper side by a good share of the step.
inline constexpr int kTrendEndShare = 8;  // an end takes NB / 8 bins
inline constexpr int kLeastTrendEndBins = 3;
inline constexpr double kTrendSlopeShare = 0.5;
inline constexpr double kTrendSlopeErrors = 3.0;
bool band_trend(const double* values, int nb, double offset, double* trend);

}  // namespace kyt_internal
