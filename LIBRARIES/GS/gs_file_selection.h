// File selection: the one widget through which a graphical input or output
// chooses its file.
//
// GS_FILESELECTION shows the panel of gs_file_panel.h over the message
// region.  The user moves down the directory tree by clicking a
// sub-directory and up with UP DIR, narrows the file list by extension
// (TYPES) and by a wild-card pattern (FILTER), and either clicks a file or
// types a name in the entry box; Tab completes a typed name and a second Tab
// lists only the names it matched; "?" or "HELP" typed shows the HELP lines
// (the help of the file asked for), as the keyboard's file prompts do.  MODE
// says what a typed name must be:
//
//   0  an existing file                       nothing remembered
//   1  an existing file of its directory      input directory remembered
//   2  an existing file                       output directory remembered
//   3  any well-formed name, existing or new  output directory remembered
//   4  a name no file of its directory has    output directory remembered
//
// RETSTAT 0: FILE_NAME holds the chosen name with its directory; 1 the user
// cancelled; 2 the directory could not be listed.  A chosen path longer than
// a file name may be (kFileNameLength) is refused with a warning box and the
// panel stays open.  While a macro plays no panel is shown: the name is the
// next macro line ("\\" cancels; "?" or "HELP" shows the HELP lines and the
// name is asked again; an empty line names no file: "No file name was given
// (an empty line at FILE NAME)" is said in one line and counted
// (io_script_refused), and the selection ends as cancelled, RETSTAT 1);
// while one is recorded the chosen name, or
// "\\", is written to it.  The log receives "GUI: FILE SELECTION" and the
// outcome.
//
//   std::vector<std::string> prompt = {"SELECT INPUT FILE"}, help = {"Any file"};
//   std::string name = "image.tif";
//   int retstat = 0;
//   GS_FILESELECTION(1, 1, prompt, 1, 1, help, 1, false, retstat, name, status);
//   if (status == ST_GOOD() && retstat == 0) ... read name ...
#pragma once

#include <span>
#include <string>
#include <vector>

// What the file selection keeps between calls for the rest of the run.
struct GsFileSelectionMemory {
  std::string INPUT_DIRECTORY;   // mode 1
  bool INPUT_DIRECTORY_SET = false;
  std::string OUTPUT_DIRECTORY;  // modes 2 to 4
  bool OUTPUT_DIRECTORY_SET = false;
  int INPUT_FIRST_FILE = 1;      // first file shown in the list
  int OUTPUT_FIRST_FILE = 1;
  std::string EXTENSION;         // TYPES (20 characters)
  int NUM_TYPES = 0;             // 0 or 1
  std::string TYPES_DESCRIPTION = "<ALL PERMITTED>";
  std::string PATTERN;           // FILTER (80 characters)
  std::string FILTER_DESCRIPTION = "<NO FILTERING>";
};
extern GsFileSelectionMemory GS_FILESELECTION_MEMORY;

// The largest lists the panel holds.
inline constexpr int kGsMaxSelectionFiles = 20000;
inline constexpr std::size_t kGsSelectionFileChars = 262143;
inline constexpr int kGsMaxSelectionDirs = 2000;
inline constexpr std::size_t kGsSelectionDirChars = 65535;

// Lets the user choose a file (see above).  PROMPT: the title lines; HELP:
// the lines the HELP button shows; CONFIRM: a chosen name must be
// confirmed (YES/NO).  FILE_NAME in: the default, a path or a name relative
// to the starting directory.  140001 MAX_PROMPT or MAX_HELP below 1; 140005
// NUM_PROMPT or NUM_HELP below 0 or above its maximum (or the lines given).
// A bad status from a nested widget (a cancelled entry box, for one) ends
// the selection with "WARNING: Problem in file selection widget, bad
// internal error status" and the status report; the status stays bad.
// When the panel closes, the window shows again what it showed before the
// panel was drawn (unless it has changed size meanwhile).
void GS_FILESELECTION(int max_prompt, int num_prompt, std::span<const std::string> prompt,
                      int max_help, int num_help, std::span<const std::string> help, int mode,
                      bool confirm, int& retstat, std::string& file_name, int& status);

// The completion step of the Tab key: TEXT becomes the longest common
// beginning (case kept) of the flagged file names in list order and then of
// the flagged directory names; blank when they share nothing; unchanged when
// nothing is flagged.  140005 MAX_FILES below 2.
void GS_SUBFILE(int max_files, int num_files, const std::vector<int>& file_starts,
                std::string_view file_names, const std::vector<bool>& file_flags,
                int num_selected_files, int max_dirs, int num_dirs,
                const std::vector<int>& dir_starts, std::string_view dir_names,
                const std::vector<bool>& dir_flags, int num_selected_dirs, std::string& text,
                int& status);

// The general help of the panel: in a message box in text font 2 (the font
// in force restored after) when GUI, else through the terminal pager.
void GS_HELPFILESELECT(bool gui, int& status);
// Its lines.
const std::vector<std::string>& gs_file_selection_help_text();
