// The cake form and the cake region input, driven by played macros on the
// off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "kyt.h"
#include "tilted_cone.h"

namespace {

constexpr float kRad = 3.1415925f / 180.0f;

// A 48 x 40 image with pixel-coordinate axes and a cake of its region.
struct Cake {
  static constexpr int kNx = 48, kNy = 40;
  std::vector<float> data = std::vector<float>(kNx * kNy, 5.0f);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kNx * kNy, 0);
  std::vector<float> x_axis = std::vector<float>(kNx), y_axis = std::vector<float>(kNy);
  float x_pixel = 1e-4f, y_pixel = 1e-4f, distance = 0.05f, wavelength = 1e-10f;
  bool polarise = false;
  float factor = 0.99f;
  int correction_type = 0;
  float x_beam = 24.0f, y_beam = 20.0f;
  float start = 170.0f * kRad, end = -170.0f * kRad, inner = 2e-4f, outer = 15e-4f;
  float tilt_rotation = 0.0f, tilt = 0.0f;
  // The memory.
  bool defined = false;
  int xnum = 0, ynum = 0, xs = 0, ys = 0, xe = 0, ye = 0;
  std::vector<float> mx_axis = std::vector<float>(kNx), my_axis = std::vector<float>(kNy);
  std::vector<float> mdata = std::vector<float>(kNx * kNy, -1.0f);
  float azimuth_width = 0.0f, radial_width = 0.0f;
  std::string title, x_label, y_label;
  int retflag = 99;
  std::string image_title = "Cake image";

  Cake() {
    for (int i = 0; i < kNx; ++i) x_axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int i = 0; i < kNy; ++i) y_axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
  }
  // The arguments of the cake command on this image and memory.
  KytCakeArgs args() {
    return {image_title, kNx, kNy, 1, 1, kNx, kNy, data.data(), mask.data(), x_axis.data(),
            y_axis.data(), x_pixel, y_pixel, distance, wavelength, polarise, factor,
            correction_type, x_beam, y_beam, start, end, inner, outer, tilt_rotation, tilt,
            defined, xnum, ynum, mx_axis.data(), my_axis.data(), mdata.data(), xs, ys, xe,
            ye, azimuth_width, radial_width, title, x_label, y_label, retflag};
  }
  void form(int& status) {
    KytCakeArgs cake = args();
    kyt_cake_form(cake, status);
  }
  void propose(int& status) {
    kyt_cake_proposals(start, end, inner, outer, x_pixel, y_pixel, status);
  }
};

class CakeForm : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    io_clear_database(status);
    kyt_cake_new_run();
  }
  void TearDown() override {
    kyt_cake_new_run();
    Widgets::TearDown();
  }
  bool key_logical(const char* key) {
    bool value = false;
    int retstat = 1, s = ST_GOOD();
    IO_INQ_LKEYVALUE(key, value, retstat, s);
    return retstat == 0 && value;
  }
};

