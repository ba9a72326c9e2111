// Point-in-polygon set-up and queries (masks drawn by the user, macros):
// the input gives the vertex count, the work-array sizes, the vertices
// (closed by repeating the first) and the points asked about.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "ma.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console;
  FuzzReader in(data, size);
  const int n = in.byte() % 40 + 2;
  const int lw = in.byte() * 4 + 1;
  const int liw = in.byte() + 1;
  const int opt = in.byte() % 2;
  std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  for (int k = 0; k < n - 1; ++k) {
    x[static_cast<std::size_t>(k)] = in.real();
    y[static_cast<std::size_t>(k)] = in.real();
  }
  x.back() = x.front();
  y.back() = y.front();
  std::vector<float> w(static_cast<std::size_t>(lw));
  std::vector<std::int16_t> iw(2 * static_cast<std::size_t>(liw));
  MA_GA05A(n, opt, w.data(), lw, iw.data(), liw, x.data(), y.data(), nullptr, nullptr, nullptr);
  for (int q = 0; q < 16 && !in.empty(); ++q) {
    const float xp = in.real(), yp = in.real();
    float result = 0.0f;
    MA_GA05B(xp, yp, result, n, opt, w.data(), lw, iw.data(), liw, x.data(), y.data(), nullptr,
             nullptr, nullptr);
    MA_GA05C(xp, yp, result);
  }
  return 0;
}
