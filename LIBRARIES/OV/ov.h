// KYTRO subsystem 3: device graphics.
//
// One table of up to ten graphics workstations (the window on the screen
// and a PostScript file; 3-D views paint into a memory raster first), one transformation from
// world coordinates to the A4-shaped page (long side 1.0, short side
// 0.7071068), the current attributes and a 256-entry colour table.  Every
// attribute and primitive goes to each active workstation; clicks and typed
// lines come back from the window.
//
//   int status = ST_GOOD();
//   OV_OPEN(0, status);
//   OV_OPEN_WK(1, 0, 11, status);     // 132001: no window -> graphics off
//   OV_ACTIVATE_WK(1, status);
//   OV_DATAWINDOW(0, 0, 100, 100, status);
//   OV_VIEWPORT(0.1f, 0.1f, 0.6f, 0.6f, status);
//   OV_POLYLINE(n, x, y, status);
//   OV_INP_COORDINATE(1, 1, type, xw, yw, status);
//
// Topic headers: ov_state.h (the shared blocks), ov_workstations.h,
// ov_transform.h, ov_primitives.h, ov_colours.h, ov_input.h, ov_raster.h
// (raster mode), ov_kept_box.h (boxes drawn over the picture and erased
// again); the window back-end's entry points are in ov_x11.h and its
// device in ov_device.h, the PostScript back-end's in ov_postscript.h.
#pragma once

#include "io.h"
#include "ma.h"
#include "ov_colours.h"
#include "ov_device.h"
#include "ov_input.h"
#include "ov_kept_box.h"
#include "ov_postscript.h"
#include "ov_primitives.h"
#include "ov_raster.h"
#include "ov_state.h"
#include "ov_transform.h"
#include "ov_workstations.h"
#include "ov_x11.h"
