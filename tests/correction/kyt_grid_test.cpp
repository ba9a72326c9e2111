// The grid routines one by one: templates, search set-up, tracking limits,
// the distortion measurement, editing and listing, the hole profile and the
// spline fit, on small grids laid out in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "console_capture.h"
#include "file_size_limit.h"
#include "grid_image.h"
#include "kyt.h"
#include "macro_graphics_test.h"
#include "temp_file.h"

namespace {

// Returns a plain bool, so a failed EXPECT_TRUE on it prints no text; several callers therefore
// stream the console output themselves.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Grid arrays of MAX x MAX holding a COLUMNS x ROWS grid whose hole (i, j)
// is at POSITION(i, j).
GridPeakArrays grid(int columns, int rows, const std::function<std::pair<double, double>(int, int)>& position,
                    int max = 10) {
  // The position function gets one-based hole numbers, and its doubles are narrowed to float on
  // storing. Cells beyond columns x rows keep what reserve() gave them.
  GridPeakArrays g;
  g.max_columns = g.max_rows = max;
  // reserve() takes no sizes, so the maxima must be set before it is called. A grid of more than
  // 10 columns or rows needs a larger max passed in, as the 20 x 20 fit below does.
  g.reserve();
  g.num_columns = columns;
  g.num_rows = rows;
  for (int j = 1; j <= rows; ++j)
    for (int i = 1; i <= columns; ++i) {
      const auto [x, y] = position(i, j);
      g.x[g.at(i, j)] = static_cast<float>(x);
      g.y[g.at(i, j)] = static_cast<float>(y);
    }
  return g;
}

// A lattice of 25-pixel steps: rows along ANGLE_ROWS, columns along
// ANGLE_COLUMNS (degrees, anticlockwise from the Y axis for columns).
GridPeakArrays lattice(int columns, int rows, double angle_rows, double angle_columns) {
  // Steps along a row add (cos a, sin a) x 25 and steps up a column add (-sin b, cos b) x 25. With
  // a = 0 and b = 60, hole (1, 1) lies at 100 + 25 x (1 - 0.866) = 103.35 in X and at 100 + 25 x
  // 0.5 = 112.5 in Y.
  const double a = angle_rows * 3.14159265358979 / 180.0, b = angle_columns * 3.14159265358979 / 180.0;
  return grid(columns, rows, [&](int i, int j) {
    return std::pair{100.0 + 25.0 * (i * std::cos(a) - j * std::sin(b)),
                     100.0 + 25.0 * (i * std::sin(a) + j * std::cos(b))};
  });
}

// ------------------------------------------------------------ templates

TEST(GridTemplate, SideFollowsWidthAndSubPixels) {
  struct Case {
    float width;
    int sub_pixels;
    int side;
  };
  // The four sides agree with 2 x trunc(3 x width x sub-pixels) + 1, held at 3 or more. Width 2.63
  // gives trunc(7.89) = 7 and side 15, 2.7 gives trunc(8.1) = 8 and side 17, 2.63 with 9
  // sub-pixels gives trunc(71.01) = 71 and side 143, and 0.3 would give 1 but is raised to 3.
  for (const Case c : {Case{0.3f, 1, 3}, Case{2.63f, 1, 15}, Case{2.7f, 1, 17}, Case{2.63f, 9, 143}})
    EXPECT_EQ(kyt_template_side(c.width, c.sub_pixels), c.side) << c.width << " " << c.sub_pixels;
}

TEST(GridTemplate, SumsToZeroWithItsPeakInTheMiddle) {
  for (const int s : {1, 3}) {
    const int n = kyt_template_side(2.0f, s);
    // The array starts at 99 so that an element the routine leaves unwritten spoils the zero sum.
    std::vector<float> t(static_cast<std::size_t>(n) * n, 99.0f);
    int status = ST_GOOD();
    KYT_CALTEMPLATE(n, n, n, n, 2.0f, s, t.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    const double sum = std::accumulate(t.begin(), t.end(), 0.0);
    EXPECT_NEAR(sum, 0.0, 1e-6);
    const auto peak = std::max_element(t.begin(), t.end()) - t.begin();
    // The side is odd, so there is a single middle element. Its zero-based index is (n / 2) x n +
    // n / 2, which for a side of 15 is 7 x 15 + 7 = 112. max_element returns the first maximum, so
    // an equal value earlier in the array would fail this too.
    EXPECT_EQ(peak, static_cast<long>((n / 2) * n + n / 2));
  }
}

// ------------------------------------------------------------ search set-up

class GridSearch : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    // A fatal assertion leaves just the function it stands in, so a failed base set-up would
    // otherwise run on into the lines below.
    if (HasFatalFailure()) return;
    // Both objects are global and outlive a test. Without the reset, settings kept by an earlier
    // search would be proposed here in place of the first defaults.
    IO_DATABASE = IoDatabase{};
    KYT_GRID_SETTINGS = KytGridSettings{};
    for (int i = 0; i < kSize; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
    peaks.max_columns = peaks.max_rows = 30;
    peaks.reserve();
    // 5.0 counts as a present hole, so a search that did not clear the array would be seen by the
    // check for markers.
    std::fill(peaks.x.begin(), peaks.x.end(), 5.0f);
  }
  void TearDown() override {
    IO_DATABASE = IoDatabase{};
    KYT_GRID_SETTINGS = KytGridSettings{};
    MacroGraphicsTest::TearDown();
  }
  // Plays the typed and clicked lines through the whole calibration command on the drawn image.
  // The caller checks status afterwards, since the assertion here covers just the playing of the
  // lines.
  void search(const std::vector<std::string>& lines) {
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    float spacing = 5000.0f, xp = 1e-4f, yp = 1e-4f;
    KYT_CALIBRATE2DGRID(kSize, kSize, 1, 1, kSize, kSize, image.data(), axis.data(), axis.data(),
                        "Grid", "X", "Y", "Z", 600, spacing, xp, yp, peaks, status);
  }
  static constexpr int kSize = 200;
  // The layout is built by a lambda called on the spot because the image below is drawn from it
  // during member initialisation. Members are initialised in the order of declaration, so layout
  // must stay above image.
  GridImageLayout layout = [] {
    GridImageLayout s;
    s.size = kSize;
    s.holes = 7;
    s.x_centre = s.y_centre = 100.3;
    s.noise = 0.0;
    return s;
  }();
  std::vector<float> image = grid_image(layout);
  std::vector<float> axis = std::vector<float>(kSize);
  GridPeakArrays peaks;
};

TEST_F(GridSearch, FirstDefaultsFollowTheInputFormatAndAClickEscapeLeavesOnlyMarkers) {
  struct Case {
    const char* format;
    int distance;
    float ratio, width;
    bool vignetting;
  };
  // The case without a format expects the same values as TIFF, so the IMAGEQUANT set is the
  // special one and the other is the general default.
  for (const Case c : {Case{"IMAGEQUANT", 3, 0.2f, 1.3f, false}, Case{"TIFF", 6, 0.3f, 2.63f, true},
                       Case{nullptr, 6, 0.3f, 2.63f, true}}) {
    IO_DATABASE = IoDatabase{};
    KYT_GRID_SETTINGS = KytGridSettings{};
    int ret = 0;
    if (c.format != nullptr)
      IO_SET_KEYVALUE("#INPUT_FORMAT", static_cast<int>(std::strlen(c.format)), c.format, ret, status);
    // The C++ literal stands for two backslashes, the escape answer. It is given at the first
    // click, so the settings checked below must have been stored before clicking starts.
    search({"\\\\"});
    EXPECT_EQ(status, ST_GOOD());
    const KytGridSettings& g = KYT_GRID_SETTINGS;
    EXPECT_EQ(g.search_distance, c.distance);
    EXPECT_FLOAT_EQ(g.detection_ratio, c.ratio);
    EXPECT_FLOAT_EQ(g.width, c.width);
    EXPECT_EQ(g.vignetting, c.vignetting);
    // The escape shows in return_status while status stays good. A caller therefore has to look at
    // return_status before it uses the peaks.
    EXPECT_NE(peaks.return_status, 0);
    EXPECT_TRUE(std::none_of(peaks.x.begin(), peaks.x.end(), kyt_grid_present));
  }
}

TEST_F(GridSearch, SearchVectorsPointingBackAreAskedAgain) {
  // Right neighbour clicked left of the start, then the upper one below it.
  search({"1", "100.3", "100.3", "1", "75.3", "100.3", "1", "100.3", "125.3",
          "1", "100.3", "100.3", "1", "125.3", "100.3", "1", "100.3", "75.3", "\\\\"});
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  const std::string warning = "WARNING: The horizontal peak search vector must point to the right and";
  // The second find starts one character past the first match, so the warning has to appear twice,
  // once for each bad set of clicks.
  std::size_t first = out.find(warning);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(warning, first + 1), std::string::npos);
  EXPECT_TRUE(contains(out, "         the vertical peak search vector must point upwards"));
}

