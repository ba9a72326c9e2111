// How well the calibrant refinement recovers a known geometry from images
// made by the test's own generator (calibrant_image.h): started as a user
// would, from six clicks on the first ring and a distance 4 % off, with the
// wavelength fixed.  Also the generator's own check, the search along
// tilted rings at tilt 0, and the cap on the search half-width.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_scene.h"
#include "calibrant_session.h"
#include "kyt.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
constexpr double kDeg = M_PI / 180.0;

std::vector<double> spacings(const std::string& item) {
  float d[kKytMaxCalibrantRings];
  int n = 0;
  kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, n, d);
  return {d, d + n};
}

TEST(CalibrantImageGenerator, PixelTwoThetaMatchesHandWorkedValues) {
  // 100 mm, 100 micron pixels, beam at (100, 100) pixels.  Untilted, a
  // point 10.05 mm out lies at atan(10.05 / 100).  Tilted by 30 degrees, a
  // point 10 mm out towards the tilt lies at (10 cos 30, 0, 100 + 10 sin 30)
  // mm from the sample, one away from it at (-10 cos 30, 0, 100 - 5), and
  // one across the tilt at (10, 0, 100) or (0, 10, 100).
  struct Case {
    double rotation, tilt, x, y, degrees;
  };
  const Case cases[] = {
      {0.0, 0.0, 200.5, 100.0, 5.738956},   // atan(0.1005)
      {0.0, 30.0, 200.0, 100.0, 4.715004},  // atan(8.660254 / 105)
      {0.0, 30.0, 0.0, 100.0, 5.208719},    // atan(8.660254 / 95)
      {90.0, 30.0, 100.0, 200.0, 4.715004},
      {90.0, 30.0, 200.0, 100.0, 5.710593},  // atan(0.1)
      {0.0, 30.0, 100.0, 200.0, 5.710593},
  };
  for (const Case& c : cases) {
    CalibrantSetup s;
    s.distance = 0.1;
    s.x_beam = s.y_beam = 100.0;
    s.tilt_rotation = c.rotation;
    s.tilt_angle = c.tilt;
    EXPECT_NEAR(calibrant_two_theta(s, c.x, c.y) / kDeg, c.degrees, 1.0e-6)
        << c.rotation << " " << c.x << " " << c.y;
  }
}

TEST(CalibrantImageGenerator, SolidAngleFollowsTheDistanceFromTheSample) {
  // 100 mm, 100 micron pixels, one row, beam at (100.5, 0.5): the pixel 10 mm out
  // lies sqrt(100^2 + 10^2) mm from the sample untilted; tilted by 30
  // degrees towards +X, the one 10 mm towards the tilt lies at
  // (8.660254, 0, 105) mm and the one 10 mm away from it at
  // (-8.660254, 0, 95) mm.  Its ring value is scaled by (100 / L)^3.
  struct Case {
    double tilt, x, factor;
  };
  const Case cases[] = {
      {0.0, 200.5, 0.9851853},
      {30.0, 200.5, 0.8550973},
      {30.0, 0.5, 1.1519614},
  };
  for (const Case& c : cases) {
    CalibrantSetup s;
    s.nx = 201;
    s.ny = 1;
    s.distance = 0.1;
    s.x_beam = 100.5;
    s.y_beam = 0.5;
    s.tilt_angle = c.tilt;
    CalibrantRings r;
    r.d = {1.0e-10};  // 2-theta of 40.5 degrees: only its far flank reaches the detector
    r.fwhm = 90.0;
    r.background = 0.0;
    const std::vector<float> flat = calibrant_image(s, r);
    r.solid_angle = true;
    const std::vector<float> seen = calibrant_image(s, r);
    const std::size_t i = static_cast<std::size_t>(c.x);
    EXPECT_NEAR(seen[i] / flat[i], c.factor, 1.0e-5) << c.tilt << " " << c.x;
  }
}

// ------------------------------------------------------------ the refinement

// Every reflection of lanthanum hexaboride (primitive cubic, a = 4.15695
// Angstroms) out to h^2 + k^2 + l^2 = 40: each sum that three squares make.
std::vector<double> lab6_reflections() {
  std::vector<double> d;
  for (int sum = 1; sum <= 40; ++sum) {
    bool made = false;
    for (int h = 0; h * h <= sum && !made; ++h)
      for (int k = 0; h * h + k * k <= sum && !made; ++k)
        for (int l = 0; h * h + k * k + l * l <= sum && !made; ++l)
          made = h * h + k * k + l * l == sum;
    if (made) d.push_back(4.15695e-10 / std::sqrt(static_cast<double>(sum)));
  }
  return d;
}

// Every reflection of rock salt (face-centred cubic, a = 5.6402 Angstroms)
// from the sum FIRST of h^2 + k^2 + l^2 on (4: its 200; 3: its 111), out to
// 48: the sums of three squares all even or all odd.
std::vector<double> nacl_reflections(int first = 4) {
  std::vector<double> d;
  for (int sum = first; sum <= 48; ++sum) {
    bool made = false;
    for (int h = 0; h * h <= sum && !made; ++h)
      for (int k = 0; h * h + k * k <= sum && !made; ++k)
        for (int l = 0; h * h + k * k + l * l <= sum && !made; ++l)
          made = h * h + k * k + l * l == sum && h % 2 == k % 2 && k % 2 == l % 2;
    if (made) d.push_back(5.6402e-10 / std::sqrt(static_cast<double>(sum)));
  }
  return d;
}

using Scene = CalibrantScene;

// The scenes of the accuracy table: a detector, its calibrant rings and
// what lies over them.  Sizes and pixels are 1024 and 100 microns unless
// said; the rings are a table's (ITEM) or every reflection of a lattice.
// Silver behenate, a small-angle calibrant: the orders of its 58.38
// Angstrom spacing, d = 58.38 / n for n = 1 to 15.
std::vector<double> agbe_orders() {
  std::vector<double> d;
  for (int n = 1; n <= 15; ++n) d.push_back(58.38e-10 / n);
  return d;
}

enum class Lattice { kTable, kLaB6, kNaCl, kNaCl111, kAgBe };
struct SceneRecipe {
  const char* name;
  double distance, wavelength, x_beam, y_beam, tilt_angle, tilt_rotation;
  const char* item;  // the table whose rings the image holds (kTable)
  double fwhm;
  Lattice lattice = Lattice::kTable;
  int size = 1024;
  double pixel = 100.0e-6;
  int rings = 0;                  // the table's first so many; 0 for all
  double height = 1000.0;
  bool solid_angle = false;
  double counts = 0.0;            // counting noise at so many counts a unit
  unsigned seed = 0;
  int gaps = 0;                   // 1: masked module gaps; -1: holding -1, unmasked
  bool beam_stop = false;
  double click_from = 20.0, click_step = 60.0;
  int binning = 1;                // the image read binned BINNING x BINNING
  int absent = 0;                 // the table's rings 2 to ABSENT + 1 left out of the image
  std::vector<double> scale = {};  // the rings' heights over HEIGHT (see CalibrantRings)
  double clicked_d = 0.0;         // the ring clicked, when not the first (metres)
  // Rings of no lattice of the image laid over it: d-spacing (metres) and
  // height over HEIGHT.
  std::vector<std::array<double, 2>> foreign = {};
  // Zingers over the image (calibrant_zingers): clusters of 2 to 5
  // pixels, each pixel 3 to 60 times HEIGHT, unmasked.
  int zingers = 0;
  // Texture: the rings (not the background) times 1 + TEXTURE cos(2 chi),
  // chi the pixel's azimuth about the beam centre.
  double texture = 0.0;
  // Air scatter under the rings: AIR exp(-r / AIR_REACH) at r pixels from
  // the beam centre, times 1 + AIR_SIDE cos(chi) (with a third, twice as
  // strong on one side as on the other).
  double air = 0.0, air_reach = 0.0, air_side = 1.0 / 3.0;
  // A detector that saturates: no pixel reads above this (0: none).
  double saturation = 0.0;
  // Rows of pixels, where not SIZE, and pixels TALL times as high as wide
  // (CalibrantScene::made_tall).
  int rows = 0;
  int tall = 1;
  // A lambda/2 harmonic in the beam: a ring at twice each d-spacing of the
  // image's, HARMONIC as high.
  double harmonic = 0.0;
  // A weak ring BAND_SHARE as high as the first ring by an end of the
  // first ring's search band (an eighth of its untilted radius either
  // side): BAND_RING pixels inside its inner end (BAND_END -1) or its
  // outer end (BAND_END 1); none for BAND_END 0.
  int band_end = 0;
  double band_ring = 0.0, band_share = 0.035;
};

// Ring heights of the calibrants as their powders give them (over the
// strongest), in the order of their tables: cerium dioxide's 200 ring
// stands at a third of its 111 (the table's ring 14 repeats ring 13, the
// 600 and 442 reflections, each half their share); rock salt's from the
// weak 111, which its table leaves out, in the order of nacl_reflections(3).
const std::vector<double> kCeO2Heights = {1.0,  0.33, 0.5,  0.4,  0.08, 0.07, 0.15, 0.1,
                                          0.12, 0.08, 0.05, 0.1,  0.02, 0.02, 0.06};
// Silicon's and corundum's likewise, in the order of their tables:
// corundum's 006 and 202 (rings 4 and 6) under 1 % of its strongest.
const std::vector<double> kSiHeights = {1.0,  0.6,  0.35, 0.09, 0.13, 0.17, 0.09, 0.05,
                                        0.08, 0.06, 0.03, 0.02, 0.04, 0.06, 0.04};
const std::vector<double> kAl2O3Heights = {0.45, 1.0,  0.21, 0.008, 0.66, 0.009, 0.34, 0.89,
                                           0.01, 0.02, 0.14, 0.3,   0.5,  0.01,  0.02};
const std::vector<double> kNaClHeights = {0.13, 1.0,  0.55, 0.03, 0.15, 0.06, 0.02, 0.11,
                                          0.07, 0.02, 0.03, 0.02, 0.03, 0.03, 0.02, 0.02};

// Lanthanum hexaboride's heights at a short wavelength: at small angles a
// line's height goes as its multiplicity times |F|^2 (the calibrant's line
// strengths 19.98, 67.21, 44.34, 31.03, 90.37 for 100, 110, 111, 200,
// 210) times d^2 (the Lorentz factor, 1 / sin^2 theta); over the 110's.
const std::vector<double> kLaB6ShortHeights = {0.594, 1.0, 0.44, 0.231, 0.538};

