// The file selection panel: its drawing and the geometry it leaves behind.
//
// The panel fills a region (the message region) with the caller's title
// lines, the line "DIRECTORY: " and the directory (a long one shown by its
// end after "...", so that the line is never written smaller than half
// the height a short one gets), two scrollable lists of
// names (sub-directories at the left, files at the right), the buttons UP DIR
// and UPDATE, a column of command buttons with a description beside each and
// the entry box in which a name is typed.  GS_DRAW_SELECTION draws it all;
// GS_DRAW_SLIST draws one list with its scroll bars and decides their
// geometry; GS_DRAW_LIST draws the visible names of a list, and is called
// alone when a list scrolls.  What was drawn is recorded, in page
// coordinates, in GS_DB_FILESELECTION, from which the file selection
// (gs_file_selection.h) decides what each click hit.
//
// The lists are the packed name lists of the directory services
// (io_directory.h): the names one after another in NAMES, STARTS (0-based,
// one more entry than names) where each begins, ORDER the 0-based indices of
// the selected names in the order shown.  FIRST (1-based) is the position in
// ORDER of the first name shown, COLUMN (1-based) its first character shown.
//
//   GS_DRAW_SLIST(x1, y1, x2, y2, 25, 20, gx, gy, max, n, starts, names,
//                 order, 1, 1, "NO SELECTED FILES", list, status);
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gs_graph_style.h"

// What GS_DRAW_SLIST decided for one list.
struct GsDrawnList {
  GsRegion TEXT_AREA;         // part of the box in which names are written
  GsRegion VERTICAL_BAR_REGION, HORIZONTAL_BAR_REGION;
  bool VERTICAL_BAR = false, HORIZONTAL_BAR = false;
  float TEXT_HEIGHT = 0.0f;
  float LINE_HEIGHT = 0.0f;   // distance between two listed names
  int LINES_SHOWN = 0;        // names that fit in the text area
  int LONGEST = 0;            // longest selected name, in characters
};

// The panel drawn last.
struct GsDbFileSelection {
  GsRegion DIRECTORY_BOX, UP_DIR_BUTTON, UPDATE_BUTTON;
  float BUTTON_TEXT_HEIGHT = 0.0f;  // label height of UP DIR and UPDATE drawn pressed
  float BUTTON_BEVEL = 0.0f;
  GsRegion DIRECTORY_LIST_BOX, FILE_LIST_BOX, MENU_BOX, TITLE_BOX, DESCRIPTIONS_BOX, ENTRY_BOX;
  float HORIZONTAL_MARGIN = 0.0f;   // region width / 250
  float VERTICAL_MARGIN = 0.0f;     // region height / 250
  GsDrawnList DIRECTORIES, FILES;
  int NARROWEST = 20;               // a list's text is sized for at least this many characters
  int WIDEST = 25;                  // and at most this many; longer names scroll sideways
  int DIRECTORY_COLUMN = 1;         // first character shown of each directory name
  int FILE_COLUMN = 1;              // and of each file name
};
extern GsDbFileSelection GS_DB_FILESELECTION;

// Draws the panel in X1..X2, Y1..Y2 (world coordinates: the caller sets the
// page transformation).  NUM_FILES and NUM_DIRS are the numbers
// of selected names (used entries of the ORDER lists); FIRST_FILE and
// FIRST_DIR the first shown; MENU the command buttons (drawn with the menu
// layout in force) and DESCRIPTIONS the lines beside them.  140001
// MAX_FILES or MAX_DIRS below 1; 140005 NUM_FILES or NUM_DIRS below 0 or
// above its maximum.
void GS_DRAW_SELECTION(float x1, float y1, float x2, float y2, int max_prompt, int num_prompt,
                       std::span<const std::string> prompt, std::string_view directory,
                       int max_files, int num_files, const std::vector<int>& file_starts,
                       std::string_view file_names, const std::vector<int>& file_order,
                       int first_file, int max_dirs, int num_dirs,
                       const std::vector<int>& dir_starts, std::string_view dir_names,
                       const std::vector<int>& dir_order, int first_dir, int max_menu,
                       int num_menu, std::span<const std::string> menu, int max_desc,
                       int num_desc, std::span<const std::string> descriptions, int& status);

// Draws one list in the box X1..X2, Y1..Y2 (EMPTY_TEXT when it has no
// names) with a horizontal scroll bar when its longest name is longer than
// WIDEST and a vertical one when not all names fit, and returns what it
// decided in LIST.  GX, GY: the panel's margins.  140001 MAX_NAMES below 1;
// 140005 NUM_NAMES below 0 or above MAX_NAMES; 140013 X1 not below X2;
// 140014 Y1 not below Y2.
void GS_DRAW_SLIST(float x1, float y1, float x2, float y2, int widest, int narrowest, float gx,
                   float gy, int max_names, int num_names, const std::vector<int>& starts,
                   std::string_view names, const std::vector<int>& order, int first, int column,
                   std::string_view empty_text, GsDrawnList& list, int& status);

// Fills the text area X1..X2, Y1..Y2 and writes, clipped to it, the names
// ORDER(FIRST) onward, at most LINES_SHOWN, each from character COLUMN on.
// 140001 MAX_NAMES below 1; 140005 NUM_NAMES below 1 or above MAX_NAMES;
// 140013 / 140014 the area.
void GS_DRAW_LIST(float x1, float y1, float x2, float y2, float text_height, float line_height,
                  float gx, float gy, int column, int max_names, int num_names,
                  const std::vector<int>& starts, std::string_view names,
                  const std::vector<int>& order, int first, int lines_shown, int& status);
