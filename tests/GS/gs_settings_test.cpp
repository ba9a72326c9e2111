// Style settings: every setter refuses in its fixed order and then stores
// nothing; accepted values come back from the inquirers; the defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "gs.h"

namespace {

// The bytes of a block, to show that a refused setter stored nothing.
struct Snapshot {
  // Holds the address, not a copy, so two calls of bytes() on one Snapshot read the block at two
  // moments. The block must outlive the Snapshot.
  const void* block;
  std::size_t size;
  std::vector<unsigned char> bytes() const {
    const auto* p = static_cast<const unsigned char*>(block);
    return {p, p + size};
  }
};
// Compares sizeof block bytes, so text that a block keeps outside its own memory is not covered
// and needs its own check.
template <class Block>
Snapshot of(const Block& block) {
  return {&block, sizeof block};
}

// One row of a refusal table: the label for messages, the call, the status it must leave and the
// block it must not touch.
struct Refusal {
  const char* what;
  std::function<void(int&)> call;
  int code;
  Snapshot block;
};

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The style blocks are globals shared by the tests, so the defaults are put back first and no
    // test depends on what an earlier one stored.
    GS_DEF_GRAPHICS(status);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on half-set
    // defaults.
    ASSERT_EQ(status, ST_GOOD());
  }
  // Each call is refused with its code and leaves its block as it was.
  static void expect_refused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      // Taken right before the call, so several rows can share one block and an earlier row's
      // effect is not blamed on a later one.
      const auto before = c.block.bytes();
      // A fresh status for each row: a setter entered with a bad status returns at once, and the
      // row would then show the previous row's code.
      int s = ST_GOOD();
      ST_DEF_SYSTEM(s);  // forgets the last refusal's position
      c.call(s);
      // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
      EXPECT_EQ(s, c.code) << c.what;
      EXPECT_EQ(c.block.bytes(), before) << c.what << " stored something";
    }
  }
  // Each call is accepted.
  static void expect_accepted(const std::vector<std::pair<const char*, std::function<void(int&)>>>& cases) {
    // Nothing is undone between rows. The accepted values stay stored, and the tests read some of
    // them back after the table.
    for (const auto& [what, call] : cases) {
      int s = ST_GOOD();
      call(s);
      EXPECT_EQ(s, ST_GOOD()) << what;
    }
  }
  ConsoleCapture console;
  int status = ST_GOOD();
};

