// The window device over Xlib.
//
// One top-level window of class "OV" on the default screen, drawn in
// directly.  A part of the window another window has uncovered is painted
// again at once from the copy of the picture kept on this side (below), so
// that whatever was up (a question, a box over the picture) is back before
// anything else happens; the exposure is reported all the same, and the
// back-end's caller may draw again.  Every primitive is turned into pixel spans by
// OvPixelDevice, so the window shows exactly what the off-screen device
// holds; spans of one colour are sent as one batch of rectangles, pictures
// with one XPutImage.  Only TrueColor and DirectColor visuals are used.
// A copy of what was drawn is kept on this side, so that anti-aliased text
// is blended onto the same colours as on the off-screen device without
// reading the screen back.
#include "ov_device_x11.h"

#if __has_include(<X11/Xlib.h>)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "ov_device_pixels.h"

namespace {

// Xlib's default error handler ends the program; a failed request here
// (for example on a window the user has just closed) is not worth that.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

struct ChannelShift {
  int shift = 0;  // position of the channel's lowest bit
  int bits = 0;   // number of bits
};

ChannelShift channel_of(unsigned long mask) {
  ChannelShift c;
  if (mask == 0) return c;
  while (((mask >> c.shift) & 1ul) == 0) ++c.shift;
  while (((mask >> (c.shift + c.bits)) & 1ul) != 0) ++c.bits;
  return c;
}

class X11Device final : public OvPixelDevice {
 public:
  ~X11Device() override { close(); }

  bool open(int width, int height, std::string_view title) override;
  void close() override;
  bool set_title(std::string_view title) override;
  void client_size(int& width, int& height) override;
  bool resize(int width, int height) override;
  void show() override;
  void beep() override;
  bool read_event(bool wait, OvDeviceEvent& event) override;
  void drop_input() override;

  Window window() const { return window_; }

 protected:
  int surface_width() const override { return width_; }
  int surface_height() const override { return height_; }
  std::uint32_t surface_pixel(int x, int y) const override {
    return drawn_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(x)];
  }
  void put_span(int y, int x0, int x1, std::uint32_t rgb) override;
  void invert_span(int y, int x0, int x1) override;
  void put_picture(int left, int top, int width, int height, const std::uint32_t* rgb) override;
  void end_primitive() override;

 private:
  unsigned long pixel_value(std::uint32_t rgb) const;
  void flush_spans();
  bool wait_readable(int milliseconds);
  void refresh_size();
  void window_lost();
  void send_pixels(int left, int top, int width, int height, const std::uint32_t* rgb,
                   int stride);
  void repaint(const XExposeEvent& exposed);

  Display* display_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  GC invert_gc_ = nullptr;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Atom delete_atom_ = 0;
  ChannelShift red_, green_, blue_;
  int width_ = 0;
  int height_ = 0;
  std::vector<XRectangle> spans_;
  std::uint32_t spans_rgb_ = 0;
  std::vector<XRectangle> inverted_;
  std::vector<std::uint32_t> drawn_;  // the picture as drawn, width_ by height_
  std::chrono::steady_clock::time_point last_sent_{};  // the buffer last sent by end_primitive
};

