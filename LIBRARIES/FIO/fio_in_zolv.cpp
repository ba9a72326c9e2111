// ZOLV one-byte image input, re-binned by block sums.
#include <cstdint>
#include <string>
#include <vector>

#include "fio_input.h"
#include "fio_zolv.h"
#include "io.h"
#include "ma.h"

// Reads a region of an image stored as one byte per pixel and reduces it by summing blocks of
// pixels. FIO_IN_ZOLV asks for the file name, image size, region and block size, and keeps all but
// the region in FIO_ZOLV_STATE for the next call. Blocks are summed in a separate integer array
// and copied to the caller's data only after every needed row has been read, so a failed read
// leaves data unchanged.
FioZolvState FIO_ZOLV_STATE;

namespace {

// The longest row the reader takes.
constexpr int kMaxRow = 10000;

}  // namespace

void FIO_IN_ZOLV(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat,
                 float* x_axis, float* y_axis, float* data, float* variances, std::string& title,
                 std::string& xlabel, std::string& ylabel, std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_ZOLV V0.5";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioZolvState& s = FIO_ZOLV_STATE;

  IoDirectFile unit;
  for (;;) {
    IO_INPC(true, "DATA FILE NAME", 1, {"Name of file containing data set"}, 1,
            {"Unacceptable input"}, 11, s.file_name, status);
    if (status != kStatusGood) return;
    int trans = 0;
    std::string path;
    IO_TRANS_PATH(s.file_name, trans, path, status);
    if (status != kStatusGood) return;
    if (trans == 0 && unit.open(path, IoDirectFile::Access::kRead)) break;
    if (io_open_failed_in_script(s.file_name, status)) return;
    IO_WRITE("Error in opening file, Please retype name", status);
  }
  // The file opened before its size is asked: a file that cannot be read
  // is named before anything more is asked about it.
  IO_INPI(true, 1, kMaxRow, true, "INPUT DATA X-SIZE", 1,
          {"Number of pixels in the input data image in the X-dimension"}, 1,
          {"Must be within defined limits"}, s.xsize, status);
  IO_INPI(true, 1, kMaxRow, true, "INPUT DATA Y-SIZE", 1,
          {"Number of pixels in the input data image in the Y-dimension"}, 1,
          {"Must be within defined limits"}, s.ysize, status);
  if (status != kStatusGood) return;

  int xstart = 1, ystart = 1, xend = 0, yend = 0, nx = 0, ny = 0;
  for (;;) {
    // The region returns to the full image on each pass, while the rebin numbers keep their last
    // answer.
    xstart = 1;
    ystart = 1;
    xend = s.xsize;
    yend = s.ysize;
    const std::string limits = "Must be within defined limits";
    IO_INPI(true, 1, s.xsize, true, "X-START ELEMENT", 1,
            {"Start of input region in the X-dimension"}, 1, {limits}, xstart, status);
    IO_INPI(true, 1, s.ysize, true, "Y-START ELEMENT", 1,
            {"Start of input region in the Y-dimension"}, 1, {limits}, ystart, status);
    IO_INPI(true, xstart, s.xsize, true, "X-END ELEMENT", 1,
            {"End of input region in the X-dimension"}, 1, {limits}, xend, status);
    IO_INPI(true, ystart, s.ysize, true, "Y-END ELEMENT", 1,
            {"End of input region in the Y-dimension"}, 1, {limits}, yend, status);
    // The upper limit is the region's width, so at least one whole block fits and nx is not 0.
    IO_INPI(true, 1, xend - xstart + 1, true, "X REBIN NUMBER", 1,
            {"Number of pixels for rebinning in X-direction"}, 1,
            {"Number of pixels must be postive"}, s.xbin, status);
    IO_INPI(true, 1, yend - ystart + 1, true, "Y REBIN NUMBER", 1,
            {"Number of pixels for rebinning in Y-direction"}, 1,
            {"Number of pixels must be postive"}, s.ybin, status);
    if (status != kStatusGood) return;
    // Integer division drops pixels that do not fill a block: 100 columns with a rebin number of 3
    // give 33 blocks, and the last column is not read.
    nx = (xend - xstart + 1) / s.xbin;
    ny = (yend - ystart + 1) / s.ybin;
    if (nx <= xmaxdat && ny <= ymaxdat) break;
    IO_WRITE("WARNING: Dynamic arrays not large enough to hold requested image.", status);
    IO_WRITE("Redefine smaller region (or change array sizes).", status);
    if (status != kStatusGood) return;
  }

  // Rows are X size bytes; every row the blocks need must be in the file
  // before anything is stored.
  const std::int64_t row_bytes = s.xsize;
  // From ystart = 11 with 33 blocks of 3 rows, the last row is 11 + 99 - 1 = 109.
  const int last_row = ystart + ny * s.ybin - 1;
  const std::int64_t size = unit.size();
  // Whole rows are counted, so the last one must be complete even if the region ends before its
  // right edge.
  if (size < static_cast<std::int64_t>(last_row) * row_bytes) {
    unit.close();
    fio_image_refused(s.file_name,
                      "the file ends before row " + IO_ITOC(last_row) + " of " + IO_ITOC(s.xsize) +
                          " bytes",
                      status);
    return;
  }
  // The sums in 32 bits while reading (at most 255 per pixel of a block).
  const int columns = nx * s.xbin;
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(nx) * ny, 0u);
  std::vector<unsigned char> row(static_cast<std::size_t>(columns));
  for (int r = ystart; r <= last_row; ++r) {
    // Rows and columns count from 1, the offset from 0: xsize = 512, r = 3 and xstart = 11 give 2
    // * 512 + 10 = 1034.
    const std::int64_t offset = static_cast<std::int64_t>(r - 1) * row_bytes + (xstart - 1);
    if (unit.read_strided(offset, row.data(), row.size(), row.size(), 1) != row.size()) {
      unit.close();
      fio_image_refused(s.file_name, "its row " + IO_ITOC(r) + " cannot be read", status);
      return;
    }
    // Each run of ybin rows adds to one output row: with ystart = 11 and ybin = 3, rows 11 to 13
    // go to row 0 and rows 14 to 16 to row 1.
    std::uint32_t* out = sums.data() + static_cast<std::size_t>((r - ystart) / s.ybin) * nx;
    for (int c = 0; c < columns; ++c) out[c / s.xbin] += row[static_cast<std::size_t>(c)];
  }
  unit.close();

  for (int j = 1; j <= ny; ++j) {
    const std::uint32_t* from = sums.data() + static_cast<std::size_t>(j - 1) * nx;
    // sums is packed nx to a row, while the rows of data lie xmaxdat apart.
    float* to = data + ma_index(1, j, xmaxdat);
    for (int i = 0; i < nx; ++i) to[i] = static_cast<float>(from[i]);
  }
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, nx, ny, xmaxdat, ymaxdat, variances, status);
  fio_pixel_axes(nx, ny, x_axis, y_axis, xlabel, ylabel, zlabel);
  // Replaces the axis values from fio_pixel_axes, so it must follow that call. Positions are block
  // centres in input pixels: xstart = 11 and xbin = 4 give 10 + 4 * 0.5 = 12, the middle of pixels
  // 11 to 14.
  for (int i = 1; i <= nx; ++i)
    x_axis[i - 1] = static_cast<float>(xstart - 1) + static_cast<float>(s.xbin) * (i - 0.5f);
  for (int j = 1; j <= ny; ++j)
    y_axis[j - 1] = static_cast<float>(ystart - 1) + static_cast<float>(s.ybin) * (j - 0.5f);
  title = "Collagen";
  xnumdat = nx;
  ynumdat = ny;
}
