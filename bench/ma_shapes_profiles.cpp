// Timing of the model shapes, the radial profile, the surface evaluation and
// the template search on detector-sized arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ma.h"

namespace {

constexpr int kSize = 1024;

std::vector<float> centres(int n) {
  std::vector<float> axis(n);
  for (int i = 0; i < n; ++i) axis[i] = i + 0.5f;
  return axis;
}

// One 2-D Gaussian of sigma 20 pixels (a box of 200 x 200) in the given mode.
void BM_2DGaussian(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const auto axis = centres(kSize);
  std::vector<float> image(kSize * kSize, 0.0f);
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_2DGAUSSIAN(kSize, kSize, 1, 1, kSize, kSize, axis.data(), axis.data(), 1.0f, 500.0f,
                  520.0f, 20.0f, 15.0f, 0.3f, 5.0f, mode, image.data(), status);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(state.iterations() * 200 * 200);
}
BENCHMARK(BM_2DGaussian)->Arg(1)->Arg(9);

// A whole ring of radius 300 about the middle of the image.
void BM_PolarGaussian(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const auto axis = centres(kSize);
  std::vector<float> image(kSize * kSize, 0.0f);
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_2DPOLARGAU(kSize, kSize, 1, 1, kSize, kSize, axis.data(), axis.data(), 1.0f, 812.0f, 512.0f,
                  512.0f, 512.0f, 3.0f, 2.0f, 5.0f, mode, image.data(), status);
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_PolarGaussian)->Arg(1)->Arg(9);

void BM_Radial(benchmark::State& state) {
  const auto axis = centres(kSize);
  std::vector<float> image(kSize * kSize, 1.0f), radii(kSize), profile(kSize), variances(kSize),
      weights(kSize);
  std::vector<std::uint8_t> mask(kSize * kSize, 0);
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_RADIAL(kSize, kSize, 1, 1, kSize, kSize, axis.data(), axis.data(), image.data(), mask.data(),
              true, 512.0f, 512.0f, 1.0f, 1, kSize, radii.data(), profile.data(), variances.data(),
              weights.data(), status);
    benchmark::DoNotOptimize(profile.data());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_Radial);

// A surface of orders 4 x 4 over the whole image.
void BM_Cal2DChebyshev(benchmark::State& state) {
  const auto axis = centres(kSize);
  std::vector<float> image(kSize * kSize), c(5 * 5, 0.1f), table(kSize * 5), vector(5);
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_CAL_2DCHEBYSHEV(false, 0.0f, 0.0f, 1024.0f, 1024.0f, 5, 5, c.data(), 4, 4, kSize, kSize, 1,
                       1, kSize, kSize, 5, kSize, axis.data(), axis.data(), image.data(),
                       table.data(), vector.data(), status);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_Cal2DChebyshev);

// Whole-pixel search of a 41 x 41 window with a 15 x 15 template.
void BM_Centre(benchmark::State& state) {
  std::vector<float> image(kSize * kSize, 1.0f), templ(15 * 15, 0.0f);
  int status = ST_GOOD();
  MA_2GAUSSIAN(15, 15, 1, 1, 15, 15, 1.0f, 7.5f, 7.5f, 2.0f, 2.0f, 0.0f, 4.0f, 1, templ.data(),
               status);
  for (auto _ : state) {
    int x = 0, y = 0;
    MA_CENTRE(kSize, kSize, 1, 1, kSize, kSize, image.data(), 15, 15, 15, 15, templ.data(), 480,
              480, 520, 520, x, y, status);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Centre);

}  // namespace
