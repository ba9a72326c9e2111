// The application's calls into the dialogue, the graphics system and the
// file formats, kept in one place.
//
// The main program, the keyboard interpreter, the banner page and the menus
// of every application folder reach the graphics system's start-up and page
// state, and the keyboard input and output of image files, only through
// these routines.  Each one is a thin call of the subsystem routine named
// beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kyt_arrays.h"

// ------------------------------------------------------------------ dialogue

// True when standard input has ended.
bool kyt_input_ended();
// A keyboard menu's prompt is about to read the next command
// (io_script_next_command): when the last command failed to write a file
// while its status stayed good, a played macro ends here
// (io_played_macro_failed), so that none of its lines is read after the
// failure; the command stream reads its next line, once, as the command.
void kyt_next_command();
// A command of a keyboard sub-menu that was not carried out, or gave no result,
// its warning written already (what it needs is missing: a look-up table, a
// spline, a model, the memory, the window; a fit that could not be made):
// under a script it counts against the run (io_count_script_failure), and a
// played macro ends, with a sequence playing it, as at every failed command.
// Typed at the keyboard nothing more is done.  Whatever the road, the
// command is taken out of a macro being recorded (io_command_refused).
void kyt_command_refused();
// A command of a keyboard sub-menu refused for want of the graphics window
// or of the memory arrays, or an item of a window menu that will not run
// for want of something (data, the memory arrays, a model, results, a
// file), its warning given already: typed, clicked or under the command
// stream nothing more is done and nothing is counted (the menu goes on); a
// played macro ends there (a macro that did not run to its end counts
// against the run), with a sequence playing it, so that none of its later
// lines, written for the command's work, is read as the next choice.
// Whatever the road, the command is taken out of a macro being recorded
// (io_command_refused).
void kyt_item_refused();
// An item of a window menu that will not run for want of something: the
// one-line warning box LINE, said on the terminal too under a played macro
// (gs_refusal_box), then kyt_item_refused.
void kyt_gui_refusal(std::string_view line, int& status);
// STATUS, the user escape a question left, stands for a failure said
// already in its one line: the end of the input (said where the command
// was left unfinished) or a script's answer refused (a played macro ended,
// the command stream's command cancelled).  No status report or note
// follows such a failure.
bool kyt_escape_said(int status);
// True once when a running sequence's macro ran out at a keyboard
// sub-menu's prompt (which then left, as at EXIT): the main menu's prompt
// starts the next pass instead of reading a line, as when the macro runs
// out at that prompt.
bool kyt_sequence_pass_due();

// The keyboard sub-menus' loop (FIT, CALIBRATION).  KYT_SUBMENU_READ begins
// the next command (kyt_next_command), asks it with IO_MENU (COMMAND proposed, and the answer) and
// polls the window once; the user's escape proposes EXIT and asks again
// (kAgain), or leaves the menu once input has ended (kLeave).
enum class KytMenuRead { kCommand, kAgain, kLeave };
KytMenuRead kyt_submenu_read(std::string_view prompt, const std::vector<std::string>& help,
                             const std::vector<std::string>& instruction,
                             const std::vector<std::string>& names, std::string& command,
                             int& status);
