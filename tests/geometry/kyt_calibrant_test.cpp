// The calibrant refinement driven as a user would: the calibrant chosen,
// the control form answered and the first ring clicked by a played macro on
// the off-screen window, over calibrant images made in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "calibrant_image.h"
#include "calibrant_session.h"
#include "kyt.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
constexpr double kDeg = M_PI / 180.0;

// A calibrant image: the d-spacings of ITEM (or of D when given) drawn as
// Gaussian rings at the geometry G, SIGMA (radians of 2-theta) their
// standard deviation.
struct CalibrantImage {
  CalibrantSetup g;
  std::vector<float> d;  // metres
  std::vector<float> data, axis_x, axis_y;
  std::vector<std::uint8_t> mask;

  CalibrantImage(const CalibrantSetup& geometry, std::vector<float> spacings, double sigma)
      : g(geometry), d(std::move(spacings)) {
    CalibrantRings rings;
    rings.d.assign(d.begin(), d.end());
    rings.fwhm = 2.0 * std::sqrt(2.0 * std::log(2.0)) * sigma / kDeg;
    data = calibrant_image(g, rings);
    mask.assign(data.size(), 0);
    for (int i = 0; i < g.nx; ++i) axis_x.push_back(static_cast<float>(i) + 0.5f);
    for (int j = 0; j < g.ny; ++j) axis_y.push_back(static_cast<float>(j) + 0.5f);
  }
  // Macro lines of N clicks on the first ring (pixel coordinates), spread
  // round it.
  Lines clicks(int n) const {
    const double radius = g.distance * std::tan(2.0 * std::asin(g.wavelength / (2.0 * d[0])));
    Lines lines = {std::to_string(n)};
    for (int i = 0; i < n; ++i) {
      const double a = (20.0 + 360.0 * i / n) * kDeg;
      std::ostringstream x, y;
      x.precision(9);
      y.precision(9);
      x << g.x_beam + radius / g.pixel * std::cos(a);
      y << g.y_beam + radius / g.pixel * std::sin(a);
      lines.push_back(x.str());
      lines.push_back(y.str());
    }
    return lines;
  }
};

std::vector<float> spacings(const std::string& item, int keep = kKytMaxCalibrantRings) {
  float d[kKytMaxCalibrantRings];
  int n = 0;
  kyt_calibrant_dspacings(item, kKytMaxCalibrantRings, n, d);
  return {d, d + std::min(n, keep)};
}

// The geometry the caller holds, in and out.
struct Geometry {
  float x_pixel = 100.0e-6f, y_pixel = 100.0e-6f;
  float distance = 0.1f, wavelength = 0.7e-10f;
  float x_beam = 0.0f, y_beam = 0.0f;
  float rotation = 0.0f, tilt = 0.0f, polarisation = 0.99f;
};

class KytCalibrant : public CalibrantSession {
 protected:
  void calibrate(const CalibrantImage& im, Geometry& g) {
    KYT_CALIBRANT(false, im.g.nx, im.g.ny, 1, 1, im.g.nx, im.g.ny, im.axis_x.data(),
                  im.axis_y.data(), im.data.data(), im.mask.data(), "calibrant", "x", "y", "z",
                  g.x_pixel, g.y_pixel, 1.0f, g.distance, g.polarisation, g.x_beam, g.y_beam,
                  g.wavelength, g.rotation, g.tilt, status);
  }
  // The text drawn next after the one that ends with TEXT (the last line
  // of a description, however the form breaks it).
  std::string shown_after(const std::string& text) const {
    bool next = false;
    for (const auto& c : screen->calls()) {
      if (c.op != "text") continue;
      if (next) return c.text;
      next = c.text.ends_with(text);
    }
    return "";
  }
  bool has_key(const std::string& key) {
    int length = 0, retstat = 0;
    std::string value;
    IO_INQ_KEYVALUE(key, length, value, retstat, status);
    return retstat == 0;
  }
  // The rings searched in each cycle after the first ring: the ring lines
  // following each "on powder rings" line (written with full information).
  std::vector<int> cycles() const {
    std::istringstream in(console.output());
    std::vector<int> found;
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("INFO: Calculating") != std::string::npos)
        found.push_back(line.find("on 1 powder ring") != std::string::npos ? -1 : 0);
      else if (line.rfind("INFO: Ring ", 0) == 0 && !found.empty() && found.back() >= 0)
        ++found.back();
    }
    found.erase(std::remove(found.begin(), found.end(), -1), found.end());
    return found;
  }
};

// A small silicon image: 400 x 400 pixels of 200 microns, no tilt.
CalibrantSetup small_geometry(double distance, double wavelength) {
  CalibrantSetup g;
  g.nx = g.ny = 400;
  g.pixel = 200.0e-6;
  g.distance = distance;
  g.wavelength = wavelength;
  g.x_beam = 200.37;
  g.y_beam = 199.71;
  g.tilt_angle = 0.0;
  return g;
}

