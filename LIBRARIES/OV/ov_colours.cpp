// The colour table, its ranges and the cell arrays.
#include "ov_colours.h"

#include <array>
#include <cmath>

#include "internal/ov_core.h"
#include "io.h"
#include "ov_postscript.h"
#include "ov_raster.h"
#include "ov_state.h"
#include "ov_x11.h"

namespace {

using Rgb = std::array<float, 3>;

// Black, white, red, green, blue, yellow, magenta and cyan, in the order OV_DEF_COLOURS lays them
// down from MIN_DRAW upwards; with MIN_DRAW 0, index 2 is red.
constexpr std::array<Rgb, 8> kDrawing{{{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}}};

// The anchors of the default image scale, numbered 1 to 13.
constexpr std::array<Rgb, 13> kAnchors{{{0.0f, 0.0f, 0.0f},
                                        {0.0f, 0.0f, 0.6f},
                                        {0.0f, 0.0f, 1.0f},
                                        {0.78f, 0.78f, 1.0f},
                                        {0.545f, 0.87f, 0.219f},
                                        {0.757f, 0.925f, 0.384f},
                                        {1.0f, 1.0f, 0.475f},
                                        {1.0f, 0.77f, 0.36f},
                                        {1.0f, 0.749f, 0.0f},
                                        {0.78f, 0.509f, 0.0f},
                                        {0.8666f, 0.235f, 1.0f},
                                        {0.8666f, 0.61f, 1.0f},
                                        {1.0f, 1.0f, 1.0f}}};

// Loads the whole drawing range of the table into the active windows.
void reload_windows(int& status, const char* position) {
  const auto& c = OV_DB_COLOURS;
  // This overload has no PostScript handler, so active PostScript workstations are passed over.
  // MIN_DRAW to MAX_DRAW goes out whichever entries changed.
  ov_forward(status, kOvBase + 1, position, [&](int& code) {
    OV_X11_COLOURMAP(c.MAX_DRAW, c.MIN_DRAW, c.MAX_DRAW, c.TABLE, c.MIN_IMAGE, c.MAX_IMAGE, code);
  });
}

// Checks of the cell arrays: dimensions and the region drawn.
bool bad_cells(int xdim, int ydim, int xstart, int ystart, int xnum, int ynum, int& status,
               const char* position) {
  // The first failing test decides the code; the comma expression sets the status and still yields
  // true.
  if (xdim < 1) return st_set(status, kOvBase + 1, position), true;
  if (xnum < 1) return st_set(status, kOvBase + 17, position), true;
  if (ynum < 1) return st_set(status, kOvBase + 18, position), true;
  if (ydim < 1) return st_set(status, kOvBase + 2, position), true;
  // The bound keeps the last column inside the array: with xdim 100 and xnum 20, xstart may run
  // from 1 to 81. An xnum above xdim pushes the bound below 1, so every start is refused.
  if (xstart < 1 || xstart > xdim - xnum + 1) return st_set(status, kOvBase + 5, position), true;
  if (ystart < 1 || ystart > ydim - ynum + 1) return st_set(status, kOvBase + 6, position), true;
  return false;
}

}  // namespace