const SceneRecipe kScenes[] = {
    // Every lanthanum hexaboride reflection at its heights at 2.5 m and 0.1
    // Angstrom on 1024 x 1024 pixels of 172 microns under counting noise
    // (the background's noise under 1 % of the first ring's height): the
    // 100 and 110 rings whole, 350 and 494 pixels out, the 111 and 200
    // cut.  Named rock salt, clicked on the 100 as the salt's 200, every
    // ring lies on a reflection of the salt's lattice; its 111 (303
    // pixels) and 311 (580 pixels) are absent.
    {.name = "LaB6 2.5 m", .distance = 2.5, .wavelength = 0.1e-10, .x_beam = 515.37,
     .y_beam = 508.71, .tilt_angle = 1.0, .tilt_rotation = 30.0, .item = nullptr,
     .fwhm = 0.006, .lattice = Lattice::kLaB6, .size = 1024, .pixel = 172.0e-6, .counts = 1.0,
     .seed = 13, .scale = kLaB6ShortHeights},
    // Rock salt at its own heights under strong counting noise (a pixel
    // of the background holds one count), tilted 5 degrees: its weak 311
    // (0.03 of the 200) little above the noise.  The same, without noise, with textured
    // rings (0.2 to 1.8 times round the azimuth), and saturating at 300
    // (the 200 and 220 rings cut at a third and half their heights).
    {.name = "NaCl heights noisy", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 258.37,
     .y_beam = 251.71, .tilt_angle = 5.0, .tilt_rotation = 120.0, .item = nullptr, .fwhm = 0.08,
     .lattice = Lattice::kNaCl111, .size = 512, .pixel = 172.0e-6, .counts = 0.1, .seed = 17,
     .scale = kNaClHeights, .clicked_d = 2.8201e-10},
    {.name = "NaCl heights textured", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 258.37,
     .y_beam = 251.71, .tilt_angle = 3.0, .tilt_rotation = 120.0, .item = nullptr, .fwhm = 0.08,
     .lattice = Lattice::kNaCl111, .size = 512, .pixel = 172.0e-6, .scale = kNaClHeights,
     .clicked_d = 2.8201e-10, .texture = 0.8},
    {.name = "NaCl heights saturated", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 258.37,
     .y_beam = 251.71, .tilt_angle = 3.0, .tilt_rotation = 120.0, .item = nullptr, .fwhm = 0.08,
     .lattice = Lattice::kNaCl111, .size = 512, .pixel = 172.0e-6, .scale = kNaClHeights,
     .clicked_d = 2.8201e-10, .saturation = 300.0},
    // Silicon at its own heights on air scatter ten times its 111's
    // height at the beam, falling over 130 pixels and twice as strong on
    // one side, under counting noise: its radial profile smooth and
    // falling between the rings.
    {.name = "Si air", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 515.37,
     .y_beam = 508.71, .tilt_angle = 3.0, .tilt_rotation = -110.0, .item = "SILICON",
     .fwhm = 0.05, .counts = 1.0, .seed = 19, .scale = kSiHeights, .air = 10000.0,
     .air_reach = 130.0},
    // Broad rings (0.8 degrees) about a beam near the middle, tilted
    // towards 30 degrees, or the same tilt about the same axis the other way.
    {"CeO2", 0.15, 0.7e-10, 515.37, 508.71, 2.0, 30.0, "CERIUM DIOXIDE", 0.8},
    {"CeO2 turned", 0.15, 0.7e-10, 515.37, 508.71, 2.0, -150.0, "CERIUM DIOXIDE", 0.8},
    // Broad rings (about 28 pixels) of every reflection the crystal has,
    // not only those of the table: the 321 ring's neighbour 320 lies
    // within a band of the 321 ring's width.  The shared large detector.
    {"LaB6", 0.2, 0.5e-10, 1030.42, 1017.66, 4.5, -60.0, nullptr, 0.65, Lattice::kLaB6, 2048},
    // Long distance, short wavelength: three whole rings and one partial,
    // about a pixel wide, behind a beam stop on an arm.
    {"LaB6 far", 0.4, 0.3e-10, 510.63, 514.27, 2.0, 30.0, "LANTHANUM HEXABORIDE", 0.0143,
     Lattice::kTable, 1024, 100.0e-6, 0, 1000.0, false, 0.0, 0, 0, true},
    // The beam 300 pixels from a corner: every ring but the first two
    // partial, and the first two so broad that each one's flank reaches
    // into the other's band.
    {"CeO2 corner", 0.15, 0.5e-10, 300.41, 299.63, 4.0, 40.0, "CERIUM DIOXIDE", 0.8},
    // Broad rings under strong counting noise; the image holds only the
    // first five of the table's rings.
    {"Si noisy", 0.2, 0.6e-10, 1030.37, 1020.71, 3.0, -110.0, "SILICON", 0.11, Lattice::kTable,
     2048, 100.0e-6, 5, 1000.0, false, 0.1, 7},
    // The same noise over every ring of the table at silicon's own
    // heights, its weak lines (0.02 to 0.09 of the 111) little above it.
    {"Si noisy own", 0.2, 0.6e-10, 1030.37, 1020.71, 3.0, -110.0, "SILICON", 0.11,
     Lattice::kTable, 2048, 100.0e-6, 0, 1000.0, false, 0.1, 7, 0, false, 20.0, 60.0, 1, 0,
     kSiHeights},
    // Broad alumina rings, so close that rings 2 to 4 cannot be measured
    // apart, on a detector of modules with masked gaps between them.  So
    // broad that cycle 1 fits ring 1 alone, almost exactly.
    {"Al2O3 gaps", 0.1, 0.7e-10, 508.63, 521.28, 3.0, -160.0, "ALUMINA (Al2O3)", 1.2,
     Lattice::kTable, 1024, 100.0e-6, 0, 1000.0, false, 0.0, 0, 1},
    // Sharp weak rings, 10 counts over a background of 10, under counting
    // noise on a detector tilted 28 degrees: far beyond the tilt the first
    // ring's ellipse starts from, so that the first cycles leave the
    // geometry poorly known and the next rings' predictions tens of pixels
    // out.
    {"CeO2 steep noisy", 0.15, 0.7e-10, 512.37, 508.71, 28.0, 60.0, "CERIUM DIOXIDE", 0.05,
     Lattice::kTable, 1024, 100.0e-6, 0, 10.0, false, 1.0, 7},
    // Sharp silicon rings close to the sample at a large tilt (calibrated
    // as sodium chloride: the wrong calibrant).
    {"Si 80 mm", 0.08, 0.7e-10, 511.63, 506.28, 5.0, 60.0, "SILICON", 0.1},
    // Tiled-detector gaps holding -1, left unmasked.
    {"CeO2 unmasked gaps", 0.15, 0.7e-10, 515.37, 508.71, 2.0, 30.0, "CERIUM DIOXIDE", 0.8,
     Lattice::kTable, 1024, 100.0e-6, 0, 1000.0, false, 0.0, 0, -1},
    // Rings 0.03 degrees wide (about a pixel) at a tilt of 8 degrees.
    {"CeO2 sharp", 0.12, 0.5e-10, 507.31, 516.62, 8.0, 135.0, "CERIUM DIOXIDE", 0.03},
    // Rings 0.1 degrees wide under counting noise at a tilt of 2 degrees.
    {"Si sharp noisy", 0.15, 0.6e-10, 520.45, 503.18, 2.0, -40.0, "SILICON", 0.1,
     Lattice::kTable, 1024, 100.0e-6, 0, 1000.0, false, 1.0, 5},
    // Sharp rings (about 2.6 pixels) of every reflection at a large tilt:
    // one ring alone leaves the centre free along the tilt.  With and
    // without counting noise.
    {"LaB6 sharp", 0.3, 0.4e-10, 1050.2, 990.8, 6.0, -100.0, nullptr, 0.05, Lattice::kLaB6, 2048},
    {"LaB6 sharp noisy", 0.3, 0.4e-10, 1050.2, 990.8, 6.0, -100.0, nullptr, 0.05,
     Lattice::kLaB6, 2048, 100.0e-6, 0, 1000.0, false, 1.0, 11},
    // The rings of a nanocrystalline powder, 1.4 degrees wide, under
    // counting noise, as a detector records them: times each pixel's
    // solid angle.
    {"Si broad", 0.2, 1.0e-10, 515.37, 508.71, 3.0, -110.0, "SILICON", 1.4, Lattice::kTable, 1024,
     200.0e-6, 0, 1000.0, true, 1.0, 11},
    // Every reflection of lanthanum hexaboride, 0.8 degrees wide, at a
    // large tilt, times each pixel's solid angle.
    {"LaB6 broad", 0.2, 0.5e-10, 520.42, 507.66, 6.0, -100.0, nullptr, 0.8, Lattice::kLaB6, 1024,
     200.0e-6, 0, 1000.0, true},
    // Sharp rings of every rock-salt reflection (placed from its lattice,
    // not from the program's table) about a beam centre 60 pixels left of
    // the image: arcs only, clicked where the first one shows.
    {"NaCl off image", 0.3, 0.4e-10, -60.37, 512.71, 5.0, -100.0, nullptr, 0.05, Lattice::kNaCl,
     1024, 100.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, -50.0, 20.0},
    // The beam centre in the image's corner: a quarter of each ring on
    // the image, clicked where the first one shows.
    {"CeO2 in corner", 0.1, 0.7e-10, 8.37, 11.71, 3.0, 50.0, "CERIUM DIOXIDE", 0.05,
     Lattice::kTable, 1024, 100.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 10.0, 15.0},
    // Sharp silicon rings on an untilted detector.
    {"Si", 0.15, 0.7e-10, 509.63, 516.28, 0.0, 0.0, "SILICON", 0.05},
    // Silver behenate's sharp rings at 300 mm: the first ring 51 pixels
    // from the beam centre.
    {"AgBe", 0.3, 1.0e-10, 260.31, 251.62, 1.0, 40.0, nullptr, 0.02, Lattice::kAgBe, 512},
    // Sharp rings read with 4 x 4 binning: pixels of 400 microns, the
    // first ring 49 of them from the beam centre.
    {"CeO2 binned", 0.0858, 0.7e-10, 130.37, 120.71, 2.0, 30.0, "CERIUM DIOXIDE", 0.05,
     Lattice::kTable, 256, 400.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 4},
    // The same read with 8 x 8 binning: pixels of 800 microns, rings 4 and
    // 5, and 7 and 8, about 5 of them apart.
    {"CeO2 binned 8", 0.1716, 0.7e-10, 130.37, 120.71, 2.0, 30.0, "CERIUM DIOXIDE", 0.05,
     Lattice::kTable, 256, 800.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 8},
    // Sharp rings of two calibrants under one geometry, for calibrants
    // named wrongly.
    {"CeO2 150 mm", 0.15, 0.7e-10, 515.31, 505.22, 3.0, -40.0, "CERIUM DIOXIDE", 0.05},
    {"Si 150 mm", 0.15, 0.7e-10, 515.31, 505.22, 3.0, -40.0, "SILICON", 0.05},
    // Sharp cerium dioxide rings at 120 mm and 0.6 Angstrom: named as
    // alumina, whose ring 11 lies too close to ring 10 to be measured.
    {"CeO2 120 mm", 0.12, 0.6e-10, 518.41, 507.72, 2.0, 30.0, "CERIUM DIOXIDE", 0.05},
    // Broad rock-salt rings (0.475 degrees, about 11 pixels) at a tilt of
    // 6 degrees.
    {"NaCl broad", 0.13, 0.66e-10, 455.37, 523.71, 6.0, -127.0, "SODIUM CHLORIDE", 0.475},
    // The same without rock salt's rings 2 to 4.
    {"NaCl broad sparse", 0.13, 0.66e-10, 455.37, 523.71, 6.0, -127.0, "SODIUM CHLORIDE", 0.475,
     Lattice::kTable, 1024, 100.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 3},
    // Broad rock-salt rings (0.43 degrees, 15 to 22 pixels) at 200 mm,
    // tilted 6 degrees towards 130 degrees: the first ring's ellipse starts
    // the tilt on the mirror side.
    {"NaCl broad far", 0.2, 0.5e-10, 646.37, 532.71, 6.0, 130.0, "SODIUM CHLORIDE", 0.43},
    // Every rock-salt reflection from the weak 111 on, which the table
    // leaves out, on 200 x 200 pixels of 1000 microns: clicked on the 200
    // ring, as the program asks for rock salt, or on the 111, the ring
    // nearest silicon's first.
    {"NaCl coarse", 0.26, 0.7e-10, 101.4, 98.7, 2.0, 30.0, nullptr, 0.2, Lattice::kNaCl111, 200,
     1000.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0, {}, 2.8201e-10},
    {"NaCl coarse 111", 0.26, 0.7e-10, 101.4, 98.7, 2.0, 30.0, nullptr, 0.2, Lattice::kNaCl111,
     200, 1000.0e-6},
    // Cerium dioxide rings 3 to 5 a third as high as the others, on 512 x
    // 512 pixels at 75 mm and 0.4 Angstrom: the first six rings whole on
    // the image.
    {"CeO2 faint 3 to 5", 0.075, 0.4e-10, 257.31, 252.22, 6.0, 30.0, "CERIUM DIOXIDE", 0.05,
     Lattice::kTable, 512, 100.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0,
     {1.0, 1.0, 0.3, 0.3, 0.3}},
    // Cerium dioxide's rings at its own heights on a pixel-array detector
    // (512 x 512 pixels of 172 microns at 100 mm and 0.4 Angstrom, masked
    // module gaps) tilted 10 degrees, and on 340 x 340 pixels of 600 microns: silicon's rings lie
    // on them 0.37 % further in, the 200 ring between its first two.
    {"CeO2 heights gaps", 0.1, 0.4e-10, 258.37, 251.71, 10.0, 30.0, "CERIUM DIOXIDE", 0.05,
     Lattice::kTable, 512, 172.0e-6, 0, 1000.0, false, 0.0, 0, 1, false, 20.0, 60.0, 1, 0,
     kCeO2Heights},
    {"CeO2 heights coarse", 0.2, 0.5e-10, 170.37, 168.71, 2.0, -50.0, "CERIUM DIOXIDE", 0.1,
     Lattice::kTable, 340, 600.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0,
     kCeO2Heights},
    // Rock salt at its own heights, from its weak 111 ring, which its table
    // leaves out, with a foreign ring (d = 2.45 Angstroms, between the 200
    // and 220) at a twentieth of the 200's height.
    {"NaCl heights foreign", 0.15, 0.6e-10, 258.37, 251.71, 3.0, 120.0, nullptr, 0.08,
     Lattice::kNaCl111, 512, 172.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0,
     kNaClHeights, 2.8201e-10, {{2.45e-10, 0.05}}},
    // The same far out at a short wavelength (250 mm, 0.3 Angstrom, 512 x
    // 512 pixels of 172 microns): the 111, 200 and 220 rings whole (140,
    // 162 and 230 pixels out), the 311 and 222 partial; named silicon,
    // only its 111 and 220 are whole.
    {"CeO2 heights far", 0.25, 0.3e-10, 258.37, 251.71, 1.0, 30.0, "CERIUM DIOXIDE", 0.05,
     Lattice::kTable, 512, 172.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0,
     kCeO2Heights},
    // The same three times as strong over the background, the 200 ring at
    // an eighth of the 111 (as a textured powder may give it): below what
    // silicon's rings of the fit make count, yet 36 times the background.
    {"CeO2 weak 200 far", 0.25, 0.3e-10, 258.37, 251.71, 1.0, 30.0, "CERIUM DIOXIDE", 0.05,
     Lattice::kTable, 512, 172.0e-6, 0, 3000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0,
     {1.0, 0.12, 0.5, 0.4, 0.08, 0.07, 0.15, 0.1, 0.12, 0.08, 0.05, 0.1, 0.02, 0.02, 0.06}},
    // Silicon at its own heights on 512 x 512 pixels of 150 microns at 120
    // mm and 0.4 Angstrom, tilted 8 degrees: its rings lie on cerium
    // dioxide's 111, 220, 311, 400, ... 0.37 % further in, and the image
    // lacks cerium dioxide's 200 (a third of its 111) between the first two.
    {"Si heights", 0.12, 0.4e-10, 258.37, 251.71, 8.0, 40.0, "SILICON", 0.05, Lattice::kTable,
     512, 150.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0, kSiHeights},
    // Corundum at its own heights, its 006 and 202 rings under 1 % of its
    // strongest, on the same detector at 100 mm and 0.5 Angstrom.
    {"Al2O3 heights", 0.1, 0.5e-10, 258.37, 251.71, 3.0, -70.0, "ALUMINA (Al2O3)", 0.05,
     Lattice::kTable, 512, 150.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0,
     kAl2O3Heights},
    // Rock salt at its own heights, from its weak 111 ring, at 0.6
    // Angstrom: cerium dioxide's rings stand at the same ratios, its
    // lattice 4.2 % smaller.
    {"NaCl heights", 0.15, 0.6e-10, 258.37, 251.71, 3.0, 120.0, nullptr, 0.08,
     Lattice::kNaCl111, 512, 172.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 20.0, 60.0, 1, 0,
     kNaClHeights, 3.2564e-10},
    // Every lanthanum hexaboride reflection at 0.65 Angstrom, 150 mm, on
    // 512 x 512 pixels of 172 microns: its rings of h^2 + k^2 + l^2 = N lie
    // as rock salt's of 4N would at a wavelength 32 % shorter, and rock
    // salt's all-odd rings (311, 331, ...) have none.
    {"LaB6 small", 0.15, 0.65e-10, 258.37, 251.71, 3.0, 60.0, nullptr, 0.08, Lattice::kLaB6, 512,
     172.0e-6},
    // A beam near the image's corner at a tilt of 12 degrees, the clicks
    // spread over a quarter of the first ring: the ellipse through them
    // stops at its bound of calls.
    {"Si corner steep", 0.1, 0.7e-10, 8.37, 11.71, 12.0, 50.0, "SILICON", 0.05, Lattice::kTable,
     1024, 100.0e-6, 0, 1000.0, false, 0.0, 0, 0, false, 10.0, 15.0},
    // Weak rings on scatter falling steeply from the beam stop, under
    // counting noise: silicon at 140 mm and 0.65 Angstrom, its rings 3000
    // high on 60000 at the beam falling to 1/e in 150 pixels (about 8500
    // at the first ring, 295 pixels out, and 56 a pixel less at the next:
    // across the first ring's band the background falls by more than the
    // ring's height), and the same with rings 20000 high; cerium dioxide's
    // rings 2000 high on a fall to 1/e in 200 pixels.  On a fall to 1/e
    // in 100 pixels (about 3140 at the first ring): silicon's rings a
    // tenth of that, 314 high (noiseless: under counting noise so weak a
    // ring places the centre to little better than 0.015 pixel, whatever
    // the background), and cerium dioxide's a third, 1037 high, under
    // counting noise.
    {.name = "Si steep fall", .distance = 0.14, .wavelength = 0.65e-10, .x_beam = 515.37,
     .y_beam = 508.71, .tilt_angle = 3.5, .tilt_rotation = 40.0, .item = "SILICON",
     .fwhm = 0.05, .height = 3000.0, .counts = 1.0, .seed = 23, .air = 60000.0,
     .air_reach = 150.0, .air_side = 0.0},
    // The same at silicon's own heights under 1500 cosmic-ray events,
    // unmasked.
    {.name = "Si steep fall zingers", .distance = 0.14, .wavelength = 0.65e-10,
     .x_beam = 515.37, .y_beam = 508.71, .tilt_angle = 3.5, .tilt_rotation = 40.0,
     .item = "SILICON", .fwhm = 0.05, .height = 3000.0, .counts = 1.0, .seed = 23,
     .scale = kSiHeights, .zingers = 1500, .air = 60000.0, .air_reach = 150.0, .air_side = 0.0},
    {.name = "Si steep fall strong", .distance = 0.14, .wavelength = 0.65e-10, .x_beam = 515.37,
     .y_beam = 508.71, .tilt_angle = 3.5, .tilt_rotation = 40.0, .item = "SILICON",
     .fwhm = 0.05, .height = 20000.0, .counts = 1.0, .seed = 23, .air = 60000.0,
     .air_reach = 150.0, .air_side = 0.0},
    {.name = "CeO2 steep fall", .distance = 0.14, .wavelength = 0.65e-10, .x_beam = 508.63,
     .y_beam = 517.28, .tilt_angle = 2.5, .tilt_rotation = -70.0, .item = "CERIUM DIOXIDE",
     .fwhm = 0.05, .height = 2000.0, .counts = 1.0, .seed = 29, .air = 60000.0,
     .air_reach = 200.0, .air_side = 0.0},
    {.name = "Si steep fall 100", .distance = 0.14, .wavelength = 0.65e-10, .x_beam = 515.37,
     .y_beam = 508.71, .tilt_angle = 3.5, .tilt_rotation = 40.0, .item = "SILICON",
     .fwhm = 0.05, .height = 314.0, .air = 60000.0, .air_reach = 100.0, .air_side = 0.0},
    {.name = "CeO2 steep fall 100", .distance = 0.14, .wavelength = 0.65e-10, .x_beam = 508.63,
     .y_beam = 517.28, .tilt_angle = 2.5, .tilt_rotation = -70.0, .item = "CERIUM DIOXIDE",
     .fwhm = 0.05, .height = 1037.0, .counts = 1.0, .seed = 37, .air = 60000.0,
     .air_reach = 100.0, .air_side = 0.0},
    // Silicon at 220 mm on 2048 x 2048 pixels, the same fall to 1/e in 100
    // pixels: its first ring lies 464 pixels out, on about 590, its rings
    // 150 high.  The first ring's band (an eighth of its radius either
    // side) spans a fall of more than a factor 3.
    {.name = "Si steep fall far", .distance = 0.22, .wavelength = 0.65e-10, .x_beam = 1027.37,
     .y_beam = 1020.71, .tilt_angle = 3.5, .tilt_rotation = 40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .height = 150.0, .air = 60000.0, .air_reach = 100.0,
     .air_side = 0.0},
    // Cerium dioxide at its own heights, 180 mm and 0.6 Angstrom, under
    // 600 cosmic-ray events, unmasked.
    {.name = "CeO2 zingers", .distance = 0.18, .wavelength = 0.6e-10, .x_beam = 515.37,
     .y_beam = 508.71, .tilt_angle = 3.0, .tilt_rotation = -40.0, .item = "CERIUM DIOXIDE",
     .fwhm = 0.05, .scale = kCeO2Heights, .zingers = 600},
    // Silicon at its own heights on 1024 x 512 pixels of 75 x 150 microns
    // (each the mean of two square ones, one above the other) at 0.4
    // Angstrom, tilted 12 degrees, under counting noise and 4000
    // cosmic-ray events, unmasked: at 80 mm towards 40 degrees, and at 60
    // mm towards -130 degrees.
    {.name = "Si tall zingers", .distance = 0.08, .wavelength = 0.4e-10, .x_beam = 512.37,
     .y_beam = 256.71, .tilt_angle = 12.0, .tilt_rotation = 40.0, .item = "SILICON",
     .fwhm = 0.05, .pixel = 75.0e-6, .counts = 1.0, .seed = 31, .scale = kSiHeights,
     .zingers = 4000, .rows = 512, .tall = 2},
    {.name = "Si tall zingers turned", .distance = 0.06, .wavelength = 0.4e-10,
     .x_beam = 512.37, .y_beam = 256.71, .tilt_angle = 12.0, .tilt_rotation = -130.0,
     .item = "SILICON", .fwhm = 0.05, .pixel = 75.0e-6, .counts = 1.0, .seed = 31,
     .scale = kSiHeights, .zingers = 4000, .rows = 512, .tall = 2},
    // Sharp rings on 2048 x 2048 pixels at 150 mm and 0.6 Angstrom with a
    // weak ring by an end of the first ring's search band: lanthanum
    // hexaboride under a lambda/2 harmonic (its 210 ring's, at 3 % of the
    // 100's height, 26 pixels outside the 100, whose band reaches 27
    // pixels), and weak rings at 3.5 % of the first ring's height 0 to 2
    // pixels inside either end of silicon's (tilted 2 degrees, its 111
    // ring 291 pixels out; one of broad rings, 0.15 degrees) and
    // lanthanum hexaboride's bands; and a ring as strong as silicon's 111
    // 4.4 pixels inside it.
    {.name = "LaB6 harmonic", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 1.0, .tilt_rotation = 30.0,
     .item = "LANTHANUM HEXABORIDE", .fwhm = 0.05, .size = 2048, .harmonic = 0.03},
    {.name = "Si band inner 0", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .band_end = -1, .band_ring = 0.0},
    {.name = "Si band inner 0.25", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .band_end = -1, .band_ring = 0.25},
    {.name = "Si band inner 1", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .band_end = -1, .band_ring = 1.0},
    {.name = "Si band inner 2", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .band_end = -1, .band_ring = 2.0},
    {.name = "Si band outer 0", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .band_end = 1, .band_ring = 0.0},
    {.name = "Si band outer 0.25", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .band_end = 1, .band_ring = 0.25},
    {.name = "Si band outer 1.5", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .band_end = 1, .band_ring = 1.5},
    {.name = "Si band outer 2", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.05, .size = 2048, .band_end = 1, .band_ring = 2.0},
    {.name = "Si broad band inner 1", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0, .item = "SILICON",
     .fwhm = 0.15, .size = 2048, .band_end = -1, .band_ring = 1.0},
    {.name = "LaB6 band inner 0.5", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 1.0, .tilt_rotation = 30.0,
     .item = "LANTHANUM HEXABORIDE", .fwhm = 0.05, .size = 2048, .band_end = -1,
     .band_ring = 0.5},
    {.name = "LaB6 band inner 1.5", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 1.0, .tilt_rotation = 30.0,
     .item = "LANTHANUM HEXABORIDE", .fwhm = 0.05, .size = 2048, .band_end = -1,
     .band_ring = 1.5},
    {.name = "LaB6 band inner 2", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 1.0, .tilt_rotation = 30.0,
     .item = "LANTHANUM HEXABORIDE", .fwhm = 0.05, .size = 2048, .band_end = -1,
     .band_ring = 2.0},
    {.name = "LaB6 band outer 0", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 1.0, .tilt_rotation = 30.0,
     .item = "LANTHANUM HEXABORIDE", .fwhm = 0.05, .size = 2048, .band_end = 1,
     .band_ring = 0.0},
    {.name = "LaB6 band outer 0.5", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 1.0, .tilt_rotation = 30.0,
     .item = "LANTHANUM HEXABORIDE", .fwhm = 0.05, .size = 2048, .band_end = 1,
     .band_ring = 0.5},
    {.name = "LaB6 band outer 2", .distance = 0.15, .wavelength = 0.6e-10, .x_beam = 1030.37,
     .y_beam = 1020.71, .tilt_angle = 1.0, .tilt_rotation = 30.0,
     .item = "LANTHANUM HEXABORIDE", .fwhm = 0.05, .size = 2048, .band_end = 1,
     .band_ring = 2.0},
    {.name = "Si strong ring beside", .distance = 0.15, .wavelength = 0.6e-10,
     .x_beam = 1030.37, .y_beam = 1020.71, .tilt_angle = 2.0, .tilt_rotation = -40.0,
     .item = "SILICON", .fwhm = 0.05, .size = 2048, .band_end = -1, .band_ring = 32.0,
     .band_share = 1.0},
};

// The images, made once for the whole test program.
const Scene& scene(const std::string& name) {
  static std::map<std::string, Scene> made;
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  const SceneRecipe* recipe = nullptr;
  for (const SceneRecipe& candidate : kScenes)
    if (name == candidate.name) recipe = &candidate;
  if (recipe == nullptr) throw std::invalid_argument("no scene " + name);
  CalibrantSetup s;
  s.nx = s.ny = recipe->size;
  if (recipe->rows > 0) s.ny = recipe->rows;
  s.pixel = recipe->pixel;
  s.distance = recipe->distance;
  s.wavelength = recipe->wavelength;
  s.x_beam = recipe->x_beam;
  s.y_beam = recipe->y_beam;
  s.tilt_angle = recipe->tilt_angle;
  s.tilt_rotation = recipe->tilt_rotation;
  CalibrantRings r;
  r.d = recipe->lattice == Lattice::kLaB6   ? lab6_reflections()
        : recipe->lattice == Lattice::kNaCl ? nacl_reflections()
        : recipe->lattice == Lattice::kNaCl111 ? nacl_reflections(3)
        : recipe->lattice == Lattice::kAgBe ? agbe_orders()
                                          : spacings(recipe->item);
  if (recipe->rings > 0) r.d.resize(static_cast<std::size_t>(recipe->rings));
  if (recipe->absent > 0) r.d.erase(r.d.begin() + 1, r.d.begin() + 1 + recipe->absent);
  r.fwhm = recipe->fwhm;
  r.height = recipe->height;
  r.solid_angle = recipe->solid_angle;
  r.scale = recipe->scale;
  std::vector<std::array<double, 2>> foreign = recipe->foreign;
  if (recipe->harmonic > 0.0)
    for (const double d : r.d) foreign.push_back({2.0 * d, recipe->harmonic});
  // Untilted, a ring of 2-theta T lies D tan(T) from the beam centre.
  const double first =
      s.distance * std::tan(2.0 * std::asin(s.wavelength / (2.0 * r.d[0]))) / s.pixel;
  const auto spacing_at = [&s](double radius) {
    const double two_theta = std::atan(radius * s.pixel / s.distance);
    return s.wavelength / (2.0 * std::sin(0.5 * two_theta));
  };
  if (recipe->band_end != 0)
    foreign.push_back({spacing_at(recipe->band_end > 0 ? first * 9.0 / 8.0 - recipe->band_ring
                                                       : first * 7.0 / 8.0 + recipe->band_ring),
                       recipe->band_share});
  if (!foreign.empty()) {
    r.scale.resize(r.d.size(), 1.0);
    for (const auto& [d, share] : foreign) {
      r.d.push_back(d);
      r.scale.push_back(share);
    }
  }
  Scene& made_scene = made.emplace(name, Scene(s, r)).first->second;
  if (recipe->tall > 1) made_scene.made_tall(recipe->tall);
  if (recipe->binning > 1) {
    // The image made at the finer pixels, each pixel read as the mean of
    // the BINNING x BINNING finer ones it holds.
    const int b = recipe->binning;
    CalibrantSetup fine = s;
    fine.nx = fine.ny = s.nx * b;
    fine.pixel = s.pixel / b;
    fine.x_beam = s.x_beam * b;
    fine.y_beam = s.y_beam * b;
    const std::vector<float> data = calibrant_image(fine, r);
    for (int j = 0; j < s.ny; ++j)
      for (int i = 0; i < s.nx; ++i) {
        double sum = 0.0;
        for (int fj = 0; fj < b; ++fj)
          for (int fi = 0; fi < b; ++fi)
            sum += data[static_cast<std::size_t>(j * b + fj) * fine.nx + i * b + fi];
        made_scene.data[static_cast<std::size_t>(j) * s.nx + i] = static_cast<float>(sum / (b * b));
      }
  }
  if (recipe->texture != 0.0 || recipe->air > 0.0) {
    for (int j = 0; j < s.ny; ++j)
      for (int i = 0; i < s.nx; ++i) {
        const double dx = i + 0.5 - s.x_beam, dy = j + 0.5 - s.y_beam;
        const double chi = std::atan2(dy, dx), rho = std::hypot(dx, dy);
        float& value = made_scene.data[static_cast<std::size_t>(j) * s.nx + i];
        const double rings = (value - r.background) * (1.0 + recipe->texture * std::cos(2.0 * chi));
        const double air =
            recipe->air > 0.0
                ? recipe->air * std::exp(-rho / recipe->air_reach) *
                      (1.0 + recipe->air_side * std::cos(chi))
                : 0.0;
        value = static_cast<float>(r.background + rings + air);
      }
  }
  if (recipe->beam_stop) calibrant_beam_stop(s, 30.0, -45.0, 6.0, 2.0f, made_scene.data);
  if (recipe->counts > 0.0) calibrant_counting_noise(recipe->counts, recipe->seed, made_scene.data);
  if (recipe->zingers > 0)
    calibrant_zingers(s, recipe->zingers, r.height, 3.0, 60.0, 43, made_scene.data);
  if (recipe->saturation > 0.0)
    for (float& value : made_scene.data)
      value = std::min(value, static_cast<float>(recipe->saturation));
  if (recipe->gaps > 0) made_scene.add_gaps(200, 17);
  if (recipe->gaps < 0) made_scene.add_gaps(200, 17, -1.0f, false);
  made_scene.click_from = recipe->click_from;
  made_scene.click_step = recipe->click_step;
  made_scene.clicked_d = recipe->clicked_d;
  return made_scene;
}

