// The image processing menu.

#include "kyt_gui_ip.h"

#include "io.h"
#include "kyt_gui_image_processing.h"
#include "kyt_keyboard.h"

namespace {

// Runs the general image processing menu on the shared menu loop, with a constant frame for its
// buttons and texts. A callback picks out HELP and the three processing sub-menus and passes them
// to a dispatcher, which calls the matching routine with the session's flags, data and memory. The
// other items are returned as not handled. The sub-menus open only after a data check, and the
// picture is not redrawn after them.
constexpr const char* kPos = "Subroutine KYT_GUI_IP V0.15 ";

}  // namespace

// An item outside the four names falls through with the status unchanged. No check for data is
// made here, so a caller must make it before FILTER, GEOMETRIC or MATHS, as KYT_GUI_IP does.
void kyt_gui_image_submenu(const std::string& item, KytSession& session, int& status) {
  if (item == "HELP") {
    KYT_GUI_IPHELP(true, status);
  } else if (item == "FILTER") {
    KYT_GUI_FILTER(session.flags, session.data, session.memory, status);
  } else if (item == "GEOMETRIC") {
    KYT_GUI_GEOMETRIC(session.flags, session.data, session.memory, status);
  } else if (item == "MATHS") {
    KYT_GUI_MATHS(session.flags, session.data, session.memory, status);
  }
}

const KytGuiMenuFrame& kyt_gui_ip_frame() {
  static const KytGuiMenuFrame kFrame = [] {
    KytGuiMenuFrame f;
    f.position = kPos;
    // The help lines below follow this order, one for each button, so the two lists must be
    // changed together. FILTER, GEOMETRIC, MATHS and HELP are also compared by name in the
    // callback and the dispatcher.
    f.items = {"EXIT",   "DISPLAY", "EXCHANGE", "FILTER",   "?",       "FULL",
               "GEOMETRIC", "INPUT", "HELP",    "OPTIONS",  "OUTPUT",  "MATHS",
               "PRINT",  "MOVEMENT", "UN-ZOOM", "ZOOM IN",  "Z-SCALING"};
    f.help = {"EXIT: Exit KYTRO",
              "DISPLAY: Further graphical display possibilities",
              "EXCHANGE: Swap current data with the \"memory\"",
              "FILTER: Filtering and smoothing operations",
              "?: This help on the menu choices",
              "FULL: View image of full data",
              "GEOMETRIC: Geometrical operations on data",
              "INPUT: Input data from a file on disk",
              "HELP: Help text on this grphical menu",
              "OPTIONS: Further display control menu",
              "OUTPUT: Save data in an output file",
              "MATHS: Maths operations, with scalars or element by element",
              "PRINT: Output current graphics to PostScript file",
              "MOVEMENT: Easily controlled movement around an image",
              "UN-ZOOM: Zoom out to see more of the data",
              "ZOOM IN: Graphical region definition",
              "Z-SCALING: Automatic or user control of intensity display range"};
    f.portrait = {0, 4, 12, 9};
    f.landscape = {1, 1, 12, 9};
    f.welcome = {"WELCOME TO THE GENERAL", "IMAGE PROCESSING GUI", "PRESS \"INPUT\" TO",
                 "SELECT A FILE"};
    f.welcome_lines = 10;
    f.welcome_on_page = true;
    f.picture = KytGuiPicture::kPlain;
    f.reserve_mask = false;
    f.full = KytGuiFull::kInPlace;
    f.display_needs_data = true;
    f.input_prompt = {"SELECT FILE TO INPUT IMAGE DATA", "(click on \"HELP\" for list of formats)"};
    return f;
  }();
  return kFrame;
}

void KYT_GUI_IP(KytSession& s, int& status) {
  static std::string print_type;  // kept for the run
  KytGuiMenuState state(print_type);
  kyt_gui_menu(kyt_gui_ip_frame(), s, state, [&](const std::string& item, int& st) {
    // HELP is taken here because this frame sets no help_text, unlike that of the file series
    // menu. It needs no data and leaves UPDATE_IMAGE alone.
    if (item == "HELP") {
      kyt_gui_image_submenu(item, s, st);
    } else if (item == "FILTER" || item == "GEOMETRIC" || item == "MATHS") {
      // The sub-menu leaves its own picture: only the buttons again.
      if (!kyt_gui_data_needed(s, state)) kyt_gui_image_submenu(item, s, st);
      // Cleared on both paths, also when the data check kept the sub-menu from opening.
      state.UPDATE_IMAGE = false;
    } else {
      return false;
    }
    return true;
  }, status);
}
