// Entering the whole geometry: the command (console prompts with graphics
// off, or the form on the off-screen window), the form on its own, and the
// first rings of the tilt command clicked through a played macro.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "played_macro.h"
#include "console_capture.h"
#include "geometry_menu_test.h"
#include "kyt.h"
#include "temp_file.h"

namespace {

float key(const char* name, float fallback = -999.0f) {
  int ret = 0, s = ST_GOOD();
  IO_INQ_RKEYVALUE(name, fallback, ret, s);
  return fallback;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

constexpr float kDegree = 3.1415926f / 180.0f;

// Arrays of NX x NY with pixel-centred axes.
struct Arrays {
  Arrays(int nx, int ny)
      : data(static_cast<std::size_t>(nx * ny), 1.0f),
        mask(static_cast<std::size_t>(nx * ny), 0),
        xaxis(static_cast<std::size_t>(nx)),
        yaxis(static_cast<std::size_t>(ny)) {
    for (int i = 0; i < nx; ++i) xaxis[static_cast<std::size_t>(i)] = i + 0.5f;
    for (int i = 0; i < ny; ++i) yaxis[static_cast<std::size_t>(i)] = i + 0.5f;
  }
  std::vector<float> data;
  std::vector<std::uint8_t> mask;
  std::vector<float> xaxis, yaxis;
};

TEST(GeometryCommand, ConsoleOffersTheRegionCentreAndItsOwnDefaultsThenStoresAll) {
  IO_DATABASE = IoDatabase{};
  // KEYBOARD at the beam-centre menu, every default accepted, then a
  // detector rotation of 90 degrees.
  ConsoleCapture console("KEYBOARD\n\n\n\n\n\n\n\n\n90\n");
  int status = ST_GOOD();
  Arrays a(100, 200);
  float xps = 1.0e-4f, yps = 1.0e-4f;
  KYT_GEOMETRY(false, 100, 200, 1, 1, 100, 200, a.data.data(), a.xaxis.data(), a.yaxis.data(),
               "T", "X", "Y", "Z", xps, yps, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  for (const char* offered : {"X-PIXEL COORDINATE OF BEAM CENTRE [50.5",
                              "Y-PIXEL COORDINATE OF BEAM CENTRE [100.5", "[200.0", "[1.488",
                              "ROTATION OFFSET ANGLE OF DETECTOR (DEGREES)"})
    EXPECT_TRUE(contains(out, offered)) << offered << "\n" << out;
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 50.5f);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), 100.5f);
  EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.2f);
  EXPECT_NEAR(key("WAVELENGTH"), 1.488e-10f, 1e-16f);
  EXPECT_NEAR(key("DETECTOR_ROTATION"), 90.0f * kDegree, 1e-6f);
  EXPECT_NEAR(key("X_PIXEL_SIZE"), 1.0e-4f, 1e-10f);
  EXPECT_FLOAT_EQ(key("TILT_ANGLE"), 0.0f);
  IO_DATABASE = IoDatabase{};
}

TEST(GeometryCommand, StoredKeysAreOfferedAndArgumentFaultsAreRefused) {
  IO_DATABASE = IoDatabase{};
  int status = ST_GOOD();
  KYT_SET_GEOMETRY(true, 12.5f, 13.5f, 0.1f, 1.0e-10f, 0.0f, 0.0f, 0.0f, status);
  ConsoleCapture console("KEYBOARD\n\n\n\n\n\n\n\n\n\n");
  Arrays a(20, 20);
  float xps = 1.0e-4f, yps = 1.0e-4f;
  KYT_GEOMETRY(false, 20, 20, 1, 1, 20, 20, a.data.data(), a.xaxis.data(), a.yaxis.data(), "T",
               "X", "Y", "Z", xps, yps, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(console.output(), "[12.5")) << console.output();
  EXPECT_TRUE(contains(console.output(), "[100.0")) << console.output();

  const struct {
    int xmax, ymax, xs, ys, xe, ye, code;
  } cases[] = {{0, 20, 1, 1, 1, 1, 110001}, {20, 0, 1, 1, 1, 1, 110002},
               {20, 20, 0, 1, 20, 20, 110005}, {20, 20, 1, 1, 21, 20, 110005},
               {20, 20, 1, 5, 20, 4, 110006}, {20, 20, 1, 1, 20, 21, 110006}};
  for (const auto& c : cases) {
    int s = ST_GOOD();
    KYT_GEOMETRY(false, c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, a.data.data(), a.xaxis.data(),
                 a.yaxis.data(), "", "", "", "", xps, yps, s);
    EXPECT_EQ(s, c.code);
  }
  IO_DATABASE = IoDatabase{};
}

