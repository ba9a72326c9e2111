// A test fixture with the graphics system open on the off-screen window
// (portrait, 500 x 707 pixels), its recorded calls wiped, and the console
// captured.  A fixture deriving from it calls OffscreenGraphicsTest::SetUp()
// first and returns when that failed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "gs.h"
#include "ov_device_memory.h"

class OffscreenGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_graphics_state();
    ov_select_device(OvDeviceKind::kMemory);
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
    screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
    ASSERT_NE(screen, nullptr);
    screen->wipe();
    console.clear();
  }
  void TearDown() override {
    int s = ST_GOOD();
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
  }
  // Whether a text drawn on the window holds TEXT.
  bool drew(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) return true;
    return false;
  }
  // The user clicks the page point X, Y (EARLY: has clicked it already,
  // before the next box was drawn).
  void click(float x, float y, bool early = false) {
    const float long_side = static_cast<float>(std::max(screen->width(), screen->height()));
    const int px = static_cast<int>(std::lround(x * long_side));
    const int py =
        static_cast<int>(std::lround(static_cast<float>(screen->height()) - y * long_side));
    if (early)
      screen->push_early_click(px, py);
    else
      screen->push_click(px, py);
  }
  // The recorded calls of operation OP.
  std::vector<OvDeviceCall> calls(const std::string& op) const {
    std::vector<OvDeviceCall> found;
    for (const auto& c : screen->calls())
      if (c.op == op) found.push_back(c);
    return found;
  }

  ConsoleCapture console;
  int status = ST_GOOD();
  OvMemoryDevice* screen = nullptr;
};
