// The mask file, against bytes laid out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "offscreen_graphics_test.h"
#include "temp_file.h"

namespace {

// Little-endian 4-byte integer at byte AT of BYTES.
std::uint32_t u32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Starts from the most significant byte: bytes 01 02 00 00 go through 0, 0, 2 and end at 2 * 256
  // + 1 = 513. at() throws when fewer than four bytes remain, so a short file fails the test
  // instead of reading out of range.
  for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(bytes.at(at + i));
  return v;
}
// Grows the string with zero bytes when the integer would pass its end, so rows can be appended to
// a bare header: writing at 1024 of a 1024-byte string makes it 1028 long.
void put32(std::string& bytes, std::size_t at, std::uint32_t v) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// A mask file header for NX x NY.
std::string header(std::uint32_t nx, std::uint32_t ny, const char* magic = "MASK") {
  std::string b(1024, '\0');
  // Each character of the magic takes a whole integer, so four of them fill bytes 0 to 15 and the
  // sizes start at 16. MAGIC needs at least four characters.
  for (int i = 0; i < 4; ++i) put32(b, 4 * i, static_cast<unsigned char>(magic[i]));
  put32(b, 16, nx);
  put32(b, 20, ny);
  put32(b, 24, 1);
  return b;
}

// A mask array with coordinates counted from 1 and x running fastest: with xmax 1010, at(33, 2) is
// element 1 * 1010 + 32 = 1042. The coordinates are not checked against the size.
struct Mask {
  Mask(int xmax, int ymax, std::uint8_t fill) : xmax(xmax), ymax(ymax), m(std::size_t(xmax) * ymax, fill) {}
  int xmax, ymax;
  std::vector<std::uint8_t> m;
  std::uint8_t& at(int x, int y) { return m[std::size_t(y - 1) * xmax + (x - 1)]; }
};

// Gives each test a directory that exists only while the test runs. Tests place input files there
// with write(), or pass path() as a console answer for the code under test to create.
class FioMaskTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before its name is returned.
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  std::filesystem::path dir_ = test_temp_path("fio_mask");
};

