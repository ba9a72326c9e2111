// The general help on using a form.
#include <array>
#include <string>
#include <vector>

#include "gs_form.h"
#include "gs_message.h"
#include "internal/gs_setting.h"
#include "io.h"
#include "ov.h"

namespace {

// Holds the general help on forms as fixed lines and shows them in a message box or through the
// terminal pager. GS_HELPFORM picks the way by its GUI flag, and gs_form_help_text gives other
// code the same lines to read. The text describes what the form and its choosers do, such as the
// five control buttons, the fifteen colours and the toggling of logical values, so a change to
// that behaviour needs a change here. The array size is written out: a line added without raising
// 94 does not compile, while a line removed without lowering it leaves an empty line at the end.
const std::array<std::string, 94> kHelp = {
    "---------------------------------------------------------",
    "           INTERACTIVE VARIABLE UPDATING FORM",
    "---------------------------------------------------------",
    "",
    "A form lets you see and change many values at once. Only",
    "the values that need to be different have to be entered;",
    "all the others are kept as they are shown.",
    "",
    "At the top of the form is the title box, which explains",
    "what the values of the form are used for.",
    "",
    "Under the title is the control bar with five buttons:",
    "",
    "  O.K.    ends the form and returns the values as they",
    "          are shown.",
    "  CANCEL  interrupts the operation. The operation which",
    "          asked for the form is not carried out.",
    "  ?       lists the buttons of the form with a short",
    "          description of each.",
    "  HELP    gives help which is specific to the values of",
    "          this form.",
    "  INFO    gives this general information on forms.",
    "",
    "Below the control bar is the heading line:",
    "",
    "  DESCRIPTIONS  VALUES  CHANGE",
    "",
    "and under it one row for each variable.",
    "",
    "The DESCRIPTIONS column says what each variable is. A",
    "long description may take up to three lines.",
    "",
    "The VALUES column shows the current value of each",
    "variable. A long text is shortened: its first part is",
    "shown followed by \"...\". A long file name is shown by",
    "its last part, which holds the name of the file itself.",
    "",
    "The CHANGE column has one button for each variable,",
    "bearing its name. Click on a variable's button to change",
    "its value.",
    "",
    "At the bottom of the form is the input region. At first",
    "it shows the text:",
    "",
    "  Click on variable to change, or 'O.K.'",
    "",
    "When a variable's button has been clicked, the input",
    "region asks for its new value in the way that fits the",
    "variable: a number or a text is typed, a colour, a data",
    "type or a scan type is chosen from a menu of buttons, a",
    "file name is chosen from a file selection.",
    "",
    "Entering a value: the current value is offered and may",
    "be edited. The arrow keys move along the text, the",
    "delete and backspace keys remove characters, and the up",
    "and down arrow keys go through the earlier entries.",
    "Press \"Return\" or click on \"O.K.\" to enter the value.",
    "Entering \"?\" or clicking on \"HELP\" gives help on the",
    "value. A value outside its allowed range is refused and",
    "the value is asked again. CANCEL leaves the value as it",
    "was.",
    "",
    "Colours are chosen from a menu of fifteen colours. Data",
    "types and scan types are chosen from menus which also",
    "have \"?\" and \"HELP\" buttons. A variable which takes one",
    "of a list of choices shows the list as a menu of",
    "buttons; click on the required choice.",
    "",
    "A file name may be typed, or chosen by moving through",
    "the folders of the file selection; an input file must",
    "exist, an output file is given a new name.",
    "",
    "Help and lists are shown in a message box. Use the",
    "scroll bar to move through a long text, \"SAVE\" to write",
    "it to a file, and \"0.K.\" to return to the form.",
    "",
    "The new value is shown at once in the VALUES column,",
    "and any other variable may then be changed, or the same",
    "one again.",
    "",
    "Logical variables: clicking on the button of a \"YES\" or",
    "\"NO\" variable toggles its value; a second click gives",
    "back the value it had before. While a macro is being",
    "recorded or run, the value is asked with \"YES\" and \"NO\"",
    "buttons instead, so that it stands in the macro.",
    "",
    "Ending the form: click on \"O.K.\" when all the values",
    "are as they should be. Click on \"CANCEL\" to interrupt",
    "the operation; the values entered are then not used.",
    "The form is then removed from the screen.",
    "",
    "---------------------------------------------------------",
    "                    END OF HELP TEXT",
    "---------------------------------------------------------",
};

}  // namespace

// The span refers to the array itself and copies nothing, so it stays usable for the whole run.
// The strings are built during program start-up, so static initialisers in other source files
// should not rely on them.
std::span<const std::string> gs_form_help_text() { return kHelp; }

// With a bad status on entry nothing is shown. The terminal path returns before any graphics call,
// so the text font is only touched when GUI is true.
void GS_HELPFORM(bool gui, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_HELPFORM))) return;
  // Taken from the array, so both ways of showing the help follow its size without a second number
  // to keep in step.
  const int n = static_cast<int>(kHelp.size());
  if (!gui) {
    // The pager is given a vector, so the lines are copied into a temporary one that lasts until
    // the call is over.
    IO_TEXT(n, std::vector<std::string>(kHelp.begin(), kHelp.end()), status);
    return;
  }
  int font = 0;
  // The font has to be read before it is changed on the next line, otherwise the last call would
  // put back font 2 instead of the caller's font.
  OV_INQ_TEXTFONT(font, status);
  OV_TEXTFONT(2, status);
  // The first count is the maximum and the second the number of lines used; here they are the same
  // because the whole array is shown.
  GS_MESSAGE(n, n, kHelp, status);
  // The font is put back with a separate good status, so this is still attempted when the message
  // box ended with a bad one, such as a user escape. The caller then gets the status of the
  // message box and not that of the font call.
  int status2 = kStatusGood;
  OV_TEXTFONT(font, status2);
}
