// The 3-D surface viewer played from macros: the viewing angles, the height
// factor, the colours put back at EXIT and the style menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

constexpr int kNx = 30, kNy = 20;
constexpr double kDegree = 3.14159265358979 / 180.0;

class Surface3d : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < kNx; ++i) xaxis[i] = i + 0.5f;
    for (int i = 0; i < kNy; ++i) yaxis[i] = i + 0.5f;
    data.resize(kNx * kNy);
    for (int y = 1; y <= kNy; ++y)
      for (int x = 1; x <= kNx; ++x) data[ma_index(x, y, kNx)] = float(x + y);
    GS_SET_IMAGESCALE(0, 0.0f, 1.0f, status);
    OV_SET_LOGZSCALING(false, status);
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    for (const auto& p : files) std::filesystem::remove(p);
    OffscreenGraphicsTest::TearDown();
  }
  void view(const std::vector<std::string>& lines) {
    files.push_back(test_temp_path("surface"));
    open_played_macro(files.back(), lines, status);
    ASSERT_EQ(status, ST_GOOD());
    KYT_3DSURFACE(print_type, kNx, kNy, data.data(), xaxis, yaxis, 1, 1, kNx, kNy, "Surface",
                  "X", "Y", "Z", status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    float xo, yo, zo, d, x1, y1, x2, y2;
    GS_INQ_3DVIEW(xo, yo, zo, longitude, elevation, d, x1, y1, x2, y2, z_scale, status);
  }

  float xaxis[kNx] = {}, yaxis[kNy] = {};
  std::vector<float> data;
  std::string print_type;
  float longitude = 0.0f, elevation = 0.0f, z_scale = 0.0f;
  std::vector<std::filesystem::path> files;
};

TEST_F(Surface3d, ElevationStopsAtNinetyAndLongitudeWrapsBelowZero) {
  view({"DEFAULT", "+ELEV.", "+ELEV.", "+ELEV.", "EXIT"});
  EXPECT_NEAR(elevation, 90.0 * kDegree, 1.0e-5);
  EXPECT_NEAR(longitude, 30.0 * kDegree, 1.0e-5);
  EXPECT_EQ(print_type, "3-d surface");
  view({"DEFAULT", "+ELEV.", "+ELEV.", "+ELEV.", "+ELEV.", "EXIT"});
  EXPECT_NEAR(elevation, 90.0 * kDegree, 1.0e-5);
  view({"ANGLE", "0.0", "45.0", "-ROT.", "EXIT"});
  EXPECT_NEAR(longitude, 350.0 * kDegree, 1.0e-5);
  EXPECT_NEAR(elevation, 45.0 * kDegree, 1.0e-5);
  // The angles carry over to the next use.
  view({"EXIT"});
  EXPECT_NEAR(longitude, 350.0 * kDegree, 1.0e-5);
}

TEST_F(Surface3d, SteeperTwiceDoublesTheHeightsAlsoAcrossLogAndLinear) {
  // Half size h = (29.5 - 0.5) / 2 = 14.5 over the data range 2 .. 50.
  const double base = 14.5 / (50.0 - 2.0);
  view({"DEFAULT", "EXIT"});
  EXPECT_NEAR(z_scale, base, 1.0e-5);
  view({"DEFAULT", "STEEPER", "STEEPER", "EXIT"});
  EXPECT_NEAR(z_scale, base * 2.000001, 1.0e-5);
  view({"DEFAULT", "STEEPER", "STEEPER", "LOG", "LINEAR", "EXIT"});
  EXPECT_NEAR(z_scale, base * 2.000001, 1.0e-5);
  // +ZOOM then -ZOOM gives the view of before.
  view({"DEFAULT", "+ZOOM", "-ZOOM", "EXIT"});
  EXPECT_NEAR(z_scale, base, 1.0e-5);
}

TEST_F(Surface3d, ColoursArePutBackAtExitAndFlatDataHaveAHeightFactor) {
  int first = 0, last = 0, choice = 0, levels = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  GS_INQ_LUTCHOICE(choice, levels, status);
  GS_SET_LUTCHOICE(choice, 256, status);
  view({"FAST", "NORMAL", "EXIT"});
  int f = 0, l = 0, c = 0, n = 0;
  OV_INQ_IMAGERANGE(f, l, status);
  GS_INQ_LUTCHOICE(c, n, status);
  EXPECT_EQ(f, first);
  EXPECT_EQ(l, last);
  EXPECT_EQ(n, 256);
  GS_SET_LUTCHOICE(choice, levels, status);
  // Flat data: the height factor is h itself.
  std::fill(data.begin(), data.end(), 7.0f);
  view({"DEFAULT", "EXIT"});
  EXPECT_NEAR(z_scale, 14.5f, 1.0e-5);
  EXPECT_TRUE(std::isfinite(z_scale));
}

