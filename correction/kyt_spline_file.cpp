// The distortion spline file: writer and reader.
#include "kyt_spline_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fio_replace.h"
#include "io.h"

namespace {

// Writer and reader share these two widths: five fields of 14 make a 70-character line, which fits
// the 82 that SplineLines::next passes as its limit, so changing either constant affects both
// directions.
constexpr int kFieldWidth = 14;
constexpr int kFieldsPerLine = 5;
constexpr int kLeastKnots = 8;  // the fewest the surface evaluation takes

// Four fewer coefficients than knots in each direction: 8 by 8 knots give 4 x 4 = 16. Writer and
// reader both take the length of the coefficient list from here, as the file does not store it.
int coefficient_count(int nx, int ny) { return std::max(0, (nx - 4) * (ny - 4)); }

// Right-aligned in six columns, because SplineLines::surface cuts the two knot counts out of their
// line by position, six characters each.
std::string int_field(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%6d", value);
  return text;
}

// A list of reals, five fields a line, the last line holding the remainder.
void write_list(std::ostream& out, const float* values, int count) {
  // The second half of the newline test closes a partly filled line: 7 values give lines of 5 and
  // 2, while 10 give two full lines with no blank one after them. A count of zero writes nothing,
  // which matches SplineLines::list reading no line for it.
  for (int k = 0; k < count; ++k) {
    out << kyt_spline_field(values[k]);
    if ((k + 1) % kFieldsPerLine == 0 || k + 1 == count) out << '\n';
  }
}

// The order counts, X knots, Y knots, coefficients is the one SplineLines::surface reads back; the
// lists carry no labels, so both must change together.
void write_surface(std::ostream& out, int nx, int ny, const float* x_knots, const float* y_knots,
                   const float* coefficients) {
  out << int_field(nx) << int_field(ny) << '\n';
  write_list(out, x_knots, nx);
  write_list(out, y_knots, ny);
  write_list(out, coefficients, coefficient_count(nx, ny));
}

// One surface as read, kept aside until the whole file has been read.
struct SurfaceRead {
  int nx = 0;
  int ny = 0;
  std::vector<float> x_knots, y_knots, coefficients;
};

// Reads the lines of an opened spline file.  The outcome of a read: 0 done,
// 1 too many knots, 2 too few knots, 3 end of file, 4 a field that is not a
// finite number.
class SplineLines {
 public:
  // The stream stays the caller's: this class reads from it and never closes it.
  explicit SplineLines(int stream_id) : stream_id_(stream_id) {}

  bool next(std::string& line) {
    int retstat = 0;
    FIO_ASCIIREADC(stream_id_, 82, retstat, line);
    if (retstat != 0) return false;
    // Noted before the line is cut below, since the cut removes the line feed. list() uses it to
    // tell a malformed field from a file that stops in the middle of a line.
    complete_ = line.find('\n') != std::string::npos;
    // The explicit length 3 makes the NUL part of the search set; a plain literal would end at it.
    // Cutting at the carriage return as well lets files with CR LF line ends read the same.
    const auto end = line.find_first_of(std::string_view("\n\r\0", 3));
    if (end != std::string::npos) line.resize(end);
    return true;
  }
  // Skips two lines and reads the third.
  bool third(std::string& line) { return next(line) && next(line) && next(line); }

  // Field K (from 0) of WIDTH characters of LINE as a finite number.
  static bool field(const std::string& line, int k, int width, double& value) {
    // Fields are found by column, not by separators: field 1 of width 14 starts at character 14.
    // Adjacent fields may therefore touch, as they do when a negative value follows another
    // number.
    const std::size_t from = static_cast<std::size_t>(k) * width;
    // A line too short to hold the field, like a blank field further down, counts as a failure and
    // not as zero.
    if (from >= line.size()) return false;
    std::string text = line.substr(from, width);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    text = text.substr(first);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Exponent forms with D as well as E.
    for (char& c : text)
      if (c == 'D' || c == 'd') c = 'E';
    char* stop = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &stop);
    // The whole field must be consumed, so trailing text such as "1.5x" fails. The magnitude limit
    // lies just below the largest float, which keeps the callers' narrowing to float finite.
    return stop != nullptr && *stop == '\0' && std::isfinite(value) &&
           std::fabs(value) <= 3.4e38;
  }

  // COUNT reals, five a line, starting on a fresh line.
  int list(int count, std::vector<float>& values) {
    values.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
    std::string line;
    for (int k = 0; k < count; ++k) {
      // A new line is fetched at k = 0, 5, 10 and so on, so 12 values take three lines. Anything
      // after the fifth field of a line is ignored.
      if (k % kFieldsPerLine == 0 && !next(line)) return 3;
      double v = 0.0;
      // A bad field on a line without its line feed is taken as a file cut short (3); on a
      // complete line it is a malformed number (4).
      if (!field(line, k % kFieldsPerLine, kFieldWidth, v)) return complete_ ? 4 : 3;
      values[static_cast<std::size_t>(k)] = static_cast<float>(v);
    }
    return 0;
  }

