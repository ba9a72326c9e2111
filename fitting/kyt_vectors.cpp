// The result vectors menu and its help text.

#include "kyt_vectors.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_services.h"
#include "kyt_subsystem_calls.h"

namespace {

// What the menu keeps from one call to the next.
struct VectorsMenuState {
  // On entry this decides which number the prompt proposes, so that repeated visits step through
  // the vectors.
  int last = 0;  // the vector chosen last, 0 before the first choice
  std::string file_name = "vector.dat";
  std::string xlabel = "Samples", ylabel = "N.A.", zlabel = "Value";
  float x_pixel_size = 0.0f, y_pixel_size = 0.0f;
  // Worked out afresh from the chosen vector's range on each entry, then changed only by INPUT. It
  // guards drawing, OPTIONS, OUTPUT, PRINT and ZOOM IN.
  bool defined = false;
  // The kind of graphics displayed last, handed to the options and print services. Drawing sets
  // "x/y graph", OPTIONS leaves "image" and INPUT empties it.
  std::string print_type;
};
VectorsMenuState g_vectors;

// The menu loop compares the returned command with these exact strings, so renaming an item here
// also means changing its branch there.
const std::vector<std::string> kItems = {"EXIT",  "ZOOM IN", "INPUT",   "?",      "FULL",
                                         "OUTPUT", "HELP",   "PRINT",   "OPTIONS"};
// Needs one line for each entry of kItems, because the "?" branch passes the item count as the
// length of this list.
const std::vector<std::string> kHelp = {
    "EXIT: Exit menu",
    "ZOOM IN: Define smaller graphical display region",
    "INPUT: Input data from a file on disk",
    "?: This help on the menu choices",
    "FULL: View image of full data",
    "OUTPUT: Save data in an output file",
    "HELP: Help text on this graphical menu",
    "PRINT: Output current graphics to PostScript file",
    "OPTIONS: Graphics display control menu"};

const std::vector<std::string> kHelpText = {
    "-------------------------------------------",
    "   Welcome to the KYTRO vector operations",
    "             graphical menu",
    "-------------------------------------------",
    "",
    "This interface is under development and is",
    "subject to change.",
    "",
    "The commands of this menu input data from",
    "files (\"INPUT\") to define one of a number",
    "of 1-D data sets (vectors). These may serve",
    "file series operations, for example as",
    "normalisation constants, or other purposes.",
    "",
    "Vectors may also be defined by fitting a",
    "series of 1-D data sets (the NUSK",
    "interface): one vector for each fitted",
    "parameter and derived result, with one",
    "value for each fitted row. Here they may be",
    "examined (ZOOM IN, FULL, OPTIONS), printed",
    "(PRINT) and output to files (OUTPUT).",
    "",
    "A vector is shown as a graph of its values",
    "against the sample (row) number. A vector",
    "read from a file starts at sample 1.",
    "",
    "The vector is chosen on entering the menu;",
    "to see another, leave and enter it again.",
    "",
    "For further help see the KYTRO reference",
    "manual (README.md in the program's source",
    "directory).",
    "",
    "-------------------------------------------",
    "             END OF HELP TEXT",
    "-------------------------------------------",
    "",
    "EXIT: Exit from sub-menu"};

// An item that needs the vector's values, without any: the box, and a
// played macro ends there.
void data_needed(int& status) { kyt_gui_refusal("DATA NEEDED, BUT NONE IS DEFINED", status); }

}  // namespace

void kyt_reset_vectors_menu() { g_vectors = VectorsMenuState{}; }

void KYT_GUI_VECHELP(bool gui, int& status) { kyt_show_help(gui, kHelpText, status); }

