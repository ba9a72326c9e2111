// The file series menu: "FILE SERIES" of the graphical interface.
//
// Operations that treat a whole numbered series of image files as one
// command (kyt_file_series.h): AVERAGE or SUMMATION of the images, a
// COMPOSITE mosaic of them, INPUT (1-D) of one row of each, and INTEGRATE
// of each to a scan.  The menu runs the sub-menu frame (kyt_gui_frame.h);
// the result of an operation is the current data at once and is drawn on
// the next pass.  Of the common items it offers only EXIT, ?, HELP,
// EXCHANGE, DISPLAY, OPTIONS, OUTPUT and PRINT.
#pragma once

#include <string>
#include <vector>

#include "kyt_gui_frame.h"
#include "kyt_keyboard.h"

// The frame of the menu: its 13 buttons, help lines and constants.
const KytGuiMenuFrame& kyt_gui_fs_frame();

// The menu until EXIT or a bad status.  Status 110001 / 110002 for array
// dimensions below 1.
void KYT_GUI_FS(KytSession& session, int& status);

// The menu's help text: in a message box in the fixed-width font (GUI
// true) or through the terminal pager.  Nothing with a bad status.
void KYT_GUI_FSHELP(bool gui, int& status);
const std::vector<std::string>& kyt_gui_fs_help_text();
