// GISAXS projection re-binning of a quadrilateral strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

struct Strip {
  int nx = 40, ny = 30;
  std::vector<float> data = std::vector<float>(1200, 3.0f);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(1200, 0);
  bool use_mask = true, geometric = false, variances = true;
  int scan = 0;
  float xbeam = 20.0f, ybeam = 15.0f, distance = 0.1f, wavelength = 1e-10f, rotation = 0.0f,
        tilt = 0.0f;
  // A strip along +X through the beam centre, rows 13 to 17.
  float xc[5] = {2.0f, 38.0f, 38.0f, 2.0f, 2.0f};
  float yc[5] = {12.2f, 12.2f, 17.2f, 17.2f, 12.2f};
  float bin = 1e-4f;
  int nb = 40, maxout = 40, work_value = 0;
  std::vector<float> axis = std::vector<float>(40, -1.0f), scan_out = axis, variance = axis,
                     weights = axis;
  int status = ST_GOOD();

  void run() {
    KYT_CAL_GISAXS(use_mask, scan, xbeam, ybeam, distance, wavelength, rotation, tilt, geometric, nx, ny,
                   1, 1, nx, ny, data.data(), mask.data(), 1e-4f, 1e-4f, xc, yc, 0, variances, bin,
                   maxout, nb, work_value, axis.data(), scan_out.data(), variance.data(),
                   weights.data(), status);
  }
};

