// Typed value prompts and the composition of their question lines.
#include "io_prompts.h"

#include <algorithm>
#include <cstdlib>

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_input.h"
#include "io_nul_line.h"
#include "io_pager.h"
#include "io_status.h"
#include "internal/io_macro_commands.h"

namespace {

// Lines of a question, and the characters of an answer that are examined.
constexpr int kQuestionLines = 3;
constexpr std::size_t kAnswerExamined = 80;
constexpr int kComposeWidth = 60;

// What became of one answer.
enum class Outcome {
  kAccepted,
  kHelp,         // a request for help: the help lines, not the error lines
  kFailed,       // a bad answer: the error lines and the help lines
  kEmptyFailed,  // an empty answer that cannot stand: as the answer before
};

// An IoScriptAnswersOnce lives.
bool g_script_answers_once = false;
// An IoChoiceQuestion lives.
bool g_choice_question = false;

// A script's answer (the command stream or a played macro) that the prompt
// refused, named with the prompt and its range.  While an
// IoScriptAnswersOnce lives it is refused once (io_script_refused): true,
// and the prompt gives up.  Otherwise the prompt asks again, as it does at
// the keyboard, and the script's next line answers it (as a macro written
// by hand, or recorded by an older version with the refused line, expects:
// the recorder now leaves the refused line out); the refusal
// is said in one line and counted for the run's exit status.  Typed at the
// keyboard nothing is done.
bool script_refused(std::string_view prompt, const std::string& range_text, const std::string& answer,
                    int& status) {
  const std::string named = io_trim(answer);
  return io_script_answer_refused(
      named.empty() ? std::string("An empty line") : "Value \"" + named + "\"", prompt, range_text, status);
}

// A script's line too long to be taken, read by a prompt that asks again.
const std::string kLongLine = "A line longer than " + std::to_string(kLineLength) + " bytes";
// A line holding a NUL byte (io_nul_line_read), refused by every prompt:
// the system ends a file name at the NUL, so that "ab<NUL>cd" would open
// "ab", and the trimming of a line takes a NUL for a blank, so that a line
// of NULs alone would pass for an empty line, the offered name or value.
const std::string kNulLine = "A line holding a NUL byte";

}  // namespace

bool io_script_answer_refused(std::string_view answer, std::string_view prompt, std::string_view range_text,
                              int& status) {
  if (!io_answer_from_script()) return false;
  const std::string what = std::string(answer) + " refused for " + io_trim(prompt) + std::string(range_text);
  if (g_script_answers_once) return io_script_refused(what, status);
  int local = kStatusGood;
  IO_WRITE("WARNING: " + what + ": the question is asked again", local);
  io_count_script_failure();
  return false;
}

