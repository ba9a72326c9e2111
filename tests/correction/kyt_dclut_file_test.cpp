// The look-up table file: files laid out here byte by byte, round trips,
// tables the format cannot hold, and damaged files that leave the table as
// it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "spline_surface.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// A table with arrays of XMAX x YMAX and the current data of the same size.
struct Lut {
  // The arrays are laid out for xmax x ymax pixels while xnum x ynum is the part in use, so a
  // small table can sit in larger arrays, as in the load test, where a 2 x 2 file goes into 4 x 4
  // arrays.
  int xmax, ymax, xnum, ynum;
  std::vector<std::int8_t> xs, ys;
  // Nine fractions per pixel lie side by side: fraction k (from 1) of the pixel with index p is
  // f[9 * p + k - 1].
  std::vector<std::uint8_t> f;
  std::vector<float> data;
  float xpix = 1.0e-4f, ypix = 5.0e-5f;
  bool defined = false;
  Lut(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), xnum(xmax), ynum(ymax), xs(xmax * ymax), ys(xmax * ymax),
        f(9 * xmax * ymax), data(xmax * ymax, 0.0f) {
    // A pixel's fractions have to add up to 255 or the table is refused on writing, so a new table
    // starts with zero shifts and the whole of each pixel in its first fraction.
    for (int p = 0; p < xmax * ymax; ++p) f[9 * p] = 255;
  }
  // Pixel numbers x and y count from 1. A short list for fr is filled up with zeros, so {255}
  // means everything in fraction 1.
  void set(int x, int y, int xshift, int yshift, std::array<int, 9> fr) {
    // The row length is xmax, not xnum; changing xnum therefore does not move pixels that are
    // already stored.
    const int p = (y - 1) * xmax + x - 1;
    xs[p] = static_cast<std::int8_t>(xshift);
    ys[p] = static_cast<std::int8_t>(yshift);
    for (int k = 0; k < 9; ++k) f[9 * p + k] = static_cast<std::uint8_t>(fr[k]);
  }
  // Compares the arrays in full, including elements beyond xnum x ynum, and the pixel sizes
  // exactly. The flat field data and the defined flag are left out, so tests that care about them
  // check them separately.
  bool same_table(const Lut& o) const {
    return xnum == o.xnum && ynum == o.ynum && xs == o.xs && ys == o.ys && f == o.f &&
           xpix == o.xpix && ypix == o.ypix;
  }
};

// Writes L to PATH answering the two questions; the return code.
int write(const Lut& l, const fs::path& path, bool flat, int& status) {
  // The answers are queued before the call: first the file name, then whether to store the flat
  // field.
  ConsoleCapture console(path.string() + "\n" + (flat ? "YES" : "NO") + "\n");
  // Starts at a value that is neither success (0) nor refusal (1), so a call that leaves the code
  // unset fails the test.
  int code = -1;
  KYT_OUT_DCLUT(false, "", l.xpix, l.ypix, l.xmax, l.ymax, l.xnum, l.ynum, l.xs.data(),
                l.ys.data(), l.f.data(), l.xmax, l.ymax, l.xnum, l.ynum, l.data.data(), code,
                status);
  return code;
}

// Reads PATH straight into L without a console dialogue. The arrays of L must be allocated
// beforehand, since xmax and ymax are passed as their limits; FLAT, if given, receives whether the
// file held a flat field.
int read(Lut& l, const fs::path& path, int& status, bool* flat = nullptr) {
  int code = -1;
  bool stored = false;
  KYT_IN2DCLUT(path.string(), code, l.xpix, l.ypix, l.xmax, l.ymax, l.xnum, l.ynum, l.xs.data(),
               l.ys.data(), l.f.data(), l.xmax, l.ymax, l.data.data(), l.defined, stored,
               status);
  if (flat) *flat = stored;
  return code;
}

