// BSL input: data-set survey, one frame of the chosen set.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fio_bsl.h"
#include "fio_byteorder.h"
#include "fio_fields.h"
#include "fio_input.h"
#include "internal/fio_text_header.h"
#include "gs.h"
#include "io.h"
#include "ma.h"

// Reads one frame of a BSL data set into the caller's arrays, starting from a text header that
// names a separate binary file. The header's lines are surveyed into a list of sets, a set and
// then an image number are asked for, and the rows are read, converted to float and given axes and
// labels. FIO_BSL_STATE keeps the last set and image chosen, so a later call suggests the ones
// that follow. The survey must succeed for the whole header before a set can be picked.
FioBslState FIO_BSL_STATE;

namespace {

// More pieces than this on a numbers line refuse the header, while pieces six to twenty are
// accepted and ignored.
constexpr int kMaxTokens = 20;

// Blank, comma or tab separated pieces.
std::vector<std::string> split(const std::string& line) {
  // Runs of separators give no empty pieces, so "512,, 256" yields two tokens. Carriage return
  // counts as a separator, which keeps it off the last number of a line with CRLF ending.
  std::vector<std::string> tokens;
  std::string token;
  for (char c : line) {
    if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
      if (!token.empty()) tokens.push_back(std::move(token));
      token.clear();
    } else {
      token.push_back(c);
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

bool to_int(const std::string& token, int& value) {
  // A private status keeps a failed conversion from reaching the caller's, so the survey can
  // report it as a message instead.
  int status = kStatusGood;
  bool ok = false;
  IO_TOKTI(token, ok, value, status);
  return ok && status == kStatusGood;
}

// A name that stays in or below the header's directory.
bool safe_name(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.front() == '~') return false;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = name.find('/', from);
    // Compares one whole component between slashes, so "run/../a" is rejected at its second
    // component while "a..b" passes.
    if (name.compare(from, end == std::string::npos ? std::string::npos : end - from, "..") == 0)
      return false;
    if (end == std::string::npos) return true;
    from = end + 1;
  }
}

// The value goes in as the suggested answer and comes out as the chosen one, with 1 to maximum
// given as its range.
void ask_int(bool gui, const char* prompt, const std::string& help, int maximum, int& value,
             int& status) {
  if (gui) {
    const std::vector<std::string> prompts = {prompt}, helps = {help};
    GS_INPI(true, 1, maximum, true, prompt, 1, prompts, 1, helps, value, status);
  } else {
    IO_INPI(true, 1, maximum, true, prompt, 1, {help}, 1, {"Enter integer in range"}, value,
            status);
  }
}

}  // namespace

// Takes lines in pairs from the third on: numbers first, binary file name second. The first bad
// numbers line ends the survey with a message; sets found before it stay in the list, so callers
// must test the message and not just the list.
void fio_bsl_survey(const std::vector<std::string>& lines, std::vector<FioBslSet>& sets,
                    std::string& message) {
  // Indexed by token position, so the order must match the five numbers: x, y, frames, byte order,
  // type.
  static const char* const kWarnings[5] = {
      "WARNING: Could not input number of X-pixels", "WARNING: Could not input number of Y-pixels",
      "WARNING: Could not input frame number", "WARNING: Could not input file byte ordering",
      "WARNING: Could not input data type"};
  sets.clear();
  message.clear();
  for (std::size_t n = 2; n < lines.size(); n += 2) {
    const std::vector<std::string> tokens = split(lines[n]);
    if (tokens.size() > kMaxTokens) {
      message = "WARNING: Could not input header file information.";
      return;
    }
    int v[5];
    for (int k = 0; k < 5; ++k) {
      if (static_cast<std::size_t>(k) >= tokens.size() || !to_int(tokens[k], v[k])) {
        message = kWarnings[k];
        return;
      }
    }
    FioBslSet set{v[0], v[1], v[2], v[3], v[4], {}};
    // A numbers line with no line after it leaves the name empty, which safe_name later turns
    // down.
    if (n + 1 < lines.size()) set.file = io_trim(lines[n + 1]);
    sets.push_back(std::move(set));
  }
}

