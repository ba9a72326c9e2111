// Flexible File Format item reading, on files laid out byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fff_bytes.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// Lays out Flexible File Format files byte by byte, saves them in a directory made anew for each
// test and reads their items back by name through the FIO_FREAD calls. The outcome comes back in
// ret: 0 for a full read, -1 for one cut to the caller's space, 1 for an absent item, 2 for an
// item of another type and 3 for damage, while status stays good. Outputs are often preset to
// marker values, so that a missing write or an unwanted one shows.
class FioFreadTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Each call rewrites the same items.fff, so a test with two files must be done with the first
  // handle before it opens the second. An ASSERT macro would not compile here, because the
  // function returns a value.
  IoDirectFile open(FffBytes& bytes) {
    const auto path = dir_ / "items.fff";
    bytes.save(path);
    IoDirectFile f;
    EXPECT_TRUE(f.open(path.string(), IoDirectFile::Access::kRead));
    return f;
  }
  std::filesystem::path dir_ = test_temp_path("fio_fread");
};

std::vector<float> ramp(int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.25f;
  return v;
}

TEST_F(FioFreadTest, ScalarItemsByExactName) {
  ConsoleCapture console;
  FffBytes b;
  b.text_item("$FFF_START", "test");
  // This name and x_axis_label both begin with x_axis and stand before it, so a search that
  // compared only the start of a name would stop too early.
  b.real_array("x_axis_label_values", 3, 1, ramp(3));  // skipped by its count
  b.text_item("x_axis_label", "Two theta");
  b.junk_record();
  b.text_item("x_axis", "wanted");
  // A single integer is stored as a sign bit and a magnitude: 0x80000005 is -5, where two's
  // complement would give -2147483643.
  b.integer_item("minus_five", 0x80000005u);
  b.integer_item("plus", 0x0000002au);
  b.real_item("size", 7.9e-5f);
  IoDirectFile f = open(b);
  int status = ST_GOOD(), ret = 9;
  std::string text = "old";
  FIO_FREAD_STRING(f, "x_axis", 80, ret, text, status);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(text, "wanted");
  // Reads record 4 after record 6, so reads need not follow the file order. The limit of 3
  // characters leaves "Two" and makes ret -1.
  FIO_FREAD_STRING(f, "x_axis_label", 3, ret, text, status);
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(text, "Two");
  int i = 0;
  FIO_FREAD_INTEGER(f, "minus_five", ret, i, status);
  EXPECT_EQ(i, -5);
  FIO_FREAD_INTEGER(f, "plus", ret, i, status);
  EXPECT_EQ(i, 42);
  float r = 0.0f;
  FIO_FREAD_REAL(f, "nothing", ret, r, status);
  EXPECT_EQ(ret, 1);
  FIO_FREAD_REAL(f, "size", ret, r, status);
  EXPECT_EQ(ret, 0);  // after an absent item
  EXPECT_EQ(r, 7.9e-5f);
  // The item exists but holds text, so ret is 2 rather than 1 and r keeps the value of the read
  // before.
  FIO_FREAD_REAL(f, "x_axis", ret, r, status);
  EXPECT_EQ(ret, 2);
  EXPECT_EQ(r, 7.9e-5f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("INFO: File item not found: nothing\n"), std::string::npos);

  bool found = false;
  char type = ' ';
  std::int64_t record = 0;
  int position = 0;
  FIO_FREAD_SEARCHITEM(f, "x_axis", 1, found, type, record, position, status);
  EXPECT_TRUE(found);
  EXPECT_EQ(type, 's');
  EXPECT_EQ(record, 6);  // 1 start, 2-3 array, 4 label, 5 junk
  // The backslash, six letters and colon take 8 characters and the record count 8 hexadecimal
  // digits, which makes the type letter the 17th character.
  EXPECT_EQ(position, 17);
}

