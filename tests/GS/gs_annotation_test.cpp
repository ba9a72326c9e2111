// Title, labels, annotation text, key, arrows and annotation labels, seen in
// the calls the off-screen window records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"

namespace {

constexpr float kPage = 707.0f;  // window pixels along the page's long side

float column_of(float page_x) { return page_x * kPage; }
float row_of(float page_y) { return kPage - page_y * kPage; }

class Annotation : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    // Data 0..10 by 0..10 on the page square 0.1..0.6 by 0.4..0.9.
    GS_SET_DDDR(0.0f, 0.0f, 10.0f, 10.0f, status);
    OV_VIEWPORT(0.1f, 0.4f, 0.6f, 0.9f, status);
    OV_DATAWINDOW(0.0f, 0.0f, 10.0f, 10.0f, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  const OvDeviceCall* text(const std::string& wanted) {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text == wanted) return &c;
    return nullptr;
  }
};

TEST_F(Annotation, TitleAndLabelsSitRoundTheDrawnRegion) {
  // Default gaps 0.05 page units; title height 0.02, label height 1/60
  // (page units, as the device layer keeps them).
  GS_TITLE("Scan 12  ", status);
  EXPECT_NEAR(OV_DB_TEXTATTS.HEIGHT, 0.02f, 1e-5f);
  GS_XLABEL("2-theta", status);
  EXPECT_NEAR(OV_DB_TEXTATTS.HEIGHT, 1.0f / 60.0f, 1e-5f);
  GS_YLABEL("Counts", status);
  ASSERT_EQ(status, ST_GOOD());
  const struct {
    const char* text;
    float page_x, page_y;
    int angle;
  } cases[] = {
      {"Scan 12", 0.35f, 0.95f, 0},
      {"2-theta", 0.35f, 0.35f, 0},
      {"Counts", 0.05f, 0.65f, 900},  // reading upwards
  };
  for (const auto& c : cases) {
    const OvDeviceCall* t = text(c.text);
    ASSERT_NE(t, nullptr) << c.text;
    EXPECT_NEAR(t->points[0].x, column_of(c.page_x), 1.0f) << c.text;
    EXPECT_NEAR(t->points[0].y, row_of(c.page_y), 1.0f) << c.text;
    EXPECT_EQ(t->angle, c.angle) << c.text;
  }
  // The text direction is horizontal again after the Y label.
  EXPECT_NEAR(OV_DB_TEXTATTS.ANGLE, 0.0f, 1e-3f);
}

TEST_F(Annotation, HorizontalYLabelEndsAtTheGap) {
  for (int orientation : {2, 0, 7}) {
    screen->wipe();
    GS_SET_YLABELORIENTATION(orientation, status);
    GS_YLABEL("Counts", status);
    ASSERT_EQ(status, ST_GOOD());
    const OvDeviceCall* t = text("Counts");
    ASSERT_NE(t, nullptr) << orientation;
    EXPECT_EQ(t->angle, 0) << orientation;
    // Right-aligned: the text ends at the gap left of the region.
    EXPECT_LE(t->points[0].x, column_of(0.05f) + 1.0f) << orientation;
  }
}

TEST_F(Annotation, BlankTextOrAHeightOfZeroDrawsNothing) {
  GS_TITLE("    ", status);
  EXPECT_EQ(screen->count("text"), 0);
  GS_TITLESTYLE.HEIGHT = 0.0f;  // as before the defaults were set
  GS_TITLE("Scan", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->count("text"), 0);
  EXPECT_EQ(console.output(), "ERROR: GS_TITLE: char_height =      0.000\n");
  // A label whose style is off is not drawn either.
  GS_SET_XLABELSTYLE(false, 1, kGsBlack, 1.0f, 1.0f, 0.0f, status);
  GS_XLABEL("X", status);
  EXPECT_EQ(screen->count("text"), 0);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Annotation, AnnotationTextLinesStepDownAndSkipBlanks) {
  GS_ATEXTC[0] = "First";
  GS_ATEXTC[1] = "";
  GS_ATEXTC[2] = "Third";
  GS_ATEXT_NUM = 3;
  GS_SET_ATEXTSTYLE(true, 0.1f, 0.3f, 1, kGsBlack, 1.0f, 1.0f, 0.0f, 1.8f, status);
  GS_ATEXT(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->count("text"), 2);
  const OvDeviceCall* first = text("First");
  const OvDeviceCall* third = text("Third");
  ASSERT_TRUE(first && third);
  EXPECT_NEAR(first->points[0].x, column_of(0.1f), 1.0f);
  EXPECT_NEAR(first->points[0].y, row_of(0.3f), 1.0f);
  // Two line pitches of 1.8 x 1/60 page units below the first.
  EXPECT_NEAR(third->points[0].y, row_of(0.3f - 2 * 1.8f / 60.0f), 1.0f);
}

