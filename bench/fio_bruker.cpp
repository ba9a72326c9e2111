// Bruker frame input of a 2048 x 2048 2-byte frame, beside a plain read of
// the same file's bytes (the disk-speed reference: the file sits in the page
// cache after the first pass), with and without the conversion of its
// pixels to reals.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fio_bench_support.h"
#include "kyt.h"

namespace {

constexpr int kSide = 2048;
constexpr int kHeaderBlocks = 5;

std::string frame_file() {
  const std::string path = fio_bench::scratch("frame.001");
  std::string header;
  auto line = [&](std::string key, const std::string& value) {
    key.resize(7, ' ');
    std::string l = key + ":" + value;
    l.resize(80, ' ');
    header += l;
  };
  line("FORMAT", "86");
  line("HDRBLKS", std::to_string(kHeaderBlocks));
  line("NOVERFL", "0");
  line("NPIXELB", "2");
  line("NROWS", std::to_string(kSide));
  line("NCOLS", std::to_string(kSide));
  header += std::string(1, '\x1A') + std::string(79, '.');
  header.resize(512 * kHeaderBlocks, '\0');
  const std::vector<std::uint16_t> pixels = fio_bench::frame_values();
  fio_bench::write_bytes(path, header.data(), header.size(), pixels.data(), pixels.size() * 2);
  return path;
}

constexpr std::int64_t kBytes = std::int64_t{kSide} * kSide * 2;

void BM_ReadBrukerFrame(benchmark::State& state) {
  const std::string path = frame_file();
  std::vector<float> x(kSide), y(kSide), data(std::size_t{kSide} * kSide);
  std::ostringstream sink;
  std::istringstream none;
  IO_CONSOLE.out = &sink;
  IO_CONSOLE.in = &none;
  for (auto _ : state) {
    std::string name = path, title, xl, yl, zl;
    bool variances = false;
    int status = kStatusGood, ret = 0, xn = 0, yn = 0;
    float xp = 1e-4f, yp = 1e-4f, overload = 0.0f;
    FIO_IN_BRUKER(true, kSide, kSide, variances, name, ret, xn, yn, x.data(), y.data(),
                  data.data(), nullptr, title, xl, yl, zl, xp, yp, overload, status);
    if (ret != 0 || xn != kSide || yn != kSide) state.SkipWithError("frame not read");
    sink.str("");
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadBrukerFrame)->Unit(benchmark::kMillisecond);

// The same bytes read whole into memory with one library read.
void BM_PlainReadOfTheFrame(benchmark::State& state) {
  const std::string path = frame_file();
  std::vector<char> bytes(static_cast<std::size_t>(kBytes) + 512 * kHeaderBlocks);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != bytes.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainReadOfTheFrame)->Unit(benchmark::kMillisecond);

// The reader's reference: the plain read and the pixels' conversion.
void BM_PlainReadAndConversion(benchmark::State& state) {
  const std::string path = frame_file();
  fio_bench::plain_read(state, path, 512 * kHeaderBlocks, fio_bench::Pixels::kTwoByte);
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainReadAndConversion)->Unit(benchmark::kMillisecond);

}  // namespace
