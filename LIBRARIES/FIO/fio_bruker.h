// Bruker area-detector frames: the reader and its header routines.
//
// File layout (bytes from 0):
//   0 .. 512 x HDRBLKS - 1   header: 80-byte lines, read one after another
//                            from the start of the file (block boundaries
//                            play no part); a line whose first byte is 0x1A
//                            (control-Z) ends the header
//   512 x HDRBLKS ..         NROWS rows of NCOLS pixels, NPIXELB bytes each,
//                            least significant byte first (1 and 2 bytes
//                            unsigned, 4 bytes signed)
//   after the pixels         NOVERFL overflow records of 16 text bytes: the
//                            true value in bytes 1-9, the pixel's index
//                            (file row from 0 x NCOLS + column from 0) in
//                            bytes 10-16, both decimal integers
// Header line: keyword in columns 1-7 (blank-padded, case-sensitive),
// separator in column 8, value in columns 9-80 read as one integer.  The
// keywords used are "HDRBLKS", "NROWS", "NCOLS", "NPIXELB" and "NOVERFL";
// other lines are skipped.
//
// The image is reflected in Y as it is read: file row r (from 1) becomes
// data row NROWS + 1 - r; columns keep their order.  A frame larger than the
// arrays keeps its first XMAXDAT columns of its last YMAXDAT file rows.
// The over-load value of every frame is 80000.
//
// Nothing is remembered between frames: a header without HDRBLKS or NPIXELB,
// with NPIXELB other than 1, 2 or 4, or without a positive NROWS and NCOLS,
// is refused with a message (a missing NOVERFL is 0).  A NOVERFL that is not
// a count is warned about when the file ends with the pixels (no table), and
// refused when a table follows them: its pixels would be left saturated.
// The pixels and the overflow table are checked against the file size
// (64-bit offsets) before anything is read.
//
//   int retstat = 0, xnum = 0, ynum = 0;
//   float overload = 0.0f;
//   FIO_IN_BRUKER(true, xmax, ymax, variances_exist, name, retstat, xnum, ynum,
//                 x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel,
//                 xpixsize, ypixsize, overload, status);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Length of a header line and of an overflow record, in bytes.
inline constexpr int kFioBrukerLine = 80;
inline constexpr int kFioBrukerOverflowRecord = 16;
// The byte that ends the header.
inline constexpr char kFioBrukerEndOfHeader = '\x1A';

// Splits one header line (80 bytes; a shorter LINE is taken as blank-padded)
// into KEYWORD (bytes 1-7) and VALUE (bytes 9-80).  RETSTAT 0; -1 when the
// line's first byte is 0x1A (KEYWORD and VALUE are then left alone).
// Returns at once when STATUS is bad.
void FIO_IN_KEYBRUKER(std::string_view line, int& retstat, std::string& keyword,
                      std::string& value, int& status);

// Reads the header lines from the start of the input stream STREAM_ID up
// to the end marker.  NCOLS, NROWS, NPIXELB come back -1 and
// DATA_POSITION (the 1-based byte of the first pixel, 512 x HDRBLKS + 1) -1
// when the header does not give them; NOVERFL 0 when it is missing, and -1
// when its value is not a count (not an integer, or negative).
// RETSTAT 0; 2 when a line could not be read before the end marker, with
// the values found so far (nothing written: the reader says "WARNING: Error
// in inputting header line" when it reads the frame all the same, and adds
// it to the reason when it refuses the frame).
// Any other value that is not an integer leaves the output as it was.
void FIO_IN_HEADBRUKER(int stream_id, int& ncols, int& nrows, int& npixelb,
                       std::int64_t& data_position, int& noverfl, int& retstat, int& status);

// Applies NOVERFL overflow records from the 1-based byte POSITION of the
// input stream to DATA (XMAXDAT by YMAXDAT, XNUMDAT by YNUMDAT defined): the
// value goes to column (index mod NCOLS) + 1, row NROWS - (index div NCOLS)
// when that element lies within the defined size; other records are
// ignored.  RETSTAT 0; 2 when a record cannot be read, its fields are not
// integers or its index lies outside the frame: WHY then says which, for
// the line that names the file (nothing is written; the records before it
// stay applied).  Status 180001 / 180002 for a dimension below 1.
void FIO_IN_OVERBRUKER(int stream_id, std::int64_t position, int noverfl, int ncols, int nrows,
                       int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, float* data,
                       int& retstat, std::string& why, int& status);

// The reader (Full form of the image input arguments).  With GUI false it
// asks for the file name (""BRUKER" AREA DETECTOR DATA FILE NAME") until one
// opens; with GUI true it opens FILE_NAME and, when that fails, writes
// "ERROR: Failed to open: " and the name to the console with the open's
// code in RETSTAT.  TITLE, XPIXSIZE and YPIXSIZE are left as they come in;
// labels "Columns", "Rows", "Intensity"; the variances (when they exist)
// equal the data; OVERLOAD_VALUE 80000.  RETSTAT 0 when the frame was input;
// 1 for a header that cannot describe a frame or a file shorter than its
// pixels; 2 when the overflow table cannot be read; XNUMDAT and YNUMDAT are
// 0 whenever nothing valid was input.  Status 180001 / 180002 for a
// dimension below 1; a header without NCOLS or NROWS gives the block
// transfer's argument status.
void FIO_IN_BRUKER(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                   std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                   float* x_axis, float* y_axis, float* data, float* variances,
                   std::string& title, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& xpixsize, float& ypixsize, float& overload_value,
                   int& status);
