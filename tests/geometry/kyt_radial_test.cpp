// Tilted radial profiles, the polarisation and Lorentz corrections, and the
// radius-azimuth transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console_capture.h"
#include "detector_images.h"
#include "kyt.h"

namespace {

// Radius of the disc whose area equals one 100 micron pixel: pi r^2 = (1e-4)^2 gives 0.5642 pixel.
// The expected shares below are worked out from a pixel spread over that disc, so this value must
// go with the 1e-4f pixel sizes passed by both run() helpers.
constexpr double kDisc = 0.5641896e-4;  // sqrt(1/pi) x 100 microns

// One call of KYT_TILTRADIAL with its arguments as fields, so that a test sets only what it
// varies. The sizes are repeated in several places: changing nx or ny means resizing data and
// mask, and raising nmax means resizing the four output arrays, since only raw pointers are
// passed.
struct Profile {
  int nx = 30, ny = 24;
  std::vector<float> data = std::vector<float>(static_cast<std::size_t>(30) * 24, 5.0f);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(static_cast<std::size_t>(30) * 24, 0);
  float xbeam = 12.3f, ybeam = 11.7f, rotation = 0.0f, tilt = 0.0f, distance = 0.05f;
  bool polarise = false;
  float p = 0.0f;
  bool angle = false;
  float width = 1.0e-4f;
  int nmax = 40;
  // The -1 fill marks entries the routine never wrote. The later three copy axis, so axis has to
  // stay declared first.
  std::vector<float> axis = std::vector<float>(40, -1.0f), profile = axis, variances = axis,
                     work = axis;
  int filled = -1;
  int status = ST_GOOD();

