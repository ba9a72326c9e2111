// What the geometry gives for a pixel's ray, through every road that uses
// it: a flat scatterer seen at a steep tilt comes out flat through the cake,
// the 1-D scans, the keyboard's profiles and command, and the radius-azimuth
// image with the geometric correction, and the rings simulated from a flat
// scan are that scatterer; the polarisation follows the ray's azimuth about
// the beam; the integration form offers the largest 2-theta of the region.
// The images come from flat_scatterer.h, which shares no code with the
// integration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "flat_scatterer.h"
#include "internal/kyt_pixel_geometry.h"
#include "kyt.h"

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr int kNx = 128, kNy = 128;
constexpr double kLevel = 1000.0;

// A scene: the detector and whether the beam is polarised.
struct Scene {
  const char* name;
  double tilt_deg, rotation_deg;
  bool polarised;
};

// 100-micron pixels 10 mm from the sample; the beam meets the detector near
// its +X edge, and the tilt turns the far side towards the sample, so that
// the image spans 2-theta from about 3 to about 60 degrees.
flat_scatterer::Detector detector_of(const Scene& s) {
  flat_scatterer::Detector d;
  d.x_beam = 100.3;
  d.y_beam = 64.7;
  d.x_pixel = d.y_pixel = 1.0e-4;
  d.distance = 0.01;
  d.tilt = s.tilt_deg * kDeg;
  d.rotation = s.rotation_deg * kDeg;
  return d;
}

constexpr double kPolarisation = 0.9;

// What a road gives back: the values of its filled bins (at least MINIMUM
// of them expected) or pixels, and the status.
struct Output {
  std::vector<double> values;
  int status = ST_GOOD();
};

struct Road {
  const char* name;
  bool takes_polarisation;  // whether the road offers the polarisation correction
  std::function<Output(const Scene&, const flat_scatterer::Detector&,
                       const std::vector<float>&)>
      run;
};

// Through the re-binner that the window's INTEGRATE and CAKE and the file
// series call: NA azimuth bins over START..END, scan type SCAN.
Output cake(const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image,
            int scan, int na, float start, float end) {
  Output o;
  const int nr = 40;
  const float distance = static_cast<float>(d.distance);
  std::vector<float> out(static_cast<std::size_t>(kNx) * kNy, -7.0f), work(out.size(), -7.0f);
  std::vector<std::uint8_t> mask(image.size(), 0);
  float aw = 0.0f, rw = 0.0f, sv = 0.0f;
  KYT_CAL2_CAKE(kNx, kNy, 1, 1, kNx, kNy, image.data(), mask.data(), false, scan, 20.0f, 1.0e-4f,
                1.0e-4f, distance, 1.0e-10f, static_cast<float>(d.x_beam),
                static_cast<float>(d.y_beam), start, end,
                distance * static_cast<float>(std::tan(3.0 * kDeg)),
                distance * static_cast<float>(std::tan(58.0 * kDeg)),
                static_cast<float>(d.rotation), static_cast<float>(d.tilt), nr, na, s.polarised,
                static_cast<float>(kPolarisation), 1, kNx, kNy, kNx, kNy, aw, rw, sv, work.data(),
                out.data(), o.status);
  for (int j = 1; j <= na; ++j)
    for (int k = 1; k <= nr; ++k)
      if (work[ma_index(k, j, kNx)] > 0.01f) o.values.push_back(out[ma_index(k, j, kNx)]);
  return o;
}

