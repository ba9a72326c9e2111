// Geometric transforms: exact copies, overlap weights worked out by hand,
// route choice by angle, conservation and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "console_capture.h"
#include "ma.h"
#include "pixel_overlap.h"

namespace {

constexpr float kPi = 3.14159265f;

std::vector<float> ramp(int xmax, int ymax) {
  std::vector<float> a(static_cast<std::size_t>(xmax) * ymax);
  for (int y = 1; y <= ymax; ++y)
    for (int x = 1; x <= xmax; ++x) a[ma_index(x, y, xmax)] = static_cast<float>(10 * y + x);
  return a;
}

float at(const std::vector<float>& a, int x, int y, int xmax) { return a[ma_index(x, y, xmax)]; }

double total(const std::vector<float>& a) { return std::accumulate(a.begin(), a.end(), 0.0); }

// MA_2DTRANSFORM of the whole of IN (nx x ny) into an output of the same size.
std::vector<float> transform(const std::vector<float>& in, int nx, int ny, float xc, float yc,
                             float angle, float xs, float ys, int& status, float xpix = 1.0f,
                             float ypix = 1.0f) {
  std::vector<float> out(in.size(), -99.0f);
  MA_2DTRANSFORM(nx, ny, in.data(), 1, 1, nx, ny, xc, yc, angle, xs, ys, xpix, ypix, nx, ny, 1, 1,
                 nx, ny, out.data(), status);
  return out;
}

TEST(MaTranslate, WholeAndFractionalShifts) {
  ConsoleCapture console;
  const std::vector<float> in = ramp(5, 4);
  struct Case {
    float xs, ys;
    bool exact;
    float (*expected)(const std::vector<float>&, int, int);
  } cases[] = {
      {1.0f, 0.0f, true,
       [](const std::vector<float>& a, int i, int j) { return i >= 2 ? at(a, i - 1, j, 5) : 0.0f; }},
      {-2.0f, 0.0f, true,
       [](const std::vector<float>& a, int i, int j) { return i <= 3 ? at(a, i + 2, j, 5) : 0.0f; }},
      // Within the relative bound 2e-6 of whole: still a copy by 2.
      {2.0000005f, 1.0f, true,
       [](const std::vector<float>& a, int i, int j) {
         return i >= 3 && j >= 2 ? at(a, i - 2, j - 1, 5) : 0.0f;
       }},
      {0.5f, 0.0f, false,
       [](const std::vector<float>& a, int i, int j) {
         return 0.5f * at(a, i, j, 5) + (i >= 2 ? 0.5f * at(a, i - 1, j, 5) : 0.0f);
       }},
      // A negative value must be exactly whole: this goes the weighted way.
      {-2.0000001f, 0.0f, false,
       [](const std::vector<float>& a, int i, int j) { return i <= 3 ? at(a, i + 2, j, 5) : 0.0f; }},
      {0.25f, -0.5f, false,
       [](const std::vector<float>& a, int i, int j) {
         auto v = [&](int x, int y) { return x >= 1 && y <= 4 ? at(a, x, y, 5) : 0.0f; };
         return 0.375f * v(i, j) + 0.125f * v(i - 1, j) + 0.375f * v(i, j + 1) +
                0.125f * v(i - 1, j + 1);
       }},
  };
  for (const auto& c : cases) {
    int status = ST_GOOD();
    const std::vector<float> out = transform(in, 5, 4, 2.5f, 2.0f, 0.0f, c.xs, c.ys, status);
    EXPECT_EQ(status, ST_GOOD());
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 5; ++i) {
        if (c.exact)
          EXPECT_EQ(at(out, i, j, 5), c.expected(in, i, j)) << c.xs << " " << i << "," << j;
        else
          EXPECT_NEAR(at(out, i, j, 5), c.expected(in, i, j), 2e-5) << c.xs << " " << i << "," << j;
      }
  }
}

TEST(MaQuarterTurns, HalfTurnAboutTheCentreReversesExactly) {
  ConsoleCapture console;
  const std::vector<float> in = ramp(5, 4);
  int status = ST_GOOD();
  const std::vector<float> out = transform(in, 5, 4, 2.5f, 2.0f, kPi, 0.0f, 0.0f, status);
  EXPECT_EQ(status, ST_GOOD());
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(at(out, i, j, 5), at(in, 6 - i, 5 - j, 5));
}

