// Powder rings through the tilted-detector model: the ring added to an
// image, checked pixel by pixel against each pixel's position in space, and
// the powder image simulated from a 2-theta scan.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double radians(double degrees) { return degrees * kPi / 180.0; }

// The scattering angle of pixel (i, j), worked out in space: the detector
// plane is turned about the tilt-plane's perpendicular by the tilt, the
// sample sits at the origin and the beam runs along z to the detector at D.
double two_theta_in_space(int i, int j, double xc, double yc, double px, double py, double d,
                          double rotation, double tilt) {
  const double x = ((i - 0.5) - xc) * px, y = ((j - 0.5) - yc) * py;
  // In-plane unit vectors along and across the tilt plane.
  const double ex[3] = {std::cos(rotation), std::sin(rotation), 0.0};
  const double fx[3] = {-std::sin(rotation), std::cos(rotation), 0.0};
  const double a = x * ex[0] + y * ex[1], b = x * fx[0] + y * fx[1];
  // The along-plane axis tilts towards +z.
  const double e_tilted[3] = {std::cos(tilt) * ex[0], std::cos(tilt) * ex[1], std::sin(tilt)};
  double p[3];
  for (int k = 0; k < 3; ++k) p[k] = a * e_tilted[k] + b * fx[k];
  p[2] += d;
  return std::acos(p[2] / std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
}

struct Image {
  int nx, ny;
  std::vector<float> data;
  Image(int x, int y) : nx(x), ny(y), data(static_cast<std::size_t>(x) * y, 0.0f) {}
  float at(int i, int j) const { return data[ma_index(i, j, nx)]; }
};

TEST(PowderRing, UntiltedItIsAGaussianAboutTheCircle) {
  // 100-micron pixels, D = 0.1 m, 2-theta 2 degrees: radius 3.4921 mm, 34.92
  // pixels; sigma 2 pixels.
  Image image(100, 100);
  int status = ST_GOOD();
  const double r0 = 0.1 * std::tan(radians(2.0));
  KYT_ADDPOWDERRING(100, 100, 1, 1, 100, 100, 1e-4f, 1e-4f, 50.0f, 50.0f, 0.1f,
                    static_cast<float>(radians(2.0)), 1000.0f, 2e-4f, 0.0f, 0.0f,
                    image.data.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  int touched = 0;
  for (int j = 1; j <= 100; ++j)
    for (int i = 1; i <= 100; ++i) {
      const double r = std::hypot((i - 0.5 - 50.0) * 1e-4, (j - 0.5 - 50.0) * 1e-4);
      const double u = std::abs(r - r0) / 2e-4;
      const double want = u < 5.0 ? 1000.0 * std::exp(-u * u / 2.0) : 0.0;
      EXPECT_NEAR(image.at(i, j), want, 0.15) << i << " " << j;  // the table's steps of 1/50
      touched += image.at(i, j) != 0.0f;
    }
  EXPECT_GT(touched, 1000);
  // A pixel exactly on the circle gets the peak: centre (50 + 34.92, 50).
  Image one(100, 100);
  const float xc = static_cast<float>(84.5 - r0 / 1e-4);
  KYT_ADDPOWDERRING(100, 100, 85, 50, 85, 50, 1e-4f, 1e-4f, xc, 49.5f, 0.1f,
                    static_cast<float>(radians(2.0)), 1000.0f, 2e-4f, 0.0f, 0.0f,
                    one.data.data(), status);
  EXPECT_NEAR(one.at(85, 50), 1000.0f, 0.01f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(PowderRing, WithATiltTheCentreLineLiesAtTheRingsAngleInSpace) {
  struct Case {
    double rotation, tilt, two_theta;  // degrees
    double d;                          // metres
    double within;                     // degrees of 2-theta
  } cases[] = {{30.0, 10.0, 20.0, 0.05, 0.06}, {-120.0, 25.0, 15.0, 0.05, 0.06},
               {90.0, -15.0, 30.0, 0.05, 0.06},
               // A cone cut in a hyperbola, part of the detector behind the
               // sample: only the forward branch is drawn.  The profile is
               // taken across the conic, whose scale varies along so steep a
               // ring: the 99% pixels spread wider.
               {0.0, 60.0, 40.0, 0.01, 1.0}};
  const int n = 400;
  const double px = 1e-4, xc = 200.3, yc = 190.7;
  for (const auto& c : cases) {
    const double d = c.d, scale = 0.05 / d;
    Image image(n, n);
    int status = ST_GOOD();
    KYT_ADDPOWDERRING(n, n, 1, 1, n, n, 1e-4f, 1e-4f, static_cast<float>(xc),
                      static_cast<float>(yc), static_cast<float>(d),
                      static_cast<float>(radians(c.two_theta)), 100.0f, 3e-4f,
                      static_cast<float>(radians(c.rotation)), static_cast<float>(radians(c.tilt)),
                      image.data.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    int on_line = 0, far_off = 0;
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) {
        const float v = image.at(i, j);
        if (v == 0.0f) continue;
        const double angle = two_theta_in_space(i, j, xc, yc, px, px, d, radians(c.rotation),
                                                radians(c.tilt));
        const double off = std::abs(angle - radians(c.two_theta));
        // Pixels at 99% of the peak are within 0.15 sigma of the centre
        // line; 0.15 * 0.3 mm at 50 mm is below 0.06 degrees of 2-theta.
        if (v > 99.0f) {
          ++on_line;
          EXPECT_LT(off, radians(c.within)) << c.tilt << ": pixel " << i << ", " << j;
        }
        // Nothing of weight is drawn far from the ring (3 sigma is at most
        // a few degrees).
        far_off += v > 1.0f && off > radians(6.0 * scale);
      }
    EXPECT_GT(on_line, 50) << c.tilt;
    EXPECT_EQ(far_off, 0) << c.tilt;
  }
}

TEST(PowderRing, BadArgumentsChangeNothing) {
  struct Case {
    int xmax, ymax, x0, y0, x1, y1;
    float px, py, sigma;
    int code;
  } cases[] = {{0, 10, 1, 1, 1, 1, 1e-4f, 1e-4f, 1e-4f, 20001},
               {10, 0, 1, 1, 1, 1, 1e-4f, 1e-4f, 1e-4f, 20002},
               {10, 10, 5, 1, 4, 10, 1e-4f, 1e-4f, 1e-4f, 20005},
               {10, 10, 1, 1, 10, 11, 1e-4f, 1e-4f, 1e-4f, 20006},
               {10, 10, 1, 1, 10, 10, 1e-4f, 1e-4f, 0.0f, 20021},
               {10, 10, 1, 1, 10, 10, 0.0f, 1e-4f, 1e-4f, 20021},
               {10, 10, 1, 1, 10, 10, 1e-4f, -1e-4f, 1e-4f, 20021}};
  for (const auto& c : cases) {
    Image image(10, 10);
    int status = ST_GOOD();
    KYT_ADDPOWDERRING(c.xmax, c.ymax, c.x0, c.y0, c.x1, c.y1, c.px, c.py, 5.0f, 5.0f, 0.1f, 0.01f,
                      100.0f, c.sigma, 0.0f, 0.0f, image.data.data(), status);
    EXPECT_EQ(status, c.code);
    EXPECT_EQ(image.data, std::vector<float>(100, 0.0f));
  }
}

// A scan from 0 to 20 degrees in steps of 1 whose intensity is 10 + 2theta.
struct Scan {
  std::vector<float> angle, value;
  Scan() {
    for (int k = 0; k <= 20; ++k) {
      angle.push_back(static_cast<float>(k));
      value.push_back(10.0f + static_cast<float>(k));
    }
  }
};

TEST(RingSimulation, EachPixelTakesTheScanAtItsAngleTimesCosCubed) {
  Scan scan;
  KytRingImage s;
  s.x_start = 1;
  s.y_start = 1;
  s.x_end = 400;
  s.y_end = 1;
  s.sample_distance = 0.1f;
  s.x_beam_centre = 0.5f;  // pixel i lies (i - 1) x 100 microns from the beam
  s.y_beam_centre = 0.5f;
  std::vector<float> out(400 * 2, -1.0f);
  int status = ST_GOOD();
  kyt_simulate_rings(21, scan.angle.data(), scan.value.data(), s, 400, 2, out.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  // 0.01 m away: 2theta = atan(0.1) = 5.7106 degrees, cos^3 = 0.98519.
  const double t = std::atan(0.1);
  EXPECT_NEAR(out[100], (10.0 + t * 180.0 / kPi) * std::pow(std::cos(t), 3), 1e-4);
  EXPECT_NEAR(std::pow(std::cos(t), 3), 0.98519, 1e-5);
  EXPECT_NEAR(out[0], 10.0f, 1e-6f);  // on the beam: the first point
  // 0.0399 m away: 21.76 degrees, beyond the scan: the last value.
  const double far = std::atan(0.399);
  EXPECT_NEAR(out[399], 30.0 * std::pow(std::cos(far), 3), 1e-4);
  EXPECT_EQ(out[400], -1.0f);  // the row outside the region is left alone
}

TEST(RingSimulation, PolarisationAlongAndAcrossTheBeamPlane) {
  // 2theta = 60 degrees (c = 0.25) with P = 0.99: 0.25375 of the cos^3
  // weighted value on the horizontal, 0.99625 on the vertical.
  const std::vector<float> angle{0.0f, 90.0f}, value{1.0f, 1.0f};
  const double off_axis = 0.1 * std::tan(radians(60.0)) / 1e-3;  // pixels of 1 mm
  struct Case {
    bool horizontal;
    double factor;
  } cases[] = {{true, 0.25375}, {false, 0.99625}};
  for (const auto& c : cases) {
    KytRingImage s;
    s.x_start = s.x_end = 200;
    s.y_start = s.y_end = 200;
    s.x_pixel_size = s.y_pixel_size = 1e-3f;
    s.sample_distance = 0.1f;
    s.polarisation = true;
    s.polarisation_factor = 0.99f;
    s.x_beam_centre = static_cast<float>(c.horizontal ? 199.5 - off_axis : 199.5);
    s.y_beam_centre = static_cast<float>(c.horizontal ? 199.5 : 199.5 - off_axis);
    std::vector<float> out(200 * 200, 0.0f);
    int status = ST_GOOD();
    kyt_simulate_rings(2, angle.data(), value.data(), s, 200, 200, out.data(), status);
    EXPECT_NEAR(out[ma_index(200, 200, 200)], 0.125 * c.factor, 2e-5) << c.horizontal;
    EXPECT_EQ(status, ST_GOOD());
  }
}

class TwoThetaToRings : public ::testing::Test {
 protected:
  static constexpr int kX = 60, kY = 40;
  std::vector<float> xaxis = std::vector<float>(kX), yaxis = std::vector<float>(kY);
  std::vector<float> data = std::vector<float>(kX * kY, 0.0f);
  std::vector<float> mx = std::vector<float>(kX, -1.0f), my = std::vector<float>(kY, -1.0f);
  std::vector<float> mdata = std::vector<float>(kX * kY, -1.0f);
  float distance = 0.1f, factor = 0.99f, xc = 0.5f, yc = 0.5f, rotation = 0, tilt = 0;
  bool polarisation = false, defined = false;
  std::string mtitle = "old", mxl = "old", myl = "old", mzl = "old";
  int mxn = 0, myn = 0, m0 = 0, m1 = 0, m2 = 0, m3 = 0;
  float mpx = 100e-6f, mpy = 100e-6f;
  int status = ST_GOOD();
  void SetUp() override {
    for (int k = 1; k <= kX; ++k) {
      xaxis[k - 1] = static_cast<float>(k - 1);  // 0 to 59 degrees
      data[k - 1] = 10.0f + static_cast<float>(k - 1);
    }
  }
  void run(int x0, int y0, int x1, int y1) {
    KYT_2THETATORINGS(kX, kY, x0, y0, x1, y1, "Scan", "2-theta", "", "Intensity", xaxis.data(),
                      yaxis.data(), data.data(), distance, polarisation, factor, xc, yc, rotation,
                      tilt, defined, mtitle, mxl, myl, mzl, mxn, myn, m0, m1, m2, m3, mx.data(),
                      my.data(), mdata.data(), mpx, mpy, status);
  }
};

TEST_F(TwoThetaToRings, TheAnswersMakeTheMemoryImage) {
  // Output region 1..30 x 1..20, 1000-micron pixels, no polarisation, 100 mm,
  // beam at (0.5, 0.5), no tilt.
  ConsoleCapture console("1\n1\n30\n20\n1000\n1000\nNO\n\n100\n0.5\n0.5\n0\n0\n");
  run(1, 1, kX, 1);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(defined);
  EXPECT_EQ(mxn, 30);
  EXPECT_EQ(myn, 20);
  EXPECT_EQ((std::vector<int>{m0, m1, m2, m3}), (std::vector<int>{1, 1, 30, 20}));
  EXPECT_EQ(mtitle, "Scan");
  EXPECT_EQ(mxl, "X-direction");
  EXPECT_EQ(myl, "Y-direction");
  EXPECT_EQ(mzl, "old");
  EXPECT_FLOAT_EQ(mx[0], 0.5f);
  EXPECT_FLOAT_EQ(mx[29], 29.5f);
  EXPECT_EQ(mx[30], -1.0f);
  EXPECT_FLOAT_EQ(my[19], 19.5f);
  EXPECT_FLOAT_EQ(mpx, 1e-3f);
  // Pixel (11, 1) is 10 mm from the beam: the scan (10 + 2theta) at 5.7106.
  const double t = std::atan(0.1);
  EXPECT_NEAR(mdata[ma_index(11, 1, kX)], (10.0 + t * 180.0 / kPi) * std::pow(std::cos(t), 3),
              1e-4);
  EXPECT_EQ(mdata[ma_index(31, 1, kX)], -1.0f);  // outside the output region
  EXPECT_NE(console.output().find("SAMPLE TO \"DETECTOR\" DISTANCE (MM)"), std::string::npos);
}

TEST_F(TwoThetaToRings, NotARowOrCancelledChangesNothing) {
  {
    ConsoleCapture console;
    run(1, 1, 2, 1);  // two points only
    EXPECT_EQ(console.output(),
              "WARNING: The 2-theta scan needs to be defined in the X-direction\n"
              "         whereas the input data appears to be defined in the\n"
              "         Y-direction. Maybe you need to use the \"TRANSPOSE\" command\n"
              "         in the keyboard interface main menu.\n");
  }
  {
    // The questions after the escape are passed with its status: none of
    // them is left named as an error once the escape is handled.
    ST_DBPOSITION.position.clear();
    ConsoleCapture console("1\n1\n\\\\\n");
    run(1, 1, kX, 2);
  }
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(ST_DBPOSITION.position, "");
  EXPECT_FALSE(defined);
  EXPECT_EQ(mxn, 0);
  EXPECT_EQ(distance, 0.1f);
  EXPECT_EQ(mdata, std::vector<float>(kX * kY, -1.0f));
}

TEST_F(TwoThetaToRings, AnEmptyOutputRegionStillDescribesTheMemory) {
  ConsoleCapture console("20\n1\n10\n5\n\n\n\n\n\n\n\n\n\n");
  run(1, 1, kX, 1);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(mxn, 10);
  EXPECT_EQ(myn, 5);
  EXPECT_EQ(mdata, std::vector<float>(kX * kY, -1.0f));
}

}  // namespace
