// REBIN and RE-BIN run through the keyboard interpreter: block sums for whole
// numbers, shared intensity for real ones, and an escape that writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "keyboard_session.h"

namespace {

class RebinCommands : public KeyboardSession {
 protected:
  std::string run_with(const std::string& name, const std::string& input, int& status) {
    ConsoleCapture console(input);
    std::string command;
    run(name, command, status);
    return command;
  }
};

TEST_F(RebinCommands, WholeNumbersSumBlocks) {
  start(true, 100, 100);
  define_data(100, 100);
  data_.X_PIXEL_SIZE = 1e-4f;
  data_.Y_PIXEL_SIZE = 2e-4f;
  int status = ST_GOOD();
  EXPECT_EQ(run_with("REBIN", "2\n2\n1\n1\n", status), "EXCHANGE");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_extent_.XNUMDAT, 50);
  EXPECT_EQ(memory_extent_.YNUMDAT, 50);
  EXPECT_EQ(memory_extent_.XENDELM, 50);
  EXPECT_FLOAT_EQ(memory_.X_PIXEL_SIZE, 2e-4f);
  EXPECT_FLOAT_EQ(memory_.Y_PIXEL_SIZE, 4e-4f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MXAXIS[0], 1.0f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MYAXIS[1], 3.0f);
  // Block (i, j) holds x = 2i - 1, 2i and y = 2j - 1, 2j of 100 y + x.
  for (int j = 1; j <= 50; ++j)
    for (int i = 1; i <= 50; ++i) {
      ASSERT_FLOAT_EQ(at(KYT_COM_ARRAYS.MDATA, i, j), 800.0f * j - 200.0f + 8.0f * i - 2.0f);
      ASSERT_FLOAT_EQ(at(KYT_COM_ARRAYS.MVARIANCES, i, j), 4.0f);
    }
}

TEST_F(RebinCommands, DifferentFactorsScaleEachPixelSizeByItsOwnFactor) {
  start(true, 100, 100);
  define_data(100, 100);
  data_.X_PIXEL_SIZE = 1e-4f;
  data_.Y_PIXEL_SIZE = 3e-4f;
  int status = ST_GOOD();
  run_with("REBIN", "2\n5\n1\n1\n", status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(memory_extent_.XNUMDAT, 50);
  EXPECT_EQ(memory_extent_.YNUMDAT, 20);
  EXPECT_FLOAT_EQ(memory_.X_PIXEL_SIZE, 2e-4f);
  EXPECT_FLOAT_EQ(memory_.Y_PIXEL_SIZE, 1.5e-3f);
  // Block (i, j) holds x = 2i - 1, 2i and y = 5j - 4 .. 5j of 100 y + x:
  // 2 x 100 x (25 j - 10) + 5 x (4 i - 1).
  for (int j = 1; j <= 20; ++j)
    for (int i = 1; i <= 50; ++i) {
      ASSERT_FLOAT_EQ(at(KYT_COM_ARRAYS.MDATA, i, j), 5000.0f * j - 2000.0f + 20.0f * i - 5.0f);
      ASSERT_FLOAT_EQ(at(KYT_COM_ARRAYS.MVARIANCES, i, j), 10.0f);
    }
}

TEST_F(RebinCommands, LeftoverColumnsAreDroppedAndNearlyWholeNumbersTakeTheBlockPath) {
  start(false, 110, 10);
  define_data(101, 10);
  int status = ST_GOOD();
  // Whole numbers ask only the output start.
  run_with("RE-BIN", "2.000001\n2\n3\n2\n", status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(memory_extent_.XSTRELM, 3);
  EXPECT_EQ(memory_extent_.XENDELM, 52);
  EXPECT_EQ(memory_extent_.YSTRELM, 2);
  EXPECT_EQ(memory_extent_.YENDELM, 6);
  EXPECT_FLOAT_EQ(at(KYT_COM_ARRAYS.MDATA, 3, 2), 606.0f);
}

TEST_F(RebinCommands, RealNumbersShareEachPixelAboutTheReference) {
  start(false);
  define_data(10, 10);
  int status = ST_GOOD();
  // X number 0.5 doubles the image in X about X = 0; Y unchanged.
  run_with("REBIN", "0.5\n1\n0\n0\n1\n1\n30\n30\n", status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_extent_.XNUMDAT, 30);
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 20; ++x)
      ASSERT_NEAR(at(KYT_COM_ARRAYS.MDATA, x, y), (100.0f * y + (x + 1) / 2) / 2.0f, 1e-2f)
          << x << "," << y;
  EXPECT_EQ(at(KYT_COM_ARRAYS.MDATA, 21, 1), 0.0f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MXAXIS[0], 0.5f);  // pixel-number axes
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MXAXIS[29], 29.5f);
}

TEST_F(RebinCommands, AnEscapeWritesNothing) {
  start(false);
  define_data(10, 10);
  fill_memory();
  const std::vector<float> before(KYT_COM_ARRAYS.MDATA, KYT_COM_ARRAYS.MDATA + 900);
  int status = ST_GOOD();
  run_with("REBIN", "3\n\\\\\n", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_EQ(std::vector<float>(KYT_COM_ARRAYS.MDATA, KYT_COM_ARRAYS.MDATA + 900), before);
}

}  // namespace