// ------------------------------------------------------------ tracking

// The tracking run directly on a noise-free image with the true starting
// holes (pixel coordinates), S sub-pixels.
struct Tracking {
  // The constructor moves its argument into layout and then draws the image from the member, not
  // from the emptied argument. This works because layout is declared before image.
  GridImageLayout layout;
  std::vector<float> image;
  int sub_pixels = 3;
  std::vector<float> pixel_template, sub_template;
  int p = 0, q = 0;
  GridPeakArrays peaks;
  int left = 0, down = 0;

  explicit Tracking(GridImageLayout s, int max_columns = 30) : layout(std::move(s)), image(grid_image(layout)) {
    peaks.max_columns = max_columns;
    peaks.max_rows = 30;
    peaks.reserve();
  }
  // Builds both templates, refines the three starting holes with KYT_FINDCENTRE and hands them to
  // KYT_FIND2DGRID. Results are left in peaks, left and down for the test to read.
  void run(float ratio, int& status) {
    p = kyt_template_side(static_cast<float>(layout.width), 1);
    q = kyt_template_side(static_cast<float>(layout.width), sub_pixels);
    pixel_template.assign(static_cast<std::size_t>(p) * p, 0.0f);
    sub_template.assign(static_cast<std::size_t>(q) * q, 0.0f);
    KYT_CALTEMPLATE(p, p, p, p, static_cast<float>(layout.width), 1, pixel_template.data(), status);
    KYT_CALTEMPLATE(q, q, q, q, static_cast<float>(layout.width), sub_pixels, sub_template.data(), status);
    // The search image is filled by position and holds raw pointers into image and the two
    // template vectors. None of these may be resized while im is in use, which is why the
    // templates are sized and computed first.
    const GridSearchImage im{layout.size, layout.size, 1, 1, layout.size, layout.size, image.data(), p,
                             pixel_template.data(), q, sub_pixels, sub_template.data(), 6, ratio};
    float x[3], y[3], value = 0.0f;
    // Offsets in holes from the middle of the drawn grid: the middle hole, its right neighbour and
    // the one above it. The tracking call below expects the three positions in this order.
    const std::pair<int, int> start[3] = {{0, 0}, {1, 0}, {0, 1}};
    for (int k = 0; k < 3; ++k) {
      double dx = 0, dy = 0;
      grid_drawn(layout, start[k].first, start[k].second, dx, dy);
      x[k] = static_cast<float>(dx);
      y[k] = static_cast<float>(dy);
      bool found = false;
      KYT_FINDCENTRE(im, 5, x[k], y[k], found, value, status);
      // This returns from run() alone and leaves status as it was. The calling test is marked as
      // failed but goes on with an untracked grid.
      ASSERT_TRUE(found);
    }
    // value is what the last KYT_FINDCENTRE call left, that of the upper neighbour.
    KYT_FIND2DGRID(im, x[0], y[0], x[1], y[1], x[2], y[2], 1000, value, peaks, left, down, status);
  }
};

