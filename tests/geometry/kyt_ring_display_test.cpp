// Rings and ring coordinates drawn over an image on the off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "kyt.h"
#include "offscreen_graphics_test.h"

namespace {

class KytRingDisplay : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    for (int i = 0; i < 100; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
    data.assign(100 * 100, 1.0f);
    for (int i = 0; i < 100 * 100; ++i) data[static_cast<std::size_t>(i)] = static_cast<float>(i % 37);
    mask.assign(data.size(), 0);
    GS_2DMIMAGE(false, 100, 100, data.data(), mask.data(), axis.data(), axis.data(), 1, 1, 100,
                100, "rings", "x", "y", "z", status);
    ASSERT_EQ(status, ST_GOOD());
    screen->wipe();
  }
  struct Box { double xmin, xmax, ymin, ymax; };
  // The extent (window pixels) of the one polyline drawn since the wipe.
  Box drawn_ellipse() {
    const auto lines = calls("polyline");
    EXPECT_EQ(lines.size(), 1u);
    Box b{1e9, -1e9, 1e9, -1e9};
    if (lines.empty()) return b;
    EXPECT_EQ(lines[0].points.size(), 200u);
    for (const auto& p : lines[0].points) {
      b.xmin = std::min<double>(b.xmin, p.x);
      b.xmax = std::max<double>(b.xmax, p.x);
      b.ymin = std::min<double>(b.ymin, p.y);
      b.ymax = std::max<double>(b.ymax, p.y);
    }
    return b;
  }
  Box ellipse(float xps, float yps, float xc, float yc, float r1, float r2, float angle) {
    screen->wipe();
    KYT_ELLIPSE(xps, yps, xc, yc, r1, r2, angle, kGsRed, status);
    EXPECT_EQ(status, ST_GOOD());
    return drawn_ellipse();
  }

  std::vector<float> axis, data;
  std::vector<std::uint8_t> mask;
};

TEST_F(KytRingDisplay, EllipseInMetresIsDrawnInPixelCoordinates) {
  // A circle of 2 mm about (5 mm, 5 mm): pixels of 100 microns square give
  // a circle of 20 pixels about pixel (50, 50).
  const Box square = ellipse(1.0e-4f, 1.0e-4f, 5.0e-3f, 5.0e-3f, 2.0e-3f, 2.0e-3f, 0.0f);
  const double w = square.xmax - square.xmin;
  const double h = square.ymax - square.ymin;
  ASSERT_GT(w, 10.0);
  // Pixels twice as tall: the same circle (centre at the same pixel) is
  // half as tall in pixels and as wide.
  const Box tall = ellipse(1.0e-4f, 2.0e-4f, 5.0e-3f, 10.0e-3f, 2.0e-3f, 2.0e-3f, 0.0f);
  EXPECT_NEAR(tall.xmax - tall.xmin, w, 1.0);
  EXPECT_NEAR((tall.ymax - tall.ymin) / h, 0.5, 0.03);
  EXPECT_NEAR(tall.xmin + tall.xmax, square.xmin + square.xmax, 1.0);
  EXPECT_NEAR(tall.ymin + tall.ymax, square.ymin + square.ymax, 1.0);
  // An ellipse with its first axis along Y: the extents of the one along X
  // exchanged.
  const Box along_x = ellipse(1.0e-4f, 1.0e-4f, 5.0e-3f, 5.0e-3f, 3.0e-3f, 1.5e-3f, 0.0f);
  const Box along_y = ellipse(1.0e-4f, 1.0e-4f, 5.0e-3f, 5.0e-3f, 3.0e-3f, 1.5e-3f,
                              1.5707963f);
  EXPECT_NEAR((along_x.xmax - along_x.xmin) / w, 1.5, 0.05);
  EXPECT_NEAR((along_x.ymax - along_x.ymin) / h, 0.75, 0.05);
  EXPECT_NEAR((along_y.xmax - along_y.xmin) / w, 0.75, 0.05);
  EXPECT_NEAR((along_y.ymax - along_y.ymin) / h, 1.5, 0.05);
}

