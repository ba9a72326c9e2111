// What the keyboard writers of the text formats share: a real value
// rounded into an integer field, the output file asked on unit 17, and the
// choice of one row or column.
//
//   fio_field_rounded(1234.6, 6)    "  1235"
//   fio_field_rounded(NAN, 4)       "****"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fio_replace.h"

// VALUE rounded to the nearest whole number (halves away from zero),
// right-aligned in WIDTH characters; a value that is not finite or does not
// fit fills the field with asterisks.  The one real-to-integer conversion of
// the text writers.
std::string fio_field_rounded(double value, int width);

// Writes "Enter name of output file" and asks the "FILE NAME" question,
// NAME proposed and updated.  The writer asks its other questions, then
// opens the file with fio_open_text_output.  False when the name is
// refused (an input being processed, fio_may_write_output) or the status
// is bad.
bool fio_ask_text_output(std::string& name, int& status);
// Opens unit 17 on the new version of the file NAME asked for, OUT made
// for it (fio_open_text_replacement: its replacement asks about the current
// data's file, and at a keyboard a failed open asks for the name again);
// false (nothing opened, a user escape keeping its status) when that fails
// (RETSTAT 1) or the user kept the file (RETSTAT -1).  The writer ends with
// fio_commit_text_replacement.
bool fio_open_text_output(std::string& name, std::optional<FioReplacement>& out, int& retstat,
                          int& status);

// Asks "OUTPUT ROWS" (ROWS proposed), then "NUMBER OF ROW TO OUTPUT" from
// YSTRELM to YENDELM or "NUMBER OF COLUMN TO OUTPUT" from XSTRELM to
// XENDELM, proposing ROW or COLUMN (brought to the region's start when
// outside it).  A user escape keeps its status.
void fio_ask_row_or_column(int xstrelm, int ystrelm, int xendelm, int yendelm, bool& rows,
                           int& row, int& column, int& status);
