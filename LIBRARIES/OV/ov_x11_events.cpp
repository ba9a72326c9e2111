// Window back-end: the input loops, the line editor and its history, the
// cross-hair and rubber band, and re-creation after a resize.
//
// Events are read only here.  While waiting, every pointer move redraws a
// full-window cross-hair and the rubber band by inverting pixels (so that
// drawing them again erases them) and, when on, the spy-glass; both marks
// are always erased before returning.  An exposure checks the window's size
// and re-creates it at the page's aspect ratio when the user changed it.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "internal/ov_x11_state.h"
#include "io.h"
#include "ov_x11.h"

namespace {

OvDevice* device() { return OV_X11_STATE.device.get(); }

// Inverts the cross-hair at the remembered position and the band to it.
void invert_marks(bool crosshair, bool band) {
  auto& s = OV_X11_STATE;
  const int c = s.cross_x, r = s.cross_y;
  if (crosshair) {
    ov_x11_invertline(c, 0, c, s.y_pixels);
    ov_x11_invertline(0, r, s.x_pixels, r);
  }
  if (band && s.rubberband_mode == 1) ov_x11_invertline(s.anchor_x, s.anchor_y, c, r);
  if (band && s.rubberband_mode == 2) {
    // The cross-hair closes the box.
    ov_x11_invertline(s.anchor_x, s.anchor_y, c, s.anchor_y);
    ov_x11_invertline(s.anchor_x, s.anchor_y, s.anchor_x, r);
  }
}

void erase_marks() {
  auto& s = OV_X11_STATE;
  if (s.crosshair_drawn || s.rubberband_drawn) invert_marks(s.crosshair_drawn, s.rubberband_drawn);
  s.crosshair_drawn = s.rubberband_drawn = false;
}

void start_wait() {
  auto& s = OV_X11_STATE;
  s.crosshair_drawn = s.rubberband_drawn = false;
  if (s.rubberband_mode == 1 || s.rubberband_mode == 2) {
    s.anchor_x = ov_x11_column(s.rubberband_x);
    s.anchor_y = ov_x11_row(s.rubberband_y);
  }
}

void on_motion(int c, int r) {
  auto& s = OV_X11_STATE;
  erase_marks();
  if (s.spyglass_mode > 0) ov_x11_draw_spyglass(c, r);
  s.cross_x = c;
  s.cross_y = r;
  const bool band = s.rubberband_mode == 1 || s.rubberband_mode == 2;
  invert_marks(true, band);
  s.crosshair_drawn = true;
  s.rubberband_drawn = band;
}

// An exposure: follows a change of size; true when it ends the wait.
bool on_expose(int mode) {
  auto& s = OV_X11_STATE;
  int width = 0, height = 0;
  device()->client_size(width, height);
  if (width != s.x_pixels || height != s.y_pixels) ov_x11_resize(width, height);
  return mode >= 1;
}

void page_position(const OvDeviceEvent& e, float& x, float& y) {
  const auto& s = OV_X11_STATE;
  x = static_cast<float>(e.x) / static_cast<float>(s.max_pixels);
  y = static_cast<float>(s.y_pixels - e.y) / static_cast<float>(s.max_pixels);
}

// The line being edited: TEXT and the cursor, the position (1-based) of the
// character before which typing inserts.
struct LineEditor {
  std::string text;
  int cursor = 1;
  int browse = 0;  // how far back in the history

