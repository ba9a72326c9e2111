// Printing: pictures drawn again into one PostScript file, its name from
// the dialogue, its workstation type from the settings, its end line, and
// the file rendered by Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "played_macro.h"
#include "console_capture.h"
#include "file_size_limit.h"
#include "fresh_graphics_state.h"
#include "gs.h"
#include "ov_device_memory.h"
#include "ps_render.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> file_lines(const fs::path& path) {
  std::istringstream in(read_file(path));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

int slot_of(int wkid) {
  for (int k = 0; k < OV_DB_SYSTEM.NUM_WK; ++k)
    if (OV_DB_SYSTEM.WKID[k] == wkid) return k;
  return -1;
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_graphics_state();
    ov_select_device(OvDeviceKind::kMemory);
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
    path = test_temp_path("print").concat(".ps");
    console.clear();
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    s = ST_GOOD();
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
    IO_DBDB.OUTPUT_FAILED = false;
    fs::remove(path);
    fs::remove(macro);
  }
  // Plays a macro whose lines answer the next prompts.
  void play(const std::vector<std::string>& answers) {
    macro = test_temp_path("print").concat(".mac");
    open_played_macro(macro, answers, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // A box of page coordinates filled in colour index COLOUR.
  void picture(int colour, float x1, float y1, float x2, float y2) {
    OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
    OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
    OV_FILLCOLOUR(colour, status);
    const float x[] = {x1, x2, x2, x1}, y[] = {y1, y1, y2, y2};
    OV_FILLAREA(4, x, y, status);
  }
  int state(int wkid) const {
    const int k = slot_of(wkid);
    return k < 0 ? -1 : OV_DB_SYSTEM.STATE[static_cast<std::size_t>(k)];
  }

  ConsoleCapture console;
  int status = ST_GOOD();
  fs::path path, macro;
};

// With the graphical interface the file name is typed into the window's
// text box.
TEST_F(Printing, GraphicalNameComesFromTheTextBox) {
  auto* screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
  ASSERT_NE(screen, nullptr);
  screen->push_text(path.string());
  screen->push_key(13);
  bool printing = false;
  GS_ON_PRINT(true, printing, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_TRUE(printing);
  EXPECT_EQ(state(kGsPostScriptWorkstation), kOvStateActive);
  GS_OFF_PRINT(status);
  GS_CLOSE_PS(status);
  EXPECT_EQ(status, ST_GOOD());
  // The file takes its name when it is closed complete.
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(Printing, TwoPicturesLandInOneFileOfTwoPages) {
  play({path.string()});
  bool printing = false;
  GS_ON_PRINT(false, printing, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_TRUE(printing);
  EXPECT_NE(console.output().find("INFO: Writing graphics file: Please wait"), std::string::npos);
  EXPECT_EQ(state(kGsWindowWorkstation), kOvStateOpen);
  EXPECT_EQ(state(kGsPostScriptWorkstation), kOvStateActive);
  EXPECT_EQ(OV_DB_SYSTEM.TYPE[static_cast<std::size_t>(slot_of(2))], 21);
  picture(3, 0.1f, 0.1f, 0.3f, 0.3f);  // red
  GS_OFF_PRINT(status);
  EXPECT_EQ(state(kGsWindowWorkstation), kOvStateActive);
  EXPECT_EQ(state(kGsPostScriptWorkstation), kOvStateOpen);

  // The second picture: no second question (the macro has no more lines).
  GS_ON_PRINT(false, printing, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_TRUE(printing);
  picture(4, 0.4f, 0.4f, 0.6f, 0.6f);  // green
  GS_OFF_PRINT(status);
  GS_CLOSE_PS(status);
  EXPECT_EQ(status, ST_GOOD());
  bool open = true;
  GS_INQ_PSFILE(open, status);
  EXPECT_FALSE(open);
  EXPECT_EQ(slot_of(kGsPostScriptWorkstation), -1);

  const auto lines = file_lines(path);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "%!PS-Adobe-2.0");
  EXPECT_EQ(lines.back(), "% End of PostScript file");
  EXPECT_EQ(lines[lines.size() - 2], "showpage");  // its page set-up taken back
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "showpage"), 2);

  const auto r = ps_render(path);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.png_pages, 2);
  ASSERT_EQ(r.pages.size(), 2u);
  auto paper = [](double u) { return 180.0 + 7871.0 * u; };
  EXPECT_EQ(r.pages[0].at(paper(0.2), paper(0.2) + 50), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(r.pages[0].at(paper(0.5), paper(0.5) + 50), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(r.pages[1].at(paper(0.5), paper(0.5) + 50), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(r.pages[1].at(paper(0.2), paper(0.2) + 50), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(Printing, TheWorkstationTypeFollowsTheColourFlagAndPageFormat) {
  struct Case {
    bool colour;
    int format;
    int type;
  } cases[] = {{true, 0, 21}, {true, 3, 22}, {false, 2, 23}, {false, 1, 24}};
  for (const auto& c : cases) {
    GS_SET_POSTSCRIPT(c.colour, 0, 0, status);
    GS_SET_WINDOWFORMAT(c.format, status);
    GS_OPEN_PS(path.string(), status);
    ASSERT_EQ(status, ST_GOOD());
    const int k = slot_of(kGsPostScriptWorkstation);
    ASSERT_GE(k, 0);
    EXPECT_EQ(OV_DB_SYSTEM.TYPE[static_cast<std::size_t>(k)], c.type);
    EXPECT_EQ(OV_DB_SYSTEM.STATE[static_cast<std::size_t>(k)], kOvStateOpen);
    // A second open while one is open changes nothing.
    GS_OPEN_PS("other.ps", status);
    EXPECT_FALSE(fs::exists("other.ps"));
    GS_CLOSE_PS(status);
    EXPECT_EQ(file_lines(path).back(), "% End of PostScript file");
  }
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Printing, NoNameNoFileAndFailuresLeaveTheWindowActive) {
  console.feed("\n");
  bool printing = true;
  GS_ON_PRINT(false, printing, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(printing);
  EXPECT_EQ(slot_of(kGsPostScriptWorkstation), -1);
  EXPECT_EQ(state(kGsWindowWorkstation), kOvStateActive);

  GS_OPEN_PS("   ", status);
  EXPECT_EQ(status, 140033);

  status = ST_GOOD();
  console.clear();
  const fs::path blocked = path / "inside.ps";  // PATH itself does not exist
  console.feed(blocked.string() + "\n");
  GS_ON_PRINT(false, printing, status);
  EXPECT_EQ(status, 11000);
  EXPECT_FALSE(printing);
  EXPECT_EQ(state(kGsWindowWorkstation), kOvStateActive);
  const std::string out = console.output();
  EXPECT_NE(out.find("ERROR: Failed to open ASCII text file. May be you do not\n"
                     "       have write permission.\n"
                     " \n"
                     "       Input/output error code = "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("       (This value is system dependent; see system documentation.)\n \n"),
            std::string::npos);
  // The one report of the failed open: none of the replacement's own.
  EXPECT_EQ(out.find("Error in opening file"), std::string::npos) << out;

  // Closing with no file open writes nothing.
  status = ST_GOOD();
  console.clear();
  GS_CLOSE_PS(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
}

// An old file of the name stays as it was while the new one is written
// and is replaced only when the new one is closed complete; a file the
// disk does not take (here a size limit) leaves it, naming the file and
// the reason.
TEST_F(Printing, AnOldFileIsReplacedOnlyByACompleteNewOne) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "room");
    std::ofstream(path) << "old\n";
    console.clear();
    IO_DBDB.OUTPUT_FAILED = false;
    GS_OPEN_PS(path.string(), status);
    ASSERT_EQ(status, ST_GOOD());
    {
      std::optional<FileSizeLimit> limit;
      if (full) limit.emplace(64);
      picture(2, 0.1f, 0.1f, 0.5f, 0.5f);
      EXPECT_EQ(read_file(path), "old\n");
      GS_CLOSE_PS(status);
    }
    // The failed file counts against the run whatever becomes of the
    // status.
    EXPECT_EQ(IO_DBDB.OUTPUT_FAILED, full);
    if (full) {
      EXPECT_NE(status, ST_GOOD());
      EXPECT_EQ(read_file(path), "old\n");
      EXPECT_NE(console.output().find("WARNING: Error in writing file " + path.string() +
                                      ": File too large\n"),
                std::string::npos)
          << console.output();
    } else {
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_EQ(file_lines(path).back(), "% End of PostScript file");
    }
    std::string left;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
      if (entry.path().filename().string().rfind("." + path.filename().string(), 0) == 0)
        left += entry.path().string();
    EXPECT_EQ(left, "");
    status = ST_GOOD();
  }
}

TEST_F(Printing, ClosingTheGraphicsEndsAnOpenFile) {
  GS_OPEN_PS(path.string(), status);
  int s = ST_GOOD();
  GS_CLOSE_GRAPHICS(s);
  EXPECT_EQ(s, ST_GOOD());
  EXPECT_EQ(file_lines(path).back(), "% End of PostScript file");
  bool open = true;
  GS_INQ_PSFILE(open, s);
  EXPECT_FALSE(open);
  gs_open_graphics({"kytro"}, status);  // for the fixture's own close
}

}  // namespace
namespace {

TEST_F(Printing, LandscapeGraphWithItsTitleLiesInsideThePrintedArea) {
  GS_CLOSE_GRAPHICS(status);
  gs_open_graphics({"kytro", "-landscape"}, status);
  ASSERT_EQ(status, ST_GOOD());
  play({path.string()});
  bool printing = false;
  GS_ON_PRINT(false, printing, status);
  ASSERT_TRUE(printing);
  const float x[] = {1.0f, 2.0f, 3.0f}, y[] = {1.0f, 4.0f, 9.0f};
  GS_XYSGRAPH(3, 1, 3, x, y, "TITLE OF THE GRAPH", "X", "Y", status);
  GS_OFF_PRINT(status);
  GS_CLOSE_PS(status);
  ASSERT_EQ(status, ST_GOOD());
  const auto r = ps_render(path, 72);
  ASSERT_EQ(r.pages.size(), 1u);
  // The top of the landscape page lies along the paper's left side: the
  // leftmost ink (the title's) keeps the 18 point margin of the area.
  const PsPage& page = r.pages[0];
  int leftmost = page.width;
  for (int row = 0; row < page.height; ++row)
    for (int column = 0; column < leftmost; ++column) {
      const std::size_t k =
          (static_cast<std::size_t>(row) * static_cast<std::size_t>(page.width) +
           static_cast<std::size_t>(column)) * 3;
      if (page.rgb[k] < 128 && page.rgb[k + 1] < 128 && page.rgb[k + 2] < 128) leftmost = column;
    }
  ASSERT_LT(leftmost, page.width);  // something was printed
  EXPECT_GE(leftmost, 18);          // points, at 72 dots per inch
}

}  // namespace
