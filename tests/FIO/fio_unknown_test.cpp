// Unknown-format deduction, against raw images laid out in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

// A raw image of WIDTH x ROWS small integers of BPP bytes in either order
// behind HEADER bytes of text (or of zeros): pixel (x, y) = r(x) + r(x + 1) + y mod 4,
// r a fixed pseudo-random row of values 0..59 (neighbours alike, as in real
// images).  With SHIFTED the value moves up a byte and the lowest byte
// holds x mod 3.
struct RawImage {
  int width = 512, rows = 60, bpp = 2, header = 512;
  bool big = false, text_header = true, shifted = false;
  std::vector<int> r;
  int pixel(int x, int y) const {
    const int v = r[(x - 1) % width] + r[x % width] + y % 4;
    return shifted ? 256 * v + x % 3 : v;
  }
  std::string bytes() {
    r.resize(static_cast<std::size_t>(width));
    std::uint32_t seed = 12345;
    for (int& v : r) {
      seed = seed * 1103515245u + 12345u;
      v = static_cast<int>((seed >> 16) % 60);
    }
    std::string b;
    const std::string text = "DETECTOR=XYZ EXPOSURE=10.0 ";
    for (int i = 0; i < header; ++i)
      b += text_header ? text[static_cast<std::size_t>(i) % text.size()] : '\0';
    for (int y = 1; y <= rows; ++y)
      for (int x = 1; x <= width; ++x) {
        const auto v = static_cast<std::uint32_t>(pixel(x, y));
        for (int k = 0; k < bpp; ++k) {
          const int shift = big ? 8 * (bpp - 1 - k) : 8 * k;
          b += static_cast<char>((v >> shift) & 0xFF);
        }
      }
    return b;
  }
};

struct Arrays {
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax), y(ymax), data(static_cast<std::size_t>(xmax) * ymax),
        var(data.size()) {}
  int xmax, ymax;
  std::vector<float> x, y, data, var;
  bool variances = false;
  int xn = 7, yn = 7;
  std::string title, xl, yl, zl;
  float at(int c, int r) const { return data[static_cast<std::size_t>(r - 1) * xmax + (c - 1)]; }
  void read(int& status) {
    FIO_IN_UNKNOWN(xmax, ymax, variances, xn, yn, x.data(), y.data(), data.data(), var.data(),
                   title, xl, yl, zl, status);
  }
};

class FioUnknownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    FIO_UNKNOWN_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::filesystem::path dir_ = test_temp_path("fio_unknown");
};

TEST(FioUnknownSample, StartAndTransformLength) {
  struct Case {
    std::int64_t size, elements, sample, start, n;
  };
  const Case cases[] = {
      {65536 + 2662, 1 << 20, 65536, 512, 65536},   // T = 1023
      {65536 + 2663, 1 << 20, 65536, 512, 65536},   // T = 1024: 1024 itself excluded
      {65536 + 2665, 1 << 20, 65536, 1024, 65536},  // T = 1025
      {65536 + 1300, 1 << 20, 65536, 0, 65536},     // T = 500: below 512
      {40000, 100000, 40000, 0, 65536},             // the whole file
      {100000, 131070, 65535, 8192, 65536},         // SAMPLE 65535: N 65536
      {512, 1 << 20, 512, 0, 512},
      {513, 1 << 20, 513, 0, 1024},
      {1000000, 200, 100, 262144, 128},  // small arrays bound the sample
  };
  for (const Case& c : cases) {
    std::int64_t sample = 0, start = 0, n = 0;
    fio_unknown_sample(c.size, c.elements, sample, start, n);
    EXPECT_EQ(sample, c.sample) << c.size;
    EXPECT_EQ(start, c.start) << c.size;
    EXPECT_EQ(n, c.n) << c.size;
  }
}