TEST_F(Annotation, KeyBandsForThreeCurves) {
  GS_SET_KEY(true, 0.4f, 0.5f, 0.6f, 0.8f, true, status);
  GS_SET_DDR(0.0f, 0.0f, 10.0f, 10.0f, status);
  GS_SET_DGPP(0.1f, 0.4f, 0.6f, 0.9f, status);
  GS_SET_ERRORBARS(false, false, status);
  GS_KEY(3, status);
  ASSERT_EQ(status, ST_GOOD());
  // H = 0.3, W = 0.2: bands 0.08 high from 0.77 down.
  std::vector<OvDeviceCall> samples;
  for (const auto& c : calls("polyline"))
    if (c.points.size() == 3) samples.push_back(c);
  ASSERT_EQ(samples.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    const float top = 0.77f - 0.08f * static_cast<float>(c);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(samples[c].points[k].x, column_of(0.42f + 0.02f * static_cast<float>(k)), 1.0f);
      EXPECT_NEAR(samples[c].points[k].y, row_of(top - 0.02f * static_cast<float>(k + 1)), 1.0f);
    }
    char label[16];
    std::snprintf(label, sizeof label, "Curve %3d", c + 1);
    const OvDeviceCall* t = text(label);
    ASSERT_NE(t, nullptr) << label;
    EXPECT_NEAR(t->points[0].x, column_of(0.48f), 1.0f);
    // Centred on the band's middle: the window moves the text's top up by
    // half a line.
    EXPECT_LE(t->points[0].y, row_of(top - 0.04f) + 1.0f);
    EXPECT_GE(t->points[0].y, row_of(top - 0.04f) - 0.5f * kPage / 60.0f - 1.0f);
  }
  // The frame round the key region.
  bool framed = false;
  for (const auto& c : calls("polyline"))
    if (c.points.size() == 5 && std::abs(c.points[0].x - column_of(0.4f)) <= 1.0f) framed = true;
  EXPECT_TRUE(framed);
  // The graph's transformation is back.
  float x0, y0, x1, y1;
  OV_INQ_DATAWINDOW(x0, y0, x1, y1, status);
  EXPECT_FLOAT_EQ(x1, 10.0f);
  OV_INQ_VIEWPORT(x0, y0, x1, y1, status);
  EXPECT_FLOAT_EQ(x0, 0.1f);
  EXPECT_FLOAT_EQ(y1, 0.9f);
}

TEST_F(Annotation, KeyOfMoreThanFortyCurvesReusesTheSlots) {
  GS_SET_KEY(true, 0.4f, 0.5f, 0.6f, 0.8f, false, status);
  GS_SET_DDR(0.0f, 0.0f, 10.0f, 10.0f, status);
  GS_SET_DGPP(0.1f, 0.4f, 0.6f, 0.9f, status);
  GS_KEY(41, status);
  EXPECT_EQ(status, ST_GOOD());
  int curve_1_labels = 0;
  for (const auto& c : calls("text")) curve_1_labels += c.text == "Curve   1";
  EXPECT_EQ(curve_1_labels, 2);
}

TEST_F(Annotation, FilledArrowHeadAndItsSize) {
  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  // Head at (0.5, 0.5), tail to its left; 0.02 long and 0.02 wide.
  GS_ARROW(0.5f, 0.5f, 0.2f, 0.5f, 1, 2.0f, 2.0f, status);
  ASSERT_EQ(status, ST_GOOD());
  const auto fills = calls("fill_polygon");
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_GE(fills[0].points.size(), 3u);
  EXPECT_NEAR(fills[0].points[0].x, column_of(0.48f), 1.0f);
  EXPECT_NEAR(fills[0].points[0].y, row_of(0.51f), 1.0f);
  EXPECT_NEAR(fills[0].points[1].x, column_of(0.5f), 1.0f);
  EXPECT_NEAR(fills[0].points[2].y, row_of(0.49f), 1.0f);
  const auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 2u);  // the shaft and the head's outline
  EXPECT_EQ(lines[0].points.size(), 2u);
  EXPECT_EQ(lines[1].points.size(), 4u);
  GS_ARROW(0.5f, 0.5f, 0.2f, 0.5f, 2, 1.0f, 1.0f, status);
  EXPECT_EQ(status, kGsBase + 17);
}

