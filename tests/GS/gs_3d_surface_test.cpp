// The perspective projection, 3-D primitives and axes, surface cells cut
// into height bands and the whole surface view, seen in the calls and
// pixels of the off-screen window, the memory raster and a rendered
// PostScript file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console_capture.h"
#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"
#include "ps_render.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

class Surface : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    GS_DEF_3DVIEW(status);
    ASSERT_EQ(status, ST_GOOD());
  }
  std::vector<std::string> texts() {
    std::vector<std::string> found;
    for (const auto& c : calls("text")) found.push_back(c.text);
    return found;
  }
  // A view like the application's: the region centred on the origin, the
  // window -h .. h, the eye at 30 h.
  void view_of(float nx, float ny, float rotation, float elevation, float height_scale) {
    const float h = 0.5f * std::max(nx, ny);
    GS_SET_3DVIEW(-0.5f * (nx + 1.0f), -0.5f * (ny + 1.0f), -0.5f * h, rotation, elevation,
                  30.0f * h, -h, -h, h, h, height_scale, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // A NX by NY image of VALUE(x, y) with element coordinates 1 .. N.
  template <class F>
  void image(int nx, int ny, F value) {
    xdim = nx;
    ydim = ny;
    data.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0.0f);
    for (int y = 1; y <= ny; ++y)
      for (int x = 1; x <= nx; ++x) data[ma_index(x, y, nx)] = value(x, y);
    xaxis.resize(static_cast<std::size_t>(nx));
    yaxis.resize(static_cast<std::size_t>(ny));
    for (int i = 0; i < nx; ++i) xaxis[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    for (int i = 0; i < ny; ++i) yaxis[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  }
  void draw() {
    GS_3DSURFACE(xdim, ydim, data.data(), xaxis.data(), yaxis.data(), 1, 1, xdim, ydim,
                 "A SURFACE", "X", "Y", "Z", status);
  }
  // A later picture must reach the window: one filled box.
  void later_picture_is_visible() {
    int s = ST_GOOD();
    screen->wipe();
    OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, s);
    OV_VIEWPORT(0.0f, 0.0f, 0.7f, 1.0f, s);
    OV_FILLCOLOUR(3, s);
    const float x[] = {0.1f, 0.3f, 0.3f, 0.1f}, y[] = {0.1f, 0.1f, 0.3f, 0.3f};
    OV_FILLAREA(4, x, y, s);
    EXPECT_EQ(s, ST_GOOD());
    EXPECT_EQ(screen->count("fill_polygon"), 1);
  }

  int xdim = 0, ydim = 0;
  std::vector<float> data, xaxis, yaxis;
};

TEST_F(Surface, TheDefaultViewProjectsAlongY) {
  const float points[][3] = {{0, 0, 0}, {1, 0, 2}, {3, 10000, -4}, {-5, -5000, 7}, {2, 1, 1}};
  for (const auto& p : points) {
    float px = 99.0f, py = 99.0f;
    ASSERT_TRUE(gs_3d_project(p[0], p[1], p[2], px, py));
    EXPECT_FLOAT_EQ(px, 10000.0f * p[0] / (10000.0f + p[1]));
    EXPECT_FLOAT_EQ(py, 10000.0f * p[2] / (10000.0f + p[1]));
  }
  // Turned by 90 degrees the depth runs along -X; tilted by 90 degrees the
  // view is from straight above (depth along -Z, Y upwards on the screen).
  GS_SET_3DVIEW(0, 0, 0, 1.5707964f, 0, 100, -1, -1, 1, 1, 1, status);
  float px = 0, py = 0;
  ASSERT_TRUE(gs_3d_project(10.0f, 0.0f, 5.0f, px, py));
  EXPECT_NEAR(px, 0.0f, 1e-4f);
  EXPECT_NEAR(py, 100.0f * 5.0f / (100.0f - 10.0f), 1e-3f);
  GS_SET_3DVIEW(0, 0, 0, 0, 1.5707964f, 100, -1, -1, 1, 1, 1, status);
  ASSERT_TRUE(gs_3d_project(0.0f, 10.0f, 20.0f, px, py));
  EXPECT_NEAR(px, 0.0f, 1e-4f);
  EXPECT_NEAR(py, 100.0f * 10.0f / (100.0f - 20.0f), 1e-3f);
}

TEST_F(Surface, APointAtOrBehindTheEyeLeavesItsPrimitiveOut) {
  GS_SET_3DVIEW(0, 0, 0, 0, 0, 10.0f, -1, -1, 1, 1, 1, status);
  float px = 7.0f, py = 8.0f;
  EXPECT_FALSE(gs_3d_project(1.0f, -10.0f, 1.0f, px, py));  // D + w = 0
  EXPECT_FALSE(gs_3d_project(1.0f, -20.0f, 1.0f, px, py));  // behind
  EXPECT_EQ(px, 7.0f);
  EXPECT_EQ(py, 8.0f);

  OV_DATAWINDOW(-1, -1, 1, 1, status);
  GS_3LINE(0.0f, 0.0f, 0.0f, 0.5f, -10.0f, 0.5f, status);
  const float x[] = {0, 0.5f, 0.5f}, y[] = {0, -30.0f, 0}, z[] = {0, 0, 0.5f};
  GS_3FILLAREA(3, x, y, z, status);
  GS_3TEXT(0.0f, -10.0f, 0.0f, "EYE", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->count("polyline"), 0);
  EXPECT_EQ(screen->count("fill_polygon"), 0);
  EXPECT_EQ(screen->count("text"), 0);
  // In front of the eye the same line is drawn.
  GS_3LINE(0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, status);
  EXPECT_EQ(screen->count("polyline"), 1);
}

TEST_F(Surface, PrimitivesRefuseBadPointCounts) {
  std::vector<float> x(201, 0.0f), y(201, 0.0f), z(201, 0.0f);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.001f * static_cast<float>(i);
  struct Case {
    bool fill;
    int n, code;
  } cases[] = {{false, 1, 140017}, {false, 201, 140009}, {false, 200, 0},
               {true, 1, 140017},  {true, 21, 140009},   {true, 20, 0}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    screen->wipe();
    if (c.fill)
      GS_3FILLAREA(c.n, x.data(), y.data(), z.data(), status);
    else
      GS_3POLYLINE(c.n, x.data(), y.data(), z.data(), status);
    EXPECT_EQ(status, c.code == 0 ? ST_GOOD() : c.code) << c.fill << " " << c.n;
    EXPECT_EQ(screen->count(c.fill ? "fill_polygon" : "polyline"), c.code == 0 ? 1 : 0);
  }
}

TEST_F(Surface, TrianglesAreCutToTheirBand) {
  const float x[] = {0, 1, 0}, y[] = {0, 0, 1}, z[] = {0, 2, 0};
  struct Case {
    float low, high;
    std::vector<std::array<float, 3>> polygon;
  } cases[] = {
      {1.0f, 1.5f, {{0.75f, 0.25f, 1.5f}, {0.5f, 0.5f, 1}, {0.5f, 0, 1}, {0.75f, 0, 1.5f}}},
      {0.0f, 1.0f, {{0, 0, 0}, {0.5f, 0, 1}, {0.5f, 0.5f, 1}, {0, 1, 0}}},
      {0.0f, 2.0f, {{0, 0, 0}, {1, 0, 2}, {0, 1, 0}}},
      {2.5f, 3.0f, {}},   // wholly below the band
      {-2.0f, -1.0f, {}}, // wholly above it
      // One vertex inside with the others on one side: a small triangle.
      {1.5f, 2.0f, {{1, 0, 2}, {0.75f, 0, 1.5f}, {0.75f, 0.25f, 1.5f}}},
  };
  for (const auto& c : cases) {
    float px[5], py[5], pz[5];
    const int n = gs_3d_band_polygon(x, y, z, c.low, c.high, px, py, pz);
    ASSERT_EQ(n, static_cast<int>(c.polygon.size())) << c.low;
    for (int i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(px[i], c.polygon[static_cast<std::size_t>(i)][0]) << c.low << " " << i;
      EXPECT_FLOAT_EQ(py[i], c.polygon[static_cast<std::size_t>(i)][1]) << c.low << " " << i;
      EXPECT_FLOAT_EQ(pz[i], c.polygon[static_cast<std::size_t>(i)][2]) << c.low << " " << i;
    }
  }
  // One vertex inside, the others on opposite sides: five points.
  const float z2[] = {1.2f, 2.0f, 0.0f};
  float px[5], py[5], pz[5];
  EXPECT_EQ(gs_3d_band_polygon(x, y, z2, 1.0f, 1.5f, px, py, pz), 5);
  EXPECT_FLOAT_EQ(pz[1], 1.5f);
  EXPECT_FLOAT_EQ(pz[2], 1.5f);
  EXPECT_FLOAT_EQ(pz[3], 1.0f);
  EXPECT_FLOAT_EQ(pz[4], 1.0f);
}

// The raster bytes a cell of heights ZA..ZD leaves, raster mode on.
std::set<int> cell_bytes(float za, float zb, float zc, float zd, float level_scale, int first,
                         int last, int& status) {
  const float heights[] = {za, zb, zd, zc};  // (1,1) (2,1) (1,2) (2,2)
  // A cell 4 wide seen from 40 degrees above, heights well inside the window.
  const float axis[] = {-2.0f, 2.0f};
  GS_SET_3DVIEW(0, 0, -2.0f, 0, 0.7f, 10000, -5, -5, 5, 5, 1, status);
  OV_DATAWINDOW(-5, -5, 5, 5, status);
  OV_SET_RASTERMODE(true, status);
  GS_3DSUB(0.5f, 2, 2, heights, axis, axis, 1, 1, false, true, true, level_scale, first, last,
           status);
  std::set<int> found;
  const auto& r = OV_DB_RASTERMODE;
  for (int i = 0; i < r.WIDTH * r.HEIGHT; ++i) found.insert(OV_DB_PRASTERMODE.RASTER[i]);
  int s = ST_GOOD();
  OV_SET_RASTERMODE(false, s);
  return found;
}

TEST_F(Surface, CellsTakeTheColoursOfTheirHeights) {
  // One level per unit, first colour 10; heights are halved: corners at
  // 2, 2, 2, 2.9 all lie in level 12, one quadrilateral.
  EXPECT_EQ(cell_bytes(4.0f, 4.0f, 4.0f, 5.8f, 1.0f, 10, 40, status), (std::set<int>{0, 12}));
  // Corners at 2, 2.5, 3, 4.5 span the levels 12 to 14: three bands.
  EXPECT_EQ(cell_bytes(4.0f, 5.0f, 6.0f, 9.0f, 1.0f, 10, 40, status),
            (std::set<int>{0, 12, 13, 14}));
  // Five colours over the full height 4: the corner at 4 gets level 15,
  // limited to the last colour, and the top band reaches it.
  EXPECT_EQ(cell_bytes(0.0f, 0.0f, 0.0f, 8.0f, 1.25f, 10, 14, status),
            (std::set<int>{0, 10, 11, 12, 13, 14}));
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(OV_DB_RASTERMODE.RASTER_MODE);
}

TEST_F(Surface, BlockReductionKeepsEachSideWithinTheLimit) {
  struct Case {
    int nx, ny, limit, bin, nxb, nyb;
  } cases[] = {{1000, 400, 200, 5, 200, 80},
               {201, 201, 200, 2, 100, 100},
               {200, 200, 200, 1, 200, 200},
               {3, 2, 1, 3, 1, 0}};
  for (const auto& c : cases) {
    int bin = 0, nxb = 0, nyb = 0;
    gs_3d_surface_blocks(c.nx, c.ny, c.limit, bin, nxb, nyb);
    EXPECT_EQ(bin, c.bin) << c.nx;
    EXPECT_EQ(nxb, c.nxb) << c.nx;
    EXPECT_EQ(nyb, c.nyb) << c.nx;
  }
}

TEST_F(Surface, ReducedHeightsAreBlockMeans) {
  // 1000 x 400 elements of value x: the 5 x 5 block means run from 3 to
  // 998, which the Z axis numbers show (automatic scaling).
  image(1000, 400, [](int x, int) { return static_cast<float>(x); });
  // Seen from below only the Z axis is drawn.
  view_of(1000, 400, 0.3f, -0.4f, 0.001f);
  GS_SET_3DAXES(false, true, true, status);
  GS_SET_XAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 1.0f, 10, 3, true, false, status);
  draw();
  ASSERT_EQ(status, ST_GOOD());
  // Ticks of 3 .. 998 run from 100 to 900.
  EXPECT_EQ(texts(), (std::vector<std::string>{"100", "200", "300", "400", "500", "600", "700",
                                               "800", "900", "A SURFACE"}));
}

