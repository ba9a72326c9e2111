// What the readers of small text header files (gas detector, BSL) share:
// the whole file read from its text unit, and the lines after a name that
// does not open; and what the text readers say of a file that ends inside
// a line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fio_streams.h"
#include "io.h"

// The refusal of a text file with a line longer than the text readers take
// (LINE_NUMBER counts from 1).
inline void fio_line_too_long(std::string_view file_name, int line_number, int& status) {
  io_line_too_long(file_name, line_number, status);
}

// Every line of the text file open on UNIT; the unit is closed.  A line
// longer than the text readers take ends the lines, with the refusal written
// (FILE_NAME names the file in it) and TOO_LONG set.
inline std::vector<std::string> fio_unit_lines(int unit, std::string_view file_name,
                                               bool& too_long) {
  std::vector<std::string> lines;
  too_long = false;
  for (;;) {
    std::string line;
    const IoLineRead read = io_read_line(unit, line);
    if (read == IoLineRead::kEnd) break;
    if (read == IoLineRead::kTooLong) {
      too_long = true;
      int write_status = kStatusGood;
      fio_line_too_long(file_name, static_cast<int>(lines.size()) + 1, write_status);
      break;
    }
    lines.push_back(std::move(line));
  }
  int close_status = kStatusGood;
  io_close_unit(unit, close_status);
  return lines;
}

// The header file FILE_NAME, asked at the keyboard, could not be opened: a
// person is asked again (false), a script's answer is a failure named once
// (true: the reader gives up).
inline bool fio_header_not_opened(std::string_view file_name, int& status) {
  if (io_open_failed_in_script(file_name, status)) return true;
  IO_WRITE("WARNING: The entered file could not be opened (probably it doesn't exist)", status);
  IO_WRITE("         (You can enter user escape (\\\\) to exit this command.)", status);
  return false;
}

// The input stream is at the end of its file: a piece of a line read
// there without its line end was the file's last.  One character is looked
// at and put back (a line that fills the buffer leaves the end unseen).
inline bool fio_input_at_end() {
  std::FILE* in = FIO_STREAMS.in;
  if (std::feof(in) != 0) return true;
  const int c = std::getc(in);
  if (c == EOF) return true;
  std::ungetc(c, in);
  return false;
}

// A text file whose last line has no line end, its last value read at the
// very end of that line: the value may be a number cut short.  Said in one
// line naming the file and the value as it stood; the values are kept.
inline void fio_ends_inside_line(std::string_view file_name, std::string_view last_value,
                                 int& status) {
  IO_WRITE("WARNING: The file " + std::string(file_name) +
               " ends inside a line, with no line end after its last value read, \"" +
               std::string(last_value) + "\" (it may be cut short)",
           status);
}
