// The PDS powder-scan reader, and the writer's failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

struct Scan {
  std::vector<float> x = std::vector<float>(2000, -9.0f), values = x, var = x;
  bool variances = true;
  std::string name, title = "<unset>", xl, zl, out;
  int retstat = -1, n = -1, status = kStatusGood;
  float xpix = -9.0f;
  void read(const std::string& file, int max_points = 2000) {
    ConsoleCapture console(file + "\n");
    name = "proposed.pds";
    status = kStatusGood;
    FIO_IN_PDS(false, max_points, variances, name, retstat, n, x.data(), values.data(), var.data(),
               title, xl, zl, xpix, status);
    out = console.output();
  }
};

// Line 3 and the blocks of a PDS file; BLOCKS integer lines of ten
// numbers k * 10 + i.
std::string pds_text(const std::string& line3, int blocks, bool markers) {
  std::string text = "Title\n   Start     Step      End     Monitor\n" + line3 + "\n";
  for (int b = 0; b < blocks; ++b) {
    text += "  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000\n";
    for (int i = 0; i < 10; ++i) {
      char field[16];
      std::snprintf(field, sizeof field, "%8d", b * 10 + i);
      text += field;
    }
    text += "\n";
  }
  if (markers) text += "   -1000\n  -10000\n";
  return text;
}

TEST(PdsInput, WrittenScanReadsBackAsOneHundredTimesTheIntensities) {
  const auto path = test_temp_path("pds_in");
  std::vector<float> counts(25, 1.0f), intensity(25);
  for (int k = 0; k < 25; ++k) intensity[k] = static_cast<float>(k) + 0.25f;
  {
    ConsoleCapture console(path.string() + "\n");
    int status = kStatusGood;
    constexpr float kDegree = 3.14159265358979f / 180.0f;
    FIO_OUT_PDS(1.0f, "Round trip", 10.0f * kDegree, 0.02f * kDegree, 25, 25, intensity.data(),
                counts.data(), status);
    ASSERT_EQ(status, kStatusGood);
  }
  Scan s;
  s.read(path.string());
  ASSERT_EQ(s.retstat, 0) << s.out;
  EXPECT_EQ(s.status, kStatusGood);
  ASSERT_EQ(s.n, 25);
  for (int k = 0; k < 25; ++k) EXPECT_EQ(s.values[k], std::round(100.0f * intensity[k])) << k;
  EXPECT_EQ(s.values[25], -9.0f);  // the padding is not stored
  EXPECT_NEAR(s.x[24], 10.48f, 1e-4f);
  EXPECT_NEAR(s.xpix, 0.02f, 1e-6f);
  EXPECT_FALSE(s.variances);
  EXPECT_EQ(s.title, "Round trip");
  EXPECT_EQ(s.xl, "2 Theta Angle (degrees)");
  EXPECT_EQ(s.zl, "Intensity");
  EXPECT_EQ(s.name, path.string());
  std::filesystem::remove(path);
}

TEST(PdsInput, CountFromTheAnglesAndShortFiles) {
  const auto path = test_temp_path("pds_short");
  struct Case {
    const char* line3;
    int blocks;
    bool markers;
    int max_points, n;
    const char* warning;
  } cases[] = {
      // 1001 declared, cut after two blocks
      {"   10.000    0.020   30.000        1.0", 2, false, 2000, 20,
       "WARNING: Only   20 X/Y coordinates have been found\n"},
      // 1001 declared, three blocks and the end markers
      {"   10.000    0.020   30.000        1.0", 3, true, 2000, 30,
       "WARNING: Only   30 X/Y coordinates have been found\n"},
      // more than the arrays hold
      {"   10.000    0.020   30.000        1.0", 3, true, 15, 15,
       "WARNING: Too many coordinates, the end ones will not be input\n"},
      {"    0.000    1.000    9.000        1.0", 1, true, 2000, 10, nullptr},
  };
  for (const Case& c : cases) {
    std::ofstream(path) << pds_text(c.line3, c.blocks, c.markers);
    Scan s;
    s.read(path.string(), c.max_points);
    ASSERT_EQ(s.retstat, 0) << c.line3;
    EXPECT_EQ(s.n, c.n) << c.line3;
    EXPECT_EQ(s.values[c.n - 1], static_cast<float>(c.n - 1));
    if (c.warning != nullptr) EXPECT_NE(s.out.find(c.warning), std::string::npos) << s.out;
    else EXPECT_EQ(s.out.find("WARNING"), std::string::npos) << s.out;
  }
  std::filesystem::remove(path);
}

TEST(PdsInput, BadLineThreeReturnsOneAndChangesNothing) {
  const auto path = test_temp_path("pds_bad");
  struct Case {
    const char* line3;
    const char* message;
  } cases[] = {
      {"   10.000    0.020",
       "its third line gives no start, step and end angles, so no number of data points"},
      {"   ten    0.020   30.000", "its start angle is not a number"},
      {"   10.000    x   30.000", "its step angle is not a number"},
      {"   10.000    0.020   end", "its end angle is not a number"},
      {"   10.000    0.000   30.000", "its step angle leads from the start angle to no end angle"},
      {"   30.000    0.020   10.000", "its step angle leads from the start angle to no end angle"},
  };
  for (const Case& c : cases) {
    std::ofstream(path) << pds_text(c.line3, 1, true);
    Scan s;
    s.read(path.string());
    EXPECT_EQ(s.retstat, 1) << c.line3;
    EXPECT_EQ(s.status, kStatusGood);
    // One line: the file and the reason.
    EXPECT_EQ(warning_lines(s.out), "WARNING: The file " + path.string() +
                                        " could not be read: " + c.message + "\n")
        << c.line3;
    EXPECT_EQ(s.n, -1);
    EXPECT_EQ(s.title, "<unset>");
    EXPECT_EQ(s.values[0], -9.0f);
    EXPECT_TRUE(s.variances);
  }
  std::filesystem::remove(path);
  std::ofstream(path) << "only a title\n";
  Scan s;
  s.read(path.string());
  EXPECT_EQ(s.retstat, 1);
  EXPECT_NE(s.out.find("could not be read: its third line gives no start, step and end angles"),
            std::string::npos)
      << s.out;
  std::filesystem::remove(path);
}

TEST(PdsOutput, AFailedWriteIsReportedAndNaNIsAsterisks) {
  std::vector<float> counts(3, 1.0f), intensity = {1.0f, NAN, 1e30f};
  ConsoleCapture console("/dev/full\n");
  int status = kStatusGood;
  FIO_OUT_PDS(1.0f, "t", 0.0f, 0.01f, 3, 3, intensity.data(), counts.data(), status);
  EXPECT_EQ(status, kFioBase + 1010);
  const auto path = test_temp_path("pds_nan");
  ConsoleCapture again(path.string() + "\n");
  status = kStatusGood;
  FIO_OUT_PDS(1.0f, "t", 0.0f, 0.01f, 3, 3, intensity.data(), counts.data(), status);
  EXPECT_EQ(status, kStatusGood);
  std::ifstream in(path);
  std::string line;
  for (int i = 0; i < 5; ++i) std::getline(in, line);
  EXPECT_EQ(line.substr(0, 24), "     100****************");
  std::filesystem::remove(path);
}

}  // namespace
