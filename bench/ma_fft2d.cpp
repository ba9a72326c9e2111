// Forward and inverse 2-D FFT of a 2048 x 2048 image (tables built once), on
// one thread and on all of them, and the whole autocorrelation.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_threads.h"
#include "ma.h"

namespace {

constexpr int kSide = 2048;

std::vector<float> noisy_image() {
  std::vector<float> a(std::size_t{kSide} * kSide);
  std::mt19937 gen(2);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (float& v : a) v = u(gen);
  return a;
}

// range(0): threads (0 = all); range(1): busy background processes.  One iteration is a forward and an inverse.
void BM_Fft2dPair(benchmark::State& state) {
  set_threads(static_cast<int>(state.range(0)));
  auto data = noisy_image();
  std::vector<float> xt(2 * kSide), yt(2 * kSide);
  bool ready = false;
  BackgroundLoad load(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_2DFRFFT(kSide, kSide, kSide, kSide, kSide, true, ready, xt.data(), yt.data(), data.data(),
               status);
    MA_2DIHFFT(kSide, kSide, kSide, kSide, true, ready, xt.data(), yt.data(), data.data(), status);
    benchmark::DoNotOptimize(data.data());
  }
  set_threads(0);
}
BENCHMARK(BM_Fft2dPair)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Autocorrelation(benchmark::State& state) {
  auto data = noisy_image();
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_AUTOCORRELATION(true, kSide, kSide, kSide, kSide, kSide, data.data(), status);
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_Autocorrelation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
