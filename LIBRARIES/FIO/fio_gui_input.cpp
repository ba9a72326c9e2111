// The graphical image input: file selection, format recognition, the
// fallback menu of formats, given files and series steps.
#include "fio_gui_input.h"
#include "gs_refusal_box.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "fio_binary.h"
#include "fio_bruker.h"
#include "fio_bsl.h"
#include "fio_ccd.h"
#include "fio_curvino.h"
#include "fio_gas.h"
#include "fio_input.h"
#include "fio_imageplate.h"
#include "fio_kytro.h"
#include "fio_mar.h"
#include "fio_tavro.h"
#include "fio_tiff.h"
#include "gs.h"
#include "gs_file_selection.h"
#include "io.h"
#include "io_end_lines_last.h"

// Remembered from one input to the next. A selected file sets the format; a series step or a given
// file is read again with that format and asks nothing about it. FIO_GUI_INPUT settles a name,
// looks up the format's reader, lets it work on copies of the descriptor and hands the results to
// the caller only on success. A series step needs an earlier successful input. After a given file
// fails, fio_given_image_not_read uses the name kept here to tell whether the failure has been
// dealt with already.
FioGuiInputState FIO_GUI_INPUT_STATE;

namespace {

// About half the largest float, so ordinary pixel values stay below it. Being positive, it also
// replaces whatever over-load value the last input left.
constexpr float kNoOverload = 1.7e38f;
// Any negative number would do: the choice at the end of FIO_GUI_INPUT tests only for a value of
// at least 0, so a fixed over-load value in the table must not be negative.
constexpr float kReader = -1.0f;  // the reader returns the over-load value

// The switch in FIO_GUI_INPUT has no default. A new value without a case there would leave the
// size at 0 x 0 and end as a failed input.
enum class Reader {
  kBinary,
  kBruker,
  kKytro,
  kImageQuant,
  kTiff,
  kMar,
  kMarPacked,
  kRaxis,
  kFuji,
  kTavro,
  kAdsc,
  kPrinceton,
  kHamamatsu,
  kPhotometrics,
  kCurvino,
  kGas,
  kBsl,
};

// One row for each format. The name is the key that ties together the recognition, the menu
// buttons and the remembered state, and it is also stored as #INPUT_FORMAT, so a changed spelling
// must be changed everywhere.
struct Format {
  const char* name;
  Reader reader;
  // The fixed values end in .5 so that no integer pixel equals them: with 65534.5, 65534 lies
  // below and 65535 above.
  float overload;
};

// No over-load value in the Fuji and R-AXIS files: a fixed one, as the
// keyboard input stores, never the previous file's.
const Format kFormats[] = {
    {"GAS 2-D DETECTOR (TOLM)", Reader::kGas, kNoOverload},
    {"IMAGEQUANT", Reader::kImageQuant, 99999.5f},
    {"BINARY", Reader::kBinary, kReader},
    {"ADSC", Reader::kAdsc, kReader},
    {"BRUKER", Reader::kBruker, kReader},
    {"BSL/OTOKO", Reader::kBsl, kReader},
    {"CURVINO", Reader::kCurvino, kNoOverload},
    {"KYTRO STANDARD FORMAT", Reader::kKytro, kReader},
    {"FUJI BAS-2000", Reader::kFuji, kNoOverload},
    {"HAMAMATSU PHOTONICS", Reader::kHamamatsu, 65534.5f},
    {"TAVRO", Reader::kTavro, kReader},
    {"MAR FORMAT", Reader::kMar, 131071.5f},
    {"MAR-PCK", Reader::kMarPacked, 131071.5f},
    {"PHOTOMETRICS CCD FORMAT", Reader::kPhotometrics, 16383.5f},
    {"PRINCETON CCD FORMAT", Reader::kPrinceton, 65534.5f},
    {"RIGAKU R-AXIS", Reader::kRaxis, kNoOverload},
    {"TIFF", Reader::kTiff, 65534.5f},
};

// Exact, case-sensitive comparison, so "MAR" is not found while "MAR FORMAT" is. The pointer
// refers to the constant table and stays valid; nullptr means no such format, which the caller
// must test before using it.
const Format* find_format(const std::string& name) {
  for (const Format& f : kFormats)
    if (name == f.name) return &f;
  return nullptr;
}

// A button's text may differ from its format name: "KYTRO" stands for "KYTRO STANDARD FORMAT". The
// format must be spelled as in kFormats, or choosing the button ends in the unknown format
// warning.
struct Button {
  const char* text;
  const char* help;
  const char* format;  // nullptr: CANCEL, ? or HELP
};

// The order here is the order on the screen, and the menu texts and help lines are both built from
// it, so they keep the same index. The gas detector format has no button; it can come only from
// the recognition of the file.
const Button kButtons[] = {
    {"CANCEL", "CANCEL: Exit without inputting data from a file", nullptr},
    {"?", "?: List of available formats and commands", nullptr},
    {"HELP", "HELP: Help text on menu and available choices", nullptr},
    {"ADSC", "ADSC: ADSC detector data format e.g. Quantum 4", "ADSC"},
    {"BINARY", "BINARY: Flexible interactive input of unformatted data", "BINARY"},
    {"BRUKER", "BRUKER: Bruker Area Detector Frame Data Format, e.g. SMART CCD", "BRUKER"},
    {"BSL/OTOKO", "BSL/OTOKO: Daresbury BSL / Hamburg OTOKO:KOHALA format", "BSL/OTOKO"},
    {"CURVINO", "CURVINO: Simple ASCII X/Y column format data", "CURVINO"},
    {"KYTRO", "KYTRO: Self describing readable KYTRO standard format", "KYTRO STANDARD FORMAT"},
    {"FUJI (BAS)", "FUJI (BAS): FUJI BAS-2000, BAS-1500 image plate scanners", "FUJI BAS-2000"},
    {"HAMAMATSU", "HAMAMATSU: (PHOTONICS) C4880 CCD detector format", "HAMAMATSU PHOTONICS"},
    {"IMAGEQUANT", "IMAGEQUANT: IMAGEQUANT TIFF based format (Molecular Dynamics)",
     "IMAGEQUANT"},
    {"TAVRO", "TAVRO: Simplified sub-set of \"TDF\"", "TAVRO"},
    {"MAR", "MAR: MarResearch \"image\" format for on-line IP systems", "MAR FORMAT"},
    {"MAR-PCK", "MAR-PCK: Compressed old MarResearch \"image\" format", "MAR-PCK"},
    {"PHOTOMETRICS", "PHOTOMETRICS: CCD Format (TOLM X-ray Image intensifier system)",
     "PHOTOMETRICS CCD FORMAT"},
    {"PRINCETON", "PRINCETON: CCD Format (TOLM X-ray Image intensifier system)",
     "PRINCETON CCD FORMAT"},
    {"RIGAKU R-AXIS", "RIGAKU R-AXIS: Riguka image plate scanner format", "RIGAKU R-AXIS"},
    {"TIFF", "TIFF: Limited TIFF input (compressed data not supported)", "TIFF"},
};
constexpr int kNumButtons = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);
// Three commands and sixteen formats. A button added or removed stops the build here until the
// count is changed too.
static_assert(kNumButtons == 19);

