// The file series menu.

#include "kyt_gui_fs.h"

#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_file_series.h"

namespace {

// Runs the file series menu by giving the shared menu loop a constant frame, a state and a
// callback. The frame holds the buttons, texts and layout. The callback carries out the series
// operations on the session's data and returns false for the remaining items, which stay with the
// loop. The array dimensions are checked before the loop starts, and errors travel back through
// the status argument. The help text is a separate constant list, reached through a function whose
// address the frame carries.
constexpr const char* kPos = "Subroutine KYT_GUI_FS V0.5 ";

std::string g_print_type;  // the kind of picture drawn last, for the run

}  // namespace

// The lambda fills the frame on the first call; later calls return the same object. The reference
// stays valid for the rest of the run and is const, so a caller cannot change the menu for the
// next one.
const KytGuiMenuFrame& kyt_gui_fs_frame() {
  static const KytGuiMenuFrame kFrame = [] {
    KytGuiMenuFrame f;
    f.position = kPos;
    // KYT_GUI_FS compares five of these labels letter by letter: AVERAGE, SUMMATION, COMPOSITE,
    // INPUT (1-D) and INTEGRATE. If one is renamed here alone, its callback branch no longer
    // matches and the item is returned as not handled.
    f.items = {"EXIT",      "AVERAGE",  "COMPOSITE", "DISPLAY",  "?",      "INPUT (1-D)", "INTEGRATE",
               "EXCHANGE",  "HELP",     "SUMMATION", "OPTIONS",  "OUTPUT", "PRINT"};
    // One line for each button, in the order of the items and opening with the button's label. A
    // button added above needs its line at the same place here.
    f.help = {"EXIT: Exit KYTRO",
              "AVERAGE: Create average from a series of files",
              "COMPOSITE: Create composite image from a file series",
              "DISPLAY: Further graphical display possibilities",
              "?: This help on the menu choices",
              "INPUT (1-D): Input a series of 1-D data-sets",
              "INTEGRATE: Integrate n * 2-D regions to choice of n * 1-D scans",
              "EXCHANGE: Swap current data with the \"memory\"",
              "HELP: Help text on the \"FILE SERIES\" menu",
              "SUMMATION: Sum together a series of images from file",
              "OPTIONS: Further display control menu",
              "OUTPUT: Save data in an output file",
              "PRINT: Output current graphics to PostScript file"};
    f.portrait = {0, 4, 12, 9};
    f.landscape = {1, 1, 12, 9};
    f.welcome = {"WELCOME TO THE FILE", "SERIES PROCESSING GUI", "\"AVERAGE\" a file series",
                 "or create a \"COMPOSITE\"", "image"};
    // This is set apart from the length of the welcome text: five strings stand above, against 10
    // here.
    f.welcome_lines = 10;
    f.welcome_on_page = false;
    f.picture = KytGuiPicture::kMaskedAlways;
    f.reserve_mask = true;
    // Agrees with the items, which have no FULL button; the image processing menu, which has one,
    // sets kInPlace.
    f.full = KytGuiFull::kNone;
    f.display_needs_data = true;
    // The frame keeps the function's address, not the text. The callback in KYT_GUI_FS has no HELP
    // branch, so the button depends on this entry.
    f.help_text = &KYT_GUI_FSHELP;
    return f;
  }();
  return kFrame;
}