  int surface(int xmax_knots, int ymax_knots, SurfaceRead& s) {
    std::string line;
    // Passes over the blank line and the surface's heading to reach the counts, which relies on
    // the previous list having consumed its last line completely.
    if (!third(line)) return 3;
    double nx = 0.0, ny = 0.0;
    // The counts are parsed as reals, so the test for a whole number is needed: 12.5 is refused
    // here instead of being truncated to 12.
    if (!field(line, 0, 6, nx) || !field(line, 1, 6, ny) || nx != std::floor(nx) ||
        ny != std::floor(ny))
      return 4;
    // Both limits are checked while the counts are still doubles, so a huge value cannot overflow
    // the conversion to int, and before list() allocates anything from them.
    if (nx > xmax_knots || ny > ymax_knots) return 1;
    if (nx < kLeastKnots || ny < kLeastKnots) return 2;
    s.nx = static_cast<int>(nx);
    s.ny = static_cast<int>(ny);
    int code = list(s.nx, s.x_knots);
    if (code == 0) code = list(s.ny, s.y_knots);
    if (code == 0) code = list(coefficient_count(s.nx, s.ny), s.coefficients);
    return code;
  }

 private:
  int stream_id_;
  bool complete_ = true;  // the last line read ended with its line feed
};

// Copies without checking sizes. It relies on surface() having refused counts above the caller's
// maxima, so the caller's arrays must be dimensioned for those maxima.
void hand_over(const SurfaceRead& s, int& nx, int& ny, float* x_knots, float* y_knots,
               float* coefficients) {
  nx = s.nx;
  ny = s.ny;
  std::copy(s.x_knots.begin(), s.x_knots.end(), x_knots);
  std::copy(s.y_knots.begin(), s.y_knots.end(), y_knots);
  std::copy(s.coefficients.begin(), s.coefficients.end(), coefficients);
}

}  // namespace

