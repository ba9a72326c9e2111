// The CCP4 packed-image decoder and the MAR readers, against streams and
// files laid out bit by bit and byte by byte in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "pck_encoder.h"
#include "warning_lines.h"
#include "temp_file.h"

namespace {

// Each test builds a stream or file as a string of bytes, writes it to a directory of its own and
// reads it back through the program's entry points. decode() drives the packed-image decoder
// alone; tests of whole files go through Reader or FIO_INPUT instead.
class FioMarTest : public ::testing::Test {
 protected:
  // The directory is made anew for each test and removed with its contents, so the tests may reuse
  // file names.
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // Binary mode keeps line feeds and bytes such as 0x0A in the bit stream as they are. The
    // temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the path is handed out. A file of the same name is replaced.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }

  // Decodes BYTES (the stream from its first byte) into a XMAX by YMAX
  // array filled with -7 beforehand.
  int decode(const std::string& bytes, int xmax, int ymax, int xfile, int yfile,
             std::vector<float>& data) {
    // Returns the decoder's own code: 0 for success, otherwise the kind of failure. XFILE and
    // YFILE are the sizes the caller claims for the image, XMAX and YMAX those of the array.
    const std::string path = write("stream.pck", bytes);
    int status = ST_GOOD(), ret = 0, id = 0;
    FIO_FILEOPEN(path, "READ", ret, id, status);
    EXPECT_EQ(ret, 0);
    // The fill value -7 is not one that the tests expect from a good decode, so pixels that were
    // not stored can be told from decoded ones.
    data.assign(static_cast<std::size_t>(xmax) * ymax, -7.0f);
    int pck = -1;
    std::string why;
    FIO_IN_PCKC(id, xmax, ymax, xfile, yfile, pck, data.data(), why, status);
    // A reason is given exactly when the decode fails. A failure is returned through pck and why,
    // while status stays good.
    EXPECT_EQ(why.empty(), pck == 0) << why;
    FIO_FILECLOSEC(id, ret);
    EXPECT_EQ(status, ST_GOOD());
    return pck;
  }

