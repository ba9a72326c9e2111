// Ordering the names of a large directory listing (the file-selection form
// allows 20000 entries).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "io.h"

namespace {

void BM_FilesOrder(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // The fixed seed gives the same names on every run, so timings compare.
  std::mt19937 rng(12345);
  std::string names;
  // Name i runs from starts[i] up to starts[i + 1]; the leading 0 makes count + 1 entries.
  std::vector<int> starts{0};
  for (int i = 0; i < count; ++i) {
    // Eight digits is a minimum: a 32-bit value may take ten, giving 18 characters and the
    // terminator.
    char name[32];
    std::snprintf(name, sizeof name, "img_%08u.tif", static_cast<unsigned>(rng()));
    names += name;
    starts.push_back(static_cast<int>(names.size()));
  }
  const std::vector<bool> flags(static_cast<std::size_t>(count), true);
  std::vector<int> order;
  for (auto _ : state) {
    int status = ST_GOOD();
    IO_FILESORDER(20000, count, starts, names, count, flags, order, status);
    benchmark::DoNotOptimize(order.data());
  }
  state.SetComplexityN(count);
}
// Runs 256, 1024, 4096 and 16384 names, all below the 20000 passed above.
BENCHMARK(BM_FilesOrder)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
