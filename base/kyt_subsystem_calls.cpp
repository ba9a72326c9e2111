// The application's calls into the dialogue, the graphics system and the
// file formats.

#include "kyt_subsystem_calls.h"
#include "kyt_sequence_pass.h"
#include "kyt_stored_keys.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>

#include "fio.h"
#include "gs.h"
#include "gs_refusal_box.h"
#include "io_nul_line.h"
#include "io.h"
#include "io_script_ends.h"
#include "ov.h"
#include "io_data_files.h"

// ------------------------------------------------------------------ dialogue

bool kyt_input_ended() { return IO_CONSOLE.in != nullptr && IO_CONSOLE.in->eof(); }

namespace {

// A sequence's macro ran out at a sub-menu's prompt, or inside a command
// of a sub-menu (which ended the sequence): the sub-menus are left, and
// the main menu's prompt starts the sequence's next pass when one is due
// (kyt_sequence_pass_due).
bool g_sequence_pass_due = false;

// STATUS is the special input of a running sequence whose macro has run
// out (the macro closed): the pass is over.
bool sequence_macro_ran_out(int status) {
  return status == kStatusSpecialInput && IO_DBDB.SEQUENCE_RUNNING && !IO_DBDB.MACRO_INPUT;
}

// A sequence whose played macro has ended before its end (a failure ended
// it, here or where a file was not read) ends too: its next pass would go
// on from a macro that gave up.  Between a sequence's passes no keyboard
// prompt reads a line: the macro's end starts the next pass at once.
void end_sequence_left_by_its_macro() {
  if (IO_DBDB.MACRO_INPUT || g_sequence_pass_due) return;
  io_end_failed_sequence();
}

// A played macro whose keyboard command failed ends (io_played_macro_failed),
// and so does a sequence playing it.
void end_failed_macro(int& status) {
  io_played_macro_failed(status);
  end_sequence_left_by_its_macro();
}

// A command refused: taken out of a macro being recorded, and a played
// macro ends (io_command_refused), and so does a sequence playing it.
void end_refused_macro() {
  int local = kStatusGood;
  io_command_refused(local);
  end_sequence_left_by_its_macro();
}

}  // namespace

namespace {

// A bad STATUS after a command of a script needs no status report or
// question: the script's refusal has ended the played macro
// (SCRIPT_MACRO_ENDED) or cancelled the command stream's command, or a
// played macro's command failed.
bool failure_said_to_script(int status) {
  if (IO_DBDB.SCRIPT_MACRO_ENDED) return true;
  if (IO_DBDB.COMMAND_STREAM) return IO_DBDB.SCRIPT_COMMAND_CANCELLED;
  return IO_DBDB.MACRO_INPUT && status != kStatusUserEscape;
}

}  // namespace

void kyt_next_command() {
  // The last command failed to write a file (its writer named it and the
  // reason) with its status left good: a played macro ends before its next
  // line is read, as at the window's menus.  A macro that a file not read
  // or a refused command ended already leaves no sequence behind.
  int local = kStatusGood;
  if (io_script_next_command()) io_played_macro_failed(local);
  end_sequence_left_by_its_macro();
}

bool kyt_sequence_pass_due() {
  const bool due = g_sequence_pass_due && IO_DBDB.SEQUENCE_RUNNING;
  g_sequence_pass_due = false;
  return due;
}

bool kyt_submenu_left_for_sequence(int status) {
  if (sequence_macro_ran_out(status)) g_sequence_pass_due = true;
  return g_sequence_pass_due;
}

void kyt_command_refused() {
  io_count_script_failure();
  end_refused_macro();
}

bool kyt_escape_said(int status) {
  return status == kStatusUserEscape &&
         (kyt_input_ended() || IO_DBDB.SCRIPT_MACRO_ENDED || IO_DBDB.SCRIPT_COMMAND_CANCELLED);
}

void kyt_item_refused() { end_refused_macro(); }

