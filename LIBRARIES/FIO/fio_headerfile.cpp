// The ".info" header file of raw binary images: written beside the data
// file, read back for the input defaults.  Layout: fio_binary.h.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fio_binary.h"
#include "fio_fields.h"
#include "fio_replace.h"
#include "fio_streams.h"
#include "io.h"
#include "io_data_files.h"

namespace {

// The writer's open, stream, error slot and close go through this one unit of IO_TEXT_UNITS, so
// they have to name the same number.
constexpr int kHeaderUnit = 9;
// Second half of the reports in report_unreadable whose first line ends in a comma.
constexpr const char* kCorrupt = "       the '.info' file is wrong or has been corrupted";

// The line as read: up to its first NUL, without the line end.
std::string clean_line(const std::string& raw) {
  // Without a NUL, find gives npos and substr keeps the whole line.
  std::string line = raw.substr(0, raw.find('\0'));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// The value tokens of LINE (the text after its first "="): false when there
// are more than 20.
bool value_tokens(const std::string& line, std::vector<std::string>& tokens) {
  // Only the first "=" splits the line, so a later one stays part of the value.
  const auto eq = line.find('=');
  const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
  int status = kStatusGood;
  bool all_fitted = true;
  int num = 0;
  IO_TOKENS(value, 20, all_fitted, num, tokens, status);
  if (status != kStatusGood || !all_fitted) return false;
  // Tokens are cut to 20 characters; "(unsigned)" has 10, so the sign comparison in the reader is
  // not affected.
  for (auto& t : tokens)
    if (t.size() > 20) t.resize(20);
  return true;
}

// A missing token is refused before the vector is indexed, so a line with too few values counts as
// unreadable. The caller passes a local and copies it once the whole line has been accepted.
bool token_int(const std::vector<std::string>& tokens, std::size_t i, int& value) {
  if (i >= tokens.size()) return false;
  int status = kStatusGood;
  bool ok = false;
  IO_TOKTI(tokens[i], ok, value, status);
  return ok && status == kStatusGood;
}

bool token_real(const std::vector<std::string>& tokens, std::size_t i, float& value) {
  if (i >= tokens.size()) return false;
  int status = kStatusGood;
  bool ok = false;
  IO_TOKTR(tokens[i], ok, value, status);
  return ok && status == kStatusGood;
}

// The report of an unreadable line N (lines without a report of their own
// get the general one).
void report_unreadable(int n, int& status) {
  // N is the 1-based line number counted by fio_in_headerfile. Cases that return have printed
  // their full text; cases that break share the closing line below the switch.
  switch (n) {
    case 2:
      IO_WRITE("ERROR: The image size values are not correct, the '.info' file is", status);
      IO_WRITE("       wrong or has been corrupted", status);
      return;
    case 3:
      IO_WRITE("ERROR: Number of bytes per pixel, or signed/unsigned values is not correct,",
               status);
      break;
    case 4:
      IO_WRITE("ERROR: The endianess of the data is not correctly defined,", status);
      break;
    case 5:
      IO_WRITE("ERROR: The X pixel size is not correctly defined,", status);
      break;
    case 6:
      IO_WRITE("ERROR: The Y pixel size is not correctly defined,", status);
      break;
    case 12:
      IO_WRITE("ERROR: The lowest value is not correctly defined,", status);
      break;
    case 13:
      break;
    default:
      IO_WRITE("ERROR: The '.info' file is the wrong file or has been corrupted", status);
      return;
  }
  IO_WRITE(kCorrupt, status);
}

}  // namespace

// Returns 0 when the header is written and closed, 1 when it gave up before writing, 2 when the
// writing or closing failed. After 0 the caller still has to commit REPLACEMENT; after 2 the
// failure is already reported and REPLACEMENT is empty. A replacement passed in with a value is
// used as it is.
int fio_write_headerfile(std::string_view file_name, std::string_view title,
                         std::string_view xlabel, std::string_view ylabel,
                         std::string_view zlabel, int xstrelm, int ystrelm, int xendelm,
                         int yendelm, float lower, float upper, int bytes, bool big_endian,
                         bool is_signed, int record_length, int first_record, bool padded,
                         float xpixsize, float ypixsize, std::optional<FioReplacement>& replacement,
                         int& status) {
  std::string header = io_trim(file_name) + ".info";
  int retstat = 0;
  // The header's name is made from the data file's: never asked about,
  // refused where it leads to the current data's file.
  if (!replacement) {
    std::string header_path, data_path;
    int trans = 0;
    // Both names have to translate with TRANS 0 before a replacement is made. Otherwise
    // REPLACEMENT stays empty, and the open below is told so by its last argument.
    IO_TRANS_PATH(header, trans, header_path, status);
    if (status != kStatusGood) return 1;
    if (trans == 0) IO_TRANS_PATH(io_trim(file_name), trans, data_path, status);
    if (status != kStatusGood) return 1;
    if (trans == 0) {
      // Not used by name: it exists for its lifetime, which covers the construction of the
      // replacement and ends with this block.
      const IoDerivedName derived(data_path);
      replacement.emplace(header_path);
    }
  }
  fio_open_text_replacement(false, kHeaderUnit, header, replacement, retstat, status, false,
                            replacement.has_value());
  if (status != kStatusGood || retstat != 0) return 1;
  std::string name;
  IO_NODIRPATH(io_trim(file_name), name, status);
  // Lines 12 and 13 state the map the file holds: the data values written
  // as its lowest and highest integers.
  float lowest_value = 0.0f, highest_value = 0.0f;
  io_rarray_file_range(bytes, lower, upper, lowest_value, highest_value);

  const std::vector<std::string> lines = {
      "Name of binary file containing image data = " + io_trim(name),
      "Number of pixels (horizontal/vertical) = " + fio_field_i(xendelm - xstrelm + 1, 10) +
          fio_field_i(yendelm - ystrelm + 1, 10),
      "Integer data: Number of bytes per pixel = " + fio_field_i(bytes, 2) + " " +
          (is_signed ? "(signed)" : "(unsigned)"),
      big_endian
          ? "The data has been written in \"big endian\" format. (Normal for HP/SUN/SG)"
          : "The data has been written in \"little endian\" format. (Normal for VAX/PCs)",
      "Nominal horizontal pixel size = " +
          fio_field_f(static_cast<double>(xpixsize) * 1.0e6, 12, 3) + " (microns)",
      "Nominal vertical pixel size   = " +
          fio_field_f(static_cast<double>(ypixsize) * 1.0e6, 12, 3) + " (microns)",
      "Pixel number of first output pixel (pixel offsets) = " + fio_field_i(xstrelm, 10) +
          fio_field_i(ystrelm, 10),
      "Title = " + io_trim(title),
      "X-axis label = " + io_trim(xlabel),
      "Y-axis label = " + io_trim(ylabel),
      "Z-axis label = " + io_trim(zlabel),
      "Input data value scaled to lowest file value  = " + fio_field_1pe(lowest_value, 14, 7),
      "Input data value scaled to highest file value = " + fio_field_1pe(highest_value, 14, 7),
      "Record length = " + fio_field_i(record_length, 8) + " (bytes); First output record = " +
          fio_field_i(first_record, 8),
  };
  // Written as they stand: "Title = " keeps its blank when the title is
  // empty.
  std::fstream& out = IO_TEXT_UNITS.file[kHeaderUnit];
  // Cleared so that the errno stored below cannot be left over from an earlier call.
  errno = 0;
  for (const auto& line : lines) out << line << '\n';
  if (padded) out << "Records have been padded out. " << '\n';
  // The lines may still sit in the stream's buffer; flushing here brings a failed write to light
  // before the close.
  const bool written = static_cast<bool>(out.flush());
  if (!written) IO_TEXT_UNITS.error[kHeaderUnit] = errno;
  // The close comes first in the condition so that the unit is closed even when the writing
  // failed.
  if (io_close_written_unit(kHeaderUnit) && written) return 0;
  // The path is taken from the replacement, so the report has to come before the reset.
  io_report_write_failure(replacement->path(), IO_TEXT_UNITS.error[kHeaderUnit], status);
  replacement.reset();
  return 2;
}

// Checks the region, writes the header through fio_write_headerfile and then commits the
// replacement. An entry with a bad status or an invalid region returns before a file is opened.
void FIO_OUT_HEADERFILE(std::string_view file_name, std::string_view title,
                        std::string_view xlabel, std::string_view ylabel,
                        std::string_view zlabel, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, float lower, float upper, int bytes, bool big_endian,
                        bool is_signed, int record_length, int first_record, bool padded,
                        float xpixsize, float ypixsize, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_HEADERFILE V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (xstrelm < 1 || xstrelm > xendelm) return st_set(status, kFioBase + 5, kPos);
  if (ystrelm < 1 || ystrelm > yendelm) return st_set(status, kFioBase + 6, kPos);

  std::optional<FioReplacement> replacement;
  const int written = fio_write_headerfile(file_name, title, xlabel, ylabel, zlabel, xstrelm,
                                           ystrelm, xendelm, yendelm, lower, upper, bytes,
                                           big_endian, is_signed, record_length, first_record,
                                           padded, xpixsize, ypixsize, replacement, status);
  // Result 1 ends here without a further status being set.
  if (written == 1 || status != kStatusGood) return;
  if (written == 0 && replacement->commit()) return;
  // Reports a failed commit only; after result 2 the replacement is empty and must not be
  // dereferenced, and its report has been made.
  if (written == 0) io_report_write_failure(replacement->path(), replacement->error(), status);
  st_set(status, kFioBase + 1010, kPos);
}

// The same reader for callers with no use for the scaling map, which is dropped on return.
void FIO_IN_HEADERFILE(std::string_view file_name, int& x_size, int& y_size, int& bytes,
                       bool& swap, bool& is_signed, float& xpixsize, float& ypixsize,
                       int& status) {
  FioHeaderMap map;
  fio_in_headerfile(file_name, x_size, y_size, bytes, swap, is_signed, xpixsize, ypixsize, map,
                    status);
}

// Warns when the stored integers are not the data values themselves. A 2-byte file stating 0 ..
// 65535 is silent; one stating 0 .. 1000 was stretched to the integer range and gets the warning.
void fio_say_map_not_applied(std::string_view file_name, const FioHeaderMap& map, int& status) {
  if (!map.given) return;
  const int bytes = map.bytes;
  // The integers the map's ends are written as (a 4-byte file's run to
  // 2^31 either way, its lowest and highest stored numbers one within).
  double low = 0.0, high = 0.0;
  if (bytes == 4) {
    low = -2147483648.0;
    high = 2147483648.0;
  } else if (bytes == 2 || bytes == 1) {
    high = bytes == 2 ? 65535.0 : 255.0;
  } else {
    // For another byte count the integer ends are not known here, so nothing is said.
    return;
  }
  // Exact comparison works for these ends: 2^31 written with seven decimals is 2.1474836E+09, and
  // the float nearest to that is 2^31 again.
  if (map.lowest == low && map.highest == high) return;
  const auto number = [](const char* form, double v) {
    char text[32];
    std::snprintf(text, sizeof text, form, v);
    return std::string(text);
  };
  IO_WRITE("WARNING: The file " + std::string(io_trim(file_name)) +
               ": values read as stored; its '.info' file states they were scaled from data " +
               number("%.7g", map.lowest) + " .. " + number("%.7g", map.highest) + " to " +
               number("%.0f", low) + " .. " + number("%.0f", high) + ", which is not undone here",
           status);
}

// Takes the header line by line and sets the caller's values as it goes. The first bad line ends
// the reading: values from earlier lines stay, those of later lines keep what the caller had. A
// missing header file gives a warning, not an error status.
void fio_in_headerfile(std::string_view file_name, int& x_size, int& y_size, int& bytes,
                       bool& swap, bool& is_signed, float& xpixsize, float& ypixsize,
                       FioHeaderMap& map, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_HEADERFILE V0.5";
  if (st_bad_entry(status, kPos)) return;
  // Reset before the other early returns, so that a map from a previous file cannot be taken for
  // this one's.
  map = FioHeaderMap{};
  float lowest = 0.0f;
  if (io_trim(file_name).empty()) return st_set(status, kFioBase + 33, kPos);

  std::string header = io_trim(file_name) + ".info";
  int retstat = 0;
  int stream = 0;
  FIO_OPENFILE(false, "READ_ASCII", header, retstat, stream, status);
  if (status != kStatusGood) return;
  if (retstat != 0) {
    IO_WRITE("WARNING: No '.info' file, so unknown image size, and pixel sizes", status);
    IO_WRITE("         (Pixel sizes kept as they were.)", status);
    return;
  }
  IO_WRITE("INFO: '.info' file has been found and will be used for defaults", status);

  std::string raw;
  int close_ret = 0;
  FIO_ASCIIREADC(stream, 256, retstat, raw);
  if (retstat != 0) {
    IO_WRITE("WARNING: Problem reading from .info file", status);
    FIO_FILECLOSEC(stream, close_ret);
    return;
  }

  // N is the line number in the file, matching the order in fio_write_headerfile.
  for (int n = 2; n <= 13; ++n) {
    FIO_ASCIIREADC(stream, 256, retstat, raw);
    if (retstat != 0) {
      // The file ended before this line.
      report_unreadable(n, status);
      break;
    }
    const std::string line = clean_line(raw);
    const bool needs_equals = n != 4 && n != 7;
    if (needs_equals && line.find('=') == std::string::npos) {
      IO_WRITE("ERROR: The '.info' file is the wrong file or has been corrupted", status);
      break;
    }
    std::vector<std::string> tokens;
    const bool fitted = needs_equals && value_tokens(line, tokens);
    bool readable = true;
    switch (n) {
      case 2: {
        // Read into locals, so a good width with a bad height leaves both sizes unchanged.
        int x = 0, y = 0;
        readable = fitted && token_int(tokens, 0, x) && token_int(tokens, 1, y);
        if (readable) {
          x_size = x;
          y_size = y;
        }
        break;
      }
      case 3: {
        int b = 0;
        const bool got_bytes = fitted && token_int(tokens, 0, b);
        bool got_sign = false;
        if (fitted && tokens.size() > 1) {
          if (tokens[1] == "(unsigned)") {
            is_signed = false;
            got_sign = true;
          } else if (tokens[1] == "(signed)") {
            is_signed = true;
            got_sign = true;
          }
        }
        readable = got_bytes && got_sign;
        if (readable) bytes = map.bytes = b;
        break;
      }
      case 4: {
        bool big = false;
        if (line.find("big endian") != std::string::npos) {
          big = true;
        } else if (line.find("little endian") == std::string::npos) {
          readable = false;
          // Leaves the switch only; the report follows below it.
          break;
        }
        int local = kStatusGood;
        // True when the file's order differs from the machine's: "big endian" read on a
        // little-endian machine gives true.
        swap = big != IO_BIG_ENDIAN(local);
        break;
      }
      case 5:
      case 6: {
        float microns = 0.0f;
        readable = fitted && token_real(tokens, 0, microns);
        // The file holds microns, the caller's value is in metres: 100.000 becomes 1.0e-4.
        if (readable) (n == 5 ? xpixsize : ypixsize) = microns * 1.0e-6f;
        break;
      }
      case 12:
      case 13: {
        float value = 0.0f;
        readable = fitted && token_real(tokens, 0, value);
        if (readable && n == 12) lowest = value;
        if (readable && n == 13 && map.bytes != 0) {
          map.given = true;
          map.lowest = lowest;
          map.highest = value;
        }
        break;
      }
      default:
        break;  // lines 7 to 11: read, not used
    }
    if (!readable) {
      report_unreadable(n, status);
      break;
    }
  }
  // Reached after the last line and after each break out of the loop, so the stream is closed
  // either way.
  FIO_FILECLOSEC(stream, close_ret);
}
