// The off-screen window device (see ov_device_memory.h).
#include "ov_device_memory.h"

#include <algorithm>

// Each drawing call is logged in calls_ and then passed to the OvPixelDevice version, which turns
// it into rows and comes back through put_span, invert_span and put_picture to write pixels_.
// Input runs the other way: the push functions append to events_ and read_event takes from its
// front. make_surface sets the size and the pixels together, because all index arithmetic relies
// on width_ matching pixels_. A successful open therefore comes before drawing.
bool OvMemoryDevice::open(int width, int height, std::string_view title) {
  if (width < 1 || height < 1) return false;
  make_surface(width, height);
  title_ = title;
  open_ = true;
  return true;
}

void OvMemoryDevice::close() { open_ = false; }

bool OvMemoryDevice::set_title(std::string_view title) {
  title_ = title;
  return true;
}

void OvMemoryDevice::client_size(int& width, int& height) {
  width = width_;
  height = height_;
}

// The new size is logged as a single point, and no exposure is queued, unlike in user_resize.
bool OvMemoryDevice::resize(int width, int height) {
  if (width < 1 || height < 1) return false;
  record("resize").points = {{width, height}};
  make_surface(width, height);
  return true;
}

// Repaints everything in the background colour, so no earlier picture survives; pixels are held
// row by row from the top.
void OvMemoryDevice::make_surface(int width, int height) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBackground);
  reset_clip();
}

// The clip, the queued events and the beep count stay as they were.
void OvMemoryDevice::wipe() {
  std::fill(pixels_.begin(), pixels_.end(), kBackground);
  calls_.clear();
}

void OvMemoryDevice::polyline(std::span<const OvPoint> points, std::uint32_t rgb, int width,
                              OvDash dash) {
  // The reference points into calls_, so it must be filled in before the next record, which may
  // move the elements.
  auto& call = record("polyline");
  call.points.assign(points.begin(), points.end());
  call.rgb = rgb;
  call.width = width;
  call.dash = dash;
  OvPixelDevice::polyline(points, rgb, width, dash);
}

void OvMemoryDevice::fill_polygon(std::span<const OvPoint> points, std::uint32_t rgb) {
  auto& call = record("fill_polygon");
  call.points.assign(points.begin(), points.end());
  call.rgb = rgb;
  OvPixelDevice::fill_polygon(points, rgb);
}

void OvMemoryDevice::arc(int left, int top, int right, int bottom, std::uint32_t rgb,
                         int width) {
  auto& call = record("arc");
  call.points = {{left, top}, {right, bottom}};
  call.rgb = rgb;
  call.width = width;
  // The base class draws the ring with its own polyline, not this override, so an arc is logged
  // once and adds no polyline entry.
  OvPixelDevice::arc(left, top, right, bottom, rgb, width);
}

void OvMemoryDevice::pixel(int x, int y, std::uint32_t rgb) {
  auto& call = record("pixel");
  call.points = {{x, y}};
  call.rgb = rgb;
  OvPixelDevice::pixel(x, y, rgb);
}

void OvMemoryDevice::text(int x, int y, std::string_view text, int height, int angle_tenths,
                          OvHAlign horizontal, OvVAlign vertical, std::uint32_t rgb, bool opaque,
                          std::uint32_t background) {
  auto& call = record("text");
  call.points = {{x, y}};
  call.rgb = rgb;
  // The cell height goes into the width field; alignment and background are not logged.
  call.width = height;
  call.angle = angle_tenths;
  call.text = text;
  OvPixelDevice::text(x, y, text, height, angle_tenths, horizontal, vertical, rgb, opaque,
                      background);
}

void OvMemoryDevice::set_clip(bool on, int left, int top, int right, int bottom) {
  auto& call = record("clip");
  call.points = {{left, top}, {right, bottom}};
  // width holds the on/off flag as 1 or 0.
  call.width = on ? 1 : 0;
  OvPixelDevice::set_clip(on, left, top, right, bottom);
}

