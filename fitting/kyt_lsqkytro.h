// The two-dimensional model fit: the model of KytFitModel (polynomial,
// Gaussians, polar and twin polar Gaussians, a row-line) fitted to the
// region of interest of the data by MA_MODELFIT, then one or more results
// derived per feature (integrated intensities).
//
//   bool fitted = KYT_LSQKYTRO(xp, yp, xmax, ymax, x_axis, y_axis, data, variances, mask,
//                                xs, ys, xe, ye, weighted, 11.5f, model, calls, memory, status);
#pragma once

#include <cstdint>

#include "kyt_fit.h"

// Fits MODEL (its values in, fitted values out) to DATA over XSTRELM..XENDELM,
// YSTRELM..YENDELM, masked elements left out, with at most NPAR x
// ITERATIONS_PER_PARAMETER model evaluations, and leaves the model as last
// evaluated in MODEL_ARRAY (XMAXDAT x YMAXDAT; evaluated once from the
// values when the fit made no evaluation, every parameter being fixed).  With WEIGHTED each
// residual is divided by the square root of its variance; an element whose
// variance is not above 0 takes no part (one warning gives their number).
// Writes "INFO: Number of function calls = " and "INFO: Sum of squares = ",
// then derives the results into MODEL's result arrays: 2 pi H s1 s2 per
// Gaussian, the sum of each polar Gaussian (two per twin), one per row-line
// order (named here, ROW 1I -3 ...), at most kMaxResults of them (a warning
// says how many were left out).  A free parameter whose scale is 0 or not a
// number is named in a warning and nothing is fitted.  MODEL_CALLS is the
// number of evaluations.  Status 110001 / 110002 (dimensions), 110005 /
// 110006 (region; 110005 also for NPAR outside 0..kMaxParameters), 110021
// (a row-line on its symmetry centre or no sample distance: no row-line
// results).  A fit that fails is a warning, not a status.  True when the
// fit ran (MODEL_ARRAY then holds the model and the results are derived);
// false when nothing was fitted (a bad status or an unusable scale).
bool KYT_LSQKYTRO(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, const float* x_axis,
                  const float* y_axis, const float* data, const float* variances,
                  const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  bool weighted, float iterations_per_parameter, KytFitModel& model,
                  int& model_calls, float* model_array, int& status);
