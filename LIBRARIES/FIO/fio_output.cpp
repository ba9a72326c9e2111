// The keyboard image output: the "FILE FORMAT" menu of OUTPUT DATA.
#include "fio_output.h"
#include "fio_replace.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fio_binary.h"
#include "fio_bsl.h"
#include "fio_cdd.h"
#include "fio_curvino.h"
#include "fio_rietveld.h"
#include "fio_powder_text.h"
#include "fio_spread.h"
#include "fio_fields.h"
#include "fio_huffman.h"
#include "fio_mar.h"
#include "fio_kytro.h"
#include "fio_tavro.h"
#include "fio_tiff.h"
#include "io.h"

// Runs the keyboard dialogue that picks an output format, then hands the image region to the
// matching writer. One table supplies the menu names, the help lines and an action; the answer is
// looked up there and the action selects a branch of the switch. The last choice, the header flag,
// the TIFF depth and the last return code live in this global, so they carry over from one call to
// the next. The remaining functions are helpers that expand an output path, report the data range
// and give finite scaling limits.
FioOutputState FIO_OUTPUT_STATE;

namespace {

// Two menu names may share one action, as "DUMP" and "BINARY (UNFORMATTED)" do, so the branch is
// picked by this value and not by the position in the menu.
enum class Action {
  kKytro,
  kCbf,
  kHeaderOn,
  kHeaderOff,
  kTiff,
  kBinary2,
  kBinary4,
  kDenzo,
  kTavro,
  kCdd,
  kCurvino,
  kGsas,
  kPowderCif,
  k3Cam,
  kMca,
  kSpread,
  kBsl,
  kHuffman
};

struct Item {
  const char* name;
  const char* help;
  Action action;
};

// The menu and its help are both built by walking this table, so row order is menu order and entry
// i of one matches entry i of the other. A new format needs a row here, an Action and a case in
// FIO_OUTPUT.
const Item kItems[] = {
    {"3CAM", "3CAM: 1-D powder diffraction format for input to CERIUS", Action::k3Cam},
    {"4-BYTE INTEGERS", "4-BYTE INTEGERS: Binary integer*4 output of active data region",
     Action::kBinary4},
    {"BINARY (UNFORMATTED)", "BINARY (UNFORMATTED): Simple dump of active data region",
     Action::kBinary2},
    {"BSL FORMAT", "BSL FORMAT: Daresbury SAXS format, based on Hamburg format",
     Action::kBsl},
    {"CBF", "CBF: Crystallographic Binary Format", Action::kCbf},
    {"CURVINO", "CURVINO: 1-D row or column output for X/Y graph plotting", Action::kCurvino},
    {"COMPRESSED DIFFRACTION DATA", "COMPRESSED DIFFRACTION DATA: Compacted diffraction data",
     Action::kCdd},
    {"DENZO MAR FORMAT", "DENZO MAR FORMAT: Experimental output format for DENZO",
     Action::kDenzo},
    {"DUMP", "DUMP: (Same as \"BINARY (UNFORMATTED)\"; backwards compatibility)",
     Action::kBinary2},
    {"KYTRO STANDARD FORMAT", "KYTRO STANDARD FORMAT: Self describing readable binary",
     Action::kKytro},
    {"GSAS", "GSAS: GSAS powder diffraction format", Action::kGsas},
    {"HEADER FILES", "HEADER FILES: Output ASCII header file with \"BINARY\" file",
     Action::kHeaderOn},
    {"HUFFMAN", "HUFFMAN: TEST ROUTINE FOR TESTING HUFFMAN CODING", Action::kHuffman},
    {"\"TAVRO\" FORMAT", "\"TAVRO\" FORMAT: TDF subset format file", Action::kTavro},
    {"MCA FORMAT", "MCA FORMAT: ASCII 8 columns per line g10.3 data only", Action::kMca},
    {"NO HEADER FILES", "NO HEADER FILES: No ASCII header files with \"BINARY\" files",
     Action::kHeaderOff},
    {"PowderCIF", "PowderCIF: ASCII CIF output using Powder CIF dictionary",
     Action::kPowderCif},
    {"SPREAD SHEET", "SPREAD SHEET: ASCII, one line of ADR in one record", Action::kSpread},
    {"TIFF INTEGERS", "TIFF INTEGERS: Simple 1 or 2-byte output (no compression)",
     Action::kTiff},
};
constexpr int kNumItems = static_cast<int>(sizeof kItems / sizeof kItems[0]);
// Adding or removing a row stops the build here until the number is changed; the comment in the
// header gives the same count.
static_assert(kNumItems == 19);

// Upper-cases both sides, since "PowderCIF" is stored in mixed case and would not match an
// upper-case answer otherwise. The result points into the static table, so it stays valid; null
// means that no row has this name.
const Item* find_item(const std::string& choice) {
  const std::string wanted = IO_UPPER(choice);
  for (const Item& item : kItems)
    if (IO_UPPER(item.name) == wanted) return &item;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& fio_output_menu() {
  // Built on the first call and kept, so the returned reference stays valid for the rest of the
  // run.
  static const std::vector<std::string> menu = [] {
    std::vector<std::string> v;
    for (const Item& item : kItems) v.emplace_back(item.name);
    return v;
  }();
  return menu;
}

const std::vector<std::string>& fio_output_menu_help() {
  static const std::vector<std::string> help = [] {
    std::vector<std::string> v;
    for (const Item& item : kItems) v.emplace_back(item.help);
    return v;
  }();
  return help;
}

void FIO_OUTPUT(std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                const float* data, const float* variances, std::string_view title,
                std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                bool variances_exist, float xpixsize, float ypixsize, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUTPUT V0.32";
  if (st_bad_entry(status, kPos)) return;
  // Both dimensions are checked before the menu, so a bad call asks the user nothing and leaves
  // the saved state as it was.
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioOutputState& state = FIO_OUTPUT_STATE;

  // The menu works on a copy: an answer that matches no row then leaves the remembered choice
  // untouched.
  std::string choice = state.choice;
  IO_MENU(true, "FILE FORMAT", kNumItems, fio_output_menu_help(), 1,
          {"Enter one of available choices"}, kNumItems, kNumItems, fio_output_menu(), choice,
          status);
  const Item* item = find_item(choice);
  // Stores the table's spelling, not the user's. This comes before the status test, so a
  // recognised name is remembered even when the menu returns a bad status.
  if (item != nullptr) state.choice = item->name;
  if (status != kStatusGood || item == nullptr) return;

  // A writer that returns a code says with it whether the file was written
  // (a user escape leaves the status bad; a NO to a question is no failure
  // and leaves the code alone).  TIFF and CDD have no code and say it
  // themselves.
  state.retstat = 0;
  IoFilesWritten written;
  switch (item->action) {
    case Action::kKytro:
      FIO_OUT_KYTRO(false, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                    x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
                    variances_exist, xpixsize, ypixsize, state.retstat, status);
      break;
    case Action::kTiff:
      FIO_OUT_TIFF(false, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                   title, xlabel, ylabel, zlabel, xpixsize, ypixsize, state.tiff_bits, status);
      break;
    case Action::kBinary2:
    case Action::kBinary4:
      // "4-BYTE INTEGERS" passes 4 here, while "BINARY (UNFORMATTED)" and "DUMP" pass 2. The
      // header flag is the one last set by the two header menu items.
      FIO_OUT_BINARY(false, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                     data, title, xlabel, ylabel, zlabel, xpixsize, ypixsize, state.header_file,
                     item->action == Action::kBinary4 ? 4 : 2, state.retstat, status);
      break;
    case Action::kDenzo:
      FIO_OUT_MAR(false, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                  state.retstat, status);
      break;
    case Action::kTavro:
      FIO_OUT_TAVRO(false, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                    state.retstat, status);
      break;
    case Action::kCdd:
      FIO_OUT_CDD(file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, title, status);
      break;
    case Action::kCurvino: {
      std::string output_file;
      // The second false says that no output name has been chosen yet; the name that comes back in
      // output_file is dropped at the end of the case.
      FIO_OUT_CURVINO(false, file_name, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                      yendelm, x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
                      variances_exist, output_file, state.retstat, status);
      break;
    }
    case Action::kGsas:
    case Action::kPowderCif: {
      std::string output_file;
      // Both writers must keep the same signature, or this conditional expression has no common
      // function pointer type.
      auto writer = item->action == Action::kGsas ? FIO_OUT_GSAS : FIO_OUT_POWDERCIF;
      writer(false, file_name, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
             x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel, variances_exist,
             output_file, state.retstat, status);
      break;
    }
    case Action::k3Cam:
      FIO_OUT_3CAM(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data,
                   variances, title, xlabel, ylabel, zlabel, variances_exist, status);
      break;
    case Action::kMca:
      FIO_OUT_MCA(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, status);
      break;
    case Action::kSpread: {
      std::string output_file;
      IO_OUTFILE(0, file_name, ".spr", "spread.spr", output_file, status);
      FIO_OUT_SPREAD(false, file_name, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                     yendelm, data, output_file, state.retstat, status);
      break;
    }
    case Action::kBsl:
      FIO_OUT_BSL(false, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                  title, state.retstat, status);
      break;
    case Action::kHuffman:
      FIO_OUT_HUFFMAN(false, file_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                      data, state.retstat, status);
      break;
    case Action::kCbf:
      IO_WRITE("WARNING: NOT PRESENTLY AVAILABLE", status);
      // Nothing is written: a script that asked for the file failed.
      io_count_script_failure();
      break;
    case Action::kHeaderOn:
      // Only switches the flag for later binary output in this run; no writer is called.
      state.header_file = true;
      break;
    case Action::kHeaderOff:
      state.header_file = false;
      break;
  }
  // A user escape leaves the status bad, so it does not count as a failed output; a good status
  // with a code of 1 or 2 does.
  if (status == kStatusGood && state.retstat > 0) IO_DBDB.OUTPUT_FAILED = true;
  if (state.retstat == 0) fio_say_written(false, item->name, written, status);
}

bool fio_output_path(const std::string& name, std::string& path, int& status) {
  int trans = 0;
  IO_TRANS_PATH(name, trans, path, status);
  // The two false returns differ for the caller: here the status is already bad, whereas a
  // non-zero trans gets a warning instead.
  if (status != kStatusGood) return false;
  if (trans == 0) return true;
  IO_WRITE("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
  return false;
}

void fio_range_lines(float minimum, float maximum, int& status) {
  IO_WRITE("INFO: Data minimum value = " + fio_field_g(minimum, 14, 7), status);
  IO_WRITE("INFO: Data maximum value = " + fio_field_g(maximum, 14, 7), status);
}

void fio_finite_extremes(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                         const float* data, float& minimum, float& maximum) {
  constexpr float kLimit = 1.7e38f;
  // The region is scanned only when a limit is infinite or NaN; two finite limits go straight to
  // the clamp.
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) {
    // Starting with lo above hi lets the first finite value set both, and lo > hi afterwards means
    // that none was found.
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int y = ystrelm; y <= yendelm; ++y) {
      // Region coordinates count from 1 and rows are xmaxdat apart: with xmaxdat 4, the point x =
      // 2, y = 3 is data[8 + 1]. Widening before the multiplication keeps large images from
      // overflowing int.
      const float* row = data + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat);
      for (int x = xstrelm; x <= xendelm; ++x) {
        const float v = row[x - 1];
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    if (lo > hi) lo = hi = 0.0f;
    // Each limit is replaced on its own. For values -inf, 2 and 7 with limits -inf and 7, the
    // minimum becomes 2 and the maximum stays 7.
    if (!std::isfinite(minimum)) minimum = lo;
    if (!std::isfinite(maximum)) maximum = hi;
  }
  // Finite limits are cut too, 3e38 becoming 1.7e38. The difference of the two is then at most
  // about 3.4e38, which still fits in a float. NaN would pass through clamp, so the replacement
  // has to come first.
  minimum = std::clamp(minimum, -kLimit, kLimit);
  maximum = std::clamp(maximum, -kLimit, kLimit);
}