// Eleven holes across do not fit in 10 columns, while the 30 rows are enough. The shortage is
// reported by return_status 1 and a message, and status stays good.
TEST(GridTracking, GridWiderThanTheArraysStopsAfterTheCross) {
  ConsoleCapture console;
  GridImageLayout s;
  s.size = 300;
  s.holes = 11;
  s.x_centre = s.y_centre = 150.3;
  s.noise = 0.0;
  Tracking t(s, 10);
  int status = ST_GOOD();
  t.run(0.3f, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(t.peaks.return_status, 1);
  EXPECT_TRUE(contains(console.output(), "ERROR: Peak position arrays are too small"));
}

TEST(GridTracking, CorrelationExactlyAtTheRatioIsRejected) {
  // Identical holes on whole-pixel steps: every correlation equals the
  // reference, so the ratio is exactly 1.
  ConsoleCapture console;
  // A spacing of 20.0 without rotation and a centre at 100.5, the middle of a pixel, give all
  // holes the same sampled values. Noise would break this equality.
  GridImageLayout s;
  s.size = 200;
  s.holes = 5;
  s.spacing = 20.0;
  s.width = 2.0;
  s.rotation = 0.0;
  s.x_centre = s.y_centre = 100.5;
  s.noise = 0.0;
  s.background = 0.0;
  struct Case {
    float ratio;
    int found;
  };
  // At ratio 1.0 a correlation equal to the limit does not pass, so just the three starting holes
  // remain. At 0.99 the same correlations pass and the full 5 x 5 = 25 are found.
  for (const Case c : {Case{1.0f, 3}, Case{0.99f, 25}}) {
    Tracking t(s);
    int status = ST_GOOD();
    t.run(c.ratio, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(t.peaks.num_peaks, c.found) << c.ratio;
  }
}

TEST(GridTracking, ReIndexingPutsTheLowestLeftHoleFirstInDataCoordinates) {
  ConsoleCapture console;
  GridImageLayout s;
  s.size = 200;
  s.holes = 5;
  s.spacing = 20.0;
  s.x_centre = s.y_centre = 100.3;
  s.noise = 0.0;
  Tracking t(s);
  int status = ST_GOOD();
  t.run(0.3f, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(t.peaks.return_status, 0);
  EXPECT_EQ(t.peaks.num_peaks, 25);
  // Tracking counts from the clicked middle hole. In a row of five, two holes lie to its left, and
  // likewise two below it; KYT_FINDROTATE needs both counts to renumber from the corner.
  EXPECT_EQ(t.left, 2);
  EXPECT_EQ(t.down, 2);
  // Axes of 2 units per pixel starting at 10.
  std::vector<float> axis(200);
  // A pixel coordinate p becomes 10 + 2p in data units, so the grid centre at 100.3 lies at 210.6.
  // Unit axes would not show whether the conversion took place.
  for (int i = 0; i < 200; ++i) axis[static_cast<std::size_t>(i)] = 10.0f + 2.0f * (i + 0.5f);
  KYT_FINDROTATE(200, 200, 200, 200, axis.data(), axis.data(), t.left, t.down, t.peaks, status);
  ASSERT_EQ(status, ST_GOOD());
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) {
      double x = 0, y = 0;
      // After renumbering, hole (1, 1) must be the drawn hole (-2, -2) and (3, 3) the middle one,
      // hence the shift by 3. The tolerance is 0.2 pixels, doubled because the axes have 2 units
      // per pixel.
      grid_drawn(s, i - 3, j - 3, x, y);
      EXPECT_NEAR(t.peaks.x[t.peaks.at(i, j)], 10.0 + 2.0 * x, 2.0 * 0.2) << i << "," << j;
      EXPECT_NEAR(t.peaks.y[t.peaks.at(i, j)], 10.0 + 2.0 * y, 2.0 * 0.2) << i << "," << j;
    }
}

// ------------------------------------------------------------ measurement

// Measures G with typed answers (ideal sizes, rotation, hole).
std::string measure(GridPeakArrays& g, const std::string& answers, float& xp, float& yp,
                    int& status) {
  // The capture has to exist before the call, since it supplies the answers as well as collecting
  // the output. An empty answer string suits cases that should stop before asking.
  ConsoleCapture console(answers);
  KYT_2DDISTORTION(g, 2500.0f, xp, yp, status);
  return console.output();
}

// Reads the number that follows the first occurrence of the label. stod skips the padding blanks
// and stops at the first character that is not part of the number. An absent label gives -999,
// which no check here expects.
double number_after(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  return at == std::string::npos ? -999.0 : std::stod(text.substr(at + label.size()));
}

TEST(GridDistortion, PerfectAndTurnedGridsGiveNoDistortion) {
  for (const double angle : {0.0, 1.0}) {
    GridPeakArrays g = lattice(5, 4, angle, angle);
    float xp = 0, yp = 0;
    int status = ST_GOOD();
    // The answers are the two ideal pixel sizes, the rotation and the reference hole (3, 2).
    // Giving the lattice's own angle as the ideal rotation is what makes the distortions of the
    // turned grid vanish.
    const std::string out = measure(g, "100\n100\n" + std::to_string(angle) + "\n3\n2\n", xp, yp, status);
    ASSERT_EQ(status, ST_GOOD()) << out;
    EXPECT_NEAR(number_after(out, "INFO: Average rotation based on rows = "), angle, 1e-4) << out;
    EXPECT_NEAR(number_after(out, "INFO: Average rotation based on columns = "), angle, 1e-4);
    EXPECT_NEAR(number_after(out, "INFO: RMS pixel size in X-direction = "), 100.0, 1e-3);
    EXPECT_FALSE(contains(out, "hexagonal"));
    // The hole spacing of 2500 microns over steps of 25 pixels gives 100 microns per pixel. The
    // console shows microns, while xp comes back in metres.
    EXPECT_FLOAT_EQ(xp, 100e-6f);
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(g.x_distortion[g.at(i, j)], 0.0f, 2e-4f);
        EXPECT_NEAR(g.y_distortion[g.at(i, j)], 0.0f, 2e-4f);
      }
  }
  GridPeakArrays g = lattice(5, 4, 0.0, 0.0);
  float xp = 0, yp = 0;
  int status = ST_GOOD();
  const std::string out = measure(g, "100\n100\n0\n3\n2\n", xp, yp, status);
  // The full text is compared so that a rotation of minus zero is noticed: its sign would take the
  // place of one of the padding blanks.
  EXPECT_TRUE(contains(out, "INFO: Average rotation based on rows =     0.000000 +-     0.0000 degrees"))
      << out;
}

TEST(GridDistortion, HexagonalMessageForAngleDifferencesAbove40UpTo80Degrees) {
  for (const auto& [columns, hexagonal] :
       {std::pair{60.0, true}, std::pair{79.0, true}, std::pair{30.0, false}, std::pair{81.0, false}}) {
    // The rows lie at 0 degrees, so the column angle is itself the difference between the two
    // directions. 79 and 81 stand on either side of the upper limit; 30 lies below the lower one.
    GridPeakArrays g = lattice(4, 4, 0.0, columns);
    float xp = 0, yp = 0;
    int status = ST_GOOD();
    const std::string out = measure(g, "100\n100\n0\n2\n2\n", xp, yp, status);
    EXPECT_EQ(contains(out, "INFO: The grid appears to be hexagonal and distortion values will be"),
              hexagonal)
        << columns;
  }
}

TEST(GridDistortion, NoUsableRowLeavesPixelSizesAndDistortionsAlone) {
  // With a single column no row holds two holes, so no step along X can be measured. The 7, 3 and
  // 4 set below are marks that show whether anything was written.
  GridPeakArrays g = lattice(1, 4, 0.0, 0.0);
  std::fill(g.x_distortion.begin(), g.x_distortion.end(), 7.0f);
  float xp = 3.0f, yp = 4.0f;
  int status = ST_GOOD();
  const std::string out = measure(g, "", xp, yp, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(out, "WARNING: Too few peaks found"));
  EXPECT_EQ(xp, 3.0f);
  EXPECT_EQ(yp, 4.0f);
  EXPECT_EQ(g.x_distortion[g.at(1, 1)], 7.0f);
}

TEST(GridDistortion, IdealSpaceTwiceRestoresTheArrays) {
  GridPeakArrays g = lattice(3, 3, 0.0, 0.0);
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    // The remainders 7 and 5 vary the values from cell to cell, so a mix-up of cells or of the X
    // and Y arrays would show.
    g.x_distortion[k] = 0.25f * static_cast<float>(k % 7);
    g.y_distortion[k] = -0.5f * static_cast<float>(k % 5);
  }
  g.x[g.at(2, 2)] = kGridMissing;
  const GridPeakArrays before = g;
  int status = ST_GOOD();
  KYT_IDEALSPACE(g, status);
  // One pass adds the distortion to the position and reverses the sign of the distortion, so a
  // second pass subtracts what the first added. A hole marked as missing is passed over, and its
  // distortion keeps its sign.
  EXPECT_FLOAT_EQ(g.x[g.at(1, 1)], before.x[g.at(1, 1)] + before.x_distortion[g.at(1, 1)]);
  EXPECT_FLOAT_EQ(g.y_distortion[g.at(3, 1)], -before.y_distortion[g.at(3, 1)]);
  EXPECT_EQ(g.x_distortion[g.at(2, 2)], before.x_distortion[g.at(2, 2)]);
  KYT_IDEALSPACE(g, status);
  ASSERT_EQ(status, ST_GOOD());
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    // Positions get a tolerance because adding and then subtracting a float may round. Distortions
    // are compared exactly, as two changes of sign lose nothing.
    EXPECT_NEAR(g.x[k], before.x[k], 1e-4f);
    EXPECT_NEAR(g.y[k], before.y[k], 1e-4f);
    EXPECT_EQ(g.x_distortion[k], before.x_distortion[k]);
  }
}

