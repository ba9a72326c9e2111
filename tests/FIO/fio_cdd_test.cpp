// "Compressed Diffraction Data" output and input: codes worked out by hand,
// files laid out byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

// Gives each test an empty folder of its own and a fresh FIO_CDD_STATE, so neither files nor
// remembered settings pass from one test to the next.
class FioCddTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    FIO_CDD_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_ = test_temp_path("cdd");
};

// Reads in binary mode, so the zero bytes of the records come through unchanged. A file that
// cannot be opened gives an empty string, on which a later substr(63, ...) would throw.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the XMAX x YMAX image, region XS..XE x YS..YE, to PATH.
void write_cdd(const std::string& path, int xmax, int ymax, const std::vector<float>& image,
               int xs, int ys, int xe, int ye, std::string* messages = nullptr) {
  // The capture must exist before the call, because it supplies the file name as if typed at the
  // keyboard and collects the messages. Status is expected to stay good even where the writer
  // refuses the image, so refusals show only in the messages and in the absence of the file.
  ConsoleCapture console(path + "\n");
  int status = ST_GOOD();
  FIO_OUT_CDD("", xmax, ymax, xs, ys, xe, ye, image.data(), "title", status);
  EXPECT_EQ(status, ST_GOOD());
  if (messages != nullptr) *messages = console.output();
}

// Holds the arrays and results of one read. Data starts at -7 and the sizes at 5, values a refused
// read must leave alone or set to 0, so both outcomes can be told from a call that did nothing.
struct Read {
  Read(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax), y(ymax), data(static_cast<std::size_t>(xmax) * ymax, -7.0f),
        var(data.size()) {}
  int xmax, ymax;
  // Keep data declared before var: members are initialised in the order of declaration, and the
  // size of var is taken from data.
  std::vector<float> x, y, data, var;
  std::string title, xl, yl, zl, messages;
  int xn = 5, yn = 5;
  // Takes a column and row counted from 1. The stride is the array width xmax, not the xn columns
  // read: in a 25 x 17 array pixel (4, 2) is element 25 + 3 = 28.
  float at(int i, int j) const { return data[static_cast<std::size_t>(j - 1) * xmax + (i - 1)]; }
  void from(const std::string& path) {
    ConsoleCapture console(path + "\n");
    int status = ST_GOOD();
    FIO_IN_CDD(xmax, ymax, true, xn, yn, x.data(), y.data(), data.data(), var.data(), title, xl,
               yl, zl, status);
    EXPECT_EQ(status, ST_GOOD());
    messages = console.output();
  }
};

// Builds the expected header, 63 characters while both numbers fit their eight places. The X
// number fills characters 22 to 29 and the Y number 42 to 49, counted from 0; the four-byte first
// value follows at 63. The tests below cut files at these offsets.
std::string header(int nx, int ny) {
  char text[80];
  std::snprintf(text, sizeof text, "CDD V01.00A X NUMBER =%8d; Y NUMBER =%8d; DATA (C1) =", nx,
                ny);
  return text;
}

// One nibble holds -7 to 7, with 8 as the sign bit, so a bare 8 is free to mean that a longer code
// follows. Each step stores what is left beyond the range before it: 21 is 8 8 and 21 - 14 = 7,
// while 104 is 8 8 8 and the byte 104 - 21 = 83 = 0x53, low nibble first. The byte 0x80 in turn
// leads to a 16-bit value less 148, as in 4244 - 148 = 4096.
TEST(FioCddCode, NibblesWorkedOutByHand) {
  struct Case {
    std::int32_t d;
    std::vector<std::uint8_t> nibbles;
  } cases[] = {
      {0, {0}},
      {7, {7}},
      {-7, {15}},
      {8, {8, 1}},
      {-14, {8, 15}},
      {21, {8, 8, 7}},
      {-21, {8, 8, 15}},
      {22, {8, 8, 8, 1, 0}},
      {104, {8, 8, 8, 3, 5}},
      {148, {8, 8, 8, 15, 7}},
      {-148, {8, 8, 8, 15, 15}},
      {149, {8, 8, 8, 0, 8, 1, 0, 0, 0}},
      {-32915, {8, 8, 8, 0, 8, 15, 15, 15, 15}},
      {4244, {8, 8, 8, 0, 8, 0, 0, 0, 1}},  // v = 4096
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> got;
    fio_cdd_code(c.d, got);
    EXPECT_EQ(got, c.nibbles) << c.d;
  }
}

