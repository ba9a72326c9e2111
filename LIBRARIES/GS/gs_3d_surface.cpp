// The 3-D surface view: block reduction, painter's order in the memory
// raster, walls, box, image planes, front edges and axes.
#include "gs_3d_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gs_3d_projection.h"
#include "gs_axes.h"
#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_shapes.h"
#include "gs_xygraph.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

namespace {

constexpr const char* kSurfacePos = "Subroutine GS_3SURFACE V0.11";

// The argument checks shared by both views.
bool surface_arguments_ok(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                          int yendelm, const char* position, int& status) {
  if (st_bad_entry(status, position)) return false;
  int code = 0;
  // The first failing test decides the code, and the dimensions are tested before the regions that
  // depend on them. A start equal to its end is refused, since one element spans no cell: columns
  // 3 to 3 give code 5.
  if (xmaxdat < 1) code = 1;
  else if (ymaxdat < 1) code = 2;
  else if (xendelm > xmaxdat || xstrelm < 1 || xstrelm >= xendelm) code = 5;
  else if (yendelm > ymaxdat || ystrelm < 1 || ystrelm >= yendelm) code = 6;
  if (code == 0) return true;
  st_set(status, kGsBase + code, position);
  return false;
}

// What one drawing holds from raster mode on to its end: the work arrays and
// the raster mode, both given back on every way out.
class SurfaceWork {
 public:
  SurfaceWork() = default;
  // A copy would free the same blocks and end the same raster mode a second time.
  SurfaceWork(const SurfaceWork&) = delete;
  SurfaceWork& operator=(const SurfaceWork&) = delete;
  ~SurfaceWork() {
    release_arrays();
    // Acts only if this object switched the mode on and it is still on. A local status is used
    // because the caller's may already hold the error that led here, and that one must survive.
    if (raster_ && OV_DB_RASTERMODE.RASTER_MODE) {
      int s = kStatusGood;
      OV_SET_RASTERMODE(false, s);
    }
  }
  void raster_on(int& status) {
    OV_SET_RASTERMODE(true, status);
    // Remembered only on success, so a failed start is not followed by an attempt to switch off.
    raster_ = status == kStatusGood;
  }
  // Raster mode off with the caller's status (the normal way out).
  void raster_off(int& status) {
    if (!raster_) return;
    OV_SET_RASTERMODE(false, status);
    raster_ = false;
  }
  // COUNT is in floats, not bytes. Each slot may be filled once only, since a second block in the
  // same slot would overwrite the sole pointer to the first.
  float* take(std::size_t count, int slot, int& status) {
    IO_MALLOC(count * sizeof(float), blocks_[slot], status);
    return static_cast<float*>(blocks_[slot]);
  }
  // GS_3SURFACE calls this after the cells and the destructor calls it again, so a freed slot has
  // to read as null by then.
  void release_arrays() {
    for (void*& block : blocks_) {
      if (block == nullptr) continue;
      // A fresh status for each block, so that trouble with one does not keep the others from
      // being released.
      int s = kStatusGood;
      IO_FREE(block, s);
    }
  }

