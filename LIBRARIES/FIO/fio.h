// KYTRO subsystem 5: image and scan file formats.
//
// The keyboard and graphical input and output menus, format recognition,
// the byte streams under every reader and writer, the readers and writers of
// the detector and text formats, the program's own image file and mask
// files.
//
// Topic headers (one per topic, each included here):
#pragma once

#include "gs.h"