// Fills the table only; unlike OV_COLOURS it does not send it to the windows. The drawing colours
// are written first, so the image scale wins wherever the two ranges overlap.
void OV_DEF_COLOURS(int& status) {
  constexpr const char* kPos = "Function OV_DEF_COLOURS V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  auto& c = OV_DB_COLOURS;
  for (int k = 0; k < 8; ++k) {
    const int index = c.MIN_DRAW + k;
    if (index >= 0 && index < kOvColourEntries)
      c.TABLE[static_cast<std::size_t>(index)] = kDrawing[static_cast<std::size_t>(k)];
  }
  const int n = c.MAX_IMAGE - c.MIN_IMAGE + 1;
  // An unusable image range is no error here: the drawing colours stay written and the status is
  // left alone.
  if (n < 1 || c.MIN_IMAGE < 0 || c.MAX_IMAGE >= kOvColourEntries) return;
  if (n == 1) {
    // A scale of one colour is its last anchor.
    c.TABLE[static_cast<std::size_t>(c.MIN_IMAGE)] = kAnchors[12];
    return;
  }
  for (int k = 1; k <= n; ++k) {
    // M is a whole step from 1 to n - 1, and X places it on the anchor numbers up to 13. With n =
    // 25 and k = 3, 24 * 3 / 25 = 2.88 rounds to 3, x = 1 + 12 * 3 / 24 = 2.5, and the entry is
    // half anchor 2 and half anchor 3, giving blue 0.8.
    const float m = std::round(static_cast<float>(n - 1) * static_cast<float>(k) /
                               static_cast<float>(n));
    const float x = 1.0f + 12.0f * m / static_cast<float>(n - 1);
    const int i = static_cast<int>(x);
    // At k = n, x is 13 and i + 1 would pass the last anchor; holding j at 13 keeps the read in
    // bounds, and its weight is then zero.
    const int j = std::min(i + 1, 13);
    Rgb& entry = c.TABLE[static_cast<std::size_t>(c.MIN_IMAGE + k - 1)];
    for (std::size_t band = 0; band < 3; ++band)
      entry[band] = (static_cast<float>(i + 1) - x) * kAnchors[static_cast<std::size_t>(i - 1)][band] +
                    (x - static_cast<float>(i)) * kAnchors[static_cast<std::size_t>(j - 1)][band];
  }
}

void OV_COLOURS(int maxcolours, int start, int end, const float table[], int& status) {
  constexpr const char* kPos = "Subroutine OV_COLOURS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (maxcolours < 1) return st_set(status, kOvBase + 2, kPos);
  // Never past the 256 entries of the table nor past the caller's table.
  if (start < 0 || start > end || end >= kOvColourEntries || end > maxcolours - 1)
    return st_set(status, kOvBase + 17, kPos);
  auto& c = OV_DB_COLOURS;
  // TABLE is flat, three floats per colour, and uses the same index as the colour table, so it
  // begins at colour 0 even when START is higher: index 5 reads elements 15 to 17.
  for (int i = start; i <= end; ++i)
    for (std::size_t band = 0; band < 3; ++band)
      c.TABLE[static_cast<std::size_t>(i)][band] = table[3 * static_cast<std::size_t>(i) + band];
  reload_windows(status, kPos);
}

void OV_ROTATELUT(int shift, int& status) {
  constexpr const char* kPos = "Function OV_ROTATELUT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  auto& c = OV_DB_COLOURS;
  const int low = c.MIN_IMAGE, n = c.MAX_IMAGE - c.MIN_IMAGE + 1;
  if (n < 1 || low < 0 || c.MAX_IMAGE >= kOvColourEntries) return;
  // Without the copy, entries already overwritten would be read again as sources.
  const auto copy = c.TABLE;
  // The remainder of a negative shift is negative or zero in C++, so n is added and the remainder
  // taken again: with n = 247, a shift of -1 becomes 246.
  const int step = ((shift % n) + n) % n;
  for (int j = 0; j < n; ++j)
    c.TABLE[static_cast<std::size_t>(low + (j + step) % n)] =
        copy[static_cast<std::size_t>(low + j)];
  reload_windows(status, kPos);
}

void OV_SET_COLOURINDICES(int first, int second, int& status) {
  constexpr const char* kPos = "Subroutine OV_SET_COLOURINDICES V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_SET_COLOURINDICES", status)) return;
  OV_DB_COLOURS.FIRST_COUNT = first;
  OV_DB_COLOURS.SECOND_COUNT = second;
}

// Changes only the stored limits: the table is neither refilled nor sent to the windows, so
// OV_DEF_COLOURS or another table call has to follow if the scale should fit the new range.
void OV_SET_IMAGERANGE(int lowest, int highest, int& status) {
  constexpr const char* kPos = "Subroutine OV_SET_IMAGERANGE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_SET_IMAGERANGE", status)) return;
  // The range addresses the table: it must lie inside it.
  if (lowest < 0 || highest >= kOvColourEntries || lowest > highest)
    return st_set(status, kOvBase + 17, kPos);
  OV_DB_COLOURS.MIN_IMAGE = lowest;
  OV_DB_COLOURS.MAX_IMAGE = highest;
}