class KytCalibrantAccuracy : public CalibrantSceneSession {
 protected:
  // The same through the keyboard interface, with the same answers and
  // clicks; the form's distance comes from the stored key, and leaving the
  // menu stores the geometry.  FIT_MENU: FIT, its SILICON CALIBRATION, then
  // EXIT.  Otherwise GUI, its POWDER DIFFRACTION (2-D) menu's CALIBRANT,
  // then EXIT of that menu and of the interfaces' menu.
  void calibrate_by_keyboard(const Scene& sc, const Lines& answers, double form_distance,
                             bool fit_menu, double form_wavelength = 1.0) {
    const CalibrantSetup& t = sc.setup;
    KytComArrays& a = KYT_COM_ARRAYS;
    a = KytComArrays{};
    a.XMAXDAT = t.nx;
    a.YMAXDAT = t.ny;
    ProgramFlags flags;
    flags.GRAPHICS = true;
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, false, false, 0, flags.MASK_EXISTS, status);
    ASSERT_EQ(status, ST_GOOD());
    std::copy(sc.data.begin(), sc.data.end(), a.DATA);
    std::copy(sc.mask.begin(), sc.mask.end(), a.MASK);
    std::copy(sc.axis_x.begin(), sc.axis_x.end(), a.XAXIS);
    std::copy(sc.axis_y.begin(), sc.axis_y.end(), a.YAXIS);
    a.current = DataExtent{t.nx, t.ny, 1, 1, t.nx, t.ny};
    DataExtent memory_extent;
    DataDescriptor data(a.current), memory(memory_extent);
    data.DEFINED = true;
    data.TITLE = "rings";
    data.X_PIXEL_SIZE = static_cast<float>(t.pixel);
    data.Y_PIXEL_SIZE = static_cast<float>(sc.y_pixel());
    ResultVectors vectors;
    KytSession session{flags, data, memory, vectors};
    KYT_FIT_STATE = KytFitState{};
    KYT_GUI_PD_VALUES = KytPowderRunValues{};
    KYT_KEYSTATE = KytKeyboardState{};
    int retstat = 0;
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", static_cast<float>(t.distance * form_distance), retstat,
                     status);
    IO_SET_RKEYVALUE("WAVELENGTH", static_cast<float>(t.wavelength * form_wavelength), retstat,
                     status);
    Lines macro = fit_menu ? Lines{"SILICON CALIBRATION"}
                           : Lines{"POWDER DIFFRACTION (2-D)", "CALIBRANT"};
    macro.insert(macro.end(), answers.begin(), answers.end());
    const Lines clicks = sc.clicks();
    macro.insert(macro.end(), clicks.begin(), clicks.end());
    macro.push_back("EXIT");
    if (!fit_menu) macro.push_back("EXIT MENU");
    play(macro);
    // Played as the start-up macro with no one at a terminal: a refused
    // calibration ends the macro, and with it the run.
    IO_UNITS.macro_in_startup = true;
    const int terminal = IO_CONSOLE.terminal;
    IO_CONSOLE.terminal = 0;
    std::string command = fit_menu ? "FIT" : "GUI";
    int precondition = 0;
    bool go_on = true;
    KYT_KEYSUB(false, command, precondition, go_on, session, status);
    IO_CONSOLE.terminal = terminal;
    IO_DBDB.STARTUP_MACRO_FAILED = false;
    int s = ST_GOOD();
    KYT_FREEARRAYS(true, false, flags.MASK_EXISTS, false, 0, s);
    a = KytComArrays{};
    distance = real_key("SAMPLE_DISTANCE");
  }
  // The number of the last cycle written ("INFO: Cycle N ...").
  int last_cycle() const {
    const std::string out = console.output(), key = "INFO: Cycle ";
    int last = 0;
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
      last = std::max(last, std::atoi(out.c_str() + at + key.size()));
    return last;
  }
};

