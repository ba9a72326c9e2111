// The widgets on the Xlib window under a virtual X server of the test's
// own: a menu choice clicked and numbers typed with xdotool.  Without Xvfb
// or xdotool the tests are skipped, except under CI, where that is a
// failure.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "gs.h"
#include "ov_device_x11.h"
#include "scoped_env.h"
#include "temp_file.h"
#include "xdotool_display_test.h"

namespace {

class GsX11Widgets : public XdotoolDisplayTest {
 protected:
  void SetUp() override {
    XdotoolDisplayTest::SetUp();
    if (set_up_ended()) return;
    fresh_graphics_state();
    ov_select_device(OvDeviceKind::kX11);
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
    id_ = std::to_string(ov_x11_window_id(ov_window_device()));
    int width = 0, height = 0;
    ov_window_device()->client_size(width, height);
    width_ = width;
    height_ = height;
  }
  void TearDown() override {
    // A key press still to come belongs to this test's window: it is sent
    // (or has failed) before the window goes, never into a later test.
    if (typist_ > 0) ::waitpid(typist_, nullptr, 0);
    typist_ = -1;
    int s = ST_GOOD();
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
    XdotoolDisplayTest::TearDown();
  }
  // xdotool clicks the page point X, Y of the window.
  void click(float x, float y) {
    const float side = static_cast<float>(std::max(width_, height_));
    const int px = static_cast<int>(std::lround(x * side));
    const int py = static_cast<int>(std::lround(static_cast<float>(height_) - y * side));
    ASSERT_EQ(xdotool("mousemove --window " + id_ + " " + std::to_string(px) + " " +
                      std::to_string(py) + " click 1"),
              0);
  }

  // The user presses KEYS once the box the next call draws is up: keys
  // pressed before it appeared are not its answer.
  void keys_later(const std::string& keys) {
    ASSERT_LT(typist_, 0) << "one key press at a time";
    const std::string command =
        "sleep 1; xdotool key --window " + id_ + " " + keys + " >/dev/null 2>&1";
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                          const_cast<char*>(command.c_str()), nullptr};
    ASSERT_EQ(::posix_spawn(&typist_, "/bin/sh", nullptr, nullptr, argv, environ), 0);
  }
  // Waits for the key press of keys_later() to have been sent.
  void keys_sent() {
    if (typist_ > 0) ::waitpid(typist_, nullptr, 0);
    typist_ = -1;
  }

  ConsoleCapture console;
  int status = ST_GOOD();
  std::string id_;
  int width_ = 0, height_ = 0;
  pid_t typist_ = -1;  // the process that presses keys later
};

