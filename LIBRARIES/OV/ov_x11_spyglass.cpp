// Window back-end: the spy-glass, a magnified view of the image elements
// around the pointer drawn in a box of its own while an input loop waits,
// with the element's position and value at the window's top left corner.
#include <algorithm>
#include <cstdio>

#include "internal/ov_x11_state.h"
#include "io.h"
#include "ma.h"
#include "ov_x11.h"

void OV_X11_SPYGLASS(int mode, int xdim, int ydim, int xstart, int ystart, int xend, int yend,
                     const float data[], float ixmin, float iymin, float ixmax, float iymax,
                     float sxmin, float symin, float sxmax, float symax, int swidth, int sheight,
                     int& code) {
  auto& s = OV_X11_STATE;
  // Switched off, the spy-glass takes its position line with it.
  if (mode <= 0) ov_erase_box(s.spyglass_corner);
  s.spyglass_mode = mode;
  s.xmaxdat = xdim;
  s.ymaxdat = ydim;
  s.xstrelm = xstart;
  s.ystrelm = ystart;
  s.xendelm = xend;
  s.yendelm = yend;
  s.data_array = data;
  s.xmin_image = ixmin;
  s.ymin_image = iymin;
  s.xmax_image = ixmax;
  s.ymax_image = iymax;
  s.xmin_spyglass = sxmin;
  s.ymin_spyglass = symin;
  s.xmax_spyglass = sxmax;
  s.ymax_spyglass = symax;
  s.width_spyglass = swidth;
  s.height_spyglass = sheight;
  code = 0;
}

void ov_x11_draw_spyglass(int c, int r) {
  auto& s = OV_X11_STATE;
  OvDevice* device = s.device.get();
  if (device == nullptr || s.data_array == nullptr || s.xendelm < s.xstrelm ||
      s.yendelm < s.ystrelm || s.xstrelm < 1 || s.ystrelm < 1 || s.xendelm > s.xmaxdat ||
      s.yendelm > s.ymaxdat)
    return;
  const float px = static_cast<float>(c) / static_cast<float>(s.max_pixels);
  const float py = static_cast<float>(s.y_pixels - r) / static_cast<float>(s.max_pixels);
  if (px < s.xmin_image || px > s.xmax_image || py < s.ymin_image || py > s.ymax_image) return;
  if (!(s.xmax_image > s.xmin_image) || !(s.ymax_image > s.ymin_image)) return;

  // The element under the pointer (the far edge belongs to the last one).
  const int ix = std::min(
      s.xendelm, s.xstrelm + ov_trunc((px - s.xmin_image) / (s.xmax_image - s.xmin_image) *
                                      static_cast<float>(s.xendelm - s.xstrelm + 1)));
  const int iy = std::min(
      s.yendelm, s.ystrelm + ov_trunc((py - s.ymin_image) / (s.ymax_image - s.ymin_image) *
                                      static_cast<float>(s.yendelm - s.ystrelm + 1)));

  // The elements shown, limited to the region, and how much was cut.
  const int w = std::max(1, s.width_spyglass), h = std::max(1, s.height_spyglass);
  const int x0 = std::max(ix - w / 2, s.xstrelm), x1 = std::min(ix + w / 2, s.xendelm);
  const int y0 = std::max(iy - h / 2, s.ystrelm), y1 = std::min(iy + h / 2, s.yendelm);
  const int cut_left = x0 - (ix - w / 2), cut_right = (ix + w / 2) - x1;
  const int cut_bottom = y0 - (iy - h / 2), cut_top = (iy + h / 2) - y1;

  int status = kStatusGood;
  float low = 0.0f, high = 0.0f;
  MA_RMINMAX(s.xmaxdat, s.ymaxdat, s.data_array, x0, y0, x1, y1, low, high, status);
  if (status != kStatusGood) return;
  if (high - low < 1.0e-6f) high = low + 1.0f;
  if (s.log_zscaling) {
    if (low <= 0.0f) low = 1.0e-10f;
    if (high <= 1.0e-10f) high = 2.0e-10f;
  }

  const int left = ov_x11_column(s.xmin_spyglass), right = ov_x11_column(s.xmax_spyglass);
  const int top = ov_x11_row(s.ymax_spyglass), bottom = ov_x11_row(s.ymin_spyglass);
  if (x1 - x0 + 1 < w || y1 - y0 + 1 < h) {
    // Part of the box stays empty: clear it first.
    ov_x11_framed_box(left, top, right + 1, bottom + 1);
  }

  // The box shrinks in proportion to what was cut on each side.
  float bx0 = s.xmin_spyglass, bx1 = s.xmax_spyglass;
  float by0 = s.ymin_spyglass, by1 = s.ymax_spyglass;
  const float bw = s.xmax_spyglass - s.xmin_spyglass, bh = s.ymax_spyglass - s.ymin_spyglass;
  if (cut_right > 0) bx1 = s.xmin_spyglass + bw * static_cast<float>(w - cut_right) / w;
  if (cut_left > 0) bx0 = s.xmin_spyglass + bw * static_cast<float>(cut_left) / w;
  if (cut_top > 0) by1 = s.ymin_spyglass + bh * static_cast<float>(h - cut_top) / h;
  if (cut_bottom > 0) by0 = s.ymin_spyglass + bh * static_cast<float>(cut_bottom) / h;

  int code = 0;
  OV_X11_RMCA(false, bx0, by0, bx1, by1, s.xmaxdat, s.ymaxdat, x0, y0, x1 - x0 + 1, y1 - y0 + 1,
              s.data_array, nullptr, low, high, 1, code);

  // A one-pixel cross through the middle of the box.
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  ov_x11_invertline(left, cy, right, cy);
  ov_x11_invertline(cx, top, cx, bottom);

  // Position and value at the top left corner of the window, kept with the
  // picture under it until the spy-glass is switched off (taken again when
  // a picture drawn since has covered it).
  if (s.load_font) ov_x11_loadfont();
  int tw = 0, th = 0;
  device->text_extent("X=99999, Y=99999, I=-9.999999e-99", s.font_pixels, tw, th);
  OvKeptBox& kept = s.spyglass_corner;
  OvSavedWindow before;
  ov_save_window(before);
  if (kept.kept && ov_box_pixels(before, kept) != kept.drawn) kept.kept = false;
  if (!kept.kept) {
    kept.window_width = before.width;
    kept.window_height = before.height;
    kept.left = kept.top = 0;
    kept.right = std::min(tw + 4, before.width);
    kept.bottom = std::min(th + 4, before.height);
    kept.under = ov_box_pixels(before, kept);
  }
  const OvPoint corner[] = {{0, 0}, {tw + 3, 0}, {tw + 3, th + 3}, {0, th + 3}};
  device->fill_polygon(corner, s.brush_rgb);
  char text[96];
  std::snprintf(text, sizeof text, "X=%5i, Y=%5i, I=%g", ix, iy,
                static_cast<double>(s.data_array[ma_index(ix, iy, s.xmaxdat)]));
  device->text(1, 1, text, s.font_pixels, 0, OvHAlign::kLeft, OvVAlign::kTop, s.text_rgb, false,
               0);
  OvSavedWindow after;
  ov_save_window(after);
  kept.drawn = ov_box_pixels(after, kept);
  kept.kept = !kept.under.empty() && kept.under.size() == kept.drawn.size();
}
