// Rings of another phase beside the calibrant's (a sample holder's, a
// window's): a ring the calibrant does not predict counts against it only
// where the calibrant's own lattice, at the refined geometry, puts a
// reflection, as a calibrant of a near lattice leaves; elsewhere the
// geometry is stored and the rings are named.  The images come from the
// tests' own generator (calibrant_image.h); every ring's d-spacing is
// worked out here from its crystal's cell and reflection conditions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_scene.h"
#include "internal/kyt_calibrant_refinement.h"
#include "kyt.h"

namespace {

using kyt_internal::calibrant::Picture;
using kyt_internal::calibrant::Refinement;

constexpr double kCeria = 5.411102e-10, kSilicon = 5.4311946e-10;
// Aluminium (face-centred cubic), a sample holder's metal.
constexpr double kAluminium = 4.0495e-10;
double aluminium(int sum) { return kAluminium / std::sqrt(static_cast<double>(sum)); }

// The untilted radius (pixels) of the ring of d-spacing D on a detector at
// DISTANCE (metres) with pixels of PIXEL, at WAVELENGTH: Bragg's law and
// D tan 2-theta.
double ring_radius(double d, double distance, double wavelength, double pixel) {
  return distance * std::tan(2.0 * std::asin(wavelength / (2.0 * d))) / pixel;
}

// ------------------------------------------------ where a ring stands

// The refinement's state at a known geometry (untilted, 150 mm, 0.4
// Angstrom, pixels of 120 microns), its rings of FWHM degrees of 2-theta.
struct Geometry {
  KytCalibrantControl control{};
  float d[kKytMaxCalibrantRings] = {};
  float distance = 0.15f, wavelength = 0.4e-10f, x_beam = 0.0f, y_beam = 0.0f;
  float rotation = 0.0f, angle = 0.0f, polarisation = 0.99f;
  std::vector<float> none = std::vector<float>(4, 0.0f);
  Picture picture{2, 2, 1, 1, 2, 2, none.data(), none.data(), none.data(), nullptr,
                  "rings", "x", "y", "z"};
  Refinement refinement;
  Geometry(const char* item, double fwhm)
      : refinement{picture,  control,  item,       1,         d,        120.0e-6f,
                   120.0e-6f, 1.0f,    distance,   wavelength, x_beam,  y_beam,
                   rotation, angle,    polarisation, x_beam,  y_beam,   distance,
                   wavelength, 0.0f} {
    refinement.width_ratio = distance * fwhm * M_PI / 180.0;
  }
  // The untilted radius (metres) of the ring of d-spacing D.
  double radius(double spacing) const {
    return ring_radius(spacing, distance, wavelength, 1.0);
  }
};

// Against cerium dioxide's cubic lattice (every h^2 + k^2 + l^2, whatever
// fluorite allows) and corundum's hexagonal cell (every h k l): a ring on a
// reflection or within its own width and a pixel of one stands there; half
// way between two reflections further apart than twice that, elsewhere;
// between two closer together (far out, or broad rings), crowded; inside
// the first reflection and further than its reach, elsewhere.  A
// calibrant of no cell (a user's file, paraffin wax) has no place.
TEST(KytCalibrantPhase, ARingStandsOnTheLatticeWithinItsWidthOrCrowdedOrElsewhere) {
  using Place = Refinement::LatticePlace;
  const double pixel = 120.0e-6;
  // Corundum's 001 and 002, which its structure forbids, from c alone;
  // its 100 from a: 1 / d^2 = 4 / 3a^2.
  const double c = 12.991e-10, a = 4.758e-10;
  const double d100 = a * std::sqrt(3.0) / 2.0;
  struct Row {
    const char* item;
    double fwhm;        // degrees
    double spacing;     // the d-spacing whose ring the radius starts from
    double further;     // a second d-spacing: the radius lies between the two
    double share;       // how far from the first ring to the second
    double offset;      // pixels added to the radius
    Place place;
  };
  const double n = kCeria;
  const Row rows[] = {
      // Fluorite forbids h^2 + k^2 + l^2 = 1, 2, 5, 6; the lattice has them.
      {"CERIUM DIOXIDE", 0.05, n / 2.0, 0.0, 0.0, 0.0, Place::kReflection},
      {"CERIUM DIOXIDE", 0.05, n, 0.0, 0.0, 0.0, Place::kReflection},
      {"CERIUM DIOXIDE", 0.05, n / std::sqrt(5.0), 0.0, 0.0, 1.8, Place::kReflection},
      {"CERIUM DIOXIDE", 0.05, n / std::sqrt(5.0), 0.0, 0.0, -1.8, Place::kReflection},
      // 0.05 degrees is 1.1 pixels here: a ring 2.5 pixels off stands
      // elsewhere (5 and 6 lie 19 pixels apart), as does aluminium's 111
      // 7 pixels beyond 5.
      {"CERIUM DIOXIDE", 0.05, n / std::sqrt(5.0), 0.0, 0.0, 2.5, Place::kElsewhere},
      {"CERIUM DIOXIDE", 0.05, aluminium(3), 0.0, 0.0, 0.0, Place::kElsewhere},
      {"CERIUM DIOXIDE", 0.05, n / std::sqrt(6.0), n / std::sqrt(8.0), 0.5, 0.0,
       Place::kElsewhere},
      // Rings 0.5 degrees wide (11 pixels and more): between 29 and 30
      // (10 pixels apart) crowded; half way between 6 and 8 (35 pixels
      // apart) elsewhere.  Rings 0.2 degrees wide: between 61 and 62 (9
      // pixels apart, the reach 7 pixels there) crowded.
      {"CERIUM DIOXIDE", 0.5, n / std::sqrt(29.0), n / std::sqrt(30.0), 0.5, 0.0,
       Place::kCrowded},
      {"CERIUM DIOXIDE", 0.5, n / std::sqrt(6.0), n / std::sqrt(8.0), 0.5, 0.0,
       Place::kElsewhere},
      {"CERIUM DIOXIDE", 0.2, n / std::sqrt(61.0), n / std::sqrt(62.0), 0.5, 0.0,
       Place::kCrowded},
      {"CERIUM DIOXIDE", 0.05, n / std::sqrt(61.0), n / std::sqrt(62.0), 0.5, 0.0,
       Place::kElsewhere},
      {"ALUMINA (Al2O3)", 0.05, c, 0.0, 0.0, 0.0, Place::kReflection},
      {"ALUMINA (Al2O3)", 0.05, c / 2.0, 0.0, 0.0, 0.0, Place::kReflection},
      {"ALUMINA (Al2O3)", 0.05, d100, 0.0, 0.0, 0.0, Place::kReflection},
      // Between 002 and 003 (6.50 and 4.33 Angstroms): nothing of the cell.
      {"ALUMINA (Al2O3)", 0.05, c / 2.0, c / 3.0, 0.5, 0.0, Place::kElsewhere},
      // Further in than the lattice's first reflection (a window's ring
      // at 2.5 a, the lattice asked for no further out than twice its
      // radius): elsewhere all the same.
      {"CERIUM DIOXIDE", 0.05, 2.5 * n, 0.0, 0.0, 0.0, Place::kElsewhere},
      {"ALUMINA (Al2O3)", 0.05, 2.5 * c, 0.0, 0.0, 0.0, Place::kElsewhere},
      {"USER DEFINED", 0.05, aluminium(3), 0.0, 0.0, 0.0, Place::kNoCell},
      {"PARAFFIN WAX", 0.05, aluminium(3), 0.0, 0.0, 0.0, Place::kNoCell},
  };
  for (const Row& row : rows) {
    Geometry g(row.item, row.fwhm);
    const double from = g.radius(row.spacing);
    const double radius = (row.further > 0.0 ? from + row.share * (g.radius(row.further) - from)
                                             : from) +
                          row.offset * pixel;
    SCOPED_TRACE(std::string(row.item) + " at " + std::to_string(radius / pixel) + " pixels");
    const std::vector<double> radii = g.refinement.lattice_radii(2.0 * radius);
    EXPECT_EQ(g.refinement.lattice_place(radius, radii), row.place);
  }
}

// Another ring's peaks beside the first ring (their radius over the first
// ring's, from its search) are named at the refined geometry as another
// phase's: once, not where the profile names or counts a ring within
// reach already, and not on a reflection of the calibrant's lattice.
TEST(KytCalibrantPhase, PeaksBesideTheFirstRingAreNamedOnceAndOffTheLattice) {
  using StrayRing = Refinement::StrayRing;
  Geometry g("SILICON", 0.05);
  g.d[0] = static_cast<float>(kSilicon / std::sqrt(3.0));
  const double first = g.radius(g.d[0]);
  const double other = g.radius(1.1 * g.d[0]);            // 10 % longer in d
  const double lattice = g.radius(kSilicon / 2.0);        // the lattice's 200
  g.refinement.first_ring_others = {other / first, lattice / first};
  std::vector<StrayRing> counted, elsewhere = {{2.0 * first, 1.0, true}};
  g.refinement.first_ring_neighbours(counted, elsewhere);
  ASSERT_EQ(elsewhere.size(), 2u);
  EXPECT_NEAR(elsewhere[0].radius / other, 1.0, 1.0e-5);
  EXPECT_FALSE(elsewhere[0].broad);
  EXPECT_NEAR(elsewhere[1].radius / first, 2.0, 1.0e-9);
  // Named already: not again; counted against the calibrant a pixel off:
  // not named.
  g.refinement.first_ring_neighbours(counted, elsewhere);
  EXPECT_EQ(elsewhere.size(), 2u);
  elsewhere.clear();
  counted = {{other + 120.0e-6, 1.0, false}};
  g.refinement.first_ring_neighbours(counted, elsewhere);
  EXPECT_TRUE(elsewhere.empty());
}

// A ring the calibrant does not predict on scatter falling steeply from
// the beam is a peak against the noise about it, not against the fall
// from bin to bin, which is no noise.  Silicon's first four rings and a
// ring half way between its first two, all 500 high and 1.1 bins wide at
// half height, on a noiseless profile of 120 micron bins falling from
// 100000 at the beam to 1/e in 100 bins: about 122 a bin at the ring,
// which stands 4 times that fall.
TEST(KytCalibrantPhase, AnUnpredictedRingOnASteepFallIsJudgedAgainstTheLocalNoise) {
  Geometry g("SILICON", 0.05);
  const double pixel = 120.0e-6;
  const double spacings[] = {kSilicon / std::sqrt(3.0), kSilicon / std::sqrt(8.0),
                             kSilicon / std::sqrt(11.0), kSilicon / 4.0};
  std::vector<double> tops;
  for (int k = 0; k < 4; ++k) {
    g.d[k] = static_cast<float>(spacings[k]);
    tops.push_back(g.radius(spacings[k]) / pixel);
  }
  g.refinement.number = 4;
  g.refinement.kept_ring_numbers = {0, 1, 2, 3};
  const double stray = 0.5 * (tops[0] + tops[1]);
  tops.push_back(stray);
  const double sigma = 1.1 / (2.0 * std::sqrt(2.0 * std::log(2.0)));
  std::vector<double> profile(static_cast<std::size_t>(tops[3] + 80.0));
  for (std::size_t b = 0; b < profile.size(); ++b) {
    const double x = b + 0.5;
    profile[b] = 1.0e5 * std::exp(-x / 100.0);
    for (const double top : tops)
      profile[b] += 500.0 * std::exp(-0.5 * std::pow((x - top) / sigma, 2.0));
  }
  const std::vector<Refinement::StrayRing> found = g.refinement.unpredicted_rings(profile);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].radius / pixel, stray, 1.0);
  EXPECT_FALSE(found[0].broad);
}

