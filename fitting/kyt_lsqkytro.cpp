// The two-dimensional model fit driver and its result derivation.

#include "kyt_lsqkytro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "fio.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_model.h"
#include "ma.h"

namespace {

// Fits the model to the region of interest and turns the fitted values into integrated
// intensities. The entry, region, parameter count and scales are checked before anything is
// evaluated; a weighted fit then gets its own error array and mask, and MA_MODELFIT drives the
// callable built by kyt_funkytro_model. Afterwards the features are walked in ascending number,
// because the symmetry centre set by one feature is used by later ones that have none of their
// own. Results appends to the caller's model, while Integrals reuses one work array for each polar
// sum.
constexpr const char* kPos = "Subroutine KYT_LSQKYTRO V0.10";
constexpr float kTwoPi = 6.283185f;

// The first free parameter whose scale the fit cannot use (0 or not a
// number), -1 when there is none.
int unusable_scale(const KytFitModel& m) {
  // Fixed parameters are skipped, so their scale may be anything. With constrained {true, false}
  // and scales {0, 0} the answer is 1, a 0-based index to which the caller adds 1 for its message.
  for (int i = 0; i < m.num_parameters; ++i)
    if (!m.constrained[i] && !(std::isfinite(m.scales[i]) && m.scales[i] != 0.0f)) return i;
  return -1;
}

// The results of one call, stored while there is room and counted beyond.
struct Results {
  KytFitModel& m;
  int left_out = 0;
  // Appends at num_results, which must have been reset before the first call. Only a named result
  // writes its name and a zero error; with a null name those two entries of the slot keep what
  // they held.
  void add(float value, const std::string* name) {
    if (m.num_results >= KytFitModel::kMaxResults) {
      ++left_out;
      return;
    }
    const int k = m.num_results++;
    m.result_values[k] = value;
    if (name != nullptr) {
      m.result_names[k] = *name;
      m.result_errors[k] = 0.0f;
    }
  }
};

// The region, axes and work array the polar integrals share.
struct Integrals {
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* x_axis;
  const float* y_axis;
  // Borrowed, not owned: it must hold xendelm x yendelm elements, the layout KYT_PGAUINT indexes,
  // and its content does not survive from one integral to the next.
  std::vector<float>& work;
  float operator()(float height, float px, float py, float cx, float cy, float sr, float sa,
                   int& status) const {
    // Stays 0.0 when KYT_PGAUINT returns early on a bad status, so callers get a defined value and
    // must look at status themselves.
    float sum = 0.0f;
    KYT_PGAUINT(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, height, px,
                py, cx, cy, sr, sa, work.data(), sum, status);
    return sum;
  }
};

// One result per order of the row-line whose parameter 1 is P[S] (P is
// 0-based here, S its index).  A row-line on its symmetry centre, or no
// sample distance, has no direction: status 110021 and no result.
void row_line_results(const KytFitModel& m, int s, int counter, float xpixsize, float ypixsize,
                      float distance, const Integrals& integral, Results& results,
                      float& x_centre, float& y_centre, int& status) {
  const float* p = m.values.data();
  // The orders are stored as reals and rounded just as KYT_FEATURE rounds them, so the results
  // belong to the orders that were drawn: 2.6 becomes 3.
  const long low = std::lround(p[s]), high = std::lround(p[s + 1]);
  x_centre = p[s + 2];
  y_centre = p[s + 3];
  // Pixel offsets become lengths in the unit of distance, which the arctangent below needs and
  // which also keeps the direction right when pixels are not square.
  const float dx = (p[s + 4] - x_centre) * xpixsize;
  const float dy = (p[s + 5] - y_centre) * ypixsize;
  const float r = std::sqrt(dx * dx + dy * dy);
  if (!(r > 0.0f) || !(distance > 0.0f)) return st_set(status, kKytBase + 21, kPos);
  const float ux = dx / r, uy = dy / r;
  // The angle between the beam and the row centre seen from the sample; each order's angle along
  // the row direction is counted from here.
  const float base = std::atan(r / distance);
  const float phi = p[s + 6], spacing = p[s + 7], shift = p[s + 8];
  for (long o = low; o <= high && status == kStatusGood; ++o) {
    const long k = o - low;
    // Twelve parameters precede the intensities, so the lowest order sits at s + 12. With s = 6
    // and low = -1, order 1 has k = 2 and index 20.
    const long index = s + 12 + k;
    // There may be fewer intensities than orders; reading on would take values from beyond the
    // parameters in use.
    if (index >= m.num_parameters) break;
    // For spacing 0.01, shift 0.001 and order 2, t is -0.021. With phi = 0 all of it goes across
    // the row direction and the angle along it stays at base.
    const float t = -(static_cast<float>(o) * spacing + shift);
    float xo = 0.0f, yo = 0.0f;
    KYT_CAL_PROJECTION(distance, xpixsize, ypixsize, x_centre, y_centre, ux, uy,
                       t * std::cos(phi), base + t * std::sin(phi), xo, yo, status);
    if (status != kStatusGood) return;
    // Only the row itself is integrated: the ratio p[s + 9], which scales the mirrored row, is not
    // read.
    const float value = integral(p[index], xo, yo, x_centre, y_centre, p[s + 10], p[s + 11],
                                 status);
    if (status != kStatusGood) return;
    char name[32];
    std::snprintf(name, sizeof name, "ROW%2dI%3ld", counter, o);
    const std::string text = name;
    results.add(value, &text);
  }
}

}  // namespace