void kyt_gui_refusal(std::string_view line, int& status) {
  // Said on the terminal too under a played macro, before its end line.
  const std::string lines[] = {std::string(line)};
  gs_refusal_box(lines, status);
  kyt_item_refused();
}

KytMenuRead kyt_submenu_read(std::string_view prompt, const std::vector<std::string>& help,
                             const std::vector<std::string>& instruction,
                             const std::vector<std::string>& names, std::string& command,
                             int& status) {
  const int n = static_cast<int>(names.size());
  if (g_sequence_pass_due) {
    command = "EXIT";
    return KytMenuRead::kLeave;
  }
  // The end of the input at a menu's prompt, between commands, leaves
  // nothing undone.
  const bool ended = IO_CONSOLE.ended_at_prompt;
  kyt_next_command();
  const IoMenuReadsCommand reads_command;
  IO_MENU(true, prompt, static_cast<int>(help.size()), help, static_cast<int>(instruction.size()),
          instruction, n, n, names, command, status);
  IO_CONSOLE.ended_at_prompt = ended;
  if (status == kStatusUserEscape || status == kStatusSpecialInput) {
    // A running sequence's macro ran out here, as it may between commands:
    // the sub-menu is left and the main menu starts the next pass.
    const bool pass_ended = kyt_submenu_left_for_sequence(status);
    st_reset(status);
    command = "EXIT";
    if (pass_ended) return KytMenuRead::kLeave;
    return kyt_input_ended() ? KytMenuRead::kLeave : KytMenuRead::kAgain;
  }
  int poll_status = kStatusGood;
  bool resized = false;
  OV_INP_RESIZE(1, resized, poll_status);
  return KytMenuRead::kCommand;
}

namespace {

constexpr std::string_view kResetQuestion = "RESET \"status\"";

// The status whose question was last answered NO, while no menu has gone
// on since.
bool g_declined = false;
int g_declined_status = kStatusGood;

// Where the question last left a script's line to be read as the next
// command: the count of lines read then, and the first character left.
// Found there again (no line read since, nothing of it taken), the menu
// it was left for could not read it: it is not left again.
long g_left_at_line = -1;
int g_left_at_char = 0;

// Under a script: the rest of the input line that the reset question would
// read, the line read first (under the question's own prompt) when the
// current one is used up.  False when no line came.
bool script_line_at_question(std::string& rest, int& status) {
  if (IO_DBDB.NEW_LINE_NEEDED) {
    int num_lines = 0;
    std::vector<std::string> lines;
    IO_OUTPROMPT(false, false, true, kResetQuestion, "", " [YES]", 3, num_lines, lines, status);
    IO_READ(num_lines, lines, status);
    if (status != kStatusGood) return false;
  }
  const int first = std::clamp(IO_DBDB.NEXT_CHAR, 1, static_cast<int>(kLineLength));
  const int last = std::clamp(IO_DBDB.LINE_END, first, static_cast<int>(kLineLength));
  rest = io_trim(std::string_view(IO_DBINTERACTIVE)
                     .substr(static_cast<std::size_t>(first - 1),
                             static_cast<std::size_t>(last - first + 1)));
  return true;
}

// REST answers a yes/no question: it is empty (the default) or begins with
// a word the question takes as YES or NO.
bool answers_yes_no(std::string_view rest) {
  int local = kStatusGood;
  bool found = false;
  std::string token;
  int end = 0;
  IO_TOKEN(rest, 1, found, token, end, local);
  if (!found) return true;
  bool converted = false, value = false;
  IO_TOKTL(token, converted, value, local);
  return converted && local == kStatusGood;
}

}  // namespace

