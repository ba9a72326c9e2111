// The forms of the raw binary input and output in the graphical interface.
#include <string>
#include <vector>

#include "fio_binary.h"
#include "fio_mar.h"
#include "gs.h"
#include "gs_form_builder.h"
#include "io.h"

namespace {

// Builds the graphical dialogs through which the raw binary reader and the binary and DENZO
// writers get their settings. One routine asks for the shape and number type of an input file; the
// two output routines share a helper that lays out their fields, one of them without padding and
// first record. The fields work on the caller's variables, so the values passed in are the
// proposals and accepted ones come back in the same places. The input form reports CANCEL through
// the status, the output forms through a separate flag that has a meaning only while the status is
// good.
const std::vector<std::string> kInTitle = {"TYPE AND SIZE OF FILE DATA",
                                           "(need to specify image size)"};
const std::vector<std::string> kInInfo = {
    "This size form allows you to specifythe type and size",
    "of data to be input, ",
    "",
    "The \"X-PIXELS\" and \"Y-PIXELS\" buttons ",
    "allow the number of pixels to be changed.",
    "",
    "\"DATA TYPE\" allows the type of values ",
    "stored for each pixel to be selected"};

const std::vector<std::string> kOutTitle = {"BINARY OUTPUT CONTROL", "VARIABLES FORM"};
// fio_denzo_output_form cuts this list by position: entries 0 to 15 and 34 onwards are reused, 16
// to 33 (the PAD and 1ST RECORD paragraphs, each with its blank line) are left out. A line added
// or removed before the BIG ENDIAN paragraph needs new numbers there.
const std::vector<std::string> kOutInfo = {
    "This form allows you to control a number of parameters",
    "affecting the layout of the binary data written to file.",
    "Often the default values will be suitable, but these",
    "parameters offer flexibility in the binary format to help",
    "input to other programs.",
    "",
    "The \"FILE NAME\" button allows the output file to be",
    "selected, and changed from the default suggestion.",
    "",
    "The \"RECORD LEN.\" button allows the record length in",
    "bytes to be specified for the output file. The concept",
    "of record length does not really exist for Un*x systems,",
    "but this can nevertheless be useful in allowing blank",
    "\"records\" to be written at the start of the file, and",
    "for writing only partially filled \"records\".",
    "",
    "The \"PAD\" button, together with the \"RECORD LEN.\"",
    "choice, allows partially filled records to be output",
    "when needed. (If you don't understand this, it",
    "almost certainly means that it is not necessary for",
    "your applicable and may be ignored.) If \"PAD\" is",
    "\"NO\" then the image data will be written contiguously",
    "into the output records. If \"PAD\" is \"YES\" and the",
    "record length is greater than that needed by a line",
    "of the image, then the remaining bytes in the record",
    "will be set to zero, and each line will be on a",
    "separate record.",
    "",
    "The \"1ST RECORD\" button allows the start of the",
    "output image data to be controlled. Some formats",
    "may use the first few records for header data, so",
    "this choice may help to simulate data for these",
    "formats.",
    "",
    "The \"BIG ENDIAN\" button allows the manner in which",
    "integer values are stored to be selected. This allows",
    "the output file to be suitable for input into different",
    "computer systems regardless of the type of system",
    "which is being used. \"YES\" corresponds to the integer",
    "type used on HP, SUN, Silicon Graphics, and most Un*x",
    "workstations. \"NO\" corresponds to the PC and DEC-VAX",
    "integer format.",
    "",
    "The internal array may contain data covering any",
    "scaling range, including very large numbers, or",
    "only very small numbers, and maybe negative numbers.",
    "The output integer format can only cover 65536",
    "different values, so the internal data has to be",
    "scaled to this range. The \"LOWER RANGE\" and the",
    "\"UPPER RANGE\" button allow the user to select",
    "exactly the data value range to be scaled to the",
    "discrete integer output range. By default, provided",
    "the input range is small enough, and doesn't go",
    "negative, the scaling will correspond to rounding",
    "to the nearest integer."};

}  // namespace

