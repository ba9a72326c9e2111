// Pixel rules shared by the window devices (see ov_device_pixels.h).
#include "ov_device_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ov_stroke_font.h"
#include "ov_text_face.h"

namespace {

using FPoint = std::pair<double, double>;

constexpr double kPi = 3.14159265358979323846;

// On and off runs of each dash style, in pixels of a one-pixel line.
std::span<const int> dash_pattern(OvDash dash) {
  static constexpr std::array<int, 2> kDash{18, 6};
  static constexpr std::array<int, 2> kDot{3, 3};
  static constexpr std::array<int, 4> kDashDot{9, 6, 3, 6};
  switch (dash) {
    case OvDash::kDash: return kDash;
    case OvDash::kDot: return kDot;
    case OvDash::kDashDot: return kDashDot;
    case OvDash::kSolid: break;
  }
  return {};
}

// True when position PHASE of the pattern is drawn.
bool dash_on(std::span<const int> pattern, long phase) {
  if (pattern.empty()) return true;
  long total = 0;
  for (int run : pattern) total += run;
  long at = phase % total;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (at < pattern[i]) return i % 2 == 0;
    at -= pattern[i];
  }
  return true;
}

// The part T0..T1 (0 to 1) of the segment A-B that lies within MARGIN
// pixels of a W by H surface (Liang-Barsky).  False when none of it does.
bool visible_part(double ax, double ay, double bx, double by, double margin, int w, int h,
                  double& t0, double& t1) {
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax + margin, w + margin - ax, ay + margin, h + margin - ay};
  t0 = 0.0;
  t1 = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

// Cuts the segment A-B to a margin of 16 pixels around a W by H surface.
// False when nothing of it is left.
bool cut_to_margin(OvPoint& a, OvPoint& b, int w, int h) {
  double t0 = 0.0, t1 = 1.0;
  if (!visible_part(a.x, a.y, b.x, b.y, 16.0, w, h, t0, t1)) return false;
  const double x0 = a.x, y0 = a.y, dx = static_cast<double>(b.x) - a.x,
               dy = static_cast<double>(b.y) - a.y;
  a = {static_cast<int>(std::lround(x0 + t0 * dx)), static_cast<int>(std::lround(y0 + t0 * dy))};
  b = {static_cast<int>(std::lround(x0 + t1 * dx)), static_cast<int>(std::lround(y0 + t1 * dy))};
  return true;
}

// The integer points as real ones.
std::vector<FPoint> real_points(std::span<const OvPoint> points) {
  std::vector<FPoint> polygon;
  polygon.reserve(points.size());
  for (const auto& p : points) polygon.emplace_back(p.x, p.y);
  return polygon;
}

// Nearest pixel, kept far inside the int range: strokes of a huge or
// undefined size land off the surface rather than overflow.
int nearest_pixel(double v) {
  constexpr double kFar = 1 << 29;
  const double r = std::floor(v + 0.5);
  return static_cast<int>(r > -kFar ? (r < kFar ? r : kFar) : -kFar);
}

// First pixel whose centre is at or right of X.
int first_pixel_from(double x) {
  constexpr double kFar = 1 << 29;
  const double c = std::ceil(x - 0.5);
  return static_cast<int>(c > -kFar ? (c < kFar ? c : kFar) : -kFar);
}

// Moves the place in a dash PATTERN (scaled by WIDTH) on by DISTANCE: RUN is
// the current run and LEFT what remains of it.
void advance_dash(std::span<const int> pattern, double width, double distance, std::size_t& run,
                  double& left) {
  if (distance < left) {
    left -= distance;
    return;
  }
  distance -= left;
  run = (run + 1) % pattern.size();
  double period = 0.0;
  for (int r : pattern) period += r * width;
  distance = std::fmod(distance, period);
  left = pattern[run] * width;
  while (distance >= left) {
    distance -= left;
    run = (run + 1) % pattern.size();
    left = pattern[run] * width;
  }
  left -= distance;
}

}  // namespace