KytResetAnswer kyt_ask_reset_status(int& status, KytResetAsk ask) {
  g_declined = false;
  if (status != kStatusUserEscape) {
    io_count_script_failure();
    // A played macro whose command failed ends here, the one way every
    // failed command of a script ends it, before the question could take
    // its next line; the question is then the user's.
    end_failed_macro(status);
  }
  int local = kStatusGood;
  // A played macro with no line left hands the question on at its end.
  std::string next;
  if (IO_DBDB.MACRO_INPUT &&
      (IO_DBDB.COMMAND_STREAM || !IO_DBDB.NEW_LINE_NEEDED || io_macro_next_line(next))) {
    std::string rest;
    if (!script_line_at_question(rest, local)) return KytResetAnswer::kNoAnswer;
    // A played macro that ended at the question hands on to the keyboard,
    // whose answers are asked for as ever.
    // A line holding a NUL byte is no answer, whatever its trimming left.
    if (IO_DBDB.MACRO_INPUT && (io_nul_line_read() || !answers_yes_no(rest))) {
      // A line left before and not read since is not left a second time:
      // the question gets no answer, and the menu goes no further round
      // that would fail before reading it.
      if (g_left_at_line == IO_DBDB.LINES_READ && g_left_at_char == IO_DBDB.NEXT_CHAR)
        return KytResetAnswer::kNoAnswer;
      g_left_at_line = IO_DBDB.LINES_READ;
      g_left_at_char = IO_DBDB.NEXT_CHAR;
      IO_WRITE("WARNING: \"status\" reset: \"" + rest +
                   "\" is no YES or NO and is read as the next command",
               local);
      ST_DEF_SYSTEM(status);
      return KytResetAnswer::kReset;
    }
    // An empty line takes the default the prompt offers, YES, as the
    // keyboard's question does, and the window's box (whose default is
    // its last answer) is not asked.
    if (IO_DBDB.MACRO_INPUT && rest.empty() && ask != nullptr) {
      IO_DBDB.NEW_LINE_NEEDED = true;
      ST_DEF_SYSTEM(status);
      return KytResetAnswer::kReset;
    }
  }
  bool reset = true;
  if (ask != nullptr)
    ask(reset, local);
  else
    IO_INPL(true, 0, 1, true, kResetQuestion, 1,
            {"YES: to reset \"status\" value, other exit program"}, 1, {"Enter YES or NO"}, reset,
            local);
  if (local != kStatusGood) return KytResetAnswer::kNoAnswer;
  if (!reset) {
    g_declined = true;
    g_declined_status = status;
    return KytResetAnswer::kDeclined;
  }
  ST_DEF_SYSTEM(status);
  return KytResetAnswer::kReset;
}

bool kyt_status_declined(int status) {
  return g_declined && status != kStatusGood && status == g_declined_status;
}

void kyt_status_declined_forget() { g_declined = false; }

bool kyt_submenu_failure_said(int& status) {
  if (status == kStatusGood) return false;
  // A script's failure is said in one line, where it happened: a refused
  // answer that ended the played macro or cancelled the command stream's
  // command, or a command of a played macro that failed (the macro ends
  // here).  No status report, and no question that a line written for
  // what follows, or the user's, would answer.
  if (failure_said_to_script(status)) {
    // A sequence whose macro ran out at a question of the command ended
    // there, in its one line: the sub-menus are left for the main menu.
    if (IO_DBDB.SEQUENCE_ENDED_IN_COMMAND) g_sequence_pass_due = true;
    end_failed_macro(status);
    IO_DBDB.SCRIPT_MACRO_ENDED = false;
    ST_DEF_SYSTEM(status);
    return true;
  }
  // A running sequence's macro ran out inside the command, which could not
  // be completed: no status report and no question that the next typed line
  // would answer; the sequence ends with one line, counted against the run,
  // and the sub-menus are left for the main menu.
  if (sequence_macro_ran_out(status)) {
    io_sequence_macro_ran_out(true);
    g_sequence_pass_due = true;
    ST_DEF_SYSTEM(status);
    return true;
  }
  // The input ended inside the command: the main menu names the command
  // that was not complete (kyt_note_unfinished), and that line is all; no
  // status report, and no question that nobody is left to answer, also
  // where the command turned the missing answer into a failure of its own
  // (a file not opened for want of its name).
  if (IO_CONSOLE.ended_at_prompt) {
    ST_DEF_SYSTEM(status);
    return true;
  }
  return false;
}

