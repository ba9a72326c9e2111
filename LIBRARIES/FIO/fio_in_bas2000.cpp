// Fuji BAS-2000 (and BAS-1500) image-plate input: the ".inf" text header,
// the ".img" pixels and their linearisation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_input.h"
#include "fio_fields.h"
#include "fio_imageplate.h"
#include "fio_streams.h"
#include "gs.h"
#include "gs_file_selection.h"
#include "io.h"
#include "ma.h"

namespace {

// Reads an image plate scan from two files: a text header whose fields are known only by their
// line, and a raster of raw values found beside it or asked for. The header lines are taken
// strictly in order, so the calls that read them cannot be moved. The pixels go into the caller's
// array as raw values and are then replaced in place through a table of powers of ten. retstat is
// set to 1 at the start and becomes 0 only at the very end, where the caller's pixel sizes and
// image size are set too.
constexpr int kLineBuffer = 80;
constexpr int kLongLineBuffer = 256;
constexpr int kByteBuffer = 1 << 18;
// Counted in 2-byte values, so this buffer takes twice the memory of the byte buffer.
constexpr int kWordBuffer = 1 << 18;

// Says TEXT in a warning box (GUI) or as a message line.
void say(bool gui, const std::string& box, const std::string& line, int& status) {
  if (gui) {
    const std::vector<std::string> lines = {box};
    GS_FWARNING(1, 1, lines, status);
  } else {
    IO_WRITE(line, status);
  }
}

// The next header line without its end and trailing blanks; false when it
// cannot be read (the end of the file).
bool next_line(int stream, int buffer, std::string& text) {
  int ret = 0;
  std::string line;
  FIO_ASCIIREADC(stream, buffer, ret, line);
  if (ret != 0) return false;
  // Without a null character find gives npos and the whole line is kept. TEXT is assigned only on
  // success, so after a failed read it still holds the line before.
  line = line.substr(0, line.find('\0'));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                           line.back() == '\t'))
    line.pop_back();
  text = line;
  return true;
}

// Works with a status of its own: a lookup that fails counts as not found and leaves the caller's
// status alone.
bool exists(const std::string& name) {
  int status = kStatusGood, type = 0, ret = 0;
  bool found = false;
  IO_FILEEXIST(name, found, type, ret, status);
  return status == kStatusGood && ret == 0 && found;
}

}  // namespace

