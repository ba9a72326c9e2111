// The frame of the scientific sub-menus.

#include "kyt_gui_frame.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "fio.h"
#include "gs.h"
#include "io.h"
#include "kyt_integrate.h"
#include "kyt_print.h"
#include "kyt_display.h"
#include "kyt_display_options.h"
#include "kyt_gui.h"
#include "kyt_image.h"
#include "kyt_mask.h"
#include "kyt_click.h"
#include "kyt_data_commands.h"
#include "kyt_subsystem_calls.h"
#include "kyt_zoom.h"
#include "kyt_zscale.h"
#include "ma.h"
#include "io_data_files.h"

namespace {

constexpr const char* kDataNeeded = "DATA NEEDED, BUT NONE IS DEFINED";

// Common items that only run with data defined (DISPLAY in most menus).
bool needs_data(const KytGuiMenuFrame& frame, const std::string& item) {
  static const std::vector<std::string> kNeedData = {"OUTPUT",    "PRINT",    "ZOOM IN", "MASK",
                                                     "Z-SCALING", "MOVEMENT", "OPTIONS"};
  if (item == "DISPLAY") return frame.display_needs_data;
  return std::find(kNeedData.begin(), kNeedData.end(), item) != kNeedData.end();
}

// Whether the menu's picture shows the mask: never over data of another
// size than the mask was made over (a cake, a series of scans).
bool mask_shown(const KytGuiMenuFrame& frame, const KytGuiMenuState& state,
                const DataExtent& extent) {
  if (!kyt_mask_fits(extent.XNUMDAT, extent.YNUMDAT)) return false;
  switch (frame.picture) {
    case KytGuiPicture::kMaskedPair:
    case KytGuiPicture::kMaskedPairImage: return state.DISPLAY_MASK;
    case KytGuiPicture::kMaskedAlways: return true;
    default: return false;
  }
}

// While it lives, the Y axis of a series of scans (rows against "Scan
// Number", pixel centres j - 0.5) is numbered by whole scans: row j lies
// between the numbers j - 1 and j, and no half scan is numbered.  Other
// data keep the automatic numbering, and numbers the user set are kept.
class ScanNumbering {
 public:
  ScanNumbering(const DataDescriptor& data, const float* y_axis, int& status)
      : saved_(GS_YLTICKS) {
    const DataExtent& e = data.extent;
    if (!saved_.AUTOMATIC || io_trim(data.YLABEL) != "Scan Number" || e.YENDELM <= e.YSTRELM)
      return;
    const float step = y_axis[e.YSTRELM] - y_axis[e.YSTRELM - 1];
    const float low = y_axis[e.YSTRELM - 1] - 0.5f * step;
    const float high = y_axis[e.YENDELM - 1] + 0.5f * step;
    if (!(step > 0.0f) || !std::isfinite(low) || !std::isfinite(high)) return;
    // A whole number of scans between numbers: 1, 2, 5, 10, 20, ... with
    // at most ten intervals.
    float interval = 1.0f;
    for (int k = 0; (high - low) / interval > 10.0f; ++k) interval *= k % 3 == 1 ? 2.5f : 2.0f;
    const float first = std::ceil(low / interval - 1.0e-4f) * interval;
    const int number = static_cast<int>(std::floor((high - first) / interval + 1.0e-4f)) + 1;
    GS_SET_YLTICKS(false, first, interval, number, status);
    set_ = true;
  }
  ~ScanNumbering() {
    if (set_) GS_YLTICKS = saved_;
  }
  ScanNumbering(const ScanNumbering&) = delete;
  ScanNumbering& operator=(const ScanNumbering&) = delete;