// The size is passed twice because the box takes the length of the array and the number of lines
// to show; here they are the same.
void warning_box(const std::vector<std::string>& lines, int& status) {
  GS_FWARNING(static_cast<int>(lines.size()), static_cast<int>(lines.size()), lines, status);
}

// The menu "SELECT FILE FORMAT:".  FORMAT receives the format name of the
// button chosen; false when the user cancelled (or the status went bad).
// A file chosen at INPUT that could not be input, in FORMAT (empty: none
// was chosen): under a script (SCRIPT: the answers came from one when the
// input began) the line "PROBLEM INPUTTING DATA FROM FILE" names it; one
// line says why (fio_image_not_read), unless its reader said so already
// (REPORTED_BEFORE, the count of files not read when the input began);
// under a script the run counts it and a played macro ends, so that nothing
// is made from the data as they were (the command stream goes on at its
// next line, as at the keyboard).
void input_failed(bool script, const std::string& file_name, const std::string& format,
                  long reported_before) {
  // The messages get a status of their own: the caller's may already be bad at this point, and it
  // must neither enter these calls nor be changed by them.
  int local = kStatusGood;
  if (script) IO_WRITE("WARNING: PROBLEM INPUTTING DATA FROM FILE: " + file_name, local);
  // A count that has moved since the input began, say from 2 to 3, means the reader has given its
  // reason, and a second one would count the same file twice.
  if (IO_DBDB.FILES_NOT_READ != reported_before) return;
  fio_image_not_read(file_name, format.empty() ? std::string("in any format known")
                                               : "in the format " + format,
                     local);
}

