// The click read-out and the intensity scaling: what a click on the image,
// on a graph and on the colour-scale bar shows and sets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"
#include "tilted_cone.h"

namespace {

constexpr int kNx = 120, kNy = 10;

// d (Angstroms) for a position R metres from the beam centre, worked out in
// double precision.
double d_angstroms(double r, double distance, double wavelength) {
  return wavelength / (2.0 * std::sin(std::atan(r / distance) / 2.0)) * 1.0e10;
}

class ClickReadOut : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    for (int i = 0; i < kNx; ++i) xaxis[i] = i + 0.5f;
    for (int i = 0; i < kNy; ++i) yaxis[i] = i + 0.5f;
    data.resize(kNx * kNy);
    for (int y = 1; y <= kNy; ++y)
      for (int x = 1; x <= kNx; ++x) data[ma_index(x, y, kNx)] = float(10 * y + x);
    GS_SET_IMAGESCALE(0, 0.0f, 1.0f, status);
    OV_SET_LOGZSCALING(false, status);
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    std::filesystem::remove(macro);
    OffscreenGraphicsTest::TearDown();
  }
  void geometry(float xbc, float ybc, float distance, float wavelength, float rotation = 0.0f,
                float tilt = 0.0f) {
    int retstat = 0;
    IO_SET_RKEYVALUE("TILT_ROTATION", rotation, retstat, status);
    IO_SET_RKEYVALUE("TILT_ANGLE", tilt, retstat, status);
    IO_SET_RKEYVALUE("X_BEAM_CENTRE", xbc, retstat, status);
    IO_SET_RKEYVALUE("Y_BEAM_CENTRE", ybc, retstat, status);
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", distance, retstat, status);
    IO_SET_RKEYVALUE("WAVELENGTH", wavelength, retstat, status);
  }
  void plot(int ys = 1, int ye = kNy, const char* xlabel = "X") {
    roi_ys = ys;
    roi_ye = ye;
    label = xlabel;
    GS_PLOT(kNx, kNy, data.data(), xaxis, yaxis, 1, ys, kNx, ye, "T", label, ylabel, "Z", status);
    ASSERT_EQ(status, ST_GOOD());
    screen->wipe();
  }
  void click(float x, float y) {
    KYT_CLICK(kNx, kNy, 1, roi_ys, kNx, roi_ye, xaxis, yaxis, data.data(), "T", label, ylabel, "Z",
              x, y, 1.0e-4f, 1.0e-4f, update_image, update_menu, status);
  }
  // The text drawn last that begins with PREFIX ("" when none).
  std::string line(const std::string& prefix) const {
    std::string found;
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.rfind(prefix, 0) == 0) found = c.text;
    return found;
  }
  // The window pixel of a page position.
  void push_page_click(float x, float y) {
    const float side = float(std::max(screen->width(), screen->height()));
    screen->push_click(int(std::lround(x * side)), int(std::lround(screen->height() - y * side)));
  }
  void play(const std::vector<std::string>& lines) {
    macro = test_temp_path("click");
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  void zscale_menu() {
    KYT_GUI_ZSCALE(false, kNx, kNy, kNx, kNy, xaxis, yaxis, data.data(), nullptr, "T", "X", "Y",
                   "Z", 1, 1, kNx, kNy, 1.0e-4f, 1.0e-4f, false, 0.0f, 0.0f, status);
  }

  float xaxis[kNx] = {}, yaxis[kNy] = {};
  std::vector<float> data;
  int roi_ys = 1, roi_ye = kNy;
  std::string label = "X", ylabel = "Y";
  bool update_image = true, update_menu = true;
  std::filesystem::path macro;
};

