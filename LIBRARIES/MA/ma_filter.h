// Neighbourhood filters of a region: exact median, convolution with a small
// kernel, top-hat (box) sums and means, and the addition of a circularly
// symmetric function given by a radial profile.
//
// A window of W elements around position p covers p - (W - 1) div 2 to
// p + W div 2 (an even W reaches one further to the high side) and is clipped
// to the input region, never to the array: values outside the region are not
// used even where the array holds them.  The filters write OUT(x, y) for the
// x, y of the input region, so the region must fit both arrays.
//
// Hot paths on whole detector images: the median filter (work per element
// proportional to the window area, rows shared among threads) and the
// convolution (rows shared among threads).
#pragma once

// Median over an XSIZE by YSIZE window clipped to the region (the mean of the
// two middle values for an even count), kept as a sorted list updated column
// by column; square 3 x 3 and 5 x 5 windows take column-sorting kernels on
// the interior (the same values).  COLUMN (MAXCOLUMN reals), SORTED (MAXSORT reals) and XPOS
// (MAXSORT integers) are work arrays; rows may also be handled in parallel
// with work arrays of the filter's own.  Codes: 1 MAXCOLUMN, MAXSORT, XMAXDAT
// or XMAXOUT below 1; 2 YMAXDAT or YMAXOUT below 1; 5 / 6 the region; 17 / 18
// XSIZE / YSIZE below 1; 5 MAXSORT below XSIZE YSIZE; 37 MAXCOLUMN below
// YSIZE.
void MA_MEDFILTER(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xsize, int ysize, int maxsort, int maxcolumn,
                  int xmaxout, int ymaxout, float* column, float* sorted, int* xpos, float* out,
                  int& status);

// OUT(x, y) = sum over i = 1..XNUMCOEFF, j = 1..YNUMCOEFF of COEFFICIENTS(i, j)
// DATA(x - (XNUMCOEFF - 1) div 2 + i - 1, y - (YNUMCOEFF - 1) div 2 + j - 1)
// over the terms inside the region (no reflection of the kernel, no
// renormalisation), in single precision.  COEFFICIENTS is declared XMAXCOEFF
// by YMAXCOEFF.  Codes: 1 / 2 a dimension below 1; 5 / 6 the region;
// 17 / 18 XNUMCOEFF / YNUMCOEFF below 1 or beyond the declared coefficients.
void MA_SCONVOLUTION(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, int xmaxcoeff, int ymaxcoeff, int xnumcoeff,
                     int ynumcoeff, const float* coefficients, int xmaxout, int ymaxout,
                     float* out, int& status);

// Sum (or, with AVERAGE, mean) of DATA over an XBOX by YBOX window clipped to
// the region, by running sums in both directions.  Takes one work row.  Codes:
// 1 / 2 a dimension below 1; 5 / 6 the region; 17 / 18 XBOX / YBOX below 1;
// 11002 no memory for the work row.
void MA_TOPHATCON(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xbox, int ybox, bool average, int xmaxout,
                  int ymaxout, float* out, int& status);
// The same with the caller's work row WORK (MAXWORK reals, indexed by absolute
// X); code 37 when MAXWORK is below XENDELM.
void MA_TOPHAT2CON(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, int xbox, int ybox, bool average, int maxwork,
                   int xmaxout, int ymaxout, float* work, float* out, int& status);

// Adds to every element of the region the value of the radial PROFILE
// (NUMPROFILE of MAXPROFILE values, one per STEP of distance) at the
// element centre's distance from (XCENTRE, YCENTRE), distances in X and Y
// scaled by XFACTOR and YFACTOR.  MODE 0: nearest profile element (element k
// at (k - 1) STEP); MODE 1: linear interpolation (element k at (k - 0.5)
// STEP).  Beyond either end the end value is used.  Codes: 1 XMAXDAT or
// MAXPROFILE below 1; 2 YMAXDAT below 1; 5 / 6 the region; 5 NUMPROFILE
// outside 1..MAXPROFILE; 17 MODE not 0 or 1.
void MA_SYMFUN(float step, int maxprofile, int numprofile, const float* profile, float xcentre,
               float ycentre, int mode, float xfactor, float yfactor, int xmaxdat, int ymaxdat,
               int xstrelm, int ystrelm, int xendelm, int yendelm, float* data, int& status);
