// The graphical image output, driven by a played-back macro on the
// off-screen window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "fio.h"

namespace {

// The result box's lines with each line that goes on in the lines under
// it (a line wider than the window, continued two blanks further in) read
// whole.
std::vector<std::string> whole_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> whole;
  for (const std::string& line : lines)
    if (line.starts_with("   ") && !whole.empty())
      whole.back() += line.substr(3);
    else
      whole.push_back(line);
  return whole;
}


namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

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
  play({"?", "BINARY", "O.K."});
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
  // The proposed names accepted, the proposed ranges kept.
  play({"TIFF 8 BIT", "YES", "", ""});
  output("a8.kyt");
  play({"TIFF 16 BIT", "YES", "", ""});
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

// The window's TIFF output asks whether to use the name it proposes (NO
// the first time), takes another through the file panel, and asks the
// range: a file beside the input is only replaced when the user says so.
TEST_F(GuiOutput, TiffAsksForTheNameAndTheRange) {
  write_file(dir / "img.tif", "old");
  play({"TIFF 16 BIT", "NO", (dir / "other.tif").string(), "0", "10", "STATISTICS"});
  output("img.kyt");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(dir / "img.tif"), "old");
  // The range 0..10 on 16 bits: 1 -> 6553.5 -> 6554, 2.4 -> 15728.4 ->
  // 15728, the rest held at 65535; the top row (300, 65535, 70000) first.
  const std::string t = read_file(dir / "other.tif");
  ASSERT_EQ(t.size(), 1024u);
  const auto at = [&](int i) {
    return static_cast<unsigned char>(t[512 + 2 * i]) |
           static_cast<unsigned char>(t[513 + 2 * i]) << 8;
  };
  const int expected[] = {65535, 65535, 65535, 0, 6554, 15728};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(at(i), expected[i]) << i;
  EXPECT_EQ(FIO_TIFF_OUT_STATE.output_name, (dir / "other.tif").string());
  // The script's next line was not taken by the output.
  std::string next;
  int s = ST_GOOD();
  IO_INPC(false, "NEXT", 1, {"next"}, 1, {"next"}, 1, next, s);
  EXPECT_EQ(next, "STATISTICS");

  // YES writes under the proposed name; the answer is offered next time.
  play({"TIFF 8 BIT", "YES", "", ""});
  output("img.kyt");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(dir / "img.tif").size(), 1024u);
  EXPECT_TRUE(FIO_TIFF_OUT_STATE.use_proposed);

  // CANCEL in the file panel writes nothing and is no failure.
  IO_DBDB.OUTPUT_FAILED = false;
  play({"TIFF 8 BIT", "NO", "\\\\"});
  output("new.kyt");
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(fs::exists(dir / "new.tif"));
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
}

// Output over the file the data were read from, answered in the window:
// its replacement asks once more, once the writer's other answers are in,
// "REPLACE THE INPUT FILE <name>?" with NO the default, and only a second
// YES replaces it, whether the name was offered or typed in the file panel
// (here through a link to the input); after a NO the name is offered
// again.  A script's YES is taken as given.
TEST_F(GuiOutput, TheInputFileIsReplacedOnlyOnASecondYes) {
  // Where the format buttons lie: the menu drawn once.
  play({"CANCEL"});
  output("x.kyt");
  ASSERT_EQ(status, ST_GOOD());
  IO_CLOSE_INMACRO(status);
  const GsDrawnMenu formats = GS_DRAWN_MENU;
  const auto press_format = [&](const std::string& format) {
    const auto& menu = fio_gui_output_menu();
    const auto k = std::size_t(std::find(menu.begin(), menu.end(), format) - menu.begin());
    ASSERT_LT(k, menu.size());
    click(0.5f * (formats.BUTTON_XMIN[k] + formats.BUTTON_XMAX[k]),
          0.5f * (formats.BUTTON_YMIN[k] + formats.BUTTON_YMAX[k]));
  };
  // The yes/no box fills the question region: its title, then CANCEL and
  // HELP, then YES and NO.
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  const auto answer = [&](bool yes) {
    click(xl + (yes ? 0.25f : 0.75f) * (xh - xl), yl + (yh - yl) / 6.0f);
  };
  fs::create_symlink(dir / "img.kyt", dir / "link.kyt");
  struct Case {
    const char* format;
    const char* input;
    const char* typed;  // the name typed in the file panel after NO, or none
    bool replace;
    std::vector<std::string> after;  // typed after the name (the TIFF range)
    std::string asked;
  };
  const std::vector<Case> cases = {
      {"TIFF 16 BIT", "img.tif", nullptr, false, {"0", "10"}, "REPLACE THE INPUT FILE img.tif?"},
      {"TIFF 16 BIT", "img.tif", nullptr, true, {"0", "10"}, "REPLACE THE INPUT FILE img.tif?"},
      {"KYTRO FORMAT", "img.kyt", "link.kyt", false, {},
       "REPLACE THE INPUT FILE " + (dir / "link.kyt").string() + "?"},
      {"KYTRO FORMAT", "img.kyt", nullptr, true, {}, "REPLACE THE INPUT FILE img.kyt?"},
  };
  // The window's menus put the replacement's question in the window.
  const GsWindowOutputQuestion window_question;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + (c.replace ? " YES" : " NO"));
    write_file(dir / c.input, "old");
    io_set_data_file(c.input);
    screen->wipe();
    press_format(c.format);
    answer(c.typed == nullptr);  // USE the offered name?
    if (c.typed != nullptr) {
      // The panel's name field holds the offered name: rubbed out first.
      for (std::size_t k = 0; k < std::string(c.input).size(); ++k) screen->push_key(8);
      type_line(c.typed);
    }
    for (const std::string& line : c.after) type_line(line);
    answer(c.replace);
    // Kept: the name is offered again, and another is chosen.
    const std::string other = "other" + fs::path(c.input).extension().string();
    if (!c.replace) {
      answer(false);
      for (int k = 0; k < 64; ++k) screen->push_key(8);
      type_line((dir / other).string());
      for (const std::string& line : c.after) type_line(line);
    }
    fs::remove(dir / other);
    output(c.input);
    io_set_data_file("");
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_TRUE(drew_text(c.asked));
    EXPECT_EQ(read_file(dir / c.input) == "old", !c.replace);
    EXPECT_EQ(fs::exists(dir / other), !c.replace);
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
  }
  // From a script the YES to the offered name is the answer.
  write_file(dir / "img.tif", "old");
  io_set_data_file("img.tif");
  screen->wipe();
  play({"TIFF 16 BIT", "YES", "", ""});
  output("img.tif");
  io_set_data_file("");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(read_file(dir / "img.tif"), "old");
  EXPECT_FALSE(drew_text("REPLACE THE INPUT FILE img.tif?"));
}

