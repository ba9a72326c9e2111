// Levenberg-Marquardt model fitting: argument checks and work memory
// (MA_MODELFIT), the iteration (MA_MODELMIN), the difference Jacobian
// (MA_JACOBIAN) and one evaluation with its residuals (MA_MODELRESID).
// The iteration is MINPACK's lmdif (More, Garbow, Hillstrom, ANL-80-74).
#include "ma_modelfit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "internal/ma_enorm.h"
#include "io.h"
#include "ma_format.h"
#include "ma_lsq_kernels.h"
#include "ma_region.h"

namespace {

constexpr float kEpsilon = 2.3842e-7f;  // single-precision machine precision
constexpr float kStart = 100.0f;        // every free variable starts here
constexpr int kUndecided = -999;

using ma_internal::enorm;

// One fit: the caller's arguments, the counts and the work blocks.
struct Fit {
  int level;
  const ModelFunction& function;
  bool mask_in_use, weighted, compare_data;
  int xmaxdat, ymaxdat;
  const float* data;
  const std::uint8_t* mask;
  const float* errors;
  int xs, ys, xe, ye;
  int scaling_mode, max_calls;
  float tolerance, factor, difference_step;
  void *value1, *value2, *value3, *value4;
  int n;
  const bool* fixed;
  const float* scales;
  int model_xdim, model_ydim;
  bool model_indexing;
  float* model;

  std::size_t ndata = 0;
  int nfree = 0;
  int termination = 0;
  int calls = 0;
  float sum_squares = 0.0f;

  std::vector<float> fjac{};     // ndata x nfree: the Jacobian, then its QR factors
  std::vector<int> ipvt{};       // nfree: pivot permutation
  std::vector<float> fvec{};     // ndata: residuals at the current variables
  std::vector<float> diag{};     // nfree: variable scale factors
  std::vector<float> qtf{};      // nfree: Q-transposed residuals
  std::vector<float> offsets{};  // N: start values
  std::vector<float> wa1{}, wa2{}, wa3{};  // nfree work vectors
  std::vector<float> wa4{};      // ndata: trial or perturbed residuals
  std::vector<float> trial{};    // N: trial parameter vector
  std::vector<float> vars{};     // N: the parameters, free entries holding variables
  std::vector<int> free_index{}; // nfree: parameter index of each variable

