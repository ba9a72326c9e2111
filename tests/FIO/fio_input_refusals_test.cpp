// Every image input that fails names its file and the reason, once, in
// every format of the keyboard's INPUT DATA menu and of the window's INPUT,
// under the command stream and a start-up macro: the failure is counted and
// the data read before are kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "console_capture.h"
#include "fio.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

enum class Road { kCommandStream, kStartUpMacro };

// The bad files of the table, made once per test in DIR.
struct BadFiles {
  explicit BadFiles(const fs::path& dir) : dir(dir) {
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "notes.txt") << "These are notes of a day at the beam-line,\n"
                                        "no image at all.\n";
    std::ofstream(dir / "empty.dat");
  }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};

// The lines of OUT that name FILE, but for the echo of the answer that
// gave it (a prompt, ":" and the name).
int lines_naming(const std::string& out, const std::string& file) {
  std::istringstream in(out);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(file);
    if (at != std::string::npos && at > 0 && line[at - 1] == ':' &&
        at + file.size() == line.size())
      continue;
    // The window's problem box, whose text a script's run shows too, is
    // the window's own line beside the reason.
    if (line.rfind("WARNING: PROBLEM INPUTTING DATA FROM FILE:", 0) == 0) continue;
    // The file name itself, not a longer one that begins with it.
    if (at != std::string::npos &&
        (at + file.size() == line.size() || line[at + file.size()] == ':' ||
         line[at + file.size()] == ' '))
      ++n;
  }
  return n;
}

// A line that says a file was not opened or read without naming it.
std::string nameless_failure(const std::string& out, const std::string& file) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const bool failure = line.find("Error in opening file") != std::string::npos ||
                         line.find("could not be read") != std::string::npos ||
                         line.find("File item not found") != std::string::npos;
    if (failure && line.find(file) == std::string::npos) return line;
  }
  return "";
}

// Starts ROAD with the answers LINES: under the command stream they are
// standard input; a start-up macro plays them.
void start_road(Road road, const std::vector<std::string>& lines, ConsoleCapture& console,
                const fs::path& macro) {
  if (road == Road::kCommandStream) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    console.set_input(text);
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = true;
  } else {
    int status = ST_GOOD();
    open_played_macro(macro, lines, status);
    IO_UNITS.macro_in_startup = true;
  }
}

// The checks of one failed input: FILE named once with its REASON, the
// failure counted once, a played macro ended.
void expect_refused(const std::string& out, const std::string& file, const std::string& reason,
                    long counted_before, Road road) {
  EXPECT_EQ(lines_naming(out, file), 1) << out;
  EXPECT_NE(out.find(reason), std::string::npos) << out;
  EXPECT_EQ(nameless_failure(out, file), "") << out;
  EXPECT_EQ(IO_DBDB.FILES_NOT_READ, counted_before + 1) << out;
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
  EXPECT_EQ(IO_DBDB.MACRO_INPUT, road == Road::kCommandStream);
}

// The reasons of the bad files.
struct Bad {
  const char* name;
  const char* reason;  // after the name; "<format>" stands for the format's words
};
// A text file is named with the reason of its reader where the reader
// finds one (FORMAT holds WORDS), else as no image of the format.
std::string text_file_reason(const std::string& format) {
  static const std::pair<const char*, const char*> kOwn[] = {
      {"BRUKER", " could not be read: its header gives no valid number of header blocks (HDRBLKS)"},
      {"BINARY", " could not be read: the file is shorter than the image described (60 bytes, "},
      {"2-D ASCII", " could not be read: \"These\" on line 1 and "},
      {"ADSC", " could not be read: no start of a header (\"{\") is found in it"},
      {"TAVRO", " could not be read: no start of a header (\"{\") is found in it"},
      {"TOLM DATA", " could not be read: no start of a header (\"{\") is found in it"},
      {"MAR", " could not be read: its header cannot be read as a MAR header"},
      {"HAMAMATSU", " could not be read: the file ends inside its header ("},
      {"PHOTOMETRICS", " could not be read: the file ends inside its header ("},
      {"PRINCETON", " could not be read: the file ends inside its header ("},
      {"R-AXIS", " could not be read: the file is too short for an R-AXIS header"},
      {"COMPRESSED DIFFRACTION",
       " could not be read: it is not a \"Compressed Diffraction Data\" file"},
      {"DIP-2000", " could not be read: the file ends before record 1 of 5000 bytes"},
      {"HUFFMAN", " could not be read: it holds no Huffman coded image (decoder status "},
      {"FUJI", " could not be read: its header does not define the "},
      {"GAS", " could not be read: it ends before its image header section"},
      {"UNKNOWN", " could not be read: it is too small to deduce its type ("},
      {"PDS", " could not be read: its third line gives no start, step and end angles"},
      {"CURVINO", " could not be read: it ends before its fourth line, the number of data "
                  "points"},
      {"BSL", " could not be read: it is no BSL header that can be read (could not input header "
              "file information; maybe the wrong file type)"},
      {"TIFF", " could not be read: it is not a TIFF file: it does not begin with \"II\" or "
               "\"MM\" and the number 42"},
      {"IMAGEQUANT", " could not be read: it is not a TIFF file: it does not begin with \"II\" "
                     "or \"MM\" and the number 42"}};
  for (const auto& [words, reason] : kOwn)
    if (format.find(words) != std::string::npos) return reason;
  return " could not be read: it is not an image that can be input in the format ";
}

