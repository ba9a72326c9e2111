// The byte streams and the block transfers, on files laid out byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// The input and output streams are global, one of each, so the fixture must return them closed as
// well as clear its directory.
class FioStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override {
    int ret = 0;
    // A stream left open by a test that stopped early would make the next opening fail with 2.
    // Closing one that is not open does no harm here, as the result is ignored.
    FIO_FILECLOSEC(kFioInputStream, ret);
    FIO_FILECLOSEC(kFioOutputStream, ret);
    std::filesystem::remove_all(dir_);
  }
  // The ofstream is destroyed on return, which flushes and closes it, so the caller can open the
  // file at once.
  std::string file(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  int open_read(const std::string& name, int& status) {
    int ret = -9, id = 0;
    FIO_FILEOPEN(name, "READ", ret, id, status);
    // EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_EQ(ret, 0);
    return id;
  }
  std::filesystem::path dir_ = test_temp_path("fio_streams");
};

// The results seen here are 0 for success, 1 for a stream number or mode that is not known, 2 for
// a stream in the wrong state (open when opening, closed when closing) and 3 for a file that
// cannot be opened.
TEST_F(FioStreamsTest, OpenRulesPerDirection) {
  ConsoleCapture console;
  int status = ST_GOOD();
  const std::string a = file("a.bin", "abcd"), b = file("b.bin", "efgh");
  int ret = -9, id = 0;
  FIO_FILEOPEN(a, "READ", ret, id, status);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(id, kFioInputStream);
  FIO_FILEOPEN(b, "READ", ret, id, status);  // a second input stream
  EXPECT_EQ(ret, 2);
  FIO_FILEOPEN(path("out.bin"), "WRITE", ret, id, status);  // output beside it
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(id, kFioOutputStream);
  FIO_FILEOPEN(path("out2.bin"), "WRITE_ASCII", ret, id, status);
  EXPECT_EQ(ret, 2);
  // The open input stream is still the first file.
  char buf[4];
  int done = 0;
  // A refused second opening must leave the first stream usable and at its start, so the four
  // bytes are those of the first file.
  FIO_FILEREADC(kFioInputStream, 4, 4, kFioSwapNone, ret, done, buf);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  FIO_FILECLOSEC(kFioInputStream, ret);
  EXPECT_EQ(ret, 0);
  FIO_FILECLOSEC(kFioInputStream, ret);
  EXPECT_EQ(ret, 2);
  FIO_FILECLOSEC(7, ret);
  EXPECT_EQ(ret, 1);
  // Input is closed by now, so the result 1 comes from the mode 5 and not from a busy stream.
  FIO_FILEOPENC(a, 5, ret, id);
  EXPECT_EQ(ret, 1);
  FIO_FILEOPEN(path("missing.bin"), "READ", ret, id, status);
  EXPECT_EQ(ret, 3);
  // Failed openings are told through ret alone; status is kept for faulty arguments, as the next
  // test shows.
  EXPECT_EQ(status, ST_GOOD());
}

// A blank name and an unknown mode set status. Modes are compared with their case, so "read" is
// refused although "READ" is known.
TEST_F(FioStreamsTest, NameAndModeFaults) {
  ConsoleCapture console;
  struct Case {
    std::string name, mode;
    int status;
  } cases[] = {{"   ", "READ", kFioBase + 33},
               {"x.bin", "UPDATE", kFioBase + 17},
               {"x.bin", "read", kFioBase + 17}};
  for (const auto& c : cases) {
    int status = ST_GOOD(), ret = -9, id = 0;
    FIO_FILEOPEN(c.name, c.mode, ret, id, status);
    EXPECT_EQ(status, c.status) << c.name << " " << c.mode;
  }
  // A name the stream buffer cannot hold with its NUL is refused, never cut
  // (a cut name would be another file).
  const std::string longer = "sub/" + std::string(252, 'n');
  // The directory exists and the last part of the name, 252 characters, is within the 255 that
  // common file systems allow. An opening under a cut name could therefore succeed, and the
  // refusal has to come from the length check.
  std::filesystem::create_directories(dir_ / "sub");
  int status = ST_GOOD(), ret = -9, id = 0;
  FIO_FILEOPEN((dir_ / longer).string(), "WRITE", ret, id, status);
  EXPECT_EQ(ret, 3);
  EXPECT_EQ(status, ST_GOOD());
  // The refused name must not leave the output stream marked as open.
  EXPECT_FALSE(FIO_STREAMS.out_open);
  EXPECT_NE(console.output().find("WARNING: File name too long"), std::string::npos);
}