// On pixels of 75 x 150 microns a ring is an ellipse on the screen whose
// extent along X is its extent in metres over 75 microns and along Y over
// 150 microns, whatever the angle of its first axis: a circle is twice as
// wide as it is tall at every angle, and a rotated ellipse fills the box
// of an ellipse of those radii turned by that angle.
TEST_F(KytRingDisplay, RingsOnPixelsThatAreNotSquareKeepTheirShapeAtEveryAngle) {
  // The scale: a circle of 2 mm on square pixels of 100 microns is 40
  // pixels across.
  const Box square = ellipse(1.0e-4f, 1.0e-4f, 5.0e-3f, 5.0e-3f, 2.0e-3f, 2.0e-3f, 0.0f);
  const double per_x = (square.xmax - square.xmin) / 40.0;
  const double per_y = (square.ymax - square.ymin) / 40.0;
  constexpr double kX = 75.0e-6, kY = 150.0e-6;
  struct Case {
    double r1, r2, angle;
  };
  for (const Case c : {Case{2.0e-3, 2.0e-3, 0.0}, Case{2.0e-3, 2.0e-3, 0.4},
                       Case{2.0e-3, 2.0e-3, 0.7853982}, Case{2.0e-3, 2.0e-3, -1.2},
                       Case{3.0e-3, 1.5e-3, 0.0}, Case{3.0e-3, 1.5e-3, 0.5},
                       Case{3.0e-3, 1.5e-3, 1.5707963}, Case{3.0e-3, 1.5e-3, 2.6}}) {
    SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " at " << c.angle);
    // The beam at pixel (50, 50).
    const Box b = ellipse(static_cast<float>(kX), static_cast<float>(kY), 3.75e-3f, 7.5e-3f,
                          static_cast<float>(c.r1), static_cast<float>(c.r2),
                          static_cast<float>(c.angle));
    const double co = std::cos(c.angle), si = std::sin(c.angle);
    const double half_x = std::hypot(c.r1 * co, c.r2 * si) / kX;  // pixels
    const double half_y = std::hypot(c.r1 * si, c.r2 * co) / kY;
    EXPECT_NEAR((b.xmax - b.xmin) / per_x, 2.0 * half_x, 1.0);
    EXPECT_NEAR((b.ymax - b.ymin) / per_y, 2.0 * half_y, 1.0);
  }
}

// The box alone does not tell an ellipse from its mirror image: every point
// drawn, taken back to metres about the centre and turned back by the
// angle, lies on the ellipse of the two radii, (u / r1)^2 + (v / r2)^2 = 1.
TEST_F(KytRingDisplay, RingsOnPixelsThatAreNotSquareLieOnTheirEllipse) {
  // The window's scale and direction per data pixel, from circles moved by
  // 20 pixels of 100 microns along each axis; the beam at pixel (50, 50).
  const auto centre = [](const Box& b) {
    return std::pair{0.5 * (b.xmin + b.xmax), 0.5 * (b.ymin + b.ymax)};
  };
  const auto circle_at = [&](float x, float y) {
    return centre(ellipse(1.0e-4f, 1.0e-4f, x, y, 2.0e-3f, 2.0e-3f, 0.0f));
  };
  const auto [x0, y0] = circle_at(5.0e-3f, 5.0e-3f);
  const double per_x = (circle_at(7.0e-3f, 5.0e-3f).first - x0) / 20.0;
  const double per_y = (circle_at(5.0e-3f, 7.0e-3f).second - y0) / 20.0;
  ASSERT_GT(std::fabs(per_x), 1.0);
  ASSERT_GT(std::fabs(per_y), 1.0);
  constexpr double kX = 75.0e-6, kY = 150.0e-6;
  for (const double angle : {0.5, 1.0, -0.7, 2.6}) {
    SCOPED_TRACE(angle);
    constexpr double r1 = 3.0e-3, r2 = 1.5e-3;
    ellipse(static_cast<float>(kX), static_cast<float>(kY), 3.75e-3f, 7.5e-3f,
            static_cast<float>(r1), static_cast<float>(r2), static_cast<float>(angle));
    const auto lines = calls("polyline");
    ASSERT_EQ(lines.size(), 1u);
    const double co = std::cos(angle), si = std::sin(angle);
    double worst = 0.0;
    for (const auto& p : lines[0].points) {
      const double u = (p.x - x0) / per_x * kX, v = (p.y - y0) / per_y * kY;
      const double along = (u * co + v * si) / r1, across = (v * co - u * si) / r2;
      worst = std::max(worst, std::fabs(std::hypot(along, across) - 1.0));
    }
    EXPECT_LT(worst, 0.06);
  }
}