TEST(KytCalibrantRules, CyclesHalfWidthsStartWavelengthAndPredictableRings) {
  struct CycleCase { int rings; bool extra; std::vector<int> expected; };
  for (const CycleCase& c : {CycleCase{15, false, {4, 15}}, CycleCase{15, true, {4, 7, 11, 15}},
                             CycleCase{10, true, {4, 7, 10, 10}}, CycleCase{2, true, {2}},
                             CycleCase{4, false, {4}}, CycleCase{6, false, {4, 6}}})
    EXPECT_EQ(kyt_calibrant_cycles(c.rings, c.extra), c.expected) << c.rings;

  EXPECT_FLOAT_EQ(kyt_calibrant_half_width("SILICON", 0.02f, 0.024f), 0.003f);
  EXPECT_FLOAT_EQ(kyt_calibrant_half_width("PARAFFIN WAX        ", 0.032f, 0.016f), 0.002f);
  EXPECT_FLOAT_EQ(kyt_calibrant_half_width("SODIUM CHLORIDE", 0.016f, 0.032f), 0.002f);

  // A 50 mm first ring at 200 mm with d = 3.1355 Angstroms:
  // 2 x 3.1355 x sin(0.5 atan(0.25)).
  EXPECT_NEAR(kyt_calibrant_start_wavelength(3.1355e-10f, 0.05f, 0.2f) * 1.0e10,
              2.0 * 3.1355 * std::sin(0.5 * std::atan(0.25)), 1.0e-6);
  EXPECT_NEAR(kyt_calibrant_start_wavelength(3.1355e-10f, 0.05f, 0.2f) * 1.0e10, 0.76621, 5.0e-6);

  // Silicon at 1.54 Angstroms keeps six rings, down to 1.1086.
  const std::vector<float> si = spacings("SILICON");
  int kept = 0;
  for (float d : si) kept += kyt_calibrant_ring_predictable(1.54e-10f, d) ? 1 : 0;
  EXPECT_EQ(kept, 6);
  EXPECT_TRUE(kyt_calibrant_ring_predictable(1.54e-10f, 1.1086e-10f));
  EXPECT_FALSE(kyt_calibrant_ring_predictable(1.54e-10f, 1.0452e-10f));
  EXPECT_FALSE(kyt_calibrant_ring_predictable(1.54e-10f, 0.77e-10f));  // wavelength = 2d
  EXPECT_FALSE(kyt_calibrant_ring_predictable(1.54e-10f, 0.0f));
}

TEST_F(KytCalibrant, FirstFormShowsTheDefaultsAndOkStoresTheTenKeys) {
  const CalibrantImage im(small_geometry(0.1, 0.7e-10), spacings("SILICON", 1), 6.0e-4);
  Geometry g;
  // The form is accepted as shown; the click input is then cancelled.
  play({"SILICON", "O.K.", "\\\\"});
  calibrate(im, g);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew("CALIBRANT PATTERN REFINEMENT"));
  // The values shown follow their descriptions.
  EXPECT_EQ(shown_after("DISTANCE (MM) (STARTING)"), "100.0000");
  EXPECT_EQ(shown_after("SECTIONS"), "90");
  EXPECT_EQ(shown_after("POSITIONS AND RE-REFINE"), "YES");
  EXPECT_EQ(shown_after("(STANDARD DEVIATIONS)"), "4.000000");
  EXPECT_EQ(shown_after("OUTPUT FULL INFORMATION"), "YES");
  EXPECT_EQ(shown_after("REFINE X/Y BEAM CENTRE"), "YES");
  EXPECT_EQ(shown_after("DETECTOR DISTANCE"), "YES");
  EXPECT_EQ(shown_after("REFINE X-RAY WAVELENGTH"), "YES");
  EXPECT_EQ(shown_after("NON-ORTHOGONALITY"), "YES");
  EXPECT_EQ(shown_after("OF RINGS"), "NO");
  EXPECT_FALSE(drew("REFINE VALUE OF POLARISATION FACTOR"));

  int sections = 0, retstat = 0;
  IO_INQ_IKEYVALUE("CALI_NUMBER_SECTIONS", sections, retstat, status);
  EXPECT_EQ(sections, 90);
  EXPECT_FLOAT_EQ(real_key("CALI_REJECT_LIMIT"), 4.0f);
  struct Flag { const char* key; bool value; };
  for (const Flag f : {Flag{"CALI_REJECT_OUTLIERS", true}, Flag{"CALI_FULL_INFO", true},
                       Flag{"CALI_REFINE_BEAM", true}, Flag{"CALI_REFINE_DISTANCE", true},
                       Flag{"CALI_REFINE_WAVELENGTH", true}, Flag{"CALI_REFINE_TILT", true},
                       Flag{"CALI_EXTRA_ITERATIONS", false},
                       Flag{"CALI_REFINE_POLARISATION", false}}) {
    bool value = !f.value;
    IO_INQ_LKEYVALUE(f.key, value, retstat, status);
    EXPECT_EQ(retstat, 0) << f.key;
    EXPECT_EQ(value, f.value) << f.key;
  }
  // The click input cancelled: nothing of the geometry stored, the form's
  // values returned.
  EXPECT_FALSE(has_key("SAMPLE_DISTANCE"));
  EXPECT_FLOAT_EQ(g.distance, 0.1f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(KytCalibrant, SectionsKeptFromTheFormNotReadAgainAndBadValuesRefused) {
  const CalibrantImage im(small_geometry(0.1, 0.7e-10), spacings("SILICON", 1), 6.0e-4);
  Geometry g;
  // 5 sections and a limit of 1.0 are refused: under a macro the refusal
  // is named in one line and ends the macro, its later lines unread.
  for (const auto& [field, value, line] :
       {std::tuple{"ANGULAR SECTIONS", "5", "ANGULAR SECTIONS (Range: 10 to 360)"},
        std::tuple{"REJECT LIMIT", "1.0", "REJECT LIMIT (Range: 2.000000 to 100.0000)"}}) {
    IO_DBDB.SCRIPT_FAILED = false;
    console.clear();
    play({"SILICON", field, value, "O.K.", "\\\\"});
    calibrate(im, g);
    status = ST_GOOD();
    EXPECT_NE(console.output().find("ERROR: Value \"" + std::string(value) + "\" refused for " +
                                    line + ". Macro automatically terminated.\n"),
              std::string::npos)
        << console.output();
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
  }
  play({"SILICON", "ANGULAR SECTIONS", "180", "REJECT LIMIT", "3.0", "O.K.", "\\\\"});
  calibrate(im, g);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(kyt_calibrant_control().sections, 180);
  EXPECT_FLOAT_EQ(kyt_calibrant_control().reject_limit, 3.0f);
  int sections = 0, retstat = 0;
  IO_INQ_IKEYVALUE("CALI_NUMBER_SECTIONS", sections, retstat, status);
  EXPECT_EQ(sections, 180);

  // The next call shows the value kept, not the key.
  IO_SET_IKEYVALUE("CALI_NUMBER_SECTIONS", 45, retstat, status);
  play({"SILICON", "O.K.", "\\\\"});
  calibrate(im, g);
  ASSERT_EQ(status, ST_GOOD());
  IO_INQ_IKEYVALUE("CALI_NUMBER_SECTIONS", sections, retstat, status);
  EXPECT_EQ(sections, 180);

  // A new run reads the key.
  kyt_calibrant_new_run();
  play({"SILICON", "O.K.", "\\\\"});
  calibrate(im, g);
  EXPECT_EQ(kyt_calibrant_control().sections, 180);
  IO_SET_IKEYVALUE("CALI_NUMBER_SECTIONS", 45, retstat, status);
  kyt_calibrant_new_run();
  play({"SILICON", "CANCEL"});
  calibrate(im, g);
  EXPECT_EQ(kyt_calibrant_control().sections, 45);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(KytCalibrant, CancelLeavesTheGeometryAndEveryKey) {
  const CalibrantImage im(small_geometry(0.1, 0.7e-10), spacings("SILICON", 1), 6.0e-4);
  int retstat = 0;
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.25f, retstat, status);
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 123.0f, retstat, status);
  IO_SET_IKEYVALUE("CALI_NUMBER_SECTIONS", 60, retstat, status);
  IO_SET_LKEYVALUE("CALI_FULL_INFO", false, retstat, status);

  for (const Lines& macro : {Lines{"SILICON", "DISTANCE", "123", "ANGULAR SECTIONS", "30",
                                   "FULL INFO", "YES", "CANCEL"},
                             Lines{"CANCEL"}}) {
    Geometry g;
    g.x_beam = 0.0123f;
    play(macro);
    calibrate(im, g);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FLOAT_EQ(g.distance, 0.25f);   // from the key
    EXPECT_FLOAT_EQ(g.x_beam, 0.0123f);  // as passed
    EXPECT_FLOAT_EQ(g.x_pixel, 100.0e-6f);
    EXPECT_FLOAT_EQ(real_key("SAMPLE_DISTANCE"), 0.25f);
    EXPECT_FLOAT_EQ(real_key("X_BEAM_CENTRE"), 123.0f);
    int sections = 0;
    IO_INQ_IKEYVALUE("CALI_NUMBER_SECTIONS", sections, retstat, status);
    EXPECT_EQ(sections, 60);
    bool full = true;
    IO_INQ_LKEYVALUE("CALI_FULL_INFO", full, retstat, status);
    EXPECT_FALSE(full);
    EXPECT_FALSE(has_key("CALI_REJECT_LIMIT"));
  }
}

