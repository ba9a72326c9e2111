// The user's own calibrant file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

TEST(KytCalibrantUser, NoUsableValueOrNoFileIsANonZeroReturn) {
  ConsoleCapture console;
  const std::string name = write_lines("empty", "text only\n-2\n");
  float d[15] = {9.0f};
  int retstat = 0, number = -1, status = kStatusGood;
  kyt_calibrant_user_read(name, 15, retstat, number, d, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 1);
  EXPECT_EQ(number, 0);
  EXPECT_NE(console.output().find("WARNING: No usable D-spacings in the file"), std::string::npos);
  std::filesystem::remove(name);

  retstat = 0;
  number = -1;
  kyt_calibrant_user_read(test_temp_path("absent").string(), 15, retstat, number, d, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_NE(retstat, 0);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(d[0], 9.0f);

  kyt_calibrant_user_read(name, 0, retstat, number, d, status);
  EXPECT_EQ(status, kKytBase + 1);
}

}  // namespace
