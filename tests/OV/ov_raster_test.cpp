// Raster mode: the memory raster, its drawing routines, the set region and
// the transfer to the workstations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ov.h"
#include "ov_ps_fixture.h"

namespace {

class Raster : public OvPsTest {
 protected:
  void TearDown() override {
    int s = ST_GOOD();
    if (OV_DB_RASTERMODE.RASTER_MODE) OV_SET_RASTERMODE(false, s);
    OvPsTest::TearDown();
  }
  // Page coordinates as world coordinates.
  void page_coordinates() {
    OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
    OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  }
  std::uint8_t cell(int x, int y) const {
    return OV_DB_PRASTERMODE.RASTER[ma_index(x, y, OV_DB_RASTERMODE.WIDTH)];
  }
  std::vector<std::uint8_t> copy() const {
    const auto n = static_cast<std::size_t>(OV_DB_RASTERMODE.WIDTH) *
                   static_cast<std::size_t>(OV_DB_RASTERMODE.HEIGHT);
    return {OV_DB_PRASTERMODE.RASTER, OV_DB_PRASTERMODE.RASTER + n};
  }
};

TEST_F(Raster, APortraitPostScriptRasterIs672By950WithRowOneAtTheBottom) {
  open_ps(21);
  page_coordinates();
  OV_SET_RASTERMODE(true, status);
  ASSERT_TRUE(OV_DB_RASTERMODE.RASTER_MODE);
  EXPECT_EQ(OV_DB_RASTERMODE.WIDTH, 672);
  EXPECT_EQ(OV_DB_RASTERMODE.HEIGHT, 950);
  EXPECT_EQ(OV_DB_RASTERMODE.RASTER_SIZE, 950);
  EXPECT_FALSE(OV_DB_RASTERMODE.ROWS_FROM_TOP);
  EXPECT_EQ(OV_DB_RASTERMODE.X_SCALE, 950.0f);
  const auto before = copy();
  EXPECT_EQ(std::count(before.begin(), before.end(), 0), 672 * 950);  // cleared

  // A line along page Y 0.0005 (cell row 1) from cell 2 to cell 11, in the
  // line colour's low byte, one cell wide whatever the width and style.
  OV_LINECOLOUR(7, status);
  OV_LINEWIDTH(5.0f, status);
  OV_LINESTYLE(2, status);
  const float x[] = {1.5f / 950.0f, 10.5f / 950.0f}, y[] = {0.0005f, 0.0005f};
  const auto mark = lines().size();
  OV_POLYLINE(2, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  for (int c = 1; c <= 12; ++c) EXPECT_EQ(cell(c, 1), c >= 2 && c <= 11 ? 7 : 0) << c;
  EXPECT_EQ(cell(5, 2), 0);
  EXPECT_TRUE(since(mark).empty());  // nothing went to the file
}

TEST_F(Raster, TheWindowRasterIsTheClientSizeWithRowOneAtTheTop) {
  page_coordinates();
  OV_SET_RASTERMODE(true, status);
  ASSERT_TRUE(OV_DB_RASTERMODE.RASTER_MODE);
  EXPECT_EQ(OV_DB_RASTERMODE.WIDTH, 500);
  EXPECT_EQ(OV_DB_RASTERMODE.HEIGHT, 707);
  EXPECT_TRUE(OV_DB_RASTERMODE.ROWS_FROM_TOP);
  const float x[] = {0.0f, 0.0f}, y[] = {0.0f, 0.5f / 707.0f};
  OV_POLYLINE(2, x, y, status);
  EXPECT_EQ(cell(1, 707), 1);  // the line colour 1 in the bottom row
  EXPECT_EQ(cell(1, 1), 0);

  console.clear();
  OV_SET_RASTERMODE(true, status);
  EXPECT_EQ(console.output(), "WARNING: Raster mode is already enabled\n");
  OV_SET_RASTERMODE(false, status);
  console.clear();
  OV_SET_RASTERMODE(false, status);
  EXPECT_EQ(console.output(), "WARNING: Raster mode is not enabled\n");
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Raster, PolygonsUpTo19VerticesAreFilledAndLargerOnesRefused) {
  open_ps(21);
  page_coordinates();
  OV_SET_RASTERMODE(true, status);
  OV_FILLCOLOUR(5, status);
  EXPECT_EQ(OV_DB_BRASTERMODE.FILL, 5);
  auto polygon = [](int n, std::vector<float>& x, std::vector<float>& y) {
    x.resize(static_cast<std::size_t>(n));
    y.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      x[static_cast<std::size_t>(k)] = 0.3f + 0.1f * std::cos(6.2831853f * static_cast<float>(k) / static_cast<float>(n));
      y[static_cast<std::size_t>(k)] = 0.5f + 0.1f * std::sin(6.2831853f * static_cast<float>(k) / static_cast<float>(n));
    }
  };
  std::vector<float> x, y;
  polygon(20, x, y);
  const auto before = copy();
  OV_FILLAREA(20, x.data(), y.data(), status);
  EXPECT_EQ(status, 130009);
  EXPECT_TRUE(copy() == before);

  status = ST_GOOD();
  polygon(19, x, y);
  OV_FILLAREA(19, x.data(), y.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  // Centre (285, 475) and cells inside the radius of 95 are filled.
  EXPECT_EQ(cell(285, 475), 5);
  EXPECT_EQ(cell(285 + 85, 475), 5);
  EXPECT_EQ(cell(285, 475 - 85), 5);
  EXPECT_EQ(cell(285 + 100, 475), 0);
  EXPECT_EQ(cell(285, 475 + 100), 0);
}

TEST_F(Raster, EachRowIsFilledOutToItsOuterCrossings) {
  open_ps(21);
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 950.0f, 950.0f, status);  // world = raster reals
  OV_SET_RASTERMODE(true, status);
  OV_FILLCOLOUR(9, status);
  // A "U": the notch between x 4 and 6 from y 3 up is filled row by row.
  const float x[] = {1, 9, 9, 6, 6, 4, 4, 1}, y[] = {1, 1, 8, 8, 3, 3, 8, 8};
  OV_FILLAREA(8, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  // Row 6 (centre 5.5): crossings at 1 and 9 -> columns 2 to 10.
  for (int c = 1; c <= 11; ++c) EXPECT_EQ(cell(c, 6), c >= 2 && c <= 10 ? 9 : 0) << c;
  // A horizontal edge on a row centre: from (2, 20.5) to (7, 20.5).
  const float hx[] = {2, 7, 4.5f}, hy[] = {20.5f, 20.5f, 16.0f};
  OV_FILLAREA(3, hx, hy, status);
  for (int c = 2; c <= 9; ++c) EXPECT_EQ(cell(c, 21), c >= 3 && c <= 8 ? 9 : 0) << c;
}

TEST_F(Raster, TheSetRegionLeavesOneCellOfBackground) {
  std::vector<std::uint8_t> raster(10 * 12, 9);
  raster[ma_index(5, 7, 10)] = 1;
  int background = 0, xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  OV_BMAXSETREGION(10, 12, 1, 1, 10, 12, raster.data(), background, xmin, ymin, xmax, ymax, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(background, 9);
  EXPECT_EQ(std::vector<int>({xmin, xmax, ymin, ymax}), std::vector<int>({4, 6, 6, 8}));

  // A uniform raster of 200: no drawn cell, an empty rectangle.
  std::vector<std::uint8_t> uniform(10 * 12, 200);
  OV_BMAXSETREGION(10, 12, 1, 1, 10, 12, uniform.data(), background, xmin, ymin, xmax, ymax, status);
  EXPECT_EQ(background, 200);
  EXPECT_GT(xmin, xmax);
  EXPECT_GT(ymin, ymax);

  // No two corners of one side agree: -1 and the whole region.
  raster[ma_index(1, 1, 10)] = 1;
  raster[ma_index(10, 1, 10)] = 2;
  raster[ma_index(1, 12, 10)] = 3;
  raster[ma_index(10, 12, 10)] = 4;
  OV_BMAXSETREGION(10, 12, 1, 1, 10, 12, raster.data(), background, xmin, ymin, xmax, ymax, status);
  EXPECT_EQ(background, -1);
  EXPECT_EQ(std::vector<int>({xmin, xmax, ymin, ymax}), std::vector<int>({1, 10, 1, 12}));

  const int codes[] = {20001, 20002, 20005, 20006};
  const int args[4][6] = {{0, 12, 1, 1, 1, 1}, {10, 0, 1, 1, 1, 1}, {10, 12, 3, 1, 2, 1},
                          {10, 12, 1, 1, 1, 13}};
  for (int k = 0; k < 4; ++k) {
    int s = ST_GOOD();
    const auto& a = args[k];
    OV_BMAXSETREGION(a[0], a[1], a[2], a[3], a[4], a[5], raster.data(), background, xmin, ymin,
                     xmax, ymax, s);
    EXPECT_EQ(s, codes[k]);
  }
}

TEST_F(Raster, TrianglesAndTheirRowLimits) {
  std::vector<int> left(4096), right(4096);
  int s = ST_GOOD();
  OV_RAS_TRIXLIMITS(1, 1, 5, 2000, 9, 4097, 4096, left.data(), right.data(), s);
  EXPECT_EQ(s, 130037);
  s = ST_GOOD();
  OV_RAS_TRIXLIMITS(1, 1, 5, 2000, 9, 4096, 4096, left.data(), right.data(), s);
  EXPECT_EQ(s, ST_GOOD());
  OV_RAS_TRIXLIMITS(7, 3, 2, 3, 5, 3, 4096, left.data(), right.data(), s);
  EXPECT_EQ(left[0], 2);
  EXPECT_EQ(right[0], 7);

  // Equal Y keep their given order.
  int xa, ya, xb, yb, xc, yc;
  OV_RAS_ORDERY(1, 5, 2, 5, 3, 1, xa, ya, xb, yb, xc, yc, s);
  EXPECT_EQ(std::vector<int>({xa, xb, xc}), std::vector<int>({3, 1, 2}));
  OV_RAS_ORDERY(1, 5, 2, 1, 3, 5, xa, ya, xb, yb, xc, yc, s);
  EXPECT_EQ(std::vector<int>({xa, xb, xc}), std::vector<int>({2, 1, 3}));

  // Cells (1, 1), (5, 1), (1, 5): row k spans columns 1 to 6 - k.
  open_ps(21);
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 950.0f, 950.0f, status);
  OV_SET_RASTERMODE(true, status);
  OV_FILLCOLOUR(4, status);
  OV_RAS_TRIANGLE(0.5f, 0.5f, 4.5f, 0.5f, 0.5f, 4.5f, 672, 950, OV_DB_PRASTERMODE.RASTER, status);
  EXPECT_EQ(status, ST_GOOD());
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(cell(c, r), r <= 5 && c <= 6 - r ? 4 : 0) << c << "," << r;
}

TEST_F(Raster, AProjectedImagePlaneShowsTheElementUnderEachCell) {
  open_ps(21);
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 950.0f, 950.0f, status);
  OV_SET_IMAGERANGE(10, 13, status);
  const float data[] = {0, 1, 2, 3};  // 2 x 2: 0 1 / 2 3
  const std::uint8_t mask[] = {0, 0, 0, 1};
  console.clear();
  OV_SET_RASTERMODE(true, status);
  // The square 10..20 by 10..20 (an upright image plane).
  OV_3DMIMAGE(true, 0.0f, 4.0f, 10, 10, 20, 10, 20, 20, 10, 20, 2, 2, 1, 1, 2, 2, data, mask, 60,
              status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
  // Index 10 + ANINT(value x 4 / 4), the masked element in colour 60.
  EXPECT_EQ(cell(13, 13), 10);
  EXPECT_EQ(cell(18, 13), 11);
  EXPECT_EQ(cell(13, 18), 12);
  EXPECT_EQ(cell(18, 18), 60);
  EXPECT_EQ(cell(25, 15), 0);
  OV_SET_RASTERMODE(false, status);
  console.clear();
  OV_3DMIMAGE(true, 0.0f, 4.0f, 10, 10, 20, 10, 20, 20, 10, 20, 2, 2, 1, 1, 2, 2, data, mask, 60,
              status);
  EXPECT_EQ(console.output(),
            "WARNING: Only raster mode output is presently available for 3-d images\n");
}

TEST_F(Raster, TheEndSendsTheDrawnRegionAndDrawingReachesTheWorkstationsAgain) {
  open_ps(21);
  page_coordinates();
  OV_SET_RASTERMODE(true, status);
  OV_FILLCOLOUR(3, status);
  const float x[] = {0.1f, 0.2f, 0.2f, 0.1f}, y[] = {0.1f, 0.1f, 0.2f, 0.2f};
  OV_FILLAREA(4, x, y, status);
  const auto mark = lines().size();
  OV_SET_RASTERMODE(false, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(OV_DB_RASTERMODE.RASTER_MODE);
  EXPECT_EQ(OV_DB_PRASTERMODE.RASTER, nullptr);
  const auto sent = since(mark);
  // The page in the background colour (entry 0), then the image of the
  // drawn cells: columns 96..191 and rows 96..190 (the box 95..190 in
  // raster reals), with one cell of margin 98 by 97 cells.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].substr(sent[0].size() - 3), " fc");
  EXPECT_EQ(sent[1], "180 230 5745 230 5745 8101 180 8101 4 fa");
  bool placed = false;
  for (const auto& line : sent) placed |= line.find("   98   97 ci") != std::string::npos;
  EXPECT_TRUE(placed);

  // Polylines reach the file and the window again.
  OV_ACTIVATE_WK(1, status);
  screen->wipe();
  const auto after = lines().size();
  const float lx[] = {0.1f, 0.6f}, ly[] = {0.5f, 0.6f};
  OV_POLYLINE(2, lx, ly, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_GT(inked(), 0);
  const auto drawn = since(after);
  ASSERT_FALSE(drawn.empty());
  EXPECT_NE(drawn.back().find(" 2 pl"), std::string::npos);
}

TEST_F(Raster, WindowAndPostScriptTogetherBothReceiveTheRaster) {
  open_ps(21);
  OV_ACTIVATE_WK(1, status);
  page_coordinates();
  OV_SET_RASTERMODE(true, status);
  // The PostScript workstation comes later in the table: its size decides.
  EXPECT_EQ(OV_DB_RASTERMODE.WIDTH, 672);
  OV_FILLCOLOUR(3, status);
  const float x[] = {0.1f, 0.2f, 0.2f, 0.1f}, y[] = {0.1f, 0.1f, 0.2f, 0.2f};
  OV_FILLAREA(4, x, y, status);
  screen->wipe();
  const auto mark = lines().size();
  OV_SET_RASTERMODE(false, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_GT(inked(), 0);
  bool placed = false;
  for (const auto& line : since(mark)) placed |= line.find(" ci") != std::string::npos;
  EXPECT_TRUE(placed);
  EXPECT_EQ(OV_DB_PRASTERMODE.RASTER, nullptr);
}

}  // namespace
