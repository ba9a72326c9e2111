// X/Y coordinates from a text file of vertical columns.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fio_columns.h"
#include "fio_streams.h"
#include "internal/fio_text_header.h"
#include "io.h"

FioFreeformatState FIO_FREEFORMAT_STATE;

namespace {

constexpr int kUnit = 8;
// The sample of the file's first lines shows no more of a line than this.
constexpr std::size_t kSampleLength = 256;
constexpr int kMaxTokens = 80;
constexpr std::size_t kTokenLength = 30;

// Line LINE_NUMBER of the file, whole (a number past the end of a buffer is
// never cut): kEnd at the end of the file (or on any read failure, which
// ends the values the same way), kTooLong for a line too long to be text.
// An editor's byte-order mark is no part of the first line.
IoLineRead read_line(std::string& line, int line_number) {
  const IoLineRead read = io_read_line(kUnit, line);
  if (line_number == 1) line = std::string(fio_without_byte_order_mark(line));
  return read;
}

// "Line:     3 of file NAME, column of numbers:  2 could not be found (set
// to zero)"
std::string column_line(int line_number, const std::string& file_name, int column,
                        const char* what) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", line_number);
  char rest[80];
  std::snprintf(rest, sizeof rest, ", column of numbers: %2d could not be %s (set to zero)",
                column, what);
  return "Line: " + std::string(number) + " of file " + file_name + rest;
}

// The value of COLUMN (1-based) of TOKENS, 0.0 with a message naming the
// line of FILE_NAME when it is missing or no number; SHOW_TOKEN adds the
// token to the message; READ, when given, tells whether it was a number.
float column_value(const std::vector<std::string>& tokens, int column, int line_number,
                   const std::string& file_name, bool show_token, int& status,
                   bool* read = nullptr) {
  if (read != nullptr) *read = false;
  if (column > static_cast<int>(tokens.size())) {
    IO_WRITE(column_line(line_number, file_name, column, "found"), status);
    return 0.0f;
  }
  const std::string token = tokens[static_cast<std::size_t>(column - 1)].substr(0, kTokenLength);
  bool converted = false;
  float value = 0.0f;
  IO_TOKTR(token, converted, value, status);
  if (read != nullptr) *read = converted;
  if (converted) return value;
  IO_WRITE(column_line(line_number, file_name, column, "converted"), status);
  if (show_token) {
    IO_WRITE("Token =", status);
    IO_WRITE(token, status);
  }
  return 0.0f;
}

int ask(int minimum, int maximum, const char* prompt, const std::vector<std::string>& help,
        int value, int& status) {
  static const std::vector<std::string> kError = {"Enter integer in given range"};
  IO_INPI(true, minimum, maximum, true, prompt, static_cast<int>(help.size()), help, 1, kError,
          value, status);
  return value;
}

}  // namespace