 private:
  GsLargeTicks saved_;
  bool set_ = false;
};

// The picture of the ROI, or the welcome prompt while no data are defined.
void draw_picture(const KytGuiMenuFrame& frame, KytSession& s, KytGuiMenuState& state,
                  const float message[4], int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  if (!s.data.DEFINED) {
    const std::vector<std::string> lines = kyt_gui_welcome_lines(frame.welcome, frame.welcome_lines);
    const int n = static_cast<int>(lines.size());
    // A fresh page, so that no picture of data no longer defined stays.
    GS_BACKGROUND(status);
    if (frame.welcome_on_page)
      GS_PPROMPT(n, n, lines, status);
    else
      GS_PROMPT(false, n, n, lines, message[0], message[1], message[2], message[3], status);
    return;
  }
  if (frame.own_picture != nullptr && frame.own_picture(s, state, status)) return;
  const ScanNumbering scan_numbering(s.data, a.YAXIS, status);
  if (frame.picture == KytGuiPicture::kPlain) {
    GS_PLOT(a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
            e.YENDELM, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, status);
    state.PRINT_TYPE = "image";
    return;
  }
  const bool show_mask = mask_shown(frame, state, e);
  GS_MPLOT(show_mask, a.XMAXDAT, a.YMAXDAT, a.DATA, a.MASK, a.XAXIS, a.YAXIS, e.XSTRELM,
           e.YSTRELM, e.XENDELM, e.YENDELM, s.data.TITLE, s.data.XLABEL, s.data.YLABEL,
           s.data.ZLABEL, status);
  if (frame.picture == KytGuiPicture::kMaskedPair)
    state.PRINT_TYPE = show_mask ? "masked_image" : "image";
  else if (frame.picture == KytGuiPicture::kMaskedAlways)
    state.PRINT_TYPE = "masked_image";
  else if (frame.picture == KytGuiPicture::kMaskedPairImage)
    state.PRINT_TYPE = "image";
}

}  // namespace

// INPUT: a file chosen in the file selection.  The ROI becomes the whole of
// new data; a cancelled or failed input leaves the data as they were, and
// the ROI the whole of them all the same.
bool kyt_gui_input(const KytGuiMenuFrame& frame, KytSession& s, int series_step, int& status) {
  const std::vector<std::string> prompt(frame.input_prompt.begin(), frame.input_prompt.end());
  const DataExtent old = s.data.extent;
  const std::vector<std::string> before = io_data_files();
  const bool input = kyt_fio_gui_input_step(prompt, series_step, s.flags.FILE,
                                            s.flags.VARIANCES_EXIST, s.data, status);
  // Another file of the series that did not come in (no series defined, the
  // file not there, past either end of the series, or a file that could not
  // be read: its box said so, the status left good): a played macro ends
  // there, so that none of its later lines, written for the new image, is
  // read as the menu's next choice.
  if (series_step != 0 && !input && status == kStatusGood) kyt_item_refused();
  if (input) kyt_memory_keeps_files(s, before);
  DataExtent& e = s.data.extent;
  if (!input && (e.XNUMDAT < 1 || e.YNUMDAT < 1)) return false;
  const bool keep = frame.remember_roi != nullptr && *frame.remember_roi &&
                    old.XENDELM <= e.XNUMDAT && old.YENDELM <= e.YNUMDAT &&
                    old.XSTRELM >= 1 && old.YSTRELM >= 1 && old.XSTRELM <= old.XENDELM &&
                    old.YSTRELM <= old.YENDELM;
  if (keep) {
    e.XSTRELM = old.XSTRELM;
    e.YSTRELM = old.YSTRELM;
    e.XENDELM = old.XENDELM;
    e.YENDELM = old.YENDELM;
  } else {
    e.XSTRELM = e.YSTRELM = 1;
    e.XENDELM = e.XNUMDAT;
    e.YENDELM = e.YNUMDAT;
  }
  if (!input) return false;
  if (frame.after_input != nullptr) frame.after_input(s, status);
  return true;
}

