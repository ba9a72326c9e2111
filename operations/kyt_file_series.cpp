// File series: the series description, its graphical definition, the
// region menu on the first image and the read-ahead of the next file.

#include "kyt_file_series.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_click.h"
#include "kyt_subsystem_calls.h"
#include "kyt_zoom.h"

namespace {

// Defines a numbered series from its first and last file names, then supplies what a loop over it
// needs: names built from numbers, the next file read ahead, further images input and failures
// counted. KYT_DEF_FS comes first, because it loads the first image and fills the numbering that
// count and name rely on. The region menu then works on that image's extent. Routines pass one
// status along, and a single unreadable image is reported and reset so that the loop can continue.
// This flag is shared by every read-ahead object.
bool g_read_ahead_on = true;

std::string trimmed(const std::string& text) { return io_trim(text); }

}  // namespace

// --------------------------------------------------------------- the series

std::string KytFileSeries::tail() const {
  // A blank postfix gives the extension back just as it is stored; otherwise both parts are
  // trimmed before joining, so a padded postfix leaves no gap inside the file name.
  if (trimmed(postfix).empty()) return extension;
  return trimmed(postfix) + trimmed(extension);
}

int KytFileSeries::count() const {
  // A zero step would divide by zero below, so it counts as an empty series.
  if (step == 0) return 0;
  // Works for both directions: 1 to 10 by 3 gives (9 + 3) / 3 = 4 files, and 10 to 1 by -3 gives
  // -12 / -3 = 4. A step against the direction, 1 to 10 by -1, gives -8 and so 0. The wide type
  // keeps the subtraction from overflowing.
  const long long n = (static_cast<long long>(end) - start + step) / step;
  return n > 0 ? static_cast<int>(std::min<long long>(n, 1 << 30)) : 0;
}

namespace {

// The name of file NUMBER of SERIES; RETSTAT as IO_FILENAME's.
std::string built_name(const KytFileSeries& series, int number, int& retstat, int& status) {
  std::string built = series.prefix;
  // Numbers of varying width are passed with a width of 0 and the fixed-width flag off; otherwise
  // the deduced digit count applies.
  IO_FILENAME(series.prefix, number, !series.variable, series.variable ? 0 : series.digits,
              series.tail(), retstat, built, status);
  return built;
}

}  // namespace

// FILE_NAME is assigned only on success, so after false it still holds the caller's earlier text.
// A bad status returns without the warning, which is kept for a name that cannot be built.
bool KytFileSeries::name(int number, std::string& file_name, int& status) const {
  int retstat = 0;
  const std::string built = built_name(*this, number, retstat, status);
  if (status != kStatusGood) return false;
  if (retstat != 0) {
    IO_WRITE("WARNING: The name of file number " + std::to_string(number) +
                 " of the series cannot be built",
             status);
    return false;
  }
  file_name = built;
  return true;
}

std::string KytFileSeries::title(int& status) const {
  std::string first, last;
  IO_NODIRPATH(first_file, first, status);
  IO_NODIRPATH(last_file, last, status);
  // Each name is cut to 80 before joining, so a long first name cannot crowd out the second; the
  // joined text is then held to the label length.
  return io_cut(io_cut(first, 80) + " to " + io_cut(last, 80), kLabelLength);
}

std::string KytFileSeries::image_extension() const {
  // What follows the last "." of the name, as a new extension replaces it.
  std::string ext;
  // A local status is used, so trouble in finding the extension never reaches the caller.
  int status = kStatusGood;
  IO_EXTENSION(first_file, ext, status);
  return ext;
}

// ----------------------------------------------------------- the definition

