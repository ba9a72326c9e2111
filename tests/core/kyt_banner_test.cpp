// The banner page drawn on the off-screen window, the console banner and
// the exit trailer.
#include <gtest/gtest.h>

#include <string>

#include "../OV/ov_window_fixture.h"
#include "kyt.h"

namespace {

class BannerPage : public OvWindowTest {
 protected:
  // The pixel at page position (X, Y): 707 pixels per page unit, Y upwards.
  std::uint32_t page_pixel(float x, float y) const {
    return screen->at(static_cast<int>(x * 707.0f), 706 - static_cast<int>(y * 707.0f));
  }
};

TEST_F(BannerPage, PortraitColoursAtProbePoints) {
  KYT_DRAW_BANNER("V12.043", true, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::uint32_t panel = ov_x11_colour(9);
  const std::uint32_t frame = ov_x11_colour(5);
  EXPECT_EQ(page_pixel(0.005f, 0.3f), 0xFFFFFFu);  // background, colour 2
  EXPECT_EQ(page_pixel(0.35f, 0.9f), panel);       // upper panel, colour 9
  EXPECT_EQ(page_pixel(0.35f, 0.45f), 0xFFFF00u);  // lower triangle, colour 6 (yellow)
  EXPECT_EQ(page_pixel(0.35f, 0.4f), 0xFFFF00u);
  // Margin 0.7071 / 50: the panel spans Y 0.6 to 0.985858; outside it, white.
  EXPECT_EQ(page_pixel(0.35f, 0.995f), 0xFFFFFFu);
  EXPECT_EQ(page_pixel(0.35f, 0.61f), panel);
  // The first frame at X = 2m = 0.028284, in colour 5.
  EXPECT_EQ(page_pixel(0.028284f, 0.8f), frame);
  // The version text, centred at X = W / 2 above Y = 0.285858, in black.
  int black = 0;
  for (float x = 0.30f; x < 0.41f; x += 0.0014f)
    for (float y = 0.287f; y < 0.315f; y += 0.0014f) black += page_pixel(x, y) == 0x000000u;
  EXPECT_GT(black, 10);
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
  KYT_TRAILER("V12.043", status);
  const std::string rule(78, '-');
  const std::string out = console.output();
  EXPECT_NE(out.find(rule + "\nINFO: BYE: KYTRO V12.043 exited by user command\n \n"
                            "INFO: (No commercial software is used within KYTRO.)\n" +
                     rule + "\n \n"),
            std::string::npos);
  EXPECT_EQ(out.rfind(" KK      KK    YY", 0), std::string::npos);  // an empty line comes first
  status = 123;
  console.clear();
  KYT_TRAILER("V12.043", status);
  EXPECT_EQ(console.output(), "");
}

}  // namespace