TEST(GridArrays, MissingMarkerAndCountChecks) {
  // Presence is decided by a threshold between -1.7e38 and -1.6e38, not by the sign, so ordinary
  // negative coordinates remain valid.
  EXPECT_FALSE(kyt_grid_present(-1.7e38f));
  EXPECT_TRUE(kyt_grid_present(-1.6e38f));
  GridPeakArrays g = lattice(3, 3, 0.0, 0.0);
  struct Case {
    int columns, rows, code;
  };
  // The arrays hold 10 x 10, so 11 is one too many and 0 is too few. Code 5 stands for a bad
  // column count and 6 for a bad row count, and the three routines must agree on them.
  for (const Case c : {Case{11, 3, 5}, Case{0, 3, 5}, Case{3, 11, 6}, Case{3, 0, 6}}) {
    g.num_columns = c.columns;
    g.num_rows = c.rows;
    for (int routine = 0; routine < 3; ++routine) {
      ConsoleCapture console("YES\n");
      // Each routine starts from a good status, so the code found afterwards is its own and not
      // one left by the routine before.
      int status = ST_GOOD();
      float xp = 0, yp = 0;
      if (routine == 0) KYT_IDEALSPACE(g, status);
      if (routine == 1) KYT_2DDISTORTION(g, 2500.0f, xp, yp, status);
      if (routine == 2) KYT_SAVE2DPEAKS(g, status);
      EXPECT_EQ(status, kKytBase + c.code) << routine;
    }
  }
}