TEST_F(Surface, ALogarithmicViewSpansSixDecadesBelowItsMaximum) {
  image(11, 11, [](int x, int) { return x == 1 ? 0.0f : 100.0f * static_cast<float>(x - 1); });
  view_of(11, 11, 0.0f, -0.3f, 0.5f);
  OV_SET_LOGZSCALING(true, status);
  GS_SET_3DAXES(false, true, true, status);
  GS_SET_XAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 1.0f, 10, 3, true, false, status);
  draw();
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"-3", "-2", "-1", "0", "1", "2", "3", "A SURFACE"}));
}

TEST_F(Surface, FailuresLeaveRasterModeOffAndLaterPicturesVisible) {
  // Logarithmic scaling of data all at or below zero.
  image(4, 4, [](int x, int y) { return -static_cast<float>(x * y); });
  view_of(4, 4, 0.2f, 0.3f, 1.0f);
  OV_SET_LOGZSCALING(true, status);
  console.clear();
  draw();
  EXPECT_EQ(status, 141004);
  EXPECT_NE(console.output().find(
                "WARNING: Logarithmic scaling demanded of data which is all below zero !"),
            std::string::npos);
  EXPECT_EQ(std::count(texts().begin(), texts().end(), "A SURFACE"), 0);
  EXPECT_FALSE(OV_DB_RASTERMODE.RASTER_MODE);
  EXPECT_EQ(OV_DB_PRASTERMODE.RASTER, nullptr);
  later_picture_is_visible();

  // A flat region with walls: the grid refuses the empty height range.
  status = ST_GOOD();
  OV_SET_LOGZSCALING(false, status);
  image(4, 4, [](int, int) { return 5.0f; });
  GS_SET_3DAXES(true, true, false, status);
  draw();
  EXPECT_EQ(status, 140013);
  EXPECT_FALSE(OV_DB_RASTERMODE.RASTER_MODE);
  later_picture_is_visible();

  // Bad regions draw nothing at all.
  struct Case {
    int xmaxdat, ymaxdat, xs, ys, xe, ye, code;
  } cases[] = {{0, 4, 1, 1, 4, 4, 140001}, {4, 0, 1, 1, 4, 4, 140002},
               {4, 4, 1, 1, 5, 4, 140005}, {4, 4, 2, 1, 2, 4, 140005},
               {4, 4, 1, 0, 4, 4, 140006}, {4, 4, 1, 3, 4, 3, 140006}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    screen->wipe();
    GS_3SURFACE(0, 0, 1, c.xmaxdat, c.ymaxdat, data.data(), xaxis.data(), yaxis.data(), c.xs,
                c.ys, c.xe, c.ye, "", "", "", "", status);
    EXPECT_EQ(status, c.code);
    EXPECT_TRUE(screen->calls().empty());
    EXPECT_FALSE(OV_DB_RASTERMODE.RASTER_MODE);
  }
}

