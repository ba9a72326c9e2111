// The keyboard FIT sub-menu: entry checks, the loop, the geometry kept in
// the internal database, and the powder commands' results in the memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../core/keyboard_session.h"
#include "console_capture.h"
#include "kyt.h"
#include "one_gaussian_model.h"
#include "parameter_file_bytes.h"

namespace {

class FitMenu : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    IO_DATABASE = IoDatabase{};
    KYT_FIT_STATE = KytFitState{};
    KYT_POWDER_COMMANDS = KytPowderCommandsState{};
    start(false, 40, 40);
    define_data(40, 40);
    data_.XLABEL = "Columns";
    data_.ZLABEL = "Counts";
  }
  void TearDown() override {
    KeyboardSession::TearDown();
    IO_DATABASE = IoDatabase{};
  }
  static float key(const char* name) {
    float value = -999.0f;
    int ret = 0, s = ST_GOOD();
    IO_INQ_RKEYVALUE(name, value, ret, s);
    return value;
  }
  // FIT through the interpreter, answering with INPUT.
  std::string fit(const std::string& input, std::string& command, int& status) {
    ConsoleCapture console(input);
    run("FIT", command, status);
    return console.output();
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }
};

TEST_F(FitMenu, BadDimensionsOrRegionAskNothing) {
  struct Case {
    int xmax, ymax, xs, ys, xe, ye, code;
  };
  for (const Case& c : std::vector<Case>{{0, 40, 1, 1, 1, 1, 1},
                                         {40, 0, 1, 1, 1, 1, 2},
                                         {40, 40, 0, 1, 10, 10, 5},
                                         {40, 40, 5, 1, 41, 10, 5},
                                         {40, 40, 6, 1, 5, 10, 5},
                                         {40, 40, 1, 0, 10, 10, 6},
                                         {40, 40, 1, 3, 10, 2, 6}}) {
    SCOPED_TRACE(c.code);
    ConsoleCapture console("EXIT\n");
    int status = ST_GOOD(), mx = 0, my = 0, ms = 0, mys = 0, me = 0, mye = 0;
    std::string t, xl, yl, zl;
    bool defined = false;
    float xp = 1e-4f, yp = 1e-4f, mxp = 0, myp = 0;
    KYT_FIT(false, c.xmax, c.ymax, 40, 40, "T", "X", "Y", "Z", xp, yp, c.xs, c.ys, c.xe,
            c.ye, mx, my, ms, mys, me, mye, t, xl, yl, zl, defined, mxp, myp, status);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_EQ(console.output(), "");
    EXPECT_EQ(key("X_BEAM_CENTRE"), -999.0f);
  }
}

TEST_F(FitMenu, CommandsNotBuiltOrWithoutAModelWarnInOneLine) {
  std::string command;
  int status = ST_GOOD();
  const std::string out =
      fit("\n\n?\nCOVARIANCE\nCHANGE SCALE\nCONSTRAIN\nOPTIMISE\nMODEL\nOUTPUT PARAMETERS\nRESULTS"
          "\nCAKE\nCLEAR MASK\nQUIT\n",
          command, status);
  EXPECT_EQ(status, ST_GOOD()) << out;
  // An empty first answer runs INPUT PARAMETERS; its graphical input (the
  // default) needs the graphics window, and the memory stays as it was.
  EXPECT_NE(out.find("Fit sub-menu: ENTER COMMAND [INPUT PARAMETERS]:Input method [GRAPHICALLY]:"
                     "WARNING: Graphics system is turned off."),
            std::string::npos)
      << out;
  EXPECT_FALSE(memory_.DEFINED);
  // "?" lists the 28 help lines in the menu's order.
  const std::size_t first = out.find("2-THETA TO RINGS: Calculate powder pattern");
  const std::size_t silicon = out.find("SILICON CALIBRATION: Refine");
  const std::size_t colour = out.find("SET MASK COLOUR: User choice");
  const std::size_t last = out.find("TRANSFER MASK TO MEMORY: Set masked elements to 1.0 in memory");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, silicon);
  EXPECT_LT(silicon, colour);
  EXPECT_LT(colour, last);
  EXPECT_NE(last, std::string::npos);
  EXPECT_EQ(kyt_fit_command_names().size(), 28u);
  for (const char* line :
       {"WARNING: Not yet (re-)implemented",
        "WARNING: No fit parameters have been defined, define using INPUT PARAMETERS",
        "WARNING: No parameters; parameters must be input using INPUT PARAMETERS",
        "PARAMETERS MUST BE DEFINED USING \"INPUT PARAMETERS\"",
        "WARNING: No model parameters, they must be defined using \"INPUT PARAMETERS\"",
        "WARNING: Parameters must be defined using \"INPUT PARAMETERS\"",
        "RESULTS MUST BE DEFINED USING \"OPTIMISE\""})
    EXPECT_EQ(count(out, line), 1) << line;
  // Each warning proposes the remedy as the next command.
  // (Answers are not echoed: each prompt is followed by what its command wrote.)
  EXPECT_NE(out.find("[COVARIANCE]:WARNING: No fit parameters"), std::string::npos) << out;
  EXPECT_NE(out.find("[INPUT PARAMETERS]:WARNING: No parameters;"), std::string::npos);
  // CAKE needs the graphics window: a warning and the same command again;
  // CLEAR MASK proposes INPUT PARAMETERS.
  EXPECT_NE(out.find("[OPTIMISE]:WARNING: Graphics system is turned off."), std::string::npos)
      << out;
  EXPECT_NE(out.find("[CAKE]:Fit sub-menu: ENTER COMMAND [INPUT PARAMETERS]:"), std::string::npos);
  EXPECT_EQ(command, "EXCHANGE");
}