class GeometryForm : public GeometryMenuTest {
 protected:
  GeometryForm() : GeometryMenuTest("geometry_macro") {}
};

TEST_F(GeometryForm, OkStoresEightKeysInTheUnitsHeldAndRefusesATiltBeyond90) {
  int ret = 0;
  IO_SET_RKEYVALUE("DETECTOR_ROTATION", 0.3f, ret, status);
  float xps = 1.0e-4f, yps = 2.0e-4f, d = 0.2f, w = 1.5e-10f, xc = 10.0f, yc = 20.0f,
        rot = 10.0f * kDegree, tilt = 1.0f * kDegree;
  // 95 is refused: under a macro one line names it and the macro ends.
  float kept = tilt;
  play({"ANGLE OF TILT", "95", "O.K."});
  KYT_GUI_GEOMETRY(xps, yps, d, w, xc, yc, rot, tilt, status);
  EXPECT_NE(console.output().find("ERROR: Value \"95\" refused for ANGLE OF TILT (Range: "),
            std::string::npos)
      << console.output();
  EXPECT_FLOAT_EQ(tilt, kept);
  ST_DEF_SYSTEM(status);
  play({"ANGLE OF TILT", "5", "DISTANCE", "150", "WAVELENGTH", "0.5", "X-PIXEL SIZE",
        "50", "O.K."});
  KYT_GUI_GEOMETRY(xps, yps, d, w, xc, yc, rot, tilt, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew("EXPERIMENTAL GEOMETRY"));
  EXPECT_TRUE(drew("ANGLE OF DETECTOR"));  // its description, wrapped
  EXPECT_NEAR(tilt, 5.0f * kDegree, 1e-6f);
  EXPECT_FLOAT_EQ(d, 0.15f);
  EXPECT_NEAR(w, 0.5e-10f, 1e-17f);
  EXPECT_NEAR(xps, 50.0e-6f, 1e-11f);
  EXPECT_NEAR(rot, 10.0f * kDegree, 1e-6f);
  const struct {
    const char* name;
    float want;
  } stored[] = {{"X_PIXEL_SIZE", 50.0e-6f}, {"Y_PIXEL_SIZE", 2.0e-4f},
                {"WAVELENGTH", 0.5e-10f},   {"SAMPLE_DISTANCE", 0.15f},
                {"X_BEAM_CENTRE", 10.0f},   {"Y_BEAM_CENTRE", 20.0f},
                {"TILT_ROTATION", 10.0f * kDegree}, {"TILT_ANGLE", 5.0f * kDegree},
                {"DETECTOR_ROTATION", 0.3f}};
  for (const auto& s : stored)
    EXPECT_NEAR(key(s.name), s.want, std::fabs(s.want) * 1e-5f) << s.name;

  // CANCEL: the user escape, nothing changed.
  IO_DATABASE = IoDatabase{};
  play({"DISTANCE", "300", "CANCEL"});
  KYT_GUI_GEOMETRY(xps, yps, d, w, xc, yc, rot, tilt, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FLOAT_EQ(d, 0.15f);
  EXPECT_EQ(key("SAMPLE_DISTANCE"), -999.0f);
}

// A pixel size no detector has is refused (under a macro one line names it
// and the macro ends), and the held sizes stay; held sizes that are no
// detector's (a scan's step) are not offered: confirmed as offered, the form
// gives and stores the stored geometry's.
TEST_F(GeometryForm, PixelSizesOfADetectorOnly) {
  float d = 0.2f, w = 1.0e-10f, xc = 10.0f, yc = 20.0f, rot = 0.0f, tilt = 0.0f;
  for (const char* typed : {"0.5", "0", "-172", "20000"}) {
    SCOPED_TRACE(typed);
    float xps = 1.72e-4f, yps = 1.72e-4f;
    console.clear();
    play({"X-PIXEL SIZE", typed, "O.K."});
    KYT_GUI_GEOMETRY(xps, yps, d, w, xc, yc, rot, tilt, status);
    EXPECT_TRUE(contains(console.output(), "ERROR: Value \"" + std::string(typed) +
                                               "\" refused for X-PIXEL SIZE (Range: "))
        << console.output();
    EXPECT_EQ(xps, 1.72e-4f);
    ST_DEF_SYSTEM(status);
  }
  int ret = 0;
  IO_SET_RKEYVALUE("X_PIXEL_SIZE", 1.72e-4f, ret, status);
  IO_SET_RKEYVALUE("Y_PIXEL_SIZE", 1.5e-4f, ret, status);
  float xps = 0.1745329f, yps = 0.0f;
  play({"O.K."});
  KYT_GUI_GEOMETRY(xps, yps, d, w, xc, yc, rot, tilt, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(xps, 1.72e-4f);
  EXPECT_EQ(yps, 1.5e-4f);
  EXPECT_FLOAT_EQ(key("X_PIXEL_SIZE"), 1.72e-4f);
  EXPECT_FLOAT_EQ(key("Y_PIXEL_SIZE"), 1.5e-4f);

  // Held sizes of a file's own (100 microns) confirmed as offered are the
  // data's still, not the detector's: the stored geometry keeps its own.
  // A size typed, X alone here, is stored; Y left as offered is not.
  struct Case {
    std::vector<std::string> answers;
    float want_x, want_y, stored_x, stored_y;
  };
  const Case cases[] = {
      {{"DISTANCE", "150", "O.K."}, 1.0e-4f, 1.0e-4f, 1.72e-4f, 1.5e-4f},
      {{"X-PIXEL SIZE", "80", "O.K."}, 8.0e-5f, 1.0e-4f, 8.0e-5f, 1.5e-4f},
  };
  for (const Case& c : cases) {
    IO_SET_RKEYVALUE("X_PIXEL_SIZE", 1.72e-4f, ret, status);
    IO_SET_RKEYVALUE("Y_PIXEL_SIZE", 1.5e-4f, ret, status);
    xps = 1.0e-4f;
    yps = 1.0e-4f;
    play(c.answers);
    KYT_GUI_GEOMETRY(xps, yps, d, w, xc, yc, rot, tilt, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_NEAR(xps, c.want_x, 1e-10f);
    EXPECT_EQ(yps, c.want_y);
    EXPECT_NEAR(key("X_PIXEL_SIZE"), c.stored_x, 1e-10f);
    EXPECT_FLOAT_EQ(key("Y_PIXEL_SIZE"), c.stored_y);
  }
}

TEST_F(GeometryForm, BeamCentreOfAnyDetectorButNotBeyond) {
  float xps = 1.0e-4f, yps = 1.0e-4f, d = 0.2f, w = 1.0e-10f, xc = 10.0f, yc = 20.0f, rot = 0.0f,
        tilt = 0.0f;
  // A centre well off the detector is a centre (1e30 is refused, which
  // under a macro ends it: see the entry boxes).
  play({"Y-BEAM CENTRE", "-3000", "X-BEAM CENTRE", "99999", "O.K."});
  KYT_GUI_GEOMETRY(xps, yps, d, w, xc, yc, rot, tilt, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FLOAT_EQ(yc, -3000.0f);
  EXPECT_FLOAT_EQ(xc, 99999.0f);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), -3000.0f);
}

TEST(BeamCentreFarOutside, IsMoreThanTheRegionsSizeBeyondItsEdge) {
  // Region 11..50 by 1..30 (pixel coordinates 10..50 by 0..30).
  const struct {
    float x, y;
    bool far;
  } cases[] = {{30, 15, false},   {-29.9f, 15, false}, {-30.1f, 15, true}, {89.9f, 15, false},
               {90.1f, 15, true}, {30, -30.1f, true},  {30, 59.9f, false}, {30, 1e30f, true},
               {std::nanf(""), 15, true}};
  for (const auto& c : cases)
    EXPECT_EQ(kyt_beam_centre_far_outside(11, 1, 50, 30, c.x, c.y), c.far) << c.x << " " << c.y;
}

TEST_F(GeometryForm, TheGraphicalCommandRunsTheMenuThenTheForm) {
  Arrays a(40, 30);
  float xps = 1.0e-4f, yps = 1.0e-4f;
  play({"NO CHANGE", "WAVELENGTH", "1.0", "O.K."});
  KYT_GEOMETRY(true, 40, 30, 1, 1, 40, 30, a.data.data(), a.xaxis.data(), a.yaxis.data(), "T",
               "X", "Y", "Z", xps, yps, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew("BEAM CENTRE:"));
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 20.5f);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), 15.5f);
  EXPECT_NEAR(key("WAVELENGTH"), 1.0e-10f, 1e-16f);
  EXPECT_FLOAT_EQ(key("DETECTOR_ROTATION"), 0.0f);

  // A cancelled form leaves the database as it was.
  IO_DATABASE = IoDatabase{};
  play({"GRAPHICAL COORDINATE", "1", "3.0", "4.0", "CANCEL"});
  KYT_GEOMETRY(true, 40, 30, 1, 1, 40, 30, a.data.data(), a.xaxis.data(), a.yaxis.data(), "T",
               "X", "Y", "Z", xps, yps, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 3.0f);  // the menu's own store
  EXPECT_EQ(key("WAVELENGTH"), -999.0f);
}

