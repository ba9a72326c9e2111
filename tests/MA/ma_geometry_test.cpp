// Plane geometry and curve helpers: lines, crossings, sides, turns, cubics.
#include <gtest/gtest.h>

#include <cmath>

#include "console_capture.h"
#include "ma.h"

namespace {

// A vertical line is still valid: its gradient is 1.7e38 with the sign of y2 - y1, and the
// intercept holds its x, here 3. Only coincident points make the line invalid. For (1, 3) to (3,
// -1) the gradient is -4 / 2 = -2 and the intercept 3 + 2 = 5.
TEST(MaSlope, GradientInterceptAndVerticalLines) {
  struct Case {
    float x1, y1, x2, y2;
    bool valid;
    float gradient, intercept;
  } cases[] = {{0, 0, 2, 4, true, 2.0f, 0.0f},
               {1, 3, 3, -1, true, -2.0f, 5.0f},
               {3, 1, 3, 5, true, 1.7e38f, 3.0f},
               {3, 5, 3, 1, true, -1.7e38f, 3.0f},
               {1, 1, 1, 1, false, 1.7e38f, 1.7e38f}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    // Starting from the opposite of the expected value makes the test fail if the routine leaves
    // the flag unset.
    bool valid = !c.valid;
    float g = 0, i = 0;
    MA_SLOPE(c.x1, c.y1, c.x2, c.y2, valid, g, i, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(valid, c.valid);
    EXPECT_FLOAT_EQ(g, c.gradient) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_FLOAT_EQ(i, c.intercept);
  }
}

TEST(MaSlope, BadStatusTouchesNothing) {
  ConsoleCapture console;
  int status = kMaBase + 5;
  bool valid = false;
  float g = -3.0f, i = -4.0f;
  // With a good status these points would give a valid line of gradient 2 and intercept 0, so the
  // unchanged values show that nothing was computed.
  MA_SLOPE(0, 0, 2, 4, valid, g, i, status);
  EXPECT_EQ(status, kMaBase + 5);
  EXPECT_FALSE(valid);
  EXPECT_EQ(g, -3.0f);
  EXPECT_EQ(i, -4.0f);
  // The expected text has two spaces after "Subroutine", and the comparison is exact.
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine  MA_SLOPE V0.2");
}

// The code is 0 for a crossing, 1 for the same line, 2 for distinct parallels and -1 if either
// pair of points coincides. None of these is a status fault, so callers must look at the code
// before using x and y.
TEST(MaIntersect, CrossingsParallelsAndUndefinedLines) {
  struct Case {
    float p[8];
    int code;
    float x, y;
  } cases[] = {
      {{0, 0, 1, 1, 0, 1, 1, 0}, 0, 0.5f, 0.5f},
      {{0, 0, 1, 1, 0, 1, 1, 2}, 2, 0, 0},         // parallel, intercepts 0 and 1
      {{0, 0, 1, 1, 2, 2, 5, 5}, 1, 0, 0},         // the same line
      {{2, 0, 2, 1, 0, 0, 1, 1}, 0, 2.0f, 2.0f},   // first vertical
      {{0, 0, 1, 1, 2, 0, 2, -1}, 0, 2.0f, 2.0f},  // second vertical
      {{2, 0, 2, 1, 2, 5, 2, 9}, 1, 0, 0},         // both vertical, same x
      {{2, 0, 2, 1, 3, 5, 3, 9}, 2, 0, 0},         // both vertical, apart
      {{1, 1, 1, 1, 0, 1, 1, 0}, -1, 0, 0},        // first line undefined
      {{0, 1, 1, 0, 4, 4, 4, 4}, -1, 0, 0},        // second line undefined
  };
  for (const auto& c : cases) {
    int status = ST_GOOD();
    // 99 is not one of the routine's codes, so an unset code cannot pass as a result.
    int code = 99;
    float x = -77.0f, y = -77.0f;
    const float* p = c.p;
    MA_INTERSECT(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], code, x, y, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(code, c.code) << p[0] << "," << p[1] << " " << p[4] << "," << p[5];
    if (c.code == 0) {
      // In the first case y = x meets y = 1 - x at 0.5. With a vertical line the crossing takes
      // that line's x, so x = 2 meets y = x at (2, 2).
      EXPECT_NEAR(x, c.x, 1e-6f);
      EXPECT_NEAR(y, c.y, 1e-6f);
    } else {
      EXPECT_EQ(x, -77.0f);  // no crossing is written
      EXPECT_EQ(y, -77.0f);
    }
  }
}

TEST(MaPerintersect, FootOnSlopedAndAxisLines) {
  ConsoleCapture console;
  int status = ST_GOOD();
  float xf = 0, yf = 0;
  // The line lies along the x axis, so its perpendicular is vertical and the foot of (1, 1) is
  // straight below it at (1, 0).
  MA_PERINTERSECT(0, 0, 5, 0, 1, 1, xf, yf, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NEAR(xf, 1.0f, 1e-6f);
  EXPECT_NEAR(yf, 0.0f, 1e-6f);
  // The line y = x: the foot of (0, 2) is (1, 1).
  MA_PERINTERSECT(0, 0, 3, 3, 0, 2, xf, yf, status);
  EXPECT_NEAR(xf, 1.0f, 1e-5f);
  EXPECT_NEAR(yf, 1.0f, 1e-5f);
  // A vertical line x = 4: the foot of (1, 7) is (4, 7).
  MA_PERINTERSECT(4, 0, 4, 10, 1, 7, xf, yf, status);
  EXPECT_NEAR(xf, 4.0f, 1e-6f);
  EXPECT_NEAR(yf, 7.0f, 1e-5f);
  // Lines parallel to an axis are ordinary input and must not set off the warning that an
  // undefined line prints.
  EXPECT_EQ(console.output(), "");
}

TEST(MaPerintersect, UndefinedLineWarnsAndLeavesTheFoot) {
  ConsoleCapture console;
  int status = ST_GOOD();
  float xf = -5.0f, yf = -5.0f;
  MA_PERINTERSECT(2, 2, 2, 2, 1, 1, xf, yf, status);
  // The status stays good, so the console message and the untouched foot are the only signs of
  // failure. A caller who reads the foot anyway gets its old contents.
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(xf, -5.0f);
  EXPECT_EQ(yf, -5.0f);
  EXPECT_NE(console.output().find("PANIC: This should not be possible"), std::string::npos);
}

// Seen along the direction from the first point to the second, -1 is the left side, 1 the right
// and 0 on the line, while -999 marks a line of zero length. Reversing the line swaps the sign. A
// point 1e-7 off the line at x = 5 still counts as on it.
TEST(MaPointvector, SidesOfDirectedLines) {
  struct Case {
    float x1, y1, x2, y2, px, py;
    int side;
  } cases[] = {
      {0, 0, 1, 0, 0, 1, -1},  {0, 0, 1, 0, 0, -1, 1},   {0, 0, 1, 0, 5, 0.0000001f, 0},
      {1, 0, 0, 0, 0, 1, 1},   {1, 0, 0, 0, 0, -1, -1},  {1, 0, 0, 0, 5, 0.0000001f, 0},
      {0, 0, 0, 1, -1, 5, -1}, {0, 0, 0, 1, 1, 5, 1},   // upward vertical
      {0, 1, 0, 0, -1, 5, 1},  {0, 1, 0, 0, 1, 5, -1},  // downward vertical
      {0, 0, 0, 1, 0, 9, 0},   {2, 2, 2, 2, 0, 0, -999}, {0, 0, 1, 1, 0, 1, -1},
      {0, 0, 1, 1, 1, 0, 1},
  };
  for (const auto& c : cases) {
    int status = ST_GOOD();
    int side = 12345;
    MA_POINTVECTOR(c.x1, c.y1, c.x2, c.y2, c.px, c.py, side, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(side, c.side) << c.x1 << "," << c.y1 << "->" << c.x2 << "," << c.y2 << " @ " << c.px
                            << "," << c.py;
  }
}

TEST(MaClockwise, TurnsAndRefusedCoincidentPoints) {
  struct Case {
    float p[6];
    int code, turn;
  } cases[] = {
      {{0, 0, 1, 0, 1, 1}, 0, -1},     {{0, 0, 1, 0, 1, -1}, 0, 1},
      {{0, 0, 1, 0, 2, 0}, 0, 0},      {{0, 0, 1, 0, 0, 0}, 0, 0},  // straight back
      {{0, 0, -1, -1, -2, -2}, 0, 0},   // straight on in the third quadrant
      {{0, 0, -1, -1, -1, -2}, 0, -1},  // a left turn heading south-west
      {{0, 0, 10, 1, 20, 0}, 0, 1},     // turns across the zero angle
      {{0, 0, 10, -1, 20, 0}, 0, -1},  {{1, 1, 1, 1, 3, 0}, 1, 0},
      {{0, 0, 2, 2, 2, 2}, 1, 0},  // coincident points
  };
  for (const auto& c : cases) {
    int status = ST_GOOD();
    int code = 99, turn = 99;
    const float* p = c.p;
    MA_CLOCKWISE(p[0], p[1], p[2], p[3], p[4], p[5], code, turn, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(code, c.code) << p[0] << "," << p[1] << " " << p[2] << "," << p[3] << " " << p[4]
                            << "," << p[5];
    EXPECT_EQ(turn, c.turn) << p[0] << "," << p[1] << " " << p[2] << "," << p[3] << " " << p[4]
                            << "," << p[5];
  }
}

// The line y = m x + c is cut with a circle of radius r about the origin, and two crossings come
// in order of increasing x. For c = 2 and r = 2 the line only touches the circle at (0, 2), which
// counts as one crossing.
TEST(MaLinecircle, TwoOneOrNoCrossings) {
  const float root2 = std::sqrt(2.0f);
  struct Case {
    float m, c, r;
    int n;
    float x1, y1, x2, y2;
  } cases[] = {{0, 0, 2, 2, -2, 0, 2, 0},
               {1, 0, root2, 2, -1, -1, 1, 1},
               {0, 3, 2, 0, 0, 0, 0, 0},
               {0, 2, 2, 1, 0, 2, 0, 0}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    int n = -1;
    float x1 = 55, y1 = 55, x2 = 55, y2 = 55;
    MA_LINECIRCLE(c.m, c.c, c.r, n, x1, y1, x2, y2, status);
    EXPECT_EQ(status, ST_GOOD());
    // This check stops the test on a mismatch because the count decides which coordinates are
    // compared below.
    ASSERT_EQ(n, c.n) << c.m << " " << c.c << " " << c.r;
    if (n >= 1) {
      EXPECT_NEAR(x1, c.x1, 1e-5f);
      EXPECT_NEAR(y1, c.y1, 1e-5f);
    } else {
      // Coordinates beyond the reported count are not written, so they keep the 55 they started
      // with.
      EXPECT_EQ(x1, 55.0f);
    }
    if (n == 2) {
      EXPECT_NEAR(x2, c.x2, 1e-5f);
      EXPECT_NEAR(y2, c.y2, 1e-5f);
    } else {
      EXPECT_EQ(x2, 55.0f);
    }
  }
}

TEST(MaGradients, GradAndDiffer) {
  EXPECT_FLOAT_EQ(MA_GRAD(0, 1, 2, 5), 2.0f);
  EXPECT_EQ(MA_GRAD(1, 1, 1, 3), 1.7e38f);
  EXPECT_EQ(MA_GRAD(1, 3, 1, 1), -1.7e38f);
  // Coincident points give 0 here, whereas MA_SLOPE marks them invalid and returns 1.7e38.
  EXPECT_EQ(MA_GRAD(1, 1, 1, 1), 0.0f);
  // Top of a symmetric arch.
  EXPECT_NEAR(MA_DIFFER(0, 0, 1, 1, 2, 0), 0.0f, 1e-6f);
  // Points on a straight line: the line's own gradient, whatever the spacing.
  EXPECT_NEAR(MA_DIFFER(0, 0, 1, 2, 5, 10), 2.0f, 1e-5f);
  // Unequal arms: (0,0), (1,0), (1,2).  P' = (1, 1) lies at distance 1 from P2
  // towards P3, so the chord from P1 has gradient 1.
  EXPECT_NEAR(MA_DIFFER(0, 0, 1, 0, 1, 2), 1.0f, 1e-6f);
  // A neighbour on top of the middle point is left out.
  EXPECT_FLOAT_EQ(MA_DIFFER(0, 0, 2, 1, 2, 1), 0.5f);
  // The first neighbour lies on the middle point, so only the arm to (4, 7) counts, with gradient
  // 6 / 2 = 3. With both neighbours on the middle point the result is 0.
  EXPECT_FLOAT_EQ(MA_DIFFER(2, 1, 2, 1, 4, 7), 3.0f);
  EXPECT_EQ(MA_DIFFER(2, 1, 2, 1, 2, 1), 0.0f);
}

TEST(MaCubspline, CoefficientsThroughTwoPointsWithGradients) {
  int status = ST_GOOD();
  bool defined = false;
  float a3 = 0, a2 = 0, a1 = 0, a0 = 0;
  // Each point is passed as x, y and gradient. The expected coefficients can be checked by hand:
  // at x = 1 the derivative is 3 x 1.375 - 2 x 7.875 + 12.125 = 0.5, and at x = 3 it is 2.
  MA_CUBSPLINE(1, 2, 0.5f, 3, -1, 2, defined, a3, a2, a1, a0, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_NEAR(a3, 1.375f, 1e-5f);
  EXPECT_NEAR(a2, -7.875f, 1e-5f);
  EXPECT_NEAR(a1, 12.125f, 1e-5f);
  EXPECT_NEAR(a0, -3.625f, 1e-5f);
  EXPECT_NEAR(MA_CUBIC(a3, a2, a1, a0, 1.0f), 2.0f, 1e-5f);
  EXPECT_NEAR(MA_CUBIC(a3, a2, a1, a0, 3.0f), -1.0f, 1e-5f);
  // Abscissae far from the origin (screen coordinates): the cubic still meets
  // its end points and gradients.
  MA_CUBSPLINE(700, 10, 0, 702, 12, 2, defined, a3, a2, a1, a0, status);
  ASSERT_TRUE(defined);
  // The wide tolerance comes from cancellation. Here the exact cubic reduces to 10 + 0.5 (x -
  // 700)^2, whose expanded terms are 245000, -490000 and 245010. Single precision has steps of
  // about 0.03 at that size, so a result near 10 cannot be much closer.
  EXPECT_NEAR(MA_CUBIC(a3, a2, a1, a0, 700.0f), 10.0f, 0.05f);
  EXPECT_NEAR(MA_CUBIC(a3, a2, a1, a0, 702.0f), 12.0f, 0.05f);
}

TEST(MaCubspline, EqualAbscissaeAndTinySpans) {
  ConsoleCapture console;
  int status = ST_GOOD();
  bool defined = true;
  float a3 = 9, a2 = 9, a1 = 9, a0 = 9;
  MA_CUBSPLINE(2, 2, 0, 2, 5, 0, defined, a3, a2, a1, a0, status);
  EXPECT_EQ(status, kMaBase + 13);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_CUBSPLINE V0.1");
  // A refused call leaves the coefficients as they were.
  EXPECT_EQ(a3, 9.0f);
  // A span so small that its square vanishes: no cubic, status still good.
  status = ST_GOOD();
  MA_CUBSPLINE(1e-20f, 0, 0, 2e-20f, 1, 0, defined, a3, a2, a1, a0, status);
  EXPECT_EQ(status, ST_GOOD());
  // The abscissae differ, so no fault is raised and this flag alone reports the failure. Callers
  // must test it as well as the status before using the coefficients.
  EXPECT_FALSE(defined);
  EXPECT_EQ(a0, 9.0f);
}

// The arguments run from the highest power down, with x last. Zero coefficients single out the
// powers: 3 x 2 + 1 = 7, then 2 x 9 = 18, where the negative x also checks the sign of the square.
// The last line uses all four and comes to 5.
TEST(MaCubic, EvaluatesEachPower) {
  EXPECT_FLOAT_EQ(MA_CUBIC(0, 0, 3, 1, 2), 7.0f);
  EXPECT_FLOAT_EQ(MA_CUBIC(0, 2, 0, 0, -3), 18.0f);
  EXPECT_FLOAT_EQ(MA_CUBIC(1, -2, 0.5f, 4, 2), 1.0f * 8 - 2 * 4 + 0.5f * 2 + 4);
}

}  // namespace