void KYT_DEF_FS(bool ask_step, bool& variances_exist, DataDescriptor& data, KytFileSeries& series,
                int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DEF_FS V0.3";
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& e = data.extent;
  // Set before any question, so that every return up to the last-file selection tells the caller
  // that no series exists.
  retstat = -2;

  // The first file, until the user accepts it.
  std::string first = series.first_file;
  for (;;) {
    const std::vector<std::string> prompt = {"SELECT FIRST FILE IN SERIES",
                                             "(click on \"HELP\" for list of formats)"};
    if (!kyt_fio_gui_input(prompt, first, variances_exist, data, status)) return;
    if (status != kStatusGood) return;
    // The region must be reset for each file tried, since the extent may still describe an earlier
    // image of another size.
    e.XSTRELM = e.YSTRELM = 1;
    e.XENDELM = e.XNUMDAT;
    e.YENDELM = e.YNUMDAT;
    GS_PLOT(a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
            e.YENDELM, data.TITLE, data.XLABEL, data.YLABEL, data.ZLABEL, status);
    bool ok = true;
    const std::vector<std::string> p = {"Enter \"YES\" if the file is O.K."};
    const std::vector<std::string> h = {"Enter an integer number"};
    GS_INPL(true, 0, 1, true, "FILE O.K.", 1, p, 1, h, ok, status);
    if (status != kStatusGood) return;
    // On a "no" the loop starts again with the rejected name still in FIRST, which is handed to
    // the next selection.
    if (ok) break;
  }
  series.first_file = first;

  // The last file.
  const std::vector<std::string> prompt = {"Select LAST Input file in series",
                                           "(click on \"INFO\" for details of file types)"};
  const std::vector<std::string> info = {"Select the last file in the series to be input.",
                                         "The file selection tool will help you to",
                                         "search directories and find the required file.", ""};
  std::string last = first;
  int selected = 0;
  GS_FILESELECTION(2, 2, prompt, 4, 4, info, 1, false, selected, last, status);
  retstat = selected;
  if (status != kStatusGood) return;
  // An unsuccessful selection does not return here: the name is emptied and goes on to the
  // deduction, whose own result then decides RETSTAT.
  if (selected != 0) last.clear();
  series.last_file = last;

  // The deduction fills a copy, so a failure leaves the numbering in SERIES as it was. The first
  // and last file names have already been stored by then.
  KytFileSeries s = series;
  IO_FILESEQUENCE(first, last, retstat, s.start, s.end, s.step, s.prefix, s.variable, s.digits,
                  s.postfix, s.extension, status);
  if (status != kStatusGood) return;
  if (retstat != 0) {
    // No series to work through: a played macro ends here, so that none of
    // its lines written for the series is read as the menu's next choice.
    kyt_gui_refusal("COULD NOT DEDUCE REQUIRED FILE SEQUENCE", status);
    if (retstat == 0) retstat = -1;
    return;
  }
  if (s.variable) s.digits = 0;
  series = s;
  GS_BACKGROUND(status);
  if (!ask_step) return;
  // The step keeps the direction of the series; its size runs up to the
  // whole range.
  const int direction = series.end < series.start ? -1 : 1;
  // For numbers 10 down to 1 the span is |1 - 10| + 1 = 10, so increments from 1 to 10 can be
  // entered. The deduced step is clamped into that range before it is offered.
  const long long span = std::llabs(static_cast<long long>(series.end) - series.start) + 1;
  const int maximum = static_cast<int>(std::min<long long>(span, 1 << 30));
  int increment = std::clamp(std::abs(series.step), 1, maximum);
  const std::vector<std::string> lines = {
      "The \"FILE INCREMENT\" is the numerical step between",
      "input files. This allows, for example, every",
      "alternative file to be input by entering 2, or to",
      "define a series where the file number changes, 10,",
      "20, 30, etc. by entering 10. Normally, to input",
      "every file, 1 should be entered."};
  const std::vector<std::string> help = {"Enter integer in range"};
  GS_INPI(true, 1, maximum, true, "FILE INCREMENT", 6, lines, 1, help, increment, status);
  if (status != kStatusGood) return;
  // Entering 2 for a series from 10 down to 1 stores -2, and count() then gives -11 / -2 = 5
  // files: 10, 8, 6, 4 and 2.
  series.step = direction * increment;
}

// --------------------------------------------------------- the region menu