void OV_INQ_IMAGERANGE(int& lowest, int& highest, int& status) {
  constexpr const char* kPos = "Subroutine OV_INQ_IMAGERANGE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_INQ_IMAGERANGE", status)) return;
  lowest = OV_DB_COLOURS.MIN_IMAGE;
  highest = OV_DB_COLOURS.MAX_IMAGE;
}

void OV_SET_LOGZSCALING(bool log, int& status) {
  constexpr const char* kPos = "Subroutine OV_SET_LOGZSCALING V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_SET_LOGZSCALING", status)) return;
  // OV_RMASKCELLARRAY reads this flag at its next call, for the display limits and for the window;
  // nothing is redrawn here.
  OV_DB_COLOURS.LOG_ZSCALING = log;
}

void OV_INQ_LOGZSCALING(bool& log, int& status) {
  constexpr const char* kPos = "Subroutine OV_INQ_LOGZSCALING V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_INQ_LOGZSCALING", status)) return;
  log = OV_DB_COLOURS.LOG_ZSCALING;
}

void OV_INQ_COLOURMAPPING(int& mapping, int& depth, int& status) {
  constexpr const char* kPos = "Subroutine OV_INQ_COLOURMAPPING V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_INQ_COLOURMAPPING", status)) return;
  ov_forward(status, kOvBase + 1, kPos,
             [&](int& code) { OV_X11_INQ_COLOURMAPPING(mapping, depth, code); });
}

void OV_CELLARRAY(float x1, float y1, float x2, float y2, int xdim, int ydim, int xstart,
                  int ystart, int xnum, int ynum, const int array[], int& status) {
  constexpr const char* kPos = "Function OV_CELLARRAY V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_cells(xdim, ydim, xstart, ystart, xnum, ynum, status, kPos)) return;
  ov_forward(
      status, kOvBase + 9999, kPos,
      [&](int& code) {
        OV_X11_CA(x1, y1, x2, y2, xdim, ydim, xstart, ystart, xnum, ynum, array, code);
      },
      [&](int& s) {
        OV_PS_CA(x1, y1, x2, y2, xdim, ydim, xstart, ystart, xnum, ynum, array, s);
      });
}

void ov_widen_range(bool log, float min, float max, float& lo, float& hi) {
  lo = min;
  hi = max;
  if (log) {
    // A logarithmic scale needs a positive lower end, so a MIN below 1e-5, even a positive one, is
    // replaced by a value chosen from MAX: 0 to 500 becomes 0.001 to 500. A MAX of 0.01 or less
    // gets three decades, so 0.005 gives 5e-6.
    if (max > 0.0f && min < 1.0e-5f) {
      if (max > 10000.0f) lo = 0.1f;
      else if (max > 1000.0f) lo = 0.01f;
      else if (max > 100.0f) lo = 0.001f;
      else if (max > 10.0f) lo = 1.0e-4f;
      else if (max > 1.0f) lo = 1.0e-5f;
      else if (max > 0.1f) lo = 1.0e-6f;
      else if (max > 0.01f) lo = 1.0e-7f;
      else lo = max / 1000.0f;
    } else if (max <= 0.0f) {
      // There is no positive value to take a logarithm of, so a fixed, tiny positive range is
      // used.
      lo = 1.0e-10f;
      hi = 1.0e-9f;
    } else if (min == max) {
      lo = min * 0.5f;
      hi = max * 2.0f;
    }
  } else if (min == max) {
    // Ten per cent either side, below and above also for negative values.
    lo = min - 0.1f * std::fabs(min);
    // Using the magnitude keeps the ends in order: -50 gives -55 to -45, where the signed value
    // would swap them.
    hi = max + 0.1f * std::fabs(max);
    // Ten per cent of zero is zero, so a fixed range around it is needed.
    if (lo == hi) {
      lo = -0.1f;
      hi = 0.1f;
    }
  }
}

