// The calculations behind the integration and cake forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

constexpr float kRad = 3.1415925f / 180.0f;

TEST(KytCakeControl, DefaultAzimuthBins) {
  struct Case {
    float start, end;  // degrees
    int bins;
  } cases[] = {
      {170.0f, -170.0f, 20},  // the end is taken as 190 degrees
      {40.0f, 40.0f, 360},    // equal limits: a full circle
      {0.0f, 360.0f, 360},   {-30.0f, 60.0f, 90},
      // Only the start is folded here: -160 to 250 proposes 410 bins (the
      // re-binner later folds the end to -110).
      {200.0f, 250.0f, 410},
      {10.0f, 10.4f, 1},      // rounded, and at least 1
      {-180.0f, 180.0f, 360},  // a whole turn, though the start rounds past -pi
      // A whole turn from other starts, the limits' difference rounding to
      // a hair either side of it.
      {-360.0f, 0.0f, 360},   {-359.9f, 0.1f, 360},   {-270.0f, 90.0f, 360},
      {-90.0f, 270.0f, 360},  {-330.7f, 29.3f, 360},  {-1.0f, 359.0f, 360},
      // Just under a turn.
      {0.0f, 359.4f, 359},    {-360.0f, -0.6f, 359},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kyt_cake_azimuth_bins(c.start * kRad, c.end * kRad), c.bins) << c.start << " " << c.end;
}

TEST(KytCakeControl, DefaultRadialBinsAndFolding) {
  EXPECT_EQ(kyt_cake_radial_bins(0.0f, 0.01f, 1e-4f, 2e-4f), 100);
  EXPECT_EQ(kyt_cake_radial_bins(0.002f, 0.00226f, 1e-4f, 1e-4f), 3);
  EXPECT_EQ(kyt_cake_radial_bins(0.002f, 0.002f, 1e-4f, 1e-4f), 1);

  struct Case {
    float start, end, folded_start, folded_end;
  } cases[] = {
      {3.5f, 1.0f, 3.5f - 6.283185f, 1.0f},
      {-4.0f, 10.0f, -4.0f + 6.283185f, 10.0f - 6.283185f},
      {2.9670596f, -2.9670596f, 2.9670596f, -2.9670596f + 6.283185f},
      {0.5f, 0.5f, 0.5f, 0.5f},
      {-20.0f, -19.0f, -20.0f + 3 * 6.283185f, -19.0f + 3 * 6.283185f},
      // A whole turn asked for (-180 to 180 degrees, 0 to 360 degrees)
      // stays a whole turn, whichever side of the fold the start rounds to.
      {-3.14159274f, 3.14159274f, 3.1415925f, 3.1415925f + 6.283185f},
      {0.0f, 360.0f * kRad, 0.0f, 6.283185f},
      // So from other starts, the limits' difference a hair either side of
      // the turn, or the turn to the last bit either side.
      {-360.0f * kRad, 0.0f, 0.0f, 6.283185f},
      {-359.9f * kRad, 0.1f * kRad, 0.1f * kRad, 0.1f * kRad + 6.283185f},
      {-270.0f * kRad, 90.0f * kRad, 90.0f * kRad, 90.0f * kRad + 6.283185f},
      {90.0f * kRad, 450.0f * kRad, 90.0f * kRad, 90.0f * kRad + 6.283185f},
      {-330.7f * kRad, 29.3f * kRad, 29.3f * kRad, 29.3f * kRad + 6.283185f},
      {1.0f, 1.0f + std::nextafter(6.283185f, 7.0f), 1.0f, 1.0f + 6.283185f},
      {1.0f, 1.0f + std::nextafter(6.283185f, 6.0f), 1.0f, 1.0f + 6.283185f},
      // Just under a turn stays so.
      {0.0f, 359.9f * kRad, 0.0f, 359.9f * kRad},
      {-360.0f * kRad, -0.1f * kRad, 0.0f, 359.9f * kRad},
  };
  for (const Case& c : cases) {
    float s = 0.0f, e = 0.0f;
    kyt_cake_fold_azimuths(c.start, c.end, s, e);
    EXPECT_NEAR(s, c.folded_start, 2e-6f) << c.start;
    EXPECT_NEAR(e, c.folded_end, 2e-6f) << c.end;
    EXPECT_GE(e - s, 0.0f);
    EXPECT_LE(e - s, 6.283185f);
  }
}