  std::filesystem::path dir_ = test_temp_path("mar");
};

TEST_F(FioMarTest, PackedBlocksAndFields) {
  ConsoleCapture console;
  std::vector<float> data;
  {
    // Width code 0, count code 7: 128 zeros from the 6 header bits alone;
    // the next block starts at bit 6.
    PckBits bits;
    // The first argument codes the number of differences as a power of two (7 gives 128), the
    // second their width in bits: 0 is no bits, 5 is 8, 6 is 16 and 7 is 32.
    bits.block(7, 0);
    bits.block(0, 5);  // one 8-bit difference
    bits.put(42, 8);
    // 6 header bits, 6 header bits and 8 data bits make 20 bits, which fill 3 bytes. Padding each
    // block to a whole byte would also give 3, so the pixel values below are what show that blocks
    // follow each other bit by bit.
    EXPECT_EQ(bits.bytes().size(), 3u);
    ASSERT_EQ(decode(pck_identification(129, 1) + bits.bytes(), 129, 1, 129, 1, data), 0);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(data[i], 0.0f) << i;
    EXPECT_EQ(data[128], 42.0f);
  }
  {
    // 16 bits 0xFFFF and 32 bits all ones are -1.
    PckBits bits;
    bits.block(0, 6);
    bits.put(5, 16);
    bits.block(0, 6);
    bits.put(0xFFFF, 16);
    bits.block(0, 7);
    bits.put(0xFFFFFFFFu, 32);
    ASSERT_EQ(decode(pck_identification(3, 1) + bits.bytes(), 3, 1, 3, 1, data), 0);
    // Each pixel adds its difference to the one on its left: 5, then 5 - 1 = 4, then 4 - 1 = 3.
    // Differences read as unsigned would not step down.
    EXPECT_EQ(data, (std::vector<float>{5, 4, 3}));
  }
}

TEST_F(FioMarTest, PackedPrediction) {
  ConsoleCapture console;
  std::vector<float> data;
  // 16-bit differences, one per pixel, in one block of 8 (the surplus unused).
  auto stream = [](int x, int y, const std::vector<long>& diffs) {
    // Differences are sent in blocks of 8 and the last block is filled up with zeros, so six
    // differences still make one block of 8. A stream therefore holds more pixels than were
    // listed, which matters for the cut stream further down.
    PckBits bits;
    for (std::size_t start = 0; start < diffs.size(); start += 8) {
      bits.block(3, 6);
      for (std::size_t k = start; k < start + 8; ++k)
        bits.put(static_cast<std::uint64_t>(k < diffs.size() ? diffs[k] : 0), 16);
    }
    return pck_identification(x, y) + bits.bytes();
  };
  // Row 1 and the first pixel of row 2 from the left; then the average:
  // (12 + 12 + 11 + 10 + 2) / 4 = 11.
  ASSERT_EQ(decode(stream(3, 2, {10, 1, 1, 0, 0, 0}), 3, 2, 3, 2, data), 0);
  // The last pixel of a row has no upper-right neighbour of its own. The next pixel in file order
  // stands in, here the first of row 2, so the sum is 11 + 12 + 12 + 11 + 2 = 48 and the
  // prediction is 12.
  EXPECT_EQ(data, (std::vector<float>{10, 11, 12, 12, 11, (12 + 11 + 12 + 11 + 2) / 4}));
  // Left and upper-left 65535, upper and upper-right 0: q = 0, signed.
  ASSERT_EQ(decode(stream(3, 2, {-1, 1, 0, -1, 7, 0}), 3, 2, 3, 2, data), 0);
  // The differences -1, 1, 0, -1 wrap modulo 65536 and give 65535, 0, 0, 65535.
  EXPECT_EQ(data[0], 65535.0f);
  EXPECT_EQ(data[3], 65535.0f);
  // Taken as signed, the neighbours sum to -1 - 1 + 0 + 0 + 2 = 0, so the pixel is its difference,
  // 7. Taken as unsigned, the average would be 131072 / 4 = 32768 and the pixel 32775.
  EXPECT_EQ(data[4], 7.0f);
  // Rows beyond the arrays are not decoded: a stream holding only two of
  // three rows fills arrays of two rows; columns beyond them are decoded
  // for the prediction, not stored.
  const std::string two_rows = stream(3, 3, {10, 1, 1, 0, 0, 0});
  ASSERT_EQ(decode(two_rows, 2, 2, 3, 3, data), 0);
  // Row 2 starts from 12, the third pixel of row 1, although that column is not stored. Dropping
  // it before the prediction would change the whole of row 2.
  EXPECT_EQ(data, (std::vector<float>{10, 11, 12, 11}));
  // The same stream into three rows ends inside the bit stream: a failure,
  // the array untouched.
  const std::string cut = stream(3, 3, {10, 1, 1});
  // Three listed differences are filled up to 8, but 3 * 3 pixels need 9, so the stream runs out
  // at the last pixel. Even then none of the 8 decoded pixels may reach the array.
  EXPECT_EQ(decode(cut, 3, 3, 3, 3, data), 3);
  EXPECT_EQ(data, std::vector<float>(9, -7.0f));
}

TEST_F(FioMarTest, PackedIdentificationLine) {
  ConsoleCapture console;
  std::vector<float> data;
  // One 8-bit difference of 9, so a stream whose identification line is accepted decodes to a
  // single pixel of 9.
  PckBits bits;
  bits.block(0, 5);
  bits.put(9, 8);
  const std::string body = bits.bytes();
  struct Case {
    const char* what;
    std::string stream;
    int xfile, yfile, want;
  } cases[] = {
      {"after a line feed, anywhere", "junk\x01\nmore" + pck_identification(1, 1) + body, 1, 1, 0},
      {"no line feed before it", "junkCCP4 packed image, X: 0001, Y: 0001\n" + body, 1, 1, 1},
      {"Y 0 does not end the search",
       pck_identification(1, 0) + "CCP4 packed image, X: 0001, Y: 0001\n" + body, 1, 1, 0},
      {"sizes other than the header's", pck_identification(1, 1) + body, 2, 1, 1},
      {"none at all", "nothing here\n", 1, 1, 1},
  };
  // Code 1 stands for an identification line that is missing or does not agree with the sizes
  // asked for. The array is larger than the image, so only its first element is looked at.
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.stream, 4, 4, c.xfile, c.yfile, data), c.want) << c.what;
    EXPECT_EQ(data[0], c.want == 0 ? 9.0f : -7.0f) << c.what;
  }
}

