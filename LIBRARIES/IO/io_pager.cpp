// The text pager and its line search.
#include "io_pager.h"

#include <algorithm>

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_input.h"
#include "io_prompts.h"
#include "io_status.h"

// Writes a text to the console, straight through or page by page under one-key commands, and
// searches its lines for a token. IO_TEXT keeps the number of the first line on show and loops:
// write a page, prompt, take a command from read_key, move that line. The commands > and < go to
// the pager's own search, which calls IO_SEARCH_TOKEN for one occurrence at a time and updates
// both the first line and a search position that lasts as long as the IO_TEXT call. The page
// length and the case setting are global and outlive it.
IoPagerState IO_PAGER;

namespace {

const std::vector<std::string> kPagerHelp{
    "Upper of lower cases letters may be input:",
    "B = Backwards (Up) one \"page\"",
    "C = Case Sensitive searching, toggles between case sensitive searching or not",
    "D = Down (Forwards) one \"page\"",
    "E = End of text, go to end",
    "F = Forwards one \"page\" (default option)",
    "H = Help (this text, equivalent to \"?\")",
    "N = Number of lines per \"page\"",
    "    User is prompted for a number",
    "Q = Quit, exit OUTPUT",
    "S = Start of text, return to beginning",
    "U = Up (Backwards) one \"page\"",
    "> = Forward search (circular)",
    "< = Backwards search (circular)",
    "1, 2, 3, etc. A number followed by <RETURN> may",
    "  be used to go immediately to that line number.",
};

const std::vector<std::string> kPageLengthHelp{
    "Enter the number of lines of text to be output in a \"page\" i.e. the",
    "number of lines between prompts to continue. e.g. For a normal",
    "terminal window with 24 lines, the value 23 displays maximum size",
    "\"pages\" while allowing all lines to be read. The value \"0\" may be",
    "input to disable this facility.",
};

constexpr int kMaxPageLines = 300;
constexpr int kMarkerLength = 132;

// One pager command as typed.
struct Key {
  enum class Kind { kEnd, kNumber, kCharacter } kind = Kind::kEnd;
  long number = 0;
  char character = '\0';
  // The bytes of the last read, kept whole because IO_TEXT tells the arrow keys apart by what
  // follows the escape character.
  std::string raw;
};

void echo(char c, int& status) { IO_WRITENA(std::string(1, c), status); }

bool printable(char c) { return c >= ' ' && c <= '~'; }

// Reads one command: digits (echoed) collected into a number up to the first
// key that is not a digit, else the first key (echoed when printable, upper
// case).  Ends the prompt line with an empty line.
Key read_key(int& status) {
  Key key;
  int n = 0;
  key.raw = IO_INPUT_KEY(n, status);
  if (n == 0) return key;
  if (IO_ISDIGIT(key.raw[0])) {
    key.kind = Key::Kind::kNumber;
    // Goes on while a read held nothing but digits. "1", "2", RETURN gives 1, then 12, and the
    // RETURN ends the number and is dropped; the end of input also ends it, and the number so far
    // stands.
    for (bool more = true; more;) {
      std::size_t i = 0;
      for (; i < key.raw.size() && IO_ISDIGIT(key.raw[i]); ++i) {
        echo(key.raw[i], status);
        // The cap keeps a long run of digits within the range of int, to which IO_TEXT casts the
        // number.
        key.number = std::min(key.number * 10 + (key.raw[i] - '0'), 1000000000L);
      }
      more = i == key.raw.size();
      if (more) {
        key.raw = IO_INPUT_KEY(n, status);
        more = n > 0;
      }
    }
  } else {
    key.kind = Key::Kind::kCharacter;
    key.character = key.raw[0];
    if (printable(key.character)) {
      echo(key.character, status);
      // Done after the echo, so the screen shows the letter as typed while IO_TEXT compares
      // capitals alone.
      if (key.character >= 'a' && key.character <= 'z') key.character = static_cast<char>(key.character - 'a' + 'A');
    }
  }
  IO_WRITE("", status);
  return key;
}

// FROM and TO are line numbers counted from 1, both included. FROM is raised to 1 if lower, but TO
// is not checked: the caller must keep it within the text.
void write_lines(const std::vector<std::string>& text, int from, int to, int& status) {
  for (int i = std::max(from, 1); i <= to; ++i) IO_WRITE(text[static_cast<std::size_t>(i - 1)], status);
}

std::string page_prompt(int percent) {
  // Held to two digits, with 7 shown as "07", so that the prompt keeps its width.
  std::string digits = IO_ITOC(std::clamp(percent, 0, 99));
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return "---" + digits + "%---(This is NOT more)--- <RETURN> = Next \"page\" --- ? = help ------:";
}

// Where the pager's search goes on from.
struct SearchPosition {
  int line;
  int character;
};

// The pager's search command: asks for the text, shows each occurrence
// under its last lines with a "^" beneath, and offers to search on.  FIRST
// becomes the line of the last occurrence found.
void search(const std::vector<std::string>& text, int num_text, bool forwards, int& first, SearchPosition& from,
            int& status) {
  std::string token;
  // Mode 111 is read digit by digit in text_mode: the text keeps its case, a help request is
  // answered, and the line is not translated.
  IO_INPC(false, "ENTER SEARCH TEXT", 1, {"Enter key word or pattern to search for"}, 1, {"Enter valid text"}, 111,
          token, status);
  if (status != kStatusGood) return;
  const int length = SLEN(token);
  for (;;) {
    bool found = false;
    int line = 0;
    int character = 0;
    IO_SEARCH_TOKEN(num_text, num_text, text, token, from.line, from.character, forwards, true,
                    IO_PAGER.CASE_SENSITIVE, found, line, character, status);
    if (status != kStatusGood) return;
    if (!found) {
      IO_WRITE("TOKEN NOT FOUND", status);
      return;
    }
    first = line;
    // The next search starts past this occurrence: after its first character
    // going forwards, before its last character going backwards (so that a
    // short token is not found in the same place again).
    from = {line, character + 1};
    if (!forwards) {
      // With a three-character token found at character 10 this gives 11: the next occurrence must
      // end there or earlier, so it begins at 9 at the latest.
      from.character = character + length - 2;
      if (from.character < 1) from = {line == 1 ? num_text : line - 1, kLineLength};
    }
    write_lines(text, std::max(1, line - IO_DBDB.PAGE_LINES + 2), line, status);
    // At least one character long, so that back() is valid; a hit beyond column 132 is marked at
    // 132.
    std::string marker(static_cast<std::size_t>(std::clamp(character, 1, kMarkerLength)), ' ');
    marker.back() = '^';
    IO_WRITE(marker, status);
    bool again = false;
    IO_INPL(false, 0, 0, true, "SEARCH NEXT OCCURENCE", 1,
            {"YES to continue search for next example of defined characters"}, 1, {"Enter YES or NO"}, again, status);
    if (status != kStatusGood || !again) return;
  }
}

}  // namespace

