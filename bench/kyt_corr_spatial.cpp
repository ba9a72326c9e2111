// Spline spatial correction of a 2048 x 2048 image, by rectangles (block
// of 40 rows) and by triangles (block of -40): the first image of a series
// (the corner grid evaluated) and a further image (the grid kept from the
// one before), on one thread and on all; and the spline-corrected radial
// profile of the same image.  The distortion is a smooth surface of up to
// about three pixels.  Arguments: the block size, the number of threads (0:
// all the machine's cores), 1 for a further image and the busy background
// processes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_threads.h"
#include "kyt.h"
#include "spline_bench_image.h"

namespace {

constexpr int kSize = SplineBenchImage::kSize;

struct Fixture : SplineBenchImage {
  void correct(int block) {
    int status = kStatusGood, a = 0, b = 0, c = 0, d = 0;
    float overload = 65534.5f;
    KYT_CORR_SPATIAL(false, true, 0, 0, kSize, kSize, 1e-4f, 1e-4f, x_surface(), y_surface(),
                     kSize, kSize, axis.data(), axis.data(), image.data(), 1, 1, kSize, kSize,
                     block, overload, x_out.data(), y_out.data(), out.data(), a, b, c, d,
                     status);
    sink.str("");
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_SplineCorrection(benchmark::State& state) {
  Fixture& f = fixture();
  const int block = static_cast<int>(state.range(0));
  const bool further = state.range(2) != 0;
  set_threads(static_cast<int>(state.range(1)));
  kyt_spatial_grid_clear();
  if (further) f.correct(block);
  BackgroundLoad load(static_cast<int>(state.range(3)));
  for (auto _ : state) {
    if (!further) kyt_spatial_grid_clear();
    f.correct(block);
    benchmark::DoNotOptimize(f.out.data());
  }
  kyt_spatial_grid_clear();
  set_threads(0);
}
BENCHMARK(BM_SplineCorrection)
    ->ArgNames({"block", "threads", "further", "busy"})
    ->ArgsProduct({{-40}, {1, 0}, {0, 1}, {0}})
    ->ArgsProduct({{40}, {1, 0}, {0}, {0}})
    ->ArgsProduct({{40}, {1, 0}, {1}, background_loads()})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SplineRadialProfile(benchmark::State& state) {
  Fixture& f = fixture();
  constexpr int kBins = 3000;
  std::vector<float> axis(kBins), profile(kBins), variances(kBins), work(kBins);
  for (auto _ : state) {
    int status = kStatusGood, filled = 0;
    KYT_CORR2_RADIAL(1, 1, kSize, kSize, 1e-4f, 1e-4f, f.x_surface(), f.y_surface(), kSize,
                     kSize, 1, 1, kSize, kSize, f.axis.data(), f.axis.data(), f.image.data(),
                     nullptr, 65534.5f, false, 1024.0f, 1024.0f, 0.0f, 0.0f, 0.2f, false, 0.0f,
                     0, false, 1e-4f, kBins, filled, 40, axis.data(), profile.data(),
                     variances.data(), work.data(), status);
    f.sink.str("");
    benchmark::DoNotOptimize(profile.data());
  }
}
BENCHMARK(BM_SplineRadialProfile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