namespace {

// The common items; false for an item the frame does not know.
bool common_item(const KytGuiMenuFrame& frame, const std::string& item, KytSession& s,
                 KytGuiMenuState& state, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& e = s.data.extent;
  const int n = static_cast<int>(frame.items.size());
  if (item == "EXIT") {
    state.CONTINUE = false;
    state.UPDATE_IMAGE = state.UPDATE_MENU = false;
  } else if (item == "?") {
    GS_MESSAGE(n, n, frame.help, status);
  } else if (item == "HELP") {
    if (frame.help_text != nullptr) frame.help_text(true, status);
  } else if (item == "INPUT") {
    kyt_gui_input(frame, s, 0, status);
  } else if (item == "OUTPUT") {
    FIO_GUI_OUTPUT(s.flags.FILE, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                   a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, s.data.TITLE, s.data.XLABEL,
                   s.data.YLABEL, s.data.ZLABEL, s.flags.VARIANCES_EXIST, s.data.X_PIXEL_SIZE,
                   s.data.Y_PIXEL_SIZE, status);
  } else if (item == "EXCHANGE") {
    // Without memory arrays there is nothing to swap in.
    if (kyt_gui_memory_missing(status)) return true;
    KYT_EXCHANGE(a.XMAXDAT, a.YMAXDAT, s.data, s.memory, status);
    if (frame.picture == KytGuiPicture::kMaskedPair ||
        frame.picture == KytGuiPicture::kMaskedPairImage)
      IO_LSWAP(state.DISPLAY_MASK, state.MEMORY_DISPLAY_MASK, status);
  } else if (item == "ZOOM IN") {
    KYT_ZOOMIN(a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA, s.data.TITLE,
               s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, e.XSTRELM, e.YSTRELM, e.XENDELM,
               e.YENDELM, status);
  } else if (item == "UN-ZOOM") {
    // An exchange with an undefined memory leaves no defined size to widen
    // within (the widening would refuse it and end the menu).
    if (e.XNUMDAT < 1 || e.YNUMDAT < 1) return true;
    GS_INP_UNZOOM(e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
  } else if (item == "FULL" && frame.full != KytGuiFull::kNone) {
    if (frame.full == KytGuiFull::kRoutine) {
      KYT_FULL(e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
    } else {
      e.XSTRELM = e.YSTRELM = 1;
      e.XENDELM = e.XNUMDAT;
      e.YENDELM = e.YNUMDAT;
    }
  } else if (item == "MOVEMENT") {
    KYT_IMAGE(true, s, state.PRINT_TYPE, status);
    state.UPDATE_IMAGE = false;
  } else if (item == "Z-SCALING") {
    KYT_GUI_ZSCALE(mask_shown(frame, state, e), a.XMAXDAT,
                   a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA, a.MASK,
                   s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, e.XSTRELM,
                   e.YSTRELM, e.XENDELM, e.YENDELM, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE,
                   false, 0.0f, 0.0f, status);
  } else if (item == "PRINT") {
    KYT_PRINT(true, state.PRINT_TYPE, mask_shown(frame, state, e), a.XMAXDAT, a.YMAXDAT, a.XAXIS,
              a.YAXIS, a.DATA, a.VARIANCES, a.MASK, s.data.TITLE, s.data.XLABEL, s.data.YLABEL,
              s.data.ZLABEL, s.flags.VARIANCES_EXIST, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
              status);
  } else if (item == "DISPLAY") {
    // Menus that offer DISPLAY without data warn here instead.
    if (!s.data.DEFINED) {
      state.DATA_NEEDED = true;
      return true;
    }
    KYT_DISPLAY(a.XMAXDAT, a.YMAXDAT, s.flags.VARIANCES_EXIST, s.data, s.memory, state.PRINT_TYPE,
                status);
  } else if (item == "MASK") {
    KYT_MASK(true, a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.DATA, a.XAXIS, a.YAXIS,
             s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, s.data.X_PIXEL_SIZE,
             s.data.Y_PIXEL_SIZE, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MASK, status);
    // The data are shown with the mask just edited over them.
    state.DISPLAY_MASK = true;
  } else if (item == "OPTIONS") {
    KYT_OPTIONS(a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA,
                a.VARIANCES, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL,
                s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, s.flags.VARIANCES_EXIST, e.XSTRELM,
                e.YSTRELM, e.XENDELM, e.YENDELM, state.PRINT_TYPE, status);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> kyt_gui_welcome_lines(const std::vector<std::string>& text,
                                               int num_lines) {
  std::vector<std::string> lines;
  for (const std::string& line : text) {
    lines.emplace_back();
    lines.push_back(line);
  }
  while (static_cast<int>(lines.size()) < num_lines) lines.emplace_back();
  return lines;
}

void kyt_gui_warning(std::string_view line, int& status) {
  const std::vector<std::string> lines = {std::string(line)};
  GS_FWARNING(1, 1, lines, status);
}

bool kyt_gui_data_needed(const KytSession& s, KytGuiMenuState& state) {
  if (s.data.DEFINED) return false;
  state.DATA_NEEDED = true;
  return true;
}

void kyt_gui_menu(const KytGuiMenuFrame& frame, KytSession& s, KytGuiMenuState& state,
                  const KytGuiOwnItems& own_items, int& status) {
  if (st_bad_entry(status, frame.position)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  if (a.XMAXDAT < 1) return st_set(status, kKytBase + 1, frame.position);
  if (a.YMAXDAT < 1) return st_set(status, kKytBase + 2, frame.position);
  kyt_status_declined_forget();

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  float message[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  if (!frame.welcome_on_page) GS_INQ_MESSAGE(message[0], message[1], message[2], message[3], status);
  if (frame.reserve_mask && !s.flags.MASK_EXISTS) {
    void* address = nullptr;
    IO_MALLOC(static_cast<std::size_t>(a.XMAXDAT) * static_cast<std::size_t>(a.YMAXDAT), address,
              status);
    if (status != kStatusGood) return;
    a.MASK = static_cast<std::uint8_t*>(address);
    MA_L1VALUE(a.XMAXDAT, a.YMAXDAT, 1, 1, a.XMAXDAT, a.YMAXDAT, false, a.MASK, status);
    s.flags.MASK_EXISTS = true;
  }
  const std::array<int, 4>& layout = (format == 1 || format == 3) ? frame.landscape : frame.portrait;
  const int num_menu = static_cast<int>(frame.items.size());
  const int num_titles = static_cast<int>(frame.titles.size());

  state.CONTINUE = state.UPDATE_IMAGE = state.UPDATE_MENU = true;
  while (state.CONTINUE && status == kStatusGood) {
    if (state.UPDATE_IMAGE) {
      draw_picture(frame, s, state, message, status);
      if (s.data.DEFINED && state.after_picture) state.after_picture(status);
      state.UPDATE_MENU = true;
    }
    if (state.UPDATE_MENU) {
      GS_SET_MENULAYOUT(layout[0], layout[1], layout[2], layout[3], status);
      GS_FMENU(std::max(1, num_titles), num_titles, frame.titles, num_menu, num_menu, frame.items,
               status);
      GS_UPDATE(status);
    }
    state.UPDATE_IMAGE = state.UPDATE_MENU = true;
    state.DATA_NEEDED = false;
    std::string command = "null";
    int input_type = 0;
    bool hook_ended_pass = false;
    if (state.before_read && state.before_read(command, status)) {
      input_type = kGsMenuChosen;
      hook_ended_pass = command == "null";
    } else {
      if (gs_menu_loop_choice(num_menu, num_menu, frame.items, state.MENU_MODE, input_type,
                              command, state.X, state.Y, status))
        break;
      if (status == kStatusGood && state.after_read) state.after_read(input_type, status);
    }
    const bool ended = IO_CONSOLE.ended_at_prompt;
    if (status != kStatusGood) {
      // The window closed or the input failed: nothing was chosen.
    } else if (hook_ended_pass) {
      // The menu's own step of the pass set what to draw again.
    } else if (input_type == kGsMenuRedraw) {
      // Exposed or resized: picture and buttons again.
    } else if (input_type == -2) {
      state.UPDATE_IMAGE = state.UPDATE_MENU = false;
    } else if (input_type == kGsMenuBeside) {
      // With data the click read-out (or the intensity scaling of a click
      // on the colour bar) says what to draw again.
      if (s.data.DEFINED) {
        const DataExtent& e = s.data.extent;
        KYT_CLICK(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                  a.YAXIS, a.DATA, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL,
                  state.X, state.Y, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, state.UPDATE_IMAGE,
                  state.UPDATE_MENU, status);
      }
    } else {
      if (command.empty()) command = "null";
      if (command == "null") {
        // Nothing chosen (the end of a played macro): wait again.
        state.UPDATE_IMAGE = state.UPDATE_MENU = false;
      } else if (needs_data(frame, command) && !s.data.DEFINED) {
        state.DATA_NEEDED = true;
      } else if (!own_items || !own_items(command, status)) {
        common_item(frame, command, s, state, status);
      }
      kyt_note_unfinished(command, ended, s.flags.COMMAND_FAILED);
    }
    if (state.DATA_NEEDED) {
      kyt_gui_refusal(kDataNeeded, status);
      state.UPDATE_MENU = true;
    }
    if (status == kStatusUserEscape) {
      ST_DEF_SYSTEM(status);
    } else if (status != kStatusGood) {
      // Under a script the question comes here, where the command failed,
      // as in the keyboard's menus: a line that does not answer it is this
      // menu's next choice, so the script keeps its place.  Otherwise the
      // menu ends and the main menu reports the status.
      s.flags.COMMAND_FAILED = true;
      // A played macro ends here, before the question could take its next
      // line, its status reported first, once (the main menu, which asks
      // the question, does not report it again).
      if (IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM) {
        ST_OUT(status);
        KYT_GUI_STATE.REPORTED_STATUS = status;
        io_played_macro_failed(status);
      }
      if (!IO_DBDB.MACRO_INPUT || !kyt_submenu_go_on(status, kyt_gui_ask_reset))
        state.CONTINUE = false;
    }
  }
}
