// The 3CAM powder pattern and the MCA spectrum files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// Runs the 3CAM and MCA writers with typed answers fed through ConsoleCapture, then compares the
// text file they leave with exact strings or parsed numbers. FIO_POWDER_TEXT_STATE carries the
// next row and the scaling constant from one call to the next, so it is reset before each test;
// otherwise a proposed default would depend on test order. The last test covers write failures and
// zero dimensions.
class PowderText : public ::testing::Test {
 protected:
  void SetUp() override { FIO_POWDER_TEXT_STATE = {}; }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_ = test_temp_path("powder.txt").string();
};

TEST_F(PowderText, ThreeCamRowsRoundedAndTheNextRowProposed) {
  // 4 x 3: X axis 10, 10.5, 11, 11.5; data 100 x row + column + 0.5, one NaN.
  std::vector<float> x = {10.0f, 10.5f, 11.0f, 11.5f}, y = {1, 2, 3}, data;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) data.push_back(100.0f * j + i + 0.5f);
  // Index 4 + 3 is row 2, column 4, the last point of the row written below; it comes out as
  // twelve asterisks.
  data[4 + 3] = NAN;
  {
    ConsoleCapture console(path_ + "\nYES\n2\n");
    int status = kStatusGood;
    FIO_OUT_3CAM(4, 3, 1, 1, 4, 3, x.data(), y.data(), data.data(), nullptr, "Pattern ", "", "",
                 "", false, status);
    ASSERT_EQ(status, kStatusGood);
  }
  // Halves round away from zero: 202.5 gives 203, where rounding to even would give 202.
  EXPECT_EQ(read_file(path_),
            "Pattern\n \n"
            "  10.000000      11.500000     0.50000000\n"
            "         202\n         203\n         204\n************\n");
  EXPECT_EQ(FIO_POWDER_TEXT_STATE.cam_row, 3);
  // A region without the remembered row proposes its first row; one point
  // writes the step 0.
  ConsoleCapture console(path_ + "\nYES\n\n");
  int status = kStatusGood;
  // The region is column 2 of rows 1 to 2, so the remembered row 3 lies outside it and the empty
  // answer accepts row 1.
  FIO_OUT_3CAM(4, 3, 2, 1, 2, 2, x.data(), y.data(), data.data(), nullptr, "P", "", "", "", false,
               status);
  EXPECT_NE(console.output().find("[1]"), std::string::npos);
  const std::string text = read_file(path_);
  EXPECT_EQ(text.substr(0, 34), "P\n \n  10.500000      10.500000    ");
  // The 15 characters start inside the step's field and run past the line end; stod stops at the
  // newline.
  EXPECT_EQ(std::stod(text.substr(34, 15)), 0.0) << text;
  EXPECT_EQ(text.substr(text.size() - 13), "         103\n");
}

TEST_F(PowderText, McaEightValuesALineDividedByTheConstant) {
  std::vector<float> data(10 * 3);
  for (int k = 0; k < 30; ++k) data[k] = static_cast<float>(k);
  ConsoleCapture console(path_ + "\n2\n");
  int status = kStatusGood;
  FIO_OUT_MCA(10, 3, 1, 1, 10, 3, data.data(), status);
  ASSERT_EQ(status, kStatusGood);
  std::istringstream lines(read_file(path_));
  std::string line;
  std::vector<std::size_t> counts;
  int k = 0;
  while (std::getline(lines, line)) {
    // Fields are 10 characters wide and lines run on across row ends, so 30 values give 8, 8, 8
    // and 6.
    counts.push_back(line.size() / 10);
    for (std::size_t f = 0; f < line.size() / 10; ++f, ++k)
      EXPECT_EQ(std::stod(line.substr(f * 10, 10)), k / 2.0) << line;
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{8, 8, 8, 6}));
  EXPECT_NE(console.output().find("INFO: Minimum data value =   0.0000\n"), std::string::npos)
      << console.output();
  // The extremes are those before division: 29, not 14.5.
  EXPECT_NE(console.output().find("INFO: Maximum data value =   29.000\n"), std::string::npos);
  EXPECT_EQ(FIO_POWDER_TEXT_STATE.mca_constant, 2.0f);
  // A constant of 0 writes the values undivided after a warning.
  ConsoleCapture zero(path_ + "\n0\n");
  // Columns 9 to 10 of row 3 are elements 28 and 29.
  FIO_OUT_MCA(10, 3, 9, 3, 10, 3, data.data(), status);
  EXPECT_EQ(read_file(path_), "    28.000    29.000\n");
  EXPECT_NE(zero.output().find("WARNING: Scaling constant 0"), std::string::npos);
}

TEST_F(PowderText, FailuresAndBadSizes) {
  std::vector<float> d(4, 1.0f);
  {
    // On Linux /dev/full opens normally but refuses the data, so this reaches the write error, not
    // the open error.
    ConsoleCapture console("/dev/full\n2\n");
    int status = kStatusGood;
    FIO_OUT_MCA(2, 2, 1, 1, 2, 2, d.data(), status);
    EXPECT_EQ(status, kFioBase + 1010);
  }
  {
    ConsoleCapture console("/dev/full\nYES\n1\n");
    int status = kStatusGood;
    FIO_OUT_3CAM(2, 2, 1, 1, 2, 2, d.data(), d.data(), d.data(), nullptr, "t", "", "", "", false,
                 status);
    EXPECT_EQ(status, kFioBase + 1010);
  }
  ConsoleCapture console;
  int status = kStatusGood;
  FIO_OUT_MCA(0, 2, 1, 1, 1, 1, d.data(), status);
  EXPECT_EQ(status, kFioBase + 1);
  status = kStatusGood;
  FIO_OUT_3CAM(2, 0, 1, 1, 1, 1, d.data(), d.data(), d.data(), nullptr, "", "", "", "", false,
               status);
  EXPECT_EQ(status, kFioBase + 2);
}

}  // namespace
