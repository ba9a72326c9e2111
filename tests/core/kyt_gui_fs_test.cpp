// The FILE SERIES menu and its series commands, played from macros on the
// off-screen window over series of TIFF files laid out byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "../FIO/fff_bytes.h"
#include "../FIO/tiff_bytes.h"
#include "console_capture.h"
#include "gui_session.h"
#include "mask_colour.h"

namespace {

class FileSeriesMenu : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(40, 30);
    kyt_file_series_new_run();
    dir_ = scratch("fs_series");
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    GuiSession::TearDown();
  }
  // The name of file NUMBER of the series "a_NNN.tif".
  std::string file(int number, const char* ext = "tif") const {
    char name[32];
    std::snprintf(name, sizeof name, "a_%03d.%s", number, ext);
    return (dir_ / name).string();
  }
  // A 16-bit TIFF of W x H with the values V (top row first).
  void write(const std::string& name, int w, int h, const std::vector<std::int64_t>& v) {
    std::ofstream out(name, std::ios::binary);
    out << tiff_image(false, w, h, 16, v, 0);
  }
  // A KYTRO file NUMBER of W x H holding 10 x NUMBER, with variances of
  // 0.5 x NUMBER when VARIANCES.
  void kytro(int number, int w, int h, bool variances) {
    FffBytes b;
    b.text_item("$FFF_START", "KYTRO Data File");
    b.text_item("$BIG_ENDIAN", "FALSE");
    b.text_item("title", "Image " + std::to_string(number));
    b.real_array("data_array", w, h, std::vector<float>(w * h, 10.0f * number));
    if (variances) b.real_array("variances_array", w, h, std::vector<float>(w * h, 0.5f * number));
    b.text_item("$FFF_END", "End of image data");
    b.save(file(number, "kyt"));
  }
  void write_constant(int number, int w, int h, std::int64_t value) {
    write(file(number), w, h, std::vector<std::int64_t>(static_cast<std::size_t>(w) * h, value));
  }
  // The series definition in a macro: first file (its TIFF region form
  // accepted) accepted, last file, step.
  static std::vector<std::string> series(const std::string& first, const std::string& last,
                                         const std::string& step) {
    return {first, "O.K.", "YES", last, step};
  }
  void run(std::vector<std::string> lines) {
    lines.push_back("EXIT");
    play(lines);
    KYT_GUI_FS(session_, status);
  }
  // An item refused ends the played macro there (its next line never read).
  void refused(const std::vector<std::string>& lines) {
    play_to_refusal(lines, [&] { KYT_GUI_FS(session_, status); });
  }
  // LINES played as the run's start-up macro, which a failed command ends,
  // and the menus with it.
  void run_startup(std::vector<std::string> lines) {
    lines.push_back("EXIT");
    IO_DBDB.STARTUP_MACRO_FAILED = false;
    play_startup(lines);
    KYT_GUI_FS(session_, status);
  }
  float at(int x, int y) const {
    return KYT_COM_ARRAYS.DATA[ma_index(x, y, KYT_COM_ARRAYS.XMAXDAT)];
  }
  // The colour of the window pixel of element (X, Y) of the picture drawn
  // last.
  std::uint32_t colour_at(int x, int y) {
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GS_INQ_DGPP(u1, v1, u2, v2, status);
    GS_INQ_DDDR(x1, y1, x2, y2, status);
    const float u = u1 + (u2 - u1) * (float(x) - 0.5f - x1) / (x2 - x1);
    const float v = v1 + (v2 - v1) * (float(y) - 0.5f - y1) / (y2 - y1);
    return screen->at(int(std::lround(u * 707.0f)), int(std::lround(707.0f - v * 707.0f)));
  }
  // The window colour of masked elements.
  std::uint32_t mask_rgb() { return window_mask_rgb(); }
  int count_output(const std::string& text) const {
    const std::string out = console.output();
    int n = 0;
    for (std::size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  }
  static std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::path dir_;
};

TEST_F(FileSeriesMenu, WithoutDataTheWelcomeAndTheDataNeededWarning) {
  // Each DATA NEEDED refusal ends the played macro there: one macro each.
  for (const char* item : {"DISPLAY", "OUTPUT", "PRINT"}) refused({item, "EXIT"});
  run({"?", "O.K.", "HELP", "O.K."});
  EXPECT_EQ(status, ST_GOOD());
  for (const char* line : {"WELCOME TO THE FILE", "SERIES PROCESSING GUI",
                           "\"AVERAGE\" a file series", "or create a \"COMPOSITE\"", "image"})
    EXPECT_GE(drawn(line), 1) << line;
  EXPECT_EQ(drawn("DATA NEEDED, BUT NONE IS DEFINED"), 3);
  EXPECT_EQ(drawn("INTEGRATE: Integrate n * 2-D regions to choice of n * 1-D scans"), 1);
  EXPECT_EQ(drawn("                       Series Processing Graphical Menu"), 1);
  EXPECT_EQ(kyt_gui_fs_help_text().size(), 72u);
  EXPECT_EQ(kyt_gui_fs_frame().items.size(), 13u);
  EXPECT_EQ(kyt_gui_roi_help_text().size(), 35u);
}

// A series result of a few rows of many bins (745 x 3), shown kept to its
// aspect on a logarithmic scale as by default: its rows are seen (a fifth
// of the graph's height at least, not a window pixel), and its Y axis is
// numbered by whole scans, 0 to 3, with no half scans.
TEST_F(FileSeriesMenu, AFewScansAreDrawnHighAndNumberedByScan) {
  int s = ST_GOOD();
  KYT_FREEARRAYS(flags_.MEMORY_EXISTS, flags_.VARIANCES_EXIST, flags_.MASK_EXISTS, false, 0, s);
  arrays(745, 3);
  define_data(745, 3);
  data_.YLABEL = "Scan Number";
  for (int x = 0; x < 745; ++x) KYT_COM_ARRAYS.XAXIS[x] = 2.0f + 0.04f * float(x);
  GS_SET_IASPECT(true, status);
  OV_SET_LOGZSCALING(true, status);
  run({});
  ASSERT_EQ(status, ST_GOOD());
  float u1 = 0, v1 = 0, u2 = 0, v2 = 0, g1 = 0, h1 = 0, g2 = 0, h2 = 0;
  GS_INQ_DGPP(u1, v1, u2, v2, status);
  GS_INQ_GPP(g1, h1, g2, h2, status);
  EXPECT_NEAR(v2 - v1, 0.2f * (h2 - h1), 1.0e-4f);
  EXPECT_NEAR(u2 - u1, g2 - g1, 1.0e-4f);
  // The numbers beside the left axis of the picture.
  const auto left_axis_numbers = [&] {
    std::vector<std::string> found;
    for (const auto& c : screen->calls())
      if (c.op == "text" && !c.points.empty() && c.points[0].x < std::lround(u1 * 707.0f) &&
          c.points[0].y > std::lround((1.0f - v2) * 707.0f) - 10 &&
          c.points[0].y < std::lround((1.0f - v1) * 707.0f) + 10 &&
          c.text.find_first_not_of("0123456789.-") == std::string::npos)
        found.push_back(c.text);
    return found;
  };
  std::vector<std::string> numbers = left_axis_numbers();
  EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2", "3"}));

  // Numbers the user set for the Y axis are kept: every 1.5 scans, and
  // still set afterwards.
  GS_SET_YLTICKS(false, 0.0f, 1.5f, 3, status);
  screen->wipe();
  run({});
  ASSERT_EQ(status, ST_GOOD());
  numbers = left_axis_numbers();
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), "1.5"), numbers.end())
      << ::testing::PrintToString(numbers);
  bool automatic = true;
  float first = 0, interval = 0;
  int number = 0;
  GS_INQ_YLTICKS(automatic, first, interval, number, status);
  EXPECT_FALSE(automatic);
  EXPECT_FLOAT_EQ(interval, 1.5f);
  GS_SET_YLTICKS(true, 0.0f, 1.0f, 10, status);
  OV_SET_LOGZSCALING(false, status);
  GS_SET_IASPECT(false, status);
}