bool X11Device::open(int width, int height, std::string_view title) {
  if (display_ != nullptr) close();
  XSetErrorHandler(ignore_x_error);
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return false;
  const int screen = DefaultScreen(display_);
  visual_ = DefaultVisual(display_, screen);
  depth_ = DefaultDepth(display_, screen);
  if ((visual_->c_class != TrueColor && visual_->c_class != DirectColor) || depth_ < 15) {
    XCloseDisplay(display_);
    display_ = nullptr;
    return false;
  }
  red_ = channel_of(visual_->red_mask);
  green_ = channel_of(visual_->green_mask);
  blue_ = channel_of(visual_->blue_mask);

  XSetWindowAttributes attributes{};
  attributes.background_pixel = pixel_value(0xFFFFFFu);
  attributes.bit_gravity = ForgetGravity;
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | PointerMotionMask |
                          StructureNotifyMask;
  window_ = XCreateWindow(display_, RootWindow(display_, screen), 0, 0,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 0, depth_,
                          InputOutput, visual_, CWBackPixel | CWBitGravity | CWEventMask,
                          &attributes);
  if (window_ == 0) {
    XCloseDisplay(display_);
    display_ = nullptr;
    return false;
  }
  std::string name(title);
  XStoreName(display_, window_, name.c_str());
  XClassHint hint{};
  std::string res_name = "ov", res_class = "OV";
  hint.res_name = res_name.data();
  hint.res_class = res_class.data();
  XSetClassHint(display_, window_, &hint);
  delete_atom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display_, window_, &delete_atom_, 1);
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  XGCValues values{};
  values.function = GXinvert;
  values.plane_mask = visual_->red_mask | visual_->green_mask | visual_->blue_mask;
  invert_gc_ = XCreateGC(display_, window_, GCFunction | GCPlaneMask, &values);
  XMapRaised(display_, window_);

  // Wait for the first exposure: only then does drawing reach the screen.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool exposed = false;
  while (!exposed && std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    if (XCheckTypedWindowEvent(display_, window_, Expose, &event)) {
      exposed = true;
      break;
    }
    wait_readable(50);
  }
  if (!exposed) {
    close();
    return false;
  }
  // The exposure of the creation is consumed here; the caller draws next.
  XEvent event;
  while (XCheckTypedWindowEvent(display_, window_, Expose, &event)) {
  }
  refresh_size();
  reset_clip();
  return true;
}

void X11Device::window_lost() {
  window_ = 0;  // nothing left to destroy
  close();
}

void X11Device::close() {
  spans_.clear();
  inverted_.clear();
  if (display_ == nullptr) return;
  if (gc_ != nullptr) XFreeGC(display_, gc_);
  if (invert_gc_ != nullptr) XFreeGC(display_, invert_gc_);
  if (window_ != 0) XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
  display_ = nullptr;
  window_ = 0;
  gc_ = invert_gc_ = nullptr;
  drawn_.clear();
}

bool X11Device::set_title(std::string_view title) {
  if (display_ == nullptr) return false;
  std::string name(title);
  XStoreName(display_, window_, name.c_str());
  XFlush(display_);
  return true;
}

void X11Device::refresh_size() {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window_, &attributes) != 0) {
    if (attributes.width != width_ || attributes.height != height_ || drawn_.empty()) {
      // A new size: the server clears the window to its white background.
      width_ = attributes.width;
      height_ = attributes.height;
      drawn_.assign(static_cast<std::size_t>(std::max(width_, 0)) *
                        static_cast<std::size_t>(std::max(height_, 0)),
                    0xFFFFFFu);
    }
  }
}

void X11Device::client_size(int& width, int& height) {
  if (display_ != nullptr) refresh_size();
  width = width_;
  height = height_;
}

bool X11Device::resize(int width, int height) {
  if (display_ == nullptr || width < 1 || height < 1) return false;
  XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    refresh_size();
    if (width_ == width && height_ == height) break;
    wait_readable(20);
    XSync(display_, False);
  }
  // The caller draws the whole picture now: the exposures of this change
  // would only ask for it a second time.
  XSync(display_, False);
  XEvent event;
  while (XCheckTypedWindowEvent(display_, window_, Expose, &event)) {
  }
  reset_clip();
  return width_ == width && height_ == height;
}

void X11Device::show() {
  if (display_ == nullptr) return;
  XMapRaised(display_, window_);
  XSync(display_, False);  // everything drawn has reached the screen
}

void X11Device::beep() {
  if (display_ == nullptr) return;
  XBell(display_, 0);
  XFlush(display_);
}

bool X11Device::wait_readable(int milliseconds) {
  pollfd fd{ConnectionNumber(display_), POLLIN, 0};
  return poll(&fd, 1, milliseconds) > 0;
}

