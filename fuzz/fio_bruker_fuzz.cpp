// Fuzz target: the Bruker frame reader over a file of any bytes.  No header
// may crash it, make it read past the file or the arrays, or allocate from
// its sizes, and a frame that is not input leaves the caller's size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ConsoleCapture console;
  const std::string path = fuzz_scratch_file(
      "frame.001", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  constexpr int kX = 40, kY = 30;
  std::vector<float> x(kX), y(kY), data(kX * kY), var(kX * kY);
  std::string name = path, title, xl, yl, zl;
  bool variances = true;
  int status = ST_GOOD(), ret = 0, xn = 5, yn = 5;
  float xp = 0, yp = 0, overload = 0;
  FIO_IN_BRUKER(true, kX, kY, variances, name, ret, xn, yn, x.data(), y.data(), data.data(),
                var.data(), title, xl, yl, zl, xp, yp, overload, status);
  if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
  if ((ret != 0 || status != ST_GOOD()) && (xn != 5 || yn != 5)) __builtin_trap();
  // The stream is closed whatever happened.
  if (FIO_STREAMS.in_open) __builtin_trap();
  return 0;
}
