// The banner page drawn on the off-screen window, the console banner and
// the exit trailer.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "gs.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"

namespace {

// The graphics system open on the off-screen window (portrait, 500 x 707).
class BannerPage : public OffscreenGraphicsTest {
 protected:
  // The pixel at page position (X, Y): 707 pixels per page unit, Y upwards.
  std::uint32_t page_pixel(float x, float y) const {
    return screen->at(static_cast<int>(x * 707.0f), 706 - static_cast<int>(y * 707.0f));
  }
  // The pixel a fill in basic colour COLOUR gives, drawn at the page corner.
  std::uint32_t fill_of(int colour) {
    GS_FILLSTYLE(1, colour, status);
    GS_RECTANGLE(0.0f, 0.0f, 0.01f, 0.01f, false, true, status);
    return page_pixel(0.005f, 0.005f);
  }
};

TEST_F(BannerPage, PortraitColoursAtProbePoints) {
  KYT_DRAW_BANNER("V12.043", true, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::uint32_t background = page_pixel(0.005f, 0.3f);
  const std::uint32_t panel = page_pixel(0.35f, 0.9f);
  const std::uint32_t triangle = page_pixel(0.35f, 0.45f);
  const std::uint32_t frame = page_pixel(0.028284f, 0.8f);  // first frame at X = 2m
  // Margin 0.7071 / 50: the panel spans Y 0.6 to 0.985858.
  const std::uint32_t above_panel = page_pixel(0.35f, 0.995f);
  const std::uint32_t panel_bottom = page_pixel(0.35f, 0.605f);
  const std::uint32_t below_panel = page_pixel(0.005f, 0.595f);
  // The version text, centred at X = W / 2 above Y = 0.285858.
  int black = 0;
  for (float x = 0.30f; x < 0.41f; x += 0.0014f)
    for (float y = 0.287f; y < 0.315f; y += 0.0014f) black += page_pixel(x, y) == 0x000000u;

  EXPECT_EQ(background, fill_of(kGsWhite));
  EXPECT_EQ(above_panel, fill_of(kGsWhite));
  EXPECT_EQ(below_panel, fill_of(kGsWhite));
  EXPECT_EQ(panel, fill_of(kGsOrange));
  EXPECT_EQ(panel_bottom, fill_of(kGsOrange));
  EXPECT_EQ(triangle, fill_of(kGsYellow));
  EXPECT_EQ(frame, fill_of(kGsBlue));
  EXPECT_NE(panel, triangle);
  EXPECT_GT(black, 10);
  // The whole page is recorded as the drawn region for later clicks.
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
  EXPECT_FLOAT_EQ(xmax, 0.7071f);
  EXPECT_FLOAT_EQ(ymax, 1.0f);
}

TEST_F(BannerPage, ProgramNameInFiveLettersWithoutAWarning) {
  KYT_DRAW_BANNER("V12.043", true, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output().find("WARNING"), std::string::npos);
  const auto fills = calls("fill_polygon");
  const std::uint32_t blue = fill_of(kGsBlue), magenta = fill_of(kGsMagenta);
  int blue_fills = 0, magenta_fills = 0;
  for (const auto& f : fills) {
    blue_fills += f.rgb == blue;
    magenta_fills += f.rgb == magenta;
  }
  // "k", "t", "o" in blue, "y", "r" in magenta: two strokes each.
  EXPECT_EQ(blue_fills, 6);
  EXPECT_EQ(magenta_fills, 4);
}

TEST(BannerText, ConsoleBannerAndTrailer) {
  const auto banner = kyt_version_banner("V12.043");
  ASSERT_EQ(banner.size(), 15u);
  EXPECT_EQ(banner[1], "                      PROGRAM  KYTRO  Version: V12.043");
  EXPECT_EQ(banner[4], "KYTRO: 2-D Detector Calibration/Correction; File re-formatting; 2-D Fitting");
  for (const auto& line : kyt_logo_lines()) EXPECT_EQ(line.size(), 68u);
  EXPECT_EQ(kyt_logo_lines().size(), 16u);

  ConsoleCapture console;
  int status = ST_GOOD();
  KYT_TRAILER("V12.043", false, status);
  const std::string rule(78, '-');
  const std::string out = console.output();
  EXPECT_NE(out.find(rule + "\nINFO: BYE: KYTRO V12.043 exited by user command\n \n"
                            "INFO: (No commercial software is used within KYTRO.)\n" +
                     rule + "\n \n"),
            std::string::npos);
  console.clear();
  KYT_TRAILER("V12.043", true, status);
  EXPECT_NE(console.output().find(rule + "\nINFO: BYE: KYTRO V12.043 end of input\n \n"),
            std::string::npos);
  EXPECT_EQ(console.output().find("exited by user command"), std::string::npos);
  EXPECT_EQ(out.rfind(" KK      KK    YY", 0), std::string::npos);  // an empty line comes first
  status = 123;
  console.clear();
  KYT_TRAILER("V12.043", false, status);
  EXPECT_EQ(console.output(), "");
}

}  // namespace
