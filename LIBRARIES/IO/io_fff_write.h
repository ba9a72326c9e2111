// Flexible File Format item writers.
//
// A Flexible File Format file is a direct-access file of 512-byte records
// holding named, typed items.  Each item is one header record, readable as
// text, followed at once by its data records:
//
//   byte 1          "\"
//   2 .. L+1        the item name (L = its trimmed length)
//   L+2             ":"
//   L+3 .. L+10     number of data records, 8-digit hex field
//   L+11            scalar type i, r or s        | array type al, ai, ar, as
//   then            the value field(s)           | (L+13..) bits per element,
//                   (s: length, then the text)   |  2, NX, NY (as: 8, 2, C, N)
//   .. 511          blanks
//   512             line feed
//
// Hex fields are 8 lower-case digits in sign-and-magnitude form (42 is
// 0000002a, -42 is 8000002a); a real is written as its IEEE single bit
// pattern read as a signed integer (1.0 is 3f800000, -1.0 is c0800000).
// Array data: ai/ar 128 four-byte values per record in the writing
// machine's byte order (little-endian here), rows of the region one after
// another, zero-filled; al 31 logicals packed into each non-negative
// integer (first logical in bit 0); as the characters of each element padded
// to the longest trimmed element, NUL-filled.  Files begin with the text
// items $FFF_START and $BIG_ENDIAN and end with $FFF_END.
//
// The writers never open, position or close the file: the caller opens an
// IoDirectFile, starts RECORD at 1 and each writer writes its item at RECORD
// and leaves RECORD at the first record after it:
//   IoDirectFile f; f.open(name, IoDirectFile::Access::kWrite);
//   int record = 1;
//   IO_FWRITE_STRING(f, "$FFF_START", "", record, status);
//   IO_FWRITE_RARRAY(f, "DATA", xdim, ydim, 1, 1, nx, ny, data, record, status);
// A failed record write is status 11010; a name (or text) too long for the
// header record, or a region outside the array, is refused before anything
// is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io_files.h"

// Length of one record.
inline constexpr int kFffRecordLength = 512;

// Hex fields.
std::string IO_ITOHEX(int value);
std::string IO_RTOHEX(float value);
// Decodes the first (at most 8) characters of STRING's trimmed text; a
// field shorter than 8 characters is never negative; characters other than
// 0-9 and a-f count as 0.
int IO_HEXTOI(std::string_view string);
float IO_HEXTOR(std::string_view string);

// Build a scalar header record in BUFFER (MAXLEN bytes, blank-filled to
// MAXLEN-1, line feed at MAXLEN).  Status 10033 when the item does not fit.
void IO_ENCODE_INTEGER(std::string_view name, int value, int maxlen, char* buffer, int& status);
void IO_ENCODE_REAL(std::string_view name, float value, int maxlen, char* buffer, int& status);
void IO_ENCODE_STRING(std::string_view name, std::string_view value, int maxlen, char* buffer,
                      int& status);

// Scalar items: one header record.
void IO_FWRITE_INTEGER(IoDirectFile& unit, std::string_view name, int value, int& record,
                       int& status);
void IO_FWRITE_REAL(IoDirectFile& unit, std::string_view name, float value, int& record,
                    int& status);
void IO_FWRITE_STRING(IoDirectFile& unit, std::string_view name, std::string_view value,
                      int& record, int& status);

// Array items of the region XSTRT..XEND, YSTRT..YEND of an XDIM by YDIM
// array (X fastest).  Status 10001/10002/10005/10006 for bad dimensions or
// region.
void IO_FWRITE_RARRAY(IoDirectFile& unit, std::string_view name, int xdim, int ydim, int xstrt,
                      int ystrt, int xend, int yend, const float* array, int& record,
                      int& status);
void IO_FWRITE_IARRAY(IoDirectFile& unit, std::string_view name, int xdim, int ydim, int xstrt,
                      int ystrt, int xend, int yend, const std::int32_t* array, int& record,
                      int& status);
// One-byte logicals, true when bit 0 is set.
void IO_FWRITE_L1ARRAY(IoDirectFile& unit, std::string_view name, int xdim, int ydim, int xstrt,
                       int ystrt, int xend, int yend, const std::uint8_t* array, int& record,
                       int& status);
// Text elements STRT..END (1-based) of ARRAY (MAXSTR elements).  Status
// 10005 for a bad range.
void IO_FWRITE_CARRAY(IoDirectFile& unit, std::string_view name, int maxstr, int strt, int end,
                      const std::string* array, int& record, int& status);

// Bit packing of the logical arrays: bit i-1 of the word is logical i.
int IO_PACK_INTEGER(const std::uint8_t* logicals);  // 31 logicals, bit 0 of each byte
// 31 logicals out: 0xFF true, 0 false.
void IO_UNPACK_INTEGER(int word, std::uint8_t* logicals, int& status);
// 32-to-a-word packing of the mask file: WORD = sum of 2^(i-1) over the
// non-zero LOGICALS(i), i = 1..N (N at most 32).
void IO_PACK32C(int n, const int* logicals, int& word);
// LOGICALS(i) = bit i-1 of WORD as 1 or 0; WORD left holding its bits above
// the N unpacked ones, shifted down (unsigned shift).
void IO_UNPACK32C(int& word, int n, int* logicals);