TEST_F(FioFreadTest, AbsentItemKeepsTheValue) {
  ConsoleCapture console;
  FffBytes b;
  b.text_item("$FFF_START", "test");
  IoDirectFile f = open(b);
  int status = ST_GOOD(), ret = 0, value = 17;
  FIO_FREAD_INTEGER(f, "count", ret, value, status);
  EXPECT_EQ(ret, 1);
  EXPECT_EQ(value, 17);
  EXPECT_EQ(console.output(), "INFO: File item not found: count\n");
}

TEST_F(FioFreadTest, ArrayLargerThanTheSpace) {
  ConsoleCapture console;
  FffBytes b;
  std::vector<float> values(3000 * 2000);
  for (int y = 1; y <= 2000; ++y)
    for (int x = 1; x <= 3000; ++x)
      values[static_cast<std::size_t>((y - 1) * 3000 + (x - 1))] = static_cast<float>(10000 * y + x);
  b.real_array("data_array", 3000, 2000, values);
  IoDirectFile f = open(b);
  std::vector<float> array(2048 * 2048, -1.0f);
  int status = ST_GOOD(), ret = 0, xn = 0, yn = 0;
  // Only the columns are cut, 3000 to 2048, and that alone makes ret -1. Rows land 2048 elements
  // apart, the caller's row length, so element (1, 2) is at index 2048 and not at the file's 3000.
  FIO_FREAD_RARRAY(f, false, "data_array", 2048, 2048, ret, xn, yn, array.data(), status);
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(xn, 2048);
  EXPECT_EQ(yn, 2000);
  EXPECT_EQ(array[2048 * 1 + 0], 20001.0f);  // element (1, 2)
  // Above 2^24 = 16777216 a float holds only even integers; 20002048 is even and therefore exact.
  EXPECT_EQ(array[2048 * 1999 + 2047], 20000000.0f + 2048.0f);
  EXPECT_EQ(array[2048 * 2000], -1.0f);  // rows beyond untouched
  EXPECT_EQ(console.output(), "File array size =       3000      2000\n");
}

TEST_F(FioFreadTest, BigEndianFileReadsAsItsTwin) {
  ConsoleCapture console;
  // 300 reals are 1200 bytes, which spread over three 512-byte records, so the byte order is also
  // tested past the first record.
  const std::vector<float> values = ramp(300);
  FffBytes little, big;
  little.real_array("a", 20, 15, values, false);
  big.real_array("a", 20, 15, values, true);
  std::vector<float> from_little(20 * 15), from_big(20 * 15);
  int status = ST_GOOD(), ret = 0, xn = 0, yn = 0;
  {
    IoDirectFile f = open(little);
    FIO_FREAD_RARRAY(f, false, "a", 20, 15, ret, xn, yn, from_little.data(), status);
  }
  {
    IoDirectFile f = open(big);
    FIO_FREAD_RARRAY(f, true, "a", 20, 15, ret, xn, yn, from_big.data(), status);
  }
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(from_little, values);
  EXPECT_EQ(from_big, values);
}

