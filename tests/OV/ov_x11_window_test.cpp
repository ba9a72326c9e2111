// The Xlib window under a virtual X server started by the tests themselves:
// the same pixels as the off-screen device, clicks, typed lines, history
// and resizes read from the real window, and a clean failure without a
// display.  Without Xvfb (or xdotool) the tests are skipped, except under
// CI, where that is a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "ov.h"
#include "ov_device_memory.h"
#include "ov_device_x11.h"
#include "scoped_env.h"
#include "virtual_display.h"
#include "xdotool_display_test.h"

// Xlib last: its macros would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The graphics are opened by each test rather than in a SetUp, because the pixel comparison needs
// two sessions, one on each device.
class X11Window : public XdotoolDisplayTest {
 protected:
  // A local status is used so that an error left by the test cannot keep the window from being
  // closed. The graphics close before the base class's own teardown, and the device choice is put
  // back because it outlives the test.
  void TearDown() override {
    int s = ST_GOOD();
    OV_CLOSE_WK(1, s);
    OV_CLOSE(s);
    ov_select_device(OvDeviceKind::kAuto);
    XdotoolDisplayTest::TearDown();
  }

  // Opens the system and an active portrait window on device KIND.
  void open_window(OvDeviceKind kind) {
    // The device has to be chosen before OV_OPEN_WK, which creates the window.
    ov_select_device(kind);
    OV_OPEN(0, status);
    OV_OPEN_WK(1, 0, 11, status);
    OV_ACTIVATE_WK(1, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  void close_window() {
    OV_CLOSE_WK(1, status);
    OV_CLOSE(status);
  }
  static std::string window_id() { return std::to_string(ov_x11_window_id(ov_window_device())); }

  ConsoleCapture console;
  int status = ST_GOOD();
};

// A picture using every kind of primitive.
void draw_scene(int& status) {
  OV_VIEWPORT(0.0f, 0.0f, 0.7071f, 1.0f, status);
  // 0.7071 / 100 and 1 / 141.4 are both about 0.00707, so the scales in x and y are nearly equal.
  OV_DATAWINDOW(0.0f, 0.0f, 100.0f, 141.4f, status);
  OV_FILLCOLOUR(6, status);
  const float fx[] = {10, 60, 40, 5}, fy[] = {10, 20, 70, 40};
  OV_FILLAREA(4, fx, fy, status);
  const float lx[] = {5, 95, 50, 80, 20}, ly[] = {130, 100, 60, 135, 90};
  const struct {
    int colour, style;
    float width;
  } pens[] = {{1, 1, 1.0f}, {3, 2, 1.0f}, {5, 3, 5.0f}, {4, 4, 12.0f}, {7, 1, 3.0f}};
  for (int i = 0; i < 5; ++i) {
    OV_LINECOLOUR(pens[i].colour, status);
    OV_LINESTYLE(pens[i].style, status);
    OV_LINEWIDTH(pens[i].width, status);
    std::vector<float> y(ly, ly + 5);
    // Each pen's line lies 8 units below the one before, the fifth 32 below the first, so that the
    // styles and widths can be told apart.
    for (auto& v : y) v -= 8.0f * static_cast<float>(i);
    OV_POLYLINE(5, lx, y.data(), status);
  }
  OV_MARKERCOLOUR(5, status);
  for (int type = 1; type <= 5; ++type) {
    OV_MARKERTYPE(type, status);
    const float mx[] = {10.0f + 15.0f * static_cast<float>(type)}, my[] = {8.0f};
    OV_POLYMARKER(1, mx, my, status);
  }
  OV_TEXTCOLOUR(1, status);
  OV_TEXTHEIGHT(4.0f, status);
  OV_TEXT(50.0f, 50.0f, "Kytro: 2-D fitting {x}", status);
  OV_TEXT(8.0f, 30.0f, "over yellow", status);  // edges blended with what lies below
  OV_TEXTANGLE(90.0f, status);
  OV_TEXT(90.0f, 20.0f, "vertical", status);
  OV_TEXTANGLE(30.0f, status);
  OV_TEXTALIGNMENT(2, 3, status);
  OV_TEXT(50.0f, 90.0f, "turned 30", status);
  std::vector<float> image(64 * 48);
  // Pixel coordinates count from 1. The values reach about 48 in the top rows, beyond the display
  // limits of -40 and 40, so both ends of the colour range are exceeded.
  for (int y = 1; y <= 48; ++y)
    for (int x = 1; x <= 64; ++x)
      image[ma_index(x, y, 64)] = std::sin(0.2f * static_cast<float>(x)) * static_cast<float>(y);
  // The image spans x = 55 to 95 and the clip window ends at 80, so its right-hand part has to be
  // cut off.
  OV_CLIPWINDOW(0.0f, 0.0f, 80.0f, 141.4f, status);
  OV_CLIP(true, status);
  OV_REALCELLARRAY(55.0f, 100.0f, 95.0f, 130.0f, 64, 48, 1, 1, 64, 48, image.data(), -40.0f,
                   40.0f, status);
  OV_TEXTANGLE(0.0f, status);
  OV_TEXTCOLOUR(2, status);
  OV_TEXT(60.0f, 115.0f, "on the image", status);
  OV_CLIP(false, status);
}

TEST_F(X11Window, SamePixelsAsTheOffScreenWindow) {
  open_window(OvDeviceKind::kMemory);
  draw_scene(status);
  ASSERT_EQ(status, ST_GOOD());
  // The pixels are copied, since the device that holds them goes away with close_window.
  const std::vector<std::uint32_t> expected =
      dynamic_cast<OvMemoryDevice*>(ov_window_device())->pixels();
  close_window();

  open_window(OvDeviceKind::kX11);
  ASSERT_NE(ov_x11_window_id(ov_window_device()), 0u);
  draw_scene(status);
  // The update comes before the pixels are read over a second connection, which sees only what has
  // reached the server.
  OV_UPDATE(1, 0, status);
  ASSERT_EQ(status, ST_GOOD());

  Display* display = XOpenDisplay(server_.name().c_str());
  ASSERT_NE(display, nullptr);
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  // XGetPixel returns values in the layout of the visual. They can be compared with the off-screen
  // 0xRRGGBB values only if red is the high byte and blue the low one.
  ASSERT_EQ(visual->red_mask, 0xFF0000ul);
  ASSERT_EQ(visual->blue_mask, 0x0000FFul);
  XImage* image = XGetImage(display, ov_x11_window_id(ov_window_device()), 0, 0, 500, 707,
                            AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int mismatches = 0;
  std::string first;
  for (int y = 0; y < 707; ++y)
    for (int x = 0; x < 500; ++x) {
      const auto got = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFul);
      const auto want = expected[static_cast<std::size_t>(y) * 500 + static_cast<std::size_t>(x)];
      // The increment stands behind the comparison, so only differing pixels are counted, and only
      // the first is described for the failure message.
      if (got != want && mismatches++ == 0)
        first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) +
                " not " + std::to_string(want);
    }
  XDestroyImage(image);
  XCloseDisplay(display);
  EXPECT_EQ(mismatches, 0) << first;
  int inked = 0;
  // Two blank windows would match as well, so the scene must have inked more than 5000 of the
  // 353500 pixels.
  for (auto p : expected) inked += p != 0xFFFFFFu;
  EXPECT_GT(inked, 5000);  // the scene really drew something
}

TEST_F(X11Window, ClickTypedLineHistoryAndResizeFromTheRealWindow) {
  open_window(OvDeviceKind::kX11);
  const std::string id = window_id();

  // The click is made before the program asks for it and has to wait in the window's event queue.
  ASSERT_EQ(xdotool("mousemove --window " + id + " 250 354 click 1"), 0);
  int type = -5;
  float x = 0, y = 0;
  OV_INP_COORDINATE(1, 0, type, x, y, status);
  EXPECT_EQ(type, 0);
  EXPECT_FLOAT_EQ(x, 250.0f / 707.0f);
  // Rows count down from the top: row 354 is 707 - 354 = 353 units from the bottom. World and page
  // coordinates are the same as opened, so dividing by 707 is enough.
  EXPECT_FLOAT_EQ(y, 353.0f / 707.0f);

  // xdotool types into the window that has the focus, hence this step before the keys.
  xdotool("windowfocus " + id);
  ASSERT_EQ(xdotool("type --delay 5 'peak 2'"), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  std::string line;
  int event = -5, wkid = 0;
  OV_INP_EVENT(1, 0, false, "", false, 0, 0, 0, 0, event, wkid, line, x, y, status);
  EXPECT_EQ(event, 2);
  EXPECT_EQ(line, "peak 2");

  // Up recalls "peak 2" from the history, BackSpace removes the 2, and 3 makes it "peak 3". Tab
  // ends the line with event 3, where Return gave 2.
  ASSERT_EQ(xdotool("key Up BackSpace 3 Tab"), 0);
  OV_INP_EVENT(1, 0, false, "", false, 0, 0, 0, 0, event, wkid, line, x, y, status);
  EXPECT_EQ(event, 3);
  EXPECT_EQ(line, "peak 3");

  ASSERT_EQ(xdotool("windowsize " + id + " 600 600"), 0);
  bool resized = false;
  // The resize arrives asynchronously, so it is polled for up to 50 times 20 ms, about a second.
  for (int tries = 0; tries < 50 && !resized; ++tries) {
    OV_INP_RESIZE(1, resized, status);
    if (!resized) usleep(20000);
  }
  EXPECT_TRUE(resized);
  int w = 0, h = 0, code = 0;
  OV_X11_INQ_SIZE(w, h, code);
  // The page keeps its shape inside 600 by 600: the height limits it, and 600 * 0.7071 = 424.3
  // gives a width of 424.
  EXPECT_EQ(w, 424);
  EXPECT_EQ(h, 600);
  Display* display = XOpenDisplay(server_.name().c_str());
  ASSERT_NE(display, nullptr);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, ov_x11_window_id(ov_window_device()), &attributes);
  XCloseDisplay(display);
  // The real window must have been shrunk to the page too, not just the size kept by the program.
  EXPECT_EQ(attributes.width, 424);
  EXPECT_EQ(attributes.height, 600);
  // The program's own change of size must not be reported as another resize by the user.
  OV_INP_RESIZE(1, resized, status);
  EXPECT_FALSE(resized);
  EXPECT_EQ(status, ST_GOOD());
}

// The window destroyed by another client (a window manager's close,
// xkill): the first wait reports it, and every later wait, click or line
// request returns at once with the same outcome instead of blocking.
TEST_F(X11Window, WindowDestroyedByAnotherClientNeverBlocksAgain) {
  open_window(OvDeviceKind::kX11);
  // A wait that blocked would hang the whole run; the alarm ends the process after 30 seconds
  // instead.
  alarm(30);
  Display* other = XOpenDisplay(server_.name().c_str());
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, ov_x11_window_id(ov_window_device()));
  // XSync returns once the server has carried out the request, so the window is certainly gone
  // before the first wait.
  XSync(other, False);
  XCloseDisplay(other);

