// Automatic ticks, logarithmic ticks, axis numbers and the axis frame, seen
// in the calls the off-screen window records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

class Axes : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    OV_VIEWPORT(0.1f, 0.1f, 0.6f, 0.9f, status);
    screen->wipe();
  }
  std::vector<std::string> texts() {
    std::vector<std::string> found;
    for (const auto& c : calls("text")) found.push_back(c.text);
    return found;
  }
  // X-axis numbers: on, field length FIELD, FRACTION decimals, shortening.
  void x_numbers(int field, int fraction, bool shorten, bool constant) {
    GS_SET_XAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 1.0f, field, fraction, shorten, constant,
                     status);
    ASSERT_EQ(status, ST_GOOD());
  }
};

TEST_F(Axes, AutomaticTicksForWorkedRanges) {
  struct Case {
    float lo, hi, first, interval;
    int n;
  };
  const Case cases[] = {
      {0.0f, 100.0f, 0.0f, 10.0f, 11},
      {0.0f, 1.7f, 0.0f, 0.2f, 9},
      // The nearest multiple 0.0 lies more than range / 10000 below 0.04.
      {0.04f, 0.96f, 0.1f, 0.1f, 9},
      {1.0e-3f, 2.0e-3f, 1.0e-3f, 1.0e-4f, 11},
      {-7.0f, 3.0f, -7.0f, 1.0f, 11},
  };
  for (const Case& c : cases) {
    float first = -1.0f, interval = -1.0f;
    int n = -1;
    GS_CAL_TICKS(c.lo, c.hi, first, interval, n, status);
    ASSERT_EQ(status, ST_GOOD()) << c.lo << " " << c.hi;
    EXPECT_NEAR(first, c.first, 1e-6f * std::max(1.0f, std::fabs(c.hi))) << c.lo << " " << c.hi;
    EXPECT_NEAR(interval, c.interval, 1e-6f * c.interval * 10) << c.lo << " " << c.hi;
    EXPECT_EQ(n, c.n) << c.lo << " " << c.hi;
  }
  float first, interval;
  int n;
  GS_CAL_TICKS(1.0f, 1.0f, first, interval, n, status);
  EXPECT_EQ(status, kGsBase + 13);
}

TEST_F(Axes, LogarithmicTicksAtDecadesAndInsideThem) {
  // World X is the logarithm; 500 window pixels wide region.
  OV_VIEWPORT(0.0f, 0.0f, 500.0f / 707.0f, 1.0f, status);
  OV_DATAWINDOW(-1.5f, 0.0f, 2.3f, 707.0f, status);
  screen->wipe();
  GS_ALOGTICKS(true, -1.5f, 2.3f, 100.0f, false, true, 20.0f, 10.0f, status);
  ASSERT_EQ(status, ST_GOOD());
  std::vector<double> large, small;
  for (const auto& c : calls("polyline")) {
    ASSERT_EQ(c.points.size(), 2u);
    if (c.points[0].x != c.points[1].x) continue;  // the axis line
    const int length = std::abs(c.points[1].y - c.points[0].y);
    const double world = -1.5 + c.points[0].x * 3.8 / 500.0;
    (length > 15 ? large : small).push_back(world);
  }
  ASSERT_EQ(large.size(), 4u);
  for (int d = -1; d <= 2; ++d) EXPECT_NEAR(large[d + 1], d, 0.01);
  // Six in the decade below -1 (4 to 9), 24 in three whole decades.
  EXPECT_EQ(small.size(), 30u);
  EXPECT_NEAR(*std::min_element(small.begin(), small.end()), std::log10(4.0) - 2.0, 0.01);
}