TEST_F(KytRingDisplay, CoordinatesAreMarkedRingByRing) {
  // Ring 1 holds two coordinates, ring 2 one; the columns hold 5 each.
  const int n[2] = {2, 1};
  const float x[10] = {1.0e-3f, 2.0e-3f, 0, 0, 0, 3.0e-3f, 0, 0, 0, 0};
  const float y[10] = {1.0e-3f, 2.0e-3f, 0, 0, 0, 3.0e-3f, 0, 0, 0, 0};
  KYT_TILTDISPLAY(1.0e-4f, 1.0e-4f, 5, 15, 1, n, x, y, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::size_t one_ring = screen->calls().size();
  ASSERT_GT(one_ring, 0u);
  screen->wipe();
  KYT_TILTDISPLAY(1.0e-4f, 1.0e-4f, 5, 15, 2, n, x, y, status);
  ASSERT_EQ(status, ST_GOOD());
  // Three marks instead of two: half as many calls again.
  const std::size_t two_rings = screen->calls().size();
  EXPECT_GT(two_rings, one_ring);

  struct Case { int maxc, max_rings, num_rings, code; };
  for (const Case c : {Case{0, 15, 1, 1}, Case{5, 0, 1, 2}, Case{5, 15, 0, 6}, Case{5, 15, 16, 6}}) {
    status = ST_GOOD();
    screen->wipe();
    KYT_TILTDISPLAY(1.0e-4f, 1.0e-4f, c.maxc, c.max_rings, c.num_rings, n, x, y, status);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_TRUE(screen->calls().empty());
  }
  status = ST_GOOD();
}

TEST_F(KytRingDisplay, RingsAndMarksStayInsideTheImage) {
  // The picture again, and where its image lies in the window.
  GS_2DMIMAGE(false, 100, 100, data.data(), mask.data(), axis.data(), axis.data(), 1, 1, 100,
              100, "rings", "x", "y", "z", status);
  // The image is the largest picture put (the colour bar is another).
  const auto blits = calls("blit");
  ASSERT_FALSE(blits.empty());
  const OvDeviceCall image = *std::max_element(
      blits.begin(), blits.end(),
      [](const auto& a, const auto& b) { return a.width * a.height < b.width * b.height; });
  const int left = image.points[0].x, top = image.points[0].y;
  const int right = left + image.width - 1, bottom = top + image.height - 1;
  const std::vector<std::uint32_t> before = screen->pixels();
  // A ring of 6 mm about the centre of a 10 mm image, and marks beyond
  // each side of it: only what falls on the image is drawn.
  KYT_ELLIPSE(1.0e-4f, 1.0e-4f, 5.0e-3f, 5.0e-3f, 6.0e-3f, 6.0e-3f, 0.0f, kGsRed, status);
  const int n[1] = {5};
  const float x[5] = {-2.0e-3f, 12.0e-3f, 5.0e-3f, 5.0e-3f, 5.0e-3f};
  const float y[5] = {5.0e-3f, 5.0e-3f, -2.0e-3f, 12.0e-3f, 5.0e-3f};
  KYT_TILTDISPLAY(1.0e-4f, 1.0e-4f, 5, 15, 1, n, x, y, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::vector<std::uint32_t>& after = screen->pixels();
  const int w = screen->width();
  int inside = 0, outside = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    const int px = static_cast<int>(i) % w, py = static_cast<int>(i) / w;
    if (px >= left - 1 && px <= right + 1 && py >= top - 1 && py <= bottom + 1) ++inside;
    else ++outside;
  }
  EXPECT_GT(inside, 60);  // the four arcs inside and the middle mark
  EXPECT_EQ(outside, 0);
  // Drawing afterwards is not limited any more.
  const auto clips = calls("clip");
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips.back().width, 0);
}

}  // namespace
