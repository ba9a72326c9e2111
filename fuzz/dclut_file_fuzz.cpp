// Fuzz target: the look-up table file reader over a file of any bytes.  No
// input may crash or read or write past the arrays; a file not read
// completely changes nothing, and a table that is read has its sizes inside
// the arrays, its shifts within +-127 and its fractions adding up to 255.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "kyt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string name = fuzz_scratch_file(
      "table.dclt", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  ConsoleCapture console;
  constexpr int kMax = 24, kData = 20;
  std::vector<std::int8_t> xs(kMax * kMax, 99), ys(kMax * kMax, 99);
  std::vector<std::uint8_t> f(9 * kMax * kMax, 7);
  std::vector<float> data(kData * kData, -1.0f);
  float xpix = -1.0f, ypix = -1.0f;
  int xnum = -1, ynum = -1, code = -1, status = ST_GOOD();
  bool defined = false, flat = false;
  KYT_IN2DCLUT(name, code, xpix, ypix, kMax, kMax, xnum, ynum, xs.data(), ys.data(), f.data(),
               kData, kData, data.data(), defined, flat, status);
  if (code != 0 || status != ST_GOOD()) {
    if (defined || xnum != -1 || xpix != -1.0f || xs[0] != 99 || f[0] != 7 || data[0] != -1.0f)
      __builtin_trap();
    return 0;
  }
  if (!defined || xnum < 1 || xnum > kMax || ynum < 1 || ynum > kMax) __builtin_trap();
  if (flat && (xnum > kData || ynum > kData)) __builtin_trap();
  for (int y = 0; y < ynum; ++y)
    for (int x = 0; x < xnum; ++x) {
      const int p = y * kMax + x;
      if (xs[p] < -127 || ys[p] < -127) __builtin_trap();
      int sum = 0;
      for (int k = 0; k < 9; ++k) sum += f[9 * p + k];
      if (sum != 255) __builtin_trap();
    }
  return 0;
}
