// Radial profiles corrected for spatial distortion: each pixel moved by the
// spline before the re-binning, the spline's valid region, the blocks of
// distortion rows and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fake_spline_reader.h"
#include "kyt.h"
#include "powder_image.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

// Output buffers start at -1, and filled too, so a test can tell an element the call never wrote
// from a bin written as zero.
struct Profile {
  std::vector<float> axis, profile, variances, work;
  int filled = -1;
  explicit Profile(int n) : axis(n, -1.0f), profile(n, -1.0f), variances(n, -1.0f), work(n) {}
};

// Holds one synthetic two-ring image and compares its spline-corrected profile with the plain one.
// The fake spline, the saved state and the service table are globals, so SetUp resets them before
// each test.
class Sradial : public ::testing::Test {
 protected:
  void SetUp() override {
    FAKE_SPLINE = FakeSpline{};
    KYT_SRADIAL_STATE = KytSradialState{};
    KYT_SERVICES.in_spatial = fake_in_spatial;
    // Pixel centres, 0.5 to 79.5. The image is square, so one array serves as both axes.
    for (int i = 0; i < n_; ++i) axis_.push_back(static_cast<float>(i) + 0.5f);
    // At 10 mm with 0.1 mm pixels the 20 degree ring has a radius of 10 x tan(20) = 3.64 mm, or
    // 36.4 pixels, which fits inside the 40 pixels from the centre to an edge.
    PowderGeometry g;
    g.nx = g.ny = n_;
    g.pixel = 1.0e-4;
    g.distance = 0.01;
    g.x_beam = g.y_beam = 40.0;
    g.tilt_rotation = g.tilt_angle = 0.0;
    data_ = powder_image(g, {10.0 * kDeg, 20.0 * kDeg}, 0.3 * kDeg, 100.0, 1.0);
    mask_.assign(data_.size(), 0);
  }
  // The service table outlives the fixture, so the fake is unhooked here.
  void TearDown() override { KYT_SERVICES.in_spatial = nullptr; }