void OvMemoryDevice::blit_indexed(int left, int top, int width, int height,
                                  const std::uint8_t* bits, int stride,
                                  std::span<const std::uint32_t, 256> palette) {
  auto& call = record("blit");
  call.points = {{left, top}};
  call.width = width;
  call.height = height;
  OvPixelDevice::blit_indexed(left, top, width, height, bits, stride, palette);
}

void OvMemoryDevice::invert_polygon(std::span<const OvPoint> points) {
  record("invert").points.assign(points.begin(), points.end());
  OvPixelDevice::invert_polygon(points);
}

void OvMemoryDevice::beep() {
  ++beeps_;
  record("beep");
}

// An empty queue gives kClosed to a waiting caller each time, without changing open_.
bool OvMemoryDevice::read_event(bool wait, OvDeviceEvent& event) {
  if (events_.empty()) {
    if (!wait) return false;
    event = OvDeviceEvent{.kind = OvEventKind::kClosed};
    return true;
  }
  event = events_.front().event;
  events_.pop_front();
  return true;
}

void OvMemoryDevice::drop_input() {
  // Only early clicks and keys go; with an early click, an early motion and a normal key queued,
  // the motion and the key remain in order.
  std::erase_if(events_, [](const Queued& q) {
    return q.early && (q.event.kind == OvEventKind::kButton || q.event.kind == OvEventKind::kKey);
  });
}

// Outside the surface the answer is the background colour, the same as an unpainted pixel.
std::uint32_t OvMemoryDevice::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBackground;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

int OvMemoryDevice::count(std::string_view op) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const OvDeviceCall& c) { return c.op == op; }));
}

void OvMemoryDevice::push_click(int x, int y, int button) {
  push({.kind = OvEventKind::kButton, .x = x, .y = y, .button = button});
}

void OvMemoryDevice::push_early_click(int x, int y, int button) {
  push_early({.kind = OvEventKind::kButton, .x = x, .y = y, .button = button});
}

void OvMemoryDevice::push_motion(int x, int y) {
  push({.kind = OvEventKind::kMotion, .x = x, .y = y});
}

void OvMemoryDevice::push_key(int key) { push({.kind = OvEventKind::kKey, .key = key}); }

void OvMemoryDevice::push_text(std::string_view text) {
  // The cast keeps codes non-negative: where char is signed, byte 219 would otherwise arrive as
  // -37, which is kOvKeyLeft.
  for (char c : text) push_key(static_cast<unsigned char>(c));
}

void OvMemoryDevice::push_expose() { push({.kind = OvEventKind::kExpose}); }

// The surface changes at once but the exposure joins the back of the queue, so events already
// waiting are read first.
void OvMemoryDevice::user_resize(int width, int height) {
  make_surface(width, height);
  push_expose();
}

// x1 is inclusive, and the caller has already cut the span to the surface. On a surface 10 wide, y
// 2 with x 3 to 5 fills elements 23 to 25.
void OvMemoryDevice::put_span(int y, int x0, int x1, std::uint32_t rgb) {
  auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
  std::fill(row + x0, row + x1 + 1, rgb & 0xFFFFFFu);
}

void OvMemoryDevice::invert_span(int y, int x0, int x1) {
  auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
  // Flipping all colour bits undoes itself, so inverting the same span again restores it.
  for (auto p = row + x0; p != row + x1 + 1; ++p) *p ^= 0xFFFFFFu;
}

void OvMemoryDevice::put_picture(int left, int top, int width, int height,
                                 const std::uint32_t* rgb) {
  // Source rows lie width apart but surface rows width_ apart, hence a copy per row; the rectangle
  // must already fit the surface.
  for (int r = 0; r < height; ++r) {
    std::copy(rgb + static_cast<std::ptrdiff_t>(r) * width,
              rgb + static_cast<std::ptrdiff_t>(r + 1) * width,
              pixels_.begin() + static_cast<std::ptrdiff_t>(top + r) * width_ + left);
  }
}
