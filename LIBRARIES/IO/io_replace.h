// Files replaced whole or not at all.
//
// A writer puts the new version of a file under a temporary name in the
// same folder and moves it over the old one only when every byte has been
// written, so that a failed write (a full disk, a quota, a size limit)
// leaves the old file as it was:
//
//   IoReplacement out(path);
//   IoDirectFile unit;
//   if (!out.open(unit)) ... error in opening (out.reason(unit) says why)
//   ... write ...
//   const bool written = unit.close() && out.commit();
//
// A name that is no regular file (a device such as /dev/null, a pipe) is
// written directly; a folder is refused (EISDIR).  A symbolic link is
// followed, link after link, and the file it leads to is replaced (made,
// for a link to no file) while the link stays; links that lead round in a
// circle are refused (ELOOP).  When no temporary file can be made for lack
// of room (a full disk, no free inode, a quota) the write is refused and
// the old file stays; so it is when the folder is missing or the system
// refuses for another reason.  Only a folder that refuses new files (no
// permission) while the file itself is writable has the file written in
// place, with a line saying so: the new version is then written to a copy
// held in memory, and copied over the old file at the commit, once the room
// for all of it has been taken (the old file as it was when there is none),
// with the three signals held off until the copy has ended.  Should the
// copy itself fail, a line says the file has been written in place and is
// incomplete.  The temporary file is removed unless
// committed, also when SIGTERM, SIGINT or SIGHUP ends the program while it
// is written.  The new file keeps the old one's permissions, and its owner
// and group where the system allows.
//
// The temporary file is named after the target and the process that writes
// it: ".out.kyt.kytro-1234-XXXXXX" for out.kyt; for a name so long that
// this would not fit, after the name's beginning, cut so that the temporary
// name is no longer than the target's.  One left behind by a program that
// was killed is removed by the next replacement of the same file, once no
// process of that number runs any more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io_files.h"

// The refusals of the rule of what no replacement takes without a word
// (see io_same_file below), given as error numbers beside the system's.
inline constexpr int kIoKeptAtQuestion = -1;
inline constexpr int kIoHeldByLog = -2;
inline constexpr int kIoHeldByMacro = -3;
inline constexpr int kIoPairIsOneFile = -4;
inline constexpr int kIoHeldByGraphics = -5;
// The refusals of io_written_in_run (below).
inline constexpr int kIoLogOfRun = -7;
inline constexpr int kIoMacroOfRun = -8;
inline constexpr int kIoWrittenInRun = -9;

// What became of a file written in place after a failed write.
enum class IoPairPart { kLeft, kWritten, kIncomplete };

class IoReplacement {
 public:
  explicit IoReplacement(const std::string& path);
  ~IoReplacement();
  IoReplacement(const IoReplacement&) = delete;
  IoReplacement& operator=(const IoReplacement&) = delete;

