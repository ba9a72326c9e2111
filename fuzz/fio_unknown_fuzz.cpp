// Fuzz target: the unknown-format deduction over a file of any bytes, with
// either answer to "INPUT DATA".  Nothing may crash or read past the file or
// the arrays; what is handed back fits the arrays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string path = fuzz_scratch_file(
      "image.dat", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  const int lower = 4 + static_cast<int>(size % 300);
  ConsoleCapture console(path + "\n" + std::to_string(lower) + "\n" +
                         (size % 2 == 0 ? "YES" : "NO") + "\n");
  FIO_UNKNOWN_STATE = {};
  constexpr int kX = 200, kY = 150;
  std::vector<float> x(kX), y(kY), data(kX * kY), var(kX * kY);
  std::string title, xl, yl, zl;
  bool variances = false;
  int status = ST_GOOD(), xn = 5, yn = 5;
  FIO_IN_UNKNOWN(kX, kY, variances, xn, yn, x.data(), y.data(), data.data(), var.data(), title,
                 xl, yl, zl, status);
  if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
  if (FIO_STREAMS.in_open) __builtin_trap();
  return 0;
}