// The accuracy table runs in shares of its rows, each a test of its own, so
// that the shares run side by side; row I runs in share I modulo their count.
constexpr int kAccuracyTableShares = 4;
class KytCalibrantAccuracyTable : public KytCalibrantAccuracy,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(KytCalibrantAccuracyTable, RecoversCentreDistanceAndTiltOfSimulatedImages) {
  const int share = GetParam();
  // The refinement called directly, or from the keyboard interface: its
  // FIT menu's SILICON CALIBRATION, or its GUI command's powder
  // diffraction menu's CALIBRANT.
  enum Route { kDirect, kFitMenu, kPowderMenu };
  struct Case {
    const char* scene;
    const char* item;
    bool extra;
    bool tilted;
    Route route = kDirect;
    double form_distance = 1.04;  // the form's distance over the true one
    // The aims for the distance (relative) and the tilt (degrees).
    double distance_aim = 0.0005;
    double tilt_aim = 0.01;
    // The fit-quality check refuses the result: nothing is stored.
    bool refused = false;
    // A calibrant file (Angstroms) in place of the item's table.
    std::vector<double> user = {};
    // Refused because the kept geometry rests on too few rings: the
    // calibrant's rings would not join the fit.
    bool undetermined = false;
    // A ring of the last cycle stays out: its cycles were not carried
    // forward however few rings joined.
    bool unjoined = false;
    // Rings predicted well inside the image give nothing while the image
    // shows a ring the calibrant does not predict: the warning that the
    // calibrant's rings do not join; with STRAY_FEW the kept geometry
    // rests on two rings, and is refused for that.
    bool stray = false;
    bool stray_few = false;
    // The image shows a ring the calibrant does not predict among the
    // three rings or fewer the kept geometry rests on: refused for it.
    bool among = false;
    double centre_aim = 0.05;  // pixels
    // The image lacks rings the calibrant predicts where the fit's rings
    // say they stand out: refused for them.
    bool absent = false;
    // The wavelength is refined, from the true one times FORM_WAVELENGTH;
    // with WANDERED it moves further than a right calibrant would, and the
    // run is refused for it.
    bool refine_wavelength = false;
    double form_wavelength = 1.0;
    bool wandered = false;
    // Refused for zingers that still spoil the fit: the refusal names them
    // and the remedy, never the calibrant.
    bool zingers = false;
    // The azimuth of the first click (degrees), where not the scene's.
    double click_from = -1.0;
  };
  // Lanthanum hexaboride's table with rings 2 to 4 replaced by spacings
  // no reflection has: cycle 1 measures ring 1 alone.
  const std::vector<double> lab6_ghosts = {4.15695, 3.7,      3.45,     3.25,
                                           2.939408, 2.400016, 2.078475, 1.859045,
                                           1.697068, 1.469704, 1.38565,  1.314543,
                                           1.253368, 1.200008, 1.110992};
  std::vector<double> agbe;
  for (double d : agbe_orders()) agbe.push_back(d * 1.0e10);
  // Rock salt's table with rings 2 to 4 replaced by spacings no
  // reflection has.
  const std::vector<double> nacl_ghosts = {2.8201,    2.509889,  2.340683,  2.199678, 1.41005,
                                           1.293951,  1.261187,  1.151301,  1.085457, 0.9970559,
                                           0.9533678, 0.9400333, 0.8917939, 0.8601224, 0.8502921};
  const Case cases[] = {
      {"LaB6", "LANTHANUM HEXABORIDE", false, true},
      {"CeO2", "CERIUM DIOXIDE", false, true},
      {"CeO2", "CERIUM DIOXIDE", true, true},
      // The same tilt about the same axis the other way: the ellipse of
      // the first ring is the same, the rotation must not be.
      {"CeO2 turned", "CERIUM DIOXIDE", false, true},
      {"LaB6", "LANTHANUM HEXABORIDE", true, true},
      {"Si", "SILICON", false, false},
      {"Si", "SILICON", true, false},
      // Few sharp rings at a long distance behind a beam stop; through the
      // keyboard interface too.
      {"LaB6 far", "LANTHANUM HEXABORIDE", false, true, kDirect, 1.05},
      {"LaB6 far", "LANTHANUM HEXABORIDE", true, true, kFitMenu, 0.97},
      // Partial rings about a beam near a corner.
      {"CeO2 corner", "CERIUM DIOXIDE", false, true, kFitMenu, 1.03},
      {"CeO2 corner", "CERIUM DIOXIDE", true, true, kDirect, 0.95},
      // Broad rings under counting noise, the table's last ten left out
      // of the image by its recipe: no silicon image lacks them, the 422
      // (its strongest line) standing far above the noise where
      // its arcs reach the corners, and the run is refused for it.  The
      // same noise over silicon's own heights is stored.
      {"Si noisy", "SILICON", false, true, kDirect, 0.96, 0.0005, 0.01, true, {}, false, false,
       false, false, false, 0.05, true},
      {"Si noisy", "SILICON", true, true, kFitMenu, 1.04, 0.0005, 0.01, true, {}, false, false,
       false, false, false, 0.05, true},
      {"Si noisy own", "SILICON", false, true, kDirect, 0.96},
      // Cycle 1 fits the first ring alone: not a fit to keep.
      {"Al2O3 gaps", "ALUMINA (Al2O3)", false, true},
      {"Al2O3 gaps", "ALUMINA (Al2O3)", true, true},
      // Through the keyboard interface's powder diffraction menu.
      {"CeO2", "CERIUM DIOXIDE", false, true, kPowderMenu, 0.96},
      {"Al2O3 gaps", "ALUMINA (Al2O3)", true, true, kPowderMenu, 1.03},
      // Rings 0.8 and 1.4 degrees wide, as a detector records them: skewed
      // in radius, their flanks weighted by the solid angle.  Measured as
      // well as sharp rings: the distance to 0.02 %, the noiseless one's
      // tilt to 0.005 degrees.
      {"Si broad", "SILICON", false, true, kDirect, 0.97, 0.0002},
      {"LaB6 broad", "LANTHANUM HEXABORIDE", false, true, kDirect, 1.03, 0.0002, 0.005},
      // Arcs of sharp rings about a beam centre off the image, measured
      // against the rock-salt lattice.
      {"NaCl off image", "SODIUM CHLORIDE", false, true, kDirect, 1.03},
      // Sharp rings at large tilts, with and without counting noise.
      {"LaB6 sharp", "LANTHANUM HEXABORIDE", false, true, kDirect, 1.03},
      {"LaB6 sharp noisy", "LANTHANUM HEXABORIDE", true, true, kFitMenu, 0.97},
      {"CeO2 sharp", "CERIUM DIOXIDE", false, true, kDirect, 0.96},
      {"Si sharp noisy", "SILICON", false, true, kDirect, 1.04},
      {"Si 80 mm", "SILICON", false, true, kDirect, 1.04},
      // Weak sharp rings at a tilt of 28 degrees: after the first cycles
      // the rings' predictions are off by more than the cycle's half-width,
      // and the repeats of the final cycle bring them in a few at a time.
      {"CeO2 steep noisy", "CERIUM DIOXIDE", false, true, kDirect, 1.04},
      {"CeO2 steep noisy", "CERIUM DIOXIDE", true, true, kDirect, 0.96},
      // Cycle 1 on ring 1 alone, which leaves the centre free along the
      // tilt: the second cycle starts from wherever that one ring put it.
      // The file lacks the image's 320 ring; its rings 2 to 4, close
      // together with nothing under them, are left out for their
      // neighbours (no rings that do not join).  The 320 ring lies among
      // the rings the kept geometry rests on, as a ring a near lattice
      // lacks would, and the run is refused for it.
      {"LaB6 sharp", "USER DEFINED", false, true, kDirect, 1.03, 0.0005, 0.01, true, lab6_ghosts,
       false, false, false, false, true},
      // Cycle 1 on ring 1 alone, which cannot tell the tilt's side from
      // its mirror (the first ring's ellipse starts it on the mirror side):
      // the bands of the next cycles stay as wide as the first one's.
      // Halved, the run was refused for its residual.  The file's rings 2
      // to 4 are none of rock salt's, and the image lacks rock salt's.
      {"NaCl broad sparse", "USER DEFINED", false, true, kDirect, 1.03, 0.0005, 0.01, false,
       nacl_ghosts},
      // Rock salt named on that image: rings 2 to 4 give nothing, and no
      // ring shows where it predicts none; but its 220 ring, as strong a
      // line as its 200, is absent, as it never is from rock salt (the
      // recipe leaves it out to show a file's wrong rings): refused.
      {"NaCl broad sparse", "SODIUM CHLORIDE", false, true, kDirect, 1.03, 0.0005, 0.01, true, {},
       false, false, false, false, false, 0.05, true},
      // The file on the image with all of rock salt's rings, which the
      // file lacks: the geometry rests on rings 1 and 5 and is refused.
      {"NaCl broad", "USER DEFINED", false, true, kDirect, 1.03, 0.0005, 0.01, true, nacl_ghosts,
       false, false, false, true, true},
      // Cycle 1 on four broad rings, the first ring's ellipse starting the
      // tilt on the mirror side.
      {"NaCl broad far", "SODIUM CHLORIDE", false, true, kDirect, 0.96},
      // The wrong calibrant (silicon's 111 ring among the rings of rock
      // salt's fit): refused, under a macro, and nothing is stored.  Its
      // fit, eight times what its rings allow, places the rings it did not
      // join too poorly to call any of them absent.
      {"Si 80 mm", "SODIUM CHLORIDE", false, true, kDirect, 1.04, 0.0005, 0.01, true, {}, false,
       false, true, false, true},
      // Unmasked gap pixels holding -1, once joined to the rings'
      // coordinates and refused for the fit's residual: left out as masked,
      // with a warning, and the geometry stored within the aims.
      {"CeO2 unmasked gaps", "CERIUM DIOXIDE", false, true, kDirect, 1.04},
      {"CeO2 unmasked gaps", "CERIUM DIOXIDE", true, true, kFitMenu, 0.97},
      // A quarter of each ring on the image: from the other side of the
      // tilt ring 1's band catches arcs of rings 2 and 3, and that side,
      // with more rings but a fit hundreds of times worse, was once kept
      // and the result refused.
      {"CeO2 in corner", "CERIUM DIOXIDE", false, true},
      // Small first rings, whose halved bands were once too narrow for the
      // peak fit: a small-angle calibrant, and an image read binned.
      {"AgBe", "USER DEFINED", false, true, kDirect, 1.04, 0.0005, 0.01, false, agbe},
      {"CeO2 binned", "CERIUM DIOXIDE", false, true, kDirect, 0.97},
      // Rings about 5 pixels from their neighbours on coarse pixels give no
      // coordinates (their bands are too narrow for the section's peak
      // fit).  Over ten sub-pixel beam centres the centre comes within
      // 0.015 pixel, the distance 0.009 % and the tilt 0.006 degrees, and
      // sampling those bands finer to measure the close rings makes the
      // centre and tilt no nearer: what the few pixels of a section make of
      // a ring narrower than a pixel depends on where they fall.  The aims
      // lie above that spread.
      {"CeO2 binned 8", "CERIUM DIOXIDE", false, true, kDirect, 0.97, 0.0001, 0.01, false, {},
       false, false, false, false, false, 0.025},
      // Wrong calibrants whose rings do not join the first ring: once kept
      // on one ring, or on one ring and a few points of another, and
      // stored 11 % off.  Refused whatever the road, and the alumina run
      // on cerium dioxide, which once never ended, ends within its bound:
      // its cycles on more rings are not carried forward, each one's
      // geometry put back (where the next cycle went on from it, the run
      // ended on a determined fit refused for its residual), and a ring
      // stays out.
      {"CeO2 120 mm", "ALUMINA (Al2O3)", false, true, kDirect, 1.04, 0.0005, 0.01, true, {},
       true, true},
      {"Si 150 mm", "ALUMINA (Al2O3)", false, true, kFitMenu, 1.04, 0.0005, 0.01, true, {}, true},
      {"Si 150 mm", "ALUMINA (Al2O3)", false, true, kPowderMenu, 0.97, 0.0005, 0.01, true, {},
       true},
      // A calibrant of nearly the same lattice (0.42 % larger spacings)
      // that lacks the 200 ring: the image's 200 ring among the rings the
      // kept geometry rests on refuses it.
      {"CeO2 150 mm", "SILICON", false, true, kDirect, 1.04, 0.0005, 0.01, true, {}, false, false,
       false, false, true},
      // Rock salt's own 111 ring, which its table leaves out, is no ring
      // the calibrant does not predict.  Silicon's rings stand as rock
      // salt's 111, 220 and 311 at a 4 % shorter distance: the salt's 200
      // among them, which silicon does not predict, refuses it.
      {"NaCl coarse", "SODIUM CHLORIDE", false, true, kDirect, 1.03},
      {"NaCl coarse 111", "SILICON", false, true, kDirect, 1.03, 0.0005, 0.01, true, {}, false,
       false, false, false, true},
      // Files of cerium dioxide's rings with a spacing no reflection has
      // after them, whose ring gives nothing.  Of rings 1 to 3 only: the
      // faint rings 4 and 5 show where the file predicts none, as high as
      // its faintest ring; three rings are enough to store it, with the
      // warning.  Of rings 1 to 5: the rings beyond its last are the
      // calibrant's further reflections, no warning.
      {"CeO2 faint 3 to 5", "USER DEFINED", false, true, kDirect, 1.04, 0.0005, 0.01, false,
       {3.124101, 2.705551, 1.913113, 1.45}, false, false, true},
      {"CeO2 faint 3 to 5", "USER DEFINED", false, true, kDirect, 1.04, 0.0005, 0.01, false,
       {3.124101, 2.705551, 1.913113, 1.631509, 1.562051, 1.45}},
      // The ellipse through the clicks stops short, and the run is stored:
      // no warning.
      {"Si corner steep", "SILICON", false, true},
      // Silicon named for cerium dioxide at its own heights: every silicon
      // ring lies on a cerium dioxide ring, and the kept geometry rests on
      // more than three of them, 0.37 % long; the 200 ring, which silicon
      // does not predict, among them refuses it (on the detector with gaps
      // whether or not a ring at the image's edge stays out). On the detector
      // with gaps silicon's 533 ring, beyond the 15 lines of cerium
      // dioxide's table that the image holds, is also named absent.  The right calibrant on
      // the same images is stored, its weak rings and all.
      {"CeO2 heights gaps", "SILICON", false, true, kDirect, 1.04, 0.0005, 0.01, true, {}, false,
       false, true, false, true, 0.05, true},
      {"CeO2 heights coarse", "SILICON", false, true, kFitMenu, 1.04, 0.0005, 0.01, true, {},
       false, false, false, false, true},
      {"CeO2 heights gaps", "CERIUM DIOXIDE", false, true},
      // Only silicon's first two rings whole: cerium dioxide's 200, whole
      // and standing far out of the background between them, refuses it.
      {.scene = "CeO2 heights far", .item = "SILICON", .extra = false, .tilted = true,
       .refused = true, .among = true},
      {.scene = "CeO2 heights far", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true},
      // Silicon's rings of the fit far stronger than cerium dioxide's weak
      // 200 between them: it still stands far out of its background, and
      // refuses silicon (stored 0.4 % off without that rule).
      {.scene = "CeO2 weak 200 far", .item = "SILICON", .extra = false, .tilted = true,
       .refused = true, .among = true},
      {.scene = "CeO2 weak 200 far", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true},
      {"CeO2 heights coarse", "CERIUM DIOXIDE", false, true, kDirect, 0.97},
      // The right calibrant with its own weak ring its table leaves out and
      // a weak foreign ring among its rings: stored.
      {"NaCl heights foreign", "SODIUM CHLORIDE", false, true, kDirect, 1.03},
      // Silicon named for cerium dioxide at silicon's own heights: the 200
      // ring cerium dioxide predicts between its first two, at a third of
      // the 111, is absent.  Refused on every road; the right calibrant is
      // stored.
      {.scene = "Si heights", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .refused = true, .absent = true},
      {.scene = "Si heights", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .route = kFitMenu, .form_distance = 0.97, .refused = true, .absent = true},
      {.scene = "Si heights", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .route = kPowderMenu, .refused = true, .absent = true},
      {"Si heights", "SILICON", false, true, kDirect, 0.97},
      // Corundum with its weak lines, which its table lists: stored.
      {"Al2O3 heights", "ALUMINA (Al2O3)", false, true, kDirect, 1.03},
      {"Al2O3 heights", "ALUMINA (Al2O3)", false, true, kPowderMenu, 0.96},
      // The wavelength refined from a start 0.5 % off: stored, within
      // 0.05 %.
      {.scene = "CeO2 heights coarse", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .form_distance = 0.97, .refine_wavelength = true, .form_wavelength = 1.005},
      {.scene = "Si heights", .item = "SILICON", .extra = false, .tilted = true,
       .route = kFitMenu, .refine_wavelength = true, .form_wavelength = 0.995},
      // Rock salt named for cerium dioxide with the wavelength free, from a
      // start 0.6 % off: the rings fit at a wavelength 4 % off, which is
      // refused on both roads.  Lanthanum hexaboride named rock salt, from
      // the distance the first ring implies: 32 % off, refused.
      {.scene = "NaCl heights", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .form_distance = 1.0, .refused = true, .refine_wavelength = true,
       .form_wavelength = 1.006, .wandered = true},
      {.scene = "NaCl heights", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .route = kPowderMenu, .form_distance = 1.0, .refused = true, .refine_wavelength = true,
       .form_wavelength = 1.006, .wandered = true},
      // The salt's 311 and 331, which lanthanum hexaboride's image lacks,
      // are named absent too.
      {.scene = "LaB6 small", .item = "SODIUM CHLORIDE", .extra = false, .tilted = true,
       .form_distance = 0.68, .refused = true, .absent = true, .refine_wavelength = true,
       .wandered = true},
      // Zingers far above the rings, unmasked, in most sections of the
      // rings: the sections they rule give no coordinate, and those whose
      // zingers lie beside the ring still spoil the fit.  Refused, from a
      // macro too, naming zingers and the remedy, never the calibrant.
      {.scene = "CeO2 zingers", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .refused = true, .zingers = true},
      {.scene = "CeO2 zingers", .item = "CERIUM DIOXIDE", .extra = true, .tilted = true,
       .route = kFitMenu, .form_distance = 0.97, .refused = true, .zingers = true},
      {.scene = "LaB6 small", .item = "SODIUM CHLORIDE", .extra = false, .tilted = true,
       .route = kFitMenu, .form_distance = 0.68, .refused = true, .absent = true,
       .refine_wavelength = true, .wandered = true},
      // Lanthanum hexaboride at 2.5 m named rock salt, from the distance
      // its 100 ring implies as the salt's 200, the wavelength fixed:
      // every ring fits, and the salt's 111 and 311, which the image
      // lacks, refuse it (once stored 32 % off).
      {.scene = "LaB6 2.5 m", .item = "SODIUM CHLORIDE", .extra = false, .tilted = true,
       .form_distance = 0.68, .refused = true, .absent = true},
      {.scene = "LaB6 2.5 m", .item = "SODIUM CHLORIDE", .extra = false, .tilted = true,
       .route = kPowderMenu, .form_distance = 0.68, .refused = true, .absent = true},
      {.scene = "LaB6 2.5 m", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true},
      // Rock salt's weak lines where the noise hides them, and its rings
      // textured or saturated: stored.
      {"NaCl heights noisy", "SODIUM CHLORIDE", false, true, kDirect, 1.03},
      {"NaCl heights textured", "SODIUM CHLORIDE", false, true, kDirect, 0.97},
      {"NaCl heights saturated", "SODIUM CHLORIDE", false, true, kDirect, 1.03},
      // Silicon on air scatter: stored, no ring named that the calibrant
      // does not predict.  Named cerium dioxide: refused, its 200 absent.
      {"Si air", "SILICON", false, true, kDirect, 1.04},
      {.scene = "Si air", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .refused = true, .absent = true},
      // Weak rings on scatter falling steeply from the beam stop, measured
      // above the background's curve across their bands: stored, the
      // centre to 0.012 pixel and the distance to 0.001 %, the strong
      // rings' centre to a thousandth of a pixel.  Once the first ring's
      // band, the line through its ends standing above the curve by more
      // than the ring's height, gave no coordinate.
      {.scene = "Si steep fall", .item = "SILICON", .extra = false, .tilted = true,
       .distance_aim = 1.0e-5, .centre_aim = 0.012},
      {.scene = "Si steep fall", .item = "SILICON", .extra = false, .tilted = true,
       .route = kFitMenu, .form_distance = 0.97, .distance_aim = 1.0e-5, .centre_aim = 0.012},
      {.scene = "Si steep fall strong", .item = "SILICON", .extra = false, .tilted = true,
       .distance_aim = 1.0e-5, .centre_aim = 0.001},
      {.scene = "CeO2 steep fall", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .form_distance = 0.96, .distance_aim = 1.0e-5, .centre_aim = 0.012},
      {.scene = "Si steep fall 100", .item = "SILICON", .extra = false, .tilted = true,
       .distance_aim = 1.0e-5, .centre_aim = 0.012},
      {.scene = "CeO2 steep fall 100", .item = "CERIUM DIOXIDE", .extra = false, .tilted = true,
       .form_distance = 0.96, .distance_aim = 1.0e-5, .centre_aim = 0.012},
      {.scene = "Si steep fall far", .item = "SILICON", .extra = false, .tilted = true,
       .distance_aim = 1.0e-5, .centre_aim = 0.012},
      // A weak ring by an end of the first ring's band, inside it or at
      // its end, where it lifts the band's trend at that end: left out of
      // the first ring's search, stored within the aims from these clicks
      // and roads.
      {.scene = "LaB6 harmonic", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true},
      {.scene = "LaB6 harmonic", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true,
       .route = kFitMenu, .form_distance = 0.97, .click_from = 65.0},
      {.scene = "LaB6 harmonic", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true,
       .route = kPowderMenu, .click_from = 5.0},
      {.scene = "Si band inner 0", .item = "SILICON", .extra = false, .tilted = true,
       .form_distance = 0.97, .click_from = 47.0},
      {.scene = "Si band inner 0.25", .item = "SILICON", .extra = false, .tilted = true},
      {.scene = "Si band inner 0.25", .item = "SILICON", .extra = false, .tilted = true,
       .form_distance = 0.97, .click_from = 47.0},
      {.scene = "Si band inner 1", .item = "SILICON", .extra = false, .tilted = true},
      {.scene = "Si band inner 1", .item = "SILICON", .extra = false, .tilted = true,
       .route = kFitMenu, .click_from = 65.0},
      {.scene = "Si band inner 1", .item = "SILICON", .extra = false, .tilted = true,
       .route = kPowderMenu, .click_from = 5.0},
      {.scene = "Si band inner 2", .item = "SILICON", .extra = false, .tilted = true,
       .form_distance = 0.97, .click_from = 47.0},
      {.scene = "Si band inner 2", .item = "SILICON", .extra = false, .tilted = true,
       .route = kPowderMenu, .click_from = 65.0},
      {.scene = "Si band outer 0", .item = "SILICON", .extra = false, .tilted = true,
       .click_from = 5.0},
      {.scene = "Si band outer 0.25", .item = "SILICON", .extra = false, .tilted = true,
       .click_from = 5.0},
      {.scene = "Si band outer 0.25", .item = "SILICON", .extra = false, .tilted = true,
       .route = kFitMenu, .form_distance = 0.97},
      {.scene = "Si band outer 1.5", .item = "SILICON", .extra = false, .tilted = true},
      {.scene = "Si band outer 1.5", .item = "SILICON", .extra = false, .tilted = true,
       .route = kPowderMenu, .click_from = 47.0},
      {.scene = "Si band outer 2", .item = "SILICON", .extra = false, .tilted = true,
       .form_distance = 0.97, .click_from = 65.0},
      {.scene = "Si broad band inner 1", .item = "SILICON", .extra = false, .tilted = true,
       .click_from = 5.0},
      {.scene = "LaB6 band inner 0.5", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true},
      {.scene = "LaB6 band inner 0.5", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true,
       .form_distance = 0.97, .click_from = 47.0},
      {.scene = "LaB6 band inner 1.5", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true},
      {.scene = "LaB6 band inner 1.5", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true,
       .route = kFitMenu, .click_from = 47.0},
      {.scene = "LaB6 band inner 2", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true,
       .form_distance = 0.97, .click_from = 65.0},
      {.scene = "LaB6 band outer 0", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true,
       .form_distance = 0.97},
      {.scene = "LaB6 band outer 0.5", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true,
       .click_from = 5.0},
      {.scene = "LaB6 band outer 2", .item = "LANTHANUM HEXABORIDE", .extra = false, .tilted = true,
       .click_from = 5.0},
  };
  for (std::size_t row = 0; row < std::size(cases); ++row) {
    if (static_cast<int>(row % kAccuracyTableShares) != share) continue;
    const Case& c = cases[row];
    SCOPED_TRACE(std::string(c.scene) + " as " + c.item + (c.extra ? " extra" : "") +
                 (c.route == kFitMenu      ? " FIT menu"
                  : c.route == kPowderMenu ? " powder menu"
                                           : ""));
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    std::optional<Scene> clicked;
    if (c.click_from >= 0.0) {
      clicked = scene(c.scene);
      clicked->click_from = c.click_from;
    }
    const Scene& sc = clicked ? *clicked : scene(c.scene);
    const CalibrantSetup& t = sc.setup;
    Lines answers = {c.item, "REFINE WAVELENGTH", c.refine_wavelength ? "YES" : "NO",
                     "EXTRA ITERATIONS", c.extra ? "YES" : "NO", "O.K."};
    if (!c.user.empty()) {
      const fs::path user = dir / "calibrant.Ds";
      std::ofstream out(user);
      for (double d : c.user) out << d << '\n';
      answers.insert(answers.begin() + 1, user.string());
    }
    // Each row is a run of its own: no failure of an earlier row is left to
    // end this row's macro.
    IO_DBDB.OUTPUT_FAILED = IoFailureFlag{};
    IO_DBDB.OUTPUT_FAILURES_SEEN = 0;
    if (c.route != kDirect) {
      calibrate_by_keyboard(sc, answers, c.form_distance, c.route == kFitMenu,
                            c.form_wavelength);
    } else {
      calibrate(sc, answers, c.form_distance, c.form_wavelength);
    }
    // Every row is reported, each failure under its row's name.
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    if (status != ST_GOOD()) {
      status = ST_GOOD();
      continue;
    }
    EXPECT_EQ(count("WARNING: The RMS residual of the final fit ("),
              c.refused && !c.undetermined && !c.stray_few && !c.among && !c.absent &&
                      !c.wandered
                  ? 1
                  : 0)
        << console.output();
    EXPECT_EQ(count("WARNING: The image shows no ring where the calibrant predicts its ring"),
              c.absent ? 1 : 0)
        << console.output();
    EXPECT_EQ(count(", well inside the image and expected well above the noise there: the "
                    "calibrant, the wavelength or the pixel size is likely wrong\n"),
              c.absent ? 1 : 0);
    EXPECT_EQ(count("WARNING: The refined wavelength ("), c.wandered ? 1 : 0)
        << console.output();
    EXPECT_EQ(count("WARNING: The rings the calibrant predicts do not join the fit: the "
                    "calibrant, the wavelength or the pixel size is likely wrong\n"),
              c.undetermined || c.stray ? 1 : 0)
        << console.output();
    EXPECT_EQ(count("         The geometry rests on 2 ring(s): too few to tell the calibrant (RMS "
                    "residual "),
              c.stray_few ? 1 : 0);
    // A calibrant of a known cell is called likely wrong for it (the ring
    // stands on a reflection of its lattice); a file of spacings has no
    // lattice, and the warning says only what was seen.
    EXPECT_EQ(count(" pixels out (untilted), among the rings of the fit, that the calibrant does "
                    "not predict" +
                    std::string(c.user.empty() ? ": the calibrant, the wavelength or the pixel "
                                                 "size is likely wrong\n"
                                               : "\n")),
              c.among ? 1 : 0);
    // No other lattice is fitted: no refusal says one fits.
    EXPECT_EQ(count("near lattice"), 0) << console.output();
    EXPECT_EQ(IO_DBDB.OUTPUT_FAILED, c.refused) << console.output();
    IO_DBDB.OUTPUT_FAILED = false;
    // A smooth background holds no ring of another phase.
    if (std::string(c.scene) == "Si air") {
      EXPECT_EQ(count("the calibrant does not predict"), 0) << console.output();
    }
    // Silicon named cerium dioxide lacks ceria's 200 (a / 2 = 2.7056
    // Angstroms), its ring 2: named, once.
    if (std::string(c.scene) == "Si air" && c.absent) {
      EXPECT_EQ(count("         Ring 2 (D-spacing 2.7056 Angstroms), "), 1) << console.output();
    }
    // The rings the image lacks are named with their radii: rock salt's at
    // the distance that puts its 200 on lanthanum hexaboride's 100.
    if (std::string(c.scene) == "LaB6 2.5 m" && c.absent) {
      const auto angle = [&t](double d) { return 2.0 * std::asin(t.wavelength / (2.0 * d)); };
      const double salt_distance =
          t.distance * std::tan(angle(4.15695e-10)) / std::tan(angle(5.6402e-10 / 2.0));
      const auto radius_named = [&](const std::string& before) {
        std::smatch m;
        const std::string out = console.output();
        if (!std::regex_search(out, m, std::regex(before + ", ([0-9.]+) pixels out"))) return 0.0;
        return std::stod(m[1].str());
      };
      const double r311 = salt_distance * std::tan(angle(5.6402e-10 / std::sqrt(11.0))) / t.pixel;
      const double r111 = salt_distance * std::tan(angle(5.6402e-10 / std::sqrt(3.0))) / t.pixel;
      EXPECT_NEAR(radius_named("Ring 3 \\(D-spacing 1\\.7006 Angstroms\\)"), r311, 1.0)
          << console.output();
      EXPECT_NEAR(radius_named("D-spacing 3\\.2564 Angstroms that its table leaves out"), r111, 1.0);
    }
    EXPECT_EQ(count(" unmasked pixels hold -1, the mark of a detector's module gaps and dead "
                    "pixels: the calibration leaves them out as masked\n"),
              std::string(c.scene) == "CeO2 unmasked gaps" ? 1 : 0);
    // The noisy image holds five rings: noise where the others would lie
    // gives no coordinates.
    if (std::string(c.scene) == "Si noisy") {
      for (int k = 5; k < kKytMaxRings; ++k) EXPECT_EQ(DRAV_KYT_COMRINGS.N[k], 0) << k + 1;
    }
    if (c.refused) {
      // A fit beyond what its rings allow names the causes no measure
      // rules out, and what to do: no image of the table holds unmasked
      // pixels at -1, and no refusal names dead or gap pixels.
      const bool poor = !(c.undetermined || c.stray_few || c.among || c.absent || c.wandered ||
                          c.zingers);
      EXPECT_EQ(count("         Likely causes: the wrong calibrant, a wrong wavelength or pixel "
                      "size\n         What to do: name the right calibrant, or check the "
                      "wavelength and pixel sizes\n"),
                poor ? 1 : 0)
          << console.output();
      EXPECT_EQ(count("dead or gap"), 0) << console.output();
      EXPECT_EQ(count("         Small bright clusters (zingers) far above the rings ruled many of "
                      "their profiles, left out: a median filter, or a threshold mask at "),
                c.zingers ? 1 : 0)
          << console.output();
      if (c.zingers) {
        EXPECT_EQ(count("the wrong calibrant"), 0) << console.output();
        EXPECT_EQ(count("likely wrong"), 0) << console.output();
      }
      if (c.unjoined) {
        EXPECT_EQ(count("WARNING: Not every ring of the last cycle could be joined to the fit\n"),
                  1);
      }
      // However the rings come and go, the cycles are bounded.
      EXPECT_LE(last_cycle(), 40);
      EXPECT_EQ(count("WARNING: The refined geometry is not stored"), 1);
      // No key is stored by the refinement; leaving the keyboard menu
      // stores what it had before.
      if (c.route == kDirect) {
        for (const char* key : {"X_BEAM_CENTRE", "SAMPLE_DISTANCE", "TILT_ANGLE"}) {
          float value = 0.0f;
          int retstat = 0;
          IO_INQ_RKEYVALUE(key, value, retstat, status);
          EXPECT_NE(retstat, 0) << key;
        }
      } else {
        EXPECT_FLOAT_EQ(real_key("SAMPLE_DISTANCE"),
                        static_cast<float>(t.distance * c.form_distance));
      }
      continue;
    }
    EXPECT_NEAR(real_key("X_BEAM_CENTRE"), t.x_beam, c.centre_aim);
    EXPECT_NEAR(real_key("Y_BEAM_CENTRE"), t.y_beam, c.centre_aim);
    EXPECT_NEAR(real_key("SAMPLE_DISTANCE") / t.distance, 1.0, c.distance_aim);
    if (c.refine_wavelength) {
      EXPECT_NEAR(real_key("WAVELENGTH") / t.wavelength, 1.0, 0.0005);
    } else {
      EXPECT_FLOAT_EQ(real_key("WAVELENGTH"), static_cast<float>(t.wavelength));
    }
    // The same plane whichever sign the tilt angle has.
    double tilt = real_key("TILT_ANGLE") / kDeg;
    double rotation = real_key("TILT_ROTATION") / kDeg;
    if (tilt < 0.0) {
      tilt = -tilt;
      rotation += 180.0;
    }
    EXPECT_NEAR(tilt, t.tilt_angle, c.tilt_aim);
    if (c.tilted) {
      EXPECT_NEAR(std::remainder(rotation - t.tilt_rotation, 360.0), 0.0, 0.5) << rotation;
    }
    // Broad cerium dioxide rings 4 and 5 lie too close together to be
    // measured apart.
    if (std::string(c.scene) == "CeO2" || std::string(c.scene) == "CeO2 turned") {
      EXPECT_GE(count("left out of this cycle: 4 5"), 1) << console.output();
    }
    // On pixels of 800 microns rings 4 and 5, and 7 and 8, lie too close
    // together to give coordinates: one line says so.
    if (std::string(c.scene) == "CeO2 binned 8") {
      EXPECT_EQ(count("INFO: Rings too close to a neighbouring ring for the pixels, which give no "
                      "coordinates, left out of the fit: 4 5 7 8\n"),
                1)
          << console.output();
      // Left out for their neighbours, they are no rings that do not join.
      EXPECT_EQ(count("predicted well inside the image, do"), 0) << console.output();
    }
    // Rings 7 to 15 of lanthanum hexaboride lie beyond the image at 400 mm:
    // named once as such, never as too close to a neighbour.
    if (std::string(c.scene) == "LaB6 far") {
      EXPECT_EQ(count("INFO: Rings that do not reach the image: 7 8 9 10 11 12 13 14 15\n"),
                1)
          << console.output();
      EXPECT_EQ(count("INFO: Rings too close"), 0);
    }
    EXPECT_EQ(count("WARNING: The residual of the last cycle"), 0);
    EXPECT_EQ(count("WARNING: Problem fitting"), 0) << console.output();
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, KytCalibrantAccuracyTable,
                         ::testing::Range(0, kAccuracyTableShares));

// The remedy the zingers' refusal names works: a threshold mask at the
// level it gives over the image of cerium dioxide under 600 zingers stores
// the geometry within the aims, as it is and on a detector that adds an
// offset of 5000 to every pixel.  The zingers add 3 to 60 times the
// strongest ring's height to a pixel, the rings at most about that height
// over the background: the level lies between, above the offset.
TEST_F(KytCalibrantAccuracy, ZingersRefusalNamesAThresholdThatStoresTheGeometry) {
  const Scene& sc = scene("CeO2 zingers");
  const Lines answers = {"CERIUM DIOXIDE", "REFINE WAVELENGTH", "NO", "O.K."};
  for (const double offset : {0.0, 5000.0}) {
    SCOPED_TRACE(offset);
    Scene raised = sc;
    for (float& value : raised.data) value += static_cast<float>(offset);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    IO_DBDB.OUTPUT_FAILED = IoFailureFlag{};
    calibrate(raised, answers);
    ASSERT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    const std::string key = "a threshold mask at ";
    const std::size_t at = out.find(key);
    ASSERT_NE(at, std::string::npos) << out;
    const double level = std::atof(out.c_str() + at + key.size());
    EXPECT_GT(level, offset + 1.2 * (sc.rings.background + sc.rings.height));
    EXPECT_LT(level, offset + 3.0 * sc.rings.height);
    Scene masked = raised;
    for (std::size_t k = 0; k < masked.data.size(); ++k)
      if (masked.data[k] > level) masked.mask[k] = 1;
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    IO_DBDB.OUTPUT_FAILED = IoFailureFlag{};
    calibrate(masked, answers);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FALSE(static_cast<bool>(IO_DBDB.OUTPUT_FAILED)) << console.output();
    expect_geometry(sc.setup);
  }
}

// The wrong calibrant named on the image under 600 zingers: refused for
// what it measured of the calibrant, with no word of the zingers or their
// remedy (a threshold mask over them leaves the same refusal).  Silicon's
// rings lie on cerium dioxide's, and the image's 200 ring among them is
// none of silicon's.
TEST_F(KytCalibrantAccuracy, WrongCalibrantAmongZingersIsNotBlamedOnThem) {
  const Scene& sc = scene("CeO2 zingers");
  io_clear_database(status);
  kyt_calibrant_new_run();
  console.clear();
  IO_DBDB.OUTPUT_FAILED = IoFailureFlag{};
  calibrate(sc, {"SILICON", "REFINE WAVELENGTH", "NO", "O.K."});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(static_cast<bool>(IO_DBDB.OUTPUT_FAILED)) << console.output();
  IO_DBDB.OUTPUT_FAILED = false;
  EXPECT_FALSE(stored());
  EXPECT_EQ(count("WARNING: The refined geometry is not stored\n"), 1);
  EXPECT_GE(count("likely wrong"), 1) << console.output();
  EXPECT_EQ(count("zingers"), 0) << console.output();
  EXPECT_EQ(count("is the remedy"), 0);
  EXPECT_EQ(count("threshold mask"), 0);
}

// The right calibrant on images under thousands of zingers (on pixels
// twice as high as wide, or on a steep fall from the beam stop) gives one
// verdict whatever the clicks and the road (a macro from two sets of
// clicks, the window with the last click typed, so that the question
// whether to keep the geometry is asked and answered NO, the keyboard's
// FIT menu): the zingers spoil the fit, and the refusal says so with its
// remedy.  It never blames the calibrant: no ring it predicts is called
// absent, none is found that it does not predict, nor another phase's, nor
// are the rings it leaves out called weak.  Once the zingers the profile's
// outlier limit let through made peaks of their own, and a fit they left
// beyond its residual, smearing the rings it did not join, called them
// absent, each for some clicks only; on the steep fall the zingers' peaks
// beside the first ring, in a quarter or more of its band's sections, were
// named as another phase's rings.
TEST_F(KytCalibrantAccuracy, ZingersGiveOneReasonWhateverTheRoadAndTheClicks) {
  enum Way { kMacro, kWindow, kFitMenu };
  struct Road {
    double click_from, click_step;
    Way way;
    double form_distance;
  };
  const Road roads[] = {{20.0, 60.0, kMacro, 1.04},
                        {35.0, 50.0, kMacro, 1.04},
                        {20.0, 60.0, kWindow, 1.04},
                        {20.0, 60.0, kFitMenu, 0.97}};
  const char* const ways[] = {" macro", " window", " FIT menu"};
  const Lines answers = {"SILICON", "REFINE WAVELENGTH", "NO", "EXTRA ITERATIONS", "NO", "O.K."};
  for (const char* name : {"Si tall zingers", "Si tall zingers turned", "Si steep fall zingers"}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(name) + ways[road.way] + ", clicks from " +
                   std::to_string(road.click_from));
      Scene sc = scene(name);
      sc.click_from = road.click_from;
      sc.click_step = road.click_step;
      fresh();
      screen->wipe();
      if (road.way == kFitMenu) {
        calibrate_by_keyboard(sc, answers, road.form_distance, true);
      } else if (road.way == kWindow) {
        const KeepButtons q = keep_buttons(status);
        click(q.help_x, q.help_y);
        click(q.ok_x, q.ok_y);
        click(q.answers[1].x, q.answers[1].y);
        calibrate(sc, answers, road.form_distance, 1.0, true);
      } else {
        calibrate(sc, answers, road.form_distance);
      }
      ASSERT_EQ(status, ST_GOOD()) << console.output();
      if (road.way == kWindow) {
        // Asked for the residual, its HELP giving the zingers and their
        // remedy as the reason; NO kept nothing, and no script failed.
        EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
        EXPECT_TRUE(drew(" Doubted: RMS ")) << console.output();
        EXPECT_TRUE(drew("Small bright clusters (zingers) rule many"));
        EXPECT_TRUE(drew("filter, or a threshold mask at "));
        EXPECT_FALSE(drew("Likely causes"));
        EXPECT_FALSE(static_cast<bool>(IO_DBDB.OUTPUT_FAILED));
        EXPECT_EQ(count("INFO: The refined geometry is not stored\n"), 1) << console.output();
        EXPECT_EQ(count("WARNING: The refined geometry is not stored"), 0);
      } else {
        EXPECT_TRUE(static_cast<bool>(IO_DBDB.OUTPUT_FAILED)) << console.output();
        EXPECT_EQ(count("WARNING: The refined geometry is not stored\n"), 1);
      }
      IO_DBDB.OUTPUT_FAILED = false;
      if (road.way != kFitMenu) {
        EXPECT_FALSE(stored());
      }
      EXPECT_EQ(count("WARNING: The RMS residual of the final fit ("), 1) << console.output();
      EXPECT_EQ(count("         Small bright clusters (zingers) far above the rings ruled many of "
                      "their profiles, left out: a median filter, or a threshold mask at "),
                1)
          << console.output();
      EXPECT_EQ(count("The image shows no ring where the calibrant predicts"), 0) << console.output();
      EXPECT_EQ(count("the calibrant does not predict"), 0) << console.output();
      // Rings the fit leaves out are named without a cause it did not
      // measure.
      EXPECT_EQ(count("(weak rings, or too close to a neighbour"), 0) << console.output();
      EXPECT_EQ(count("do not join the fit: the calibrant"), 0) << console.output();
      EXPECT_EQ(count("likely wrong"), 0) << console.output();
      EXPECT_EQ(count("the wrong calibrant"), 0) << console.output();
    }
  }
}

