// The on-line crystallography menu.

#include "kyt_gui_xtal.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <new>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_geometry.h"
#include "kyt_gui_frame.h"
#include "kyt_subsystem_calls.h"
#include "kyt_integrate.h"
#include "kyt_peaksearch.h"

// Runs a menu for viewing a series of diffraction images, which can load new files by itself as
// they appear. KYT_GUI_XTALLOGRAPHY creates the peak list and an XtalMenu, and connects the latter
// to kyt_gui_menu through an item handler and three hooks. In automatic mode before_read looks for
// the next file and puts NEXT FILE in as the command, while after_read notes idle polls and sleeps
// between them. The settings for alarm and search are kept in this global from one entry to the
// next; the automatic mode and the peaks belong to a single entry.
KytXtalRunValues KYT_GUI_XTAL_VALUES;

namespace {

constexpr const char* kPos = "Subroutine KYT_GUI_XTALLOGRAPHY V0.29";
// Zero-based place of the AUTO INPUT / STOP INPUT button. It must be the same in the label list
// and the help list, as set_automatic replaces both entries through it.
constexpr std::size_t kAutoItem = 3;  // item 4
constexpr int kPollMode = 10;
constexpr int kWaitMode = 2;
constexpr int kBells = 20;
constexpr double kCheckInterval = 1.0;  // seconds between file checks
constexpr float kIdleSleep = 1.0f;

KytXtalClock g_clock;

// Without an installed clock the steady clock is used, which does not jump when the system time is
// changed. Its values have no meaning as a time of day; just their differences are used.
double clock_seconds() {
  if (g_clock.seconds) return g_clock.seconds();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Tested separately from the clock hook, so one of the two can be installed without the other.
void clock_sleep(float seconds, int& status) {
  if (g_clock.sleep)
    g_clock.sleep(seconds, status);
  else
    IO_SLEEP(seconds, status);
}

// The console bell, a line each time: straight to the console, as the
// written lines show control characters as "?".
void ring_bell() {
  for (int k = 0; k < kBells; ++k) *IO_CONSOLE.out << '\a' << '\n';
  // Flushed so that the bells sound before the warning box that follows comes up.
  IO_CONSOLE.out->flush();
}

// Returned by value because each entry needs a frame of its own: set_automatic rewrites one of its
// buttons. It starts with automatic input off, matching the initial state of XtalMenu.
KytGuiMenuFrame xtal_frame() {
  KytGuiMenuFrame f;
  f.position = kPos;
  f.items = kyt_gui_xtal_items(false);
  f.help = kyt_gui_xtal_help(false);
  f.portrait = {1, 4, 12, 9};
  f.landscape = {1, 1, 12, 9};
  f.welcome = {"WELCOME TO ON-LINE", "CRYSTALLOGRAPHY GUI", "PRESS \"INPUT\" TO",
               "SELECT A FILE"};
  f.welcome_lines = 10;
  f.welcome_on_page = true;
  f.picture = KytGuiPicture::kMaskedAlways;
  f.reserve_mask = true;
  f.full = KytGuiFull::kInPlace;
  f.input_prompt = {"SELECT FILE TO INPUT IMAGE DATA",
                    "(click on \"HELP\" for list of formats)"};
  f.help_text = &KYT_GUI_XTALHELP;
  return f;
}

// One entry of the menu: the peak list, the automatic input and the
// hooks of its polling loop.
class XtalMenu {
 public:
  // The last check is set to the present time, so the first look for a new file comes more than a
  // second after entry at the earliest.
  XtalMenu(KytSession& s, KytGuiMenuState& state, KytGuiMenuFrame& frame, PeakList& peaks)
      : s_(s), state_(state), frame_(frame), peaks_(peaks), last_check_(clock_seconds()) {}

  bool own_item(const std::string& item, int& status) {
    if (item == "AUTO INPUT") {
      auto_input(status);
    } else if (item == "STOP INPUT") {
      set_automatic(false);
      state_.UPDATE_IMAGE = false;
    } else if (item == "NEXT FILE" || item == "PREV FILE") {
      series_input(item == "NEXT FILE" ? 1 : -1, status);
    } else if (item == "INPUT") {
      kyt_gui_input(frame_, s_, 0, status);
      // The peaks belong to the image shown before. If they were kept, draw_peaks would put them
      // on the new picture.
      peaks_.NUM_PEAKS = 0;
    } else if (item == "PEAK SEARCH") {
      if (kyt_gui_data_needed(s_, state_) || kyt_gui_memory_missing(status)) return true;
      peak_search(true, status);
      state_.UPDATE_IMAGE = false;
    } else if (item == "SET GEOMETRY") {
      if (kyt_gui_data_needed(s_, state_)) return true;
      const KytComArrays& a = KYT_COM_ARRAYS;
      const DataExtent& e = s_.data.extent;
      KYT_GEOMETRY(true, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                   a.XAXIS, a.YAXIS, s_.data.TITLE, s_.data.XLABEL, s_.data.YLABEL,
                   s_.data.ZLABEL, s_.data.X_PIXEL_SIZE, s_.data.Y_PIXEL_SIZE, status);
    } else if (item == "SPY-GLASS") {
      if (kyt_gui_data_needed(s_, state_)) return true;
      spy_glass(status);
      state_.UPDATE_IMAGE = false;
    } else {
      return false;
    }
    return true;
  }

  // Before the menu is read: the time-out alarm, else the file check.
  bool before_read(std::string& command, int& status) {
    KytXtalRunValues& run = KYT_GUI_XTAL_VALUES;
    now_ = clock_seconds();
    // Whole seconds, the fraction cut off.
    const double elapsed = std::trunc(now_ - run.ALARM_START);
    // ALARM_SET may still be true from an earlier entry. The test of nothing_polled_ keeps the
    // alarm quiet while automatic input is off, since after_read sets that flag in the polling
    // mode alone.
    if (run.ALARM_SET && nothing_polled_ && elapsed > run.ALARM_TIMEOUT) {
      ring_bell();
      kyt_gui_warning("TIME-OUT ALARM: NEW FILE DOESN'T EXIST YET", status);
      // Automatic input stops and the alarm is disarmed, so it sounds once. The form of the next
      // AUTO INPUT then offers NO as its starting answer.
      set_automatic(false);
      run.ALARM_SET = false;
      state_.UPDATE_IMAGE = false;
      // The button has gone back to AUTO INPUT, so the menu must be drawn again, though the
      // picture has not changed.
      state_.UPDATE_MENU = true;
      return true;
    }
    if (automatic_ && nothing_polled_ && now_ - last_check_ > kCheckInterval) {
      last_check_ = now_;
      int retstat = 0;
      std::string next;
      IO_NEWFILENAME(s_.flags.FILE, 1, 1, retstat, next, status);
      // The name found serves just as proof that the file exists. The command sends the loading
      // down the same path as a press of the button, and series_input asks for the file by its
      // step.
      if (status == kStatusGood && retstat == 0) command = "NEXT FILE";
      // Forces a menu read before the next check, as after_read alone can set this flag again. The
      // user therefore gets a turn between two checks.
      nothing_polled_ = false;
      // No new file: nothing to draw again.
      if (command == "null") state_.UPDATE_IMAGE = state_.UPDATE_MENU = false;
      return true;
    }
    return false;
  }

  // After the menu was read: an idle poll sleeps unless the user acted
  // within the last second.
  void after_read(int input_type, int& status) {
    if (state_.MENU_MODE == kPollMode && input_type == kGsMenuNothing) {
      nothing_polled_ = true;
      // Skipping the sleep just after an action keeps the menu quick to answer while it is in use.
      // The time compared is the one taken by before_read, which therefore has to run first in the
      // pass.
      if (!acted_ || now_ - last_action_ > kCheckInterval) clock_sleep(kIdleSleep, status);
    } else {
      nothing_polled_ = false;
      acted_ = true;
      last_action_ = now_;
    }
  }

  void draw_peaks(int& status) {
    if (peaks_.NUM_PEAKS > 0) KYT_DRAW_PEAKS(KYT_GUI_XTAL_VALUES.DRAW_BAD, peaks_, status);
  }

 private:
  // Keeps the flag, the menu mode, the label and the help line in step, so the mode should be
  // changed through this method alone. Switching off also clears the idle flag, which stops the
  // alarm and the file check at once.
  void set_automatic(bool on) {
    automatic_ = on;
    state_.MENU_MODE = on ? kPollMode : kWaitMode;
    if (!on) nothing_polled_ = false;
    frame_.items[kAutoItem] = kyt_gui_xtal_items(on)[kAutoItem];
    frame_.help[kAutoItem] = kyt_gui_xtal_help(on)[kAutoItem];
  }

  void auto_input(int& status) {
    // The search for the next file starts from the name of the current one, so an image must have
    // been read first.
    if (!s_.data.DEFINED) {
      kyt_gui_refusal("NO FILES DEFINED: USE \"INPUT\" TO SELECT A FILE", status);
      return;
    }
    KytXtalRunValues& run = KYT_GUI_XTAL_VALUES;
    set_automatic(true);
    const std::vector<std::string> yes_no = {"Enter \"YES\" or \"NO\""};
    const std::vector<std::string> alarm = {
        "You may choose to set a time-out alarm, so that if there is not a",
        "new file after a set number of seconds the alarm will notify you.",
        "This is to help spot failures in data collection.",
        "",
        "Enter \"YES\" to set the alarm, and the number of seconds will be",
        "requested."};
    // The form edits a local copy, and the stored setting changes after a good status, so a
    // cancelled form keeps the earlier choice. The time-out and the search switch below are
    // handled in the same way.
    bool set = run.ALARM_SET;
    GS_INPL(true, 0, 1, true, "SET TIME-OUT ALARM", 6, alarm, 1, yes_no, set, status);
    if (status != kStatusGood) return;
    run.ALARM_SET = set;
    if (set) {
      const std::vector<std::string> seconds = {
          "Enter number of seconds between data input, prior to", "issuing a warning alarm."};
      const std::vector<std::string> help = {"Enter number of seconds"};
      int timeout = run.ALARM_TIMEOUT;
      GS_INPI(true, 5, 3600, true, "ALARM TIME-OUT (SECONDS)", 2, seconds, 1, help, timeout,
              status);
      if (status != kStatusGood) return;
      run.ALARM_TIMEOUT = timeout;
      // The count starts once the form is answered. Without this the elapsed time would run from
      // an older start, and the alarm could go off at the first idle poll.
      run.ALARM_START = clock_seconds();
    }
    const std::vector<std::string> search = {
        "The peak search algorithm may be applied automatically to each",
        "image on input. Enter \"YES\" to have automatic peak searching.",
        "Normal peaks are displayed as red crosses, and saturated peaks",
        "are displayed with yellow crosses. Yellow asterisks denoted",
        "\"bad\" saturated peaks."};
    bool auto_search = run.AUTO_PEAK_SEARCH;
    GS_INPL(true, 0, 1, true, "AUTO PEAK SEARCH", 5, search, 1, yes_no, auto_search, status);
    if (status != kStatusGood) return;
    run.AUTO_PEAK_SEARCH = auto_search;
    state_.UPDATE_IMAGE = false;
  }

  // NEXT FILE (STEP 1) and PREV FILE (-1).
  void series_input(int step, int& status) {
    // New data come with the ROI their whole.
    const bool input = kyt_gui_input(frame_, s_, step, status);
    peaks_.NUM_PEAKS = 0;
    // PREV FILE ends here: stepping back neither starts a search nor restarts the alarm's count.
    if (step != 1 || status != kStatusGood) return;
    KytXtalRunValues& run = KYT_GUI_XTAL_VALUES;
    // The search depends on the mode, not on who asked for the file: a NEXT FILE pressed by hand
    // during automatic input is searched too.
    if (input && automatic_ && run.AUTO_PEAK_SEARCH) {
      // The search's work space is the memory; without it no search.
      if (!kyt_memory_exists())
        IO_WRITE("MEMORY DOES NOT EXIST", status);
      else
        peak_search(false, status);
    }
    // Taken after the search, so the time the search needed does not count towards the time-out.
    run.ALARM_START = clock_seconds();
  }

  // The search over the ROI with the memory's data as work space; WITH_FORM
  // shows its control form and then the peak-list editor.
  void peak_search(bool with_form, int& status) {
    KytComArrays& a = KYT_COM_ARRAYS;
    DataExtent& e = s_.data.extent;
    KYT_GUI_PEAKSEARCH(with_form, s_.flags.FILE, with_form, a.XMAXDAT, a.YMAXDAT, e.XNUMDAT,
                       e.YNUMDAT, a.DATA, a.MASK, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM,
                       e.XENDELM, e.YENDELM, s_.data.TITLE, s_.data.XLABEL, s_.data.YLABEL,
                       s_.data.ZLABEL, s_.data.X_PIXEL_SIZE, s_.data.Y_PIXEL_SIZE, a.MDATA,
                       peaks_, KYT_GUI_XTAL_VALUES.DRAW_BAD, status);
  }

  // The cursor-driven zoom window; the point clicked is not used.
  void spy_glass(int& status) {
    const KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s_.data.extent;
    const std::vector<std::string> info = {
        "Move the cursor into the displayed image.", "The \"spy-glass\" will show a zoomed in",
        "region of the image centred around the", "coursor position. As the cursor moves so",
        "should the spy-glass image."};
    // Room for a single point, which the call needs for its answer.
    int num = 1;
    float x = 0.0f, y = 0.0f;
    GS_INPS_FCOORDINATES(kyt_mask_drawn(true, a.DATA, a.MASK), true, a.XMAXDAT, a.YMAXDAT,
                         e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, a.MASK, a.XAXIS,
                         a.YAXIS, s_.data.TITLE, s_.data.XLABEL, s_.data.YLABEL, s_.data.ZLABEL,
                         "CLICK HERE TO END", static_cast<int>(info.size()), info, false, 1, num,
                         &x, &y, status);
    // The user escape alone is dealt with here; another bad status goes back to the menu as it is.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }

  KytSession& s_;
  KytGuiMenuState& state_;
  KytGuiMenuFrame& frame_;
  PeakList& peaks_;
  bool automatic_ = false;
  bool nothing_polled_ = false;  // the last poll returned no event
  double last_check_ = 0.0;      // clock of the last file check
  bool acted_ = false;           // the user has acted since entry
  double last_action_ = 0.0;
  double now_ = 0.0;             // clock at the start of the pass
};

}  // namespace

// Replaces the hooks for later entries as well; an empty hook brings back the built-in clock or
// sleep. Set it before the menu is entered, because times already noted from one clock cannot be
// compared with those of another.
void kyt_gui_xtal_set_clock(KytXtalClock clock) { g_clock = std::move(clock); }

// The names must match those compared in own_item, and the fourth entry has to stay in fourth
// place for kAutoItem.
std::vector<std::string> kyt_gui_xtal_items(bool automatic) {
  return {"EXIT",         "?",           "HELP",      automatic ? "STOP INPUT" : "AUTO INPUT",
          "DISPLAY",      "EXCHANGE",    "FULL",      "INPUT",
          "OPTIONS",      "MOVEMENT",    "PRINT",     "UN-ZOOM",
          "ZOOM IN",      "Z-SCALING",   "NEXT FILE", "PREV FILE",
          "SET GEOMETRY", "PEAK SEARCH", "SPY-GLASS", "MASK"};
}

std::vector<std::string> kyt_gui_xtal_help(bool automatic) {
  return {"EXIT: Exit Interface and return to main interfaces menu",
          "?: This help on the menu choices",
          "HELP: Help text on this grphical menu",
          automatic ? "STOP INPUT: Cancel automatic input of files from a file sequence"
                    : "AUTO INPUT: Automatically input files from a sequence",
          "DISPLAY: Further graphical display possibilities",
          "EXCHANGE: Swap current data with the \"memory\"",
          "INPUT: Input data from a file on disk",
          "FULL: View image of full data",
          "OPTIONS: Further display control menu",
          "MOVEMENT: Easily controlled movement around an image",
          "PRINT: Output current graphics to PostScript file",
          "UN-ZOOM: Zoom out to see more of the data",
          "ZOOM IN: Graphical region definition",
          "Z-SCALING: Automatic or user control of intensity display range",
          "NEXT FILE: Input \"next\" file in a file sequence",
          "PREV FILE: Input \"previous\" file in a file sequence",
          "SET GEOMETRY: Define diffraction geometry",
          "PEAK SEARCH: Find, display, and calculate statistics on peaks",
          "SPY-GLASS: Cursor controlled \"real-time\" zoom window",
          "MASK: Defined regions to be ignored in the peak search, etc."};
}

void KYT_GUI_XTALLOGRAPHY(KytSession& s, int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (KYT_COM_ARRAYS.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (KYT_COM_ARRAYS.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  // The peak list is this entry's own, released on leaving.
  std::unique_ptr<PeakList> peaks;
  try {
    // Reserved before the menu opens, so a lack of space is reported as a status on entry and not
    // in the middle of a search. The pointer releases the list on whichever way the function is
    // left.
    peaks = std::make_unique<PeakList>(kMaxPeaks);
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + 1002, kPos);
  }
  KytGuiMenuFrame frame = xtal_frame();
  KytGuiMenuState state(KYT_GUI_XTAL_VALUES.PRINT_TYPE);
  // Holds references to the state, the frame and the peak list, so all three must exist before it
  // and outlive it.
  XtalMenu menu(s, state, frame, *peaks);
  // The hooks can be connected no earlier than this, because they refer to the menu object, which
  // itself needs the state to be built.
  state.before_read = [&](std::string& command, int& st) { return menu.before_read(command, st); };
  state.after_read = [&](int input_type, int& st) { menu.after_read(input_type, st); };
  // Runs after the picture, so the crosses lie on top of the image and come back whenever it is
  // drawn again.
  state.after_picture = [&](int& st) { menu.draw_peaks(st); };
  kyt_gui_menu(frame, s, state,
               [&](const std::string& item, int& st) { return menu.own_item(item, st); }, status);
}
