// The built-in calibrant tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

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
      {"ALUMINA (Al2O3)", 15, 3.479487f, 1.275351f},   {"CERIUM DIOXIDE", 15, 3.124101f, 0.85557f},
      {"LANTHANUM HEXABORIDE", 15, 4.15695f, 1.008209f}, {"PARAFFIN WAX", 2, 4.14f, 3.72f},
      {"SODIUM CHLORIDE", 15, 2.8201f, 0.8502921f}, {"SILICON", 15, 3.135702f, 0.7070813f},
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

// The tables against their crystals: the d-spacings of every reflection
// the lattice allows, worked out here from the cell and the reflection
// conditions, largest first, one value for reflections that coincide.
// Each table holds these in order, none left out, each to a part in 10^5
// (a ring misplaced by more moves the refined distance and beam centre
// by as much).
std::vector<double> cubic_spacings(double a, bool (*allowed)(int, int, int)) {
  std::set<int> sums;  // h^2 + k^2 + l^2 of the allowed reflections
  for (int h = 0; h <= 12; ++h)
    for (int k = 0; k <= h; ++k)
      for (int l = 0; l <= k; ++l)
        if (h + k + l > 0 && allowed(h, k, l)) sums.insert(h * h + k * k + l * l);
  std::vector<double> d;
  for (int s : sums) d.push_back(a / std::sqrt(static_cast<double>(s)));
  return d;
}

// Corundum, space group R-3c, hexagonal axes (i = -h - k): -h + k + l a
// multiple of 3; l even where h, k or i is 0.
std::vector<double> corundum_spacings(double a, double c) {
  std::set<double, std::greater<double>> d;
  for (int h = -8; h <= 8; ++h)
    for (int k = -8; k <= 8; ++k)
      for (int l = -20; l <= 20; ++l) {
        const int i = -h - k;
        if ((h == 0 && k == 0 && l == 0) || (((-h + k + l) % 3) + 3) % 3 != 0) continue;
        if ((h == 0 || k == 0 || i == 0) && l % 2 != 0) continue;
        const double inverse = 4.0 / 3.0 * (h * h + h * k + k * k) / (a * a) + l * l / (c * c);
        d.insert(std::round(1.0e7 / std::sqrt(inverse)) / 1.0e7);
      }
  return {d.begin(), d.end()};
}

TEST(KytCalibrants, TablesHoldEveryReflectionOfTheirLattice) {
  const auto primitive = [](int, int, int) { return true; };
  const auto face_centred = [](int h, int k, int l) { return h % 2 == k % 2 && k % 2 == l % 2; };
  const auto diamond = [](int h, int k, int l) {
    return h % 2 == k % 2 && k % 2 == l % 2 && (h % 2 == 1 || (h + k + l) % 4 == 0);
  };
  struct Case {
    const char* item;
    std::vector<double> lattice;  // Angstroms, largest first
    std::size_t first;            // the lattice reflection the table starts at
  };
  const Case cases[] = {
      // Primitive cubic: h^2 + k^2 + l^2 = 7 and 15 cannot be made.
      {"LANTHANUM HEXABORIDE", cubic_spacings(4.15695, primitive), 0},
      // Fluorite: face-centred.  Its 442 and 600 coincide and the table
      // holds them twice.
      {"CERIUM DIOXIDE", cubic_spacings(5.411102, face_centred), 0},
      // The lattice of the NIST silicon standard SRM 640c.
      {"SILICON", cubic_spacings(5.4311946, diamond), 0},
      // Rock salt: face-centred; the table starts at the strong 200 ring
      // (the first ring clicked), the weak 111 is not listed.
      {"SODIUM CHLORIDE", cubic_spacings(5.6402, face_centred), 1},
      {"ALUMINA (Al2O3)", corundum_spacings(4.758, 12.991), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    int n = 0;
    float d[kKytMaxCalibrantRings] = {};
    ASSERT_TRUE(kyt_calibrant_dspacings(c.item, kKytMaxCalibrantRings, n, d));
    std::vector<double> table;
    for (int i = 0; i < n; ++i)
      if (table.empty() || d[i] != d[i - 1]) table.push_back(d[i] * 1.0e10);
    ASSERT_GE(c.lattice.size(), c.first + table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
      EXPECT_NEAR(table[i] / c.lattice[c.first + i], 1.0, 1.0e-5) << "ring " << i + 1;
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
