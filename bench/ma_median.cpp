// Median filter of a 2048 x 2048 image with 3 x 3 and 9 x 9 windows, on one
// thread and on all of them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_threads.h"
#include "ma.h"

namespace {

constexpr int kSide = 2048;

std::vector<float> noisy_image() {
  std::vector<float> a(std::size_t{kSide} * kSide);
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> u(0.0f, 1000.0f);
  for (float& v : a) v = u(gen);
  return a;
}

// range(0): window side; range(1): threads (0 = all); range(2): busy
// background processes.
void BM_MedianFilter(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  set_threads(static_cast<int>(state.range(1)));
  const auto in = noisy_image();
  BackgroundLoad load(static_cast<int>(state.range(2)));
  std::vector<float> out(in.size()), column(w), sorted(w * w);
  std::vector<int> xpos(w * w);
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_MEDFILTER(kSide, kSide, in.data(), 1, 1, kSide, kSide, w, w, w * w, w, kSide, kSide,
                 column.data(), sorted.data(), xpos.data(), out.data(), status);
    benchmark::DoNotOptimize(out.data());
  }
  set_threads(0);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_MedianFilter)
    ->ArgNames({"side", "threads", "busy"})
    ->ArgsProduct({{3, 9}, {1, 0}, {0}})
    ->ArgsProduct({{5}, {1, 0}, background_loads()})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One plain pass over the same image (read, scale, write), on one thread and
// on all: the yardstick of the filters' times.
void BM_OnePass(benchmark::State& state) {
  set_threads(static_cast<int>(state.range(0)));
  const auto in = noisy_image();
  BackgroundLoad load(static_cast<int>(state.range(1)));
  std::vector<float> out(in.size());
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_RCOPY(kSide, kSide, in.data(), 1, 1, kSide, kSide, kSide, kSide, out.data(), status);
    MA_RCMULT(kSide, kSide, 1, 1, kSide, kSide, 0.5f, out.data(), status);
    benchmark::DoNotOptimize(out.data());
  }
  set_threads(0);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_OnePass)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();

// 3 x 3 convolution of the same image.
void BM_Convolution3x3(benchmark::State& state) {
  set_threads(static_cast<int>(state.range(0)));
  const auto in = noisy_image();
  BackgroundLoad load(static_cast<int>(state.range(1)));
  std::vector<float> out(in.size()), kernel(9, 1.0f / 9.0f);
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_SCONVOLUTION(kSide, kSide, in.data(), 1, 1, kSide, kSide, 3, 3, 3, 3, kernel.data(), kSide,
                    kSide, out.data(), status);
    benchmark::DoNotOptimize(out.data());
  }
  set_threads(0);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_Convolution3x3)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
