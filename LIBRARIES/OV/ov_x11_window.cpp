// Window back-end: the window, its copy of the transformation, colours and
// clipping.  The window is an OvDevice chosen by ov_select_device().
#include <algorithm>
#include <cmath>
#include <ostream>

#include "internal/ov_x11_state.h"
#include "io.h"
#include "ov_device_memory.h"
#include "ov_device_x11.h"
#include "ov_kept_box.h"
#include "ov_text_face.h"
#include "ov_x11.h"

// Maps data coordinates to device pixels with one linear scale and offset per axis, and keeps the
// state that the drawing code reads. Opening a window sets the defaults, makes the device and
// takes its real size. A new transformation or size recomputes the scale, which column, row and
// clipping conversions then use. Small overlays are removed without redrawing: the surface is
// copied before and after drawing, the changed rectangle is kept, and its old pixels go back only
// if nothing has covered it since.
OvX11State OV_X11_STATE;

namespace {

// Pixel scale and offset from the stored data window and viewport.
bool compute_scaling() {
  auto& s = OV_X11_STATE;
  // A data window of zero width or height would divide by zero; the previous scale and offset then
  // stay in force.
  if (s.x_max_wc == s.x_min_wc || s.y_max_wc == s.y_min_wc) return false;
  // Both axes use the longer side, so a viewport unit has the same length across and up. With 800
  // by 600 pixels, viewport 0 to 1 and data 0 to 100, both scales are 8: x = 50 falls on column
  // 400, and y = 75 already reaches the top.
  const float m = static_cast<float>(s.max_pixels);
  s.x_scale = (s.x_max_uc - s.x_min_uc) * m / (s.x_max_wc - s.x_min_wc);
  s.x_offset = m * s.x_min_uc - s.x_scale * s.x_min_wc;
  s.y_scale = (s.y_max_uc - s.y_min_uc) * m / (s.y_max_wc - s.y_min_wc);
  s.y_offset = m * s.y_min_uc - s.y_scale * s.y_min_wc;
  return true;
}

}  // namespace

void ov_select_device(OvDeviceKind kind) { OV_X11_STATE.kind = kind; }

OvDevice* ov_window_device() { return OV_X11_STATE.device.get(); }

// An empty pixel list marks a failed save, and the restoring and comparing functions below test
// for it. The second reset drops whatever a failed copy may have left behind.
void ov_save_window(OvSavedWindow& saved) {
  saved = OvSavedWindow{};
  const OvDevice* device = ov_window_device();
  if (device == nullptr || !device->copy_surface(saved.width, saved.height, saved.rgb))
    saved = OvSavedWindow{};
}

void ov_restore_window(const OvSavedWindow& saved) {
  OvDevice* device = ov_window_device();
  if (device == nullptr || saved.rgb.empty()) return;
  if (device->restore_surface(saved.width, saved.height, saved.rgb)) OV_X11_UPDATE();
}

// Copies the box row by row from the top, with right and bottom exclusive. A window of another
// size gives an empty list, so a box kept before a resize does not match any more.
std::vector<std::uint32_t> ov_box_pixels(const OvSavedWindow& w, const OvKeptBox& box) {
  std::vector<std::uint32_t> out;
  if (w.width != box.window_width || w.height != box.window_height ||
      w.rgb.size() != static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height))
    return out;
  for (int row = box.top; row < box.bottom; ++row)
    for (int col = box.left; col < box.right; ++col)
      out.push_back(w.rgb[static_cast<std::size_t>(row) * static_cast<std::size_t>(w.width) +
                          static_cast<std::size_t>(col)]);
  return out;
}