TEST_F(Surface, AFlatRegionWithoutWallsLiesAtHeightZeroInTheFirstColour) {
  image(6, 6, [](int, int) { return 5.0f; });
  view_of(6, 6, 0.0f, 0.5f, 1.0f);
  GS_SET_3DAXES(false, false, false, status);
  draw();
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(OV_DB_RASTERMODE.RASTER_MODE);
  ASSERT_EQ(screen->count("blit"), 1);
  int first = 0, last = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  // The cells' pixels all take one colour, that of the first image index.
  std::uint32_t colour = 0;
  const auto blit = calls("blit").front();
  const int cx = blit.points[0].x + blit.width / 2, cy = blit.points[0].y + blit.height / 2;
  colour = screen->at(cx, cy);
  EXPECT_NE(colour, OvMemoryDevice::kBackground);
  for (int dx = -3; dx <= 3; ++dx) EXPECT_EQ(screen->at(cx + dx, cy), colour);
  EXPECT_EQ(texts(), (std::vector<std::string>{"A SURFACE"}));
}

// The window pixel of the world point (X, Y, Z) through the current view.
OvPoint pixel_of(float x, float y, float z, int& status) {
  float px = 0, py = 0;
  EXPECT_TRUE(gs_3d_project(x, y, z, px, py));
  const float u = OV_WC2PC(true, px, status), v = OV_WC2PC(false, py, status);
  return {static_cast<int>(std::lround(u * 707.0f)),
          static_cast<int>(std::lround(707.0f - v * 707.0f))};
}

