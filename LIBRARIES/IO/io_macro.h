// Macro recording (unit 41) and playback (unit 42).
//
// A macro is a text file of input lines.  While one is recorded, every line
// read at any prompt (and every choice made in a widget) is written to it;
// while one is played back, every prompt takes its answer from it.
//
// A recorded macro begins with four comment lines:
//   "%!*\ BEGINNING OF IO MACRO FILE"   ("GUI" instead of "IO" for the
//   "%!*\"                                graphical recorder)
//   "%!*\ This is a comment line"
//   "%!*\"
// then the lines as read (before any statement translation), and ends with
//   "%!*\ END OF IO MACRO FILE"
// written in place of the last recorded line, the command that stopped the
// recording.  The recorder keeps its last line pending (io_macro_out.h), so
// only that line can be taken back.
//
// Playback reads the whole file into memory (IO_UNITS.macro_in_lines) and
// hands the lines out through IO_READ, which skips comment lines (beginning
// "%!*\") and ends at "%!*\ END OF IO MACRO FILE", "%!*\ END OF DRAV_IO
// MACRO FILE" or the end of the file.  IO_READ_MACRO carries out the
// keywords, recognised in the first one or two tokens in any case:
//   DO name = start, end [, step]   one counted loop over an integer
//                                   variable (no nesting); start, end and
//                                   step are expressions of one token each
//   ENDDO  or  END DO               the end of the loop body
//   %SLEEP seconds                  a pause
// The line after a keyword line is handed out as ordinary input.
//
//   std::string name = "run.mac";
//   IO_OPEN_INMACRO(false, name, status);   // status 11000 when missing
//   ... every prompt now answers from run.mac ...
#pragma once

#include <string>
#include <string_view>

// The line that ends a recorded macro (and playback at it).
inline constexpr std::string_view kMacroEndLine = "%!*\\ END OF IO MACRO FILE";

// Starts recording on unit 41: opens FILE_NAME for writing (asking for the
// name when PROMPT; the name used comes back) and writes the header, that of
// the graphical recorder when GUI.  Status 10033 for a blank name without
// PROMPT; 11000 when the file cannot be opened.  While a macro is recorded
// already: the warning that it is open, and nothing changes.  A name whose
// file the user kept at the question of the replacement (the current
// data's file, io_replace.h) starts no recording, the status good; while
// it is recorded no replacement takes the macro's file.
void IO_OPEN_OUTMACRO(bool gui, bool prompt, std::string& file_name, int& status);

// Ends recording: the last recorded line (the stop command) gives way to the
// end line and the file is closed.  Nothing when not recording.
void IO_CLOSE_OUTMACRO(int& status);

// Writes LINE, trimmed, as one line of the recorded macro (an empty line for
// a blank one) when a macro is recorded; nothing otherwise.  The line stays
// pending until the next one is written.
void io_macro_record(std::string_view line, int& status);

// Takes back the last line written to the recorded macro when it is still
// pending (a menu that records its full command in place of the answer, a
// refused answer).  Nothing when not recording.
void io_macro_step_back(int& status);

// A file name given at a question could not be opened, and the question is
// put again: the name is taken back from a macro being recorded (played
// back, the name given next answers the question, as a file that cannot be
// opened ends a played macro there), then MESSAGE is written.  NAME_PENDING
// false where the name is not the last line recorded (other answers came
// after it, or it was asked in an earlier round): the recording is left as
// it is.  Nothing is taken back when not recording.
void io_retype_name(std::string_view message, int& status, bool name_pending = true);

// While one lives, the lines recorded are held back from the recorded
// macro: drop() forgets those held so far (a round of questions the user
// went back on, so that a replay does not take its answers for the next
// round's), and the rest reach the macro when it goes, in order.  One made
// while another lives drops only its own lines, and leaves the rest held.
class IoMacroAnswersHeld {
 public:
  IoMacroAnswersHeld();
  ~IoMacroAnswersHeld();
  IoMacroAnswersHeld(const IoMacroAnswersHeld&) = delete;
  IoMacroAnswersHeld& operator=(const IoMacroAnswersHeld&) = delete;
  void drop();

 private:
  bool holding_ = false;
};

// The line recorded after an output's answers where the user kept the file
// at the question before it is replaced, put at the keyboard, followed by
// the file's name as given: a comment to any other reader.  The macro,
// played back, is not asked: the replacement of that name made at the
// line's place takes it (io_macro_take_kept_line) and keeps the file too,
// so that the command's other work and the lines after it play as typed.
inline constexpr std::string_view kMacroKeptLine = "%!*\\ KEPT AT THE QUESTION: ";

// True once, the line taken, when the played macro's next line is the
// kept line of NAME (a translated output name, trimmed); false otherwise
// (no macro playing, the command stream, another line), nothing taken.
bool io_macro_take_kept_line(const std::string& name);

// Starts playback: reads FILE_NAME (asking for the name when PROMPT) into
// memory as unit 42 and sets MACRO_INPUT.  When input comes from a macro or
// the command stream already, opens nothing: the file name is read from the
// playing source (prompt "FILE NAME") and io_macro_not_nested reports it:
// the command stream goes on at its next line, a played macro ends.  A
// macro opened starts with MACRO_LINE and DO_LEVEL at 0.  Status 10033 for
// a blank name without PROMPT; 11000 when the file cannot be opened or
// read.
void IO_OPEN_INMACRO(bool prompt, std::string& file_name, int& status);

// Ends playback: forgets unit 42 and clears MACRO_INPUT; a DO loop still
// open is reported ("ERROR: There are   1 open "DO" loops") and counts
// against the run (SCRIPT_FAILED).
void IO_CLOSE_INMACRO(int& status);

// Ends playback because of an error (a refused value, a failed input, a
// command refused for want of data): as IO_CLOSE_INMACRO, and a macro that
// did not run to its end counts against the run (SCRIPT_FAILED); when it was
// the one the run was started with, STARTUP_MACRO_FAILED is set
// (io_script_ended).
void io_abandon_macro(int& status);

// RUN MACRO of FILE_NAME while input comes from a macro or the command
// stream: macros do not nest, so nothing is played.  One warning line says
// so (for a file that cannot be read, "WARNING: Error in opening file: " and
// the name); the command has failed (io_script_refused): the command stream
// goes on at its next line, a played macro ends, and a sequence playing it.
void io_macro_not_nested(std::string_view file_name, int& status);

// FLAG = MACRO_INPUT (input comes from a macro or the command stream).
void IO_INQ_INMACRO(bool& flag, int& status);

// The next line the played macro will hand out, trimmed, comment lines
// passed over, without reading it (DO, ENDDO and %SLEEP lines come as
// they stand).  False when no macro file is played (the command stream
// cannot be looked into) or none of its lines is left.
bool io_macro_next_line(std::string& line);

// True while the played macro (not the command stream) was recorded in the
// window (its first line: "%!*\ BEGINNING OF GUI MACRO FILE") and none of
// its lines but comments has been read: it begins at the menu where its
// recording was started.
bool io_macro_recorded_in_window_unread();

// The next line of the played macro, after carrying out DO, ENDDO and
// %SLEEP lines (UNIT is 42).  Status 11001 at the end of the macro; 11013 and
// a message for a malformed DO line (no loop opened); 11007 for a DO while a
// loop is open or an ENDDO without one.  Called by IO_READ, which skips
// comment lines and recognises the end lines.
void IO_READ_MACRO(int unit, std::string& line, int& status);
