// The mask file: the data mask saved to and loaded from a small binary file
// (normally with the extension ".msk").
//
// Layout (4-byte little-endian integers on every machine):
//   bytes 0..15     77, 65, 83, 75 ("M", "A", "S", "K")
//   bytes 16, 20    nx, ny: the number of columns and rows
//   byte 24         1
//   bytes 28..1023  zeros (the header is 1024 bytes)
//   byte 1024 on    the rows, row 1 first, each w = ceil(nx / 32) integers;
//                   column x is bit (x - 1) mod 32 (from the least
//                   significant) of integer (x - 1) div 32 + 1 of its row;
//                   a set bit is a masked element; bits beyond nx are 0
// So a 1000 x 800 mask is 1024 + 800 x 4 x 32 bytes.
//
// In memory the mask is one byte per element (MASK(XMAXDAT, YMAXDAT), X
// fastest): the writer sets a bit for every byte that is not zero, the
// reader stores 1 or 0 in each element of the defined size and leaves the
// others alone.  A file is only read into data of exactly its size.
//
// RETSTAT of both: 0 done; 1 no file (user escape, or with GUI a cancelled
// selection or a file that cannot be opened); the non-zero result of the path translation.  Reader
// only: -1 not a mask file; -2 a size other than the data's; -3 the file
// ends before its rows do.  In every one of these the mask is unchanged.
// Writer only: -1 the header could not be written; -2 a row could not be
// written (the file is incomplete and "INFO: Mask saved to" is not shown).
#pragma once

#include <cstdint>
#include <string>

// Bytes of the mask file's header.
inline constexpr int kFioMaskHeader = 1024;

// Loads the mask of the defined size XNUMDAT x YNUMDAT from a mask file.
// With GUI false it asks for the name ("MASK FILE NAME", FILE_NAME offered)
// until a file opens; with GUI true the file selection chooses it (FILE_NAME
// offered), and a cancelled selection or a file that cannot be opened gives
// RETSTAT 1.  The whole
// file is read and checked before MASK changes.  Messages: "ERROR: This is
// not a correct mask file !" (-1), the warning box "WARNING: The mask is not
// the same size as the current data" (-2), "ERROR: Problems inputting line
// of mask values" (-3).  Every file not read (one that does not open, in the
// window too, or whose name cannot be translated, and these three) is also
// reported by io_file_not_read: one line naming it and why, counted under a
// script, a played macro ended.  Status 180001 / 180002 for a dimension below 1,
// 180013 / 180014 for a defined size outside the dimensions.
void FIO_IN_MASK(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                 std::string& file_name, int& retstat, std::uint8_t* mask, int& status);

// Saves the mask of the defined size XNUMDAT x YNUMDAT to a mask file (an
// existing file is replaced).  Name chosen as by FIO_IN_MASK ("Name of file
// to contain mask data").  Success writes "INFO: Mask saved to " and the
// name on the next line.  Failures: "ERROR: Problem writing header to mask
// output file:" and the name (-1); "ERROR: Problems outputting line of mask
// values" (-2); a name that cannot be translated: "WARNING: The mask is
// not saved: the name NAME cannot be translated into a path".  Every
// failure counts against the run (OUTPUT_FAILED).  Status codes as
// FIO_IN_MASK.
void FIO_OUT_MASK(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                  std::string& file_name, int& retstat, const std::uint8_t* mask, int& status);