TEST(KytCakeControl, CorrectionTypeAsAFlag) {
  ConsoleCapture console;
  int status = ST_GOOD();
  bool apply = false;
  kyt_correction_flag(1, apply, status);
  EXPECT_TRUE(apply);
  kyt_correction_flag(0, apply, status);
  EXPECT_FALSE(apply);
  EXPECT_EQ(console.output(), "");
  apply = true;
  kyt_correction_flag(2, apply, status);
  EXPECT_TRUE(apply);
  EXPECT_EQ(console.output(), "PANIC: The type of Lorentz/geometrical correction is unknown\n");
  EXPECT_EQ(status, ST_GOOD());
}

TEST(KytCakeControl, IntegrationDefaultsFromTheFarthestCorner) {
  float outer = 0.0f, angle = 0.0f;
  int bins = 0;
  // The farthest corner 0.1 m off at 0.1 m: 45 degrees, 1000 bins.
  kyt_integrate_defaults(2048, 1, 1, 1001, 1, 1e-4f, 1e-4f, 1.0f, 1.0f, 0.1f, 0.0f, 0.0f, outer, bins,
                         angle);
  EXPECT_NEAR(outer, 0.1f, 1e-6f);
  EXPECT_EQ(bins, 1000);
  EXPECT_NEAR(angle / kRad, 45.0f, 1e-4f);
  // A beam centre far outside the region: the bins are held to XMAXDAT.
  kyt_integrate_defaults(300, 10, 20, 300, 200, 1e-4f, 2e-4f, -500.0f, 100.0f, 0.1f, 0.0f, 0.0f, outer,
                         bins, angle);
  EXPECT_NEAR(outer, std::hypot(800e-4, 100 * 2e-4), 1e-6);
  EXPECT_EQ(bins, 300);
}

struct CakeImage {
  int nx = 48, ny = 40;
  std::vector<float> data, x_axis, y_axis;
  std::vector<std::uint8_t> mask;
  CakeImage() : data(static_cast<std::size_t>(48) * 40), x_axis(48), y_axis(40), mask(data.size(), 0) {
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = 10.0f + static_cast<float>(i % 17);
    // Axes in microns from an origin: pixel coordinate c is 100 + 50 c.
    for (int i = 1; i <= nx; ++i) x_axis[i - 1] = 100.0f + 50.0f * (i - 0.5f);
    for (int i = 1; i <= ny; ++i) y_axis[i - 1] = 100.0f + 50.0f * (i - 0.5f);
  }
};

struct Memory {
  bool defined = false;
  int xnum = 0, ynum = 0, xs = 0, ys = 0, xe = 0, ye = 0;
  std::vector<float> x_axis = std::vector<float>(48), y_axis = std::vector<float>(40),
                     data = std::vector<float>(static_cast<std::size_t>(48) * 40, -7.0f);
  float azimuth_width = 0.0f, radial_width = 0.0f;
  std::string title, x_label, y_label;
};

// The geometry, corrections and region handed to the cake calculation.
struct Setting {
  float x_pixel = 1e-4f, y_pixel = 1e-4f, distance = 0.05f, wavelength = 1e-10f;
  bool polarise = false;
  float factor = 0.0f;
  int correction_type = 0;
  float x_beam = 100.0f + 50.0f * 22.3f, y_beam = 100.0f + 50.0f * 19.6f;
  float start = 0.0f, end = 0.0f, inner = 0.0002f, outer = 0.002f;
  float tilt_rotation = 0.0f, tilt = 0.0f;
  int retflag = 0;
};

