// The two-dimensional feature model: its evaluation, feature by feature and
// whole, the row-line of peaks, and the integral of one polar Gaussian.
//
// All parameters of all features are one flat vector of reals with a
// parallel vector of descriptors, P x 10000 + T x 100 + F (parameter number
// P, feature type T, feature number F; digit 7 is the held-fixed flag, digit
// 8 a row-line parameter's kind, neither read here).  A feature's type is
// that of its parameter 1.  Types: 6 elliptical Gaussian, 7 polar Gaussian
// with its own symmetry centre, 8 polar Gaussian on the current centre, 10
// and 11 the twin forms of 7 and 8, 20 the Chebyshev polynomial surface
// (always feature 1), 50 the row-line.
//
// The model's shape (feature count, polynomial orders and range, pixel
// sizes) and the current symmetry centre are handed in by the caller:
//
//   KytModelShape shape{3, 1, 1, 1.0f, 1.0f, 100.0f, 100.0f, 1e-4f, 1e-4f};
//   KytFeatureContext context;
//   KYT_FUNKYTRO(context, shape, 200, descriptors, n, values, xmax, ymax, 1, 1,
//                xmax, ymax, x_axis, y_axis, model, status);
#pragma once

#include "kyt_descriptor.h"
#include "ma_modelfit.h"

// The shape of the model: feature count, polynomial orders and range (data
// coordinates), pixel sizes (metres; read by the row-line only).
struct KytModelShape {
  int number_features = 0;
  int x_order = 0;
  int y_order = 0;
  float x_min_poly = 0.0f;
  float y_min_poly = 0.0f;
  float x_max_poly = 0.0f;
  float y_max_poly = 0.0f;
  float x_pixel_size = 0.0f;
  float y_pixel_size = 0.0f;
};

// What the evaluation carries from one feature to the next: the current
// symmetry centre (set by types 7, 10 and 50, read by 8 and 11) and the type
// found last.  HAVE_DISTANCE says SAMPLE_DISTANCE (metres) is already known;
// otherwise the row-line reads it from the experiment geometry.
struct KytFeatureContext {
  float x_centre = 0.0f;
  float y_centre = 0.0f;
  int last_type = 0;
  bool have_distance = false;
  float sample_distance = 0.0f;
};

inline constexpr int kKytMaxPolynomialOrder = 39;
inline constexpr int kKytModelMaxOrder = 100;  // row-line orders evaluated

// Turns ANGLE1 across and ANGLE2 along (radians) the unit vector (UX, UY)
// into the data coordinates (X, Y) where that direction meets the detector
// at DISTANCE (metres) with the beam at (X_CENTRE, Y_CENTRE).  Status 110021
// (DISTANCE or XPIXSIZE not above 0, ANGLE1 outside -pi/2..pi/2), 110022
// (YPIXSIZE, ANGLE2); X and Y are then unchanged.
void KYT_CAL_PROJECTION(float distance, float xpixsize, float ypixsize, float x_centre,
                        float y_centre, float ux, float uy, float angle1, float angle2, float& x,
                        float& y, int& status);

// Adds the row-line of orders LOW..HIGH and its mirror (heights RATIO times)
// to the region of MODEL: polar Gaussians about (X_CENTRE, Y_CENTRE) at the
// projections of the orders' angles, the row centred on (ROW_X, ROW_Y),
// turned by ROTATION, SPACING apart, order 0 shifted by SHIFT.  INTENSITIES
// holds orders -MAX_ORDER..MAX_ORDER (element 0 is order -MAX_ORDER).  The
// sample distance comes from the experiment geometry.  Status 110001
// (XMAXDAT or MAX_ORDER below 1), 110002, 110005 / 110006 (region; |LOW| or
// |HIGH| beyond MAX_ORDER is 110005), 110013 (LOW above HIGH), 110021 (the
// distance, or the distance from the symmetry centre to the row centre, not
// above 0); nothing is added then.
void KYT_ROWLINE(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, int mode, int max_order, int low,
                 int high, float x_centre, float y_centre, float row_x, float row_y,
                 float rotation, float spacing, float shift, float ratio, float radial_sigma,
                 float azimuthal_sigma, const float* intensities, const float* x_axis,
                 const float* y_axis, float* model, int& status);
