// OPTIMISE of the two-dimensional fit: a (4, 4) Chebyshev surface and 20
// elliptical Gaussians (145 parameters) fitted to a 1024 x 1024 image made
// from the same model with the Gaussians moved and widened a little.  The
// driver's time is model evaluations (at least one per free parameter for
// the first Jacobian) and the fit's linear algebra; the results (20
// analytic integrals) add nothing measurable.  Arg: the evaluation budget
// per parameter (1: one Jacobian and a step or two; 11.5: the default).
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "kyt.h"

namespace {

constexpr int kSize = 1024;

KytFitModel make_model(float shift) {
  KytFitModel m;
  int feature = 0;
  auto add = [&](int type, const std::vector<float>& v, const std::vector<float>& scales) {
    ++feature;
    for (std::size_t p = 0; p < v.size(); ++p) {
      const int k = m.num_parameters++;
      m.values[k] = v[p];
      m.scales[k] = scales[p];
      m.descriptors[k] = static_cast<int>(p + 1) * 10000 + type * 100 + feature;
    }
  };
  std::vector<float> poly(25, 0.0f), poly_scales(25, 1.0f);
  poly[0] = 400.0f;
  poly[1] = 20.0f;
  poly[5] = -10.0f;
  poly[6] = 5.0f;
  add(20, poly, poly_scales);
  for (int g = 0; g < 20; ++g) {
    const float x = 60.0f + 45.0f * g + shift, y = 80.0f + 40.0f * g - shift;
    add(6, {x, y, 500.0f, 4.0f + shift, 3.0f, 0.1f * g},
        {1.0f, 1.0f, 11.0f, 1.0f, 1.0f, 0.17477f});
  }
  m.shape = KytModelShape{feature, 4, 4, 0.0f, 0.0f, float(kSize), float(kSize), 1e-4f, 1e-4f};
  return m;
}

void BM_Optimise(benchmark::State& state) {
  const float iterations = static_cast<float>(state.range(0)) / 10.0f;
  std::vector<float> axis(kSize);
  for (int i = 0; i < kSize; ++i) axis[i] = i + 0.5f;
  const std::size_t n = static_cast<std::size_t>(kSize) * kSize;
  std::vector<float> data(n), model(n);
  std::vector<std::uint8_t> mask(n, 0);
  {
    KytFitModel truth = make_model(0.3f);
    KytFeatureContext context;
    context.have_distance = true;
    int status = ST_GOOD();
    KYT_FUNKYTRO(context, truth.shape, 200, truth.descriptors.data(), truth.num_parameters,
                 truth.values.data(), kSize, kSize, 1, 1, kSize, kSize, axis.data(), axis.data(),
                 data.data(), status);
  }
  int calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KytFitModel m = make_model(0.0f);
    int status = ST_GOOD();
    std::ostringstream sink;
    IoConsole saved = IO_CONSOLE;
    IO_CONSOLE.out = &sink;
    state.ResumeTiming();
    KYT_LSQKYTRO(1e-4f, 1e-4f, kSize, kSize, axis.data(), axis.data(), data.data(), nullptr,
                 mask.data(), 1, 1, kSize, kSize, false, iterations, m, calls, model.data(),
                 status);
    state.PauseTiming();
    IO_CONSOLE = saved;
    if (status != ST_GOOD()) state.SkipWithError("the fit failed");
    state.ResumeTiming();
  }
  state.counters["evaluations"] = calls;
}
BENCHMARK(BM_Optimise)->Arg(10)->Arg(115)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
