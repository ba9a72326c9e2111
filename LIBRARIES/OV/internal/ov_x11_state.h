// The window back-end's own state (one window at a time) and the helpers
// its files share.  Not part of the library's interface; the tests of the
// back-end read it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ov_device.h"
#include "ov_kept_box.h"

inline constexpr int kOvHistoryLines = 40;
inline constexpr int kOvLineLength = 257;  // characters of the edited line

// A pen: colour, width in pixels (0 and 1 one pixel), dash style.
struct OvPen {
  std::uint32_t rgb = 0;
  int width = 1;
  OvDash dash = OvDash::kSolid;
};

struct OvX11State {
  // Device.
  OvDeviceKind kind = OvDeviceKind::kAuto;
  std::unique_ptr<OvDevice> device;
  int x_pixels = 0, y_pixels = 0, max_pixels = 0;
  int format = 1;  // 1 portrait, 2 landscape

  // Copy of the transformation and its pixel scale and offset.
  float x_min_wc = 0, y_min_wc = 0, x_max_wc = 1, y_max_wc = 1;
  float x_min_uc = 0, y_min_uc = 0, x_max_uc = 1, y_max_uc = 1;
  float x_scale = 0, x_offset = 0, y_scale = 0, y_offset = 0;

  // Colours: packed 0xRRGGBB of every index (lines, markers, text, fills
  // above 8, and the colour table of every picture).
  std::array<std::uint32_t, 256> colours{};
  int min_index = 1, max_index = 255, min_image = 9, max_image = 255, base_index = 0;
  bool log_zscaling = false;

  // Lines.
  int line_colour = 1;
  int line_style = 0;      // 0 solid, 1 dash, 2 dot, 3 dash-dot
  int old_line_style = 1;  // the last style code received
  float line_width = 1.0f;
  int line_width_pixels = 1;
  OvPen line_pen;  // the pen lines are drawn with

  // Markers.
  int marker_type = 5, marker_colour = 1;
  float marker_scale = 1.0f, marker_width = 1.0f;
  int marker_width_pixels = 0;
  OvPen marker_pen;

  // Fill: the colour index and the colour of the brush selected for it.
  int fill_colour = 2;
  std::uint32_t brush_rgb = 0xFFFFFFu;

  // Text.
  float font_height = 1.0f / 60.0f;  // page units
  double text_angle = 0.0;           // radians
  int text_colour = 1;
  std::uint32_t text_rgb = 0;
  int horizontal = 0, vertical = 0;
  bool load_font = true;  // a font must be chosen before the next text
  int font_pixels = 10;   // the chosen font: cell height in pixels ...
  int font_angle = 0;     // ... and angle in tenths of a degree

  // Input: cross-hair, rubber band, spy-glass.
  bool crosshair_drawn = false, rubberband_drawn = false;
  int cross_x = 0, cross_y = 0;    // where the cross-hair is drawn
  int anchor_x = 0, anchor_y = 0;  // the band's anchor in pixels
  int rubberband_mode = 0;
  float rubberband_x = 0, rubberband_y = 0;
  int spyglass_mode = 0;
  int xmaxdat = 0, ymaxdat = 0, xstrelm = 0, ystrelm = 0, xendelm = 0, yendelm = 0;
  const float* data_array = nullptr;
  float xmin_image = 0, ymin_image = 0, xmax_image = 0, ymax_image = 0;
  float xmin_spyglass = 0, ymin_spyglass = 0, xmax_spyglass = 0, ymax_spyglass = 0;
  int width_spyglass = 0, height_spyglass = 0;
  OvKeptBox spyglass_corner;  // the position line at the top left corner

  // History of entered lines (kept for the whole run): entry k (0-based),
  // history_pointer the newest entry (1..40), num_history how many.
  std::array<std::string, kOvHistoryLines> history;
  int num_history = 0;
  int history_pointer = 0;
};
extern OvX11State OV_X11_STATE;

// Real to pixel by truncation toward zero, kept inside the int range.
int ov_trunc(double value);
// Pixel column of world X; row of world Y as polylines count it
// (truncate(height - scaled)) and as text, clips and pictures count it
// (height - truncate(scaled)).
int ov_x11_column(float x);
int ov_x11_row(float y);
int ov_x11_text_row(float y);
// The line pen by the pen rule (black one-pixel pen for solid thin lines of
// colour 1, else style, width and colour of the line).
void ov_x11_pen_rule();
// Pixels of a pen WIDTH (in widths of the thinnest line) in the current
// window size.
int ov_x11_width_pixels(float width);
// The marker pen: the marker colour and marker width, solid.
void ov_x11_set_marker_pen();
// The colour of a drawing index (index -1 and 0 both give entry 0).
std::uint32_t ov_x11_colour(int index);
// Chooses the font for the pending height and angle.
void ov_x11_loadfont();
// Recomputes the size, scale and every size-dependent attribute after the
// window changed size.
void ov_x11_apply_size(int width, int height);
// Fills pixels LEFT..RIGHT-1 by TOP..BOTTOM-1 with the brush and outlines
// them with the line pen (a box for the prompt or the spy-glass).
void ov_x11_framed_box(int left, int top, int right, int bottom);
// Inverts the one-pixel line from (X1, Y1) to (X2, Y2) (twice restores it).
void ov_x11_invertline(int x1, int y1, int x2, int y2);
// Draws the spy-glass for the pointer at pixel (C, R).
void ov_x11_draw_spyglass(int c, int r);
// Re-creates the window at the page's aspect ratio after the user gave it
// WIDTH by HEIGHT pixels.
void ov_x11_resize(int width, int height);
