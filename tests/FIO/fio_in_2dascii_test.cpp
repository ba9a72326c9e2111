// An image from a text file of numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// Writes small text files of numbers, reads them as images through FIO_IN_2DASCII and checks the
// values, axes, return codes and messages. Most tests call file and then run, which answers the
// prompts, fills the arrays with markers and keeps the results and console text in members for the
// checks. Since run overwrites those members, checks on one read must come before the next. Two
// tests call the reader directly, for input that is no ordinary file or for arguments run does not
// offer. The remembered answers are cleared before a test and the scratch file is removed after
// it.
class FioIn2DAscii : public ::testing::Test {
 protected:
  void SetUp() override { FIO_2DASCII_STATE = {}; }
  void TearDown() override { std::filesystem::remove(path_); }
  void file(const std::string& text) { std::ofstream(path_) << text; }
  // Reads the file into arrays of XMAX by YMAX with the answers for width,
  // height and lines to ignore.
  void run(int xmax, int ymax, const std::string& answers) {
    // The path answers the file prompt, so the name "start.txt" set below is not the file that
    // gets read. The answers that follow are width, height and lines to ignore, one to a line.
    ConsoleCapture console(path_.string() + "\n" + answers);
    // The -9 and -1 markers do not occur in the test files, so an element or size the reader left
    // alone can be told from one it set.
    data_.assign(static_cast<std::size_t>(xmax * ymax), -9.0f);
    var_ = data_;
    x_.assign(static_cast<std::size_t>(xmax), -9.0f);
    y_.assign(static_cast<std::size_t>(ymax), -9.0f);
    xn_ = yn_ = -1;
    retstat_ = -1;
    status_ = kStatusGood;
    std::string name = "start.txt";
    title_ = "<unset>";
    FIO_IN_2DASCII(xmax, ymax, true, name, retstat_, xn_, yn_, x_.data(), y_.data(), data_.data(),
                   var_.data(), title_, xl_, yl_, zl_, status_);
    out_ = console.output();
  }
  std::filesystem::path path_ = test_temp_path("image.txt");
  std::vector<float> data_, var_, x_, y_;
  int xn_ = 0, yn_ = 0, retstat_ = 0, status_ = 0;
  std::string title_, xl_, yl_, zl_, out_;
};

