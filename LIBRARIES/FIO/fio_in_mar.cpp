// MAR image-plate input: the front of both forms and the mar345 form.
#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_input.h"
#include "fio_fields.h"
#include "fio_mar.h"
#include "internal/fio_mar_shared.h"
#include "fio_streams.h"
#include "io.h"
#include "ma.h"

namespace {

// Reads MAR image-plate files. FIO_IN_MAR opens the file, and its first four-byte word settles
// both the byte order and the form: mar345 files go to FIO_IN_MAR345, others to FIO_IN_OLDMAR. The
// sub-reader fills the data and returns a code, with a reason in why if it fails; FIO_IN_MAR then
// closes the stream, reports a failure once, or flips the rows and hands over sizes, axes and
// title. In the mar345 form the overload table is read before the packed image is decoded, but
// applied after it.
constexpr std::int64_t kMar345Header = 4096;
constexpr int kMar345Block = 64;
constexpr int kMar345Line = 64;
// An overload record is two four-byte integers, address then value, so a 64-byte line holds eight
// of them.
constexpr int kMar345Record = 8;

// The trace lines go straight to the console, not to the log.
void trace(const std::string& text) {
  if (IO_CONSOLE.out != nullptr) *IO_CONSOLE.out << text << '\n' << std::flush;
}

// The first words by which a file is taken to be in the host's byte order. FIO_IN_MAR treats any
// other word as byte-swapped, so a new form has to be added here or its files will be read in the
// wrong order.
bool is_known_word(std::int32_t word) {
  return word == 1234 || word == 3450 || word == 2300 || word == 1200 || word == 2000;
}

}  // namespace

// Prints values already in the units shown; the caller scales the header integers first.
void fio_mar_header_lines(std::string_view date, double distance_mm, double wavelength_a,
                          double phi_start, double phi_end, int& status) {
  IO_WRITE("INFO: The following information has been extracted from the file header:", status);
  IO_WRITE("      Date and time of scan = " + std::string(date), status);
  IO_WRITE("      Sample to detector distance = " + fio_field_f(distance_mm, 7, 2) + " mm ", status);
  IO_WRITE("      Wavelength is = " + fio_field_f(wavelength_a, 9, 4) + " Angstroms", status);
  IO_WRITE("      Phi angle at the start of the oscillation = " + fio_field_f(phi_start, 7, 3) +
               " degrees",
           status);
  IO_WRITE("      Phi angle at the end of the oscillation   = " + fio_field_f(phi_end, 7, 3) +
               " degrees",
           status);
  IO_WRITE("      (These values may be changed using the \"GEOMETRY\" command.)", status);
}

void fio_mar_size_line(int nx, int ny, std::int64_t overloads, int& status) {
  IO_WRITE("INFO: Image size = " + fio_field_i(nx, 6) + fio_field_i(ny, 6) +
               " Number of overloaded pixels = " + fio_field_i(overloads, 8),
           status);
}

// Warns and does nothing else: the cut to the array size is made by the caller.
void fio_mar_bigger_lines(int nx, int ny, int xmaxdat, int ymaxdat, int& status) {
  if (nx > xmaxdat || ny > ymaxdat) {
    IO_WRITE("WARNING: The image is bigger than the presently defined program arrays", status);
    IO_WRITE("         only a part of the image will be input.", status);
  }
}

// Reads count records starting at offset. The table is emptied first and resized after the last
// piece has arrived, so a failed read returns false with an empty table. A count of zero or less
// is a success without records.
bool fio_mar_read_overloads(int stream_id, std::int64_t offset, std::int64_t count,
                            bool big_endian, std::vector<FioMarOverload>& table) {
  table.clear();
  if (count <= 0) return true;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * kMar345Record);
  int ret = 0, done = 0;
  // Read in pieces the stream level can count.
  std::size_t at = 0;
  while (at < bytes.size()) {
    // At most 1 MiB at a time, which keeps the piece within an int however long the table is.
    const int piece = static_cast<int>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
    FIO_FILEPREADC(stream_id, offset + static_cast<std::int64_t>(at), piece, piece, kFioSwapNone,
                   ret, done, bytes.data() + at);
    if (ret != 0 || done != piece) return false;
    at += static_cast<std::size_t>(piece);
  }
  const FioBytes view(bytes.data(), bytes.size(), big_endian);
  table.resize(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < table.size(); ++k) {
    view.get_i32(8 * k, table[k].address);
    view.get_i32(8 * k + 4, table[k].value);
  }
  return true;
}