// A mask made over an image is drawn over data of that size only: the file
// series menu shows a cake (or series result) of another size left as the
// current data unmasked, and the mask again over the next image of its size.
TEST_F(FileSeriesMenu, TheMaskIsDrawnOnlyOverDataOfItsSize) {
  const std::uint32_t red = mask_rgb();
  // The image of 40 x 30 masked below 20 in the powder diffraction menu:
  // element (2, 2) holds 4.
  define_data(40, 30);
  play({"MASK", "THRESHOLD MASK", "YES", "20", "EXIT", "EXIT"});
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(KYT_COM_ARRAYS.MASK[ma_index(2, 2, 40)], 0xFF);
  screen->wipe();
  run({});
  EXPECT_EQ(colour_at(2, 2), red);
  EXPECT_NE(colour_at(39, 29), red);

  // A 20 x 10 result in its place (its element (2, 2) lies on the mask's
  // element (2, 2)): drawn unmasked.
  define_data(20, 10);
  screen->wipe();
  run({});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(colour_at(2, 2), red);
  // Nor one as wide as the image, 40 x 10.
  define_data(40, 10);
  screen->wipe();
  run({});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(colour_at(2, 2), red);

  // Another image of 40 x 30: the mask again.
  define_data(40, 30);
  screen->wipe();
  run({});
  EXPECT_EQ(colour_at(2, 2), red);
}

// MASK shows the data with the mask just edited over them, whatever their
// picture showed before: here the image exchanged in from the memory, whose
// pictures were drawn without the mask.
TEST_F(FileSeriesMenu, TheMaskMenuLeavesTheMaskShown) {
  define_data(40, 30);
  KYT_EXCHANGE(40, 30, data_, memory_, status);
  define_data(40, 30);
  play({"EXCHANGE", "MASK", "THRESHOLD MASK", "YES", "20", "EXIT", "EXIT"});
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(KYT_COM_ARRAYS.MASK[ma_index(2, 2, 40)], 0xFF);
  EXPECT_EQ(colour_at(2, 2), mask_rgb());
}

// A first-file selection given up by the user escape of a played macro
// ends the macro there and defines nothing, for every series command.
TEST_F(FileSeriesMenu, CancelledSeriesEndsEachCommandQuietly) {
  for (const char* command : {"AVERAGE", "SUMMATION", "COMPOSITE", "INPUT (1-D)", "INTEGRATE"}) {
    SCOPED_TRACE(command);
    console.clear();
    run({command, "\\\\", "EXIT"});
    EXPECT_TRUE(wrote("Macro automatically terminated")) << console.output();
    EXPECT_FALSE(data_.DEFINED);
    status = ST_GOOD();
  }
}

// A last file whose name makes no series with the first: the warning, and
// a played macro ends there (the step written for the series never read
// as the menu's next choice); the first image stays.
TEST_F(FileSeriesMenu, NoSeriesFromTheTwoNamesEndsAPlayedMacro) {
  write_constant(1, 4, 3, 10);
  const std::string other = (dir_ / "other.tif").string();
  write(other, 4, 3, std::vector<std::int64_t>(12, 20));
  for (const char* command : {"SUMMATION", "INPUT (1-D)"}) {
    SCOPED_TRACE(command);
    screen->wipe();
    refused({command, file(1), "O.K.", "YES", other, "1", "EXIT"});
    EXPECT_EQ(drawn("COULD NOT DEDUCE REQUIRED FILE SEQUENCE"), 1);
    EXPECT_TRUE(data_.DEFINED);
  }
}

// AVERAGE of three with the second missing: (first + third) / 2, the
// warning and the count; SUMMATION of one file leaves it unchanged.
TEST_F(FileSeriesMenu, AverageLeavesOutAMissingFile) {
  const int w = 4, h = 3;
  for (int k : {1, 3}) {
    std::vector<std::int64_t> v(w * h);
    for (int i = 0; i < w * h; ++i) v[i] = 100 * k + i;
    write(file(k), w, h, v);
  }
  std::vector<std::string> m = {"AVERAGE"};
  for (const auto& l : series(file(1), file(3), "1")) m.push_back(l);
  run_startup(m);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
  EXPECT_TRUE(wrote("WARNING: File not input: " + file(2)));
  EXPECT_TRUE(wrote("INFO: Number of correctly input images =      2"));
  EXPECT_EQ(data_.TITLE, "a_001.tif to a_003.tif");
  EXPECT_EQ(roi().XNUMDAT, w);
  EXPECT_EQ(roi().YNUMDAT, h);
  // Pixel i of either file holds 100 k + i: the mean is 200 + i.
  std::vector<float> values;
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x) values.push_back(at(x, y));
  std::sort(values.begin(), values.end());
  for (int i = 0; i < w * h; ++i) EXPECT_FLOAT_EQ(values[i], 200.0f + float(i)) << i;

  console.clear();
  m = {"SUMMATION"};
  for (const auto& l : series(file(3), file(3), "1")) m.push_back(l);
  run(m);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("INFO: Number of correctly input images =      1"));
  float total = 0.0f;
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x) total += at(x, y);
  EXPECT_FLOAT_EQ(total, float(300 * w * h + (w * h - 1) * w * h / 2));
}

// A later image of another size counts as not input; answering anything
// but YES to "FILE O.K." brings the first-file selection back.
TEST_F(FileSeriesMenu, AnImageOfAnotherSizeIsNotAdded) {
  write_constant(1, 4, 3, 10);
  write_constant(2, 3, 2, 1000);
  write_constant(3, 4, 3, 30);
  run_startup({"SUMMATION", file(1), "O.K.", "NO", file(1), "O.K.", "YES", file(3), "1"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
  EXPECT_EQ(count_output("INFO: Input " + file(1)), 0);  // the first file is no "further" file
  // Warned about once, with the reason.
  EXPECT_EQ(count_output("WARNING: File not input: " + file(2)), 1) << console.output();
  EXPECT_FALSE(wrote("WARNING: The image is not of the size")) << console.output();
  EXPECT_TRUE(wrote("WARNING: File not input: " + file(2) +
                    ": the image is not of the size of the first image of the series"));
  EXPECT_TRUE(wrote("WARNING: Images of the series not input: 1 of 3"));
  EXPECT_TRUE(wrote("INFO: Number of correctly input images =      2")) << console.output();
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 4; ++x) EXPECT_FLOAT_EQ(at(x, y), 40.0f) << x << "," << y;
}

// With variance arrays, the series' first image sets whether variances are
// in use, as any input does: a first KYTRO file without variances turns
// them off (the arrays' old variances are not the new data's), and a later
// series whose first file holds its own turns them on again.
TEST_F(FileSeriesMenu, TheFirstImageSaysWhetherVariancesAreInUse) {
  int s = ST_GOOD();
  KYT_FREEARRAYS(flags_.MEMORY_EXISTS, flags_.VARIANCES_EXIST, flags_.MASK_EXISTS, false, 0, s);
  arrays(40, 30, true, true);
  const int w = 4, h = 3;
  std::fill_n(KYT_COM_ARRAYS.VARIANCES, 40 * 30, 7.0f);
  for (int k = 1; k <= 4; ++k) kytro(k, w, h, k >= 3);
  struct Case {
    int first, last;
    bool in_use;
  } cases[] = {{1, 2, false}, {3, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    console.clear();
    run({"AVERAGE", file(c.first, "kyt"), "YES", file(c.last, "kyt"), "1"});
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_TRUE(wrote("INFO: Number of correctly input images =      2")) << console.output();
    EXPECT_EQ(flags_.VARIANCES_EXIST, c.in_use);
  }
  // The second series' first file gave its own variances.
  EXPECT_EQ(KYT_COM_ARRAYS.VARIANCES[0], 1.5f);
}

// The series' file numbers for a step and a direction.
TEST_F(FileSeriesMenu, StepAndDirectionPickTheFiles) {
  struct Case {
    int first, last;
    const char* step;
    std::vector<float> rows;  // the constant of each file read, in order
  };
  const std::vector<Case> cases = {{1, 10, "3", {1, 4, 7, 10}},
                                   {1, 10, "4", {1, 5, 9}},
                                   {10, 1, "1", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
                                   {10, 1, "3", {10, 7, 4, 1}}};
  for (int k = 1; k <= 10; ++k) write_constant(k, 3, 2, k);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " from " + std::to_string(c.first));
    std::vector<std::string> m = {"INPUT (1-D)"};
    for (const auto& l : series(file(c.first), file(c.last), c.step)) m.push_back(l);
    m.push_back("1");  // the row
    console.clear();
    run(m);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_EQ(roi().YNUMDAT, int(c.rows.size()));
    EXPECT_EQ(data_.YLABEL, "Scan Number");
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_FLOAT_EQ(at(1, int(r) + 1), c.rows[r]) << r;
      EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.YAXIS[r], float(r) + 0.5f);
    }
  }
}

