// The saved display defaults at start-up: with graphics off only the pixel
// sizes are taken over.
#include <gtest/gtest.h>

#include "console_capture.h"
#include "kyt.h"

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

}  // namespace