  float& jac(std::size_t i, int j) { return fjac[static_cast<std::size_t>(j) * ndata + i]; }
};

// Parameter value of the variable V of parameter I, and back.
inline float to_value(const Fit& f, int i, float v) {
  return (v - kStart) * f.scales[i] + f.offsets[i];
}
inline float to_variable(const Fit& f, int i, float p) {
  return (p - f.offsets[i]) / f.scales[i] + kStart;
}

// One model evaluation at PVEC (variables in its free entries) and its
// residuals into RESID.  PVEC's free entries come back as the variables of
// whatever the model left there.
void MA_MODELRESID(Fit& f, float* pvec, float* resid, int& status) {
  constexpr const char* kPos = "Subroutine MA_MODELRESID V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  for (int i : f.free_index) pvec[i] = to_value(f, i, pvec[i]);
  f.termination = 0;  // the model must ask afresh at every call
  f.function(f.mask_in_use, f.xmaxdat, f.ymaxdat, f.data, f.mask, f.xs, f.ys, f.xe, f.ye, f.value1,
             f.value2, f.value3, f.value4, f.n, pvec, f.model_xdim, f.model_ydim,
             f.model_indexing, f.termination, f.model, status);
  for (int i : f.free_index) pvec[i] = to_variable(f, i, pvec[i]);
  if (status != kStatusGood) return;

  std::size_t k = 0;
  float sum = 0.0f;
  for (int y = f.ys; y <= f.ye; ++y) {
    for (int x = f.xs; x <= f.xe; ++x) {
      const std::size_t d = ma_index(x, y, f.xmaxdat);
      if (f.mask_in_use && (f.mask[d] & 1u)) continue;
      // MODEL has its own first dimension, also when indexed like DATA.
      const std::size_t mi = f.model_indexing
                                 ? ma_index(x, y, f.model_xdim)
                                 : ma_index(x - f.xs + 1, y - f.ys + 1, f.model_xdim);
      float r = f.compare_data ? f.model[mi] - f.data[d] : f.model[mi];
      if (f.weighted) r /= f.errors[d];
      resid[k++] = r;
      sum += r * r;
    }
  }
  f.sum_squares = sum;
  if (f.level >= 2) IO_WRITE("INFO: Sum of squares = " + ma_format_g14_7(sum), status);
}

// The forward-difference Jacobian at the current variables into f.fjac.
// Stops at once when the model asks to stop or the status goes bad; the
// variables are left as they were.
void MA_JACOBIAN(Fit& f, int& status) {
  constexpr const char* kPos = "Subroutine MA_JACOBIAN V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  const float h0 = std::sqrt(std::max(f.difference_step, kEpsilon));
  for (int j = 0; j < f.nfree; ++j) {
    const int i = f.free_index[j];
    const float temp = f.vars[i];
    float h = h0 * std::fabs(temp);
    if (h == 0.0f) h = h0;
    f.vars[i] = temp + h;
    MA_MODELRESID(f, f.vars.data(), f.wa4.data(), status);
    f.vars[i] = temp;
    if (f.termination != 0 || status != kStatusGood) return;
    for (std::size_t k = 0; k < f.ndata; ++k) f.jac(k, j) = (f.wa4[k] - f.fvec[k]) / h;
  }
}

// Norm of the scaled variables diag x v.
float scaled_norm(Fit& f) {
  for (int j = 0; j < f.nfree; ++j) f.wa3[j] = f.diag[j] * f.vars[f.free_index[j]];
  return enorm(static_cast<std::size_t>(f.nfree), f.wa3.data());
}

void write_iteration(const Fit& f, int iteration, int& status) {
  if (f.level == 1)
    IO_WRITE("INFO: Iteration = " + ma_format_i6(iteration) + " Sum of squares = " +
                 ma_format_g14_7(f.sum_squares),
             status);
  else if (f.level >= 2)
    IO_WRITE("INFO: Iteration = " + ma_format_i6(iteration), status);
}

// The iteration.  Returns the result; f.vars holds the last accepted
// variables on every way out.
int MA_MODELMIN(Fit& f, int& status) {
  constexpr const char* kPos = "Subroutine MA_MODELMIN V0.9 ";
  if (st_bad_entry(status, kPos)) return kFitTooManyCalls;
  const std::size_t nf = static_cast<std::size_t>(f.nfree);
  int result = kUndecided;

  // Start: every free variable at 100.
  for (int i = 0; i < f.n; ++i) f.vars[i] = f.fixed[i] ? f.offsets[i] : kStart;
  MA_MODELRESID(f, f.vars.data(), f.fvec.data(), status);
  f.calls = 1;
  if (f.termination != 0) return kFitTerminated;
  if (status != kStatusGood) return kFitTooManyCalls;
  float fnorm = enorm(f.ndata, f.fvec.data());
  int iteration = 1;
  float par = 0.0f, delta = 0.0f, xnorm = 0.0f;
  if (f.level >= 1) IO_WRITE("INFO: Iteration = " + ma_format_i6(1), status);

  while (result == kUndecided) {
    // Outer step: Jacobian and its QR factors.
    MA_JACOBIAN(f, status);
    if (f.termination != 0) return kFitTerminated;
    if (status != kStatusGood) return kFitTooManyCalls;
    f.calls += f.nfree;
    MA_QR(static_cast<int>(f.ndata), f.nfree, f.fjac.data(), static_cast<int>(f.ndata), true,
          f.ipvt.data(), f.nfree, f.wa1.data(), f.wa2.data(), f.wa3.data(), status);

    if (iteration == 1) {
      if (f.scaling_mode != 2)
        for (std::size_t j = 0; j < nf; ++j) f.diag[j] = f.wa2[j] == 0.0f ? 1.0f : f.wa2[j];
      xnorm = scaled_norm(f);
      delta = f.factor * xnorm;
      if (delta == 0.0f) delta = f.factor;
    }

    // Q-transposed residuals; R's diagonal back into the factored matrix.
    std::copy(f.fvec.begin(), f.fvec.end(), f.wa4.begin());
    for (int j = 0; j < f.nfree; ++j) {
      const std::size_t jj = static_cast<std::size_t>(j);
      if (f.jac(jj, j) != 0.0f) {
        float s = 0.0f;
        for (std::size_t i = jj; i < f.ndata; ++i) s += f.jac(i, j) * f.wa4[i];
        const float q = s / f.jac(jj, j);
        for (std::size_t i = jj; i < f.ndata; ++i) f.wa4[i] = f.wa4[i] - q * f.jac(i, j);
      }
      f.jac(jj, j) = f.wa1[jj];
      f.qtf[jj] = f.wa4[jj];
    }

    // Norm of the scaled gradient.
    float gnorm = 0.0f;
    if (fnorm != 0.0f) {
      for (int j = 0; j < f.nfree; ++j) {
        const int l = f.ipvt[j] - 1;
        if (f.wa2[l] == 0.0f) continue;
        float s = 0.0f;
        for (int i = 0; i <= j; ++i) s += f.jac(static_cast<std::size_t>(i), j) * (f.qtf[i] / fnorm);
        gnorm = std::max(gnorm, std::fabs(s) / f.wa2[l]);
      }
    }
    if (gnorm <= f.tolerance) {
      result = kFitConvergedGradient;
      break;
    }
    if (f.scaling_mode != 2)
      for (std::size_t j = 0; j < nf; ++j) f.diag[j] = std::max(f.diag[j], f.wa2[j]);

    // Inner steps until one is accepted or the fit ends.
    for (;;) {
      MA_LMPAR(f.nfree, f.fjac.data(), static_cast<int>(f.ndata), f.ipvt.data(), f.diag.data(),
               f.qtf.data(), delta, par, f.wa1.data(), f.wa2.data(), f.wa3.data(), f.wa4.data(),
               status);
      for (std::size_t j = 0; j < nf; ++j) {
        f.wa1[j] = -f.wa1[j];
        f.wa2[j] = f.vars[f.free_index[j]] + f.wa1[j];
        f.wa3[j] = f.diag[j] * f.wa1[j];
      }
      const float pnorm = enorm(nf, f.wa3.data());
      if (iteration == 1) delta = std::min(delta, pnorm);

      // Evaluate at the trial point.
      f.trial = f.vars;
      for (std::size_t j = 0; j < nf; ++j) f.trial[f.free_index[j]] = f.wa2[j];
      MA_MODELRESID(f, f.trial.data(), f.wa4.data(), status);
      ++f.calls;
      if (f.termination != 0) return kFitTerminated;
      if (status != kStatusGood) return kFitTooManyCalls;
      const float fnorm1 = enorm(f.ndata, f.wa4.data());

      // Actual and predicted reductions.
      float actred = -1.0f;
      if (0.1f * fnorm1 < fnorm) {
        const float r = fnorm1 / fnorm;
        actred = 1.0f - r * r;
      }
      for (std::size_t j = 0; j < nf; ++j) {
        f.wa3[j] = 0.0f;
        const float temp = f.wa1[f.ipvt[j] - 1];
        for (std::size_t i = 0; i <= j; ++i) f.wa3[i] += f.jac(i, static_cast<int>(j)) * temp;
      }
      const float temp1 = enorm(nf, f.wa3.data()) / fnorm;
      const float temp2 = (std::sqrt(par) * pnorm) / fnorm;
      const float prered = temp1 * temp1 + 2.0f * (temp2 * temp2);
      const float dirder = -(temp1 * temp1 + temp2 * temp2);
      const float ratio = prered != 0.0f ? actred / prered : 0.0f;

      // Update the step bound.
      if (ratio <= 0.25f) {
        float temp = actred >= 0.0f ? 0.5f : 0.5f * dirder / (dirder + 0.5f * actred);
        if (0.1f * fnorm1 >= fnorm || temp < 0.1f) temp = 0.1f;
        delta = temp * std::min(delta, pnorm / 0.1f);
        par = par / temp;
      } else if (par == 0.0f || ratio >= 0.75f) {
        delta = 2.0f * pnorm;
        par = 0.5f * par;
      }

      // A successful step: adopt the trial point.
      if (ratio >= 1.0e-4f) {
        for (std::size_t j = 0; j < nf; ++j) f.vars[f.free_index[j]] = f.wa2[j];
        xnorm = scaled_norm(f);
        std::copy(f.wa4.begin(), f.wa4.end(), f.fvec.begin());
        fnorm = fnorm1;
        ++iteration;
        write_iteration(f, iteration, status);
      }

      // Convergence, each later test overriding.
      const bool on_sum = std::fabs(actred) <= f.tolerance && prered <= f.tolerance &&
                          0.5f * ratio <= 1.0f;
      const bool on_step = delta <= f.tolerance * xnorm;
      if (on_sum) result = kFitConvergedSumOfSquares;
      if (on_step) result = kFitConvergedStep;
      if (on_sum && on_step) result = kFitConvergedBoth;
      if (result != kUndecided) break;

      // Termination, each later test overriding.
      if (f.calls >= f.max_calls) result = kFitTooManyCalls;
      if (std::fabs(actred) <= kEpsilon && prered <= kEpsilon && 0.5f * ratio <= 1.0f)
        result = kFitToleranceSumOfSquares;
      if (delta <= kEpsilon * xnorm) result = kFitToleranceVariables;
      if (gnorm <= kEpsilon) result = kFitOrthogonal;
      if (result != kUndecided) break;

      if (ratio >= 1.0e-4f) break;  // next outer step
    }
  }
  if (f.level >= 1)
    IO_WRITE("INFO: Average mis-fit per element = " +
                 ma_format_g14_7(std::sqrt(f.sum_squares / static_cast<float>(f.ndata))),
             status);
  return result;
}

}  // namespace