// The image's region 1..XENDELM x 1..ny under TITLE into the memory.
KytCakeArgs cake_args(const std::string& title, const CakeImage& im, int xendelm, Setting& s,
                      Memory& m) {
  return {title, im.nx, im.ny, 1, 1, xendelm, im.ny, im.data.data(), im.mask.data(),
          im.x_axis.data(), im.y_axis.data(), s.x_pixel, s.y_pixel, s.distance, s.wavelength,
          s.polarise, s.factor, s.correction_type, s.x_beam, s.y_beam, s.start, s.end, s.inner,
          s.outer, s.tilt_rotation, s.tilt, m.defined, m.xnum, m.ynum, m.x_axis.data(),
          m.y_axis.data(), m.data.data(), m.xs, m.ys, m.xe, m.ye, m.azimuth_width,
          m.radial_width, m.title, m.x_label, m.y_label, s.retflag};
}

void calculate(const CakeImage& im, Memory& m, int scan, float start, float end, int& status) {
  const std::string title = "Sample frame   ";
  Setting s;
  s.start = start;
  s.end = end;
  KytCakeArgs cake = cake_args(title, im, im.nx, s, m);
  kyt_cake_calculate(cake, {scan, 20.0f, false, 18, 12}, status);
}

TEST(KytCakeControl, CakeIntoTheMemoryWithAxesTitleAndLabels) {
  ConsoleCapture console;
  const CakeImage im;
  Memory m;
  int status = ST_GOOD();
  // Start 200 degrees (folded to -160), end 100 degrees (taken as 460, then 100).
  calculate(im, m, 1, 200.0f * kRad, 100.0f * kRad, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(m.defined);
  EXPECT_EQ(m.xnum, 18);
  EXPECT_EQ(m.ynum, 12);
  EXPECT_EQ(m.xs, 1);
  EXPECT_EQ(m.ys, 1);
  EXPECT_EQ(m.xe, 18);
  EXPECT_EQ(m.ye, 12);
  EXPECT_EQ(m.title, "Sample frame: Azimuth/2-theta");
  EXPECT_EQ(m.x_label, "2-Theta Angle (Degrees)");
  EXPECT_EQ(m.y_label, "Azimuth (Degrees)");
  EXPECT_NEAR(m.azimuth_width, 260.0f * kRad / 12.0f, 1e-5f);
  for (int j = 1; j <= 12; ++j)
    EXPECT_NEAR(m.y_axis[j - 1], -160.0f + (j - 0.5f) * 260.0f / 12.0f, 1e-3f) << j;
  const double tti = std::atan2(0.0002, 0.05), tto = std::atan2(0.002, 0.05);
  for (int k = 1; k <= 18; ++k)
    EXPECT_NEAR(m.x_axis[k - 1], (tti + (k - 0.5) * (tto - tti) / 18) * 180.0 / M_PI, 1e-4) << k;

  // The same bins as the re-binner given the beam centre in pixels.
  std::vector<float> direct(static_cast<std::size_t>(48) * 40), work(18 * 12);
  float aw, rw, sv;
  KYT_CAL2_CAKE(48, 40, 1, 1, 48, 40, im.data.data(), im.mask.data(), false, 1, 20.0f, 1e-4f, 1e-4f, 0.05f,
                1e-10f, 22.3f, 19.6f, -160.0f * kRad, 100.0f * kRad, 0.0002f, 0.002f, 0.0f, 0.0f, 18, 12,
                false, 0.0f, 0, 48, 40, 18, 12, aw, rw, sv, work.data(), direct.data(), status);
  for (int j = 1; j <= 12; ++j)
    for (int k = 1; k <= 18; ++k)
      EXPECT_NEAR(m.data[ma_index(k, j, 48)], direct[ma_index(k, j, 48)], 1e-4f) << k << ", " << j;
}

TEST(KytCakeControl, AxesAndLabelsOfEachScanType) {
  ConsoleCapture console;
  const CakeImage im;
  struct Case {
    int scan;
    const char* suffix;
    const char* label;
  } cases[] = {{0, ": Azimuth/Radial Distance", "Radial Distance (mm)"},
               {2, ": Q-Space Scan", "Q (Inverse Nanometres)"},
               {3, ": D-Spacings Scan", "D-spacing (Angstroms)"}};
  for (const Case& c : cases) {
    Memory m;
    int status = ST_GOOD();
    calculate(im, m, c.scan, 0.0f, 1.0f, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(m.title, std::string("Sample frame") + c.suffix);
    EXPECT_EQ(m.x_label, c.label);
    if (c.scan == 0) {  // millimetres, from the inner limit
      EXPECT_NEAR(m.x_axis[0], (0.5 * 0.0018 / 18 + 0.0002) * 1000.0, 1e-5);
    } else if (c.scan == 2) {
      const double qs = 4.0 * M_PI / 0.1 * std::sin(std::atan2(0.0002, 0.05) / 2.0);
      EXPECT_NEAR(m.x_axis[0], qs + 0.5 * m.radial_width, 1e-4);
    } else {
      const double ds = 1.0 / (2.0 * std::sin(std::atan2(0.002, 0.05) / 2.0));
      EXPECT_NEAR(m.x_axis[0], ds + 0.5 * m.radial_width, 1e-3);
    }
  }
}

TEST(KytCakeControl, EqualLimitsGiveACakeOfZeros) {
  ConsoleCapture console;
  const CakeImage im;
  Memory m;
  int status = ST_GOOD();
  calculate(im, m, 1, 0.7f, 0.7f, status);
  ASSERT_EQ(status, ST_GOOD());
  for (int j = 1; j <= 12; ++j)
    for (int k = 1; k <= 18; ++k) EXPECT_EQ(m.data[ma_index(k, j, 48)], 0.0f);

  status = ST_GOOD();
  const std::string title = "T";
  Setting s;
  s.x_beam = s.y_beam = 1.0f;
  s.end = 1.0f;
  s.inner = 0.0f;
  KytCakeArgs cake = cake_args(title, im, 49, s, m);
  kyt_cake_calculate(cake, {1, 20.0f, false, 18, 12}, status);
  EXPECT_EQ(status, kKytBase + 5);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_CAL_CAKE V0.16");
}

// Limits a whole turn apart, from any start, re-bin every azimuth: each
// of the 12 azimuth bins holds intensity, a twelfth of a turn wide, and a
// cake that keeps the total intensity keeps the same total whatever the
// start (no pixel lost at the seam).
TEST(KytCakeControl, WholeTurnFromAnyStartFillsEveryAzimuthBin) {
  ConsoleCapture console;
  const CakeImage im;
  struct Case {
    float start, end;  // degrees
  } cases[] = {{-360.0f, 0.0f}, {-359.9f, 0.1f}, {-270.0f, 90.0f}, {-180.0f, 180.0f},
               {0.0f, 360.0f},  {90.0f, 450.0f}, {-330.7f, 29.3f}, {-1.0f, 359.0f}};
  double first_total = -1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
    Memory m;
    int status = ST_GOOD();
    calculate(im, m, 1, c.start * kRad, c.end * kRad, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_NEAR(m.azimuth_width * 12.0f, 6.283185f, 1e-5f);
    // The image is at least 10 everywhere: each bin's mean.
    for (int j = 1; j <= 12; ++j)
      for (int k = 1; k <= 18; ++k) EXPECT_GE(m.data[ma_index(k, j, 48)], 10.0f) << k << ", " << j;

    const std::string title = "Sample frame";
    Setting s;
    s.start = c.start * kRad;
    s.end = c.end * kRad;
    Memory conserved;
    KytCakeArgs cake = cake_args(title, im, im.nx, s, conserved);
    kyt_cake_calculate(cake, {1, 20.0f, true, 18, 12}, status);
    ASSERT_EQ(status, ST_GOOD());
    double total = 0.0;
    for (int j = 1; j <= 12; ++j)
      for (int k = 1; k <= 18; ++k) total += conserved.data[ma_index(k, j, 48)];
    if (first_total < 0.0) first_total = total;
    EXPECT_NEAR(total, first_total, 1e-5 * first_total);
  }
}

}  // namespace