TEST_F(Settings, GraphStyleRefusalsStoreNothing) {
  // Rows with two faults pin down the order of the checks. In "GPP both reversed" x (0.6 > 0.1)
  // and y (0.9 > 0.4) are both wrong, and 140013 shows that x is tested first. The YENUM row
  // likewise puts the height before the field.
  expect_refused({
      {"GPP x equal", [](int& s) { GS_SET_GPP(0.3f, 0.4f, 0.3f, 0.9f, s); }, 140013, of(GS_GPP)},
      {"GPP both reversed", [](int& s) { GS_SET_GPP(0.6f, 0.9f, 0.1f, 0.4f, s); }, 140013,
       of(GS_GPP)},
      {"GPP y equal", [](int& s) { GS_SET_GPP(0.1f, 0.4f, 0.3f, 0.4f, s); }, 140014, of(GS_GPP)},
      {"DGPP x equal", [](int& s) { GS_SET_DGPP(0.3f, 0.4f, 0.3f, 0.9f, s); }, 140013,
       of(GS_GPP)},
      {"DDR x reversed", [](int& s) { GS_SET_DDR(2.0f, 0.0f, 1.0f, 1.0f, s); }, 140013, of(GS_DDR)},
      {"DDDR y reversed", [](int& s) { GS_SET_DDDR(0.0f, 2.0f, 1.0f, 1.0f, s); }, 140014,
       of(GS_DDDR)},
      {"HAXES type 5", [](int& s) { GS_SET_HAXESSTYLE(5, 1.0f, 1, 0.01f, 0.005f, 9, s); }, 140017,
       of(GS_HAXESSTYLE)},
      {"VAXES width 0", [](int& s) { GS_SET_VAXESSTYLE(1, 0.0f, 1, 0.01f, 0.005f, 9, s); }, 140021,
       of(GS_VAXESSTYLE)},
      {"XENUM fraction = field",
       [](int& s) { GS_SET_XAXISENUM(true, 1, 1, 1.0f, 1.0f, 0.0f, 5, 5, true, true, s); }, 140013,
       of(GS_XAXISENUM)},
      {"XENUM field 0",
       [](int& s) { GS_SET_XAXISENUM(true, 1, 1, 1.0f, 1.0f, 0.0f, 0, 2, true, true, s); }, 140017,
       of(GS_XAXISENUM)},
      {"YENUM height 0 before field 0",
       [](int& s) { GS_SET_YAXISENUM(true, 1, 1, 0.0f, 1.0f, 0.0f, 0, 2, true, true, s); }, 140021,
       of(GS_YAXISENUM)},
      {"AXESSTYLE (1, 3)", [](int& s) { GS_SET_AXESSTYLE(1, 3, s); }, 140018, of(GS_AXESSTYLE)},
      {"AXESSTYLE (3, 3)", [](int& s) { GS_SET_AXESSTYLE(3, 3, s); }, 140017, of(GS_AXESSTYLE)},
      {"TITLE width 0", [](int& s) { GS_SET_TITLESTYLE(true, 1, 1, 1.0f, 0.0f, 0.0f, s); }, 140021,
       of(GS_TITLESTYLE)},
  });
  // The position is cleared before each row, so this name comes from the last row of the table. A
  // row added after TITLESTYLE changes the expected text.
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine GS_SET_TITLESTYLE V0.1");
}

