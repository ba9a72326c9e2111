// The 2-D FITTING menu, played from macros on the off-screen window: the
// warnings of its own items, the fit of a clicked model to a Gaussian made
// here with exp, the memory arithmetic and the keys it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gui_session.h"

namespace {

constexpr const char* kDataNeeded = "DATA NEEDED, BUT NONE IS DEFINED";
constexpr const char* kNoModel = "NO FIT MODEL: USE \"INITIALSE\"";
constexpr const char* kNoResults = "NO RESULTS DEFINE: USE \"OPTIMISE\"";

class FitMenu : public GuiSession {
 protected:
  void run(const std::vector<std::string>& lines) {
    play(lines);
    KYT_GUI_2DFIT(session_, status);
  }
  // Each item refused ends the played macro: one macro each.
  void refused(const std::vector<std::string>& lines) {
    play_to_refusal(lines, [&] { KYT_GUI_2DFIT(session_, status); });
  }
  void set_key(const char* name, float value) {
    int retstat = 0;
    IO_SET_RKEYVALUE(name, value, retstat, status);
  }
  static float& at(float* array, int x, int y) {
    return array[(y - 1) * KYT_COM_ARRAYS.XMAXDAT + (x - 1)];
  }
};

TEST_F(FitMenu, WithoutDataOrModelTheItemsWarnAndTheKeysAreStored) {
  arrays(30, 30);
  // Each refusal ends the played macro there: one macro an item.
  for (const char* item : {"INITIALISE", "OPTIMISE", "SUBTRACT", "ADD", "RESULTS", "CONSTRAINTS"})
    refused({item, "EXIT"});
  run({"EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(drawn(kDataNeeded), 4);
  EXPECT_EQ(drawn(kNoResults), 1);
  EXPECT_GE(drawn("WELCOME TO THE 2-D"), 1);
  // CONSTRAINTS without a model: a console line, no form.
  EXPECT_TRUE(wrote("WARNING: No parameters; parameters must be input using \"INITIALISE\""));
  EXPECT_EQ(drawn("CANCEL"), 0);
  EXPECT_FLOAT_EQ(key("2DFIT_ITERATIONS"), 11.5f);
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 1000.0f);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), 1000.0f);
}

TEST_F(FitMenu, WithoutMemoryArraysInitialiseAndOptimiseDoNothing) {
  arrays(30, 30, false);
  define_data(30, 30);
  // Each refusal ends the played macro there.
  refused({"INITIALISE", "EXIT"});
  refused({"OPTIMISE", "EXIT"});
  EXPECT_EQ(drawn("MEMORY DOES NOT EXIST"), 2);
  EXPECT_FALSE(KYT_GUI_2DFIT_VALUES.model_defined);
  EXPECT_FALSE(KYT_GUI_2DFIT_VALUES.results_available);
  EXPECT_FALSE(memory_.DEFINED);
}

