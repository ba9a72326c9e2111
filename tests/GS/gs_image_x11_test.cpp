// Image display (an image and a row graph) on the Xlib window under a
// virtual X server of the test's own draws the same pixels as on the
// off-screen window.  Without Xvfb the
// test is skipped, except under CI, where that is a failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "gs.h"
#include "ov_device.h"
#include "ov_device_memory.h"
#include "ov_device_x11.h"
#include "xdotool_display_test.h"

// Xlib last: its macros would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A 30 x 20 image with a spot on a ramp.
void draw_image(int& status) {
  constexpr int kNx = 30, kNy = 20;
  std::vector<float> data(kNx * kNy), x(kNx), y(kNy);
  for (int i = 0; i < kNx; ++i) x[static_cast<std::size_t>(i)] = 0.5f + static_cast<float>(i);
  for (int j = 0; j < kNy; ++j) y[static_cast<std::size_t>(j)] = 10.0f * static_cast<float>(j);
  for (int j = 1; j <= kNy; ++j)
    for (int i = 1; i <= kNx; ++i) {
      const float r2 = static_cast<float>((i - 12) * (i - 12) + (j - 8) * (j - 8));
      data[ma_index(i, j, kNx)] = static_cast<float>(i) + 100.0f * std::exp(-r2 / 8.0f);
    }
  GS_PLOT(kNx, kNy, data.data(), x.data(), y.data(), 1, 1, kNx, kNy, "Spot", "X", "Y",
          "Intensity", status);
}

// One row of a spot on a ramp, drawn as a graph.
void draw_row(int& status) {
  constexpr int kNx = 64;
  std::vector<float> data(kNx * 3), x(kNx), y(3, 1.0f);
  for (int i = 1; i <= kNx; ++i) {
    x[static_cast<std::size_t>(i - 1)] = 0.25f * static_cast<float>(i);
    const float d = static_cast<float>(i - 40);
    for (int j = 1; j <= 3; ++j)
      data[ma_index(i, j, kNx)] = static_cast<float>(i + j) + 50.0f * std::exp(-d * d / 18.0f);
  }
  GS_PLOT(kNx, 3, data.data(), x.data(), y.data(), 1, 2, kNx, 2, "Row 2", "Two-theta", "Y",
          "Counts", status);
}

// The image with a yes/no question under it, as a calibration asks.
void draw_question(int& status) {
  draw_image(status);
  const std::vector<std::string> title = {"KEEP THE REFINED GEOMETRY (RMS 2.1, ALLOWED 1.0)"};
  const std::vector<std::string> answers = {"YES", "NO", "CANCEL", "HELP"};
  GS_MENU(1, 1, title, 4, 4, answers, 0.0f, 0.0f, 0.7f, 0.2f, status);
}

class GsImageX11 : public XdotoolDisplayTest {
 protected:
  void TearDown() override {
    int s = ST_GOOD();
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
    XdotoolDisplayTest::TearDown();
  }
  void open(OvDeviceKind kind) {
    fresh_graphics_state();
    ov_select_device(kind);
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
    GS_SET_GPP(0.1f, 0.3f, 0.6f, 0.8f, status);
    GS_SET_IMAGESCALE(kGsScaleAutomatic, 0.0f, 1.0f, status);
  }
  // The window's pixels as drawn by PICTURE on the off-screen device and
  // on the Xlib window; the number of pixels that differ.
  // COVERED: another window is put over the whole window and taken away
  // again before the pixels are read, and the window's events are read.
  void compare(void (*picture)(int&), bool covered = false) {
    open(OvDeviceKind::kMemory);
    picture(status);
    ASSERT_EQ(status, ST_GOOD());
    const std::vector<std::uint32_t> expected =
        dynamic_cast<OvMemoryDevice*>(ov_window_device())->pixels();
    GS_CLOSE_GRAPHICS(status);

    open(OvDeviceKind::kX11);
    ASSERT_NE(ov_x11_window_id(ov_window_device()), 0u);
    picture(status);
    GS_UPDATE(status);
    ASSERT_EQ(status, ST_GOOD());
    Display* display = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(display, nullptr);
    if (covered) cover(display);
    XImage* image = XGetImage(display, ov_x11_window_id(ov_window_device()), 0, 0, 500, 707,
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int mismatches = 0, inked = 0;
    std::string first;
    for (int y = 0; y < 707; ++y)
      for (int x = 0; x < 500; ++x) {
        const auto got = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFul);
        const auto want =
            expected[static_cast<std::size_t>(y) * 500 + static_cast<std::size_t>(x)];
        inked += want != 0xFFFFFFu;
        if (got != want && mismatches++ == 0)
          first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) +
                  " not " + std::to_string(want);
      }
    XDestroyImage(image);
    XCloseDisplay(display);
    EXPECT_EQ(mismatches, 0) << first;
    EXPECT_GT(inked, 1000);  // the picture really drew something
  }

  // A black window over the whole of the window, mapped and taken away;
  // then the events the window has are read, as a wait for input would.
  void cover(Display* display) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const Window over = XCreateWindow(
        display, DefaultRootWindow(display), 0, 0, 600, 800, 0, CopyFromParent, InputOutput,
        CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, over);
    XSync(display, False);
    usleep(200000);
    XDestroyWindow(display, over);
    XSync(display, False);
    usleep(200000);
    // The server may send the exposures in more than one burst on a busy
    // machine: read until none has come for 300 ms (5 s at the most).
    OvDeviceEvent event;
    int exposures = 0, quiet = 0;
    for (int waited = 0; waited < 5000 && (exposures == 0 || quiet < 300); waited += 20) {
      bool any = false;
      while (ov_window_device()->read_event(false, event)) {
        exposures += event.kind == OvEventKind::kExpose;
        any = true;
      }
      quiet = any ? 0 : quiet + 20;
      usleep(20000);
    }
    EXPECT_GE(exposures, 1);
  }

  ConsoleCapture console;
  int status = ST_GOOD();
};

TEST_F(GsImageX11, ImageMatchesTheOffScreenPixels) {
  if (set_up_ended()) return;
  compare(draw_image);
}

// What another window covered is painted again as it was when the window
// is uncovered, whoever drew it (the picture, a question over it).
TEST_F(GsImageX11, AnUncoveredWindowShowsThePictureAgain) {
  if (set_up_ended()) return;
  compare(draw_question, true);
}

TEST_F(GsImageX11, RowGraphMatchesTheOffScreenPixels) {
  if (set_up_ended()) return;
  compare(draw_row);
}

}  // namespace