TEST_F(CakeForm, RegionAcrossTheBackProposesTwentyOneDegreeBins) {
  Cake c;
  c.propose(status);
  play({"O.K."});
  c.form(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(c.retflag, 0);
  // The end is shown as 190 degrees: the region spans 20 degrees.
  EXPECT_TRUE(drew_text(gs_form_value_text(kGsFieldReal, 0, false, 170.0f * kRad * (180.0f / 3.1415925f), "")));
  EXPECT_TRUE(drew_text(gs_form_value_text(kGsFieldReal, 0, false, (-170.0f * kRad + 6.283185f) * (180.0f / 3.1415925f), "")));
  EXPECT_TRUE(drew_text("20"));
  EXPECT_NEAR(c.end, 190.0f * kRad, 1e-5f);
  EXPECT_EQ(c.ynum, 20);
  EXPECT_NEAR(c.azimuth_width, 1.0f * kRad, 1e-5f);
  // 13 radial bins of a pixel from 2 to 15 pixels.
  EXPECT_EQ(c.xnum, 13);
  EXPECT_TRUE(c.defined);
  EXPECT_EQ(c.title, "Cake image: Azimuth/2-theta");
  EXPECT_EQ(c.x_label, "2-Theta Angle (Degrees)");
  EXPECT_EQ(c.y_label, "Azimuth (Degrees)");
  EXPECT_TRUE(drew_text("WORKING: CALCULATING TRANSFORM"));

  // A second call keeps the bins unless the 1-degree default is set.
  Cake wide;
  wide.start = 0.0f;
  wide.end = 30.0f * kRad;
  wide.propose(status);
  play({"O.K."});
  wide.form(status);
  EXPECT_EQ(wide.ynum, 20);
  wide.propose(status);
  play({"1 DEGREE AZ", "YES", "O.K."});
  wide.form(status);
  EXPECT_TRUE(key_logical("CAKE_DEFAULT_1_DEGREE"));
  wide.propose(status);
  play({"O.K."});
  wide.form(status);
  EXPECT_EQ(wide.ynum, 30);
}

TEST_F(CakeForm, EqualLimitsProposeAFullCircleButGiveAnEmptyCake) {
  Cake c;
  c.start = c.end = 30.0f * kRad;
  c.propose(status);
  play({"O.K."});
  c.form(status);
  ASSERT_EQ(status, ST_GOOD());
  // 360 bins proposed, shown reduced to the 40 rows of the array.
  EXPECT_EQ(c.ynum, Cake::kNy);
  for (int j = 0; j < c.ynum; ++j)
    for (int k = 0; k < c.xnum; ++k) EXPECT_EQ(c.mdata[static_cast<std::size_t>(j * Cake::kNx + k)], 0.0f);
}

// Azimuth limits typed in the form a whole turn apart, from any start, give
// a cake of the whole turn: every azimuth bin holds intensity, the bins are
// a twelfth of a turn, the next proposal is a bin a degree, and the form
// shown again (and answered O.K. as shown) keeps the whole turn.  Limits a
// tenth of a degree short of a turn stay short of it.
TEST_F(CakeForm, LimitsAWholeTurnApartFromAnyStartGiveTheWholeTurn) {
  struct Case {
    const char* start;
    const char* end;
    float span;  // degrees
  };
  const Case cases[] = {
      {"-360", "0", 360.0f},       {"-359.9", "0.1", 360.0f}, {"-270", "90", 360.0f},
      {"-180", "180", 360.0f},     {"-90", "270", 360.0f},    {"0", "360", 360.0f},
      {"-330.7", "29.3", 360.0f},  {"-1", "359", 360.0f},
      {"0", "359.9", 359.9f},      {"-360", "-0.1", 359.9f},  {"-180", "179.9", 359.9f},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.start) + " to " + t.end);
    kyt_cake_new_run();
    Cake c;
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "as typed" : "as shown again");
      c.propose(status);
      if (pass == 0)
        play({"START AZIMUTH", t.start, "END AZIMUTH", t.end, "AZIMUTH BINS", "12", "O.K."});
      else
        play({"O.K."});
      std::fill(c.mdata.begin(), c.mdata.end(), -1.0f);
      c.form(status);
      ASSERT_EQ(status, ST_GOOD());
      ASSERT_EQ(c.retflag, 0);
      ASSERT_EQ(c.ynum, 12);
      EXPECT_NEAR(c.azimuth_width * 12.0f / kRad, t.span, 2e-3f);
      // The image is 5.0 everywhere: each bin's mean.
      for (int j = 0; j < c.ynum; ++j)
        for (int k = 0; k < c.xnum; ++k)
          EXPECT_NEAR(c.mdata[static_cast<std::size_t>(j * Cake::kNx + k)], 5.0f, 1e-4f)
              << k << ", " << j;
      EXPECT_EQ(kyt_cake_azimuth_bins(c.start, c.end), static_cast<int>(std::lround(t.span)));
    }
  }
}