OvPixelDevice::Rect OvPixelDevice::limits() const {
  Rect r{0, 0, surface_width(), surface_height()};
  if (clip_on_) {
    r.left = std::max(r.left, clip_.left);
    r.top = std::max(r.top, clip_.top);
    r.right = std::min(r.right, clip_.right);
    r.bottom = std::min(r.bottom, clip_.bottom);
  }
  return r;
}

void OvPixelDevice::clipped_span(int y, int x0, int x1, std::uint32_t rgb, bool invert) {
  // Inverting marks (cross-hair, band) ignore the clip so they always erase.
  Rect r = invert ? Rect{0, 0, surface_width(), surface_height()} : limits();
  if (y < r.top || y >= r.bottom) return;
  x0 = std::max(x0, r.left);
  x1 = std::min(x1, r.right - 1);
  if (x0 > x1) return;
  if (invert) {
    invert_span(y, x0, x1);
  } else {
    put_span(y, x0, x1, rgb);
  }
}

void OvPixelDevice::fill(const std::vector<FPoint>& polygon, bool winding, std::uint32_t rgb,
                         bool invert) {
  if (polygon.size() < 3) return;
  double ymin = polygon[0].second, ymax = ymin;
  for (const auto& p : polygon) {
    ymin = std::min(ymin, p.second);
    ymax = std::max(ymax, p.second);
  }
  // Limited before the conversion: a polygon far off (or not finite) must
  // not overflow the row numbers.
  const double height = surface_height();
  const int row_from = static_cast<int>(std::floor(ymin > -1.0 ? std::min(ymin, height) : -1.0));
  const int row_to = static_cast<int>(std::ceil(ymax < height ? std::max(ymax, -1.0) : height));
  std::vector<std::pair<double, int>> crossings;
  for (int row = row_from; row <= row_to; ++row) {
    const double yc = row + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const FPoint& a = polygon[i];
      const FPoint& b = polygon[(i + 1) % polygon.size()];
      const bool up = a.second <= yc && yc < b.second;
      const bool down = b.second <= yc && yc < a.second;
      if (!up && !down) continue;
      const double x = a.first + (yc - a.second) * (b.first - a.first) / (b.second - a.second);
      crossings.emplace_back(x, up ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int wind = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      wind += winding ? crossings[i].second : 1;
      const bool inside = winding ? wind != 0 : (wind % 2) == 1;
      if (!inside) continue;
      const int x0 = first_pixel_from(crossings[i].first);
      const int x1 = first_pixel_from(crossings[i + 1].first) - 1;
      if (x0 <= x1) clipped_span(row, x0, x1, rgb, invert);
    }
  }
}

