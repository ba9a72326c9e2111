// TAVRO keyword-header input.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_fields.h"
#include "fio_input.h"
#include "fio_streams.h"
#include "fio_tavro.h"
#include "internal/fio_keyword_header.h"
#include "io.h"
#include "ma.h"

// Inputs one image from a file made of sections, each a header of keyword entries followed by a
// block of pixel data. FIO_IN_TAVRO scans one header at a time, and take_entry stores its entries
// in a Section that is carried from header to header. When the image number matches the one
// wanted, type and dimensions are checked against the file's length and a reader chosen by element
// type fills the data array. Otherwise the stream is moved past the data block by Size and the
// next header is scanned. FIO_TAVRO_STATE keeps the image number between calls.
FioTavroState FIO_TAVRO_STATE;

namespace {

constexpr int kBlock = 1024;
constexpr int kBufferValues = 1 << 16;
constexpr int kRefused = 5;

enum class Element { kNone, kByte, kShort, kInt, kReal };

// One accepted DataType: its name, how its pixels are stored, and the overload value handed to the
// caller. is_signed has no effect for kReal, whose reader takes no sign flag.
struct DataType {
  const char* name;
  Element element;
  bool is_signed;
  float overload;
};

// UNSIGNEDLONG is a four-byte type here, the same as UNSIGNEDINTEGER. A new row needs its name in
// upper case, since the header's value is put in upper case before it is compared.
constexpr DataType kDataTypes[] = {
    {"UNSIGNEDBYTE", Element::kByte, false, 256.0f},
    {"UNSIGNEDSHORT", Element::kShort, false, 65535.0f},
    {"SIGNEDSHORT", Element::kShort, true, 32767.0f},
    {"UNSIGNEDINTEGER", Element::kInt, false, 4294967296.0f},
    {"UNSIGNEDLONG", Element::kInt, false, 4294967296.0f},
    {"SIGNEDINTEGER", Element::kInt, true, 2147483648.0f},
    {"REAL", Element::kReal, false, 1.7e38f},
    {"FLOAT", Element::kReal, false, 1.7e38f},
    {"FLOATVALUE", Element::kReal, false, 1.7e38f},
};

int element_size(Element e) {
  switch (e) {
    case Element::kByte: return 1;
    case Element::kShort: return 2;
    default: return 4;
  }
}

// What the headers read so far say.
struct Section {
  // -1 marks a number that no header has given. Only size is cleared for each header; the other
  // fields keep the previous section's value when a header omits them.
  int image = -1, size = -1, dim1 = -1, dim2 = -1;
  bool high_byte_first = false;
  const DataType* type = nullptr;
  std::string title;
  bool refused = false;
};

// Acts on one header entry; false when the file is refused, with WHY.
bool take_entry(const std::string& keyword, const std::string& value, Section& s,
                std::string& why, int& status) {
  // Keywords are compared with upper-case literals, so they must arrive in upper case. Those not
  // listed here fall through to the final return and are ignored.
  if (keyword == "HEADERID") {
    // The second six-digit field of "EH:000001:000000:000000" must be a
    // number; it is not kept.
    const std::size_t e = value.find("EH:");
    bool converted = false;
    int number = 0;
    // With "EH:" at position 0, the first field fills 3 to 8, a colon is at 9 and the second field
    // starts at 10. The length test keeps substr from throwing on a short value.
    if (e != std::string::npos && e + 10 < value.size())
      IO_TOKTI(value.substr(e + 10, 6), converted, number, status);
    if (!converted) fio_keyword_conversion_warning(keyword, value, status);
  } else if (keyword == "IMAGE") {
    fio_keyword_integer(keyword, value, s.image, status);
  } else if (keyword == "SIZE") {
    fio_keyword_integer(keyword, value, s.size, status);
  } else if (keyword == "DIM_1") {
    fio_keyword_integer(keyword, value, s.dim1, status);
  } else if (keyword == "DIM_2") {
    fio_keyword_integer(keyword, value, s.dim2, status);
  } else if (keyword == "BYTEORDER") {
    // Only the first 64 characters count, trimmed and in upper case, so HighByteFirst and
    // HIGHBYTEFIRST are equal. Another word leaves the order as it was and gives a warning.
    const std::string order = io_trim(IO_UPPER(value.substr(0, 64)));
    if (order == "HIGHBYTEFIRST")
      s.high_byte_first = true;
    else if (order == "LOWBYTEFIRST")
      s.high_byte_first = false;
    else
      fio_keyword_conversion_warning(keyword, value, status);
  } else if (keyword == "DATATYPE") {
    const std::string type = io_trim(IO_UPPER(value.substr(0, 64)));
    const auto* found = std::find_if(std::begin(kDataTypes), std::end(kDataTypes),
                                     [&](const DataType& d) { return type == d.name; });
    // An unknown type refuses the file in whichever section it stands, even before the image asked
    // for.
    if (found == std::end(kDataTypes)) {
      why = "its pixels are of DataType " + io_trim(value.substr(0, 64)) + ", which is not read";
      return false;
    }
    s.type = found;
  } else if (keyword == "COMPRESSION") {
    const std::string compression = io_trim(IO_UPPER(value.substr(0, 64)));
    // Only these two values pass, because the pixels are read straight from the file with no
    // decoding step.
    if (compression != "NONE" && compression != "NOSPECIFICVALUE") {
      why = "its image data are compressed (Compression = " + io_trim(value.substr(0, 64)) +
            "), which is not read";
      return false;
    }
  } else if (keyword == "TITLE") {
    s.title = io_cut(value, 80);
  }
  return true;
}

}  // namespace