TEST_F(Settings, GraphStyleAcceptsItsEdgeValues) {
  // These rows sit just inside the limits: equal x values pass for DDR though GPP refuses them,
  // and a fraction of 4 fits a field of 5 where 5 did not.
  expect_accepted({
      {"DDR x equal", [](int& s) { GS_SET_DDR(1.0f, 0.0f, 1.0f, 1.0f, s); }},
      {"HAXES type 0", [](int& s) { GS_SET_HAXESSTYLE(0, 1.0f, 1, 0.01f, 0.005f, 9, s); }},
      {"XENUM fraction 4 of 5",
       [](int& s) { GS_SET_XAXISENUM(true, 1, 1, 1.0f, 1.0f, 0.0f, 5, 4, true, true, s); }},
      {"grid line type 9 unchecked", [](int& s) { GS_SET_HFINEGRID(9, 1.0f, 1, s); }},
  });
  // The graph page position carries its drawn copy with it.
  GS_SET_GPP(0.2f, 0.3f, 0.5f, 0.8f, status);
  float x0, y0, x1, y1;
  // Only GS_SET_GPP was called, so finding its four numbers here proves that the setter wrote the
  // drawn position as well.
  GS_INQ_DGPP(x0, y0, x1, y1, status);
  EXPECT_EQ(std::vector<float>({x0, y0, x1, y1}), std::vector<float>({0.2f, 0.3f, 0.5f, 0.8f}));
  int type;
  float width;
  int colour;
  // Reads back the 9 from the table above, which shows that the unchecked type was stored as given
  // and not replaced.
  GS_INQ_HFINEGRID(type, width, colour, status);
  EXPECT_EQ(type, 9);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Settings, DisplayAndWidgetRefusalsStoreNothing) {
  // The device resolution lies outside the GS_COM_PIXELLIMITS snapshot, so it is remembered here
  // and compared after the refused calls.
  const int resolution = OV_DB_RESOLUTION.RESOLUTION;
  // Some checks depend on another argument: IMAGESCALE (6, 5) is refused in mode 1 but accepted in
  // mode 2, and reversed DLUTPC limits are refused when the drawn flag is true. The PROGRESS row
  // also has x reversed (1.0 > 0.5), so 140017 shows the reserved value is tested first.
  expect_refused({
      {"LUTCHOICE 12", [](int& s) { GS_SET_LUTCHOICE(12, 10, s); }, 140017, of(GS_COM_LUT)},
      {"IMAGESCALE (1, 6, 5)", [](int& s) { GS_SET_IMAGESCALE(1, 6.0f, 5.0f, s); }, 140013,
       of(GS_COM_LUT)},
      {"IMAGESCALE mode 5", [](int& s) { GS_SET_IMAGESCALE(5, 0.0f, 1.0f, s); }, 140017,
       of(GS_COM_LUT)},
      {"PIXELLIMITS (4001, 200)", [](int& s) { GS_SET_PIXELLIMITS(4001, 200, s); }, 140017,
       of(GS_COM_PIXELLIMITS)},
      {"PIXELLIMITS (600, 0)", [](int& s) { GS_SET_PIXELLIMITS(600, 0, s); }, 140017,
       of(GS_COM_PIXELLIMITS)},
      {"MENULAYOUT first 2", [](int& s) { GS_SET_MENULAYOUT(2, 1, 40, 20, s); }, 140017,
       of(GS_MENULAYOUT)},
      {"MENULAYOUT second 0", [](int& s) { GS_SET_MENULAYOUT(0, 0, 40, 20, s); }, 140017,
       of(GS_MENULAYOUT)},
      {"GUIREGION x equal", [](int& s) { GS_SET_GUIREGION(0.5f, 0.0f, 0.5f, 0.1f, s); }, 140013,
       of(GS_INPUTREGION)},
      {"MENUREGION y equal", [](int& s) { GS_SET_MENUREGION(0.0f, 0.1f, 0.5f, 0.1f, s); }, 140014,
       of(GS_MENUREGION)},
      {"DLUTPC drawn reversed", [](int& s) { GS_SET_DLUTPC(true, 1.0f, 1.0f, -1.0f, -1.0f, s); },
       140013, of(GS_DLUTPC)},
      {"PROGRESS reserved before region",
       [](int& s) { GS_SET_PROGRESS(1.0f, 0.0f, 0.5f, 0.3f, 1, s); }, 140017, of(GS_DB_PROGRESS)},
  });
  EXPECT_EQ(OV_DB_RESOLUTION.RESOLUTION, resolution);
}

TEST_F(Settings, DisplayAcceptsItsEdgeValues) {
  expect_accepted({
      {"LUTCHOICE 0", [](int& s) { GS_SET_LUTCHOICE(0, 10, s); }},
      {"LUTCHOICE 11", [](int& s) { GS_SET_LUTCHOICE(11, 10, s); }},
      {"IMAGESCALE (1, 5, 5)", [](int& s) { GS_SET_IMAGESCALE(1, 5.0f, 5.0f, s); }},
      {"IMAGESCALE (2, 6, 5)", [](int& s) { GS_SET_IMAGESCALE(2, 6.0f, 5.0f, s); }},
      {"DLUTPC not drawn reversed",
       [](int& s) { GS_SET_DLUTPC(false, 1.0f, 1.0f, -1.0f, -1.0f, s); }},
      {"PIXELLIMITS (4000, 2000)", [](int& s) { GS_SET_PIXELLIMITS(4000, 2000, s); }},
  });
  // GS_SET_PIXELLIMITS passes its first number, the image limit 4000, on to the device; the
  // surface limit 2000 goes no further than its own block.
  EXPECT_EQ(OV_DB_RESOLUTION.RESOLUTION, 4000);
  int image = 0, surface = 0;
  GS_INQ_PIXELLIMITS(image, surface, status);
  EXPECT_EQ(image, 4000);
  EXPECT_EQ(surface, 2000);
  // The default does not touch the device resolution.
  GS_DEF_PIXELLIMITS(status);
  EXPECT_EQ(OV_DB_RESOLUTION.RESOLUTION, 4000);
  // The default has just been shown to leave the resolution at 4000, so it is lowered by hand to
  // keep the large value from reaching later tests.
  OV_SET_RESOLUTION(600, status);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Settings, BadImageRegionIsReportedOnStandardOutput) {
  // Drops whatever the set-up printed, because the whole output is compared below and one extra
  // line would fail the test.
  console.clear();
  GS_SET_IDR(2.0f, 0.0f, 1.0f, 1.0f, status);
  EXPECT_EQ(status, 140013);
  EXPECT_EQ(console.output(),
            "GS_SET_IDR: Bad image data region\n"
            "xminidr =      2.000\nyminidr =      0.000\nxmaxidr =      1.000\n"
            "ymaxidr =      1.000\n");
  // Still the default 0, not the refused 2.0.
  EXPECT_EQ(GS_IDR.REGION.XMIN, 0.0f);
}

