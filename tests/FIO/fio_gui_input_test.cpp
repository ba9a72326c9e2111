// The graphical image input: format recognition, the sniffers, given files
// and series steps, played back from a macro on the off-screen window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "fio.h"
#include "tiff_bytes.h"

namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A Bruker header line: the key in bytes 1 to 7, ":" and the value to 80.
std::string bruker_line(const std::string& key, const std::string& value) {
  std::string line = key;
  line.resize(7, ' ');
  line += ":" + value;
  line.resize(80, ' ');
  return line;
}

std::string key_text(const char* key) {
  int status = ST_GOOD(), length = 0, ret = 0;
  std::string value = "<absent>";
  IO_INQ_KEYVALUE(key, length, value, ret, status);
  return io_trim(value);
}

float real_key(const char* key) {
  int status = ST_GOOD(), ret = 0;
  float value = -1.0f;
  IO_INQ_RKEYVALUE(key, value, ret, status);
  return value;
}

TEST(FioRecognition, FormatAndFileByTheTwentyTests) {
  ConsoleCapture console;
  const fs::path dir = test_temp_path("fio_recognise");
  fs::create_directories(dir);
  auto at = [&](const std::string& name) { return (dir / name).string(); };
  write_text(dir / "frame.001", bruker_line("FORMAT", "  86") + bruker_line("VERSION", "3"));
  write_text(dir / "frame.002", bruker_line("FORMAT", "  100"));
  write_text(dir / "frame.003", bruker_line("HDRBLKS", "  5"));
  write_text(dir / "frame.004", "FORMAT :");
  write_text(dir / "scan", "header");
  write_text(dir / "scanhm", "data");
  write_text(dir / "solo", "no companion");
  write_text(dir / "image.IMG", "pixels");
  write_text(dir / "image.INF", "header");
  write_text(dir / "quantum.img", "{" + std::string(1100, 'x'));
  write_text(dir / "ccd.img", std::string(2000, 'x'));
  write_text(dir / "data", "raw");
  write_text(dir / "data.info", "header");
  write_text(dir / "lone.info", "header");
  fs::create_directories(dir / "folder");
  write_text(dir / "folder.info", "header");
  write_text(dir / "short.tdf", "{ too short");
  write_text(dir / "proper.tdf", "{" + std::string(1023, ' '));

  const std::vector<std::string> tdf_warning = {
      "The file has an extension \"tdf\", but is not a",
      "properly written \"tdf\" file (the first character is", "not open curly bracket \"{\").",
      "KYTRO will try to input the file as a binary file"};
  struct Case {
    std::string name, format, file;
    std::string message;  // on the terminal
    bool warning = false;
  };
  const std::string version_warning =
      "WARNING: The file appears to be a Bruker format file, but the format\n"
      "         version number appears to have changed !?!?\n";
  const std::vector<Case> cases = {
      {"frame.001", "BRUKER", "frame.001", ""},
      {"frame.002", "BRUKER", "frame.002", version_warning},
      {"frame.003", "", "frame.003", ""},
      {"frame.004", "", "frame.004", "WARNING: Error in inputting header line\n"},
      {"frame.999", "", "frame.999", ""},  // missing: not Bruker, no message
      {"scan", "GAS 2-D DETECTOR (TOLM)", "scan", ""},
      {"scanhm", "GAS 2-D DETECTOR (TOLM)", "scan", ""},
      {"solo", "", "solo", ""},
      {"frame._dk", "BRUKER", "frame._dk", ""},
      {"plate.gel", "IMAGEQUANT", "plate.gel", ""},
      {"a.final", "BINARY", "a.final", ""},
      {"a.CORR", "BINARY", "a.CORR", ""},
      {"a.cor2", "BINARY", "a.cor2", ""},
      {"a.bin", "BINARY", "a.bin", ""},
      {"a.cor", "BINARY", "a.cor", ""},
      {"saxs.bsl", "BSL/OTOKO", "saxs.bsl", ""},
      {"xy.cvn", "CURVINO", "xy.cvn", ""},
      {"short.tdf", "BINARY", "short.tdf", "", true},
      {"proper.tdf", "TAVRO", "proper.tdf", ""},
      {"missing.tdf", "BINARY", "missing.tdf", "", true},  // the input names it
      {"ip.image", "MAR FORMAT", "ip.image", ""},
      {"bas.inf", "FUJI BAS-2000", "bas.inf", ""},
      {"data.info", "BINARY", "data", ""},
      {"lone.info", "", "lone.info", ""},
      {"folder.info", "", "folder.info", ""},
      {"image.IMG", "FUJI BAS-2000", "image.INF", ""},
      {"quantum.img", "ADSC", "quantum.img", ""},
      {"ccd.img", "HAMAMATSU PHOTONICS", "ccd.img", ""},
      {"own.kyt", "KYTRO STANDARD FORMAT", "own.kyt", ""},
      {"ip.mar1800", "MAR FORMAT", "ip.mar1800", ""},
      {"ip.mar3450", "MAR FORMAT", "ip.mar3450", ""},
      {"r.osc", "RIGAKU R-AXIS", "r.osc", ""},
      {"old.pck", "MAR-PCK", "old.pck", ""},
      {"ccd.pmi", "PHOTOMETRICS CCD FORMAT", "ccd.pmi", ""},
      {"ccd.spe", "PRINCETON CCD FORMAT", "ccd.spe", ""},
      {"cam.mccd", "TIFF", "cam.mccd", ""},
      {"pic.TIF", "TIFF", "pic.TIF", ""},
      {"pic.tiff", "TIFF", "pic.tiff", ""},
      {"notes.txt", "", "notes.txt", ""},
      {"name.", "", "name.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.clear();
    FioRecognition r;
    int status = ST_GOOD();
    fio_recognise_format(at(c.name), r, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(r.format, c.format);
    EXPECT_EQ(r.file_name, at(c.file));
    EXPECT_EQ(console.output(), c.message);
    EXPECT_EQ(r.warning, c.warning ? tdf_warning : std::vector<std::string>{});
    EXPECT_FALSE(FIO_STREAMS.in_open);
  }
  fs::remove_all(dir);
}

TEST(FioRecognition, SniffersReportWhatTheyFind) {
  ConsoleCapture console;
  const fs::path dir = test_temp_path("fio_sniff");
  fs::create_directories(dir);
  const std::string eoh = std::string(1, '\x1a') + std::string(79, ' ');
  write_text(dir / "end", eoh);
  int status = ST_GOOD(), ret = -9;
  FIO_IS_BRUKER((dir / "end").string(), ret, status);
  EXPECT_EQ(ret, 1);
  FIO_IS_BRUKER((dir / "none").string(), ret, status);
  EXPECT_NE(ret, 0);
  EXPECT_EQ(console.output(), "");  // no message when it cannot be opened
  FIO_IS_ADSC((dir / "none").string(), ret, status);
  EXPECT_NE(ret, 0);
  EXPECT_EQ(console.output(), "");  // the input that follows names it
  write_text(dir / "brace", "{" + std::string(1022, ' '));
  FIO_IS_TAVRO((dir / "brace").string(), ret, status);
  EXPECT_EQ(ret, -3);
  // A stream held open elsewhere: the sniffer leaves it alone.
  int id = 0, open_ret = 0;
  FIO_FILEOPEN((dir / "end").string(), "READ", open_ret, id, status);
  FIO_IS_BRUKER((dir / "end").string(), ret, status);
  EXPECT_EQ(ret, 2);
  EXPECT_TRUE(FIO_STREAMS.in_open);
  FIO_FILECLOSEC(id, open_ret);
  EXPECT_EQ(status, ST_GOOD());
  status = 123;
  FIO_IS_BRUKER((dir / "end").string(), ret, status);
  EXPECT_EQ(status, 123);
  fs::remove_all(dir);
}

// The graphical input on the off-screen window.
class GuiInput : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    FIO_GUI_INPUT_STATE = {};
    FIO_BINARY_IN_STATE = {};
    FIO_KYTRO_STATE = {};
    FIO_OVERRIDE_STATE = {};
    int s = ST_GOOD();
    io_clear_database(s);
    fs::create_directories(dir);
  }
  void TearDown() override {
    int s = ST_GOOD();
    io_clear_database(s);
    fs::remove_all(dir);
    Widgets::TearDown();
  }
  // Writes a small own-format file of 3 by 2 values VALUE.
  void own_file(const std::string& name, float value) {
    std::vector<float> d(6, value), x(3, 0.5f), y(2, 0.5f);
    ConsoleCapture quiet((dir / name).string() + "\n");
    int s = ST_GOOD(), ret = 0;
    FIO_OUT_KYTRO(false, "", 3, 2, 1, 1, 3, 2, x.data(), y.data(), d.data(), nullptr, "t", "",
                  "", "", false, 7.0e-5f, 7.5e-5f, ret, s);
  }
  void input(int step) {
    FIO_GUI_INPUT(2, 2, prompt, step, 8, 8, variances, defined, file, xn, yn, x.data(),
                  y.data(), data.data(), var.data(), title, xl, yl, zl, xp, yp, status);
  }
  fs::path dir = test_temp_path("fio_gui_input");
  std::vector<std::string> prompt = {"SELECT FILE", "FOR INPUT"};
  std::vector<float> x = std::vector<float>(8), y = std::vector<float>(8),
                     data = std::vector<float>(64), var = std::vector<float>(64);
  std::string file, title, xl, yl, zl;
  bool variances = false, defined = false;
  int xn = 0, yn = 0;
  float xp = 1e-4f, yp = 1e-4f;
};

