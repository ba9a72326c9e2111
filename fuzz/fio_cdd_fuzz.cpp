// Fuzz target: the "Compressed Diffraction Data" reader over files of any
// bytes.  No input may crash it, make it read past the file or the arrays,
// or allocate from its sizes; a file that is not input leaves the data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  constexpr int kX = 40, kY = 30;
  ConsoleCapture console;
  const std::string_view all(reinterpret_cast<const char*>(bytes), size);
  const std::string path = fuzz_scratch_file("image.cdd", all).string();
  ConsoleCapture answers(path + "\n");
  std::vector<float> x(kX), y(kY), data(kX * kY, -1.0f), var(kX * kY);
  std::string title, xl, yl, zl;
  int status = ST_GOOD(), xn = 5, yn = 5;
  FIO_IN_CDD(kX, kY, true, xn, yn, x.data(), y.data(), data.data(), var.data(), title, xl, yl, zl,
             status);
  if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
  if (xn == 0 && data[0] != -1.0f) __builtin_trap();
  return 0;
}
