// The graphical branches of the own-file writer and the input help: the
// YES/NO box and the file selection, the message box, answered by a played
// macro on the off-screen window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "played_macro.h"
#include "fio.h"
#include "offscreen_graphics_test.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

class FioGuiDialogue : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    fs::create_directories(dir);
    FIO_KYTRO_STATE = {};
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    FIO_KYTRO_STATE = {};
    fs::remove_all(dir);
    OffscreenGraphicsTest::TearDown();
  }
  void play(const std::vector<std::string>& lines) {
    const fs::path macro = dir / "answers.mac";
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  int write_kytro(const std::string& input_name) {
    int retstat = -9;
    FIO_OUT_KYTRO(true, input_name, 2, 1, 1, 1, 2, 1, x, x, data, nullptr, "title", "", "", "",
                  false, 1.0e-4f, 1.0e-4f, retstat, status);
    return retstat;
  }
  // Whether a drawn text holds TEXT.
  bool drew(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path dir = test_temp_path("fio_gui");
  const float x[2] = {0.5f, 1.5f};
  const float data[2] = {7.0f, 8.0f};
};

TEST_F(FioGuiDialogue, OwnFileWriterAsksAndOffersTheFileSelection) {
  // NO, then a name from the file selection.
  const std::string chosen = (dir / "chosen.kyt").string();
  play({"NO", chosen});
  EXPECT_EQ(write_kytro("/data/run1/image.tif"), 0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(fs::exists(chosen));
  EXPECT_EQ(FIO_KYTRO_STATE.output_name, chosen);

  // NO, then the selection cancelled: nothing written, the proposed name
  // kept, and the cancel (-1) is no failure to open.
  play({"NO", "\\\\"});
  EXPECT_EQ(write_kytro("/data/run1/image.tif"), -1);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(FIO_KYTRO_STATE.output_name, "image.kyt");

  // YES writes the proposed name, the input's base name with ".kyt".
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  play({"YES"});
  const int retstat = write_kytro("/data/run1/image.tif");
  fs::current_path(here);
  EXPECT_EQ(retstat, 0);
  EXPECT_TRUE(fs::exists(dir / "image.kyt"));
  EXPECT_TRUE(drew("USE image.kyt"));
}

// The spread-sheet writer's question in the window offers the name made
// from the input, as the other writers do: NO leaves the caller's name as
// it was; YES opens the file selection on that name.
TEST_F(FioGuiDialogue, SpreadSheetQuestionOffersTheName) {
  FIO_SPREAD_STATE = {};
  std::string output = "earlier.spr";
  int retstat = -9;
  play({"NO"});
  FIO_OUT_SPREAD(true, "/data/run1/image.tif", false, 2, 1, 1, 1, 2, 1, data, output, retstat,
                 status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew("OUTPUT FILE image.spr"));
  EXPECT_EQ(output, "earlier.spr");

  const std::string chosen = (dir / "chosen.spr").string();
  play({"YES", chosen});
  FIO_OUT_SPREAD(true, "/data/run1/image.tif", false, 2, 1, 1, 1, 2, 1, data, output, retstat,
                 status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(output, chosen);
  EXPECT_TRUE(fs::exists(chosen));
  FIO_SPREAD_STATE = {};
}

TEST_F(FioGuiDialogue, InputHelpShowsTheMessageBoxAndRestoresTheFont) {
  int font = 0;
  OV_TEXTFONT(1, status);
  play({"O.K."});
  console.clear();
  FIO_IN_HELP(true, status);
  EXPECT_EQ(status, ST_GOOD());
  OV_INQ_TEXTFONT(font, status);
  EXPECT_EQ(font, 1);
  EXPECT_TRUE(drew("FILE FORMAT INPUT CHOICES"));
  // Not through the pager.
  EXPECT_EQ(console.output().find("FILE FORMAT INPUT CHOICES"), std::string::npos);
}

}  // namespace
