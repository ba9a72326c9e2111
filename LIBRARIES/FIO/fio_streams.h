// The byte streams: one input and one output stream for the whole program.
//
// Every binary reader and writer of the file formats (and the detector
// distortion's look-up table and spline files) goes through these.  At most
// one stream per direction is open; a second open in the same direction
// returns 2 and leaves the open stream alone.  Stream id 1 is the input
// stream, 2 the output stream.
//
// Stream level (RETSTAT: 0 done; 1 bad request (mode outside 1..4, count
// above the buffer, an id that is neither stream's); 2 at open: a stream of
// that direction is open, else: the stream is not open; 3 at open: the open
// failed, at read: end of file with nothing read, at write: fewer bytes
// written; 4 the seek failed; 5 fewer bytes read than asked):
//   int id, ret, done;
//   FIO_FILEOPEN("image.raw", "READ", ret, id, status);
//   FIO_FILEREADC(id, sizeof buf, 2048, kFioSwapTwo, ret, done, buf);
//   FIO_FILECLOSEC(id, ret);
// The stream level writes its few messages straight to the console
// (IO_CONSOLE.out), not to the log.
//
// Block transfers read a region of a raster of 1-, 2- or 4-byte integers or
// 4-byte reals stored row after row from byte FIRST_BYTE (1-based) of the
// open input stream into a real array, optionally mirrored in X and Y,
// through a caller's buffer of BUFFER_SIZE elements; FIO_OUT_2DR4 writes a
// region as 4-byte reals to the output stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Open modes.
inline constexpr int kFioRead = 1;
inline constexpr int kFioWrite = 2;
inline constexpr int kFioReadAscii = 3;
inline constexpr int kFioWriteAscii = 4;

// Stream ids.
inline constexpr int kFioInputStream = 1;
inline constexpr int kFioOutputStream = 2;

// Size of the name buffer of the stream level: a name needs its
// terminating NUL inside it, so at most 255 characters.
inline constexpr std::size_t kFioNameBuffer = 256;

// The stream state, one set per direction, kept for the run.  A close
// clears only the open flag; the id keeps its value.
struct FioStreams {
  std::FILE* in = nullptr;
  int in_id = -1;
  bool in_open = false;
  std::FILE* out = nullptr;
  int out_id = -1;
  bool out_open = false;
  // The system's error code of the first write or close of the output
  // stream that failed since it was opened (0: none).
  int out_error = 0;
};
extern FioStreams FIO_STREAMS;

// ------------------------------------------------------------ stream level

// Read-ahead of a file series: the bytes of NAME are read by a background
// task while the caller works on; every later opening of NAME for input
// (until the next read-ahead or the drop) reads them from memory, the same
// bytes in the same order as from the disk.  A file that cannot be read
// ahead is opened from the disk as usual.
void fio_read_ahead(std::string_view name);
// Forgets the file read ahead (waiting for its task to end).
void fio_read_ahead_drop();
// Size in bytes of the open input stream (-1 when unknown).
std::int64_t fio_input_stream_size();
// The bytes OFFSET to OFFSET+COUNT-1 of the open input stream when it reads
// a file read ahead into memory and they all lie in it; null otherwise (the
// caller then reads them with the block transfers).  Valid until the stream
// is closed.
const std::uint8_t* fio_input_memory(std::int64_t offset, std::int64_t count);

// Opens NAME (used up to its first NUL) in MODE 1..4.  See RETSTAT above; a folder: 3.
void FIO_FILEOPENC(std::string_view name, int mode, int& retstat, int& stream_id);
// Closes the stream of STREAM_ID: 0, 2 when it is not open, 1 for another
// id, 3 when the output stream's last bytes could not be written out.
void FIO_FILECLOSEC(int stream_id, int& retstat);
// Reads NUM_BYTES from the input stream's position into BUFFER (MAX_BYTES
// long), then swaps the bytes read by SWAP_CODE.  Messages: "WARNING: Input
// file is not open" (2), "WARNING: End of file encoutered" (3), "WARNING: %i
// bytes input instead of %i requested" (5).
void FIO_FILEREADC(int stream_id, int max_bytes, int num_bytes, int swap_code, int& retstat,
                   int& num_done, void* buffer);
// As FIO_FILEREADC from the 0-based BYTE_OFFSET, without messages; 0 bytes
// only positions the stream.
void FIO_FILEPREADC(int stream_id, std::int64_t byte_offset, int max_bytes, int num_bytes,
                    int swap_code, int& retstat, int& num_done, void* buffer);
