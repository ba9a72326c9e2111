// OPTIMISE of multiple 1-D fitting on every row of a 2048 x 2048 image: a
// Gaussian, a Lorentzian and an order-2 polynomial (9 parameters) fitted to
// each row, with evolution on and off (first argument 1, 0), on one thread
// and on all (second argument 1, 0).  Reported as rows per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "bench_threads.h"
#include "kyt.h"

namespace {

// Synthesises one image whose peaks drift slowly from row to row, then times a single call that
// fits all its rows. The problem is built once and kept constant, and each pass works on its own
// copy of the starting model. Evolution, thread count and background load come from the three
// benchmark arguments.
constexpr int kSize = 2048;

struct Problem {
  std::vector<float> axis = std::vector<float>(kSize);
  std::vector<float> data = std::vector<float>(static_cast<std::size_t>(kSize) * kSize);
  // Sized from data, so it must stay declared after data: members are initialised in declaration
  // order.
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(data.size(), 0);
  KytNuskModel model;
  Problem() {
    for (int i = 0; i < kSize; ++i) axis[i] = i + 0.5f;
    for (int y = 1; y <= kSize; ++y) {
      // The two centres approach each other without meeting: 700.05 and 1299.97 in row 1, 802.4
      // and 1238.56 in row 2048.
      const double g = 700.0 + 0.05 * y, l = 1300.0 - 0.03 * y;
      float* row = data.data() + static_cast<std::size_t>(y - 1) * kSize;
      for (int x = 1; x <= kSize; ++x) {
        const double p = x - 0.5, t = (p - 1024.0) / 1024.0;
        const double u = (p - g) / 6.0, v = (p - l) / 4.0;
        row[x - 1] = static_cast<float>(50.0 + 10.0 * t + 5.0 * t * t +
                                        400.0 * std::exp(-u * u / 2) + 250.0 / (1 + v * v));
      }
    }
    // Value, descriptor and scale of a parameter share one index, and taking that index also
    // advances the count.
    auto add = [&](int d, float value, float scale) {
      const int i = model.num_parameters++;
      model.values[i] = value;
      model.descriptors[i] = d;
      model.scales[i] = scale;
    };
    // The 3 must match the features in the descriptors below, whose last two digits run from 01 to
    // 03. The peak starts lie close to row 1, for example 705 against a true centre of 700.05.
    model.shape = KytRowModelShape{3, 2, 0.5f, kSize - 0.5f, 1e-4f};
    add(60010501, 95.0f, 1.9f);
    add(20501, 9.0f, 0.18f);
    add(30501, 2.0f, 0.1f);
    add(20010202, 705.0f, 1.0f);
    add(20202, 380.0f, 19.5f);
    add(10030202, 6.5f, 0.5f);
    add(20010303, 1295.0f, 1.0f);
    add(20303, 240.0f, 15.5f);
    add(10030303, 4.3f, 0.5f);
  }
};

void BM_NuskOptimise(benchmark::State& state) {
  // Static, so the image is computed on the first run only and shared by later argument sets.
  static const Problem problem;
  set_threads(static_cast<int>(state.range(1)));
  std::ostringstream sink;
  IO_CONSOLE.out = &sink;
  KytNuskData d;
  d.xmaxdat = d.ymaxdat = kSize;
  d.x_axis = d.y_axis = problem.axis.data();
  d.data = problem.data.data();
  d.mask = problem.mask.data();
  d.xstrelm = d.ystrelm = 1;
  d.xendelm = d.yendelm = kSize;
  std::vector<float> mdata(problem.data.size()), mx(kSize), my(kSize),
      work(kMaxVecValues * kMaxVectors);
  KytNuskControl control;
  control.evolution = state.range(0) != 0;
  BackgroundLoad load(static_cast<int>(state.range(2)));
  for (auto _ : state) {
    // Copied anew so that every pass starts from the same parameters; initial keeps a separate
    // copy of the starting values.
    KytNuskModel model = problem.model;
    std::array<float, KytNuskModel::kMaxParameters> initial = model.values;
    KytNuskFitResults fit;
    ResultVectors vectors;
    DataExtent memory;
    int status = ST_GOOD();
    KYT_NUSKOPTIMISE(control, d, kSize / 2, model, initial, fit, memory, mx.data(), my.data(),
                     mdata.data(), vectors, work.data(), status);
    if (status != ST_GOOD()) state.SkipWithError("OPTIMISE failed");
    sink.str("");
    benchmark::DoNotOptimize(mdata.data());
  }
  // Rows fitted divided by measured time: one pass of 2048 rows in 4 s would show 512.
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(kSize) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  set_threads(0);
}
// The argument order must match range(0) to range(2). Background loads are varied only with
// evolution off.
BENCHMARK(BM_NuskOptimise)
    ->ArgNames({"evolution", "threads", "busy"})
    ->ArgsProduct({{1}, {1, 0}, {0}})
    ->ArgsProduct({{0}, {1, 0}, background_loads()})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