// Reads tell their outcome by ret: 1 for a bad request, 2 for a closed stream, 3 for nothing left,
// and 5 for fewer bytes than asked, with the number read in done.
TEST_F(FioStreamsTest, ReadOutcomesAtTheEnd) {
  ConsoleCapture console;
  int status = ST_GOOD();
  open_read(file("six.bin", std::string("\x01\x02\x03\x04\x05\x06", 6)), status);
  unsigned char buf[8] = {};
  int ret = -9, done = -1;
  // Straddling the end: 5 bytes asked as two-byte units, 3 read, 1 unit swapped.
  FIO_FILEPREADC(kFioInputStream, 3, 8, 5, kFioSwapTwo, ret, done, buf);
  // Position 3 counts from 0, so the bytes left are 4, 5 and 6. The pair 4, 5 is swapped to 5, 4,
  // and the 6 has no partner.
  EXPECT_EQ(ret, 5);
  EXPECT_EQ(done, 3);
  EXPECT_EQ(buf[0], 5);
  EXPECT_EQ(buf[1], 4);
  EXPECT_EQ(buf[2], 6);  // the incomplete unit is left alone
  // The previous read stopped at the end, so this one finds no byte at all: ret is 3 rather than
  // 5.
  FIO_FILEREADC(kFioInputStream, 8, 2, kFioSwapNone, ret, done, buf);
  EXPECT_EQ(ret, 3);
  EXPECT_EQ(done, 0);
  EXPECT_NE(console.output().find("WARNING: End of file encoutered\n"), std::string::npos);
  // A read straddling the end with a message.
  FIO_FILEPREADC(kFioInputStream, 4, 8, 0, kFioSwapNone, ret, done, buf);
  EXPECT_EQ(ret, 0);  // positions only
  // The request for zero bytes moved the stream to position 4 of 6, so two of the four bytes asked
  // are there.
  FIO_FILEREADC(kFioInputStream, 8, 4, kFioSwapNone, ret, done, buf);
  EXPECT_EQ(ret, 5);
  EXPECT_EQ(done, 2);
  EXPECT_NE(console.output().find("WARNING: 2 bytes input instead of 4 requested\n"),
            std::string::npos);
  // Bad requests.
  FIO_FILEREADC(kFioInputStream, 2, 4, kFioSwapNone, ret, done, buf);
  // Four bytes are asked into a buffer declared as two, which is refused before it could overrun.
  EXPECT_EQ(ret, 1);
  FIO_FILEREADC(kFioOutputStream, 8, 4, kFioSwapNone, ret, done, buf);
  EXPECT_EQ(ret, 1);
  FIO_FILECLOSEC(kFioInputStream, ret);
  // The earlier warnings are dropped so that the whole output can be compared with one line.
  console.clear();
  FIO_FILEREADC(kFioInputStream, 8, 4, kFioSwapNone, ret, done, buf);
  EXPECT_EQ(ret, 2);
  EXPECT_EQ(console.output(), "WARNING: Input file is not open\n");
}

// The swap is done in place before writing, so a caller that needs its values afterwards must swap
// them back or keep a copy.
TEST_F(FioStreamsTest, WriteSwapsTheCallersBuffer) {
  ConsoleCapture console;
  int status = ST_GOOD(), ret = -9, id = 0, done = 0;
  FIO_FILEOPEN(path("w.bin"), "WRITE", ret, id, status);
  unsigned char bytes[5] = {1, 2, 3, 4, 5};
  FIO_FILEWRITEC(id, 5, 5, kFioSwapFour, bytes, ret, done);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(done, 5);
  // Units of four: 1 2 3 4 is reversed and the fifth byte, an incomplete unit, keeps its place.
  const unsigned char swapped[5] = {4, 3, 2, 1, 5};
  EXPECT_EQ(0, std::memcmp(bytes, swapped, 5));
  const float values[2] = {1.0f, -2.0f};
  // The count is in reals, not bytes: two values add 8 bytes to the 5 already written, which makes
  // 13.
  FIO_FILEWREALC(id, 2, 2, values, ret, done);
  EXPECT_EQ(ret, 0);
  FIO_FILECLOSEC(id, ret);
  const std::string out = read_file(path("w.bin"));
  ASSERT_EQ(out.size(), 13u);
  EXPECT_EQ(out.substr(0, 5), std::string("\x04\x03\x02\x01\x05", 5));
  // The length is given because the text begins with NUL bytes, at which a plain literal would
  // end.
  EXPECT_EQ(out.substr(5, 4), std::string("\x00\x00\x80\x3f", 4));  // 1.0 little-endian
  // Refused after the swap: the buffer is left swapped back.
  FIO_FILEWRITEC(id, 5, 5, kFioSwapFour, bytes, ret, done);
  EXPECT_EQ(ret, 2);
  // The stream is closed, yet the swap has already run: 4 3 2 1 becomes 1 2 3 4 again. The buffer
  // thus changes even when nothing is written.
  EXPECT_EQ(bytes[0], 1);
}

