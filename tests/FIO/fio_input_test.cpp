// The keyboard image input and output menus and the geometry override.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "tiff_bytes.h"

namespace {

// The program arrays and descriptor handed to FIO_INPUT.
struct Program {
  // The extents are cast to std::size_t for the vector sizes, so a negative one would turn into an
  // enormous allocation. A test of bad extents therefore changes xmax or ymax after construction,
  // as BadDimensionsAskNothing does.
  Program(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(static_cast<std::size_t>(xmax)), y(static_cast<std::size_t>(ymax)),
        data(static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax)), var(data.size()) {}
  int xmax, ymax;
  // The order of declaration matters: members are initialised in this order, and var takes its
  // size from data.size(), so data has to stand before var.
  std::vector<float> x, y, data, var;
  std::string file_name = "in.kyt", title, xl, yl, zl;
  // Because defined starts true, finding it false after an input shows that the call cleared it.
  // Finding it true shows no more than that it was left alone or set again.
  bool variances = false, defined = true;
  // No file read back in these tests is 7 wide or 7 high, so sizes such as 3 by 2 must have come
  // from the reader.
  int xn = 7, yn = 7;
  float xp = 1e-4f, yp = 1e-4f;
  // Results come back in the members, so a second call on the same Program starts from what the
  // first one left: title, sizes, data and the defined flag.
  void input(int& status) {
    FIO_INPUT(xmax, ymax, file_name, variances, defined, xn, yn, x.data(), y.data(), data.data(),
              var.data(), title, xl, yl, zl, xp, yp, status);
  }
  // The region written is 1 to xmax by 1 to ymax, the whole array; xn and yn play no part. After
  // an input smaller than the arrays, the elements outside the image would be written too.
  void output(int& status) {
    FIO_OUTPUT(file_name, xmax, ymax, 1, 1, xmax, ymax, x.data(), y.data(), data.data(),
               var.data(), title, xl, yl, zl, variances, xp, yp, status);
  }
};

// A missing key leaves the start value, so callers compare with "<absent>". The status is local:
// an error from the inquiry does not reach the test.
std::string text_key(const char* key) {
  int status = ST_GOOD(), length = 0, ret = 0;
  std::string value = "<absent>";
  IO_INQ_KEYVALUE(key, length, value, ret, status);
  return io_trim(value);
}
// Returns -1 where the key is absent, which makes a stored -1 indistinguishable from no key at
// all.
float real_key(const char* key) {
  int status = ST_GOOD(), ret = 0;
  float value = -1.0f;
  IO_INQ_RKEYVALUE(key, value, ret, status);
  return value;
}

// Answers are scripted: the text given to a ConsoleCapture is consumed line by line by the menus
// and readers, and what they print is collected for comparison. Results are then looked up in
// Program, in the global FIO_*_STATE objects and in the key database. A question added to or
// dropped from a dialogue shifts the answers after it.
class FioInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    // The menus remember their last choice in these globals and offer it as the next default.
    // Without the reset, the proposals a test sees would depend on the tests run before it.
    FIO_INPUT_STATE = {};
    FIO_OUTPUT_STATE = {};
    FIO_OVERRIDE_STATE = {};
    FIO_KYTRO_STATE = {};
    // The formats the menus are taken through here keep answers of their own
    // (a "TAVRO" image number, ...) which other tests change.
    FIO_TAVRO_STATE = {};
    FIO_TAVRO_OUT_STATE = {};
    FIO_CDD_STATE = {};
    FIO_IQ_STATE = {};
    int status = ST_GOOD();
    // Several tests expect a key to be absent, which holds only if nothing stored by an earlier
    // test survives.
    io_clear_database(status);
  }
  void TearDown() override {
    int status = ST_GOOD();
    io_clear_database(status);
    // The over-ride switched on here stays on for the run (a key missing
    // from the database changes nothing): the next test's inputs would
    // take its pixel sizes.
    FIO_OVERRIDE_STATE = {};
    FIO_IQ_STATE = {};
    // Streams and captures local to a test body are already destroyed when this runs, so their
    // files are closed before the folder goes.
    std::filesystem::remove_all(dir_);
  }
  // A small own-format file of 3 by 2 values.
  std::string own_file() {
    const std::string name = (dir_ / "small.kyt").string();
    // Answers the writer's question for a file name. This capture ends with the function, so
    // callers create their own after the call and find none of the writer's text in it.
    ConsoleCapture console(name + "\n");
    std::vector<float> d(6, 2.0f), x(3, 0.5f), y(2, 0.5f);
    int status = ST_GOOD(), ret = 0;
    // The pixel sizes differ from each other and from the 1e-4 that Program starts with, so a test
    // can tell where a size came from and whether X and Y were exchanged.
    FIO_OUT_KYTRO(false, "", 3, 2, 1, 1, 3, 2, x.data(), y.data(), d.data(), nullptr, "t", "", "",
                  "", false, 7.0e-5f, 7.5e-5f, ret, status);
    return name;
  }
  std::filesystem::path dir_ = test_temp_path("fio_input");
};

