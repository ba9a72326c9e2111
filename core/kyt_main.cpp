// The main program.

#include "kyt_main.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "io_start_lines.h"
#include "kyt_banner.h"
#include "kyt_click.h"
#include "kyt_display_options.h"
#include "kyt_gui.h"
#include "kyt_internal_memory.h"
#include "kyt_keyboard.h"
#include "kyt_mask.h"
#include "kyt_print.h"
#include "kyt_options.h"
#include "kyt_projection_input.h"
#include "kyt_zoom.h"
#include "kyt_services.h"
#include "kyt_spline_file.h"
#include "kyt_stored_keys.h"
#include "kyt_subsystem_calls.h"
#include "kyt_zscale.h"
#include "ma.h"
#include "ov.h"

void KYT_INP_DATASTORE(bool graphics, float& x_pixel_size, float& y_pixel_size, int& status) {
  if (st_bad_entry(status, "Subroutine KYT_INP_DATASTORE V0.8 ")) return;
  DisplayDefaults d;
  int retstat = 0;
  int length = 0;
  std::string text;
  IO_INQ_KEYVALUE("COLOUR_TABLE", length, text, retstat, status);
  if (retstat == 0) {
    d.has_colour_table = true;
    d.colour_table = io_trim(text.substr(0, static_cast<std::size_t>(std::max(length, 0))));
  }
  IO_INQ_IKEYVALUE("Z_SCALING_MODE", d.scaling_mode, retstat, status);
  d.has_scaling_mode = retstat == 0;
  IO_INQ_RKEYVALUE("Z_SCALING_MINIMUM", d.scaling_minimum, retstat, status);
  IO_INQ_RKEYVALUE("Z_SCALING_MAXIMUM", d.scaling_maximum, retstat, status);
  IO_INQ_LKEYVALUE("Z_SCALING_LOG", d.scaling_log, retstat, status);
  text.clear();
  IO_INQ_KEYVALUE("CURVE_STYLE_1", length, text, retstat, status);
  if (retstat == 0) {
    d.has_curve_style = true;
    // Three logicals in fields of two characters; one that cannot be read
    // stays false.
    text.resize(6, ' ');
    for (int i = 0; i < 3; ++i) {
      bool ok = false, value = false;
      std::string field = io_trim(text.substr(static_cast<std::size_t>(2 * i), 2));
      field.erase(0, field.find_first_not_of(' '));
      IO_TOKTL(field, ok, value, status);
      d.curve_style[i] = ok && value;
    }
  }
  if (graphics) kyt_gs_apply_display_defaults(d, status);
  // The run starts on the detector of the stored geometry; a key of the
  // defaults file that holds no pixel size is said and replaced.
  kyt_check_stored_pixel_sizes(status);
  kyt_inq_pixel_sizes(x_pixel_size, y_pixel_size, status);
}

void kyt_set_services() {
  KYT_SERVICES.inp_projection = KYT_INP_PROJECTION;
  KYT_SERVICES.zoom_in = KYT_ZOOMIN;
  KYT_SERVICES.click = KYT_CLICK;
  KYT_SERVICES.gui_zscale = KYT_GUI_ZSCALE;
  KYT_SERVICES.draw_banner = KYT_DRAW_BANNER;
  KYT_SERVICES.in_spatial = KYT_IN_SPATIAL;
  KYT_SERVICES.mask = KYT_MASK;
  KYT_SERVICES.one_d_mask = KYT_1DMASK;
  KYT_SERVICES.mask_threshold = KYT_MASKTHRESHOLD;
  KYT_SERVICES.mask_stats = KYT_MASKSTATS;
  KYT_SERVICES.mask_colour = KYT_MASKCOLOUR;
  KYT_SERVICES.mask_memory = KYT_MASKMEMORY;
  KYT_SERVICES.options = KYT_OPTIONS;
  KYT_SERVICES.print = KYT_PRINT;
}