  const std::string coordinate_warning =
      "WARNING: Coordinate not successfully input from X-11 workstation\n";
  // The first round discovers the loss; the other two show that it is remembered. The coordinates
  // keep their -1, as nothing was input.
  for (int i = 0; i < 3; ++i) {
    console.clear();
    int type = 0;
    float x = -1, y = -1;
    OV_INP_COORDINATE(1, 0, type, x, y, status);
    EXPECT_EQ(console.output(), coordinate_warning) << "wait " << i;
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(status, ST_GOOD());
  }
  console.clear();
  std::string line = "kept";
  int event = -5, wkid = 0;
  float x = 0, y = 0;
  OV_INP_EVENT(1, 0, false, "", false, 0, 0, 0, 0, event, wkid, line, x, y, status);
  EXPECT_EQ(console.output(), "WARNING: String not successfully input from X-11 workstation\n");
  EXPECT_EQ(status, ST_GOOD());

  // The graphics system goes on without the window.
  console.clear();
  const float px[] = {0.1f, 0.2f}, py[] = {0.1f, 0.2f};
  // Drawing, updating and closing must all pass without a message, which the empty console at the
  // end confirms.
  OV_POLYLINE(2, px, py, status);
  OV_UPDATE(1, 1, status);
  EXPECT_EQ(status, ST_GOOD());
  close_window();
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
}

