// The first number of each line of a text file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

std::string write_lines(const std::string& prefix, const std::string& text) {
  const std::filesystem::path path = test_temp_path(prefix);
  std::ofstream(path) << text;
  return path.string();
}

// N accented letters (two bytes each in UTF-8).
std::string accents(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\xC3\xA9";
  return text;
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

// A line that gives no number holds NaN and is named, with the file, in one
// line; a byte-order mark before the first number is skipped, and a line
// longer than the reader's buffer is still one line.
TEST(FioIn1DAscii, LinesWithoutANumberAreNamedAndHoldNaN) {
  ConsoleCapture console;
  const std::string name = write_lines(
      "bad", "\xEF\xBB\xBF" "4.0\r\n\r\nabc 5\r\n" + std::string(300, '7') + "x\n6.0\n# x" + accents(20) +
                 "\n");
  float values[10];
  int retstat = -1, number = -1, status = kStatusGood;
  FIO_IN_1DASCII(name, 10, retstat, number, values, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  ASSERT_EQ(number, 6);
  EXPECT_EQ(values[0], 4.0f);
  EXPECT_TRUE(std::isnan(values[1]));
  EXPECT_TRUE(std::isnan(values[2]));
  EXPECT_TRUE(std::isnan(values[3]));
  EXPECT_EQ(values[4], 6.0f);
  EXPECT_TRUE(std::isnan(values[5]));
  EXPECT_EQ(console.output(),
            "WARNING: Line 2 of " + name + " is blank; the line is left out\n"
            "WARNING: Line 3 of " + name + " does not begin with a number: \"abc 5\"; the line "
            "is left out\n"
            "WARNING: Line 4 of " + name + " does not begin with a number: \"" +
                std::string(40, '7') + "...\"; the line is left out\n"
            // Forty bytes end within a character: it is not cut in two.
            "WARNING: Line 6 of " + name + " does not begin with a number: \"# x" + accents(18) +
                "...\"; the line is left out\n");
  std::filesystem::remove(name);
}

// A file of something else has a line for each of its lines: twenty are
// named, the rest counted in one line.
TEST(FioIn1DAscii, PastTwentyTheLinesLeftOutAreCounted) {
  for (const int bad : {21, 25}) {
    ConsoleCapture console;
    std::string text;
    for (int i = 0; i < bad; ++i) text += "x\n";
    const std::string name = write_lines("many", text + "1.5\n");
    std::vector<float> values(30);
    int retstat = -1, number = -1, status = kStatusGood;
    FIO_IN_1DASCII(name, 30, retstat, number, values.data(), status);
    EXPECT_EQ(number, bad + 1);
    EXPECT_EQ(values[static_cast<std::size_t>(bad)], 1.5f);
    const std::string out = console.output();
    EXPECT_NE(out.find("WARNING: Line 20 of " + name + " does not"), std::string::npos);
    EXPECT_EQ(out.find("Line 21 of"), std::string::npos);
    EXPECT_TRUE(out.ends_with(bad == 21 ? "WARNING: 1 more line of " + name + " is left out\n"
                                        : "WARNING: 5 more lines of " + name +
                                              " are left out\n"))
        << out;
    std::filesystem::remove(name);
  }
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

// A line is read whole, however long: a first number that runs over the
// end of one read of the stream is read as written.
TEST(FioIn1DAscii, LongLinesAreReadWhole) {
  ConsoleCapture console;
  const std::string name = write_lines(
      "long", std::string(253, ' ') + "6.75\n" + "1.5" + std::string(300, ' ') + "2\n" +
                  std::string(600, ' ') + "-8.25 1\n");
  float values[3] = {0, 0, 0};
  int retstat = -1, number = -1, status = kStatusGood;
  FIO_IN_1DASCII(name, 3, retstat, number, values, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  ASSERT_EQ(number, 3);
  EXPECT_EQ(values[0], 6.75f);
  EXPECT_EQ(values[1], 1.5f);
  EXPECT_EQ(values[2], -8.25f);
  EXPECT_EQ(console.output(), "");
  std::filesystem::remove(name);
}

// A line too long to be text refuses the file, naming the line.
TEST(FioIn1DAscii, ALineTooLongToBeTextRefusesTheFile) {
  ConsoleCapture console;
  const std::string name =
      write_lines("too_long", "1\n" + std::string(kIoTextLineLimit + 1, '7') + "\n3\n");
  float values[3] = {0, 0, 0};
  int retstat = 0, number = -1, status = kStatusGood;
  FIO_IN_1DASCII(name, 3, retstat, number, values, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, -1);
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(FIO_STREAMS.in_open);
  EXPECT_EQ(console.output(), "WARNING: Line 2 of the file \"" + name + "\" is longer than 1048576 bytes:\n"
                              "         this is not a text file that can be read\n");
  std::filesystem::remove(name);
}

}  // namespace