TEST_F(FioMaskTest, SavedLayoutMatchesTheBytesByHand) {
  // The array is larger than the 1000 x 800 part that is saved, so a writer that stepped through
  // memory by 1000 instead of 1010 would put the elements of later rows in the wrong place.
  Mask mask(1010, 805, 0);
  for (int y = 1; y <= 800; ++y) mask.at(1000, y) = 0xFF;
  // The marks use 1, 7 and 0xFF on purpose: any of these non-zero values has to come out as one
  // set bit.
  mask.at(1, 1) = 1;
  mask.at(33, 2) = 0xFF;
  mask.at(64, 3) = 7;
  mask.at(1001, 5) = 0xFF;  // outside the defined size: not saved
  mask.at(5, 801) = 0xFF;
  const std::string file = path("big.msk");
  ConsoleCapture console(file + "\n");
  std::string name = "kytro.msk";
  // 9 is a return state that no test here expects, so a call that forgets to set RETSTAT is
  // noticed.
  int status = ST_GOOD(), retstat = 9;
  FIO_OUT_MASK(false, 1010, 805, 1000, 800, name, retstat, mask.m.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(name, file);
  EXPECT_NE(console.output().find("INFO: Mask saved to\n" + file + "\n"), std::string::npos);

  const std::string b = read_file(file);
  // One bit per column, rounded up to whole integers: 1000 columns need 32 integers, or 128 bytes
  // a row, and 800 rows add 102400 bytes to the header.
  ASSERT_EQ(b.size(), 1024u + 800u * 4u * 32u);
  const std::uint32_t head[] = {77, 65, 83, 75, 1000, 800, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(u32(b, 4 * i), head[i]) << i;
  EXPECT_EQ(b.substr(28, 996), std::string(996, '\0'));
  // Every row's 32nd integer holds column 1000 at bit 7, and no bit beyond.
  bool all = true;
  // Column 1000 has offset 999 = 31 * 32 + 7, hence integer 32 and bit 7. Comparing the whole
  // integer also proves that column 1001 of row 5, which would be bit 8, was dropped.
  for (int y = 1; y <= 800; ++y) all = all && u32(b, 1024 + (y - 1) * 128 + 31 * 4) == 0x80u;
  EXPECT_TRUE(all);
  EXPECT_EQ(u32(b, 1024), 1u);                       // (1, 1): bit 0 of integer 1
  EXPECT_EQ(u32(b, 1024 + 128 + 4), 1u);             // (33, 2): bit 0 of integer 2
  EXPECT_EQ(u32(b, 1024 + 2 * 128 + 4), 0x80000000u);  // (64, 3): bit 31 of integer 2
  EXPECT_EQ(u32(b, 1024 + 4 * 128 + 4), 0u);
}

TEST_F(FioMaskTest, LoadingAFileByHandAndRoundTrip) {
  // 35 x 2: row 1 has columns 1, 3 and 35; row 2 column 32.
  std::string b = header(35, 2);
  // 35 columns take two integers a row, so row 1 is at 1024 and 1028 and row 2 at 1032 and 1036.
  // Bits 0 and 2 are columns 1 and 3; bit 2 of the second integer is column 32 + 3 = 35.
  put32(b, 1024, 0b101);
  put32(b, 1028, 0b100);
  put32(b, 1032, 0x80000000u);
  // Writing a zero still matters: it extends the file to its full 1040 bytes. Without it the
  // second row would be cut short.
  put32(b, 1036, 0);
  const std::string file = write("hand.msk", b);
  const std::string copy = path("copy.msk");
  Mask mask(40, 3, 0x55);
  std::string name = "kytro.msk";
  int status = ST_GOOD(), retstat = 9;
  // The three answers are used up in order: the load by hand, the save to the copy, and the load
  // of that copy.
  ConsoleCapture console(file + "\n" + copy + "\n" + copy + "\n");
  FIO_IN_MASK(false, 40, 3, 35, 2, name, retstat, mask.m.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(retstat, 0);
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 35; ++x) {
      const bool set = (y == 1 && (x == 1 || x == 3 || x == 35)) || (y == 2 && x == 32);
      // Clear bits must be stored as 0 as well; an element that kept its 0x55 fill would fail
      // here.
      EXPECT_EQ(mask.at(x, y), set ? 1 : 0) << x << "," << y;
    }
  EXPECT_EQ(mask.at(36, 1), 0x55);  // outside the defined size
  EXPECT_EQ(mask.at(1, 3), 0x55);

  // Saved and loaded again, the same elements come back.
  FIO_OUT_MASK(false, 40, 3, 35, 2, name, retstat, mask.m.data(), status);
  ASSERT_EQ(retstat, 0);
  // Column 36 still holds 0x55 in memory and would be bit 3 of row 1's second integer, so equal
  // bytes also show that the unused bits are written as zero.
  EXPECT_EQ(read_file(copy), b);
  Mask again(40, 3, 0xAA);
  FIO_IN_MASK(false, 40, 3, 35, 2, name, retstat, again.m.data(), status);
  ASSERT_EQ(retstat, 0);
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 35; ++x) EXPECT_EQ(again.at(x, y), mask.at(x, y));
  EXPECT_EQ(again.at(36, 1), 0xAA);
}

// Files that are refused leave the mask as it was, and one line names the
// file and why.
TEST_F(FioMaskTest, BadFilesLeaveTheMaskUntouched) {
  // 64 columns and 3 rows make six integers, all bits set. Had a refused file been partly stored,
  // elements of the mask would no longer be 0x55.
  std::string rows = header(64, 3);
  for (int k = 0; k < 6; ++k) put32(rows, 1024 + 4 * k, 0xFFFFFFFFu);
  struct Case {
    const char* what;
    std::string bytes;
    int retstat;
    const char* message;
    const char* reason;
  };
  const char* const kNotMask = "it is not a mask file";
  const char* const kCut = "it ends before its rows do";
  // Each case spoils one thing. The wrong magic comes with a correct size and full rows; the cut
  // last row lacks a single byte, after two complete rows. The 500-byte header still contains the
  // magic and the sizes, so it counts as cut (-3) and not as a foreign file (-1).
  const Case cases[] = {
      {"wrong magic", header(64, 3, "MASQ") + rows.substr(1024), -1,
       "ERROR: This is not a correct mask file !", kNotMask},
      {"empty", "", -1, "ERROR: This is not a correct mask file !", kNotMask},
      {"last row cut", rows.substr(0, rows.size() - 1), -3,
       "ERROR: Problems inputting line of mask values", kCut},
      {"no rows", rows.substr(0, 1024), -3, "ERROR: Problems inputting line of mask values", kCut},
      {"header cut", rows.substr(0, 500), -3, "ERROR: Problems inputting line of mask values",
       kCut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = write("bad.msk", c.bytes);
    Mask mask(64, 3, 0x55);
    ConsoleCapture console(name + "\n");
    int status = ST_GOOD(), retstat = 9;
    FIO_IN_MASK(false, 64, 3, 64, 3, name, retstat, mask.m.data(), status);
    // A refused file is reported through RETSTAT alone; STATUS stays good.
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(retstat, c.retstat);
    EXPECT_NE(console.output().find(c.message), std::string::npos) << console.output();
    EXPECT_NE(console.output().find("\nWARNING: The file " + name + " could not be read: " +
                                    c.reason + "\n"),
              std::string::npos)
        << console.output();
    EXPECT_EQ(mask.m, std::vector<std::uint8_t>(64 * 3, 0x55));
  }
}

class FioMaskWarningTest : public OffscreenGraphicsTest {};

TEST_F(FioMaskWarningTest, OtherSizeIsRefusedWithAWarningBox) {
  const auto dir = test_temp_path("fio_mask_size");
  std::filesystem::create_directories(dir);
  // 512 columns are 16 integers of 4 bytes a row. The file is complete and valid, which leaves its
  // size as the only ground for refusal.
  std::string small = header(512, 512) + std::string(512 * 16 * 4, '\xFF');
  std::string name = (dir / "small.msk").string();
  std::ofstream(name, std::ios::binary) << small;
  // The user acknowledges the box with a click on its O.K. button.
  const std::string lines[] = {"WARNING: The mask is not the same size as the current data"};
  float gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GS_INQ_GUIREGION(gx1, gy1, gx2, gy2, status);
  // Drawn once in advance to learn the button's rectangle, x1 to y2. The click has to be queued
  // before FIO_IN_MASK, because nothing in this test can supply it while that call is running.
  GS_DRAW_WARNING(gx1, gy1, gx2, gy2, 1, 1, lines, x1, y1, x2, y2, status);
  // Both coordinates are scaled by the longer side, and y is turned over because pixel rows count
  // from the top. On an 800 x 600 screen the point (0.5, 0.25) becomes pixel (400, 600 - 200 =
  // 400).
  const float side = static_cast<float>(std::max(screen->width(), screen->height()));
  screen->push_click(static_cast<int>((x1 + x2) / 2 * side),
                     static_cast<int>(screen->height() - (y1 + y2) / 2 * side));
  screen->wipe();
  Mask mask(1024, 1024, 0x55);
  int retstat = 9;
  console.feed(name + "\n");
  FIO_IN_MASK(false, 1024, 1024, 1024, 1024, name, retstat, mask.m.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, -2);
  bool shown = false;
  for (const auto& c : calls("text")) shown = shown || c.text == lines[0];
  EXPECT_TRUE(shown);
  EXPECT_EQ(mask.m, std::vector<std::uint8_t>(1024 * 1024, 0x55));
  std::filesystem::remove_all(dir);
}

TEST_F(FioMaskTest, FileNamesAtTheKeyboardAndInTheInterface) {
  Mask mask(4, 4, 1);
  const std::string good = path("ok.msk");
  // The parent directories are not created, so opening this name fails for writing as well as for
  // reading.
  const std::string missing = path("no/such/dir/x.msk");
  {
    // A name that cannot be opened is asked for again.
    ConsoleCapture console(missing + "\n" + good + "\n");
    std::string name = "kytro.msk";
    int status = ST_GOOD(), retstat = 9;
    // This save also creates ok.msk, which the last load through the interface reads further down;
    // the blocks depend on this order.
    FIO_OUT_MASK(false, 4, 4, 4, 4, name, retstat, mask.m.data(), status);
    EXPECT_EQ(retstat, 0);
    EXPECT_NE(console.output().find("Error in opening file, Please retype name"), std::string::npos);
    // The user escape ends it with RETSTAT 1.
    console.feed("\\\\\n");
    FIO_IN_MASK(false, 4, 4, 4, 4, name, retstat, mask.m.data(), status);
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(status, kStatusUserEscape);
  }
  {
    // With the interface the file selection (here a played macro) chooses;
    // a file that cannot be opened, or a cancelled selection, gives RETSTAT 1.
    // A file to read that cannot be opened is named and ends the macro.
    ConsoleCapture console;
    int status = ST_GOOD(), retstat = 9;
    std::string name = write("first.mac", missing + "\nnever read\n");
    IO_OPEN_INMACRO(false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    name = "kytro.msk";
    FIO_IN_MASK(true, 4, 4, 4, 4, name, retstat, mask.m.data(), status);
    EXPECT_EQ(retstat, 1);
    EXPECT_NE(console.output().find("WARNING: Error in opening file: " + missing +
                                    ": No such file or directory\n"),
              std::string::npos)
        << console.output();
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    // One answer for each of the three calls below: a name that cannot be opened for the save, an
    // escape for the first load, and the good file for the second. The failed save must therefore
    // leave the macro running, unlike the failed load above.
    name = write("answers.mac", missing + "\n\\\\\n" + good + "\n");
    IO_OPEN_INMACRO(false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    name = "kytro.msk";
    FIO_OUT_MASK(true, 4, 4, 4, 4, name, retstat, mask.m.data(), status);
    EXPECT_EQ(retstat, 1);
    FIO_IN_MASK(true, 4, 4, 4, 4, name, retstat, mask.m.data(), status);
    EXPECT_EQ(retstat, 1);
    // A cancelled selection leaves STATUS good, whereas the escape typed at the keyboard set
    // kStatusUserEscape.
    EXPECT_EQ(status, ST_GOOD());
    FIO_IN_MASK(true, 4, 4, 4, 4, name, retstat, mask.m.data(), status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(name, good);
    IO_CLOSE_INMACRO(status);
  }
  {
    // An existing longer file is replaced, not overwritten in part.
    std::string name = write("long.msk", std::string(5000, 'x'));
    ConsoleCapture console(name + "\n");
    int status = ST_GOOD(), retstat = 9;
    FIO_OUT_MASK(false, 4, 4, 4, 4, name, retstat, mask.m.data(), status);
    EXPECT_EQ(retstat, 0);
    // Four columns fit in one integer, so four rows add 16 bytes and the size is 1040. Without
    // truncation it would have stayed 5000.
    EXPECT_EQ(read_file(name).size(), 1024u + 4u * 4u);
  }
}

TEST_F(FioMaskTest, FailedWriteIsNotReportedAsSaved) {
  // On Linux this device can be opened but refuses each write with "no space left". So small a
  // file may sit in a stream buffer until it is flushed or closed, so success can be reported only
  // after that step has been checked.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Mask mask(40, 3, 1);
  ConsoleCapture console("/dev/full\n");
  std::string name = "kytro.msk";
  int status = ST_GOOD(), retstat = 9;
  FIO_OUT_MASK(false, 40, 3, 40, 3, name, retstat, mask.m.data(), status);
  EXPECT_NE(retstat, 0);
  EXPECT_EQ(console.output().find("INFO: Mask saved to"), std::string::npos);
  EXPECT_NE(console.output().find("ERROR: Problems outputting line of mask values"),
            std::string::npos);
}

TEST(FioMaskArguments, SizesOutsideTheArraysAreRefused) {
  struct Case {
    int xmax, ymax, xnum, ynum, code;
  };
  // Array sizes below 1 give codes 1 and 2. The defined size has to lie within the array: xnum of
  // 5 or 0 against xmax 4 gives 13, and ynum of 5 against ymax 4 gives 14.
  const Case cases[] = {{0, 4, 1, 1, 1}, {4, 0, 1, 1, 2}, {4, 4, 5, 1, 13}, {4, 4, 0, 1, 13},
                        {4, 4, 4, 5, 14}};
  std::vector<std::uint8_t> mask(16, 0);
  for (const Case& c : cases) {
    ConsoleCapture console;
    std::string name = "x.msk";
    int status = ST_GOOD(), retstat = 9;
    FIO_IN_MASK(true, c.xmax, c.ymax, c.xnum, c.ynum, name, retstat, mask.data(), status);
    EXPECT_EQ(status, kFioBase + c.code);
    status = ST_GOOD();
    FIO_OUT_MASK(true, c.xmax, c.ymax, c.xnum, c.ynum, name, retstat, mask.data(), status);
    EXPECT_EQ(status, kFioBase + c.code);
    // Empty output shows that the sizes are checked before a file name is asked for.
    EXPECT_EQ(console.output(), "");
  }
}

}  // namespace
