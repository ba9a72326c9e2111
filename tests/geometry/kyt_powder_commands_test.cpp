// The keyboard powder commands: POWDER DIFFRACTION, R/THETA RE-BINNING and
// RADIAL PROFILE with their questions, defaults and results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fake_spline_reader.h"
#include "kyt.h"
#include "powder_image.h"
#include "temp_file.h"

namespace {

// Answers to the questions are in degrees, while the steps and the tilt rotation come back in
// radians.
constexpr double kDeg = M_PI / 180.0;

// One image and the memory arrays of one command.
struct Powder {
  int nx = 80, ny = 80;
  std::vector<float> data, xaxis, yaxis;
  std::vector<std::uint8_t> mask;
  std::vector<float> mxaxis, myaxis, mdata, mvariances;
  float xp = 1.0e-4f, yp = 1.0e-4f, distance = 0.1f;
  bool pol = false;
  float factor = 0.99f;
  int type = 0;
  float xc = 40.0f, yc = 40.0f, rot = 0.0f, tilt = 0.0f;
  // The starting values -1, -7 and "old" are not ones a scan would give, so a test can tell a
  // result that was written from one left alone.
  int bins = -1;
  float step = -1.0f;
  std::string mtitle = "old", mxlabel = "old", mylabel = "old", mzlabel = "old";
  int status = ST_GOOD();

  // VALUE fills the whole image, and a zero mask leaves every pixel in use. The arrays are sized
  // once here: a test may lower nx or ny afterwards without resizing them, but must not raise
  // them.
  explicit Powder(float value = 5.0f, int width = 80, int height = 80) : nx(width), ny(height) {
    const std::size_t n = static_cast<std::size_t>(nx) * ny;
    data.assign(n, value);
    mask.assign(n, 0);
    mdata.assign(n, -7.0f);
    mvariances.assign(n, -7.0f);
    for (int i = 0; i < nx; ++i) xaxis.push_back(i + 0.5f);
    for (int j = 0; j < ny; ++j) yaxis.push_back(j + 0.5f);
    mxaxis.assign(static_cast<std::size_t>(nx), -7.0f);
    myaxis.assign(static_cast<std::size_t>(ny), -7.0f);
  }
  // An XE, YE or MAX_BINS of 0 stands for the full size, so a test cannot pass a literal 0 through
  // them; a bad maximum has to be negative.
  void powder(bool variances = false, int xs = 1, int ys = 1, int xe = 0, int ye = 0,
              int max_bins = 0) {
    // The trailing blanks of the title are dropped before the suffix is joined on: the tests
    // expect "Rings: Angular Profile".
    KYT_POWDERDIFFRACTION(nx, ny, xs, ys, xe ? xe : nx, ye ? ye : ny, xaxis.data(),
                          yaxis.data(), data.data(), mask.data(), variances, "Rings  ",
                          max_bins ? max_bins : nx, xp, yp, distance, pol, factor, type, xc, yc,
                          rot, tilt, 1.0f, bins, mxaxis.data(), mdata.data(), mvariances.data(),
                          step, mtitle, mxlabel, mzlabel, status);
  }
  int azimuths = 0, radials = 0;
  float ystep = -1.0f;
  // Azimuth runs along the first dimension, at most nx bins, and the radius or angle along the
  // second, at most MYMAX or ny bins. Rows of mdata stay nx long however few bins are used.
  void rtheta(int xs = 1, int ys = 1, int xe = 0, int ye = 0, int mymax = 0) {
    KYT_RTHETA("Rings", nx, ny, xs, ys, xe ? xe : nx, ye ? ye : ny, data.data(), mask.data(), xp,
               yp, nx, mymax ? mymax : ny, distance, pol, factor, type, xc, yc, rot, tilt,
               azimuths, radials, mxaxis.data(), myaxis.data(), mdata.data(), step, ystep,
               mtitle, mxlabel, mylabel, status);
  }
  void radial(bool variances = false) {
    KYT_RADIAL(nx, ny, 1, 1, nx, ny, xaxis.data(), yaxis.data(), data.data(), mask.data(),
               variances, mxaxis.data(), mdata.data(), mvariances.data(), status);
  }
};

// The commands keep the last answers in global state and offer them as the next defaults. Both
// that state and the question database are cleared before and after each test, so a default seen
// in a test does not depend on the tests run earlier.
class PowderCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    KYT_POWDER_COMMANDS = KytPowderCommandsState{};
    IO_DATABASE = IoDatabase{};
  }
  void TearDown() override {
    KYT_POWDER_COMMANDS = KytPowderCommandsState{};
    IO_DATABASE = IoDatabase{};
  }
};