TEST_F(FioMarTest, PackedRoundTripOfAnEncodedImage) {
  ConsoleCapture console;
  constexpr int kX = 37, kY = 23;
  std::vector<std::uint16_t> image(kX * kY);
  // Every fifth pixel has its high byte inverted, so neighbouring values jump across the 16-bit
  // range and the differences have to wrap. The sizes 37 and 23 are odd, which leaves no row or
  // image end on a round block boundary.
  for (int i = 0; i < kX * kY; ++i)
    image[i] = static_cast<std::uint16_t>((i * 7919u) % 65536u ^ ((i % 5 == 0) ? 0xFF00u : 0u));
  std::vector<float> data;
  ASSERT_EQ(decode(pck_encode(image, kX, kY), kX, kY, kX, kY, data), 0);
  for (int i = 0; i < kX * kY; ++i) ASSERT_EQ(data[i], static_cast<float>(image[i])) << i;
}

// ----------------------------------------------------------------- mar345

void put32(std::string& b, std::size_t at, std::int32_t v, bool big) {
  // Growing the string lets a caller append by passing its present size as the offset. The new
  // bytes are zeros.
  if (b.size() < at + 4) b.resize(at + 4, '\0');
  for (int k = 0; k < 4; ++k)
    b[at + k] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * (big ? 3 - k : k))) & 0xFF);
}

// Builds a whole mar345 file: a 4096-byte header, the table of overloaded pixels in 64-byte
// records, then the packed image. The tests change its fields, or the finished bytes, to get
// variants and damaged files.
struct Mar345 {
  int nx = 5, ny = 4;
  bool big = false;
  bool end_of_header = true;
  std::vector<std::pair<std::int32_t, std::int32_t>> overloads;
  std::string date = "Mon Dec 14 12:34:56 2026";
  std::vector<std::uint16_t> pixels;  // file order

  std::vector<std::uint16_t> image() const {
    // Without pixels of its own the image is a ramp, 1000 + 37 * i, so every pixel of these small
    // images differs and a misplaced row or column shows.
    if (!pixels.empty()) return pixels;
    std::vector<std::uint16_t> v(static_cast<std::size_t>(nx) * ny);
    for (int i = 0; i < nx * ny; ++i) v[i] = static_cast<std::uint16_t>(1000 + 37 * i);
    return v;
  }
  std::string bytes() const {
    // The text part is blank-filled, while the first 64 bytes are binary words and start as zeros.
    std::string b(4096, ' ');
    for (int i = 0; i < 64; ++i) b[i] = '\0';
    // The marker is written in the file's own byte order like the other words: D2 04 00 00 in a
    // little-endian file, 00 00 04 D2 in a big-endian one.
    put32(b, 0, 1234, big);
    put32(b, 4, nx, big);
    put32(b, 8, static_cast<std::int32_t>(overloads.size()), big);
    put32(b, 20, nx * ny, big);
    // Pixel sizes are in micrometres: 150 comes back as 1.5e-4 m and 100 as 1.0e-4 m.
    put32(b, 24, 150, big);
    put32(b, 28, 100, big);
    put32(b, 32, 1541800, big);   // 1.5418 A
    put32(b, 36, 250500, big);    // 250.5 mm
    put32(b, 40, 1000, big);
    put32(b, 44, 2500, big);
    // Text is padded or cut to 64 characters, so the header keeps its length of 4096 bytes. Line k
    // starts at byte 64 + 64 * k, hence the DATE line at byte 128.
    auto line = [&](int k, std::string text) {
      text.resize(64, ' ');
      b.replace(64 + 64 * k, 64, text);
    };
    line(0, "mar research");
    line(1, "DATE " + date);
    if (end_of_header) line(2, "END OF HEADER");
    std::string table;
    for (const auto& [address, value] : overloads) {
      const std::size_t at = table.size();
      put32(table, at, address, big);
      put32(table, at + 4, value, big);
    }
    // Eight pairs of address and value fill a record, and a partly used record is padded: 3
    // overloads take 64 bytes, 9 would take 128, none takes nothing. The packed image starts right
    // after.
    table.resize((overloads.size() + 7) / 8 * 64, '\0');
    return b + table + pck_encode(image(), nx, ny);
  }
};