TEST_F(ClickReadOut, ImagePixelValueAndDSpacing) {
  geometry(10.0f, 5.0f, 0.1f, 1.0e-10f);
  plot();
  struct Case {
    float x, y;
    int ix, iy;
  };
  // Pixel i covers i-1 to i; the right and upper edges are the last pixel.
  for (const Case c : {Case{5.2f, 3.7f, 6, 4}, Case{0.0f, 0.0f, 1, 1},
                       Case{120.0f, 10.0f, 120, 10}, Case{119.99f, 9.5f, 120, 10}}) {
    screen->wipe();
    click(c.x, c.y);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FALSE(update_image);
    EXPECT_FALSE(update_menu);
    EXPECT_EQ(line(" X = "), " X = " + IO_ITOC(c.ix)) << c.x;
    EXPECT_EQ(line(" Y = "), " Y = " + IO_ITOC(c.iy)) << c.y;
    EXPECT_EQ(line("  I = "), "  I = " + IO_RTOC(float(10 * c.iy + c.ix))) << c.x;
  }
  // 100 pixels of 0.1 mm right of the beam centre at 0.1 m, 1 Angstrom.
  screen->wipe();
  click(110.0f, 5.0f);
  const std::string d = line("  d = ");
  ASSERT_FALSE(d.empty());
  EXPECT_NEAR(std::stod(d.substr(6)), d_angstroms(0.01, 0.1, 1.0e-10), 2.0e-4);
  // On the beam centre no d-spacing can be formed.
  screen->wipe();
  click(10.0f, 5.0f);
  EXPECT_EQ(line("  d = "), "  d = N.A.");
  // Off the drawn data window nothing is written.
  screen->wipe();
  click(130.0f, 5.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->count("text"), 0);
}

// With a tilted detector kept, the d-spacing at a click is that of the cone
// through the clicked point, on the side turned away from the sample and on
// the side turned towards it (the untilted radius is 1 to 16 % off).
TEST_F(ClickReadOut, DSpacingOfATiltedDetector) {
  constexpr double kDeg = 3.14159265358979 / 180.0;
  struct Case {
    double rotation_deg, tilt_deg;
    float x, y;
  };
  for (const Case c : {Case{0.0, 20.0, 110.0f, 5.0f}, Case{180.0, 20.0, 110.0f, 5.0f},
                       Case{30.0, 20.0, 60.0f, 10.0f}, Case{-75.0, 35.0, 2.0f, 0.5f}}) {
    SCOPED_TRACE(c.rotation_deg);
    geometry(10.0f, 5.0f, 0.1f, 1.0e-10f, float(c.rotation_deg * kDeg), float(c.tilt_deg * kDeg));
    plot();
    click(c.x, c.y);
    ASSERT_EQ(status, ST_GOOD());
    const std::string d = line("  d = ");
    ASSERT_FALSE(d.empty());
    const double expected = tilted_cone_d((c.x - 10.0) * 1.0e-4, (c.y - 5.0) * 1.0e-4, 0.1,
                                          1.0e-10, c.rotation_deg * kDeg, c.tilt_deg * kDeg);
    EXPECT_NEAR(std::stod(d.substr(6)), expected, 1.0e-4 * expected);
  }
}

