// The built-in calibrant tables.
#include <gtest/gtest.h>

#include <string>

#include "kyt.h"

namespace {

TEST(KytCalibrants, TablesHoldTheirRingsInMetresLargestFirst) {
  struct Case {
    const char* item;
    int rings;
    float first_angstroms;
    float last_angstroms;
  };
  const Case cases[] = {
      {"ALUMINA (Al2O3)", 15, 3.479f, 1.275f},   {"CERIUM DIOXIDE", 15, 3.124101f, 0.85557f},
      {"LANTHANUM HEXABORIDE", 15, 4.15695f, 0.9798025f}, {"PARAFFIN WAX", 2, 4.14f, 3.72f},
      {"SODIUM CHLORIDE", 15, 2.821f, 0.8503f},  {"SILICON", 15, 3.1355f, 0.707f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    int n = -1;
    float d[kKytMaxCalibrantRings] = {};
    // Item texts arrive blank-padded to 20 characters.
    std::string item(c.item);
    item.resize(kKytCalibrantItemLength, ' ');
    ASSERT_TRUE(kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, n, d));
    EXPECT_EQ(n, c.rings);
    EXPECT_FLOAT_EQ(d[0], c.first_angstroms * 1.0e-10f);
    EXPECT_FLOAT_EQ(d[n - 1], c.last_angstroms * 1.0e-10f);
    for (int i = 1; i < n; ++i) EXPECT_LE(d[i], d[i - 1]);
  }
}

TEST(KytCalibrants, CeriaHoldsItsDoubleRingTwice) {
  int n = 0;
  float d[kKytMaxCalibrantRings] = {};
  ASSERT_TRUE(kyt_calibrant_dspacings("CERIUM DIOXIDE", kKytMaxCalibrantRings, n, d));
  EXPECT_EQ(n, 15);
  EXPECT_FLOAT_EQ(d[12], 0.90185e-10f);
  EXPECT_FLOAT_EQ(d[13], 0.90185e-10f);
}

TEST(KytCalibrants, CancelAndUserDefinedHaveNoTable) {
  for (const char* item : {"CANCEL", "USER DEFINED", "QUARTZ"}) {
    int n = 7;
    float d[kKytMaxCalibrantRings] = {};
    EXPECT_FALSE(kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, n, d)) << item;
    EXPECT_EQ(n, 7);
  }
  EXPECT_EQ(kKytCalibrantItems.front(), "CANCEL");
  EXPECT_EQ(kKytCalibrantItems.back(), "USER DEFINED");
}

}  // namespace
