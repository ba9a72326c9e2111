// Terminal menus: every keyboard menu of the program asks for its next
// command through IO_MENU.  The question shows the proposed command in
// brackets; the answer may be any unique abbreviation of a command, in any
// case, with runs of blanks, commas and tabs counting as one blank ("input
// d" chooses INPUT DATA); an answer that is exactly a command chooses it even
// when it also begins a longer one (EXIT beside EXIT ALL).  "?" or "HELP"
// lists the help lines when the menu has no such command; a line beginning
// with "$" is handed to the operating system; anything else gives a warning
// and the question again.  While a macro is recorded, the full command name
// replaces the answer as typed.
//
// IO_COMMAND is the matching rule itself.
//
//   std::string command = "INPUT DATA";
//   IO_MENU(true, "ENTER COMMAND", 1, help, 1, error, 5, 5, menu, command, status);
//   if (status != ST_GOOD()) return;      // escape, macro end
//   if (command == "EXIT") ...
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Matches TEXT against the first NUM_COMMANDS of COMMANDS (MAX_COMMANDS).
// TEXT is cut into at most 10 tokens of at most 32 characters, joined by
// single blanks; an entry matches when the text, in upper case, equals or
// begins it in upper case (its first 80 characters).  RESULT 0 one command
// chosen (an exact match wins), -1 none matched or nothing entered ("ERROR:
// Null command entered" written), -2 more than one matched.  COMMAND gets
// the chosen, or first matching, entry as the list holds it, without
// trailing blanks ("ALUMINA (Al2O3)" however typed); untouched when none
// matched.  Status 10001 for MAX_COMMANDS below 1, 10005 for NUM_COMMANDS
// below 1 or above MAX_COMMANDS (or above the entries given).
void IO_COMMAND(std::string_view text, int max_commands, int num_commands,
                const std::vector<std::string>& commands, int& result, std::string& command,
                int& status);

// The answer to a menu that chose none of its commands (RESULT of
// IO_COMMAND: -1 none matched, -2 more than one): the warning that says so,
// and, from a script, a failed line (io_count_script_failure) either way.
void io_menu_line_unmatched(int result, int& status);

// Asks PROMPT until a command of MENU (NUM_MENU of MAX_MENU entries) is
// chosen and returns it in COMMAND as MENU holds it; "null" after an
// operating-system command.  With HAS_DEFAULT, COMMAND holds the proposed
// command on entry, shown in brackets and taken on an empty answer.
// HELP_TEXT (NUM_HELP lines) is shown on "?" or "HELP" when the menu has no
// such command; the first line of ERROR_TEXT is handed to the prompt; a
// line that chooses none is said and asked again: a script's line is named
// with the question in one line ("WARNING: Value "BOGUS" refused for FILE
// FORMAT (no such choice): the question is asked again",
// io_script_answer_refused) and counted, except at a menu's prompt for its
// next command (IoMenuReadsCommand), which gives io_menu_line_unmatched's
// warning as to a typed line (a script's empty line: "ERROR: Null command
// entered" alone, counted).  Any status change at the prompt (user escape, end of a macro pass, an
// assignment typed) returns at once with COMMAND as it was.  Status 10001 for
// MAX_MENU below 1, 10005 for NUM_MENU below 1 or above MAX_MENU.
void IO_MENU(bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error,
             const std::vector<std::string>& error_text, int max_menu, int num_menu,
             const std::vector<std::string>& menu, std::string& command, int& status);
