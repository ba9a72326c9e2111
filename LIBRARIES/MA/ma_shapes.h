// Peak and profile shapes added into arrays: the Gaussian, Lorentzian,
// Voigtian, exponential-decay and sinusoidal profiles along a row, the
// rotated two-dimensional Gaussian and the polar Gaussian on a ring.
//
// Every routine ADDS its shape to what the array holds and never clears it:
// a model of several features is built by clearing once and adding each
// feature.  Each element receives the shape's value at its centre.  The
// one-dimensional routines work in pixel coordinates of the row (element i
// has its centre at i - 0.5); the two-dimensional ones in data coordinates
// through the axis arrays.  H is the height (the value at the maximum).
//
// Evaluation MODE: 0 the nearest entry of a table built on first use, 1
// linear interpolation in it, 9 the exact formula (no table, no table
// cut-off).  The Gaussian table covers 0 to 5 widths, the Lorentzian 0 to 15
// half-widths, the polar one squared distances 0 to 36.
//
// First elements below 1 are clipped, never reach the array.
//
//   MA_1DGAUSSIAN(n, 1, n, 100.0f, 10.0f, 1.5f, 5.0f, 1, row, status);
#pragma once

// exp(-X^2 / 2) for X (widths, at least 0): from the table in modes 0 and 1
// (0.0 from 5 widths on), exactly in modes 2 and 9.  Status 20021 for X below
// 0, 20017 for another mode.  Returns -1.0 when entered with a bad status or
// after a fault.
float MA_GAUSSIAN(float x, int mode, int& status);

// Adds H exp(-((p - C) / SIGMA)^2 / 2) to the elements INT(C - N SIGMA) to
// INT(C + N SIGMA) + 1 within FIRST..LAST.  Status 20000 + 1 (MAXDAT below
// 1), 5 (LAST below FIRST or beyond MAXDAT), 21 (SIGMA or N not above 0), 17
// (MODE not 0, 1 or 9).
void MA_1DGAUSSIAN(int maxdat, int first, int last, float h, float c, float sigma, float n,
                   int mode, float* array, int& status);

// Adds H / (1 + ((p - C) / W)^2), W the half-width at half-maximum, over
// FIRST..LAST; modes 0 and 1 leave elements 15 or more half-widths away.
// Status 20000 + 1, 5, 21 (W not above 0), 17.
void MA_1DLORENTZIAN(int maxdat, int first, int last, float h, float c, float w, int mode,
                     float* array, int& status);

// Adds the Voigt profile of Gaussian deviation SIGMA and Lorentzian
// half-width W, scaled to H at C, over FIRST..LAST: H Re w(z) / Re w(i y),
// z = ((p - C) + i W) / (sqrt 2 SIGMA), y = W / (sqrt 2 SIGMA).  SIGMA below
// 1e-10 adds the mode-1 Lorentzian, W below 1e-10 the mode-1 Gaussian cut at
// 5 SIGMA (their faults then apply).  SPARE is not read.  Status 20000 + 1,
// 5, 21 (SIGMA or W below 0).
void MA_1DVOIGTIAN(int maxdat, int first, int last, float h, float c, float sigma, float w,
                   float spare, float* array, int& status);

// Adds H exp(-ln 2 (p - X0) / T), T the half-life, over FIRST..LAST.
// SPARE is not read.  Status 20000 + 1, 5, 21 (T not above 0).
void MA_1DEXPDECAY(int maxdat, int first, int last, float h, float x0, float t, float spare,
                   float* array, int& status);

// Adds H cos(2 pi (p - X0) / P), a maximum at X0, over FIRST..LAST.  SPARE is
// not read.  Status 20000 + 1, 5, 21 (P not above 0).
void MA_1DSINUSOIDAL(int maxdat, int first, int last, float h, float x0, float p, float spare,
                     float* array, int& status);