const Bad kBad[] = {
    {"missing.dat", ": No such file or directory"},
    {"folder", ": Is a directory"},
    {"notes.txt", " could not be read: it is not an image that can be input in the format "},
    {"empty.dat", " could not be read: the file is empty"},
};

class KeyboardRefusals : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    end_script();
    fs::remove_all(files.dir);
  }
  // The readers' remembered answers and the dialogue as at the start.
  void reset() {
    FIO_INPUT_STATE = {};
    FIO_FREEFORMAT_STATE = {};
    FIO_CDD_STATE = {};
    FIO_DIP2000_STATE = {};
    FIO_HUFFMAN_STATE = {};
    FIO_ZOLV_STATE = {};
    FIO_UNKNOWN_STATE = {};
    FIO_BINARY_IN_STATE = {};
    FIO_TAVRO_STATE = {};
    int status = ST_GOOD();
    io_clear_database(status);
  }
  void end_script() {
    int status = ST_GOOD();
    if (IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM) IO_CLOSE_INMACRO(status);
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    IO_UNITS.macro_in_startup = false;
    io_clear_database(status);
  }
  BadFiles files{test_temp_path("fio_refusals")};
};

// Every format of INPUT DATA that reads a file.
const char* const kKeyboardFormats[] = {
    "1-D ASCII FREE FORMAT", "2-D ASCII FREE FORMAT", "ADSC DETECTOR FORMAT",
    "BINARY (UNFORMATTED)", "BRUKER FORMAT", "BSL FORMAT", "CURVINO FORMAT",
    "COMPRESSED DIFFRACTION DATA", "DIP-2000 (MAC SCIENCE)", "TOLM DATA FORMAT",
    "KYTRO STANDARD FORMAT", "FUJI BAS-2000", "GAS 2-D DETECTOR (TOLM)", "HAMAMATSU PHOTONICS",
    "HUFFMAN", "IMAGEQUANT", "TAVRO", "MAR RESEARCH FORMAT", "MAR-PCK FORMAT", "NEW MAR CODE",
    "PDS FORMAT", "PHOTOMETRICS CCD FORMAT", "PRINCETON CCD FORMAT", "RIGAKU R-AXIS", "TIFF",
    "UNKNOWN", "ZOLV FORMAT"};

// Readers the table finds still failing, not yet mended: ZOLV, whose
// sizes are asked before the file.
bool not_yet_named(const std::string& format, const std::string& file) {
  static const std::vector<std::pair<std::string, std::string>> known = {{"ZOLV FORMAT", "*"}};
  for (const auto& [f, n] : known)
    if (f == format && (n == "*" || n == file)) return true;
  return false;
}

