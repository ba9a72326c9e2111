// The menu of scientific interfaces.

#include "kyt_gui.h"

#include <algorithm>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_gui_2dfit.h"
#include "kyt_gui_frame.h"
#include "kyt_gui_ip.h"
#include "kyt_gui_macros.h"
#include "kyt_gui_nusk.h"
#include "kyt_gui_fs.h"
#include "kyt_gui_pd.h"
#include "kyt_gui_saxs.h"
#include "kyt_gui_setup.h"
#include "kyt_gui_test_menu.h"
#include "kyt_gui_xtal.h"
#include "kyt_subsystem_calls.h"
#include "ov.h"

// Runs the top menu of the window: it draws the buttons, waits for a choice, runs the sub-menu
// behind it and then deals with the status that came back, until the loop is told to stop. One
// status variable travels through the drawing, the input and the sub-menus, so a failure in one of
// them surfaces in the single check at the end of the pass. The button captions double as the keys
// by which the loop picks its branch. Answers and flags that must outlive one call sit in the
// global state below, which a menu entered again from the keyboard interface shares with the outer
// one.
KytGuiState KYT_GUI_STATE;

namespace {

constexpr const char* kPos = "Subroutine KYT_GUI V0.11 ";
constexpr const char* kTitle = "KYTRO: SCIENTIFIC INTERFACES";

// The loop in KYT_GUI compares the chosen text with these captions literally, so a caption changed
// here must be changed in its branch too. The exit button has to stay last, because
// kyt_gui_menu_items renames the last element and KYT_GUI takes its exit caption from there.
const std::vector<std::string> kItems = {"?",
                                         "HELP",
                                         "2-D FITTING",
                                         "FILE SERIES",
                                         "IMAGE PROCESSING (GENERAL)",
                                         "KEYBOARD INTERFACE",
                                         "MACROS / LOG FILE",
                                         "NUSK (MULTIPLE 1-D FITTING)",
                                         "ON-LINE CRYSTALLOGRAPHY",
                                         "POWDER DIFFRACTION (2-D)",
                                         "SAXS / GISAXS",
                                         "SET-UP",
                                         "TEST",
                                         "EXIT KYTRO"};
// Runs parallel to kItems, 14 lines for 14 buttons in the same order. KYT_GUI passes the number of
// buttons as the number of help lines, so the two lists must keep equal length; the exit line must
// stay last for kyt_gui_menu_help.
const std::vector<std::string> kHelp = {
    "?: This help text, describing the menu choices",
    "HELP: Help text on this graphical menu",
    "2-D FITTING: Versatile fitting of 2-D functions to data",
    "FILE SERIES: Operations on a whole series of files",
    "IMAGE PROCESSING (GENERAL): Image I/O, display and manipulation",
    "KEYBOARD INTERFACE: Classic KYTRO command line interface",
    "MACROS / LOG FILE: Create and run macros, and create log files",
    "NUSK (MULTIPLE 1-D FITTING): The functionality of NUSK program",
    "ON-LINE CRYSTALLOGRAPHY: Live input, display, and statistics",
    "POWDER DIFFRACTION (2-D): Tilt determination and integration",
    "SAXS / GISAXS: Small Angle X-ray Scattering / Grazing Incidence",
    "SET-UP: Control of general KYTRO set-up options",
    "TEST: Testing and simulation interface",
    "EXIT KYTRO: Finish KYTRO session (au revoir)"};


struct Region {
  float xmin = 0.0f, ymin = 0.0f, xmax = 1.0f, ymax = 1.0f;
  // Halfway up the region: with ymin 0.2 and ymax 0.8 it gives 0.2 + 0.5 x 0.6 = 0.5. The main
  // menu puts its welcome text above this height and its buttons below it.
  float middle() const { return ymin + 0.5f * (ymax - ymin); }
};

void prompt(const std::vector<std::string>& lines, float xmin, float ymin, float xmax, float ymax,
            int& status) {
  const int n = static_cast<int>(lines.size());
  // At least 15 goes in as the first count, whatever the text length: the 9 welcome lines pass 15
  // and 9, the 15 lines of the keyboard note pass 15 and 15.
  GS_PROMPT(false, std::max(15, n), n, lines, xmin, ymin, xmax, ymax, status);
}

// A YES/NO question in the window.
void ask(std::string_view title, const std::string& prompt_line, const std::string& help_line,
         bool& answer, int& status) {
  // The counts of 1 passed below belong to these one-element lists. The answer goes both ways: the
  // caller fills it with the earlier answer before the call and should use what comes back only
  // when the status is good.
  const std::vector<std::string> p = {prompt_line}, h = {help_line};
  GS_INPL(true, 0, 1, true, title, 1, p, 1, h, answer, status);
}

// The hand-over to the keyboard interface and its run.
void keyboard_interface(KytSession& s, const Region& input, const Region& message, int& status) {
  const std::vector<std::string> note = {"",
                                         "NOTE: WITHIN THE KEYBOARD MENU MANY",
                                         "OPERATIONS PRODUCE OUTPUT IN THE MEMORY",
                                         "AND \"EXCHANGE\" MUST BE USED TO RECOVER",
                                         "THE RESULT. (THIS IS DONE AUTOMATICALLY",
                                         "WITHIN THE \"GRAPHICAL USER INTERFACE\").",
                                         "\"EXCHANGE\" IS USUALLY THE DEFAULT",
                                         "COMMAND AFTER SUCH OPERATIONS. HOWEVER",
                                         "\"SIMPLE\" COMMANDS PRODUCE OUTPUT IN THE",
                                         "CURRENT DATA ARRAY. \"PLOT\" OR \"IMAGE\"",
                                         "IS OFTEN THE DEFAULT COMMAND.  THE",
                                         "TABLES AT THE END OF THE REFERENCE MANUAL",
                                         "DESCRIBE THE OUTPUT OF ALL COMMANDS AND",
                                         "SHOULD BE USED WHEN THIS NOT CLEAR.",
                                         ""};
  // The note takes its width from the input region and its height from the top of that region up
  // to the top of the message region.
  prompt(note, input.xmin, input.ymax, input.xmax, message.ymax, status);
  const std::vector<std::string> line = {"CONTROL TRANSFERRED TO TERMINAL WINDOW"};
  GS_FPROMPT(1, 1, line, status);
  // The window is brought up to date before control passes on, as KYT_KEYBOARD returns only when
  // the keyboard session is over.
  GS_UPDATE(status);
  KYT_KEYBOARD(true, s, status);
}

}  // namespace

