// R-AXIS, DIP-2000 and Fuji BAS-2000 input, against files laid out byte by
// byte in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

// Builds small image-plate files byte by byte, feeds them to the R-AXIS, DIP-2000 and BAS-2000
// readers, and checks the pixels, sizes, labels and warnings that come back. A test lays out its
// bytes with the helpers, writes them into a scratch directory and passes the storage of an Arrays
// object to the reader, with a ConsoleCapture supplying keyboard answers and collecting messages.
// Arrays starts with marker values, so a refused file can be shown to have changed nothing. The
// fixture recreates the directory and clears the remembered DIP-2000 answers before a test; the
// Fuji fixture adds a reading helper on top of it.
class FioPlateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    // The DIP-2000 reader keeps its last file name and swap answer in this global, so without the
    // reset the answers of one test would become the defaults of the next.
    FIO_DIP2000_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a reader opens it. Binary mode keeps bytes that look like line ends as they are, and an
    // existing file of the same name is replaced.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_ = test_temp_path("plate");
};

// Stores the low SIZE bytes of V at offset AT, most significant byte first when BIG is set. For
// example 0x8000 in two bytes becomes 00 80 with BIG false and 80 00 with BIG true.
void put(std::string& b, std::size_t at, std::uint32_t v, int size, bool big) {
  // Writing past the end extends the string with zero bytes, so passing b.size() as the offset
  // appends a value.
  if (b.size() < at + size) b.resize(at + size, '\0');
  for (int k = 0; k < size; ++k)
    b[at + k] = static_cast<char>((v >> (8 * (big ? size - 1 - k : k))) & 0xFF);
}

// The arrays and descriptor of a reader call; the size starts at 2 x 3 and
// the texts at "old" so that a failed input shows it left them alone.
struct Arrays {
  // Members are initialised in the order they are declared, so var can take its length from data,
  // which must stay declared before it. Inside this list xmax and ymax mean the parameters.
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax), y(ymax), data(static_cast<std::size_t>(xmax) * ymax, -7.0f),
        var(data.size(), -3.0f) {}
  int xmax, ymax;
  std::vector<float> x, y, data, var;
  std::string title = "old", xl = "old", yl = "old", zl = "old";
  bool variances = true;
  int xn = 2, yn = 3, ret = -5;
  float xp = 9.0f, yp = 9.0f, overload = 5.0f;
  // Indices count from 1 and the column runs fastest: with xmax 3, at(3, 2) is data[1 * 3 + 2],
  // element 5. The stride is the width of the array, not that of the image read.
  float at(int i, int j) const { return data[static_cast<std::size_t>(j - 1) * xmax + (i - 1)]; }
  // Compares the sizes, two texts and one pixel size with their starting values. The pixel data
  // are not looked at here, so a test that cares about them checks them separately.
  bool untouched() const { return xn == 2 && yn == 3 && title == "old" && xl == "old" && xp == 9.0f; }
};

// --------------------------------------------------------------- R-AXIS

std::string raxis(int nx, int ny, int record, float ratio, bool big,
                  const std::vector<std::uint16_t>& pixels) {
  // At least 1024 bytes are reserved first so that the header fields fit whatever record length is
  // asked for; the string is brought to the record length afterwards.
  std::string b(static_cast<std::size_t>(std::max(record, 1024)), '\0');
  put(b, 768, static_cast<std::uint32_t>(nx), 4, big);
  put(b, 772, static_cast<std::uint32_t>(ny), 4, big);
  put(b, 784, static_cast<std::uint32_t>(record), 4, big);
  std::uint32_t r;
  // The bit pattern of the float is copied into an integer so that put can lay it out in either
  // byte order like the other fields.
  std::memcpy(&r, &ratio, 4);
  put(b, 800, r, 4, big);
  // The pixels begin one record length into the file, which is why the string must have exactly
  // this size before they are appended.
  b.resize(static_cast<std::size_t>(record), '\0');
  for (std::uint16_t p : pixels) put(b, b.size(), p, 2, big);
  return b;
}

