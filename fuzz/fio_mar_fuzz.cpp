// Fuzz target: the MAR reader (both forms, the packed-image decoder and the
// overload tables) over a file of any bytes, read unpacked and packed.  No
// header may crash it, make it read past the file or the arrays, allocate
// from its sizes or hang; an image that is not input leaves the caller's
// size.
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
      "scan.image", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  constexpr int kX = 40, kY = 30;
  for (bool packed : {false, true}) {
    std::vector<float> x(kX), y(kY), data(kX * kY), var(kX * kY);
    std::string name = path, title = "t", xl, yl, zl;
    bool variances = true;
    int status = ST_GOOD(), ret = 0, xn = 5, yn = 5;
    float xp = 0, yp = 0;
    FIO_IN_MAR(true, packed, kX, kY, variances, name, ret, xn, yn, x.data(), y.data(),
               data.data(), var.data(), title, xl, yl, zl, xp, yp, status);
    if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
    if ((ret != 0 || status != ST_GOOD()) && (xn != 5 || yn != 5)) __builtin_trap();
    if (FIO_STREAMS.in_open) __builtin_trap();
  }
  return 0;
}