// The default view of a square image with a peak (as the TEST menu's
// GAUSSIAN makes), on the portrait and the landscape page: the surface
// lies wholly beside the menu (below it in portrait, at the right in
// landscape), undistorted (its box as wide as deep when seen from straight
// above), and still fills a good part of the picture.
TEST_F(Surface3d, DefaultViewOfASquareImageIsWhollyInTheWindow) {
  constexpr int kN = 100;
  std::vector<float> peak(kN * kN), axis(kN);
  for (int i = 0; i < kN; ++i) axis[i] = i + 0.5f;
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x)
      peak[ma_index(x, y, kN)] = float(
          1000.0 * std::exp(-((x - 50.5) * (x - 50.5) + (y - 50.5) * (y - 50.5)) / 200.0));
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    if (landscape) {
      GS_CLOSE_GRAPHICS(status);
      gs_open_graphics({"kytro", "-landscape"}, status);
      ASSERT_EQ(status, ST_GOOD());
      screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
      ASSERT_NE(screen, nullptr);
    }
    for (const char* angle : {"DEFAULT", "ANGLE"}) {
      screen->wipe();
      files.push_back(test_temp_path("surface"));
      // ANGLE: straight from above, the box's outline is its true shape.
      const std::vector<std::string> lines =
          angle == std::string("DEFAULT") ? std::vector<std::string>{"DEFAULT", "EXIT"}
                                           : std::vector<std::string>{"ANGLE", "0", "90", "EXIT"};
      open_played_macro(files.back(), lines, status);
      ASSERT_EQ(status, ST_GOOD());
      KYT_3DSURFACE(print_type, kN, kN, peak.data(), axis.data(), axis.data(), 1, 1, kN, kN, "",
                    "Columns", "Rows", "Intensity", status);
      ASSERT_EQ(status, ST_GOOD()) << console.output();
      // The picture: the pixels not white beside the menu's (yellow)
      // buttons.
      const int w = screen->width(), h = screen->height();
      int menu_left = w, menu_top = h;
      for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
          if (screen->at(col, row) == 0xFFFF00u) {
            menu_left = std::min(menu_left, col);
            menu_top = std::min(menu_top, row);
          }
      // The menu's frame lies a few pixels outside its buttons.
      if (landscape)
        menu_top = h, menu_left -= 6;
      else
        menu_left = w, menu_top -= 6;
      int left = w, right = -1, top = h, bottom = -1;
      for (int row = 0; row < menu_top; ++row)
        for (int col = 0; col < menu_left; ++col)
          if (screen->at(col, row) != 0xFFFFFFu) {
            left = std::min(left, col);
            right = std::max(right, col);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
          }
      EXPECT_LT(right, menu_left - 3) << angle << ": the surface runs to the edge";
      EXPECT_GT(left, 2) << angle;
      EXPECT_GT(top, 2) << angle;
      EXPECT_LT(bottom, menu_top - 3) << angle;
      EXPECT_GT(std::max(right - left, bottom - top), 0.35 * std::min(menu_left, menu_top))
          << angle << ": no smaller than it need be";
      if (angle == std::string("ANGLE")) {
        EXPECT_NEAR(right - left, bottom - top, 0.05 * (right - left)) << "distorted";
      }
    }
  }
  GS_SET_WINDOWFORMAT(0, status);
}

TEST_F(Surface3d, StyleMenuSwitchesTheSettings) {
  bool lines = false, fill = false, bands = false;
  int lc = 0, fc = 0;
  float lw = 0.0f;
  GS_INQ_3DSTYLE(lines, lc, lw, fill, bands, fc, status);
  bool ax = false, ay = false, az = false;
  GS_INQ_3DAXES(ax, ay, az, status);
  view({"STYLE", lines ? "NO LINES" : "LINES", ay ? "NO AXES" : "AXES", "EXIT", "EXIT"});
  bool lines2 = false, fill2 = false;
  GS_INQ_3DSTYLE(lines2, lc, lw, fill2, bands, fc, status);
  EXPECT_EQ(lines2, !lines);
  EXPECT_EQ(fill2, fill);
  bool ax2 = false, ay2 = false, az2 = false;
  GS_INQ_3DAXES(ax2, ay2, az2, status);
  EXPECT_EQ(ax2, !ay);
  EXPECT_EQ(az2, !ay);
  GS_SET_3DSTYLE(lines, lc, lw, fill, bands, fc, status);
  GS_SET_3DAXES(ax, ay, az, status);
}

TEST(Kyt3dSurface, RebinFactorAndHeightFactors) {
  EXPECT_EQ(kyt_3d_rebin_factor(1000, 400, 200), 5);  // 999 div 200 + 1
  EXPECT_EQ(kyt_3d_rebin_factor(200, 30, 200), 1);
  EXPECT_EQ(kyt_3d_rebin_factor(30, 201, 200), 2);
  struct Case {
    float min, max;
    bool log;
    double scale;  // for h = 10
  } cases[] = {{0.0f, 5.0f, false, 2.0},
               {0.01f, 100.0f, true, 10.0 / 3.0},  // log10(100) - log10(0.1)
               {5.0f, 5.0f, false, 10.0},          // empty: h
               {1.0f, 1.0f, true, 10.0},
               {5.0f, 3.0f, true, 10.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(kyt_3d_zscale(10.0f, c.min, c.max, c.log), c.scale, 1.0e-5) << c.min << c.log;
}

}  // namespace

namespace {

TEST_F(Surface3d, TheViewerDrawsWithThirtyColoursOrTenWhenFast) {
  int choice = 0, levels = 0, l1 = 0, l2 = 0;
  GS_INQ_LUTCHOICE(choice, levels, status);
  GS_INQ_PIXELLIMITS(l1, l2, status);
  GS_SET_LUTCHOICE(choice, 256, status);
  // The style menu offers as many colour levels as the viewer's colour range.
  view({"STYLE", "LIMITS", "100", "30", "EXIT", "EXIT"});
  EXPECT_NE(console.output().find("COLOUR LEVELS (Range: 1 to 30)"), std::string::npos);
  view({"FAST", "STYLE", "LIMITS", "100", "10", "EXIT", "NORMAL", "EXIT"});
  EXPECT_NE(console.output().find("COLOUR LEVELS (Range: 1 to 10)"), std::string::npos);
  int c = 0, n = 0;
  GS_INQ_LUTCHOICE(c, n, status);
  EXPECT_EQ(n, 256);
  GS_SET_LUTCHOICE(choice, levels, status);
  GS_SET_PIXELLIMITS(l1, l2, status);
}

}  // namespace
