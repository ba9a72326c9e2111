// Model fitting: recovery of known parameters, fixed parameters, the mask,
// an exact weighted linear least-squares answer, result codes and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

constexpr int kPoints = 101;

// height * exp(-(x - centre)^2 / (2 width^2)) + background at pixel centres.
float gaussian(const float* p, int x) {
  const float d = (static_cast<float>(x) - 0.5f - p[1]) / p[2];
  return p[0] * std::exp(-0.5f * d * d) + p[3];
}

// A 1-D Gaussian model over a one-row region; masked elements get NaN so
// that reading one would spoil the fit.  Counts its calls.
struct GaussianModel {
  int calls = 0;
  int stop_at_call = 0;         // ask to stop on this call (0: never)
  bool bad_status_at_3 = false;
  std::vector<std::vector<float>> seen;  // parameter vectors evaluated
  ModelFunction function() {
    return [this](bool mask_in_use, int xmaxdat, int, const float*, const std::uint8_t* mask,
                  int xs, int ys, int xe, int, void*, void*, void*, void*, int n, float* p, int,
                  int, bool, int& stop, float* model, int& status) {
      ++calls;
      seen.emplace_back(p, p + n);
      for (int x = xs; x <= xe; ++x) {
        const std::size_t i = ma_index(x, ys, xmaxdat);
        model[i] = mask_in_use && (mask[i] & 1u) ? NAN : gaussian(p, x);
      }
      if (calls == stop_at_call) stop = 1;
      if (bad_status_at_3 && calls == 3) status = kMaBase + 21;
    };
  }
};

const float kTruth[4] = {10.0f, 50.3f, 6.0f, 2.0f};

std::vector<float> gaussian_data() {
  std::vector<float> d(kPoints);
  for (int x = 1; x <= kPoints; ++x) d[x - 1] = gaussian(kTruth, x);
  return d;
}

struct FitOut {
  int result = 99, calls = -1, status = 0;
  float ssq = -1;
  std::vector<float> params;
};

FitOut fit_gaussian(GaussianModel& m, std::vector<float> start, const bool* fixed,
                    const std::vector<float>& data, const std::vector<std::uint8_t>* mask,
                    int level = 0, int max_calls = 500) {
  const float scales[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<float> model(kPoints, 0.0f);
  FitOut o;
  o.params = std::move(start);
  o.status = ST_GOOD();
  MA_MODELFIT(level, m.function(), mask != nullptr, false, true, kPoints, 1, data.data(),
              mask ? mask->data() : nullptr, nullptr, 1, 1, kPoints, 1, 1, max_calls, 1e-5f,
              100.0f, 5e-7f, nullptr, nullptr, nullptr, nullptr, 4, fixed, scales, kPoints, 1, true,
              o.params.data(), model.data(), o.result, o.calls, o.ssq, o.status);
  return o;
}

const std::vector<float> kStart = {12.0f, 60.36f, 7.2f, 2.4f};  // every value 20% off

TEST(MaModelfit, RecoversAGaussianWithProgressLines) {
  ConsoleCapture console;
  GaussianModel m;
  const bool fixed[4] = {false, false, false, false};
  const FitOut o = fit_gaussian(m, kStart, fixed, gaussian_data(), nullptr, 1);
  EXPECT_EQ(o.status, ST_GOOD());
  EXPECT_LE(o.result, 0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.params[i], kTruth[i], 2e-3f * kTruth[i]) << i;
  EXPECT_EQ(o.calls, m.calls);
  EXPECT_LT(o.ssq, 1e-6f);

  // "INFO: Iteration =      1", then one line per accepted step with the sum
  // of squares in G14.7, then the average mis-fit.
  std::istringstream lines(console.output());
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all.front(), "INFO: Iteration =      1");
  const std::string head = "INFO: Iteration = ";
  const std::string mid = " Sum of squares = ";
  for (std::size_t k = 1; k + 1 < all.size(); ++k) {
    const std::string& l = all[k];
    ASSERT_EQ(l.substr(0, head.size()), head) << l;
    EXPECT_EQ(l.substr(head.size(), 6), ma_format_i6(static_cast<int>(k + 1))) << l;
    ASSERT_EQ(l.substr(head.size() + 6, mid.size()), mid) << l;
    // G14.7 with the trailing blanks of the fixed form dropped by the writer.
    const std::string value = l.substr(head.size() + 6 + mid.size());
    EXPECT_TRUE(value.size() == 10 || value.size() == 14) << l;
    EXPECT_GT(std::stof(value), 0.0f) << l;
  }
  const std::string tail = "INFO: Average mis-fit per element = ";
  ASSERT_EQ(all.back().substr(0, tail.size()), tail);
  EXPECT_NEAR(std::stof(all.back().substr(tail.size())), std::sqrt(o.ssq / kPoints), 1e-6);
}