TEST_F(FioInputTest, FirstProposalFollowsTheArraySize) {
  struct Case {
    int xmax, ymax;
    const char* offered;
  } cases[] = {{2048, 4, "[FUJI BAS-2000]"},
               {1000, 1, "[1-D ASCII FREE FORMAT]"},
               {1000, 1000, "[KYTRO STANDARD FORMAT]"},
               {3000, 2, "[RIGAKU R-AXIS]"}};
  for (const auto& c : cases) {
    // The previous round stored its choice; left in place, it would be offered again instead of
    // the proposal made from the array size.
    FIO_INPUT_STATE = {};
    ConsoleCapture console("PMC\n");
    Program p(c.xmax, c.ymax);
    int status = ST_GOOD();
    p.input(status);
    EXPECT_NE(console.output().find(std::string("FILE FORMAT ") + c.offered), std::string::npos)
        << console.output();
    EXPECT_NE(console.output().find("WARNING: Format support removed"), std::string::npos);
    EXPECT_FALSE(p.defined);
  }
  // The next call offers the last answer whatever the sizes.
  ConsoleCapture console("?\nHELP\n");
  Program p(2048, 4);
  int status = ST_GOOD();
  p.input(status);
  const std::string out = console.output();
  const auto list = out.find("ZOLV FORMAT: Simple byte format");
  ASSERT_NE(list, std::string::npos);
  EXPECT_NE(out.find("FILE FORMAT [PMC FORMAT]"), std::string::npos);
  // Searching from the position of the list finds the second prompt; a search from the start would
  // be satisfied by the first.
  EXPECT_NE(out.find("FILE FORMAT [PMC FORMAT]", list), std::string::npos);  // same after "?"
  EXPECT_NE(out.find("FILE FORMAT INPUT CHOICES"), std::string::npos);  // the help text
  EXPECT_EQ(FIO_INPUT_STATE.choice, "HELP");
  EXPECT_FALSE(p.defined);
  EXPECT_EQ(fio_input_help_text().size(), 291u);
  for (const auto& line : fio_input_help_text()) EXPECT_LE(line.size(), 73u) << line;
}

