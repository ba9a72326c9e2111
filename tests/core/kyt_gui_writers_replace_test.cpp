// Every window item that writes a file named by a click or made by the
// program: an existing file is replaced only on a YES at "FILE EXISTS:
// REPLACE <name>?" ("REPLACE THE INPUT FILE <name>?", of its replacement,
// for the file the current data were read from, each writer given it in
// turn), a NO keeps it byte for byte (and says so), and a
// script's name replaces it with no question; a file series asks of each
// file of its own and goes on after a NO.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../FIO/fff_bytes.h"
#include "../FIO/tiff_bytes.h"
#include "../GS/gs_widget_fixture.h"
#include "kyt.h"

namespace {

// LINES read one after another, blanks aside (a line wider than the window
// goes on in the lines under it).
std::string squeezed(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  std::erase(all, ' ');
  return all;
}

// How many times NEEDLE stands in TEXT.
int occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

namespace fs = std::filesystem;

class GuiWritersReplace : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    fs::create_directories(dir);
    GS_INQ_GUIREGION(xl, yl, xh, yh, status);
    // CANCEL of the yes/no box, as the box lays its menu out.
    GS_SET_MENULAYOUT(0, 2, 40, 6, status);
    const std::vector<std::string> title = {"T"}, items = {"CANCEL", "HELP", "YES", "NO"};
    GS_MENU(1, 1, title, 4, 4, items, xl, yl, xh, yh, status);
    const auto& m = GS_DRAWN_MENU;
    cancel_x = (m.BUTTON_XMIN[0] + m.BUTTON_XMAX[0]) / 2;
    cancel_y = (m.BUTTON_YMIN[0] + m.BUTTON_YMAX[0]) / 2;
    GS_DEF_MENULAYOUT(status);
    screen->wipe();
  }
  void TearDown() override {
    fs::remove_all(dir);
    Widgets::TearDown();
  }
  // The yes/no box fills the question region: YES at the left, NO at the
  // right of its bottom row.
  void answer(bool yes) { click(xl + (yes ? 0.25f : 0.75f) * (xh - xl), yl + (yh - yl) / 6.0f); }
  void answer_cancel() { click(cancel_x, cancel_y); }
  // A name typed in the file panel's entry box, its field rubbed out first.
  void type_name(const fs::path& name) {
    for (int k = 0; k < 256; ++k) screen->push_key(8);
    type_line(name.string());
  }
  int said(const std::string& text) {
    int n = 0;
    std::istringstream out(console.output());
    for (std::string line; std::getline(out, line);) n += line.find(text) != std::string::npos;
    return n;
  }
  bool drew_containing(const std::string& text) {
    for (const auto& t : texts())
      if (shows(t, text)) return true;
    return false;
  }
  fs::path dir = test_temp_path("gui_writers_replace");
  float xl = 0, yl = 0, xh = 0, yh = 0, cancel_x = 0, cancel_y = 0;
};

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The working folder while one lives is FOLDER.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() {
    std::error_code error;
    fs::current_path(before_, error);
  }

 private:
  fs::path before_;
};

// One window writer: the file it writes, how it is run, how the user gives
// it that name (THEN: after a NO, how the user ends the round without
// writing it; DONE: after a YES), the lines a script gives it, and whether
// the user's answers are recorded in a macro (REPLAYED: the macro recorded
// over a round given up, played back, must leave the file kept as it was).
struct Writer {
  std::string what;
  std::string file;
  std::function<void(int&)> run;
  std::function<void(const fs::path&)> give_name;
  std::function<void()> then;
  std::function<std::vector<std::string>(const fs::path&)> script;
  std::function<void()> done = [] {};
  bool replayed = true;
  // The name as the question gives it: the writer's own name, in the
  // working folder, when it made the name itself.
  bool relative = false;
  // The question asked before the file is replaced.
  std::string question = "FILE EXISTS: REPLACE ";
  // The file is the current data's (registered as the input registers it).
  bool data_file = false;
};

