// Fuzz target: the BSL reader over header files of any bytes.  The header is
// the input up to a byte 0x01, the rest the data-set file "d" beside it.  No
// input may crash the reader, make it read past the file or the arrays, or
// leave the folder; an image that is not input leaves the size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

namespace {

constexpr int kX = 40, kY = 30;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(bytes), size);
  const std::size_t cut = all.find('\x01');
  const std::string header = fuzz_scratch_file("h.bsl", all.substr(0, cut)).string();
  fuzz_scratch_file("d", cut == std::string_view::npos ? "" : all.substr(cut + 1));
  ConsoleCapture console;
  FIO_BSL_STATE = {};
  std::vector<float> x(kX), y(kY), data(kX * kY), var(kX * kY);
  std::string name = header, title, xl, yl, zl;
  bool variances = true;
  int status = ST_GOOD(), ret = 0, xn = 5, yn = 5;
  float overload = 0.0f;
  FIO_IN_BSL(true, kX, kY, variances, name, ret, xn, yn, x.data(), y.data(), data.data(),
             var.data(), title, xl, yl, zl, overload, status);
  if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
  if ((ret != 0 || status != ST_GOOD()) && (xn != 5 || yn != 5)) __builtin_trap();
  return 0;
}
