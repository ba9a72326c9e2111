// The keyboard command table: the 132 commands of the keyboard interface
// with their one-line help texts, the precondition each needs and the next
// default command each proposes.
//
// The order is fixed: "?" first, then the names in alphabetical order
// (except that "TITLE" comes before "THRESHOLD" and "V2C" after "VARIANCES
// DEFINITION"), the two names beginning with a digit last.  No name is the
// beginning of another, so each can be reached by an abbreviation that fits
// it alone; the terminal menu (IO_MENU) does the matching.
//
//   const auto& names = kyt_command_names();      // 40 characters each
//   const KeyboardCommand* c = kyt_find_command("ADD");
//   int code = kyt_precondition(c->precondition, state);
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kNumKeyboardCommands = 132;
inline constexpr std::size_t kCommandNameLength = 40;
inline constexpr std::size_t kHelpLineLength = 80;

// What a command needs before it runs.
enum class Precondition {
  kNone,
  kData,                      // current data defined
  kMemoryData,                // memory defined
  kDataMemoryData,
  kDataMemoryDataRoi,         // ... and the ROI within the memory's size
  kDataMemoryArrays,
  kDataGraphics,              // graphics tested first
  kDataVariances,
  kDataVariancesMemoryData,
  kExtend,                    // data; without data nothing happens, no warning
};

// The result of a precondition check.
enum PreconditionCode : int {
  kPreconditionMet = 0,
  kNoData = 1,
  kNoMemoryData = 2,
  kMemoryNotOverRoi = 3,
  kNoMemoryArrays = 4,
  kGraphicsOff = 5,
  kNoVariances = 6,
};

// How the next default command follows from a command.
enum class NextKind {
  kFixed,    // the text in `next`
  kDisplay,  // the current display command
  kSame,     // the command just run, proposed again
  kSpecial,  // decided by the command's own body
};

struct KeyboardCommand {
  std::string_view name;
  std::string_view help;  // help text after "NAME: "
  Precondition precondition;
  NextKind next_kind;
  std::string_view next;  // for kFixed (and the usual case of kSpecial)
};

// The table, in its fixed order.
const std::array<KeyboardCommand, kNumKeyboardCommands>& kyt_command_table();
// The names, blank-padded to 40 characters, in table order (for IO_MENU).
const std::vector<std::string>& kyt_command_names();
// The help lines "NAME: help", blank-padded to 80 characters, in table order.
const std::vector<std::string>& kyt_command_help_lines();
// The entry whose name equals COMMAND (trailing blanks ignored); null when
// there is none.
const KeyboardCommand* kyt_find_command(std::string_view command);
// The one name under which a group of synonyms is carried out ("SMOOTH"
// gives "BLUR", "QUIT" gives "EXIT"); any other name unchanged.
std::string_view kyt_command_body(std::string_view name);

// The state a precondition is checked against.
struct PreconditionState {
  bool data_defined = false;
  bool memory_defined = false;
  bool memory_exists = false;
  bool variances_exist = false;
  bool graphics = false;
  int xendelm = 0;   // current ROI end
  int yendelm = 0;
  int mxnumdat = 0;  // memory's defined size
  int mynumdat = 0;
};

// The PreconditionCode of NEED in STATE: each test in its order, the first
// failure decides.  kExtend counts as met (EXTEND without data is quietly a
// no-op in its body).
int kyt_precondition(Precondition need, const PreconditionState& state);
