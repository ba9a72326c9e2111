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

namespace {

constexpr int kSize = 2048;

struct Fixture {
  std::vector<float> knots{0, 0, 0, 0, kSize, kSize, kSize, kSize};
  std::vector<float> cx, cy, axis, image, out, x_out, y_out;
  SpatialDistortionLut lut;
  std::ostringstream sink;
  Fixture()
      : cx(16), cy(16), axis(kSize), image(static_cast<std::size_t>(kSize) * kSize),
        out(image.size()), x_out(kSize), y_out(kSize) {
    IO_CONSOLE.out = &sink;
    for (int k = 0; k < 16; ++k) {
      cx[k] = 3.0f * static_cast<float>((k * 7) % 5 - 2) / 2.0f;
      cy[k] = 2.5f * static_cast<float>((k * 3) % 7 - 3) / 3.0f;
    }
    for (int i = 0; i < kSize; ++i) axis[i] = i + 0.5f;
    for (int y = 1; y <= kSize; ++y)
      for (int x = 1; x <= kSize; ++x)
        image[ma_index(x, y, kSize)] = static_cast<float>((x * 31 + y * 17) % 1000);
    int status = kStatusGood;
    lut.reserve(kSize, kSize, status);
    build(status);
  }
  KytSplineSurface x_surface() const { return {8, 8, knots.data(), knots.data(), cx.data()}; }
  KytSplineSurface y_surface() const { return {8, 8, knots.data(), knots.data(), cy.data()}; }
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
BENCHMARK(BM_FastCorrection)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  for (auto _ : state) {
    int status = kStatusGood;
    f.build(status);
    benchmark::DoNotOptimize(f.lut.fractions.data());
  }
  set_threads(0);
}
BENCHMARK(BM_TableBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
