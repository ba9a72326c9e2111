// The calibrant choice and the user's calibrant file chosen through the file
// selection, answered by a played macro on the off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "played_macro.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// The fixture feeds the calibrant questions from a macro file or from queued clicks, then lets the
// tests check the returned item, the status and the text drawn. The status and screen come from
// the base fixture and carry over between calls, so a test that provokes an error or looks for
// particular drawing must reset them itself. Clicks are used only once the macro is closed.
class KytCalibrantChoice : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    fs::create_directories(dir);
    kyt_set_services();
  }
  // The macro file lies in the directory removed here, so it is closed first, with a status of its
  // own that does not depend on what the test left behind.
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    fs::remove_all(dir);
    OffscreenGraphicsTest::TearDown();
  }
  // Each call rewrites the same file and opens it afresh. The assertion ends only this helper, so
  // a test goes on after a failed opening.
  void play(const std::vector<std::string>& lines) {
    const fs::path macro = dir / "answers.mac";
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // The defaults cover the whole 4 x 3 image. The status is left for the caller to check.
  std::string choose(int xend = 4, int yend = 3) {
    std::string item;
    KYT_INP_CALIBRANT(4, 3, 1, 1, xend, yend, false, axis, axis, data, mask, "image", "x", "y",
                      "z", 1.0e-4f, 1.0e-4f, kKytCalibrantItemLength, item, status);
    return item;
  }

  fs::path dir = test_temp_path("kyt_calibrant_choice");
  // Serves both directions; the image is 3 rows high, so y needs only the first three centres.
  const float axis[4] = {0.5f, 1.5f, 2.5f, 3.5f};
  const float data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::uint8_t mask[12] = {};
};

TEST_F(KytCalibrantChoice, HelpTextsBringTheMenuBackAndTheItemComesBackPadded) {
  // The help boxes of the question read nothing of the macro.
  play({"?", "HELP", "CERIUM DIOXIDE"});
  // One call takes all three answers: the first two only show help, the third ends the question.
  const std::string item = choose();
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(item, "CERIUM DIOXIDE      ");
  EXPECT_TRUE(drew("CALIBRATION CHOICE"));
  EXPECT_TRUE(drew("?: This list of menu choice explanations"));
  EXPECT_TRUE(drew("Select the type of calibrant sample you have"));

  // The chosen text names the built-in table: cerium dioxide has 15 rings.
  float d[kKytMaxCalibrantRings];
  int n = 0;
  // The item is passed with its trailing blanks, so the lookup has to accept the padded form.
  ASSERT_TRUE(kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, n, d));
  EXPECT_EQ(n, 15);

  for (const std::string choice : {"CANCEL", "USER DEFINED", "PARAFFIN WAX"}) {
    play({choice});
    // Twenty blanks are added and the text cut at 20, so CANCEL gains 14.
    EXPECT_EQ(choose(), (choice + std::string(20, ' ')).substr(0, 20)) << choice;
  }
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(KytCalibrantChoice, PlayedBackChoiceInAnyCaseGivesTheItemAsItReads) {
  // A recorded choice plays back upper-cased; the next line is left for
  // the next question.
  for (const std::string played : {"ALUMINA (AL2O3)", "alumina (al2o3)", "alum"}) {
    play({played, "NEXT"});
    EXPECT_EQ(choose(), "ALUMINA (Al2O3)     ") << played;
    ASSERT_EQ(status, ST_GOOD());
    std::string next;
    int length = 0;
    // Reading NEXT here shows that the choice took exactly one line of the macro.
    IO_INPS(false, "NEXT LINE", 1, {"h"}, 1, {"e"}, 1, length, next, status);
    EXPECT_EQ(next, "NEXT") << played;
  }
  float d[kKytMaxCalibrantRings];
  int n = 0;
  EXPECT_TRUE(kyt_calibrant_dspacings("ALUMINA (Al2O3)     ", kKytMaxCalibrantRings, n, d));
}

