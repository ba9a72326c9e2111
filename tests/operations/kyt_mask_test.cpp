// The MASK menu and its workers, played from macros on the off-screen
// window: peak discs, polygons, arcs, thresholds, the mask file, the
// one-row mask menu, and the mask utilities of the FIT menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "kyt.h"
#include "mask_colour.h"
#include "macro_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

constexpr int kN = 40;

constexpr auto points = macro_points;
constexpr auto join = macro_join;

class MaskMenu : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    // Axis values are the pixel centres: data and pixel coordinates agree.
    for (int i = 0; i < kN; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
    for (int y = 1; y <= kN; ++y)
      for (int x = 1; x <= kN; ++x) data[ma_index(x, y, kN)] = float(x + y);
  }
  void TearDown() override {
    for (const auto& p : files) std::filesystem::remove(p);
    MacroGraphicsTest::TearDown();
  }
  void menu(const std::vector<std::string>& lines, bool gui = true) {
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    KYT_MASK(gui, kN, kN, kN, kN, data.data(), axis.data(), axis.data(), "Mask test", "X", "Y",
             "Z", 1e-4f, 1e-4f, xs, ys, xe, ye, mask.data(), status);
  }
  int masked() const {
    int n = 0;
    for (std::uint8_t m : mask) n += m == 0xFF ? 1 : 0;
    return n;
  }
  bool at(int x, int y) const { return mask[ma_index(x, y, kN)] == 0xFF; }
  bool drew(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) return true;
    return false;
  }
  bool wrote(const std::string& text) const {
    return console.output().find(text) != std::string::npos;
  }

  std::vector<float> data = std::vector<float>(kN * kN);
  std::vector<float> axis = std::vector<float>(kN);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kN * kN, 0);
  int xs = 1, ys = 1, xe = kN, ye = kN;
  std::vector<std::filesystem::path> files;
};

TEST_F(MaskMenu, PeakDiscsHoldTheirPixelsAndAreClippedToTheData) {
  struct Case {
    const char* item;
    float x, y;
    int pixels;
  };
  // Discs about pixel (21, 21); the last about the corner pixel (1, 1),
  // where only the quarter with x, y >= 1 lies inside the data.
  for (const Case& c : {Case{"MASK PEAKS (5)", 20.5f, 20.5f, 21},
                        Case{"MASK PEAKS (9)", 20.5f, 20.5f, 69},
                        Case{"MASK PEAKS (15)", 20.5f, 20.5f, 177},
                        Case{"MASK PEAKS (27)", 20.5f, 20.5f, 577},
                        Case{"MASK PEAKS (5)", 0.5f, 0.5f, 8}}) {
    SCOPED_TRACE(c.item);
    std::fill(mask.begin(), mask.end(), std::uint8_t{0});
    menu(join({{c.item}, points({{c.x, c.y}}), {"EXIT"}}));
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(masked(), c.pixels);
  }
  // The discs are not clipped to a smaller ROI (the menu's picture).
  std::fill(mask.begin(), mask.end(), std::uint8_t{0});
  xs = ys = 18;
  xe = ye = 30;
  menu(join({{"MASK PEAKS (5)"}, points({{18.5f, 18.5f}}), {"EXIT"}}));
  EXPECT_EQ(masked(), 21);
  EXPECT_TRUE(at(17, 19));

  // MASK STATISTICS over the whole data counts the disc.
  console.clear();
  KYT_MASKSTATS(kN, kN, 1, 1, kN, kN, mask.data(), status);
  EXPECT_TRUE(wrote("INFO: Total number of elements in active data region =     1600\n"));
  EXPECT_TRUE(wrote("      Number of masked elements =       21\n"));
  EXPECT_TRUE(wrote("      Number of unmasked elements =     1579\n"));
}

