// Raw binary image input: a raster of values whose layout the user
// describes (fio_binary.h).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fio_binary.h"
#include "fio_fields.h"
#include "fio_input.h"
#include "fio_streams.h"
#include "gs.h"
#include "io.h"

FioBinaryInState FIO_BINARY_IN_STATE;

namespace {

constexpr const char* kType4 = "4-BYTE INTEGER";
constexpr const char* kType1 = "BYTE VALUES";
constexpr const char* kType2 = "INTEGER (2-BYTE)";
constexpr const char* kTypeR = "REAL (4-BYTE IEEE)";

// The work area of the block transfers, in bytes.
constexpr int kWorkBytes = 20000;

// The largest side the keyboard's questions take.
constexpr int kMaxKeyboardSide = 10000000;

// Reads the ".info" file beside FILE_NAME (FIO_IN_HEADERFILE) into the
// remembered description.  An image size no image has, or more than the
// questions that offer it take (sides of 1 to MAX_SIDE), would be a
// default its own question refuses: the header file is then named with
// the size it gives, the size is not remembered, and the result is false.
// The map the header file states is in MAP.
bool take_headerfile(const std::string& file_name, int max_side, float& xpixsize,
                     float& ypixsize, FioHeaderMap& map, int& status) {
  FioBinaryInState& s = FIO_BINARY_IN_STATE;
  constexpr int kNotGiven = std::numeric_limits<int>::min();
  int x_size = kNotGiven, y_size = kNotGiven, bytes = kNotGiven;
  fio_in_headerfile(file_name, x_size, y_size, bytes, s.swap, s.is_signed, xpixsize, ypixsize,
                    map, status);
  // The bytes per value of a header file found now (not of an earlier
  // input) give the data type offered, on both roads.
  if (bytes != kNotGiven) {
    s.bytes = bytes;
    if (bytes == 2) s.data_type = kType2;
    if (bytes == 4) s.data_type = kType4;
  }
  if (status != kStatusGood || x_size == kNotGiven) return true;
  if (x_size < 1 || y_size < 1 || x_size > max_side || y_size > max_side) {
    io_file_not_read(io_trim(file_name) + ".info",
                     "it gives an image size of " + std::to_string(x_size) + " * " +
                         std::to_string(y_size) + " pixels, where each side must be 1 to " +
                         std::to_string(max_side),
                     status);
    return false;
  }
  s.x_size = x_size;
  s.y_size = y_size;
  return true;
}

// The keyboard questions of the description.
void ask_description(int xmaxdat, int ymaxdat, std::string& file_name, int& retstat,
                     float& xpixsize, float& ypixsize, FioHeaderMap& map, int& status) {
  FioBinaryInState& s = FIO_BINARY_IN_STATE;
  s.start_byte = 1;
  IO_INPC(true, "INPUT FILE NAME", 1, {"Name of input file containing data"}, 1,
          {"Unacceptable input"}, 11, file_name, status);
  if (status != kStatusGood) return;
  std::string translated;
  IO_TRANS_PATH(file_name, retstat, translated, status);
  if (retstat != 0 || status != kStatusGood) return;
  file_name = translated;
  // A file that cannot be read is named (by the input) before anything is
  // asked about its layout.
  if (!io_read_failure_reason(file_name).empty()) {
    retstat = 1;
    return;
  }

  if (!take_headerfile(file_name, kMaxKeyboardSide, xpixsize, ypixsize, map, status)) {
    retstat = 1;
    return;
  }

  IO_INPI(true, 1, kMaxKeyboardSide, true, "X NUMBER PIXELS", 1,
          {"Number of data elements horizontally in each line of data"}, 1,
          {"Enter integer in range"}, s.x_size, status);
  IO_INPI(true, 1, kMaxKeyboardSide, true, "Y NUMBER PIXELS", 1,
          {"Number of data elements vertically (number of lines)"}, 1,
          {"Enter integer in range"}, s.y_size, status);
  if (status != kStatusGood) return;
  if (s.x_size > xmaxdat || s.y_size > ymaxdat)
    IO_WRITE("WARNING: Internal dimensions are too small to input all of the data", status);

  std::string type = s.data_type;
  IO_MENU(true, "DATA TYPE", 4, fio_binary_data_type_help(), 1,
          {"Enter type of data from available choices"}, 4, 4, fio_binary_data_types(), type,
          status);
  if (status != kStatusGood) return;
  s.data_type = type;
  if (type == kType4 || type == kType2) {
    IO_INPL(true, 0, 1, true, "PERFORM BYTE SWAPPING", 1,
            {"\"YES\" if the byte order needs to be changed"}, 1, {"Enter \"YES\" or \"NO\""},
            s.swap, status);
    IO_INPL(true, 0, 1, true, "SIGNED DATA", 1,
            {"\"YES\" if the data is signed, \"NO\" for unsigned data"}, 1,
            {"Enter \"YES\" or \"NO\""}, s.is_signed, status);
  }
}

}  // namespace