namespace {

struct Question {
  std::string_view prompt;
  bool range;
  std::string range_text;
  bool has_default;
  std::string default_text;
  int num_help;
  const std::vector<std::string>& help_text;
  int num_error;
  const std::vector<std::string>& error_text;
};

// The first NUM lines of LINES through the pager.
void show_lines(int num, const std::vector<std::string>& lines, int& status) {
  IO_TEXT(std::clamp(num, 0, static_cast<int>(lines.size())), lines, status);
}

// The question loop shared by every prompt: ask, hand the answer (a token,
// or the rest of the line when WHOLE_LINE) to ANSWER, and after a failure
// show the error lines (not after a request for help) and, before the next
// question, the help lines.  Returns when an answer is accepted or the
// status changes.
// A value prompt (VALUE: a number or YES/NO, which a script's refused
// answer asks again) takes a script's line too long to be taken as one more
// refused answer (IoLongLineToPrompt).  A name or text prompt (not VALUE,
// no choice of a list: IoChoiceQuestion, a menu's prompt) cannot: the line
// is the script's failed answer (io_script_refused), so that the script's
// next line is never taken as a name it was not written for.  A line
// holding a NUL byte takes the same road at every prompt, named as such:
// the failed answer at a name or text prompt, a refused answer asked again
// at the others (or refused once under IoScriptAnswersOnce).
template <typename Answer>
void ask(const Question& q, bool whole_line, bool translate, bool value, Answer&& answer, int& status) {
  const bool long_line_fails = !value && !g_choice_question && !io_menu_reads_command();
  bool show_help = false;
  bool help_asked = false;
  for (;;) {
    if (show_help) show_lines(q.num_help, q.help_text, status);
    int num_lines = 0;
    std::vector<std::string> lines;
    IO_OUTPROMPT(false, q.range, q.has_default, q.prompt, q.range_text, q.default_text, kQuestionLines, num_lines,
                 lines, status);
    int used = 0;
    std::string input;
    const bool line_read = IO_DBDB.NEW_LINE_NEEDED;
    {
      const IoLongLineToPrompt long_line((value && !g_script_answers_once) || long_line_fails);
      if (whole_line)
        IO_INPUT_LINE(translate, num_lines, lines, used, input, status);
      else
        IO_INPUT_TOKEN(translate, num_lines, lines, used, input, status);
    }
    if (status != kStatusGood) return;
    const bool long_line = io_long_line_taken();
    const bool nul_line = io_nul_line_read();
    if (long_line || nul_line) {
      const std::string& line_words = long_line ? kLongLine : kNulLine;
      if (long_line_fails && io_script_refused(line_words + " refused for " + io_trim(q.prompt), status)) return;
      // Typed at the keyboard, a long line has been named as it was read.
      if (nul_line && !io_answer_from_script()) {
        int local = kStatusGood;
        IO_WRITE("WARNING: " + kNulLine + " refused for " + io_trim(q.prompt) + (q.range ? q.range_text : "") +
                     ": the question is asked again",
                 local);
      }
      if (io_script_answer_refused(line_words, q.prompt, q.range ? q.range_text : "", status)) return;
      io_macro_answer_refused(line_read);
      show_help = true;
      show_lines(q.num_error, q.error_text, status);
      continue;
    }
    const Outcome outcome = answer(used, input);
    switch (outcome) {
      case Outcome::kAccepted:
        return;
      case Outcome::kHelp:
        help_asked = true;
        break;
      case Outcome::kFailed:
        help_asked = false;
        break;
      case Outcome::kEmptyFailed:
        break;
    }
    if (outcome != Outcome::kHelp) {
      if (script_refused(q.prompt, q.range ? q.range_text : "", input, status)) return;
      // Asked again: the refused answer is not recorded.
      io_macro_answer_refused(line_read);
    }
    show_help = true;
    if (!help_asked) show_lines(q.num_error, q.error_text, status);
  }
}

bool is_help_request(std::string_view answer) {
  const std::string upper = IO_UPPER(io_cut(answer, kAnswerExamined));
  return upper == "?" || upper == "HELP";
}

std::string range_text(bool range, const std::string& minimum, const std::string& maximum) {
  if (!range) return "";
  return " (Range: " + minimum + " to " + maximum + ")";
}

std::string default_text(bool has_default, const std::string& value) {
  return has_default ? " [" + value + "]" : "";
}

// A value text without its leading and trailing blanks.
std::string bare(std::string_view text) {
  const int start = IO_START(text);
  return start < 0 ? std::string() : io_trim(text.substr(static_cast<std::size_t>(start - 1)));
}

// The numeric prompts: CONVERT reads a token; a token that is no number
// gives REFUSED (written by SAY_REFUSED).
template <typename T, typename ToText, typename Convert, typename SayRefused>
void ask_number(bool range, T minimum, T maximum, bool has_default, std::string_view prompt, int num_help,
                const std::vector<std::string>& help_text, int num_error,
                const std::vector<std::string>& error_text, T& value, ToText to_text, Convert convert,
                SayRefused say_refused, int& status) {
  const Question q{prompt,
                   range,
                   range_text(range, bare(to_text(minimum)), bare(to_text(maximum))),
                   has_default,
                   default_text(has_default, bare(to_text(value))),
                   num_help,
                   help_text,
                   num_error,
                   error_text};
  auto answer = [&](int used, const std::string& token) {
    T candidate = value;
    Outcome failure = Outcome::kFailed;
    if (used == 0) {
      if (!has_default) return Outcome::kEmptyFailed;
      failure = Outcome::kEmptyFailed;
    } else {
      if (is_help_request(token)) return Outcome::kHelp;
      bool converted = false;
      convert(io_cut(token, kAnswerExamined), converted, candidate, status);
      if (!converted) {
        // A script refused once gets the one line of io_script_refused.
        if (!g_script_answers_once || !IO_DBDB.MACRO_INPUT) say_refused(status);
        return Outcome::kFailed;
      }
    }
    if (range && (candidate < minimum || candidate > maximum)) return failure;
    value = candidate;
    return Outcome::kAccepted;
  };
  ask(q, false, true, true, answer, status);
}

// MODE of the text prompts, read by its decimal digits.
struct TextMode {
  int case_digit;
  bool help_allowed;
  bool translate;
};

TextMode text_mode(int mode) {
  const long long m = std::llabs(static_cast<long long>(mode));
  return {static_cast<int>(m % 10), (m / 10) % 10 == 1, (m / 100) % 10 == 0};
}

std::string in_case(const TextMode& mode, std::string_view text) {
  if (mode.case_digit == 0) return IO_LOWER(text);
  if (mode.case_digit == 2) return IO_UPPER(text);
  return io_trim(text);
}

// The text prompts: the answer is a token or the rest of the line.
void ask_text(const char* position, bool whole_line, bool has_default, std::string_view prompt, int num_help,
              const std::vector<std::string>& help_text, int num_error, const std::vector<std::string>& error_text,
              int mode, int& input_length, std::string& value, int& status) {
  if (st_bad_entry(status, position)) return;
  if (num_help < 1 || num_error < 1) return st_set(status, kIoBase + 1, position);
  const TextMode m = text_mode(mode);
  const Question q{prompt,
                   false,
                   "",
                   has_default,
                   default_text(has_default, SLEN(value) == 0 ? std::string(" ") : io_trim(value)),
                   num_help,
                   help_text,
                   num_error,
                   error_text};
  auto answer = [&](int used, const std::string& text) {
    if (SLEN(text) == 0) {
      value = has_default ? in_case(m, value) : std::string();
    } else {
      if (m.help_allowed && is_help_request(bare(text))) return Outcome::kHelp;
      value = in_case(m, text);
    }
    input_length = used;
    return Outcome::kAccepted;
  };
  ask(q, whole_line, m.translate, false, answer, status);
}

}  // namespace

