// PREDICTOR residuals and ENTROPY's Huffman code, against values worked
// out by hand and an independent Huffman construction.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "kyt_predictor.h"

namespace {

// Residuals of PREDICTOR over the whole of a W x H image given row by row.
std::vector<float> predict(int predictor, int w, int h, const std::vector<float>& data) {
  std::vector<float> out(data.size(), -999.0f);
  kyt_predict(predictor, w, 1, 1, w, h, data.data(), out.data());
  return out;
}

TEST(Predictor, ConstantAndRampImages) {
  EXPECT_EQ(predict(1, 4, 3, std::vector<float>(12, 5.0f)),
            std::vector<float>({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  std::vector<float> ramp;
  for (int j = 0; j < 3; ++j)
    for (int i = 1; i <= 4; ++i) ramp.push_back(static_cast<float>(i));
  EXPECT_EQ(predict(1, 4, 3, ramp), std::vector<float>({1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1}));
  // (i - 1 + i) / 2 truncates to i - 1.
  EXPECT_EQ(predict(2, 4, 3, ramp), std::vector<float>({1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1}));
}

TEST(Predictor, RoundingTruncationAndSaturation) {
  // 2.5 and -2.5 round to 3 and -3 (the first element is copied as it is).
  EXPECT_EQ(predict(1, 3, 1, {2.5f, -2.5f, 2.5f}), std::vector<float>({2.5f, -6.0f, 6.0f}));
  // a + b + c + d = -5 under predictor 4: -5 / 4 = -1, so x = 0 leaves 1.
  //   row 1: c = -2, b = -1, d = -1;  row 2: a = -1, x = 0
  EXPECT_EQ(predict(4, 3, 2, {-2, -1, -1, -1, 0, 7})[4], 1.0f);
  // Predictor 11 adds 2 before dividing by 4: (-5 + 2) / 4 = 0.
  EXPECT_EQ(predict(11, 3, 2, {-2, -1, -1, -1, 0, 7})[4], 0.0f);
  // Beyond the 32-bit range the values are held at its ends.
  EXPECT_EQ(predict(1, 2, 1, {0.0f, 3.0e9f})[1], 2147483647.0f);
  EXPECT_EQ(predict(1, 2, 1, {3.0e9f, -3.0e9f})[1], -4294967295.0f);
}

TEST(Predictor, EveryNeighbourFormulaOnTwoByTwo) {
  // Row 1 holds c b, row 2 holds a x.  Worked by hand with truncation
  // towards zero; the first three residuals are the same for every
  // predictor: c as it is, b - c along the first row, a - c up the first
  // column.
  struct Case {
    int predictor;
    float positive, negative;  // x - p for {c b a x} = {3 7 10 20}, {-3 -7 -10 0}
  };
  const Case cases[] = {
      {3, 20 - 6, 0 + 6},    // (a + b + c) / 3: 20 / 3, -20 / 3
      {5, 20 - 14, 0 + 14},  // a + b - c
      {6, 20 - 11, 0 + 11},  // (3a + 3b - 2c) / 4: 45 / 4, -45 / 4
      {7, 20 - 10, 0 + 10},  // (2a + 2b - c) / 3: 31 / 3, -31 / 3
      {9, 20 - 9, 0 + 8},    // (a + b + 1) / 2: 18 / 2, -16 / 2
      {10, 20 - 7, 0 + 6},   // (a + b + c + 1) / 3: 21 / 3, -19 / 3
  };
  for (const Case& c : cases) {
    EXPECT_EQ(predict(c.predictor, 2, 2, {3, 7, 10, 20}),
              std::vector<float>({3, 4, 7, c.positive}))
        << c.predictor;
    EXPECT_EQ(predict(c.predictor, 2, 2, {-3, -7, -10, 0}),
              std::vector<float>({-3, -4, -7, c.negative}))
        << c.predictor;
  }
}

TEST(Predictor, OneColumnRoiUsesTheRowBelowOnly) {
  // Predictors 4 and 11 on one column: x - b (nothing read beside the ROI).
  for (int p : {4, 11}) EXPECT_EQ(predict(p, 1, 3, {1, 4, 9}), std::vector<float>({1, 3, 5})) << p;
}

TEST(Predictor, PairPyramidOnePassOnFiveColumns) {
  std::vector<float> m = {10, 4, 7, 1, 6, 3, 5, 0, 0, 2};
  kyt_pair_pyramid(1, 5, 1, 1, 5, 2, m.data());
  // Means 7, 4 | 4, 0 with differences 6, 6 | -2, 0; then the means and the
  // unpaired column 5 differenced in scan order: 7 4 6 4 0 2.
  EXPECT_EQ(m, std::vector<float>({7, 6, -3, 6, 2, -2, -2, -4, 0, 2}));
}

// The cost of an optimal prefix code (sum of frequency x length), by the
// usual priority-queue construction.
std::int64_t optimal_cost(const std::vector<std::int64_t>& f) {
  std::priority_queue<std::int64_t, std::vector<std::int64_t>, std::greater<>> q(f.begin(), f.end());
  std::int64_t cost = 0;
  while (q.size() > 1) {
    const std::int64_t a = q.top();
    q.pop();
    const std::int64_t b = q.top();
    q.pop();
    cost += a + b;
    q.push(a + b);
  }
  return cost;
}

TEST(Huffman, DeepTreesKeepWholeCodes) {
  // Fibonacci frequencies make a tree far deeper than 16 levels.
  std::vector<std::int64_t> f(256, 0);
  std::int64_t x = 1, y = 1;
  for (int s = 100; s < 125; ++s) {
    f[static_cast<std::size_t>(s)] = x;
    const std::int64_t z = x + y;
    x = y;
    y = z;
  }
  const std::vector<std::string> codes = kyt_huffman_codes(f);
  std::int64_t cost = 0;
  std::size_t deepest = 0;
  for (std::size_t s = 0; s < f.size(); ++s) {
    cost += f[s] * static_cast<std::int64_t>(codes[s].size());
    deepest = std::max(deepest, codes[s].size());
    for (std::size_t t = 0; t < f.size(); ++t)  // no code begins another
      if (t != s) {
        ASSERT_NE(codes[t].rfind(codes[s], 0), 0u) << s << " " << t;
      }
  }
  EXPECT_GT(deepest, 16u);
  EXPECT_EQ(cost, optimal_cost(f));
}

TEST(Entropy, ConstantImageAndOverflowPixel) {
  std::vector<std::int32_t> work(131072);
  {
    ConsoleCapture console;
    int status = ST_GOOD();
    const std::vector<float> data(9, 5.0f);
    KYT_ENTROPY(3, 3, 1, 1, 3, 3, data.data(), work.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    for (const char* line : {"Value    5 frequency =      9\n",
                             "INFO: Entropy of image (bits per pixel) =      0.00000\n",
                             "      Theoretical maximum compression ratio = ************\n",
                             "Number of escaped pixels =          0\n",
                             "      Standard deviation of frequency histogram =      0.0000000\n",
                             "INFO: Weighted mean value of frequency histogram =      5.0000000\n",
                             "Value    5 code length =   1 Code = "})
      EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
  {
    ConsoleCapture console;
    int status = ST_GOOD();
    const std::vector<float> data = {70000.0f, 0.0f};
    KYT_ENTROPY(2, 1, 1, 1, 2, 1, data.data(), work.data(), status);
    const std::string out = console.output();
    // Escape and 0 have codes of 1 + 2 bits in all (the empty symbols
    // merge first); the escape adds 16 raw bits: (3 + 16) / 2.
    for (const char* line : {"      histogram =    1 probability =  5.00000E-01\n",
                             "Number of escaped pixels =          1\n",
                             "INFO: Huffman code bit rate (bits per pixel) =      9.50000\n"})
      EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
}

}  // namespace
