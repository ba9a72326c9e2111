// Fuzz target: the R-AXIS, DIP-2000 and Fuji BAS-2000 readers over files of
// any bytes.  The input is the R-AXIS and DIP-2000 file; the Fuji header is
// its first line-fed part up to a byte 0x01, the Fuji pixels the rest.  No
// input may crash a reader, make it read past the file or the arrays, or
// allocate from its sizes; an image that is not input leaves the size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

namespace {

constexpr int kX = 40, kY = 30;

struct Arrays {
  std::vector<float> x = std::vector<float>(kX), y = std::vector<float>(kY),
                     data = std::vector<float>(kX * kY), var = std::vector<float>(kX * kY);
  std::string title, xl, yl, zl;
  bool variances = true;
  int status = ST_GOOD(), ret = 0, xn = 5, yn = 5;
  float xp = 0, yp = 0, overload = 0;
  void check(bool failed) const {
    if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
    if (failed && (xn != 5 || yn != 5)) __builtin_trap();
    if (FIO_STREAMS.in_open) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ConsoleCapture console;
  const std::string_view all(reinterpret_cast<const char*>(bytes), size);
  const std::string path = fuzz_scratch_file("plate.osc", all).string();
  {
    Arrays a;
    std::string name = path;
    FIO_IN_RAXIS(true, kX, kY, a.variances, name, a.ret, a.xn, a.yn, a.x.data(), a.y.data(),
                 a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, a.xp, a.yp, a.overload,
                 a.status);
    a.check(a.ret != 0 || a.status != ST_GOOD());
  }
  {
    ConsoleCapture answers(path + "\n" + (size > 0 && (bytes[0] & 1) ? "YES" : "NO") + "\n");
    Arrays a;
    FIO_IN_DIP2000(kX, kY, a.variances, a.xn, a.yn, a.x.data(), a.y.data(), a.data.data(),
                   a.var.data(), a.title, a.xl, a.yl, a.zl, a.status);
    a.check(a.status != ST_GOOD());
  }
  {
    const std::size_t cut = all.find('\x01');
    const std::string header = fuzz_scratch_file("scan.inf", all.substr(0, cut)).string();
    fuzz_scratch_file("scan.img", cut == std::string_view::npos ? "" : all.substr(cut + 1));
    ConsoleCapture answers;
    Arrays a;
    std::string name = header;
    FIO_IN_BAS2000(false, kX, kY, a.variances, name, a.ret, a.xn, a.yn, a.x.data(), a.y.data(),
                   a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, a.xp, a.yp, a.status);
    a.check(a.ret != 0 || a.status != ST_GOOD());
  }
  return 0;
}
