// Token reading and value texts: the conversions behind every prompt, text
// file reader and axis label.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "io.h"

namespace {

// The last token lies just above 1 + 2^-24, the midpoint between 1 and the next float, and
// 3.4028235e38 is the largest finite float, so both test rounding at an edge.
const std::vector<std::string> kTokens{"2.5", "1e3", "123.456789", "-0.000123", "1*10^3", "50%", "3.4028235e38",
                                       "7", "1.0000000596046448"};

void BM_TokenToReal(benchmark::State& state) {
  int status = ST_GOOD();
  bool converted = false;
  float value = 0.0f;
  for (auto _ : state) {
    for (const std::string& token : kTokens) {
      IO_TOKTR(token, converted, value, status);
      benchmark::DoNotOptimize(value);
    }
  }
  // Counts tokens, not passes: nine per iteration, so the reported rate is per conversion.
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kTokens.size()));
}
BENCHMARK(BM_TokenToReal);

void BM_RealToText(benchmark::State& state) {
  const float values[] = {0.05f, 1.5f, 12.5f, 123.25f, 1234.5f, 12345.5f, 123456.0f, -0.5f, 1.0e-30f};
  for (auto _ : state)
    for (float v : values) benchmark::DoNotOptimize(IO_RTOC(v));
  // The 9 is the length of values and must change with that list, or the rate is wrong.
  state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_RealToText);

void BM_DoubleToTextTiny(benchmark::State& state) {
  // 2.5e-300 is far below the float range, so only a double can carry it.
  for (auto _ : state) benchmark::DoNotOptimize(IO_DTOC(2.5e-300));
}
BENCHMARK(BM_DoubleToTextTiny);

}  // namespace
