// The beam-centre menu, graphical and at the console, answered by played
// macros on the off-screen window (or typed at the console with graphics
// off), and the first rings of the tilt command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "played_macro.h"
#include "console_capture.h"
#include "geometry_menu_test.h"
#include "kyt.h"
#include "temp_file.h"

namespace {

// At 0.1 mm to the pixel, 512.5 pixels are 0.05125 m or 51.25 mm. The menu takes and returns
// metres, while the stored keys are in pixels.
constexpr float kPixel = 1.0e-4f;  // metres
constexpr int kSize = 64;

// The lookup overwrites fallback when the key is stored. A result of -999 therefore tells a test
// that nothing was stored under that name.
float key(const char* name, float fallback = -999.0f) {
  int ret = 0, s = ST_GOOD();
  IO_INQ_RKEYVALUE(name, fallback, ret, s);
  return fallback;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The image arrays the menu is shown with: pixel-centred axes.
struct Image {
  std::vector<float> data = std::vector<float>(kSize * kSize, 1.0f);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kSize * kSize, 0);
  std::vector<float> axis = [] {
    std::vector<float> a(kSize);
    // Element i is the centre of pixel i + 1, so pixel 6 sits at 5.5. The same axis serves for X
    // and Y because the image is square.
    for (int i = 0; i < kSize; ++i) a[static_cast<std::size_t>(i)] = i + 0.5f;
    return a;
  }();
};

// The outcome of one call of the menu.
struct Outcome {
  // No expected method is compared with -99, so a call that leaves the method unset fails the
  // checks on it.
  int method = -99;
  float x_beam = 0, y_beam = 0, r1 = 0, r2 = 0, angle = 0, error = 0;
};

// A test first queues its answers with play(), then calls run(), and last checks the outcome, the
// stored keys and the texts drawn. The image is a member, so a test can change pixels before the
// call.
class BeamCentre : public GeometryMenuTest {
 protected:
  BeamCentre() : GeometryMenuTest("beamcentre_macro") {}
  // The menu from the centre (X, Y) pixels.
  Outcome run(bool gui, float x, float y, bool full_info = false) {
    // The centre is both input and output: it goes in converted to metres, and a menu that changes
    // nothing must hand back the same values. The status is shared by the calls of a test and is
    // not reset here.
    Outcome o;
    o.x_beam = x * kPixel;
    o.y_beam = y * kPixel;
    KYT_BEAMCENTRE(gui, true, kSize, kSize, image.data.data(), image.mask.data(),
                   image.axis.data(), image.axis.data(), 1, 1, kSize, kSize, "Image", "X", "Y",
                   "Z", kPixel, kPixel, full_info, o.method, o.x_beam, o.y_beam, o.r1, o.r2,
                   o.angle, o.error, status);
    return o;
  }
  // Macro lines of N points.
  static std::vector<std::string> points(const std::vector<std::pair<float, float>>& p) {
    // The script holds the number of points, then X and Y on a line each. One point (10, 20) gives
    // "1", "10.000000", "20.000000", and an empty list gives just "0".
    std::vector<std::string> lines = {std::to_string(p.size())};
    for (const auto& [x, y] : p) {
      lines.push_back(std::to_string(x));
      lines.push_back(std::to_string(y));
    }
    return lines;
  }
  static std::vector<std::string> join(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    // The first list is taken by value, so extending it leaves the caller's own list as it was.
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  Image image;
};

TEST_F(BeamCentre, OneClickIsTheCentreInMetresAndIsStoredInPixels) {
  // The point lies far outside the 64-pixel image, which is allowed: a beam centre need not fall
  // on the data.
  play(join({"GRAPHICAL COORDINATE"}, points({{512.5f, 490.25f}})));
  const Outcome o = run(true, 32.0f, 32.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamGraphical);
  EXPECT_FLOAT_EQ(o.x_beam, 0.05125f);
  EXPECT_FLOAT_EQ(o.y_beam, 0.049025f);
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 512.5f);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), 490.25f);
  EXPECT_TRUE(drew("BEAM CENTRE:"));
  EXPECT_TRUE(drew("GRAPHICAL COORDINATE"));
  EXPECT_TRUE(contains(console.output(), "INFO: Beam/symmetry centre (mm) = (  51.25000    ,  49.02500    )"))
      << console.output();
  EXPECT_TRUE(contains(console.output(), "INFO: Beam/symmetry centre (pixels) = (  512.5000    ,  490.2500    )"))
      << console.output();
}