// Through the keyboard's profile, equal angles or equal radii, with the
// "partial powder" correction.
Output profile(const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image,
               bool equal_angle) {
  Output o;
  const int nmax = 400;
  std::vector<float> axis(nmax), values(nmax), variances(nmax), work(nmax);
  std::vector<std::uint8_t> mask(image.size(), 0);
  int filled = 0;
  KYT_TILTRADIAL(kNx, kNy, 1, 1, kNx, kNy, image.data(), mask.data(), true,
                 static_cast<float>(d.x_beam), static_cast<float>(d.y_beam),
                 static_cast<float>(d.rotation), static_cast<float>(d.tilt), 1.0e-4f, 1.0e-4f,
                 static_cast<float>(d.distance), s.polarised, static_cast<float>(kPolarisation), 1,
                 equal_angle, equal_angle ? static_cast<float>(0.5 * kDeg) : 2.0e-4f, nmax, filled,
                 axis.data(), values.data(), variances.data(), work.data(), o.status);
  for (int k = 1; k <= filled; ++k)
    if (work[k - 1] > 0.01f) o.values.push_back(values[k - 1]);
  return o;
}

const std::vector<Road>& roads() {
  static const std::vector<Road> table = {
      {"cake of 36 azimuths, 2-theta", true,
       [](const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image) {
         return cake(s, d, image, 1, 36, -3.1415925f, 3.1415925f);
       }},
      {"1-D 2-theta scan", true,
       [](const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image) {
         return cake(s, d, image, 1, 1, 0.0f, 360.0f);
       }},
      {"1-D Q scan", true,
       [](const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image) {
         return cake(s, d, image, 2, 1, 0.0f, 360.0f);
       }},
      {"keyboard equal-angle profile", true,
       [](const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image) {
         return profile(s, d, image, true);
       }},
      {"keyboard equal-radius profile", true,
       [](const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image) {
         return profile(s, d, image, false);
       }},
      {"keyboard POWDER DIFFRACTION command", true,
       [](const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image) {
         Output o;
         // Geometry kept, the polarisation as the scene has it, the
         // partial powder correction, equal angles of the default step, no
         // spline, no PDS file.
         ConsoleCapture console(std::string("NO\n") +
                                (s.polarised ? "YES\n0.9\n" : "NO\n") +
                                "PARTIAL POWDER (2-THETA SCAN)\nYES\n\nNO\nNO\n");
         std::vector<float> xaxis(kNx), yaxis(kNy), mxaxis(kNx), mdata(image.size()),
             mvariances(image.size());
         for (int i = 0; i < kNx; ++i) xaxis[i] = yaxis[i] = i + 0.5f;
         std::vector<std::uint8_t> mask(image.size(), 0);
         float xp = 1.0e-4f, yp = 1.0e-4f, distance = static_cast<float>(d.distance);
         bool pol = s.polarised;
         float factor = static_cast<float>(kPolarisation);
         int type = 0, bins = 0;
         float xc = static_cast<float>(d.x_beam), yc = static_cast<float>(d.y_beam);
         float rot = static_cast<float>(d.rotation), tilt = static_cast<float>(d.tilt);
         float step = 0.0f;
         std::string mtitle, mxlabel, mzlabel;
         KYT_POWDERDIFFRACTION(kNx, kNy, 1, 1, kNx, kNy, xaxis.data(), yaxis.data(), image.data(),
                               mask.data(), false, "Flat", kNx, xp, yp, distance, pol, factor,
                               type, xc, yc, rot, tilt, 1.0f, bins, mxaxis.data(), mdata.data(),
                               mvariances.data(), step, mtitle, mxlabel, mzlabel, o.status);
         EXPECT_EQ(type, 1) << console.output();
         // The bins that whole pixels reach (the first few near the
         // beam's foot are empty).
         for (int k = 1; k <= bins; ++k)
           if (mdata[k - 1] != 0.0f) o.values.push_back(mdata[k - 1]);
         return o;
       }},
      {"keyboard radius-azimuth 2-theta image", true,
       [](const Scene& s, const flat_scatterer::Detector& d, const std::vector<float>& image) {
         Output o;
         const int na = 36, nr = 40;
         std::vector<float> out(static_cast<std::size_t>(na) * nr, -7.0f), work(out.size());
         std::vector<std::uint8_t> mask(image.size(), 0);
         KYT_RTHETA2(kNx, kNy, 1, 1, kNx, kNy, image.data(), mask.data(), false, true,
                     static_cast<float>(d.x_beam), static_cast<float>(d.y_beam),
                     static_cast<float>(d.rotation), static_cast<float>(d.tilt), 1.0e-4f, 1.0e-4f,
                     static_cast<float>(d.distance), s.polarised,
                     static_cast<float>(kPolarisation), 1, static_cast<float>(60.0 * kDeg), 0.0f,
                     na, nr, na, nr, na, nr, work.data(), out.data(), o.status);
         for (int k = 1; k <= nr; ++k)
           for (int j = 1; j <= na; ++j)
             if (work[ma_index(j, k, na)] > 0.01f) o.values.push_back(out[ma_index(j, k, na)]);
         return o;
       }},
  };
  return table;
}

