// KYTRO subsystem 4: the graphics system and interaction widgets.
//
// Style settings of graphs, images and widgets, colour tables, shapes,
// menus, prompts and entry boxes, forms, file selection, click and region
// input, X/Y graphs with axes and keys, image display, contours, 3-D views
// and printing, all drawn through the device graphics of subsystem 3.
//
// The window is workstation 1 (portrait or landscape A4 page, page
// coordinates 0 to 0.7071 by 0 to 1.0 in portrait).  Every picture and
// widget reads its looks from style blocks (GS_GPP, GS_HAXESSTYLE,
// GS_COM_LUT, GS_CURVELINES, ...), changed only through their GS_SET_
// routines, which check their fields in order and store all or none;
// colours are basic colour numbers 1 to 15, turned into device indices by
// gs_colour_index().
//
//   int status = ST_GOOD();
//   GS_OPEN_GRAPHICS(status);            // 132001: no window, graphics off
//   GS_SET_GPP(0.1f, 0.4f, 0.6f, 0.9f, status);
//   GS_LINESTYLE(1, 1.0f, kGsRed, status);
//   GS_ELLIPSE(0.35f, 0.5f, 0.1f, 0.05f, true, false, 60, status);
//   GS_UPDATE(status);
//   GS_CLOSE_GRAPHICS(status);
//
// Topic headers (one per topic, each included here):
#pragma once

#include "io.h"
#include "ma.h"
#include "ov.h"
#include "gs_axes.h"
#include "gs_axis_enum.h"
#include "gs_colours.h"
#include "gs_curve_lines.h"
#include "gs_curve_style.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_markers.h"
#include "gs_xygraph.h"
#include "gs_annotation.h"
#include "gs_graphics.h"
#include "gs_print.h"
#include "gs_output_question.h"
#include "gs_shapes.h"
#include "gs_menu.h"
#include "gs_prompt.h"
#include "gs_message.h"
#include "gs_passing_box.h"
#include "gs_entry.h"
#include "gs_coordinates.h"
#include "gs_coordinate_dialogue.h"
#include "gs_region.h"
#include "gs_file_panel.h"
#include "gs_file_selection.h"
#include "gs_form.h"
#include "gs_form_builder.h"
#include "gs_colour_bar.h"
#include "gs_image.h"
#include "gs_banner_chars.h"
#include "gs_3d_projection.h"
#include "gs_3d_surface.h"
#include "gs_3d_lines.h"
#include "gs_contour.h"
#include "gs_style_dialogs.h"
