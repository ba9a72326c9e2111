// The saved display defaults at start-up: with graphics off only the pixel
// sizes are taken over.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "gs.h"
#include "kyt.h"
#include "ov_device_memory.h"

namespace {

TEST(KytDatastore, PixelSizesComeFromTheDefaultsAlsoWithGraphicsOff) {
  ConsoleCapture console;
  int status = ST_GOOD(), retstat = 0;
  io_clear_database(status);
  float x = 1.0e-4f, y = 1.0e-4f;
  KYT_INP_DATASTORE(false, x, y, status);
  EXPECT_EQ(x, 1.0e-4f);  // no key: the caller's value stays
  EXPECT_EQ(y, 1.0e-4f);
  IO_SET_RKEYVALUE("X_PIXEL_SIZE", 5.0e-5f, retstat, status);
  IO_SET_RKEYVALUE("Y_PIXEL_SIZE", 1.5e-4f, retstat, status);
  IO_SET_IKEYVALUE("Z_SCALING_MODE", 1, retstat, status);
  IO_SET_KEYVALUE("COLOUR_TABLE", 11, "TEMPERATURE", retstat, status);
  KYT_INP_DATASTORE(false, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(x, 5.0e-5f);
  EXPECT_FLOAT_EQ(y, 1.5e-4f);
  EXPECT_EQ(console.output(), "");
  status = 123;
  KYT_INP_DATASTORE(false, x, y, status);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_INP_DATASTORE V0.8");
  status = ST_GOOD();
  io_clear_database(status);
}

// A key of the defaults file that holds no pixel size (none, a size no
// detector has, or no number) is never used: one WARNING at start-up names
// the key, its text and the size kept instead, which takes its place.
TEST(KytDatastore, PixelSizesThatAreNoneAreSaidAndReplaced) {
  struct Case {
    const char* key;
    const char* text;
    float kept;  // what the key holds afterwards; 0: the text, untouched
  };
  const Case cases[] = {
      {"X_PIXEL_SIZE", "0", 1.0e-4f},
      {"X_PIXEL_SIZE", "1E-30", 1.0e-4f},
      {"X_PIXEL_SIZE", "-1.72E-04", 1.0e-4f},
      {"Y_PIXEL_SIZE", "1.0", 1.0e-4f},     // a metre
      {"Y_PIXEL_SIZE", "1e300", 1.0e-4f},   // beyond a real
      {"Y_PIXEL_SIZE", "NaN", 1.0e-4f},
      {"X_PIXEL_SIZE", "172 microns", 1.0e-4f},
      // The over-ride's fall back on the geometry's.
      {"DEFAULT_X_PIXEL_SIZE", "0", 1.72e-4f},
      {"DEFAULT_Y_PIXEL_SIZE", "-5E-05", 1.5e-4f},
      // Sizes a detector has, at both ends of the range: nothing said.
      {"X_PIXEL_SIZE", "1.0E-06", 0.0f},
      {"Y_PIXEL_SIZE", "0.01", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.text);
    ConsoleCapture console;
    int status = ST_GOOD(), retstat = 0;
    io_clear_database(status);
    IO_SET_KEYVALUE("X_PIXEL_SIZE", 8, "1.72E-04", retstat, status);
    IO_SET_KEYVALUE("Y_PIXEL_SIZE", 8, "1.50E-04", retstat, status);
    IO_SET_KEYVALUE(c.key, static_cast<int>(std::string(c.text).size()), c.text, retstat, status);
    float x = 3.0e-5f, y = 3.0e-5f;
    KYT_INP_DATASTORE(false, x, y, status);
    ASSERT_EQ(status, ST_GOOD());
    float held = -1.0f;
    IO_INQ_RKEYVALUE(c.key, held, retstat, status);
    if (c.kept == 0.0f) {
      EXPECT_EQ(console.output(), "");
      EXPECT_FLOAT_EQ(held, std::stof(c.text));
      continue;
    }
    char kept[32];
    std::snprintf(kept, sizeof kept, "%.3f", static_cast<double>(c.kept) * 1.0e6);
    EXPECT_EQ(console.output(), "WARNING: The defaults file's " + std::string(c.key) + ", \"" +
                                    c.text + "\", is no pixel size (1 to 10000 microns): " +
                                    kept + " microns kept instead\n");
    EXPECT_FLOAT_EQ(held, c.kept);
    // The run starts on sizes a detector has.
    const bool geometry = std::string(c.key).rfind("DEFAULT_", 0) != 0;
    const bool x_key = std::string(c.key).find("X_") != std::string::npos;
    EXPECT_FLOAT_EQ(x, geometry && x_key ? c.kept : 1.72e-4f);
    EXPECT_FLOAT_EQ(y, geometry && !x_key ? c.kept : 1.5e-4f);
  }
  int status = ST_GOOD();
  io_clear_database(status);
}

}  // namespace

namespace {

// The graphics system open on the off-screen window, the store empty.
class DatastoreWithGraphics : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_graphics_state();
    ov_select_device(OvDeviceKind::kMemory);
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
    io_clear_database(status);
  }
  void TearDown() override {
    int s = ST_GOOD();
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
    io_clear_database(s);
  }
  void set(const char* key, const char* value) {
    int retstat = 0;
    IO_SET_KEYVALUE(key, static_cast<int>(std::string(value).size()), value, retstat, status);
  }
  ConsoleCapture console;
  int status = ST_GOOD();
};

