// The NUSK (MULTIPLE 1-D FITTING) menu, played from macros on the
// off-screen window: its keys and note, the row click of INITIALISE, the
// row-by-row fit of Gaussians made here, TRANSPOSE and the fit display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui_session.h"

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kNote = "NOTE: This menu is designed to work on data stored in horizontal";

class NuskMenu : public GuiSession {
 protected:
  void run(const Lines& lines) {
    play(lines);
    KYT_GUI_NUSK(session_, status);
  }
  // An item refused ends the played macro there (its next line never read).
  void refused(const std::vector<std::string>& lines) {
    play_to_refusal(lines, [&] { KYT_GUI_NUSK(session_, status); });
  }
  float& at(int x, int y) {
    return KYT_COM_ARRAYS.DATA[(y - 1) * KYT_COM_ARRAYS.XMAXDAT + (x - 1)];
  }
  float memory_at(int x, int y) const {
    return KYT_COM_ARRAYS.MDATA[(y - 1) * KYT_COM_ARRAYS.XMAXDAT + (x - 1)];
  }
  int occurrences(const std::string& text) const {
    const std::string out = console.output();
    int n = 0;
    for (auto p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  }
};

TEST_F(NuskMenu, IterationsOutsideTheirRangeAreReadAsTheDefault) {
  arrays(10, 10);
  const std::vector<std::pair<float, float>> cases = {
      {0.5f, 11.5f}, {20000.0f, 11.5f}, {0.9f, 0.9f}, {10000.0f, 10000.0f}};
  for (const auto& [stored, read] : cases) {
    int retstat = 0;
    IO_SET_RKEYVALUE("NUSK_ITERATIONS", stored, retstat, status);
    run({"EXIT"});
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FLOAT_EQ(KYT_GUI_NUSK_VALUES.control.iterations, read) << stored;
    EXPECT_FLOAT_EQ(key("NUSK_ITERATIONS"), read) << stored;
  }
  // The other two keys are read, kept and stored back.
  int retstat = 0, frequency = 0;
  IO_SET_IKEYVALUE("NUSK_DIS_FREQUENCY", 7, retstat, status);
  IO_SET_LKEYVALUE("NUSK_MODEL_EVOLUTION", false, retstat, status);
  run({"EXIT"});
  EXPECT_EQ(KYT_GUI_NUSK_VALUES.control.display_frequency, 7);
  EXPECT_FALSE(KYT_GUI_NUSK_VALUES.control.evolution);
  IO_INQ_IKEYVALUE("NUSK_DIS_FREQUENCY", frequency, retstat, status);
  EXPECT_EQ(frequency, 7);
}

TEST_F(NuskMenu, TheOrientationNoteComesOnTheFirstEntryOnly) {
  arrays(10, 10);
  run({"EXIT"});  // the first entry ends at once
  run({"HELP", "O.K.", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(occurrences(kNote), 1);
  EXPECT_EQ(occurrences("      row order."), 1);
  EXPECT_GE(drawn("WELCOME TO THE NUSK"), 1);
}

TEST_F(NuskMenu, ItemsWithoutTheirPrecondition) {
  arrays(20, 20);
  // Each refusal ends the played macro there: one macro each.
  // VECTORS without vectors is refused too: the vectors' menu does not open,
  // and a played macro ends there.
  for (const char* item :
       {"INITIALISE", "OPTIMISE", "TRANSPOSE", "RESULTS", "CONSTRAINTS", "VECTORS"})
    refused({item, "EXIT"});
  run({"EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("DATA NEEDED, BUT NONE IS DEFINED"), 3);
  EXPECT_EQ(drawn("NO RESULTS DEFINE: USE \"OPTIMISE\""), 1);
  EXPECT_TRUE(wrote("WARNING: No parameters; parameters must be input using \"INITIALISE\""));
  EXPECT_EQ(drawn("No vectors have been defined"), 1);

  // With data but no model.
  define_data(20, 20);
  refused({"OPTIMISE", "EXIT"});
  EXPECT_EQ(drawn("NO FIT MODEL: USE \"INITIALSE\""), 1);
  EXPECT_FALSE(memory_.DEFINED);
}

TEST_F(NuskMenu, WithoutMemoryArraysNothingIsWritten) {
  arrays(20, 20, false);
  define_data(20, 10);
  // Each refusal ends the played macro there: one macro each.
  for (const char* item : {"INITIALISE", "OPTIMISE", "TRANSPOSE"}) refused({item, "EXIT"});
  EXPECT_EQ(drawn("MEMORY DOES NOT EXIST"), 3);
  EXPECT_EQ(roi().XNUMDAT, 20);
  EXPECT_EQ(roi().YNUMDAT, 10);
  EXPECT_FALSE(KYT_GUI_NUSK_VALUES.MODEL_DEFINED);
}

// The row clicked: within the region the pixel under the click, beyond it
// the first or last row; a one-row region asks no click.  The memory is
// then the row's residuals (no features: the row itself) as one row.
TEST_F(NuskMenu, TheRowOfTheInitialModel) {
  struct Case {
    int ystrelm, yendelm;
    Lines click;
    int row;
  };
  const std::vector<Case> cases = {{2, 6, {"1", "10.0", "3.2"}, 4},
                                   {2, 6, {"1", "10.0", "-5.0"}, 2},
                                   {2, 6, {"1", "10.0", "0.7"}, 2},
                                   {2, 6, {"1", "10.0", "9.5"}, 6},
                                   {2, 6, {"1", "10.0", "5.99"}, 6},
                                   {5, 5, {}, 5}};
  arrays(20, 10);
  for (const Case& c : cases) {
    define_data(20, 8);
    KYT_COM_ARRAYS.current = DataExtent{20, 8, 1, c.ystrelm, 20, c.yendelm};
    screen->wipe();
    Lines lines = {"INITIALISE"};
    lines.insert(lines.end(), c.click.begin(), c.click.end());
    lines.insert(lines.end(), {"EXIT", "EXIT"});
    run(lines);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(KYT_GUI_NUSK_VALUES.INIT_ROW, c.row) << c.ystrelm << " " << c.yendelm;
    EXPECT_TRUE(KYT_GUI_NUSK_VALUES.MODEL_DEFINED);
    EXPECT_TRUE(memory_.DEFINED);
    EXPECT_EQ(memory_extent_.YNUMDAT, 1);
    EXPECT_EQ(memory_extent_.YSTRELM, 1);
    EXPECT_EQ(memory_extent_.YENDELM, 1);
    EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MYAXIS[0], 0.5f);
    for (int x : {1, 7, 20}) EXPECT_FLOAT_EQ(memory_at(x, 1), float(x + c.row)) << x;
  }
}

// Rows of one Gaussian each, its centre moving along the rows.
class NuskFit : public NuskMenu {
 protected:
  static constexpr int kNx = 60, kNy = 5;
  static constexpr double kSigma = 3.0, kHeight = 100.0;
  static double centre(int row) { return 22.0 + 1.5 * row; }
  void SetUp() override {
    NuskMenu::SetUp();
    if (HasFatalFailure()) return;
    arrays(kNx, 8);
    vectors_.empty_all();  // as at start-up
    define_data(kNx, kNy);
    data_.TITLE = "Peaks";
    for (int y = 1; y <= kNy; ++y)
      for (int x = 1; x <= kNx; ++x) {
        const double u = (x - 0.5 - centre(y)) / kSigma;
        at(x, y) = static_cast<float>(kHeight * std::exp(-0.5 * u * u));
      }
    int retstat = 0;
    IO_SET_RKEYVALUE("NUSK_ITERATIONS", 200.0f, retstat, status);
  }
  // INITIALISE on row 3 with a Gaussian clicked at its top and half height.
  Lines initialise() const {
    const double half = kSigma * std::sqrt(2.0 * std::log(2.0));
    return {"INITIALISE", "1", "30.0", "2.5", "GAUSSIAN", "1", std::to_string(centre(3)),
            "100.0", "1", std::to_string(centre(3) + half), "50.0", "EXIT"};
  }
  float vector_value(int vector, int row) const {
    return KYT_COM_ARRAYS.WORK[(vector - 1) * kMaxVecValues + (row - 1)];
  }
};

TEST_F(NuskFit, OptimiseFitsEveryRowAndFillsTheVectors) {
  Lines lines = initialise();
  lines.insert(lines.end(), {"OPTIMISE", "RESULTS", "O.K.", "VECTORS", "1", "EXIT", "EXIT"});
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(KYT_GUI_NUSK_VALUES.INIT_ROW, 3);
  EXPECT_TRUE(KYT_GUI_NUSK_VALUES.RESULTS_AVAILABLE);
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "Fitted Model");
  EXPECT_EQ(memory_extent_.YSTRELM, 1);
  EXPECT_EQ(memory_extent_.YENDELM, kNy);
  ASSERT_GE(vectors_.NUM_VECTORS, 3);
  EXPECT_EQ(io_trim(vectors_.VEC_TITLES[0]), "GAU 1 POS");
  for (int y = 1; y <= kNy; ++y) {
    EXPECT_NEAR(vector_value(1, y), centre(y), 1e-3) << y;
    EXPECT_NEAR(vector_value(2, y), kHeight, 1e-2) << y;
    // The fitted model of each row is in the memory.
    const int x = static_cast<int>(centre(y)) + 1;
    EXPECT_NEAR(memory_at(x, y), at(x, y), 1e-2) << y;
  }
  // The fit's display of its start row, RESULTS, and the fit display of the
  // last row drawn again after RESULTS and after VECTORS.
  EXPECT_EQ(drawn("FITTED PARAMETERS"), 4);
  EXPECT_EQ(drawn("Peaks: Row 3"), 1);
  EXPECT_GE(drawn("Samples"), 1);                    // the vector's graph
  // The last row fitted (the bottom one) is the picture after the fit.
  EXPECT_EQ(drawn("Peaks: Row 1"), 2);
}

// The fit's report lines are drawn where the menu leaves them in view:
// every line of the fitted values lies wholly above the menu's buttons.
TEST_F(NuskFit, TheFittedValuesStandClearOfTheMenu) {
  Lines lines = initialise();
  lines.insert(lines.end(), {"OPTIMISE", "EXIT"});
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const float side = float(std::max(screen->width(), screen->height()));
  const int menu_top = screen->height() - int(std::lround(GS_DRAWN_MENU.YMAX * side));
  int values = 0;
  for (const auto& c : screen->calls()) {
    if (c.op != "text" || c.text.rfind("GAU 1 ", 0) != 0) continue;
    ++values;
    EXPECT_LT(c.points[0].y + c.width, menu_top) << c.text;
  }
  EXPECT_GE(values, 3);
}

// An image's intensity scaling left graphs a user range of 200 to 500: the
// fit display of the image's rows (0 to 100) starts from its own range.
TEST_F(NuskFit, TheFitDisplayStartsFromItsOwnRange) {
  GS_SET_AUTODDR(true, false, true, false, status);
  GS_SET_DDR(0.0f, 200.0f, 1.0f, 500.0f, status);
  Lines lines = initialise();
  lines.insert(lines.end(), {"OPTIMISE", "EXIT"});
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // The data graph, drawn last, over the rows' values.
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
  EXPECT_LT(ymin, 10.0f);
  EXPECT_GT(ymax, 99.0f);
  EXPECT_LT(ymax, 150.0f);
}

// A region moved off the row of INITIALISE: the fit starts at the nearest
// row of the region and fits no row outside it.
TEST_F(NuskFit, TheFitStaysInTheRegion) {
  Lines lines = initialise();
  lines.push_back("EXIT");
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  for (int x = 1; x <= kNx; ++x) KYT_COM_ARRAYS.MDATA[2 * kNx + x - 1] = -7.0f;
  KYT_COM_ARRAYS.current = DataExtent{kNx, kNy, 1, 4, kNx, 5};
  screen->wipe();
  run({"OPTIMISE", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(drawn("Peaks: Row 4"), 1);
  EXPECT_EQ(drawn("Peaks: Row 3"), 0);
  for (int x = 1; x <= kNx; ++x) EXPECT_EQ(memory_at(x, 3), -7.0f) << x;
  EXPECT_NEAR(vector_value(1, 5), centre(5), 1e-3);
}

TEST_F(NuskFit, PrintWritesTheFitDisplay) {
  const auto ps = scratch("nusk_fit.ps");
  Lines lines = initialise();
  lines.insert(lines.end(), {"OPTIMISE", "PRINT", ps.string(), "EXIT"});
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("INFO: Finished writing graphics file"));
  EXPECT_EQ(drawn("FINISHED WRITING FILE"), 1);
  std::ifstream in(ps);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Peaks: Row 1"), std::string::npos);
  EXPECT_NE(text.str().find("% End of PostScript file"), std::string::npos);
}

TEST_F(NuskFit, ExchangeEndsTheFitDisplay) {
  Lines lines = initialise();
  lines.insert(lines.end(), {"OPTIMISE", "EXCHANGE", "EXIT"});
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(data_.TITLE, "Fitted Model");
  EXPECT_EQ(KYT_GUI_NUSK_VALUES.PRINT_TYPE, "image");
}

TEST_F(NuskMenu, TransposeThenExchangeGivesTheDataBack) {
  arrays(10, 10);
  define_data(6, 4);
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 6; ++x) at(x, y) = float(10 * x + y);
  data_.XLABEL = "Angle";
  data_.YLABEL = "Azimuth";
  run({"TRANSPOSE", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(roi().XENDELM, 4);
  EXPECT_EQ(roi().YENDELM, 6);
  EXPECT_EQ(data_.XLABEL, "Azimuth");
  for (int y = 1; y <= 6; ++y)
    for (int x = 1; x <= 4; ++x) EXPECT_FLOAT_EQ(at(x, y), float(10 * y + x));
  run({"EXCHANGE", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(roi().XENDELM, 6);
  EXPECT_EQ(roi().YENDELM, 4);
  EXPECT_EQ(data_.XLABEL, "Angle");
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 6; ++x) EXPECT_FLOAT_EQ(at(x, y), float(10 * x + y));
}

}  // namespace