// Every format of the window's menu given the file the current data were
// read from, the name typed or chosen beforehand (a file series'): its
// replacement asks "REPLACE THE INPUT FILE <name>?" in the window once the
// writer's other answers are in, and NO keeps the file byte for byte, said
// once, nothing failed; a typed name is offered again, and another file is
// written.
TEST_F(GuiOutput, EveryFormatAsksAboutTheInputFileInTheWindowAndKeepsItAtNo) {
  play({"CANCEL"});
  output("x.kyt");
  ASSERT_EQ(status, ST_GOOD());
  IO_CLOSE_INMACRO(status);
  const GsDrawnMenu formats = GS_DRAWN_MENU;
  const auto press = [&](const GsDrawnMenu& m, std::size_t k) {
    click(0.5f * (m.BUTTON_XMIN[k] + m.BUTTON_XMAX[k]), 0.5f * (m.BUTTON_YMIN[k] + m.BUTTON_YMAX[k]));
  };
  const auto press_format = [&](const std::string& format) {
    const auto& menu = fio_gui_output_menu();
    const auto k = std::size_t(std::find(menu.begin(), menu.end(), format) - menu.begin());
    ASSERT_LT(k, menu.size());
    press(formats, k);
  };
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  const auto answer = [&](bool yes) {
    click(xl + (yes ? 0.25f : 0.75f) * (xh - xl), yl + (yh - yl) / 6.0f);
  };
  const auto retype = [&](const fs::path& name) {
    for (int k = 0; k < 256; ++k) screen->push_key(8);
    type_line(name.string());
  };
  // A name chosen beforehand: FIO_GUI_OUT as a file series runs it.
  const auto chosen = [&](const std::string& format, const std::string& name) {
    std::string written = name;  // the 1-D writers' name chosen beforehand
    int retstat = 0;
    FIO_GUI_OUT(name, format, true, 3, 2, 1, 1, 3, 2, x.data(), y.data(), data.data(), nullptr,
                "title", "X", "Y", "Z", false, -1.0f, -1.0f, 1e-4f, 1e-4f, written, retstat,
                status);
  };
  // The forms' buttons, drawn once and cancelled: the fields in order,
  // then O.K.
  const auto form = [&](const std::string& format) {
    play({"CANCEL"});
    chosen(format, (dir / "unused").string());
    IO_CLOSE_INMACRO(status);
    status = ST_GOOD();
    return GS_DRAWN_MENU;
  };
  const GsDrawnMenu binary = form("BINARY"), denzo = form("DENZO MAR");
  struct Row {
    std::string format, file;
    bool typed;                    // typed through the menu, else chosen beforehand
    std::function<void()> before;  // the writer's answers before the question
    std::function<void(const fs::path&)> again;  // offered again: another name
    bool offered = false;          // the question names the offered name as it stands
  };
  const std::vector<Row> rows = {
      {"KYTRO FORMAT", "img.kyt", true, [&] { answer(true); },
       [&](const fs::path& o) { answer(false); retype(o); }, true},
      {"TIFF 8 BIT", "img.tif", true, [&] { answer(true); type_line("0"); type_line("10"); },
       [&](const fs::path& o) { answer(false); retype(o); type_line("0"); type_line("10"); },
       true},
      {"TIFF 16 BIT", "img.tif", true, [&] { answer(true); type_line("0"); type_line("10"); },
       [&](const fs::path& o) { answer(false); retype(o); type_line("0"); type_line("10"); },
       true},
      {"TAVRO", "img.tdf", true, [&] { answer(false); retype(dir / "img.tdf"); },
       [&](const fs::path& o) { answer(false); retype(o); }},
      {"SPREAD SHEET", "img.spr", true, [&] { answer(true); retype(dir / "img.spr"); },
       [&](const fs::path& o) { answer(true); retype(o); }},
      {"BSL/OTOKO", "A01000.BSL", true, [&] { retype(dir / "A01000.BSL"); },
       [&](const fs::path&) { retype(dir / "B01000.BSL"); }},
      {"CURVINO", "img.cvn", false, [] {}, nullptr},
      {"GSAS", "img.gsas", false, [] {}, nullptr},
      {"PowderCIF", "img.cif", false, [] {}, nullptr},
      {"BINARY", "img.bin", false, [&] { press(binary, 7); }, nullptr},
      {"DENZO MAR", "img.cor", false,
       [&] {
         press(denzo, 1);
         for (int k = 0; k < 8; ++k) screen->push_key(8);
         type_line("256");
         press(denzo, 5);
       },
       nullptr},
  };
  const GsWindowOutputQuestion window_question;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.format);
    const fs::path file = dir / r.file;
    const fs::path other = dir / ("other" + file.extension().string());
    write_file(file, "old");
    fs::remove(other);
    io_set_data_file(file.string());
    IO_DBDB.OUTPUT_FAILED = false;
    screen->wipe();
    console.clear();
    status = ST_GOOD();
    if (r.typed) press_format(r.format);
    r.before();
    answer(false);
    if (r.again) r.again(other);
    if (r.typed)
      output(r.file);
    else
      chosen(r.format, file.string());
    io_set_data_file("");
    const std::string name = r.offered ? r.file : file.string();
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_TRUE(drew_text("REPLACE THE INPUT FILE " + name + "?")) << console.output();
    EXPECT_EQ(read_file(file), "old");
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED) << console.output();
    std::istringstream said(console.output());
    int kept = 0;
    for (std::string line; std::getline(said, line);)
      kept += line == "INFO: Nothing was written: " + name + " is kept as it was";
    EXPECT_EQ(kept, 1) << console.output();
    // Offered again, another name: written.
    if (r.again && r.format != "BSL/OTOKO") {
      EXPECT_TRUE(fs::exists(other)) << console.output();
    }
    if (r.format == "BSL/OTOKO") {
      EXPECT_TRUE(fs::exists(dir / "B01000.BSL")) << console.output();
    }
  }
}

