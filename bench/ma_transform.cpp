// Image transforms on a 2048 x 2048 detector image: general rotation (the
// triangle re-binning path), a quarter turn and a fractional translation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ma.h"

namespace {

// Times one transform call under three settings that differ only in angle and x shift. The input
// is built and the output allocated before the loop, so neither is timed. One status serves all
// iterations and is tested after the last.
constexpr int kSize = 2048;

// Smooth waves between 50 and 150; ma_index takes coordinates counted from 1.
std::vector<float> test_image() {
  std::vector<float> image(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x)
      image[ma_index(x, y, kSize)] = 100.0f + 50.0f * std::sin(0.01f * x) * std::cos(0.013f * y);
  return image;
}

void run(benchmark::State& state, float angle, float xshift) {
  const std::vector<float> in = test_image();
  std::vector<float> out(in.size());
  int status = ST_GOOD();
  for (auto _ : state) {
    MA_2DTRANSFORM(kSize, kSize, in.data(), 1, 1, kSize, kSize, kSize * 0.5f, kSize * 0.5f, angle,
                   xshift, 0.0f, 1.0f, 1.0f, kSize, kSize, 1, 1, kSize, kSize, out.data(), status);
    benchmark::DoNotOptimize(out.data());
  }
  if (status != ST_GOOD()) state.SkipWithError("transform failed");
  // Counts pixels, 4194304 per iteration, so the reported rate is pixels per second.
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(kSize) * kSize);
}

// Angles are in radians: 0.3 is about 17 degrees, 1.5707964 a quarter turn.
void BM_Rotate2048(benchmark::State& state) { run(state, 0.3f, 0.0f); }
void BM_QuarterTurn2048(benchmark::State& state) { run(state, 1.5707964f, 0.0f); }
void BM_Translate2048(benchmark::State& state) { run(state, 0.0f, 0.37f); }

}  // namespace

BENCHMARK(BM_Rotate2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuarterTurn2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Translate2048)->Unit(benchmark::kMillisecond)->UseRealTime();
