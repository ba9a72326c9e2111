// X/Y graphs and the picture background, seen in the calls and pixels of
// the off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"
#include "ps_render.h"
#include "temp_file.h"

namespace {

constexpr float kPage = 707.0f;  // window pixels along the page's long side

// The window pixel of a page coordinate.
float column_of(float page_x) { return page_x * kPage; }
float row_of(float page_y) { return kPage - page_y * kPage; }

class XyGraph : public OffscreenGraphicsTest {
 protected:
  // The calls drawn while clipping was on: the curves of the graph.
  std::vector<OvDeviceCall> clipped(const std::string& op) const {
    std::vector<OvDeviceCall> found;
    bool on = false;
    for (const auto& c : screen->calls()) {
      if (c.op == "clip") on = c.width == 1;
      else if (on && c.op == op) found.push_back(c);
    }
    return found;
  }
  GsRegion drawn() {
    GsRegion r;
    GS_INQ_DDDR(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
    return r;
  }
  GsRegion user() {
    GsRegion r;
    GS_INQ_DDR(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
    return r;
  }
  // The window row of data value V on the Y axis of the graph last drawn.
  float row_of_data(float v) {
    const GsRegion d = drawn();
    const GsRegion p = GS_GPP.DRAWN;
    return row_of(p.YMIN + (v - d.YMIN) / (d.YMAX - d.YMIN) * (p.YMAX - p.YMIN));
  }
  float column_of_data(float v) {
    const GsRegion d = drawn();
    const GsRegion p = GS_GPP.DRAWN;
    return column_of(p.XMIN + (v - d.XMIN) / (d.XMAX - d.XMIN) * (p.XMAX - p.XMIN));
  }
};

TEST_F(XyGraph, OnePointCurveShowsItsMarkerInARangeOfPlusMinusAHundredth) {
  // Line on and markers off (the default): the single point is still marked
  // (slot 1 marker: the diagonal cross, two strokes).
  const float x[1] = {2.0f}, y[1] = {3.0f};
  GS_XYSGRAPH(1, 1, 1, x, y, "One point", "X", "Y", status);
  ASSERT_EQ(status, ST_GOOD());
  const GsRegion d = drawn();
  EXPECT_FLOAT_EQ(d.XMIN, 1.99f);
  EXPECT_FLOAT_EQ(d.XMAX, 2.01f);
  EXPECT_FLOAT_EQ(d.YMIN, 2.99f);
  EXPECT_FLOAT_EQ(d.YMAX, 3.01f);
  const auto strokes = clipped("polyline");
  ASSERT_EQ(strokes.size(), 2u);
  for (const auto& s : strokes) {
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_NEAR((s.points[0].x + s.points[1].x) / 2.0f, column_of_data(2.0f), 1.0f);
    EXPECT_NEAR((s.points[0].y + s.points[1].y) / 2.0f, row_of_data(3.0f), 1.0f);
  }
}

TEST_F(XyGraph, AutomaticRegionWidensByFivePerCentAndIdenticalXByAHundredth) {
  const float x[3] = {5.0f, 5.0f, 5.0f}, y[3] = {1.0f, 2.0f, 3.0f};
  GS_XYSGRAPH(3, 1, 3, x, y, "", "", "", status);
  ASSERT_EQ(status, ST_GOOD());
  const GsRegion d = drawn();
  EXPECT_FLOAT_EQ(d.XMIN, 4.99f);
  EXPECT_FLOAT_EQ(d.XMAX, 5.01f);
  EXPECT_FLOAT_EQ(d.YMIN, 0.9f);
  EXPECT_FLOAT_EQ(d.YMAX, 3.1f);
  // The automatic region stays as the user region; the drawn page position
  // is the graph page position.
  const GsRegion u = user();
  EXPECT_FLOAT_EQ(u.XMIN, 4.99f);
  EXPECT_FLOAT_EQ(u.YMAX, 3.1f);
  EXPECT_FLOAT_EQ(GS_GPP.DRAWN.XMIN, GS_GPP.POSITION.XMIN);
  EXPECT_FLOAT_EQ(GS_GPP.DRAWN.YMAX, GS_GPP.POSITION.YMAX);
}

TEST_F(XyGraph, ZeroOnALogarithmicAxisIsDrawnAtMinusThirtyOutsideThePositiveRange) {
  GS_SET_DATALOGLIN(true, false, status);
  const float x[3] = {1.0f, 2.0f, 3.0f}, y[3] = {0.0f, 10.0f, 100.0f};
  GS_XYSGRAPH(3, 1, 3, x, y, "Log", "X", "Y", status);
  ASSERT_EQ(status, ST_GOOD());
  // The axis spans the positive data: logarithms 1 and 2 widened by 5 per
  // cent of 1; the zero (at -30) lies below it, cut off by the clipping.
  const GsRegion d = drawn();
  EXPECT_NEAR(d.YMIN, 0.95f, 1e-5f);
  EXPECT_NEAR(d.YMAX, 2.05f, 1e-5f);
  const auto lines = clipped("polyline");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].points.size(), 3u);
  EXPECT_NEAR(lines[0].points[0].y, row_of_data(-30.0f), 1.0f);
  EXPECT_NEAR(lines[0].points[2].y, row_of_data(2.0f), 1.0f);
  // The user region is put back; the drawn region keeps the logarithms.
  const GsRegion u = user();
  EXPECT_FLOAT_EQ(u.YMIN, 0.0f);
  EXPECT_FLOAT_EQ(u.YMAX, 1.0f);
}

// A scan with masked (zero) bins on a logarithmic intensity axis: the axis
// runs over the positive counts only, its numbers are those of that range,
// and the "Intensity" label is clear of them.  Data without anything
// positive keep the floor, so that something is drawn.
TEST_F(XyGraph, LogarithmicAxisSpansThePositiveDataWithItsLabelClearOfTheNumbers) {
  // As the application does for logarithmic intensity: data and axis.
  GS_SET_DATALOGLIN(true, false, status);
  GS_SET_AXESLOGLIN(true, false, status);
  constexpr int kN = 40;
  float x[kN], y[kN];
  for (int i = 0; i < kN; ++i) {
    x[i] = 10.0f + 0.25f * static_cast<float>(i);
    y[i] = i % 9 == 4 ? 0.0f : 30.0f + 4.0e6f * std::exp(-0.02f * (i - 20.0f) * (i - 20.0f));
  }
  GS_XYSGRAPH(kN, 1, kN, x, y, "Scan", "2-Theta Angle (Degrees)", "Intensity", status);
  ASSERT_EQ(status, ST_GOOD());
  const GsRegion d = drawn();
  float low = 1.0e30f, high = -1.0e30f;
  for (float v : y)
    if (v > 0.0f) low = std::min(low, std::log10(v)), high = std::max(high, std::log10(v));
  EXPECT_NEAR(d.YMIN, low - 0.05f * (high - low), 1e-4f);
  EXPECT_NEAR(d.YMAX, high + 0.05f * (high - low), 1e-4f);
  for (const auto& t : calls("text"))
    EXPECT_EQ(t.text.find("E-"), std::string::npos) << t.text << ": a number below the data";

  // The label, reading upwards or across, and the frame with its numbers,
  // drawn apart over the same picture, share no pixel.
  const auto dark = [&] {
    std::vector<bool> on(screen->pixels().size());
    for (std::size_t k = 0; k < on.size(); ++k) on[k] = screen->pixels()[k] != 0xFFFFFFu;
    return on;
  };
  screen->wipe();
  GS_AXISFRAME(status);
  const std::vector<bool> frame = dark();
  for (const int orientation : {1, 2}) {
    GS_SET_YLABELORIENTATION(orientation, status);
    screen->wipe();
    GS_YLABEL("Intensity", status);
    const std::vector<bool> label = dark();
    ASSERT_EQ(status, ST_GOOD());
    int label_pixels = 0, shared = 0;
    for (std::size_t k = 0; k < label.size(); ++k) {
      label_pixels += label[k];
      shared += label[k] && frame[k];
    }
    EXPECT_GT(label_pixels, 50);
    EXPECT_EQ(shared, 0) << "orientation " << orientation;
  }

  screen->wipe();
  const float zeros[3] = {0.0f, 0.0f, 0.0f};
  GS_XYSGRAPH(3, 1, 3, x, zeros, "", "", "", status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(drawn().YMIN, -30.01f, 1e-4f);
}

// A flat scan about 1000 numbered 999.992 .. 1000.008: numbers as wide as
// a float's ticks make them.  The Y label, reading upwards or across, and
// the numbers stay whole on the page and share no pixel, in the window and
// in the PostScript print; a graph with narrow numbers keeps its place.
TEST_F(XyGraph, WideYNumbersLeaveTheLabelOnThePage) {
  constexpr int kN = 50;
  float x[kN], flat[kN], plain[kN];
  for (int i = 0; i < kN; ++i) {
    x[i] = static_cast<float>(i);
    flat[i] = 1000.0f + 0.009f * std::sin(0.3f * static_cast<float>(i));
    plain[i] = static_cast<float>(i % 7);
  }
  const auto dark = [&] {
    std::vector<bool> on(screen->pixels().size());
    for (std::size_t k = 0; k < on.size(); ++k) on[k] = screen->pixels()[k] != 0xFFFFFFu;
    return on;
  };
  const int width = screen->width();
  // The leftmost dark column of ON (WIDTH when none).
  const auto leftmost = [&](const std::vector<bool>& on) {
    int first = width;
    for (std::size_t k = 0; k < on.size(); ++k)
      if (on[k]) first = std::min(first, static_cast<int>(k % static_cast<std::size_t>(width)));
    return first;
  };
  // A graph page position a little left of the program's own.
  GS_SET_GPP(0.08f, 0.1f, 0.6f, 0.6f, status);
  for (const int orientation : {1, 0}) {
    SCOPED_TRACE(orientation);
    GS_SET_YLABELORIENTATION(orientation, status);
    screen->wipe();
    GS_XYSGRAPH(kN, 1, kN, x, flat, "Flat", "X", "Intensity", status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_TRUE(drew("999.992")) << "the fixture's numbers are not the wide ones";
    EXPECT_TRUE(drew("1000.008"));
    EXPECT_GT(leftmost(dark()), 0) << "something is drawn at the window's left edge";
    // The label alone and the frame alone, over the same transformation.
    screen->wipe();
    GS_YLABEL("Intensity", status);
    const std::vector<bool> label = dark();
    screen->wipe();
    GS_AXISFRAME(status);
    const std::vector<bool> frame = dark();
    int label_pixels = 0, shared = 0;
    for (std::size_t k = 0; k < label.size(); ++k) {
      label_pixels += label[k];
      shared += label[k] && frame[k];
    }
    EXPECT_GT(label_pixels, 50);
    EXPECT_GT(leftmost(label), 0);
    EXPECT_EQ(shared, 0);
    // The region gave up room at its left, no more than half.
    const GsRegion page = GS_GPP.DRAWN, position = GS_GPP.POSITION;
    EXPECT_GT(page.XMIN, position.XMIN);
    EXPECT_LE(page.XMIN, (position.XMIN + position.XMAX) / 2.0f);
    EXPECT_EQ(page.XMAX, position.XMAX);
  }
  // Narrow numbers: the region is the graph page position.
  GS_SET_YLABELORIENTATION(1, status);
  GS_XYSGRAPH(kN, 1, kN, x, plain, "Plain", "X", "Intensity", status);
  EXPECT_EQ(GS_GPP.DRAWN.XMIN, GS_GPP.POSITION.XMIN);

  // The print: nothing on the paper left of the page's left edge (paper
  // u = 180 + 7871 x in tenths of a point), and the label is there.
  const std::filesystem::path path = test_temp_path("wide_numbers").concat(".ps");
  console.feed(path.string() + "\n");
  bool printing = false;
  GS_ON_PRINT(false, printing, status);
  ASSERT_TRUE(printing);
  GS_XYSGRAPH(kN, 1, kN, x, flat, "Flat", "X", "Intensity", status);
  GS_OFF_PRINT(status);
  GS_CLOSE_PS(status);
  ASSERT_EQ(status, ST_GOOD());
  const auto r = ps_render(path, 72);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
  ASSERT_EQ(r.pages.size(), 1u);
  const PsPage& sheet = r.pages[0];
  int off_page = 0, in_margin = 0;
  for (double v = 300; v < 7800; v += 10) {
    for (double u = 0; u < 175; u += 5) {
      const auto c = sheet.at(u, v);
      off_page += c[0] < 128 && c[1] < 128 && c[2] < 128;
    }
    // Between the page's edge and the frame: the numbers and the label.
    for (double u = 180; u < 180 + 7871 * GS_GPP.DRAWN.XMIN; u += 5) {
      const auto c = sheet.at(u, v);
      in_margin += c[0] < 128 && c[1] < 128 && c[2] < 128;
    }
  }
  EXPECT_EQ(off_page, 0);
  EXPECT_GT(in_margin, 50);
  std::filesystem::remove(path);
}

TEST_F(XyGraph, LogarithmicErrorsBecomeDistancesOnTheLogarithmicScale) {
  struct Case {
    const char* name;
    std::vector<float> y, low, high;
    float y_min, y_max;
  };
  const Case cases[] = {
      // 10 - 9 = 1 and 10 + 90 = 100: one decade below and one above.
      {"one decade either side", {10.0f}, {9.0f}, {90.0f}, -0.1f, 2.1f},
      // Lower error bars down to zero reach the floor, which the axis
      // cannot show: the range is that of the values, 1 and 2 widened by
      // 5 per cent.
      {"lower ends at zero", {10.0f, 100.0f}, {10.0f, 100.0f}, {0.0f, 0.0f}, 0.95f, 2.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GS_SET_DATALOGLIN(true, false, status);
    const int n = static_cast<int>(c.y.size());
    std::vector<float> x, none(c.y.size(), 0.0f);
    for (int i = 1; i <= n; ++i) x.push_back(static_cast<float>(i));
    const int str[1] = {1}, end[1] = {n};
    GS_XYEGRAPH(n, 1, 1, str, end, x.data(), c.y.data(), none.data(), none.data(), c.low.data(),
                c.high.data(), "", "", "", status);
    ASSERT_EQ(status, ST_GOOD());
    const GsRegion d = drawn();
    EXPECT_NEAR(d.YMIN, c.y_min, 1e-5f);
    EXPECT_NEAR(d.YMAX, c.y_max, 1e-5f);
    if (n == 1) {
      EXPECT_FLOAT_EQ(d.XMIN, 0.99f);
      EXPECT_FLOAT_EQ(d.XMAX, 1.01f);
    }
  }
}

TEST_F(XyGraph, LogarithmicUserLimitsOnOneDecadeStopTheGraph) {
  GS_SET_DATALOGLIN(false, true, status);
  GS_SET_AUTODDR(false, true, false, true, status);
  GS_SET_DDR(0.0002f, 0.0f, 0.0005f, 1.0f, status);
  ASSERT_EQ(status, ST_GOOD());
  const float x[2] = {0.0003f, 0.0004f}, y[2] = {0.0f, 1.0f};
  GS_XYSGRAPH(2, 1, 2, x, y, "T", "X", "Y", status);
  EXPECT_EQ(status, kGsBase + 13);
  EXPECT_TRUE(screen->calls().empty());
  status = ST_GOOD();
  const GsRegion u = user();
  EXPECT_FLOAT_EQ(u.XMIN, 0.0002f);
  EXPECT_FLOAT_EQ(u.XMAX, 0.0005f);
}

TEST_F(XyGraph, CurveFortyOneIsDrawnLikeCurveOne) {
  GS_SET_CURVELINE(1, 2, kGsRed, 2.0f, false, 0, status);
  ASSERT_EQ(status, ST_GOOD());
  constexpr int kCurves = 41;
  std::vector<float> x(2 * kCurves), y(2 * kCurves);
  std::vector<int> str(kCurves, 1), end(kCurves, 2);
  for (int c = 0; c < kCurves; ++c) {
    x[2 * c] = 0.0f;
    x[2 * c + 1] = 1.0f;
    y[2 * c] = y[2 * c + 1] = static_cast<float>(c + 1);
  }
  GS_XYGRAPH(2, kCurves, kCurves, str.data(), end.data(), x.data(), y.data(), "41", "", "",
             status);
  ASSERT_EQ(status, ST_GOOD());
  const auto lines = clipped("polyline");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kCurves));
  EXPECT_NEAR(lines[40].points[0].y, row_of_data(41.0f), 1.0f);
  EXPECT_EQ(lines[40].rgb, lines[0].rgb);
  EXPECT_EQ(lines[40].dash, lines[0].dash);
  EXPECT_EQ(lines[40].width, lines[0].width);
  EXPECT_NE(lines[39].rgb, lines[0].rgb);
}

TEST_F(XyGraph, IdenticalPointsOfASplineStopTheGraphWithClippingOff) {
  GS_SET_CURVELINE(1, 1, kGsBlack, 1.0f, false, 1, status);
  GS_SET_AXESSTYLE(1, 0, status);
  const float x[3] = {1.0f, 1.0f, 2.0f}, y[3] = {1.0f, 1.0f, 2.0f};
  GS_XYSGRAPH(3, 1, 3, x, y, "Spline", "", "", status);
  EXPECT_EQ(status, kGsBase + 13);
  // Clipping, the axes style and the error-output flags are as before.
  const auto clips = calls("clip");
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips.back().width, 0);
  status = ST_GOOD();
  int ax = -1, ay = -1;
  GS_INQ_AXESSTYLE(ax, ay, status);
  EXPECT_EQ(ax, 1);
  EXPECT_EQ(ay, 0);
  bool xe = false, ye = false;
  GS_INQ_ERRORBARS(xe, ye, status);
  EXPECT_TRUE(xe && ye);
  // The title comes after the curves: not drawn.
  for (const auto& t : calls("text")) EXPECT_NE(t.text, "Spline");
  // With logarithmic data the user region is put back after the fault too.
  GS_SET_DATALOGLIN(true, false, status);
  const GsRegion before = user();
  GS_XYSGRAPH(3, 1, 3, x, y, "Spline", "", "", status);
  EXPECT_EQ(status, kGsBase + 13);
  status = ST_GOOD();
  const GsRegion after = user();
  EXPECT_EQ(after.YMIN, before.YMIN);
  EXPECT_EQ(after.YMAX, before.YMAX);
}

TEST_F(XyGraph, LimitConflictsAreRepairedWithAWarning) {
  const float x[3] = {1.0f, 2.0f, 3.0f}, y[3] = {1.0f, 2.0f, 3.0f};
  struct Case {
    bool auto_xmin, auto_ymin, auto_xmax, auto_ymax;
    GsRegion user;
    GsRegion expected;
    std::string message;
  };
  // The automatic end of a range that is not positive also moves out by
  // 0.01 before the repair: 0.9 - 0.01 and 3.1 + 0.01.
  const Case cases[] = {
      {true, true, false, true, {0, 0, 0.5f, 1}, {0.89f, 0.9f, 1000.89f, 3.1f},
       "WARNING: The minimum data value is greater than the user input maximum\n"
       "         X-value\n"},
      {false, true, true, true, {10, 0, 20, 1}, {3.11f - 1000.0f, 0.9f, 3.11f, 3.1f},
       "WARNING: The maximum data value is less than the user input minimum\n"
       "         X-value\n"},
      {true, true, true, false, {0, -10, 1, -5}, {0.9f, 0.89f, 3.1f, 1000.89f},
       "WARNING: The minimum data value is greater than the user input maximum\n"
       "         Y-value\n"},
  };
  for (const Case& c : cases) {
    console.clear();
    GS_SET_AUTODDR(c.auto_xmin, c.auto_ymin, c.auto_xmax, c.auto_ymax, status);
    GS_SET_DDR(c.user.XMIN, c.user.YMIN, c.user.XMAX, c.user.YMAX, status);
    GS_XYSGRAPH(3, 1, 3, x, y, "", "", "", status);
    ASSERT_EQ(status, ST_GOOD()) << c.message;
    EXPECT_EQ(console.output(), c.message);
    const GsRegion d = drawn();
    EXPECT_NEAR(d.XMIN, c.expected.XMIN, 1e-3f) << c.message;
    EXPECT_NEAR(d.YMIN, c.expected.YMIN, 1e-3f) << c.message;
    EXPECT_NEAR(d.XMAX, c.expected.XMAX, 1e-3f) << c.message;
    EXPECT_NEAR(d.YMAX, c.expected.YMAX, 1e-3f) << c.message;
  }
}

TEST_F(XyGraph, ArgumentFaultsDrawNothing) {
  const float v[4] = {1, 2, 3, 4};
  const int str[2] = {1, 1}, end[2] = {2, 2}, bad_end[2] = {2, 5}, zero[2] = {0, 2};
  struct Case {
    const char* what;
    std::function<void(int&)> call;
    int code;
  };
  const Case cases[] = {
      {"single, no elements", [&](int& s) { GS_XYSGRAPH(0, 1, 1, v, v, "", "", "", s); }, 1},
      {"single, start above end", [&](int& s) { GS_XYSGRAPH(4, 3, 2, v, v, "", "", "", s); }, 5},
      {"single, start 0", [&](int& s) { GS_XYSGRAPH(4, 0, 2, v, v, "", "", "", s); }, 5},
      {"several, too many curves",
       [&](int& s) { GS_XYGRAPH(2, 2, 3, str, end, v, v, "", "", "", s); }, 14},
      {"several, end beyond the array",
       [&](int& s) { GS_XYGRAPH(2, 2, 2, str, bad_end, v, v, "", "", "", s); }, 5},
      {"errors, no curve columns",
       [&](int& s) { GS_XYEGRAPH(2, 0, 0, str, end, v, v, v, v, v, v, "", "", "", s); }, 2},
      {"errors, too many curves",
       [&](int& s) { GS_XYEGRAPH(2, 2, 3, str, end, v, v, v, v, v, v, "", "", "", s); }, 6},
      {"errors, start 0",
       [&](int& s) { GS_XYEGRAPH(2, 2, 2, zero, end, v, v, v, v, v, v, "", "", "", s); }, 5},
  };
  for (const Case& c : cases) {
    int s = ST_GOOD();
    c.call(s);
    EXPECT_EQ(s, kGsBase + c.code) << c.what;
  }
  // No curves at all: no work space to take, nothing drawn.
  int s = ST_GOOD();
  GS_XYEGRAPH(2, 2, 0, str, end, v, v, v, v, v, v, "", "", "", s);
  EXPECT_EQ(s, kIoBase + 17);
  EXPECT_TRUE(screen->calls().empty());
}

TEST_F(XyGraph, TicksAreInsideDuringTheGraphAndOutsideAfterIt) {
  // Bottom axis from 0 to 10 mapped onto the default page position: the
  // large ticks run up from the axis (inside), none go below it.
  const float x[2] = {0.5f, 9.5f}, y[2] = {0.5f, 9.5f};
  GS_SET_AUTODDR(false, false, false, false, status);
  GS_SET_DDR(0.0f, 0.0f, 10.0f, 10.0f, status);
  GS_XYSGRAPH(2, 1, 2, x, y, "", "", "", status);
  ASSERT_EQ(status, ST_GOOD());
  const float bottom = row_of(GS_GPP.POSITION.YMIN);
  int upright_ticks_on_bottom = 0;
  for (const auto& l : calls("polyline")) {
    if (l.points.size() != 2 || l.points[0].x != l.points[1].x) continue;
    const float lo = std::max(l.points[0].y, l.points[1].y);
    const float hi = std::min(l.points[0].y, l.points[1].y);
    if (std::abs(lo - bottom) <= 1.0f) {
      ++upright_ticks_on_bottom;
      EXPECT_LT(hi, lo);  // drawn up into the graph
    }
    EXPECT_FALSE(hi >= bottom - 1.0f && lo > bottom + 1.0f) << "a tick below the bottom axis";
  }
  EXPECT_GT(upright_ticks_on_bottom, 0);
  bool a = true, b = false, c = true, d = false;
  GS_INQ_FRAMESTYLE(a, b, c, d, status);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_FALSE(c);
  EXPECT_TRUE(d);
}

TEST_F(XyGraph, CurvesDrawOnlyTheElementsInsideTheirArrays) {
  OV_VIEWPORT(0.0f, 0.0f, 0.7071f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 0.7071f, 1.0f, status);
  const float x[4] = {0.1f, 0.2f, 0.3f, 0.4f}, y[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  GS_SET_ERRORBARS(false, false, status);
  // An end beyond the array is cut to the array.
  GS_XYCURVE(2, 1, 9, x, y, x, x, y, y, 1, status);
  ASSERT_EQ(status, ST_GOOD());
  auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points.size(), 2u);
  // More curves asked for than the arrays hold: only those held are drawn.
  screen->wipe();
  const int str[2] = {1, 1}, end[2] = {2, 2};
  GS_XYCURVES(2, 2, 5, str, end, x, y, x, x, y, y, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->count("polyline"), 2);
  GS_XYCURVE(2, 1, 2, x, y, x, x, y, y, 41, status);
  EXPECT_EQ(status, kGsBase + 17);
}

TEST_F(XyGraph, ClosedLinesAndErrorBoxesOfACurve) {
  OV_VIEWPORT(0.0f, 0.0f, 0.7071f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 0.7071f, 1.0f, status);
  // Slot 3: closed straight line, rectangles (box type 2) round each point.
  GS_SET_CURVELINE(3, 1, kGsBlack, 1.0f, true, 0, status);
  GS_SET_CURVEERRORS(3, 2, 1, kGsRed, 1.0f, status);
  ASSERT_EQ(status, ST_GOOD());
  const float x[3] = {0.1f, 0.3f, 0.5f}, y[3] = {0.2f, 0.6f, 0.2f};
  const float e[3] = {0.02f, 0.02f, 0.02f};
  GS_XYCURVE(3, 1, 3, x, y, e, e, e, e, 3, status);
  ASSERT_EQ(status, ST_GOOD());
  const auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 5u);  // the line, its closing piece, three boxes
  EXPECT_EQ(lines[0].points.size(), 3u);
  ASSERT_EQ(lines[1].points.size(), 2u);
  EXPECT_EQ(lines[1].points[0], lines[0].points[0]);
  EXPECT_EQ(lines[1].points[1], lines[0].points[2]);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(lines[i].points.size(), 5u);
    EXPECT_NE(lines[i].rgb, lines[0].rgb);
  }
}

}  // namespace

