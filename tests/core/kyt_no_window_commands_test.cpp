// The keyboard's commands that draw or take clicks, played from a macro
// while no graphics window is open: each says so and ends the macro there,
// so that the lines written for its clicks are never read as commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_capture.h"
#include "keyboard_session.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

class NoWindowCommands : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    start(false);
    define_data(20, 20);
  }
  void TearDown() override {
    int s = ST_GOOD();
    if (IO_DBDB.MACRO_INPUT) IO_CLOSE_INMACRO(s);
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
    std::filesystem::remove(macro_);
    KeyboardSession::TearDown();
  }
  std::filesystem::path macro_ = test_temp_path("no_window_commands");
};

TEST_F(NoWindowCommands, APlayedMacroEndsAtTheCommand) {
  for (const char* name :
       {"PEEP", "ROTATE LUT", "3-D SURFACE PLOT", "DIFFRACTION PATTERN", "PRINT GRAPHICS"}) {
    SCOPED_TRACE(name);
    ConsoleCapture console;
    int status = ST_GOOD();
    // The lines the command would have read in the window.
    open_played_macro(macro_, {"1", "4.5", "2.5", "EXIT"}, status);
    ASSERT_EQ(status, ST_GOOD());
    std::string command;
    run(name, command, status);
    const std::string out = console.output();
    EXPECT_NE(out.find("WARNING: No graphics window\n"), std::string::npos) << out;
    expect_macro_ended_by_refusal(out, status, name);
  }
}

}  // namespace
