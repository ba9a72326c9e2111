// Bruker area-detector frame input.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fio_bruker.h"
#include "fio_input.h"
#include "fio_byteorder.h"
#include "fio_streams.h"
#include "io.h"
#include "ma.h"

namespace {

// Elements per block read: large reads keep the input at disk speed.
constexpr int kBlockElements = 1 << 18;

constexpr float kBrukerOverload = 80000.0f;

// Bytes FIRST..LAST (1-based) of LINE, blank where LINE is shorter.
std::string columns(std::string_view line, std::size_t first, std::size_t last) {
  std::string text(last - first + 1, ' ');
  for (std::size_t i = first; i <= last && i <= line.size(); ++i) text[i - first] = line[i - 1];
  return text;
}

void read_integer(const std::string& value, int& target, int& status) {
  bool ok = false;
  int v = 0;
  IO_TOKTI(io_trim(value), ok, v, status);
  if (ok) target = v;
}

}  // namespace

void FIO_IN_KEYBRUKER(std::string_view line, int& retstat, std::string& keyword,
                      std::string& value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_KEYBRUKER V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (!line.empty() && line[0] == kFioBrukerEndOfHeader) {
    retstat = -1;
    return;
  }
  keyword = columns(line, 1, 7);
  value = columns(line, 9, kFioBrukerLine);
  retstat = 0;
}

void FIO_IN_HEADBRUKER(int stream_id, int& ncols, int& nrows, int& npixelb,
                       std::int64_t& data_position, int& noverfl, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_HEADBRUKER V0.2";
  if (st_bad_entry(status, kPos)) return;
  ncols = -1;
  nrows = -1;
  npixelb = -1;
  data_position = -1;
  noverfl = 0;
  retstat = 0;
  char line[kFioBrukerLine];
  // Read without the stream's own message on a short read: the reader
  // says what a header cut short means for the frame.
  for (std::int64_t offset = 0;; offset += kFioBrukerLine) {
    int ret = 0, done = 0;
    FIO_FILEPREADC(stream_id, offset, kFioBrukerLine, kFioBrukerLine, kFioSwapNone, ret, done,
                   line);
    if (ret != 0 || done != kFioBrukerLine) {
      retstat = 2;
      return;
    }
    int key_ret = 0;
    std::string keyword, value;
    FIO_IN_KEYBRUKER(std::string_view(line, kFioBrukerLine), key_ret, keyword, value, status);
    if (status != kStatusGood) return;
    if (key_ret == -1) return;
    if (keyword == "HDRBLKS") {
      int blocks = 0;
      bool ok = false;
      IO_TOKTI(io_trim(value), ok, blocks, status);
      if (ok) data_position = 512 * static_cast<std::int64_t>(blocks) + 1;
    } else if (keyword == "NROWS  ") {
      read_integer(value, nrows, status);
    } else if (keyword == "NCOLS  ") {
      read_integer(value, ncols, status);
    } else if (keyword == "NPIXELB") {
      read_integer(value, npixelb, status);
    } else if (keyword == "NOVERFL") {
      // A count that cannot be read is kept as -1: the caller cannot trust
      // the table after the pixels.
      noverfl = -1;
      read_integer(value, noverfl, status);
      if (noverfl < 0) noverfl = -1;
    }
  }
}