// ------------------------------------------------ images

struct PhaseRecipe {
  const char* name;
  double distance, wavelength;
  bool silicon;  // silicon's rings, else cerium dioxide's
  // Aluminium's rings laid over them: h^2 + k^2 + l^2 and height over the
  // calibrant's rings'.
  std::vector<std::pair<int, double>> foreign;
  // Another phase's rings beside the calibrant's first ring, inside its
  // band: d-spacing (metres) and height over the calibrant's rings'; and
  // the detector where it differs.
  std::vector<std::pair<double, double>> beside = {};
  int size = 512;
  double pixel = 172.0e-6;
  double tilt_angle = 3.0;
};

// 512 x 512 pixels of 172 microns, the beam off the pixel grid, tilted 3
// degrees towards 30 degrees; sharp rings (0.05 degrees) of every
// reflection of the calibrant's structure out to h^2 + k^2 + l^2 = 80, all
// of one height.
const PhaseRecipe kRecipes[] = {
    // At 100 mm and 0.4 Angstrom, aluminium's 111 and 200 (100.6 and 116.6
    // pixels out) between cerium dioxide's 200 and 220, 3.5 and 7 pixels
    // from the nearest reflection of its lattice (5, 8); silicon's
    // the same.
    {"CeO2 Al", 0.1, 0.4e-10, false, {{3, 0.3}, {4, 0.3}}},
    // Aluminium's 111 three times the calibrant's strongest ring.
    {"CeO2 strong Al", 0.1, 0.4e-10, false, {{3, 3.0}, {4, 0.3}}},
    {"Si Al", 0.1, 0.4e-10, true, {{3, 0.3}, {4, 0.3}}},
    // At 70 mm aluminium's 422, 511 and 440 lie beyond cerium dioxide's
    // last listed ring (208 pixels out).
    {"CeO2 Al beyond", 0.07, 0.4e-10, false, {{24, 0.5}, {27, 0.5}, {32, 0.5}}},
    // At 250 mm and 0.3 Angstrom: cerium dioxide's 111, 200 and 220 whole
    // on the image (140, 162 and 230 pixels out), silicon's 111 and 220.
    {"CeO2 far", 0.25, 0.3e-10, false, {}},
    // At 140 mm and 0.65 Angstrom on 1024 x 1024 pixels of 100 microns,
    // tilted 5 degrees: the first ring 295 pixels out, its band 37 pixels
    // either side.  Another phase's ring 10 % longer in d than the first
    // ring's (32 pixels inside it) at a quarter of its height, with a
    // ring at 2.05 Angstroms; or 5 % longer (15 pixels inside) at half its
    // height; or, beside cerium dioxide, 10 % longer at half its height,
    // or 5 % shorter (16 pixels outside) at a quarter.
    {"Si beside 10 %", 0.14, 0.65e-10, true, {}, {{1.1 * kSilicon / std::sqrt(3.0), 0.25},
     {2.05e-10, 0.25}}, 1024, 100.0e-6, 5.0},
    {"Si beside 5 %", 0.14, 0.65e-10, true, {}, {{1.05 * kSilicon / std::sqrt(3.0), 0.5}}, 1024,
     100.0e-6, 5.0},
    // 1.5 % longer (4.4 pixels inside), within the first ring's own
    // margin in the radial profile: the first ring's search alone shows it.
    {"Si beside 1.5 %", 0.14, 0.65e-10, true, {}, {{1.015 * kSilicon / std::sqrt(3.0), 0.5}},
     1024, 100.0e-6, 5.0},
    {"CeO2 beside 10 %", 0.14, 0.65e-10, false, {}, {{1.1 * kCeria / std::sqrt(3.0), 0.5}},
     1024, 100.0e-6, 4.0},
    {"CeO2 beside 5 %", 0.14, 0.65e-10, false, {}, {{0.95 * kCeria / std::sqrt(3.0), 0.25}},
     1024, 100.0e-6, 5.5},
};