IoScriptAnswersOnce::IoScriptAnswersOnce() : previous_(g_script_answers_once) {
  g_script_answers_once = true;
}

IoScriptAnswersOnce::~IoScriptAnswersOnce() { g_script_answers_once = previous_; }

IoChoiceQuestion::IoChoiceQuestion() : previous_(g_choice_question) { g_choice_question = true; }

IoChoiceQuestion::~IoChoiceQuestion() { g_choice_question = previous_; }

void IO_INPR(bool range, float minimum, float maximum, bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error, const std::vector<std::string>& error_text,
             float& value, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INPR V0.10 ")) return;
  ask_number(range, minimum, maximum, has_default, prompt, num_help, help_text, num_error, error_text, value,
             IO_RTOC, IO_TOKTR,
             [](int& s) { IO_WRITE("Error in input value: cannot convert to a real number", s); }, status);
}

void IO_INPD(bool range, double minimum, double maximum, bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error, const std::vector<std::string>& error_text,
             double& value, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INPD V0.9 ")) return;
  ask_number(range, minimum, maximum, has_default, prompt, num_help, help_text, num_error, error_text, value,
             IO_DTOC, IO_TOKTD,
             [](int& s) { IO_WRITE("Error in input value: cannot convert to a double precision", s); }, status);
}