TEST_F(FioIn2DAscii, ValuesFollowRowByRowWhateverTheLineLayout) {
  // Spaces, commas, tabs, blank lines and a missing final line end all separate values without
  // affecting where they land; the width answer alone decides where a row ends.
  const char* layouts[] = {"1 2 3 4 5 6\n", "1\n2\n3\n4\n5\n6\n", "1,2\n\n3\t4 5\n6",
                           "header\n1 2 3 4\n5 6\n"};
  for (const char* layout : layouts) {
    file(layout);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the word. That layout is read with one line ignored.
    const bool header = std::string(layout).rfind("header", 0) == 0;
    run(3, 2, header ? "3\n2\n1\n" : "3\n2\n0\n");
    EXPECT_EQ(status_, kStatusGood) << layout;
    ASSERT_EQ(retstat_, 0) << layout;
    EXPECT_EQ(xn_, 3);
    EXPECT_EQ(yn_, 2);
    EXPECT_EQ(data_, (std::vector<float>{1, 2, 3, 4, 5, 6})) << layout;
    EXPECT_EQ(var_, data_);
    // Coordinates are pixel centres, so the first is 0.5 and not 0 or 1.
    EXPECT_EQ(x_, (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(y_, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(title_, path_.filename().string());
    EXPECT_EQ(xl_, "Columns");
    EXPECT_EQ(zl_, "Intensity");
  }
}

TEST_F(FioIn2DAscii, ColumnsBeyondTheArrayAreDroppedRowsBeyondNotRead) {
  file("1 2 3 4 5\n6 7 8 9 10\n11 12 13 14 15\n");
  run(4, 2, "5\n3\n0\n");
  ASSERT_EQ(retstat_, 0);
  EXPECT_NE(out_.find("WARNING: Internal dimensions are too small to input all of the data"),
            std::string::npos);
  EXPECT_EQ(xn_, 4);
  EXPECT_EQ(yn_, 2);
  // The fifth number of a file row is consumed but not stored: 5 is missing between 4 and 6. Were
  // it left unread, row 2 would start with 5.
  EXPECT_EQ(data_, (std::vector<float>{1, 2, 3, 4, 6, 7, 8, 9}));
}

TEST_F(FioIn2DAscii, AWordIsReportedAndSkipped) {
  file("1 2\n3\nabc 4 5\n6 7\n");
  run(3, 2, "3\n2\n0\n");
  ASSERT_EQ(retstat_, 0);
  // The word takes up no pixel, so 4 follows 3 directly; the 7 is a seventh number that a 3 x 2
  // image does not need.
  EXPECT_EQ(data_, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_NE(out_.find("WARNING: Failed to convert:         abc\n         on line     3 of input "
                      "file\n"),
            std::string::npos);
}

TEST_F(FioIn2DAscii, AShortFileReturnsOneAndLeavesTheCallersData) {
  const char* files[] = {"1 2 3 4 5\n", "h1\nh2\n", ""};
  for (const char* text : files) {
    file(text);
    // Three lines are ignored, more than there are numbers after, so all three files run out
    // before the first value.
    run(3, 2, "3\n2\n3\n");
    EXPECT_EQ(retstat_, 1) << text;
    EXPECT_EQ(status_, kStatusGood);
    EXPECT_EQ(xn_, -1);
    EXPECT_EQ(data_[0], -9.0f);
    EXPECT_EQ(title_, "<unset>");
  }
  file("1 2 3 4 5\n");  // no header: one number short
  run(3, 2, "3\n2\n0\n");
  EXPECT_EQ(retstat_, 1);
}

TEST_F(FioIn2DAscii, AShortFileSaysSoAndLeavesNoErrorPosition) {
  // The end of the file is an expected outcome: the user is told the file
  // ended early, and no error position is left to haunt later commands.
  struct Case {
    std::string text;
    const char* answers;
    std::string message;
  } cases[] = {{"1 2 3 4 5\n", "3\n2\n0\n", "could not be read: the file ended after 5 of 6 values\n"},
               {"h1\n", "3\n2\n2\n", "could not be read: the file ended after 0 of 6 values\n"},
               {"1 2 3\n4 5 6\n7\n", "3\n5\n0\n", "could not be read: the file ended after 7 of 15 values\n"},
               // A value that is no number is the cause named first.
               {"1 2 3\n4 nan 6\n", "3\n2\n0\n",
                "could not be read: \"nan\" on line 2 is no number, and the file ended after 5 "
                "of 6 values\n"},
               {"1 x 3\n4 y\n" + std::string(50, 'z') + "\n", "3\n2\n0\n",
                "could not be read: \"x\" on line 1 and 2 more values are no numbers, and the file "
                "ended after 3 of 6 values\n"},
               {std::string(50, 'z') + "\n", "1\n1\n0\n",
                "could not be read: \"" + std::string(40, 'z') +
                    "...\" on line 1 is no number, and the file ended after 0 of 1 values\n"}};
  for (const Case& c : cases) {
    // The error position is global, so it is emptied before a read; otherwise text from an earlier
    // failure would be taken for one left by this read.
    ST_DBPOSITION.position.clear();
    file(c.text);
    // The arrays are 3 x 5 to hold the tallest case, which asks for 15 values and finds 7. Words
    // are not counted as values: "1 x 3" and "4 y" give 3. A quoted word is cut after 40
    // characters.
    run(3, 5, c.answers);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(retstat_, 1);
    EXPECT_EQ(status_, kStatusGood);
    EXPECT_EQ(ST_DBPOSITION.position, "");
    EXPECT_NE(out_.find(c.message), std::string::npos) << out_;
  }
  ST_DBPOSITION.position.clear();
  // Taking the last value must not count as running into the end of the file, so there is neither
  // a warning nor an error position.
  file("1 2\n3 4\n");  // exactly the values asked for
  run(2, 2, "2\n2\n0\n");
  EXPECT_EQ(retstat_, 0);
  EXPECT_EQ(ST_DBPOSITION.position, "");
  EXPECT_EQ(out_.find("WARNING"), std::string::npos);
}

TEST_F(FioIn2DAscii, ALineTooLongToBeTextIsRefused) {
  // A file of NUL bytes without a line end (as /dev/zero gives) and a long
  // line after good ones: the reading stops at the limit with a message.
  for (const std::string& text : {std::string(kIoTextLineLimit + 10, '\0'),
                                  "1 2\n" + std::string(kIoTextLineLimit + 1, '3') + "\n4\n"}) {
    file(text);
    run(2, 2, "2\n2\n0\n");
    EXPECT_EQ(retstat_, 1);
    EXPECT_EQ(status_, kStatusGood);
    // The two good numbers ahead of the long line must not have reached the caller's array.
    EXPECT_EQ(data_[0], -9.0f);
    const std::string line = text[0] == '1' ? "Line 2" : "Line 1";
    EXPECT_NE(out_.find("WARNING: " + line + " of the file \"" + path_.string() +
                        "\" is longer than 1048576 bytes:"),
              std::string::npos)
        << out_.substr(0, 300);
  }
}

TEST_F(FioIn2DAscii, DevZeroFinishesWithAMessage) {
  // The device does not exist on every platform, so the test is skipped where it is missing.
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP();
  ConsoleCapture console("/dev/zero\n2\n2\n0\n");
  std::vector<float> a(4, -9.0f);
  std::string name = "x", t, xl, yl, zl;
  int retstat = 0, xn = 5, yn = 5, status = kStatusGood;
  // One vector serves as both axes, data and variances. Its four elements are enough for a 2 x 2
  // image, and its contents are not checked afterwards.
  FIO_IN_2DASCII(2, 2, false, name, retstat, xn, yn, a.data(), a.data(), a.data(), a.data(), t, xl,
                 yl, zl, status);
  EXPECT_EQ(retstat, 1);
  EXPECT_EQ(xn, 5);
  EXPECT_NE(console.output().find("Line 1 of the file \"/dev/zero\" is longer than"),
            std::string::npos);
}

TEST_F(FioIn2DAscii, ALongLineIsReadWholeWithProgress) {
  // 4000 values on one line of more than 20000 characters.
  std::string line;
  // Each value takes seven characters, such as "3.0000 ", so the line is 28000 characters long.
  // The remainder of 7 makes a lost or doubled value show up as a shift in the numbers checked
  // below.
  for (int i = 1; i <= 4000; ++i) line += std::to_string(i % 7) + ".0000 ";
  ASSERT_GT(line.size(), 20000u);
  file(line + "\n");
  run(2000, 2, "2000\n2\n0\n");
  ASSERT_EQ(retstat_, 0);
  EXPECT_EQ(data_[3999], static_cast<float>(4000 % 7));
  // The first pixel of row 2 is value 2001, or 6; the two rows of 2000 both come from the one
  // line.
  EXPECT_EQ(data_[2000], static_cast<float>(2001 % 7));
  EXPECT_NE(out_.find("INFO: Number of values input =       2000 ( 50%)\n"), std::string::npos);
  EXPECT_NE(out_.find("INFO: Number of values input =       4000 (100%)\n"), std::string::npos);
}

TEST_F(FioIn2DAscii, UnopenedFileAndBadDimensions) {
  ConsoleCapture console;  // the end of input at the file prompt
  std::vector<float> a(4);
  std::string name = "missing.txt", t, xl, yl, zl;
  int retstat = 0, xn = 5, yn = 5, status = kStatusGood;
  FIO_IN_2DASCII(2, 2, false, name, retstat, xn, yn, a.data(), a.data(), a.data(), a.data(), t, xl,
                 yl, zl, status);
  EXPECT_NE(retstat, 0);
  EXPECT_EQ(xn, 5);
  // Nothing said beyond what the file prompt said of the input's end.
  EXPECT_EQ(console.output().find("could not be opened"), std::string::npos);
  // The status is set back to good before a call so that the code checked afterwards comes from
  // that call: kFioBase + 1 for a width of 0, kFioBase + 2 for a height of 0.
  status = kStatusGood;
  FIO_IN_2DASCII(0, 2, false, name, retstat, xn, yn, a.data(), a.data(), a.data(), a.data(), t,
                 xl, yl, zl, status);
  EXPECT_EQ(status, kFioBase + 1);
  status = kStatusGood;
  FIO_IN_2DASCII(2, 0, false, name, retstat, xn, yn, a.data(), a.data(), a.data(), a.data(), t,
                 xl, yl, zl, status);
  EXPECT_EQ(status, kFioBase + 2);
}

}  // namespace
