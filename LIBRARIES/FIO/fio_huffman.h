// Huffman-coded 16-bit images (".huf"), a compression test facility.  The
// file: six 4-byte integers in the machine's order (nx, ny, 16, predictor,
// min, max), the code length of each of the nsym = max - min + 2 symbols
// (one byte each), their codes (4 bytes each), then the bit stream, most
// significant bit first.  Symbol 0 is the escape (followed by a 16-bit
// residual, or by 0x8000 and a 32-bit one); symbol s >= 1 the residual
// min + s - 1.  Residuals are pixel minus a prediction from the left (a),
// upper (b), upper-left (c) and upper-right (d) pixels by predictor 1-4.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Remembered by the Huffman writer and reader for the run.
struct FioHuffmanState {
  std::string output_name = "test.huf";
  std::string input_name = "test.huf";
  int predictor = 1;
  int mode = 0;
  std::vector<std::int32_t> lengths = std::vector<std::int32_t>(512, 0);
  std::vector<std::int32_t> codes = std::vector<std::int32_t>(512, 0);
};
extern FioHuffmanState FIO_HUFFMAN_STATE;

// Encodes the region XSTART..XEND, YSTART..YEND (1-based) of IMAGE (XDIM by
// YDIM) into OUT, the whole file.  MODE 0 builds the code into LENGTHS and
// CODES (indexed by symbol); MODE 1 uses them as they are.  Returns 0, or
// 1 mode or predictor, 2 min / max, 3 too many symbols, 4 dimensions,
// 5 / 6 the X / Y region, 7 a code length outside 0..32, 8 (mode 1) a
// residual whose symbol has no code; nothing in OUT then.
int fio_huffman_encode(int mode, int predictor, int min, int max, int xdim, int ydim,
                       int xstart, int ystart, int xend, int yend, const std::uint16_t* image,
                       std::vector<std::int32_t>& lengths, std::vector<std::int32_t>& codes,
                       std::vector<unsigned char>& out);

// Decodes the file BYTES into IMAGE (XDIM by YDIM), the file's size in NX,
// NY.  Returns 0, or 1 dimensions (or an image larger than XDIM x YDIM),
// 3 symbol count outside 2..2048, 5 a code length above 32 or a header cut
// short, 6 a code that matches no symbol, 7 the file ends inside the bit
// stream; NX, NY 0 then.
int fio_huffman_decode(const unsigned char* bytes, std::size_t size, int xdim, int ydim, int& nx,
                       int& ny, std::uint16_t* image);

// "  4.0000": 2 x NX x NY / FILE_BYTES in 8 columns, 4 decimals.
std::string fio_huffman_ratio(int nx, int ny, std::int64_t file_bytes);

// The writer (keyboard): asks the name, predictor and mode, writes the
// region rounded to 0..65535, reports the times and compression ratio.
// FILE_NAME is not used: the file the current data were read from is
// asked about by the replacement (io_replace.h; kept: RETSTAT -1).
void FIO_OUT_HUFFMAN(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat,
                     int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                     int& retstat, int& status);

// The reader: asks the name until a file opens; a file that cannot be
// decoded leaves the caller's size, data and texts.
void FIO_IN_HUFFMAN(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat,
                    float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, int& status);