TEST_F(Surface, OnlyTheNearEdgesOfTheBoxAreDrawnOverThePicture) {
  // Azimuth 30 degrees: the far corner is (X1, Y1); its vertical edge and
  // the two top and bottom edges meeting there stay behind the surface.
  image(8, 6, [](int x, int y) { return static_cast<float>(x + y); });
  GS_SET_3DAXES(true, false, false, status);
  const float rotation = -30.0f * 3.1415925f / 180.0f;
  view_of(8, 6, rotation, 0.5f, 0.5f);
  draw();
  ASSERT_EQ(status, ST_GOOD());
  // After the raster: the front edges, then the title.
  std::vector<OvDeviceCall> edges;
  bool after = false;
  for (const auto& c : screen->calls()) {
    if (c.op == "blit") after = true;
    if (after && c.op == "polyline") edges.push_back(c);
  }
  ASSERT_EQ(edges.size(), 7u);
  const float h = (14.0f - 2.0f) * 0.5f;
  OV_DATAWINDOW(-4, -4, 4, 4, status);
  float p[11];
  GS_INQ_3DVIEW(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], status);
  OV_DATAWINDOW(p[6], p[7], p[8], p[9], status);
  auto drawn = [&](float xa, float ya, float za, float xe, float ye, float ze) {
    const OvPoint a = pixel_of(xa, ya, za, status), e = pixel_of(xe, ye, ze, status);
    for (const auto& c : edges) {
      const auto& f = c.points.front();
      const auto& l = c.points.back();
      if (std::abs(f.x - a.x) <= 1 && std::abs(f.y - a.y) <= 1 && std::abs(l.x - e.x) <= 1 &&
          std::abs(l.y - e.y) <= 1)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(drawn(1, 1, 0, 1, 1, h));  // vertical at (X0, Y0)
  EXPECT_TRUE(drawn(1, 6, 0, 1, 6, h));  // at (X0, Y1)
  EXPECT_TRUE(drawn(8, 1, 0, 8, 1, h));  // at (X1, Y0)
  EXPECT_FALSE(drawn(8, 6, 0, 8, 6, h));
  for (float z : {0.0f, h}) {
    EXPECT_TRUE(drawn(1, 1, z, 8, 1, z));
    EXPECT_TRUE(drawn(1, 1, z, 1, 6, z));
    EXPECT_FALSE(drawn(1, 6, z, 8, 6, z));
  }
}

TEST_F(Surface, AUserMinimumMakesAFlatFloor) {
  // Mode 2 with the minimum 10 on data 0 .. 100 shows 10 .. 100.
  image(11, 3, [](int x, int) { return 10.0f * static_cast<float>(x - 1); });
  GS_SET_IMAGESCALE(kGsScaleUserMinimum, 10.0f, 0.0f, status);
  view_of(11, 3, 0.0f, -0.5f, 0.1f);
  GS_SET_3DAXES(false, true, true, status);
  GS_SET_XAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 1.0f, 10, 3, true, false, status);
  draw();
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(texts(), (std::vector<std::string>{"10", "20", "30", "40", "50", "60", "70", "80",
                                               "90", "100", "A SURFACE"}));
}