// Answers up to the equal-angle question: geometry kept, no polarisation,
// no "Lorentz" correction.
const std::string kNoChange = "NO\nNO\nNONE\n";

TEST_F(PowderCommands, DefaultStepIsTheMeanPixelSeenFromTheSample) {
  // 100-micron pixels at 100 mm: atan(0.001) = 0.0573 degrees, offered as 0.057.
  ConsoleCapture console(kNoChange + "YES\n\nNO\nNO\n");
  Powder p;
  p.powder();
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  // The accepted default is the rounded 0.057 that was shown: the unrounded 0.0573 would miss the
  // 1e-9 tolerance.
  EXPECT_NEAR(p.step, 0.057 * kDeg, 1e-9);
  EXPECT_NE(console.output().find("2 THETA SCAN ANGULAR PIXEL STEP (DEGREES)"), std::string::npos);
  EXPECT_NE(console.output().find("INFO: The current pixel coordinates for the beam centre =     "
                                  "40.000    40.000"),
            std::string::npos);
  EXPECT_NE(console.output().find("INFO: The current sample to detector distance (millimetres) "
                                  "=    100.000"),
            std::string::npos);
  EXPECT_EQ(p.mtitle, "Rings: Angular Profile");
  EXPECT_EQ(p.mxlabel, "Two-Theta Angle (degrees)");
  EXPECT_EQ(p.mzlabel, "Intensity (normalised)");
}

TEST_F(PowderCommands, EqualRadiusOffersTheMeanPixelSizeAndNoPdsQuestion) {
  // NO picks equal steps of radius. One answer fewer is fed than for a scan in angle, as no
  // standard file is offered.
  ConsoleCapture console(kNoChange + "NO\n\nNO\n");
  Powder p;
  p.xp = 100.0e-6f;
  p.yp = 150.0e-6f;
  p.powder();
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  EXPECT_NEAR(p.step, 125.0e-6, 1e-10);
  EXPECT_EQ(console.output().find("POWDER DIFFRACTION STANDARD"), std::string::npos);
  EXPECT_EQ(p.mtitle, "Rings: Radial Profile");
  EXPECT_EQ(p.mxlabel, "Radial distance (mm)");
  // A uniform image gives a flat profile; the axis is the bin centres in mm.
  ASSERT_GT(p.bins, 20);
  // Centre of the first bin: half of the 0.125 mm step.
  EXPECT_NEAR(p.mxaxis[0], 0.0625f, 1e-5f);
  EXPECT_NEAR(p.mdata[10], 5.0f, 1e-4f);
}