TEST_F(DatastoreWithGraphics, UserScalingSetsTheGraphRange) {
  set("Z_SCALING_MODE", "1");
  set("Z_SCALING_MINIMUM", "10.0");
  set("Z_SCALING_MAXIMUM", "500.0");
  set("Z_SCALING_LOG", "TRUE");
  float x = 1.0e-4f, y = 1.0e-4f;
  KYT_INP_DATASTORE(true, x, y, status);
  ASSERT_EQ(status, ST_GOOD());
  int mode = -1;
  float minimum = 0, maximum = 0;
  GS_INQ_IMAGESCALE(mode, minimum, maximum, status);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(minimum, 10.0f);
  EXPECT_EQ(maximum, 500.0f);
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_DDR(xmin, ymin, xmax, ymax, status);
  EXPECT_EQ(ymin, 10.0f);
  EXPECT_EQ(ymax, 500.0f);
  bool a = false, b = false, c = false, d = false;
  GS_INQ_AUTODDR(a, b, c, d, status);
  EXPECT_TRUE(a && c);
  EXPECT_FALSE(b || d);
  bool log = false, x_linear = false, y_linear = true;
  OV_INQ_LOGZSCALING(log, status);
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  EXPECT_TRUE(log);
  EXPECT_TRUE(x_linear);
  EXPECT_FALSE(y_linear);
}

TEST_F(DatastoreWithGraphics, ColourTableByExactName) {
  int choice = 0, levels = 0;
  GS_INQ_LUTCHOICE(choice, levels, status);
  const int start_choice = choice, start_levels = levels;
  float x = 1.0e-4f, y = 1.0e-4f;
  set("COLOUR_TABLE", "temperature");
  KYT_INP_DATASTORE(true, x, y, status);
  GS_INQ_LUTCHOICE(choice, levels, status);
  EXPECT_EQ(choice, start_choice);
  set("COLOUR_TABLE", "TEMPERATURE");
  KYT_INP_DATASTORE(true, x, y, status);
  GS_INQ_LUTCHOICE(choice, levels, status);
  EXPECT_EQ(choice, 8);
  EXPECT_EQ(levels, start_levels);
  // The curve style of curve 1 from three logicals in two-character fields.
  set("CURVE_STYLE_1", " F T T");
  KYT_INP_DATASTORE(true, x, y, status);
  bool line = true, markers = false, errors = false;
  GS_INQ_CURVESTYLE(1, line, markers, errors, status);
  EXPECT_FALSE(line);
  EXPECT_TRUE(markers);
  EXPECT_TRUE(errors);
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
