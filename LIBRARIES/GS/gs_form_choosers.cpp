// The small menu choosers of the form: colour, binary data type, scan type
// and one text of a list.
#include <algorithm>
#include <vector>

#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_form.h"
#include "gs_menu.h"
#include "gs_message.h"
#include "gs_prompt.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ov.h"

namespace {

// Lets the user pick one button from a small menu and turns the pick into a colour, a text or a
// scan type code. The choosers follow one course: keep a copy of GS_DRAWN_MENU, set the layout,
// draw the menu, ask through gs_question_choice, and put the copy back so the caller's menu is the
// recorded one again. The data type and scan type choosers share six_button_chooser, while the
// colour and list choosers have their own code. Except in the colour chooser, the question is
// repeated after a redraw request or an empty answer.
const std::string kColourNames[kGsBasicColours] = {
    "BLACK     ", "BLUE      ", "BROWN     ", "CYAN      ", "GREEN     ",
    "GREY      ", "MAGENTA   ", "ORANGE    ", "RED       ", "VIOLET    ",
    "WHITE     ", "YELLOW    ", "(0 INDEX) ", "(1 INDEX) ", "INVERSE   "};

// Sizes the button tables and their description tables alike; entry k of a description table
// belongs to button k.
constexpr int kChooserButtons = 6;

// The first two entries are handled inside the chooser's loop and are never returned. The last
// four are returned as they stand, so changing one changes the text that callers of
// GS_INP_DATATYPE receive.
const std::string kDataTypes[kChooserButtons] = {"?",           "HELP",
                                                 "4-BYTE INTEGER", "BYTE VALUES",
                                                 "INTEGER (2-BYTE)", "REAL (4-BYTE IEEE)"};
const std::string kDataTypeLines[kChooserButtons] = {
    "?: Description of available menu choices", "HELP: Description of required input choice",
    "4-BYTE INTEGER: Signed or unsigned, either byte order",
    "BYTE VALUES: Single byte signed or unsigned integers",
    "INTEGER (2-BYTE): Signed or unsigned either byte order",
    "REAL (4-BYTE IEEE): Floating point real numbers"};

// GS_INP_SCANTYPE compares the answer with these texts, so a button renamed here must be renamed
// there as well, or SCAN_TYPE is left unchanged.
const std::string kScanTypes[kChooserButtons] = {"?",       "HELP",       "2-THETA",
                                                 "D-SPACINGS", "Q-SPACE", "RADIAL"};
const std::string kScanTypeLines[kChooserButtons] = {
    "?: Description of available menu choices", "HELP: Description of required input choice",
    "2-THETA: Equal angle output elements", "D-SPACINGS: Equal D-spacing output elements",
    "Q-SPACE: Equal Q output elements", "RADIAL: Equal radial distance output elements"};

// The shared shape of the data type and scan type choosers: six buttons
// under one title line in the GUI input region, asked until one of the
// last four is chosen.  The chosen text goes into ANSWER.
void six_button_chooser(const char* position, int a, int b, int c, int d,
                        std::string_view title, const std::string (&buttons)[kChooserButtons],
                        const std::string (&lines)[kChooserButtons], int num_help,
                        std::span<const std::string> help, std::string& answer, int& status) {
  if (st_bad_entry(status, position)) return;
  // Drawing the chooser replaces this shared record. The copy goes back after the loop whichever
  // way the loop ends, a bad status included.
  const GsDrawnMenu saved_menu = GS_DRAWN_MENU;
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  GS_SET_MENULAYOUT(a, b, c, d, status);
  const std::string title_line[] = {std::string(title)};
  const auto draw = [&] {
    GS_MENU(1, 1, title_line, kChooserButtons, kChooserButtons, buttons, xl, yl, xh, yh, status);
  };
  draw();
  bool redrawn = false;
  // Ends in two ways: a bad status, which leaves ANSWER untouched, or a choice among the last four
  // buttons. Redraws and both kinds of help come round to the question again.
  while (status == kStatusGood) {
    int type = kGsMenuNothing;
    std::string command;
    float x = 0, y = 0;
    gs_question_choice(title, "", kChooserButtons, kChooserButtons, buttons, 1, type, command, x, y,
                       status);
    if (status != kStatusGood) break;
    if (type == kGsMenuRedraw) {
      draw();
      redrawn = true;
      continue;
    }
    if (type != kGsMenuChosen || command.empty()) continue;
    // The help boxes ask nothing of a script: its next line answers the
    // chooser again (gs_show_help).
    if (command == "?") {
      gs_show_help(kChooserButtons, lines, status);
    } else if (command == "HELP") {
      // A caller without help lines gets an empty box, not a refusal.
      const GsHelpAsksNothing help_box;
      // Keeps the count within the texts really given: NUM_HELP 5 with 3 texts gives 3, and -1
      // gives 0. help_box lives to the end of this branch and so spans the GS_MESSAGE call.
      const int count = std::clamp(num_help, 0, static_cast<int>(help.size()));
      GS_MESSAGE(std::max(count, 1), count, help, status);
    } else {
      answer = command;
      break;
    }
    // Only the help branches get here; the menu is drawn afresh after the help before the question
    // is put again.
    draw();
    redrawn = true;
  }
  // A status of its own lets the update be requested after a user escape too, and keeps the status
  // the caller is to see.
  int status2 = kStatusGood;
  if (redrawn) OV_SET_UPDATE(kGsWindowWorkstation, status2);
  GS_DRAWN_MENU = saved_menu;
}

}  // namespace

