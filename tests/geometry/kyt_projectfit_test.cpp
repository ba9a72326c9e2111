// The beam centre from the symmetry of a projected strip, driven by played
// macros on the off-screen window: the region input, the fit and the menu
// item that reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console_capture.h"
#include "geometry_menu_test.h"
#include "kyt.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

constexpr float kPixel = 1.0e-4f;
constexpr int kSize = 64;
constexpr float kTrueX = 30.3f;  // the symmetry centre in X, pixel coordinates

// A Gaussian ridge along Y centred on X = 30.3, plus a constant: every
// projection across it along X is symmetric about that X.
struct Image {
  std::vector<float> data = std::vector<float>(kSize * kSize);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kSize * kSize, 0);
  std::vector<float> axis = std::vector<float>(kSize);
  Image() {
    for (int i = 0; i < kSize; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
    for (int j = 0; j < kSize; ++j)
      for (int i = 0; i < kSize; ++i) {
        const double d = (i + 0.5) - kTrueX;
        data[static_cast<std::size_t>(j * kSize + i)] =
            static_cast<float>(10.0 + 100.0 * std::exp(-d * d / (2.0 * 9.0)));
      }
  }
};

constexpr auto points = macro_points;
constexpr auto join = macro_join;

// A strip along X from 5.5 to 55.5 at Y = 32, 6 pixels either side.
const std::vector<std::string> kLine = points({{5.5f, 32.0f}, {55.5f, 32.0f}});
const std::vector<std::string> kLimits = points({{20.0f, 26.0f}, {21.0f, 38.0f}});

class ProjectFit : public GeometryMenuTest {
 protected:
  ProjectFit() : GeometryMenuTest("projectfit_macro") {}
  void region(float* xr, float* yr) {
    KYT_INP_PROJECTION(false, false, 0.0f, 0.0f, kSize, kSize, 1, 1, kSize, kSize,
                       image.axis.data(), image.axis.data(), image.data.data(),
                       image.mask.data(), "Image", "X", "Y", "Z", kPixel, kPixel, xr, yr,
                       status);
  }
  void fit(float& x_beam, float& y_beam) {
    KYT_PROJECTFIT(false, kSize, kSize, image.data.data(), image.mask.data(), image.axis.data(),
                   image.axis.data(), 1, 1, kSize, kSize, "Image", "X", "Y", "Z", kPixel, kPixel,
                   x_beam, y_beam, status);
  }
  Image image;
};

TEST_F(ProjectFit, RegionCornersFollowTheLineAndTheOffsetsOfTheLimitClicks) {
  // NO redefines the region; the second, tilted line is the one returned.
  play(join({kLine, kLimits, {"NO"}, points({{10.0f, 10.0f}, {40.0f, 50.0f}}),
             points({{30.0f, 20.0f}, {10.0f, 40.0f}}), {"YES"}}));
  float xr[5] = {}, yr[5] = {};
  region(xr, yr);
  ASSERT_EQ(status, ST_GOOD());
  // Line (10,10)-(40,50), unit direction (0.6, 0.8): the click (30,20) has
  // its foot at (22,26), offset (8,-6); (10,40) at (24.4,29.2), offset
  // (-14.4,10.8).
  const float ex[5] = {18.0f, 48.0f, 25.6f, -4.4f, 18.0f};
  const float ey[5] = {4.0f, 44.0f, 60.8f, 20.8f, 4.0f};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(xr[k], ex[k], 1e-3f) << k;
    EXPECT_NEAR(yr[k], ey[k], 1e-3f) << k;
  }

  // The strip along X: corners 1..4 at the two offsets -6 and +6 in Y.
  play(join({kLine, kLimits, {"YES"}}));
  region(xr, yr);
  ASSERT_EQ(status, ST_GOOD());
  const float gx[5] = {5.5f, 55.5f, 55.5f, 5.5f, 5.5f};
  const float gy[5] = {26.0f, 26.0f, 38.0f, 38.0f, 26.0f};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(xr[k], gx[k], 1e-4f) << k;
    EXPECT_NEAR(yr[k], gy[k], 1e-4f) << k;
  }
}

