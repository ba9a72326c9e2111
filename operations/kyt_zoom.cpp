// ZOOM IN and FULL of the graphical menus.

#include "kyt_zoom.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "ma.h"

namespace {

// Changes the caller's region of interest in place, narrowing it from clicks or a graph range, or
// widening it to the defined data. Both entry points first judge the region's shape: more than one
// pixel each way is handled as an image, otherwise as a graph. Zooming turns data coordinates into
// pixel numbers with pixel_of and then keeps them within the defined data. The region's current
// ends are input to that conversion, so they may be overwritten only once the conversions that use
// them are done.
constexpr int kKyt = kKytBase;

// The pixel number holding the data coordinate VALUE of AXIS(1..END):
// INT(pixel coordinate) + 1, the coordinate clamped to the axis's ends.
int pixel_of(int maxdat, int end, const float* axis, float value, int& status) {
  float pixel = 0.0f;
  MA_DC2PIXC(maxdat, end, axis, value, pixel, status);
  // Truncation puts coordinates from 3.0 up to just under 4.0 in pixel 4, as pixel 1 starts at
  // coordinate 0.
  return static_cast<int>(pixel) + 1;
}

// Pads to six characters so that reported regions line up; a longer number is printed whole, and
// 16 characters hold any 32-bit value.
std::string in_six(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%6d", value);
  return buffer;
}

// A new range from two pixel numbers: ordered, kept within 1..NUMDAT; a
// range that fell wholly beyond the last element keeps its last two.
void order_range(int p1, int p2, int numdat, int& start, int& end) {
  // The corners may come in any order: 40 and 12 with 30 defined elements give 12 to 30.
  start = std::max(1, std::min(p1, p2));
  end = std::min(numdat, std::max(p1, p2));
  // The region may reach past the defined data, up to the array dimension, so both clicks can lie
  // beyond it. Pixels 35 and 40 with NUMDAT 30 give 35 to 30 at first, which becomes 29 to 30;
  // with one element it is 1 to 1.
  if (start > end) {
    end = numdat;
    start = std::max(1, numdat - 1);
  }
}

}  // namespace

void KYT_ZOOMIN(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                const float* y_axis, const float* data, std::string_view title,
                std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, int& status) {
  constexpr const char* kPos = "Subroutine KYT_ZOOMIN V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKyt + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKyt + 2, kPos);
  if (xendelm > xmaxdat || xendelm < xstrelm) return st_set(status, kKyt + 5, kPos);
  if (yendelm > ymaxdat || yendelm < ystrelm) return st_set(status, kKyt + 6, kPos);

  if (xendelm != xstrelm && yendelm != ystrelm) {
    const std::vector<std::string> info = {
        "Click on two coordinates to define required", "zoom in region. Clicking just outside the",
        "image region is equivalent to clicking on", "the very edge."};
    int num = 2;
    float x[2] = {0.0f, 0.0f}, y[2] = {0.0f, 0.0f};
    GS_INPS_FCOORDINATES(false, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                         nullptr, x_axis, y_axis, title, xlabel, ylabel, zlabel,
                         "CLICK ON OPPOSITE CORNERS OF NEW REGION", 4, info, false, 2, num, x, y,
                         status);
    // Cancelling is a normal way out, so the status is reset for the calling menu to carry on; the
    // region has not been touched yet.
    if (status == kStatusUserEscape) {
      ST_DEF_SYSTEM(status);
      return;
    }
    if (status != kStatusGood) return;
    // Fewer than two corners (a played macro may give fewer) change nothing.
    if (num < 2) return;
    // All four corners are converted before order_range writes the region, because pixel_of
    // searches the axis up to the old ends.
    const int x1 = pixel_of(xmaxdat, xendelm, x_axis, x[0], status);
    const int x2 = pixel_of(xmaxdat, xendelm, x_axis, x[1], status);
    const int y1 = pixel_of(ymaxdat, yendelm, y_axis, y[0], status);
    const int y2 = pixel_of(ymaxdat, yendelm, y_axis, y[1], status);
    order_range(x1, x2, xnumdat, xstrelm, xendelm);
    order_range(y1, y2, ynumdat, ystrelm, yendelm);
    IO_WRITE("INFO: Zoom pixel region = (" + in_six(xstrelm) + ", " + in_six(ystrelm) + ") to (" +
                 in_six(xendelm) + ", " + in_six(yendelm) + ")",
             status);
    return;
  }

  // A graph: the user's new graph region, whose X range the ROI follows.
  GS_INP_XYREGION(status);
  if (status != kStatusGood) return;
  float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
  // The range the user has just picked is read back from the graphics, in data coordinates; the Y
  // part is not used for the region.
  GS_INQ_DDR(xmin, ymin, xmax, ymax, status);
  if (xendelm != xstrelm) {
    // Only the start is replaced before the second conversion, which still needs the old xendelm
    // as the length of the axis.
    xstrelm = std::max(1, pixel_of(xmaxdat, xendelm, x_axis, xmin, status));
    xendelm = std::min(xnumdat, pixel_of(xmaxdat, xendelm, x_axis, xmax, status));
    IO_WRITE("INFO: Zoom pixel region = " + in_six(xstrelm) + ": " + in_six(xendelm), status);
  } else {
    // A graph along a column draws the Y elements across the page, so the graph's X range is
    // looked up on the Y axis. A region of a single pixel also comes this way.
    ystrelm = std::max(1, pixel_of(ymaxdat, yendelm, y_axis, xmin, status));
    yendelm = std::min(ynumdat, pixel_of(ymaxdat, yendelm, y_axis, xmax, status));
    IO_WRITE("INFO: Zoom pixel region = " + in_six(ystrelm) + ": " + in_six(yendelm), status);
  }
}

void KYT_FULL(int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
              int& status) {
  constexpr const char* kPos = "Subroutine KYT_FULL V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (xendelm < xstrelm) return st_set(status, kKyt + 5, kPos);
  if (yendelm < ystrelm) return st_set(status, kKyt + 6, kPos);
  // Used for images and for graphs whose ranges are already automatic; it drops the selected row
  // or column as well.
  const auto whole = [&] {
    xstrelm = ystrelm = 1;
    xendelm = xnumdat;
    yendelm = ynumdat;
  };
  if (xendelm != xstrelm && yendelm != ystrelm) return whole();
  bool xmin = true, ymin = true, xmax = true, ymax = true;
  GS_INQ_AUTODDR(xmin, ymin, xmax, ymax, status);
  // Two calls may be needed to leave a zoomed graph. With 100 by 80 elements, row 5, columns 20 to
  // 40 and ranges set by hand, the first gives columns 1 to 100 of row 5; the second finds all
  // flags automatic and gives the whole 100 by 80.
  if (xmin && ymin && xmax && ymax) return whole();
  GS_SET_AUTODDR(true, true, true, true, status);
  // The fixed direction is left alone so the same row or column stays on show. A single pixel is
  // treated as a row here.
  if (yendelm == ystrelm) {
    xstrelm = 1;
    xendelm = xnumdat;
  } else {
    ystrelm = 1;
    yendelm = ynumdat;
  }
}
