// X/Y coordinates from a text file of vertical columns, through the dialogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

class FioInFreeformat : public ::testing::Test {
 protected:
  void SetUp() override { FIO_FREEFORMAT_STATE = {}; }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string file(const std::string& text) {
    std::ofstream(path_) << text;
    return path_.string();
  }
  // Runs the dialogue with ANSWERS (one a line, after the file name).
  void run(const std::string& answers, int max_values = 10, int number = 0) {
    ConsoleCapture console(path_.string() + "\n" + answers);
    x_.assign(static_cast<std::size_t>(max_values), -9.0f);
    y_ = x_;
    number_ = number;
    status_ = kStatusGood;
    FIO_IN_FREEFORMAT("Enter name of file containing 1-D data", max_values, number_, x_.data(),
                      y_.data(), name_, status_);
    out_ = console.output();
  }
  std::filesystem::path path_ = test_temp_path("columns");
  std::vector<float> x_, y_;
  int number_ = 0, status_ = kStatusGood;
  std::string name_ = "<unset>", out_;
};

TEST_F(FioInFreeformat, XColumnZeroNumbersTheValuesAndBlankLinesUseUpLines) {
  file("10\n\n20\n30\n40\n");
  // format, lines and characters to ignore, 4 coordinates, X column 0, Y column 1
  run("\n0\n0\n4\n0\n1\n");
  EXPECT_EQ(status_, kStatusGood);
  ASSERT_EQ(number_, 3);
  EXPECT_EQ(x_[0], 1.0f);
  EXPECT_EQ(x_[1], 2.0f);
  EXPECT_EQ(x_[2], 3.0f);
  EXPECT_EQ(y_[0], 10.0f);
  EXPECT_EQ(y_[1], 20.0f);
  EXPECT_EQ(y_[2], 30.0f);
  EXPECT_EQ(x_[3], -9.0f);
  EXPECT_EQ(name_, path_.string());
  EXPECT_NE(out_.find("Sample of start of the input file:\n10\n"), std::string::npos);
  EXPECT_NE(out_.find("Columns of numbers for data-set  1\n"), std::string::npos);
  EXPECT_NE(out_.find("INFO:    3 X/Y coordinates per data-set have been found"),
            std::string::npos);
}

TEST_F(FioInFreeformat, ZeroCoordinatesReadsToTheMaximumOrTheEnd) {
  file("1 2\n3 4\n5 6\n");
  run("\n0\n0\n0\n1\n2\n", 2);
  EXPECT_EQ(number_, 2);
  EXPECT_EQ(x_[1], 3.0f);
  EXPECT_EQ(y_[1], 4.0f);
  EXPECT_EQ(out_.find("INFO:"), std::string::npos);
  run("\n0\n0\n0\n1\n2\n", 10);
  EXPECT_EQ(number_, 3);
  EXPECT_EQ(y_[2], 6.0f);
  EXPECT_NE(out_.find("INFO:    3 X/Y coordinates per data-set have been found"),
            std::string::npos);
}

