// Raw binary arrays: stored bytes laid out by hand; value swaps and range.
#include <gtest/gtest.h>

#ifdef _OPENMP
#include <omp.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "console_capture.h"
#include "io.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

class RawFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = test_temp_path("raw").string();
  }
  void TearDown() override {
    file_.close();
    fs::remove(path_);
  }
  // Writes BYTES as the whole file and opens it for reading.
  void store(const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file_.open(path_, IoDirectFile::Access::kRead));
  }
  void create() { ASSERT_TRUE(file_.open(path_, IoDirectFile::Access::kWrite)); }
  std::vector<std::uint8_t> bytes() {
    file_.close();
    const std::string text = read_file(path_);
    return {text.begin(), text.end()};
  }

  std::string path_;
  IoDirectFile file_;
};

TEST(Swaps, ValuesAndFixedLengthTexts) {
  int status = ST_GOOD();
  int i = 1, j = 2;
  IO_ISWAP(i, j, status);
  bool p = true, q = false;
  IO_LSWAP(p, q, status);
  float r = 1.5f, s = -2.0f;
  IO_RSWAP(r, s, status);
  double d = 1.0, e = 3.0;
  IO_DSWAP(d, e, status);
  float target = 0.0f;
  IO_RSET(4.25f, target, status);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 1);
  EXPECT_FALSE(p);
  EXPECT_TRUE(q);
  EXPECT_EQ(r, -2.0f);
  EXPECT_EQ(s, 1.5f);
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(e, 1.0);
  EXPECT_EQ(target, 4.25f);

  std::string longer = "0123456789";
  std::string shorter = "abcd";
  IO_CSWAP(longer, shorter, status);
  EXPECT_EQ(longer, "abcd      ");
  EXPECT_EQ(shorter, "0123");
  EXPECT_EQ(status, ST_GOOD());
}

