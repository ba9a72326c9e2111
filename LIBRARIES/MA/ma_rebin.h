// Re-binning of a region by whole and by real factors.
//
// MA_RREBIN is the fast path: each output element is the sum (or mean) of one
// whole XBIN by YBIN block.  MA_RSCALE shares every input element among the
// output elements it overlaps, in proportion to the overlap, so that the total
// is conserved.  Both clear their output region first.
#pragma once

// Reduces the region of DATA by whole factors XBIN, YBIN into OUT from
// (XSTROUT, YSTROUT).  XENDOUT = XSTROUT + NX div XBIN - 1 and likewise
// YENDOUT are returned, even when the output does not fit.  Output element
// (XSTROUT + i, YSTROUT + j) = sum of the block starting at
// (XSTRELM + i XBIN, YSTRELM + j YBIN), divided by XBIN YBIN when AVERAGE;
// leftover columns and rows at the high end are ignored.
// Codes: 1 / 2 XMAXDAT or XMAXOUT / YMAXDAT or YMAXOUT below 1; 5 / 6 input
// region; 17 / 18 XBIN / YBIN below 1; 9 / 10 XENDOUT / YENDOUT beyond
// XMAXOUT / YMAXOUT; an empty output region (a factor larger than the region)
// or an output start below 1 fails in MA_RVALUE, which clears the output
// region: code 5 or 6 with its position and its region line.
void MA_RREBIN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
               int yendelm, int xbin, int ybin, bool average, int xstrout, int ystrout,
               int xmaxout, int ymaxout, float* out, int& xendout, int& yendout, int& status);

// Resamples the region of DATA by real factors XSCALE, YSCALE (output elements
// per input element, 1e-5 to 10) about the fixed point (XORIGIN, YORIGIN)
// into the output region of OUT.  Input element x covers output coordinates
// XORIGIN + XSCALE (x - 1 - XORIGIN) to XORIGIN + XSCALE (x - XORIGIN) - 1e-6
// (likewise in Y); its value is shared among the output elements it overlaps
// in proportion to the overlap, so output values are sums of intensity and
// the total is conserved wherever nothing falls outside the output region.
// Codes: 1 / 2 a dimension below 1; 5 / 6 the input region, then the output
// region; 21 / 22 XSCALE / YSCALE outside 1e-5 .. 10.
void MA_RSCALE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
               int yendelm, float xscale, float yscale, float xorigin, float yorigin, int xstrout,
               int ystrout, int xendout, int yendout, int xmaxout, int ymaxout, float* out,
               int& status);