TEST_F(KytCalibrant, UserFileWithoutUsableValueEndsLikeACancelledSelection) {
  const CalibrantImage im(small_geometry(0.1, 0.7e-10), spacings("SILICON", 1), 6.0e-4);
  const fs::path file = dir / "empty.Ds";
  std::ofstream(file) << "-1.0\n0.0\n";
  Geometry g;
  play({"USER DEFINED", file.string()});
  calibrate(im, g);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(count("WARNING: The file " + file.string() +
                  " could not be read: it holds no usable D-spacings\n"),
            1);
  EXPECT_FALSE(drew("CALIBRANT PATTERN REFINEMENT"));
  EXPECT_FALSE(has_key("CALI_NUMBER_SECTIONS"));
  EXPECT_FALSE(has_key("SAMPLE_DISTANCE"));
}

TEST_F(KytCalibrant, BadArrayOrRegionDrawsNothing) {
  const CalibrantImage im(small_geometry(0.1, 0.7e-10), spacings("SILICON", 1), 6.0e-4);
  struct Case { int xmax, ymax, xend, yend, code; };
  for (const Case c : {Case{0, 400, 400, 400, 1}, Case{400, 0, 400, 400, 2},
                       Case{400, 400, 401, 400, 5}, Case{400, 400, 400, 401, 6}}) {
    Geometry g;
    status = ST_GOOD();
    KYT_CALIBRANT(false, c.xmax, c.ymax, 1, 1, c.xend, c.yend, im.axis_x.data(), im.axis_y.data(),
                  im.data.data(), im.mask.data(), "t", "x", "y", "z", g.x_pixel, g.y_pixel, 1.0f,
                  g.distance, g.polarisation, g.x_beam, g.y_beam, g.wavelength, g.rotation,
                  g.tilt, status);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_TRUE(screen->calls().empty());
  }
  status = ST_GOOD();
}

