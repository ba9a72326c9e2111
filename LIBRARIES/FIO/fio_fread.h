// Flexible File Format item readers: find an item by name and read it.
//
// The file (512-byte records, written by the item writers of io_fff_write.h)
// is opened by the caller as an IoDirectFile and closed by it afterwards;
// the readers only read records.  Every reader searches from record 1.
//
// RETSTAT of the item readers:
//   0  the item read whole
//   1  no item of that name ("INFO: File item not found: " and the name)
//   2  the item has another type (nothing written)
//  -1  read only in part: a text cut to the caller's length, or an array
//      larger than the space given ("File array size = " with the two
//      dimensions in 10 columns each); the part that fits is stored
//   3  the item is damaged: dimensions that are negative or that the rest of
//      the file or the records the item gives cannot hold, records that run
//      past the end of the file, or data that end early ("WARNING: File item
//      damaged or incomplete: " and the name); nothing counts as read and
//      the sizes returned are 0
//
//   IoDirectFile f;
//   f.open(name, IoDirectFile::Access::kRead);
//   int ret, nx, ny;
//   FIO_FREAD_RARRAY(f, swap, "data_array", xdim, ydim, ret, nx, ny, data, status);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io.h"

// True when some record of the file opened on UNIT is an item header (a
// file of the Flexible File Format); false for a file of anything else,
// whose items need not be searched one by one.
bool fio_fread_holds_items(IoDirectFile& unit);

// What is wrong with the first damaged item of the file opened on UNIT,
// walked from record 1 as the search walks it, as "its item "NAME" is
// damaged: ..." (the readers' RETSTAT 3, and more): records that run past
// the end of the file, or records of an item of the written types (a, s,
// i, r) that its data do not fill, either of which would hide the items
// they pass over from the search; data that need more records than the
// item gives or bytes the file does not hold; an array of negative size, a
// text of negative length.  Empty when every item is whole.  Nothing is
// written.
std::string fio_fread_damage(IoDirectFile& unit);

// Finds the header record of NAME from record START_RECORD on (case
// sensitive, the name followed by ":").  Other items are skipped by their
// record counts (read as unsigned), records that are no header one at a
// time; the end of the file ends the search as not found.  TYPE "!" when
// not found; RECORD the header record, POSITION the column of the type
// letter (name length + 11).
void FIO_FREAD_SEARCHITEM(IoDirectFile& unit, std::string_view name, std::int64_t start_record,
                          bool& found, char& type, std::int64_t& record, int& position,
                          int& status);

// Text item ("s") into VALUE of at most VALUE_LENGTH characters.  VALUE is
// unchanged unless RETSTAT is 0 or -1.
void FIO_FREAD_STRING(IoDirectFile& unit, std::string_view name, std::size_t value_length,
                      int& retstat, std::string& value, int& status);
// Integer ("i", sign and magnitude) and real ("r", IEEE bits) items.
void FIO_FREAD_INTEGER(IoDirectFile& unit, std::string_view name, int& retstat, int& value,
                       int& status);
void FIO_FREAD_REAL(IoDirectFile& unit, std::string_view name, int& retstat, float& value,
                    int& status);

// Array items ("a") into ARRAY(XDIM, YDIM): XNUM = min(NX, XDIM), YNUM =
// min(NY, YDIM).  SWAP reverses the bytes of every 4-byte value.
void FIO_FREAD_RARRAY(IoDirectFile& unit, bool swap, std::string_view name, int xdim, int ydim,
                      int& retstat, int& xnum, int& ynum, float* array, int& status);
void FIO_FREAD_IARRAY(IoDirectFile& unit, bool swap, std::string_view name, int xdim, int ydim,
                      int& retstat, int& xnum, int& ynum, std::int32_t* array, int& status);
// Packed logicals (31 to a 4-byte integer, lowest bit first) into 1-byte
// logicals: 0xFF true, 0 false.
void FIO_FREAD_L1ARRAY(IoDirectFile& unit, std::string_view name, int xdim, int ydim,
                       int& retstat, int& xnum, int& ynum, std::uint8_t* array, int& status);
// Text array: N elements of L characters into STRINGS(MAX_STRINGS), each
// cut to ELEMENT_LENGTH characters; NUM_STRINGS the number stored.
void FIO_FREAD_CARRAY(IoDirectFile& unit, std::string_view name, int max_strings,
                      std::size_t element_length, int& retstat, int& num_strings,
                      std::string* strings, int& status);
