// A test fixture with the graphics system open on the off-screen window
// (OffscreenGraphicsTest) whose answers come from a played macro: play()
// writes the lines to a file of the test's own and opens it; the macro is
// closed and the file removed when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "offscreen_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"

class MacroGraphicsTest : public OffscreenGraphicsTest {
 protected:
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    std::filesystem::remove(macro_);
    OffscreenGraphicsTest::TearDown();
  }
  void play(const std::vector<std::string>& lines) { open_played_macro(macro_, lines, status); }

 private:
  std::filesystem::path macro_ = test_temp_path("answers");
};