TEST_F(FioInputTest, OwnFileInputStoresTheKeys) {
  const std::string name = own_file();
  ConsoleCapture console("KYTRO\n" + name + "\n");
  Program p(16, 16);
  int status = ST_GOOD();
  p.input(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(p.defined);
  EXPECT_EQ(p.xn, 3);
  EXPECT_EQ(p.yn, 2);
  EXPECT_EQ(p.file_name, name);
  // The answer was the short form "KYTRO"; the key holds the full name of the format.
  EXPECT_EQ(text_key("#INPUT_FORMAT"), "KYTRO STANDARD FORMAT");
  EXPECT_EQ(real_key("#OVERLOAD_VALUE"), 1.7e38f);  // written while the key was absent
  // The file's pixel sizes are the data's; the detector's stored ones are
  // written only by geometry entry and calibration.
  EXPECT_EQ(p.xp, 7.0e-5f);
  EXPECT_EQ(p.yp, 7.5e-5f);
  EXPECT_EQ(real_key("X_PIXEL_SIZE"), -1.0f);
  EXPECT_EQ(real_key("Y_PIXEL_SIZE"), -1.0f);
}

TEST_F(FioInputTest, PixelSizeOverride) {
  const std::string name = own_file();
  ConsoleCapture console("KYTRO\n" + name + "\n");
  int status = ST_GOOD(), ret = 0;
  IO_SET_LKEYVALUE("OVERRIDE_PIXEL_SIZES", true, ret, status);
  IO_SET_RKEYVALUE("DEFAULT_X_PIXEL_SIZE", 7.9e-5f, ret, status);
  // In microns this is 10000.000, nine characters for a field of eight, so the note prints
  // asterisks. The other size, 79.000, fits with two leading blanks. Only the printed text is
  // affected: yp still receives 0.01.
  IO_SET_RKEYVALUE("DEFAULT_Y_PIXEL_SIZE", 0.01f, ret, status);
  Program p(16, 16);
  p.input(status);
  EXPECT_TRUE(p.defined);
  EXPECT_EQ(p.xp, 7.9e-5f);
  EXPECT_EQ(p.yp, 0.01f);
  // The data's: the stored geometry keeps its own.
  EXPECT_EQ(real_key("X_PIXEL_SIZE"), -1.0f);
  EXPECT_EQ(real_key("Y_PIXEL_SIZE"), -1.0f);
  EXPECT_NE(console.output().find("NOTE: Over-riding X-pixel size to   79.000 Microns\n"
                                  "      Over-riding Y-pixel size to ******** Microns\n"),
            std::string::npos);
}

TEST_F(FioInputTest, OverrideOfDistanceAndWavelength) {
  ConsoleCapture console;
  int status = ST_GOOD(), ret = 0;
  float xp = 1.0f, yp = 2.0f;
  // Called directly rather than through the menu, to show that without a switch it prints nothing,
  // changes no argument and stores no key.
  FIO_OVERRIDE_GEOMETRY(xp, yp, status);  // nothing switched on
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(xp, 1.0f);
  EXPECT_EQ(text_key("SAMPLE_DISTANCE"), "<absent>");
  IO_SET_LKEYVALUE("OVERRIDE_DISTANCE", true, ret, status);
  IO_SET_LKEYVALUE("OVERRIDE_WAVELENGTH", true, ret, status);
  IO_SET_RKEYVALUE("DEFAULT_WAVELENGTH", 1.5e-10f, ret, status);
  FIO_OVERRIDE_GEOMETRY(xp, yp, status);
  EXPECT_EQ(real_key("SAMPLE_DISTANCE"), 0.0f);  // never stored: the start value
  EXPECT_EQ(real_key("WAVELENGTH"), 1.5e-10f);
  // Pixel sizes have a switch of their own, which is not set here, so yp keeps its value while
  // distance and wavelength are replaced.
  EXPECT_EQ(yp, 2.0f);
}

TEST_F(FioInputTest, FailedInputEndsAMacroAndASequence) {
  const auto macro = dir_ / "run.mac";
  {
    // The inner block closes the stream, so the line is on disk before the macro is opened.
    std::ofstream out(macro);
    out << "HELP\n";
  }
  ConsoleCapture console;
  int status = ST_GOOD();
  std::string name = macro.string();
  IO_OPEN_INMACRO(false, name, status);
  ASSERT_TRUE(IO_DBDB.MACRO_INPUT);
  // Set by hand: no sequence is started, the flag alone is what the failed input has to clear.
  IO_DBDB.SEQUENCE_RUNNING = true;
  Program p(100, 100);
  p.input(status);
  EXPECT_FALSE(p.defined);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
  // Compared character for character: the last gap has two dashes where the other six have three.
  const std::string frame =
      "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING\n";
  const std::string out = console.output();
  const auto m = out.find(frame + " \nWARNING: File input failed during a macro. Macro "
                                  "automatically terminated.\n \n" + frame);
  const auto s = out.find(frame + " \nWARNING: File input failed during a sequence. Sequence "
                                  "terminated.\n \n" + frame);
  ASSERT_NE(m, std::string::npos) << out;
  ASSERT_NE(s, std::string::npos);
  // Both notices are given by the one failed input, the macro's first, each inside its own pair of
  // frame lines.
  EXPECT_LT(m, s);
}

TEST_F(FioInputTest, ColumnTextBecomesOneRow) {
  const std::string name = (dir_ / "scan.txt").string();
  std::ofstream(name) << "1.0 5\n2.0 6\n3.0 7\n";
  // SetUp does not reset this reader's saved answers, and the blank reply to the layout question
  // below accepts whatever default they give.
  FIO_FREEFORMAT_STATE = {};
  // format, file, layout, lines and characters to ignore, all coordinates,
  // X column 1, Y column 2
  ConsoleCapture console("1-D ASCII FREE FORMAT\n" + name + "\n\n0\n0\n0\n1\n2\n");
  Program p(10, 4);
  int status = ST_GOOD();
  p.input(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(p.defined);
  EXPECT_EQ(p.xn, 3);
  EXPECT_EQ(p.yn, 1);
  EXPECT_EQ(p.x[2], 3.0f);
  EXPECT_EQ(p.data[2], 7.0f);
  EXPECT_EQ(p.y[0], 0.5f);
  EXPECT_EQ(p.title, "scan.txt");
  EXPECT_EQ(p.xl, "X-axis");
  EXPECT_EQ(p.zl, "Intensity");
  // An escape in the dialogue keeps the data and their size.
  ConsoleCapture escape("1-D ASCII FREE FORMAT\n" + name + "\n\n\\\\\n");
  p.input(status);
  EXPECT_FALSE(p.defined);
  EXPECT_EQ(p.xn, 3);
  EXPECT_EQ(p.data[2], 7.0f);
}

TEST_F(FioInputTest, FormatsStillToComeFailCleanly) {
  // TAVRO and TOLM read a file now: one that is not TAVRO fails cleanly.
  const std::string empty = (dir_ / "empty.tdf").string();
  std::ofstream(empty).put('x');
  ConsoleCapture console("TAVRO\n" + empty + "\n\nTOLM\n" + empty + "\n\n");
  Program p(100, 100);
  int status = ST_GOOD();
  for (int i = 0; i < 2; ++i) {
    p.xn = 50;
    p.input(status);
    EXPECT_FALSE(p.defined);
  }
  // A file that cannot be read is reported through defined and a printed warning; the status stays
  // good, so a caller testing the status alone would miss the failure.
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING: The file " + empty + " could not be read: no start of a header "
                     "(\"{\") is found in it"),
            std::string::npos)
      << out;
  // The TDF notice once, a blank line before every such input.
  const auto first = out.find("INFO: Problems caused by");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find("INFO: Problems caused by", first + 1), std::string::npos);
  EXPECT_NE(out.find("      to try to end this sort of problem.\n \n"), std::string::npos);
  // The format is not recorded for an input that failed.
  EXPECT_EQ(text_key("#INPUT_FORMAT"), "<absent>");
}