const Scene kScenes[] = {
    {"untilted", 0.0, 0.0, false},
    {"tilted 36 degrees", 36.0, 20.0, false},
    {"tilted 36 degrees towards -130", 36.0, -130.0, false},
    {"tilted 36 degrees, polarised beam", 36.0, 20.0, true},
    {"untilted, polarised beam", 0.0, 0.0, true},
};

// Every road, every scene: the scatterer divided by its flat-plate share
// (and its polarisation) is LEVEL in every bin, across azimuths and over
// the whole 2-theta range.
TEST(PixelRayRoads, FlatScattererComesOutFlat) {
  ConsoleCapture quiet;
  for (const Road& road : roads())
    for (const Scene& scene : kScenes) {
      if (scene.polarised && !road.takes_polarisation) continue;
      SCOPED_TRACE(std::string(road.name) + ", " + scene.name);
      const flat_scatterer::Detector d = detector_of(scene);
      const std::vector<float> image =
          flat_scatterer::image(d, kNx, kNy, kLevel, scene.polarised, kPolarisation);
      const Output o = road.run(scene, d, image);
      ASSERT_EQ(o.status, ST_GOOD());
      ASSERT_GT(o.values.size(), 20u);
      const auto [lo, hi] = std::minmax_element(o.values.begin(), o.values.end());
      EXPECT_NEAR(*lo, kLevel, 2.0e-4 * kLevel);
      EXPECT_NEAR(*hi, kLevel, 2.0e-4 * kLevel);
    }
}

// The generator's own check: its tilted scatterer is not flat in 2-theta
// (so a road that corrected by cos^3(2-theta) could not pass), and untilted
// the obliquity is 2-theta.
TEST(PixelRayRoads, TheTiltedScattererIsNotACos3OfTwoTheta) {
  const flat_scatterer::Detector tilted = detector_of(kScenes[1]);
  double lo = 1e9, hi = 0.0;
  for (int j = 1; j <= kNy; j += 9)
    for (int i = 1; i <= kNx; i += 9) {
      const double ratio =
          std::pow(tilted.cos_normal(i, j), 3) / std::pow(std::cos(tilted.two_theta(i, j)), 3);
      lo = std::min(lo, ratio);
      hi = std::max(hi, ratio);
    }
  EXPECT_GT(hi / lo, 2.0);
  const flat_scatterer::Detector flat = detector_of(kScenes[0]);
  EXPECT_NEAR(flat.cos_normal(7, 90), std::cos(flat.two_theta(7, 90)), 1e-12);
}