const CalibrantScene& phase_scene(const std::string& name) {
  static std::vector<std::pair<std::string, CalibrantScene>> made;
  for (const auto& [n, sc] : made)
    if (n == name) return sc;
  const PhaseRecipe* recipe = nullptr;
  for (const PhaseRecipe& r : kRecipes)
    if (name == r.name) recipe = &r;
  if (recipe == nullptr) throw std::invalid_argument("no scene " + name);
  CalibrantSetup s;
  s.nx = s.ny = recipe->size;
  s.pixel = recipe->pixel;
  s.distance = recipe->distance;
  s.wavelength = recipe->wavelength;
  s.x_beam = 258.37 + (recipe->size - 512) / 2;
  s.y_beam = 251.71 + (recipe->size - 512) / 2;
  s.tilt_angle = recipe->tilt_angle;
  s.tilt_rotation = 30.0;
  CalibrantRings r;
  r.d = recipe->silicon ? cubic_reflections(kSilicon, diamond, 80)
                        : cubic_reflections(kCeria, face_centred, 80);
  r.fwhm = 0.05;
  r.scale.assign(r.d.size(), 1.0);
  for (const auto& [sum, share] : recipe->foreign) {
    r.d.push_back(aluminium(sum));
    r.scale.push_back(share);
  }
  for (const auto& [d, share] : recipe->beside) {
    r.d.push_back(d);
    r.scale.push_back(share);
  }
  made.emplace_back(name, CalibrantScene(s, r));
  return made.back().second;
}