TEST_F(Surface, AxisNumbersShareAPowerOfTenFactor) {
  GS_SET_XAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 1.0f, 10, 3, true, false, status);
  OV_DATAWINDOW(-2, -2, 2, 2, status);
  // A vertical axis from 0 to 1 carrying 0 .. 20000 (ticks every 2000).
  GS_3LINAXIS(3, 0.0f, 1.0f, 0.0f, 20000.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, true, 3, 3, status);
  ASSERT_EQ(status, ST_GOOD());
  const auto t = calls("text");
  ASSERT_EQ(t.size(), 12u);
  EXPECT_EQ(t[0].text, "0");
  EXPECT_EQ(t[1].text, "0.2");
  EXPECT_EQ(t[10].text, "2");
  EXPECT_EQ(t[11].text, "*10E4");
  // One interval beyond the last number, at the same distance from the axis.
  EXPECT_NEAR(t[11].points[0].y - t[10].points[0].y, t[10].points[0].y - t[9].points[0].y, 1);
  EXPECT_EQ(t[11].points[0].x, t[10].points[0].x);

  // Values 0.5 .. 1.5 need no factor; all-zero values none either.
  struct Case {
    float first, step;
    int n;
    std::vector<std::string> expected;
  } cases[] = {{0.5f, 0.5f, 3, {"0.5", "1", "1.5"}}, {0.0f, 0.0f, 3, {"0", "0", "0"}}};
  for (const auto& c : cases) {
    screen->wipe();
    GS_3LINAXENUM(1, 0, 0, 0.0f, 0.1f, c.first, c.step, c.n, 0.05f, 0, -1, 0, 2, 1, status);
    EXPECT_EQ(texts(), c.expected);
  }
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Surface, TicksAndTheirFaults) {
  OV_DATAWINDOW(-2, -2, 2, 2, status);
  // Large ticks at 0.2 + 0.4 i (even before START), small ticks only
  // within START .. END, both ends included: axis 0 .. 1, first large
  // tick at -0.2, one small tick between.
  GS_3LINTICKS(1, 0.0f, 1.0f, 0.0f, 0.0f, -0.2f, 0.4f, 3, 1, 0, 0, -1, 0.1f, 0.05f, status);
  ASSERT_EQ(status, ST_GOOD());
  // Axis line, 3 large ticks, small ticks at 0.0, 0.4, 0.8 (-0.4 and 1.2
  // are outside).
  EXPECT_EQ(screen->count("polyline"), 1 + 3 + 3);

  struct Case {
    int axis;
    float start, end;
    int n, small;
    float large, dz;
    int code;
  } cases[] = {{1, 1, 1, 1, 0, 0.1f, -1, 140013}, {4, 0, 1, 1, 0, 0.1f, -1, 140017},
               {1, 0, 1, -1, 0, 0.1f, -1, 140017}, {1, 0, 1, 1, 101, 0.1f, -1, 140017},
               {1, 0, 1, 1, 0, -0.1f, -1, 140021}, {1, 0, 1, 1, 0, 0.1f, 0, 9999}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    screen->wipe();
    GS_3LINTICKS(c.axis, c.start, c.end, 0, 0, 0, 0.5f, c.n, c.small, 0, 0, c.dz, c.large, 0.05f,
                 status);
    EXPECT_EQ(status, c.code) << c.axis << " " << c.n << " " << c.small;
    // A zero direction is found after the axis line is drawn.
    EXPECT_EQ(screen->count("polyline"), c.code == 9999 ? 1 : 0);
  }
  status = ST_GOOD();
  GS_3LINAXIS(1, 1.0f, 0.0f, 0, 1, 0, 0, 0, 0, -1, true, 2, 1, status);
  EXPECT_EQ(status, 140013);
}