bool kyt_submenu_go_on(int& status, KytResetAsk ask) {
  if (kyt_status_declined(status)) return false;
  g_declined = false;
  if (kyt_submenu_failure_said(status)) return true;
  ST_OUT(status);
  if (status == kStatusGood) return true;
  // No answer (the end of the input) resets as YES would: the menu's own
  // prompt then meets the end.
  if (kyt_ask_reset_status(status, ask) == KytResetAnswer::kDeclined) return false;
  ST_DEF_SYSTEM(status);
  return true;
}

void kyt_note_unfinished(std::string_view command, bool ended_before, bool& command_failed) {
  // The line is said once, for the innermost command the input ended in:
  // the menus left on the way out (IMAGE PROCESSING around MATHS around
  // SCALAR +) say nothing more for the same end of the input, which the
  // count of user escapes (one more at the end) tells from a later one.
  static bool said = false;
  static long said_at = -1;
  if (!IO_CONSOLE.ended_at_prompt) said = false;
  if (ended_before || !IO_CONSOLE.ended_at_prompt) return;
  if (said && said_at == IO_DBDB.USER_ESCAPES) return;
  int local = kStatusGood;
  IO_WRITE("WARNING: The input ended before \"" + std::string(command) + "\" was complete", local);
  command_failed = true;
  said = true;
  said_at = IO_DBDB.USER_ESCAPES;
}

// ------------------------------------------------------------ graphics system

void kyt_gs_open_graphics(int& status) { GS_OPEN_GRAPHICS(status); }

void kyt_gs_close_graphics(int& status) { GS_CLOSE_GRAPHICS(status); }

void kyt_gs_window_format(int& format, int& status) { GS_INQ_WINDOWFORMAT(format, status); }

void kyt_gs_set_gpp(float xmin, float ymin, float xmax, float ymax, int& status) {
  GS_SET_GPP(xmin, ymin, xmax, ymax, status);
}

void kyt_gs_def_attributes(int& status) { GS_DEF_ATTRIBUTES(status); }

void kyt_gs_record_drawn_page(float xmin, float ymin, float xmax, float ymax, int& status) {
  GS_SET_DDDR(xmin, ymin, xmax, ymax, status);
  GS_SET_DGPP(xmin, ymin, xmax, ymax, status);
}

KytOwnGraphRange::KytOwnGraphRange() {
  int status = kStatusGood;
  GS_INQ_AUTODDR(auto_[0], auto_[1], auto_[2], auto_[3], status);
  GS_INQ_DDR(range_[0], range_[1], range_[2], range_[3], status);
  GS_SET_AUTODDR(true, true, true, true, status);
}

KytOwnGraphRange::~KytOwnGraphRange() {
  int status = kStatusGood;
  GS_SET_AUTODDR(auto_[0], auto_[1], auto_[2], auto_[3], status);
  st_reset(status);
  GS_SET_DDR(range_[0], range_[1], range_[2], range_[3], status);
}

void kyt_gs_restore_data_window(int& status) {
  float xmin = 0.0f, ymin = 0.0f, xmax = 1.0f, ymax = 1.0f;
  GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
  OV_DATAWINDOW(xmin, ymin, xmax, ymax, status);
  GS_INQ_GPP(xmin, ymin, xmax, ymax, status);
  OV_VIEWPORT(xmin, ymin, xmax, ymax, status);
}

void kyt_gs_clip_to_data(bool on, int& status) {
  if (on) {
    float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
    GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
    OV_CLIPWINDOW(xmin, ymin, xmax, ymax, status);
  }
  OV_CLIP(on, status);
}

void kyt_gs_update(int& status) { GS_UPDATE(status); }