TEST_F(BeamCentre, AveragedPairsIgnoreAnOddLastPointAndAnUnpairedClickChangesNothing) {
  play(join({"AVERAGED GRAPHICAL"}, points({{10, 20}, {30, 40}, {50, 60}})));
  Outcome o = run(true, 5.0f, 5.0f);
  EXPECT_EQ(o.method, kKytBeamAveraged);
  // The first two points average to (20, 30). Had the third been included, the result would be
  // (30, 40).
  EXPECT_NEAR(o.x_beam / kPixel, 20.0f, 1e-4f);
  EXPECT_NEAR(o.y_beam / kPixel, 30.0f, 1e-4f);
  EXPECT_NEAR(key("X_BEAM_CENTRE"), 20.0f, 1e-4f);
  EXPECT_NEAR(key("Y_BEAM_CENTRE"), 30.0f, 1e-4f);

  // One point, or none: no pair, no 0/0 centre, nothing stored.
  for (const auto& clicks : {points({{44, 45}}), points({})}) {
    // The stored centre and the drawn text of the run before would otherwise still be there, and
    // the checks for a missing key and a fresh warning would mean nothing.
    IO_DATABASE = IoDatabase{};
    screen->wipe();
    play(join({"AVERAGED GRAPHICAL"}, clicks));
    o = run(true, 12.0f, 13.0f);
    EXPECT_EQ(status, ST_GOOD());
    // The averaging method was chosen, but without a pair the menu reports that nothing changed,
    // so a caller can rely on the method to tell whether there is a new centre.
    EXPECT_EQ(o.method, kKytBeamNoChange);
    EXPECT_FLOAT_EQ(o.x_beam, 12.0f * kPixel);
    EXPECT_FLOAT_EQ(o.y_beam, 13.0f * kPixel);
    EXPECT_TRUE(drew("WARNING: Less than two coordinates input"));
    EXPECT_EQ(key("X_BEAM_CENTRE"), -999.0f);
  }
}

TEST_F(BeamCentre, TooFewRingPointsWarnTheCircleEndsTheEllipseAsksAgain) {
  // Two circle points: the warning, the centre kept (and stored as it was),
  // the menu ends: the NO CHANGE after it is never read.
  play(join(join({"CIRCLE COORDINATES"}, points({{10, 10}, {20, 20}})), {"NO CHANGE"}));
  Outcome o = run(true, 30.0f, 31.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew("WARNING: Less than three coordinates input"));
  // Unlike the averaging method without a pair, the circle method keeps its own code here,
  // although the centre is the one passed in. The method alone does not show that a fit was made.
  EXPECT_EQ(o.method, kKytBeamCircle);
  EXPECT_FLOAT_EQ(o.x_beam, 30.0f * kPixel);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), 31.0f);

  // Four ellipse points: the warning and the menu again.
  IO_DATABASE = IoDatabase{};
  screen->wipe();
  // The final NO CHANGE is needed this time, because the ellipse method returns to the question
  // and the menu must be given an answer that ends it.
  play(join(join({"ELLIPSE COORDINATES"}, points({{10, 10}, {20, 20}, {30, 10}, {20, 0}})),
            {"NO CHANGE"}));
  o = run(true, 30.0f, 31.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew("WARNING: Less than five coordinates input"));
  EXPECT_EQ(o.method, kKytBeamNoChange);
  EXPECT_FLOAT_EQ(o.y_beam, 31.0f * kPixel);
  EXPECT_EQ(key("X_BEAM_CENTRE"), -999.0f);
}