void MA_MODELFIT(int output_level, const ModelFunction& model_function, bool mask_in_use,
                 bool weighted, bool compare_data, int xmaxdat, int ymaxdat, const float* data,
                 const std::uint8_t* mask, const float* errors, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int scaling_mode, int max_calls, float tolerance,
                 float step_bound_factor, float difference_step, void* value1, void* value2,
                 void* value3, void* value4, int n, const bool* fixed, const float* scales,
                 int model_xdim, int model_ydim, bool model_indexing, float* parameters,
                 float* model, int& result, int& model_calls, float& sum_squares, int& status) {
  constexpr const char* kPos = "Subroutine MA_MODELFIT V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (max_calls < 1) return st_set(status, kMaBase + 17, kPos);
  const int model_xneed = model_indexing ? xendelm : xendelm - xstrelm + 1;
  const int model_yneed = model_indexing ? yendelm : yendelm - ystrelm + 1;
  if (model_xdim < model_xneed) return st_set(status, kMaBase + 5, kPos);
  if (model_ydim < model_yneed) return st_set(status, kMaBase + 6, kPos);

  Fit f{output_level, model_function, mask_in_use, weighted, compare_data, xmaxdat, ymaxdat,
        data, mask, errors, xstrelm, ystrelm, xendelm, yendelm, scaling_mode, max_calls,
        tolerance, step_bound_factor, difference_step, value1, value2, value3, value4, n, fixed,
        scales, model_xdim, model_ydim, model_indexing, model};

  // Counts: free parameters and residuals.
  for (int i = 0; i < n; ++i)
    if (!fixed[i]) ++f.nfree;
  if (mask_in_use) {
    for (int y = ystrelm; y <= yendelm; ++y)
      for (int x = xstrelm; x <= xendelm; ++x)
        if (!(mask[ma_index(x, y, xmaxdat)] & 1u)) ++f.ndata;
  } else {
    f.ndata = static_cast<std::size_t>(xendelm - xstrelm + 1) *
              static_cast<std::size_t>(yendelm - ystrelm + 1);
  }
  model_calls = 0;
  if (f.nfree == 0) {
    result = kFitNoFreeParameter;
    return;
  }
  if (static_cast<std::size_t>(f.nfree) > f.ndata) {
    result = kFitTooFewData;
    return;
  }

  // Work memory: the Jacobian is ndata x nfree, sized without overflow, and
  // its row count must fit the kernels' integer dimensions.
  const std::size_t nf = static_cast<std::size_t>(f.nfree);
  try {
    if (f.ndata > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        f.ndata > std::numeric_limits<std::size_t>::max() / sizeof(float) / nf)
      throw std::length_error("Jacobian too large");
    f.fjac.resize(f.ndata * nf);
    f.ipvt.resize(nf);
    f.fvec.resize(f.ndata);
    f.diag.assign(nf, 1.0f);
    f.qtf.resize(nf);
    f.offsets.assign(parameters, parameters + n);
    f.wa1.resize(nf);
    f.wa2.resize(nf);
    f.wa3.resize(nf);
    f.wa4.resize(f.ndata);
    f.trial.resize(static_cast<std::size_t>(n));
    f.vars.resize(static_cast<std::size_t>(n));
    f.free_index.reserve(nf);
  } catch (const std::exception&) {
    result = kFitNoMemory;
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  for (int i = 0; i < n; ++i)
    if (!fixed[i]) f.free_index.push_back(i);

  result = MA_MODELMIN(f, status);

  // The last accepted parameters, whatever the way out.
  for (int i : f.free_index) parameters[i] = to_value(f, i, f.vars[i]);
  model_calls = f.calls;
  sum_squares = f.sum_squares;

  // A negative output level leaves the result to the caller to report.
  switch (output_level < 0 ? kFitConvergedSumOfSquares : result) {
    case kFitTerminated:
      IO_WRITE("ERROR: The model function has set termination", status);
      break;
    case kFitTooManyCalls:
      IO_WRITE("WARNING: Too many calls to the calculating function", status);
      break;
    case kFitToleranceSumOfSquares:
      IO_WRITE("WARNING: 'tolerance' is too small. No further minimisation is possible", status);
      break;
    case kFitToleranceVariables:
      IO_WRITE("WARNING: No further improvement in solution is possible", status);
      break;
    case kFitOrthogonal:
      IO_WRITE("WARNING: 'RESIDUALS' is orthogonal to the Jacobian (to machine precision)",
               status);
      break;
    default:
      break;
  }
}
