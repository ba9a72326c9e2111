// The keyboard image input: the "FILE FORMAT" menu of INPUT DATA.
#include "fio_input.h"

#include <cstddef>
#include <filesystem>
#include <system_error>

#include "fio_binary.h"
#include "fio_bruker.h"
#include "fio_bsl.h"
#include "fio_ccd.h"
#include "fio_cdd.h"
#include "fio_columns.h"
#include "fio_curvino.h"
#include "fio_gas.h"
#include "fio_huffman.h"
#include "fio_imageplate.h"
#include "fio_kytro.h"
#include "fio_mar.h"
#include "fio_pds.h"
#include "fio_spread.h"
#include "fio_tavro.h"
#include "fio_tiff.h"
#include "fio_streams.h"
#include "fio_unknown.h"
#include "fio_zolv.h"
#include "io.h"
#include "io_data_files.h"
#include "io_utf8.h"

FioInputState FIO_INPUT_STATE;

namespace {

constexpr float kNoOverload = 1.7e38f;

// What FIO_INPUT does for an item.
enum class Action {
  kList,         // "?": the help lines, then the menu again
  kHelp,         // the help text; the input counts as failed
  kRemoved,      // a format whose support was removed
  kKytro,        // the program's own file
  kTdfNotice,    // the TDF notice, then the TAVRO reader
  kAdsc,         // ADSC detector
  kCdd,          // Compressed Diffraction Data
  kImageQuant,   // ImageQuant: TIFF mirrored in X, square-root coded
  kTiff,         // grey-scale TIFF
  kBinary,       // raw binary described by the user
  kBruker,       // Bruker area-detector frame
  kUnknown,      // layout deduced from the bytes
  kMar,          // MAR image plate, either form
  kMarNote,      // the same after a note
  kMarPacked,    // MAR, the older form packed
  kRaxis,        // Rigaku R-AXIS
  kDip2000,      // MAC Science DIP-2000
  kFuji,         // Fuji BAS-2000 header and pixels
  kPrinceton,    // Princeton Instruments CCD
  kHamamatsu,    // Hamamatsu Photonics CCD
  kPhotometrics, // Photometrics CCD
  kColumns,      // X/Y columns of a text file, as one row
  kTextImage,    // an image of numbers in a text file
  kPds,          // PDS powder scan, as one row
  kCurvino,      // CURVINO X/Y curve, as one row
  kUser,         // values typed at the keyboard
  kZolv,         // one-byte pixels, re-binned
  kGas,          // gas detector header and histogram memory
  kBsl,          // BSL header and data-set file
  kHuffman,      // Huffman-coded 16-bit image
};

struct Item {
  const char* name;
  const char* help;
  Action action;
  // Over-load value saved after the reader; a negative value: the reader's
  // own (or none known).
  float overload;
};

constexpr float kReader = -1.0f;

const Item kItems[] = {
    {"?", "?: List of available formats and commands", Action::kList, kReader},
    {"1-D ASCII FREE FORMAT", "1-D ASCII FREE FORMAT: Flexible input of 1-D text data",
     Action::kColumns, kNoOverload},
    {"2-D ASCII FREE FORMAT", "2-D ASCII FREE FORMAT: Flexible input of 2-D text data",
     Action::kTextImage, kNoOverload},
    {"ADSC DETECTOR FORMAT", "ADSC DETECTOR FORMAT: Keyword-value header and binary data",
     Action::kAdsc, kReader},
    {"BINARY (UNFORMATTED)", "BINARY (UNFORMATTED): Flexible interactive input of data",
     Action::kBinary, kReader},
    {"BRUKER FORMAT", "BRUKER FORMAT: Bruker Area Detector Frame Data format",
     Action::kBruker, kReader},
    {"BSL FORMAT", "BSL FORMAT: Daresbury SAXS format, based on Hamburg format",
     Action::kBsl, kReader},
    {"CURVINO FORMAT", "CURVINO FORMAT: Simple ASCII X/Y column format data",
     Action::kCurvino, kNoOverload},
    {"COMPRESSED DIFFRACTION DATA", "COMPRESSED DIFFRACTION DATA: Compacted diffraction data",
     Action::kCdd, 65534.5f},
    {"DIP-2000 (MAC SCIENCE)", "DIP-2000 (MAC SCIENCE): 2500*2500 Integer*2 special format",
     Action::kDip2000, 131071.5f},
    {"TOLM DATA FORMAT", "TOLM DATA FORMAT: TOLM binary, self describing format",
     Action::kTdfNotice, kReader},
    {"KYTRO STANDARD FORMAT", "KYTRO STANDARD FORMAT: Self describing readable binary",
     Action::kKytro, kReader},
    // No over-load value in the file: a fixed one, never the previous
    // file's.
    {"FUJI BAS-2000", "FUJI BAS-2000: Fuji image plate scanners (also BAS-1500)",
     Action::kFuji, kNoOverload},
    {"GAS 2-D DETECTOR (TOLM)", "GAS 2-D DETECTOR (TOLM): Raw format used on the beam-lines",
     Action::kGas, kNoOverload},
    {"HAMAMATSU PHOTONICS", "HAMAMATSU PHOTONICS: C4880 CCD detector format",
     Action::kHamamatsu, 65534.5f},
    {"HELP", "HELP: Information on the usage of the various formats", Action::kHelp, kReader},
    {"HUFFMAN", "HUFFMAN: TEST ROUTINE FOR TESTING HUFFMAN CODING", Action::kHuffman,
     65534.5f},
    {"IMAGEQUANT", "IMAGEQUANT: IMAGEQUANT TIFF based format (Molecular Dynamics)",
     Action::kImageQuant, 99999.5f},
    {"TAVRO", "TAVRO: Simplified sub-set of \"TDF\"", Action::kTdfNotice, kReader},
    {"MAR RESEARCH FORMAT", "MAR RESEARCH FORMAT: \"image\" format for on-line IP systems",
     Action::kMarNote, 131071.5f},
    {"MAR-PCK FORMAT", "MAR-PCK FORMAT: Compressed old Mar format", Action::kMarPacked,
     131071.5f},
    {"NEW MAR CODE", "NEW MAR CODE: Same as \"MAR RESEARCH FORMAT\"", Action::kMar,
     131071.5f},
    {"PDS FORMAT", "PDS FORMAT: \"Powder Diffraction Standard\" format file",
     Action::kPds, kNoOverload},
    {"PHOTOMETRICS CCD FORMAT", "PHOTOMETRICS CCD FORMAT: X-ray Image intensifier system",
     Action::kPhotometrics, 16382.5f},
    {"PMC FORMAT", "PMC FORMAT: PhotoMetrics Compressed XRII/CCD data", Action::kRemoved,
     kReader},
    {"PRINCETON CCD FORMAT", "PRINCETON CCD FORMAT: X-ray Image intensifier system",
     Action::kPrinceton, 65534.5f},
    {"RIGAKU R-AXIS", "RIGAKU R-AXIS: Riguka image plate scanner format", Action::kRaxis,
     kNoOverload},
    {"TIFF", "TIFF: Limited TIFF input (compressed data not supported)", Action::kTiff,
     kNoOverload},
    {"UNKNOWN", "UNKNOWN: Try to deduce format (not on compressed image data)",
     Action::kUnknown, kNoOverload},
    {"USER INTENSITIES", "USER INTENSITIES: Keyboard input of data values", Action::kUser,
     kNoOverload},
    {"ZOLV FORMAT", "ZOLV FORMAT: Simple byte format", Action::kZolv, 254.5f},
};
constexpr int kNumItems = static_cast<int>(sizeof kItems / sizeof kItems[0]);
static_assert(kNumItems == 31);

const Item* find_item(const std::string& choice) {
  const std::string wanted = IO_UPPER(choice);
  for (const Item& item : kItems)
    if (IO_UPPER(item.name) == wanted) return &item;
  return nullptr;
}

// The first call's proposal, by the size of the program arrays.
std::string default_format(int xmaxdat, int ymaxdat) {
  switch (xmaxdat) {
    case 512: return "GAS 2-D DETECTOR (TOLM)";
    case 1024: return "PHOTOMETRICS CCD FORMAT";
    case 1152: return "IMAGEQUANT";
    case 1200: return "NEW MAR CODE";
    case 1242: return "PRINCETON CCD FORMAT";
    case 2000: return "NEW MAR CODE";
    case 2048: return "FUJI BAS-2000";
    case 2304: return "IMAGEQUANT";
    case 3000: return "RIGAKU R-AXIS";
    default: return ymaxdat == 1 ? "1-D ASCII FREE FORMAT" : "KYTRO STANDARD FORMAT";
  }
}

void tdf_notice(int& status) {
  static const char* const kLines[] = {
      "INFO: Problems caused by  the  \"TOLM data format\"  are unfortunately far too",
      "      common.  The orginal software available  from  the  TOLM  is  far  too",
      "      bugged to  be usable.  It  is  not available for many of the operating",
      "      systems on which KYTRO is required to run,  and  users use.  Therefore",
      "      I  (and others) have written their own input routines.  However,  this",
      "      is  only  a partial solution.  This is because the \"format\" is totally",
      "      inadequately  defined,   and   even   where  defined  there  are  huge",
      "      differences between the written format and the files actually produced.",
      "      It  is  also  an  unnecessarily complicated format  with  certain data",
      "      compression schemes almost totally undefined.  Therefore this code has",
      "      only been written to input a small subset of the possible file formats",
      "      which could be produced.  In particular all header information must be",
      "      found before the image data, and data compression is not supported."};
  IO_WRITE(" ", status);
  for (const char* line : kLines) IO_WRITE(line, status);
  IO_WRITE(" ", status);
  IO_WRITE("INFO: imgCIF/CBF is a format developed with support of the IUCr,", status);
  IO_WRITE("      to try to end this sort of problem.", status);
}

void framed_warning(const char* text, int& status) {
  constexpr const char* kFrame =
      "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING";
  IO_WRITE(kFrame, status);
  IO_WRITE(" ", status);
  IO_WRITE(text, status);
  IO_WRITE(" ", status);
  IO_WRITE(kFrame, status);
}

}  // namespace

