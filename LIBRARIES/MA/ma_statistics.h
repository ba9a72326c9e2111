// Region statistics, extreme values and display-scaling support.
//
// Extreme-value searches start at 1.7e38 (minimum) and -1.7e38 (maximum) and
// replace only on a strictly smaller or larger value, so a region whose values
// all sit at or beyond those bounds returns the start value.  Regions are
// scanned row by row (Y outer, X inner).  Argument faults set 20000 + code
// (1, 2, 5, 6 for the array and region, 17 / 18 for block sizes and digit
// numbers) and leave every output untouched.  No routine here prints.
#pragma once

// Smallest and largest value of the region.
void MA_RMINMAX(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                int xendelm, int yendelm, float& minimum, float& maximum, int& status);
// Largest value of the region.
void MA_RMAX(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
             int yendelm, float& maximum, int& status);
// Smallest value of the region.
void MA_RMIN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
             int yendelm, float& minimum, int& status);

// Maximum, minimum, mean, total, root mean square, sample standard deviation
// (sigma, divisor N - 1; 0.0 for a one-element region) and skewness (third
// central moment over sigma cubed; 0.0 when sigma is below 1e-30) of the
// region.  Sums are kept in double precision; the spread and skewness are
// summed about the mean of a first pass, so that a large offset under a
// small spread does not cancel them.  The four further outputs
// (spare1..spare4) are always 0.0.
void MA_STATISTICS(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, float& maximum, float& minimum, float& mean,
                   float& total, float& rms, float& sigma, float& skewness, float& spare1,
                   float& spare2, float& spare3, float& spare4, int& status);

// Automatic display range for weak features: the statistics of at most nine
// sample windows of the region (the centre, two off-centre windows from 241
// pixels, two far ones from 1000 pixels, the four 60 by 60 corners above 90
// pixels); each window gives mean - 3 sigma / s .. mean + 5 sigma / s with
// s = max(1, |skewness|), clipped to the window's extremes; the range returned
// spans all windows.
void MA_DIFZSCALE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, float& minimum, float& maximum, int& status);

// Smallest and largest mean of the whole XBIN by YBIN blocks of the region
// (blocks from (XSTRELM, YSTRELM); leftover columns and rows at the high end
// are ignored).  XBIN outside 1..NX: code 17; YBIN outside 1..NY: code 18.
void MA_REBINMINMAX(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int xbin, int ybin, float& minimum, float& maximum,
                    int& status);
// Largest block mean, as MA_REBINMINMAX.
void MA_REBINMAX(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int xbin, int ybin, float& maximum, int& status);
// Smallest block mean, as MA_REBINMINMAX.
void MA_REBINMIN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int xbin, int ybin, float& minimum, int& status);

// Sorts VALUES(1..NUMVAL) ascending by selection sort, applying every
// exchange to COMPANION too (not stable).  MAXDAT is the declared length of
// both lists and is not otherwise used.  Values at or above 1.7e38 are never
// chosen as a minimum and stay where the passes leave them.
void MA_SORT(int maxdat, int numval, float* values, float* companion, int& status);

// The DIGIT-th decimal digit (1 units .. 10) of |NUMBER|.  DIGIT outside
// 1..10: code 17 and -1 returned; -1 also when entered with a bad status.
int MA_EXDIGIT(int number, int digit, int& status);

// The power of ten M with |VALUE| / M in [1, 10), found by repeated scaling so
// that exact powers of ten give themselves.  Zero, infinities and NaN have no
// such power and give 1.0.  Takes no status.
double MA_DMULTIPLIER(double value);