namespace {

// The menu loop compares the chosen text with these strings, so a renamed item needs its branch in
// KYT_GUI_ROI changed too. The help list below is shown with this list's size and must keep as
// many entries.
const std::vector<std::string> kRoiItems = {"EXIT", "?", "HELP", "UN-ZOOM", "FULL", "ZOOM IN"};
const std::vector<std::string> kRoiHelp = {
    "EXIT: Exit from sub-menu", "?: Display list of commands with short description",
    "HELP: Help text on menu and available choices", "UN-ZOOM: Make display region bigger",
    "FULL: Make display region cover all defined data", "ZOOM IN: Graphical region definition"};

}  // namespace

const std::vector<std::string>& kyt_gui_roi_help_text() {
  static const std::vector<std::string> kText = {
      "",
      "        -----------------------------",
      "        Welcome to the KYTRO \"Region Of",
      "        Interest (ROI) Graphical Menu",
      "        -----------------------------",
      "",
      "",
      "The commands here allow you to select a",
      "region of interest (ROI) from an image.",
      "This can be done graphically or pixel",
      "values can be entered using the",
      "\"KEYBOARD\" button",
      "",
      "             COMMANDS",
      "             ----------",
      "",
      "\"EXIT\": exit the menu once the required",
      "ROI has been selected.",
      "",
      "\"?\": Brief explanation of available",
      "commands.",
      "",
      "\"HELP\": This help text.",
      "",
      "\"UN-ZOOM\": Increase size of current ROI.",
      "",
      "\"ZOOM\": Select a smaller ROI. Defined by",
      "two graphically coordiantes.",
      "",
      "\"FULL\": Set the ROI to be all the defined",
      "data.",
      "",
      "---------------",
      "END OF HELP TEXT",
      "---------------"};
  return kText;
}

void KYT_GUI_ROIHELP(bool gui, int& status) {
  if (status != kStatusGood) return;
  kyt_show_help(gui, kyt_gui_roi_help_text(), status);
}

