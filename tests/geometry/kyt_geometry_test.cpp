// The experiment geometry's keys, its console prompts with their unit
// conversions, and the over-ride values of image input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

class Geometry : public ::testing::Test {
 protected:
  void SetUp() override { IO_DATABASE = IoDatabase{}; }
  void TearDown() override { IO_DATABASE = IoDatabase{}; }
  static float key(const char* name, float fallback = -999.0f) {
    int ret = 0, s = ST_GOOD();
    IO_INQ_RKEYVALUE(name, fallback, ret, s);
    return fallback;
  }
  static std::string text_key(const char* name) {
    int ret = 0, s = ST_GOOD(), length = 0;
    std::string value;
    IO_INQ_KEYVALUE(name, length, value, ret, s);
    return ret == 0 ? value.substr(0, static_cast<std::size_t>(length)) : "<none>";
  }
  int status = ST_GOOD();
};

TEST_F(Geometry, InquiryKeepsTheCallersValuesWhereNoKeyIsStored) {
  bool defined = false;
  float xc = 1, yc = 2, d = 3, w = 4, rot = 5, tilt = 6, det = 7;
  KYT_INQ_GEOMETRY(defined, xc, yc, d, w, rot, tilt, det, status);
  EXPECT_TRUE(defined);
  EXPECT_EQ((std::vector<float>{xc, yc, d, w, rot, tilt, det}),
            (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));

  int ret = 0;
  IO_SET_RKEYVALUE("X_PIXEL_SIZE", 1.0e-4f, ret, status);
  IO_SET_RKEYVALUE("Y_PIXEL_SIZE", 2.0e-4f, ret, status);
  KYT_SET_GEOMETRY(true, 512.5f, 490.25f, 0.15f, 1.54e-10f, 0.5f, -0.01f, 0.02f, status);
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.25f, ret, status);  // only this one changes
  KYT_INQ_GEOMETRY(defined, xc, yc, d, w, rot, tilt, det, status);
  EXPECT_EQ((std::vector<float>{xc, yc, d, w, rot, tilt, det}),
            (std::vector<float>{512.5f, 490.25f, 0.25f, 1.54e-10f, 0.5f, -0.01f, 0.02f}));
  EXPECT_EQ(key("X_PIXEL_SIZE"), 1.0e-4f);  // never read nor written here
  EXPECT_EQ(key("Y_PIXEL_SIZE"), 2.0e-4f);
  EXPECT_EQ(status, ST_GOOD());
}

