// Gas 2-D detector images: a text header file NAME and the "histogram
// memory" file NAMEhm beside it.  The header's section is a line "-1" and,
// two lines later, a line "3" (both from column 1, the rest blank); the four
// lines after it hold, in columns 1-6, the bits per pixel (16 or 32), X, Y
// and the number of frames.  NAMEhm holds the frames one after the other,
// row after row, after an optional 512-byte record; the file does not say
// its byte order or sign.
#pragma once

#include <string>
#include <vector>

#include "io.h"

// Remembered by FIO_IN_GAS2D for the run.
struct FioGasState {
  std::string file_name = "tubu129";
  int frame = 0;
  bool is_signed = false;
};
extern FioGasState FIO_GAS_STATE;

// The section of the header lines (each taken as its first 20 characters).
struct FioGasHeader {
  int bits = 0, x = 0, y = 0, frames = 0;
};
// 0 found, with the four values positive; 1 the lines end before the
// section; 2 a value after the section that is missing, not an integer or
// not positive.
int fio_gas_header(const std::vector<std::string>& lines, FioGasHeader& header);

// The gas detector reader.  GUI: FILE_NAME is the header file and only the
// frame is asked (the header record by the file size, the file's byte
// order most significant first, unsigned); else the header file name and
// the binary-file questions are asked.  RETSTAT 0 input; 1 or the open's
// flag otherwise, with nothing stored and the caller's size left.
void FIO_IN_GAS2D(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                  std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                  float* x_axis, float* y_axis, float* data, float* variances,
                  std::string& title, std::string& xlabel, std::string& ylabel,
                  std::string& zlabel, int& status);

// Frame FRAME of an XNUMDAT x YNUMDAT image of 4-byte integers from UNIT
// into DATA; true when read.  A frame past the end of the file or a failed
// read: "ERROR: Problem reading file. Operating system error code = " and
// false, nothing stored.  Status 180001, 180002, 180005, 180006, 180017 for
// bad arguments.
bool FIO_IN_GAS4(IoDirectFile& unit, int frame, bool swap, bool is_signed, bool header_record,
                 int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, float* data, int& status);