TEST_F(PowderCommands, RingsAppearInTheBinsOfTheirAnglesAndGoToThePdsFile) {
  PowderGeometry g;
  g.nx = g.ny = 80;
  g.pixel = 1.0e-4;
  g.distance = 0.01;
  g.x_beam = g.y_beam = 40.0;
  g.tilt_rotation = g.tilt_angle = 0.0;
  Powder p;
  p.data = powder_image(g, {10.0 * kDeg, 20.0 * kDeg}, 0.3 * kDeg, 100.0, 1.0);
  // Must equal g.distance: the command works out its angles from this value, and rings made for
  // another distance would fall in other bins.
  p.distance = 0.01f;
  const std::string pds = test_temp_path("pds").string();
  ConsoleCapture console(kNoChange + "YES\n0.3\nNO\nYES\n" + pds + "\n");
  p.powder();
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  // A corner is 56.6 pixels or 5.66 mm from the beam, at atan(0.566) = 29.5 degrees, which would
  // need 99 bins; the count is capped at the maximum of nx = 80.
  ASSERT_EQ(p.bins, 80);  // the corners lie beyond 80 bins of 0.3 degrees
  // 10 degrees lies in bin 34 (9.9 to 10.2), 20 degrees in bin 67 (19.8 to 20.1).
  const auto peak = [&](int from, int to) {
    return static_cast<int>(std::max_element(p.mdata.begin() + from - 1, p.mdata.begin() + to) -
                            p.mdata.begin()) + 1;
  };
  EXPECT_EQ(peak(1, 50), 34);
  EXPECT_EQ(peak(51, 80), 67);
  EXPECT_NEAR(p.mxaxis[33], 10.05f, 1e-3f);

  std::ifstream file(pds);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Rings");
  // First angle, step and last angle. The file gives the lower edges of the bins, so bin 80 is at
  // 79 x 0.3 = 23.7, while mxaxis holds the centres.
  EXPECT_EQ(lines[2], "    0.000    0.300   23.700        1.0");
  EXPECT_EQ(lines.back(), "  -10000");
  // The integer lines hold the scan times 100: bin 34 is on line 4 + 2 x 3 + 1.
  std::istringstream row(lines[3 + 2 * 3 + 1]);
  // Ten scan points per line: bin 34 is index 33, so line group 3, column 3, both counted from 0.
  std::vector<long> values(10);
  for (long& v : values) row >> v;
  EXPECT_EQ(values[3], std::lround(p.mdata[33] * 100.0f));
  std::filesystem::remove(pds);
}

TEST_F(PowderCommands, SpatialDistortionAnswerIntegratesThroughTheSpline) {
  // A spline of no distortion with the image's pixel sizes gives the plain
  // scan; the spline's questions come after "TAKE ACCOUNT OF SPATIAL
  // DISTORTION".
  FAKE_SPLINE = FakeSpline{};
  KYT_SERVICES.in_spatial = fake_in_spatial;
  Powder plain;
  {
    ConsoleCapture console(kNoChange + "YES\n\nNO\nNO\n");
    plain.powder();
    ASSERT_EQ(plain.status, ST_GOOD()) << console.output();
  }
  // The two blank answers after the second YES go to the spline's own questions.
  ConsoleCapture console(kNoChange + "YES\n\nYES\n\n\nNO\n");
  Powder p;
  p.powder();
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  EXPECT_EQ(FAKE_SPLINE.calls, 1);
  EXPECT_NE(console.output().find("NUMBER OF ROWS OF DISTORTION FUNCTIONS TO CALCULATED IN A BLOCK"),
            std::string::npos);
  ASSERT_EQ(p.bins, plain.bins);
  for (int k = 0; k < p.bins; ++k) EXPECT_EQ(p.mdata[k], plain.mdata[k]) << k;
  EXPECT_EQ(p.mtitle, "Rings: Angular Profile");
  EXPECT_TRUE(KYT_POWDER_COMMANDS.pd_spatial_distortion);  // remembered as the next default

  // A spline file that cannot be read makes no scan.
  FAKE_SPLINE.return_code = 3;
  console.clear();
  // The last blank takes the remembered YES for spatial distortion, so the failing reader is
  // reached without asking for it by name.
  console.feed(kNoChange + "YES\n\n\n");
  Powder q;
  q.powder();
  EXPECT_EQ(q.status, kKytBase + 1005);
  EXPECT_EQ(q.bins, 0);
  EXPECT_NE(console.output().find("WARNING: Interpolation function coefficients have not been input"),
            std::string::npos);
  EXPECT_EQ(q.mdata[0], -7.0f);
  EXPECT_EQ(q.mtitle, "old");
  KYT_SERVICES.in_spatial = nullptr;
}

TEST_F(PowderCommands, AWhollyMaskedRegionMakesNoScan) {
  ConsoleCapture console(kNoChange + "YES\n\nNO\n");
  Powder p;
  std::fill(p.mask.begin(), p.mask.end(), std::uint8_t{0xFF});
  p.powder();
  EXPECT_EQ(p.status, ST_GOOD()) << console.output();
  EXPECT_EQ(p.bins, 0);
  EXPECT_NE(console.output().find("WARNING: No pixel of the region reached the scan"),
            std::string::npos);
  EXPECT_EQ(console.output().find("POWDER DIFFRACTION STANDARD"), std::string::npos);
  EXPECT_EQ(p.mtitle, "old");
}

