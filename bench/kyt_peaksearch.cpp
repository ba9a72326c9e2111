// Timing of the peak search of a 2048 x 2048 image of 1000 Gaussian spots
// (sigma 1.5 pixels, heights 500 to 5000) on a background of 100 with
// seeded Poisson noise, on one thread, four and all, beside the library's
// sequential 3 x 3 top-hat smoothing of the same image (a plain pass over
// every pixel).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_threads.h"
#include "kyt.h"

namespace {

constexpr int kSize = 2048;

struct Image {
  std::vector<float> data = std::vector<float>(static_cast<std::size_t>(kSize) * kSize);
  Image() {
    std::vector<double> clean(data.size(), 100.0);
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> height(500.0, 5000.0), unit(0.0, 1.0);
    // Spots at least 20 pixels apart: 1000 cells of a 32 x 32 grid of 64
    // pixels, each spot jittered inside its cell.
    int placed = 0;
    for (int cy = 0; cy < 32 && placed < 1000; ++cy) {
      for (int cx = 0; cx < 32 && placed < 1000; ++cx, ++placed) {
        const double sx = cx * 64.0 + 22.0 + 20.0 * unit(random);
        const double sy = cy * 64.0 + 22.0 + 20.0 * unit(random);
        const double h = height(random);
        for (int y = static_cast<int>(sy) - 8; y <= static_cast<int>(sy) + 8; ++y)
          for (int x = static_cast<int>(sx) - 8; x <= static_cast<int>(sx) + 8; ++x) {
            const double dx = x + 0.5 - sx, dy = y + 0.5 - sy;
            clean[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] +=
                h * std::exp(-(dx * dx + dy * dy) / (2.0 * 1.5 * 1.5));
          }
      }
    }
    for (std::size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<float>(std::poisson_distribution<int>(clean[i])(random));
  }
};

const Image& image() {
  static const Image im;
  return im;
}

// Arguments: the threads (0 all) and the busy background processes.  The
// list is the same on any number of threads.
void BM_PeakSearch(benchmark::State& state) {
  set_threads(static_cast<int>(state.range(0)));
  const Image& im = image();
  BackgroundLoad load(static_cast<int>(state.range(1)));
  std::vector<float> work(im.data.size());
  PeakList list(kMaxPeaks);
  PeakSearchControls controls;
  int found = 0;
  for (auto _ : state) {
    int status = ST_GOOD(), full = 0, saturated = 0, bad = 0;
    KYT_PEAKSEARCH(1.0e-4f, 1.0e-4f, 1, false, controls, kSize, kSize, im.data.data(), nullptr, 1,
                   1, kSize, kSize, work.data(), full, list, saturated, bad, status);
    found = list.NUM_PEAKS - bad;
    benchmark::DoNotOptimize(list.PEAK_X.data());
  }
  state.counters["peaks"] = found;
}
BENCHMARK(BM_PeakSearch)->Args({4, 0})->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library's sequential 3 x 3 smoothing alone.
void BM_SmoothOnly(benchmark::State& state) {
  const Image& im = image();
  std::vector<float> work(im.data.size());
  for (auto _ : state) {
    int status = ST_GOOD();
    MA_TOPHATCON(kSize, kSize, im.data.data(), 1, 1, kSize, kSize, 3, 3, true, kSize, kSize,
                 work.data(), status);
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_SmoothOnly)->Unit(benchmark::kMillisecond);

}  // namespace