// The rings simulated from a flat 2-theta scan are the scatterer itself:
// each pixel the scan's level times the flat-plate share of its ray (and
// the polarisation of the ray).
TEST(PixelRayRoads, RingsFromAFlatScanAreTheScatterer) {
  ConsoleCapture quiet;
  std::vector<float> angles, levels;
  for (int k = 0; k <= 90; ++k) {
    angles.push_back(static_cast<float>(k));
    levels.push_back(static_cast<float>(kLevel));
  }
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    const flat_scatterer::Detector d = detector_of(scene);
    KytRingImage s;
    s.x_start = s.y_start = 1;
    s.x_end = kNx;
    s.y_end = kNy;
    s.x_pixel_size = s.y_pixel_size = 1.0e-4f;
    s.sample_distance = static_cast<float>(d.distance);
    s.x_beam_centre = static_cast<float>(d.x_beam);
    s.y_beam_centre = static_cast<float>(d.y_beam);
    s.tilt_rotation = static_cast<float>(d.rotation);
    s.tilt_angle = static_cast<float>(d.tilt);
    s.polarisation = scene.polarised;
    s.polarisation_factor = static_cast<float>(kPolarisation);
    std::vector<float> out(static_cast<std::size_t>(kNx) * kNy, -7.0f);
    int status = ST_GOOD();
    kyt_simulate_rings(static_cast<int>(angles.size()), angles.data(), levels.data(), s, kNx, kNy,
                       out.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    const std::vector<float> expected =
        flat_scatterer::image(d, kNx, kNy, kLevel, scene.polarised, kPolarisation);
    double worst = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
      worst = std::max(worst, std::fabs(double(out[i]) - expected[i]) / expected[i]);
    EXPECT_LT(worst, 2.0e-5);
  }
}

