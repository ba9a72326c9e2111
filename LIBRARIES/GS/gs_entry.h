// Value entry boxes over the GUI input region: a text (GS_INPS, GS_INPC),
// an integer (GS_INPI), a real (GS_INPR) and a yes/no answer (GS_INPL).
//
// The text box shows the title (on two lines when long), the buttons
// CANCEL, HELP and O.K., and lets the user edit the value on the window's
// line editor; Enter or O.K. takes the answer, HELP shows the PROMPT lines
// in a message box, CANCEL returns the user escape (0x7FFFFFFF) with the
// value unchanged.  TEXT_CASE is the text prompts' MODE (IO_INPS): where
// its tens digit is 1 (a file name's prompt), "?" or HELP typed in the box
// gives that help too and the question is asked again; elsewhere (a title,
// a label, a pattern) it is the text.  The numeric boxes add " (Range: MIN to MAX)" to the
// title, convert and check the answer and, on a refusal, show the HELP
// lines and then, before each new question, the PROMPT lines.  While a
// macro plays, the answer is the next macro line and nothing is drawn.  A
// numeric answer is read in any case ("?" or "help" asks for help, "1e3" is
// a number); the help asks nothing of a script (gs_show_help): its next
// line answers the question asked again.  One refused from a script goes to io_script_refused, named as
// given with the field or title and its range (one line, counted, the macro
// ended or the command cancelled), and the user escape returns with the
// value unchanged.  Answers go to the log ("GRAPHICAL PROMPT: "
// and "GRAPHICAL INPUT: " lines) and to a macro being recorded; a refused
// answer is taken back out of the macro.  An answer "name = expression"
// is carried out as an assignment and returns 0x80000002.
//
//   int n = 5;
//   GS_INPI(true, 1, 10, true, "NUMBER OF CYCLES", 1, prompt, 1, help, n, status);
//   if (status == kStatusUserEscape) ...   // cancelled, n unchanged
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The title lines of an entry box: a title longer than 50 characters is
// broken at its first blank from position 40 on (when one lies before its
// last two characters).
std::vector<std::string> gs_entry_title_lines(std::string_view title);

void GS_INPS(bool has_default, std::string_view title, int num_prompt,
             std::span<const std::string> prompt, int num_help, std::span<const std::string> help,
             int text_case, int& length, std::string& value, int& status);
void GS_INPC(bool has_default, std::string_view title, int num_prompt,
             std::span<const std::string> prompt, int num_help, std::span<const std::string> help,
             int text_case, std::string& value, int& status);
void GS_INPI(bool range, int minimum, int maximum, bool has_default, std::string_view title,
             int num_prompt, std::span<const std::string> prompt, int num_help,
             std::span<const std::string> help, int& value, int& status);
void GS_INPR(bool range, float minimum, float maximum, bool has_default, std::string_view title,
             int num_prompt, std::span<const std::string> prompt, int num_help,
             std::span<const std::string> help, float& value, int& status);
// RANGE, MINIMUM, MAXIMUM and HELP are accepted and not used.  While a
// script answers, an empty line keeps VALUE with HAS_DEFAULT, "?" or HELP
// shows the PROMPT lines and asks again, and a word that is no YES or NO
// is refused once (gs_question_choice).
void GS_INPL(bool range, int minimum, int maximum, bool has_default, std::string_view title,
             int num_prompt, std::span<const std::string> prompt, int num_help,
             std::span<const std::string> help, bool& value, int& status);