// A user's file of 2.0 and 1.0 Angstroms, each repeated, one to a line, on
// cerium dioxide, the form's distance the one its first ring implies: the
// repeats are named and count once, the 1.0 ring gives nothing, and the
// geometry, resting on one ring, is refused, nothing stored.
TEST_F(KytCalibrantAccuracy, RepeatedValuesOfAUserFileCountOnce) {
  const Scene& sc = scene("CeO2");
  const fs::path user = dir / "repeated.Ds";
  {
    std::ofstream out(user);
    for (const char* d : {"2.0", "2.0", "1.0", "1.0", "1.0", "1.0"}) out << d << '\n';
  }
  io_clear_database(status);
  kyt_calibrant_new_run();
  console.clear();
  IO_DBDB.OUTPUT_FAILED = false;
  calibrate(sc, {"USER DEFINED", user.string(), "REFINE WAVELENGTH", "NO", "EXTRA ITERATIONS",
                 "NO", "O.K."},
            0.63, 1.0);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(count("WARNING: In " + user.string() +
                  ", lines 2 4 5 6 repeat the D-spacing of an earlier line: the same ring, "
                  "counted once\n"),
            1);
  EXPECT_EQ(count("WARNING: The geometry rests on 1 ring(s), too few to determine the refined "
                  "values\n"),
            1)
      << console.output();
  EXPECT_EQ(count("WARNING: The refined geometry is not stored\n"), 1);
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
  int retstat = 0;
  float distance = 0.0f;
  IO_INQ_RKEYVALUE("SAMPLE_DISTANCE", distance, retstat, status);
  EXPECT_NE(retstat, 0) << distance;
}

// Every calibrant of the program named for the rings of every other on
// small images of coarse pixels (256 x 256 of 800 microns at 250 mm,
// 0.7 Angstrom, tilted 2 degrees), clicked on the image's ring nearest the
// spacing of the named calibrant's first ring (the ring the program asks
// for).  A wrong calibrant is not stored, under a macro, but where its
// lattice explains every ring of the image.  Cerium dioxide's rings hold
// silicon's, 0.42 % further out (a distance): named for silicon's image,
// it is refused for its 200 ring, which the image lacks (once stored 0.4 %
// off), and silicon named for cerium dioxide's for the cerium dioxide 200
// ring among its own.  Sodium
// chloride named for cerium dioxide is stored: both lattices are
// face-centred, their rings of the same ratios, and the 111 ring, which
// the salt's table leaves out, is the salt's own.  Some wrong pairs stop at the
// first ring, with a warning, before any cycle.  Sodium chloride named for
// lanthanum hexaboride joins two rings well (the 200 and 220 spacings
// stand as the 110 and 200 do); its other rings on the image lie too
// close to their neighbours for the pixels, and the image's 111 ring lies
// among those of its fit where its lattice has a reflection (6) it does
// not predict.  The right calibrant on the same images is stored within the
// aims; paraffin wax's two rings lie 6.5 pixels apart on these pixels,
// closer than its first ring's band can be measured in, and it stops at
// the first ring.
TEST_F(KytCalibrantAccuracy, WrongCalibrantsOnCoarsePixelsAreNotStored) {
  const char* items[] = {"ALUMINA (Al2O3)", "CERIUM DIOXIDE", "LANTHANUM HEXABORIDE",
                         "PARAFFIN WAX", "SODIUM CHLORIDE", "SILICON"};
  const CalibrantSetup t = calibrant_coarse_detector();
  const auto uniform_ratio = [](const std::string& a, const std::string& b) {
    return a == "CERIUM DIOXIDE" && b == "SILICON";
  };
  for (const char* image : items) {
    CalibrantRings r;
    r.d = spacings(image);
    r.fwhm = 0.2;
    Scene sc(t, r);
    for (const char* named : items) {
      SCOPED_TRACE(std::string(named) + " named for " + image);
      const std::vector<double> asked = spacings(named);
      sc.clicked_d = r.d[0];
      for (double d : r.d)
        if (std::fabs(d - asked[0]) < std::fabs(sc.clicked_d - asked[0])) sc.clicked_d = d;
      io_clear_database(status);
      kyt_calibrant_new_run();
      console.clear();
      IO_DBDB.OUTPUT_FAILED = false;
      calibrate(sc, {named, "REFINE WAVELENGTH", "NO", "EXTRA ITERATIONS", "NO", "O.K."});
      EXPECT_EQ(status, ST_GOOD()) << console.output();
      status = ST_GOOD();
      const bool failed = IO_DBDB.OUTPUT_FAILED;
      IO_DBDB.OUTPUT_FAILED = false;
      float distance = 0.0f;
      int retstat = 0;
      IO_INQ_RKEYVALUE("SAMPLE_DISTANCE", distance, retstat, status);
      const bool stored = retstat == 0;
      const std::string pair = std::string(named) + "/" + image;
      if (pair == "PARAFFIN WAX/PARAFFIN WAX") {
        EXPECT_FALSE(stored);
        EXPECT_EQ(count("WARNING: Too few coordinates found on the first ring\n"), 1)
            << console.output();
      } else if (std::string(named) == image) {
        EXPECT_FALSE(failed) << console.output();
        expect_geometry(t);
      } else if (uniform_ratio(named, image)) {
        EXPECT_TRUE(failed) << console.output();
        EXPECT_FALSE(stored);
        EXPECT_EQ(count("WARNING: The image shows no ring where the calibrant predicts its "
                        "ring 2, "),
                  1)
            << console.output();
      } else if (pair == "SODIUM CHLORIDE/CERIUM DIOXIDE") {
        EXPECT_FALSE(failed) << console.output();
        EXPECT_TRUE(stored);
      } else {
        EXPECT_FALSE(stored) << console.output();
        EXPECT_GE(count("WARNING: "), 1);
        if (failed) {
          EXPECT_EQ(count("WARNING: The refined geometry is not stored\n"), 1);
        }
      }
      if (pair == "SODIUM CHLORIDE/LANTHANUM HEXABORIDE") {
        EXPECT_TRUE(failed);
        EXPECT_EQ(count(", among the rings of the fit, that the calibrant does not predict: "),
                  1)
            << console.output();
        EXPECT_EQ(count("         The geometry rests on 2 ring(s): too few to tell the "
                        "calibrant (RMS residual "),
                  1);
      }
    }
  }
}

// The ring the image shows where the calibrant predicts none is read from
// the image's radial profile, which what is no ring must neither make nor
// make one: a lone unmasked hot pixel (a million counts on rings of a
// thousand, 76 pixels out between alumina's first two rings), nor the
// edge of an unmasked beam stop's shadow (30 pixels across its disc,
// reading 2 on a background of 10 under rings of 10).  On the coarse
// pixels above, the right alumina, resting on rings 1 and 7, is stored
// without a warning.
TEST_F(KytCalibrantAccuracy, ArtefactsMakeNoUnpredictedRing) {
  const CalibrantSetup t = calibrant_coarse_detector();
  CalibrantRings r;
  r.d = spacings("ALUMINA (Al2O3)");
  r.fwhm = 0.2;
  // Pixel (IX, IY), 1-based, centred at (IX - 0.5, IY - 0.5).
  const auto at = [&](int ix, int iy) {
    return static_cast<std::size_t>((iy - 1) * t.nx + (ix - 1));
  };
  for (const bool hot_pixel : {true, false}) {
    SCOPED_TRACE(hot_pixel ? "hot pixel" : "beam stop");
    r.height = hot_pixel ? 1000.0 : 10.0;
    Scene sc(t, r);
    if (hot_pixel)
      sc.data[at(205, 128)] = 1.0e6f;
    else
      calibrant_beam_stop(t, 30.0, -45.0, 3.0, 2.0f, sc.data);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    IO_DBDB.OUTPUT_FAILED = false;
    calibrate(sc, {"ALUMINA (Al2O3)", "REFINE WAVELENGTH", "NO", "EXTRA ITERATIONS", "NO",
                   "O.K."});
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    status = ST_GOOD();
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED) << console.output();
    IO_DBDB.OUTPUT_FAILED = false;
    EXPECT_EQ(count("WARNING"), 0);
    // Its rings between, too close to their neighbours for the pixels, are
    // left out for them: no rings that do not join.
    EXPECT_EQ(count("INFO: Rings too close to a neighbouring ring for the pixels, which give no "
                    "coordinates, left out of the fit:"),
              1)
        << console.output();
    EXPECT_EQ(count("predicted well inside the image"), 0);
    expect_geometry(t);
  }
}

// The tilt's side: the first ring's ellipse lies the same way for a tilt
// towards a rotation and towards the opposite one.  Sharp cerium dioxide
// rings on 768 x 768 pixels of 100 microns at 75 mm, tilted towards
// twelve rotations 30 degrees apart, each calibrate within the aims.
// Tilted 10 degrees towards 120 to -90 degrees they were once refused
// every time: cycle 1 started on the other side and the fit settled on
// its mirror image.
class KytCalibrantTiltSide : public KytCalibrantAccuracy {
 protected:
  // SCALE shrinks the detector and the distance alike: the rings keep
  // their angles and lie the same way on fewer pixels.
  void calibrates_towards(double tilt, const std::vector<double>& rotations,
                          double scale = 1.0) {
    CalibrantRings r;
    r.d = spacings("CERIUM DIOXIDE");
    r.fwhm = 0.05;
    for (double rotation : rotations) {
      SCOPED_TRACE(rotation);
      CalibrantSetup s;
      s.nx = s.ny = static_cast<int>(std::lround(768 * scale));
      s.distance = 0.075 * scale;
      s.x_beam = 397.81 * scale;
      s.y_beam = 368.04 * scale;
      s.tilt_angle = tilt;
      s.tilt_rotation = rotation;
      const Scene sc(s, r);
      io_clear_database(status);
      kyt_calibrant_new_run();
      console.clear();
      IO_DBDB.OUTPUT_FAILED = false;
      calibrate(sc, {"CERIUM DIOXIDE", "REFINE WAVELENGTH", "NO", "O.K."});
      EXPECT_EQ(status, ST_GOOD()) << console.output();
      if (status != ST_GOOD()) {
        status = ST_GOOD();
        continue;
      }
      EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED) << console.output();
      IO_DBDB.OUTPUT_FAILED = false;
      expect_geometry(s);
    }
  }
  const std::vector<double> twelve = {-150.0, -120.0, -90.0, -60.0, -30.0, 0.0,
                                      30.0,   60.0,   90.0,  120.0, 150.0, 180.0};
};

// At 3 and 6 degrees, on 512 x 512 pixels at 50 mm: the same angles on
// fewer pixels.
TEST_F(KytCalibrantTiltSide, ThreeDegreesTowardsEveryRotation) {
  calibrates_towards(3.0, twelve, 2.0 / 3.0);
}
TEST_F(KytCalibrantTiltSide, SixDegreesTowardsEveryRotation) {
  calibrates_towards(6.0, twelve, 2.0 / 3.0);
}
TEST_F(KytCalibrantTiltSide, TenDegreesTowardsEveryRotation) { calibrates_towards(10.0, twelve); }
// Beyond the 10 degrees cycle 1 starts from, once on the right side.
TEST_F(KytCalibrantTiltSide, TwentyDegreesFromATenDegreeStart) {
  calibrates_towards(20.0, {-120.0, -30.0, 60.0, 150.0});
}
// Tilts of wide-angle detectors: 512 x 512 pixels of 344 microns at 160
// mm, 0.7 Angstrom.  Started from 10 degrees with the beam at the first
// ring's ellipse's centre, cycle 1 ended near 15 degrees at several pixels
// RMS and every run was refused; 24 degrees too.
TEST_F(KytCalibrantTiltSide, SteepTiltsTowardsSeveralRotations) {
  struct Case {
    const char* item;
    double tilt, rotation;
  };
  const Case cases[] = {
      {"CERIUM DIOXIDE", 25.0, -100.0}, {"CERIUM DIOXIDE", 25.0, 110.0},
      {"CERIUM DIOXIDE", 30.0, 20.0},   {"CERIUM DIOXIDE", 30.0, -160.0},
      {"LANTHANUM HEXABORIDE", 25.0, 50.0}, {"LANTHANUM HEXABORIDE", 30.0, -100.0},
      // At 35 degrees ring 1 measured about the circle of its ellipse's
      // mean radius took in ring 2, and the steep start was never tried.
      {"CERIUM DIOXIDE", 35.0, 80.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.tilt) + " towards " +
                 std::to_string(c.rotation));
    CalibrantRings r;
    r.d = spacings(c.item);
    r.fwhm = 0.05;
    CalibrantSetup s;
    s.nx = s.ny = 512;
    s.pixel = 344.0e-6;
    s.distance = 0.16;
    s.x_beam = 259.37;
    s.y_beam = 251.71;
    s.tilt_angle = c.tilt;
    s.tilt_rotation = c.rotation;
    const Scene sc(s, r);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    IO_DBDB.OUTPUT_FAILED = false;
    calibrate(sc, {c.item, "REFINE WAVELENGTH", "NO", "FULL INFO", "YES", "O.K."});
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED) << console.output();
    IO_DBDB.OUTPUT_FAILED = false;
    expect_geometry(s);
    EXPECT_EQ(count("WARNING"), 0);
    // The start the ellipse gives says the tilt it starts from: the
    // detector's, not the ellipse's own axes' angle (half a degree or more
    // beyond it, here).
    std::smatch m;
    const std::string out = console.output();
    ASSERT_TRUE(std::regex_search(
        out, m, std::regex(R"(Cycle 1 again from the first ring.s ellipse: tilt\s+(\S+) degrees)")))
        << out;
    EXPECT_NEAR(std::stod(m[1].str()), c.tilt, 0.2);
  }
}