TEST_F(ProjectFit, GivenCentreMirrorsTheClickedEnd) {
  play(join({points({{50.0f, 40.0f}}), points({{30.0f, 30.0f}, {30.0f, 44.0f}}), {"YES"}}));
  float xr[5] = {}, yr[5] = {};
  KYT_INP_PROJECTION(false, true, 30.0f, 32.0f, kSize, kSize, 1, 1, kSize, kSize,
                     image.axis.data(), image.axis.data(), image.data.data(), image.mask.data(),
                     "Image", "X", "Y", "Z", kPixel, kPixel, xr, yr, status);
  ASSERT_EQ(status, ST_GOOD());
  // P1 = 2C - P2 = (10, 24), P2 = (50, 40); direction (40, 16) / sqrt(1856).
  auto foot = [](float x, float y, float& fx, float& fy) {
    const double ux = 40.0 / std::sqrt(1856.0), uy = 16.0 / std::sqrt(1856.0);
    const double t = (x - 10.0) * ux + (y - 24.0) * uy;
    fx = static_cast<float>(10.0 + t * ux);
    fy = static_cast<float>(24.0 + t * uy);
  };
  float f1x, f1y, f2x, f2y;
  foot(30.0f, 30.0f, f1x, f1y);
  foot(30.0f, 44.0f, f2x, f2y);
  const float d1x = 30.0f - f1x, d1y = 30.0f - f1y, d2x = 30.0f - f2x, d2y = 44.0f - f2y;
  const float ex[5] = {10 + d1x, 50 + d1x, 50 + d2x, 10 + d2x, 10 + d1x};
  const float ey[5] = {24 + d1y, 40 + d1y, 40 + d2y, 24 + d2y, 24 + d1y};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(xr[k], ex[k], 1e-3f) << k;
    EXPECT_NEAR(yr[k], ey[k], 1e-3f) << k;
  }
  // The rectangle is drawn closed.
  bool rectangle = false;
  for (const auto& c : screen->calls())
    rectangle = rectangle || (c.op == "polyline" && c.points.size() == 5);
  EXPECT_TRUE(rectangle);
}

TEST_F(ProjectFit, CancelInTheRegionInputChangesNothing) {
  for (const auto& macro : {std::vector<std::string>{"\\\\"}, join({kLine, {"\\\\"}})}) {
    status = ST_GOOD();
    play(macro);
    float xr[5] = {1, 2, 3, 4, 5}, yr[5] = {1, 2, 3, 4, 5};
    region(xr, yr);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(xr[2], 3.0f);
    EXPECT_EQ(yr[4], 5.0f);
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);

    status = ST_GOOD();
    play(macro);
    float x_beam = 1.0e-3f, y_beam = 2.0e-3f;
    fit(x_beam, y_beam);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(x_beam, 1.0e-3f);
    EXPECT_EQ(y_beam, 2.0e-3f);
    IO_CLOSE_INMACRO(s);
  }
}

TEST_F(ProjectFit, SymmetricProfileGivesItsCentreOnTheStrip) {
  // The proposed centre is accepted unchanged at the keyboard prompt.
  play(join({kLine, kLimits, {"YES", "EXIT", "", ""}}));
  screen->push_key(13);  // CLICK TO CONTINUE
  float x_beam = 0.0f, y_beam = 0.0f;
  fit(x_beam, y_beam);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_NEAR(x_beam / kPixel, kTrueX, 0.05f);
  EXPECT_NEAR(y_beam / kPixel, 32.0f, 0.05f);
}