void IO_TEXT(int num_text, const std::vector<std::string>& text_lines, int& status) {
  constexpr const char* kPos = "Subroutine IO_TEXT V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  if (num_text < 0) return st_set(status, kIoBase + 17, kPos);
  const int num = std::min(num_text, static_cast<int>(text_lines.size()));
  if (num == 0) return;

  // Paging needs a user at a terminal; other input is never consumed here.
  const bool page = IO_DBDB.PAGING && io_console_is_terminal() && !IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM;
  if (!page) return write_lines(text_lines, 1, num, status);

  int first = 1;
  bool show = true;
  // Paging does not move this position, so a later > or < goes on from the last occurrence and not
  // from the page on show.
  SearchPosition from{1, 1};
  while (first <= num) {
    const int page_lines = IO_DBDB.PAGE_LINES;
    if (page_lines <= 0 || num - first <= page_lines) return write_lines(text_lines, first, num, status);
    if (show) write_lines(text_lines, first, first + page_lines - 1, status);
    IO_WRITENA(page_prompt((page_lines + first - 1) * 100 / num), status);

    const Key key = read_key(status);
    // Help, the page length prompt and a search clear this again, so that the page is not written
    // over their output.
    show = true;
    if (key.kind == Key::Kind::kEnd) return;  // no more input (or the status turned bad)
    if (key.kind == Key::Kind::kNumber) {
      if (key.number < 1)
        first = 1;
      else if (key.number <= num)
        first = static_cast<int>(key.number);
      else
        first = num - page_lines;
      continue;
    }
    const std::string& raw = key.raw;
    switch (key.character) {
      case 'B':
      case 'U':
        first = std::max(1, first - page_lines);
        break;
      case 'S':
        first = 1;
        break;
      case 'E':
        first = std::max(1, num - page_lines);
        break;
      case 'Q':
        return;
      case 'H':
      case '?':
        write_lines(kPagerHelp, 1, static_cast<int>(kPagerHelp.size()), status);
        show = false;
        break;
      case 'N': {
        int lines = page_lines;
        IO_INPI(true, 0, kMaxPageLines, true, "NUMBER OF LINES OF TEXT PER \"PAGE\"",
                static_cast<int>(kPageLengthHelp.size()), kPageLengthHelp, 1,
                {"Enter valid integer within given range"}, lines, status);
        // Kept for later texts too; a length of 0 makes the next pass write everything from the
        // current first line and return.
        if (status == kStatusGood) IO_DBDB.PAGE_LINES = lines;
        show = false;
        break;
      }
      case 'C':
        IO_PAGER.CASE_SENSITIVE = !IO_PAGER.CASE_SENSITIVE;
        break;
      case '>':
      case '<':
        search(text_lines, num, key.character == '>', first, from, status);
        show = false;
        break;
      case '\x1b':
        // The up arrow sends ESC [ A and the down arrow ESC [ B. They move one line, provided the
        // three bytes came in one read; any other escape sequence counts as next page.
        if (raw.size() >= 3 && raw[1] == '[' && raw[2] == 'A') {
          first = std::max(1, first - 1);
          break;
        }
        if (raw.size() >= 3 && raw[1] == '[' && raw[2] == 'B') {
          first = first + 1;
          break;
        }
        first += page_lines;
        break;
      default:  // RETURN, F, D and any other key: the next page
        first += page_lines;
        break;
    }
  }
}