TEST_F(Axes, ManyDecadesHaveNoSmallTicksAndNoFineGrid) {
  OV_DATAWINDOW(0.0f, 0.0f, 30.0f, 1.0f, status);
  screen->wipe();
  GS_ALOGTICKS(true, 0.0f, 25.0f, 0.5f, true, true, 0.1f, 0.05f, status);
  EXPECT_EQ(screen->count("polyline"), 1 + 26);
  screen->wipe();
  GS_ALOGGRID(false, 0.0f, 0.0f, 25.0f, 1.0f, true, status);
  EXPECT_EQ(screen->count("polyline"), 26);
  ASSERT_EQ(status, ST_GOOD());
  GS_ALOGGRID(false, 0.0f, 1.0f, 25.0f, 1.0f, true, status);
  EXPECT_EQ(status, kGsBase + 14);
}

TEST_F(Axes, LinearNumbersWithACommonFactor) {
  x_numbers(10, 3, true, false);
  OV_DATAWINDOW(0.0f, 0.0f, 50000.0f, 1.0f, status);
  GS_LINAXENUM(true, 0.0f, 10000.0f, 6, 0.0f, true, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(texts(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "*10E4"}));

  screen->wipe();
  OV_DATAWINDOW(0.0f, 0.0f, 0.05f, 1.0f, status);
  GS_LINAXENUM(true, 0.0f, 0.01f, 6, 0.0f, true, status);
  EXPECT_EQ(texts(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "*10E-2"}));

  screen->wipe();
  OV_DATAWINDOW(0.0f, 0.0f, 3.0f, 1.0f, status);
  GS_LINAXENUM(true, 0.5f, 0.5f, 6, 0.0f, true, status);
  EXPECT_EQ(texts(), (std::vector<std::string>{"0.5", "1", "1.5", "2", "2.5", "3"}));
  // A single tick at zero has no power of ten: written as it is.
  screen->wipe();
  GS_LINAXENUM(true, 0.0f, 0.0f, 1, 0.0f, true, status);
  EXPECT_EQ(texts(), (std::vector<std::string>{"0"}));
  ASSERT_EQ(status, ST_GOOD());
  GS_LINAXENUM(true, 0.0f, 1.0f, -1, 0.0f, true, status);
  EXPECT_EQ(status, kGsBase + 17);
}

TEST_F(Axes, NumberFormsAndOverlongNumbers) {
  OV_DATAWINDOW(0.0f, 0.0f, 3.0f, 1.0f, status);
  x_numbers(6, 2, false, false);  // fraction kept with its point and zeros
  GS_LINAXENUM(true, 2.0f, 0.5f, 2, 0.0f, true, status);
  EXPECT_EQ(texts(), (std::vector<std::string>{"2.00", "2.50"}));
  screen->wipe();
  x_numbers(6, 2, true, true);  // one number of decimals for all
  GS_LINAXENUM(true, 2.0f, 0.5f, 2, 0.0f, true, status);
  EXPECT_EQ(texts(), (std::vector<std::string>{"2.0", "2.5"}));
  screen->wipe();
  x_numbers(4, 1, false, false);  // "1234.5" does not fit four places: written whole
  OV_DATAWINDOW(0.0f, 0.0f, 2000.0f, 1.0f, status);
  GS_LINAXENUM(true, 1234.5f, 1.0f, 1, 0.0f, true, status);
  EXPECT_EQ(texts(), (std::vector<std::string>{"1234.5"}));
  ASSERT_EQ(status, ST_GOOD());

  int decimals = -1;
  GS_CAL_ENUMFIELD(2.5f, 0.25f, 4, decimals, status);
  EXPECT_EQ(decimals, 2);
  GS_CAL_ENUMFIELD(2.0f, 1.0f, 3, decimals, status);
  EXPECT_EQ(decimals, 0);
}

