// Pixel peeping.

#include "kyt_peep.h"

#include <algorithm>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_click.h"
#include "ma.h"

namespace {

// The geometry copies, refreshed from the internal database at each PEEP.
KytClickGeometry peep_geometry;

// The mean of DATA over columns IX-HALF..IX+HALF and rows IY-HALF..IY+HALF,
// clipped at 1 and at the ends.
float block_mean(const float* data, int xmaxdat, int ix, int iy, int half, int xendelm,
                 int yendelm) {
  // Summed in double so that adding up float pixels loses no digits that matter to the mean.
  double sum = 0.0;
  int n = 0;
  for (int y = std::max(1, iy - half); y <= std::min(yendelm, iy + half); ++y)
    for (int x = std::max(1, ix - half); x <= std::min(xendelm, ix + half); ++x) {
      sum += data[ma_index(x, y, xmaxdat)];
      ++n;
    }
  // Divides by the pixels really covered, not by the full block: at pixel (1,1) with a half width
  // of 1, four values are averaged instead of nine. An empty block gives 0.0.
  return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

}  // namespace

// Builds the eight report lines without drawing or writing, which lets PEEP print them and PIXEL
// (X/Y) put them in a message box. The pixel lookup has to come first, because the value and both
// means are indexed with its result. The d-spacing uses the clicked position itself, not the pixel
// number.
std::vector<std::string> kyt_peep_lines(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                                        int xendelm, int yendelm, const float* x_axis,
                                        const float* y_axis, const float* data, float x, float y,
                                        float x_pixel_size, float y_pixel_size,
                                        const KytClickGeometry& g, int& status) {
  const int ix = kyt_click_pixel(xmaxdat, xstrelm, xendelm, x_axis, x, status);
  const int iy = kyt_click_pixel(ymaxdat, ystrelm, yendelm, y_axis, y, status);
  char pixel[40];
  std::snprintf(pixel, sizeof pixel, "Pixel = (%5d,%5d)", ix, iy);
  std::vector<std::string> lines = {
      "Data coordinate = (" + ma_format_g(x, 12, 5) + "," + ma_format_g(y, 12, 5) + ")",
      pixel,
      "Pixel intensity = " + ma_format_g(data[ma_index(ix, iy, xmaxdat)], 12, 5),
      "Average 3*3 intensity = " +
          ma_format_g(block_mean(data, xmaxdat, ix, iy, 1, xendelm, yendelm), 12, 5),
      "Average 5*5 intensity = " +
          ma_format_g(block_mean(data, xmaxdat, ix, iy, 2, xendelm, yendelm), 12, 5)};
  float d = 0.0f;
  // When this is false, d holds nothing usable and ten asterisks take the place of the
  // ten-character number.
  const bool formed = kyt_d_spacing(x, y, x_pixel_size, y_pixel_size, g, d);
  // The spacing grows in proportion to the order, and 1.0e10 turns metres into Angstroms: a
  // first-order d of 3.0e-10 is listed as 3, 6 and 9.
  for (int order = 1; order <= 3; ++order) {
    const std::string number =
        formed ? ma_format_g(static_cast<float>(order) * d * 1.0e10f, 10, 5, true)
               : std::string(10, '*');
    lines.push_back("d spacing (order = " + std::to_string(order) + ") = " + number +
                    " Angstroms");
  }
  return lines;
}

void KYT_PEEP(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              const float* x_axis, const float* y_axis, const float* data,
              const float* /*variances*/, std::string_view title, std::string_view xlabel,
              std::string_view ylabel, std::string_view zlabel, bool /*variances_exist*/,
              float x_pixel_size, float y_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_PEEP V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  // Drawn once, ahead of the loop; later clicks only add text on the console.
  GS_PLOT(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
          xlabel, ylabel, zlabel, status);
  KytClickGeometry& g = peep_geometry;
  // Read once per call, so all clicks of one session are reported with the same geometry.
  g = kyt_click_geometry(status);
  const std::vector<std::string> help = {"Click on pixel of interest"};
  for (;;) {
    int num = 0;
    float x[1] = {0.0f}, y[1] = {0.0f};
    GS_INP_COORDINATES(0.0f, 0.0f, 0.7071f, 0.1f, "CLICK ON IMAGE PIXEL", 1, help, false, 1, num,
                       x, y, status);
    // Finishing and failing both leave here, before x and y are used. A fault raised while the
    // lines below are built or written is also noticed here, after the next input call has been
    // handed the bad status.
    if (num != 1 || status != kStatusGood) return;
    for (const std::string& line :
         kyt_peep_lines(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                        data, x[0], y[0], x_pixel_size, y_pixel_size, g, status))
      IO_WRITE(line, status);
  }
}
