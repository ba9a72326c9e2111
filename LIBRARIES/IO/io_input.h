// Input lines and tokens: the one road every line of the console dialogue
// takes.
//
// IO_READ shows the prompt lines and reads the next line, from the first
// source that applies: the standard-input command stream (COMMAND_STREAM),
// the macro being played back (MACRO_INPUT), else the keyboard.  It
// recognises the user escape (a line beginning with two backslashes, status
// 0x7FFFFFFF) and the end of a played macro, echoes macro and stream lines,
// copies the line to the log (unit 40) and records it in the output macro
// (unit 41).  The end of standard input acts as the user escape, so a
// program reading its commands from a pipe ends in order; it also sets
// IO_CONSOLE.ended_at_prompt.
//
// The line read is IO_DBINTERACTIVE; IO_INPUT_TOKEN hands it out one token
// at a time (several answers may be typed on one line) and IO_INPUT_LINE
// hands out what is left of it.  Both read a new line when the current one
// is used up, and pass what they hand out through statement translation
// when asked to.
//
//   int status = ST_GOOD();
//   int end = 0;
//   std::string token;
//   IO_INPUT_TOKEN(true, 1, {"NUMBER OF CYCLES:"}, end, token, status);
//   if (status == kStatusUserEscape) return;
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Length at which tokens are cut.
inline constexpr std::size_t kTokenLength = 132;

// Reads the next input line into IO_DBINTERACTIVE and resets the token
// position.  The first NUM_PROMPT lines of PROMPT are used (at most its
// size): all but the last are written as lines first, the last is the
// prompt proper, shown without a line end.  A line longer than the input
// line holds (blanks at its end aside) is refused in one line, never cut,
// and the question is asked again, whichever prompt or loop asked it: from
// a script (the command stream or a played macro) the run counts it
// (SCRIPT_FAILED) and the script's next line answers the question, as at
// the typed value prompts; nothing is cancelled or ended by it, so that no
// loop spins and no line answers a question it was not written for.  A
// name or text prompt takes a script's such line itself
// (IoLongLineToPrompt) as the script's failed answer (io_prompts.h,
// IoChoiceQuestion).  Status:
// good; 0x7FFFFFFF for the user escape or the end of standard input; 0x80000002 when a played
// macro ended at a graphical menu prompt ("MENU CHOICE (GRAPHICAL...") or,
// inside a sequence, at a menu's prompt for its next command
// (IoMenuReadsCommand); an error of the macro reader (the macro stays open).
// A sequence's macro that ends at any other prompt, a question of a command
// (keyboard or window: a value, a click, a file name, a form's field), ends
// the sequence there in one line ("ERROR: The macro ended before the command
// was complete. Sequence terminated.", io_sequence_macro_ran_out), counted;
// the status is the user escape, and the command gives up with its failure
// said (SCRIPT_MACRO_ENDED: no status report, no RESET question).
// While the command stream's command is cancelled (SCRIPT_COMMAND_CANCELLED,
// see io_script_refused) nothing is read and the status is the user escape.
void IO_READ(int num_prompt, const std::vector<std::string>& prompt, int& status);

// While one lives, the line read answers a menu's prompt for its next
// command (the main menu's, a sub-menu's, the calculator's), not a question
// inside a command.  A running sequence's macro that runs out there gives
// the special input (the next pass starts there); one that runs out at a
// question (none living) ends the sequence (io_sequence_macro_ran_out), and
// IO_MENU names a script's line of no choice only at a question.
class IoMenuReadsCommand {
 public:
  IoMenuReadsCommand();
  ~IoMenuReadsCommand();
  IoMenuReadsCommand(const IoMenuReadsCommand&) = delete;
  IoMenuReadsCommand& operator=(const IoMenuReadsCommand&) = delete;

 private:
  bool previous_;
};

// True while an IoMenuReadsCommand lives.
bool io_menu_reads_command();

// While one lives (ON), a line of a script (the command stream or a played
// macro) longer than the input line holds is not refused by IO_READ: it is
// handed on cut, whole (IO_INPUT_TOKEN neither translates it nor leaves its
// rest for the next prompt), and io_long_line_taken() says so, once, so
// that the prompt refuses it as it refuses any other answer: the
// keyboard's typed value prompts name a refused answer and ask again.
class IoLongLineToPrompt {
 public:
  explicit IoLongLineToPrompt(bool on);
  ~IoLongLineToPrompt();
  IoLongLineToPrompt(const IoLongLineToPrompt&) = delete;
  IoLongLineToPrompt& operator=(const IoLongLineToPrompt&) = delete;

 private:
  bool previous_;
};

// True once after IO_READ handed on a script's line too long to be taken
// (IoLongLineToPrompt).
bool io_long_line_taken();

// Console shim: writes PROMPT (no line end), reads one line of standard
// input into LINE (the first 256 characters; the rest of the line is
// dropped) and its length into NCHARS.  At the end of standard input LINE is
// empty and the status becomes 0x7FFFFFFF.
void IO_READC(std::string_view prompt, int& nchars, std::string& line, int& status);

// Returns in LINE the rest of the current line (NCHARS characters, at least
// 1), reading a new line first when it is used up, and marks the line used
// up.  TRANSLATE passes it through statement translation; a line consumed
// as an assignment is no answer, and a new line is read under the same
// prompt.
void IO_INPUT_LINE(bool translate, int num_prompt, const std::vector<std::string>& prompt, int& nchars,
                   std::string& line, int& status);

// Returns in TOKEN the next token of the current line, reading a new line
// first when it is used up.  END: the characters of the line the token used
// up, separators before it included; 0 (and a blank TOKEN) when the rest of
// the line held no token.  TRANSLATE translates the rest of the line (at
// most 132 characters) and hands out only its first token; the rest of that
// line is dropped; a line consumed as an assignment is no answer, and a new
// line is read under the same prompt.
void IO_INPUT_TOKEN(bool translate, int num_prompt, const std::vector<std::string>& prompt, int& end,
                    std::string& token, int& status);

// Finds the first token of STRING at or after position START (1-based).
// FOUND false when there is none; else TOKEN is the token and END the
// position of its last character.
void IO_TOKEN(std::string_view string, int start, bool& found, std::string& token, int& end, int& status);

// Cuts STRING into its tokens (each cut at 132 characters), at most
// MAX_TOKENS of them; ALL_FITTED false when more were there.  TOKENS
// receives exactly NUM_TOKENS texts.  Status 10001 for MAX_TOKENS below 1.
void IO_TOKENS(std::string_view string, int max_tokens, bool& all_fitted, int& num_tokens,
               std::vector<std::string>& tokens, int& status);

// Whatever standard input delivers in one read (one line with its line end,
// at most 256 characters) for the pager's one-key commands; NUM_CHARS is the
// count, 0 at the end of standard input.
std::string IO_INPUT_KEY(int& num_chars, int& status);

// Shim under IO_INPUT_KEY: one read of at most MAX_CHARS characters into
// BUFFER, NUM_READ the count.
void IO_INPUT_KEYC(int& num_read, std::string& buffer, int max_chars, int& status);
