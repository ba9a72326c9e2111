// The keyboard command interpreter: the frame every command shares and the
// bodies of the commands built so far.

#include <iostream>

#include "gs.h"
#include "io.h"
#include "io_script_ends.h"
#include "kyt_3dsurface.h"
#include "kyt_banner.h"
#include "kyt_calibration.h"
#include "kyt_command_table.h"
#include "kyt_data_commands.h"
#include "kyt_diffraction.h"
#include "kyt_display_options.h"
#include "kyt_fit.h"
#include "kyt_geometry.h"
#include "kyt_gui.h"
#include "kyt_image.h"
#include "kyt_image_commands.h"
#include "kyt_internal_memory.h"
#include "kyt_keyboard.h"
#include "kyt_peep.h"
#include "kyt_powderring.h"
#include "kyt_print.h"
#include "kyt_sequence.h"
#include "kyt_utility_commands.h"
#include "kyt_variable_commands.h"
#include "kyt_zscale.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"
#include "io_data_files.h"

namespace {

// A command that said it will not run (its warning written): it is taken
// out of a macro being recorded, and a played macro ends there, with a
// sequence playing it, so that none of its later lines, written for the
// command's work, is read as a command; the command stream reads its next
// line as the next command.
void refused_command() {
  int local = kStatusGood;
  io_command_refused(local);
}

void not_yet_implemented(int& status) {
  IO_WRITE("WARNING: Not yet implemented", status);
  refused_command();
}

// A log or macro file a script named that did not open has been named
// with the reason by its opener: the command gives up as any refused
// command of a script (io_script_refused), so that neither a status report
// nor a question follows and the command stream's next line is the next
// command.  A played macro the opener ended already is not ended again.
void script_output_not_opened(int& status) {
  if (status == kStatusGood || status == kStatusUserEscape) return;
  io_script_refused("", status);
}

// Commands that draw or take clicks: false, with a warning, while no
// graphics window is open.
bool window_needed(int& status) {
  if (kyt_graphics_window_open()) return true;
  IO_WRITE("WARNING: No graphics window", status);
  refused_command();
  return false;
}

// EXIT and QUIT: true when the exit is confirmed.
bool confirm_exit(bool gui, int& status) {
  if (gui) return true;
  bool confirmed = false;
  const bool ended = IO_CONSOLE.ended_at_prompt;
  IO_INPL(true, 0, 1, true, "CONFIRM EXIT", 1, {"YES: to exit program, NO: to continue"}, 1,
          {"Enter YES or NO"}, confirmed, status);
  if (status == kStatusUserEscape && kyt_input_ended()) {
    // Input has ended: no answer can come, and the job winds up in order
    // (nothing was left undone).
    IO_CONSOLE.ended_at_prompt = ended;
    st_reset(status);
    return true;
  }
  return confirmed;
}

// PAUSE and WAIT: one line read from the terminal itself, also while a
// macro plays, and discarded.
void pause_for_return(int& status) {
  IO_WRITENA("WAIT: Enter <RETURN> to continue:", status);
  // The answer follows one blank after the colon (which the trimmed prompt
  // writer would drop).
  if (status == kStatusGood && IO_CONSOLE.out != nullptr) *IO_CONSOLE.out << ' ' << std::flush;
  int num_chars = 0;
  if (IO_CONSOLE.in != nullptr) IO_INPUT_KEY(num_chars, status);
}

// CONTOUR PLOT: contours of an ROI of more than two rows, else the first
// row as a graph when the ROI begins there, else nothing.  Without a
// window there is nothing to draw on; the kind of picture is kept all the
// same for printing.
void draw_contours(KytSession& s, int& status) {
  KytKeyboardState& k = KYT_KEYSTATE;
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  const bool window = kyt_graphics_window_open();
  if (e.YENDELM - e.YSTRELM > 1) {
    if (window)
      GS_2DCONTOUR(a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM,
                   e.XENDELM, e.YENDELM, s.data.TITLE, s.data.XLABEL, s.data.YLABEL,
                   s.data.ZLABEL, status);
    k.PrintGraphicsType = "contour";
  } else if (e.YSTRELM == 1) {
    if (window)
      GS_XYSGRAPH(a.XMAXDAT, e.XSTRELM, e.XENDELM, a.XAXIS, a.DATA, s.data.TITLE, s.data.XLABEL,
                  s.data.ZLABEL, status);
    k.PrintGraphicsType = "x/y graph";
  }
  if (window) kyt_gs_update(status);
}

// COLOUR TABLE: the table and its levels chosen, and the table's name kept
// for the next run.
void choose_colour_table(int& status) {
  GS_INP_LUT(status);
  int choice = 0, levels = 0;
  GS_INQ_LUTCHOICE(choice, levels, status);
  if (status != kStatusGood) return;
  const std::string name(gs_colour_table_name(choice));
  if (name.empty()) return;
  int retstat = 0;
  IO_SET_KEYVALUE("COLOUR_TABLE", static_cast<int>(name.size()), name, retstat, status);
}

// The keyboard style dialogue of a style command, or none.
using StyleDialogue = void (*)(int&);
StyleDialogue style_dialogue(std::string_view body) {
  static constexpr std::pair<std::string_view, StyleDialogue> kDialogues[] = {
      {"ANNOTATION LABEL", GS_INP_ALABELS},
      {"CURVE STYLES", [](int& status) { GS_INP_CURVESTYLES(false, status); }},
      {"FONT", GS_INP_FONT},
      {"GRID", GS_INP_GRID},
      {"PAGE POSITION", GS_INP_GPP},
      {"SET ANNOTATION STYLE", GS_INP_ALABELSTYLES},
      {"SET ARROW STYLE", GS_INP_ARROWSTYLES},
      {"SET AXES STYLE", GS_INP_AXESSTYLES},
      {"SET BACKGROUND STYLE", GS_INP_BACKGROUND},
      {"SET COLOURS", GS_INP_ACOLOURS},
      {"SET ENUMERATION STYLE", GS_INP_ENUMERATIONSTYLE},
      {"SET GRID STYLE", GS_INP_GRIDSTYLE},
      {"SET LAYOUT STYLE", GS_INP_LAYOUT},
      {"SET TICK POSITIONS", GS_INP_LTICKS},
      {"SET TITLE STYLE", GS_INP_TITLESTYLE},
      {"SET X-LABEL STYLE", GS_INP_XLABELSTYLE},
      {"SET Y-LABEL STYLE", GS_INP_YLABELSTYLE},
  };
  for (const auto& [name, dialogue] : kDialogues)
    if (name == body) return dialogue;
  return nullptr;
}

// FIT: the sub-menu on the current data and the memory, after making
// sure the mask exists (reserved and cleared once).
void kyt_fit_command(KytSession& s, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  if (!s.flags.MASK_EXISTS) {
    void* block = nullptr;
    IO_MALLOC(static_cast<std::size_t>(a.XMAXDAT) * static_cast<std::size_t>(a.YMAXDAT), block,
              status);
    if (status != kStatusGood) return;
    a.MASK = static_cast<std::uint8_t*>(block);
    MA_L1VALUE(a.XMAXDAT, a.YMAXDAT, 1, 1, a.XMAXDAT, a.YMAXDAT, false, a.MASK, status);
    s.flags.MASK_EXISTS = true;
  }
  const DataExtent& e = s.data.extent;
  DataDescriptor& m = s.memory;
  DataExtent& me = m.extent;
  KYT_FIT(s.flags.VARIANCES_EXIST, a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, s.data.TITLE,
          s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE,
          e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, me.XNUMDAT, me.YNUMDAT, me.XSTRELM,
          me.YSTRELM, me.XENDELM, me.YENDELM, m.TITLE, m.XLABEL, m.YLABEL, m.ZLABEL, m.DEFINED,
          m.X_PIXEL_SIZE, m.Y_PIXEL_SIZE, status);
}

}  // namespace

