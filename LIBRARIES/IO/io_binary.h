// Raw binary arrays in direct-access files, region range and value swaps.
//
// Read side: a 2-D array of XNUMIN by YNUMIN 1-, 2- or 4-byte integers
// (signed or unsigned, in the writer's byte order) stored row after row from
// byte START_BYTE (counted from 1) of a file of RECORD_LENGTH-byte records.
// IO_INP_2DBYTE / IO_INP_2DI2 / IO_INP_2DI4 read a region of it (given in
// image coordinates, optionally mirrored in X and Y) into a real array,
// through a caller's buffer that holds one record:
//   std::vector<std::int16_t> buffer(record_length / 2);
//   IO_INP_2DI2(file, swap, true, false, false, 1024, 1024, 1, 1, 1024, 1024,
//               1, 1, record_length, 1, buffer.size(), buffer.data(),
//               xdim, ydim, xnumdat, ynumdat, data, status);
// Argument faults of the readers use the application's module base
// (110000 + code); a record that cannot be read is status 11011.
//
// Write side: IO_UWRITE_RARRAY writes a region of a real array as 1-byte
// (0..255), 2-byte (0..65535) or 4-byte signed integers, scaled from the
// range LOW..HIGH (for 4 bytes: v x 2147483648 / max(|LOW|, |HIGH|)),
// rounded half away from zero and clamped; multi-byte values in the byte
// order asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io_files.h"

// Exchanges A and B.
void IO_ISWAP(int& a, int& b, int& status);
void IO_LSWAP(bool& a, bool& b, int& status);
void IO_RSWAP(float& a, float& b, int& status);
void IO_DSWAP(double& a, double& b, int& status);
// Exchanges two texts that keep their own lengths: each receives the
// other's text cut or blank-padded to its own length (only the first 256
// characters of A reach B).
void IO_CSWAP(std::string& a, std::string& b, int& status);
// TARGET = VALUE.
void IO_RSET(float value, float& target, int& status);

// Smallest and largest value of the region (starting from 1.7e38 and
// -1.7e38).  Status 10001/10002/10005/10006 for bad dimensions or region.
void IO_RMINMAX(int xdim, int ydim, const float* array, int xstrt, int ystrt, int xend, int yend,
                float& minimum, float& maximum, int& status);

// Read a region of a stored integer array into DATA (XDIM by YDIM); XNUMDAT
// and YNUMDAT the defined size.  BUFFER holds BUFFER_SIZE elements.  XBIN
// and YBIN other than 1 give a message and status 9999.
void IO_INP_2DBYTE(IoDirectFile& unit, bool is_signed, bool x_reverse, bool y_reverse,
                   int xnumin, int ynumin, int xstrtin, int ystrtin, int xendin, int yendin,
                   int xbin, int ybin, int record_length, std::int64_t start_byte,
                   int buffer_size, std::uint8_t* buffer, int xdim, int ydim, int& xnumdat,
                   int& ynumdat, float* data, int& status);
void IO_INP_2DI2(IoDirectFile& unit, bool byte_swap, bool is_signed, bool x_reverse,
                 bool y_reverse, int xnumin, int ynumin, int xstrtin, int ystrtin, int xendin,
                 int yendin, int xbin, int ybin, int record_length, std::int64_t start_byte,
                 int buffer_size, std::int16_t* buffer, int xdim, int ydim, int& xnumdat,
                 int& ynumdat, float* data, int& status);
void IO_INP_2DI4(IoDirectFile& unit, bool byte_swap, bool is_signed, bool x_reverse,
                 bool y_reverse, int xnumin, int ynumin, int xstrtin, int ystrtin, int xendin,
                 int yendin, int xbin, int ybin, int record_length, std::int64_t start_byte,
                 int buffer_size, std::int32_t* buffer, int xdim, int ydim, int& xnumdat,
                 int& ynumdat, float* data, int& status);

// Writes the region of ARRAY as NUM_BYTES-byte integers (TYPE "I") into
// records of RECORD_LENGTH bytes (at most 12000) from record RECORD on,
// advancing RECORD.  Order: rows YSTRT..YEND (YEND..YSTRT with FLIP_Y), or
// with TRANSPOSE columns XSTRT..XEND; ONE_LINE_PER_RECORD starts each line
// on a new record (padded with LOW converted, cut to a record).  With ASK
// the data range is shown and LOW and HIGH are asked for.  RETSTAT 0, or 1
// after a failed record write (with a message; status stays good).  Status
// 10013 when the range is empty (HIGH equal to LOW, or both 0 for 4 bytes).
// The data values that IO_UWRITE_RARRAY writes as the lowest and the
// highest integer of a NUM_BYTES-byte file for the range LOW..HIGH: for 1
// and 2 bytes LOW and HIGH themselves (LOW is subtracted before scaling);
// for 4 bytes minus and plus the limit of larger magnitude, the scaling
// having no offset (0 is written as 0).
void io_rarray_file_range(int num_bytes, float low, float high, float& lowest_value,
                          float& highest_value);
// The ASK part of IO_UWRITE_RARRAY on its own, for a writer that asks
// every question before it opens its file: shows the data range of the
// region and asks "LOWER LIMIT OF RANGE" and "UPPER LIMIT OF RANGE" for
// NUM_BYTES-byte integers, the proposals made from the data.
void io_ask_rarray_range(int xdim, int ydim, int xstrt, int ystrt, int xend, int yend,
                         const float* array, int num_bytes, float& low, float& high,
                         int& status);
void IO_UWRITE_RARRAY(bool ask, IoDirectFile& unit, int xdim, int ydim, int xstrt, int ystrt,
                      int xend, int yend, const float* array, int record_length,
                      std::string_view type, int num_bytes, bool big_endian,
                      bool one_line_per_record, bool transpose, bool flip_y, int& record,
                      float& low, float& high, int& retstat, int& status);
