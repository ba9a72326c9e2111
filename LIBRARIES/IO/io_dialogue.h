// The console dialogue's shared state and message output.
//
// IO_DBDB is the dialogue state every input and output routine reads: where
// input lines come from (keyboard, the -COM command stream, a played macro),
// whether the log file (unit 40) is open and a macro (unit 41) recorded, the
// current input line IO_DBINTERACTIVE and how much of it has been handed
// out, and the pager settings.  IO_WRITE writes one message line to the
// terminal and, when open, the log; IO_WRITENA writes a prompt without a line
// end so that the answer follows it on the same line (also in the log).
//
// Texts are std::string; SLEN gives the trimmed length that every routine
// uses before copying or writing a text (blank, NUL, tab, CR and LF at the
// end do not count).
//
// The console itself is IO_CONSOLE: the streams standard input and output go
// through.  Tests point them at string streams.
#pragma once

#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io_macro_out.h"
#include "io_replace.h"

// Length of the current input line buffer.
inline constexpr std::size_t kLineLength = 256;

// A flag of the run's failures of one kind that also counts how often it
// was set, so that a failure can be told from an earlier one: TIMES grows
// with every "= true" and is never cleared.
struct IoFailureFlag {
  bool value = false;
  long times = 0;
  IoFailureFlag& operator=(bool failed) {
    value = failed;
    if (failed) ++times;
    return *this;
  }
  operator bool() const { return value; }  // NOLINT(google-explicit-constructor)
};

// The dialogue state.  Fields keep their historic names.
struct IoDialogueState {
  bool LOG_OPEN = false;          // the log file is open on unit 40
  bool MACRO_RECORDING = false;   // an output macro is open on unit 41
  bool MACRO_INPUT = false;       // input comes from a macro or the command stream
  bool NEW_LINE_NEEDED = true;    // the current input line is used up
  int NEXT_CHAR = 1;              // first character of IO_DBINTERACTIVE not handed out
  int LINE_END = 1;               // trimmed length of the current line, at least 1
  bool PAGING = true;             // the pager stops after each page
  int PAGE_LINES = 16;            // lines per pager page
  bool SEQUENCE_RUNNING = false;  // a sequence of macro runs is going on
  int MACRO_LINE = 0;             // lines read so far from the input macro
  int DO_LEVEL = 0;               // open DO loops of the input macro (0 or 1)
  bool COMMAND_STREAM = false;    // input lines are read from standard input (-COM)
  // A file of the run (an output or stored file, the log, a recorded macro)
  // could not be written, or a result was refused and not stored, although
  // no status may have been left bad: the program's exit status says so.
  IoFailureFlag OUTPUT_FAILED;
  // A line of the command stream or of a played macro was refused, or the
  // command it gave could not be carried out, without a bad status left
  // (io_count_script_failure): the program's exit status says so.
  bool SCRIPT_FAILED = false;
  // The macro the run was started with (-MAC) was ended by an error
  // (io_abandon_macro): with no one at a terminal the graphical menus then
  // wind up as at the end of the input (io_script_ended).
  bool STARTUP_MACRO_FAILED = false;
  // An answer of the command stream was refused, or its command failed
  // (io_script_refused), since the menu's prompt last read a command: the
  // command is being cancelled, so no question of it reads another line.
  bool SCRIPT_COMMAND_CANCELLED = false;
  // io_script_refused ended a played macro (and left the user escape, so
  // that the command gives up, where the status was good) since a menu's
  // prompt last read a command: the failure has been said, and the
  // keyboard's menus report no status and ask no question for it.
  bool SCRIPT_MACRO_ENDED = false;
  // A running sequence's macro ran out inside a command, which ended the
  // sequence (io_sequence_macro_ran_out), since a menu's prompt last read a
  // command: the keyboard's sub-menus are left for the main menu.
  bool SEQUENCE_ENDED_IN_COMMAND = false;
  // OUTPUT_FAILED.times when a menu's prompt last read a command.
  long OUTPUT_FAILURES_SEEN = 0;
  // How many files io_file_not_read has reported, so that a caller can tell
  // whether a reader it ran named its failure already.
  long FILES_NOT_READ = 0;
  // How many answers were the user escape (typed, or the end of the input),
  // so that a caller can tell whether a dialogue it ran was given up.
  long USER_ESCAPES = 0;
  // How many lines IO_READ has taken, so that a caller can tell whether a
  // line it left for the next prompt has been read since.
  long LINES_READ = 0;
};
extern IoDialogueState IO_DBDB;

