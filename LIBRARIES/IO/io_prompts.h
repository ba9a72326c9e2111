// Typed value prompts: ask for one integer, real, double, logical, token or
// line of text.
//
// Each prompt shows its question with the allowed range and the current
// value in brackets:
//     TWO THETA ANGLE (Degrees) (Range: 0.0 to 180.0000)
//      [20.00000]:
// An empty answer keeps the current value (when there is one), "?" or
// "HELP" shows the caller's help lines, and a bad answer shows the caller's
// error lines and the help lines and asks again, as often as needed; so
// does a line consumed as an assignment ("N = 2*K").  The user escape, the
// end of standard input and the end of a macro pass end the prompt at once
// with their status; VALUE is then unchanged.  Answers come through the
// input path (io_input.h), so a played macro answers the same way a user
// does.  A bad answer from a script (the command stream or a played macro;
// an empty line with no default, or one whose default lies outside the
// range, is one) is asked for again too, and the script's next line answers
// it, as recorded macros rely on; besides, it is named in one line with the
// question and its range
//     WARNING: Value "12x8" refused for X DATA SIZE (Range: 1 to 64): the question is asked again
// and counted (io_count_script_failure), so that the run ends with exit
// status 1; a line longer than the input line holds is refused so at the
// number and yes/no prompts ("A line longer than 256 characters refused
// for ..."), never carried out, while at a name or text prompt it is the
// script's failed answer (IoChoiceQuestion).  A line holding a NUL byte anywhere, NULs alone too
// (io_nul_line.h), is refused alike, typed or not ("A line holding a NUL byte refused for INPUT FILE
// NAME"): the failed answer at a name or text prompt (the system would end a name at the NUL), a refused
// answer asked again at the others, never the empty line its trimming makes.  A request for help is no
// refusal; typed at the keyboard nothing is named or counted.  A second answer typed on the same line is used without a question
// by the next token or text prompt that asks for no statement translation;
// the numeric and logical prompts translate their line and so drop what
// follows their answer.
//
//   float angle = 20.0f;
//   IO_INPR(true, 0.0f, 180.0f, true, "TWO THETA ANGLE (Degrees)", 1,
//           {"Angle of the ring"}, 1, {"Enter a value from 0 to 180"}, angle, status);
//   if (status != ST_GOOD()) return;
//
// Help and error texts: the first NUM_HELP / NUM_ERROR lines of HELP_TEXT /
// ERROR_TEXT are used (at most as many as there are); they are shown
// through the pager.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// While one of these lives, a prompt of this file that a script (the
// command stream or a played macro) answers badly is not asked again: the
// answer goes to io_script_refused, named with the prompt and its range
// ("Value "abc" refused for X-COORDINATE (GRAPHICAL INPUT)"), and the
// prompt returns with the status it leaves (the user escape), VALUE
// unchanged.  The graphical questions that read a script's answers through
// these prompts hold one; the keyboard's prompts, which name and count the
// refusal and ask again, do not.  Typed answers are asked for again as
// ever.
class IoScriptAnswersOnce {
 public:
  IoScriptAnswersOnce();
  ~IoScriptAnswersOnce();
  IoScriptAnswersOnce(const IoScriptAnswersOnce&) = delete;
  IoScriptAnswersOnce& operator=(const IoScriptAnswersOnce&) = delete;

 private:
  bool previous_;
};

// While one lives, the text prompts of this file read a choice of a list
// (a list question, a window's menu or button, a window's value box), not a
// name or a text: a script's line too long to be taken is named, counted
// and asked again, as at the number prompts.  Without one a text prompt
// takes such a line of a script as its failed answer (io_script_refused:
// named once with the prompt, counted, a played macro ended, under the
// command stream the command cancelled), as a file name that did not open;
// typed at the keyboard it is asked again.  A menu's prompt for its next
// command (IoMenuReadsCommand) is a choice too.
class IoChoiceQuestion {
 public:
  IoChoiceQuestion();
  ~IoChoiceQuestion();
  IoChoiceQuestion(const IoChoiceQuestion&) = delete;
  IoChoiceQuestion& operator=(const IoChoiceQuestion&) = delete;