// The caller's side of FIO_IN_MAR. The title, sizes and return value start from values that are
// easy to recognise, so a test can see whether a failed read left them alone.
struct Reader {
  int xmax = 8, ymax = 8;
  std::vector<float> x = std::vector<float>(8), y = std::vector<float>(8),
                     data = std::vector<float>(64, -7.0f), var = std::vector<float>(64, -3.0f);
  std::string title = "old", xl, yl, zl;
  bool variances = true;
  int xn = 2, yn = 3, ret = -5;
  float xp = 0, yp = 0;

  int read(std::string name, bool packed, int& status) {
    // Set xmax and ymax before calling: the axes and data are sized from them here. The variance
    // array stays at 64 elements, which relies on the reader not writing to it.
    x.resize(xmax);
    y.resize(ymax);
    data.assign(static_cast<std::size_t>(xmax) * ymax, -7.0f);
    FIO_IN_MAR(true, packed, xmax, ymax, variances, name, ret, xn, yn, x.data(), y.data(),
               data.data(), var.data(), title, xl, yl, zl, xp, yp, status);
    return ret;
  }
  // Columns and rows count from 1, and the row stride is the array width xmax, not the image width
  // xn.
  float at(int i, int j) const { return data[(j - 1) * xmax + (i - 1)]; }
};

float key(const char* name) {
  // The start value -1 is not a value that a test expects, so a key that was not found cannot pass
  // for one that was.
  float v = -1.0f;
  int ret = 0, status = ST_GOOD();
  IO_INQ_RKEYVALUE(name, v, ret, status);
  return v;
}

TEST_F(FioMarTest, Mar345InEitherByteOrder) {
  for (bool big : {false, true}) {
    ConsoleCapture console;
    Mar345 m;
    m.big = big;
    // Addresses count pixels in file order from 1: 7 is the second pixel of file row 2, and 20 the
    // last pixel of the 5 * 4 image. Address 0 names no pixel; it is warned about and skipped, yet
    // still counted in the 3 reported.
    m.overloads = {{7, 100000}, {20, 70000}, {0, 5}};
    const std::string path = write("scan.mar3450", m.bytes());
    Reader r;
    int status = ST_GOOD();
    ASSERT_EQ(r.read(path, false, status), 0) << console.output();
    EXPECT_EQ(status, ST_GOOD());
    ASSERT_EQ(r.xn, 5);
    ASSERT_EQ(r.yn, 4);
    // Mirrored in Y: file row 1 is row 4.
    const auto image = m.image();
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 5; ++i) {
        // Turns an array position into a file index from 0. Index 6 (address 7) is reached at i =
        // 2, j = 3, and index 19 (address 20) at i = 5, j = 1.
        const int p = (4 - j) * 5 + (i - 1);
        const float want = p == 6 ? 100000.0f : p == 19 ? 70000.0f : image[p];
        ASSERT_EQ(r.at(i, j), want) << big << " " << i << "," << j;
      }
    EXPECT_FLOAT_EQ(r.xp, 1.5e-4f);
    EXPECT_FLOAT_EQ(r.yp, 1.0e-4f);
    // The header's 250.5 mm is stored as the key in metres.
    EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.2505f);
    EXPECT_EQ(r.title, "scan.mar3450");
    EXPECT_EQ(r.zl, "Intensity");
    EXPECT_EQ(r.var[0], -3.0f);  // the variances are not touched
    EXPECT_EQ(r.x[0], 0.5f);
    const std::string out = console.output();
    EXPECT_NE(out.find("INFO: Image size =      5     4 Number of overloaded pixels =        3"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("      Date and time of scan = Mon Dec 14 12:34:56 2026"), std::string::npos);
    EXPECT_NE(out.find("      Sample to detector distance =  250.50 mm\n"), std::string::npos);
    EXPECT_NE(out.find("      Wavelength is =    1.5418 Angstroms"), std::string::npos);
    EXPECT_NE(out.find("WARNING: Invalid Overloaded pixel address:              0"),
              std::string::npos);
    // This expectation takes the machine to be little-endian, where only the big-endian file needs
    // its bytes swapped.
    EXPECT_NE(out.find(big ? "swap_mode = T" : "swap_mode = F"), std::string::npos);
  }
}

