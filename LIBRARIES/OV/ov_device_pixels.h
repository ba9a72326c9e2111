// The drawing rules shared by the window devices.
//
// OvPixelDevice turns lines, polygons, ellipses, text and indexed pictures
// into runs of pixels, clipped to the clip rectangle and the surface, and
// hands them to the device as spans.  A device only has to store spans,
// invert spans and store a picture of packed colours; because the rules are
// written once here, every device draws the same pixels.
//
// The rules:
//  - pixel (x, y) covers [x, x+1) by [y, y+1); a polygon fills the pixels
//    whose centre lies inside it;
//  - a line one pixel wide is stepped from point to point (Bresenham), the
//    end point of each segment left to the next; dashes are 18 on 6 off,
//    dots 3 on 3 off, dash-dot 9 on 6 off 3 on 6 off, in pixels, running on
//    across the vertices;
//  - a wider line is each segment filled as a band of the width between the
//    pixel centres, with round joins and ends; dashes are scaled by the width;
//  - text is the proportional face (ov_text_face.h), its anti-aliased
//    coverage blended onto the pixels already there; without the face it is
//    the built-in stroke font (ov_stroke_font.h), strokes one pixel wide.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ov_device.h"

class OvPixelDevice : public OvDevice {
 public:
  void polyline(std::span<const OvPoint> points, std::uint32_t rgb, int width,
                OvDash dash) override;
  void fill_polygon(std::span<const OvPoint> points, std::uint32_t rgb) override;
  void arc(int left, int top, int right, int bottom, std::uint32_t rgb, int width) override;
  void pixel(int x, int y, std::uint32_t rgb) override;
  void text(int x, int y, std::string_view text, int height, int angle_tenths,
            OvHAlign horizontal, OvVAlign vertical, std::uint32_t rgb, bool opaque,
            std::uint32_t background) override;
  void text_extent(std::string_view text, int height, int& width, int& cell) override;
  void set_clip(bool on, int left, int top, int right, int bottom) override;
  void blit_indexed(int left, int top, int width, int height, const std::uint8_t* bits,
                    int stride, std::span<const std::uint32_t, 256> palette) override;
  void invert_polygon(std::span<const OvPoint> points) override;
  bool copy_surface(int& width, int& height, std::vector<std::uint32_t>& rgb) const override;
  bool restore_surface(int width, int height, const std::vector<std::uint32_t>& rgb) override;

 protected:
  // The size of the drawing surface in pixels.
  virtual int surface_width() const = 0;
  virtual int surface_height() const = 0;
  // The colour of pixel (X, Y), inside the surface, as drawn so far.
  virtual std::uint32_t surface_pixel(int x, int y) const = 0;
  // Sets pixels X0..X1 (inclusive) of row Y, all inside the surface.
  virtual void put_span(int y, int x0, int x1, std::uint32_t rgb) = 0;
  // Inverts pixels X0..X1 of row Y, all inside the surface.
  virtual void invert_span(int y, int x0, int x1) = 0;
  // Stores WIDTH by HEIGHT packed colours (top row first) at (LEFT, TOP),
  // all inside the surface.
  virtual void put_picture(int left, int top, int width, int height,
                           const std::uint32_t* rgb) = 0;
  // Called after each primitive (a device may send batched spans then).
  virtual void end_primitive() {}
  // Forgets the clip rectangle (a new or resized surface).
  void reset_clip() { clip_on_ = false; }

 private:
  struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
  };
  Rect limits() const;
  void span(int y, double x_from, double x_to, std::uint32_t rgb);
  void clipped_span(int y, int x0, int x1, std::uint32_t rgb, bool invert);
  void fill(const std::vector<std::pair<double, double>>& polygon, bool winding,
            std::uint32_t rgb, bool invert);
  void thin_segment(OvPoint a, OvPoint b, std::uint32_t rgb, bool last, OvDash dash,
                    int& phase);
  void thick_segment(double ax, double ay, double bx, double by, double width,
                     std::uint32_t rgb);
  void disc(double cx, double cy, double radius, std::uint32_t rgb);
  void stroke_text(int x, int y, std::string_view text, int height, int angle_tenths,
                   OvHAlign horizontal, OvVAlign vertical, std::uint32_t rgb, bool opaque,
                   std::uint32_t background);
  void face_text(int x, int y, std::string_view text, int height, int angle_tenths,
                 OvHAlign horizontal, OvVAlign vertical, std::uint32_t rgb, bool opaque,
                 std::uint32_t background);

  bool clip_on_ = false;
  Rect clip_{0, 0, 0, 0};
};