TEST_F(FioFreadTest, OtherArrayTypes) {
  ConsoleCapture console;
  FffBytes b;
  // Integer array 2 by 2: 1, -2, 3, 4 (two's complement stored values).
  b.header("\\ints:" + FffBytes::hex(1) + "ai" + FffBytes::hex(32) + FffBytes::hex(2) +
           FffBytes::hex(2) + FffBytes::hex(2));
  std::string ints;
  for (std::int32_t v : {1, -2, 3, 4}) ints.append(reinterpret_cast<const char*>(&v), 4);
  // The padding fills the 512-byte record, since the header of the next item has to begin on a
  // record boundary.
  ints.resize(512, '\0');
  b.raw(ints);
  // Logical array 40 by 1: elements 1, 31 (bit 30 of word 1) and 33 (bit 1 of word 2) true.
  b.header("\\flags:" + FffBytes::hex(1) + "al" + FffBytes::hex(1) + FffBytes::hex(2) +
           FffBytes::hex(40) + FffBytes::hex(1));
  std::string words;
  for (std::uint32_t w : {0x40000001u, 0x00000002u}) words.append(reinterpret_cast<const char*>(&w), 4);
  words.resize(512, '\0');
  b.raw(words);
  // Text array: 3 elements of 4 characters.
  b.header("\\names:" + FffBytes::hex(1) + "as" + FffBytes::hex(8) + FffBytes::hex(2) +
           FffBytes::hex(4) + FffBytes::hex(3));
  std::string chars = "abcdefghijkl";
  chars.resize(512, '\0');
  b.raw(chars);
  IoDirectFile f = open(b);
  int status = ST_GOOD(), ret = 0, xn = 0, yn = 0;
  std::int32_t iv[4] = {};
  FIO_FREAD_IARRAY(f, false, "ints", 2, 2, ret, xn, yn, iv, status);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(iv[1], -2);
  std::uint8_t flags[40] = {};
  FIO_FREAD_L1ARRAY(f, "flags", 40, 1, ret, xn, yn, flags, status);
  EXPECT_EQ(ret, 0);
  // Element n is bit (n - 1) % 31 of word (n - 1) / 31, both counted from 0: element 33, index 32
  // here, gives word 1, bit 1. With 32 bits to a word it would be sought in bit 0 and missed.
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(flags[i], (i == 0 || i == 30 || i == 32) ? 0xFF : 0) << i;
  std::string names[2];
  int num = 0;
  // There is room for 2 of the 3 elements and 3 of their 4 characters. The second text is "efg"
  // because reading steps by the stored length 4; a step of 3 would give "def".
  FIO_FREAD_CARRAY(f, "names", 2, 3, ret, num, names, status);
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(names[0], "abc");
  EXPECT_EQ(names[1], "efg");
  EXPECT_EQ(status, ST_GOOD());
}

// An array whose data need more records than its item gives is damaged,
// whatever the file holds after it (here the next item, whose header would
// be read as data), for every array type.
TEST_F(FioFreadTest, AnArrayNeedingMoreRecordsThanItsItemGivesIsDamaged) {
  struct Case {
    const char* type;   // "ar", "ai", "al", "as"
    int nx, ny;         // 2 records' worth of data
  } cases[] = {{"ar", 16, 16}, {"ai", 16, 16}, {"al", 31 * 128 + 1, 1}, {"as", 513, 1}};
  // Each size just needs a second 512-byte record or fills it: 16 * 16 values of 4 bytes are 1024
  // bytes, 3969 logicals at 31 to a word need 129 words or 516 bytes, and 513 characters are one
  // too many.
  for (const Case& c : cases) {
    for (const std::uint32_t given : {1u, 2u}) {
      SCOPED_TRACE(std::string(c.type) + " given " + std::to_string(given) + " records");
      ConsoleCapture console;
      FffBytes b;
      b.header("\\a:" + FffBytes::hex(given) + c.type + FffBytes::hex(32) + FffBytes::hex(2) +
               FffBytes::hex(static_cast<std::uint32_t>(c.nx)) +
               FffBytes::hex(static_cast<std::uint32_t>(c.ny)));
      b.raw(std::string(512 * given, '\0'));
      // This item and the zeros after it keep the file long enough for the missing data, so only
      // the item's own record count can reveal the shortage, not the file length.
      b.text_item("next", "an item of its own");
      b.raw(std::string(2048, '\0'));
      IoDirectFile f = open(b);
      int status = ST_GOOD(), ret = 0, xn = 9, yn = 9, num = 9;
      std::vector<float> reals(static_cast<std::size_t>(c.nx) * c.ny, -7.0f);
      std::vector<std::int32_t> ints(reals.size(), -7);
      std::vector<std::uint8_t> flags(reals.size(), 7);
      std::string texts[1] = {"old"};
      const std::string type = c.type;
      if (type == "ar") FIO_FREAD_RARRAY(f, false, "a", c.nx, c.ny, ret, xn, yn, reals.data(), status);
      if (type == "ai") FIO_FREAD_IARRAY(f, false, "a", c.nx, c.ny, ret, xn, yn, ints.data(), status);
      if (type == "al") FIO_FREAD_L1ARRAY(f, "a", c.nx, c.ny, ret, xn, yn, flags.data(), status);
      if (type == "as") {
        // The limit of 600 exceeds the 513 characters, so a whole item gives 0 and not -1. The
        // single count goes into both xn and yn to share the checks below.
        FIO_FREAD_CARRAY(f, "a", 1, 600, ret, num, texts, status);
        xn = yn = num;
      }
      EXPECT_EQ(status, ST_GOOD());
      if (given == 1) {
        EXPECT_EQ(ret, 3);
        EXPECT_EQ(xn, 0);
        EXPECT_EQ(yn, 0);
        for (float v : reals) ASSERT_EQ(v, -7.0f);
        for (std::int32_t v : ints) ASSERT_EQ(v, -7);
        for (std::uint8_t v : flags) ASSERT_EQ(v, 7);
        EXPECT_EQ(texts[0], "old");
        EXPECT_NE(console.output().find("WARNING: File item damaged or incomplete: a"),
                  std::string::npos);
      } else {
        EXPECT_EQ(ret, 0);
      }
    }
  }
}