// Two clicks, and the clicks given up: nothing stored, and the caller's
// beam centre stays at its pixel on the pixel sizes the form gave (it had
// them at half their size), as a refinement that stops later leaves it.
TEST_F(KytCalibrant, FewerThanThreeClicksWarnAndStoreNothing) {
  const CalibrantImage im(small_geometry(0.1, 0.7e-10), spacings("SILICON", 1), 6.0e-4);
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape);
    io_clear_database(status);
    Geometry g;
    g.x_beam = 30.0f * g.x_pixel;
    g.y_beam = 20.0f * g.y_pixel;
    Lines macro = {"SILICON", "X-PIXEL SIZE", "200", "Y-PIXEL SIZE", "200", "O.K."};
    if (escape) macro.push_back("\\");
    else macro.insert(macro.end(), {"2", "10", "10", "20", "20"});
    play(macro);
    calibrate(im, g);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(drew("WARNING: Less than three coordinates input"), !escape);
    EXPECT_FALSE(has_key("SAMPLE_DISTANCE"));
    EXPECT_FALSE(has_key("X_PIXEL_SIZE"));
    EXPECT_FLOAT_EQ(g.x_pixel, 200.0e-6f);
    EXPECT_FLOAT_EQ(g.x_beam / g.x_pixel, 30.0f);
    EXPECT_FLOAT_EQ(g.y_beam / g.y_pixel, 20.0f);
  }
}

// Clicks at one place give a circle of no size: the first ring's fit
// that stopped short is named as the circle it was, nothing is stored.
TEST_F(KytCalibrant, ClicksAtOnePlaceNameTheCircleFit) {
  const CalibrantImage im(small_geometry(0.1, 0.7e-10), spacings("SILICON", 1), 6.0e-4);
  Geometry g;
  play({"SILICON", "O.K.", "3", "10", "10", "10", "10", "10", "10"});
  calibrate(im, g);
  EXPECT_EQ(count("WARNING: Problem fitting the circle (the points coincide)\n"), 1)
      << console.output();
  EXPECT_EQ(count("Problem fitting the ellipse"), 0);
  EXPECT_FALSE(has_key("SAMPLE_DISTANCE"));
}

// A beam centre kept fixed stays at its pixel when the form gives the
// pixels another size (here the caller had them at half their true size).
TEST_F(KytCalibrant, FixedBeamCentreStaysAtItsPixelWhenTheFormChangesThePixelSize) {
  const CalibrantSetup pg = small_geometry(0.1, 0.7e-10);
  const CalibrantImage im(pg, spacings("SILICON"), 6.0e-4);
  Geometry g;
  g.x_pixel = g.y_pixel = 100.0e-6f;
  g.x_beam = static_cast<float>(pg.x_beam) * g.x_pixel;
  g.y_beam = static_cast<float>(pg.y_beam) * g.y_pixel;
  Lines macro = {"SILICON",         "X-PIXEL SIZE", "200", "Y-PIXEL SIZE", "200",
                 "REFINE BEAM X/Y", "NO",           "FULL INFO", "NO", "O.K."};
  const Lines clicks = im.clicks(6);
  macro.insert(macro.end(), clicks.begin(), clicks.end());
  play(macro);
  calibrate(im, g);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FLOAT_EQ(g.x_pixel, 200.0e-6f);
  EXPECT_NEAR(g.x_beam / g.x_pixel, pg.x_beam, 1.0e-3);
  EXPECT_NEAR(g.y_beam / g.y_pixel, pg.y_beam, 1.0e-3);
  EXPECT_NEAR(real_key("X_BEAM_CENTRE"), pg.x_beam, 1.0e-3);
  EXPECT_NEAR(real_key("Y_BEAM_CENTRE"), pg.y_beam, 1.0e-3);
  EXPECT_NEAR(g.distance / pg.distance, 1.0, 0.002);
  // The pixel sizes it was refined on are stored with the geometry.
  EXPECT_EQ(real_key("X_PIXEL_SIZE"), 200.0e-6f);
  EXPECT_EQ(real_key("Y_PIXEL_SIZE"), 200.0e-6f);
}

// A first ring with fewer than five coordinates found (here every pixel is
// masked) cannot give an ellipse: a warning, and the caller's geometry
// comes back as it was, the form's distance and wavelength included.
TEST_F(KytCalibrant, TooFewCoordinatesOnTheFirstRingWarnAndGiveTheGeometryBack) {
  CalibrantImage im(small_geometry(0.1, 0.7e-10), spacings("SILICON"), 6.0e-4);
  im.mask.assign(im.mask.size(), 1);
  Geometry g;
  g.x_pixel = g.y_pixel = 200.0e-6f;
  g.x_beam = 190.0f * g.x_pixel;
  g.y_beam = 210.0f * g.y_pixel;
  Lines macro = {"SILICON", "DISTANCE", "120", "WAVELENGTH", "0.8", "O.K."};
  const Lines clicks = im.clicks(6);
  macro.insert(macro.end(), clicks.begin(), clicks.end());
  play(macro);
  calibrate(im, g);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew("WARNING: Too few coordinates found on the first ring"));
  EXPECT_EQ(count("WARNING: Too few coordinates found on the first ring\n"), 1);
  EXPECT_EQ(count("WARNING: The rings of the calibrant (SILICON) were not found where it predicts "
                  "them: its first ring gave 0 coordinate(s) in "),
            1)
      << console.output();
  EXPECT_FLOAT_EQ(g.distance, 0.1f);
  EXPECT_FLOAT_EQ(g.wavelength, 0.7e-10f);
  EXPECT_FLOAT_EQ(g.x_beam, 190.0f * g.x_pixel);
  EXPECT_FLOAT_EQ(g.y_beam, 210.0f * g.y_pixel);
  EXPECT_FALSE(has_key("SAMPLE_DISTANCE"));
  EXPECT_FALSE(has_key("X_BEAM_CENTRE"));
  EXPECT_FALSE(has_key("X_PIXEL_SIZE"));
}