TEST(MaQuarterTurns, QuarterTurnMovesColumnsToRowsAndLosesWhatFallsOff) {
  ConsoleCapture console;
  // About (3, 2): input (x, y) lands in output (6 - y, x - 1); column 1 falls in row 0.
  const std::vector<float> in = ramp(6, 5);
  int status = ST_GOOD();
  const std::vector<float> out = transform(in, 6, 5, 3.0f, 2.0f, kPi / 2, 0.0f, 0.0f, status);
  EXPECT_EQ(status, ST_GOOD());
  std::vector<float> expected(in.size(), 0.0f);
  for (int y = 1; y <= 5; ++y)
    for (int x = 2; x <= 6; ++x) expected[ma_index(6 - y, x - 1, 6)] = at(in, x, y, 6);
  EXPECT_EQ(out, expected);
}

TEST(MaQuarterTurns, CentresOnCornersShareQuarters) {
  ConsoleCapture console;
  // About (2.5, 2): input (x, y) covers output 5 - y .. 6 - y by x - 1 .. x, a
  // quarter in each.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> val(0.0f, 10.0f);
  std::vector<float> in(8 * 8);
  for (float& v : in) v = val(rng);
  int status = ST_GOOD();
  const std::vector<float> out = transform(in, 8, 8, 2.5f, 2.0f, kPi / 2, 0.0f, 0.0f, status);
  EXPECT_EQ(status, ST_GOOD());
  auto v = [&](int x, int y) { return x >= 1 && x <= 8 && y >= 1 && y <= 8 ? at(in, x, y, 8) : 0.0f; };
  for (int j = 1; j <= 8; ++j)
    for (int i = 1; i <= 8; ++i)
      EXPECT_NEAR(at(out, i, j, 8),
                  0.25f * (v(j, 5 - i) + v(j + 1, 5 - i) + v(j, 6 - i) + v(j + 1, 6 - i)), 1e-5)
          << i << "," << j;
}

TEST(MaQuarterTurns, NonSquarePixelsSpreadOverTheirRectangle) {
  ConsoleCapture console;
  // Pixels twice as high as wide: a quarter turn makes each pixel's image 2
  // wide and 0.5 high.  One lit pixel centred at (1.5, 1.5) -> x 0.5..2.5.
  std::vector<float> in(3 * 3, 0.0f);
  in[ma_index(2, 2, 3)] = 1.0f;
  int status = ST_GOOD();
  std::vector<float> out = transform(in, 3, 3, 1.5f, 1.5f, kPi / 2, 0.0f, 0.0f, status, 1.0f, 2.0f);
  EXPECT_EQ(status, ST_GOOD());
  std::vector<float> expected(9, 0.0f);
  expected[ma_index(1, 2, 3)] = 0.25f;
  expected[ma_index(2, 2, 3)] = 0.5f;
  expected[ma_index(3, 2, 3)] = 0.25f;
  EXPECT_EQ(out, expected);

  out.assign(9, 0.0f);
  MA_SUB2DROT90(3, 3, in.data(), 1, 1, 3, 3, 1.5f, 1.5f, 4, 0, 0, 1, 2, 3, 3, 1, 1, 3, 3,
                out.data(), status);
  EXPECT_EQ(status, kMaBase + 17);
  status = ST_GOOD();
  MA_SUB2DROT90(3, 3, in.data(), 1, 1, 3, 3, 1.5f, 1.5f, 1, 0, 0, 1, 0, 3, 3, 1, 1, 3, 3,
                out.data(), status);
  EXPECT_EQ(status, kMaBase + 21);
  EXPECT_EQ(out, std::vector<float>(9, 0.0f));
}

