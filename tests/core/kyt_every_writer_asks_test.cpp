// Every writer of every road, over the one rule of what no replacement takes
// without a word: given the file the current data were read from, typed at
// the keyboard or in the window, each asks "REPLACE THE INPUT FILE <name>?"
// once, NO keeps the file byte for byte (said once, no failure) and YES
// replaces it; a script's name is taken as given.  A file the program holds
// open for writing (the log, a macro being recorded) and a pair whose two
// names lead to one file are refused on every road: the reason named, the
// run counted, nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "fio_writer_states.h"
#include "io_data_files.h"
#include "kyt.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 8;
const std::string kOld = "the user's image, byte for byte\n";

// How many lines of TEXT hold NEEDLE.
int lines_with(const std::string& text, const std::string& needle) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
  return n;
}

// One writer on the keyboard's road: the lines it reads before the file is
// made ("@" stands for the file's name), the file's name in the folder, and
// how it is run.
class EveryWriter;
struct KeyboardWriter {
  std::string what;
  std::string file;
  std::string lines;
  std::function<void(EveryWriter&, int&)> run;
};

class EveryWriter : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    fs::create_directories(dir);
    for (int i = 0; i < kSide * kSide; ++i) data[static_cast<std::size_t>(i)] = 10.0f + i % 7;
    for (int i = 0; i < kSide; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
    fresh_fio_writer_states();
    IO_DBDB.OUTPUT_FAILED = false;
    grid.num_columns = grid.num_rows = 2;
    grid.reserve();
    for (std::size_t k = 0; k < grid.x.size(); ++k)
      grid.x[k] = grid.y[k] = grid.x_distortion[k] = grid.y_distortion[k] = 1.0f;
    model.num_parameters = 1;
    model.values[0] = 1.0f;
    model.scales[0] = 1.0f;
    for (int p = 0; p < kSide * kSide; ++p) fractions[static_cast<std::size_t>(9 * p)] = 255;
    for (int k = 0; k < 8; ++k) knots[static_cast<std::size_t>(k)] = k < 4 ? 0.0f : 50.0f;
  }
  void TearDown() override {
    io_set_data_file("");
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    fs::remove_all(dir);
    Widgets::TearDown();
  }
 public:
  // OUTPUT DATA at the keyboard: the format menu's CHOICE, then its writer.
  void output(int& s) {
    FIO_OUTPUT(io_data_file(), kSide, kSide, 1, 1, kSide, kSide, axis.data(), axis.data(),
               data.data(), nullptr, "t", "x", "y", "z", false, 1e-4f, 1e-4f, s);
  }
  std::vector<std::string> folder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every writer of the keyboard's road.
  std::vector<KeyboardWriter> keyboard_writers() {
    const auto format = [](const std::string& name) { return name + "\n"; };
    const auto out = [](EveryWriter& t, int& s) { t.output(s); };
    return {
        {"3CAM", "d.cam", format("3CAM") + "@\nYES\n1\n", out},
        {"4-BYTE INTEGERS", "d.bin", format("4-BYTE INTEGERS") + "@\n\n\n\n\n\n", out},
        {"BINARY (UNFORMATTED)", "d.bin", format("BINARY (UNFORMATTED)") + "@\n\n\n\n\n\n",
         out},
        {"BSL FORMAT", "D01000.BSL", format("BSL FORMAT") + "@\n", out},
        {"CURVINO", "d.cvn", format("CURVINO") + "@\nYES\n1\n", out},
        {"COMPRESSED DIFFRACTION DATA", "d.cdd", format("COMPRESSED DIFFRACTION DATA") + "@\n",
         out},
        {"DENZO MAR FORMAT", "d.cor", format("DENZO MAR FORMAT") + "@\n256\n\n\n\n", out},
        {"KYTRO STANDARD FORMAT", "d.kyt", format("KYTRO STANDARD FORMAT") + "@\n", out},
        {"GSAS", "d.gsas", format("GSAS") + "@\nYES\n1\n", out},
        {"HUFFMAN", "d.huf", format("HUFFMAN") + "@\n\n\n", out},
        {"\"TAVRO\" FORMAT", "d.tdf", format("\"TAVRO\" FORMAT") + "@\n", out},
        {"MCA FORMAT", "d.mca", format("MCA FORMAT") + "@\n\n", out},
        {"PowderCIF", "d.cif", format("PowderCIF") + "@\nYES\n1\n", out},
        {"SPREAD SHEET", "d.spr", format("SPREAD SHEET") + "YES\n@\n", out},
        {"TIFF INTEGERS", "d.tif", format("TIFF INTEGERS") + "@\n2 BYTE UNSIGNED INTEGERS\n\n\n",
         out},
        {"PDS", "d.pds", "@\n",
         [](EveryWriter& t, int& s) {
           FIO_OUT_PDS(1.0f, "t", 0.01f, 0.001f, kSide, kSide, t.data.data(), t.data.data(), s);
         }},
        {"MASK", "d.msk", "@\n",
         [](EveryWriter& t, int& s) {
           std::string name;
           int retstat = 0;
           FIO_OUT_MASK(false, kSide, kSide, kSide, kSide, name, retstat, t.mask.data(), s);
         }},
        {"PRINT GRAPHICS", "d.ps", "@\n",
         [](EveryWriter&, int& s) {
           bool printing = false;
           GS_ON_PRINT(false, printing, s);
           if (printing) GS_OFF_PRINT(s);
           GS_CLOSE_PS(s);
         }},
        {"OPEN LOG", "d.log", "@\n",
         [](EveryWriter&, int& s) {
           std::string name;
           IO_OPEN_LOGFILE(true, name, s);
           int c = ST_GOOD();
           IO_CLOSE_LOGFILE(c);
         }},
        {"START MACRO", "d.mac", "@\n",
         [](EveryWriter&, int& s) {
           std::string name;
           IO_OPEN_OUTMACRO(false, true, name, s);
           int c = ST_GOOD();
           IO_CLOSE_OUTMACRO(c);
         }},
        {"spline file", "d.spline", "@\n",
         [](EveryWriter& t, int& s) {
           KYT_OUT_SPATIAL(true, 0, 0, 100, 100, 10, 1e-4f, 1e-4f, 100, 100, 8, 8,
                           t.knots.data(), t.knots.data(), t.coefficients.data(), 8, 8,
                           t.knots.data(), t.knots.data(), t.coefficients.data(), s);
         }},
        {"look-up table", "d.dclt", "@\nNO\n",
         [](EveryWriter& t, int& s) {
           int code = 0;
           KYT_OUT_DCLUT(false, "", 1e-4f, 1e-4f, kSide, kSide, kSide, kSide, t.shifts.data(),
                         t.shifts.data(), t.fractions.data(), kSide, kSide, kSide, kSide,
                         t.data.data(), code, s);
         }},
        {"grid-edit peaks", "d.peaks", "@\n",
         [](EveryWriter& t, int& s) { KYT_SAVE2DPEAKS(t.grid, s); }},
        {"fit parameters", "d.par", "@\n",
         [](EveryWriter& t, int& s) {
           KYT_OUT_PARAMETERS(kSide, kSide, kSide, kSide, t.mask.data(), t.model, t.setup, s);
         }},
    };
  }
  // LINES with every "@" standing for FILE.
  static std::string with_name(std::string lines, const std::string& file) {
    for (std::size_t at; (at = lines.find('@')) != std::string::npos;) lines.replace(at, 1, file);
    return lines;
  }
  fs::path dir = test_temp_path("every_writer");
  std::vector<float> data = std::vector<float>(kSide * kSide);
  std::vector<float> axis = std::vector<float>(kSide);
  GridPeakArrays grid;
  KytFitModel model;
  KytFitSetup setup;
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kSide * kSide, 0);
  std::vector<std::int8_t> shifts = std::vector<std::int8_t>(kSide * kSide, 0);
  std::vector<std::uint8_t> fractions = std::vector<std::uint8_t>(9 * kSide * kSide, 0);
  std::vector<float> knots = std::vector<float>(100, 0.0f);
  std::vector<float> coefficients = std::vector<float>(96 * 96, 0.0f);
};

