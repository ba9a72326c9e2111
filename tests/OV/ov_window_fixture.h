// Test support: the device graphics system open with the window workstation
// (identifier 1, portrait, active) on the off-screen device, the console
// captured, and the line history empty.
#pragma once

#include <gtest/gtest.h>

#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "internal/ov_x11_state.h"
#include "ov.h"
#include "ov_device_memory.h"

class OvWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_graphics_state();
    ov_select_device(OvDeviceKind::kMemory);
    OV_OPEN(0, status);
    OV_OPEN_WK(1, 0, 11, status);
    OV_ACTIVATE_WK(1, status);
    ASSERT_EQ(status, ST_GOOD());
    screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
    ASSERT_NE(screen, nullptr);
    screen->wipe();
    console.clear();
  }
  void TearDown() override {
    int s = ST_GOOD();
    OV_CLOSE_WK(1, s);
    OV_CLOSE(s);
    ov_select_device(OvDeviceKind::kAuto);
  }
  // Makes world coordinates window pixels: x is the column, y counts up
  // from the bottom (row = 707 - y).
  void pixel_world() {
    OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
    OV_DATAWINDOW(0.0f, 0.0f, 707.0f, 707.0f, status);
  }
  // Number of pixels of the window that are not white.
  int inked() const {
    int n = 0;
    for (auto p : screen->pixels()) n += p != OvMemoryDevice::kBackground;
    return n;
  }

  ConsoleCapture console;
  int status = ST_GOOD();
  OvMemoryDevice* screen = nullptr;
};
