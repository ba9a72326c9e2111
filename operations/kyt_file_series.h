// Numbered file series: their graphical definition, the region menu on the
// first image, and the series commands of the FILE SERIES menu.
//
// KYT_DEF_FS reads the first image of a series into the current data (the
// file selection, then "FILE O.K." until the user accepts it), asks for the
// last file and deduces the series from the two names (IO_FILESEQUENCE);
// the step may then be entered.  Every series command reads the further
// files by name, in order, without questions:
//
//   KytFileSeries series;
//   int retstat = 0;
//   KYT_DEF_FS(true, flags.VARIANCES_EXIST, data, series, retstat, status);
//   if (retstat != 0) return;
//   for (int k = 1; k < series.count(); ++k) {
//     std::string name;
//     if (!series.name(series.number(k), name, status)) ...;
//   }
//
// While image k of a series is worked on, the bytes of image k + 1 are read
// from disk in the background (KytSeriesReadAhead); its reader then parses
// them from memory when its turn comes, so that messages and questions keep
// the order of the plain loop.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kyt_arrays.h"

// A numbered file series as KYT_DEF_FS defines it.
struct KytFileSeries {
  std::string first_file;  // with its directory
  std::string last_file;
  int start = 1;            // number in the first name
  int end = 1;              // number in the last name
  int step = 1;             // negative when the numbers count down
  std::string prefix;       // name before the number
  bool variable = false;    // the two numbers have different widths
  int digits = 0;           // width of a fixed-width number
  std::string postfix;      // after the number, before the first "."
  std::string extension;    // from that "." on ("" when none)

  // Everything that follows the number: the trimmed postfix and extension.
  std::string tail() const;
  // Files in the series: (end - start + step) / step, 0 when not positive.
  int count() const;
  // The number of file K (0 for the first).
  int number(int k) const { return start + k * step; }
  // The name of file NUMBER; false (a warning written) when it cannot be
  // built.
  bool name(int number, std::string& file_name, int& status) const;
  // "first to last" of the names without their directories.
  std::string title(int& status) const;
  // The extension of the images without its ".": what follows the last "."
  // of the first name (after its directory), the part a new extension
  // replaces.
  std::string image_extension() const;
};

// Defines a series.  RETSTAT 0 a series is defined (the first image is the
// current data, its region of interest the whole image); -2 no first image
// was read (nothing changed but the status of the selection); any other
// value: the series could not be deduced from the two names (warning box
// "COULD NOT DEDUCE REQUIRED FILE SEQUENCE"; the first image stays, and a
// played macro ends there, kyt_item_refused).  With
// ASK_STEP the step is asked, 1 to |last - first| + 1, keeping the sign of
// the deduced step.  VARIANCES_EXIST is set by the first image's input.
void KYT_DEF_FS(bool ask_step, bool& variances_exist, DataDescriptor& data, KytFileSeries& series,
                int& retstat, int& status);

// "KYTRO: REGION OF INTEREST MENU" over the current data: EXIT, ?, HELP,
// UN-ZOOM, FULL, ZOOM IN; a click beside the buttons shows the value under
// it.  The region chosen is left in DATA's extent; PRINT_TYPE becomes
// "image".  Codes 1, 2 for an array dimension below 1; 5, 6 for a region
// end outside the arrays or before its start.
void KYT_GUI_ROI(DataDescriptor& data, std::string& print_type, int& status);

// The region menu's help text: in a message box in text font 2 (GUI) or
// through the terminal pager.  Nothing with a bad status.
void KYT_GUI_ROIHELP(bool gui, int& status);
const std::vector<std::string>& kyt_gui_roi_help_text();

// The series commands of the FILE SERIES menu.  Each defines the series
// itself (a cancelled or undeducible series ends it with the status as it
// is); a file that cannot be input leaves its share of the result empty
// with "WARNING: File not input: " and its name, and the loop goes on.  A
// later image of another size than the first counts as not input.  The
// result is the current data, defined.  Codes 1, 2 for an array dimension
// below 1.

// AVERAGE (AVERAGE true) and SUMMATION: the images added element by element,
// divided by the number input for AVERAGE.
void KYT_AVERAGE(bool average, ProgramFlags& flags, DataDescriptor& data, int& status);

// COMPOSITE: every image (optionally less a background image, optionally
// over a region chosen on the first) re-binned into one tile of a mosaic;
// when the mosaic does not fit the program arrays the user may have them
// replaced by bigger ones.
void KYT_COMPOSITE(ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                   int& status);