void FIO_IN_OVERBRUKER(int stream_id, std::int64_t position, int noverfl, int ncols, int nrows,
                       int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, float* data,
                       int& retstat, std::string& why, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_OVERBRUKER V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 0;
  char record[kFioBrukerOverflowRecord];
  int ret = 0, done = 0;
  FIO_FILEPREADC(stream_id, position - 1, kFioBrukerOverflowRecord, 0, kFioSwapNone, ret, done,
                 record);
  if (ret != 0) {
    why = "the table of overflow pixels cannot be read";
    retstat = 2;
    return;
  }
  const int xlimit = std::min(xnumdat, xmaxdat), ylimit = std::min(ynumdat, ymaxdat);
  for (int k = 0; k < noverfl; ++k) {
    FIO_FILEREADC(stream_id, kFioBrukerOverflowRecord, kFioBrukerOverflowRecord, kFioSwapNone,
                  ret, done, record);
    bool value_ok = false, index_ok = false;
    int value = 0, index = 0;
    if (ret == 0 && done == kFioBrukerOverflowRecord) {
      const std::string_view text(record, kFioBrukerOverflowRecord);
      IO_TOKTI(io_trim(text.substr(0, 9)), value_ok, value, status);
      IO_TOKTI(io_trim(text.substr(9, 7)), index_ok, index, status);
    }
    if (!value_ok || !index_ok) {
      // A record that cannot be read leaves its pixel at the stored value:
      // the frame is not whole.
      why = "overflow pixel record " + std::to_string(k + 1) + " of " +
            std::to_string(noverfl) + " is no pixel value and index: the table is damaged, or "
            "not where the header's NROWS * NCOLS (" + std::to_string(nrows) + " * " +
            std::to_string(ncols) + ") puts it";
      retstat = 2;
      return;
    }
    if (ncols < 1) continue;
    // An index beyond the frame itself (not merely beyond the part read
    // into the arrays) means a damaged table: the pixel it was meant for
    // would keep its saturated value without a word, so the frame is
    // refused as for a record that cannot be read.
    if (index < 0 || index / ncols >= nrows) {
      why = "overflow pixel record " + std::to_string(k + 1) + " gives the pixel index " +
            std::to_string(index) + ", outside the frame of " + std::to_string(ncols) + " by " +
            std::to_string(nrows) + " pixels";
      retstat = 2;
      return;
    }
    const std::int64_t column = index % ncols + 1;
    const std::int64_t row = static_cast<std::int64_t>(nrows) - index / ncols;
    if (index >= 0 && column >= 1 && column <= xlimit && row >= 1 && row <= ylimit)
      data[ma_index(static_cast<int>(column), static_cast<int>(row), xmaxdat)] =
          static_cast<float>(value);
  }
}

