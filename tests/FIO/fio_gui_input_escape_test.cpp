// The user escape at the window input's file selection: one line says the
// input was cancelled, and a played macro ends there (its next line,
// written for the image, is never read).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "fio.h"

namespace {

class GuiInputEscape : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    FIO_GUI_INPUT_STATE = {};
    int s = ST_GOOD();
    io_clear_database(s);
  }
  void TearDown() override {
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
    int s = ST_GOOD();
    io_clear_database(s);
    Widgets::TearDown();
  }
  void input() {
    std::vector<float> x(8), y(8), data(64), var(64);
    std::string file, title, xl, yl, zl;
    bool variances = false;
    int xn = 0, yn = 0;
    float xp = 1e-4f, yp = 1e-4f;
    const std::vector<std::string> prompt = {"SELECT FILE", "FOR INPUT"};
    FIO_GUI_INPUT(2, 2, prompt, 0, 8, 8, variances, defined, file, xn, yn, x.data(), y.data(),
                  data.data(), var.data(), title, xl, yl, zl, xp, yp, status);
  }
  int count(const std::string& text) const {
    const std::string out = console.output();
    int n = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  }
  bool defined = true;
};

TEST_F(GuiInputEscape, APlayedMacroEndsThere) {
  play({"\\\\", "NEXT"});
  input();
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(defined);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
  EXPECT_EQ(count("ERROR: The input was cancelled by the user escape. Macro automatically "
                  "terminated.\n"),
            1)
      << console.output();
  EXPECT_EQ(count("ERROR:"), 1) << console.output();
}

TEST_F(GuiInputEscape, TheCommandStreamGoesOn) {
  console.set_input("\\\\\nNEXT\n");
  IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = true;
  input();
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(defined);
  EXPECT_TRUE(IO_DBDB.MACRO_INPUT);
  EXPECT_EQ(count("INFO: The input was cancelled\n"), 1) << console.output();
  EXPECT_EQ(count("ERROR:"), 0) << console.output();
  EXPECT_EQ(count("NEXT"), 0) << console.output();
}

// The panel itself given up: the run's start-up macro failed with no one
// at a terminal, so no one will click.
TEST_F(GuiInputEscape, ThePanelGivenUpAtTheEndOfTheScript) {
  IO_DBDB.STARTUP_MACRO_FAILED = true;
  input();
  EXPECT_EQ(count("INFO: The input was cancelled\n"), 1) << console.output();
}

}  // namespace