TEST_F(FioMarTest, Mar345HeaderScanStopsAt4096) {
  ConsoleCapture console;
  Mar345 m;
  m.end_of_header = false;
  // No DATE line in the header (its line blanked), but the first bytes
  // after it read "DATE".
  m.overloads = {{0x45544144, 1}};  // "DATE" in little-endian bytes
  std::string bytes = m.bytes();
  // Byte 128 is the DATE line. With it blank and no END OF HEADER line, only the 4096-byte limit
  // keeps the search from running on into the overload table.
  bytes.replace(64 + 64, 64, std::string(64, ' '));
  ASSERT_EQ(bytes.substr(4096, 4), "DATE");
  Reader r;
  int status = ST_GOOD();
  ASSERT_EQ(r.read(write("x.image", bytes), false, status), 0);
  EXPECT_NE(console.output().find("      Date and time of scan =\n"),
            std::string::npos)
      << console.output();
}

TEST_F(FioMarTest, Mar345BiggerThanTheArrays) {
  ConsoleCapture console;
  Mar345 m;
  m.nx = 6;
  m.ny = 5;
  // Address 25 is the first pixel of file row 5, while only rows 1 to 3 are input. The check of
  // all 12 stored pixels below shows that the value lands nowhere.
  m.overloads = {{6 * 4 + 1, 99999}};  // file row 5: beyond the arrays
  Reader r;
  r.xmax = 4;
  r.ymax = 3;
  int status = ST_GOOD();
  ASSERT_EQ(r.read(write("big.image", m.bytes()), false, status), 0);
  EXPECT_EQ(r.xn, 4);
  EXPECT_EQ(r.yn, 3);
  const auto image = m.image();
  // The mirroring is about the 3 rows input, not the file's 5: array row 1 holds file row 3. The
  // file index still steps by the full row length of 6.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) ASSERT_EQ(r.at(i, j), image[(3 - j) * 6 + i - 1]) << i << j;
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING: The image is bigger than the presently defined program arrays\n"
                     "         only a part of the image will be input.\n"),
            std::string::npos);
}

TEST_F(FioMarTest, BrokenFilesFailWithoutAnImage) {
  Mar345 m;
  m.overloads = {{3, 70000}, {4, 70001}};
  const std::string good = m.bytes();
  // The damaged copies overwrite one header word each: byte 4 is the row length and byte 8 the
  // number of overloads. A count of 0x7FFFFFFF at 8 bytes a pair would need about 17 GB of table,
  // far more than the file holds.
  std::string zero_row = good;
  put32(zero_row, 4, 0, false);
  std::string negative_row = good;
  put32(negative_row, 4, -5, false);
  std::string huge_count = good;
  put32(huge_count, 8, 0x7FFFFFFF, false);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // on the one line that names the file
  } cases[] = {
      {"three bytes", good.substr(0, 3), "the file ends inside its header"},
      {"inside the block", good.substr(0, 40), "the file ends inside its header"},
      {"before the overload table", good.substr(0, 1000),
       "the file ends inside the table of overloaded pixels"},
      {"row length 0", zero_row,
       "its header describes no image (0 pixels a row, 20 in all, 2 overloaded)"},
      {"row length negative", negative_row,
       "its header describes no image (-5 pixels a row, 20 in all, 2 overloaded)"},
      {"inside the overload table", good.substr(0, 4100),
       "the file ends inside the table of overloaded pixels"},
      {"a count past the file", huge_count,
       "the file ends inside the table of overloaded pixels"},
      {"inside the packed image", good.substr(0, 4096 + 64 + 40),
       "the file ends inside the packed image"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    Reader r;
    int status = ST_GOOD();
    EXPECT_NE(r.read(write("bad.image", c.bytes), false, status), 0) << c.what;
    EXPECT_EQ(status, ST_GOOD()) << c.what;
    // The sizes and title keep what Reader put there, so a broken file does not disturb an image
    // already held by the caller.
    EXPECT_EQ(r.xn, 2) << c.what;
    EXPECT_EQ(r.yn, 3) << c.what;
    EXPECT_EQ(r.title, "old") << c.what;
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + (dir_ / "bad.image").string() + " could not be read: " +
                  c.reason + "\n")
        << c.what;
    // Failures must close the input stream too, at whatever point the read stopped.
    EXPECT_FALSE(FIO_STREAMS.in_open);
  }
  ConsoleCapture console;
  Reader r;
  int status = ST_GOOD();
  // A file that does not open: the input names it (fio_image_not_read).
  EXPECT_EQ(r.read((dir_ / "absent.image").string(), false, status), 1);
  EXPECT_EQ(console.output().find("Problem in opening file"), std::string::npos);
}

