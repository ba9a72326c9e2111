// Triangle re-binning with outside coordinates (transformations and
// distortion tables from files and macros): one triangle and its value
// into a small output region.
#include <vector>

#include "fuzz_support.h"
#include "ma.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console;
  FuzzReader in(data, size);
  const int xmax = in.byte() % 16 + 1, ymax = in.byte() % 16 + 1;
  const int xs = in.byte() % 18, ys = in.byte() % 18;
  const int xe = in.byte() % 18, ye = in.byte() % 18;
  std::vector<float> out(static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax), 0.0f);
  int xign = 0, yign = 0;
  while (!in.empty()) {
    float v[8];
    for (float& f : v) f = in.real();
    int status = kStatusGood;
    MA_TRIREBIN(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], xmax, ymax, xs, ys, xe, ye, xign,
                yign, out.data(), status);
    float ll = 0, lr = 0, ul = 0, ur = 0;
    status = kStatusGood;
    MA_CAL_TRILINES(v[0], v[1], v[2], v[3], v[4], v[5], v[6] - 1.0f, v[7] - 1.0f, 1.0f, ll, lr, ul,
                    ur, status);
  }
  return 0;
}