// Asks once, with no loop: any result other than a chosen button leaves COLOUR as it was.
void GS_GUI_COLOUR(std::string_view title, bool /*flag*/, int& colour, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_GUI_COLOUR))) return;
  const GsDrawnMenu saved_menu = GS_DRAWN_MENU;
  float xl = 0, yl = 0, xh = 0, yh = 0;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  GS_SET_MENULAYOUT(0, 5, 12, 8, status);
  const std::string title_line[] = {std::string(title)};
  GS_MENU(1, 1, title_line, kGsBasicColours, kGsBasicColours, kColourNames, xl, yl, xh, yh,
          status);
  int type = kGsMenuNothing;
  std::string command;
  float x = 0, y = 0;
  gs_question_choice(title, "", kGsBasicColours, kGsBasicColours, kColourNames, 0, type, command,
                     x, y, status);
  if (status == kStatusGood && type == kGsMenuChosen) {
    bool found = false;
    GS_GIVE_COLOUR(command, found, colour, status);
  }
  GS_DRAWN_MENU = saved_menu;
}

// VALUE itself is passed as the answer, so it keeps its old text when the chooser ends with a bad
// status.
void GS_INP_DATATYPE(bool /*flag*/, std::string_view title, int num_help,
                     std::span<const std::string> help, int /*num_prompt*/,
                     std::span<const std::string> /*prompt*/, std::string& value, int& status) {
  six_button_chooser(GS_POSITION(GS_INP_DATATYPE), 0, 2, 40, 6, title, kDataTypes,
                     kDataTypeLines, num_help, help, value, status);
}

void GS_INP_SCANTYPE(bool /*flag*/, std::string_view /*title*/, int num_help,
                     std::span<const std::string> help, int /*num_prompt*/,
                     std::span<const std::string> /*prompt*/, int& scan_type, int& status) {
  std::string answer;
  six_button_chooser(GS_POSITION(GS_INP_SCANTYPE), 1, 2, 30, 12, "SELECT TYPE OF OUTPUT SCAN",
                     kScanTypes, kScanTypeLines, num_help, help, answer, status);
  if (status != kStatusGood) return;
  // The buttons do not stand in the order of the codes, so the text decides and not the position:
  // "Q-SPACE" is the third scan button but gives 2.
  if (answer == "2-THETA") scan_type = kGsScanTwoTheta;
  if (answer == "D-SPACINGS") scan_type = kGsScanDSpacings;
  if (answer == "Q-SPACE") scan_type = kGsScanQSpace;
  if (answer == "RADIAL") scan_type = kGsScanRadial;
}

void GS_INP_FORMMENU(int list, bool /*flag*/, std::string_view title, int /*num_help*/,
                     std::span<const std::string> /*help*/, int /*num_prompt*/,
                     std::span<const std::string> /*prompt*/, std::string& value, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_INP_FORMMENU))) return;
  const bool known = list >= 1 && list <= kGsFormLists;
  // A LIST out of range counts as a list of no choices, so it takes the same warning path, and the
  // index is formed only for a known list. The code below the test relies on this when it uses
  // list - 1 again.
  const int n = known ? GS_DB_FICHOICES.NUM_CHOICES[static_cast<std::size_t>(list - 1)] : 0;
  if (n < 1 || n > kGsFormListChoices) {
    const std::string warning[] = {"WARNING: Bad form menu data"};
    GS_FWARNING(1, 1, warning, status);
    return;
  }
  const GsDrawnMenu saved_menu = GS_DRAWN_MENU;
  // More choices get more columns: 7 choices use 2, 8 to 12 use 3, and 13 to 16 use 4. Spread
  // evenly, that is at most four rows, as with 7 in 2, 12 in 3 or 16 in 4.
  const int columns = n <= 7 ? 2 : n <= 12 ? 3 : 4;
  GS_SET_MENULAYOUT(0, columns, 30, 12, status);
  const auto& choices = GS_DB_FCCHOICES.CHOICES[static_cast<std::size_t>(list - 1)];
  const std::string title_line[] = {std::string(title)};
  const auto draw = [&] { GS_FMENU(1, 1, title_line, kGsFormListChoices, n, choices, status); };
  draw();
  bool redrawn = false;
  while (status == kStatusGood) {
    int type = kGsMenuNothing;
    std::string command;
    float x = 0, y = 0;
    // The current VALUE is passed along with the question, where the other choosers pass an empty
    // text. VALUE is overwritten only once a choice has been made.
    gs_question_choice(title, value, kGsFormListChoices, n, choices, 1, type, command, x, y, status);
    if (status != kStatusGood) break;
    if (type == kGsMenuRedraw) {
      draw();
      redrawn = true;
      continue;
    }
    if (type == kGsMenuChosen && !command.empty()) {
      value = command;
      break;
    }
  }
  int status2 = kStatusGood;
  if (redrawn) OV_SET_UPDATE(kGsWindowWorkstation, status2);
  GS_DRAWN_MENU = saved_menu;
}