TEST_F(GsX11Widgets, MenuClickAndTypedNumbersOnTheRealWindow) {
  const std::vector<std::string> items = {"INPUT", "DISPLAY", "EXIT"};
  GS_FMENU(1, 0, {}, 3, 3, items, status);
  GS_UPDATE(status);
  ASSERT_EQ(status, ST_GOOD());
  const auto& m = GS_DRAWN_MENU;
  // A click on the edge region of button 2 (just inside its corner).
  click(m.BUTTON_XMIN[1] + 0.003f, m.BUTTON_YMIN[1] + 0.003f);
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  GS_INP_MENUCHOICE(3, 3, items, 1, type, command, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(type, 1);
  EXPECT_EQ(command, "DISPLAY");

  // An integer typed into the entry box: the default erased, 7 and Enter.
  xdotool("windowfocus " + id_);
  keys_later("BackSpace 7 Return");
  int value = 5;
  const std::vector<std::string> lines = {"Number of cycles"};
  GS_INPI(true, 1, 10, true, "CYCLES", 1, lines, 1, lines, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 7);

  // A real, and the warning's O.K. clicked.
  keys_sent();
  keys_later("0 period 2 5 Return");
  float fraction = 0.0f;
  GS_INPR(true, 0.0f, 1.0f, false, "FRACTION", 1, lines, 1, lines, fraction, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(fraction, 0.25f);

  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const std::vector<std::string> warning = {"DISK FULL"};
  GS_DRAW_WARNING(0.0f, 0.0f, 0.7071f, 0.15f, 1, 1, warning, x1, y1, x2, y2, status);
  click((x1 + x2) / 2, (y1 + y2) / 2);
  GS_FWARNING(1, 1, warning, status);
  EXPECT_EQ(status, ST_GOOD());
}

// Keys pressed before an entry box appeared (typed ahead while the work
// before it ran) are not its answer: it takes only what is pressed after
// it is up, here Return, which keeps the value offered.
TEST_F(GsX11Widgets, KeysPressedBeforeTheEntryBoxAppearedAreDropped) {
  xdotool("windowfocus " + id_);
  ASSERT_EQ(xdotool("key --window " + id_ + " BackSpace 7 Return"), 0);
  keys_later("Return");
  int value = 5;
  const std::vector<std::string> lines = {"Number of cycles"};
  GS_INPI(true, 1, 10, true, "CYCLES", 1, lines, 1, lines, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 5);
}

TEST_F(GsX11Widgets, PointsClickedOnTheRealWindow) {
  // A picture of data 0..100 on the page square 0.1..0.6 by 0.4..0.9.
  GS_SET_DDDR(0.0f, 0.0f, 100.0f, 100.0f, status);
  GS_SET_GPP(0.1f, 0.4f, 0.6f, 0.9f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 100.0f, 100.0f, status);
  OV_VIEWPORT(0.1f, 0.4f, 0.6f, 0.9f, status);
  const std::vector<std::string> help = {"Click on the point"};
  const float pixel = 100.0f / (0.5f * static_cast<float>(std::max(width_, height_)));

  // The plain click input: 1 % left of the picture is its edge.
  click(0.1f - 0.005f, 0.4f + 0.005f * 30.0f);
  int num = 1;
  float x[1] = {}, y[1] = {};
  GS_INP_COORDINATES(0.05f, 0.05f, 0.65f, 0.2f, "CLICK", 1, help, false, 1, num, x, y, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 1);
  EXPECT_EQ(x[0], 0.0f);
  EXPECT_NEAR(y[0], 30.0f, pixel);

  // The dialogue in two-click mode: the first click opens the view of
  // columns and rows 41..61, the second lands in its middle.
  std::vector<float> data(100 * 100, 1.0f), axis(100);
  for (int i = 0; i < 100; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
  std::vector<std::uint8_t> mask(data.size(), 0);
  GS_COORDINATE_ENTRY.TWO_CLICK = true;
  float xl, yl, xh, yh;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  const GsInputLayout l = gs_input_layout(xl, yl, xh, yh);
  click(0.1f + 0.005f * 50.2f, 0.4f + 0.005f * 50.2f);
  click((l.VIEW.XMIN + l.VIEW.XMAX) / 2, (l.VIEW.YMIN + l.VIEW.YMAX) / 2);
  GS_INPS_FCOORDINATES(false, true, 100, 100, 1, 1, 100, 100, data.data(), mask.data(),
                       axis.data(), axis.data(), "T", "X", "Y", "Z", "CLICK", 1, help, false, 1,
                       num, x, y, status);
  GS_COORDINATE_ENTRY.TWO_CLICK = false;
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 1);
  const float view_pixel = 21.0f / (l.SIDE * static_cast<float>(std::max(width_, height_)));
  EXPECT_NEAR(x[0], 40.0f + 10.5f, view_pixel);
  EXPECT_NEAR(y[0], 40.0f + 10.5f, view_pixel);
}

TEST_F(GsX11Widgets, FileNameCompletedWithTabOnTheRealWindow) {
  const auto root = test_temp_path("x11_selection");
  std::filesystem::create_directories(root);
  for (const char* f : {"image1", "image2"}) std::ofstream(root / f) << "x\n";
  GS_FILESELECTION_MEMORY = {};
  xdotool("windowfocus " + id_);
  keys_later("i m a Tab Return");
  const std::vector<std::string> lines = {"SELECT OUTPUT FILE"};
  std::string name = root.string() + "/";
  int retstat = -1;
  GS_FILESELECTION(1, 1, lines, 1, 1, lines, 3, false, retstat, name, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(name, (root / "image").string());
  GS_FILESELECTION_MEMORY = {};
  std::filesystem::remove_all(root);
}

}  // namespace
