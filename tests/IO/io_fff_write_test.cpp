// Flexible File Format items: record bytes laid out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console_capture.h"
#include "io.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// Writes items through the IO_FWRITE_ calls to a temporary file and compares the file with records
// assembled by hand, then checks the hex and bit packing helpers by themselves. The fixture opens
// the file for writing, and bytes() closes it before reading it back, so a test that wants to
// write again must reopen it first. An item is one 512-byte text header, followed by 512-byte data
// records when it is an array. The writers take the next record number, counted from 1, and on
// success move it past what they wrote.
class FffFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = test_temp_path("fff").string();
    // A failed open is fatal here, so the test body is skipped.
    ASSERT_TRUE(file_.open(path_, IoDirectFile::Access::kWrite));
  }
  // This also runs after bytes() has closed the file, so close() must accept a file that is
  // already closed.
  void TearDown() override {
    file_.close();
    fs::remove(path_);
  }
  std::string bytes() {
    file_.close();
    return read_file(path_);
  }
  // A header record: TEXT, blanks to byte 511, line feed at 512.
  static std::string header(const std::string& text) {
    std::string r = text;
    // resize would also cut a longer text, so callers must keep it within 511 characters.
    r.resize(511, ' ');
    return r + '\n';
  }
  // Four bytes, least significant first, of a 32-bit pattern.
  static std::string le(std::uint32_t v) {
    std::string s(4, '\0');
    // The cast keeps the low 8 bits of the shifted value: 0x3f800000 becomes the bytes 00 00 80
    // 3f.
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
  }

  std::string path_;
  IoDirectFile file_;
};

TEST(FffHex, FieldsOfIntegersAndReals) {
  struct IntCase {
    int value;
    const char* hex;
    int back;
  };
  // Integers are written as sign and magnitude, not two's complement: the top bit is the sign and
  // the other 31 bits hold the absolute value, so -42 is 80000000 plus 2a. INT_MIN has a magnitude
  // that needs a 32nd bit; it comes out as zero and does not survive the round trip.
  const IntCase ints[] = {{42, "0000002a", 42},          {-42, "8000002a", -42},
                          {-1, "80000001", -1},          {0, "00000000", 0},
                          {2147483647, "7fffffff", 2147483647},
                          {-2147483647, "ffffffff", -2147483647},
                          {INT_MIN, "00000000", 0}};
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IO_ITOHEX(c.value), c.hex);
    EXPECT_EQ(IO_HEXTOI(c.hex), c.back);
  }
  struct RealCase {
    float value;
    const char* hex;
  };
  // Reals go through the integer form: the IEEE bits are taken as a signed integer and written as
  // sign and magnitude. Positive values keep their usual pattern. For -1.0f the bits bf800000 are
  // the integer -40800000 (hex), which is written as c0800000.
  const RealCase reals[] = {{1.0f, "3f800000"},  {1.5f, "3fc00000"},  {100.0f, "42c80000"},
                            {-1.0f, "c0800000"}, {-0.5f, "c1000000"}, {-2.0f, "c0000000"},
                            {-100.0f, "bd380000"}};
  for (const RealCase& c : reals) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IO_RTOHEX(c.value), c.hex);
    EXPECT_EQ(IO_HEXTOR(c.hex), c.value);
  }
  // Negative zero reads back as positive zero.
  EXPECT_EQ(IO_RTOHEX(-0.0f), "00000000");
  // The bits of -0.0f are 80000000, which is INT_MIN as an integer, hence the zero field. The
  // comparison needs signbit because -0.0f == 0.0f holds.
  EXPECT_FALSE(std::signbit(IO_HEXTOR(IO_RTOHEX(-0.0f))));
  // Fewer than 8 characters never carry a sign; blanks count as nothing.
  EXPECT_EQ(IO_HEXTOI("8000000"), 0x8000000);
  EXPECT_EQ(IO_HEXTOI("2a      "), 42);
  EXPECT_EQ(IO_HEXTOI("   "), 0);
  EXPECT_EQ(IO_HEXTOR(""), 0.0f);
}