TEST(MaModelfit, FixedParameterIsLeftUntouched) {
  ConsoleCapture console;
  GaussianModel m;
  const bool fixed[4] = {false, false, true, false};
  std::vector<float> start = kStart;
  start[2] = kTruth[2];
  const FitOut o = fit_gaussian(m, start, fixed, gaussian_data(), nullptr);
  EXPECT_EQ(o.status, ST_GOOD());
  EXPECT_LE(o.result, 0);
  EXPECT_EQ(o.params[2], kTruth[2]);
  for (const auto& p : m.seen) EXPECT_EQ(p[2], kTruth[2]);  // the model sees it unchanged
  for (int i : {0, 1, 3}) EXPECT_NEAR(o.params[i], kTruth[i], 2e-3f * kTruth[i]) << i;
  EXPECT_EQ(console.output(), "");
}

TEST(MaModelfit, MaskedPointsHaveNoInfluence) {
  ConsoleCapture console;
  std::vector<float> data = gaussian_data();
  std::vector<std::uint8_t> mask(kPoints, 0);
  for (int x = 40; x <= 55; x += 3) {
    mask[x - 1] = 0xFF;
    data[x - 1] = 1.0e6f;  // garbage under the mask
  }
  GaussianModel m;
  const bool fixed[4] = {false, false, false, false};
  const FitOut o = fit_gaussian(m, kStart, fixed, data, &mask);
  EXPECT_EQ(o.status, ST_GOOD());
  EXPECT_LE(o.result, 0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.params[i], kTruth[i], 2e-3f * kTruth[i]) << i;
  EXPECT_TRUE(std::isfinite(o.ssq));
}

TEST(MaModelfit, TooFewUnmaskedPoints) {
  ConsoleCapture console;
  // Six points, five unmasked, six free parameters: result 1 and no call.
  const int n = 6;
  std::vector<float> data(n, 1.0f), model(n), params(n, 1.0f);
  std::vector<std::uint8_t> mask(n, 0);
  mask[2] = 0xFF;
  const bool fixed[n] = {};
  const float scales[n] = {1, 1, 1, 1, 1, 1};
  int calls_seen = 0;
  ModelFunction fn = [&](bool, int, int, const float*, const std::uint8_t*, int xs, int, int xe,
                         int, void*, void*, void*, void*, int, float* p, int, int, bool, int&,
                         float* mdl, int&) {
    ++calls_seen;
    for (int x = xs; x <= xe; ++x) mdl[x - 1] = p[x - 1];  // each parameter fits one point
  };
  int result = 99, calls = -1, status = ST_GOOD();
  float ssq = 0;
  auto run = [&](bool use_mask) {
    MA_MODELFIT(0, fn, use_mask, false, true, n, 1, data.data(), mask.data(), nullptr, 1, 1, n, 1,
                1, 100, 1e-5f, 100.0f, 5e-7f, nullptr, nullptr, nullptr, nullptr, n, fixed, scales,
                n, 1, true, params.data(), model.data(), result, calls, ssq, status);
  };
  run(true);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(result, kFitTooFewData);
  EXPECT_EQ(calls_seen, 0);
  EXPECT_EQ(params, std::vector<float>(n, 1.0f));
  run(false);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_LE(result, 0);
  EXPECT_GT(calls_seen, 0);
}

