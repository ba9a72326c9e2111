// The interactive polynomial fit of a table of points (X ascending): least
// squares Chebyshev series of every order up to a limit (MA_POLYNOMIAL), the
// residual of each printed, the order with the smallest residual proposed;
// the fit of the chosen order is shown over the points in an X/Y graph
// (when a window is open) until the user accepts one.  The accepted
// coefficients are evaluated with MA_CAL_POLYNOMIAL over X(1)..X(N).
//
//   std::vector<float> w(n), table(201 * 201), residuals(201), coefficients(201);
//   KYT_POLYNOMIAL(0, 3000, n, x, y, 200, w.data(), table.data(), residuals.data(),
//                  xmin, xmax, order, coefficients.data(), status);
#pragma once

#include <vector>

// The arrays of a fit of up to POINTS points and orders up to MAX_ORDER:
// the points, their weights, the coefficient table and residual list, and
// the accepted coefficients.
struct KytPolyfitArrays {
  std::vector<float> x, y, weights, table, residuals, coefficients;
  // False when the memory could not be had.
  bool reserve(int points, int max_order);
  // Gives back all but the accepted coefficients.
  void release_work();
};

// Fits orders 0..NC - 1, NC = min(N - 1, MAX_ORDER + 1), further limited by
// MAX_COEFFICIENTS when above 0.  WEIGHTS (N) are set to 1.0; TABLE is
// (MAX_ORDER + 1) x (MAX_ORDER + 1), column d + 1 the coefficients of order
// d; RESIDUALS (MAX_ORDER + 1).  Prints "Order = ... residual = ..." for
// orders up to 30, asks "ORDER OF POLYNOMIAL" (the proposal offered) and
// runs KYT_POLYFIT.  ORDER and COEFFICIENTS (ORDER + 1) are the accepted
// fit.  A user escape returns the escape status (COEFFICIENTS not written
// at the first question).  Codes: 1 DECLARED_LENGTH or MAX_ORDER not above
// 0; 5 N above DECLARED_LENGTH; 17 N not above 1.
void KYT_POLYNOMIAL(int max_coefficients, int declared_length, int n, const float* x,
                    const float* y, int max_order, float* weights, float* table,
                    float* residuals, float& xmin, float& xmax, int& order,
                    float* coefficients, int& status);

// Shows the fit of ORDER over the points and asks "ACCEPT FIT ("NO" TO TRY
// ANOTHER ORDER)", then "ORDER OF POLYNOMIAL" after NO, until accepted.
// COEFFICIENTS: those of the order shown last.
void KYT_POLYFIT(int declared_length, int n, const float* x, const float* y, int max_order,
                 int nc, const float* table, int& order, float* coefficients, int& status);

// The graph's points: the N data points (column 1 of PLOT_X, PLOT_Y, each
// NP x 2) and NP = 4 N - 3 points of the fit (column 2), four a data
// interval, the last at X(N); the coefficients of ORDER and the data's Y
// range.
void KYT_POLYFIT2(int declared_length, int n, const float* x, const float* y, int max_order,
                  const float* table, int order, int np, float* coefficients, float& ymin,
                  float& ymax, float* plot_x, float* plot_y, int& status);