// Writes the true values of overloaded pixels over the decoded ones. Addresses count from 1 along
// the rows of the full image in the file, while data has rows xmaxdat apart and may hold just a
// part of that image. nx must be at least 1, and xnumdat and ynumdat must not exceed the arrays.
void fio_mar_apply_overloads(const std::vector<FioMarOverload>& table, int nx,
                             std::int64_t total, int xnumdat, int ynumdat, int xmaxdat,
                             bool warn_invalid, float* data, int& status) {
  for (const FioMarOverload& o : table) {
    if (o.address < 1 || o.address > total) {
      if (warn_invalid)
        IO_WRITE("WARNING: Invalid Overloaded pixel address: " + fio_field_i(o.address, 14),
                 status);
      continue;
    }
    // Subtracting 1 first keeps the last pixel of a row in its row: with nx = 1200, address 1200
    // gives row 1, column 1200, and address 1201 gives row 2, column 1.
    const std::int64_t row = (static_cast<std::int64_t>(o.address) - 1) / nx + 1;
    const std::int64_t column = o.address - (row - 1) * nx;
    // A valid address in the part of the image that was cut away is skipped without a warning.
    if (column <= xnumdat && row <= ynumdat)
      data[ma_index(static_cast<int>(column), static_cast<int>(row), xmaxdat)] =
          static_cast<float>(o.value);
  }
}