bool X11Device::read_event(bool wait, OvDeviceEvent& out) {
  if (display_ == nullptr) {
    out = OvDeviceEvent{.kind = OvEventKind::kClosed};
    return wait;
  }
  XFlush(display_);
  for (;;) {
    if (!wait && XPending(display_) == 0) return false;
    XEvent event;
    XNextEvent(display_, &event);
    switch (event.type) {
      case Expose:
        repaint(event.xexpose);
        if (event.xexpose.count != 0) continue;
        out = OvDeviceEvent{.kind = OvEventKind::kExpose};
        return true;
      case ButtonPress:
        if (event.xbutton.button < 1 || event.xbutton.button > 3) continue;
        out = OvDeviceEvent{.kind = OvEventKind::kButton,
                            .x = event.xbutton.x,
                            .y = event.xbutton.y,
                            .button = static_cast<int>(event.xbutton.button)};
        return true;
      case MotionNotify: {
        // Only the latest position matters.
        while (XCheckTypedWindowEvent(display_, window_, MotionNotify, &event)) {
        }
        out = OvDeviceEvent{.kind = OvEventKind::kMotion,
                            .x = event.xmotion.x,
                            .y = event.xmotion.y};
        return true;
      }
      case KeyPress: {
        char text[8] = {};
        KeySym keysym = 0;
        const int n = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
        int key = 0;
        switch (keysym) {
          case XK_Left: case XK_KP_Left: key = kOvKeyLeft; break;
          case XK_Right: case XK_KP_Right: key = kOvKeyRight; break;
          case XK_Up: case XK_KP_Up: key = kOvKeyUp; break;
          case XK_Down: case XK_KP_Down: key = kOvKeyDown; break;
          case XK_Return: case XK_KP_Enter: key = 13; break;
          case XK_Tab: key = 9; break;
          case XK_BackSpace: key = 8; break;
          case XK_Delete: key = 127; break;
          default:
            if (n != 1) continue;  // shift, control and the like
            key = static_cast<unsigned char>(text[0]);
        }
        out = OvDeviceEvent{.kind = OvEventKind::kKey, .key = key};
        return true;
      }
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) != delete_atom_) continue;
        out = OvDeviceEvent{.kind = OvEventKind::kClosed};
        return true;
      case DestroyNotify:
        // Another client destroyed the window (xkill, a window manager): the
        // connection is let go and the device stays closed, so every later
        // wait reports the same at once instead of blocking for events
        // that will never come.
        if (event.xdestroywindow.window != window_) continue;
        window_lost();
        out = OvDeviceEvent{.kind = OvEventKind::kClosed};
        return true;
      default:
        continue;
    }
  }
}

void X11Device::drop_input() {
  if (display_ == nullptr) return;
  // Everything the server has had so far is in the queue after the sync.
  XSync(display_, False);
  XEvent event;
  while (XCheckWindowEvent(display_, window_,
                           ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask,
                           &event)) {
  }
}

unsigned long X11Device::pixel_value(std::uint32_t rgb) const {
  auto channel = [](std::uint32_t byte, const ChannelShift& c) {
    const unsigned long v = c.bits >= 8 ? byte << (c.bits - 8) : byte >> (8 - c.bits);
    return v << c.shift;
  };
  return channel((rgb >> 16) & 0xFFu, red_) | channel((rgb >> 8) & 0xFFu, green_) |
         channel(rgb & 0xFFu, blue_);
}

void X11Device::flush_spans() {
  if (display_ == nullptr) {  // no window: nothing to draw in
    spans_.clear();
    inverted_.clear();
    return;
  }
  constexpr std::size_t kBatch = 4096;
  if (!spans_.empty()) {
    XSetForeground(display_, gc_, pixel_value(spans_rgb_));
    for (std::size_t i = 0; i < spans_.size(); i += kBatch)
      XFillRectangles(display_, window_, gc_, spans_.data() + i,
                      static_cast<int>(std::min(kBatch, spans_.size() - i)));
    spans_.clear();
  }
  if (!inverted_.empty()) {
    for (std::size_t i = 0; i < inverted_.size(); i += kBatch)
      XFillRectangles(display_, window_, invert_gc_, inverted_.data() + i,
                      static_cast<int>(std::min(kBatch, inverted_.size() - i)));
    inverted_.clear();
  }
}