TEST_F(GeometryForm, OverrideFormStoresMetresAndRefusesTinyPixels) {
  const auto text_key = [](const char* name) {
    int ret = 0, s = ST_GOOD(), length = 0;
    std::string value;
    IO_INQ_KEYVALUE(name, length, value, ret, s);
    return ret == 0 ? value.substr(0, static_cast<std::size_t>(length)) : "<none>";
  };
  // (0.005 microns would be refused, which under a macro ends it.)
  play({"DEFAULT DISTANCE", "150", "OVER-RIDE WAVELENGTH", "YES", "DEFAULT X-PIXEL SIZE", "100",
        "O.K."});
  KYT_DEF_GEOMETRY(0.2f, 1.54e-10f, 50e-6f, 60e-6f, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew("VALUES CONTROL FORM"));
  EXPECT_FLOAT_EQ(key("DEFAULT_SAMPLE_DISTANCE"), 0.15f);
  EXPECT_EQ(text_key("OVERRIDE_WAVELENGTH"), "TRUE");
  EXPECT_EQ(text_key("OVERRIDE_DISTANCE"), "FALSE");
  EXPECT_NEAR(key("DEFAULT_WAVELENGTH"), 1.54e-10f, 1e-16f);
  EXPECT_NEAR(key("DEFAULT_X_PIXEL_SIZE"), 100e-6f, 1e-12f);
  EXPECT_NEAR(key("DEFAULT_Y_PIXEL_SIZE"), 60e-6f, 1e-12f);

  // The next image input takes the default wavelength.
  int ret = 0;
  IO_SET_RKEYVALUE("WAVELENGTH", 0.7e-10f, ret, status);
  float px = 1e-4f, py = 1e-4f;
  FIO_OVERRIDE_GEOMETRY(px, py, status);
  EXPECT_NEAR(key("WAVELENGTH"), 1.54e-10f, 1e-16f);

  // CANCEL keeps every key.
  play({"DEFAULT DISTANCE", "300", "CANCEL"});
  KYT_DEF_GEOMETRY(0.2f, 1.54e-10f, 50e-6f, 60e-6f, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FLOAT_EQ(key("DEFAULT_SAMPLE_DISTANCE"), 0.15f);
  status = ST_GOOD();
  // The switch stays for the run: leave it off again for later tests.
  play({"OVER-RIDE WAVELENGTH", "NO", "O.K."});
  KYT_DEF_GEOMETRY(0.2f, 1.54e-10f, 50e-6f, 60e-6f, status);
  EXPECT_EQ(text_key("OVERRIDE_WAVELENGTH"), "FALSE");
}

TEST_F(GeometryForm, FirstRingFromACircleFitOrFromOneClickAndItsSearchBand) {
  constexpr float ps = 1.0e-4f;
  Arrays a(80, 80);
  // Circle points of radius 10 pixels about (40, 30); search limit 3 pixels
  // inside the ring.
  std::vector<std::string> lines = {"CIRCLE COORDINATES", "4"};
  for (int i = 0; i < 4; ++i) {
    const double t = 0.2 + M_PI / 2 * i;
    lines.push_back(std::to_string(40.0 + 10.0 * std::cos(t)));
    lines.push_back(std::to_string(30.0 + 10.0 * std::sin(t)));
  }
  for (const char* l : {"1", "47.0", "30.0"}) lines.push_back(l);
  play(lines);
  int cancel = 5;
  float xb = 0, yb = 0, r1 = 0, r2 = 0, angle = 1, half = 0;
  KYT_INP_ELLIPSE(true, 80, 80, 1, 1, 80, 80, a.xaxis.data(), a.yaxis.data(), a.data.data(),
                  a.mask.data(), "T", "X", "Y", "Z", ps, ps, cancel, xb, yb, r1, r2, angle, half,
                  status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(cancel, 0);
  EXPECT_NEAR(xb / ps, 40.0f, 1e-3f);
  EXPECT_NEAR(r1 / ps, 10.0f, 1e-3f);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_NEAR(half / ps, 3.0f, 1e-3f);
  EXPECT_TRUE(contains(console.output(),
                       "INFO: The search distance either side of the powder rings (mm) =   0.300"))
      << console.output();
  EXPECT_TRUE(contains(console.output(),
                       "INFO: The search distance either side of the powder rings (X-pixels) =    3.00"));

  // One click for the centre, one on the ring, one outside it.
  play({"GRAPHICAL COORDINATE", "1", "20.0", "20.0", "1", "26.0", "28.0", "1", "32.0", "20.0"});
  KYT_INP_ELLIPSE(false, 80, 80, 1, 1, 80, 80, a.xaxis.data(), a.yaxis.data(), a.data.data(),
                  a.mask.data(), "T", "X", "Y", "Z", ps, ps, cancel, xb, yb, r1, r2, angle, half,
                  status);
  EXPECT_EQ(cancel, 0);
  EXPECT_NEAR(r1 / ps, 10.0f, 1e-3f);
  EXPECT_NEAR(half / ps, 2.0f, 1e-3f);

  // Further rings: two clicks give three radii.
  play({"2", "20.0", "45.0", "5.0", "20.0"});
  int num = 0;
  float radii[15] = {};
  KYT_INPRADIA(80, 80, 1, 1, 80, 80, a.data.data(), a.mask.data(), a.xaxis.data(),
               a.yaxis.data(), "T", "X", "Y", "Z", true, ps, ps, xb, yb, r1, r2, angle, half, 15,
               num, radii, status);
  EXPECT_EQ(status, ST_GOOD());
  ASSERT_EQ(num, 3);
  EXPECT_NEAR(radii[0] / ps, 10.0f, 1e-3f);
  EXPECT_NEAR(radii[1] / ps, 25.0f, 1e-3f);
  EXPECT_NEAR(radii[2] / ps, 15.0f, 1e-3f);
  EXPECT_TRUE(contains(console.output(), "INFO: Radius of powder ring  2 (X-pixels) =     25.000"))
      << console.output();

  // A failed Gaussian start cancels; argument faults of the further rings.
  play({"2-D GAUSSIAN FIT", "1", "20.0", "20.0"});
  KYT_INP_ELLIPSE(false, 80, 80, 1, 1, 80, 80, a.xaxis.data(), a.yaxis.data(), a.data.data(),
                  a.mask.data(), "T", "X", "Y", "Z", ps, ps, cancel, xb, yb, r1, r2, angle, half,
                  status);
  EXPECT_EQ(cancel, -1);
  for (const auto& [max_rings, radius, code] :
       {std::tuple{0, 1.0e-3f, 110001}, std::tuple{15, 0.0f, 110021}}) {
    int s = ST_GOOD();
    KYT_INPRADIA(80, 80, 1, 1, 80, 80, a.data.data(), a.mask.data(), a.xaxis.data(),
                 a.yaxis.data(), "T", "X", "Y", "Z", false, ps, ps, xb, yb, radius, radius, 0.0f,
                 half, max_rings, num, radii, s);
    EXPECT_EQ(s, code);
  }
}

}  // namespace
