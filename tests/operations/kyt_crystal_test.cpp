// Unit-cell conversions, Bragg result lines and integer texts against
// values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kyt.h"
#include "kyt_crystal.h"
#include "kyt_text_utilities.h"

namespace {

// Angles go into the conversions in radians, so degrees are multiplied by this on the way in and
// results divided by it.
constexpr double kRad = 3.141592653589793 / 180.0;

struct Cell {
  double v, a, b, c, al, be, ga;
};

// Takes angles in degrees but returns them in radians. The caller must set status to good first,
// since it is passed straight on. The zeroed result keeps every field defined even if the
// conversion refuses the cell.
Cell to_reciprocal(double a, double b, double c, double al, double be, double ga, int& status) {
  Cell r{};
  KYT_UNIT2RECIPROCAL(a, b, c, al * kRad, be * kRad, ga * kRad, r.v, r.a, r.b, r.c, r.al, r.be,
                      r.ga, status);
  return r;
}

TEST(UnitCell, CubicAndHexagonalCellsMatchHandValues) {
  int status = ST_GOOD();
  const Cell cubic = to_reciprocal(10, 10, 10, 90, 90, 90, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(cubic.v, 1000.0, 1e-9);
  for (double len : {cubic.a, cubic.b, cubic.c}) EXPECT_NEAR(len, 0.1, 1e-12);
  for (double ang : {cubic.al, cubic.be, cubic.ga}) EXPECT_NEAR(ang / kRad, 90.0, 1e-9);

  // Hexagonal a = 3, c = 5: V = a^2 c sin 120, a* = 2 / (a sqrt 3), c* = 1 / c,
  // gamma* = 60 degrees.
  const Cell hex = to_reciprocal(3, 3, 5, 90, 90, 120, status);
  ASSERT_EQ(status, ST_GOOD());
  // In numbers: V = 38.971 and a* = b* = 0.3849.
  EXPECT_NEAR(hex.v, 9.0 * 5.0 * std::sqrt(3.0) / 2.0, 1e-9);
  EXPECT_NEAR(hex.a, 2.0 / (3.0 * std::sqrt(3.0)), 1e-12);
  EXPECT_NEAR(hex.b, 2.0 / (3.0 * std::sqrt(3.0)), 1e-12);
  EXPECT_NEAR(hex.c, 0.2, 1e-12);
  EXPECT_NEAR(hex.ga / kRad, 60.0, 1e-9);
  EXPECT_NEAR(hex.al / kRad, 90.0, 1e-9);
}

TEST(UnitCell, TriclinicCellComesBack) {
  int status = ST_GOOD();
  const Cell r = to_reciprocal(86.5, 86.5, 2690.0, 94.6, 88.05, 120.0, status);
  ASSERT_EQ(status, ST_GOOD());
  Cell back{};
  KYT_RECIP2UNIT(r.a, r.b, r.c, r.al, r.be, r.ga, back.v, back.a, back.b, back.c, back.al,
                 back.be, back.ga, status);
  ASSERT_EQ(status, ST_GOOD());
  // The reciprocal volume is the inverse of the direct one, so their product checks both without a
  // hand-worked triclinic volume.
  EXPECT_NEAR(back.v * r.v, 1.0, 1e-9);
  EXPECT_NEAR(back.a, 86.5, 1e-6);
  EXPECT_NEAR(back.c, 2690.0, 1e-5);
  EXPECT_NEAR(back.al / kRad, 94.6, 1e-9);
  EXPECT_NEAR(back.be / kRad, 88.05, 1e-9);
  EXPECT_NEAR(back.ga / kRad, 120.0, 1e-9);
}

TEST(UnitCell, ValuesThatFormNoCellAreRefusedAndOutputsKept) {
  const double cells[][6] = {
      {0, 10, 10, 90, 90, 90},    // a length of 0
      {10, 10, 10, 0, 90, 90},    // an angle of 0
      {10, 10, 10, 180, 90, 90},  // an angle of 180
      {10, 10, 10, 30, 30, 90},   // alpha + beta below gamma: no cell
  };
  for (const auto& c : cells) {
    int status = ST_GOOD();
    // The value -1 can be no length, volume or angle of a cell, so any write by a refused call
    // shows up. For 30, 30, 90 the squared volume factor is 1 - 0.75 - 0.75 - 0 + 0 = -0.5, which
    // has no real root.
    Cell r{-1, -1, -1, -1, -1, -1, -1};
    KYT_UNIT2RECIPROCAL(c[0], c[1], c[2], c[3] * kRad, c[4] * kRad, c[5] * kRad, r.v, r.a, r.b,
                        r.c, r.al, r.be, r.ga, status);
    EXPECT_NE(status, ST_GOOD()) << c[0] << " " << c[3] << " " << c[4];
    EXPECT_EQ(r.v, -1.0);
    EXPECT_EQ(r.a, -1.0);
    // Status must be reset, or the failure of the first call would satisfy the check on the
    // second.
    status = ST_GOOD();
    KYT_RECIP2UNIT(c[0], c[1], c[2], c[3] * kRad, c[4] * kRad, c[5] * kRad, r.v, r.a, r.b, r.c,
                   r.al, r.be, r.ga, status);
    EXPECT_NE(status, ST_GOOD());
    EXPECT_EQ(r.v, -1.0);
  }
}

TEST(Bragg, ResultLinesHaveTwelveCharacterFields) {
  EXPECT_EQ(kyt_bragg_line("D-spacing (Angstroms)", 4.436021),
            "INFO: D-spacing (Angstroms) =      4.43602");
  EXPECT_EQ(kyt_bragg_line("Energy (keV)", 12.39852), "INFO: Energy (keV) =     12.39852");
  // With five decimals 1.0e9 needs 16 characters, so the field is filled with 12 stars instead of
  // growing.
  EXPECT_EQ(kyt_bragg_line("Energy (keV)", 1.0e9), "INFO: Energy (keV) = ************");
}

TEST(I2c, FixedAndVariableLengthTexts) {
  // The width is a minimum for fixed texts: 1234 stays whole at width 3. Zeros go in front of the
  // sign, width 0 gives an empty text, and variable texts ignore the width. The lowest int is
  // written as a difference because 2147483648 does not fit a 32-bit int.
  const struct {
    int value;
    bool fixed;
    int width;
    const char* text;
  } cases[] = {
      {7, true, 3, "007"},   {1234, true, 3, "1234"}, {7, false, 3, "7"},
      {-5, true, 4, "00-5"}, {7, true, 0, ""},        {-2147483647 - 1, false, 0, "-2147483648"},
      {0, true, 1, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(kyt_i2c_text(c.value, c.fixed, c.width), c.text) << c.value;
}

}  // namespace
