// Test support: the calibrant refinement driven as a user would, on the
// off-screen window: a fixture that starts every test with an empty
// database, an empty ring store and the refinement's control values as at
// the start of a run,
// plays scripted answers (calibrant menu, form, clicks) and reads what the
// refinement stored and wrote; and where the window puts the buttons of the
// question whether to keep a refined geometry.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gs.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"

class CalibrantSession : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    io_clear_database(status);
    kyt_calibrant_new_run();
    DRAV_KYT_COMRINGS = KytComRings{};
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    s = ST_GOOD();
    io_clear_database(s);
    kyt_calibrant_new_run();
    DRAV_KYT_COMRINGS = KytComRings{};
    std::filesystem::remove_all(dir);
    OffscreenGraphicsTest::TearDown();
  }
  // Plays LINES as the answers to the dialogue that follows.
  void play(const std::vector<std::string>& lines) {
    open_played_macro(dir / "answers.mac", lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // A calibrant file NAME in the test's folder: D_SPACINGS (metres) in
  // Angstroms, one a line.  Its path.
  std::string calibrant_file(const std::string& name, const std::vector<double>& d_spacings) {
    const std::filesystem::path path = dir / name;
    std::ofstream out(path);
    for (double d : d_spacings) out << d * 1.0e10 << '\n';
    return path.string();
  }
  float real_key(const std::string& key) {
    float value = -1.0f;
    int retstat = 0;
    IO_INQ_RKEYVALUE(key, value, retstat, status);
    EXPECT_EQ(retstat, 0) << key;
    return value;
  }
  // How often TEXT was written to the console.
  int count(const std::string& text) const {
    const std::string out = console.output();
    int n = 0;
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
      ++n;
    return n;
  }

  std::filesystem::path dir = test_temp_path("kyt_calibrant");
};

// Where the buttons of the question "KEEP THE REFINED GEOMETRY" lie (a
// title row, then CANCEL and HELP, then YES and NO), and the O.K. of the
// message box its HELP opens.
struct KeepButtons {
  struct Answer {
    const char* answer;
    float x, y;
    bool kept;
  };
  std::vector<Answer> answers;
  float help_x, help_y, ok_x, ok_y;
};
inline KeepButtons keep_buttons(int& status) {
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  GsMessageLayout box;
  GS_DRAW_MESSAGE(1, 1, std::vector<std::string>{"X"}, 1, xl, yl, xh, yh, box, status);
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  const float row = (yh - yl) / 3.0f;
  const float left = xl + 0.25f * (xh - xl), right = xl + 0.75f * (xh - xl);
  return {{{"YES", left, yl + 0.5f * row, true},
           {"NO", right, yl + 0.5f * row, false},
           {"CANCEL", left, yl + 1.5f * row, false}},
          right,
          yl + 1.5f * row,
          0.5f * (box.OK_XMIN + box.OK_XMAX),
          0.5f * (box.OK_YMIN + box.OK_YMAX)};
}