TEST_F(ProjectFit, BinsMaskedInTheProfileMenuTakeNoPartInTheFit) {
  // A bump on one side of the ridge, from X = 44 to 50, spoils the
  // symmetry; the strip's bins start at X = 5.5, so the bump and its
  // smoothing lie in the bins 36 to 47 of the profile.
  for (int j = 0; j < kSize; ++j)
    for (int i = 43; i < 50; ++i) image.data[static_cast<std::size_t>(j * kSize + i)] += 300.0f;
  const auto centre = [&](const std::vector<std::string>& mask_menu) {
    status = ST_GOOD();
    play(join({kLine, kLimits, {"YES"}, mask_menu, {"EXIT", "", ""}}));
    screen->push_key(13);
    float x_beam = 0.0f, y_beam = 0.0f;
    fit(x_beam, y_beam);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    return x_beam / kPixel;
  };
  const float spoiled = centre({});
  const float masked =
      centre(join({{"MASK REGION"}, points({{35.0f, -1.0e6f}, {48.0f, 1.0e6f}})}));
  EXPECT_NEAR(masked, kTrueX, 0.1f);
  EXPECT_GT(std::abs(spoiled - kTrueX), 0.3f) << spoiled;
}

TEST_F(ProjectFit, ArgumentFaults) {
  float x_beam = 1.0f, y_beam = 1.0f;
  KYT_PROJECTFIT(false, 0, kSize, image.data.data(), nullptr, image.axis.data(),
                 image.axis.data(), 1, 1, kSize, kSize, "", "", "", "", kPixel, kPixel, x_beam,
                 y_beam, status);
  EXPECT_EQ(status, kKytBase + 1);
  status = ST_GOOD();
  KYT_PROJECTFIT(false, kSize, 0, image.data.data(), nullptr, image.axis.data(),
                 image.axis.data(), 1, 1, kSize, kSize, "", "", "", "", kPixel, kPixel, x_beam,
                 y_beam, status);
  EXPECT_EQ(status, kKytBase + 2);
  EXPECT_EQ(x_beam, 1.0f);
}

TEST_F(ProjectFit, WithoutTheProjectionInputSetTheFitStopsAndKeepsTheCentre) {
  // Start-up never set the table: no call through a null routine.
  KYT_SERVICES = KytServices{};
  float x_beam = 1.0f, y_beam = 2.0f;
  fit(x_beam, y_beam);
  EXPECT_EQ(status, kKytServiceMissing);
  EXPECT_EQ(x_beam, 1.0f);
  EXPECT_EQ(y_beam, 2.0f);
  kyt_set_services();
}

TEST_F(ProjectFit, BeamCentreMenuItemReachesTheFit) {
  play(join({{"FIT 1-D PROJECTION"}, kLine, kLimits, {"YES", "EXIT", "", ""}}));
  screen->push_key(13);
  int method = -99;
  float x_beam = 0, y_beam = 0, r1 = 0, r2 = 0, angle = 0, error = 0;
  KYT_BEAMCENTRE(true, false, kSize, kSize, image.data.data(), image.mask.data(),
                 image.axis.data(), image.axis.data(), 1, 1, kSize, kSize, "Image", "X", "Y",
                 "Z", kPixel, kPixel, false, method, x_beam, y_beam, r1, r2, angle, error,
                 status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(method, kKytBeamProjection);
  EXPECT_NEAR(x_beam / kPixel, kTrueX, 0.05f);

  // A cancelled region: method 0, status good, the centre kept.
  play({"FIT 1-D PROJECTION", "\\\\"});
  x_beam = 1.0e-3f;
  KYT_BEAMCENTRE(true, false, kSize, kSize, image.data.data(), image.mask.data(),
                 image.axis.data(), image.axis.data(), 1, 1, kSize, kSize, "Image", "X", "Y",
                 "Z", kPixel, kPixel, false, method, x_beam, y_beam, r1, r2, angle, error,
                 status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(method, kKytBeamNoChange);
  EXPECT_EQ(x_beam, 1.0e-3f);
}

}  // namespace
