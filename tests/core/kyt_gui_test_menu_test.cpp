// The TEST menu and the triangle filler, played from macros on the
// off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui_session.h"

namespace {

constexpr const char* kDataNeeded = "DATA NEEDED, BUT NONE IS DEFINED";

class TestMenu : public GuiSession {
 protected:
  void run(const std::vector<std::string>& lines) {
    play(lines);
    KYT_GUI_TEST(session_, status);
  }
  // An item refused ends the played macro there (its next line never read).
  void refused(const std::vector<std::string>& lines) {
    play_to_refusal(lines, [&] { KYT_GUI_TEST(session_, status); });
  }
  float at(int x, int y) const {
    return KYT_COM_ARRAYS.DATA[(y - 1) * KYT_COM_ARRAYS.XMAXDAT + (x - 1)];
  }
};

TEST_F(TestMenu, GaussianWithoutDataMakesSimulatedData) {
  // Not square: the peak lies at Y = half the number of columns too.
  arrays(40, 60);
  // POISSON's refusal ends the played macro there.
  refused({"POISSON", "EXIT"});
  run({"GAUSSIAN", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(drawn(kDataNeeded), 1);  // POISSON without data
  EXPECT_GE(drawn("WELCOME TO THE TEST"), 1);
  EXPECT_TRUE(data_.DEFINED);
  EXPECT_EQ(data_.TITLE, "Simulated Data");
  EXPECT_EQ(data_.XLABEL, "Columns");
  EXPECT_EQ(data_.YLABEL, "Rows");
  EXPECT_EQ(data_.ZLABEL, "Intensity");
  EXPECT_EQ(roi().XNUMDAT, 40);
  EXPECT_EQ(roi().YENDELM, 60);
  // Centre (20, 20) in data coordinates, widths 75 and 50: the pixels
  // (20, 20) and (21, 21) have their centres half a pixel away on each axis.
  // The Gaussian comes from a table: within 2e-4 of its value.
  const auto gauss = [](double dx, double dy) {
    return 1000.0 * std::exp(-0.5 * (dx * dx / (75.0 * 75.0) + dy * dy / (50.0 * 50.0)));
  };
  EXPECT_NEAR(at(20, 20), gauss(0.5, 0.5), 0.2);
  EXPECT_NEAR(at(21, 21), gauss(0.5, 0.5), 0.2);
  EXPECT_NEAR(at(1, 60), gauss(19.5, 39.5), 0.15);
  EXPECT_NEAR(at(40, 1), gauss(19.5, 19.5), 0.2);
  // The peak: no pixel above those four.
  float peak = 0.0f;
  for (int i = 0; i < 40 * 60; ++i) peak = std::max(peak, KYT_COM_ARRAYS.DATA[i]);
  EXPECT_EQ(peak, at(20, 20));
  EXPECT_NEAR(peak, 1000.0f, 0.5f);
  EXPECT_NEAR(KYT_COM_ARRAYS.XAXIS[0], 0.5f, 1.0e-6f);
  EXPECT_NEAR(KYT_COM_ARRAYS.YAXIS[59], 59.5f, 1.0e-6f);
}

TEST_F(TestMenu, GaussianWithDataAddsToTheRegionOnly) {
  arrays(30, 30);
  define_data(30, 30);
  KYT_COM_ARRAYS.current = DataExtent{30, 30, 10, 10, 20, 20};
  run({"GAUSSIAN", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(data_.TITLE, "Test image");
  EXPECT_FLOAT_EQ(at(5, 5), 10.0f);
  EXPECT_NEAR(at(15, 15), 30.0 + 1000.0 * std::exp(-0.5 * (0.25 / 5625.0 + 0.25 / 2500.0)),
              0.2);
}

TEST_F(TestMenu, PoissonGivesWholeCountsAndCopiesThemToTheVariances) {
  arrays(20, 20, true, true);
  define_data(20, 20);
  run({"POISSON", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  double sum = 0.0;
  for (int i = 0; i < 400; ++i) {
    const float v = KYT_COM_ARRAYS.DATA[i];
    EXPECT_EQ(v, std::floor(v));
    EXPECT_EQ(KYT_COM_ARRAYS.VARIANCES[i], v);
    sum += v;
  }
  // The mean of x + y over the image is 21; 400 counts average close to it.
  EXPECT_NEAR(sum / 400.0, 21.0, 1.5);
}

// The three default vertices (15, 2), (15, 19), (5, 10) and the constant.
const std::vector<std::string> kDefaults = {"15", "2", "15", "19", "5", "10"};

// Whether pixel (x, y) lies inside the triangle by at least MARGIN pixels
// (negative: outside by at least -MARGIN).
double inside_by(double x, double y) {
  const double v[3][2] = {{15, 2}, {15, 19}, {5, 10}};
  double least = 1.0e9;
  for (int k = 0; k < 3; ++k) {
    const double* a = v[k];
    const double* b = v[(k + 1) % 3];
    const double* c = v[(k + 2) % 3];
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double len = std::hypot(ex, ey);
    const double side = (ex * (y - a[1]) - ey * (x - a[0])) / len;
    const double third = (ex * (c[1] - a[1]) - ey * (c[0] - a[0])) / len;
    least = std::min(least, third > 0 ? side : -side);
  }
  return least;
}

TEST_F(TestMenu, TriangleWithTheDefaults) {
  arrays(24, 24);
  std::vector<std::string> lines = {"TRIANGLE"};
  lines.insert(lines.end(), kDefaults.begin(), kDefaults.end());
  lines.insert(lines.end(), {"1.0", "EXIT"});
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(data_.TITLE, "Simulated Data");
  EXPECT_TRUE(wrote("y_min, y_max =      2    19"));
  int inside = 0;
  for (int y = 1; y <= 24; ++y)
    for (int x = 1; x <= 24; ++x) {
      const bool vertex = (x == 15 && y == 2) || (x == 15 && y == 19) || (x == 5 && y == 10);
      const double margin = inside_by(x, y);
      if (vertex) {
        EXPECT_FLOAT_EQ(at(x, y), 2.0f) << x << "," << y;
      } else if (margin > 0.75) {
        EXPECT_FLOAT_EQ(at(x, y), 1.0f) << x << "," << y;
        ++inside;
      } else if (margin < -0.75) {
        EXPECT_FLOAT_EQ(at(x, y), 0.0f) << x << "," << y;
      } else {
        EXPECT_TRUE(at(x, y) == 0.0f || at(x, y) == 1.0f) << x << "," << y;
      }
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(KYT_TRIANGLE_VALUES.X[2], 5);
}

TEST_F(TestMenu, TriangleRegionZeroConstantAndCancel) {
  arrays(24, 24);
  define_data(24, 24);
  // A triangle (5, 8), (10, 12), (1, 10) within the region rows 8..12 and
  // columns 1..10: nothing outside the region changes.
  KYT_COM_ARRAYS.current = DataExtent{24, 24, 1, 8, 10, 12};
  std::vector<float> before(KYT_COM_ARRAYS.DATA, KYT_COM_ARRAYS.DATA + 24 * 24);
  run({"TRIANGLE", "5", "8", "10", "12", "1", "10", "5.0", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  for (int y = 1; y <= 24; ++y)
    for (int x = 1; x <= 24; ++x)
      if (y < 8 || y > 12 || x > 10) {
        EXPECT_FLOAT_EQ(at(x, y), before[(y - 1) * 24 + x - 1]) << x << "," << y;
      }
  EXPECT_FLOAT_EQ(at(5, 8), before[7 * 24 + 4] + 10.0f);  // a vertex: twice
  EXPECT_FLOAT_EQ(at(5, 10), before[9 * 24 + 4] + 5.0f);

  // A constant of 0.0 changes nothing and lists no rows; an escape keeps
  // the data and the answers.
  console.clear();
  before.assign(KYT_COM_ARRAYS.DATA, KYT_COM_ARRAYS.DATA + 24 * 24);
  run({"TRIANGLE", "5", "8", "10", "12", "1", "10", "0.0", "TRIANGLE", "\\\\", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(wrote("y_min"));
  for (int i = 0; i < 24 * 24; ++i) EXPECT_EQ(KYT_COM_ARRAYS.DATA[i], before[i]) << i;
  EXPECT_FLOAT_EQ(KYT_TRIANGLE_VALUES.CONSTANT, 0.0f);
}

// A triangle taller than 4096 rows fills all its rows.
TEST_F(TestMenu, TriangleTallerThanTheOldRowLimit) {
  arrays(8, 5000, false);
  KYT_COM_ARRAYS.current = DataExtent{8, 5000, 1, 1, 8, 5000};
  data_.DEFINED = true;
  for (int i = 0; i < 8 * 5000; ++i) KYT_COM_ARRAYS.DATA[i] = 0.0f;
  play({"1", "1", "1", "5000", "8", "2500", "1.0"});
  KYT_TRIANGLE(8, 5000, 1, 1, 8, 5000, KYT_COM_ARRAYS.DATA, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FLOAT_EQ(at(1, 4500), 1.0f);
  EXPECT_FLOAT_EQ(at(1, 5000), 2.0f);
  EXPECT_FLOAT_EQ(at(8, 4500), 0.0f);
}

TEST_F(TestMenu, TriangleRefusesBadDimensionsAndRegions) {
  struct Case {
    int xmax, ymax, xs, ys, xe, ye, code;
  };
  std::vector<float> data(100);
  for (const Case& c : {Case{0, 10, 1, 1, 1, 1, 110001}, Case{10, 0, 1, 1, 1, 1, 110002},
                        Case{10, 10, 1, 1, 11, 1, 110005}, Case{10, 10, 5, 1, 4, 1, 110005},
                        Case{10, 10, 1, 3, 1, 2, 110006}}) {
    int st = ST_GOOD();
    KYT_TRIANGLE(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), st);
    EXPECT_EQ(st, c.code);
  }
}

}  // namespace
