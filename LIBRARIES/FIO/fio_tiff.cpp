// TIFF structure readers and the TIFF / ImageQuant image reader.
#include "fio_tiff.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fio_byteorder.h"
#include "fio_input.h"
#include "gs.h"
#include "gs_form_builder.h"
#include "fio_streams.h"
#include "io.h"
#include "ma.h"

FioIqState FIO_IQ_STATE;

namespace {

// Size in bytes of the open input stream (-1 when unknown).
std::int64_t input_file_size() { return fio_input_stream_size(); }

std::string right(std::int64_t value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
  return text;
}

// Byte size and signedness of an integer field type; false for others.
bool int_type(std::int64_t type, int& size, bool& is_unsigned) {
  switch (type) {
    case 1: size = 1; is_unsigned = true; return true;
    case 3: size = 2; is_unsigned = true; return true;
    case 4: size = 4; is_unsigned = true; return true;
    case 6: size = 1; is_unsigned = false; return true;
    case 8: size = 2; is_unsigned = false; return true;
    case 9: size = 4; is_unsigned = false; return true;
    default: return false;
  }
}

// The number of values FIO_TIFF_INTS takes from the file as they are
// stored for an entry of TYPE and COUNT: a single integer of any integer
// type, every value of a SHORT or LONG list; of any other list only the two
// 16-bit halves of the value field, which are not its values (-1).
std::int64_t strip_values_read(std::int64_t type, std::int64_t count) {
  int size = 0;
  bool is_unsigned = true;
  if (count == 1) return int_type(type, size, is_unsigned) ? 1 : -1;
  if (type == 3 || type == 4) return count;
  return count == 0 ? 0 : -1;
}

// The 8 header bytes, zero-filled where the file is shorter.  False when
// the stream cannot be read at all.
bool read_header(int stream_id, std::uint8_t (&header)[8]) {
  std::fill(std::begin(header), std::end(header), std::uint8_t{0});
  int ret = 0, done = 0;
  FIO_FILEPREADC(stream_id, 0, 8, 8, kFioSwapNone, ret, done, header);
  // A file shorter than the header is no TIFF: spoil its mark.
  if (ret != 0 || done != 8) header[0] = 0;
  return ret == 0 || ret == 5 || ret == 3;
}

// Walks to directory IMAGE_NUMBER from the header's first offset: its
// offset, or -1 when the chain ends first.
std::int64_t find_directory(int stream_id, const std::uint8_t* header, bool big,
                            int image_number, int& status) {
  std::int64_t offset = FIO_TIFF_INTEGER(header + 4, 4, big, true);
  for (int k = 1; k <= image_number; ++k) {
    std::uint8_t count[2] = {0, 0};
    FIO_TREAD_BYTES(stream_id, offset, 2, 2, count, status);
    if (status != kStatusGood) return -1;
    if (k == image_number) break;
    const std::int64_t n = FIO_TIFF_INTEGER(count, 2, big, true);
    std::uint8_t next[4] = {0, 0, 0, 0};
    FIO_TREAD_BYTES(stream_id, offset + 2 + 12 * n, 4, 4, next, status);
    if (status != kStatusGood) return -1;
    offset = FIO_TIFF_INTEGER(next, 4, big, true);
    if (offset == 0) return -1;
  }
  return offset;
}

void not_tiff_explanation(const std::uint8_t* header, int& status) {
  static const char* const kBefore[] = {
      "WARNING: Bad TIFF file, the first two bytes of a genuine TIFF file",
      "         MUST BE either the ASCII characters \"II\" or \"MM\". From a PC",
      "         you would normally find \"II\". The ASCII value for \"I\" is 73",
      "         and for \"M\" is 77. The third and fourth byte MUST store the",
      "         integer value 42. Thus, the values in decimal for the first",
      "         four bytes in decimal should be either:",
      " ",
      "         73  73  42  0        or       77  77  0  42",
      " ",
      "         After this the next four byte define a pointer to the first",
      "         \"Image File Directory\", so any value may be stored, but the",
      "         integer value 8 may often be found.",
      " ",
      "         The first 8 bytes of your input file apparently contain the",
      "         values:",
      " "};
  for (const char* line : kBefore) IO_WRITE(line, status);
  std::string values = "         ";
  for (int i = 0; i < 8; ++i) values += right(header[i], 5);
  IO_WRITE(values, status);
  IO_WRITE(" ", status);
  IO_WRITE("         Please check the file type (perhaps it's not TIFF), or", status);
  IO_WRITE("         possible sources of corruption.", status);
  IO_WRITE(" ", status);
  IO_WRITE("         (Warning comes from FIO_TIFF_IMAGESIZE.)", status);
}

// N pixels of SIZE bytes from P into OUT, OUT[STEP] the next (STEP 1 or
// -1): the conversion of a region read without re-binning.  Each value is
// what adding it to a zeroed pixel gives (a negative zero becomes zero).
void convert_run(const std::uint8_t* p, std::int64_t n, int size, bool is_signed, bool is_float,
                 bool big, float* out, std::ptrdiff_t step) {
  const auto run = [&](auto value) {
    for (std::int64_t i = 0; i < n; ++i) out[i * step] = 0.0f + value(i);
  };
  if (size == 1 && is_signed) {
    run([&](std::int64_t i) { return static_cast<float>(static_cast<std::int8_t>(p[i])); });
  } else if (size == 1) {
    run([&](std::int64_t i) { return static_cast<float>(p[i]); });
  } else if (size == 2 && is_signed) {
    run([&](std::int64_t i) {
      return static_cast<float>(static_cast<std::int16_t>(fio_load_u16(p + 2 * i, big)));
    });
  } else if (size == 2) {
    run([&](std::int64_t i) { return static_cast<float>(fio_load_u16(p + 2 * i, big)); });
  } else if (is_float) {
    run([&](std::int64_t i) { return fio_load_f32(p + 4 * i, big); });
  } else if (is_signed) {
    run([&](std::int64_t i) {
      return static_cast<float>(static_cast<std::int32_t>(fio_load_u32(p + 4 * i, big)));
    });
  } else {
    run([&](std::int64_t i) { return static_cast<float>(fio_load_u32(p + 4 * i, big)); });
  }
}

const std::vector<std::string> kRegionTitle = {"INPUT REGION AND RE-BIN FACTOR FORM"};
const std::vector<std::string> kRegionInfo = {
    "This form allows you to specify the size and position of",
    "the region of data to be input, and if required to re-bin",
    "the raw data on input. These options allow handling of very",
    "large images, by working on sub-regions, or by working at",
    "reduced resolution. By default the whole of the image will be",
    "input at full resolution (provided that the program arrays",
    "are large enough).",
    "",
    "Take care to define valid regions e.g. The end pixel must",
    "be greater of equal to the start pixel in each dimension."};

// The graphical region and re-bin form, shown until it gives a region the
// arrays can hold (REGION then holds it) or is cancelled (false).
bool region_form(int width, int height, int xmaxdat, int ymaxdat, FioIqState& region,
                 int& status) {
  for (;;) {
    int values[6] = {1, 1, width, height, 1, 1};
    GsFormBuilder f(kRegionTitle, kRegionInfo);
    f.integer("X-START", 1, width, values[0],
              "Enter number of horizontal pixel for left limit of input region",
              "LEFT-HAND PIXEL INPUT LIMIT");
    f.integer("Y-START", 1, height, values[1],
              "Enter number of vertical pixel for lower limit of input region",
              "LOWER PIXEL INPUT LIMIT");
    f.integer("X-END", 1, width, values[2],
              "Enter number of horizontal pixel for right limit of input region",
              "RIGHT-HAND PIXEL INPUT LIMIT");
    f.integer("Y-END", 1, height, values[3],
              "Enter number of vertical pixel for upper limit of input region",
              "UPPER PIXEL INPUT LIMIT");
    f.integer("X RE-BIN", 1, width, values[4],
              "Enter number of horizontal raw data pixels to be re-binned into one pi",
              "HORIZONTAL RE-BIN FACTOR");
    f.integer("Y RE-BIN", 1, height, values[5],
              "Enter number of vertical raw data pixels to be re-binned into one pixe",
              "VERTICAL RE-BIN FACTOR");
    if (!f.show(status, GsFormCancel::kQuiet) || status != kStatusGood) return false;
    region.xstrelm = values[0];
    region.ystrelm = values[1];
    region.xendelm = values[2];
    region.yendelm = values[3];
    region.xbin = values[4];
    region.ybin = values[5];
    const int xnum = region.xendelm >= region.xstrelm
                         ? (region.xendelm - region.xstrelm + 1) / region.xbin : 0;
    const int ynum = region.yendelm >= region.ystrelm
                         ? (region.yendelm - region.ystrelm + 1) / region.ybin : 0;
    // A re-bin factor wider than the region would leave no pixel at all.
    std::vector<std::string> box;
    if (xnum < 1 || ynum < 1) {
      box = {"INPUT REGION IMPOSSIBLY DEFINED"};
    } else if (xnum > xmaxdat || ynum > ymaxdat) {
      // Named as the keyboard's questions name it, with the sizes, on the
      // terminal too (a script sees no box).
      const std::string sizes = "the region of " + std::to_string(xnum) + " * " +
                                std::to_string(ynum) + " pixels is larger than the arrays of " +
                                std::to_string(xmaxdat) + " * " + std::to_string(ymaxdat);
      IO_WRITE("WARNING: Program arrays are not large enough to hold requested image: " + sizes,
               status);
      box = {"INPUT REGION TOO LARGE FOR ARRAYS",
             "Program arrays are not large enough to hold requested image:", sizes,
             "Redefine smaller region or re-bin (or change array sizes)."};
    } else {
      return true;
    }
    GS_FWARNING(static_cast<int>(box.size()), static_cast<int>(box.size()), box, status);
    if (status != kStatusGood) return false;
  }
}

}  // namespace