// The returned string has the full length asked, 10, filled up with NULs. One place is held for
// the closing NUL, so a read gives up to 9 characters, line feed included when it fits.
TEST_F(FioStreamsTest, TextLines) {
  ConsoleCapture console;
  int status = ST_GOOD(), ret = -9, id = 0;
  FIO_FILEOPEN(file("t.txt", "first\n\nabcdefghij\n"), "READ_ASCII", ret, id, status);
  std::string line;
  FIO_ASCIIREADC(id, 10, ret, line);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(line, std::string("first\n") + std::string(4, '\0'));
  FIO_ASCIIREADC(id, 10, ret, line);
  EXPECT_EQ(line, std::string(" ") + std::string(9, '\0'));  // the empty line
  FIO_ASCIIREADC(id, 10, ret, line);
  EXPECT_EQ(line, std::string("abcdefghi") + '\0');  // at most 9 characters
  // The rest of a line that was too long comes as the next read, so the 10 letters arrive as 9 and
  // then "j" with its line feed.
  FIO_ASCIIREADC(id, 10, ret, line);
  EXPECT_EQ(line, std::string("j\n") + std::string(8, '\0'));
  FIO_ASCIIREADC(id, 10, ret, line);
  // The end of the file is result 3, as for binary reads.
  EXPECT_EQ(ret, 3);
}

// Only an empty line becomes a blank: a last line of one character without
// its line feed is data ("7" is the last value of a column).
TEST_F(FioStreamsTest, OneCharacterLastLineKept) {
  ConsoleCapture console;
  int status = ST_GOOD(), ret = -9, id = 0;
  FIO_FILEOPEN(file("c.txt", "1\n\n7"), "READ_ASCII", ret, id, status);
  std::string line;
  FIO_ASCIIREADC(id, 10, ret, line);
  EXPECT_EQ(line, std::string("1\n") + std::string(8, '\0'));
  FIO_ASCIIREADC(id, 10, ret, line);
  EXPECT_EQ(line, std::string(" ") + std::string(9, '\0'));
  // Both an empty line and this last "7" are one character long as read, so length alone cannot
  // decide which becomes a blank; the character must be looked at.
  FIO_ASCIIREADC(id, 10, ret, line);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(line, std::string("7") + std::string(9, '\0'));
}

