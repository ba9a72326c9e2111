// Bruker frame input, against frames laid out byte by byte in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bruker_bytes.h"
#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

// One 80-byte header line: keyword in columns 1-7, ":" in 8, value from 9.

// A frame: header lines (then the end-of-header line unless END is false),
// padded with zeros to HDRBLKS blocks, the pixels of NCOLS x NROWS (file row
// order, least significant byte first) from PIXEL(c, r) (1-based file
// column and row), then the overflow records.
struct Frame {
  // The defaults are relied on by number in later tests: the header takes 5 * 512 = 2560 bytes and
  // the pixels 4 * 3 * 2 = 24, so they end at byte 2584 and any overflow table starts there.
  int hdrblks = 5, ncols = 4, nrows = 3, npixelb = 2;
  // Written after the standard lines without dropping them, so a keyword given here appears twice
  // unless it is also in omit. Cases such as NPIXELB 3 expect the later line to win.
  std::vector<std::pair<std::string, std::string>> extra;  // further header lines
  std::vector<std::string> omit;                            // standard keywords left out
  bool end_marker = true;
  // The default value tells its own place in the file: 401 can only be row 4, column 1.
  std::function<std::int64_t(int, int)> pixel = [](int c, int r) { return 100 * r + c; };
  // The index counts pixels from 0 along the file rows: (r - 1) * ncols + (c - 1).
  std::vector<std::pair<std::int64_t, std::int64_t>> overflow;  // value, index

  // Builds the whole file in memory in file order: header lines, zero padding, pixels, overflow
  // records. The tests take its size and prefixes to make truncated files.
  std::string bytes() const {
    std::string b;
    auto add = [&](const std::string& k, const std::string& v) {
      // omit filters only the standard lines; those in extra bypass this check. Naming a keyword
      // in both therefore replaces its line.
      for (const std::string& o : omit)
        if (o == k) return;
      b += bruker_line(k, v);
    };
    add("FORMAT", "86");
    add("VERSION", "11");
    add("HDRBLKS", std::to_string(hdrblks));
    // The count follows the overflow list, so header and table agree unless a test replaces this
    // line.
    add("NOVERFL", std::to_string(overflow.size()));
    add("NPIXELB", std::to_string(npixelb));
    add("NROWS", std::to_string(nrows));
    add("NCOLS", std::to_string(ncols));
    for (const auto& [k, v] : extra) b += bruker_line(k, v);
    // The mark and 79 filler bytes make one more 80-byte line, keeping the header a whole number
    // of lines.
    if (end_marker) b += std::string(1, '\x1A') + std::string(79, '.');
    // Only ever lengthens. The seven standard lines and the end line take 640 bytes, so hdrblks
    // must be at least 2 here; with 1 the pixels would start after byte 512, where the header does
    // not place them.
    if (b.size() < 512u * static_cast<std::size_t>(hdrblks)) b.resize(512u * hdrblks, '\0');
    for (int r = 1; r <= nrows; ++r)
      for (int c = 1; c <= ncols; ++c) {
        // Going through an unsigned type makes the shifts below well defined, and a negative value
        // would give its two's complement bytes.
        const std::uint64_t v = static_cast<std::uint64_t>(pixel(c, r));
        // Bytes above npixelb are dropped. With 4 bytes, 0xFFFFFFFE is written as FE FF FF FF.
        for (int k = 0; k < npixelb; ++k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
      }
    for (const auto& [value, index] : overflow) {
      // Sixteen characters and the terminating null that snprintf adds.
      char record[17];
      // Right-aligned fields of 9 and 7 characters. The widths are minimums, so a value of more
      // than 9 digits or an index of more than 7 would push the record past 16 characters and lose
      // its end.
      std::snprintf(record, sizeof record, "%9lld%7lld", static_cast<long long>(value),
                    static_cast<long long>(index));
      // The explicit length leaves the null out, so records follow each other without a separator.
      b.append(record, 16);
    }
    return b;
  }
};

// The arguments of one read, filled with marks such as -9 and "kept" so that a test can tell what
// the reader wrote from what it left alone. Reusing one object for two reads shows what a refused
// frame leaves behind.
struct Arrays {
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax, -9.0f), y(ymax, -9.0f),
        data(static_cast<std::size_t>(xmax) * ymax, -9.0f), var(data.size(), -9.0f) {}
  // Declaration order matters below: var is sized from data.size(), so data must be declared, and
  // thus constructed, before it.
  int xmax, ymax;
  std::vector<float> x, y, data, var;
  bool variances = true;
  int retstat = -9, xn = -9, yn = -9;
  float xp = 7e-5f, yp = 8e-5f, overload = -1.0f;
  std::string title = "kept", xl, yl, zl;
  // Takes 1-based column and row. The row stride is xmax, the array width, and not the width xn of
  // the frame read: in a 10-wide array, (3, 3) is element 2 * 10 + 2 = 22.
  float at(int c, int r) const { return data[static_cast<std::size_t>(r - 1) * xmax + (c - 1)]; }
  void read(const std::string& name, int& status) {
    // The reader is handed a local copy, so the caller's name stays fit for comparing with the
    // messages.
    std::string file = name;
    FIO_IN_BRUKER(true, xmax, ymax, variances, file, retstat, xn, yn, x.data(), y.data(),
                  data.data(), var.data(), title, xl, yl, zl, xp, yp, overload, status);
  }
};