// INPUT (1-D) takes the same row of every file; a missing file gives a
// zero row; more files than rows are refused before a second file is read.
TEST_F(FileSeriesMenu, InputOneDimensionalRows) {
  const int w = 5, h = 4;
  for (int k : {1, 2, 4}) {
    std::vector<std::int64_t> v(w * h);
    for (int i = 0; i < w * h; ++i) v[i] = 100 * k + i;
    write(file(k), w, h, v);
  }
  run_startup({"INPUT (1-D)", file(1), "O.K.", "YES", file(4), "1", "3"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
  ASSERT_EQ(roi().XNUMDAT, w);
  ASSERT_EQ(roi().YNUMDAT, 4);
  EXPECT_TRUE(wrote("WARNING: File not input: " + file(3)));
  // The memory holds the rows read of the last file, rows 1 to 3, and its
  // size says so.
  EXPECT_EQ(memory_.extent.XNUMDAT, w);
  EXPECT_EQ(memory_.extent.YNUMDAT, 3);
  EXPECT_EQ(memory_.extent.YENDELM, 3);
  for (int x = 1; x <= w; ++x) {
    EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MDATA[ma_index(x, 3, KYT_COM_ARRAYS.XMAXDAT)], at(x, 4));
    // The same pixel of each file: 100 k apart; neighbours 1 apart.
    EXPECT_FLOAT_EQ(at(x, 2) - at(x, 1), 100.0f);
    EXPECT_FLOAT_EQ(at(x, 4) - at(x, 1), 300.0f);
    EXPECT_FLOAT_EQ(at(x, 3), 0.0f);
    if (x > 1) {
      EXPECT_FLOAT_EQ(at(x, 1) - at(x - 1, 1), 1.0f);
    }
  }

  // 31 files for 30 rows.
  for (int k = 1; k <= 31; ++k) write_constant(k, 2, 2, k);
  console.clear();
  run({"INPUT (1-D)", file(1), "O.K.", "YES", file(31), "1"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("WARNING: More files in the series than rows in the program arrays"));
  EXPECT_FALSE(wrote("INFO: Input " + file(2)));
}

// COMPOSITE of 16: 3 per row, re-bin 3, 6 rows of tiles, the first image
// top left; tiles are block means; axes step 1 / f.
TEST_F(FileSeriesMenu, CompositeOfSixteen) {
  for (int k = 1; k <= 16; ++k) write_constant(k, 6, 6, k);
  std::vector<std::string> m = {"COMPOSITE"};
  for (const auto& l : series(file(1), file(16), "1")) m.push_back(l);
  for (const char* l : {"SUBTRACT", "NO", "ROI", "NO", "O.K."}) m.push_back(l);
  run(m);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(roi().XNUMDAT, 6);   // 3 tiles of 2
  EXPECT_EQ(roi().YNUMDAT, 12);  // 6 rows of 2
  EXPECT_EQ(data_.TITLE, "a_001.tif to a_016.tif");
  for (int t = 0; t < 18; ++t) {
    const int x = 1 + (t % 3) * 2, y = 1 + (5 - t / 3) * 2;
    const float expected = t < 16 ? float(t + 1) : 0.0f;
    EXPECT_FLOAT_EQ(at(x, y), expected) << t;
    EXPECT_FLOAT_EQ(at(x + 1, y + 1), expected) << t;
  }
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.XAXIS[0], 0.0f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.XAXIS[1], 1.0f / 3.0f);
}

// The rows of tiles hold every image also with more than a thousand per
// row: 1002 images of one pixel at 1001 a row are two rows, the last image
// alone at the start of the bottom row.
TEST_F(FileSeriesMenu, CompositeRowsHoldEveryImage) {
  auto name = [&](int k) {
    char text[32];
    std::snprintf(text, sizeof text, "d_%04d.tif", k);
    return (dir_ / text).string();
  };
  for (int k = 1; k <= 1002; ++k) write(name(k), 1, 1, {k});
  std::vector<std::string> m = {"COMPOSITE"};
  for (const auto& l : series(name(1), name(1002), "1")) m.push_back(l);
  for (const char* l : {"SUBTRACT", "NO", "ROI", "NO", "NO. PER ROW", "1001", "RE-BIN NO.", "1",
                        "O.K.", "YES"})
    m.push_back(l);
  run(m);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(roi().XNUMDAT, 1001);
  ASSERT_EQ(roi().YNUMDAT, 2);
  EXPECT_FLOAT_EQ(at(1, 2), 1.0f);
  EXPECT_FLOAT_EQ(at(1001, 2), 1001.0f);
  EXPECT_FLOAT_EQ(at(1, 1), 1002.0f);
  EXPECT_FLOAT_EQ(at(2, 1), 0.0f);
}

// COMPOSITE of 2: one per row, re-bin 1; a background subtracted from
// each; NO to bigger arrays ends it with the first image current; YES
// makes the arrays exactly the mosaic's size.
TEST_F(FileSeriesMenu, CompositeBackgroundAndBiggerArrays) {
  write_constant(1, 20, 20, 50);
  write_constant(2, 20, 20, 70);
  write(file(9, "tif"), 20, 20, std::vector<std::int64_t>(400, 5));
  std::vector<std::string> m = {"COMPOSITE"};
  for (const auto& l : series(file(1), file(2), "1")) m.push_back(l);
  for (const char* l : {"ROI", "NO", "O.K."}) m.push_back(l);
  for (const std::string& l : {file(9), std::string("O.K."), std::string("YES")})
    m.push_back(l);  // the background, its region form, FILE O.K.
  std::vector<std::string> refused = m;
  refused.push_back("NO");
  run(refused);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("INFO: Required size for internal arrays =     20 *     40 pixels"));
  EXPECT_EQ(KYT_COM_ARRAYS.YMAXDAT, 30);
  EXPECT_EQ(roi().YNUMDAT, 20);
  EXPECT_FLOAT_EQ(at(1, 1), 50.0f);

  m.push_back("YES");
  run(m);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // Exactly the mosaic: narrower than before in X.
  EXPECT_EQ(KYT_COM_ARRAYS.XMAXDAT, 20);
  EXPECT_EQ(KYT_COM_ARRAYS.YMAXDAT, 40);
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_FLOAT_EQ(at(1, 40), 45.0f);  // first image, top
  EXPECT_FLOAT_EQ(at(20, 21), 45.0f);
  EXPECT_FLOAT_EQ(at(1, 20), 65.0f);
  EXPECT_FLOAT_EQ(at(20, 1), 65.0f);
  // The menu goes on with the new dimensions.
  screen->wipe();
  run({});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_GE(drawn("a_001.tif to a_002.tif"), 1);
}

