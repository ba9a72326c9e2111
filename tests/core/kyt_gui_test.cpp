// The menu of scientific interfaces, played from macros on the off-screen
// window.
#include <gtest/gtest.h>

#include <unistd.h>

#include "gui_session.h"

namespace {

class MainMenu : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(30, 30);
  }
  // Data with pixel sizes and a cake region set, so that the powder menu's
  // commands and the cake menu ask nothing first.
  void powder_data() {
    define_data(20, 20);
    data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = 1.0e-4f;
    KYT_CAKE_REGION = KytCakeRegion{};
    KYT_CAKE_REGION.TO_BE_DEFINED = false;
    KYT_CAKE_REGION.END_AZIMUTH = 6.283185f;
    KYT_CAKE_REGION.OUTER_LIMIT = 0.001f;
  }
  void TearDown() override {
    KYT_CAKE_REGION = KytCakeRegion{};
    GuiSession::TearDown();
  }
  // The graphical menus' prompts written so far.
  int count_prompts() const {
    const std::string out = console.output();
    int n = 0;
    for (std::size_t at = out.find("MENU CHOICE"); at != std::string::npos;
         at = out.find("MENU CHOICE", at + 1))
      ++n;
    return n;
  }
};

TEST_F(MainMenu, FromTheKeyboardExitMenuReturnsWithoutAQuestion) {
  play({"EXIT MENU"});
  KYT_GUI(false, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("KYTRO: SCIENTIFIC INTERFACES"), 1);
  EXPECT_EQ(drawn("EXIT MENU"), 1);
  EXPECT_EQ(drawn("EXIT KYTRO"), 0);
  EXPECT_EQ(drawn("CONTROL RETURNED TO"), 1);
  EXPECT_EQ(drawn("KEYBOARD MENU"), 1);
  EXPECT_FALSE(wrote("CONFIRM EXIT"));
  EXPECT_TRUE(KYT_GUI_STATE.EXIT_ANSWER);
}

TEST_F(MainMenu, FromTheMainProgramExitIsConfirmed) {
  play({"EXIT KYTRO", "NO", "EXIT KYTRO", "YES"});
  KYT_GUI(true, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("EXIT KYTRO"), 2);
  EXPECT_EQ(drawn("!!! REQUEST TO EXIT KYTRO !!!"), 2);
  EXPECT_EQ(drawn("CONFIRM EXIT"), 2);
  EXPECT_EQ(drawn("KYTRO: SCIENTIFIC INTERFACES"), 2);  // NO redraws the menu
  EXPECT_TRUE(KYT_GUI_STATE.EXIT_ANSWER);
}

TEST_F(MainMenu, AfterNoTheNextConfirmationOffersNo) {
  KYT_GUI_STATE.EXIT_ANSWER = true;
  // After NO the macro ends and the window closes, which ends the menu.
  play({"EXIT KYTRO", "NO"});
  KYT_GUI(true, session_, status);
  EXPECT_NE(status, ST_GOOD());
  EXPECT_FALSE(KYT_GUI_STATE.EXIT_ANSWER);
  ST_DEF_SYSTEM(status);
}

// A command of a sub-menu that fails with a bad status (an output to a full
// disk).  Under the command stream the status question comes in the
// sub-menu where the command failed, as in the keyboard's menus: YES or NO
// answer it; any other line resets the status with one warning and is the
// sub-menu's next choice, so the script keeps its place; NO leaves the
// sub-menu and the run with the bad status, and the main menu does not ask
// again.  A played macro ends at the failure, before the question could
// take its next line (the start-up macro's end ends the run).  Each way the
// run counts the failure.
TEST_F(MainMenu, BadStatusUnderAScriptIsAskedWhereTheCommandFailed) {
  constexpr const char* kLeft = "WARNING: \"status\" reset: \"FULL\" is no YES or NO and is read "
                                "as the next command";
  struct Case {
    const char* name;
    bool stream;
    std::vector<std::string> after;  // the lines after the failed OUTPUT
    bool left_message, full, declined;
  };
  const Case cases[] = {
      {"other line", true, {"FULL", "EXIT", "EXIT KYTRO", "YES"}, true, true, false},
      {"YES", true, {"YES", "FULL", "EXIT", "EXIT KYTRO", "YES"}, false, true, false},
      {"NO", true, {"NO", "YES", "EXIT KYTRO", "YES"}, false, false, true},
      {"played macro", false, {"YES", "FULL", "EXIT", "EXIT KYTRO", "YES"}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    define_data(20, 20);
    KYT_COM_ARRAYS.current.XSTRELM = 5;  // a region FULL widens
    KYT_GUI_STATE = KytGuiState{};
    flags_.COMMAND_FAILED = false;
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
    console.clear();
    screen->wipe();
    std::vector<std::string> lines = {"POWDER DIFFRACTION (2-D)", "OUTPUT", "KYTRO FORMAT", "NO",
                                      "/dev/full"};
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    script(lines, c.stream);
    status = ST_GOOD();
    alarm(60);  // a run that waits must not hang the suite
    KYT_GUI(true, session_, status);
    alarm(0);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    // The run leaves with the bad status when the question is declined or
    // the macro ended before it.
    EXPECT_EQ(status == ST_GOOD(), c.stream && !c.declined) << console.output();
    EXPECT_TRUE(wrote("STATUS: The error was identified in module:")) << console.output();
    EXPECT_EQ(wrote(kLeft), c.left_message) << console.output();
    EXPECT_EQ(wrote("RESET \"status\""), c.stream) << console.output();
    EXPECT_EQ(wrote("Macro automatically terminated."), !c.stream);
    EXPECT_EQ(KYT_COM_ARRAYS.current.XSTRELM == 1, c.full);
    EXPECT_EQ(drawn("CONFIRM EXIT"), c.stream && !c.declined ? 1 : 0);
    EXPECT_EQ(KYT_GUI_STATE.EXIT_ANSWER, c.stream && !c.declined);
    EXPECT_TRUE(flags_.COMMAND_FAILED);  // the run's exit status says so
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED || IO_DBDB.SCRIPT_FAILED);
    IO_DBDB.OUTPUT_FAILED = false;
    ST_DEF_SYSTEM(status);
  }
}