void FIO_TREAD_BYTES(int stream_id, std::int64_t byte_offset, int max_bytes, int num_bytes,
                     std::uint8_t* buffer, int& status) {
  constexpr const char* kPos = "Subroutine FIO_TREAD_BYTES V0.5";
  if (st_bad_entry(status, kPos)) return;
  if (max_bytes < 1) return st_set(status, kFioBase + 1, kPos);
  if (num_bytes < 0 || num_bytes > max_bytes) return st_set(status, kFioBase + 5, kPos);
  if (byte_offset < 0) return st_set(status, kFioBase + 1005, kPos);
  int ret = 0, done = 0;
  FIO_FILEPREADC(stream_id, byte_offset, max_bytes, num_bytes, kFioSwapNone, ret, done, buffer);
  // Every byte asked for must come from the file: a short read would leave
  // earlier buffer contents standing in for the structure.
  if (ret != 0 || done != num_bytes) st_set(status, kFioBase + 1005, kPos);
}

std::int64_t FIO_TIFF_INTEGER(const std::uint8_t* byte_array, int num_bytes, bool big_endian,
                              bool is_unsigned) {
  if (num_bytes < 1) return 0;
  if (num_bytes > 4) num_bytes = 4;
  std::int64_t value = 0;
  for (int i = 0; i < num_bytes; ++i) {
    const int index = big_endian ? i : num_bytes - 1 - i;
    std::int64_t byte = byte_array[index];
    if (i == 0 && !is_unsigned && byte > 127) byte -= 256;
    value = value * 256 + byte;
  }
  return value;
}

