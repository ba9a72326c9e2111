// Contour plots: the frame of the picture and the contour pieces of each
// cell's four triangles.
#include "gs_contour.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gs_annotation.h"
#include "gs_axes.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_shapes.h"
#include "gs_xygraph.h"
#include "io.h"
#include "ma.h"
#include "ov.h"
#include "internal/gs_page_region.h"

namespace {

constexpr int kPlotLevels = 10;
constexpr int kPlotLevelSpace = 200;

// The region checks shared by both routines: true (status set) on a
// refusal.
bool bad_contour_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, int& status, const char* position) {
  int code = 0;
  if (xmaxdat <= 0)
    code = 1;
  else if (ymaxdat <= 0)
    code = 2;
  else if (xendelm > xmaxdat || xstrelm <= 0 || xstrelm >= xendelm)
    code = 5;
  else if (yendelm > ymaxdat || ystrelm <= 0 || ystrelm >= yendelm)
    code = 6;
  if (code == 0) return false;
  st_set(status, kGsBase + code, position);
  return true;
}

// A vertex of a triangle: its position and its value minus the level.
struct Vertex {
  float x, y, h;
};

// The point where the value meets the level on the side A-B (the ends on
// opposite sides of the level).  The ends are taken in one fixed order, so
// that every triangle sharing the side finds the very same point.
void crossing(Vertex a, Vertex b, float& x, float& y) {
  if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
  const double ha = a.h, hb = b.h;
  const double d = hb - ha;
  x = static_cast<float>((hb * a.x - ha * b.x) / d);
  y = static_cast<float>((hb * a.y - ha * b.y) / d);
}

// The case of the triangle whose first corner, centre and second corner
// have the signs I, J, K (0 below, 1 on, 2 above the level): entry
// I + 3 J + 9 K.
constexpr std::array<unsigned char, 27> kCases = {
    0, 0, 9,  0, 1, 5,  7, 4, 8,   // K below
    0, 3, 6,  2, 3, 2,  6, 3, 0,   // K on
    8, 4, 7,  5, 1, 0,  9, 0, 0};  // K above

inline int sign_of(float h) { return h < 0.0f ? 0 : (h > 0.0f ? 2 : 1); }

// The piece of the triangle V1 (first corner), V2 (centre), V3 (second
// corner), if any.
template <class Piece>
inline void triangle_piece(const Vertex& v1, const Vertex& v2, const Vertex& v3, Piece& piece) {
  const int c = kCases[static_cast<std::size_t>(sign_of(v1.h) + 3 * sign_of(v2.h) +
                                                9 * sign_of(v3.h))];
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  switch (c) {
    case 0:
      return;
    case 1:
      x1 = v1.x, y1 = v1.y, x2 = v2.x, y2 = v2.y;
      break;
    case 2:
      x1 = v2.x, y1 = v2.y, x2 = v3.x, y2 = v3.y;
      break;
    case 3:
      x1 = v3.x, y1 = v3.y, x2 = v1.x, y2 = v1.y;
      break;
    case 4:
      x1 = v1.x, y1 = v1.y;
      crossing(v2, v3, x2, y2);
      break;
    case 5:
      x1 = v2.x, y1 = v2.y;
      crossing(v3, v1, x2, y2);
      break;
    case 6:
      x1 = v3.x, y1 = v3.y;
      crossing(v1, v2, x2, y2);
      break;
    case 7:
      crossing(v1, v2, x1, y1);
      crossing(v2, v3, x2, y2);
      break;
    case 8:
      crossing(v2, v3, x1, y1);
      crossing(v3, v1, x2, y2);
      break;
    default:  // 9
      crossing(v3, v1, x1, y1);
      crossing(v1, v2, x2, y2);
      break;
  }
  piece(x1, y1, x2, y2);
}

}  // namespace