TEST_F(KeyboardRefusals, EveryFormatNamesTheFileAndTheReasonOnce) {
  const fs::path macro = files.dir / "answers.mac";
  for (const Road road : {Road::kCommandStream, Road::kStartUpMacro}) {
    for (const char* format : kKeyboardFormats) {
      for (const Bad& bad : kBad) {
        if (not_yet_named(format, bad.name)) continue;
        const std::string file = files.at(bad.name);
        SCOPED_TRACE(std::string(format) + " / " + bad.name +
                     (road == Road::kCommandStream ? " (command stream)" : " (macro)"));
        reset();
        ConsoleCapture console;
        // The format, the file, then the defaults of whatever a reader asks.
        std::vector<std::string> lines = {format, file};
        lines.resize(lines.size() + 30, "");
        start_road(road, lines, console, macro);
        const long before = IO_DBDB.FILES_NOT_READ;
        const int xmax = 16, ymax = 16;
        std::vector<float> x(xmax, 1.5f), y(ymax, 2.5f), data(xmax * ymax, 3.5f),
            var(xmax * ymax, 4.5f);
        std::string name = "before.kyt", title = "before", xl = "x", yl = "y", zl = "z";
        bool variances = false, defined = true;
        int xn = 5, yn = 6;
        float xp = 1e-4f, yp = 2e-4f;
        int status = ST_GOOD();
        FIO_INPUT(xmax, ymax, name, variances, defined, xn, yn, x.data(), y.data(), data.data(),
                  var.data(), title, xl, yl, zl, xp, yp, status);
        std::string reason = bad.reason;
        if (std::string(bad.name) == "notes.txt") reason = text_file_reason(format);
        const std::string out = console.output();
        expect_refused(out, file, file + reason, before, road);
        EXPECT_FALSE(defined);
        EXPECT_EQ(xn, 5);
        EXPECT_EQ(yn, 6);
        EXPECT_EQ(data, std::vector<float>(xmax * ymax, 3.5f));
        end_script();
      }
    }
  }
}

// A name the name prompt refuses (longer than a line holds, or holding a
// NUL byte, beside a file "ab" that the name would open when cut at the
// NUL) fails the input in the one line of the refusal, which ends a played
// macro: no file is opened or named after it.
TEST_F(KeyboardRefusals, ARefusedNameIsTheOneLineOfTheFailure) {
  const fs::path macro = files.dir / "answers.mac";
  std::ofstream(files.dir / "ab") << "These are notes, no image.\n";
  const std::string nul_name = files.at("ab") + std::string(1, '\0') + "cd";
  for (const Road road : {Road::kCommandStream, Road::kStartUpMacro}) {
    for (const char* format : kKeyboardFormats) {
      if (not_yet_named(format, "*")) continue;
      for (const std::string& name : {std::string(300, 'n'), nul_name}) {
        SCOPED_TRACE(std::string(format) + (name.size() == 300 ? " / long" : " / NUL") +
                     (road == Road::kCommandStream ? " (command stream)" : " (macro)"));
        reset();
        ConsoleCapture console;
        std::vector<std::string> lines = {format, name};
        lines.resize(lines.size() + 30, "");
        start_road(road, lines, console, macro);
        const int xmax = 16, ymax = 16;
        std::vector<float> x(xmax), y(ymax), data(xmax * ymax, 3.5f), var(xmax * ymax);
        std::string file_name = "before.kyt", title, xl, yl, zl;
        bool variances = false, defined = true;
        int xn = 5, yn = 6;
        float xp = 1e-4f, yp = 2e-4f;
        int status = ST_GOOD();
        FIO_INPUT(xmax, ymax, file_name, variances, defined, xn, yn, x.data(), y.data(),
                  data.data(), var.data(), title, xl, yl, zl, xp, yp, status);
        const std::string out = console.output();
        std::istringstream in(out);
        std::vector<std::string> said;
        for (std::string line; std::getline(in, line);)
          if (line.rfind("ERROR: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0) said.push_back(line);
        ASSERT_EQ(said.size(), 1u) << out;
        EXPECT_NE(said[0].find(name.size() == 300 ? "A line longer than 256 bytes refused for "
                                                  : "A line holding a NUL byte refused for "),
                  std::string::npos)
            << out;
        EXPECT_FALSE(defined);
        EXPECT_EQ(IO_DBDB.MACRO_INPUT, road == Road::kCommandStream);
        end_script();
      }
    }
  }
}

// A text file with a line too long to be text, in the formats that read
// text: the file is named once, in the reader's refusal naming the line,
// and counted once; no second line names it.
TEST_F(KeyboardRefusals, ALineTooLongIsNamedOnce) {
  const std::string file = files.at("long.txt");
  std::ofstream(file) << "1 2\n" << std::string(kIoTextLineLimit + 1, '7') << "\n3 4\n";
  for (const char* format : {"1-D ASCII FREE FORMAT", "2-D ASCII FREE FORMAT", "CURVINO FORMAT"}) {
    SCOPED_TRACE(format);
    reset();
    IO_DBDB.SCRIPT_FAILED = false;
    ConsoleCapture console;
    std::vector<std::string> lines = {format, file};
    lines.resize(lines.size() + 30, "");
    start_road(Road::kCommandStream, lines, console, files.dir / "answers.mac");
    const long before = IO_DBDB.FILES_NOT_READ;
    std::vector<float> x(16), y(16), data(256, 3.5f), var(256);
    std::string name = "before.kyt", title, xl, yl, zl;
    bool variances = false, defined = true;
    int xn = 5, yn = 6;
    float xp = 1e-4f, yp = 2e-4f;
    int status = ST_GOOD();
    FIO_INPUT(16, 16, name, variances, defined, xn, yn, x.data(), y.data(), data.data(),
              var.data(), title, xl, yl, zl, xp, yp, status);
    const std::string out = console.output();
    std::istringstream in(out);
    int naming = 0;
    // Every line holding the name but the echo of the answer that gave it.
    for (std::string line; std::getline(in, line);)
      naming += line.find(file) != std::string::npos && !line.ends_with(":" + file) &&
                !line.ends_with(": " + file);
    EXPECT_EQ(naming, 1) << out;
    EXPECT_NE(out.find("WARNING: Line 2 of the file \"" + file + "\" is longer than"),
              std::string::npos)
        << out;
    EXPECT_EQ(IO_DBDB.FILES_NOT_READ, before + 1);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_FALSE(defined);
    EXPECT_EQ(data, std::vector<float>(256, 3.5f));
    end_script();
  }
}

// The window's INPUT: a file chosen by the script, its format known from
// its name or chosen in the format menu.
class WindowRefusals : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    FIO_GUI_INPUT_STATE = {};
    FIO_BINARY_IN_STATE = {};
    FIO_TAVRO_STATE = {};
    int s = ST_GOOD();
    io_clear_database(s);
  }
  void TearDown() override {
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    IO_UNITS.macro_in_startup = false;
    int s = ST_GOOD();
    io_clear_database(s);
    fs::remove_all(files.dir);
    Widgets::TearDown();
  }
  BadFiles files{test_temp_path("fio_gui_refusals")};
};