namespace {

// FIO_TIFF_INTENTRY; QUIET: no line for an entry of several values (the
// input names the file with the reason).
std::int64_t int_entry(const std::uint8_t* entry, bool big_endian, bool quiet, int& status) {
  constexpr const char* kPos = "Function Fio_tiff_intentry V0.6";
  if (st_bad_entry(status, kPos)) return 2147483646;
  const std::int64_t type = FIO_TIFF_INTEGER(entry + 2, 2, big_endian, true);
  const std::int64_t count = FIO_TIFF_INTEGER(entry + 4, 4, big_endian, true);
  if (count != 1) {
    if (!quiet) IO_WRITE("WARNING: TIFF Integer tag contains " + right(count, 8) + " values", status);
    st_set(status, kFioBase + 1005, kPos);
    return 0;
  }
  int size = 0;
  bool is_unsigned = true;
  if (!int_type(type, size, is_unsigned)) {
    st_set(status, kFioBase + 1005, kPos);
    return 0;
  }
  return FIO_TIFF_INTEGER(entry + 8, size, big_endian, is_unsigned);
}

}  // namespace

std::int64_t FIO_TIFF_INTENTRY(const std::uint8_t* entry, bool big_endian, int& status) {
  return int_entry(entry, big_endian, false, status);
}

void FIO_TIFF_INTS(int stream_id, const std::uint8_t* entry, bool big_endian, int max_values,
                   int& retstat, std::int64_t& num_values, std::int64_t* values,
                   std::uint8_t* buffer, int& status) {
  constexpr const char* kPos = "Subroutine FIO_TIFF_INTS V0.4";
  if (st_bad_entry(status, kPos)) return;
  const std::int64_t type = FIO_TIFF_INTEGER(entry + 2, 2, big_endian, true);
  const std::int64_t count = FIO_TIFF_INTEGER(entry + 4, 4, big_endian, true);
  num_values = count;
  retstat = 0;
  if (count == 1) {
    int size = 0;
    bool is_unsigned = true;
    if (!int_type(type, size, is_unsigned)) return st_set(status, kFioBase + 1005, kPos);
    if (max_values >= 1) values[0] = FIO_TIFF_INTEGER(entry + 8, size, big_endian, is_unsigned);
    return;
  }
  if ((type == 4 && count > 1) || (type == 3 && count > 2)) {
    if (count > max_values) {
      retstat = 1;
      return;
    }
    const std::int64_t offset = FIO_TIFF_INTEGER(entry + 8, 4, big_endian, true);
    const int s = type == 4 ? 4 : 2;
    FIO_TREAD_BYTES(stream_id, offset, 4 * max_values, s * static_cast<int>(count), buffer,
                    status);
    if (status != kStatusGood) return;
    for (std::int64_t i = 0; i < count; ++i)
      values[i] = FIO_TIFF_INTEGER(buffer + i * s, s, big_endian, true);
    return;
  }
  if (max_values >= 1) values[0] = FIO_TIFF_INTEGER(entry + 8, 2, big_endian, true);
  if (max_values >= 2) values[1] = FIO_TIFF_INTEGER(entry + 10, 2, big_endian, true);
}

namespace {

// FIO_TIFF_IMAGESIZE; QUIET: no lines on a file that is not TIFF (the
// caller names it with the reason).
void image_size(int stream_id, int image_number, int& retstat, std::int64_t& xnumfile,
                std::int64_t& ynumfile, bool quiet, int& status) {
  constexpr const char* kPos = "Subroutine FIO_TIFF_IMAGESIZE V0.7";
  if (st_bad_entry(status, kPos)) return;
  if (image_number < 1) return st_set(status, kFioBase + 17, "Subroutine  FIO_TIFF_IMAGESIZE V0.7");
  retstat = 0;
  std::uint8_t header[8];
  if (!read_header(stream_id, header)) return st_set(status, kFioBase + 1005, kPos);
  bool& big = FIO_IQ_STATE.big_endian;
  if (header[0] == 73 && header[1] == 73) {
    big = false;
  } else if (header[0] == 77 && header[1] == 77) {
    big = true;
  } else {
    retstat = 3;
  }
  const std::int64_t version = FIO_TIFF_INTEGER(header + 2, 2, big, true);
  if (version != 42) {
    if (!quiet) IO_WRITE("WARNING: Bad TIFF file, tiff version = " + right(version, 10), status);
    retstat = 3;
  }
  if (retstat == 3) {
    if (!quiet) not_tiff_explanation(header, status);
    return;
  }

  const std::int64_t dir = find_directory(stream_id, header, big, image_number, status);
  if (status != kStatusGood) return;
  if (dir < 0) {
    retstat = 2;
    return;
  }
  std::uint8_t count[2];
  FIO_TREAD_BYTES(stream_id, dir, 2, 2, count, status);
  if (status != kStatusGood) return;
  const std::int64_t n = FIO_TIFF_INTEGER(count, 2, big, true);
  xnumfile = -1;
  ynumfile = -1;
  for (std::int64_t i = 0; i < n && status == kStatusGood; ++i) {
    std::uint8_t entry[12];
    FIO_TREAD_BYTES(stream_id, dir + 2 + 12 * i, 12, 12, entry, status);
    if (status != kStatusGood) return;
    const std::int64_t tag = FIO_TIFF_INTEGER(entry, 2, big, true);
    if (tag == 256) xnumfile = int_entry(entry, big, quiet, status);
    if (tag == 257) ynumfile = int_entry(entry, big, quiet, status);
  }
  if (status != kStatusGood) return;
  if (xnumfile == -1) {
    retstat = 4;
  } else if (ynumfile == -1) {
    retstat = 5;
  }
}

}  // namespace

