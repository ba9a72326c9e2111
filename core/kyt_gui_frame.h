// The frame every scientific sub-menu of the graphical interface runs.
//
// A sub-menu keeps the region of interest (ROI) of the current data drawn
// in the graphics window, or a welcome text while no data are defined,
// draws its buttons beside or below it, waits for a button or a click,
// carries out the choice and ends on EXIT or on a bad status (a user escape
// is cleared and the menu goes on).  Each menu differs only by its
// constants (KytGuiMenuFrame) and its own items, which a handler carries
// out before the common items are looked at:
//
//   const KytGuiMenuFrame& frame = ...;       // items, layouts, welcome text
//   KytGuiMenuState state(print_type);        // PRINT_TYPE kept for the run
//   kyt_gui_menu(frame, session, state, [&](const std::string& item, int& status) {
//     if (item != "INTEGRATE") return false;  // not one of ours: common item
//     ...;
//     return true;
//   }, status);
//
// Common items that need data (OUTPUT, PRINT, ZOOM IN, MASK, Z-SCALING,
// MOVEMENT, OPTIONS, DISPLAY in most menus) give the warning box "DATA NEEDED, BUT
// NONE IS DEFINED" without data.  An item refused so (or by kyt_gui_refusal,
// kyt_gui_memory_missing) ends a played macro there (kyt_item_refused);
// chosen in the window, the menu goes on.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kyt_keyboard.h"

// How a menu draws the current data.
enum class KytGuiPicture {
  kMaskedPair,    // GS_MPLOT with DISPLAY_MASK; "masked_image" or "image"
  kMaskedPairImage,  // GS_MPLOT with DISPLAY_MASK; "image" either way
  kMaskedAlways,  // GS_MPLOT showing the mask; "masked_image"
  kMaskedNever,   // GS_MPLOT not showing the mask; PRINT_TYPE not set
  kPlain,         // GS_PLOT; "image"
};

// What FULL does.
enum class KytGuiFull { kInPlace, kRoutine, kNone };

struct KytGuiMenuState;

// The constants of one menu's frame.
struct KytGuiMenuFrame {
  const char* position;             // name-and-version text, "Subroutine ... "
  std::vector<std::string> items;   // the buttons, in order
  std::vector<std::string> help;    // one help line an item
  std::vector<std::string> titles;  // title lines of the menu (usually none)
  std::array<int, 4> portrait;      // GS_SET_MENULAYOUT in a portrait window
  std::array<int, 4> landscape;     // and in window formats 1 and 3
  std::vector<std::string> welcome;  // text lines of the welcome prompt
  int welcome_lines = 10;           // lines of the prompt (blank-padded)
  bool welcome_on_page = false;     // GS_PPROMPT, else the message region
  KytGuiPicture picture = KytGuiPicture::kMaskedPair;
  bool reserve_mask = true;         // a mask is reserved on entry if none
  KytGuiFull full = KytGuiFull::kRoutine;
  bool display_needs_data = true;
  std::array<std::string, 2> input_prompt;  // the two prompt lines of INPUT
  void (*help_text)(bool gui, int& status) = nullptr;  // HELP
  // Run after every successful INPUT (the powder menu's detector correction).
  void (*after_input)(KytSession& s, int& status) = nullptr;
  // While *REMEMBER_ROI is true a successful INPUT keeps the region of
  // interest when it lies within the new data (the SAXS menu's switch).
  const bool* remember_roi = nullptr;
  // A menu's own picture of the data (the NUSK fit display): drawn instead
  // of the frame's when it returns true.
  bool (*own_picture)(KytSession& s, KytGuiMenuState& state, int& status) = nullptr;
};

// The loop state a menu's own items may read and set.
struct KytGuiMenuState {
  explicit KytGuiMenuState(std::string& print_type) : PRINT_TYPE(print_type) {}
  bool CONTINUE = true;
  bool UPDATE_IMAGE = true;
  bool UPDATE_MENU = true;
  bool DATA_NEEDED = false;
  bool DISPLAY_MASK = true;          // the current data's picture shows the mask
  bool MEMORY_DISPLAY_MASK = false;  // and the memory's, after the next EXCHANGE
  std::string& PRINT_TYPE;           // the kind of picture drawn last
  float X = 0.0f, Y = 0.0f;          // the last click beside the buttons
  int MENU_MODE = 2;                 // mode of the menu input (10 polls)
  // Optional hooks of a menu that departs from the plain loop.  BEFORE_READ
  // runs at every pass before the menu is read, with COMMAND "null": when
  // it returns true the menu is not read, and a COMMAND it set is carried
  // out as if chosen ("null" ends the pass; it sets the redraw flags).
  // AFTER_READ sees what the menu input returned.  AFTER_PICTURE runs after
  // each picture of defined data.
  std::function<bool(std::string& command, int& status)> before_read;
  std::function<void(int input_type, int& status)> after_read;
  std::function<void(int& status)> after_picture;
};

// A menu's own items: returns false when ITEM is not one of them.
using KytGuiOwnItems = std::function<bool(const std::string& item, int& status)>;

// For a menu's own item that needs data: true, with the frame's warning
// asked for (DATA_NEEDED), when no data are defined.
bool kyt_gui_data_needed(const KytSession& session, KytGuiMenuState& state);

// Runs the menu until EXIT or a bad status.  Status 110001 / 110002 for
// array dimensions below 1 (nothing drawn); a failed reservation of the
// mask returns its status at once.
void kyt_gui_menu(const KytGuiMenuFrame& frame, KytSession& session, KytGuiMenuState& state,
                  const KytGuiOwnItems& own_items, int& status);

// The frame's INPUT: the file selection (SERIES_STEP 0) or the file
// SERIES_STEP further on in the numbered series of the data file name, the
// ROI then the whole of the new data (of the data as they were when no
// new data came in: a cancelled or failed input).  True when new data came
// in.  A series step that brings nothing in (no series defined, the file
// not there or not read) ends a played macro (kyt_item_refused).
bool kyt_gui_input(const KytGuiMenuFrame& frame, KytSession& session, int series_step,
                   int& status);

// The one-line warning box LINE.
void kyt_gui_warning(std::string_view line, int& status);

// The welcome prompt's lines: a blank line before each text line, then
// blank lines up to NUM_LINES.
std::vector<std::string> kyt_gui_welcome_lines(const std::vector<std::string>& text,
                                               int num_lines);