// A click on a cake reads out the cake's radial value in its own unit and
// the azimuth, not bin numbers; so does a radius-azimuth image, whose axes
// are the other way round.  Each row: the axis labels, the axes' values,
// the clicked point and the lines expected.
TEST_F(ClickReadOut, CakeReadsOutItsRadialValueAndAzimuth) {
  geometry(10.0f, 5.0f, 0.1f, 1.0e-10f);
  struct Case {
    const char *xlabel, *ylabel;
    float x0, xstep, y0, ystep;  // axis value of element k: x0 + (k - 0.5) xstep
    float x, y;
    std::string x_line, y_line;
  };
  const Case cases[] = {
      {"2-Theta Angle (Degrees)", "Azimuth (Degrees)", 10.0f, 0.25f, -180.0f, 36.0f, 21.3f,
       -50.0f, " 2-theta = " + IO_RTOC(21.3f) + " degrees", " Azimuth = " + IO_RTOC(-50.0f) + " degrees"},
      {"Q (Inverse Nanometres)", "Azimuth (Degrees)", 5.0f, 0.1f, 0.0f, 36.0f, 12.05f, 100.0f,
       " Q = " + IO_RTOC(12.05f) + " nm-1", " Azimuth = " + IO_RTOC(100.0f) + " degrees"},
      {"D-spacing (Angstroms)", "Azimuth (Degrees)", 1.0f, 0.02f, 0.0f, 36.0f, 2.5f, 300.0f,
       " D-spacing = " + IO_RTOC(2.5f) + " Angstroms", " Azimuth = " + IO_RTOC(300.0f) + " degrees"},
      {"Radial Distance (mm)", "Azimuth (Degrees)", 0.0f, 0.1f, 0.0f, 36.0f, 7.7f, 12.0f,
       " Radius = " + IO_RTOC(7.7f) + " mm", " Azimuth = " + IO_RTOC(12.0f) + " degrees"},
      {"Azimuth (Degrees)", "2-Theta Angle (Degrees)", 0.0f, 3.0f, 0.0f, 3.0f, 200.0f, 17.5f,
       " Azimuth = " + IO_RTOC(200.0f) + " degrees", " 2-theta = " + IO_RTOC(17.5f) + " degrees"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xlabel);
    for (int i = 0; i < kNx; ++i) xaxis[i] = c.x0 + (i + 0.5f) * c.xstep;
    for (int j = 0; j < kNy; ++j) yaxis[j] = c.y0 + (j + 0.5f) * c.ystep;
    ylabel = c.ylabel;
    plot(1, kNy, c.xlabel);
    click(c.x, c.y);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(line(c.x_line.substr(0, c.x_line.find('=') + 2)), c.x_line);
    EXPECT_EQ(line(c.y_line.substr(0, c.y_line.find('=') + 2)), c.y_line);
    EXPECT_EQ(line(" X = "), "");
    EXPECT_EQ(line(" Y = "), "");
    EXPECT_FALSE(line("  I = ").empty());
  }
  // On the 2-theta cake the d-spacing is that of the clicked 2-theta.
  for (int i = 0; i < kNx; ++i) xaxis[i] = 10.0f + (i + 0.5f) * 0.25f;
  for (int j = 0; j < kNy; ++j) yaxis[j] = -180.0f + (j + 0.5f) * 36.0f;
  ylabel = "Azimuth (Degrees)";
  plot(1, kNy, "2-Theta Angle (Degrees)");
  click(21.3f, -50.0f);
  const std::string d = line("  d = ");
  ASSERT_FALSE(d.empty());
  EXPECT_NEAR(std::stod(d.substr(6)), 1.0 / (2.0 * std::sin(21.3 / 2.0 * M_PI / 180.0)), 2e-4);
}

// The box never covers the picture's title.  On the landscape page an
// image of 17 x 10 pixels keeps its aspect, so its long title sits just
// where the box hangs from the message region's top (the box would erase
// the title's top half); on the portrait page a graph of one row has its
// title in the box's rows.  Every pixel of the title is as it was after a
// click; a short title leaves the box where it always was.
TEST_F(ClickReadOut, BoxLeavesTheTitleWhole) {
  const std::string title =
      "Polygon statistics on the image of a long file name: /data/run/sample_0001_dark.tif";
  for (const bool image : {true, false}) {
    SCOPED_TRACE(image ? "image" : "graph");
    GS_CLOSE_GRAPHICS(status);
    gs_open_graphics(image ? std::vector<std::string>{"kytro", "-landscape"}
                           : std::vector<std::string>{"kytro"},
                     status);
    ASSERT_EQ(status, ST_GOOD());
    screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
    ASSERT_NE(screen, nullptr);
    const int xe = image ? 17 : kNx, ye = image ? kNy : 1;
    GS_PLOT(kNx, kNy, data.data(), xaxis, yaxis, 1, 1, xe, ye, title, "X", "Y", "Z", status);
    ASSERT_EQ(status, ST_GOOD());
    float px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    GS_INQ_DGPP(px1, py1, px2, py2, status);
    const std::vector<std::uint32_t> before = screen->pixels();
    // The title: the dark pixels above the picture, up to the page top.
    const int w = screen->width();
    const float side = float(std::max(screen->width(), screen->height()));
    const int picture_top_row = int(std::lround(screen->height() - py2 * side));
    std::vector<std::size_t> title_pixels;
    for (int row = 0; row < picture_top_row - 8; ++row)
      for (int col = 0; col < w; ++col)
        if (before[std::size_t(row) * w + col] != 0xFFFFFFu)
          title_pixels.push_back(std::size_t(row) * w + col);
    ASSERT_GT(title_pixels.size(), 100u);
    KYT_CLICK(kNx, kNy, 1, 1, xe, ye, xaxis, yaxis, data.data(), title, "X", "Y", "Z", 5.2f,
              image ? 3.7f : 30.0f, 1.0e-4f, 1.0e-4f, update_image, update_menu, status);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_FALSE(line(" X = ").empty());
    int changed = 0;
    for (std::size_t k : title_pixels) changed += screen->pixels()[k] != before[k];
    EXPECT_EQ(changed, 0);
    screen->wipe();
  }
}