// With no pixels given the file is 6000 bytes long, enough for the header call, which is tested
// apart from the image reading. The swap flag is expected to be 1 for the most-significant-first
// file and 0 for the other, while the decoded values are the same for both.
TEST_F(FioPlateTest, RaxisHeaderInEitherOrder) {
  for (bool big : {false, true}) {
    const std::string path = write("h.osc", raxis(3000, 3000, 6000, 8.0f, big, {}));
    int ret = -1, id = 0, status = ST_GOOD();
    FIO_FILEOPEN(path, "READ", ret, id, status);
    int swap = -1, header = 0, record = 0, nx = 0, ny = 0;
    float ratio = 0;
    FIO_IN_RAXISHEADERC(id, ret, swap, header, record, nx, ny, ratio);
    FIO_FILECLOSEC(id, ret);
    EXPECT_EQ(swap, big ? 1 : 0);
    EXPECT_EQ(header, 1024);
    EXPECT_EQ(record, 6000);
    EXPECT_EQ(nx, 3000);
    EXPECT_EQ(ny, 3000);
    EXPECT_EQ(ratio, 8.0f);
  }
}

// Values up to 32767 stand for themselves; above that the excess over 32768 is multiplied by the
// header's ratio. So 65535 becomes 32767 * 8 = 262136, and both byte orders must give the same
// result.
TEST_F(FioPlateTest, RaxisPixelsAndHighIntensities) {
  for (bool big : {false, true}) {
    ConsoleCapture console;
    // 4 x 3 pixels from byte 6000; 40000 and 65535 use the encoding.
    std::vector<std::uint16_t> pixels = {40000, 32767, 0, 1, 65535, 5, 6, 7, 8, 9, 10, 11};
    std::string bytes = raxis(4, 3, 6000, 8.0f, big, pixels);
    // 6000 bytes before the pixels plus 12 pixels of two bytes make 6024; a wrong layout stops the
    // test here and is not mistaken for a reader error.
    ASSERT_EQ(bytes.size(), 6024u);
    const std::string path = write("plate.osc", bytes);
    Arrays a(3, 2);  // smaller than the image: its first columns and rows
    std::string name = path;
    int status = ST_GOOD();
    FIO_IN_RAXIS(true, a.xmax, a.ymax, a.variances, name, a.ret, a.xn, a.yn, a.x.data(),
                 a.y.data(), a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, a.xp, a.yp,
                 a.overload, status);
    ASSERT_EQ(a.ret, 0) << console.output();
    EXPECT_EQ(a.xn, 3);
    EXPECT_EQ(a.yn, 2);
    EXPECT_EQ(a.at(1, 1), 57856.0f);  // (40000 - 32768) x 8
    EXPECT_EQ(a.at(2, 1), 32767.0f);
    // Row 2 of the image starts at the fifth pixel, because the file is 4 wide although the array
    // is 3 wide. A reader stepping by the array width would find 1 here.
    EXPECT_EQ(a.at(1, 2), (65535.0f - 32768.0f) * 8.0f);
    EXPECT_EQ(a.at(3, 2), 6.0f);
    EXPECT_EQ(a.var[0], 57856.0f);
    // Title, pixel sizes and over-load value as they came.
    EXPECT_EQ(a.title, "old");
    EXPECT_EQ(a.xp, 9.0f);
    EXPECT_EQ(a.overload, 5.0f);
    EXPECT_EQ(a.zl, "Intensity");
  }
}

TEST_F(FioPlateTest, RaxisBrokenFiles) {
  // The intact file is 1024 + 24 = 1048 bytes. The cases cut it inside the header, cut its last
  // byte, or describe an image whose pixels are absent or whose height is 0.
  const std::string good = raxis(4, 3, 1024, 1.0f, false, std::vector<std::uint16_t>(12, 1));
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // on the one line that names the file
  } cases[] = {
      {"short header", good.substr(0, 1000), "the file is too short for an R-AXIS header"},
      {"pixels cut", good.substr(0, good.size() - 1),
       "the file is shorter than the image its header describes"},
      {"no rows", raxis(4, 0, 1024, 1.0f, false, {}),
       "its R-AXIS header describes no image (4 * 0 pixels from byte 1024)"},
      {"record past the file", raxis(4, 3, 1024, 1.0f, false, {}).substr(0, 1024),
       "the file is shorter than the image its header describes"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    std::string name = write("bad.osc", c.bytes);
    Arrays a(8, 8);
    int status = ST_GOOD();
    FIO_IN_RAXIS(true, a.xmax, a.ymax, a.variances, name, a.ret, a.xn, a.yn, a.x.data(),
                 a.y.data(), a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, a.xp, a.yp,
                 a.overload, status);
    EXPECT_NE(a.ret, 0) << c.what;
    // A file that cannot be used is reported through ret and a warning; status stays good.
    EXPECT_EQ(status, ST_GOOD()) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + name + " could not be read: " + c.reason + "\n")
        << c.what;
    // The input stream is shared by the readers, so a refused file has to release it as well.
    EXPECT_FALSE(FIO_STREAMS.in_open);
  }
}