void fio_pixel_axes(int xnumdat, int ynumdat, float* x_axis, float* y_axis, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel) {
  for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
  for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
  xlabel = "Columns";
  ylabel = "Rows";
  zlabel = "Intensity";
}

std::string fio_file_title(std::string_view file_name) {
  constexpr std::size_t kTitleLength = 80;
  std::string name;
  int status = kStatusGood;
  IO_NODIRPATH(file_name, name, status);
  if (name.size() <= kTitleLength) return name;
  // A character of several bytes (UTF-8) that the cut would halve is left
  // out whole.
  return io_cut(name, io_letter_start(name, kTitleLength));
}

bool fio_open_input(bool ask, std::string_view prompt, std::string_view help,
                    std::string_view again, bool retry_only_absent, std::string& file_name,
                    std::string& path, int& stream_id, int& retstat, int& status) {
  int ret = 0;
  if (!ask) {
    path = io_trim(file_name);
    FIO_FILEOPEN(path, "READ", ret, stream_id, status);
    if (status != kStatusGood) return false;
    if (ret != 0) retstat = ret;
    return ret == 0;
  }
  for (;;) {
    IO_INPC(true, prompt, 1, {std::string(help)}, 1, {"Unacceptable input"}, 11, file_name,
            status);
    if (status != kStatusGood) return false;
    int trans = 0;
    IO_TRANS_PATH(file_name, trans, path, status);
    if (status != kStatusGood) return false;
    if (trans == 0) {
      FIO_FILEOPEN(path, "READ", ret, stream_id, status);
      if (status != kStatusGood) return false;
      if (ret == 0) break;
      if (retry_only_absent && ret != 3) {
        retstat = ret;
        return false;
      }
    }
    if (io_open_failed_in_script(file_name, status)) {
      retstat = ret != 0 ? ret : 1;
      return false;
    }
    io_retype_name(again, status);
  }
  file_name = path;
  return true;
}