TEST_F(PowderCommands, PartialPowderCorrectionOfARadialScanFollowsTheAngle) {
  // A uniform image: each pixel is divided by cos^3 of its own 2-theta
  // (untilted), so a bin holds close to 5 / cos^3(2-theta) at the angle of
  // the bin's radius.
  ConsoleCapture console("NO\nNO\nPARTIAL POWDER (2-THETA SCAN)\nNO\n\nNO\n");
  Powder p;
  // At 5 mm the outer bins see large angles: bin 35 has its centre at 3.45 mm, where tan = 0.69
  // and 5 / cos^3 = 8.97, far from the uncorrected 5.
  p.distance = 0.005f;
  p.powder();
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  for (int k : {5, 20, 35}) {
    const double angle = std::atan(p.mxaxis[k - 1] / 1000.0 / 0.005);
    EXPECT_NEAR(p.mdata[k - 1], 5.0 / std::pow(std::cos(angle), 3), 2e-3) << k;
  }
}

TEST_F(PowderCommands, ChangedGeometryStaysWithTheCaller) {
  // After YES come the beam centre in pixels, the pixel sizes in microns, the distance in
  // millimetres, and the tilt rotation and tilt in degrees. The caller's values are in metres and
  // radians.
  ConsoleCapture console("YES\n30.5\n20.25\n50\n60\n200\n10\n0\nNO\nNONE\nYES\n\nNO\nNO\n");
  Powder p;
  p.powder();
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  EXPECT_FLOAT_EQ(p.xc, 30.5f);
  EXPECT_FLOAT_EQ(p.yc, 20.25f);
  EXPECT_FLOAT_EQ(p.xp, 50.0e-6f);
  EXPECT_FLOAT_EQ(p.yp, 60.0e-6f);
  EXPECT_FLOAT_EQ(p.distance, 0.2f);
  EXPECT_NEAR(p.rot, 10.0 * kDeg, 1e-6);
  EXPECT_TRUE(KYT_POWDER_COMMANDS.pd_change_geometry);
}

