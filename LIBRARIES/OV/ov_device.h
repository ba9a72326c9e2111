// The window device: the few operations the window back-end needs of a
// window system, in pixels (origin at the top left of the client area, rows
// downwards) and packed 0xRRGGBB colours.
//
// Two devices implement it: an Xlib window (ov_device_x11.cpp), used when a
// display can be opened, and an off-screen framebuffer with a scripted event
// queue (ov_device_memory.h), used by the tests.  Both derive from
// OvPixelDevice (ov_device_pixels.h), which turns every primitive into rows
// of pixels with the same rules and the same text face (ov_text_face.h), so
// that the two draw identical pixels.
//
// Everything the back-end decides (pixel conversion, pens, fonts, markers,
// polyline pieces, the line editor, rubber band and spy-glass) lives above
// this interface, in the ov_x11_* files.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct OvPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const OvPoint&, const OvPoint&) = default;
};

enum class OvDash { kSolid, kDash, kDot, kDashDot };
enum class OvHAlign { kLeft, kCentre, kRight };
enum class OvVAlign { kBaseline, kTop, kBottom };

// Keys that are not characters (characters are reported by their code).
inline constexpr int kOvKeyLeft = -37;
inline constexpr int kOvKeyUp = -38;
inline constexpr int kOvKeyRight = -39;
inline constexpr int kOvKeyDown = -40;

enum class OvEventKind {
  kExpose,  // (part of) the window must be painted again; size may have changed
  kButton,  // a mouse button was pressed at (x, y)
  kKey,     // a key: key >= 0 a character code, < 0 one of kOvKey*
  kMotion,  // the pointer moved to (x, y)
  kClosed,  // the window is gone (or, off screen, the script has run out)
};

struct OvDeviceEvent {
  OvEventKind kind = OvEventKind::kExpose;
  int x = 0;
  int y = 0;
  int key = 0;
  int button = 0;
};

class OvDevice {
 public:
  virtual ~OvDevice() = default;

  // Creates the window with a client area of WIDTH by HEIGHT pixels and
  // waits until it can be drawn in.  False when no window can be made.
  virtual bool open(int width, int height, std::string_view title) = 0;
  virtual void close() = 0;
  virtual bool set_title(std::string_view title) = 0;
  // The current client size in pixels.
  virtual void client_size(int& width, int& height) = 0;
  // Gives the window a new client size (the picture is then undefined).
  virtual bool resize(int width, int height) = 0;
  // Shows the window and sends everything drawn so far.
  virtual void show() = 0;

  // Lines through the points with a pen WIDTH pixels wide (0 and 1 draw one
  // pixel); the last point itself is not drawn.
  virtual void polyline(std::span<const OvPoint> points, std::uint32_t rgb, int width,
                        OvDash dash) = 0;
  // Fills the polygon (closed implicitly, alternate rule), no outline.
  virtual void fill_polygon(std::span<const OvPoint> points, std::uint32_t rgb) = 0;
  // The outline of the ellipse inscribed in LEFT..RIGHT by TOP..BOTTOM.
  virtual void arc(int left, int top, int right, int bottom, std::uint32_t rgb, int width) = 0;
  virtual void pixel(int x, int y, std::uint32_t rgb) = 0;
  // Text of cell height HEIGHT pixels turned ANGLE_TENTHS tenths of a degree
  // anticlockwise, placed by the alignment at (X, Y).  OPAQUE fills the text's
  // cell with BACKGROUND first.
  virtual void text(int x, int y, std::string_view text, int height, int angle_tenths,
                    OvHAlign horizontal, OvVAlign vertical, std::uint32_t rgb, bool opaque,
                    std::uint32_t background) = 0;
  // Width (the sum of the advances) and cell height in pixels of TEXT at
  // cell height HEIGHT.
  virtual void text_extent(std::string_view text, int height, int& width, int& cell) = 0;
  // Limits drawing to LEFT..RIGHT-1 by TOP..BOTTOM-1 (ON true) or to the
  // whole window (ON false).  Inverting ignores the clip.
  virtual void set_clip(bool on, int left, int top, int right, int bottom) = 0;
  // Copies a WIDTH by HEIGHT picture of 8-bit colour indices, rows stored
  // from the bottom upwards every STRIDE bytes, through PALETTE (256 packed
  // colours) with its top left corner at (LEFT, TOP).
  virtual void blit_indexed(int left, int top, int width, int height, const std::uint8_t* bits,
                            int stride, std::span<const std::uint32_t, 256> palette) = 0;
  // Inverts every pixel of the polygon (winding rule).
  virtual void invert_polygon(std::span<const OvPoint> points) = 0;
  virtual void beep() = 0;
  // Reads the next event: WAIT true blocks until one arrives; false returns
  // false at once when none is waiting.  A window that is gone (never
  // opened, closed, or destroyed by another client, which is reported once
  // as kClosed and leaves the device closed) gives every wait kClosed at
  // once.
  virtual bool read_event(bool wait, OvDeviceEvent& event) = 0;
  // Drops the clicks and keys the user made before now that no wait has
  // read yet (exposures, pointer moves and the window's closing stay), so
  // that a box just drawn takes only what is done after it appeared.
  virtual void drop_input() {}
  // A copy of the whole surface as drawn (packed colours, top row first)
  // and its size; false when the device keeps none.
  virtual bool copy_surface(int& width, int& height, std::vector<std::uint32_t>& rgb) const {
    (void)width, (void)height, (void)rgb;
    return false;
  }
  // Puts back a copy taken by copy_surface; false, and nothing drawn, when
  // the surface has another size now.
  virtual bool restore_surface(int width, int height, const std::vector<std::uint32_t>& rgb) {
    (void)width, (void)height, (void)rgb;
    return false;
  }
};

// Which device the window back-end opens.
enum class OvDeviceKind {
  kAuto,    // the Xlib window when a display can be opened, else none
  kX11,     // the Xlib window only
  kMemory,  // the off-screen framebuffer
};

// Chooses the device for the next window opened (kAuto at start).
void ov_select_device(OvDeviceKind kind);

// The device of the open window, or nullptr.
OvDevice* ov_window_device();

// The window's picture kept while a box is drawn over it, to be put back
// when the box goes (nothing is kept without a window).
struct OvSavedWindow {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
};
void ov_save_window(OvSavedWindow& saved);
// Puts the kept picture back and shows it; nothing when none was kept or
// the window has changed size since (it is then drawn again on its
// exposure).
void ov_restore_window(const OvSavedWindow& saved);

// Makes a device of KIND (kAuto and kX11 give the Xlib device, or nullptr
// when it is not built in).
std::unique_ptr<OvDevice> ov_make_device(OvDeviceKind kind);
