// Calibration on images as ordinary detectors record them: scattered dead
// pixels (at -1, as pixel-array detectors write them), hot pixels with and
// without a threshold mask over them, a mask over another phase's ring
// beside the first ring, a beam stop's shadow whose edge crosses the first
// ring's band all round, and a polymer window's broad ring beside the rings
// of a user's file.  The right calibrant is stored within the aims; a wrong
// one named for the same image is refused.  The images come from the
// tests' own generator (calibrant_image.h); every ring's d-spacing is worked
// out here from its crystal's cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_scene.h"
#include "kyt.h"

namespace {

constexpr double kCeria = 5.411102e-10, kSilicon = 5.4311946e-10;
// Silver behenate's long period.
constexpr double kBehenate = 58.38e-10;

// The d-spacing (metres) whose untilted ring lies RADIUS pixels out:
// D tan 2-theta = RADIUS and Bragg's law.
double spacing_at(const CalibrantSetup& s, double radius) {
  const double two_theta = std::atan(radius * s.pixel / s.distance);
  return s.wavelength / (2.0 * std::sin(0.5 * two_theta));
}
// The untilted radius (pixels) of the ring of d-spacing D.
double radius_of(const CalibrantSetup& s, double d) {
  return s.distance * std::tan(calibrant_ring_angle(s, d)) / s.pixel;
}

// A share of the pixels picked at random (the same on every machine: the
// raw output of the standard's mt19937_64), each given to SET.
template <typename Set>
void scatter(double share, unsigned seed, std::size_t size, Set set) {
  std::mt19937_64 engine(seed);
  const auto threshold = static_cast<std::uint64_t>(share * 18446744073709551615.0);
  for (std::size_t k = 0; k < size; ++k) {
    const std::uint64_t draw = engine();
    if (draw < threshold) set(k, static_cast<double>(engine() >> 11) * 0x1.0p-53);
  }
}

// 1024 x 1024 pixels of 100 microns at 150 mm, 0.5 Angstrom, tilted 3
// degrees towards 30 degrees, the beam off the pixel grid: silicon's
// first ring 242 pixels out, a band of 30 pixels either side.
CalibrantSetup detector() {
  CalibrantSetup s;
  s.nx = s.ny = 1024;
  s.pixel = 100.0e-6;
  s.distance = 0.15;
  s.wavelength = 0.5e-10;
  s.x_beam = 515.37;
  s.y_beam = 507.71;
  s.tilt_angle = 3.0;
  s.tilt_rotation = 30.0;
  return s;
}

enum class Fault { kDead, kHot, kHotMasked, kArcMask, kShadowEdge, kHalo };

struct Recipe {
  const char* name;
  bool silicon;  // silicon's rings, else cerium dioxide's
  Fault fault;
  double share = 0.0;  // of the pixels dead or hot
};

CalibrantScene make_scene(const Recipe& recipe) {
  const CalibrantSetup s = detector();
  CalibrantRings r;
  r.d = recipe.silicon ? cubic_reflections(kSilicon, diamond, 40)
                       : cubic_reflections(kCeria, face_centred, 40);
  r.fwhm = 0.05;
  const double first = radius_of(s, r.d[0]);
  if (recipe.fault == Fault::kArcMask) {
    // Another phase's ring 20 pixels outside the first, as strong.
    r.d.push_back(spacing_at(s, first + 20.0));
    r.scale.assign(r.d.size(), 1.0);
  }
  CalibrantScene sc(s, r);
  const std::size_t size = sc.data.size();
  switch (recipe.fault) {
    case Fault::kDead:
      scatter(recipe.share, 17, size, [&](std::size_t k, double) { sc.data[k] = -1.0f; });
      break;
    case Fault::kHot:
    case Fault::kHotMasked:
      // 5 to 50 times the rings' height over the background.
      scatter(recipe.share, 29, size, [&](std::size_t k, double u) {
        sc.data[k] = static_cast<float>(r.background + r.height * (5.0 + 45.0 * u));
      });
      // The threshold mask a user lays over them: above twice the rings'
      // top.
      if (recipe.fault == Fault::kHotMasked)
        for (std::size_t k = 0; k < size; ++k)
          if (sc.data[k] > 2.0 * (r.background + r.height)) sc.mask[k] = 1;
      break;
    case Fault::kArcMask:
      // An arc mask about the beam centre over the other phase's ring, 6
      // pixels either side (it lies 20 pixels out, the first ring's band
      // reaches 30): its edge crosses the band's outer part all round.
      for (int j = 0; j < s.ny; ++j)
        for (int i = 0; i < s.nx; ++i) {
          const double rr = std::hypot(i + 0.5 - s.x_beam, j + 0.5 - s.y_beam);
          if (std::fabs(rr - (first + 20.0)) <= 6.0)
            sc.mask[static_cast<std::size_t>(j) * s.nx + i] = 1;
        }
      break;
    case Fault::kShadowEdge:
      // A beam stop's disc 12 pixels inside the first ring, 4 pixels off
      // the beam centre: its edge crosses the inner part of the first
      // ring's band (17 pixels either side, capped by the next ring) in
      // every section, nearer on one side.
      for (int j = 0; j < s.ny; ++j)
        for (int i = 0; i < s.nx; ++i) {
          const std::size_t k = static_cast<std::size_t>(j) * s.nx + i;
          if (std::hypot(i + 0.5 - s.x_beam - 4.0, j + 0.5 - s.y_beam) <= first - 12.0) {
            sc.data[k] = 2.0f;
            sc.mask[k] = 1;
          }
        }
      break;
    case Fault::kHalo:
      break;
  }
  return sc;
}

const Recipe kRecipes[] = {
    {"Si dead 0.1 %", true, Fault::kDead, 0.001},
    {"Si dead 1 %", true, Fault::kDead, 0.01},
    {"CeO2 hot 1 %", false, Fault::kHot, 0.01},
    {"CeO2 hot 1 % masked", false, Fault::kHotMasked, 0.01},
    {"Si arc mask", true, Fault::kArcMask},
    {"CeO2 shadow edge", false, Fault::kShadowEdge},
};

const CalibrantScene& scene(const std::string& name) {
  static std::vector<std::pair<std::string, CalibrantScene>> made;
  for (const auto& [n, sc] : made)
    if (n == name) return sc;
  for (const Recipe& r : kRecipes)
    if (name == r.name) {
      made.emplace_back(name, make_scene(r));
      return made.back().second;
    }
  throw std::invalid_argument("no scene " + name);
}

// Silver behenate's first 15 orders through a polyimide window: 512 x 512
// pixels of 100 microns at 300 mm, 1 Angstrom, tilted 1 degree towards 40
// degrees; rings of 0.02 degrees, and the window's ring at 15.5 Angstroms,
// 16 times as broad and half as high, 12 pixels inside the fourth order.
CalibrantScene behenate_scene() {
  CalibrantSetup s;
  s.nx = s.ny = 512;
  s.pixel = 100.0e-6;
  s.distance = 0.3;
  s.wavelength = 1.0e-10;
  s.x_beam = 260.31;
  s.y_beam = 251.62;
  s.tilt_angle = 1.0;
  s.tilt_rotation = 40.0;
  CalibrantRings r;
  for (int n = 1; n <= 15; ++n) r.d.push_back(kBehenate / n);
  r.fwhm = 0.02;
  r.scale.assign(r.d.size(), 1.0);
  r.widths.assign(r.d.size(), 0.0);
  r.d.push_back(15.5e-10);
  r.scale.push_back(0.5);
  r.widths.push_back(16.0 * r.fwhm);
  return CalibrantScene(s, r);
}

// The full width at half maximum of a ring in a radial profile: Gaussians
// of 2 and 16 bins on a sloping background, one beside a sharp neighbour
// higher than itself (that side's walk stops at it and the other side
// tells), one whose one side runs into bins of no value, and one with
// neither side telling.
TEST(KytCalibrantRules, RingWidthIsTheFullWidthAtHalfMaximumFromTheSidesThatTell) {
  struct Row {
    const char* name;
    double centre, fwhm;          // bins
    double neighbour;             // a sharp ring 3 times as high there; 0 none
    int nan_from;                 // bins from here on hold no value; -1 none
    double expected;
  };
  const Row rows[] = {
      {"sharp", 100.0, 2.0, 0.0, -1, 2.0},
      {"broad", 100.0, 16.0, 0.0, -1, 16.0},
      {"broad beside a sharp ring", 100.0, 16.0, 108.0, -1, 16.0},
      {"broad, one side unknown", 100.0, 16.0, 0.0, 104, 16.0},
      {"no side tells", 100.0, 16.0, 92.0, 104, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<double> profile(200);
    for (int b = 0; b < 200; ++b) {
      const auto gauss = [&](double c, double w) {
        return std::exp(-4.0 * std::log(2.0) * (b - c) * (b - c) / (w * w));
      };
      profile[static_cast<std::size_t>(b)] = 10.0 + 0.05 * b + 100.0 * gauss(row.centre, row.fwhm);
      if (row.neighbour > 0.0) profile[static_cast<std::size_t>(b)] += 300.0 * gauss(row.neighbour, 1.5);
      if (row.nan_from >= 0 && b >= row.nan_from) profile[static_cast<std::size_t>(b)] = std::nan("");
    }
    // The sloping background moves the half maximum a little: a tenth of
    // the width.
    EXPECT_NEAR(kyt_calibrant_profile_width(profile, static_cast<int>(row.centre), 60),
                row.expected, 0.1 * row.expected + 0.2);
  }
}

// The height of a ring in a radial profile above the background's trend
// under it: a Gaussian 100 high, 3 bins wide at half maximum, at bin 200,
// measured within 30 bins either side.  On a fall to 1/e in 100 bins
// (1000 at the ring) the lowest bins on the inner side are the ring's foot,
// 37 above the background under its top, and on a fall to 1/e in 50 bins
// 68 above it; the trend under it is the exponential.  A
// shadow's step gives no height; a neighbour's flank over the outer end,
// or a bin of no value, leaves the ring measured above the higher of the
// lowest bins either side.
TEST(KytCalibrantRules, RingHeightStandsAboveTheBackgroundsTrendAStepHasNone) {
  struct Row {
    const char* name;
    double reach;      // the background 1000 exp(-(b - 200) / REACH); 0 flat
    double step;       // added from bin 200 on
    double neighbour;  // a ring 10 times as high, 6 bins wide, there; 0 none
    int nan_at;        // a bin of no value; -1 none
    double expected;
    int half = 2;      // the ring searched for in bins 200 - HALF to 200 + HALF
  };
  const Row rows[] = {
      {"fall to 1/e in 100 bins", 100.0, 0.0, 0.0, -1, 100.0},
      {"fall to 1/e in 50 bins", 50.0, 0.0, 0.0, -1, 100.0},
      {"flat", 0.0, 0.0, 0.0, -1, 100.0},
      {"step", 0.0, 300.0, 0.0, -1, 0.0},
      {"neighbour's flank", 0.0, 0.0, 233.0, -1, 100.0},
      // Above the ring's foot 3 bins in: the background there and the
      // ring's tail, 2^-4 of its height.
      {"bin of no value", 100.0, 0.0, 0.0, 215,
       100.0 - 1000.0 * (std::exp(3.0 / 100.0) - 1.0) - 100.0 / 16.0},
      // Searched across a band 15 bins either side of it, on a fall to 1/e
      // in 50 bins: the band's inner end stands 1000 (exp(0.3) - 1) = 350
      // above the ring's background, far above its top.
      {"band's inner end above the ring", 50.0, 0.0, 0.0, -1, 100.0, 15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<double> profile(400);
    for (int b = 0; b < 400; ++b) {
      const auto gauss = [&](double c, double w) {
        return std::exp(-4.0 * std::log(2.0) * (b - c) * (b - c) / (w * w));
      };
      double& value = profile[static_cast<std::size_t>(b)];
      value = row.reach > 0.0 ? 1000.0 * std::exp(-(b - 200.0) / row.reach) : 1000.0;
      if (b >= 200) value += row.step;
      if (row.step == 0.0) value += 100.0 * gauss(200.0, 3.0);
      if (row.neighbour > 0.0) value += 1000.0 * gauss(row.neighbour, 6.0);
      if (b == row.nan_at) value = std::nan("");
    }
    EXPECT_NEAR(kyt_calibrant_profile_height(profile, 200 - row.half, 200 + row.half, 30),
                row.expected, 0.03 * 100.0);
  }
}

// A shadow's step under noise is no peak: a flat 1000 stepping to 1300 at
// bin 200 under 1 % noise (10 to 13) stands, at every local maximum within
// the window of the step, less than kKytPeakNoise times that noise above
// its surroundings.  The exponential through the ends of its band would
// leave the upper side's first bins 1300 - 1000 sqrt(1.3) = 160 above it.
TEST(KytCalibrantRules, RingHeightOfAStepUnderNoiseStandsNoHigherThanTheNoise) {
  std::mt19937 random(2203);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> profile(400);
  for (int draw = 0; draw < 20; ++draw) {
    for (int b = 0; b < 400; ++b)
      profile[static_cast<std::size_t>(b)] =
          (b < 200 ? 1000.0 : 1300.0) * (1.0 + 0.01 * normal(random));
    for (int b = 170; b <= 230; ++b) {
      const auto at = static_cast<std::size_t>(b);
      if (!(profile[at] > profile[at - 1] && profile[at] >= profile[at + 1])) continue;
      EXPECT_LT(kyt_calibrant_profile_height(profile, b, b, 30), kKytPeakNoise * 10.0)
          << "draw " << draw << " bin " << b;
    }
  }
}

using KytCalibrantOrdinaryImages = CalibrantSceneSession;

// Each image calibrated with the right calibrant is stored within the aims
// (centre 0.05 pixel, distance 0.05 %, tilt 0.01 degree, rotation 0.5
// degree); named as the calibrant of a near lattice it is refused, nothing
// stored.  Unmasked hot pixels are refused at the first ring, the refusal
// saying what the sections showed and that hot pixels may be the cause.
TEST_F(KytCalibrantOrdinaryImages, MaskedDeadAndHotPixelsAndMaskEdgesLeaveTheGeometryWithinTheAims) {
  struct Row {
    const char* scene;
    const char* item;
    bool stored;
    const char* said = nullptr;  // a line the run writes
  };
  const Row rows[] = {
      {"Si dead 0.1 %", "SILICON", true},
      {"Si dead 0.1 %", "CERIUM DIOXIDE", false},
      {"Si dead 1 %", "SILICON", true},
      {"Si dead 1 %", "CERIUM DIOXIDE", false},
      {"CeO2 hot 1 %", "CERIUM DIOXIDE", false, "hot pixels may be the cause;"},
      {"CeO2 hot 1 % masked", "CERIUM DIOXIDE", true},
      {"CeO2 hot 1 % masked", "SILICON", false},
      {"Si arc mask", "SILICON", true},
      {"Si arc mask", "CERIUM DIOXIDE", false},
      {"CeO2 shadow edge", "CERIUM DIOXIDE", true},
      {"CeO2 shadow edge", "SILICON", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.scene) + " as " + row.item);
    fresh();
    const CalibrantScene& sc = scene(row.scene);
    calibrate(sc, {row.item, "REFINE WAVELENGTH", "NO", "O.K."});
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    status = ST_GOOD();
    EXPECT_EQ(stored(), row.stored) << console.output();
    EXPECT_EQ(static_cast<bool>(IO_DBDB.OUTPUT_FAILED), !row.stored);
    // Hot pixels are named where they are, and nowhere else: the sharp
    // rings light single pixels of narrow sections, which are no hot
    // pixels.
    EXPECT_EQ(count("hot pixels may be the cause") >= 1, row.said != nullptr)
        << console.output();
    if (row.said != nullptr) {
      EXPECT_GE(count(row.said), 1) << console.output();
    }
    if (row.stored) expect_geometry(sc.setup, 0.0005, 0.01);
  }
}

// Silver behenate from a user's file beside a polyimide window's broad
// ring: the broad ring counts nowhere against the calibrant, named as
// another phase's, and the geometry is stored within the aims.  A user's
// file of the odd orders alone is refused for the even orders among its
// rings, saying what was seen: no near lattice, the calibrant not called
// likely wrong.
TEST_F(KytCalibrantOrdinaryImages, BroadRingBesideAUserFileIsNamedAndCountsNowhere) {
  const CalibrantScene sc = behenate_scene();
  std::vector<double> all, odd;
  for (int n = 1; n <= 15; ++n) {
    all.push_back(kBehenate / n);
    if (n % 2 == 1) odd.push_back(kBehenate / n);
  }
  struct Row {
    const std::vector<double>* file;
    bool stored;
  };
  for (const Row& row : {Row{&all, true}, Row{&odd, false}}) {
    SCOPED_TRACE(row.stored ? "every order" : "odd orders");
    fresh();
    const std::string file = calibrant_file(row.stored ? "agbe.Ds" : "odd.Ds", *row.file);
    calibrate(sc, {"USER DEFINED", file, "REFINE WAVELENGTH", "NO", "O.K."});
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    status = ST_GOOD();
    EXPECT_EQ(stored(), row.stored) << console.output();
    EXPECT_EQ(count("a near lattice"), 0) << console.output();
    EXPECT_EQ(count("likely wrong"), 0) << console.output();
    EXPECT_EQ(count("hot pixels may be the cause"), 0) << console.output();
    if (row.stored) {
      EXPECT_EQ(count("INFO: A ring the calibrant does not predict at D-spacings (Angstroms) 15."),
                1)
          << console.output();
      EXPECT_EQ(count(" (broad): another phase?"), 1);
      expect_geometry(sc.setup, 0.0005, 0.01);
    } else {
      EXPECT_EQ(count(", among the rings of the fit, that the calibrant does not predict\n"), 1)
          << console.output();
    }
  }
}

// Silicon (a calibrant of a known cell) on the example detector, its rings
// of 0.02 degrees, beside a broad ring 16 times as broad and half as high
// 227 pixels out, halfway between its 111 (172 pixels) and 220 (282)
// rings.  The broad ring is named as another phase's, broad, and nothing
// is said of silicon's lattice there: a ring that broad is no crystal's of
// the calibrant's sharpness, wherever the lattice puts its reflections.
TEST_F(KytCalibrantOrdinaryImages, BroadRingBesideACalibrantWithACellIsNamedWithoutItsLattice) {
  const CalibrantSetup s = calibrant_example_detector();
  CalibrantRings r;
  r.d = cubic_reflections(kSilicon, diamond, 40);
  r.fwhm = 0.02;
  r.scale.assign(r.d.size(), 1.0);
  r.widths.assign(r.d.size(), 0.0);
  const double broad = spacing_at(s, 227.0);
  r.d.push_back(broad);
  r.scale.push_back(0.5);
  r.widths.push_back(16.0 * r.fwhm);
  const CalibrantScene sc(s, r);
  fresh();
  calibrate(sc, {"SILICON", "REFINE WAVELENGTH", "NO", "O.K."});
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  status = ST_GOOD();
  ASSERT_TRUE(stored()) << console.output();
  expect_geometry(s, 0.0005, 0.01);
  const std::string out = console.output();
  const std::regex named(
      R"(INFO: A ring the calibrant does not predict at D-spacings \(Angstroms\) (\S+) \(broad\): another phase\?\n)");
  std::smatch m;
  const bool found = std::regex_search(out, m, named);
  EXPECT_TRUE(found) << out;
  if (found) {
    EXPECT_NEAR(std::stod(m[1].str()), broad * 1.0e10, 0.01);
  }
  EXPECT_EQ(count("where its lattice has no reflection"), 0) << out;
  EXPECT_EQ(count("likely wrong"), 0) << out;
}

}  // namespace