TEST_F(Surface, AnImagePlaneWidensAnUnusableRange) {
  struct Case {
    bool log;
    float min, max, lo, hi;
  } cases[] = {{false, 0.0f, 0.0f, -0.1f, 0.1f},   {false, 2.0f, 2.0f, 1.8f, 2.2f},
               {false, 1.0f, 3.0f, 1.0f, 3.0f},    {true, 0.0f, 50.0f, 1.0e-4f, 50.0f},
               {true, 0.0f, 20000.0f, 0.1f, 20000.0f}, {true, -1.0f, 0.0f, 1.0e-10f, 1.0e-9f},
               {true, 4.0f, 4.0f, 2.0f, 8.0f},     {true, 0.0f, 0.005f, 5.0e-6f, 0.005f}};
  for (const auto& c : cases) {
    float lo = 0, hi = 0;
    gs_3d_plane_range(c.log, c.min, c.max, lo, hi);
    EXPECT_FLOAT_EQ(lo, c.lo) << c.min << " " << c.max;
    EXPECT_FLOAT_EQ(hi, c.hi) << c.min << " " << c.max;
  }
}

TEST_F(Surface, AViewWithEverythingDrawsImagePlanesBoxAndAxes) {
  image(30, 20, [](int x, int y) {
    const float dx = static_cast<float>(x) - 15.0f, dy = static_cast<float>(y) - 10.0f;
    return 100.0f * std::exp(-(dx * dx + dy * dy) / 40.0f);
  });
  GS_SET_3DSTYLE(true, kGsBlue, 1.0f, true, true, kGsBlack, status);
  GS_SET_3DSIMAGE(true, true, status);
  GS_SET_3DAXES(true, true, true, status);
  std::size_t numbers[2] = {0, 0};
  for (float elevation : {0.4f, -0.4f}) {
    for (float rotation : {0.0f, -2.0f, -3.5f, -5.0f}) {
      screen->wipe();
      view_of(30, 20, rotation, elevation, 0.2f);
      draw();
      ASSERT_EQ(status, ST_GOOD()) << rotation << " " << elevation;
      EXPECT_FALSE(OV_DB_RASTERMODE.RASTER_MODE);
      EXPECT_EQ(screen->count("blit"), 1);
      // Front edges and axes go straight to the window after the raster.
      EXPECT_GT(screen->count("polyline"), 4);
      const auto t = texts();
      EXPECT_EQ(t.back(), "A SURFACE");
      numbers[elevation < 0 ? 1 : 0] = t.size() - 1;
    }
  }
  // From below only the Z axis is numbered: heights 0.06 .. 100, ticks 10
  // .. 100.
  EXPECT_EQ(numbers[1], 10u);
  EXPECT_GT(numbers[0], 10u);
}