TEST_F(FitMenu, ClearMaskUnmasksTheDefinedData) {
  KytComArrays& a = KYT_COM_ARRAYS;
  std::fill(a.MASK, a.MASK + 40 * 40, std::uint8_t{0xFF});
  a.current = DataExtent{30, 20, 1, 1, 30, 20};
  std::string command;
  int status = ST_GOOD();
  fit("CLEAR MASK\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.MASK[0], 0);
  EXPECT_EQ(a.MASK[19 * 40 + 29], 0);
  EXPECT_EQ(a.MASK[19 * 40 + 30], 0xFF);  // beyond the defined size
  EXPECT_EQ(a.MASK[20 * 40 + 0], 0xFF);
}

TEST_F(FitMenu, MaskCommandsThresholdCountAndTransferTheMask) {
  kyt_set_services();
  KytComArrays& a = KYT_COM_ARRAYS;
  std::fill(a.MASK, a.MASK + 40 * 40, std::uint8_t{0});
  a.MASK[0] = 0xFF;  // below the ROI: kept, not counted
  a.current = DataExtent{40, 40, 1, 2, 40, 40};
  std::string command;
  int status = ST_GOOD();
  // Values 100 y + x above 2010: row 20 from x = 11 (30) and rows 21 to 40
  // (800); 2010 itself stays unmasked.
  const std::string out = fit(
      "THRESHOLD MASKING\nNO\n2010\nMASK STATISTICS\nDEFINE MASK\nSET MASK COLOUR\nBLUE\n"
      "TRANSFER MASK TO MEMORY\nEXIT\n",
      command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_NE(out.find("WARNING: This option used to also \"un-mask\" elements"), std::string::npos);
  EXPECT_NE(out.find("INFO: Total number of elements in active data region =     1560\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("      Number of masked elements =      830\n"), std::string::npos);
  EXPECT_NE(out.find("      Percentage of masked elements = 53.20512821\n"), std::string::npos);
  // DEFINE MASK needs the graphics window.
  EXPECT_NE(out.find("]:WARNING: Graphics system is turned off."), std::string::npos);
  EXPECT_NE(out.find("Fit sub-menu: ENTER COMMAND [EXIT]:"), std::string::npos);
  EXPECT_EQ(a.MASK[19 * 40 + 9], 0);
  EXPECT_EQ(a.MASK[19 * 40 + 10], 0xFF);
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "Data Mask");
  EXPECT_EQ(memory_extent_.XNUMDAT, 40);
  EXPECT_EQ(memory_extent_.YSTRELM, 1);
  EXPECT_EQ(a.MDATA[0], 1.0f);
  EXPECT_EQ(a.MDATA[19 * 40 + 9], 0.0f);
  EXPECT_EQ(a.MDATA[39 * 40 + 39], 1.0f);
  int colour = 0;
  GS_INQ_MASKCOLOUR(colour, status);
  EXPECT_EQ(colour, 5);  // blue
  GS_DEF_MASKCOLOUR(status);
}

// A command refused for want of the memory arrays only warns, as such a
// refusal at the main menu does: under the command stream it is not
// counted and the stream goes on at the sub-menu's next line; a command
// that runs (the memory there) counts nothing either.
TEST_F(FitMenu, CommandsWithoutTheMemoryArraysWarnUncountedUnderTheCommandStream) {
  kyt_set_services();
  KytComArrays& a = KYT_COM_ARRAYS;
  float* const memory = a.MDATA;
  // the command | its answers when it runs
  const std::pair<std::string, std::string> kCommands[] = {{"NORMALISATION", "\nYES"},
                                                           {"TRANSFER MASK TO MEMORY", ""}};
  for (const auto& [name, answers] : kCommands) {
    for (const bool arrays : {false, true}) {
      SCOPED_TRACE(name + (arrays ? " (memory arrays)" : " (no memory arrays)"));
      std::fill(a.DATA, a.DATA + 40 * 40, 2.0f);
      a.MDATA = arrays ? memory : nullptr;
      ConsoleCapture console(name + (arrays ? answers : "") + "\nCLEAR MASK\nEXIT\n");
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
      std::string command;
      int status = ST_GOOD();
      run("FIT", command, status);
      const std::string out = console.output();
      const bool counted = IO_DBDB.SCRIPT_FAILED;
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
      IO_DBDB.SCRIPT_FAILED = false;
      a.MDATA = memory;
      EXPECT_EQ(status, ST_GOOD()) << out;
      EXPECT_EQ(count(out, "WARNING: The memory does not exist"), arrays ? 0 : 1) << out;
      EXPECT_FALSE(counted) << out;
      EXPECT_EQ(out.find("STATUS:"), std::string::npos) << out;
      // The next line was the sub-menu's next command.
      EXPECT_EQ(count(out, "Fit sub-menu: ENTER COMMAND"), 3) << out;
    }
  }
}

// The calibrant refinement works in the graphics window: with graphics off
// it warns as CAKE and TILT/BEAM CENTRE do, and the next line is the next
// command.
TEST_F(FitMenu, SiliconCalibrationWithGraphicsOffWarnsAndTheNextLineIsACommand) {
  KytComArrays& a = KYT_COM_ARRAYS;
  std::fill(a.MASK, a.MASK + 40 * 40, std::uint8_t{0xFF});
  std::string command;
  int status = ST_GOOD();
  const std::string out = fit("SILICON CALIBRATION\nCLEAR MASK\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(count(out, "WARNING: Graphics system is turned off. You must \"EXIT\" and restart "
                       "KYTRO"),
            1)
      << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("RESET"), std::string::npos) << out;
  EXPECT_EQ(count(out, "Fit sub-menu: ENTER COMMAND"), 3) << out;
  EXPECT_EQ(a.MASK[0], 0);  // CLEAR MASK ran
}

TEST_F(FitMenu, GeometryComesFromTheKeysAndIsStoredOnLeaving) {
  int status = ST_GOOD();
  KYT_SET_GEOMETRY(true, 12.5f, 14.5f, 0.05f, 1.0e-10f, 0.0f, 0.0f, 0.0f, status);
  std::string command;
  // POWDER DIFFRACTION with a new beam centre, then EXIT.
  const std::string out =
      fit("POWDER DIFFRACTION\nYES\n20.5\n22.5\n\n\n\n\n\nNO\nNONE\nYES\n\nNO\nNO\nEXIT\n", command,
          status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_NE(out.find("INFO: The current pixel coordinates for the beam centre =     12.500    14.500"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("INFO: The current sample to detector distance (millimetres) =     50.000"),
            std::string::npos);
  EXPECT_NE(out.find("Fit sub-menu: ENTER COMMAND [EXIT]:"), std::string::npos);
  EXPECT_EQ(key("X_BEAM_CENTRE"), 20.5f);
  EXPECT_EQ(key("Y_BEAM_CENTRE"), 22.5f);
  EXPECT_EQ(key("SAMPLE_DISTANCE"), 0.05f);
  EXPECT_EQ(key("WAVELENGTH"), 1.0e-10f);
  // The scan is a one-row memory, defined, the exchange proposed.
  EXPECT_TRUE(memory_.DEFINED);
  const DataExtent& m = memory_.extent;
  EXPECT_GT(m.XNUMDAT, 10);
  EXPECT_EQ(m.XENDELM, m.XNUMDAT);
  EXPECT_EQ(m.XSTRELM, 1);
  EXPECT_EQ((std::vector<int>{m.YNUMDAT, m.YSTRELM, m.YENDELM}), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(KYT_COM_ARRAYS.MYAXIS[0], 0.5f);
  EXPECT_EQ(memory_.TITLE, "Test image: Angular Profile");
  EXPECT_NEAR(memory_.X_PIXEL_SIZE, std::atan2(1e-4, 0.05), 2e-5);  // the step, rounded
  EXPECT_EQ(command, "EXCHANGE");

  // The next visit starts from the stored centre and the answers kept.
  const std::string again = fit("POWDER DIFFRACTION\nNO\nNO\nNONE\n\n\n\n\nEXIT\n", command, status);
  EXPECT_NE(again.find("beam centre =     20.500    22.500"), std::string::npos) << again;
  EXPECT_NE(again.find("CHANGE BEAM CENTRE AND/OR TILT VALUES [YES]"), std::string::npos);
}

TEST_F(FitMenu, LeavingWithABadStatusStoresNothing) {
  std::string command;
  int status = ST_GOOD();
  // An escape at the equal-angle question, then NO to the reset.
  const std::string out =
      fit("POWDER DIFFRACTION\nYES\n20.5\n22.5\n\n\n\n\n\nNO\nNONE\n\\\\\nNO\n", command, status);
  EXPECT_EQ(status, kStatusUserEscape) << out;
  EXPECT_NE(out.find("RESET \"status\""), std::string::npos);
  EXPECT_EQ(key("X_BEAM_CENTRE"), -999.0f);
  EXPECT_FALSE(memory_.DEFINED);
}

// A NO to the reset question ends that visit only: the next visit to the
// menu asks again about a failure with the same status.
TEST_F(FitMenu, AnEarlierNoIsNotTakenAsTheAnswerOfALaterVisit) {
  std::string command;
  int status = ST_GOOD();
  const std::string first = fit("RADIAL PROFILE\n\\\\\nNO\n", command, status);
  EXPECT_EQ(status, kStatusUserEscape) << first;
  EXPECT_EQ(count(first, "RESET \"status\""), 1) << first;

  status = ST_GOOD();
  const std::string again = fit("RADIAL PROFILE\n\\\\\nYES\n", command, status);
  EXPECT_EQ(count(again, "RESET \"status\""), 1) << again;
  EXPECT_EQ(status, ST_GOOD()) << again;
}

TEST_F(FitMenu, ResetAfterAFailureGoesOnAndTheEndOfInputLeaves) {
  std::string command;
  int status = ST_GOOD();
  const std::string out =
      fit("RADIAL PROFILE\n\\\\\nYES\nRADIAL PROFILE\n2\n20\n20\n", command, status);
  EXPECT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(count(out, "Fit sub-menu: ENTER COMMAND"), 3) << out;  // last: input ended
  // The radial profile is a one-row memory over the whole X dimension.
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.extent.XNUMDAT, 40);
  EXPECT_EQ(memory_.extent.XENDELM, 40);
  EXPECT_EQ(memory_.extent.YNUMDAT, 1);
  EXPECT_EQ(memory_.TITLE, "Radial Profile");
  EXPECT_EQ(memory_.XLABEL, "Columns");
  EXPECT_EQ(memory_.ZLABEL, "Counts");
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MXAXIS[0], 1.0f);
  // Leaving at the end of input stores the geometry.
  EXPECT_EQ(key("X_BEAM_CENTRE"), 1000.0f);
  EXPECT_EQ(key("SAMPLE_DISTANCE"), 0.315f);
}

TEST_F(FitMenu, RThetaLeavesAnAzimuthImageInTheMemory) {
  std::string command;
  int status = ST_GOOD();
  int key_status = ST_GOOD();
  KYT_SET_GEOMETRY(true, 20.0f, 20.0f, 0.1f, 1.0e-10f, 0.0f, 0.0f, 0.0f, key_status);
  const std::string out =
      fit("R/THETA RE-BINNING\nNO\nNO\nNONE\nYES\n36\n20\n\nNO\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ((std::vector<int>{memory_.extent.XNUMDAT, memory_.extent.YNUMDAT,
                              memory_.extent.XENDELM, memory_.extent.YENDELM}),
            (std::vector<int>{36, 20, 36, 20}));
  EXPECT_EQ(memory_.TITLE, "Test image: Azimuth/2-theta");
  EXPECT_NEAR(memory_.X_PIXEL_SIZE, 2.0 * M_PI / 36.0, 1e-6);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MXAXIS[0], 5.0f);
}