  void load(int entry) {
    auto& s = OV_X11_STATE;
    if (entry < 0) entry += kOvHistoryLines;
    text = s.history[static_cast<std::size_t>(entry)];
    cursor = static_cast<int>(text.size()) + 1;
  }
  void clear() {
    text.clear();
    cursor = 1;
  }
  // A key other than Enter or Tab.
  void key(int code) {
    auto& s = OV_X11_STATE;
    const int end = static_cast<int>(text.size());
    switch (code) {
      case kOvKeyLeft:
        if (cursor > 1) --cursor; else device()->beep();
        return;
      case kOvKeyRight:
        if (cursor <= end) ++cursor; else device()->beep();
        return;
      case kOvKeyUp:
        if (browse < s.num_history) {
          ++browse;
          load(s.history_pointer - browse);
        } else {
          device()->beep();
        }
        return;
      case kOvKeyDown:
        if (browse >= 2) {
          --browse;
          load(s.history_pointer - browse);
        } else {
          // Below the newest entry: an empty line; the place in the
          // history is kept.
          clear();
        }
        return;
      default: break;
    }
    if (code >= 32 && code <= 126) {
      if (end < kOvLineLength) {
        text.insert(static_cast<std::size_t>(cursor - 1), 1, static_cast<char>(code));
        ++cursor;
      } else {
        device()->beep();
      }
    } else if (code == 8 || code == 127) {
      if (cursor > 1) {
        text.erase(static_cast<std::size_t>(cursor - 2), 1);
        --cursor;
      } else {
        device()->beep();
      }
    }
    // Any other code (a control key such as Ctrl-A) does nothing.
  }
};

// Stores an entered line unless it is empty or repeats the newest entry.
void remember(const std::string& line) {
  auto& s = OV_X11_STATE;
  if (line.empty()) return;
  if (s.num_history > 0 && s.history[static_cast<std::size_t>(s.history_pointer - 1)] == line)
    return;
  s.num_history = std::min(s.num_history + 1, kOvHistoryLines);
  s.history_pointer = s.history_pointer % kOvHistoryLines + 1;
  s.history[static_cast<std::size_t>(s.history_pointer - 1)] = line;
}

void text_at(int x, int y, std::string_view text, bool opaque) {
  const auto& s = OV_X11_STATE;
  device()->text(x, y, text, s.font_pixels, s.font_angle, OvHAlign::kLeft, OvVAlign::kBottom,
                 s.text_rgb, opaque, 0xFFFFFFu);
}

int text_width(std::string_view text) {
  int width = 0, cell = 0;
  device()->text_extent(text, OV_X11_STATE.font_pixels, width, cell);
  return width;
}

// The prompt box: filled with the brush, outlined with the line pen, the
// prompt in its upper half and the line below with the cursor shown as the
// character under it on a white ground (an underscore at the end).  A line
// wider than the box is scrolled: it shows from its start while the cursor
// is within the box's width of it, else the cursor's character stands at
// the box's right margin; what lies beyond the margin is not drawn.
void draw_prompt(std::string_view prompt, const LineEditor& line, float xmin, float ymin,
                 float xmax, float ymax) {
  auto& s = OV_X11_STATE;
  const int l = ov_x11_column(xmin), b = ov_x11_row(ymin);
  const int r = ov_x11_column(xmax), t = ov_x11_row(ymax);
  const int h = t - b;
  ov_x11_framed_box(l, t, r, b);
  if (s.load_font) ov_x11_loadfont();
  const int x0 = l + (r - l) / 50;
  const int right = r - (r - l) / 50;
  // (5 * h in 64 bits: a box far larger than the window must not overflow.)
  if (!prompt.empty()) text_at(x0, b + static_cast<int>(5LL * h / 9), prompt, false);
  const int y = b + h / 9;
  const auto split = static_cast<std::size_t>(line.cursor - 1);
  const std::string_view all = line.text;
  const std::string_view under = split < all.size() ? all.substr(split, 1) : "_";
  const int under_width = text_width(under);
  std::size_t first = 0;
  while (first < split && x0 + text_width(all.substr(first, split - first)) + under_width > right)
    ++first;
  const std::string_view before = all.substr(first, split - first);
  std::string_view after = split < all.size() ? all.substr(split + 1) : "";
  int x = x0;
  if (!before.empty()) text_at(x, y, before, false);
  x += text_width(before);
  text_at(x, y, under, true);
  x += under_width;
  while (!after.empty() && x + text_width(after) > right) after.remove_suffix(1);
  if (!after.empty()) text_at(x, y, after, false);
}

}  // namespace

void ov_x11_invertline(int x1, int y1, int x2, int y2) {
  const OvPoint polygon[] = {{x1, y1}, {x2, y2}, {x2 + 1, y2 + 1}, {x1 + 1, y1 + 1}};
  device()->invert_polygon(polygon);
}