TEST_F(Settings, ThreeDViewDerivesItsProjection) {
  // The two angles are 30 and 60 degrees in radians. The expected numbers are their sines and
  // cosines and products of these: 0.433 = 0.866 x 0.5, 0.25 = 0.5 x 0.5, 0.75 = 0.866 x 0.866.
  // The tolerance covers rounding to three decimals.
  GS_SET_3DVIEW(0, 0, 0, 0.5236f, 1.0472f, 10000, -1, -1, 1, 1, 1, status);
  const float expected[] = {0.866f, -0.5f, 0.5f, 0.866f, 0.433f, -0.25f, 0.75f, -0.433f};
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_NEAR(GS_DB_3DVIEW.DERIVED[i], expected[i], 5e-4) << i;
  GS_DEF_3DVIEW(status);
  const float unit[] = {1, 0, 1, 0, 1, 0, 0, 0};
  // The default view gives plain ones and zeros, so these are compared exactly.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(GS_DB_3DVIEW.DERIVED[i], unit[i]) << i;
  float v[11];
  GS_INQ_3DVIEW(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], status);
  // Places 5 and 6 of the inquirer match the places of 10000 and -1 in the setter's argument list.
  EXPECT_EQ(v[5], 10000.0f);
  EXPECT_EQ(v[6], -1.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Settings, CurveAndAnnotationRefusalsStoreNothing) {
  // Items are counted from 1 to 40, so 0 and 41 are the nearest bad numbers. The first CURVELINE
  // row has width 0 and interpolation 3 together; 140021 shows the width is tested first.
  expect_refused({
      {"CURVESTYLE 41", [](int& s) { GS_SET_CURVESTYLE(41, true, true, true, s); }, 140017,
       of(GS_CURVESSTYLES)},
      {"CURVEMARKERS type 14", [](int& s) { GS_SET_CURVEMARKERS(1, 14, 1, 1.0f, s); }, 140017,
       of(GS_CURVEMARKERS)},
      {"CURVEMARKERS colour -1", [](int& s) { GS_SET_CURVEMARKERS(1, 2, -1, 1.0f, s); }, 140017,
       of(GS_CURVEMARKERS)},
      {"CURVEMARKERS size 0", [](int& s) { GS_SET_CURVEMARKERS(1, 2, 1, 0.0f, s); }, 140021,
       of(GS_CURVEMARKERS)},
      {"CURVELINE width before interpolation",
       [](int& s) { GS_SET_CURVELINE(1, 1, 1, 0.0f, false, 3, s); }, 140021, of(GS_CURVELINES)},
      {"CURVELINE interpolation 3", [](int& s) { GS_SET_CURVELINE(1, 1, 1, 1.0f, false, 3, s); },
       140017, of(GS_CURVELINES)},
      {"CURVEERRORS box 3", [](int& s) { GS_SET_CURVEERRORS(1, 3, 1, 1, 1.0f, s); }, 140017,
       of(GS_CURVEERRORS)},
      {"KEY x equal", [](int& s) { GS_SET_KEY(true, 0.5f, 0.1f, 0.5f, 0.2f, true, s); }, 140013,
       of(GS_KEY_OUTPUT)},
      {"KEYSTYLE height 0", [](int& s) { GS_SET_KEYSTYLE(1, 1, 0.0f, 1.0f, 0.0f, 1, 1.0f, 1, s); },
       140021, of(GS_KEYSTYLE)},
      {"ALABEL number 41", [](int& s) { GS_SET_ALABEL(1, false, 0.5f, 0.5f, "Peak", 41, s); },
       140017, of(GS_COM_ALABELS)},
      {"ALABELSTYLE colour -1",
       [](int& s) { GS_SET_ALABELSTYLE(3, 1, -1, 1.0f, 1.0f, 0.0f, 0.0f, s); }, 140017,
       of(GS_COM_ALABELSTYLES)},
      {"ARROW 0", [](int& s) { GS_SET_ARROW(0, true, 0, 0, 1, 1, 1, s); }, 140017,
       of(GS_ARROWCOORDINATES)},
      {"ARROWSTYLE line type 5",
       [](int& s) { GS_SET_ARROWSTYLE(1, 5, 1.0f, 1, 0, 1.0f, 1.0f, 1, s); }, 140017,
       of(GS_ARROWSTYLES)},
      {"ATEXTSTYLE width 0",
       [](int& s) { GS_SET_ATEXTSTYLE(true, 0.1f, 0.2f, 1, 1, 1.0f, 0.0f, 0.0f, 1.8f, s); },
       140021, of(GS_ATEXTSTYLE)},
  });
  // Label texts are kept apart from GS_COM_ALABELS, so the snapshot cannot show whether the
  // refused "Peak" was stored.
  EXPECT_EQ(GS_ALABELSC[0], "");
  // Inquirers check their item number too.
  bool flag;
  float x, y;
  std::string text = "unchanged";
  int number = -1;
  // Item 0 gives 140005 here, not the 140017 of the setters, and the caller's text must stay as it
  // was.
  GS_INQ_ALABEL(0, flag, x, y, text, number, status);
  EXPECT_EQ(status, 140005);
  EXPECT_EQ(text, "unchanged");
  // Without this reset the next inquirer would start from a bad status and its own check would not
  // be reached.
  status = ST_GOOD();
  GS_INQ_KEYLABEL(41, text, status);
  EXPECT_EQ(status, 140017);
}

