// Image display on the off-screen window: region faults, pixel edges,
// keep-aspect, the scaling modes and their warnings, the colour-scale bar,
// masked cells at probe pixels, and the same picture printed to PostScript.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console_capture.h"
#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"
#include "ps_render.h"
#include "temp_file.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;

// Colour index I shows as red I, so a pixel tells the index it was drawn in.
void load_index_table(int& status) {
  std::vector<float> table(3 * 256, 0.0f);
  for (int i = 0; i < 256; ++i) table[3 * static_cast<std::size_t>(i)] = (i + 0.5f) / 255.0f;
  OV_COLOURS(256, 0, 255, table.data(), status);
}

// Pixel centres 0.5, 1.5, ... along an axis of N elements.
std::vector<float> centres(int n) {
  std::vector<float> axis(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
  return axis;
}

GsRegion inq_region(void (*inq)(float&, float&, float&, float&, int&)) {
  GsRegion r;
  int s = ST_GOOD();
  inq(r.XMIN, r.YMIN, r.XMAX, r.YMAX, s);
  return r;
}

void expect_region(const GsRegion& r, float xmin, float ymin, float xmax, float ymax,
                   const char* what) {
  EXPECT_NEAR(r.XMIN, xmin, 1e-5f) << what;
  EXPECT_NEAR(r.YMIN, ymin, 1e-5f) << what;
  EXPECT_NEAR(r.XMAX, xmax, 1e-5f) << what;
  EXPECT_NEAR(r.YMAX, ymax, 1e-5f) << what;
}

class Image : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    GS_SET_GPP(0.1f, 0.3f, 0.6f, 0.8f, status);  // square, 353.5 pixels a side
    GS_SET_IASPECT(false, status);
    GS_SET_IMAGESCALE(kGsScaleAutomatic, 0.0f, 1.0f, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // The pixel at page point (U, V).
  std::uint32_t page_pixel(float u, float v) const {
    return screen->at(static_cast<int>(u * 707.0f), static_cast<int>(707.0f - v * 707.0f));
  }
  void scale(int mode, float lo, float hi) {
    GS_SET_IMAGESCALE(mode, lo, hi, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // Draws an NX by NY image of DATA with centre axes.
  void image(int nx, int ny, const std::vector<float>& data) {
    const auto x = centres(nx), y = centres(ny);
    GS_2DIMAGE(nx, ny, data.data(), x.data(), y.data(), 1, 1, nx, ny, "Title", "X", "Y", "Z",
               status);
  }
  std::array<float, 3> stored_scale() {
    int mode = -1;
    float lo = 0.0f, hi = 0.0f;
    int s = ST_GOOD();
    GS_INQ_IMAGESCALE(mode, lo, hi, s);
    return {static_cast<float>(mode), lo, hi};
  }
};

TEST_F(Image, RegionFaultsDrawNothing) {
  const float data[6] = {};
  const float axis[3] = {0.5f, 1.5f, 2.5f};
  struct Case {
    int xmax, ymax, xs, ys, xe, ye, plot_code, image_code;
  } cases[] = {
      {0, 2, 1, 1, 1, 1, 140001, 140001},  {3, 0, 1, 1, 1, 1, 140002, 140002},
      {3, 2, 1, 1, 4, 2, 140005, 140005},  {3, 2, 0, 1, 3, 2, 140005, 140005},
      {3, 2, 3, 1, 2, 2, 140005, 140005},  {3, 2, 1, 1, 3, 3, 140006, 140006},
      {3, 2, 1, 0, 3, 2, 140006, 140006},  {3, 2, 1, 2, 3, 1, 140006, 140006},
      // An image needs two pixels each way; the display routine does not.
      {3, 2, 2, 1, 2, 2, 0, 140005},       {3, 2, 1, 2, 3, 2, 0, 140006},
  };
  for (const Case& c : cases) {
    if (c.plot_code != 0) {
      int s = ST_GOOD();
      GS_PLOT(c.xmax, c.ymax, data, axis, axis, c.xs, c.ys, c.xe, c.ye, "", "", "", "", s);
      EXPECT_EQ(s, c.plot_code) << c.xs << " " << c.xe;
      s = ST_GOOD();
      GS_MPLOT(false, c.xmax, c.ymax, data, nullptr, axis, axis, c.xs, c.ys, c.xe, c.ye, "", "",
               "", "", s);
      EXPECT_EQ(s, c.plot_code);
    }
    int s = ST_GOOD();
    GS_2DIMAGE(c.xmax, c.ymax, data, axis, axis, c.xs, c.ys, c.xe, c.ye, "", "", "", "", s);
    EXPECT_EQ(s, c.image_code) << c.xs << " " << c.xe << " " << c.ys << " " << c.ye;
    float lo = 0.0f, hi = 1.0f;
    s = ST_GOOD();
    GS_CAL_ZRANGE(c.xmax, c.ymax, data, c.xs, c.ys, c.xe, c.ye, 1, 0, lo, hi, s);
    EXPECT_EQ(s, c.image_code);
    s = ST_GOOD();
    GS_2DCELLARRAY(c.xmax, c.ymax, data, c.xs, c.ys, c.xe, c.ye, 0, lo, hi, s);
    EXPECT_EQ(s, c.image_code);
  }
  int s = ST_GOOD();
  ST_DEF_SYSTEM(s);
  GS_2DIMAGE(1, 1, data, axis, axis, 1, 1, 1, 1, "", "", "", "", s);
  EXPECT_EQ(s, 140005);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine GS_2DIMAGE V0.8");
  EXPECT_TRUE(screen->calls().empty());
}

TEST_F(Image, PixelEdgesComeFromTheAxes) {
  // Centres 0.5, 1.5, ...: pixel i covers i - 1 to i.
  const std::vector<float> data(12, 1.0f);
  image(4, 3, data);
  ASSERT_EQ(status, ST_GOOD());
  expect_region(inq_region(GS_INQ_IDR), 0.0f, 0.0f, 4.0f, 3.0f, "IDR");
  expect_region(inq_region(GS_INQ_DDDR), 0.0f, 0.0f, 4.0f, 3.0f, "DDDR");
  expect_region(inq_region(OV_INQ_DATAWINDOW), 0.0f, 0.0f, 4.0f, 3.0f, "window");
  EXPECT_EQ(screen->count("blit"), 2);  // the cells and the colour-scale bar

  // Only the first two and the last two centres count: X 1, 2, 4, 8 gives
  // 0.5 to 10; a sub-region of Y 10, 20, 40 from element 2 gives 10 to 50.
  const float x[] = {1.0f, 2.0f, 4.0f, 8.0f};
  const float y[] = {10.0f, 20.0f, 40.0f};
  GS_2DIMAGE(4, 3, data.data(), x, y, 1, 2, 4, 3, "", "", "", "", status);
  ASSERT_EQ(status, ST_GOOD());
  expect_region(inq_region(GS_INQ_IDR), 0.5f, 10.0f, 10.0f, 50.0f, "uneven");

  // Decreasing axes: GS_SET_IDR refuses the region and nothing is drawn.
  screen->wipe();
  const float down[] = {4.0f, 3.0f, 2.0f, 1.0f};
  GS_2DIMAGE(4, 3, data.data(), down, y, 1, 1, 4, 3, "", "", "", "", status);
  EXPECT_EQ(status, 140013);
  EXPECT_EQ(screen->count("blit"), 0);
}

TEST_F(Image, KeepAspectMakesSquarePixels) {
  struct Case {
    bool keep;
    int nx, ny;
    GsRegion drawn;
  } cases[] = {
      // Square page position 0.5 a side: 100 x 50 fills the width and half
      // the height, centred; 50 x 100 the other way round.
      {true, 100, 50, {0.1f, 0.425f, 0.6f, 0.675f}},
      {true, 50, 100, {0.225f, 0.3f, 0.475f, 0.8f}},
      {true, 60, 60, {0.1f, 0.3f, 0.6f, 0.8f}},
      {false, 100, 50, {0.1f, 0.3f, 0.6f, 0.8f}},
      // A few rows (or columns) of many keep a fifth of the height (width):
      // square pixels would leave them less than a window pixel.
      {true, 745, 3, {0.1f, 0.5f, 0.6f, 0.6f}},
      {true, 3, 745, {0.3f, 0.3f, 0.4f, 0.8f}},
      {true, 100, 20, {0.1f, 0.5f, 0.6f, 0.6f}},  // exactly a fifth
      {true, 100, 25, {0.1f, 0.4875f, 0.6f, 0.6125f}},
  };
  for (const Case& c : cases) {
    GS_SET_IASPECT(c.keep, status);
    // Unequal axis spacings do not change the shape: squareness counts pixels.
    std::vector<float> x = centres(c.nx), y = centres(c.ny);
    for (float& v : y) v *= 7.0f;
    const std::vector<float> data(static_cast<std::size_t>(c.nx * c.ny), 1.0f);
    GS_2DIMAGE(c.nx, c.ny, data.data(), x.data(), y.data(), 1, 1, c.nx, c.ny, "", "", "", "",
               status);
    ASSERT_EQ(status, ST_GOOD());
    const GsRegion d = c.drawn;
    expect_region(inq_region(GS_INQ_DGPP), d.XMIN, d.YMIN, d.XMAX, d.YMAX, "drawn");
    expect_region(inq_region(OV_INQ_VIEWPORT), d.XMIN, d.YMIN, d.XMAX, d.YMAX, "viewport");
    // The page position itself is not changed.
    expect_region(inq_region(GS_INQ_GPP), 0.1f, 0.3f, 0.6f, 0.8f, "page");
  }
}

TEST_F(Image, ScalingModesDecideAndStoreTheRange) {
  // A 10 x 10 ramp 1 ... 100 with element (x, y) = x + 10 (y - 1).
  std::vector<float> ramp(100);
  for (int i = 0; i < 100; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  // Symmetric (skewness 0) with two outliers: the weak-peak range is
  // mean - 3 sigma to mean + 5 sigma of the whole region (the only window).
  std::vector<float> spikes(100, 0.0f);
  spikes[17] = 100.0f;
  spikes[82] = -100.0f;
  const float sigma = std::sqrt(2.0f * 100.0f * 100.0f / 99.0f);
  const std::vector<float> constant(100, 7.0f);
  struct Case {
    const std::vector<float>* data;
    int mode;
    float in_lo, in_hi, lo, hi;
    bool warned, cells;
  } cases[] = {
      {&ramp, kGsScaleAutomatic, 0.0f, 1.0f, 1.0f, 100.0f, false, true},
      {&ramp, kGsScaleUser, 20.0f, 30.0f, 20.0f, 30.0f, false, true},
      {&ramp, kGsScaleUserMinimum, 50.0f, 60.0f, 50.0f, 100.0f, false, true},
      {&ramp, kGsScaleUserMaximum, 50.0f, 60.0f, 1.0f, 60.0f, false, true},
      {&spikes, kGsScaleWeakPeaks, 0.0f, 1.0f, -3.0f * sigma, 5.0f * sigma, false, true},
      // The user's limits exclude the data.
      {&ramp, kGsScaleUserMinimum, 500.0f, 600.0f, -900.0f, 100.0f, true, false},
      {&ramp, kGsScaleUserMaximum, 0.0f, -10.0f, 1.0f, 1001.0f, true, false},
      // A constant image in mode 0: equal limits, no warning; the device
      // layer widens them when it draws.
      {&constant, kGsScaleAutomatic, 0.0f, 1.0f, 7.0f, 7.0f, false, true},
  };
  for (const Case& c : cases) {
    scale(c.mode, c.in_lo, c.in_hi);
    screen->wipe();
    console.clear();
    image(10, 10, *c.data);
    ASSERT_EQ(status, ST_GOOD()) << c.mode;
    const auto stored = stored_scale();
    EXPECT_EQ(stored[0], static_cast<float>(c.mode));
    EXPECT_NEAR(stored[1], c.lo, 1e-3f) << c.mode << " " << c.in_lo;
    EXPECT_NEAR(stored[2], c.hi, 1e-3f) << c.mode << " " << c.in_lo;
    // The cells and the colour-scale bar, or the bar alone.
    EXPECT_EQ(screen->count("blit"), c.cells ? 2 : 1) << c.mode << " " << c.in_lo;
    EXPECT_EQ(console.output().find("WARNING") != std::string::npos, c.warned);
  }
}

TEST_F(Image, ExcludingLimitsWarnAndTheNextDisplayShowsTheCells) {
  std::vector<float> data(100);
  for (int i = 0; i < 100; ++i) data[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  scale(kGsScaleUserMinimum, 500.0f, 600.0f);
  image(10, 10, data);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(),
            "WARNING: The maximum data value is less than the user input minimum\n"
            "         Z-value (intensity)\n"
            "         Use \"Z-SCALE\" to change values or scaling mode\n");
  EXPECT_EQ(screen->count("blit"), 1);  // the colour-scale bar only
  EXPECT_EQ(stored_scale(), (std::array<float, 3>{2.0f, -900.0f, 100.0f}));
  // The frame and labels are drawn all the same.
  EXPECT_GT(screen->count("polyline"), 4);

  console.clear();
  float lo = 60.0f, hi = 0.5f;
  GS_CAL_ZRANGE(10, 10, data.data(), 1, 1, 10, 10, 1, kGsScaleUserMaximum, lo, hi, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(lo, 1.0f);
  EXPECT_EQ(hi, 1001.0f);
  EXPECT_EQ(console.output(),
            "WARNING: The minimum data value is greater than the user input maximum\n"
            "         Z-value (intensity)\n"
            "         Use \"Z-SCALE\" to change values or scaling mode\n");

  // With the repaired range stored, the same data shows its cells.
  screen->wipe();
  scale(kGsScaleUserMinimum, -900.0f, 100.0f);
  image(10, 10, data);
  EXPECT_EQ(screen->count("blit"), 2);
}

TEST_F(Image, RangeOfBlockMeans) {
  // 4 x 4: rows 1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 100.  Blocks of
  // 2 x 2 average 3.5, 5.5, 11.5 and 34.5.
  std::vector<float> data(16);
  for (int i = 0; i < 16; ++i) data[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  data[15] = 100.0f;
  float lo = 0.0f, hi = 0.0f;
  GS_CAL_ZRANGE(4, 4, data.data(), 1, 1, 4, 4, 2, kGsScaleAutomatic, lo, hi, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(lo, 3.5f);
  EXPECT_FLOAT_EQ(hi, 34.5f);
  lo = 0.0f;
  GS_CAL_ZRANGE(4, 4, data.data(), 1, 1, 4, 4, 2, kGsScaleUserMinimum, lo, hi, status);
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 34.5f);
  // A mode without a rule keeps both limits and never warns.
  lo = 1.0f;
  hi = 2.0f;
  GS_CAL_ZRANGE(4, 4, data.data(), 1, 1, 4, 4, 2, 9, lo, hi, status);
  EXPECT_EQ(lo, 1.0f);
  EXPECT_EQ(hi, 2.0f);
  EXPECT_EQ(console.output(), "");
  EXPECT_TRUE(screen->calls().empty());
}

TEST_F(Image, UnmaskedCellsReturnTheWidenedRange) {
  const std::vector<float> data(9, 0.0f);
  GS_SET_IDR(0.0f, 0.0f, 3.0f, 3.0f, status);
  OV_VIEWPORT(0.1f, 0.3f, 0.6f, 0.8f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 3.0f, 3.0f, status);
  struct Case {
    bool log;
    int mode;
    float in_lo, in_hi, lo, hi;
  } cases[] = {
      {true, kGsScaleUser, 0.0f, 50.0f, 1.0e-4f, 50.0f},
      {true, kGsScaleUser, -5.0f, 20000.0f, 0.1f, 20000.0f},
      {true, kGsScaleUser, -5.0f, 0.005f, 5.0e-6f, 0.005f},
      {true, kGsScaleUser, -5.0f, -1.0f, 1.0e-10f, 1.0e-9f},
      {true, kGsScaleAutomatic, 0.0f, 1.0f, 1.0e-10f, 1.0e-9f},  // all zero
      {false, kGsScaleUser, 4.0f, 5.0f, 4.0f, 5.0f},
      {false, kGsScaleAutomatic, 9.0f, 9.0f, -0.1f, 0.1f},  // zero: x 0.9 and x 1.1 equal
  };
  for (const Case& c : cases) {
    OV_SET_LOGZSCALING(c.log, status);
    float lo = c.in_lo, hi = c.in_hi;
    screen->wipe();
    GS_2DCELLARRAY(3, 3, data.data(), 1, 1, 3, 3, c.mode, lo, hi, status);
    ASSERT_EQ(status, ST_GOOD()) << c.in_lo << " " << c.in_hi;
    EXPECT_FLOAT_EQ(lo, c.lo) << c.in_lo << " " << c.in_hi;
    EXPECT_FLOAT_EQ(hi, c.hi) << c.in_lo << " " << c.in_hi;
    EXPECT_EQ(screen->count("blit"), 1);
  }
  // Equal positive limits on a linear scale: x 0.9 and x 1.1.
  OV_SET_LOGZSCALING(false, status);
  const std::vector<float> sevens(9, 7.0f);
  float lo = 0.0f, hi = 0.0f;
  GS_2DCELLARRAY(3, 3, sevens.data(), 1, 1, 3, 3, kGsScaleAutomatic, lo, hi, status);
  EXPECT_FLOAT_EQ(lo, 6.3f);
  EXPECT_FLOAT_EQ(hi, 7.7f);
}

// A Gaussian spot on a ramp, 40 x 40, with the top-right 8 x 8 corner masked.
struct SpotImage {
  static constexpr int kSize = 40;
  std::vector<float> data, x, y;
  std::vector<std::uint8_t> mask;
  SpotImage()
      : data(kSize * kSize), x(centres(kSize)), y(centres(kSize)), mask(kSize * kSize, 0) {
    for (int j = 1; j <= kSize; ++j)
      for (int i = 1; i <= kSize; ++i) {
        const float r2 = static_cast<float>((i - 25) * (i - 25) + (j - 20) * (j - 20));
        data[ma_index(i, j, kSize)] =
            static_cast<float>(i + j) + 500.0f * std::exp(-r2 / (2.0f * 3.0f * 3.0f));
        if (i > 32 && j > 32) mask[ma_index(i, j, kSize)] = 0xFF;
      }
  }
  void draw(int& status) const {
    GS_MPLOT(true, kSize, kSize, data.data(), mask.data(), x.data(), y.data(), 1, 1, kSize,
             kSize, "Spot on a ramp", "X pixels", "Y pixels", "Intensity", status);
  }
  // The page point of the centre of element (I, J) in the page position
  // 0.1 ... 0.6 by 0.3 ... 0.8.
  static float u(int i) { return 0.1f + 0.5f * (static_cast<float>(i) - 0.5f) / kSize; }
  static float v(int j) { return 0.3f + 0.5f * (static_cast<float>(j) - 0.5f) / kSize; }
};

TEST_F(Image, MaskedSpotShowsTheMaskAndTheExtremeColours) {
  load_index_table(status);
  int first = 0, last = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  const SpotImage spot;
  spot.draw(status);
  ASSERT_EQ(status, ST_GOOD());
  auto index_at = [&](int i, int j) {
    return static_cast<int>(page_pixel(SpotImage::u(i), SpotImage::v(j)) >> 16);
  };
  int mask_colour = 0;
  GS_INQ_MASKCOLOUR(mask_colour, status);
  EXPECT_EQ(index_at(36, 36), gs_colour_index(mask_colour));
  EXPECT_EQ(index_at(40, 40), gs_colour_index(mask_colour));
  EXPECT_EQ(index_at(1, 1), first);    // the ramp's lowest value
  EXPECT_EQ(index_at(25, 20), last);   // the spot's peak
  EXPECT_GT(index_at(32, 32), index_at(2, 2));  // unmasked, higher on the ramp
  EXPECT_LT(index_at(32, 32), last);
  const auto stored = stored_scale();
  EXPECT_FLOAT_EQ(stored[1], 2.0f);
  EXPECT_FLOAT_EQ(stored[2], 545.0f);

  // The colour-scale bar under the image: every image colour from left to
  // right, and its rectangle recorded.
  bool drawn = false;
  GsRegion bar;
  GS_INQ_DLUTPC(drawn, bar.XMIN, bar.YMIN, bar.XMAX, bar.YMAX, status);
  EXPECT_TRUE(drawn);
  expect_region(bar, 0.1f, 0.175f, 0.6f, 0.2f, "bar");
  const float mid = 0.1875f;
  EXPECT_NEAR(static_cast<int>(page_pixel(0.103f, mid) >> 16), first, 2);
  EXPECT_NEAR(static_cast<int>(page_pixel(0.597f, mid) >> 16), last, 2);
  EXPECT_NEAR(static_cast<int>(page_pixel(0.35f, mid) >> 16), (first + last) / 2, 2);
  // The image's transformation is back after the bar.
  expect_region(inq_region(OV_INQ_DATAWINDOW), 0.0f, 0.0f, 40.0f, 40.0f, "window");
  expect_region(inq_region(OV_INQ_VIEWPORT), 0.1f, 0.3f, 0.6f, 0.8f, "viewport");
  expect_region(inq_region(GS_INQ_DDDR), 0.0f, 0.0f, 40.0f, 40.0f, "dddr");
  expect_region(inq_region(GS_INQ_DGPP), 0.1f, 0.3f, 0.6f, 0.8f, "dgpp");
}

TEST_F(Image, SpotPrintsToPostScriptThatGhostscriptRenders) {
  if (!on_path("gs")) {
    if (under_ci()) FAIL() << "Ghostscript is missing";
    GTEST_SKIP() << "no Ghostscript";
  }
  const fs::path path = test_temp_path("spot").concat(".ps");
  GS_OPEN_PS(path.string(), status);
  bool printing = false;
  GS_ON_PRINT(false, printing, status);
  ASSERT_TRUE(printing);
  const SpotImage spot;
  spot.draw(status);
  GS_OFF_PRINT(status);
  GS_CLOSE_PS(status);
  ASSERT_EQ(status, ST_GOOD());
  const auto r = ps_render(path, 72);
  fs::remove(path);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.png_pages, 1);
  ASSERT_EQ(r.pages.size(), 1u);
  // Page units to tenths of a point on A4: the printed area starts at 18
  // points from the left and 23 from the bottom, 787.1 points a page unit.
  auto paper_x = [](double page) { return 180.0 + 7871.0 * page; };
  auto paper_y = [](double page) { return 230.0 + 7871.0 * page; };
  int mask_colour = 0;
  GS_INQ_MASKCOLOUR(mask_colour, status);
  const auto& rgb = GS_DB_COLOURS.RGB[static_cast<std::size_t>(mask_colour - 1)];
  const std::array<int, 3> expected = {static_cast<int>(std::lround(rgb[0] * 255.0f)),
                                       static_cast<int>(std::lround(rgb[1] * 255.0f)),
                                       static_cast<int>(std::lround(rgb[2] * 255.0f))};
  const auto corner = r.pages[0].at(paper_x(SpotImage::u(37)), paper_y(SpotImage::v(37)));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(corner[k], expected[k], 2) << k;
  // The lowest and highest image colours at the data's extremes.
  const auto& table = OV_DB_COLOURS.TABLE;
  auto colour_of = [&](int index) {
    const auto& c = table[static_cast<std::size_t>(index)];
    return std::array<int, 3>{static_cast<int>(std::lround(c[0] * 255.0f)),
                              static_cast<int>(std::lround(c[1] * 255.0f)),
                              static_cast<int>(std::lround(c[2] * 255.0f))};
  };
  int first = 0, last = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  const auto low = r.pages[0].at(paper_x(SpotImage::u(1)), paper_y(SpotImage::v(1)));
  const auto high = r.pages[0].at(paper_x(SpotImage::u(25)), paper_y(SpotImage::v(20)));
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(low[k], colour_of(first)[k], 3) << k;
    EXPECT_NEAR(high[k], colour_of(last)[k], 3) << k;
  }
}

// On a logarithmic scale a range taken from the data starts at the lowest
// positive value: empty (zero) bins, as a cake's masked bins, do not pull
// it down to the scale's floor.  The colour bar then runs from 20 to 1000,
// its decade lines at 100 and 1000 where that range puts them.
TEST_F(Image, LogarithmicRangeStartsAtThePositiveData) {
  // 10 x 10: the lower half empty, the upper half 20 ... 1000.
  std::vector<float> data(100, 0.0f);
  for (int i = 50; i < 100; ++i) data[static_cast<std::size_t>(i)] = 20.0f + 20.0f * (i - 50);
  data[99] = 1000.0f;
  struct Case {
    bool log;
    int mode;
    float in_lo, in_hi, lo, hi;
  } cases[] = {
      {true, kGsScaleAutomatic, 0.0f, 1.0f, 20.0f, 1000.0f},
      {true, kGsScaleUserMaximum, 0.0f, 500.0f, 20.0f, 500.0f},
      // A user maximum below the positive data is kept, the minimum as
      // the data give it.
      {true, kGsScaleUserMaximum, 0.0f, 10.0f, 0.0f, 10.0f},
      {true, kGsScaleUser, 0.0f, 500.0f, 0.0f, 500.0f},  // the user's limits stay
      {false, kGsScaleAutomatic, 0.0f, 1.0f, 0.0f, 1000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    OV_SET_LOGZSCALING(c.log, status);
    scale(c.mode, c.in_lo, c.in_hi);
    screen->wipe();
    image(10, 10, data);
    ASSERT_EQ(status, ST_GOOD());
    const auto stored = stored_scale();
    EXPECT_FLOAT_EQ(stored[1], c.lo);
    EXPECT_FLOAT_EQ(stored[2], c.hi);
  }
  // The bar of the automatic logarithmic range: its decade lines.
  OV_SET_LOGZSCALING(true, status);
  scale(kGsScaleAutomatic, 0.0f, 1.0f);
  screen->wipe();
  image(10, 10, data);
  bool drawn = false;
  GsRegion bar;
  GS_INQ_DLUTPC(drawn, bar.XMIN, bar.YMIN, bar.XMAX, bar.YMAX, status);
  ASSERT_TRUE(drawn);
  std::vector<float> verticals;
  for (const auto& c : calls("polyline"))
    if (c.points.size() == 2 && c.points[0].x == c.points[1].x &&
        c.points[0].y >= (1.0f - bar.YMAX) * 707.0f - 1.0f &&
        c.points[0].y <= (1.0f - bar.YMIN) * 707.0f + 1.0f)
      verticals.push_back(static_cast<float>(c.points[0].x));
  const float span = std::log10(1000.0f / 20.0f);
  const auto line_at = [&](float value) {
    const float x =
        (bar.XMIN + (bar.XMAX - bar.XMIN) * std::log10(value / 20.0f) / span) * 707.0f;
    return std::any_of(verticals.begin(), verticals.end(),
                       [&](float v) { return std::fabs(v - x) <= 1.0f; });
  };
  EXPECT_TRUE(line_at(100.0f));
  EXPECT_TRUE(line_at(1000.0f));
  OV_SET_LOGZSCALING(false, status);
}

TEST_F(Image, ColourBarAxisAndRecordedPosition) {
  GS_SET_DDDR(0.0f, 0.0f, 10.0f, 10.0f, status);
  GS_SET_DGPP(0.1f, 0.3f, 0.6f, 0.8f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 10.0f, 10.0f, status);
  OV_VIEWPORT(0.1f, 0.3f, 0.6f, 0.8f, status);
  // Logarithmic range 0 to 50 runs from 1.0E-4 (50 is above 10): decades
  // -4 ... 1 across the bar, -4 at its left end.
  OV_SET_LOGZSCALING(true, status);
  GS_LUTSCALE(0.0f, 50.0f, 0, "Intensity", status);
  ASSERT_EQ(status, ST_GOOD());
  const float span = std::log10(50.0f) + 4.0f;
  std::vector<float> verticals;
  for (const auto& c : calls("polyline"))
    if (c.points.size() == 2 && c.points[0].x == c.points[1].x)
      verticals.push_back(static_cast<float>(c.points[0].x));
  for (int decade = -4; decade <= 1; ++decade) {
    const float expected = (0.1f + 0.5f * (static_cast<float>(decade) + 4.0f) / span) * 707.0f;
    const bool found = std::any_of(verticals.begin(), verticals.end(),
                                   [&](float x) { return std::fabs(x - expected) <= 1.0f; });
    EXPECT_TRUE(found) << decade;
  }
  bool drawn = false;
  GsRegion bar;
  GS_INQ_DLUTPC(drawn, bar.XMIN, bar.YMIN, bar.XMAX, bar.YMAX, status);
  EXPECT_TRUE(drawn);
  expect_region(bar, 0.1f, 0.175f, 0.6f, 0.2f, "bar");
  expect_region(inq_region(OV_INQ_DATAWINDOW), 0.0f, 0.0f, 10.0f, 10.0f, "window");
  OV_SET_LOGZSCALING(false, status);

  // Switched off: nothing drawn and the recorded position kept.
  GS_SET_DLUTPC(false, 1.0f, 1.0f, -1.0f, -1.0f, status);
  GS_SET_LUT(false, 0, status);
  screen->wipe();
  GS_LUTSCALE(0.0f, 50.0f, 0, "Intensity", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(screen->calls().empty());
  GS_INQ_DLUTPC(drawn, bar.XMIN, bar.YMIN, bar.XMAX, bar.YMAX, status);
  EXPECT_FALSE(drawn);

  // A reversed range.
  GS_SET_LUT(true, 0, status);
  console.clear();
  GS_LUTSCALE(5.0f, 1.0f, 0, "Intensity", status);
  EXPECT_EQ(status, 140013);
  EXPECT_EQ(console.output().rfind("ERROR: z_min, z_max = ", 0), 0u) << console.output();
  EXPECT_TRUE(screen->calls().empty());
}

}  // namespace

namespace {

// Graphs of a single row or column.
class ProfileGraph : public Image {
 protected:
  std::vector<std::string> texts() {
    std::vector<std::string> found;
    for (const auto& c : calls("text")) found.push_back(c.text);
    return found;
  }
  bool drew_text(const std::string& text) {
    const auto t = texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
};

TEST_F(ProfileGraph, OnePixelIsAOnePointGraphAgainstTheYAxis) {
  // Element (2, 3) of a 3 x 4 array: value 5, Y axis value 30.
  std::vector<float> data(12);
  for (int i = 0; i < 12; ++i) data[static_cast<std::size_t>(i)] = static_cast<float>(i) - 2.0f;
  const float x[] = {1.0f, 2.0f, 3.0f}, y[] = {10.0f, 20.0f, 30.0f, 40.0f};
  GS_PLOT(3, 4, data.data(), x, y, 2, 3, 2, 3, "One", "Xlab", "Ylab", "Zlab", status);
  ASSERT_EQ(status, ST_GOOD());
  // Identical values get the automatic range of the value +- 0.01.
  expect_region(inq_region(GS_INQ_DDDR), 29.99f, 4.99f, 30.01f, 5.01f, "one point");
  EXPECT_TRUE(drew_text("Ylab"));
  EXPECT_TRUE(drew_text("Zlab"));
  EXPECT_FALSE(drew_text("Xlab"));
  EXPECT_EQ(screen->count("blit"), 0);  // a graph, not an image
  EXPECT_GT(screen->count("polyline"), 4);
}

TEST_F(ProfileGraph, RowsAndColumnsTakeTheirAxisAndLabels) {
  std::vector<float> data(3 * 5);
  for (int i = 0; i < 15; ++i) data[static_cast<std::size_t>(i)] = static_cast<float>(i * i);
  const float x[] = {1.0f, 2.0f, 3.0f}, y[] = {100.0f, 200.0f, 300.0f, 400.0f, 500.0f};
  // A 2 x 1 region, row 2 (values 9 and 16) against X 1 and 2: limits
  // widened by 5 per cent of the range.
  GS_PLOT(3, 5, data.data(), x, y, 1, 2, 2, 2, "Row", "Xlab", "Ylab", "Zlab", status);
  ASSERT_EQ(status, ST_GOOD());
  expect_region(inq_region(GS_INQ_DDDR), 0.95f, 8.65f, 2.05f, 16.35f, "row");
  EXPECT_TRUE(drew_text("Xlab"));
  EXPECT_TRUE(drew_text("Zlab"));
  EXPECT_FALSE(drew_text("Ylab"));
  // A 1 x 5 region, column 3 (4, 25, 64, 121, 196) against Y.
  screen->wipe();
  GS_MPLOT(false, 3, 5, data.data(), nullptr, x, y, 3, 1, 3, 5, "Column", "Xlab", "Ylab", "Zlab",
           status);
  ASSERT_EQ(status, ST_GOOD());
  expect_region(inq_region(GS_INQ_DDDR), 80.0f, 4.0f - 9.6f, 520.0f, 196.0f + 9.6f, "column");
  EXPECT_TRUE(drew_text("Ylab"));
  EXPECT_TRUE(drew_text("Zlab"));
  EXPECT_FALSE(drew_text("Xlab"));
}

TEST_F(ProfileGraph, LogarithmicRowSpansItsPositiveValuesAndMarksAMaskedZeroAtMinusThirty) {
  // As the application does for logarithmic intensity: Y data logarithmic.
  OV_SET_LOGZSCALING(true, status);
  GS_SET_DATALOGLIN(true, false, status);
  GS_SET_AXESLOGLIN(true, true, status);
  GS_SET_CURVEMARKERS(1, 5, kGsBlue, 1.0f, status);
  GS_SET_MASKCOLOUR(kGsRed, status);
  const std::vector<float> data = {10.0f, 0.0f, 1000.0f, 100.0f};
  const std::vector<std::uint8_t> mask = {0, 0xFF, 0, 0};
  const float x[] = {1.0f, 2.0f, 3.0f, 4.0f}, y[] = {1.0f};
  GS_MPLOT(true, 4, 1, data.data(), mask.data(), x, y, 1, 1, 4, 1, "", "", "", "", status);
  ASSERT_EQ(status, ST_GOOD());
  // The value axis spans the positive values (logarithms 1 to 3); the zero
  // is at -30 on it, below the drawn region.
  const GsRegion r = inq_region(GS_INQ_DDDR);
  EXPECT_NEAR(r.YMIN, 1.0f - 0.05f * 2.0f, 1e-3f);
  EXPECT_NEAR(r.YMAX, 3.0f + 0.05f * 2.0f, 1e-3f);
  // The mask marker: red, centred on (2, -30).
  const float px = OV_WC2PC(true, 2.0f, status) * 707.0f;
  const float py = 707.0f - OV_WC2PC(false, -30.0f, status) * 707.0f;
  int red = 0;
  for (const auto& c : screen->calls()) {
    if (c.rgb != 0xFF0000u || c.op != "polyline") continue;
    ++red;
    for (const auto& p : c.points) {
      EXPECT_NEAR(p.x, px, 6.0f);
      EXPECT_NEAR(p.y, py, 6.0f);
    }
  }
  EXPECT_GT(red, 0);
  // The axis flags and slot 1's markers are as they were.
  bool x_linear = false, y_linear = false;
  GS_INQ_AXESLOGLIN(x_linear, y_linear, status);
  EXPECT_TRUE(x_linear);
  EXPECT_TRUE(y_linear);
  int type = 0, colour = 0;
  float size = 0.0f;
  GS_INQ_CURVEMARKERS(1, type, colour, size, status);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(colour, kGsBlue);
  EXPECT_EQ(size, 1.0f);
  OV_SET_LOGZSCALING(false, status);
  GS_SET_DATALOGLIN(true, true, status);
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
namespace {

TEST_F(ProfileGraph, OnePointOfALargeValueHasItsAxisNumbersApart) {
  // A cake of one bin each way: one summed intensity of tens of thousands.
  // Its automatic range must be wide enough for single precision to keep
  // every tick, and its numbers, at a place of its own.
  for (const float value : {5.0e4f, 3.0e5f, 2.0e6f}) {
    SCOPED_TRACE(value);
    screen->wipe();
    const float data[] = {value};
    const float x[] = {30.0f}, y[] = {0.5f};
    GS_PLOT(1, 1, data, x, y, 1, 1, 1, 1, "One", "Xlab", "Ylab", "Zlab", status);
    ASSERT_EQ(status, ST_GOOD());
    const GsRegion r = inq_region(GS_INQ_DDDR);
    EXPECT_LT(r.YMIN, value);
    EXPECT_GT(r.YMAX, value);
    // The numbers of the intensity axis, all at the one column left of it.
    std::vector<int> rows;
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.points[0].x == 60) rows.push_back(c.points[0].y);
    ASSERT_GE(rows.size(), 3u);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end());
  }
  // Small values keep their range of the value +- 0.01.
  const float data[] = {5.0f};
  const float x[] = {30.0f}, y[] = {0.5f};
  GS_PLOT(1, 1, data, x, y, 1, 1, 1, 1, "One", "Xlab", "Ylab", "Zlab", status);
  expect_region(inq_region(GS_INQ_DDDR), 0.49f, 4.99f, 0.51f, 5.01f, "small value");
}

}  // namespace