// Reads the mar345 form from an open stream, which stays open for the caller to close. Until the
// end retstat is 1, and the sizes, pixel sizes and distance are set together after decoding, so on
// failure they keep their old values although data may already have been written.
void FIO_IN_MAR345(int stream_id, std::int64_t file_size, bool swap, int xmaxdat, int ymaxdat,
                   int& retstat, int& xnumdat, int& ynumdat, float* data, float& xpixsize,
                   float& ypixsize, float& distance, std::string& why, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_MAR345 V0.12";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;
  // Turns "swapped relative to this host" into an absolute order: a swapped file is big-endian on
  // a little-endian host and little-endian on a big-endian one.
  const bool big_endian = swap != fio_host_big_endian();
  auto header_failure = [&]() { why = kFioMarHeaderCut; };

  std::array<unsigned char, kMar345Block> block{};
  int ret = 0, done = 0;
  FIO_FILEPREADC(stream_id, 0, kMar345Block, kMar345Block, kFioSwapNone, ret, done, block.data());
  if (ret != 0 || done != kMar345Block) return header_failure();
  const FioBytes head(block.data(), block.size(), big_endian);
  std::int32_t nx = 0, count = 0, total = 0, xlen = 0, ylen = 0, wave = 0, dist = 0, phi0 = 0,
               phi1 = 0;
  head.get_i32(4, nx);
  head.get_i32(8, count);
  head.get_i32(20, total);
  head.get_i32(24, xlen);
  head.get_i32(28, ylen);
  head.get_i32(32, wave);
  head.get_i32(36, dist);
  head.get_i32(40, phi0);
  head.get_i32(44, phi1);
  // No size in Y without a row length; no image without rows.
  if (nx < 1 || total < nx || count < 0) {
    why = "its header describes no image (" + IO_ITOC(nx) + " pixels a row, " +
          IO_ITOC(total) + " in all, " + IO_ITOC(count) + " overloaded)";
    return;
  }
  // The check above ensures at least one row. A remainder is dropped: 2500 pixels in rows of 1200
  // give 2 rows.
  const int ny = total / nx;
  fio_mar_size_line(nx, ny, count, status);

  // The keyword lines, up to byte 4096 at most.
  std::string date(24, ' ');
  std::int64_t position = kMar345Block;
  // At most (4096 - 64) / 64 = 63 lines, so the search stops at the overload table even if no end
  // line is found.
  for (int line = 0; line < (kMar345Header - kMar345Block) / kMar345Line; ++line) {
    std::array<char, kMar345Line> text{};
    FIO_FILEPREADC(stream_id, position, kMar345Line, kMar345Line, kFioSwapNone, ret, done,
                   text.data());
    if (ret != 0 || done != kMar345Line) return header_failure();
    // Advanced before the end test, so that position lies behind the "END OF HEADER" line when the
    // loop stops there.
    position += kMar345Line;
    const std::string_view l(text.data(), text.size());
    if (l.substr(0, 13) == "END OF HEADER") break;
    // Skips the keyword and the one character after it.
    if (l.substr(0, 4) == "DATE") date = std::string(l.substr(5, 24));
  }
  // A stored distance of 150000 is printed as 150.00 mm, and a stored wavelength of 1541800 as
  // 1.5418 Angstroms.
  fio_mar_header_lines(date, dist / 1000.0, wave / 1.0e6, phi0 / 1000.0, phi1 / 1000.0, status);

  // The overload table lies in the file before anything is decoded.
  const std::int64_t table_bytes = (static_cast<std::int64_t>(count) + 7) / 8 * kMar345Line;
  // This also bounds the memory taken for the table, since count comes straight from the header.
  if (kMar345Header + table_bytes > file_size) {
    why = kFioMarTableCut;
    return;
  }
  std::vector<FioMarOverload> table;
  if (!fio_mar_read_overloads(stream_id, kMar345Header, count, big_endian, table)) {
    why = kFioMarTableUnread;
    return;
  }

  // The packed image, searched from the end of the keyword lines.
  FIO_FILEPREADC(stream_id, position, 0, 0, kFioSwapNone, ret, done, nullptr);
  int pck_ret = 0;
  // The decoder is given no offset, so it depends on the stream position set by the zero-length
  // read just before.
  FIO_IN_PCKC(stream_id, xmaxdat, ymaxdat, nx, ny, pck_ret, data, why, status);
  if (status != kStatusGood || pck_ret != 0) return;
  const int xn = std::min(nx, xmaxdat), yn = std::min(ny, ymaxdat);
  // Must follow the decoding, which would otherwise overwrite the corrected pixels. The row length
  // and total are those of the file, the sizes after them those of the part kept.
  fio_mar_apply_overloads(table, nx, total, xn, yn, xmaxdat, true, data, status);
  fio_mar_bigger_lines(nx, ny, xmaxdat, ymaxdat, status);

  xpixsize = static_cast<float>(xlen / 1.0e6);
  ypixsize = static_cast<float>(ylen / 1.0e6);
  // Divided by 1.0e6 here and by 1000 for the printed line: the caller receives metres, the user
  // sees millimetres.
  distance = static_cast<float>(dist / 1.0e6);
  xnumdat = xn;
  ynumdat = yn;
  retstat = 0;
}