// A reader that fails leaves the caller's size: the readers never zero it
// before they know they have input something.
TEST_F(FioInputTest, FailedReadersLeaveTheSize) {
  const std::string absent = (dir_ / "absent").string();
  ConsoleCapture console("KYTRO\n" + absent + ".kyt\nBRUKER\n" + absent + ".001\n\\\\\n");
  Program p(10, 10);
  int status = ST_GOOD();
  for (int i = 0; i < 2; ++i) {
    p.xn = 5;
    p.yn = 6;
    p.input(status);
    EXPECT_EQ(p.xn, 5) << i;
    EXPECT_EQ(p.yn, 6) << i;
    // The status of the first failure must not be carried into the second reader, which is to be
    // judged on its own.
    status = ST_GOOD();
  }
}

// A reader's dialogue given up with the user escape names no file as not
// read, also where the reader sets the status good again itself.
TEST_F(FioInputTest, AnEscapeInAReaderNamesNoFile) {
  for (const char* lines : {"BSL FORMAT\n\\\\\n", "BINARY (UNFORMATTED)\n\\\\\n"}) {
    ConsoleCapture console(lines);
    Program p(10, 10);
    int status = ST_GOOD();
    // The counter is global and is not reset in SetUp, so the test compares it with its value
    // before the call instead of with zero.
    const long reported = IO_DBDB.FILES_NOT_READ;
    p.input(status);
    EXPECT_FALSE(p.defined) << lines;
    EXPECT_EQ(IO_DBDB.FILES_NOT_READ, reported) << console.output();
    EXPECT_EQ(console.output().find("Error in opening file"), std::string::npos) << lines;
    EXPECT_EQ(console.output().find("could not be read"), std::string::npos) << lines;
  }
}