// The box goes inside the picture's frame, at its top corner away from the
// click: every pixel the click changes lies there, so that the title, the
// axes' numbers and the power of ten of a graph of large values ("*10E4"
// at the top of its Y axis) stay in view, and so does the clicked point.
TEST_F(ClickReadOut, BoxStaysInsideThePictureAwayFromTheClick) {
  const float side = float(std::max(screen->width(), screen->height()));
  struct Case {
    const char* what;
    int ye;
    float scale, x, y;
  };
  for (const Case c : {Case{"image, click on the left", kNy, 1.0f, 5.2f, 3.7f},
                       Case{"image, click on the right", kNy, 1.0f, 110.2f, 3.7f},
                       Case{"graph of large values", 1, 1000.0f, 30.0f, 15000.0f}}) {
    SCOPED_TRACE(c.what);
    for (float& v : data) v *= c.scale;
    GS_PLOT(kNx, kNy, data.data(), xaxis, yaxis, 1, 1, kNx, c.ye, "T", "X", "Y", "Z", status);
    for (float& v : data) v /= c.scale;
    ASSERT_EQ(status, ST_GOOD());
    if (c.scale > 1.0f) {
      ASSERT_FALSE(line("*10E").empty());
    }
    float px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    GS_INQ_DGPP(px1, py1, px2, py2, status);
    const float x_click = OV_WC2PC(true, c.x, status);
    const std::vector<std::uint32_t> before = screen->pixels();
    KYT_CLICK(kNx, kNy, 1, 1, kNx, c.ye, xaxis, yaxis, data.data(), "T", "X", "Y", "Z", c.x, c.y,
              1.0e-4f, 1.0e-4f, update_image, update_menu, status);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_FALSE(line(" X = ").empty());
    // The columns of the frame's half away from the click, and its rows.
    const bool right = x_click < 0.5f * (px1 + px2);
    const float left_edge = right ? 0.5f * (px1 + px2) : px1;
    const float right_edge = right ? px2 : 0.5f * (px1 + px2);
    const int w = screen->width();
    int changed = 0, outside = 0;
    for (int row = 0; row < screen->height(); ++row)
      for (int col = 0; col < w; ++col) {
        const std::size_t k = std::size_t(row) * w + col;
        if (screen->pixels()[k] == before[k]) continue;
        ++changed;
        const float u = float(col) / side, v = float(screen->height() - row) / side;
        outside += u < left_edge || u > right_edge || v < py1 || v > py2;
      }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(outside, 0);
    screen->wipe();
  }
}

