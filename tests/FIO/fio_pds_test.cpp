// The PDS powder-scan file, checked line by line against its layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// FIO_OUT_PDS takes its start angle and step in radians and writes degrees, so the tests multiply
// by this factor.
constexpr float kDegree = 3.14159265358979f / 180.0f;

TEST(PdsFile, BlocksOfTenPaddedWithZerosAndTheEndMarkers) {
  const auto path = test_temp_path("pds");
  // 25 points from 10 degrees in steps of 0.02: pixel counts 1..25 (fixed
  // lines, divided by 100 x gain 2) and intensities 0.5, 1.5, ... (integer
  // lines, times 100).
  std::vector<float> counts(30), intensity(30);
  // Count 1 is written as 1 / 200 = 0.0050 and count 25 as 0.1250; intensity 24.5 becomes 2450.
  // The five elements after the 25 points stay zero.
  for (int k = 0; k < 25; ++k) {
    counts[k] = static_cast<float>(k + 1);
    intensity[k] = static_cast<float>(k) + 0.5f;
  }
  ConsoleCapture console(path.string() + "\n");
  int status = ST_GOOD();
  FIO_OUT_PDS(2.0f, "Calibrant scan", 10.0f * kDegree, 0.02f * kDegree, 30, 25, intensity.data(),
              counts.data(), status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(console.output().rfind("Enter name of output file\n", 0), 0u);
  // The end angle is that of the last point: 25 points span 24 steps, 10 + 24 * 0.02 = 10.48. Ten
  // values go on a line, so the third block has five points and five zeros.
  std::string want =
      "Calibrant scan\n"
      "   Start     Step      End     Monitor\n"
      "   10.000    0.020   10.480        1.0\n"
      "  0.0050  0.0100  0.0150  0.0200  0.0250  0.0300  0.0350  0.0400  0.0450  0.0500\n"
      "      50     150     250     350     450     550     650     750     850     950\n"
      "  0.0550  0.0600  0.0650  0.0700  0.0750  0.0800  0.0850  0.0900  0.0950  0.1000\n"
      "    1050    1150    1250    1350    1450    1550    1650    1750    1850    1950\n"
      "  0.1050  0.1100  0.1150  0.1200  0.1250  0.0000  0.0000  0.0000  0.0000  0.0000\n"
      "    2050    2150    2250    2350    2450       0       0       0       0       0\n"
      "   -1000\n"
      "  -10000\n";
  EXPECT_EQ(read_file(path), want);
  EXPECT_EQ(FIO_PDS_STATE.file_name, path.string());  // offered next time
  std::filesystem::remove(path);
}

TEST(PdsFile, ValuesTooWideForTheirFieldsAreReported) {
  const auto path = test_temp_path("pds_wide");
  // 100 x 2.5e6 needs 9 digits in a field of 8: asterisks, and a warning
  // naming the largest value; values that fit write no warning.
  struct Case {
    float peak;
    bool warned;
  } cases[] = {{2.5e6f, true}, {999999.0f, false}};
  // The second peak is just below the limit: 999999 x 100 = 99999900 has 8 digits and fills the
  // field exactly.
  for (const Case& c : cases) {
    std::vector<float> counts(3, 1.0f), intensity = {1.0f, c.peak, 7.0f};
    ConsoleCapture console(path.string() + "\n");
    int status = ST_GOOD();
    FIO_OUT_PDS(1.0f, "t", 0.0f, 0.001f, 3, 3, intensity.data(), counts.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(read_file(path).find("********") != std::string::npos, c.warned);
    // The warning gives the intensity as passed in, before the factor of 100.
    const std::string warning =
        "WARNING: Values too large for the PDS format were written as asterisks\n"
        "         (the largest value written is 2500000.)\n";
    EXPECT_EQ(console.output().find(warning) != std::string::npos, c.warned) << console.output();
  }
  std::filesystem::remove(path);
}

// A name that is a folder is refused from a script in one line with the
// true reason, and the failure counts against the run.
TEST(PdsFile, AFolderAsTheNameIsNamedWithItsReason) {
  const auto folder = test_temp_path("pds_folder");
  std::filesystem::create_directories(folder);
  ConsoleCapture console(folder.string() + "\nNEXT\n");
  // These flags are global and make the input count as a script. They have to be cleared at the
  // end, or later tests in the same process would run in script mode too.
  IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
  const std::vector<float> v(3, 1.0f);
  int status = ST_GOOD();
  FIO_OUT_PDS(1.0f, "t", 0.0f, 0.001f, 3, 3, v.data(), v.data(), status);
  // The failure does not show in STATUS; OUTPUT_FAILED carries it instead.
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  const std::string out = console.output();
  const std::string line = "WARNING: Error in opening file " + folder.string() + ": Is a directory\n";
  EXPECT_NE(out.find(line), std::string::npos) << out;
  // The first and the last match being the same place means the message appears exactly once, so
  // the name was not tried again.
  EXPECT_EQ(out.find("Error in opening"), out.rfind("Error in opening")) << out;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = IO_DBDB.OUTPUT_FAILED = false;
  std::filesystem::remove_all(folder);
}

TEST(PdsFile, BadSizesAndAnEscapeWriteNothing) {
  // The number of points must lie between 1 and the dimension: 0 and 11 against a dimension of 10
  // both give 180005, while a dimension of 0 has its own code.
  struct Case {
    int dimension, n, code;
  } cases[] = {{0, 1, 180001}, {10, 0, 180005}, {10, 11, 180005}};
  const std::vector<float> v(10, 1.0f);
  for (const auto& c : cases) {
    ConsoleCapture console("never.pds\n");
    int status = ST_GOOD();
    FIO_OUT_PDS(1.0f, "t", 0.0f, 0.001f, c.dimension, c.n, v.data(), v.data(), status);
    EXPECT_EQ(status, c.code);
    // Sizes are checked before the prompt, so the waiting answer never.pds is not used to open a
    // file.
    EXPECT_EQ(console.output(), "");
  }
  ConsoleCapture console("\\\\\n");
  int status = ST_GOOD();
  // The remembered name is shared state that an earlier test may have set, so it is compared with
  // its value before the call and not with a fixed string.
  const std::string before = FIO_PDS_STATE.file_name;
  FIO_OUT_PDS(1.0f, "t", 0.0f, 0.001f, 10, 10, v.data(), v.data(), status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(FIO_PDS_STATE.file_name, before);
}

}  // namespace