TEST_F(GuiInput, SeriesStepsAfterAGivenFile) {
  play({"O.K.", "O.K.", "O.K."});
  // Before any input: a step is refused, a given file has no format.
  file = (dir / "a_007.kyt").string();
  input(1);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("CAN'T INPUT ANOTHER FILE IN AN UNDEFINED SEQUENCE"));
  EXPECT_EQ(file, (dir / "a_007.kyt").string());
  input(kFioGivenFile);
  EXPECT_NE(console.output().find("WARNING: Unknown file format"), std::string::npos);
  EXPECT_FALSE(defined);

  own_file("a_007.kyt", 7.0f);
  own_file("a_008.kyt", 8.0f);
  FIO_GUI_INPUT_STATE.format = "KYTRO STANDARD FORMAT";
  input(kFioGivenFile);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(xn, 3);
  EXPECT_EQ(data[0], 7.0f);
  EXPECT_EQ(key_text("#INPUT_FORMAT"), "KYTRO STANDARD FORMAT");
  EXPECT_FLOAT_EQ(xp, 7.0e-5f);
  EXPECT_EQ(real_key("X_PIXEL_SIZE"), -1.0f);  // the data's, not the detector's
  float x1, y1, x2, y2;
  GS_INQ_IDR(x1, y1, x2, y2, status);
  EXPECT_EQ(x2, 3.0f);
  EXPECT_EQ(y2, 2.0f);

  screen->wipe();
  input(1);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(file, (dir / "a_008.kyt").string());
  EXPECT_EQ(data[0], 8.0f);
  EXPECT_FALSE(drew_text("INPUTTING DATA FROM FILE"));  // no prompt box on a step

  defined = false;
  input(1);
  EXPECT_TRUE(drew_text("FAILED TO FIND NEW \"SEQUENCE\" FILE:"));
  EXPECT_EQ(file, (dir / "a_009.kyt").string());
  EXPECT_FALSE(defined);

  // A name without a number field forms no name: FILE_NAME stays.
  file = (dir / "plain.kyt").string();
  input(1);
  EXPECT_EQ(file, (dir / "plain.kyt").string());
}

