// Contour plots: the triangle cases on small regions worked out by hand,
// closed rings round a peak, joined pieces across shared sides, the frame
// of the picture and the argument checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "gs.h"
#include "offscreen_graphics_test.h"

namespace {

struct Piece {
  float x1, y1, x2, y2;
};

std::vector<Piece> pieces_of(int nx, const std::vector<float>& data, const std::vector<float>& x,
                             const std::vector<float>& y, int xstr, int ystr, int xend, int yend,
                             std::vector<float> levels) {
  std::vector<Piece> found;
  gs_contour_pieces(nx, data.data(), x.data(), y.data(), xstr, ystr, xend, yend,
                    static_cast<int>(levels.size()), levels.data(),
                    [&](float x1, float y1, float x2, float y2) { found.push_back({x1, y1, x2, y2}); });
  return found;
}

std::vector<float> centres(int n) {
  std::vector<float> axis(static_cast<std::size_t>(n));
  std::iota(axis.begin(), axis.end(), 0.5f);
  return axis;
}

TEST(ContourPieces, ConstantRegionDrawsEveryCellOutline) {
  // 3 by 3 elements, four cells, every corner and centre on the level
  // (case 3): the four sides of each cell, and nothing else.
  const std::vector<float> data(9, 5.0f);
  const auto axis = centres(3);
  const auto found = pieces_of(3, data, axis, axis, 1, 1, 3, 3, {5.0f});
  ASSERT_EQ(found.size(), 16u);
  std::map<std::array<float, 4>, int> sides;
  for (const Piece& p : found) {
    // Each piece is one side of a cell: one coordinate fixed, the other
    // spanning one spacing.
    const bool horizontal = p.y1 == p.y2 && std::fabs(p.x2 - p.x1) == 1.0f;
    const bool vertical = p.x1 == p.x2 && std::fabs(p.y2 - p.y1) == 1.0f;
    EXPECT_TRUE(horizontal || vertical) << p.x1 << "," << p.y1 << " " << p.x2 << "," << p.y2;
    ++sides[{std::min(p.x1, p.x2), std::min(p.y1, p.y2), std::max(p.x1, p.x2),
             std::max(p.y1, p.y2)}];
  }
  // Twelve different sides: the four inner ones from both their cells.
  EXPECT_EQ(sides.size(), 12u);
  int shared = 0;
  for (const auto& [side, count] : sides) shared += count == 2;
  EXPECT_EQ(shared, 4);
}

TEST(ContourPieces, SharedSideGivesBothCellsTheSameCrossing) {
  // Two cells side by side on uneven axes; the level 2.2 crosses the shared
  // column (values 1.0 and 3.7) at y = 0.3 + 1.15 * 1.2 / 2.7.
  const std::vector<float> data = {0.0f, 1.0f, 0.0f,   //
                                   4.0f, 3.7f, 4.0f};
  const std::vector<float> x = {0.1f, 0.7f, 1.9f}, y = {0.3f, 1.45f};
  const auto found = pieces_of(3, data, x, y, 1, 1, 3, 2, {2.2f});
  std::vector<float> left, right;  // the crossing on x = 0.7 as each cell finds it
  for (const Piece& p : found) {
    for (const auto& [px, py] : {std::pair{p.x1, p.y1}, std::pair{p.x2, p.y2}}) {
      if (px != 0.7f) continue;
      const bool from_left = std::min(p.x1, p.x2) < 0.7f;
      (from_left ? left : right).push_back(py);
    }
  }
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(right.empty());
  const float expected = 0.3f + 1.15f * 1.2f / 2.7f;
  for (float v : left) EXPECT_NEAR(v, expected, 1e-5f);
  for (float v : right) EXPECT_EQ(v, left.front());
}

TEST(ContourPieces, SinglePeakGivesClosedRings) {
  // A cone of height 10 on a zero floor: the ten levels 0.5 ... 9.5 each
  // make one closed ring, so every end of a piece meets exactly one other.
  constexpr int kN = 21;
  std::vector<float> data(kN * kN);
  for (int j = 1; j <= kN; ++j)
    for (int i = 1; i <= kN; ++i) {
      const float r = std::hypot(static_cast<float>(i - 11), static_cast<float>(j - 11) * 1.1f);
      data[ma_index(i, j, kN)] = std::max(0.0f, 10.0f - 1.37f * r);
    }
  const auto axis = centres(kN);
  for (int k = 1; k <= 10; ++k) {
    const float level = (static_cast<float>(k) - 0.5f);
    const auto found = pieces_of(kN, data, axis, axis, 1, 1, kN, kN, {level});
    ASSERT_GE(found.size(), 4u) << level;
    std::map<std::pair<float, float>, int> ends;
    for (const Piece& p : found) {
      ++ends[{p.x1, p.y1}];
      ++ends[{p.x2, p.y2}];
    }
    for (const auto& [point, count] : ends) {
      EXPECT_EQ(count, 2) << "level " << level << " at " << point.first << "," << point.second;
      // Inside the region, round the peak.
      EXPECT_GT(point.first, 0.5f);
      EXPECT_LT(point.first, 20.5f);
    }
    // One ring: walking from any end along the pieces reaches every end.
    std::map<std::pair<float, float>, std::vector<std::pair<float, float>>> next;
    for (const Piece& p : found) {
      next[{p.x1, p.y1}].push_back({p.x2, p.y2});
      next[{p.x2, p.y2}].push_back({p.x1, p.y1});
    }
    std::map<std::pair<float, float>, bool> seen;
    std::vector<std::pair<float, float>> todo = {ends.begin()->first};
    while (!todo.empty()) {
      const auto at = todo.back();
      todo.pop_back();
      if (seen[at]) continue;
      seen[at] = true;
      for (const auto& n : next[at]) todo.push_back(n);
    }
    EXPECT_EQ(seen.size(), ends.size()) << "level " << level;
  }
}

TEST(ContourPieces, CellWithANonFiniteCornerHasNoPieces) {
  const std::vector<float> data = {0.0f, 2.0f, NAN, 0.0f, 2.0f, 2.0f};
  const std::vector<float> x = {0.0f, 1.0f, 2.0f}, y = {0.0f, 1.0f};
  const auto found = pieces_of(3, data, x, y, 1, 1, 3, 2, {1.0f});
  ASSERT_FALSE(found.empty());
  for (const Piece& p : found) {
    EXPECT_LE(std::max(p.x1, p.x2), 1.0f);  // only the left cell
    EXPECT_TRUE(std::isfinite(p.y1) && std::isfinite(p.y2));
  }
}

TEST(ContourPieces, CornersOnTheLevel) {
  // One cell with corners (0,0) (1,0) (1,1) (0,1), level 0, centre at
  // (0.5, 0.5) with the mean value; segments worked out by hand from the
  // signs of each triangle (corner m, centre, corner m + 1).
  using Segment = std::array<float, 4>;
  struct Case {
    const char* what;
    float v1, v2, v3, v4;
    std::vector<Segment> segments;
  } cases[] = {
      // A corner touching the level from above or below draws nothing.
      {"touch from above", 0, 2, 2, 2, {}},
      {"touch from below", 0, -2, -2, -2, {}},
      // The level passes through the corner (0,0): from it to the crossing
      // on centre-(0,1), (0.4, 0.6), and on to the middle of the top side.
      {"through a corner, centre above", 0, 2, 2, -2, {{0, 0, 0.4f, 0.6f}, {0.4f, 0.6f, 0.5f, 1}}},
      {"through a corner, centre below", 0, -2, -2, 2, {{0, 0, 0.4f, 0.6f}, {0.4f, 0.6f, 0.5f, 1}}},
      // Two opposite corners and the centre on the level: the diagonal,
      // once from each side.
      {"diagonal", 0, 2, 0, -2, {{0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 1}, {0.5f, 0.5f, 1, 1},
                                 {0, 0, 0.5f, 0.5f}}},
      // Two neighbouring corners and the centre on the level: the half
      // diagonals, the crossing on the right side and the left side itself.
      {"side on the level", 0, 2, -2, 0, {{0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 0.5f},
                                          {0.5f, 0.5f, 0, 1}, {0, 1, 0, 0}}},
  };
  auto key = [](Segment s) {
    for (float& v : s) v = std::round(v * 1.0e4f) / 1.0e4f;
    if (std::pair{s[2], s[3]} < std::pair{s[0], s[1]}) s = {s[2], s[3], s[0], s[1]};
    return s;
  };
  const std::vector<float> axis = {0.0f, 1.0f};
  for (const Case& c : cases) {
    std::multiset<Segment> expected, found;
    for (const Segment& s : c.segments) expected.insert(key(s));
    const std::vector<float> data = {c.v1, c.v2, c.v4, c.v3};  // (1,1) (2,1) (1,2) (2,2)
    for (const Piece& p : pieces_of(2, data, axis, axis, 1, 1, 2, 2, {0.0f}))
      found.insert(key({p.x1, p.y1, p.x2, p.y2}));
    EXPECT_EQ(found, expected) << c.what;
  }
}

class Contours : public OffscreenGraphicsTest {
 protected:
  void TearDown() override {
    int s = ST_GOOD();
    GS_DEF_GPP(s);
    GS_SET_IASPECT(false, s);
    OffscreenGraphicsTest::TearDown();
  }
};

TEST_F(Contours, LinesOfAConstantRegionOncePerLevel) {
  const std::vector<float> data(9, 5.0f);
  const auto axis = centres(3);
  std::array<float, 10> levels;
  levels.fill(5.0f);
  OV_DATAWINDOW(0.0f, 0.0f, 3.0f, 3.0f, status);
  screen->wipe();
  GS_2DCONTLINES(3, 3, data.data(), axis.data(), axis.data(), 1, 1, 3, 3, 10, levels.data(), 10,
                 status);
  ASSERT_EQ(status, ST_GOOD());
  // Four cells, four triangles each, ten levels: 160 two-point lines.
  const auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 160u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.points.size(), 2u);
    EXPECT_EQ(l.rgb, 0x000000u);
  }
}

