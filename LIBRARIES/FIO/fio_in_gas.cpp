// Gas 2-D detector input: header section, optional 512-byte record, frames.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_gas.h"
#include "fio_fields.h"
#include "fio_input.h"
#include "internal/fio_text_header.h"
#include "gs.h"
#include "io.h"
#include "ma.h"

// Reads one frame of a detector image sequence kept in two files: a text header with the pixel
// size, image size and frame count, and a binary file named like the header with "hm" added.
// FIO_IN_GAS2D opens the header, has fio_gas_header find the numbers, settles frame, byte order
// and sign, and passes them to read_frame, which converts the pixels to floats. FIO_IN_GAS4
// reaches the same read_frame for a caller that has the binary file open and knows the layout.
// FIO_GAS_STATE keeps the header name, last frame and sign answer between calls, so that the next
// call can offer the next frame.
FioGasState FIO_GAS_STATE;

namespace {

constexpr int kHeaderRecord = 512;

// An integer in the first six columns (blanks around it allowed).
bool integer_field(const std::string& line, int& value) {
  const std::string field = io_trim(line.substr(0, 6));
  if (field.empty()) return false;
  std::size_t used = 0;
  long v = 0;
  // std::stol throws on text that is no number and on overflow; both count as no integer here, and
  // value stays unset.
  try {
    v = std::stol(field, &used, 10);
  } catch (...) {
    return false;
  }
  // Text left over after the digits, as in "12a", is refused. The range test matters where long is
  // wider than int, since the cast below would otherwise change the number.
  if (used != field.size() || v < -2147483647L || v > 2147483647L) return false;
  value = static_cast<int>(v);
  return true;
}

// The marker must start in the first column and be followed by blanks up to column 20, so "3" does
// not match "30". Whatever stands from column 21 on is ignored.
bool is_marker(const std::string& line, const char* marker) {
  const std::string cut = line.substr(0, 20);
  const std::size_t n = std::char_traits<char>::length(marker);
  return cut.compare(0, n, marker) == 0 && cut.find_first_not_of(' ', n) == std::string::npos;
}

// Reads frame FRAME of X x Y values of BYTES bytes each into DATA; false
// when the file is shorter or a read fails: with the message, or (WHY
// given) with what is wrong in WHY alone.
bool read_frame(IoDirectFile& unit, int bytes, int frame, bool swap, bool is_signed,
                bool header_record, int xmaxdat, int x, int y, float* data, int& status,
                std::string* why = nullptr) {
  // The cast makes the whole product 64-bit, so large images do not overflow an int.
  const std::int64_t frame_bytes = static_cast<std::int64_t>(x) * y * bytes;
  // Frames count from 1 and lie back to back after the optional record. With 512 * 512 pixels of 2
  // bytes, a frame takes 524288 bytes, and frame 3 behind a header record starts at byte 1049088.
  const std::int64_t first = (frame - 1) * frame_bytes + (header_record ? kHeaderRecord : 0);
  std::vector<unsigned char> pixels;
  std::size_t got = 0;
  // The size is tested before the buffer is made, so a header that promises far more than the file
  // holds does not cause a huge allocation.
  if (unit.size() >= first + frame_bytes) {
    pixels.resize(static_cast<std::size_t>(frame_bytes));
    got = unit.read_strided(first, pixels.data(), pixels.size(), pixels.size(), 1);
  }
  // When the size test failed, got and the buffer size are both 0 and so equal; the empty() test
  // is what catches that case.
  if (got != pixels.size() || pixels.empty()) {
    // FIO_IN_GAS2D passes WHY and builds its own refusal from it; FIO_IN_GAS4 passes none, so the
    // message is written here.
    if (why != nullptr)
      *why = unit.size() < first + frame_bytes
                 ? "it ends before image " + std::to_string(frame) + " (" +
                       std::to_string(frame_bytes) + " bytes from byte " +
                       std::to_string(first) + ")"
                 : "image " + std::to_string(frame) + " cannot be read";
    else
      IO_WRITE("ERROR: Problem reading file. Operating system error code = " +
                   fio_field_i(unit.last_error(), 8),
               status);
    return false;
  }
  // SWAP: the file's order is the other one than the machine's.
  const bool big = swap != fio_host_big_endian();
  // The file pointer runs on from row to row without a gap, while the target is set anew for each
  // row, because the rows of data are xmaxdat apart and x may be smaller.
  const unsigned char* p = pixels.data();
  for (int j = 1; j <= y; ++j) {
    float* to = data + ma_index(1, j, xmaxdat);
    for (int i = 0; i < x; ++i, p += bytes) {
      if (bytes == 2) {
        const std::uint16_t v = fio_load_u16(p, big);
        to[i] = is_signed ? static_cast<float>(static_cast<std::int16_t>(v)) : static_cast<float>(v);
      } else {
        const std::uint32_t v = fio_load_u32(p, big);
        // A float has 24 significant bits, so counts above 16777216 may be rounded: 16777217
        // becomes 16777216.
        to[i] = is_signed ? static_cast<float>(static_cast<std::int32_t>(v))
                          : static_cast<float>(static_cast<double>(v));
      }
    }
  }
  return true;
}

}  // namespace