// A scalar sits in the header itself: the count of data records is zero, the type letter follows,
// then the value. The record number therefore moves by one only.
TEST_F(FffFile, IntegerItemRecord) {
  int status = ST_GOOD();
  int record = 1;
  IO_FWRITE_INTEGER(file_, "ABCDEFG", 42, record, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(record, 2);
  EXPECT_EQ(bytes(), header("\\ABCDEFG:00000000i0000002a"));
}

TEST_F(FffFile, ScalarItemsFollowOneAnother) {
  int status = ST_GOOD();
  int record = 1;
  IO_FWRITE_STRING(file_, "$FFF_START", "", record, status);
  IO_FWRITE_REAL(file_, "WAVE", -100.0f, record, status);
  // Trailing blanks are dropped from both name and text, while the inner blank stays, so the
  // length field says 3. The empty text above has length 0 and nothing after it.
  IO_FWRITE_STRING(file_, "TITLE  ", "a b   ", record, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(record, 4);
  EXPECT_EQ(bytes(), header("\\$FFF_START:00000000s00000000") +
                         header("\\WAVE:00000000rbd380000") +
                         header("\\TITLE:00000000s00000003a b"));
}

TEST_F(FffFile, RealArrayRegion) {
  // A 4 by 3 array; the region x 2..4, y 2..3 holds the six values below.
  std::vector<float> a(12, 9.0f);
  const float region[6] = {1.0f, 2.0f, -1.0f, 0.5f, 100.0f, 1.5f};
  // Rows are stored one after another, 4 values each. k = 0..2 fills indexes 5..7 (y = 2) and k =
  // 3..5 fills 9..11 (y = 3); the remaining 9.0f values must not reach the file.
  for (int k = 0; k < 6; ++k) a[static_cast<std::size_t>((1 + k / 3) * 4 + 1 + k % 3)] = region[k];
  int status = ST_GOOD();
  int record = 1;
  IO_FWRITE_RARRAY(file_, "ABCDEFGHIJ", 4, 3, 2, 2, 4, 3, a.data(), record, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(record, 3);
  // Array data holds the plain IEEE bits, so -1.0f is bf800000 here, unlike the c0800000 of a hex
  // field.
  std::string data = le(0x3f800000) + le(0x40000000) + le(0xbf800000) + le(0x3f000000) +
                     le(0x42c80000) + le(0x3fc00000);
  data.resize(512, '\0');
  EXPECT_EQ(bytes(),
            header("\\ABCDEFGHIJ:00000001ar00000020000000020000000300000002") + data);
}

TEST_F(FffFile, RecordCountsAtBoundaries) {
  struct Case {
    int nx, ny;
    int data_records;
  };
  // A record holds 128 four-byte values: 128 fill one exactly, 129 spill into a second, and 64 by
  // 4 gives 256 values, exactly two records.
  for (const Case c : {Case{128, 1, 1}, Case{129, 1, 2}, Case{64, 4, 2}}) {
    std::vector<std::int32_t> a(static_cast<std::size_t>(c.nx * c.ny));
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::int32_t>(i) - 5;
    int status = ST_GOOD();
    // Starting at record 5 puts the header at byte 4 * 512, and the file size counts the four
    // records before it.
    int record = 5;
    IO_FWRITE_IARRAY(file_, "N", c.nx, c.ny, 1, 1, c.nx, c.ny, a.data(), record, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(record, 5 + 1 + c.data_records);
    const std::string b = bytes();
    ASSERT_EQ(b.size(), static_cast<std::size_t>(512 * (4 + 1 + c.data_records)));
    // The 11 characters are the backslash, N, the colon and the 8-digit count, so the comparison
    // works only for counts below 10.
    EXPECT_EQ(b.substr(4 * 512, 11), "\\N:0000000" + std::to_string(c.data_records));
    // The last value, then zero fill.
    const std::size_t last = 5 * 512 + 4 * (a.size() - 1);
    EXPECT_EQ(b.substr(last, 4), le(static_cast<std::uint32_t>(a.back())));
    EXPECT_EQ(b.find_first_not_of('\0', last + 4), std::string::npos);
    ASSERT_TRUE(file_.open(path_, IoDirectFile::Access::kWrite));
  }
}

TEST_F(FffFile, LargeArrayRecordCountIsExact) {
  // 2048 x 2048 reals are exactly 32768 records (no single-precision rounding).
  std::vector<float> a(std::size_t{2048} * 2048, 1.0f);
  int status = ST_GOOD();
  int record = 1;
  IO_FWRITE_RARRAY(file_, "BIG", 2048, 2048, 1, 1, 2048, 2048, a.data(), record, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(record, 1 + 1 + 32768);
  const std::string b = bytes();
  EXPECT_EQ(b.size(), std::size_t{512} * (1 + 32768));
  EXPECT_EQ(b.substr(0, 13), "\\BIG:00008000");
}

// Data records of more than a megabyte, as whole rows (one run) and as
// part rows: the values in order, zero fill to the record's end, and the
// next item right after.
TEST_F(FffFile, LargeRegionsRecordByRecord) {
  struct Case {
    int xdim, ydim, xs, ys, xe, ye;
  };
  // The first region takes full rows 2 to 1001. The second leaves out the first and last column,
  // so its rows are not adjacent in memory.
  for (const Case c : {Case{641, 1001, 1, 2, 641, 1001}, Case{641, 1001, 2, 1, 640, 999}}) {
    SCOPED_TRACE(c.xs);
    std::vector<float> a(static_cast<std::size_t>(c.xdim) * c.ydim);
    // These steps are exact in a float, so all elements differ and a shifted or repeated row shows
    // up.
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i) * 0.25f - 7.0f;
    int status = ST_GOOD();
    int record = 3;
    IO_FWRITE_RARRAY(file_, "BIG", c.xdim, c.ydim, c.xs, c.ys, c.xe, c.ye, a.data(), record,
                     status);
    IO_FWRITE_INTEGER(file_, "NEXT", 1, record, status);
    ASSERT_EQ(status, ST_GOOD());
    const std::size_t values = static_cast<std::size_t>(c.xe - c.xs + 1) * (c.ye - c.ys + 1);
    // Rounds up to whole records: 641 * 1000 values are 2564000 bytes, which need 5008 records.
    const std::size_t records = (4 * values + 511) / 512;
    EXPECT_EQ(record, static_cast<int>(3 + 1 + records + 1));
    char count[24];
    std::snprintf(count, sizeof count, "%08zx", records);
    char sizes[17];
    std::snprintf(sizes, sizeof sizes, "%08x%08x", c.xe - c.xs + 1, c.ye - c.ys + 1);
    std::string want = header(std::string("\\BIG:") + count + "ar0000002000000002" + sizes);
    for (int y = c.ys; y <= c.ye; ++y)
      for (int x = c.xs; x <= c.xe; ++x) {
        std::uint32_t bits;
        const float v = a[static_cast<std::size_t>(y - 1) * c.xdim + (x - 1)];
        std::memcpy(&bits, &v, 4);
        want += le(bits);
      }
    // want starts at the item's own header, so its length is one header plus the data records.
    want.resize(512 + records * 512, '\0');
    want += header("\\NEXT:00000000i00000001");
    const std::string b = bytes();
    ASSERT_EQ(b.size(), 2 * 512 + want.size());
    // A plain comparison keeps a mismatch from printing two strings of megabytes.
    EXPECT_TRUE(b.substr(2 * 512) == want);
    // The second case is shorter than the first, so the exact size check also relies on this open
    // discarding the old content.
    ASSERT_TRUE(file_.open(path_, IoDirectFile::Access::kWrite));
  }
}

TEST_F(FffFile, LogicalArraysPack31ToAWord) {
  // Element i (0-based, row by row) is true when i is a multiple of 3; bytes
  // 0xFE are false (bit 0 clear).
  auto run = [&](int nx, int ny, int words, int data_records) {
    std::vector<std::uint8_t> a(static_cast<std::size_t>(nx * ny));
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = i % 3 == 0 ? 0x01 : 0xFE;
    int status = ST_GOOD();
    int record = 1;
    IO_FWRITE_L1ARRAY(file_, "MASK", nx, ny, 1, 1, nx, ny, a.data(), record, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(record, 2 + data_records);
    const std::string b = bytes();
    EXPECT_EQ(b.substr(0, 512),
              header("\\MASK:0000000" + std::to_string(data_records) + "al00000001" +
                     "00000002" + IO_ITOHEX(nx) + IO_ITOHEX(ny)));
    std::string want;
    for (int w = 0; w < words; ++w) {
      std::uint32_t word = 0;
      for (int bit = 0; bit < 31; ++bit) {
        const long i = 31L * w + bit;
        // Bits past the last element stay clear, as does bit 31. For 16 by 2 the second word
        // carries only element 31, which is false.
        if (i < nx * ny && i % 3 == 0) word |= 1u << bit;
      }
      want += le(word);
    }
    want.resize(static_cast<std::size_t>(512 * data_records), '\0');
    EXPECT_EQ(b.substr(512), want);
    ASSERT_TRUE(file_.open(path_, IoDirectFile::Access::kWrite));
  };
  run(31, 1, 1, 1);
  run(16, 2, 2, 1);     // groups run on across row ends
  run(124, 32, 128, 1); // 3968 logicals fill exactly one record
  // One logical more than a full record needs a 129th word, and with it a second data record.
  run(3969, 1, 129, 2);
}

TEST_F(FffFile, TextArrayItem) {
  const std::string texts[4] = {"skip", "ab", "abcde   ", "xyz"};
  int status = ST_GOOD();
  int record = 1;
  // Elements 2 to 4 are written, so "skip" is left out. The width is that of the longest text
  // without trailing blanks, here 5, and shorter texts are padded to it.
  IO_FWRITE_CARRAY(file_, "NAMES", 4, 2, 4, texts, record, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(record, 3);
  std::string data = "ab   abcdexyz  ";
  data.resize(512, '\0');
  EXPECT_EQ(bytes(), header("\\NAMES:00000001as00000008000000020000000500000003") + data);
}

TEST_F(FffFile, BadStatusAndRefusedItemsWriteNothing) {
  // A status that is already bad makes both calls return without writing, and the status and
  // record number stay as they were.
  int status = kIoBase + 5;
  int record = 7;
  IO_FWRITE_INTEGER(file_, "A", 1, record, status);
  const float v = 1.0f;
  IO_FWRITE_RARRAY(file_, "A", 1, 1, 1, 1, 1, 1, &v, record, status);
  EXPECT_EQ(status, kIoBase + 5);
  EXPECT_EQ(record, 7);

  status = ST_GOOD();
  // 480 + 20 = 500 characters of name and text are more than a header can hold.
  IO_FWRITE_STRING(file_, std::string(480, 'n'), std::string(20, 't'), record, status);
  EXPECT_EQ(status, kIoBase + 33);
  status = ST_GOOD();
  // The region ends at x = 2 in an array that is 1 wide. The status had to be reset first, or the
  // call would have done nothing.
  IO_FWRITE_RARRAY(file_, "A", 1, 1, 1, 1, 2, 1, &v, record, status);
  EXPECT_EQ(status, kIoBase + 5);
  EXPECT_EQ(record, 7);
  EXPECT_EQ(bytes(), "");
}

TEST_F(FffFile, LongestNameThatFits) {
  int status = ST_GOOD();
  int record = 1;
  // L + V = 492 is the most a text item holds.
  IO_FWRITE_STRING(file_, std::string(490, 'n'), "tt", record, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string b = bytes();
  ASSERT_EQ(b.size(), 512u);
  // The fixed parts take 19 characters: backslash, colon, two 8-digit fields and the type letter.
  // With 492 more the text fills all 511 bytes before the line feed.
  EXPECT_EQ(b.substr(490, 21), "n:00000000s00000002tt");
  EXPECT_EQ(b[511], '\n');
}

TEST_F(FffFile, FailedWriteIsAStatus) {
  file_.close();
  // SetUp has already created the file, so it can be opened for reading, and it is the write that
  // fails.
  ASSERT_TRUE(file_.open(path_, IoDirectFile::Access::kRead));
  int status = ST_GOOD();
  int record = 1;
  IO_FWRITE_INTEGER(file_, "A", 1, record, status);
  EXPECT_EQ(status, kIoBase + kCodeWriteFailed);
  EXPECT_EQ(record, 1);
}

TEST(FffPacking, PackAndUnpack) {
  std::uint8_t logicals[31] = {};
  logicals[0] = 0xFF;
  logicals[30] = 0x01;
  logicals[5] = 0xFE;  // bit 0 clear: false
  // Element i goes to bit i and only bit 0 of its byte counts. With 31 elements the sign bit is
  // never used.
  EXPECT_EQ(IO_PACK_INTEGER(logicals), (1 << 30) | 1);
  std::uint8_t out[31];
  int status = ST_GOOD();
  // Unpacking writes 0xFF for a set bit, not 1, though packing accepts either as true.
  IO_UNPACK_INTEGER((1 << 30) | (1 << 4), out, status);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(out[i], (i == 4 || i == 30) ? 0xFF : 0) << i;

  int bits[32] = {};
  bits[0] = 1;
  bits[31] = 7;
  int word = 0;
  // Here all 32 bits are used, so element 31 lands in the sign bit.
  IO_PACK32C(32, bits, word);
  EXPECT_EQ(static_cast<std::uint32_t>(word), 0x80000001u);
  int got[4] = {};
  word = static_cast<int>(0xF000000Au);  // 1010 then high bits
  // Takes the low 4 bits, lowest first, and shifts them out of word, so a further call would
  // continue with the next bits.
  IO_UNPACK32C(word, 4, got);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 1);
  EXPECT_EQ(got[2], 0);
  EXPECT_EQ(got[3], 1);
  // Zeros come in from the left; a shift that copied the sign bit would give 0xFF000000.
  EXPECT_EQ(static_cast<std::uint32_t>(word), 0x0F000000u);
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
