// Raw binary images: the ".info" header file, the reader and the writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps bytes such as 0x0A as they are, and opening truncates, so a case that writes
// the same name again leaves nothing of the longer file before it.
void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Binary mode here too: the line feeds go out as single bytes, so a header written from kHeader300
// matches what the writer makes, byte for byte.
void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The header file the writer makes for a region of 300 by 200 2-byte values
// at 101, 51, big-endian, 100 by 75 microns, range 0..65535.
const char* const kHeader300 =
    "Name of binary file containing image data = data.bin\n"
    "Number of pixels (horizontal/vertical) =        300       200\n"
    "Integer data: Number of bytes per pixel =  2 (unsigned)\n"
    "The data has been written in \"big endian\" format. (Normal for HP/SUN/SG)\n"
    "Nominal horizontal pixel size =      100.000 (microns)\n"
    "Nominal vertical pixel size   =       75.000 (microns)\n"
    "Pixel number of first output pixel (pixel offsets) =        101        51\n"
    "Title = \n"
    "X-axis label = Columns\n"
    "Y-axis label = Rows\n"
    "Z-axis label = Intensity\n"
    "Input data value scaled to lowest file value  =  0.0000000E+00\n"
    "Input data value scaled to highest file value =  6.5535000E+04\n"
    "Record length =      600 (bytes); First output record =        1\n";

// The text stored under KEY, or "<absent>" when the inquiry leaves VALUE as it was. The return
// codes are dropped, so that marker is the one sign of a missing key.
std::string key_text(const char* key) {
  int status = ST_GOOD(), length = 0, ret = 0;
  std::string value = "<absent>";
  IO_INQ_KEYVALUE(key, length, value, ret, status);
  return io_trim(value);
}

// The reader and writer remember answers in global states and in the key database, so each test
// starts from cleared ones in a folder of its own. Tests that need remembered answers must set
// them up or make an earlier call themselves.
class FioBinaryTest : public ::testing::Test {
 protected:
  // The folder has to exist before it becomes the working directory, and the old directory is
  // noted before the change so that TearDown can go back to it.
  void SetUp() override {
    fs::create_directories(dir_);
    saved_cwd_ = fs::current_path();
    fs::current_path(dir_);
    FIO_BINARY_IN_STATE = {};
    FIO_BINARY_OUT_STATE = {};
    int status = ST_GOOD();
    io_clear_database(status);
  }
  // Goes back to the old working directory before removing the folder, since the process would
  // otherwise be left standing in a deleted one.
  void TearDown() override {
    int status = ST_GOOD();
    io_clear_database(status);
    fs::current_path(saved_cwd_);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }

  // Reads FILE at the keyboard with the answers ANSWERS into arrays of XMAX
  // by YMAX.
  struct Read {
    // The starting values are ones a good read replaces: -99 is no return code expected here, and
    // VARIANCES starts true because a successful read sets it false. A test can thus tell "set by
    // the reader" from "left alone".
    int retstat = -99, xn = 0, yn = 0, status = ST_GOOD();
    float overload = 0.0f, xp = 0.5f, yp = 0.5f;
    bool variances = true;
    std::vector<float> data, x, y;
    std::string title, xl, yl, zl, out;
  };
  // ANSWERS are the console's input lines, the file name first when the keyboard asks for it. With
  // ASK false, or in window mode, the name comes from FILE instead and ANSWERS may be empty.
  Read read(const std::string& answers, int xmax, int ymax, bool gui = false,
            bool ask = true, std::string file = "") {
    ConsoleCapture console(answers);
    Read r;
    // Filled with -7 so that elements the reader should not touch, beyond the image or after a
    // failure, can be recognised afterwards.
    r.data.assign(static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax), -7.0f);
    r.x.assign(static_cast<std::size_t>(xmax), 0.0f);
    r.y.assign(static_cast<std::size_t>(ymax), 0.0f);
    FIO_IN_BINARY(gui, ask, xmax, ymax, r.variances, file, r.retstat, r.xn, r.yn, r.x.data(),
                  r.y.data(), r.data.data(), nullptr, r.title, r.xl, r.yl, r.zl, r.xp, r.yp,
                  r.overload, r.status);
    // Has to be taken while CONSOLE still exists, as the capture ends with this function.
    r.out = console.output();
    return r;
  }

  fs::path dir_ = test_temp_path("fio_binary");
  fs::path saved_cwd_;
};

TEST_F(FioBinaryTest, HeaderFileWrittenLineByLine) {
  ConsoleCapture console;
  int status = ST_GOOD();
  // The region is given by its first and last pixels: 400 - 101 + 1 = 300 columns and 250 - 51 + 1
  // = 200 rows. Pixel sizes are passed in metres, so 1.0e-4 appears as 100.000 microns, and 600 is
  // the length of a row of 300 2-byte values.
  FIO_OUT_HEADERFILE(path("data.bin"), "", "Columns", "Rows", "Intensity", 101, 51, 400, 250,
                     0.0f, 65535.0f, 2, true, false, 600, 1, false, 1.0e-4f, 7.5e-5f, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(dir_ / "data.bin.info"), kHeader300);

  // Padded 4-byte little-endian records: the signed word and line 15.
  FIO_OUT_HEADERFILE(path("d4"), "T", "", "", "", 1, 1, 1, 1, -2.0f, 3.5f, 4, false, true, 8,
                     3, true, 1.0e-4f, 1.0e-4f, status);
  const std::string four = read_file(dir_ / "d4.info");
  EXPECT_NE(four.find("bytes per pixel =  4 (signed)\n"), std::string::npos);
  EXPECT_NE(four.find("\"little endian\" format. (Normal for VAX/PCs)\n"), std::string::npos);
  // 4-byte values are scaled without offset: the ends of the file stand
  // for minus and plus the limit of larger magnitude.
  EXPECT_NE(four.find("lowest file value  = -3.5000000E+00\n"), std::string::npos);
  EXPECT_NE(four.find("highest file value =  3.5000000E+00\n"), std::string::npos);
  EXPECT_NE(four.find("First output record =        3\nRecords have been padded out. \n"),
            std::string::npos);

  // A first column of 0 lies before pixel 1, and the writer answers with a bad status rather than
  // a message alone.
  FIO_OUT_HEADERFILE(path("bad"), "", "", "", "", 0, 1, 1, 1, 0, 1, 2, true, false, 2, 1, false,
                     1e-4f, 1e-4f, status);
  EXPECT_EQ(status, kFioBase + 5);
}

