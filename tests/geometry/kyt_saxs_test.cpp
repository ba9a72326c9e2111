// The arithmetic of the SAXS / GISAXS operations: the projection's default
// bins, the spherical modification and the I(q) transformations, checked
// against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kyt.h"

namespace {

TEST(ProjectionDefaults, BinsAreOneMoreThanThePixelsAlongTheLineRoundedUpToEven) {
  struct Case {
    float length;  // pixels along X
    int maxout;
    int bins;
  };
  // n = 205 -> 206; n = 206 -> 207 -> 208; XMAXDAT 150 caps both; a line of
  // no length still has two bins.
  for (const Case& c : {Case{205.5f, 1000, 206}, Case{206.5f, 1000, 208}, Case{205.5f, 150, 150},
                        Case{206.5f, 150, 150}, Case{0.0f, 1000, 2}, Case{1.0e12f, 500, 500}}) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(kyt_projection_bins(10.0f, 7.0f, 10.0f + c.length, 7.0f, 1.0e-4f, 1.0e-4f,
                                  c.maxout),
              c.bins);
  }
  // A diagonal line with unequal pixels: L = sqrt((30 x 1e-4)^2 + (40 x 2e-4)^2)
  // = 8.544e-3 m, p = 1.5e-4, n = 56, N = 58.
  EXPECT_EQ(kyt_projection_bins(0.0f, 0.0f, 30.0f, 40.0f, 1.0e-4f, 2.0e-4f, 1000), 58);
}

TEST(ProjectionDefaults, BinSizeOfEachScanType) {
  const float p = 1.0e-4f, distance = 0.1f, wavelength = 1.0e-10f;
  EXPECT_FLOAT_EQ(kyt_projection_bin_size(0, p, distance, wavelength, 50.0f, 200), 1.0e-4f);
  const double angle = std::atan(1.0e-3);
  EXPECT_NEAR(kyt_projection_bin_size(1, p, distance, wavelength, 50.0f, 200),
              angle * 180.0 / M_PI, 1.0e-5);
  EXPECT_NEAR(kyt_projection_bin_size(1, p, distance, wavelength, 50.0f, 200), 0.0573, 1.0e-4);
  // 4 pi / (lambda in nm) x sin(angle / 2), lambda = 0.1 nm.
  EXPECT_NEAR(kyt_projection_bin_size(2, p, distance, wavelength, 50.0f, 200),
              4.0 * M_PI / 0.1 * std::sin(angle / 2.0), 1.0e-5);
  EXPECT_FLOAT_EQ(kyt_projection_bin_size(3, p, distance, wavelength, 50.0f, 200), 0.25f);
}

// The meridian straight up (+Y) from a beam centre at pixel coordinates
// (5, 5): the factor is |cos| of the pixel's azimuth from +X.
TEST(SphericalMod, FactorIsTheSineOfTheAngleFromTheMeridian) {
  constexpr int kX = 10, kY = 10;
  std::vector<float> data(kX * kY, 2.0f);
  kyt_spherical_mod_apply(kX, 1, 1, kX, kY, 5.0f, 5.0f, M_PI / 2.0, data.data());
  const auto at = [&](int i, int j) { return data[(j - 1) * kX + (i - 1)]; };
  // Pixel (i, j) has its centre at (i - 0.5, j - 0.5).
  EXPECT_NEAR(at(6, 9), 2.0f * std::abs(std::cos(std::atan2(3.5, 0.5))), 1.0e-5);
  EXPECT_NEAR(at(9, 9), 2.0f * 0.70710678f, 1.0e-5);  // 45 degrees
  EXPECT_NEAR(at(2, 2), 2.0f * 0.70710678f, 1.0e-5);  // 225 degrees
  EXPECT_NEAR(at(10, 5), 2.0f * std::abs(std::cos(std::atan2(-0.5, 4.5))), 1.0e-5);
  // Off the grid of pixel centres the beam centre lies at (5.5, 5.5):
  // the pixel (6, 6) then has azimuth 0 and the factor |sin M| = 1; a
  // pixel straight above on the meridian gets 0.
  std::vector<float> again(kX * kY, 3.0f);
  kyt_spherical_mod_apply(kX, 1, 1, kX, kY, 5.5f, 5.5f, M_PI / 2.0, again.data());
  EXPECT_FLOAT_EQ(again[5 * kX + 5], 3.0f);
  EXPECT_NEAR(again[8 * kX + 5], 0.0f, 1.0e-6);  // (6, 9): on the meridian
  EXPECT_FLOAT_EQ(again[5 * kX + 8], 3.0f);      // (9, 6): on the horizontal
  // Only the region changes.
  std::vector<float> part(kX * kY, 1.0f);
  kyt_spherical_mod_apply(kX, 3, 3, 4, 4, 5.0f, 5.0f, M_PI / 2.0, part.data());
  EXPECT_FLOAT_EQ(part[0], 1.0f);
  EXPECT_FLOAT_EQ(part[9 * kX + 9], 1.0f);
  EXPECT_NE(part[2 * kX + 2], 1.0f);
}