// Weighted quadratic a + b u + c u^2 on a 2-D region placed away from the
// origin, with the model array holding only the region.  The answer is the
// weighted linear least-squares solution, worked out here in double.
TEST(MaModelfit, WeightedLinearModelMatchesTheExactSolution) {
  ConsoleCapture console;
  const int xmax = 12, ymax = 5, xs = 3, ys = 2, xe = 11, ye = 4;
  const int mx = xe - xs + 1, my = ye - ys + 1;
  std::vector<float> data(xmax * ymax, -1e9f), errors(xmax * ymax, 0.0f);
  auto u_of = [](int x, int y) { return 0.3f * static_cast<float>(x) + 0.05f * static_cast<float>(y); };
  for (int y = ys; y <= ye; ++y)
    for (int x = xs; x <= xe; ++x) {
      const float u = u_of(x, y);
      const float wiggle = 0.4f * std::sin(static_cast<float>(7 * x + 3 * y));
      data[ma_index(x, y, xmax)] = 1.5f - 2.0f * u + 0.75f * u * u + wiggle;
      errors[ma_index(x, y, xmax)] = 0.5f + 0.1f * static_cast<float>((x + y) % 4);
    }
  // Normal equations of the weighted problem.
  double g[3][4] = {};
  for (int y = ys; y <= ye; ++y)
    for (int x = xs; x <= xe; ++x) {
      const double u = u_of(x, y), w = 1.0 / (double(errors[ma_index(x, y, xmax)]) *
                                               errors[ma_index(x, y, xmax)]);
      const double basis[3] = {1.0, u, u * u};
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) g[i][j] += w * basis[i] * basis[j];
        g[i][3] += w * basis[i] * data[ma_index(x, y, xmax)];
      }
    }
  for (int c = 0; c < 3; ++c)
    for (int r = c + 1; r < 3; ++r) {
      const double f = g[r][c] / g[c][c];
      for (int k = c; k < 4; ++k) g[r][k] -= f * g[c][k];
    }
  double exact[3];
  for (int r = 2; r >= 0; --r) {
    double s = g[r][3];
    for (int k = r + 1; k < 3; ++k) s -= g[r][k] * exact[k];
    exact[r] = s / g[r][r];
  }

  ModelFunction quadratic = [&](bool, int, int, const float*, const std::uint8_t*, int x0, int y0,
                                int x1, int y1, void* v1, void*, void*, void*, int, float* p,
                                int mdx, int, bool indexing, int&, float* mdl, int&) {
    EXPECT_FALSE(indexing);
    EXPECT_EQ(*static_cast<int*>(v1), 42);  // the caller's value passed through
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float u = u_of(x, y);
        mdl[ma_index(x - x0 + 1, y - y0 + 1, mdx)] = p[0] + p[1] * u + p[2] * u * u;
      }
  };
  int context = 42;
  std::vector<float> params = {0.0f, 0.0f, 0.0f};
  const bool fixed[3] = {false, false, false};
  const float scales[3] = {1.0f, 0.5f, 0.25f};
  std::vector<float> model(mx * my, 0.0f);
  int result = 99, calls = 0, status = ST_GOOD();
  float ssq = 0;
  MA_MODELFIT(0, quadratic, false, true, true, xmax, ymax, data.data(), nullptr, errors.data(), xs,
              ys, xe, ye, 1, 500, 1e-6f, 100.0f, 5e-7f, &context, nullptr, nullptr, nullptr, 3,
              fixed, scales, mx, my, false, params.data(), model.data(), result, calls, ssq,
              status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_LE(result, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(params[i], exact[i], 2e-3 * (1.0 + std::fabs(exact[i]))) << i;
  // The returned sum of squares is the weighted one at the answer.
  double expected_ssq = 0;
  for (int y = ys; y <= ye; ++y)
    for (int x = xs; x <= xe; ++x) {
      const double u = u_of(x, y);
      const double r = (exact[0] + exact[1] * u + exact[2] * u * u - data[ma_index(x, y, xmax)]) /
                       errors[ma_index(x, y, xmax)];
      expected_ssq += r * r;
    }
  EXPECT_NEAR(ssq, expected_ssq, 1e-3 * expected_ssq);
}

// A MODEL indexed like DATA but declared narrower than DATA (only as wide
// as the region's end): element (x, y) is MODEL(x, y) of MODEL's own
// dimensions.  A constant fitted to the region is the mean of its data.
TEST(MaModelfit, ModelIndexedLikeDataUsesItsOwnDimensions) {
  ConsoleCapture console;
  const int xmax = 8, ymax = 3, xs = 2, ys = 2, xe = 5, ye = 3;
  std::vector<float> data(xmax * ymax, 1000.0f);  // outside the region: never fitted
  double sum = 0;
  for (int y = ys; y <= ye; ++y)
    for (int x = xs; x <= xe; ++x) {
      data[ma_index(x, y, xmax)] = static_cast<float>(x * x + 3 * y);
      sum += x * x + 3 * y;
    }
  const double mean = sum / ((xe - xs + 1) * (ye - ys + 1));  // 13.5 + 7.5 = 21
  const int mdx = xe, mdy = ye;                                // 5 x 3
  std::vector<float> model(mdx * mdy, 0.0f);
  ModelFunction constant = [](bool, int, int, const float*, const std::uint8_t*, int x0, int y0,
                              int x1, int y1, void*, void*, void*, void*, int, float* p, int mx,
                              int, bool, int& stop, float* mdl, int&) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) mdl[ma_index(x, y, mx)] = p[0];
    stop = 0;
  };
  float p[1] = {0.0f};
  const bool fixed[1] = {false};
  const float scales[1] = {1.0f};
  int result = 99, calls = 0, status = ST_GOOD();
  float ssq = -1;
  MA_MODELFIT(0, constant, false, false, true, xmax, ymax, data.data(), nullptr, nullptr, xs, ys,
              xe, ye, 1, 200, 1e-6f, 100.0f, 5e-7f, nullptr, nullptr, nullptr, nullptr, 1, fixed,
              scales, mdx, mdy, true, p, model.data(), result, calls, ssq, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_LE(result, 0);
  EXPECT_NEAR(p[0], mean, 1e-3);
  double expected_ssq = 0;
  for (int y = ys; y <= ye; ++y)
    for (int x = xs; x <= xe; ++x) {
      const double r = mean - data[ma_index(x, y, xmax)];
      expected_ssq += r * r;
    }
  EXPECT_NEAR(ssq, expected_ssq, 1e-3 * expected_ssq);
}