TEST_F(EveryWriter, AtTheKeyboardTheCurrentDataFileIsAskedAboutAndKeptAtNo) {
  const std::vector<KeyboardWriter> table = keyboard_writers();
  for (const KeyboardWriter& w : table) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(w.what + (yes ? " YES" : " NO"));
      const std::string file = (dir / w.file).string();
      const std::string lines = with_name(w.lines, file);
      std::ofstream(file, std::ios::binary) << kOld;
      io_set_data_file(file);
      const std::vector<std::string> before = folder();
      console.clear();
      console.set_input(lines + (yes ? "YES\n" : "NO\n"));
      IO_DBDB.OUTPUT_FAILED = false;
      status = ST_GOOD();
      w.run(*this, status);
      const std::string said = console.output();
      EXPECT_EQ(status, ST_GOOD()) << said;
      EXPECT_EQ(lines_with(said, "REPLACE THE INPUT FILE " + file + "?"), 1) << said;
      EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED) << said;
      EXPECT_EQ(lines_with(said, "Error"), 0) << said;
      if (yes) {
        EXPECT_NE(read_file(file), kOld) << said;
      } else {
        EXPECT_EQ(read_file(file), kOld) << said;
        EXPECT_EQ(lines_with(said, "INFO: Nothing was written: " + file + " is kept as it was"),
                  1)
            << said;
        EXPECT_EQ(folder(), before) << said;
      }
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
  }
}

