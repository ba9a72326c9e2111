// TIFF structure, the TIFF / ImageQuant reader and the TIFF writer, against
// files laid out by hand and files made by libtiff's tools.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "fio_streams.h"
#include "temp_file.h"
#include "warning_lines.h"
#include "tiff_bytes.h"

namespace {

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Image {
  Image(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax, -9.0f), y(ymax, -9.0f), data(xmax * ymax, -9.0f),
        var(xmax * ymax, -9.0f) {}
  int xmax, ymax;
  std::vector<float> x, y, data, var;
  bool variances = true;
  int retstat = -9, xn = -9, yn = -9;
  std::string title, xl, yl, zl;
  float at(int c, int r) const { return data[(r - 1) * xmax + (c - 1)]; }
  float& ref(int c, int r) { return data[(r - 1) * xmax + (c - 1)]; }
  // The keyboard road asks for the region, offering the saved one as at the
  // start of a run (or, with KEEP_REGION, the one the test set); the
  // graphical one is given a file and re-uses the saved region, here the
  // whole of the arrays.
  bool keep_region = false;
  void read(bool gui, bool iq, std::string name, int& status) {
    if (gui)
      FIO_IQ_STATE = {1, 1, xmax, ymax, 1, 1};
    else if (!keep_region)
      FIO_IQ_STATE = FioIqState{};
    FIO_IN_IQ(gui, !gui, iq, iq, xmax, ymax, variances, name, retstat, xn, yn, x.data(),
              y.data(), data.data(), var.data(), title, xl, yl, zl, status);
  }
};

class FioTiffTest : public ::testing::Test {
 protected:
  // The reader's saved region and byte order, as at the start of a run.
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    FIO_IQ_STATE = {};
  }
  void TearDown() override {
    FIO_IQ_STATE = {};
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  std::filesystem::path dir_ = test_temp_path("fio_tiff");
};

std::vector<std::int64_t> ramp(int w, int h, std::int64_t scale, std::int64_t offset) {
  std::vector<std::int64_t> v(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int64_t>(i % 251) * scale + offset;
  return v;
}

// Size of image 1 of a file.
void image_size(const std::string& file, int& retstat, std::int64_t& x, std::int64_t& y,
                int& status) {
  int ret = 0, stream = 0;
  FIO_FILEOPEN(file, "READ", ret, stream, status);
  ASSERT_EQ(ret, 0);
  FIO_TIFF_IMAGESIZE(stream, 1, retstat, x, y, status);
  FIO_FILECLOSEC(stream, ret);
}

TEST_F(FioTiffTest, IntegersOfEitherOrderAndSign) {
  const std::uint8_t b[] = {0xFF, 0xFE};
  EXPECT_EQ(FIO_TIFF_INTEGER(b, 2, false, true), 65279);
  EXPECT_EQ(FIO_TIFF_INTEGER(b, 2, false, false), -257);
  EXPECT_EQ(FIO_TIFF_INTEGER(b, 2, true, true), 65534);
  const std::uint8_t l[] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(FIO_TIFF_INTEGER(l, 4, true, true), 4294967295LL);
  EXPECT_EQ(FIO_TIFF_INTEGER(l, 4, true, false), -1);
}

TEST_F(FioTiffTest, ImageSizeInBothOrders) {
  for (bool big : {false, true}) {
    TiffBytes t(big);
    t.header();
    t.directory(8, {{256, {3, 1, 1024}}, {257, {4, 1, 768}}});
    const std::string file = path("size.tif");
    write_bytes(file, t.str());
    ConsoleCapture console;
    int status = ST_GOOD(), ret = -9;
    std::int64_t x = 0, y = 0;
    image_size(file, ret, x, y, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 768);
  }
}

TEST_F(FioTiffTest, ImageSizeRefusals) {
  struct Case {
    std::string bytes;
    int retstat;
    int status;
    const char* message;
  };
  TiffBytes no_height(false), two_values(false), cut(false);
  no_height.header();
  no_height.directory(8, {{256, {3, 1, 10}}});
  two_values.header();
  two_values.directory(8, {{256, {3, 2, 10}}, {257, {3, 1, 10}}});
  cut.header(4000);
  const Case cases[] = {
      {"GIF89a\x01\x02", 3, ST_GOOD(),
       "WARNING: Bad TIFF file, tiff version =      14406\n"},
      {std::string("II+\0\x08\0\0\0", 8), 3, ST_GOOD(), "WARNING: Bad TIFF file, tiff version =         43\n"},
      {"II*", 3, ST_GOOD(), "values:\n \n             0   73   42    0    0    0    0    0\n"},
      {no_height.str(), 5, ST_GOOD(), ""},
      {two_values.str(), 0, 181005, "WARNING: TIFF Integer tag contains        2 values\n"},
      {cut.str(), 0, 181005, ""},
  };
  for (const Case& c : cases) {
    const std::string file = path("bad.tif");
    write_bytes(file, c.bytes);
    FIO_IQ_STATE.big_endian = false;  // as at the start of a run
    ConsoleCapture console;
    int status = ST_GOOD(), ret = 0;
    std::int64_t x = 0, y = 0;
    image_size(file, ret, x, y, status);
    EXPECT_EQ(status, c.status) << c.message;
    if (c.status == ST_GOOD()) { EXPECT_EQ(ret, c.retstat) << c.message; }
    EXPECT_NE(console.output().find(c.message), std::string::npos) << console.output();
    if (c.bytes.rfind("GIF", 0) == 0) {
      EXPECT_NE(console.output().find("\n            71   73   70   56   57   97    1    2\n"),
                std::string::npos);
    }
  }
}

TEST_F(FioTiffTest, IntsFromTheEntryOrAnOffset) {
  TiffBytes t(false);
  t.header();
  t.put(200, 7, 4);
  t.put(204, 70000, 4);
  t.put(208, 9, 4);
  const std::string file = path("ints.tif");
  write_bytes(file, t.str());
  ConsoleCapture console;
  int status = ST_GOOD(), ret = 0, stream = 0;
  FIO_FILEOPEN(file, "READ", ret, stream, status);
  std::uint8_t entry[12] = {0x11, 0x01, 4, 0, 3, 0, 0, 0, 200, 0, 0, 0};
  std::int64_t values[3] = {0, 0, 0}, n = 0;
  std::uint8_t buffer[12];
  FIO_TIFF_INTS(stream, entry, false, 3, ret, n, values, buffer, status);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(values[1], 70000);
  EXPECT_EQ(values[2], 9);
  FIO_TIFF_INTS(stream, entry, false, 2, ret, n, values, buffer, status);
  EXPECT_EQ(ret, 1);
  EXPECT_EQ(n, 3);
  std::uint8_t pair[12] = {0x11, 0x01, 3, 0, 2, 0, 0, 0, 5, 0, 6, 0};
  FIO_TIFF_INTS(stream, pair, false, 3, ret, n, values, buffer, status);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], 6);
  EXPECT_EQ(status, ST_GOOD());
  FIO_FILECLOSEC(stream, ret);
}

// Hand-made files of every depth, order and strip layout read back flipped
// in Y; ImageQuant mirrors X and squares 16/32-bit values.
TEST_F(FioTiffTest, HandMadeFilesReadFlipped) {
  struct Case {
    int bits;
    bool big;
    int rows;
    bool iq;
    std::int64_t scale, offset;
  };
  const Case cases[] = {{8, false, 0, false, 1, 0},    {8, true, 7, false, 1, 0},
                        {16, false, 13, false, 257, 3}, {16, true, 0, false, 257, 3},
                        {32, false, 0, false, -100000, 5}, {32, true, 9, false, 100000, -5},
                        {16, true, 11, true, 97, 1000},  {8, false, 0, true, 1, 0}};
  const int w = 100, h = 50;
  for (const Case& c : cases) {
    const auto v = ramp(w, h, c.scale, c.offset);
    const std::string file = path("hand.tif");
    // The 32-bit ramps run below 0: their files say they are signed.
    write_bytes(file, tiff_image(c.big, w, h, c.bits, v, c.rows, [&](std::map<int, TiffEntry>& e) {
                  if (c.bits == 32) e[339] = {3, 1, 2};
                }));
    ConsoleCapture console;
    Image im(120, 60);
    int status = ST_GOOD();
    im.read(true, c.iq, file, status);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_EQ(im.retstat, 0) << console.output();
    ASSERT_EQ(im.xn, w);
    ASSERT_EQ(im.yn, h);
    for (int r = 1; r <= h; ++r)
      for (int x = 1; x <= w; ++x) {
        const int fc = c.iq ? w + 1 - x : x;
        double e = static_cast<double>(v[(h - r) * w + (fc - 1)]);
        if (c.iq && c.bits >= 16) e = e * e / 21471.0;
        ASSERT_NEAR(im.at(x, r), e, std::abs(e) * 1e-6) << c.bits << " " << x << " " << r;
      }
    EXPECT_FLOAT_EQ(im.x[0], 0.5f);
    EXPECT_FLOAT_EQ(im.y[1], 1.5f);
    EXPECT_EQ(im.title, "hand.tif");
    EXPECT_EQ(im.zl, "Intensity");
  }
}