// A user's file as editors write it: with a byte-order mark and CR LF line
// ends, or smallest first with an intensity column and a comment line.  The
// first ring is the one clicked, the innermost, and the geometry is stored
// within the aim (a twentieth of a pixel, 0.05 % of the distance).
TEST_F(KytCalibrant, UserFilesWithAMarkOrSmallestFirstCalibrate) {
  const CalibrantSetup pg = small_geometry(0.1, 0.7e-10);
  const std::vector<float> d = spacings("SILICON", 6);
  const CalibrantImage im(pg, d, 6.0e-4);
  const auto angstroms = [](float metres) {
    std::ostringstream text;
    text.precision(7);
    text << metres * 1.0e10f;
    return text.str();
  };
  std::string decreasing = "\xEF\xBB\xBF", increasing = "# silicon, smallest first\n";
  for (std::size_t k = 0; k < d.size(); ++k) {
    decreasing += angstroms(d[k]) + "\r\n";
    increasing += angstroms(d[d.size() - 1 - k]) + "  " + std::to_string(10 * (k + 1)) + "\n";
  }
  for (const auto& [name, text] : {std::pair{"byte-order mark", decreasing},
                                   std::pair{"smallest first", increasing}}) {
    SCOPED_TRACE(name);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    const fs::path file = dir / "user.Ds";
    std::ofstream(file, std::ios::binary) << text;
    Geometry g;
    g.x_pixel = g.y_pixel = static_cast<float>(pg.pixel);
    g.distance = 0.104f;
    Lines macro = {"USER DEFINED", file.string(), "REFINE WAVELENGTH", "NO", "O.K."};
    const Lines clicks = im.clicks(6);
    macro.insert(macro.end(), clicks.begin(), clicks.end());
    play(macro);
    calibrate(im, g);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_TRUE(has_key("SAMPLE_DISTANCE")) << console.output();
    EXPECT_NEAR(real_key("X_BEAM_CENTRE"), pg.x_beam, 0.05);
    EXPECT_NEAR(real_key("Y_BEAM_CENTRE"), pg.y_beam, 0.05);
    EXPECT_NEAR(real_key("SAMPLE_DISTANCE") / pg.distance, 1.0, 0.0005);
    EXPECT_EQ(count("INFO: The refined geometry is stored\n"), 1);
  }
}

