// Window back-end: pictures.
//
// Each picture is an 8-bit indexed bitmap, rows stored from the bottom up
// and padded to four bytes, drawn through the 256 colours of the back-end's
// table in one copy.  Only the part of the bitmap that falls inside the
// window is built; every pixel takes the array element under its centre.
#include <algorithm>
#include <cmath>
#include <new>
#include <ostream>
#include <span>
#include <vector>

#include "internal/ov_x11_state.h"
#include "io.h"
#include "ma.h"
#include "ov_x11.h"

namespace {

// The pixel rectangle of a cell array and the part of it inside the window.
struct Placement {
  int left = 0, top = 0, width = 0, height = 0;  // the whole bitmap
  int c0 = 0, c1 = 0;  // visible bitmap columns c0..c1-1
  int r0 = 0, r1 = 0;  // visible bitmap rows r0..r1-1, counted from the bottom
};

Placement place(float x1, float y1, float x2, float y2) {
  Placement p;
  p.left = ov_x11_column(x1);
  const int right = ov_x11_column(x2);
  p.top = ov_x11_text_row(y2);
  const int bottom = ov_x11_text_row(y1);
  p.width = std::max(1, right - p.left + 1);
  p.height = std::max(1, bottom - p.top - 1);
  const auto& s = OV_X11_STATE;
  p.c0 = std::clamp(-p.left, 0, p.width);
  p.c1 = std::clamp(s.x_pixels - p.left, p.c0, p.width);
  // Bitmap row r (from the bottom) is window row top + height - 1 - r.
  p.r0 = std::clamp(p.top + p.height - s.y_pixels, 0, p.height);
  p.r1 = std::clamp(p.top + p.height, p.r0, p.height);
  return p;
}

// Builds the visible part of the bitmap with PICK(row r, column c) giving
// the colour index of bitmap pixel (c, r), and copies it to the window.
template <class Pick>
bool draw_bitmap(const Placement& p, Pick pick) {
  const int w = p.c1 - p.c0, h = p.r1 - p.r0;
  if (w <= 0 || h <= 0 || !OV_X11_STATE.device) return true;
  const int stride = (w + 3) / 4 * 4;
  std::vector<std::uint8_t> bits;
  try {
    bits.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), 0);
  } catch (const std::bad_alloc&) {
    io_console_line("ERROR: Problem creating bitmap section: BITS = NULL");
    return false;
  }
  for (int r = p.r0; r < p.r1; ++r) {
    std::uint8_t* row = bits.data() + static_cast<std::size_t>(r - p.r0) * stride;
    for (int c = p.c0; c < p.c1; ++c) row[c - p.c0] = pick(r, c);
  }
  OV_X11_STATE.device->blit_indexed(p.left + p.c0, p.top + p.height - p.r1, w, h, bits.data(),
                                    stride, std::span<const std::uint32_t, 256>(OV_X11_STATE.colours));
  return true;
}

// Array offset (0-based) of the element under the centre of bitmap pixel
// (c, r) for the region XSTART.., YSTART.. of XNUM by YNUM elements.
struct Sampler {
  float xstep, ystep;
  int xstart, ystart, xnum, ynum, xdim;
  std::size_t operator()(int r, int c) const {
    const int ix = std::min(ov_trunc((c + 0.5f) * xstep), xnum - 1);
    const int iy = std::min(ov_trunc((r + 0.5f) * ystep), ynum - 1);
    return ma_index(xstart + ix, ystart + iy, xdim);
  }
};

Sampler sampler(const Placement& p, int xstart, int ystart, int xnum, int ynum, int xdim) {
  return {static_cast<float>(xnum) / static_cast<float>(p.width),
          static_cast<float>(ynum) / static_cast<float>(p.height),
          xstart, ystart, xnum, ynum, xdim};
}

}  // namespace

void OV_X11_CA(float x1, float y1, float x2, float y2, int xdim, int /*ydim*/, int xstart,
               int ystart, int xnum, int ynum, const int array[], int& code) {
  const Placement p = place(x1, y1, x2, y2);
  const Sampler at = sampler(p, xstart, ystart, xnum, ynum, xdim);
  code = draw_bitmap(p, [&](int r, int c) { return static_cast<std::uint8_t>(array[at(r, c)] & 0xFF); })
             ? 0
             : 1;
}