TEST_F(Contours, PictureRecordsItsRegionsAndKeepsSquareElements) {
  // 100 by 50 elements in a square page area: the full width and half the
  // height.
  constexpr int kNx = 100, kNy = 50;
  std::vector<float> data(kNx * kNy);
  for (int j = 1; j <= kNy; ++j)
    for (int i = 1; i <= kNx; ++i) data[ma_index(i, j, kNx)] = static_cast<float>(i + j);
  const auto x = centres(kNx), y = centres(kNy);
  GS_SET_GPP(0.1f, 0.1f, 0.6f, 0.6f, status);
  GS_SET_IASPECT(true, status);
  GS_2DCONTOUR(kNx, kNy, data.data(), x.data(), y.data(), 1, 1, kNx, kNy, "Ramp", "X", "Y", "Z",
               status);
  ASSERT_EQ(status, ST_GOOD());
  GsRegion page, region, image;
  GS_INQ_DGPP(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);
  EXPECT_FLOAT_EQ(page.XMIN, 0.1f);
  EXPECT_FLOAT_EQ(page.XMAX, 0.6f);
  EXPECT_FLOAT_EQ(page.YMIN, 0.225f);
  EXPECT_FLOAT_EQ(page.YMAX, 0.475f);
  GS_INQ_DDDR(region.XMIN, region.YMIN, region.XMAX, region.YMAX, status);
  EXPECT_FLOAT_EQ(region.XMIN, 0.0f);
  EXPECT_FLOAT_EQ(region.XMAX, 100.0f);
  EXPECT_FLOAT_EQ(region.YMIN, 0.0f);
  EXPECT_FLOAT_EQ(region.YMAX, 50.0f);
  GS_INQ_IDR(image.XMIN, image.YMIN, image.XMAX, image.YMAX, status);
  EXPECT_FLOAT_EQ(image.XMAX, 100.0f);
  // The title is drawn, the Z label is not.
  bool title = false, zlabel = false;
  for (const auto& t : calls("text")) {
    title = title || t.text == "Ramp";
    zlabel = zlabel || t.text == "Z";
  }
  EXPECT_TRUE(title);
  EXPECT_FALSE(zlabel);
  EXPECT_GT(calls("polyline").size(), 10u);
  // Black contour pixels inside the frame (page 0.1 to 0.6 by 0.225 to
  // 0.475 on the 707-pixel page: columns 71 to 424, rows 371 to 548).
  int dark = 0;
  for (int row = 390; row < 530; ++row)
    for (int col = 90; col < 405; ++col) dark += screen->at(col, row) == 0x000000u;
  EXPECT_GT(dark, 100);
}

