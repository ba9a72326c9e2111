// The PDS powder-scan reader (see fio_pds.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fio_fields.h"
#include "fio_pds.h"
#include "fio_input.h"
#include "io.h"

namespace {

constexpr int kUnit = 9;

// The next line; false at the end of the file (a line too long to be text
// ends the reading the same way).
bool read_line(std::string& line) { return io_read_line(kUnit, line) == IoLineRead::kLine; }

// The first end marker, "   -1000".
bool is_end_marker(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && io_trim(line.substr(first)) == "-1000";
}

}  // namespace

void FIO_IN_PDS(bool graphical, int max_points, bool& variances_exist, std::string& file_name,
                int& retstat, int& number, float* x, float* values, float* /*variances*/,
                std::string& title, std::string& xlabel, std::string& zlabel, float& xpixsize,
                int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_PDS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_points < 1) return st_set(status, kFioBase + 1, kPos);

  std::string name = file_name;
  IO_OPEN_ASCIIFILE(!graphical, "READ", kUnit, name, retstat, status);
  FIO_PDS_STATE.input_name = name;
  if (retstat != 0 || status != kStatusGood) {
    retstat = 1;
    return;
  }
  // A file that cannot be input is named once, with the reason, on the
  // line that names it.
  const auto fail = [&](const std::string& reason) {
    retstat = 1;
    int close_status = kStatusGood;
    io_close_unit(kUnit, close_status);
    fio_image_refused(name, reason, status);
  };

  std::string heading, line;
  read_line(heading);
  read_line(line);
  line.clear();
  read_line(line);
  bool all_fitted = false;
  int num_tokens = 0;
  std::vector<std::string> tokens;
  IO_TOKENS(line.empty() ? " " : line, 20, all_fitted, num_tokens, tokens, status);
  if (num_tokens < 3)
    return fail("its third line gives no start, step and end angles, so no number of data "
                "points");
  float angles[3];
  const char* const kErrors[3] = {"its start angle is not a number",
                                  "its step angle is not a number",
                                  "its end angle is not a number"};
  for (int i = 0; i < 3; ++i) {
    bool converted = false;
    IO_TOKTR(tokens[static_cast<std::size_t>(i)].substr(0, 30), converted, angles[i], status);
    if (!converted) return fail(kErrors[i]);
  }
  const double start = angles[0], step = angles[1], end = angles[2];
  // A step of 0 (or a count that is no number) would make N meaningless.
  const double count = std::round((end - start) / step) + 1.0;
  if (step == 0.0 || !std::isfinite(count) || count < 1.0)
    return fail("its step angle leads from the start angle to no end angle");
  int n = count > max_points ? max_points : static_cast<int>(count);
  if (count > max_points)
    IO_WRITE("WARNING: Too many coordinates, the end ones will not be input", status);

  std::vector<float> read;
  read.reserve(static_cast<std::size_t>(n));
  while (static_cast<int>(read.size()) < n) {
    // The end markers end the blocks, whatever the count said.
    if (!read_line(line) || is_end_marker(line) || !read_line(line)) break;
    float block[10];
    bool good = true;
    for (int k = 0; k < 10 && good; ++k) {
      double value = 0.0;
      good = fio_read_field(fio_field_at(line, 1 + 8 * k, 8), 0, value);
      block[k] = static_cast<float>(value);
    }
    if (!good) break;
    for (int k = 0; k < 10 && static_cast<int>(read.size()) < n; ++k) read.push_back(block[k]);
  }
  int close_status = kStatusGood;
  io_close_unit(kUnit, close_status);
  if (static_cast<int>(read.size()) < n) {
    n = static_cast<int>(read.size());
    char text[80];
    std::snprintf(text, sizeof text, "WARNING: Only %4d X/Y coordinates have been found", n);
    IO_WRITE(text, status);
  }

  std::copy(read.begin(), read.end(), values);
  for (int i = 0; i < n; ++i) x[i] = static_cast<float>(start + i * step);
  number = n;
  variances_exist = false;
  title = heading;
  xlabel = "2 Theta Angle (degrees)";
  zlabel = "Intensity";
  xpixsize = static_cast<float>(step);
  file_name = name;
  retstat = 0;
}