// PRINT GRAPHICS at the keyboard leaves its file open for more pages until
// END GRAPHICS FILE.  Meanwhile every writer given that name, typed at the
// keyboard or from a script, is refused with the reason and counted, and
// the old file stands until the graphics file is ended whole in its place;
// a writer given another name writes as before.
TEST_F(EveryWriter, TheGraphicsFileLeftOpenIsRefusedToEveryWriter) {
  const auto split = [](const std::string& lines) {
    std::vector<std::string> out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  for (const KeyboardWriter& w : keyboard_writers()) {
    if (w.what == "PRINT GRAPHICS") continue;  // adds its pages to the file
    for (const bool script : {false, true}) {
      SCOPED_TRACE(w.what + (script ? " script" : " keyboard"));
      const std::string held = (dir / w.file).string();
      const std::string other = (dir / ("other_" + w.file)).string();
      std::ofstream(held, std::ios::binary) << kOld;
      console.clear();
      console.set_input(held + "\n");
      status = ST_GOOD();
      bool printing = false;
      GS_ON_PRINT(false, printing, status);
      ASSERT_TRUE(printing);
      gs_end_print(false, status);
      ASSERT_EQ(status, ST_GOOD());
      IO_DBDB.OUTPUT_FAILED = false;
      console.clear();
      if (script)
        play(split(with_name(w.lines, held)));
      else
        console.set_input(with_name(w.lines, held));
      w.run(*this, status);
      int s = ST_GOOD();
      IO_CLOSE_INMACRO(s);
      IO_DBDB.MACRO_INPUT = false;
      const std::string said = console.output();
      EXPECT_GE(lines_with(said, held + ": it is the graphics file being written"), 1) << said;
      EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED) << said;
      EXPECT_EQ(read_file(held), kOld) << said;
      // Another name, meanwhile: written.
      console.clear();
      console.set_input(with_name(w.lines, other));
      IO_DBDB.OUTPUT_FAILED = false;
      status = ST_GOOD();
      w.run(*this, status);
      EXPECT_EQ(status, ST_GOOD()) << console.output();
      EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED) << console.output();
      EXPECT_TRUE(fs::exists(other)) << console.output();
      // END GRAPHICS FILE: the PostScript whole in its place.
      GS_CLOSE_PS(status);
      EXPECT_EQ(status, ST_GOOD()) << console.output();
      EXPECT_EQ(read_file(held).rfind("%!PS", 0), 0u);
      status = ST_GOOD();
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
  }
}