struct TransformCase {
  const char* name;
  Kyt1DTransform t;
  float intensity, q;
  float new_intensity, new_q;
};

TEST(OneDTransforms, TableOfTransformations) {
  const TransformCase cases[] = {
      {"defaults change nothing", {}, 5.0f, 3.0f, 5.0f, 3.0f},
      {"I q^2", {1, 2, false, 1, false}, 5.0f, 3.0f, 45.0f, 3.0f},
      {"I^2 q^3 against q^2", {2, 3, false, 2, false}, 2.0f, 0.5f, 0.5f, 0.25f},
      {"log I against q^2", {1, 0, true, 2, false}, 100.0f, 3.0f, 2.0f, 9.0f},
      {"log I of zero", {1, 0, true, 1, false}, 0.0f, 3.0f, -30.0f, 3.0f},
      {"log I of a negative value", {1, 1, true, 1, false}, -4.0f, 3.0f, -30.0f, 3.0f},
      {"log I q^2 at q = 0", {1, 2, true, 1, false}, 5.0f, 0.0f, -30.0f, 0.0f},
      {"log I q at negative q", {1, 1, true, 1, false}, 5.0f, -2.0f, -30.0f, -2.0f},
      {"log I^2 of a negative value", {2, 0, true, 1, false}, -10.0f, 3.0f, -30.0f, 3.0f},
      {"log q^3", {1, 0, false, 3, true}, 1.0f, 10.0f, 1.0f, 3.0f},
      {"log |q|", {1, 0, false, 1, true}, 1.0f, -100.0f, 1.0f, 2.0f},
      {"log q of zero", {1, 0, false, 2, true}, 1.0f, 0.0f, 1.0f, -10.0f},
      {"a = 0 gives q^b", {0, 2, false, 1, false}, 7.0f, 3.0f, 9.0f, 3.0f},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 2 of a 4 x 3 array, elements 2..3; the rest untouched.
    std::vector<float> data(12, -1.0f);
    std::vector<float> axis = {-7.0f, c.q, c.q, -7.0f};
    data[4 + 1] = data[4 + 2] = c.intensity;
    kyt_1d_transform(c.t, 4, 2, 2, 3, axis.data(), data.data());
    EXPECT_NEAR(data[5], c.new_intensity, 1.0e-5f);
    EXPECT_NEAR(data[6], c.new_intensity, 1.0e-5f);
    EXPECT_NEAR(axis[1], c.new_q, 1.0e-5f);
    EXPECT_FLOAT_EQ(data[4], -1.0f);
    EXPECT_FLOAT_EQ(data[7], -1.0f);
    EXPECT_FLOAT_EQ(data[1], -1.0f);
    EXPECT_FLOAT_EQ(axis[0], -7.0f);
    EXPECT_FLOAT_EQ(axis[3], -7.0f);
    for (float v : data) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(OneDTransforms, TheAxisChangesInPlaceSoTwiceCompounds) {
  std::vector<float> data = {2.0f};
  std::vector<float> axis = {3.0f};
  const Kyt1DTransform t{1, 1, false, 2, false};
  kyt_1d_transform(t, 1, 1, 1, 1, axis.data(), data.data());
  kyt_1d_transform(t, 1, 1, 1, 1, axis.data(), data.data());
  EXPECT_FLOAT_EQ(data[0], 2.0f * 3.0f * 9.0f);
  EXPECT_FLOAT_EQ(axis[0], 81.0f);
}

}  // namespace