const std::vector<std::string>& fio_input_menu() {
  static const std::vector<std::string> menu = [] {
    std::vector<std::string> v;
    for (const Item& item : kItems) v.emplace_back(item.name);
    return v;
  }();
  return menu;
}

const std::vector<std::string>& fio_input_menu_help() {
  static const std::vector<std::string> help = [] {
    std::vector<std::string> v;
    for (const Item& item : kItems) v.emplace_back(item.help);
    return v;
  }();
  return help;
}

namespace {

// The file name the reader for ACTION asked for: some keep their own.
const std::string& name_asked(Action action, const std::string& file_name) {
  switch (action) {
    case Action::kCdd: return FIO_CDD_STATE.input_name;
    case Action::kColumns: return FIO_FREEFORMAT_STATE.file_name;
    case Action::kTextImage: return FIO_2DASCII_STATE.input_name;
    case Action::kPds: return FIO_PDS_STATE.input_name;
    case Action::kCurvino: return FIO_CURVINO_STATE.input_name;
    case Action::kGas: return FIO_GAS_STATE.file_name;
    case Action::kDip2000: return FIO_DIP2000_STATE.file_name;
    case Action::kHuffman: return FIO_HUFFMAN_STATE.input_name;
    case Action::kZolv: return FIO_ZOLV_STATE.file_name;
    case Action::kUnknown: return FIO_UNKNOWN_STATE.file_name;
    default: return file_name;
  }
}

}  // namespace

