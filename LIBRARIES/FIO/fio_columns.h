// Numbers written as text, one value per line.
//
//   int retstat = 0, n = 0;
//   float values[15];
//   FIO_IN_1DASCII("sample.Ds", 15, retstat, n, values, status);
#pragma once

#include <string_view>

// Reads the first number of each line of the text file FILE_NAME, without
// any dialogue, through the input byte stream: at most MAX_VALUES lines,
// each counted as a value (NUMBER); line n gives VALUES(n).  A line without
// a number writes "WARNING: Data items missing from file", one whose first
// token does not convert "WARNING: Problem inputting data value:" and the
// token; either leaves NaN at its place, so that the caller can tell it
// from a value.  A file that cannot be opened writes "WARNING: Problem
// opening input file" and gives the open's non-zero RETSTAT, NUMBER and
// VALUES untouched; otherwise RETSTAT is 0.  Status 180001 for MAX_VALUES
// below 1.
void FIO_IN_1DASCII(std::string_view file_name, int max_values, int& retstat, int& number,
                    float* values, int& status);