void IO_SEARCH_TOKEN(int max_text, int num_text, const std::vector<std::string>& text_lines, std::string_view token,
                     int start_line, int start_char, bool forwards, bool circular, bool case_sensitive, bool& found,
                     int& found_line, int& found_char, int& status) {
  constexpr const char* kPos = "Subroutine IO_SEARCH_TOKEN V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (start_line < 1 || start_line > num_text) return st_set(status, kIoBase + 5, kPos);
  if (max_text < 1) return st_set(status, kIoBase + 1, kPos);
  if (num_text < 1 || num_text > max_text || num_text > static_cast<int>(text_lines.size()))
    return st_set(status, kIoBase + 5, kPos);

  // FOUND is cleared once the arguments have passed; the found line and character are set on
  // success alone, so after a miss they hold the caller's old values.
  found = false;
  const std::string wanted = case_sensitive ? io_trim(token) : IO_UPPER(token);
  const int first_char = std::max(start_char, 1);
  if (wanted.empty()) {
    found = true;
    found_line = start_line;
    found_char = first_char;
    return;
  }
  const int lines_to_examine = circular ? num_text + 1 : forwards ? num_text - start_line + 1 : start_line;
  int line = start_line;
  for (int k = 0; k < lines_to_examine; ++k) {
    const std::string& raw = text_lines[static_cast<std::size_t>(line - 1)];
    const std::string text = case_sensitive ? io_trim(raw) : IO_UPPER(raw);
    const int length = static_cast<int>(text.size());
    const int start = k == 0 ? first_char : forwards ? 1 : length;
    std::size_t at = std::string::npos;
    if (forwards) {
      if (start <= length) at = text.find(wanted, static_cast<std::size_t>(start - 1));
    } else {
      // The last occurrence ending at or before START.
      const int last_begin = std::min(start, length) - static_cast<int>(wanted.size());
      // LAST_BEGIN counts from 0: a line of 10 characters and a token of 3 give 7. A negative
      // value means the token does not fit, and cast to an unsigned type it would let rfind search
      // the whole line.
      if (last_begin >= 0) at = text.rfind(wanted, static_cast<std::size_t>(last_begin));
    }
    if (at != std::string::npos) {
      found = true;
      found_line = line;
      found_char = static_cast<int>(at) + 1;
      return;
    }
    line = forwards ? line % num_text + 1 : (line == 1 ? num_text : line - 1);
  }
}
