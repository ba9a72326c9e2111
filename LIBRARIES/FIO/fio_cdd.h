// "Compressed Diffraction Data": a 63-byte text header ("CDD V01.00A X
// NUMBER =" NX "; Y NUMBER =" NY "; DATA (C1) =", the numbers in 8
// columns), the first pixel as a 32-bit integer (least significant byte
// first), then the difference of every pixel from its prediction (the pixel
// to its left; for a row's first pixel the first pixel of the row before)
// in a code of 4-bit nibbles, low half of a byte first:
//
//   |d| 0..7       s+|d|
//   |d| 8..14      8, s+(|d|-7)
//   |d| 15..21     8, 8, s+(|d|-14)
//   |d| 22..148    8, 8, 8, v mod 16, s + v div 16                (v = |d|-21)
//   |d| 149..32915 8, 8, 8, 0, 8, four nibbles of v, the last + s (v = |d|-148)
//
// with s = 8 for a negative d.  The file is a whole number of 512-byte
// records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file names the two routines offer next.
struct FioCddState {
  std::string output_name = "kytro.cdd";
  std::string input_name = "kytro.cdd";
};
extern FioCddState FIO_CDD_STATE;

// Appends the nibbles of difference D (|D| at most 32915) to NIBBLES.
void fio_cdd_code(std::int32_t d, std::vector<std::uint8_t>& nibbles);

// Asks "OUTPUT FILE NAME" and writes the region.  Each difference is
// taken from the value the reader rebuilds, so that every value comes back
// within 0.5 (integers exactly), however long the row.  Every difference is
// checked first: one beyond 32915 in magnitude, a value that is not
// finite, or a first value that does not round into four signed bytes, is
// reported and nothing is written.  TITLE is not stored.
// FILE_NAME is not used: the file the current data were read from is
// asked about by the replacement (io_replace.h).
void FIO_OUT_CDD(std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, std::string_view title, int& status);

// Asks "DATA FILE NAME" and reads the image (its first XMAXDAT columns of
// its first YMAXDAT rows).  XNUMDAT and YNUMDAT 0 when nothing was input
// (not such a file, a header without its sizes, a file that ends early, a
// code not implemented); DATA is then left as it was.
void FIO_IN_CDD(int xmaxdat, int ymaxdat, bool variances_exist, int& xnumdat, int& ynumdat,
                float* x_axis, float* y_axis, float* data, float* variances, std::string& title,
                std::string& xlabel, std::string& ylabel, std::string& zlabel, int& status);