// Where the window's user is answering, a sub-menu's failure ends the
// sub-menu and the main menu asks in its box: here a macro not played at
// start-up ends at the failed output, and the question goes to the window,
// which closes (the window's NO).
TEST_F(MainMenu, BadStatusOfASubMenuIsAskedInTheMainMenusBox) {
  define_data(20, 20);
  play({"POWDER DIFFRACTION (2-D)", "OUTPUT", "KYTRO FORMAT", "NO", "/dev/full", "FULL"});
  KYT_GUI(true, session_, status);
  EXPECT_NE(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("STATUS: The error was identified in module:")) << console.output();
  EXPECT_EQ(drawn("Bad \"status\": RESET \"status\" ?"), 1);
  EXPECT_FALSE(wrote("RESET \"status\" [")) << console.output();
  EXPECT_FALSE(KYT_GUI_STATE.RESET_ANSWER);
  EXPECT_TRUE(flags_.COMMAND_FAILED);
  IO_DBDB.OUTPUT_FAILED = false;
  ST_DEF_SYSTEM(status);
}

// The status after every choice is reported where it is good too: an
// error position left behind with a good status is named, in every visit
// of the window from the keyboard, whatever the choices before it.
TEST_F(MainMenu, EveryVisitReportsTheStatusOfItsChoices) {
  play({"EXIT MENU"});
  KYT_GUI(false, session_, status);
  ASSERT_EQ(status, ST_GOOD());
  // An error position left behind with a good status (as by a faulty
  // routine before the visit's first choice).
  ST_SAVE("Subroutine LEFT_BEHIND");
  console.clear();
  play({"?", "O.K.", "EXIT MENU"});
  KYT_GUI(false, session_, status);
  EXPECT_TRUE(wrote("appears to be good")) << console.output();
  ST_DEF_SYSTEM(status);
}

