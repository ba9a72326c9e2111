// TIFF input of a 2048 x 2048 16-bit image in 64-row strips, and output of
// such an image, beside a plain read of the same file's bytes plus the
// conversion of its pixels to reals, and a plain write of the same bytes;
// and the output of a 4096 x 4096 image scaled to 16 bits.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fio_bench_support.h"
#include "kyt.h"

namespace {

using fio_bench::kSide;

constexpr std::size_t kHeadBytes = 8 + 2 + 6 * 12 + 4 + 4 * (kSide / 64);

std::string tiff_file() {
  const std::string path = fio_bench::scratch("image.tif");
  constexpr int kRows = 64, kStrips = kSide / kRows;
  std::vector<std::uint8_t> head(kHeadBytes, 0);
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
  const std::vector<std::uint16_t> pixels = fio_bench::frame_values();
  fio_bench::write_bytes(path, head.data(), head.size(), pixels.data(), pixels.size() * 2);
  return path;
}

void BM_PlainReadOfTheTiff(benchmark::State& state) {
  const std::string path = tiff_file();
  fio_bench::plain_read(state, path, kHeadBytes, fio_bench::Pixels::kTwoByte);
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainReadOfTheTiff)->Unit(benchmark::kMillisecond);

void BM_ReadTiff16(benchmark::State& state) {
  const std::string path = tiff_file();
  std::vector<float> x(kSide), y(kSide), data(fio_bench::kPixels);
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
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(kHeadBytes + 2 * fio_bench::kPixels));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTiff16)->Unit(benchmark::kMillisecond);

// The writer's 512-byte header and the 16-bit pixels.
constexpr std::size_t kWrittenBytes = 512 + 2 * fio_bench::kPixels;

// Both to a new name and over the file written before (see Target).
void BM_PlainWriteOfTheTiff(benchmark::State& state) {
  fio_bench::plain_write(state, fio_bench::scratch("plain_out.tif"), kWrittenBytes);
}
BENCHMARK(BM_PlainWriteOfTheTiff)->Apply(fio_bench::target_args);

// The frame's values as reals, SIDE x SIDE of them: the whole-number range
// of 16 bits, or (SCALED) a range beyond it, as of a 20-bit detector,
// scaled down to it.
std::vector<float> frame_reals(bool scaled, int side = kSide) {
  std::vector<float> data(static_cast<std::size_t>(side) * side);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = scaled ? static_cast<float>((i * 7) % 1048576) * 1.25f
                     : static_cast<float>((i * 7) % 65536);
  return data;
}

void write_tiff16(benchmark::State& state, const std::vector<float>& data, int side = kSide) {
  fio_bench::QuietConsole console;
  fio_bench::timed_writes(state, fio_bench::scratch("out.tif"), [&](const std::string& path) {
    FIO_TIFF_OUT_STATE.output_name = path;
    int status = kStatusGood, bits = 16;
    FIO_OUT_TIFF(false, "", side, side, 1, 1, side, side, data.data(), "bench", "", "", "",
                 1e-4f, 1e-4f, bits, status);
    if (status != kStatusGood) state.SkipWithError("TIFF not written");
  });
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(512 + 2 * data.size()));
}

void BM_WriteTiff16(benchmark::State& state) { write_tiff16(state, frame_reals(false)); }
BENCHMARK(BM_WriteTiff16)->Apply(fio_bench::target_args);

void BM_WriteTiff16Scaled(benchmark::State& state) { write_tiff16(state, frame_reals(true)); }
BENCHMARK(BM_WriteTiff16Scaled)->Apply(fio_bench::target_args);

// 16 M pixels, as of a large detector's frame, scaled as above.
void BM_WriteTiff16Scaled4096(benchmark::State& state) {
  write_tiff16(state, frame_reals(true, 4096), 4096);
}
BENCHMARK(BM_WriteTiff16Scaled4096)->Apply(fio_bench::target_args);

}  // namespace