// Bigger arrays for a COMPOSITE made while variances are not in use (its
// first file held none) carry the variance arrays along at the new size:
// a later file of that size with its own variances fills them whole.
TEST_F(FileSeriesMenu, BiggerArraysKeepTheVarianceArraysAtTheirSize) {
  int s = ST_GOOD();
  KYT_FREEARRAYS(flags_.MEMORY_EXISTS, flags_.VARIANCES_EXIST, flags_.MASK_EXISTS, false, 0, s);
  arrays(20, 10, true, true);
  kytro(1, 20, 10, false);
  kytro(2, 20, 10, false);
  run({"COMPOSITE", file(1, "kyt"), "YES", file(2, "kyt"), "1", "SUBTRACT", "NO", "ROI", "NO",
       "NO. PER ROW", "1", "RE-BIN NO.", "1", "O.K.", "YES"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(KYT_COM_ARRAYS.YMAXDAT, 20);
  EXPECT_FALSE(flags_.VARIANCES_EXIST);
  kytro(3, 20, 20, true);
  kytro(4, 20, 20, true);
  run({"AVERAGE", file(3, "kyt"), "YES", file(4, "kyt"), "1"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(flags_.VARIANCES_EXIST);
  EXPECT_EQ(KYT_COM_ARRAYS.VARIANCES[20 * 20 - 1], 1.5f);
}

class FileSeriesIntegrate : public FileSeriesMenu {
 protected:
  void SetUp() override {
    FileSeriesMenu::SetUp();
    if (HasFatalFailure()) return;
    int retstat = 0;
    IO_SET_RKEYVALUE("X_BEAM_CENTRE", 8.0f, retstat, status);
    IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 6.0f, retstat, status);
    IO_SET_RKEYVALUE("WAVELENGTH", 1.0e-10f, retstat, status);
  }
  // INTEGRATE of FIRST .. LAST with STEP: corrections off, geometry as
  // stored, 2-theta without polarisation or geometric correction, BINS bins;
  // SAVE the answers of the saving questions.
  std::vector<std::string> integrate(const std::string& first, const std::string& last,
                                     const std::string& step, int bins,
                                     const std::vector<std::string>& save) {
    std::vector<std::string> m = {"INTEGRATE"};
    for (const auto& l : series(first, last, step)) m.push_back(l);
    for (const std::string& l :
         std::vector<std::string>{"O.K.", "EXIT", "O.K.", "POLARISATION", "NO", "GEOMETRY COR.",
                                  "NO", "SCAN BINS", std::to_string(bins), "O.K."})
      m.push_back(l);
    for (const auto& l : save) m.push_back(l);
    return m;
  }
  // Row Y of the result: every bin either VALUE or empty (0.0), most filled.
  void expect_row(int y, int bins, float value) {
    int filled = 0;
    for (int x = 1; x <= bins; ++x) {
      const float v = at(x, y);
      if (v == 0.0f && value != 0.0f) continue;
      EXPECT_NEAR(v, value, 1e-4f * std::max(1.0f, value)) << "bin " << x << " row " << y;
      ++filled;
    }
    EXPECT_GE(filled, bins / 2) << "row " << y;
  }
};

// Constant images integrate to their constant in every bin reached: row k
// is file k's value; a missing middle file gives the warning and a zero
// row; each scan is saved beside its image.
TEST_F(FileSeriesIntegrate, RowsScanFilesAndAMissingFile) {
  for (int k : {1, 2, 4}) write_constant(k, 16, 12, 10 * k);
  // The image not input fails the run: its macro ends after the series.
  run_startup(integrate(file(1), file(4), "1", 10, {"YES", "SPREAD SHEET", ".int"}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
  EXPECT_EQ(roi().XNUMDAT, 10);
  EXPECT_EQ(roi().YNUMDAT, 4);
  EXPECT_EQ(data_.TITLE, "a_001.tif to a_004.tif");
  EXPECT_EQ(data_.YLABEL, "Scan Number");
  EXPECT_EQ(data_.XLABEL, "2-Theta Angle (Degrees)");
  EXPECT_EQ(data_.ZLABEL, "Intensity");
  EXPECT_TRUE(wrote("WARNING: File not input: " + file(3)));
  expect_row(1, 10, 10.0f);
  expect_row(2, 10, 20.0f);
  expect_row(3, 10, 0.0f);
  expect_row(4, 10, 40.0f);
  for (int x = 1; x <= 10; ++x) EXPECT_EQ(at(x, 3), 0.0f);
  for (int k : {1, 2, 4}) EXPECT_TRUE(std::filesystem::exists(file(k, "int"))) << k;
  EXPECT_FALSE(std::filesystem::exists(file(3, "int")));
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.YAXIS[3], 3.5f);
  EXPECT_NE(KYT_COM_ARRAYS.XAXIS[1], 1.5f);  // the scan axis, not pixel centres
}

// The mask of the program arrays is kept: a masked half changes nothing of
// a constant image's scan but the bins it alone reached.
TEST_F(FileSeriesIntegrate, TheMaskMenuComesBeforeTheIntegration) {
  write_constant(1, 16, 12, 7);
  MA_L1VALUE(40, 30, 1, 1, 8, 12, true, KYT_COM_ARRAYS.MASK, status);
  flags_.MASK_EXISTS = true;
  run(integrate(file(1), file(1), "1", 8, {"NO"}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("INFO: The \"MASK\" menu allows you to mask out bad pixels and regions,"));
  EXPECT_GE(drawn("CLICK EXIT WHEN FINISHED"), 1);
  EXPECT_EQ(roi().YNUMDAT, 1);
  expect_row(1, 8, 7.0f);
  EXPECT_TRUE(KYT_COM_ARRAYS.MASK[0] != 0);
}

// The mask menu finds the masked first image drawn in place of the forms:
// the picture comes between the prompt and the menu's first buttons.
TEST_F(FileSeriesIntegrate, TheMaskMenuOpensOverTheFirstImage) {
  write_constant(1, 16, 12, 7);
  run(integrate(file(1), file(1), "1", 8, {"NO"}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const auto& c = screen->calls();
  std::size_t prompt = c.size(), menu = c.size(), picture = c.size();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (prompt == c.size()) {
      if (c[i].op == "text" && c[i].text == "CLICK EXIT WHEN FINISHED") prompt = i;
      continue;
    }
    if (picture == c.size() && c[i].op == "blit") picture = i;
    if (c[i].op == "text" && c[i].text == "MASK POLYGON") {
      menu = i;
      break;
    }
  }
  ASSERT_LT(prompt, c.size());
  ASSERT_LT(menu, c.size());
  EXPECT_LT(picture, menu);
  // The picture is the first image, its title over it.
  bool titled = false;
  for (std::size_t i = prompt; i < menu; ++i)
    titled = titled || (c[i].op == "text" && c[i].text.find("a_001") != std::string::npos);
  EXPECT_TRUE(titled);
}

// The flat field holds zeros and FF_SCALE is on: the inverse is scaled
// first, then every element capped at the maximum multiplier.  The run
// ends at the geometry form, leaving the corrected first image current.
TEST_F(FileSeriesIntegrate, FlatFieldWithZerosIsScaledThenCapped) {
  write_constant(1, 2, 2, 10);
  const std::string flat = (dir_ / "flat.tif").string();
  write(flat, 2, 2, {0, 1, 2, 4});
  run({"INTEGRATE", file(1), "O.K.", "YES", file(1), "1", "FLAT-FIELD", "YES", "FF FILE", flat,
       "FF SCALE", "YES", "FF MULTIPLIER", "2.0", "O.K.", "1.5", "EXIT", "CANCEL"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_GE(drawn("THE FLAT-FIELD CONTAINED ONE OR MORE ZEROS"), 1);
  // 1 / {0, 1, 2, 4} = {1.7e38, 1, 0.5, 0.25}, x 2, capped at 1.5.
  std::vector<float> v = {at(1, 1), at(2, 1), at(1, 2), at(2, 2)};
  std::sort(v.begin(), v.end());
  EXPECT_FLOAT_EQ(v[0], 5.0f);
  EXPECT_FLOAT_EQ(v[1], 10.0f);
  EXPECT_FLOAT_EQ(v[2], 15.0f);
  EXPECT_FLOAT_EQ(v[3], 15.0f);
  EXPECT_TRUE(wrote("INFO: Applying flat-field correction"));
}

// Each correction is applied to the first image as soon as its image is
// ready: the dark current is subtracted before the flat field is read, so
// a run that ends at a flat field of the wrong size, or at a spline file
// that cannot be read, leaves the first image corrected as far as it got.
// Played as the start-up macro, the run ends there.
TEST_F(FileSeriesIntegrate, SetUpCorrectsTheFirstImageStepByStep) {
  write_constant(1, 4, 3, 10);
  const std::string dark = (dir_ / "dark.tif").string();
  const std::string small = (dir_ / "small.tif").string();
  const std::string flat = (dir_ / "flat.tif").string();
  const std::string spline = (dir_ / "missing.spline").string();
  write(dark, 4, 3, std::vector<std::int64_t>(12, 3));
  write(small, 2, 2, std::vector<std::int64_t>(4, 1));
  write(flat, 4, 3, std::vector<std::int64_t>(12, 2));
  struct Case {
    std::vector<std::string> form;  // the corrections switched on besides the dark current
    const char* box;                // the warning that ends the run
    float value;                    // the first image afterwards
  };
  const std::vector<Case> cases = {
      {{"FLAT-FIELD", "YES", "FF FILE", small}, "THE FLAT-FIELD IMAGE IS THE WRONG SIZE", 7.0f},
      {{"FLAT-FIELD", "YES", "FF FILE", flat, "SPATIAL DIS.", "YES", "SD FILE", spline},
       "PROBLEM WITH SPATIAL DISTORTION FILE",
       3.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    std::vector<std::string> m = {"INTEGRATE"};
    for (const auto& l : series(file(1), file(1), "1")) m.push_back(l);
    for (const std::string& l : {std::string("DARK CURRENT"), std::string("YES"),
                                 std::string("DC FILE"), dark})
      m.push_back(l);
    for (const auto& l : c.form) m.push_back(l);
    m.push_back("O.K.");
    m.push_back("EXIT");
    console.clear();
    screen->wipe();
    play_startup(m);
    KYT_GUI_FS(session_, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_GE(drawn(c.box), 1);
    const std::string out = console.output();
    const auto subtracted = out.find("INFO: Subtraction dark current");
    ASSERT_NE(subtracted, std::string::npos) << out;
    EXPECT_LT(subtracted, out.find("INFO: Input of flat-field image")) << out;
    for (int y = 1; y <= 3; ++y)
      for (int x = 1; x <= 4; ++x) EXPECT_FLOAT_EQ(at(x, y), c.value) << x << "," << y;
  }
}

// A dark current that opens but cannot be read (empty, or bytes that are
// no image) under a played macro: the file is named, one line says the
// correction was not applied and is turned off (before the macro's end,
// which the run counts), and its switch is off, so that the next INTEGRATE
// neither reads nor subtracts it.
TEST_F(FileSeriesIntegrate, ADarkCurrentNotReadIsTurnedOff) {
  write_constant(1, 16, 12, 10);
  const std::string empty = (dir_ / "empty.tif").string();
  const std::string garbage = (dir_ / "garbage.tif").string();
  std::ofstream(empty, std::ios::binary).close();
  std::ofstream(garbage, std::ios::binary) << std::string(300, '\x5a') << "no image here";
  const std::string off = "WARNING: The dark current correction was not applied and is turned off";
  for (const std::string& dark : {empty, garbage}) {
    SCOPED_TRACE(dark);
    IO_DBDB.SCRIPT_FAILED = false;
    console.clear();
    std::vector<std::string> m = {"INTEGRATE"};
    for (const auto& l : series(file(1), file(1), "1")) m.push_back(l);
    for (const std::string& l : {std::string("DARK CURRENT"), std::string("YES"),
                                 std::string("DC FILE"), dark, std::string("O.K.")})
      m.push_back(l);
    run_startup(m);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    std::string out = console.output();
    EXPECT_NE(out.find("WARNING: The file " + dark + " could not be read"), std::string::npos)
        << out;
    const auto said = out.find(off);
    EXPECT_NE(said, std::string::npos) << out;
    if (said != std::string::npos) {
      EXPECT_EQ(out.find(off, said + 1), std::string::npos) << out;
      EXPECT_LT(said, out.find("Macro automatically terminated")) << out;
    }
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    bool on = true;
    int retstat = 0;
    IO_INQ_LKEYVALUE("DARK_CURRENT_CORRECTION", on, retstat, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_FALSE(on);

    // The next INTEGRATE's form offers the switch off: the image of 10
    // integrates to 10.
    IO_DBDB.SCRIPT_FAILED = false;
    console.clear();
    run(integrate(file(1), file(1), "1", 10, {"NO"}));
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    out = console.output();
    EXPECT_EQ(out.find("INFO: Input of dark current image"), std::string::npos) << out;
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED) << out;
    expect_row(1, 10, 10.0f);
  }
}

// With the spatial correction every image is integrated from the memory,
// corrected with the spline's pixel sizes; a spline of no distortion keeps
// each constant image's value.  Afterwards the memory holds the last
// corrected image.
TEST_F(FileSeriesIntegrate, SpatialCorrectionOfEveryImage) {
  write_constant(1, 16, 12, 7);
  write_constant(2, 16, 12, 9);
  const std::string spline = (dir_ / "zero.spline").string();
  std::ofstream(spline) << zero_spline_text("0.1600000E+02", "0.1200000E+02");
  std::vector<std::string> m = {"INTEGRATE"};
  for (const auto& l : series(file(1), file(2), "1")) m.push_back(l);
  for (const std::string& l :
       std::vector<std::string>{"SPATIAL DIS.", "YES", "SD FILE", spline, "O.K.", "EXIT", "O.K.",
                                "POLARISATION", "NO", "GEOMETRY COR.", "NO", "SCAN BINS", "8",
                                "O.K.", "NO"})
    m.push_back(l);
  run(m);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("INFO: 1st image: Spatial distortion correction"));
  EXPECT_TRUE(wrote("INFO: Applying spatial distortion correction"));
  EXPECT_EQ(roi().YNUMDAT, 2);
  expect_row(1, 8, 7.0f);
  expect_row(2, 8, 9.0f);
  EXPECT_FLOAT_EQ(data_.X_PIXEL_SIZE, 50e-6f);
  EXPECT_FLOAT_EQ(data_.Y_PIXEL_SIZE, 75e-6f);
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_NEAR(KYT_COM_ARRAYS.MDATA[ma_index(5, 5, 40)], 9.0f, 1e-4f);
}

// A scan whose file would be an input is not written; the loop goes on.
TEST_F(FileSeriesIntegrate, AScanNeverReplacesAnInput) {
  write_constant(1, 16, 12, 3);
  const std::string other = file(1, "dat");
  write(other, 16, 12, std::vector<std::int64_t>(16 * 12, 3));
  // The dark-current file is named like the scan of the first image.
  int retstat = 0;
  IO_SET_LKEYVALUE("DARK_CURRENT_CORRECTION", true, retstat, status);
  IO_SET_KEYVALUE("DARK_CURRENT_FILE", int(other.size()), other, retstat, status);
  std::vector<std::string> m = {"INTEGRATE"};
  for (const auto& l : series(file(1), file(1), "1")) m.push_back(l);
  for (const char* l :
       {"O.K.", "EXIT", "O.K.", "SCAN BINS", "6", "O.K.", "YES", "SPREAD SHEET", "dat"})
    m.push_back(l);
  const auto before = std::filesystem::file_size(other);
  run_startup(m);
  IO_DBDB.OUTPUT_FAILED = false;
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(
      wrote("WARNING: The scan is not saved: its file would replace an input file: " + other));
  EXPECT_EQ(std::filesystem::file_size(other), before);
  // The dark current equal to the image leaves a zero image.
  for (int x = 1; x <= 6; ++x) EXPECT_EQ(at(x, 1), 0.0f);
}

// CANCEL in any of INTEGRATE's forms and questions before the first image
// (the correction form, the geometry form, the integration form, the save
// question, the output format menu, the extension) ends the command there:
// a good status, nothing more asked (the script's next line is still to be
// read), no failure counted, no image integrated and the first image the
// current data.
TEST_F(FileSeriesIntegrate, CancelInAFormEndsTheRun) {
  write_constant(1, 16, 12, 3);
  write_constant(2, 16, 12, 4);
  const std::vector<std::string> integration = {"O.K.", "EXIT", "O.K.", "SCAN BINS", "6", "O.K."};
  const auto after = [&](std::vector<std::string> lines) {
    std::vector<std::string> m = integration;
    m.insert(m.end(), lines.begin(), lines.end());
    return m;
  };
  struct Row {
    const char* where;
    std::vector<std::string> answers;
    bool saving_asked;
  };
  const std::vector<Row> rows = {
      {"the correction form", {"CANCEL"}, false},
      {"the geometry form", {"O.K.", "EXIT", "CANCEL"}, false},
      {"the integration form", {"O.K.", "EXIT", "O.K.", "CANCEL"}, false},
      {"the save question", after({"CANCEL"}), true},
      {"the format menu", after({"YES", "CANCEL"}), true},
      {"the extension", after({"YES", "SPREAD SHEET", "CANCEL"}), true},
      {"the extension in lower case", after({"YES", "SPREAD SHEET", ".cancel"}), true},
  };
  for (const auto& [where, answers, saving_asked] : rows) {
    SCOPED_TRACE(where);
    kyt_fs_integrate_new_run();
    std::vector<std::string> m = series(file(1), file(2), "1");
    m.insert(m.end(), answers.begin(), answers.end());
    m.push_back("NEXT LINE");
    console.clear();
    screen->wipe();
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.OUTPUT_FAILED = false;
    play(m);
    KYT_FSINTEGRATE(flags_, data_, memory_, status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    status = ST_GOOD();
    std::string next;
    int length = 0;
    IO_INPS(false, "NEXT", 1, {"next"}, 1, {"next"}, 1, length, next, status);
    EXPECT_EQ(next, "NEXT LINE");
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
    EXPECT_FALSE(wrote("INFO: Integrating data")) << console.output();
    EXPECT_FALSE(wrote("STATUS")) << console.output();
    EXPECT_EQ(drawn("SAVE EACH INTEGRATED SCAN TO FILE"), saving_asked ? 1 : 0);
    EXPECT_EQ(roi().XNUMDAT, 16);
    EXPECT_EQ(roi().YNUMDAT, 12);
    EXPECT_FLOAT_EQ(at(5, 5), 3.0f);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a_001.cancel"));
  }
}

// The scans' extension from a script: the images' own, in any case, is
// refused on one line that names it and the reason, the command ends there
// (counted, nothing saved); any other is taken.  CBF is refused as soon as
// it is chosen: the extension after it (here one that would be refused) is
// never asked.
TEST_F(FileSeriesIntegrate, TheScansExtensionFromAScript) {
  namespace fs = std::filesystem;
  write_constant(1, 16, 12, 3);
  write_constant(2, 16, 12, 4);
  const std::string kSame = " is refused: it must differ from that of the images (tif)";
  const std::string kEnded = ". Macro automatically terminated.\n";
  struct Row {
    std::string format, extension;
    std::string line;  // the refusal, or none
    std::string scan;  // the scans' extension, or none
  };
  const std::vector<Row> rows = {
      {"SPREAD SHEET", "TIF", "ERROR: The extension TIF" + kSame + kEnded, ""},
      {"SPREAD SHEET", ".tif", "ERROR: The extension tif" + kSame + kEnded, ""},
      {"SPREAD SHEET", "Tif", "ERROR: The extension Tif" + kSame + kEnded, ""},
      {"SPREAD SHEET", "TIFF", "", "TIFF"},
      {"SPREAD SHEET", ".dat", "", "dat"},
      {"SPREAD SHEET", "tif2", "", "tif2"},
      {"CBF", "tif",
       "ERROR: The scans cannot be saved in CBF: not presently available" + kEnded, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format + " " + row.extension);
    kyt_fs_integrate_new_run();
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().extension() != ".tif") fs::remove(entry.path());
    console.clear();
    screen->wipe();
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.OUTPUT_FAILED = false;
    run_startup(integrate(file(1), file(2), "1", 6, {"YES", row.format, row.extension}));
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    status = ST_GOOD();
    const bool refused = !row.line.empty();
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, refused);
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.OUTPUT_FAILED = false;
    if (refused) {
      EXPECT_EQ(count_output(row.line), 1) << console.output();
      // Nothing else is asked of the extension, nor said of it.
      EXPECT_EQ(count_output("The extension"), row.format == "CBF" ? 0 : 1) << console.output();
      EXPECT_FALSE(wrote("INFO: Integrating data"));
    }
    EXPECT_EQ(drawn("THE EXTENSION MUST DIFFER FROM THAT OF THE IMAGES"),
              refused && row.format != "CBF" ? 1 : 0);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, row.scan.empty() ? 2u : 4u);
    if (!row.scan.empty()) {
      EXPECT_TRUE(fs::exists(file(1, row.scan.c_str()))) << console.output();
      EXPECT_TRUE(fs::exists(file(2, row.scan.c_str())));
    }
  }
}

// The scans' extension typed in the window: each refusal shows its box and
// says on the terminal, in one line, which extension was refused and why;
// the entry is offered again, and the next extension typed is taken.
// Nothing is counted against the run.
class SeriesExtensionTyped : public OffscreenGraphicsTest {
 protected:
  // The user types TEXT and Enter in the entry box.
  void type(const std::string& text) {
    screen->push_text(text);
    screen->push_key(13);
  }
  // The middle of O.K. of the warning box of BOX, drawn where GS_FWARNING
  // draws it.
  std::pair<float, float> warning_ok(const std::vector<std::string>& box) {
    float xl = 0, yl = 0, xh = 0, yh = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GS_INQ_GUIREGION(xl, yl, xh, yh, status);
    const int n = static_cast<int>(box.size());
    GS_DRAW_WARNING(xl, yl, xh, yh, n, n, box, x1, y1, x2, y2, status);
    screen->wipe();
    return {(x1 + x2) / 2, (y1 + y2) / 2};
  }
};

TEST_F(SeriesExtensionTyped, ARefusalSaysWhyOnTheTerminal) {
  const std::string same = " is refused: it must differ from that of the images (tif)";
  const std::vector<std::string> differ = {"THE EXTENSION MUST DIFFER FROM THAT OF THE IMAGES"};
  const std::string input = "/data/a_001.tif";
  struct Row {
    std::string typed;
    std::vector<std::string> box;
    std::string line;
  };
  const std::vector<Row> rows = {
      {"TIF", differ, "The extension TIF" + same},
      {".tif", differ, "The extension tif" + same},
      {"", differ, "An empty extension" + same},
      {"out", {"AN OUTPUT WOULD REPLACE AN INPUT FILE:", input},
       "The extension out is refused: an output would replace the input file " + input},
  };
  const auto replaced = [&](const std::string& extension) {
    return extension == "out" ? input : std::string();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    const auto [ok_x, ok_y] = warning_ok(row.box);
    console.clear();
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.OUTPUT_FAILED = false;
    type(row.typed);
    click(ok_x, ok_y);
    type("dat");
    std::string extension;
    EXPECT_TRUE(kyt_ask_series_extension("OUTPUT EXTENSION", "Extension of the scans",
                                         "Not that of the images", "tif", replaced, extension,
                                         status));
    EXPECT_EQ(status, ST_GOOD());
    status = ST_GOOD();
    EXPECT_EQ(extension, "dat");
    EXPECT_TRUE(drew(row.box.front()));
    const std::string out = console.output();
    const std::string said = "WARNING: " + row.line + "\n";
    EXPECT_NE(out.find(said), std::string::npos) << out;
    EXPECT_EQ(out.find(said), out.rfind(said)) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
  }
}

// The images of a series left out are each named once with the reason and
// counted; one whose name could not be built (its own line has said so) is
// counted all the same.  The count ends the run failed; none left out says
// nothing.
TEST(SeriesNotInput, EveryImageLeftOutIsCountedNamedOrNot) {
  ConsoleCapture console;
  int status = ST_GOOD();
  IO_DBDB.OUTPUT_FAILED = false;
  KytSeriesNotInput none;
  none.finish(3, status);
  EXPECT_EQ(console.output(), "");
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);

  KytSeriesNotInput left;
  left.image("a_002.tif", "the image is smaller than the region integrated", status);
  left.image("", "", status);
  EXPECT_EQ(left.count(), 2);
  left.finish(5, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(),
            "WARNING: File not input: a_002.tif: the image is smaller than the region "
            "integrated\nWARNING: Images of the series not input: 2 of 5\n");
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
}

// Every place where the series leaves an image or a scan out, played from
// a macro: the files there before are byte for byte as they were, each
// image or scan left out is named on a line with its reason, and the run
// counts them (the exit status fails).
TEST_F(FileSeriesIntegrate, EveryImageOrScanLeftOutIsNamedAndCounted) {
  namespace fs = std::filesystem;
  const auto in = [&](const std::string& name) { return (dir_ / name).string(); };
  const std::string long_stem(240, 'l');
  struct Case {
    const char* what;
    std::vector<std::string> images;  // written, each a constant image
    std::vector<std::string> series;  // first, last, step
    std::string format, extension;
    std::function<void()> before;      // the user's files there before
    std::vector<std::string> lines;    // said (names relative to the folder)
    std::vector<std::string> written;  // scan files made
    // The first image's format chosen in the menu (its extension tells
    // none); the names given relative to the folder, the working folder.
    std::string chosen = {};
    bool relative = false;
    int first_times = 1;  // the first line's count (one for each scan refused)
    // Another command of the menu over the series, with the answers that
    // follow the series (INTEGRATE when none).
    std::vector<std::string> command = {};
  };
  const std::vector<Case> cases = {
      {"missing image", {"a_001.tif", "a_003.tif"}, {"a_001.tif", "a_003.tif", "1"},
       "SPREAD SHEET", "int", [] {},
       {"WARNING: File not input: @a_002.tif: No such file or directory",
        "WARNING: Images of the series not input: 1 of 3"},
       {"a_001.int", "a_003.int"}},
      {"extension of the numbers", {"s.001", "s.002", "s.003"}, {"s.001", "s.003", "1"},
       "SPREAD SHEET", "002", [] {},
       {"WARNING: The scan is not saved: its file would replace an input file: @s.002",
        "WARNING: Scans not saved: 3 of 3"},
       {},
       "TIFF",
       false,
       3},
      {"one name for every scan", {"s.001", "s.002", "s.003"}, {"s.001", "s.003", "1"},
       "SPREAD SHEET", "int", [] {},
       {"WARNING: The scan is not saved: its file would replace a file this series wrote: @s.int",
        "WARNING: Scans not saved: 2 of 3"},
       {"s.int"},
       "TIFF",
       false,
       2},
      {"BSL data file on a user's file", {"a_001.tif", "a_003.tif"},
       {"a_001.tif", "a_003.tif", "2"}, "BSL/OTOKO", "int",
       [&] { std::ofstream(in("a_004.int")) << "user data"; },
       {"WARNING: Nothing was written: the data file @a_004.int exists and its header file "
        "@a_003.int does not",
        "WARNING: Scans not saved: 1 of 2"},
       {"a_001.int", "a_002.int"}},
      // The last scan's pair is there from before, its data file a link to
      // the first scan's header, which the series writes.
      {"BSL data file on a file the series wrote", {"a_001.tif", "a_003.tif"},
       {"a_001.tif", "a_003.tif", "2"}, "BSL/OTOKO", "int",
       [&] {
         std::ofstream(in("a_003.int")) << "old header\n";
         fs::create_symlink("a_001.int", in("a_004.int"));
       },
       {"WARNING: Scans not saved: 1 of 2"},
       {"a_001.int", "a_002.int"}},
      {"BSL data file of the next scan's name", {"a_001.tif", "a_002.tif"},
       {"a_001.tif", "a_002.tif", "1"}, "BSL/OTOKO", "int", [] {},
       {"ERROR: The scans cannot be saved in BSL/OTOKO: the data file of @a_001.int would be "
        "@a_002.int, the file of another scan of the series"},
       {}},
      {"CBF", {"a_001.tif"}, {"a_001.tif", "a_001.tif", "1"}, "CBF", "int", [] {},
       {"ERROR: The scans cannot be saved in CBF: not presently available"}, {}},
      {"name too long", {long_stem + "_001.tif"},
       {long_stem + "_001.tif", long_stem + "_001.tif", "1"}, "SPREAD SHEET", "integrated_scans",
       [] {},
       {"WARNING: The scan is not saved: its file name is longer than its folder takes: " +
            long_stem + "_001.integrated_scans",
        "WARNING: Scans not saved: 1 of 1"},
       {},
       "",
       true},
      // The other commands that read a series leave a missing image out
      // alike.
      {"AVERAGE", {"a_001.tif", "a_003.tif"}, {"a_001.tif", "a_003.tif", "1"}, "", "", [] {},
       {"WARNING: File not input: @a_002.tif: No such file or directory",
        "WARNING: Images of the series not input: 1 of 3"},
       {}, "", false, 1, {"AVERAGE"}},
      {"SUMMATION", {"a_001.tif", "a_004.tif"}, {"a_001.tif", "a_004.tif", "1"}, "", "", [] {},
       {"WARNING: File not input: @a_002.tif: No such file or directory",
        "WARNING: File not input: @a_003.tif: No such file or directory",
        "WARNING: Images of the series not input: 2 of 4"},
       {}, "", false, 1, {"SUMMATION"}},
      {"COMPOSITE", {"a_001.tif", "a_003.tif"}, {"a_001.tif", "a_003.tif", "1"}, "", "", [] {},
       {"WARNING: File not input: @a_002.tif: No such file or directory",
        "WARNING: Images of the series not input: 1 of 3"},
       {}, "", false, 1, {"COMPOSITE", "SUBTRACT", "NO", "ROI", "NO", "O.K.", "YES"}},
      {"INPUT (1-D)", {"a_001.tif", "a_003.tif"}, {"a_001.tif", "a_003.tif", "1"}, "", "",
       [] {},
       {"WARNING: File not input: @a_002.tif: No such file or directory",
        "WARNING: Images of the series not input: 1 of 3"},
       {}, "", false, 1, {"INPUT (1-D)", "1"}},
  };
  const auto named = [&](std::string line) {
    for (std::size_t at = 0; (at = line.find('@', at)) != std::string::npos;)
      line.replace(at, 1, dir_.string() + "/");
    return line;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    kyt_file_series_new_run();
    kyt_fs_integrate_new_run();
    for (std::size_t k = 0; k < c.images.size(); ++k)
      write(in(c.images[k]), 16, 12, std::vector<std::int64_t>(16 * 12, 10 * (k + 1)));
    c.before();
    // The files there before: the contents of each, the target of a link.
    std::map<fs::path, std::string> there;
    for (const auto& entry : fs::directory_iterator(dir_))
      there[entry.path()] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                               : read_bytes(entry.path());
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.SCRIPT_FAILED = false;
    console.clear();
    const auto given = [&](const std::string& name) { return c.relative ? name : in(name); };
    std::vector<std::string> m;
    if (c.command.empty()) {
      m = integrate(given(c.series[0]), given(c.series[1]), c.series[2], 6,
                    {"YES", c.format, c.extension});
    } else {
      m = {c.command.front()};
      for (const auto& l : series(given(c.series[0]), given(c.series[1]), c.series[2]))
        m.push_back(l);
      m.insert(m.end(), c.command.begin() + 1, c.command.end());
    }
    if (!c.chosen.empty()) m.insert(m.begin() + 2, c.chosen);
    {
      const fs::path here = fs::current_path();
      if (c.relative) fs::current_path(dir_);
      run_startup(m);
      fs::current_path(here);
    }
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    const bool failed = IO_DBDB.OUTPUT_FAILED || IO_DBDB.SCRIPT_FAILED;
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.SCRIPT_FAILED = false;
    EXPECT_TRUE(failed) << console.output();
    for (const auto& [path, bytes] : there) {
      const bool link = fs::is_symlink(path);
      EXPECT_EQ(link ? "-> " + fs::read_symlink(path).string() : read_bytes(path), bytes)
          << path;
    }
    for (const std::string& line : c.lines)
      EXPECT_EQ(count_output(named(line)), line == c.lines.front() ? c.first_times : 1)
          << named(line) << "\n"
          << console.output();
    // A missing image is named on its one line only.
    const std::string missing = ": No such file or directory", prefix = "File not input: ";
    for (const std::string& line : c.lines)
      if (const auto end = line.find(missing); end != std::string::npos) {
        const std::string image = named(line.substr(0, end)).substr(named(line).find(prefix) +
                                                                   prefix.size());
        EXPECT_EQ(count_output(image), 1) << image << "\n" << console.output();
      }
    for (const std::string& scan : c.written) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(in(scan)))) << scan;
      EXPECT_EQ(there.count(in(scan)), 0u) << scan;
    }
    std::size_t after = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++after;
    EXPECT_EQ(after, there.size() + c.written.size()) << console.output();
    // A BSL header the series wrote names its data file.
    if (c.format == "BSL/OTOKO" && !c.written.empty()) {
      EXPECT_NE(read_bytes(in("a_001.int")).find("a_002.int"), std::string::npos);
    }
  }
}

// The images' own extension is the one the scan's name replaces, after the
// last "." of the name: for c_001.raw.tif "raw" is another extension, and
// the scans are c_001.raw.raw and c_002.raw.raw.
TEST_F(FileSeriesIntegrate, TheExtensionAskedAgainIsTheLastOne) {
  const std::string first = (dir_ / "c_001.raw.tif").string();
  const std::string second = (dir_ / "c_002.raw.tif").string();
  write(first, 16, 12, std::vector<std::int64_t>(16 * 12, 4));
  write(second, 16, 12, std::vector<std::int64_t>(16 * 12, 5));
  run(integrate(first, second, "1", 6, {"YES", "SPREAD SHEET", "raw"}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(drawn("THE EXTENSION MUST DIFFER FROM THAT OF THE IMAGES"), 0);
  EXPECT_FALSE(wrote("WARNING: The scan is not saved: its file would replace an input file: " +
                     first));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "c_001.raw.raw"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "c_002.raw.raw"));
  expect_row(2, 6, 5.0f);
}

TEST_F(FileSeriesMenu, WithoutMemoryArraysIntegrateAndInputWarn) {
  int s = ST_GOOD();
  KYT_FREEARRAYS(true, false, flags_.MASK_EXISTS, false, 0, s);
  arrays(40, 30, false);
  run({"INTEGRATE", "INPUT (1-D)"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("MEMORY DOES NOT EXIST"), 2);
}

// The region menu: EXIT first leaves the region; ZOOM IN then FULL; bad
// arguments are the application's codes.
TEST_F(FileSeriesMenu, RegionMenu) {
  define_data(40, 30);
  KYT_COM_ARRAYS.current = DataExtent{40, 30, 3, 4, 20, 25};
  std::string print_type;
  play({"EXIT"});
  KYT_GUI_ROI(data_, print_type, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(roi().XSTRELM, 3);
  EXPECT_EQ(roi().YENDELM, 25);
  EXPECT_EQ(print_type, "image");
  EXPECT_EQ(drawn("KYTRO: REGION OF INTEREST MENU"), 1);

  play({"FULL", "HELP", "O.K.", "EXIT"});
  KYT_GUI_ROI(data_, print_type, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(roi().XSTRELM, 1);
  EXPECT_EQ(roi().XENDELM, 40);
  EXPECT_EQ(drawn("        Welcome to the KYTRO \"Region Of"), 1);

  struct Bad {
    DataExtent e;
    int code;
  };
  for (const Bad& b : {Bad{{40, 30, 1, 1, 41, 30}, 5}, Bad{{40, 30, 5, 1, 4, 30}, 5},
                       Bad{{40, 30, 1, 1, 40, 31}, 6}}) {
    KYT_COM_ARRAYS.current = b.e;
    status = ST_GOOD();
    KYT_GUI_ROI(data_, print_type, status);
    EXPECT_EQ(status, kKytBase + b.code);
  }
  ST_DEF_SYSTEM(status);
}

}  // namespace
