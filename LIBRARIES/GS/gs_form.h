// Forms: many values asked at once, each changed only when the user wants.
//
// GS_FORM draws, in the message region, a blue box with the caller's title
// lines, a bar of five control buttons (O.K., CANCEL, ?, HELP, INFO) and
// one row per variable: its description, its current value and a button
// bearing its name.  A click on a variable's button opens the entry widget
// of the variable's type (FormFieldType, 1 to 10):
//
//   1 integer (INT_VALUES, GS_INPI)       6 binary data type (TEXT_VALUES)
//   2 logical (LOG_VALUES, toggled)       7 input file name (TEXT_VALUES)
//   3 real (REAL_VALUES, GS_INPR)         8 output file name (TEXT_VALUES)
//   4 text (TEXT_VALUES, GS_INPC)         9 scan type (INT_VALUES, 0 to 3)
//   5 colour (INT_VALUES, basic colour)  10 one text of a list (TEXT_VALUES)
//
// The new value goes straight into the caller's array and is shown in its
// row; CANCEL does not restore anything, so callers work on copies and keep
// them only when RETSTAT is 0.  While a macro is recorded or played, the
// buttons pressed and each entry widget's answer stand in the macro (a
// logical is then asked with GS_INPL instead of toggled); the help boxes
// of "?", HELP and INFO (and of the choosers) are not answered in it: a
// script's next line after them is the form's again.  Up to 20
// variables; NAMES and PROMPTS need room for five more entries, which the
// form fills with the control buttons and their descriptions.
//
//   std::string names[9] = {"X-DIMENSION", "MEMORY"}, prompts[9] = {...};
//   int types[9] = {1, 2};
//   ...
//   GS_FORM(1, 1, title, 1, 1, help, 9, 2, names, types, descriptions, prompts, range,
//           int_min, int_max, real_min, real_max, int_values, log_values, real_values,
//           text_values, retstat, status);
//   if (status == ST_GOOD() && retstat == 0) ... keep the values
//
// The program's forms are written as tables of their fields with
// GsFormBuilder (gs_form_builder.h), which fills these arrays.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "gs_graph_style.h"

// Form-wide limits.
inline constexpr int kGsFormMaxVariables = 20;
inline constexpr int kGsFormControls = 5;
inline constexpr std::size_t kGsFormValueLength = 45;
// Lists of choices of type-10 variables: list n belongs to variable n.
inline constexpr int kGsFormLists = 12;
inline constexpr int kGsFormListChoices = 16;
inline constexpr std::size_t kGsFormChoiceLength = 30;

// FormFieldType codes.
inline constexpr int kGsFieldInteger = 1;
inline constexpr int kGsFieldLogical = 2;
inline constexpr int kGsFieldReal = 3;
inline constexpr int kGsFieldText = 4;
inline constexpr int kGsFieldColour = 5;
inline constexpr int kGsFieldDataType = 6;
inline constexpr int kGsFieldInputFile = 7;
inline constexpr int kGsFieldOutputFile = 8;
inline constexpr int kGsFieldScanType = 9;
inline constexpr int kGsFieldList = 10;

// Scan type codes of type-9 variables.
inline constexpr int kGsScanRadial = 0;
inline constexpr int kGsScanTwoTheta = 1;
inline constexpr int kGsScanQSpace = 2;
inline constexpr int kGsScanDSpacings = 3;

// The layout of the form drawn last, in page coordinates: the message
// region at entry (GS_FORM) and the regions GS_DRAW_FORM works out from it.
// While the form is shown its instruction region is the GUI input region,
// so every entry widget opened from it draws there.
struct GsDbForm {
  GsRegion MESSAGE;       // words 1-4
  GsRegion TITLE;         // words 5-8
  GsRegion CONTROL;       // words 9-12, the bar of control buttons
  GsRegion CHANGE;        // words 13-16, the variables' buttons
  GsRegion VALUES;        // words 17-20
  GsRegion DESCRIPTIONS;  // words 21-24
  GsRegion INSTRUCTION;   // words 25-28
  float GX = 0.0f;        // word 29, width of the message region / 150
  float GY = 0.0f;        // word 30, height of the message region / 150
};
extern GsDbForm GS_DB_FORM;

// The choice lists of type-10 variables (texts of 30 characters) and their
// numbers of choices (valid 1 to 16).
struct GsFormChoiceTexts {
  std::array<std::array<std::string, kGsFormListChoices>, kGsFormLists> CHOICES{};
};
extern GsFormChoiceTexts GS_DB_FCCHOICES;
struct GsFormChoiceCounts {
  std::array<int, kGsFormLists> NUM_CHOICES{};
};
extern GsFormChoiceCounts GS_DB_FICHOICES;

// Fills list LIST (1 to 12) with the first NUM_CHOICES of CHOICES, each
// cut to 30 characters.  140017 LIST outside 1 to 12; 140018 NUM_CHOICES
// outside 1 to 16 or beyond the texts given.  Nothing is stored on a
// refusal.
void gs_set_form_choices(int list, int num_choices, std::span<const std::string> choices,
                         int& status);