  // The region is always the full image, 1..nx by 1..ny. Tests that need a region end different
  // from the image size call the routine directly.
  void run() {
    KYT_TILTRADIAL(nx, ny, 1, 1, nx, ny, data.data(), mask.data(), true, xbeam, ybeam, rotation, tilt,
                   1e-4f, 1e-4f, distance, polarise, p, 0, angle, width, nmax, filled, axis.data(),
                   profile.data(), variances.data(), work.data(), status);
  }
};

TEST(KytTiltRadial, UniformImageGivesAFlatProfileWithoutVariance) {
  ConsoleCapture console;
  // Neither the choice of axis nor the tilt may alter the mean of a constant image, so the same
  // checks serve all four combinations.
  for (bool angle : {false, true})
    for (float tilt : {0.0f, 0.1f}) {
      SCOPED_TRACE(std::string(angle ? "2-theta" : "radius") + " tilt " + std::to_string(tilt));
      Profile pr;
      pr.angle = angle;
      // The width is in radians for 2-theta and in metres for radius. Near the beam the two agree:
      // 0.002 rad x 0.05 m = 1e-4 m, one pixel.
      pr.width = angle ? 0.002f : 1e-4f;
      pr.tilt = tilt;
      pr.rotation = 0.8f;
      pr.run();
      ASSERT_EQ(pr.status, ST_GOOD());
      ASSERT_GT(pr.filled, 10);
      for (int k = 1; k <= pr.filled; ++k) {
        // work holds the summed pixel fractions of each bin. Bins with almost no weight are left
        // out, as their mean is a quotient of two tiny numbers.
        if (pr.work[k - 1] > 0.01f) {
          EXPECT_NEAR(pr.profile[k - 1], 5.0f, 1e-5f) << k;
          // Only a summed fraction above 1 gives a sample variance, which is 0 for equal values.
          // Below that the variance is the mean, here 5, so the check would fail.
          if (pr.work[k - 1] > 1.0f) {
            EXPECT_NEAR(pr.variances[k - 1], 0.0f, 1e-4f) << k;
          }
        }
        // The axis gives bin centres in degrees or millimetres, although the width goes in as
        // radians or metres: radius bin 1 is 0.5 x 1e-4 m = 0.05 mm.
        const double centre = (k - 0.5) * pr.width;
        EXPECT_NEAR(pr.axis[k - 1], angle ? centre * 180.0 / M_PI : centre * 1000.0, 1e-4) << k;
      }
    }
}

// Two pixels of values 2 and 4 at the same radius 2.5 pixels: each shares
// itself over bins 2, 3 and 4 by the overlaps of its disc; bin 3 (summed
// fraction above 1) takes the sample variance, bins 2 and 4 the mean.
TEST(KytTiltRadial, SharesAndTheTwoVarianceRules) {
  ConsoleCapture console;
  Profile pr;
  // A non-zero mask byte excludes a pixel. Masking everything and then freeing two pixels makes
  // each bin's content computable by hand.
  std::fill(pr.mask.begin(), pr.mask.end(), 0xFF);
  pr.xbeam = 10.0f;
  pr.ybeam = 10.0f;
  pr.mask[ma_index(13, 10, 30)] = 0;  // centre (12.5, 9.5): R = sqrt(6.25 + 0.25)
  pr.mask[ma_index(10, 13, 30)] = 0;  // centre (9.5, 12.5): the same radius
  pr.data[ma_index(13, 10, 30)] = 2.0f;
  pr.data[ma_index(10, 13, 30)] = 4.0f;
  pr.run();
  ASSERT_EQ(pr.status, ST_GOOD());
  const double R = std::sqrt(6.5) * 1e-4;
  // In bins, R = 2.550, so the disc runs from 1.985 to 3.114, a width of 1.128. The bins are
  // numbered from 1, hence the + 1 after truncation: first is 2 and last is 4.
  const double lo = (R - kDisc) / 1e-4, hi = (R + kDisc) / 1e-4, width = hi - lo;
  const int first = static_cast<int>(lo) + 1, last = static_cast<int>(hi) + 1;
  EXPECT_EQ(pr.filled, last);
  for (int k = first; k <= last; ++k) {
    // The overlap of bin k, which covers k-1 to k, divided by the disc's width: about 0.013, 0.886
    // and 0.101 for bins 2, 3 and 4, summing to 1.
    const double f = std::min(1.0, (std::min<double>(hi, k) - std::max<double>(lo, k - 1)) / width);
    EXPECT_NEAR(pr.work[k - 1], 2.0 * f, 1e-5) << k;
    EXPECT_NEAR(pr.profile[k - 1], 3.0, 1e-5) << k;
    const double w = 2.0 * f;
    // Weighted sample variance, (sum of f v^2 - w mean^2) / (w - 1) with mean 3. Bin 3 has w =
    // 1.772, giving (17.72 - 15.95) / 0.772 = 2.29; the other two have w below 1 and take the
    // mean.
    const double variance = w > 1.0 ? (f * (4.0 + 16.0) - 9.0 * w) / (w - 1.0) : 3.0;
    EXPECT_NEAR(pr.variances[k - 1], variance, 1e-4) << k;
  }
  // Bin 1 lies inside the reach of both discs and gets no data. It must read 0 and not the -1
  // fill, so empty bins up to filled are written too.
  EXPECT_EQ(pr.profile[0], 0.0f);
}

TEST(KytTiltRadial, BeamOutsideTheImageAndBinsBeyondTheArray) {
  ConsoleCapture console;
  Profile pr;
  pr.xbeam = -20.0f;  // nearest pixel 20.5 pixels away, farthest about 56
  pr.run();
  ASSERT_EQ(pr.status, ST_GOOD());
  EXPECT_EQ(pr.filled, 40);  // capped at NMAX
  // The nearest disc begins at 20.5 - 0.56 = 19.94 pixels, which is in bin 20, so the first 19
  // bins stay empty.
  for (int k = 1; k <= 19; ++k) EXPECT_EQ(pr.profile[k - 1], 0.0f) << k;
  EXPECT_NEAR(pr.profile[25], 5.0f, 1e-5f);

  // The same geometry with room for every bin, to show where the profile ends when nmax does not
  // cut it off.
  Profile wide;
  wide.xbeam = -20.0f;
  wide.nmax = 80;
  wide.axis.resize(80);
  wide.profile.resize(80);
  wide.variances.resize(80);
  wide.work.resize(80);
  wide.run();
  // The farthest pixel centre is (29.5, 23.5), 50.9 pixels from the beam. Its disc ends at 51.45,
  // which falls in bin 52.
  const double farthest = std::hypot(29.5 + 20.0, 23.5 - 11.7) * 1e-4;
  EXPECT_EQ(wide.filled, static_cast<int>((farthest + kDisc) / 1e-4) + 1);
}

// The smallest 2-theta ring centroid of a tilted detector lies within 0.1
// bin of the ring.
TEST(KytTiltRadial, RingCentroidOnATiltedDetector) {
  ConsoleCapture console;
  DetectorSetup s;
  s.nx = 260;
  s.ny = 240;
  s.x_beam = 121.4;
  s.y_beam = 117.2;
  s.tilt_rotation = 30.0 * M_PI / 180.0;
  s.tilt = 3.0 * M_PI / 180.0;
  const double ring = 5.0e-10;
  Profile pr;
  pr.nx = s.nx;
  pr.ny = s.ny;
  pr.data = s.rings({ring}, 0.0008);
  pr.mask.assign(pr.data.size(), 0);
  pr.xbeam = static_cast<float>(s.x_beam);
  pr.ybeam = static_cast<float>(s.y_beam);
  pr.rotation = static_cast<float>(s.tilt_rotation);
  pr.tilt = static_cast<float>(s.tilt);
  pr.distance = 0.1f;
  pr.angle = true;
  // At 0.1 m this is 4e-5 m near the beam, or 0.4 pixel, so the ring's position is tested well
  // below the pixel size.
  pr.width = 0.0004f;
  pr.nmax = 400;
  pr.axis.resize(400);
  pr.profile.resize(400);
  pr.variances.resize(400);
  pr.work.resize(400);
  pr.run();
  ASSERT_EQ(pr.status, ST_GOOD());
  // Bragg's law gives 2-theta = 2 asin(wavelength / 2d). Bin k is centred on (k - 0.5) x width, so
  // dividing by the width and adding 0.5 turns the angle into a fractional bin number.
  const double expected = 2.0 * std::asin(s.wavelength / (2.0 * ring)) / 0.0004 + 0.5;
  EXPECT_NEAR(peak_centroid(pr.profile, pr.filled, expected, 12), expected, 0.1);
}

TEST(KytTiltRadial, PolarisationSkipsTheCentrePixelAndReportsTheSmallestFactor) {
  ConsoleCapture console;
  Profile pr;
  // A pixel at zero radius has no azimuth, so a polarisation factor has no meaning there.
  pr.xbeam = 10.5f;  // pixel (11, 11) sits on the beam centre
  pr.ybeam = 10.5f;
  pr.polarise = true;
  pr.p = 1.0f;
  std::fill(pr.mask.begin(), pr.mask.end(), 0xFF);
  pr.mask[ma_index(11, 11, 30)] = 0;
  pr.run();
  ASSERT_EQ(pr.status, ST_GOOD());
  EXPECT_NEAR(pr.profile[0], 5.0f, 1e-6f);  // not divided by any factor
  // No pixel was corrected in this run, so there is no smallest factor to show and the
  // seven-character field is filled with asterisks.
  EXPECT_NE(console.output().find("polarisation = *******"), std::string::npos);

  // One pixel along +X with P = 1: factor 0.5 ((1 + c) - (1 - c)) = c.
  pr.mask[ma_index(11, 11, 30)] = 0xFF;
  // Centre (20.5, 10.5), so R = 1e-3 m. Its disc spans 9.44 to 10.56 pixels and reaches bin 10,
  // which is profile[9] below.
  pr.mask[ma_index(21, 11, 30)] = 0;  // 10 pixels along +X
  // Drops the first run's output; the last check needs the second run's message at the very start
  // of the text.
  console.clear();
  pr.run();
  // The square of cos 2-theta, distance^2 / (R^2 + distance^2) = 0.9996. The pixel is divided by
  // it, so 5 becomes about 5.002.
  const double c = 0.05 * 0.05 / (1e-6 + 0.05 * 0.05);
  EXPECT_NEAR(pr.profile[9], 5.0 / c, 1e-4);
  char factor[16];
  std::snprintf(factor, sizeof factor, "%7.4f", c);
  EXPECT_NE(console.output().find(std::string("polarisation = ") + factor), std::string::npos);
  // rfind with position 0 can match only at the start, so this tests that the output begins with
  // the message.
  EXPECT_EQ(console.output().rfind("INFO: Starting to re-bin 2-D data to a 1-D profile, this can take some\n"
                                   "      time for large arrays.\n",
                                   0),
            0u);
}

// In the rows with nx or ny of 0 the region end is also beyond the image, yet codes 1 and 2 are
// expected: the sizes have to be tested before the region.
TEST(KytTiltRadial, ArgumentFaultsTouchNothing) {
  ConsoleCapture console;
  struct Fault {
    int nx, ny, xe, ye, nmax, code;
  } faults[] = {{0, 24, 30, 24, 40, 1}, {30, 24, 30, 24, 0, 1}, {30, 0, 30, 24, 40, 2},
                {30, 24, 31, 24, 40, 5}, {30, 24, 30, 25, 40, 6}};
  for (const Fault& f : faults) {
    Profile pr;
    int status = ST_GOOD();
    ST_DEF_SYSTEM(status);
    KYT_TILTRADIAL(f.nx, f.ny, 1, 1, f.xe, f.ye, pr.data.data(), pr.mask.data(), true, 1.0f, 1.0f, 0.0f,
                   0.0f, 1e-4f, 1e-4f, 0.05f, false, 0.0f, 0, false, 1e-4f, f.nmax, pr.filled,
                   pr.axis.data(), pr.profile.data(), pr.variances.data(), pr.work.data(), status);
    EXPECT_EQ(status, kKytBase + f.code);
    EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_TILTRADIAL V0.10");
    // The -1 values survive, so the arguments are checked before any output is cleared.
    EXPECT_EQ(pr.profile[0], -1.0f);
    EXPECT_EQ(pr.filled, -1);
  }
}

TEST(KytLorentz, PartialPowderCorrection) {
  ConsoleCapture console;
  const float axis[3] = {10.0f, 30.0f, 60.0f};
  float profile[3] = {1.0f, 2.0f, 3.0f}, variances[3] = {1.0f, 1.0f, 1.0f};
  int status = ST_GOOD();
  KYT_LORENTZ(1, true, 3, 3, axis, profile, variances, status);
  ASSERT_EQ(status, ST_GOOD());
  for (int k = 0; k < 3; ++k) {
    // The axis is 2-theta in degrees. At 60 degrees the cosine is 0.5 and the factor 8, so the
    // profile goes from 3 to 24 and the variance, scaled by the factor squared, from 1 to 64.
    const double f = 1.0 / std::pow(std::cos(axis[k] * M_PI / 180.0), 3);
    EXPECT_NEAR(profile[k], (k + 1) * f, 1e-5 * f);
    EXPECT_NEAR(variances[k], f * f, 1e-5 * f * f);
  }
  float untouched[3] = {1.0f, 2.0f, 3.0f};
  // Correction type 0 must leave the profile as it is.
  KYT_LORENTZ(0, true, 3, 3, axis, untouched, variances, status);
  EXPECT_EQ(untouched[2], 3.0f);
  // Four filled bins in arrays of three are refused before the profile is changed.
  KYT_LORENTZ(1, false, 3, 4, axis, untouched, variances, status);
  EXPECT_EQ(status, kKytBase + 5);
  EXPECT_EQ(untouched[0], 1.0f);
  status = ST_GOOD();
  KYT_LORENTZ(1, false, 0, 0, axis, untouched, variances, status);
  EXPECT_EQ(status, kKytBase + 1);
}

TEST(KytInpPolarisation, AsksFlagFactorAndCorrectionType) {
  // One answer per prompt, in the order asked: the flag, the factor, then the correction type,
  // where PARTIAL becomes 1.
  ConsoleCapture console("YES\n0.86\nPARTIAL\n");
  bool polarise = false;
  float factor = 0.0f;
  int type = 0;
  int status = ST_GOOD();
  KYT_INP_POLARISATION(polarise, factor, type, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(polarise);
  EXPECT_FLOAT_EQ(factor, 0.86f);
  EXPECT_EQ(type, 1);
  const std::string out = console.output();
  EXPECT_NE(out.find("CORRECT FOR X-RAY BEAM POLARISATION"), std::string::npos);
  EXPECT_NE(out.find("BEAM POLARISATION (AT SAMPLE)"), std::string::npos);
  EXPECT_NE(out.find("Ready for input of Lorentz Geometry\n"), std::string::npos);
  EXPECT_NE(out.find("TYPE OF LORENTZIAN CORRECTION TO APPLY"), std::string::npos);

  // "NO" skips the factor; an empty answer keeps the type.
  ConsoleCapture again("NO\n\n");
  status = ST_GOOD();
  KYT_INP_POLARISATION(polarise, factor, type, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(polarise);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(again.output().find("BEAM POLARISATION (AT SAMPLE)"), std::string::npos);

  // The type is read on entry as the default answer, so a value out of range is itself a fault.
  type = 2;
  KYT_INP_POLARISATION(polarise, factor, type, status);
  EXPECT_EQ(status, kKytBase + 17);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_INP_POLARISATION V0.3");
}

// ---------------------------------------------------------------------------
// The radius-azimuth transform.

struct Polar {
  // The counterpart of Profile for KYT_RTHETA2. The defaults give 36 azimuth bins of 10 degrees
  // and 15 radial bins of one pixel: 0.0015 / 15 = 1e-4 m, or 0.03 / 15 = 0.002 rad at 0.05 m.
  int nx = 20, ny = 20;
  std::vector<float> data = std::vector<float>(400, 2.0f);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(400, 0);
  bool conserve = false, two_theta = false, polarise = false;
  float xbeam = 10.0f, ybeam = 10.0f, tilt = 0.0f, distance = 0.05f, max_tt = 0.03f,
        max_radius = 0.0015f;
  int correction = 0;
  int na = 36, nr = 15;
  // Room for 36 x 20 bins, more than nr uses, filled with -7 to reveal entries that were not
  // written.
  std::vector<float> out = std::vector<float>(36 * 20, -7.0f), work = out;
  int status = ST_GOOD();

  // The row length is the allocated 36, not na, so a test may lower na without changing the
  // indexing.
  float at(const std::vector<float>& a, int j, int k) const { return a[ma_index(j, k, 36)]; }
  void run() {
    KYT_RTHETA2(nx, ny, 1, 1, nx, ny, data.data(), mask.data(), conserve, two_theta, xbeam, ybeam,
                0.3f, tilt, 1e-4f, 1e-4f, distance, polarise, 0.5f, correction, max_tt, max_radius,
                36, 20, na, nr, 36, 20, work.data(), out.data(), status);
  }
};

TEST(KytRtheta2, UniformImageAndTheGeometricCorrection) {
  ConsoleCapture console;
  for (bool two_theta : {false, true})
    for (int correction : {0, 1}) {
      Polar p;
      p.two_theta = two_theta;
      p.correction = correction;
      p.tilt = 0.05f;
      // Counts the bins really compared, so that a transform which left everything empty cannot
      // pass.
      int filled = 0;
      // The geometric correction divides each pixel by cos^3 of the angle
      // between its ray and the detector's normal: an image of 2 times
      // that (a flat scatterer, the ray formed here as a vector) is 2.0.
      if (two_theta && correction == 1)
        for (int y = 1; y <= p.ny; ++y)
          for (int x = 1; x <= p.nx; ++x) {
            const double dx = (x - 0.5 - p.xbeam) * 1e-4, dy = (y - 0.5 - p.ybeam) * 1e-4;
            // u runs along the direction given by the rotation of 0.3 that run() passes, and v
            // across it. Tilting then moves a point by u sin(tilt) along the beam and leaves v
            // alone.
            const double u = dx * std::cos(0.3) + dy * std::sin(0.3);
            const double v = -dx * std::sin(0.3) + dy * std::cos(0.3);
            const double rx = u * std::cos(p.tilt), rz = p.distance + u * std::sin(p.tilt);
            // The u terms cancel, leaving distance x cos(tilt) for every pixel, the distance from
            // the sample to the detector plane. At the beam centre c is cos(0.05), so the pixel is
            // set to 1.9925 and corrected back to 2.
            const double along_normal = -rx * std::sin(p.tilt) + rz * std::cos(p.tilt);
            const double c = along_normal / std::sqrt(rx * rx + v * v + rz * rz);
            p.data[static_cast<std::size_t>(ma_index(x, y, p.nx))] =
                static_cast<float>(2.0 * c * c * c);
          }
      p.run();
      ASSERT_EQ(p.status, ST_GOOD());
      for (int k = 1; k <= p.nr; ++k) {
        const double expected = 2.0;
        for (int j = 1; j <= p.na; ++j)
          if (p.at(p.work, j, k) > 0.01f) {
            EXPECT_NEAR(p.at(p.out, j, k), expected, 1e-5) << j << ", " << k;
            ++filled;
          } else {
            EXPECT_EQ(p.at(p.out, j, k), 0.0f);
          }
      }
      EXPECT_GT(filled, p.na * 5);
    }
}

// One pixel just below the +X axis: its disc straddles azimuth 0 and feeds
// azimuth bins 35, 36 and 1.
TEST(KytRtheta2, PixelStraddlingAzimuthZeroFeedsBothEnds) {
  ConsoleCapture console;
  Polar p;
  std::fill(p.mask.begin(), p.mask.end(), 0xFF);
  p.mask[ma_index(15, 10, 20)] = 0;  // centre (14.5, 9.5)
  // With conserve set a bin receives value x share; without it, as in the uniform test, it holds
  // the mean.
  p.conserve = true;
  p.nr = 1;
  // A single radial bin of 100 pixels holds the whole disc, so the shares in work depend on
  // azimuth alone.
  p.max_radius = 0.01f;
  p.run();
  ASSERT_EQ(p.status, ST_GOOD());
  const double R = std::hypot(4.5, 0.5) * 1e-4;
  const double psi = 2.0 * M_PI - std::atan2(0.5, 4.5);
  const double a = 2.0 * M_PI / 36;
  // In azimuth bins the disc covers 34.65 to 36.08, a width of 1.428. The part beyond 36 wraps to
  // bin 1, giving shares of 0.244, 0.700 and 0.056 to bins 35, 36 and 1.
  const double alo = (psi - kDisc / R) / a, ahi = (psi + kDisc / R) / a, width = ahi - alo;
  ASSERT_GT(ahi, 36.0);
  EXPECT_NEAR(p.at(p.work, 35, 1), (35.0 - alo) / width, 1e-4);
  EXPECT_NEAR(p.at(p.work, 36, 1), 1.0 / width, 1e-4);
  EXPECT_NEAR(p.at(p.work, 1, 1), (ahi - 36.0) / width, 1e-4);
  EXPECT_NEAR(p.at(p.out, 1, 1), 2.0 * (ahi - 36.0) / width, 1e-4);
  EXPECT_EQ(p.at(p.work, 2, 1), 0.0f);
  EXPECT_EQ(p.at(p.work, 34, 1), 0.0f);
}

// A pixel almost on the beam centre spans hundreds of turns: every azimuth
// bin takes its share, the shares summing to 1, without a turn-by-turn loop.
TEST(KytRtheta2, PixelSpanningManyTurnsFeedsEveryBin) {
  ConsoleCapture console;
  Polar p;
  std::fill(p.mask.begin(), p.mask.end(), 0xFF);
  p.mask[ma_index(11, 11, 20)] = 0;  // centre (10.5, 10.5)
  // The offset of 0.001 pixel makes the half-angle kDisc / R about 564 rad, so the disc spans some
  // 180 turns.
  p.xbeam = 10.5f + 1e-3f;
  p.ybeam = 10.5f;
  p.na = 8;
  p.nr = 1;
  p.conserve = true;
  p.max_radius = 0.01f;
  p.run();
  ASSERT_EQ(p.status, ST_GOOD());
  double total = 0.0;
  for (int j = 1; j <= 8; ++j) {
    // The span is about 1437 bins of 45 degrees, so each of the 8 bins is covered 179 or 180
    // times, within 0.001 of 1/8.
    EXPECT_NEAR(p.at(p.work, j, 1), 0.125, 1e-3) << j;
    total += p.at(p.work, j, 1);
  }
  EXPECT_NEAR(total, 1.0, 1e-4);
}

TEST(KytRtheta2, ArgumentFaults) {
  ConsoleCapture console;
  struct Fault {
    int na, nr, xmaxout, ymaxout, code;
  } faults[] = {{37, 15, 36, 20, 5}, {36, 21, 36, 20, 6}, {36, 15, 35, 20, 5},
                {36, 15, 36, 14, 6}, {36, 15, 0, 20, 1},  {36, 15, 36, 0, 2}};
  // Either output extent may be too small for na or nr (codes 5 and 6). An extent of 0 is too
  // small as well but gives 1 or 2, so the check for positive sizes comes first.
  for (const Fault& f : faults) {
    Polar p;
    int status = ST_GOOD();
    ST_DEF_SYSTEM(status);
    KYT_RTHETA2(20, 20, 1, 1, 20, 20, p.data.data(), p.mask.data(), false, false, 10.0f, 10.0f, 0.0f,
                0.0f, 1e-4f, 1e-4f, 0.05f, false, 0.0f, 0, 0.03f, 0.0015f, f.xmaxout, f.ymaxout, f.na,
                f.nr, 36, 20, p.work.data(), p.out.data(), status);
    EXPECT_EQ(status, kKytBase + f.code) << f.na << " " << f.nr << " " << f.xmaxout << " " << f.ymaxout;
    EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_RTHETA2 V0.10");
    EXPECT_EQ(p.out[0], -7.0f);
  }
}

}  // namespace