// Binary mode keeps the \r\n pairs as they are on any platform, and the explicit length lets zero
// bytes through.
void put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// Builds the expected header with fixed pixel sizes that match the defaults of Lut. With one-digit
// sizes and no flat field it is 248 bytes long; the damaged files below rely on the offsets that
// follow from this.
std::string header(int xnum, int ynum, const char* flat_lines = nullptr) {
  std::string h = "DISTORTION CORRECTION LOOK-UP TABLE V02.00\r\n"
                  "X_PIXEL_SIZE =  1.0000000E-04\r\n"
                  "Y_PIXEL_SIZE =  5.0000000E-05\r\n"
                  "X_NUMBER =            " + std::to_string(xnum) + "\r\n"
                  "Y_NUMBER =            " + std::to_string(ynum) + "\r\n"
                  "BYTES_PER_PIXEL_LUT =            1\r\n";
  // The offset and scaling lines belong directly after the flag line, so a flat field makes the
  // header 57 bytes longer: 28 + 29.
  h += flat_lines ? std::string("FLAT_FIELD_STORED = T\r\n") + flat_lines
                  : "FLAT_FIELD_STORED = F\r\n";
  return h + "!!! END OF HEADER SECTION !!!\r\n\x04\x1a";
}

// The table of the layout examples: shifts (3,-2), (4,-2) / (3,-2), (3,-1);
// fractions all in 1 / 200 and 55 in 1 and 5 / all in 9 / 100, 100, 55.
Lut example() {
  // Shifts after the first pixel are stored as a change plus 7, x in the high half of the byte:
  // pixel (2, 1) goes from 3 to 4 in x and stays at -2 in y, giving 8 and 7, or 0x87. The first
  // pixel of a row is compared with the one above it, the others with their left neighbour.
  Lut l(2, 2);
  l.set(1, 1, 3, -2, {255, 0, 0, 0, 0, 0, 0, 0, 0});
  // Fraction n from 2 to 9 sets bit n - 2 of the mask, so fraction 5 gives 8. Fraction 1 follows
  // as a byte, then the flagged ones except the last, which is what remains of 255: here 200 is
  // stored and 55 is not.
  l.set(2, 1, 4, -2, {200, 0, 0, 0, 55, 0, 0, 0, 0});
  // Fraction 1 is stored even when it is zero once the mask is not: mask 128, then 0, leaves 255
  // for fraction 9.
  l.set(1, 2, 3, -2, {0, 0, 0, 0, 0, 0, 0, 0, 255});
  l.set(2, 2, 3, -1, {100, 100, 55, 0, 0, 0, 0, 0, 0});
  return l;
}
// Its data section: shifts 3, -2, then 16 x 8 + 7, 16 x 7 + 7, 16 x 7 + 8;
// fractions: mask 0 / mask 8 (fraction 5), 200 / mask 128 (fraction 9), 0 /
// mask 3 (fractions 2 and 3), 100, 100.
const std::string kExampleData = std::string("\x03\xfe\x87\x77\x78", 5) +
                                 std::string("\x00\x08\xc8\x80\x00\x03\x64\x64", 8);

