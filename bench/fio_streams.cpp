// Image input through the byte streams and the own image file (input and
// output), beside a plain read and a plain write of the same bytes: 2048 x
// 2048 images.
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

// Measures the input of a two-byte raster through a byte stream and the writing and reading of the
// own image file, with plain transfers as the yardstick. The input benchmarks create their file
// before the timed loop and remove it after, while the writing ones hand a path to the fio_bench
// helpers. The own-file benchmarks share write_own, which passes the file name through
// FIO_KYTRO_STATE, and kOwnFileBytes, which sets the size of the plain write and the reported
// throughput.
constexpr int kSide = 2048;

using fio_bench::scratch;

std::string two_byte_raster() {
  const std::string path = scratch("raster.i2");
  const std::vector<std::uint16_t> values = fio_bench::frame_values();
  fio_bench::write_bytes(path, nullptr, 0, values.data(), values.size() * 2);
  return path;
}

// The baseline: the same bytes read whole into memory.
void BM_PlainCopy(benchmark::State& state) {
  const std::string path = two_byte_raster();
  std::vector<char> bytes(std::size_t{kSide} * kSide * 2);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

// The first argument is the buffer length in 2-byte elements, the second the swap flag. A buffer
// of 2048 elements holds one row and one of 1 << 20 holds 512 rows, so the first two runs show the
// effect of the buffer size alone and the last two that of swapping.
void BM_InputTwoByteRaster(benchmark::State& state) {
  const std::string path = two_byte_raster();
  std::vector<std::int16_t> buffer(static_cast<std::size_t>(state.range(0)));
  std::vector<float> data(std::size_t{kSide} * kSide);
  const bool swap = state.range(1) != 0;
  for (auto _ : state) {
    int status = ST_GOOD(), ret = 0, id = 0, xn = 0, yn = 0;
    // The file is opened and closed within the pass, so each pass reads from the first byte and
    // carries the cost of both calls.
    FIO_FILEOPEN(path, "READ", ret, id, status);
    FIO_INP_2DI2(id, swap, false, false, false, false, kSide, kSide, 1, 1, kSide, kSide, 1, 1, 1,
                 static_cast<int>(buffer.size()), buffer.data(), kSide, kSide, xn, yn,
                 data.data(), status);
    FIO_FILECLOSEC(id, ret);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 2);
  std::filesystem::remove(path);
}
BENCHMARK(BM_InputTwoByteRaster)
    ->Args({kSide, 0})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

// Holds the buffers for both directions: write_own stores from them, and BM_ReadOwnFile reads the
// y axis and the texts back into them. The vectors start as zeros and are sized for kSide, so a
// reader with wider arrays has to bring its own x and data.
struct OwnImage {
  std::vector<float> x = std::vector<float>(kSide), y = std::vector<float>(kSide);
  std::vector<float> data = std::vector<float>(std::size_t{kSide} * kSide);
  std::string title = "bench", xl, yl, zl;
};

void write_own(const std::string& path, OwnImage& im) {
  // The name reaches the writer through this shared state and not as an argument, so it must be
  // set before the call.
  FIO_KYTRO_STATE.output_name = path;
  int status = ST_GOOD(), ret = 0;
  FIO_OUT_KYTRO(false, "", kSide, kSide, 1, 1, kSide, kSide, im.x.data(), im.y.data(),
                im.data.data(), nullptr, im.title, im.xl, im.yl, im.zl, false, 1e-4f, 1e-4f, ret,
                status);
}

// The own file of a 2048 x 2048 image: 3 header records and 8 text or
// real items before the data, the two axes (16 records each) and the end.
constexpr std::size_t kOwnFileBytes = 512 * (10 + 1 + 32768 + 2 * (1 + 16) + 1);

// Both to a new name and over the file written before (see Target).
void BM_PlainWriteOfTheOwnFile(benchmark::State& state) {
  fio_bench::plain_write(state, scratch("plain_own.kyt"), kOwnFileBytes);
}
BENCHMARK(BM_PlainWriteOfTheOwnFile)->Apply(fio_bench::target_args);

void BM_WriteOwnFile(benchmark::State& state) {
  fio_bench::QuietConsole console;
  OwnImage im;
  // Whole numbers from 0 to 976, which a float holds exactly. As 2048 is no multiple of 977,
  // neighbouring rows differ: the second starts at 2048 - 2 * 977 = 94.
  for (std::size_t i = 0; i < im.data.size(); ++i) im.data[i] = static_cast<float>(i % 977);
  // The lambda gets its path at call time and write_own stores it afresh, so the helper decides
  // which file each write goes to.
  fio_bench::timed_writes(state, scratch("own.kyt"),
                          [&](const std::string& path) { write_own(path, im); });
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kOwnFileBytes));
}
BENCHMARK(BM_WriteOwnFile)->Apply(fio_bench::target_args);

void BM_PlainReadOfTheOwnFile(benchmark::State& state) {
  fio_bench::QuietConsole console;
  const std::string path = scratch("own_plain.kyt");
  OwnImage im;
  write_own(path, im);
  // The constant comes to 32814 records of 512 bytes, or 16800768 bytes. The pixels take 2048 *
  // 2048 * 4 / 512 = 32768 records and each axis 2048 * 4 / 512 = 16. A change in the file layout
  // shows up here, and the constant must then follow, since the other own-file benchmarks use it
  // unchecked.
  if (std::filesystem::file_size(path) != kOwnFileBytes) state.SkipWithError("unexpected size");
  fio_bench::plain_read(state, path, 0, fio_bench::Pixels::kReal);
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlainReadOfTheOwnFile)->Unit(benchmark::kMillisecond);

void BM_ReadOwnFile(benchmark::State& state) {
  fio_bench::QuietConsole console;
  const std::string path = scratch("own_in.kyt");
  OwnImage im;
  write_own(path, im);
  std::string name = path;
  // Arrays as wide as the image, or (as the program's may be) wider.
  const int width = static_cast<int>(state.range(0));
  std::vector<float> x(static_cast<std::size_t>(width));
  // With the argument 4096 the array has room for twice the image's width, while the height stays
  // kSide, which is why im.y can still serve as the y axis.
  std::vector<float> data(static_cast<std::size_t>(width) * kSide);
  for (auto _ : state) {
    int status = ST_GOOD(), ret = 0, xn = 0, yn = 0;
    bool variances = false;
    float xp = 0, yp = 0, overload = 0;
    FIO_IN_KYTRO(true, width, kSide, variances, name, ret, xn, yn, x.data(), im.y.data(),
                 data.data(), nullptr, im.title, im.xl, im.yl, im.zl, xp, yp, overload, status);
    // The size reported must be that of the stored image, 2048 x 2048, even when the arrays are
    // wider.
    if (ret != 0 || xn != kSide || yn != kSide) state.SkipWithError("own file not read");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kOwnFileBytes));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadOwnFile)->Arg(kSide)->Arg(2 * kSide)->Unit(benchmark::kMillisecond);

}  // namespace