TEST_F(GuiOutput, HelpInFontTwoThenTheMenuAgain) {
  int font = 0;
  OV_INQ_TEXTFONT(font, status);
  play({"HELP", "CBF"});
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
  play({"BINARY", "O.K."});
  output("folder.kyt");
  EXPECT_EQ(FIO_GUI_OUTPUT_STATE.retstat, 1);
  EXPECT_TRUE(drew_text("ERROR IN OPENING FILE"));
  EXPECT_TRUE(drew_text("OUTPUT FILE COULD NOT BE OPENED"));
  EXPECT_FALSE(drew_text("ERROR OCCURRED DURING FILE OUTPUT"));

  // A file system that is full: the writing fails (2).
  if (fs::exists("/dev/full")) {
    fs::create_symlink("/dev/full", dir / "full.bin");
    screen->wipe();
    play({"BINARY", "O.K."});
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

// CANCEL in a writer's file panel or form is the user's choice: no box, no
// failure for the run's exit status, nothing written.  A file that cannot
// be opened keeps both.
TEST_F(GuiOutput, CancelledOutputIsNoFailure) {
  struct Case {
    std::vector<std::string> lines;  // the format, then the way to the CANCEL
  };
  const std::string escape = "\\\\";  // the file panel's CANCEL in a macro
  const std::vector<Case> cases = {
      {{"KYTRO FORMAT", "NO", escape}},  {{"TAVRO", "NO", escape}},
      {{"SPREAD SHEET", "YES", escape}}, {{"BSL/OTOKO", escape}},
      {{"CURVINO", "CANCEL"}},           {{"GSAS", "CANCEL"}},
      {{"PowderCIF", "CANCEL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    screen->wipe();
    IO_DBDB.OUTPUT_FAILED = false;
    play(c.lines);
    output("/data/run12.tif");
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(FIO_GUI_OUTPUT_STATE.retstat, -1);
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
    EXPECT_FALSE(drew_text("OUTPUT FILE COULD NOT BE OPENED"));
    EXPECT_TRUE(files_written().empty());
    status = ST_GOOD();
  }

  // A name in a folder that does not exist: the box and the failure, for
  // the writers through a file panel and through the 1-D form alike.
  const std::string missing = (dir / "no_such_folder" / "x").string();
  for (const auto& lines : {std::vector<std::string>{"KYTRO FORMAT", "NO", missing + ".kyt"},
                            std::vector<std::string>{"CURVINO", "FILE NAME", missing + ".cvn",
                                                     "O.K."}}) {
    SCOPED_TRACE(lines[0]);
    screen->wipe();
    IO_DBDB.OUTPUT_FAILED = false;
    play(lines);
    output("/data/run12.tif");
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(FIO_GUI_OUTPUT_STATE.retstat, 1);
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
    EXPECT_TRUE(drew_text("OUTPUT FILE COULD NOT BE OPENED"));
    status = ST_GOOD();
  }
  IO_DBDB.OUTPUT_FAILED = false;
}

// Every format of the window's menu, and the mask save, under failures of
// the file named: one line names the file and the system's reason, the run
// counts the failure, the old file (or folder, or link) stays and no
// temporary file is left beside it.
TEST_F(GuiOutput, FailedWritesSayWhichFileAndWhy) {
  struct Format {
    std::vector<std::string> lines;  // "{}" stands for the file name
    std::string name;
  };
  const std::vector<Format> formats = {
      {{"KYTRO FORMAT", "NO", "{}"}, "old.kyt"},
      {{"BINARY", "FILE NAME", "{}", "O.K."}, "old.bin"},
      {{"BSL/OTOKO", "{}"}, "A01000.BSL"},
      {{"CURVINO", "FILE NAME", "{}", "O.K."}, "old.cvn"},
      {{"DENZO MAR", "FILE NAME", "{}", "RECORD LEN.", "200", "O.K."}, "old.cor"},
      {{"GSAS", "FILE NAME", "{}", "O.K."}, "old.gsas"},
      {{"TAVRO", "NO", "{}"}, "old.tdf"},
      {{"PowderCIF", "FILE NAME", "{}", "O.K."}, "old.cif"},
      {{"SPREAD SHEET", "YES", "{}"}, "old.spr"},
      {{"TIFF 8 BIT", "NO", "{}", "", ""}, "old.tif"},
      {{"TIFF 16 BIT", "NO", "{}", "", ""}, "old.tif"},
      {{"SAVE MASK", "{}"}, "old.msk"},
  };
  struct Failure {
    std::string what;
    std::string reason;
  };
  std::vector<Failure> failures = {{"a folder as the name", "Is a directory"},
                                   {"a loop of links", "Too many levels of symbolic links"},
                                   {"a full disk", "No space left on device"},
                                   {"a read-only folder", "Permission denied"}};
  // The system's own user writes into any folder.
  if (::geteuid() == 0) failures.pop_back();
  std::vector<std::uint8_t> mask(6, 1);
  for (const auto& failure : failures) {
    for (const auto& format : formats) {
      SCOPED_TRACE(format.lines[0] + ", " + failure.what);
      const fs::path folder = dir / "w";
      fs::create_directories(folder);
      const fs::path file = folder / format.name;
      if (failure.what == "a folder as the name") {
        fs::create_directories(file);
      } else if (failure.what == "a loop of links") {
        fs::create_symlink(format.name, file);
      } else if (failure.what == "a full disk") {
        fs::create_symlink("/dev/full", file);
      } else {
        write_file(file, "old");
        fs::permissions(file, fs::perms::owner_read);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
      }
      std::vector<std::string> lines;
      for (const auto& l : format.lines) lines.push_back(l == "{}" ? file.string() : l);
      screen->wipe();
      console.clear();
      IO_DBDB.OUTPUT_FAILED = IO_DBDB.SCRIPT_FAILED = false;
      if (format.lines[0] == "SAVE MASK") {
        lines.erase(lines.begin());
        play(lines);
        std::string mask_file = "x.msk";
        int ret = 0;
        FIO_OUT_MASK(true, 3, 2, 3, 2, mask_file, ret, mask.data(), status);
      } else {
        play(lines);
        output("/data/img.kyt");
      }
      // Counted for the run's exit status: as a failed output, or (the
      // text writers whose writing failed) as a bad status reported.
      EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED || IO_DBDB.SCRIPT_FAILED || status != ST_GOOD());
      // BSL names its header or its data file.
      const std::string named = format.name == "A01000.BSL" ? (folder / "A0100").string()
                                                             : file.string();
      // One line names it with the reason, and no other warning names it
      // again (a data file and its header file have one more line, which
      // says what became of the pair).
      int n = 0, warnings = 0;
      std::istringstream out(console.output());
      for (std::string line; std::getline(out, line);) {
        if (line.find(named) == std::string::npos) continue;
        n += line.find(failure.reason) != std::string::npos;
        if (line.find(" left as ") != std::string::npos) continue;
        warnings += line.rfind("WARNING", 0) == 0 || line.rfind("ERROR", 0) == 0;
      }
      EXPECT_EQ(n, 1) << console.output();
      EXPECT_EQ(warnings, 1) << console.output();
      if (failure.what == "a folder as the name") {
        EXPECT_TRUE(fs::is_directory(file) && fs::is_empty(file));
      } else if (failure.what == "a read-only folder") {
        EXPECT_EQ(read_file(file), "old");
        fs::permissions(folder, fs::perms::owner_all);
      } else {
        EXPECT_TRUE(fs::is_symlink(file));
      }
      for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename(), format.name) << "left beside it";
      fs::remove_all(folder);
      status = ST_GOOD();
    }
  }
  IO_DBDB.OUTPUT_FAILED = IO_DBDB.SCRIPT_FAILED = false;
}

// CBF has no writer in the window either: one line says so and a script
// that asked for the file has failed.
TEST_F(GuiOutput, CbfSaysItWritesNothing) {
  IO_DBDB.SCRIPT_FAILED = false;
  play({"CBF"});
  output("img.kyt");
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(files_written().empty());
  EXPECT_NE(console.output().find("WARNING: NOT PRESENTLY AVAILABLE\n"), std::string::npos);
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
  IO_DBDB.SCRIPT_FAILED = false;
}

std::uint16_t be16(const std::string& bytes, std::size_t index) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[2 * index]) << 8) |
                                    static_cast<unsigned char>(bytes[2 * index + 1]));
}