// As KYT_ROWLINE with the sample distance given.
void kyt_rowline_at(float distance, float xpixsize, float ypixsize, int xmaxdat, int ymaxdat,
                    int xstrelm, int ystrelm, int xendelm, int yendelm, int mode, int max_order,
                    int low, int high, float x_centre, float y_centre, float row_x, float row_y,
                    float rotation, float spacing, float shift, float ratio, float radial_sigma,
                    float azimuthal_sigma, const float* intensities, const float* x_axis,
                    const float* y_axis, float* model, int& status);

// Asks the row-line's values on the console (LOWEST ORDER, HIGHEST ORDER at
// most 86 above it, the row-line centre, rotation and angular spacing and
// shift entered in degrees and pixels, ratio and widths), with the symmetry
// centre (X_CENTRE, Y_CENTRE) taken from the experiment geometry's beam
// centre where set; estimates each order's start intensity from WORK (data
// minus model; asked for an order whose peak lies outside the region) and
// removes the row-line from WORK.  INTENSITIES holds orders
// -MAX_ORDER..MAX_ORDER.  DATA is not read.  Status 110001, 110002, 110005,
// 110006 (dimensions, region), 110021 (no sample distance); a prompt's bad
// status (the user escape) ends the definition.
void KYT_INPUTROWLINE(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, int xstrelm,
                      int ystrelm, int xendelm, int yendelm, const float* x_axis,
                      const float* y_axis, const float* data, int max_order, float* work,
                      int& low, int& high, float& x_centre, float& y_centre, float& row_x,
                      float& row_y, float& rotation, float& spacing, float& shift, float& ratio,
                      float& radial_sigma, float& azimuthal_sigma, float* intensities,
                      int& status);

// Adds feature FEATURE to the region of MODEL (XMAXDAT x YMAXDAT).  A
// parameter no position carries counts as 0.0.  Status 110009 / 110010 (a
// polynomial X / Y order of 40 or more), 110005 (row-line orders outside
// -100..100), those of the shapes and of the row-line; nothing is added then.
// A negative sigma of a polar Gaussian adds nothing.
void KYT_FEATURE(KytFeatureContext& context, float xpixsize, float ypixsize, int feature,
                 int max_parameters, const float* parameters, const int* descriptors,
                 int num_parameters, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int x_order, int y_order, float x_min, float y_min,
                 float x_max, float y_max, const float* x_axis, const float* y_axis,
                 float* model, int& status);

// The whole model: the region of MODEL set to 0.0, then features 1 to
// SHAPE.number_features added, in parallel over blocks of rows (each element
// sums its features in feature order, as a sequential run would).
void KYT_FUNKYTRO(KytFeatureContext& context, const KytModelShape& shape, int max_parameters,
                  const int* descriptors, int num_parameters, const float* parameters,
                  int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* x_axis, const float* y_axis, float* model, int& status);

// KYT_FUNKYTRO as the model of MA_MODELFIT (model indexing: MODEL has the
// data's dimensions), over the caller's descriptors and axes; the context
// lives in the callable, so the row-line's distance is read once per fit.
ModelFunction kyt_funkytro_model(const KytModelShape& shape, int max_parameters,
                                 const int* descriptors, const float* x_axis,
                                 const float* y_axis);

// TYPE and INDEX (1-based position) of parameter 1 of feature FEATURE; both
// 0 when none.  Status 110001 (MAX_PARAMETERS below 1), 110005
// (NUM_PARAMETERS below 1 or above MAX_PARAMETERS).
void KYT_FUNTYPE(int max_parameters, const int* descriptors, int num_parameters, int feature,
                 int& type, int& index, int& status);

// INTEGRATED is the plain sum over the region of one polar Gaussian (cut-off
// 4, table interpolation), built in WORK (XENDELM x YENDELM) over the box of
// the region that can hold it (the rest of WORK is not touched); 0.0 for a
// width not above 0.  Status 110002
// (YMAXDAT below 1), 110005 / 110006 (region).
void KYT_PGAUINT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, float height, float peak_x,
                 float peak_y, float centre_x, float centre_y, float radial_sigma,
                 float azimuthal_sigma, float* work, float& integrated, int& status);