TEST_F(Settings, CurveDefaultsAndStoredValues) {
  int type, colour, box, line_type;
  float size, width;
  // Default marker types run through twelve values and start again: curve 12 has 13 and curve 13
  // is back at 2, which fits (n - 1) mod 12 + 2.
  GS_INQ_CURVEMARKERS(13, type, colour, size, status);
  EXPECT_EQ(type, 2);
  GS_INQ_CURVEMARKERS(12, type, colour, size, status);
  EXPECT_EQ(type, 13);
  GS_INQ_CURVEERRORS(4, box, line_type, colour, width, status);
  EXPECT_EQ(box, 0);
  GS_INQ_CURVEERRORS(40, box, line_type, colour, width, status);
  EXPECT_EQ(box, 0);  // (40 - 1) mod 3
  std::string label;
  GS_INQ_KEYLABEL(7, label, status);
  // The number is right-aligned in four columns, hence three blanks before 7 and two before 40.
  EXPECT_EQ(label, "Curve   7");
  GS_INQ_KEYLABEL(40, label, status);
  EXPECT_EQ(label, "Curve  40");

  bool fill;
  GS_SET_CURVESOFTMARKERS(5, 2.7f, true, 3, status);
  GS_INQ_CURVESOFTMARKERS(5, width, fill, colour, status);
  // The width is cut to a whole number, not rounded: 2.7 becomes 2, where rounding would give 3.
  EXPECT_EQ(width, 2.0f);
  EXPECT_TRUE(fill);

  GS_SET_ALABEL(2, false, 0.25f, 0.5f, "Peak 1", 2, status);
  bool data;
  float x, y;
  int number;
  GS_INQ_ALABEL(2, data, x, y, label, number, status);
  EXPECT_FALSE(data);
  EXPECT_EQ(x, 0.25f);
  EXPECT_EQ(label, "Peak 1");
  EXPECT_EQ(number, 2);
  int maximum = 0;
  GS_INQ_MAXCURVES(maximum, status);
  EXPECT_EQ(maximum, 40);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Settings, AnnotationTextIsEmptyAfterTheDefaults) {
  std::vector<std::string> lines(10, "x");
  int num = -1;
  // With no text stored the count becomes 0 and the line entries are not written, so the "x"
  // survives.
  GS_INQ_ATEXT(10, num, lines, status);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(lines[0], "x");
  // Room for zero lines is an error of its own, even though there is nothing to return.
  GS_INQ_ATEXT(0, num, lines, status);
  EXPECT_EQ(status, 140001);
}