// The question "RESET "status"" after a bad STATUS, asked with a good
// status of its own (default YES).  A bad STATUS other than the user escape
// first ends a played macro (io_played_macro_failed), so that the question
// never takes the macro's next line: it is then asked of the user.  kReset: STATUS set good; kDeclined (NO)
// and kNoAnswer (the user escape or the end of the input at the question):
// STATUS kept.  When the answers come from the command stream or a played
// macro, the question takes a line only when it answers it (a YES or NO
// word, or an empty line for the default); any other line is a command of
// the script: the status is reset, one line says so, and the line is left
// to be read as the next command, once: found again where it was left, no
// line read since (the menu failed before reading it), it is not left
// again and the question gets no answer (kNoAnswer), so that no menu goes
// round for ever.  There a bad status other than the user
// escape counts against the run (io_count_script_failure).  Typed at the
// keyboard, a wrong answer is refused and the question asked again.
// ASK, when given, asks the question itself (the graphical menus' window
// question): RESET comes back as answered, its STATUS good when answered.
enum class KytResetAnswer { kReset, kDeclined, kNoAnswer };
using KytResetAsk = void (*)(bool& reset, int& status);
KytResetAnswer kyt_ask_reset_status(int& status, KytResetAsk ask = nullptr);
// After a sub-menu command: the status report, and under a bad status the
// question "RESET "status"" (kyt_ask_reset_status, asked by ASK when
// given).  True to go on (the status good again); false when the user
// declines and the menu ends with the bad status.  A script's failure is
// set good again with neither, having been said in its one line: an
// answer that ended a played macro or cancelled the command stream's
// command (io_script_refused), or a bad status other than the user escape
// of a played macro's command (the macro ends here, and a sequence
// playing it).  So is the special input of a running
// sequence's macro that ran out inside the command: the sequence ends
// with one line, counted against the run (SCRIPT_FAILED), and the
// sub-menus are left (kyt_submenu_left_for_sequence).  So is a bad status
// the end of the input left inside the command: the main menu's
// "WARNING: The input ended before ... was complete" (kyt_note_unfinished)
// is the one line.
// A status the user declined to reset (NO) is on its way out of the
// program: the menus it passes on the way neither report it again nor ask
// again (kyt_status_declined is true for that status until a menu goes on
// with a good status).
bool kyt_submenu_go_on(int& status, KytResetAsk ask = nullptr);
bool kyt_status_declined(int status);
// A menu that starts is reached with no declined status on its way out:
// it forgets any earlier NO, so that a later failure with the same status
// is asked about again.
void kyt_status_declined_forget();
// After the command COMMAND of a menu: when the input ended inside it (it
// had not ended before: ENDED_BEFORE), "WARNING: The input ended before
// "COMMAND" was complete", and COMMAND_FAILED is set for the exit status.
void kyt_note_unfinished(std::string_view command, bool ended_before, bool& command_failed);
// One column (names or help lines) of a sub-menu's table of commands.
template <typename Entry, std::size_t N>
std::vector<std::string> kyt_menu_column(const Entry (&table)[N], const char* Entry::*field) {
  std::vector<std::string> column;
  column.reserve(N);
  for (const Entry& e : table) column.emplace_back(e.*field);
  return column;
}

// ------------------------------------------------------------ graphics system

// GS_OPEN_GRAPHICS: reads the graphics options and opens the window.
// Status 132001 when no window can be opened.
void kyt_gs_open_graphics(int& status);
// GS_CLOSE_GRAPHICS.
void kyt_gs_close_graphics(int& status);
// GS_DEF_ATTRIBUTES: the graph style settings at their defaults, for a run
// with graphics turned off (whose style commands still ask from them).
void kyt_gs_def_attributes(int& status);
// GS_INQ_WINDOWFORMAT: 0 portrait, 1 landscape, 2 and 3 their variants,
// 4 and 5 square.
void kyt_gs_window_format(int& format, int& status);
// GS_SET_GPP: the graph page position.
void kyt_gs_set_gpp(float xmin, float ymin, float xmax, float ymax, int& status);
// GS_SET_DDDR and GS_SET_DGPP: the drawn data display region and the drawn
// graph page position, both the rectangle given.
void kyt_gs_record_drawn_page(float xmin, float ymin, float xmax, float ymax, int& status);
// GS_INQ_DDDR / OV_DATAWINDOW and GS_INQ_GPP / OV_VIEWPORT: the data window
// and the viewport set back to the drawn data display region and the graph
// page position (after the banner page).
void kyt_gs_restore_data_window(int& status);
// GS_INQ_DDDR / OV_CLIPWINDOW / OV_CLIP: drawing limited to the drawn data
// display region (ON true), so that marks over an image stay off its
// title, axis numbers and colour bar; ON false removes the limit.
void kyt_gs_clip_to_data(bool on, int& status);
// GS_UPDATE.
void kyt_gs_update(int& status);
// A help text: with GUI in a message box in text font 2 (the font put back
// afterwards), else through the console pager IO_TEXT.  Nothing with a bad
// STATUS.
void kyt_show_help_text(bool gui, const std::vector<std::string>& text, int& status);
// GS_SET_IDR: the image display region.
void kyt_gs_set_idr(float xstart, float ystart, float xend, float yend, int& status);