// The current input line: kLineLength characters, blank-padded.
extern std::string IO_DBINTERACTIVE;

// Token separators: the first IO_SEPARATORS characters of IO_CSEPARATORS.
extern int IO_SEPARATORS;
extern std::string IO_CSEPARATORS;

// The console: where standard input is read and standard output written.
struct IoConsole {
  std::istream* in;
  std::ostream* out;
  // -1: ask the operating system whether standard input is a terminal;
  // 0 or 1: forced (tests).
  int terminal = -1;
  // Standard input has ended at a prompt (io_input.h).  The command menus
  // put it back as it was when the end comes at their prompt, between
  // commands; anywhere else a command was left unfinished.
  bool ended_at_prompt = false;
};
extern IoConsole IO_CONSOLE;

// True when console input comes from a terminal (the pager only pages then).
bool io_console_is_terminal();

// True when the run's script has ended for good: the command stream has met
// the end of standard input, or the macro the run was started with was
// ended by an error while standard input is no terminal.  No answer can come
// any more, so the graphical menus leave (a choice then gives the user
// escape at once) and the run winds up in order instead of waiting.
bool io_script_ended();

// The macro the run was started with has just run out at a graphical
// prompt, with no one at a terminal to go on.  Where that prompt asked a
// question of a command, the command cannot be finished: the caller ends
// the macro as by an error (STARTUP_MACRO_FAILED, so io_script_ended) and
// notes the input ended inside the command.
bool io_startup_macro_ran_out();

// A file named in answer to a question could not be opened.  When answers
// come from the command stream or a played macro, the name is not asked
// for again (the lines that follow are the script's next commands, never
// more file names): it is reported through io_file_not_read (io_unread.h),
// which writes "WARNING: Error in opening file: " with FILE_NAME and the
// system's reason, counts the failure for exit status 1 and ends a played
// macro; the result is true, so that the caller gives up.  Typed at the
// keyboard nothing is written, the result is false and the caller asks
// again.
bool io_open_failed_in_script(std::string_view file_name, int& status);

// A command read from the command stream or a played macro was refused or
// failed without leaving a bad status (an unknown command, a macro file
// that cannot be read, an output that wrote nothing): SCRIPT_FAILED is set,
// so that the run's exit status counts it.  Typed at the keyboard the
// failure is not counted.
void io_count_script_failure();

// While one lives (ON), a line read from standard input while no macro
// plays is a script's answer all the same: the answer a played macro asks
// of its user (QUESTION), given by standard input that is no terminal.  A
// refused one is named and counted as a played macro's would be
// (io_script_answer_refused, io_count_script_failure, a line too long), and
// the question asked again; nothing ends the macro.
class IoInputAnswersForScript {
 public:
  explicit IoInputAnswersForScript(bool on);
  ~IoInputAnswersForScript();
  IoInputAnswersForScript(const IoInputAnswersForScript&) = delete;
  IoInputAnswersForScript& operator=(const IoInputAnswersForScript&) = delete;

 private:
  bool previous_;
};

// True when the line read answers for a script: a played macro or the
// command stream (MACRO_INPUT) or an IoInputAnswersForScript living.
bool io_answer_from_script();