TEST_F(Settings, ManyAtOnceLeaveTheirExceptionsAlone) {
  // The background keeps its white while grids, curves and arrows turn red. Curve 40 is the last
  // of its array, so a loop that stops early would show.
  GS_MSET_COLOURS(kGsRed, status);
  bool fill;
  int colour;
  GS_INQ_BACKGROUND(fill, colour, status);
  EXPECT_EQ(colour, kGsWhite);
  EXPECT_EQ(GS_HFINEGRID.COLOUR, kGsRed);
  EXPECT_EQ(GS_CURVELINES(40).COLOUR, kGsRed);
  EXPECT_EQ(GS_ARROWSTYLES(1).HEAD_FILL_COLOUR, kGsRed);

  GS_SET_HCOARSEGRID(4, 1.5f, 1, status);
  // The font goes in before the publication call because font 1 is expected afterwards; in the
  // other order the 2 would be written last.
  GS_MSET_FONT(2, status);
  GS_MSET_PUBLICATION(status);
  // The publication widths pass over the coarse grid, so the 1.5 set above must still be there.
  EXPECT_EQ(GS_HCOARSEGRID.LINE_WIDTH, 1.5f);
  EXPECT_EQ(GS_VFINEGRID.LINE_WIDTH, 1.0f);
  EXPECT_EQ(GS_HAXESSTYLE.LINE_WIDTH, 2.0f);
  EXPECT_EQ(GS_KEYSTYLE.FRAME_LINE_WIDTH, 2.0f);
  EXPECT_EQ(GS_CURVESOFTMARKERS(17).LINE_WIDTH, 2);
  EXPECT_EQ(GS_COM_ALABELSTYLES(40).FONT, 1);
  EXPECT_EQ(GS_XAXISENUM.FONT, 1);
  EXPECT_EQ(GS_XAXISENUM.HEIGHT, 1.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Settings, BadStatusOnEntryChangesNothing) {
  // Setter, default and inquirer must all return at once: the status keeps its value, X keeps its
  // default 0 and the caller's -5 is not overwritten.
  int s = 140099;
  GS_SET_AXESSTYLE(2, 2, s);
  GS_DEF_GPP(s);
  EXPECT_EQ(s, 140099);
  EXPECT_EQ(GS_AXESSTYLE.X, 0);
  int x = -5, y = -5;
  GS_INQ_AXESSTYLE(x, y, s);
  EXPECT_EQ(x, -5);
}

// Uses TEST without the fixture, so GS_DEF_GRAPHICS is not run first. The zeros hold as long as
// nothing earlier in the same process has set the scaling.
TEST(SettingsBeforeOpening, CharacterScalingIsZeroUntilSet) {
  int status = ST_GOOD();
  float x = -1, y = -1;
  GS_INQ_CHAR_SCALING(x, y, status);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

}  // namespace