TEST_F(FitMenu, AMissingMaskIsReservedAndClearedOnce) {
  KytComArrays& a = KYT_COM_ARRAYS;
  void* block = a.MASK;
  int status = ST_GOOD();
  IO_FREE(block, status);
  a.MASK = nullptr;
  flags_.MASK_EXISTS = false;
  std::string command;
  fit("EXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_NE(a.MASK, nullptr);
  EXPECT_TRUE(flags_.MASK_EXISTS);
  EXPECT_EQ(std::count(a.MASK, a.MASK + 40 * 40, 0), 40 * 40);
  std::uint8_t* const first = a.MASK;
  fit("EXIT\n", command, status);
  EXPECT_EQ(a.MASK, first);
}


// SET UP's VIEW: eleven lines, twelve once a halt criterion gives a halt
// value to show.
TEST_F(FitMenu, SetUpViewListsTheControlValues) {
  std::string command;
  int status = ST_GOOD();
  const std::string out =
      fit("SET UP\n\nHALT CRITERION\n1\n0.25\nVIEW\nEXIT\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  auto view_lines = [&](std::size_t from) {
    const std::size_t start = out.find("ACCURACY : ", from);
    const std::size_t end = out.find("User CONTINUATION prompts every    1 frames", start);
    EXPECT_NE(end, std::string::npos);
    return std::make_pair(count(out.substr(start, end - start), "\n") + 1, start);
  };
  const auto [first, at] = view_lines(0);
  EXPECT_EQ(first, 11) << out;
  const auto [second, at2] = view_lines(at + 1);
  EXPECT_EQ(second, 12) << out;
  EXPECT_NE(out.find("ACCURACY :   1.1000     (Average standard deviations per data point)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("HALT CRITERION : 0 (No halt criterion)"), std::string::npos);
  EXPECT_NE(out.find("HALT VALUE :  0.25000     (Meaning defined by HALT CRITERION)"),
            std::string::npos);
  EXPECT_EQ(KYT_FIT_STATE.setup.halt_criterion, 1);
  EXPECT_FLOAT_EQ(KYT_FIT_STATE.setup.halt_value, 0.25f);
}

// Horizontal normalisation: each column divided by its unmasked mean over the
// largest; the largest-mean column unchanged, a fully masked one divided by
// 1.0; the memory takes the data's size and region.
TEST_F(FitMenu, NormalisationEvensOutTheColumns) {
  KytComArrays& a = KYT_COM_ARRAYS;
  a.current = DataExtent{30, 20, 1, 1, 30, 20};
  for (int y = 1; y <= 20; ++y)
    for (int x = 1; x <= 30; ++x) {
      a.DATA[(y - 1) * 40 + x - 1] = x * (1.0f + 0.01f * y);
      a.MASK[(y - 1) * 40 + x - 1] = x == 5 ? 0xFF : 0;
    }
  a.MASK[(3 - 1) * 40 + 7 - 1] = 0xFF;  // one masked element changes column 7's mean
  std::string command;
  int status = ST_GOOD();
  const std::string out = fit("NORMALISATION\nYES\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.extent.XNUMDAT, 30);
  EXPECT_EQ(memory_.extent.YENDELM, 20);
  double mean_y = 0.0;
  for (int y = 1; y <= 20; ++y) mean_y += 1.0 + 0.01 * y;
  mean_y /= 20;
  double mean_y7 = 0.0;
  for (int y = 1; y <= 20; ++y)
    if (y != 3) mean_y7 += 1.0 + 0.01 * y;
  mean_y7 /= 19;
  const double largest = 30 * mean_y;
  for (int y = 1; y <= 20; ++y) {
    const double row = 1.0 + 0.01 * y;
    EXPECT_NEAR(at(a.MDATA, 30, y), 30 * row, 1e-4);  // the largest mean
    EXPECT_NEAR(at(a.MDATA, 5, y), 5 * row, 1e-5);     // masked: divided by 1.0
    EXPECT_NEAR(at(a.MDATA, 12, y), 12 * row / (12 * mean_y / largest), 1e-4);
    EXPECT_NEAR(at(a.MDATA, 7, y), 7 * row / (7 * mean_y7 / largest), 1e-4);
  }
}

// Every line mean zero: refused, the memory as it was.
TEST_F(FitMenu, NormalisationOfAZeroImageIsRefused) {
  KytComArrays& a = KYT_COM_ARRAYS;
  std::fill(a.DATA, a.DATA + 40 * 40, 0.0f);
  std::fill(a.MDATA, a.MDATA + 40 * 40, 3.0f);
  std::string command;
  int status = ST_GOOD();
  const std::string out = fit("NORMALISATION\nNO\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(count(out, "WARNING: "), 1) << out;
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_EQ(a.MDATA[0], 3.0f);
}

// SURFACE POLYNOMIAL from the keyboard: the surface in the memory with its
// title.
TEST_F(FitMenu, SurfacePolynomialFillsTheMemory) {
  KytComArrays& a = KYT_COM_ARRAYS;
  a.current = DataExtent{30, 20, 1, 1, 30, 20};
  std::string command;
  int status = ST_GOOD();
  const std::string out = fit("SURFACE POLYNOMIAL\n1\n1\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_NE(out.find("INFO: RMS residual = "), std::string::npos) << out;
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "2-D Chebyshev Polynomial Fit model");
  EXPECT_NEAR(at(a.MDATA, 17, 9), 100 * 9 + 17, 1e-3);  // the data are a plane
}


// OUTPUT PARAMETERS, then INPUT PARAMETERS from the file: the model comes
// back, CHANGE SCALE lists it, and a mask stored for a smaller image makes
// that the data's defined size and region, and the mask's.
TEST_F(FitMenu, ParametersThroughTheFileAndTheMenu) {
  define_one_gaussian_model();
  KytFitModel& m = KYT_FIT_STATE.model;
  m.constrained[2] = true;
  KytComArrays& a = KYT_COM_ARRAYS;
  a.current = DataExtent{30, 20, 1, 1, 30, 20};
  a.MASK[2 * 40 + 3] = 0xFF;
  const std::string path = ::testing::TempDir() + "fit_menu_test.par";
  std::string command;
  int status = ST_GOOD();
  std::string out = fit("OUTPUT PARAMETERS\n" + path + "\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(m.descriptors[2], 30000 + 600 + 1 + 1000000);

  KYT_FIT_STATE = KytFitState{};
  std::fill(a.MASK, a.MASK + 40 * 40, std::uint8_t{0});
  a.current = DataExtent{40, 40, 5, 5, 40, 40};
  out = fit("INPUT PARAMETERS\nFILE\n" + path + "\nCHANGE SCALE\nVIEW\nEXIT\nEXIT\n", command,
            status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_TRUE(KYT_FIT_STATE.model_defined);
  EXPECT_EQ(KYT_FIT_STATE.model.num_parameters, 6);
  EXPECT_TRUE(KYT_FIT_STATE.model.constrained[2]);
  EXPECT_EQ(count(out, "PARAMETER NUMBER "), 6) << out;
  EXPECT_NE(out.find("PARAMETER NUMBER   3 GAU 1 P3 Value =   50.000    Scale =  0.50000"),
            std::string::npos)
      << out;
  EXPECT_EQ(a.MASK[2 * 40 + 3], 0xFF);
  const DataExtent& e = a.current;
  EXPECT_EQ(e.XNUMDAT, 30);
  EXPECT_EQ(e.YNUMDAT, 20);
  EXPECT_EQ(e.XENDELM, 30);
  EXPECT_EQ(e.YENDELM, 20);
  EXPECT_EQ(e.XSTRELM, 5);
  // The mask read is the mask of that smaller size.
  EXPECT_EQ(a.MASK_XNUMDAT, 30);
  EXPECT_EQ(a.MASK_YNUMDAT, 20);
  std::remove(path.c_str());
}

}  // namespace

// MODEL with a defined model: the memory holds the model over the data's
// region (one elliptical Gaussian here, worked out with exp) and takes the
// data's region.
TEST_F(FitMenu, ModelFillsTheMemoryWithTheFeatures) {
  KytFitModel& m = KYT_FIT_STATE.model;
  const float values[] = {20.5f, 20.5f, 1.0f, 3.0f, 2.0f, 0.0f};
  for (int p = 0; p < 6; ++p) {
    m.values[p] = values[p];
    m.descriptors[p] = (p + 1) * 10000 + 6 * 100 + 1;  // parameter p + 1 of Gaussian 1
  }
  m.num_parameters = 6;
  m.shape.number_features = 1;
  KYT_FIT_STATE.model_defined = true;
  KytComArrays& a = KYT_COM_ARRAYS;
  a.current = DataExtent{40, 40, 11, 11, 30, 30};
  std::fill(a.MDATA, a.MDATA + 40 * 40, 7.0f);
  std::string command;
  int status = ST_GOOD();
  const std::string out = fit("MODEL\nQUIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(count(out, "Not yet implemented"), 0) << out;
  const auto at = [&](int x, int y) { return a.MDATA[(y - 1) * 40 + (x - 1)]; };
  EXPECT_NEAR(at(21, 21), 1.0f, 1e-6f);
  EXPECT_NEAR(at(24, 21), std::exp(-0.5f), 1e-6f);  // 3 pixels = sigma1 along X
  EXPECT_NEAR(at(21, 23), std::exp(-0.5f), 1e-6f);  // 2 pixels = sigma2 along Y
  EXPECT_LT(std::fabs(at(11, 11)), 1e-6f);           // region corner, far from the peak
  EXPECT_EQ(at(10, 10), 7.0f);                       // outside the region: left alone
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_extent_.XSTRELM, 11);
  EXPECT_EQ(memory_extent_.YENDELM, 30);
}

// The model read from a parameter file laid out here (one Gaussian, all
// parameters held fixed, one result name), then OPTIMISE and RESULTS.
TEST_F(FitMenu, OptimiseAndResultsWithAModelFromAFile) {
  FffBytes f;
  f.str("$FFF_START", "KYTRO Parameter File");
  f.str("$BIG_ENDIAN", "FALSE");
  f.str("header", "KYTRO parameter file");
  f.integer("total_params", 6);
  f.integer("number_features", 1);
  f.integer("number_results", 1);
  f.integer("x_order", 0);
  f.integer("y_order", 0);
  f.real("x_min_poly", 0.0f);
  f.real("y_min_poly", 0.0f);
  f.real("x_max_poly", 40.0f);
  f.real("y_max_poly", 40.0f);
  f.integer("apply_weights", 0);
  f.real("accuracy", 1.1f);
  f.real("iters_per_param", 11.5f);
  f.integer("model_evolve", -1);
  f.integer("display_frequency", 10);
  f.integer("fast_display", 0);
  f.integer("halt_criterion", 0);
  f.real("halt_value", 0.0f);
  f.reals("parameter_values", {20.0f, 21.0f, 123.4567f, 3.0f, 2.0f, 0.0f});
  std::vector<int> descriptors;
  for (int p = 1; p <= 6; ++p) descriptors.push_back(desc(p, 6, 1, true));
  f.integers("parameter_descriptions", descriptors);
  f.reals("parameter_scales", {1, 1, 1, 1, 1, 0.17477f});
  f.texts("parameter_names",
          {"GAU 1 XCe", "GAU 1 YCe", "GAU 1 MAX", "GAU 1 1SD", "GAU 1 2SD", "GAU 1 ANG"});
  f.texts("result_names", {"GAU 1 INT"});
  f.str("$FFF_END", "End of parameter data");
  const std::string path = ::testing::TempDir() + "fit_optimise_test.par";
  std::ofstream(path, std::ios::binary) << f.bytes;

  KytComArrays& a = KYT_COM_ARRAYS;
  a.current = DataExtent{40, 40, 1, 1, 40, 40};
  std::string command;
  int status = ST_GOOD();
  const std::string out = fit("\nFILE\n" + path + "\nCOVARIANCE\nRESULTS\nOPTIMISE\nRESULTS\nEXIT\n",
                              command, status);
  std::remove(path.c_str());
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_TRUE(KYT_FIT_STATE.model_defined);
  EXPECT_NE(out.find("[OPTIMISE]:WARNING: Not yet (re-)implemented"), std::string::npos) << out;
  EXPECT_NE(out.find("[COVARIANCE]:RESULTS MUST BE"), std::string::npos) << out;  // unchanged
  EXPECT_EQ(count(out, "WARNING: Not yet (re-)implemented"), 1);
  EXPECT_EQ(count(out, "RESULTS MUST BE DEFINED USING \"OPTIMISE\""), 1);
  EXPECT_EQ(count(out, "INFO: Elapse time = "), 1) << out;
  const std::size_t listing = out.find("PARAMETERS OF FIT");
  ASSERT_NE(listing, std::string::npos) << out;
  const std::string rest = out.substr(listing);
  EXPECT_NE(rest.find("No Quantity  Value      Error"), std::string::npos);
  EXPECT_NE(rest.find("GAU 1 MAX   1.23457E+02 not computed"), std::string::npos) << rest;
  EXPECT_NE(rest.find("GAU 1 INT   4.654E+03"), std::string::npos) << rest;  // 2 pi x 740.74
  EXPECT_EQ(count(rest, "GAU 1 "), 7);
  EXPECT_EQ(KYT_FIT_STATE.listing.size(), 5u + 6u + 1u);
  EXPECT_EQ(memory_.TITLE, "FIT MODEL");
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_NEAR(a.MDATA[(21 - 1) * 40 + 20 - 1], 123.4567f * std::exp(-0.5f * (0.25f / 9 + 0.25f / 4)),
              0.05f);  // the model's Gaussian table
}

// 200 parameters (a polynomial of 5 coefficients, 16 Gaussians, a row-line
// of 87 orders) make 103 results: 100 are kept, and of the 305 listing
// lines 300.
TEST_F(FitMenu, ResultsAndListingAreBounded) {
  int status = ST_GOOD();
  KYT_SET_GEOMETRY(true, 20.0f, 20.0f, 0.1f, 1.0e-10f, 0.0f, 0.0f, 0.0f, status);
  KytFitModel& m = KYT_FIT_STATE.model;
  auto add = [&](int type, int feature, const std::vector<float>& v) {
    for (std::size_t p = 0; p < v.size(); ++p) {
      const int k = m.num_parameters++;
      m.values[k] = v[p];
      m.descriptors[k] = desc(static_cast<int>(p) + 1, type, feature, true);
      m.constrained[k] = true;
      m.scales[k] = 1.0f;
      m.names[k] = "P" + std::to_string(k + 1);
    }
  };
  add(20, 1, {4.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  for (int g = 0; g < 16; ++g) {
    add(6, 2 + g, {10.0f + g, 10.0f, 5.0f, 1.0f, 1.0f, 0.0f});
    m.result_names[g] = "GAU" + std::to_string(g + 1);
  }
  std::vector<float> row = {-43.0f, 43.0f, 20.0f, 20.0f, 20.0f, 30.0f, 0.0f, 0.0001f, 0.0f,
                            0.0f,   1.0f,  0.05f};
  row.resize(99, 10.0f);
  add(50, 18, row);
  ASSERT_EQ(m.num_parameters, 200);
  m.shape = KytModelShape{18, 4, 0, 0.0f, 0.0f, 40.0f, 40.0f};
  KYT_FIT_STATE.model_defined = true;
  KYT_COM_ARRAYS.current = DataExtent{40, 40, 1, 1, 40, 40};
  std::string command;
  const std::string out = fit("OPTIMISE\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(m.num_results, 100);
  EXPECT_EQ(m.result_names[99], "ROW 1I 40");
  EXPECT_NE(out.find("WARNING: Only 100 results are kept; 3 left out"), std::string::npos) << out;
  EXPECT_NE(out.find("WARNING: The results listing keeps 300 lines; 5 left out"),
            std::string::npos);
  EXPECT_EQ(KYT_FIT_STATE.listing.size(), 300u);
}

// After each command the menu proposes the command of its table as the
// next default.
TEST_F(FitMenu, CommandsProposeTheirNextDefault) {
  kyt_set_services();
  KytFitModel& m = KYT_FIT_STATE.model;
  for (int p = 0; p < 6; ++p) {
    m.values[p] = std::vector<float>{20.5f, 20.5f, 1.0f, 3.0f, 2.0f, 0.0f}[p];
    m.descriptors[p] = (p + 1) * 10000 + 6 * 100 + 1;
  }
  m.num_parameters = 6;
  m.shape.number_features = 1;
  KYT_FIT_STATE.model_defined = true;
  KYT_COM_ARRAYS.current = DataExtent{30, 20, 1, 1, 30, 20};
  struct Case {
    const char* input;
    const char* command;
    const char* next;
  };
  for (const Case& c : std::vector<Case>{{"MODEL\n", "MODEL", "EXIT"},
                                         {"SET UP\nEXIT\n", "SET UP", "OPTIMISE"},
                                         {"MASK STATISTICS\n", "MASK STATISTICS", "DISPLAY MASK"},
                                         {"SET MASK COLOUR\nBLUE\n", "SET MASK COLOUR",
                                          "DISPLAY MASK"},
                                         {"SURFACE POLYNOMIAL\n1\n1\n", "SURFACE POLYNOMIAL",
                                          "EXIT"},
                                         {"NORMALISATION\nYES\n", "NORMALISATION", "EXIT"}}) {
    SCOPED_TRACE(c.command);
    std::string command;
    int status = ST_GOOD();
    const std::string out = fit(std::string(c.input) + "QUIT\n", command, status);
    ASSERT_EQ(status, ST_GOOD()) << out;
    EXPECT_NE(out.find(std::string("Fit sub-menu: ENTER COMMAND [") + c.next + "]:"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find(std::string("Fit sub-menu: ENTER COMMAND [") + c.command + "]:"),
              std::string::npos)
        << out;
  }
  int status = ST_GOOD();
  GS_DEF_MASKCOLOUR(status);
}

// A free parameter with a scale of 0: the driver fits nothing, so the memory
// is not labelled a fit model and there are no results to show.
TEST_F(FitMenu, OptimiseThatFitsNothingLeavesTheMemoryAndResults) {
  KytFitModel& m = KYT_FIT_STATE.model;
  for (int p = 0; p < 6; ++p) {
    m.values[p] = std::vector<float>{20.5f, 20.5f, 1.0f, 3.0f, 2.0f, 0.0f}[p];
    m.descriptors[p] = (p + 1) * 10000 + 6 * 100 + 1;
    m.scales[p] = p == 2 ? 0.0f : 1.0f;
    m.names[p] = "GAU 1 P" + std::to_string(p + 1);
  }
  m.num_parameters = 6;
  m.shape.number_features = 1;
  KYT_FIT_STATE.model_defined = true;
  KytComArrays& a = KYT_COM_ARRAYS;
  a.current = DataExtent{40, 40, 1, 1, 40, 40};
  std::fill(a.MDATA, a.MDATA + 40 * 40, 7.0f);
  std::string command;
  int status = ST_GOOD();
  const std::string out = fit("OPTIMISE\nRESULTS\nEXIT\n", command, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_NE(out.find("has a scale of 0 or not a number: nothing fitted"), std::string::npos)
      << out;
  EXPECT_NE(out.find("RESULTS MUST BE DEFINED USING \"OPTIMISE\""), std::string::npos) << out;
  EXPECT_FALSE(KYT_FIT_STATE.results_defined);
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_NE(memory_.TITLE, "FIT MODEL");
  EXPECT_EQ(a.MDATA[20 * 40 + 20], 7.0f);
}