TEST_F(FioInputTest, BadDimensionsAskNothing) {
  ConsoleCapture console;
  Program p(4, 4);
  int status = ST_GOOD();
  // Zero is refused on input for xmax (code base + 1), and a negative ymax on output (base + 2).
  // The empty console shows that both calls return before the first prompt.
  p.xmax = 0;
  p.input(status);
  EXPECT_EQ(status, kFioBase + 1);
  status = ST_GOOD();
  p.xmax = 4;
  p.ymax = -1;
  p.output(status);
  EXPECT_EQ(status, kFioBase + 2);
  EXPECT_EQ(console.output(), "");
}

TEST_F(FioInputTest, OutputMenu) {
  const std::string name = (dir_ / "out.kyt").string();
  const std::string cif = (dir_ / "out.cif").string();
  // Six calls share this script: CBF; a blank line taking CBF again; NO HEADER; a blank line
  // taking that again; KYTRO with its file name; PowderCIF with a file name and two further
  // answers.
  ConsoleCapture console("CBF\n\nNO HEADER\n\nKYTRO\n" + name + "\nPowderCIF\n" + cif +
                         "\nYES\n2\n");
  Program p(4, 3);
  int status = ST_GOOD();
  p.output(status);  // CBF
  EXPECT_NE(console.output().find("FILE FORMAT [KYTRO STANDARD FORMAT]"), std::string::npos);
  EXPECT_NE(console.output().find("WARNING: NOT PRESENTLY AVAILABLE"), std::string::npos);
  // Cleared so that the next search sees the prompt of the following call and not an older one.
  console.clear();
  p.output(status);  // the default again: CBF
  EXPECT_NE(console.output().find("FILE FORMAT [CBF]"), std::string::npos);
  p.output(status);
  EXPECT_FALSE(FIO_OUTPUT_STATE.header_file);
  console.clear();
  p.output(status);
  EXPECT_NE(console.output().find("FILE FORMAT [NO HEADER FILES]"), std::string::npos);
  console.clear();
  p.output(status);
  EXPECT_TRUE(std::filesystem::exists(name));
  // The output says what it wrote.
  EXPECT_NE(console.output().find("INFO: Output in KYTRO STANDARD FORMAT written to " + name +
                                  "\n"),
            std::string::npos)
      << console.output();
  p.output(status);
  EXPECT_EQ(FIO_OUTPUT_STATE.choice, "PowderCIF");
  EXPECT_EQ(FIO_OUTPUT_STATE.retstat, 0);
  // rfind with position 0 can match only at the very start, so this checks that the file begins
  // with the line.
  EXPECT_EQ(read_file(cif).rfind("# Powder CIF file created by KYTRO\n", 0), 0u);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(fio_output_menu().size(), 19u);
}