// INPUT (1-D): one row of every image, row c of the result from file c,
// read through the memory.  Needs the memory arrays.
void KYT_FSINPUT(ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                 int& status);

// INTEGRATE: every image corrected (dark current, flat field, spatial
// distortion, each optional), masked by the current mask and integrated
// over all azimuths; row k of the result is the scan of file k, optionally
// also saved to a file named after its image.  Needs the memory arrays.
void KYT_FSINTEGRATE(ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                     int& status);

// One further image of a series, read by name in the format of the first
// (no questions) into DATA, X_AXIS and Y_AXIS, declared XMAXDAT x YMAXDAT;
// its size comes back in XNUMDAT, YNUMDAT and its title, labels and pixel
// sizes in INTO (whose extent is not touched).  True, with "INFO: Input "
// and the name, when it was read; false when it was not (the reader has
// said why; the status is good again).
bool kyt_series_input(const std::string& file_name, int xmaxdat, int ymaxdat, float* data,
                      float* x_axis, float* y_axis, DataDescriptor& into, int& xnumdat,
                      int& ynumdat, int& status);
// The images of a series left out, the one step of every operation that
// reads a series: each named once, on one line with its reason
// ("WARNING: File not input: NAME: REASON"), and counted; at the end of
// the run the count is said and the run fails (exit status 1).
class KytSeriesNotInput {
 public:
  // Image NAME left out for REASON; without one, the system's reason the
  // file cannot be read, else that it could not be input in the format of
  // the first image.  A NAME that could not be built (its own line says
  // so) is counted only.
  void image(const std::string& name, std::string reason, int& status);
  // True when XNUMDAT x YNUMDAT is FIRST_X x FIRST_Y; else image NAME is
  // left out for its size.
  bool same_size(const std::string& name, int xnumdat, int ynumdat, int first_x, int first_y,
                 int& status);
  int count() const { return count_; }
  // "WARNING: Images of the series not input: n of N" (N images in the
  // series) and the run failed, when any was left out.
  void finish(int n, int& status) const;

 private:
  int count_ = 0;
};
// "WARNING: " WHAT, LEFT_OUT " of " N on the terminal and in the window,
// and the run failed; nothing when LEFT_OUT is 0.
void kyt_series_left_out(std::string_view what, int left_out, int n, int& status);

// The extension of the output files a series names after its images (the
// scans of FILE SERIES / INTEGRATE, a sequence's "#OUT"), asked in the
// window with the entry box TITLE, PROMPT and HELP, EXTENSION offered and
// given back.  Refused with a warning box and asked again: an empty
// extension and the images' own IMAGE_EXTENSION (case and a leading "."
// aside), "THE EXTENSION MUST DIFFER FROM THAT OF THE IMAGES"; and, when
// REPLACED_INPUT is given, an extension for which it names an input that
// an output would replace, "AN OUTPUT WOULD REPLACE AN INPUT FILE:" and the
// name.  Each refusal has its line on the terminal, naming the extension
// and the reason ("The extension TIF is refused: it must differ from that
// of the images (tif)"): a warning, asked again; from a played macro or
// the command stream the refusal ends the command instead
// (io_script_refused, with that line: counted, the status the user
// escape).  CANCEL entered as the extension (any case, a leading "." aside)
// is the entry's CANCEL: the user escape.  False when nothing is accepted
// (the status says why: the entry box's escape or failure, or the
// refusal's).
bool kyt_ask_series_extension(
    const std::string& title, const std::string& prompt, const std::string& help,
    const std::string& image_extension,
    const std::function<std::string(const std::string& extension)>& replaced_input,
    std::string& extension, int& status);

// Forgets the values the series commands hold for the run (both).
void kyt_file_series_new_run();
void kyt_fs_integrate_new_run();

// Reads the bytes of the next file of a series in the background while the
// current one is worked on; the file's reader then takes them from memory.
// At most one file is read ahead; a file never asked for is dropped.
class KytSeriesReadAhead {
 public:
  KytSeriesReadAhead() = default;
  KytSeriesReadAhead(const KytSeriesReadAhead&) = delete;
  KytSeriesReadAhead& operator=(const KytSeriesReadAhead&) = delete;
  ~KytSeriesReadAhead();
  // Starts reading file K of SERIES (nothing when K is past its end or
  // read-ahead is off).
  void start(const KytFileSeries& series, int k, int& status);
};

// Whether the series commands read ahead (on by default; for benchmarks).
void kyt_series_read_ahead(bool on);