TEST_F(Surface, ThePostScriptOfASurfaceRendersCleanly) {
  const fs::path path = test_temp_path("surface").concat(".ps");
  image(40, 40, [](int x, int y) {
    const float dx = static_cast<float>(x) - 20.0f, dy = static_cast<float>(y) - 20.0f;
    return 50.0f * std::exp(-(dx * dx + dy * dy) / 60.0f);
  });
  GS_SET_3DAXES(true, true, true, status);
  view_of(40, 40, -0.6f, 0.5f, 0.4f);
  console.feed(path.string() + "\n");
  bool printing = false;
  GS_ON_PRINT(false, printing, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_TRUE(printing);
  draw();
  ASSERT_EQ(status, ST_GOOD());
  GS_OFF_PRINT(status);
  GS_CLOSE_PS(status);
  ASSERT_EQ(status, ST_GOOD());
  const auto r = ps_render(path);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
  ASSERT_EQ(r.pages.size(), 1u);
  // The relief leaves coloured paper in the middle of the graph page.
  const auto& page = r.pages[0];
  int coloured = 0;
  for (std::size_t k = 0; k + 2 < page.rgb.size(); k += 3)
    if (!(page.rgb[k] > 240 && page.rgb[k + 1] > 240 && page.rgb[k + 2] > 240)) ++coloured;
  EXPECT_GT(coloured, 100);
  fs::remove(path);
}

TEST_F(Surface, CellsArePaintedFromTheFarSideToTheNear) {
  // The depth of a point grows along (sin T, cos T): of two neighbouring
  // cells the farther one must be painted first, for every azimuth sector.
  constexpr int kNxb = 6, kNyb = 5;
  for (float t : {0.0f, 20.0f, 60.0f, 100.0f, 150.0f, 200.0f, 250.0f, 290.0f, 340.0f, 359.9f}) {
    const auto order = gs_3d_surface_cell_order(t, kNxb, kNyb);
    ASSERT_EQ(order.size(), static_cast<std::size_t>((kNxb - 1) * (kNyb - 1))) << t;
    std::map<std::array<int, 2>, std::size_t> when;
    for (std::size_t i = 0; i < order.size(); ++i) when[order[i]] = i;
    ASSERT_EQ(when.size(), order.size()) << t;
    const double rad = t * 3.141592653589793 / 180.0;
    auto depth = [&](int ix, int iy) { return ix * std::sin(rad) + iy * std::cos(rad); };
    for (const auto& [cell, i] : when) {
      for (const std::array<int, 2>& next :
           {std::array<int, 2>{cell[0] + 1, cell[1]}, std::array<int, 2>{cell[0], cell[1] + 1}}) {
        const auto other = when.find(next);
        if (other == when.end()) continue;
        const double d = depth(cell[0], cell[1]) - depth(next[0], next[1]);
        if (std::fabs(d) < 1e-9) continue;
        const bool first_is_farther = d > 0;
        EXPECT_EQ(i < other->second, first_is_farther)
            << "T " << t << " cells " << cell[0] << "," << cell[1] << " and " << next[0] << ","
            << next[1];
      }
    }
  }
  EXPECT_TRUE(gs_3d_surface_cell_order(360.0f, kNxb, kNyb).empty());
  EXPECT_TRUE(gs_3d_surface_cell_order(-1.0f, kNxb, kNyb).empty());
}

TEST_F(Surface, TheAzimuthWrapsIntoOneTurn) {
  constexpr float kPi = 3.1415925f;
  struct Case {
    float rotation, t;
  } cases[] = {{0.0f, 0.0f},         {1.0e-7f, 0.0f},  {2.0f * kPi, 0.0f}, {-2.0f * kPi, 0.0f},
               {-kPi / 2.0f, 90.0f}, {kPi / 2.0f, 270.0f}, {-5.0f * kPi, 180.0f}};
  for (const auto& c : cases) {
    const float t = gs_3d_surface_azimuth(c.rotation);
    EXPECT_GE(t, 0.0f) << c.rotation;
    EXPECT_LT(t, 360.0f) << c.rotation;
    // The angular distance to the expected azimuth.
    EXPECT_NEAR(std::remainder(t - c.t, 360.0f), 0.0f, 1.0e-3f) << c.rotation;
  }
  // Rotations that turn a hair short of a full turn still draw the surface.
  image(6, 6, [](int x, int y) { return static_cast<float>(x + y); });
  GS_SET_3DAXES(false, false, false, status);
  for (float rotation : {1.0e-7f, 2.0f * kPi, -2.0f * kPi}) {
    screen->wipe();
    view_of(6, 6, rotation, 0.5f, 1.0f);
    draw();
    ASSERT_EQ(status, ST_GOOD()) << rotation;
    ASSERT_EQ(screen->count("blit"), 1) << rotation;
    const auto blit = calls("blit").front();
    int painted = 0;
    for (int row = 0; row < blit.height; ++row)
      for (int col = 0; col < blit.width; ++col)
        painted += screen->at(blit.points[0].x + col, blit.points[0].y + row) !=
                   OvMemoryDevice::kBackground;
    EXPECT_GT(painted, 100) << rotation;
  }
}

TEST_F(Surface, WallsStandOnTheFarSidesAndTheZAxisOnTheLeftCorner) {
  // A flat floor (data 0 shown as 0 .. 10, height scale 0.2: H = 2) on
  // X 1 .. 8, Y 1 .. 6, walls and axes on, no box.
  image(8, 6, [](int, int) { return 0.0f; });
  GS_SET_IMAGESCALE(kGsScaleUser, 0.0f, 10.0f, status);
  GS_SET_3DAXES(false, true, false, status);
  const float h = 2.0f;
  struct Case {
    float t;
    float yb, xb;       // the far sides, by hand from the depth direction
    float zx, zy;       // the corner of the Z axis (the leftmost vertical edge)
    float dx, dy;       // its ticks' direction
  } cases[] = {{30.0f, 6, 8, 1, 6, -1, 1},
               {120.0f, 1, 8, 8, 6, 1, 1},
               {210.0f, 1, 1, 8, 1, 1, -1},
               {300.0f, 6, 1, 1, 1, -1, -1}};
  for (const auto& c : cases) {
    screen->wipe();
    view_of(8, 6, -c.t * 3.1415925f / 180.0f, 0.5f, 0.2f);
    draw();
    ASSERT_EQ(status, ST_GOOD()) << c.t;
    float p[11];
    GS_INQ_3DVIEW(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], status);
    OV_DATAWINDOW(p[6], p[7], p[8], p[9], status);
    // Yellow wall between the grid lines, on both far walls.
    const OvPoint on_y_wall = pixel_of(4.5f, c.yb, 0.45f * h, status);
    const OvPoint on_x_wall = pixel_of(c.xb, 3.5f, 0.45f * h, status);
    EXPECT_EQ(screen->at(on_y_wall.x, on_y_wall.y), 0xFFFF00u) << c.t;
    EXPECT_EQ(screen->at(on_x_wall.x, on_x_wall.y), 0xFFFF00u) << c.t;
    // The vertical Z axis line, then its first tick pointing outward.
    const OvPoint foot = pixel_of(c.zx, c.zy, 0.0f, status);
    const OvPoint top = pixel_of(c.zx, c.zy, h, status);
    const auto lines = calls("polyline");
    auto axis = std::find_if(lines.begin(), lines.end(), [&](const OvDeviceCall& l) {
      const auto& f = l.points.front();
      const auto& e = l.points.back();
      return std::abs(f.x - foot.x) <= 1 && std::abs(f.y - foot.y) <= 1 &&
             std::abs(e.x - top.x) <= 1 && std::abs(e.y - top.y) <= 1;
    });
    ASSERT_NE(axis, lines.end()) << c.t;
    ASSERT_NE(axis + 1, lines.end()) << c.t;
    const auto& tick = (axis + 1)->points;
    const OvPoint at = pixel_of(c.zx, c.zy, 0.5f * h, status);
    const OvPoint out = pixel_of(c.zx + 0.5f * c.dx, c.zy + 0.5f * c.dy, 0.5f * h, status);
    const double tx = tick.back().x - tick.front().x, ty = tick.back().y - tick.front().y;
    const double ex = out.x - at.x, ey = out.y - at.y;
    EXPECT_GT((tx * ex + ty * ey) / std::hypot(tx, ty) / std::hypot(ex, ey), 0.9) << c.t;
  }
}

}  // namespace
