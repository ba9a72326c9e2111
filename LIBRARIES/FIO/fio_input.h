// The keyboard image input: the "FILE FORMAT" menu of INPUT DATA, the help
// on the input formats and the geometry override after every input.
//
// Image readers hand an image back through the image input arguments
// (the argument order of FIO_INPUT): declared dimensions XMAXDAT, YMAXDAT;
// FILE_NAME (the name offered and returned); VARIANCES_EXIST; XNUMDAT,
// YNUMDAT (the size input, never beyond the dimensions; unchanged when
// nothing was input: a reader changes none of the caller's arguments, nor
// DATA, before it knows the file holds the image); X_AXIS, Y_AXIS, DATA, VARIANCES (X fastest, 1-based elements);
// TITLE, XLABEL, YLABEL, ZLABEL (80 characters); XPIXSIZE, YPIXSIZE
// (metres); STATUS.  At a reader GUI (the file chosen already), RETSTAT (0
// input, else not) and OVERLOAD_VALUE take part too.  Forms (arguments in
// order; texts are std::string&, arrays float*):
//   Full                  GUI, [options], XMAXDAT, YMAXDAT, VARIANCES_EXIST,
//                         FILE_NAME, RETSTAT, XNUMDAT, YNUMDAT, X_AXIS, Y_AXIS,
//                         DATA, VARIANCES, TITLE, XLABEL, YLABEL, ZLABEL,
//                         XPIXSIZE, YPIXSIZE, OVERLOAD_VALUE, STATUS
//   Full without over-load, Full without pixel sizes, Plain (neither),
//   No mode (Plain without GUI),
//   Self-prompting        XMAXDAT, YMAXDAT, VARIANCES_EXIST, XNUMDAT, YNUMDAT,
//                         X_AXIS, Y_AXIS, DATA, VARIANCES, TITLE, XLABEL,
//                         YLABEL, ZLABEL, STATUS
//   One-dimensional       GUI, XMAXDAT, VARIANCES_EXIST, FILE_NAME, RETSTAT,
//                         XNUMDAT, X_AXIS, DATA, VARIANCES, TITLE, XLABEL,
//                         ZLABEL, XPIXSIZE (the X spacing), STATUS
// Readers without axes of their own return the pixel centres i - 0.5 and
// the labels "Columns", "Rows", "Intensity".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Saved state of FIO_INPUT, kept for the run.
// The texts and pixel sizes of an image being input, filled on a copy and
// handed to the caller's variables only once the input has succeeded.
struct FioDescriptor {
  std::string title, xlabel, ylabel, zlabel;
  float xpixsize = 0.0f, ypixsize = 0.0f;

  void hand_over(std::string& to_title, std::string& to_xlabel, std::string& to_ylabel,
                 std::string& to_zlabel, float& to_xpixsize, float& to_ypixsize) const {
    to_title = title;
    to_xlabel = xlabel;
    to_ylabel = ylabel;
    to_zlabel = zlabel;
    to_xpixsize = xpixsize;
    to_ypixsize = ypixsize;
  }
};

struct FioInputState {
  bool first_call = true;
  std::string choice;             // the format chosen last ("" at start)
  float overload_value = 0.0f;    // over-load value of the last input
  bool tdf_notice_shown = false;  // the notice on the TDF format was written
};
extern FioInputState FIO_INPUT_STATE;

// The values FIO_OVERRIDE_GEOMETRY read last (a missing key keeps them).
struct FioOverrideState {
  bool override_wavelength = false;
  float wavelength = 0.0f;
  bool override_distance = false;
  float distance = 0.0f;
  bool override_pixel_sizes = false;
  float x_pixel_size = 0.0f;
  float y_pixel_size = 0.0f;
};
extern FioOverrideState FIO_OVERRIDE_STATE;

// The axes and labels of a reader without its own: X_AXIS(i) = i - 0.5 for
// i = 1..XNUMDAT, Y_AXIS(j) = j - 0.5 for j = 1..YNUMDAT, and the labels
// "Columns", "Rows", "Intensity".
void fio_pixel_axes(int xnumdat, int ynumdat, float* x_axis, float* y_axis, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel);

// The title of data named by the file they were read from: the file's own
// name without its folder, cut to the 80 characters of a title (the folder
// would push the name out of a long path's first 80 characters).  A
// character of several bytes that the cut would halve is left out whole.
std::string fio_file_title(std::string_view file_name);