void FIO_IN_BSL(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                float* y_axis, float* data, float* variances, std::string& title,
                std::string& xlabel, std::string& ylabel, std::string& zlabel,
                float& overload_value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_BSL V0.14";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioBslState& s = FIO_BSL_STATE;
  constexpr int kUnit = 9;

  // With a GUI the name is taken as given; otherwise the prompt loop replaces it with the
  // translated path.
  std::string header = file_name;
  for (;;) {
    if (!gui) {
      IO_INPC(true, "INPUT FILE NAME", 1, {"Name of input header file"}, 1,
              {"Unacceptable input"}, 11, file_name, status);
      // Leaving the prompt is no error: the status is cleared and -1 alone tells the caller.
      if (status == kStatusUserEscape) {
        st_reset(status);
        retstat = -1;
        return;
      }
      if (status != kStatusGood) {
        retstat = 1;
        return;
      }
      IO_TRANS_PATH(file_name, retstat, header, status);
      if (status != kStatusGood || retstat != 0) return;
    }
    IO_OPEN_ASCIIFILE(false, "READ", kUnit, header, retstat, status);
    if (status != kStatusGood) return;
    if (retstat == 0) break;
    // With a GUI there is no prompt to repeat, so a failed open returns and the loop runs once.
    if (fio_header_not_opened(header, status) || gui) return;
  }
  bool too_long = false;
  const std::vector<std::string> lines = fio_unit_lines(kUnit, header, too_long);

  // Holds for all the early returns below; nothing changes it until the frame is complete.
  retstat = -1;
  if (too_long) return;
  // A header this reader cannot take, named with the survey's words.
  const auto refuse_header = [&](const std::string& warning) {
    // Fits the survey's warning into a sentence: "WARNING: Could not input data type" loses its
    // nine-character prefix and becomes "could not input data type".
    std::string what = warning.rfind("WARNING: ", 0) == 0 ? warning.substr(9) : warning;
    if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    if (!what.empty() && what.back() == '.') what.pop_back();
    fio_image_refused(header, "it is no BSL header that can be read (" + what +
                                  "; maybe the wrong file type)",
                      status);
  };
  std::vector<FioBslSet> sets;
  std::string message;
  fio_bsl_survey(lines, sets, message);
  if (message.empty() && sets.empty()) message = "WARNING: Could not input header file information.";
  // What is wrong is said on the one line that names the file.
  if (!message.empty()) return refuse_header(message);
  for (std::size_t k = 0; k < sets.size(); ++k)
    IO_WRITE("INFO: Data-set (\"memory\")" + fio_field_i(static_cast<int>(k) + 1, 2) + " contains " +
                 fio_field_i(sets[k].frames, 2) + " image(s) of " + fio_field_i(sets[k].x, 6) + " x " +
                 fio_field_i(sets[k].y, 6) + " pixels",
             status);
  const int num_sets = static_cast<int>(sets.size());
  // Suggests the set after the last one used and wraps at the end: with three sets, a stored 3
  // gives 1.
  int chosen = s.set + 1 > num_sets ? 1 : s.set + 1;
  ask_int(gui, "DATA-SET (\"MEMORY\") NUMBER", "Enter number of data-set (\"memory\") to input ",
          num_sets, chosen, status);
  if (status != kStatusGood) return;
  // Stored before the set is checked, so a refused set still moves the next suggestion on.
  s.set = chosen;
  const FioBslSet& set = sets[static_cast<std::size_t>(chosen - 1)];
  if (set.x < 1 || set.y < 1 || set.frames < 1) {
    fio_image_refused(header,
                      "its data-set " + IO_ITOC(chosen) + " describes no image (" +
                          IO_ITOC(set.x) + " x " + IO_ITOC(set.y) + " pixels, " +
                          IO_ITOC(set.frames) + " images; maybe the wrong file type)",
                      status);
    return;
  }
  int frame = s.frame + 1 > set.frames ? 1 : s.frame + 1;
  if (set.type != 0 && set.type != 3 && set.type != 4) {
    fio_image_refused(header,
                      "its data-set " + IO_ITOC(chosen) + " is of data type " + IO_ITOC(set.type) +
                          ", which is not read (0, 3 and 4 are)",
                      status);
    return;
  }
  ask_int(gui, "IMAGE NUMBER", "Enter number of image within the data-set (\"memory\") to input",
          set.frames, frame, status);
  if (status != kStatusGood) return;
  s.frame = frame;

  std::string directory;
  IO_DIRPATH(header, directory, status);
  const std::string binary = directory + set.file;
  int big_status = kStatusGood;
  // Order 0 marks big-endian data. On a little-endian host it gives swap true, and on a big-endian
  // host false.
  const bool swap = (set.order == 0) != IO_BIG_ENDIAN(big_status);
  IoDirectFile unit;
  if (!safe_name(set.file)) {
    fio_image_refused(header,
                      "it names the binary image file \"" + set.file +
                          "\", which is no file beside it",
                      status);
    return;
  }
  // A binary file that does not open is named with the system's reason.
  if (!unit.open(binary, IoDirectFile::Access::kRead)) {
    io_file_not_read(binary, "", status);
    return;
  }
  // Type 0 is a 4-byte float; types 3 and 4 are 16-bit integers, signed and unsigned.
  const int bytes = set.type == 0 ? 4 : 2;
  const int nx = std::min(set.x, xmaxdat), ny = std::min(set.y, ymaxdat);
  // In floating point first: the header's numbers may be any size.
  const double frame_bytes = static_cast<double>(set.x) * set.y * bytes;
  // Images lie end to end, so image 3 of 512 x 512 floats needs 3 * 1048576 = 3145728 bytes.
  // Passing this test also bounds the integer offset and the row buffer below by the file's size.
  if (frame_bytes * frame > static_cast<double>(unit.size())) {
    unit.close();
    fio_image_refused(binary, "it ends before image " + IO_ITOC(frame), status);
    return;
  }
  // Said once the image is known to lie in the file.
  if (set.x > xmaxdat || set.y > ymaxdat)
    IO_WRITE("WARNING: Internal dimensions are too small to input all of the data", status);
  const std::int64_t first = static_cast<std::int64_t>(frame - 1) *
                             static_cast<std::int64_t>(frame_bytes);
  // The bytes kept of a row, against file_row for the full row in the file. With 1000 two-byte
  // columns and room for 512, 1024 bytes are read and the next row starts 2000 bytes on.
  const std::size_t row_bytes = static_cast<std::size_t>(nx) * bytes;
  std::vector<unsigned char> rows(row_bytes * static_cast<std::size_t>(ny));
  const std::int64_t file_row = static_cast<std::int64_t>(set.x) * bytes;
  // All rows are read before any is converted, so a failed read leaves the caller's data
  // untouched.
  for (int j = 0; j < ny; ++j) {
    if (unit.read_strided(first + j * file_row, rows.data() + j * row_bytes, row_bytes,
                          row_bytes, 1) != row_bytes) {
      unit.close();
      fio_image_refused(binary, "its row " + IO_ITOC(j + 1) + " cannot be read", status);
      return;
    }
  }
  unit.close();
  // Undoes the host's part of swap and leaves the file's own order: for order 0 this is true on
  // either kind of host.
  const bool big = swap != fio_host_big_endian();
  for (int j = 1; j <= ny; ++j) {
    const unsigned char* p = rows.data() + static_cast<std::size_t>(j - 1) * row_bytes;
    // Rows in data are xmaxdat apart, not nx, so a narrower image leaves the rest of each row as
    // it was.
    float* to = data + ma_index(1, j, xmaxdat);
    for (int i = 0; i < nx; ++i, p += bytes) {
      if (set.type == 0) {
        to[i] = fio_load_f32(p, big);
      } else {
        const std::uint16_t v = fio_load_u16(p, big);
        // The same 16 bits read two ways: 65535 becomes -1 for type 3 and stays 65535 for type 4.
        to[i] = set.type == 3 ? static_cast<float>(static_cast<std::int16_t>(v))
                              : static_cast<float>(v);
      }
    }
  }
  fio_pixel_axes(nx, ny, x_axis, y_axis, xlabel, ylabel, zlabel);
  title = fio_file_title(binary);
  // The variances, when wanted, are a copy of the pixel values.
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, nx, ny, xmaxdat, ymaxdat, variances, status);
  // Far above the 65535 that 16-bit pixels can reach.
  overload_value = 1.7e38f;
  xnumdat = nx;
  ynumdat = ny;
  retstat = 0;
}