// The store keeps a real to the digits IO_RTOC writes.  A key holding just
// the text the caller's own value is stored as leaves the caller its
// digits; a text with other digits (a defaults file, a value set with more
// digits) is read, however close.
TEST_F(Geometry, InquiryLeavesTheCallerItsDigitsOnlyWhereTheKeyHoldsTheirOwnText) {
  struct Case {
    const char* key;
    float caller;
    std::string text;  // the key's text; empty: the caller's value stored
    float expected;
  };
  const Case cases[] = {
      {"SAMPLE_DISTANCE", 0.2001234f, "", 0.2001234f},
      {"SAMPLE_DISTANCE", 0.2001231f, "0.2001234", 0.2001234f},
      {"SAMPLE_DISTANCE", 0.2001231f, "2.001234E-01", 0.2001234f},
      {"SAMPLE_DISTANCE", 0.2001234f, "0.200124", 0.200124f},
      {"WAVELENGTH", 0.7093243e-10f, "", 0.7093243e-10f},
      {"WAVELENGTH", 0.7093243e-10f, "7.093243E-11", 0.7093243e-10f},
      {"WAVELENGTH", 0.7093243e-10f, "7.0932436E-11", 0.70932436e-10f},
      {"X_BEAM_CENTRE", 1030.4214f, "1030.4209", 1030.4209f},
      {"X_BEAM_CENTRE", 1030.4217f, "1030.423", 1030.423f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.text);
    IO_DATABASE = IoDatabase{};
    int ret = 0;
    if (c.text.empty())
      IO_SET_RKEYVALUE(c.key, c.caller, ret, status);
    else
      IO_SET_KEYVALUE(c.key, static_cast<int>(c.text.size()), c.text, ret, status);
    bool defined = false;
    float xc = 1, yc = 2, d = 3, w = 4, rot = 5, tilt = 6, det = 7;
    float& value = std::string(c.key) == "SAMPLE_DISTANCE" ? d
                   : std::string(c.key) == "WAVELENGTH"    ? w
                                                           : xc;
    value = c.caller;
    KYT_INQ_GEOMETRY(defined, xc, yc, d, w, rot, tilt, det, status);
    EXPECT_EQ(value, c.expected);
  }
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Geometry, AFullDatabaseNamesEachKeyItCouldNotStore) {
  ConsoleCapture console;
  int ret = 0;
  KYT_SET_GEOMETRY(true, 1, 2, 0.1f, 1e-10f, 0, 0, 0, status);
  for (int k = 0; ret == 0; ++k) IO_SET_IKEYVALUE("FILLER_" + std::to_string(k), k, ret, status);
  console.clear();
  KYT_SET_GEOMETRY(true, 3, 4, 0.2f, 2e-10f, 0, 0, 0, status);  // replacing values: they fit
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(key("SAMPLE_DISTANCE"), 0.2f);
  IO_DATABASE = IoDatabase{};
  for (int k = 0; ret != 1 || k < 10; ++k)
    IO_SET_IKEYVALUE("FILLER_" + std::to_string(k), k, ret, status);
  KYT_SET_GEOMETRY(true, 5, 6, 0.3f, 3e-10f, 0, 0, 0, status);
  EXPECT_EQ(console.output(),
            "WARNING: Internal database full: WAVELENGTH not stored\n"
            "WARNING: Internal database full: SAMPLE_DISTANCE not stored\n"
            "WARNING: Internal database full: TILT_ROTATION not stored\n"
            "WARNING: Internal database full: TILT_ANGLE not stored\n"
            "WARNING: Internal database full: DETECTOR_ROTATION not stored\n"
            "WARNING: Internal database full: X_BEAM_CENTRE not stored\n"
            "WARNING: Internal database full: Y_BEAM_CENTRE not stored\n");
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Geometry, WavelengthInAngstromsOrAsAnEnergy) {
  struct Case {
    float held;       // metres
    const char* typed;
    float result;     // metres
    const char* shows;
  } cases[] = {
      {1.0e-10f, "1.54\n", 1.54e-10f, "INFO: Energy =     8.0510     keV\n"},
      {1.54e-10f, "0.0\n\n", 1.54e-10f, "INFO: Wavelength =     1.5400     Angstroms\n"},
      {1.54e-10f, "0.0\n12.39852\n", 1.0e-10f, "INFO: Wavelength =     1.0000     Angstroms\n"},
      {2.0e-10f, "\n", 2.0e-10f, "INFO: Energy =     6.1993     keV\n"},  // kept
  };
  for (const auto& c : cases) {
    ConsoleCapture console(c.typed);
    status = ST_GOOD();
    float w = c.held;
    KYT_INP_WAVELENGTH(false, w, status);
    EXPECT_EQ(status, ST_GOOD()) << c.typed;
    EXPECT_NEAR(w, c.result, 1e-6f * c.result) << c.typed;
    const std::string out = console.output();
    EXPECT_NE(out.find("WAVELENGTH (Angstroms) (0.0 for keV )"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - std::string(c.shows).size()), c.shows) << out;
  }
  // 12.39852 / 1.54 = 8.0509 keV is what the energy prompt offers.
  ConsoleCapture console("0\n\n");
  float w = 1.54e-10f;
  KYT_INP_WAVELENGTH(false, w, status);
  EXPECT_NE(console.output().find("ENERGY OF RADIATION (keV)"), std::string::npos);
  EXPECT_NE(console.output().find("[8.0509"), std::string::npos) << console.output();
}

