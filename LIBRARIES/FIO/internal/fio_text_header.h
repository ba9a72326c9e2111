// What the readers of small text header files (gas detector, BSL) share:
// the whole file read from its text unit, and the lines after a name that
// does not open; and what the text readers say of a file that ends inside
// a line.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fio_streams.h"
#include "io.h"
#include "io_utf8.h"

// The refusal of a text file with a line longer than the text readers take
// (LINE_NUMBER counts from 1), in the lines that name the file: counted as a
// file not read (io_file_refusal_said), so that no caller names it again.
inline void fio_line_too_long(std::string_view file_name, int line_number, int& status) {
  io_line_too_long(file_name, line_number, status);
  io_file_refusal_said(status);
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

// The start of TEXT as a reader's warning quotes it: at most 40
// characters (a character of several bytes whole or not at all), "..."
// after a cut, control characters shown as "?".
inline std::string fio_quoted_start(std::string_view text) {
  constexpr std::size_t kQuotedCharacters = 40;
  const std::size_t cut = io_letter_start(text, std::min(text.size(), kQuotedCharacters));
  return io_printable(text.substr(0, cut)) + (cut < text.size() ? "..." : "");
}

// Reads the next line of the input byte stream STREAM (opened "READ_ASCII")
// whole, however long, into LINE without its line end and a carriage return
// before it: kEnd at the end of the file (or when STREAM is not the open
// input stream), kTooLong for a line longer than kIoTextLineLimit (the
// file's reader refuses it, naming the line).  The text of a line ends at a
// NUL byte in it: the bytes after it up to the line end are no text and are
// passed over, and the next line begins after the line end.  UNENDED tells
// that the file ends inside the line's text (no line end, nor a NUL, after
// it): its last value may be cut short.  The text
// readers of the input stream (the first numbers of lines, CURVINO) share
// it.
inline IoLineRead fio_input_line(int stream, std::string& line, bool& unended) {
  line.clear();
  unended = false;
  if (stream != FIO_STREAMS.in_id || !FIO_STREAMS.in_open || FIO_STREAMS.in == nullptr)
    return IoLineRead::kEnd;
  std::FILE* in = FIO_STREAMS.in;
  std::size_t length = 0;  // the bytes of the line, up to its line end
  bool text = true;        // no NUL met yet
  int c = std::getc(in);
  if (c == EOF) return IoLineRead::kEnd;
  for (; c != EOF && c != '\n'; c = std::getc(in)) {
    if (++length > kIoTextLineLimit) return IoLineRead::kTooLong;
    if (c == '\0') text = false;
    if (text) line.push_back(static_cast<char>(c));
  }
  unended = c == EOF && text;
  while (!line.empty() && line.back() == '\r') line.pop_back();
  return IoLineRead::kLine;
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
