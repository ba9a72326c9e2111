// Fuzz target: the TIFF / ImageQuant reader over a file of any bytes.  No
// input may crash, over-read or allocate beyond the file, and a reader that
// inputs nothing returns size 0.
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
      "image.tif", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  constexpr int kX = 40, kY = 30;
  for (bool iq : {false, true}) {
    std::vector<float> x(kX), y(kY), data(kX * kY), var(kX * kY);
    std::string name = path, title, xl, yl, zl;
    bool variances = true;
    int status = ST_GOOD(), ret = 0, xn = 5, yn = 5;
    // A given file re-uses the saved region: the whole of the arrays.
    FIO_IQ_STATE = {1, 1, kX, kY, 1, 1};
    FIO_IN_IQ(true, false, iq, iq, kX, kY, variances, name, ret, xn, yn, x.data(), y.data(),
              data.data(), var.data(), title, xl, yl, zl, status);
    if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
    if (ret != 0 && (xn != 5 || yn != 5)) __builtin_trap();  // a failure changes nothing
  }
  return 0;
}
