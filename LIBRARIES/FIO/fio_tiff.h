// TIFF: the structure readers, the TIFF and ImageQuant image reader and the
// TIFF writer.
//
// The structure routines read the 8-byte header, the image file
// directories and their 12-byte entries from the open input stream at
// explicit offsets.  Every byte the structure needs must be in the file: a
// short read is status 181005 (the header alone is read zero-filled, so a
// file shorter than it is "not TIFF").  Integers of 4 bytes are returned in
// 64 bits, so an unsigned LONG keeps its value.
//
// FIO_IN_IQ reads a region of a grey-scale, uncompressed, striped TIFF
// (8, 12, 16 or 32 bits; SampleFormat 2 signed 8/16/32, 3 float 32;
// integers without a SampleFormat entry, or with SampleFormat 1, unsigned),
// optionally re-binned, into DATA, flipped in Y (DATA(x, y) = file pixel
// (x, height + 1 - y)); ImageQuant files are also mirrored in X and their
// 16- and 32-bit values are square-root coded (v * v / 21471).
//
// FIO_OUT_TIFF writes a region as an 8- or 16-bit grey-scale TIFF of one
// strip at offset 512 in this machine's byte order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Saved region of FIO_IN_IQ (raw pixels, 1-based), kept for the run with
// the size of the image it was chosen on.  It serves only images of that
// size: for an image of another size (and before any) the whole image is
// offered and read, so that no region of one image cuts or shifts another.
struct FioIqState {
  int xstrelm = 1, ystrelm = 1, xendelm = 1152, yendelm = 1482, xbin = 1, ybin = 1;
  bool big_endian = false;  // the byte-order flag of FIO_TIFF_IMAGESIZE
  int width = 0, height = 0;  // the image the region is kept for (0: none)
};
extern FioIqState FIO_IQ_STATE;

// Saved state of FIO_OUT_TIFF, kept for the run.
struct FioTiffOutState {
  std::string output_name = "kytro.tif";
  bool use_proposed = false;  // the last answer to the window's "USE:" question
};
extern FioTiffOutState FIO_TIFF_OUT_STATE;

// NUM_BYTES bytes from the 0-based BYTE_OFFSET of the input stream into
// BUFFER (MAX_BYTES long).  180001 MAX_BYTES not positive; 180005 NUM_BYTES
// outside 0..MAX_BYTES; 181005 the stream cannot deliver all NUM_BYTES.
void FIO_TREAD_BYTES(int stream_id, std::int64_t byte_offset, int max_bytes, int num_bytes,
                     std::uint8_t* buffer, int& status);
// Integer of the first NUM_BYTES (1..4) bytes, in the given order.
std::int64_t FIO_TIFF_INTEGER(const std::uint8_t* byte_array, int num_bytes, bool big_endian,
                              bool is_unsigned);
// The single integer value of a 12-byte entry (181005 for another count,
// with "WARNING: TIFF Integer tag contains ", or a non-integer type).
std::int64_t FIO_TIFF_INTENTRY(const std::uint8_t* entry, bool big_endian, int& status);
// All integer values of ENTRY into VALUES (MAX_VALUES long); BUFFER holds
// 4 x MAX_VALUES bytes.  RETSTAT 0 done, 1 more values than MAX_VALUES.
// NUM_VALUES is the entry's count; of a list of more than one value that
// is neither SHORT nor LONG only the two 16-bit halves of the value field
// are stored, so a caller must not take the count as the values held.
void FIO_TIFF_INTS(int stream_id, const std::uint8_t* entry, bool big_endian, int max_values,
                   int& retstat, std::int64_t& num_values, std::int64_t* values,
                   std::uint8_t* buffer, int& status);
// Width and height of image IMAGE_NUMBER.  RETSTAT 0; 2 fewer directories;
// 3 not TIFF (with the explanation); 4 no width; 5 no height.
void FIO_TIFF_IMAGESIZE(int stream_id, int image_number, int& retstat, std::int64_t& xnumfile,
                        std::int64_t& ynumfile, int& status);

// Pixels of the raw region XSTRELM..XENDELM by YSTRELM..YENDELM of
// directory IMAGE_NUMBER, re-binned by XBIN x YBIN.  RETSTAT 0; -1 region
// cut; 1 no such image; 2 cannot decode; 3 not TIFF; 4 region outside.
void FIO_IN_IQRIMAGE(int stream_id, int image_number, bool xreverse, bool sqrt_coded,
                     int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int& xendelm,
                     int& yendelm, int xbin, int ybin, int& retstat, int& xnumdat, int& ynumdat,
                     float* data, int& status);

// The reader (Plain form of the image input arguments with the options
// ASK_REGION, XREVERSE, SQRT_CODED).  RETSTAT 0 input; -1 the region form
// was cancelled (nothing read, nothing to report); otherwise 1 and sizes 0,
// the file that opened but could not be input named with what is wrong
// with it (io_file_not_read), so that its callers name it no more.  The
// keyboard's region questions offer the saved region fitted to the image
// where it was kept for an image of this size, else the whole image.
void FIO_IN_IQ(bool gui, bool ask_region, bool xreverse, bool sqrt_coded, int xmaxdat,
               int ymaxdat, bool& variances_exist, std::string& file_name, int& retstat,
               int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
               float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
               std::string& zlabel, int& status);

// Directory entry writers (1-based POSITION and DATA_POSITION in BUFFER).
void FIO_OUT_TIFFSHORT(bool big_endian, int max_bytes, int position, int tag, int value,
                       std::uint8_t* buffer, int& status);
void FIO_OUT_TIFFLONG(bool big_endian, int max_bytes, int position, int tag,
                      std::uint32_t value, std::uint8_t* buffer, int& status);
void FIO_OUT_TIFFRAT(bool big_endian, int max_bytes, int position, int tag,
                     std::uint32_t numerator, std::uint32_t denominator, int data_position,
                     std::uint8_t* buffer, int& status);
void FIO_OUT_TIFFCHAR(bool big_endian, int max_bytes, int position, int tag,
                      std::string_view string, int data_position, std::uint8_t* buffer,
                      int& status);

// The writer.  The keyboard path asks the name, the data type (BITS 8 or
// 16, returned) and the range; an existing file is replaced whole.  Equal
// limits write zeros; NaN writes 0; values beyond the range are clamped.
void FIO_OUT_TIFF(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                  int ystrelm, int xendelm, int yendelm, const float* data,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, float xpixsize, float ypixsize, int& bits,
                  int& status);
// The 8- or 16-bit integer of V on the range LO..HI.
std::uint32_t fio_tiff_scale(float v, float lo, float hi, int bits);