// The ring counts of the cycles and the result blocks written.
TEST_F(KytCalibrant, CyclesRunOnMoreAndMoreRings) {
  const fs::path ten = dir / "ten.Ds";
  {
    std::ofstream out(ten);
    for (float d : spacings("SILICON", 10)) out << d * 1.0e10f << '\n';
  }
  struct Case {
    const char* name;
    Lines choice;            // calibrant menu answers
    std::vector<float> d;    // the rings in the image
    double wavelength;
    double distance;
    Lines form;              // form answers before O.K.
    std::vector<int> cycles; // rings searched per cycle (full information on)
    int blocks;              // result blocks
    int energy_lines;        // final blocks
    int left_out_warnings;
  };
  const Case cases[] = {
      {"silicon 0.7", {"SILICON"}, spacings("SILICON"), 0.7e-10, 0.1, {}, {4, 15}, 2, 1, 0},
      {"silicon 0.7 brief", {"SILICON"}, spacings("SILICON"), 0.7e-10, 0.1,
       {"FULL INFO", "NO"}, {}, 1, 1, 0},
      {"paraffin", {"PARAFFIN WAX"}, spacings("PARAFFIN WAX"), 1.54e-10, 0.1,
       {"FULL INFO", "NO", "REFINE WAVELENGTH", "NO"}, {}, 1, 0, 0},
      {"ten rings", {"USER DEFINED", ten.string()}, spacings("SILICON", 10), 0.7e-10, 0.1,
       {"EXTRA ITERATIONS", "YES"}, {4, 7, 10, 10}, 2, 1, 0},
      // One ring on the image, and short arcs of the next: it calibrates
      // with the tilt held.
      {"silicon 1.54", {"SILICON"}, spacings("SILICON"), 1.54e-10, 0.05,
       {"REFINE WAVELENGTH", "NO", "REFINE TILT", "NO"}, {4, 6}, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    io_clear_database(status);
    kyt_calibrant_new_run();
    CalibrantSetup pg = small_geometry(c.distance, c.wavelength);
    const CalibrantImage im(pg, c.d, 6.0e-4);
    Geometry g;
    g.x_pixel = g.y_pixel = static_cast<float>(pg.pixel);
    g.distance = static_cast<float>(c.distance);
    g.wavelength = static_cast<float>(c.wavelength);
    Lines macro = c.choice;
    macro.insert(macro.end(), c.form.begin(), c.form.end());
    macro.push_back("O.K.");
    const Lines clicks = im.clicks(6);
    macro.insert(macro.end(), clicks.begin(), clicks.end());
    console.clear();
    play(macro);
    calibrate(im, g);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    // The final cycle runs again until the geometry settles, at most ten
    // more times.
    std::vector<int> found = cycles();
    if (found.size() > c.cycles.size() && !c.cycles.empty()) {
      EXPECT_LE(found.size(), c.cycles.size() + 10);
      for (std::size_t i = c.cycles.size(); i < found.size(); ++i)
        EXPECT_EQ(found[i], c.cycles.back());
      found.resize(c.cycles.size());
    }
    EXPECT_EQ(found, c.cycles);
    EXPECT_EQ(count("INFO: Refined sample to detector distance = "), c.blocks);
    EXPECT_EQ(count("      Energy (keV) = "), c.energy_lines);
    EXPECT_EQ(count("INFO: Stability indicator"), c.energy_lines);
    EXPECT_EQ(count("cannot be predicted"), c.left_out_warnings);
    // With full information the first ring's ellipse is reported as the
    // tilt fit reports one, right after the fit.
    const bool full = !c.cycles.empty();
    EXPECT_EQ(count("INFO: Best fit ellipse centre (X/Y mm) = "), full ? 1 : 0);
    EXPECT_EQ(count("INFO: Fitting ellipse to centre of gravity coordinates\n"
                    "INFO: Number of coordinates = "),
              full ? 1 : 0);
    EXPECT_TRUE(has_key("SAMPLE_DISTANCE"));
    EXPECT_NEAR(g.distance / c.distance, 1.0, 0.002);
  }
  // The rings left out are named.
  EXPECT_EQ(count("left out: 7 8 9 10 11 12 13 14 15"), 1);
}

TEST_F(KytCalibrant, DistanceCheckStopsOnPoorStartingValues) {
  // The first ring implies 150 mm.
  const CalibrantSetup pg = small_geometry(0.15, 0.7e-10);
  const CalibrantImage im(pg, spacings("SILICON", 4), 6.0e-4);
  // It is the distance that differs from the user's estimate: the third
  // line names it.
  const Lines six = {
      "WARNING: The calculated sample to detector distance (given the initial",
      "         estimate of the wavelength)  is  too different from  the user",
      "\t estimate of  the distance.  Please check the initial values",
      "         of  both the distance and the wavelength and alter them using",
      "         the graphical entry form. Also check that you are using the",
      "         correct ring."};
  // A wavelength above twice the first d-spacing predicts no first ring:
  // no estimate, which stops as a poor one.
  struct Case { float form_mm; float form_angstroms; bool stops; };
  for (const Case c : {Case{100.0f, 0.7f, true}, Case{115.0f, 0.7f, true},
                       Case{130.0f, 0.7f, false}, Case{150.0f, 7.0f, true}}) {
    SCOPED_TRACE(c.form_mm);
    SCOPED_TRACE(c.form_angstroms);
    io_clear_database(status);
    kyt_calibrant_new_run();
    screen->wipe();
    console.clear();
    Geometry g;
    g.x_pixel = g.y_pixel = 200.0e-6f;
    g.x_beam = 190.0f * g.x_pixel;
    g.y_beam = 210.0f * g.y_pixel;
    // The distance is entered in the form: the caller's is kept apart.
    g.distance = 0.09f;
    g.wavelength = c.form_angstroms * 1.0e-10f;
    // One ring on the image: the tilt is held.
    Lines macro = {"SILICON", "REFINE WAVELENGTH", "NO", "REFINE TILT", "NO", "DISTANCE",
                   std::to_string(c.form_mm), "O.K."};
    const Lines clicks = im.clicks(5);
    macro.insert(macro.end(), clicks.begin(), clicks.end());
    play(macro);
    calibrate(im, g);
    ASSERT_EQ(status, ST_GOOD());
    for (const auto& line : six) EXPECT_EQ(count(line + "\n"), c.stops ? 1 : 0) << line;
    // The pixel sizes used, as likely a cause, on the terminal and in the box.
    const std::string sizes = "X = 200.000 microns, Y = 200.000 microns.";
    EXPECT_EQ(count("         The pixel sizes are also a likely cause; the sizes used are\n"
                    "         " + sizes + "\n"),
              c.stops ? 1 : 0);
    EXPECT_EQ(drew("WARNING: Too poor initial values for distance and wavelength"), c.stops);
    EXPECT_EQ(drew(sizes), c.stops);
    EXPECT_EQ(has_key("SAMPLE_DISTANCE"), !c.stops);
    if (c.stops) {
      // Nothing of the rejected start comes back to be stored later: the
      // caller's distance and beam centre, not the form's distance or the
      // first ring's centre.
      EXPECT_FLOAT_EQ(g.distance, 0.09f);
      EXPECT_FLOAT_EQ(g.x_beam, 190.0f * g.x_pixel);
      EXPECT_FLOAT_EQ(g.y_beam, 210.0f * g.y_pixel);
    } else {
      EXPECT_NEAR(g.distance / 0.15, 1.0, 0.002);
    }
  }
}

TEST_F(KytCalibrant, FixedDistanceStartsTheWavelengthFromTheFirstRing) {
  // A 50 mm first ring at 200 mm: 0.76621 Angstroms.
  CalibrantSetup pg = small_geometry(0.2, 0.76621e-10);
  pg.nx = pg.ny = 500;
  pg.pixel = 250.0e-6;
  pg.x_beam = 250.3;
  pg.y_beam = 249.6;
  const CalibrantImage im(pg, spacings("SILICON"), 6.0e-4);
  Geometry g;
  g.x_pixel = g.y_pixel = 250.0e-6f;
  g.distance = 0.2f;
  // Entered 0.8 % short: the start does not take it, and the refined
  // wavelength stays within what a good start allows.
  g.wavelength = 0.76e-10f;
  // One ring on the image (the next only at the corners): the tilt is held.
  Lines macro = {"SILICON", "REFINE DISTANCE", "NO", "REFINE TILT", "NO", "O.K."};
  const Lines clicks = im.clicks(8);
  macro.insert(macro.end(), clicks.begin(), clicks.end());
  play(macro);
  calibrate(im, g);
  ASSERT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  const std::string head = "INFO: Initial wavelength, based on fixed distance = ";
  const auto at = out.find(head);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(out.substr(at + head.size() + 8, 11), " Angstroms\n");
  EXPECT_NEAR(std::stod(out.substr(at + head.size(), 8)), 0.76621, 5.0e-5);
  EXPECT_FLOAT_EQ(g.distance, 0.2f);
  EXPECT_NEAR(g.wavelength * 1.0e10, 0.76621, 2.0e-4);
}

// One silicon ring on the image (the next only grazes its corners): its
// ellipse cannot tell the tilt from the beam centre's offset.  With the
// tilt refined the geometry is not determined, and it is not stored; the
// run counts as failed, and the line that says so is shown in the window
// as well.  With the tilt held it calibrates.  After a cycle 1
// on one ring the bands stay as wide as the first one's: halved, a later
// cycle counted the next ring's short arcs as a second ring and stored the
// geometry.
TEST_F(KytCalibrant, OneRingCalibratesOnlyWithTheTiltHeld) {
  const CalibrantSetup pg = small_geometry(0.05, 1.54e-10);
  const CalibrantImage im(pg, spacings("SILICON"), 6.0e-4);
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold);
    io_clear_database(status);
    kyt_calibrant_new_run();
    console.clear();
    screen->wipe();
    IO_DBDB.OUTPUT_FAILED = false;
    Geometry g;
    g.x_pixel = g.y_pixel = static_cast<float>(pg.pixel);
    g.distance = 0.05f;
    g.wavelength = 1.54e-10f;
    Lines macro = {"SILICON", "REFINE WAVELENGTH", "NO"};
    if (hold) macro.insert(macro.end(), {"REFINE TILT", "NO"});
    macro.push_back("O.K.");
    const Lines clicks = im.clicks(6);
    macro.insert(macro.end(), clicks.begin(), clicks.end());
    play(macro);
    calibrate(im, g);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(IO_DBDB.OUTPUT_FAILED, !hold);
    IO_DBDB.OUTPUT_FAILED = false;
    EXPECT_EQ(has_key("SAMPLE_DISTANCE"), hold);
    EXPECT_EQ(count("WARNING: The geometry rests on 1 ring(s), too few to determine the refined "
                    "values\n"),
              hold ? 0 : 1);
    EXPECT_EQ(count("         One ring calibrates with the tilt held, and the distance or the "
                    "wavelength\n"),
              hold ? 0 : 1);
    EXPECT_EQ(count("WARNING: The refined geometry is not stored\n"), hold ? 0 : 1);
    // The window says it too, once, when a menu next waits.
    gs_show_result_lines(status);
    int shown = 0;
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text == " WARNING: The refined geometry is not stored") ++shown;
    EXPECT_EQ(shown, hold ? 0 : 1);
    // The second ring only grazes the corners: no word of a wrong
    // calibrant.
    EXPECT_EQ(count("do not join the fit"), 0);
    if (hold) {
      EXPECT_NEAR(g.distance / pg.distance, 1.0, 0.002);
      EXPECT_NEAR(g.x_beam / g.x_pixel, pg.x_beam, 0.05);
      EXPECT_NEAR(g.y_beam / g.y_pixel, pg.y_beam, 0.05);
    } else {
      // The caller's distance comes back.
      EXPECT_FLOAT_EQ(g.distance, 0.05f);
    }
  }
}