TEST_F(Geometry, PromptsConvertToTheUnitShownAndBack) {
  struct Case {
    const char* typed;
    void (*ask)(float&, float&, int&);
    float a, b;            // held before (units held)
    float want_a, want_b;  // after
    const char* offered;   // the first default shown
  } cases[] = {
      {"150\n", [](float& a, float&, int& s) { KYT_INP_SAMPLEDISTANCE(false, a, s); }, 0.2f, 0,
       0.15f, 0, "[200.0"},
      {"0.05\n100\n", [](float& a, float&, int& s) { KYT_INP_SAMPLEDISTANCE(false, a, s); },
       0.2f, 0, 0.1f, 0, "[200.0"},  // below 0.1 mm: refused, asked again
      // Sizes no detector has are refused and asked again: below a
      // micron, none, no number, beyond a real, negative.
      {"0.5\n0\nNaN\n1e300\n172\n-172\n172\n",
       [](float& a, float& b, int& s) { KYT_INP_PIXELSIZES(false, a, b, s); }, 50e-6f, 50e-6f,
       172e-6f, 172e-6f, "[50.0"},
      // Held sizes that are no detector's (a scan's step) are not offered:
      // the stored ones are.
      {"\n\n", [](float& a, float& b, int& s) { KYT_INP_PIXELSIZES(false, a, b, s); },
       0.1745329f, 0.0f, 172e-6f, 172e-6f, "[172.0"},
      {"100\n150\n", [](float& a, float& b, int& s) { KYT_INP_PIXELSIZES(false, a, b, s); },
       50e-6f, 50e-6f, 100e-6f, 150e-6f, "[50.0"},
      {"95\n-3\n", [](float& a, float& b, int& s) { KYT_INP_DETECTORTILT(false, a, b, s); },
       0.0f, 0.0f, 95.0f * 3.1415926f / 180.0f, -3.0f * 3.1415926f / 180.0f, "[0.0"},
      {"512.5\n490.25\n", [](float& a, float& b, int& s) { KYT_INP_BEAMCENTRE(false, a, b, s); },
       50.5f, 100.5f, 512.5f, 490.25f, "[50.5"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console(c.typed);
    status = ST_GOOD();
    float a = c.a, b = c.b;
    c.ask(a, b, status);
    EXPECT_EQ(status, ST_GOOD()) << c.typed;
    EXPECT_NEAR(a, c.want_a, 1e-6f * std::abs(c.want_a)) << c.typed;
    EXPECT_NEAR(b, c.want_b, 1e-6f * std::abs(c.want_b)) << c.typed;
    EXPECT_NE(console.output().find(c.offered), std::string::npos) << console.output();
  }
  EXPECT_NEAR(key("X_PIXEL_SIZE"), 100e-6f, 1e-12f);
  EXPECT_NEAR(key("Y_PIXEL_SIZE"), 150e-6f, 1e-12f);
}

// Held sizes of a file's own (100 microns) answered as offered are the
// data's still, not the detector's: the stored geometry keeps its own.  A
// size typed, X alone here, is stored; Y answered as offered is not.
TEST_F(Geometry, PixelSizesAnsweredAsOfferedLeaveTheStoredGeometry) {
  const struct {
    const char* typed;
    float want_x, stored_x;
  } cases[] = {{"\n\n", 100e-6f, 172e-6f}, {"80\n\n", 80e-6f, 80e-6f}};
  for (const auto& c : cases) {
    int ret = 0;
    IO_SET_RKEYVALUE("X_PIXEL_SIZE", 172e-6f, ret, status);
    IO_SET_RKEYVALUE("Y_PIXEL_SIZE", 150e-6f, ret, status);
    ConsoleCapture console(c.typed);
    float x = 100e-6f, y = 100e-6f;
    KYT_INP_PIXELSIZES(false, x, y, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_NEAR(x, c.want_x, 1e-12f);
    EXPECT_EQ(y, 100e-6f);
    EXPECT_NEAR(key("X_PIXEL_SIZE"), c.stored_x, 1e-12f);
    EXPECT_FLOAT_EQ(key("Y_PIXEL_SIZE"), 150e-6f);
  }
}

TEST_F(Geometry, AUserEscapeKeepsTheValue) {
  ConsoleCapture console("\\\\\n");
  float d = 0.2f;
  KYT_INP_SAMPLEDISTANCE(false, d, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(d, 0.2f);
}

TEST_F(Geometry, OverrideValuesAreAskedAndStoredInMetres) {
  {
    // Nothing stored yet: the switches are NO and the caller's values offered.
    // 0.5 microns is refused (a detector's pixel is 1 micron at least).
    ConsoleCapture console("\n150\nYES\n\n\n0.5\n100\n\n");
    KYT_DEF_GEOMETRY(0.2f, 1.54e-10f, 50e-6f, 60e-6f, status);
    ASSERT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    EXPECT_NE(out.find("OVER-RIDE SAMPLE TO DETECTOR DISTANCE ON INPUT"), std::string::npos);
    EXPECT_NE(out.find("[NO]"), std::string::npos) << out;
    EXPECT_NE(out.find("[200.0"), std::string::npos) << out;
    EXPECT_NE(out.find("[1.54"), std::string::npos) << out;
    EXPECT_NE(out.find("Must be valid real number within given range"), std::string::npos);
  }
  EXPECT_EQ(text_key("OVERRIDE_DISTANCE"), "FALSE");
  EXPECT_FLOAT_EQ(key("DEFAULT_SAMPLE_DISTANCE"), 0.15f);
  EXPECT_EQ(text_key("OVERRIDE_WAVELENGTH"), "TRUE");
  EXPECT_NEAR(key("DEFAULT_WAVELENGTH"), 1.54e-10f, 1e-16f);
  EXPECT_EQ(text_key("OVERRIDE_PIXEL_SIZES"), "FALSE");
  EXPECT_NEAR(key("DEFAULT_X_PIXEL_SIZE"), 100e-6f, 1e-12f);
  EXPECT_NEAR(key("DEFAULT_Y_PIXEL_SIZE"), 60e-6f, 1e-12f);
  {
    // The next image input imposes the wavelength, not the distance.
    ConsoleCapture console;
    int ret = 0;
    IO_SET_RKEYVALUE("WAVELENGTH", 0.7e-10f, ret, status);
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.3f, ret, status);
    float px = 1e-4f, py = 1e-4f;
    FIO_OVERRIDE_GEOMETRY(px, py, status);
    EXPECT_NEAR(key("WAVELENGTH"), 1.54e-10f, 1e-16f);
    EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.3f);
    EXPECT_EQ(px, 1e-4f);
  }
  {
    // The switch is remembered for the run even when its key is gone; an
    // escape at the last question stores nothing.
    std::erase_if(IO_DATABASE.entries,
                  [](const auto& e) { return e.key == "OVERRIDE_WAVELENGTH"; });
    IO_DATABASE.characters = 0;
    for (const auto& e : IO_DATABASE.entries)
      IO_DATABASE.characters += static_cast<int>(e.key.size() + 1 + e.value.size());
    ConsoleCapture console("YES\n\n\n\n\n\n\\\\\n");
    KYT_DEF_GEOMETRY(0.2f, 1.54e-10f, 50e-6f, 60e-6f, status);
    EXPECT_EQ(status, kStatusUserEscape);
    const std::string out = console.output();
    const auto at = out.find("OVER-RIDE WAVELENGTH ON INPUT");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(out.find("[YES]", at), std::string::npos) << out;
  }
  EXPECT_EQ(text_key("OVERRIDE_DISTANCE"), "FALSE");
  EXPECT_EQ(text_key("OVERRIDE_WAVELENGTH"), "<none>");
}

}  // namespace
