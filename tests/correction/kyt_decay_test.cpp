// The imaging-plate decay correction: factors against the decay model
// integrated numerically here, the defaults' known values, variances,
// escapes and a model that leaves no signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

struct Plate {
  int width, rows;
  std::vector<float> data, variances;
  Plate(int width, int rows)
      : width(width), rows(rows), data(width * rows, 2.0f), variances(width * rows, 3.0f) {}
  float at(int x, int y) const { return data[(y - 1) * width + x - 1]; }
  float var(int x, int y) const { return variances[(y - 1) * width + x - 1]; }
  void correct(const std::string& answers, int xs, int ys, int xe, int ye, int& status,
               std::string* output = nullptr) {
    ConsoleCapture console(answers);
    KYT_DECAY(width, rows, rows, xs, ys, xe, ye, true, data.data(), variances.data(), status);
    if (output) *output = console.output();
  }
};

// The remaining fraction of the signal, integrated over the exposure by
// Simpson's rule.
double mean_by_simpson(double t1, double exposure, double p, double tf, double ts) {
  const auto f = [&](double t) { return p * std::exp(-t / tf) + (1 - p) * std::exp(-t / ts); };
  if (exposure == 0.0) return f(t1);
  const int n = 200;
  const double h = exposure / n;
  double sum = f(t1) + f(t1 + exposure);
  for (int k = 1; k < n; ++k) sum += (k % 2 ? 4 : 2) * f(t1 + k * h);
  return sum * h / 3.0;
}

// Every test starts with the answers of a fresh run.
class DecayTest : public ::testing::Test {
 protected:
  void SetUp() override { kyt_decay_new_run(); }
};

TEST_F(DecayTest, DefaultsGiveTheKnownLargestFactors) {
  const std::pair<int, double> cases[] = {{1000, 1.051}, {2000, 1.090}};
  for (const auto& [rows, largest] : cases) {
    Plate p(2, rows);
    int status = kStatusGood;
    std::string out;
    p.correct("\n\n\n\n", 1, 1, 2, rows, status, &out);  // all defaults
    ASSERT_EQ(status, kStatusGood);
    EXPECT_NEAR(p.at(1, 1) / 2.0, largest, 5e-4) << rows;
    EXPECT_NE(out.find("INFO: Maximum correction factor = "), std::string::npos);
    EXPECT_EQ(p.at(2, rows), 2.0f);  // read first: unchanged
  }
}

TEST_F(DecayTest, FactorsFollowTheModelAndVariancesTakeTheirSquare) {
  // 88 micron scan (0.2429 s a line), exposure 30 s, 20 s before the scan;
  // the region rows 3..40 of 50, columns 2..3 of 4.
  for (double exposure : {30.0, 0.0}) {
    Plate p(4, 50);
    int status = kStatusGood;
    p.correct("NO\nNO\n" + std::to_string(exposure) + "\n20\n", 2, 3, 3, 40, status);
    ASSERT_EQ(status, kStatusGood);
    const auto mean = [&](int row) {
      const double t1 = 36.0 + 20.0 + (50 - row) * 0.2429;
      return mean_by_simpson(t1, exposure, 0.134264, 179.411, 6631.4);
    };
    double previous = 1.0;
    for (int row = 40; row >= 3; --row) {
      const double factor = mean(40) / mean(row);
      EXPECT_NEAR(p.at(2, row) / 2.0, factor, 2e-6) << row;
      EXPECT_NEAR(p.var(3, row) / 3.0, factor * factor, 4e-6) << row;
      EXPECT_GE(factor, previous);
      previous = factor;
    }
    for (int row : {1, 2, 41, 50}) EXPECT_EQ(p.at(2, row), 2.0f) << row;
    for (int col : {1, 4}) EXPECT_EQ(p.at(col, 10), 2.0f) << col;
  }
}

TEST_F(DecayTest, EscapeOrAModelWithoutSignalLeavesTheDataUnchanged) {
  const std::string answers[] = {
      "\\\\\n",                    // escape at the first question
      "NO\nYES\n10\n\\\\\n",       // escape at the last
      // Full control with both time constants 0: nothing remains.
      "YES\n0.5\n0\n0\n36\n120\n1482\n10\n60\n",
  };
  for (const auto& a : answers) {
    Plate p(2, 30);
    int status = kStatusGood;
    std::string out;
    p.correct(a, 1, 1, 2, 30, status, &out);
    EXPECT_TRUE(std::all_of(p.data.begin(), p.data.end(), [](float v) { return v == 2.0f; }))
        << a;
    if (a.rfind("YES", 0) == 0) {
      EXPECT_EQ(status, kStatusGood);
      EXPECT_NE(out.find("WARNING: The decay model leaves no signal"), std::string::npos);
    } else {
      EXPECT_EQ(status, kStatusUserEscape) << a;
    }
  }
}

}  // namespace
