// The "RING (ADD POWDER RING)" command: its questions, the ring it adds and
// the geometry it keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

class RingCommand : public ::testing::Test {
 protected:
  void SetUp() override { IO_DATABASE = IoDatabase{}; }
  void TearDown() override { IO_DATABASE = IoDatabase{}; }
  static float key(const char* name) {
    float v = -999.0f;
    int ret = 0, s = ST_GOOD();
    IO_INQ_RKEYVALUE(name, v, ret, s);
    return v;
  }
  std::vector<float> data = std::vector<float>(100 * 100, 0.0f);
  float px = 50e-6f, py = 50e-6f;
  int status = ST_GOOD();
};

TEST_F(RingCommand, AsksTheGeometryAddsTheRingAndStoresTheGeometry) {
  // 100-micron pixels, beam at (50, 50), 100 mm, no tilt, 2-theta 2 degrees
  // (radius 3.4921 mm = 34.92 pixels), peak 1000, width 2 pixels.
  ConsoleCapture console("100\n100\n50\n50\n100\n0\n0\n2\n1000\n2\n");
  KYT_POWDERRING(100, 100, 1, 1, 100, 100, px, py, data.data(), status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FLOAT_EQ(px, 1e-4f);
  EXPECT_FLOAT_EQ(key("X_PIXEL_SIZE"), 1e-4f);
  EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.1f);
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 50.0f);
  EXPECT_FLOAT_EQ(key("WAVELENGTH"), 1.488e-10f);  // the command's own value, kept
  // Along row 50 (half a pixel below the centre) the profile peaks 34.92
  // pixels out.
  const double r0 = 0.1 * std::tan(2.0 * 3.14159265358979 / 180.0) / 1e-4;
  for (int i : {84, 85, 86, 88}) {
    const double u = std::abs(std::hypot(i - 0.5 - 50.0, 49.5 - 50.0) - r0) / 2.0;
    EXPECT_NEAR(data[ma_index(i, 50, 100)], 1000.0 * std::exp(-u * u / 2.0), 0.2) << i;
  }
  EXPECT_EQ(data[ma_index(50, 50, 100)], 0.0f);
  EXPECT_NE(console.output().find("OPENING ANGLE OF DIFFRACTION RING (DEGREES)"),
            std::string::npos);
}

TEST_F(RingCommand, FaultsLeaveTheDataAsItWas) {
  {
    ConsoleCapture console;
    KYT_POWDERRING(100, 100, 1, 1, 101, 100, px, py, data.data(), status);
    EXPECT_EQ(status, 110005);
    EXPECT_EQ(console.output(), "");  // refused before any question
  }
  {
    // A width of 0.0 passes the prompt but not the ring addition.
    ConsoleCapture console("\n\n\n\n\n\n\n\n\n0\n");
    status = ST_GOOD();
    KYT_POWDERRING(100, 100, 1, 1, 100, 100, px, py, data.data(), status);
    EXPECT_EQ(status, 20021);
  }
  EXPECT_EQ(data, std::vector<float>(100 * 100, 0.0f));
}

}  // namespace