TEST_F(GuiOutput, BinaryDefaultsWriteTheRoundedValuesAndReadBack) {
  // 300 by 200 values 0 to 1000 of a 320 by 220 array.
  constexpr int kX = 320, kY = 220;
  std::vector<float> img(kX * kY);
  auto at = [&](int x, int y) -> float& { return img[static_cast<std::size_t>((y - 1) * kX + x - 1)]; };
  for (int y = 1; y <= kY; ++y)
    for (int x = 1; x <= kX; ++x) at(x, y) = static_cast<float>((x * 7 + y * 13) % 1001) + 0.25f;
  play({"O.K."});
  int ret = -9;
  FIO_OUT_BINARY(true, "/some/where/run12.tif", kX, kY, 11, 21, 310, 220, img.data(), "title",
                 "X", "Y", "Z", 1.0e-4f, 1.0e-4f, true, 2, ret, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(ret, 0);
  EXPECT_TRUE(drew_text("BINARY OUTPUT CONTROL"));
  EXPECT_NE(console.output().find("INFO: Data region is    300 *    200 pixels"), std::string::npos);
  EXPECT_NE(console.output().find("INFO: Data minimum value =  0.2500000\n"), std::string::npos);

  // run12.bin in the current directory: 200 records of 600 bytes.
  const std::string bytes = read_file(dir / "run12.bin");
  ASSERT_EQ(bytes.size(), 120000u);
  for (int y = 21; y <= 220; ++y)
    for (int x = 11; x <= 310; ++x)
      ASSERT_EQ(be16(bytes, static_cast<std::size_t>((y - 21) * 300 + (x - 11))),
                static_cast<std::uint16_t>(std::lround(at(x, y))))
          << x << "," << y;
  const std::string header = read_file(dir / "run12.bin.info");
  EXPECT_NE(header.find("(horizontal/vertical) =        300       200\n"), std::string::npos);
  EXPECT_NE(header.find("per pixel =  2 (unsigned)\n"), std::string::npos);
  EXPECT_NE(header.find("(pixel offsets) =         11        21\n"), std::string::npos);
  EXPECT_NE(header.find("lowest file value  =  0.0000000E+00\n"), std::string::npos);
  EXPECT_NE(header.find("highest file value =  6.5535000E+04\n"), std::string::npos);
  EXPECT_NE(header.find("Record length =      600 (bytes); First output record =        1\n"),
            std::string::npos);

  // Read back through its ".info" file by the graphical input form.
  FIO_BINARY_IN_STATE = {};
  int s = ST_GOOD();
  io_clear_database(s);
  play({"O.K."});
  std::vector<float> back(kX * kY), xa(kX), ya(kY);
  std::string name = (dir / "run12.bin").string(), t, xl, yl, zl;
  bool variances = true;
  float xp = 0, yp = 0, overload = 0;
  int xn = 0, yn = 0;
  FIO_IN_BINARY(true, true, kX, kY, variances, name, ret, xn, yn, xa.data(), ya.data(),
                back.data(), nullptr, t, xl, yl, zl, xp, yp, overload, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(ret, 0);
  EXPECT_TRUE(drew_text("TYPE AND SIZE OF FILE DATA"));
  EXPECT_TRUE(drew_text("INPUTTING DATA FROM FILE"));
  EXPECT_EQ(xn, 300);
  EXPECT_EQ(yn, 200);
  for (int y = 1; y <= 200; ++y)
    for (int x = 1; x <= 300; ++x)
      ASSERT_EQ(back[static_cast<std::size_t>((y - 1) * kX + (x - 1))], std::round(at(x + 10, y + 20)));
  EXPECT_FLOAT_EQ(xp, 1.0e-4f);
}

// A row wider than the longest record (6001 values of 2 bytes): the form
// offers 12000 bytes, which it accepts, and the values run on from record
// to record.
TEST_F(GuiOutput, BinaryFormOffersARecordLengthItTakes) {
  std::vector<float> row(6001);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<float>(i % 1000);
  play({"O.K."});
  int ret = -9;
  FIO_OUT_BINARY(true, "wide.kyt", 6001, 1, 1, 1, 6001, 1, row.data(), "", "", "", "", 1e-4f,
                 1e-4f, true, 2, ret, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(ret, 0);
  const std::string bytes = read_file(dir / "wide.bin");
  ASSERT_EQ(bytes.size(), 24000u);
  EXPECT_EQ(be16(bytes, 6000), 0);     // value 6000 % 1000, the second record's first
  EXPECT_EQ(be16(bytes, 5999), 999);
  EXPECT_NE(read_file(dir / "wide.bin.info").find("Record length =    12000 (bytes)"),
            std::string::npos);
}

TEST_F(GuiOutput, BinaryFormRefusesAnEmptyRangeAndCanBeCancelled) {
  // LOWER equal to UPPER: the warning, the form again with the defaults.
  play({"LOWER RANGE", "5", "UPPER RANGE", "5", "O.K.", "PAD", "NO", "O.K."});
  int ret = -9;
  FIO_OUT_BINARY(true, "e.kyt", 3, 2, 1, 1, 3, 2, data.data(), "", "", "", "", 1e-4f, 1e-4f,
                 true, 2, ret, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(ret, 0);
  EXPECT_TRUE(drew_text("THE SCALING RANGE IS INVALID"));
  const std::string bytes = read_file(dir / "e.bin");
  ASSERT_EQ(bytes.size(), 12u);
  // The default range 0..70000 (the data maximum): NINT(300 x 65535 / 70000).
  EXPECT_EQ(be16(bytes, 3), 281);
  EXPECT_EQ(read_file(dir / "e.bin.info").find("padded"), std::string::npos);

  // CANCEL in the form: nothing written, the user escape.
  play({"CANCEL"});
  FIO_OUT_BINARY(true, "c.kyt", 3, 2, 1, 1, 3, 2, data.data(), "", "", "", "", 1e-4f, 1e-4f,
                 true, 2, ret, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(ret, -1);
  EXPECT_FALSE(fs::exists(dir / "c.bin"));

  // The form's record length and byte order.
  status = ST_GOOD();
  play({"RECORD LEN.", "8", "BIG ENDIAN", "NO", "O.K."});
  FIO_OUT_BINARY(true, "c.kyt", 3, 2, 1, 1, 3, 2, data.data(), "", "", "", "", 1e-4f, 1e-4f,
                 false, 2, ret, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::string named = read_file(dir / "c.bin");
  // Padded records of 8 bytes, one row each, little-endian.
  ASSERT_EQ(named.size(), 16u);
  EXPECT_EQ(named.substr(8, 2), std::string("\x19\x01", 2));  // 281
  EXPECT_EQ(named.substr(6, 2), std::string("\0\0", 2));
}


// The window's way through each writer to the file it offers, and the
// places of the buttons it is answered with.  The format menu and the
// writers' forms are learnt once from a pass played by a macro.
class GuiOutputClicks : public GuiOutput {
 protected:
  // How a writer is brought to take the name it offers.
  enum class Way { kUse, kPanel, kSpread, kForm };
  void SetUp() override {
    GuiOutput::SetUp();
    play({"CANCEL"});
    output("x.kyt");
    ASSERT_EQ(status, ST_GOOD());
    IO_CLOSE_INMACRO(status);
    formats = GS_DRAWN_MENU;
    GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  }
  void press(const GsDrawnMenu& menu, std::size_t k) {
    click(0.5f * (menu.BUTTON_XMIN[k] + menu.BUTTON_XMAX[k]),
          0.5f * (menu.BUTTON_YMIN[k] + menu.BUTTON_YMAX[k]));
  }
  void press_format(const std::string& format) {
    const auto& menu = fio_gui_output_menu();
    const auto k = std::size_t(std::find(menu.begin(), menu.end(), format) - menu.begin());
    ASSERT_LT(k, menu.size());
    press(formats, k);
  }
  // The yes/no box fills the question region: its title, then CANCEL and
  // HELP, then YES and NO.
  void answer(bool yes) { click(xl + (yes ? 0.25f : 0.75f) * (xh - xl), yl + (yh - yl) / 6.0f); }
  void cancel() { click(xl + 0.25f * (xh - xl), yl + (yh - yl) / 2.0f); }
  // The form of FORMAT: drawn once under a macro that cancels it.  Its
  // controls follow its variables' buttons, O.K. first of five.
  GsDrawnMenu form_of(const std::string& format) {
    play({format, "CANCEL"});
    output("/data/in.img");
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    status = ST_GOOD();
    return GS_DRAWN_MENU;
  }
  // The user types NAME in the file panel, its field rubbed out first (the
  // panel may be in another folder than the one proposed: the name is
  // typed with its folder).
  void type_name(const fs::path& name) {
    for (int k = 0; k < 64; ++k) screen->push_key(8);
    type_line(name.string());
  }
  // The user takes the name offered, NAME.
  void take_offered(Way way, const GsDrawnMenu& form, const std::string& name) {
    if (way == Way::kUse || way == Way::kSpread) answer(true);
    if (way == Way::kPanel || way == Way::kSpread) type_name(dir / name);
    if (way == Way::kForm) press(form, static_cast<std::size_t>(form.NUM_ITEMS - 5));
  }
  bool drew_containing(const std::string& a, const std::string& b) {
    for (const auto& t : texts())
      if (t.find(a) != std::string::npos && t.find(b) != std::string::npos) return true;
    return false;
  }
  int said(const std::string& a, const std::string& b) {
    int n = 0;
    std::istringstream out(console.output());
    for (std::string line; std::getline(out, line);)
      n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    return n;
  }
  GsDrawnMenu formats;
  float xl = 0, yl = 0, xh = 0, yh = 0;
};

// Every format of the window's menu, its name offered from the input's and
// that name another file: the window asks "FILE EXISTS: REPLACE <name>?"
// before it is written over, NO keeps the file, says that nothing was
// written and offers the name again; YES the second time replaces it, and
// the output says what it wrote.
TEST_F(GuiOutputClicks, AnExistingFileIsReplacedOnlyOnYesAndTheNameIsOfferedAgain) {
  struct Format {
    const char* format;
    const char* offered;
    Way way;
    int after;  // lines typed after the YES (the TIFF range)
  };
  const std::vector<Format> table = {
      {"BINARY", "in.bin", Way::kForm, 0},        {"BSL/OTOKO", "A01000.bsl", Way::kPanel, 0},
      {"CURVINO", "in.cvn", Way::kForm, 0},       {"DENZO MAR", "in.cor", Way::kForm, 0},
      {"KYTRO FORMAT", "in.kyt", Way::kUse, 0},   {"GSAS", "in.gsas", Way::kForm, 0},
      {"TAVRO", "in.tdf", Way::kUse, 0},          {"PowderCIF", "in.cif", Way::kForm, 0},
      {"SPREAD SHEET", "in.spr", Way::kSpread, 0}, {"TIFF 8 BIT", "in.tif", Way::kUse, 2},
      {"TIFF 16 BIT", "in.tif", Way::kUse, 2},
  };
  // Rows of 64 values: a DENZO record of 128 bytes holds its header.
  x.assign(64, 0.5f);
  for (int i = 0; i < 64; ++i) x[static_cast<std::size_t>(i)] = 0.5f + static_cast<float>(i);
  data.assign(128, 7.0f);
  const auto wide = [&] {
    FIO_GUI_OUTPUT("/data/in.img", 64, 2, 1, 1, 64, 2, x.data(), y.data(), data.data(), nullptr,
                   "title", "X", "Y", "Z", false, 1e-4f, 1e-4f, status);
  };
  for (const Format& f : table) {
    SCOPED_TRACE(f.format);
    const GsDrawnMenu form = f.way == Way::kForm ? form_of(f.format) : GsDrawnMenu{};
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write_file(dir / f.offered, "old");
    screen->wipe();
    console.clear();
    IO_DBDB.OUTPUT_FAILED = false;
    press_format(f.format);
    take_offered(f.way, form, f.offered);
    answer(false);
    // Offered again: taken, and this time replaced.
    take_offered(f.way, form, f.offered);
    answer(true);
    for (int k = 0; k < f.after; ++k) type_line("");
    wide();
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_TRUE(drew_containing("FILE EXISTS: REPLACE ", std::string(f.offered) + "?"));
    EXPECT_EQ(said("INFO: Nothing was written: ", std::string(f.offered) + " is kept as it was"),
              1)
        << console.output();
    EXPECT_NE(read_file(dir / f.offered), "old");
    EXPECT_EQ(said("INFO: Output in " + std::string(f.format) + " written to ", f.offered), 1)
        << console.output();
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
    // A data file and its header file: each named once.
    if (std::string(f.format) == "BINARY") {
      std::istringstream out(console.output());
      for (std::string line; std::getline(out, line);) {
        if (line.rfind("INFO: Output in BINARY written to ", 0) != 0) continue;
        int named = 0;
        for (auto p = line.find("in.bin"); p != std::string::npos; p = line.find("in.bin", p + 1))
          ++named;
        EXPECT_EQ(named, 2) << line;
        EXPECT_TRUE(line.ends_with("in.bin.info")) << line;
        EXPECT_NE(line.find("in.bin and "), std::string::npos) << line;
      }
    }
  }
}

// NO and CANCEL at the question keep the file.  After a NO the name is
// offered again, and another name then is written without a question;
// CANCEL ends the output there, nothing more asked.  A new file, and a file
// given by a script, are written without one.
TEST_F(GuiOutputClicks, NoAndCancelKeepTheFileAndAnotherNameIsWritten) {
  struct Answer {
    std::string what;
    std::function<void()> give;
    bool offered_again;
  };
  const std::vector<Answer> answers = {
      {"NO", [&] { answer(false); }, true},
      {"CANCEL", [&] { cancel(); }, false},
  };
  for (const auto& [what, give, offered_again] : answers) {
    SCOPED_TRACE(what);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write_file(dir / "in.kyt", "old");
    screen->wipe();
    console.clear();
    IO_DBDB.OUTPUT_FAILED = false;
    gs_window_command_begins(false);
    press_format("KYTRO FORMAT");
    answer(true);  // USE in.kyt
    give();
    if (offered_again) {
      answer(false);  // not the offered name again: the file panel
      type_name(dir / "new.kyt");
    }
    output("/data/in.img");
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(read_file(dir / "in.kyt"), "old");
    EXPECT_EQ(fs::exists(dir / "new.kyt"), offered_again);
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
    EXPECT_EQ(said("INFO: Nothing was written: in.kyt is kept as it was", ""), 1)
        << console.output();
    // ... in the window too, at the menu, once, with the file written.
    // (The file panel's own warnings about its folders aside.)
    screen->wipe();
    gs_show_result_lines(status);
    std::vector<std::string> info;
    for (const auto& t : whole_lines(texts()))
      if (t.starts_with(" INFO")) info.push_back(t);
    std::vector<std::string> expected = {" INFO: Nothing was written: in.kyt is kept as it was"};
    if (offered_again)
      expected.push_back(" INFO: Output in KYTRO FORMAT written to " + (dir / "new.kyt").string());
    EXPECT_EQ(info, expected);
    // The new file's name was not asked about.
    EXPECT_FALSE(drew_containing("FILE EXISTS: REPLACE ", "new.kyt"));
    EXPECT_EQ(said("INFO: Output in KYTRO FORMAT written to ", "new.kyt"), offered_again ? 1 : 0)
        << console.output();
  }
  // A script's name is its answer: the file is replaced, nothing asked.
  write_file(dir / "in.kyt", "old");
  screen->wipe();
  console.clear();
  play({"KYTRO FORMAT", "YES"});
  output("/data/in.img");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(read_file(dir / "in.kyt"), "old");
  EXPECT_FALSE(drew_containing("FILE EXISTS: REPLACE ", ""));
  EXPECT_EQ(said("INFO: Output in KYTRO FORMAT written to ", "in.kyt"), 1) << console.output();
}

// The answers of a round given up at the question stay out of a macro
// being recorded, so that its replay (which is not asked) names the file
// chosen in the end and leaves the file kept as it was.
TEST_F(GuiOutputClicks, ARecordedMacroReplaysTheNameChosenInTheEnd) {
  write_file(dir / "in.kyt", "old");
  record_macro();
  press_format("KYTRO FORMAT");
  answer(true);   // USE in.kyt
  answer(false);  // FILE EXISTS: REPLACE in.kyt? NO
  answer(false);  // USE in.kyt? NO: the file panel
  type_name(dir / "new.kyt");
  output("/data/in.img");
  ASSERT_EQ(status, ST_GOOD());
  const std::vector<std::string> lines = recorded();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "KYTRO FORMAT");
  EXPECT_EQ(lines[1], "NO");
  EXPECT_NE(lines[2].find("new.kyt"), std::string::npos);
  fs::remove(dir / "new.kyt");
  std::vector<std::string> replay = lines;
  replay.push_back("STATISTICS");
  play(replay);
  output("/data/in.img");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(dir / "in.kyt"), "old");
  EXPECT_TRUE(fs::exists(dir / "new.kyt"));
  std::string next;
  IO_INPC(false, "NEXT", 1, {"next"}, 1, {"next"}, 1, next, status);
  EXPECT_EQ(next, "STATISTICS");
}

// The 1-D writers' form: a name given, NO at the question, then CANCEL at
// the form offered again.  The form offers the name given, not its own,
// and the window says, once, that nothing was written.
TEST_F(GuiOutputClicks, NoThenCancelAtTheFormKeepsTheNameGivenAndSaysSoInTheWindow) {
  for (const char* format : {"GSAS", "PowderCIF", "CURVINO"}) {
    SCOPED_TRACE(format);
    const GsDrawnMenu form = form_of(format);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write_file(dir / "keep.out", "old");
    screen->wipe();
    console.clear();
    gs_window_command_begins(false);
    press_format(format);
    press(form, 0);  // FILE NAME: the file panel
    type_name(dir / "keep.out");
    press(form, static_cast<std::size_t>(form.NUM_ITEMS - 5));  // O.K.
    answer(false);
    press(form, static_cast<std::size_t>(form.NUM_ITEMS - 4));  // CANCEL
    output("/data/in.img");
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(read_file(dir / "keep.out"), "old");
    // The form drawn again after the question shows the name given, not
    // the one it made from the input's.
    const std::vector<std::string> drawn = texts();
    std::size_t asked = drawn.size();
    for (std::size_t k = 0; k < drawn.size(); ++k)
      if (drawn[k].find("FILE EXISTS: REPLACE ") != std::string::npos) asked = k;
    ASSERT_LT(asked, drawn.size());
    bool given = false, own = false;
    for (std::size_t k = asked + 1; k < drawn.size(); ++k) {
      given = given || drawn[k].find("keep.out") != std::string::npos;
      own = own || drawn[k].find("in.") != std::string::npos;
    }
    EXPECT_TRUE(given);
    EXPECT_FALSE(own);
    screen->wipe();
    gs_show_result_lines(status);
    EXPECT_EQ(whole_lines(texts()), (std::vector<std::string>{" INFO: Nothing was written: " +
                                                              (dir / "keep.out").string() +
                                                              " is kept as it was"}));
  }
}

// NO at the spread sheet's "OUTPUT FILE <name>" gives the output up and
// says so, once, in the window too.
TEST_F(GuiOutputClicks, NoAtTheSpreadSheetsQuestionSaysNothingWasWritten) {
  screen->wipe();
  console.clear();
  gs_window_command_begins(false);
  press_format("SPREAD SHEET");
  answer(false);
  output("/data/in.img");
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(files_written(), std::vector<std::string>{});
  const std::string line = "INFO: Nothing was written: the spread sheet output was given up";
  EXPECT_EQ(said(line, ""), 1) << console.output();
  screen->wipe();
  gs_show_result_lines(status);
  EXPECT_EQ(texts(), std::vector<std::string>{" " + line});
}

// An input being processed is refused whoever answers: a script's YES, and
// a YES in the window at a question that is then never asked.
TEST_F(GuiOutputClicks, AnInputBeingProcessedIsNeverWrittenOver) {
  write_file(dir / "in.kyt", "input");
  const IoInputsKept kept({(dir / "in.kyt").string()});
  for (const bool script : {true, false}) {
    SCOPED_TRACE(script);
    console.clear();
    screen->wipe();
    if (script) {
      play({"KYTRO FORMAT", "YES"});
    } else {
      press_format("KYTRO FORMAT");
      answer(true);  // USE in.kyt: refused, and offered again
      cancel();
    }
    output("/data/in.img");
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    status = ST_GOOD();
    EXPECT_EQ(read_file(dir / "in.kyt"), "input");
    EXPECT_EQ(said("WARNING: Nothing was written: in.kyt is an input file being processed", ""),
              1)
        << console.output();
    EXPECT_FALSE(drew_containing("REPLACE", "in.kyt"));
    EXPECT_EQ(said("written to", "in.kyt"), 0) << console.output();
  }
}

}  // namespace