// A 4-byte integer file and its header agree: the data value each file
// integer stands for under the header's straight map from the lowest to the
// highest integer is the value written, to within the scale's step.
TEST_F(FioBinaryTest, FourByteHeaderStatesTheMapTheFileHolds) {
  // The values mix signs and magnitudes: 65535 would show a loss of small steps, and 2^32 is
  // beyond any 4-byte signed integer, so the writer has to scale the data down.
  const std::vector<float> values = {-70000.0f, 0.0f, 65535.0f, 4294967296.0f};
  {
    // Default record length, padding and limits; little-endian.
    ConsoleCapture console(path("wide.bin") + "\n\n\nNO\n\n\n");
    int status = ST_GOOD(), retstat = -9;
    FIO_OUT_BINARY(false, "", 4, 1, 1, 1, 4, 1, values.data(), "", "", "", "", 1e-4f, 1e-4f,
                   true, 4, retstat, status);
    ASSERT_EQ(retstat, 0) << console.output();
  }
  const std::string header = read_file(dir_ / "wide.bin.info");
  // Returns the number that follows WORDS in the header; std::stod stops at the first character
  // that does not belong to it. Missing words count as a failure and give 0.0, because an ASSERT
  // cannot be used in a lambda that returns a value.
  const auto stated = [&](const std::string& words) {
    const std::size_t at = header.find(words);
    EXPECT_NE(at, std::string::npos) << header;
    return at == std::string::npos ? 0.0 : std::stod(header.substr(at + words.size()));
  };
  const double lowest = stated("lowest file value  = ");
  const double highest = stated("highest file value = ");
  const std::string bytes = read_file(dir_ / "wide.bin");
  // Must hold before the loop below copies four bytes for each of the four values.
  ASSERT_EQ(bytes.size(), 16u);
  // The default range is -2^31..2^32: the scale is 2^31 / 2^32, one file
  // step 2 in the data; the header's values hold 8 digits.
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data() + 4 * i, 4);  // little-endian, as asked
    // The file integers run from -2147483647 to 2147483647, so adding 2147483647 counts steps from
    // the lowest, with 4294967294 steps in the whole range. The value 65535 is stored as about
    // 32768, half of it, and maps back to about 65536.
    const double mapped = lowest + (n + 2147483647.0) * (highest - lowest) / 4294967294.0;
    // The fixed 2.0 is one file step; the relative part allows for the 8 digits of the header. At
    // 0 it adds nothing, at 2^32 about 429.
    EXPECT_NEAR(mapped, values[i], 2.0 + std::fabs(values[i]) * 1.0e-7) << i << ": " << n;
  }
}