// The polarisation at a tilt: a polarised scatterer corrected for the
// polarisation only (no geometric correction) is the flat-plate share of
// each ray; with the detector-plane azimuth the corrected rays at equal
// 2-theta would differ by several per cent across the azimuths.
TEST(PixelRayRoads, PolarisationFollowsTheRayAtATilt) {
  ConsoleCapture quiet;
  const Scene scene{"tilted 36 degrees, polarised", 36.0, 20.0, true};
  const flat_scatterer::Detector d = detector_of(scene);
  // Polarised but with no flat-plate share: the scatterer seen by a
  // detector that counts rays, not solid angles.
  std::vector<float> image(static_cast<std::size_t>(kNx) * kNy);
  for (int j = 1; j <= kNy; ++j)
    for (int i = 1; i <= kNx; ++i)
      image[ma_index(i, j, kNx)] = static_cast<float>(kLevel * d.polarisation(i, j, kPolarisation));
  std::vector<float> out(image.size()), work(image.size());
  std::vector<std::uint8_t> mask(image.size(), 0);
  float aw = 0.0f, rw = 0.0f, sv = 0.0f;
  int status = ST_GOOD();
  const float distance = static_cast<float>(d.distance);
  KYT_CAL2_CAKE(kNx, kNy, 1, 1, kNx, kNy, image.data(), mask.data(), false, 1, 20.0f, 1.0e-4f,
                1.0e-4f, distance, 1.0e-10f, static_cast<float>(d.x_beam),
                static_cast<float>(d.y_beam), -3.1415925f, 3.1415925f, 0.0f,
                distance * static_cast<float>(std::tan(58.0 * kDeg)),
                static_cast<float>(d.rotation), static_cast<float>(d.tilt), 30, 36, true,
                static_cast<float>(kPolarisation), 0, kNx, kNy, kNx, kNy, aw, rw, sv, work.data(),
                out.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  int filled = 0;
  for (int j = 1; j <= 36; ++j)
    for (int k = 1; k <= 30; ++k)
      if (work[ma_index(k, j, kNx)] > 0.01f) {
        EXPECT_NEAR(out[ma_index(k, j, kNx)], kLevel, 2.0e-4 * kLevel) << k << ", " << j;
        ++filled;
      }
  EXPECT_GT(filled, 200);
}

// The default MAX. ANGLE of the integration form: the largest 2-theta of the
// region with the tilt, against the largest the test finds over a fine grid
// of the whole area its pixels cover, to their outer corners (corners,
// edges and inside) with its own ray.
TEST(PixelRayRoads, DefaultMaximumAngleIsTheLargestTwoThetaOfTheRegion) {
  struct Case {
    const char* name;
    int xs, ys, xe, ye;
    double x_beam, y_beam, distance, rotation_deg, tilt_deg;
  };
  // 1000 x 1000 pixels of 100 microns, 100 mm away: the beam at the centre,
  // tilted 20 degrees towards -X so that the -X side is farther off; a region
  // with the beam off its side; and a tilt that brings one side near the
  // sample's horizon (a 2-theta past 90 degrees is held at 90).
  const Case cases[] = {
      {"20 degrees towards -X", 1, 1, 1000, 1000, 500.0, 500.0, 0.1, 180.0, 20.0},
      {"20 degrees, region off the beam", 600, 100, 1000, 400, 300.0, 700.0, 0.08, 65.0, 20.0},
      {"untilted", 1, 1, 1000, 1000, 500.0, 500.0, 0.1, 0.0, 0.0},
      {"steep, near the horizon", 1, 1, 1000, 1000, 500.0, 500.0, 0.02, 0.0, 70.0},
      // The farthest corner that of pixel (1, 1), on the side of the first
      // pixels, the beam off the pixel grid.
      {"20 degrees, farthest at pixel 1", 1, 1, 700, 600, 450.3, 380.6, 0.1, 30.0, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flat_scatterer::Detector d;
    // Pixel i covers the pixel coordinates i - 1 to i.
    d.x_beam = c.x_beam;
    d.y_beam = c.y_beam;
    d.distance = c.distance;
    d.rotation = c.rotation_deg * kDeg;
    d.tilt = c.tilt_deg * kDeg;
    double largest = 0.0;
    const int steps = 200;
    for (int a = 0; a <= steps; ++a)
      for (int b = 0; b <= steps; ++b) {
        const double x = (c.xs - 1) + (c.xe - c.xs + 1) * double(a) / steps;
        const double y = (c.ys - 1) + (c.ye - c.ys + 1) * double(b) / steps;
        const flat_scatterer::Vec r = d.ray_at(x, y);
        // Behind the horizon or past 90 degrees: the form's top, 90.
        const double tt = r[2] > 0.0 ? std::acos(r[2] / d.length(r)) : M_PI / 2.0;
        largest = std::max(largest, std::min(tt, M_PI / 2.0));
      }
    float outer = 0.0f, angle = 0.0f;
    int bins = 0;
    kyt_integrate_defaults(1000, c.xs, c.ys, c.xe, c.ye, 1.0e-4f, 1.0e-4f,
                           static_cast<float>(c.x_beam), static_cast<float>(c.y_beam),
                           static_cast<float>(c.distance), static_cast<float>(d.rotation),
                           static_cast<float>(d.tilt), outer, bins, angle);
    EXPECT_NEAR(angle / kDeg, largest / kDeg, 2.0e-4);
    EXPECT_NEAR(outer, c.distance * std::tan(double(angle)), 1e-5 * outer);
  }
  // The first case by hand: the outer corner of pixel (1000, 1000) lies
  // 50 mm off along +X and +Y; with the side towards -X turned away from the
  // sample by 20 degrees, the +X side comes nearer: the corner is seen at
  // (50 cos 20, 50, 100 - 50 sin 20) mm from the sample, the farthest
  // 2-theta of the image.
  const double u = 50.0, across = std::hypot(u * std::cos(20 * kDeg), u);
  const double by_hand = std::atan2(across, 100.0 - u * std::sin(20 * kDeg)) / kDeg;
  float outer = 0.0f, angle = 0.0f;
  int bins = 0;
  kyt_integrate_defaults(1000, 1, 1, 1000, 1000, 1.0e-4f, 1.0e-4f, 500.0f, 500.0f, 0.1f,
                         static_cast<float>(M_PI), static_cast<float>(20 * kDeg), outer, bins,
                         angle);
  EXPECT_NEAR(angle / kDeg, by_hand, 2.0e-4);
  // Farther than the untilted corner angle that was offered before.
  EXPECT_GT(by_hand, std::atan2(std::hypot(u, u), 100.0) / kDeg + 1.0);
  // Turned the other way (towards +X), the farthest is pixel (1, 1), whose
  // outer corner lies at pixel coordinates (0, 0), 50 mm off along -X and
  // -Y: seen at (-50 cos 20, -50, 100 - 50 sin 20) mm, beyond its centre
  // half a pixel in (by a thirtieth of a degree here) and beyond the corner
  // at its number.
  kyt_integrate_defaults(1000, 1, 1, 1000, 1000, 1.0e-4f, 1.0e-4f, 500.0f, 500.0f, 0.1f, 0.0f,
                         static_cast<float>(20 * kDeg), outer, bins, angle);
  EXPECT_NEAR(angle / kDeg, by_hand, 2.0e-4);
  const double inside = 49.95, centre = std::atan2(std::hypot(inside * std::cos(20 * kDeg), inside),
                                                   100.0 - inside * std::sin(20 * kDeg)) / kDeg;
  EXPECT_GT(angle / kDeg, centre + 0.02);
}

// One pixel's ray worked by hand: 100 mm from the sample, the detector
// tilted 30 degrees.  In the tilt's frame the point X', Y' lies at (X' cos 30,
// Y', 100 + X' sin 30) mm; turned back by the tilt rotation, its first two
// components give the azimuth about the beam, and the angle to the normal has
// the cosine 100 cos 30 / L.
TEST(PixelRay, OneRayByHand) {
  const double c30 = std::sqrt(3.0) / 2.0;
  struct Case {
    const char* name;
    double rotation_deg, dx, dy;      // offsets in mm
    double ax, ay, az;                // the ray by hand (mm)
  };
  const Case cases[] = {
      // Across the tilt's axis: untouched in X' and Y.
      {"along Y, tilt towards +X", 0.0, 0.0, 50.0, 0.0, 50.0, 100.0},
      // Along the tilt: 25 mm farther, 43.30 mm off the beam.
      {"along X, tilt towards +X", 0.0, 50.0, 0.0, 50.0 * c30, 0.0, 125.0},
      // Tilt towards +Y: X' = 50 (from DY), Y' = -50 (from DX); turned back
      // by 90 degrees the ray is (50, 43.30) across the beam, its azimuth
      // 40.89 degrees where the detector's is 45.
      {"diagonal, tilt towards +Y", 90.0, 50.0, 50.0, 50.0, 50.0 * c30, 125.0},
      {"the beam's foot", 0.0, 0.0, 0.0, 0.0, 0.0, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kyt_internal::TiltFrame frame(0.1f, static_cast<float>(c.rotation_deg * kDeg),
                                        static_cast<float>(30.0 * kDeg));
    kyt_internal::PixelRay ray;
    ASSERT_TRUE(frame.ray(static_cast<float>(c.dx * 1e-3), static_cast<float>(c.dy * 1e-3), ray));
    const double across = std::hypot(c.ax, c.ay), length = std::hypot(across, c.az);
    EXPECT_NEAR(ray.two_theta(), std::atan2(across, c.az), 1e-6);
    EXPECT_NEAR(ray.azimuth(), across > 0.0 ? std::atan2(c.ay, c.ax) : 0.0, 1e-6);
    EXPECT_NEAR(ray.cos_normal, 100.0 * c30 / length, 1e-6);
    const double chi = std::atan2(c.ay, c.ax), cc = c.az * c.az / (length * length);
    EXPECT_NEAR(ray.polarisation(0.8f),
                0.5 * ((1.0 + cc) - 0.8 * std::cos(2.0 * chi) * (1.0 - cc)), 1e-6);
  }
  // Beyond the horizon (X' sin 30 below -100 mm) there is no ray.
  const kyt_internal::TiltFrame frame(0.1f, 0.0f, static_cast<float>(30.0 * kDeg));
  kyt_internal::PixelRay ray;
  EXPECT_FALSE(frame.ray(-0.25f, 0.0f, ray));
}

}  // namespace