class FioBrukerTest : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture, so the directory is made and removed around every one, and
  // file names may repeat between tests.
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    // Binary mode keeps pixel bytes that equal a newline from being translated. The temporary
    // stream is closed at the end of the statement, so the file is complete before a test reads
    // it.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::filesystem::path dir_ = test_temp_path("fio_bruker");
};

TEST(FioBrukerKeys, LinesSplitIntoKeywordAndValue) {
  // The starting values differ from every expected result, so an argument left unset shows up.
  int status = ST_GOOD(), ret = 9;
  std::string key = "old", value = "old";
  FIO_IN_KEYBRUKER(bruker_line("NROWS", "   512"), ret, key, value, status);
  EXPECT_EQ(ret, 0);
  // The keyword keeps its padding to 7 characters, so comparisons must allow for trailing blanks.
  EXPECT_EQ(key, "NROWS  ");
  // The value is the rest of the 80-byte line: 80 - 8 = 72 characters, here 6 and 66 blanks.
  EXPECT_EQ(value, "   512" + std::string(66, ' '));
  // The first byte alone decides: the line ends the header even though a keyword and colon follow
  // the mark.
  FIO_IN_KEYBRUKER(std::string(1, '\x1A') + "NROWS  :1", ret, key, value, status);
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(key, "NROWS  ");  // untouched
  EXPECT_EQ(status, ST_GOOD());
}

