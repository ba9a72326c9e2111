// The forms of the raw binary input and output in the graphical interface.
#include <array>
#include <string>
#include <vector>

#include "fio_binary.h"
#include "fio_form_fields.h"
#include "gs.h"
#include "gs_form.h"
#include "io.h"

namespace {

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

void FIO_GUI_IN_DATA(int /*xmaxdat*/, int /*ymaxdat*/, int& x_size, int& y_size,
                     std::string& data_type, bool& is_signed, bool& swap, int& start_byte,
                     int& status) {
  constexpr const char* kPos = "Subroutine FIO_GUI_IN_DATA V0.5";
  if (st_bad_entry(status, kPos)) return;
  FioFormFields<6> f;
  f.field(0, "X-PIXELS", kGsFieldInteger, "FIRST DIMENSION OF FILE IMAGE",
          "Enter number of pixels \"horizontally\" in image");
  f.field(1, "Y-PIXELS", kGsFieldInteger, "SECOND DIMENSION OF FILE IMAGE",
          "Enter number of pixels \"vertically\" in image");
  f.field(2, "DATA TYPE", kGsFieldDataType, "DATA TYPE OF PIXEL VALUES",
          "Choice type of data stored for pixelvalues");
  f.field(3, "SIGNED", kGsFieldLogical, "SIGNED OR UNSIGNED (INTEGERS)",
          "Enter \"YES\" for signed values (integers only)");
  f.field(4, "BYTE SWAP", kGsFieldLogical, "SWAP BYTES ON INPUT (INTEGERS)",
          "Enter \"YES\" to swap bytes on input (integers only)");
  f.field(5, "STARTING BYTE", kGsFieldInteger, "BYTE NUMBER FOR START OF BINARY DATA",
          "Enter byte number for start of binary data (numbering from 1");
  f.bounds(0, 1, 999999);
  f.bounds(1, 1, 999999);
  f.bounds(5, 1, 2147483647);
  f.ints[0] = x_size;
  f.ints[1] = y_size;
  f.text[2] = data_type;
  f.logs[3] = is_signed;
  f.logs[4] = swap;
  f.ints[5] = start_byte;
  f.show(kInTitle, kInInfo, status);
  if (status != kStatusGood) return;
  if (f.retstat != 0) {
    status = kStatusUserEscape;
    return;
  }
  x_size = f.ints[0];
  y_size = f.ints[1];
  data_type = io_trim(f.text[2]);
  is_signed = f.logs[3];
  swap = f.logs[4];
  start_byte = f.ints[5];
}

void fio_binary_output_form(std::string& output_name, int& record_length, bool& pad,
                            int& first_record, bool& big_endian, float& lower, float& upper,
                            bool& cancelled, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_BINARY V0.10";
  if (st_bad_entry(status, kPos)) return;
  FioFormFields<7> f;
  f.field(0, "FILE NAME", kGsFieldOutputFile, "SELECT FILE TO CONTAIN DATA",
          "Enter name of file to contain data ");
  f.field(1, "RECORD LEN.", kGsFieldInteger, "LENGTH OF OUTPUT RECORDS (BYTES)",
          "Enter number of bytes to output in a \"record\"");
  f.field(2, "PAD", kGsFieldLogical, "PAD RECORDS (IF NECESSARY)",
          "Enter \"YES\" if under-filled records are to be padded");
  f.field(3, "1ST RECORD", kGsFieldInteger, "NUMBER OF FIRST RECORD FOR DATA",
          "Enter number of first record to the binary image data");
  f.field(4, "BIG ENDIAN", kGsFieldLogical, "OUTPUT \"BIG ENDIAN DATA (HP/SGI/SUN)",
          "Enter \"YES\" for \"BIG ENDIAN\" (HP/SGI/SUN) integers, \"NO\" for");
  f.field(5, "LOWER RANGE", kGsFieldReal, "LOWER LIMIT OF SCALING RANGE",
          "Enter lower intensity limit ofrange to be output");
  f.field(6, "UPPER RANGE", kGsFieldReal, "UPPER LIMIT OF SCALING RANGE",
          "Enter upper intensity limit of range to be output");
  f.bounds(1, 1, 12000);
  f.bounds(3, 1, 100000);
  f.text[0] = output_name;
  f.ints[1] = record_length;
  f.logs[2] = pad;
  f.ints[3] = first_record;
  f.logs[4] = big_endian;
  f.reals[5] = lower;
  f.reals[6] = upper;
  f.show(kOutTitle, kOutInfo, status);
  if (status != kStatusGood) return;
  cancelled = f.retstat != 0;
  if (cancelled) return;
  output_name = io_trim(f.text[0]);
  record_length = f.ints[1];
  pad = f.logs[2];
  first_record = f.ints[3];
  big_endian = f.logs[4];
  lower = f.reals[5];
  upper = f.reals[6];
}