  // The name to write to: the temporary file, the copy in memory of a file
  // written in place, or the target itself (no regular file).
  const std::string& name() const {
    return !temporary_.empty() ? temporary_ : !copy_.empty() ? copy_ : target_;
  }
  // The name as given, and the file replaced (symbolic links followed).
  const std::string& path() const { return path_; }
  const std::string& target() const { return target_; }
  // Whether that is the new, empty temporary file, which is opened without
  // truncation: truncating even an empty file makes ext4 start writing it
  // out at the close, in the writer's time.  The target itself, written in
  // place, is truncated as usual.
  bool fresh() const { return !temporary_.empty(); }
  // How to open the name for writing: the fresh file without truncation.
  IoDirectFile::Access access() const {
    return fresh() ? IoDirectFile::Access::kUpdate : IoDirectFile::Access::kWrite;
  }
  // The target itself is written (its folder takes no new file): the copy
  // in memory goes over the old file at the commit.
  bool in_place() const { return in_place_; }
  // What became of the target: left as it was (also every file not written
  // in place), written in place whole, or cut by a copy that failed.
  IoPairPart outcome() const;
  // Nothing may be written: no new file could be made beside the target
  // and the target may not be written in place, or the rule of what no
  // replacement takes without a word refused it (error() says why).
  bool refused() const { return refused_; }
  // The user kept the file at the rule's question (refused, said already,
  // no failure: the writer ends with nothing written).
  bool kept() const { return refused_ && error_ == kIoKeptAtQuestion; }
  // The system's error number of the refusal or of a failed commit (0
  // when none).
  int error() const { return error_; }
  // Opens UNIT on the name to write; false when the write is refused or
  // the open fails (reason() says why).
  bool open(IoDirectFile& unit) const { return !refused_ && unit.open(name(), access()); }
  // The system's error number of what failed: UNIT's last failure, else
  // the refusal's or the commit's.
  int reason(const IoDirectFile& unit) const {
    return unit.last_error() != 0 ? unit.last_error() : error_;
  }
  // Moves the written file into place; false (the temporary file removed,
  // the old file untouched) when that fails or the write was refused.
  bool commit();
  // Removes the temporary file (nothing is put in place).
  void discard();
  // Keeps the target, while this lives and is not yet put in place, as a
  // file the program holds open for writing from one command to the next
  // (the graphics file that printing adds pages to): any other
  // replacement of it is refused with ERROR (kIoHeldByGraphics), on every
  // road, as the log's is.
  void hold(int error);

 private:
  friend bool io_commit_together(IoReplacement& first, IoReplacement& second);
  friend bool io_prepare_together(IoReplacement& first, IoReplacement& second);
  // Refuses the write for ERROR (the temporary file removed).
  void refuse(int error);
  // The rule's refusal when the file is put in place: false (refused and
  // counted) when the target is now a file the rule keeps.
  bool may_commit();
  // A file written in place: opens the target and takes the room for the
  // copy in it without touching the old content; false (the target as it
  // was, error() set) when there is none.  Then copies it over the target
  // (the old content cut from the first byte written).  unreserve() gives
  // back room taken and not used.
  bool reserve();
  bool put_in_place();
  void unreserve();
  // Lets the temporary file go (moved or removed): no signal removes it.
  void forget_temporary();
  // Ends hold(): the target is free for other replacements again.
  void release();
  friend int io_held_refusal(const std::string& target);
  std::string path_;
  std::string target_;
  std::string temporary_;  // empty when the target is written directly
  int pending_ = -1;       // the temporary file's place among those a signal removes
  bool refused_ = false;
  bool in_place_ = false;
  int error_ = 0;
  // A file written in place: the copy in memory (its descriptor and the
  // name it is opened by), the target while room is held in it, the old
  // size, and how far the copy went.
  enum class Placed { kNot, kWhole, kCut };
  std::string copy_;
  int copy_fd_ = -1;
  int target_fd_ = -1;
  long long old_size_ = 0;
  long long new_size_ = 0;
  Placed placed_ = Placed::kNot;
  // hold(): the refusal it gives others (0: not held), and the target as
  // the rule remembers a file held open (absolute, links resolved).
  int held_ = 0;
  std::string held_name_;
  IoReplacement* held_next_ = nullptr;
};

// While one lives, the files that writers put in place (a replacement
// committed, alone or together with its partner) are noted, by the name
// each was given, in the order they were put in place.  Every one living
// notes them (an output inside a series, each for its own line).
class IoFilesWritten {
 public:
  IoFilesWritten();
  ~IoFilesWritten();
  IoFilesWritten(const IoFilesWritten&) = delete;
  IoFilesWritten& operator=(const IoFilesWritten&) = delete;
  const std::vector<std::string>& names() const { return names_; }

 private:
  friend void io_note_written(const IoReplacement& file);
  IoFilesWritten* outer_;
  std::vector<std::string> names_;
};

// Every file put in place, in order, for whoever says what was written (the
// window names each file a command of its own wrote): the names put in
// place since MARK, and the mark to give next time.  The oldest names go
// once more than 4096 are waiting.
std::vector<std::string> io_files_written_since(std::uint64_t& mark);

