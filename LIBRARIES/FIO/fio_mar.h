// MAR image plates: the CCP4 packed-image decoder, the MAR readers (mar345
// and the older form) and the DENZO output in the older form's layout.
//
// CCP4 packed image, as the decoder reads it: a line
// "CCP4 packed image, X: %04d, Y: %04d" with a line feed before and after
// it, then a bit stream taken least significant bit first, in blocks of a
// 3-bit count code c (2^c differences) and a 3-bit width code b (each
// difference {0, 4, 5, 6, 7, 8, 16, 32}[b] bits, two's complement).  The
// pixels are 16-bit values predicted from decoded neighbours: the first row
// and the first pixel of the second row from the left neighbour, every other
// pixel from (left + upper-right + upper + upper-left + 2) / 4 (truncated
// toward zero).
//
// mar345 file (4-byte integers in the order the first word 1234 shows):
//   0..63    block: nx (4), overload count (8), total pixels (20), pixel
//            lengths in micrometres (24, 28), wavelength in 1e-6 A (32),
//            distance in micrometres (36), phi start and end in 1/1000 deg
//   64..4095 keyword lines of 64 characters, "END OF HEADER" ends them,
//            "DATE" gives the 24 characters at positions 6-29
//   4096..   overload records (address, value), padded to 64-byte lines,
//            then the packed image
// Older form (first word nx 1200, 2000, 2300 or 3450): a header record of
// 2 x nx bytes (nx, ny, overload count at 16, wavelength in A at 76,
// distance in mm at 80, phi at 84 and 88 as reals, date at 100), then
// either ny rows of unsigned 2-byte pixels and the overload table, or
// (packed) the overload table in records of 2 x nx bytes and the packed
// image.
//
// Every size, offset and count of a header is checked (64-bit) against the
// file size before anything is read: a file that ends before the pixels,
// the overload table or the packed stream is a failure (RETSTAT not 0, the
// caller's size left alone), never a partial image passed as input.
//
//   int retstat = 0, xnum = 0, ynum = 0;
//   FIO_IN_MAR(true, false, xmax, ymax, variances_exist, name, retstat, xnum,
//              ynum, x_axis, y_axis, data, variances, title, xlabel, ylabel,
//              zlabel, xpixsize, ypixsize, status);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The four digits' limit of the identification line's sizes.
inline constexpr int kFioPckMaxSide = 9999;

// Decodes the packed image that follows the current position of the input
// stream STREAM_ID into DATA (XMAXDAT by YMAXDAT, file row 1 into row 1):
// rows beyond YMAXDAT are not decoded, columns beyond XMAXDAT are decoded
// but not stored.  XNUMFILE, YNUMFILE: the image size the file's header
// states; the identification line must state the same.  RETSTAT 0 done;
// 1 no identification line, or one that disagrees with the header; 2 no
// memory for the rows; 3 the file ends inside the bit stream.  DATA is
// changed only when RETSTAT is 0; otherwise WHY says what is wrong (for the
// line that names the file, fio_image_refused), and nothing is written.
void FIO_IN_PCKC(int stream_id, int xmaxdat, int ymaxdat, int xnumfile, int ynumfile,
                 int& retstat, float* data, std::string& why, int& status);

// The MAR reader.  FILE_GIVEN: FILE_NAME holds the name (graphical input);
// else it is asked for ("DATA FILE NAME").  PACKED: the older form's packed
// variant.  The first word tells the form and the byte order; the image is
// mirrored in Y (file row 1 ends as row YNUMDAT).  TITLE is the file's own
// name as given, without its folder (the older form appends the scan
// date); pixel sizes from the mar345 header, 1.5e-4 m for the older form;
// labels "Columns", "Rows", "Intensity"; the variances are left alone.
// "SAMPLE_DISTANCE" is stored from the header.  RETSTAT 0 input; -1 the
// file did not open; otherwise not input, the caller's size and texts
// unchanged: a file opened is named in one line with what is wrong with it
// (fio_image_refused).
void FIO_IN_MAR(bool file_given, bool packed, int xmaxdat, int ymaxdat, bool& variances_exist,
                std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                float* y_axis, float* data, float* variances, std::string& title,
                std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                float& ypixsize, int& status);

// The mar345 and the older form's sub-readers: the input stream is open
// (FILE_SIZE bytes); SWAP true when the file's 4-byte integers are in the
// other byte order.  They read the image in file order (no mirroring) and
// set XNUMDAT, YNUMDAT to the stored size only on success (RETSTAT 0).
// FIO_IN_MAR345 sets the pixel sizes; FIO_IN_OLDMAR takes NX (the first
// word) and appends the date to TITLE.  DISTANCE: the sample distance in
// metres from the header.  A file they cannot input writes no line of its
// own: WHY says what is wrong with it (a header that cannot describe an
// image, a file that ends before its overload table or its pixels), for
// FIO_IN_MAR to give on the line that names the file.
void FIO_IN_MAR345(int stream_id, std::int64_t file_size, bool swap, int xmaxdat, int ymaxdat,
                   int& retstat, int& xnumdat, int& ynumdat, float* data, float& xpixsize,
                   float& ypixsize, float& distance, std::string& why, int& status);
void FIO_IN_OLDMAR(bool packed, int stream_id, std::int64_t file_size, bool swap, int nx,
                   int xmaxdat, int ymaxdat, std::string& title, int& retstat, int& xnumdat,
                   int& ynumdat, float* data, float& distance, std::string& why, int& status);

// The lines on the scan a MAR header describes (date, distance in mm,
// wavelength in Angstroms, phi at the start and end in degrees).
void fio_mar_header_lines(std::string_view date, double distance_mm, double wavelength_a,
                          double phi_start, double phi_end, int& status);

// Remembered by FIO_OUT_MAR for the run.
struct FioMarOutState {
  std::string output_name = "kytro.corr";
  bool big_endian = true;
  float lower = 0.0f, upper = 65535.0f;
};
extern FioMarOutState FIO_MAR_OUT_STATE;

// The graphical form of FIO_OUT_MAR ("BINARY OUTPUT CONTROL"): CANCELLED
// true when the user cancelled it.
void fio_denzo_output_form(std::string& output_name, int& record_length, bool& big_endian,
                           float& lower, float& upper, bool& cancelled, int& status);

// Writes the region as a DENZO "MAR" file: record 1 the header (nx, ny as
// little-endian integers, zeros, the date mask "**-***-*** **:**:**.**  "),
// then the pixels column by column as unsigned 2-byte values scaled from
// the range LOWER..UPPER, in records of R bytes (default 2 x nx).  GUI:
// one form; else the prompts.  RETSTAT 0 written; 1 not opened (or a bad
// path); 2 writing failed; -1 cancelled (status the user escape).  The file
// is replaced whole or not at all.
void FIO_OUT_MAR(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, const float* data, int& retstat,
                 int& status);