// Every pixel lands reflected in Y, for each pixel width, with the values
// of the width's signedness.
TEST_F(FioBrukerTest, PixelsAreReflectedInY) {
  struct Case {
    int npixelb, hdrblks, ncols, nrows;
    // Gives the value stored in the file; expected gives the value the reader should return for
    // the same file column and row. They differ where 4-byte data is read as signed.
    std::function<std::int64_t(int, int)> pixel;
    std::function<float(int, int)> expected;
  };
  const Case cases[] = {
      // The frame of 512 x 512 2-byte pixels after 5 blocks: byte 2560 on.
      {2, 5, 512, 512, [](int c, int r) { return (c * 131 + r * 7) % 65536; },
       [](int c, int r) { return static_cast<float>((c * 131 + r * 7) % 65536); }},
      // The top value of each width stays unsigned for 1 and 2 bytes and
      // becomes negative for 4.
      {1, 2, 3, 2, [](int c, int r) { return c == 1 && r == 1 ? 255 : c + r; },
       [](int c, int r) { return c == 1 && r == 1 ? 255.0f : static_cast<float>(c + r); }},
      {2, 2, 3, 2, [](int c, int r) { return c == 1 && r == 1 ? 65535 : c + r; },
       [](int c, int r) { return c == 1 && r == 1 ? 65535.0f : static_cast<float>(c + r); }},
      {4, 3, 3, 2,
       [](int c, int r) { return c == 1 && r == 1 ? std::int64_t{0xFFFFFFFE} : 70000 * c + r; },
       [](int c, int r) { return c == 1 && r == 1 ? -2.0f : static_cast<float>(70000 * c + r); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.npixelb);
    Frame f;
    f.npixelb = k.npixelb;
    f.hdrblks = k.hdrblks;
    f.ncols = k.ncols;
    f.nrows = k.nrows;
    f.pixel = k.pixel;
    const std::string bytes = f.bytes();
    // Checks the test's own frame: the sizes agree only if the header fitted its blocks, so the
    // pixels start where HDRBLKS says.
    ASSERT_EQ(bytes.size(), 512u * k.hdrblks + std::size_t{1} * k.ncols * k.nrows * k.npixelb);
    const std::string file = write("frame.001", bytes);
    ConsoleCapture console;
    Arrays a(512, 512);
    int status = ST_GOOD();
    a.read(file, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(a.retstat, 0);
    ASSERT_EQ(a.xn, k.ncols);
    ASSERT_EQ(a.yn, k.nrows);
    // One flag for the whole frame, so a wrong reflection gives one failure and not up to 262144.
    bool all = true;
    for (int r = 1; r <= k.nrows; ++r)
      for (int c = 1; c <= k.ncols; ++c) all = all && a.at(c, k.nrows + 1 - r) == k.expected(c, r);
    EXPECT_TRUE(all);
    EXPECT_EQ(a.at(1, k.nrows), k.expected(1, 1));  // the first file pixel
    // With variances requested, each pixel's variance is its count. Whole arrays are compared, so
    // the elements outside the frame must agree too.
    EXPECT_EQ(a.var, a.data);
    EXPECT_EQ(a.overload, 80000.0f);
    EXPECT_EQ(a.title, "kept");
    EXPECT_EQ(a.xp, 7e-5f);
    EXPECT_EQ(a.xl, "Columns");
    EXPECT_EQ(a.yl, "Rows");
    EXPECT_EQ(a.zl, "Intensity");
    // Axis values are pixel centres, half a unit below the 1-based pixel number: 0.5 for the
    // first, nrows - 0.5 for the last.
    EXPECT_EQ(a.x[0], 0.5f);
    EXPECT_EQ(a.y[k.nrows - 1], k.nrows - 0.5f);
    EXPECT_EQ(console.output(), "");
  }
}

TEST_F(FioBrukerTest, OverflowRecordsGiveTheTrueValues) {
  Frame f;
  f.ncols = 5;
  f.nrows = 4;
  // Index 7 in rows of 5 is 1 * 5 + 2, file row 2 and column 3; reflected in 4 rows that is y = 4
  // + 1 - 2 = 3.
  f.overflow = {{123456, 0}, {654321, 5 * 4 - 1}, {777777, 7}};
  const std::string file = write("over.001", f.bytes());
  ConsoleCapture console;
  Arrays a(10, 10);
  int status = ST_GOOD();
  a.read(file, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_EQ(a.at(1, 4), 123456.0f);  // index 0: file (1, 1)
  EXPECT_EQ(a.at(5, 1), 654321.0f);  // last index: file (5, 4)
  EXPECT_EQ(a.at(3, 3), 777777.0f);  // index 7: file row 2, column 3
  // An untouched pixel: y = 1 holds file row 4, so the default value is 100 * 4 + 1.
  EXPECT_EQ(a.at(1, 1), 401.0f);
  // Row 5 lies above the 4-row frame in the 10 by 10 arrays and must not be written.
  EXPECT_EQ(a.at(1, 5), -9.0f);
  EXPECT_EQ(console.output(), "");
}

// A record whose index lies outside the frame itself (not merely outside
// the arrays) shows a damaged table: the frame is refused as for a record
// that cannot be read, naming the record and its index.
TEST_F(FioBrukerTest, OverflowIndexOutsideTheFrameRefusesTheFrame) {
  // Valid indexes for 5 by 4 pixels are 0 to 19, so 20 is the first one past the end and -1 the
  // last one before the start.
  for (const std::int64_t index : {std::int64_t{20}, std::int64_t{-1}, std::int64_t{999999}}) {
    SCOPED_TRACE(index);
    Frame f;
    f.ncols = 5;
    f.nrows = 4;
    // The first record is good, which makes the reader go on to the second and name it by its
    // 1-based number.
    f.overflow = {{123456, 0}, {2, index}};
    const std::string file = write("outside.001", f.bytes());
    ConsoleCapture console;
    Arrays a(10, 10);
    int status = ST_GOOD();
    a.read(file, status);
    // A refused file is told through retstat and a warning; status stays good, so a caller has to
    // look at both.
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(a.retstat, 2);
    EXPECT_EQ(console.output(), "WARNING: The file " + file +
                                    " could not be read: overflow pixel record 2 gives the pixel "
                                    "index " + std::to_string(index) +
                                    ", outside the frame of 5 by 4 pixels\n");
  }
}

TEST_F(FioBrukerTest, LargeFrameKeepsTheLastRowsThatFit) {
  Frame f;
  f.hdrblks = 2;
  f.ncols = 2048;
  f.nrows = 2048;
  // The largest sum is 2048 + 3 * 2048 = 8192, so the values fit 2 bytes and the remainder changes
  // none of them.
  f.pixel = [](int c, int r) { return (c + 3 * r) % 60000; };
  // All three indexes lie inside the frame but only the last is kept by the arrays: 0 and 2047 are
  // in file row 1, which is cut off, while 2047 * 2048 is column 1 of row 2048, at y = 1. Records
  // for cut pixels must be skipped without refusing the frame.
  f.overflow = {{99999, 0}, {88888, 2047}, {77777, std::int64_t{2047} * 2048}};
  const std::string file = write("big.001", f.bytes());
  ConsoleCapture console;
  Arrays a(1024, 1024);
  int status = ST_GOOD();
  a.read(file, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  ASSERT_EQ(a.xn, 1024);
  ASSERT_EQ(a.yn, 1024);
  bool all = true;
  // Reflection uses the full 2048 rows: y takes file row 2049 - y, so y = 1 is row 2048 and y =
  // 1024 is row 1025. Columns are kept from the first.
  for (int y = 1; y <= 1024; ++y)
    for (int c = 1; c <= 1024; ++c)
      all = all && (c == 1 && y == 1 ? a.at(c, y) == 77777.0f
                                      : a.at(c, y) == static_cast<float>((c + 3 * (2049 - y)) % 60000));
  EXPECT_TRUE(all);
}

TEST_F(FioBrukerTest, HeadersThatCannotDescribeAFrameAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Frame&)> tweak;
    const char* message;
    int retstat;
  };
  // The huge frame needs 2147483647 * 2147483647 * 4 bytes, about 1.8e19, more than a signed
  // 64-bit integer holds, so the size comparison must cope with products of that order.
  const Case cases[] = {
      {"no HDRBLKS", [](Frame& f) { f.omit = {"HDRBLKS"}; },
       "could not be read: its header gives no valid number of header blocks (HDRBLKS)\n", 1},
      {"no NPIXELB", [](Frame& f) { f.omit = {"NPIXELB"}; },
       "could not be read: its header gives no number of bytes per pixel (NPIXELB)\n", 1},
      {"NPIXELB 3", [](Frame& f) { f.extra = {{"NPIXELB", "3"}}; },
       "could not be read: its number of bytes per pixel (NPIXELB = 3) is not read (1, 2 or 4 are)\n", 1},
      {"huge frame", [](Frame& f) { f.extra = {{"NROWS", "2147483647"}, {"NCOLS", "2147483647"}, {"NPIXELB", "4"}}; },
       "could not be read: the file is shorter than the frame its header describes\n", 1},
      {"header past the end", [](Frame& f) { f.extra = {{"HDRBLKS", "2147483647"}}; },
       "could not be read: the file is shorter than the frame its header describes\n", 1},
  };
  // A good frame first: nothing of its header may carry over.
  Frame good;
  // Three blocks and 4 bytes differ from the defaults of the bad frames. Were HDRBLKS or NPIXELB
  // remembered between reads, the cases that leave them out would be accepted.
  good.hdrblks = 3;
  good.npixelb = 4;
  const std::string good_file = write("good.001", good.bytes());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ConsoleCapture console;
    Arrays a(8, 8);
    int status = ST_GOOD();
    a.read(good_file, status);
    ASSERT_EQ(a.retstat, 0);
    Frame f;
    k.tweak(f);
    const std::string file = write("bad.001", f.bytes());
    // The good read filled these pixels, so they are marked again to show that the refused read
    // writes none.
    std::fill(a.data.begin(), a.data.end(), -9.0f);
    // Drops the good read's output, so the message found below can come only from the bad frame.
    console.clear();
    a.read(file, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(a.retstat, k.retstat);
    EXPECT_EQ(a.xn, 4);  // the good frame's size stays
    EXPECT_EQ(a.yn, 3);
    EXPECT_NE(console.output().find(k.message), std::string::npos) << console.output();
    EXPECT_EQ(a.at(1, 1), -9.0f);
  }
}

TEST_F(FioBrukerTest, TruncatedFilesFailWithAMessage) {
  Frame f;
  f.overflow = {{123456, 0}, {123457, 1}};
  // The whole file is 2560 + 24 + 2 * 16 = 2616 bytes.
  const std::string whole = f.bytes();
  struct Case {
    std::size_t cut;  // bytes removed from the end
    const char* message;
    int retstat;
  };
  // Cutting 3 bytes ends the file inside the second record, after complete pixels: retstat 2.
  // Cutting 33 leaves 2583 bytes, one short of the last pixel: retstat 1. Cutting 1056 leaves
  // 1560, inside the 2560-byte header.
  const Case cases[] = {
      {3, "could not be read: the file ends inside the table of overflow pixels\n", 2},
      {32 + 1, "could not be read: the file is shorter than the frame its header describes\n", 1},
      {32 + 24 + 1000, "could not be read: the file is shorter than the frame its header describes\n", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cut);
    const std::string file = write("cut.001", whole.substr(0, whole.size() - k.cut));
    ConsoleCapture console;
    Arrays a(8, 8);
    int status = ST_GOOD();
    a.read(file, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(a.retstat, k.retstat);
    EXPECT_EQ(a.xn, -9);  // unchanged
    EXPECT_NE(console.output().find(k.message), std::string::npos) << console.output();
  }
  // A header cut before its end marker: the scan runs out of lines.
  const std::string file = write("head.001", whole.substr(0, 200));
  ConsoleCapture console;
  Arrays a(8, 8);
  int status = ST_GOOD();
  a.read(file, status);
  // 200 bytes hold two whole lines and 40 bytes of the HDRBLKS line, which does not count as read.
  // The missing count and the missing mark are expected in one warning.
  EXPECT_NE(a.retstat, 0);
  EXPECT_EQ(a.xn, -9);  // unchanged
  EXPECT_EQ(warning_lines(console.output()),
            "WARNING: The file " + file + " could not be read: its header gives no valid number "
            "of header blocks (HDRBLKS) (the file ends inside its header: it has no "
            "end-of-header mark)\n");
}

// Without the end marker the header scan reads on through the pixels as
// lines until the file ends; the frame is still read with what was found.
TEST_F(FioBrukerTest, HeaderWithoutEndMarkerStillReads) {
  Frame f;
  f.end_marker = false;
  // The values are at most 12, so the pixel bytes cannot spell a keyword when they are scanned as
  // header lines.
  f.pixel = [](int c, int r) { return c * r; };
  const std::string file = write("noend.001", f.bytes());
  ConsoleCapture console;
  Arrays a(8, 8);
  int status = ST_GOOD();
  a.read(file, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 0);
  EXPECT_EQ(a.xn, 4);
  // File column 4 of the last row, 4 * 3, at y = 1.
  EXPECT_EQ(a.at(4, 1), 12.0f);
  EXPECT_NE(console.output().find("WARNING: Error in inputting header line"), std::string::npos);

  // The warning belongs to a frame read: one whose overflow table is
  // damaged is named in its one line alone.
  f.overflow = {{123456, 99}};
  const std::string damaged = write("noend_table.001", f.bytes());
  // A capture of its own keeps the first read's warning out of the exact comparison below.
  ConsoleCapture refused;
  Arrays b(8, 8);
  b.read(damaged, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(b.retstat, 2);
  EXPECT_EQ(warning_lines(refused.output()),
            "WARNING: The file " + damaged + " could not be read: overflow pixel record 1 gives "
            "the pixel index 99, outside the frame of 4 by 3 pixels\n");
}

// Row and column counts that describe no frame, and NROWS or NCOLS one off
// (the overflow table looked for where it is not, or past the end of the
// file): each is said on the one line that names the file.
TEST_F(FioBrukerTest, BadRowOrColumnCountsAreRefusedNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(Frame&)> tweak;
    int retstat;
    std::string reason;
  };
  const std::string no_valid = "its header gives no valid number of ";
  // Makes a tweak that replaces one count line. The returned lambda must capture by copy, as
  // keyword and value are gone once one_off returns.
  const auto one_off = [](const char* keyword, int value) {
    return [=](Frame& f) {  // 4 columns, 3 rows
      // The two records give the reader a table to look for; without them a count one off would
      // not be noticed through the table.
      f.overflow = {{123456, 0}, {123457, 1}};
      f.omit = {keyword};
      f.extra = {{keyword, std::to_string(value)}};
    };
  };
  // The true table is at bytes 2584 to 2616. NROWS 2 looks at 2560 + 2 * 4 * 2 = 2576 and NCOLS 3
  // at 2578, both among pixel bytes that are no digits. NROWS 4 looks at 2592 and NCOLS 5 at 2590,
  // where 32 bytes would run to 2624 and 2622, past the end.
  const Case cases[] = {
      {"no NROWS", [](Frame& f) { f.omit = {"NROWS"}; }, 1, no_valid + "rows (NROWS)"},
      {"NROWS 0", [](Frame& f) { f.extra = {{"NROWS", "0"}}; }, 1, no_valid + "rows (NROWS)"},
      {"NCOLS -4", [](Frame& f) { f.extra = {{"NCOLS", "-4"}}; }, 1,
       no_valid + "columns (NCOLS)"},
      {"NCOLS abc", [](Frame& f) { f.omit = {"NCOLS"}; f.extra = {{"NCOLS", "abc"}}; }, 1,
       no_valid + "columns (NCOLS)"},
      {"NROWS one short", one_off("NROWS", 2), 2,
       "overflow pixel record 1 of 2 is no pixel value and index: the table is damaged, or not "
       "where the header's NROWS * NCOLS (2 * 4) puts it"},
      {"NCOLS one short", one_off("NCOLS", 3), 2,
       "overflow pixel record 1 of 2 is no pixel value and index: the table is damaged, or not "
       "where the header's NROWS * NCOLS (3 * 3) puts it"},
      {"NROWS one over", one_off("NROWS", 4), 2, "the file ends inside the table of overflow pixels"},
      {"NCOLS one over", one_off("NCOLS", 5), 2, "the file ends inside the table of overflow pixels"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Frame f;
    k.tweak(f);
    const std::string file = write("rows.001", f.bytes());
    ConsoleCapture console;
    Arrays a(8, 8);
    int status = ST_GOOD();
    a.read(file, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(a.retstat, k.retstat);
    EXPECT_EQ(a.xn, -9);  // unchanged
    // Compares the warning text in full, so a second warning line would fail as well.
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + file + " could not be read: " + k.reason + "\n");
    EXPECT_EQ(console.output().find("FIO_INP_2D"), std::string::npos);
    // The input stream was closed: the next frame opens.
    a.read(write("ok.001", Frame{}.bytes()), status);
    EXPECT_EQ(a.retstat, 0);
  }
}

TEST_F(FioBrukerTest, AnUnreadableOverflowCountIsNeverDroppedSilently) {
  // With a table after the pixels the frame is refused (its overflowed
  // pixels would stay at 65535); a file ending with the pixels is read, with
  // a warning.
  for (const char* value : {"abc", "", "nan", "-1", "1e30", "2147483648"}) {
    for (const bool table : {true, false}) {
      SCOPED_TRACE(std::string(value) + (table ? " with table" : " without table"));
      Frame f;
      f.pixel = [](int c, int r) { return c == 1 && r == 1 ? 65535 : c + r; };
      // The record makes the file 16 bytes longer than header and pixels, which is the only sign
      // of a table once the count cannot be read.
      if (table) f.overflow = {{123456, 0}};
      f.omit = {"NOVERFL"};
      f.extra = {{"NOVERFL", value}};
      const std::string file = write("noverfl.001", f.bytes());
      ConsoleCapture console;
      Arrays a(8, 8);
      int status = ST_GOOD();
      a.read(file, status);
      EXPECT_EQ(status, ST_GOOD());
      const std::string out = console.output();
      if (table) {
        EXPECT_EQ(a.retstat, 1);
        EXPECT_EQ(a.xn, -9);
        // File pixel (1, 1) lands at y = 3. The mark is still there, so the refusal came before
        // the pixels were stored.
        EXPECT_EQ(a.at(1, 3), -9.0f);
        EXPECT_NE(out.find("WARNING: The file " + file +
                           " could not be read: the number of overflow pixels (NOVERFL) in its "
                           "header cannot be read, so the overflow table after the pixels cannot "
                           "be used\n"),
                  std::string::npos)
            << out;
      } else {
        EXPECT_EQ(a.retstat, 0);
        EXPECT_EQ(a.xn, 4);
        // The stored 65535 is returned as it stands, since there is no record to replace it; the
        // warning is what tells the user.
        EXPECT_EQ(a.at(1, 3), 65535.0f);
        EXPECT_NE(out.find("WARNING: The number of overflow pixels (NOVERFL) in the header of \"" +
                           file + "\" cannot be read;"),
                  std::string::npos)
            << out;
      }
    }
  }
}

TEST_F(FioBrukerTest, GraphicalOpenFailureIsReportedOnTheConsole) {
  ConsoleCapture console;
  Arrays a(8, 8);
  int status = ST_GOOD();
  const std::string missing = (dir_ / "missing.001").string();
  a.read(missing, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.retstat, 3);
  EXPECT_EQ(a.xn, -9);  // unchanged
  // The whole output is compared, so the failed open gives this one line and no warning beside it.
  EXPECT_EQ(console.output(), "ERROR: Failed to open: " + missing + "\n");
}

TEST_F(FioBrukerTest, KeyboardMenuAsksAgainAndRecordsTheFormat) {
  const std::string file = write("frame.002", Frame{}.bytes());
  const std::string missing = (dir_ / "none.002").string();
  // The text is the keyboard input, one line per question: the format, a name that cannot be
  // opened, then a good one after the retry.
  ConsoleCapture console("BRUKER FORMAT\n" + missing + "\n" + file + "\n");
  // This state lives outside the test, so it is reset to keep an earlier read from changing which
  // questions are asked.
  FIO_INPUT_STATE = {};
  int status = ST_GOOD();
  // Empties the shared database first, so the keys looked up at the end can come only from this
  // read.
  io_clear_database(status);
  // Sized for the 10 by 10 limits passed to FIO_INPUT, as d and v must hold 10 * 10 values.
  std::vector<float> x(10), y(10), d(100), v(100);
  std::string name = "x", title, xl, yl, zl;
  bool variances = false, defined = false;
  int xn = 0, yn = 0;
  float xp = 1e-4f, yp = 1e-4f;
  FIO_INPUT(10, 10, name, variances, defined, xn, yn, x.data(), y.data(), d.data(), v.data(),
            title, xl, yl, zl, xp, yp, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(xn, 4);
  EXPECT_EQ(yn, 3);
  // The name handed back is the one that opened, replacing both the initial "x" and the mistyped
  // one.
  EXPECT_EQ(name, file);
  EXPECT_NE(console.output().find("Error in opening file, Please retype name"), std::string::npos);
  int ret = 0, length = 0;
  float overload = 0.0f;
  IO_INQ_RKEYVALUE("#OVERLOAD_VALUE", overload, ret, status);
  EXPECT_EQ(overload, 80000.0f);
  std::string format;
  IO_INQ_KEYVALUE("#INPUT_FORMAT", length, format, ret, status);
  // Trimmed before comparing, so blanks around the stored value do not matter.
  EXPECT_EQ(io_trim(format), "BRUKER FORMAT");
  // Cleared again so that the keys recorded here do not reach tests run later in the same process.
  io_clear_database(status);
}

}  // namespace