// The end of the command stream inside the graphical menus ends the run
// there in order, as in the keyboard interface: every menu met on the way
// out leaves.  The end at a menu's prompt comes between commands; at a
// question of a command it leaves that command unfinished, and the run
// counts it.
TEST_F(MainMenu, TheEndOfTheCommandStreamEndsTheMenusInOrder) {
  struct Case {
    const char* input;
    const char* unfinished;  // the command left unfinished, or none
  };
  const Case cases[] = {
      {"", nullptr},
      {"POWDER DIFFRACTION (2-D)\n", nullptr},
      {"POWDER DIFFRACTION (2-D)\nCAKE\n", nullptr},
      {"POWDER DIFFRACTION (2-D)\nZ-SCALING\n", nullptr},
      {"IMAGE PROCESSING (GENERAL)\nMATHS\n", nullptr},
      {"IMAGE PROCESSING (GENERAL)\nDISPLAY\n", nullptr},
      {"MACROS / LOG FILE\n", nullptr},
      {"KEYBOARD INTERFACE\n", nullptr},
      {"2-D FITTING\nINITIALISE\n", nullptr},
      {"EXIT KYTRO\n", nullptr},
      {"POWDER DIFFRACTION (2-D)\nINPUT\n", "INPUT"},
      {"POWDER DIFFRACTION (2-D)\nINTEGRATE\n", "INTEGRATE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    powder_data();
    flags_.COMMAND_FAILED = false;
    console.clear();
    console.feed(c.input);
    IO_CONSOLE.ended_at_prompt = false;
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    IO_DBDB.NEW_LINE_NEEDED = true;
    status = ST_GOOD();
    alarm(60);  // a menu that asks again for ever fails the test
    KYT_GUI(true, session_, status);
    alarm(0);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    const std::string warning = c.unfinished == nullptr
                                    ? "WARNING: The input ended before"
                                    : "WARNING: The input ended before \"" +
                                          std::string(c.unfinished) + "\" was complete";
    EXPECT_EQ(wrote(warning), c.unfinished != nullptr) << console.output();
    EXPECT_EQ(flags_.COMMAND_FAILED, c.unfinished != nullptr);
    EXPECT_LE(count_prompts(), 6) << console.output();
  }
}

// A value refused in a form ends the macro the run was started with; with
// no one at a terminal the menus then wind up (the run ends and counts the
// failure) instead of waiting in the window.  At a terminal the window
// stays for the user (the off-screen window, with no click to give, then
// reports itself closed).
TEST_F(MainMenu, AFormValueRefusedInTheStartUpMacroEndsTheRunWithoutATerminal) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* refused;
  };
  const Case cases[] = {
      {"geometry form", {"POWDER DIFFRACTION (2-D)", "INTEGRATE", "WAVELENGTH", "0"},
       "refused for WAVELENGTH"},
      {"integration form", {"POWDER DIFFRACTION (2-D)", "INTEGRATE", "O.K.", "SCAN BINS", "0"},
       "refused for SCAN BINS"},
      {"calibrant form", {"POWDER DIFFRACTION (2-D)", "CALIBRANT", "SILICON", "WAVELENGTH", "0"},
       "refused for WAVELENGTH"},
      {"cake form",
       {"POWDER DIFFRACTION (2-D)", "CAKE", "INTEGRATE", "O.K.", "AZIMUTH BINS", "0"},
       "refused for AZIMUTH BINS"},
  };
  for (const bool terminal : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (terminal ? ", terminal" : ""));
      powder_data();
      console.clear();
      IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
      IO_CONSOLE.terminal = terminal ? 1 : 0;
      std::vector<std::string> lines = c.lines;
      for (const char* l : {"O.K.", "O.K.", "EXIT", "EXIT KYTRO", "YES"}) lines.push_back(l);
      play(lines);
      IO_UNITS.macro_in_startup = true;
      status = ST_GOOD();
      alarm(60);
      KYT_GUI(true, session_, status);
      alarm(0);
      EXPECT_EQ(io_script_ended(), !terminal);
      IO_CONSOLE.terminal = 0;
      EXPECT_TRUE(wrote(c.refused)) << console.output();
      EXPECT_TRUE(wrote("Macro automatically terminated."));
      EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
      EXPECT_TRUE(IO_DBDB.STARTUP_MACRO_FAILED);
      EXPECT_EQ(status == ST_GOOD(), !terminal) << console.output();
      ST_DEF_SYSTEM(status);
    }
  }
  IO_DBDB.STARTUP_MACRO_FAILED = false;
}

// A window macro that ends with its DO loop open ran the body once: the
// report, and the run counts it.
TEST_F(MainMenu, AWindowMacroEndingWithAnOpenLoopIsCounted) {
  IO_DBDB.SCRIPT_FAILED = false;
  play({"DO I = 1, 3", "TEST", "EXIT"});
  KYT_GUI(true, session_, status);  // the off-screen window then closes
  ST_DEF_SYSTEM(status);
  EXPECT_EQ(drawn("WELCOME TO THE TEST"), 1);
  EXPECT_TRUE(wrote("ERROR: There are   1 open \"DO\" loops"));
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
}