// Returns 0 with HEADER filled, 1 when no image section is found, and 2 when one of the four
// numbers after it is missing, no integer or below 1. HEADER is not touched unless the result is
// 0.
int fio_gas_header(const std::vector<std::string>& lines, FioGasHeader& header) {
  // Far enough below the first line that minus_one + 2 matches no line before a "-1" has been
  // seen.
  long minus_one = -10;
  std::size_t n = 0;
  for (; n < lines.size(); ++n) {
    const long number = static_cast<long>(n) + 1;
    if (is_marker(lines[n], "-1")) {
      minus_one = number;
    } else if (number == minus_one + 2 && is_marker(lines[n], "3")) {
      break;
    }
  }
  if (n == lines.size()) return 1;
  int values[4];
  for (int k = 0; k < 4; ++k) {
    // n is the 0-based index of the "3" line, so the four numbers are read from the four lines
    // right behind it, one to a line.
    const std::size_t at = n + 1 + static_cast<std::size_t>(k);
    if (at >= lines.size() || !integer_field(lines[at], values[k]) || values[k] < 1) return 2;
  }
  header = {values[0], values[1], values[2], values[3]};
  return 0;
}

// Reads a frame of four-byte pixels from a unit that the caller has opened and goes on owning; it
// is not closed here, even on failure. A bad argument sets status and returns false before the
// file is touched.
bool FIO_IN_GAS4(IoDirectFile& unit, int frame, bool swap, bool is_signed, bool header_record,
                 int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, float* data, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_GAS4 V0.4 ";
  if (st_bad_entry(status, kPos)) return false;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos), false;
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos), false;
  if (xnumdat < 1 || xnumdat > xmaxdat) return st_set(status, kFioBase + 5, kPos), false;
  if (ynumdat < 1 || ynumdat > ymaxdat) return st_set(status, kFioBase + 6, kPos), false;
  if (frame < 1) return st_set(status, kFioBase + 17, kPos), false;
  return read_frame(unit, 4, frame, swap, is_signed, header_record, xmaxdat, xnumdat, ynumdat,
                    data, status);
}