namespace {

class Background : public XyGraph {};

TEST_F(Background, PaintsTheWholePageWhateverTheViewport) {
  GS_SET_BACKGROUND(true, kGsYellow, status);
  OV_VIEWPORT(0.2f, 0.2f, 0.3f, 0.3f, status);
  OV_DATAWINDOW(-5.0f, 100.0f, 5.0f, 200.0f, status);
  GS_BACKGROUND(status);
  ASSERT_EQ(status, ST_GOOD());
  const auto fills = calls("fill_polygon");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_NE(fills[0].rgb, OvMemoryDevice::kBackground);
  const std::pair<int, int> probes[] = {{0, 0}, {498, 706}, {498, 0}, {0, 706}, {250, 353}};
  for (const auto& [px, py] : probes)
    EXPECT_EQ(screen->at(px, py), fills[0].rgb) << px << " " << py;
}

TEST_F(Background, OffLeavesTheOldPicture) {
  GS_SET_BACKGROUND(false, kGsYellow, status);
  OV_VIEWPORT(0.0f, 0.0f, 0.7071f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 0.7071f, 1.0f, status);
  GS_LINESTYLE(1, 3.0f, kGsRed, status);
  GS_LINE(0.1f, 0.5f, 0.6f, 0.5f, status);
  const std::uint32_t red = screen->at(250, 353);
  ASSERT_NE(red, OvMemoryDevice::kBackground);
  const std::size_t before = screen->calls().size();
  GS_BACKGROUND(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->calls().size(), before);
  EXPECT_EQ(screen->at(250, 353), red);
}

}  // namespace

namespace {

TEST_F(XyGraph, BackgroundPaintsEveryColumnOfTheWindow) {
  // Old drawing in the outermost columns and rows is painted over.
  const int w = screen->width(), h = screen->height();
  for (int y = 0; y < h; ++y) {
    screen->pixel(0, y, 0x000000u);
    screen->pixel(w - 1, y, 0x000000u);
  }
  for (int x = 0; x < w; ++x) {
    screen->pixel(x, 0, 0x000000u);
    screen->pixel(x, h - 1, 0x000000u);
  }
  GS_BACKGROUND(status);
  ASSERT_EQ(status, ST_GOOD());
  for (int y = 0; y < h; ++y) {
    ASSERT_EQ(screen->at(0, y), OvMemoryDevice::kBackground) << "row " << y;
    ASSERT_EQ(screen->at(w - 1, y), OvMemoryDevice::kBackground) << "row " << y;
  }
  for (int x = 0; x < w; ++x) {
    ASSERT_EQ(screen->at(x, 0), OvMemoryDevice::kBackground) << "column " << x;
    ASSERT_EQ(screen->at(x, h - 1), OvMemoryDevice::kBackground) << "column " << x;
  }
}

}  // namespace