// The title is the file's own name without its folder, whatever the folder
// (one of more than 80 characters would push the name out of the title),
// read from the keyboard or the graphical input.
TEST_F(FioTiffTest, TitleIsTheFileNameWithoutItsFolder) {
  const std::filesystem::path folder = dir_ / std::string(90, 'f');
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "sample_0001.tif").string();
  write_bytes(file, tiff_image(false, 4, 3, 8, ramp(4, 3, 1, 0), 0));
  for (const bool gui : {true, false}) {
    ConsoleCapture console(gui ? "" : file + "\n1\n1\n1\n1\n4\n3\n");
    Image im(4, 3);
    int status = ST_GOOD();
    im.read(gui, false, file, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_EQ(im.retstat, 0) << console.output();
    EXPECT_EQ(im.title, "sample_0001.tif") << gui;
  }
}

TEST_F(FioTiffTest, ImageQuantSquareRootCoding) {
  const std::string file = path("iq.tif");
  write_bytes(file, tiff_image(false, 2, 1, 16, {1000, 21471}, 0));
  ConsoleCapture console;
  Image im(4, 4);
  int status = ST_GOOD();
  im.read(true, true, file, status);
  ASSERT_EQ(im.retstat, 0);
  EXPECT_NEAR(im.at(2, 1), 46.574, 1e-3);  // mirrored: file column 1
  EXPECT_FLOAT_EQ(im.at(1, 1), 21471.0f);
}

TEST_F(FioTiffTest, KeyboardRegionAndRebin) {
  const int w = 100, h = 50;
  const auto v = ramp(w, h, 1, 0);
  const std::string file = path("rebin.tif");
  write_bytes(file, tiff_image(false, w, h, 8, v, 0));
  {
    ConsoleCapture console(file + "\n2\n2\n1\n1\n100\n50\n");
    Image im(200, 100);
    int status = ST_GOOD();
    im.read(false, false, file, status);
    ASSERT_EQ(im.retstat, 0) << console.output();
    ASSERT_EQ(im.xn, 50);
    ASSERT_EQ(im.yn, 25);
    EXPECT_FLOAT_EQ(im.x[0], 1.0f);
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 50; ++c) {
        double sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int raw_row = 2 * r - 1 + dy, col = 2 * c - 1 + dx;
            sum += static_cast<double>(v[(h - raw_row) * w + col - 1]);
          }
        ASSERT_FLOAT_EQ(im.at(c, r), static_cast<float>(sum));
      }
  }
  {
    ConsoleCapture console(file + "\n1\n1\n1\n1\n120\n50\n");
    Image im(200, 100);
    int status = ST_GOOD();
    im.read(false, false, file, status);
    EXPECT_EQ(im.retstat, 0);
    EXPECT_EQ(im.xn, 100);
    EXPECT_NE(console.output().find("WARNING: Image does not contain all of desired region"),
              std::string::npos);
  }
  {
    ConsoleCapture console(file + "\n1\n1\n150\n1\n160\n50\n");
    Image im(200, 100);
    int status = ST_GOOD();
    im.read(false, false, file, status);
    EXPECT_EQ(im.retstat, 1);
    EXPECT_EQ(im.xn, -9);  // unchanged
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + file + " could not be read: the region asked for (columns "
              "150 to 160, rows 1 to 50) lies outside its 100 * 50 pixels\n");
  }
}

