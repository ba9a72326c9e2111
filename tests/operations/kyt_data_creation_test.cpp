// Data creation and pixel editing: CREATE DATA, EXTEND, GAUSSIAN, SYMMETRIC
// FUNCTION, SELECT PIXEL OPERATION, SET PIXEL VALUE, PIXEL REGION and 1-D
// INTERPOLATION.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

// Holds the caller-owned buffers that the operations work on. The fill of 7 marks elements that an
// operation has not touched, so tests can tell a written 0 from an untouched element.
struct Arrays {
  int xmax, ymax;
  std::vector<float> data, var, xaxis, yaxis;
  Arrays(int x, int y, float fill = 7.0f)
      : xmax(x), ymax(y), data(x * y, fill), var(x * y, fill), xaxis(x), yaxis(y) {
    // Axis values are pixel centres, so the element with index 0 lies at 0.5.
    for (int i = 0; i < x; ++i) xaxis[i] = static_cast<float>(i) + 0.5f;
    for (int j = 0; j < y; ++j) yaxis[j] = static_cast<float>(j) + 0.5f;
  }
  // Coordinates count from 1, and the row stride is the array width xmax, not the width of the
  // image held in it. An image 100 wide in a 130 wide array still steps 130 per row.
  float& d(int x, int y) { return data[ma_index(x, y, xmax)]; }
  float& v(int x, int y) { return var[ma_index(x, y, xmax)]; }
};