// The differences are 0, 3, -7, 0 and 104, hence the nibbles 0, 3, 15, 0, 8 8 8 3 5. The first of
// each pair goes into the low half of its byte: 0 and 3 make 0x30, 15 and 0 make 0x0F. The ninth
// nibble stands alone in 0x05, and the file is filled up to one record of 512 bytes.
TEST_F(FioCddTest, OneRowAsTheBytesWorkedOut) {
  const std::vector<float> row = {100, 103, 96, 96, 200};
  write_cdd(path("row.cdd"), 5, 1, row, 1, 1, 5, 1);
  const std::string bytes = slurp(path("row.cdd"));
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(bytes.substr(0, 63), header(5, 1));
  // The explicit length is needed because the literal holds zero bytes, at which a plain C string
  // would end.
  EXPECT_EQ(bytes.substr(63, 4), std::string("\x64\0\0\0", 4));  // S = 100
  EXPECT_EQ(bytes.substr(67, 6), std::string("\x30\x0F\x88\x38\x05\0", 6));

  Read r(5, 1);
  r.from(path("row.cdd"));
  ASSERT_EQ(r.xn, 5) << r.messages;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.at(i + 1, 1), row[static_cast<std::size_t>(i)]);
  EXPECT_NE(r.messages.find("INFO: Size of image =        5 times        1 pixels"),
            std::string::npos);
  EXPECT_EQ(r.zl, "Intensity");
  // With variances asked for, the reader fills them with the pixel values themselves.
  EXPECT_EQ(r.var[4], 200.0f);
}

TEST_F(FioCddTest, SinglePixelAndRowPrediction) {
  // A 1 x 1 region: the header, the value and one byte 0 in one record.
  const std::vector<float> image = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  write_cdd(path("one.cdd"), 3, 3, image, 2, 2, 2, 2);
  std::string bytes = slurp(path("one.cdd"));
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(bytes.substr(0, 63), header(1, 1));
  // Pixel (2, 2) of the 3 x 3 image is 5 and is stored as the first value; its own difference is
  // 0, which still takes a nibble.
  EXPECT_EQ(bytes.substr(63, 5), std::string("\x05\0\0\0\0", 5));

  // Row 2 is coded against row 1's first pixel (10), not its last (30):
  // 10, 30 / 13, 33 gives the differences 0, 20, 3, 20.
  const std::vector<float> rows = {10, 30, 13, 33};
  write_cdd(path("rows.cdd"), 2, 2, rows, 1, 1, 2, 2);
  bytes = slurp(path("rows.cdd"));
  // Nibbles 0 | 8 8 6 | 3 | 8 8 6: bytes 0x80, 0x68, 0x83, 0x68.
  EXPECT_EQ(bytes.substr(67, 5), std::string("\x80\x68\x83\x68\0", 5));
}

TEST_F(FioCddTest, RoundingOfRealValues) {
  // S = 0; 0.8 is coded against the rebuilt 0 (difference 1), 1.2 against
  // the rebuilt 1 (difference 0): the values come back 0, 1, 1.
  write_cdd(path("real.cdd"), 3, 1, {0.4f, 0.8f, 1.2f}, 1, 1, 3, 1);
  EXPECT_EQ(slurp(path("real.cdd")).substr(63, 6), std::string("\0\0\0\0\x10\0", 6));
  Read r(3, 1);
  r.from(path("real.cdd"));
  ASSERT_EQ(r.xn, 3);
  EXPECT_EQ(r.at(1, 1), 0.0f);
  EXPECT_EQ(r.at(2, 1), 1.0f);
  EXPECT_EQ(r.at(3, 1), 1.0f);
}