std::string kyt_spline_field(float value) {
  double v = value;
  // Infinity and NaN are written as zero, since the reader would reject the whole file for a field
  // that is not finite.
  if (!std::isfinite(v)) v = 0.0;
  int exponent = 0;
  double mantissa = 0.0;
  if (v != 0.0) {
    // Rounded to seven digits first, so 0.99999999 becomes 0.1000000E+01.
    char text[40];
    // Takes the magnitude only; the sign is put back when the field is assembled. For 1000 the
    // text is 1.000000e+03, split at the e into digits 1.0 and exponent 3.
    std::snprintf(text, sizeof text, "%.6e", std::fabs(v));  // d.dddddde+xx
    char* mark = std::strchr(text, 'e');
    const int e = std::atoi(mark + 1);
    *mark = '\0';
    const double digits = std::atof(text);
    // Moves the point one place left and raises the exponent to match: 1.0 and 3 become 0.1 and 4,
    // giving " 0.1000000E+04". The largest digits, 9.999999, become 0.9999999, which seven
    // decimals hold without rounding up to 1.
    mantissa = digits / 10.0;
    exponent = e + 1;
  }
  char out[48];
  std::snprintf(out, sizeof out, "%.7f", mantissa);  // 0.ddddddd
  std::string body = out;
  char exp_text[16];
  std::snprintf(exp_text, sizeof exp_text, "%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  // A sign or blank, nine mantissa characters, E, and a signed two-digit exponent make exactly 14.
  // Float exponents stay within two digits in this form.
  std::string field = std::string(v < 0.0 ? "-" : " ") + body + "E" + exp_text;
  if (static_cast<int>(field.size()) < kFieldWidth)
    field.insert(0, kFieldWidth - field.size(), ' ');
  return field;
}

// Checks the dimensions, asks until a file opens, writes into a replacement file, and puts that in
// place of the named one only after the stream has closed without error.
void KYT_OUT_SPATIAL(bool distorted_to_ideal, float x_start, float y_start, float x_end,
                     float y_end, float grid_spacing, float x_pixel_size, float y_pixel_size,
                     int xmax_knots, int ymax_knots, int x_xnum_knots, int x_ynum_knots,
                     const float* x_xknots, const float* x_yknots, const float* x_coefficients,
                     int y_xnum_knots, int y_ynum_knots, const float* y_xknots,
                     const float* y_yknots, const float* y_coefficients, int& status) {
  constexpr const char* kPos = "Subroutine KYT_OUT_SPATIAL V0.8";
  // Static, so the name survives between calls; it changes only once a file has opened, so a
  // mistyped name is not offered again.
  static std::string last_name = "spatial.spline";
  if (st_bad_entry(status, kPos)) return;
  if (xmax_knots < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymax_knots < 1) return st_set(status, kKytBase + 2, kPos);
  if (x_xnum_knots > xmax_knots || x_xnum_knots < 1 || y_xnum_knots > xmax_knots ||
      y_xnum_knots < 1)
    return st_set(status, kKytBase + 5, kPos);
  if (x_ynum_knots > ymax_knots || x_ynum_knots < 1 || y_ynum_knots > ymax_knots ||
      y_ynum_knots < 1)
    return st_set(status, kKytBase + 6, kPos);

  IO_WRITE("Name of file for spatial distortion interpolation function", status);
  std::string path;
  std::ofstream out;
  std::unique_ptr<FioReplacement> replacement;
  for (;;) {
    std::string name = last_name;
    IO_INPC(true, "FILE NAME", 1, {"Name of file for spatial distortion interpolation function"},
            1, {"Unacceptable input"}, 11, name, status);
    if (status != kStatusGood) return;
    int ret = 0;
    IO_TRANS_PATH(name, ret, path, status);
    if (status != kStatusGood) return;
    int error = 0;
    if (ret == 0) {
      replacement = std::make_unique<FioReplacement>(path);
      // Kept at the replacement's question: nothing written, nothing failed.
      if (replacement->kept()) return;
      // No room for the new file beside the old one: nothing is written.
      if (replacement->refused()) {
        io_report_open_failure(path, replacement->error(), status);
        IO_DBDB.OUTPUT_FAILED = true;
        return;
      }
      errno = 0;
      // Opens the replacement's own name, not the path: the existing file is untouched until
      // commit().
      out.open(replacement->name(), std::ios::out | std::ios::trunc);
      if (out.is_open()) {
        last_name = name;
        break;
      }
      // Saved at once, before later calls can change errno; EIO stands in when the library left no
      // reason.
      error = errno != 0 ? errno : EIO;
      // Drops the replacement for the failed path before another name is asked for.
      replacement.reset();
    }
    // A script's next line is no file name: the output ends here, with the
    // file and the reason named, and counts against the run.
    if (IO_DBDB.MACRO_INPUT) {
      if (ret != 0)
        IO_WRITE("WARNING: Error in opening file " + io_trim(name) +
                     ": the name cannot be translated into a path",
                 status);
      else
        io_report_open_failure(path, error, status);
      IO_DBDB.OUTPUT_FAILED = true;
      return;
    }
    io_retype_name("Error in opening file, Please retype name", status);
  }

  // With this extra line first, KYT_IN_SPATIAL recognises the inverse function and refuses it with
  // return code 2.
  if (!distorted_to_ideal)
    out << "DISTORTION FUNCTION FROM IDEAL TO DISTORTED GRID, MEASURED ON IDEAL\n";
  // The reader compares the first 25 characters of this title, so its beginning must not change.
  out << "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n";
  errno = 0;
  // Pushes the titles out early so that a full disk or quota shows before the bulk of the data is
  // formatted.
  out.flush();
  bool reported = false;
  int write_error = 0;
  // Warns at most once, however many times it is called, and keeps the error for the final failure
  // message.
  auto report = [&] {
    if (reported || out.good()) return;
    reported = true;
    write_error = errno != 0 ? errno : EIO;
    IO_WRITE("WARNING: Problem outputting spatial distortion file (quota full ?)", status);
    IO_WRITE("         System dependent error code = " + int_field(errno), status);
  };
  report();
  // The blank line, heading and data line of each block form the group of three that
  // SplineLines::third steps through; adding or dropping a line here breaks the reading. Pixel
  // sizes go from metres to microns, 0.0001 becoming 100.
  out << "\n  VALID REGION\n"
      << kyt_spline_field(x_start) << kyt_spline_field(y_start) << kyt_spline_field(x_end)
      << kyt_spline_field(y_end) << "\n\n  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE\n"
      << kyt_spline_field(grid_spacing) << kyt_spline_field(x_pixel_size * 1.0e6f)
      << kyt_spline_field(y_pixel_size * 1.0e6f) << "\n\n  X-DISTORTION\n";
  write_surface(out, x_xnum_knots, x_ynum_knots, x_xknots, x_yknots, x_coefficients);
  out << "\n  Y-DISTORTION\n";
  write_surface(out, y_xnum_knots, y_ynum_knots, y_xknots, y_yknots, y_coefficients);
  if (!reported) errno = 0;
  // Closing flushes what is still buffered, so the stream can only be judged after it, and
  // commit() must come later still.
  out.close();
  // A file not written whole leaves the old file as it was; it is named
  // with the system's reason and counts against the run.
  if (out.fail()) {
    report();
    io_report_write_failure(path, write_error, status);
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  if (!replacement->commit()) {
    io_report_write_failure(path, replacement->error(), status);
    IO_DBDB.OUTPUT_FAILED = true;
  }
}

// Reads everything into local storage first and assigns the caller's variables at the end. The
// steps run in file order, each only while the code is still 0.
void KYT_IN_SPATIAL(bool name_given, int xmax_knots, int ymax_knots, std::string& file_name,
                    int& return_code, float& x_start, float& y_start, float& x_end,
                    float& y_end, float& grid_spacing, float& x_pixel_size, float& y_pixel_size,
                    int& x_xnum_knots, int& x_ynum_knots, float* x_xknots, float* x_yknots,
                    float* x_coefficients, int& y_xnum_knots, int& y_ynum_knots,
                    float* y_xknots, float* y_yknots, float* y_coefficients, int& status) {
  constexpr const char* kPos = "Subroutine KYT_IN_SPATIAL V0.10";
  if (st_bad_entry(status, kPos)) return;
  return_code = 0;
  if (xmax_knots < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymax_knots < 1) return st_set(status, kKytBase + 2, kPos);

  if (!name_given)
    IO_WRITE("Name of file for spatial distortion interpolation function", status);
  int retstat = 0;
  int stream_id = 0;
  FIO_OPENFILE(!name_given, "READ_ASCII", file_name, retstat, stream_id, status);
  if (retstat != 0 || status != kStatusGood) {
    // An asked name that did not open was reported where it was asked for.
    if (name_given && status == kStatusGood) io_file_not_read(file_name, "", status);
    return_code = 3;
    return;
  }
  SplineLines lines(stream_id);
  std::string line;
  int code = 0;
  if (!lines.next(line)) {
    code = 3;
  } else if (line.compare(0, 25, "SPATIAL DISTORTION SPLINE") != 0) {
    if (line.compare(0, 30, "DISTORTION FUNCTION FROM IDEAL") == 0) {
      IO_WRITE("WARNING: File is wrong sort of distortion spline function", status);
      IO_WRITE("         (ideal grid to distorted grid spline)", status);
    } else {
      IO_WRITE("WARNING: File is not a distortion spline function file", status);
    }
    code = 2;
  }
  // Elements 0 to 3 hold the valid region, 4 the grid spacing, 5 and 6 the pixel sizes in microns.
  double head[7] = {};
  SurfaceRead x_surface, y_surface;
  if (code == 0) {
    if (!lines.third(line)) code = 3;
    for (int k = 0; k < 4 && code == 0; ++k)
      if (!SplineLines::field(line, k, kFieldWidth, head[k])) code = 4;
  }
  if (code == 0) {
    if (!lines.third(line)) code = 3;
    for (int k = 0; k < 3 && code == 0; ++k)
      if (!SplineLines::field(line, k, kFieldWidth, head[4 + k])) code = 4;
  }
  if (code == 0) code = lines.surface(xmax_knots, ymax_knots, x_surface);
  if (code == 0) code = lines.surface(xmax_knots, ymax_knots, y_surface);
  int closed = 0;
  // Reached with any code, so a failed read closes the stream too.
  FIO_FILECLOSEC(stream_id, closed);

  if (code != 0) {
    // Indexed by code - 1, so the order must follow the return codes. Code 2 also covers too few
    // knots and shares the text for a wrong file.
    static const char* const kReasons[] = {
        "it has too many spline coefficients", "it is not a distortion spline function file",
        "it ends before the spline function does", "a number of the spline function is malformed"};
    io_file_not_read(file_name, kReasons[code - 1], status);
  }
  return_code = code;
  if (code != 0) return;
  x_start = static_cast<float>(head[0]);
  y_start = static_cast<float>(head[1]);
  x_end = static_cast<float>(head[2]);
  y_end = static_cast<float>(head[3]);
  grid_spacing = static_cast<float>(head[4]);
  // Undoes the writer's scaling: 100 microns in the file become 0.0001 metres.
  x_pixel_size = static_cast<float>(head[5]) * 1.0e-6f;
  y_pixel_size = static_cast<float>(head[6]) * 1.0e-6f;
  hand_over(x_surface, x_xnum_knots, x_ynum_knots, x_xknots, x_yknots, x_coefficients);
  hand_over(y_surface, y_xnum_knots, y_ynum_knots, y_xknots, y_yknots, y_coefficients);
}