TEST_F(BeamCentre, CircleAndEllipseFitsReportTheirShapeAndError) {
  // Points on a circle of radius 10 pixels about (40, 30).
  const auto on_circle = [](int n) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < n; ++i) {
      // The points are spread evenly over the full turn from 0.3 rad, so three or more of them
      // determine the circle well.
      const double a = 0.3 + 2.0 * M_PI * i / n;
      p.emplace_back(static_cast<float>(40.0 + 10.0 * std::cos(a)),
                     static_cast<float>(30.0 + 10.0 * std::sin(a)));
    }
    return p;
  };
  play(join({"CIRCLE COORDINATES"}, points(on_circle(3))));
  // The last argument asks for the full information, whose lines on radius and error are checked
  // below.
  Outcome o = run(true, 1.0f, 1.0f, true);
  EXPECT_EQ(o.method, kKytBeamCircle);
  EXPECT_NEAR(o.x_beam / kPixel, 40.0f, 1e-3f);
  EXPECT_NEAR(o.y_beam / kPixel, 30.0f, 1e-3f);
  // Radii come back in metres like the centre: 10 pixels are 0.001 m, reported as 1 mm. The
  // tolerance of 1e-7 m is a thousandth of a pixel.
  EXPECT_NEAR(o.r1, 10.0f * kPixel, 1e-7f);
  std::string out = console.output();
  EXPECT_TRUE(contains(out, "INFO: Best fit radius (mm) =   1.000000")) << out;
  // Three points use up the three unknowns of a circle, so no error can be estimated and the
  // report must say so instead of printing a number.
  EXPECT_TRUE(contains(out, "INFO: The coordinate radial position error is totally undetermined"))
      << out;
  EXPECT_FALSE(contains(out, "Estimated coordinate radial position error"));
  EXPECT_NEAR(key("X_BEAM_CENTRE"), 40.0f, 1e-3f);

  console.clear();
  // A fourth point leaves one degree of freedom, enough for an error estimate. The console was
  // cleared first, since the text of the run before would break the check that "totally
  // undetermined" is absent.
  play(join({"CIRCLE COORDINATES"}, points(on_circle(4))));
  o = run(true, 1.0f, 1.0f, true);
  out = console.output();
  EXPECT_TRUE(contains(out, "INFO: Estimated coordinate radial position error (mm) = ")) << out;
  EXPECT_TRUE(contains(out, "INFO: Estimated coordinate radial position error (X pixels) = "));
  EXPECT_FALSE(contains(out, "totally undetermined"));

  console.clear();
  // Six points are one more than the five unknowns of an ellipse, so an error is reported. As they
  // lie on a circle, the two radii must agree to a thousandth of a pixel.
  play(join({"ELLIPSE COORDINATES"}, points(on_circle(6))));
  o = run(true, 1.0f, 1.0f, true);
  EXPECT_EQ(o.method, kKytBeamEllipse);
  EXPECT_NEAR(o.x_beam / kPixel, 40.0f, 1e-2f);
  EXPECT_NEAR(o.r1, o.r2, 1e-3f * kPixel);
  out = console.output();
  EXPECT_TRUE(contains(out, "INFO: Best fit radius 1, radius 2 (mm) = ")) << out;
  EXPECT_TRUE(contains(out, "INFO: Best fit angle of axis 1 (degrees) = "));
  EXPECT_TRUE(contains(out, "INFO: Estimated coordinate radial position error (mm) = "));
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(BeamCentre, NoChangeKeyboardHelpAndAnEscapedInput) {
  // The question's help boxes read nothing of a script.
  play({"?", "HELP", "NO CHANGE"});
  Outcome o = run(true, 7.0f, 8.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamNoChange);
  EXPECT_FLOAT_EQ(o.x_beam, 7.0f * kPixel);
  EXPECT_TRUE(drew("NO CHANGE: Use existing beam centre"));
  EXPECT_TRUE(drew("BEAM CENTRE MENU"));  // the menu drawn again after the help
  EXPECT_EQ(key("X_BEAM_CENTRE"), -999.0f);

  // Coordinates typed at the keyboard are in pixels, so 100.5 comes back as 0.01005 m and is
  // stored unconverted.
  play({"KEYBOARD", "100.5", "200.25"});
  o = run(true, 7.0f, 8.0f);
  EXPECT_EQ(o.method, kKytBeamKeyboard);
  EXPECT_FLOAT_EQ(o.x_beam, 100.5f * kPixel);
  EXPECT_FLOAT_EQ(o.y_beam, 200.25f * kPixel);
  EXPECT_FLOAT_EQ(key("Y_BEAM_CENTRE"), 200.25f);

  // Cancelling a coordinate input returns at once, status good, nothing kept.
  IO_DATABASE = IoDatabase{};
  // The C++ literal stands for two backslashes in the macro, the answer that cancels an input. It
  // takes the place of the point count.
  play({"CIRCLE COORDINATES", "\\\\"});
  o = run(true, 7.0f, 8.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamNoChange);
  EXPECT_EQ(key("X_BEAM_CENTRE"), -999.0f);
}

