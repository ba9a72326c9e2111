// Fuzz target: the text readers (the first number of each line, X/Y
// columns, 2-D text images, PDS scans, CURVINO curves) over files of any
// bytes.  The dialogue answers come from the first byte.  No input may crash a reader,
// make it hang or write past the arrays; a failed read leaves the size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

namespace {

constexpr int kX = 12, kY = 5;

}  // namespace

// The five readers run in turn on one file, each in its own block with fresh arrays and sizes, so
// that each check sees only its own reader's result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ConsoleCapture console;
  const std::string_view all(reinterpret_cast<const char*>(bytes), size);
  const std::string path = fuzz_scratch_file("numbers.txt", all).string();
  const int pick = size > 0 ? bytes[0] : 0;
  {
    std::vector<float> values(kX);
    int retstat = 0, n = -1, status = ST_GOOD();
    FIO_IN_1DASCII(path, kX, retstat, n, values.data(), status);
    if (n > kX || FIO_STREAMS.in_open) __builtin_trap();
  }
  {
    // State kept between calls is reset so that the outcome depends on this input alone and a
    // crash can be replayed.
    FIO_FREEFORMAT_STATE = {};
    // A first byte of 7 answers with the path, an empty line, 1, 2, 0, 1 and 4.
    const std::string answers = path + "\n\n" + std::to_string(pick % 3) + "\n" +
                                std::to_string(pick % 5) + "\n0\n" + std::to_string(pick % 3) +
                                "\n" + std::to_string(pick % 4 + 1) + "\n";
    ConsoleCapture dialogue(answers);
    std::vector<float> x(kX), y(kX);
    int n = 3, status = ST_GOOD();
    std::string name;
    FIO_IN_FREEFORMAT("", kX, n, x.data(), y.data(), name, status);
    if (n < 0 || n > kX) __builtin_trap();
  }
  {
    FIO_2DASCII_STATE = {};
    // The first two numbers run to 15 and 7, past kX = 12 and kY = 5, so answers above the array
    // sizes are tried as well. A first byte of 20 gives 6, 7 and 0.
    const std::string answers = path + "\n" + std::to_string(pick % 15 + 1) + "\n" +
                                std::to_string(pick % 7 + 1) + "\n" + std::to_string(pick % 2) +
                                "\n";
    ConsoleCapture dialogue(answers);
    std::vector<float> x(kX), y(kY), data(kX * kY), var(kX * kY);
    std::string name = "start.txt", t, xl, yl, zl;
    int retstat = 0, xn = 5, yn = 5, status = ST_GOOD();
    FIO_IN_2DASCII(kX, kY, true, name, retstat, xn, yn, x.data(), y.data(), data.data(),
                   var.data(), t, xl, yl, zl, status);
    // The starting 5 by 5 already lies in range, so an untouched size passes here, and the next
    // test tells whether a failure altered it.
    if (xn < 1 || xn > kX || yn < 1 || yn > kY) __builtin_trap();
    if ((retstat != 0 || status != ST_GOOD()) && (xn != 5 || yn != 5)) __builtin_trap();
  }
  {
    std::vector<float> x(kX), values(kX), var(kX);
    std::string name = path, t, xl, zl;
    bool variances = true;
    // No curve can have length -1, so a length stored by a failed read shows up in the check
    // below.
    int retstat = 0, n = -1, status = ST_GOOD();
    float xp = 0;
    FIO_IN_PDS(true, kX, variances, name, retstat, n, x.data(), values.data(), var.data(), t, xl,
               zl, xp, status);
    if (n > kX || ((retstat != 0 || status != ST_GOOD()) && n != -1)) __builtin_trap();
  }
  {
    ConsoleCapture dialogue(path + "\n");
    std::vector<float> x(kX), values(kX), var(kX);
    std::string name = path, t, xl, zl;
    int retstat = 0, n = -1, status = ST_GOOD();
    float xp = 0.25f;
    // Both settings of the flag are reached: true for an even first byte, false for an odd one.
    FIO_IN_CURVINO(false, kX, pick % 2 == 0, name, retstat, n, x.data(), values.data(),
                   var.data(), t, xl, zl, xp, status);
    if (n > kX || ((retstat != 0 || status != ST_GOOD()) && n != -1)) __builtin_trap();
  }
  return 0;
}