TEST_F(FioInFreeformat, IgnoredLinesAndCharactersAndMissingColumns) {
  // Two header lines; each data line starts with a 3-character label.
  file("title\nx y\nAB:1.5,2.5\nAB:3.5\nAB:4\tx\n");
  run("\n2\n3\n3\n1\n2\n");
  EXPECT_EQ(status_, kStatusGood);
  ASSERT_EQ(number_, 3);
  EXPECT_EQ(x_[0], 1.5f);
  EXPECT_EQ(y_[0], 2.5f);
  EXPECT_EQ(x_[1], 3.5f);
  EXPECT_EQ(y_[1], 0.0f);
  EXPECT_EQ(x_[2], 4.0f);
  EXPECT_EQ(y_[2], 0.0f);
  // Each line names the file.
  EXPECT_NE(out_.find("Line:     4 of file " + path_.string() +
                      ", column of numbers:  2 could not be found (set to zero)\n"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("Line:     5 of file " + path_.string() +
                      ", column of numbers:  2 could not be converted (set to zero)\nToken =\nx\n"),
            std::string::npos)
      << out_;
  // The answers are remembered as the next proposals.
  EXPECT_EQ(FIO_FREEFORMAT_STATE.lines_ignore, 2);
  EXPECT_EQ(FIO_FREEFORMAT_STATE.chars_ignore, 3);
}

// A line is read whole, however long: a number across byte 256 is read as
// written, and a column past it is found.
TEST_F(FioInFreeformat, LongLinesAreReadWhole) {
  const std::string blanks(244, ' ');
  struct Case {
    const char* name;
    std::string second_line;  // after "1 2 3\n" (after "xx1 2 3\n" with characters ignored)
    std::string answers;      // after the format
    float x, y;               // of the second line
  } cases[] = {
      // 257 bytes: "6.75" runs over byte 256.
      {"number over byte 256", "4.0" + blanks + "5.125 6.75", "\n0\n0\n0\n1\n3\n", 4.0f, 6.75f},
      // 1024 bytes: the third column starts past byte 900.
      {"column past byte 256", "7" + std::string(900, ' ') + "8.5 9.25" + std::string(115, ' '),
       "\n0\n0\n0\n1\n3\n", 7.0f, 9.25f},
      // Characters ignored are cut from the whole line.
      {"characters ignored", "xx4.0" + blanks + "5.125 6.75", "\n0\n2\n0\n1\n3\n", 4.0f, 6.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file((c.second_line.starts_with("xx") ? "xx" : "") + std::string("1 2 3\n") + c.second_line + "\n");
    run(c.answers);
    EXPECT_EQ(status_, kStatusGood);
    ASSERT_EQ(number_, 2);
    EXPECT_EQ(x_[1], c.x);
    EXPECT_EQ(y_[1], c.y);
    EXPECT_EQ(out_.find("could not be"), std::string::npos) << out_;
  }
}

TEST_F(FioInFreeformat, AFileEndingWithinTheIgnoredLinesGivesNoValues) {
  file("1 2\n");
  run("\n5\n0\n0\n1\n2\n");
  EXPECT_EQ(status_, kStatusGood);
  EXPECT_EQ(number_, 0);
  EXPECT_NE(out_.find("INFO:    0 X/Y coordinates per data-set have been found"),
            std::string::npos);
}

TEST_F(FioInFreeformat, EscapeOrUnopenedFileChangesNothing) {
  file("1 2\n");
  run("\n\\\\\n", 10, 4);  // the escape at the lines to ignore
  EXPECT_NE(status_, kStatusGood);
  EXPECT_EQ(number_, 4);
  EXPECT_EQ(x_[0], -9.0f);
  EXPECT_EQ(name_, "<unset>");
  run("", 10, 4);  // the end of input at the file prompt after a failed name
  EXPECT_EQ(number_, 4);
  EXPECT_EQ(name_, "<unset>");
}

TEST_F(FioInFreeformat, ReadingToTheEndLeavesNoErrorPosition) {
  // The end of the file in the sample, the ignored lines and the values (0
  // coordinates: to the end) is the normal way out, not a fault to report
  // with every later status.
  for (const char* answers : {"\n0\n0\n0\n1\n2\n", "\n5\n0\n0\n1\n2\n"}) {
    ST_DBPOSITION.position.clear();
    file("1 2\n3 4\n");
    run(answers);
    EXPECT_EQ(status_, kStatusGood);
    EXPECT_EQ(ST_DBPOSITION.position, "") << answers;
  }
}

TEST_F(FioInFreeformat, ALineTooLongToBeTextIsRefused) {
  // Sample, ignored lines and values: a line beyond the limit is refused
  // wherever it comes, nothing is changed, and the file is not read on.
  const std::string long_line(kIoTextLineLimit + 1, '7');
  struct Case {
    std::string text, answers, line;
  } cases[] = {{long_line + "\n1 2\n", "\n0\n0\n0\n1\n2\n", "Line 1 of"},
               {"1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n" + long_line, "\n0\n0\n0\n1\n2\n",
                "Line 7 of"},
               {"1 2\n" + long_line + "\n", "\n0\n0\n0\n1\n2\n", "Line 2 of"}};
  for (const Case& c : cases) {
    file(c.text);
    run(c.answers, 10, 4);
    EXPECT_EQ(status_, kStatusGood);
    EXPECT_EQ(number_, 4) << c.line;
    EXPECT_EQ(x_[0], -9.0f);
    EXPECT_EQ(name_, "<unset>");
    EXPECT_NE(out_.find("WARNING: " + c.line + " the file \"" + path_.string() +
                        "\" is longer than 1048576 bytes:"),
              std::string::npos)
        << out_.substr(0, 2000);
  }
}

TEST_F(FioInFreeformat, MaximumBelowOne) {
  ConsoleCapture console;
  float x = 0, y = 0;
  int n = 0, status = kStatusGood;
  std::string name;
  FIO_IN_FREEFORMAT("", 0, n, &x, &y, name, status);
  EXPECT_EQ(status, kFioBase + 1);
}

}  // namespace
