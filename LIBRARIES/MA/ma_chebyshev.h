// Least-squares polynomials held as Chebyshev series, in one and two
// dimensions, and their evaluation.
//
// A series of order k on [XMIN, XMAX] is k + 1 coefficients a(0..k) (elements
// 1..k + 1 of a vector) with the value a(0)/2 + sum a(j) T_j(t), where
// t = ((x - XMIN) - (XMAX - x)) / (XMAX - XMIN) maps the range onto -1..1.
// The first coefficient always counts half.
//
// A surface of orders kx, ky is a coefficient array C(jy + 1, jx + 1), the Y
// index fastest, leading dimension the declared Y coefficient dimension: the
// X series (on the X range) whose coefficients are the Y series (on the Y
// range) of C's columns, so C(1, 1) counts a quarter.
//
// Weights multiply residuals: a fit minimises the sum of (w (y - f(x)))^2,
// w one over the standard deviation of y.
//
//   MA_1DCHEBYSHEV(false, true, 0, n, n, x, y, nullptr, 10, 3, xmin, xmax,
//                  result, coeffs, rms, status);
//   MA_CAL_POLYNOMIAL(false, xmin, xmax, 10, 3, coeffs, n, n, x, fit, status);
#pragma once

// Weighted least-squares polynomials of every degree 0..K through the N
// points (X non-decreasing), by Forsythe's orthogonal polynomials carried as
// Chebyshev series (Clenshaw's form of the method, as in C. W. Clenshaw and
// J. G. Hayes, J. Inst. Maths Applics 1 (1965) 164).  Column d + 1 of A
// (declared A_ROWS x A_COLS) gets the coefficients of degree d in rows
// 1..d + 1 and zeros below; S(d + 1) the root-mean-square residual
// sqrt(eps_d / (N - d - 1)), or 0 when d + 1 is not below N.  With
// RANGE_FROM_DATA XMIN, XMAX := X(1), X(N).  W is read only when WEIGHTED.
// The work vectors (three of POINT_WORK_LENGTH, two of COEFF_WORK_LENGTH
// reals) belong to the argument list that callers pass; their lengths are
// checked but they are not used (null is allowed): the fit keeps its own
// work space in double precision.
// RESULT is 0.  Status 20000 + 1 (MAXDAT below 1), 2 (A_COLS below 1), 5 (K
// negative or not below A_COLS or A_ROWS), 17 (N below 2 or above MAXDAT,
// METHOD not 0), 37 (work vectors too short), 21 (a negative weight, X
// decreasing), 21014 (no more distinct X values than K; overrides a
// decreasing X), 13 (XMAX not above XMIN when given).
void MA_POLYNOMIAL(bool weighted, bool range_from_data, int method, int maxdat, int n,
                   const float* x, const float* y, const float* w, int a_rows, int a_cols, int k,
                   int point_work_length, int coeff_work_length, float& xmin, float& xmax,
                   int& result, float* a, float* s, float* work_t, float* work_r, float* work_v,
                   float* work_p, float* work_pprev, int& status);

// One Chebyshev series of order K fitted to N points: COEFFS(1..K + 1) and the
// root-mean-square residual RMS.  Status 20000 + 1 (MAXDAT below 1), 5 (K
// negative or not below MAX_COEFFS), 17 (N below 2 or above MAXDAT, METHOD not
// 0), 21002 (no memory), and those of MA_POLYNOMIAL.
void MA_1DCHEBYSHEV(bool weighted, bool range_from_data, int method, int maxdat, int n,
                    const float* x, const float* y, const float* w, int max_coeffs, int k,
                    float& xmin, float& xmax, int& result, float* coeffs, float& rms, int& status);

// A Chebyshev surface of orders KX, KY fitted to data on NUM_ROWS rows: row r
// has ROW_COUNTS(r) points (stored one row after another in X, VALUES,
// WEIGHTS) and the Y value ROW_Y(r), non-decreasing.  Each row is fitted in X
// over the range of all X values, then each X coefficient across the rows in
// Y over ROW_Y(1)..ROW_Y(NUM_ROWS); with one row C(1, jx + 1) is twice the
// row's coefficient.  A row with fewer than 2 points or no more distinct X
// values than KX is left out of the fits (its points still set the X
// range).  RESULT 0 fitted; 1 no row can be fitted in X; 2 the rows left
// (two or more) hold no more distinct Y values than KY.  The ranges are
// returned.  C is declared MAX_YCOEFFS x
// MAX_XCOEFFS.  Status 20000 + 1 (MAX_XCOEFFS, MAX_ROWS or MAX_POINTS below
// 1), 2 (MAX_YCOEFFS below 1), 17 (KX negative or not below MAX_XCOEFFS), 18
// (KY likewise), 5 (total points below 1 or above MAX_POINTS, a negative row
// count), and those of MA_POLYNOMIAL for a row or column that cannot be fitted.
void MA_2DCHEBYSHEV(bool weighted, int method, int max_rows, int num_rows, const int* row_counts,
                    const float* row_y, int max_points, const float* x, const float* values,
                    const float* weights, int max_xcoeffs, int max_ycoeffs, int kx, int ky,
                    int& result, float& xmin, float& ymin, float& xmax, float& ymax, float* c,
                    int& status);

// Evaluates the series COEFFS(1..K + 1) on [XMIN, XMAX] at X(1..N) by
// Clenshaw's recurrence, storing into (ADD false) or adding to (ADD true)
// VALUES; outside the range the series keeps its end value.  Status 20000 +
// 1 (MAX_COORDS or MAX_COEFFS below 1), 5 (N below 1 or above MAX_COORDS,
// after the line "num_coordinates, max_coordinates = " with both numbers on
// standard output), 21 (XMAX not above XMIN), 17 (K negative or not below
// MAX_COEFFS).
void MA_CAL_POLYNOMIAL(bool add, float xmin, float xmax, int max_coeffs, int k, const float* coeffs,
                       int max_coords, int n, const float* x, float* values, int& status);

// Evaluates the surface C (declared MAX_YCOEFFS x MAX_XCOEFFS, orders KX, KY)
// over the region of OUT at the axis coordinates X_COORDS, Y_COORDS, storing
// or adding.  WORK_TABLE (WORK_ROWS x WORK_XDIM) holds the Y series of each
// column at the region's rows, WORK_VECTOR (KX + 1) one row's X series.
// Status 20000 + 1 (WORK_XDIM, XMAXDAT or MAX_XCOEFFS below 1), 2 (YMAXDAT
// or MAX_YCOEFFS below 1), 5 (KX negative or not below WORK_XDIM or
// MAX_XCOEFFS; a bad X region), 6 (KY negative or not below MAX_YCOEFFS,
// WORK_ROWS below the region's rows; a bad Y region), 13 (XMIN not below
// XMAX), 14 (YMAX not above YMIN).
void MA_CAL_2DCHEBYSHEV(bool add, float xmin, float ymin, float xmax, float ymax, int max_xcoeffs,
                        int max_ycoeffs, const float* c, int kx, int ky, int xmaxdat, int ymaxdat,
                        int xstrelm, int ystrelm, int xendelm, int yendelm, int work_xdim,
                        int work_rows, const float* x_coords, const float* y_coords, float* out,
                        float* work_table, float* work_vector, int& status);