void KYT_GUI_VECTORS(int max_values, int max_vectors, ResultVectors& v, float* work,
                     int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_VECTORS V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  // Both limits are checked before use: max_values sizes the x axis and is the distance between
  // vectors in work, and max_vectors bounds the choice.
  if (max_values < 1) return st_set(status, kKytBase + 1, kPos);
  if (max_vectors < 1) return st_set(status, kKytBase + 2, kPos);
  if (v.NUM_VECTORS < 1) {
    // Nothing to show: a played macro ends here, so that none of its lines
    // written for the vectors' menu is read as the caller's next choice.
    return kyt_gui_refusal("No vectors have been defined", status);
  }
  // The vectors are not the image: their graph starts from its own range.
  const KytOwnGraphRange own_range;
  VectorsMenuState& st = g_vectors;
  // The smallest of the three limits wins, so a chosen number stays within the stored vectors and
  // the caller's work array. With 12 vectors defined but max_vectors 10, only 1 to 10 are offered.
  const int num_vectors = std::min({v.NUM_VECTORS, max_vectors, kMaxVectors});
  std::vector<float> x_axis(static_cast<std::size_t>(max_values));
  KYT_AXES(max_values, max_values, 1.0f, 1.0f, x_axis.data(), status);
  float y_axis[1] = {0.5f};

  // Proposes the vector after the last one, wrapping to the first: with 5 vectors, last 3 gives 4
  // and last 5 gives 1. The same test covers a last choice that exceeds a now smaller number of
  // vectors.
  int k = st.last + 1 > num_vectors ? 1 : st.last + 1;
  GS_INPI(true, 1, num_vectors, true, "NUMBER OF VECTOR", 1,
          std::vector<std::string>{"Enter number of vector to view, output, etc."}, 1,
          std::vector<std::string>{"Enter integer within given range"}, k, status);
  // A cancelled or failed prompt returns with its status intact and before last is changed, so the
  // next entry proposes the same vector.
  if (status != kStatusGood) return;
  st.last = k;
  const std::size_t slot = static_cast<std::size_t>(k - 1);
  // Vectors lie end to end in work, max_values apart whatever their used length. Vector 3 with
  // max_values 1000 begins at work + 2000.
  float* values = work + slot * static_cast<std::size_t>(max_values);
  // References into the caller's structure: a successful INPUT changes the range there, and it
  // persists after the menu is left.
  int& start = v.VEC_START[slot];
  int& end = v.VEC_END[slot];
  std::string& title = v.VEC_TITLES[slot];
  // A vector without values has nothing to show, write or print.
  const auto has_values = [&] { return start >= 1 && end <= max_values && start <= end; };
  st.defined = has_values();

  const int n = static_cast<int>(kItems.size());
  const std::vector<std::string> titles = {"VECTORS MENU"};
  // Both start true so that the first pass draws the graph and the menu before waiting for a
  // choice.
  bool update_graph = true, update_menu = true;
  while (status == kStatusGood) {
    if (update_graph && st.defined) {
      GS_XYSGRAPH(max_values, start, end, x_axis.data(), values, title, "Samples", "Values",
                  status);
      st.print_type = "x/y graph";
    }
    if (update_menu) {
      GS_SET_MENULAYOUT(0, 3, 14, 9, status);
      GS_FMENU(1, 1, titles, n, n, kItems, status);
      GS_UPDATE(status);
    }
    // Redrawing both is the default for the next pass; branches that leave the display valid
    // switch one or both off again.
    update_graph = update_menu = true;
    std::string command = "null";
    int input_type = 0;
    float x = 0.0f, y = 0.0f;
    if (gs_menu_loop_choice(n, n, kItems, 2, input_type, command, x, y, status)) break;
    if (status != kStatusGood) {
    } else if (input_type == kGsMenuRedraw) {
    } else if (input_type == kGsMenuNothing || (input_type == kGsMenuChosen &&
                                                (command.empty() || command == "null"))) {
      // Nothing was chosen, so the display stays as it is and the loop simply waits again.
      update_graph = update_menu = false;
    } else if (input_type == kGsMenuBeside) {
      // A click outside the menu is passed on with its position only when a graph exists, and
      // neither graph nor menu is redrawn after it.
      if (st.defined) GS_XYCLICK(x, y, status);
      update_graph = update_menu = false;
    } else if (input_type != kGsMenuChosen) {
    } else if (command == "EXIT") {
      break;
    } else if (command == "?") {
      GS_MESSAGE(n, n, kHelp, status);
    } else if (command == "FULL") {
      // Only the display region is reset here; the full graph appears when the next pass redraws
      // it.
      GS_SET_AUTODDR(true, true, true, true, status);
    } else if (command == "HELP") {
      KYT_GUI_VECHELP(true, status);
    } else if (command == "INPUT") {
      const std::vector<std::string> prompt = {"SELECT FILE TO INPUT (1-D vector)",
                                               "(click on \"HELP\" for list of formats)"};
      bool variances_exist = false, data_defined = false;
      int xnumdat = 0, ynumdat = 0;
      // Reads straight into this vector's part of work, as a data set max_values long and one row
      // high, with no variance array. The title is also the caller's own.
      FIO_GUI_INPUT(2, 2, prompt, 0, max_values, 1, variances_exist, data_defined, st.file_name,
                    xnumdat, ynumdat, x_axis.data(), y_axis, values, nullptr, title, st.xlabel,
                    st.ylabel, st.zlabel, st.x_pixel_size, st.y_pixel_size, status);
      if (status == kStatusGood && data_defined && xnumdat >= 1) {
        start = 1;
        // Keeps the range inside the vector's storage: xnumdat 1500 with max_values 1000 gives end
        // 1000.
        end = std::min(xnumdat, max_values);
        st.defined = true;
      } else {
        // Nothing read: the vector is not shown, written or printed until an
        // input succeeds.  A file that could not be read is reported here.
        st.defined = false;
        // Errors other than a user escape are reported and cleared here so that the menu goes on.
        // An escape is left for the test at the foot of the loop.
        if (status != kStatusGood && status != kStatusUserEscape) {
          ST_OUT(status);
          ST_DEF_SYSTEM(status);
        }
      }
      // The former graph no longer stands for the data. If the input succeeded, the next pass
      // draws the new vector and sets the type again.
      st.print_type.clear();
      // The reader may leave other sample numbers: 1, 2, ... again.
      KYT_AXES(max_values, max_values, 1.0f, 1.0f, x_axis.data(), status);
    } else if (command == "OPTIONS") {
      if (!st.defined) {
        data_needed(status);
        update_graph = false;
      } else {
        // The region offered runs from sample 1 to end, even when start is greater than 1. These
        // four variables are local, so changes to them are dropped and the vector's range is
        // unaffected.
        int xs = 1, ys = 1, xe = end, ye = 1;
        kyt_service_options(max_values, 1, end, 1, x_axis.data(), y_axis, values, nullptr, title,
                            st.xlabel, st.ylabel, st.zlabel, st.x_pixel_size, st.y_pixel_size,
                            false, xs, ys, xe, ye, st.print_type, status);
        // The type stays "image" until the graph is next drawn. With the redraw suppressed below,
        // a PRINT chosen straight afterwards passes "image" to the print service.
        st.print_type = "image";
        update_graph = false;
      }
    } else if (command == "OUTPUT") {
      if (!st.defined) {
        data_needed(status);
        update_graph = false;
      } else {
        // Writes samples start to end of the single row, and st.file_name is the same variable
        // INPUT uses, so both share one remembered name.
        FIO_GUI_OUTPUT(st.file_name, max_values, 1, start, 1, end, 1, x_axis.data(), y_axis,
                       values, nullptr, title, st.xlabel, st.ylabel, st.zlabel, false,
                       st.x_pixel_size, st.y_pixel_size, status);
      }
    } else if (command == "PRINT") {
      if (!st.defined) {
        data_needed(status);
      } else {
        kyt_service_print(true, st.print_type, false, max_values, 1, x_axis.data(), y_axis,
                          values, nullptr, nullptr, title, st.xlabel, st.ylabel, st.zlabel,
                          false, start, 1, end, 1, status);
      }
      // Applies with or without data: printing leaves the graph as it was, so only the menu is
      // redrawn.
      update_graph = false;
    } else if (command == "ZOOM IN") {
      if (!st.defined) {
        data_needed(status);
        update_graph = false;
      } else {
        // Sets the region only; the redraw on the next pass shows the vector within it.
        GS_INP_XYREGION(status);
      }
    }
    // An escape cancels just the current operation and the menu continues. Any other bad status
    // stays set, ends the loop and reaches the caller.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
}
