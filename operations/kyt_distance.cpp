// DISTANCE: the distance between two clicked points.

#include <cmath>
#include <cstdio>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_pixel_tools.h"
#include "ma.h"

// Takes two clicks on the displayed region, converts each from axis coordinates to pixel
// positions, and writes their separation twice, in pixels and in millimetres. Both figures come
// from the same pixel differences, so they agree whatever units the axes carry.
void KYT_DISTANCE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  int xnumdat, int ynumdat, const float* x_axis, const float* y_axis,
                  const float* data, std::string_view title, std::string_view xlabel,
                  std::string_view ylabel, std::string_view zlabel, float x_pixel_size,
                  float y_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DISTANCE V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);

  IO_WRITE("", status);
  const std::vector<std::string> info = {"Click on 2 X/Y coordinates"};
  const KytClickPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                                y_axis,  data,    title,   xlabel,  ylabel,  zlabel};
  float x[2] = {0.0f, 0.0f}, y[2] = {0.0f, 0.0f};
  // Any count other than two ends the command here, before a distance is written.
  if (kyt_click_points(picture, "ENTER POINTS FOR DISTANCE CALCULATION", info, true, 2, 2, x, y,
                       status) != 2)
    return;
  float px[2] = {0.0f, 0.0f}, py[2] = {0.0f, 0.0f};
  for (int k = 0; k < 2; ++k) {
    MA_DC2PIXC(xmaxdat, xnumdat, x_axis, x[k], px[k], status);
    MA_DC2PIXC(ymaxdat, ynumdat, y_axis, y[k], py[k], status);
  }
  const float dx = px[1] - px[0], dy = py[1] - py[0];
  char pixels[80];
  std::snprintf(pixels, sizeof pixels, "INFO: Distance between coordinates = %9.2f pixels",
                std::sqrt(dx * dx + dy * dy));
  IO_WRITE(pixels, status);
  // Each axis is scaled by its own pixel size before the root, so pixels that are not square still
  // measure correctly. The sizes are in metres: 3 by 4 pixels of 0.0001 gives 5.00 pixels above
  // and 0.5 millimetres here.
  const float mm = std::sqrt((dx * x_pixel_size) * (dx * x_pixel_size) +
                             (dy * y_pixel_size) * (dy * y_pixel_size)) *
                   1000.0f;
  IO_WRITE("INFO: Distance between coordinates = " + ma_format_g(mm, 14, 7) + " millimetres",
           status);
  IO_WRITE("", status);
}