namespace {

void reserve_with_kyt_arrays(ProgramFlags& flags, int& status) {
  KYT_ARRAYS(kMaxVecValues, kMaxVectors, flags.MEMORY_EXISTS, flags.VARIANCES_EXIST, flags.SHARED,
             flags.SHARED_ID, flags.MASK_EXISTS, status);
}

// A user escape during start-up ends the run with these two lines.
bool escaped_on_start_up(int& status) {
  if (status != kStatusUserEscape) return false;
  ST_DEF_SYSTEM(status);
  IO_WRITE("NOTE: \"User escape\" issued on start-up", status);
  IO_WRITE("      Exit from KYTRO: Bye !", status);
  return true;
}

}  // namespace

void kyt_reserve_program_arrays(ProgramFlags& flags, int& status, KytReserveArrays reserve) {
  if (st_bad_entry(status, "Subroutine KYT_ARRAYS V0.3 ")) return;
  if (reserve == nullptr) reserve = reserve_with_kyt_arrays;
  KytComArrays& a = KYT_COM_ARRAYS;
  for (;;) {
    reserve(flags, status);
    if (status != kIoBase + kCodeNoMemory || !flags.GUI || !flags.GRAPHICS) return;
    // Nothing reserved is kept: the next size is reserved afresh.
    ST_DEF_SYSTEM(status);
    KYT_FREEARRAYS(flags.MEMORY_EXISTS, flags.VARIANCES_EXIST, flags.MASK_EXISTS, false, 0, status);
    const std::vector<std::string> lines = {"NOT ENOUGH MEMORY FOR ARRAYS OF THIS SIZE",
                                            "CHOOSE SMALLER DIMENSIONS (OR NO MEMORY",
                                            "OR VARIANCE ARRAYS)"};
    GS_FWARNING(3, 3, lines, status);
    KYT_GUI_SIZES(a.XMAXDAT, a.YMAXDAT, flags.MEMORY_EXISTS, flags.VARIANCES_EXIST, status);
    if (status != kStatusGood) return;
    int retstat = 0;
    IO_SET_IKEYVALUE("DIM1_DATA", a.XMAXDAT, retstat, status);
    IO_SET_IKEYVALUE("DIM2_DATA", a.YMAXDAT, retstat, status);
  }
}