// The array dimensions are not consulted, so a size larger than the caller's arrays can be
// entered; FIO_IN_BINARY then keeps the first columns and rows.
void FIO_GUI_IN_DATA(int /*xmaxdat*/, int /*ymaxdat*/, int& x_size, int& y_size,
                     std::string& data_type, bool& is_signed, bool& swap, int& start_byte,
                     int& status) {
  constexpr const char* kPos = "Subroutine FIO_GUI_IN_DATA V0.5";
  if (st_bad_entry(status, kPos)) return;
  GsFormBuilder f(kInTitle, kInInfo);
  // The limits exclude an empty image and keep each side within the constant that also decides
  // whether a size from a ".info" file can be offered here.
  f.integer("X-PIXELS", 1, kFioBinaryFormMaxSide, x_size,
            "Enter number of pixels \"horizontally\" in image", "FIRST DIMENSION OF FILE IMAGE");
  f.integer("Y-PIXELS", 1, kFioBinaryFormMaxSide, y_size,
            "Enter number of pixels \"vertically\" in image", "SECOND DIMENSION OF FILE IMAGE");
  f.text("DATA TYPE", kGsFieldDataType, data_type, "Choice type of data stored for pixelvalues",
         "DATA TYPE OF PIXEL VALUES");
  f.logical("SIGNED", is_signed, "Enter \"YES\" for signed values (integers only)",
            "SIGNED OR UNSIGNED (INTEGERS)");
  f.logical("BYTE SWAP", swap, "Enter \"YES\" to swap bytes on input (integers only)",
            "SWAP BYTES ON INPUT (INTEGERS)");
  // Counted from 1: a file with 512 bytes before its pixels needs 513. The upper limit is the
  // largest 32-bit int.
  f.integer("STARTING BYTE", 1, 2147483647, start_byte,
            "Enter byte number for start of binary data (numbering from 1",
            "BYTE NUMBER FOR START OF BINARY DATA");
  // Without a cancel mode, CANCEL leaves the user escape in STATUS, so no flag is needed;
  // output_form asks for kQuiet instead.
  if (!f.show(status)) return;
  data_type = io_trim(data_type);
}

namespace {

// The binary output form, with the PAD and 1ST RECORD fields when PAD and
// FIRST_RECORD are given (the DENZO form goes without them).
void output_form(const std::vector<std::string>& info, std::string& output_name,
                 int& record_length, bool* pad, int* first_record, bool& big_endian,
                 float& lower, float& upper, bool& cancelled, int& status) {
  GsFormBuilder f(kOutTitle, info);
  f.text("FILE NAME", kGsFieldOutputFile, output_name, "Enter name of file to contain data ",
         "SELECT FILE TO CONTAIN DATA");
  // A record of 12000 bytes holds 6000 two-byte or 3000 four-byte integers.
  f.integer("RECORD LEN.", 1, 12000, record_length,
            "Enter number of bytes to output in a \"record\"", "LENGTH OF OUTPUT RECORDS (BYTES)");
  // The two pointers are tested separately: a null one drops just its own field.
  if (pad != nullptr)
    f.logical("PAD", *pad, "Enter \"YES\" if under-filled records are to be padded",
              "PAD RECORDS (IF NECESSARY)");
  if (first_record != nullptr)
    f.integer("1ST RECORD", 1, 100000, *first_record,
              "Enter number of first record to the binary image data",
              "NUMBER OF FIRST RECORD FOR DATA");
  f.logical("BIG ENDIAN", big_endian,
            "Enter \"YES\" for \"BIG ENDIAN\" (HP/SGI/SUN) integers, \"NO\" for",
            "OUTPUT \"BIG ENDIAN DATA (HP/SGI/SUN)");
  // For two-byte output the range 0 to 65535 gives a scale factor of 1, so 12.4 is written as 12;
  // with 0 to 131070 the factor is 0.5 and 12.4 becomes 6.
  f.real("LOWER RANGE", lower, "Enter lower intensity limit ofrange to be output",
         "LOWER LIMIT OF SCALING RANGE");
  f.real("UPPER RANGE", upper, "Enter upper intensity limit of range to be output",
         "UPPER LIMIT OF SCALING RANGE");
  const bool kept = f.show(status, GsFormCancel::kQuiet);
  // STATUS has to be tested before CANCELLED is set, or a form that failed would pass for one the
  // user cancelled. On this return CANCELLED keeps the caller's value.
  if (status != kStatusGood) return;
  cancelled = !kept;
  if (cancelled) return;
  output_name = io_trim(output_name);
}

}  // namespace

void fio_binary_output_form(std::string& output_name, int& record_length, bool& pad,
                            int& first_record, bool& big_endian, float& lower, float& upper,
                            bool& cancelled, int& status) {
  // Names the writer, so a bad status on entry is reported under FIO_OUT_BINARY and not under the
  // form.
  constexpr const char* kPos = "Subroutine FIO_OUT_BINARY V0.10";
  if (st_bad_entry(status, kPos)) return;
  output_form(kOutInfo, output_name, record_length, &pad, &first_record, big_endian, lower, upper,
              cancelled, status);
}

void fio_denzo_output_form(std::string& output_name, int& record_length, bool& big_endian,
                           float& lower, float& upper, bool& cancelled, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_MAR V0.7";
  if (st_bad_entry(status, kPos)) return;
  // The binary form's help without its paragraphs on padding and the
  // first record.
  static const std::vector<std::string> info = [] {
    // Entry 15 is the blank line after the RECORD LEN. paragraph and entry 34 opens the BIG ENDIAN
    // one, so 37 of the 55 lines remain. The list is built on the first call and reused.
    std::vector<std::string> v(kOutInfo.begin(), kOutInfo.begin() + 16);
    v.insert(v.end(), kOutInfo.begin() + 34, kOutInfo.end());
    return v;
  }();
  // The null pointers leave out the two fields whose help was cut above; fields and help must
  // change together.
  output_form(info, output_name, record_length, nullptr, nullptr, big_endian, lower, upper,
              cancelled, status);
}