void OvPixelDevice::thin_segment(OvPoint a, OvPoint b, std::uint32_t rgb, bool last,
                                 OvDash dash, int& phase) {
  const auto pattern = dash_pattern(dash);
  // A segment reaching far outside the surface is first cut to a margin
  // around it, so that stepping never runs over millions of unseen pixels.
  constexpr int kFar = 32768;
  auto far = [&](OvPoint p) {
    return p.x < -kFar || p.y < -kFar || p.x > surface_width() + kFar ||
           p.y > surface_height() + kFar;
  };
  if (far(a) || far(b)) {
    if (!cut_to_margin(a, b, surface_width(), surface_height())) return;
    last = true;
  }
  const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  const int steps = std::max(dx, -dy) + (last ? 1 : 0);
  for (int k = 0; k < steps; ++k) {
    if (dash_on(pattern, phase)) clipped_span(y, x, x, rgb, false);
    ++phase;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void OvPixelDevice::disc(double cx, double cy, double radius, std::uint32_t rgb) {
  // Only the rows of the surface can take pixels.
  const double top = std::max(std::floor(cy - radius), -1.0);
  const double bottom = std::min(std::ceil(cy + radius), static_cast<double>(surface_height()));
  if (top > bottom) return;
  const int row_from = static_cast<int>(top), row_to = static_cast<int>(bottom);
  for (int row = row_from; row <= row_to; ++row) {
    const double dy = row + 0.5 - cy;
    if (dy * dy >= radius * radius) continue;
    const double half = std::sqrt(radius * radius - dy * dy);
    const int x0 = first_pixel_from(cx - half);
    const int x1 = first_pixel_from(cx + half) - 1;
    if (x0 <= x1) clipped_span(row, x0, x1, rgb, false);
  }
}

void OvPixelDevice::thick_segment(double ax, double ay, double bx, double by, double width,
                                  std::uint32_t rgb) {
  const double half = width / 2.0;
  const double len = std::hypot(bx - ax, by - ay);
  if (len > 0.0) {
    const double nx = -(by - ay) / len * half, ny = (bx - ax) / len * half;
    fill({{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}}, false,
         rgb, false);
  }
  disc(ax, ay, half, rgb);
  disc(bx, by, half, rgb);
}

void OvPixelDevice::polyline(std::span<const OvPoint> points, std::uint32_t rgb, int width,
                             OvDash dash) {
  if (points.size() >= 2) {
    if (width <= 1) {
      int phase = 0;
      for (std::size_t i = 0; i + 1 < points.size(); ++i)
        thin_segment(points[i], points[i + 1], rgb, false, dash, phase);
    } else {
      // Pieces of the dash pattern, scaled by the width, along the whole line.
      const auto pattern = dash_pattern(dash);
      std::size_t run = 0;
      double left = pattern.empty() ? 0.0 : pattern[0] * static_cast<double>(width);
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double ax = points[i].x + 0.5, ay = points[i].y + 0.5;
        const double bx = points[i + 1].x + 0.5, by = points[i + 1].y + 0.5;
        if (pattern.empty()) {
          thick_segment(ax, ay, bx, by, width, rgb);
          continue;
        }
        const double len = std::hypot(bx - ax, by - ay);
        // Dashes are made only where they can be seen; the pattern runs on
        // over the rest.
        double from = 0.0, to = 0.0;
        if (!visible_part(ax, ay, bx, by, width + 2.0, surface_width(), surface_height(), from,
                          to)) {
          from = to = 1.0;
        }
        double at = from * len;
        const double end = to * len;
        if (at > 0.0) advance_dash(pattern, width, at, run, left);
        while (at < end) {
          const double step = std::min(left, end - at);
          if (run % 2 == 0) {
            const double t0 = at / len, t1 = (at + step) / len;
            thick_segment(ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1,
                          ay + (by - ay) * t1, width, rgb);
          }
          at += step;
          left -= step;
          if (left <= 0.0) {
            run = (run + 1) % pattern.size();
            left = pattern[run] * static_cast<double>(width);
          }
        }
        if (end < len) advance_dash(pattern, width, len - at, run, left);
      }
    }
  }
  end_primitive();
}

void OvPixelDevice::fill_polygon(std::span<const OvPoint> points, std::uint32_t rgb) {
  fill(real_points(points), false, rgb, false);
  end_primitive();
}

void OvPixelDevice::invert_polygon(std::span<const OvPoint> points) {
  fill(real_points(points), true, 0, true);
  end_primitive();
}

void OvPixelDevice::arc(int left, int top, int right, int bottom, std::uint32_t rgb, int width) {
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  const int n = static_cast<int>(std::clamp(4.0 * (std::abs(rx) + std::abs(ry)), 8.0, 4096.0));
  std::vector<OvPoint> ring;
  ring.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    // From the top of the ellipse, anticlockwise, back to the top.
    const double t = kPi / 2.0 + 2.0 * kPi * (i % n) / n;
    ring.push_back({static_cast<int>(std::floor(cx + rx * std::cos(t) + 0.5)),
                    static_cast<int>(std::floor(cy - ry * std::sin(t) + 0.5))});
  }
  OvPixelDevice::polyline(ring, rgb, width, OvDash::kSolid);
}

void OvPixelDevice::pixel(int x, int y, std::uint32_t rgb) {
  clipped_span(y, x, x, rgb, false);
  end_primitive();
}

void OvPixelDevice::text_extent(std::string_view text, int height, int& width, int& cell) {
  cell = height;
  if (height <= kOvTextFaceLargest && ov_text_face_ready()) {
    width = ov_text_face_width(text, height);
    return;
  }
  width = static_cast<int>(std::lround(static_cast<double>(text.size()) * kOvFontAdvance *
                                       height / kOvFontCell));
}

