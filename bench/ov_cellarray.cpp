// Drawing a detector image through the image colours into the off-screen
// window: linear and logarithmic mapping of a 2048 by 2048 image into the
// default 500 by 707 window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ov.h"

namespace {

void draw_image(benchmark::State& state, bool log) {
  ov_select_device(OvDeviceKind::kMemory);
  int status = ST_GOOD();
  OV_OPEN(0, status);
  OV_OPEN_WK(1, 0, 11, status);
  OV_ACTIVATE_WK(1, status);
  OV_SET_LOGZSCALING(log, status);
  constexpr int kSize = 2048;
  std::vector<float> image(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x)
      image[ma_index(x, y, kSize)] = 1.0f + 1000.0f * std::fabs(std::sin(0.01f * x * y));
  for (auto _ : state) {
    OV_REALCELLARRAY(0.0f, 0.0f, 0.7071f, 1.0f, kSize, kSize, 1, 1, kSize, kSize, image.data(),
                     1.0f, 1001.0f, status);
  }
  OV_CLOSE_WK(1, status);
  OV_CLOSE(status);
  if (status != ST_GOOD()) state.SkipWithError("drawing failed");
}

void BM_ImageLinear(benchmark::State& state) { draw_image(state, false); }
void BM_ImageLogarithmic(benchmark::State& state) { draw_image(state, true); }

BENCHMARK(BM_ImageLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageLogarithmic)->Unit(benchmark::kMillisecond);

}  // namespace