TEST_F(FioBinaryTest, HeaderFileReadBack) {
  write_text(dir_ / "data.bin.info", kHeader300);
  ConsoleCapture console;
  // Sizes, byte count and sign start at values the header contradicts, so each check below shows
  // that the reader set them.
  int status = ST_GOOD(), x = 1, y = 1, bytes = 0;
  bool swap = false, is_signed = true;
  float xp = 0, yp = 0;
  // The name passed is that of the data file; the reader adds ".info" itself.
  FIO_IN_HEADERFILE(path("data.bin"), x, y, bytes, swap, is_signed, xp, yp, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(bytes, 2);
  EXPECT_FALSE(is_signed);
  // SWAP is relative to the machine running the test: a big-endian file needs swapping on a
  // little-endian machine and none on a big-endian one.
  EXPECT_EQ(swap, !IO_BIG_ENDIAN(status));  // big-endian file
  EXPECT_FLOAT_EQ(xp, 1.0e-4f);
  EXPECT_FLOAT_EQ(yp, 7.5e-5f);
  EXPECT_EQ(console.output(), "INFO: '.info' file has been found and will be used for defaults\n");
}

// A faulty header is told by a message and never by STATUS, and what was read before the fault
// stays set. Only a blank file name, tried at the end, gives a bad status.
TEST_F(FioBinaryTest, HeaderFileMissingOrFaulty) {
  const std::string lines = kHeader300;
  // Copies the header with line N, counted from 1, replaced by TEXT, which carries no line feed of
  // its own. LINES must end with a line feed: otherwise find gives npos, END + 1 wraps to 0 and
  // the loop starts over without end.
  auto replace_line = [&](int n, const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    for (int i = 1; pos < lines.size(); ++i) {
      const auto end = lines.find('\n', pos);
      out += i == n ? text : lines.substr(pos, end - pos);
      out += '\n';
      pos = end + 1;
    }
    return out;
  };
  // The first N lines with their line feeds. N must not exceed the number of lines, or the search
  // fails and POS falls back to 0.
  auto first_lines = [&](int n) {
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) pos = lines.find('\n', pos) + 1;
    return lines.substr(0, pos);
  };
  struct Case {
    const char* what;
    bool exists;
    std::string text;
    int x, y, bytes;
    // False where the reader stops before the byte order is settled; SWAP is then not compared.
    bool swap_known;
    float xp, yp;
    const char* message;
  };
  // A pixel size no header here states, so finding it afterwards means the caller's value was
  // kept.
  const float kKeep = 0.5f;
  const Case cases[] = {
      {"no file: the caller's pixel sizes", false, "", 7, 8, 0, false, kKeep, kKeep,
       "WARNING: No '.info' file, so unknown image size, and pixel sizes\n"
       "         (Pixel sizes kept as they were.)\n"},
      {"empty file", true, "", 7, 8, 0, false, kKeep, kKeep,
       "WARNING: Problem reading from .info file\n"},
      {"word for the X pixel size", true,
       replace_line(5, "Nominal horizontal pixel size =        wide (microns)"), 300, 200, 2,
       true, kKeep, kKeep,
       "ERROR: The X pixel size is not correctly defined,\n"
       "       the '.info' file is wrong or has been corrupted\n"},
      {"no sign word", true,
       replace_line(3, "Integer data: Number of bytes per pixel =  2 (maybe)"), 300, 200, 0,
       false, kKeep, kKeep,
       "ERROR: Number of bytes per pixel, or signed/unsigned values is not correct,\n"
       "       the '.info' file is wrong or has been corrupted\n"},
      {"no byte order", true, replace_line(4, "The data has been written."), 300, 200, 2, false,
       kKeep, kKeep,
       "ERROR: The endianess of the data is not correctly defined,\n"
       "       the '.info' file is wrong or has been corrupted\n"},
      {"title without =", true, replace_line(8, "Title"), 300, 200, 2, true, 1.0e-4f, 7.5e-5f,
       "ERROR: The '.info' file is the wrong file or has been corrupted\n"},
      {"ends after line 3", true, first_lines(3), 300, 200, 2, false, kKeep, kKeep,
       "ERROR: The endianess of the data is not correctly defined,\n"
       "       the '.info' file is wrong or has been corrupted\n"},
      {"ends after line 11", true, first_lines(11), 300, 200, 2, true, 1.0e-4f, 7.5e-5f,
       "ERROR: The lowest value is not correctly defined,\n"
       "       the '.info' file is wrong or has been corrupted\n"},
      {"too many tokens", true,
       replace_line(2, "Number of pixels = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21"),
       7, 8, 0, false, kKeep, kKeep,
       "ERROR: The image size values are not correct, the '.info' file is\n"
       "       wrong or has been corrupted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header of the case before must go, or a case meant to have no file would find it.
    fs::remove(dir_ / "d.info");
    if (c.exists) write_text(dir_ / "d.info", c.text);
    ConsoleCapture console;
    // The sizes 7 and 8 mark "not set": they are expected back when the size line is missing or
    // cannot be used.
    int status = ST_GOOD(), x = 7, y = 8, bytes = 0;
    bool swap = false, is_signed = true;
    float xp = kKeep, yp = kKeep;
    FIO_IN_HEADERFILE(path("d"), x, y, bytes, swap, is_signed, xp, yp, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(bytes, c.bytes);
    if (c.swap_known) { EXPECT_EQ(swap, !IO_BIG_ENDIAN(status)); }
    EXPECT_FLOAT_EQ(xp, c.xp);
    EXPECT_FLOAT_EQ(yp, c.yp);
    std::string out = console.output();
    const std::string found = "INFO: '.info' file has been found and will be used for defaults\n";
    // The notice that a header was found is cut off where the output starts with it, so the table
    // lists just the complaint. The case without a file has no such notice.
    if (out.rfind(found, 0) == 0) out = out.substr(found.size());
    EXPECT_EQ(out, c.message);
    // The stream is closed on every path.
    EXPECT_FALSE(FIO_STREAMS.in_open);
  }
  // A blank name is a fault of the caller and sets STATUS, unlike a header that is merely missing.
  int status = ST_GOOD(), x = 0, y = 0, bytes = 0;
  bool swap = false, sg = false;
  float xp = 0, yp = 0;
  FIO_IN_HEADERFILE("  ", x, y, bytes, swap, sg, xp, yp, status);
  EXPECT_EQ(status, kFioBase + 33);
}

TEST_F(FioBinaryTest, ValuesOfEachDataType) {
  // Two values per row, two rows; the bytes laid out by hand.
  struct Case {
    const char* type;
    const char* answers;  // swap, signed (integers only)
    // The file's contents in file order, for two rows of two values.
    std::vector<std::uint8_t> bytes;
    std::vector<float> values;
    float overload;
  };
  // The order of the cases matters, as the answers to one are remembered for the next. The same
  // bytes are read in several ways: 0x34, 0x12 is 0x1234 = 4660 unswapped on a little-endian
  // machine and 0x3412 = 13330 swapped, while 0xFF, 0xFF is 65535 unsigned and -1 signed.
  const Case cases[] = {
      {"INTEGER (2-BYTE)", "NO\nNO\n", {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x01, 0x34, 0x12},
       {65535.0f, 1.0f, 256.0f, 4660.0f}, 65534.5f},
      {"INTEGER (2-BYTE)", "NO\nYES\n", {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x01, 0x34, 0x12},
       {-1.0f, 1.0f, 256.0f, 4660.0f}, 65534.5f},
      {"INTEGER (2-BYTE)", "YES\nNO\n", {0xFF, 0xFE, 0x01, 0x00, 0x00, 0x01, 0x34, 0x12},
       {65534.0f, 256.0f, 1.0f, 13330.0f}, 65534.5f},
      {"4-BYTE INTEGER", "NO\nYES\n",
       {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x80},
       {-2.0f, 1.0f, 65536.0f, -2147483648.0f}, 2147483648.0f},
      {"4-BYTE INTEGER", "YES\nNO\n",
       {0, 0, 0, 5, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
       {5.0f, 256.0f, 4294967295.0f, 0.0f}, 2147483648.0f},
      {"BYTE VALUES", "", {0xFF, 0x7F, 0x80, 0x00}, {255.0f, 127.0f, 128.0f, 0.0f}, 255.5f},
      // Reals ask no swap question: the swap answered last (YES) holds, so
      // these are big-endian.
      {"REAL (4-BYTE IEEE)", "",
       {0x3F, 0xC0, 0, 0, 0xC1, 0x20, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0},
       {1.5f, -10.0f, 0.0f, 1.0f}, 1.7e38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.answers);
    write_bytes(dir_ / "v.raw", c.bytes);
    // The arrays are 4 by 4 although the image is 2 by 2, so that a reader packing its rows
    // without gaps would be noticed.
    const Read r = read(path("v.raw") + "\n2\n2\n" + c.type + "\n" + c.answers, 4, 4);
    EXPECT_EQ(r.status, ST_GOOD());
    ASSERT_EQ(r.retstat, 0) << r.out;
    EXPECT_EQ(r.xn, 2);
    EXPECT_EQ(r.yn, 2);
    EXPECT_EQ(r.data[0], c.values[0]);
    EXPECT_EQ(r.data[1], c.values[1]);
    // Rows lie XMAX = 4 elements apart in the array whatever the image's width, so the second row
    // starts at element 4.
    EXPECT_EQ(r.data[4], c.values[2]);
    EXPECT_EQ(r.data[5], c.values[3]);
    EXPECT_EQ(r.data[2], -7.0f);  // beyond the image: untouched
    // The overload value follows from the data type alone and not from the sign answer. For 2-byte
    // data, 65534.5 lies just below the largest value, 65535; for bytes, 255.5 lies above every
    // possible value.
    EXPECT_EQ(r.overload, c.overload);
    // Axis values are pixel centres: 0.5 for the first pixel, 1.5 for the second.
    EXPECT_EQ(r.x[1], 1.5f);
    EXPECT_EQ(r.y[0], 0.5f);
    EXPECT_EQ(r.title, "v.raw");
    EXPECT_EQ(r.xl, "Columns");
    EXPECT_EQ(r.zl, "Intensity");
    EXPECT_FALSE(r.variances);
    // A successful read stores its description under the keys, which is what a later call without
    // questions goes by.
    EXPECT_EQ(key_text("IN_BIN_DATA_TYPE"), c.type);
    EXPECT_EQ(key_text("IN_BIN_START"), "1");
  }
  // The last case did not ask about swapping, so this is still the YES of the 4-byte case before
  // it.
  EXPECT_TRUE(FIO_BINARY_IN_STATE.swap);
}

TEST_F(FioBinaryTest, FirstCallProposalsAndHeaderDefaults) {
  // Eight bytes are far too few for the proposed 1024 by 1024 image of 2-byte values, which needs
  // 2097152. Only the questions and their defaults matter here, so the return code is not looked
  // at.
  write_bytes(dir_ / "v.raw", std::vector<std::uint8_t>(8, 0));
  Read r = read(path("v.raw") + "\n\n\n\n\n\n", 1024, 1024);
  EXPECT_NE(r.out.find("X NUMBER PIXELS (Range: 1 to 10000000)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[1024]"), std::string::npos);
  EXPECT_NE(r.out.find("DATA TYPE [INTEGER (2-BYTE)]"), std::string::npos);
  EXPECT_NE(r.out.find("PERFORM BYTE SWAPPING [NO]"), std::string::npos);
  EXPECT_NE(r.out.find("SIGNED DATA [NO]"), std::string::npos);
  EXPECT_NE(r.out.find("WARNING: No '.info' file"), std::string::npos);

  // A header file for 3 by 2 4-byte signed big-endian values.
  std::vector<std::uint8_t> bytes(24, 0);
  bytes[3] = 7;    // (1,1) = 7
  // The third value of the second row is number 5 counted from 0, so it starts at byte 5 * 4 = 20;
  // 0xFFFFFFFE is -2 as a signed integer.
  bytes[20] = 0xFF, bytes[21] = 0xFF, bytes[22] = 0xFF, bytes[23] = 0xFE;  // (3,2) = -2
  write_bytes(dir_ / "w.bin", bytes);
  int status = ST_GOOD();
  {
    ConsoleCapture quiet;
    FIO_OUT_HEADERFILE(path("w.bin"), "", "", "", "", 1, 1, 3, 2, 0, 1, 4, true, true, 12, 1,
                       false, 5.0e-5f, 6.0e-5f, status);
  }
  // Each question is answered with an empty line, so size, type, swapping and sign all come from
  // the header file.
  r = read(path("w.bin") + "\n\n\n\n\n\n", 8, 8);
  ASSERT_EQ(r.retstat, 0) << r.out;
  EXPECT_NE(r.out.find("[3]"), std::string::npos);
  EXPECT_NE(r.out.find("DATA TYPE [4-BYTE INTEGER]"), std::string::npos);
  // YES because the file is big-endian and the test runs on a little-endian machine; the proposal
  // is worked out from the header and is not a fixed default.
  EXPECT_NE(r.out.find("PERFORM BYTE SWAPPING [YES]"), std::string::npos);
  EXPECT_NE(r.out.find("SIGNED DATA [YES]"), std::string::npos);
  EXPECT_EQ(r.xn, 3);
  EXPECT_EQ(r.yn, 2);
  EXPECT_EQ(r.data[0], 7.0f);
  // Second row, third column: one row of XMAX = 8 elements and then two more.
  EXPECT_EQ(r.data[8 + 2], -2.0f);
  EXPECT_FLOAT_EQ(r.xp, 5.0e-5f);
  EXPECT_FLOAT_EQ(r.yp, 6.0e-5f);

  // The next file of a series: the remembered description, nothing asked.
  bytes[3] = 9;
  write_bytes(dir_ / "w2.bin", bytes);
  // With ASK false the size, type, swap and sign come from the call before.
  r = read("", 8, 8, false, false, path("w2.bin"));
  EXPECT_EQ(r.retstat, 0);
  EXPECT_EQ(r.data[0], 9.0f);
  EXPECT_EQ(r.out.find("NUMBER PIXELS"), std::string::npos);
  // The second file has no header of its own, and no line speaks of that.
  EXPECT_EQ(r.out.find(".info"), std::string::npos);
}

// A header file whose image size no question could take (a side below 1,
// or more than the keyboard's questions or the window's form allow) would
// be offered as a default its own question refuses, asked again with every
// line that follows: it is named with the size it gives, the input fails
// before anything is asked, and the size is not remembered.
TEST_F(FioBinaryTest, AHeaderFileGivingASizeNoImageHasIsRefused) {
  // One refused header: the size it states, the road it is read by and the limit named in the
  // warning.
  struct Case {
    int x, y;
    bool gui;
    int side;  // the largest side its road takes
  };
  // The keyboard and the window have different upper limits, so 2000000 is tried as too large for
  // the window alone and 20000000 for the keyboard.
  const Case cases[] = {{0, 0, false, 10000000},  {-3, 4, false, 10000000},
                        {16, 0, false, 10000000}, {20000000, 1, false, 10000000},
                        {1, 20000000, false, 10000000},
                        {0, 0, true, 999999},     {2000000, 1, true, 999999},
                        {1, 2000000, true, 999999}};
  write_bytes(dir_ / "d.bin", std::vector<std::uint8_t>(64, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " * " + std::to_string(c.y) + (c.gui ? " (window)" : ""));
    std::string header = kHeader300;
    char sizes[64];
    // Two fields of ten characters fill exactly the 20 characters they replace, so the rest of the
    // header line stays as it is.
    std::snprintf(sizes, sizeof sizes, "%10d%10d", c.x, c.y);
    header.replace(header.find("       300       200"), 20, sizes);
    write_text(dir_ / "d.bin.info", header);
    FIO_BINARY_IN_STATE = {};
    // Made to look like a later call with a remembered size of 5 by 6, so that a refused size
    // overwriting it would show below.
    FIO_BINARY_IN_STATE.first_call = false;
    FIO_BINARY_IN_STATE.x_size = 5;
    FIO_BINARY_IN_STATE.y_size = 6;
    // The counter runs on over cases and tests, so only its increase by one can be checked.
    const long named_before = IO_DBDB.FILES_NOT_READ;
    // NEXT LINE stands for whatever input follows the file name; no size question may appear that
    // would consume it.
    const Read r = c.gui ? read("", 8, 8, true, true, path("d.bin"))
                         : read(path("d.bin") + "\nNEXT LINE\n", 8, 8);
    EXPECT_EQ(r.status, ST_GOOD());
    EXPECT_EQ(r.retstat, 1);
    EXPECT_NE(r.out.find("WARNING: The file " + path("d.bin") + ".info could not be read: it "
                         "gives an image size of " + std::to_string(c.x) + " * " +
                         std::to_string(c.y) + " pixels, where each side must be 1 to " +
                         std::to_string(c.side) + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(IO_DBDB.FILES_NOT_READ, named_before + 1);
    EXPECT_EQ(r.out.find("NUMBER PIXELS"), std::string::npos) << r.out;
    EXPECT_EQ(r.xn, 0);
    for (float v : r.data) ASSERT_EQ(v, -7.0f);
    EXPECT_EQ(FIO_BINARY_IN_STATE.x_size, 5);
    EXPECT_EQ(FIO_BINARY_IN_STATE.y_size, 6);
  }
}

TEST_F(FioBinaryTest, LargerThanTheArraysGivesTheCorner) {
  // 4 by 3 unsigned bytes 1..12 into arrays of 2 by 2.
  write_bytes(dir_ / "b.raw", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // The menu takes the short answer BYTE for BYTE VALUES. The image is 4 by 3, so the second file
  // row starts at value 5 and the arrays keep 1, 2, 5 and 6; 3 and 4 have to be skipped and not
  // run on into the next row.
  const Read r = read(path("b.raw") + "\n4\n3\nBYTE\n", 2, 2);
  EXPECT_EQ(r.retstat, 0);
  EXPECT_NE(r.out.find("WARNING: Internal dimensions are too small to input all of the data"),
            std::string::npos);
  EXPECT_EQ(r.xn, 2);
  EXPECT_EQ(r.yn, 2);
  EXPECT_EQ(r.data, (std::vector<float>{1, 2, 5, 6}));
}

TEST_F(FioBinaryTest, ShortFileWhateverTheType) {
  struct Case {
    const char* type;
    const char* answers;
    std::size_t bytes;  // of a 3 by 3 image that needs more
  };
  // Nine values need 18, 36, 9 and 36 bytes for the four types. The byte and real files are a
  // single byte short, so a reader that only notices a missing whole row or value would be found
  // out.
  const Case cases[] = {{"INTEGER (2-BYTE)", "NO\nNO\n", 9},
                        {"4-BYTE INTEGER", "NO\nNO\n", 20},
                        {"BYTE VALUES", "", 8},
                        {"REAL (4-BYTE IEEE)", "", 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    write_bytes(dir_ / "s.raw", std::vector<std::uint8_t>(c.bytes, 1));
    const Read r = read(path("s.raw") + "\n3\n3\n" + c.type + "\n" + c.answers, 3, 3);
    EXPECT_EQ(r.retstat, 5);
    EXPECT_EQ(r.status, ST_GOOD());
    EXPECT_TRUE(r.variances);  // nothing set on failure
    EXPECT_EQ(r.xl, "");
    EXPECT_FALSE(FIO_STREAMS.in_open);
  }
  // A start byte beyond the end of the file.
  write_bytes(dir_ / "s.raw", std::vector<std::uint8_t>(4, 1));
  // Without questions the start byte cannot be typed in, so it is set both in the remembered state
  // and under its key.
  FIO_BINARY_IN_STATE.start_byte = 1000;
  int status = ST_GOOD(), ret = 0;
  IO_SET_IKEYVALUE("IN_BIN_START", 1000, ret, status);
  const Read r = read("", 3, 3, false, false, path("s.raw"));
  EXPECT_EQ(r.retstat, 5);
}

TEST_F(FioBinaryTest, EscapeUnknownTypeAndMissingFile) {
  // An escape at the data type: nothing read, no key written.
  write_bytes(dir_ / "e.raw", std::vector<std::uint8_t>(8, 0));
  // The two backslashes are the user's escape. The reader reports it by -1 and leaves STATUS good.
  Read r = read(path("e.raw") + "\n2\n2\n\\\\\n", 4, 4);
  EXPECT_EQ(r.retstat, -1);
  EXPECT_EQ(r.status, ST_GOOD());
  EXPECT_EQ(key_text("IN_BIN_START"), "<absent>");

  // An unknown type (only through an edited defaults file) is refused.
  int status = ST_GOOD(), ret = 0;
  // The length passed, 7, is that of the word COMPLEX. Without questions the type is taken from
  // the key, so the unknown word gets as far as the reader.
  IO_SET_KEYVALUE("IN_BIN_DATA_TYPE", 7, "COMPLEX", ret, status);
  r = read("", 4, 4, false, false, path("e.raw"));
  EXPECT_NE(r.out.find("WARNING: The file " + path("e.raw") +
                       " could not be read: its data type \"COMPLEX\" is not known\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.retstat, 0);
  EXPECT_EQ(r.xn, 0);

  // Puts a known type back, or the next read would be refused for its type before it tried to open
  // the file.
  IO_SET_KEYVALUE("IN_BIN_DATA_TYPE", 16, "INTEGER (2-BYTE)", ret, status);
  // A file that does not open: the input names it (fio_image_not_read).
  r = read("", 4, 4, false, false, path("missing.raw"));
  EXPECT_EQ(r.out.find("Error in opening file"), std::string::npos);
  EXPECT_NE(r.retstat, 0);

  // An array side of 0 is a fault of the call itself and gives a bad status.
  r = read("", 0, 4);
  EXPECT_EQ(r.status, kFioBase + 1);
}

// ------------------------------------------------------------- output

struct Region {
  // An image stored row by row, X fastest, with all pixels 0 to begin with. XMAX is also the
  // distance between rows that the writer is told.
  Region(int xmax, int ymax) : xmax(xmax), ymax(ymax), data(static_cast<std::size_t>(xmax * ymax)) {}
  int xmax, ymax;
  std::vector<float> data;
  // Pixel numbers start at 1, as in the writer's region arguments: in a 300 by 2 image, at(1, 2)
  // is element 300.
  float& at(int x, int y) { return data[static_cast<std::size_t>((y - 1) * xmax + (x - 1))]; }
};

// INDEX counts values and not bytes. The casts to unsigned char matter: a plain char of 0xFF may
// be negative and would fill the high bits of the result.
std::uint16_t be16(const std::string& bytes, std::size_t index) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[2 * index]) << 8) |
                                    static_cast<unsigned char>(bytes[2 * index + 1]));
}

TEST_F(FioBinaryTest, KeyboardScalingRange) {
  Region img(4, 1);
  img.data = {-10.0f, 0.0f, 65525.0f, 65535.0f};
  struct Case {
    const char* what;
    const char* range;  // the answers to LOWER and UPPER
    std::vector<std::uint16_t> expected;
  };
  // From -10 to 65525 the scale is 1 with an offset of 10, so 0 becomes 10, and 65535 would become
  // 65545 and is held at 65535. In the last case -10 lies below the range and is held at 0.
  const Case cases[] = {
      // Defaults: LOWER = -10, UPPER = 65535.
      {"defaults", "\n\n", {0, 10, 65525, 65535}},
      {"-10 to 65525", "-10\n65525\n", {0, 10, 65535, 65535}},
      // Equal limits are refused and asked again.
      {"empty range first", "5\n5\n0\n65535\n", {0, 0, 65525, 65535}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The three empty lines take the defaults for record length, first record and byte order. That
    // default order is big-endian, which is why be16 reads the file back.
    ConsoleCapture console(path("k.bin") + "\n\n\n\n" + c.range);
    int status = ST_GOOD(), ret = -9;
    FIO_OUT_BINARY(false, "", 4, 1, 1, 1, 4, 1, img.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                   false, 2, ret, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(ret, 0);
    const std::string bytes = read_file(dir_ / "k.bin");
    ASSERT_EQ(bytes.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(be16(bytes, i), c.expected[i]) << i;
    if (std::string(c.what) == "empty range first") {
      EXPECT_NE(console.output().find("WARNING: The scaling range is invalid"), std::string::npos);
    }
    // The call asked for no header file.
    EXPECT_FALSE(fs::exists(dir_ / "k.bin.info"));
  }
}

TEST_F(FioBinaryTest, EscapeAtTheRangeWritesNothing) {
  write_text(dir_ / "keep.bin", "earlier contents");
  Region img(2, 1);
  ConsoleCapture console(path("keep.bin") + "\n\n\n\n\\\\\n");
  int status = ST_GOOD(), ret = 0;
  FIO_OUT_BINARY(false, "", 2, 1, 1, 1, 2, 1, img.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                 true, 2, ret, status);
  // Unlike the reader, the writer hands the user's escape on in STATUS as well as returning -1.
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(read_file(dir_ / "keep.bin"), "earlier contents");
  EXPECT_FALSE(fs::exists(dir_ / "keep.bin.info"));
}

TEST_F(FioBinaryTest, RecordLayouts) {
  // Rows of 300 2-byte values (600 bytes), 2 rows; an earlier longer file.
  Region img(300, 2);
  // Each value tells its own place: 1 to 300 in the first row and 1001 to 1300 in the second, so a
  // row at the wrong offset cannot pass for the right one.
  for (int x = 1; x <= 300; ++x) {
    img.at(x, 1) = static_cast<float>(x);
    img.at(x, 2) = static_cast<float>(1000 + x);
  }
  struct Case {
    const char* what;
    const char* answers;  // record length, [pad], first record, big endian
    std::size_t size;
    std::size_t row2;     // byte offset of the second row
    int bytes;
  };
  // A row takes 600 bytes. Padded to 1000 each, two rows give 2000; run together, the 1200 bytes
  // are filled up to two records of 1000 or three of 500. Starting at record 3 leaves two records
  // of 600 free, so the rows lie at 1200 and 1800.
  const Case cases[] = {
      {"padded records of 1000", "1000\nYES\n1\nYES\n", 2000, 1000, 2},
      {"contiguous records of 1000", "1000\nNO\n1\nYES\n", 2000, 600, 2},
      {"records of 500, no pad question", "500\n1\nYES\n", 1500, 600, 2},
      {"first record 3", "\n3\nYES\n", 2400, 1800, 2},
      {"4-byte integers", "\n\nYES\n", 2400, 1200, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old file is longer than any result, so the size check shows that nothing of its tail
    // remains.
    write_text(dir_ / "r.bin", std::string(10000, 'x'));
    // The two lines added at the end accept the default scaling limits, which write these values
    // unchanged.
    ConsoleCapture console(path("r.bin") + "\n" + c.answers + "\n\n");
    int status = ST_GOOD(), ret = -9;
    FIO_OUT_BINARY(false, "", 300, 2, 1, 1, 300, 2, img.data.data(), "", "", "", "", 1e-4f,
                   1e-4f, true, c.bytes, ret, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(ret, 0);
    const std::string bytes = read_file(dir_ / "r.bin");
    EXPECT_EQ(bytes.size(), c.size);
    // Puts together a big-endian integer of 2 or 4 bytes, as every case answers YES to big-endian.
    auto value = [&](std::size_t offset) {
      long v = 0;
      for (int b = 0; b < c.bytes; ++b)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(b)]);
      return v;
    };
    // One row length before the second row. This is right where the rows touch, such as 1800 - 600
    // = 1200 for first record 3, but not for padded records, so the next check uses 0 there.
    const std::size_t first = c.row2 - static_cast<std::size_t>(300 * c.bytes);
    EXPECT_EQ(value(c.row2 == 1000 || c.row2 == 600 ? 0 : first), 1);
    EXPECT_EQ(value(c.row2), 1001);
    EXPECT_EQ(value(c.row2 + static_cast<std::size_t>(299 * c.bytes)), 1300);
    const std::string header = read_file(dir_ / "r.bin.info");
    EXPECT_EQ(header.find("padded") != std::string::npos, c.row2 == 1000);
  }
  // Left by the last case, the 4-byte one.
  const std::string header = read_file(dir_ / "r.bin.info");
  EXPECT_NE(header.find("per pixel =  4 (signed)"), std::string::npos);
}

TEST_F(FioBinaryTest, FourByteRoundingAndFaults) {
  Region img(4, 1);
  img.data = {2.5f, -2.5f, 1.0e12f, -1.0e12f};
  // NO answers the byte-order question; the last two empty lines take limits from the data, here
  // plus and minus 1.0e12.
  ConsoleCapture console(path("f.bin") + "\n\n\nNO\n\n\n");
  int status = ST_GOOD(), ret = -9;
  FIO_OUT_BINARY(false, "", 4, 1, 1, 1, 4, 1, img.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                 false, 4, ret, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::string bytes = read_file(dir_ / "f.bin");
  ASSERT_EQ(bytes.size(), 16u);
  std::int32_t v[4];
  std::memcpy(v, bytes.data(), 16);  // little-endian, as asked
  // Limits +-1e12: the scale is 2^31 / 1e12, so 2.5 becomes 0.
  EXPECT_EQ(v[0], 0);
  // The two ends land on plus and minus 2147483647. The integer -2147483648 stays unused, which
  // keeps the scaling symmetric about 0.
  EXPECT_EQ(v[2], 2147483647);
  EXPECT_EQ(v[3], -2147483647);

  // Default limits: plain rounding, halves away from zero.
  img.data = {2.5f, -2.5f, 7.0f, 0.0f};
  console.feed(path("f.bin") + "\n\n\nNO\n\n\n");
  FIO_OUT_BINARY(false, "", 4, 1, 1, 1, 4, 1, img.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                 false, 4, ret, status);
  const std::string b2 = read_file(dir_ / "f.bin");
  std::memcpy(v, b2.data(), 16);
  // With small data the scale is 1 and only the rounding shows: rounding halves to even would give
  // 2 and -2.
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[1], -3);
  EXPECT_EQ(v[2], 7);

  // Three bytes per value is no width the writer has, and it says so through STATUS.
  FIO_OUT_BINARY(false, "", 4, 1, 1, 1, 4, 1, img.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                 false, 3, ret, status);
  EXPECT_EQ(status, kFioBase + 17);
}

// Both failures leave STATUS good and are told apart by the return code: 1 when the file cannot be
// opened, 2 when writing fails.
TEST_F(FioBinaryTest, OpenAndWriteFailures) {
  Region img(2, 1);
  ConsoleCapture console(path("no/such/dir/x.bin") + "\n\n\n\n\n\n");
  int status = ST_GOOD(), ret = -9;
  FIO_OUT_BINARY(false, "", 2, 1, 1, 1, 2, 1, img.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                 true, 2, ret, status);
  EXPECT_EQ(ret, 1);
  EXPECT_NE(console.output().find("WARNING: Error in opening file"), std::string::npos);
  // The device /dev/full can be opened but refuses every write for lack of space. It is a Linux
  // device, hence the check that it exists.
  if (fs::exists("/dev/full")) {
    console.feed("/dev/full\n\n\n\n\n\n");
    FIO_OUT_BINARY(false, "", 2, 1, 1, 1, 2, 1, img.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                   false, 2, ret, status);
    EXPECT_EQ(ret, 2);
    EXPECT_NE(console.output().find("ERROR: Failed to output binary data"), std::string::npos);
  }
  EXPECT_EQ(status, ST_GOOD());
}

// A data file and its header file are put in place together: when the
// header file cannot be opened (found before anything is written) or
// written, the old data file stays as it was beside its old header,
// nothing else is left, and one line names the header file and the reason
// (no false status report follows).
TEST_F(FioBinaryTest, DataFileAndHeaderFileAreReplacedTogether) {
  Region img(2, 1);
  img.data = {1.0f, 2.0f};
  struct Case {
    const char* what;
    // Puts something in the header file's place that cannot take it. The lambdas capture nothing,
    // so they convert to a plain function pointer.
    void (*make_header)(const fs::path& header);
    const char* reason;
    // A folder is found when opening, which gives 1; the full device fails only when written to,
    // which gives 2.
    int ret;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& h) { fs::create_directory(h); }, "Is a directory", 1},
      {"a full device", [](const fs::path& h) { fs::create_symlink("/dev/full", h); },
       "No space left on device", 2},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "a full device" && !fs::exists("/dev/full")) continue;
    for (const int bytes : {2, 4}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(bytes) + " bytes");
      // A fresh folder for each case, so that the count of its entries below is exact. The working
      // directory was the removed folder, so names must go through dir_ or path().
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      write_text(dir_ / "x.bin", "old data");
      c.make_header(dir_ / "x.bin.info");
      ConsoleCapture console(path("x.bin") + "\n\n\n\n\n\n");
      int status = ST_GOOD(), ret = -9;
      FIO_OUT_BINARY(false, "", 2, 1, 1, 1, 2, 1, img.data.data(), "", "", "", "", 1e-4f, 1e-4f,
                     true, bytes, ret, status);
      EXPECT_EQ(ret, c.ret);
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_EQ(ST_DBPOSITION.position, "");
      EXPECT_EQ(read_file(dir_ / "x.bin"), "old data");
      // Only the old data file and the obstacle in the header's place: a temporary file left
      // behind would make three.
      EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
      const std::string out = console.output();
      const std::string named = path("x.bin.info") + ": " + c.reason;
      std::size_t lines = 0;
      // Searching on from AT + 1 counts every mention, so a reason reported twice would fail the
      // check.
      for (std::size_t at = out.find(named); at != std::string::npos; at = out.find(named, at + 1))
        ++lines;
      EXPECT_EQ(lines, 1u) << out;
    }
  }
}

TEST_F(FioBinaryTest, KeyboardMenusReachTheBinaryReaderAndWriter) {
  // The menus remember their last choices too, and SetUp does not reset these two states.
  FIO_INPUT_STATE = {};
  FIO_OUTPUT_STATE = {};
  Region img(2, 2);
  img.data = {1.0f, 2.0f, 3.0f, 4.0f};
  std::vector<float> x(2), y(2), var(4);
  int status = ST_GOOD();
  {
    // "NO HEADER FILES", then "DUMP": 2-byte values, no header file.
    ConsoleCapture console("NO HEADER FILES\nDUMP\n" + path("d.bin") + "\n\n\n\n\n\n" +
                           "HEADER FILES\n4-BYTE\n" + path("q.bin") + "\n\n\n\n\n\n");
    // Each call takes one menu choice: header files off, the 2-byte dump, header files on, the
    // 4-byte output. The file questions that follow an output choice are answered by the empty
    // lines.
    for (int i = 0; i < 4; ++i)
      FIO_OUTPUT("in.kyt", 2, 2, 1, 1, 2, 2, x.data(), y.data(), img.data.data(), var.data(), "",
                 "", "", "", false, 1e-4f, 1e-4f, status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
  }
  // Four values of 2 bytes each, and below four of 4 bytes.
  EXPECT_EQ(fs::file_size(dir_ / "d.bin"), 8u);
  EXPECT_FALSE(fs::exists(dir_ / "d.bin.info"));
  EXPECT_EQ(fs::file_size(dir_ / "q.bin"), 16u);
  EXPECT_TRUE(fs::exists(dir_ / "q.bin.info"));

  // "BINARY (UNFORMATTED)" input of the 4-byte file through its header.
  std::string name, title, xl, yl, zl;
  bool variances = false, defined = false;
  int xn = 0, yn = 0;
  float xp = 0, yp = 0;
  // Only the format and the file name are typed; size, type, byte order and sign come from the
  // defaults that q.bin.info supplies.
  ConsoleCapture console("BINARY\n" + path("q.bin") + "\n\n\n\n\n\n");
  FIO_INPUT(2, 2, name, variances, defined, xn, yn, x.data(), y.data(), img.data.data(),
            var.data(), title, xl, yl, zl, xp, yp, status);
  EXPECT_TRUE(defined) << console.output();
  EXPECT_EQ(img.data[3], 4.0f);
  // The key holds the full menu entry, not the shortened answer that was typed.
  EXPECT_EQ(key_text("#INPUT_FORMAT"), "BINARY (UNFORMATTED)");
  int ret = 0;
  float overload = 0;
  IO_INQ_RKEYVALUE("#OVERLOAD_VALUE", overload, ret, status);
  EXPECT_NEAR(overload, 2147483648.0f, 2.2e4f);  // as the store keeps it
}

}  // namespace
