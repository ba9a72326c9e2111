// An image from a text file of numbers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fio_columns.h"
#include "fio_input.h"
#include "fio_streams.h"
#include "internal/fio_text_header.h"
#include "io.h"

Fio2DAsciiState FIO_2DASCII_STATE;

namespace {

constexpr int kUnit = 9;
// The sample of the file's first lines shows no more of a line than this.
constexpr std::size_t kSampleLength = 8192;

// The tokens of the file one after another, line by line; every line is
// read whole and every token on it used.
class TokenReader {
 public:
  // The next token; false at the end of the file (or a read failure) and
  // at a line too long to be text (too_long() then tells).
  bool next(std::string& token, int& status) {
    while (index_ >= tokens_.size()) {
      std::string line;
      if (!read(line)) return false;
      tokens_.clear();
      index_ = 0;
      if (io_trim(line).empty()) continue;
      bool all_fitted = false;
      int num_tokens = 0;
      // A token needs at least one character and a separator.
      const int most = static_cast<int>(std::min<std::size_t>(line.size() / 2 + 1, 1u << 30));
      IO_TOKENS(line, most, all_fitted, num_tokens, tokens_, status);
      tokens_.resize(static_cast<std::size_t>(std::max(num_tokens, 0)));
    }
    token = tokens_[index_++];
    return true;
  }
  // Reads and drops a line; false at the end of the file (or a line too
  // long).
  bool skip_line() {
    std::string line;
    return read(line);
  }
  int line_number() const { return line_number_; }
  bool too_long() const { return too_long_; }
  // The last token taken was the last of a line that the file ends inside
  // (no line end after it).
  bool ended_inside_line() const { return unended_ && index_ == tokens_.size(); }

 private:
  bool read(std::string& line) {
    const IoLineRead read = io_read_line(kUnit, line);
    if (read == IoLineRead::kEnd) return false;
    // An editor's byte-order mark is no part of the first value.
    if (++line_number_ == 1) line = std::string(fio_without_byte_order_mark(line));
    too_long_ = read == IoLineRead::kTooLong;
    // A last line without its line end leaves the unit at the end.
    unended_ = read == IoLineRead::kLine && IO_TEXT_UNITS.file[kUnit].eof();
    return !too_long_;
  }

  bool too_long_ = false;
  bool unended_ = false;
  std::vector<std::string> tokens_;
  std::size_t index_ = 0;
  int line_number_ = 0;
};

int ask(int minimum, int maximum, const char* prompt, const char* help, const char* error,
        int value, int& status) {
  IO_INPI(true, minimum, maximum, true, prompt, 1, {help}, 1, {error}, value, status);
  return value;
}

}  // namespace