void OvPixelDevice::text(int x, int y, std::string_view text, int height, int angle_tenths,
                         OvHAlign horizontal, OvVAlign vertical, std::uint32_t rgb, bool opaque,
                         std::uint32_t background) {
  if (height <= kOvTextFaceLargest && ov_text_face_ready()) {
    face_text(x, y, text, height, angle_tenths, horizontal, vertical, rgb, opaque, background);
  } else {
    stroke_text(x, y, text, height, angle_tenths, horizontal, vertical, rgb, opaque, background);
  }
  end_primitive();
}

void OvPixelDevice::face_text(int x, int y, std::string_view text, int height, int angle_tenths,
                              OvHAlign horizontal, OvVAlign vertical, std::uint32_t rgb,
                              bool opaque, std::uint32_t background) {
  if (height <= 0) return;
  int width = 0, cell = 0, ascent = 0, descent = 0;
  text_extent(text, height, width, cell);
  ov_text_face_cell(height, ascent, descent);
  const double angle = angle_tenths * kPi / 1800.0;
  // Baseline direction and the direction "up" the characters, rows downwards.
  const double dx = std::cos(angle), dy = -std::sin(angle);
  const double ux = -std::sin(angle), uy = -std::cos(angle);
  double h0 = 0.0, v0 = 0.0;
  if (horizontal == OvHAlign::kCentre) h0 = -(width / 2);
  if (horizontal == OvHAlign::kRight) h0 = -width;
  if (vertical == OvVAlign::kTop) v0 = -ascent;
  if (vertical == OvVAlign::kBottom) v0 = descent;
  // (X, Y) is a pixel's top left corner: the baseline of a text placed on
  // it runs along the top of row Y.
  auto at = [&](double u, double v) {
    return FPoint{x + (h0 + u) * dx + (v0 + v) * ux, y + (h0 + u) * dy + (v0 + v) * uy};
  };
  if (opaque) {
    // The cell: the pixels whose centre lies inside it.
    fill({at(0, -descent), at(width, -descent), at(width, ascent), at(0, ascent)}, false,
         background, false);
  }
  OvCoverage coverage;
  const FPoint origin = at(0, 0);
  const Rect r = limits();
  ov_text_face_render(text, height, angle, origin.first, origin.second, r.left, r.top, r.right,
                      r.bottom, coverage);
  if (coverage.width <= 0 || coverage.height <= 0) return;
  // Each channel moves from the colour below towards the text's colour by
  // the coverage.  The box of the coverage goes out as one picture (pixels
  // without ink keep the colour below): a window then gets one request per
  // text, not one for every change of shade along its rows.
  auto blend = [rgb](std::uint32_t below, unsigned a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const unsigned f = (rgb >> shift) & 0xFFu, b = (below >> shift) & 0xFFu;
      out |= ((f * a + b * (255u - a) + 127u) / 255u) << shift;
    }
    return out;
  };
  const std::uint32_t full = rgb & 0xFFFFFFu;
  std::vector<std::uint32_t> picture(coverage.alpha.size());
  for (int row = 0; row < coverage.height; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * coverage.width;
    for (int k = 0; k < coverage.width; ++k) {
      const unsigned a = coverage.alpha[at + k];
      const int col = coverage.left + k;
      const std::uint32_t below = a == 255u ? 0u : surface_pixel(col, coverage.top + row);
      picture[at + k] = a == 255u ? full : a == 0u ? below : blend(below, a);
    }
  }
  put_picture(coverage.left, coverage.top, coverage.width, coverage.height, picture.data());
}

