// The per-file work of the file-series integration, over a series of eight
// 2048 x 2048 16-bit TIFF images written at start-up: each image read by
// name (as the series commands read it), optionally corrected for spatial
// distortion (40-row blocks, a smooth spline) and integrated to a 2-theta
// scan of 2000 bins.  The series is timed whole with and without the
// read-ahead of the next file, with and without the spatial correction;
// the first image of a geometry (pixel-to-bin map and spline corner grid
// built) and a further image (both reused) are timed alone.  The page cache is
// warm after the first pass: the read-ahead then overlaps copying the
// bytes and parsing them with the correction and integration of the image
// before.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/FIO/tiff_bytes.h"
#include "bench_threads.h"
#include "kyt.h"

namespace {

constexpr int kSize = 2048;
constexpr int kFiles = 8;
constexpr int kBins = 2000;

struct Series {
  std::filesystem::path dir;
  KytFileSeries series;
  std::vector<float> data, x_axis, y_axis, corrected, x_out, y_out, scan, work;
  std::vector<std::uint8_t> mask;
  KytSplineStore spline;
  std::ostringstream quiet;
  DataExtent extent;
  DataDescriptor descriptor{extent};

  Series()
      : data(static_cast<std::size_t>(kSize) * kSize),
        x_axis(kSize),
        y_axis(kSize),
        corrected(data.size()),
        x_out(kSize),
        y_out(kSize),
        scan(kBins),
        work(kBins),
        mask(data.size(), 0) {
    IO_CONSOLE.out = &quiet;
    dir = std::filesystem::temp_directory_path() / "kytro_bench_fs_integrate";
    std::filesystem::create_directories(dir);
    std::vector<std::int64_t> values(data.size());
    for (int k = 1; k <= kFiles; ++k) {
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const float r = std::hypot(x - 1020.3f, y - 1031.7f);
          values[static_cast<std::size_t>(y) * kSize + x] =
              100 + k + static_cast<std::int64_t>(500.0f * std::exp(-0.02f * std::fmod(r, 60.0f)));
        }
      std::ofstream out(dir / ("img_" + std::to_string(k) + ".tif"), std::ios::binary);
      out << tiff_image(false, kSize, kSize, 16, values, 0);
    }
    series.prefix = (dir / "img_").string();
    series.start = 1;
    series.end = kFiles;
    series.step = 1;
    series.variable = true;
    series.extension = ".tif";
    // Further files are read in the format of the first, over the whole image.
    FIO_GUI_INPUT_STATE.format = "TIFF";
    FIO_IQ_STATE = FioIqState{1, 1, kSize, kSize, 1, 1, false};
    // A smooth distortion of up to a pixel or two.
    KytSplineStore& s = spline;
    s.nx1 = s.ny1 = s.nx2 = s.ny2 = 8;
    for (int i = 0; i < 4; ++i) {
      s.xk1[i] = s.yk1[i] = s.xk2[i] = s.yk2[i] = 0.0f;
      s.xk1[4 + i] = s.yk1[4 + i] = s.xk2[4 + i] = s.yk2[4 + i] = float(kSize);
    }
    for (int i = 0; i < 16; ++i) {
      s.c1[i] = 1.5f * std::sin(0.7f * i);
      s.c2[i] = -1.2f * std::cos(0.5f * i);
    }
    s.xs = s.ys = 0.0f;
    s.xe = s.ye = float(kSize);
    s.grid = 100.0f;
    s.xpix = s.ypix = 1.0e-4f;
  }
  ~Series() {
    std::filesystem::remove_all(dir);
    IO_CONSOLE.out = &std::cout;
  }

  // File K read, corrected when SPATIAL, integrated.
  void one_image(int k, bool spatial, int& status) {
    std::string name;
    series.name(series.number(k), name, status);
    int xnum = 0, ynum = 0;
    kyt_series_input(name, kSize, kSize, data.data(), x_axis.data(), y_axis.data(), descriptor,
                     xnum, ynum, status);
    const float* image = data.data();
    if (spatial) {
      int block = 40, xs = 0, ys = 0, xe = 0, ye = 0;
      float overload = 100000.0f;
      KYT_CORR_SPATIAL(false, true, spline.xs, spline.ys, spline.xe, spline.ye, spline.xpix,
                       spline.ypix, spline.x_surface(), spline.y_surface(), kSize, kSize,
                       x_axis.data(), y_axis.data(), data.data(), 1, 1, xnum, ynum, block,
                       overload, x_out.data(), y_out.data(), corrected.data(), xs, ys, xe, ye,
                       status);
      image = corrected.data();
    }
    float azimuth_width = 0.0f, step = 0.0f, start = 0.0f;
    KYT_CAL2_CAKE(kSize, kSize, 1, 1, kSize, kSize, image, mask.data(), false, kScanTwoTheta,
                  20.0f, 1.0e-4f, 1.0e-4f, 0.2f, 1.0e-10f, 1020.3f, 1031.7f, 0.0f, 360.0f, 0.0f,
                  0.15f, 0.0f, 0.0f, kBins, 1, true, 0.99f, 1, kBins, 1, kBins, 1, azimuth_width,
                  step, start, work.data(), scan.data(), status);
  }
};

Series& fixture() {
  static Series s;
  return s;
}

// The whole series of eight, as the integration loop runs it, with BUSY
// background processes.
void BM_Series(benchmark::State& state) {
  Series& f = fixture();
  const bool read_ahead = state.range(0) != 0, spatial = state.range(1) != 0;
  const BackgroundLoad load(static_cast<int>(state.range(2)));
  kyt_series_read_ahead(read_ahead);
  int status = ST_GOOD();
  f.one_image(0, spatial, status);  // map and grid built before the timing
  for (auto _ : state) {
    KytSeriesReadAhead ahead;
    ahead.start(f.series, 1, status);
    for (int k = 0; k < kFiles; ++k) {
      f.one_image(k, spatial, status);
      ahead.start(f.series, k + 2, status);
    }
  }
  kyt_series_read_ahead(true);
  if (status != ST_GOOD()) state.SkipWithError("bad status");
  state.counters["images/s"] =
      benchmark::Counter(double(kFiles) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Series)
    ->ArgNames({"read_ahead", "spatial", "busy"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0}})
    ->ArgsProduct({{1}, {0}, {4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first image of a geometry: pixel-to-bin map and corner grid built.
void BM_FirstImage(benchmark::State& state) {
  Series& f = fixture();
  const bool spatial = state.range(0) != 0;
  int status = ST_GOOD();
  for (auto _ : state) {
    state.PauseTiming();
    kyt_cake_map_clear();
    kyt_spatial_grid_clear();
    state.ResumeTiming();
    f.one_image(0, spatial, status);
  }
  if (status != ST_GOOD()) state.SkipWithError("bad status");
}
BENCHMARK(BM_FirstImage)->ArgName("spatial")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A further image: map and corner grid reused.
void BM_FurtherImage(benchmark::State& state) {
  Series& f = fixture();
  const bool spatial = state.range(0) != 0;
  int status = ST_GOOD();
  f.one_image(1, spatial, status);
  for (auto _ : state) f.one_image(1, spatial, status);
  if (status != ST_GOOD()) state.SkipWithError("bad status");
}
BENCHMARK(BM_FurtherImage)->ArgName("spatial")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
