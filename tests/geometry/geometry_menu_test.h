// The fixture of the geometry menus' tests: the graphics open off screen,
// an empty defaults database, the services of the higher folders set as at
// start-up, and answers played from macro files that are removed when the
// test ends.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"

class GeometryMenuTest : public OffscreenGraphicsTest {
 protected:
  // MACRO_PREFIX names the played macro files.
  explicit GeometryMenuTest(std::string macro_prefix) : macro_prefix_(std::move(macro_prefix)) {}

  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    IO_DATABASE = IoDatabase{};
    kyt_set_services();
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    IO_DATABASE = IoDatabase{};
    for (const auto& p : files) std::filesystem::remove(p);
    OffscreenGraphicsTest::TearDown();
  }
  // Plays LINES as the answers of the dialogue that follows.
  void play(const std::vector<std::string>& lines) {
    files.push_back(test_temp_path(macro_prefix_));
    open_played_macro(files.back(), lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // True when a text drawn on the window contains TEXT.
  bool drew(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) return true;
    return false;
  }

  // The user clicks the world point X, Y of the picture drawn last.
  void push_world_click(float x, float y) {
    const float px = OV_WC2PC(true, x, status), py = OV_WC2PC(false, y, status);
    push_page_click(px, py);
  }
  // The user clicks the page point X, Y.
  void push_page_click(float x, float y) {
    const float side = static_cast<float>(std::max(screen->width(), screen->height()));
    screen->push_click(static_cast<int>(std::lround(x * side)),
                       static_cast<int>(std::lround(static_cast<float>(screen->height()) - y * side)));
  }
  // The user clicks button ITEM (0-based) of the menu drawn last.
  void push_button_click(int item) {
    const auto& m = GS_DRAWN_MENU;
    push_page_click(0.5f * (m.BUTTON_XMIN[item] + m.BUTTON_XMAX[item]),
                    0.5f * (m.BUTTON_YMIN[item] + m.BUTTON_YMAX[item]));
  }

  std::vector<std::filesystem::path> files;

 private:
  std::string macro_prefix_;
};