// The keyword-header and compressed formats through both menus: written,
// read back, the over-load value and format stored.
TEST_F(FioInputTest, TavroAndCompressedDataThroughTheMenus) {
  struct Case {
    const char* output;
    const char* input;
    const char* file;
    const char* extra;  // answers after the input file name
    float overload;
  } cases[] = {{"\"TAVRO\" FORMAT", "TAVRO", "menu.tdf", "\n", 1.7e38f},
               {"COMPRESSED DIFFRACTION DATA", "COMPRESSED DIFFRACTION DATA", "menu.cdd", "",
                65534.5f}};
  for (const Case& c : cases) {
    const std::string name = (dir_ / c.file).string();
    // One script serves both calls: format and file name for the output, then format, file name
    // and extra answers for the input.
    ConsoleCapture console(std::string(c.output) + "\n" + name + "\n" + c.input + "\n" + name +
                           "\n" + c.extra);
    Program p(3, 2);
    // The values 0, 1, 4, 9, 16 and 25 are whole numbers that float holds exactly, so the
    // comparison after the round trip can be exact.
    for (std::size_t k = 0; k < p.data.size(); ++k) p.data[k] = static_cast<float>(k * k);
    int status = ST_GOOD();
    p.output(status);
    ASSERT_TRUE(std::filesystem::exists(name)) << c.file << console.output();
    const std::vector<float> written = p.data;
    // Without this, an input that stored nothing would still compare equal to what was written.
    std::fill(p.data.begin(), p.data.end(), 0.0f);
    p.input(status);
    EXPECT_EQ(status, ST_GOOD());
    ASSERT_TRUE(p.defined) << c.file << console.output();
    EXPECT_EQ(p.xn, 3);
    EXPECT_EQ(p.yn, 2);
    EXPECT_EQ(p.data, written) << c.file;
    EXPECT_EQ(real_key("#OVERLOAD_VALUE"), c.overload) << c.file;
    EXPECT_EQ(text_key("#INPUT_FORMAT"), c.input);
  }
}