// The one step for an answer that a script (the command stream or a played
// macro) gives to a question of the graphical menus and that is refused,
// and for a script's command that fails (a file not written).  When the
// answers come from a script (MACRO_INPUT), it
//   - takes the command given up out of a macro being recorded
//     (io_command_left_out, io_script_ends.h);
//   - writes one line: "ERROR: " and WHAT (naming the question and the
//     answer, or the file and the reason), then ". Macro automatically
//     terminated." for a played macro or "; the command is cancelled." under
//     the command stream.  An empty WHAT says that the failure has been
//     named on a line of its own already: a played macro then gets the line
//     "ERROR: A command failed during a macro. Macro automatically
//     terminated.", and the command stream no further line;
//   - counts the failure for the run's exit status (io_count_script_failure);
//   - ends a played macro (io_abandon_macro: a start-up macro with no one
//     at a terminal ends the run) and a sequence playing it, whose next
//     pass would go on from a macro that gave up (one more line: "ERROR: A
//     command failed during a sequence. Sequence terminated."), or under
//     the command stream cancels the
//     command: SCRIPT_COMMAND_CANCELLED is set, and no question of the
//     command reads another line (IO_READ gives the user escape) until the
//     menu's prompt reads the next line, once, as a command
//     (io_script_next_command);
//   - leaves a good STATUS the user escape, so that the question's caller
//     gives up the command; a bad one is left as it is
//     (SCRIPT_MACRO_ENDED when a macro ended, either way).
// The result is then true, and the question is never asked again.  Typed
// at the keyboard or answered in the window, nothing is done and the
// result is false: the caller asks again or reports as it always does.
bool io_script_refused(std::string_view what, int& status);

// A command of a played macro failed, and the failure has been named on a
// line of its own (a file not written or not read, a bad status reported):
// the macro ends through io_script_refused, which adds only that it ended.
// Under the command stream, or typed, nothing is done: the command stream's
// next line is read as ever.  True when a macro was ended.
bool io_played_macro_failed(int& status);

// A running sequence ends, because the macro it plays ended at a failure:
// the one line "ERROR: A command failed during a sequence. Sequence
// terminated." and SEQUENCE_RUNNING cleared.  Nothing when no sequence runs.
void io_end_failed_sequence();

// A menu's prompt is about to read the next command: a command cancelled by
// io_script_refused is over, and lines are read again; the window's sink is
// cleared (io_set_window_sink).  True when a file of the run failed to be
// written (OUTPUT_FAILED set) since the last call.
bool io_script_next_command();

// The DO loop of the macro being played back (one level).
struct MacroLoop {
  std::string name;       // the loop variable, upper case
  int value = 0;          // its current value
  int end = 0;
  int step = 1;
  int do_line = 0;        // MACRO_LINE of the DO line
  std::size_t body = 0;   // index of the first body line in macro_in_lines
};

// The dialogue's fixed units: 40 the log file, 41 the macro being recorded,
// 42 the macro being played back.  The played macro is read whole into
// memory when it is opened; macro_in_cursor is the index of the next line to
// read, and a DO loop goes back by moving it.  macro_in_line_limit bounds
// the lines one playback hands out (0, the default: no bound); past it the
// macro ends as at the end of its file.  Tools that play untrusted macros
// (the fuzz targets) set it; the program leaves it at 0.
struct IoUnits {
  static constexpr int kLog = 40;
  static constexpr int kMacroOut = 41;
  static constexpr int kMacroIn = 42;
  std::ofstream log;         // unit 40
  std::string log_name;
  // The files of the log and of the macro being recorded, absolute, which
  // no replacement takes while LOG_OPEN / MACRO_RECORDING (io_replace.h).
  std::string log_held;
  std::string macro_out_held;
  // The recorded macro is written under a temporary name and replaces an
  // old file of its name when the recording ends (io_end_macro_out).
  std::optional<IoReplacement> macro_out_replacement;
  MacroOutStream macro_out;  // unit 41 (keeps its last line pending)
  std::string macro_out_name;
  // A write to the open log or recorded macro failed (and was reported).
  bool log_failed = false;
  bool macro_out_failed = false;
  std::vector<std::string> macro_in_lines;  // unit 42
  std::size_t macro_in_cursor = 0;
  std::string macro_in_name;
  MacroLoop macro_in_loop;
  std::size_t macro_in_line_limit = 0;
  std::size_t macro_in_lines_read = 0;  // lines handed out since the macro was opened
  bool macro_in_startup = false;  // the played macro is the one the run was started with
  // The macro that ended last at a graphical menu's prompt was the one the
  // run was started with.
  bool macro_in_ended_startup = false;
};
extern IoUnits IO_UNITS;

// The open output stream of a dialogue unit, or nullptr.
std::ostream* io_unit_stream(int unit);

