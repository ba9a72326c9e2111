// MAR input of a 3450 x 3450 mar345 image (CCP4 packed, from the tests'
// encoder, which shares no code with the decoder), beside a plain read of
// the same file's bytes (the disk-speed reference: the file sits in the
// page cache after the first pass).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kyt.h"
#include "pck_encoder.h"

namespace {

constexpr int kSide = 3450;

std::string mar345_file(std::int64_t& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kytro_bench_" + std::to_string(::getpid()) + "_scan.mar3450"))
                               .string();
  std::string header(4096, ' ');
  const std::int32_t block[16] = {1234, kSide, 0, 0, 0, kSide * kSide, 100, 100, 1541800,
                                  250000, 0, 1000, 0, 0, 0, 0};
  header.replace(0, 64, reinterpret_cast<const char*>(block), 64);
  header.replace(64, 13, "END OF HEADER");
  // A diffraction-like image: smooth background, noise of a few counts and
  // rare strong spots.
  std::vector<std::uint16_t> image(static_cast<std::size_t>(kSide) * kSide);
  std::uint32_t seed = 12345;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int dx = x - kSide / 2, dy = y - kSide / 2;
      int v = 200 + 4000000 / (1000 + (dx * dx + dy * dy) / 64) + static_cast<int>(seed >> 28);
      if ((seed >> 8) % 2000 == 0) v += 30000;
      image[static_cast<std::size_t>(y) * kSide + x] = static_cast<std::uint16_t>(v);
    }
  const std::string packed = pck_encode(image, kSide, kSide);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(header.data(), 1, header.size(), f);
  std::fwrite(packed.data(), 1, packed.size(), f);
  std::fclose(f);
  bytes = static_cast<std::int64_t>(header.size() + packed.size());
  return path;
}

void BM_ReadMar345Packed(benchmark::State& state) {
  std::int64_t bytes = 0;
  const std::string path = mar345_file(bytes);
  std::vector<float> x(kSide), y(kSide), data(static_cast<std::size_t>(kSide) * kSide);
  std::ostringstream sink;
  std::istringstream none;
  IO_CONSOLE.out = &sink;
  IO_CONSOLE.in = &none;
  for (auto _ : state) {
    std::string name = path, title, xl, yl, zl;
    bool variances = false;
    int status = kStatusGood, ret = 0, xn = 0, yn = 0;
    float xp = 0.0f, yp = 0.0f;
    FIO_IN_MAR(true, false, kSide, kSide, variances, name, ret, xn, yn, x.data(), y.data(),
               data.data(), nullptr, title, xl, yl, zl, xp, yp, status);
    if (ret != 0 || xn != kSide || yn != kSide) state.SkipWithError("image not read");
    sink.str("");
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadMar345Packed)->Unit(benchmark::kMillisecond);

// The same bytes read whole into memory with one library read.
void BM_PlainReadOfThePackedFile(benchmark::State& state) {
  std::int64_t bytes = 0;
  const std::string path = mar345_file(bytes);
  std::vector<char> buffer(static_cast<std::size_t>(bytes));
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    if (got != buffer.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainReadOfThePackedFile)->Unit(benchmark::kMillisecond);

}  // namespace