void IO_INPI(bool range, int minimum, int maximum, bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error, const std::vector<std::string>& error_text,
             int& value, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INPI V0.8 ")) return;
  ask_number(range, minimum, maximum, has_default, prompt, num_help, help_text, num_error, error_text, value,
             IO_ITOC, IO_TOKTI,
             [](int& s) { IO_TEXT(1, {"Entered response cannot be converted to an integer"}, s); }, status);
}

void IO_INPL(bool /*range*/, int /*minimum*/, int /*maximum*/, bool has_default, std::string_view prompt,
             int num_help, const std::vector<std::string>& help_text, int num_error,
             const std::vector<std::string>& error_text, bool& value, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INPL V0.8 ")) return;
  const std::string shown = has_default ? (value ? " [YES]" : " [NO]") : "";
  const Question q{prompt, false, "", has_default, shown, num_help, help_text, num_error, error_text};
  auto answer = [&](int used, const std::string& token) {
    if (used == 0) return has_default ? Outcome::kAccepted : Outcome::kEmptyFailed;
    const std::string examined = io_cut(token, kAnswerExamined);
    if (examined == "?" || examined == "HELP") return Outcome::kHelp;
    bool converted = false;
    IO_TOKTL(examined, converted, value, status);
    return converted ? Outcome::kAccepted : Outcome::kFailed;
  };
  ask(q, false, true, true, answer, status);
}

void IO_INPS(bool has_default, std::string_view prompt, int num_help, const std::vector<std::string>& help_text,
             int num_error, const std::vector<std::string>& error_text, int mode, int& input_length,
             std::string& value, int& status) {
  ask_text("Subroutine IO_INPS V0.2 ", true, has_default, prompt, num_help, help_text, num_error, error_text, mode,
           input_length, value, status);
}

void IO_INPC(bool has_default, std::string_view prompt, int num_help, const std::vector<std::string>& help_text,
             int num_error, const std::vector<std::string>& error_text, int mode, std::string& value, int& status) {
  int input_length = 0;
  IO_INPS(has_default, prompt, num_help, help_text, num_error, error_text, mode, input_length, value, status);
}

void IO_INPTOKEN(bool has_default, std::string_view prompt, int num_help, const std::vector<std::string>& help_text,
                 int num_error, const std::vector<std::string>& error_text, int mode, std::string& value,
                 int& status) {
  int input_length = 0;
  ask_text("Subroutine IO_INPTOKEN V0.6 ", false, has_default, prompt, num_help, help_text, num_error, error_text,
           mode, input_length, value, status);
}

void IO_OUTPROMPT(bool new_line, bool range, bool has_default, std::string_view prompt, std::string_view range_text,
                  std::string_view default_text, int max_lines, int& num_lines, std::vector<std::string>& lines,
                  int& status) {
  if (st_bad_entry(status, "Subroutine IO_OUTPROMPT V0.2 ")) return;
  const std::string p = io_trim(prompt);
  const std::string r = range ? io_trim(range_text) : std::string();
  const std::string d = has_default ? io_trim(default_text) : std::string();
  const int lp = static_cast<int>(p.size());
  const int lr = static_cast<int>(r.size());
  const int ld = static_cast<int>(d.size());
  lines.clear();
  if (lp + lr + ld <= kComposeWidth) {
    lines.push_back(p + r + d);
  } else if (lp + lr <= kComposeWidth) {
    lines.push_back(p + r);
    lines.push_back(d);
  } else {
    lines.push_back(p);
    if (lr + ld <= kComposeWidth) {
      if (lr + ld > 0) lines.push_back(r + d);
    } else {
      lines.push_back(r);
      lines.push_back(d);
    }
  }
  // The closing colon: on a line of its own when asked for or when the last
  // line is long, as long as the question stays within its lines.
  const bool own_line = new_line || SLEN(lines.back()) > kComposeWidth;
  if (own_line && static_cast<int>(lines.size()) < std::max(max_lines, 1))
    lines.emplace_back(":");
  else
    lines.back() = io_trim(lines.back()) + ":";
  num_lines = static_cast<int>(lines.size());
}
