// Raw binary input of a 2048 x 2048 image of 2-byte integers, beside a
// plain copy of the same bytes into memory.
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

// Times FIO_IN_BINARY beside a bare fread of the same raster, so the gap between the two shows
// what the reader adds. Both benchmarks write the raster through raster_file before the timed loop
// and remove it afterwards. The input benchmark sets the shared console, the remembered image size
// and the swap key once, ahead of the loop, and its passes rely on that state.
constexpr int kSide = 2048;

std::string raster_file() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kytro_bench_" + std::to_string(::getpid()) + "_raw.bin"))
                               .string();
  std::vector<std::uint16_t> values(std::size_t{kSide} * kSide);
  // The cast keeps the low 16 bits, so the ramp wraps: index 9362 gives 65534, and index 9363
  // gives 65541 - 65536 = 5.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint16_t>(i * 7);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(values.data(), 2, values.size(), f);
  std::fclose(f);
  return path;
}

void BM_PlainCopy(benchmark::State& state) {
  const std::string path = raster_file();
  std::vector<char> bytes(std::size_t{kSide} * kSide * 2);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // Opening and closing are timed along with the read, and handing on the count keeps the result
    // in use.
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

// The remembered description (no questions): 2-byte unsigned, swapped or
// not.
void BM_BinaryInput(benchmark::State& state) {
  const std::string path = raster_file();
  std::ostringstream sink;
  IO_CONSOLE.out = &sink;
  int status = ST_GOOD(), ret = 0;
  FIO_BINARY_IN_STATE.first_call = false;
  FIO_BINARY_IN_STATE.x_size = kSide;
  FIO_BINARY_IN_STATE.y_size = kSide;
  // Argument 0 stores false and 1 stores true, so the two runs differ only in the swap setting.
  IO_SET_LKEYVALUE("IN_BIN_SWAP", state.range(0) != 0, ret, status);
  std::vector<float> x(kSide), y(kSide), data(std::size_t{kSide} * kSide);
  for (auto _ : state) {
    std::string name = path, title, xl, yl, zl;
    bool variances = false;
    float xp = 1e-4f, yp = 1e-4f, overload = 0.0f;
    int xn = 0, yn = 0;
    FIO_IN_BINARY(false, false, kSide, kSide, variances, name, ret, xn, yn, x.data(), y.data(),
                  data.data(), nullptr, title, xl, yl, zl, xp, yp, overload, status);
    if (ret != 0 || status != ST_GOOD()) state.SkipWithError("input failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{kSide} * kSide * 2);
  std::filesystem::remove(path);
}
BENCHMARK(BM_BinaryInput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
