// The start-up form of the array sizes, answered by a played macro and by
// clicks on the off-screen window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "played_macro.h"
#include "gs.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"
#include "temp_file.h"

namespace {

class SizesForm : public OffscreenGraphicsTest {
 protected:
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    std::filesystem::remove(macro);
    OffscreenGraphicsTest::TearDown();
  }
  void play(const std::vector<std::string>& lines) {
    macro = test_temp_path("sizes");
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  bool drew(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text == text) return true;
    return false;
  }
  // The user clicks at the page point X, Y (707 pixels per page unit).
  void click(float x, float y) {
    screen->push_click(static_cast<int>(x * 707.0f + 0.5f),
                       static_cast<int>(707.0f - y * 707.0f + 0.5f));
  }

  std::filesystem::path macro;
  int xmaxdat = 512, ymaxdat = 1024;
  bool memory = true, variances = false;
};

TEST_F(SizesForm, OkHandsBackTheChangedValues) {
  play({"X-DIMENSION", "2048", "MEMORY", "NO", "VARIANCES", "YES", "O.K."});
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(xmaxdat, 2048);
  EXPECT_EQ(ymaxdat, 1024);
  EXPECT_FALSE(memory);
  EXPECT_TRUE(variances);
  for (const auto& text : {"DIMENSIONS OF PROGRAM ARRAYS", "(need to be big enough to store",
                           "X-DIMENSION", "VARIANCES", "512", "1024", "YES", "NO"})
    EXPECT_TRUE(drew(text)) << text;
}

TEST_F(SizesForm, CancelIsTheUserEscapeAndChangesNothing) {
  play({"X-DIMENSION", "2048", "MEMORY", "NO", "CANCEL"});
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(xmaxdat, 512);
  EXPECT_TRUE(memory);
}

TEST_F(SizesForm, DimensionsAboveTheFormsRangeAreRefused) {
  // The refused answer is followed by the help and prompt boxes (each ended
  // by the macro's "O.K.") and the question again.
  play({"X-DIMENSION", "100001", "O.K.", "O.K.", "100000", "O.K."});
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(xmaxdat, 100000);
}

TEST_F(SizesForm, ClickedOnTheWindow) {
  play({"CANCEL"});  // learns where the form puts its buttons
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  ASSERT_EQ(status, kStatusUserEscape);
  ST_DEF_SYSTEM(status);
  IO_CLOSE_INMACRO(status);
  // O.K. is the first of the five buttons of the control bar; the
  // variables' buttons are one column, MEMORY the third of four rows.
  const GsRegion bar = GS_DB_FORM.CONTROL, change = GS_DB_FORM.CHANGE;
  const float row = (change.YMAX - change.YMIN) / 4;
  screen->wipe();
  click((change.XMIN + change.XMAX) / 2, change.YMAX - 2.5f * row);
  click(bar.XMIN + (bar.XMAX - bar.XMIN) / 10, (bar.YMIN + bar.YMAX) / 2);
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(memory);
  EXPECT_EQ(xmaxdat, 512);
}

}  // namespace
