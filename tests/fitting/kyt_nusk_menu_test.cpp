// The graphical routines of multiple 1-D fitting, answered from played
// macros on the off-screen window: the initial model clicked on a row, the
// set-up and constraint forms, the row display and the help texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "macro_graphics_test.h"

namespace {

using Lines = std::vector<std::string>;

// Gives the fixtures below a check on recorded text, so a test can play macro answers, call a KYT
// routine and then look at what was drawn as well as what was returned. NuskInitialise clicks a
// model on one row of an image, NuskForms answers the forms, NuskDisplay draws a prepared row, and
// NuskOptimiseShown runs the fit over several rows. Answers are consumed in order, so a routine
// that asks one question more or fewer shifts everything played after it.
class NuskGraphics : public MacroGraphicsTest {
 protected:
  // True when TEXT was drawn as one text of the off-screen window.
  bool drew_text(const std::string& text) const {
    // The whole string must match, so "Peaks: Row 1" is not found in "Peaks: Row 11"; the display
    // frequency test depends on this.
    for (const auto& c : calls("text"))
      if (c.text == text) return true;
    return false;
  }
};

class NuskInitialise : public NuskGraphics {
 protected:
  // kRow counts from 1. Row 2 has a neighbour on each side, so writes outside the fitted row can
  // be noticed.
  static constexpr int kNx = 100, kNy = 3, kRow = 2;
  void SetUp() override {
    NuskGraphics::SetUp();
    // Column i (from 1) has its centre at i - 0.5: column 1 is at 0.5 and column 100 at 99.5.
    for (int i = 0; i < kNx; ++i) x_axis[i] = i + 0.5f;
    for (int y = 1; y <= kNy; ++y)
      for (int x = 1; x <= kNx; ++x) data[(y - 1) * kNx + x - 1] = 10.0f + 0.1f * (x - 0.5f);
  }
  // Runs the sub-menu on row 2 over columns XS..XE with the answers LINES.
  void run(const Lines& lines, int xs = 1, int xe = kNx) {
    play(lines);
    // A failed ASSERT returns from run() only, so the calling test carries on without the menu
    // having been called.
    ASSERT_EQ(status, ST_GOOD());
    xstrelm = xs;
    xendelm = xe;
    // The initialisers go by position, so their order must follow the members of KytNuskMemory.
    // The struct is local, yet the tests read the results from the fixture's own members after
    // run() has returned.
    KytNuskMemory memory{memory_defined, mxnumdat, mxstrelm, mxendelm, mtitle,
                         mxlabel,        mzlabel,  mx_axis.data(), mdata.data()};
    KYT_1DINITIALISE(1e-4f, kNx, kNy, kNx, x_axis.data(), data.data(), mask.data(), "Row data",
                     "X", "Counts", xstrelm, xendelm, kRow, defined, model, memory, status);
  }
  // Value of a Gaussian at the centre of column I, set to 0 from 5 sigma outwards. With P 30 and S
  // 3.397 the limit is 16.99, so columns 14 to 47 get a value. At the cut a height of 100 has
  // fallen to about 0.0004, far below the tolerances used on the residual.
  float gaussian(float h, float p, float s, int i) const {
    const double u = (i - 0.5 - p) / s;
    return std::abs(u) < 5.0 ? static_cast<float>(h * std::exp(-u * u / 2)) : 0.0f;
  }
  // Element of the fitted row by column number from 1: row(a, 1) is a[100].
  float& row(std::vector<float>& a, int i) { return a[(kRow - 1) * kNx + i - 1]; }
  // One click at data coordinates (X, Y).
  static Lines click(float x, float y) { return {"1", std::to_string(x), std::to_string(y)}; }
  // The menu item followed by two clicks, seven answers in all. For a peak the first click is the
  // top and the second a point at half height; for a sinusoid they are a maximum and the next
  // minimum.
  static Lines feature(const std::string& item, float x1, float y1, float x2, float y2) {
    Lines l = {item};
    for (const Lines& c : {click(x1, y1), click(x2, y2)}) l.insert(l.end(), c.begin(), c.end());
    return l;
  }
  static Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  std::vector<float> x_axis = std::vector<float>(kNx);
  std::vector<float> data = std::vector<float>(kNx * kNy);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kNx * kNy, 0);
  // The fill of -5 does not occur in the data, so an element still holding it was not written.
  std::vector<float> mdata = std::vector<float>(kNx * kNy, -5.0f);
  std::vector<float> mx_axis = std::vector<float>(kNx, 0.0f);
  int xstrelm = 1, xendelm = kNx;
  bool defined = false, memory_defined = false;
  int mxnumdat = 0, mxstrelm = 0, mxendelm = 0;
  // "old" lets a test tell a title that was kept from one that was replaced.
  std::string mtitle = "old", mxlabel, mzlabel;
  KytNuskModel model;
};

