// The arithmetic image-operation workers: the region of interest (ROI) of
// the current data changed in place by a constant, by the memory, by a
// logarithm, a normalisation, a power or thresholds.
//
// Every worker checks its arguments before any question: a dimension below
// 1 gives 110001 / 110002, an X / Y region outside 1..dimension or ending
// before its start 110005 / 110006.  Only the ROI elements of the data (and
// of the variances, where a worker is given them and VARIANCES_EXIST) are
// changed.  Each question's answer is kept for the run and offered as the
// next default.  GUI true asks in the window and warns in a box.
//
//   KYT_CMULT(xmax, ymax, 1, 1, nx, ny, true, data, variances, status);
#pragma once

// CADD: "ADDITION CONSTANT" (1.0 at first) added; 0.0 does nothing.
void KYT_CADD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float* data, int& status);
// CDIVIDE: "DIVISION CONSTANT" (1.0 at first); 0.0 warns and 1.0 does
// nothing; otherwise the data are multiplied by its reciprocal (which
// becomes the next default) and the variances by the reciprocal squared.
void KYT_CDIV(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              bool variances_exist, float* data, float* variances, int& status);
// CMULTIPLY: "MULTIPLICATION CONSTANT" (2.9 at first); 1.0 does nothing;
// variances times its square.
void KYT_CMULT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               bool variances_exist, float* data, float* variances, int& status);
// DIVIDE: the data divided by the memory element by element; variances
// (V + D'^2 MV) / M^2.  Where the memory holds 0.0 data and variance become
// -1.7014117e38 and the status ends as 21003 (all other elements divided).
void KYT_DIVIDE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool variances_exist, const float* mdata, const float* mvariances, float* data,
                float* variances, int& status);
// LOGARITHM: log10 of the data; the variances become relative (38.0 where
// the data are 0.0), then those of the logarithm.  Values at or below
// 1.0e-37 become -38.0 and then the "LOWER THRESHOLD" asked (-10.0), which
// also limits the variances to 0 .. |threshold|.  Status good at the end.
void KYT_LOGARITHM(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, bool variances_exist, float* data, float* variances,
                   int& status);
// NORMALISE: divided by the ROI's maximum when above 1.0e-19, else three
// warning lines and nothing changed.
void KYT_NORMALISE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   bool variances_exist, float* data, float* variances, int& status);
// RAISE TO A POWER: "ENTER POWER" (2.0 at first).  A negative value with a
// power that is not whole becomes 0.0, 0.0 with a negative power 1.7e38,
// each kind with one warning; never NaN or infinity.  Variances become
// V (p x^(p-1))^2 of the value before (0.0 where that is not finite).
void KYT_POWER(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
               int yendelm, bool variances_exist, float* data, float* variances, int& status);
// THRESHOLD: "MINIMUM THRESHOLD VALUE" (-1.7e38 at first), then "MAXIMUM
// THRESHOLD VALUE" (1.7e38; raised to the minimum + 1.0 when below it); the
// data clipped to the two.
void KYT_THRESHOLD(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float* data, int& status);