// With the wavelength free, fits of cycle 1 from a start the run gives up
// stop at their bound of calls; the kept fit converges and is stored
// within the aims.  Those fits are no warning: one INFO line says that the
// refinement recovered from them.  Sharp cerium dioxide rings on 512 x 512
// pixels of 100 microns at 100 mm, tilted 22 degrees towards 150 degrees.
TEST_F(KytCalibrantAccuracy, IntermediateFitsThatStopShortAreNoWarning) {
  CalibrantRings r;
  r.d = spacings("CERIUM DIOXIDE");
  r.fwhm = 0.05;
  CalibrantSetup s;
  s.nx = s.ny = 512;
  s.distance = 0.1;
  s.x_beam = 259.37;
  s.y_beam = 251.71;
  s.tilt_angle = 22.0;
  s.tilt_rotation = 150.0;
  const Scene sc(s, r);
  IO_DBDB.OUTPUT_FAILED = false;
  calibrate(sc, {"CERIUM DIOXIDE", "O.K."}, 1.0);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.OUTPUT_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
  EXPECT_EQ(count("WARNING"), 0) << console.output();
  EXPECT_EQ(count(" run(s) of the intermediate fits stopped before converging; the refinement "
                  "recovered from them: the kept fit converged\n"),
            1);
  expect_geometry(s);
  EXPECT_NEAR(real_key("WAVELENGTH") / s.wavelength, 1.0, 0.0005);
}

// What the images of the harder cases hold, judged by the generator's own
// refinement (no code of the calibration): fitted to points on the true
// rings at the sections' azimuths where the image shows them, from a start
// 2 pixels, 1 % and half a degree off, it finds the geometry again, and
// points scattered by 0.02 pixel across their rings (about what the
// search measures on these images) would leave it well inside the aims.
TEST(KytCalibrantImages, PartialAndFewRingsDetermineTheGeometry) {
  for (const char* name : {"LaB6 far", "CeO2 corner", "Si noisy"}) {
    SCOPED_TRACE(name);
    const Scene& sc = scene(name);
    const CalibrantSetup& t = sc.setup;
    std::vector<std::array<double, 2>> points;
    std::vector<double> angles;
    for (double d : sc.rings.d) {
      if (!(t.wavelength < 2.0 * d)) continue;
      const double two_theta = calibrant_ring_angle(t, d);
      for (int s = 0; s < 90; ++s) {
        const auto p = calibrant_ring_point(t, two_theta, (s + 0.5) * 4.0 * kDeg);
        const bool on = p[0] > 0.0 && p[0] < t.nx && p[1] > 0.0 && p[1] < t.ny;
        if (!on || sc.data[static_cast<std::size_t>(p[1]) * t.nx +
                           static_cast<std::size_t>(p[0])] < 5.0f)
          continue;  // off the image, or in the beam stop's shadow
        points.push_back(p);
        angles.push_back(two_theta);
      }
    }
    CalibrantSetup start = t;
    start.x_beam += 2.0;
    start.y_beam -= 1.5;
    start.distance *= 1.01;
    start.tilt_rotation += 10.0;
    start.tilt_angle += 0.5;
    const CalibrantPointFit fit = calibrant_fit_points(start, points, angles);
    EXPECT_NEAR(fit.setup.x_beam, t.x_beam, 1.0e-6);
    EXPECT_NEAR(fit.setup.y_beam, t.y_beam, 1.0e-6);
    EXPECT_NEAR(fit.setup.distance / t.distance, 1.0, 1.0e-9);
    EXPECT_NEAR(fit.setup.tilt_rotation, t.tilt_rotation, 1.0e-5);
    EXPECT_NEAR(fit.setup.tilt_angle, t.tilt_angle, 1.0e-6);
    const double scatter = 0.02;
    EXPECT_LT(fit.unit_errors[0] * scatter, 0.01);
    EXPECT_LT(fit.unit_errors[1] * scatter, 0.01);
    EXPECT_LT(fit.unit_errors[2] * scatter / t.distance, 0.0001);
    EXPECT_LT(fit.unit_errors[3] * scatter, 0.25);
    EXPECT_LT(fit.unit_errors[4] * scatter, 0.005);
    std::printf("%s: %zu points; standard errors per pixel of scatter: centre %.4f %.4f px, "
                "distance %.5f %%, rotation %.3f deg, tilt %.4f deg\n",
                name, points.size(), fit.unit_errors[0], fit.unit_errors[1],
                fit.unit_errors[2] / t.distance * 100.0, fit.unit_errors[3], fit.unit_errors[4]);
  }
}

// A last cycle far worse than an earlier one on fewer rings is kept, with
// a warning (and then refused by the fit-quality check): the image holds
// rings 5 and 6 of a calibrant file 0.4 % away from where the file puts them, so the final cycle, on six rings, cannot
// fit them all, while cycle 1 fitted four true rings.
TEST_F(KytCalibrantAccuracy, LastCycleFarWorseThanOneOnFewerRingsIsKeptWithAWarning) {
  CalibrantSetup s = calibrant_small_detector();
  const CalibrantMisfit misfit = calibrant_misfit();
  const Scene sc(s, misfit.rings);
  const std::string user = calibrant_file("six.Ds", misfit.file);
  calibrate(sc, {"USER DEFINED", user, "REJECT OUTLIERS", "NO", "REFINE WAVELENGTH",
                 "NO", "O.K."});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(count("WARNING: The residual of the last cycle ("), 1) << console.output();
  EXPECT_EQ(count("is more than 4 times that of cycle 1 ("), 1);
  EXPECT_EQ(count("pixels) on fewer rings: check the rings of the last cycle"), 1);
  EXPECT_EQ(count("(left out)"), 0);
  // The kept geometry is the last cycle's, on all six rings, and its fit is
  // beyond what its rings allow: under the macro nothing is stored and the
  // caller gets its own distance back.
  EXPECT_EQ(count("WARNING: The RMS residual of the final fit ("), 1);
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
  EXPECT_FLOAT_EQ(distance, static_cast<float>(s.distance * 1.04));
  float value = 0.0f;
  int retstat = 0;
  IO_INQ_RKEYVALUE("SAMPLE_DISTANCE", value, retstat, status);
  EXPECT_NE(retstat, 0);
}

// A ring that spoils a cycle is left out of its next fit: lanthanum
// hexaboride's every ring, calibrated with a file that lacks its 320 ring
// (d = 1.15293 Angstroms), whose flank then lies in the band of the 321
// ring (the file's ring 12).
TEST_F(KytCalibrantAccuracy, RingThatSpoilsACycleIsLeftOutOfItsNextFit) {
  const Scene& sc = scene("LaB6");
  const CalibrantSetup& t = sc.setup;
  const fs::path user = dir / "lab6.Ds";
  {
    std::ofstream out(user);
    for (double d : {4.15695, 2.939408, 2.400016, 2.078475, 1.859045, 1.697068, 1.469704,
                     1.38565, 1.314543, 1.253368, 1.200008, 1.110992, 1.039237, 1.008209,
                     0.9798025})
      out << d << '\n';
  }
  calibrate(sc, {"USER DEFINED", user.string(), "REFINE WAVELENGTH", "NO", "FULL INFO", "NO",
                 "O.K."});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::string left_out = " left out of the next fit of this cycle: its RMS residual (";
  EXPECT_GE(count("INFO: Ring 12" + left_out), 1) << console.output();
  // The one warning: the image shows the ring the file lacks, and ring
  // 12 beside it does not join.
  EXPECT_EQ(count("WARNING"), 1) << console.output();
  EXPECT_EQ(count("WARNING: The rings the calibrant predicts do not join the fit: the calibrant, "
                  "the wavelength or the pixel size is likely wrong\n"),
            1);
  std::smatch m;
  const std::string said = console.output();
  ASSERT_TRUE(std::regex_search(
      said, m,
      std::regex(R"(Ring 12, predicted well inside the image, does not join the fit, and the )"
                 R"(image shows a ring (\S+) pixels out \(untilted\) that the calibrant does )"
                 R"(not predict)")));
  // Where the 320 ring lies: D tan(2-theta) in pixels.
  EXPECT_NEAR(std::stod(m[1].str()),
              t.distance * std::tan(2.0 * std::asin(t.wavelength / (2.0 * 1.15293e-10))) /
                  t.pixel,
              3.0);
  EXPECT_EQ(count(", ring 12: coordinates = "), 1);
  EXPECT_EQ(count("(left out)"), 1);
  expect_geometry(t);
  // The ring left out keeps its coordinates in the store (where the rings
  // of the last cycle lie in their order, each with its d-spacing): as
  // many as the results name.
  const std::string out = console.output();
  const std::string line = ", ring 12: coordinates = ";
  const std::size_t at = out.find(line);
  ASSERT_NE(at, std::string::npos);
  const int named = std::stoi(out.substr(at + line.size(), 3));
  EXPECT_GT(named, 0);
  int stored = -1;
  for (int j = 0; j < kKytMaxRings; ++j)
    if (std::fabs(DRAV_KYT_COMRINGS.D[j] - 1.110992e-10f) < 1.0e-15f) stored = j;
  ASSERT_GE(stored, 0);
  EXPECT_EQ(DRAV_KYT_COMRINGS.N[stored], named);
}

// A calibrant file that gives one spacing five times: one ring, with no
// neighbour to bound its band, whose fit leaves the tilt undetermined.
// The next cycle's band is the cycle's: the run goes on, where a band
// sized from the unknown spread of that fit's predictions had no end and
// failed on its allocation.
TEST_F(KytCalibrantAccuracy, RingWithoutNeighboursKeepsItsBand) {
  CalibrantSetup s = calibrant_small_detector();
  s.tilt_angle = 3.0;
  s.tilt_rotation = 40.0;
  CalibrantRings r;
  r.d = {3.1355e-10};
  r.fwhm = 0.3;
  const fs::path user = dir / "one.Ds";
  std::ofstream(user) << "3.1355\n3.1355\n3.1355\n3.1355\n3.1355\n";
  io_clear_database(status);
  kyt_calibrant_new_run();
  const Scene sc(s, r);
  calibrate(sc, {"USER DEFINED", user.string(), "O.K."}, 1.0);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
}

// A refinement's rings replace every ring of the one before, and the
// store holds only the rings measured: a store that a fit of fifteen rings
// left full holds, after a refinement on five rings of which the last two
// lie too close together to be measured (0.75 pixel either side of 125.75
// pixels; ring 3 lies at 114.9), rings 1 to 3 and no other.  The pair is
// searched beside ring 3 for its flanks, and gives coordinates there: they
// are not the store's.
TEST_F(KytCalibrantAccuracy, NewRefinementKeepsNoRingOfTheLast) {
  KytComRings& store = DRAV_KYT_COMRINGS;
  for (int k = 0; k < kKytMaxRings; ++k) {
    store.N[k] = 90;
    store.D[k] = 1.0e-10f * static_cast<float>(k + 1);
  }
  CalibrantRings r;
  r.d = {3.1355e-10, 1.9201e-10, 1.6375e-10, 1.5234e-10, 1.5081e-10};
  r.fwhm = 0.3;
  const fs::path user = dir / "five.Ds";
  std::ofstream(user) << "3.1355\n1.9201\n1.6375\n1.5234\n1.5081\n";
  const Scene sc(calibrant_small_detector(), r);
  calibrate(sc, {"USER DEFINED", user.string(), "REFINE WAVELENGTH", "NO", "O.K."});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(count("left out of this cycle: 4 5\n"), 1) << console.output();
  for (int k = 0; k < kKytMaxRings; ++k) {
    SCOPED_TRACE(k + 1);
    if (k < 3) {
      EXPECT_GT(store.N[k], 60);
      EXPECT_FLOAT_EQ(store.D[k], static_cast<float>(r.d[static_cast<std::size_t>(k)]));
    } else {
      EXPECT_EQ(store.N[k], 0);
      EXPECT_EQ(store.D[k], 0.0f);
    }
  }
}

// The guard against a spoiling ring on the fewest rings it judges, three,
// with the distance and the wavelength held at their true values so that
// a ring off its d-spacing cannot be fitted away: ring 3 of the image lies
// at a d-spacing the file does not give, and its residual is the distance
// between the two rings, D (tan 2-theta - tan 2-theta').  0.5 % off, about
// 0.67 pixel: left out.  On the right d-spacing every ring takes part;
// 0.12 % off, about 0.16 pixel, many times the others' residuals but under
// the 0.25 pixel floor, too.
TEST_F(KytCalibrantAccuracy, ThreeRingsAreEnoughToLeaveOneOutAndTinyResidualsNever) {
  struct Case {
    const char* name;
    double ring3;  // the image's d-spacing of ring 3 over the file's
    int left_out;
  };
  const Case cases[] = {
      {"0.5 % off", 1.005, 1},
      {"right table", 1.0, 0},
      {"0.12 % off", 1.0012, 0},
  };
  CalibrantSetup s = calibrant_small_detector();
  const std::vector<double> file = {3.1355e-10, 1.9201e-10, 1.6375e-10};
  const fs::path user = dir / "three.Ds";
  {
    std::ofstream out(user);
    for (double d : file) out << d * 1.0e10 << '\n';
  }
  const auto radius = [&](double d) {
    return s.distance * std::tan(2.0 * std::asin(s.wavelength / (2.0 * d))) / s.pixel;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    CalibrantRings r;
    r.d = file;
    r.d[2] *= c.ring3;
    r.fwhm = 0.3;
    const Scene sc(s, r);
    calibrate(sc, {"USER DEFINED", user.string(), "REJECT OUTLIERS", "NO", "REFINE DISTANCE",
                   "NO", "REFINE WAVELENGTH", "NO", "FULL INFO", "NO", "O.K."},
              1.0);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(count(" left out of the next fit of this cycle"), c.left_out) << console.output();
    EXPECT_EQ(count("INFO: Ring 3 left out of the next fit"), c.left_out);
    // Every ring's residual in the results, in pixels.
    const std::string out = console.output();
    for (int ring = 1; ring <= 3; ++ring) {
      const std::string line = ", ring  " + std::to_string(ring) + ": coordinates = ";
      const std::size_t at = out.rfind(line);
      ASSERT_NE(at, std::string::npos) << ring;
      const std::size_t rms = out.find("RMS residual (pixels) = ", at);
      const double pixels = std::stod(out.substr(rms + 24, 12));
      const double off = ring < 3 ? 0.0 : std::fabs(radius(file[2] * c.ring3) - radius(file[2]));
      EXPECT_NEAR(pixels, off, 0.05 + 0.1 * off) << ring;
    }
  }
}

// ------------------------------------------------------------ untilted cycles