void OvPixelDevice::stroke_text(int x, int y, std::string_view text, int height,
                                int angle_tenths, OvHAlign horizontal, OvVAlign vertical,
                                std::uint32_t rgb, bool opaque, std::uint32_t background) {
  const int width = static_cast<int>(
      std::lround(static_cast<double>(text.size()) * kOvFontAdvance * height / kOvFontCell));
  const double unit = static_cast<double>(height) / kOvFontCell;
  const double angle = angle_tenths * kPi / 1800.0;
  // Baseline direction and the direction "up" the characters, rows downwards.
  const double dx = std::cos(angle), dy = -std::sin(angle);
  const double ux = -std::sin(angle), uy = -std::cos(angle);
  double h0 = 0.0, v0 = 0.0;
  if (horizontal == OvHAlign::kCentre) h0 = -(width / 2);
  if (horizontal == OvHAlign::kRight) h0 = -width;
  if (vertical == OvVAlign::kTop) v0 = -(kOvFontCell - kOvFontBaseline) * unit;
  if (vertical == OvVAlign::kBottom) v0 = kOvFontBaseline * unit;
  auto at = [&](double u, double v) {
    return FPoint{x + (h0 + u) * dx + (v0 + v) * ux, y + (h0 + u) * dy + (v0 + v) * uy};
  };
  if (opaque) {
    fill({at(0, -kOvFontBaseline * unit), at(width, -kOvFontBaseline * unit),
          at(width, (kOvFontCell - kOvFontBaseline) * unit),
          at(0, (kOvFontCell - kOvFontBaseline) * unit)},
         false, background, false);
  }
  auto pixel_of = [](const FPoint& p) {
    return OvPoint{nearest_pixel(p.first), nearest_pixel(p.second)};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view glyph = ov_stroke_glyph(text[i]);
    const double origin = static_cast<double>(i) * kOvFontAdvance * unit;
    std::size_t k = 0;
    while (k < glyph.size()) {
      OvPoint previous{};
      bool first = true;
      for (; k + 1 < glyph.size() && glyph[k] != ' '; k += 2) {
        const OvPoint p = pixel_of(at(origin + (glyph[k] - '0') * unit,
                                      (glyph[k + 1] - '0' - kOvFontBaseline) * unit));
        // The first point of a stroke is a dot, each later one is joined to the one before.
        int phase = 0;
        thin_segment(first ? p : previous, p, rgb, true, OvDash::kSolid, phase);
        previous = p;
        first = false;
      }
      ++k;  // the blank between strokes
    }
  }
}

void OvPixelDevice::set_clip(bool on, int left, int top, int right, int bottom) {
  clip_on_ = on;
  clip_ = {left, top, right, bottom};
}

void OvPixelDevice::blit_indexed(int left, int top, int width, int height,
                                 const std::uint8_t* bits, int stride,
                                 std::span<const std::uint32_t, 256> palette) {
  const Rect r = limits();
  const int x0 = std::max(left, r.left), x1 = std::min(left + width, r.right);
  const int y0 = std::max(top, r.top), y1 = std::min(top + height, r.bottom);
  if (x0 >= x1 || y0 >= y1 || bits == nullptr) return;
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(x1 - x0) *
                                     static_cast<std::size_t>(y1 - y0));
  std::size_t k = 0;
  for (int y = y0; y < y1; ++y) {
    // Rows are stored from the bottom of the picture upwards.
    const std::uint8_t* row =
        bits + static_cast<std::size_t>(height - 1 - (y - top)) * static_cast<std::size_t>(stride);
    for (int x = x0; x < x1; ++x) picture[k++] = palette[row[x - left]];
  }
  put_picture(x0, y0, x1 - x0, y1 - y0, picture.data());
  end_primitive();
}

bool OvPixelDevice::copy_surface(int& width, int& height, std::vector<std::uint32_t>& rgb) const {
  width = surface_width();
  height = surface_height();
  rgb.resize(static_cast<std::size_t>(std::max(width, 0)) *
             static_cast<std::size_t>(std::max(height, 0)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
          static_cast<std::size_t>(x)] = surface_pixel(x, y);
  return true;
}

bool OvPixelDevice::restore_surface(int width, int height, const std::vector<std::uint32_t>& rgb) {
  if (width != surface_width() || height != surface_height() || width < 1 || height < 1 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  put_picture(0, 0, width, height, rgb.data());
  end_primitive();
  return true;
}