TEST(MaModelfit, EndingsAndTheirMessages) {
  ConsoleCapture console;
  const std::vector<float> data = gaussian_data();
  const bool free4[4] = {false, false, false, false};

  {  // All fixed: nothing evaluated, no message.
    GaussianModel m;
    const bool fixed[4] = {true, true, true, true};
    const FitOut o = fit_gaussian(m, kStart, fixed, data, nullptr, 1);
    EXPECT_EQ(o.result, kFitNoFreeParameter);
    EXPECT_EQ(m.calls, 0);
    EXPECT_EQ(o.params, kStart);
    EXPECT_EQ(o.status, ST_GOOD());
  }
  {  // Model equal to the data at the start: gradient 0 after the first Jacobian.
    GaussianModel m;
    const std::vector<float> truth(kTruth, kTruth + 4);
    const FitOut o = fit_gaussian(m, truth, free4, data, nullptr);
    EXPECT_EQ(o.result, kFitConvergedGradient);
    EXPECT_EQ(o.calls, 5);
    EXPECT_EQ(o.params, truth);
  }
  EXPECT_EQ(console.output(), "");
  {  // Stop asked during the first Jacobian: the start values come back.
    GaussianModel m;
    m.stop_at_call = 3;
    const FitOut o = fit_gaussian(m, kStart, free4, data, nullptr);
    EXPECT_EQ(o.result, kFitTerminated);
    EXPECT_EQ(o.status, ST_GOOD());
    EXPECT_EQ(o.params, kStart);
    EXPECT_EQ(console.output(), "ERROR: The model function has set termination\n");
    // A later fit whose model never writes the flag is not stopped by it.
    console.clear();
    GaussianModel quiet;
    const FitOut again = fit_gaussian(quiet, kStart, free4, data, nullptr);
    EXPECT_LE(again.result, 0);
  }
  {  // Too many calls: the last accepted parameters, which the model saw.
    console.clear();
    GaussianModel m;
    const FitOut o = fit_gaussian(m, kStart, free4, data, nullptr, 0, 12);
    EXPECT_EQ(o.result, kFitTooManyCalls);
    EXPECT_GE(o.calls, 12);
    EXPECT_EQ(console.output(), "WARNING: Too many calls to the calculating function\n");
    bool seen = false;
    for (const auto& p : m.seen) seen = seen || p == o.params;
    EXPECT_TRUE(seen);
    EXPECT_NE(o.params, kStart);
  }
  {  // A bad status from the model ends the fit silently with it.
    console.clear();
    GaussianModel m;
    m.bad_status_at_3 = true;
    const FitOut o = fit_gaussian(m, kStart, free4, data, nullptr);
    EXPECT_EQ(o.status, kMaBase + 21);
    EXPECT_EQ(m.calls, 3);
    EXPECT_EQ(o.params, kStart);
    EXPECT_EQ(console.output(), "");
  }
}

