// Distortion correction of a 2048 x 2048 image: the look-up table
// correction (the accumulation and the final scaling) beside the spline
// correction by rectangle overlaps (block of 40 rows), and the build of the
// 2048 x 2048 table from the same spline.  The distortion is a smooth
// surface of up to about three pixels.  The argument is the number of
// threads (0: all the machine's cores).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "bench_threads.h"
#include "kyt.h"
#include "spline_bench_image.h"

namespace {

constexpr int kSize = SplineBenchImage::kSize;

struct Fixture : SplineBenchImage {
  SpatialDistortionLut lut;
  Fixture() {
    int status = kStatusGood;
    lut.reserve(kSize, kSize, status);
    build(status);
  }
  void build(int& status) {
    KYT_SDLUT(0, 0, kSize, kSize, x_surface(), y_surface(), kSize, kSize, axis.data(),
              axis.data(), kSize, kSize, kSize, kSize, lut.x_shifts.data(), lut.y_shifts.data(),
              lut.fractions.data(), lut.defined, status);
    sink.str("");
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_FastCorrection(benchmark::State& state) {
  Fixture& f = fixture();
  set_threads(static_cast<int>(state.range(0)));
  BackgroundLoad load(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    int status = kStatusGood;
    MA_RVALUE(kSize, kSize, 1, 1, kSize, kSize, 0.0f, f.out.data(), status);
    KYT_CORR_FASTC(kSize, kSize, f.lut.x_shifts.data(), f.lut.y_shifts.data(),
                   f.lut.fractions.data(), 65534.5f, kSize, kSize, 1, 1, kSize, kSize,
                   f.image.data(), 1, 1, kSize, kSize, f.out.data());
    MA_RCMULT(kSize, kSize, 1, 1, kSize, kSize, 1.0f / 255.0f, f.out.data(), status);
    benchmark::DoNotOptimize(f.out.data());
  }
  set_threads(0);
}
BENCHMARK(BM_FastCorrection)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SplineRectangleCorrection(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    int status = kStatusGood, block = 40, a = 0, b = 0, c = 0, d = 0;
    float overload = 65534.5f;
    KYT_CORR_SPATIAL(false, true, 0, 0, kSize, kSize, 1e-4f, 1e-4f, f.x_surface(),
                     f.y_surface(), kSize, kSize, f.axis.data(), f.axis.data(), f.image.data(),
                     1, 1, kSize, kSize, block, overload, f.x_out.data(), f.y_out.data(),
                     f.out.data(), a, b, c, d, status);
    f.sink.str("");
    benchmark::DoNotOptimize(f.out.data());
  }
}
BENCHMARK(BM_SplineRectangleCorrection)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableBuild(benchmark::State& state) {
  Fixture& f = fixture();
  set_threads(static_cast<int>(state.range(0)));
  BackgroundLoad load(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    int status = kStatusGood;
    f.build(status);
    benchmark::DoNotOptimize(f.lut.fractions.data());
  }
  set_threads(0);
}
BENCHMARK(BM_TableBuild)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
