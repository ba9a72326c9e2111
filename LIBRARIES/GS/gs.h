// KYTRO subsystem 4: the graphics system and interaction widgets.
//
// Style settings of graphs, images and widgets, colour tables, shapes,
// menus, prompts and entry boxes, forms, file selection, click and region
// input, X/Y graphs with axes and keys, image display, contours, 3-D views
// and printing, all drawn through the device graphics of subsystem 3.
//
// Topic headers (one per topic, each included here):
#pragma once

#include "io.h"
#include "ma.h"
#include "ov.h"
#include "gs_colours.h"
#include "gs_curve_style.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_graphics.h"
#include "gs_shapes.h"