// Reads a MAR file of either form. After the argument checks retstat is nonzero until the very
// end, and title, pixel sizes and data sizes are assigned just before it is cleared, so a refused
// file leaves them as they were. file_name, however, is replaced by the translated path as soon as
// translation succeeds.
void FIO_IN_MAR(bool file_given, bool packed, int xmaxdat, int ymaxdat, bool& variances_exist,
                std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                float* y_axis, float* data, float* variances, std::string& title,
                std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                float& ypixsize, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_MAR V0.9";
  (void)variances_exist;
  (void)variances;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;
  trace("Entered FIO_IN_MAR");
  if (!file_given) {
    IO_INPC(true, "DATA FILE NAME", 1, {"Name of file containing data set"}, 1,
            {"Unacceptable input"}, 11, file_name, status);
    if (status != kStatusGood) return;
  }
  // Taken from the name as given, before file_name becomes the translated path.
  std::string new_title = fio_file_title(file_name);
  int trans = 0;
  std::string path;
  IO_TRANS_PATH(file_name, trans, path, status);
  if (status != kStatusGood) return;
  // A name that does not translate: the input names it with the reason.
  if (trans != 0) {
    retstat = trans;
    return;
  }
  file_name = path;
  int stream = 0, ret = 0;
  FIO_FILEOPEN(path, "READ", ret, stream, status);
  if (status != kStatusGood) return;
  // The input names the file with the system's reason (fio_image_not_read).
  if (ret != 0) {
    retstat = 1;
    return;
  }
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
  };
  // The start value of -1 fails the minimum size test below unless the inquiry supplies a real
  // size.
  std::int64_t file_size = -1;
  IO_FILESIZE(path, file_size, status);
  std::array<unsigned char, 4> first{};
  int done = 0;
  FIO_FILEPREADC(stream, 0, 4, 4, kFioSwapNone, ret, done, first.data());
  if (status != kStatusGood || ret != 0 || done != 4 || file_size < 4) {
    close();
    if (status == kStatusGood) fio_image_refused(path, kFioMarHeaderCut, status);
    return;
  }
  // Loaded in the host's own order, so that a known word here means no swapping is needed.
  std::int32_t word = static_cast<std::int32_t>(fio_load_u32(first.data(), fio_host_big_endian()));
  trace("initial xnumdat = " + fio_field_i(word, 8));
  const bool swap = !is_known_word(word);
  // After this the word is in host order either way, so the test for 1234 and the value passed to
  // FIO_IN_OLDMAR hold for both byte orders.
  if (swap) word = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(word)));
  const bool mar345 = word == 1234;
  trace("xnumdat = " + fio_field_i(word, 8));
  trace(std::string("swap_mode = ") + (swap ? "T" : "F"));
  trace(std::string("mar345 = ") + (mar345 ? "T" : "F"));

  // sub_ret starts as a failure, so a sub-reader that returns early without setting it is not
  // taken for a success.
  int xn = 0, yn = 0, sub_ret = 1;
  float xp = 0.0f, yp = 0.0f, distance = 0.0f;
  std::string why;
  if (mar345) {
    FIO_IN_MAR345(stream, file_size, swap, xmaxdat, ymaxdat, sub_ret, xn, yn, data, xp, yp,
                  distance, why, status);
  } else {
    FIO_IN_OLDMAR(packed, stream, file_size, swap, word, xmaxdat, ymaxdat, new_title, sub_ret,
                  xn, yn, data, distance, why, status);
    // FIO_IN_OLDMAR passes back no pixel size, so this form gets a fixed one, equal in X and Y.
    xp = yp = 1.5e-4f;
  }
  // Closed before the results are examined, so that success and failure both release the stream.
  close();
  if (status != kStatusGood) return;
  if (sub_ret != 0 || xn < 1 || yn < 1) {
    // An empty image with a zero return code still has to be reported as a failure, hence the 1.
    retstat = sub_ret != 0 ? sub_ret : 1;
    // What the sub-reader found, on the line that names the file.
    fio_image_refused(path, why.empty() ? std::string(kFioMarHeaderFault) : why, status);
    return;
  }

  // File row 1 ends as the last row.
  MA_RFLIP(false, xmaxdat, ymaxdat, 1, 1, xn, yn, data, status);
  // Built from the sizes actually kept, which may be smaller than those of the file.
  fio_pixel_axes(xn, yn, x_axis, y_axis, xlabel, ylabel, zlabel);
  int key_ret = 0;
  // Stored once the image has been accepted, so a refused file does not change the distance in
  // use.
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", distance, key_ret, status);
  title = new_title;
  xpixsize = xp;
  ypixsize = yp;
  xnumdat = xn;
  ynumdat = yn;
  retstat = 0;
}