TEST_F(Annotation, ArrowsOnOnePagePointDrawTheShaftOnly) {
  // Distinct data points a ten-thousandth apart in a window ten thousand
  // million wide fall on one page point: no direction for a head.
  OV_DATAWINDOW(0.0f, 0.0f, 1.0e10f, 1.0e10f, status);
  GS_SET_ARROW(1, true, 1.0f, 1.0f, 1.0001f, 1.0f, 2, status);
  GS_SET_ARROWSTYLE(1, 1, 1.0f, kGsBlack, 1, 1.0f, 1.0f, kGsRed, status);
  // Arrow 2: head and tail stored on one point, skipped.
  GS_SET_ARROW(2, false, 0.3f, 0.3f, 0.3f, 0.3f, 2, status);
  ASSERT_EQ(status, ST_GOOD());
  GS_ARROWS(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->count("fill_polygon"), 0);
  const auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].points.size(), 2u);
  EXPECT_EQ(lines[0].points[0], lines[0].points[1]);
}

TEST_F(Annotation, ArrowInPageCoordinatesWithAnOpenHead) {
  GS_SET_ARROW(1, false, 0.35f, 0.65f, 0.35f, 0.45f, 1, status);
  GS_SET_ARROWSTYLE(1, 1, 1.0f, kGsBlack, 0, 1.0f, 1.0f, kGsBlack, status);
  GS_ARROWS(status);
  ASSERT_EQ(status, ST_GOOD());
  const auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 2u);
  // The head (pointing up) at its page point, barbs 0.01 below it.
  ASSERT_EQ(lines[1].points.size(), 3u);
  EXPECT_NEAR(lines[1].points[1].x, column_of(0.35f), 1.0f);
  EXPECT_NEAR(lines[1].points[1].y, row_of(0.65f), 1.0f);
  EXPECT_NEAR(lines[1].points[0].y, row_of(0.64f), 1.0f);
  EXPECT_NEAR(std::abs(lines[1].points[0].x - lines[1].points[2].x), 0.01f * kPage, 1.0f);
}

TEST_F(Annotation, LabelInDataCoordinatesAfterTheKeyIsAtItsDataPosition) {
  GS_SET_KEY(true, 0.4f, 0.5f, 0.6f, 0.8f, true, status);
  GS_SET_DDR(0.0f, 0.0f, 10.0f, 10.0f, status);
  GS_SET_DGPP(0.1f, 0.4f, 0.6f, 0.9f, status);
  GS_SET_ALABEL(1, true, 2.0f, 4.0f, "Peak", 2, status);
  GS_SET_ALABELSTYLE(1, 1, kGsBlack, 1.0f, 1.0f, 0.0f, 1.5707963f, status);
  GS_SET_ALABEL(2, false, 0.3f, 0.2f, "On the page", 2, status);
  ASSERT_EQ(status, ST_GOOD());
  GS_KEY(1, status);
  GS_ALABELS(status);
  ASSERT_EQ(status, ST_GOOD());
  const OvDeviceCall* peak = text("Peak");
  ASSERT_NE(peak, nullptr);
  EXPECT_NEAR(peak->points[0].x, column_of(0.1f + 0.2f * 0.5f), 1.0f);
  EXPECT_NEAR(peak->points[0].y, row_of(0.4f + 0.4f * 0.5f), 1.0f);
  EXPECT_EQ(peak->angle, 900);
  EXPECT_NEAR(OV_DB_TEXTATTS.HEIGHT, 0.01f, 1e-5f);
  const OvDeviceCall* page = text("On the page");
  ASSERT_NE(page, nullptr);
  EXPECT_NEAR(page->points[0].x, column_of(0.3f), 1.0f);
  EXPECT_NEAR(page->points[0].y, row_of(0.2f), 1.0f);
}

TEST_F(Annotation, GraphDrawsItsTextsAndKey) {
  GS_SET_KEY(true, 0.1f, 0.05f, 0.6f, 0.25f, true, status);
  const float x[3] = {1, 2, 3}, y[3] = {3, 1, 2};
  GS_XYSGRAPH(3, 1, 3, x, y, "Graph", "Angle", "Counts", status);
  ASSERT_EQ(status, ST_GOOD());
  for (const char* t : {"Graph", "Angle", "Counts", "Curve   1"})
    EXPECT_NE(text(t), nullptr) << t;
}

}  // namespace
