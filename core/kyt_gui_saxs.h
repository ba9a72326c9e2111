// The SAXS / GISAXS menu of the graphical interface.
//
// Small-angle and grazing-incidence images: the powder menu's BEAM CENTRE,
// CAKE and INTEGRATE on this menu's own copy of the geometry and
// corrections, the projection of a strip onto a line (PROJECTION), the
// spherical modification of an image, the transformations of an I(q) scan,
// and a switch (REMEMBER ROI / FORGET ROI) that keeps the region of
// interest from one input image to the next.  The geometry is read from its
// keys on every entry and stored on exit; REMEMBER_ROI is read from its key
// on every entry and never stored.
#pragma once

#include <string>
#include <vector>

#include "kyt_gui_frame.h"
#include "kyt_gui_pd.h"
#include "kyt_keyboard.h"

// The menu's run values: the geometry and corrections (as the powder
// menu's, a copy of their own) and the region switch.
struct KytSaxsRunValues {
  KytPowderRunValues geometry;
  bool REMEMBER_ROI = false;
};
extern KytSaxsRunValues KYT_GUI_SAXS_VALUES;

// The menu until EXIT or a bad status (with which nothing is stored).
// Status 110001 / 110002 for array dimensions below 1.
void KYT_GUI_SAXS(KytSession& session, int& status);

// The 23 buttons with button 23 as the switch reads while REMEMBER is
// true ("FORGET ROI") or false ("REMEMBER ROI"), and their help lines.
std::vector<std::string> kyt_gui_saxs_items(bool remember);
std::vector<std::string> kyt_gui_saxs_help(bool remember);

// The menu's help text: in a message box in the fixed-width font (GUI
// true) or through the terminal pager.  Nothing with a bad status.
void KYT_GUI_SAXSHELP(bool gui, int& status);
const std::vector<std::string>& kyt_gui_saxs_help_text();