// The over-load value a TIFF read at the keyboard stores: none (1.7e38),
// for the format says nothing of one; the window's input of the same file
// stores the 16-bit full scale less a half, 65534.5 (GuiInput tests).
TEST_F(FioInputTest, TiffAtTheKeyboardStoresNoOverloadValue) {
  const std::string name = (dir_ / "k.tif").string();
  std::ofstream(name, std::ios::binary) << tiff_image(false, 3, 2, 16, {1, 2, 3, 4, 5, 65535}, 0);
  int ret = 0, status = ST_GOOD();
  // Unlike in the own-file test the key already exists here, so this input has to replace the
  // value, not merely supply a missing one.
  IO_SET_RKEYVALUE("#OVERLOAD_VALUE", 12.5f, ret, status);  // a previous file's
  ConsoleCapture console("TIFF\n" + name + "\n\n\n\n\n\n\n");
  Program p(8, 8);
  p.input(status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_TRUE(p.defined) << console.output();
  // The rows in the file are 1 2 3 and then 4 5 65535, so the first row of data is 4, 5, 65535.
  EXPECT_EQ(p.data[0], 4.0f);  // the file's bottom row first
  EXPECT_EQ(p.data[2], 65535.0f);
  EXPECT_EQ(real_key("#OVERLOAD_VALUE"), 1.7e38f);
  EXPECT_EQ(text_key("#INPUT_FORMAT"), "TIFF");
}

// Fields have a fixed width, and a number too long for its field becomes asterisks: -1234567 needs
// eight characters and gets six. An exponent of three digits drops its letter, as in 0.10000+151.
// With seven digits, the g form writes 12.5 plainly and leaves four blanks at the end, but turns
// to an exponent for 0.05 and 1.0e8.
TEST(FioFields, WrittenAndRead) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {fio_field_i(42, 6), "    42"},
      {fio_field_i(-1234567, 6), "******"},
      {fio_field_f(79.0, 8, 3), "  79.000"},
      {fio_field_f(10000.0, 8, 3), "********"},
      {fio_field_f(79.0, 5, 0), "  79."},
      {fio_field_f(-0.0004, 7, 3), "  0.000"},
      {fio_field_e(123.45, 12, 5), " 0.12345E+03"},
      {fio_field_e(-0.000123456, 12, 4), " -0.1235E-03"},
      {fio_field_e(1.0e150, 12, 5), " 0.10000+151"},
      {fio_field_1pe(1234.5678, 14, 7), " 1.2345678E+03"},
      {fio_field_e(1.5, 70, 60), "    0.15" + std::string(58, '0') + "E+01"},
      {fio_field_g(12.5, 14, 7), "  12.50000    "},
      {fio_field_g(0.05, 14, 7), " 0.5000000E-01"},
      {fio_field_g(1.0e8, 14, 7), " 0.1000000E+09"},
      {fio_field_g(0.0, 14, 7), "  0.000000    "},
      // What is no finite number fills its field with asterisks.
      {fio_field_g(std::nan(""), 14, 7), std::string(14, '*')},
      {fio_field_g(-HUGE_VAL, 14, 5), std::string(14, '*')},
      {fio_field_f(HUGE_VAL, 12, 3), std::string(12, '*')},
      {fio_field_f(-0.0, 12, 3), "       0.000"},
      {fio_full_image_size(2048, 4096),
       "INFO: Full image size =      2048 *      4096 pixels"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // The decimals count only where the field has no point: "125" with 2 gives 1.25, while "1.5E+02"
  // with 4 stays 150. Blanks between digits are skipped, a blank field reads as zero, D serves as
  // an exponent letter, and a bare sign does too: "1.0+03" is 1000.
  struct Read {
    std::string field;
    int decimals;
    double value;
  } reads[] = {{"  1.5  ", 3, 1.5}, {"   ", 2, 0.0},       {" 1 2 5", 0, 125.0},
               {"125", 2, 1.25},    {"1.5E+02", 4, 150.0}, {"-2.5D-1", 0, -0.25},
               {"1.0+03", 1, 1000.0}};
  for (const auto& r : reads) {
    // A start value that no case expects, so the zero of the blank field must have been written by
    // the call.
    double v = -9.0;
    EXPECT_TRUE(fio_read_field(r.field, r.decimals, v)) << r.field;
    EXPECT_DOUBLE_EQ(v, r.value) << r.field;
  }
  double v = 3.0;
  EXPECT_FALSE(fio_read_field("1.2.3", 0, v));
  EXPECT_FALSE(fio_read_field("abc", 0, v));
  // A field that cannot be read leaves the caller's value untouched.
  EXPECT_EQ(v, 3.0);
  long long i = 0;
  EXPECT_TRUE(fio_read_ifield(" -1 2", i));
  EXPECT_EQ(i, -12);
  // Positions count from 1: four characters from the fifth of "abcdef" are cut to "ef", and a
  // start beyond the end gives an empty string.
  EXPECT_EQ(fio_field_at("abcdef", 5, 4), "ef");
  EXPECT_EQ(fio_field_at("abc", 5, 4), "");
}

TEST(FioByteOrder, ViewsAndSwaps) {
  const unsigned char bytes[6] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc};
  FioBytes big(bytes, 6, true), little(bytes, 6, false);
  std::uint32_t v = 0;
  EXPECT_TRUE(big.get_u32(0, v));
  EXPECT_EQ(v, 0x12345678u);
  // Bytes 2 to 5 are 56 78 9a bc; with the least significant first they make 0xbc9a7856.
  EXPECT_TRUE(little.get_u32(2, v));
  EXPECT_EQ(v, 0xbc9a7856u);
  EXPECT_FALSE(little.get_u32(3, v));  // would reach past the end
  EXPECT_EQ(v, 0xbc9a7856u);
  std::int16_t s = 0;
  EXPECT_TRUE(big.get_i16(4, s));
  EXPECT_EQ(s, static_cast<std::int16_t>(0x9abc));
  // The largest offset plus two wraps round to 1, so a bounds check that simply added the size to
  // the offset would accept it.
  EXPECT_FALSE(big.get_i16(static_cast<std::size_t>(-1), s));
  unsigned char b[5] = {1, 2, 3, 4, 5};
  // Pairs are exchanged, giving 2 1 4 3, and the odd fifth byte has no partner and stays as it is.
  fio_swap_units(b, 5, kFioSwapTwo);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[3], 3);
  EXPECT_EQ(b[4], 5);
  EXPECT_EQ(fio_swap_code(4, true), kFioSwapFour);
  EXPECT_EQ(fio_swap_code(2, false), kFioSwapNone);
}

}  // namespace