// ------------------------------------------------------------ editing

TEST(GridEditing, DestroyedPeakIsNotFoundAndSavedAsMissing) {
  GridPeakArrays g = grid(3, 2, [](int i, int j) { return std::pair{10.0 * i, 20.0 * j}; });
  for (std::size_t k = 0; k < g.x.size(); ++k) g.x_distortion[k] = 0.5f;
  const auto file = test_temp_path("peaks");
  {
    // Destroy (2, 1), then view it.
    ConsoleCapture console("2\n1\nYES\n0\n2\n1\n0\nNO\n" + file.string() + "\n");
    int status = ST_GOOD();
    // The three commands read from one stream of answers, one after the other. A change in the
    // number of questions in one of them shifts the answers of those that follow.
    KYT_DESTROYPEAKS(g, status);
    KYT_VIEW2DPEAKS(g, status);
    KYT_SAVE2DPEAKS(g, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_TRUE(contains(console.output(), "INFO: Peak was not found"));
  }
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::filesystem::remove(file);
  // Two heading lines and 3 x 2 = 6 holes. Columns run fastest, so hole (i, j) is at index 2 + (i
  // - 1) + 3 x (j - 1), and (3, 2) is at index 7.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Peaks positions and estimated distortions for a      3 times      2 grid");
  EXPECT_EQ(lines[1], "  X-PEAK   Y_PEAK  X-POSITIONS    Y-POSITIONS   X-DISTORTIONS  Y-DISTORTIONS ");
  EXPECT_EQ(lines[2], "       1       1  1.0000000E+01  2.0000000E+01  5.0000000E-01  0.0000000E+00 ");
  // Destroying a peak puts the marker into X and keeps Y at 20. Its X distortion is written as 0,
  // although 0.5 was set for every hole above.
  EXPECT_EQ(lines[3], "       2       1 -1.7000000E+38  2.0000000E+01  0.0000000E+00  0.0000000E+00 ");
  EXPECT_EQ(lines[7].substr(0, 16), "       3       2");
}

// Saved peaks replace an old file only whole: a file the disk does not take
// (here a size limit) leaves the old one, naming the file and the reason.
TEST(GridEditing, ASaveThatFailsKeepsTheOldFile) {
  GridPeakArrays g = grid(3, 2, [](int i, int j) { return std::pair{10.0 * i, 20.0 * j}; });
  const auto file = test_temp_path("kept_peaks");
  // The temporary stream is closed at the end of this statement, so the old text is on disk before
  // the save starts.
  std::ofstream(file) << "old\n";
  ConsoleCapture console(file.string() + "\n");
  int status = ST_GOOD();
  {
    // The two heading lines alone exceed 100 bytes, so the write fails whatever the number of
    // holes. The inner block keeps the limit to the save itself.
    FileSizeLimit limit(100);
    KYT_SAVE2DPEAKS(g, status);
  }
  EXPECT_EQ(status, kIoBase + 1010);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "old\n");
  EXPECT_TRUE(contains(console.output(),
                       "WARNING: Error in writing file " + file.string() + ": File too large"))
      << console.output();
  std::filesystem::remove(file);
}