void FIO_TIFF_IMAGESIZE(int stream_id, int image_number, int& retstat, std::int64_t& xnumfile,
                        std::int64_t& ynumfile, int& status) {
  image_size(stream_id, image_number, retstat, xnumfile, ynumfile, false, status);
}

namespace {

// FIO_IN_IQRIMAGE, with WHY saying what is wrong with the file (or the
// region) for a RETSTAT of 1 to 4.
void read_region(int stream_id, int image_number, bool xreverse, bool sqrt_coded, int xmaxdat,
                 int ymaxdat, int xstrelm, int ystrelm, int& xendelm, int& yendelm, int xbin,
                 int ybin, int& retstat, int& xnumdat, int& ynumdat, float* data,
                 std::string& why, bool quiet, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_IQRIMAGE V0.23";
  constexpr const char* kArgPos = "Subroutine  FIO_IN_IQRIMAGE V0.23";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kArgPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kArgPos);
  if (image_number < 1 || xbin < 1) return st_set(status, kFioBase + 17, kArgPos);
  if (ybin < 1) return st_set(status, kFioBase + 18, kArgPos);
  if (xstrelm < 1 || xendelm < xstrelm ||
      (static_cast<std::int64_t>(xendelm) - xstrelm + 1) / xbin > xmaxdat)
    return st_set(status, kFioBase + 13, kArgPos);
  if (ystrelm < 1 || yendelm < ystrelm ||
      (static_cast<std::int64_t>(yendelm) - ystrelm + 1) / ybin > ymaxdat)
    return st_set(status, kFioBase + 14, kArgPos);
  // The caller's size and data change only once the region is known to be
  // readable.
  retstat = 0;
  why.clear();
  // The lines the routine writes of what it cannot decode; QUIET: none, the
  // caller names the file with WHY.
  const auto say = [&](const std::string& line, int& st) {
    if (!quiet) IO_WRITE(line, st);
  };
  // The first thing found that cannot be decoded is the one named.
  const auto cannot_decode = [&](const std::string& reason) {
    if (why.empty()) why = reason;
    retstat = 2;
  };

  std::uint8_t header[8];
  if (!read_header(stream_id, header)) return st_set(status, kFioBase + 1005, kPos);
  bool& big = FIO_IQ_STATE.big_endian;
  if (header[0] == 73 && header[1] == 73) {
    big = false;
  } else if (header[0] == 77 && header[1] == 77) {
    big = true;
  } else {
    say("WARNING: The File does not start with II nor with MM. It is not a", status);
    say("         correctly defined TIFF file or has been corrupted.", status);
    retstat = 3;
  }
  const std::int64_t version = FIO_TIFF_INTEGER(header + 2, 2, big, true);
  if (version != 42) {
    say("WARNING: Bad TIFF file, tiff version = " + right(version, 12), status);
    say("         (this should equal 42)", status);
    retstat = 3;
  }
  if (retstat == 3) {
    why = "it is not a TIFF file: it does not begin with \"II\" or \"MM\" and the number 42";
    return;
  }

  const std::int64_t dir = find_directory(stream_id, header, big, image_number, status);
  if (status != kStatusGood) return;
  if (dir < 0) {
    why = "it holds no image " + std::to_string(image_number);
    retstat = 1;
    return;
  }
  std::uint8_t count[2];
  FIO_TREAD_BYTES(stream_id, dir, 2, 2, count, status);
  if (status != kStatusGood) return;
  const std::int64_t n = FIO_TIFF_INTEGER(count, 2, big, true);

