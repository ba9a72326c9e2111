// Huffman output: the region as unsigned 16-bit pixels, Huffman coded.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fio_fields.h"
#include "fio_huffman.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "io.h"
#include "io_unstored_values.h"
#include "ma.h"

// Converts a region to 16-bit pixels, codes it wholly in memory and writes the result as one
// block. The coding comes before the file is opened, so a coding failure touches no file, and the
// old file gives way only at the commit. The state keeps the name, predictor, mode and code tables
// from call to call, which is what lets a later output reuse a code. A retstat of -1 means the
// user kept the existing file, 1 that the output failed.
FioHuffmanState FIO_HUFFMAN_STATE;

// The gui flag reaches only the question about an existing file; the name, predictor and mode are
// prompted for in both cases.
void FIO_OUT_HUFFMAN(bool gui, std::string_view /*file_name*/, int xmaxdat, int ymaxdat,
                     int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                     int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_HUFFMAN V0.5";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioHuffmanState& s = FIO_HUFFMAN_STATE;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(s.output_name);
  IO_WRITE(" ", status);
  IO_WRITE("WARNING: THIS IS ONLY FOR TEST PURPOSES", status);
  IO_WRITE(" ", status);
  const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;

  IO_INPC(true, "OUTPUT FILE NAME", 1, {"Name of file to contain output data"}, 1,
          {"Unacceptable input"}, 11, s.output_name, status);
  if (status != kStatusGood) return;
  // Another file of the name is asked about in the window; the file the
  // data came from by the replacement, when it is made.
  if (!fio_may_write_output(gui, s.output_name, status)) {
    if (status == kStatusGood) retstat = -1;
    return;
  }
  IO_INPI(true, 1, 4, true, "PREDICTOR ALGORITHM TO APPLY", 14,
          {"Enter choice of predictor algorithm:", " ",
           "If x is the current pixel, and a, b, c, d are the \"previous\"", "pixels as shown:",
           " ", "           a x", "           c b d", " ",
           "         1: predictor = x - a",
           "         2: predictor  = x - Int ( (a + b) / 2 )",
           "         3: predictor  = x - Int ( (a + b + c) / 3)",
           "         4: predictor  = x - Int ( (a + b + c + d) / 4)", " ",
           "(All in integer arithmetic)"},
          1, {"Enter integer value within given range"}, s.predictor, status);
  // The tables live in s.lengths and s.codes, which are handed to the encoder in both modes. Mode
  // 1 thus depends on what an earlier call left there.
  IO_INPI(true, 0, 1, true, "MODE OF OPERATION", 2,
          {"Enter mode of operation: 0 = Calculate probabilities and Huffman code",
           "                         1 = Use existing Huffman code (must exist)"},
          1, {"Enter integer value within given range"}, s.mode, status);
  if (status != kStatusGood) return;
  // The name is translated once every answer is in.
  std::string path;
  if (!fio_output_path(s.output_name, path, status)) {
    if (status == kStatusGood) retstat = 1;
    return;
  }

  // Nearest integers, halves away from zero, held to 0..65535 (NaN 0).
  std::vector<std::uint16_t> image(static_cast<std::size_t>(nx) * ny);
  IoUnstoredValues unstored(0.0, 65535.0);
  for (int j = 0; j < ny; ++j) {
    // Points at the first pixel of the region in this row, so i counts from 0 while the region's
    // own coordinates count from 1.
    const float* row = data + ma_index(xstrelm, ystrelm + j, xmaxdat);
    for (int i = 0; i < nx; ++i) {
      const double v = unstored.put(row[i], row[i]);
      // The cast is defined only for values that fit 16 bits, so the value must have been through
      // put() first.
      image[static_cast<std::size_t>(j) * nx + i] = static_cast<std::uint16_t>(v);
    }
  }
  // Timing starts after the questions and the conversion, so it covers the coding and the writing
  // but not the user's thinking time.
  float start_time = 0.0f, start_cpu = 0.0f;
  IO_TIMES(start_time, start_cpu, status);
  std::vector<unsigned char> bytes;
  // Because the image is packed, its full size and the region 1,1 to nx,ny are the same thing
  // here.
  const int coded = fio_huffman_encode(s.mode, s.predictor, -127, 127, nx, ny, 1, 1, nx, ny,
                                       image.data(), s.lengths, s.codes, bytes);
  if (coded != 0) {
    IO_WRITE("ERROR: Bad output of Huffman coded data", status);
    IO_WRITE("       Return status = " + fio_field_i(coded, 6), status);
    retstat = 1;
    return;
  }
  FioReplacement out(path);
  if (out.kept()) {
    retstat = -1;  // kept at the question: nothing written, nothing failed
    return;
  }
  IoDirectFile unit;
  if (!out.open(unit)) {
    io_report_open_failure(path, out.reason(unit), status);
    retstat = 1;
    return;
  }
  const bool written = unit.write_at(0, bytes.size(), bytes.data());
  // The order matters: the unit is closed even when the write failed, and the commit is reached
  // only if both the close and the write succeeded.
  if (!(unit.close() && written && out.commit())) {
    io_report_write_failure(path, out.reason(unit), status);
    retstat = 1;
    return;
  }
  retstat = 0;
  // Said only now, so that the message about altered values never speaks of a file that was not
  // put in place.
  unstored.say(path, status);
  float end_time = 0.0f, end_cpu = 0.0f;
  IO_TIMES(end_time, end_cpu, status);
  IO_WRITE("INFO: Time for output = " + fio_field_f(end_time - start_time, 12, 2) + " seconds",
           status);
  IO_WRITE("INFO: CPU Time for output = " + fio_field_f(end_cpu - start_cpu, 12, 2) + " seconds",
           status);
  IO_WRITE("INFO: Compression ratio = " + fio_huffman_ratio(nx, ny, static_cast<std::int64_t>(bytes.size())),
           status);
}
