// What the readers of small text header files (gas detector, BSL) share:
// the whole file read from its text unit, and the lines after a name that
// does not open.
#pragma once

#include <string>
#include <vector>

#include "io.h"

// Every line of the text file open on UNIT; the unit is closed.
inline std::vector<std::string> fio_unit_lines(int unit) {
  std::vector<std::string> lines;
  for (;;) {
    std::string line;
    int read_status = kStatusGood;
    IO_READ_FILE(unit, line, read_status);
    if (read_status != kStatusGood) break;
    lines.push_back(std::move(line));
  }
  int close_status = kStatusGood;
  io_close_unit(unit, close_status);
  return lines;
}

inline void fio_header_not_opened(int& status) {
  IO_WRITE("WARNING: The entered file could not be opened (probably it doesn't exist)", status);
  IO_WRITE("         (You can enter user escape (\\\\) to exit this command.)", status);
}