TEST(GridEditing, ViewWalksTheGridWithTheDefaults) {
  GridPeakArrays g = grid(2, 2, [](int i, int j) { return std::pair{1.0 * i, 10.0 * j}; });
  // Each view takes two empty answers, column and row, so ten of them make five views before the
  // 0. The defaults step along the row, then to the next row, and return to (1, 1) after the last
  // hole.
  ConsoleCapture console("\n\n\n\n\n\n\n\n\n\n0\nNO\n");
  int status = ST_GOOD();
  KYT_VIEW2DPEAKS(g, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  const std::vector<std::string> expected = {"1.0000     10.0000", "2.0000     10.0000",
                                             "1.0000     20.0000", "2.0000     20.0000",
                                             "1.0000     10.0000"};
  std::size_t at = 0;
  for (const auto& e : expected) {
    // Each search starts past the previous match, which checks the order as well. It also makes
    // the fifth entry a second occurrence of the first hole's line.
    at = out.find(e, at);
    ASSERT_NE(at, std::string::npos) << e << "\n" << out;
    ++at;
  }
}

// ------------------------------------------------------------ hole profile

struct ProfileMemory {
  // The memory starts with recognisable old contents: -1 in the arrays, a title and defined =
  // false. A refused command must leave them in place.
  static constexpr int kMax = 64;
  int xnum = 0, ynum = 0, xs = 0, ys = 0, xe = 0, ye = 0;
  std::vector<float> x_axis = std::vector<float>(kMax, -1.0f), y_axis = std::vector<float>(kMax, -1.0f);
  std::vector<float> data = std::vector<float>(kMax * kMax, -1.0f);
  std::string title = "old", xlabel, ylabel, zlabel;
  bool defined = false;
  // The command writes through this view into the object itself, so the object must outlive the
  // call.
  GridMemoryOut out() {
    return {xnum, ynum, x_axis.data(), y_axis.data(), data.data(), xs, ys, xe, ye, title, xlabel, ylabel,
            zlabel, defined};
  }
};

// The profile size and sub-pixels proposed are those of a fresh run.
class GridProfile : public ::testing::Test {
 protected:
  void SetUp() override { KYT_GRID_SETTINGS = KytGridSettings{}; }
};

TEST_F(GridProfile, DefaultProfileCentreHoldsTheMeanOfTheCentrePixels) {
  constexpr int n = ProfileMemory::kMax;
  std::vector<float> image(n * n), axis(n);
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) image[ma_index(c, r, n)] = static_cast<float>(c + 1000 * r);
  for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  GridPeakArrays g = grid(2, 2, [](int i, int j) { return std::pair{10.3 + 20.0 * i, 12.8 + 15.0 * j}; });
  g.x[g.at(2, 2)] = kGridMissing;
  ProfileMemory m;
  ConsoleCapture console("\n\n");
  int status = ST_GOOD();
  KYT_LEARNPROFILE(n, n, 1, 1, n, n, axis.data(), axis.data(), image.data(), g, m.out(), status);
  ASSERT_EQ(status, ST_GOOD());
  // The profile is 55 elements a side, which puts its middle at element (55 + 1) / 2 = 28, the one
  // read below.
  EXPECT_EQ(m.xnum, 55);
  EXPECT_EQ(m.ye, 55);
  EXPECT_TRUE(m.defined);
  EXPECT_EQ(m.title, "Average Peak Profile");
  // Holes at (30.3, 27.8), (50.3, 27.8), (30.3, 42.8): pixels (31, 28), (51, 28), (31, 43).
  const double mean = ((31 + 28000) + (51 + 28000) + (31 + 43000)) / 3.0;
  // The mean is (31 + 51 + 31) / 3 + 1000 x (28 + 28 + 43) / 3 = 33037.67. The fourth hole is
  // marked as missing and enters neither the sum nor the divisor.
  EXPECT_NEAR(m.data[ma_index(28, 28, n)], mean, 0.01);
  EXPECT_FLOAT_EQ(m.x_axis[0], 0.5f);
  EXPECT_FLOAT_EQ(m.y_axis[54], 54.5f);
}

