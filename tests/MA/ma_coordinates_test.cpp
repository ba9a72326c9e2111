// Coordinate conversion, line and arc profiles, the three-point circle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// Checks coordinate conversion, image sampling along lines and arcs, vector angles and circle
// centres against values worked out by hand or by a separate formula. Pixel coordinates start at 0
// on the lower edge of the first pixel, so pixel i has its centre at i - 0.5. The profile tests
// read synthetic images whose values reveal which pixel was sampled. Many outputs start from
// values a correct call would not produce, which separates a written result from one left alone.
// Status goes in and out of the calls, so the loops over cases start each one with a good status.
TEST(MaDc2pixc, CentresEdgesAndInterpolation) {
  // Unevenly spaced centres: 10, 12, 16, 17.
  const float axis[] = {10, 12, 16, 17, 99};
  // Between centres the local spacing counts: 14 is halfway from 12 to 16 and gives 1.5 + 2 / 4 =
  // 2.0. Beyond the end centres the nearest spacing carries on for half a pixel and the result is
  // then held: 9.5 gives 0.5 - 0.5 / 2 = 0.25, while 9 and -50 both give 0.
  struct Case {
    float coordinate, pixel;
  } cases[] = {{10, 0.5f},      {12, 1.5f},    {16, 2.5f},   {17, 3.5f},  {14, 2.0f},
               {16.5f, 3.0f},   {9, 0.0f},     {8.5f, 0.0f}, {-50, 0.0f}, {9.5f, 0.25f},
               {17.25f, 3.75f}, {17.5f, 4.0f}, {300, 4.0f}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    float pixel = -1.0f;
    // Only four of the five elements are defined, so 99 must not take part: 17.25 uses the spacing
    // 17 - 16 and gives 3.75.
    MA_DC2PIXC(5, 4, axis, c.coordinate, pixel, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NEAR(pixel, c.pixel, 1e-6f) << c.coordinate;
  }
  // One defined value: spacing 1.
  int status = ST_GOOD();
  float pixel = -1.0f;
  // The 12 that follows in the array is undefined for this call; using it as a neighbour would
  // give 0.65.
  MA_DC2PIXC(1, 1, axis, 10.3f, pixel, status);
  EXPECT_NEAR(pixel, 0.8f, 1e-5f);
  EXPECT_EQ(status, ST_GOOD());
}

// The outer half pixels are not extrapolated here: 0.3 gives the first centre, 10. Inside, 3.25 is
// three quarters of the way from centre 2.5 to centre 3.5, so the result is 16.75. The 1e30 entry
// needs the limit applied before any conversion to an int index, which it would overflow.
TEST(MaPc2dc, HoldsTheEndsAndInterpolatesBetweenCentres) {
  const float axis[] = {10, 12, 16, 17};
  struct Case {
    float pixel, coordinate;
  } cases[] = {{0.3f, 10}, {-7, 10},        {0.5f, 10}, {1.0f, 11}, {1.5f, 12},
               {2.0f, 14}, {3.25f, 16.75f}, {3.5f, 17}, {3.8f, 17}, {1e30f, 17}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    float coordinate = -1.0f;
    MA_PC2DC(4, 4, axis, c.pixel, coordinate, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NEAR(coordinate, c.coordinate, 1e-5f) << c.pixel;
  }
  // The two conversions invert each other between the end centres.
  for (float p = 0.5f; p <= 3.5f; p += 0.125f) {
    int status = ST_GOOD();
    float coordinate = 0, back = 0;
    MA_PC2DC(4, 4, axis, p, coordinate, status);
    // Beyond 0.5 and 3.5 the round trip fails by design, since 0.3 would come back as 0.5. The
    // step 0.125 is exact in binary, so the loop does reach 3.5.
    MA_DC2PIXC(4, 4, axis, coordinate, back, status);
    EXPECT_NEAR(back, p, 1e-5f);
  }
}

// An image whose value encodes its element: 100 * x + y.
struct Image {
  int nx, ny;
  std::vector<float> data, variances;
  Image(int nx_, int ny_) : nx(nx_), ny(ny_), data(nx_ * ny_), variances(nx_ * ny_) {
    for (int y = 1; y <= ny; ++y)
      for (int x = 1; x <= nx; ++x) {
        // Elements count from 1, so 701 can only be column 7, row 1. The code is unambiguous while
        // rows stay below 100.
        data[ma_index(x, y, nx)] = 100.0f * x + y;
        // The error is the square root of the variance, hence simply the column number.
        variances[ma_index(x, y, nx)] = static_cast<float>(x * x);
      }
  }
};

TEST(MaSlice, SamplesOnePixelPerStep) {
  Image im(12, 6);
  float pos[20], val[20], err[20];
  int status = ST_GOOD(), n = -1;
  bool truncated = true;
  MA_SLICE(im.nx, im.ny, im.data.data(), im.variances.data(), 0.0f, 0.5f, 10.0f, 0.5f, 0.0f, true,
           20, truncated, n, pos, val, err, status);
  EXPECT_EQ(status, ST_GOOD());
  // A wrong count must end the test here, because the loop reads ten elements of arrays that were
  // never initialised.
  ASSERT_EQ(n, 10);
  EXPECT_FALSE(truncated);
  for (int i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(pos[i], i + 0.5f);
    EXPECT_FLOAT_EQ(val[i], 100.0f * (i + 1) + 1);
    EXPECT_FLOAT_EQ(err[i], static_cast<float>(i + 1));
  }
  // A diagonal down to the top corner stays inside the array.
  MA_SLICE(im.nx, im.ny, im.data.data(), im.variances.data(), 6.0f, 0.0f, 12.0f, 6.0f, 0.0f, false,
           20, truncated, n, pos, val, err, status);
  ASSERT_EQ(n, 8);  // INT(6 sqrt 2)
  // Samples sit in the middle of unit steps. The first, 0.5 along, is near (6.35, 0.35) in pixel
  // (7, 1); the last, 7.5 along, is near (11.3, 5.3) in pixel (12, 6).
  EXPECT_FLOAT_EQ(val[0], 701.0f);
  EXPECT_FLOAT_EQ(val[7], 1206.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MaSlice, TruncatesShortLinesAndFaults) {
  ConsoleCapture console;
  Image im(12, 6);
  float pos[5] = {-1, -1, -1, -1, -1}, val[5], err[5];
  int status = ST_GOOD(), n = -1;
  bool truncated = false;
  // The length 8.7 gives 8 points and only five fit. Those keep their unit spacing instead of
  // being spread over the line, so the last position is 4.5.
  MA_SLICE(im.nx, im.ny, im.data.data(), im.variances.data(), 1.0f, 1.0f, 9.7f, 1.0f, 0.0f, false,
           5, truncated, n, pos, val, err, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(truncated);
  EXPECT_FLOAT_EQ(pos[4], 4.5f);

  float untouched[5] = {-1, -1, -1, -1, -1};
  // The length is about 0.54, which truncates to no points. The flag set by the previous call must
  // be cleared, and the positions stay unwritten.
  MA_SLICE(im.nx, im.ny, im.data.data(), im.variances.data(), 1.0f, 1.0f, 1.5f, 1.2f, 0.0f, false,
           5, truncated, n, untouched, val, err, status);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(truncated);
  EXPECT_EQ(untouched[0], -1.0f);

  // Codes are offsets from kMaBase: 21 marks an x outside the image, 22 a y. NaN compares false
  // with any bound, so the range check has to accept what is inside rather than reject what is
  // outside.
  struct Fault {
    int nx, ny, max_points;
    float xs, ys, xe, ye;
    int code;
  } faults[] = {{0, 6, 5, 1, 1, 2, 2, 1},       {12, 6, 0, 1, 1, 2, 2, 1},
                {12, 0, 5, 1, 1, 2, 2, 2},      {12, 6, 5, -0.1f, 1, 2, 2, 21},
                {12, 6, 5, 1, 1, 12.5f, 2, 21}, {12, 6, 5, 1, 6.1f, 2, 2, 22},
                {12, 6, 5, 1, NAN, 2, 2, 22}};
  for (const auto& f : faults) {
    status = ST_GOOD();
    n = -1;
    MA_SLICE(f.nx, f.ny, im.data.data(), im.variances.data(), f.xs, f.ys, f.xe, f.ye, 0.0f, false,
             f.max_points, truncated, n, pos, val, err, status);
    EXPECT_EQ(status, kMaBase + f.code);
    EXPECT_EQ(n, -1);
  }
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_SLICE V0.1");
}

TEST(MaSlice, ProfilesWithoutVariancesNeedNoErrorArray) {
  // Without variances neither VARIANCES nor ERRORS is touched, so both may be null.
  Image im(12, 12);
  float pos[40], val[40];
  int status = ST_GOOD(), n = -1;
  bool truncated = true;
  MA_SLICE(im.nx, im.ny, im.data.data(), nullptr, 0.0f, 2.5f, 4.0f, 2.5f, 0.0f, false, 40,
           truncated, n, pos, val, nullptr, status);
  EXPECT_EQ(status, ST_GOOD());
  ASSERT_EQ(n, 4);
  EXPECT_FLOAT_EQ(val[3], 403.0f);  // column 4, row 3
  // Quarter circle of radius 4 about (6, 6) from (10, 6) through (8.8, 8.8) to (6, 10):
  // NINT(4 x pi / 2) + 1 = 7 points, starting in pixel (11, 7).
  MA_ARCSLICE(im.nx, im.ny, im.data.data(), nullptr, 10.0f, 6.0f, 8.8f, 8.8f, 6.0f, 10.0f, 6.0f,
              6.0f, 0.0f, false, 40, truncated, n, pos, val, nullptr, status);
  EXPECT_EQ(status, ST_GOOD());
  ASSERT_EQ(n, 7);
  // The start (10, 6) lies on a pixel corner, and such a point belongs to the higher pixel:
  // INT(10) + 1 = 11 and INT(6) + 1 = 7.
  EXPECT_FLOAT_EQ(val[0], 1107.0f);
  EXPECT_FALSE(truncated);
}

TEST(MaArcslice, HalfCircleFromStartAndReversed) {
  // A radial image: value = angle about the centre (20, 20) in degrees,
  // 0 to 360 from +X towards +Y, at each pixel centre.
  const int n = 40;
  std::vector<float> data(n * n), variances(n * n, 4.0f);
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x) {
      // atan2 returns -180 to 180, so the lower half is shifted by 360. That leaves a single jump,
      // across the +X axis, which the upper arc does not cross.
      double a = std::atan2(y - 0.5 - 20.0, x - 0.5 - 20.0) * 180.0 / M_PI;
      if (a < 0) a += 360.0;
      data[ma_index(x, y, n)] = static_cast<float>(a);
    }
  float pos[64], val[64], err[64], rpos[64], rval[64], rerr[64];
  int status = ST_GOOD(), count = 0, rcount = 0;
  bool truncated = true;
  // From (30, 20) through the top (20, 30) to (10, 20): anticlockwise.
  MA_ARCSLICE(n, n, data.data(), variances.data(), 30.0f, 20.0f, 20.0f, 30.0f, 10.0f, 20.0f, 20.0f,
              20.0f, 0.0f, true, 64, truncated, count, pos, val, err, status);
  EXPECT_EQ(status, ST_GOOD());
  ASSERT_EQ(count, 32);  // NINT(10 pi) + 1
  EXPECT_FALSE(truncated);
  EXPECT_FLOAT_EQ(pos[0], 0.5f);
  EXPECT_FLOAT_EQ(pos[31], 31.5f);
  EXPECT_FLOAT_EQ(err[5], 2.0f);
  // The start point is sampled first: pixel (31, 21), just above the X axis.
  EXPECT_FLOAT_EQ(val[0], data[ma_index(31, 21, n)]);
  // The angles climb through the top of the circle to the far side.
  for (int i = 1; i < count; ++i) EXPECT_GE(val[i] + 6.0f, val[i - 1]) << i;
  // Whole pixels are sampled, and at radius 10 one pixel spans about 5.7 degrees. The limits of 6
  // and 12 degrees therefore allow for about one and two pixels.
  EXPECT_NEAR(val[15], 90.0f, 12.0f);
  EXPECT_NEAR(val[31], 180.0f, 12.0f);

  // The same arc the other way (through the same top point) reverses it.
  MA_ARCSLICE(n, n, data.data(), variances.data(), 10.0f, 20.0f, 20.0f, 30.0f, 30.0f, 20.0f, 20.0f,
              20.0f, 0.0f, false, 64, truncated, rcount, rpos, rval, rerr, status);
  ASSERT_EQ(rcount, count);
  int differing = 0;
  // Sample i of the reversed arc pairs with sample count - 1 - i of the first. Near a pixel edge
  // the two may pick neighbouring pixels, so small differences are not counted.
  for (int i = 0; i < count; ++i) differing += std::fabs(rval[i] - val[count - 1 - i]) > 12.0f;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(status, ST_GOOD());

  // Through the bottom instead: the arc passes the middle point.
  MA_ARCSLICE(n, n, data.data(), variances.data(), 30.0f, 20.0f, 20.0f, 10.0f, 10.0f, 20.0f, 20.0f,
              20.0f, 0.0f, false, 64, truncated, count, pos, val, err, status);
  ASSERT_EQ(count, 32);
  // The ends are unchanged, so the middle point alone selects the way round; halfway is now 270
  // degrees instead of 90.
  EXPECT_NEAR(val[15], 270.0f, 12.0f);

  // Cut to the output size.
  MA_ARCSLICE(n, n, data.data(), variances.data(), 30.0f, 20.0f, 20.0f, 30.0f, 10.0f, 20.0f, 20.0f,
              20.0f, 0.0f, false, 10, truncated, count, pos, val, err, status);
  EXPECT_EQ(count, 10);
  EXPECT_TRUE(truncated);
}

TEST(MaArcslice, Faults) {
  ConsoleCapture console;
  std::vector<float> data(100, 1.0f);
  float pos[4], val[4], err[4];
  bool truncated = false;
  // In the last case the start coincides with the centre (5, 5), which leaves no radius to follow,
  // although both coordinates are inside the image.
  struct Fault {
    float x1, y1, x3, y3;
    int code;
  } faults[] = {{-1, 5, 8, 5, 21}, {1, 5, 10.5f, 5, 21}, {1, 11, 8, 5, 22}, {5, 5, 8, 5, 9999}};
  for (const auto& f : faults) {
    int status = ST_GOOD(), count = -1;
    MA_ARCSLICE(10, 10, data.data(), data.data(), f.x1, f.y1, 5, 8, f.x3, f.y3, 5, 5, 0, false, 4,
                truncated, count, pos, val, err, status);
    EXPECT_EQ(status, kMaBase + f.code) << f.x1;
    EXPECT_EQ(count, -1);
  }
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_ARCSLICE V0.1");
}

TEST(MaCalAngvectors, AnglesAndShortVectors) {
  // The angle is unsigned, and its cosine is the normalised dot product: (1, 0) and (-1, sqrt 3)
  // give -0.5, or 120 degrees. A zero vector gives code 1 or 2 for the first or second vector, and
  // the angle keeps its -9.
  struct Case {
    float x1, y1, x2, y2;
    int code;
    float angle;
  } cases[] = {
      {1, 0, 0, 2, 0, 1.5707964f}, {1, 1, -1, -1, 0, 3.1415927f},  // rounding must not make a NaN
      {3, 3, 1, 1, 0, 0.0f},       {1, 0, -1, 1.7320508f, 0, 2.0943951f},
      {0, 0, 1, 1, 1, -9.0f},      {1, 1, 0, 0, 2, -9.0f}};
  for (const auto& c : cases) {
    int status = ST_GOOD(), code = 99;
    float angle = -9.0f;
    MA_CAL_ANGVECTORS(c.x1, c.y1, c.x2, c.y2, code, angle, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(code, c.code);
    EXPECT_NEAR(angle, c.angle, 2e-6f) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(MaCalCircentre, CentreOfEveryKindOfTriangle) {
  // Expected centres from the perpendicular-bisector formula.
  const auto circumcentre = [](const double* p, double& cx, double& cy) {
    const double ax = p[0], ay = p[1], bx = p[2], by = p[3], qx = p[4], qy = p[5];
    // d is four times the signed area, so it vanishes for collinear points; this helper may only
    // be given real triangles. For (0, 0), (2, 0), (0, 2) it is 8, and both centre coordinates are
    // 8 / 8 = 1.
    const double d = 2.0 * (ax * (by - qy) + bx * (qy - ay) + qx * (ay - by));
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = qx * qx + qy * qy;
    cx = (a2 * (by - qy) + b2 * (qy - ay) + c2 * (ay - by)) / d;
    cy = (a2 * (qx - bx) + b2 * (ax - qx) + c2 * (bx - ax)) / d;
  };
  // One obtuse triangle appears in three orders because its centre lies outside it, at (5, -12)
  // with radius 13. A method that steps off a chord must find the correct side in all of them.
  const double triangles[][6] = {
      {0, 0, 2, 0, 0, 2},    // right angle at P1
      {0, 0, 4, 0, 1, 3},    // acute
      {0, 0, 10, 0, 5, 1},   // obtuse at P3
      {5, 1, 0, 0, 10, 0},   // obtuse at P1
      {0, 0, 5, 1, 10, 0},   // obtuse at P2
      {3, 7, -2, 4, 6, -5},  // general position
      {100, 200, 130, 210, 90, 260},
      {0, 0, 0, 4, 1, 2},  // a vertical chord
  };
  for (const auto& t : triangles) {
    double cx, cy;
    circumcentre(t, cx, cy);
    const double r = std::hypot(t[0] - cx, t[1] - cy);
    int status = ST_GOOD(), code = 99;
    float x = 0, y = 0, radius = 0;
    MA_CAL_CIRCENTRE(t[0], t[1], t[2], t[3], t[4], t[5], code, x, y, radius, status);
    EXPECT_EQ(status, ST_GOOD());
    ASSERT_EQ(code, 0);
    // The results are single precision, so the permitted error grows with the radius.
    const double tol = 1e-5 * (1.0 + r);
    EXPECT_NEAR(x, cx, tol) << t[0] << "," << t[1] << " " << t[2] << "," << t[3] << " " << t[4];
    EXPECT_NEAR(y, cy, tol) << t[0] << "," << t[1] << " " << t[2] << "," << t[3] << " " << t[4];
    EXPECT_NEAR(radius, r, tol);
  }
  int status = ST_GOOD(), code = 99;
  float x = 0, y = 0, radius = 0;
  MA_CAL_CIRCENTRE(0, 0, 2, 0, 0, 2, code, x, y, radius, status);
  EXPECT_NEAR(x, 1.0f, 1e-6f);
  EXPECT_NEAR(y, 1.0f, 1e-6f);
  EXPECT_NEAR(radius, std::sqrt(2.0f), 1e-6f);
}

TEST(MaCalCircentre, DegeneratePointsAreRefused) {
  // Code 1 means coinciding points, code 2 points on one line, whichever lies in the middle. The
  // row starting with 0.1 is not exactly collinear in binary, so the check needs a tolerance.
  struct Case {
    float p[6];
    int code;
  } cases[] = {
      {{0, 0, 4, 0, 2, 0}, 2},  // P3 on the segment P1-P2
      {{2, 0, 0, 0, 4, 0}, 2},  // P1 between the others: straight angle at P1
      {{0, 0, 1, 1, 3, 3}, 2},
      {{0.1f, 0.3f, 0.4f, 1.2f, 0.7f, 2.1f}, 2},  // collinear only to within rounding
      {{1, 1, 5, 2, 1, 1}, 1},                    // P1 = P3
      {{1, 1, 1, 1, 5, 2}, 1},                    // P1 = P2
  };
  for (const auto& c : cases) {
    int status = ST_GOOD(), code = 99;
    float x = -3, y = -3, radius = -3;
    const float* p = c.p;
    MA_CAL_CIRCENTRE(p[0], p[1], p[2], p[3], p[4], p[5], code, x, y, radius, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(code, c.code) << p[0] << "," << p[1] << " " << p[2] << "," << p[3];
    // A refused call leaves the centre and radius alone while the status stays good, so a caller
    // has to look at the code.
    EXPECT_EQ(x, -3.0f);
    EXPECT_EQ(y, -3.0f);
    EXPECT_EQ(radius, -3.0f);
  }
}

}  // namespace
