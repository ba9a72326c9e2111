// Distortion images: the fitted spline evaluated over the region of interest
// and the measured grid distortions drawn or put in the memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"

namespace {

// Images are kN x kN pixels, matching the 0 to 30 range of the spline knots.
constexpr int kN = 30;

// A bicubic surface on [0, 30] x [0, 30] with one interval each way: the
// coefficients a + b xi + c eta at the Greville points xi, eta in (0, 10,
// 20, 30) make it the linear function a + b x + c y exactly.
struct LinearSurface {
  // Eight knots with the ends repeated four times leave 8 - 4 = 4 cubic coefficients each way. A
  // Greville point is the mean of three neighbouring inner knots: (0 + 0 + 30) / 3 = 10 and (0 +
  // 30 + 30) / 3 = 20.
  std::vector<float> knots{0, 0, 0, 0, 30, 30, 30, 30};
  std::vector<float> coefficients;
  LinearSurface(float a, float b, float c) {
    const float g[4] = {0.0f, 10.0f, 20.0f, 30.0f};
    // The y index runs fastest in the coefficient list; swapping the loops would exchange the
    // slopes b and c.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) coefficients.push_back(a + b * g[i] + c * g[j]);
  }
  // Built from pointers into the vectors, so this object must outlive the result. Both axes share
  // the same knots.
  KytSplineSurface surface() const {
    return {8, 8, knots.data(), knots.data(), coefficients.data()};
  }
};

// Everything the routines may fill starts at -7, a value the tested results do not take, so
// untouched elements can be told from written ones.
struct Image {
  std::vector<float> x, y, mx = std::vector<float>(kN, -7.0f), my = std::vector<float>(kN, -7.0f);
  std::vector<float> memory = std::vector<float>(kN * kN, -7.0f);
  int mxs = 0, mys = 0, mxe = 0, mye = 0;
  std::string title = "old";
  Image() {
    // The centre of pixel i lies at i - 0.5.
    for (int i = 1; i <= kN; ++i) x.push_back(static_cast<float>(i) - 0.5f);
    y = x;
  }
  float at(int i, int j) const { return memory[(j - 1) * kN + (i - 1)]; }
};

class DistortionImages : public ::testing::Test {
 protected:
  // The state is global and keeps the last answers; without the reset the outcome would depend on
  // the order of the tests.
  void SetUp() override { KYT_DISTORTION_IMAGES_STATE = KytDistortionImagesState{}; }
  // KYT_CAL_DISTORTION over the region with the valid region given.
  void calculate(Image& im, const std::string& answer, float x0, float y0, float x1, float y1,
                 int xs, int ys, int xe, int ye) {
    ConsoleCapture console(answer + "\n");
    KYT_CAL_DISTORTION(false, x0, y0, x1, y1, xs_.surface(), ys_.surface(), kN, kN, im.x.data(),
                       im.y.data(), xs, ys, xe, ye, im.mx.data(), im.my.data(),
                       im.memory.data(), im.mxs, im.mys, im.mxe, im.mye, im.title, status);
    output = console.output();
  }
  // The X surface is 1 + 0.5 x - 0.25 y and the Y surface -2 + 0.125 y, so expected values can be
  // worked out by hand.
  LinearSurface xs_{1.0f, 0.5f, -0.25f}, ys_{-2.0f, 0.0f, 0.125f};
  int status = ST_GOOD();
  std::string output;
};

TEST_F(DistortionImages, TheChosenSurfaceAtThePixelsOfTheValidRegion) {
  Image im;
  // Valid X 10.3 .. 20.7 covers the pixels 11 to 20 whole.
  calculate(im, "YES", 10.3f, 0.0f, 20.7f, 30.0f, 5, 3, 25, 28);
  ASSERT_EQ(status, ST_GOOD()) << output;
  EXPECT_NE(output.find("WARNING: Active Data Region (ADR) extends outside valid region of"),
            std::string::npos);
  EXPECT_NE(output.find("      (   10.30,     0.00) to (   20.70,    30.00)"), std::string::npos)
      << output;
  for (int j : {3, 17, 28})
    for (int i = 5; i <= 25; ++i) {
      // Columns 5 to 10 and 21 to 25 are inside the region of interest but outside the valid
      // columns, so the memory keeps its old values there.
      if (i >= 11 && i <= 20)
        EXPECT_NEAR(im.at(i, j), 1.0f + 0.5f * im.x[i - 1] - 0.25f * im.y[j - 1], 1e-4f) << i;
      else
        EXPECT_EQ(im.at(i, j), -7.0f) << i;
    }
  EXPECT_EQ(im.at(15, 2), -7.0f);
  EXPECT_EQ(im.title, "X-Distortion Spline Function");
  // The region reported is the one asked for, 5 to 25 by 3 to 28, not the part cut down to the
  // valid columns.
  EXPECT_EQ(im.mxs, 5);
  EXPECT_EQ(im.mye, 28);
  // The axis is filled for the whole region asked for, here up to pixel 25 at 24.5, although the
  // valid columns end at 20.
  EXPECT_EQ(im.mx[24], 24.5f);
  EXPECT_EQ(im.mx[25], -7.0f);
  EXPECT_EQ(im.my[27], 27.5f);
  EXPECT_NE(output.find("INFO: Time for calculation = "), std::string::npos);
  EXPECT_TRUE(KYT_DISTORTION_IMAGES_STATE.calculate_x);
}

TEST_F(DistortionImages, NoGivesTheYSurfaceAndAValidRegionGivesNoWarning) {
  Image im;
  calculate(im, "NO", 0.0f, 0.0f, 30.0f, 30.0f, 1, 1, kN, kN);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(output.find("WARNING"), std::string::npos);
  EXPECT_EQ(im.title, "Y-Distortion Spline Function");
  // Row 9 has its centre at 8.5, which gives -2 + 1.0625 = -0.9375.
  EXPECT_NEAR(im.at(7, 9), -2.0f + 0.125f * 8.5f, 1e-4f);
  // The default is the previous answer.
  EXPECT_NE(output.find("CALCULATE X-DISTORTION [NO]"), std::string::npos) << output;

  // Code 5 stands for a bad X range and 6 for a bad Y range: a start of 0, a start after the end
  // (3 to 2), an end of 31 in 30 columns, and rows 6 to 5.
  struct Case {
    int xs, ys, xe, ye, code;
  } cases[] = {{0, 1, 5, 5, 5}, {3, 1, 2, 5, 5}, {1, 1, 31, 5, 5}, {1, 6, 5, 5, 6}};
  for (const Case& c : cases) {
    // The previous case left an error in the status, so it is set back before the next call.
    status = ST_GOOD();
    Image untouched;
    calculate(untouched, "YES", 0.0f, 0.0f, 30.0f, 30.0f, c.xs, c.ys, c.xe, c.ye);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_EQ(untouched.title, "old");
  }
}

TEST_F(DistortionImages, ARegionMissingTheValidRegionIsRefusedAndTheMemoryKept) {
  // Valid X 10.3 .. 20.7 (pixels 11 to 20), Y 12.2 .. 18.9 (pixels 13 to 18):
  // regions of interest beside, below, above it, and inside a gap narrower
  // than a pixel.
  struct Case {
    // The limits become pixels as 10.3 to 11 and 20.7 to 20. In the last case 10.3 to 10.8 gives
    // first pixel 11 and last pixel 10, an empty range, so it is refused with the X code although
    // the region of interest is the whole image.
    float x0, y0, x1, y1;
    int xs, ys, xe, ye, code;
  } cases[] = {{10.3f, 12.2f, 20.7f, 18.9f, 1, 1, 10, 30, 5},
               {10.3f, 12.2f, 20.7f, 18.9f, 21, 1, 30, 30, 5},
               {10.3f, 12.2f, 20.7f, 18.9f, 1, 1, 30, 12, 6},
               {10.3f, 12.2f, 20.7f, 18.9f, 5, 19, 25, 30, 6},
               {10.3f, 0.0f, 10.8f, 30.0f, 1, 1, 30, 30, 5}};
  for (const Case& c : cases) {
    status = ST_GOOD();
    Image im;
    calculate(im, "YES", c.x0, c.y0, c.x1, c.y1, c.xs, c.ys, c.xe, c.ye);
    EXPECT_EQ(status, kKytBase + c.code) << c.xs << " " << c.ys << "\n" << output;
    EXPECT_EQ(im.title, "old");
    // The region, axes, title and memory are checked one by one, because a refusal must come
    // before any of them is changed.
    EXPECT_EQ(im.mxs, 0);
    EXPECT_EQ(im.mye, 0);
    EXPECT_EQ(im.mx[0], -7.0f);
    EXPECT_EQ(im.my[0], -7.0f);
    EXPECT_EQ(im.memory, std::vector<float>(kN * kN, -7.0f));
    EXPECT_NE(output.find("WARNING: The region of interest lies wholly outside the valid region"),
              std::string::npos)
        << output;
  }
}

// Measured distortions of a 21 x 21 grid held in arrays of 25 x 24.
struct Grid {
  // The arrays are wider than the 21 holes in use, so code that takes the number of holes as the
  // row length picks up wrong values; the unused elements hold 99 to make that visible.
  static constexpr int kMaxC = 25, kMaxR = 24;
  std::vector<float> dx = std::vector<float>(kMaxC * kMaxR, 99.0f), dy = dx;
  Grid() {
    for (int j = 1; j <= 21; ++j)
      for (int i = 1; i <= 21; ++i) {
        // dx depends on the column alone and dy on the row alone, so a swap of directions or of
        // the two arrays changes the result.
        dx[(j - 1) * kMaxC + (i - 1)] = 0.01f * i;
        dy[(j - 1) * kMaxC + (i - 1)] = -0.02f * j;
      }
    dx[(4 - 1) * kMaxC + (6 - 1)] = 0.0f;  // a missing hole
  }
};

TEST_F(DistortionImages, MeasuredDistortionsToTheMemory) {
  Grid g;
  Image im;
  int nx = 0, ny = 0;
  std::string xl, yl, zl;
  // The two answers serve the first two calls: the empty line takes the default, X, and NO selects
  // Y.
  ConsoleCapture console("\nNO\n");
  KYT_DIST2MEM(Grid::kMaxC, Grid::kMaxR, 21, 21, g.dx.data(), g.dy.data(), kN, kN, nx, ny,
               im.mx.data(), im.my.data(), im.memory.data(), im.mxs, im.mys, im.mxe, im.mye,
               im.title, xl, yl, zl, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(nx, 21);
  EXPECT_EQ(ny, 21);
  EXPECT_EQ(im.mxe, 21);
  EXPECT_EQ(im.mys, 1);
  EXPECT_EQ(im.mx[0], 0.5f);
  EXPECT_EQ(im.mx[20], 20.5f);
  EXPECT_EQ(im.my[20], 20.5f);
  // The missing hole arrives as an ordinary zero.
  EXPECT_EQ(im.at(6, 4), 0.0f);
  EXPECT_EQ(im.at(21, 3), 0.21f);
  // Column 22 is beyond the grid and keeps its old value, which also shows that rows of 25 were
  // copied into rows of 30 correctly.
  EXPECT_EQ(im.at(22, 3), -7.0f);
  EXPECT_EQ(im.title, "2-D X-Distortion");
  EXPECT_EQ(xl, "Horizontal Grid Holes");
  EXPECT_EQ(yl, "Vertical Grid Holes");
  EXPECT_EQ(zl, "X-Distortion in pixels (Ideal - Measured)");

  KYT_DIST2MEM(Grid::kMaxC, Grid::kMaxR, 21, 21, g.dx.data(), g.dy.data(), kN, kN, nx, ny,
               im.mx.data(), im.my.data(), im.memory.data(), im.mxs, im.mys, im.mxe, im.mye,
               im.title, xl, yl, zl, status);
  EXPECT_EQ(im.title, "2-D Y-Distortion");
  // Row 21 gives -0.02 x 21 = -0.42.
  EXPECT_EQ(im.at(1, 21), -0.42f);

  // A grid larger than the memory arrays moves nothing.
  console.feed("\n");
  const std::vector<float> before = im.memory;
  // The memory is declared as 20 x 20, one short of the 21 holes each way. This ends in a warning
  // with the status still good.
  KYT_DIST2MEM(Grid::kMaxC, Grid::kMaxR, 21, 21, g.dx.data(), g.dy.data(), 20, 20, nx, ny,
               im.mx.data(), im.my.data(), im.memory.data(), im.mxs, im.mys, im.mxe, im.mye,
               im.title, xl, yl, zl, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(im.memory, before);
  EXPECT_NE(console.output().find("WARNING: The grid does not fit the memory arrays"),
            std::string::npos);

  status = ST_GOOD();
  // An array width of zero is an error in the call itself, so here the status is set, unlike for
  // the grid that was too large.
  KYT_DIST2MEM(0, 5, 1, 1, g.dx.data(), g.dy.data(), kN, kN, nx, ny, im.mx.data(), im.my.data(),
               im.memory.data(), im.mxs, im.mys, im.mxe, im.mye, im.title, xl, yl, zl, status);
  EXPECT_EQ(status, kKytBase + 1);
}

class DistortionDisplay : public OffscreenGraphicsTest {};

TEST_F(DistortionDisplay, DrawsTheChosenDistortionAndStoresNothing) {
  // This fixture does not derive from DistortionImages, so the remembered answers are reset here.
  KYT_DISTORTION_IMAGES_STATE = KytDistortionImagesState{};
  Grid g;
  const Grid before = g;
  console.feed("NO\n");
  KYT_DISPLAY2DDISTORTION(Grid::kMaxC, Grid::kMaxR, 21, 21, g.dx.data(), g.dy.data(), status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  bool titled = false;
  // The drawing calls are recorded, so the title among the texts tells which of the two
  // distortions was drawn.
  for (const auto& c : calls("text")) titled = titled || c.text == "2-D Y-Distortion";
  EXPECT_TRUE(titled);
  EXPECT_EQ(g.dx, before.dx);
  // The display keeps its own remembered answer, separate from calculate_x.
  EXPECT_FALSE(KYT_DISTORTION_IMAGES_STATE.display_x);

  std::vector<float> xa(3), ya(2);
  // The axis helper fills both arrays with pixel centres, element i (from 1) being i - 0.5.
  KYT_DISPLAY1(3, 2, xa.data(), ya.data());
  EXPECT_EQ(xa, (std::vector<float>{0.5f, 1.5f, 2.5f}));
  EXPECT_EQ(ya, (std::vector<float>{0.5f, 1.5f}));
}

}  // namespace
