// The off-screen window device: a framebuffer of packed 0xRRGGBB pixels, a
// record of the calls made on it and a scripted queue of events.
//
// Tests choose it with ov_select_device(OvDeviceKind::kMemory) before the
// window workstation opens, then reach it through ov_window_device():
//   auto* screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
//   screen->push_click(250, 354);          // what the user will do
//   ...                                     // OV_ calls
//   EXPECT_EQ(screen->at(10, 20), 0x000000u);
// A blocking read from an empty script reports the window closed, so a test
// never hangs.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ov_device_pixels.h"

// One call made on the device, as recorded.
struct OvDeviceCall {
  std::string op;  // polyline, fill_polygon, arc, pixel, text, blit, invert, clip, resize, beep
  std::vector<OvPoint> points;
  std::uint32_t rgb = 0;
  int width = 0;   // pen width; text cell height; picture width
  int height = 0;  // picture height
  int angle = 0;   // text angle in tenths of a degree
  OvDash dash = OvDash::kSolid;
  std::string text;
};

class OvMemoryDevice : public OvPixelDevice {
 public:
  static constexpr std::uint32_t kBackground = 0xFFFFFFu;

  bool open(int width, int height, std::string_view title) override;
  void close() override;
  bool set_title(std::string_view title) override;
  void client_size(int& width, int& height) override;
  bool resize(int width, int height) override;
  void show() override {}

  void polyline(std::span<const OvPoint> points, std::uint32_t rgb, int width,
                OvDash dash) override;
  void fill_polygon(std::span<const OvPoint> points, std::uint32_t rgb) override;
  void arc(int left, int top, int right, int bottom, std::uint32_t rgb, int width) override;
  void pixel(int x, int y, std::uint32_t rgb) override;
  void text(int x, int y, std::string_view text, int height, int angle_tenths,
            OvHAlign horizontal, OvVAlign vertical, std::uint32_t rgb, bool opaque,
            std::uint32_t background) override;
  void set_clip(bool on, int left, int top, int right, int bottom) override;
  void blit_indexed(int left, int top, int width, int height, const std::uint8_t* bits,
                    int stride, std::span<const std::uint32_t, 256> palette) override;
  void invert_polygon(std::span<const OvPoint> points) override;
  void beep() override;
  bool read_event(bool wait, OvDeviceEvent& event) override;
  void drop_input() override;

  // What a test looks at.
  std::uint32_t at(int x, int y) const;
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& title() const { return title_; }
  int beeps() const { return beeps_; }
  bool is_open() const { return open_; }
  std::vector<OvDeviceCall>& calls() { return calls_; }
  // Number of recorded calls of operation OP.
  int count(std::string_view op) const;
  // Paints the whole surface white and forgets the recorded calls.
  void wipe();

  // What the user does next: each event is made when the program waits for
  // it, so no box drops it.
  void push(const OvDeviceEvent& event) { events_.push_back({event, false}); }
  // What the user has done already, before the program waits: a wait
  // reads it in its turn, but a box drawn before that wait drops it.
  void push_early(const OvDeviceEvent& event) { events_.push_back({event, true}); }
  void push_early_click(int x, int y, int button = 1);
  void push_click(int x, int y, int button = 1);
  void push_motion(int x, int y);
  void push_key(int key);
  void push_text(std::string_view text);  // one key per character
  void push_expose();
  // The user drags the window to WIDTH by HEIGHT: the surface changes and
  // an exposure follows.
  void user_resize(int width, int height);

 protected:
  int surface_width() const override { return width_; }
  int surface_height() const override { return height_; }
  std::uint32_t surface_pixel(int x, int y) const override { return at(x, y); }
  void put_span(int y, int x0, int x1, std::uint32_t rgb) override;
  void invert_span(int y, int x0, int x1) override;
  void put_picture(int left, int top, int width, int height, const std::uint32_t* rgb) override;

 private:
  OvDeviceCall& record(std::string op) {
    calls_.emplace_back();
    calls_.back().op = std::move(op);
    return calls_.back();
  }
  void make_surface(int width, int height);

  bool open_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::vector<OvDeviceCall> calls_;
  struct Queued {
    OvDeviceEvent event;
    bool early = false;
  };
  std::deque<Queued> events_;
  std::string title_;
  int beeps_ = 0;
};