// Raw images of either width and order are deduced and read equal.
TEST_F(FioUnknownTest, DeducesAndReadsRawImages) {
  struct Case {
    int bpp;
    bool big;
    int rows;
    bool text_header, shifted;
  };
  // A header of text inside the sample would outweigh small pixel values:
  // the short files have a header of zeros; the longer ones are sampled
  // beyond their header of text.  The shifted 4-byte values have their
  // quietest byte first and their noisiest second (little endian): the
  // order follows from the first against the last byte ("0" and "3"
  // sequences), not from any other pair.
  const Case cases[] = {{2, false, 60, false, false}, {2, false, 300, true, false},
                        {2, true, 60, false, false},  {4, false, 40, true, false},
                        {4, true, 40, true, false},   {4, false, 40, true, true},
                        {4, true, 40, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bpp) + (c.big ? " big " : " little ") + std::to_string(c.rows) +
                 (c.shifted ? " shifted" : ""));
    RawImage image;
    image.bpp = c.bpp;
    image.big = c.big;
    image.rows = c.rows;
    image.text_header = c.text_header;
    image.shifted = c.shifted;
    const std::string file = write("raw.dat", image.bytes());
    ConsoleCapture console(file + "\n200\nYES\n");
    Arrays a(600, 600);
    int status = ST_GOOD();
    a.read(status);
    ASSERT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    EXPECT_NE(out.find("INFO: There appears to be " + std::to_string(c.bpp) + " bytes per pixel"),
              std::string::npos) << out;
    EXPECT_NE(out.find(c.big ? "INFO: The data appears to be big endian"
                             : "INFO: The data appears to be little endian"),
              std::string::npos);
    EXPECT_NE(out.find("INFO: There appears to be    512 pixels per row"), std::string::npos);
    EXPECT_NE(out.find("INFO: The file is a maximum of " + fio_field_i(c.rows, 6) +
                       " rows, with at least       512\n      header bytes"),
              std::string::npos);
    ASSERT_EQ(a.xn, 512);
    ASSERT_EQ(a.yn, c.rows);
    bool all = true;
    for (int y = 1; y <= c.rows; ++y)
      for (int x = 1; x <= 512; ++x) all = all && a.at(x, y) == image.pixel(x, y);
    EXPECT_TRUE(all);
    EXPECT_EQ(a.title, "raw.dat");
    EXPECT_EQ(a.xl, "X-axis");
    EXPECT_EQ(a.yl, "Y-axis");
    EXPECT_EQ(a.zl, "Intensity");
    EXPECT_EQ(a.x[511], 511.5f);
    EXPECT_EQ(a.y[0], 0.5f);
  }
}

TEST_F(FioUnknownTest, FourByteFindingsAreReported) {
  RawImage image;
  image.bpp = 4;
  image.rows = 40;
  const std::string file = write("raw4.dat", image.bytes());
  ConsoleCapture console(file + "\n200\nYES\n");
  Arrays a(600, 600);
  int status = ST_GOOD();
  a.read(status);
  const std::string out = console.output();
  EXPECT_NE(out.find("INFO: The data values may be 4-byte floating point or integer values\n"
                     "      Integer values will be ASSUMED (?)\n"
                     "INFO: The mean value of the \"0\" sequence bytes = "),
            std::string::npos);
  // Bytes 1 to 3 of small values are zeros (the header of text aside).
  EXPECT_NE(out.find("INFO: The standard deviation of the \"3\" sequence bytes = "),
            std::string::npos);
}

TEST_F(FioUnknownTest, InspectionHandsBackTheRowAutocorrelation) {
  RawImage image;
  image.text_header = false;
  const std::string file = write("raw.dat", image.bytes());
  ConsoleCapture console(file + "\n200\nNO\n");
  Arrays a(600, 600);
  int status = ST_GOOD();
  a.read(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.xn, 600);
  EXPECT_EQ(a.yn, 65536 / 600);
  EXPECT_EQ(a.title, "raw.dat");
  // The row length is the strongest lag above the lower limit.
  int strongest = 0;
  for (int lag = 201; lag < 61952 / 2; ++lag)
    if (strongest == 0 || a.data[lag] > a.data[strongest]) strongest = lag;
  EXPECT_EQ(strongest, 512);
  // The answers are remembered: the next call offers them.
  EXPECT_EQ(FIO_UNKNOWN_STATE.file_name, file);
  EXPECT_FALSE(FIO_UNKNOWN_STATE.input_data);
}