TEST_F(MaskMenu, StatisticsPercentagesAndArgumentFaults) {
  KYT_MASKSTATS(kN, kN, 1, 1, 10, 10, mask.data(), status);
  EXPECT_TRUE(wrote("      Percentage of masked elements =  0.00000000\n")) << console.output();
  console.clear();
  // Only bit 0 counts: 0x01 is masked, 0xFE is not.
  std::fill(mask.begin(), mask.end(), std::uint8_t{0x01});
  mask[ma_index(11, 1, kN)] = 0xFE;
  KYT_MASKSTATS(kN, kN, 1, 1, 10, 10, mask.data(), status);
  EXPECT_TRUE(wrote("      Percentage of masked elements = 100.00000000\n")) << console.output();
  for (const auto& [x2, y2, code] : std::vector<std::tuple<int, int, int>>{
           {kN + 1, 10, 5}, {10, kN + 1, 6}}) {
    status = ST_GOOD();
    KYT_MASKSTATS(kN, kN, 1, 1, x2, y2, mask.data(), status);
    EXPECT_EQ(status, kKytBase + code);
  }
}

TEST_F(MaskMenu, ThresholdNeverMasksTheThresholdValueAndNeverUnmasks) {
  // Values x + y over the ROI 1..10 x 1..10: nine of them equal 10.
  const int roi = 10;
  const int equal = 9;
  xe = ye = roi;
  menu({"THRESHOLD MASK", "YES", "10", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("INFO: This option allows masked-off elements with the ROI to be defined"));
  EXPECT_FALSE(wrote("WARNING: This option used to also"));  // console only
  // Below 10: x + y <= 9, 36 elements.
  EXPECT_EQ(masked(), 36);
  EXPECT_FALSE(at(1, 9));
  // The opposite comparison adds the rest of the ROI except the equal ones,
  // and nothing outside the ROI.
  menu({"THRESHOLD MASK", "NO", "10", "EXIT"});
  EXPECT_EQ(masked(), roi * roi - equal);
  EXPECT_FALSE(at(3, 7));
  EXPECT_FALSE(at(11, 1));

  // The keyboard form warns on the console; an escape leaves the mask.
  std::fill(mask.begin(), mask.end(), std::uint8_t{0});
  play({"\\\\"});
  KYT_MASKTHRESHOLD(false, kN, kN, 1, 1, kN, kN, data.data(), mask.data(), status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(masked(), 0);
  EXPECT_TRUE(wrote("         MASK\" before this command."));
}

// The program mask, made over data of another size, edited in the menu
// over the program data: from then on the menu's pictures show it, its
// intensity scaling as well.
TEST_F(MaskMenu, AMaskEditedOverDataOfANewSizeIsShownAtOnce) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const KytComArrays saved = a;
  a.DATA = data.data();
  a.MASK = mask.data();
  a.XMAXDAT = a.YMAXDAT = kN;
  a.current = {kN, kN, 1, 1, kN, kN};
  a.MASK_XNUMDAT = kN;
  a.MASK_YNUMDAT = 2 * kN;
  menu({"THRESHOLD MASK", "YES", "30", "Z-SCALING", "FULLY AUTOMATIC", "EXIT", "EXIT"});
  const long shown = mask_pixels(*screen);
  const int xnumdat = a.MASK_XNUMDAT, ynumdat = a.MASK_YNUMDAT;
  a = saved;
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(masked(), 406);
  EXPECT_GT(shown, 1000);
  EXPECT_EQ(xnumdat, kN);
  EXPECT_EQ(ynumdat, kN);
}

// The even-odd rule for the pixel centre (PX, PY) against the polygon.
bool inside(const std::vector<std::pair<float, float>>& poly, double px, double py) {
  bool in = false;
  const std::size_t n = poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = poly[i].first, yi = poly[i].second;
    const double xj = poly[j].first, yj = poly[j].second;
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

TEST_F(MaskMenu, PolygonsOfManyVerticesMaskTheirInside) {
  // A star of 60 vertices (radii 18 and 9 about (20, 20), offset so that
  // no pixel centre lies on an edge): many turning vertices, more than
  // fixed small work arrays hold.
  std::vector<std::pair<float, float>> star;
  for (int k = 0; k < 60; ++k) {
    const double r = k % 2 == 0 ? 18.0 : 9.0;
    const double t = 2.0 * std::numbers::pi * k / 60.0 + 0.013;
    star.emplace_back(static_cast<float>(20.03 + r * std::cos(t)),
                      static_cast<float>(20.07 + r * std::sin(t)));
  }
  menu(join({{"MASK POLYGON"}, points(star), {"EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  int expected = 0, wrong = 0;
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x) {
      const bool in = inside(star, x - 0.5, y - 0.5);
      expected += in ? 1 : 0;
      wrong += in != at(x, y) ? 1 : 0;
    }
  EXPECT_GT(expected, 400);
  EXPECT_EQ(wrong, 0);

  // UN-MASK POLYGON clears the pixels whose centres lie inside or on a
  // square from 10 to 20: centres 10.5 .. 19.5, 10 x 10 pixels.
  std::fill(mask.begin(), mask.end(), std::uint8_t{0xFF});
  menu(join({{"UN-MASK POLYGON"}, points({{10, 10}, {20, 10}, {20, 20}, {10, 20}}), {"EXIT"}}));
  EXPECT_EQ(masked(), kN * kN - 100);
  EXPECT_FALSE(at(11, 11));
  EXPECT_FALSE(at(20, 20));
  EXPECT_TRUE(at(21, 20));

  // One vertex, or none, changes nothing.
  std::fill(mask.begin(), mask.end(), std::uint8_t{0});
  menu(join({{"MASK POLYGON"}, points({{10, 10}}), {"MASK POLYGON"}, points({}), {"EXIT"}}));
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(masked(), 0);
}

TEST_F(MaskMenu, ArcBandFollowsTheCircleThroughTheMiddlePoint) {
  // Start (30, 20), middle (20, 30), end (10, 20): the upper half of the
  // circle of radius 10 about (20, 20); width 3.
  const auto arc = [&](std::vector<std::pair<float, float>> p) {
    std::fill(mask.begin(), mask.end(), std::uint8_t{0});
    menu(join({{"MASK ARC"}, points(p), {"3.0", "EXIT"}}));
    ASSERT_EQ(status, ST_GOOD()) << console.output();
  };
  arc({{30, 20}, {20, 30}, {10, 20}});
  int wrong = 0, expected = 0;
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x) {
      const double dx = x - 0.5 - 20.0, dy = y - 0.5 - 20.0;
      const bool band = std::abs(std::hypot(dx, dy) - 10.0) <= 1.5 && dy >= 0.0;
      expected += band ? 1 : 0;
      wrong += band != at(x, y) ? 1 : 0;
    }
  EXPECT_GT(expected, 80);
  EXPECT_EQ(wrong, 0);
  const std::vector<std::uint8_t> first = mask;
  // Start and end swapped: the same band.
  arc({{10, 20}, {20, 30}, {30, 20}});
  EXPECT_EQ(mask, first);
  // Through the lower middle point the lower half.
  arc({{30, 20}, {20, 10}, {10, 20}});
  EXPECT_TRUE(at(21, 11));
  EXPECT_FALSE(at(21, 30));
}

TEST_F(MaskMenu, ArcThroughTheLeftOfTheCircleReachesItsLeftmostStrip) {
  // Start at 110 degrees, middle at 235, end at 250 about (20, 20), radius
  // 10: the arc passes 180 degrees, where the circle reaches X = 10, well
  // left of every clicked point (the leftmost is at X = 14.26).
  const auto on_circle = [](double degrees) {
    const double t = degrees * std::numbers::pi / 180.0;
    return std::pair<float, float>(static_cast<float>(20.0 + 10.0 * std::cos(t)),
                                   static_cast<float>(20.0 + 10.0 * std::sin(t)));
  };
  menu(join({{"MASK ARC"}, points({on_circle(110), on_circle(235), on_circle(250)}),
             {"3.0", "EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  int wrong = 0, left_strip = 0;
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x) {
      // Pixel centres lie half a pixel off the whole numbers, so none is on
      // the band's radii or its end angles.
      const double dx = x - 0.5 - 20.0, dy = y - 0.5 - 20.0;
      double t = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
      if (t < 0.0) t += 360.0;
      const bool band = std::abs(std::hypot(dx, dy) - 10.0) <= 1.5 && t >= 110.0 && t <= 250.0;
      left_strip += band && x <= 12 ? 1 : 0;
      wrong += band != at(x, y) ? 1 : 0;
    }
  EXPECT_GT(left_strip, 10);
  EXPECT_EQ(wrong, 0);
}

TEST_F(MaskMenu, PolygonMasksPixelsWhoseCentresLieOnItsEdges) {
  // A square whose sides run through the pixel centres 10.5 and 19.5:
  // pixels 11 to 20 in each direction lie inside or on it.
  menu(join({{"MASK POLYGON"},
             points({{10.5f, 10.5f}, {19.5f, 10.5f}, {19.5f, 19.5f}, {10.5f, 19.5f}}),
             {"EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(masked(), 100);
  for (int k = 11; k <= 20; ++k) {
    EXPECT_TRUE(at(k, 11) && at(k, 20) && at(11, k) && at(20, k)) << k;
    EXPECT_FALSE(at(k, 10) || at(k, 21) || at(10, k) || at(21, k)) << k;
  }
}

TEST_F(MaskMenu, ArcWithoutACircleWarnsAndChangesNothing) {
  menu(join({{"MASK ARC"}, points({{5, 5}, {10, 10}, {15, 15}}), {"MASK ARC"},
             points({{5, 5}, {10, 10}}), {"EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("WARNING: Arc centre cannot be calculated"));
  EXPECT_TRUE(wrote("WARNING: Arc needs three coordinates"));
  EXPECT_EQ(masked(), 0);
}

TEST_F(MaskMenu, SaveClearLoadGivesTheMaskBackAndClearCoversTheDefinedData) {
  files.push_back(test_temp_path("menu.msk"));
  const std::string file = files.back().string();
  mask[ma_index(3, 4, kN)] = 0xFF;
  mask[ma_index(40, 40, kN)] = 0xFF;
  const std::vector<std::uint8_t> before = mask;
  xs = ys = 5;  // CLEAR MASK is not limited to the ROI
  menu({"SAVE MASK", file, "CLEAR MASK", "UPDATE DISPLAY", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(masked(), 0);
  menu({"LOAD MASK", file, "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // The file keeps one bit per element: the masked ones come back as set.
  for (std::size_t i = 0; i < mask.size(); ++i)
    ASSERT_EQ(mask[i] != 0, before[i] != 0) << i;
  EXPECT_NE(mask[ma_index(40, 40, kN)], 0);
}

TEST_F(MaskMenu, KeyboardCallerGetsThePictureAndTheReturnPrompt) {
  menu({"EXIT"}, false);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew("Mask test"));
  EXPECT_TRUE(drew("CONTROL RETURNED TO TERMINAL WINDOW"));
  EXPECT_TRUE(drew("THRESHOLD MASK"));
  screen->wipe();
  // A graphical caller's picture stays.
  menu({"EXIT"});
  EXPECT_FALSE(drew("Mask test"));
  EXPECT_FALSE(drew("CONTROL RETURNED"));
  // Argument faults.
  for (const auto& [x2, y2, code] :
       std::vector<std::tuple<int, int, int>>{{kN + 1, kN, 5}, {kN, 0, 6}}) {
    status = ST_GOOD();
    xe = x2;
    ye = y2;
    menu({"EXIT"});
    EXPECT_EQ(status, kKytBase + code);
  }
}

TEST_F(MaskMenu, OneRowRoiOpensTheGraphMaskMenu) {
  ys = ye = 5;
  // Row 5 holds x + 5: 6 .. 45.  A rectangle from X 10 to 15 over every
  // value masks the points 10.5 .. 14.5 and the one holding X 15 (pixels
  // 11 to 16); one above every value masks nothing.
  menu(join({{"MASK REGION"}, points({{10.0f, -1000.0f}, {15.0f, 1000.0f}}), {"MASK REGION"},
             points({{1.0f, 500.0f}, {39.0f, 900.0f}}), {"EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew("UN-MASK REGION"));
  EXPECT_EQ(masked(), 6);
  for (int x = 11; x <= 16; ++x) EXPECT_TRUE(at(x, 5)) << x;

  // Values between 20 and 25 only (x = 15 .. 20) in X from 1 to 39.
  std::fill(mask.begin(), mask.end(), std::uint8_t{0});
  menu(join({{"MASK REGION"}, points({{39.0f, 25.0f}, {1.0f, 20.0f}}), {"EXIT"}}));
  EXPECT_EQ(masked(), 6);
  EXPECT_TRUE(at(15, 5));
  EXPECT_TRUE(at(20, 5));

  // CLEAR MASK clears only the ROI's row.
  std::fill(mask.begin(), mask.end(), std::uint8_t{0xFF});
  menu({"CLEAR MASK", "EXIT"});
  EXPECT_EQ(masked(), kN * kN - kN);
  EXPECT_FALSE(at(1, 5));
  EXPECT_TRUE(at(1, 6));

  // On a logarithmic value axis the rectangle's limits are logarithms:
  // 1.0 to 1.3 holds the values 10 to 19 (x = 5 .. 14).
  std::fill(mask.begin(), mask.end(), std::uint8_t{0});
  GS_SET_DATALOGLIN(true, false, status);
  menu(join({{"MASK REGION"}, points({{0.0f, 1.0f}, {39.0f, 1.3f}}), {"EXIT"}}));
  GS_SET_DATALOGLIN(true, true, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(masked(), 10);
  EXPECT_TRUE(at(5, 5));
  EXPECT_TRUE(at(14, 5));

  // A one-column ROI works down the column through the Y axis.
  std::fill(mask.begin(), mask.end(), std::uint8_t{0});
  xs = xe = 3;
  ys = 1;
  ye = kN;
  menu(join({{"MASK REGION"}, points({{0.0f, -1000.0f}, {4.9f, 1000.0f}}), {"EXIT"}}));
  EXPECT_EQ(masked(), 5);
  EXPECT_TRUE(at(3, 5));
}

TEST_F(MaskMenu, OneRowUnzoomKeepsTheRowAndRestoresTheGraphRanges) {
  // A zoomed graph gets its automatic ranges back; an unzoomed one keeps
  // them.  Either way the ROI stays the one row, so the graph menu goes on
  // working on it and CLEAR MASK clears that row only.
  for (const bool zoomed : {true, false}) {
    SCOPED_TRACE(zoomed ? "zoomed" : "automatic");
    xs = 10;
    xe = 30;
    ys = ye = 5;
    GS_SET_AUTODDR(!zoomed, !zoomed, !zoomed, !zoomed, status);
    std::fill(mask.begin(), mask.end(), std::uint8_t{0xFF});
    menu({"UN-ZOOM", "UN-ZOOM", "CLEAR MASK", "EXIT"});
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ((std::vector{xs, ys, xe, ye}), (std::vector{10, 5, 30, 5}));
    EXPECT_EQ(masked(), kN * kN - 21);
    EXPECT_TRUE(at(15, 4));
    bool a = false, b = false, c = false, d = false;
    GS_INQ_AUTODDR(a, b, c, d, status);
    EXPECT_TRUE(a && b && c && d);
  }
}

TEST_F(MaskMenu, MaskToMemoryCoversTheWholeDefinedSize) {
  // Masked elements outside any ROI still become 1.0.
  mask[ma_index(2, 3, kN)] = 0xFF;
  mask[ma_index(30, 20, kN)] = 0x01;
  mask[ma_index(31, 20, kN)] = 0xFF;  // beyond the defined size
  std::vector<float> mdata(kN * kN, -7.0f), maxis(kN, -1.0f);
  std::string title, xlabel, ylabel, zlabel;
  DataExtent memory{1, 1, 1, 1, 1, 1};
  KYT_MASKMEMORY("Columns", "Rows", kN, kN, 30, 20, axis.data(), axis.data(), mask.data(), title,
                 xlabel, ylabel, zlabel, memory, maxis.data(), maxis.data(), mdata.data(),
                 status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(title, "Data Mask");
  EXPECT_EQ(xlabel, "Columns");
  EXPECT_EQ(ylabel, "Rows");
  EXPECT_EQ(zlabel, "(1.0 equals masked element)");
  EXPECT_EQ(memory.XNUMDAT, 30);
  EXPECT_EQ(memory.YENDELM, 20);
  EXPECT_EQ(memory.XSTRELM, 1);
  int ones = 0, zeros = 0;
  for (int y = 1; y <= 20; ++y)
    for (int x = 1; x <= 30; ++x) {
      const float v = mdata[ma_index(x, y, kN)];
      ones += v == 1.0f ? 1 : 0;
      zeros += v == 0.0f ? 1 : 0;
    }
  EXPECT_EQ(ones, 2);
  EXPECT_EQ(zeros, 30 * 20 - 2);
  EXPECT_EQ(mdata[ma_index(31, 20, kN)], -7.0f);
  EXPECT_EQ(maxis[19], 19.5f);
  EXPECT_EQ(maxis[30], -1.0f);
}

}  // namespace
