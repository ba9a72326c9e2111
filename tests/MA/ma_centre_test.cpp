// Template Gaussians and centre finding by correlation.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

TEST(Ma2Gaussian, PixelCoordinatesAndCutOff) {
  std::vector<float> a(16 * 16, 0.5f);
  int status = ST_GOOD();
  MA_2GAUSSIAN(16, 16, 1, 1, 16, 16, 3.0f, 8.0f, 8.0f, 1.0f, 1.0f, 0.0f, 4.0f, 1, a.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  for (int x : {8, 9})
    for (int y : {8, 9}) EXPECT_FLOAT_EQ(a[ma_index(x, y, 16)], 0.5f + 3.0f * std::exp(-0.25f));
  for (int y = 1; y <= 16; ++y)
    for (int x = 1; x <= 16; ++x) {
      const double dx = x - 0.5 - 8.0, dy = y - 0.5 - 8.0;
      const bool inside = std::max(std::fabs(dx), std::fabs(dy)) <= 4.0;
      const double expected = 0.5 + (inside ? 3.0 * std::exp(-0.5 * (dx * dx + dy * dy)) : 0.0);
      ASSERT_NEAR(a[ma_index(x, y, 16)], expected, 3e-4) << x << "," << y;
    }
  EXPECT_EQ(a[ma_index(13, 8, 16)], 0.5f);  // 4.5 widths away
  // A start below 1 is clipped, an elongated rotated spot matches its formula.
  std::vector<float> b(16 * 16, 0.0f);
  MA_2GAUSSIAN(16, 16, -5, 0, 16, 16, 1.0f, 2.0f, 3.0f, 3.0f, 1.0f, 0.5f, 4.0f, 9, b.data(),
               status);
  EXPECT_EQ(status, ST_GOOD());
  const double dx = 0.5 - 2.0, dy = 0.5 - 3.0;
  const double u = (std::cos(0.5) * dx + std::sin(0.5) * dy) / 3.0;
  const double v = (-std::sin(0.5) * dx + std::cos(0.5) * dy) / 1.0;
  EXPECT_NEAR(b[ma_index(1, 1, 16)], std::exp(-0.5 * (u * u + v * v)), 1e-6);
}

TEST(Ma2Gaussian, Faults) {
  ConsoleCapture console;
  std::vector<float> a(4 * 4, 0.0f);
  struct Case {
    int nx, ny, xe, ye;
    float s1, s2, n;
    int mode, code;
  } cases[] = {{0, 4, 4, 4, 1, 1, 4, 1, 1},  {4, 0, 4, 4, 1, 1, 4, 1, 2},
               {4, 4, 5, 4, 1, 1, 4, 1, 5},  {4, 4, 4, 5, 1, 1, 4, 1, 6},
               {4, 4, 4, 4, 0, 1, 4, 1, 21}, {4, 4, 4, 4, 1, -1, 4, 1, 21},
               {4, 4, 4, 4, 1, 1, 0, 1, 21}, {4, 4, 4, 4, 1, 1, 4, 2, 17}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    MA_2GAUSSIAN(c.nx, c.ny, 1, 1, c.xe, c.ye, 1.0f, 2.0f, 2.0f, c.s1, c.s2, 0.0f, c.n, c.mode,
                 a.data(), status);
    EXPECT_EQ(status, kMaBase + c.code);
  }
  EXPECT_EQ(std::accumulate(a.begin(), a.end(), 0.0f), 0.0f);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_2GAUSSIAN V0.1");
}

TEST(MaCentre, BrightPixelTiesAndEmptyWindow) {
  const int n = 40;
  std::vector<float> image(n * n, 0.0f), templ(5 * 5, 0.0f);
  image[ma_index(20, 30, n)] = 100.0f;
  int status = ST_GOOD();
  MA_2GAUSSIAN(5, 5, 1, 1, 5, 5, 1.0f, 2.5f, 2.5f, 1.0f, 1.0f, 0.0f, 4.0f, 9, templ.data(), status);
  int bx = -1, by = -1;
  MA_CENTRE(n, n, 1, 1, n, n, image.data(), 5, 5, 5, 5, templ.data(), 15, 25, 25, 35, bx, by,
            status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(bx, 20);
  EXPECT_EQ(by, 30);

  // A flat template over a flat patch: every candidate ties, the first wins
  // (smallest row, then smallest column).
  std::vector<float> flat(n * n, 1.0f), ones(3 * 3, 1.0f);
  MA_CENTRE(n, n, 1, 1, n, n, flat.data(), 3, 3, 3, 3, ones.data(), 10, 12, 14, 16, bx, by, status);
  EXPECT_EQ(bx, 10);
  EXPECT_EQ(by, 12);
  // Near the region's edge the clipped template sums less: the window's
  // inside candidates win over (1, 1).
  MA_CENTRE(n, n, 1, 1, n, n, flat.data(), 3, 3, 3, 3, ones.data(), 1, 1, 3, 3, bx, by, status);
  EXPECT_EQ(bx, 2);
  EXPECT_EQ(by, 2);
  // An empty window leaves the answer.
  bx = by = -7;
  MA_CENTRE(n, n, 1, 1, n, n, flat.data(), 3, 3, 3, 3, ones.data(), 5, 5, 4, 9, bx, by, status);
  EXPECT_EQ(bx, -7);
  EXPECT_EQ(by, -7);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MaCentre, Faults) {
  ConsoleCapture console;
  std::vector<float> image(10 * 10, 1.0f), templ(3 * 3, 1.0f);
  struct Case {
    int xmax, ymax, xs, xe, ye, txmax, tymax, nx, ny, code;
  } cases[] = {{0, 10, 1, 10, 10, 3, 3, 3, 3, 1},  {10, 10, 1, 10, 10, 0, 3, 3, 3, 1},
               {10, 0, 1, 10, 10, 3, 3, 3, 3, 2},  {10, 10, 1, 10, 10, 3, 0, 3, 3, 2},
               {10, 10, 0, 10, 10, 3, 3, 3, 3, 5}, {10, 10, 1, 11, 10, 3, 3, 3, 3, 5},
               {10, 10, 1, 10, 11, 3, 3, 3, 3, 6}, {10, 10, 1, 10, 10, 3, 3, 4, 3, 5},
               {10, 10, 1, 10, 10, 3, 3, 3, 0, 6}};
  for (const auto& c : cases) {
    int status = ST_GOOD(), bx = -1, by = -1;
    MA_CENTRE(c.xmax, c.ymax, c.xs, 1, c.xe, c.ye, image.data(), c.txmax, c.tymax, c.nx, c.ny,
              templ.data(), 2, 2, 8, 8, bx, by, status);
    EXPECT_EQ(status, kMaBase + c.code) << c.xmax << " " << c.nx;
    EXPECT_EQ(bx, -1);
  }
}

// Hill climb with one template element per pixel: the correlation is the
// image value itself.
struct Climb {
  int x, y;
  bool found = false;
  float best = 0;
  int status = ST_GOOD();
};

Climb climb(const std::vector<float>& image, int n, int x, int y, int shift) {
  const float one = 1.0f;
  Climb c{x, y};
  MA_BESTCENTRE(n, n, 1, 1, n, n, image.data(), 1, 1, 1, 1, 1, 1, &one, shift, shift, c.x, c.y,
                c.found, c.best, c.status);
  return c;
}

TEST(MaBestcentre, ClimbsToTheMaximum) {
  const int n = 20;
  std::vector<float> image(n * n);
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x)
      image[ma_index(x, y, n)] = static_cast<float>(-(x - 12) * (x - 12) - 2 * (y - 10) * (y - 10));
  // Started on the maximum: no move, its own value.
  Climb on = climb(image, n, 12, 10, 3);
  EXPECT_EQ(on.status, ST_GOOD());
  EXPECT_TRUE(on.found);
  EXPECT_EQ(on.x, 12);
  EXPECT_EQ(on.y, 10);
  EXPECT_EQ(on.best, 0.0f);
  // The maximum two cells along +X (and -X): after the first step along X the
  // next column is examined whole, so the climb reaches it.
  for (int start : {10, 14}) {
    Climb along = climb(image, n, start, 10, 3);
    EXPECT_TRUE(along.found) << start;
    EXPECT_EQ(along.x, 12) << start;
    EXPECT_EQ(along.y, 10) << start;
    EXPECT_EQ(along.best, 0.0f);
  }
  // Diagonal and Y moves.
  Climb far = climb(image, n, 7, 15, 10);
  EXPECT_TRUE(far.found);
  EXPECT_EQ(far.x, 12);
  EXPECT_EQ(far.y, 10);
  // Walking beyond the allowed shift stops the climb where it got to.
  Climb limited = climb(image, n, 7, 10, 2);
  EXPECT_EQ(limited.status, ST_GOOD());
  EXPECT_FALSE(limited.found);
  EXPECT_EQ(limited.x, 10);
  EXPECT_EQ(limited.y, 10);
}

TEST(MaBestcentre, CellsOutsideTheRegionAddNothing) {
  // Two cells per pixel; a 3 x 3 template of ones over an image of ones.  On
  // cell column 1 the template's first column lies on cell 0, left of pixel 1.
  const int n = 10;
  std::vector<float> image(n * n, 1.0f), ones(3 * 3, 1.0f);
  int x = 1, y = 9, status = ST_GOOD();
  bool found = false;
  float best = 0;
  MA_BESTCENTRE(n, n, 1, 1, n, n, image.data(), 3, 3, 3, 3, 2, 2, ones.data(), 0, 0, x, y, found,
                best, status);
  EXPECT_EQ(status, ST_GOOD());
  // The start sums 6; one cell to the right all nine elements count, which
  // beats it and leaves the allowed shift of 0.
  EXPECT_FALSE(found);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(best, 9.0f);
  // A region starting at column 3 (cells 5 on): from cell 5 the climb moves
  // right until the whole template is inside.
  x = 5;
  y = 9;
  MA_BESTCENTRE(n, n, 3, 1, n, n, image.data(), 3, 3, 3, 3, 2, 2, ones.data(), 4, 4, x, y, found,
                best, status);
  EXPECT_TRUE(found);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(best, 9.0f);
}

TEST(MaBestcentre, Faults) {
  ConsoleCapture console;
  std::vector<float> image(10 * 10, 1.0f), templ(3 * 3, 1.0f);
  struct Case {
    int nx, ny, sx, sy, code;
  } cases[] = {
      {4, 3, 1, 1, 5}, {0, 3, 1, 1, 5}, {3, 4, 1, 1, 6}, {3, 3, 0, 1, 17}, {3, 3, 1, 0, 18}};
  for (const auto& c : cases) {
    int x = 5, y = 5, status = ST_GOOD();
    bool found = false;
    float best = 0;
    MA_BESTCENTRE(10, 10, 1, 1, 10, 10, image.data(), 3, 3, c.nx, c.ny, c.sx, c.sy, templ.data(), 2,
                  2, x, y, found, best, status);
    EXPECT_EQ(status, kMaBase + c.code);
    EXPECT_EQ(x, 5);
  }
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_BESTCENTRE V0.3");
}

TEST(MaCentre, SpotFoundToATenthOfAPixel) {
  // A Gaussian spot at pixel coordinates (20.3, 30.6) on a flat background.
  const int n = 48;
  std::vector<float> image(n * n, 10.0f);
  int status = ST_GOOD();
  MA_2GAUSSIAN(n, n, 1, 1, n, n, 1000.0f, 20.3f, 30.6f, 1.5f, 1.5f, 0.0f, 5.0f, 9, image.data(),
               status);
  // Zero-mean templates of the same width: one element per pixel, and ten
  // per pixel (71 cells: its centre element's centre is the Gaussian's).
  const auto zero_mean = [](std::vector<float>& t) {
    const float mean = std::accumulate(t.begin(), t.end(), 0.0f) / t.size();
    for (float& v : t) v -= mean;
  };
  std::vector<float> coarse(7 * 7, 0.0f), fine(71 * 71, 0.0f);
  MA_2GAUSSIAN(7, 7, 1, 1, 7, 7, 1.0f, 3.5f, 3.5f, 1.5f, 1.5f, 0.0f, 4.0f, 1, coarse.data(),
               status);
  MA_2GAUSSIAN(71, 71, 1, 1, 71, 71, 1.0f, 35.5f, 35.5f, 15.0f, 15.0f, 0.0f, 4.0f, 1, fine.data(),
               status);
  zero_mean(coarse);
  zero_mean(fine);
  int px = 0, py = 0;
  MA_CENTRE(n, n, 1, 1, n, n, image.data(), 7, 7, 7, 7, coarse.data(), 10, 20, 30, 40, px, py,
            status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(px, 21);  // the pixel holding 20.3
  EXPECT_EQ(py, 31);
  const int s = 10;
  int x = px * s - s / 2, y = py * s - s / 2;
  bool found = false;
  float best = 0;
  MA_BESTCENTRE(n, n, 1, 1, n, n, image.data(), 71, 71, 71, 71, s, s, fine.data(), s, s, x, y,
                found, best, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(found);
  // Cell q has its centre at pixel coordinate (q - 0.5) / s.
  EXPECT_NEAR((x - 0.5) / s, 20.3, 0.1);
  EXPECT_NEAR((y - 0.5) / s, 30.6, 0.1);
}

}  // namespace