TEST(X11NoDisplay, OpeningFailsCleanlyWithTheWindowStatus) {
  ConsoleCapture console;
  // Two cases are tried: a null DISPLAY value, and a display number on which no server is
  // expected.
  for (const char* display : {static_cast<const char*>(nullptr), ":9876"}) {
    ScopedEnv env("DISPLAY", display);
    ov_select_device(OvDeviceKind::kX11);
    int status = ST_GOOD();
    OV_OPEN(0, status);
    console.clear();
    OV_OPEN_WK(1, 0, 11, status);
    EXPECT_EQ(status, 132001);
    // The position names the inner routine that failed, while the console message comes from
    // OV_OPEN_WK, its caller.
    EXPECT_EQ(ST_DBPOSITION.position, "Subroutine OV_X11_OPEN V0.7");
    EXPECT_EQ(console.output(), "WARNING: X-11 workstation not opened successfully (OV_OPEN_WK)\n");
    // A failed opening must leave neither a slot in the table nor a device behind.
    EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 0);
    EXPECT_EQ(ov_window_device(), nullptr);
    // Drawing and input without a window change nothing and do not fail.
    ST_DEF_SYSTEM(status);
    const float px[] = {0.1f, 0.2f}, py[] = {0.1f, 0.2f};
    OV_POLYLINE(2, px, py, status);
    int type = -1;
    float x = 0, y = 0;
    OV_INP_COORDINATE(1, 0, type, x, y, status);
    EXPECT_EQ(status, ST_GOOD());
    OV_CLOSE(status);
  }
  ov_select_device(OvDeviceKind::kAuto);
}

}  // namespace