void kyt_show_help_text(bool gui, const std::vector<std::string>& text, int& status) {
  if (status != kStatusGood) return;
  const int n = static_cast<int>(text.size());
  if (!gui) return IO_TEXT(n, text, status);
  int font = 1;
  OV_INQ_TEXTFONT(font, status);
  OV_TEXTFONT(2, status);
  GS_MESSAGE(n, n, text, status);
  int restore = kStatusGood;
  OV_TEXTFONT(font, restore);
}

void kyt_gs_set_idr(float xstart, float ystart, float xend, float yend, int& status) {
  GS_SET_IDR(xstart, ystart, xend, yend, status);
}

bool kyt_graphics_window_open() { return OV_DB_SYSTEM.OPEN == 1; }

void kyt_gs_fprompt(const std::vector<std::string>& lines, int& status) {
  const int n = std::min(static_cast<int>(lines.size()), 100);
  GS_FPROMPT(100, n, std::span<const std::string>(lines.data(), static_cast<std::size_t>(n)),
             status);
  GS_UPDATE(status);
}

void kyt_gs_clear(int& status) { OV_CLEAR(status); }

void kyt_gs_close_ps(int& status) { GS_CLOSE_PS(status); }

void kyt_gs_apply_display_defaults(const DisplayDefaults& d, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_INP_DATASTORE V0.8 ")) return;
  if (d.has_colour_table) {
    int choice = 0, levels = 0;
    GS_INQ_LUTCHOICE(choice, levels, status);
    for (int table = 1; table <= kGsColourTables; ++table) {
      if (gs_colour_table_name(table) != d.colour_table) continue;
      GS_SET_LUTCHOICE(table, levels, status);
      GS_COLOURS(status);
      break;
    }
  }
  if (d.has_curve_style)
    GS_SET_CURVESTYLE(1, d.curve_style[0], d.curve_style[1], d.curve_style[2], status);
  if (!d.has_scaling_mode) return;
  GS_SET_IMAGESCALE(d.scaling_mode, d.scaling_minimum, d.scaling_maximum, status);
  float xmin = 0.0f, ymin = 0.0f, xmax = 1.0f, ymax = 1.0f;
  GS_INQ_DDR(xmin, ymin, xmax, ymax, status);
  switch (d.scaling_mode) {
    case 0:
      GS_SET_AUTODDR(true, true, true, true, status);
      break;
    case 1:
      GS_SET_AUTODDR(true, false, true, false, status);
      GS_SET_DDR(xmin, d.scaling_minimum, xmax, d.scaling_maximum, status);
      break;
    case 2:
      GS_SET_AUTODDR(true, false, true, true, status);
      GS_SET_DDR(xmin, d.scaling_minimum, xmax, d.scaling_minimum + 1.0f, status);
      break;
    case 3:
      GS_SET_AUTODDR(true, true, true, false, status);
      GS_SET_DDR(xmin, d.scaling_maximum - 1.0f, xmax, d.scaling_maximum, status);
      break;
    default:
      break;
  }
  OV_SET_LOGZSCALING(d.scaling_log, status);
  bool x_linear = true, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  GS_SET_DATALOGLIN(x_linear, !d.scaling_log, status);
}

// --------------------------------------------------------------- file formats