TEST_F(PowderCommands, ArgumentFaultsTouchNothing) {
  struct Case {
    // SECOND is the bin maximum of the scan or the second-dimension maximum of the re-binning. A
    // bad one shares code 1 with a bad nx; 2 is a bad ny, 5 a bad X range and 6 a bad Y range.
    int nx, ny, xs, ys, xe, ye, second, code;
  };
  const std::vector<Case> cases = {{0, 10, 1, 1, 1, 1, 10, 1},  {10, 10, 1, 1, 10, 10, -3, 1},
                                   {10, 0, 1, 1, 10, 1, 10, 2}, {10, 10, 0, 1, 10, 10, 10, 5},
                                   {10, 10, 5, 1, 4, 10, 10, 5}, {10, 10, 1, 1, 11, 10, 10, 5},
                                   {10, 10, 1, 3, 10, 2, 10, 6}, {10, 10, 1, 1, 10, 11, 10, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ConsoleCapture console;
    // Built at 10 x 10 first and the sizes changed after, so the arrays exist even when nx or ny
    // is 0.
    Powder p(5.0f, 10, 10);
    p.nx = c.nx;
    p.ny = c.ny;
    p.powder(false, c.xs, c.ys, c.xe, c.ye, c.second);
    EXPECT_EQ(p.status, kKytBase + c.code);
    Powder r(5.0f, 10, 10);
    r.nx = c.nx;
    r.ny = c.ny;
    r.rtheta(c.xs, c.ys, c.xe, c.ye, c.second);
    EXPECT_EQ(r.status, kKytBase + c.code);
    // The faults are found before the first question, which is why no answers are fed.
    EXPECT_EQ(console.output(), "");
  }
}

TEST_F(PowderCommands, RThetaFirstCallOffersHalfTheDiagonalAndRefusesAZeroMaximum) {
  // A 100 x 100 region of 200 x 200 arrays: 180 azimuth bins and
  // nint(70.7) = 71 radial bins offered.
  ConsoleCapture console(kNoChange + "YES\n90\n\n0.0\n30\nYES\n");
  // Arrays of 200 with a region of 100 keep the two apart: the ranges in the bin questions follow
  // the arrays, the radial default the region.
  Powder p(5.0f, 200, 200);
  p.xc = p.yc = 50.0f;
  p.rtheta(1, 1, 100, 100);
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING : This option is still in a developmental stage"), std::string::npos);
  EXPECT_NE(out.find("NUMBER OF AZIMUTH BINS (Range: 1 to 200) [180]"), std::string::npos) << out;
  EXPECT_NE(out.find("NUMBER OF 2-THETA ANGLE BINS (Range: 1 to 200) [71]"), std::string::npos);
  EXPECT_NE(out.find("Must be within given range"), std::string::npos);  // 0.0 refused
  EXPECT_EQ(p.azimuths, 90);
  EXPECT_EQ(p.radials, 71);
  // 90 bins of 4 degrees, with centres at 2, 6 and so on to 358.
  for (int i = 1; i <= 90; ++i) EXPECT_NEAR(p.mxaxis[i - 1], 4.0f * i - 2.0f, 1e-4f) << i;
  EXPECT_NEAR(p.step, 2.0 * M_PI / 90.0, 1e-6);
  EXPECT_NEAR(p.ystep, 30.0 * kDeg / 71.0, 1e-7);
  EXPECT_NEAR(p.myaxis[0], 0.5 * 30.0 / 71.0, 1e-4);
  EXPECT_EQ(p.mtitle, "Rings: Azimuth/2-theta");
  EXPECT_EQ(p.mxlabel, "Azimuth (Degrees)");
  EXPECT_EQ(p.mylabel, "2-Theta Angle (Degrees)");
  // Conserving the intensity: the uniform region's total is kept where the
  // bins lie inside it (the 30-degree limit reaches 57.7 pixels: beyond).
  double total = 0.0;
  // Each row is 200 long, the array's width, though 90 bins are filled.
  for (int j = 1; j <= p.radials; ++j)
    for (int i = 1; i <= p.azimuths; ++i) total += p.mdata[(j - 1) * 200 + (i - 1)];
  EXPECT_NEAR(total, 5.0 * 100 * 100, 5.0 * 100 * 100 * 0.01);

  // A later call offers what the last one used.
  console.clear();
  // NO turns to equal radius; the three blanks accept 90 azimuth bins, 71 radial bins and the
  // maximum radius.
  console.feed(kNoChange + "NO\n\n\n\nYES\n");
  p.rtheta(1, 1, 100, 100);
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  EXPECT_NE(console.output().find("NUMBER OF AZIMUTH BINS (Range: 1 to 200) [90]"),
            std::string::npos);
  EXPECT_NE(console.output().find("MAXIMUM RADIAL LIMIT (X PIXELS)\n (Range: 1.000000 to "
                                  "100.0000) [71.00000]"),
            std::string::npos)
      << console.output();
  EXPECT_EQ(p.mylabel, "Radial Distance (mm)");
  EXPECT_EQ(p.mtitle, "Rings: Azimuth/Radial Distance");
}

TEST_F(PowderCommands, RadialProfileRefusesZeroSpacingAndRemembersTheCentre) {
  // 0.0 is refused and asked again; 2.0 is then the spacing and 40, 40 the centre.
  ConsoleCapture console("0.0\n2.0\n40\n40\n");
  Powder p;
  p.radial();
  ASSERT_EQ(p.status, ST_GOOD()) << console.output();
  EXPECT_NE(console.output().find("Must be in set range"), std::string::npos);
  // Bin b covers radii (b - 1) to b times the spacing.
  EXPECT_FLOAT_EQ(p.mxaxis[0], 1.0f);
  EXPECT_FLOAT_EQ(p.mxaxis[4], 9.0f);
  EXPECT_NEAR(p.mdata[4], 5.0f, 1e-5f);

  console.clear();
  console.feed("\n\n\n");
  p.radial();
  ASSERT_EQ(p.status, ST_GOOD());
  // The spacing is offered as 1 again rather than the last 2.0, while the centre is kept from the
  // first call.
  EXPECT_NE(console.output().find("[1.000000]"), std::string::npos) << console.output();
  EXPECT_NE(console.output().find("X-COORDINATE OF RADIAL SYMMETRY [40.00000]"), std::string::npos);
  EXPECT_FLOAT_EQ(p.mxaxis[0], 0.5f);
}

}  // namespace
