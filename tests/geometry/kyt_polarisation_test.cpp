// The polarisation fit and the tilt rotation of the fit of rings of
// unknown d-spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console_capture.h"
#include "kyt.h"

namespace {

// F = 0.5 ((1 + c) - P cos(2a) (1 - c)), c = D^2 / (R^2 + D^2).
double factor(double p, double distance, double radius, double azimuth) {
  // c is cos^2 of the ring's 2-theta. At D = 0.15 and R = 0.03 it is 0.0225 / 0.0234 = 0.9615, so
  // P = 0.9 changes the intensity by less than 2 percent either way around the ring: small rings
  // say little about P.
  const double c = distance * distance / (radius * radius + distance * distance);
  return 0.5 * ((1.0 + c) - p * std::cos(2.0 * azimuth) * (1.0 - c));
}

// Ring J of the store: COUNT coordinates of intensity SCALE x F(P0).
void polarised_ring(int j, int count, double radius, double scale, double p0, double distance) {
  KytComRings& s = DRAV_KYT_COMRINGS;
  s.N[j] = count;
  s.R[j] = static_cast<float>(radius);
  for (int i = 0; i < count; ++i) {
    // Half-step offsets spread the azimuths evenly over the full turn without doubling the one at
    // 0 and 2 pi. With COUNT = 1 the lone azimuth is pi, where cos(2a) = 1.
    const double a = (i + 0.5) * 2.0 * M_PI / count;
    s.A[j][i] = static_cast<float>(a);
    s.W[j][i] = static_cast<float>(scale * factor(p0, distance, radius, a));
  }
}

TEST(KytPolarisation, IntensitiesProportionalToTheFactorGiveItsP) {
  ConsoleCapture console;
  // The store is global, so it is emptied first, or rings left by another test would join the fit.
  DRAV_KYT_COMRINGS = KytComRings{};
  const double distance = 0.15;
  // The scales differ by up to a factor of 25 between rings, so P comes out right only if the fit
  // allows for each ring's own level.
  polarised_ring(0, 90, 0.03, 5000.0, 0.9, distance);
  polarised_ring(1, 90, 0.06, 800.0, 0.9, distance);
  polarised_ring(2, 45, 0.09, 20000.0, 0.9, distance);
  float p = 0.5f;
  int status = kStatusGood;
  KYT_LSQPOLARISATION(static_cast<float>(distance), kKytMaxRings, 3, 360, p, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NEAR(p, 0.9f, 1e-3f);
  const std::string out = console.output();
  // One console line per coordinate before the fit.
  int lines = 0;
  for (std::size_t at = out.find("ring, azimuth, intensity = "); at != std::string::npos;
       at = out.find("ring, azimuth, intensity = ", at + 1))
    ++lines;
  // 90 + 90 + 45 coordinates.
  EXPECT_EQ(lines, 225);
  EXPECT_NE(out.find("ring, azimuth, intensity =   1"), std::string::npos);
  EXPECT_NE(out.find("INFO: Iteration = "), std::string::npos);
}

TEST(KytPolarisation, NoCoordinatesAndBadArguments) {
  ConsoleCapture console;
  DRAV_KYT_COMRINGS = KytComRings{};
  float p = 0.99f;
  int status = kStatusGood;
  KYT_LSQPOLARISATION(0.1f, kKytMaxRings, 2, 360, p, status);
  EXPECT_EQ(status, kKytBase + 9999);
  EXPECT_NE(console.output().find("ERROR: There are no coordinates to fit !"), std::string::npos);
  EXPECT_EQ(p, 0.99f);
  ST_DEF_SYSTEM(status);
  KYT_LSQPOLARISATION(0.1f, 0, 2, 360, p, status);
  EXPECT_EQ(status, kKytBase + 1);
  EXPECT_EQ(p, 0.99f);
}

TEST(KytPolarisation, ModelValues) {
  DRAV_KYT_COMRINGS = KytComRings{};
  const double distance = 0.1;
  polarised_ring(0, 8, 0.05, 100.0, 0.0, distance);
  polarised_ring(1, 1, 0.08, 300.0, 0.0, distance);  // a single coordinate
  // No fit routine runs here to set up the shared ring count, so the test does it. The 8 + 1
  // coordinates give the nine model values.
  DRAV_KYT_CONTROLPOWDER.num_rings = 2;
  // A non-zero start shows that the model function itself clears the stop flag.
  int stop = 5, status = kStatusGood;
  float model[9];
  {
    // P = 0: the intensities (all F(0)) correct to one value per ring.
    float params[2] = {0.0f, static_cast<float>(distance)};
    KYT_FUNPOLARISATION(false, 9, 1, nullptr, nullptr, 1, 1, 9, 1, nullptr, nullptr, nullptr,
                        nullptr, 2, params, 9, 1, false, stop, model, status);
    EXPECT_EQ(stop, 0);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(model[i], 0.0f, 1e-3f) << i;
    // A single coordinate is its own ring's mean, so exactly nothing is left over.
    EXPECT_EQ(model[8], 0.0f);
  }
  {
    // P = 5 makes F zero or negative at some azimuths: large, finite.
    float params[2] = {5.0f, static_cast<float>(distance)};
    KYT_FUNPOLARISATION(false, 9, 1, nullptr, nullptr, 1, 1, 9, 1, nullptr, nullptr, nullptr,
                        nullptr, 2, params, 9, 1, false, stop, model, status);
    // On ring 1, c = 0.01 / 0.0164 = 0.61 and the lone azimuth has cos(2a) = 1, so F = 0.5 (1.61 -
    // 5 x 0.39) = -0.17. On ring 0, F stays positive, about 0.55 or more at its eight azimuths, so
    // the large value stems from ring 1.
    float largest = 0.0f;
    for (float m : model) {
      EXPECT_TRUE(std::isfinite(m));
      largest = std::max(largest, m);
    }
    EXPECT_GE(largest, 1.0e14f);
  }
}

TEST(KytFitPowder, TiltRotationIsFoldedAndRingAnglesRefinedWithAllElseFixed) {
  ConsoleCapture console;
  DRAV_KYT_COMRINGS = KytComRings{};
  KytComRings& s = DRAV_KYT_COMRINGS;
  // A circle of radius 20 mm at 100 mm: 2-theta = atan(0.2).
  s.N[0] = 36;
  for (int i = 0; i < 36; ++i) {
    const double a = (i + 0.5) * 2.0 * M_PI / 36;
    s.X[0][i] = static_cast<float>(0.05 + 0.02 * std::cos(a));
    s.Y[0][i] = static_cast<float>(0.05 + 0.02 * std::sin(a));
  }
  float distance = 0.1f, xc = 0.05f, yc = 0.05f, rotation = -4.0f, angle = 0.0f, rms = 0.0f;
  float two_theta[1] = {0.19f};
  int status = kStatusGood;
  KYT_FITPOWDER(false, kKytMaxRings, 1, false, 1.0f, false, 4.0f, false, false, false, distance,
                xc, yc, two_theta, rotation, angle, rms, status);
  ASSERT_EQ(status, kStatusGood);
  // -4 rad lies below -pi, so one full turn is added, giving 2.2832.
  EXPECT_NEAR(rotation, -4.0f + 6.283185f, 1e-6f);
  EXPECT_NEAR(two_theta[0], std::atan(0.2), 1e-5);
  // Exact equality: a fixed parameter must come back untouched, not merely close.
  EXPECT_EQ(distance, 0.1f);

  // No coordinates: the error, the rotation folded all the same.
  DRAV_KYT_COMRINGS = KytComRings{};
  ST_DEF_SYSTEM(status);
  rotation = 3.5f;
  KYT_FITPOWDER(false, kKytMaxRings, 1, false, 1.0f, false, 4.0f, true, false, true, distance, xc,
                yc, two_theta, rotation, angle, rms, status);
  EXPECT_EQ(status, kKytBase + 9999);
  // 3.5 lies above pi, so here a full turn is taken off, giving -2.7832.
  EXPECT_NEAR(rotation, 3.5f - 6.283185f, 1e-6f);
}

}  // namespace
