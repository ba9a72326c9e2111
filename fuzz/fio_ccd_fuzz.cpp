// Fuzz target: the Princeton, Hamamatsu and Photometrics readers over files
// of any bytes (the frame prompts answered with their defaults).  No input
// may crash a reader, make it read past the file or the arrays, or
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
  void check() const {
    const bool failed = ret != 0 || status != ST_GOOD();
    if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
    if (failed && (xn != 5 || yn != 5)) __builtin_trap();
    if (FIO_STREAMS.in_open) __builtin_trap();
  }
};

using Reader = void (*)(bool, int, int, bool&, std::string&, int&, int&, int&, float*, float*,
                        float*, float*, std::string&, std::string&, std::string&, std::string&,
                        int&);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ConsoleCapture console;
  const std::string_view all(reinterpret_cast<const char*>(bytes), size);
  const std::string path = fuzz_scratch_file("frame.ccd", all).string();
  for (Reader reader : {Reader(FIO_IN_PRINCETON), Reader(FIO_IN_HAMAMATSU),
                        Reader(FIO_IN_PHOTOMETRICS)}) {
    ConsoleCapture answers(path + "\n\n");
    Arrays a;
    std::string name;
    reader(false, kX, kY, a.variances, name, a.ret, a.xn, a.yn, a.x.data(), a.y.data(),
           a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, a.status);
    a.check();
  }
  return 0;
}