  constexpr int kMaxStrips = 1000;
  std::vector<std::int64_t> strips(kMaxStrips);
  std::vector<std::uint8_t> strip_buffer(4 * kMaxStrips);
  std::int64_t width = -1, height = -1, bits = -1, rows_per_strip = -1, num_strips = -1;
  std::int64_t sample_format = 1, samples = 1;
  // Without a SampleFormat entry the samples are unsigned integers (the
  // format's default, which writers of unsigned data rely on: 3000000000
  // is read as such, not as -1294967296).  The program's own writer writes
  // 8 and 16 bits only, unsigned.
  bool tiled = false;
  for (std::int64_t i = 0; i < n; ++i) {
    std::uint8_t entry[12];
    FIO_TREAD_BYTES(stream_id, dir + 2 + 12 * i, 12, 12, entry, status);
    if (status != kStatusGood) return;
    const std::int64_t tag = FIO_TIFF_INTEGER(entry, 2, big, true);
    switch (tag) {
      case 256: width = int_entry(entry, big, quiet, status); break;
      case 257: height = int_entry(entry, big, quiet, status); break;
      case 258:
        bits = int_entry(entry, big, quiet, status);
        if (status == kStatusGood && bits != 8 && bits != 12 && bits != 16 && bits != 32) {
          say("WARNING: Un-supported number of bits per pixel (" + right(bits, 2) + ")",
                   status);
          cannot_decode("it has " + std::to_string(bits) +
                        " bits per pixel, which are not read (8, 12, 16 or 32 are)");
        }
        break;
      case 259: {
        const std::int64_t compression = int_entry(entry, big, quiet, status);
        if (compression != 1 && status == kStatusGood) {
          say("WARNING: The Image has been compressed. Data Decompression is not", status);
          say("         presently supported.", status);
          cannot_decode("its pixels are compressed (Compression " + std::to_string(compression) +
                        "), which is not read");
        }
        break;
      }
      case 273: {
        // The strip list is taken only where every value comes from the
        // file as stored: one integer, or a list of SHORT or LONG values.
        // A list of any other type yields at most two values whatever its
        // count says, so it is refused rather than walked past its end.
        const std::int64_t type = FIO_TIFF_INTEGER(entry + 2, 2, big, true);
        const std::int64_t count = FIO_TIFF_INTEGER(entry + 4, 4, big, true);
        if (strip_values_read(type, count) != count) {
          say("WARNING: The addresses of the image strips are stored as TIFF field type " +
                       std::to_string(type) + ",",
                   status);
          say("         which cannot be read as a list of " + std::to_string(count) +
                       " strip addresses.",
                   status);
          cannot_decode("its strip addresses are stored as TIFF field type " +
                        std::to_string(type) + ", which cannot be read as a list of " +
                        std::to_string(count));
          break;
        }
        int ret = 0;
        FIO_TIFF_INTS(stream_id, entry, big, kMaxStrips, ret, num_strips, strips.data(),
                      strip_buffer.data(), status);
        if (ret != 0) {
          say("WARNING: Problem inputting address of start of image. This is probably",
                   status);
          say("         because there are too many addresses pointing to different", status);
          say("         parts of the image (\"strips\").", status);
          cannot_decode("its image is cut into " + std::to_string(num_strips) +
                        " strips, more than the " + std::to_string(kMaxStrips) + " that are read");
        }
        break;
      }
      case 277: samples = int_entry(entry, big, quiet, status); break;
      case 278: rows_per_strip = int_entry(entry, big, quiet, status); break;
      case 339:
        sample_format = int_entry(entry, big, quiet, status);
        break;
      case 322:
      case 323:
      case 324:
      case 325: tiled = true; break;
      default: break;
    }
    if (status != kStatusGood) return;
  }
  if (retstat != 0) return;
  // What the strips need must be stated: no bit depth or strip list, no
  // rows per strip of 0, one sample per pixel, a sample format we know.
  const bool format_ok = sample_format == 1 || (sample_format == 2 && bits != 12) ||
                         (sample_format == 3 && bits == 32);
  if (width < 0) {
    cannot_decode("its image directory has no width entry (tag 256)");
  } else if (height < 0) {
    cannot_decode("its image directory has no height entry (tag 257)");
  } else if (bits < 0) {
    cannot_decode("its image directory has no bits per pixel entry (tag 258)");
  } else if (samples != 1) {
    cannot_decode("it has " + std::to_string(samples) +
                  " samples per pixel, where only images of one (grey-scale) are read");
  } else if (!format_ok) {
    cannot_decode("its samples are of sample format " + std::to_string(sample_format) +
                  " in " + std::to_string(bits) + " bits, which is not read");
  } else if (tiled) {
    // Tiles are refused even where strip addresses stand beside them: the
    // pixels lie in the tiles' order, not in the strips'.
    cannot_decode("its image is stored in tiles, which are not read (only strips are)");
  } else if (num_strips < 1) {
    cannot_decode("its image directory has no strip addresses (tag 273)");
  } else if (rows_per_strip == 0) {
    cannot_decode("its rows per strip (tag 278) are 0");
  }
  if (retstat != 0) return;

  if (width < xstrelm || height < ystrelm) {
    why = "the region asked for (columns " + std::to_string(xstrelm) + " to " +
          std::to_string(xendelm) + ", rows " + std::to_string(ystrelm) + " to " +
          std::to_string(yendelm) + ") lies outside its " + std::to_string(width) + " * " +
          std::to_string(height) + " pixels";
    retstat = 4;
    return;
  }
  if (width < xendelm) {
    xendelm = static_cast<int>(width);
    retstat = -1;
  }
  if (height < yendelm) {
    yendelm = static_cast<int>(height);
    retstat = -1;
  }
  const int xnum = (xendelm - xstrelm + 1) / xbin;
  const int ynum = (yendelm - ystrelm + 1) / ybin;

  const std::int64_t c1 = xreverse ? width - xendelm + 1 : xstrelm;
  const std::int64_t c2 = xreverse ? width - xstrelm + 1 : xendelm;
  const std::int64_t r1 = height - yendelm + 1;
  const std::int64_t r2 = height - ystrelm + 1;
  if (rows_per_strip < 0 || rows_per_strip > height) rows_per_strip = std::max<std::int64_t>(height, 1);
  const std::int64_t row_bytes = bits == 12 ? (3 * width + 1) / 2 : width * (bits / 8);
  // Only the bytes of columns c1..c2 of a row are read: from the byte that
  // holds column c1 to the one that ends column c2.
  const std::int64_t span_from = bits == 12 ? ((c1 - 1) / 2) * 3 : (c1 - 1) * (bits / 8);
  const std::int64_t span_to = bits == 12 ? std::min(row_bytes, ((c2 + 1) / 2) * 3)
                                          : c2 * (bits / 8);
  // Rows up to a megabyte are read whole, several at a time; of a longer
  // row only the region's bytes are read, in pieces.
  constexpr std::int64_t kBlock = 1 << 20;
  const bool whole_rows = row_bytes <= kBlock;
  const std::int64_t row_end = whole_rows ? row_bytes : span_to;
  const std::int64_t first = (r1 - 1) / rows_per_strip + 1;
  const std::int64_t last = (r2 - 1) / rows_per_strip + 1;
  const std::int64_t file_size = input_file_size();
  if (last > num_strips) {
    cannot_decode("its " + std::to_string(height) + " rows need " +
                  std::to_string((height - 1) / rows_per_strip + 1) + " strips of " +
                  std::to_string(rows_per_strip) + " rows, and it gives the addresses of " +
                  std::to_string(num_strips));
    return;
  }
  // The wanted bytes of every strip must lie inside the file before
  // anything is decoded.  The rows are counted against the bytes the file
  // holds after the strip's start, so that no product of a row count and a
  // row length of a huge image can overflow.
  for (std::int64_t s = first; s <= last; ++s) {
    const std::int64_t top = (s - 1) * rows_per_strip + 1;
    const std::int64_t to = std::min(r2, s * rows_per_strip);
    const std::int64_t strip = strips[static_cast<std::size_t>(s - 1)];
    const std::int64_t after = file_size - strip;  // bytes from the strip's start
    if (strip < 0 || file_size < 0 || after < row_end ||
        (to - top) > (after - row_end) / row_bytes) {
      const std::string where = "strip " + std::to_string(s) + " (from byte " +
                                std::to_string(strip) + ")";
      cannot_decode(strip >= 0 && strip < file_size
                        ? "it is cut short: " + where + " reaches beyond its end (" +
                              std::to_string(file_size) + " bytes)"
                        : "the address of " + where + " lies beyond its end (" +
                              std::to_string(file_size) + " bytes)");
      return;
    }
  }

