// The least-squares fit of a ring's peak in one section's radial profile,
// shared by the ring search (kyt_findrings.cpp) and its tests.
#pragma once

#include <vector>

namespace kyt_internal {

// The position of a ring's peak in one section's background-subtracted
// profile V (bins 1..NB at the abscissae XS, in 2-theta about the band's
// middle, increasing; UNIT the spacing of the bins near the middle), found
// from START (the centre of gravity) by a least-squares fit of a Gaussian, a
// straight line left over from the background, and a Gaussian of the same
// width at each predicted offset OFFSETS from the peak (the flanks of
// neighbouring rings reaching into the band).  The centre of gravity alone
// is pulled towards the middle of the band whenever the band ends do not
// lie on the background (a broad ring, a neighbour's flank): the fit is
// not.  False when the profile holds no peak the fit can stand by: one that
// does not converge, lies outside the band, or whose height is not five
// times its own standard error (a section of noise alone).
bool fit_peak(const double* v, const double* xs, int nb, double unit, double start,
              const std::vector<double>& offsets, double& refined);

}  // namespace kyt_internal