// In the window: OPEN LOG FILE onto the macro being recorded, an output
// onto the open log, BINARY whose ".info" header and a BSL header that are
// links onto their data files: each refused with its reason, counted,
// nothing written; the program's own files stay what they are.
TEST_F(EveryWriter, InTheWindowTheProgramsOwnFilesAndAOnePairAreRefused) {
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  const auto answer = [&](bool yes) {
    click(xl + (yes ? 0.25f : 0.75f) * (xh - xl), yl + (yh - yl) / 6.0f);
  };
  // A click on its O.K. takes a one-line warning box away: where it lies,
  // from one drawn beforehand.
  float ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
  {
    const std::vector<std::string> line = {"A WARNING"};
    GS_DRAW_WARNING(xl, yl, xh, yh, 1, 1, line, ox1, oy1, ox2, oy2, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  const auto dismiss = [&] { click(0.5f * (ox1 + ox2), 0.5f * (oy1 + oy2)); };
  const GsWindowOutputQuestion window_question;
  const auto window_output = [&](const std::string& format, const std::string& name, int& s) {
    std::string written = name;  // the 1-D writers' name chosen beforehand
    int retstat = 0;
    FIO_GUI_OUT(name, format, true, kSide, kSide, 1, 1, kSide, kSide, axis.data(), axis.data(),
                data.data(), nullptr, "t", "x", "y", "z", false, -1.0f, -1.0f, 1e-4f, 1e-4f,
                written, retstat, s);
    return retstat;
  };
  const auto refused = [&](const std::string& reason) {
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED) << console.output();
    EXPECT_EQ(lines_with(console.output(), reason), 1) << console.output();
    IO_DBDB.OUTPUT_FAILED = false;
    console.clear();
    status = ST_GOOD();
  };
  // The log offered the name of the macro being recorded, YES to it.
  const std::string mac = (dir / "rec.mac").string();
  {
    std::string name = mac;
    IO_OPEN_OUTMACRO(true, false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    KYT_MACROS_STATE.LOG_FILE = mac;
    answer(true);
    dismiss();
    KYT_OPEN_LOG(status);
    EXPECT_FALSE(IO_DBDB.LOG_OPEN);
    // Refused at once, before any question of its own.
    refused("WARNING: Nothing was written to " + mac + ": it is the macro file being recorded");
    IO_CLOSE_OUTMACRO(status);
    EXPECT_EQ(read_file(mac).rfind("%!*\\ BEGINNING OF GUI MACRO FILE", 0), 0u) << read_file(mac);
  }
  // An output chosen onto the open log.
  const std::string log = (dir / "work.log").string();
  {
    std::string name = log;
    IO_OPEN_LOGFILE(false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    // No FILE EXISTS whose YES could not be kept: the reason at once.
    dismiss();
    EXPECT_EQ(window_output("KYTRO FORMAT", log, status), -1);
    EXPECT_FALSE(drew_text("OUTPUT FILE COULD NOT BE OPENED"));
    refused("WARNING: Nothing was written to " + log + ": it is the log file being written");
    IO_CLOSE_LOGFILE(status);
    EXPECT_EQ(read_file(log).rfind("INFO: Log file " + log + " opened\n", 0), 0u);
  }
  // BINARY whose header is a link onto its data file (the form's O.K.
  // played), and a BSL header that is a link onto its data file (YES to
  // FILE EXISTS).
  const fs::path bin = dir / "out.bin", bsl = dir / "A01000.BSL", bsl_data = dir / "A01001.BSL";
  std::ofstream(bin, std::ios::binary) << kOld;
  std::ofstream(bsl_data, std::ios::binary) << kOld;
  fs::create_symlink(bin, dir / "out.bin.info");
  fs::create_symlink(bsl_data, bsl);
  play({"O.K."});
  EXPECT_EQ(window_output("BINARY", bin.string(), status), 1);
  IO_CLOSE_INMACRO(status);
  refused("WARNING: Error in opening file " + bin.string() +
          ": the data file and its header file are one file");
  answer(true);
  dismiss();
  EXPECT_EQ(window_output("BSL/OTOKO", bsl.string(), status), 1);
  refused("the data file and its header file are one file");
  EXPECT_EQ(read_file(bin), kOld);
  EXPECT_EQ(read_file(bsl_data), kOld);
  EXPECT_TRUE(fs::is_symlink(dir / "out.bin.info"));
  EXPECT_TRUE(fs::is_symlink(bsl));
}

// The pair writers make one name from the user's (a ".info" header from the
// data file's, a BSL data file from its header's).  Where that name leads,
// through a link, to the file the current data were read from, it is
// refused on every road (typed or from a script) with the reason, once,
// counted, nothing asked and nothing written: the user's file byte for
// byte, the link a link.  Where the user rewrites the very pair that was
// read (both of its files the current data's), the name given is asked
// about and YES writes both.
TEST_F(EveryWriter, ANameMadeFromTheUsersIsRefusedWhereItLeadsToTheCurrentData) {
  const auto split = [](const std::string& lines) {
    std::vector<std::string> out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  // writer | the name given | the name the program makes from it
  const struct {
    const char* what;
    const char* given;
    const char* made;
  } pairs[] = {{"BINARY (UNFORMATTED)", "d.bin", "d.bin.info"},
               {"4-BYTE INTEGERS", "d.bin", "d.bin.info"},
               {"BSL FORMAT", "D01000.BSL", "D01001.BSL"}};
  for (const KeyboardWriter& w : keyboard_writers()) {
    const auto* pair = std::find_if(std::begin(pairs), std::end(pairs),
                                    [&](const auto& p) { return w.what == p.what; });
    if (pair == std::end(pairs)) continue;
    const std::string given = (dir / pair->given).string(), made = (dir / pair->made).string();
    const std::string image = (dir / "img.kyt").string();
    for (const bool script : {false, true}) {
      SCOPED_TRACE(w.what + (script ? " script" : " keyboard"));
      std::ofstream(image, std::ios::binary) << kOld;
      fs::create_symlink(image, made);
      io_set_data_file(image);
      console.clear();
      IO_DBDB.OUTPUT_FAILED = false;
      status = ST_GOOD();
      if (script)
        play(split(with_name(w.lines, given)));
      else
        console.set_input(with_name(w.lines, given));
      w.run(*this, status);
      int s = ST_GOOD();
      IO_CLOSE_INMACRO(s);
      IO_DBDB.MACRO_INPUT = false;
      const std::string said = console.output();
      EXPECT_EQ(read_file(image), kOld) << said;
      EXPECT_TRUE(fs::is_symlink(made)) << said;
      EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED) << said;
      EXPECT_EQ(lines_with(said, made + ": it is a file the current data were read from"), 1)
          << said;
      EXPECT_EQ(lines_with(said, "REPLACE THE INPUT FILE"), 0) << said;
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    // The pair that was read, rewritten at the keyboard: asked about the
    // name given, YES writes both.
    std::ofstream(given, std::ios::binary) << kOld;
    std::ofstream(made, std::ios::binary) << kOld;
    io_set_data_file(given);
    io_set_data_files({io_data_file(), fs::canonical(made).string()});
    console.clear();
    console.set_input(with_name(w.lines, given) + "YES\n");
    IO_DBDB.OUTPUT_FAILED = false;
    status = ST_GOOD();
    w.run(*this, status);
    const std::string said = console.output();
    EXPECT_EQ(status, ST_GOOD()) << said;
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED) << said;
    EXPECT_EQ(lines_with(said, "REPLACE THE INPUT FILE " + given + "?"), 1) << said;
    EXPECT_NE(read_file(given), kOld) << said;
    EXPECT_NE(read_file(made), kOld) << said;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

// The files kept open from one command to the next (the log, a recorded
// macro, the PostScript file PRINT leaves open for more pages), in a
// folder that takes no new file beside an old file that may be written:
// once closed, each holds the whole of what was written into it, from its
// first line to its last, and nothing of the old file.
TEST_F(EveryWriter, TheFilesKeptOpenAreWholeWhenWrittenInPlace) {
  const bool root = ::geteuid() == 0;
  // file | what writes it, from its opening to its closing | its first line
  // | a line written after the first | its last line
  const struct {
    const char* file;
    std::function<void(const std::string&, int&)> write;
    const char* first;
    const char* middle;
    const char* last;
  } rows[] = {
      {"w.log",
       [](const std::string& name, int& s) {
         std::string n = name;
         IO_OPEN_LOGFILE(false, n, s);
         IO_WRITE("a line after the first", s);
         IO_WRITE("the last line", s);
         IO_CLOSE_LOGFILE(s);
       },
       "INFO: Log file @ opened", "a line after the first", "the last line"},
      {"w.mac",
       [](const std::string& name, int& s) {
         std::string n = name;
         IO_OPEN_OUTMACRO(false, false, n, s);
         io_macro_record("STATISTICS", s);
         io_macro_record("FULL REGION", s);
         IO_CLOSE_OUTMACRO(s);
       },
       "%!*\\ BEGINNING OF IO MACRO FILE", "STATISTICS", "%!*\\ END OF IO MACRO FILE"},
      {"w.ps",
       [this](const std::string& name, int& s) {
         console.set_input(name + "\n");
         bool printing = false;
         GS_ON_PRINT(false, printing, s);
         gs_end_print(false, s);
         GS_CLOSE_PS(s);
       },
       "%!PS", "%%Creator:", "% End of PostScript file"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string file = (dir / row.file).string();
    std::ofstream(file, std::ios::binary) << kOld;
    ::chmod(file.c_str(), 0666);
    ::chmod(dir.c_str(), 0555);
    console.clear();
    status = ST_GOOD();
    // Root, whom no mode stops, acts as nobody for the time of the write.
    if (root) {
      ASSERT_EQ(::seteuid(65534), 0);
    }
    row.write(file, status);
    if (root) {
      ASSERT_EQ(::seteuid(0), 0);
    }
    ::chmod(dir.c_str(), 0755);
    const std::string said = console.output();
    EXPECT_EQ(status, ST_GOOD()) << said;
    EXPECT_EQ(lines_with(said, "takes no new file; the file is written in place"), 1) << said;
    const std::string text = read_file(file);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    ASSERT_FALSE(lines.empty()) << text;
    EXPECT_EQ(lines.front().rfind(with_name(row.first, file), 0), 0u) << text;
    EXPECT_NE(text.find(row.middle), std::string::npos) << text;
    EXPECT_EQ(lines.back(), row.last) << text;
    EXPECT_EQ(text.find(kOld), std::string::npos) << text;
    EXPECT_EQ(folder(), std::vector<std::string>{row.file});
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

}  // namespace