  // Without re-binning or coding every pixel of the region is set from one
  // file pixel: no zeroing, no sums.
  const bool direct = xbin == 1 && ybin == 1 && !sqrt_coded && bits != 12;
  if (!direct)
    for (int y = 0; y < ynum; ++y)
      std::fill_n(data + static_cast<std::size_t>(y) * xmaxdat, xnum, 0.0f);

  // Pieces of a long row hold whole pixel groups (a pixel, or two 12-bit
  // pixels in three bytes).
  const std::int64_t group = bits == 12 ? 3 : bits / 8;
  const std::int64_t piece = kBlock / group * group;
  const std::int64_t rows_per_block =
      std::max<std::int64_t>(1, kBlock / std::max<std::int64_t>(row_bytes, 1));
  // The buffer of the block transfers, made at the first of them (bytes in
  // memory need none).
  const auto block_bytes = static_cast<std::size_t>(
      whole_rows ? rows_per_block * row_bytes : std::min(piece, span_to - span_from));
  std::vector<std::uint8_t> block;
  const bool is_signed = sample_format == 2;

  // Adds the pixels of file row r held in P, which starts at byte FROM of
  // the row and holds the pixel groups up to byte TO.
  const auto add = [&](std::int64_t r, const std::uint8_t* p, std::int64_t from, std::int64_t to) {
    const std::int64_t row = ynum - (r - r1) / ybin;
    if (row < 1 || row > ynum) return;
    float* out = data + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(xmaxdat);
    const std::int64_t first_col = bits == 12 ? from / 3 * 2 + 1 : from / group + 1;
    const std::int64_t last_col = bits == 12 ? 2 * to / 3 : to / group;
    if (direct) {
      const std::int64_t lo = std::max(c1, first_col), hi = std::min(c2, last_col);
      if (lo > hi) return;
      float* start = xreverse ? out + (xnum - 1 - (lo - c1)) : out + (lo - c1);
      convert_run(p + (lo - first_col) * group, hi - lo + 1, static_cast<int>(group), is_signed,
                  sample_format == 3, big, start, xreverse ? -1 : 1);
      return;
    }
    for (std::int64_t c = std::max(c1, first_col); c <= std::min(c2, last_col); ++c) {
      const std::int64_t bin = (c - c1) / xbin;
      if (bin >= xnum) continue;
      const std::int64_t col = xreverse ? xnum - bin : bin + 1;
      const std::int64_t i = c - first_col;  // pixel index within P
      double v = 0.0;
      switch (bits) {
        case 8: v = is_signed ? static_cast<std::int8_t>(p[i]) : p[i]; break;
        case 12: {
          const std::uint8_t* q = p + (i / 2) * 3;
          v = (i % 2 == 0) ? q[0] * 16 + q[1] / 16 : (q[1] % 16) * 256 + q[2];
          break;
        }
        case 16: {
          const std::uint16_t u = fio_load_u16(p + 2 * i, big);
          v = is_signed ? static_cast<std::int16_t>(u) : u;
          if (sqrt_coded) v = v * v / 21471.0;
          break;
        }
        default: {
          const std::uint32_t u = fio_load_u32(p + 4 * i, big);
          v = sample_format == 3 ? static_cast<double>(std::bit_cast<float>(u))
              : is_signed        ? static_cast<double>(static_cast<std::int32_t>(u))
                                 : static_cast<double>(u);
          if (sqrt_coded) v = v * v / 21471.0;
          break;
        }
      }
      out[col - 1] += static_cast<float>(v);
    }
  };
  const auto read = [&](std::int64_t offset, std::int64_t bytes) {
    if (block.empty()) block.resize(block_bytes);
    int ret = 0, done = 0;
    FIO_FILEPREADC(stream_id, offset, static_cast<int>(bytes), static_cast<int>(bytes),
                   kFioSwapNone, ret, done, block.data());
    return ret == 0 && done == bytes;
  };

  for (std::int64_t s = first; s <= last; ++s) {
    const std::int64_t top = (s - 1) * rows_per_strip + 1;
    const std::int64_t from = std::max(r1, top), to = std::min(r2, s * rows_per_strip);
    const std::int64_t strip = strips[static_cast<std::size_t>(s - 1)];
    if (whole_rows) {
      // Bytes already in memory (a file series reads the next file ahead)
      // are decoded where they lie; rows of their own, set directly, by
      // all threads.
      if (const std::uint8_t* bytes =
              fio_input_memory(strip + (from - top) * row_bytes, (to - from + 1) * row_bytes)) {
        const bool parallel = direct && (to - from + 1) * row_bytes > (1 << 18);
#pragma omp parallel for schedule(static) if (parallel)
        for (std::int64_t r = from; r <= to; ++r)
          add(r, bytes + (r - from) * row_bytes, 0, row_bytes);
        continue;
      }
      for (std::int64_t r0 = from; r0 <= to; r0 += rows_per_block) {
        const std::int64_t nrows = std::min(rows_per_block, to - r0 + 1);
        if (!read(strip + (r0 - top) * row_bytes, nrows * row_bytes)) {
          cannot_decode("strip " + std::to_string(s) + " could not be read to its end");
          return;
        }
        for (std::int64_t k = 0; k < nrows; ++k)
          add(r0 + k, block.data() + k * row_bytes, 0, row_bytes);
      }
      continue;
    }
    for (std::int64_t r = from; r <= to; ++r) {
      const std::int64_t row = ynum - (r - r1) / ybin;
      if (row < 1 || row > ynum) continue;
      for (std::int64_t b = span_from; b < span_to; b += piece) {
        const std::int64_t bytes = std::min(piece, span_to - b);
        if (!read(strip + (r - top) * row_bytes + b, bytes)) {
          cannot_decode("strip " + std::to_string(s) + " could not be read to its end");
          return;
        }
        add(r, block.data(), b, b + bytes);
      }
    }
  }
  xnumdat = xnum;
  ynumdat = ynum;
}

}  // namespace

