// The user's own calibrant file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "temp_file.h"

namespace {

std::string write_lines(const std::string& prefix, const std::string& text) {
  const std::filesystem::path path = test_temp_path(prefix);
  std::ofstream(path) << text;
  return path.string();
}

TEST(KytCalibrantUser, AngstromsComeBackInMetresAtMostTheRoomGiven) {
  ConsoleCapture console;
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::to_string(3.1355 - 0.1 * i) + "\n";
  const std::string name = write_lines("twenty", text);
  float d[15];
  int retstat = -1, number = -1, status = kStatusGood;
  kyt_calibrant_user_read(name, 15, retstat, number, d, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  ASSERT_EQ(number, 15);
  EXPECT_FLOAT_EQ(d[0], 3.1355e-10f);
  EXPECT_FLOAT_EQ(d[14], 1.7355e-10f);
  // The name is offered next time.
  EXPECT_EQ(kyt_calibrant_user_default_file(status), name);
  std::filesystem::remove(name);
}

// What a file gives, largest first, and every line written about it, word
// for word (NAME stands for the file's name).  A byte-order mark is no part
// of the first number; a file in another order is sorted, and the user told;
// each line that gives no d-spacing is named with the file and its number;
// a file is refused in one line that names it with the reason: a number
// written with a decimal comma (which the reader splits at the comma, so
// that "2,35458" would be 2), values a tenth of Angstroms (nanometres), no
// usable value.
TEST(KytCalibrantUser, WhatAFileGivesAndEveryLineWrittenAboutIt) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<float> angstroms;  // empty: refused
    std::vector<std::string> lines;  // written, in order; NAME the file's name
  };
  const std::string kSorted =
      "INFO: The D-spacings of NAME are not in decreasing order: they are sorted, the largest "
      "first";
  const std::string kBom = "\xEF\xBB\xBF";
  std::string twenty;  // 1.0 to 2.9 Angstroms, smallest first
  for (int i = 0; i < 20; ++i) twenty += std::to_string(1.0 + 0.1 * i) + "\n";
  // Nineteen lines of text, two not positive: twenty named, the rest
  // counted, whichever reason leaves a line out.
  std::string left_out_text;
  std::vector<std::string> left_out_lines;
  for (int i = 1; i <= 19; ++i) {
    left_out_text += "x\n";
    left_out_lines.push_back("WARNING: Line " + std::to_string(i) +
                             " of NAME does not begin with a number: \"x\"; the line is left out");
  }
  left_out_text += "-1\n-2\n3.1\n";
  left_out_lines.push_back(
      "WARNING: Line 20 of NAME holds a D-spacing that is not positive (-1); the line is left out");
  left_out_lines.push_back("WARNING: 1 more line of NAME is left out");
  // A thousand lines are read, 3.000 to 2.001 Angstroms.
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += std::to_string(3.0 - 0.001 * i) + "\n";
  const std::vector<float> thousand_largest = {3.0f,   2.999f, 2.998f, 2.997f, 2.996f,
                                               2.995f, 2.994f, 2.993f, 2.992f, 2.991f,
                                               2.99f,  2.989f, 2.988f, 2.987f, 2.986f};
  const Case cases[] = {
      {"byte-order mark", kBom + "3.1355\n1.9201\n1.6375\n", {3.1355f, 1.9201f, 1.6375f}, {}},
      {"byte-order mark and CR LF", kBom + "3.1355\r\n1.9201\r\n1.6375\r\n",
       {3.1355f, 1.9201f, 1.6375f}, {}},
      {"increasing", "1.6375\n1.9201\n3.1355\n", {3.1355f, 1.9201f, 1.6375f}, {kSorted}},
      {"increasing with an intensity column", kBom + "1.6375 35\r\n1.9201,60\r\n3.1355 100\r\n",
       {3.1355f, 1.9201f, 1.6375f},
       {"WARNING: In NAME, lines 1 2 3 hold more than one number: only the first number of a "
        "line is taken",
        kSorted}},
      // Twenty lines: the fifteen largest, not the first fifteen.
      {"increasing, more than there is room for", twenty,
       {2.9f, 2.8f, 2.7f, 2.6f, 2.5f, 2.4f, 2.3f, 2.2f, 2.1f, 2.0f, 1.9f, 1.8f, 1.7f, 1.6f, 1.5f},
       {kSorted}},
      {"comment lines", "# CeO2, NIST 674b\n3.1241\n\t# next\n2.7056\n", {3.1241f, 2.7056f},
       {"WARNING: Line 1 of NAME does not begin with a number: \"# CeO2, NIST 674b\"; the line "
        "is left out",
        "WARNING: Line 3 of NAME does not begin with a number: \"# next\"; the line is left "
        "out"}},
      {"bad lines among good ones", "3.1355\nnone\n-1.0\n\n0\n1.9201\nabc 5\n",
       {3.1355f, 1.9201f},
       {"WARNING: Line 2 of NAME does not begin with a number: \"none\"; the line is left out",
        "WARNING: Line 4 of NAME is blank; the line is left out",
        "WARNING: Line 7 of NAME does not begin with a number: \"abc 5\"; the line is left out",
        "WARNING: Line 3 of NAME holds a D-spacing that is not positive (-1); the line is left "
        "out",
        "WARNING: Line 5 of NAME holds a D-spacing that is not positive (0); the line is left "
        "out"}},
      {"all bad", kBom + "d-spacing\n-2\n \n", {},
       {"WARNING: Line 1 of NAME does not begin with a number: \"d-spacing\"; the line is left "
        "out",
        "WARNING: Line 3 of NAME is blank; the line is left out",
        "WARNING: Line 2 of NAME holds a D-spacing that is not positive (-2); the line is left "
        "out",
        "WARNING: The file NAME could not be read: it holds no usable D-spacings"}},
      {"empty", "", {}, {"WARNING: The file NAME could not be read: it holds no usable D-spacings"}},
      {"more than twenty lines left out", left_out_text, {3.1f}, left_out_lines},
      // The 1001st line is not read, however large its value; blank lines
      // after the thousandth are no part of the file left unread.
      {"a thousand lines and blank lines", thousand + "\n \r\n\t\n", thousand_largest, {}},
      {"more than a thousand lines", thousand + "\n9.5\n", thousand_largest,
       {"WARNING: In NAME, only the first 1000 lines are read"}},
      {"decimal commas", "2,35458\n1,91\n1.6315\n", {},
       {"WARNING: The file NAME could not be read: lines 1 2 hold a number written with a "
        "decimal comma, which is read as two numbers: write the D-spacings with a decimal "
        "point"}},
      {"a signed decimal comma after a mark", kBom + "-1,5\t\n3.1241\n", {},
       {"WARNING: The file NAME could not be read: line 1 holds a number written with a "
        "decimal comma, which is read as two numbers: write the D-spacings with a decimal "
        "point"}},
      {"nanometres", "0.31241\n0.27056\n0.19131\n", {},
       {"WARNING: The file NAME could not be read: its D-spacings (the largest 0.31241) are "
        "far too small for D-spacings in Angstroms (nanometres are a tenth)"}},
      // A spacing given twice is one ring: the refinement counts it once.
      {"repeated", "3.1241\n3.1241\n1.9131\n3.1241\n", {3.1241f, 3.1241f, 3.1241f, 1.9131f},
       {"WARNING: In NAME, lines 2 4 repeat the D-spacing of an earlier line: the same ring, "
        "counted once",
        kSorted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console;
    const std::string name = write_lines("lines", c.text);
    float d[15] = {};
    int retstat = -1, number = -1, status = kStatusGood;
    kyt_calibrant_user_read(name, 15, retstat, number, d, status);
    EXPECT_EQ(status, kStatusGood);
    EXPECT_EQ(retstat, c.angstroms.empty() ? 1 : 0);
    EXPECT_EQ(number, static_cast<int>(c.angstroms.size()));
    for (std::size_t i = 0; i < c.angstroms.size(); ++i)
      EXPECT_FLOAT_EQ(d[i], c.angstroms[i] * 1.0e-10f) << i;
    std::string expected;
    for (std::string line : c.lines) {
      line.replace(line.find("NAME"), 4, name);
      expected += line + "\n";
    }
    EXPECT_EQ(console.output(), expected);
    std::filesystem::remove(name);
  }
}

TEST(KytCalibrantUser, AFileThatDoesNotOpenIsOneLineWithTheSystemsReason) {
  ConsoleCapture console;
  float d[15] = {9.0f};
  int retstat = 0, number = -1, status = kStatusGood;
  const std::string absent = test_temp_path("absent").string();
  kyt_calibrant_user_read(absent, 15, retstat, number, d, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_NE(retstat, 0);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(d[0], 9.0f);
  EXPECT_EQ(console.output(),
            "WARNING: Error in opening file: " + absent + ": No such file or directory\n");

  kyt_calibrant_user_read(absent, 0, retstat, number, d, status);
  EXPECT_EQ(status, kKytBase + 1);
}

}  // namespace