// Rows far longer than any region: only the region's bytes are read, so
// files that hold little more than those bytes (or are sparse) are input,
// and sizes beyond the pixel numbers are refused with a message.
// A region kept from an earlier, larger image is offered fitted to a
// smaller one: every default is one its question takes, so that each
// question is asked once and the script's next line is left alone; a
// left-hand pixel typed beyond the image is offered as its own right-hand
// one, and the image then holds none of the region.
TEST_F(FioTiffTest, AKeptRegionIsOfferedFittedToTheImage) {
  const std::string file = path("small.tif");
  write_bytes(file, tiff_image(false, 4, 3, 8, ramp(4, 3, 1, 1), 0));
  struct Case {
    const char* name;
    const char* answers;  // after the file name
    int retstat, xn, yn;
    const char* right_hand;  // the right-hand question as asked
  };
  const Case cases[] = {
      {"defaults", "\n\n\n\n\n\n", 0, 4, 3,
       "RIGHT-HAND PIXEL OF IMAGE REGION (Range: 1 to 16) [4]"},
      {"left-hand beyond", "\n\n9\n\n\n\n", 1, 7, 7,
       "RIGHT-HAND PIXEL OF IMAGE REGION (Range: 9 to 24) [9]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console(file + "\n" + c.answers + "NEXT LINE\n");
    Image im(16, 16);
    im.xn = im.yn = 7;
    im.keep_region = true;
    FIO_IQ_STATE = FioIqState{150, 40, 160, 50, 5, 3, false, 200, 100};
    int status = ST_GOOD();
    im.read(false, false, file, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(im.retstat, c.retstat);
    EXPECT_EQ(im.xn, c.xn);
    EXPECT_EQ(im.yn, c.yn);
    const std::string out = console.output();
    for (const char* question :
         {"X REBIN NUMBER (Range: 1 to 4) [1]", "Y REBIN NUMBER (Range: 1 to 3) [1]",
          "LEFT-HAND PIXEL OF IMAGE REGION [1]", "LOWER PIXEL OF IMAGE REGION [1]", c.right_hand,
          "UPPER PIXEL OF IMAGE REGION (Range: 1 to 16) [3]"}) {
      std::size_t n = 0;
      for (std::size_t at = out.find(question); at != std::string::npos;
           at = out.find(question, at + 1))
        ++n;
      EXPECT_EQ(n, 1u) << question << "\n" << out;
    }
    EXPECT_EQ(out.find("NEXT LINE"), std::string::npos) << out;
  }
}

// The region kept from an image serves the next image of its size, at the
// keyboard (offered) and for a given file (re-used); an image of another
// size is offered and read whole, never cut or shifted by it.
TEST_F(FioTiffTest, AKeptRegionServesImagesOfItsSizeOnly) {
  struct Case {
    const char* name;
    int width, height;
    bool gui;
    const char* left_hand;  // the keyboard's question as asked
    int xn, yn;
    float first;  // DATA(1, 1)
  };
  // Columns 2..3 and rows 2..3 (from the bottom) of a 4 x 3 image: file
  // row 2, column 2 is its first pixel, 6; of the whole 4 x 3 image file
  // row 3, column 1, 9; of a 6 x 5 image file row 5, column 1, 25.
  const Case cases[] = {
      {"keyboard, same size", 4, 3, false, "LEFT-HAND PIXEL OF IMAGE REGION [2]", 3, 2, 6.0f},
      {"keyboard, other size", 6, 5, false, "LEFT-HAND PIXEL OF IMAGE REGION [1]", 6, 5, 25.0f},
      {"given file, same size", 4, 3, true, "", 2, 2, 6.0f},
      {"given file, other size", 6, 5, true, "", 6, 5, 25.0f},
      {"given file, narrower", 2, 3, true, "", 2, 3, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("kept.tif");
    write_bytes(file, tiff_image(false, c.width, c.height, 8, ramp(c.width, c.height, 1, 1), 0));
    FIO_IQ_STATE = FioIqState{2, 2, 3, 3, 1, 1, false, 4, 3};
    ConsoleCapture console(c.gui ? "" : file + "\n\n\n\n\n\n\n");
    Image im(8, 8);
    std::string name = file;
    int status = ST_GOOD();
    FIO_IN_IQ(c.gui, !c.gui, false, false, 8, 8, im.variances, name, im.retstat, im.xn, im.yn,
              im.x.data(), im.y.data(), im.data.data(), im.var.data(), im.title, im.xl, im.yl,
              im.zl, status);
    ASSERT_EQ(im.retstat, 0) << console.output();
    EXPECT_EQ(im.xn, c.xn);
    EXPECT_EQ(im.yn, c.yn);
    EXPECT_EQ(im.at(1, 1), c.first);
    EXPECT_EQ(console.output().find("desired region"), std::string::npos) << console.output();
    if (!c.gui) {
      EXPECT_NE(console.output().find(c.left_hand), std::string::npos) << console.output();
    }
  }
}

TEST_F(FioTiffTest, LongRowsReadOnlyTheRegion) {
  struct Case {
    const char* name;
    std::uint32_t width;
    int bits;
    bool iq;
    int left, right;               // region asked for
    std::uint64_t at;              // file offset of the bytes below
    std::vector<std::uint8_t> bytes;
    std::vector<float> want;       // DATA(1..), empty: refused
    const char* message;
  };
  const std::uint32_t w16 = 1500000000u, w8 = 2000000000u, w12 = 1000001u;
  const Case cases[] = {
      // The first 4 pixels of a 1.5e9-pixel 16-bit row; the file ends there.
      {"16 bits", w16, 16, false, 1, 4, 512, {1, 0, 2, 0, 0, 1, 4, 0}, {1, 2, 256, 4}, ""},
      // ImageQuant runs from the right: columns 1..4 are the last four.
      {"8 bits mirrored", w8, 8, true, 1, 4, 512 + w8 - 4, {10, 20, 30, 40}, {40, 30, 20, 10}, ""},
      // The last three 12-bit pixels of an odd row: a pair and a half.
      {"12 bits", w12, 12, false, 999999, 1000001, 512 + 1499997,
       {0xAB, 0xC1, 0x23, 0x45, 0x60}, {0xABC, 0x123, 0x456}, ""},
      {"too wide", 3000000000u, 8, false, 1, 4, 512, {1, 2, 3, 4}, {},
       " could not be read: its image of 3000000000 * 1 pixels is too large to be input (at most "
       "2147483647 in each direction)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBytes t(false);
    t.header();
    t.directory(8, {{256, {4, 1, c.width}}, {257, {4, 1, 1}},
                    {258, {3, 1, static_cast<std::uint32_t>(c.bits)}}, {259, {3, 1, 1}},
                    {273, {4, 1, 512}}});
    const std::string file = path("long.tif");
    write_bytes(file, t.str());
    std::filesystem::resize_file(file, c.at);  // sparse up to the pixels
    {
      std::ofstream out(file, std::ios::binary | std::ios::app);
      out.write(reinterpret_cast<const char*>(c.bytes.data()),
                static_cast<std::streamsize>(c.bytes.size()));
    }
    ConsoleCapture console(file + "\n1\n1\n" + std::to_string(c.left) + "\n1\n" +
                           std::to_string(c.right) + "\n1\n");
    Image im(4, 2);
    int status = ST_GOOD();
    im.read(false, c.iq, file, status);
    EXPECT_EQ(status, ST_GOOD());
    if (c.want.empty()) {
      EXPECT_EQ(im.retstat, 1);
      EXPECT_EQ(im.xn, -9);
      EXPECT_NE(console.output().find(c.message), std::string::npos) << console.output();
      continue;
    }
    ASSERT_EQ(im.retstat, 0) << console.output();
    ASSERT_EQ(im.xn, static_cast<int>(c.want.size()));
    ASSERT_EQ(im.yn, 1);
    for (std::size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(im.data[i], c.want[i]) << i;
  }
}

// Every refusal of a TIFF file, on both roads of the reader (the keyboard,
// asking the region with its defaults, and the window's given file): the
// caller's size and data stay, and one line names the file with its own
// reason, counted as a file not read (so that the input names it no more),
// after the reader's own warning where it writes one.  (A file that is no
// TIFF at all is named by the input, with the reason it finds.)
TEST_F(FioTiffTest, EveryRefusalNamesTheFileAndItsReason) {
  using Entries = std::map<int, TiffEntry>;
  struct Case {
    const char* name;
    void (*tweak)(Entries&);
    std::size_t cut;      // bytes removed from the end
    const char* reason;
  };
  // A 4 x 3 8-bit image of one strip: the directory of 12 entries at 8,
  // the pixels from byte 162 to the end at 174.
  const Case cases[] = {
      {"compressed", [](Entries& e) { e[259] = {3, 1, 5}; }, 0,
       "its pixels are compressed (Compression 5), which is not read"},
      {"rows per strip 0", [](Entries& e) { e[278] = {4, 1, 0}; }, 0, "its rows per strip (tag 278) are 0"},
      {"no bits", [](Entries& e) { e.erase(258); }, 0,
       "its image directory has no bits per pixel entry (tag 258)"},
      {"no strips", [](Entries& e) { e.erase(273); }, 0,
       "its image directory has no strip addresses (tag 273)"},
      {"tiles", [](Entries& e) {
         e.erase(273);
         e[322] = {3, 1, 16};
         e[323] = {3, 1, 16};
         e[324] = {4, 1, 162};
         e[325] = {4, 1, 12};
       }, 0,
       "its image is stored in tiles, which are not read (only strips are)"},
      // Strip addresses beside the tiles do not make the tiles strips.
      {"tiles and strips", [](Entries& e) {
         e[322] = {3, 1, 16};
         e[323] = {3, 1, 16};
         e[324] = {4, 1, 162};
         e[325] = {4, 1, 12};
       }, 0,
       "its image is stored in tiles, which are not read (only strips are)"},
      // Two things that cannot be decoded: the first is named.
      {"24 bits, compressed", [](Entries& e) {
         e[258] = {3, 1, 24};
         e[259] = {3, 1, 5};
       }, 0,
       "it has 24 bits per pixel, which are not read (8, 12, 16 or 32 are)"},
      {"few strips", [](Entries& e) { e[278] = {4, 1, 1}; }, 0,
       "its 3 rows need 3 strips of 1 rows, and it gives the addresses of 1"},
      {"sample format 4", [](Entries& e) { e[339] = {3, 1, 4}; }, 0,
       "its samples are of sample format 4 in 8 bits, which is not read"},
      {"16-bit floats", [](Entries& e) {
         e[258] = {3, 1, 16};
         e[339] = {3, 1, 3};
       }, 0,
       "its samples are of sample format 3 in 16 bits, which is not read"},
      {"rgb", [](Entries& e) { e[277] = {3, 1, 3}; }, 0,
       "it has 3 samples per pixel, where only images of one (grey-scale) are read"},
      {"cut short", [](Entries&) {}, 10,
       "it is cut short: strip 1 (from byte 162) reaches beyond its end (164 bytes)"},
      {"strip past the end", [](Entries& e) { e[273] = {4, 1, 100000}; }, 0,
       "the address of strip 1 (from byte 100000) lies beyond its end (174 bytes)"},
      {"bits 7", [](Entries& e) { e[258] = {3, 1, 7}; }, 0,
       "it has 7 bits per pixel, which are not read (8, 12, 16 or 32 are)"},
      {"many strips", [](Entries& e) { e[273] = {4, 1200, 8}; }, 0,
       "its image is cut into 1200 strips, more than the 1000 that are read"},
      // The region's rows lie some 2^31 rows of 2^33 bytes into the one
      // strip: further than any file, and than a 64-bit byte count.
      {"huge image", [](Entries& e) {
         e[256] = {4, 1, 2147483647};
         e[257] = {4, 1, 2147483647};
         e[258] = {3, 1, 32};
       }, 0,
       "it is cut short: strip 1 (from byte 162) reaches beyond its end (174 bytes)"},
      // Refused at the image size, before any region is asked.
      {"no width", [](Entries& e) { e.erase(256); }, 0,
       "its image directory has no width entry (tag 256)"},
      {"no height", [](Entries& e) { e.erase(257); }, 0,
       "its image directory has no height entry (tag 257)"},
      {"width 0", [](Entries& e) { e[256] = {3, 1, 0}; }, 0,
       "its image directory gives a size of 0 * 3 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = tiff_image(false, 4, 3, 8, ramp(4, 3, 1, 1), 0, c.tweak);
    bytes.resize(bytes.size() - c.cut);
    const std::string file = path("refused.tif");
    write_bytes(file, bytes);
    for (const bool gui : {false, true}) {
      SCOPED_TRACE(gui ? "given file" : "keyboard");
      FIO_IQ_STATE.big_endian = false;  // as at the start of a run
      ConsoleCapture console(gui ? "" : file + "\n\n\n\n\n\n\n");  // region defaults
      Image im(8, 8);
      im.xn = 7;
      int status = ST_GOOD();
      const long named_before = IO_DBDB.FILES_NOT_READ;
      im.read(gui, false, file, status);
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_EQ(im.retstat, 1);
      EXPECT_EQ(im.xn, 7);  // the caller's size stays
      for (float v : im.data) ASSERT_EQ(v, -9.0f);  // and the data
      const std::string out = console.output();
      // The one warning: the file and the reason.
      EXPECT_EQ(warning_lines(out),
                "WARNING: The file " + file + " could not be read: " + c.reason + "\n")
          << out;
      EXPECT_EQ(IO_DBDB.FILES_NOT_READ, named_before + 1);
    }
  }
  // Strips of two rows, the last a byte short: refused before the whole
  // first strip is decoded into the caller's data.
  std::string bytes = tiff_image(false, 4, 4, 8, ramp(4, 4, 1, 1), 2);
  bytes.pop_back();
  write_bytes(path("short.tif"), bytes);
  ConsoleCapture console;
  Image im(8, 8);
  int status = ST_GOOD();
  im.read(true, false, path("short.tif"), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(im.retstat, 1) << console.output();
  for (float v : im.data) ASSERT_EQ(v, -9.0f);
}

// A strip list is taken only where its values are read as stored: a SHORT
// pair in the entry, a LONG or SHORT list at an offset, one value of any
// integer type.  Any other list (whose count says more values than the two
// halves of the value field) is refused with its type named, and the
// caller's data stay.
TEST_F(FioTiffTest, StripListsOnlyOfTypesThatCanBeRead) {
  using Entries = std::map<int, TiffEntry>;
  // A 4 x 2 8-bit image of one row a strip: strip 1 at 100, strip 2 at 104.
  const auto image = [](int type, std::uint32_t count, std::uint32_t value) {
    TiffBytes t(false);
    t.header();
    t.directory(8, Entries{{256, {3, 1, 4}},
                           {257, {3, 1, 2}},
                           {258, {3, 1, 8}},
                           {259, {3, 1, 1}},
                           {273, {type, count, value}},
                           {278, {3, 1, 1}}});
    t.put(8 + 2 + 12 * 4 + 8, value, 4);  // all four bytes of the value field
    t.put(80, 100, 4);  // a LONG list at 80
    t.put(84, 104, 4);
    for (int i = 0; i < 8; ++i) t.put(100 + i, 10 + i, 1);
    return t.str();
  };
  struct Case {
    const char* name;
    int type;
    std::uint32_t count, value;
    bool read;
  };
  const Case cases[] = {
      {"SHORT pair in the entry", 3, 2, 100 | (104u << 16), true},
      {"LONG list at an offset", 4, 2, 80, true},
      {"unknown type, a huge count", 65535, 0xff1e0003u, 100 | (104u << 16), false},
      {"BYTE list", 1, 2, 100 | (104u << 16), false},
      {"SSHORT list", 8, 2, 100 | (104u << 16), false},
      {"SLONG list", 9, 2, 80, false},
      {"RATIONAL", 5, 1, 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("strips.tif");
    write_bytes(file, image(c.type, c.count, c.value));
    ConsoleCapture console;
    Image im(8, 8);
    im.xn = 7;
    int status = ST_GOOD();
    im.read(true, false, file, status);
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    if (c.read) {
      ASSERT_EQ(im.retstat, 0) << out;
      ASSERT_EQ(im.xn, 4);
      // The file's top row (10..13) is the program's row 2.
      for (int x = 1; x <= 4; ++x) {
        EXPECT_EQ(im.at(x, 2), 9.0f + x);
        EXPECT_EQ(im.at(x, 1), 13.0f + x);
      }
    } else {
      EXPECT_EQ(im.retstat, 1);
      EXPECT_EQ(im.xn, 7);
      EXPECT_EQ(im.at(1, 1), -9.0f);  // the data before stay
      EXPECT_EQ(warning_lines(out),
                "WARNING: The file " + file + " could not be read: its strip addresses are "
                "stored as TIFF field type " + std::to_string(c.type) + ", which cannot be read "
                "as a list of " + std::to_string(c.count) + "\n")
          << out;
    }
  }
}

// The file that once crashed the reader, laid out as it was found: 4 x
// 268435459 16-bit pixels of one row a strip, whose StripOffsets entry has
// field type 65535 and a count of 4280156163.  The keyboard's default
// region reaches strips far beyond the two values the entry holds.
TEST_F(FioTiffTest, AHugeStripCountOfAnUnknownTypeIsRefused) {
  const unsigned char bytes[] = {
      0x4d, 0x4d, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x08, 0x00, 0x07, 0x01, 0x00, 0x00, 0x03, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x01, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01,
      0x10, 0x00, 0x00, 0x03, 0x01, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10, 0x00,
      0x00, 0x01, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x06,
      0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x11, 0xff, 0xff, 0xff,
      0x1e, 0x00, 0x03, 0x00, 0x00, 0x00, 0x9e, 0x01, 0x16, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01,
      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x40, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xd1, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xfb, 0x00, 0x00, 0x00, 0xaa, 0x00, 0x00,
      0x00, 0xb2, 0x00, 0x00, 0x00, 0xba, 0x00, 0x00, 0x01, 0x84, 0x04, 0xb0, 0x05, 0x08, 0x35,
      0x09, 0x60, 0x0a, 0x8c, 0x0b, 0xb8, 0x0c, 0xe4};
  static_assert(sizeof bytes == 188);
  const std::string file = path("strip-count.tif");
  write_bytes(file, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  for (const int road : {0, 1, 2, 3}) {
    const bool gui = road >= 2, iq = road % 2 == 1;
    SCOPED_TRACE(std::string(gui ? "given file" : "keyboard, default region") +
                 (iq ? ", ImageQuant" : ", TIFF"));
    // File name, then the default of every region question.
    ConsoleCapture console(gui ? "" : file + "\n\n\n\n\n\n\n");
    Image im(16, 16);
    im.xn = 7;
    int status = ST_GOOD();
    im.read(gui, iq, file, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(im.retstat, 1);
    EXPECT_EQ(im.xn, 7);
    EXPECT_EQ(im.at(3, 3), -9.0f);
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + file + " could not be read: its strip addresses are stored "
              "as TIFF field type 65535, which cannot be read as a list of 4280156163\n")
        << console.output();
  }
}

TEST_F(FioTiffTest, AStructureBeyondTheEndIsARefusalNamingTheFile) {
  // The first directory past the end (both byte orders), a directory whose
  // entries or strip list run past it, entries that cannot be read as the
  // one integer they must hold: one line naming the file and the reason,
  // a good status.
  using Entries = std::map<int, TiffEntry>;
  const std::string good = tiff_image(false, 4, 3, 8, ramp(4, 3, 1, 1), 0);
  std::string entries_cut = "II" + std::string("\x2a\x00\x08\x00\x00\x00", 6);
  entries_cut += std::string("\x09\x00", 2) + std::string(20, '\0');  // 9 entries announced
  struct Case {
    const char* name;
    std::string bytes;
    const char* what;
  } cases[] = {
      {"little", "II" + std::string("\x2a\x00\xa0\x86\x01\x00", 6) + std::string(64, '\0'),
       "it is damaged or cut: its first image directory (byte 100000) lies beyond the end of the file (72 bytes)"},
      {"big", "MM" + std::string("\x00\x2a\x7f\xff\xff\xff", 6),
       "it is damaged or cut: its first image directory (byte 2147483647) lies beyond the end of the file (8 "
       "bytes)"},
      {"entries", entries_cut, "it is damaged or cut: its image directory reaches beyond the end of the file"},
      // Read by the pixel reader after the size: the strip list, and
      // entries that must hold one integer.
      {"strip list", tiff_image(false, 4, 3, 8, ramp(4, 3, 1, 1), 2,
                                [](Entries& e) { e[273] = {4, 2, 100000}; }),
       "it is damaged or cut: its list of strip addresses reaches beyond the end of the file"},
      {"three bit depths", tiff_image(false, 4, 3, 8, ramp(4, 3, 1, 1), 0,
                                      [](Entries& e) { e[258] = {3, 3, 150}; }),
       "an entry of its image directory does not hold the single integer it must"},
      {"rational rows per strip", tiff_image(false, 4, 3, 8, ramp(4, 3, 1, 1), 0,
                                             [](Entries& e) { e[278] = {5, 1, 150}; }),
       "an entry of its image directory does not hold the single integer it must"},
      {"two widths", tiff_image(false, 4, 3, 8, ramp(4, 3, 1, 1), 0,
                                [](Entries& e) { e[256] = {3, 2, 4}; }),
       "an entry of its image directory does not hold the single integer it must"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("far.tif");
    write_bytes(file, c.bytes);
    for (const bool gui : {true, false}) {
      ConsoleCapture console(gui ? "" : file + "\n\n\n\n\n\n\n");  // region defaults
      Image im(8, 8);
      im.xn = 7;
      int status = ST_GOOD();
      ST_DBPOSITION.position.clear();
      im.read(gui, false, file, status);
      EXPECT_EQ(status, ST_GOOD()) << console.output();
      EXPECT_EQ(ST_DBPOSITION.position, "");
      EXPECT_NE(im.retstat, 0);
      EXPECT_EQ(im.xn, 7);
      EXPECT_NE(console.output().find("WARNING: The file " + file + " could not be read: " +
                                      c.what + "\n"),
                std::string::npos)
          << console.output();
    }
  }
  // The stream was closed each time: a good file still reads.
  write_bytes(path("good.tif"), good);
  ConsoleCapture console;
  Image im(8, 8);
  int status = ST_GOOD();
  im.read(true, false, path("good.tif"), status);
  EXPECT_EQ(im.retstat, 0) << console.output();
}

// Pixel values are taken as stored whichever way the file says they are
// shown (0 white is zero, 1 black is zero).
TEST_F(FioTiffTest, BothPhotometricInterpretationsReadAlike) {
  for (const std::uint32_t photometric : {0u, 1u}) {
    const std::string file = path("photometric.tif");
    write_bytes(file, tiff_image(false, 2, 1, 8, {3, 200}, 0, [&](std::map<int, TiffEntry>& e) {
                  e[262] = {3, 1, photometric};
                }));
    ConsoleCapture console;
    Image im(2, 1);
    int status = ST_GOOD();
    im.read(true, false, file, status);
    ASSERT_EQ(im.retstat, 0) << photometric;
    EXPECT_EQ(im.at(1, 1), 3.0f);
    EXPECT_EQ(im.at(2, 1), 200.0f);
  }
}

// A region read without re-binning sets each pixel from one file pixel:
// mirrored or not, from strips, in either byte order; a negative zero reads
// as zero, as when pixels are summed.
TEST_F(FioTiffTest, RegionsWithoutRebinningReadPixelForPixel) {
  struct Case {
    const char* name;
    bool big, xreverse;
    int bits, rows, sample_format;
    std::vector<std::int64_t> v;  // 5 x 3, top row first
  };
  const auto bits_of = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return static_cast<std::int64_t>(u);
  };
  // The region (columns 2..4 of the lower two rows) holds the telling values.
  const std::vector<std::int64_t> shorts = {1,  2,  3,  4,  5,  6,  0xFFFF, 8,
                                            0x8000, 10, 11, 12, 13, 14, 15};
  std::vector<std::int64_t> reals;
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, -0.0f, std::nanf(""), 1e30f, 10.0f, 11.0f,
                  0.0f, -7.25f, 1.5f, 15.0f})
    reals.push_back(bits_of(f));
  const Case cases[] = {
      {"16-bit signed, big-endian, mirrored", true, true, 16, 2, 2, shorts},
      {"16-bit unsigned", false, false, 16, 1, 1, shorts},
      {"8-bit mirrored", false, true, 8, 0, 1,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255}},
      {"32-bit reals", false, false, 32, 2, 3, reals},
  };
  const int width = 5, height = 3, xs = 2, xe = 4, ys = 1, ye = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("direct.tif");
    write_bytes(file, tiff_image(c.big, width, height, c.bits, c.v, c.rows,
                                 [&](std::map<int, TiffEntry>& e) {
                                   e[339] = {3, 1, static_cast<std::uint32_t>(c.sample_format)};
                                 }));
    // The file pixel (top row first) of data column I, row J.
    const auto expected = [&](int i, int j) {
      const int r = height - ys - j + 2;
      const int col = c.xreverse ? (width - xe + 1) + (xe - xs + 1) - i : xs + i - 1;
      const std::int64_t raw = c.v[static_cast<std::size_t>((r - 1) * width + col - 1)];
      if (c.bits == 32) {
        float f;
        const auto u = static_cast<std::uint32_t>(raw);
        std::memcpy(&f, &u, 4);
        return f;
      }
      if (c.sample_format == 2 && raw >= 0x8000) return static_cast<float>(raw - 0x10000);
      return static_cast<float>(raw);
    };
    ConsoleCapture console;
    int status = ST_GOOD(), ret = 0, stream = 0, retstat = -9, xn = -9, yn = -9;
    FIO_FILEOPEN(file, "READ", ret, stream, status);
    ASSERT_EQ(ret, 0);
    std::vector<float> data(6 * 4, -9.0f);
    int xend = xe, yend = ye;
    FIO_IN_IQRIMAGE(stream, 1, c.xreverse, false, 6, 4, xs, ys, xend, yend, 1, 1, retstat, xn, yn,
                    data.data(), status);
    FIO_FILECLOSEC(stream, ret);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_EQ(retstat, 0);
    ASSERT_EQ(xn, 3);
    ASSERT_EQ(yn, 2);
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 3; ++i) {
        const float got = data[static_cast<std::size_t>((j - 1) * 6 + i - 1)];
        const float want = expected(i, j);
        if (std::isnan(want)) {
          EXPECT_TRUE(std::isnan(got)) << i << "," << j;
        } else {
          EXPECT_EQ(got, want) << i << "," << j;
          EXPECT_FALSE(std::signbit(got) && want == 0.0f) << "negative zero at " << i << "," << j;
        }
      }
    EXPECT_EQ(data[3], -9.0f);  // beyond the region's columns
  }
}

// A file of a series read ahead is decoded from the bytes in memory: the
// same pixels as from the disk, pixel for pixel (all threads: the image is
// large enough) and re-binned, over a region that crosses strips.
TEST_F(FioTiffTest, AFileReadAheadIsDecodedFromMemoryAsFromTheDisk) {
  const int width = 400, height = 450;  // 360000 bytes, strips of 37 rows
  std::vector<std::int64_t> v(static_cast<std::size_t>(width) * height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) v[static_cast<std::size_t>(r) * width + c] = (r * 131 + c * 7) % 65536;
  const std::string file = path("ahead.tif");
  write_bytes(file, tiff_image(false, width, height, 16, v, 37));
  struct Case {
    bool xreverse;
    int xbin, ybin;
  } cases[] = {{false, 1, 1}, {true, 1, 1}, {false, 2, 3}};
  const int xs = 5, ys = 20, xe = 390, ye = 440, xmax = 400, ymax = 450;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.xbin) + "x" + std::to_string(c.ybin) +
                 (c.xreverse ? " mirrored" : ""));
    std::vector<float> from_memory, from_disk;
    for (const bool ahead : {true, false}) {
      if (ahead) fio_read_ahead(file);
      ConsoleCapture console;
      int status = ST_GOOD(), ret = 0, stream = 0, retstat = -9, xn = -9, yn = -9;
      FIO_FILEOPEN(file, "READ", ret, stream, status);
      ASSERT_EQ(ret, 0);
      EXPECT_EQ(fio_input_memory(0, 8) != nullptr, ahead);
      std::vector<float> data(static_cast<std::size_t>(xmax) * ymax, -9.0f);
      int xend = xe, yend = ye;
      FIO_IN_IQRIMAGE(stream, 1, c.xreverse, false, xmax, ymax, xs, ys, xend, yend, c.xbin, c.ybin,
                      retstat, xn, yn, data.data(), status);
      FIO_FILECLOSEC(stream, ret);
      fio_read_ahead_drop();
      ASSERT_EQ(status, ST_GOOD());
      ASSERT_EQ(retstat, 0);
      ASSERT_EQ(xn, (xe - xs + 1) / c.xbin);
      ASSERT_EQ(yn, (ye - ys + 1) / c.ybin);
      (ahead ? from_memory : from_disk) = data;
    }
    EXPECT_TRUE(from_memory == from_disk);
    if (c.xbin == 1 && c.ybin == 1) {
      // Data row J (from the bottom) is file row HEIGHT - YS - J + 2 (from
      // the top), data column I file column XS + I - 1 or, mirrored,
      // WIDTH - XS + 1 - ... counted from the region's other end.
      int wrong = 0;
      for (int j = 1; j <= ye - ys + 1; ++j)
        for (int i = 1; i <= xe - xs + 1; ++i) {
          const int r = height - ys - j + 2;
          const int col = c.xreverse ? (width - xe + 1) + (xe - xs + 1) - i : xs + i - 1;
          const float want = static_cast<float>(v[static_cast<std::size_t>(r - 1) * width + col - 1]);
          wrong += from_memory[static_cast<std::size_t>(j - 1) * xmax + i - 1] != want;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(FioTiffTest, SampleFormatsHonoured) {
  const std::string file = path("fmt.tif");
  const float f = -2.5f;
  std::uint32_t fu;
  std::memcpy(&fu, &f, 4);
  write_bytes(file, tiff_image(true, 1, 1, 32, {fu}, 0,
                               [](std::map<int, TiffEntry>& e) { e[339] = {3, 1, 3}; }));
  ConsoleCapture console;
  Image im(2, 2);
  int status = ST_GOOD();
  im.read(true, false, file, status);
  ASSERT_EQ(im.retstat, 0);
  EXPECT_FLOAT_EQ(im.at(1, 1), -2.5f);
  write_bytes(file, tiff_image(false, 1, 1, 16, {0xFFFE}, 0,
                               [](std::map<int, TiffEntry>& e) { e[339] = {3, 1, 2}; }));
  im.read(true, false, file, status);
  ASSERT_EQ(im.retstat, 0);
  EXPECT_FLOAT_EQ(im.at(1, 1), -2.0f);
  // Signed bytes, -128..127: read pixel for pixel, and summed in pairs.
  write_bytes(file, tiff_image(false, 4, 1, 8, {0x80, 0x7F, 0xFF, 0x05}, 0,
                               [](std::map<int, TiffEntry>& e) { e[339] = {3, 1, 2}; }));
  Image bytes(4, 1);
  bytes.read(true, false, file, status);
  ASSERT_EQ(bytes.retstat, 0) << console.output();
  EXPECT_EQ(bytes.data, (std::vector<float>{-128.0f, 127.0f, -1.0f, 5.0f}));
  FIO_IQ_STATE = {1, 1, 4, 1, 2, 1, false, 4, 1};
  std::string name = file;
  FIO_IN_IQ(true, false, false, false, 4, 1, bytes.variances, name, bytes.retstat, bytes.xn,
            bytes.yn, bytes.x.data(), bytes.y.data(), bytes.data.data(), bytes.var.data(),
            bytes.title, bytes.xl, bytes.yl, bytes.zl, status);
  ASSERT_EQ(bytes.retstat, 0) << console.output();
  ASSERT_EQ(bytes.xn, 2);
  EXPECT_EQ(bytes.at(1, 1), -1.0f);
  EXPECT_EQ(bytes.at(2, 1), 4.0f);
}

// 32-bit integers: signed where the file says they are (2), unsigned where
// it says so (1) or says nothing of its samples (the format's default: the
// program's own writer writes no 32-bit integers), in both byte orders, on
// both roads, pixel for pixel and re-binned in pairs.
TEST_F(FioTiffTest, ThirtyTwoBitIntegersTakeTheirSampleFormat) {
  const std::vector<std::int64_t> pixels = {4294967295LL, 3000000000LL, 7, 2147483647LL};
  struct Case {
    const char* name;
    int sample_format;  // 0: no entry
    std::vector<float> want;
  } cases[] = {
      {"unsigned", 1, {4294967295.0f, 3000000000.0f, 7.0f, 2147483647.0f}},
      {"signed", 2, {-1.0f, -1294967296.0f, 7.0f, 2147483647.0f}},
      {"not said", 0, {4294967295.0f, 3000000000.0f, 7.0f, 2147483647.0f}},
  };
  const std::string file = path("wide.tif");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool big : {false, true}) {
      SCOPED_TRACE(big ? "big-endian" : "little-endian");
      write_bytes(file, tiff_image(big, 4, 1, 32, pixels, 0, [&](std::map<int, TiffEntry>& e) {
                    if (c.sample_format != 0) e[339] = {3, 1, static_cast<std::uint32_t>(c.sample_format)};
                  }));
      for (const bool gui : {false, true}) {
        SCOPED_TRACE(gui ? "given file" : "keyboard");
        ConsoleCapture console(gui ? "" : file + "\n\n\n\n\n\n\n");
        Image im(4, 1);
        int status = ST_GOOD();
        im.read(gui, false, file, status);
        ASSERT_EQ(im.retstat, 0) << console.output();
        EXPECT_EQ(im.data, c.want);
      }
      // Summed in pairs (in double precision, then stored).
      ConsoleCapture console;
      FIO_IQ_STATE = {1, 1, 4, 1, 2, 1, false, 4, 1};
      Image pairs(4, 1);
      std::string name = file;
      int status = ST_GOOD();
      FIO_IN_IQ(true, false, false, false, 4, 1, pairs.variances, name, pairs.retstat, pairs.xn,
                pairs.yn, pairs.x.data(), pairs.y.data(), pairs.data.data(), pairs.var.data(),
                pairs.title, pairs.xl, pairs.yl, pairs.zl, status);
      ASSERT_EQ(pairs.retstat, 0) << console.output();
      ASSERT_EQ(pairs.xn, 2);
      EXPECT_EQ(pairs.at(1, 1), static_cast<float>(static_cast<double>(c.want[0]) + c.want[1]));
      EXPECT_EQ(pairs.at(2, 1), static_cast<float>(7.0 + 2147483647.0));
    }
  }
}

// Files made by libtiff's raw2tiff read back flipped in Y.
TEST_F(FioTiffTest, ToolMadeFilesReadFlipped) {
  if (std::system("command -v raw2tiff >/dev/null 2>&1") != 0) GTEST_SKIP() << "no raw2tiff";
  struct Case {
    int bits;
    const char* type;
    const char* order;
    int rows;
  };
  const Case cases[] = {{8, "byte", "-L", 50}, {16, "short", "-B", 7}, {16, "short", "-L", 3},
                        {32, "long", "-B", 50}, {32, "long", "-L", 4}};
  const int w = 30, h = 20;
  for (const Case& c : cases) {
    const auto v = ramp(w, h, c.bits == 8 ? 1 : 250, 0);
    std::string raw;
    for (auto value : v)
      for (int i = 0; i < c.bits / 8; ++i) raw += static_cast<char>(value >> (8 * i));
    write_bytes(path("in.raw"), raw);
    const std::string file = path("tool.tif");
    const std::string cmd = std::string("raw2tiff -w 30 -l 20 -d ") + c.type + " -b 1 -c none '" +
                            path("in.raw") + "' '" + path("raw.tif") + "' 2>/dev/null && tiffcp -f msb2lsb -c none " +
                            c.order + " -r " + std::to_string(c.rows) + " '" + path("raw.tif") +
                            "' '" + file + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ConsoleCapture console;
    Image im(40, 40);
    int status = ST_GOOD();
    im.read(true, false, file, status);
    ASSERT_EQ(im.retstat, 0) << console.output();
    ASSERT_EQ(im.xn, w);
    for (int r = 1; r <= h; ++r)
      for (int x = 1; x <= w; ++x)
        ASSERT_FLOAT_EQ(im.at(x, r), static_cast<float>(v[(h - r) * w + x - 1])) << c.type;
  }
}

TEST_F(FioTiffTest, WriterLaysOutTheHeaderAndPixels) {
  const std::string file = path("out.tif");
  write_bytes(file, std::string(5000, 'x'));  // a longer old file is replaced whole
  ConsoleCapture console(file + "\n1 BYTE UNSIGNED INTEGERS\n0\n5\n");
  Image im(3, 2);
  for (int i = 0; i < 6; ++i) im.data[i] = static_cast<float>(i);
  int status = ST_GOOD(), bits = 16;
  FIO_OUT_TIFF(false, "", 3, 2, 1, 1, 3, 2, im.data.data(), "ab", "", "", "", 1.0e-4f, 5.0e-5f,
               bits, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(bits, 8);
  const std::string b = read_file(file);
  ASSERT_EQ(b.size(), 1024u);
  const unsigned char start[] = {73, 73, 42, 0, 8, 0, 0, 0, 12, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(static_cast<unsigned char>(b[i]), start[i]);
  const unsigned char pixels[] = {153, 204, 255, 0, 51, 102};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<unsigned char>(b[512 + i]), pixels[i]);
  for (std::size_t i = 518; i < 1024; ++i) ASSERT_EQ(b[i], 0);
  EXPECT_EQ(b.substr(174, 10), std::string("KYTRO: ab\0", 10));
  EXPECT_EQ(static_cast<unsigned char>(b[70 + 4]), 10);  // description count
  const auto u32 = [&](int at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
  };
  EXPECT_EQ(u32(158), 1000000u);
  EXPECT_EQ(u32(162), 10000u);
  // PhotometricInterpretation (the fifth entry): 1, black is zero.
  EXPECT_EQ(b.substr(58, 8), std::string("\x06\x01\x03\x00\x01\x00\x00\x00", 8));
  EXPECT_EQ(b.substr(66, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(u32(166), 2000000u);

  // Read back by the reader: 0..5 scaled to 0..255, flipped twice.
  Image back(3, 2);
  back.read(true, false, file, status);
  ASSERT_EQ(back.retstat, 0);
  EXPECT_FLOAT_EQ(back.at(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(back.at(3, 2), 255.0f);
}

// Pixels are the region's values scaled to the range given, rounded half
// away from zero and held to the type's range (NaN 0), top row first, then
// zeros to a whole 512-byte record: checked on a region larger than a
// megabyte of 8-bit pixels and on halves and non-finite values in 16 bits.
TEST_F(FioTiffTest, WriterPixelsAreTheScaledRegion) {
  struct Case {
    const char* name;
    int bits, xmax, ymax, xs, ys, xe, ye;
    float lo, hi;
  };
  const Case cases[] = {{"8 bits, over a megabyte", 8, 1003, 1102, 2, 2, 1002, 1101, 0.0f, 10.0f},
                        {"16 bits", 16, 9, 5, 1, 1, 9, 5, -3.0f, 1.0f},
                        {"16 bits, blocks of rows on all threads", 16, 1503, 1502, 2, 2, 1502,
                         1501, -3.0f, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image im(c.xmax, c.ymax);
    const float special[] = {std::nanf(""), INFINITY, -INFINITY, -0.0f, 1.0f, 3.0f, -1.0f, -2.5f};
    for (std::size_t i = 0; i < im.data.size(); ++i)
      im.data[i] = i % 37 < 8 ? special[i % 37] : static_cast<float>(i % 1013) * 0.01f - 1.5f;
    const std::string file = path("scaled.tif");
    ConsoleCapture console(file + "\n" + (c.bits == 8 ? "1" : "2") +
                           " BYTE UNSIGNED INTEGERS\n" + std::to_string(c.lo) + "\n" +
                           std::to_string(c.hi) + "\n");
    int status = ST_GOOD(), bits = 16;
    FIO_OUT_TIFF(false, "", c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, im.data.data(), "t", "", "",
                 "", 1.0e-4f, 1.0e-4f, bits, status);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_EQ(bits, c.bits);
    std::string want;
    const double top = c.bits == 8 ? 255.0 : 65535.0;
    for (int y = c.ye; y >= c.ys; --y)
      for (int x = c.xs; x <= c.xe; ++x) {
        const float v = im.at(x, y);
        const double range = static_cast<double>(c.hi) - c.lo;
        double n = std::round((static_cast<double>(v) - c.lo) * top / range);
        if (std::isnan(n) || n < 0.0) n = 0.0;
        if (n > top) n = top;
        const auto u = static_cast<std::uint32_t>(n);
        want += static_cast<char>(u & 0xFF);
        if (c.bits == 16) want += static_cast<char>(u >> 8);
      }
    want.resize((want.size() + 511) / 512 * 512, '\0');
    const std::string b = read_file(file);
    ASSERT_EQ(b.size(), 512 + want.size());
    EXPECT_TRUE(b.substr(512) == want);
  }
}

TEST_F(FioTiffTest, ScaleClampsAndHandlesDegenerateRanges) {
  EXPECT_EQ(fio_tiff_scale(-1.0f, 0.0f, 5.0f, 8), 0u);
  EXPECT_EQ(fio_tiff_scale(9.0f, 0.0f, 5.0f, 8), 255u);
  EXPECT_EQ(fio_tiff_scale(1e30f, 0.0f, 5.0f, 16), 65535u);
  EXPECT_EQ(fio_tiff_scale(std::nanf(""), 0.0f, 5.0f, 16), 0u);
  EXPECT_EQ(fio_tiff_scale(3.0f, 2.0f, 2.0f, 8), 0u);
  EXPECT_EQ(fio_tiff_scale(5.0f, 0.0f, 65535.0f, 16), 5u);
}

// The scaling at its edges, worked out by hand: exact halves go away from
// zero, the neighbouring reals either side of a half, values outside the
// range, NaN and the infinities; on the whole-number range of 16 bits, on
// ranges whose scale is not a whole number, and with a negative lower limit.
// Each value goes through the writer at many places in long rows, each
// row starting it one place further on (so that every lane of a vector,
// the inside and the end of a row see it), and through the single-value
// scaling.
TEST_F(FioTiffTest, ScalingEdgeValues) {
  struct Value {
    float v;
    std::uint32_t want;
  };
  struct Case {
    const char* name;
    int bits;
    const char *lo, *hi;
    std::vector<Value> values;
  };
  const float nan = std::nanf(""), inf = INFINITY;
  const std::vector<Case> cases = {
      {"16 bits, 0..65535: the value itself",
       16,
       "0",
       "65535",
       {{0.0f, 0},       {-0.0f, 0},         {1.0f, 1},          {65535.0f, 65535},
        {65536.0f, 65535}, {1e30f, 65535},   {-1.0f, 0},         {-1e30f, 0},
        {2.5f, 3},       {0.5f, 1},          {65534.5f, 65535},  {2.4999998f, 2},
        {2.5000002f, 3}, {0.49999997f, 0},   {65534.496f, 65534}, {1.5f, 2},
        {1.4999999f, 1}, {nan, 0},           {inf, 65535},       {-inf, 0}}},
      {"16 bits, 0..10: 6553.5 a unit",
       16,
       "0",
       "10",
       {{0.0f, 0},
        {1.0f, 6554},  // 6553.5
        {3.0f, 19661},  // 19660.5
        {2.0f, 13107},
        {10.0f, 65535},
        {11.0f, 65535},
        {0.5f, 3277},  // 3276.75
        {-0.5f, 0},
        {1e-4f, 1},  // 0.65535
        {nan, 0}}},
      {"8 bits, -3..1: 63.75 a unit",
       8,
       "-3",
       "1",
       {{0.0f, 191},  // 191.25
        {-3.0f, 0},
        {1.0f, 255},
        {-1.0f, 128},  // 127.5
        {-1.0000001f, 127},  // 127.4999924
        {-0.99999994f, 128},  // 127.5000038
        {-2.5f, 32},  // 31.875
        {-4.0f, 0},
        {2.0f, 255},
        {nan, 0},
        {inf, 255},
        {-inf, 0}}},
      {"16 bits, 0..3: 21845 a unit, a half missed by the real nearest 0.1",
       16,
       "0",
       "3",
       {{0.0f, 0},
        {0.1f, 2185},  // 0.100000001490116 x 21845 = 2184.5000326
        {0.099999994f, 2184},  // 2184.4998698
        {1.0f, 21845},
        {3.0f, 65535}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.values.size()), w = 600, h = 8;
    // Row r holds the values over and over after r - 1 copies of the first.
    Image im(w, h);
    std::vector<std::uint32_t> want(static_cast<std::size_t>(w) * h);
    for (int r = 1; r <= h; ++r)
      for (int x = 1; x <= w; ++x) {
        const int k = x >= r ? (x - r) % n : 0;
        im.ref(x, r) = c.values[k].v;
        want[static_cast<std::size_t>((h - r) * w + x - 1)] = c.values[k].want;
      }
    const std::string file = path("edges.tif");
    ConsoleCapture console(file + "\n" + (c.bits == 8 ? "1" : "2") + " BYTE UNSIGNED INTEGERS\n" +
                           c.lo + "\n" + c.hi + "\n");
    int status = ST_GOOD(), bits = 16;
    FIO_OUT_TIFF(false, "", w, h, 1, 1, w, h, im.data.data(), "edges", "", "", "", 1.0e-4f,
                 1.0e-4f, bits, status);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_EQ(bits, c.bits);
    const std::string b = read_file(file);
    const std::size_t bytes = static_cast<std::size_t>(c.bits / 8);
    ASSERT_GE(b.size(), 512 + want.size() * bytes);
    for (std::size_t i = 0; i < want.size(); ++i) {
      std::uint32_t got = static_cast<unsigned char>(b[512 + i * bytes]);
      if (bytes == 2) got |= std::uint32_t{static_cast<unsigned char>(b[512 + i * 2 + 1])} << 8;
      ASSERT_EQ(got, want[i]) << "pixel " << i;
    }
    const float lo = std::stof(c.lo), hi = std::stof(c.hi);
    for (const Value& v : c.values)
      EXPECT_EQ(fio_tiff_scale(v.v, lo, hi, c.bits), v.want) << v.v;
  }
}

// Reals around the halves of many ranges, a few units in the last place
// either side, scaled by the writer as the rounded double-precision
// quotient (V - LO) x TOP / (HI - LO) held to 0..TOP.
TEST_F(FioTiffTest, ScalingAroundHalves) {
  struct Range {
    int bits;
    float lo, hi;
  };
  const Range ranges[] = {{16, 0.0f, 10.0f},  {16, 0.0f, 3.0f},     {16, -7.0f, 1000.0f},
                          {16, 0.0f, 65535.0f}, {8, -3.0f, 1.0f},  {8, 0.0f, 0.7f},
                          {16, 100.0f, 100.5f}, {16, -1e6f, 1e6f}, {8, 1.0f, 254.0f}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::to_string(r.lo) + ".." + std::to_string(r.hi));
    const double top = r.bits == 8 ? 255.0 : 65535.0, range = static_cast<double>(r.hi) - r.lo;
    std::vector<float> values;
    for (double k = 0; k < top; k += k < 20 ? 1 : 997) {
      const float at = static_cast<float>(r.lo + (k + 0.5) * range / top);
      float below = at, above = at;
      for (int u = 0; u < 3; ++u) {
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
      }
      for (float v = below; v <= above; v = std::nextafter(v, INFINITY)) values.push_back(v);
    }
    values.push_back(r.hi);  // the writer's range ends at the data's maximum
    const int w = static_cast<int>(values.size());
    char lo_text[32], hi_text[32];
    std::snprintf(lo_text, sizeof lo_text, "%.9g", static_cast<double>(r.lo));
    std::snprintf(hi_text, sizeof hi_text, "%.9g", static_cast<double>(r.hi));
    const std::string file = path("halves.tif");
    ConsoleCapture console(file + "\n" + (r.bits == 8 ? "1" : "2") + " BYTE UNSIGNED INTEGERS\n" +
                           lo_text + "\n" + hi_text + "\n");
    int status = ST_GOOD(), bits = 16;
    FIO_OUT_TIFF(false, "", w, 1, 1, 1, w, 1, values.data(), "halves", "", "", "", 1.0e-4f,
                 1.0e-4f, bits, status);
    ASSERT_EQ(status, ST_GOOD());
    const std::string b = read_file(file);
    const std::size_t bytes = static_cast<std::size_t>(r.bits / 8);
    ASSERT_GE(b.size(), 512 + values.size() * bytes);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double n =
          std::clamp(std::round((static_cast<double>(values[i]) - r.lo) * top / range), 0.0, top);
      std::uint32_t got = static_cast<unsigned char>(b[512 + i * bytes]);
      if (bytes == 2) got |= std::uint32_t{static_cast<unsigned char>(b[512 + i * 2 + 1])} << 8;
      ASSERT_EQ(got, static_cast<std::uint32_t>(n)) << "value " << values[i];
    }
  }
}

// A file its owner may write but not read (mode 0200) is replaced as by a
// plain write: writing asks for no right to read.  Run as its owner, an
// ordinary user (a child process given up root's rights when the test runs
// as root, for root reads anything).
TEST_F(FioTiffTest, WriterReplacesAWriteOnlyFile) {
  const std::string file = path("write_only.tif");
  std::ofstream(file, std::ios::binary) << std::string(5000, 'o');
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  if (root) {
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
  const std::vector<float> data = {0.0f, 1.0f, 2.0f, 3.0f};
  ConsoleCapture console(file + "\n1 BYTE UNSIGNED INTEGERS\n0\n3\n");
  const auto write = [&] {
    int status = ST_GOOD(), bits = 16;
    FIO_OUT_TIFF(false, "", 2, 2, 1, 1, 2, 2, data.data(), "t", "", "", "", 1.0e-4f, 1.0e-4f,
                 bits, status);
    // The one warning is the scale's (0..3 to 0..255).
    const std::string scaled =
        "WARNING: The file " + file + ": values scaled by 85 (3 values changed)\n";
    const std::string out = console.output();
    return status == ST_GOOD() && out.find("WARNING") == out.find(scaled) &&
           out.find("WARNING", out.find(scaled) + 1) == std::string::npos;
  };
  if (root) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(77);
      ::_exit(write() ? 0 : 1);
    }
    int wait_status = 0;
    ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status));
    if (WEXITSTATUS(wait_status) == 77) GTEST_SKIP() << "cannot become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  } else {
    EXPECT_TRUE(write());
  }
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  const std::string b = read_file(file);
  ASSERT_EQ(b.size(), 1024u);
  // Bottom row first: 2, 3 then 0, 1 scaled by 85.
  EXPECT_EQ(b.substr(512, 4), std::string("\xAA\xFF\x00\x55", 4));
}

TEST_F(FioTiffTest, WriterOutputReadByTool) {
  if (std::system("command -v tiffinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tiffinfo";
  const std::string file = path("w16.tif");
  ConsoleCapture console(file + "\n2 BYTE UNSIGNED INTEGERS\n0\n65535\n");
  Image im(3, 2);
  for (int i = 0; i < 6; ++i) im.data[i] = static_cast<float>(i * 1000);
  int status = ST_GOOD(), bits = 8;
  FIO_OUT_TIFF(false, "", 3, 2, 1, 1, 3, 2, im.data.data(), "title", "", "", "", 1.0e-4f, 1.0e-4f,
               bits, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::string dump = path("dump.txt");
  ASSERT_EQ(std::system(("tiffinfo -d -D '" + file + "' > '" + dump + "' 2>&1").c_str()), 0);
  const std::string text = read_file(dump);
  EXPECT_NE(text.find("Image Width: 3 Image Length: 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Bits/Sample: 16"), std::string::npos) << text;
  EXPECT_NE(text.find("Photometric Interpretation: min-is-black"), std::string::npos) << text;
  // Top row first: 3000 4000 5000 then 0 1000 2000, little-endian words.
  EXPECT_NE(text.find(" b8 0b a0 0f 88 13\n 00 00 e8 03 d0 07\n"), std::string::npos) << text;
}

}  // namespace
