// Printing a detector image: OV_PS_RMCA averages a 2048 by 2048 region to
// 512 by 512 pixels (the output resolution 600) and writes them as hex
// rows, linear and logarithmic mapping, colour and grey files.  The file is
// /dev/null so that the figure is the averaging, mapping and formatting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "ov.h"

namespace {

void print_image(benchmark::State& state, bool log, int type) {
  int status = ST_GOOD();
  OV_OPEN(0, status);
  std::string name = "/dev/null";
  int retstat = 1;
  IO_OPEN_ASCIIFILE(false, "WRITE", 17, name, retstat, status);
  OV_OPEN_WK(2, 17, type, status);
  OV_SET_IMAGERANGE(9, 255, status);
  OV_SET_LOGZSCALING(log, status);
  constexpr int kSize = 2048;
  std::vector<float> image(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x)
      image[ma_index(x, y, kSize)] = 1.0f + 1000.0f * std::fabs(std::sin(0.01f * x * y));
  for (auto _ : state) {
    OV_PS_RMCA(false, 0.0f, 0.0f, 0.7071f, 1.0f, kSize, kSize, 1, 1, kSize, kSize, image.data(),
               nullptr, 1.0f, 1001.0f, 1, status);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
  OV_CLOSE_WK(2, status);
  io_close_unit(17, status);
  OV_CLOSE(status);
  if (retstat != 0 || status != ST_GOOD()) state.SkipWithError("printing failed");
}

void BM_PrintLinearColour(benchmark::State& state) { print_image(state, false, 21); }
void BM_PrintLogarithmicColour(benchmark::State& state) { print_image(state, true, 21); }
void BM_PrintLinearGrey(benchmark::State& state) { print_image(state, false, 23); }

BENCHMARK(BM_PrintLinearColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintLogarithmicColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintLinearGrey)->Unit(benchmark::kMillisecond);

}  // namespace
