// Raw binary images and their ".info" header files.
//
// A raw binary image is X size by Y size values of one type (1-, 2- or
// 4-byte integers, signed or unsigned, or 4-byte IEEE reals) stored row
// after row, X fastest, from a start byte (1-based), in the machine's byte
// order unless swapping is asked.  Nothing in the file tells its layout:
// FIO_IN_BINARY asks for it (prompts at the keyboard, the form "TYPE AND
// SIZE OF FILE DATA" in the graphical interface) and remembers it for the
// run, the signedness, byte order, start byte and data type also under the
// keys IN_BIN_SIGNED, IN_BIN_SWAP, IN_BIN_START and IN_BIN_DATA_TYPE.
//
// FIO_OUT_BINARY writes a region as 2-byte unsigned or 4-byte signed
// integers in fixed-length records, scaled from LOWER..UPPER:
//   2 bytes  n = NINT((v - LOWER) x 65535 / (UPPER - LOWER)), 0..65535
//   4 bytes  n = NINT(v x 2147483648 / max(|LOWER|, |UPPER|)),
//            -2147483647..2147483647
// and, when asked, the text header file N.info beside the data file N:
//    1 "Name of binary file containing image data = " name
//    2 "Number of pixels (horizontal/vertical) = " I10 I10
//    3 "Integer data: Number of bytes per pixel = " I2 " (signed)"|" (unsigned)"
//    4 the byte order ("big endian" or "little endian" in the line)
//    5 "Nominal horizontal pixel size = " F12.3 " (microns)"
//    6 "Nominal vertical pixel size   = " F12.3 " (microns)"
//    7 "Pixel number of first output pixel (pixel offsets) = " I10 I10
//    8-11 "Title = ", "X-axis label = ", "Y-axis label = ", "Z-axis label = "
//   12 "Input data value scaled to lowest file value  = " 1PE14.7
//   13 "Input data value scaled to highest file value = " 1PE14.7
//   14 "Record length = " I8 " (bytes); First output record = " I8
//   15 "Records have been padded out. " (only when padded)
// FIO_IN_HEADERFILE reads lines 2 to 6 back as input defaults.
//
//   int ret = 0;
//   FIO_OUT_BINARY(false, "in.kyt", xmax, ymax, 1, 1, 300, 200, data, title,
//                  xl, yl, zl, 1e-4f, 1e-4f, true, 2, ret, status);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fio_replace.h"

// The remembered description of FIO_IN_BINARY, kept for the run.
struct FioBinaryInState {
  bool first_call = true;
  int x_size = 0;
  int y_size = 0;
  bool is_signed = false;
  bool swap = false;
  int start_byte = 1;
  std::string data_type = "INTEGER (2-BYTE)";
  int bytes = 0;  // bytes per value (from the data type or a ".info" file)
};
extern FioBinaryInState FIO_BINARY_IN_STATE;

// The remembered choices of FIO_OUT_BINARY, kept for the run.
struct FioBinaryOutState {
  std::string output_name = "kytro.bin";
  bool big_endian = true;
  float lower = 0.0f;
  float upper = 0.0f;
};
extern FioBinaryOutState FIO_BINARY_OUT_STATE;

// The four data types, in order, and their help lines.
const std::vector<std::string>& fio_binary_data_types();
const std::vector<std::string>& fio_binary_data_type_help();

// Writes the header file FILE_NAME + ".info" (the name never cut) for a
// data file FILE_NAME of BYTES-byte integers written with the scaling range
// LOWER..UPPER; its lines 12 and 13 give the data values written as the
// file's lowest and highest integers (io_rarray_file_range).  Status 180005 / 180006 for a region that starts
// below 1 or is reversed.  A header file that cannot be opened is skipped
// after a line naming it and the reason.
void FIO_OUT_HEADERFILE(std::string_view file_name, std::string_view title,
                        std::string_view xlabel, std::string_view ylabel,
                        std::string_view zlabel, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, float lower, float upper, int bytes, bool big_endian,
                        bool is_signed, int record_length, int first_record, bool padded,
                        float xpixsize, float ypixsize, int& status);

// The header file of FIO_OUT_HEADERFILE written under a temporary name
// (REPLACEMENT, made for it unless it holds one made beforehand for the
// header file's name), to be put in place with its data file.  0
// when written; 1 when it could not be opened, 2 when it could not be
// written (REPLACEMENT then empty), each after a line naming the header
// file and the reason.
int fio_write_headerfile(std::string_view file_name, std::string_view title,
                         std::string_view xlabel, std::string_view ylabel,
                         std::string_view zlabel, int xstrelm, int ystrelm, int xendelm,
                         int yendelm, float lower, float upper, int bytes, bool big_endian,
                         bool is_signed, int record_length, int first_record, bool padded,
                         float xpixsize, float ypixsize, std::optional<FioReplacement>& replacement,
                         int& status);

