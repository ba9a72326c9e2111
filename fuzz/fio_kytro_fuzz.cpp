// Fuzz target: the own image file reader and the item readers over a file
// of any bytes.  No input may crash, hang or read past the file or the
// arrays, and a reader that inputs nothing leaves the caller's size.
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
      "image.kyt", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  constexpr int kX = 48, kY = 40;
  std::vector<float> x(kX), y(kY), data(kX * kY), var(kX * kY);
  std::string name = path, title, xl, yl, zl;
  bool variances = true;
  int status = ST_GOOD(), ret = 0, xn = 5, yn = 5;
  float xp = 0, yp = 0, overload = 0;
  FIO_IN_KYTRO(true, kX, kY, variances, name, ret, xn, yn, x.data(), y.data(), data.data(),
               var.data(), title, xl, yl, zl, xp, yp, overload, status);
  if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
  if (ret != 0 && (xn != 5 || yn != 5)) __builtin_trap();  // a failure changes nothing
  if (title.size() > 80 || xl.size() > 80) __builtin_trap();

  // The item readers of the other types.
  IoDirectFile f;
  if (f.open(path, IoDirectFile::Access::kRead)) {
    status = ST_GOOD();
    std::vector<std::int32_t> ints(kX * kY);
    std::vector<std::uint8_t> flags(kX * kY);
    std::string strings[4];
    int n = 0, i = 0;
    FIO_FREAD_IARRAY(f, true, "data_array", kX, kY, ret, xn, yn, ints.data(), status);
    FIO_FREAD_L1ARRAY(f, "x_axis", kX, kY, ret, xn, yn, flags.data(), status);
    FIO_FREAD_CARRAY(f, "y_axis", 4, 16, ret, n, strings, status);
    FIO_FREAD_INTEGER(f, "header", ret, i, status);
    if (n < 0 || n > 4) __builtin_trap();
  }
  return 0;
}