// Neighbouring ticks never read alike, and no number is lost to a field
// too short for it: where the form's decimals would round them together,
// they get the decimals their interval needs, and a number longer than the
// field is written whole.  The
// expected labels are worked by hand; the style is the default one (field
// 5, 2 decimals, shortened, constant length) unless a row says otherwise.
TEST_F(Axes, NeighbouringTicksAreNumberedApart) {
  struct Row {
    const char* what;
    float first, interval;
    int n;
    bool constant;
    std::vector<std::string> labels;
    double divisor;
  };
  const std::vector<Row> rows = {
      {"flat scan about 1000", 999.998f, 0.002f, 5, true,
       {"999.998", "1000.000", "1000.002", "1000.004", "1000.006"}, 1.0},
      {"the same, zeros trimmed", 999.998f, 0.002f, 4, false,
       {"999.998", "1000", "1000.002", "1000.004"}, 1.0},
      {"steps of 0.001 about 12.34", 12.34f, 0.001f, 3, true,
       {"12.340", "12.341", "12.342"}, 1.0},
      {"steps of 0.0005 about 1", 1.0f, 0.0005f, 3, true, {"1.0000", "1.0005", "1.0010"}, 1.0},
      {"a factor of 10E5", 100000.0f, 0.5f, 3, true,
       {"1.000000", "1.000005", "1.000010"}, 1.0e5},
      {"apart already: unchanged", 0.5f, 0.5f, 4, true, {"0.5", "1.0", "1.5", "2.0"}, 1.0},
      {"apart already at 2 decimals", 12.3f, 0.01f, 3, true, {"12.30", "12.31", "12.32"}, 1.0},
      // 999.99 is six characters: the form's 2 decimals overflow the field,
      // and would write 999.996 and 999.998 alike as 1000.00.
      {"1000 +- 0.007", 999.994f, 0.002f, 8, true,
       {"999.994", "999.996", "999.998", "1000.000", "1000.002", "1000.004", "1000.006",
        "1000.008"},
       1.0},
      {"1000 +- 0.0004", 999.9996f, 0.0002f, 5, true,
       {"999.9996", "999.9998", "1000.0000", "1000.0002", "1000.0004"}, 1.0},
      {"999.998 to 1000.001", 999.998f, 0.0005f, 7, true,
       {"999.9980", "999.9985", "999.9990", "999.9995", "1000.0000", "1000.0005", "1000.0010"},
       1.0},
      {"1000 +- 0.0004, zeros trimmed", 999.9996f, 0.0002f, 5, false,
       {"999.9996", "999.9998", "1000", "1000.0002", "1000.0004"}, 1.0},
      // Apart at the form's decimals but longer than the field.
      {"overlong and apart", -1234.5f, 1.0f, 2, true, {"-1234.5", "-1233.5"}, 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GsAxisEnum style;
    style.ENUMERATE = true;
    style.FIELD = 5;
    style.FRACTION = 2;
    style.SHORTEN = true;
    style.CONSTANT = row.constant;
    double divisor = 0.0;
    std::vector<std::string> labels;
    gs_linear_axis_numbers(style, row.first, row.interval, row.n, divisor, labels, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(labels, row.labels);
    EXPECT_DOUBLE_EQ(divisor, row.divisor);
  }
  // Across zero in steps of 0.002 from 51 steps below zero (the first tick
  // as a float product, as tick finders form it): the tick at zero reads
  // "0.000", not "-0.000", though the sum that reaches it leaves a trace
  // below zero.
  GsAxisEnum style;
  style.ENUMERATE = true;
  style.FIELD = 5;
  style.FRACTION = 2;
  style.SHORTEN = true;
  style.CONSTANT = true;
  double divisor = 0.0;
  std::vector<std::string> labels;
  gs_linear_axis_numbers(style, -51.0f * 0.002f, 0.002f, 102, divisor, labels, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(labels.size(), 102u);
  EXPECT_EQ(labels[0], "-0.102");
  EXPECT_EQ(labels[50], "-0.002");
  EXPECT_EQ(labels[51], "0.000");
  EXPECT_EQ(labels[52], "0.002");
  EXPECT_EQ(labels[101], "0.100");
}

// The numbers of flat ranges about 1000 with the default style, as the
// user sees them: along the Y axis of a graph on the window and in the
// PostScript file, and under the colour bar of an image.  Each number is
// written in full (no "*"), no two alike, and each within its range.
TEST_F(Axes, FlatRangesAboutAThousandAreNumberedInFull) {
  struct Range {
    float lo, hi;
  };
  const Range ranges[] = {{999.998f, 1000.001f}, {999.993f, 1000.007f}, {999.9996f, 1000.0004f},
                          {999.992f, 1000.008f}};
  // The numbers among TEXTS (page titles and the like aside).
  const auto check = [](std::vector<std::string> numbers, const Range& r) {
    ASSERT_GE(numbers.size(), 2u);
    for (const std::string& t : numbers) {
      EXPECT_EQ(t.find('*'), std::string::npos) << t;
      const double v = std::stod(t);
      EXPECT_GE(v, r.lo - 0.00051) << t;
      EXPECT_LE(v, r.hi + 0.00051) << t;
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  };
  const fs::path ps = test_temp_path("flat_axis").concat(".ps");
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::to_string(r.lo) + " to " + std::to_string(r.hi));
    GS_SET_YAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 0.0f, 5, 2, true, true, status);
    GS_SET_XAXISENUM(true, 1, kGsBlack, 1.0f, 1.0f, 0.0f, 5, 2, true, true, status);
    OV_VIEWPORT(0.1f, 0.1f, 0.6f, 0.9f, status);
    OV_DATAWINDOW(0.0f, r.lo, 1.0f, r.hi, status);
    float first = 0.0f, interval = 0.0f;
    int n = 0;
    GS_CAL_TICKS(r.lo, r.hi, first, interval, n, status);
    ASSERT_EQ(status, ST_GOOD());
    // The window.
    screen->wipe();
    GS_LINAXENUM(false, first, interval, n, 0.0f, true, status);
    ASSERT_EQ(status, ST_GOOD());
    check(texts(), r);
    // The PostScript file: each number is a string shown.
    GS_OPEN_PS(ps.string(), status);
    bool printing = false;
    GS_ON_PRINT(false, printing, status);
    ASSERT_TRUE(printing);
    GS_LINAXENUM(false, first, interval, n, 0.0f, true, status);
    GS_OFF_PRINT(status);
    GS_CLOSE_PS(status);
    ASSERT_EQ(status, ST_GOOD());
    std::ifstream in(ps);
    std::vector<std::string> shown;
    for (std::string line; std::getline(in, line);)
      if (line.size() > 2 && line.front() == '(' && line.back() == ')' &&
          line.find_first_not_of("0123456789.-*", 1) == line.size() - 1)
        shown.push_back(line.substr(1, line.size() - 2));
    check(shown, r);
    // The colour bar of an image whose values span the range.
    GS_SET_LUT(true, 0, status);
    GS_SET_DDDR(0.0f, 0.0f, 10.0f, 10.0f, status);
    GS_SET_DGPP(0.1f, 0.3f, 0.6f, 0.8f, status);
    OV_DATAWINDOW(0.0f, 0.0f, 10.0f, 10.0f, status);
    OV_VIEWPORT(0.1f, 0.3f, 0.6f, 0.8f, status);
    screen->wipe();
    GS_LUTSCALE(r.lo, r.hi, 0, "", status);
    ASSERT_EQ(status, ST_GOOD());
    std::vector<std::string> numbers;
    for (const std::string& t : texts())
      if (!t.empty() && t.find_first_not_of(" ") != std::string::npos) numbers.push_back(t);
    check(numbers, r);
  }
  fs::remove(ps);
}

TEST_F(Axes, TinyHeightFactorPrintsAnErrorAndWritesNothing) {
  GS_SET_XAXISENUM(true, 1, kGsBlack, 0.001f, 1.0f, 1.0f, 6, 2, true, false, status);
  ASSERT_EQ(status, ST_GOOD());
  GS_LINAXENUM(true, 0.0f, 1.0f, 3, 0.0f, true, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "ERROR: GS_LINAXENUM: scale_factor_char=      0.001\n");
  EXPECT_EQ(screen->count("text"), 0);
}

TEST_F(Axes, LogarithmicNumbersAreThinnedInsideFewDecades) {
  x_numbers(6, 2, true, false);
  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
  GS_ALOGAXENUM(true, 2, 0.0f, 1.0f, 0.0f, true, status);
  ASSERT_EQ(status, ST_GOOD());
  auto t = texts();
  std::sort(t.begin(), t.end(), [](const std::string& a, const std::string& b) {
    return std::stod(a) < std::stod(b);
  });
  EXPECT_EQ(t, (std::vector<std::string>{"1", "2", "3", "4", "6", "10"}));
  screen->wipe();
  GS_ALOGAXENUM(true, 1, 0.0f, 1.0f, 0.0f, true, status);
  EXPECT_EQ(texts().front(), "10E0");
  GS_ALOGAXENUM(true, 1, 1.0f, 1.0f, 0.0f, true, status);
  EXPECT_EQ(status, kGsBase + 21);
}

// However short the axis, no two of its numbers overlap: ticks closer than
// their numbers need are numbered every few ticks (the multiples of that
// many intervals), the decades of a logarithmic axis likewise.  The first
// case is the Y axis of a 365 x 3 image kept in its aspect: a sliver.
TEST_F(Axes, NumbersNeverOverlap) {
  struct Case {
    bool x_axis, logarithmic;
    float viewport[4], window[4];
    float first, interval;
    int n;
    std::vector<std::string> numbers;  // empty: not looked at
  };
  const Case cases[] = {
      {false, false, {0.1f, 0.5f, 0.6f, 0.52f}, {0, 0, 365, 3}, 0.0f, 0.5f, 7, {"0.0", "3.0"}},
      {false, false, {0.1f, 0.1f, 0.6f, 0.9f}, {0, 0, 365, 3}, 0.0f, 0.5f, 7,
       {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0"}},
      {true, false, {0.1f, 0.1f, 0.15f, 0.9f}, {0, 0, 1000, 1}, 0.0f, 100.0f, 11, {}},
      {true, false, {0.1f, 0.1f, 0.3f, 0.9f}, {-50, 0, 50, 1}, -50.0f, 10.0f, 11, {}},
      // Ticks 1, 2 and 3 on an axis too short for any multiple of the
      // numbering step among them: the first is numbered all the same.
      {false, false, {0.1f, 0.5f, 0.6f, 0.52f}, {0, 0, 365, 6}, 1.0f, 1.0f, 3, {"1"}},
      // A logarithmic axis of 35 decades (zeros taken at 1E-30) on a
      // fifth of the page.
      {false, true, {0.1f, 0.1f, 0.6f, 0.3f}, {0, -31, 1, 3}, 0, 0, 0, {}},
      {true, true, {0.1f, 0.1f, 0.3f, 0.9f}, {-3, 0, 4, 1}, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    OV_VIEWPORT(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3], status);
    OV_DATAWINDOW(c.window[0], c.window[1], c.window[2], c.window[3], status);
    screen->wipe();
    if (c.logarithmic)
      GS_ALOGAXENUM(c.x_axis, 2, c.x_axis ? c.window[0] : c.window[1],
                    c.x_axis ? c.window[2] : c.window[3], 0.0f, true, status);
    else
      GS_LINAXENUM(c.x_axis, c.first, c.interval, c.n, 0.0f, true, status);
    ASSERT_EQ(status, ST_GOOD());
    const auto numbers = calls("text");
    ASSERT_GE(numbers.size(), c.numbers.empty() ? 2u : 1u) << c.first;
    if (!c.numbers.empty()) {
      EXPECT_EQ(texts(), c.numbers);
    }
    // The decades numbered are the multiples of one step, evenly spaced.
    if (c.logarithmic) {
      std::vector<long> decades;
      for (const std::string& t : texts()) decades.push_back(std::lround(std::log10(std::stod(t))));
      const long step = decades[1] - decades[0];
      ASSERT_GT(step, 0);
      for (std::size_t i = 0; i < decades.size(); ++i) {
        EXPECT_EQ(decades[i] % step, 0) << decades[i] << " numbered, step " << step;
        if (i > 0) {
          EXPECT_EQ(decades[i] - decades[i - 1], step) << decades[i];
        }
      }
    }
    for (std::size_t i = 0; i < numbers.size(); ++i)
      for (std::size_t j = i + 1; j < numbers.size(); ++j) {
        const OvDeviceCall &a = numbers[i], &b = numbers[j];
        int wa = 0, wb = 0, cell = 0;
        screen->text_extent(a.text, a.width, wa, cell);
        screen->text_extent(b.text, b.width, wb, cell);
        if (c.x_axis)
          EXPECT_GE(std::abs(a.points[0].x - b.points[0].x), (wa + wb) / 2)
              << a.text << " and " << b.text << " overlap";
        else
          EXPECT_GE(std::abs(a.points[0].y - b.points[0].y), a.width - 1)
              << a.text << " and " << b.text << " overlap";
      }
  }
}

TEST_F(Axes, PowerOfTenChecksItsArguments) {
  struct Case {
    int mode;
    float exponent, height;
    int code;
  };
  const Case cases[] = {{3, 1.0f, 0.1f, 17}, {1, 1.0f, 0.0f, 21}, {1, 100.0f, 0.1f, 17}};
  for (const Case& c : cases) {
    status = ST_GOOD();
    GS_EXPONT(0.0f, 0.0f, c.mode, 1, 4, false, c.exponent, "", "", "", c.height, status);
    EXPECT_EQ(status, kGsBase + c.code);
  }
  EXPECT_EQ(screen->count("text"), 0);
  status = ST_GOOD();
  GS_EXPONT(0.0f, 0.0f, 2, 1, 4, false, std::log10(2.0f) - 1.0f, "", "", "", 0.1f, status);
  GS_EXPONT(0.0f, 0.0f, 2, 1, 4, false, 3.0f, "", "", "", 0.1f, status);
  EXPECT_EQ(texts(), (std::vector<std::string>{"0.2", "1000"}));
}

TEST_F(Axes, FrameStoresAutomaticTicksAndDrawsTicksOnTheChosenSide) {
  GS_SET_DDDR(0.0f, 0.0f, 100.0f, 1.7f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 100.0f, 1.7f, status);
  GS_SET_XLTICKS(true, 0.0f, 0.0f, 0, status);
  GS_SET_YLTICKS(true, 0.0f, 0.0f, 0, status);
  GS_SET_FRAMESTYLE(true, false, true, false, status);  // inside only
  GS_SET_AXESSTYLE(1, 1, status);                       // no opposite axes
  ASSERT_EQ(status, ST_GOOD());
  GS_AXISFRAME(status);
  ASSERT_EQ(status, ST_GOOD());
  bool automatic;
  float first, interval;
  int n;
  GS_INQ_YLTICKS(automatic, first, interval, n, status);
  EXPECT_TRUE(automatic);
  EXPECT_NEAR(interval, 0.2f, 1e-6f);
  EXPECT_EQ(n, 9);
  // Ticks inside only: every upright line of the bottom axis stands on its
  // bottom edge and rises into the region (window rows grow downwards).
  const int bottom = calls("polyline").front().points[0].y;
  int upright = 0;
  for (const auto& c : calls("polyline")) {
    if (c.points.size() != 2 || c.points[0].x != c.points[1].x) continue;
    ++upright;
    EXPECT_NEAR(std::max(c.points[0].y, c.points[1].y), bottom, 1);
    EXPECT_LT(std::min(c.points[0].y, c.points[1].y), bottom);
  }
  EXPECT_GE(upright, 11);
}

}  // namespace
