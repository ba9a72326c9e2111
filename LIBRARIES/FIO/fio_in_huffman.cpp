// Huffman input: a ".huf" file decoded into the data array.
#include <cstdint>
#include <string>
#include <vector>

#include "fio_fields.h"
#include "fio_huffman.h"
#include "fio_input.h"
#include "io.h"
#include "ma.h"

// Decodes a Huffman compressed file into the data array, and formats the compression ratio of such
// a file. The ratio compares two bytes per pixel with the file size: 1000 by 1000 pixels in 500000
// bytes give 4.0000, and an empty file gives 0. The reader asks for a name until a file opens,
// loads the file whole, decodes it to 16-bit values and converts these to reals. Sizes, axes and
// title are set after decoding has succeeded.
std::string fio_huffman_ratio(int nx, int ny, std::int64_t file_bytes) {
  return fio_field_f(file_bytes > 0 ? 2.0 * nx * ny / static_cast<double>(file_bytes) : 0.0, 8,
                     4);
}

void FIO_IN_HUFFMAN(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat,
                    float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_HUFFMAN V0.5";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  // The file name lives in this shared state, so the name typed last is still there at the next
  // call.
  FioHuffmanState& s = FIO_HUFFMAN_STATE;

  IoDirectFile unit;
  std::string path;
  for (;;) {
    IO_INPC(true, "DATA FILE NAME", 1, {"Name of file containing Huffman compressed data"}, 1,
            {"Unacceptable input"}, 11, s.input_name, status);
    if (status != kStatusGood) return;
    int trans = 0;
    IO_TRANS_PATH(s.input_name, trans, path, status);
    if (status != kStatusGood) return;
    if (trans == 0 && unit.open(path, IoDirectFile::Access::kRead)) break;
    if (io_open_failed_in_script(s.input_name, status)) return;
    io_retype_name("Error in opening file, Please retype name", status);
  }
  // Timing starts after the prompt and so covers reading and decoding, not the user's typing.
  float start_time = 0.0f, start_cpu = 0.0f;
  IO_TIMES(start_time, start_cpu, status);
  const std::int64_t size = unit.size();
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
  // An empty file counts as read and is left to the decoder to judge; a short read skips the
  // decoder and is reported as status 7.
  const bool read =
      bytes.empty() || unit.read_strided(0, bytes.data(), bytes.size(), bytes.size(), 1) == bytes.size();
  unit.close();
  // Sized for the full program array, with rows xmaxdat apart; the cast makes the product 64-bit
  // on 64-bit hosts.
  std::vector<std::uint16_t> image(static_cast<std::size_t>(xmaxdat) * ymaxdat);
  int nx = 0, ny = 0;
  const int decoded =
      read ? fio_huffman_decode(bytes.data(), bytes.size(), xmaxdat, ymaxdat, nx, ny, image.data())
           : 7;
  if (decoded != 0) {
    fio_image_refused(s.input_name,
                      "it holds no Huffman coded image (decoder status " + IO_ITOC(decoded) + ")",
                      status);
    return;
  }
  IO_WRITE("Image size = " + IO_ITOC(nx) + " by " + IO_ITOC(ny) + " pixels", status);
  float end_time = 0.0f, end_cpu = 0.0f;
  IO_TIMES(end_time, end_cpu, status);
  IO_WRITE("INFO: Time for input = " + fio_field_f(end_time - start_time, 12, 2) + " seconds",
           status);
  IO_WRITE("INFO: CPU Time for input = " + fio_field_f(end_cpu - start_cpu, 12, 2) + " seconds",
           status);
  for (int j = 1; j <= ny; ++j) {
    const std::uint16_t* from = image.data() + static_cast<std::size_t>(j - 1) * xmaxdat;
    float* to = data + ma_index(1, j, xmaxdat);
    for (int i = 0; i < nx; ++i) to[i] = static_cast<float>(from[i]);
  }
  fio_pixel_axes(nx, ny, x_axis, y_axis, xlabel, ylabel, zlabel);
  title = fio_file_title(s.input_name);
  // The variances start as a copy of the data, so each pixel's variance equals its value.
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, nx, ny, xmaxdat, ymaxdat, variances, status);
  xnumdat = nx;
  ynumdat = ny;
}