void OV_RMASKCELLARRAY(bool masked, float x1, float y1, float x2, float y2, int xdim, int ydim,
                       int xstart, int ystart, int xnum, int ynum, const float data[],
                       const std::uint8_t mask[], float min, float max, int maskcolour,
                       int& status) {
  constexpr const char* kPos = "Function OV_RMASKCELLARRAY V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_cells(xdim, ydim, xstart, ystart, xnum, ynum, status, kPos)) return;
  float lo = 0.0f, hi = 0.0f;
  // The limits are widened once, before forwarding, so the window and PostScript draw with the
  // same ones.
  ov_widen_range(OV_DB_COLOURS.LOG_ZSCALING, min, max, lo, hi);
  const bool use_mask = masked && mask != nullptr;
  ov_forward(
      status, kOvBase + 9999, "Function OV_X11_RMCA",
      [&](int& code) {
        OV_X11_ZSCALING(OV_DB_COLOURS.LOG_ZSCALING);
        OV_X11_RMCA(use_mask, x1, y1, x2, y2, xdim, ydim, xstart, ystart, xnum, ynum, data, mask,
                    lo, hi, maskcolour, code);
        if (code == 0) return;
        // ov_forward records the failure only after this handler returns, so the message is
        // written before this failure reaches the status. Any non-zero code other than 1 is
        // reported as a bad range.
        IO_WRITE(code == 1
                     ? "ERROR: Function OV_X11_RMCA failed to allocate memory for image display"
                     : "ERROR: Function OV_X11_RMCA failed because of bad data scaling range",
                 status);
      },
      [&](int& s) {
        OV_PS_RMCA(use_mask, x1, y1, x2, y2, xdim, ydim, xstart, ystart, xnum, ynum, data, mask,
                   lo, hi, maskcolour, s);
      });
}

void OV_REALCELLARRAY(float x1, float y1, float x2, float y2, int xdim, int ydim, int xstart,
                      int ystart, int xnum, int ynum, const float data[], float min, float max,
                      int& status) {
  constexpr const char* kPos = "Subroutine OV_REALCELLARRAY V0.8 ";
  if (st_bad_entry(status, kPos)) return;
  // Tested here as well so that this error carries this routine's position; the other argument
  // errors are reported under OV_RMASKCELLARRAY.
  if (xdim < 1) return st_set(status, kOvBase + 1, kPos);
  OV_RMASKCELLARRAY(false, x1, y1, x2, y2, xdim, ydim, xstart, ystart, xnum, ynum, data, nullptr,
                    min, max, 1, status);
}

void OV_3DMIMAGE(bool masked, float min, float max, float x1, float y1, float x2, float y2,
                 float x3, float y3, float x4, float y4, int xdim, int ydim, int xstart,
                 int ystart, int xend, int yend, const float data[], const std::uint8_t mask[],
                 int maskcolour, int& status) {
  constexpr const char* kPos = "Subroutine OV_3DMIMAGE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (xdim < 1) return st_set(status, kOvBase + 1, kPos);
  if (ydim < 1) return st_set(status, kOvBase + 2, kPos);
  if (xend > xdim || xstart < 1 || xstart > xend) return st_set(status, kOvBase + 5, kPos);
  const auto& r = OV_DB_RASTERMODE;
  // The image is painted into the memory raster rather than forwarded to the workstations. Outside
  // raster mode the call only writes the warning and sets no error of its own.
  if (r.RASTER_MODE)
    return OV_RAS_3DMIMAGE(masked, min, max, x1, y1, x2, y2, x3, y3, x4, y4, xdim, ydim, xstart,
                           ystart, xend, yend, data, mask, maskcolour, r.WIDTH, r.HEIGHT,
                           OV_DB_PRASTERMODE.RASTER, status);
  IO_WRITE("WARNING: Only raster mode output is presently available for 3-d images", status);
}
