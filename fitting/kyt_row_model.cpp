// The one-dimensional feature model of a row.

#include "kyt_row_model.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "io.h"
#include "kyt_model.h"
#include "ma.h"

namespace {

// The decay A exp(-ln 2 (x - o) / h), its exponent limited so that the value
// stays finite in single precision however far before its origin.
void add_exponential_decay(int xstrelm, int xendelm, float a, float origin, float half_life,
                           float* model) {
  const double scale = a;
  // The largest value added is about FLT_MAX / 4. For a scale of 1 or less the limit is
  // ln(8.5e37), about 87.3; for a scale of 1000 it is 6.9 lower, about 80.4.
  const double limit = std::log(static_cast<double>(FLT_MAX) / 4.0 / std::max(scale, 1.0));
  for (int i = xstrelm; i <= xendelm; ++i) {
    const double x = static_cast<double>(i) - 0.5;
    // One half-life past the origin the exponent is -ln 2: with a = 8, origin 0.5 and half-life 2,
    // element 1 gains 8 and element 3 gains 4. The half-life must not be zero, which the caller's
    // lower limit ensures; double precision keeps the quotient finite even for a half-life of
    // 1.0e-37.
    const double exponent =
        std::min(-std::log(2.0) * (x - origin) / static_cast<double>(half_life), limit);
    model[i - 1] += static_cast<float>(scale * std::exp(exponent));
  }
}

}  // namespace

void KYT_1DFEATURE(float /*xpixsize*/, int feature, int /*max_parameters*/,
                   const float* parameters, const int* descriptors, int num_parameters,
                   int xmaxdat, int xstrelm, int xendelm, int order, float xmin, float xmax,
                   const float* x_axis, float* model, int& status) {
  constexpr const char* kPos = "Subroutine KYT_1DFEATURE V0.1";
  if (st_bad_entry(status, kPos)) return;

  // Element 0 stays unused so that p[k] is parameter k of the feature.
  std::array<float, kKytMaxFeatureParameters + 1> p{};  // p[1..99]
  const int type = kyt_gather_feature(feature, descriptors, num_parameters, parameters, p);
  // Heights and widths below the smallest value (or not a number) count as it.
  if (type != kKytRowPolynomial)
    for (int k = 2; k <= 4; ++k)
      if (!(p[k] >= kKytRowSmallest)) p[k] = kKytRowSmallest;

  switch (type) {
    case kKytRowGaussian:
      // The shape routines take the height, parameter 2, before the position, parameter 1.
      MA_1DGAUSSIAN(xmaxdat, xstrelm, xendelm, p[2], p[1], p[3], 5.0f, 1, model, status);
      break;
    case kKytRowLorentzian:
      MA_1DLORENTZIAN(xmaxdat, xstrelm, xendelm, p[2], p[1], p[3], 1, model, status);
      break;
    case kKytRowVoigtian:
      MA_1DVOIGTIAN(xmaxdat, xstrelm, xendelm, p[2], p[1], p[3], p[4], 0.0f, model, status);
      break;
    case kKytRowPolynomial: {
      // The region is checked here because the call below gets only shifted pointers and a count:
      // limits 11 to 20 become 10 elements from model[10].
      if (xendelm < xstrelm || xstrelm < 1 || xendelm > xmaxdat)
        return st_set(status, kMaBase + 5, kPos);
      // The coefficients start at p[1] and were left out of the lower limit above, so negative and
      // zero ones keep their value.
      MA_CAL_POLYNOMIAL(true, xmin, xmax, kKytModelMaxOrder, order, &p[1], xmaxdat,
                        xendelm - xstrelm + 1, x_axis + (xstrelm - 1), model + (xstrelm - 1),
                        status);
      break;
    }
    case kKytRowExpDecay:
      if (xmaxdat < 1) return st_set(status, kMaBase + 1, kPos);
      // add_exponential_decay writes to the model without any check of its own.
      if (xendelm < xstrelm || xstrelm < 1 || xendelm > xmaxdat)
        return st_set(status, kMaBase + 5, kPos);
      add_exponential_decay(xstrelm, xendelm, p[2], p[1], p[3], model);
      break;
    case kKytRowSinusoid:
      MA_1DSINUSOIDAL(xmaxdat, xstrelm, xendelm, p[2], p[1], p[3], 0.0f, model, status);
      break;
    default:
      break;
  }
}

void KYT_FUNNUSK(const KytRowModelShape& shape, const int* descriptors, int num_parameters,
                 const float* parameters, int xmaxdat, int xstrelm, int xendelm,
                 const float* x_axis, float* model, int& status) {
  // Every feature adds to the row, so it must be cleared before the first one.
  MA_RVALUE(xmaxdat, 1, xstrelm, 1, xendelm, 1, 0.0f, model, status);
  for (int feature = 1; feature <= shape.number_features; ++feature)
    KYT_1DFEATURE(shape.x_pixel_size, feature, num_parameters, parameters, descriptors,
                  num_parameters, xmaxdat, xstrelm, xendelm, shape.order, shape.x_min_poly,
                  shape.x_max_poly, x_axis, model, status);
}

ModelFunction kyt_funnusk_model(const KytRowModelShape& shape, int /*max_parameters*/,
                                const int* descriptors, const float* x_axis) {
  // The shape is copied into the returned function, but only the pointers to the descriptors and
  // the axis are, so both arrays must outlive it.
  return [=](bool, int, int, const float*, const std::uint8_t*, int xstrelm, int, int xendelm,
             int, void*, void*, void*, void*, int n, float* parameters, int model_xdim, int,
             bool, int& termination, float* model, int& status) {
    KYT_FUNNUSK(shape, descriptors, n, parameters, model_xdim, xstrelm, xendelm, x_axis, model,
                status);
    // A fault is passed on through the status alone.
    termination = 0;
  };
}