// The text shown in the VALUES column for a variable of type TYPE (the
// value of its type taken from the matching argument): the decimal text of
// an integer, "YES" / "NO", the text of a real, a colour's name, the scan
// type's name (its number outside 0 to 3), a text cut to its first 42
// characters and "..." when longer than 45, a file name longer than 45
// characters shown as its last 45.  Empty for a type outside 1 to 10.
std::string gs_form_value_text(int type, int int_value, bool log_value, float real_value,
                               std::string_view text_value);

// Shows the form and lets the user change the values until O.K. (RETSTAT
// 0) or CANCEL (RETSTAT -1).  A user escape inside an entry widget cancels
// that entry only.  140017 NUM_VARIABLES below 1; 140009 above 20; 140005
// NUM_VARIABLES + 5 above MAX_VARIABLES, or counts and arrays that do not
// hold them (NAMES and PROMPTS need NUM_VARIABLES + 5 entries, the others
// NUM_VARIABLES; NUM_TITLE and NUM_HELP within their maxima and texts);
// 140001 MAX_TITLE or MAX_HELP below 1.  Nothing is drawn on a refusal.  A
// script's line that names no field (nor control) is refused once with the
// form's first title line (gs_question_choice).  A user escape at the
// form's own choice (a script that ended with the form unanswered, or
// gave it a refused line) cancels the form and is left in STATUS.  Any other bad
// status while the form is shown ends it with "WARNING: Problem in form
// widget, bad internal error status" and the status report.  The drawn
// data region, graph page position, transformation and GUI input region
// are those of entry again on return.
void GS_FORM(int max_title, int num_title, std::span<const std::string> title, int max_help,
             int num_help, std::span<const std::string> help, int max_variables,
             int num_variables, std::span<std::string> names, std::span<const int> types,
             std::span<const std::string> descriptions, std::span<std::string> prompts,
             std::span<const bool> range, std::span<const int> int_min,
             std::span<const int> int_max, std::span<const float> real_min,
             std::span<const float> real_max, std::span<int> int_values,
             std::span<bool> log_values, std::span<float> real_values,
             std::span<std::string> text_values, int& retstat, int& status);

// Draws the whole form inside the message region held in GS_DB_FORM and
// stores its layout there; the instruction region becomes the GUI input
// region.  MAX_NAME_LENGTH the longest trimmed name of the variables (the
// width of their buttons); VALUE_TEXTS the texts shown as values.  The
// bounds and value arrays are accepted and not used.  140001 MAX_TITLE or
// MAX_VARIABLES below 1; 140005 NUM_VARIABLES below 0 or above
// MAX_VARIABLES, or texts that do not hold the counts.
void GS_DRAW_FORM(int max_name_length, int max_title, int num_title,
                  std::span<const std::string> title, int max_variables, int num_variables,
                  std::span<const std::string> names, std::span<const int> types,
                  std::span<const std::string> value_texts,
                  std::span<const std::string> descriptions, std::span<const bool> range,
                  std::span<const int> int_min, std::span<const int> int_max,
                  std::span<const float> real_min, std::span<const float> real_max,
                  std::span<const int> int_values, std::span<const bool> log_values,
                  std::span<const float> real_values, std::span<const std::string> text_values,
                  int& status);

// The general help on using a form: in a message box (in text font 2, the
// font of entry restored) when GUI, else through the terminal pager.
void GS_HELPFORM(bool gui, int& status);
// Its 94 lines.
std::span<const std::string> gs_form_help_text();

// The colour chooser: fifteen colour buttons under TITLE in the GUI input
// region; the chosen button's basic colour goes into COLOUR.  FLAG is
// accepted and not used.
void GS_GUI_COLOUR(std::string_view title, bool flag, int& colour, int& status);
// The binary data type chooser: VALUE becomes "4-BYTE INTEGER", "BYTE
// VALUES", "INTEGER (2-BYTE)" or "REAL (4-BYTE IEEE)".  "?" lists the
// choices, HELP shows the NUM_HELP lines of HELP.  FLAG and the prompt
// lines are accepted and not used.
void GS_INP_DATATYPE(bool flag, std::string_view title, int num_help,
                     std::span<const std::string> help, int num_prompt,
                     std::span<const std::string> prompt, std::string& value, int& status);
// The scan type chooser: SCAN_TYPE becomes 1 "2-THETA", 3 "D-SPACINGS", 2
// "Q-SPACE" or 0 "RADIAL".  FLAG, TITLE and the prompt lines are accepted
// and not used.
void GS_INP_SCANTYPE(bool flag, std::string_view title, int num_help,
                     std::span<const std::string> help, int num_prompt,
                     std::span<const std::string> prompt, int& scan_type, int& status);
// One text of list LIST (1 to 12) of GS_DB_FCCHOICES, in the fixed menu
// region.  A list of no or more than 16 choices (or a LIST outside 1 to 12)
// shows the warning box "WARNING: Bad form menu data" and leaves VALUE
// unchanged.  FLAG, the help and the prompt lines are accepted and not used.
void GS_INP_FORMMENU(int list, bool flag, std::string_view title, int num_help,
                     std::span<const std::string> help, int num_prompt,
                     std::span<const std::string> prompt, std::string& value, int& status);