TEST(DataCreation, CreateDataMakesAZeroImageOfTheWholeArrays) {
  Arrays a(8, 6);
  int nx = 0, ny = 0, xs = 0, ys = 0, xe = 0, ye = 0, status = ST_GOOD();
  std::string title, xl, yl, zl;
  // Two empty lines answer the size prompts, and the result is the full 8 by 6 array.
  ConsoleCapture console("\n\n");
  KYT_CREATEDATA(true, 8, 6, nx, ny, xs, ys, xe, ye, a.xaxis.data(), a.yaxis.data(),
                 a.data.data(), a.var.data(), title, xl, yl, zl, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(std::vector<int>({nx, ny, xs, ys, xe, ye}), std::vector<int>({8, 6, 1, 1, 8, 6}));
  EXPECT_EQ(a.data, std::vector<float>(48, 0.0f));
  EXPECT_EQ(a.var, std::vector<float>(48, 0.0f));
  EXPECT_EQ(a.xaxis[0], 0.5f);
  EXPECT_EQ(a.xaxis[7], 7.5f);
  EXPECT_EQ(a.yaxis[5], 5.5f);
  EXPECT_EQ(title + "|" + xl + "|" + yl + "|" + zl, "Simulated Data|Columns|Rows|Intensity");
}

TEST(DataCreation, ExtendZeroesTheNewBandsAndContinuesTheAxes) {
  Arrays a(130, 70);
  for (int i = 0; i < 130; ++i) a.xaxis[i] = 10.0f + 0.25f * static_cast<float>(i);
  // The image and its region are smaller than the arrays. The region's start (3, 4) must survive,
  // while its end moves from (90, 40) to the new corner (120, 60).
  int nx = 100, ny = 50, xs = 3, ys = 4, xe = 90, ye = 40, status = ST_GOOD();
  ConsoleCapture console("120\n60\n");
  KYT_EXTEND(false, 130, 70, true, nx, ny, xs, ys, xe, ye, a.xaxis.data(), a.yaxis.data(),
             a.data.data(), a.var.data(), status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(std::vector<int>({nx, ny, xs, ys, xe, ye}),
            std::vector<int>({120, 60, 3, 4, 120, 60}));
  for (int y = 1; y <= 70; ++y)
    for (int x = 1; x <= 130; ++x) {
      // Two bands become 0: new columns beside the old rows, such as (110, 20), and new rows over
      // the full new width, such as (5, 55). Elements outside the new size, such as (125, 20),
      // must keep their 7.
      const bool cleared = (x > 100 && x <= 120 && y <= 50) || (y > 50 && y <= 60 && x <= 120);
      ASSERT_EQ(a.d(x, y), cleared ? 0.0f : 7.0f) << x << "," << y;
      ASSERT_EQ(a.v(x, y), cleared ? 0.0f : 7.0f) << x << "," << y;
    }
  EXPECT_FLOAT_EQ(a.xaxis[119], 10.0f + 0.25f * 119.0f);
  EXPECT_FLOAT_EQ(a.yaxis[59], 59.5f);

  // An axis of one value goes on in steps of 1.0.
  Arrays b(4, 3);
  // One value gives no difference to take a step from, so 5.0 continues as 6.0 and 7.0. The
  // variance flag is false here, which is why a null variance pointer is passed.
  b.xaxis[0] = 5.0f;
  nx = 1, ny = 3, xs = 1, ys = 1, xe = 1, ye = 3;
  console.feed("3\n3\n");
  KYT_EXTEND(false, 4, 3, false, nx, ny, xs, ys, xe, ye, b.xaxis.data(), b.yaxis.data(),
             b.data.data(), nullptr, status);
  EXPECT_EQ(b.xaxis[1], 6.0f);
  EXPECT_EQ(b.xaxis[2], 7.0f);
  EXPECT_EQ(b.d(3, 3), 0.0f);
  // Column 4 lies inside the array but outside the new width of 3, so it keeps the fill.
  EXPECT_EQ(b.d(4, 3), 7.0f);
}

TEST(DataCreation, GaussianFollowsItsOrientedWidths) {
  // The answers give width 6 to the first axis and 3 to the second. A turn of 90 degrees swaps
  // which of them acts along X.
  struct Case {
    const char* angle;
    double s_along_x, s_along_y;  // the widths that act along X and along Y
  } cases[] = {{"0", 6.0, 3.0}, {"90", 3.0, 6.0}};
  for (const Case& c : cases) {
    Arrays a(64, 64, 0.0f);
    ConsoleCapture console(std::string("30\n34\n100\n") + c.angle + "\n6\n3\n");
    int status = ST_GOOD();
    KYT_GAUSSIAN(64, 64, 1, 1, 64, 64, a.xaxis.data(), a.yaxis.data(), a.data.data(), status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    for (int y = 1; y <= 64; y += 3)
      for (int x = 1; x <= 64; x += 3) {
        const double dx = (x - 0.5 - 30.0) / c.s_along_x, dy = (y - 0.5 - 34.0) / c.s_along_y;
        // The function is cut to 0 beyond five widths. At the cut it is at most 100 * exp(-12.5),
        // about 0.0004, so rounding that puts a pixel on either side of the edge stays within the
        // tolerance of 0.02.
        const double expected =
            std::fabs(dx) <= 5.0 && std::fabs(dy) <= 5.0 ? 100.0 * std::exp(-(dx * dx + dy * dy) / 2.0) : 0.0;
        ASSERT_NEAR(a.d(x, y), expected, 0.02) << c.angle << " at " << x << "," << y;
      }
    // Beyond five widths along the wider axis nothing is added.
    EXPECT_EQ(a.d(1, 34), c.s_along_x == 3.0 ? 0.0f : a.d(1, 34));
  }
}

// A width of 0 makes no Gaussian: each width's range begins at 1.0E-30,
// and a typed 0 (or less) is refused there and asked again.
TEST(DataCreation, GaussianWidthsBeginAboveZero) {
  // The answers are centre 8, 8, height 50 and angle 0. Then 0 and -2 are refused before 2 is
  // taken as the first width, and 0 is refused before 3 is taken as the second.
  Arrays a(16, 16, 0.0f);
  ConsoleCapture console("8\n8\n50\n0\n0\n-2\n2\n0\n3\n");
  int status = ST_GOOD();
  KYT_GAUSSIAN(16, 16, 1, 1, 16, 16, a.xaxis.data(), a.yaxis.data(), a.data.data(), status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::string out = console.output();
  // Counts how often a text occurs in the captured output, which equals the number of times a
  // prompt was shown.
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("STANDARD DEVIATION WIDTH FOR FIRST AXIS"), 3) << out;
  EXPECT_EQ(count("STANDARD DEVIATION WIDTH FOR SECOND AXIS"), 2) << out;
  // The range is shown with each asking: three for the first width and two for the second.
  EXPECT_EQ(count("(Range: 1.000000E-30 to 1.700000E+38)"), 5) << out;
  // Widths 2 along X and 3 along Y about (8, 8).
  for (int y = 1; y <= 16; ++y)
    for (int x = 1; x <= 16; ++x) {
      // The farthest pixel centre is 7.5 from the middle, or 3.75 widths along X, so the
      // five-width cut never comes into play here.
      const double dx = (x - 0.5 - 8.0) / 2.0, dy = (y - 0.5 - 8.0) / 3.0;
      const double expected = std::fabs(dx) <= 5.0 && std::fabs(dy) <= 5.0
                                  ? 50.0 * std::exp(-(dx * dx + dy * dy) / 2.0)
                                  : 0.0;
      ASSERT_NEAR(a.d(x, y), expected, 0.01) << x << "," << y;
    }
}

TEST(DataCreation, SymmetricFunctionInterpolatesTheMemoryProfile) {
  Arrays a(20, 1, 0.0f), m(20, 1, 0.0f);
  for (int k = 1; k <= 4; ++k) m.d(k, 1) = 10.0f * static_cast<float>(k);  // 10, 20, 30, 40
  // The centre is put on the middle of pixel (1, 1), so pixel x has radius x - 1.
  ConsoleCapture console("0.5\n0.5\n");
  int status = ST_GOOD();
  // Pixel size equal to the profile step: radius in pixels = profile position.
  KYT_SYMFUN(1e-4f, 20, 4, m.data.data(), 1e-4f, 1e-4f, 20, 1, 1, 1, 20, 1, a.data.data(),
             status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // Radius 0 lies before the first element centre at 0.5, and the first value is held there, not
  // extrapolated down to 5.
  EXPECT_FLOAT_EQ(a.d(1, 1), 10.0f);  // at the centre: the first value
  EXPECT_FLOAT_EQ(a.d(2, 1), 15.0f);  // radius 1.0: between elements 1 and 2 (centres 0.5, 1.5)
  // Radius 2.0 is midway between the centres 1.5 and 2.5, so the result is the mean of 20 and 30.
  EXPECT_FLOAT_EQ(a.d(3, 1), 25.0f);
  EXPECT_FLOAT_EQ(a.d(20, 1), 40.0f);  // beyond the profile: its last value

  // No profile step, no function.
  console.clear();
  Arrays b(20, 1, 0.0f);
  // A step of 0 cannot turn a radius into a profile position. The call warns, leaves the output
  // untouched and still returns a good status.
  KYT_SYMFUN(0.0f, 20, 4, m.data.data(), 1e-4f, 1e-4f, 20, 1, 1, 1, 20, 1, b.data.data(),
             status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING"), std::string::npos);
  EXPECT_EQ(b.data, std::vector<float>(20, 0.0f));
}

TEST(DataCreation, SelectPixelLeavesTheDecisionValueAlone) {
  // The first answer picks the pixels above (YES) or below (NO) the decision value, and the third
  // picks multiplying (YES) or adding (NO). So 9 * 2 = 18 in one case and 1 - 1 = 0 in the other,
  // while 5 equals the decision value and stays in both.
  struct Case {
    const char* answers;
    float expected[3];  // for 1.0, 5.0, 9.0
  } cases[] = {
      {"YES\n5\nYES\n2\n", {1.0f, 5.0f, 18.0f}},
      {"NO\n5\nNO\n-1\n", {0.0f, 5.0f, 9.0f}},
  };
  for (const Case& c : cases) {
    Arrays a(3, 1);
    a.d(1, 1) = 1.0f;
    a.d(2, 1) = 5.0f;
    a.d(3, 1) = 9.0f;
    ConsoleCapture console(c.answers);
    int status = ST_GOOD();
    KYT_SELECTPIXEL(3, 1, 1, 1, 3, 1, a.data.data(), status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(a.data, std::vector<float>(c.expected, c.expected + 3)) << c.answers;
  }
  // YES offers the overload value of the last input.
  IO_DATABASE = IoDatabase{};
  int ret = 0, status = ST_GOOD();
  IO_SET_RKEYVALUE("#OVERLOAD_VALUE", 65535.0f, ret, status);
  Arrays a(3, 1);
  // After C++ escapes the second line is two backslashes. Only the default shown in the prompt is
  // checked, not the status or the data.
  ConsoleCapture console("YES\n\\\\\n");
  KYT_SELECTPIXEL(3, 1, 1, 1, 3, 1, a.data.data(), status);
  EXPECT_NE(console.output().find("DECISION PIXEL VALUE [65535"), std::string::npos)
      << console.output();
  IO_DATABASE = IoDatabase{};
}

TEST(DataCreation, SetPixelValueChangesOneElementAnywhere) {
  Arrays a(5, 4);
  ConsoleCapture console("5\n4\n-3\n");
  int status = ST_GOOD();
  KYT_PIXEL_VALUE(5, 4, 5, 4, a.data.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  // A fresh array with one changed element is compared whole, which shows that the other 19
  // elements kept their fill.
  Arrays expected(5, 4);
  expected.d(5, 4) = -3.0f;
  EXPECT_EQ(a.data, expected.data);

  // Clearing drops the prompts of the first call; otherwise the last check would find their text.
  // With an image of 0 columns the call must warn before asking for any coordinate.
  console.clear();
  KYT_PIXEL_VALUE(5, 4, 0, 4, a.data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING"), std::string::npos);
  EXPECT_EQ(console.output().find("X-INDICE"), std::string::npos);
}

TEST(DataCreation, PixelRegionReasksAnUpperLimitBelowTheLower) {
  int xs = 1, ys = 1, xe = 10, ye = 8, status = ST_GOOD();
  // The lower corner is 4, 3. The 2 is refused as upper X because it lies below 4, then 6 is
  // accepted, and 5 becomes upper Y.
  ConsoleCapture console("4\n3\n2\n6\n5\n");
  KYT_PIXELREGION(20, 20, 10, 8, xs, ys, xe, ye, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(std::vector<int>({xs, ys, xe, ye}), std::vector<int>({4, 3, 6, 5}));
  EXPECT_NE(console.output().find("Enter integer within given range"), std::string::npos);
}

TEST(DataCreation, OneDimensionalInterpolationScalesTheFirstRow) {
  Arrays a(5, 2, 10.0f);
  for (int i = 0; i < 5; ++i) a.xaxis[i] = static_cast<float>(i + 1);
  // The factor rises linearly from 1.0 at coordinate 1 to 1.4 at coordinate 5, that is 0.1 per
  // element, so the third value becomes 12. The second row is outside the region and stays at 10.
  ConsoleCapture console("1\n5\n1.4\n");
  int status = ST_GOOD();
  KYT_1DINTERPOLATE(5, 2, 1, 1, 5, 1, a.xaxis.data(), a.yaxis.data(), a.data.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(a.d(i, 1), 10.0f * (1.0f + 0.1f * (i - 1)));
  EXPECT_EQ(a.d(1, 2), 10.0f);

  // Equal coordinates are refused; a second row is a fault.
  const std::vector<float> before = a.data;
  // Both coordinates are 3, which leaves no distance to interpolate over; the data must stay as
  // they were and the status good.
  console.feed("3\n3\n2\n");
  KYT_1DINTERPOLATE(5, 2, 1, 1, 5, 1, a.xaxis.data(), a.yaxis.data(), a.data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.data, before);
  // A region of two rows is not one-dimensional, so this reports an error status, unlike the
  // refused input above.
  KYT_1DINTERPOLATE(5, 2, 1, 1, 5, 2, a.xaxis.data(), a.yaxis.data(), a.data.data(), status);
  EXPECT_EQ(status, 110017);
}

}  // namespace