// While one lives, the files named (by any spelling: the same device and
// inode, links followed) are inputs that no output may replace: a file
// series' images and correction files.  An IoReplacement of one of them is
// refused (EPERM), and the question before a file is written over
// (gs_may_write_output) refuses it with a line that says why.
class IoInputsKept {
 public:
  explicit IoInputsKept(const std::vector<std::string>& paths);
  ~IoInputsKept();
  IoInputsKept(const IoInputsKept&) = delete;
  IoInputsKept& operator=(const IoInputsKept&) = delete;

 private:
  friend bool io_is_kept_input(const std::string& path);
  IoInputsKept* outer_;
  std::vector<std::string> paths_;
};

// Whether PATH (a translated name) is a file an IoInputsKept keeps.
bool io_is_kept_input(const std::string& path);

// A temporary name of a replacement taken apart: the part of the target's
// name it carries and the number of the process that writes it.
struct IoTemporaryName {
  std::string_view stem;
  long pid = 0;
};
// Whether NAME (a name within its folder, no path) has the form of the
// temporary names replacements write to (".out.kyt.kytro-1234-AbC123"), and
// its parts when it does.  The names made and the names recognised come
// from the same form, so that listings and the clearing of stale files
// know every temporary file a writer leaves, and no other.
std::optional<IoTemporaryName> io_replacement_temporary(std::string_view name);

// Checks, before either of two files to be put in place together is
// touched, that both can be written: false (both refused, nothing touched;
// the one that cannot be written keeps the reason in error()) when either
// is refused, or must be written in place and cannot be opened for
// writing.
bool io_prepare_together(IoReplacement& first, IoReplacement& second);

// What became of one file: " is left as it was", " has been written in
// place" or " has been written in place and is incomplete".
std::string io_outcome_words(IoPairPart part);
// The line "WARNING: DATA and its header file are left as they were", or,
// where either was written in place, what became of each.
void io_report_pair_outcome(const std::string& data, IoPairPart data_part, IoPairPart header_part,
                            int& status);

// Puts two written files in place together (a data file and its header
// file): both, or neither when either commit fails; FIRST's old file is
// put back when SECOND cannot follow it.  The replacement that failed
// keeps the reason (error()).
bool io_commit_together(IoReplacement& first, IoReplacement& second);

// The name a write to PATH goes to, symbolic links followed as a
// replacement follows them (a dangling link leads to the file it names):
// 0, or ELOOP for links that lead round in a circle.
int io_follow_links(const std::string& path, std::string& target);

// The system's reason for ERROR as ": reason", empty for 0.
std::string io_error_reason(int error);
// Writes "WARNING: Error in writing file PATH: reason" (the reason of
// ERROR, none for 0): a write that failed and left the old file.
void io_report_write_failure(const std::string& path, int error, int& status);
// Writes "WARNING: Error in opening file PATH: reason" likewise.
void io_report_open_failure(const std::string& path, int error, int& status);

// What no replacement takes without a word, one rule that every
// IoReplacement consults when it is made and again when it is put in place,
// whichever writer made it (io_prepare_together and io_commit_together
// consult it for a pair):
// - an input that a running series or sequence keeps (IoInputsKept):
//   refused (EPERM), also from a script;
// - a file the program holds open for writing, the log while it is open
//   (unit 40), a macro while it is recorded (unit 41) and a replacement
//   held until it is put in place (IoReplacement::hold: the graphics file
//   while printing adds pages to it): refused (kIoHeldByLog,
//   kIoHeldByMacro, kIoHeldByGraphics), also from a script;
// - two names of a pair that lead to one file (a data file and its header
//   file): both refused (kIoPairIsOneFile), also from a script;
// - the file the current data were read from (io_set_data_file): when the
//   user gives the name (neither the command stream nor a played macro
//   answers), asked once, when the replacement is made: "REPLACE THE INPUT
//   FILE <name>?", NO the default.  NO (or CANCEL) keeps the file (kept(),
//   error kIoKeptAtQuestion) and says "INFO: Nothing was written: <name> is
//   kept as it was" once; a NO notes it for io_take_declined_output (a name
//   is offered again), CANCEL ends the output; no failure.  A script's name
//   is taken as given, unless the played macro's next line notes that the
//   user kept this very file when the macro was recorded
//   (io_macro_take_kept_line): the line is taken and the file kept again,
//   "INFO: Nothing was written: <name> is kept, as when the macro was
//   recorded", nothing noted (the output ends).
// A refusal counts against the run (OUTPUT_FAILED); its reason is
// io_error_reason(error()), on the writer's line that the file could not be
// opened.  Files are the same when they have the same device and inode, or,
// where either does not exist, the same path with links, "." and ".."
// resolved (io_same_file).

