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

TEST(KytCalibrantUser, UnreadableAndNonPositiveValuesTakeNoPlace) {
  ConsoleCapture console;
  const std::string name = write_lines("mixed", "3.1355\nnone\n-1.0\n\n0\n1.9201\n");
  float d[15] = {};
  int retstat = -1, number = -1, status = kStatusGood;
  kyt_calibrant_user_read(name, 15, retstat, number, d, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  ASSERT_EQ(number, 2);
  EXPECT_FLOAT_EQ(d[0], 3.1355e-10f);
  EXPECT_FLOAT_EQ(d[1], 1.9201e-10f);
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING: Problem inputting data value:none"), std::string::npos);
  EXPECT_NE(out.find("WARNING: Data items missing from file"), std::string::npos);
  EXPECT_NE(out.find("WARNING: D-spacing not positive, ignored:"), std::string::npos);
  std::filesystem::remove(name);
}

// A file is refused in one line that names it and gives the reason, and
// what it holds beside the d-spacings it gives is named by its lines: a
// number written with a decimal comma (which the reader splits at the
// comma, so that "2,35458" would be 2) refuses the file, as do values a
// tenth of Angstroms (nanometres) and a file of no usable value; a second
// number on a line, and a value given again, are said and the file read.
TEST(KytCalibrantUser, WhatTheLinesHoldIsNamedAndAFileRefusedInOneLine) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<float> angstroms;  // empty: refused
    std::vector<std::string> lines;  // each after "WARNING: " and the file's name
  };
  const Case cases[] = {
      {"decimal commas", "2,35458\n1,91\n1.6315\n", {},
       {" could not be read: lines 1 2 hold a number written with a decimal comma, which is "
        "read as two numbers: write the D-spacings with a decimal point"}},
      {"one signed decimal comma", "3.1241\n  -1,5\t\n", {},
       {" could not be read: line 2 holds a number written with a decimal comma, which is "
        "read as two numbers: write the D-spacings with a decimal point"}},
      {"nanometres", "0.31241\n0.27056\n0.19131\n", {},
       {" could not be read: its D-spacings (the largest 0.31241) are far too small for "
        "D-spacings in Angstroms (nanometres are a tenth)"}},
      {"no number", "text only\n-2\n", {},
       {" could not be read: it holds no usable D-spacings"}},
      {"empty", "", {}, {" could not be read: it holds no usable D-spacings"}},
      {"repeated", "3.1241\n3.1241\n1.9131\n3.1241\n", {3.1241f, 3.1241f, 1.9131f, 3.1241f},
       {", lines 2 4 repeat the D-spacing of an earlier line: the same ring, counted once"}},
      {"second numbers", "3.1241 100\n2.7056,40\n1.9131\n", {3.1241f, 2.7056f, 1.9131f},
       {", lines 1 2 hold more than one number: only the first number of a line is taken"}},
      {"plain", "3.1241\n# none\n2.7056\n", {3.1241f, 2.7056f}, {}},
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
    ASSERT_EQ(number, static_cast<int>(c.angstroms.size()));
    for (std::size_t i = 0; i < c.angstroms.size(); ++i)
      EXPECT_FLOAT_EQ(d[i], c.angstroms[i] * 1.0e-10f) << i;
    const std::string out = console.output();
    const std::string head = c.angstroms.empty() ? "WARNING: The file " : "WARNING: In ";
    for (const std::string& line : c.lines)
      EXPECT_NE(out.find(head + name + line + "\n"), std::string::npos) << out;
    // The refusal is that one line: no other says the file is unusable.
    EXPECT_EQ(out.find("No usable D-spacings"), std::string::npos) << out;
    EXPECT_EQ(out.find("Problem opening input file"), std::string::npos) << out;
    if (c.lines.empty()) EXPECT_EQ(out.find(name), std::string::npos) << out;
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