// A graph of data other than the current image (a result vector, the rows
// of the NUSK fit) starts from its own automatic range, not from the range
// an intensity scaling of the image left for graphs: while the guard lives
// the graph ranges are automatic (GS_SET_AUTODDR), and the switches and
// limits it found (GS_INQ_AUTODDR, GS_INQ_DDR) are put back when it ends.
// Zooming on the graph meanwhile works as usual.
class KytOwnGraphRange {
 public:
  KytOwnGraphRange();
  ~KytOwnGraphRange();
  KytOwnGraphRange(const KytOwnGraphRange&) = delete;
  KytOwnGraphRange& operator=(const KytOwnGraphRange&) = delete;

 private:
  bool auto_[4] = {true, true, true, true};
  float range_[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// True while the graphics window is open (the device graphics system is
// open); false with graphics turned off.
bool kyt_graphics_window_open();
// GS_FPROMPT: LINES (at most 100) as a boxed prompt in the input region,
// made visible at once; nothing waits.
void kyt_gs_fprompt(const std::vector<std::string>& lines, int& status);
// OV_CLEAR: the window cleared.
void kyt_gs_clear(int& status);
// GS_CLOSE_PS: an open PostScript file closed.
void kyt_gs_close_ps(int& status);

// The saved display defaults applied to the graphics (colour table, curve
// style of curve 1, image scaling and the graph range that follows it).
struct DisplayDefaults {
  bool has_colour_table = false;
  std::string colour_table;       // "COLOUR_TABLE"
  bool has_curve_style = false;
  bool curve_style[3] = {false, false, false};  // "CURVE_STYLE_1"
  bool has_scaling_mode = false;
  int scaling_mode = 0;           // "Z_SCALING_MODE"
  float scaling_minimum = 0.0f;   // "Z_SCALING_MINIMUM"
  float scaling_maximum = 1.0f;   // "Z_SCALING_MAXIMUM"
  bool scaling_log = false;       // "Z_SCALING_LOG"
};
void kyt_gs_apply_display_defaults(const DisplayDefaults& defaults, int& status);

// --------------------------------------------------------------- file formats

// The image inputs below read into scratch arrays and a copy of the
// descriptor, which replace the current data (arrays at KYT_COM_ARRAYS,
// size in DATA.extent) only when the input succeeded: a failed, refused or
// cancelled input leaves the data, axes, size, title, labels, pixel sizes
// and DATA.DEFINED as they were, whatever the reader did.  A new image whose
// format carries no pixel size gets the detector pixel sizes of the stored
// geometry (kyt_inq_pixel_sizes: the current data's own digits where the
// store holds them; 100 microns when none is stored), never those of other
// data it replaces (a scan's step, a cake's bins).  An image whose file
// gives pixel sizes unlike the stored ones keeps them for its data, after
// the line "NOTE: The file's pixel sizes, X = ... microns, Y = ... microns,
// are its data's; the stored geometry keeps its own, X = ..."; the stored
// geometry is not changed by an input.  Sizes from the file that are no
// detector's (kyt_pixel_size_valid) give way to the stored ones, after
// "WARNING: The pixel sizes of FILE, X = ..., are no detector's (1 to
// 10000 microns): its data take the stored geometry's, X = ...".  A scan
// (one row or one column) keeps what its file gives, unsaid.  True
// when new data came in (DATA.DEFINED is then true).  VARIANCES_EXIST: the variances are in use;
// while the arrays are reserved each input sets it to whether its file gave
// variances of its data's size (not taken when off; the arrays are kept for
// a later file that holds its own).  FILE in/out.

// FIO_INPUT: image input through the file-format menu.
bool kyt_fio_input(std::string& file, bool& variances_exist, DataDescriptor& data, int& status);
// FIO_GUI_INPUT: image input through the file selection (no series step),
// with the lines of PROMPT in the selection.
bool kyt_fio_gui_input(const std::vector<std::string>& prompt, std::string& file,
                       bool& variances_exist, DataDescriptor& data, int& status);
// The same for another file of the numbered series of FILE: SERIES_STEP
// added to its number (0: the file selection as above).
bool kyt_fio_gui_input_step(const std::vector<std::string>& prompt, int series_step,
                            std::string& file, bool& variances_exist, DataDescriptor& data,
                            int& status);
// FIO_OUTPUT: output of the ROI of the current data through the file-format
// menu; FILE in/out.
void kyt_fio_output(std::string& file, bool variances_exist, const DataDescriptor& data,
                    int& status);