void FIO_IN_2DASCII(int xmaxdat, int ymaxdat, bool variances_exist, std::string& file_name,
                    int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis,
                    float* data, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_2DASCII V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);

  std::string name = file_name;
  IO_OPEN_ASCIIFILE(true, "READ", kUnit, name, retstat, status);
  FIO_2DASCII_STATE.input_name = name;
  // A file that did not open was named with the reason (or the user
  // escaped): nothing more is said of it.
  if (retstat != 0) return;
  if (status != kStatusGood) return;
  const auto close = [] {
    int close_status = kStatusGood;
    io_close_unit(kUnit, close_status);
  };

  Fio2DAsciiState& state = FIO_2DASCII_STATE;
  const int width = ask(1, 10000000, "X NUMBER PIXELS",
                        "Number of data elements horizontally in each line of data",
                        "Enter integer in range", state.width, status);
  if (status == kStatusGood) state.width = width;
  const int height = ask(1, 10000000, "Y NUMBER PIXELS",
                         "Number of data elements vertically (number of lines)",
                         "Enter integer in range", state.height, status);
  if (status == kStatusGood) state.height = height;
  if (status == kStatusGood && (width > xmaxdat || height > ymaxdat))
    IO_WRITE("WARNING: Internal dimensions are too small to input all of the data", status);

  if (status == kStatusGood) {
    IO_WRITE("Sample of start of the input file:", status);
    std::string line;
    for (int i = 0; i < 6; ++i) {
      const IoLineRead read = io_read_line(kUnit, line, kSampleLength);
      if (read == IoLineRead::kEnd) break;
      IO_WRITE(i == 0 ? fio_without_byte_order_mark(line) : line, status);
      if (read == IoLineRead::kTooLong) break;
    }
    std::fstream& file = IO_TEXT_UNITS.file[kUnit];
    file.clear();
    file.seekg(0);
  }
  const int lines_ignore = ask(0, 1000, "NUMBER OF LINES TO IGNORE",
                               "Number of lines at the start of the file to ignore",
                               "Enter integer in given range", state.lines_ignore, status);
  if (status != kStatusGood) {
    retstat = 1;
    return close();
  }
  state.lines_ignore = lines_ignore;

  TokenReader reader;
  // The first token that was no number (passed over, with its line), and
  // how many were.
  std::string first_skipped;
  int first_skipped_line = 0;
  std::int64_t skipped = 0;
  // The file ended (or held a line too long to be text) before all the values
  // were read: the caller's data stay as they were.  Tokens passed over as
  // no numbers are the cause named first: the file may hold every value,
  // one of them written as no number can be read.
  const auto ended_early = [&](std::int64_t values) {
    close();
    retstat = 1;
    int write_status = kStatusGood;
    if (reader.too_long()) return fio_line_too_long(name, reader.line_number(), write_status);
    std::string reason;
    if (skipped > 0) {
      reason = "\"" + fio_quoted_start(first_skipped) + "\" on line " +
               std::to_string(first_skipped_line);
      reason += skipped == 1 ? " is no number, and "
                             : " and " + std::to_string(skipped - 1) +
                                   (skipped == 2 ? " more value are" : " more values are") +
                                   " no numbers, and ";
    }
    reason += "the file ended after " + std::to_string(values) + " of " +
              std::to_string(std::int64_t{width} * std::min(height, ymaxdat)) + " values";
    fio_image_refused(name, reason, write_status);
  };
  for (int i = 0; i < lines_ignore; ++i) {
    if (!reader.skip_line()) return ended_early(0);
  }

  // The values go to an image of their own first: a file that ends early
  // leaves the caller's data as they were.
  const int columns = std::min(width, xmaxdat);
  const int rows = std::min(height, ymaxdat);
  std::vector<float> image(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  const std::int64_t total = static_cast<std::int64_t>(width) * height;
  std::int64_t n = 0;
  std::string token;
  std::string last_token;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      float value = 0.0f;
      for (;;) {
        if (!reader.next(token, status)) return ended_early(n);
        bool converted = false;
        IO_TOKTR(token, converted, value, status);
        if (converted) {
          last_token = token;
          break;
        }
        if (skipped++ == 0) {
          first_skipped = token;
          first_skipped_line = reader.line_number();
        }
        char text[64];
        std::snprintf(text, sizeof text, "%-36s", "WARNING: Failed to convert:");
        IO_WRITE(text + token, status);
        std::snprintf(text, sizeof text, "         on line %5d of input file", reader.line_number());
        IO_WRITE(text, status);
      }
      if (x < columns)
        image[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
              static_cast<std::size_t>(x)] = value;
      if (++n % 2000 == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "INFO: Number of values input = %10lld (%3d%%)",
                      static_cast<long long>(n), static_cast<int>(100 * n / total));
        IO_WRITE(text, status);
      }
    }
  }
  const bool ended_inside_line = reader.ended_inside_line();
  close();
  if (ended_inside_line) fio_ends_inside_line(name, last_token, status);

  for (int y = 0; y < rows; ++y) {
    const float* from = image.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(columns);
    float* to = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(xmaxdat);
    std::copy(from, from + columns, to);
    if (variances_exist)
      std::copy(from, from + columns,
                variances + static_cast<std::size_t>(y) * static_cast<std::size_t>(xmaxdat));
  }
  xnumdat = columns;
  ynumdat = rows;
  fio_pixel_axes(columns, rows, x_axis, y_axis, xlabel, ylabel, zlabel);
  title = fio_file_title(name);
  file_name = name;
  retstat = 0;
}
