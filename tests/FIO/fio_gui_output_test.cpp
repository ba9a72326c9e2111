// The graphical image output, driven by a played-back macro on the
// off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "fio.h"

namespace {

namespace fs = std::filesystem;

class GuiOutput : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    fs::create_directories(dir);
    saved_cwd = fs::current_path();
    fs::current_path(dir);
    FIO_GUI_OUTPUT_STATE = {};
    FIO_BINARY_OUT_STATE = {};
    FIO_OUTPUT_STATE = {};
  }
  void TearDown() override {
    fs::current_path(saved_cwd);
    fs::remove_all(dir);
    Widgets::TearDown();
  }
  void output(const std::string& input_name) {
    FIO_GUI_OUTPUT(input_name, 3, 2, 1, 1, 3, 2, x.data(), y.data(), data.data(), nullptr,
                   "title", "X", "Y", "Z", false, 1e-4f, 1e-4f, status);
  }
  std::vector<std::string> files_written() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir = test_temp_path("fio_gui_output");
  fs::path saved_cwd;
  std::vector<float> x = {0.5f, 1.5f, 2.5f}, y = {0.5f, 1.5f};
  std::vector<float> data = {0.0f, 1.0f, 2.4f, 300.0f, 65535.0f, 70000.0f};
};

TEST_F(GuiOutput, CancelWritesNothing) {
  play({"CANCEL"});
  output("/data/run12.tif");
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(files_written().empty());
  EXPECT_TRUE(drew_text("FILE FORMAT"));
  EXPECT_TRUE(drew_text("TIFF 16 BIT"));
  // At the menu itself CANCEL is the user escape.
  play({"CANCEL"});
  std::string format;
  FIO_INP_OUTPUT(format, status);
  EXPECT_EQ(status, kStatusUserEscape);
}

TEST_F(GuiOutput, BinaryAlwaysTwoBytesWithItsHeaderFile) {
  FIO_OUTPUT_STATE.header_file = false;  // the keyboard's switch does not count
  play({"?", "O.K.", "BINARY"});
  output("/data/run12.tif");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(FIO_GUI_OUTPUT_STATE.format, "BINARY");
  EXPECT_EQ(files_written(), (std::vector<std::string>{"run12.bin", "run12.bin.info"}));
  const std::string bytes = read_file(dir / "run12.bin");
  ASSERT_EQ(bytes.size(), 12u);
  // Big-endian, rounded: 2.4 -> 2, 70000 -> 65535.
  EXPECT_EQ(bytes.substr(4, 2), std::string("\x00\x02", 2));
  EXPECT_EQ(bytes.substr(10, 2), std::string("\xFF\xFF", 2));
  // "?" showed the 15 help lines before the choice.
  EXPECT_TRUE(drew_text("CBF: Crystallographic Binary File"));
}

TEST_F(GuiOutput, TiffBitsFollowTheButton) {
  play({"TIFF 8 BIT"});
  output("a8.kyt");
  play({"TIFF 16 BIT"});
  output("a16.kyt");
  ASSERT_EQ(status, ST_GOOD());
  // The BitsPerSample entry (tag 258) of the little-endian header, and the
  // strip byte count (tag 279): 6 pixels of 1 and of 2 bytes.
  for (const auto& [file, bits] : {std::pair{"a8.tif", 8}, std::pair{"a16.tif", 16}}) {
    const std::string t = read_file(dir / file);
    ASSERT_GE(t.size(), 512u);
    EXPECT_EQ(t.substr(34, 2), std::string("\x02\x01", 2));
    EXPECT_EQ(static_cast<unsigned char>(t[42]), bits);
    EXPECT_EQ(t.substr(106, 2), std::string("\x17\x01", 2));
    EXPECT_EQ(static_cast<unsigned char>(t[114]), 6 * bits / 8);
  }
}

TEST_F(GuiOutput, HelpInFontTwoThenTheMenuAgain) {
  int font = 0;
  OV_INQ_TEXTFONT(font, status);
  play({"HELP", "O.K.", "CBF"});
  output("x.kyt");
  EXPECT_EQ(status, ST_GOOD());
  bool title_drawn = false;
  for (const auto& t : texts())
    title_drawn = title_drawn || t.find("KYTRO FILE FORMAT OUTPUT CHOICES") != std::string::npos;
  EXPECT_TRUE(title_drawn);
  int after = -1;
  OV_INQ_TEXTFONT(after, status);
  EXPECT_EQ(after, font);
  EXPECT_TRUE(files_written().empty());  // CBF writes nothing
  const auto& text = fio_gui_output_help_text();
  EXPECT_EQ(text.size(), 87u);
  for (const auto& line : text) EXPECT_LE(line.size(), 52u) << line;
}

TEST_F(GuiOutput, WriterFailuresBecomeWarningBoxes) {
  // The proposed name is a folder: the open fails (1).
  fs::create_directories(dir / "folder.bin");
  play({"BINARY"});
  output("folder.kyt");
  EXPECT_EQ(FIO_GUI_OUTPUT_STATE.retstat, 1);
  EXPECT_TRUE(drew_text("ERROR IN OPENING FILE"));
  EXPECT_TRUE(drew_text("OUTPUT FILE COULD NOT BE OPENED"));
  EXPECT_FALSE(drew_text("ERROR OCCURRED DURING FILE OUTPUT"));

  // A file system that is full: the writing fails (2).
  if (fs::exists("/dev/full")) {
    fs::create_symlink("/dev/full", dir / "full.bin");
    screen->wipe();
    play({"BINARY"});
    output("full.kyt");
    EXPECT_EQ(FIO_GUI_OUTPUT_STATE.retstat, 2);
    EXPECT_TRUE(drew_text("ERROR IN WRITING OUTPUT FILE"));
    EXPECT_TRUE(drew_text("ERROR OCCURRED DURING FILE OUTPUT"));
  }
  EXPECT_EQ(status, ST_GOOD());

  // A return flag of 3 shows no box; bad dimensions are refused.
  std::string out_file;
  int ret = 0;
  FIO_GUI_OUT("x", "NONE", false, 0, 2, 1, 1, 1, 1, x.data(), y.data(), data.data(), nullptr,
              "", "", "", "", false, -1.0f, -1.0f, 1e-4f, 1e-4f, out_file, ret, status);
  EXPECT_EQ(status, kFioBase + 1);
}

}  // namespace