FioDialogueMark::FioDialogueMark()
    : escapes(IO_DBDB.USER_ESCAPES),
      files_not_read(IO_DBDB.FILES_NOT_READ),
      macro_played(IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM),
      script_failure_said(IO_DBDB.SCRIPT_MACRO_ENDED || IO_DBDB.SCRIPT_COMMAND_CANCELLED),
      input_ended(IO_CONSOLE.ended_at_prompt) {}

bool FioDialogueMark::script_failure_said_since() const {
  return !script_failure_said && (IO_DBDB.SCRIPT_MACRO_ENDED || IO_DBDB.SCRIPT_COMMAND_CANCELLED);
}

void fio_input_cancelled(const std::string& file_name, const FioDialogueMark& mark) {
  if (IO_CONSOLE.ended_at_prompt && !mark.input_ended) return;
  // A played macro that ended during the input said so as it ended.
  if (mark.macro_played && !IO_DBDB.MACRO_INPUT) return;
  if (mark.script_failure_said_since()) return;
  const std::string what =
      file_name.empty() ? std::string("The input") : "The input of " + file_name;
  int local = kStatusGood;
  if (IO_DBDB.USER_ESCAPES != mark.escapes && IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM) {
    io_script_refused(what + " was cancelled by the user escape", local);
    return;
  }
  IO_WRITE("INFO: " + what + " was cancelled", local);
}

bool fio_image_refused(const std::string& file_name, std::string_view reason, int& status) {
  std::string said;
  if (io_read_failure_reason(file_name).empty()) {
    std::string path;
    int trans = 0;
    int local = kStatusGood;
    IO_TRANS_PATH(io_trim(file_name), trans, path, local);
    std::error_code error;
    const bool empty = std::filesystem::file_size(path, error) == 0 && !error;
    said = empty ? std::string("the file is empty") : std::string(reason);
  }
  return io_file_not_read(file_name, said, status);
}

bool fio_image_not_read(const std::string& file_name, std::string_view format_words,
                        int& status) {
  return fio_image_refused(file_name,
                           "it is not an image that can be input " + std::string(format_words),
                           status);
}

