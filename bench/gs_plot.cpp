// Showing a whole detector frame: GS_PLOT of a 2048 by 2048 image on the
// off-screen window with the automatic range (one pass for the minimum and
// maximum) and the weak-peak range, and printed into a PostScript file
// (/dev/null, so that the figure is the range, averaging and formatting;
// closing it warns that the last page set-up cannot be taken back, as
// /dev/null cannot be rewound).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "ov_device_memory.h"

namespace {

constexpr int kSize = 2048;

// A ramp with a ring of peaks: every pixel different, as in a real frame.
std::vector<float> frame() {
  std::vector<float> image(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x) {
      const float r = std::hypot(static_cast<float>(x - 1024), static_cast<float>(y - 1024));
      image[ma_index(x, y, kSize)] =
          0.01f * static_cast<float>(x + y) + 1000.0f * std::exp(-0.01f * (r - 600.0f) * (r - 600.0f));
    }
  return image;
}

std::vector<float> centres() {
  std::vector<float> axis(kSize);
  for (int i = 0; i < kSize; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
  return axis;
}

void plot(benchmark::State& state, int mode, bool postscript) {
  ov_select_device(OvDeviceKind::kMemory);
  int status = ST_GOOD();
  gs_open_graphics({"kytro"}, status);
  GS_SET_IMAGESCALE(mode, 0.0f, 1.0f, status);
  if (postscript) GS_OPEN_PS("/dev/null", status);
  const std::vector<float> image = frame();
  const std::vector<float> axis = centres();
  for (auto _ : state) {
    GS_SET_IMAGESCALE(mode, 0.0f, 1.0f, status);
    bool printing = false;
    if (postscript) GS_ON_PRINT(false, printing, status);
    GS_PLOT(kSize, kSize, image.data(), axis.data(), axis.data(), 1, 1, kSize, kSize, "Frame",
            "X", "Y", "Intensity", status);
    if (printing) GS_OFF_PRINT(status);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
  if (postscript) GS_CLOSE_PS(status);
  GS_CLOSE_GRAPHICS(status);
  ov_select_device(OvDeviceKind::kAuto);
  if (status != ST_GOOD()) state.SkipWithError("plotting failed");
}

void BM_PlotAutomaticRange(benchmark::State& state) { plot(state, kGsScaleAutomatic, false); }
void BM_PlotWeakPeakRange(benchmark::State& state) { plot(state, kGsScaleWeakPeaks, false); }
void BM_PlotIntoPostScript(benchmark::State& state) { plot(state, kGsScaleAutomatic, true); }

BENCHMARK(BM_PlotAutomaticRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotWeakPeakRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotIntoPostScript)->Unit(benchmark::kMillisecond);

}  // namespace