// ------------------------------------------------------------- older form

// A header record of 2 x NX bytes in the given byte order.
std::string old_header(int nx, int ny, int overloads, bool big) {
  // The header is one record as long as a row of 16-bit pixels, 2400 bytes for 1200 columns. NX
  // must be at least 62, since the date field ends at byte 124.
  std::string b(static_cast<std::size_t>(2 * nx), '\0');
  put32(b, 0, nx, big);
  put32(b, 4, ny, big);
  put32(b, 16, overloads, big);
  // The float's bit pattern goes through put32 as an integer, so real values follow the same byte
  // order as the integer words.
  auto real = [&](std::size_t at, float v) {
    std::int32_t i;
    std::memcpy(&i, &v, 4);
    put32(b, at, i, big);
  };
  real(76, 0.9f);
  real(80, 180.25f);
  real(84, 1.0f);
  real(88, 2.0f);
  b.replace(100, 24, "14-DEC-2026 10:20:30.00 ");
  return b;
}

TEST_F(FioMarTest, OldFormUnpacked) {
  for (bool big : {false, true}) {
    ConsoleCapture console;
    constexpr int kNx = 1200, kNy = 10;
    std::string b = old_header(kNx, kNy, 2, big);
    for (int r = 0; r < kNy; ++r)
      for (int c = 0; c < kNx; ++c) {
        // Column 5 gets 60000 added. In the first file row this gives 60005, which a signed 16-bit
        // read would turn into -5531.
        const std::uint16_t v = static_cast<std::uint16_t>(r * 1000 + c + (c == 5 ? 60000 : 0));
        b += static_cast<char>(big ? v >> 8 : v & 0xFF);
        b += static_cast<char>(big ? v & 0xFF : v >> 8);
      }
    // One header record and ten rows of 2400 bytes make 26400. In the unpacked form the overload
    // table comes after the pixels.
    ASSERT_EQ(b.size(), 26400u);
    std::string table;
    put32(table, 0, 1200 * 2 + 3, big);  // row 3, column 3
    put32(table, 4, 123456, big);
    // Address 12001 is the first one past the 1200 * 10 pixels.
    put32(table, 8, 1200 * 10 + 1, big);  // beyond the image: skipped
    put32(table, 12, 1, big);
    b += table;
    Reader r;
    r.xmax = 1200;
    r.ymax = 10;
    r.title = "scan01.image";
    int status = ST_GOOD();
    const std::string path = write("scan01.image", b);
    ASSERT_EQ(r.read(path, false, status), 0) << console.output();
    EXPECT_EQ(r.xn, 1200);
    EXPECT_EQ(r.yn, 10);
    EXPECT_EQ(r.at(3, 8), 123456.0f);  // file row 3 mirrored to row 8
    EXPECT_EQ(r.at(6, 10), 60005.0f);  // unsigned
    // File row 10 is mirrored to array row 1, and its last pixel is 9 * 1000 + 1199.
    EXPECT_EQ(r.at(1200, 1), 9000.0f + 1199.0f);
    EXPECT_EQ(r.title, "scan01.image 14-DEC-2026 10:20:30.00 ");
    EXPECT_FLOAT_EQ(r.xp, 1.5e-4f);
    EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.18025f);
    EXPECT_NE(console.output().find("      Sample to detector distance =  180.25 mm\n"),
              std::string::npos);
    // One pixel short: refused.
    ConsoleCapture again;
    Reader cut;
    // 26399 bytes drop the overload table and the last byte of the last pixel.
    EXPECT_NE(cut.read(write("cut.image", b.substr(0, 26399)), false, status), 0);
    EXPECT_EQ(cut.xn, 2);
  }
}