TEST_F(FioUnknownTest, ExactSizeAndNoRowLength) {
  RawImage image;
  image.header = 0;
  const std::string file = write("exact.dat", image.bytes());
  {
    ConsoleCapture console(file + "\n200\nYES\n");
    Arrays a(600, 600);
    int status = ST_GOOD();
    a.read(status);
    EXPECT_NE(console.output().find(
                  "INFO: The file size corresponds exactly to a    512 x     60 pixel image"),
              std::string::npos);
    EXPECT_EQ(console.output().find("header bytes"), std::string::npos);
    EXPECT_EQ(a.yn, 60);
  }
  {
    // A lower limit at the end of the lags leaves none to search.
    const int sample = 512 * 2 * 60;
    ConsoleCapture console(file + "\n" + std::to_string(sample / 2 - 1) + "\n");
    Arrays a(600, 600);
    int status = ST_GOOD();
    a.read(status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NE(console.output().find("INFO: There appears to be     -1 pixels per row"),
              std::string::npos);
    EXPECT_EQ(a.xn, 0);
    EXPECT_EQ(a.yn, 0);
  }
}

// The returns that read no image hand back size 0.
TEST_F(FioUnknownTest, FilesThatGiveNoImage) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;  // on the one line that names the file
  };
  const Case cases[] = {
      {"empty", "", "the file is empty"},
      {"511 bytes", std::string(511, 'a'),
       "it is too small to deduce its type (511 bytes, where at least 512 are needed)"},
      {"all zeros", std::string(4096, '\0'),
       "its pixels appear to be of -1 bytes, which are not read (2 or 4 are)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = write("small.dat", c.bytes);
    ConsoleCapture console(file + "\n200\n");
    Arrays a(600, 600);
    int status = ST_GOOD();
    a.read(status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(a.xn, 0);
    EXPECT_EQ(a.yn, 0);
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + file + " could not be read: " + c.reason + "\n")
        << console.output();
  }
  // A file of exactly 512 bytes is examined.
  const std::string file = write("512.dat", std::string(512, '\x07'));
  ConsoleCapture console(file + "\n200\n");
  Arrays a(600, 600);
  int status = ST_GOOD();
  a.read(status);
  EXPECT_NE(console.output().find("INFO: The file contains          512 bytes"),
            std::string::npos);
}

TEST_F(FioUnknownTest, MissingFileIsAskedForAgain) {
  const std::string missing = (dir_ / "none.dat").string();
  ConsoleCapture console(missing + "\n\\\\\n");
  Arrays a(600, 600);
  int status = ST_GOOD();
  a.read(status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_NE(console.output().find("WARNING: The specified file doesn't exist\n"
                                  "Error in opening file, Please retype name"),
            std::string::npos);
  EXPECT_EQ(a.xn, 0);
}

TEST_F(FioUnknownTest, KeyboardMenuInputsTheDeducedImage) {
  RawImage image;
  image.text_header = false;
  const std::string file = write("raw.dat", image.bytes());
  const std::string tiny = write("tiny.dat", std::string(100, 'x'));
  ConsoleCapture console("UNKNOWN\n" + file + "\n200\nYES\nUNKNOWN\n" + tiny + "\n");
  FIO_INPUT_STATE = {};
  int status = ST_GOOD();
  io_clear_database(status);
  Arrays a(600, 600);
  std::string name = "x";
  bool defined = false;
  float xp = 1e-4f, yp = 1e-4f;
  FIO_INPUT(600, 600, name, a.variances, defined, a.xn, a.yn, a.x.data(), a.y.data(),
            a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, xp, yp, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(a.xn, 512);
  int ret = 0, length = 0;
  std::string format;
  IO_INQ_KEYVALUE("#INPUT_FORMAT", length, format, ret, status);
  EXPECT_EQ(io_trim(format), "UNKNOWN");
  // A file too small to deduce: the input fails, whatever size was held.
  FIO_INPUT(600, 600, name, a.variances, defined, a.xn, a.yn, a.x.data(), a.y.data(),
            a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, xp, yp, status);
  EXPECT_FALSE(defined);
  io_clear_database(status);
}

}  // namespace
