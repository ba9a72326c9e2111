// The first number of each line of a text file.
#include <cmath>
#include <string>
#include <vector>

#include "fio_columns.h"
#include "fio_streams.h"
#include "internal/fio_text_header.h"
#include "io.h"

// Takes one number from the start of each line of a text file, so that line n fills values[n - 1].
// A line that is blank or begins with no number keeps its place as NAN and is reported to a
// FioLeftOutLines, which names the first few and counts the rest. The shorter FIO_IN_1DASCII makes
// that collector, runs the longer one and closes it; a caller that brings its own collector has to
// call close itself to get the count written.
std::string_view fio_without_byte_order_mark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (text.starts_with(kMark)) text.remove_prefix(kMark.size());
  return text;
}

FioLeftOutLines::FioLeftOutLines(std::string_view file_name) : file_(file_name) {}

void FioLeftOutLines::name(int line, std::string_view why, int& status) {
  if (named_ >= kFioNamedLines) {
    // Past the limit a line is only counted, so a file of pure text cannot flood the output.
    ++more_;
    return;
  }
  ++named_;
  IO_WRITE("WARNING: Line " + std::to_string(line) + " of " + file_ + " " + std::string(why) +
               "; the line is left out",
           status);
}

void FioLeftOutLines::close(int& status) {
  if (more_ > 0)
    IO_WRITE("WARNING: " + std::to_string(more_) + (more_ == 1 ? " more line of " : " more lines of ") +
                 file_ + (more_ == 1 ? " is left out" : " are left out"),
             status);
  // Only the count starts again; named_ stays, so lines reported after this are still held to the
  // same limit.
  more_ = 0;
}

void FIO_IN_1DASCII(std::string_view file_name, int max_values, int& retstat, int& number,
                    float* values, int& status) {
  FioLeftOutLines left_out(file_name);
  FIO_IN_1DASCII(file_name, max_values, retstat, number, values, left_out, status);
  left_out.close(status);
}

void FIO_IN_1DASCII(std::string_view file_name, int max_values, int& retstat, int& number,
                    float* values, FioLeftOutLines& left_out, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_1DASCII V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_values < 1) return st_set(status, kFioBase + 1, kPos);

  std::string name(file_name);
  int stream = 0;
  FIO_OPENFILE(false, "READ_ASCII", name, retstat, stream, status);
  if (status != kStatusGood) return;
  // The caller names the file that did not open, with the reason.
  if (retstat != 0) return;

  number = 0;
  std::string line;
  std::vector<std::string> tokens;
  bool unended = false;
  // The value of a last line without its line end, taken at its very end.
  std::string cut_value;
  int closed = 0;
  while (number < max_values) {
    const IoLineRead read = fio_input_line(stream, line, unended);
    if (read == IoLineRead::kEnd) break;
    if (read == IoLineRead::kTooLong) {
      FIO_FILECLOSEC(stream, closed);
      fio_line_too_long(file_name, number + 1, status);
      // The count drops to zero, but entries already stored in values stay changed.
      number = 0;
      retstat = -1;
      return;
    }
    ++number;
    // An editor's byte-order mark is no part of the first number.
    if (number == 1) line = std::string(fio_without_byte_order_mark(line));
    bool all_fitted = false;
    int num_tokens = 0;
    IO_TOKENS(line, 20, all_fitted, num_tokens, tokens, status);
    // Set before any test, so both ways of leaving a line out need only continue.
    values[number - 1] = NAN;
    if (num_tokens < 1) {
      left_out.name(number, "is blank", status);
      continue;
    }
    bool converted = false;
    float value = 0.0f;
    IO_TOKTR(tokens[0].substr(0, 30), converted, value, status);
    if (converted) {
      values[number - 1] = value;
      // Only a sole token can have been cut by the end of the file: in "12 7" the 12 is complete,
      // as a separator follows it.
      if (unended && num_tokens == 1) cut_value = tokens[0];
      continue;
    }
    const std::string text = io_trim(line.substr(static_cast<std::size_t>(IO_START(line) - 1)));
    left_out.name(number, "does not begin with a number: \"" + fio_quoted_start(text) + "\"",
                  status);
  }
  FIO_FILECLOSEC(stream, closed);
  if (!cut_value.empty()) fio_ends_inside_line(file_name, cut_value, status);
  retstat = 0;
}
