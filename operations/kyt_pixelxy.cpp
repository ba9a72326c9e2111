// PIXEL (X/Y): the details of clicked pixels in a message box.

#include <algorithm>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_peep.h"
#include "kyt_pixel_tools.h"

namespace {

// The geometry copies, refreshed from the internal database at each call.
KytClickGeometry pixelxy_geometry;

}  // namespace

// Shows the lines of kyt_peep_lines in a message box whose height is changed for the purpose. The
// message region is read at the start and put back at the end, so once it has been read, every way
// out must pass the last statement.
void KYT_PIXELXY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, const float* data,
                 const float* /*variances*/, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, bool /*variances_exist*/,
                 float x_pixel_size, float y_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_PIXELXY V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  float mx1 = 0.0f, my1 = 0.0f, mx2 = 0.0f, my2 = 0.0f;
  GS_INQ_MESSAGE(mx1, my1, mx2, my2, status);
  float gx1 = 0.0f, gy1 = 0.0f, gx2 = 0.0f, gy2 = 0.0f;
  GS_INQ_GUIREGION(gx1, gy1, gx2, gy2, status);
  KytClickGeometry& g = pixelxy_geometry;
  // Taken once before the clicks, so the whole session uses one geometry.
  g = kyt_click_geometry(status);
  const std::vector<std::string> info = {"Click on coordinate to obtain information",
                                         "on position and intensity. If the experimental",
                                         "geometry has been defined, d-spacing information",
                                         "will also be output."};
  const KytClickPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                                y_axis,  data,    title,   xlabel,  ylabel,  zlabel};
  while (status == kStatusGood) {
    float x[1] = {0.0f}, y[1] = {0.0f};
    // Leaves with break, not return, because the message region still has to be restored.
    if (kyt_click_points(picture, "CLICK ON IMAGE PIXEL", info, false, 0, 1, x, y, status) != 1)
      break;
    const std::vector<std::string> lines =
        kyt_peep_lines(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                       data, x[0], y[0], x_pixel_size, y_pixel_size, g, status);
    // The box no higher than the GUI input region, at least 0.1 high.
    const float top = std::max(std::min(my2, gy2), my1 + 0.1f);
    // Only the top edge moves. With my1 0.1, my2 0.9 and gy2 0.6 the top becomes 0.6; with gy2
    // 0.15 it is raised to 0.2.
    GS_SET_MESSAGE(mx1, my1, mx2, top, status);
    const int n = static_cast<int>(lines.size());
    GS_MESSAGE(n, n, lines, status);
  }
  // A fresh good status lets the restore go ahead after a fault, and keeps its own outcome from
  // replacing the status the caller will see.
  int restore = kStatusGood;
  GS_SET_MESSAGE(mx1, my1, mx2, my2, restore);
}
