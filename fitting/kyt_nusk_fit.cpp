// The row-by-row multiple 1-D fit: one row fitted by MA_MODELFIT with the
// row model, its results and report, and the passes over every row of the
// region.
//
// A row's fit is worked out (compute) apart from what it prints, draws and
// stores (emit): the fits of rows that do not depend on each other run on
// several threads, their messages held back, and the emits follow one by
// one in the row order, so that the run is the same as one made row after
// row.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "gs.h"
#include "io.h"
#include "kyt_model.h"
#include "kyt_nusk.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

namespace {

constexpr const char* kOptimisePos = "Subroutine KYT_NUSKOPTIMISE V0.3 ";
constexpr const char* kRowPos = "Subroutine KYT_LSQNUSK V0.9 ";
constexpr double kSqrt2Pi = 2.506628;
constexpr double kPi = 3.14159265358979323846;
constexpr std::uint8_t kLeftOut = 1;  // bit 0: the element gives no residual

// What one row's fit worked out, before anything is printed or stored.
struct RowOutcome {
  int row = 0;
  bool fitted = false;  // the fit ran (a bad status stops the rows)
  int code = 0;
  int calls = 0;
  float sum_squares = 0.0f;
  std::vector<float> parameters;  // as the fit left them
  std::vector<std::string> messages;
  int elements = 0;  // unmasked elements of the row region
  double sum_abs_residual = 0.0, sum_abs_data = 0.0;
  int status = kStatusGood;
  bool success() const { return code <= 0; }
};

// Work rows of one thread.
struct RowWork {
  std::vector<float> errors;
  std::vector<std::uint8_t> mask;
  explicit RowWork(int xmaxdat)
      : errors(static_cast<std::size_t>(xmaxdat), 1.0f),
        mask(static_cast<std::size_t>(xmaxdat), 0) {}
};

const float* row_of(const float* array, int row, int xmaxdat) {
  return array + static_cast<std::size_t>(row - 1) * xmaxdat;
}

// A free parameter whose scale is 0 or not finite cannot be fitted: a
// warning names it and true is returned.
bool unfittable_scale(const KytNuskModel& m, int& status) {
  for (int i = 0; i < m.num_parameters; ++i) {
    if (m.constrained[i] || (std::isfinite(m.scales[i]) && m.scales[i] != 0.0f)) continue;
    IO_WRITE("WARNING: The scale of fit parameter " + io_trim(m.names[i]) +
                 " is 0 or not finite: no fit is made",
             status);
    return true;
  }
  return false;
}

// Elements of the row region whose variance is not above 0 (left out of a
// weighted fit), over the rows ROWS.
int non_positive_variances(const KytNuskData& d, const std::vector<int>& rows) {
  int n = 0;
  for (int y : rows) {
    const float* v = row_of(d.variances, y, d.xmaxdat);
    const std::uint8_t* m = d.mask + static_cast<std::size_t>(y - 1) * d.xmaxdat;
    for (int x = d.xstrelm; x <= d.xendelm; ++x)
      if ((m[x - 1] & kLeftOut) == 0 && !(v[x - 1] > 0.0f)) ++n;
  }
  return n;
}

// The fit of PARAMETERS (in and out) to row ROW, its model into MODEL_ROW.
void compute_row(const KytNuskControl& c, const KytNuskData& d, const KytNuskModel& model,
                 int row, std::vector<float>& parameters, float* model_row, RowWork& work,
                 RowOutcome& out) {
  out.row = row;
  out.fitted = true;
  IoHeldLines hold(out.messages);
  int& status = out.status;
  const float* data = row_of(d.data, row, d.xmaxdat);
  const std::uint8_t* mask = d.mask + static_cast<std::size_t>(row - 1) * d.xmaxdat;
  std::copy(mask, mask + d.xmaxdat, work.mask.begin());
  if (c.weighted) {
    const float* var = row_of(d.variances, row, d.xmaxdat);
    for (int x = d.xstrelm; x <= d.xendelm; ++x) {
      if (var[x - 1] > 0.0f) {
        work.errors[x - 1] = std::sqrt(var[x - 1]);
      } else {
        work.errors[x - 1] = 1.0f;
        work.mask[x - 1] |= kLeftOut;
      }
    }
  }
  KytRowModelShape shape = model.shape;
  shape.x_pixel_size = d.x_pixel_size;
  const int n = model.num_parameters;
  const int max_calls =
      std::max(1, static_cast<int>(std::lround(static_cast<double>(n) * c.iterations)));
  const ModelFunction f =
      kyt_funnusk_model(shape, KytNuskModel::kMaxParameters, model.descriptors.data(), d.x_axis);
  MA_MODELFIT(c.info_level, f, true, c.weighted, true, d.xmaxdat, 1, data, work.mask.data(),
              c.weighted ? work.errors.data() : nullptr, d.xstrelm, 1, d.xendelm, 1, 1, max_calls,
              1.0e-5f, 100.0f, 5.0e-7f, nullptr, nullptr, nullptr, nullptr, n,
              model.constrained.data(), model.scales.data(), d.xmaxdat, 1, true,
              parameters.data(), model_row, out.code, out.calls, out.sum_squares, status);
  // With every parameter fixed the fit evaluates nothing: the model is that
  // of the parameters as they are.
  if (status == kStatusGood && out.code == kFitNoFreeParameter)
    KYT_FUNNUSK(shape, model.descriptors.data(), n, parameters.data(), d.xmaxdat, d.xstrelm,
                d.xendelm, d.x_axis, model_row, status);
  if (status == kStatusGood && out.success()) {
    for (int i = 0; i < n; ++i) {
      const int desc = model.descriptors[i];
      const int p = kyt_descriptor_parameter(desc);
      const int type = kyt_descriptor_type(desc);
      const bool width = ((type == kKytRowGaussian || type == kKytRowLorentzian) && p == 3) ||
                         (type == kKytRowVoigtian && (p == 3 || p == 4));
      // A free width at or below the smallest value the model evaluates no
      // longer changes the model: the fit cannot move it back, so say so.
      if (width && !model.constrained[i] && !(parameters[i] > kKytRowSmallest))
        IO_WRITE("WARNING: Row " + IO_ITOC(row) + ", feature " +
                     IO_ITOC(kyt_descriptor_feature(desc)) + ": width " +
                     io_trim(model.names[i]) +
                     " ended at its lower limit (1.0E-37); the fit may be stuck there",
                 status);
      // Voigtian widths are not negative.
      if (type == kKytRowVoigtian && (p == 3 || p == 4) && parameters[i] < 0.0f)
        parameters[i] = 0.0f;
    }
  }
  out.parameters = parameters;
  for (int x = d.xstrelm; x <= d.xendelm; ++x) {
    if (work.mask[x - 1] & kLeftOut) continue;
    ++out.elements;
    out.sum_abs_residual += std::abs(static_cast<double>(data[x - 1]) - model_row[x - 1]);
    out.sum_abs_data += std::abs(static_cast<double>(data[x - 1]));
  }
}

// A value in axis units by the descriptor's conversion code.
float converted(int descriptor, float value, float x0, float dx, int xstrelm) {
  switch (descriptor / 10000000 % 10) {
    case 1: return value * dx;
    case 2: return x0 + (value - static_cast<float>(xstrelm) + 0.5f) * dx;
    case 5: return value * static_cast<float>(180.0 / kPi);
    case 6: return value * 0.5f;
    default: return value;
  }
}

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// A fixed-form field of WIDTH characters with DECIMALS decimals; asterisks
// when the value does not fit or is not a number.
std::string fixed_field(double value, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  std::string s = text;
  if (!std::isfinite(value) || static_cast<int>(s.size()) > width)
    return std::string(static_cast<std::size_t>(width), '*');
  return s;
}

// Integrated intensity and FWHM of a Voigtian of SD S, HWHM W, maximum H.
void voigtian_results(double s, double w, double h, float* results, int& count) {
  double intensity = 0.0;
  if (w == 0.0) {
    intensity = s * h * kSqrt2Pi;
  } else if (s == 0.0) {
    intensity = w * h * kPi;
  } else {
    double re = 1.0, im = 0.0;
    int status = kStatusGood;
    MA_WERF(0.0, w / (std::sqrt(2.0) * s), re, im, status);
    intensity = s * kSqrt2Pi * h / re;
  }
  const double fg = 2.354 * s, fl = 2.0 * w;
  const double fwhm = std::pow(std::pow(fg, 5) + 2.69269 * std::pow(fg, 4) * fl +
                                   2.42843 * std::pow(fg, 3) * fl * fl +
                                   4.47163 * fg * fg * std::pow(fl, 3) +
                                   0.07842 * fg * std::pow(fl, 4) + std::pow(fl, 5),
                               0.2);
  if (count < KytNuskModel::kMaxResults) results[count++] = static_cast<float>(intensity);
  if (count < KytNuskModel::kMaxResults) results[count++] = static_cast<float>(fwhm);
}

// Results of the fitted features in feature order, from the converted
// values CONV.
int feature_results(const KytNuskModel& m, const std::vector<float>& conv, float* results) {
  int count = 0;
  for (int f = 1; f <= m.shape.number_features; ++f) {
    std::array<double, 5> q{};
    int type = 0;
    for (int i = 0; i < m.num_parameters; ++i) {
      const int desc = m.descriptors[i];
      if (kyt_descriptor_feature(desc) != f) continue;
      const int p = kyt_descriptor_parameter(desc);
      if (p >= 1 && p <= 4) q[p] = conv[i];
      if (p == 1) type = kyt_descriptor_type(desc);
    }
    if (type == kKytRowGaussian && count < KytNuskModel::kMaxResults)
      results[count++] = static_cast<float>(q[3] * q[2] * kSqrt2Pi);
    else if (type == kKytRowLorentzian && count < KytNuskModel::kMaxResults)
      results[count++] = static_cast<float>(q[3] * q[2] * kPi);
    else if (type == kKytRowVoigtian)
      voigtian_results(q[3], q[4], q[2], results, count);
  }
  return count;
}

void store_vector(float* work, int row, int vector, float value) {
  if (work == nullptr || row < 1 || row > kMaxVecValues || vector < 1 || vector > kMaxVectors)
    return;
  work[static_cast<std::size_t>(vector - 1) * kMaxVecValues + (row - 1)] = value;
}

// Prints, stores and draws what the fit of one row worked out.  MODEL's
// values become the row's fitted ones.
void emit_row(const KytNuskData& d, const RowOutcome& out,
              const std::string& row_title, bool display, KytNuskModel& model,
              KytNuskFitResults& fit, const float* model_row, float* work, int& status) {
  for (const std::string& line : out.messages) IO_WRITE(line, status);
  if (out.status != kStatusGood) {
    status = out.status;
    return;
  }
  const int n = model.num_parameters;
  std::copy(out.parameters.begin(), out.parameters.end(), model.values.begin());
  fit.model_calls = out.calls;
  const int row = out.row;
  if (!out.success()) {
    IO_WRITE("WARNING: Problem fitting the model to the data", status);
    if (kyt_graphics_window_open())
      GS_FWARNING(1, 1, std::vector<std::string>{"Problem fitting the model to the data"},
                  status);
  } else {
    const float x0 = d.x_axis[d.xstrelm - 1];
    const float dx = d.x_axis[std::min(d.xstrelm + 1, d.xmaxdat) - 1] - x0;
    std::vector<float> conv(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      conv[i] = converted(model.descriptors[i], model.values[i], x0, dx, d.xstrelm);
    model.num_results = feature_results(model, conv, fit.results.data());
    std::vector<std::string> text = {"FITTED PARAMETERS", "", "No Quantity    Value"};
    for (int i = 0; i < n; ++i) {
      store_vector(work, row, i + 1, conv[i]);
      text.push_back(kyt_fixed_text(model.names[i], 10) + " " + format("%12.5E", conv[i]));
    }
    fit.results_exist = true;
    for (int j = 0; j < model.num_results; ++j) {
      text.push_back(kyt_fixed_text(model.result_names[j], 10) + " " +
                     format("%10.3E", fit.results[j]));
      store_vector(work, row, n + j + 1, fit.results[j]);
    }
    fit.num_text = std::min(static_cast<int>(text.size()), KytNuskFitResults::kMaxText);
    std::copy(text.begin(), text.begin() + fit.num_text, fit.text.begin());
  }
  char calls[16];
  std::snprintf(calls, sizeof calls, "%8d", out.calls);
  IO_WRITE("INFO: Number of function calls = " + std::string(calls), status);
  IO_WRITE("      Sum of squares = " + ma_format_g14_7(out.sum_squares), status);
  const bool any = out.elements > 0;
  IO_WRITE("      RMS mis-fit per data element = " +
               (any ? ma_format_g14_7(static_cast<float>(
                          std::sqrt(static_cast<double>(out.sum_squares) / out.elements)))
                    : std::string(14, '*')),
           status);
  IO_WRITE("      R_p = " +
               (any && out.sum_abs_data > 0.0
                    ? fixed_field(100.0 * out.sum_abs_residual / out.sum_abs_data, 7, 2)
                    : std::string(7, '*')) +
               "%",
           status);
  // Without a window there is nothing to draw on.
  if (display && kyt_graphics_window_open()) {
    KytNuskRowPicture p;
    p.x_pixel_size = d.x_pixel_size;
    p.variances_exist = d.variances_exist;
    p.xmaxdat = d.xmaxdat;
    p.x_axis = d.x_axis;
    p.data = row_of(d.data, row, d.xmaxdat);
    p.variances = d.variances_exist ? row_of(d.variances, row, d.xmaxdat) : nullptr;
    p.mask = d.mask + static_cast<std::size_t>(row - 1) * d.xmaxdat;
    p.model = model_row;
    p.xstrelm = p.fit_start = d.xstrelm;
    p.xendelm = p.fit_end = d.xendelm;
    p.title = row_title;
    p.xlabel = d.xlabel;
    p.zlabel = d.ylabel;
    p.num_text = fit.num_text;
    p.text = fit.text.data();
    KYT_NUSKDISPLAY(p, model, status);
    fit.display_mode = "optimise";
  }
}

bool bad_row_arguments(const KytNuskData& d, const KytNuskModel& m, int& status) {
  if (d.xmaxdat < 1) {
    st_set(status, kKytBase + 1, kRowPos);
    return true;
  }
  if (d.xstrelm < 1 || d.xendelm > d.xmaxdat || d.xstrelm > d.xendelm ||
      m.num_parameters > KytNuskModel::kMaxParameters || m.num_parameters < 0) {
    st_set(status, kKytBase + 5, kRowPos);
    return true;
  }
  return false;
}

std::string row_title(const std::string& title, int row) {
  const std::string t = io_trim(title);
  return t + ": Row " + IO_ITOC(row);
}

}  // namespace

bool KYT_LSQNUSK(const KytNuskControl& control, const KytNuskData& data, int row,
                 const std::string& title, bool display, KytNuskModel& model,
                 KytNuskFitResults& fit, float* model_row, float* work,
                 int& status) {
  if (st_bad_entry(status, kRowPos)) return false;
  if (bad_row_arguments(data, model, status)) return false;
  if (row < 1 || row > data.ymaxdat) {
    st_set(status, kKytBase + 6, kRowPos);
    return false;
  }
  if (unfittable_scale(model, status)) return false;
  KytNuskControl c = control;
  c.weighted = control.weighted && data.variances_exist && data.variances != nullptr;
  std::vector<float> parameters(model.values.begin(), model.values.begin() + model.num_parameters);
  RowWork w(data.xmaxdat);
  RowOutcome out;
  compute_row(c, data, model, row, parameters, model_row, w, out);
  emit_row(data, out, title, display, model, fit, model_row, work, status);
  return status == kStatusGood && out.success();
}

void KYT_NUSKOPTIMISE(const KytNuskControl& control, const KytNuskData& d, int start_row,
                      KytNuskModel& model, std::array<float, KytNuskModel::kMaxParameters>& initial,
                      KytNuskFitResults& fit, DataExtent& memory,
                      float* mx_axis, float* my_axis, float* mdata, ResultVectors& vectors,
                      float* work, int& status) {
  if (st_bad_entry(status, kOptimisePos)) return;
  if (d.xmaxdat < 1) return st_set(status, kKytBase + 1, kOptimisePos);
  if (d.ymaxdat < 1) return st_set(status, kKytBase + 2, kOptimisePos);
  if (d.xstrelm < 1 || d.xendelm > d.xmaxdat || d.xstrelm > d.xendelm ||
      model.num_parameters > KytNuskModel::kMaxParameters || model.num_parameters < 0)
    return st_set(status, kKytBase + 5, kOptimisePos);
  if (d.ystrelm < 1 || d.yendelm > d.ymaxdat || d.ystrelm > d.yendelm || start_row < 1 ||
      start_row > d.ymaxdat)
    return st_set(status, kKytBase + 6, kOptimisePos);
  if (d.xendelm == d.xstrelm) {
    IO_WRITE("WARNING: The region is only 1 column wide: no row can be fitted", status);
    return;
  }
  if (unfittable_scale(model, status)) return;

  KytNuskControl c = control;
  c.weighted = control.weighted && d.variances_exist && d.variances != nullptr;
  const int np = model.num_parameters;
  // The rows of the two passes, in the order they are reported.
  std::vector<int> up, down;
  for (int y = start_row; y <= d.yendelm; ++y) up.push_back(y);
  for (int y = std::min(start_row - 1, d.ymaxdat); y >= d.ystrelm; --y) down.push_back(y);
  const int last_row = std::max(start_row, d.yendelm);
  const int nv = np + model.num_results;
  if (last_row > kMaxVecValues || nv > kMaxVectors || 3 + nv > KytNuskFitResults::kMaxText)
    IO_WRITE("WARNING: Result values are kept for rows 1 to 500, vectors 1 to 50 and report "
             "lines 1 to 250 only: the rest are not stored",
             status);
  if (c.weighted) {
    const int left_out = non_positive_variances(d, up) + non_positive_variances(d, down);
    if (left_out > 0)
      IO_WRITE("WARNING: Elements left out of the weighted fit (variance not above 0) = " +
                   IO_ITOC(left_out),
               status);
  }
  // A row whose fit fails shows 0.0, never a value of an earlier fit.
  if (work != nullptr)
    for (const std::vector<int>* pass : {&up, &down})
      for (int y : *pass)
        for (int k = 1; k <= nv; ++k) store_vector(work, y, k, 0.0f);
  if (status != kStatusGood) return;

  // Work out the fits: with evolution two chains from the start row's
  // result, without it every row on its own from the initial model.
  std::vector<RowOutcome> up_out(up.size()), down_out(down.size());
  const std::vector<float> initial_values(initial.begin(), initial.begin() + np);
  auto model_row = [&](int y) { return mdata + static_cast<std::size_t>(y - 1) * d.xmaxdat; };
  if (c.evolution) {
    std::vector<float> from_start = initial_values;
    std::size_t first_up = 0;
    if (!up.empty()) {
      RowWork w(d.xmaxdat);
      compute_row(c, d, model, up[0], from_start, model_row(up[0]), w, up_out[0]);
      first_up = 1;
    }
    const bool start_ok = up.empty() || up_out[0].status == kStatusGood;
#ifdef _OPENMP
    const int chains = std::min(2, omp_get_max_threads());
#endif
#pragma omp parallel for num_threads(chains) schedule(static, 1)
    for (int chain = 0; chain < 2; ++chain) {
      if (!start_ok) continue;
      const std::vector<int>& rows = chain == 0 ? up : down;
      std::vector<RowOutcome>& outs = chain == 0 ? up_out : down_out;
      std::vector<float> p = from_start;
      RowWork w(d.xmaxdat);
      for (std::size_t i = chain == 0 ? first_up : 0; i < rows.size(); ++i) {
        compute_row(c, d, model, rows[i], p, model_row(rows[i]), w, outs[i]);
        if (outs[i].status != kStatusGood) break;
      }
    }
  } else {
    std::vector<int> rows = up;
    rows.insert(rows.end(), down.begin(), down.end());
#pragma omp parallel
    {
      RowWork w(d.xmaxdat);
      std::vector<float> p;
#pragma omp for schedule(dynamic, 4)
      for (std::size_t i = 0; i < rows.size(); ++i) {
        p = initial_values;
        RowOutcome& out = i < up.size() ? up_out[i] : down_out[i - up.size()];
        compute_row(c, d, model, rows[i], p, model_row(rows[i]), w, out);
      }
    }
  }

  // Everything printed, drawn and stored, in the row order.
  const int frequency = c.display_frequency;
  int failed = 0;
  std::copy(initial.begin(), initial.begin() + np, model.values.begin());
  const auto emit_pass = [&](const std::vector<int>& rows, std::vector<RowOutcome>& outs) {
    for (std::size_t i = 0; i < rows.size() && status == kStatusGood; ++i) {
      const int y = rows[i];
      if (!outs[i].fitted) break;
      const int distance = std::abs(y - start_row);
      const bool display = frequency >= 1 ? distance % frequency == 0 : distance == 0;
      emit_row(d, outs[i], row_title(d.title, y), display, model, fit, model_row(y), work,
               status);
      if (status == kStatusGood && !outs[i].success()) ++failed;
      if (c.evolution) {
        if (y == start_row) std::copy(model.values.begin(), model.values.begin() + np, initial.begin());
      } else {
        std::copy(initial.begin(), initial.begin() + np, model.values.begin());
      }
    }
  };
  emit_pass(up, up_out);
  std::copy(initial.begin(), initial.begin() + np, model.values.begin());
  emit_pass(down, down_out);
  if (failed > 0)
    IO_WRITE("WARNING: Number of rows whose fit failed = " + IO_ITOC(failed), status);

  // The result vectors and the memory, also after a bad status.
  const int num_vectors = std::min(nv, kMaxVectors);
  for (int k = 1; k <= num_vectors; ++k) {
    vectors.VEC_TITLES[k - 1] = kyt_fixed_text(
        k <= np ? model.names[k - 1] : model.result_names[k - np - 1], kLabelLength);
    vectors.VEC_START[k - 1] = std::min(vectors.VEC_START[k - 1], d.ystrelm);
    vectors.VEC_END[k - 1] = std::min(std::max(vectors.VEC_END[k - 1], d.yendelm), kMaxVecValues);
  }
  vectors.NUM_VECTORS = num_vectors;
  std::copy(d.x_axis, d.x_axis + d.xendelm, mx_axis);
  std::copy(d.y_axis, d.y_axis + d.yendelm, my_axis);
  memory.XSTRELM = d.xstrelm;
  memory.YSTRELM = d.ystrelm;
  memory.XENDELM = d.xendelm;
  memory.YENDELM = d.yendelm;
  memory.XNUMDAT = std::max(memory.XNUMDAT, d.xendelm);
  memory.YNUMDAT = std::max(memory.YNUMDAT, d.yendelm);
}
