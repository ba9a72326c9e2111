// The image processing menu: "IMAGE PROCESSING (GENERAL)" of the graphical
// interface.
//
// General input, display, manipulation and output of an image on the
// sub-menu frame (kyt_gui_frame.h): a plain picture of the region of
// interest, no mask, FULL in place.  Its own items open the filter,
// geometric and arithmetic sub-menus, whose results go to the memory.
#pragma once

#include <string>

#include "kyt_gui_frame.h"
#include "kyt_keyboard.h"

// The frame of the menu: its 17 buttons, help lines and constants.
const KytGuiMenuFrame& kyt_gui_ip_frame();

// The menu until EXIT or a bad status.  Status 110001 / 110002 for array
// dimensions below 1.
void KYT_GUI_IP(KytSession& session, int& status);

// The image sub-menus and help text the menus open: ITEM "FILTER",
// "GEOMETRIC", "MATHS" (also the SAXS / GISAXS menu's) or "HELP" (this
// menu's help text).
void kyt_gui_image_submenu(const std::string& item, KytSession& session, int& status);