TEST_F(GuiInput, ReaderFailureShowsTheProblemBox) {
  play({"O.K."});
  FIO_GUI_INPUT_STATE.format = "KYTRO STANDARD FORMAT";
  file = (dir / "absent.kyt").string();
  defined = true;
  input(kFioGivenFile);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("WARNING: PROBLEM INPUTTING DATA FROM FILE:"));
  EXPECT_TRUE(defined);  // unchanged
  EXPECT_EQ(key_text("#INPUT_FORMAT"), "<absent>");

  status = ST_GOOD();
  xn = 0;
  FIO_GUI_INPUT(2, 2, prompt, 0, 0, 8, variances, defined, file, xn, yn, x.data(), y.data(),
                data.data(), var.data(), title, xl, yl, zl, xp, yp, status);
  EXPECT_EQ(status, kFioBase + 1);
}

// A given file that could not be input is named once by whoever names it:
// the reader with its own reason (a cut TIFF), or else the caller's report
// (a file that does not open), which also counts it.
TEST_F(GuiInput, AGivenFileNotReadIsNamedOnce) {
  std::string cut = tiff_image(false, 4, 3, 8, std::vector<std::int64_t>(12, 1), 0);
  cut.resize(cut.size() - 10);
  write_text(dir / "cut.tif", cut);
  struct Case {
    const char* format;
    const char* name;
    const char* said;
  };
  const Case cases[] = {
      {"TIFF", "cut.tif", "could not be read: it is cut short"},
      {"KYTRO STANDARD FORMAT", "absent.kyt", "Error in opening file: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console("O.K.\n");
    FIO_GUI_INPUT_STATE.format = c.format;
    FIO_IQ_STATE = {1, 1, 8, 8, 1, 1};
    file = (dir / c.name).string();
    const long named_before = IO_DBDB.FILES_NOT_READ;
    status = ST_GOOD();
    input(kFioGivenFile);
    EXPECT_FALSE(defined);
    int reported = ST_GOOD();
    EXPECT_FALSE(fio_given_image_not_read((dir / c.name).string(), reported));
    EXPECT_EQ(IO_DBDB.FILES_NOT_READ, named_before + 1);
    const std::string out = console.output();
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    std::size_t lines = 0;
    for (std::size_t at = out.find(c.name); at != std::string::npos; at = out.find(c.name, at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << out;
  }
}

TEST_F(GuiInput, GivenBinaryFileUsesTheRememberedDescription) {
  // 2 by 2 unsigned 2-byte values, little-endian.
  write_text(dir / "r.bin", std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8));
  FIO_BINARY_IN_STATE.first_call = false;
  FIO_BINARY_IN_STATE.x_size = 2;
  FIO_BINARY_IN_STATE.y_size = 2;
  FIO_GUI_INPUT_STATE.format = "BINARY";
  file = (dir / "r.bin").string();
  input(kFioGivenFile);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(data[8 + 1], 4.0f);
  EXPECT_FLOAT_EQ(real_key("#OVERLOAD_VALUE"), 65534.5f);
  EXPECT_EQ(key_text("#INPUT_FORMAT"), "BINARY");
  EXPECT_EQ(title, "r.bin");  // the reader names the data by its file
}

TEST_F(GuiInput, ChosenFilesAreRecognisedOrAskedFor) {
  own_file("a_007.kyt", 7.0f);
  own_file("own.dat", 5.0f);
  // A chosen file: the prompt box, the format by its extension.
  play({(dir / "a_007.kyt").string()});
  input(0);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_TRUE(drew_text("INPUTTING DATA FROM FILE"));
  EXPECT_EQ(key_text("#INPUT_FORMAT"), "KYTRO STANDARD FORMAT");

  // An unknown extension: the menu; "?" and HELP show their texts and the
  // menu again (their help boxes read nothing of a script); a format
  // button inputs the file in that format.
  screen->wipe();
  play({(dir / "own.dat").string(), "?", "HELP", "KYTRO"});
  input(0);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("SELECT FILE FORMAT:"));
  EXPECT_TRUE(drew_text("FUJI (BAS): FUJI BAS-2000, BAS-1500 image plate scanners"));
  EXPECT_TRUE(drew_text("button."));
  EXPECT_EQ(data[0], 5.0f);
  EXPECT_EQ(file, (dir / "own.dat").string());

  // CANCEL in the menu: nothing changes.  An ".info" file without its data
  // file reaches the menu too.
  write_text(dir / "lone.info", "header");
  defined = true;
  screen->wipe();
  play({(dir / "lone.info").string(), "CANCEL"});
  input(0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("SELECT FILE FORMAT:"));
  EXPECT_TRUE(defined);

  // A cancelled selection: the data are undefined.
  play({"\\\\"});
  input(0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(defined);
}

TEST_F(GuiInput, InfoFileStandsForItsDataFile) {
  // 3 by 2 big-endian 2-byte values and the header file the writer makes.
  write_text(dir / "data", std::string("\x00\x01\x00\x02\x00\x03\x01\x00\x00\x05\x00\x06", 12));
  {
    int s = ST_GOOD();
    FIO_OUT_HEADERFILE((dir / "data").string(), "", "", "", "", 1, 1, 3, 2, 0, 65535, 2, true,
                       false, 6, 1, false, 5.0e-5f, 5.0e-5f, s);
  }
  play({(dir / "data.info").string(), "O.K."});
  input(0);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(file, (dir / "data").string());
  EXPECT_EQ(key_text("#INPUT_FORMAT"), "BINARY");
  EXPECT_EQ(xn, 3);
  EXPECT_EQ(yn, 2);
  EXPECT_EQ(data[2], 3.0f);
  EXPECT_EQ(data[8], 256.0f);
  EXPECT_FLOAT_EQ(xp, 5.0e-5f);
  EXPECT_EQ(real_key("X_PIXEL_SIZE"), -1.0f);

  // A ".tdf" file too short to be one: the warning, then the binary form.
  write_text(dir / "short.tdf", "{ short }");
  play({(dir / "short.tdf").string(), "CANCEL"});
  input(0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("KYTRO will try to input the file as a binary file"));
  EXPECT_TRUE(drew_text("TYPE AND SIZE OF FILE DATA"));
  EXPECT_FALSE(drew_text("WARNING: PROBLEM INPUTTING DATA FROM FILE:"));  // cancelled
}

// The window's form offers the data type of the ".info" file found beside
// the data (4-byte signed big-endian integers here), not the type
// remembered from an earlier input; a file shorter than the image it
// describes is refused, named once with its sizes.
TEST_F(GuiInput, InfoFileGivesTheFormItsDataType) {
  const std::string values("\xFF\xFF\xFF\xFF\x00\x00\x00\x07\x00\x01\x00\x00\x00\x00\x00\x02", 16);
  struct Case {
    const char* name;
    std::size_t bytes;
    bool read;
    const char* said;
  } cases[] = {
      {"3 bytes short", 13, false,
       " could not be read: the file is shorter than the image described (13 bytes, where 16 "
       "are needed)\n"},
      {"whole", 16, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int s = ST_GOOD(), ret = 0;
    IO_SET_KEYVALUE("IN_BIN_DATA_TYPE", 16, "INTEGER (2-BYTE)", ret, s);
    write_text(dir / "wide", values.substr(0, c.bytes));
    {
      ConsoleCapture quiet;
      FIO_OUT_HEADERFILE((dir / "wide").string(), "", "", "", "", 1, 1, 2, 2, 0, 1, 4, true,
                         true, 8, 1, false, 1.0e-4f, 1.0e-4f, s);
    }
    ConsoleCapture console;
    play({"O.K."});
    const long named_before = IO_DBDB.FILES_NOT_READ;
    file = (dir / "wide").string();
    xn = yn = 0;
    float overload = 0.0f;
    FIO_IN_BINARY(true, true, 8, 8, variances, file, ret, xn, yn, x.data(), y.data(), data.data(),
                  nullptr, title, xl, yl, zl, xp, yp, overload, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(drew_text("TYPE AND SIZE OF FILE DATA"));
    EXPECT_EQ(ret == 0, c.read) << console.output();
    if (c.read) {
      EXPECT_EQ(xn, 2);
      EXPECT_EQ(yn, 2);
      EXPECT_EQ(data[0], -1.0f);
      EXPECT_EQ(data[1], 7.0f);
      EXPECT_EQ(data[8], 65536.0f);
      EXPECT_EQ(data[9], 2.0f);
      EXPECT_EQ(key_text("IN_BIN_DATA_TYPE"), "4-BYTE INTEGER");
    } else {
      EXPECT_EQ(IO_DBDB.FILES_NOT_READ, named_before + 1);
      EXPECT_NE(console.output().find("WARNING: The file " + (dir / "wide").string() + c.said),
                std::string::npos)
          << console.output();
    }
  }
}

TEST_F(GuiInput, NumberedBrukerFrameIsReadAsBruker) {
  // HDRBLKS 5, 2 by 2 two-byte pixels 1, 2 / 3, 4 from byte 2561.
  std::string frame = bruker_line("FORMAT", "86") + bruker_line("HDRBLKS", "5") +
                      bruker_line("NOVERFL", "0") + bruker_line("NPIXELB", "2") +
                      bruker_line("NROWS", "2") + bruker_line("NCOLS", "2") +
                      std::string(1, '\x1a') + std::string(79, ' ');
  frame.resize(2560, '\0');
  frame += std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8);
  write_text(dir / "frame.001", frame);
  play({(dir / "frame.001").string()});
  input(0);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(key_text("#INPUT_FORMAT"), "BRUKER");
  // Reflected in Y: the first file pixel is element (1, 2).
  EXPECT_EQ(data[8], 1.0f);
  EXPECT_EQ(data[1], 4.0f);
}

// A 16 by 16 8-bit TIFF: file pixel (column c, row r from the top) holds
// c + 16 (r - 1), 1..256.
std::string tiff_16x16() {
  std::vector<std::int64_t> v(256);
  for (int i = 0; i < 256; ++i) v[static_cast<std::size_t>(i)] = (i + 1) % 256;
  return tiff_image(false, 16, 16, 8, v, 0);
}

// An image larger than the arrays: the region form, its warning boxes, and
// a re-bin that makes the image fit.
TEST_F(GuiInput, TiffRegionFormWarnsAndRebins) {
  write_text(dir / "big.tif", tiff_16x16());
  own_file("a.kyt", 7.0f);
  FIO_GUI_INPUT_STATE.format = "KYTRO STANDARD FORMAT";
  file = (dir / "a.kyt").string();
  input(kFioGivenFile);
  ASSERT_TRUE(defined);

  // The whole image (the form's defaults) does not fit: the box, the form
  // again; an end before the start: the other box; then 2 x 2 re-binning.
  play({(dir / "big.tif").string(), "O.K.", "O.K.", "X-START", "9", "X-END", "3", "O.K.",
        "O.K.", "X RE-BIN", "2", "Y RE-BIN", "2", "O.K."});
  input(0);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("INPUT REGION AND RE-BIN FACTOR FORM"));
  EXPECT_TRUE(drew_text("INPUT REGION TOO LARGE FOR ARRAYS"));
  EXPECT_TRUE(drew_text("INPUT REGION IMPOSSIBLY DEFINED"));
  // The reason, as the keyboard names it, in the box and on the terminal
  // (a script sees no box), once for each refusal of the whole image (the
  // two O.K.s and the one after the impossible region: the form offers the
  // whole image again).
  const std::string sizes = "the region of 16 * 16 pixels is larger than the arrays of 8 * 8";
  EXPECT_TRUE(drew_text(sizes));
  const std::string out = console.output();
  const std::string line =
      "WARNING: Program arrays are not large enough to hold requested image: " + sizes + "\n";
  std::size_t said = 0;
  for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
    ++said;
  EXPECT_EQ(said, 3u) << out;
  ASSERT_EQ(xn, 8);
  ASSERT_EQ(yn, 8);
  // Output (1, 1) sums raw rows 1 and 2 (file rows 16 and 15), columns 1
  // and 2: file values 241, 242 and 225, 226, of which 256 is stored as 0.
  EXPECT_EQ(data[0], 241.0f + 242.0f + 225.0f + 226.0f);
  // Output (8, 8): file rows 1 and 2, columns 15 and 16.
  EXPECT_EQ(data[63], 15.0f + 16.0f + 31.0f + 32.0f);
  EXPECT_FLOAT_EQ(x[0], 1.0f);
  EXPECT_FLOAT_EQ(real_key("#OVERLOAD_VALUE"), 65534.5f);
  EXPECT_EQ(key_text("#INPUT_FORMAT"), "TIFF");

  // CANCEL in the form: the previous image stays, and a cancel is no
  // problem of the file.
  const std::vector<float> before = data;
  screen->wipe();
  play({(dir / "big.tif").string(), "CANCEL", "O.K."});
  input(0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(xn, 8);
  EXPECT_EQ(data, before);
  EXPECT_TRUE(drew_text("INPUT REGION AND RE-BIN FACTOR FORM"));
  EXPECT_FALSE(drew_text("WARNING: PROBLEM INPUTTING DATA FROM FILE:"));
}

// A failed input after a good one leaves the image, its size, its texts
// and the defined flag as they were, whatever the reason.
TEST_F(GuiInput, FailedInputKeepsThePreviousImage) {
  write_text(dir / "garbage.tif", "this is no TIFF at all");
  {
    int s = ST_GOOD();
    IoDirectFile unit;
    unit.open((dir / "empty.kyt").string(), IoDirectFile::Access::kWrite);
    int record = 1;
    IO_FWRITE_STRING(unit, "$FFF_START", "KYTRO Data File", record, s);
    IO_FWRITE_STRING(unit, "title", "never shown", record, s);
    IO_FWRITE_STRING(unit, "$FFF_END", "End of image data", record, s);
  }
  write_text(dir / "plate.pmi", "photometrics");
  own_file("good.kyt", 7.0f);
  const std::string bad_files[] = {
      "garbage.tif",
      "empty.kyt",
      "plate.pmi",  // a format not built
  };
  for (const std::string& bad : bad_files) {
    SCOPED_TRACE(bad);
    FIO_GUI_INPUT_STATE.format = "KYTRO STANDARD FORMAT";
    file = (dir / "good.kyt").string();
    input(kFioGivenFile);
    ASSERT_TRUE(defined);
    const std::vector<float> before = data;
    const std::string title_before = title;
    // The name comes from a played macro: the failed input says so in one
    // line and ends the macro, so that nothing later is made from the data
    // as they were (the warning box then waits for a click of its own).
    screen->wipe();
    play({(dir / bad).string()});
    input(0);
    EXPECT_NE(console.output().find("WARNING: PROBLEM INPUTTING DATA FROM FILE: " +
                                    (dir / bad).string()),
              std::string::npos)
        << console.output();
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    status = ST_GOOD();
    EXPECT_TRUE(defined);
    EXPECT_EQ(xn, 3);
    EXPECT_EQ(yn, 2);
    EXPECT_EQ(data, before);
    EXPECT_EQ(title, title_before);
    EXPECT_FLOAT_EQ(xp, 7.0e-5f);
  }
}

}  // namespace