void ov_x11_resize(int width, int height) {
  auto& s = OV_X11_STATE;
  constexpr double kLong = 1.414214, kShort = 0.7071065623731627;
  int w = width, h = height;
  if (s.format == 2) {
    const double ratio = static_cast<double>(width) / height;
    if (ratio > kLong) w = ov_trunc(height * kLong + 0.5);
    if (ratio < kLong) h = ov_trunc(width * kShort + 0.5);
  } else {
    const double ratio = static_cast<double>(height) / width;
    if (ratio > kLong) h = ov_trunc(width * kLong + 0.5);
    if (ratio < kLong) w = ov_trunc(height * kShort + 0.5);
  }
  if (w != width || h != height) device()->resize(std::max(w, 1), std::max(h, 1));
  int now_w = 0, now_h = 0;
  device()->client_size(now_w, now_h);
  ov_x11_apply_size(now_w, now_h);
  s.crosshair_drawn = s.rubberband_drawn = false;
}

void OV_X11_DROP_INPUT() {
  if (device()) device()->drop_input();
}

void OV_X11_COORDINATE(int mode, int& type, float& x, float& y, int& code) {
  code = 0;
  if (!device()) {
    code = 1;
    return;
  }
  start_wait();
  for (bool waiting = true; waiting;) {
    OvDeviceEvent e;
    if (!device()->read_event(mode != 10, e)) {
      type = -1;
      break;
    }
    switch (e.kind) {
      case OvEventKind::kExpose:
        if (on_expose(mode)) {
          type = 1;
          waiting = false;
        }
        break;
      case OvEventKind::kMotion: on_motion(e.x, e.y); break;
      case OvEventKind::kButton:
        type = 0;
        page_position(e, x, y);
        waiting = false;
        break;
      case OvEventKind::kKey: break;
      case OvEventKind::kClosed:
        code = 1;
        waiting = false;
        break;
    }
  }
  erase_marks();
}

void OV_X11_EVENT(int mode, bool showprompt, std::string_view prompt, bool keep, int usedlength,
                  float xmin, float ymin, float xmax, float ymax, int& event, int& /*eventwkid*/,
                  int& code, float& x, float& y, std::string& string) {
  code = 0;
  if (!device()) {
    code = 1;
    return;
  }
  LineEditor line;
  event = -1;
  if (keep) {
    line.text = string.substr(0, static_cast<std::size_t>(
                                     std::clamp(usedlength, 0, kOvLineLength)));
    line.cursor = static_cast<int>(line.text.size()) + 1;
  }
  start_wait();
  bool changed = true;
  for (bool waiting = true; waiting;) {
    if (showprompt && changed) {
      // The prompt is drawn over the marks: take them away first.
      erase_marks();
      draw_prompt(prompt, line, xmin, ymin, xmax, ymax);
    }
    changed = false;
    OvDeviceEvent e;
    if (!device()->read_event(mode != 10, e)) {
      event = -1;
      break;
    }
    switch (e.kind) {
      case OvEventKind::kExpose:
        changed = true;
        if (on_expose(mode)) {
          event = 1;
          waiting = false;
        }
        break;
      case OvEventKind::kMotion: on_motion(e.x, e.y); break;
      case OvEventKind::kButton:
        event = 0;
        page_position(e, x, y);
        waiting = false;
        break;
      case OvEventKind::kKey:
        if (e.key == 13 || e.key == 10) {
          event = 2;
          waiting = false;
        } else if (e.key == 9) {
          event = 3;
          waiting = false;
        } else {
          line.key(e.key);
          changed = true;
        }
        break;
      case OvEventKind::kClosed:
        code = 1;
        waiting = false;
        break;
    }
  }
  erase_marks();
  string = line.text;
  // Only a line the user finished (Enter, Tab or a click) goes into the
  // history, not what stood in the box when a poll or an exposure ended the wait.
  if (code == 0 && (event == 0 || event == 2 || event == 3)) remember(line.text);
}

void OV_X11_RUBBERBAND(int mode, float x, float y) {
  auto& s = OV_X11_STATE;
  s.rubberband_mode = mode;
  s.rubberband_x = x;
  s.rubberband_y = y;
  s.rubberband_drawn = false;
}