void OV_X11_RMCA(bool masked, float x1, float y1, float x2, float y2, int xdim, int /*ydim*/,
                 int xstart, int ystart, int xnum, int ynum, const float data[],
                 const std::uint8_t mask[], float lo, float hi, int maskcolour, int& code) {
  const auto& s = OV_X11_STATE;
  const int low = s.min_image, high = s.max_image, n = high - low + 1;
  const auto mask_index = static_cast<std::uint8_t>(maskcolour & 0xFF);
  std::vector<float> thresholds;
  if (s.log_zscaling) {
    if (lo < 1.0e-12f || !(lo < hi)) {
      io_console_line(masked ? "ERROR: Scaling range unacceptable"
                             : "ERROR: Log scaling range unacceptable");
      code = 2;
      return;
    }
    // Thresholds once per image; each pixel is placed by bisection.
    const double log_lo = std::log10(static_cast<double>(lo));
    const double step = n > 1 ? (std::log10(static_cast<double>(hi)) - log_lo) / (n - 1) : 0.0;
    thresholds.resize(static_cast<std::size_t>(std::max(n, 1)));
    for (std::size_t k = 0; k < thresholds.size(); ++k)
      thresholds[k] = static_cast<float>(std::pow(10.0, log_lo + static_cast<double>(k) * step));
  }
  float range = hi - lo;
  if (range < 1.0e-36f) range = 1.0f;
  const auto colour_of = [&](float value) -> std::uint8_t {
    if (!s.log_zscaling) {
      const int index = low + ov_trunc((value - lo) * static_cast<float>(n) / range + 0.5f);
      return static_cast<std::uint8_t>(std::clamp(index, low, high));
    }
    if (value >= hi) return static_cast<std::uint8_t>(high);
    if (!(value > lo) || n < 2) return static_cast<std::uint8_t>(low);
    int a = 0, b = n - 1;
    while (b - a > 1) {
      const int m = (a + b) / 2;
      if (value < thresholds[static_cast<std::size_t>(m)]) {
        b = m;
      } else {
        a = m;
      }
    }
    return static_cast<std::uint8_t>(low + a);
  };
  const Placement p = place(x1, y1, x2, y2);
  const Sampler at = sampler(p, xstart, ystart, xnum, ynum, xdim);
  code = draw_bitmap(p,
                     [&](int r, int c) {
                       const std::size_t k = at(r, c);
                       if (masked && mask[k] != 0) return mask_index;
                       return colour_of(data[k]);
                     })
             ? 0
             : 1;
}

void OV_X11_BCA(int xpix, int ypix, int xdim, int ydim, int xstart, int ystart, int nx, int ny,
                const std::uint8_t raster[], int& code) {
  code = 0;
  if (nx < 1 || ny < 1) return;
  if (xstart < 1 || ystart < 1 || xstart + nx - 1 > xdim || ystart + ny - 1 > ydim) {
    code = 1;
    return;
  }
  if (!OV_X11_STATE.device) return;
  // Raster row YSTART is the top of the picture: bitmap row ny-1-r (from
  // the bottom) is raster row YSTART + r.  The raster stays the caller's.
  const int stride = (nx + 3) / 4 * 4;
  std::vector<std::uint8_t> bits;
  try {
    bits.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(ny), 0);
  } catch (const std::bad_alloc&) {
    io_console_line("ERROR: Problem creating bitmap section: BITS = NULL");
    code = 1;
    return;
  }
  for (int r = 0; r < ny; ++r) {
    const std::uint8_t* from = raster + ma_index(xstart, ystart + r, xdim);
    std::copy(from, from + nx, bits.begin() + static_cast<std::ptrdiff_t>(ny - 1 - r) * stride);
  }
  OV_X11_STATE.device->blit_indexed(xpix, ypix, nx, ny, bits.data(), stride,
                                    std::span<const std::uint32_t, 256>(OV_X11_STATE.colours));
}

void OV_X11_ZSCALING(bool log) { OV_X11_STATE.log_zscaling = log; }