void X11Device::put_span(int y, int x0, int x1, std::uint32_t rgb) {
  if (!spans_.empty() && rgb != spans_rgb_) flush_spans();
  spans_rgb_ = rgb;
  std::fill_n(drawn_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0, x1 - x0 + 1, rgb);
  spans_.push_back({static_cast<short>(x0), static_cast<short>(y),
                    static_cast<unsigned short>(x1 - x0 + 1), 1});
}

void X11Device::invert_span(int y, int x0, int x1) {
  for (int x = x0; x <= x1; ++x)
    drawn_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x)] ^= 0xFFFFFFu;
  inverted_.push_back({static_cast<short>(x0), static_cast<short>(y),
                       static_cast<unsigned short>(x1 - x0 + 1), 1});
}

void X11Device::put_picture(int left, int top, int width, int height, const std::uint32_t* rgb) {
  if (display_ == nullptr) return;
  flush_spans();
  for (int y = 0; y < height; ++y)
    std::copy(rgb + static_cast<std::ptrdiff_t>(y) * width,
              rgb + static_cast<std::ptrdiff_t>(y + 1) * width,
              drawn_.begin() + static_cast<std::ptrdiff_t>(top + y) * width_ + left);
  send_pixels(left, top, width, height, rgb, width);
}

// Sends the WIDTH by HEIGHT pixels RGB (rows STRIDE apart) to the window
// at LEFT, TOP.
void X11Device::send_pixels(int left, int top, int width, int height, const std::uint32_t* rgb,
                            int stride) {
  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) return;
  image->data = static_cast<char*>(
      std::malloc(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height)));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return;
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      XPutPixel(image, x, y,
                pixel_value(rgb[static_cast<std::ptrdiff_t>(y) * stride + x]));
  XPutImage(display_, window_, gc_, image, 0, 0, left, top, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XDestroyImage(image);  // frees the pixel data too
}

// The part EXPOSED of the window as last drawn, from the kept copy (the
// part of it that the copy holds: a window of a new size is drawn again by
// the caller, which the exposure tells of the change).
void X11Device::repaint(const XExposeEvent& exposed) {
  if (display_ == nullptr || exposed.window != window_) return;
  flush_spans();
  const int left = std::max(exposed.x, 0), top = std::max(exposed.y, 0);
  const int right = std::min(exposed.x + exposed.width, width_);
  const int bottom = std::min(exposed.y + exposed.height, height_);
  if (right <= left || bottom <= top) return;
  send_pixels(left, top, right - left, bottom - top,
              drawn_.data() + static_cast<std::ptrdiff_t>(top) * width_ + left, width_);
}

// The requests of a primitive go to Xlib's buffer; the buffer goes to the
// server when the picture is brought up to date (show), before waiting for
// an event, when it is full, or when the last sending is 50 ms old (so that
// a long drawing shows as it goes).  Sending after every primitive cost a
// system call and an event poll each: some hundred for a graph.
void X11Device::end_primitive() {
  flush_spans();
  if (display_ == nullptr) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_sent_ >= std::chrono::milliseconds(50)) {
    XFlush(display_);
    last_sent_ = now;
  }
}

}  // namespace

std::unique_ptr<OvDevice> ov_make_x11_device() { return std::make_unique<X11Device>(); }

unsigned long ov_x11_window_id(const OvDevice* device) {
  const auto* x11 = dynamic_cast<const X11Device*>(device);
  return x11 != nullptr ? x11->window() : 0;
}

#else  // built without Xlib: there is never a window on the screen

std::unique_ptr<OvDevice> ov_make_x11_device() { return nullptr; }
unsigned long ov_x11_window_id(const OvDevice*) { return 0; }

#endif