// Reads one text line of at most MAX_CHARS - 1 characters, its line feed
// kept; an empty line (a line feed alone) becomes one blank; LINE is then NUL-padded to
// MAX_CHARS characters.
void FIO_ASCIIREADC(int stream_id, int max_chars, int& retstat, std::string& line);
// Swaps BUFFER in place by SWAP_CODE (also when the write is then refused)
// and writes NUM_BYTES of it to the output stream.  A short write: the
// message "fio_filewritec: errno = %i", 3.
void FIO_FILEWRITEC(int stream_id, int max_bytes, int num_bytes, int swap_code, void* buffer,
                    int& retstat, int& num_done);
// Writes NUM_VALUES 4-byte reals in the machine's byte order.  A short
// write: "ERROR: fio_filewrealc: errno = %i", 3.
void FIO_FILEWREALC(int stream_id, int max_values, int num_values, const float* values,
                    int& retstat, int& num_done);

// -------------------------------------------------------- named-file level

// Opens FILE_NAME with the mode text "READ", "WRITE", "READ_ASCII" or
// "WRITE_ASCII".  Status 180033 for a blank name, 180017 for another mode.
// A name of more than 255 characters is refused (RETSTAT 3 and "WARNING:
// File name too long"), never cut.
void FIO_FILEOPEN(std::string_view file_name, std::string_view mode, int& retstat,
                  int& stream_id, int& status);
// With ASK_NAME asks "FILE NAME" (FILE_NAME offered) and asks again after a
// failed open ("Error in opening file, Please retype name"); a user escape
// gives RETSTAT 1.  A leading "~" is expanded; FILE_NAME returns the name
// opened.  Without ASK_NAME a failed open returns its RETSTAT.
void FIO_OPENFILE(bool ask_name, std::string_view mode, std::string& file_name, int& retstat,
                  int& stream_id, int& status);

// --------------------------------------------------------- block transfers

// Region XSTRELM..XENDELM, YSTRELM..YENDELM (image coordinates, after the
// reversals) of an XNUMFILE by YNUMFILE raster at FIRST_BYTE into DATA
// (XMAXDAT by YMAXDAT); XNUMDAT, YNUMDAT the size stored.  Argument faults
// 180000 + 1, 2, 5, 6, 17, 18; TRANSPOSE or binning other than 1: message
// and status 9999, nothing read.  A failed or short block read: 2DI2 and
// 2DBYTE give status 181005; 2DI4 and 2DR4 keep the status; every member
// then returns XNUMDAT = YNUMDAT = 0.
void FIO_INP_2DI2(int stream_id, bool swap, bool is_signed, bool x_reverse, bool y_reverse,
                  bool transpose, int xnumfile, int ynumfile, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xbin, int ybin, std::int64_t first_byte,
                  int buffer_size, std::int16_t* block_buffer, int xmaxdat, int ymaxdat,
                  int& xnumdat, int& ynumdat, float* data, int& status);
void FIO_INP_2DI4(int stream_id, bool swap, bool is_signed, bool x_reverse, bool y_reverse,
                  bool transpose, int xnumfile, int ynumfile, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xbin, int ybin, std::int64_t first_byte,
                  int buffer_size, std::int32_t* block_buffer, int xmaxdat, int ymaxdat,
                  int& xnumdat, int& ynumdat, float* data, int& status);
void FIO_INP_2DBYTE(int stream_id, bool is_signed, bool x_reverse, bool y_reverse,
                    bool transpose, int xnumfile, int ynumfile, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int xbin, int ybin, std::int64_t first_byte,
                    int buffer_size, std::int8_t* block_buffer, int xmaxdat, int ymaxdat,
                    int& xnumdat, int& ynumdat, float* data, int& status);
void FIO_INP_2DR4(int stream_id, bool swap, bool x_reverse, bool y_reverse, bool transpose,
                  int xnumfile, int ynumfile, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, int xbin, int ybin, std::int64_t first_byte, int buffer_size,
                  float* block_buffer, int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                  float* data, int& status);

// Writes rows YSTRELM..YENDELM of ARRAY, columns XSTRELM..XENDELM, as
// 4-byte reals in the machine's order, one write per row; the first row
// that cannot be written ends the output (the status stays good; the
// stream's out_error says why).  Status 180001 / 180002 for a dimension
// that is not positive; 180005 / 180006 for a region outside the array.
void FIO_OUT_2DR4(int stream_id, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, const float* array, int& status);