TEST_F(KytCalibrant, PolarisationRefinedFromRingIntensitiesWhenItsKeySaysSo) {
  // Ring intensities times F = 0.5 ((1 + c) - P cos(2 psi) (1 - c)),
  // c = cos^2(2-theta), psi the azimuth, for P = 0.9.
  const CalibrantSetup pg = small_geometry(0.1, 0.7e-10);
  CalibrantImage im(pg, spacings("SILICON"), 6.0e-4);
  for (int j = 1; j <= pg.ny; ++j) {
    for (int i = 1; i <= pg.nx; ++i) {
      const double dx = (i - 0.5 - pg.x_beam) * pg.pixel, dy = (j - 0.5 - pg.y_beam) * pg.pixel;
      const double c = std::pow(std::cos(std::atan2(std::hypot(dx, dy), pg.distance)), 2);
      const double f = 0.5 * ((1.0 + c) - 0.9 * std::cos(2.0 * std::atan2(dy, dx)) * (1.0 - c));
      float& v = im.data[static_cast<std::size_t>(j - 1) * pg.nx + (i - 1)];
      v = static_cast<float>(10.0 + (v - 10.0) * f);
    }
  }
  int retstat = 0;
  IO_SET_LKEYVALUE("CALI_REFINE_POLARISATION", true, retstat, status);
  Geometry g;
  g.x_pixel = g.y_pixel = 200.0e-6f;
  Lines macro = {"SILICON", "FULL INFO", "NO", "O.K."};
  const Lines clicks = im.clicks(6);
  macro.insert(macro.end(), clicks.begin(), clicks.end());
  play(macro);
  calibrate(im, g);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew("CALCULATING INTEGRATED INTENSITES"));
  EXPECT_EQ(count("INFO: Refined polarisation factor = "), 1);
  EXPECT_NEAR(g.polarisation, 0.9f, 0.02f);
  // Returned to the caller only.
  EXPECT_FALSE(has_key("POLARISATION_FACTOR"));
  EXPECT_TRUE(has_key("SAMPLE_DISTANCE"));
}