void FIO_IN_BRUKER(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                   std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                   float* x_axis, float* y_axis, float* data, float* variances,
                   std::string& title, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& xpixsize, float& ypixsize, float& overload_value,
                   int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_BRUKER V0.3";
  (void)title;
  (void)xpixsize;
  (void)ypixsize;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  // The caller's size and texts change only when the frame has been read.
  retstat = 1;

  int stream = 0, ret = 0;
  std::string path;
  if (!gui) {
    for (;;) {
      IO_INPC(true, "\"BRUKER\" AREA DETECTOR DATA FILE NAME", 1,
              {"Name of file containing \"BRUKER\" area detector format data"}, 1,
              {"Unacceptable input"}, 11, file_name, status);
      if (status != kStatusGood) return;
      int trans = 0;
      IO_TRANS_PATH(file_name, trans, path, status);
      if (status != kStatusGood) return;
      if (trans == 0) {
        FIO_FILEOPEN(path, "READ", ret, stream, status);
        if (status != kStatusGood) return;
        if (ret == 0) break;
      }
      if (io_open_failed_in_script(file_name, status)) return;
      io_retype_name("Error in opening file, Please retype name", status);
    }
  } else {
    path = io_trim(file_name);
    FIO_FILEOPEN(path, "READ", ret, stream, status);
    if (status != kStatusGood) return;
    if (ret != 0) {
      retstat = ret;
      if (IO_CONSOLE.out != nullptr) io_console_line("ERROR: Failed to open: " + path);
      return;
    }
  }
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
    return r;
  };
  // A file that is no frame this reader can input is named once, with
  // what is wrong with it, on the line that names it.
  const auto refuse = [&](const std::string& reason) {
    close();
    fio_image_refused(path, reason, status);
  };

  int ncols = -1, nrows = -1, npixelb = -1, noverfl = 0, head_ret = 0;
  std::int64_t data_position = -1;
  FIO_IN_HEADBRUKER(stream, ncols, nrows, npixelb, data_position, noverfl, head_ret, status);
  if (status != kStatusGood) {
    close();
    return;
  }
  // A header that runs to the end of the file without its end mark is read
  // with what it gave; a frame it cannot describe says so with the reason.
  const std::string cut =
      head_ret != 0 ? " (the file ends inside its header: it has no end-of-header mark)" : "";
  // The header alone must describe the frame: nothing carries over from an
  // earlier file.
  if (data_position < 1) {
    return refuse("its header gives no valid number of header blocks (HDRBLKS)" + cut);
  }
  if (npixelb != 1 && npixelb != 2 && npixelb != 4) {
    return refuse((npixelb == -1
                       ? std::string("its header gives no number of bytes per pixel (NPIXELB)")
                       : "its number of bytes per pixel (NPIXELB = " + IO_ITOC(npixelb) +
                             ") is not read (1, 2 or 4 are)") +
                  cut);
  }

  if (ncols < 1 || nrows < 1) {
    return refuse(std::string("its header gives no valid number of ") +
                  (ncols < 1 ? "columns (NCOLS)" : "rows (NROWS)") + cut);
  }

  const int nx = std::min(ncols, xmaxdat), ny = std::min(nrows, ymaxdat);
  std::int64_t table_position = 0;
  bool noverfl_unread = false;
  {
    // Every pixel (and the overflow table after them) must be in the file.
    std::int64_t file_size = -1;
    IO_FILESIZE(path, file_size, status);
    const std::int64_t pixels = static_cast<std::int64_t>(ncols) * nrows;  // below 2^62
    const std::int64_t available = file_size - (data_position - 1);
    const std::int64_t table_bytes =
        noverfl > 0 ? static_cast<std::int64_t>(noverfl) * kFioBrukerOverflowRecord : 0;
    if (status != kStatusGood || file_size < 0 || available < 0 ||
        pixels > available / npixelb) {
      return refuse("the file is shorter than the frame its header describes");
    }
    const std::int64_t pixel_bytes = pixels * npixelb;
    if (noverfl < 0) {
      // Without a count the overflowed pixels would keep their stored
      // (saturated) values: only a file that ends with the pixels, so holds
      // no table, is read.
      if (available - pixel_bytes > 0) {
        return refuse("the number of overflow pixels (NOVERFL) in its header cannot be read, so "
                      "the overflow table after the pixels cannot be used");
      }
      noverfl_unread = true;
      noverfl = 0;
    }
    if (available - pixel_bytes < table_bytes) {
      retstat = 2;
      return refuse("the file ends inside the table of overflow pixels");
    }
    table_position = data_position + pixel_bytes;
  }
  const bool swap = fio_host_big_endian();
  int xn = 0, yn = 0;
  switch (npixelb) {
    case 1: {
      std::vector<std::int8_t> buffer(kBlockElements);
      FIO_INP_2DBYTE(stream, false, false, true, false, ncols, nrows, 1, 1, nx, ny, 1, 1,
                     data_position, kBlockElements, buffer.data(), xmaxdat, ymaxdat, xn, yn,
                     data, status);
      break;
    }
    case 2: {
      std::vector<std::int16_t> buffer(kBlockElements);
      FIO_INP_2DI2(stream, swap, false, false, true, false, ncols, nrows, 1, 1, nx, ny, 1, 1,
                   data_position, kBlockElements, buffer.data(), xmaxdat, ymaxdat, xn, yn, data,
                   status);
      break;
    }
    default: {
      std::vector<std::int32_t> buffer(kBlockElements);
      FIO_INP_2DI4(stream, swap, true, false, true, false, ncols, nrows, 1, 1, nx, ny, 1, 1,
                   data_position, kBlockElements, buffer.data(), xmaxdat, ymaxdat, xn, yn, data,
                   status);
      break;
    }
  }
  if (status != kStatusGood) {
    close();
    return;
  }
  if (xn < 1 || yn < 1) return refuse(kFioPixelsUnread);

  int over_ret = 0;
  std::string why;
  if (noverfl > 0)
    FIO_IN_OVERBRUKER(stream, table_position, noverfl, ncols, nrows, xmaxdat, ymaxdat, xn, yn,
                      data, over_ret, why, status);
  if (status != kStatusGood) {
    close();
    return;
  }
  // A frame whose overflow table could not be read is not input whole.
  if (over_ret != 0) {
    retstat = over_ret;
    return refuse(why);
  }
  const int close_ret = close();

  if (close_ret != 0) {
    retstat = close_ret;
    return;
  }
  // What the frame was read without, said once it has been read.
  if (head_ret != 0) IO_WRITE("WARNING: Error in inputting header line", status);
  if (noverfl_unread) {
    IO_WRITE("WARNING: The number of overflow pixels (NOVERFL) in the header of \"" + path +
                 "\" cannot be read;",
             status);
    IO_WRITE("         the file holds no overflow table, so the frame is read without one",
             status);
  }
  for (int i = 1; i <= xn; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
  for (int j = 1; j <= yn; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
  xlabel = "Columns";
  ylabel = "Rows";
  zlabel = "Intensity";
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, xn, yn, xmaxdat, ymaxdat, variances, status);
  overload_value = kBrukerOverload;
  xnumdat = xn;
  ynumdat = yn;
  retstat = 0;
}