// With GUI set, the header is the file named by the caller, and the byte order, sign and header
// record are decided without asking; otherwise they are prompted for, as is the header name.
// RETSTAT is 0 after a complete read and nothing else, provided the entry checks were passed.
void FIO_IN_GAS2D(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                  std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                  float* x_axis, float* y_axis, float* data, float* variances,
                  std::string& title, std::string& xlabel, std::string& ylabel,
                  std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_GAS2D V0.14";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioGasState& s = FIO_GAS_STATE;
  constexpr int kUnit = 9;

  std::string header_name = gui ? file_name : s.file_name;
  if (gui) {
    IO_OPEN_ASCIIFILE(false, "READ", kUnit, header_name, retstat, status);
    if (status != kStatusGood || retstat != 0) return;
  } else {
    for (;;) {
      IO_INPC(true, "INPUT HEADER FILE NAME", 2,
              {"Enter the name of input file containing image header data. (Normally",
               "this is the file without \"hm\" attached to the name.)"},
              1, {"Unacceptable input"}, 11, s.file_name, status);
      if (status != kStatusGood) return;
      header_name = s.file_name;
      IO_OPEN_ASCIIFILE(false, "READ", kUnit, header_name, retstat, status);
      if (status != kStatusGood) return;
      if (retstat == 0) break;
      if (fio_header_not_opened(header_name, status)) return;
    }
    for (const char* line :
         {"INFO: This format used to be defined with the binary \"histogramming",
          "      memory\" file starting with a 512 byte \"header\". This header no",
          "      longer seems to exist. You need to specify whether this header",
          "      exists or not. If you have trouble inputting the data, try the",
          "      opposite choice. (Unfortunately, the ASCII header is not always",
          "      correct, which may be a further problem.)"})
      IO_WRITE(line, status);
  }

  bool too_long = false;
  const std::vector<std::string> lines = fio_unit_lines(kUnit, header_name, too_long);
  FioGasHeader h;
  const int found = fio_gas_header(lines, h);
  // Failure is the standing result from here on; the last line of the function clears it, so the
  // returns in between need not set it.
  retstat = 1;
  if (too_long) return;
  // A file that cannot be input is named once, with the reason, on the
  // line that names it (the window shows its box beside).
  const auto refuse = [&](const std::string& file, const std::string& reason,
                          const std::vector<std::string>& box) {
    if (gui) GS_FWARNING(static_cast<int>(box.size()), static_cast<int>(box.size()), box, status);
    fio_image_refused(file, reason, status);
  };
  if (found == 1)
    return refuse(header_name,
                  "it ends before its image header section (a line \"-1\" and, two lines "
                  "further, a line \"3\")",
                  {"PROBLEM WITH HEADER FILE:", "EOF, NO IMAGE HEADER SECTION"});
  if (found == 2)
    return refuse(header_name,
                  "its image header section does not give the bits, X and Y sizes and frames "
                  "as numbers from 1",
                  {"PROBLEM WITH HEADER FILE:", "BAD DATA BEFORE IMAGE HEADER SECTION"});
  if (h.frames == 1) {
    IO_WRITE("INFO: The file contains one image (frame) of " + fio_field_i(h.x, 6) + " * " +
                 fio_field_i(h.y, 6) + " pixels.",
             status);
  } else {
    IO_WRITE("INFO: The file contains " + fio_field_i(h.frames, 4) + " images (frames) of " +
                 fio_field_i(h.x, 6) + " * " + fio_field_i(h.y, 6) + " pixels.",
             status);
  }
  IO_WRITE("      Each pixel is stored using " + fio_field_i(h.bits, 2) + " bits.", status);
  // An image that is too large is refused, not cut: read_frame stores full rows of h.x values,
  // which would run over the ends of rows xmaxdat long.
  if (h.x > xmaxdat || h.y > ymaxdat)
    return refuse(header_name,
                  "its images of " + std::to_string(h.x) + " * " + std::to_string(h.y) +
                      " pixels are larger than the program arrays (" + std::to_string(xmaxdat) +
                      " * " + std::to_string(ymaxdat) + ")",
                  {"IMAGE TOO BIG FOR PROGRAMS ARRAYS"});

  // Trailing blanks would come between the name and its ending: "run1  " has to give "run1hm".
  std::string binary_name = header_name;
  while (!binary_name.empty() && binary_name.back() == ' ') binary_name.pop_back();
  binary_name += "hm";
  std::int64_t size = -1;
  IO_FILESIZE(binary_name, size, status);
  // In floating point: the header's bits may be any number.
  const double image_bytes =
      std::floor(static_cast<double>(h.frames) * h.x * h.y * h.bits / 8.0);
  // The record is taken to be there when the file has at least 512 bytes more than the images
  // need. Two frames of 512 * 512 at 16 bits need 1048576 bytes, so a file of 1049088 gives true.
  // The window uses this result as it is; the prompt offers it as the default.
  bool header_record = static_cast<double>(size) - image_bytes >= kHeaderRecord;
  if (!gui) {
    IO_INPL(false, 0, 1, true, "BINARY \"HM\" FILE HEADER", 7,
            {"The binary file (\"hm\") which contains the image data may or may not",
             "a 512 byte header record at the start of the file (old files used to",
             "be defined this way, the new files no longer seem to have this",
             "record. Enter \"YES\" if your file has a header record, \"NO\" if it",
             "does not. If you don't know, just try both, or count the number of",
             "bytes in the file and compare to sensible image sizes.",
             "The default should now be correct."},
            1, {"Enter \"YES\" or \"NO\""}, header_record, status);
  }
  int frame = 1;
  if (h.frames > 1) {
    // Offers the frame after the last one chosen and goes back to 1 past the end: after frame 3 of
    // 3 comes 1.
    frame = s.frame + 1 > h.frames ? 1 : s.frame + 1;
    const std::string help = "Enter number of the required image to input from the image sequence";
    if (gui) {
      const std::vector<std::string> help_lines = {help};
      const std::vector<std::string> prompt = {"IMAGE NUMBER"};
      GS_INPI(true, 1, h.frames, true, "IMAGE NUMBER", 1, prompt, 1, help_lines, frame, status);
    } else {
      IO_INPI(true, 1, h.frames, true, "IMAGE NUMBER", 1, {help}, 1,
              {"Enter integer within given range"}, frame, status);
    }
  }
  // Covers both the header record and the image number prompts, so an escape at either leaves the
  // remembered frame unchanged.
  if (status != kStatusGood) return;
  s.frame = frame;
  int big_status = kStatusGood;
  // True on a little-endian machine and false on a big-endian one, which makes read_frame take the
  // file as big-endian in both cases unless the user answers otherwise.
  bool swap = !IO_BIG_ENDIAN(big_status);
  bool is_signed = false;
  if (!gui) {
    IO_INPL(false, 0, 1, true, "PERFORM BYTE SWAPPING", 3,
            {"Enter \"YES\" to swap the byte order on input. Normally byte swapping",
             "should not be necessary for HP, Sun, and Silicon Graphics",
             "workstations. It will normally be necessary for VAX workstations."},
            1, {"Enter \"YES\" or \"NO\""}, swap, status);
    IO_INPL(false, 0, 1, true, "SIGNED DATA", 1,
            {"\"YES\" if the data is signed, \"NO\" for unsigned data"}, 1,
            {"Enter \"YES\" or \"NO\""}, s.is_signed, status);
    is_signed = s.is_signed;
  }
  if (status != kStatusGood) return;

  IoDirectFile unit;
  if (!unit.open(binary_name, IoDirectFile::Access::kRead)) {
    // The histogram memory file, named with the system's reason.
    if (gui) {
      const std::vector<std::string> box = {"PROBLEM WITH HISTOGRAM MEMORY FILE:",
                                            "FILE NOT OPENED"};
      GS_FWARNING(2, 2, box, status);
    }
    io_file_not_read(binary_name, "", status);
    return;
  }
  // This has to come before read_frame, which treats a pixel size other than 2 bytes as 4: past
  // this test h.bits / 8 can be just 2 or 4.
  if (h.bits != 16 && h.bits != 32) {
    unit.close();
    return refuse(header_name,
                  "its pixels are of " + std::to_string(h.bits) +
                      " bits, which are not read (16 or 32 are)",
                  {"PROBLEM WITH HEADER FILE:", "UNKNOWN IMAGE HEADER FILE TYPE"});
  }
  std::string why;
  const bool read = read_frame(unit, h.bits / 8, frame, swap, is_signed, header_record, xmaxdat,
                               h.x, h.y, data, status, &why);
  // Closed before the outcome is looked at, so the error returns below leave no open unit behind.
  unit.close();
  if (status != kStatusGood) return;
  if (!read) return refuse(binary_name, why, {"PROBLEM WITH HISTOGRAM MEMORY FILE:", why});

  fio_pixel_axes(h.x, h.y, x_axis, y_axis, xlabel, ylabel, zlabel);
  title = fio_file_title(gui ? file_name : s.file_name);
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, h.x, h.y, xmaxdat, ymaxdat, variances, status);
  // The sizes are handed over after the frame is in data, so a failed read leaves the caller's
  // earlier sizes standing.
  xnumdat = h.x;
  ynumdat = h.y;
  retstat = 0;
}
