// ZOLV one-byte images, against files laid out byte by byte in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// Exercises the interactive reader FIO_IN_ZOLV end to end. Each test writes a headerless byte file
// into a temporary directory, queues typed answers in a ConsoleCapture, calls the reader through
// Arrays and compares the result with sums worked out from the same byte formula. The answers must
// follow the order of the questions: file name, columns, rows, then first column, first row, last
// column, last row, X bin and Y bin. A blank answer takes the default.
class FioZolvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    // The reader's state is global, so it is reset here to keep one test from influencing the
    // next. Cases looped within one test still share it.
    FIO_ZOLV_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // A file of X x Y bytes, byte (c, r) = VALUE(c, r).
  template <typename F>
  std::string write(int x, int y, F value) {
    std::string b;
    for (int r = 1; r <= y; ++r)
      for (int c = 1; c <= x; ++c) b.push_back(static_cast<char>(value(c, r)));
    const std::string path = (dir_ / "image.new").string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned. Binary mode keeps bytes equal to a newline from being translated.
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<long>(b.size()));
    return path;
  }
  std::filesystem::path dir_ = test_temp_path("zolv");
};

// Caller-side arguments, prefilled with markers that show whether the reader wrote to them. Sums
// of unsigned bytes are never negative, so -7 and -3 cannot be mistaken for pixels.
struct Arrays {
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax), y(ymax), data(static_cast<std::size_t>(xmax) * ymax, -7.0f),
        var(data.size(), -3.0f) {}
  int xmax, ymax;
  // Keep data declared before var: members are initialised in declaration order, and var takes its
  // length from data.
  std::vector<float> x, y, data, var;
  std::string title = "old", xl = "old", yl = "old", zl = "old";
  bool variances = true;
  int xn = 2, yn = 3;
  // Positions count from 1 and the row stride is xmax, not xn, so an image narrower than the array
  // leaves a gap at the end of each row.
  float at(int i, int j) const { return data[static_cast<std::size_t>(j - 1) * xmax + (i - 1)]; }
  float var_at(int i, int j) const { return var[static_cast<std::size_t>(j - 1) * xmax + (i - 1)]; }
  void read(int& status) {
    FIO_IN_ZOLV(xmax, ymax, variances, xn, yn, x.data(), y.data(), data.data(), var.data(), title,
                xl, yl, zl, status);
  }
  bool untouched() const { return xn == 2 && yn == 3 && title == "old" && xl == "old"; }
};

// Steps of 7 per column and 13 per row make a shifted or transposed read show up. Values also pass
// 127: byte (10, 5) is 135.
int byte_at(int c, int r) { return (c * 7 + r * 13) % 256; }