namespace {

// What an image reader fills: scratch arrays of the program arrays' shape
// and a copy of the descriptor.
struct InputTarget {
  float* x_axis = nullptr;
  float* y_axis = nullptr;
  float* data = nullptr;
  float* variances = nullptr;
  bool variances_exist = false;
  bool defined = false;
  int xnumdat = 0;
  int ynumdat = 0;
  std::string title, xlabel, ylabel, zlabel;
  float x_pixel_size = 1.0e-4f;
  float y_pixel_size = 1.0e-4f;
};

// A zeroed block of N floats, or null when it cannot be had.
std::unique_ptr<float[]> scratch(std::size_t n) {
  return std::unique_ptr<float[]>(new (std::nothrow) float[n]());
}

// After the input of an image (FILE): the pixel sizes its file gave are its
// data's.  Sizes that are no detector's are said in one line naming the
// file, and give way to the stored geometry's (STORED_X, STORED_Y); sizes
// unlike the stored geometry's, and unlike the over-ride's, which said them
// already, are said in one line.  The stored geometry keeps its own.
void take_file_pixel_sizes(const std::string& file, float stored_x, float stored_y,
                           InputTarget& t, int& status) {
  if (!kyt_pixel_size_valid(t.x_pixel_size) || !kyt_pixel_size_valid(t.y_pixel_size)) {
    IO_WRITE("WARNING: The pixel sizes of " + io_trim(file) + ", " +
                 kyt_pixel_sizes_text(t.x_pixel_size, t.y_pixel_size) + ", are no detector's " +
                 kyt_pixel_size_range_text() + ": its data take the stored geometry's, " +
                 kyt_pixel_sizes_text(stored_x, stored_y),
             status);
    t.x_pixel_size = stored_x;
    t.y_pixel_size = stored_y;
    return;
  }
  int local = kStatusGood;
  if ((t.x_pixel_size == stored_x && t.y_pixel_size == stored_y) ||
      kyt_pixel_sizes_stored(t.x_pixel_size, t.y_pixel_size, local))
    return;
  const FioOverrideState& over_ride = FIO_OVERRIDE_STATE;
  if (over_ride.override_pixel_sizes && t.x_pixel_size == over_ride.x_pixel_size &&
      t.y_pixel_size == over_ride.y_pixel_size)
    return;
  IO_WRITE("NOTE: The file's pixel sizes, " +
               kyt_pixel_sizes_text(t.x_pixel_size, t.y_pixel_size) +
               ", are its data's; the stored geometry keeps its own, " +
               kyt_pixel_sizes_text(stored_x, stored_y),
           status);
}

// Runs READ on scratch copies and commits them to the current data only on
// success.  When the scratch arrays cannot be reserved the reader fills the
// program arrays directly; the descriptor is still kept on failure.  The
// reader is given the variance arrays whenever they are reserved, and says
// whether the file gave variances of its data's size: VARIANCES_EXIST
// follows it on success (off: the scratch variances hold nothing of the
// file and are not taken; on again for a later file that holds its own).
template <typename Reader>
bool keep_data_input(const std::string& file, bool& variances_exist, DataDescriptor& data,
                     Reader read, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const std::size_t nx = static_cast<std::size_t>(std::max(a.XMAXDAT, 0));
  const std::size_t ny = static_cast<std::size_t>(std::max(a.YMAXDAT, 0));
  std::unique_ptr<float[]> x_axis = scratch(nx), y_axis = scratch(ny), values = scratch(nx * ny);
  const bool with_variances = a.VARIANCES != nullptr;
  std::unique_ptr<float[]> variances;
  if (with_variances) variances = scratch(nx * ny);
  const bool scratched = x_axis && y_axis && values && (!with_variances || variances);

  InputTarget t;
  t.x_axis = scratched ? x_axis.get() : a.XAXIS;
  t.y_axis = scratched ? y_axis.get() : a.YAXIS;
  t.data = scratched ? values.get() : a.DATA;
  t.variances = scratched ? variances.get() : a.VARIANCES;
  t.variances_exist = with_variances;
  t.xnumdat = data.extent.XNUMDAT;
  t.ynumdat = data.extent.YNUMDAT;
  t.title = data.TITLE;
  t.xlabel = data.XLABEL;
  t.ylabel = data.YLABEL;
  t.zlabel = data.ZLABEL;
  // The detector's pixel sizes, for formats that carry none: those of the
  // stored geometry (the current data's own digits where it holds them).
  t.x_pixel_size = data.X_PIXEL_SIZE;
  t.y_pixel_size = data.Y_PIXEL_SIZE;
  int local = kStatusGood;
  kyt_inq_pixel_sizes(t.x_pixel_size, t.y_pixel_size, local);
  const float stored_x = t.x_pixel_size, stored_y = t.y_pixel_size;

  read(t, status);
  if (!t.defined || t.xnumdat < 1 || t.ynumdat < 1 || t.xnumdat > a.XMAXDAT ||
      t.ynumdat > a.YMAXDAT)
    return false;
  // An image's pixel sizes are a detector's; a scan's X "pixel size" is its
  // step, which says nothing of the detector.
  if (t.xnumdat > 1 && t.ynumdat > 1) take_file_pixel_sizes(file, stored_x, stored_y, t, status);

  if (scratched) {
    const std::size_t rows = nx * static_cast<std::size_t>(t.ynumdat);
    std::copy_n(t.x_axis, nx, a.XAXIS);
    std::copy_n(t.y_axis, ny, a.YAXIS);
    std::copy_n(t.data, rows, a.DATA);
    if (with_variances && t.variances_exist && t.variances != nullptr)
      std::copy_n(t.variances, rows, a.VARIANCES);
  }
  variances_exist = with_variances && t.variances_exist;
  data.extent.XNUMDAT = t.xnumdat;
  data.extent.YNUMDAT = t.ynumdat;
  data.TITLE = std::move(t.title);
  data.XLABEL = std::move(t.xlabel);
  data.YLABEL = std::move(t.ylabel);
  data.ZLABEL = std::move(t.zlabel);
  data.X_PIXEL_SIZE = t.x_pixel_size;
  data.Y_PIXEL_SIZE = t.y_pixel_size;
  data.DEFINED = true;
  return true;
}

// The current data's files after an input: the name given and every file
// the input read.
void set_data_files(const std::string& file, const IoFilesRead& read) {
  io_set_data_file(file);
  std::vector<std::string> files = io_data_files();
  for (const std::string& name : read.names()) {
    bool known = false;
    for (const std::string& f : files) known = known || io_same_file(f, name);
    if (!known) files.push_back(name);
  }
  io_set_data_files(files);
}

}  // namespace