// Opens a reader's input file for reading.  ASK: asks PROMPT (help line
// HELP, FILE_NAME offered) until a file opens, writing AGAIN after each
// failure, and FILE_NAME becomes the path opened; with RETRY_ONLY_ABSENT a
// failure other than a file that cannot be opened (code 3) gives up with
// its code in RETSTAT, and so does any failure when the answers come from a
// script (io_open_failed_in_script).  Else FILE_NAME is opened as given and a failure's
// code goes to RETSTAT.  PATH receives the name opened.  False when no file
// is open (a user escape or bad status too).
bool fio_open_input(bool ask, std::string_view prompt, std::string_view help,
                    std::string_view again, bool retry_only_absent, std::string& file_name,
                    std::string& path, int& stream_id, int& retstat, int& status);

// The 31 items of the input "FILE FORMAT" menu and their help lines.
const std::vector<std::string>& fio_input_menu();
const std::vector<std::string>& fio_input_menu_help();

// Asks the input format and runs its reader.  On success DATA_DEFINED is
// true and, after the geometry override, "#OVERLOAD_VALUE" and
// "#INPUT_FORMAT" are stored (the detector's pixel sizes are stored only by
// the over-ride, never from the data read); on failure DATA_DEFINED is
// false and a played macro (not the command stream) or running sequence is
// ended with a framed warning.  Status 180001 / 180002 for a dimension
// that is not positive.
void FIO_INPUT(int xmaxdat, int ymaxdat, std::string& file_name, bool& variances_exist,
               bool& data_defined, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis,
               float* data, float* variances, std::string& title, std::string& xlabel,
               std::string& ylabel, std::string& zlabel, float& xpixsize, float& ypixsize,
               int& status);

// What the dialogue had said and counted when an input (FIO_INPUT,
// FIO_GUI_INPUT) began, so that an input given up at one of its questions
// is told from a file not read.
struct FioDialogueMark {
  FioDialogueMark();
  // A script's answer has been refused since the mark, in a line of its own
  // that ended the played macro or cancelled the command: the input names
  // nothing more.
  bool script_failure_said_since() const;

  long escapes;
  long files_not_read;
  bool macro_played;
  bool script_failure_said;
  bool input_ended;
};

// The input (FIO_INPUT, FIO_GUI_INPUT) given up at one of its questions
// (FILE_NAME: the file chosen, "" before one was): the user escape, or
// CANCEL at a form or menu.  One line says it was cancelled, never blaming
// the file; nothing is said where a line said it already since MARK (a
// script's answer refused, the end of the input).  The user escape of a
// played macro ends the macro, which the run counts.
void fio_input_cancelled(const std::string& file_name, const FioDialogueMark& mark);

// An image that the input (FIO_INPUT, FIO_GUI_INPUT) could not read from
// FILE_NAME: reported through io_file_not_read, with the system's reason
// when the file does not open (missing, a folder, no permission), "the file
// is empty", or else as no image that can be input FORMAT_WORDS ("in the
// format TIFF").  True when a script answers, so that the caller gives up.
bool fio_image_not_read(const std::string& file_name, std::string_view format_words,
                        int& status);
// The one step by which a reader refuses an image file it opened: one
// line names FILE_NAME with REASON (what is wrong with what it holds),
// through io_file_not_read, so that the input names it no more; an empty
// file is named as such, and one that does not open with the system's
// reason, whatever the reader found.  True when a script answers.
bool fio_image_refused(const std::string& file_name, std::string_view reason, int& status);
// The reason a reader gives when the pixels its header placed in the file
// cannot be read after all.
inline constexpr const char* kFioPixelsUnread = "its pixels cannot be read";

// The help text on the input formats (291 lines of at most 73 characters).
const std::vector<std::string>& fio_input_help_text();
// Shows the help text: through the pager at the terminal (GUI false); with
// GUI true in the message box, in font 2, restored afterwards.
void FIO_IN_HELP(bool gui, int& status);

// Imposes the geometry the user chose (keys "OVERRIDE_WAVELENGTH",
// "DEFAULT_WAVELENGTH", "OVERRIDE_DISTANCE", "DEFAULT_SAMPLE_DISTANCE",
// "OVERRIDE_PIXEL_SIZES", "DEFAULT_X_PIXEL_SIZE", "DEFAULT_Y_PIXEL_SIZE"):
// stores "SAMPLE_DISTANCE" and "WAVELENGTH", and replaces the pixel sizes
// with a note in microns (the data's: "X_PIXEL_SIZE" and "Y_PIXEL_SIZE",
// the stored geometry's, are not written).
void FIO_OVERRIDE_GEOMETRY(float& xpixsize, float& ypixsize, int& status);