  // KYT_SRADIAL of the region with the beam at (XC, YC), 2-theta bins of
  // 0.3 degrees, ANSWERS to its two questions.
  Profile sradial(float xc, float yc, const std::string& answers, int xs = 1, int ys = 1,
                  int xe = 80, int ye = 80, int* status_out = nullptr) {
    ConsoleCapture console(answers);
    Profile p(nbins_);
    int status = ST_GOOD();
    KYT_SRADIAL(n_, n_, xs, ys, xe, ye, axis_.data(), axis_.data(), data_.data(), mask_.data(),
                true, xc, yc, 0.0f, 0.0f, 5.0e-4f, 5.0e-4f, 0.01f, false, 0.0f, 0, true,
                static_cast<float>(0.3 * kDeg), nbins_, p.filled, p.axis.data(),
                p.profile.data(), p.variances.data(), p.work.data(), status);
    // Replaced on every call: a test that calls twice sees only the later call's messages.
    output_ = console.output();
    // A caller that passes status_out judges the status itself; otherwise a bad status fails the
    // test.
    if (status_out != nullptr) *status_out = status;
    else EXPECT_EQ(status, ST_GOOD()) << output_;
    return p;
  }
  // The reference profile: same image, mask, distance and bins, but no spline and the true pixel
  // size of 1.0e-4.
  Profile tiltradial(float xc, float yc, int xs = 1, int ys = 1, int xe = 80, int ye = 80) {
    ConsoleCapture console;
    Profile p(nbins_);
    int status = ST_GOOD();
    KYT_TILTRADIAL(n_, n_, xs, ys, xe, ye, data_.data(), mask_.data(), true, xc, yc, 0.0f, 0.0f,
                   1.0e-4f, 1.0e-4f, 0.01f, false, 0.0f, 0, true, static_cast<float>(0.3 * kDeg),
                   nbins_, p.filled, p.axis.data(), p.profile.data(), p.variances.data(),
                   p.work.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    return p;
  }
  // Compares exactly, without a tolerance, and only over the filled bins. The ASSERT leaves the
  // helper before the loop if the counts differ.
  static void expect_same(const Profile& a, const Profile& b) {
    ASSERT_EQ(a.filled, b.filled);
    for (int k = 0; k < a.filled; ++k) {
      EXPECT_EQ(a.profile[k], b.profile[k]) << k;
      EXPECT_EQ(a.variances[k], b.variances[k]) << k;
      EXPECT_EQ(a.axis[k], b.axis[k]) << k;
    }
  }

  const int n_ = 80, nbins_ = 120;
  std::vector<float> axis_, data_;
  std::vector<std::uint8_t> mask_;
  std::string output_;
};

TEST_F(Sradial, EveryPixelIsMovedByTheSplineAndTakesItsPixelSize) {
  // Moved by (+2, -1) pixels the image's rings centre on (42, 39): there the
  // corrected profile is the plain profile about (40, 40).  The image's own
  // pixel sizes (500 microns) are ignored for the spline's (100 microns).
  FAKE_SPLINE.dx = 2.0f;
  FAKE_SPLINE.dy = -1.0f;
  // The region reaches well past the 80 x 80 image on every side, so no pixel is dropped and the
  // warning must be absent.
  FAKE_SPLINE.x_start = -20.0f;
  FAKE_SPLINE.y_start = -20.0f;
  FAKE_SPLINE.x_end = 120.0f;
  FAKE_SPLINE.y_end = 120.0f;
  const Profile corrected = sradial(42.0f, 39.0f, "\n\n");
  expect_same(corrected, tiltradial(40.0f, 40.0f));
  EXPECT_EQ(output_.find("WARNING: Active Data Region"), std::string::npos);
  EXPECT_NE(output_.find("INFO: The corrected pixel dimension in X is     100.0000 microns"),
            std::string::npos)
      << output_;
  EXPECT_NE(output_.find("INFO: Starting to re-bin 2-D data to a 1-D profile, with correction"),
            std::string::npos);
  // The rings at 10 and 20 degrees peak in the bins holding those angles.
  const auto peak = [&](int from, int to) {
    // Bins count from 1, hence the k - 1. The split at bin 50, or 15 degrees, keeps the two rings
    // apart.
    int best = from;
    for (int k = from; k <= to; ++k)
      if (corrected.profile[k - 1] > corrected.profile[best - 1]) best = k;
    return best;
  };
  // 10 / 0.3 = 33.3 gives bin 34, covering 9.9 to 10.2 degrees; 20 / 0.3 = 66.7 gives bin 67.
  EXPECT_EQ(peak(1, 50), static_cast<int>(10.0 / 0.3) + 1);
  EXPECT_EQ(peak(51, 80), static_cast<int>(20.0 / 0.3) + 1);
}

TEST_F(Sradial, PixelsOutsideTheValidRegionAreLeftOutWithAWarning) {
  // Valid region 0..79 in axis coordinates: pixels 1 to 79.
  FAKE_SPLINE.x_end = 79.0f;
  sradial(40.0f, 40.0f, "\n\n", 1, 1, 79, 80);
  const Profile inside = sradial(40.0f, 40.0f, "\n\n", 1, 1, 79, 79);
  EXPECT_EQ(output_.find("WARNING"), std::string::npos);
  // Column 80 has its centre at 79.5, past the limit of 79, so the result must equal a plain
  // profile that stops at column 79.
  const Profile beyond = sradial(40.0f, 40.0f, "\n\n", 1, 1, 80, 80);
  EXPECT_NE(output_.find("WARNING: Active Data Region (ADR) extends outside valid region of\n"
                         "spline. Pixels outside the valid region will be ignored.\n"
                         "INFO: The valid region of the spline correction function is:\n"
                         "      (    0.00,     0.00) to (   79.00,    80.00)\n"),
            std::string::npos)
      << output_;
  expect_same(beyond, tiltradial(40.0f, 40.0f, 1, 1, 79, 80));
  // The inside profile also lacks row 80, so a difference shows that row 80 still counts when
  // column 80 is dropped.
  EXPECT_NE(inside.profile, beyond.profile);
}

TEST_F(Sradial, BlocksOfTwoRowsGiveTheSameProfileAsOneBlock) {
  FAKE_SPLINE.dx = 0.25f;
  // The blank line takes the default for the first question; the 2 is the smallest block size
  // offered.
  const Profile two = sradial(40.0f, 40.0f, "\n2\n");
  EXPECT_EQ(KYT_SRADIAL_STATE.block_rows, 2);
  const Profile all = sradial(40.0f, 40.0f, "\n81\n");
  expect_same(two, all);
  // The range offered runs to the number of rows plus one.
  EXPECT_NE(output_.find("Range: 2 to 81"), std::string::npos) << output_;
}

TEST_F(Sradial, AnUnreadSplineOrBadArgumentsMakeNoProfile) {
  for (int code : {1, 2, 3}) {
    FAKE_SPLINE.return_code = code;
    int status = ST_GOOD();
    Profile p = sradial(40.0f, 40.0f, "", 1, 1, 80, 80, &status);
    EXPECT_EQ(status, kKytBase + 1005);
    // A refusal sets the filled count to 0 but leaves the profile buffer as it was.
    EXPECT_EQ(p.filled, 0);
    EXPECT_EQ(p.profile[0], -1.0f);
    EXPECT_NE(output_.find("WARNING: Interpolation function coefficients have not been input"),
              std::string::npos);
  }

  // Limits wrong in X give code 5 and in Y code 6, whether out of range or, as with 5 to 4,
  // reversed.
  struct Case {
    int xs, ys, xe, ye, code;
  } cases[] = {{0, 1, 80, 80, 5}, {1, 1, 81, 80, 5}, {1, 5, 80, 4, 6}, {1, 1, 80, 81, 6}};
  for (const Case& c : cases) {
    int status = ST_GOOD();
    // Zeroed so that the count proves the region is checked before the spline is read. The return
    // code is still 3 from the loop above, yet the region's code is the one reported.
    FAKE_SPLINE.calls = 0;
    sradial(40.0f, 40.0f, "", c.xs, c.ys, c.xe, c.ye, &status);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_EQ(FAKE_SPLINE.calls, 0);
  }
  // With a valid region, the absent service is what stops the call, and it has its own status.
  KYT_SERVICES.in_spatial = nullptr;
  int status = ST_GOOD();
  sradial(40.0f, 40.0f, "", 1, 1, 80, 80, &status);
  EXPECT_EQ(status, kKytServiceMissing);
}

}  // namespace