TEST_F(Contours, TenLevelsLieHalfAStepInsideTheRange) {
  // One cell rising from 0 on the left to 10 on the right: every level is
  // a vertical line at x = level, so the lines of the plot sit at 0.5,
  // 1.5 ... 9.5 (minimum + (k - 0.5) / 10 of the range), none on the sides.
  const std::vector<float> data = {0.0f, 10.0f, 0.0f, 10.0f};
  const std::vector<float> x = {0.0f, 10.0f}, y = {0.0f, 1.0f};
  GS_2DCONTOUR(2, 2, data.data(), x.data(), y.data(), 1, 1, 2, 2, "", "", "", "", status);
  ASSERT_EQ(status, ST_GOOD());
  auto column = [&](float wx) { return OV_WC2PC(true, wx, status) * 707.0f; };
  auto row = [&](float wy) { return 707.0f - OV_WC2PC(false, wy, status) * 707.0f; };
  const float top = row(1.0f), bottom = row(0.0f);
  std::vector<float> expected;
  for (int k = 1; k <= 10; ++k) expected.push_back(column(static_cast<float>(k) - 0.5f));
  // The columns of the vertical pieces inside the cell, one per line.
  std::vector<float> found;
  for (const auto& l : calls("polyline")) {
    if (l.points.size() != 2 || l.points[0].x != l.points[1].x) continue;
    const float px = static_cast<float>(l.points[0].x);
    bool inside = true;
    for (const auto& p : l.points)
      inside = inside && p.y >= top - 1.0f && p.y <= bottom + 1.0f && px > column(0.0f) - 2.0f &&
               px < column(10.0f) + 2.0f;
    if (!inside) continue;
    if (std::none_of(found.begin(), found.end(), [&](float f) { return std::fabs(f - px) < 2.0f; }))
      found.push_back(px);
  }
  std::sort(found.begin(), found.end());
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 1.0f) << i;
}