// With the tilt held at 0 (REFINE TILT off) and narrow rings, every cycle
// searches the circles of its prediction: ring k about the beam centre at
// D tan(2-theta_k) (ring 1 of cycle 1 at the mean radius of the clicked
// ring), an eighth of the larger clicked radius either side in cycle 1 and
// half that in the cycles after it, each ring's peak placed by the profile
// fit.  The reference below takes
// those steps with the same search and fits, as many times as the
// refinement fitted: every fit must see the same coordinates, so the sums
// of squares, the last cycle's coordinates and the geometry handed back are
// the reference's to the last bit.
TEST_F(KytCalibrantAccuracy, UntiltedCyclesSearchTheCirclesOfTheirPrediction) {
  struct Case {
    const char* name;
    bool extra, reject, refine_distance;
    int clicks;
  };
  const Case cases[] = {
      {"final cycle repeated", false, true, true, 6},
      {"extra cycles", true, false, true, 6},
      {"distance fixed, wavelength free", false, true, false, 6},
      {"four clicks: a circle", false, true, true, 4},
  };
  const Scene& sc = scene("Si");
  float d[kKytMaxCalibrantRings];
  int number = 0;
  kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, number, d);
  const float pixel = static_cast<float>(sc.setup.pixel);
  const float long_distance = static_cast<float>(sc.setup.distance * 1.04);
  const float form_wavelength = static_cast<float>(sc.setup.wavelength);
  // The lines of the fits written since the console was last cleared.
  auto fit_lines = [this] {
    std::istringstream in(console.output());
    Lines found;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("INFO: Sum of squares = ", 0) == 0 ||
          line.rfind("INFO: Number of function calls = ", 0) == 0)
        found.push_back(line);
    return found;
  };
  static KytComRings refined;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A distance held 4 % long leaves no wavelength that puts every ring
    // in its place: the fixed distance is the true one.
    const float form_distance =
        c.refine_distance ? long_distance : static_cast<float>(sc.setup.distance);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    // The clicks, as floats both ways.
    Lines answers = sc.clicks();
    answers[0] = std::to_string(c.clicks);
    answers.resize(1 + 2 * static_cast<std::size_t>(c.clicks));
    std::vector<float> clicks;
    for (std::size_t i = 1; i < answers.size(); ++i) {
      clicks.push_back(std::stof(answers[i]));
      char text[32];
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(clicks.back()));
      answers[i] = text;
    }
    Lines form = {"SILICON", "FULL INFO", "NO", "REFINE TILT", "NO", "REJECT OUTLIERS",
                  c.reject ? "YES" : "NO", "EXTRA ITERATIONS", c.extra ? "YES" : "NO"};
    if (c.refine_distance) {
      form.insert(form.end(), {"REFINE WAVELENGTH", "NO"});
    } else {
      form.insert(form.end(), {"REFINE DISTANCE", "NO"});
    }
    form.push_back("O.K.");
    form.insert(form.end(), answers.begin(), answers.end());
    play(form);
    float x_pixel = pixel, y_pixel = pixel, distance = form_distance;
    float wavelength = form_wavelength, x_beam = 0.0f, y_beam = 0.0f, rotation = 0.0f;
    float tilt = 0.0f, polarisation = 0.99f;
    KYT_CALIBRANT(false, sc.setup.nx, sc.setup.ny, 1, 1, sc.setup.nx, sc.setup.ny,
                  sc.axis_x.data(), sc.axis_y.data(), sc.data.data(), sc.mask.data(), "rings",
                  "x", "y", "z", x_pixel, y_pixel, 1.0f, distance, polarisation, x_beam, y_beam,
                  wavelength, rotation, tilt, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_EQ(count("WARNING: The residual of the last cycle"), 0) << console.output();
    ASSERT_EQ(count("INFO: Rings too close"), 0);
    const Lines fits = fit_lines();
    refined = DRAV_KYT_COMRINGS;

    // The reference.  First ring: the clicked ellipse (a circle from four
    // clicks), then the ellipse of the ring measured all round.
    console.clear();
    KytComRings& store = DRAV_KYT_COMRINGS;
    std::vector<float> xs, ys;
    for (std::size_t i = 0; i < clicks.size(); i += 2) {
      xs.push_back(clicks[i] * pixel);
      ys.push_back(clicks[i + 1] * pixel);
    }
    float xc = 0.0f, yc = 0.0f, r1 = 0.0f, r2 = 0.0f, angle = 0.0f, error = 0.0f;
    if (c.clicks <= 4) {
      KYT_LSQCIRCLE(60, c.clicks, xs.data(), ys.data(), xc, yc, r1, error, status);
      r2 = r1;
    } else {
      KYT_LSQELLIPSE(60, c.clicks, xs.data(), ys.data(), xc, yc, r1, r2, angle, error, status);
    }
    const float h = std::max(r1, r2) * 0.125f;
    float radii[kKytMaxRings] = {(r1 + r2) * 0.5f};
    const float first_radius = radii[0];
    // Each ring's tan(2-theta) at the wavelength of the search, which with
    // its radius gives the distance its profile is seen in 2-theta from.
    auto search = [&](int n, float half_width, float wavelength) {
      float tans[kKytMaxRings], halves[kKytMaxRings];
      for (int k = 0; k < n; ++k)
        tans[k] = static_cast<float>(
            std::tan(2.0 * std::asin(static_cast<double>(wavelength) / (2.0 * d[k]))));
      std::fill(halves, halves + kKytMaxRings, half_width);
      kyt_find_predicted_rings(false, sc.setup.nx, sc.setup.ny, 1, 1, sc.setup.nx, sc.setup.ny,
                               sc.data.data(), sc.mask.data(), pixel, pixel, xc, yc, 0.0f, 0.0f,
                               n, radii, tans, halves, 90, false, kKytMaxRingCoordinates,
                               store.N, &store.X[0][0], &store.Y[0][0], &store.W[0][0],
                               &store.A[0][0], status, true);
    };

    search(1, h, form_wavelength);
    KYT_LSQELLIPSE(kKytMaxRingCoordinates, store.N[0], store.X[0], store.Y[0], xc, yc, r1, r2,
                   angle, error, status);
    ASSERT_EQ(status, ST_GOOD());
    const double first_two_theta = 2.0 * std::asin(static_cast<double>(form_wavelength) / (2.0 * d[0]));
    float ref_distance = form_distance, ref_wavelength = form_wavelength;
    if (c.refine_distance) {
      ref_distance = static_cast<float>(std::min(r1, r2) / std::tan(first_two_theta));
    } else {
      ref_wavelength = static_cast<float>(
          2.0 * d[0] * std::sin(0.5 * std::atan2(static_cast<double>(std::min(r1, r2)),
                                                 static_cast<double>(ref_distance))));
    }
    // The cycles: 4 rings, (7, 11,) then 15, the last as often as the
    // refinement fitted.
    std::vector<int> rings = {4};
    if (c.extra) rings.insert(rings.end(), {7, 11});
    rings.push_back(15);
    const std::size_t runs = fits.size() / (c.reject ? 4 : 2);
    ASSERT_GE(runs, rings.size());
    float rotation_ref = 0.0f, tilt_ref = 0.0f, rms = 0.0f;
    for (std::size_t cycle = 0; cycle < runs; ++cycle) {
      const int n = rings[std::min(cycle, rings.size() - 1)];
      for (int k = 0; k < n; ++k)
        radii[k] = static_cast<float>(
            static_cast<double>(ref_distance) *
            std::tan(2.0 * std::asin(static_cast<double>(ref_wavelength) / (2.0 * d[k]))));
      if (cycle == 0) radii[0] = first_radius;
      search(n, cycle == 0 ? h : h * 0.5f, ref_wavelength);
      KYT_FITCALIBRANT(false, kKytMaxRings, n, d, false, 1.0f, c.reject, 4.0f, true,
                       c.refine_distance, !c.refine_distance, false, ref_distance,
                       ref_wavelength, xc, yc, rotation_ref, tilt_ref, rms, status);
      ASSERT_EQ(status, ST_GOOD());
    }
    EXPECT_EQ(fit_lines(), fits);
    for (int k = 0; k < kKytMaxRings; ++k) {
      ASSERT_EQ(store.N[k], refined.N[k]) << k;
      for (int i = 0; i < store.N[k]; ++i) {
        EXPECT_EQ(store.X[k][i], refined.X[k][i]);
        EXPECT_EQ(store.Y[k][i], refined.Y[k][i]);
      }
    }
    EXPECT_EQ(x_beam, xc);
    EXPECT_EQ(y_beam, yc);
    EXPECT_EQ(distance, ref_distance);
    EXPECT_EQ(wavelength, ref_wavelength);
  }
}

// ------------------------------------------------------------ search bands

TEST(KytPredictedRings, UntiltedSearchGivesTheCircularSearchsCoordinates) {
  CalibrantSetup s;
  s.nx = s.ny = 300;
  s.distance = 0.05;
  s.x_beam = 151.3;
  s.y_beam = 148.8;
  s.tilt_angle = 1.0;  // the image's rings are not circles; the search is
  s.tilt_rotation = 40.0;
  CalibrantRings r;
  r.d = spacings("SILICON");
  r.fwhm = 0.3;
  const std::vector<float> data = calibrant_image(s, r);
  std::vector<std::uint8_t> mask(data.size(), 0);
  mask[150 * 300 + 230] = 1;
  const float pixel = static_cast<float>(s.pixel);
  struct Case {
    float xc, yc;      // pixels
    float rotation;    // radians; the tilt angle is 0
    float half_width;  // pixels
    int sections;
    int rings;
    int x1, y1, x2, y2;  // region
  };
  const Case cases[] = {
      {151.3f, 148.8f, 0.0f, 6.0f, 90, 4, 1, 1, 300, 300},
      {150.0f, 150.0f, 1.2f, 3.5f, 36, 6, 1, 1, 300, 300},
      {140.7f, 160.2f, -2.0f, 9.0f, 360, 3, 1, 1, 300, 300},
      {151.3f, 148.8f, 0.5f, 0.4f, 90, 2, 1, 1, 300, 300},  // too narrow for a peak
      {20.0f, 30.0f, 0.0f, 12.0f, 45, 5, 1, 1, 300, 300},   // centre near a corner
      {151.3f, 148.8f, 2.5f, 5.0f, 90, 5, 40, 101, 260, 290},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sections);
    float radii[kKytMaxRings], tans[kKytMaxRings], halves[kKytMaxRings];
    for (int k = 0; k < c.rings; ++k) {
      tans[k] = static_cast<float>(std::tan(calibrant_ring_angle(s, r.d[k])));
      radii[k] = static_cast<float>(s.distance) * tans[k] * 1.003f;
      halves[k] = c.half_width * pixel;
    }
    int status = ST_GOOD();
    static KytComRings circular, followed;
    KYT_FINDRINGS(false, s.nx, s.ny, c.x1, c.y1, c.x2, c.y2, data.data(), mask.data(), pixel, pixel,
                  c.xc * pixel, c.yc * pixel, kKytMaxRings, c.rings, radii, halves[0],
                  c.sections, false, kKytMaxRingCoordinates, circular.N, &circular.X[0][0],
                  &circular.Y[0][0], &circular.W[0][0], &circular.A[0][0], status);
    kyt_find_predicted_rings(false, s.nx, s.ny, c.x1, c.y1, c.x2, c.y2, data.data(), mask.data(), pixel,
                             pixel, c.xc * pixel, c.yc * pixel, c.rotation, 0.0f, c.rings, radii,
                             tans, halves, c.sections, false, kKytMaxRingCoordinates, followed.N,
                             &followed.X[0][0], &followed.Y[0][0], &followed.W[0][0],
                             &followed.A[0][0], status);
    ASSERT_EQ(status, ST_GOOD());
    int total = 0;
    for (int k = 0; k < c.rings; ++k) {
      ASSERT_EQ(followed.N[k], circular.N[k]) << k;
      total += circular.N[k];
      for (int i = 0; i < circular.N[k]; ++i) {
        EXPECT_EQ(followed.X[k][i], circular.X[k][i]);
        EXPECT_EQ(followed.Y[k][i], circular.Y[k][i]);
        EXPECT_EQ(followed.W[k][i], circular.W[k][i]);
        EXPECT_EQ(followed.A[k][i], circular.A[k][i]);
      }
    }
    if (c.half_width > 1.0f) {
      EXPECT_GT(total, 0);
    }
  }
}

// A section gives a coordinate only when the fitted peak's height is five
// times its standard error.  One ring on a flat background, searched
// exactly where it lies, under noise of known spread that the fit cannot
// take for a peak: +/- sigma in alternate radial bins, the same in every
// section, so that the fitted height is the true one and every section
// judges it alike (random noise would scatter the fitted height by one
// standard error from section to section).  The standard error is that of
// a linear least-squares fit of the profile by the peak's height, centre
// and width and a straight line, at the true values: sigma / sqrt(sum g^2
// less what of g the constant and the width's derivative g x^2 / s^3 take;
// the odd centre derivative and slope take none), about 1.27 times the
// sigma / sqrt(sum g^2) of a fit of the height alone, with sigma as the fit
// estimates it from its residuals over nb - 5 degrees of freedom, which
// here hold all of the pattern, nb sigma^2.  At 4 standard errors no
// section gives a coordinate, at 6 every one.
TEST(KytPredictedRings, PeaksBelowFiveStandardErrorsGiveNoCoordinate) {
  constexpr int kSide = 400, kSections = 24;
  constexpr double kPixel = 100.0e-6, kXc = 200.3, kYc = 199.6;  // pixels
  constexpr double kRadius = 150.0, kWidth = 2.0;                 // pixels, the ring's sigma
  constexpr double kHalfWidth = 12.0, kSpread = 20.0, kBackground = 100.0;
  const int nb = static_cast<int>(2.0 * kHalfWidth + 1.0);  // bins about a pixel wide
  const double delta = 2.0 * kHalfWidth / nb;
  const auto image = [&](double amplitude) {
    std::vector<float> data(static_cast<std::size_t>(kSide) * kSide);
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const double r = std::hypot(i + 0.5 - kXc, j + 0.5 - kYc) - kRadius;
        const long bin = std::lround(std::floor((r + kHalfWidth) / delta));
        const double noise = bin % 2 == 0 ? kSpread : -kSpread;
        data[static_cast<std::size_t>(j) * kSide + i] = static_cast<float>(
            kBackground + noise + amplitude * std::exp(-0.5 * r * r / (kWidth * kWidth)));
      }
    return data;
  };
  const std::vector<std::uint8_t> mask(static_cast<std::size_t>(kSide) * kSide, 0);
  const float pixel = static_cast<float>(kPixel);
  const float radius = static_cast<float>(kRadius * kPixel);
  const float half_width = static_cast<float>(kHalfWidth * kPixel);

  // The spread of the sections' profile values over the noise alone: the
  // pattern as the profile's pixels and bins smooth it.
  const std::vector<float> flat = image(0.0);
  std::vector<float> sums(static_cast<std::size_t>(nb) * kSections), weights(sums.size()),
      cx(kKytMaxRingCoordinates), cy(cx.size()), cw(cx.size()), ca(cx.size());
  int number = 0, status = ST_GOOD();
  KYT_RINGCOORDS(kSide, kSide, 1, 1, kSide, kSide, flat.data(), mask.data(), pixel, pixel,
                 static_cast<float>(kXc * kPixel), static_cast<float>(kYc * kPixel), radius,
                 half_width, kSections, false, kKytMaxRingCoordinates, nb, nb, sums.data(),
                 weights.data(), number, cx.data(), cy.data(), cw.data(), ca.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  double squares = 0.0;
  for (int sec = 0; sec < kSections; ++sec) {
    double mean = 0.0;
    for (int b = 0; b < nb; ++b) mean += sums[static_cast<std::size_t>(sec * nb + b)] / nb;
    for (int b = 0; b < nb; ++b) {
      const double d = sums[static_cast<std::size_t>(sec * nb + b)] - mean;
      squares += d * d;
    }
  }
  const double sigma = std::sqrt(squares / (kSections * (nb - 1.0)) * nb / (nb - 5.0));

  // The peak in the profile: the ring's Gaussian widened by the pixel's
  // radial segment (2 h, h = sqrt(1 / pi) pixel) and the bin, same area.
  const double h = std::sqrt(1.0 / M_PI);
  const double s = std::sqrt(kWidth * kWidth + (4.0 * h * h + delta * delta) / 12.0);
  double gg = 0.0, g1 = 0.0, gq = 0.0, qq = 0.0, q1 = 0.0;
  for (int b = 1; b <= nb; ++b) {
    const double x = (b - 0.5) * delta - kHalfWidth;
    const double g = std::exp(-0.5 * x * x / (s * s)), q = g * x * x;
    gg += g * g;
    g1 += g;
    gq += g * q;
    qq += q * q;
    q1 += q;
  }
  // What of g the constant and q take: [g1 gq] M^-1 [g1 gq]', M = [[nb q1][q1 qq]].
  const double det = nb * qq - q1 * q1;
  const double taken = (g1 * g1 * qq - 2.0 * g1 * gq * q1 + gq * gq * nb) / det;
  const double standard_error = sigma / std::sqrt(gg - taken);
  EXPECT_NEAR(standard_error / (sigma / std::sqrt(gg)), 1.27, 0.05);

  struct Case {
    double errors;  // the peak's height in standard errors
    int coordinates;
  };
  for (const Case& c : {Case{4.0, 0}, Case{6.0, kSections}}) {
    SCOPED_TRACE(c.errors);
    const std::vector<float> data = image(c.errors * standard_error * s / kWidth);
    const float tan_two_theta = radius / 0.1f, halves[1] = {half_width};
    static KytComRings found;
    kyt_find_predicted_rings(false, kSide, kSide, 1, 1, kSide, kSide, data.data(), mask.data(),
                             pixel, pixel, static_cast<float>(kXc * kPixel),
                             static_cast<float>(kYc * kPixel), 0.0f, 0.0f, 1, &radius,
                             &tan_two_theta, halves, kSections, false, kKytMaxRingCoordinates,
                             found.N, &found.X[0][0], &found.Y[0][0], &found.W[0][0],
                             &found.A[0][0], status, true);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(found.N[0], c.coordinates);
  }
}

// Broad rings, as a detector records them (times each pixel's solid angle,
// and the polarisation factor of a beam polarised in the horizontal
// plane), searched with the peak fit along the rings of their true
// geometry: each section's coordinate lies on its ring, judged by the
// generator's 2-theta at that point, not pulled inwards by the ring's skew
// in radius and the intensity falling outwards.
TEST(KytPredictedRings, BroadRingsAreMeasuredWhereTheyLie) {
  CalibrantSetup s;
  s.nx = s.ny = 500;
  s.pixel = 250.0e-6;
  s.distance = 0.08;
  s.wavelength = 1.3e-10;
  s.x_beam = 251.37;
  s.y_beam = 247.64;
  s.tilt_angle = 6.0;
  s.tilt_rotation = -100.0;
  const float pixel = static_cast<float>(s.pixel);
  const double deg = M_PI / 180.0;
  for (const bool polarised : {false, true}) {
    SCOPED_TRACE(polarised ? "polarised" : "solid angle");
    CalibrantRings r;
    r.d = {4.15695e-10, 2.939408e-10, 2.400016e-10};
    r.fwhm = 1.2;
    r.solid_angle = true;
    r.polarised = polarised;
    r.polarisation = 0.95;
    const std::vector<float> data = calibrant_image(s, r);
    const std::vector<std::uint8_t> mask(data.size(), 0);
    const int rings = static_cast<int>(r.d.size());
    float radii[kKytMaxRings], tans[kKytMaxRings], halves[kKytMaxRings];
    for (int k = 0; k < rings; ++k) {
      tans[k] = static_cast<float>(std::tan(calibrant_ring_angle(s, r.d[k])));
      radii[k] = static_cast<float>(s.distance) * tans[k];
      halves[k] = 14.0f * pixel;
    }
    const float factor = 0.95f;
    int status = ST_GOOD();
    static KytComRings found;
    kyt_find_predicted_rings(false, s.nx, s.ny, 1, 1, s.nx, s.ny, data.data(), mask.data(), pixel,
                             pixel, static_cast<float>(s.x_beam * s.pixel),
                             static_cast<float>(s.y_beam * s.pixel),
                             static_cast<float>(s.tilt_rotation * deg),
                             static_cast<float>(s.tilt_angle * deg), rings, radii, tans, halves,
                             90, false, kKytMaxRingCoordinates, found.N, &found.X[0][0],
                             &found.Y[0][0], &found.W[0][0], &found.A[0][0], status, true,
                             polarised ? &factor : nullptr);
    ASSERT_EQ(status, ST_GOOD());
    for (int k = 0; k < rings; ++k) {
      SCOPED_TRACE(k + 1);
      const double two_theta = calibrant_ring_angle(s, r.d[k]);
      // Pixels across the ring per radian of 2-theta at its mean radius.
      const double c = std::cos(two_theta);
      const double across = s.distance / (c * c * s.pixel);
      ASSERT_GE(found.N[k], 60);
      double sum = 0.0, worst = 0.0;
      for (int i = 0; i < found.N[k]; ++i) {
        const double error =
            (calibrant_two_theta(s, found.X[k][i] / s.pixel, found.Y[k][i] / s.pixel) -
             two_theta) *
            across;
        sum += error;
        worst = std::max(worst, std::fabs(error));
      }
      EXPECT_NEAR(sum / found.N[k], 0.0, 0.01);
      EXPECT_LT(worst, 0.05);
    }
  }
}

// Broad alumina rings so close that each one's band holds a neighbour's
// flank: the peak is fitted with the neighbours' Gaussians, whose heights
// start at zero.  Wherever the prediction falls within a few hundredths of
// a pixel, every section of rings 1 and 7 (those the calibration measures)
// gives a coordinate on its ring; a fit that stopped once the centre stood
// still, before the neighbours' heights had grown, put a section here and
// there 0.35 pixel inside.
TEST(KytPredictedRings, CloseBroadRingsAreMeasuredWhereverThePredictionFalls) {
  // The alumina image of the accuracy table, as a detector records it
  // (times each pixel's solid angle), without the gaps.
  const CalibrantSetup& s = scene("Al2O3 gaps").setup;
  CalibrantRings r = scene("Al2O3 gaps").rings;
  r.solid_angle = true;
  const std::vector<float> data = calibrant_image(s, r);
  const std::vector<std::uint8_t> mask(data.size(), 0);
  const float pixel = static_cast<float>(s.pixel);
  const int rings = static_cast<int>(r.d.size());
  float d[kKytMaxRings], radii[kKytMaxRings], tans[kKytMaxRings], halves[kKytMaxRings];
  for (int k = 0; k < rings; ++k) {
    d[k] = static_cast<float>(r.d[k]);
    tans[k] = static_cast<float>(std::tan(calibrant_ring_angle(s, r.d[k])));
    radii[k] = static_cast<float>(s.distance) * tans[k];
  }
  for (int k = 0; k < rings; ++k)
    halves[k] = std::min(
        kyt_calibrant_ring_cap(k, rings, d, static_cast<float>(s.wavelength), radii[k]),
        40.0f * pixel);
  for (const double shift : {0.0, 0.02, -0.02, 0.05, -0.05}) {
    SCOPED_TRACE(shift);
    int status = ST_GOOD();
    static KytComRings found;
    kyt_find_predicted_rings(false, s.nx, s.ny, 1, 1, s.nx, s.ny, data.data(), mask.data(),
                             pixel, pixel,
                             static_cast<float>((s.x_beam + shift) * s.pixel),
                             static_cast<float>((s.y_beam - shift) * s.pixel),
                             static_cast<float>(s.tilt_rotation * kDeg),
                             static_cast<float>(s.tilt_angle * kDeg), rings, radii, tans, halves,
                             90, false, kKytMaxRingCoordinates, found.N, &found.X[0][0],
                             &found.Y[0][0], &found.W[0][0], &found.A[0][0], status, true);
    ASSERT_EQ(status, ST_GOOD());
    for (const int k : {0, 6}) {
      SCOPED_TRACE(k + 1);
      const double two_theta = calibrant_ring_angle(s, r.d[k]);
      const double c = std::cos(two_theta);
      const double across = s.distance / (c * c * s.pixel);
      ASSERT_GE(found.N[k], 80);
      double worst = 0.0;
      for (int i = 0; i < found.N[k]; ++i)
        worst = std::max(
            worst, std::fabs((calibrant_two_theta(s, found.X[k][i] / s.pixel,
                                                  found.Y[k][i] / s.pixel) -
                              two_theta) *
                             across));
      EXPECT_LT(worst, 0.06);
    }
  }
}

