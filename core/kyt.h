// KYTRO subsystems 6 to 10: the application.
//
// base/ holds the program arrays, the thin calls into the subsystems below
// and the table of services the lower folders call upwards through; core/
// the main program, the command interpreters and the graphical menus;
// geometry/ the experiment geometry, calibration and integration;
// correction/ detector distortion and flat field; fitting/ model fitting
// and peak search; operations/ image operations, display and masks.  Each
// folder is a library that links only the layers below it: base, then
// geometry/ and correction/, then fitting/ and operations/, then core/.
//
// Topic headers (one per topic, each included here):
#pragma once

#include "fio.h"
// base/
#include "kyt_arrays.h"
#include "kyt_services.h"
#include "kyt_subsystem_calls.h"
// core/
#include "kyt_banner.h"
#include "kyt_command_table.h"
#include "kyt_data_commands.h"
#include "kyt_gui.h"
#include "kyt_gui_frame.h"
#include "kyt_gui_pd.h"
#include "kyt_image.h"
#include "kyt_internal_memory.h"
#include "kyt_keyboard.h"
#include "kyt_main.h"
#include "kyt_options.h"
#include "kyt_sequence.h"
#include "kyt_variable_commands.h"
#include "kyt_workers.h"
// correction/
#include "kyt_corr_spatial.h"
#include "kyt_gui_correction.h"
#include "kyt_spline_file.h"
// fitting/
#include "kyt_fit.h"
#include "kyt_model.h"
#include "kyt_row_model.h"
#include "kyt_nusk.h"
#include "kyt_chebyshev.h"
#include "kyt_fit_setup.h"
#include "kyt_fit_parameters.h"
// geometry/ and operations/
#include "kyt_beamcentre.h"
#include "kyt_beamcentre_fits.h"
#include "kyt_cake.h"
#include "kyt_cake_menu.h"
#include "kyt_cake_control.h"
#include "kyt_cake_form.h"
#include "kyt_cake_region.h"
#include "kyt_projection_input.h"
#include "kyt_calibrant.h"
#include "kyt_calibrants.h"
#include "kyt_geometry.h"
#include "kyt_integrate.h"
#include "kyt_gisaxs.h"
#include "kyt_powder_commands.h"
#include "kyt_powder_rings.h"
#include "kyt_powderring.h"
#include "kyt_radial.h"
#include "kyt_rings.h"
#include "kyt_tilt.h"
#include "kyt_zoom.h"
#include "kyt_click.h"
#include "kyt_zscale.h"
#include "kyt_print.h"
#include "kyt_peep.h"
#include "kyt_display.h"
#include "kyt_gstatistics.h"
#include "kyt_pixel_tools.h"
#include "kyt_slice.h"
#include "kyt_3dsurface.h"
