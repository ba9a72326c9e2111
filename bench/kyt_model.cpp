// One evaluation of a two-dimensional feature model over a 2048 x 2048
// image: a (4, 4) Chebyshev surface, 20 elliptical Gaussians and 5 polar
// Gaussians, on one thread and on all (Arg 1 and 0).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_threads.h"
#include "kyt.h"

namespace {

// Builds the parameter lists once, then times repeated evaluations that overwrite a single image
// buffer. Allocation, model set-up and the start of the background load all come before the timed
// loop. The thread setting is changed at the start and put back to 0 at the end, so that it does
// not carry over to later benchmarks.
constexpr int kSize = 2048;

void BM_FeatureModel(benchmark::State& state) {
  set_threads(static_cast<int>(state.range(0)));
  std::vector<float> axis(kSize), model(static_cast<std::size_t>(kSize) * kSize);
  for (int i = 0; i < kSize; ++i) axis[i] = i + 0.5f;
  std::vector<float> values;
  std::vector<int> descriptors;
  auto add = [&](int type, int feature, std::vector<float> v) {
    for (std::size_t p = 0; p < v.size(); ++p) {
      values.push_back(v[p]);
      // Packs parameter number, type and feature into decimal fields: the third parameter of
      // feature 2, type 6, becomes 30602. Type and feature must stay below 100 or they spill into
      // the next field.
      descriptors.push_back(static_cast<int>(p + 1) * 10000 + type * 100 + feature);
    }
  };
  std::vector<float> poly(25);
  for (int i = 0; i < 25; ++i) poly[i] = 1.0f / (i + 1);
  add(20, 1, poly);
  int feature = 2;
  for (int g = 0; g < 20; ++g)
    add(6, feature++, {100.0f + 90 * g, 200.0f + 80 * g, 50.0f, 6.0f, 4.0f, 0.1f * g});
  for (int g = 0; g < 5; ++g)
    add(7, feature++, {1024.0f, 1024.0f, 1024.0f + 150 * (g + 1), 1024.0f, 80.0f, 3.0f, 0.2f});
  // The counter has already moved past the last feature, from 2 to 27 after 25 additions, hence
  // feature - 1 = 26.
  KytModelShape shape{feature - 1, 4, 4, 0.5f, 0.5f, kSize - 0.5f, kSize - 0.5f, 1e-4f, 1e-4f};
  BackgroundLoad load(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    KytFeatureContext context;
    context.have_distance = true;
    int status = ST_GOOD();
    KYT_FUNKYTRO(context, shape, 200, descriptors.data(), static_cast<int>(values.size()),
                 values.data(), kSize, kSize, 1, 1, kSize, kSize, axis.data(), axis.data(),
                 model.data(), status);
    benchmark::DoNotOptimize(model.data());
  }
  set_threads(0);
}
BENCHMARK(BM_FeatureModel)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