// Reads FILE_NAME + ".info" and takes from it what it supplies: the image
// size (line 2), bytes per value and signedness (line 3), SWAP (line 4: true
// when the file's byte order is not the machine's), the pixel sizes in
// metres (lines 5, 6).  No header file: two warnings, and the caller's
// pixel sizes are kept.  A faulty line, or a file that ends before line
// 13, is reported at that line and ends the reading; the values of earlier
// lines are kept and the status stays good.  Status 180033 for a blank FILE_NAME.
void FIO_IN_HEADERFILE(std::string_view file_name, int& x_size, int& y_size, int& bytes,
                       bool& swap, bool& is_signed, float& xpixsize, float& ypixsize,
                       int& status);

// The map a header file states (lines 12, 13): the data values written as
// the lowest and highest integers of BYTES bytes (line 3).
struct FioHeaderMap {
  bool given = false;
  int bytes = 0;
  float lowest = 0.0f, highest = 0.0f;
};
// FIO_IN_HEADERFILE, with the map of lines 12 and 13 (when both are read)
// in MAP.
void fio_in_headerfile(std::string_view file_name, int& x_size, int& y_size, int& bytes,
                       bool& swap, bool& is_signed, float& xpixsize, float& ypixsize,
                       FioHeaderMap& map, int& status);
// The words of a reader that gives the integers of a file a value as
// stored where its header file states MAP: one warning naming FILE_NAME,
// when MAP is not the identity.
void fio_say_map_not_applied(std::string_view file_name, const FioHeaderMap& map, int& status);

// The raw binary reader (Full reader form with the option ASK_FORMAT).
// ASK_FORMAT: read the ".info" defaults and ask the description (prompts,
// or with GUI the form); otherwise the remembered description is used
// silently.  RETSTAT 0 input; -1 user escape (status set good); 1 a bad
// status after the questions, or a ".info" file whose image size no
// question could take (a side below 1, or above 10000000 at the keyboard
// and kFioBinaryFormMaxSide in the form), named with that size and not
// remembered; 5 a file shorter than the described image, whatever the data
// type (status good, the rows read so far kept); 6 an
// unknown data type (after "WARNING: Unknown data type"); else the flag
// of the path translation or of the open.  An image larger than the arrays
// gives its first columns and rows.
void FIO_IN_BINARY(bool gui, bool ask_format, int xmaxdat, int ymaxdat, bool& variances_exist,
                   std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                   float* x_axis, float* y_axis, float* data, float* variances,
                   std::string& title, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& xpixsize, float& ypixsize,
                   float& overload_value, int& status);

// The raw binary writer: the region XSTRELM..XENDELM by YSTRELM..YENDELM
// of DATA as BYTES-byte integers (2 unsigned or 4 signed).  The keyboard
// path asks file name, record length, padding, first record, byte order
// and the scaling range before the file is opened (a user escape writes
// nothing and leaves an existing file alone; an empty range is refused and
// asked again); the graphical path proposes the name from FILE_NAME.  The
// file is replaced, never written into.  RETSTAT 0 written; -1 cancelled;
// 1 the path or the open failed; 2 a record could not be written.  Status
// 180001 / 180002 for a dimension, 180017 for BYTES other than 2 or 4.
void FIO_OUT_BINARY(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, const float* data,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel,
                    std::string_view zlabel, float xpixsize, float ypixsize, bool header_file,
                    int bytes, int& retstat, int& status);

// The largest side of an image the form below takes.
constexpr int kFioBinaryFormMaxSide = 999999;

// The form "TYPE AND SIZE OF FILE DATA" of the graphical input: X and Y
// size, data type, signedness, byte swap and start byte (in/out; CANCEL
// gives the user escape and changes nothing).  XMAXDAT, YMAXDAT unused.
void FIO_GUI_IN_DATA(int xmaxdat, int ymaxdat, int& x_size, int& y_size, std::string& data_type,
                     bool& is_signed, bool& swap, int& start_byte, int& status);

// The form "BINARY OUTPUT CONTROL" of the graphical output (all values
// in/out; CANCELLED true, values unchanged, after CANCEL).
void fio_binary_output_form(std::string& output_name, int& record_length, bool& pad,
                            int& first_record, bool& big_endian, float& lower, float& upper,
                            bool& cancelled, int& status);