std::vector<std::string> kyt_gui_menu_items(bool gui) {
  std::vector<std::string> items = kItems;
  // Works on a copy, so the shared list keeps "EXIT KYTRO" for the next call with gui true, also
  // when both kinds of menu are nested.
  if (!gui) items.back() = "EXIT MENU";
  return items;
}

std::vector<std::string> kyt_gui_menu_help(bool gui) {
  std::vector<std::string> help = kHelp;
  // Must change together with the caption in kyt_gui_menu_items, or the help would describe a
  // button that the menu does not show.
  if (!gui) help.back() = "EXIT MENU: Return to keyboard menu";
  return help;
}

void KYT_GUI(bool gui, KytSession& s, int& status) {
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  // Checked before anything is drawn: an array dimension of 0 or less ends the call with its own
  // code, X before Y, so if both are bad only the X code is returned.
  if (a.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (a.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  kyt_status_declined_forget();
  // The question before the current data's file is replaced is put in the
  // window while its menus run.
  const GsWindowOutputQuestion window_question;
  // A reference to the global state, not a copy: what a nested menu stores here is seen by the
  // outer one once control returns.
  KytGuiState& g = KYT_GUI_STATE;
  const std::vector<std::string> items = kyt_gui_menu_items(gui);
  const std::vector<std::string> help = kyt_gui_menu_help(gui);
  const int n = static_cast<int>(items.size());
  // Taken from the list rather than written out, so one branch serves both captions. With gui
  // false the text "EXIT KYTRO" matches no branch.
  const std::string exit_item = items.back();

  Region input, message;
  GS_INQ_GUIREGION(input.xmin, input.ymin, input.xmax, input.ymax, status);
  GS_INQ_MESSAGE(message.xmin, message.ymin, message.xmax, message.ymax, status);
  const std::vector<std::string> welcome = {"", "WELCOME TO KYTRO GUI", "",
                                            "SELECT SCIENTIFIC INTERFACE", "",
                                            "FROM GIVEN CHOICES", "",
                                            "(OR CLICK ON \"HELP\" FOR INFORMATION)", ""};
  const std::vector<std::string> title = {kTitle};

  // Clearing go_on does not leave the pass at once: the status handling at the end of the loop
  // still runs, and only then does the loop condition end the menu.
  bool go_on = true, update = true, first_pass = true;
  while (go_on) {
    if (update) {
      // After a sub-menu its picture and buttons give way to this menu.
      if (!first_pass) OV_CLEAR(status);
      first_pass = false;
      prompt(welcome, message.xmin, message.middle(), message.xmax, message.ymax, status);
      GS_SET_MENULAYOUT(1, 1, 20, 30, status);
      GS_MENU(1, 1, title, n, n, items, message.xmin, message.ymin, message.xmax,
              message.middle(), status);
      GS_UPDATE(status);
    }
    // Set anew on each pass, so redrawing is the rule; only the branch for an empty choice or a
    // click beside the buttons switches it off for the next pass.
    update = true;
    // The word "null" stands for no choice made. It matches no button, and the note on unfinished
    // commands below is skipped for it.
    std::string command = "null";
    int input_type = 0;
    float x = 0.0f, y = 0.0f;
    if (gui && kyt_macro_begins_in_macros_menu()) {
      // A macro recorded in the window (started at the main menu by -mac)
      // is played where RUN MACRO plays it: its first line answers the
      // MACROS / LOG FILE menu, where its recording began.
      IO_WRITE("INFO: The macro was recorded in the MACROS / LOG FILE menu: it is played there",
               status);
      // Sets command and input type as if the button had been pressed, so the ordinary branch
      // below runs and no line is read at this menu.
      command = "MACROS / LOG FILE";
      input_type = kGsMenuChosen;
    } else if (gs_menu_loop_choice(n, n, items, 2, input_type, command, x, y, status)) {
      // Leaves without the status handling at the end of the loop, so the status goes to the
      // caller just as the choice left it.
      break;
    }
    if (command.empty()) command = "null";
    // Remembered before the choice is carried out, because a sub-menu or the exit question may
    // change the flag. The saved value is used to restore it and to judge the command afterwards.
    const bool ended = IO_CONSOLE.ended_at_prompt;
    if (status != kStatusGood || input_type == kGsMenuRedraw) {
      // A failed input is reported below; a redraw request only redraws.
    } else if (command == "null" || input_type == kGsMenuBeside) {
      // Nothing was covered or changed, so the menu on the screen stays and the next pass goes
      // straight to waiting for input.
      update = false;
    } else if (command == exit_item) {
      if (gui) {
        const std::vector<std::string> lines = {std::string(43, '!'),
                                                "!!! REQUEST TO EXIT KYTRO !!!",
                                                "!!!  ARE YOU REALLY SURE  !!!",
                                                std::string(43, '!'), "", "", ""};
        // Written into the lower half of the message region, the place of the buttons; if the
        // answer is NO the next pass draws the menu again.
        prompt(lines, message.xmin, message.ymin, message.xmax, message.middle(), status);
        bool answer = g.EXIT_ANSWER;
        ask("CONFIRM EXIT", "Enter \"YES\" to finish KYTRO session", "Click on \"YES\" or \"NO\"",
            answer, status);
        // Both conditions are needed: an escape while more input can come only cancels the exit,
        // and the menu returns with the escape cleared further down.
        if (status == kStatusUserEscape && io_script_ended()) {
          // No answer can come: the exit stands, and nothing was left undone.
          ST_DEF_SYSTEM(status);
          // The question itself ran into the end of the script; putting the earlier value back
          // keeps that from counting against the exit command.
          IO_CONSOLE.ended_at_prompt = ended;
          go_on = false;
        } else if (status == kStatusGood) {
          // Stored only after a good input, so an escaped or failed question leaves the previous
          // answer as the one offered next time.
          g.EXIT_ANSWER = answer;
          if (answer) go_on = false;
        }
      } else {
        const std::vector<std::string> lines = {"", "", "CONTROL RETURNED TO", "",
                                                "KEYBOARD MENU", "", ""};
        prompt(lines, message.xmin, message.ymin, message.xmax, message.ymax, status);
        GS_UPDATE(status);
        // The state is shared, so after a return to the keyboard menu the next exit confirmation
        // in the window starts from YES, even if NO was the last answer given there.
        g.EXIT_ANSWER = true;
        go_on = false;
      }
    } else if (command == "?") {
      GS_MESSAGE(n, n, help, status);
    } else if (command == "HELP") {
      KYT_GUIHELP(true, status);
    } else if (command == "KEYBOARD INTERFACE") {
      keyboard_interface(s, input, message, status);
      // Cleared whatever status the interface returned, so an attempt that failed counts as an
      // entry too.
      g.FIRST_INTERFACE = false;
    } else if (command == "POWDER DIFFRACTION (2-D)") {
      KYT_GUI_PD(s, status);
      g.FIRST_INTERFACE = false;
    } else if (command == "IMAGE PROCESSING (GENERAL)") {
      KYT_GUI_IP(s, status);
      g.FIRST_INTERFACE = false;
    } else if (command == "MACROS / LOG FILE") {
      // Macros and logs are no scientific interface: the flag stays.
      KYT_GUI_MACROS(status);
    } else if (command == "SAXS / GISAXS") {
      KYT_GUI_SAXS(s, status);
      g.FIRST_INTERFACE = false;
    } else if (command == "SET-UP") {
      KYT_GUI_SETUP(s, status);
      g.FIRST_INTERFACE = false;
    } else if (command == "TEST") {
      KYT_GUI_TEST(s, status);
      g.FIRST_INTERFACE = false;
    } else if (command == "ON-LINE CRYSTALLOGRAPHY") {
      // Entered first, the picture starts with the scaling for weak peaks.
      if (g.FIRST_INTERFACE) {
        // Applies only if no other interface was entered before in this run. After TEST, for
        // example, the flag is already false and the scaling is left alone; a look at "?", HELP or
        // the macros menu does not count.
        GS_SET_IMAGESCALE(4, 0.0f, 0.0f, status);
        g.FIRST_INTERFACE = false;
      }
      KYT_GUI_XTALLOGRAPHY(s, status);
    } else if (command == "NUSK (MULTIPLE 1-D FITTING)") {
      KYT_GUI_NUSK(s, status);
      g.FIRST_INTERFACE = false;
    } else if (command == "FILE SERIES") {
      KYT_GUI_FS(s, status);
      g.FIRST_INTERFACE = false;
    } else if (command == "2-D FITTING") {
      KYT_GUI_2DFIT(s, status);
      g.FIRST_INTERFACE = false;
    }

    // Has to come before the status handling below, which may set COMMAND_FAILED itself and may
    // reset the status. The flag value passed is the one from before the choice was run.
    if (command != "null") kyt_note_unfinished(command, ended, s.flags.COMMAND_FAILED);

    // The status after every choice: a user escape is no fault; any other
    // bad status is reported and the user may reset it or leave.
    // A status whose reset a sub-menu's question was refused leaves at
    // once, neither reported nor asked about again.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
    if (kyt_status_declined(status)) {
      // The keyboard and main program share this session, so the failure is marked here as well,
      // since this path skips the marking further down. The bad status itself is kept for the
      // caller.
      s.flags.COMMAND_FAILED = true;
      go_on = false;
      continue;
    }
    // A sub-menu that ended a played macro reported its bad status first;
    // a good one is reported as ever (an error position left behind).
    if (status == kStatusGood || status != g.REPORTED_STATUS) ST_OUT(status);
    // The stored value serves for one comparison only; forgotten here, it cannot silence the same
    // status when it arises anew in a later choice.
    g.REPORTED_STATUS = kStatusGood;
    if (status != kStatusGood) {
      s.flags.COMMAND_FAILED = true;
      // A played macro ends before the question could take its next line
      // (kyt_ask_reset_status).
      if (kyt_ask_reset_status(status, kyt_gui_ask_reset) != KytResetAnswer::kReset) go_on = false;
      // A status left bad (declined, or no one to answer) has been said.
      g.REPORTED_STATUS = status;
    }
  }
}

void kyt_gui_ask_reset(bool& reset, int& status) {
  KytGuiState& g = KYT_GUI_STATE;
  // The incoming value of reset is overwritten, so the caller need not set it. KYT_GUI does not
  // call this directly but hands it to kyt_ask_reset_status, which decides whether the question is
  // put at all.
  reset = g.RESET_ANSWER;
  ask("Bad \"status\": RESET \"status\" ?", "YES: to reset \"status\" value, other exit program",
      "Enter YES or NO", reset, status);
  // An escaped or failed input leaves the remembered answer untouched.
  if (status == kStatusGood) g.RESET_ANSWER = reset;
}

const std::vector<std::string>& kyt_gui_help_text() {
  // Built once, on the first call, by the function called on the spot; later calls return the same
  // list, so the reference stays valid for the rest of the run.
  static const std::vector<std::string> kText = [] {
    std::vector<std::string> t = {
        "",
        std::string(29, '-'),
        "Welcome to the KYTRO Main graphical menu",
        std::string(29, '-'),
        "",
        "The commands here allow you to select from",
        "a choice of interfaces to different areas",
        "of mathematical or scientific speciality.",
        "Many of the same possibilities are available",
        "in different interfaces, but they are grouped",
        "differently to try to make the interfaces as",
        "simple and as obvious to use as possible.",
        "",
        "It should be noted that the KYTRO \"Graphical",
        "User Interface\" is presently under development",
        "and more commands and file formats for input",
        "and output are available in the \"KEYBOARD\"",
        "interface. This interface, is exactly the same",
        "as the older KYTRO main keyboard menu.",
        "",
        std::string(31, ' ') + "INTERFACES",
        std::string(31, ' ') + "----------",
        "",
        "\"?\": The question mark in this menu, and other",
        "menus gives a brief description of each of",
        "the available choices.",
        "",
        "\"HELP\": The \"HELP\" button enters the \"context\"",
        "related help associated with the menu. In",
        "this case there is information describing",
        "the different available interfaces. Clicking",
        "on \"HELP\" enters a \"pager\" which allows the",
        "user to scroll down and up the help",
        "information.",
        "",
        "\"FILE SERIES\": Is an interface for performing",
        "operations on a whole series of files, or",
        "images as single commands. This is a newly",
        "available interface and much functionality",
        "is yet to be added.",
        "",
        "\"IMAGE PROCESSING (GENERAL)\": Is an interface",
        "for general purpose image processing and",
        "display operations on data input from a file.",
        "",
        "\"KEYBOARD INTERFACE\": This enters the",
        "\"keyboard\" command-line interface to KYTRO.",
        "Certain functionality is presently only",
        "available from this interface.",
        "",
        "\"MACROS / LOG FILE\": Commands to create and",
        "run macros, and to open and close log records",
        "of the anaylsis session.",
        "",
        "\"NUSK (MULTIPLE 1-D FITTING)\": This interface",
        "allows 1-D \"peak\" functions such as Gaussian,",
        "Lorentzian, and Voigt functions to be fitted",
        "to data along with other functions such as a",
        "polynomial \"background\" function, and",
        "exponential decay or trigonometric functions.",
        "The fit model may be fitted repeatedly to a",
        "whole series of 1-D datasets. (This provides",
        "the same functionality as was previously",
        "available through the program NUSK.)",
        "",
        "\"ON-LINE CRYSTALLOGRAPHY\": This interface",
        "allows on-line display and examination of",
        "crystallographic data, with the option of",
        "automatic updating of new image data as",
        "they are obtained. Simple statistics to",
        "evaluate data quality are produced.",
        "",
        "\"POWDER DIFFRACTION (2-D)\": This interface",
        "specialises in the integration of Debye-",
        "Scherrer rings from 2-D detectors, to 1-D",
        "\"2-theta\" scans, and to other scans. This",
        "is useful for standard powder refinement,",
        "but is also useful for texture analysis and",
        "other types of integrations and \"scans\", and",
        "is used for small angle scattering data.",
        "",
        "\"TEST\": The interface is for testing",
        "KYTRO and generates artifcal data.",
        "",
        "\"EXIT KYTRO\": Allows KYTRO to be exited,",
        "after confirmation.",
        "\\end{description}",
        "",
        std::string(15, '-'),
        "END OF HELP TEXT",
        std::string(15, '-')};
    // Appends ten empty lines after the closing rule: 91 lines of text become the 101 that the
    // header states. A line added above changes that total.
    t.resize(t.size() + 10);
    return t;
  }();
  return kText;
}

void KYT_GUIHELP(bool gui, int& status) { kyt_show_help(gui, kyt_gui_help_text(), status); }