TEST_F(MainMenu, ChoicesThatStayInTheMenu) {
  // The scientific interfaces built so far open their menus, which EXIT
  // leaves; those still to come answer that they are not available yet.
  play({"?", "O.K.", "HELP", "O.K.", "TEST", "EXIT", "SAXS / GISAXS", "EXIT",
        "IMAGE PROCESSING (GENERAL)", "EXIT", "SET-UP", "EXIT", "MACROS / LOG FILE", "EXIT",
        "FILE SERIES", "EXIT", "2-D FITTING", "EXIT", "NUSK (MULTIPLE 1-D FITTING)", "EXIT",
        "ON-LINE CRYSTALLOGRAPHY", "EXIT", "KEYBOARD INTERFACE", "EXIT", "EXIT MENU"});
  KYT_GUI(false, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("EXIT MENU: Return to keyboard menu"), 1);  // "?"
  EXPECT_EQ(drawn("Welcome to the KYTRO Main graphical menu"), 1);
  for (const char* welcome : {"WELCOME TO THE TEST", "WELCOME TO THE SAXS /", "WELCOME TO THE NUSK",
                              "WELCOME TO THE GENERAL", "WELCOME TO THE KYTRO",
                              "WELCOME TO THE MACRO /", "WELCOME TO THE 2-D", "WELCOME TO ON-LINE"})
    EXPECT_EQ(drawn(welcome), 1) << welcome;
  for (const char* opened : {"\"TEST\"", "\"SAXS / GISAXS\"", "\"SET-UP\"", "\"MACROS / LOG FILE\"",
                             "\"IMAGE PROCESSING (GENERAL)\"", "\"2-D FITTING\"",
                             "\"NUSK (MULTIPLE 1-D FITTING)\""})
    EXPECT_EQ(drawn(opened), 0) << opened;
  EXPECT_EQ(drawn("\"ON-LINE CRYSTALLOGRAPHY\""), 0);  // the menu opens
  EXPECT_EQ(drawn("IS NOT AVAILABLE YET"), 0);
  EXPECT_EQ(drawn("\"FILE SERIES\""), 0);  // the menu opens
  EXPECT_GE(drawn("SERIES PROCESSING GUI"), 1);
  EXPECT_TRUE(KYT_GUI_STATE.FIRST_INTERFACE == false);  // the keyboard interface
  EXPECT_EQ(drawn("CONTROL TRANSFERRED TO TERMINAL WINDOW"), 1);
  EXPECT_TRUE(wrote("Main menu: ENTER COMMAND"));
  EXPECT_FALSE(wrote("CONFIRM EXIT"));  // the keyboard's EXIT asks nothing
  EXPECT_EQ(drawn("CONFIRM EXIT"), 0);
}

// Only a scientific interface or the keyboard counts as the first one
// entered: the macros menu, HELP and "?" leave the flag as it was.
TEST_F(MainMenu, TheMacrosMenuIsNoFirstInterface) {
  play({"?", "O.K.", "HELP", "O.K.", "MACROS / LOG FILE", "EXIT", "EXIT MENU"});
  KYT_GUI(false, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("WELCOME TO THE MACRO /"), 1);
  EXPECT_TRUE(KYT_GUI_STATE.FIRST_INTERFACE);
  play({"TEST", "EXIT", "EXIT MENU"});
  KYT_GUI(false, session_, status);
  EXPECT_FALSE(KYT_GUI_STATE.FIRST_INTERFACE);
}

// The crystallography menu as the first interface of the run starts the
// picture in the scaling for weak peaks; entered later it leaves the
// scaling alone.
TEST_F(MainMenu, CrystallographyFirstScalesForWeakPeaks) {
  GS_DEF_IMAGESCALE(status);
  int mode = 0;
  float low = -1.0f, high = -1.0f;
  GS_INQ_IMAGESCALE(mode, low, high, status);
  ASSERT_NE(mode, 4);
  const int first_mode = mode;
  play({"SET-UP", "EXIT", "ON-LINE CRYSTALLOGRAPHY", "EXIT", "EXIT MENU"});
  KYT_GUI(false, session_, status);
  GS_INQ_IMAGESCALE(mode, low, high, status);
  EXPECT_EQ(mode, first_mode);
  KYT_GUI_STATE = KytGuiState{};
  play({"ON-LINE CRYSTALLOGRAPHY", "EXIT", "EXIT MENU"});
  KYT_GUI(false, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  GS_INQ_IMAGESCALE(mode, low, high, status);
  EXPECT_EQ(mode, 4);
  EXPECT_FLOAT_EQ(low, 0.0f);
  EXPECT_FLOAT_EQ(high, 0.0f);
  EXPECT_FALSE(KYT_GUI_STATE.FIRST_INTERFACE);
  EXPECT_EQ(drawn("WELCOME TO ON-LINE"), 2);
}

TEST_F(MainMenu, BadDimensions) {
  KYT_COM_ARRAYS.YMAXDAT = 0;
  KYT_GUI(true, session_, status);
  EXPECT_EQ(status, 110002);
  KYT_COM_ARRAYS.YMAXDAT = 30;
  ST_DEF_SYSTEM(status);
}

TEST(MainMenuTexts, ItemsAndHelp) {
  EXPECT_EQ(kyt_gui_menu_items(true).size(), 14u);
  EXPECT_EQ(kyt_gui_menu_help(true).size(), 14u);
  EXPECT_EQ(kyt_gui_menu_items(true).back(), "EXIT KYTRO");
  EXPECT_EQ(kyt_gui_menu_help(false).back(), "EXIT MENU: Return to keyboard menu");
  const auto& text = kyt_gui_help_text();
  ASSERT_EQ(text.size(), 101u);
  for (std::size_t i = 91; i < 101; ++i) EXPECT_EQ(text[i], "");
  EXPECT_EQ(text[90], "---------------");
  for (const auto& line : text) EXPECT_LE(line.size(), 46u) << line;
}

}  // namespace