TEST_F(CakeForm, UnknownCorrectionTypePanicsAndCancelChangesNothing) {
  Cake c;
  c.correction_type = 2;
  c.propose(status);
  play({"GEOMETRY COR.", "YES", "CANCEL"});
  c.form(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(c.retflag, -1);
  EXPECT_NE(console.output().find("PANIC: The type of Lorentz/geometrical correction is unknown"),
            std::string::npos);
  EXPECT_EQ(c.correction_type, 2);
  EXPECT_FALSE(c.defined);
  EXPECT_EQ(c.start, 170.0f * kRad);
  int retstat = 0, scan = 0, s = ST_GOOD();
  IO_INQ_IKEYVALUE("SCAN_TYPE", scan, retstat, s);
  EXPECT_NE(retstat, 0);
}

TEST_F(CakeForm, OuterNotBeyondInnerAsksAgainWithTheValuesEntered) {
  Cake c;
  c.propose(status);
  play({"SCAN TYPE", "RADIAL", "INNER RADIUS", "10.0", "OUTER RADIUS", "10.0", "O.K.",
        "OUTER RADIUS", "14.0", "MAX. D-SPACING", "12.0", "GEOMETRY COR.", "YES", "O.K."});
  c.form(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("! OUTER LIMIT MUST BE GREATER THAN INNER LIMIT !"));
  EXPECT_EQ(c.retflag, 0);
  EXPECT_NEAR(c.inner, 10e-4f, 1e-9f);
  EXPECT_NEAR(c.outer, 14e-4f, 1e-9f);
  EXPECT_EQ(c.correction_type, 1);
  EXPECT_EQ(c.title, "Cake image: Azimuth/Radial Distance");
  EXPECT_EQ(c.x_label, "Radial Distance (mm)");
  // Radial bin centres in millimetres from the inner limit.
  EXPECT_NEAR(c.mx_axis[0], (0.5f * c.radial_width + 10e-4f) * 1000.0f, 1e-5f);
  int retstat = 1, scan = -1, s = ST_GOOD();
  float maximum_d = 0.0f;
  IO_INQ_IKEYVALUE("SCAN_TYPE", scan, retstat, s);
  EXPECT_EQ(scan, 0);
  IO_INQ_RKEYVALUE("MAXIMUM_D", maximum_d, retstat, s);
  EXPECT_EQ(maximum_d, 12.0f);
}

TEST_F(CakeForm, RegionFaultsShowNothing) {
  Cake c;
  struct Case {
    int xmax, ymax, xs, ys, xe, ye, code;
  } cases[] = {{0, 40, 1, 1, 1, 1, 1}, {48, 0, 1, 1, 1, 1, 2}, {48, 40, 5, 1, 4, 1, 5},
               {48, 40, 1, 1, 48, 41, 6}};
  for (const Case& k : cases) {
    status = ST_GOOD();
    KytCakeArgs cake = c.args();
    cake.xmaxdat = k.xmax;
    cake.ymaxdat = k.ymax;
    cake.xstrelm = k.xs;
    cake.ystrelm = k.ys;
    cake.xendelm = k.xe;
    cake.yendelm = k.ye;
    kyt_cake_form(cake, status);
    EXPECT_EQ(status, kKytBase + k.code);
  }
  EXPECT_EQ(screen->count("text"), 0);
}

// ------------------------------------------------------- region by clicks

class CakeClicks : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    // A picture of 100 x 100 pixel coordinates to click on, drawn on the
    // page square 0.1..0.6 by 0.4..0.9.
    GS_SET_DDDR(0.0f, 0.0f, 100.0f, 100.0f, status);
    GS_SET_DGPP(0.1f, 0.4f, 0.6f, 0.9f, status);
    OV_DATAWINDOW(0.0f, 0.0f, 100.0f, 100.0f, status);
    OV_VIEWPORT(0.1f, 0.4f, 0.6f, 0.9f, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // The region's straight lines drawn (each a white line dotted over in
  // black: the dotted strokes are counted; the beam centre's mark is solid).
  int straight_lines() {
    int n = 0;
    for (const auto& c : screen->calls())
      if (c.op == "polyline" && c.points.size() == 2 && c.dash == OvDash::kDot) ++n;
    return n;
  }
  float start = -9.0f, end = -9.0f, inner = -9.0f, outer = -9.0f;
};

TEST_F(CakeClicks, PromptBoxAnswersGiveTheFullCircleWithoutAnEndLine) {
  // Start and end in the prompt box, inner in the prompt box, outer 30
  // pixels to the right of the centre at (50, 40).
  play({"0", "0", "0", "1", "80.0", "40.0"});
  kyt_cake_clicks(1e-4f, 1e-4f, 50.0f, 40.0f, start, end, inner, outer, {}, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(start, 0.0f);
  EXPECT_FLOAT_EQ(end, 6.283185f);
  EXPECT_EQ(inner, 0.0f);
  EXPECT_NEAR(outer, 30e-4f, 1e-8f);
  // The start line as it is chosen, the region drawn again, the outline:
  // three start lines and no end line.
  EXPECT_EQ(straight_lines(), 3);
}

TEST_F(CakeClicks, ClicksOnTheWindow) {
  // The prompt box below the picture: clicks there for the start and end,
  // then the inner and outer limits 10 and 30 pixels right of the centre.
  GS_SET_GUIREGION(0.05f, 0.05f, 0.65f, 0.2f, status);
  const auto click_data = [&](float x, float y) { click(0.1f + 0.005f * x, 0.4f + 0.005f * y); };
  click(0.35f, 0.1f);
  click(0.35f, 0.1f);
  click_data(60.0f, 40.0f);
  click_data(80.0f, 40.0f);
  kyt_cake_clicks(1e-4f, 1e-4f, 50.0f, 40.0f, start, end, inner, outer, {}, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(start, 0.0f);
  EXPECT_FLOAT_EQ(end, 6.283185f);
  EXPECT_NEAR(inner, 10e-4f, 0.3e-4f);
  EXPECT_NEAR(outer, 30e-4f, 0.3e-4f);
  EXPECT_TRUE(drew_text("STARTING AZIMUTH (CLICK HERE FOR 0.0)"));
  EXPECT_TRUE(drew_text("END AZIMUTH (CLICK HERE FOR START + 360.0)"));
  EXPECT_TRUE(drew_text("INNER LIMIT (CLICK HERE FOR BEAM CENTRE)"));
  EXPECT_TRUE(drew_text("CLICK TO DEFINE OUTER LIMIT"));
  int s = ST_GOOD();
  GS_DEF_GUIREGION(s);
}

TEST_F(CakeClicks, ClickedRegionWithNonSquarePixels) {
  // Start at 3, 4 pixels from the centre: the azimuth in pixel coordinates,
  // the radius in metres.
  play({"1", "53.0", "44.0", "1", "40.0", "40.0", "1", "52.0", "40.0", "1", "50.0", "50.0"});
  kyt_cake_clicks(1e-4f, 2e-4f, 50.0f, 40.0f, start, end, inner, outer, {}, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(start, std::atan2(4.0f, 3.0f));
  // A click clockwise of the start: the end azimuth lies below it.
  EXPECT_FLOAT_EQ(end, std::atan2(0.0f, -10.0f));
  EXPECT_NEAR(inner, 2e-4f, 1e-9f);
  EXPECT_NEAR(outer, 20e-4f, 1e-9f);
  // Start and end lines each drawn as chosen, again, and in the outline.
  EXPECT_EQ(straight_lines(), 6);
}

TEST_F(CakeClicks, OuterClickOnTheBeamCentreWarnsAndAsksBothRadiiAgain) {
  play({"0", "0", "1", "55.0", "40.0", "1", "50.0", "40.0", "1", "54.0", "40.0", "1", "60.0",
        "40.0"});
  kyt_cake_clicks(1e-4f, 1e-4f, 50.0f, 40.0f, start, end, inner, outer, {}, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("WARNING: Outer radial limit is less than inner limit"));
  EXPECT_NEAR(inner, 4e-4f, 1e-9f);
  EXPECT_NEAR(outer, 10e-4f, 1e-9f);
}

TEST_F(CakeClicks, EscapeKeepsTheLimitsChosen) {
  play({"1", "60.0", "40.0", "\\\\"});
  kyt_cake_clicks(1e-4f, 1e-4f, 50.0f, 40.0f, start, end, inner, outer, {}, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(start, 0.0f);
  EXPECT_EQ(end, -9.0f);
}

TEST_F(CakeClicks, OutlineDrawsOnlyTheNewRegion) {
  KYT_DRAW_CAKE(false, 1e-4f, 1e-4f, 50.0f, 40.0f, 0.0f, 1.0f, 0.0f, 20e-4f, {}, status);
  // Start and end lines; no inner arc at radius 0.
  EXPECT_EQ(straight_lines(), 2);
  screen->calls().clear();
  // The lines cannot be taken away by drawing them again (the menu draws
  // the picture again instead): only the start line of the full circle.
  KYT_DRAW_CAKE(true, 1e-4f, 1e-4f, 50.0f, 40.0f, 0.0f, 6.283185f, 5e-4f, 20e-4f, {}, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(straight_lines(), 1);
}

// On a detector tilted by 20 degrees the outer limit clicked is the clicked
// point's own 2-theta: the cake's last bin ends there, and the outline is
// drawn where the cake ends (every point of the drawn outer arc at that
// 2-theta, to the window's resolution).
TEST_F(CakeClicks, OnATiltedDetectorTheLimitIsTheClickedPointsTwoTheta) {
  constexpr double kDeg = 3.14159265358979 / 180.0;
  const KytCakeGeometry tilted{0.05f, static_cast<float>(30.0 * kDeg),
                               static_cast<float>(20.0 * kDeg)};
  const float pixel = 1e-3f, xc = 50.0f, yc = 40.0f;
  struct Row {
    float x, y;
  };
  // Towards the tilt (further from the sample), against it, across it and
  // between.
  for (const Row row : {Row{80.0f, 57.0f}, Row{25.0f, 30.0f}, Row{38.0f, 65.0f},
                        Row{70.0f, 20.0f}}) {
    SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
    screen->calls().clear();
    play({"0", "0", "0", "1", std::to_string(row.x), std::to_string(row.y)});
    kyt_cake_clicks(pixel, pixel, xc, yc, start, end, inner, outer, tilted, status);
    ASSERT_EQ(status, ST_GOOD());
    const double dx = (row.x - xc) * pixel, dy = (row.y - yc) * pixel;
    const double expected = tilted_cone_two_theta(dx, dy, 0.05, 30.0 * kDeg, 20.0 * kDeg);
    EXPECT_NEAR(std::atan2(outer, 0.05f), expected, 2e-6);
    // The plane radius would be off by far more than that (a third of a
    // degree across the tilt, degrees along it).
    EXPECT_GT(std::fabs(std::atan2(std::hypot(dx, dy), 0.05) - expected), 0.2 * kDeg);

    // The cake's last bin ends at the clicked 2-theta.
    constexpr int kN = 100, kBins = 40;
    std::vector<float> image(kN * kN, 1.0f), out(kBins, 0.0f), work(kBins, 0.0f);
    float azimuth_width = 0.0f, radial_width = 0.0f, first = 0.0f;
    KYT_CAL2_CAKE(kN, kN, 1, 1, kN, kN, image.data(), nullptr, false, kScanTwoTheta, 20.0f, pixel,
                  pixel, tilted.distance, 1e-10f, xc, yc, start, end, inner, outer,
                  tilted.tilt_rotation, tilted.tilt_angle, kBins, 1, false, 0.0f, 0, kBins, 1,
                  kBins, 1, azimuth_width, radial_width, first, work.data(), out.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_NEAR(first + kBins * radial_width, expected, 2e-6);

    // The outer arc: the dotted many-point lines, back in data coordinates
    // (the picture's 100 units on half of the window's 707 pixels).
    int vertices = 0;
    double worst = 0.0;
    for (const auto& c : screen->calls()) {
      if (c.op != "polyline" || c.points.size() < 3 || c.dash != OvDash::kDot) continue;
      for (const OvPoint& p : c.points) {
        const double x = (p.x / 707.0 - 0.1) / 0.5 * 100.0;
        const double y = ((707.0 - p.y) / 707.0 - 0.4) / 0.5 * 100.0;
        if (x < 0.5 || x > 99.5 || y < 0.5 || y > 99.5) continue;  // clipped
        const double tt = tilted_cone_two_theta((x - xc) * pixel, (y - yc) * pixel, 0.05, 30.0 * kDeg,
                                        20.0 * kDeg);
        worst = std::max(worst, std::fabs(tt - expected));
        ++vertices;
      }
    }
    EXPECT_GT(vertices, 20);
    EXPECT_LT(worst, 0.5 * kDeg);
  }
}

// Without a tilt, or without a distance, a limit clicked is the radius in
// the detector plane to the last bit, and the outline is drawn pixel for
// pixel as with no geometry at all.
TEST_F(CakeClicks, WithoutATiltTheLimitsAndOutlineAreThoseOfTheDetectorPlane) {
  constexpr float kX = 1e-4f, kY = 2e-4f;
  const auto outline = [&](const KytCakeGeometry& g) {
    screen->wipe();
    KYT_DRAW_CAKE(false, kX, kY, 50.0f, 40.0f, 0.3f, 2.5f, 8e-4f, 30e-4f, g, status);
    return screen->pixels();
  };
  const std::vector<std::uint32_t> plain = outline({});
  ASSERT_EQ(status, ST_GOOD());
  for (const KytCakeGeometry g : {KytCakeGeometry{0.05f, 0.3f, 0.0f},
                                  KytCakeGeometry{0.1f, -2.2f, 0.0f},
                                  KytCakeGeometry{0.0f, 0.3f, 0.35f}}) {
    SCOPED_TRACE(std::to_string(g.distance) + " " + std::to_string(g.tilt_rotation) + " " +
                 std::to_string(g.tilt_angle));
    // Points all over the picture, a quarter pixel apart, off the pixel
    // grid: a radius worked out another way agrees with the plane radius
    // only at some of them, so every one is asked.
    int differ = 0;
    for (int j = 0; j < 400; ++j)
      for (int i = 0; i < 400; ++i) {
        const float x = 0.13f + 0.25f * static_cast<float>(i);
        const float y = 0.07f + 0.25f * static_cast<float>(j);
        const float dx = (x - 50.0f) * kX, dy = (y - 40.0f) * kY;
        float limit = -1.0f;
        ASSERT_TRUE(kyt_cake_limit(x, y, 50.0f, 40.0f, kX, kY, g, limit));
        if (limit != std::sqrt(dx * dx + dy * dy)) ++differ;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(outline(g) == plain);
    ASSERT_EQ(status, ST_GOOD());
  }
}

// A point clicked at or beyond 90 degrees 2-theta (behind the sample's
// horizon on a steeply tilted detector) stands for no limit: it is refused
// with a warning and the limit asked again.
TEST_F(CakeClicks, APointBeyondTheHorizonIsRefusedAndAskedAgain) {
  // 40 degrees about the Y axis, 20 mm away on 1 mm pixels: the horizon
  // runs 31 pixels left of the centre at (50, 40).
  const KytCakeGeometry tilted{0.02f, 0.0f, static_cast<float>(40.0 * 3.14159265358979 / 180.0)};
  play({"0", "0", "1", "10.0", "40.0", "1", "60.0", "40.0", "1", "5.0", "45.0", "1", "80.0",
        "40.0"});
  kyt_cake_clicks(1e-3f, 1e-3f, 50.0f, 40.0f, start, end, inner, outer, tilted, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("WARNING: The point lies at or beyond 90 degrees 2-theta"));
  EXPECT_NEAR(std::atan2(inner, 0.02f),
              tilted_cone_two_theta(0.01, 0.0, 0.02, 0.0, tilted.tilt_angle), 2e-6);
  EXPECT_NEAR(std::atan2(outer, 0.02f),
              tilted_cone_two_theta(0.03, 0.0, 0.02, 0.0, tilted.tilt_angle), 2e-6);
}

TEST_F(CakeClicks, MenuHelpOnTheTerminalAndInAMessageBox) {
  KYT_CAKEHELP(false, status);
  EXPECT_NE(console.output().find("      Welcome to the KYTRO \"Cake\""), std::string::npos);
  EXPECT_NE(console.output().find("ASPECT RATIO: Control automatic correct aspect ratio (or not)"),
            std::string::npos);
  int font = 0;
  OV_INQ_TEXTFONT(font, status);
  play({"O.K."});
  KYT_CAKEHELP(true, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("(This help text is under development.)"));
  int after = -1;
  OV_INQ_TEXTFONT(after, status);
  EXPECT_EQ(after, font);
  // Nothing with a bad status.
  console.clear();
  status = kKytBase + 1;
  KYT_CAKEHELP(false, status);
  EXPECT_EQ(console.output(), "");
}

}  // namespace
