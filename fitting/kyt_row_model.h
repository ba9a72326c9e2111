// The one-dimensional feature model of a row: Gaussian, Lorentzian and
// Voigtian peaks, a Chebyshev polynomial background, an exponential decay
// and a sinusoid, all added into one model row.
//
// Parameters and descriptors are parallel vectors as in the 2-D model; a
// descriptor is C x 10000000 + P x 10000 + T x 100 + F (conversion code C,
// read only when results are reported; parameter number P; feature type T;
// feature number F).  A feature's type is that of its parameter 1.  Types:
// 2 Gaussian (POS, MAX, SD), 3 Lorentzian (POS, MAX, HWHM), 4 Voigtian (POS,
// MAX, SD, HWHM), 5 Chebyshev polynomial (coefficients 1..ORDER + 1, on the
// row's X values), 13 exponential decay (POS, MAX, half-life), 14 sinusoid
// (POS, AMP, period).  Positions and widths of all but the polynomial are in
// pixels: element i covers i - 1..i, its centre i - 0.5.
//
// The model's shape is handed in by the caller (the row fit), never kept in
// shared state:
//
//   KytRowModelShape shape{2, 0, 0.0f, 100.0f, 1e-4f};
//   ModelFunction f = kyt_funnusk_model(shape, 200, descriptors, x_axis);
#pragma once

#include "ma_modelfit.h"

// Feature count, polynomial order and range (X values), X pixel size in
// metres (carried, not read by the evaluation).
struct KytRowModelShape {
  int number_features = 0;
  int order = 0;
  float x_min_poly = 0.0f;
  float x_max_poly = 0.0f;
  float x_pixel_size = 0.0f;
};

// Feature types of the row model.
inline constexpr int kKytRowGaussian = 2;
inline constexpr int kKytRowLorentzian = 3;
inline constexpr int kKytRowVoigtian = 4;
inline constexpr int kKytRowPolynomial = 5;
inline constexpr int kKytRowExpDecay = 13;
inline constexpr int kKytRowSinusoid = 14;

// Heights, amplitudes, scales and widths below this evaluate as this.
inline constexpr float kKytRowSmallest = 1.0e-37f;

// Adds feature FEATURE to MODEL(XSTRELM..XENDELM) (MODEL has XMAXDAT
// elements, X_AXIS their X values).  Parameters 2 to 4 of a non-polynomial
// feature below 1.0e-37 count as 1.0e-37; a parameter no position carries
// counts as 0.0; an unknown type adds nothing.  Faults are those of the
// shape routines (region, polynomial range and order).  XPIXSIZE and
// MAX_PARAMETERS are not read.
void KYT_1DFEATURE(float xpixsize, int feature, int max_parameters, const float* parameters,
                   const int* descriptors, int num_parameters, int xmaxdat, int xstrelm,
                   int xendelm, int order, float xmin, float xmax, const float* x_axis,
                   float* model, int& status);

// The whole row model: MODEL(XSTRELM..XENDELM) set to 0.0, then features 1
// to SHAPE.number_features added in order.
void KYT_FUNNUSK(const KytRowModelShape& shape, const int* descriptors, int num_parameters,
                 const float* parameters, int xmaxdat, int xstrelm, int xendelm,
                 const float* x_axis, float* model, int& status);

// KYT_FUNNUSK as the model of MA_MODELFIT: the model is one row of the
// model's first dimension (the Y limits and the data are not read); it never
// asks the fit to stop.  DESCRIPTORS and X_AXIS stay the caller's.
ModelFunction kyt_funnusk_model(const KytRowModelShape& shape, int max_parameters,
                                const int* descriptors, const float* x_axis);