TEST_F(Contours, ArgumentChecks) {
  const std::vector<float> data(16, 1.0f);
  const auto axis = centres(4);
  const std::array<float, 10> levels{};
  struct Case {
    int xmax, ymax, xstr, ystr, xend, yend, max_levels, num_levels, contour_code, lines_code;
  } cases[] = {
      {0, 4, 1, 1, 4, 4, 10, 10, 140001, 140001},  {4, 0, 1, 1, 4, 4, 10, 10, 140002, 140002},
      {4, 4, 1, 1, 5, 4, 10, 10, 140005, 140005},  {4, 4, 0, 1, 4, 4, 10, 10, 140005, 140005},
      {4, 4, 2, 1, 2, 4, 10, 10, 140005, 140005},  {4, 4, 1, 3, 4, 3, 10, 10, 140006, 140006},
      {4, 4, 1, 1, 4, 5, 10, 10, 140006, 140006},  {4, 4, 1, 1, 4, 4, 0, 0, 0, 140001},
      {4, 4, 1, 1, 4, 4, 10, 11, 0, 140005},       {4, 4, 1, 1, 4, 4, 10, -1, 0, 140005},
  };
  for (const Case& c : cases) {
    if (c.contour_code != 0) {
      int s = ST_GOOD();
      GS_2DCONTOUR(c.xmax, c.ymax, data.data(), axis.data(), axis.data(), c.xstr, c.ystr,
                   c.xend, c.yend, "", "", "", "", s);
      EXPECT_EQ(s, c.contour_code) << c.xstr << " " << c.ystr << " " << c.xend << " " << c.yend;
    }
    int s = ST_GOOD();
    screen->wipe();
    GS_2DCONTLINES(c.xmax, c.ymax, data.data(), axis.data(), axis.data(), c.xstr, c.ystr, c.xend,
                   c.yend, c.max_levels, levels.data(), c.num_levels, s);
    EXPECT_EQ(s, c.lines_code) << c.max_levels << " " << c.num_levels;
    EXPECT_TRUE(calls("polyline").empty());
  }
}

}  // namespace