TEST_F(BeamCentre, GaussianFitFindsTheMarkOrGivesUpWithoutStoring) {
  // A Gaussian mark at (30.3, 28.7), sigma 2 pixels, on a background of 5.
  const double xc = 30.3, yc = 28.7;
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x) {
      const double dx = x - 0.5 - xc, dy = y - 0.5 - yc;
      // The loop counts pixels from 1, so their centres are at x - 0.5. The divisor 8 is twice the
      // square of sigma = 2.
      image.data[static_cast<std::size_t>((y - 1) * kSize + x - 1)] =
          static_cast<float>(5.0 + 1000.0 * std::exp(-(dx * dx + dy * dy) / 8.0));
    }
  // The click is 0.7 and 1.2 pixels off the mark, so a result within 0.01 pixel must come from the
  // fit and not from the click.
  play(join({"2-D GAUSSIAN FIT"}, points({{31.0f, 27.5f}})));
  Outcome o = run(true, 1.0f, 1.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamGaussian);
  EXPECT_NEAR(o.x_beam / kPixel, xc, 0.01);
  EXPECT_NEAR(o.y_beam / kPixel, yc, 0.01);
  EXPECT_NEAR(key("X_BEAM_CENTRE"), xc, 0.01);

  IO_DATABASE = IoDatabase{};
  // A flat image gives the fit no start values. The menu must then report the failed method, keep
  // the old centre and store nothing, all with a good status.
  std::fill(image.data.begin(), image.data.end(), 3.0f);
  play(join({"2-D GAUSSIAN FIT"}, points({{31.0f, 27.5f}})));
  o = run(true, 1.0f, 2.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamGaussianFailed);
  EXPECT_FLOAT_EQ(o.y_beam, 2.0f * kPixel);
  EXPECT_EQ(key("X_BEAM_CENTRE"), -999.0f);
}

TEST_F(BeamCentre, ConsoleMenuTakesClicksInTheWindowAndHandsControlBack) {
  play(join({"AVERAGED GRAPHICAL"}, points({{10, 20}, {30, 40}})));
  // With gui false the question is asked at the console, but graphics are still on, so the points
  // are taken in the window and control must be handed back afterwards.
  const Outcome o = run(false, 1.0f, 1.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamAveraged);
  EXPECT_NEAR(o.x_beam / kPixel, 20.0f, 1e-4f);
  EXPECT_TRUE(drew("CONTROL RETURNED TO TERMINAL WINDOW"));
  EXPECT_TRUE(drew("Image"));  // the data drawn before the clicks
}

TEST_F(BeamCentre, AClickOnTheImageShowsThePixelAndTheMenuGoesOn) {
  image.data[ma_index(6, 9, kSize)] = 42.0f;
  // A first run records where the buttons are.
  play({"NO CHANGE"});
  // This run is made for its side effect: it leaves the button layout in GS_DRAWN_MENU, which
  // push_button_click needs to aim at a button.
  run(true, 32.0f, 32.0f);
  ASSERT_EQ(status, ST_GOOD());
  int s = ST_GOOD();
  // The input macro must be closed so that the next run takes its answers from the clicks queued
  // below.
  IO_CLOSE_INMACRO(s);
  // Buttons are counted from 0, so the last of ten is 9. The assertion that follows stops the test
  // if the menu gains or loses an entry.
  const int no_change = 9;  // the last of the ten buttons
  ASSERT_EQ(GS_DRAWN_MENU.NUM_ITEMS, 10);
  // The image is drawn before the click is queued, because a click in world coordinates needs the
  // axes of a plot to be placed on the page.
  GS_PLOT(kSize, kSize, image.data.data(), image.axis.data(), image.axis.data(), 1, 1, kSize,
          kSize, "Image", "X", "Y", "Z", status);
  // The order matters: the click on the image is answered with the pixel values and leaves the
  // menu open, and the button click then ends it. The point (5.5, 8.5) is the centre of pixel (6,
  // 9).
  push_world_click(5.5f, 8.5f);
  push_button_click(no_change);
  screen->wipe();
  const Outcome o = run(true, 32.0f, 32.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamNoChange);
  EXPECT_TRUE(drew(" X = 6"));
  EXPECT_TRUE(drew(" Y = 9"));
  EXPECT_TRUE(drew("  I = " + IO_RTOC(42.0f)));
}

