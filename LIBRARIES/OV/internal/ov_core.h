// Helpers the core routines share: finding a workstation and forwarding a
// call to the back-ends.
#pragma once

#include <array>
#include <string_view>

#include "io.h"
#include "ov_state.h"

// Slot index (0-based) of workstation WKID, or -1.
inline int ov_find_slot(int wkid) {
  for (int k = 0; k < OV_DB_SYSTEM.NUM_WK; ++k)
    if (OV_DB_SYSTEM.WKID[k] == wkid) return k;
  return -1;
}

// Page value VALUE as a world value along X (X_AXIS true) or Y, by the
// current transformation.
inline float ov_page_to_world(bool x_axis, float value) {
  const auto& t = OV_DB_TRANSFORM;
  if (x_axis)
    return t.WC_XMIN + (value - t.VP_XMIN) * (t.WC_XMAX - t.WC_XMIN) / (t.VP_XMAX - t.VP_XMIN);
  return t.WC_YMIN + (value - t.VP_YMIN) * (t.WC_YMAX - t.WC_YMIN) / (t.VP_YMAX - t.VP_YMIN);
}

// A text angle in degrees as the radians the window back-end takes.
inline float ov_text_radians(float degrees) { return degrees * 3.1415925f / 180.0f; }

// The forwarding rule: for every active workstation in slot order, a window
// gets WINDOW(code), a non-zero code setting STATUS to FAILURE with position
// POSITION, and a PostScript workstation gets POSTSCRIPT(status); the loop
// goes on after a failure.
template <class Window, class PostScript>
void ov_forward(int& status, int failure, std::string_view position, Window window,
                PostScript postscript) {
  for (int k = 0; k < OV_DB_SYSTEM.NUM_WK; ++k) {
    if (OV_DB_SYSTEM.STATE[k] != kOvStateActive) continue;
    if (OV_DB_SYSTEM.CLASS[k] == kOvClassWindow) {
      int code = 0;
      window(code);
      if (code != 0) st_set(status, failure, position);
    } else {
      postscript(status);
    }
  }
}

// The same for calls that only the window takes.
template <class Window>
void ov_forward(int& status, int failure, std::string_view position, Window window) {
  ov_forward(status, failure, position, window, [](int&) {});
}

// Whether a PostScript workstation is active.
inline bool ov_postscript_active() {
  for (int k = 0; k < OV_DB_SYSTEM.NUM_WK; ++k)
    if (OV_DB_SYSTEM.STATE[k] == kOvStateActive && OV_DB_SYSTEM.CLASS[k] == kOvClassPostScript)
      return true;
  return false;
}

// Red, green and blue of colour-table entry INDEX.
inline const std::array<float, 3>& ov_rgb(int index) {
  if (index < 0) index = 0;
  if (index > kOvColourEntries - 1) index = kOvColourEntries - 1;
  return OV_DB_COLOURS.TABLE[static_cast<std::size_t>(index)];
}

// The raster transformation: raster X = offset + scale * world X equals the
// raster size times the page coordinate.
inline void ov_raster_transform() {
  const auto& t = OV_DB_TRANSFORM;
  auto& r = OV_DB_RASTERMODE;
  const auto n = static_cast<float>(r.RASTER_SIZE);
  r.X_SCALE = n * (t.VP_XMAX - t.VP_XMIN) / (t.WC_XMAX - t.WC_XMIN);
  r.X_OFFSET = n * t.VP_XMIN - r.X_SCALE * t.WC_XMIN;
  r.Y_SCALE = n * (t.VP_YMAX - t.VP_YMIN) / (t.WC_YMAX - t.WC_YMIN);
  r.Y_OFFSET = n * t.VP_YMIN - r.Y_SCALE * t.WC_YMIN;
}
