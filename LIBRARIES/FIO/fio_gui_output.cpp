// The graphical image output: the format menu, its help and the writers.
#include "fio_gui_output.h"

#include <optional>
#include <string>
#include <vector>

#include "fio_binary.h"
#include "fio_bsl.h"
#include "fio_curvino.h"
#include "fio_rietveld.h"
#include "fio_spread.h"
#include "fio_kytro.h"
#include "fio_mar.h"
#include "fio_replace.h"
#include "fio_tavro.h"
#include "fio_tiff.h"
#include "gs.h"
#include "gs_output_rounds.h"
#include "io.h"

// Lets the user pick an output format from a menu and has the matching writer put the data region
// into a file. FIO_GUI_OUTPUT takes the button text from FIO_INP_OUTPUT and hands it to
// FIO_GUI_OUT, which runs run_writer in rounds until a round is not given up, then turns the
// writer's retstat into a warning box or a line about the file written. The button text is the
// only link between menu and writer, so the texts in kButtons and the comparisons in run_writer
// must agree. This state object carries the last format, output name and retstat from one call to
// the next, and tells the writers when a name is being offered again.
FioGuiOutputState FIO_GUI_OUTPUT_STATE;

namespace {

// Both ways of showing the help pass this count along with the text, so the vector must hold
// exactly this many lines. The text proper comes to 60 lines (9 of title, 48 in sections, 3 at the
// end), and 27 blank ones fill it up.
constexpr int kHelpLines = 87;

// The first column is both the button shown and the key that run_writer compares exactly, case
// included ("PowderCIF"). Renaming a button here without its branch there makes the choice write
// nothing. "?", "HELP" and "CANCEL" are dealt with in FIO_INP_OUTPUT and never leave it as a
// format to write.
const char* const kButtons[][2] = {
    {"CANCEL", "CANCEL: Exit without saving data"},
    {"BINARY", "BINARY: Simple dump of active data region"},
    {"BSL/OTOKO", "BSL/OTOKO: Daresbury BSL / Hamburg OTOKO:KOHALA format"},
    {"CBF", "CBF: Crystallographic Binary File"},
    {"?", "?: This help text explaining the choices"},
    {"CURVINO", "CURVINO: 1-D row or column output for X/Y graph plotting"},
    {"DENZO MAR", "DENZO MAR: Experimental output format for DENZO"},
    {"KYTRO FORMAT", "KYTRO FORMAT: Self describing readable binary"},
    {"HELP", "HELP: Help text on the output choices"},
    {"GSAS", "GSAS: GSAS powder diffraction format"},
    {"TAVRO", "TAVRO: Limited sub-set of TDF"},
    {"PowderCIF", "PowderCIF: ASCII CIF output using Powder CIF dictionary"},
    {"SPREAD SHEET", "SPREAD SHEET: ASCII, one line of ADR in one record"},
    {"TIFF 8 BIT", "TIFF 8 BIT: TIFF integer pixel storage with 1 byte per pixel"},
    {"TIFF 16 BIT", "TIFF 16 BIT: TIFF integer pixel storage with 2 bytes per pixel"},
};
constexpr int kNumButtons = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);
// Stops the build when a button is added or removed, a reminder that the branches of run_writer
// and the help text have to follow.
static_assert(kNumButtons == 15);

// A heading, its underline and its paragraph.
void section(std::vector<std::string>& v, const std::string& heading,
             std::initializer_list<const char*> lines) {
  // Each call adds the number of paragraph lines plus three: heading, underline of the same
  // length, and a closing blank. "BINARY (UNFORMATTED)" with its three lines takes six.
  v.push_back(heading);
  v.push_back(std::string(heading.size(), '-'));
  for (const char* l : lines) v.emplace_back(l);
  v.emplace_back("");
}

void box(const std::vector<std::string>& lines, int& status) {
  // The line count is taken from the vector for both count arguments, so a caller can pass any
  // number of lines without keeping a figure in step.
  GS_FWARNING(static_cast<int>(lines.size()), static_cast<int>(lines.size()), lines, status);
}

}  // namespace

const std::vector<std::string>& fio_gui_output_menu() {
  // Built on the first call and kept for the run, so the returned reference stays valid. Menu and
  // help lines come from the same rows of kButtons, which keeps entry i of one matched to entry i
  // of the other.
  static const std::vector<std::string> menu = [] {
    std::vector<std::string> v;
    for (const auto& b : kButtons) v.emplace_back(b[0]);
    return v;
  }();
  return menu;
}