TEST(KytPredictedRings, RingScaleFollowsTheTiltedRing) {
  // At tilt 0 every direction gives the untilted radius exactly.
  EXPECT_EQ(kyt_ring_scale(0.3, 1.0, 0.0, 0.5), 1.0);
  // Tilt 30 degrees towards +X, T = 0.1: towards the tilt the point u on
  // the ring has u cos 30 = 0.1 (D + u sin 30), u / D = 0.1 / (0.866025 -
  // 0.05) = 0.122545, 1.22545 times D T; away from it 0.1 / (0.866025 +
  // 0.05) = 0.109167; across it the cone meets the plane at v = T D:
  // 1.0 exactly.
  EXPECT_NEAR(kyt_ring_scale(0.0, 0.0, 30.0 * kDeg, 0.1), 1.22545, 1.0e-5);
  EXPECT_NEAR(kyt_ring_scale(M_PI, 0.0, 30.0 * kDeg, 0.1), 1.09167, 1.0e-5);
  EXPECT_NEAR(kyt_ring_scale(M_PI / 2, 0.0, 30.0 * kDeg, 0.1), 1.0, 1.0e-12);
  // A cone wider than the turned plane allows does not meet it.
  EXPECT_EQ(kyt_ring_scale(0.0, 0.0, 60.0 * kDeg, 2.0), 0.0);
}

TEST(KytCalibrantRules, KeptCycleIsDeterminedAndNeverOnFewerRings) {
  // Rings (0-based), determined, RMS residual (pixels of 100 microns).
  using C = KytCalibrantCycle;
  const std::vector<int> one = {0}, two = {0, 6}, four = {0, 1, 2, 3}, six = {0, 1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    std::vector<C> cycles;
    int kept;
  };
  const auto px = [](double pixels) { return static_cast<float>(pixels * 100.0e-6); };
  const Case cases[] = {
      {"last kept", {{four, true, px(0.05)}, {six, true, px(0.06)}}, 1},
      // A one-ring fit matches its ring almost exactly, and is no fit to
      // keep; nor is a determined cycle on fewer rings than the last.
      {"one ring undetermined", {{one, false, px(0.0004)}, {two, true, px(0.006)}}, 1},
      {"fewer rings never", {{four, true, px(0.01)}, {six, true, px(0.8)}}, 1},
      // Repeats of the final cycle on the same rings are compared.
      {"same rings far better",
       {{four, true, px(0.01)}, {six, true, px(0.02)}, {six, true, px(0.5)}}, 1},
      {"same rings not 4 times", {{six, true, px(0.1)}, {six, true, px(0.39)}}, 1},
      {"the best of the same rings",
       {{six, true, px(0.03)}, {six, true, px(0.02)}, {six, true, px(0.5)}}, 1},
      // An undetermined last cycle gives way to the determined one of most
      // rings, the latest of equals.
      {"last undetermined", {{four, true, px(0.1)}, {six, true, px(0.2)}, {one, false, 0.0f}}, 1},
      {"latest of equals", {{six, true, px(0.1)}, {six, true, px(0.2)}, {one, false, 0.0f}}, 1},
      {"none determined", {{one, false, px(0.1)}, {one, false, -1.7e38f}}, 1},
      {"one cycle", {{one, false, 0.0f}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(kyt_calibrant_kept_cycle(c.cycles), c.kept) << c.name;
  // A cycle is carried forward unless its residual is more than 4 times
  // the last good one's, taken as at least 0.25 pixel.
  struct Carry {
    double rms, good;  // pixels of 100 microns
    bool carried;
  };
  const Carry carries[] = {
      {1.19, 0.3, true},    {1.21, 0.3, false},  {0.99, 0.006, true},
      {1.01, 0.006, false}, {8.8, 0.006, false}, {-1.7e30, 0.1, true},
  };
  for (const Carry& c : carries)
    EXPECT_EQ(kyt_calibrant_carried_forward(px(c.rms), px(c.good), px(1.0)), c.carried)
        << c.rms << " " << c.good;
  // The final fit may leave 0.25 pixel plus a fiftieth of the first ring's
  // full width at half maximum.
  EXPECT_DOUBLE_EQ(kyt_calibrant_fit_allowance(0.0), 0.25);
  EXPECT_DOUBLE_EQ(kyt_calibrant_fit_allowance(22.0), 0.25 + 0.44);
  EXPECT_EQ(kyt_calibrant_kept_cycle({}), -1);
  EXPECT_EQ(kyt_calibrant_needed_rings(true, false, false), 2);
  EXPECT_EQ(kyt_calibrant_needed_rings(false, true, true), 2);
  EXPECT_EQ(kyt_calibrant_needed_rings(false, true, false), 1);
}

// A ring the calibrant does not predict counts from half the weakest kept
// ring's height, and from no less than 0.15 of the strongest's.  A kept
// ring standing no higher than its surroundings (height 0) is passed over:
// it neither lowers the height to nothing nor turns the check off.
TEST(KytCalibrantRules, UnpredictedRingCountsFromHalfTheWeakestAndAShareOfTheStrongest) {
  struct Case {
    const char* name;
    std::vector<double> heights;
    double least;
  };
  const Case cases[] = {
      {"weakest sets it", {1.0, 0.8, 0.5}, 0.25},           // 0.5 x 0.5 above 0.15 x 1
      {"strongest sets it", {1.0, 0.5, 0.05}, 0.15},        // 0.15 x 1 above 0.5 x 0.05
      {"one ring", {0.4}, 0.2},
      {"a flat ring passed over", {1.0, 0.0, 0.8}, 0.4},   // the weakest of the others
      {"a flat ring beside weak ones", {1.0, 0.05, 0.0}, 0.15},
      {"no ring stands", {0.0, 0.0}, 0.0},
      {"none", {}, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(kyt_calibrant_stray_height(c.heights), c.least, 1.0e-12) << c.name;
}

// However strong the fit's rings, a ring the calibrant does not predict
// counts where it stands 10 times its background and 25 times the
// profile's noise: a whole ring of another lattice (cerium dioxide's 200
// at 33 times a background of 10), not a weak foreign ring (5 times) nor
// a bump of the noise; a background not above 0 gives no measure.
TEST(KytCalibrantRules, RingStandingFarOutOfBackgroundAndNoiseCounts) {
  struct Case {
    const char* name;
    double height, background, noise;
    bool stands;
  };
  const Case cases[] = {
      {"a whole ring", 330.0, 10.0, 1.0, true},
      {"just 10 times", 100.0, 10.0, 4.0, true},
      {"just under 10 times", 99.0, 10.0, 0.0, false},
      {"a weak foreign ring", 50.0, 10.0, 0.0, false},
      {"within 25 noises", 330.0, 10.0, 13.3, false},
      {"on a subtracted background", 330.0, 0.0, 1.0, false},
      {"below zero", 330.0, -5.0, 1.0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kyt_calibrant_ring_stands(c.height, c.background, c.noise), c.stands) << c.name;
}

// A ring of the calibrant is absent when, judged (well inside the image,
// clear of its neighbours) and not among the fit's, it shows less than a
// fifth of its expected height, scaled by the median of the fit's rings'
// measured over expected heights, where that expected height stands 25
// times the noise about it or more, however weak the line.  Three joined
// rings of expected 1, 0.5, 0.4 measured at 2, 0.9, 0.8 (ratios 2, 1.8,
// 2: scale 2); the fourth line is the one judged.  A reflection the table
// leaves out counts only beside a table ring found absent.
TEST(KytCalibrantRules, AbsentRingIsOneExpectedWellAboveTheNoiseThatShowsAFifthOrLess) {
  struct Case {
    const char* name;
    double expected, measured, noise;
    bool checked;
    bool absent;
  };
  const Case cases[] = {
      {"shows nothing", 0.3, 0.0, 0.0, true, true},           // expects 0.6
      {"shows a fifth less a hair", 0.3, 0.119, 0.0, true, true},
      {"shows a fifth and a hair", 0.3, 0.121, 0.0, true, false},
      {"shows as expected", 0.3, 0.6, 0.0, true, false},
      {"not judged", 0.3, 0.0, 0.0, false, false},
      {"under 25 times the noise", 0.3, 0.0, 0.0241, true, false},  // 0.6 < 25 x 0.0241
      {"over 25 times the noise", 0.3, 0.0, 0.0239, true, true},
      // A weak line (a twentieth of the strongest) where the noise lets it
      // show, and where it drowns.
      {"weak line over 25 times the noise", 0.05, 0.0, 0.0039, true, true},  // 0.1 > 0.0975
      {"weak line under 25 times the noise", 0.05, 0.0, 0.0041, true, false},
  };
  for (const Case& c : cases) {
    std::vector<KytCalibrantLine> lines(4);
    const double expected[] = {1.0, 0.5, 0.4}, measured[] = {2.0, 0.9, 0.8};
    for (int i = 0; i < 3; ++i) {
      lines[static_cast<std::size_t>(i)].expected = expected[i];
      lines[static_cast<std::size_t>(i)].measured = measured[i];
      lines[static_cast<std::size_t>(i)].joined = true;
    }
    lines[3] = {c.expected, c.measured, c.noise, false, c.checked};
    EXPECT_EQ(kyt_calibrant_absent(lines), c.absent ? std::vector<int>{3} : std::vector<int>{})
        << c.name;
    // The same line a reflection the table leaves out: alone it refuses
    // nothing; beside a table line absent it is named too.
    lines[3].omitted = true;
    EXPECT_TRUE(kyt_calibrant_absent(lines).empty()) << c.name;
    lines.push_back({0.3, 0.0, 0.0, false, true});
    const std::vector<int> beside = c.absent ? std::vector<int>{3, 4} : std::vector<int>{4};
    EXPECT_EQ(kyt_calibrant_absent(lines), beside) << c.name;
  }
  // No joined ring with a height: nothing to scale by, nothing absent.
  std::vector<KytCalibrantLine> none(2);
  none[0] = {1.0, 0.0, 0.0, true, false};
  none[1] = {1.0, 0.0, 0.0, false, true};
  EXPECT_TRUE(kyt_calibrant_absent(none).empty());
}

// The local noise from second differences: bins alternating +-1 differ
// by 4 in second difference, whose median over sqrt(6) 0.6745 is 2.4212;
// the smooth fall of the background under them (its second differences
// under 0.4 beyond bin 70) adds little, while first differences over its
// steep start see the slope (12 to 250 a bin).  A peak counts above ten
// times the local noise.
TEST(KytCalibrantRules, LocalNoiseIgnoresASmoothFallingBackground) {
  std::vector<double> profile;
  for (int b = 0; b < 100; ++b)
    profile.push_back(5000.0 * std::exp(-b / 20.0) + (b % 2 == 0 ? 1.0 : -1.0));
  const std::vector<bool> explained(100, false);
  EXPECT_NEAR(kyt_calibrant_local_noise(profile, explained, 70, 99),
              4.0 / (0.6745 * std::sqrt(6.0)), 0.15);
  EXPECT_GT(kyt_calibrant_profile_noise(profile, explained, 0, 59), 10.0);
  EXPECT_TRUE(kyt_calibrant_peak_stands(24.3, 2.42));
  EXPECT_FALSE(kyt_calibrant_peak_stands(24.1, 2.42));
}

// The profile's noise from neighbouring bins' differences: bins
// alternating +-1 about a level differ by 2, whose median over sqrt(2)
// 0.6745 is 2.0966; bins a ring explains and NaN bins take no part.
TEST(KytCalibrantRules, ProfileNoiseComesFromNeighbouringBinsOutsideTheRings) {
  std::vector<double> profile;
  for (int b = 0; b < 40; ++b) profile.push_back(10.0 + (b % 2 == 0 ? 1.0 : -1.0));
  std::vector<bool> explained(40, false);
  for (int b = 10; b < 20; ++b) {
    profile[static_cast<std::size_t>(b)] = 500.0 * b;
    explained[static_cast<std::size_t>(b)] = true;
  }
  profile[30] = std::nan("");
  EXPECT_NEAR(kyt_calibrant_profile_noise(profile, explained, 0, 39), 2.0 / (0.6745 * std::sqrt(2.0)),
              1.0e-9);
  EXPECT_EQ(kyt_calibrant_profile_noise(profile, explained, 10, 19), 0.0);
}

// A ring counts towards what a fit determines only with five coordinates
// or more, a quarter of the sections its predicted ring has on the image,
// and 20 degrees of azimuth between its outermost ones.  Of 12 sections
// round a whole ring a quarter is three: two to four stray points, spread
// all round, still do not count.
TEST(KytCalibrantRules, RingCountsWithFivePointsAQuarterOfItsSectionsAndTwentyDegrees) {
  struct Case {
    const char* name;
    int points;
    double first, step;  // degrees
    int sections;
    double arc;          // degrees of the predicted ring on the image
    bool counts;
  };
  const Case cases[] = {
      {"two stray points", 2, 10.0, 180.0, 12, 360.0, false},
      {"three stray points", 3, 10.0, 120.0, 12, 360.0, false},
      {"four stray points", 4, 10.0, 90.0, 12, 360.0, false},
      {"five all round", 5, 10.0, 72.0, 12, 360.0, true},
      {"five on 19.6 degrees", 5, 10.0, 4.9, 12, 360.0, false},
      {"five on 20.4 degrees", 5, 10.0, 5.1, 12, 360.0, true},
      {"five on 20.4 degrees across 0", 5, 350.0, 5.1, 12, 360.0, true},
      {"22 of 90 sections", 22, 0.0, 4.0, 90, 360.0, false},
      {"23 of 90 sections", 23, 0.0, 4.0, 90, 360.0, true},
      {"5 on a quarter of the ring", 5, 0.0, 6.0, 90, 90.0, false},
      {"6 on a quarter of the ring", 6, 0.0, 6.0, 90, 90.0, true},
  };
  for (const Case& c : cases) {
    std::vector<double> azimuths;
    for (int i = 0; i < c.points; ++i)
      azimuths.push_back(std::fmod((c.first + i * c.step) * kDeg, 2.0 * M_PI));
    EXPECT_EQ(kyt_calibrant_ring_counts(azimuths, c.sections, c.arc * kDeg), c.counts) << c.name;
  }
}

TEST(KytCalibrantRules, HalfWidthCapIsAShareOfTheGapToTheNearestRing) {
  const std::vector<double> ceo2 = spacings("CERIUM DIOXIDE");
  std::vector<float> d(ceo2.begin(), ceo2.end());
  const int n = static_cast<int>(d.size());
  // First ring 342.7 pixels out at 0.7 Angstrom: the 200 ring lies at
  // 342.7 tan(2 asin(0.7 / 5.411102)) / tan(2 asin(0.7 / 6.248202)) =
  // 398.295 pixels, so the cap is 0.45 x 55.595 = 25.018 pixels.
  EXPECT_NEAR(kyt_calibrant_ring_cap(0, n, d.data(), 0.7e-10f, 342.7f) , 25.018f, 0.01f);
  // Rings 13 and 14 have the same d-spacing: one ring, their gap is to
  // rings 12 and 15, not zero.
  EXPECT_GT(kyt_calibrant_ring_cap(12, n, d.data(), 0.7e-10f, 1000.0f), 1.0f);
  // Paraffin wax's two rings cap each other alike in share of the gap; a
  // lone ring has no cap.
  const float wax[] = {4.14e-10f, 3.72e-10f};
  const float r1 = 100.0f;
  const double r2 = r1 * std::tan(2.0 * std::asin(1.54 / 7.44)) / std::tan(2.0 * std::asin(1.54 / 8.28));
  EXPECT_NEAR(kyt_calibrant_ring_cap(0, 2, wax, 1.54e-10f, r1), 0.45 * (r2 - r1), 1.0e-3);
  EXPECT_GT(kyt_calibrant_ring_cap(0, 1, wax, 1.54e-10f, r1), 1.0e30f);
}

}  // namespace

namespace {

// A first ring given up with a ring of another phase as strong as it 4.4
// pixels inside it, in every section (too close for the band cut clear of
// it to place the ring): the refusal says what the search saw there, the
// other peak, its offset and its radius, and what to do, never that the
// calibrant is likely wrong.
TEST_F(KytCalibrantAccuracy, FirstRingRefusalNamesThePeakBesideIt) {
  fresh();
  Scene sc = scene("Si strong ring beside");
  sc.click_from = 5.0;
  calibrate(sc, {"SILICON", "REFINE WAVELENGTH", "NO", "EXTRA ITERATIONS", "NO", "O.K."});
  EXPECT_EQ(status, ST_GOOD());
  ASSERT_FALSE(stored()) << console.output();
  const std::string out = console.output();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      out, m,
      std::regex("its first ring gave [0-9]+ coordinate\\(s\\) in 90 sections about the ring "
                 "clicked on; another peak stands in the band searched about the ring in "
                 "([0-9]+) of its sections, a median ([0-9.]+) pixels inside it, ([0-9.]+) "
                 "pixels from the beam centre: mask the ring of that peak, or click the ring "
                 "again\n")))
      << out;
  const CalibrantSetup& t = sc.setup;
  const double first =
      t.distance * std::tan(2.0 * std::asin(t.wavelength / (2.0 * sc.rings.d[0]))) / t.pixel;
  EXPECT_GE(4 * std::stoi(m[1].str()), 90);
  // The other ring 32 pixels inside the band's inner end, an eighth of
  // the ring's radius in; the ring tilted 2 degrees lies up to 2 pixels
  // either side of its untilted radius.
  EXPECT_NEAR(std::stod(m[2].str()), first / 8.0 - 32.0, 2.5);
  EXPECT_NEAR(std::stod(m[3].str()), first * 7.0 / 8.0 + 32.0, 2.5);
  EXPECT_EQ(count("likely wrong"), 0) << out;
}

// A fit beyond what its rings allow (the image's rings 5 and 6 0.4 % away
// from where the file puts them) names the causes no measure rules out and
// what to do: dead or gap pixels only where the image holds unmasked
// pixels at -1 (here 20 of them in a corner, left unmasked because another
// pixel reads below -1), and then says to mask them.
TEST_F(KytCalibrantAccuracy, PoorFitNamesDeadPixelsOnlyWhereTheImageHoldsSome) {
  const CalibrantMisfit misfit = calibrant_misfit();
  const std::string user = calibrant_file("six.Ds", misfit.file);
  Scene sc(calibrant_small_detector(), misfit.rings);
  const Lines answers = {"USER DEFINED", user, "REJECT OUTLIERS", "NO", "REFINE WAVELENGTH",
                         "NO", "O.K."};
  fresh();
  calibrate(sc, answers);
  EXPECT_EQ(count("WARNING: The RMS residual of the final fit ("), 1) << console.output();
  EXPECT_EQ(count("         Likely causes: the wrong calibrant, a wrong wavelength or pixel "
                  "size\n         What to do: name the right calibrant, or check the "
                  "wavelength and pixel sizes\n"),
            1)
      << console.output();
  EXPECT_EQ(count("dead or gap"), 0);
  sc.data[0] = -5.0f;
  for (int i = 10; i < 30; ++i) sc.data[static_cast<std::size_t>(i)] = -1.0f;
  fresh();
  calibrate(sc, answers);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(stored());
  EXPECT_EQ(count("WARNING: The RMS residual of the final fit ("), 1) << console.output();
  EXPECT_EQ(count("         Likely causes: the wrong calibrant, a wrong wavelength or pixel "
                  "size, or\n         the 20 unmasked pixel(s) holding -1 (dead or gap pixels)\n"
                  "         What to do: mask those pixels, name the right calibrant, or check "
                  "the\n         wavelength and pixel sizes\n"),
            1)
      << console.output();
  // The same pixels at -1 with no pixel below it: the calibration masks
  // them as gaps itself, and the refusal names no dead or gap pixels.
  sc.data[0] = sc.data[1];
  fresh();
  calibrate(sc, answers);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(count("WARNING: 20 unmasked pixels hold -1"), 1) << console.output();
  EXPECT_EQ(count("WARNING: The RMS residual of the final fit ("), 1) << console.output();
  EXPECT_EQ(count("         Likely causes: the wrong calibrant, a wrong wavelength or pixel "
                  "size\n         What to do: name the right calibrant, or check the "
                  "wavelength and pixel sizes\n"),
            1)
      << console.output();
  EXPECT_EQ(count("dead or gap"), 0) << console.output();
}

}  // namespace

