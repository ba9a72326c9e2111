// The distortion correction look-up table file (".dclt"): a
// SpatialDistortionLut (kyt_sdlut.h) with its corrected pixel sizes and,
// optionally, an inverse normalised flat field of the same size as unsigned
// 16-bit values.
//
// Layout: a header of fixed-offset text lines ending in CR LF ("DISTORTION
// CORRECTION LOOK-UP TABLE V02.00", the pixel sizes in 14-character
// exponent fields, the sizes in 12-character integer fields, "T" or "F" for
// the flat field with its offset and scaling, "!!! END OF HEADER SECTION
// !!!"), the bytes 4 and 26, then (after a padding 0 to an even offset) the
// flat field high byte first, then the shifts (pixel (1, 1) as two signed
// bytes, every other pixel one byte 16(DX + 7) + (DY + 7) of the change from
// the previous pixel of its row, or from the first pixel of the previous row
// for x = 1), then each pixel's fractions as a mask of the non-zero ones
// among 2..9, fraction 1 unless the mask is 0, and the non-zero ones but the
// last (restored from the sum 255).  The header is 248 bytes without a flat
// field and 305 with one.
#pragma once

#include <cstdint>
#include <string>

// One real in the header's 14-character exponent form: the shortest decimal
// that reads back as the same single-precision value, rounded to eight
// significant digits, written d.dddddddE+ee with a leading blank when not
// negative: 1.0e-4 is " 1.0000000E-04".
std::string kyt_dclut_field(float value);

// STORE LOOK-UP TABLE.  Needs the table's defined size equal to the current
// data's (XNUMDAT, YNUMDAT), else the two-line error and nothing else.
// Asks "OUTPUT FILE NAME" (proposal: the data file's name with ".dclt", or
// "test.dclt") and "STORE INVERSE NORMALISED FLAT-FIELD RESPONSE (MUST BE
// PRESENT)" (the answer kept for the run, first YES); a user escape ends the
// command.  A table the format cannot hold (a shift change beyond 7 between
// neighbours, fractions not adding up to 255) is reported at its first pixel
// and nothing is written; the file is replaced whole or not at all.  The
// name written goes to DCLUT_FILE_NAME.  RETURN_CODE 0 written, 1 not
// opened or not stored, -1 the file kept at the replacement's question.  Codes: 1 XMAX_LUT or XMAXDAT below 1; 2 YMAX_LUT or
// YMAXDAT below 1; 5 XNUMDAT outside 1..XMAXDAT; 6 YNUMDAT outside
// 1..YMAXDAT; 5, 6 also for a table size outside its arrays.
void KYT_OUT_DCLUT(bool graphical, const std::string& data_file, float x_pixel_size,
                   float y_pixel_size, int xmax_lut, int ymax_lut, int xnum_lut, int ynum_lut,
                   const std::int8_t* x_shifts, const std::int8_t* y_shifts,
                   const std::uint8_t* fractions, int xmaxdat, int ymaxdat, int xnumdat,
                   int ynumdat, const float* data, int& return_code, int& status);

// LOAD LOOK-UP TABLE: asks "INPUT FILE NAME" (default DCLUT_FILE_NAME, else
// as the writer proposes) and reads it with KYT_IN2DCLUT.  After a read
// that brought a flat field, the current data's defined size and region of
// interest become the table's and its title "Inverse Flat-Field Response
// Image"; otherwise the current data's size, region and title stay.
// RETURN_CODE as KYT_IN2DCLUT (1 also for a cancelled name).  Codes 1, 2 as
// KYT_IN2DCLUT.
void KYT_INP_DCLUT(bool graphical, const std::string& data_file, int& return_code,
                   float& x_pixel_size, float& y_pixel_size, int xmax_lut, int ymax_lut,
                   int& xnum_lut, int& ynum_lut, std::int8_t* x_shifts, std::int8_t* y_shifts,
                   std::uint8_t* fractions, int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                   int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, float* data,
                   std::string& title, bool& defined, bool& flat_field_stored, int& status);

// Reads the file FILE_NAME.  The whole file is decoded first; the table,
// its sizes, the pixel sizes, the flat field (into DATA, XMAXDAT wide) and
// the flags change only after its last pixel.  RETURN_CODE 0 read; 1
// refused (not opened, a header check failed, a size below 1 or beyond the
// arrays, a flat field wider or higher than the data arrays, a value that
// does not convert, a file that ends early, a decoded shift outside
// -127..127, a pixel's fractions passing 255), with its message and
// everything as it was; else the close's code.  Codes: 1 XMAX_LUT or
// XMAXDAT below 1; 2 YMAX_LUT or YMAXDAT below 1.
void KYT_IN2DCLUT(const std::string& file_name, int& return_code, float& x_pixel_size,
                  float& y_pixel_size, int xmax_lut, int ymax_lut, int& xnum_lut,
                  int& ynum_lut, std::int8_t* x_shifts, std::int8_t* y_shifts,
                  std::uint8_t* fractions, int xmaxdat, int ymaxdat, float* data, bool& defined,
                  bool& flat_field_stored, int& status);
