// The first number of each line of a text file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

std::string write_lines(const std::string& prefix, const std::string& text) {
  const std::filesystem::path path = test_temp_path(prefix);
  std::ofstream(path) << text;
  return path.string();
}

TEST(FioIn1DAscii, ReadsTheFirstNumberOfEachLineUpToTheMaximum) {
  ConsoleCapture console;
  const std::string name = write_lines("values", "1.5 9 9\n2.25, 7\n\t-3e2\n");
  float values[3] = {-1, -1, -1};
  int retstat = -1, number = -1, status = kStatusGood;
  FIO_IN_1DASCII(name, 2, retstat, number, values, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], 2.25f);
  EXPECT_EQ(values[2], -1.0f);
  FIO_IN_1DASCII(name, 3, retstat, number, values, status);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(values[2], -300.0f);
  // The stream is closed again: another file can be read.
  EXPECT_FALSE(FIO_STREAMS.in_open);
  std::filesystem::remove(name);
}

TEST(FioIn1DAscii, LinesWithoutANumberWarnAndHoldNaN) {
  ConsoleCapture console;
  const std::string name = write_lines("bad", "4.0\n\nabc 5\n6.0\n");
  float values[10];
  int retstat = -1, number = -1, status = kStatusGood;
  FIO_IN_1DASCII(name, 10, retstat, number, values, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  ASSERT_EQ(number, 4);
  EXPECT_EQ(values[0], 4.0f);
  EXPECT_TRUE(std::isnan(values[1]));
  EXPECT_TRUE(std::isnan(values[2]));
  EXPECT_EQ(values[3], 6.0f);
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING: Data items missing from file\n"), std::string::npos);
  EXPECT_NE(out.find("WARNING: Problem inputting data value:abc\n"), std::string::npos);
  std::filesystem::remove(name);
}

TEST(FioIn1DAscii, MissingFileAndBadMaximum) {
  ConsoleCapture console;
  float values[2] = {7, 7};
  int retstat = 0, number = 5, status = kStatusGood;
  FIO_IN_1DASCII(test_temp_path("missing").string(), 2, retstat, number, values, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_NE(retstat, 0);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(values[0], 7.0f);
  EXPECT_EQ(console.output(), "");
  FIO_IN_1DASCII("x", 0, retstat, number, values, status);
  EXPECT_EQ(status, kFioBase + 1);
}

}  // namespace