void FIO_IN_BAS2000(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                    std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                    float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, float& xpixsize, float& ypixsize, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_BAS2000 V0.10";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;

  // The header file.
  int stream = 0, ret = 0;
  // With the GUI the name given is tried once; at the keyboard the question is repeated until a
  // file opens, the user escapes or a script's input fails.
  if (gui) {
    FIO_OPENFILE(false, "READ_ASCII", file_name, ret, stream, status);
    if (status != kStatusGood || ret != 0) return;
  } else {
    for (;;) {
      IO_INPC(true, "DATA FILE NAME (.inf file)", 1, {"Name of file containing file header"}, 1,
              {"Unacceptable input"}, 11, file_name, status);
      if (status != kStatusGood) return;
      int trans = 0;
      std::string path;
      IO_TRANS_PATH(file_name, trans, path, status);
      if (status != kStatusGood) return;
      if (trans == 0) {
        FIO_OPENFILE(false, "READ_ASCII", path, ret, stream, status);
        if (status != kStatusGood) return;
        if (ret == 0) {
          file_name = path;
          break;
        }
      }
      // Reached both when the path cannot be translated and when the file does not open.
      if (io_open_failed_in_script(file_name, status)) return;
      io_retype_name("WARNING: Error in opening  header file, Please retype name", status);
    }
  }
  std::string line;
  if (!next_line(stream, kLineBuffer, line)) {
    FIO_FILECLOSEC(stream, ret);
    fio_image_refused(file_name, "its first line cannot be read", status);
    return;
  }
  next_line(stream, kLongLineBuffer, line);
  next_line(stream, kLineBuffer, line);

  // Lines 4 to 10; a line that cannot be read or converted (or holds a
  // value the format cannot have) is undefined, with its warning.
  auto read_real = [&](float& value) {
    // Stays false when there is no line left, so a short header and a field that is no number are
    // treated alike.
    bool ok = false;
    if (next_line(stream, kLineBuffer, line)) IO_TOKTR(io_trim(line), ok, value, status);
    return ok;
  };
  auto read_int = [&](int& value) {
    bool ok = false;
    if (next_line(stream, kLineBuffer, line)) IO_TOKTI(io_trim(line), ok, value, status);
    return ok;
  };
  // Local copies, so that a file refused later leaves the caller's pixel sizes as they were.
  float xp = xpixsize, yp = ypixsize, microns = 0.0f;
  // A pixel size not defined keeps the caller's value, said once the image
  // is known to lie in its binary file.
  const bool xp_read = read_real(microns);
  // From microns to metres: 200 becomes 2.0e-4.
  if (xp_read) xp = microns * 1.0e-6f;
  const bool yp_read = read_real(microns);
  if (yp_read) yp = microns * 1.0e-6f;
  int bits = 0, width = 0, height = 0, sensitivity = 0;
  float latitude = 0.0f;
  // What the header leaves undefined, named on the one line that refuses
  // the file.
  std::string undefined;
  const auto lacks = [&](const char* what) {
    undefined += (undefined.empty() ? "" : ", ") + std::string(what);
  };
  // The read stands first in each condition and no failure returns early, so each field takes its
  // own line even after a bad one. The range of bits also bounds the table below to between 256
  // and 65536 entries.
  if (!read_int(bits) || bits < 8 || bits > 16) lacks("number of bits (8 to 16)");
  if (!read_int(width) || width < 1) lacks("number of pixels in X-direction");
  if (!read_int(height) || height < 1) lacks("number of pixels in Y-direction");
  if (!read_int(sensitivity) || sensitivity < 1) lacks("sensitivity");
  // An infinite or NaN latitude would spoil the whole table of powers.
  if (!read_real(latitude) || !std::isfinite(latitude)) lacks("latitude");
  FIO_FILECLOSEC(stream, ret);
  if (status != kStatusGood) return;
  if (!undefined.empty()) {
    fio_image_refused(file_name, "its header does not define the " + undefined, status);
    return;
  }

  IO_WRITE("INFO: Full image size = " + fio_field_i(width, 9) + " * " + fio_field_i(height, 9) +
               " pixels",
           status);
  // The part of the image that fits the caller's arrays, counted from the first column and row.
  const int xn = std::min(width, xmaxdat), yn = std::min(height, ymaxdat);

  // The data file beside the header file.
  std::string stem;
  IO_NOEXTENSION(file_name, stem, status);
  const std::string base = io_trim(file_name);
  // Drops the last three characters but keeps the dot: "scan.inf" gives "scan.", to which "img" or
  // "IMG" is added. A name of fewer than three characters gives an empty string.
  const std::string cut = base.substr(0, base.size() >= 3 ? base.size() - 3 : 0);
  std::string data_name;
  // The first name that exists wins, so a lower-case extension goes before an upper-case one.
  for (const std::string& candidate : {stem + ".img", stem + ".IMG", cut + "img", cut + "IMG"}) {
    if (exists(candidate)) {
      data_name = candidate;
      break;
    }
  }
  if (data_name.empty()) {
    // No candidate exists, so this name is only the default offered to the user.
    data_name = cut + "IMG";
    if (gui) {
      const std::vector<std::string> prompt = {"THE MATCHING .IMG FILE HAS NOT BEEN FOUND",
                                               "PLEASE SELECT THE BINARY FILE"};
      int selected = 0;
      GS_FILESELECTION(2, 2, prompt, 2, 2, prompt, 1, false, selected, data_name, status);
      if (status != kStatusGood) return;
      if (selected != 0) {
        retstat = selected;
        return;
      }
    } else {
      IO_INPC(true, "BINARY DATA FILE NAME (.img file)", 1,
              {"Name of file containing the binary data"}, 1, {"Unacceptable input"}, 11,
              data_name, status);
      // An escape here is no error: status is reset and the return leaves retstat at 1.
      if (status == kStatusUserEscape) {
        st_reset(status);
        return;
      }
      if (status != kStatusGood) return;
    }
  }

  FIO_FILEOPEN(data_name, "READ", ret, stream, status);
  if (status != kStatusGood) return;
  if (ret != 0) {
    // The binary file is named with the system's reason.
    io_file_not_read(data_name, "", status);
    retstat = ret;
    return;
  }
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
  };
  // Depths of 9 to 16 bits are stored in two bytes, so a 10-bit image takes as much room as a
  // 16-bit one.
  const int bytes = bits == 8 ? 1 : 2;
  std::int64_t file_size = -1;
  IO_FILESIZE(data_name, file_size, status);
  if (status != kStatusGood) return close();
  // Rows count at their full width, since columns that are cut off still lie in the file, but only
  // the yn rows to be read must be there. For 2048 pixels by 2560 rows at two bytes that is
  // 10485760 bytes.
  if (static_cast<std::int64_t>(width) * yn * bytes > file_size) {
    close();
    fio_image_refused(data_name, "it is shorter than the image its header describes", status);
    return;
  }
  // Said once the image is known to lie in the file.
  if (!xp_read)
    say(gui, "X PIXEL SIZE NOT PROPERLY DEFINED", "WARNING: X pixel size not properly defined",
        status);
  if (!yp_read)
    say(gui, "Y PIXEL SIZE NOT PROPERLY DEFINED", "WARNING: Y pixel size not properly defined",
        status);
  if (width > xmaxdat || height > ymaxdat) {
    IO_WRITE("WARNING: The image is bigger than the presently defined program arrays", status);
    IO_WRITE("         only a part of the image will be input.", status);
  }
  if (gui) {
    const std::vector<std::string> box = {"INPUTTING DATA FROM FILE"};
    GS_FPROMPT(1, 1, box, status);
    GS_UPDATE(status);
  } else {
    IO_WRITE("INFO: Inputting data from file", status);
  }
  int xs = 0, ys = 0;
  if (bytes == 1) {
    std::vector<std::int8_t> buffer(kByteBuffer);
    // The raster starts at byte 1, as the header is in the other file. Both transfers read
    // unsigned values, which the table needs, as its index starts at 0.
    FIO_INP_2DBYTE(stream, false, false, false, false, width, height, 1, 1, xn, yn, 1, 1, 1,
                   kByteBuffer, buffer.data(), xmaxdat, ymaxdat, xs, ys, data, status);
  } else {
    std::vector<std::int16_t> buffer(kWordBuffer);
    FIO_INP_2DI2(stream, fio_swap_code(2, true) != kFioSwapNone, false, false, false, false,
                 width, height, 1, 1, xn, yn, 1, 1, 1, kWordBuffer, buffer.data(), xmaxdat,
                 ymaxdat, xs, ys, data, status);
  }
  close();
  if (status != kStatusGood) return;
  if (xs < 1 || ys < 1) {
    fio_image_refused(data_name, kFioPixelsUnread, status);
    return;
  }

  if (gui) {
    const std::vector<std::string> box = {"LINEARISING DATA"};
    GS_FPROMPT(1, 1, box, status);
    GS_UPDATE(status);
  } else {
    IO_WRITE("INFO: Linearising data", status);
  }
  // One power of ten per raw value, not per pixel.
  const int levels = 1 << bits;
  std::vector<float> table(static_cast<std::size_t>(levels));
  // Written with 4000.0 so that the division is not done in integers. A sensitivity of 4000 gives
  // a factor of 100, and half of that doubles it.
  const double factor = 100.0 * (4000.0 / sensitivity);
  // The exponent is zero at half scale. With 10 bits, latitude 4 and sensitivity 4000, raw 0 gives
  // 100 * 10^-2 = 1, raw 512 gives 100 and raw 1023 just under 10000.
  for (int i = 0; i < levels; ++i)
    table[i] = static_cast<float>(
        factor * std::pow(10.0, latitude * (static_cast<double>(i) / levels - 0.5)));
  for (int y = 1; y <= ys; ++y) {
    // Rows lie xmaxdat apart in the caller's array, however few pixels were read into each.
    float* row = data + ma_index(1, y, xmaxdat);
    for (int x = 0; x < xs; ++x) {
      // Raw values beyond the table (a file that does not match its
      // header) take its last entry.
      const long raw = std::lround(row[x]);
      row[x] = table[static_cast<std::size_t>(std::clamp<long>(raw, 0, levels - 1))];
    }
  }
  // Copied after the linearisation, so the variances equal the linearised values and not the raw
  // ones.
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, xs, ys, xmaxdat, ymaxdat, variances, status);
  fio_pixel_axes(xs, ys, x_axis, y_axis, xlabel, ylabel, zlabel);
  title = fio_file_title(file_name);
  // A size the header did not define is still the caller's own value here.
  xpixsize = xp;
  ypixsize = yp;
  xnumdat = xs;
  ynumdat = ys;
  retstat = 0;
}