const std::vector<std::string>& fio_gui_output_menu_help() {
  static const std::vector<std::string> help = [] {
    std::vector<std::string> v;
    for (const auto& b : kButtons) v.emplace_back(b[1]);
    return v;
  }();
  return help;
}

const std::vector<std::string>& fio_gui_output_help_text() {
  static const std::vector<std::string> text = [] {
    const std::string indent(17, ' ');
    std::vector<std::string> v = {"", "", indent + std::string(32, '-'),
                                  indent + "KYTRO FILE FORMAT OUTPUT CHOICES",
                                  indent + std::string(32, '-'), "", "OUTPUT FORMATS",
                                  std::string(14, '-'), ""};
    section(v, "BINARY (UNFORMATTED)",
            {"Interactive output of binary data from the active",
             "data region into a 2-D array of integers, with a",
             "\".info\" text file describing the layout."});
    section(v, "BSL/OTOKO",
            {"Two files per image: an ASCII header file and a",
             "binary dump of the region as IEEE reals. The byte",
             "order is not well defined by the format."});
    section(v, "CURVINO",
            {"One row or column of the region as simple ASCII",
             "X/Y columns for graph plotting programs."});
    section(v, "DENZO MAR",
            {"Experimental output for input to DENZO, imitating",
             "the MAR \".image\" format."});
    section(v, "KYTRO STANDARD FORMAT",
            {"Self-describing readable binary with IEEE reals,",
             "for re-input into KYTRO."});
    section(v, "GSAS",
            {"1-D powder diffraction format for the General",
             "Structural Analysis System, e.g. for Rietveld",
             "refinement."});
    section(v, "SPREAD SHEET",
            {"ASCII, one line of the region in one record, for",
             "input to spread-sheet programs."});
    section(v, "TIFF 8 BIT",
            {"1 byte per pixel: very limited dynamic range, but",
             "read by common image viewers."});
    section(v, "TIFF 16 BIT",
            {"2 bytes per pixel: better dynamic range, but not",
             "read properly by many image viewers."});
    v.push_back(std::string(16, '-'));
    v.push_back("END OF HELP TEXT");
    v.push_back(std::string(16, '-'));
    // Pads with blank lines up to the fixed count. Should the text ever grow past kHelpLines, this
    // would silently cut off its end, so the constant has to be raised with it.
    v.resize(kHelpLines, "");
    return v;
  }();
  return text;
}

void FIO_INP_OUTHELP(bool gui, int& status) {
  // Leaves quietly on a bad status, unlike the entry points that go through st_bad_entry.
  if (status != ST_GOOD()) return;
  const auto& text = fio_gui_output_help_text();
  if (gui) {
    // The font in use is read before it is changed, so that it can be put back after the box.
    int font = 1;
    OV_INQ_TEXTFONT(font, status);
    OV_TEXTFONT(2, status);
    gs_show_help(kHelpLines, text, status);
    // The font goes back also when the box ended badly.
    int local = kStatusGood;
    // A separate status is used and then dropped, so a failure of the help box still reaches the
    // caller in status unaltered.
    OV_TEXTFONT(font, local);
  } else {
    IO_TEXT(kHelpLines, text, status);
  }
}

void FIO_INP_OUTPUT(std::string& format, int& status) {
  constexpr const char* kPos = "Subroutine FIO_INP_OUTPUT V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  int page = 0;
  GS_INQ_WINDOWFORMAT(page, status);
  const bool landscape = page == 1 || page == 3;
  const std::vector<std::string> title = {"FILE FORMAT"};
  // The menu is drawn on the first pass and then only when something has asked for it; an answer
  // that chose nothing repeats the question over the menu already there.
  bool redraw = true;
  while (status == kStatusGood) {
    if (redraw) {
      if (landscape)
        GS_SET_MENULAYOUT(1, 1, 13, 10, status);
      else
        GS_SET_MENULAYOUT(0, 4, 13, 10, status);
      GS_FMENU(1, 1, title, kNumButtons, kNumButtons, fio_gui_output_menu(), status);
      redraw = false;
    }
    // Cleared before each question, so a return on a bad status leaves "null" in the caller's
    // string and not the format of an earlier output. The caller's previous choice is therefore
    // lost as soon as the question is put.
    format = "null";
    int type = 0;
    std::string command;
    float x = 0.0f, y = 0.0f;
    gs_question_choice("FILE FORMAT", "", kNumButtons, kNumButtons, fio_gui_output_menu(), 2, type,
                       command, x, y, status);
    if (status != kStatusGood) return;
    if (type == kGsMenuRedraw) {
      redraw = true;
      continue;
    }
    // Neither a redraw nor a usable choice: ask again. The test for an empty command keeps an
    // empty format from reaching the final branch, which would return it as the user's choice.
    if (type != kGsMenuChosen || command.empty()) continue;
    format = command;
    // The question's help boxes: nothing done in them is recorded, and a
    // script's next line answers the question again.
    if (format == "?") {
      // After help the loop goes round again, with a redraw because the box was shown over the
      // menu. If the box ends with a bad status, the loop condition ends the function instead, and
      // format still holds "?" or "HELP".
      gs_show_help(kNumButtons, fio_gui_output_menu_help(), status);
      redraw = true;
    } else if (format == "HELP") {
      FIO_INP_OUTHELP(true, status);
      redraw = true;
    } else if (format == "CANCEL") {
      // format keeps the text "CANCEL" here, so callers must look at the status before they use
      // it.
      status = kStatusUserEscape;
      return;
    } else {
      return;
    }
  }
}

