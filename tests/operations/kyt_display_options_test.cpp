// The options menu and its sub-menus, played from macros on the off-screen
// window: colour tables, the rotation of the colour table, grid lines, the
// page position, the aspect ratio and the texts of the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help_lines.h"
#include "kyt.h"
#include "macro_graphics_test.h"

namespace {

constexpr int kN = 20;

class OptionsMenu : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    data.assign(kN * kN, 0.0f);
    for (int k = 0; k < kN * kN; ++k) data[static_cast<std::size_t>(k)] = float(k % 37);
    for (int i = 0; i < kN; ++i) axis.push_back(i + 0.5f);
  }
  void options(const std::vector<std::string>& lines) {
    play(lines);
    KYT_OPTIONS(kN, kN, kN, kN, axis.data(), axis.data(), data.data(), nullptr, title, xlabel,
                ylabel, zlabel, 1.0e-4f, 1.0e-4f, false, xs, ys, xe, ye, print_type, status);
  }
  void rotate(const std::vector<std::string>& lines) {
    play(lines);
    KYT_ROTATELUT(kN, kN, kN, kN, axis.data(), axis.data(), data.data(), nullptr, title, xlabel,
                  ylabel, zlabel, false, xs, ys, xe, ye, status);
  }
  int drawn(const std::string& text) const {
    int n = 0;
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) ++n;
    return n;
  }

  std::vector<float> data, axis;
  std::string title = "Options test", xlabel = "X", ylabel = "Y", zlabel = "Z";
  std::string print_type = "before";
  int xs = 1, ys = 1, xe = kN, ye = kN;
};

TEST_F(OptionsMenu, DefaultUndoesTheRotationsOfTheRun) {
  rotate({"DEFAULT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(kyt_lut_total_rotation(), 0);
  const auto unrotated = OV_DB_COLOURS.TABLE;
  rotate({"- 10", "+  1", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(kyt_lut_total_rotation(), -9);
  EXPECT_NE(OV_DB_COLOURS.TABLE, unrotated);
  rotate({"DEFAULT", "EXIT"});  // +9
  EXPECT_EQ(kyt_lut_total_rotation(), 0);
  EXPECT_EQ(OV_DB_COLOURS.TABLE, unrotated);
  rotate({"DEFAULT", "EXIT"});  // 0: nothing changes
  EXPECT_EQ(kyt_lut_total_rotation(), 0);
  EXPECT_EQ(OV_DB_COLOURS.TABLE, unrotated);
}

TEST_F(OptionsMenu, ColoursKeepTheTableInForceOnLeaving) {
  options({"COLOURS", "TEMPERATURE", "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  int choice = 0, levels = 0, length = 0, retstat = 0;
  GS_INQ_LUTCHOICE(choice, levels, status);
  EXPECT_EQ(choice, 8);
  std::string value;
  IO_INQ_KEYVALUE("COLOUR_TABLE", length, value, retstat, status);
  EXPECT_EQ(value, "TEMPERATURE");
  // Only the help looked at: the key still holds the table in force.
  IO_SET_KEYVALUE("COLOUR_TABLE", 4, "NONE", retstat, status);
  options({"COLOURS", "HELP", "O.K.", "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  IO_INQ_KEYVALUE("COLOUR_TABLE", length, value, retstat, status);
  EXPECT_EQ(value, "TEMPERATURE");
  EXPECT_GE(drawn("Colour Table Selection Menu"), 1);
}

TEST_F(OptionsMenu, GridTogglesHoldOnExitAndThePositionIsSpannedByTheClicks) {
  GS_SET_GRID(false, false, false, false, status);
  options({"GRID", "HORIZONTAL COARSE", "VERTICAL FINE", "EXIT", "POSITION", "0.6", "0.7", "0.2",
           "0.1", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  bool grid[4] = {false, true, true, false};
  GS_INQ_GRID(grid[0], grid[1], grid[2], grid[3], status);
  EXPECT_TRUE(grid[0]);
  EXPECT_FALSE(grid[1]);
  EXPECT_FALSE(grid[2]);
  EXPECT_TRUE(grid[3]);
  EXPECT_GE(drawn("NO HORIZONTAL COARSE"), 1);  // the toggled item
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  GS_INQ_GPP(x0, y0, x1, y1, status);
  EXPECT_FLOAT_EQ(x0, 0.2f);
  EXPECT_FLOAT_EQ(y0, 0.1f);
  EXPECT_FLOAT_EQ(x1, 0.6f);
  EXPECT_FLOAT_EQ(y1, 0.7f);
  // Two clicks on one vertical line: refused, the position kept.
  options({"POSITION", "0.4", "0.2", "0.4", "0.6"});
  EXPECT_EQ(status, kGsBase + 13);
  GS_INQ_GPP(x0, y0, x1, y1, status = ST_GOOD());
  EXPECT_FLOAT_EQ(x0, 0.2f);
}

TEST_F(OptionsMenu, TextsAndAspectRatio) {
  bool keep = false;
  GS_SET_IASPECT(true, status);
  // The default answer draws nothing again; "NO" redraws the picture.
  options({"ASPECT RATIO", "YES", "TITLE", "New title", "ASPECT RATIO", "NO", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(title, "New title");
  GS_INQ_IASPECT(keep, status);
  EXPECT_FALSE(keep);
  EXPECT_EQ(drawn("Options test"), 0);
  EXPECT_EQ(drawn("New title"), 2);  // after TITLE and after ASPECT RATIO "NO"
  EXPECT_EQ(print_type, "image");
  // The keyboard question sets the flag even when it is unchanged.
  play({"YES"});
  KYT_ASPECTRATIO(status);
  GS_INQ_IASPECT(keep, status);
  EXPECT_TRUE(keep);
  EXPECT_NE(console.output().find("AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY"),
            std::string::npos);
}

TEST_F(OptionsMenu, RefusesARegionOutsideTheArrays) {
  xe = kN + 1;
  options({"EXIT"});
  EXPECT_EQ(status, kKytBase + 5);
}

}  // namespace

namespace {

TEST(ColoursHelp, TextHasItsLengthWidthHeadingAndEnd) {
  expect_help_text(console_help_lines(KYT_COLOURSHELP), "-----", 68, 44,
                   "Colour Table Selection Menu");
}

}  // namespace