void gs_contour_pieces(int xmaxdat, const float data[], const float xaxis[], const float yaxis[],
                       int xstrelm, int ystrelm, int xendelm, int yendelm, int num_levels,
                       const float levels[],
                       const std::function<void(float, float, float, float)>& piece) {
  if (num_levels <= 0) return;
  for (int j = ystrelm; j < yendelm; ++j) {
    const float y_low = yaxis[j - 1], y_high = yaxis[j];
    const float y_centre = (y_low + y_high) / 2.0f;
    const float* row = data + ma_index(1, j, xmaxdat);
    const float* next_row = data + ma_index(1, j + 1, xmaxdat);
    for (int i = xstrelm; i < xendelm; ++i) {
      // Corners counter-clockwise from (i, j).
      const float v1 = row[i - 1], v2 = row[i], v3 = next_row[i], v4 = next_row[i - 1];
      // The cell's value range, found once for every level; a cell with a
      // corner that is no finite number has no line through it.
      const float low = std::min(std::min(v1, v2), std::min(v3, v4));
      const float high = std::max(std::max(v1, v2), std::max(v3, v4));
      if (!std::isfinite(v1 + v2 + v3 + v4)) continue;
      bool any = false;
      for (int k = 0; k < num_levels; ++k) {
        const float z = levels[k];
        any = any || (z >= low && z <= high);
      }
      if (!any) continue;
      const float x_low = xaxis[i - 1], x_high = xaxis[i];
      const float x_centre = (x_low + x_high) / 2.0f;
      for (int k = 0; k < num_levels; ++k) {
        const float z = levels[k];
        if (z < low || z > high) continue;
        const std::array<Vertex, 4> corner = {Vertex{x_low, y_low, v1 - z},
                                              Vertex{x_high, y_low, v2 - z},
                                              Vertex{x_high, y_high, v3 - z},
                                              Vertex{x_low, y_high, v4 - z}};
        const Vertex centre{x_centre, y_centre,
                            (corner[0].h + corner[1].h + corner[2].h + corner[3].h) / 4.0f};
        for (std::size_t m = 0; m < 4; ++m)
          triangle_piece(corner[m], centre, corner[(m + 1) % 4], piece);
      }
    }
  }
}

void GS_2DCONTLINES(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                    const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                    int max_levels, const float levels[], int num_levels, int& status) {
  constexpr const char* kPos = "Subroutine GS_2DCONTLINES V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_contour_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return;
  if (max_levels <= 0) return st_set(status, kGsBase + 1, kPos);
  if (num_levels < 0 || num_levels > max_levels) return st_set(status, kGsBase + 5, kPos);
  GS_LINESTYLE(1, 1.0f, 1, status);
  if (status != kStatusGood) return;
  gs_contour_pieces(xmaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, num_levels,
                    levels, [&status](float x1, float y1, float x2, float y2) {
                      const float x[2] = {x1, x2}, y[2] = {y1, y2};
                      OV_POLYLINE(2, x, y, status);
                    });
}

void GS_2DCONTOUR(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                  const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view /*zlabel*/, int& status) {
  constexpr const char* kPos = "Subroutine GS_2DCONTOUR V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_contour_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return;

  GsRegion edges;
  gs_pixel_edges(xaxis, xstrelm, xendelm, edges.XMIN, edges.XMAX);
  gs_pixel_edges(yaxis, ystrelm, yendelm, edges.YMIN, edges.YMAX);
  GS_SET_IDR(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);
  GS_SET_DDDR(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);
  OV_DATAWINDOW(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);

  GsRegion page;
  GS_INQ_GPP(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);
  bool aspect = false;
  GS_INQ_IASPECT(aspect, status);
  if (status != kStatusGood) return;
  gs_set_graph_page(page, ylabel,
                    gs_aspect_shape(aspect, xendelm - xstrelm + 1, yendelm - ystrelm + 1),
                    status);

  float minimum = 0.0f, maximum = 0.0f;
  MA_RMINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum,
             status);
  if (status != kStatusGood) return;
  std::array<float, kPlotLevelSpace> levels{};
  for (int k = 1; k <= kPlotLevels; ++k)
    levels[static_cast<std::size_t>(k - 1)] =
        minimum + (static_cast<float>(k) - 0.5f) * (maximum - minimum) / 10.0f;

  GS_BACKGROUND(status);
  GS_AXISFRAME(status);
  GS_2DCONTLINES(xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm,
                 kPlotLevelSpace, levels.data(), kPlotLevels, status);
  GS_GRID(status);
  GS_TITLE(title, status);
  GS_XLABEL(xlabel, status);
  GS_YLABEL(ylabel, status);
  GS_ATEXT(status);
  GS_ARROWS(status);
  GS_ALABELS(status);
}