// The current data's file registered while one lives.
class DataFile {
 public:
  explicit DataFile(const std::string& name) { io_set_data_file(name); }
  ~DataFile() { io_set_data_file(""); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
};

TEST_F(GuiWritersReplace, AnExistingFileIsReplacedOnlyOnYesAndAScriptsNameWithoutAQuestion) {
  std::vector<std::uint8_t> mask(4, 0);
  const fs::path other = dir / "other.out";
  // The message box and where its buttons are.
  const std::vector<std::string> text = {"FIRST LINE", "SECOND LINE"};
  GsMessageLayout box;
  {
    float mxl = 0, myl = 0, mxh = 0, myh = 0;
    GS_INQ_MESSAGE(mxl, myl, mxh, myh, status);
    GS_DRAW_MESSAGE(2, 2, text, 1, mxl, myl, mxh, myh, box, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  const auto press = [&](float x0, float x1, float y0, float y1) {
    click((x0 + x1) / 2, (y0 + y1) / 2);
  };
  const auto press_ok = [&] { press(box.OK_XMIN, box.OK_XMAX, box.OK_YMIN, box.OK_YMAX); };
  // A flat image: the peak search finds nothing and writes its header.
  constexpr int kSide = 40;
  std::vector<float> image(kSide * kSide, 100.0f), work(kSide * kSide), axis(kSide);
  std::vector<std::uint8_t> no_mask(kSide * kSide, 0);
  for (int i = 0; i < kSide; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  // The items of the macros menu: RUN(FILE, DATA_FILE) opens FILE.
  // The current data's file is registered as the input routines register
  // it; the window's menus put the replacement's question in the window.
  const GsWindowOutputQuestion window_question;
  const auto open_macro = [](const std::string& file, const std::string& data_file, int& s) {
    std::string name = file;
    if (!data_file.empty()) io_set_data_file(data_file);
    KYT_OPEN_OUTMACRO(name, s);
    if (!data_file.empty()) io_set_data_file("");
    int c = ST_GOOD();
    IO_CLOSE_OUTMACRO(c);
  };
  const auto open_log = [](const std::string& file, const std::string& data_file, int& s) {
    KYT_MACROS_STATE.LOG_FILE = file;
    if (!data_file.empty()) io_set_data_file(data_file);
    KYT_OPEN_LOG(s);
    if (!data_file.empty()) io_set_data_file("");
    int c = ST_GOOD();
    IO_CLOSE_LOGFILE(c);
  };
  // An item writing FILE with the current data read from DATA_FILE (blank:
  // none): YES to the name offered; after a NO, NO to it and another name.
  const auto macros_item = [&](const std::string& what, const std::string& file,
                               const std::string& data_file,
                               std::function<void(const std::string&, const std::string&, int&)> run,
                               bool replayed) {
    const std::string path = (dir / file).string();
    const std::string data = data_file.empty() ? "" : (dir / data_file).string();
    return Writer{what + (data.empty() ? "" : " over the data file"), file,
                  [=](int& s) { run(path, data, s); },
                  [&](const fs::path&) { answer(true); },
                  [&] {
                    answer(false);
                    type_name(other);
                  },
                  [](const fs::path&) { return std::vector<std::string>{"YES"}; },
                  [] {},
                  replayed,
                  false,
                  data.empty() ? "FILE EXISTS: REPLACE " : "REPLACE THE INPUT FILE "};
  };
  const std::vector<Writer> table = {
      {"PRINT", "graphics.ps",
       [&](int& s) {
         bool printing = false;
         GS_ON_PRINT(true, printing, s);
         if (printing) GS_OFF_PRINT(s);
         GS_CLOSE_PS(s);
       },
       // Offered again after a NO: rubbed out, no file.
       [&](const fs::path& p) { type_line(p.string()); }, [&] { type_name(""); },
       [](const fs::path& p) { return std::vector<std::string>{p.string()}; }},
      {"SAVE MASK", "mask.msk",
       [&](int& s) {
         std::string name = "mask.msk";
         int retstat = 0;
         FIO_OUT_MASK(true, 2, 2, 2, 2, name, retstat, mask.data(), s);
       },
       [&](const fs::path& p) { type_name(p); }, [&] { type_name(other); },
       [](const fs::path& p) { return std::vector<std::string>{p.string()}; }},
      {"SAVE (message box)", "text.txt",
       [&](int& s) { GS_MESSAGE(2, 2, text, s); },
       [&](const fs::path& p) {
         press(box.SAVE_XMIN, box.SAVE_XMAX, box.SAVE_YMIN, box.SAVE_YMAX);
         type_name(p);
       },
       // Offered again after a NO, as by every writer: another name, then
       // O.K. ends the box.
       [&] {
         type_name(other);
         press_ok();
       },
       [](const fs::path& p) { return std::vector<std::string>{"SAVE", p.string(), "O.K."}; },
       press_ok},
      // The output menu's writer, the name given in its file panel (NO to
      // the name it proposes); after a NO the writer is run again.
      {"OUTPUT KYTRO FORMAT", "own_si.kyt",
       [&](int& s) {
         std::string written;
         int retstat = 0;
         FIO_GUI_OUT((dir / "in.tif").string(), "KYTRO FORMAT", false, kSide, kSide, 1, 1, kSide,
                     kSide, axis.data(), axis.data(), image.data(), nullptr, "t", "x", "y", "z",
                     false, -1.0f, -1.0f, 1e-4f, 1e-4f, written, retstat, s);
       },
       [&](const fs::path& p) {
         answer(false);
         type_name(p);
       },
       [&] {
         answer(false);
         type_name(other);
       },
       [](const fs::path& p) { return std::vector<std::string>{"NO", p.string()}; }},
      // The name is made from the data file's, in the working folder.
      {"PEAK SEARCH output", "frame.peaks",
       [&](int& s) {
         InFolder here(dir);
         kyt_reset_peak_search();
         int retstat = 0;
         IO_SET_LKEYVALUE("PEAK_SEARCH_OUTPUT", true, retstat, s);
         int xs = 1, ys = 1, xe = kSide, ye = kSide;
         PeakList list{kMaxPeaks};
         bool draw_bad = false;
         KYT_GUI_PEAKSEARCH(false, (dir / "frame.tif").string(), false, kSide, kSide, kSide,
                            kSide, image.data(), no_mask.data(), axis.data(), axis.data(), xs, ys,
                            xe, ye, "Flat", "X", "Y", "Z", 1.0e-4f, 1.0e-4f, work.data(), list,
                            draw_bad, s);
         kyt_reset_peak_search();
       },
       [](const fs::path&) {}, [] {}, [](const fs::path&) { return std::vector<std::string>{}; },
       // Not replayed: no answer names the file, a search played back
       // writes it as any script's does.
       [] {}, false, true},
      // The macros menu's two items, of a file of their own and of the file
      // the current data were read from, which they ask about as every
      // writer does.  Not replayed while recording a macro: that macro's
      // file is the one offered, and nothing is asked.
      macros_item("CREATE MACRO", "made.mac", "", open_macro, false),
      macros_item("OPEN LOG FILE", "made.log", "", open_log, true),
      macros_item("CREATE MACRO", "data.kyt", "data.kyt", open_macro, false),
      macros_item("OPEN LOG FILE", "data.kyt", "data.kyt", open_log, true),
  };
  // Every writer given the current data's file: its replacement asks, in
  // the window, in place of FILE EXISTS.
  std::vector<Writer> rows = table;
  for (const Writer& w : table) {
    if (w.question != "FILE EXISTS: REPLACE ") continue;
    Writer over = w;
    over.what += " over the data file";
    over.question = "REPLACE THE INPUT FILE ";
    over.data_file = true;
    rows.push_back(over);
  }
  for (const Writer& w : rows) {
    SCOPED_TRACE(w.what);
    const fs::path file = dir / w.file;
    const std::string name = w.relative ? w.file : file.string();
    std::optional<DataFile> data_file;
    if (w.data_file) data_file.emplace(file.string());
    // NO keeps the file byte for byte, says so, and the round ends
    // without it.
    fs::remove(other);
    write_file(file, "old\n");
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(dir)) before.insert(entry.path());
    screen->wipe();
    console.clear();
    w.give_name(file);
    answer(false);
    w.then();
    status = ST_GOOD();
    gs_window_command_begins(false);
    w.run(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_TRUE(drew_containing(w.question + name + "?"));
    EXPECT_EQ(read_file(file), "old\n");
    EXPECT_EQ(said("INFO: Nothing was written: " + name + " is kept as it was"), 1)
        << console.output();
    // The window's lines, at the menu: the file kept and, when another
    // name was given, the file written, each once.
    screen->wipe();
    gs_show_result_lines(status);
    {
      std::vector<std::string> expected = {" INFO: Nothing was written: " + name +
                                           " is kept as it was"};
      // A line wider than the window goes on in the lines under it: the
      // box's text is read whole, blanks aside.
      const std::string shown = squeezed(texts());
      EXPECT_EQ(occurrences(shown, squeezed({expected.front()})), 1) << console.output();
      EXPECT_EQ(occurrences(shown, squeezed({other.string()})), fs::exists(other) ? 1 : 0)
          << console.output();
    }
    // Nothing new beside them (no file begun for the output given up).
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_TRUE(before.count(entry.path()) != 0 || entry.path() == other) << entry.path();
    // CANCEL keeps it too, says so once, and ends the item: no name is
    // offered again (the window would then wait for input that never
    // comes), nothing is asked twice.
    fs::remove(other);
    screen->wipe();
    console.clear();
    w.give_name(file);
    answer_cancel();
    w.done();
    status = ST_GOOD();
    gs_window_command_begins(false);
    w.run(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(read_file(file), "old\n");
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(said("INFO: Nothing was written: " + name + " is kept as it was"), 1)
        << console.output();
    {
      int asked = 0;
      for (const auto& t : texts()) asked += shows(t, w.question + name + "?");
      EXPECT_EQ(asked, 1);
    }
    gs_take_declined_output();
    // YES replaces it.
    screen->wipe();
    console.clear();
    w.give_name(file);
    answer(true);
    w.done();
    status = ST_GOOD();
    gs_window_command_begins(false);
    w.run(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_NE(read_file(file), "old\n");
    // The file written is named in the window.
    screen->wipe();
    gs_show_result_lines(status);
    {
      int named = 0;
      for (const auto& line : texts()) named += line.find(w.file) != std::string::npos;
      EXPECT_EQ(named, 1) << console.output();
    }
    // A script's name replaces it, nothing asked.
    write_file(file, "old\n");
    screen->wipe();
    console.clear();
    play(w.script(file));
    status = ST_GOOD();
    w.run(status);
    int c = ST_GOOD();
    IO_CLOSE_INMACRO(c);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_FALSE(drew_containing(w.question));
    EXPECT_NE(read_file(file), "old\n");
    if (!w.replayed) continue;
    // A round given up while a macro is recorded: the macro played back
    // leaves the file kept.
    fs::remove(other);
    write_file(file, "old\n");
    screen->wipe();
    record_macro();
    w.give_name(file);
    answer(false);
    w.then();
    status = ST_GOOD();
    w.run(status);
    const std::vector<std::string> lines = recorded();
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    std::string macro;
    for (const auto& l : lines) macro += l + "\n";
    console.clear();
    screen->wipe();
    status = ST_GOOD();
    play(lines);
    w.run(status);
    c = ST_GOOD();
    IO_CLOSE_INMACRO(c);
    EXPECT_EQ(status, ST_GOOD()) << console.output() << macro;
    EXPECT_EQ(read_file(file), "old\n") << macro;
  }
}

// BSL/OTOKO in the window writes a header and a data file under the
// header's number plus one: each that is there already is asked about, and
// a NO to either keeps both files byte for byte, nothing written.
TEST_F(GuiWritersReplace, TheBslDataFileIsAskedAboutLikeItsHeader) {
  const fs::path header = dir / "x_005.bsl";
  const fs::path data = dir / "x_006.bsl";
  struct Case {
    bool header;                // a header there before (the data file always is)
    std::vector<bool> answers;  // to the header's question (when there), then the data file's
    bool written;
  };
  const std::vector<Case> cases = {
      {true, {true, false}, false}, {false, {false}, false}, {true, {true, true}, true}};
  std::vector<float> values(6, 1.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.header) + std::to_string(c.answers.size()));
    fs::remove(header);
    if (c.header) write_file(header, "old header\n");
    write_file(data, "other data");
    screen->wipe();
    console.clear();
    type_name(header);
    for (const bool yes : c.answers) answer(yes);
    status = ST_GOOD();
    int retstat = 0;
    FIO_OUT_BSL(true, "", 3, 2, 1, 1, 3, 2, values.data(), "t", retstat, status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(drew_containing("FILE EXISTS: REPLACE " + header.string() + "?"), c.header);
    EXPECT_TRUE(drew_containing("FILE EXISTS: REPLACE " + data.string() + "?"));
    if (c.written) {
      EXPECT_EQ(retstat, 0) << console.output();
      EXPECT_EQ(fs::file_size(data), values.size() * sizeof(float));
      EXPECT_NE(read_file(header).find("x_006.bsl"), std::string::npos);
      continue;
    }
    EXPECT_EQ(retstat, -1) << console.output();
    EXPECT_EQ(read_file(data), "other data");
    EXPECT_EQ(fs::exists(header), c.header);
    if (c.header) {
      EXPECT_EQ(read_file(header), "old header\n");
    }
    EXPECT_EQ(said("INFO: Nothing was written: " + data.string() + " is kept as it was"), 1)
        << console.output();
  }
}

// The program arrays of a kN x kN image that a file series integrates
// through, in place while one lives; after it the arrays are as they were,
// and the series' answers and the defaults database are cleared.
struct SeriesProgram {
  static constexpr int kN = 24;
  std::vector<float> data = std::vector<float>(kN * kN), mdata = std::vector<float>(kN * kN);
  std::vector<float> axis = std::vector<float>(kN), mx_axis = std::vector<float>(kN),
                     my_axis = std::vector<float>(kN);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kN * kN, 0);
  std::vector<float> work = std::vector<float>(kMaxVecValues * kMaxVectors);
  const KytComArrays saved_arrays = KYT_COM_ARRAYS;
  DataExtent memory_extent;
  DataDescriptor current{KYT_COM_ARRAYS.current}, memory{memory_extent};

  SeriesProgram() {
    for (int i = 0; i < kN; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
    KytComArrays& a = KYT_COM_ARRAYS;
    a.XMAXDAT = a.YMAXDAT = kN;
    a.DATA = data.data();
    a.MASK = mask.data();
    a.XAXIS = a.YAXIS = axis.data();
    a.MDATA = mdata.data();
    a.WORK = work.data();
    a.MXAXIS = mx_axis.data();
    a.MYAXIS = my_axis.data();
    a.current = {kN, kN, 1, 1, kN, kN};
  }
  ~SeriesProgram() {
    KYT_COM_ARRAYS = saved_arrays;
    kyt_file_series_new_run();
    int s = ST_GOOD();
    io_clear_database(s);
  }
  SeriesProgram(const SeriesProgram&) = delete;
  SeriesProgram& operator=(const SeriesProgram&) = delete;

  // A new run of the series in DIR, made empty: the series' answers and
  // the database cleared, and the beam keys of a 24-pixel image at 100 mm.
  static void new_run(const fs::path& dir, int& status) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    kyt_file_series_new_run();
    io_clear_database(status);
    int ret = 0;
    IO_SET_RKEYVALUE("X_BEAM_CENTRE", 12.0f, ret, status);
    IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 12.0f, ret, status);
    IO_SET_RKEYVALUE("WAVELENGTH", 1.0e-10f, ret, status);
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, ret, status);
  }
};

// A file series saving its scans beside its images, where the scan of one
// image would replace a file already there: the window asks once, NO keeps
// that file byte for byte and leaves its scan out (the name is the
// series' own: it is not offered again), and the series goes on with the
// next image.  The window has one line for the files written, the terminal
// each file's line once.
TEST_F(GuiWritersReplace, AFileSeriesKeepsAFileAtNoAndGoesOnSayingItsFilesOnce) {
  constexpr int kN = SeriesProgram::kN;
  SeriesProgram program;
  struct Case {
    int images;      // s_001 .. s_00<images>
    int kept;        // the image whose scan file is there already
    std::string line;  // the window's line (names relative to the folder)
  };
  const std::vector<Case> cases = {
      {3, 2, "written to 2 files, s_001.int to s_003.int"},
      {2, 1, "written to 1 file, s_002.int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.images);
    SeriesProgram::new_run(dir, status);
    const auto image = [&](int k) { return dir / ("s_00" + std::to_string(k) + ".tif"); };
    const auto scan = [&](int k) { return dir / ("s_00" + std::to_string(k) + ".int"); };
    for (int k = 1; k <= c.images; ++k)
      std::ofstream(image(k), std::ios::binary)
          << tiff_image(false, kN, kN, 16, std::vector<std::int64_t>(kN * kN, 10 * k), 0);
    write_file(scan(c.kept), "old scan\n");
    // The forms played: corrections off, the mask menu left, 10 bins,
    // the scans saved as spread sheets; the extension is typed at the
    // terminal once the played answers have run out, so that the question
    // is the user's, in the window.
    play({image(1).string(), "O.K.", "YES", image(c.images).string(), "1", "O.K.", "EXIT",
          "O.K.", "POLARISATION", "NO", "GEOMETRY COR.", "NO", "SCAN BINS", "10", "O.K.", "YES",
          "SPREAD SHEET"});
    screen->wipe();
    console.clear();
    console.feed("int\n");
    answer(false);
    gs_window_command_begins(true);
    status = ST_GOOD();
    ProgramFlags flags{};
    KYT_FSINTEGRATE(flags, program.current, program.memory, status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    const std::string kept = scan(c.kept).string();
    EXPECT_EQ(read_file(scan(c.kept)), "old scan\n");
    EXPECT_EQ(said("INFO: Nothing was written: " + kept + " is kept as it was"), 1)
        << console.output();
    EXPECT_TRUE(drew_containing("FILE EXISTS: REPLACE " + kept + "?"));
    for (int k = 1; k <= c.images; ++k) {
      if (k == c.kept) continue;
      EXPECT_TRUE(fs::exists(scan(k))) << k;
      // Once on the terminal, whatever the window shows.
      EXPECT_EQ(said("written to " + scan(k).string()), 1) << console.output();
    }
    EXPECT_EQ(said("written to " + kept), 0) << console.output();
    // The window's lines: the file kept, and one line for the files
    // written.
    std::string line = c.line;
    for (std::size_t at = 0; (at = line.find("s_00", at)) != std::string::npos;) {
      line.insert(at, dir.string() + "/");
      at += dir.string().size() + 5;
    }
    screen->wipe();
    gs_show_result_lines(status);
    EXPECT_EQ(squeezed(texts()), squeezed({" INFO: Nothing was written: " + kept +
                                               " is kept as it was",
                                           " INFO: Output in SPREAD SHEET " + line}));
  }
}

// A file series of images in the program's own format, saving each scan
// with the extension "int", the whole run played from a macro: in every
// format the series offers, the scan of each image goes to the file the
// series announced, and no input of the series is written over, byte for
// byte, whatever name a writer would have made of its own.
TEST_F(GuiWritersReplace, AFileSeriesWritesEachScanToTheFileAnnouncedAndNoInputInEveryFormat) {
  constexpr int kN = SeriesProgram::kN;
  SeriesProgram program;
  struct Row {
    std::string format;
    std::vector<std::string> each;  // the answers each file's writer takes
    int saved = 2;                  // the scans saved
  };
  const std::vector<Row> table = {
      {"BINARY", {"O.K."}},
      // The data file of the first scan's pair would have the second's
      // name, and CBF has no writer: each is refused before the first
      // image, and the played macro ends.
      {"BSL/OTOKO", {}, 0},
      {"CBF", {}, 0},
      {"CURVINO", {}},
      {"DENZO MAR", {"RECORD LEN.", "256", "O.K."}},
      {"KYTRO FORMAT", {}},
      {"GSAS", {}},
      {"TAVRO", {}},
      {"PowderCIF", {}},
      {"SPREAD SHEET", {}},
      {"TIFF 8 BIT", {"0", "100"}},
      {"TIFF 16 BIT", {"0", "100"}},
  };
  const auto image = [&](int k) { return dir / ("ser_00" + std::to_string(k) + ".kyt"); };
  const auto scan = [&](int k) { return dir / ("ser_00" + std::to_string(k) + ".int"); };
  for (const Row& row : table) {
    SCOPED_TRACE(row.format);
    status = ST_GOOD();
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.SCRIPT_FAILED = false;
    SeriesProgram::new_run(dir, status);
    std::vector<std::string> inputs;
    for (int k = 1; k <= 2; ++k) {
      FffBytes b;
      b.text_item("$FFF_START", "KYTRO Data File");
      b.text_item("$BIG_ENDIAN", "FALSE");
      b.text_item("header", "KYTRO file");
      b.text_item("title", "Image " + std::to_string(k));
      b.real_item("x_pixel_size", 1.0e-4f);
      b.real_item("y_pixel_size", 1.0e-4f);
      b.real_array("data_array", kN, kN, std::vector<float>(kN * kN, 10.0f * k));
      b.text_item("$FFF_END", "End of image data");
      b.save(image(k));
      inputs.push_back(read_file(image(k)));
    }
    std::vector<std::string> macro = {image(1).string(), "YES", image(2).string(), "1",
                                      "O.K.", "EXIT", "O.K.", "POLARISATION", "NO",
                                      "GEOMETRY COR.", "NO", "SCAN BINS", "10", "O.K.", "YES",
                                      row.format, "int"};
    for (int k = 1; k <= 2; ++k) macro.insert(macro.end(), row.each.begin(), row.each.end());
    screen->wipe();
    console.clear();
    play(macro);
    gs_window_command_begins(true);
    status = ST_GOOD();
    ProgramFlags flags{};
    {
      // In the images' folder, where a writer's own names would fall.
      InFolder here(dir);
      KYT_FSINTEGRATE(flags, program.current, program.memory, status);
    }
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    if (row.saved > 0) {
      EXPECT_EQ(status, ST_GOOD()) << console.output();
    }
    const auto written_line = [&](int k) {
      int n = 0;
      std::istringstream out(console.output());
      for (std::string line; std::getline(out, line);)
        n += line.starts_with("INFO: Output in " + row.format + " written to /") &&
             line.find(scan(k).string()) != std::string::npos;
      return n;
    };
    if (row.saved == 0) {
      // Refused once, before any scan is announced; nothing is written.
      EXPECT_NE(console.output().find("ERROR: The scans cannot be saved in " + row.format),
                std::string::npos)
          << console.output();
      EXPECT_EQ(console.output().find("INFO: Saving 1-D scan to file:"), std::string::npos);
      EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
      for (int k = 1; k <= 3; ++k) EXPECT_FALSE(fs::exists(scan(k))) << k;
    }
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(read_file(image(k)), inputs[static_cast<std::size_t>(k - 1)]) << k;
      if (k > row.saved) continue;
      // Announced once, on the line after "INFO: Saving 1-D scan to file:".
      EXPECT_NE(console.output().find("INFO: Saving 1-D scan to file:\n" + scan(k).string() + "\n"),
                std::string::npos)
          << console.output();
      EXPECT_TRUE(fs::exists(scan(k))) << k << console.output();
      EXPECT_EQ(written_line(k), 1) << console.output();
    }
  }
  IO_DBDB.OUTPUT_FAILED = false;
  IO_DBDB.SCRIPT_FAILED = false;
}


// The message box as it lays its buttons out for NUM_LINES lines.
GsMessageLayout message_box(int num_lines, int& status) {
  const std::vector<std::string> text(static_cast<std::size_t>(num_lines), "LINE");
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  GsMessageLayout box;
  GS_DRAW_MESSAGE(num_lines, num_lines, text, 1, xl, yl, xh, yh, box, status);
  return box;
}

// Every window writer given the name of the log being written: refused at
// once with the reason, in a box and as a line, before any question (a YES
// could not be kept), counted against the run, the log untouched and
// nothing else written.  A writer that remembers its name offers next
// time the name it offered before, not the one refused.
TEST_F(GuiWritersReplace, TheOpenLogsNameIsRefusedAtOnceWithTheReasonAndNoQuestion) {
  const fs::path log = dir / "session.log";
  std::vector<std::uint8_t> mask(4, 0);
  constexpr int kSide = 4;
  std::vector<float> image(kSide * kSide, 1.0f), axis(kSide, 0.5f);
  const GsMessageLayout box = message_box(2, status);
  float ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
  {
    const std::string line[] = {"A WARNING"};
    GS_DRAW_WARNING(xl, yl, xh, yh, 1, 1, line, ox1, oy1, ox2, oy2, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  const auto dismiss = [&] { click(0.5f * (ox1 + ox2), 0.5f * (oy1 + oy2)); };
  const auto press = [&](float x0, float x1, float y0, float y1) {
    click((x0 + x1) / 2, (y0 + y1) / 2);
  };
  const GsWindowOutputQuestion window_question;
  struct Row {
    std::string what;
    std::function<void(const fs::path&)> give_name;  // the user's part, the box dismissed
    std::function<void(int&)> run;
  };
  const std::vector<Row> table = {
      {"PRINT",
       [&](const fs::path& p) {
         type_line(p.string());
         dismiss();
       },
       [&](int& s) {
         bool printing = false;
         GS_ON_PRINT(true, printing, s);
         EXPECT_FALSE(printing);
       }},
      {"SAVE MASK",
       [&](const fs::path& p) {
         type_name(p);
         dismiss();
       },
       [&](int& s) {
         std::string name = "mask.msk";
         int retstat = 0;
         FIO_OUT_MASK(true, 2, 2, 2, 2, name, retstat, mask.data(), s);
         EXPECT_NE(retstat, 0);
         EXPECT_EQ(name, "mask.msk");
       }},
      {"SAVE (message box)",
       [&](const fs::path& p) {
         press(box.SAVE_XMIN, box.SAVE_XMAX, box.SAVE_YMIN, box.SAVE_YMAX);
         type_name(p);
         dismiss();
         press(box.OK_XMIN, box.OK_XMAX, box.OK_YMIN, box.OK_YMAX);
       },
       [&](int& s) {
         const std::vector<std::string> text = {"FIRST LINE", "SECOND LINE"};
         GS_MESSAGE_FILE = "earlier.txt";
         GS_MESSAGE(2, 2, text, s);
         EXPECT_EQ(GS_MESSAGE_FILE, "earlier.txt");
       }},
      {"CREATE MACRO",
       [&](const fs::path&) {
         answer(true);
         dismiss();
       },
       [&](int& s) {
         std::string name = log.string();
         KYT_OPEN_OUTMACRO(name, s);
         EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
       }},
      {"OUTPUT KYTRO FORMAT",
       [&](const fs::path& p) {
         answer(false);  // not the name proposed: the file panel
         type_name(p);
         dismiss();
       },
       [&](int& s) {
         std::string written;
         int retstat = 0;
         FIO_GUI_OUT((dir / "in.tif").string(), "KYTRO FORMAT", false, kSide, kSide, 1, 1, kSide,
                     kSide, axis.data(), axis.data(), image.data(), nullptr, "t", "x", "y", "z",
                     false, -1.0f, -1.0f, 1e-4f, 1e-4f, written, retstat, s);
         EXPECT_EQ(retstat, -1);
       }},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    std::string name = log.string();
    status = ST_GOOD();
    IO_OPEN_LOGFILE(false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    const auto failures = IO_DBDB.OUTPUT_FAILED.times;
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(dir)) before.insert(entry.path());
    screen->wipe();
    console.clear();
    row.give_name(log);
    gs_window_command_begins(false);
    row.run(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_FALSE(drew_containing("REPLACE")) << console.output();
    EXPECT_FALSE(drew_containing("OUTPUT FILE COULD NOT BE OPENED"));
    const std::string line =
        "WARNING: Nothing was written to " + log.string() + ": it is the log file being written";
    EXPECT_EQ(said(line), 1) << console.output();
    EXPECT_TRUE(drew_containing("it is the log file being written"));
    EXPECT_GT(IO_DBDB.OUTPUT_FAILED.times, failures);
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_TRUE(before.count(entry.path()) != 0) << entry.path();
    int c = ST_GOOD();
    IO_CLOSE_LOGFILE(c);
    EXPECT_EQ(read_file(log).rfind("INFO: Log file " + log.string() + " opened", 0), 0u);
    fs::remove(log);
    IO_DBDB.OUTPUT_FAILED = false;
  }
}

// A help box opened inside a writer's file panel ("?") saves its text
// through the same loop: FILE EXISTS, NO offers the name again, and the
// text saved is none of the writer's files; back in the panel its six
// command buttons are drawn as they were, and the writer writes and names
// the file given there (the output only that file).
TEST_F(GuiWritersReplace, AHelpBoxSavedInsideAWritersPanelIsNoneOfItsFilesAndThePanelIsDrawnAsItWas) {
  constexpr int kSide = 4;
  std::vector<float> image(kSide * kSide, 1.0f), axis(kSide, 0.5f);
  std::vector<std::uint8_t> mask(4, 0);
  const fs::path help1 = dir / "help1.txt", help2 = dir / "help2.txt";
  // Where the panel's buttons and the help box's lie, and how the panel
  // labels its buttons, from ones drawn beforehand.
  const std::vector<std::string> labels = {"CANCEL", "?", "HELP", "INFO", "TYPES", "FILTER"};
  const std::vector<std::string> own = {"INFO", "TYPES", "FILTER"};  // drawn by the panel alone
  std::vector<OvPoint> label_at;
  float qx = 0, qy = 0;
  {
    float mxl = 0, myl = 0, mxh = 0, myh = 0;
    GS_INQ_MESSAGE(mxl, myl, mxh, myh, status);
    OV_DATAWINDOW(0, 0, 1, 1, status);
    OV_VIEWPORT(0, 0, 1, 1, status);
    GS_SET_MENULAYOUT(1, 1, 12, 6, status);
    const std::vector<std::string> prompt = {"P", "P"}, desc(6, "D");
    GS_DRAW_SELECTION(mxl, myl, mxh, myh, 2, 2, prompt, dir.string(), 1, 0, {}, "", {}, 1, 1, 0,
                      {}, "", {}, 1, 6, 6, labels, 6, 6, desc, status);
    ASSERT_EQ(status, ST_GOOD());
    const auto& m = GS_DRAWN_MENU;
    qx = (m.BUTTON_XMIN[1] + m.BUTTON_XMAX[1]) / 2;
    qy = (m.BUTTON_YMIN[1] + m.BUTTON_YMAX[1]) / 2;
    for (const std::string& label : own)
      for (const auto& call : screen->calls())
        if (call.op == "text" && call.text == label) label_at.push_back(call.points.front());
    ASSERT_EQ(label_at.size(), own.size());
    GS_DEF_MENULAYOUT(status);
  }
  const GsMessageLayout box = message_box(6, status);
  const GsWindowOutputQuestion window_question;
  struct Row {
    std::string what, file;
    std::function<void(int&)> run;
    std::string report;  // the line naming the file written, "" for none of its own
  };
  const std::vector<Row> table = {
      {"OUTPUT KYTRO FORMAT", "own_si.kyt",
       [&](int& s) {
         std::string written;
         int retstat = 0;
         FIO_GUI_OUT((dir / "in.tif").string(), "KYTRO FORMAT", false, kSide, kSide, 1, 1, kSide,
                     kSide, axis.data(), axis.data(), image.data(), nullptr, "t", "x", "y", "z",
                     false, -1.0f, -1.0f, 1e-4f, 1e-4f, written, retstat, s);
         EXPECT_EQ(retstat, 0);
       },
       "INFO: Output in KYTRO FORMAT written to "},
      {"SAVE MASK", "mask.msk",
       [&](int& s) {
         std::string name = "mask.msk";
         int retstat = 0;
         FIO_OUT_MASK(true, 2, 2, 2, 2, name, retstat, mask.data(), s);
         EXPECT_EQ(retstat, 0);
       },
       ""},
      {"CREATE MACRO", "made.mac",
       [&](int& s) {
         std::string name = (dir / "proposed.mac").string();
         KYT_OPEN_OUTMACRO(name, s);
         EXPECT_TRUE(IO_DBDB.MACRO_RECORDING);
         int c = ST_GOOD();
         IO_CLOSE_OUTMACRO(c);
       },
       ""},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    const fs::path out = dir / row.file;
    write_file(help1, "old\n");
    fs::remove(help2);
    screen->wipe();
    console.clear();
    // Not the name proposed: the file panel (the mask's comes at once).
    if (row.what != "SAVE MASK") answer(false);
    click(qx, qy);  // "?": the panel's commands in a help box
    click((box.SAVE_XMIN + box.SAVE_XMAX) / 2, (box.SAVE_YMIN + box.SAVE_YMAX) / 2);
    type_name(help1);
    answer(false);  // FILE EXISTS: REPLACE help1.txt? NO
    type_name(help2);
    click((box.OK_XMIN + box.OK_XMAX) / 2, (box.OK_YMIN + box.OK_YMAX) / 2);
    type_name(out);
    status = ST_GOOD();
    gs_window_command_begins(false);
    row.run(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_TRUE(drew_containing("FILE EXISTS: REPLACE " + help1.string() + "?"));
    EXPECT_EQ(read_file(help1), "old\n");
    EXPECT_NE(read_file(help2).find("CANCEL: Exit without returning file name"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(out)) << console.output();
    if (!row.report.empty()) {
      EXPECT_EQ(said(row.report + out.string()), 1) << console.output();
      // The help box's file is said as it is saved, on its own line, and is
      // none of the output's.
      EXPECT_EQ(said("INFO: Output written to " + help2.string()), 1) << console.output();
      EXPECT_LT(console.output().find("INFO: Output written to " + help2.string()),
                console.output().find(row.report))
          << console.output();
      EXPECT_EQ(said(help2.string()), 1) << console.output();
    }
    // The panel's last drawing labels its buttons where it did before.
    for (std::size_t k = 0; k < own.size(); ++k) {
      OvPoint last;
      for (const auto& call : screen->calls())
        if (call.op == "text" && call.text == own[k]) last = call.points.front();
      EXPECT_EQ(last, label_at[k]) << own[k];
    }
  }
}

}  // namespace
