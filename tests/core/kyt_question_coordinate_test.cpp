// QUESTION's GRAPHICAL COORDINATE: the point is clicked over the displayed
// data and set in the two named variables; an escape sets nothing and the
// command ends well; without a window nothing is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "kyt.h"
#include "variable_probe.h"

namespace {

// The definition typed at the console: the type, the prompt, no help text
// (the escape ends it), and the two variable names.
const char* kDefinition = "GRAPHICAL COORDINATE\nCLICK ON PEAK\n\\\\\nPEAKX\nPEAKY\n";

// A 50 x 40 image with pixel-centre axes, displayed as data 0..50 by 0..40
// on the page rectangle 0.1..0.6 by 0.4..0.8.
class QuestionCoordinate : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    GS_COORDINATE_ENTRY = {};
    io_variables_clear();
    data.assign(50 * 40, 1.0f);
    for (int i = 0; i < 50; ++i) xaxis.push_back(static_cast<float>(i) + 0.5f);
    for (int i = 0; i < 40; ++i) yaxis.push_back(static_cast<float>(i) + 0.5f);
    GS_SET_DDDR(0.0f, 0.0f, 50.0f, 40.0f, status);
    GS_SET_GPP(0.1f, 0.4f, 0.6f, 0.8f, status);
    OV_DATAWINDOW(0.0f, 0.0f, 50.0f, 40.0f, status);
    OV_VIEWPORT(0.1f, 0.4f, 0.6f, 0.8f, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  void TearDown() override {
    GS_COORDINATE_ENTRY = {};
    io_variables_clear();
    Widgets::TearDown();
  }
  void question() {
    KYT_QUESTION(50, 40, 1, 1, 50, 40, data.data(), xaxis.data(), yaxis.data(), "TITLE", "X", "Y",
                 "Z", status);
  }
  // CANCEL, the first of the dialogue's four buttons for an image.
  void click_cancel() {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    GS_INQ_GUIREGION(x0, y0, x1, y1, status);
    const GsInputLayout layout = gs_input_layout(x0, y0, x1, y1);
    const float row = (layout.BUTTONS.YMAX - layout.BUTTONS.YMIN) / 4.0f;
    click((layout.BUTTONS.XMIN + layout.BUTTONS.XMAX) / 2.0f, layout.BUTTONS.YMAX - 0.5f * row);
  }
  static bool defined(const std::string& name) { return inquire_variable(name).type != ' '; }

  std::vector<float> data, xaxis, yaxis;
};

TEST_F(QuestionCoordinate, AClickSetsBothVariables) {
  console.feed(kDefinition);
  // Data point (20.25, 10.5) is page (0.1 + 0.2025, 0.4 + 0.105).
  click(0.1f + 0.01f * 20.25f, 0.4f + 0.01f * 10.5f);
  question();
  ASSERT_EQ(status, ST_GOOD());
  // One window pixel is 0.01 / (500 x 0.01 / 0.707...) data units at most.
  EXPECT_NEAR(inquire_variable("PEAKX").rvalue, 20.25f, 0.2f);
  EXPECT_NEAR(inquire_variable("PEAKY").rvalue, 10.5f, 0.2f);
  EXPECT_NE(console.output().find("INTERACTIVE INPUT REQUIRED FOR THE MACRO"), std::string::npos);
}

TEST_F(QuestionCoordinate, OnALogarithmicGraphTheValueIsSet) {
  // The intensity axis logarithmic: a graph of row 1 shows log10 of the
  // values (data window 0..3 is 1..1000); an image keeps its pixel axes.
  GS_SET_DATALOGLIN(true, false, status);
  GS_SET_DDDR(0.0f, 0.0f, 50.0f, 3.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 50.0f, 3.0f, status);
  console.feed(kDefinition);
  // Data point (20.25, log10 100) is page (0.1 + 0.2025, 0.4 + 0.4 * 2 / 3).
  click(0.1f + 0.01f * 20.25f, 0.4f + 0.4f * 2.0f / 3.0f);
  KYT_QUESTION(50, 40, 1, 1, 50, 1, data.data(), xaxis.data(), yaxis.data(), "TITLE", "X", "Y",
               "Z", status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(inquire_variable("PEAKX").rvalue, 20.25f, 0.2f);
  EXPECT_NEAR(inquire_variable("PEAKY").rvalue, 100.0f, 3.0f);

  GS_SET_DDDR(0.0f, 0.0f, 50.0f, 40.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 50.0f, 40.0f, status);
  console.feed(kDefinition);
  click(0.1f + 0.01f * 20.25f, 0.4f + 0.01f * 10.5f);
  question();
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(inquire_variable("PEAKY").rvalue, 10.5f, 0.2f);
  GS_SET_DATALOGLIN(true, true, status);
}

TEST_F(QuestionCoordinate, AnEscapeSetsNothingAndEndsWell) {
  console.feed(kDefinition);
  click_cancel();
  question();
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(defined("PEAKX"));
  EXPECT_FALSE(defined("PEAKY"));
}

TEST(QuestionCoordinateWithoutWindow, WarnsAndAsksNothing) {
  ConsoleCapture console(kDefinition);
  io_variables_clear();
  int status = ST_GOOD();
  std::vector<float> data(4, 0.0f), axis{0.5f, 1.5f};
  KYT_QUESTION(2, 2, 1, 1, 2, 2, data.data(), axis.data(), axis.data(), "", "", "", "", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING: Graphics system is turned off"), std::string::npos);
  EXPECT_EQ(inquire_variable("PEAKX").type, ' ');
  io_variables_clear();
}

}  // namespace