void FIO_INPUT(int xmaxdat, int ymaxdat, std::string& file_name, bool& variances_exist,
               bool& data_defined, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis,
               float* data, float* variances, std::string& title, std::string& xlabel,
               std::string& ylabel, std::string& zlabel, float& xpixsize, float& ypixsize,
               int& status) {
  constexpr const char* kPos = "Subroutine FIO_INPUT V0.55";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioInputState& state = FIO_INPUT_STATE;
  // A file that could not be read may have ended the macro already
  // (io_file_not_read): the message below is written all the same.
  const FioDialogueMark mark;
  const bool macro_played = mark.macro_played;
  const bool sequence_running = IO_DBDB.SEQUENCE_RUNNING;
  const long reported_before = mark.files_not_read;
  const long escapes_before = mark.escapes;
  // The files the reader opened: a user escape after it opened its file
  // (at the image number) names the file, as the window's input does.
  const IoFilesRead opened;
  if (state.first_call) {
    state.first_call = false;
    state.choice = default_format(xmaxdat, ymaxdat);
  }

  int retstat = 0;
  const Item* item = nullptr;
  for (;;) {
    const std::string remembered = state.choice;
    std::string choice = state.choice;
    IO_MENU(true, "FILE FORMAT", kNumItems, fio_input_menu_help(), 1,
            {"Enter one of available choices"}, kNumItems, kNumItems, fio_input_menu(), choice,
            status);
    item = find_item(choice);
    if (item != nullptr) state.choice = item->name;
    if (status != kStatusGood) break;
    if (item == nullptr || item->action != Action::kList) break;
    IO_TEXT(kNumItems, fio_input_menu_help(), status);
    state.choice = remembered;
  }

  // The readers fill a size of their own, 0 until they succeed: an earlier
  // size never passes for a success, and a failure leaves the caller's.
  int nx = 0, ny = 0;
  if (status == kStatusGood && item != nullptr) {
    float overload = state.overload_value;
    switch (item->action) {
      case Action::kKytro:
        FIO_IN_KYTRO(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx,
                     ny, x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
                     xpixsize, ypixsize, overload, status);
        break;
      case Action::kImageQuant:
      case Action::kTiff: {
        const bool iq = item->action == Action::kImageQuant;
        FIO_IN_IQ(false, true, iq, iq, xmaxdat, ymaxdat, variances_exist, file_name, retstat,
                  nx, ny, x_axis, y_axis, data, variances, title, xlabel, ylabel,
                  zlabel, status);
        break;
      }
      case Action::kBinary:
        FIO_IN_BINARY(false, true, xmaxdat, ymaxdat, variances_exist, file_name, retstat,
                      nx, ny, x_axis, y_axis, data, variances, title, xlabel, ylabel,
                      zlabel, xpixsize, ypixsize, overload, status);
        break;
      case Action::kBruker:
        FIO_IN_BRUKER(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx,
                      ny, x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
                      xpixsize, ypixsize, overload, status);
        break;
      case Action::kMarNote:
        IO_WRITE("NOTE: USING NEW INPUT CODE", status);
        [[fallthrough]];
      case Action::kMar:
      case Action::kMarPacked:
        FIO_IN_MAR(false, item->action == Action::kMarPacked, xmaxdat, ymaxdat, variances_exist,
                   file_name, retstat, nx, ny, x_axis, y_axis, data, variances, title, xlabel,
                   ylabel, zlabel, xpixsize, ypixsize, status);
        break;
      case Action::kRaxis:
        FIO_IN_RAXIS(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny,
                     x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel, xpixsize,
                     ypixsize, overload, status);
        break;
      case Action::kDip2000:
        FIO_IN_DIP2000(xmaxdat, ymaxdat, variances_exist, nx, ny, x_axis, y_axis, data,
                       variances, title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kFuji:
        FIO_IN_BAS2000(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny,
                       x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel, xpixsize,
                       ypixsize, status);
        break;
      case Action::kPrinceton:
        FIO_IN_PRINCETON(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny,
                         x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kHamamatsu:
        FIO_IN_HAMAMATSU(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny,
                         x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kPhotometrics:
        FIO_IN_PHOTOMETRICS(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx,
                            ny, x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
                            status);
        break;
      case Action::kColumns: {
        // The file read becomes the title; an empty one: nothing was read.
        std::string read_name;
        int n = xnumdat;
        FIO_IN_FREEFORMAT("Enter name of file containing 1-D data", xmaxdat, n, x_axis, data,
                          read_name, status);
        if (status != kStatusGood || read_name.empty()) {
          retstat = 1;
          break;
        }
        nx = n;
        ny = 1;
        y_axis[0] = 0.5f;
        title = fio_file_title(read_name);
        xlabel = "X-axis";
        ylabel.clear();
        zlabel = "Intensity";
        break;
      }
      case Action::kTextImage:
        FIO_IN_2DASCII(xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny, x_axis,
                       y_axis, data, variances, title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kPds:
      case Action::kCurvino:
        if (item->action == Action::kPds)
          FIO_IN_PDS(false, xmaxdat, variances_exist, file_name, retstat, nx, x_axis, data,
                     variances, title, xlabel, zlabel, xpixsize, status);
        else
          FIO_IN_CURVINO(false, xmaxdat, variances_exist, file_name, retstat, nx, x_axis, data,
                         variances, title, xlabel, zlabel, xpixsize, status);
        if (retstat == 0 && status == kStatusGood) {
          ny = 1;
          y_axis[0] = 0.5f;
          ylabel.clear();
        }
        break;
      case Action::kUser:
        FIO_IN_USER(xmaxdat, ymaxdat, variances_exist, nx, ny, x_axis, y_axis, data, variances,
                     title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kGas:
        FIO_IN_GAS2D(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny,
                     x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kBsl:
        FIO_IN_BSL(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny, x_axis,
                   y_axis, data, variances, title, xlabel, ylabel, zlabel, overload, status);
        break;
      case Action::kHuffman:
        FIO_IN_HUFFMAN(xmaxdat, ymaxdat, variances_exist, nx, ny, x_axis, y_axis, data, variances,
                       title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kZolv:
        FIO_IN_ZOLV(xmaxdat, ymaxdat, variances_exist, nx, ny, x_axis, y_axis, data, variances,
                    title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kUnknown:
        FIO_IN_UNKNOWN(xmaxdat, ymaxdat, variances_exist, nx, ny, x_axis, y_axis, data,
                       variances, title, xlabel, ylabel, zlabel, status);
        break;
      case Action::kHelp:
        FIO_IN_HELP(false, status);
        retstat = 1;
        break;
      case Action::kRemoved:
        IO_WRITE("WARNING: Format support removed", status);
        retstat = 1;
        break;
      case Action::kTdfNotice:
        if (!state.tdf_notice_shown) {
          tdf_notice(status);
          state.tdf_notice_shown = true;
        }
        IO_WRITE(" ", status);
        FIO_IN_TAVRO(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny, x_axis,
                     y_axis, data, variances, title, xlabel, ylabel, zlabel, xpixsize, ypixsize,
                     overload, status);
        break;
      case Action::kAdsc:
        FIO_IN_ADSC(false, xmaxdat, ymaxdat, variances_exist, file_name, retstat, nx, ny, x_axis,
                    y_axis, data, variances, title, xlabel, ylabel, zlabel, xpixsize, ypixsize,
                    overload, status);
        break;
      case Action::kCdd:
        FIO_IN_CDD(xmaxdat, ymaxdat, variances_exist, nx, ny, x_axis, y_axis, data, variances,
                   title, xlabel, ylabel, zlabel, status);
        retstat = nx > 0 && ny > 0 ? 0 : 1;
        break;
      case Action::kList:
        retstat = 1;
        break;
    }
    if (retstat == 0) state.overload_value = item->overload >= 0.0f ? item->overload : overload;
  } else {
    retstat = 1;
  }

  if (retstat == 0 && nx > 0 && ny > 0 && status == kStatusGood) {
    xnumdat = nx;
    ynumdat = ny;
    data_defined = true;
    FIO_OVERRIDE_GEOMETRY(xpixsize, ypixsize, status);
    int ret = 0;
    IO_SET_RKEYVALUE("#OVERLOAD_VALUE", state.overload_value, ret, status);
    const std::string format = io_trim(item->name);
    IO_SET_KEYVALUE("#INPUT_FORMAT", static_cast<int>(format.size()), format, ret, status);
    return;
  }

  // Failure: the data are undefined; a played macro or a running sequence
  // ends (also with a bad status, when no message can be written).
  data_defined = false;
  // A file named and not read is named with the reason, unless its reader
  // did so already; the user's escape (also one a reader handled and set
  // good again), a script's answer refused in a line of its own (a name
  // too long, or holding a NUL byte) and the choices that read no file have
  // nothing to name.
  const bool reads_file = item != nullptr && item->action != Action::kHelp &&
                          item->action != Action::kList && item->action != Action::kRemoved &&
                          item->action != Action::kUser;
  const bool escaped = status == kStatusUserEscape || IO_DBDB.USER_ESCAPES != escapes_before;
  if (reads_file && escaped && !opened.names().empty())
    fio_input_cancelled(name_asked(item->action, file_name), mark);
  if (reads_file && !escaped && !mark.script_failure_said_since() &&
      IO_DBDB.FILES_NOT_READ == reported_before) {
    int local = kStatusGood;
    fio_image_not_read(name_asked(item->action, file_name),
                       "in the format " + io_trim(item->name), local);
  }
  // Commands read from standard input go on: only a played macro ends.
  // The macro's end, when the file was named above, has been said already:
  // it is said once.
  if (macro_played && IO_DBDB.MACRO_INPUT) {
    framed_warning("WARNING: File input failed during a macro. Macro automatically terminated.",
                   status);
    int local = kStatusGood;
    io_abandon_macro(local);
  }
  // The macro's end, when the file was named above, has ended the
  // sequence already and said so: it is said once.
  if (sequence_running && IO_DBDB.SEQUENCE_RUNNING) {
    framed_warning("WARNING: File input failed during a sequence. Sequence terminated.", status);
    IO_DBDB.SEQUENCE_RUNNING = false;
  }
}
