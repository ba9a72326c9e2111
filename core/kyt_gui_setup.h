// The SET-UP menu of the graphical interface: the experiment geometry, the
// display options and the values that override or stand in for those read
// from image files.
#pragma once

#include "kyt_keyboard.h"

// The menu until EXIT or a bad status.  The stored sample distance and
// wavelength are read once on entry for OVER-RIDE VALUES (a geometry
// changed by GEOMETRY is seen there from the next entry on).  Status 110001
// / 110002 for array dimensions below 1.
void KYT_GUI_SETUP(KytSession& session, int& status);
