// Re-binning by whole and by real factors.
#include <gtest/gtest.h>

#include <cmath>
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

namespace {

// An origin far away or not finite maps every element far outside the
// output: nothing lands, and no element number overflows on the way.
TEST(MaRscale, FarOrNonFiniteOriginLandsNothing) {
  ConsoleCapture console;
  std::vector<float> in(4 * 4, 1.0f);
  for (float origin : {1e30f, -1e30f, INFINITY, std::nanf("")}) {
    int status = ST_GOOD();
    std::vector<float> out(4 * 4, -1.0f);
    MA_RSCALE(4, 4, in.data(), 1, 1, 4, 4, 0.5f, 2.0f, origin, origin, 1, 1, 4, 4, 4, 4,
              out.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(out, std::vector<float>(4 * 4, 0.0f)) << origin;
  }
}

TEST(MaRscale, SharesConserveIntensity) {
  ConsoleCapture console;
  int status = ST_GOOD();
  std::vector<float> in(4 * 4);
  for (int i = 0; i < 16; ++i) in[i] = static_cast<float>(i + 1);
  // Half scale: each 2 by 2 block summed into one element (up to the margin).
  std::vector<float> out(3 * 3, -1.0f);
  MA_RSCALE(4, 4, in.data(), 1, 1, 4, 4, 0.5f, 0.5f, 0.0f, 0.0f, 1, 1, 2, 2, 3, 3, out.data(),
            status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(out[ma_index(1, 1, 3)], 1 + 2 + 5 + 6, 1e-3f);
  EXPECT_NEAR(out[ma_index(2, 2, 3)], 11 + 12 + 15 + 16, 1e-3f);
  EXPECT_EQ(out[ma_index(3, 3, 3)], -1.0f);
  // Double scale: a quarter of each element in each of 2 by 2 elements.
  std::vector<float> big(8 * 8, -1.0f);
  MA_RSCALE(4, 4, in.data(), 1, 1, 4, 4, 2.0f, 2.0f, 0.0f, 0.0f, 1, 1, 8, 8, 8, 8, big.data(),
            status);
  ASSERT_EQ(status, ST_GOOD());
  for (int y = 1; y <= 8; ++y)
    for (int x = 1; x <= 8; ++x)
      EXPECT_NEAR(big[ma_index(x, y, 8)], in[ma_index((x + 1) / 2, (y + 1) / 2, 4)] / 4.0f, 1e-5f);
  // Odd factors: the total is kept.
  std::vector<float> odd(20 * 20, 0.0f);
  MA_RSCALE(4, 4, in.data(), 1, 1, 4, 4, 1.7f, 2.3f, 0.0f, 0.0f, 1, 1, 20, 20, 20, 20, odd.data(),
            status);
  double total = 0.0;
  for (float v : odd) total += v;
  EXPECT_NEAR(total, 136.0, 1e-3);
  // About a fixed point that stays put: with scale 3 about (2, 2) pixel 2
  // (coordinates 1..2) maps onto -1..2, output elements 0..2; element 0 lies
  // outside the output and its share is lost.
  std::vector<float> about(12 * 12, 0.0f);
  MA_RSCALE(4, 4, in.data(), 2, 2, 2, 2, 3.0f, 3.0f, 2.0f, 2.0f, 1, 1, 12, 12, 12, 12,
            about.data(), status);
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 4; ++x)
      EXPECT_NEAR(about[ma_index(x, y, 12)], (x <= 2 && y <= 2) ? 6.0f / 9.0f : 0.0f, 1e-5f);

  struct Case {
    float xs, ys;
    int xstrout, code;
  } cases[] = {{10.5f, 1, 1, 20021}, {1, 1e-6f, 1, 20022}, {1, 1, 0, 20005}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    std::vector<float> o(9, -1.0f);
    MA_RSCALE(4, 4, in.data(), 1, 1, 4, 4, c.xs, c.ys, 0, 0, c.xstrout, 1, 2, 2, 3, 3, o.data(),
              status);
    EXPECT_EQ(status, c.code);
    EXPECT_EQ(o, std::vector<float>(9, -1.0f));
  }
}

}  // namespace
