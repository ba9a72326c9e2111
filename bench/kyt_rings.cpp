// Timing of the ring coordinates of a calibrant image (15 rings of a
// 1024 x 1024 image, 90 sections each) beside a plain pass that only sums
// the same annulus pixels, and of one calibrant fit on the coordinates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_threads.h"
#include "kyt.h"

namespace {

constexpr int kSize = 1024;
constexpr float kPixel = 1.0e-4f;
constexpr float kCentre = 512.3f * kPixel;
constexpr int kRings = 15;
constexpr float kHalfWidth = 6.0f * kPixel;

// Circular rings of radii 60, 90, ... pixels, each a Gaussian of 1 pixel.
struct Image {
  std::vector<float> data = std::vector<float>(kSize * kSize);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kSize * kSize, 0);
  float radii[kRings];
  Image() {
    for (int k = 0; k < kRings; ++k) radii[k] = (60.0f + 30.0f * k) * kPixel;
    for (int y = 1; y <= kSize; ++y)
      for (int x = 1; x <= kSize; ++x) {
        const float r = std::hypot((x - 0.5f) * kPixel - kCentre, (y - 0.5f) * kPixel - kCentre);
        float v = 10.0f;
        for (float ring : radii) {
          const float z = (r - ring) / kPixel;
          v += 500.0f * std::exp(-0.5f * z * z);
        }
        data[(y - 1) * kSize + (x - 1)] = v;
      }
  }
};

const Image& image() {
  static const Image im;
  return im;
}

// Arguments: the threads (0 all) and the busy background processes.
void BM_FindRings(benchmark::State& state) {
  const Image& im = image();
  set_threads(static_cast<int>(state.range(0)));
  BackgroundLoad load(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    int status = ST_GOOD();
    KytComRings& s = DRAV_KYT_COMRINGS;
    KYT_FINDRINGS(false, kSize, kSize, 1, 1, kSize, kSize, im.data.data(), im.mask.data(), kPixel,
                  kPixel, kCentre, kCentre, kRings, kRings, im.radii, kHalfWidth, 90, false,
                  kKytMaxRingCoordinates, s.N, &s.X[0][0], &s.Y[0][0], &s.W[0][0], &s.A[0][0],
                  status);
    benchmark::DoNotOptimize(s.X[0][0]);
  }
  set_threads(0);
}
BENCHMARK(BM_FindRings)->Apply(threads_and_load)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same annulus pixels, only summed: the floor of any ring measurement.
void BM_AnnulusSum(benchmark::State& state) {
  const Image& im = image();
  for (auto _ : state) {
    double total = 0.0;
    for (float ring : im.radii) {
      const float lo = ring - kHalfWidth, hi = ring + kHalfWidth;
      const int y1 = std::max(1, static_cast<int>((kCentre - hi) / kPixel));
      const int y2 = std::min(kSize, static_cast<int>((kCentre + hi) / kPixel) + 1);
      for (int y = y1; y <= y2; ++y)
        for (int x = y1; x <= y2; ++x) {
          const float dx = (x - 0.5f) * kPixel - kCentre, dy = (y - 0.5f) * kPixel - kCentre;
          const float d2 = dx * dx + dy * dy;
          if (d2 >= lo * lo && d2 <= hi * hi) total += im.data[(y - 1) * kSize + (x - 1)];
        }
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_AnnulusSum)->Unit(benchmark::kMillisecond);

void BM_FitCalibrant(benchmark::State& state) {
  const Image& im = image();
  int status = ST_GOOD();
  KytComRings& s = DRAV_KYT_COMRINGS;
  KYT_FINDRINGS(false, kSize, kSize, 1, 1, kSize, kSize, im.data.data(), im.mask.data(), kPixel,
                kPixel, kCentre, kCentre, kRings, kRings, im.radii, kHalfWidth, 90, false,
                kKytMaxRingCoordinates, s.N, &s.X[0][0], &s.Y[0][0], &s.W[0][0], &s.A[0][0],
                status);
  const KytComRings found = s;
  // d-spacings that put the rings at their radii for 0.5 Angstrom at 100 mm.
  float d[kRings];
  for (int k = 0; k < kRings; ++k)
    d[k] = 0.5e-10f / (2.0f * std::sin(0.5f * std::atan(im.radii[k] / 0.1f)));
  for (auto _ : state) {
    s = found;
    float distance = 0.101f, wavelength = 0.5e-10f, xc = kCentre + 2 * kPixel, yc = kCentre;
    float rotation = 0.0f, angle = 0.001f, rms = 0.0f;
    int st = ST_GOOD();
    KYT_FITCALIBRANT(false, kRings, kRings, d, false, 1.0f, true, 4.0f, true, true, false, true,
                     distance, wavelength, xc, yc, rotation, angle, rms, st);
    benchmark::DoNotOptimize(distance);
  }
}
BENCHMARK(BM_FitCalibrant)->Unit(benchmark::kMillisecond);

}  // namespace