TEST_F(GridProfile, NothingToAverageOrTooLargeLeavesTheMemory) {
  constexpr int n = ProfileMemory::kMax;
  std::vector<float> image(n * n, 1.0f), axis(n, 0.5f);
  for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  // The marker is put in X alone and Y is a normal 0, so X by itself must be enough to rule a hole
  // out.
  GridPeakArrays none = grid(2, 2, [](int, int) { return std::pair{kGridMissing, 0.0f}; });
  GridPeakArrays one = grid(2, 2, [](int i, int j) { return std::pair{10.0 * i, 10.0 * j}; });
  struct Case {
    const GridPeakArrays* g;
    const char* answers;
    const char* warning;
  };
  // 13 pixels with 5 sub-pixels make 65 elements a side, one more than the 64 the memory holds.
  // Both refusals are warnings, so status stays good.
  for (const Case c : {Case{&none, "\n\n", "WARNING: No grid peaks have been found"},
                       Case{&one, "13\n5\n", "WARNING: Program arrays are not big enough"}}) {
    ProfileMemory m;
    ConsoleCapture console(c.answers);
    int status = ST_GOOD();
    KYT_LEARNPROFILE(n, n, 1, 1, n, n, axis.data(), axis.data(), image.data(), *c.g, m.out(), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(contains(console.output(), c.warning));
    EXPECT_EQ(m.xnum, 0);
    EXPECT_FALSE(m.defined);
    EXPECT_EQ(m.data[0], -1.0f);
  }
}

// ------------------------------------------------------------ spline fit

struct Surfaces {
  GridSplineSurface x, y;
  Surfaces() {
    for (GridSplineSurface* s : {&x, &y}) {
      s->x_knots.assign(200, 7.0f);
      s->y_knots.assign(200, 7.0f);
      // A cubic spline has four coefficients fewer than knots in each direction, so 200 knots need
      // 196 x 196. The value 7 marks elements the fit has not touched.
      s->coefficients.assign(196 * 196, 7.0f);
    }
  }
};

TEST(GridFit, KnotEstimates) {
  // The estimate stays between two bounds. Six holes give 8, the least a cubic spline can have
  // with four knots at each end, and 400 holes are held at the 200 available.
  EXPECT_EQ(kyt_grid_knot_estimate(21, 200), 18);
  EXPECT_EQ(kyt_grid_knot_estimate(6, 200), 8);
  EXPECT_EQ(kyt_grid_knot_estimate(400, 200), 200);
}

TEST(GridFit, ExactDistortionsFitPerfectly) {
  GridPeakArrays g = grid(6, 6, [](int i, int j) { return std::pair{20.0 * i, 20.0 * j}; });
  Surfaces s;
  bool success = false;
  ConsoleCapture console;
  int status = ST_GOOD();
  // The holes span 20 to 120 but the fit is asked for 0 to 140. The end knots checked below must
  // lie on these outer limits, so that the surface is defined up to the edges.
  KYT_KYTROGRID(g, 0.1f, 0.0f, 0.0f, 140.0f, 140.0f, 200, 200, success, s.x, s.y, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(success);
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "INFO: Average position discrepancy =  0.00000E+00")) << out;
  // All distortions are equal here, so the hole reported as lowest is the first one, (1, 1).
  EXPECT_TRUE(contains(out, "INFO: Lowest X-distortion =   0.00000E+00 at grid position (X/Y)    1   1"))
      << out;
  EXPECT_EQ(s.x.x_knots[0], 0.0f);
  EXPECT_EQ(s.x.x_knots[static_cast<std::size_t>(s.x.num_x_knots - 1)], 140.0f);
}

// Measured distortions of several waves over the grid with noise of 0.15
// pixels: a smoothing fit for an average discrepancy D leaves, at the 400
// holes, a root-mean-square residual of D (its sum of squares is N D^2),
// worked out here from the fitted surfaces at the holes.
TEST(GridFit, NoisyDistortionsAreSmoothedToTheRequiredDiscrepancy) {
  GridPeakArrays g = grid(20, 20, [](int i, int j) { return std::pair{20.0 * i, 20.0 * j}; }, 20);
  unsigned seed = 12345u;
  const auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, so the quotient runs from 0 to just below 2 and the noise from
    // -0.15 to just below 0.15. The fixed seed gives the same noise in each run.
    return 0.15 * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
  };
  for (int j = 1; j <= 20; ++j)
    for (int i = 1; i <= 20; ++i) {
      const std::size_t k = g.at(i, j);
      g.x_distortion[k] = static_cast<float>(
          0.5 * std::sin(g.x[k] / 15.0) * std::cos(g.y[k] / 20.0) + noise());
      g.y_distortion[k] = static_cast<float>(
          0.4 * std::cos(g.x[k] / 25.0) * std::sin(g.y[k] / 12.0) + noise());
    }
  for (const float d : {0.1f, 0.2f}) {
    Surfaces s;
    bool success = false;
    ConsoleCapture console;
    int status = ST_GOOD();
    KYT_KYTROGRID(g, d, 0.0f, 0.0f, 420.0f, 420.0f, 200, 200, success, s.x, s.y, status);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_TRUE(success) << console.output();
    for (int which = 0; which < 2; ++which) {
      const GridSplineSurface& f = which == 0 ? s.x : s.y;
      const std::vector<float>& measured = which == 0 ? g.x_distortion : g.y_distortion;
      double sum = 0.0;
      for (int j = 1; j <= 20; ++j)
        for (int i = 1; i <= 20; ++i) {
          const std::size_t k = g.at(i, j);
          float value = 0.0f;
          // The evaluation needs the knot counts the fit settled on, not the 200 reserved, because
          // the coefficients are packed to (knots - 4) in each direction.
          MA_CAL_NBCUBSPLINE(f.num_x_knots, f.num_x_knots, f.x_knots.data(), f.num_y_knots,
                             f.num_y_knots, f.y_knots.data(),
                             (f.num_x_knots - 4) * (f.num_y_knots - 4), f.coefficients.data(),
                             g.x[k], g.y[k], value, status);
          sum += (value - measured[k]) * (value - measured[k]);
        }
      // For d = 0.1 the squares should sum to 400 x 0.01 = 4, and sqrt(4 / 400) is 0.1 again.
      // Lower residuals fail as well, since they would mean that the fit follows the noise.
      EXPECT_NEAR(std::sqrt(sum / 400.0), d, 0.01 * d) << d << " " << which;
    }
  }
}

