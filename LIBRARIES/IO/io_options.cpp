// Command-line options of the dialogue layer: start-up macro, command
// stream, and variables and symbols defined with a value.
#include "io_options.h"

#include <fstream>
#include <iterator>

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_macro.h"
#include "io_status.h"
#include "io_translate.h"
#include "io_unread.h"
#include "io_variables.h"

namespace {

// Turns the program's arguments into dialogue state. IO_MSET_OPTIONS gets the list through
// IO_GETARGS, which fills it from IO_GETARGSC, and hands it to io_apply_options, which interprets
// it. That routine makes two passes: definitions first, then the macro and stream options, so that
// variables and symbols are set before a macro file is opened. Both passes skip the elements
// joined into a quoted value, and both stop once the status turns bad.
constexpr int kMaxArgs = 30;
constexpr std::size_t kArgLength = 80;

// Defines NAME as a variable of TYPE from the text VALUE.
void define_variable(const std::string& name, char type, std::string value, int& status) {
  int retstat = 0;
  // Stays true for strings and symbols, which need no conversion: their text goes to
  // IO_SET_VARIABLE as it is.
  bool converted = true;
  int ivalue = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  switch (type) {
    case 'i': IO_TOKTI(value, converted, ivalue, status); break;
    case 'l': IO_TOKTL(value, converted, lvalue, status); break;
    case 'r': IO_TOKTR(value, converted, rvalue, status); break;
    default: break;
  }
  if (!converted) {
    IO_WRITE("WARNING: Could not convertvariable value to correct type", status);
    return;
  }
  IO_SET_VARIABLE(name, type, ivalue, lvalue, rvalue, static_cast<int>(value.size()), value,
                  retstat, status);
}

// Splits "name=value" (after the option word) into its parts; false when
// there is no "=" after at least one character of name.
bool name_and_value(std::string_view rest, std::string& name, std::string& value) {
  // The first "=" divides, so the value may hold more of them: "A=B=C" gives the name "A" and the
  // value "B=C".
  const std::size_t eq = rest.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  name = std::string(rest.substr(0, eq));
  value = io_trim(rest.substr(eq + 1));
  const int start = IO_START(value);
  value = start < 1 ? std::string() : value.substr(static_cast<std::size_t>(start) - 1);
  return true;
}

// The variable type of a five-character option word, or 0.
char variable_type(std::string_view upper_word) {
  if (upper_word.size() != 5 || upper_word[0] != '-' || upper_word.substr(2) != "VAR") return 0;
  switch (upper_word[1]) {
    case 'B':
    case 'L': return 'l';
    case 'C':
    case 'S': return 's';
    case 'F':
    case 'R': return 'r';
    case 'I': return 'i';
    default: return 0;
  }
}

bool apostrophes_odd(std::string_view value) {
  // An odd count means the quoted text is still open; a doubled apostrophe inside it adds two and
  // does not change that.
  return IO_OCCURENCES("'", static_cast<int>(value.size()), value) % 2 == 1;
}

}  // namespace

