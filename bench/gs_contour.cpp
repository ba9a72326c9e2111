// Contour plot of a whole 2048 by 2048 detector frame: GS_2DCONTOUR with its
// ten levels on the off-screen window (4 million cells tested per level),
// and the cell scan alone, the pieces counted instead of drawn.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "gs.h"
#include "ov_device_memory.h"

namespace {

// Contours one synthetic frame in two ways: as a complete GS_2DCONTOUR plot on the memory device,
// and as a bare gs_contour_pieces scan whose callback only counts. Both take their pixels from
// frame and their axes from centres, so the scan's time can be set against that of the whole plot.
// The plot selects its device before opening the graphics and restores the automatic choice after
// closing them.
constexpr int kSize = 2048;

// A gentle ramp with a ring of peaks, as in a powder frame.
std::vector<float> frame() {
  std::vector<float> image(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x) {
      // The ring is a ridge of height 1000 at radius 600 around pixel (1024, 1024). Ten pixels off
      // the crest the factor is exp(-1), which leaves about 368, on a ramp that climbs from 0.02
      // to 40.96.
      const float r = std::hypot(static_cast<float>(x - 1024), static_cast<float>(y - 1024));
      image[ma_index(x, y, kSize)] = 0.01f * static_cast<float>(x + y) +
                                     1000.0f * std::exp(-0.01f * (r - 600.0f) * (r - 600.0f));
    }
  return image;
}

std::vector<float> centres() {
  std::vector<float> axis(kSize);
  for (int i = 0; i < kSize; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
  return axis;
}

void BM_ContourPlot(benchmark::State& state) {
  ov_select_device(OvDeviceKind::kMemory);
  int status = ST_GOOD();
  gs_open_graphics({"kytro"}, status);
  // The cast yields null if the window is some other device; the count and the wipe are then
  // skipped.
  auto* screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
  const std::vector<float> image = frame();
  const std::vector<float> axis = centres();
  for (auto _ : state) {
    GS_2DCONTOUR(kSize, kSize, image.data(), axis.data(), axis.data(), 1, 1, kSize, kSize,
                 "Frame", "X", "Y", "Intensity", status);
    // Counting and wiping stay out of the measured time. The count must be taken before the wipe,
    // and as each pass overwrites it, the last pass's figure is reported.
    state.PauseTiming();
    if (screen != nullptr) state.counters["device calls"] = static_cast<double>(screen->calls().size());
    if (screen != nullptr) screen->wipe();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
  GS_CLOSE_GRAPHICS(status);
  ov_select_device(OvDeviceKind::kAuto);
  if (status != ST_GOOD()) state.SkipWithError("contour plot failed");
}

void BM_ContourCellScan(benchmark::State& state) {
  const std::vector<float> image = frame();
  const std::vector<float> axis = centres();
  float minimum = 0.0f, maximum = 0.0f;
  int status = ST_GOOD();
  MA_RMINMAX(kSize, kSize, image.data(), 1, 1, kSize, kSize, minimum, maximum, status);
  std::array<float, 10> levels{};
  // The levels lie at the middles of ten equal bands: a range of 0 to 1000 would give 50, 150 and
  // so on up to 950, so none falls on an extreme.
  for (int k = 1; k <= 10; ++k)
    levels[static_cast<std::size_t>(k - 1)] =
        minimum + (static_cast<float>(k) - 0.5f) * (maximum - minimum) / 10.0f;
  long pieces = 0;
  for (auto _ : state) {
    // Starting again from zero makes the counter the number of pieces in one scan, however many
    // passes are run.
    pieces = 0;
    gs_contour_pieces(kSize, image.data(), axis.data(), axis.data(), 1, 1, kSize, kSize, 10,
                      levels.data(), [&pieces](float, float, float, float) { ++pieces; });
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

BENCHMARK(BM_ContourPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourCellScan)->Unit(benchmark::kMillisecond);

}  // namespace
