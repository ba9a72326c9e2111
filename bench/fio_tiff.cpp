// TIFF input of a 2048 x 2048 16-bit image in 64-row strips.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kyt.h"

namespace {

constexpr int kSide = 2048;

std::string tiff_file() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kytro_bench_" + std::to_string(::getpid()) + "_image.tif"))
                               .string();
  constexpr int kRows = 64, kStrips = kSide / kRows;
  std::vector<std::uint8_t> head(8 + 2 + 6 * 12 + 4 + 4 * kStrips, 0);
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) head[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  head[0] = head[1] = 'I';
  put(2, 42, 2);
  put(4, 8, 4);
  put(8, 6, 2);
  const std::size_t table = 8 + 2 + 6 * 12 + 4;
  const std::uint32_t first = static_cast<std::uint32_t>(head.size());
  const std::uint32_t entries[6][4] = {{256, 4, 1, kSide},  {257, 4, 1, kSide},
                                       {258, 3, 1, 16},     {259, 3, 1, 1},
                                       {273, 4, kStrips, static_cast<std::uint32_t>(table)},
                                       {278, 4, 1, kRows}};
  for (int i = 0; i < 6; ++i) {
    put(10 + 12 * i, entries[i][0], 2);
    put(12 + 12 * i, entries[i][1], 2);
    put(14 + 12 * i, entries[i][2], 4);
    put(18 + 12 * i, entries[i][3], entries[i][1] == 3 ? 2 : 4);
  }
  for (int s = 0; s < kStrips; ++s) put(table + 4 * s, first + s * kRows * kSide * 2, 4);
  std::vector<std::uint16_t> pixels(std::size_t{kSide} * kSide);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(i * 7);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(head.data(), 1, head.size(), f);
  std::fwrite(pixels.data(), 2, pixels.size(), f);
  std::fclose(f);
  return path;
}

void BM_ReadTiff16(benchmark::State& state) {
  const std::string path = tiff_file();
  std::vector<float> x(kSide), y(kSide), data(std::size_t{kSide} * kSide);
  std::ostringstream sink;
  std::istringstream none;
  IO_CONSOLE.out = &sink;
  IO_CONSOLE.in = &none;
  for (auto _ : state) {
    std::string name = path, title, xl, yl, zl;
    bool variances = false;
    int status = kStatusGood, ret = 0, xn = 0, yn = 0;
    FIO_IQ_STATE = {1, 1, kSide, kSide, 1, 1};  // the saved region: the whole image
    FIO_IN_IQ(true, false, false, false, kSide, kSide, variances, name, ret, xn, yn, x.data(),
              y.data(), data.data(), nullptr, title, xl, yl, zl, status);
    if (ret != 0 || xn != kSide) state.SkipWithError("TIFF not read");
    sink.str("");
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{kSide} * kSide * 2);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTiff16)->Unit(benchmark::kMillisecond);

}  // namespace
