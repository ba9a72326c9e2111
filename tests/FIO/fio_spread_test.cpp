// The spread-sheet table and data typed at the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// FIO_SPREAD_STATE outlives a call, so an answer given in one test would be proposed in the next
// unless SetUp cleared it.
class Spread : public ::testing::Test {
 protected:
  void SetUp() override { FIO_SPREAD_STATE = {}; }
  // A test that writes no table leaves nothing to remove; remove then returns false and does not
  // throw.
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_ = test_temp_path("table.spr").string();
};

TEST_F(Spread, TableOfTheRegionAfterItsSize) {
  // 20 x 30 with data(x, y) = x + y / 100.
  std::vector<float> data(20 * 30);
  // Pixel (11, 21) lies at index 20 * 20 + 10 = 410 and holds 11.21, so each printed number tells
  // its own column and row.
  for (int y = 1; y <= 30; ++y)
    for (int x = 1; x <= 20; ++x) data[(y - 1) * 20 + (x - 1)] = x + y / 100.0f;
  // YES accepts the output, and the typed path replaces the proposed name.
  ConsoleCapture console("YES\n" + path_ + "\n");
  std::string output = "proposed.spr";
  int retstat = -1, status = kStatusGood;
  FIO_OUT_SPREAD(false, "in.kyt", false, 20, 30, 11, 21, 13, 22, data.data(), output, retstat,
                 status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  // The title line takes 50 bytes and each value 13, the line feed included: 50 + 13 * 3 * 2 =
  // 128.
  EXPECT_NE(console.output().find("INFO: The ASCII file created will be of size          128 bytes\n"
                                  "      (Much more size efficient output options are available.)"),
            std::string::npos);
  EXPECT_EQ(read_file(path_),
            "       3       2 Start pixel = (      11      21)\n"
            " 1.12100E+01  1.22100E+01  1.32100E+01\n"
            " 1.12200E+01  1.22200E+01  1.32200E+01\n");
}

TEST_F(Spread, SizeOfALargeRegionAndNoIsRemembered) {
  std::vector<float> data(100 * 50, 1.0f);
  // NO answers the first call; the empty line answers the second by taking whatever it proposes.
  ConsoleCapture console("NO\n\n");
  std::string output = path_;
  int retstat = 0, status = kStatusGood;
  FIO_OUT_SPREAD(false, "", false, 100, 50, 1, 1, 100, 50, data.data(), output, retstat, status);
  // By the same count, 50 + 13 * 100 * 50 = 65050.
  EXPECT_NE(console.output().find("size        65050 bytes"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(FIO_SPREAD_STATE.output);
  FIO_OUT_SPREAD(false, "", false, 100, 50, 1, 1, 100, 50, data.data(), output, retstat, status);
  EXPECT_NE(console.output().find("OUTPUT FILE [NO]"), std::string::npos) << console.output();
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(status, kStatusGood);
}

TEST_F(Spread, FileSeriesWritesWithoutQuestionsAndAFailedWriteIsReported) {
  std::vector<float> data = {1.0f, 2.0f};
  // No answers are supplied, as the series call must not ask.
  ConsoleCapture console;
  std::string output = path_;
  int retstat = -1, status = kStatusGood;
  FIO_OUT_SPREAD(true, "", true, 2, 1, 2, 1, 2, 1, data.data(), output, retstat, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(read_file(path_), "       1       1 Start pixel = (       2       1)\n 2.00000E+00\n");
  // On Linux this device opens normally but fails writes as if the disk were full, so the fault
  // comes from writing and not from opening.
  output = "/dev/full";
  FIO_OUT_SPREAD(true, "", true, 2, 1, 1, 1, 2, 1, data.data(), output, retstat, status);
  EXPECT_EQ(status, kFioBase + 1010);
}

// The arrays start at -9, so elements that FIO_IN_USER leaves alone can be told from entered ones.
struct Typed {
  std::vector<float> x = std::vector<float>(6, -9), y = std::vector<float>(2, -9),
                     data = std::vector<float>(12, -9);
  std::string title, xl, yl, zl;
  int xn = -1, yn = -1, status = kStatusGood;
  std::string out;
  void type(const std::string& answers) {
    ConsoleCapture console(answers);
    FIO_IN_USER(6, 2, false, xn, yn, x.data(), y.data(), data.data(), nullptr, title, xl, yl, zl,
                status);
    // The text is copied here because the capture ends with this function.
    out = console.output();
  }
};

TEST(UserIntensities, ValuesUntilTheEscapeThenCorrections) {
  Typed t;
  // Five values, the escape, point 5 becomes 50, point 1 (proposed after
  // the last) becomes 10, then 0.
  t.type("1\n2\n3\n4\n5\n\\\\\n5\n50\n\n10\n0\n");
  EXPECT_EQ(t.status, kStatusGood);
  EXPECT_EQ(t.xn, 5);
  EXPECT_EQ(t.yn, 1);
  EXPECT_EQ(t.data[0], 10.0f);
  EXPECT_EQ(t.data[3], 4.0f);
  EXPECT_EQ(t.data[4], 50.0f);
  // The escape is not stored as a sixth value.
  EXPECT_EQ(t.data[5], -9.0f);
  // Positions are pixel centres: point i lies at i - 0.5, so point 5 is at 4.5.
  EXPECT_EQ(t.x[0], 0.5f);
  EXPECT_EQ(t.x[4], 4.5f);
  EXPECT_EQ(t.y[0], 1.0f);
  EXPECT_EQ(t.title, "User Entered Data");
  EXPECT_EQ(t.xl, "Arbitrary");
  EXPECT_EQ(t.yl, "Undefined");
  EXPECT_EQ(t.zl, "Intensity");
}

TEST(UserIntensities, TheArrayWidthEndsTheEntryAndAnEscapeEndsTheCorrections) {
  Typed t;
  // Six values fill the row, so the next 2 is a point number, and the escape in place of its new
  // value leaves point 2 as it was.
  t.type("1\n2\n3\n4\n5\n6\n2\n\\\\\n");
  EXPECT_EQ(t.status, kStatusGood);
  EXPECT_EQ(t.xn, 6);
  EXPECT_EQ(t.data[1], 2.0f);
  Typed empty;
  empty.type("\\\\\n");
  EXPECT_EQ(empty.status, kStatusGood);
  // An escape as the first answer is no fault: it gives zero points in one row.
  EXPECT_EQ(empty.xn, 0);
  EXPECT_EQ(empty.yn, 1);
}

}  // namespace
