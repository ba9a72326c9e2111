// Raw and Flexible File Format array input and output of a 2048 x 2048
// image: one pass through one record buffer each way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "io.h"

namespace {

// Times three transfers of a 2048 x 2048 image through IoDirectFile: two-byte pixels into reals,
// reals into a named array item, and reals scaled into two-byte pixels. Each benchmark opens its
// file once, outside the timed loop, so opening is not part of the figures. The file is removed at
// the end, and its name carries the process id to keep simultaneous runs apart.
constexpr int kSide = 2048;

std::string scratch(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("kytro_bench_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

void BM_ReadTwoByteImage(benchmark::State& state) {
  const std::string path = scratch("i2.raw");
  {
    // The inner block ends the writing object's life, and frees the values, before the file is
    // opened for reading. The values wrap after 65536 elements, which is every 32 rows.
    std::vector<std::uint16_t> values(std::size_t{kSide} * kSide);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint16_t>(i);
    IoDirectFile f;
    f.open(path, IoDirectFile::Access::kWrite);
    f.write_record(1, values.size() * 2, values.data());
  }
  IoDirectFile f;
  f.open(path, IoDirectFile::Access::kRead);
  const int record_length = static_cast<int>(state.range(0));
  // The record length is in bytes and the buffer in 2-byte elements: 512 gives 256 elements, an
  // eighth of a row, and 8192 gives 4096, two rows.
  std::vector<std::int16_t> buffer(static_cast<std::size_t>(record_length / 2));
  std::vector<float> data(std::size_t{kSide} * kSide);
  for (auto _ : state) {
    int status = ST_GOOD();
    int xn = 0, yn = 0;
    IO_INP_2DI2(f, state.range(1) != 0, false, false, true, kSide, kSide, 1, 1, kSide, kSide, 1, 1,
                record_length, 1, static_cast<int>(buffer.size()), buffer.data(), kSide, kSide, xn,
                yn, data.data(), status);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 2);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTwoByteImage)->Args({512, 0})->Args({8192, 0})->Args({8192, 1});

void BM_WriteRealArrayItem(benchmark::State& state) {
  const std::string path = scratch("item.fff");
  std::vector<float> data(std::size_t{kSide} * kSide, 1.5f);
  IoDirectFile f;
  f.open(path, IoDirectFile::Access::kWrite);
  for (auto _ : state) {
    int status = ST_GOOD();
    // Set back to 1 on each pass, so that the item is written over the previous one and the file
    // does not grow with the number of passes.
    int record = 1;
    IO_FWRITE_RARRAY(f, "DATA", kSide, kSide, 1, 1, kSide, kSide, data.data(), record, status);
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteRealArrayItem);

void BM_WriteScaledTwoByteImage(benchmark::State& state) {
  const std::string path = scratch("u2.raw");
  std::vector<float> data(std::size_t{kSide} * kSide);
  // The values run up to 69999, beyond the 65535 that two unsigned bytes can hold, so the image
  // does not fit without scaling.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 70000);
  IoDirectFile f;
  f.open(path, IoDirectFile::Access::kWrite);
  for (auto _ : state) {
    int status = ST_GOOD();
    int record = 1, retstat = 0;
    float low = 0.0f, high = 65535.0f;
    IO_UWRITE_RARRAY(false, f, kSide, kSide, 1, 1, kSide, kSide, data.data(), 4096, "I", 2, true,
                     false, false, false, record, low, high, retstat, status);
  }
  // Counts the two bytes per pixel that go to the file, not the four of each real in memory.
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 2);
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteScaledTwoByteImage);

}  // namespace
