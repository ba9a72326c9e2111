// The menu of scientific interfaces, played from macros on the off-screen
// window.
#include <gtest/gtest.h>

#include "gui_session.h"

namespace {

class MainMenu : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(30, 30);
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

TEST_F(MainMenu, BadStatusOfASubMenuIsReportedAndMayBeReset) {
  define_data(20, 20);
  // A corner count the coordinate input refuses ends the powder menu with
  // a bad status.
  play({"POWDER DIFFRACTION (2-D)", "ZOOM IN", "5", "YES", "EXIT KYTRO", "YES"});
  KYT_GUI(true, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("STATUS: The error was identified in module:"));
  EXPECT_EQ(drawn("Bad \"status\": RESET \"status\" ?"), 1);
  EXPECT_EQ(drawn("KYTRO: SCIENTIFIC INTERFACES"), 2);  // the menu given back
  EXPECT_TRUE(KYT_GUI_STATE.RESET_ANSWER);
  EXPECT_FALSE(KYT_GUI_STATE.FIRST_INTERFACE);
  EXPECT_TRUE(flags_.COMMAND_FAILED);  // the run's exit status says so

  // NO leaves the menu with the bad status.
  console.clear();
  play({"POWDER DIFFRACTION (2-D)", "ZOOM IN", "5", "NO"});
  KYT_GUI(true, session_, status);
  EXPECT_EQ(status, 140005);
  EXPECT_FALSE(KYT_GUI_STATE.RESET_ANSWER);
  ST_DEF_SYSTEM(status);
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
