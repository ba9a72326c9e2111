// Evaluation of bicubic spline surfaces and interpolation of scattered values
// onto an image.
//
// A cubic SplineSurface (as SURFIT returns it, degree 3 both ways) has
// XNUM_KNOTS x knots and YNUM_KNOTS y knots (each at least 8) and
// (XNUM_KNOTS - 4) (YNUM_KNOTS - 4) coefficients, coefficient (i, j) at
// (i - 1) (YNUM_KNOTS - 4) + j (y fastest).  Its domain is [X_KNOTS(4),
// X_KNOTS(XNUM_KNOTS - 3)] x [Y_KNOTS(4), Y_KNOTS(YNUM_KNOTS - 3)]; points
// outside are moved to the nearest edge, so the surface continues as constant
// along the outward normal.
#pragma once

// Evaluates the surface at every pixel of the region, column i at X_AXIS(i)
// and row j at Y_AXIS(j), into SURFACE (XMAXDAT by YMAXDAT).  B-splines are
// computed once per column and once per row (X_WORK, Y_WORK: four reals per
// column / row; X_INTERVALS, Y_INTERVALS: the knot interval of each, at least
// XENDELM / YENDELM elements), and intervals are found by a forward-only
// search, so the axis values must not decrease across the region: MODE 0
// verifies that (code 1012 otherwise), MODE 1 trusts the caller.
// Codes: 17 MODE not 0 or 1; 1 MAX_COEFFICIENTS, XMAX_KNOTS or XMAXDAT below
// 1; 2 YMAX_KNOTS or YMAXDAT below 1; 5 XNUM_KNOTS outside 8..XMAX_KNOTS
// ("xnum_knots wrong"), too few coefficients ("max_coefficients too small"),
// YNUM_KNOTS outside 8..YMAX_KNOTS, the X region ("xstrelm, xendelm
// problem"), XMAX_WORK below 4 XENDELM ("xmax_work too small"); 6 the Y region
// or YMAX_WORK below 4 YENDELM.  The quoted lines go straight to standard
// output.
void MA_CAL_2DNCUBSPLINE(int mode, int xmax_knots, int xnum_knots, const float* x_knots,
                         int ymax_knots, int ynum_knots, const float* y_knots,
                         int max_coefficients, const float* coefficients, int xmaxdat,
                         const float* x_axis, int ymaxdat, const float* y_axis, int xstrelm,
                         int ystrelm, int xendelm, int yendelm, int xmax_work, int ymax_work,
                         float* surface, float* x_work, float* y_work, int* x_intervals,
                         int* y_intervals, int& status);

// The surface at one point (X_COORDINATE, Y_COORDINATE) into VALUE.  Codes as
// MA_CAL_2DNCUBSPLINE for the knots and coefficients (1, 2, 5), without lines.
void MA_CAL_NBCUBSPLINE(int xmax_knots, int xnum_knots, const float* x_knots, int ymax_knots,
                        int ynum_knots, const float* y_knots, int max_coefficients,
                        const float* coefficients, float x_coordinate, float y_coordinate,
                        float& value, int& status);

// Fits a bicubic smoothing spline (METHOD 0, the only one) to the NUM_POINTS
// scattered points over their bounding box, with smoothing factor
// NUM_POINTS RMS_CLOSENESS^2 and at most NINT(SQRT(NUM_POINTS)) + 8 knots
// (at least 10) each way, and evaluates it over the region into SURFACE at the
// axis coordinates (not decreasing).  Unweighted (WEIGHTED false) sets
// POINT_WEIGHTS(1..NUM_POINTS) to 1.0.  RETURN_CODE 0: surface computed,
// RESIDUAL_SUM its weighted sum of squared residuals; 1: the fit failed, a
// warning was written and SURFACE is untouched (the status stays good).
// Codes: 1 MAX_POINTS or XMAXDAT below 1; 2 YMAXDAT below 1; 5 / 6 the region;
// 5 also NUM_POINTS above MAX_POINTS; 17 METHOD not 0; 11002 no memory.
void MA_SINTERPOLATE(int method, bool weighted, float rms_closeness, int max_points,
                     int num_points, const float* x_points, const float* y_points,
                     const float* z_points, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                     float* point_weights, int& return_code, float& residual_sum, float* surface,
                     int& status);
