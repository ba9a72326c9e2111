// The interactive polynomial fit: the orders offered and printed, the
// proposed order, the accept loop and its escapes, the graph's points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"

namespace {

// Runs one interactive fit from scripted answers and keeps what it returned and printed. The
// constructor sizes the arrays from the highest order, run makes the call and stores the console
// text, and printed_orders counts lines in that text, so it means something only after run. The
// caller owns the status and sets it good beforehand.
struct Fit {
  int max_order;
  std::vector<float> w, table, residuals, coefficients;
  float xmin = 0, xmax = 0;
  int order = -1;
  std::string output;
  // The table holds (max_order + 1) squared entries, 201 x 201 by default. The coefficients start
  // at -99 so that a test can tell whether the fit wrote them.
  explicit Fit(int max_order = 200)
      : max_order(max_order), w(3000), table((max_order + 1) * (max_order + 1)),
        residuals(max_order + 1), coefficients(max_order + 1, -99.0f) {}
  // Each answer ends in a newline, and an empty line takes the proposed order. A max_coefficients
  // of 0 sets no limit, while 5 allows orders 0 to 4.
  void run(const std::vector<float>& x, const std::vector<float>& y, const std::string& answers,
           int& status, int max_coefficients = 0) {
    ConsoleCapture console(answers);
    KYT_POLYNOMIAL(max_coefficients, 3000, static_cast<int>(x.size()), x.data(), y.data(),
                   max_order, w.data(), table.data(), residuals.data(), xmin, xmax, order,
                   coefficients.data(), status);
    output = console.output();
  }
  int printed_orders() const {
    int count = 0;
    // Stepping one past each match keeps the search from finding the same line again.
    for (std::size_t at = 0; (at = output.find("Order = ", at)) != std::string::npos; ++at)
      ++count;
    return count;
  }
};

TEST(PolynomialFitTest, TwoPointsOfferOnlyTheConstant) {
  Fit f;
  int status = kStatusGood;
  // Order 1 lies outside 0..0 and is asked again; the default is 0.
  f.run({1.0f, 3.0f}, {2.0f, 6.0f}, "1\n\nYES\n", status);
  ASSERT_EQ(status, kStatusGood) << f.output;
  EXPECT_EQ(f.printed_orders(), 1);
  EXPECT_EQ(f.order, 0);
  // The constant term is stored doubled: the mean of 2 and 6 is 4, so coefficient 0 is 8.
  EXPECT_FLOAT_EQ(f.coefficients[0] / 2.0f, 4.0f);  // the mean
  EXPECT_EQ(f.xmin, 1.0f);
  EXPECT_EQ(f.xmax, 3.0f);
}

TEST(PolynomialFitTest, PrintedOrdersStopAtThirtyOrAtTheCoefficientLimit) {
  std::vector<float> x(40), y(40);
  for (int i = 0; i < 40; ++i) x[i] = static_cast<float>(i), y[i] = static_cast<float>(i % 7);
  Fit f;
  int status = kStatusGood;
  f.run(x, y, "\nYES\n", status);
  ASSERT_EQ(status, kStatusGood);
  // Orders 0 to 30 make 31 lines, although 40 points and a highest order of 200 would leave room
  // for more.
  EXPECT_EQ(f.printed_orders(), 31);
  EXPECT_NE(f.output.find("Order =  30 residual = "), std::string::npos);
  Fit limited;
  limited.run(x, y, "9\n\nYES\n", status, 5);  // 9 is outside 0..4
  EXPECT_EQ(limited.printed_orders(), 5);
  EXPECT_LE(limited.order, 4);
}

TEST(PolynomialFitTest, EqualResidualsProposeTheLowerOrder) {
  // A constant fits exactly at every order: order 0 is proposed.
  Fit f;
  int status = kStatusGood;
  f.run({0, 1, 2, 3, 4, 5}, {5, 5, 5, 5, 5, 5}, "\nYES\n", status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_EQ(f.order, 0);
}

TEST(PolynomialFitTest, RejectedFitsAskForAnotherOrder) {
  // y = 1 + 2x on 0..3 is 4 + 3t in t = (2x - 3) / 3: coefficients 8 and 3.
  Fit f;
  int status = kStatusGood;
  // Order 0 is refused with NO, which brings back the order question; order 1 is then accepted.
  f.run({0, 1, 2, 3}, {1, 3, 5, 7}, "0\nNO\n1\nYES\n", status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_EQ(f.order, 1);
  EXPECT_NEAR(f.coefficients[0], 8.0f, 1e-5f);
  EXPECT_NEAR(f.coefficients[1], 3.0f, 1e-5f);
  EXPECT_NE(f.output.find("ACCEPT FIT"), f.output.rfind("ACCEPT FIT"));  // asked twice
}

TEST(PolynomialFitTest, EscapesEndTheFit) {
  // The C++ literal is two backslashes on a line. The first script escapes at the order question,
  // the second at the one asked again after a refused fit.
  for (const char* answers : {"\\\\\n", "\nNO\n\\\\\n"}) {
    Fit f;
    int status = kStatusGood;
    f.run({0, 1, 2, 3}, {1, 3, 5, 7}, answers, status);
    EXPECT_EQ(status, kStatusUserEscape) << answers;
  }
  Fit f;
  int status = kStatusGood;
  f.run({0, 1, 2, 3}, {1, 3, 5, 7}, "\\\\\n", status);
  // An escape before any order is chosen leaves the caller's coefficients as they were.
  EXPECT_EQ(f.coefficients[0], -99.0f);
}

TEST(PolynomialFitTest, ArgumentFaults) {
  for (int n : {0, 1}) {  // not above 1
    Fit f;
    int status = kStatusGood;
    std::vector<float> x(n, 1.0f);
    f.run(x, x, "", status);
    EXPECT_EQ(status, kKytBase + 17) << n;
  }
  // The two points are enough for a fit, so only the highest order of 0 can cause this fault.
  Fit f(0);
  int status = kStatusGood;
  f.run({0, 1}, {0, 1}, "", status);
  EXPECT_EQ(status, kKytBase + 1);
}

TEST(PolynomialFitTest, GraphPointsFillEachIntervalAndEndAtTheLastPoint) {
  const std::vector<float> x = {0, 1, 3}, y = {2, -1, 4};
  // px and py hold two columns of 9: the data points from index 0 and the curve from index 9.
  std::vector<float> table(9, 0.0f), coefficients(3), px(18), py(18);
  // As the constant term is stored doubled, 4 stands for a curve at 2.
  table[0] = 4.0f;  // order 0: the constant 2
  float ymin = 0, ymax = 0;
  int status = kStatusGood;
  KYT_POLYFIT2(3, 3, x.data(), y.data(), 2, table.data(), 0, 9, coefficients.data(), ymin, ymax,
               px.data(), py.data(), status);
  ASSERT_EQ(status, kStatusGood);
  // Nine curve points over two intervals give four steps each: 0.25 wide from 0 to 1, then 0.5
  // wide from 1 to 3.
  EXPECT_EQ(std::vector<float>(px.begin() + 9, px.end()),
            (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1, 1.5f, 2, 2.5f, 3}));
  EXPECT_EQ(std::vector<float>(py.begin(), py.begin() + 3), y);
  EXPECT_EQ(py[17], 2.0f);
  // The range comes from the data here, -1 to 4, since the flat curve at 2 lies inside it.
  EXPECT_EQ(ymin, -1.0f);
  EXPECT_EQ(ymax, 4.0f);
}

}  // namespace

namespace {

class PolynomialFitGraphTest : public OffscreenGraphicsTest {};

// With a window open the fit is drawn over the points, titled, and the
// graph's display region is given back afterwards.
TEST_F(PolynomialFitGraphTest, FitIsDrawnAndTheDisplayRegionRestored) {
  float before[4] = {};
  // An unusual region is set first, so that a reset to some default would not pass for a restore.
  GS_SET_DDR(-5.0f, -6.0f, 7.0f, 8.0f, status);
  GS_INQ_DDR(before[0], before[1], before[2], before[3], status);
  console.feed("\nYES\n");
  const std::vector<float> x = {0, 1, 2, 3}, y = {1, 3, 5, 7};
  // Sized for 4 points and a highest order of 2: the table needs 3 x 3 entries.
  std::vector<float> w(4), table(9), residuals(3), coefficients(3);
  float xmin = 0, xmax = 0;
  int order = -1;
  KYT_POLYNOMIAL(0, 4, 4, x.data(), y.data(), 2, w.data(), table.data(), residuals.data(), xmin,
                 xmax, order, coefficients.data(), status);
  ASSERT_EQ(status, kStatusGood);
  bool titled = false;
  for (const auto& t : calls("text")) titled = titled || t.text == "Polynomial Fit to Data";
  EXPECT_TRUE(titled);
  EXPECT_FALSE(calls("polyline").empty());
  float after[4] = {};
  GS_INQ_DDR(after[0], after[1], after[2], after[3], status);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(after[k], before[k]) << k;
}

}  // namespace