// ------------------------------------------------------------- DIP-2000

TEST_F(FioPlateTest, Dip2000ValuesSwapAndMemory) {
  // Two records and the start of a third: all that arrays of 3 rows need.
  std::string b(2 * 5000 + 8, '\0');
  // A record is 5000 bytes, or 2500 pixels of two bytes, so row 2 starts at byte 5000 and row 3 at
  // byte 10000. The last value put here ends exactly at the file's end.
  put(b, 0, 0x8000, 2, false);     // (1,1) -32768 unswapped
  put(b, 2, 0xFFFF, 2, false);     // (2,1) -1
  put(b, 5000 + 4, 1234, 2, false);  // (3,2)
  put(b, 10000 + 6, 77, 2, false);   // (4,3)
  const std::string path = write("plate.ipf", b);
  struct Case {
    std::string answers;
    float first, second, third;
  } cases[] = {
      {path + "\nNO\n", 8421376.0f, 33024.0f, 1234.0f},
      // The name and the swap answer are remembered.
      {"\nYES\n", 128.0f, 33024.0f, 32768.0f + 256.0f * (65536 - 0xD204)},
      {"\n\n", 128.0f, 33024.0f, 32768.0f + 256.0f * (65536 - 0xD204)},
  };
  // The order of the cases matters, since the second and third lean on answers given before them.
  // Negative values v are expected as 32768 + 256 * -v: -1 gives 33024 and -32768 gives 8421376.
  // Swapping turns 0x8000 into 0x0080, which is 128, and 1234 (0x04D2) into 0xD204, which is
  // negative and so expanded; 0xFFFF reads the same both ways.
  for (const Case& c : cases) {
    ConsoleCapture console(c.answers);
    Arrays a(4, 3);
    int status = ST_GOOD();
    FIO_IN_DIP2000(a.xmax, a.ymax, a.variances, a.xn, a.yn, a.x.data(), a.y.data(),
                   a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(a.xn, 4);
    EXPECT_EQ(a.yn, 3);
    EXPECT_EQ(a.at(1, 1), c.first) << c.answers;
    EXPECT_EQ(a.at(2, 1), c.second) << c.answers;
    EXPECT_EQ(a.at(3, 2), c.third) << c.answers;  // record 2 is row 2: no mirroring
    EXPECT_EQ(a.title, "plate.ipf");
    EXPECT_EQ(a.var[0], c.first);
  }
}

TEST_F(FioPlateTest, Dip2000ShortFileAndEscape) {
  // One whole record and ten bytes of the second: row 1 can be read, row 2 cannot. The caller's
  // sizes and texts must still be left alone.
  const std::string path = write("short.ipf", std::string(5000 + 10, '\0'));
  {
    ConsoleCapture console(path + "\nNO\n");
    Arrays a(2500, 3);
    int status = ST_GOOD();
    FIO_IN_DIP2000(a.xmax, a.ymax, a.variances, a.xn, a.yn, a.x.data(), a.y.data(),
                   a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(a.untouched());
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + path +
                  " could not be read: the file ends before record 2 of 5000 bytes\n");
  }
  {
    // After C++ escaping the answer typed is two backslashes, which leaves the file prompt with
    // the user-escape status.
    ConsoleCapture console("\\\\\n");
    Arrays a(4, 3);
    int status = ST_GOOD();
    FIO_IN_DIP2000(a.xmax, a.ymax, a.variances, a.xn, a.yn, a.x.data(), a.y.data(),
                   a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_TRUE(a.untouched());
  }
}

// ----------------------------------------------------------- Fuji BAS-2000

std::string inf(const std::string& xp, const std::string& yp, const std::string& bits,
                const std::string& width, const std::string& height, const std::string& s,
                const std::string& l) {
  // The reader finds its values by line position: three lines of text, then X and Y pixel size,
  // bits, width, height, sensitivity and latitude. Arguments are strings so that tests can put
  // letters where a number belongs.
  return "BAS2000\nplate name\nIP-25\n" + xp + "\n" + yp + "\n" + bits + "\n" + width + "\n" +
         height + "\n" + s + "\n" + l + "\nextra\n";
}

// The expected intensity for a raw value. At half of the raw range the exponent is 0, leaving 100
// * 4000 / s: 100 for s = 4000 and 400 for s = 1000. With l = 4, raw 0 gives 100 * 10^-2 = 1.
double linear(double s, double l, int bits, double raw) {
  return 100.0 * (4000.0 / s) * std::pow(10.0, l * (raw / std::pow(2.0, bits) - 0.5));
}

class FioFujiTest : public FioPlateTest {
 protected:
  // Reads NAME.inf from the keyboard into arrays of XMAX x YMAX.
  Arrays read(const std::string& inf_path, int xmax, int ymax, std::string* output = nullptr,
              const std::string& more = "") {
    ConsoleCapture console(inf_path + "\n" + more);
    Arrays a(xmax, ymax);
    std::string name = "x.inf";
    int status = ST_GOOD();
    FIO_IN_BAS2000(false, xmax, ymax, a.variances, name, a.ret, a.xn, a.yn, a.x.data(),
                   a.y.data(), a.data.data(), a.var.data(), a.title, a.xl, a.yl, a.zl, a.xp,
                   a.yp, status);
    // An EXPECT is used because GoogleTest's ASSERT macros return without a value and so cannot
    // stand in a function that returns Arrays.
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    if (output != nullptr) *output = console.output();
    return a;
  }
};

TEST_F(FioFujiTest, Linearisation) {
  struct Case {
    int s;
    double l;
    int bits;
    unsigned raw;
    double want;
  } cases[] = {
      {4000, 4, 8, 0, 1.0},      {4000, 4, 8, 128, 100.0},     {4000, 4, 8, 255, 9646.6},
      {4000, 4, 16, 32768, 100}, {4000, 4, 16, 65535, 9998.6}, {1000, 5, 16, 32768, 400.0},
      {4000, 4, 16, 256, linear(4000, 4, 16, 256)},  // bytes 1, 0: most significant first
      {4000, 4, 9, 1000, linear(4000, 4, 9, 511)},   // beyond the table: its last entry
  };
  for (const Case& c : cases) {
    std::string img;
    const int bytes = c.bits == 8 ? 1 : 2;
    // The image is 2 x 1: the raw value under test, then a zero pixel that checks the low end of
    // the same scale. Raw 256 would come out as 1 if its bytes were taken in the wrong order.
    put(img, 0, c.raw, bytes, true);
    put(img, static_cast<std::size_t>(bytes), 0, bytes, true);
    write("scan.img", img);
    const std::string path = write("scan.inf", inf("100", "50", std::to_string(c.bits), "2", "1",
                                                   std::to_string(c.s), std::to_string(c.l)));
    Arrays a = read(path, 4, 4);
    ASSERT_EQ(a.ret, 0) << c.raw;
    // The tolerance is relative because the expected values run from 1 to nearly 10000 and some
    // are written rounded.
    EXPECT_NEAR(a.at(1, 1), c.want, c.want * 1e-5) << c.bits << " " << c.raw;
    EXPECT_NEAR(a.at(2, 1), linear(c.s, c.l, c.bits, 0), 1e-3);
    EXPECT_FLOAT_EQ(a.xp, 1.0e-4f);
    EXPECT_FLOAT_EQ(a.yp, 5.0e-5f);
    EXPECT_EQ(a.title, "scan.inf");
  }
}

TEST_F(FioFujiTest, DataFileBesideAndPartialImage) {
  // Only scan.IMG beside scan.inf; a 5 x 4 image into arrays of 3 x 2.
  std::string img;
  for (int i = 0; i < 20; ++i) img += static_cast<char>(i * 10);
  write("scan.IMG", img);
  const std::string path = write("scan.inf", inf("abc", "50", "8", "5", "4", "4000", "4"));
  std::string out;
  Arrays a = read(path, 3, 2, &out);
  ASSERT_EQ(a.ret, 0) << out;
  EXPECT_EQ(a.xn, 3);
  EXPECT_EQ(a.yn, 2);
  // With five pixels to a file row, this is byte 5 + 2 = 7, holding 70. Stepping by the array
  // width of 3 would give 50 instead.
  EXPECT_NEAR(a.at(3, 2), linear(4000, 4, 8, 70), 1e-3);  // file row 2, column 3
  EXPECT_FLOAT_EQ(a.xp, 9.0f);  // the letters: the caller's size and a warning
  EXPECT_NE(out.find("WARNING: X pixel size not properly defined"), std::string::npos);
  EXPECT_NE(out.find("INFO: Full image size =         5 *         4 pixels"), std::string::npos);
  EXPECT_NE(out.find("WARNING: The image is bigger than the presently defined program arrays"),
            std::string::npos);
}

TEST_F(FioFujiTest, HeadersThatCannotBeUsed) {
  // 64 bytes are plenty for the 2 x 2 headers, so those fail on the header alone. The 8 x 8 image
  // of 16 bits needs 128 bytes and fails on the data file.
  write("scan.img", std::string(64, '\x10'));
  struct Case {
    const char* what;
    std::string header;
    std::string file, reason;  // the one line: the file at fault and the reason
  } cases[] = {
      {"letters for the sensitivity", inf("100", "100", "8", "2", "2", "abc", "4"), "scan.inf",
       "its header does not define the sensitivity"},
      {"sensitivity 0", inf("100", "100", "8", "2", "2", "0", "4"), "scan.inf",
       "its header does not define the sensitivity"},
      {"20 bits", inf("100", "100", "20", "2", "2", "4000", "4"), "scan.inf",
       "its header does not define the number of bits (8 to 16)"},
      {"width 0", inf("100", "100", "8", "0", "2", "4000", "4"), "scan.inf",
       "its header does not define the number of pixels in X-direction"},
      {"a short header", "a\nb\nc\n100\n100\n8\n", "scan.inf",
       "its header does not define the number of pixels in X-direction, number of pixels in "
       "Y-direction, sensitivity, latitude"},
      {"an empty header", "", "scan.inf", "the file is empty"},
      {"an image larger than its file", inf("100", "100", "16", "8", "8", "4000", "4"),
       "scan.img", "it is shorter than the image its header describes"},
      // The defaults of the pixel sizes are said only of an image read.
      {"an image larger than its file, without pixel sizes",
       inf("abc", "def", "16", "8", "8", "4000", "4"), "scan.img",
       "it is shorter than the image its header describes"},
  };
  for (const Case& c : cases) {
    std::string out;
    // Rewriting scan.inf replaces the previous header, while scan.img stays the same for all
    // cases.
    Arrays a = read(write("scan.inf", c.header), 8, 8, &out);
    EXPECT_NE(a.ret, 0) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    EXPECT_EQ(a.data[0], -7.0f) << c.what;
    EXPECT_EQ(warning_lines(out), "WARNING: The file " + (dir_ / c.file).string() +
                                      " could not be read: " + c.reason + "\n")
        << c.what;
    EXPECT_FALSE(FIO_STREAMS.in_open);
  }
}

TEST_F(FioFujiTest, MenusReachTheReaders) {
  write("menu.img", std::string(4, '\x80'));
  const std::string path = write("menu.inf", inf("100", "100", "8", "2", "2", "4000", "4"));
  // The first answer picks the format at the menu, the second names the header file.
  ConsoleCapture console("FUJI BAS-2000\n" + path + "\n");
  FIO_INPUT_STATE = {};
  Arrays a(4, 4);
  bool defined = false;
  std::string name = "x";
  int status = ST_GOOD();
  FIO_INPUT(4, 4, name, a.variances, defined, a.xn, a.yn, a.x.data(), a.y.data(), a.data.data(),
            a.var.data(), a.title, a.xl, a.yl, a.zl, a.xp, a.yp, status);
  EXPECT_TRUE(defined) << console.output();
  // The pixels are 0x80, or 128 of 256, the middle of the 8-bit scale, hence 100.
  EXPECT_NEAR(a.at(1, 1), 100.0f, 1e-3);
  FioRecognition found;
  fio_recognise_format((dir_ / "menu.img").string(), found, status);
  EXPECT_EQ(found.format, "FUJI BAS-2000");
  // Given the data file, recognition hands back the header file beside it, the one the reader has
  // to be asked for.
  EXPECT_EQ(found.file_name, path);
}

}  // namespace