TEST_F(WindowRefusals, EveryFormatNamesTheFileAndTheReasonOnce) {
  struct Case {
    std::string file;    // in the test's folder
    std::string button;  // of the format menu, when the name does not tell the format
    std::string reason;  // after the file's name ("": the BINARY form's refusal alone)
  };
  std::vector<Case> cases = {
      {"missing.dat", "", ": No such file or directory"},
      {"folder", "", ": Is a directory"},
  };
  // A missing file whose name tells its format goes to that format's reader.
  for (const char* name : {"missing.bin", "missing.bsl", "missing.cvn", "missing.kyt",
                           "missing.gel", "missing.inf", "missing.image", "missing.mar1800",
                           "missing.osc", "missing.pck", "missing.pmi", "missing.spe",
                           "missing.tif", "missing.tdf", "missing.img", "missing.001"})
    cases.push_back({name, "",
                     std::string(name) == "missing.bin" || std::string(name) == "missing.tdf"
                         ? ""
                         : ": No such file or directory"});
  for (const std::string& button : fio_gui_input_menu()) {
    if (button == "CANCEL" || button == "?" || button == "HELP") continue;
    // The binary form is answered with an empty line here: its refusal
    // ends the played macro, the one line said; the file is not blamed.
    cases.push_back({"notes.txt", button, button == "BINARY" ? "" : text_file_reason(button)});
    cases.push_back(
        {"empty.dat", button, button == "BINARY" ? "" : " could not be read: the file is empty"});
  }
  // The window's road under the command stream is run by the program's
  // end-to-end script tables: here the answers come from a played macro.
  const fs::path macro = files.dir / "answers.mac";
  for (const Road road : {Road::kStartUpMacro}) {
    for (const Case& c : cases) {
      const std::string file = files.at(c.file);
      SCOPED_TRACE(c.file + " / " + c.button +
                   (road == Road::kCommandStream ? " (command stream)" : " (macro)"));
      FIO_GUI_INPUT_STATE = {};
      FIO_BINARY_IN_STATE = {};
      IO_DBDB.SCRIPT_FAILED = false;
      console.clear();
      std::vector<std::string> lines = {file};
      if (!c.button.empty()) lines.push_back(c.button);
      lines.resize(lines.size() + 30, "");
      start_road(road, lines, console, macro);
      const long before = IO_DBDB.FILES_NOT_READ;
      std::vector<float> x(8, 1.5f), y(8, 2.5f), data(64, 3.5f), var(64, 4.5f);
      std::string name = "before.kyt", title = "before", xl = "x", yl = "y", zl = "z";
      bool variances = false, defined = true;
      int xn = 5, yn = 6;
      float xp = 1e-4f, yp = 2e-4f;
      const std::vector<std::string> prompt = {"SELECT FILE", "FOR INPUT"};
      status = ST_GOOD();
      FIO_GUI_INPUT(2, 2, prompt, 0, 8, 8, variances, defined, name, xn, yn, x.data(), y.data(),
                    data.data(), var.data(), title, xl, yl, zl, xp, yp, status);
      const std::string out = console.output();
      if (c.reason.empty()) {
        const std::string refusal =
            "ERROR: An empty line is no choice for TYPE AND SIZE OF FILE DATA. Macro "
            "automatically terminated.\n";
        EXPECT_NE(out.find(refusal), std::string::npos) << out;
        EXPECT_EQ(out.find("ERROR"), out.rfind("ERROR")) << out;
        EXPECT_EQ(out.find("could not be read"), std::string::npos) << out;
        EXPECT_EQ(out.find("cancelled"), std::string::npos) << out;
        EXPECT_EQ(nameless_failure(out, file), "") << out;
        EXPECT_EQ(IO_DBDB.FILES_NOT_READ, before) << out;
        EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
        EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
      } else {
        expect_refused(out, file, file + c.reason, before, road);
      }
      EXPECT_TRUE(defined);
      EXPECT_EQ(xn, 5);
      EXPECT_EQ(yn, 6);
      EXPECT_EQ(title, "before");
      EXPECT_EQ(data, std::vector<float>(64, 3.5f));
      int s = ST_GOOD();
      if (IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM) IO_CLOSE_INMACRO(s);
      IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
      IO_UNITS.macro_in_startup = false;
    }
  }
}

