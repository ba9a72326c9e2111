// Fuzz target: the distortion spline file reader over a file of any bytes.
// No input may crash or write past the caller's arrays; a file not read
// completely changes nothing, and a spline that is read can be evaluated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "kyt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string name = fuzz_scratch_file(
      "grid.spline", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  ConsoleCapture console;
  constexpr int kMax = 20;
  std::vector<float> xk1(kMax, -1.0f), yk1(kMax, -1.0f), c1(16 * 16, -1.0f);
  std::vector<float> xk2(kMax, -1.0f), yk2(kMax, -1.0f), c2(16 * 16, -1.0f);
  float xs = -1, ys = -1, xe = -1, ye = -1, grid = -1, xpix = -1, ypix = -1;
  int nx1 = -1, ny1 = -1, nx2 = -1, ny2 = -1, code = -1, status = ST_GOOD();
  KYT_IN_SPATIAL(true, kMax, kMax, name, code, xs, ys, xe, ye, grid, xpix, ypix, nx1, ny1,
                 xk1.data(), yk1.data(), c1.data(), nx2, ny2, xk2.data(), yk2.data(), c2.data(),
                 status);
  if (code != 0 || status != ST_GOOD()) {
    if (nx1 != -1 || ny2 != -1 || xs != -1 || xpix != -1 || xk1[0] != -1.0f || c2[0] != -1.0f)
      __builtin_trap();
    return 0;
  }
  if (nx1 < 8 || nx1 > kMax || ny1 < 8 || ny1 > kMax || nx2 < 8 || nx2 > kMax || ny2 < 8 ||
      ny2 > kMax)
    __builtin_trap();
  float value = 0.0f;
  MA_CAL_NBCUBSPLINE(kMax, nx1, xk1.data(), kMax, ny1, yk1.data(), 16 * 16, c1.data(), 1.0f,
                     1.0f, value, status);
  return 0;
}