// Finds the smallest rectangle holding each pixel that differs between the two copies, and keeps
// its contents from both.
void ov_keep_box(const OvSavedWindow& before, const OvSavedWindow& after, OvKeptBox& box) {
  box = OvKeptBox{};
  if (before.rgb.empty() || before.width != after.width || before.height != after.height ||
      before.rgb.size() != after.rgb.size())
    return;
  // These starting values lie outside the window on the opposite sides, so the first differing
  // pixel sets all four edges. A right edge still at -1 means that nothing changed, and the box
  // stays unkept.
  int left = before.width, top = before.height, right = -1, bottom = -1;
  for (int row = 0; row < before.height; ++row)
    for (int col = 0; col < before.width; ++col) {
      const std::size_t k =
          static_cast<std::size_t>(row) * static_cast<std::size_t>(before.width) +
          static_cast<std::size_t>(col);
      if (before.rgb[k] == after.rgb[k]) continue;
      left = std::min(left, col);
      right = std::max(right, col);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  if (right < 0) return;
  box.window_width = before.width;
  box.window_height = before.height;
  box.left = left;
  box.top = top;
  // The edges become exclusive: changes in columns 3 to 7 give left 3 and right 8, five columns.
  box.right = right + 1;
  box.bottom = bottom + 1;
  box.under = ov_box_pixels(before, box);
  box.drawn = ov_box_pixels(after, box);
  box.kept = true;
}

void ov_erase_box(OvKeptBox& box, OvSavedWindow& now) {
  if (!box.kept) return;
  // The flag is dropped before the comparison, so a box that has been drawn over is forgotten
  // rather than tried again later.
  box.kept = false;
  // Putting the old pixels back over a newer picture would damage it, so the box must still look
  // exactly as it was drawn.
  if (now.rgb.empty() || ov_box_pixels(now, box) != box.drawn || box.drawn.empty()) return;
  // K runs through the kept pixels in the row order used by ov_box_pixels. NOW is changed as well,
  // so the caller's copy agrees with the restored window.
  std::size_t k = 0;
  for (int row = box.top; row < box.bottom; ++row)
    for (int col = box.left; col < box.right; ++col)
      now.rgb[static_cast<std::size_t>(row) * static_cast<std::size_t>(now.width) +
              static_cast<std::size_t>(col)] = box.under[k++];
  ov_restore_window(now);
}

void ov_erase_box(OvKeptBox& box) {
  if (!box.kept) return;
  OvSavedWindow now;
  ov_save_window(now);
  ov_erase_box(box, now);
}

std::unique_ptr<OvDevice> ov_make_device(OvDeviceKind kind) {
  if (kind == OvDeviceKind::kMemory) return std::make_unique<OvMemoryDevice>();
  return ov_make_x11_device();
}

// Cuts towards zero, 2.9 to 2 and -2.9 to -2. The limits come first because converting a double
// outside the range of int is undefined in C++.
int ov_trunc(double value) {
  constexpr double kLimit = 1.0e9;
  if (!(value > -kLimit)) return -static_cast<int>(kLimit);  // NaN too
  if (value > kLimit) return static_cast<int>(kLimit);
  return static_cast<int>(value);
}

int ov_x11_column(float x) {
  const auto& s = OV_X11_STATE;
  return ov_trunc(s.x_scale * x + s.x_offset);
}

// Subtracts before cutting, whereas ov_x11_text_row cuts first, so the two can differ by a pixel.
// At 600 rows and a height of 100.5 this gives 499 and the other 500; they are not
// interchangeable.
int ov_x11_row(float y) {
  const auto& s = OV_X11_STATE;
  return ov_trunc(static_cast<float>(s.y_pixels) - (s.y_scale * y + s.y_offset));
}

int ov_x11_text_row(float y) {
  const auto& s = OV_X11_STATE;
  return s.y_pixels - ov_trunc(s.y_scale * y + s.y_offset);
}

std::uint32_t ov_x11_colour(int index) {
  return OV_X11_STATE.colours[static_cast<std::size_t>(std::clamp(index, 0, 255))];
}

void ov_x11_pen_rule() {
  auto& s = OV_X11_STATE;
  // A thin solid line in colour 1 is black whatever the colour table holds at entry 1, and a width
  // of 0 becomes one pixel.
  if (s.line_style == 0 && s.line_width_pixels < 2 && s.line_colour == 1) {
    s.line_pen = OvPen{0x000000u, 1, OvDash::kSolid};  // the stock black pen
    return;
  }
  static constexpr OvDash kDashes[] = {OvDash::kSolid, OvDash::kDash, OvDash::kDot,
                                       OvDash::kDashDot};
  s.line_pen = OvPen{ov_x11_colour(s.line_colour), s.line_width_pixels,
                     kDashes[std::clamp(s.line_style, 0, 3)]};
}

// One width unit is a pixel on a 1500-pixel side, rounded to nearest. On 800 pixels width 1 gives
// 1; on 600 it gives 0, which callers must allow for.
int ov_x11_width_pixels(float width) {
  return ov_trunc(OV_X11_STATE.max_pixels * width / 1500.0f + 0.5f);
}

void ov_x11_set_marker_pen() {
  auto& s = OV_X11_STATE;
  s.marker_pen = OvPen{ov_x11_colour(s.marker_colour), s.marker_width_pixels, OvDash::kSolid};
}

// The sizes must be stored first, since scaling and widths read them, and each width must be set
// before its pen is built.
void ov_x11_apply_size(int width, int height) {
  auto& s = OV_X11_STATE;
  s.x_pixels = width;
  s.y_pixels = height;
  s.max_pixels = std::max(width, height);
  compute_scaling();
  // Every size-dependent attribute is applied again, so that nothing is
  // drawn in the sizes of the old window.
  s.line_width_pixels = ov_x11_width_pixels(s.line_width);
  ov_x11_pen_rule();
  s.marker_width_pixels = std::max(1, ov_x11_width_pixels(s.marker_width));
  ov_x11_set_marker_pen();
  // The font is only marked here; the next drawing of text that finds the flag set loads it.
  s.load_font = true;
}

void OV_X11_OPEN(int orientation, int /*first*/, int /*second*/, int width, int height,
                 int& code) {
  auto& s = OV_X11_STATE;
  // Only one window exists at a time, so an open one is closed before the state is reset.
  if (s.device) OV_X11_CLOSE();
  // Initial values of a new window.
  s.format = orientation;
  s.line_width = 1.0f;
  s.marker_width = 1.0f;
  s.marker_type = 5;
  s.marker_scale = 1.0f;
  s.marker_colour = 1;
  s.marker_width_pixels = 0;
  s.fill_colour = 2;
  s.text_colour = 1;
  s.font_height = 0.016666668f;
  s.text_angle = 0.0;
  s.horizontal = s.vertical = 0;
  s.load_font = true;
  s.x_min_wc = s.y_min_wc = s.x_min_uc = s.y_min_uc = 0.0f;
  s.x_max_wc = s.y_max_wc = s.x_max_uc = s.y_max_uc = 1.0f;
  s.colours.fill(0x000000u);
  s.colours[0] = 0xFFFFFFu;
  s.colours[1] = 0x000000u;
  s.min_index = 1;
  s.max_index = 255;
  s.min_image = 9;
  s.max_image = 255;
  s.rubberband_mode = 0;
  s.spyglass_mode = 0;
  s.spyglass_corner = OvKeptBox{};
  s.data_array = nullptr;
  s.max_pixels = std::max(width, height);
  // The text face is opened once, at the first window (a missing font file
  // is reported then, and text falls back to the stroke font).
  ov_text_face_ready();

  s.device = ov_make_device(s.kind);
  if (!s.device || !s.device->open(width, height, "Orvane Window")) {
    s.device.reset();
    code = 1;
    return;
  }
  // The device may grant another size than requested, and rows are counted down from this real
  // height.
  s.device->client_size(s.x_pixels, s.y_pixels);
  compute_scaling();
  // Device set-up: solid one-pixel lines of colour 1, markers in colour 1,
  // the white brush, text in colour 1.
  s.line_colour = 1;
  s.line_style = 0;
  s.old_line_style = 1;
  s.line_width_pixels = 1;
  ov_x11_pen_rule();
  ov_x11_set_marker_pen();  // colour 1, width 0 as set above
  s.brush_rgb = 0xFFFFFFu;
  s.text_rgb = ov_x11_colour(1);
  s.crosshair_drawn = s.rubberband_drawn = false;
  code = 0;
}

void OV_X11_CLOSE() {
  auto& s = OV_X11_STATE;
  if (!s.device) return;
  s.device->close();
  s.device.reset();
  s.crosshair_drawn = s.rubberband_drawn = false;
}

void OV_X11_UPDATE() {
  if (OV_X11_STATE.device) OV_X11_STATE.device->show();
}

void OV_X11_SET_UPDATE(int& code) { code = 0; }

void OV_X11_CLEAR(int& code) {
  OV_X11_STATE.crosshair_drawn = false;
  OV_X11_STATE.rubberband_drawn = false;
  code = 0;
}

void OV_X11_TITLE(int& code, std::string_view text) {
  code = 0;
  if (!OV_X11_STATE.device || !OV_X11_STATE.device->set_title(text)) {
    io_console_line("ERROR: SetWindowText failed: Error code = 0");
    code = -1;
  }
}

void OV_X11_INQ_SIZE(int& width, int& height, int& code) {
  width = OV_X11_STATE.x_pixels;
  height = OV_X11_STATE.y_pixels;
  code = 0;
}

void OV_X11_INQ_COLOURMAPPING(int& mapping, int& depth, int& code) {
  mapping = 2;
  depth = 0;
  code = 0;
}

void OV_X11_COLOURRANGE(int& mindraw, int& maxdraw, int& minimage, int& maximage) {
  const auto& s = OV_X11_STATE;
  mindraw = s.min_index;
  maxdraw = s.max_index;
  minimage = s.min_image;
  maximage = s.max_image;
}

void OV_X11_COLOURMAP(int /*maxdraw*/, int start, int end,
                      const std::array<std::array<float, 3>, 256>& table, int minimage,
                      int maximage, int& code) {
  auto& s = OV_X11_STATE;
  if (end > 255 || start < 0 || minimage < 0 || maximage > 255) {
    code = 1;
    return;
  }
  // The range check above comes first, so a refused call leaves both the image range and the table
  // as they were.
  s.min_image = minimage;
  s.max_image = maximage;
  s.base_index = start;
  auto byte = [](float value) {
    return static_cast<std::uint32_t>(std::clamp(ov_trunc(255.0f * value), 0, 255));
  };
  // Components from 0 to 1 are scaled, clamped and packed as red, green, blue: (1, 0.5, 0) becomes
  // 0xFF7F00. Entries outside START to END keep their colours.
  for (int i = start; i <= end; ++i) {
    const auto& c = table[static_cast<std::size_t>(i)];
    s.colours[static_cast<std::size_t>(i)] = byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
  }
  code = 0;
}

void OV_X11_TRANSFORM(float xmin, float ymin, float xmax, float ymax, float vxmin, float vymin,
                      float vxmax, float vymax, int& code) {
  auto& s = OV_X11_STATE;
  s.x_min_wc = xmin;
  s.y_min_wc = ymin;
  s.x_max_wc = xmax;
  s.y_max_wc = ymax;
  s.x_min_uc = vxmin;
  s.y_min_uc = vymin;
  s.x_max_uc = vxmax;
  s.y_max_uc = vymax;
  // On failure the new limits are stored all the same, but pixels are still computed with the
  // former scale.
  code = compute_scaling() ? 0 : 1;
}

void OV_X11_CLIP(bool clip, float xmin, float ymin, float xmax, float ymax, int& code) {
  code = 0;
  if (!OV_X11_STATE.device) return;
  if (!clip) {
    OV_X11_STATE.device->set_clip(false, 0, 0, 0, 0);
    return;
  }
  // Rows count downwards, so YMAX gives the top edge. Pictures are placed with the same row
  // function.
  OV_X11_STATE.device->set_clip(true, ov_x11_column(xmin), ov_x11_text_row(ymax),
                                ov_x11_column(xmax), ov_x11_text_row(ymin));
}
