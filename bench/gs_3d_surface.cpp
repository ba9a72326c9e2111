// A 3-D surface view of 200 by 200 elements (199 x 199 cells, the default
// 3-D limit keeps every element) on the off-screen window: cells filled in
// height colour bands, and in one colour with their outlines, both with the
// walls, box and numbered axes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gs.h"
#include "ov_device_memory.h"

namespace {

constexpr int kSize = 200;

void surface(benchmark::State& state, bool bands) {
  ov_select_device(OvDeviceKind::kMemory);
  int status = ST_GOOD();
  gs_open_graphics({"kytro"}, status);
  std::vector<float> image(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x) {
      const float dx = static_cast<float>(x - 100), dy = static_cast<float>(y - 80);
      image[ma_index(x, y, kSize)] = 0.05f * static_cast<float>(x + y) +
                                     100.0f * std::exp(-(dx * dx + dy * dy) / 800.0f);
    }
  std::vector<float> axis(kSize);
  for (int i = 0; i < kSize; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  const float h = 0.5f * kSize;
  GS_SET_3DVIEW(-0.5f * (kSize + 1), -0.5f * (kSize + 1), -0.5f * h, 0.6f, 0.5f, 30.0f * h, -h,
                -h, h, h, h / 100.0f, status);
  GS_SET_3DSTYLE(!bands, kGsBlue, 1.0f, true, bands, kGsGreen, status);
  GS_SET_3DAXES(true, true, true, status);
  for (auto _ : state)
    GS_3DSURFACE(kSize, kSize, image.data(), axis.data(), axis.data(), 1, 1, kSize, kSize,
                 "Surface", "X", "Y", "Z", status);
  state.SetItemsProcessed(state.iterations() * (kSize - 1) * (kSize - 1));
  GS_CLOSE_GRAPHICS(status);
  ov_select_device(OvDeviceKind::kAuto);
  if (status != ST_GOOD()) state.SkipWithError("surface failed");
}

void BM_SurfaceColourBands(benchmark::State& state) { surface(state, true); }
void BM_SurfaceOneColourWithOutlines(benchmark::State& state) { surface(state, false); }

BENCHMARK(BM_SurfaceColourBands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceOneColourWithOutlines)->Unit(benchmark::kMillisecond);

}  // namespace