// Heights come from the two clicks alone, as twice their difference in Y: 2 x (110 - 60) = 100 and
// 2 x (30 - 20) = 20. The half width is the distance in X without its sign, so the Lorentzian
// clicked to the left, at 57 for a top at 60, still gets 3.
TEST_F(NuskInitialise, PeakClicksGiveStartValuesDescriptorsNamesAndScales) {
  // Top at 40 (110), half height at 44 (60): H 100, d 4.
  run(join({feature("VOIGTIAN", 40, 110, 44, 60), feature("GAUSSIAN", 40, 110, 44, 60),
            feature("LORENTZIAN", 60, 30, 57, 20), feature("GAUSSIAN", 70, 30, 71, 20),
            {"EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_TRUE(defined);
  // Four parameters for the Voigtian and three for each other peak, 13 in all. Stopping here on a
  // mismatch keeps the loop below from reading past the 13 expected entries.
  ASSERT_EQ(model.num_parameters, 4 + 3 + 3 + 3);
  ASSERT_EQ(model.shape.number_features, 4);
  // A Gaussian turns the half width 4 into sigma 8 / 2.35482 = 3.397. The Voigtian shares the same
  // width between its two parts, giving each half: sigma 4 / 2.35482 and half width 2.
  const std::vector<float> values = {40, 100, 4 / 2.35482f, 2, 40, 100, 8 / 2.35482f,
                                     60, 20,  3,            70, 20,  2 / 2.35482f};
  const std::vector<int> descriptors = {20010401, 20401, 10030401, 10040401, 20010202,
                                        20202,    10030202, 20010303, 20303,    10030303,
                                        20010204, 20204,    10030204};
  // Names are ten characters wide and compared with their blanks. The number counts features of
  // one kind, so the fourth feature is GAU 2.
  const Lines names = {"VOI 1 POS ", "VOI 1 MAX ", "VOI 1  SD ", "VOI 1HWHM ", "GAU 1 POS ",
                       "GAU 1 MAX ", "GAU 1  SD ", "LOR 1 POS ", "LOR 1 MAX ", "LOR 1HWHM ",
                       "GAU 2 POS ", "GAU 2 MAX ", "GAU 2  SD "};
  // Positions have scale 1, widths 0.5, and heights the square root of the start height: 10 for
  // 100 and 4.47 for 20.
  const std::vector<float> scales = {1, 10, 0.5f, 0.5f, 1, 10, 0.5f, 1, std::sqrt(20.0f), 0.5f,
                                     1, std::sqrt(20.0f), 0.5f};
  for (int i = 0; i < model.num_parameters; ++i) {
    EXPECT_NEAR(model.values[i], values[i], 1e-4f) << i;
    EXPECT_EQ(model.descriptors[i], descriptors[i]) << i;
    EXPECT_EQ(model.names[i], names[i]) << i;
    EXPECT_FLOAT_EQ(model.scales[i], scales[i]) << i;
    EXPECT_FALSE(model.constrained[i]);
  }
  // The Voigtian has two derived results, intensity and full width, and the other three peaks have
  // an intensity each: 2 + 3 = 5.
  EXPECT_EQ(model.num_results, 5);
  const Lines results = {"VOI 1 INT ", "VOI 1FWHM ", "GAU 1 INT ", "LOR 1 INT ", "GAU 2 INT "};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(model.result_names[j], results[j]);
  EXPECT_TRUE(memory_defined);
  EXPECT_EQ(mtitle, "RESIDUALS OF INTITIAL FIT MODEL");
  // The menu and its features were drawn.
  EXPECT_TRUE(drew_text("ENTER MODEL FEATURE"));
}

TEST_F(NuskInitialise, ClicksOnALogarithmicScaleAreReadAsDataValues) {
  // The same peak (top 110 at 40, half height 60 at 44) clicked on a linear
  // and on a logarithmic intensity axis, where the graph's Y is log10 of
  // the value: a height of 100 either way.
  for (const bool log : {false, true}) {
    // Set before run() because the clicks are read on the scale in force while the menu's graph is
    // shown.
    GS_SET_DATALOGLIN(true, !log, status);
    // Turns a data value into the Y of the graph: 110 becomes 2.0414 and 60 becomes 1.7782. Taken
    // as data values, these would give a height of only 0.53 instead of 100.
    const auto y = [log](float v) { return log ? std::log10(v) : v; };
    run(join({feature("GAUSSIAN", 40, y(110), 44, y(60)), {"EXIT"}}));
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_EQ(model.num_parameters, 3) << log;
    EXPECT_NEAR(model.values[0], 40.0f, 1e-3f) << log;
    // The clicks pass through std::to_string, which keeps six decimals. On the logarithmic axis
    // that rounding can move the height by about 0.0004, so the 1e-4 used for linear clicks would
    // be too tight.
    EXPECT_NEAR(model.values[1], 100.0f, 1e-2f) << log;
    EXPECT_NEAR(model.values[2], 8 / 2.35482f, 1e-3f) << log;
  }
}

TEST_F(NuskInitialise, TheRowGraphStartsFromItsOwnRange) {
  // An image's intensity scaling left a user range of 200 to 500 for
  // graphs; the row holds 10 to 20.
  GS_SET_AUTODDR(true, false, true, false, status);
  // The order is X minimum, Y minimum, X maximum, Y maximum, so 200 and 500 are the intensity
  // limits.
  GS_SET_DDR(0.0f, 200.0f, 1.0f, 500.0f, status);
  run({"EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
  // The row runs from 10.05 to 19.95, so these bounds accept a range that covers it with some
  // margin, while the upper one rules out the user's 500.
  EXPECT_LE(ymin, 10.1f);
  EXPECT_GE(ymax, 19.9f);
  EXPECT_LT(ymax, 100.0f);
  // The flag tested below starts as the opposite of what is expected, so an inquiry that left it
  // alone would fail the test.
  bool ax = false, ay = true, bx = false, by = true;
  GS_INQ_AUTODDR(ax, ay, bx, by, status);
  EXPECT_FALSE(ay);
  // The user's own range has to survive the menu: the row graph may use another range but must not
  // store it as the setting.
  GS_INQ_DDR(xmin, ymin, xmax, ymax, status);
  EXPECT_EQ(ymax, 500.0f);
}

TEST_F(NuskInitialise, TheResidualIsTheRowLessEveryFeature) {
  // A Gaussian of 100 and sigma 8 / 2.35482 at 30, then a cubic started from
  // a straight line fitted to what is left.
  const float s = 8 / 2.35482f;
  // At X 30 the row becomes 10 + 3 + 100 = 113, which is where the top is clicked. The second
  // click at 63 is 50 lower and so gives the height 100 exactly.
  for (int x = 1; x <= kNx; ++x) row(data, x) += gaussian(100.0f, 30.0f, s, x);
  // The second POLYNOMIAL has no answers of its own: it must be refused with a message before it
  // asks for an order, or it would swallow EXIT.
  run(join({feature("GAUSSIAN", 30, 113, 34, 63), {"POLYNOMIAL", "3", "1"},
            {"POLYNOMIAL"}, {"EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(model.num_parameters, 3 + 4);
  EXPECT_EQ(model.shape.order, 3);
  EXPECT_FLOAT_EQ(model.shape.x_min_poly, 0.5f);
  EXPECT_FLOAT_EQ(model.shape.x_max_poly, 99.5f);
  // 10 + 0.1 X over X 0.5..99.5: c1 / 2 = 15, c2 = 4.95 (t = (X - 50) / 49.5).
  EXPECT_NEAR(model.values[3], 30.0f, 0.05f);
  // The first coefficient is stored doubled, hence 30 for a mean of 15. The second is the slope
  // times the half range, 0.1 x 49.5 = 4.95. The straight line leaves the two higher coefficients
  // of the cubic at exactly 0.
  EXPECT_NEAR(model.values[4], 4.95f, 0.01f);
  EXPECT_EQ(model.values[5], 0.0f);
  EXPECT_EQ(model.values[6], 0.0f);
  const Lines names = {"POL    0  ", "POL    1  ", "POL    2  ", "POL    3  "};
  const std::vector<int> descriptors = {60010502, 20502, 30502, 40502};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(model.names[3 + k], names[k]);
    EXPECT_EQ(model.descriptors[3 + k], descriptors[k]);
  }
  // The scale is a fiftieth of the coefficient, here about 0.6. A coefficient of 0 gets 0.1
  // instead, as the next check shows, and not a scale of 0.
  EXPECT_FLOAT_EQ(model.scales[3], model.values[3] / 50.0f);
  EXPECT_FLOAT_EQ(model.scales[5], 0.1f);
  // Little is left once both features are subtracted, because the row was built from just a line
  // and this Gaussian.
  for (int x = 1; x <= kNx; ++x) EXPECT_NEAR(row(mdata, x), 0.0f, 0.05f) << x;
  EXPECT_EQ(mdata[0], -5.0f);  // other rows untouched
  EXPECT_TRUE(drew_text("The polynomial is already defined"));
}

TEST_F(NuskInitialise, DecaysAndSinusoidsReachTheWholeRegion) {
  // A decay from 20 (110) halved by 25 (60): H 100, half-life 5; a
  // sinusoid with its maximum at 50 (30) and the next minimum at 55 (10):
  // amplitude 10, period 10.
  run(join({feature("EXP. DECAY", 20, 110, 25, 60), feature("SINUSOIDAL", 50, 30, 55, 10),
            {"EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // The decay takes twice the drop as its height, 2 x (110 - 60), and the distance in X as its
  // half-life. The sinusoid takes half the drop as amplitude, (30 - 10) / 2 = 10, and twice the
  // distance as period, 2 x 5 = 10.
  const std::vector<float> values = {20, 100, 5, 50, 10, 10};
  const std::vector<int> descriptors = {20011301, 21301, 10031301, 20011402, 21402, 10031402};
  const Lines names = {"EXP 1 POS ", "EXP 1 MAX ", "EXP 1 H-L ",
                       "TRI 1 POS ", "TRI 1 AMP ", "TRI 1 PER "};
  ASSERT_EQ(model.num_parameters, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(model.values[i], values[i], 1e-4f) << i;
    EXPECT_EQ(model.descriptors[i], descriptors[i]) << i;
    EXPECT_EQ(model.names[i], names[i]) << i;
  }
  EXPECT_EQ(model.num_results, 0);
  // Both are taken from the row everywhere, the decay also before its start.
  for (int x : {1, 10, 19, 20, 60, 100}) {
    const double p = x - 0.5;
    // The decay is not cut off before its start position: at column 1, X 0.5, it is 100 x 2^3.9,
    // about 1493, and the residual there is strongly negative.
    const double expected = row(data, x) - 100.0 * std::exp(-std::log(2.0) * (p - 20.0) / 5.0) -
                            10.0 * std::cos(2.0 * 3.14159265358979 * (p - 50.0) / 10.0);
    // The relative part of the tolerance matters near column 1, where the residual is about -1492
    // and 1e-3 alone would ask for more than float arithmetic may give.
    EXPECT_NEAR(row(mdata, x), expected, std::abs(expected) * 1e-5 + 1e-3) << x;
  }
}

TEST_F(NuskInitialise, ExitAtOnceLeavesNoFeaturesAndTheRowInTheMemory) {
  // A count left from an earlier model, which leaving the menu without features must bring back to
  // 0.
  model.num_parameters = 7;
  run({"EXIT"}, 11, 60);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(defined);
  EXPECT_EQ(model.num_parameters, 0);
  EXPECT_EQ(model.shape.number_features, 0);
  EXPECT_EQ(mtitle, "RESIDUALS OF INTITIAL FIT MODEL");
  // The size stored is the last column of the region, 60, and not its width of 50, so column
  // numbers mean the same in the memory as in the data.
  EXPECT_EQ(mxnumdat, 60);
  EXPECT_EQ(mxstrelm, 11);
  EXPECT_EQ(mxendelm, 60);
  EXPECT_EQ(mxlabel, "X");
  EXPECT_EQ(mzlabel, "Counts");
  // The row is copied over its full length, also outside columns 11 to 60.
  for (int x = 1; x <= kNx; ++x) EXPECT_EQ(row(mdata, x), row(data, x));
  // The axis, unlike the row, is copied only as far as column 60; the next element keeps its
  // initial 0.
  EXPECT_EQ(mx_axis[59], 59.5f);
  EXPECT_EQ(mx_axis[60], 0.0f);
  EXPECT_NE(console.output().find("NOTE: Unlike the program NUSK you need to click on "
                                  "\"POLYNOMIAL\""),
            std::string::npos);
}

TEST_F(NuskInitialise, CancelledClicksAndAFullModelAddNothing) {
  // A Gaussian given no point, a Lorentzian whose second click is escaped.
  Lines lines = {"GAUSSIAN", "0", "LORENTZIAN", "1", "40", "50", "\\\\"};
  // Then 30 features, and a 31st refused before any click.
  for (int f = 0; f < 30; ++f) {
    // Tops at 2, 5, ... 89 with the second click one pixel to the right, so each width is above 0
    // and each click lies on the row.
    const Lines g = feature("GAUSSIAN", 3.0f * f + 2, 50, 3.0f * f + 3, 30);
    lines.insert(lines.end(), g.begin(), g.end());
  }
  // No clicks are given for the sinusoid. If the full model were noticed only after asking for
  // them, EXIT would be taken as an answer.
  lines.insert(lines.end(), {"SINUSOIDAL", "EXIT"});
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output().substr(0, 2000);
  EXPECT_EQ(model.shape.number_features, 30);
  EXPECT_EQ(model.num_parameters, 90);
  // The cancelled Gaussian did not use up a number, so the first one completed is still GAU 1. At
  // 30 the number fills both of its columns.
  EXPECT_EQ(model.names[0], "GAU 1 POS ");
  EXPECT_EQ(model.names[89], "GAU30  SD ");
  EXPECT_TRUE(drew_text("The model is full: at most 30 features,"));
}

TEST_F(NuskInitialise, AZeroWidthEndsTheMenuAndKeepsThePreviousModel) {
  // A Gaussian first, then a Lorentzian clicked twice at one place.
  model.num_parameters = 7;
  // Both Lorentzian clicks are at X 60, which gives a half width of 0. The error also discards the
  // valid Gaussian before it: model and memory are handed over only when the menu ends normally.
  run(join({feature("GAUSSIAN", 40, 110, 44, 60), feature("LORENTZIAN", 60, 30, 60, 20),
            {"EXIT"}}));
  EXPECT_EQ(status, 20021);
  EXPECT_FALSE(defined);
  EXPECT_EQ(model.num_parameters, 7);
  EXPECT_FALSE(memory_defined);
  EXPECT_EQ(mtitle, "old");
  EXPECT_EQ(mdata, std::vector<float>(kNx * kNy, -5.0f));
  ST_DEF_SYSTEM(status);
}

TEST_F(NuskInitialise, OneColumnAndBadArgumentsChangeNothing) {
  model.num_parameters = 3;
  run({"EXIT"}, 7, 7);
  // A region of one column is answered with a message and a good status, while the impossible
  // regions below give an error code.
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("The data is only 1 column wide !"));
  EXPECT_FALSE(defined);
  EXPECT_FALSE(memory_defined);
  EXPECT_EQ(model.num_parameters, 3);
  EXPECT_EQ(mdata, std::vector<float>(kNx * kNy, -5.0f));
  struct Case {
    int xs, xe, code;
  };
  // A start before column 1, an end beyond column 100, and a start after the end.
  for (const Case& c : {Case{0, 10, 110005}, Case{5, 101, 110005}, Case{9, 8, 110005}}) {
    // run() stops at its own check when the status is bad, so the error of the previous case has
    // to be cleared first.
    status = ST_GOOD();
    run({"EXIT"}, c.xs, c.xe);
    EXPECT_EQ(status, c.code);
  }
  EXPECT_FALSE(defined);
  ST_DEF_SYSTEM(status);
}


class NuskForms : public NuskGraphics {};

// The first argument says whether variances exist; without them the form has no WEIGHTED field and
// the caller's value passes through. Each block takes fresh values so that one form's changes
// cannot hide another's.
TEST_F(NuskForms, SetUpOffersWeightingOnlyWithVariances) {
  struct Values {
    int info = 1;
    float iterations = 20.0f;
    int frequency = 10;
    bool weighted = true, evolution = true;
  };
  {
    Values v;
    play({"DIS. FREQ.", "5", "EVOLUTION", "NO", "INFO. LEVEL", "2", "ITER / PAR", "7.5", "O.K."});
    KYT_NUSKSETUP(false, v.info, v.iterations, v.frequency, v.weighted, v.evolution, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(v.frequency, 5);
    EXPECT_FALSE(v.evolution);
    EXPECT_EQ(v.info, 2);
    EXPECT_EQ(v.iterations, 7.5f);
    EXPECT_TRUE(v.weighted);  // no field: unchanged
    EXPECT_TRUE(drew_text("FITTING CONTROL PARAMETERS"));
  }
  {
    Values v;
    play({"WEIGHTED", "NO", "O.K."});
    KYT_NUSKSETUP(true, v.info, v.iterations, v.frequency, v.weighted, v.evolution, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FALSE(v.weighted);
  }
  {
    Values v;
    // The frequency is changed before the form is cancelled, so the 10 expected below shows that
    // edits reach the caller only with O.K.
    play({"DIS. FREQ.", "3", "CANCEL"});
    KYT_NUSKSETUP(true, v.info, v.iterations, v.frequency, v.weighted, v.evolution, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(v.frequency, 10);
  }
}

TEST_F(NuskForms, ConstraintsInPagesOfTwelve) {
  std::vector<std::string> names(25);
  for (int i = 0; i < 25; ++i) names[i] = kyt_fixed_text("P" + std::to_string(i + 1), 10);
  // Index 6 is parameter 7; its distinct name can be looked for in the drawn form.
  names[6] = "LOR 1 POS ";
  struct Case {
    int n;
    Lines answers;
    int status;
  };
  // Twelve parameters to a page: 25 need three pages, 24 exactly two with no empty third, and 0
  // none, so each case has one O.K. per page.
  const Case cases[] = {
      {25, {"O.K.", "O.K.", "O.K."}, ST_GOOD()},  // 12, 12 and 1
      {24, {"O.K.", "O.K."}, ST_GOOD()},          // 12 and 12
      {0, {}, ST_GOOD()},                         // no page at all
  };
  for (const Case& c : cases) {
    bool flags[25] = {};
    Lines answers = c.answers;
    // The marker must still be unread after the call. A page too many would consume it, and a page
    // too few would leave an O.K. in front of it.
    answers.push_back("END OF ANSWERS");
    play(answers);
    KYT_1DCONSTRAINTS(200, c.n, names.data(), flags, status);
    EXPECT_EQ(status, c.status) << c.n;
    // The answers are used up exactly: the next line is the marker.
    std::string next;
    IO_INPC(false, "NEXT", 1, {"NEXT"}, 1, {"NEXT"}, 1, next, status);
    EXPECT_EQ(next, "END OF ANSWERS") << c.n;
  }
  // Parameter 7 shows its number in three columns and its name.
  EXPECT_TRUE(drew_text("  7") || drew_text("7"));
  EXPECT_TRUE(drew_text("LOR 1 POS"));
  // A change on page 1 is kept when page 2 is cancelled.
  bool flags[25] = {};
  // Index 13 is parameter 14, the second one on page 2.
  flags[13] = true;
  // Field names are parameter numbers right-justified in three columns. The first O.K. stores
  // parameter 3; the CANCEL then drops only the change to parameter 14.
  play({"  3", "YES", "O.K.", " 14", "NO", "CANCEL"});
  KYT_1DCONSTRAINTS(200, 25, names.data(), flags, status);
  // Cancelling a page here ends with a good status, unlike the set-up form, which reports the
  // user's escape.
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(flags[2]);
  EXPECT_TRUE(flags[13]);
}

// A row of 60 values between 10 and 16 against a flat model of 10, so the residuals run from 0 to
// 6. The fitted part, columns 11 to 50, is narrower than the displayed part.
class NuskDisplay : public NuskGraphics {
 protected:
  static constexpr int kN = 60;
  void SetUp() override {
    NuskGraphics::SetUp();
    for (int i = 0; i < kN; ++i) {
      x_axis[i] = i + 0.5f;
      data[i] = 10.0f + static_cast<float>(i % 7);
      model_row[i] = 10.0f;
    }
    picture.xmaxdat = kN;
    // The picture holds plain pointers into the fixture's vectors, so these must not be resized
    // once SetUp has run.
    picture.x_axis = x_axis.data();
    picture.data = data.data();
    picture.variances = variances.data();
    picture.mask = mask.data();
    picture.model = model_row.data();
    picture.xstrelm = 1;
    picture.xendelm = kN;
    picture.fit_start = 11;
    picture.fit_end = 50;
    picture.title = "Row 3";
    picture.xlabel = "X";
    picture.zlabel = "Counts";
  }
  // The page position of the first drawn text equal to TEXT.
  OvPoint where(const std::string& text) {
    for (const auto& c : calls("text"))
      if (c.text == text && !c.points.empty()) return c.points[0];
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and an empty point lets the test run on.
    ADD_FAILURE() << text << " not drawn";
    return OvPoint{};
  }
  std::vector<float> x_axis = std::vector<float>(kN), data = std::vector<float>(kN),
                     variances = std::vector<float>(kN, 4.0f),
                     model_row = std::vector<float>(kN);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kN, 0);
  KytNuskRowPicture picture;
  KytNuskModel model;
};

TEST_F(NuskDisplay, ThirteenLinesInTwoColumnsAndClicksOnTheUpperGraph) {
  // The graph area is 0.3 to 0.9 of the page in Y, which the checks on the upper graph below work
  // from.
  GS_SET_GPP(0.1f, 0.3f, 0.65f, 0.9f, status);
  std::vector<std::string> text;
  for (int i = 1; i <= 13; ++i) text.push_back("LINE " + std::to_string(i));
  picture.num_text = 13;
  // The vector is complete before its address is taken, since a later push_back could move the
  // strings.
  picture.text = text.data();
  mask[20] = 0xFF;
  KYT_NUSKDISPLAY(picture, model, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const OvPoint first = where("LINE 1"), seventh = where("LINE 7"), eighth = where("LINE 8"),
                last = where("LINE 13");
  EXPECT_EQ(first.x, seventh.x);
  EXPECT_LT(seventh.x, eighth.x);
  EXPECT_EQ(eighth.x, last.x);
  EXPECT_TRUE(drew_text("Residuals"));
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GS_INQ_DGPP(x1, y1, x2, y2, status);
  // The data graph takes the upper 70% of the area: its lower edge is 0.3 + 0.3 x 0.6 = 0.48, and
  // its top stays at 0.9. This displayed area is what later clicks refer to, while the user's own
  // setting, read next, is still 0.3.
  EXPECT_FLOAT_EQ(y1, 0.3f + 0.3f * 0.6f);
  EXPECT_FLOAT_EQ(y2, 0.9f);
  GS_INQ_GPP(x1, y1, x2, y2, status);
  EXPECT_FLOAT_EQ(y1, 0.3f);
}

TEST_F(NuskDisplay, NegativeVariancesStopThePictureAndPutTheSettingsBack) {
  GS_SET_GPP(0.1f, 0.3f, 0.65f, 0.9f, status);
  // Column 6 lies outside the fitted columns 11 to 50 but inside the displayed ones, so a bad
  // variance anywhere in the display can stop the picture.
  variances[5] = -1.0f;
  picture.variances_exist = true;
  bool auto_before[4] = {};
  GS_SET_AUTODDR(true, false, true, false, status);
  KYT_NUSKDISPLAY(picture, model, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING: Problem with variance values"), std::string::npos);
  // Despite its name, auto_before receives the settings as they are after the call, to compare
  // with those set above.
  GS_INQ_AUTODDR(auto_before[0], auto_before[1], auto_before[2], auto_before[3], status);
  EXPECT_TRUE(auto_before[0]);
  EXPECT_FALSE(auto_before[1]);
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GS_INQ_GPP(x1, y1, x2, y2, status);
  EXPECT_FLOAT_EQ(y1, 0.3f);
  // Without a fitted part in the display region nothing is drawn.
  picture.variances_exist = false;
  // The fit would start at column 55 while the display ends at 50, so the two have no column in
  // common and the call is refused.
  picture.fit_start = 55;
  picture.xendelm = 50;
  KYT_NUSKDISPLAY(picture, model, status);
  EXPECT_EQ(status, 110005);
  ST_DEF_SYSTEM(status);
}

TEST(NuskHelp, TextsOfTheirLengthsAndEndings) {
  const auto& nusk = kyt_nusk_help_text();
  const auto& init = kyt_1dinit_help_text();
  EXPECT_EQ(nusk.size(), 148u);
  EXPECT_EQ(init.size(), 58u);
  for (const auto& l : nusk) EXPECT_LE(l.size(), 46u) << l;
  for (const auto& l : init) EXPECT_LE(l.size(), 50u) << l;
  const auto has = [](const std::vector<std::string>& t, const std::string& s) {
    for (const auto& l : t)
      if (l.find(s) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(nusk, "Welcome to the KYTRO NUSK"));
  EXPECT_TRUE(has(nusk, "END OF HELP TEXT"));
  EXPECT_TRUE(has(init, "1-D FITTING MODEL INITIALISATION MENU"));
  EXPECT_TRUE(has(init, "END OF HELP TEXT"));
  // Without the window the text goes through the console pager.
  ConsoleCapture console("\n\n\n\n\n\n\n\n\n\n");
  int status = ST_GOOD();
  KYT_1DINITHELP(false, status);
  EXPECT_NE(console.output().find("1-D FITTING MODEL INITIALISATION MENU"), std::string::npos);
}

}  // namespace

namespace {

class NuskOptimiseShown : public NuskGraphics {};

TEST_F(NuskOptimiseShown, RowsShownByTheDisplayFrequency) {
  // A Gaussian on 12 rows, start row 6: frequency 5 shows rows 6, 11 and 1;
  // below 1 the start row only.
  constexpr int kNx = 40, kNy = 12;
  std::vector<float> x_axis(kNx), y_axis(kNy), data(kNx * kNy), mdata(kNx * kNy), mx(kNx),
      my(kNy), work(kMaxVecValues * kMaxVectors);
  std::vector<std::uint8_t> mask(kNx * kNy, 0);
  for (int i = 0; i < kNx; ++i) x_axis[i] = i + 0.5f;
  for (int j = 0; j < kNy; ++j) y_axis[j] = j + 0.5f;
  for (int y = 0; y < kNy; ++y)
    for (int x = 0; x < kNx; ++x) {
      // The data peak is at 20 with sigma 3 and height 100. The start values 21, 3.3 and 90 are
      // close to it but not equal, so the fit has something to do.
      const double u = (x + 0.5 - 20.0) / 3.0;
      data[y * kNx + x] = static_cast<float>(100.0 * std::exp(-u * u / 2));
    }
  KytNuskData d;
  d.xmaxdat = kNx;
  d.ymaxdat = kNy;
  d.x_axis = x_axis.data();
  d.y_axis = y_axis.data();
  d.data = data.data();
  d.mask = mask.data();
  d.xstrelm = d.ystrelm = 1;
  d.xendelm = kNx;
  d.yendelm = kNy;
  d.title = "Peaks";
  KytNuskModel start;
  start.shape.number_features = 1;
  start.num_parameters = 3;
  start.values[0] = 21.0f;
  start.values[1] = 90.0f;
  start.values[2] = 3.3f;
  start.descriptors[0] = 20010201;
  start.descriptors[1] = 20201;
  start.descriptors[2] = 10030201;
  start.scales[0] = 1.0f;
  start.scales[1] = 9.0f;
  start.scales[2] = 0.5f;
  // Rows are counted from the start row in both directions: 6, then 6 + 5 = 11 and 6 - 5 = 1. A
  // frequency of 0 leaves only row 6.
  for (const auto& [frequency, shown] :
       {std::pair{5, std::vector<int>{6, 11, 1}}, std::pair{0, std::vector<int>{6}}}) {
    // Without this the titles of rows 11 and 1 from the first pass would still be found in the
    // second, where they must be absent.
    screen->wipe();
    // Each pass starts from a copy because the call is given the model to change.
    KytNuskModel model = start;
    std::array<float, KytNuskModel::kMaxParameters> initial = start.values;
    KytNuskControl c;
    c.display_frequency = frequency;
    KytNuskFitResults fit;
    ResultVectors vectors;
    DataExtent memory;
    KYT_NUSKOPTIMISE(c, d, 6, model, initial, fit, memory, mx.data(), my.data(), mdata.data(),
                     vectors, work.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    for (int y = 1; y <= kNy; ++y) {
      const bool expected = std::find(shown.begin(), shown.end(), y) != shown.end();
      EXPECT_EQ(drew_text("Peaks: Row " + std::to_string(y)), expected) << frequency << " " << y;
    }
    EXPECT_EQ(fit.display_mode, "optimise");
  }
}

}  // namespace