TEST(MaTransformRoutes, AngleChoosesTheRoute) {
  ConsoleCapture console;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> val(0.0f, 5.0f);
  std::vector<float> in(9 * 7);
  for (float& v : in) v = val(rng);
  int status = ST_GOOD();

  // 0.0005 rad: the quarter-turn route with no turn, i.e. the translation.
  const std::vector<float> small = transform(in, 9, 7, 4.0f, 3.0f, 0.0005f, 0.3f, 0.0f, status);
  std::vector<float> shifted(in.size(), 0.0f);
  MA_2DTRANSLATE(9, 7, in.data(), 1, 1, 9, 7, 0.3f, 0.0f, 1, 1, 9, 7, 1, 1, 9, 7, shifted.data(),
                 status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(small, shifted);

  // Just above a right angle (within 0.001): turned by exactly 90 degrees.
  const std::vector<float> right = transform(in, 9, 7, 4.0f, 3.0f, kPi / 2, 0.0f, 0.0f, status);
  EXPECT_EQ(transform(in, 9, 7, 4.0f, 3.0f, 1.5712f, 0.0f, 0.0f, status), right);
  // Just below it: the general rotation, which differs.
  EXPECT_NE(transform(in, 9, 7, 4.0f, 3.0f, 1.5700f, 0.0f, 0.0f, status), right);
  // Whole turns reduce: 2 pi + pi/2 is the same quarter turn; -3 pi/2 too.
  EXPECT_EQ(transform(in, 9, 7, 4.0f, 3.0f, 2 * kPi + kPi / 2, 0.0f, 0.0f, status), right);
  // An angle just short of a full turn reduces to a count of 4, i.e. none.
  EXPECT_EQ(transform(in, 9, 7, 4.0f, 3.0f, 6.2831845f, 0.3f, 0.0f, status), shifted);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MaRotate, GeneralAngleConservesAndFillsCoveredPixels) {
  ConsoleCapture console;
  // A 40 x 40 image, constant 3.0 inside 11..30 and empty round it.
  const int n = 40;
  std::vector<float> in(n * n, 0.0f);
  for (int y = 11; y <= 30; ++y)
    for (int x = 11; x <= 30; ++x) in[ma_index(x, y, n)] = 3.0f;
  for (float angle : {0.3f, 1.0f, 2.5f, -0.7f, 4.0f}) {
    int status = ST_GOOD();
    const std::vector<float> out = transform(in, n, n, 20.0f, 20.0f, angle, 0.4f, -1.3f, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NEAR(total(out), 3.0 * 400, 3.0 * 400 * 2e-6) << angle;
    // A pixel near the image of the centre is wholly covered: exactly 3.
    EXPECT_NEAR(at(out, 21, 19, n), 3.0f, 2e-5) << angle;
    EXPECT_EQ(at(out, 2, 2, n), 0.0f) << angle;
  }
  // The square-pixel routine with the other diagonal gives the same totals.
  std::vector<float> out(n * n, 0.0f);
  int status = ST_GOOD();
  MA_RTRANSFORM(n, n, in.data(), 1, 1, n, n, 20.0f, 20.0f, 0.3f, 0.4f, -1.3f, 7.0f, 1.0f, n, n, 1,
                1, n, n, out.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NEAR(total(out), 1200.0, 1200.0 * 2e-6);
  EXPECT_NEAR(at(out, 21, 19, n), 3.0f, 2e-5);
  EXPECT_EQ(console.output(), "");
}

// One lit pixel lands on the exact image of its square under the mapping
// x' = xc + dx cos - dy r sin + xs, y' = yc + dx sin / r + dy cos + ys
// (r = Y / X pixel size), on every route: general angles, quarter turns of
// square and non-square pixels, and the square-pixel routine (r = 1).
TEST(MaRotate, OnePixelLandsOnTheImageOfItsSquare) {
  ConsoleCapture console;
  const int n = 9;
  std::vector<float> in(n * n, 0.0f);
  in[ma_index(5, 4, n)] = 1.0f;
  const float xc = 4.3f, yc = 3.2f, xs = 0.4f, ys = -0.2f;
  struct Case {
    float angle, r;
    bool rtransform;
  } cases[] = {{0.3f, 1.0f, false},   {2.0f, 1.3f, false},        {4.0f, 0.8f, false},
               {-0.7f, 1.0f, true},   {kPi / 2, 2.0f, false},     {kPi / 2, 1.0f, false},
               {3 * kPi / 2, 0.5f, false}, {3 * kPi / 2, 1.0f, false}, {kPi, 1.7f, false}};
  for (const auto& c : cases) {
    std::vector<float> out(n * n, -1.0f);
    int status = ST_GOOD();
    if (c.rtransform)
      MA_RTRANSFORM(n, n, in.data(), 1, 1, n, n, xc, yc, c.angle, xs, ys, 1.0f, 5.0f, n, n, 1, 1,
                    n, n, out.data(), status);
    else
      MA_2DTRANSFORM(n, n, in.data(), 1, 1, n, n, xc, yc, c.angle, xs, ys, 1.0f, c.r, n, n, 1, 1,
                     n, n, out.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    const double a = c.angle, r = c.r;
    auto image = [&](double x, double y) {
      return std::pair<double, double>{
          xc + (x - xc) * std::cos(a) - (y - yc) * r * std::sin(a) + xs,
          yc + (x - xc) * std::sin(a) / r + (y - yc) * std::cos(a) + ys};
    };
    const std::vector<std::pair<double, double>> square = {image(4, 3), image(5, 3), image(5, 4),
                                                           image(4, 4)};
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(at(out, i, j, n), area_in_pixel(square, i, j), 2e-5)
            << c.angle << " " << c.r << " pixel " << i << "," << j;
  }
}

TEST(MaRotate, ResultDoesNotDependOnThreadsAndStaysInTheOutputRegion) {
  ConsoleCapture console;
  const int n = 96;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> val(0.0f, 100.0f);
  std::vector<float> in(n * n);
  for (float& v : in) v = val(rng);
  auto run = [&](int threads) {
#ifdef _OPENMP
    omp_set_num_threads(threads);
#else
    (void)threads;
#endif
    std::vector<float> out(n * n, -7.0f);
    int status = ST_GOOD();
    MA_2DTRANSFORM(n, n, in.data(), 1, 1, n, n, 48.0f, 48.0f, 0.61f, 0.0f, 0.0f, 1.0f, 1.3f, n, n,
                   5, 6, 90, 80, out.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    return out;
  };
  const std::vector<float> one = run(1);
  const std::vector<float> four = run(4);
#ifdef _OPENMP
  omp_set_num_threads(omp_get_num_procs());
#endif
  EXPECT_EQ(one, four);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i)
      if (i < 5 || i > 90 || j < 6 || j > 80) {
        ASSERT_EQ(at(one, i, j, n), -7.0f) << i << "," << j;
      }
}

// An angle that is not finite gives no whole number of quarter turns: it is
// refused rather than converted to an integer it cannot be.
TEST(MaTransformChecks, NonFiniteQuarterTurnAngleIsRefused) {
  ConsoleCapture console;
  const std::vector<float> in = ramp(5, 4);
  for (float angle : {std::nanf(""), INFINITY, -INFINITY}) {
    std::vector<float> out(in.size(), -1.0f);
    int status = ST_GOOD();
    MA_2DROTATE90(5, 4, in.data(), 1, 1, 5, 4, 2.5f, 2.0f, angle, 0.0f, 0.0f, 1.0f, 1.0f, 5, 4, 1,
                  1, 5, 4, out.data(), status);
    EXPECT_EQ(status, kMaBase + 17) << angle;
    EXPECT_EQ(out, std::vector<float>(in.size(), 0.0f));
  }
}

TEST(MaTransformChecks, BadRegionsAreRefusedBeforeWriting) {
  ConsoleCapture console;
  const std::vector<float> in = ramp(5, 4);
  struct Case {
    int xmax, ymax, ys, oxe, oye, code;
    const char* message;
  } cases[] = {
      {0, 4, 1, 5, 4, 1, ""},
      {5, 4, 0, 5, 4, 6, ""},
      {5, 4, 1, 6, 4, 5, "x_start_element, x_end_element, x_max =        1       6       5\n"},
      {5, 4, 1, 5, 9, 6, "y_start_element, y_end_element, y_max =        1       9       4\n"},
  };
  for (const auto& c : cases) {
    console.clear();
    std::vector<float> out(in.size(), -1.0f);
    int status = ST_GOOD();
    MA_2DTRANSFORM(c.xmax, c.ymax, in.data(), 1, c.ys, 5, 4, 2.5f, 2.0f, 0.3f, 0.0f, 0.0f, 1.0f,
                   1.0f, 5, 4, 1, 1, c.oxe, c.oye, out.data(), status);
    EXPECT_EQ(status, kMaBase + c.code);
    EXPECT_EQ(console.output(), c.message);
    EXPECT_EQ(out, std::vector<float>(in.size(), -1.0f));
  }
}

TEST(MaPointTransforms, PointImageAndTransformFromTwoPairs) {
  ConsoleCapture console;
  int status = ST_GOOD();
  float xt = 0, yt = 0;
  MA_TRANSFORM(2.0f, 1.0f, kPi / 2, 0.5f, 2.0f, 3.0f, 1.0f, xt, yt, status);
  EXPECT_NEAR(xt, 2.5f, 1e-6);
  EXPECT_NEAR(yt, 4.0f, 1e-6);

  float xc, yc, angle, xs, ys, misfit;
  MA_CAL_2DTRANSFORMATION(1, 1, 3, 1, 2, 2, 2, 4, xc, yc, angle, xs, ys, misfit, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(xc, 2.0f);
  EXPECT_EQ(yc, 1.0f);
  EXPECT_NEAR(angle, kPi / 2, 1e-6);
  EXPECT_EQ(xs, 0.0f);
  EXPECT_EQ(ys, 2.0f);
  EXPECT_EQ(misfit, 0.0f);

  // Directions 3 pi / 4 in and -pi / 2 out: -5 pi / 4 wraps to 3 pi / 4.
  // Lengths sqrt(2) and 2: misfit (2 - sqrt(2)) / 2.
  MA_CAL_2DTRANSFORMATION(0, 0, -1, 1, 0, 0, 0, -2, xc, yc, angle, xs, ys, misfit, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NEAR(angle, 0.75f * kPi, 1e-6);
  EXPECT_NEAR(misfit, (2.0f - std::sqrt(2.0f)) * 0.5f, 1e-6);
}

}  // namespace
