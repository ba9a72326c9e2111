// Reflection about a line and the fast sub-pixel rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// A 5 by 4 image of distinct values 10 x + y.
std::vector<float> image54() {
  std::vector<float> a(5 * 4);
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 5; ++x) a[ma_index(x, y, 5)] = 10.0f * x + y;
  return a;
}

// Reflects the whole image about the line through (x1, y1) and (x2, y2), with the same sub-pixel
// count on both axes. The output starts at -1, which image54 never holds (its values run from 11
// to 54), so a refused call can be told from a cleared output.
std::vector<float> reflect(const std::vector<float>& in, float x1, float y1, float x2, float y2,
                           int sub, int& status) {
  std::vector<float> out(5 * 4, -1.0f);
  MA_RREFLECT(5, 4, in.data(), 1, 1, 5, 4, x1, y1, x2, y2, sub, sub, 5, 4, 1, 1, 5, 4, out.data(),
              status);
  return out;
}

TEST(MaReflect, PointReflection) {
  ConsoleCapture console;
  int status = ST_GOOD();
  float xr = 0, yr = 0;
  // The line y = x swaps the coordinates, so (3, 1) goes to (1, 3).
  MA_REFLECT(0, 0, 1, 1, 3, 1, xr, yr, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NEAR(xr, 1.0f, 1e-6f);
  EXPECT_NEAR(yr, 3.0f, 1e-6f);
  // About the vertical line x = 2.5 the result is 2 * 2.5 - 1.25 = 3.75 with y unchanged. These
  // numbers are exact in binary, hence the exact comparison.
  MA_REFLECT(2.5f, 0, 2.5f, 4, 1.25f, 3.0f, xr, yr, status);
  EXPECT_EQ(xr, 3.75f);
  EXPECT_EQ(yr, 3.0f);
  // Two equal points define no line.
  MA_REFLECT(1, 1, 1, 1, 3, 1, xr, yr, status);
  EXPECT_EQ(status, 20021);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_REFLECT V0.1");
}

TEST(MaReflect, VerticalHorizontalAndDiagonalLines) {
  ConsoleCapture console;
  const auto in = image54();
  for (int sub : {2, 1, 0}) {  // sub-pixels, and 0 for triangle re-binning
    // Whole sub-pixels must match exactly; only the triangle method is allowed rounding.
    const float tol = sub == 0 ? 2e-4f : 0.0f;
    int status = ST_GOOD();
    // Pixel n covers n - 1 to n, so x = 2.5 runs through the centre of column 3. That column stays
    // and column x swaps with 6 - x.
    auto out = reflect(in, 2.5f, 0, 2.5f, 4, sub, status);
    ASSERT_EQ(status, ST_GOOD());
    for (int y = 1; y <= 4; ++y)
      for (int x = 1; x <= 5; ++x)
        EXPECT_NEAR(out[ma_index(x, y, 5)], in[ma_index(6 - x, y, 5)], tol) << sub;
    // The line y = 2 is the edge between rows 2 and 3, so row 1 swaps with 4 and row 2 with 3.
    out = reflect(in, 0, 2, 5, 2, sub, status);
    for (int y = 1; y <= 4; ++y)
      for (int x = 1; x <= 5; ++x)
        EXPECT_NEAR(out[ma_index(x, y, 5)], in[ma_index(x, 5 - y, 5)], tol) << sub;
    // Reflection about the diagonal is a transpose. Output column 5 would need input row 5, which
    // does not exist, so it must hold the cleared 0 and not the initial -1.
    out = reflect(in, 0, 0, 4, 4, sub, status);
    ASSERT_EQ(status, ST_GOOD());
    for (int y = 1; y <= 4; ++y) {
      for (int x = 1; x <= 4; ++x)
        EXPECT_NEAR(out[ma_index(x, y, 5)], in[ma_index(y, x, 5)], tol) << sub << " " << x << y;
      EXPECT_NEAR(out[ma_index(5, y, 5)], 0.0f, tol);
    }
  }
}

TEST(MaReflect, FaultsWriteNothing) {
  ConsoleCapture console;
  const auto in = image54();
  int status = ST_GOOD();
  // Both points are (1, 2). The output keeps its -1, so the line has to be checked before the
  // output is cleared.
  auto out = reflect(in, 1, 2, 1, 2, 1, status);
  EXPECT_EQ(status, 20021);
  EXPECT_EQ(out, std::vector<float>(20, -1.0f));
  status = ST_GOOD();
  // Shared by the four calls below; the comparison at the end covers them all.
  std::vector<float> o(20, -1.0f);
  // A count of 0 selects triangles, so -1 is used to provoke the fault.
  MA_RREFLECT(5, 4, in.data(), 1, 1, 5, 4, 0, 0, 1, 1, -1, 1, 5, 4, 1, 1, 5, 4, o.data(), status);
  EXPECT_EQ(status, 20017);
  status = ST_GOOD();
  MA_RREFLECT(5, 4, in.data(), 1, 1, 5, 4, 0, 0, 1, 1, 1, -1, 5, 4, 1, 1, 5, 4, o.data(), status);
  EXPECT_EQ(status, 20018);
  status = ST_GOOD();
  MA_RREFLECT(5, 4, in.data(), 1, 1, 6, 4, 0, 0, 1, 1, 1, 1, 5, 4, 1, 1, 5, 4, o.data(), status);
  EXPECT_EQ(status, 20005);
  status = ST_GOOD();
  MA_RREFLECT(5, 4, in.data(), 1, 1, 5, 4, 0, 0, 1, 1, 1, 1, 5, 4, 1, 1, 5, 5, o.data(), status);
  EXPECT_EQ(status, 20006);  // the output region, refused when it is cleared
  EXPECT_EQ(o, std::vector<float>(20, -1.0f));
}

TEST(MaRrotate, CopiesShiftsTurnsAndConserves) {
  ConsoleCapture console;
  const auto in = image54();
  int status = ST_GOOD();
  std::vector<float> out(5 * 4, -1.0f);
  // No turn, no shift and one sub-pixel per axis must give an exact copy.
  MA_RROTATE(5, 4, in.data(), 1, 1, 5, 4, 2.5f, 2.0f, 0.0f, 0.0f, 0.0f, 1, 1, 5, 4, 1, 1, 5, 4,
             out.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(out, in);
  // Half a pixel in X: each centre lands on an edge and goes to the next pixel.
  MA_RROTATE(5, 4, in.data(), 1, 1, 5, 4, 2.5f, 2.0f, 0.0f, 0.5f, 0.0f, 1, 1, 5, 4, 1, 1, 5, 4,
             out.data(), status);
  for (int y = 1; y <= 4; ++y) {
    // Nothing moves into column 1, so it holds the cleared 0, while the old column 5 leaves the
    // output.
    EXPECT_EQ(out[ma_index(1, y, 5)], 0.0f);
    for (int x = 2; x <= 5; ++x) EXPECT_EQ(out[ma_index(x, y, 5)], in[ma_index(x - 1, y, 5)]);
  }
  // A quarter turn about (2, 2) of a 4 by 4 image: (x, y) goes to (5 - y, x).
  std::vector<float> sq(16), turned(16, -1.0f);
  // Squares are all distinct, so a misplaced pixel shows.
  for (int i = 0; i < 16; ++i) sq[i] = static_cast<float>(i * i);
  // Pixel (1, 1) has its centre at (0.5, 0.5), which turns to (3.5, 0.5), the centre of pixel (4,
  // 1). Centres stay clear of the edges, so the rounding of the angle does no harm.
  MA_RROTATE(4, 4, sq.data(), 1, 1, 4, 4, 2.0f, 2.0f, static_cast<float>(M_PI / 2), 0, 0, 1, 1,
             4, 4, 1, 1, 4, 4, turned.data(), status);
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(turned[ma_index(5 - y, x, 4)], sq[ma_index(x, y, 4)]);
  // Sub-pixels share the value; the total is kept when nothing falls out.
  std::vector<float> big(40 * 40, 0.0f), rotated(40 * 40, 0.0f);
  // The block's corners lie at most about 8.5 from the centre (20, 20), so turn and shift keep it
  // well inside the 40 by 40 output.
  for (int y = 15; y <= 25; ++y)
    for (int x = 15; x <= 25; ++x) big[ma_index(x, y, 40)] = static_cast<float>(x + y);
  MA_RROTATE(40, 40, big.data(), 15, 15, 25, 25, 20, 20, 0.3f, 1.2f, -0.7f, 3, 3, 40, 40, 1, 1,
             40, 40, rotated.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  double a = 0, b = 0;
  for (float v : big) a += v;
  for (float v : rotated) b += v;
  EXPECT_NEAR(b, a, 1e-4 * a);
  status = ST_GOOD();
  // Unlike MA_RREFLECT, where 0 selects triangles, the rotation refuses a count of 0.
  MA_RROTATE(5, 4, in.data(), 1, 1, 5, 4, 2.5f, 2.0f, 0.0f, 0.0f, 0.0f, 0, 1, 5, 4, 1, 1, 5, 4,
             out.data(), status);
  EXPECT_EQ(status, 20017);
  status = ST_GOOD();
  MA_RROTATE(5, 4, in.data(), 1, 1, 5, 4, 2.5f, 2.0f, 0.0f, 0.0f, 0.0f, 1, 0, 5, 4, 1, 1, 5, 4,
             out.data(), status);
  EXPECT_EQ(status, 20018);
}

}  // namespace