TEST_F(KytCalibrant, KeyboardFitMenuCalibratesWithTheBeamCentreInPixels) {
  const CalibrantSetup pg = small_geometry(0.1, 0.7e-10);
  CalibrantImage im(pg, spacings("SILICON"), 6.0e-4);
  const std::vector<float> before = im.data;
  const KytComArrays saved = KYT_COM_ARRAYS;
  const KytFitState saved_fit = KYT_FIT_STATE;
  KytComArrays& a = KYT_COM_ARRAYS;
  a.XMAXDAT = pg.nx;
  a.YMAXDAT = pg.ny;
  a.DATA = im.data.data();
  a.MASK = im.mask.data();
  a.XAXIS = im.axis_x.data();
  a.YAXIS = im.axis_y.data();
  KYT_FIT_STATE = KytFitState{};

  // The form starts from the menu's own geometry (315 mm, 1.488
  // Angstroms): both are entered, and the pixel sizes, which the data held
  // at half their true size.
  Lines macro = {"SILICON CALIBRATION", "SILICON",      "DISTANCE",     "100", "WAVELENGTH",
                 "0.7",                 "X-PIXEL SIZE", "200",          "Y-PIXEL SIZE",
                 "200",                 "FULL INFO",    "NO",           "O.K."};
  const Lines clicks = im.clicks(6);
  macro.insert(macro.end(), clicks.begin(), clicks.end());
  macro.push_back("EXIT");
  play(macro);
  int mx = 0, my = 0, ms = 0, mys = 0, me = 0, mye = 0;
  std::string t, xl, yl, zl;
  bool defined = false;
  float xp = 100.0e-6f, yp = 100.0e-6f, mxp = 0, myp = 0;
  KYT_FIT(false, pg.nx, pg.ny, pg.nx, pg.ny, "calibrant", "x", "y", "z", xp, yp, 1, 1, pg.nx,
          pg.ny, mx, my, ms, mys, me, mye, t, xl, yl, zl, defined, mxp, myp, status);
  const KytFitState fit = KYT_FIT_STATE;
  KYT_COM_ARRAYS = saved;
  KYT_FIT_STATE = saved_fit;
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(count("INFO: Refined sample to detector distance = "), 1);
  EXPECT_NEAR(fit.x_beam_centre, pg.x_beam, 0.05);
  EXPECT_NEAR(fit.y_beam_centre, pg.y_beam, 0.05);
  EXPECT_NEAR(fit.sample_distance / pg.distance, 1.0, 0.002);
  EXPECT_NEAR(real_key("X_BEAM_CENTRE"), pg.x_beam, 0.05);
  // The data leave the menu on the pixel sizes the stored geometry was
  // refined on, as the store holds them.
  EXPECT_EQ(xp, 200.0e-6f);
  EXPECT_EQ(yp, 200.0e-6f);
  EXPECT_EQ(real_key("X_PIXEL_SIZE"), 200.0e-6f);
  EXPECT_EQ(real_key("Y_PIXEL_SIZE"), 200.0e-6f);
  EXPECT_EQ(im.data, before);
}

TEST_F(KytCalibrant, CalibrationRecoversTheGeometryOfASimulatedImage) {
  CalibrantSetup pg;  // 1024 x 1024 pixels of 100 microns
  pg.distance = 0.1;
  pg.wavelength = 0.7e-10;
  pg.x_beam = 512.37;
  pg.y_beam = 498.71;
  pg.tilt_rotation = 30.0;  // degrees
  pg.tilt_angle = 0.5;
  const CalibrantImage im(pg, spacings("CERIUM DIOXIDE"), 6.0e-4);
  const std::vector<float> before = im.data;

  Geometry g;
  g.distance = 0.095f;
  g.wavelength = 0.7e-10f;
  Lines macro = {"CERIUM DIOXIDE", "REFINE WAVELENGTH", "NO", "O.K."};
  const Lines clicks = im.clicks(6);
  macro.insert(macro.end(), clicks.begin(), clicks.end());
  play(macro);
  calibrate(im, g);
  ASSERT_EQ(status, ST_GOOD()) << console.output();

  // The last distance reported.
  const std::string out = console.output();
  const std::string head = "INFO: Refined sample to detector distance = ";
  const auto at = out.rfind(head);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::stod(out.substr(at + head.size(), 12)), 100.0, 0.1);
  EXPECT_EQ(out.substr(at + head.size() + 12, 4), " mm\n");

  EXPECT_NEAR(real_key("X_BEAM_CENTRE"), pg.x_beam, 0.05);
  EXPECT_NEAR(real_key("Y_BEAM_CENTRE"), pg.y_beam, 0.05);
  EXPECT_NEAR(real_key("SAMPLE_DISTANCE") / pg.distance, 1.0, 0.001);
  EXPECT_FLOAT_EQ(real_key("WAVELENGTH"), 0.7e-10f);
  EXPECT_NEAR(real_key("TILT_ANGLE") / kDeg, 0.5, 0.02);
  EXPECT_NEAR(real_key("TILT_ROTATION") / kDeg, 30.0, 3.0);
  // The caller's variables hold the same, to the key's six decimals of a
  // metre (a distance of 0.1 m or more is kept as 0.dddddd).
  EXPECT_NEAR(g.x_beam / g.x_pixel, pg.x_beam, 0.05);
  EXPECT_NEAR(g.distance, real_key("SAMPLE_DISTANCE"), 5.0e-7);
  EXPECT_EQ(im.data, before);
}

}  // namespace