bool kyt_fio_input(std::string& file, bool& variances_exist, DataDescriptor& data, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const IoFilesRead read;
  const bool input = keep_data_input(file, variances_exist, data, [&](InputTarget& t, int& st) {
    FIO_INPUT(a.XMAXDAT, a.YMAXDAT, file, t.variances_exist, t.defined, t.xnumdat, t.ynumdat,
              t.x_axis, t.y_axis, t.data, t.variances, t.title, t.xlabel, t.ylabel, t.zlabel,
              t.x_pixel_size, t.y_pixel_size, st);
  }, status);
  // The files the current data were read from (a header file and its data
  // file both), which no replacement takes without asking.
  if (input) set_data_files(file, read);
  return input;
}

bool kyt_fio_gui_input(const std::vector<std::string>& prompt, std::string& file,
                       bool& variances_exist, DataDescriptor& data, int& status) {
  return kyt_fio_gui_input_step(prompt, 0, file, variances_exist, data, status);
}

bool kyt_fio_gui_input_step(const std::vector<std::string>& prompt, int series_step,
                            std::string& file, bool& variances_exist, DataDescriptor& data,
                            int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const int n = static_cast<int>(prompt.size());
  const IoFilesRead read;
  const bool input = keep_data_input(file, variances_exist, data, [&](InputTarget& t, int& st) {
    FIO_GUI_INPUT(n, n, prompt, series_step, a.XMAXDAT, a.YMAXDAT, t.variances_exist, t.defined, file,
                  t.xnumdat, t.ynumdat, t.x_axis, t.y_axis, t.data, t.variances, t.title,
                  t.xlabel, t.ylabel, t.zlabel, t.x_pixel_size, t.y_pixel_size, st);
  }, status);
  if (input) set_data_files(file, read);
  return input;
}

void kyt_fio_output(std::string& file, bool variances_exist, const DataDescriptor& data,
                    int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = data.extent;
  FIO_OUTPUT(file, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
             a.YAXIS, a.DATA, a.VARIANCES, data.TITLE, data.XLABEL, data.YLABEL, data.ZLABEL,
             variances_exist, data.X_PIXEL_SIZE, data.Y_PIXEL_SIZE, status);
}