// Called after a write to the log (unit 40) or the recorded macro (41), and
// after closing them: the first write the file did not take is reported on
// the terminal (not in the log), once per file, with the file's name and
// the system's reason; it sets OUTPUT_FAILED.
void io_check_dialogue_unit(int unit);
// After the recorded macro is closed (and checked): moves the new file into
// place, or, when a write failed, removes it and leaves the old file.
void io_end_macro_out();

// Trimmed length: position of the last character that is not blank, NUL,
// tab, line feed or carriage return; 0 when there is none.
int SLEN(std::string_view string);

// Position (1-based) of the first character that is neither blank nor tab;
// -1 when there is none.
int IO_START(std::string_view string);

// TEXT trimmed to SLEN.
std::string io_trim(std::string_view text);

// TEXT cut to at most N characters (the fixed text lengths of the system).
std::string io_cut(std::string_view text, std::size_t n);

// TEXT as it may be shown on the terminal or written to the log: every
// control character (0 to 31 and 127) but the tab becomes "?", so that a
// title read from a file or typed in can never drive the terminal.
std::string io_printable(std::string_view text);

// Writes TEXT (trimmed) as one line to the terminal and, when the log is
// open, to unit 40; an empty text gives a line holding one blank.  Control
// characters are shown as "?" (io_printable).
void IO_WRITE(std::string_view text, int& status);

// The window's share of the message lines.  The dialogue cannot draw: the
// graphics system, while its window is open, gives a routine (the sink)
// that IO_WRITE hands every line it writes, after the terminal and the log
// have it, and decides itself which of them the window shows.  A menu's
// prompt reading the next command (io_script_next_command) clears it: the
// command that ran is over, and a window menu sets it again once its choice
// is read, so that a command typed at the keyboard prompt reaches no window.
// NULL: no sink.
using IoWindowSink = void (*)(std::string_view line);
void io_set_window_sink(IoWindowSink sink);
IoWindowSink io_window_sink();

// Writes LINE (trimmed) to the terminal alone, neither to the log nor held
// (the few messages of the lower layers that go straight to standard
// output), and hands it to the window's sink as IO_WRITE does.
void io_console_line(std::string_view line);

// While one of these lives, IO_WRITE on its thread appends each line (as it
// would be written) to LINES instead of writing it: work done on several
// threads keeps its messages and writes them later in a fixed order.
class IoHeldLines {
 public:
  explicit IoHeldLines(std::vector<std::string>& lines);
  ~IoHeldLines();
  IoHeldLines(const IoHeldLines&) = delete;
  IoHeldLines& operator=(const IoHeldLines&) = delete;

 private:
  std::vector<std::string>* previous_;
};

// Writes TEXT (trimmed) without a line end to the terminal and the log; an
// empty text writes nothing.
void IO_WRITENA(std::string_view text, int& status);

// Writes TEXT (trimmed) without a line end to an open unit; nothing for an
// empty text or a unit that is not open.
void IO_WRITENA_FILE(int unit, std::string_view text, int& status);

// Opens the log file on unit 40 and sets LOG_OPEN.  PROMPT true asks for the
// name (FILE_NAME offered as the default).  Status 10033 for an empty name
// without prompting, 11000 when the file cannot be opened or its first line
// ("INFO: Log file NAME opened", written and flushed at once) cannot be
// written: that failure is named ("Error in writing file") and counted as a
// failed write (OUTPUT_FAILED), errno kept.  An open log is left as it is.
// The log is made beside an old file of its name and replaces it once its
// first line is written (io_open_text_replacement, whose replacement may
// keep the old file at the question about the current data's file: nothing
// opened, the status good); it is then written line by line where it is
// read, and no replacement takes its file while it is open (io_replace.h).
void IO_OPEN_LOGFILE(bool prompt, std::string& file_name, int& status);

// Closes the log when open and clears LOG_OPEN.
void IO_CLOSE_LOGFILE(int& status);

// Initialises the dialogue state; called once per run by ST_DEF_SYSTEM.
void IO_DEF_SYSTEM(int& status);

// Sets the default separators: blank, comma and tab.
void IO_DEF_SEPARATORS(int& status);