TEST(LutFileTest, HeaderFieldsTakeTheShortestDecimalToEightDigits) {
  // The nearest float to 1.0e-45 is about 1.4e-45, yet 1.0 is expected because the shortest
  // decimal that reads back as the same float wins. In the same way 123456789 is held as 123456792
  // and still gives 1.2345679E+08. Positive values keep a blank in the sign's place, so the field
  // stays 14 characters wide.
  const std::pair<float, const char*> cases[] = {
      {1.0e-4f, " 1.0000000E-04"},  {1.5e-4f, " 1.5000000E-04"},
      {65535.0f / 1.0e-5f, " 6.5535000E+09"}, {-2.5f, "-2.5000000E+00"},
      {0.0f, " 0.0000000E+00"},    {123456789.0f, " 1.2345679E+08"},
      {1.0e-45f, " 1.0000000E-45"}, {3.4e38f, " 3.4000000E+38"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(kyt_dclut_field(value), text) << text;
}

TEST(LutFileTest, TableWithoutFlatFieldIsWrittenByteForByte) {
  const fs::path path = test_temp_path("plain.dclt");
  int status = kStatusGood;
  ASSERT_EQ(write(example(), path, false, status), 0);
  ASSERT_EQ(status, kStatusGood);
  const std::string bytes = read_file(path);
  const std::string h = header(2, 2);
  ASSERT_EQ(h.size(), 248u);
  // The title line takes 44 bytes with its line end and "X_PIXEL_SIZE = " another 15, so the first
  // number starts at byte 59.
  EXPECT_EQ(bytes.substr(59, 14), " 1.0000000E-04");
  EXPECT_EQ(bytes, h + kExampleData);
  fs::remove(path);
}

TEST(LutFileTest, FlatFieldFollowsThePaddedHeaderHighByteFirst) {
  const fs::path path = test_temp_path("flat.dclt");
  Lut l = example();
  // The smallest value becomes the offset and the range 3 - 1 = 2 is spread over 0 to 65535.
  l.data = {1.0f, 3.0f, 2.0f, 1.5f};  // offset 1, scaling 65535 / 2
  int status = kStatusGood;
  ASSERT_EQ(write(l, path, true, status), 0);
  const std::string h = header(2, 2,
                               "FF_OFFSET =  1.0000000E+00\r\n"
                               "FF_SCALING =  3.2767500E+04\r\n");
  // 305 is odd, so one zero byte is expected before the 16-bit values, which then start at byte
  // 306. That is why the flat field below has nine bytes for four values.
  ASSERT_EQ(h.size(), 305u);
  // V = (F - 1) x 32767.5: 0, 65535, 32768 (32767.5 rounded up), 16384.
  const std::string flat("\x00\x00\x00\xff\xff\x80\x00\x40\x00", 9);
  EXPECT_EQ(read_file(path), h + flat + kExampleData);

  Lut back(2, 2);
  bool stored = false;
  ASSERT_EQ(read(back, path, status, &stored), 0);
  EXPECT_TRUE(stored && back.defined && back.same_table(l));
  // The values come back from 16-bit steps of 2 / 65535, so equality cannot be expected; the
  // tolerance is one such step.
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(back.data[p], l.data[p], 2.0f / 65535.0f) << p;
  fs::remove(path);
}

TEST(LutFileTest, BuiltTableRoundTrips) {
  ConsoleCapture console;
  using Surface = SplineSurfaceOn<64>;
  Surface dx, dy;
  // The fixed seed gives the same surfaces on each run with the same library.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> spread(-4.0f, 4.0f);
  for (auto& c : dx.coefficients) c = spread(random);
  for (auto& c : dy.coefficients) c = spread(random);
  // Unequal sides make a mix-up of width and height show in the comparison.
  Lut l(37, 41);
  std::vector<float> axis(41);
  // Pixel centres lie at half-integers. The one array serves both axes; X uses its first 37
  // values.
  for (int i = 0; i < 41; ++i) axis[i] = i + 0.5f;
  int status = kStatusGood;
  KYT_SDLUT(0, 0, 37, 41, dx.view(), dy.view(), 37, 41, axis.data(), axis.data(), l.xmax,
            l.ymax, 37, 41, l.xs.data(), l.ys.data(), l.f.data(), l.defined, status);
  ASSERT_EQ(status, kStatusGood);
  const fs::path path = test_temp_path("built.dclt");
  ASSERT_EQ(write(l, path, false, status), 0);
  Lut back(37, 41);
  // A new Lut already has the pixel sizes that were written, so they are cleared to prove that
  // they come from the file.
  back.xpix = back.ypix = 0.0f;
  ASSERT_EQ(read(back, path, status), 0);
  EXPECT_TRUE(back.defined);
  EXPECT_TRUE(back.same_table(l));
  fs::remove(path);
}

TEST(LutFileTest, TablesTheFormatCannotHoldWriteNothing) {
  struct Case {
    const char* name;
    int x, y, xshift, yshift;
    std::array<int, 9> fractions;
    const char* message;
  };
  const char* shift_message = "ERROR: The relative change in distortion is too large for the storage scheme";
  // The storable change runs from -7 to 7. With 3 as the shift everywhere else, 11 and -5 in x are
  // changes of 8 and -8. The case at pixel (1, 2) is measured against the row above, the one at
  // (2, 2) against its left neighbour.
  const Case cases[] = {
      {"x up 8", 2, 1, 11, 0, {255}, shift_message},
      {"x down 8", 2, 1, -5, 0, {255}, shift_message},
      {"y up 8 from the row above", 1, 2, 3, 8, {255}, shift_message},
      {"y down 8", 2, 2, 3, -8, {255}, shift_message},
      {"sum 254", 2, 2, 3, 0, {100, 154}, "ERROR: The sum of the fractions is not 255 at pixel      2     2"},
  };
  for (const auto& c : cases) {
    const fs::path path = test_temp_path("refused.dclt");
    // An existing file shows whether a refused table is noticed before the file is opened for
    // writing, which would have emptied it.
    put(path, "old contents");
    Lut l(2, 2);
    for (int y = 1; y <= 2; ++y)
      for (int x = 1; x <= 2; ++x) l.set(x, y, 3, 0, {255});
    l.set(c.x, c.y, c.xshift, c.yshift, c.fractions);
    ConsoleCapture console(path.string() + "\nNO\n");
    int code = -1, status = kStatusGood;
    KYT_OUT_DCLUT(false, "", l.xpix, l.ypix, 2, 2, 2, 2, l.xs.data(), l.ys.data(), l.f.data(), 2,
                  2, 2, 2, l.data.data(), code, status);
    // A refusal is reported through the code alone; the status stays good, so the caller can carry
    // on.
    EXPECT_EQ(code, 1) << c.name;
    EXPECT_EQ(status, kStatusGood) << c.name;
    EXPECT_NE(console.output().find(c.message), std::string::npos) << c.name << console.output();
    EXPECT_EQ(read_file(path), "old contents") << c.name;
    fs::remove(path);
  }
}

TEST(LutFileTest, TableOfAnotherSizeThanTheDataIsNotWritten) {
  const fs::path path = test_temp_path("size.dclt");
  Lut l = example();
  ConsoleCapture console;
  int code = -1, status = kStatusGood;
  // The table is 2 x 2 but the data is given as 2 x 1; this mismatch alone has to cause the
  // refusal, as no answers are queued.
  KYT_OUT_DCLUT(false, "", l.xpix, l.ypix, 2, 2, 2, 2, l.xs.data(), l.ys.data(), l.f.data(), 2,
                2, 2, 1, l.data.data(), code, status);
  EXPECT_EQ(code, 1);
  EXPECT_NE(console.output().find("ERROR: The defined size of the data is not the same as the size of the\n"
                                  "       look-up table.\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(path));
}

// Each damaged file is refused with its message; the table, its sizes and
// pixel sizes, the flat field and the defined flag stay as they were.
TEST(LutFileTest, DamagedFilesLeaveTheTableAsItWas) {
  const std::string good = header(2, 2) + kExampleData;
  std::string bad_pixel = good;
  // A letter O replaces a digit while the field keeps its 14 characters, so the offsets of the
  // later fields still hold.
  bad_pixel.replace(59, 14, " 1.0O00000E-04");
  std::string zero_size = good;
  // The X_NUMBER line starts at byte 106 and its digit follows after 22 characters.
  zero_size.replace(106 + 22, 1, "0");
  std::string big = good;
  // Three columns are one more than the arrays of the receiving table can take.
  big.replace(106 + 22, 1, "3");
  // The first pixel has shift 127, the largest a signed byte holds; 0xe7 then adds 14 - 7 = 7 in
  // x, giving 134.
  std::string shift_out = header(2, 2) + std::string("\x7f\x00\xe7", 3);  // 127 + 7
  shift_out += std::string("\x77\x77", 2) + std::string(4, '\0');
  // Mask 3 announces fractions 2 and 3, and the bytes 200 and 100 already make 300, so nothing is
  // left for the last one.
  std::string sum_out = header(2, 2) + std::string("\x00\x00\x77\x77\x77", 5) +
                        std::string("\x03\xc8\x64\x00\x00\x00", 6);  // 200 + 100, then 3 last
  std::string end_line = good;
  // Byte 215 is the first character of the end line when no flat field is stored.
  end_line[215] = '?';
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"short", good.substr(0, 99), "ERROR: Problem in inputting header; wrong format ?"},
      {"title", "X" + good.substr(1), "ERROR: This file is not a valid distortion correction LUT file"},
      {"pixel size", bad_pixel, "ERROR: \"X_PIXEL_SIZE\" Corrupted file"},
      {"size 0", zero_size, "ERROR: The look-up table size in the file is not valid"},
      {"too big", big, "ERROR: The look-up table is too big for the internal arrays"},
      {"end line", end_line, "ERROR: Header terminator corrupted\n?!! END"},
      {"truncated", good.substr(0, good.size() - 1), "ERROR: The file ends before the end"},
      {"header only", good.substr(0, 248), "ERROR: The file ends before the end"},
      {"shift", shift_out, "ERROR: A shift in the file lies outside the range"},
      {"fractions", sum_out, "add up to more than 255"},
  };
  for (const auto& c : cases) {
    const fs::path path = test_temp_path("damaged.dclt");
    put(path, c.bytes);
    Lut l(2, 2);
    // The contents from here on differ from what the files would set, so even a partly completed
    // read shows up in the comparison.
    l.set(1, 1, -9, 9, {0, 0, 0, 0, 0, 0, 0, 0, 255});
    l.xnum = l.ynum = 1;
    l.xpix = l.ypix = 7.0f;
    l.data = {5, 5, 5, 5};
    l.defined = true;
    const Lut before = l;
    ConsoleCapture console;
    int status = kStatusGood;
    EXPECT_EQ(read(l, path, status), 1) << c.name;
    EXPECT_EQ(status, kStatusGood) << c.name;
    EXPECT_NE(console.output().find(c.message), std::string::npos) << c.name << console.output();
    EXPECT_TRUE(l.same_table(before) && l.defined && l.data == before.data) << c.name;
    fs::remove(path);
  }
}

// LOAD LOOK-UP TABLE: the name written last is offered; a file with a flat
// field makes it the current data, one without leaves the data's size,
// region and title alone.
TEST(LutFileTest, LoadTakesOverTheCurrentDataOnlyWithAFlatField) {
  for (bool flat : {true, false}) {
    const fs::path path = test_temp_path(flat ? "load_flat.dclt" : "load_plain.dclt");
    Lut l = example();
    l.data = {1.0f, 3.0f, 2.0f, 1.5f};
    int status = kStatusGood;
    {
      ConsoleCapture console;
      // Clearing the stored answers first means that the name offered later can only come from the
      // write below.
      io_clear_database(status);
    }
    ASSERT_EQ(write(l, path, flat, status), 0);
    Lut back(4, 4);
    back.xnum = back.ynum = 1;
    int xnumdat = 4, ynumdat = 3, xs = 2, ys = 2, xe = 3, ye = 3, code = -1;
    std::string title = "Sample";
    // Starts with the wrong answer, so the call has to set it in both cases.
    bool stored = !flat;
    // An empty line accepts the offered file name, which is the one just written.
    ConsoleCapture console("\n");
    KYT_INP_DCLUT(false, "", code, back.xpix, back.ypix, 4, 4, back.xnum, back.ynum,
                  back.xs.data(), back.ys.data(), back.f.data(), 4, 4, xnumdat, ynumdat, xs, ys,
                  xe, ye, back.data.data(), title, back.defined, stored, status);
    ASSERT_EQ(code, 0) << console.output();
    EXPECT_TRUE(back.defined);
    EXPECT_EQ(stored, flat);
    EXPECT_EQ(back.xnum, 2);
    EXPECT_EQ(back.xs[1], 4);  // pixel (2, 1) in arrays 4 wide
    EXPECT_EQ(back.f[9 * 4 + 8], 255);  // pixel (1, 2): all in fraction 9
    if (flat) {
      EXPECT_EQ(std::vector<int>({xnumdat, ynumdat, xs, ys, xe, ye}),
                std::vector<int>({2, 2, 1, 1, 2, 2}));
      EXPECT_EQ(title, "Inverse Flat-Field Response Image");
      // Index 4 is pixel (1, 2) in rows of 4; in the 2 x 2 source the same value 2.0 has index 2.
      EXPECT_NEAR(back.data[4], 2.0f, 1e-4f);
    } else {
      EXPECT_EQ(std::vector<int>({xnumdat, ynumdat, xs, ys, xe, ye}),
                std::vector<int>({4, 3, 2, 2, 3, 3}));
      EXPECT_EQ(title, "Sample");
      EXPECT_EQ(back.data[4], 0.0f);
    }
    fs::remove(path);
    // Keeps this file name from being offered in the next pass or in a later test.
    io_clear_database(status);
  }
}

}  // namespace