// With asking on, a failed opening leads to another question, and name comes back as the one that
// opened. With asking off, the failure is returned at once.
TEST_F(FioStreamsTest, OpenFileAsksAgainUntilItOpens) {
  const std::string good = file("good.bin", "x");
  // The first typed name does not exist and the second does, so one error message is expected
  // between them.
  ConsoleCapture console(path("nothere.bin") + "\n" + good + "\n");
  int status = ST_GOOD(), ret = -9, id = 0;
  std::string name = "start.bin";
  FIO_OPENFILE(true, "READ", name, ret, id, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(name, good);
  EXPECT_NE(console.output().find("Error in opening file, Please retype name"), std::string::npos);
  int r2 = 0;
  // Input must be closed first, or the next call would meet a busy stream (2) instead of a missing
  // file (3).
  FIO_FILECLOSEC(id, r2);
  name = path("nothere.bin");
  FIO_OPENFILE(false, "READ", name, ret, id, status);
  EXPECT_EQ(ret, 3);
}

// A 2-byte raster of W by H values v(x, y) = 100 y + x, little-endian,
// after HEADER bytes.
std::string raster_i2(int w, int h, int header, bool big_endian) {
  std::string bytes(static_cast<std::size_t>(header), 'H');
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x) {
      // Each value names its place in the file: column 5 of row 3 is 305, or 0x0131, stored as 31
      // 01 with the low byte first.
      const int v = 100 * y + x;
      const char lo = static_cast<char>(v & 0xFF), hi = static_cast<char>(v >> 8);
      bytes += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
  return bytes;
}

// The region is given in image coordinates, that is after reversal, while the expected values come
// from file coordinates. The second case shows it: image pixel (2, 3) with x reversed is file
// column 8 - 2 + 1 = 7 of row 3, so 307.
TEST_F(FioStreamsTest, TwoByteRegionsWithReversal) {
  ConsoleCapture console;
  struct Case {
    bool xrev, yrev, big;
    int xs, ys, xe, ye;
    // The transfer buffer ranges from a single value to more than a row, so the result must not
    // depend on how a row is split into reads.
    int buffer;
  } cases[] = {{false, false, false, 2, 3, 5, 7, 3},
               {true, false, false, 2, 3, 5, 7, 64},
               {false, true, true, 1, 1, 6, 4, 5},
               {true, true, false, 3, 2, 8, 10, 1}};
  const int w = 8, h = 10;
  for (const auto& c : cases) {
    int status = ST_GOOD();
    const int id = open_read(file("r.bin", raster_i2(w, h, 7, c.big)), status);
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(c.buffer));
    std::vector<float> data(20 * 20, -1.0f);
    int xn = -1, yn = -1;
    // The first data byte is counted from 1: after a header of 7 bytes it is byte 8.
    FIO_INP_2DI2(id, c.big, true, c.xrev, c.yrev, false, w, h, c.xs, c.ys, c.xe, c.ye, 1, 1, 8,
                 c.buffer, buffer.data(), 20, 20, xn, yn, data.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(xn, c.xe - c.xs + 1);
    EXPECT_EQ(yn, c.ye - c.ys + 1);
    for (int r = 1; r <= yn; ++r)
      for (int col = 1; col <= xn; ++col) {
        const int ix = c.xs + col - 1, iy = c.ys + r - 1;  // image coordinates
        const int fx = c.xrev ? w - ix + 1 : ix, fy = c.yrev ? h - iy + 1 : iy;
        // The row stride is the declared array width, 20, whatever the width of the region.
        EXPECT_EQ(data[(r - 1) * 20 + (col - 1)], 100.0f * fy + fx) << col << "," << r;
      }
    int ret = 0;
    // Input must be closed before the next case rewrites and opens the same file.
    FIO_FILECLOSEC(id, ret);
  }
}

// The same bytes are read as unsigned and then as signed from one open stream. The second call
// finds them again because the member goes to its first data byte rather than carrying on from the
// last read.
TEST_F(FioStreamsTest, ConversionsOfEachMember) {
  ConsoleCapture console;
  int status = ST_GOOD();
  int xn = 0, yn = 0;
  float v[2] = {};
  {
    const int id = open_read(file("i2.bin", std::string("\xff\xff\x00\x80", 4)), status);
    std::int16_t b[2];
    FIO_INP_2DI2(id, false, false, false, false, false, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, b, 2, 1, xn, yn, v, status);
    // FF FF is 65535 unsigned and -1 signed; 00 80, low byte first, is 0x8000, so 32768 or -32768.
    EXPECT_EQ(v[0], 65535.0f);
    EXPECT_EQ(v[1], 32768.0f);
    FIO_INP_2DI2(id, false, true, false, false, false, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, b, 2, 1, xn, yn, v, status);
    EXPECT_EQ(v[0], -1.0f);
    EXPECT_EQ(v[1], -32768.0f);
    int ret;
    FIO_FILECLOSEC(id, ret);
  }
  {
    const int id = open_read(file("i1.bin", std::string("\xff\x05", 2)), status);
    std::int8_t b[2];
    FIO_INP_2DBYTE(id, false, false, false, false, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, b, 2, 1, xn, yn, v, status);
    EXPECT_EQ(v[0], 255.0f);
    EXPECT_EQ(v[1], 5.0f);
    FIO_INP_2DBYTE(id, true, false, false, false, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, b, 2, 1, xn, yn, v, status);
    EXPECT_EQ(v[0], -1.0f);
    int ret;
    FIO_FILECLOSEC(id, ret);
  }
  {
    // Big-endian FF FF FF FE and 1.5f big-endian.
    const int id = open_read(file("i4.bin", std::string("\xff\xff\xff\xfe\x3f\xc0\x00\x00", 8)), status);
    std::int32_t b[2];
    FIO_INP_2DI4(id, true, false, false, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, b, 2, 1, xn, yn, v, status);
    // A float has 24 bits of precision, so this literal and the converted value both round to
    // 4294967296.
    EXPECT_EQ(v[0], 4294967294.0f);
    FIO_INP_2DI4(id, true, true, false, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, b, 2, 1, xn, yn, v, status);
    EXPECT_EQ(v[0], -2.0f);
    float r[1];
    // The data start at byte 5, just past the integer: 3F C0 00 00 with the high byte first is
    // 1.5.
    FIO_INP_2DR4(id, true, false, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 5, 1, r, 2, 1, xn, yn, v, status);
    EXPECT_EQ(v[0], 1.5f);
    int ret;
    FIO_FILECLOSEC(id, ret);
  }
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(FioStreamsTest, ArgumentFaultsBinningAndShortRasters) {
  ConsoleCapture console;
  std::int16_t b2[4];
  std::int32_t b4[4];
  float r4[4];
  std::int8_t b1[4];
  float data[64];  // room for the largest XMAXDAT x YMAXDAT below
  // Each case spoils one argument of a valid 4 by 4 call, so the code belongs to that argument. A
  // region past the image gives a different code from one whose end lies before its start, and a
  // binning of 2, valid but not handled, gives 9999 and a message.
  struct Case {
    int xmax, ymax, xnf, ynf, xs, ys, xe, ye, xbin, ybin;
    std::int64_t first;
    int code;
  } cases[] = {{0, 4, 4, 4, 1, 1, 4, 4, 1, 1, 1, kFioBase + 1},
               {4, 0, 4, 4, 1, 1, 4, 4, 1, 1, 1, kFioBase + 2},
               {4, 4, 0, 4, 1, 1, 4, 4, 1, 1, 1, kFioBase + 17},
               {4, 4, 4, 4, 1, 1, 5, 4, 1, 1, 1, kFioBase + 5},
               {4, 4, 4, 4, 1, 3, 4, 2, 1, 1, 1, kFioBase + 6},
               {4, 4, 4, 4, 1, 1, 4, 4, 1, 0, 1, kFioBase + 18},
               {4, 4, 4, 4, 1, 1, 4, 4, 1, 1, 0, kFioBase + 17},
               {4, 4, 4, 4, 1, 1, 4, 4, 2, 1, 1, 9999}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    const int id = open_read(file("s.bin", std::string(64, '\x01')), status);
    int xn = 7, yn = 7;
    FIO_INP_2DI2(id, false, false, false, false, false, c.xnf, c.ynf, c.xs, c.ys, c.xe, c.ye,
                 c.xbin, c.ybin, c.first, 4, b2, c.xmax, c.ymax, xn, yn, data, status);
    EXPECT_EQ(status, c.code);
    int ret;
    FIO_FILECLOSEC(id, ret);
  }
  EXPECT_NE(console.output().find("ERROR: Re-binning, transposing on input not yet implemented"),
            std::string::npos);

  // A raster of 4 by 4 values in a file that holds 3 rows: a failed read.
  const std::string short_file = file("short.bin", std::string(3 * 4 * 4, '\x01'));
  {
    // The file has 48 bytes and each of the four calls below asks for 64: 4 * 8 * 2, 4 * 16 * 1,
    // and 4 * 4 * 4 twice.
    int status = ST_GOOD(), xn = 9, yn = 9;
    const int id = open_read(short_file, status);
    FIO_INP_2DI2(id, false, false, false, false, false, 4, 8, 1, 1, 4, 8, 1, 1, 1, 4, b2, 4, 8, xn, yn, data, status);
    EXPECT_EQ(status, kFioBase + 1005);
    // The sizes start at 9, so a zero proves that the member reset them after the failed read.
    EXPECT_EQ(xn, 0);
    int ret;
    FIO_FILECLOSEC(id, ret);
  }
  {
    int status = ST_GOOD(), xn = 9, yn = 9;
    const int id = open_read(short_file, status);
    FIO_INP_2DBYTE(id, false, false, false, false, 4, 16, 1, 1, 4, 16, 1, 1, 1, 4, b1, 4, 16, xn, yn, data, status);
    EXPECT_EQ(status, kFioBase + 1005);
    EXPECT_EQ(yn, 0);
    int ret;
    FIO_FILECLOSEC(id, ret);
  }
  {
    int status = ST_GOOD(), xn = 9, yn = 9;
    const int id = open_read(short_file, status);
    FIO_INP_2DI4(id, false, false, false, false, false, 4, 4, 1, 1, 4, 4, 1, 1, 1, 4, b4, 4, 4, xn, yn, data, status);
    // The four-byte members leave status good on a short file and show the failure by zero sizes,
    // so a caller has to look at xn and yn as well.
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(xn, 0);
    EXPECT_EQ(yn, 0);
    // Set again so that the zero after the next call cannot be left over from this one.
    xn = yn = 9;
    FIO_INP_2DR4(id, false, false, false, false, 4, 4, 1, 1, 4, 4, 1, 1, 1, 4, r4, 4, 4, xn, yn, data, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(xn, 0);
    int ret;
    FIO_FILECLOSEC(id, ret);
  }
}

TEST_F(FioStreamsTest, OutputRowsOfARegion) {
  ConsoleCapture console;
  int status = ST_GOOD(), ret = 0, id = 0;
  FIO_FILEOPEN(path("o.bin"), "WRITE", ret, id, status);
  std::vector<float> a(5 * 4);
  // Each element holds its own index, so the output shows which elements were taken.
  for (int i = 0; i < 20; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i);
  FIO_OUT_2DR4(id, 5, 4, 2, 2, 3, 3, a.data(), status);
  FIO_FILECLOSEC(id, ret);
  const std::string out = read_file(path("o.bin"));
  ASSERT_EQ(out.size(), 16u);
  // Row 2 of a 5-wide array starts at index 5, so columns 2 and 3 are 6 and 7; one row further
  // they are 11 and 12.
  const float expect[4] = {6, 7, 11, 12};
  for (int i = 0; i < 4; ++i) {
    float v;
    std::memcpy(&v, out.data() + 4 * i, 4);
    EXPECT_EQ(v, expect[i]);
  }
  // The stream is already closed, so these codes come from the check of the arguments and not from
  // a write.
  FIO_OUT_2DR4(id, 0, 4, 1, 1, 1, 1, a.data(), status);
  EXPECT_EQ(status, kFioBase + 1);
  status = ST_GOOD();
  FIO_OUT_2DR4(id, 5, 4, 1, 1, 6, 1, a.data(), status);
  EXPECT_EQ(status, kFioBase + 5);
}

}  // namespace

namespace {

// A file read ahead is read from memory: the same bytes, seeks and size,
// even after the file on disk has gone; another name, or a dropped
// read-ahead, opens the disk as usual.
TEST_F(FioStreamsTest, ReadAheadServesTheSameBytesFromMemory) {
  std::string bytes(5000, '\0');
  // Since 7 is odd, 256 successive bytes are all different, and a read from a wrong offset shows
  // unless it is off by a multiple of 256.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  const std::string name = file("ahead.raw", bytes);
  const std::string other = file("other.raw", "xyz");
  fio_read_ahead(name);
  // The first opening waits for the bytes; the file is gone only after.
  int ret = -1, id = 0;
  FIO_FILEOPENC(name, kFioRead, ret, id);
  ASSERT_EQ(ret, 0);
  std::filesystem::remove(name);
  // The size must come from the bytes held in memory, as the disk has no such file now.
  EXPECT_EQ(fio_input_stream_size(), 5000);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // Opened again by the same name: still the bytes read ahead.
      FIO_FILEOPENC(name, kFioRead, ret, id);
      ASSERT_EQ(ret, 0);
    }
    std::vector<char> got(16);
    int done = 0;
    FIO_FILEPREADC(id, 0, 16, 16, 0, ret, done, got.data());
    EXPECT_EQ(done, 16);
    EXPECT_EQ(std::string(got.begin(), got.end()), bytes.substr(0, 16));
    // Only 10 of the 16 bytes lie before 5000, and memory gives the same result 5 as a file does.
    FIO_FILEPREADC(id, 4990, 16, 16, 0, ret, done, got.data());
    EXPECT_EQ(ret, 5);  // fewer bytes than asked at the end
    EXPECT_EQ(done, 10);
    EXPECT_EQ(std::string(got.begin(), got.begin() + 10), bytes.substr(4990));
    FIO_FILECLOSEC(id, ret);
  }
  FIO_FILEOPENC(other, kFioRead, ret, id);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(fio_input_stream_size(), 3);
  FIO_FILECLOSEC(id, ret);
  // While the read-ahead is kept, its name opens without the disk; after the drop the same call
  // has to fail.
  fio_read_ahead_drop();
  FIO_FILEOPENC(name, kFioRead, ret, id);
  EXPECT_EQ(ret, 3);  // gone from the disk and from memory
}

}  // namespace