void KYT_GUI_FS(KytSession& s, int& status) {
  if (st_bad_entry(status, kPos)) return;
  // X is tested before Y, so with both dimensions at 0 the status is 110001; 110002 appears only
  // when X is at least 1. Either one returns before the menu state is made.
  if (KYT_COM_ARRAYS.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (KYT_COM_ARRAYS.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  KytGuiMenuState state(g_print_type);
  // The series operations run without a data check; each result is drawn
  // on the next pass.
  auto own = [&](const std::string& item, int& st) {
    // One routine serves both buttons: the comparison passes true for AVERAGE and false for
    // SUMMATION. Unlike the three operations below, it is not given the memory.
    if (item == "AVERAGE" || item == "SUMMATION") {
      KYT_AVERAGE(item == "AVERAGE", s.flags, s.data, st);
    } else if (item == "COMPOSITE") {
      KYT_COMPOSITE(s.flags, s.data, s.memory, st);
    } else if (item == "INPUT (1-D)") {
      KYT_FSINPUT(s.flags, s.data, s.memory, st);
    } else if (item == "INTEGRATE") {
      KYT_FSINTEGRATE(s.flags, s.data, s.memory, st);
    } else {
      // Reached by the common items, such as EXIT or PRINT, with st untouched. A new button
      // special to this menu needs a branch above, or it ends here too.
      return false;
    }
    // True means that the item belonged to this menu, not that it succeeded; a failure is reported
    // in st alone.
    return true;
  };
  kyt_gui_menu(kyt_gui_fs_frame(), s, state, own, status);
}

void KYT_GUI_FSHELP(bool gui, int& status) {
  // A bad status is left as it came, so the first error is not lost behind the help display.
  if (status != kStatusGood) return;
  kyt_show_help(gui, kyt_gui_fs_help_text(), status);
}

const std::vector<std::string>& kyt_gui_fs_help_text() {
  // Each entry is one line of the display, and an empty string is a blank line. The COMMANDS
  // heading and its underline both get 38 leading spaces, so they start together in column 39;
  // change both paddings alike.
  static const std::vector<std::string> kText = {
      "",
      "        ----------------------------",
      "        Welcome to the KYTRO File",
      "                       Series Processing Graphical Menu",
      "        ----------------------------",
      "",
      "",
      "!!!!!!!!!!!! NOTE: THIS INTERFACE AND HELP TEXT",
      "!!!!!!!!!!!!       IS UNDER DEVELOPMENT",
      "",
      "The commands here allow you to input and average",
      "data from a series of files (AVERAGE), to create",
      "a composite image from a series of files (COMPOSITE)",
      "and to view the results (DISPLAY), or output them",
      "(OUTPUT). Some of the buttons will start sub-menus.",
      "",
      std::string(38, ' ') + "COMMANDS",
      std::string(38, ' ') + "----------",
      "",
      "\"EXIT\": exit \"FILE SERIES\" interface and",
      "return to top Interface/Mode menu.",
      "",
      "\"DISPLAY\": starts a sub-menu which allows various",
      "different formas of display of the image e.g.",
      "3-D views, contour plot, as well as allowing",
      "slices, and projections through the data to be",
      "defined. Number fields may be extracted.",
      "",
      "\"EXCHANGE\": transfers an image from the \"main",
      "program array\" to the \"memory array\", and the",
      "inverse if the \"memory array\" already contains",
      "data. This is useful to \"charge\" the \"memory\"",
      "with data for binary operations.",
      "",
      "\"?\": Brief explanation of available commands.",
      "",
      "\"HELP\": This help text.",
      "",
      "\"OPTIONS\": starts a sub-menu which allows",
      "various display options to be modified, and",
      "control of the graphical output style.",
      "",
      "\"OUTPUT\": allows the current \"region of",
      "interest (roi)\" to be saved in a file.",
      "The user is given a choice of file formats",
      "in which to save the data.",
      "",
      "\"PRINT\" may used to save the currently",
      "displayed data image as a PostScript",
      "file. You are prompted for the name of",
      "the output file to create. After the",
      "file is fully written, it may be sent",
      "to a PostScript printer for printing.",
      "Note: It can take some time to create",
      "a file of a large 2-D data-set, and",
      "often even longer for the file to be",
      "printed.",
      "",
      "",
      "The reference manual of KYTRO describes",
      "every command of this menu in full: how",
      "a series is defined by its first and",
      "last files and the step between them,",
      "and what each series command makes of",
      "the files it reads.",
      "",
      "---------------",
      "END OF HELP TEXT",
      "---------------",
      "",
      "",
      ""};
  return kText;
}