// In a frame too narrow for the box to keep clear of a click near its top
// middle, the box goes to a bottom corner: the clicked point stays in view.
TEST_F(ClickReadOut, BoxInANarrowFrameLeavesTheClickedPointInView) {
  GS_PLOT(kNx, kNy, data.data(), xaxis, yaxis, 1, 1, 3, kNy, "T", "X", "Y", "Z", status);
  ASSERT_EQ(status, ST_GOOD());
  float px1 = 0, py1 = 0, px2 = 0, py2 = 0;
  GS_INQ_DGPP(px1, py1, px2, py2, status);
  const float x = 1.6f, y = 9.8f;
  const float side = float(std::max(screen->width(), screen->height()));
  const int col = int(OV_WC2PC(true, x, status) * side);
  const int row = screen->height() - int(OV_WC2PC(false, y, status) * side);
  const std::vector<std::uint32_t> before = screen->pixels();
  KYT_CLICK(kNx, kNy, 1, 1, 3, kNy, xaxis, yaxis, data.data(), "T", "X", "Y", "Z", x, y, 1.0e-4f,
            1.0e-4f, update_image, update_menu, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_FALSE(line(" X = ").empty());
  int changed = 0, near_click = 0, outside = 0;
  for (int r = 0; r < screen->height(); ++r)
    for (int c = 0; c < screen->width(); ++c) {
      const std::size_t k = std::size_t(r) * std::size_t(screen->width()) + std::size_t(c);
      if (screen->pixels()[k] == before[k]) continue;
      ++changed;
      near_click += std::abs(r - row) <= 3 && std::abs(c - col) <= 3;
      const float u = float(c) / side, v = float(screen->height() - r) / side;
      outside += u < px1 || u > px2 || v < py1 || v > py2;
    }
  EXPECT_GT(changed, 100);
  EXPECT_EQ(near_click, 0) << "frame " << px1 << " to " << px2;
  // The box lies inside the frame, not below it.
  EXPECT_EQ(outside, 0) << "frame " << py1 << " to " << py2;
}

// The box of the last click is erased (the picture under it put back)
// before the next is drawn: on a scan a click on the left puts the box on
// the right, a click on the right then puts it on the left, and nothing of
// the first box is left over the right half.  A picture drawn since the
// last click is left as it is.
TEST_F(ClickReadOut, TheLastBoxIsErasedBeforeTheNextIsDrawn) {
  GS_PLOT(kNx, kNy, data.data(), xaxis, yaxis, 1, 1, kNx, 1, "T", "X", "Y", "Z", status);
  ASSERT_EQ(status, ST_GOOD());
  float px1 = 0, py1 = 0, px2 = 0, py2 = 0;
  GS_INQ_DGPP(px1, py1, px2, py2, status);
  const float side = float(std::max(screen->width(), screen->height()));
  const auto changed_right_of_middle = [&](const std::vector<std::uint32_t>& before) {
    int n = 0;
    for (int r = 0; r < screen->height(); ++r)
      for (int c = 0; c < screen->width(); ++c) {
        const std::size_t k = std::size_t(r) * std::size_t(screen->width()) + std::size_t(c);
        n += screen->pixels()[k] != before[k] && float(c) / side > 0.5f * (px1 + px2);
      }
    return n;
  };
  const std::vector<std::uint32_t> picture = screen->pixels();
  for (const float x : {20.0f, 100.0f}) {
    KYT_CLICK(kNx, kNy, 1, 1, kNx, 1, xaxis, yaxis, data.data(), "T", "X", "Y", "Z", x, 15.0f,
              1.0e-4f, 1.0e-4f, update_image, update_menu, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  EXPECT_EQ(changed_right_of_middle(picture), 0);
  // The picture drawn again (falling values: the curve leaves the top right
  // corner) after a click on the left: the next click puts back nothing of
  // the old picture.
  KYT_CLICK(kNx, kNy, 1, 1, kNx, 1, xaxis, yaxis, data.data(), "T", "X", "Y", "Z", 20.0f, 15.0f,
            1.0e-4f, 1.0e-4f, update_image, update_menu, status);
  for (float& v : data) v = 300.0f - v;
  GS_PLOT(kNx, kNy, data.data(), xaxis, yaxis, 1, 1, kNx, 1, "T", "X", "Y", "Z", status);
  const std::vector<std::uint32_t> redrawn = screen->pixels();
  KYT_CLICK(kNx, kNy, 1, 1, kNx, 1, xaxis, yaxis, data.data(), "T", "X", "Y", "Z", 100.0f,
            30.0f, 1.0e-4f, 1.0e-4f, update_image, update_menu, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(changed_right_of_middle(redrawn), 0);
}

// The box stays while the menu waits and goes when the menu's next choice
// is read, before the command chosen asks its first question.
TEST_F(ClickReadOut, TheBoxGoesWhenTheNextChoiceIsRead) {
  GS_PLOT(kNx, kNy, data.data(), xaxis, yaxis, 1, 1, kNx, 1, "T", "X", "Y", "Z", status);
  ASSERT_EQ(status, ST_GOOD());
  const std::vector<std::uint32_t> picture = screen->pixels();
  KYT_CLICK(kNx, kNy, 1, 1, kNx, 1, xaxis, yaxis, data.data(), "T", "X", "Y", "Z", 20.0f, 15.0f,
            1.0e-4f, 1.0e-4f, update_image, update_menu, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_NE(screen->pixels(), picture);
  play({"OUTPUT"});
  const std::vector<std::string> items = {"OUTPUT", "EXIT"};
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  gs_menu_loop_choice(2, 2, items, 2, type, command, x, y, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "OUTPUT");
  EXPECT_EQ(screen->pixels(), picture);
}

TEST_F(ClickReadOut, GraphCoordinatesAndTwoThetaDSpacing) {
  geometry(10.0f, 5.0f, 0.1f, 1.5e-10f);
  for (const char* xlabel : {"2-Theta Angle (Degrees)", "2-Theta Angle"}) {
    plot(3, 3, xlabel);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GS_INQ_DDDR(x1, y1, x2, y2, status);
    click(20.0f, 0.5f * (y1 + y2));
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(line(" X = "), " X = " + IO_RTOC(20.0f));
    EXPECT_EQ(line(" Y = "), " Y = " + IO_RTOC(0.5f * (y1 + y2)));
    const std::string d = line("  d = ");
    if (std::string(xlabel) == "2-Theta Angle") {
      EXPECT_TRUE(d.empty());
    } else {
      ASSERT_FALSE(d.empty());
      const double expected = 1.5 / (2.0 * std::sin(10.0 * std::acos(-1.0) / 180.0));
      EXPECT_NEAR(std::stod(d.substr(6)), expected, 1.0e-4);
    }
  }
  // No d-spacing where 2-theta is not above 0 (a scan that starts below
  // it, clicked left of 0 degrees and on it).
  for (int i = 0; i < kNx; ++i) xaxis[i] = -6.0f + 0.25f * float(i);
  plot(3, 3, "2-Theta Angle (Degrees)");
  for (const float x : {-4.0f, 0.0f}) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GS_INQ_DDDR(x1, y1, x2, y2, status);
    click(x, 0.5f * (y1 + y2));
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(line("  d = "), "  d = N.A.") << x;
  }
}

// On an image whose axes are a scan unit (the rows of a file series, a
// cake) the d-spacing comes from the clicked scan value, never from the
// geometry taken as detector pixels; on axes that are neither there is none.
TEST_F(ClickReadOut, DSpacingOfScanAxes) {
  // The geometry would give a d-spacing of its own for detector pixels.
  geometry(10.0f, 5.0f, 0.1f, 0.5e-10f);
  const double pi = std::acos(-1.0);
  struct Case {
    const char *xlabel, *ylabel;
    float x0, dx, y0, dy;  // the axes: centre of the first element, step
    float x, y;            // the click
    double d;              // Angstroms; 0 for no d-spacing line
  };
  const Case cases[] = {
      // A file series: 2-theta across, scans up.
      {"2-Theta Angle (Degrees)", "Scan Number", 2.05f, 0.1f, 0.5f, 1.0f, 13.2f, 4.3f,
       0.5 / (2.0 * std::sin(6.6 * pi / 180.0))},
      // Cakes in Q and in d-spacing, and a 2-theta cake with azimuth across.
      {"Q (Inverse Nanometres)", "Azimuth (Degrees)", 10.1f, 0.2f, -180.0f, 36.0f, 20.0f, 90.0f,
       10.0 * 2.0 * pi / 20.0},
      {"D-spacing (Angstroms)", "Azimuth (Degrees)", 1.01f, 0.02f, -180.0f, 36.0f, 2.5f, 90.0f,
       2.5},
      {"Azimuth (Degrees)", "2-Theta Angle (Degrees)", -179.0f, 3.0f, 5.5f, 1.0f, 0.0f, 10.0f,
       0.5 / (2.0 * std::sin(5.0 * pi / 180.0))},
      // A radial-distance cake, a series of rows of pixels: no d-spacing.
      {"Radial Distance (mm)", "Azimuth (Degrees)", 0.05f, 0.1f, -180.0f, 36.0f, 6.0f, 90.0f,
       0.0},
      {"Columns", "Scan Number", 0.5f, 1.0f, 0.5f, 1.0f, 110.0f, 5.0f, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xlabel);
    for (int i = 0; i < kNx; ++i) xaxis[i] = c.x0 + c.dx * float(i);
    for (int i = 0; i < kNy; ++i) yaxis[i] = c.y0 + c.dy * float(i);
    ylabel = c.ylabel;
    plot(1, kNy, c.xlabel);
    click(c.x, c.y);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FALSE(line("  I = ").empty());
    const std::string d = line("  d = ");
    if (c.d == 0.0) {
      EXPECT_TRUE(d.empty()) << d;
    } else {
      ASSERT_FALSE(d.empty());
      EXPECT_NEAR(std::stod(d.substr(6)), c.d, 1.0e-4 * c.d);
    }
  }
  // The scans of a series in Q and d-spacing on a graph, as in 2-theta.
  for (const Case& c : {cases[1], cases[2]}) {
    for (int i = 0; i < kNx; ++i) xaxis[i] = c.x0 + c.dx * float(i);
    ylabel = "Y";
    plot(3, 3, c.xlabel);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GS_INQ_DDDR(x1, y1, x2, y2, status);
    click(c.x, 0.5f * (y1 + y2));
    const std::string d = line("  d = ");
    ASSERT_FALSE(d.empty()) << c.xlabel;
    EXPECT_NEAR(std::stod(d.substr(6)), c.d, 1.0e-4 * c.d) << c.xlabel;
  }
}

TEST(KytDSpacing, NotFormedWithoutGeometryOnTheBeamCentreOrBehindTheSample) {
  struct Case {
    float x, distance, wavelength, pixel, rotation, tilt;
    bool formed;
  };
  // The last two: a point 1 m from the centre on a detector tilted by 0.35
  // rad, on the side turned away from the sample and on the side turned
  // towards it and past its horizon (0.1 m - 1 m sin 0.35 below 0).
  for (const Case c : {Case{110.0f, 0.1f, 1.0e-10f, 1.0e-4f, 0.0f, 0.0f, true},
                       Case{110.0f, 0.0f, 1.0e-10f, 1.0e-4f, 0.0f, 0.0f, false},
                       Case{110.0f, 0.1f, 0.0f, 1.0e-4f, 0.0f, 0.0f, false},
                       Case{10.0f, 0.1f, 1.0e-10f, 1.0e-4f, 0.0f, 0.0f, false},
                       Case{110.0f, 0.1f, 1.0e-10f, 1.0e-2f, 0.0f, 0.35f, true},
                       Case{110.0f, 0.1f, 1.0e-10f, 1.0e-2f, 3.1415925f, 0.35f, false}}) {
    const KytClickGeometry g{10.0f, 5.0f, c.distance, c.wavelength, c.rotation, c.tilt};
    float d = -1.0f;
    EXPECT_EQ(kyt_d_spacing(c.x, 5.0f, c.pixel, c.pixel, g, d), c.formed)
        << c.x << " " << c.distance << " " << c.wavelength << " " << c.rotation;
    EXPECT_TRUE(std::isfinite(d));
  }
}

TEST(KytZscaleBarRange, LinearAndLogarithmicSelections) {
  struct Case {
    bool log;
    float min, max, low, high;  // the clicks as fractions of the bar 0.2 .. 0.7
    double new_min, new_max;
  };
  const Case cases[] = {
      {false, 0.0f, 100.0f, 0.25f, 0.75f, 25.0, 75.0},
      {false, 0.0f, 100.0f, 0.75f, 0.25f, 25.0, 75.0},  // either order
      // MIN 0 below MAX 50 uses 1.0E-4 before the logarithms.
      {true, 0.0f, 50.0f, 0.0f, 1.0f, 1.0e-4, 50.0},
      {true, 0.0f, 50.0f, 0.5f, 1.0f, std::sqrt(1.0e-4 * 50.0), 50.0},
      // MAX not above 0: 1.0E-10 to 1.0E-9.
      {true, -5.0f, 0.0f, 0.0f, 1.0f, 1.0e-10, 1.0e-9},
      {true, -5.0f, -1.0f, 0.5f, 1.0f, std::sqrt(1.0e-19), 1.0e-9},
      // An empty range is widened by 2 each way.
      {true, 4.0f, 4.0f, 0.0f, 1.0f, 2.0, 8.0},
  };
  for (const Case& c : cases) {
    float lo = 0.0f, hi = 0.0f;
    kyt_zscale_bar_range(c.log, c.min, c.max, 0.2f + 0.5f * c.low, 0.2f + 0.5f * c.high, 0.2f,
                         0.7f, lo, hi);
    EXPECT_NEAR(lo, c.new_min, 1.0e-4 * std::fabs(c.new_min)) << c.log << " " << c.min;
    EXPECT_NEAR(hi, c.new_max, 1.0e-4 * std::fabs(c.new_max)) << c.log << " " << c.min;
  }
}

TEST_F(ClickReadOut, TwoClicksOnTheColourBarSetTheRange) {
  bool draw_bar = false;
  int value = 0;
  GS_INQ_LUT(draw_bar, value, status);
  GS_SET_LUT(true, value, status);
  struct Pick {
    float first, second;  // fractions along the bar
  };
  std::vector<std::pair<float, float>> ranges;
  for (const Pick p : {Pick{0.2f, 0.6f}, Pick{0.6f, 0.2f}}) {
    GS_SET_IMAGESCALE(0, 0.0f, 1.0f, status);
    plot();
    bool drawn = false;
    float bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    GS_INQ_DLUTPC(drawn, bx1, by1, bx2, by2, status);
    ASSERT_TRUE(drawn);
    const float side = float(std::max(screen->width(), screen->height()));
    // Positions on whole window pixels, so that both orders click the same.
    const auto on_bar = [&](float f) { return std::round((bx1 + f * (bx2 - bx1)) * side) / side; };
    const float yb = std::round(0.5f * (by1 + by2) * side) / side;
    push_page_click(on_bar(p.second), yb);
    const float wx = OV_PC2WC(true, on_bar(p.first), status);
    const float wy = OV_PC2WC(false, yb, status);
    click(wx, wy);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_TRUE(update_menu);
    int mode = -1;
    float lo = 0, hi = 0;
    GS_INQ_IMAGESCALE(mode, lo, hi, status);
    EXPECT_EQ(mode, 1);
    ranges.emplace_back(lo, hi);
    // The data run from 11 to 220: linear steps along the bar.
    const float f1 = (on_bar(0.2f) - bx1) / (bx2 - bx1), f2 = (on_bar(0.6f) - bx1) / (bx2 - bx1);
    EXPECT_NEAR(lo, 11.0f + 209.0f * f1, 0.01f);
    EXPECT_NEAR(hi, 11.0f + 209.0f * f2, 0.01f);
    // The keys hold the scaling the menu left.
    int retstat = 0, stored = -1;
    IO_INQ_IKEYVALUE("Z_SCALING_MODE", stored, retstat, status);
    EXPECT_EQ(stored, 1);
  }
  EXPECT_EQ(ranges[0], ranges[1]);
  GS_SET_LUT(draw_bar, value, status);
}

TEST_F(ClickReadOut, MaximumStepsUndoEachOtherAndTheKeysAreStored) {
  plot();
  play({"+ MAXIMUM", "- MAXIMUM", "LOG SCALE", "EXIT"});
  zscale_menu();
  ASSERT_EQ(status, ST_GOOD());
  int mode = -1;
  float lo = 0, hi = 0;
  GS_INQ_IMAGESCALE(mode, lo, hi, status);
  EXPECT_EQ(mode, 1);
  EXPECT_NEAR(lo, 11.0f, 1.0e-3f);
  EXPECT_NEAR(hi, 220.0f, 1.0e-3f);
  int retstat = 0;
  float key = 0.0f;
  IO_INQ_RKEYVALUE("Z_SCALING_MAXIMUM", key, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_NEAR(key, 220.0f, 1.0e-3f);
  bool log = false;
  IO_INQ_LKEYVALUE("Z_SCALING_LOG", log, retstat, status);
  EXPECT_TRUE(log);
  // One-row graphs follow: Y logarithmic, and the user range 11 to 220.
  bool x_linear = false, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  EXPECT_TRUE(x_linear);
  EXPECT_FALSE(y_linear);
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GS_INQ_DDR(x1, y1, x2, y2, status);
  EXPECT_NEAR(y1, 11.0f, 1.0e-3f);
  EXPECT_NEAR(y2, 220.0f, 1.0e-3f);
  OV_SET_LOGZSCALING(false, status);
  GS_SET_DATALOGLIN(true, true, status);
  GS_SET_AUTODDR(true, true, true, true, status);
}

TEST_F(ClickReadOut, UserMinMaxRefusesAnInvertedRange) {
  plot();
  // 50 / 10 is refused (its message box closed with O.K.) and asked again;
  // USER MINIMUM asks the minimum only.
  play({"USER MIN/MAX", "50", "10", "O.K.", "20", "80", "USER MINIMUM", "30", "EXIT"});
  zscale_menu();
  ASSERT_EQ(status, ST_GOOD());
  int mode = -1;
  float lo = 0, hi = 0;
  GS_INQ_IMAGESCALE(mode, lo, hi, status);
  EXPECT_EQ(mode, 2);
  EXPECT_FLOAT_EQ(lo, 30.0f);
  int warnings = 0;
  for (const auto& c : screen->calls())
    if (c.op == "text" && c.text.rfind("WARNING: The minimum of the range", 0) == 0) ++warnings;
  EXPECT_EQ(warnings, 1);
  GS_SET_AUTODDR(true, true, true, true, status);
}

}  // namespace
