// Re-binning by whole and by real factors.
#include <gtest/gtest.h>

#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

TEST(MaRrebin, SumsAndMeansOfWholeBlocks) {
  ConsoleCapture console;
  // 5 by 5 region, values x + 10 y; factors 2 ignore row 5 and column 5.
  std::vector<float> in(25);
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 5; ++x) in[ma_index(x, y, 5)] = static_cast<float>(x + 10 * y);
  std::vector<float> out(4 * 4, -9.0f);
  int status = ST_GOOD();
  int xend = 0, yend = 0;
  MA_RREBIN(5, 5, in.data(), 1, 1, 5, 5, 2, 2, false, 2, 3, 4, 4, out.data(), xend, yend, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(xend, 3);
  EXPECT_EQ(yend, 4);
  // Block (1..2, 1..2): 11 + 12 + 21 + 22 = 66; each step right adds 8, down 80.
  EXPECT_EQ(out[ma_index(2, 3, 4)], 66.0f);
  EXPECT_EQ(out[ma_index(3, 3, 4)], 74.0f);
  EXPECT_EQ(out[ma_index(2, 4, 4)], 146.0f);
  EXPECT_EQ(out[ma_index(3, 4, 4)], 154.0f);
  EXPECT_EQ(out[ma_index(1, 3, 4)], -9.0f);  // outside the output region
  EXPECT_EQ(out[ma_index(4, 4, 4)], -9.0f);

  MA_RREBIN(5, 5, in.data(), 2, 2, 4, 5, 3, 2, true, 1, 1, 4, 4, out.data(), xend, yend, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(xend, 1);
  EXPECT_EQ(yend, 2);
  EXPECT_FLOAT_EQ(out[ma_index(1, 1, 4)], (23 + 33) / 2.0f);
  EXPECT_FLOAT_EQ(out[ma_index(1, 2, 4)], (43 + 53) / 2.0f);
}

TEST(MaRrebin, ArgumentFaultsWriteNothing) {
  ConsoleCapture console;
  std::vector<float> in(25, 1.0f);
  struct Case {
    int xmaxout, ymaxout, xbin, ybin, xstrout, code, xend;
  } cases[] = {
      {0, 4, 2, 2, 1, 20001, -1},  {4, 0, 2, 2, 1, 20002, -1}, {4, 4, 0, 2, 1, 20017, -1},
      {4, 4, 2, 0, 1, 20018, -1},  {4, 4, 1, 2, 1, 20009, 5},  {4, 4, 2, 1, 1, 20010, 2},
      {4, 4, 6, 2, 1, 20005, 0},  // factor wider than the region: empty output region
      {4, 4, 2, 2, 0, 20005, 1},   // output start below 1
  };
  for (const auto& k : cases) {
    std::vector<float> out(16, -9.0f);
    int status = ST_GOOD();
    int xend = -1, yend = -1;
    MA_RREBIN(5, 5, in.data(), 1, 1, 5, 5, k.xbin, k.ybin, false, k.xstrout, 1, k.xmaxout,
              k.ymaxout, out.data(), xend, yend, status);
    EXPECT_EQ(status, k.code) << k.xbin << " " << k.ybin;
    EXPECT_EQ(xend, k.xend);
    for (float v : out) EXPECT_EQ(v, -9.0f);
  }
  int status = ST_GOOD();
  int xend, yend;
  std::vector<float> out(16);
  MA_RREBIN(5, 5, in.data(), 1, 1, 6, 5, 1, 1, false, 1, 1, 4, 4, out.data(), xend, yend, status);
  EXPECT_EQ(status, 20005);
}

}  // namespace