namespace {

// Runs the writer of CHOSEN_FORMAT (the arguments of FIO_GUI_OUT).
void run_writer(std::string_view file_name, const std::string& chosen_format, bool chosen,
                int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                const float* x_axis, const float* y_axis, const float* data,
                const float* variances, std::string_view title, std::string_view xlabel,
                std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                float xpixsize, float ypixsize, std::string& output_file, int& retstat,
                int& status) {
  // The texts are compared exactly, so the caller trims the format first. A text that matches no
  // branch falls through with retstat and status untouched.
  if (chosen_format == "BINARY") {
    FIO_OUT_BINARY(true, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                   title, xlabel, ylabel, zlabel, xpixsize, ypixsize, true, 2, retstat, status);
  } else if (chosen_format == "KYTRO FORMAT") {
    FIO_OUT_KYTRO(true, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                  y_axis, data, variances, title, xlabel, ylabel, zlabel, variances_exist,
                  xpixsize, ypixsize, retstat, status);
  } else if (chosen_format == "TIFF 8 BIT" || chosen_format == "TIFF 16 BIT") {
    // One writer serves both buttons, told apart by the bits per pixel. It takes no retstat, so
    // the 0 set before the round stands and a failure can show only in status.
    int bits = chosen_format == "TIFF 8 BIT" ? 8 : 16;
    FIO_OUT_TIFF(true, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                 title, xlabel, ylabel, zlabel, xpixsize, ypixsize, bits, status);
  } else if (chosen_format == "DENZO MAR") {
    FIO_OUT_MAR(true, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                retstat, status);
  } else if (chosen_format == "TAVRO") {
    FIO_OUT_TAVRO(true, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                  retstat, status);
  } else if (chosen_format == "CURVINO") {
    FIO_OUT_CURVINO(true, file_name, chosen, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                    yendelm, x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
                    variances_exist, output_file, retstat, status);
  } else if (chosen_format == "SPREAD SHEET") {
    FIO_OUT_SPREAD(true, file_name, chosen, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                   data, output_file, retstat, status);
  } else if (chosen_format == "BSL/OTOKO") {
    FIO_OUT_BSL(true, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                title, retstat, status);
  } else if (chosen_format == "CBF") {
    // No CBF writer: nothing is written, the user is told, and a script
    // that asked for the file has failed: a played macro ends, the command
    // stream goes on at its next line.
    IO_WRITE("WARNING: NOT PRESENTLY AVAILABLE", status);
    box({"NOT PRESENTLY AVAILABLE"}, status);
    int local = kStatusGood;
    // The call starts from a good status whatever the warning box returned, and what it sets is
    // dropped.
    io_script_refused("", local);
  } else if (chosen_format == "GSAS" || chosen_format == "PowderCIF") {
    // The conditional picks between two functions, so FIO_OUT_GSAS and FIO_OUT_POWDERCIF must keep
    // identical parameter lists; a change to one alone will not compile here.
    auto writer = chosen_format == "GSAS" ? FIO_OUT_GSAS : FIO_OUT_POWDERCIF;
    writer(true, file_name, chosen, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
           y_axis, data, variances, title, xlabel, ylabel, zlabel, variances_exist, output_file,
           retstat, status);
  }
}

}  // namespace

std::vector<std::string> fio_output_companions(std::string_view format, const std::string& name,
                                               int& status) {
  if (status != kStatusGood || io_trim(format) != "BSL/OTOKO") return {};
  int retstat = 0;
  std::string data_file;
  fio_bsl_data_file_name(name, retstat, data_file, status);
  // A name from which no data file name can be made gives an empty list, not an error; a bad
  // status from the call is left in status for the caller.
  if (retstat != 0 || status != kStatusGood) return {};
  return {data_file};
}