void KYT_KEYSUB(bool gui, std::string& command, int& precondition, bool& continue_loop,
                KytSession& s, int& status) {
  KytKeyboardState& k = KYT_KEYSTATE;
  if (status == kStatusUserEscape || status == kStatusSpecialInput) {
    st_reset(status);
    command = "EXIT";
    // Once input has ended the proposed EXIT counts as confirmed.
    if (kyt_input_ended()) continue_loop = false;
    return;
  }
  const std::string name = io_trim(command);
  if (name == "null") return;
  const KeyboardCommand* entry = kyt_find_command(name);
  if (entry == nullptr) {
    IO_WRITE("WARNING: Illegal command, please re-enter", status);
    command = "INPUT DATA";
    return;
  }

  KytComArrays& a = KYT_COM_ARRAYS;
  PreconditionState state;
  state.data_defined = s.data.DEFINED;
  state.memory_defined = s.memory.DEFINED;
  state.memory_exists = s.flags.MEMORY_EXISTS;
  state.variances_exist = s.flags.VARIANCES_EXIST;
  state.graphics = s.flags.GRAPHICS;
  state.xendelm = s.data.extent.XENDELM;
  state.yendelm = s.data.extent.YENDELM;
  state.mxnumdat = s.memory.extent.XNUMDAT;
  state.mynumdat = s.memory.extent.YNUMDAT;
  const int code = kyt_precondition(entry->precondition, state);
  if (code != kPreconditionMet) {
    precondition = code;
    return;
  }
  if (entry->precondition == Precondition::kExtend && !s.data.DEFINED) {
    command = k.DisplayCommand;
    return;
  }

  // The next default of the matrix; bodies below change it where they must.
  std::string next = command;
  switch (entry->next_kind) {
    case NextKind::kFixed:
    case NextKind::kSpecial:
      next = std::string(entry->next);
      break;
    case NextKind::kDisplay:
      next = k.DisplayCommand;
      break;
    case NextKind::kSame:
      break;
  }

  const std::string_view body = kyt_command_body(entry->name);
  if (body == "?") {
    IO_TEXT(kNumKeyboardCommands, kyt_command_help_lines(), status);
  } else if (body == "EXIT") {
    if (confirm_exit(gui, status)) {
      continue_loop = false;
      next = command;
    }
  } else if (body == "FIT") {
    kyt_fit_command(s, status);
  } else if (body == "CALIBRATION") {
    KYT_CALIBRATION(s.flags.MEMORY_EXISTS, s.flags.VARIANCES_EXIST, s.flags.FILE, s.data,
                    s.memory, status);
  } else if (body == "INPUT DATA") {
    // A failed or cancelled input keeps the current data and their region;
    // a failed one (not the user's escape) counts against the run's exit
    // status, as a batch job cannot go on as meant without its data.
    const std::vector<std::string> before = io_data_files();
    if (kyt_fio_input(s.flags.FILE, s.flags.VARIANCES_EXIST, s.data, status)) {
      kyt_memory_keeps_files(s, before);
      kyt_full_region(s);
      const DataExtent& e = s.data.extent;
      int idr_status = kStatusGood;
      kyt_gs_set_idr(0.0f, 0.0f, static_cast<float>(e.XNUMDAT), static_cast<float>(e.YNUMDAT),
                     idr_status);
    } else if (status != kStatusUserEscape) {
      s.flags.COMMAND_FAILED = true;
    }
  } else if (body == "OUTPUT DATA") {
    kyt_fio_output(s.flags.FILE, s.flags.VARIANCES_EXIST, s.data, status);
  } else if (body == "STORE") {
    kyt_store(s, status);
  } else if (body == "RECALL") {
    kyt_recall(s, status);
  } else if (body == "ADD" || body == "SUBTRACT" || body == "MULTIPLY") {
    kyt_memory_arithmetic(body, s, status);
  } else if (body == "WEIGHTED AVERAGE") {
    kyt_weighted_average(s, status);
  } else if (body == "V2C") {
    kyt_v2c(status);
  } else if (body == "CLEAR DATA") {
    kyt_clear_data(s, status);
  } else if (body == "POISSONIAN NOISE") {
    kyt_poisson_noise(s, status);
  } else if (body == "FULL REGION") {
    kyt_full_region(s);
  } else if (body == "REGION") {
    DataExtent& e = s.data.extent;
    GS_INP_2DREGION(a.XMAXDAT, e.XNUMDAT, a.XAXIS, a.YMAXDAT, e.YNUMDAT, a.YAXIS, e.XSTRELM,
                    e.YSTRELM, e.XENDELM, e.YENDELM, status);
  } else if (body == "DIMENSIONS") {
    kyt_dimensions(s, status);
  } else if (body == "TITLE") {
    kyt_input_title(s, status);
  } else if (body == "X-AXIS LABEL" || body == "Y-AXIS LABEL" || body == "Z-AXIS LABEL") {
    kyt_input_label(body[0], s, status);
  } else if (body == "EXCHANGE") {
    KYT_EXCHANGE(a.XMAXDAT, a.YMAXDAT, s.data, s.memory, status);
  } else if (body == "INTERNAL MEMORY") {
    DataExtent& e = s.data.extent;
    KYT_INTERNALMEMORY(a.XMAXDAT, a.YMAXDAT, s.flags.VARIANCES_EXIST, s.data.TITLE, s.data.DEFINED,
                       e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                       a.YAXIS, a.DATA, a.VARIANCES, status);
  } else if (body == "BLOCK COPY") {
    const DataExtent& e = s.data.extent;
    KYT_BLOCKCOPY(s.flags.VARIANCES_EXIST, a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.DATA,
                  a.VARIANCES, status);
  } else if (body == "LIST VARIABLES") {
    KYT_LISTVARIABLES(status);
  } else if (body == "UN-DEFINE VARIABLE") {
    KYT_UNDEFINE(status);
  } else if (body == "SLEEP") {
    KYT_SLEEP(status);
  } else if (body == "MESSAGE" || body == "QUESTION") {
    const DataExtent& e = s.data.extent;
    auto* worker = body == "MESSAGE" ? &KYT_MESSAGE : &KYT_QUESTION;
    worker(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, a.XAXIS,
           a.YAXIS, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, status);
  } else if (body == "RING (ADD POWDER RING)") {
    const DataExtent& e = s.data.extent;
    KYT_POWDERRING(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                   s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, a.DATA, status);
  } else if (body == "GEOMETRY (EXPERIMENT)") {
    const DataExtent& e = s.data.extent;
    KYT_GEOMETRY(false, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                 a.XAXIS, a.YAXIS, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL,
                 s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, status);
  } else if (body == "SEQUENCE") {
    if (!kyt_sequence_refused_in_script("SEQUENCE", status)) KYT_SEQUENCE(k.macro_in_name, status);
  } else if (body == "MACRO") {
    IO_OPEN_INMACRO(true, k.macro_in_name, status);
  } else if (body == "START MACRO") {
    IO_OPEN_OUTMACRO(false, true, k.macro_out_name, status);
    script_output_not_opened(status);
  } else if (body == "STOP MACRO") {
    IO_CLOSE_OUTMACRO(status);
    k.macro_in_name = k.macro_out_name;
  } else if (body == "VARIABLE") {
    IO_VARIABLE(status);
  } else if (body == "OPEN LOG") {
    // One log flag, the dialogue's: a log opened in the macros menu is
    // the same log.
    if (IO_DBDB.LOG_OPEN) {
      IO_WRITE("WARNING: Log file is already open", status);
      refused_command();
    } else {
      std::string log_name = "kytro.log";
      IO_OPEN_LOGFILE(true, log_name, status);
      script_output_not_opened(status);
    }
  } else if (body == "CLOSE LOG") {
    if (IO_DBDB.LOG_OPEN) {
      IO_CLOSE_LOGFILE(status);
    } else {
      IO_WRITE("WARNING: Log file is not open", status);
      refused_command();
      next = "OPEN LOG";
    }
  } else if (body == "PAUSE") {
    pause_for_return(status);
  } else if (body == "BANNER") {
    // Nothing to draw on without a window.
    if (kyt_graphics_window_open()) {
      KYT_DRAW_BANNER(s.flags.VERSION, false, status);
      kyt_gs_restore_data_window(status);
    }
  } else if (body == "PLOT DATA") {
    // An image of the ROI, or a graph when it is one row or one column.
    const DataExtent& e = s.data.extent;
    GS_PLOT(a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
            e.YENDELM, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, status);
    k.PrintGraphicsType = "image";
    kyt_gs_update(status);
    k.DisplayCommand = "PLOT DATA";
  } else if (body == "CONTOUR PLOT") {
    draw_contours(s, status);
  } else if (body == "COLOUR TABLE") {
    choose_colour_table(status);
  } else if (const auto dialogue = style_dialogue(body); dialogue != nullptr) {
    dialogue(status);
  } else if (body == "IMAGE") {
    KYT_IMAGE(false, s, k.PrintGraphicsType, status);
    k.DisplayCommand = "IMAGE";
  } else if (body == "GUI") {
    // The graphical menus are drawn in the window: without one the command
    // is refused in one line, as every command that needs the window.
    if (window_needed(status)) KYT_GUI(false, s, status);
  } else if (body == "Z-SCALE") {
    KYT_ZSCALE(status);
  } else if (body == "DISPLAY LIMITS") {
    KYT_DISPLAYLIMITS(status);
  } else if (body == "PEEP") {
    if (window_needed(status)) {
      const DataExtent& e = s.data.extent;
      KYT_PEEP(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
               a.YAXIS, a.DATA, a.VARIANCES, s.data.TITLE, s.data.XLABEL, s.data.YLABEL,
               s.data.ZLABEL, s.flags.VARIANCES_EXIST, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE,
               status);
    }
  } else if (body == "3-D SURFACE PLOT") {
    // A surface needs more than two rows; narrower regions are row graphs.
    if (window_needed(status)) {
      const DataExtent& e = s.data.extent;
      if (e.YENDELM - e.YSTRELM > 1) {
        KYT_3DSURFACE(k.PrintGraphicsType, a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS,
                      e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, s.data.TITLE, s.data.XLABEL,
                      s.data.YLABEL, s.data.ZLABEL, status);
      } else {
        KYT_XYGRAPH(true, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                    s.flags.VARIANCES_EXIST, a.DATA, a.VARIANCES, a.XAXIS, a.YAXIS, s.data.TITLE,
                    s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, status);
        k.PrintGraphicsType = "x/y graph";
      }
    }
  } else if (body == "POSTSCRIPT OPTIONS") {
    KYT_POSTSCRIPT(status);
  } else if (body == "ASPECT RATIO") {
    KYT_ASPECTRATIO(status);
  } else if (body == "ROTATE LUT") {
    if (window_needed(status)) {
      const DataExtent& e = s.data.extent;
      KYT_ROTATELUT(a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA,
                    a.VARIANCES, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL,
                    s.flags.VARIANCES_EXIST, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
    }
  } else if (body == "DIFFRACTION PATTERN") {
    if (window_needed(status)) {
      const DataExtent& e = s.data.extent;
      KYT_DIFPATTERN(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                     a.XAXIS, a.YAXIS, s.data.TITLE, s.data.XLABEL, s.data.YLABEL,
                     s.data.ZLABEL, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, status);
      k.PrintGraphicsType = "image";
    }
  } else if (body == "PRINT GRAPHICS") {
    // Without graphics there is no picture to draw again.
    if (window_needed(status)) {
      const DataExtent& e = s.data.extent;
      KYT_PRINT(false, k.PrintGraphicsType, false, a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS,
                a.DATA, a.VARIANCES, a.MASK, s.data.TITLE, s.data.XLABEL, s.data.YLABEL,
                s.data.ZLABEL, s.flags.VARIANCES_EXIST, e.XSTRELM, e.YSTRELM, e.XENDELM,
                e.YENDELM, status);
    }
  } else if (body == "END GRAPHICS FILE") {
    kyt_gs_close_ps(status);
  } else if (body == "PUBLICATION QUALITY") {
    GS_MSET_PUBLICATION(status);
  } else if (kyt_image_command(body, s, next, status)) {
  } else if (kyt_utility_command(body, s, next, status)) {
  } else if (body == "FAST IMAGE") {
    IO_WRITE("WARNING: The command \"FAST IMAGE\" has been removed as the normal PostScript", status);
    IO_WRITE("         printing is now much faster.  You should not  use this command and", status);
    IO_WRITE("         remove it from any macros.", status);
    refused_command();
  } else {
    // FILTER (Fourier filtering) is not offered: one warning line, the
    // command proposed again.
    not_yet_implemented(status);
    next = command;
  }
  command = next;
}
