// The graphical image input and the recognition of a file's format.
//
// FIO_GUI_INPUT lets the user choose a file in the file selection,
// recognises its format (fio_recognise_format) and runs the reader of that
// format with GUI true; when nothing fits it shows the menu "SELECT FILE
// FORMAT:".  A given file (SERIES_STEP kFioGivenFile) or the next file of a
// numbered series (SERIES_STEP 1, -1, ...) is read in the format of the
// previous input, without recognition.  After a successful input the image
// display region is the whole image and "#OVERLOAD_VALUE" and
// "#INPUT_FORMAT" (the format name) are stored.
//
// Recognition, in this order (the extension lower-cased):
//    1 no extension, a companion NAME+"hm" (or NAME for NAMEhm) exists:
//      "GAS 2-D DETECTOR (TOLM)" (the file is NAME)
//    2 three digits lead the extension and FIO_IS_BRUKER: "BRUKER"
//    3 "_dk", "_ff": "BRUKER"          4 gel: "IMAGEQUANT"
//    5 final, corr, cor2, bin, cor: "BINARY"   6 bsl: "BSL/OTOKO"
//    7 cvn: "CURVINO"
//    8 tdf: "TAVRO" when FIO_IS_TAVRO, else a four-line warning and "BINARY"
//    9 image: "MAR FORMAT"             10 inf: "FUJI BAS-2000"
//   11 info: the data file (the name without ".info") as "BINARY"
//   12 img: NAME.inf or NAME.INF beside it: that file as "FUJI BAS-2000";
//      else "ADSC" when FIO_IS_ADSC, else "HAMAMATSU PHOTONICS"
//   13 kyt: "KYTRO STANDARD FORMAT"
//   14 mar3450, mar2300, mar2000, mar1800, mar1200, mar1600: "MAR FORMAT"
//   15 osc: "RIGAKU R-AXIS"  16 pck: "MAR-PCK"  17 pmi: "PHOTOMETRICS CCD
//      FORMAT"  18 spe: "PRINCETON CCD FORMAT"  19 mccd, tif, tiff: "TIFF"
//   20 anything else (and an ".info" file without its data file): the menu.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// SERIES_STEP of a given file.
inline constexpr int kFioGivenFile = -2147483647;

// Saved state of FIO_GUI_INPUT, kept for the run.
struct FioGuiInputState {
  std::string format;          // format name of the last input ("" at start)
  float overload_value = 0.0f;  // over-load value of the last input
  bool series = false;          // set by every successful input
  std::string series_name;      // the name of the last series step
  // A given file (kFioGivenFile) whose reader has named it, with what was
  // wrong, when its input failed: the name and whether a script answered.
  std::string given_named;
  bool given_named_script = false;
};
extern FioGuiInputState FIO_GUI_INPUT_STATE;

// The result of the recognition.
struct FioRecognition {
  std::string format;     // one of the format names; "" when nothing fits
  std::string file_name;  // the file to input (a companion may stand for it)
  std::vector<std::string> warning;  // lines for a warning box, when any
};

// Recognises the format of FILE_NAME (see above).  The sniffers' messages
// go to the terminal; a warning box the input should show comes back in
// WARNING.
void fio_recognise_format(std::string_view file_name, FioRecognition& result, int& status);

// The sniffers: RETSTAT 0 when FILE_NAME is of the format, any other value
// when it is not or cannot be read.  Each opens and closes the input
// stream within the call.  FIO_IS_BRUKER: a first 80-byte header line with
// the key FORMAT (a version other than 86 warns).  FIO_IS_TAVRO,
// FIO_IS_ADSC: 1024 bytes or more, the first of them "{".
void FIO_IS_BRUKER(std::string_view file_name, int& retstat, int& status);
void FIO_IS_TAVRO(std::string_view file_name, int& retstat, int& status);
void FIO_IS_ADSC(std::string_view file_name, int& retstat, int& status);

// The 41 information lines of the file selection.
const std::vector<std::string>& fio_gui_input_info();
// The 19 buttons of the menu "SELECT FILE FORMAT:", their help lines, and
// the HELP text.
const std::vector<std::string>& fio_gui_input_menu();
const std::vector<std::string>& fio_gui_input_menu_help();
const std::vector<std::string>& fio_gui_input_menu_text();

// The graphical input (arguments: the image input arguments with MAX_PROMPT,
// NUM_PROMPT, PROMPT and SERIES_STEP in front and FILE_NAME behind
// DATA_DEFINED).  DATA_DEFINED is set true by a successful input and false
// only when the user cancels the file selection.  Status 180001 / 180002
// for a dimension that is not positive.
void FIO_GUI_INPUT(int max_prompt, int num_prompt, std::span<const std::string> prompt,
                   int series_step, int xmaxdat, int ymaxdat, bool& variances_exist,
                   bool& data_defined, std::string& file_name, int& xnumdat, int& ynumdat,
                   float* x_axis, float* y_axis, float* data, float* variances,
                   std::string& title, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& xpixsize, float& ypixsize, int& status);

// An image named to be read in the format of the last input (kFioGivenFile)
// that could not be input: reported through io_file_not_read, with the
// system's reason when the file does not open, else as an image that format
// cannot read; a file its reader named already is not named again.  True
// when a script answers, so that the caller gives up.
bool fio_given_image_not_read(const std::string& file_name, int& status);
