// Model fitting: a 1-D Gaussian on a flat background fitted to 4000 points
// from a start 20% off, four free parameters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ma.h"

namespace {

// Makes a fixed data set from a known Gaussian, then times complete fits that each start from the
// same wrong parameters. The fit calls back into the same function that produced the data, so only
// the added ripple keeps the true parameters from matching exactly. Status and result are checked
// once, after the loop.
constexpr int kPoints = 4000;

// p holds height, centre, sigma and background; sigma must not be zero. Points count from 1 with
// centres at x - 0.5, so x = 2011 falls on the true centre 2010.5 and gives 1020.
float gaussian(const float* p, int x) {
  const float d = (static_cast<float>(x) - 0.5f - p[1]) / p[2];
  return p[0] * std::exp(-0.5f * d * d) + p[3];
}

void BM_ModelFitGaussian4000(benchmark::State& state) {
  const float truth[4] = {1000.0f, 2010.5f, 300.0f, 20.0f};
  std::vector<float> data(kPoints);
  for (int x = 1; x <= kPoints; ++x)
    data[x - 1] = gaussian(truth, x) + 3.0f * std::sin(0.7f * static_cast<float>(x));
  ModelFunction model = [](bool, int, int, const float*, const std::uint8_t*, int xs, int, int xe,
                           int, void*, void*, void*, void*, int, float* p, int, int, bool,
                           int& stop, float* m, int&) {
    for (int x = xs; x <= xe; ++x) m[x - 1] = gaussian(p, x);
    stop = 0;
  };
  const bool fixed[4] = {false, false, false, false};
  const float scales[4] = {10.0f, 10.0f, 10.0f, 1.0f};
  std::vector<float> fitted(kPoints);
  int result = 0, calls = 0, status = ST_GOOD();
  float ssq = 0;
  for (auto _ : state) {
    // Declared inside the loop because the fit receives it as writable storage.
    float params[4] = {1200.0f, 2412.6f, 360.0f, 24.0f};
    MA_MODELFIT(0, model, false, false, true, kPoints, 1, data.data(), nullptr, nullptr, 1, 1,
                kPoints, 1, 1, 1000, 1e-5f, 100.0f, 5e-7f, nullptr, nullptr, nullptr, nullptr, 4,
                fixed, scales, kPoints, 1, true, params, fitted.data(), result, calls, ssq,
                status);
    benchmark::DoNotOptimize(params);
  }
  if (status != ST_GOOD() || result > 0) state.SkipWithError("fit failed");
  state.counters["model_calls"] = calls;
}

}  // namespace

BENCHMARK(BM_ModelFitGaussian4000)->Unit(benchmark::kMillisecond);