// Fractional rows of 2048 columns: the rounding of one difference must not
// add to the next, so every value reads back within 0.5 of the original
// (a row rising 0.37 a column would otherwise drift by hundreds).
TEST_F(FioCddTest, FractionalValuesComeBackWithinAHalf) {
  // In the first row the steps of 0.37 round to 0 when taken between the original neighbours, so
  // the values would stay at 0 while the row climbs to about 757. Coding against the rebuilt value
  // keeps the error of each pixel to its own rounding.
  const int nx = 2048;
  const struct {
    const char* what;
    std::function<double(int)> value;  // of column i = 0 .. nx - 1
  } rows[] = {
      {"rising 0.37 a column", [](int i) { return 0.37 * i; }},
      {"falling, negative", [](int i) { return -1000.3 - 0.61 * i; }},
      {"halves", [](int i) { return 2.5 + 0.5 * i; }},
      {"just under a half", [](int i) { return 0.49 * i; }},
      {"wave with a slope", [](int i) { return 5000.0 * std::sin(0.01 * i) + 0.123 * i; }},
      {"jumps of every code length",
       [](int i) {
         static constexpr double kJumps[] = {0.3, -6.6, 13.4, -20.2, 100.45, -147.6, 3000.7,
                                             -15000.35};
         // Even columns stay near 0 and odd ones take the jumps in turn: column 13 gets kJumps[6]
         // + 0.27 * 3 = 3001.51. The differences thus run from one nibble to nine, in both
         // directions.
         return (i % 2 == 0 ? 0.0 : kJumps[(i / 2) % 8]) + 0.27 * (i % 5);
       }},
      {"large alternating", [](int i) { return i % 2 == 0 ? -2000.7 : 30000.49; }},
  };
  const int ny = static_cast<int>(std::size(rows));
  std::vector<float> image(static_cast<std::size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      image[static_cast<std::size_t>(j) * nx + i] = static_cast<float>(rows[j].value(i));
  write_cdd(path("frac.cdd"), nx, ny, image, 1, 1, nx, ny);
  Read r(nx, ny);
  r.from(path("frac.cdd"));
  ASSERT_EQ(r.xn, nx) << r.messages;
  ASSERT_EQ(r.yn, ny);
  for (int j = 1; j <= ny; ++j) {
    double worst = 0.0;
    int at = 0;
    for (int i = 1; i <= nx; ++i) {
      // Compares with the float handed to the writer, not with the double the formula gave, so the
      // conversion to float does not count as an error of the coding.
      const double off = std::fabs(static_cast<double>(r.at(i, j)) -
                                   static_cast<double>(image[static_cast<std::size_t>(j - 1) * nx + i - 1]));
      if (off > worst) worst = off, at = i;
    }
    // A difference of exactly one half is allowed, since the row of halves can meet it.
    EXPECT_LE(worst, 0.5) << rows[j - 1].what << ", column " << at;
  }
}

TEST_F(FioCddTest, LargeImageAcrossRecordsIntoSmallerArrays) {
  // 60 x 40 pixels with differences of every code length: the stream
  // crosses many record boundaries, some inside a code.
  const int nx = 60, ny = 40;
  std::vector<float> image(static_cast<std::size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // Every seventh pixel is large and the rest are small: pixel 7 is 55433 % 30000 = 25433 and
      // pixel 8 is 8 * 2 = 16, a difference of -25417 that needs nine nibbles. The values are
      // whole numbers, so they must come back exactly.
      const int k = j * nx + i;
      image[static_cast<std::size_t>(k)] =
          static_cast<float>(k % 7 == 0 ? (k * 7919) % 30000 : (k % 200) * (k % 3));
    }
  write_cdd(path("big.cdd"), nx, ny, image, 1, 1, nx, ny);
  const std::string bytes = slurp(path("big.cdd"));
  ASSERT_GT(bytes.size(), 4 * 512u);
  EXPECT_EQ(bytes.size() % 512, 0u);
  // The second pair reads into arrays smaller than the image. Columns 26 to 60 must still be
  // decoded there, because the codes have no fixed length and the next row starts only after them.
  // The message gives the size in the file, not that of the arrays.
  for (auto [xmax, ymax] : {std::pair{nx, ny}, std::pair{25, 17}}) {
    Read r(xmax, ymax);
    r.from(path("big.cdd"));
    ASSERT_EQ(r.xn, std::min(nx, xmax)) << r.messages;
    ASSERT_EQ(r.yn, std::min(ny, ymax));
    EXPECT_NE(r.messages.find("INFO: Size of image =       60 times       40 pixels"),
              std::string::npos);
    for (int j = 1; j <= r.yn; ++j)
      for (int i = 1; i <= r.xn; ++i)
        ASSERT_EQ(r.at(i, j), image[static_cast<std::size_t>(j - 1) * nx + (i - 1)]) << i << " " << j;
  }
}

TEST_F(FioCddTest, DifferencesThatCannotBeStoredWriteNoFile) {
  // The first value, then the second: what is said names what the value is.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The refusals come in two parts: an ERROR line for the kind of value and a WARNING that names
  // the pixel. 32916 is the first difference out of reach, as 32916 - 148 = 32768 needs a
  // sixteenth bit beside the sign.
  struct Case {
    float first, second;
    const char* message;
    const char* why;
  } cases[] = {
      {0.0f, 32916.0f, "ERROR: NOT IMPLEMENTED", "(2, 1) differs too much from its neighbour"},
      {0.0f, 70000.0f, "ERROR: This value is too large to be stored",
       "(2, 1) differs too much from its neighbour"},
      {0.0f, nan, "ERROR: This value cannot be stored", "(2, 1) is not a number"},
      {0.0f, inf, "ERROR: This value is too large to be stored", "(2, 1) is infinite"},
      {nan, 0.0f, "ERROR: This value cannot be stored", "(1, 1) is not a number"},
      {-inf, 0.0f, "ERROR: This value is too large to be stored", "(1, 1) is infinite"},
      {3.0e9f, 0.0f, "ERROR: This value is too large to be stored",
       "(1, 1) is the first, stored whole, and is beyond the four bytes that hold it"}};
  for (const Case& c : cases) {
    std::string messages;
    write_cdd(path("no.cdd"), 2, 1, {c.first, c.second}, 1, 1, 2, 1, &messages);
    EXPECT_FALSE(std::filesystem::exists(path("no.cdd"))) << c.second;
    EXPECT_NE(messages.find(c.message), std::string::npos) << c.second << messages;
    EXPECT_NE(messages.find(std::string("WARNING: The value at pixel ") + c.why +
                            "; no file written"),
              std::string::npos)
        << messages;
    // A value that is itself not a number, infinite or too large as the first pixel must not be
    // blamed on its neighbour.
    if (std::string(c.why).find("neighbour") == std::string::npos) {
      EXPECT_EQ(messages.find("neighbour"), std::string::npos) << messages;
    }
  }
  // 32915 is the largest stored.
  write_cdd(path("yes.cdd"), 2, 1, {0.0f, -32915.0f}, 1, 1, 2, 1);
  Read r(2, 1);
  r.from(path("yes.cdd"));
  EXPECT_EQ(r.at(2, 1), -32915.0f);
}

// The first pixel is stored whole in four bytes: 2^31 (a float next to the
// largest such number) would come back as -2^31, so it is refused; the
// ends that fit come back exactly.
TEST_F(FioCddTest, FirstPixelBeyondFourBytesWritesNoFile) {
  // Both pixels are equal, so their difference is 0 and the first value alone decides whether the
  // file is written.
  write_cdd(path("no.cdd"), 2, 1, {2147483648.0f, 2147483648.0f}, 1, 1, 2, 1);
  EXPECT_FALSE(std::filesystem::exists(path("no.cdd")));
  const float ends[] = {2147483520.0f, -2147483648.0f};  // 2^31 - 128, -2^31
  for (const float first : ends) {
    write_cdd(path("yes.cdd"), 2, 1, {first, first}, 1, 1, 2, 1);
    Read r(2, 1);
    r.from(path("yes.cdd"));
    ASSERT_EQ(r.xn, 2) << r.messages;
    EXPECT_EQ(r.at(1, 1), first);
    EXPECT_EQ(r.at(2, 1), first);
  }
}

TEST_F(FioCddTest, OldFileReplacedWhole) {
  // The unnamed stream is closed at the end of the statement, so all 5000 bytes are on disk before
  // the writer replaces them. Overwriting in place would leave the old tail and a size of 5000.
  std::ofstream(path("old.cdd"), std::ios::binary) << std::string(5000, 'x');
  write_cdd(path("old.cdd"), 1, 1, {3.0f}, 1, 1, 1, 1);
  EXPECT_EQ(std::filesystem::file_size(path("old.cdd")), 512u);
}

TEST_F(FioCddTest, BrokenFilesInputNothing) {
  // The smallest readable file: first value 1, then two bytes for four differences. It is not
  // filled up to 512 bytes, so dropping its last byte really takes away pixels 3 and 4.
  const std::string good = header(4, 1) + std::string("\x01\0\0\0\x10\x32", 6);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // on the one line that names the file
  } cases[] = {
      {"not CDD", "KYT V" + good.substr(5),
       "it is not a \"Compressed Diffraction Data\" file (it does not begin with \"CDD V\")"},
      {"no X NUMBER", "CDD V01.00A X NUMBRE =       4" + good.substr(30),
       "its header lacks \"X NUMBER =\", \"Y NUMBER =\" or \"DATA (C1) =\" with its value"},
      {"Y not a number", good.substr(0, 42) + "    ab  " + good.substr(50),
       "its header lacks \"X NUMBER =\", \"Y NUMBER =\" or \"DATA (C1) =\" with its value"},
      {"ends early", good.substr(0, good.size() - 1), "the file ends before all the pixels"},
      {"ends inside S", good.substr(0, 65), "the file ends before all the pixels"},
      {"reserved escape", header(1, 1) + std::string("\0\0\0\0\x88\x08\x08\0\x08", 9),
       "pixel 1 of row 1 is coded in the reserved code, which is not implemented"},
      {"no size", header(0, 1) + std::string(8, '\0'), "its header gives no image size"},
  };
  for (const Case& c : cases) {
    std::ofstream(path("bad.cdd"), std::ios::binary) << c.bytes;
    Read r(4, 4);
    r.from(path("bad.cdd"));
    EXPECT_EQ(r.xn, 0) << c.what;
    EXPECT_EQ(r.yn, 0) << c.what;
    // The array must be untouched even for the file that ends early, whose first two pixels could
    // be decoded before the end is met.
    EXPECT_EQ(r.at(1, 1), -7.0f) << c.what;
    // Compares all the warnings together, so a second warning for the same file would fail too.
    EXPECT_EQ(warning_lines(r.messages),
              "WARNING: The file " + path("bad.cdd") + " could not be read: " + c.reason + "\n")
        << c.what;
  }
  // The good one, 4 pixels from 1 with differences 0, 1, 2, 3... as laid
  // out: nibbles 0 1 2 3.
  std::ofstream(path("good.cdd"), std::ios::binary) << good;
  Read r(4, 1);
  r.from(path("good.cdd"));
  ASSERT_EQ(r.xn, 4) << r.messages;
  EXPECT_EQ(r.at(4, 1), 7.0f);  // 1 + 0 + 1 + 2 + 3
}

}  // namespace