// Whether TARGET (translated) is a file a replacement put in place in this
// run, by any spelling: 0 when not; else what it was last written as:
// kIoLogOfRun a log (kIoHeldByLog while it is open), kIoMacroOfRun a
// recorded macro (kIoHeldByMacro while it is recorded), kIoWrittenInRun any
// other output.  The defaults file is never saved over such a file.  Every
// replacement put in place is noted as an output; the log and the recorded
// macro note theirs as such (io_note_written_as, KIND one of the three).
// The run begins with none (IO_DEF_SYSTEM); the second form of forget
// forgets TARGET alone (the defaults file's own save, which a later save
// may replace).
int io_written_in_run(const std::string& target);
void io_note_written_as(const std::string& target, int kind);
void io_forget_written_in_run();
void io_forget_written_in_run(const std::string& target);

// Whether the names A and B (translated) lead to the same file, as above.
bool io_same_file(const std::string& a, const std::string& b);

// The file the current data were read from (translated; blank: none), set
// by whoever reads the current data from a file (kyt_fio_input,
// kyt_fio_gui_input_step; the others they read: io_data_files.h).  It goes
// with the data to the memory and back, and stays while they are worked on
// or replaced otherwise (CREATE DATA, a series' results): the output names
// are still proposed from it, and it is asked about (IO_DEF_SYSTEM: none).
void io_set_data_file(const std::string& name);
const std::string& io_data_file();

// Whether a replacement of PATH (a translated name) would put the question
// about the current data's file: the user answers (no script) and PATH is
// that file.  The window's FILE EXISTS question leaves such a name to it.
bool io_replacement_asks(const std::string& path);

// How the question is put: the hook by which the dialogue services ask in
// the window, which they cannot reach.  At the keyboard (IO_INPL, the line
// on the terminal) unless an IoOutputQuestion lives: the innermost one puts
// it (ASK: true for YES; the window's yes/no box) and writes its line (SAY:
// the window's result line); one made with neither puts it at the
// keyboard again (the keyboard interface inside the window).
class IoOutputQuestion {
 public:
  using Ask = std::function<bool(const std::string& title, const std::vector<std::string>& prompt,
                                 const std::vector<std::string>& help, int& status)>;
  using Say = std::function<void(const std::string& line, int& status)>;
  IoOutputQuestion(Ask ask = nullptr, Say say = nullptr);
  ~IoOutputQuestion();
  IoOutputQuestion(const IoOutputQuestion&) = delete;
  IoOutputQuestion& operator=(const IoOutputQuestion&) = delete;

 private:
  friend bool io_ask_replace(const std::string& title, const std::string& name,
                             const std::string& what, int& status);
  friend void io_say_output_line(const std::string& line, int& status);
  IoOutputQuestion* outer_;
  Ask ask_;
  Say say_;
};