TEST_F(FioZolvTest, BlockSumsRegionsAndAxes) {
  const std::string path = write(20, 10, byte_at);
  struct Case {
    std::string region;  // answers after the file questions
    int xs, ys, xbin, ybin, nx, ny;
    float x1, x2, y1;
  } cases[] = {
      // The whole file in 2 x 2 blocks.
      {"\n\n\n\n2\n2\n", 1, 1, 2, 2, 10, 5, 1.0f, 3.0f, 1.0f},
      // Columns 11..20 of rows 1..5 unbinned.
      {"11\n1\n20\n5\n1\n1\n", 11, 1, 1, 1, 10, 5, 10.5f, 11.5f, 0.5f},
      // 11 columns wide with X bin 2: 5 blocks, column 15 unused.
      {"5\n2\n15\n10\n2\n3\n", 5, 2, 2, 3, 5, 3, 5.0f, 7.0f, 2.5f},
  };
  for (const Case& c : cases) {
    ConsoleCapture console(path + "\n20\n10\n" + c.region);
    Arrays a(12, 6);
    int status = ST_GOOD();
    a.read(status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    // These stop the test before the loops below index the arrays with a wrong size.
    ASSERT_EQ(a.xn, c.nx) << c.region;
    ASSERT_EQ(a.yn, c.ny) << c.region;
    for (int j = 1; j <= c.ny; ++j)
      for (int i = 1; i <= c.nx; ++i) {
        int sum = 0;
        for (int dy = 0; dy < c.ybin; ++dy)
          for (int dx = 0; dx < c.xbin; ++dx)
            sum += byte_at(c.xs + (i - 1) * c.xbin + dx, c.ys + (j - 1) * c.ybin + dy);
        ASSERT_EQ(a.at(i, j), static_cast<float>(sum)) << c.region << " " << i << "," << j;
        // The expected variance is the block sum itself.
        ASSERT_EQ(a.var_at(i, j), static_cast<float>(sum));
      }
    // Axis values are block centres, with column 1 spanning 0 to 1: start 5 with bin 2 covers 4 to
    // 6, giving 5.0.
    EXPECT_EQ(a.x[0], c.x1);
    EXPECT_EQ(a.x[1], c.x2);
    EXPECT_EQ(a.y[0], c.y1);
    EXPECT_EQ(a.title, "Collagen");
    EXPECT_EQ(a.xl, "Columns");
    EXPECT_EQ(a.zl, "Intensity");
  }
}

TEST_F(FioZolvTest, BytesAreUnsigned) {
  // Read as a signed char, 255 would come back as -1.
  const std::string path = write(4, 2, [](int, int) { return 255; });
  ConsoleCapture console(path + "\n4\n2\n\n\n\n\n1\n1\n");
  Arrays a(4, 2);
  a.variances = false;
  int status = ST_GOOD();
  a.read(status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(a.at(4, 2), 255.0f);
  EXPECT_EQ(a.var_at(1, 1), -3.0f);  // no variances asked for
}

TEST_F(FioZolvTest, TooLargeAsksTheRegionAgain) {
  const std::string path = write(20, 10, byte_at);
  // 10 x 5 blocks do not fit 8 x 8: the region again, whole file as default.
  ConsoleCapture console(path + "\n20\n10\n\n\n\n\n2\n2\n\n\n16\n\n2\n2\n");
  Arrays a(8, 8);
  int status = ST_GOOD();
  a.read(status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING: Dynamic arrays not large enough to hold requested image."),
            std::string::npos);
  EXPECT_NE(out.find("Redefine smaller region (or change array sizes)."), std::string::npos);
  // The second answers keep columns 1 to 16 and all 10 rows, so 2 x 2 blocks give 8 x 5, which
  // just fits the width of 8.
  EXPECT_EQ(a.xn, 8);
  EXPECT_EQ(a.yn, 5);
  EXPECT_EQ(a.at(1, 1), static_cast<float>(byte_at(1, 1) + byte_at(2, 1) + byte_at(1, 2) +
                                           byte_at(2, 2)));
}

TEST_F(FioZolvTest, FailuresLeaveTheCallerAlone) {
  const std::string path = write(20, 10, byte_at);
  // Two backslashes typed at a question are the user's escape. A file that is too short only
  // warns, and its status stays good.
  struct Case {
    std::string answers, message;
    int status;
  } cases[] = {
      // Sizes larger than the file: nothing is stored.
      {path + "\n20\n11\n\n\n\n\n1\n1\n",
       "WARNING: The file " + path + " could not be read: the file ends before row 11 of 20 bytes\n",
       ST_GOOD()},
      // A file that does not open is asked for again.
      {(dir_ / "none").string() + "\n\n\n\\\\\n", "Error in opening file, Please retype name",
       kStatusUserEscape},
      // An escape at the region: nothing read.
      {path + "\n20\n10\n\\\\\n", "", kStatusUserEscape},
  };
  for (const Case& c : cases) {
    ConsoleCapture console(c.answers);
    // Large enough for the 20 x 11 request, so the short file is what stops the first case, not
    // the array size.
    Arrays a(20, 11);
    int status = ST_GOOD();
    a.read(status);
    EXPECT_EQ(status, c.status) << c.answers;
    EXPECT_TRUE(a.untouched()) << c.answers;
    EXPECT_EQ(a.data[0], -7.0f);
    EXPECT_NE(console.output().find(c.message), std::string::npos) << console.output();
  }
  // Bad arrays: nothing asked.
  Arrays a(1, 1);
  int status = ST_GOOD();
  // Called directly because read() would pass the struct's own valid xmax instead of 0.
  FIO_IN_ZOLV(0, 1, a.variances, a.xn, a.yn, a.x.data(), a.y.data(), a.data.data(),
              a.var.data(), a.title, a.xl, a.yl, a.zl, status);
  EXPECT_EQ(status, kFioBase + 1);
}

}  // namespace