TEST(RegionRange, MinimumMaximumAndArgumentFaults) {
  const float a[12] = {50, 50, 50, 50,  //
                       50, -3, 7, 50,   //
                       50, 2, 9, 50};
  int status = ST_GOOD();
  float lo = 0, hi = 0;
  IO_RMINMAX(4, 3, a, 2, 2, 3, 3, lo, hi, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(lo, -3.0f);
  EXPECT_EQ(hi, 9.0f);
  struct Case {
    int xdim, ydim, xs, ys, xe, ye, code;
  };
  for (const Case c : {Case{0, 3, 1, 1, 1, 1, 1}, Case{4, 0, 1, 1, 1, 1, 2},
                       Case{4, 3, 3, 1, 2, 1, 5}, Case{4, 3, 1, 1, 5, 1, 5},
                       Case{4, 3, 1, 0, 1, 1, 6}, Case{4, 3, 1, 1, 1, 4, 6}}) {
    status = ST_GOOD();
    IO_RMINMAX(c.xdim, c.ydim, a, c.xs, c.ys, c.xe, c.ye, lo, hi, status);
    EXPECT_EQ(status, kIoBase + c.code);
  }
}

// The extremes are those of a value-by-value pass that takes a value only
// when strictly beyond: NaN never counts, the first of equal zeros gives
// the sign, and values anywhere in a row (its tail included) count.
TEST(RegionRange, ExtremesAsOfAPassInStorageOrder) {
  const float nan = std::nanf("");
  const std::vector<std::vector<float>> rows = {
      {5, 1, 9, 2, 8, 3, 7, 4, 6, 0.5f, 11, -2, 4},
      {nan, 3, nan, nan, nan, nan, nan, nan, nan, nan, -4},
      {nan, nan, nan},
      {3, 4, 2, 0.0f, 5, 6, 7, 8, 9, -0.0f},
      {3, 4, 2, -0.0f, 5, 6, 7, 8, 9, 0.0f},
      {-3, -4, -2, -0.0f, -5, -6, -7, -8, -9, 0.0f, -1},
      {-3, -4, -2, 0.0f, -5, -6, -7, -8, -9, -0.0f, -1},
      {INFINITY, 2, 1, 1, 1, 1, 1, 1, 1, -INFINITY},
      {2e38f, 2e38f, 2e38f, 2e38f, 2e38f, 2e38f, 2e38f, 2e38f, 2e38f},
  };
  for (const auto& values : rows) {
    // A 2-row array of which the second row, offset by one column, is the
    // region; the first row and the extra column hold values beyond all.
    const int n = static_cast<int>(values.size());
    std::vector<float> a(static_cast<std::size_t>(2 * (n + 1)), -1e30f);
    a[static_cast<std::size_t>(n + 1)] = 1e30f;
    std::copy(values.begin(), values.end(), a.begin() + n + 2);
    float want_lo = 1.7e38f, want_hi = -1.7e38f;
    for (float v : values) {
      if (v < want_lo) want_lo = v;
      if (v > want_hi) want_hi = v;
    }
    int status = ST_GOOD();
    float lo = 0, hi = 0;
    IO_RMINMAX(n + 1, 2, a.data(), 2, 2, n + 1, 2, lo, hi, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(lo, want_lo);
    EXPECT_EQ(hi, want_hi);
    EXPECT_EQ(std::signbit(lo), std::signbit(want_lo)) << lo;
    EXPECT_EQ(std::signbit(hi), std::signbit(want_hi)) << hi;
  }
}

// A region large enough to be taken in bands of rows on several threads
// gives the extremes of the pass in storage order, whatever the number of
// threads: the extremes lie in different bands, a band holds only NaN, the
// zero extremes take the sign of the region's first zero, and a region of
// only NaN and values beyond 1.7e38 on one side keeps the pass's starting
// extreme (1.7e38 or -1.7e38) on that side.
TEST(RegionRange, LargeRegionOnAnyNumberOfThreads) {
  const int nx = 701, ny = 420, xs = 2, ys = 3, xe = 700, ye = 419;
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> set;  // (element, value) put over the pattern
    int pattern;  // 0: a spread of values; 1: zeros and NaN; 2, 3: NaN and beyond +1.7e38, -1.7e38
  };
  const auto at = [&](int x, int y) { return (y - 1) * nx + (x - 1); };
  const Case cases[] = {
      {"extremes in far bands", {{at(650, 400), -7.5f}, {at(3, 5), 12.25f}, {at(1, 1), -1e30f}}, 0},
      {"extreme in the last column and row", {{at(700, 419), 99.0f}, {at(2, 200), -99.0f}}, 0},
      {"zeros of both signs, the first negative", {{at(2, 3), -0.0f}, {at(400, 300), 0.0f}}, 1},
      {"only NaN and values above 1.7e38", {}, 2},
      {"only NaN and values below -1.7e38", {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> a(static_cast<std::size_t>(nx) * ny);
    const float sign = c.pattern == 2 ? 1.0f : -1.0f;
    const float beyond[] = {nan, sign * 3e38f, sign * INFINITY};
    for (std::size_t i = 0; i < a.size(); ++i)
      a[i] = c.pattern == 1   ? (i % 3 == 0 ? nan : 0.0f)
             : c.pattern >= 2 ? beyond[i % 3]
                              : static_cast<float>((i * 7919u) % 1000u) / 100.0f;
    for (int y = 70; y <= 140; ++y)  // a band of rows of NaN
      for (int x = 1; x <= nx; ++x) a[static_cast<std::size_t>(at(x, y))] = nan;
    for (const auto& [element, value] : c.set) a[static_cast<std::size_t>(element)] = value;
    float want_lo = 1.7e38f, want_hi = -1.7e38f;
    for (int y = ys; y <= ye; ++y)
      for (int x = xs; x <= xe; ++x) {
        const float v = a[static_cast<std::size_t>(at(x, y))];
        if (v < want_lo) want_lo = v;
        if (v > want_hi) want_hi = v;
      }
    for (int threads : {1, 2, 0}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
#ifdef _OPENMP
      const int saved = omp_get_max_threads();
      omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
#endif
      int status = ST_GOOD();
      float lo = 0, hi = 0;
      IO_RMINMAX(nx, ny, a.data(), xs, ys, xe, ye, lo, hi, status);
#ifdef _OPENMP
      omp_set_num_threads(saved);
#endif
      ASSERT_EQ(status, ST_GOOD());
      EXPECT_EQ(lo, want_lo);
      EXPECT_EQ(hi, want_hi);
      EXPECT_EQ(std::signbit(lo), std::signbit(want_lo));
      EXPECT_EQ(std::signbit(hi), std::signbit(want_hi));
    }
  }
}

TEST_F(RawFile, ConversionOfSignedAndUnsignedElements) {
  std::vector<float> data(1, 0.0f);
  int xn = 0, yn = 0;
  store({0xC8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});  // byte 200; FF FF FF FF at byte 5
  for (bool is_signed : {false, true}) {
    int status = ST_GOOD();
    std::uint8_t b[4];
    IO_INP_2DBYTE(file_, is_signed, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 4, 1, 4, b, 1, 1, xn,
                  yn, data.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(data[0], is_signed ? -56.0f : 200.0f);
    std::int16_t h[2];
    IO_INP_2DI2(file_, false, is_signed, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 4, 5, 2, h, 1, 1,
                xn, yn, data.data(), status);
    EXPECT_EQ(data[0], is_signed ? -1.0f : 65535.0f);
    std::int32_t w[1];
    IO_INP_2DI4(file_, false, is_signed, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 4, 5, 1, w, 1, 1,
                xn, yn, data.data(), status);
    EXPECT_EQ(data[0], is_signed ? -1.0f : 4294967296.0f);
    EXPECT_EQ(status, ST_GOOD());
  }
}

TEST_F(RawFile, MirroredRegionsAcrossRecords) {
  // A 3 by 2 array of big-endian 2-byte values 1 2 3 / 4 5 6 after a 4-byte
  // header, in records of 4 bytes (two elements each).
  store({9, 9, 9, 9, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6});
  struct Case {
    bool xr, yr;
    int xs, ys, xe, ye;
    std::vector<float> want;  // XDIM 3 by YDIM 2, rest 0
  };
  const Case cases[] = {
      {false, false, 1, 1, 3, 2, {1, 2, 3, 4, 5, 6}},
      {true, false, 1, 1, 3, 2, {3, 2, 1, 6, 5, 4}},
      {false, true, 1, 1, 3, 2, {4, 5, 6, 1, 2, 3}},
      {true, true, 1, 1, 3, 2, {6, 5, 4, 3, 2, 1}},
      {false, false, 2, 2, 3, 2, {5, 6, 0, 0, 0, 0}},
      {false, true, 2, 1, 2, 1, {5, 0, 0, 0, 0, 0}},  // image row 1 is stored row 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.xr << c.yr << c.xs << c.ys << c.xe << c.ye);
    std::vector<float> data(6, 0.0f);
    std::int16_t buffer[2];
    int status = ST_GOOD();
    int xn = 0, yn = 0;
    IO_INP_2DI2(file_, true, true, c.xr, c.yr, 3, 2, c.xs, c.ys, c.xe, c.ye, 1, 1, 4, 5, 2, buffer,
                3, 2, xn, yn, data.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(data, c.want);
    EXPECT_EQ(xn, c.xe - c.xs + 1);
    EXPECT_EQ(yn, c.ye - c.ys + 1);
  }
}

TEST_F(RawFile, StartByteInTheSecondRecordAndFourByteSwap) {
  std::vector<std::uint8_t> bytes(512, 0xAA);
  for (std::uint8_t b : {0x00, 0x00, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFE}) bytes.push_back(b);
  store(bytes);
  std::vector<std::int32_t> buffer(128);
  std::vector<float> data(2);
  int status = ST_GOOD();
  int xn = 0, yn = 0;
  IO_INP_2DI4(file_, true, true, false, false, 2, 1, 1, 1, 2, 1, 1, 1, 512, 513, 128,
              buffer.data(), 2, 1, xn, yn, data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(data[0], 258.0f);
  EXPECT_EQ(data[1], -2.0f);
}

TEST_F(RawFile, TruncatedFileIsAReadFailure) {
  store({1, 2, 3, 4, 5, 6});  // 3 of the 4 two-byte elements
  std::int16_t buffer[2];
  std::vector<float> data(4, -7.0f);
  int status = ST_GOOD();
  int xn = 0, yn = 0;
  IO_INP_2DI2(file_, false, false, false, false, 2, 2, 1, 1, 2, 2, 1, 1, 4, 1, 2, buffer, 2, 2, xn,
              yn, data.data(), status);
  EXPECT_EQ(status, kIoBase + kCodeReadFailed);
}

TEST_F(RawFile, ReaderArgumentFaults) {
  store({0, 0, 0, 0});
  std::uint8_t buffer[4];
  float data[4];
  int xn = 0, yn = 0;
  struct Case {
    int xdim, xnumin, xs, xe, xbin, rl, bufsize, want;
  };
  const Case cases[] = {
      {0, 2, 1, 2, 1, 4, 4, kKytBase + 1},  {2, 0, 1, 1, 1, 4, 4, kKytBase + 17},
      {2, 2, 1, 3, 1, 4, 4, kKytBase + 5},  {2, 2, 2, 1, 1, 4, 4, kKytBase + 5},
      {2, 2, 1, 2, 0, 4, 4, kKytBase + 17}, {2, 2, 1, 2, 1, 0, 4, kKytBase + 17},
      {2, 2, 1, 2, 1, 4, 3, kKytBase + 13}, {2, 2, 1, 2, 2, 4, 4, kCodeOther},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    int status = ST_GOOD();
    IO_INP_2DBYTE(file_, false, false, false, c.xnumin, 2, c.xs, 1, c.xe, 2, c.xbin, 1, c.rl, 1,
                  c.bufsize, buffer, c.xdim, 2, xn, yn, data, status);
    EXPECT_EQ(status, c.want);
    if (c.want == kCodeOther) {
      EXPECT_EQ(console.output(), "ERROR: Re-binning on input not yet implemented\n");
    }
  }
}

TEST_F(RawFile, ScaledIntegerWrites) {
  struct Case {
    int num_bytes;
    bool big_endian;
    float low, high;
    std::vector<float> values;
    std::vector<std::uint8_t> want;
  };
  const Case cases[] = {
      // 1 byte, scale 255/510 = 0.5: 101 -> 50.5 -> 51 (half away from zero).
      {1, false, 0, 510, {101, 1000, -5, 0}, {51, 255, 0, 0}},
      // 2 bytes unscaled: rounded and clamped.
      {2, false, 0, 65535, {1000.4f, -3, 70000, 258}, {0xE8, 0x03, 0, 0, 0xFF, 0xFF, 2, 1}},
      {2, true, 0, 65535, {258, 1, 0, 0}, {1, 2, 0, 1, 0, 0, 0, 0}},
      // 4 bytes, scale 2^31 / 10: 10 and -10 clamp to the limits; 5 gives 2^30.
      {4, false, -10, 5, {10, -10, 5, 0},
       {0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80, 0, 0, 0, 0x40, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num_bytes);
    create();
    int status = ST_GOOD();
    int record = 1, retstat = 9;
    float low = c.low, high = c.high;
    IO_UWRITE_RARRAY(false, file_, 4, 1, 1, 1, 4, 1, c.values.data(), 4 * c.num_bytes, "I",
                     c.num_bytes, c.big_endian, false, false, false, record, low, high, retstat,
                     status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(record, 2);
    EXPECT_EQ(bytes(), c.want);
  }
}

TEST_F(RawFile, RecordsRunOnOrHoldOneLineEach) {
  // 5 by 4 values 1..20 written as bytes, 8 to a record, LOW 0 HIGH 255.
  std::vector<float> a(20);
  for (int i = 0; i < 20; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  for (bool one_line : {false, true}) {
    create();
    int status = ST_GOOD();
    int record = 3, retstat = 9;
    float low = 0, high = 255;
    IO_UWRITE_RARRAY(false, file_, 5, 4, 1, 1, 5, 4, a.data(), 8, "i", 1, false, one_line, false,
                     false, record, low, high, retstat, status);
    EXPECT_EQ(status, ST_GOOD());
    std::vector<std::uint8_t> want(16, 0);  // records 1 and 2 untouched
    if (one_line) {
      for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 8; ++x) want.push_back(x < 5 ? static_cast<std::uint8_t>(row * 5 + x + 1) : 0);
      }
      EXPECT_EQ(record, 7);
    } else {
      for (int i = 1; i <= 20; ++i) want.push_back(static_cast<std::uint8_t>(i));
      want.resize(16 + 24, 0);
      EXPECT_EQ(record, 6);
    }
    EXPECT_EQ(bytes(), want);
  }
}

TEST_F(RawFile, PaddingUsesLowAndLongLinesAreCut) {
  // LOW -2 HIGH 253: a padded place holds LOW converted (0); rows of 3
  // values in records of 2 keep their first 2.
  const float a[6] = {-2, 0, 8, 1, 2, 3};
  create();
  int status = ST_GOOD();
  int record = 1, retstat = 0;
  float low = -2, high = 253;
  IO_UWRITE_RARRAY(false, file_, 3, 2, 1, 1, 3, 2, a, 2, "I", 1, false, true, false, true, record,
                   low, high, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(bytes(), (std::vector<std::uint8_t>{3, 4, 0, 2}));  // flipped: row 2 first
  create();
  record = 1;
  IO_UWRITE_RARRAY(false, file_, 3, 2, 1, 1, 3, 2, a, 4, "I", 1, false, true, true, false, record,
                   low, high, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  // Transposed: columns (-2,1), (0,2), (8,3), each padded to 4 with LOW.
  EXPECT_EQ(bytes(), (std::vector<std::uint8_t>{0, 3, 0, 0, 2, 4, 0, 0, 10, 5, 0, 0}));
}

TEST_F(RawFile, WriterRefusals) {
  ConsoleCapture console;
  const float a[2] = {1, 2};
  struct Case {
    int record_length;
    const char* type;
    int num_bytes;
    float low, high;
    int want;
  };
  const Case cases[] = {
      {0, "I", 1, 0, 1, kIoBase + 17},      {12001, "I", 1, 0, 1, kIoBase + 9},
      {4, "R", 1, 0, 1, kIoBase + 33},      {4, "I", 3, 0, 1, kIoBase + 17},
      {4, "I", 1, 5, 5, kIoBase + 13},      {4, "I", 2, 0, 0, kIoBase + 13},
      {4, "I", 4, 0, 0, kIoBase + 13},
  };
  create();
  for (const Case& c : cases) {
    int status = ST_GOOD();
    int record = 1, retstat = 0;
    float low = c.low, high = c.high;
    IO_UWRITE_RARRAY(false, file_, 2, 1, 1, 1, 2, 1, a, c.record_length, c.type, c.num_bytes, false,
                     false, false, false, record, low, high, retstat, status);
    EXPECT_EQ(status, c.want);
    EXPECT_EQ(record, 1);
  }
  EXPECT_EQ(console.output(), "record_length = 0\nnum_bytes = 3\n");
  EXPECT_TRUE(bytes().empty());
}

TEST_F(RawFile, FailedRecordWriteIsReported) {
  store({});
  ConsoleCapture console;
  const float a[2] = {1, 2};
  int status = ST_GOOD();
  int record = 1, retstat = 0;
  float low = 0, high = 255;
  IO_UWRITE_RARRAY(false, file_, 2, 1, 1, 1, 2, 1, a, 2, "I", 1, false, false, false, false, record,
                   low, high, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 1);
  EXPECT_EQ(record, 2);
  EXPECT_NE(console.output().find("ERROR: Failed to output binary data to a file."),
            std::string::npos);
}

}  // namespace

namespace {

TEST_F(RawFile, AskedRangeScalesTheValues) {
  // Data 101 and 1000: the range asked for is 0 to 510 (scale 0.5).
  const float a[2] = {101, 1000};
  create();
  ConsoleCapture console("0\n510\n");
  int status = ST_GOOD();
  int record = 1, retstat = 9;
  float low = -1, high = -1;
  IO_UWRITE_RARRAY(true, file_, 2, 1, 1, 1, 2, 1, a, 2, "I", 1, false, false, false, false, record,
                   low, high, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 510.0f);
  const std::string out = console.output();
  EXPECT_NE(out.find("INFO: Data minimum value = " + IO_RTOC(101.0f)), std::string::npos);
  EXPECT_NE(out.find("INFO: Data maximum value = " + IO_RTOC(1000.0f)), std::string::npos);
  EXPECT_NE(out.find("LOWER LIMIT OF RANGE"), std::string::npos);
  EXPECT_NE(out.find("UPPER LIMIT OF RANGE"), std::string::npos);
  EXPECT_EQ(bytes(), (std::vector<std::uint8_t>{51, 255}));
}

TEST_F(RawFile, AskedRangeProposesTheDataRangeForBytes) {
  // Empty answers keep the proposals: 0 (below the data) and the data maximum.
  const float a[2] = {5, 10};
  create();
  ConsoleCapture console("\n\n");
  int status = ST_GOOD();
  int record = 1, retstat = 9;
  float low = 0, high = 0;
  IO_UWRITE_RARRAY(true, file_, 2, 1, 1, 1, 2, 1, a, 2, "I", 1, false, false, false, false, record,
                   low, high, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 10.0f);
  EXPECT_EQ(bytes(), (std::vector<std::uint8_t>{128, 255}));  // 5 x 25.5 = 127.5 -> 128
}

TEST_F(RawFile, AskedRangeProposesTheFiniteValuesOfARegionWithInfinities) {
  // An infinite extreme cannot be a limit (the questions accept at most
  // 1.7e38): the proposals come from the finite values, -2 and 10, taken
  // as offered; the infinities go to the ends of the byte range.
  const float inf = std::numeric_limits<float>::infinity();
  const float a[4] = {inf, 10, -inf, -2};
  create();
  ConsoleCapture console("\n\n");
  int status = ST_GOOD();
  int record = 1, retstat = 9;
  float low = 0, high = 0;
  IO_UWRITE_RARRAY(true, file_, 4, 1, 1, 1, 4, 1, a, 4, "I", 1, false, false, false, false, record,
                   low, high, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(low, -2.0f);
  EXPECT_EQ(high, 10.0f);
  EXPECT_EQ(bytes(), (std::vector<std::uint8_t>{255, 255, 0, 0}));
}

}  // namespace