int KYTRO() {
  // A file grown past the size limit of the process is a write that fails
  // (and is reported as such), not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  kyt_set_services();
  ProgramFlags flags;
  DataExtent memory_extent;
  DataDescriptor data(KYT_COM_ARRAYS.current);
  DataDescriptor memory(memory_extent);
  ResultVectors vectors;
  KytSession session{flags, data, memory, vectors};

  // What start-up writes before the window opens (the defaults file's
  // warnings) is shown in the window too, once it is up.
  const IoStartLinesForWindow start_lines;
  int status = kStatusGood;
  ST_DEF_SYSTEM(status);
  IO_MSET_OPTIONS(status);
  io_load_defaults_file(status);
  IO_WRITE("", status);
  const std::vector<std::string> banner = kyt_version_banner(flags.VERSION);
  IO_TEXT(static_cast<int>(banner.size()), banner, status);

  KYT_MSET_OPTIONS(flags, data.DEFINED, status);
  KYT_DEF_INTERNALMEMORY(status);
  KYT_INP_DATASTORE(flags.GRAPHICS, data.X_PIXEL_SIZE, data.Y_PIXEL_SIZE, status);
  if (flags.GRAPHICS) {
    OV_WINDOW_TITLE("KYTRO GRAPHICS WINDOW", status);
    int format = -1;
    kyt_gs_window_format(format, status);
    if (format == 0 || format == 2) kyt_gs_set_gpp(0.08f, 0.3529f, 0.6271f, 0.92f, status);
    else if (format == 1 || format == 3) kyt_gs_set_gpp(0.08f, 0.15f, 0.92f, 0.6271f, status);
  }
  if (escaped_on_start_up(status)) return 0;

  KytComArrays& a = KYT_COM_ARRAYS;
  kyt_reserve_program_arrays(flags, status);
  if (escaped_on_start_up(status)) {
    kyt_gs_close_graphics(status);
    return 0;
  }
  DataExtent& e = a.current;
  if (status == kStatusGood && data.DEFINED) {
    *IO_CONSOLE.out << "Before calls to KYT_AXES" << std::endl;
    e.XNUMDAT = a.XMAXDAT;
    e.YNUMDAT = a.YMAXDAT;
    e.XSTRELM = e.YSTRELM = 1;
    e.XENDELM = a.XMAXDAT;
    e.YENDELM = a.YMAXDAT;
    KYT_AXES(a.XMAXDAT, a.XMAXDAT, 0.5f, 1.0f, a.XAXIS, status);
    KYT_AXES(a.YMAXDAT, a.YMAXDAT, 0.5f, 1.0f, a.YAXIS, status);
    // Data defined from the start hold zeros, never uninitialised memory.
    MA_RVALUE(a.XMAXDAT, a.YMAXDAT, 1, 1, a.XMAXDAT, a.YMAXDAT, 0.0f, a.DATA, status);
    *IO_CONSOLE.out << "After calls to KYT_AXES" << std::endl;
  } else {
    e.XNUMDAT = a.XMAXDAT;
    e.YNUMDAT = a.YMAXDAT;
  }
  if (status == kStatusGood)
    MA_RVALUE(kMaxVecValues, kMaxVectors, 1, 1, kMaxVecValues, kMaxVectors, 0.0f, a.WORK, status);
  vectors.empty_all();
  IO_WRITE(std::string(78, '-'), status);

  // Options or arrays that failed leave the status bad here: the run never
  // started, whatever shut-down does.
  const bool started = status == kStatusGood;
  // The window's run ended early: its macro ended by an error and no one
  // is at a terminal to go on.
  bool abandoned = false;
  if (flags.GUI) {
    KYT_GUI(true, session, status);
    abandoned = !IO_DBDB.COMMAND_STREAM && io_script_ended();
    if (abandoned) {
      int own = kStatusGood;
      IO_WRITE("INFO: The start-up macro was ended by an error and standard input is no "
               "terminal: the run ends",
               own);
    }
  } else {
    KYT_KEYBOARD(false, session, status);
  }

  // A played macro that ended the run inside its DO loop ran the loop's
  // body once: the open loop is reported and counted as at the macro's end.
  if (IO_DBDB.DO_LEVEL != 0) {
    int own = kStatusGood;
    IO_CLOSE_INMACRO(own);
  }
  // A macro still being recorded keeps what was recorded: its file is
  // closed and moved into place here, as STOP MACRO would (without the end
  // line).
  // A failure is reported as the recorded macro's, and leaves no error
  // position behind.
  if (IO_DBDB.MACRO_RECORDING) io_close_written_unit(IoUnits::kMacroOut);
  // The log, opened from either interface.
  if (IO_DBDB.LOG_OPEN) IO_CLOSE_LOGFILE(status);
  if (flags.GRAPHICS) kyt_gs_close_graphics(status);
  KYT_FREEARRAYS(flags.MEMORY_EXISTS, flags.VARIANCES_EXIST, flags.MASK_EXISTS, flags.SHARED,
                 flags.SHARED_ID, status);
  io_save_defaults_file(status);
  KYT_TRAILER(flags.VERSION, kyt_input_ended() || abandoned, status);
  const bool ended_bad = status != kStatusGood;
  // A bad status the window's main menu left has been reported there.
  if (!flags.GUI || status == kStatusGood || status != KYT_GUI_STATE.REPORTED_STATUS)
    ST_OUT(status);
  if (!started) return kExitNotStarted;
  const bool failed =
      flags.COMMAND_FAILED || IO_DBDB.OUTPUT_FAILED || IO_DBDB.SCRIPT_FAILED || ended_bad ||
      abandoned;
  return failed ? kExitCommandFailed : kExitGood;
}
