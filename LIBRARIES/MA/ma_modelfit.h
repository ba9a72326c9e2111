// Levenberg-Marquardt fitting of a caller-supplied model to a region of a
// 2-D data array: the one least-squares engine of the program (calibrant
// rings, beam centres, polarisation, feature models, row-by-row fits).
//
// The method is MINPACK's lmdif (More, Garbow, Hillstrom, ANL-80-74, 1980):
// forward-difference Jacobian, QR with column pivoting, a trust-region step
// bound, in single precision, with these differences: each free parameter p
// is fitted through an internal variable v starting at 100.0, with
// p = (v - 100) * scale + start value, so one unit of v is one scale step;
// parameters may be held fixed; residuals are formed from data, model, mask
// and errors; one tolerance serves the sum-of-squares, step and gradient
// tests; the result codes are FitResultCode; progress goes out as messages.
//
// Residuals run row by row over the region (Y outer, X inner), skipping
// masked elements when the mask is in use; with m the model element, d the
// data and e the error of (x, y), the residual is (m - d) / e, m - d, m / e
// or m, by "compare with data" and "weighted".
//
// The fit keeps no state between calls and may be used from several
// threads at once with different data; a model function must not start a
// fit on the same arrays.  Work memory is sized ndata x nfree and released
// on every path.
//
//   ModelFunction gauss = [&](bool, int, int, const float*, const std::uint8_t*,
//                             int xs, int, int xe, int, void*, void*, void*, void*,
//                             int, float* p, int, int, bool, int& stop, float* model,
//                             int&) { ...; stop = 0; };
//   MA_MODELFIT(1, gauss, false, false, true, n, 1, data, mask, errors, 1, 1, n, 1,
//               1, 500, 1e-5f, 100.0f, 5e-7f, nullptr, nullptr, nullptr, nullptr,
//               4, fixed, scales, n, 1, true, params, model, result, calls, ssq, status);
#pragma once

#include <cstdint>
#include <functional>

// How a fit ended.  Codes of 0 or less are success.
enum FitResultCode : int {
  kFitNoFreeParameter = -10,        // every parameter fixed; nothing evaluated
  kFitConvergedGradient = -3,       // gradient test met
  kFitConvergedBoth = -2,           // sum-of-squares and step tests met together
  kFitConvergedStep = -1,           // step test met
  kFitConvergedSumOfSquares = 0,    // sum-of-squares test met
  kFitTooFewData = 1,               // more free parameters than residuals
  kFitNoMemory = 2,                 // work memory not obtained
  kFitTerminated = 3,               // the model function asked to stop
  kFitTooManyCalls = 4,             // model calls reached the maximum
  kFitToleranceSumOfSquares = 5,    // tolerance too small for the sum of squares
  kFitToleranceVariables = 6,       // tolerance too small for the variables
  kFitOrthogonal = 7,               // residuals orthogonal to the Jacobian
};

// The model routine, called once per model evaluation with:
//   mask_in_use, XMAXDAT, YMAXDAT, DATA, MASK, XSTRELM, YSTRELM, XENDELM,
//   YENDELM, the four model values the caller gave MA_MODELFIT, N,
//   PARAMETERS (N values to evaluate, free ones already converted), the MODEL
//   dimensions, model indexing, TERMINATION (out: non-zero stops the fit),
//   MODEL (out), STATUS.
// It fills MODEL for every element of the region (masked ones are not read),
// indexed like DATA when model indexing is true (element (x, y) is MODEL(x, y)
// within MODEL's own dimensions), else with MODEL(1, 1) for element
// (XSTRELM, YSTRELM).  TERMINATION is cleared before every call.
// What it leaves in a free entry of PARAMETERS becomes that parameter
// (except during the Jacobian, where each perturbation is undone).  Problem
// data reach it through what the callable captures or the four values.
using ModelFunction = std::function<void(
    bool mask_in_use, int xmaxdat, int ymaxdat, const float* data, const std::uint8_t* mask,
    int xstrelm, int ystrelm, int xendelm, int yendelm, void* value1, void* value2,
    void* value3, void* value4, int n, float* parameters, int model_xdim, int model_ydim,
    bool model_indexing, int& termination, float* model, int& status)>;

// Fits MODEL_FUNCTION to DATA over the region XSTRELM..XENDELM,
// YSTRELM..YENDELM by varying the parameters whose FIXED flag is false.
//   OUTPUT_LEVEL   0: silent; 1: "INFO: Iteration = " lines with the sum of
//                  squares and the average mis-fit at the end; 2 or more:
//                  also "INFO: Sum of squares = " for every evaluation.
//   MASK_IN_USE    masked elements (bit 0 of MASK set) give no residual.
//   WEIGHTED       residuals are divided by ERRORS.
//   COMPARE_DATA   residual = model - data, else the model value itself.
//   SCALING_MODE   2: variable scale factors stay 1 (not taken from the
//                  Jacobian); any other value (callers pass 1): column norms.
//   MAX_CALLS      the fit stops with result 4 once this many model
//                  evaluations are made (tested after each trial step).
//   TOLERANCE      of the sum-of-squares, step and gradient tests.
//   STEP_BOUND_FACTOR  first step bound = this x scaled length of v.
//   DIFFERENCE_STEP    relative step of the difference Jacobian (its square
//                  root is used; callers pass 5e-7).
//   VALUE1..4      passed untouched to the model function.
//   N, FIXED, SCALES  parameter count, fixed flags, scale steps (non-zero
//                  for free parameters).
//   MODEL_XDIM, MODEL_YDIM, MODEL_INDEXING  the model array's dimensions and
//                  indexing (see ModelFunction).
//   PARAMETERS     start values in, fitted values out: the last accepted
//                  values whatever the result, unchanged for results -10, 1, 2.
//   MODEL          what the last evaluation put there.
//   RESULT         a FitResultCode; MODEL_CALLS the number of evaluations;
//   SUM_SQUARES    sum of squared residuals of the last evaluation.
// Results 3 to 7 are reported by a message ("ERROR: The model function has
// set termination", "WARNING: Too many calls to the calculating function", ...).
// Codes 1, 2, 5, 6 (data dimensions and region), 17 (MAX_CALLS below 1), then
// 5 / 6 for a MODEL too small for the region (its end with model indexing,
// else its size).  A work size that overflows or cannot be had gives result 2
// and status 11002.  A bad status from the model function ends the fit at
// once with result 4 and no message, returning the last accepted parameters.
void MA_MODELFIT(int output_level, const ModelFunction& model_function, bool mask_in_use,
                 bool weighted, bool compare_data, int xmaxdat, int ymaxdat, const float* data,
                 const std::uint8_t* mask, const float* errors, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int scaling_mode, int max_calls, float tolerance,
                 float step_bound_factor, float difference_step, void* value1, void* value2,
                 void* value3, void* value4, int n, const bool* fixed, const float* scales,
                 int model_xdim, int model_ydim, bool model_indexing, float* parameters,
                 float* model, int& result, int& model_calls, float& sum_squares, int& status);
