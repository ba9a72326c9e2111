// LINEARISE INTENSITIES: a detector's non-linear response corrected with a
// table of raw intensities and the linear intensities they stand for, read
// from a text file.  The ratio linear / raw is fitted against log10(raw) by
// the interactive polynomial fit (P over Lmin..Lmax, the logarithms of the
// smallest and largest raw intensity); each pixel v of the region becomes
// v x P(log10 v) inside the range and is shifted by a constant outside it,
// Dlow = r_min (P(Lmin) - 1) at or below Lmin and Dhigh = r_max (P(Lmax) -
// 1) above Lmax, so that the correction is continuous at both ends.
// Values of 1.0e-10 or below are taken as 1.0e-10.
#pragma once

// In place over the region of DATA.  A user escape or failure at the file
// or the fit leaves the data unchanged with that status; a raw intensity of
// 0.0 gives status 21003, one not above 1.0e-37 21004 (data unchanged).
void KYT_CLINEARISE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    float* data, int& status);