void FIO_IN_TAVRO(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                  std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                  float* y_axis, float* data, float* variances, std::string& title,
                  std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                  float& ypixsize, float& overload_value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_TAVRO V0.22";
  (void)xpixsize;
  (void)ypixsize;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioTavroState& state = FIO_TAVRO_STATE;
  retstat = kRefused;

  int stream = 0;
  std::string path;
  if (!fio_open_input(!gui, "\"TAVRO\" (limited TOLM) DATA FILE NAME",
                      "Name of file containing \"TAVRO\" (TOLM sub-set) format data",
                      "Error in opening file, Please retype name", false, file_name, path, stream,
                      retstat, status))
    return;
  // Each return after a successful open goes through here or through refuse, so the stream is
  // closed exactly once.
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
    return r;
  };
  // A file that is no image this reader can input is named once, with
  // what is wrong with it, on the line that names it.
  const auto refuse = [&](const std::string& reason) {
    close();
    fio_image_refused(path, reason, status);
  };
  int wanted = state.image;
  if (!gui) {
    IO_INPI(true, 1, 99999, true, "IMAGE NUMBER", 1, {"Index number of required image"}, 1,
            {"Enter valid integer within given range"}, wanted, status);
    if (status != kStatusGood) {
      close();
      return;
    }
    state.image = wanted;
  } else {
    // The first section that carries an Image keyword is taken.
    wanted = state.image = 1;
  }
  std::int64_t file_size = 0;
  IO_FILESIZE(path, file_size, status);
  if (status != kStatusGood) {
    close();
    return;
  }

  Section s;
  s.title = fio_file_title(file_name);
  FioKeywordHeader header(stream, kBlock);
  bool first_header = true;
  for (;;) {
    // Without this, a header lacking Size would reuse the previous section's length and the search
    // would go on from a wrong place.
    s.size = -1;
    std::string why;
    const auto end = header.scan([&](const std::string& k, const std::string& v) {
      return take_entry(k, v, s, why, status);
    });
    if (end == FioKeywordHeader::End::kStopped) {
      // When status is already bad it is left to tell the caller, and no refusal is added.
      if (status == kStatusGood && !why.empty()) return refuse(why);
      close();
      return;
    }
    if (end != FioKeywordHeader::End::kClosed) {
      // Past the first section the file has no more: the image asked for
      // is not in it.
      if (!first_header && end == FioKeywordHeader::End::kNoStart)
        return refuse("it holds no image number " + std::to_string(wanted) +
                      " (the last section found is image " + std::to_string(s.image) + ")");
      return refuse(fio_keyword_read_failure(end, kBlock));
    }
    // With gui set, the first header's own number becomes the one wanted: Image = 7 makes wanted
    // 7, and the test below succeeds in this same pass. Without an Image entry wanted stays 1.
    if (gui && first_header && s.image != -1) wanted = state.image = s.image;
    first_header = false;
    // Count of bytes before the pixel data, so also its offset from zero. If it is 1024 and Size
    // is 2048, the next header is sought from offset 3072.
    const std::int64_t data_start = header.closing() + 2;
    if (s.image == wanted) {
      if (s.type == nullptr) {
        return refuse("its image " + std::to_string(wanted) + " gives no data type that is read");
      }
      const int size = element_size(s.type->element);
      if (s.dim1 < 1 || s.dim2 < 1) {
        return refuse("its header gives no image size (Dim_1 = " + IO_ITOC(s.dim1) +
                      ", Dim_2 = " + IO_ITOC(s.dim2) + ")");
      }
      // Pixels beyond the caller's array are dropped. The length test counts whole stored rows,
      // but only the ny rows read: Dim_1 = 2048, ny = 1024 and 2 bytes per pixel need 4194304
      // bytes after data_start. That product is formed in 64 bits, as it can pass the int range.
      const int nx = std::min(s.dim1, xmaxdat), ny = std::min(s.dim2, ymaxdat);
      // The rows read lie in the file.
      if (data_start + static_cast<std::int64_t>(s.dim1) * ny * size > file_size) {
        return refuse("the file is shorter than the image its header describes");
      }
      // True when host and file order differ: a little-endian host with HighByteFirst gives false
      // != true, so the bytes are swapped. The byte reader needs no such flag.
      const bool swap = fio_host_big_endian() != s.high_byte_first;
      // The readers count file bytes from 1, data_start from 0.
      const std::int64_t first = data_start + 1;
      int xs = 0, ys = 0;
      switch (s.type->element) {
        case Element::kReal: {
          std::vector<float> buffer(kBufferValues);
          FIO_INP_2DR4(stream, swap, false, false, false, s.dim1, s.dim2, 1, 1, nx, ny, 1, 1,
                       first, kBufferValues, buffer.data(), xmaxdat, ymaxdat, xs, ys, data,
                       status);
          break;
        }
        case Element::kByte: {
          std::vector<std::int8_t> buffer(kBufferValues);
          FIO_INP_2DBYTE(stream, s.type->is_signed, false, false, false, s.dim1, s.dim2, 1, 1,
                         nx, ny, 1, 1, first, kBufferValues, buffer.data(), xmaxdat, ymaxdat, xs,
                         ys, data, status);
          break;
        }
        case Element::kShort: {
          std::vector<std::int16_t> buffer(kBufferValues);
          FIO_INP_2DI2(stream, swap, s.type->is_signed, false, false, false, s.dim1, s.dim2, 1, 1,
                       nx, ny, 1, 1, first, kBufferValues, buffer.data(), xmaxdat, ymaxdat, xs,
                       ys, data, status);
          break;
        }
        case Element::kInt: {
          std::vector<std::int32_t> buffer(kBufferValues);
          FIO_INP_2DI4(stream, swap, s.type->is_signed, false, false, false, s.dim1, s.dim2, 1, 1,
                       nx, ny, 1, 1, first, kBufferValues, buffer.data(), xmaxdat, ymaxdat, xs,
                       ys, data, status);
          break;
        }
        case Element::kNone:
          break;
      }
      if (status != kStatusGood) {
        close();
        return;
      }
      // A good status alone does not prove that pixels came in, so the counts are tested too.
      if (xs < 1 || ys < 1) return refuse(kFioPixelsUnread);
      const int closed = close();
      header.say_held(status);
      fio_pixel_axes(xs, ys, x_axis, y_axis, xlabel, ylabel, zlabel);
      if (variances_exist && variances != nullptr)
        MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, xs, ys, xmaxdat, ymaxdat, variances, status);
      title = s.title;
      overload_value = s.type->overload;
      xnumdat = xs;
      ynumdat = ys;
      retstat = closed;
      return;
    }
    // Size is needed only to reach a later section; the wanted image is read without it.
    if (s.size <= 0) {
      // No Size: no section can be found after this one.
      return refuse("it holds no image number " + std::to_string(wanted) +
                    " (the last section found is image " + std::to_string(s.image) +
                    ", and it gives no Size to pass over its data)");
    }
    IO_WRITE("INFO: \"Image\" number " + fio_field_i(s.image, 8) +
                 " has been found, continuing search ...",
             status);
    // The next section begins after this one's data block.
    header.seek(data_start + s.size);
  }
}