void FIO_IN_FREEFORMAT(std::string_view info, int max_values, int& number, float* x_values,
                       float* y_values, std::string& file_name, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_FREEFORMAT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_values < 1) return st_set(status, kFioBase + 1, kPos);

  if (SLEN(info) > 0) IO_WRITE(info, status);
  FioFreeformatState& state = FIO_FREEFORMAT_STATE;
  int retstat = 0;
  IO_OPEN_ASCIIFILE(true, "READ", kUnit, state.file_name, retstat, status);
  // A file that did not open was named with the reason (or the user
  // escaped, and keeps the status): nothing more is said of it.
  if (retstat != 0) return;
  if (status != kStatusGood) return;
  const std::string name = state.file_name;

  // A line too long to be text: the refusal, and nothing changed.
  const auto refuse = [&](int line_number) {
    int close_status = kStatusGood;
    io_close_unit(kUnit, close_status);
    fio_line_too_long(name, line_number, status);
  };
  IO_WRITE("Sample of start of the input file:", status);
  std::string line;
  for (int i = 0; i < 6; ++i) {
    const IoLineRead read = read_line(line, i + 1);
    if (read == IoLineRead::kTooLong) return refuse(i + 1);
    if (read == IoLineRead::kEnd) break;
    IO_WRITE(line.substr(0, kSampleLength), status);
  }
  std::fstream& file = IO_TEXT_UNITS.file[kUnit];
  file.clear();
  file.seekg(0);

  std::string format = "VERTICAL COLUMNS";
  IO_MENU(true, "TYPE OF DATA FORMAT", 3,
          {"Enter general type of data format or file layout from",
           "one of the following catergories: (more choices will be added)",
           "  VERTICAL COLUMNS : file with one or more data-sets   on each line"},
          1, {"Enter one of the given choices"}, 1, 1, {"VERTICAL COLUMNS"}, format, status);

  const auto give_up = [&] {
    int close_status = kStatusGood;
    io_close_unit(kUnit, close_status);
  };
  const int lines_ignore = ask(0, 1000, "NUMBER OF LINES TO IGNORE",
                               {"Number of lines at the start of the file to ignore"},
                               state.lines_ignore, status);
  if (status != kStatusGood) return give_up();
  state.lines_ignore = lines_ignore;
  for (int i = 0; i < lines_ignore; ++i) {
    const IoLineRead read = read_line(line, i + 1);
    if (read == IoLineRead::kTooLong) return refuse(i + 1);
    if (read == IoLineRead::kEnd) break;
  }
  const int chars_ignore =
      ask(0, 255, "NUMBER OF CHARACTERS TO IGNORE",
          {"Number of characters/spaces to ignore at the start of each line"}, state.chars_ignore,
          status);
  if (status != kStatusGood) return give_up();
  state.chars_ignore = chars_ignore;
  int wanted = ask(0, max_values, "NUMBER OF COORDINATES",
                   {"Number of coordinates read from the file for the data-set.",
                    "Enter 0 or a number larger than the number of values ",
                    "in the file to read until the end of the file."},
                   std::clamp(number, 0, max_values), status);
  if (status != kStatusGood) return give_up();
  if (wanted == 0) wanted = max_values;
  char heading[64];
  std::snprintf(heading, sizeof heading, "Columns of numbers for data-set %2d", 1);
  IO_WRITE(heading, status);
  const int x_column =
      ask(0, kMaxTokens, "COLUMN NUMBER FOR X-COORDINATES",
          {"Enter number of column of numbers containing X-values or 0 for no X-coordinates"}, 1,
          status);
  if (status != kStatusGood) return give_up();
  const int y_column = ask(1, kMaxTokens, "COLUMN NUMBER FOR Y-COORDINATES",
                           {"Enter number of column of numbers containing Y-values"},
                           x_column + 1 > kMaxTokens ? kMaxTokens : x_column + 1, status);
  if (status != kStatusGood) return give_up();

  std::vector<float> xs, ys;
  int line_number = lines_ignore + 1;
  std::vector<std::string> tokens;
  bool any_value = false;
  // The last line's value taken at its very end, when the file ends inside
  // that line (no line end after it).
  std::string cut_value;
  for (int pass = 0; pass < wanted; ++pass, ++line_number) {
    const IoLineRead read = read_line(line, line_number);
    if (read == IoLineRead::kTooLong) return refuse(line_number);
    if (read == IoLineRead::kEnd) break;
    if (io_trim(line).empty()) continue;
    const std::string rest =
        line.size() > static_cast<std::size_t>(chars_ignore) ? line.substr(chars_ignore) : "";
    bool all_fitted = false;
    int num_tokens = 0;
    IO_TOKENS(rest.empty() ? " " : rest, kMaxTokens, all_fitted, num_tokens, tokens, status);
    tokens.resize(static_cast<std::size_t>(std::max(num_tokens, 0)));
    const float x = x_column == 0
                        ? static_cast<float>(xs.size() + 1)
                        : column_value(tokens, x_column, line_number, name, false, status);
    xs.push_back(x);
    bool converted = false;
    ys.push_back(column_value(tokens, y_column, line_number, name, true, status, &converted));
    any_value = any_value || converted;
    const int last_column = static_cast<int>(tokens.size());
    if (IO_TEXT_UNITS.file[kUnit].eof() && last_column > 0 &&
        (last_column == x_column || last_column == y_column))
      cut_value = tokens.back();
  }
  int close_status = kStatusGood;
  io_close_unit(kUnit, close_status);

  const int found = static_cast<int>(xs.size());
  if (found < wanted) {
    char text[80];
    std::snprintf(text, sizeof text, "INFO: %4d X/Y coordinates per data-set have been found", found);
    IO_WRITE(text, status);
  }
  // Not one value in the Y column (an empty file, or text that holds no
  // numbers): no data, and nothing changes.
  if (!any_value) return;
  if (!cut_value.empty()) fio_ends_inside_line(name, cut_value, status);
  std::copy(xs.begin(), xs.end(), x_values);
  std::copy(ys.begin(), ys.end(), y_values);
  number = found;
  file_name = name;
}