void FIO_GUI_OUT(std::string_view file_name, std::string_view format, bool chosen,
                 int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, const float* data,
                 const float* variances, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                 float /*wavelength*/, float /*sample_distance*/, float xpixsize,
                 float ypixsize, std::string& output_file, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_GUI_OUT V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  // The width is tested before the height, so with both at 0 the caller gets kFioBase + 1. Nothing
  // has been run or changed at this point.
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  const std::string chosen_format = io_trim(format);
  // Created before the first round and handed to fio_say_written after the last, so it spans the
  // work of the writers.
  IoFilesWritten written;
  // A name chosen beforehand is every writer's own.
  std::optional<FioChosenOutput> named;
  // Held in an optional so that the object exists only for a chosen name, yet lives until the
  // function returns and so covers the whole of the rounds.
  if (chosen) named.emplace(std::string(io_trim(file_name)));
  // Each writer chooses its name and asks about it itself.  Given up at
  // that question (never asked of a script), the name given is offered
  // again; the line that nothing was written waits for the menu, with the
  // line of what the next round writes.  A name chosen beforehand (a file
  // of a series) is not offered: that file is left out.
  GsOutputRounds how;
  how.ask = false;
  how.blank_ends = false;
  how.offer_again = !chosen;
  std::string round_name;
  gs_output_rounds(
      how,
      [](bool again, std::string&, int&) {
        // Set at the start of each round, before the writer runs: false for a first offer, true
        // when the previous name was given up.
        FIO_GUI_OUTPUT_STATE.offering_again = again;
        return true;
      },
      [&](const std::string&, int& s) {
        // Reset for each round, so that the flag of a round given up cannot be taken for the
        // result of the next. Writers and branches that do not set it rely on this 0.
        retstat = 0;
        run_writer(file_name, chosen_format, chosen, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                   yendelm, x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
                   variances_exist, xpixsize, ypixsize, output_file, retstat, s);
      },
      round_name, status);
  // Cleared before the status is looked at, so that a failed output does not leave the next one
  // believing that it is offering a name again.
  FIO_GUI_OUTPUT_STATE.offering_again = false;
  if (status != kStatusGood) return;
  // A writer returns -1 when the user cancelled (a form, the file panel):
  // nothing was written and nothing failed.
  if (retstat == 1 || retstat == 2) IO_DBDB.OUTPUT_FAILED = true;
  if (retstat == 1) box({"OUTPUT FILE COULD NOT BE OPENED"}, status);
  if (retstat == 2) box({"ERROR OCCURRED DURING FILE OUTPUT"}, status);
  // A name chosen beforehand is one of a series, which sums its files up
  // in the window: the file's own line goes to the terminal.
  if (retstat == 0) fio_say_written(!chosen, chosen_format, written, status);
}

void FIO_GUI_OUTPUT(std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, const float* x_axis,
                    const float* y_axis, const float* data, const float* variances,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel,
                    std::string_view zlabel, bool variances_exist, float xpixsize,
                    float ypixsize, int& status) {
  constexpr const char* kPos = "Subroutine FIO_GUI_OUTPUT V0.10";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioGuiOutputState& state = FIO_GUI_OUTPUT_STATE;
  FIO_INP_OUTPUT(state.format, status);
  if (status == kStatusUserEscape) {
    // Cancelling the menu is a normal end: the escape becomes a good status and the writer is not
    // run. output_file and retstat in the state keep their values from the output before.
    status = kStatusGood;
    return;
  }
  if (status != kStatusGood) return;
  // Both start at -1 and ret is not looked at, so a missing key does not hold up the output.
  // FIO_GUI_OUT leaves these two parameters unnamed, so the values have no effect on the file.
  float wavelength = -1.0f, distance = -1.0f;
  int ret = 0;
  IO_INQ_RKEYVALUE("WAVELENGTH", wavelength, ret, status);
  IO_INQ_RKEYVALUE("SAMPLE_DISTANCE", distance, ret, status);
  // Passes CHOSEN false, so the writer asks for the name itself and one given up can be offered
  // again. The output name and retstat go straight into the saved state, where the name is there
  // for the next output.
  FIO_GUI_OUT(file_name, state.format, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
              yendelm, x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
              variances_exist, wavelength, distance, xpixsize, ypixsize, state.output_file,
              state.retstat, status);
}