void FIO_IN_IQRIMAGE(int stream_id, int image_number, bool xreverse, bool sqrt_coded,
                     int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int& xendelm,
                     int& yendelm, int xbin, int ybin, int& retstat, int& xnumdat, int& ynumdat,
                     float* data, int& status) {
  std::string why;
  read_region(stream_id, image_number, xreverse, sqrt_coded, xmaxdat, ymaxdat, xstrelm, ystrelm,
              xendelm, yendelm, xbin, ybin, retstat, xnumdat, ynumdat, data, why, false, status);
}

void FIO_IN_IQ(bool gui, bool ask_region, bool xreverse, bool sqrt_coded, int xmaxdat,
               int ymaxdat, bool& variances_exist, std::string& file_name, int& retstat,
               int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
               float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
               std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_IQ V0.20";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  // Nothing of the caller's changes until the image has been read.
  retstat = 1;

  int stream = 0, ret = 0;
  std::string path;
  if (!gui) {
    for (;;) {
      IO_INPC(true, "DATA FILE NAME", 1, {"Name of tiff file containing image"}, 1,
              {"Unacceptable input"}, 11, file_name, status);
      if (status != kStatusGood) return;
      int trans = 0;
      IO_TRANS_PATH(file_name, trans, path, status);
      if (status != kStatusGood) return;
      if (trans != 0) {
        retstat = trans;
        return;
      }
      FIO_FILEOPEN(path, "READ", ret, stream, status);
      if (status != kStatusGood) return;
      if (ret == 0) break;
      if (io_open_failed_in_script(file_name, status)) return;
      io_retype_name("Error in opening file, Please retype name", status);
    }
  } else {
    path = io_trim(file_name);
    FIO_FILEOPEN(path, "READ", ret, stream, status);
    if (status != kStatusGood || ret != 0) return;
  }
  auto close = [&] {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
  };

  // A file that cannot be input is named with WHY, once, whichever road
  // (the keyboard, the window, a file series) asked for it: the stream is
  // closed and the caller names it no more.
  const auto refuse = [&](const std::string& why) {
    close();
    if (status == kStatusGood) fio_image_refused(path, why, status);
  };
  // A structure that points beyond the end of the file (a damaged or cut
  // file) is a refusal of the file, not a fault of the program.
  const auto refuse_damaged = [&](const std::string& what) {
    refuse("it is damaged or cut: " + what);
  };
  {
    std::uint8_t header[8];
    std::int64_t file_size = -1;
    IO_FILESIZEC(path, file_size);
    if (read_header(stream, header) && file_size >= 0 &&
        ((header[0] == 73 && header[1] == 73) || (header[0] == 77 && header[1] == 77))) {
      const std::int64_t first = FIO_TIFF_INTEGER(header + 4, 4, header[0] == 77, true);
      if (first + 2 > file_size) {
        refuse_damaged("its first image directory (byte " + std::to_string(first) +
                       ") lies beyond the end of the file (" + std::to_string(file_size) +
                       " bytes)");
        return;
      }
    }
  }
  // A structure that cannot be taken is a refusal too: a read past the end
  // of the file (WHAT reaches beyond it), or an entry that must hold a
  // single integer and does not.  True when the status said so (it is then
  // good again and the stream closed).
  const std::string kept_position = ST_DBPOSITION.position;
  const auto refused_structure = [&](const std::string& what) {
    if (status != kFioBase + kCodeBadFileData) return false;
    const bool past_end = ST_DBPOSITION.position.find("FIO_TREAD_BYTES") != std::string::npos;
    status = kStatusGood;
    ST_DBPOSITION.position = kept_position;
    if (past_end)
      refuse_damaged(what + " reaches beyond the end of the file");
    else
      refuse("an entry of its image directory does not hold the single integer it must");
    return true;
  };
  std::int64_t width = 0, height = 0;
  image_size(stream, 1, ret, width, height, true, status);
  if (refused_structure("its image directory")) return;
  if (status != kStatusGood) return close();
  if (ret != 0 || width < 1 || height < 1) {
    switch (ret) {
      case 3:
        // No TIFF at all (an empty file, another format).
        refuse("it is not a TIFF file: it does not begin with \"II\" or \"MM\" and the "
               "number 42");
        break;
      case 0:
        refuse("its image directory gives a size of " + std::to_string(width) + " * " +
               std::to_string(height) + " pixels");
        break;
      case 4: refuse("its image directory has no width entry (tag 256)"); break;
      case 5: refuse("its image directory has no height entry (tag 257)"); break;
      default: refuse("it holds no image directory"); break;
    }
    return;
  }
  // Pixel numbers beyond the integer range can be neither asked for nor
  // held.
  if (width > 2147483647 || height > 2147483647) {
    refuse("its image of " + std::to_string(width) + " * " + std::to_string(height) +
           " pixels is too large to be input (at most 2147483647 in each direction)");
    return;
  }
  IO_WRITE("INFO: Full image size = " + right(width, 9) + " * " + right(height, 9) + " pixels",
           status);
  const int w = static_cast<int>(width), h = static_cast<int>(height);

  FioIqState& region = FIO_IQ_STATE;
  // A region chosen on an image of another size would cut or shift this
  // one unasked: the whole image is offered and read instead.
  if (region.width != w || region.height != h)
    region = FioIqState{1, 1, w, h, 1, 1, region.big_endian, w, h};
  if (ask_region && gui) {
    region = FioIqState{1, 1, std::min(w, xmaxdat), std::min(h, ymaxdat), 1, 1, region.big_endian,
                        w, h};
    if (!region_form(w, h, xmaxdat, ymaxdat, region, status)) {
      close();
      // CANCEL is the user's choice, not a fault of the file: the caller
      // says nothing of it.
      if (status == kStatusGood) retstat = -1;
      return;
    }
  } else if (ask_region) {
    const std::vector<std::string> region_help = {"Enter number of pixel of region of image to input"};
    const std::vector<std::string> range_error = {"Value must be within given range"};
    // A region kept from an earlier, larger image is no default for this
    // one: a question that refuses its own default is asked again, and
    // under a script takes the lines that follow as answers.
    // Where its start or factor lies beyond this image, the region starts
    // again from the image's edge, unbinned.
    if (region.xstrelm < 1 || region.xstrelm > w || region.xbin < 1 || region.xbin > w)
      region.xstrelm = region.xbin = 1;
    if (region.ystrelm < 1 || region.ystrelm > h || region.ybin < 1 || region.ybin > h)
      region.ystrelm = region.ybin = 1;
    for (;;) {
      IO_INPI(true, 1, w, true, "X REBIN NUMBER", 1,
              {"Number of pixels for rebinning in X-direction"}, 1,
              {"Number of pixels must be postive"}, region.xbin, status);
      IO_INPI(true, 1, h, true, "Y REBIN NUMBER", 1,
              {"Number of pixels for rebinning in Y-direction"}, 1,
              {"Number of pixels must be postive"}, region.ybin, status);
      IO_INPI(false, 0, 0, true, "LEFT-HAND PIXEL OF IMAGE REGION", 1, region_help, 1,
              range_error, region.xstrelm, status);
      IO_INPI(false, 0, 0, true, "LOWER PIXEL OF IMAGE REGION", 1, region_help, 1, range_error,
              region.ystrelm, status);
      const std::int64_t xtop =
          static_cast<std::int64_t>(region.xbin) * xmaxdat + region.xstrelm - 1;
      const std::int64_t ytop =
          static_cast<std::int64_t>(region.ybin) * ymaxdat + region.ystrelm - 1;
      const int xmax = static_cast<int>(std::min<std::int64_t>(xtop, 2147483647));
      const int ymax = static_cast<int>(std::min<std::int64_t>(ytop, 2147483647));
      // The image's edge, or the start where one beyond it was asked for:
      // a default in the question's range.
      region.xendelm = std::clamp(w, region.xstrelm, xmax);
      IO_INPI(true, region.xstrelm, xmax, true, "RIGHT-HAND PIXEL OF IMAGE REGION", 1,
              region_help, 1, range_error, region.xendelm, status);
      region.yendelm = std::clamp(h, region.ystrelm, ymax);
      IO_INPI(true, region.ystrelm, ymax, true, "UPPER PIXEL OF IMAGE REGION", 1, region_help,
              1, range_error, region.yendelm, status);
      if (status != kStatusGood) {
        close();
        return;
      }
      if ((region.xendelm - region.xstrelm + 1) / region.xbin <= xmaxdat &&
          (region.yendelm - region.ystrelm + 1) / region.ybin <= ymaxdat)
        break;
      IO_WRITE("WARNING: Program arrays are not large enough to hold requested image.", status);
      IO_WRITE("Redefine smaller region (or change array sizes).", status);
    }
  } else {
    region.xendelm = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(region.xstrelm) + xmaxdat - 1, region.xendelm));
    region.yendelm = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(region.ystrelm) + ymaxdat - 1, region.yendelm));
  }

  int got = 0, nx = 0, ny = 0;
  std::string why;
  read_region(stream, 1, xreverse, sqrt_coded, xmaxdat, ymaxdat, region.xstrelm, region.ystrelm,
              region.xendelm, region.yendelm, region.xbin, region.ybin, got, nx, ny, data, why,
              true, status);
  if (refused_structure("its list of strip addresses")) return;
  if (status != kStatusGood) return close();
  // What the image lacks is said on the line that names the file.
  if (got > 0) return refuse(why);
  if (got == -1) IO_WRITE("WARNING: Image does not contain all of desired region", status);
  close();
  if (variances_exist && variances != nullptr)
    for (int y = 0; y < ny; ++y)
      std::copy_n(data + static_cast<std::size_t>(y) * xmaxdat, nx,
                  variances + static_cast<std::size_t>(y) * xmaxdat);
  for (int i = 1; i <= nx; ++i)
    x_axis[i - 1] = static_cast<float>(region.xstrelm - 1) +
                    (static_cast<float>(i) - 0.5f) * static_cast<float>(region.xbin);
  for (int j = 1; j <= ny; ++j)
    y_axis[j - 1] = static_cast<float>(region.ystrelm - 1) +
                    (static_cast<float>(j) - 0.5f) * static_cast<float>(region.ybin);
  xnumdat = nx;
  ynumdat = ny;
  title = fio_file_title(path);
  xlabel = "Columns";
  ylabel = "Rows";
  zlabel = "Intensity";
  retstat = 0;
}
