// The Xlib window device (used when a display can be opened).
#pragma once

#include <memory>

#include "ov_device.h"

// A new, unopened Xlib device; nullptr when the program was built without
// Xlib.  Its open() fails when no display can be reached.
std::unique_ptr<OvDevice> ov_make_x11_device();

// The X window identifier of an open Xlib DEVICE, 0 for any other device.
unsigned long ov_x11_window_id(const OvDevice* device);