// The help of the question, "?" and HELP clicked while a macro is recorded:
// the choices are recorded, nothing done in their help boxes (their O.K.),
// and the macro plays back through the same calls.
TEST_F(BeamCentre, NothingDoneInTheQuestionsHelpBoxesIsRecorded) {
  // A first run records where the buttons are.
  play({"NO CHANGE"});
  run(true, 32.0f, 32.0f);
  ASSERT_EQ(status, ST_GOOD());
  int s = ST_GOOD();
  IO_CLOSE_INMACRO(s);
  const GsDrawnMenu menu = GS_DRAWN_MENU;
  // Where the message box puts its O.K.
  GsMessageLayout box;
  const std::vector<std::string> one = {"X"};
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  // The box is drawn just to learn where its O.K. button lands. The menu layout was copied
  // beforehand and is put back afterwards, so that the button clicks below still aim at the menu.
  GS_DRAW_MESSAGE(1, 1, one, 1, xl, yl, xh, yh, box, status);
  GS_DRAWN_MENU = menu;
  const auto ok = [&] {
    push_page_click((box.OK_XMIN + box.OK_XMAX) / 2, (box.OK_YMIN + box.OK_YMAX) / 2);
  };
  files.push_back(test_temp_path("beamcentre_recorded"));
  std::string name = files.back().string();
  IO_OPEN_OUTMACRO(true, false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  // Each help request opens a box that waits for its O.K., so the clicks must be queued in exactly
  // this order: a missing O.K. would let the next button click go to the box.
  push_button_click(0);  // ?
  ok();
  push_button_click(1);  // HELP
  ok();
  push_button_click(9);  // NO CHANGE
  Outcome o = run(true, 32.0f, 32.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamNoChange);
  io_macro_record("STOP", s);
  // The recording is ended with STOP and closed before the file is read, so that its last lines
  // have been written out.
  IO_CLOSE_OUTMACRO(s);
  std::vector<std::string> lines;
  std::ifstream in(files.back());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // At least five lines are needed for the slice below: it skips four at the start and the STOP at
  // the end, and with fewer its ends would cross.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1),
            (std::vector<std::string>{"?", "HELP", "NO CHANGE"}));
  // Playing the recorded choices back shows that the recording is complete. Had an O.K. been
  // recorded, it would be read as an answer to the question.
  play(std::vector<std::string>(lines.begin() + 4, lines.end() - 1));
  o = run(true, 32.0f, 32.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(o.method, kKytBeamNoChange);
  EXPECT_EQ(IO_UNITS.macro_in_lines_read, 3u);  // each line read once, by the question
}

TEST_F(BeamCentre, ArgumentFaults) {
  const struct {
    int xmax, ymax, xs, ys, xe, ye, code;
  } cases[] = {{0, 8, 1, 1, 1, 1, 110001}, {8, 0, 1, 1, 1, 1, 110002},
               {8, 8, 0, 1, 8, 8, 110005}, {8, 8, 1, 1, 9, 8, 110005},
               {8, 8, 5, 1, 4, 8, 110005}, {8, 8, 1, 1, 8, 9, 110006}};
  // The sizes are tested before the region: in the first case the end column 1 is also beyond the
  // width 0, yet the code is that of the width. A range starting below 1, ending past the array or
  // running backwards (5 to 4) gives the same code for X.
  for (const auto& c : cases) {
    int s = ST_GOOD(), method = 7;
    float xb = 1, yb = 2, r1, r2, a, e;
    KYT_BEAMCENTRE(true, true, c.xmax, c.ymax, image.data.data(), image.mask.data(),
                   image.axis.data(), image.axis.data(), c.xs, c.ys, c.xe, c.ye, "", "", "", "",
                   kPixel, kPixel, false, method, xb, yb, r1, r2, a, e, s);
    EXPECT_EQ(s, c.code);
    // A refused call must leave the caller's centre as it was.
    EXPECT_EQ(xb, 1.0f);
  }
}

// With graphics off the console menu refuses the clicking methods and asks
// again instead of waiting for a window that is not there.
TEST(BeamCentreGraphicsOff, ClickingMethodsWarnAndTheMenuComesBack) {
  IO_DATABASE = IoDatabase{};
  // The console input holds two clicking methods, each refused and followed by the question again.
  // KEYBOARD then takes the last two lines as the centre in pixels.
  ConsoleCapture console("GRAPHICAL COORDINATE\nCIRCLE COORDINATES\nKEYBOARD\n10.5\n20.5\n");
  int status = ST_GOOD(), method = -5;
  Image image;
  float xb = 0, yb = 0, r1 = 0, r2 = 0, a = 0, e = 0;
  KYT_BEAMCENTRE(false, false, kSize, kSize, image.data.data(), nullptr, image.axis.data(),
                 image.axis.data(), 1, 1, kSize, kSize, "", "", "", "", kPixel, kPixel, false,
                 method, xb, yb, r1, r2, a, e, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(method, kKytBeamKeyboard);
  EXPECT_FLOAT_EQ(key("X_BEAM_CENTRE"), 10.5f);
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "INPUT METHOD FOR BEAM CENTRE")) << out;
  std::size_t n = 0;
  // The search resumes one character after each hit, so n counts the separate warnings. Two are
  // expected, one for each refused method.
  for (std::size_t at = out.find("WARNING: No graphics window"); at != std::string::npos;
       at = out.find("WARNING: No graphics window", at + 1))
    ++n;
  EXPECT_EQ(n, 2u) << out;
  // The database is global, so the centre stored here is removed before other tests look for keys.
  IO_DATABASE = IoDatabase{};
}

}  // namespace