TEST_F(KytCalibrantChoice, AClickBesideTheButtonsReturnsToTheSameMenu) {
  // A first choice records where the buttons are.
  play({"CANCEL"});
  choose();
  ASSERT_EQ(status, ST_GOOD());
  int s = ST_GOOD();
  IO_CLOSE_INMACRO(s);
  const auto& m = GS_DRAWN_MENU;
  ASSERT_EQ(m.NUM_ITEMS, 10);
  // A click well away from the menu panel, then the ninth button.
  const float bx = m.XMIN > 0.3f ? 0.05f : 0.95f * m.XMAX + 0.05f;
  // With XMAX at 0.2, bx is 0.24, a twentieth of the way from the panel to 1.
  click(bx, 0.5f * (m.YMIN + m.YMAX));
  click(0.5f * (m.BUTTON_XMIN[8] + m.BUTTON_XMAX[8]), 0.5f * (m.BUTTON_YMIN[8] + m.BUTTON_YMAX[8]));
  EXPECT_EQ(choose(), "SILICON             ");
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(KytCalibrantChoice, AClickOnTheImageShowsThePixel) {
  play({"CANCEL"});
  choose();
  ASSERT_EQ(status, ST_GOOD());
  int s = ST_GOOD();
  IO_CLOSE_INMACRO(s);
  const auto& m = GS_DRAWN_MENU;
  // The plot sets the world coordinates that OV_WC2PC converts below; 2.2 and 1.3 fall off centre
  // in the third column and second row.
  GS_PLOT(4, 3, data, axis, axis, 1, 1, 4, 3, "image", "x", "y", "z", status);
  // Pixel (3, 2) holds 7; then the ninth button.
  click(OV_WC2PC(true, 2.2f, status), OV_WC2PC(false, 1.3f, status));
  click(0.5f * (m.BUTTON_XMIN[8] + m.BUTTON_XMAX[8]), 0.5f * (m.BUTTON_YMIN[8] + m.BUTTON_YMAX[8]));
  // Clears what the plot drew, so the texts found below come from the choice itself.
  screen->wipe();
  EXPECT_EQ(choose(), "SILICON             ");
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew(" X = 3"));
  EXPECT_TRUE(drew(" Y = 2"));
  EXPECT_TRUE(drew("  I = " + IO_RTOC(7.0f)));
}

TEST_F(KytCalibrantChoice, BadRegionDrawsNothing) {
  struct Case { int xend, yend, code; };
  // Column 5 is past the 4 there are and column 0 before the first, both code 5; row 4 is past the
  // 3 rows, code 6.
  for (const Case c : {Case{5, 3, 5}, Case{0, 3, 5}, Case{4, 4, 6}}) {
    status = ST_GOOD();
    screen->wipe();
    choose(c.xend, c.yend);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_TRUE(screen->calls().empty());
  }
  status = ST_GOOD();
}

TEST_F(KytCalibrantChoice, UserFileChosenReadInMetresAndOfferedNextTime) {
  const fs::path file = dir / "mine.Ds";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(file) << "3.1355\n1.9201\n";
  play({file.string()});
  float d[15];
  // Starting at -1 shows that the call really sets both values.
  int retstat = -1, number = -1;
  KYT_CALIBRANT_USER(15, retstat, number, d, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  ASSERT_EQ(number, 2);
  EXPECT_FLOAT_EQ(d[0], 3.1355e-10f);
  EXPECT_FLOAT_EQ(d[1], 1.9201e-10f);
  EXPECT_EQ(kyt_calibrant_user_default_file(status), file.string());

  // A cancelled selection: non-zero return status, values untouched.
  play({"\\\\"});
  retstat = 0;
  number = -1;
  KYT_CALIBRANT_USER(15, retstat, number, d, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(retstat, 0);
  EXPECT_EQ(number, -1);

  // Room for no rings at all is refused with an error status, unlike a cancelled selection, which
  // leaves the status good.
  KYT_CALIBRANT_USER(0, retstat, number, d, status);
  EXPECT_EQ(status, kKytBase + 1);
  status = ST_GOOD();
}

}  // namespace