const std::vector<std::string>& fio_binary_data_types() {
  static const std::vector<std::string> types = {kType4, kType1, kType2, kTypeR};
  return types;
}

const std::vector<std::string>& fio_binary_data_type_help() {
  static const std::vector<std::string> help = {
      "4-BYTE INTEGER: Signed or unsigned, either byte order",
      "BYTE VALUES: Single signed or unsigned integers",
      "INTEGER (2-BYTE): Signed or unsigned either byte order",
      "REAL (4-BYTE IEEE): Floating point real numbers"};
  return help;
}

void FIO_IN_BINARY(bool gui, bool ask_format, int xmaxdat, int ymaxdat, bool& variances_exist,
                   std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                   float* x_axis, float* y_axis, float* data, float* /*variances*/,
                   std::string& title, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& xpixsize, float& ypixsize,
                   float& overload_value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_BINARY V0.10";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioBinaryInState& s = FIO_BINARY_IN_STATE;
  // The caller's size and data change only once the file is known to hold
  // the image described.
  retstat = 0;
  if (s.first_call) {
    s.first_call = false;
    s.x_size = xmaxdat;
    s.y_size = ymaxdat;
  }

  {
    int ret = 0, length = 0;
    IO_INQ_LKEYVALUE("IN_BIN_SIGNED", s.is_signed, ret, status);
    IO_INQ_LKEYVALUE("IN_BIN_SWAP", s.swap, ret, status);
    IO_INQ_IKEYVALUE("IN_BIN_START", s.start_byte, ret, status);
    IO_INQ_KEYVALUE("IN_BIN_DATA_TYPE", length, s.data_type, ret, status);
    s.data_type = io_trim(s.data_type);
  }

  // The map the ".info" file states, when it is read now.
  FioHeaderMap map;
  if (ask_format && !gui) {
    ask_description(xmaxdat, ymaxdat, file_name, retstat, xpixsize, ypixsize, map, status);
    if (retstat != 0 && status == kStatusGood) return;
  } else if (ask_format) {
    if (!take_headerfile(file_name, kFioBinaryFormMaxSide, xpixsize, ypixsize, map, status)) {
      retstat = 1;
      return;
    }
    FIO_GUI_IN_DATA(xmaxdat, ymaxdat, s.x_size, s.y_size, s.data_type, s.is_signed, s.swap,
                    s.start_byte, status);
  }
  if (status == kStatusUserEscape) {
    ST_DEF_SYSTEM(status);
    retstat = -1;
    return;
  }
  if (status != kStatusGood) {
    retstat = 1;
    return;
  }

  {
    int ret = 0;
    IO_SET_LKEYVALUE("IN_BIN_SIGNED", s.is_signed, ret, status);
    IO_SET_LKEYVALUE("IN_BIN_SWAP", s.swap, ret, status);
    IO_SET_IKEYVALUE("IN_BIN_START", s.start_byte, ret, status);
    const std::string type = io_trim(s.data_type);
    IO_SET_KEYVALUE("IN_BIN_DATA_TYPE", static_cast<int>(type.size()), type, ret, status);
  }

  if (gui) {
    const std::vector<std::string> box = {"INPUTTING DATA FROM FILE"};
    GS_FPROMPT(1, 1, box, status);
    GS_UPDATE(status);
    // The box is a courtesy: without a window the input goes on.
    if (status != kStatusGood) ST_DEF_SYSTEM(status);
  }

  float overload = 0.0f;
  if (s.data_type == kType4) {
    s.bytes = 4;
    overload = 2147483648.0f;
  } else if (s.data_type == kType1) {
    s.bytes = 1;
    overload = 255.5f;
  } else if (s.data_type == kType2) {
    s.bytes = 2;
    overload = 65534.5f;
  } else if (s.data_type == kTypeR) {
    s.bytes = 4;
    overload = 1.7e38f;
  } else {
    fio_image_refused(file_name, "its data type \"" + io_trim(s.data_type) + "\" is not known",
                      status);
    retstat = 6;
    return;
  }

  int stream = 0;
  FIO_FILEOPEN(file_name, "READ", retstat, stream, status);
  if (status != kStatusGood) return;
  // The input names the file with the system's reason (fio_image_not_read).
  if (retstat != 0) return;

  const int xend = std::min(s.x_size, xmaxdat);
  const int yend = std::min(s.y_size, ymaxdat);
  const std::int64_t first = s.start_byte;
  {
    std::int64_t size = -1;
    int local = kStatusGood;
    IO_FILESIZE(file_name, size, local);
    const std::int64_t needed =
        first - 1 + std::int64_t{s.x_size} * std::int64_t{s.y_size} * s.bytes;
    if (size >= 0 && size < needed) {
      fio_image_refused(file_name,
                        "the file is shorter than the image described (" + std::to_string(size) +
                            " bytes, where " + std::to_string(needed) + " are needed)",
                        status);
      int close_ret = 0;
      FIO_FILECLOSEC(stream, close_ret);
      retstat = 5;
      return;
    }
  }
  int nx = 0, ny = 0;
  if (s.data_type == kType4) {
    std::vector<std::int32_t> buffer(kWorkBytes / 4);
    FIO_INP_2DI4(stream, s.swap, s.is_signed, false, false, false, s.x_size, s.y_size, 1, 1,
                 xend, yend, 1, 1, first, static_cast<int>(buffer.size()), buffer.data(),
                 xmaxdat, ymaxdat, nx, ny, data, status);
  } else if (s.data_type == kType1) {
    std::vector<std::int8_t> buffer(kWorkBytes);
    FIO_INP_2DBYTE(stream, s.is_signed, false, false, false, s.x_size, s.y_size, 1, 1, xend,
                   yend, 1, 1, first, static_cast<int>(buffer.size()), buffer.data(), xmaxdat,
                   ymaxdat, nx, ny, data, status);
  } else if (s.data_type == kType2) {
    std::vector<std::int16_t> buffer(kWorkBytes / 2);
    FIO_INP_2DI2(stream, s.swap, s.is_signed, false, false, false, s.x_size, s.y_size, 1, 1,
                 xend, yend, 1, 1, first, static_cast<int>(buffer.size()), buffer.data(),
                 xmaxdat, ymaxdat, nx, ny, data, status);
  } else {
    std::vector<float> buffer(kWorkBytes / 4);
    FIO_INP_2DR4(stream, s.swap, false, false, false, s.x_size, s.y_size, 1, 1, xend, yend, 1,
                 1, first, static_cast<int>(buffer.size()), buffer.data(), xmaxdat, ymaxdat,
                 nx, ny, data, status);
  }
  // A file shorter than described, whatever the data type: the block
  // transfer stops with 181005 or with nothing stored.
  const bool unread = status == kFioBase + kCodeBadFileData ||
                      (status == kStatusGood && (nx == 0 || ny == 0));
  if (unread) {
    ST_DEF_SYSTEM(status);
    retstat = 5;
  }

  int close_ret = 0;
  FIO_FILECLOSEC(stream, close_ret);
  if (unread) {
    fio_image_refused(file_name, kFioPixelsUnread, status);
    return;
  }
  if (close_ret != 0) {
    IO_WRITE("WARNING: Problem closing file: Return status = " + fio_field_i(close_ret, 6),
             status);
    if (retstat == 0) retstat = close_ret;
    return;
  }
  if (retstat != 0) return;

  xnumdat = nx;
  ynumdat = ny;
  overload_value = overload;
  for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
  for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
  title = fio_file_title(file_name);
  xlabel = "Columns";
  ylabel = "Rows";
  zlabel = "Intensity";
  variances_exist = false;
  // Integers are given as stored: a map the header file states for them
  // is named.
  if (s.data_type != kTypeR && s.bytes == map.bytes)
    fio_say_map_not_applied(file_name, map, status);
}