 private:
  void* blocks_[3] = {nullptr, nullptr, nullptr};
  bool raster_ = false;
};

// Only blanks at the end go; leading ones stay, and a text of nothing but blanks becomes empty.
std::string trim_right(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

float gs_3d_surface_azimuth(float rotation) {
  // fmod keeps the sign of its first argument, so a positive rotation gives a negative remainder
  // that needs 360 added: 0.5 radians is about -28.6 and becomes about 331.4.
  float t = std::fmod(-rotation * 180.0f / 3.1415925f, 360.0f);
  if (t < 0.0f) t += 360.0f;
  // A small negative angle plus 360 rounds to 360 itself.
  if (t >= 360.0f) t = 0.0f;
  return t;
}

std::vector<std::array<int, 2>> gs_3d_surface_cell_order(float t, int nxb, int nyb) {
  std::vector<std::array<int, 2>> order;
  // Keeps the table index within range, with NaN refused as well, and returns no cells for a grid
  // too small to hold one.
  if (!(t >= 0.0f && t < 360.0f) || nxb < 2 || nyb < 2) return order;
  // Outer loop along Y when T lies within 45 degrees of 0 or 180.
  const int sector = std::min(static_cast<int>(t / 45.0f), 7);
  // One row for each 45 degree sector. Sector 0 with 3 by 3 blocks runs y outside and both loops
  // downwards: (2, 2), (1, 2), (2, 1), (1, 1). A wrong entry would let far cells paint over near
  // ones.
  static constexpr struct {
    bool outer_y, outer_down, inner_down;
  } kOrder[8] = {{true, true, true},   {false, true, true}, {false, true, false},
                 {true, false, true},  {true, false, false}, {false, false, false},
                 {false, false, true}, {true, true, false}};
  const auto& o = kOrder[sector];
  // Cells lie between neighbouring blocks, so there is one fewer of them than blocks in each
  // direction.
  const int outer_n = o.outer_y ? nyb - 1 : nxb - 1;
  const int inner_n = o.outer_y ? nxb - 1 : nyb - 1;
  order.reserve(static_cast<std::size_t>(outer_n) * static_cast<std::size_t>(inner_n));
  for (int a = 0; a < outer_n; ++a) {
    const int outer = o.outer_down ? outer_n - a : a + 1;
    for (int b = 0; b < inner_n; ++b) {
      const int inner = o.inner_down ? inner_n - b : b + 1;
      // The pair is stored as (IX, IY) whichever loop is the outer one.
      order.push_back(o.outer_y ? std::array<int, 2>{inner, outer}
                                : std::array<int, 2>{outer, inner});
    }
  }
  return order;
}

void gs_3d_surface_blocks(int nx, int ny, int limit, int& bin, int& nxb, int& nyb) {
  if (limit < 1) limit = 1;
  // Rounds up, so that the longer side fits the limit: 400 elements under a limit of 200 give
  // blocks of 2, while 450 give blocks of 3 and 150 heights.
  bin = (std::max(nx, ny) - 1) / limit + 1;
  nxb = nx / bin;
  // Elements that do not fill a last block are dropped: 100 elements in blocks of 3 give 33
  // heights and leave one out.
  nyb = ny / bin;
}

// The angles passed here only choose the cell order, the far walls and the front edges. The points
// themselves are projected through the stored view geometry, so the two must describe the same
// view or the hiding comes out wrong.
void GS_3SURFACE(float rotation, float elevation, float height_scale, int xmaxdat, int ymaxdat,
                 const float data[], const float xaxis[], const float yaxis[], int xstrelm,
                 int ystrelm, int xendelm, int yendelm, std::string_view /*title*/,
                 std::string_view /*xlabel*/, std::string_view /*ylabel*/,
                 std::string_view /*zlabel*/, int& status) {
  if (!surface_arguments_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kSurfacePos,
                            status))
    return;
  // Declared before raster mode starts, so every return below ends the mode and frees the arrays
  // through the destructor.
  SurfaceWork work;
  work.raster_on(status);
  GS_BACKGROUND(status);

  bool lines = false, z_colours = false, fill = false, low_image = false, top_image = false;
  int line_colour = 1, fill_colour = 1;
  float line_width = 1.0f;
  GS_INQ_3DSTYLE(lines, line_colour, line_width, fill, z_colours, fill_colour, status);
  GS_INQ_3DSIMAGE(low_image, top_image, status);
  // Kept as a function because walls, box and grid change the line and fill styles, and the
  // surface's own must be set again before the cells.
  auto surface_styles = [&] {
    GS_LINESTYLE(1, line_width, line_colour, status);
    GS_FILLSTYLE(1, fill_colour, status);
  };
  surface_styles();
  int mode = 0;
  float user_min = 0.0f, user_max = 0.0f;
  GS_INQ_IMAGESCALE(mode, user_min, user_max, status);
  bool logarithmic = false;
  OV_INQ_LOGZSCALING(logarithmic, status);
  int image_limit = 0, limit = 200;
  GS_INQ_PIXELLIMITS(image_limit, limit, status);
  if (status != kStatusGood) return;

  // Block reduction.
  int bin = 1, nxb = 0, nyb = 0;
  gs_3d_surface_blocks(xendelm - xstrelm + 1, yendelm - ystrelm + 1, limit, bin, nxb, nyb);
  float* heights = work.take(static_cast<std::size_t>(nxb) * static_cast<std::size_t>(nyb), 0,
                             status);
  float* xs = work.take(static_cast<std::size_t>(nxb), 1, status);
  float* ys = work.take(static_cast<std::size_t>(nyb), 2, status);
  if (status != kStatusGood) return ST_OUT(status);
  int xend_out = 0, yend_out = 0;
  MA_RREBIN(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, bin, true, 1, 1,
            nxb, nyb, heights, xend_out, yend_out, status);
  // Each axis is reduced as an image of one row with the same block size as the heights, so that
  // entry i of xs or ys belongs to column or row i of the reduced data.
  MA_RREBIN(xmaxdat, 1, xaxis, xstrelm, 1, xendelm, 1, bin, 1, true, 1, 1, nxb, 1, xs, xend_out,
            yend_out, status);
  MA_RREBIN(ymaxdat, 1, yaxis, ystrelm, 1, yendelm, 1, bin, 1, true, 1, 1, nyb, 1, ys, xend_out,
            yend_out, status);

  // The displayed intensity range.
  float zmin = 0.0f, zmax = 0.0f;
  // Limits that the user did not fix are taken from the reduced heights, not from the raw data, so
  // they fit the surface actually drawn.
  switch (mode) {
    case kGsScaleUser:
      zmin = user_min;
      zmax = user_max;
      break;
    case kGsScaleUserMinimum:
      zmin = user_min;
      MA_RMAX(nxb, nyb, heights, 1, 1, nxb, nyb, zmax, status);
      break;
    case kGsScaleUserMaximum:
      MA_RMIN(nxb, nyb, heights, 1, 1, nxb, nyb, zmin, status);
      zmax = user_max;
      break;
    case kGsScaleWeakPeaks:
      MA_DIFZSCALE(nxb, nyb, heights, 1, 1, nxb, nyb, zmin, zmax, status);
      break;
    default:
      MA_RMINMAX(nxb, nyb, heights, 1, 1, nxb, nyb, zmin, zmax, status);
      break;
  }
  if (status != kStatusGood) return;

  if (logarithmic) {
    if (!(zmax > 0.0f)) {
      IO_WRITE("WARNING: Logarithmic scaling demanded of data which is all below zero !",
               status);
      return st_set(status, kGsBase + 1004, kSurfacePos);
    }
    zmax = std::log10(zmax);
    // Relies on zmax already being a logarithm. A minimum without one is set six decades below the
    // maximum, but not above 0: a maximum of 1000 gives 3 and -3, one of 1e8 gives 8 and 0.
    zmin = zmin > 0.0f ? std::log10(zmin) : std::min(zmax - 6.0f, 0.0f);
    MA_LOGARITHM(nxb, nyb, 1, 1, nxb, nyb, heights, status);
    if (ST_ERRORCODE(status) == 1004) ST_DEF_SYSTEM(status);
  }
  // The limits apply to unshifted values, so this has to come before the minimum is subtracted.
  // Afterwards the heights run from 0 to zmax - zmin and need only the height factor.
  MA_THRESHOLD(nxb, nyb, 1, 1, nxb, nyb, true, true, zmin, zmax, heights, status);
  MA_RCADD(nxb, nyb, 1, 1, nxb, nyb, -zmin, heights, status);
  int first_colour = 0, last_colour = 0;
  OV_INQ_IMAGERANGE(first_colour, last_colour, status);
  const float hs = height_scale;
  const float h = (zmax - zmin) * hs;
  // A flat surface would make the colour scale below divide by zero, so its height counts as 1
  // there.
  const float r = h < 1.0e-36f ? 1.0f : h;
  // Colour levels per unit of drawn height: 100 colours over a height of 50 give 2.
  const float level_scale = static_cast<float>(last_colour - first_colour + 1) / r;
  const float t = gs_3d_surface_azimuth(rotation);

  bool box = false, walls = false, enumerate = false;
  GS_INQ_3DAXES(box, walls, enumerate, status);
  if (status != kStatusGood) return;

  const float x0 = xaxis[xstrelm - 1], x1 = xaxis[xendelm - 1];
  const float y0 = yaxis[ystrelm - 1], y1 = yaxis[yendelm - 1];
  // yb and xb are the sides farthest from the eye, where the walls stand: an azimuth of 30 selects
  // y1 and x1, one of 200 selects y0 and x0.
  const float yb = (t > 90.0f && t < 270.0f) ? y0 : y1;
  const float xb = t <= 180.0f ? x1 : x0;
  const bool from_above = elevation >= 0.0f;

  if (walls) {
    GS_FILLSTYLE(1, kGsYellow, status);
    // The horizontal wall must lie behind the surface, so it is the floor seen from above and the
    // ceiling seen from below.
    const float fz = from_above ? 0.0f : h;
    const float wx1[] = {x0, x0, x1, x1}, wy1[] = {yb, yb, yb, yb}, wz1[] = {0, h, h, 0};
    const float wx2[] = {xb, xb, xb, xb}, wy2[] = {y0, y0, y1, y1};
    const float wx3[] = {x0, x1, x1, x0}, wy3[] = {y0, y0, y1, y1}, wz3[] = {fz, fz, fz, fz};
    GS_3FILLAREA(4, wx1, wy1, wz1, status);
    GS_3FILLAREA(4, wx2, wy2, wz1, status);
    GS_3FILLAREA(4, wx3, wy3, wz3, status);
  }

  // Takes the caller's full data rather than the reduced heights, so it still works after the work
  // arrays are released.
  auto image_plane = [&](float z) {
    GS_3DRMCELLARRAY(false, x0, y0, z, x0, y1, z, x1, y1, z, xmaxdat, ymaxdat, xstrelm, ystrelm,
                     xendelm, yendelm, data, nullptr, zmin, zmax, 0, status);
  };
  // Only the plane behind the surface is painted here. The one in front has to wait until the
  // cells are done, or they would cover it.
  if (low_image && from_above) image_plane(0.0f);
  if (top_image && !from_above) image_plane(h);

  auto axes_style = [&] {
    const GsAxisStyle& a = GS_HAXESSTYLE;
    GS_LINESTYLE(a.LINE_TYPE, a.LINE_WIDTH, a.COLOUR, status);
  };
  // The whole box goes in before the cells, which then paint over its hidden parts; the front
  // edges are drawn again at the end.
  if (box) {
    axes_style();
    for (float z : {0.0f, h}) {
      GS_3LINE(x0, y0, z, x1, y0, z, status);
      GS_3LINE(x1, y0, z, x1, y1, z, status);
      GS_3LINE(x1, y1, z, x0, y1, z, status);
      GS_3LINE(x0, y1, z, x0, y0, z, status);
    }
    GS_3LINE(x0, y0, 0.0f, x0, y0, h, status);
    GS_3LINE(x1, y0, 0.0f, x1, y0, h, status);
    GS_3LINE(x1, y1, 0.0f, x1, y1, h, status);
    GS_3LINE(x0, y1, 0.0f, x0, y1, h, status);
  }

  if (walls) {
    // Uses the same tick calculation over the same ranges as the axes further down, so the grid
    // lines meet the axis ticks.
    auto each_tick = [&](float lo, float hi, auto line) {
      float first = 0.0f, interval = 0.0f;
      int n = 0;
      GS_CAL_TICKS(lo, hi, first, interval, n, status);
      for (int i = 0; i < n && status == kStatusGood; ++i)
        line(first + static_cast<float>(i) * interval);
    };
    each_tick(x0, x1, [&](float v) { GS_3LINE(v, yb, 0.0f, v, yb, h, status); });
    each_tick(y0, y1, [&](float v) { GS_3LINE(xb, v, 0.0f, xb, v, h, status); });
    each_tick(zmin, zmax, [&](float v) {
      // From value to drawn height: with zmin = 100 and a factor of 0.5, a tick at 140 lies at 20.
      // Its line runs along both walls.
      const float z = (v - zmin) * hs;
      GS_3LINE(x0, yb, z, x1, yb, z, status);
      GS_3LINE(xb, y0, z, xb, y1, z, status);
    });
  }
  if (status != kStatusGood) return;

  surface_styles();
  // Later cells paint over earlier ones, and nothing else hides the far side, so this order must
  // be kept.
  for (const auto& [ix, iy] : gs_3d_surface_cell_order(t, nxb, nyb)) {
    if (status != kStatusGood) break;
    GS_3DSUB(hs, nxb, nyb, heights, xs, ys, ix, iy, lines, z_colours, fill, level_scale,
             first_colour, last_colour, status);
  }
  // heights, xs and ys point to freed memory from here on.
  work.release_arrays();

  if (low_image && !from_above) image_plane(0.0f);
  if (top_image && from_above) image_plane(h);
  if (status != kStatusGood) return;
  // Must come before the front edges and axes, so that they are drawn over the finished image.
  // Using the caller's status lets a failure here be reported, which the destructor would not do.
  work.raster_off(status);

  if (box) {
    axes_style();
    auto vertical = [&](float x, float y) { GS_3LINE(x, y, 0.0f, x, y, h, status); };
    auto horizontal = [&](float xa, float ya, float xe, float ye) {
      GS_3LINE(xa, ya, 0.0f, xe, ye, 0.0f, status);
      GS_3LINE(xa, ya, h, xe, ye, h, status);
    };
    // Leaves out only the vertical edge at the far corner where the two walls meet: at 30 degrees
    // (x1, y1) is missing. Exactly on a boundary such as 90 all four are drawn.
    if (t <= 180.0f || t >= 270.0f) vertical(x0, y0);
    if (t <= 270.0f) vertical(x0, y1);
    if (t >= 90.0f) vertical(x1, y1);
    if (t <= 90.0f || t >= 180.0f) vertical(x1, y0);
    // The bottom and top edges on the sides opposite the walls: y0 and x0 at 30 degrees.
    if (t <= 90.0f || t >= 270.0f) horizontal(x0, y0, x1, y0);
    if (t <= 180.0f) horizontal(x0, y0, x0, y1);
    if (t >= 90.0f && t <= 270.0f) horizontal(x0, y1, x1, y1);
    if (t >= 180.0f) horizontal(x1, y0, x1, y1);
  }

  if (walls) {
    if (from_above) {
      // The x and y axes lie on the near bottom edges, opposite the walls, with ticks pointing
      // down. Seen from below they are not drawn.
      const float cx = (t > 90.0f && t < 270.0f) ? y1 : y0;
      GS_3LINAXIS(1, x0, x1, x0, x1, cx, 0.0f, 0.0f, 0.0f, -1.0f, enumerate, 2, 1, status);
      const float cy = t <= 180.0f ? x0 : x1;
      GS_3LINAXIS(2, y0, y1, y0, y1, cy, 0.0f, 0.0f, 0.0f, -1.0f, enumerate, 1, 3, status);
    }
    // The height axis stands at the free end of a wall, one corner away from where the walls meet,
    // with ticks pointing diagonally outwards. These starting values serve azimuths up to 90.
    float zx = x0, zy = y1, dx = -1.0f, dy = 1.0f;
    if (t > 90.0f && t <= 180.0f) {
      zx = x1, zy = y1, dx = 1.0f, dy = 1.0f;
    } else if (t > 180.0f && t < 270.0f) {
      zx = x1, zy = y0, dx = 1.0f, dy = -1.0f;
    } else if (t >= 270.0f) {
      zx = x0, zy = y0, dx = -1.0f, dy = -1.0f;
    }
    // The line runs over drawn heights 0 to h but is numbered zmin to zmax; under logarithmic
    // scaling these numbers are the logarithms.
    GS_3LINAXIS(3, 0.0f, h, zmin, zmax, zx, zy, dx, dy, 0.0f, enumerate, 3, 3, status);
  }
}

void GS_3DSURFACE(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                  const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine GS_3DSURFACE V0.3 ";
  // Checked here as well as in GS_3SURFACE, so that a bad region is refused before the window and
  // viewport are changed.
  if (!surface_arguments_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status))
    return;
  float xo = 0, yo = 0, zo = 0, rotation = 0, elevation = 0, distance = 0, wxmin = 0, wymin = 0,
        wxmax = 0, wymax = 0, height_scale = 1;
  GS_INQ_3DVIEW(xo, yo, zo, rotation, elevation, distance, wxmin, wymin, wxmax, wymax,
                height_scale, status);
  // Window and viewport must be set before GS_3SURFACE, which draws in whatever transformation is
  // current.
  OV_DATAWINDOW(wxmin, wymin, wxmax, wymax, status);
  float pxmin = 0, pymin = 0, pxmax = 0, pymax = 0;
  GS_INQ_GPP(pxmin, pymin, pxmax, pymax, status);
  OV_VIEWPORT(pxmin, pymin, pxmax, pymax, status);
  GS_3SURFACE(rotation, elevation, height_scale, xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm,
              ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
  if (status != kStatusGood) return;

  const GsTextStyle style = GS_TITLESTYLE;
  // Leaves before the transformation is switched, so there is nothing to restore on this path.
  if (!style.DRAWN) return;
  OV_UNITYTRANSFORM(true, status);
  float xscale = 1.0f, yscale = 1.0f;
  // Asked after the switch, so the text height is divided by the scale that applies to the title
  // and not by that of the view.
  OV_INQ_SCALING(xscale, yscale, status);
  if (yscale == 0.0f) yscale = 1.0f;
  GS_TEXTSTYLE(style.FONT, style.COLOUR, 0.02f * style.HEIGHT / yscale, style.WIDTH,
               style.SPACING, 0.0f, 2, 4, 0.0f, 1.0f, status);
  float page_w = 0.0f, page_h = 0.0f;
  OV_INQ_MAXPC(1, page_w, page_h, status);
  // Placed at half the page width and below the top edge by an amount that grows with the title
  // height: on a page 1 wide and 0.75 high, height 1 gives (0.5, 0.72).
  OV_TEXT(0.5f * page_w, page_h - 0.03f * style.HEIGHT, trim_right(title), status);
  // The view's own transformation again, so that what follows maps as before.
  int s = kStatusGood;
  OV_UNITYTRANSFORM(false, s);
}