std::vector<std::string> IO_GETARGSC() {
  std::vector<std::string> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < all.size()) {
    // A NUL ends each argument, so blanks inside one survive, and an empty argument becomes an
    // empty element that keeps the later ones in their places.
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

void IO_GETARGS(int max_args, int& num_args, std::vector<std::string>& args, int& status) {
  constexpr const char* kPos = "Subroutine IO_GETARGS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_args < 1) return st_set(status, kIoBase + 1, kPos);
  const std::vector<std::string> all = IO_GETARGSC();
  num_args = static_cast<int>(all.size());
  args.assign(static_cast<std::size_t>(max_args), std::string());
  for (std::size_t i = 0; i < all.size() && i < args.size(); ++i)
    args[i] = io_cut(all[i], kArgLength);
}

void io_apply_options(const std::vector<std::string>& all_args, int& status) {
  constexpr const char* kPos = "Subroutine IO_MSET_OPTIONS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const std::size_t n = std::min(all_args.size(), static_cast<std::size_t>(kMaxArgs));
  std::vector<std::string> args(n);
  for (std::size_t i = 0; i < n; ++i) args[i] = io_trim(io_cut(all_args[i], kArgLength));
  std::vector<bool> taken(n, false);  // elements joined into a quoted value

  // Variables and symbols.
  for (std::size_t i = 1; i < n && status == kStatusGood; ++i) {
    if (taken[i]) continue;
    const std::string& arg = args[i];
    const std::string upper = IO_UPPER(arg);
    std::string name, value;
    if (upper.starts_with("-SYM")) {
      // The longer word has to be tested for: "-SYMBOLX=1" defines X and not BOLX, while "-SYMX=1"
      // drops four characters.
      const std::size_t word = upper.starts_with("-SYMBOL") ? 7 : 4;
      if (name_and_value(std::string_view(arg).substr(word), name, value))
        define_variable(name, 'u', value, status);
      continue;
    }
    const char type = variable_type(upper.substr(0, 5));
    // A type other than 0 means the option word has its five characters, so taking the text after
    // them cannot start past the end.
    if (type == 0 || !name_and_value(std::string_view(arg).substr(5), name, value)) continue;
    if (type == 's') {
      if (!value.empty() && value.front() == '\'') {
        // "-SVARA='two" and "words'" become 'two words': the first part holds one apostrophe, the
        // joined text two, which ends the loop. Without a closing apostrophe the remaining
        // elements are all taken in.
        for (std::size_t j = i + 1; apostrophes_odd(value) && j < n; ++j) {
          value += ' ' + args[j];
          // Keeps a joined word such as "-COM" from being read as an option by either pass.
          taken[j] = true;
        }
      }
      if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        int length = static_cast<int>(value.size());
        IO_QUOTEDSTRING(length, value, status);
        value.resize(static_cast<std::size_t>(length));
      }
    }
    define_variable(name, type, value, status);
  }

  // The start-up macro and the command stream.
  for (std::size_t i = 1; i < n && status == kStatusGood; ++i) {
    if (taken[i]) continue;
    const std::string head = args[i].substr(0, 4);
    if (head == "-MAC" || head == "+MAC" || head == "-mac" || head == "+mac") {
      std::string file = io_trim(args[i].substr(4));
      if (file.empty()) {
        file = "kytro.mac";
        IO_WRITE("INFO: No macro file name specified; trying 'kytro.mac'", status);
      }
      // An earlier -COM has set MACRO_INPUT, so in "-COM -MACa" the file is not opened.
      if (IO_DBDB.MACRO_INPUT) continue;
      IO_OPEN_INMACRO(false, file, status);
      if (status != kStatusGood) {
        if (ST_ERRORCODE(status) == kCodeFileOpen) {
          // A status of their own lets the messages start from good and leaves the open error in
          // STATUS for the caller.
          int own = kStatusGood;
          IO_WRITE("WARNING: Macro file as specified on command file could not be opened", own);
          io_file_not_read(file, "", own);
        }
        return;
      }
      IO_UNITS.macro_in_startup = true;
    } else if (head == "-COM" || head == "+COM" || head == "-com" || head == "+com") {
      IO_DBDB.COMMAND_STREAM = true;
      IO_DBDB.MACRO_INPUT = true;
    }
  }
}

void IO_MSET_OPTIONS(int& status) {
  if (st_bad_entry(status, "Subroutine IO_MSET_OPTIONS V0.1 ")) return;
  std::vector<std::string> args;
  int num_args = 0;
  IO_GETARGS(kMaxArgs, num_args, args, status);
  if (status != kStatusGood) return;
  // IO_GETARGS pads the list to kMaxArgs: with three arguments it is cut from 30 elements to 3,
  // with forty it stays at 30.
  args.resize(static_cast<std::size_t>(std::min(num_args, kMaxArgs)));
  io_apply_options(args, status);
}