 private:
  bool previous_;
};

// A script's ANSWER (already named: "Value \"12x8\"", "An empty line") refused
// by the question PROMPT, RANGE_TEXT (" (Range: 1 to 64)", or what else
// says what is taken) after it.  While an IoScriptAnswersOnce lives it goes
// to io_script_refused and the result is true: the question gives up.
// Otherwise the one line "WARNING: <answer> refused for <prompt><range>: the
// question is asked again" is written and counted (io_count_script_failure),
// and the result is false: the question asks again.  Typed at the keyboard
// (no script) nothing is done and the result is false.
bool io_script_answer_refused(std::string_view answer, std::string_view prompt, std::string_view range_text,
                              int& status);

// Real value.  RANGE: VALUE must lie within MINIMUM..MAXIMUM (inclusive),
// shown in the question.  HAS_DEFAULT: VALUE holds the current value, shown
// in brackets; an empty answer keeps it (it is still range-checked).  A
// token that is no number gives "Error in input value: cannot convert to a
// real number".
void IO_INPR(bool range, float minimum, float maximum, bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error, const std::vector<std::string>& error_text,
             float& value, int& status);

// As IO_INPR in double precision ("... cannot convert to a double
// precision").
void IO_INPD(bool range, double minimum, double maximum, bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error, const std::vector<std::string>& error_text,
             double& value, int& status);

// As IO_INPR for an integer ("Entered response cannot be converted to an
// integer").
void IO_INPI(bool range, int minimum, int maximum, bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error, const std::vector<std::string>& error_text,
             int& value, int& status);

// Logical value (YES/NO and the other spellings of IO_TOKTL); RANGE,
// MINIMUM and MAXIMUM are ignored.  The default is shown as [YES] or [NO].
// Help is asked by "?" or "HELP" exactly as typed.
void IO_INPL(bool range, int minimum, int maximum, bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error, const std::vector<std::string>& error_text,
             bool& value, int& status);

// Line of text: the rest of the input line is the answer.  MODE, read by its
// decimal digits (of its absolute value): units 0 lower-cases the answer, 2
// upper-cases it, others leave it as typed; tens 1 makes "?" and "HELP"
// requests for help; hundreds 0 passes the line through statement
// translation.  An empty answer keeps VALUE (case-converted) with
// HAS_DEFAULT, else gives a blank VALUE.  INPUT_LENGTH: the length the
// input path reported for the line.  No answer is refused but a script's
// line longer than the input line holds, which fails the script there
// (IoChoiceQuestion; typed, the input path refuses it and asks again,
// io_input.h).  Status 10001 when NUM_HELP or NUM_ERROR
// is below 1 (nothing is asked).
void IO_INPS(bool has_default, std::string_view prompt, int num_help, const std::vector<std::string>& help_text,
             int num_error, const std::vector<std::string>& error_text, int mode, int& input_length,
             std::string& value, int& status);

// IO_INPS without the input length.
void IO_INPC(bool has_default, std::string_view prompt, int num_help, const std::vector<std::string>& help_text,
             int num_error, const std::vector<std::string>& error_text, int mode, std::string& value, int& status);

// As IO_INPS with the next token as the answer.
void IO_INPTOKEN(bool has_default, std::string_view prompt, int num_help, const std::vector<std::string>& help_text,
                 int num_error, const std::vector<std::string>& error_text, int mode, std::string& value,
                 int& status);

// Composes the question lines: PROMPT, RANGE_TEXT (when RANGE) and
// DEFAULT_TEXT (when HAS_DEFAULT) on one line when they fit in 60
// characters, else spread over two or three lines; the last line ends in
// ":".  The ":" goes on a line of its own when NEW_LINE is true or the last
// line is longer than 60 characters, unless that would make more than
// MAX_LINES lines: then it ends the last line.  LINES receives NUM_LINES
// texts.
void IO_OUTPROMPT(bool new_line, bool range, bool has_default, std::string_view prompt, std::string_view range_text,
                  std::string_view default_text, int max_lines, int& num_lines, std::vector<std::string>& lines,
                  int& status);