TEST(GridFit, FewerThanSixteenHolesLeaveTheSplineAlone) {
  // 3 x 5 = 15 holes are one short of the 4 x 4 = 16 that a bicubic surface needs.
  GridPeakArrays g = grid(3, 5, [](int i, int j) { return std::pair{20.0 * i, 20.0 * j}; });
  Surfaces s;
  // success starts as true so that the routine has to clear it.
  bool success = true;
  ConsoleCapture console;
  int status = ST_GOOD();
  KYT_KYTROGRID(g, 0.1f, 0.0f, 0.0f, 140.0f, 140.0f, 200, 200, success, s.x, s.y, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(success);
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "WARNING: Spline fit to X-distortion function failed:"));
  EXPECT_TRUE(contains(out, "         Invalid calling arguments"));
  EXPECT_EQ(s.x.x_knots[0], 7.0f);
  EXPECT_EQ(s.y.coefficients[0], 7.0f);
}

TEST(GridFit, ResidualsOfAGridLargerThanTheImageAreRefused) {
  // Six columns exceed the 5 x 5 image arrays while five rows just fit, so the refusal carries the
  // code for columns.
  GridPeakArrays g = lattice(6, 5, 0.0, 0.0);
  Surfaces s;
  std::vector<float> axis(5, -1.0f), data(25, -1.0f);
  int xs = 0, ys = 0, xe = 0, ye = 0;
  std::string title = "old";
  ConsoleCapture console("YES\n");
  int status = ST_GOOD();
  KYT_RESIDUALS(g, s.x.view(), s.y.view(), 200, 200, 5, 5, axis.data(), axis.data(), data.data(), xs, ys,
                xe, ye, title, status);
  EXPECT_EQ(status, kKytBase + 5);
  EXPECT_EQ(data[0], -1.0f);
  EXPECT_EQ(title, "old");
}

// ------------------------------------------------------------ false peak

class FalsePeak : public MacroGraphicsTest {};

TEST_F(FalsePeak, CopiesTheNeighbourOneStepBackInsideTheRegionOnly) {
  constexpr int n = 40;
  // Axes of 2 units per pixel: the clicks are data coordinates.
  std::vector<float> axis(n), data(n * n);
  // Pixel coordinate p is at 2p in data units, so the click at 41 means 20.5 and the one at 61
  // means 30.5. The step between the holes is thus 10 pixels.
  for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = 2.0f * (i + 0.5f);
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) {
      const float dx = c - 0.5f - 20.5f, dy = r - 0.5f - 20.5f;
      // The slope of 0.01 per column gives neighbouring background pixels different values, so a
      // copy taken one column off would exceed the tolerance of 1e-3.
      data[ma_index(c, r, n)] = 10.0f + 500.0f * std::exp(-(dx * dx + dy * dy) / 8.0f) + 0.01f * c;
    }
  const std::vector<float> before = data;
  // Hole at pixel (20.5, 20.5), its neighbour 10 pixels right, background
  // clicked outside the region (taken at the region's corner).
  play({"1", "41", "41", "1", "61", "41", "1", "1", "1"});
  KYT_FALSEPEAK(n, n, 9, 5, 35, 35, axis.data(), axis.data(), "Grid", "X", "Y", "Z", data.data(),
                status);
  ASSERT_EQ(status, ST_GOOD());
  const float background = before[ma_index(9, 5, n)];
  // The false hole is centred on pixel (11, 21), painted over 6..16 x 16..26
  // cut to the region's columns 9 and up.
  EXPECT_NEAR(data[ma_index(11, 21, n)], before[ma_index(11, 21, n)] + before[ma_index(21, 21, n)] - background,
              1e-3f);
  EXPECT_NEAR(data[ma_index(13, 19, n)], before[ma_index(13, 19, n)] + before[ma_index(23, 19, n)] - background,
              1e-3f);
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) {
      // The full patch reaches 5 pixels, half the step, to each side of (11, 21). Columns 6 to 8
      // lie outside the region and must stay as they were, like everything else beyond the patch.
      const bool painted = c >= 9 && c <= 16 && r >= 16 && r <= 26;
      if (!painted) {
        EXPECT_EQ(data[ma_index(c, r, n)], before[ma_index(c, r, n)]) << c << "," << r;
      }
    }
}

}  // namespace
