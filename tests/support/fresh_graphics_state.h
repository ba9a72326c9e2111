// The device-graphics state of a fresh run, for fixtures that open the
// graphics: opening sets the style blocks to their defaults, but the text
// attributes, the logarithmic intensity scaling and the window back-end's
// own settings live on from whatever ran before in the same process.
// Called before the graphics open (and before the device is chosen), so
// that every test starts as the program does, whatever ran before it.
#pragma once

#include "internal/ov_x11_state.h"
#include "ov.h"

inline void fresh_graphics_state() {
  OV_DB_TEXTATTS = OvTextAttributes{};
  OV_DB_COLOURS.LOG_ZSCALING = false;
  OV_X11_STATE = OvX11State{};
}