void KYT_GUI_ROI(DataDescriptor& data, std::string& print_type, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_ROI V0.1";
  if (st_bad_entry(status, kPos)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& e = data.extent;
  if (a.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (a.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  // The region is checked before the first plot, because its ends are used as positions within the
  // program arrays.
  if (e.XENDELM > a.XMAXDAT || e.XENDELM < e.XSTRELM || e.XSTRELM < 1)
    return st_set(status, kKytBase + 5, kPos);
  if (e.YENDELM > a.YMAXDAT || e.YENDELM < e.YSTRELM || e.YSTRELM < 1)
    return st_set(status, kKytBase + 6, kPos);

  const int n = static_cast<int>(kRoiItems.size());
  const std::vector<std::string> title = {"KYTRO: REGION OF INTEREST MENU"};
  // Both start true so that the first pass draws the picture and the menu before waiting for a
  // choice.
  bool update_image = true, update_menu = true;
  for (;;) {
    if (update_image) {
      GS_PLOT(a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
              e.YENDELM, data.TITLE, data.XLABEL, data.YLABEL, data.ZLABEL, status);
      print_type = "image";
      update_menu = true;
    }
    if (update_menu) {
      GS_SET_MENULAYOUT(1, 2, 20, 9, status);
      GS_FMENU(1, 1, title, n, n, kRoiItems, status);
      GS_UPDATE(status);
    }
    // Redrawing both is the default for the next pass, so a branch that changes the region needs
    // no flag of its own. An empty choice clears both flags.
    update_image = update_menu = true;
    int input_type = 0;
    std::string command = "null";
    float x = 0.0f, y = 0.0f;
    GS_INP_MENUCHOICE(n, n, kRoiItems, 2, input_type, command, x, y, status);
    // A failed menu input leaves at once, without the reset and report that follow a command.
    if (status != kStatusGood) break;
    if (input_type == kGsMenuRedraw) {
      // Picture and menu again.
    } else if (input_type == kGsMenuBeside) {
      KYT_CLICK(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                a.YAXIS, a.DATA, data.TITLE, data.XLABEL, data.YLABEL, data.ZLABEL, x, y,
                data.X_PIXEL_SIZE, data.Y_PIXEL_SIZE, update_image, update_menu, status);
    } else if (command.empty() || command == "null") {
      update_image = update_menu = false;
    } else if (command == "EXIT") {
      break;
    } else if (command == "?") {
      GS_MESSAGE(n, n, kRoiHelp, status);
    } else if (command == "HELP") {
      KYT_GUI_ROIHELP(true, status);
    } else if (command == "UN-ZOOM") {
      GS_INP_UNZOOM(e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
    } else if (command == "FULL") {
      KYT_FULL(e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
    } else if (command == "ZOOM IN") {
      KYT_ZOOMIN(a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA, data.TITLE,
                 data.XLABEL, data.YLABEL, data.ZLABEL, e.XSTRELM, e.YSTRELM, e.XENDELM,
                 e.YENDELM, status);
    }
    // Cancelling inside a command returns to this menu: the escape is reset first, so it neither
    // ends the loop nor gets reported as an error.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
    ST_OUT(status);
    if (status != kStatusGood) break;
  }
}

// -------------------------------------------------------------- read-ahead

void kyt_series_read_ahead(bool on) { g_read_ahead_on = on; }

// Runs on every way out of the owner's scope, so a series abandoned early leaves no pending file
// behind.
KytSeriesReadAhead::~KytSeriesReadAhead() { fio_read_ahead_drop(); }

void KytSeriesReadAhead::start(const KytFileSeries& series, int k, int& status) {
  // File 0 was already input when the series was defined, so only 1 to count() - 1 qualify; with 4
  // files, K = 4 starts nothing.
  if (status != kStatusGood || !g_read_ahead_on || k < 1 || k >= series.count()) return;
  int retstat = 0;
  // built_name is used instead of name(), so a name that cannot be built is passed over silently
  // here. The warning then appears once, when the loop itself asks for that file.
  const std::string name = built_name(series, series.number(k), retstat, status);
  if (retstat == 0 && !name.empty()) fio_read_ahead(name);
}

// ------------------------------------------------------ further images

bool kyt_series_input(const std::string& file_name, int xmaxdat, int ymaxdat, float* data,
                      float* x_axis, float* y_axis, DataDescriptor& into, int& xnumdat,
                      int& ynumdat, int& status) {
  if (status != kStatusGood) return false;
  const std::vector<std::string> prompt = {"INPUT FILE"};
  std::string name = file_name;
  bool variances = false, defined = false;
  // The size is read into locals and copied out only after the checks below, so a rejected image
  // leaves the caller's XNUMDAT and YNUMDAT alone.
  int xnum = 0, ynum = 0;
  // Every image of the series is read over the region chosen for the
  // first: an image too small for it must not narrow it for the rest.
  const FioIqState tiff_region = FIO_IQ_STATE;
  FIO_GUI_INPUT(1, 1, prompt, kFioGivenFile, xmaxdat, ymaxdat, variances, defined, name, xnum,
                ynum, x_axis, y_axis, data, nullptr, into.TITLE, into.XLABEL, into.YLABEL,
                into.ZLABEL, into.X_PIXEL_SIZE, into.Y_PIXEL_SIZE, status);
  // Restored before the status is tested, so that a failed read puts the region back as well.
  FIO_IQ_STATE = tiff_region;
  if (status != kStatusGood) {
    // The reader has reported it; the series goes on.
    ST_DEF_SYSTEM(status);
    return false;
  }
  // A good status alone is not enough: the data must be defined and the size must fit the declared
  // arrays.
  if (!defined || xnum < 1 || ynum < 1 || xnum > xmaxdat || ynum > ymaxdat) return false;
  xnumdat = xnum;
  ynumdat = ynum;
  IO_WRITE("INFO: Input " + file_name, status);
  return true;
}

namespace {

std::string lower_case(std::string text) {
  // The cast to unsigned char is required, because tolower is undefined for the negative values a
  // plain char may hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// EXTENSION trimmed, without its leading "."s.
std::string bare_extension(const std::string& extension) {
  std::string e = io_trim(extension);
  while (!e.empty() && e.front() == '.') e.erase(0, 1);
  return e;
}

}  // namespace

bool kyt_ask_series_extension(
    const std::string& title, const std::string& prompt, const std::string& help,
    const std::string& image_extension,
    const std::function<std::string(const std::string& extension)>& replaced_input,
    std::string& extension, int& status) {
  // Both sides are compared without dots and in lower case, so ".TIF" entered for images ending in
  // "tif" is recognised as the same.
  const std::string images = lower_case(bare_extension(image_extension));
  for (;;) {
    // Each round offers the caller's extension again, not the refused one, since EXTENSION is
    // written only on acceptance.
    std::string entered = extension;
    GS_INPC(true, title, 1, std::vector<std::string>{prompt}, 1, std::vector<std::string>{help},
            1, entered, status);
    if (status != kStatusGood) return false;
    const std::string bare = bare_extension(entered);
    // CANCEL typed in the entry is the entry's CANCEL, not an extension.
    if (IO_UPPER(bare) == "CANCEL") {
      status = kStatusUserEscape;
      return false;
    }
    // The box, and the line that names the extension and the reason.
    std::vector<std::string> box;
    std::string reason;
    // An entry of "." is also caught here, because nothing remains once its dot is removed.
    if (bare.empty() || lower_case(bare) == images) {
      box = {"THE EXTENSION MUST DIFFER FROM THAT OF THE IMAGES"};
      reason = "it must differ from that of the images (" +
               (images.empty() ? std::string("none") : images) + ")";
    } else if (replaced_input) {
      // The callback gets the text as typed, including any leading dot, and is asked only once the
      // entry differs from the images' extension. An empty answer means no input file would be
      // replaced.
      const std::string input = replaced_input(entered);
      if (!input.empty()) {
        box = {"AN OUTPUT WOULD REPLACE AN INPUT FILE:", io_cut(input, 80)};
        reason = "an output would replace the input file " + input;
      }
    }
    if (box.empty()) {
      extension = entered;
      return true;
    }
    const std::string refused =
        (bare.empty() ? std::string("An empty extension") : "The extension " + bare) +
        " is refused: " + reason;
    const int n = static_cast<int>(box.size());
    GS_FWARNING(n, n, box, status);
    // A script's next line is no other extension: the command ends.
    if (io_script_refused(refused, status)) return false;
    IO_WRITE("WARNING: " + refused, status);
    if (status != kStatusGood) return false;
  }
}

void KytSeriesNotInput::image(const std::string& name, std::string reason, int& status) {
  // Counted before the return for an empty name, so images whose names could not be built still
  // enter the total.
  ++count_;
  if (name.empty()) return;
  if (reason.empty()) {
    std::string path;
    // The path lookup has its own status, so its failure cannot disturb the caller's; the name as
    // given is then examined instead.
    int trans = 0, quiet = kStatusGood;
    IO_TRANS_PATH(io_trim(name), trans, path, quiet);
    reason = io_read_failure_reason(quiet == kStatusGood && trans == 0 ? path : name);
  }
  if (reason.empty()) reason = "it could not be input in the format of the first image";
  IO_WRITE("WARNING: File not input: " + name + ": " + reason, status);
}

bool KytSeriesNotInput::same_size(const std::string& name, int xnumdat, int ynumdat,
                                  int first_x, int first_y, int& status) {
  if (xnumdat == first_x && ynumdat == first_y) return true;
  // The fixed reason skips the lookup of a read failure, which would be pointless for a file that
  // was read.
  image(name, "the image is not of the size of the first image of the series", status);
  return false;
}

void KytSeriesNotInput::finish(int n, int& status) const {
  kyt_series_left_out("Images of the series not input: ", count_, n, status);
}

void kyt_series_left_out(std::string_view what, int left_out, int n, int& status) {
  if (left_out == 0) return;
  gs_result_line("WARNING: " + std::string(what) + std::to_string(left_out) + " of " +
                     std::to_string(n),
                 status);
  // This flag is what marks the run as failed. It is set only when something was left out and is
  // never cleared here, so an earlier failure stands.
  IO_DBDB.OUTPUT_FAILED = true;
}