TEST_F(FitMenu, KeysAreReadOnEntryHeldWhenAbsentAndSetUpChangesTheIterations) {
  arrays(30, 30);
  set_key("2DFIT_ITERATIONS", 4.0f);
  set_key("X_BEAM_CENTRE", 12.5f);
  set_key("Y_BEAM_CENTRE", 7.25f);
  run({"EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(KYT_GUI_2DFIT_VALUES.iterations_per_parameter, 4.0f);
  EXPECT_FLOAT_EQ(KYT_GUI_2DFIT_VALUES.X_BEAM_CENTRE, 12.5f);

  // Keys gone: the values last used are kept and stored again; a cancelled
  // form changes nothing and the menu goes on.
  io_clear_database(status);
  run({"SET-UP", "ITER / PAR", "9.0", "CANCEL", "SET-UP", "ITER / PAR", "7.5", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FLOAT_EQ(key("2DFIT_ITERATIONS"), 7.5f);
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 12.5f);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), 7.25f);

  // A menu ended by a bad status stores nothing.
  define_data(30, 30);
  run({"SET-UP", "ITER / PAR", "3.0", "O.K.", "ZOOM IN", "5"});
  EXPECT_NE(status, ST_GOOD());
  ST_DEF_SYSTEM(status);
  EXPECT_FLOAT_EQ(KYT_GUI_2DFIT_VALUES.iterations_per_parameter, 3.0f);
  EXPECT_FLOAT_EQ(key("2DFIT_ITERATIONS"), 7.5f);
}

// SUBTRACT and ADD over the ROI of 30 x 30 data in 40 x 40 arrays.
TEST_F(FitMenu, SubtractAndAddNeedTheMemoryOverTheWholeRegion) {
  arrays(40, 40, true, true);
  KytComArrays& a = KYT_COM_ARRAYS;
  struct Case {
    const char* item;
    bool defined;
    int memory_size;  // square
    const char* warning;
    float data, variance;  // at (5, 5) afterwards; data 10 + memory 3
  };
  const Case cases[] = {
      {"SUBTRACT", false, 40, "MEMORY NOT DEFINED", 10.0f, 1.0f},
      {"ADD", true, 29, "MEMORY DEFINED, BUT NOT IN WHOLE OF ADR", 10.0f, 1.0f},
      {"SUBTRACT", true, 30, nullptr, 7.0f, 3.0f},  // exactly the ROI's end
      {"ADD", true, 40, nullptr, 13.0f, 3.0f},      // larger than the ROI
  };
  for (const Case& c : cases) {
    define_data(30, 30);
    std::fill(a.DATA, a.DATA + 1600, 10.0f);
    std::fill(a.VARIANCES, a.VARIANCES + 1600, 1.0f);
    std::fill(a.MDATA, a.MDATA + 1600, 3.0f);
    std::fill(a.MVARIANCES, a.MVARIANCES + 1600, 2.0f);
    memory_.DEFINED = c.defined;
    memory_extent_ = DataExtent{c.memory_size, c.memory_size, 1, 1, c.memory_size,
                                c.memory_size};
    screen->wipe();
    // A refusal ends the played macro there.
    if (c.warning)
      refused({c.item, "EXIT"});
    else
      run({c.item, "EXIT"});
    ASSERT_EQ(status, ST_GOOD()) << c.item << c.memory_size;
    EXPECT_EQ(c.warning ? drawn(c.warning) : 0, c.warning ? 1 : 0) << c.memory_size;
    EXPECT_EQ(at(a.DATA, 5, 5), c.data) << c.memory_size;
    EXPECT_EQ(at(a.DATA, 30, 30), c.data) << c.memory_size;
    EXPECT_EQ(at(a.VARIANCES, 5, 5), c.variance) << c.memory_size;
    EXPECT_EQ(at(a.DATA, 31, 31), 10.0f) << "outside the ROI";
  }
}

// A Gaussian (height 1000, sigmas 3 and 5, angle 0.5) on a flat background
// of 20, fitted over a ROI smaller than the data.
class FitMenuGaussian : public FitMenu {
 protected:
  static constexpr int kN = 64;
  static constexpr double kHeight = 1000, kX = 30.2, kY = 33.7, kS1 = 3, kS2 = 5, kAngle = 0.5,
                          kBackground = 20;
  void SetUp() override {
    FitMenu::SetUp();
    if (HasFatalFailure()) return;
    arrays(kN, kN);
    define_data(kN, kN);
    for (int y = 1; y <= kN; ++y)
      for (int x = 1; x <= kN; ++x) at(KYT_COM_ARRAYS.DATA, x, y) = float(image(x, y));
    KYT_COM_ARRAYS.current = DataExtent{kN, kN, 2, 3, 60, 62};
    data_.XLABEL = "X pixels";
  }
  static double image(int x, int y) {
    const double c = std::cos(kAngle), sn = std::sin(kAngle);
    const double dx = x - 0.5 - kX, dy = y - 0.5 - kY;
    const double u = (c * dx + sn * dy) / kS1, v = (-sn * dx + c * dy) / kS2;
    return kBackground + kHeight * std::exp(-(u * u + v * v) / 2);
  }
  // INITIALISE: a (0, 0) polynomial, then the Gaussian clicked at its
  // centre and its half heights along both axes.
  static std::vector<std::string> initialise() {
    const double w1 = 1.1774 * kS1, w2 = 1.1774 * kS2;
    auto text = [](double v) { return std::to_string(v); };
    return {"INITIALISE", "2-D POLYNOMIAL", "0", "0", "0", "0", "GAUSSIAN", "1", text(kX),
            text(kY), "1", text(kX + w1 * std::cos(kAngle)), text(kY + w1 * std::sin(kAngle)),
            "1", text(kX - w2 * std::sin(kAngle)), text(kY + w2 * std::cos(kAngle)), "EXIT"};
  }
  static std::vector<std::string> then(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(FitMenuGaussian, ClickedModelIsFittedAndLeftInTheMemory) {
  KytComArrays& a = KYT_COM_ARRAYS;
  std::fill(a.MDATA, a.MDATA + kN * kN, -7.0f);
  // Before INITIALISE there is no model, and after it no results yet.
  // Each refusal ends the played macro there: one macro each.
  refused({"OPTIMISE", "EXIT"});
  refused({"RESULTS", "EXIT"});
  refused(then(initialise(), {"RESULTS", "EXIT"}));
  EXPECT_EQ(drawn(kNoModel), 1);
  EXPECT_EQ(drawn(kNoResults), 2);
  const Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
  ASSERT_TRUE(v.model_defined);
  ASSERT_EQ(v.model.num_parameters, 7);
  // The memory's array was the work space; its descriptor stays.
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_NE(at(a.MDATA, 1, 1), -7.0f);

  run({"OPTIMISE", "RESULTS", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const KytFitModel& m = v.model;
  EXPECT_NEAR(m.values[1], kX, 0.01);
  EXPECT_NEAR(m.values[2], kY, 0.01);
  EXPECT_NEAR(m.values[4], kS1, 0.005 * kS1);
  EXPECT_NEAR(m.values[5], kS2, 0.005 * kS2);
  EXPECT_NEAR(m.values[6], kAngle, 0.005 * kAngle);
  EXPECT_NEAR(m.values[0] / 4, kBackground, 0.1);
  ASSERT_EQ(m.num_results, 1);
  const double integral = 2 * std::numbers::pi * kHeight * kS1 * kS2;
  EXPECT_NEAR(m.result_values[0], integral, 0.005 * integral);

  // The memory: the model over the ROI, sized by the ROI's end.
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "FIT MODEL");
  EXPECT_EQ(memory_.XLABEL, "X pixels");
  EXPECT_EQ(memory_extent_.XNUMDAT, 60);
  EXPECT_EQ(memory_extent_.YNUMDAT, 62);
  EXPECT_EQ(memory_extent_.XSTRELM, 2);
  EXPECT_EQ(memory_extent_.YSTRELM, 3);
  EXPECT_EQ(memory_extent_.XENDELM, 60);
  EXPECT_EQ(memory_extent_.YENDELM, 62);
  EXPECT_EQ(a.MXAXIS[59], a.XAXIS[59]);
  EXPECT_EQ(a.MYAXIS[61], a.YAXIS[61]);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{31, 34}, {33, 36}, {10, 50}})
    EXPECT_NEAR(at(a.MDATA, x, y), image(x, y), 0.5) << x << "," << y;
  EXPECT_TRUE(wrote("INFO: The fit model is stored in the \"memory\", use \"EXCHANGE\"\n"
                    "      to view the fit model."));

  // The results text: 5 lines of heading, 7 parameters, 1 result.
  ASSERT_EQ(v.results_text.size(), 13u);
  EXPECT_EQ(drawn("PARAMETERS OF FIT"), 1);
  EXPECT_EQ(v.results_text[3], "No Quantity  Value      Error");
  const std::string& x_centre = v.results_text[6];
  EXPECT_EQ(x_centre.substr(0, 11), "GAU 1 XCe  ");
  // No error is computed by the fit: the listing says so for each
  // parameter, as the message box shows it.
  EXPECT_EQ(x_centre.size(), 36u);
  EXPECT_EQ(x_centre.substr(23), " not computed");
  EXPECT_EQ(drawn(x_centre), 1);
  for (std::size_t k = 5; k < 12; ++k)
    EXPECT_EQ(v.results_text[k].find("0.00E+00"), std::string::npos) << v.results_text[k];
  EXPECT_NEAR(std::stod(x_centre.substr(11, 12)), m.values[1], 1e-5 * kX);
  EXPECT_NEAR(std::stod(v.results_text[12].substr(11)), integral, 0.005 * integral);

  // EXCHANGE twice and SUBTRACT: the residuals over the ROI only.
  run({"EXCHANGE", "EXCHANGE", "SUBTRACT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(data_.TITLE, "Test image");
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{31, 34}, {33, 36}, {2, 3}, {60, 62}})
    EXPECT_NEAR(at(a.DATA, x, y), 0.0, 0.5) << x << "," << y;
  EXPECT_FLOAT_EQ(at(a.DATA, 1, 1), float(image(1, 1)));
  EXPECT_FLOAT_EQ(at(a.DATA, 61, 63), float(image(61, 63)));
}

TEST_F(FitMenuGaussian, ConstrainedParameterIsHeldAndAnEmptyModelIsNone) {
  // Parameter 7 (the angle) held at its clicked value.
  run(then(initialise(), {"CONSTRAINTS", "  7", "YES", "O.K.", "EXIT"}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
  ASSERT_TRUE(v.model.constrained[6]);
  const float clicked = v.model.values[6];
  run({"OPTIMISE", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(v.model.values[6], clicked);
  EXPECT_NEAR(v.model.values[1], kX, 0.05);

  // An INITIALISE without features leaves no model; the results stay.
  // OPTIMISE without a model ends the played macro there.
  run({"INITIALISE", "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  refused({"OPTIMISE", "EXIT"});
  run({"RESULTS", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FALSE(v.model_defined);
  EXPECT_TRUE(v.results_available);
  EXPECT_EQ(drawn(kNoModel), 1);
  EXPECT_EQ(drawn("PARAMETERS OF FIT"), 1);
}

TEST_F(FitMenuGaussian, NothingFittedLeavesTheMemoryAndTheResultsAlone) {
  // A free parameter whose scale the fit cannot use: the fit driver fits
  // nothing, so the memory is no fit model and no results are made.
  KytComArrays& a = KYT_COM_ARRAYS;
  run(then(initialise(), {"EXIT"}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  Kyt2dFitRunValues& v = KYT_GUI_2DFIT_VALUES;
  ASSERT_TRUE(v.model_defined);
  v.model.scales[3] = 0.0f;
  const std::array<float, KytFitModel::kMaxParameters> before = v.model.values;
  std::fill(a.MDATA, a.MDATA + kN * kN, -7.0f);
  memory_.DEFINED = false;
  memory_.TITLE = "old memory";
  console.clear();
  // RESULTS without results ends the played macro there.
  refused({"OPTIMISE", "RESULTS", "EXIT"});
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "old memory");
  EXPECT_EQ(at(a.MDATA, 31, 34), -7.0f);
  EXPECT_FALSE(v.results_available);
  EXPECT_EQ(drawn(kNoResults), 1);
  EXPECT_EQ(v.model.values, before);
  EXPECT_FALSE(wrote("INFO: The fit model is stored in the \"memory\""));
}

// The results text keeps 250 lines of the 5 + 200 + 100 a full model gives.
TEST(FitMenuResults, TheTextIsBoundedAndSaysWhatWasLeftOut) {
  ConsoleCapture console;
  int status = ST_GOOD();
  KytFitModel m;
  m.num_parameters = KytFitModel::kMaxParameters;
  m.num_results = KytFitModel::kMaxResults;
  const std::vector<std::string> text = kyt_fit_results_listing(m, kKyt2dFitResultLines, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(text.size(), 250u);
  EXPECT_NE(console.output().find("55 left out"), std::string::npos);
}

}  // namespace