TEST_F(FioMarTest, OldFormPackedWithAThousandOverloads) {
  ConsoleCapture console;
  constexpr int kNx = 1200, kNy = 3, kOver = 1000;
  std::string b = old_header(kNx, kNy, kOver, false);
  // ceil(1000 / 300) = 4 records of 2400 bytes.
  std::string table;
  for (int k = 0; k < kOver; ++k) {
    // Addresses 1201 to 2200 cover the first 1000 pixels of file row 2, the middle of three rows,
    // which mirroring leaves in place.
    put32(table, table.size(), 1200 + k + 1, false);  // row 2
    put32(table, table.size(), 70000 + k, false);
  }
  // The table is padded to whole records: four hold 1200 pairs, of which 1000 are used. The packed
  // image starts only after the padding, so a wrong record count would misplace it.
  table.resize(4 * 2400, '\0');
  std::vector<std::uint16_t> image(kNx * kNy);
  for (int i = 0; i < kNx * kNy; ++i) image[i] = static_cast<std::uint16_t>(i % 5000);
  // Here the table stands before the image, the reverse of the unpacked form.
  b += table + pck_encode(image, kNx, kNy);
  Reader r;
  r.xmax = 1200;
  r.ymax = 3;
  int status = ST_GOOD();
  ASSERT_EQ(r.read(write("old.pck", b), true, status), 0) << console.output();
  for (int k = 0; k < kOver; ++k) ASSERT_EQ(r.at(k + 1, 2), 70000.0f + k) << k;
  // Column 1001 is the first pixel of the row without an overload and keeps its packed value,
  // 2200.
  EXPECT_EQ(r.at(1001, 2), static_cast<float>(image[1200 + 1000]));
  EXPECT_EQ(r.at(7, 3), static_cast<float>(image[6]));
}

TEST_F(FioMarTest, KeyboardMenuItems) {
  Mar345 m;
  const std::string path = write("menu.mar2300", m.bytes());
  struct Case {
    const char* item;
    bool note;
  } cases[] = {{"MAR RESEARCH FORMAT", true}, {"NEW MAR CODE", false}, {"MAR-PCK FORMAT", false}};
  for (const Case& c : cases) {
    ConsoleCapture console(std::string(c.item) + "\n" + path + "\n");
    // The input's state is global, so it is reset to keep one menu item's choices from reaching
    // the next.
    FIO_INPUT_STATE = {};
    constexpr int kMax = 10;
    std::vector<float> x(kMax), y(kMax), data(kMax * kMax), var(kMax * kMax);
    std::string name = "none", title, xl, yl, zl;
    bool variances = false, defined = false;
    int xn = 0, yn = 0, status = ST_GOOD();
    float xp = 0, yp = 0;
    FIO_INPUT(kMax, kMax, name, variances, defined, xn, yn, x.data(), y.data(), data.data(),
              var.data(), title, xl, yl, zl, xp, yp, status);
    // All three menu items are given the same mar345 file and must read it alike, the older-form
    // item included. Only the first prints the note about the new code.
    EXPECT_TRUE(defined) << c.item << console.output();
    EXPECT_EQ(xn, 5) << c.item;
    EXPECT_EQ(yn, 4) << c.item;
    EXPECT_FLOAT_EQ(key("#OVERLOAD_VALUE"), 131071.5f) << c.item;
    EXPECT_EQ(console.output().find("NOTE: USING NEW INPUT CODE") != std::string::npos, c.note);
  }
  FioRecognition found;
  int status = ST_GOOD();
  fio_recognise_format(path, found, status);
  // The same file is also recognised without a menu choice, under the one format name.
  EXPECT_EQ(found.format, "MAR FORMAT");
}

}  // namespace