// Adds H G(u) G(v), u and v the distances in widths along the direction at
// ANGLE (SIGMA1) and across it (SIGMA2) from the centre, over the pixels of
// the region within the box of half-side N max(SIGMA1, SIGMA2) where max(u, v)
// is at most N.  Status 20000 + 1, 2 (a dimension below 1), 5, 6 (an end
// below its start or beyond the dimension), 21 (SIGMA1, SIGMA2 or N not
// above 0), 17 (MODE).
void MA_2DGAUSSIAN(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* x_axis, const float* y_axis, float h, float x_centre,
                   float y_centre, float sigma1, float sigma2, float angle, float n, int mode,
                   float* array, int& status);

// Adds a Gaussian on the ring about (X_CENTRE, Y_CENTRE) through its maximum
// (X_PEAK, Y_PEAK): H exp(-d2 / 2), d2 = ((r - R) / SIGMA_R)^2 +
// (dtheta / SIGMA_THETA)^2, where d2 is at most min(N, 6)^2.  Only the ring
// segment's box is visited, without the square inside its inner circle.
// SIGMA_R or SIGMA_THETA equal to 0 adds nothing.  Status 20000 + 1, 2, 5, 6
// as MA_2DGAUSSIAN, 21 (a sigma below 0), 17 (MODE).
void MA_2DPOLARGAU(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* x_axis, const float* y_axis, float h, float x_peak, float y_peak,
                   float x_centre, float y_centre, float sigma_r, float sigma_theta, float n,
                   int mode, float* array, int& status);

// The elements X_FIRST..X_LAST, Y_FIRST..Y_LAST of the region outside which
// MA_2DPOLARGAU with these arguments adds nothing (empty when a first is
// above its last).  Checks nothing.
void ma_polar_gaussian_box(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                           int yendelm, const float* x_axis, const float* y_axis, float x_peak,
                           float y_peak, float x_centre, float y_centre, float sigma_r,
                           float sigma_theta, float n, int& x_first, int& x_last, int& y_first,
                           int& y_last);

// The pixel loop of MA_2DPOLARGAU over columns X_FIRST..X_LAST and rows
// Y_FIRST..Y_LAST: ring radius R, peak azimuth THETA0 (radians), cut-off N
// (at most 6).  Checks nothing and leaves the status alone.
void MA_2GPGCL(int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis, int x_first,
               int y_first, int x_last, int y_last, float h, float r, float theta0, float x_centre,
               float y_centre, float sigma_r, float sigma_theta, float n, int mode, float* array,
               int& status);

// Helpers shared with the template routines.
// exp(-X^2 / 2) for X at least 0 in a valid MODE, without status.
float ma_gaussian_value(float x, int mode);
// The region check of the shapes (codes 1, 2, 5, 6; starts below 1 are
// allowed and clipped by the caller).  On a fault sets STATUS, records
// POSITION and returns true.
bool ma_bad_shape_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                         int yendelm, int& status, const char* position);

// Adds H G(u) G(v) (the rotated Gaussian of MA_2DGAUSSIAN) over columns
// X_FIRST..X_LAST and rows Y_FIRST..Y_LAST, the coordinates of element x
// being X_COORD(x) and of row y Y_COORD(y) (1-based), where max(u, v) is at
// most N.  Checks nothing.
void ma_add_gaussian_block(int xmaxdat, const float* x_coord, const float* y_coord, int x_first,
                           int x_last, int y_first, int y_last, float h, float x_centre,
                           float y_centre, float sigma1, float sigma2, float angle, float n,
                           int mode, float* array);

// The complex error function w(X + iY) = exp(-z^2) erfc(-i z) by Gautschi's
// algorithm (W. Gautschi, "Efficient computation of the complex error
// function", SIAM J. Numer. Anal. 7 (1970) 187), taking |Y|; the sign of IM
// follows X.  STATUS is neither read nor set.
void MA_WERF(double x, double y, double& re, double& im, int& status);