TEST_F(FioFreadTest, HostileFilesEndAsNotFoundOrDamaged) {
  ConsoleCapture console;
  struct Case {
    const char* what;
    void (*build)(FffBytes&);
    int ret;
  } cases[] = {
      {"a record count that would step backwards as a signed number",
       [](FffBytes& b) {
         // As a signed number ffffffff is -1, and a step of one header record plus -1 would return
         // to the same header for ever. Taken as unsigned it leads past the end, so the item after
         // it counts as absent.
         b.header("\\loop:ffffffffs" + FffBytes::hex(1) + "x");
         b.text_item("a", "there");
       },
       1},
      {"a count beyond the end of the file",
       [](FffBytes& b) { b.header("\\big:7ffffff0s" + FffBytes::hex(1) + "x"); }, 1},
      {"dimensions the file cannot hold",
       [](FffBytes& b) {
         // The product of these dimensions is close to 2^62, and at 4 bytes each the size exceeds
         // a signed 64-bit integer, so a plain multiplication could hide how large it is.
         b.header("\\a:" + FffBytes::hex(1) + "ar" + FffBytes::hex(32) + FffBytes::hex(2) +
                  FffBytes::hex(0x7fffffff) + FffBytes::hex(0x7fffffff));
         b.raw(std::string(512, '\0'));
       },
       3},
      {"negative dimensions",
       [](FffBytes& b) {
         b.header("\\a:" + FffBytes::hex(1) + "ar" + FffBytes::hex(32) + FffBytes::hex(2) +
                  FffBytes::hex(0x80000002) + FffBytes::hex(1));
       },
       3},
      {"data records that end early",
       [](FffBytes& b) {
         b.real_array("a", 100, 10, std::vector<float>(1000, 1.0f));
         // 1000 reals are 4000 bytes in 8 records, so at most 96 bytes are padding and the cut of
         // 1500 takes real data. Damage must win over the -1 that 100 columns in a space of 64
         // would otherwise give.
         b.bytes().resize(b.bytes().size() - 1500);
       },
       3},
      {"a header cut inside its name", [](FffBytes& b) { b.raw("\\a"); }, 1},
  };
  for (const auto& c : cases) {
    FffBytes b;
    c.build(b);
    IoDirectFile f = open(b);
    std::vector<float> array(4096, -7.0f);
    int status = ST_GOOD(), ret = 0, xn = 9, yn = 9;
    FIO_FREAD_RARRAY(f, false, "a", 64, 64, ret, xn, yn, array.data(), status);
    EXPECT_EQ(ret, c.ret) << c.what;
    EXPECT_EQ(status, ST_GOOD()) << c.what;
    if (ret == 3) {
      EXPECT_EQ(xn, 0) << c.what;
      EXPECT_EQ(yn, 0) << c.what;
    }
  }
  EXPECT_NE(console.output().find("WARNING: File item damaged or incomplete: a"), std::string::npos);
}

}  // namespace
