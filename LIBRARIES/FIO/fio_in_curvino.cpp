// The CURVINO reader (see fio_curvino.h).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fio_columns.h"
#include "fio_curvino.h"
#include "fio_streams.h"
#include "fio_input.h"
#include "internal/fio_text_header.h"
#include "io.h"
#include "io_utf8.h"

namespace {

// The most a title or label line keeps (the rest of a longer line is read
// and dropped).
constexpr std::size_t kLabelLength = 256;

std::vector<std::string> tokens_of(const std::string& line, int& status) {
  std::vector<std::string> tokens;
  bool all_fitted = false;
  int num_tokens = 0;
  IO_TOKENS(line.empty() ? " " : line, 20, all_fitted, num_tokens, tokens, status);
  tokens.resize(static_cast<std::size_t>(std::max(num_tokens, 0)));
  for (auto& token : tokens) token.resize(std::min<std::size_t>(token.size(), 30));
  return tokens;
}

}  // namespace

void FIO_IN_CURVINO(bool graphical, int max_points, bool variances_exist, std::string& file_name,
                    int& retstat, int& number, float* x, float* values, float* variances,
                    std::string& title, std::string& xlabel, std::string& zlabel,
                    float& xpixsize, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_CURVINO V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_points < 1) return st_set(status, kFioBase + 1, kPos);

  std::string name = file_name;
  int stream = 0;
  FIO_OPENFILE(!graphical, "READ_ASCII", name, retstat, stream, status);
  FIO_CURVINO_STATE.input_name = name;
  // A file that does not open: the input names it with the system's
  // reason.
  if (retstat != 0) return;
  if (status != kStatusGood) {
    retstat = 1;
    return;
  }
  // A file that cannot be input is named once, with the reason, on the
  // line that names it.
  const auto fail = [&](const std::string& reason) {
    retstat = 1;
    int closed = 0;
    FIO_FILECLOSEC(stream, closed);
    fio_image_refused(name, reason, status);
  };

  // Every line is read whole (fio_input_line): a line longer than the text
  // readers take refuses the file, naming the line.
  int line_number = 0;
  bool unended = false;
  const auto read_line = [&](std::string& line) {
    const IoLineRead read = fio_input_line(stream, line, unended);
    if (read == IoLineRead::kEnd) return IoLineRead::kEnd;
    ++line_number;
    // An editor's byte-order mark is no part of the title.
    if (line_number == 1) line = std::string(fio_without_byte_order_mark(line));
    return read;
  };
  const auto too_long = [&] {
    retstat = 1;
    int closed = 0;
    FIO_FILECLOSEC(stream, closed);
    fio_line_too_long(name, line_number, status);
  };
  std::string labels[3], line;
  for (std::string& label : labels) {
    if (read_line(label) == IoLineRead::kTooLong) return too_long();
    label.resize(io_letter_start(label, std::min(label.size(), kLabelLength)));
  }
  const IoLineRead count_read = read_line(line);
  if (count_read == IoLineRead::kTooLong) return too_long();
  if (count_read == IoLineRead::kEnd)
    return fail("it ends before its fourth line, the number of data points");
  std::vector<std::string> tokens = tokens_of(line, status);
  if (tokens.empty()) return fail("its fourth line gives no number of data points");
  bool converted = false;
  int declared = 0;
  IO_TOKTI(tokens[0], converted, declared, status);
  if (!converted)
    return fail("its number of data points \"" + tokens[0] + "\" is not an integer");
  int n = declared;
  // The warnings of a partial read are held until a coordinate has been
  // read: a file refused is named in its one line alone.
  std::vector<std::string> warnings;
  std::vector<float> xs, ys;
  // The value of a last line without its line end, taken at its very end.
  std::string cut_value;
  bool too_long_line = false;
  {
  IoHeldLines hold(warnings);
  if (n > max_points) {
    IO_WRITE("WARNING: Too many coordinates, the end ones will not be input", status);
    n = max_points;
  }
  // The N lines after the fourth hold the points.  A damaged line (fewer
  // than two numbers, a word for a number, a line cut short by the end of
  // the file) is passed over, named with the file and its line: no point
  // is made of values the file does not hold.
  for (int k = 0; k < n; ++k) {
    const IoLineRead read = read_line(line);
    if (read == IoLineRead::kEnd) break;
    if (read == IoLineRead::kTooLong) {
      warnings.clear();
      too_long_line = true;
      break;
    }
    const std::string where = " from file " + name + " (line " + std::to_string(k + 5);
    tokens = tokens_of(line, status);
    if (tokens.size() < 2) {
      IO_WRITE("WARNING: Data items missing" + where + ", passed over)", status);
      continue;
    }
    float xv = 0.0f, yv = 0.0f;
    IO_TOKTR(tokens[0], converted, xv, status);
    if (!converted) {
      IO_WRITE("WARNING: Problem inputting X-coordinate value" + where + ", \"" + tokens[0] +
                   "\", passed over)",
               status);
      continue;
    }
    IO_TOKTR(tokens[1], converted, yv, status);
    if (!converted) {
      IO_WRITE("WARNING: Problem inputting Y-coordinate value" + where + ", \"" + tokens[1] +
                   "\", passed over)",
               status);
      continue;
    }
    xs.push_back(xv);
    ys.push_back(yv);
    if (unended && tokens.size() == 2) cut_value = tokens[1];
  }
  }
  if (too_long_line) return too_long();
  int closed = 0;
  FIO_FILECLOSEC(stream, closed);
  const int count = static_cast<int>(xs.size());
  if (count == 0) {
    retstat = 1;
    fio_image_refused(name,
                      "it holds no X/Y coordinates, where it says " + std::to_string(declared),
                      status);
    return;
  }
  for (const std::string& warning : warnings) IO_WRITE(warning, status);
  if (!cut_value.empty()) fio_ends_inside_line(name, cut_value, status);
  if (count < n) {
    char text[80];
    std::snprintf(text, sizeof text, "WARNING: Only %8d X/Y coordinates have been found", count);
    IO_WRITE(text, status);
  }
  std::copy(xs.begin(), xs.end(), x);
  std::copy(ys.begin(), ys.end(), values);
  if (variances_exist) std::copy(ys.begin(), ys.end(), variances);
  if (count >= 2) xpixsize = xs[1] - xs[0];
  number = count;
  title = labels[0];
  xlabel = labels[1];
  zlabel = labels[2];
  file_name = name;
  retstat = 0;
}