class KytCalibrantPhaseImages : public CalibrantSceneSession {
 protected:
  // The d-spacings (Angstroms) the line naming another phase's rings
  // gives, none when there is no such line.
  std::vector<double> named_phase() const {
    const std::string out = console.output();
    const std::string key = " the calibrant does not predict, where its lattice has no "
                            "reflection, at D-spacings (Angstroms)";
    const std::size_t at = out.find(key);
    std::vector<double> d;
    if (at == std::string::npos) return d;
    const char* p = out.c_str() + at + key.size();
    for (char* end = nullptr;; p = end) {
      const double value = std::strtod(p, &end);
      if (end == p) break;
      d.push_back(value);
    }
    return d;
  }
};

// The right calibrant beside aluminium's rings (between its rings, one
// three times its strongest, beyond them): stored within the aims, the
// rings between named by their d-spacings; beyond the last listed ring
// they are the calibrant's further reflections as far as the check can
// tell, and named nowhere.  The calibrant of a near lattice named for the
// image is refused as before, aluminium's rings or none, at small and wide
// angles, on many rings or few: silicon for cerium dioxide by the 200 ring
// among the rings of its fit (a reflection of its lattice; aluminium's
// rings are named all the same, at silicon's scale), cerium dioxide for
// silicon by its 200 ring absent.  The starting distance too far from
// the first ring's is refused as a failure.
TEST_F(KytCalibrantPhaseImages, AnotherPhasesRingsAreNamedAndANearLatticeIsRefused) {
  struct Row {
    const char* scene;
    const char* item;
    bool refused = false;
    // Aluminium's rings named (h^2 + k^2 + l^2), at their d-spacings times
    // SCALE: the calibrant's lattice over the image's, which the fit takes
    // up in the distance.
    std::vector<int> named = {};
    bool among = false;  // refused for a ring it does not predict
    double form_distance = 1.04;
    double scale = 1.0;
    // The other phase's rings named beside the first ring (d-spacings,
    // metres), in place of aluminium's.
    std::vector<double> beside = {};
  };
  const double near = kSilicon / kCeria;
  const Row rows[] = {
      {"CeO2 Al", "CERIUM DIOXIDE", false, {3, 4}},
      {"CeO2 strong Al", "CERIUM DIOXIDE", false, {3, 4}},
      {"Si Al", "SILICON", false, {3, 4}},
      {"CeO2 Al beyond", "CERIUM DIOXIDE"},
      {"CeO2 far", "CERIUM DIOXIDE"},
      {"CeO2 Al", "SILICON", true, {3, 4}, true, 1.04, near},
      {"CeO2 Al beyond", "SILICON", true, {}, true},
      {"CeO2 far", "SILICON", true, {}, true},
      {"Si Al", "CERIUM DIOXIDE", true, {3, 4}, false, 1.04, 1.0 / near},
      {"CeO2 Al", "CERIUM DIOXIDE", true, {}, false, 0.7},
      // The first ring is the ring clicked on, not a centre of gravity
      // between it and the other phase's ring in its band: stored within
      // the aims, the other phase's rings named.
      {.scene = "Si beside 10 %", .item = "SILICON",
       .beside = {1.1 * kSilicon / std::sqrt(3.0), 2.05e-10}},
      {.scene = "Si beside 5 %", .item = "SILICON", .form_distance = 0.97,
       .beside = {1.05 * kSilicon / std::sqrt(3.0)}},
      {.scene = "Si beside 1.5 %", .item = "SILICON",
       .beside = {1.015 * kSilicon / std::sqrt(3.0)}},
      {.scene = "CeO2 beside 10 %", .item = "CERIUM DIOXIDE",
       .beside = {1.1 * kCeria / std::sqrt(3.0)}},
      {.scene = "CeO2 beside 5 %", .item = "CERIUM DIOXIDE", .form_distance = 0.97,
       .beside = {0.95 * kCeria / std::sqrt(3.0)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.scene) + " as " + row.item);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    IO_DBDB.OUTPUT_FAILED = IoFailureFlag{};
    IO_DBDB.OUTPUT_FAILURES_SEEN = 0;
    const CalibrantScene& sc = phase_scene(row.scene);
    calibrate(sc, {row.item, "REFINE WAVELENGTH", "NO", "O.K."}, row.form_distance);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    status = ST_GOOD();
    EXPECT_EQ(IO_DBDB.OUTPUT_FAILED, row.refused) << console.output();
    EXPECT_EQ(count("WARNING: The refined geometry is not stored\n"), row.refused ? 1 : 0);
    EXPECT_EQ(count("         What to do: name the right calibrant, or, where the ring is "
                    "another phase's (a sample holder's, a window's), mask that phase's rings\n"),
              row.among ? 1 : 0);
    const std::vector<double> named = named_phase();
    std::vector<double> expected = row.beside;
    for (const int sum : row.named) expected.push_back(aluminium(sum) * row.scale);
    std::sort(expected.rbegin(), expected.rend());
    EXPECT_EQ(named.size(), expected.size()) << console.output();
    for (std::size_t i = 0; i < std::min(named.size(), expected.size()); ++i)
      EXPECT_NEAR(named[i] * 1.0e-10 / expected[i], 1.0, 0.005) << named[i];
    if (row.refused) continue;
    expect_geometry(sc.setup);
    EXPECT_FLOAT_EQ(real_key("WAVELENGTH"), static_cast<float>(sc.setup.wavelength));
  }
}

// A cycle whose rings gave no coordinate at all (a wrong calibrant's, its
// first ring found where the user clicked) has nothing to fit: no fit, as
// with too few coordinates, which the cycle's checks then refuse; never
// the fit's error and a failed status.
TEST(KytCalibrantFit, CycleWithoutCoordinatesIsNoFitAndNoError) {
  ConsoleCapture console;
  Geometry g("SILICON", 0.05);
  DRAV_KYT_COMRINGS = KytComRings{};
  int status = kStatusGood;
  const float rms = g.refinement.fit(4, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_LT(rms, 0.0f);
  EXPECT_EQ(console.output().find("ERROR"), std::string::npos) << console.output();
}

}  // namespace