bool KYT_LSQKYTRO(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, const float* x_axis,
                  const float* y_axis, const float* data, const float* variances,
                  const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  bool weighted, float iterations_per_parameter, KytFitModel& model,
                  int& model_calls, float* model_array, int& status) {
  if (st_bad_entry(status, kPos)) return false;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return false;
  const int npar = model.num_parameters;
  if (npar < 0 || npar > KytFitModel::kMaxParameters) {
    st_set(status, kKytBase + 5, kPos);
    return false;
  }

  bool defined = false;
  float xc = 0.0f, yc = 0.0f, distance = 0.0f, wavelength = 0.0f, rotation = 0.0f, tilt = 0.0f,
        detector = 0.0f;
  // A missing geometry gives only a warning, since the distance matters to the row-line alone.
  KYT_INQ_GEOMETRY(defined, xc, yc, distance, wavelength, rotation, tilt, detector, status);
  if (status != kStatusGood) return false;
  if (!defined) IO_WRITE("WARNING: Geometry not defined", status);

  const int bad = unusable_scale(model);
  if (bad >= 0) {
    IO_WRITE("WARNING: Free parameter " + std::to_string(bad + 1) + " (" +
                 io_trim(model.names[bad]) + ") has a scale of 0 or not a number: nothing fitted",
             status);
    return false;
  }

  // Per-element errors of a weighted fit; an element without a positive
  // variance is left out as if masked.
  const bool weigh = weighted && variances != nullptr;
  std::vector<float> errors;
  std::vector<std::uint8_t> weighted_mask;
  const std::uint8_t* fit_mask = mask;
  try {
    if (weigh) {
      const std::size_t size = static_cast<std::size_t>(xmaxdat) * ymaxdat;
      // Sized for the whole data array, not the region, because it is indexed with ma_index over
      // xmaxdat. The 1.0 is a neutral divisor for elements that get no error of their own.
      errors.assign(size, 1.0f);
      // A copy is marked, so the caller's mask keeps its content.
      if (mask != nullptr)
        weighted_mask.assign(mask, mask + size);
      else
        weighted_mask.assign(size, 0);
      long left_out = 0;
      for (int y = ystrelm; y <= yendelm; ++y)
        for (int x = xstrelm; x <= xendelm; ++x) {
          const std::size_t i = ma_index(x, y, xmaxdat);
          // A variance of 4 gives an error of 2, so a residual of 6 counts as 3. A variance that
          // is not a number fails this test too and is masked below.
          if (variances[i] > 0.0f) {
            errors[i] = std::sqrt(variances[i]);
          } else if ((weighted_mask[i] & 1) == 0) {
            weighted_mask[i] |= 1;
            ++left_out;
          }
        }
      if (left_out > 0)
        IO_WRITE("WARNING: " + std::to_string(left_out) +
                     " elements with a variance not above 0 take no part in the fit",
                 status);
      fit_mask = weighted_mask.data();
    }
  } catch (const std::bad_alloc&) {
    st_set(status, kIoBase + 1002, kPos);
    return false;
  }

  // Ten parameters at 11.5 allow 115 evaluations, and no parameters still give a limit of 1.
  const long max_calls =
      std::max(1L, std::lround(static_cast<double>(npar) * iterations_per_parameter));
  // Must precede the next call: the callable keeps its own copy of the shape, so a later change
  // would not reach it. The descriptors and axes are held by pointer and must stay in place during
  // the fit.
  model.shape.x_pixel_size = xpixsize;
  model.shape.y_pixel_size = ypixsize;
  const ModelFunction function = kyt_funkytro_model(
      model.shape, KytFitModel::kMaxParameters, model.descriptors.data(), x_axis, y_axis);
  int result = 0;
  float sum_squares = 0.0f;
  model_calls = 0;
  model.num_results = 0;  // a fit that fails leaves no results of an earlier one
  MA_MODELFIT(2, function, fit_mask != nullptr, weigh, true, xmaxdat, ymaxdat, data, fit_mask,
              weigh ? errors.data() : nullptr, xstrelm, ystrelm, xendelm, yendelm, 1,
              static_cast<int>(std::min<long>(max_calls, 2000000000L)), 1.0e-5f, 100.0f, 5.0e-7f,
              nullptr, nullptr, nullptr, nullptr, npar, model.constrained.data(),
              model.scales.data(), xmaxdat, ymaxdat, true, model.values.data(), model_array,
              result, model_calls, sum_squares, status);
  if (status != kStatusGood) return false;
  if (model_calls == 0) {
    // Nothing was evaluated (every parameter fixed): the model array still
    // gets the model of the values.
    int termination = 0;
    function(fit_mask != nullptr, xmaxdat, ymaxdat, data, fit_mask, xstrelm, ystrelm, xendelm,
             yendelm, nullptr, nullptr, nullptr, nullptr, npar, model.values.data(), xmaxdat,
             ymaxdat, true, termination, model_array, status);
    if (status != kStatusGood) return false;
  }
  if (result > 0) IO_WRITE("WARNING: Problem fitting the model to the data", status);
  IO_WRITE("INFO: Number of function calls = " + fio_field_i(model_calls, 8), status);
  IO_WRITE("INFO: Sum of squares = " + io_trim(fio_field_g(sum_squares, 14, 5)), status);

  std::vector<float> work;
  try {
    // Rows are xendelm long and start at element 1, so a region ending at (100, 50) needs 5000
    // elements wherever it begins.
    work.resize(static_cast<std::size_t>(xendelm) * yendelm);
  } catch (const std::bad_alloc&) {
    st_set(status, kIoBase + 1002, kPos);
    return false;
  }
  model.num_results = 0;
  Results results{model};
  const Integrals integral{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                           x_axis,  y_axis,  work};
  const float* p = model.values.data();
  float x_centre = 0.0f, y_centre = 0.0f;
  int row_lines = 0;
  // npar > 0 is tested because KYT_FUNTYPE answers an empty parameter list with a bad status.
  for (int f = 1; f <= model.shape.number_features && npar > 0 && status == kStatusGood; ++f) {
    int type = 0, index = 0;
    KYT_FUNTYPE(KytFitModel::kMaxParameters, model.descriptors.data(), npar, f, type, index,
                status);
    if (status != kStatusGood || index == 0) continue;
    const int s = index - 1;
    const int count = kyt_feature_parameter_count(type);
    if (count > 0 && s + count > npar) continue;  // a feature cut short has no result
    switch (type) {
      case kKytGaussian:
        // The closed form over the whole plane, not a sum over the region as for the polar shapes:
        // height 10 with sigmas 2 and 3 gives about 377, even if the peak is partly outside.
        results.add(kTwoPi * p[s + 2] * p[s + 3] * p[s + 4], nullptr);
        break;
      case kKytPolarCentre:
        // Kept beyond this case: later polar and twin features without a centre of their own are
        // integrated about it, as in KYT_FEATURE.
        x_centre = p[s];
        y_centre = p[s + 1];
        results.add(integral(p[s + 4], p[s + 2], p[s + 3], x_centre, y_centre, p[s + 5],
                             p[s + 6], status),
                    nullptr);
        break;
      case kKytPolar:
        results.add(integral(p[s + 2], p[s], p[s + 1], x_centre, y_centre, p[s + 3], p[s + 4],
                             status),
                    nullptr);
        break;
      case kKytTwinCentre:
        x_centre = p[s];
        y_centre = p[s + 1];
        for (int h : {s + 4, s + 7})
          results.add(integral(p[h], p[s + 2], p[s + 3], x_centre, y_centre, p[s + 5], p[s + 6],
                               status),
                      nullptr);
        break;
      case kKytTwin:
        for (int h : {s + 2, s + 5})
          results.add(integral(p[h], p[s], p[s + 1], x_centre, y_centre, p[s + 3], p[s + 4],
                               status),
                      nullptr);
        break;
      case kKytRowLine:
        // The twelve leading parameters must all be there before row_line_results reads them; the
        // intensities are checked one by one inside it.
        if (s + 12 > npar) break;
        row_line_results(model, s, ++row_lines, xpixsize, ypixsize, distance, integral, results,
                         x_centre, y_centre, status);
        break;
      default:
        break;
    }
  }
  if (results.left_out > 0) {
    // A separate status lets the warning be written even when deriving a result has failed, and
    // leaves the caller's status as it was.
    int local = kStatusGood;
    IO_WRITE("WARNING: Only " + std::to_string(KytFitModel::kMaxResults) + " results are kept; " +
                 std::to_string(results.left_out) + " left out",
             local);
  }
  // Reached also when a result set a bad status, which ends the loop early, so true does not mean
  // that status is good.
  return true;
}
