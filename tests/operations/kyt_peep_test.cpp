// PEEP: the lines written for clicked pixels, played from a macro.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"
#include "tilted_cone.h"

namespace {

constexpr int kNx = 120, kNy = 10;

class Peep : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    for (int i = 0; i < kNx; ++i) xaxis[i] = i + 0.5f;
    for (int i = 0; i < kNy; ++i) yaxis[i] = i + 0.5f;
    data.resize(kNx * kNy);
    for (int y = 1; y <= kNy; ++y)
      for (int x = 1; x <= kNx; ++x) data[ma_index(x, y, kNx)] = float(10 * y + x);
    int retstat = 0;
    IO_SET_RKEYVALUE("X_BEAM_CENTRE", 10.0f, retstat, status);
    IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 5.0f, retstat, status);
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, retstat, status);
    IO_SET_RKEYVALUE("WAVELENGTH", 1.0e-10f, retstat, status);
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    std::filesystem::remove(macro);
    OffscreenGraphicsTest::TearDown();
  }
  void peep(const std::vector<std::string>& lines, int xs = 1) {
    macro = test_temp_path("peep");
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
    KYT_PEEP(kNx, kNy, xs, 1, kNx, kNy, xaxis, yaxis, data.data(), nullptr, "T", "X", "Y", "Z",
             false, 1.0e-4f, 1.0e-4f, status);
  }
  // LINE was written (the console drops trailing blanks).
  bool wrote(std::string line) const {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return console.output().find(line + "\n") != std::string::npos;
  }

  float xaxis[kNx] = {}, yaxis[kNy] = {};
  std::vector<float> data;
  std::filesystem::path macro;
};

TEST_F(Peep, DSpacingsMeansAndTheBeamCentre) {
  // 100 pixels of 0.1 mm right of the centre at 0.1 m and 1 Angstrom:
  // 2-theta = atan(0.1), d = 1 / (2 sin(atan(0.1) / 2)) = 10.03728 A.
  peep({"1", "110.0", "5.0", "1", "0.2", "0.2", "1", "10.0", "5.0", "0"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("Data coordinate = (  110.00    ,  5.0000    )"));
  EXPECT_TRUE(wrote("Pixel = (  111,    6)"));
  EXPECT_TRUE(wrote("Pixel intensity = " + ma_format_g(171.0f, 12, 5)));
  EXPECT_TRUE(wrote("d spacing (order = 1) = 10.037     Angstroms"));
  EXPECT_TRUE(wrote("d spacing (order = 2) = 20.075     Angstroms"));
  EXPECT_TRUE(wrote("d spacing (order = 3) = 30.112     Angstroms"));
  // Pixel (1, 1): 3 x 3 over 11, 12, 21, 22 and 5 x 5 over 9 pixels.
  EXPECT_TRUE(wrote("Pixel = (    1,    1)"));
  EXPECT_TRUE(wrote("Average 3*3 intensity =   16.500    "));
  EXPECT_TRUE(wrote("Average 5*5 intensity =   22.000    "));
  // On the beam centre no d-spacing can be formed.
  EXPECT_TRUE(wrote("d spacing (order = 1) = ********** Angstroms"));
}

// A kept tilt counts: the d-spacing is that of the cone through the pixel
// (tilt 20 degrees, the side at +X turned away from the sample).
TEST_F(Peep, DSpacingOfATiltedDetector) {
  const double tilt = 20.0 * 3.14159265358979 / 180.0;
  int retstat = 0;
  IO_SET_RKEYVALUE("TILT_ROTATION", 0.0f, retstat, status);
  IO_SET_RKEYVALUE("TILT_ANGLE", float(tilt), retstat, status);
  peep({"1", "110.0", "5.0", "0"});
  ASSERT_EQ(status, ST_GOOD());
  const std::string head = "d spacing (order = 1) = ";
  const std::size_t at = console.output().find(head);
  ASSERT_NE(at, std::string::npos) << console.output();
  const double expected = tilted_cone_d(0.01, 0.0, 0.1, 1.0e-10, 0.0, tilt);
  EXPECT_NEAR(std::stod(console.output().substr(at + head.size(), 10)), expected,
              1.0e-4 * expected);
}

TEST_F(Peep, EdgesStayInTheRoiAndBlocksAreClippedAtColumnOne) {
  // The upper right corner is pixel (120, 10): 4 and 9 pixels averaged.
  peep({"1", "120.0", "10.0", "0"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("Pixel = (  120,   10)"));
  EXPECT_TRUE(wrote("Average 3*3 intensity =   214.50    "));  // 209, 210, 219, 220
  console.clear();
  // An ROI from column 10: column 10 averages columns 9 to 11.
  peep({"1", "9.5", "5.5", "0"}, 10);
  EXPECT_TRUE(wrote("Pixel = (   10,    6)"));
  EXPECT_TRUE(wrote("Average 3*3 intensity =   70.000    "));
  // Finishing at once writes nothing.
  console.clear();
  peep({"0"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output().find("Pixel"), std::string::npos);
}

}  // namespace