TEST(MaModelfit, RegionBeyondTheKernelsRowCountIsRefusedAsNoMemory) {
  ConsoleCapture console;
  // 50000 x 50000 residuals exceed the largest int row count of the QR
  // kernels: the fit must stop before taking memory or reading DATA.
  const float data[1] = {0.0f};
  float model[1] = {0.0f};
  float p[1] = {3.0f};
  const bool fixed[1] = {false};
  const float scales[1] = {1.0f};
  int model_calls_seen = 0;
  ModelFunction fn = [&](bool, int, int, const float*, const std::uint8_t*, int, int, int, int,
                         void*, void*, void*, void*, int, float*, int, int, bool, int&, float*,
                         int&) { ++model_calls_seen; };
  int result = 99, calls = -1, status = ST_GOOD();
  float ssq = 0;
  MA_MODELFIT(0, fn, false, false, true, 50000, 50000, data, nullptr, nullptr, 1, 1, 50000, 50000,
              1, 10, 1e-5f, 100.0f, 5e-7f, nullptr, nullptr, nullptr, nullptr, 1, fixed, scales,
              50000, 50000, true, p, model, result, calls, ssq, status);
  EXPECT_EQ(result, kFitNoMemory);
  EXPECT_EQ(status, kIoBase + kCodeNoMemory);
  EXPECT_EQ(model_calls_seen, 0);
  EXPECT_EQ(p[0], 3.0f);
}

TEST(MaModelfit, ArgumentFaults) {
  ConsoleCapture console;
  const std::vector<float> data = gaussian_data();
  std::vector<float> model(kPoints);
  const bool fixed[1] = {false};
  const float scales[1] = {1.0f};
  ModelFunction fn = [](bool, int, int, const float*, const std::uint8_t*, int, int, int, int,
                        void*, void*, void*, void*, int, float*, int, int, bool, int&, float*,
                        int&) { ADD_FAILURE() << "model called"; };
  struct Case {
    int xmax, max_calls, xs, xe, mx, my;
    bool indexing;
    int code;
  } cases[] = {
      {0, 10, 1, 5, kPoints, 1, true, 1},
      {kPoints, 10, 0, 5, kPoints, 1, true, 5},
      {kPoints, 0, 1, 5, kPoints, 1, true, 17},
      {kPoints, 10, 3, 8, 7, 1, true, 5},   // indexed like DATA: needs the region's end
      {kPoints, 10, 3, 8, 6, 1, false, 0},  // region-sized: 6 is enough
      {kPoints, 10, 3, 8, 5, 1, false, 5},
      {kPoints, 10, 3, 8, 6, 0, false, 6},
  };
  for (const auto& c : cases) {
    float p[1] = {3.0f};
    int result = 99, calls = -1, status = ST_GOOD();
    float ssq = 0;
    const bool all_fixed[1] = {true};
    // A valid call with every parameter fixed returns -10 without a call.
    MA_MODELFIT(0, fn, false, false, true, c.xmax, 1, data.data(), nullptr, nullptr, c.xs, 1, c.xe,
                1, 1, c.max_calls, 1e-5f, 100.0f, 5e-7f, nullptr, nullptr, nullptr, nullptr, 1,
                c.code == 0 ? all_fixed : fixed, scales, c.mx, c.my, c.indexing, p, model.data(),
                result, calls, ssq, status);
    if (c.code == 0) {
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_EQ(result, kFitNoFreeParameter);
    } else {
      EXPECT_EQ(status, kMaBase + c.code) << c.code;
      EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_MODELFIT V0.7");
      EXPECT_EQ(result, 99);
    }
    EXPECT_EQ(p[0], 3.0f);
    ST_DEF_SYSTEM(status);
  }
}

}  // namespace