// NAME is a file that can be opened for reading (not a folder).
bool readable_file(const std::string& name) {
  // The form with an error code does not throw. A name that cannot be examined counts as no folder
  // and is left to the opening below. Folders are excluded first because on some systems a stream
  // opens on one.
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) return false;
  return std::ifstream(name).is_open();
}

// Asks until a format button, CANCEL, an escape or a bad status ends the loop. FORMAT is written
// only when true is returned. After false the caller looks at the status: good means the user
// cancelled, bad means an error to pass on.
bool format_menu(bool landscape, std::string& format, int& status) {
  // A new picture: the window cleared and filled with the background.
  GS_BACKGROUND(status);
  const std::vector<std::string> title = {"SELECT FILE FORMAT:"};
  // The menu is drawn at the start, after a redraw request and after a help text has covered it.
  // Other answers that choose nothing repeat the question on the picture as it stands.
  bool draw = true;
  while (status == kStatusGood) {
    if (draw) {
      if (landscape)
        GS_SET_MENULAYOUT(1, 1, 20, 12, status);
      else
        GS_SET_MENULAYOUT(0, 4, 20, 12, status);
      GS_FMENU(1, 1, title, kNumButtons, kNumButtons, fio_gui_input_menu(), status);
      draw = false;
    }
    int type = 0;
    std::string command;
    float x = 0.0f, y = 0.0f;
    gs_question_choice("SELECT FILE FORMAT", "", kNumButtons, kNumButtons, fio_gui_input_menu(), 1,
                       type, command, x, y, status);
    // An escape (a refused answer of a script, or its end) cancels.
    if (status == kStatusUserEscape) {
      ST_DEF_SYSTEM(status);
      return false;
    }
    // Unlike the escape above, any other bad status is kept, so the caller does not take it for a
    // cancelled input.
    if (status != kStatusGood) return false;
    if (type == kGsMenuRedraw) {
      draw = true;
      continue;
    }
    if (type != kGsMenuChosen) continue;
    if (command == "CANCEL") return false;
    if (command == "?" || command == "HELP") {
      // The question's help: nothing done in the box is recorded, and a
      // script's next line answers the question again.
      const auto& text = command == "?" ? fio_gui_input_menu_help() : fio_gui_input_menu_text();
      gs_show_help(static_cast<int>(text.size()), text, status);
      draw = true;
      continue;
    }
    // CANCEL and the two help buttons were dealt with above and have no format. A command that
    // matches no button falls through and the question is asked again.
    for (const Button& b : kButtons) {
      if (command == b.text && b.format != nullptr) {
        format = b.format;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// Built from the button table at the first call and kept, so the reference returned stays valid
// for the rest of the run.
const std::vector<std::string>& fio_gui_input_menu() {
  static const std::vector<std::string> menu = [] {
    std::vector<std::string> v;
    for (const Button& b : kButtons) v.emplace_back(b.text);
    return v;
  }();
  return menu;
}

// Line i explains button i of the menu, since both lists are made from the same table in the same
// order.
const std::vector<std::string>& fio_gui_input_menu_help() {
  static const std::vector<std::string> help = [] {
    std::vector<std::string> v;
    for (const Button& b : kButtons) v.emplace_back(b.help);
    return v;
  }();
  return help;
}

const std::vector<std::string>& fio_gui_input_menu_text() {
  static const std::vector<std::string> text = {
      "The file format of the file that you have specified",
      "is not known from it's file extension type. You can",
      "choose one of the available input formats. If the",
      "format you need is not available press the \"CANCEL\"",
      "button.",
      "",
      "(In the \"INPUT\" command of the \"KEYBOARD\" interface",
      "there may be more input file formats available.)"};
  return text;
}

// Put together once from three parts: the fixed opening lines, the MarResearch extensions that
// share one description, and the closing lines. It is only text for the file selection; a new
// extension listed here is not recognised because of it.
const std::vector<std::string>& fio_gui_input_info() {
  static const std::vector<std::string> info = [] {
    std::vector<std::string> v = {
        "Data for the program main data array is required, normally",
        "input a file stored on disk. The file selection tool will",
        "help you to search directories and find the required file.",
        "",
        "The following file formats are presently supported:",
        "",
        "  .   : (no extension) TOLM Gas detector format",
        "  .bin: BINARY user specified format",
        "  .bsl: BSL (Daresbury) / OTOKO (Hamburg) format",
        "  .cvn: CURVINO ASCII 1-D X/Y graph format",
        "  .cor: BINARY user specified format",
        "  .cor2: BINARY user specified format",
        "  .corr: BINARY user specified format",
        "  .tdf: \"TAVRO\" or BINARY format",
        "  .kyt: KYTRO format",
        "  .final: BINARY user specified format",
        "  .gel: Molecular Dynamics IMAGEQUANT (tiff) format",
        "  .inf: FUJI BAS-2000 (BAS-1500) format",
        "  .info: BINARY user specified format",
        "  .image: MarResearch IP scanner format",
        "  .img: FUJI BAS-2000 (BAS-1500) format OR",
        "       HAMAMATSU CCD format OR ADSC format"};
    // "mar1200" becomes "  .mar1200: MarResearch IP scanner format", and likewise for the other
    // sizes.
    for (const char* e : {"mar1200", "mar1600", "mar2000", "mar2300", "mar3450"})
      v.push_back(std::string("  .") + e + ": MarResearch IP scanner format");
    for (const char* l : {"  .mccd: TIFF format from MAR CCD camera",
                          "  .osc: Rigaku R-AXIS IV format",
                          "  .pck: Old compressed MarResearch format",
                          "  .pmi: PHOTOMETRICS CCD format",
                          "  .spe: PRINCETON INSTRUMENTS CCD format",
                          "  .tif: Adobe TIFF format",
                          "  .tiff: Adobe TIFF format",
                          "",
                          "  Files with numerical extensions e.g. .001",
                          "  will be tested to see if they appear to be",
                          "  Bruker area detector frame data file",
                          "",
                          "Files with unknown extensions will invoke",
                          "a menu containing the available choices."})
      v.emplace_back(l);
    return v;
  }();
  return info;
}

// SERIES_STEP chooses where the name comes from: 0 asks for a file and finds its format,
// kFioGivenFile takes FILE_NAME as it is, and any other value steps the number in FILE_NAME. The
// ways meet at the reader's switch. On failure the caller's size, texts and pixel sizes stay as
// they were, but FILE_NAME may have changed.
void FIO_GUI_INPUT(int max_prompt, int num_prompt, std::span<const std::string> prompt,
                   int series_step, int xmaxdat, int ymaxdat, bool& variances_exist,
                   bool& data_defined, std::string& file_name, int& xnumdat, int& ynumdat,
                   float* x_axis, float* y_axis, float* data, float* variances,
                   std::string& title, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& xpixsize, float& ypixsize, int& status) {
  constexpr const char* kPos = "Subroutine FIO_GUI_INPUT V0.54";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioGuiInputState& state = FIO_GUI_INPUT_STATE;
  // Kept from the start, because a macro may end while the input runs and the messages afterwards
  // depend on where the answers came from.
  const bool script = IO_DBDB.MACRO_INPUT;
  // Taken before the first question: the counts of escapes and of files not read are compared with
  // it later to see what happened during this input.
  const FioDialogueMark mark;
  const long reported_before = mark.files_not_read;
  // A name left by an earlier given file must not excuse a failure of this one.
  state.given_named.clear();
  // The reader receives FILE_NAME by reference and may change it, while fio_given_image_not_read
  // is asked about the name as the caller gave it.
  const std::string given_name = file_name;

  int page = 0;
  GS_INQ_WINDOWFORMAT(page, status);
  const bool landscape = page == 1 || page == 3;

  if (series_step == 0) {
    // Neither 0 (a file chosen) nor 1 (cancelled), so a selection that returns without setting it
    // is taken as failed.
    int selected = 2;
    const auto& info = fio_gui_input_info();
    const int num_info = static_cast<int>(info.size());
    GS_FILESELECTION(max_prompt, num_prompt, prompt, num_info, num_info, info, 1, false,
                     selected, file_name, status);
    if (status == kStatusUserEscape) return fio_input_cancelled("", mark);
    if (status != kStatusGood) return;
    if (selected == 1) {
      // Cancelling the file selection is the one exit that clears this flag; the later cancels and
      // failures leave it as the caller had it.
      data_defined = false;
      fio_input_cancelled("", mark);
      return;
    }
    // The selection failed: nothing to input.
    if (selected != 0) return;

    FioRecognition found;
    fio_recognise_format(file_name, found, status);
    if (status != kStatusGood) return;
    // The recognition may return another name than the one selected, and from here on that is the
    // one read, shown and reported.
    file_name = found.file_name;
    if (!found.warning.empty()) warning_box(found.warning, status);
    // A script's next line is no format for a name that is no file to
    // read: the input fails there.
    if (found.format.empty() && IO_DBDB.MACRO_INPUT && !readable_file(file_name)) {
      input_failed(script, file_name, "", reported_before);
      warning_box({"WARNING: PROBLEM INPUTTING DATA FROM FILE:", file_name.substr(0, 80)}, status);
      return;
    }
    if (found.format.empty() && !format_menu(landscape, found.format, status)) {
      // The status is good only if the menu was cancelled; an error goes back to the caller
      // without being reported as a cancel.
      if (status == kStatusGood) fio_input_cancelled(file_name, mark);
      return;
    }
    // Stored before the file is read, so the format stays in force for later given files even if
    // this input fails. The permission to step a series, by contrast, waits for success.
    state.format = found.format;
  } else if (series_step != kFioGivenFile) {
    // Without an earlier successful input there is no format proven to work and no sequence to
    // continue.
    if (!state.series) {
      const std::string lines[] = {"CAN'T INPUT ANOTHER FILE IN AN UNDEFINED SEQUENCE"};
      gs_refusal_box(lines, status);
      return;
    }
    int ret = 0;
    std::string next;
    IO_NEWFILENAME(file_name, series_step, 1, ret, next, status);
    if (status != kStatusGood) return;
    // A name without a number field forms no name: FILE_NAME stays.
    if (ret != 2 && ret != 3 && ret != 4) {
      // The new name is taken over before the failure test below. When a name was formed but its
      // file was not found, the refusal box shows that name, and the next step counts on from it
      // rather than trying the same file again.
      state.series_name = next;
      file_name = next;
    }
    if (ret != 0) {
      const std::string lines[] = {"FAILED TO FIND NEW \"SEQUENCE\" FILE:", file_name.substr(0, 80)};
      gs_refusal_box(lines, status);
      return;
    }
  }

  // The input.  The lines of a failure (the reader's reason, the problem
  // line) all come before the line of a played macro's end.
  std::optional<IoScriptEndLinesLast> end_lines_last(std::in_place);
  if (series_step == 0) {
    // Only a selected file gets this notice; series steps and given files are read without it.
    const std::vector<std::string> box = {"INPUTTING DATA FROM FILE"};
    GS_FPROMPT(1, 1, box, status);
    GS_UPDATE(status);
  }
  // The reader fills copies of the descriptor: the caller's size, texts,
  // pixel sizes and flags change only when the input succeeds.  (The
  // readers store into the arrays only once they know the file holds the
  // image.)
  int nx = 0, ny = 0;
  FioDescriptor read{"", xlabel, ylabel, zlabel, xpixsize, ypixsize};
  bool new_variances = variances_exist;
  // A title made from the file name, which stands unless the reader puts its own in its place.
  read.title = fio_file_title(file_name);
  // Passed to the binary and TIFF readers, which have a form of questions: it is false for series
  // steps and given files.
  const bool asked = series_step == 0;
  int retstat = 0;
  const Format* format = find_format(state.format);
  // Starts from the last input's value, so a reader that sets none leaves that one in force for
  // the formats marked kReader.
  float overload = state.overload_value;
  if (format == nullptr) {
    IO_WRITE("WARNING: Unknown file format", status);
    // Leads to the quiet exit below, before anything uses the null format pointer.
    retstat = -1;
  } else {
    switch (format->reader) {
      case Reader::kBinary:
        FIO_IN_BINARY(true, asked, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny,
                      x_axis, y_axis, data, variances, read.title, read.xlabel, read.ylabel,
                      read.zlabel, read.xpixsize, read.ypixsize, overload, status);
        break;
      case Reader::kBruker:
        FIO_IN_BRUKER(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny, x_axis,
                      y_axis, data, variances, read.title, read.xlabel, read.ylabel, read.zlabel,
                      read.xpixsize, read.ypixsize, overload, status);
        break;
      case Reader::kKytro:
        FIO_IN_KYTRO(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny, x_axis,
                     y_axis, data, variances, read.title, read.xlabel, read.ylabel, read.zlabel,
                     read.xpixsize, read.ypixsize, overload, status);
        break;
      case Reader::kImageQuant:
      case Reader::kTiff: {
        // ImageQuant files go through the TIFF reader; both flags are true for them and false for
        // plain TIFF.
        const bool iq = format->reader == Reader::kImageQuant;
        FIO_IN_IQ(true, asked, iq, iq, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx,
                  ny, x_axis, y_axis, data, variances, read.title, read.xlabel, read.ylabel,
                  read.zlabel, status);
        break;
      }
      case Reader::kMar:
      case Reader::kMarPacked:
        FIO_IN_MAR(true, format->reader == Reader::kMarPacked, xmaxdat, ymaxdat, new_variances,
                   file_name, retstat, nx, ny, x_axis, y_axis, data, variances, read.title,
                   read.xlabel, read.ylabel, read.zlabel, read.xpixsize, read.ypixsize, status);
        break;
      case Reader::kRaxis:
        FIO_IN_RAXIS(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny, x_axis,
                     y_axis, data, variances, read.title, read.xlabel, read.ylabel, read.zlabel,
                     read.xpixsize, read.ypixsize, overload, status);
        break;
      case Reader::kFuji:
        FIO_IN_BAS2000(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny, x_axis,
                       y_axis, data, variances, read.title, read.xlabel, read.ylabel,
                       read.zlabel, read.xpixsize, read.ypixsize, status);
        break;
      case Reader::kTavro:
        FIO_IN_TAVRO(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny, x_axis,
                     y_axis, data, variances, read.title, read.xlabel, read.ylabel, read.zlabel,
                     read.xpixsize, read.ypixsize, overload, status);
        break;
      case Reader::kAdsc:
        FIO_IN_ADSC(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny, x_axis,
                    y_axis, data, variances, read.title, read.xlabel, read.ylabel, read.zlabel,
                    read.xpixsize, read.ypixsize, overload, status);
        break;
      case Reader::kPrinceton:
        FIO_IN_PRINCETON(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny,
                         x_axis, y_axis, data, variances, read.title, read.xlabel, read.ylabel,
                         read.zlabel, status);
        break;
      case Reader::kHamamatsu:
        FIO_IN_HAMAMATSU(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny,
                         x_axis, y_axis, data, variances, read.title, read.xlabel, read.ylabel,
                         read.zlabel, status);
        break;
      case Reader::kPhotometrics:
        FIO_IN_PHOTOMETRICS(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny,
                            x_axis, y_axis, data, variances, read.title, read.xlabel,
                            read.ylabel, read.zlabel, status);
        break;
      case Reader::kCurvino:
        FIO_IN_CURVINO(true, xmaxdat, new_variances, file_name, retstat, nx, x_axis, data,
                       variances, read.title, read.xlabel, read.zlabel, read.xpixsize, status);
        // The reader handles a single curve and knows nothing of Y, so the second dimension is
        // filled in here: one row, its centre at 0.5 between the edges 0 and 1, and no Y label,
        // which would otherwise be the previous image's.
        if (retstat == 0 && status == kStatusGood) {
          ny = 1;
          y_axis[0] = 0.5f;
          read.ylabel.clear();
        }
        break;
      case Reader::kGas:
        FIO_IN_GAS2D(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny, x_axis,
                     y_axis, data, variances, read.title, read.xlabel, read.ylabel, read.zlabel,
                     status);
        break;
      case Reader::kBsl:
        FIO_IN_BSL(true, xmaxdat, ymaxdat, new_variances, file_name, retstat, nx, ny, x_axis,
                   y_axis, data, variances, read.title, read.xlabel, read.ylabel, read.zlabel,
                   overload, status);
        break;
    }
  }

  // Given up at one of the reader's questions (the user escape, also one
  // the reader set good again, or CANCEL at its form): no fault of the
  // file, which a given file's caller does not name either.  Only the
  // readers with a form (BINARY, TIFF) return -1 for CANCEL at it; the
  // others' -1 is a file not read.
  const bool form_cancelled = format != nullptr &&
                              (format->reader == Reader::kBinary ||
                               format->reader == Reader::kTiff ||
                               format->reader == Reader::kImageQuant) &&
                              retstat == -1 && IO_DBDB.FILES_NOT_READ == reported_before;
  // The count of escapes is compared as well as the status, because a reader may have dealt with
  // the escape itself and returned a good status.
  const bool cancelled =
      format != nullptr && (status == kStatusUserEscape || IO_DBDB.USER_ESCAPES != mark.escapes ||
                            form_cancelled);
  // Tested before the failures, since a cancel at a form also returns -1 and would otherwise be
  // reported under a script as a file not read.
  if (cancelled) {
    fio_input_cancelled(file_name, mark);
    if (series_step == kFioGivenFile) {
      // Leaves word for fio_given_image_not_read that this name needs no further message.
      state.given_named = given_name;
      state.given_named_script = script;
    }
    return;
  }
  // No warning box for this value. Only a selected file under a script gets the problem line, and
  // input_failed adds no reason if the reader gave one.
  if (retstat == -1) {
    if (asked && script) input_failed(script, file_name, state.format, reported_before);
    return;
  }
  // The size is tested too: a reader that reports success without an image must not replace the
  // caller's data with an empty one.
  if (retstat != 0 || status != kStatusGood || nx < 1 || ny < 1) {
    // The reader has already said why the given file failed, so its caller is kept from saying it
    // again. Without such a report the name stays empty and the caller's question produces the
    // message.
    if (series_step == kFioGivenFile && IO_DBDB.FILES_NOT_READ != reported_before) {
      state.given_named = given_name;
      state.given_named_script = script;
    }
    if (asked && status != kStatusUserEscape)
      input_failed(script, file_name, state.format, reported_before);
    // Ended here instead of at the return, so that the lines held back for a macro's end do not
    // wait behind the warning box.
    end_lines_last.reset();
    if (status == kStatusGood)
      warning_box({"WARNING: PROBLEM INPUTTING DATA FROM FILE:", file_name.substr(0, 80)}, status);
    return;
  }
  // From here on the input counts as successful, and only now are the caller's size, texts, pixel
  // sizes and flags changed.
  xnumdat = nx;
  ynumdat = ny;
  read.hand_over(title, xlabel, ylabel, zlabel, xpixsize, ypixsize);
  variances_exist = new_variances;
  // IMAGEQUANT has 99999.5 in the table and keeps it whatever the reader left; ADSC has -1, so the
  // value from the reader is taken. The format pointer cannot be null here, as an unknown format
  // has returned above.
  state.overload_value = format->overload >= 0.0f ? format->overload : overload;
  state.series = true;
  data_defined = true;
  // Must follow the hand-over, which would otherwise write the file's pixel sizes over the result.
  FIO_OVERRIDE_GEOMETRY(xpixsize, ypixsize, status);
  // The displayed region becomes the whole new image: 1024 x 512 pixels give 0 to 1024 in X and 0
  // to 512 in Y.
  GS_SET_IDR(0.0f, 0.0f, static_cast<float>(xnumdat), static_cast<float>(ynumdat), status);
  int ret = 0;
  // The two keys make the over-load value and the format name known outside this input. What the
  // calls return in ret is not used.
  IO_SET_RKEYVALUE("#OVERLOAD_VALUE", state.overload_value, ret, status);
  const std::string name = io_trim(state.format);
  IO_SET_KEYVALUE("#INPUT_FORMAT", static_cast<int>(name.size()), name, ret, status);
}

// Asked by the caller of a given file after it was not read. If FIO_GUI_INPUT noted the same name,
// the failure was reported or the user cancelled, and nothing more is written; otherwise the
// reason is given here. The name must be the one passed in, not one the reader changed.
bool fio_given_image_not_read(const std::string& file_name, int& status) {
  FioGuiInputState& state = FIO_GUI_INPUT_STATE;
  if (!state.given_named.empty() && state.given_named == file_name) {
    // The note serves once: a second question about the same name is reported like any other file.
    state.given_named.clear();
    // True if the answers came from a script when that input began, even if the script has ended
    // since.
    return state.given_named_script;
  }
  return fio_image_not_read(file_name, "in the format of the last input", status);
}