// A linear ramp along X integrates to the bin centres: each bin is the mean
// of the ramp over the pixels it gathers, symmetric about its middle.
TEST(KytCalGisaxs, RampAlongTheStripGivesTheBinCentres) {
  ConsoleCapture console;
  Strip s;
  s.xbeam = 20.3f;
  for (int y = 1; y <= s.ny; ++y)
    for (int x = 1; x <= s.nx; ++x) s.data[ma_index(x, y, s.nx)] = (x - 0.5f - s.xbeam) * 0.1f;  // mm
  s.run();
  ASSERT_EQ(s.status, ST_GOOD());
  EXPECT_EQ(s.work_value, 20);
  int checked = 0;
  for (int k = 1; k <= s.nb; ++k) {
    EXPECT_FLOAT_EQ(s.axis[k - 1], (k - 20 - 0.5f) * 0.1f);
    // Bins wholly inside the strip's columns.
    if (s.axis[k - 1] > -1.5f && s.axis[k - 1] < 1.5f) {
      EXPECT_NEAR(s.scan_out[k - 1], s.axis[k - 1], 1e-4) << k;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
}

// One pixel on a tilted detector: its interval sits at the tilt-corrected
// position q = p D cos(tau) / (D + p sin(tau)), shared by overlap.
TEST(KytCalGisaxs, TiltAlongTheDirectionMovesThePixel) {
  ConsoleCapture console;
  for (float rotation : {0.0f, 0.7f}) {
    Strip s;
    std::fill(s.mask.begin(), s.mask.end(), 0xFF);
    s.mask[ma_index(31, 15, 40)] = 0;  // centre 10.5 pixels along +X
    s.tilt = 0.3f;
    s.rotation = rotation;
    s.bin = 1e-4f;
    s.data[ma_index(31, 15, 40)] = 8.0f;
    s.run();
    ASSERT_EQ(s.status, ST_GOOD());
    const double p = 10.5e-4, tau = 0.3 * std::cos(0.0 - rotation);
    const double q = p * 0.1 * std::cos(tau) / (0.1 + p * std::sin(tau));
    const double lo = (q - 1e-4) / 1e-4 + 20, hi = (q + 1e-4) / 1e-4 + 20;
    double total = 0.0;
    for (int k = 1; k <= s.nb; ++k) {
      const double share = std::max(0.0, std::min<double>(hi, k) - std::max<double>(lo, k - 1)) / (hi - lo);
      EXPECT_NEAR(s.weights[k - 1], share, 1e-5) << rotation << " bin " << k;
      if (share > 0.0) {
        EXPECT_NEAR(s.scan_out[k - 1], 8.0, 1e-5);
        EXPECT_NEAR(s.variance[k - 1], share * 64.0, 1e-4);
      }
      total += s.weights[k - 1];
    }
    EXPECT_NEAR(total, 1.0, 1e-5);
  }
}

// Rows 13 to 18 against a rectangle whose lower edge lies exactly on the
// centres of row 13: that row takes the edge's whole X extent.
TEST(KytCalGisaxs, RowsAndColumnsOfTheRegion) {
  ConsoleCapture console;
  Strip s;
  const float xs[5] = {2.2f, 8.7f, 8.7f, 2.2f, 2.2f}, ys[5] = {12.5f, 12.5f, 14.2f, 14.2f, 12.5f};
  std::copy(xs, xs + 5, s.xc);
  std::copy(ys, ys + 5, s.yc);
  s.xbeam = -100.0f;  // every pixel in bin 2
  s.nb = 2;
  s.bin = 1.0f;
  s.run();
  ASSERT_EQ(s.status, ST_GOOD());
  // Rows 13 (on the edge) and 14, columns INT(2.2) = 2 to INT(8.7) = 8.
  EXPECT_FLOAT_EQ(s.weights[1], 14.0f);
  EXPECT_FLOAT_EQ(s.weights[0], 0.0f);

  // Masked pixels count when the mask is not in use.
  s.mask[ma_index(5, 14, 40)] = 0xFF;
  s.run();
  EXPECT_FLOAT_EQ(s.weights[1], 13.0f);
  s.use_mask = false;
  s.run();
  EXPECT_FLOAT_EQ(s.weights[1], 14.0f);
}

TEST(KytCalGisaxs, GeometricCorrectionOfEachScanType) {
  ConsoleCapture console;
  for (int scan = 0; scan <= 3; ++scan) {
    Strip s;
    s.scan = scan;
    s.geometric = true;
    s.distance = 0.002f;  // wide angles
    s.bin = scan == 0 ? 1e-4f : (scan == 1 ? 1.0f : (scan == 2 ? 2.0f : 0.5f));
    s.run();
    ASSERT_EQ(s.status, ST_GOOD());
    for (int k = 1; k <= s.nb; ++k) {
      if (!(s.weights[k - 1] > 0.0f)) {
        EXPECT_EQ(s.scan_out[k - 1], 0.0f) << scan << " bin " << k;
        continue;
      }
      const double a = s.axis[k - 1];
      double tt = scan == 0 ? std::atan2(a / 1000.0, 0.002)
                            : (scan == 1 ? a * M_PI / 180.0 : 2.0 * std::asin(a * 0.1 / (4.0 * M_PI)));
      const double g = scan == 3 ? 1.0 : 1.0 / std::pow(std::cos(tt), 3);
      EXPECT_NEAR(s.scan_out[k - 1], 3.0 * g, 1e-4 * g) << scan << " bin " << k;
    }
  }
}

// A D-spacing pixel whose extent reaches the beam centre adds nothing.
TEST(KytCalGisaxs, DSpacingPixelsAtTheCentreAddNothing) {
  ConsoleCapture console;
  Strip s;
  s.scan = 3;
  s.xbeam = 20.5f;  // the beam on the centre of column 21
  s.bin = 20.0f;
  s.run();
  ASSERT_EQ(s.status, ST_GOOD());
  for (int k = 1; k <= s.nb; ++k) {
    EXPECT_TRUE(std::isfinite(s.scan_out[k - 1])) << k;
    EXPECT_TRUE(std::isfinite(s.weights[k - 1])) << k;
  }
}

TEST(KytCalGisaxs, ArgumentFaultsTouchNothing) {
  ConsoleCapture console;
  struct Fault {
    int nx, ny, xe, ye, maxout, nb, status;
  } faults[] = {{0, 30, 40, 30, 40, 40, 20001}, {40, 30, 40, 30, 0, 0, 20001},
                {40, 0, 40, 30, 40, 40, 20002}, {40, 30, 40, 30, 39, 40, 20005},
                {40, 30, 41, 30, 40, 40, 20005}, {40, 30, 40, 31, 40, 40, 20006}};
  for (const Fault& f : faults) {
    Strip s;
    int status = ST_GOOD();
    ST_DEF_SYSTEM(status);
    KYT_CAL_GISAXS(true, 0, 20.0f, 15.0f, 0.1f, 1e-10f, 0.0f, 0.0f, false, f.nx, f.ny, 1, 1, f.xe, f.ye,
                   s.data.data(), s.mask.data(), 1e-4f, 1e-4f, s.xc, s.yc, 0, true, 1e-4f, f.maxout,
                   f.nb, s.work_value, s.axis.data(), s.scan_out.data(), s.variance.data(),
                   s.weights.data(), status);
    EXPECT_EQ(status, f.status);
    EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_CAL_GISAXS V0.6");
    EXPECT_EQ(s.axis[0], -1.0f);
  }
}

}  // namespace
