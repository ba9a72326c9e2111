// Cake and scan re-binning of a 2048 x 2048 image: a 2-theta scan of 2000
// bins and a cake of 360 azimuths by 2000 radial bins, for the first image
// of a geometry (map built) and for a further one (map reused), beside the
// straightforward per-pixel loop and the yardsticks of a further image: one
// plain vectorised pass over the image (summing its pixels), and one over
// the image and as many bytes as the map holds.  The argument is the number
// of threads (0: all the machine's cores).  The counters give the map's
// bytes per pixel of the image and the bytes a further image reads.
// A further image of the scan and of the cake is also timed with busy
// background processes (second argument) started by the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "../tests/geometry/cake_reference.h"
#include "bench_threads.h"
#include "kyt.h"

namespace {

constexpr int kSize = 2048;
// The program arrays are wider than the image, so that the scan may have
// more bins than the image has columns (bins are checked against the
// declared first dimension).
constexpr int kDeclared = 3072;
constexpr int kScanBins = 2000;
constexpr int kCakeRadial = 2000;
constexpr int kCakeAzimuths = 360;

struct Fixture {
  std::vector<float> image;
  std::vector<std::uint8_t> mask;
  std::vector<float> out, work;
  Fixture()
      : image(static_cast<std::size_t>(kDeclared) * kSize),
        mask(image.size(), 0),
        out(image.size()),
        work(static_cast<std::size_t>(kCakeRadial) * kCakeAzimuths) {
    for (int y = 1; y <= kSize; ++y)
      for (int x = 1; x <= kSize; ++x) {
        const float r = std::hypot(x - 1020.3f, y - 1031.7f);
        image[ma_index(x, y, kDeclared)] = 100.0f + 500.0f * std::exp(-0.02f * std::fmod(r, 60.0f));
      }
    for (int y = 1000; y <= 1060; ++y)  // a beam-stop shadow
      for (int x = 1; x <= 1030; ++x) mask[ma_index(x, y, kDeclared)] = 0xFF;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The geometry: 100 micron pixels at 0.2 m, 1 Angstrom, tilted 2 degrees.
void integrate(bool cake, bool reference, bool polarise, int& status) {
  Fixture& f = fixture();
  const int nr = cake ? kCakeRadial : kScanBins;
  const int na = cake ? kCakeAzimuths : 1;
  const float start = cake ? -3.1415925f : 0.0f;
  const float end = cake ? 3.1415925f : 360.0f;
  float aw, rw, sv;
  if (reference) {
    reference_cal2_cake(kDeclared, kSize, 1, 1, kSize, kSize, f.image.data(), f.mask.data(), false,
                        1, 20.0f, 1e-4f, 1e-4f, 0.2f, 1e-10f, 1020.3f, 1031.7f, start, end, 0.0f,
                        0.145f, 0.5f, 0.035f, nr, na, polarise, 0.9f, 1, kDeclared, nr, aw, rw, sv,
                        f.work.data(), f.out.data());
    return;
  }
  KYT_CAL2_CAKE(kDeclared, kSize, 1, 1, kSize, kSize, f.image.data(), f.mask.data(), false, 1,
                20.0f, 1e-4f, 1e-4f, 0.2f, 1e-10f, 1020.3f, 1031.7f, start, end, 0.0f, 0.145f, 0.5f,
                0.035f, nr, na, polarise, 0.9f, 1, kDeclared, kSize, nr, na, aw, rw, sv,
                f.work.data(), f.out.data(), status);
}

// Messages go to a string stream, not the terminal.
struct Quiet {
  std::ostringstream sink;
  IoConsole saved = IO_CONSOLE;
  Quiet() { IO_CONSOLE.out = &sink; }
  ~Quiet() { IO_CONSOLE = saved; }
};

// The sum of N floats from P, vectorised, over the threads in force.
float plain_sum(const float* p, std::size_t n) {
  const auto blocks = static_cast<std::int64_t>((n + 4095) / 4096);
  float sum = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : sum)
  for (std::int64_t b = 0; b < blocks; ++b) {
    const std::size_t first = static_cast<std::size_t>(b) * 4096;
    const std::size_t last = std::min(n, first + 4096);
    float s = 0.0f;
#pragma omp simd reduction(+ : s)
    for (std::size_t i = first; i < last; ++i) s += p[i];
    sum += s;
  }
  return sum;
}

// One pass over the image's rows.
float image_sum(const Fixture& f) {
  const auto rows = static_cast<std::int64_t>(kSize);
  float sum = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : sum)
  for (std::int64_t y = 1; y <= rows; ++y) {
    const float* row = f.image.data() + ma_index(1, static_cast<int>(y), kDeclared);
    float s = 0.0f;
#pragma omp simd reduction(+ : s)
    for (int x = 0; x < kSize; ++x) s += row[x];
    sum += s;
  }
  return sum;
}

void BM_PlainPass(benchmark::State& state) {
  set_threads(static_cast<int>(state.range(0)));
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(image_sum(f));
}

// Argument 0: the map of the scan (0) or of the cake (1); 1: the threads.
void BM_PlainPassWithMapBytes(benchmark::State& state) {
  Quiet quiet;
  set_threads(static_cast<int>(state.range(1)));
  int status = ST_GOOD();
  kyt_cake_map_clear();
  integrate(state.range(0) == 1, false, true, status);
  const std::vector<float> map_bytes(kyt_cake_map_bytes() / sizeof(float), 1.0f);
  const Fixture& f = fixture();
  for (auto _ : state) {
    benchmark::DoNotOptimize(image_sum(f));
    benchmark::DoNotOptimize(plain_sum(map_bytes.data(), map_bytes.size()));
  }
  state.counters["map_bytes_per_pixel"] =
      static_cast<double>(kyt_cake_map_bytes()) / (static_cast<double>(kSize) * kSize);
  state.counters["MB_read"] =
      static_cast<double>(kyt_cake_map_bytes() + sizeof(float) * kSize * kSize) / 1.0e6;
}

void run(benchmark::State& state, bool cake, bool first, bool polarise, bool loaded = false) {
  Quiet quiet;
  set_threads(static_cast<int>(state.range(0)));
  BackgroundLoad load(loaded ? static_cast<int>(state.range(1)) : 0);
  int status = ST_GOOD();
  kyt_cake_map_clear();
  integrate(cake, false, polarise, status);
  for (auto _ : state) {
    if (first) kyt_cake_map_clear();
    integrate(cake, false, polarise, status);
    benchmark::DoNotOptimize(fixture().out.data());
  }
  if (status != ST_GOOD()) state.SkipWithError("re-binning failed");
}

// Without and with the polarisation correction (folded into the map).
void BM_ScanFirstImage(benchmark::State& state) { run(state, false, true, false); }
void BM_ScanFurtherImage(benchmark::State& state) { run(state, false, false, false, true); }
void BM_CakeFirstImage(benchmark::State& state) { run(state, true, true, false); }
void BM_CakeFurtherImage(benchmark::State& state) { run(state, true, false, false, true); }
void BM_ScanFurtherPolarised(benchmark::State& state) { run(state, false, false, true); }
void BM_CakeFurtherPolarised(benchmark::State& state) { run(state, true, false, true); }

void BM_ScanReferenceLoop(benchmark::State& state) {
  int status = ST_GOOD();
  for (auto _ : state) integrate(false, true, false, status);
}
void BM_CakeReferenceLoop(benchmark::State& state) {
  int status = ST_GOOD();
  for (auto _ : state) integrate(true, true, false, status);
}

}  // namespace

BENCHMARK(BM_PlainPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPassWithMapBytes)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ScanFirstImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanFurtherImage)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CakeFirstImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CakeFurtherImage)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanFurtherPolarised)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CakeFurtherPolarised)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanReferenceLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CakeReferenceLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