// Asks TITLE about NAME ("NAME WHAT", then how to answer), NO the default,
// where the innermost IoOutputQuestion puts it; true for YES.  The answer stays out of a macro being
// recorded (played back, the macro is not asked, and its next answer would
// go astray).  NO, the user escape or a failed question keep the file: the
// status good, "INFO: Nothing was written: NAME is kept as it was" said
// once, the file noted for io_take_declined_output (not after CANCEL, which
// ends the output: no name is offered again).  Put at the keyboard while a
// macro is recorded, a file kept is noted in the macro (kMacroKeptLine,
// after the answers recorded so far) and one more INFO line says so.
bool io_ask_replace(const std::string& title, const std::string& name, const std::string& what,
                    int& status);
// LINE where the question's lines go.
void io_say_output_line(const std::string& line, int& status);
// Notes that the last output was given up at a question.
void io_note_declined_output();
// Notes that the rule refused an output (every refusal but the user's
// keeping a file at the question), for the living IoOfferedName: a name
// refused is no name to offer next time.
void io_note_refused_output();
// True once (the note is cleared) when the last output was given up at a
// question before a file is replaced.
bool io_take_declined_output();

// The one step by which a writer keeps a refused name from being offered
// again: while one lives, NAME (the name the writer remembers and offers
// as the default of its next question) is watched; should the rule refuse
// an output meanwhile (io_note_refused_output), NAME is given back the
// name it held when this was made, as this one ends.  A refusal noted
// before it is none of this output's; the note is left for the caller's
// caller.  One made while another watches the same string gives back what
// the outer one would (a name asked again after a refusal offers the name
// offered before the question).  Every writer that remembers a name holds
// one around its question and its output:
//   const IoOfferedName offered(state.output_name);
//   IO_INPC(... state.output_name ...);  ... write ...
class IoOfferedName {
 public:
  explicit IoOfferedName(std::string& name);
  ~IoOfferedName();
  IoOfferedName(const IoOfferedName&) = delete;
  IoOfferedName& operator=(const IoOfferedName&) = delete;

 private:
  IoOfferedName* outer_;
  std::string& name_;
  std::string offered_;
};

// Text files through a replacement.  Opens text unit UNIT on the new
// version of FILE_NAME (OUT made for it), asked for first with PROMPT (the
// "FILE NAME" question of IO_OPEN_ASCIIFILE, FILE_NAME offered; the name
// typed comes back) unless ASKED already (io_ask_text_output_name, before
// the writer's other questions, so that the file is opened only once every
// answer is in).  A failed open writes "WARNING: Error in opening file,
// Please retype name" and asks again at a keyboard; with the answers taken
// from a command stream or a macro, and without PROMPT, it writes
// "WARNING: Error in opening file NAME: reason", ends with RETSTAT 1 and
// counts against the run (OUTPUT_FAILED); the user escape keeps its
// status.  A refusal of the rule above is said with its reason on every
// road (at a keyboard before the name is asked again).  RETSTAT 0 when
// open; -1, nothing opened and the status good, when the user kept the
// file at the rule's question.  MADE: OUT holds the replacement of the
// name already (made and checked beforehand with the file it is put in
// place with), used as it is.  OWN_REPORT: the caller reports a failed open
// in its own words (GS_OPEN_PS), so that the WARNING line is left out,
// but for a refusal of the rule, whose reason only it gives.
void io_open_text_replacement(bool prompt, int unit, std::string& file_name,
                              std::optional<IoReplacement>& out, int& retstat, int& status,
                              bool asked = false, bool made = false, bool own_report = false);
// The "FILE NAME" question of a text output, FILE_NAME offered.
void io_ask_text_output_name(std::string& file_name, int& status);

// Closes text unit UNIT of a writer; false when the close failed (its
// reason in IO_TEXT_UNITS.error[UNIT]).  The failure is the writer's to
// report: it leaves no error position behind a status that stays good.
bool io_close_written_unit(int unit);

// Closes UNIT and, when WRITTEN (every line written) and the close wrote
// out the rest, moves the new file into place; false otherwise (the old
// file untouched, "WARNING: Error in writing file NAME: reason" written).
bool io_commit_text_replacement(int unit, bool written, IoReplacement& out, int& status);
