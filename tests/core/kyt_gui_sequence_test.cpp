// The graphical sequence over a numbered series of files, driven by a played
// macro on the off-screen window: the passes with #IN and #OUT, and a
// series whose last number is below its first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "temp_file.h"
#include "variable_probe.h"

namespace {

namespace fs = std::filesystem;

class GuiSequence : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    dir = test_temp_path("gui_sequence");
    fs::create_directories(dir);
    for (const char* name : {"image_001.tif", "image_002.tif", "image_003.tif", "image_005.tif"})
      std::ofstream(dir / name) << "x";
    write(dir / "run.mac", {"%!*\\ BEGINNING OF IO MACRO FILE", "%!*\\ END OF IO MACRO FILE"});
    io_variables_clear();
    // Each test is a run of its own: no answer kept from another test's
    // sequence is offered (an empty answer takes the one offered).
    kyt_sequence_new_run();
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    IO_DBDB.SEQUENCE_RUNNING = false;
    fs::remove_all(dir);
    io_variables_clear();
    OffscreenGraphicsTest::TearDown();
  }
  static void write(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const auto& l : lines) out << l << "\n";
  }
  // Plays a macro holding LINES as the answers.
  void answers(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"%!*\\ BEGINNING OF IO MACRO FILE"};
    all.insert(all.end(), lines.begin(), lines.end());
    write(dir / "answers.mac", all);
    std::string name = (dir / "answers.mac").string();
    IO_OPEN_INMACRO(false, name, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  std::string path(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(GuiSequence, PassesSetInAndOutAndOpenTheMacro) {
  // The first pass opens the macro while the answers still play: the
  // playback asks the macro's name of them.
  answers({path("run.mac"), path("image_001.tif"), path("image_003.tif"), "1", "dat",
           path("run.mac")});
  std::string macro = "kytro.mac";
  KYT_GUI_SEQUENCE(macro, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(macro, path("run.mac"));
  EXPECT_TRUE(IO_DBDB.SEQUENCE_RUNNING);
  EXPECT_EQ(inquire_variable("#IN").string, path("image_001.tif"));
  EXPECT_EQ(inquire_variable("#OUT").string, path("image_001.dat"));
  IO_CLOSE_INMACRO(status);
  for (int pass = 2; pass <= 3; ++pass) {
    KYT_GUI_SEQUENCE(macro, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_TRUE(IO_DBDB.MACRO_INPUT);
    EXPECT_EQ(inquire_variable("##COUNT").ivalue, pass);
    IO_CLOSE_INMACRO(status);
  }
  EXPECT_EQ(inquire_variable("#OUT").string, path("image_003.dat"));
  KYT_GUI_SEQUENCE(macro, status);
  EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  const std::string out = console.output();
  EXPECT_NE(out.find("      Input file = " + path("image_002.tif") + "\n"), std::string::npos);
  EXPECT_NE(out.find("INFO: *** END OF SEQUENCE ***\n"), std::string::npos);
}

// "#OUT" never names an input of the sequence.  From a played macro each
// refusal ends it (named and counted, nothing started, the images byte for
// byte).
TEST_F(GuiSequence, AnOutputExtensionThatWouldReplaceAnInputIsRefused) {
  // image_002.dat is another name of image_001.tif.
  fs::create_symlink(dir / "image_001.tif", dir / "image_002.dat");
  const std::string same = "THE EXTENSION MUST DIFFER FROM THAT OF THE IMAGES";
  const std::string replaces = "AN OUTPUT WOULD REPLACE AN INPUT FILE:";
  // The refusal's line names the extension and the reason.
  const std::string differ = " is refused: it must differ from that of the images (tif)";
  struct Row {
    std::string extension;
    std::string box;
    std::string line;
  };
  const std::vector<Row> table = {
      {"tif", same, "The extension tif" + differ},
      {".TIF", same, "The extension TIF" + differ},
      {"", same, "An empty extension" + differ},
      {"dat", replaces,
       "The extension dat is refused: an output would replace the input file " +
           path("image_002.dat")}};
  for (const Row& row : table) {
    SCOPED_TRACE(row.extension);
    screen->wipe();
    console.clear();
    IO_DBDB.SCRIPT_FAILED = false;
    answers({path("run.mac"), path("image_001.tif"), path("image_003.tif"), "1", row.extension,
             "STATISTICS"});
    std::string macro = "kytro.mac";
    KYT_GUI_SEQUENCE(macro, status);
    EXPECT_EQ(status, ST_GOOD());
    status = ST_GOOD();
    EXPECT_TRUE(drew(row.box)) << console.output();
    EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);  // the played answers ended at the refusal
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_EQ(inquire_variable("#OUT").retstat, 1);
    EXPECT_NE(console.output().find("ERROR: " + row.line + ". Macro automatically terminated.\n"),
              std::string::npos)
        << console.output();
  }
  IO_DBDB.SCRIPT_FAILED = false;
  for (const char* name : {"image_001.tif", "image_002.tif", "image_003.tif"}) {
    std::ifstream in(dir / name);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "x") << name;
  }
}

TEST_F(GuiSequence, ASeriesCountingDownEndsAtOnce) {
  answers({path("run.mac"), path("image_005.tif"), path("image_001.tif"), "", "dat"});
  std::string macro = "kytro.mac";
  KYT_GUI_SEQUENCE(macro, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
  const std::string out = console.output();
  EXPECT_EQ(out.find("INFO: Sequence counter value"), std::string::npos);
  EXPECT_NE(out.find("INFO: *** END OF SEQUENCE ***\n"), std::string::npos);
}

TEST_F(GuiSequence, ACancelledSelectionStartsNothing) {
  answers({path("run.mac"), "\\\\"});
  std::string macro = "kytro.mac";
  KYT_GUI_SEQUENCE(macro, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
  EXPECT_EQ(inquire_variable("##COUNT").retstat, 1);
}

}  // namespace

namespace {

// QUESTION for a file name through the window: the file selection, whose
// panel ends without a choice when the off-screen window has no more
// events (a window fault); the variable still gets the default.
TEST_F(OffscreenGraphicsTest, QuestionForAFileUsesTheFileSelection) {
  console.feed("INPUT FILE\nWhich file\nYES\nYES\nold.dat\nHelp\n\\\\\nFILE\n");
  io_variables_clear();
  KYT_QUESTION(1, 1, 1, 1, 1, 1, nullptr, nullptr, nullptr, "", "", "", "", status);
  EXPECT_EQ(status, kOvBase + 1);
  EXPECT_EQ(inquire_variable("FILE").string, "old.dat");
  EXPECT_FALSE(screen->calls().empty());  // the panel was drawn
  io_variables_clear();
}

}  // namespace
