// The projection rectangle, clicked over the displayed data.

#include "kyt_projection_input.h"

#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

// Obtains a rectangle for a 1-D projection by clicks on the displayed image and returns its closed
// outline in pixel coordinates. Each pass of the loop first takes the projection line, from two
// clicked ends or from one end mirrored through a given centre, and then two limit points whose
// perpendicular offsets place the sides parallel to that line. The rectangle is drawn and must be
// confirmed: a yes fills x_region and y_region, a no redraws the image and starts again. A bad
// status leaves the function with both outputs untouched.
void KYT_INP_PROJECTION(bool mask_data, bool centre_given, float x_centre, float y_centre,
                        int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, const float xaxis[], const float yaxis[], const float data[],
                        const std::uint8_t mask[], std::string_view title,
                        std::string_view xlabel, std::string_view ylabel,
                        std::string_view zlabel, float /*x_pixel_size*/, float /*y_pixel_size*/,
                        float x_region[5], float y_region[5], int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_PROJECTION ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);

  // The graphics system is given a cleared mask when the caller has none.
  std::vector<std::uint8_t> no_mask;
  if (mask == nullptr) {
    // Both factors are widened before the product, so large dimensions cannot overflow int. The
    // vector has to live as long as the function, since mask points into it from here on.
    no_mask.assign(static_cast<std::size_t>(xmaxdat) * static_cast<std::size_t>(ymaxdat), 0);
    mask = no_mask.data();
    mask_data = false;
  }

  // True means a good status and exactly the wanted number of points. A short count is no error,
  // so callers test status first to leave and then the result to ask again.
  auto ask = [&](std::string_view prompt, const std::vector<std::string>& info, int wanted,
                 float* x, float* y) {
    int num = wanted;
    GS_INPS_FCOORDINATES(kyt_mask_drawn(mask_data, data, mask), true, xmaxdat, ymaxdat, xstrelm,
                         ystrelm, xendelm, yendelm, data, mask, xaxis, yaxis, title, xlabel, ylabel,
                         zlabel, prompt, static_cast<int>(info.size()), info, true, wanted, num, x,
                         y, status);
    return status == kStatusGood && num == wanted;
  };

  for (;;) {
    float x_line[2] = {}, y_line[2] = {};
    if (centre_given) {
      GS_MARK(x_centre, y_centre, 2.0f, status);
      OV_SET_RUBBERBAND(kGsWindowWorkstation, 1, x_centre, y_centre, status);
      float x_end[1] = {}, y_end[1] = {};
      const bool got = ask("ENTER END OF PROJECTION LINE (ONE COORDINATE)",
                           {"Click on a coordinates to define the end of the",
                            "projection line of the 1-D scan."},
                           1, x_end, y_end);
      // Switching the rubber band off uses a status of its own, so a failed or cancelled click
      // neither reaches this call nor is overwritten by it before the test below.
      int band_status = kStatusGood;
      OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, band_status);
      if (status != kStatusGood) return;
      if (!got) continue;
      x_line[1] = x_end[0];
      y_line[1] = y_end[0];
      // The centre is the midpoint of the line, so the other end is the mirror image of the click:
      // centre 100 and click 130 give 70.
      x_line[0] = 2.0f * x_centre - x_end[0];
      y_line[0] = 2.0f * y_centre - y_end[0];
      GS_LINESTYLE(1, 1.0f, 3, status);
      GS_LINE(x_line[0], y_line[0], x_line[1], y_line[1], status);
    } else {
      const bool got = ask("ENTER ENDS OF PROJECTION LINE (TWO COORDINATES)",
                           {"Click on two coordinates to define the projection",
                            "line i.e. the line to form the X-axis of the", "1-D output."},
                           2, x_line, y_line);
      if (status != kStatusGood) return;
      if (!got) continue;
    }

    // From here the geometry is done in pixels, so that perpendicular means perpendicular on the
    // pixel grid even when the two axes have different units or scales.
    float p1x = 0, p1y = 0, p2x = 0, p2y = 0;
    MA_DC2PIXC(xmaxdat, xendelm, xaxis, x_line[0], p1x, status);
    MA_DC2PIXC(ymaxdat, yendelm, yaxis, y_line[0], p1y, status);
    MA_DC2PIXC(xmaxdat, xendelm, xaxis, x_line[1], p2x, status);
    MA_DC2PIXC(ymaxdat, yendelm, yaxis, y_line[1], p2y, status);
    if (status != kStatusGood) return;
    // A line of two equal ends has no direction to project onto.
    if (p1x == p2x && p1y == p2y) {
      IO_WRITE("WARNING: The two ends of the projection line are the same point", status);
      const std::vector<std::string> lines = {"PROJECTION LINE OF NO LENGTH: DEFINE IT AGAIN"};
      GS_FWARNING(1, 1, lines, status);
      if (status != kStatusGood) return;
      continue;
    }

    float x_limits[2] = {}, y_limits[2] = {};
    const bool got = ask("ENTER LIMITS OF PROJECTION REGION",
                         {"Click on two coordinates to define the extent",
                          "of the region to be projected onto the line.",
                          "These two coordinates should normally define",
                          "a line roughly perpendicular to the projection", "line."},
                         2, x_limits, y_limits);
    if (status != kStatusGood) return;
    if (!got) continue;
    float d_x[2] = {}, d_y[2] = {};
    for (int k = 0; k < 2; ++k) {
      float qx = 0, qy = 0;
      MA_DC2PIXC(xmaxdat, xendelm, xaxis, x_limits[k], qx, status);
      MA_DC2PIXC(ymaxdat, yendelm, yaxis, y_limits[k], qy, status);
      // The foot of the perpendicular starts at the clicked point itself, which makes the offset
      // zero if the call leaves it unset. For a line from (10,20) to (50,20) and a click at
      // (30,26) the foot is (30,20) and the offset (0,6).
      float fx = qx, fy = qy;
      MA_PERINTERSECT(p1x, p1y, p2x, p2y, qx, qy, fx, fy, status);
      d_x[k] = qx - fx;
      d_y[k] = qy - fy;
    }
    if (status != kStatusGood) return;

    // Corners run along the line at the first offset, back at the second, and repeat the first
    // corner to close the outline. With the line (10,20) to (50,20) and offsets (0,6) and (0,-4)
    // they are (10,26), (50,26), (50,16), (10,16), (10,26). Clicks on the same side of the line
    // give a rectangle that does not contain it.
    const float cx[5] = {p1x + d_x[0], p2x + d_x[0], p2x + d_x[1], p1x + d_x[1], p1x + d_x[0]};
    const float cy[5] = {p1y + d_y[0], p2y + d_y[0], p2y + d_y[1], p1y + d_y[1], p1y + d_y[0]};

    // Drawn in data coordinates; the corners are returned in pixels as built.
    float wx[5], wy[5];
    for (int k = 0; k < 5; ++k) {
      MA_PC2DC(xmaxdat, xendelm, xaxis, cx[k], wx[k], status);
      MA_PC2DC(ymaxdat, yendelm, yaxis, cy[k], wy[k], status);
    }
    GS_LINESTYLE(1, 1.0f, 3, status);
    OV_POLYLINE(5, wx, wy, status);
    GS_UPDATE(status);

    bool ok = false;
    GS_INPL(true, 0, 1, true, "IS THE DEFINED PROJECTION REGION O.K.", 4,
            std::vector<std::string>{"A rectangle has been drawn around the", "projection region.",
                                     "Press the \"YES\" button to proceed, or the",
                                     "\"NO\" button to re-define the region"},
            1, std::vector<std::string>{"Enter \"YES\" or \"NO\" only"}, ok, status);
    if (status != kStatusGood) return;
    if (ok) {
      for (int k = 0; k < 5; ++k) {
        x_region[k] = cx[k];
        y_region[k] = cy[k];
      }
      return;
    }
    // After a no the image is plotted again before the next pass asks for a new line.
    GS_MPLOT(kyt_mask_drawn(mask_data, data, mask), xmaxdat, ymaxdat, data, mask, xaxis, yaxis,
             xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
  }
}