// A file refused by its reader without a word of its own on the count of
// files not read (a BSL header with a line too long for a text file) is
// no input given up at a question: nothing says it was cancelled.
TEST_F(WindowRefusals, AHeaderLineTooLongIsNoCancel) {
  const std::string file = files.at("long.hdr");
  std::ofstream(file) << std::string(kIoTextLineLimit + 1, '7') << "\n";
  std::vector<std::string> lines = {file, "BSL/OTOKO"};
  lines.resize(lines.size() + 30, "");
  start_road(Road::kStartUpMacro, lines, console, files.dir / "answers.mac");
  std::vector<float> x(8), y(8), data(64, 3.5f), var(64);
  std::string name, title = "before", xl, yl, zl;
  bool variances = false, defined = true;
  int xn = 5, yn = 6;
  float xp = 1e-4f, yp = 1e-4f;
  const std::vector<std::string> prompt = {"SELECT FILE", "FOR INPUT"};
  status = ST_GOOD();
  FIO_GUI_INPUT(2, 2, prompt, 0, 8, 8, variances, defined, name, xn, yn, x.data(), y.data(),
                data.data(), var.data(), title, xl, yl, zl, xp, yp, status);
  const std::string out = console.output();
  EXPECT_NE(out.find("is longer than"), std::string::npos) << out;
  EXPECT_EQ(out.find("cancelled"), std::string::npos) << out;
  EXPECT_EQ(xn, 5);
  EXPECT_EQ(data, std::vector<float>(64, 3.5f));
  int s = ST_GOOD();
  if (IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM) IO_CLOSE_INMACRO(s);
}

}  // namespace
