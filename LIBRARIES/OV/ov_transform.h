// The transformation: one data window (world coordinates) mapped linearly
// onto one viewport (page coordinates: 0 to 0.7071068 by 0 to 1.0 on a
// portrait page, origin at the bottom left), the clipping window, and
// conversions between world and page values.
//
// A change of data window or viewport goes at once to every open
// workstation (active or not) and to the memory raster's transformation.
// Routines that need the open system write "ERROR: Orvane system is not open
// (NAME)" and change nothing.  130013 / 130014: a minimum not below its
// maximum in X / Y; 131007: nothing saved to restore.
#pragma once

void OV_DATAWINDOW(float xmin, float ymin, float xmax, float ymax, int& status);
void OV_VIEWPORT(float xmin, float ymin, float xmax, float ymax, int& status);
void OV_INQ_DATAWINDOW(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
void OV_INQ_VIEWPORT(float& xmin, float& ymin, float& xmax, float& ymax, int& status);
// World to page along X (X_AXIS true) or Y; 0 when the system is not open.
float OV_WC2PC(bool x_axis, float value, int& status);
// Page to world; 0 when the system is not open.
float OV_PC2WC(bool x_axis, float value, int& status);
// Page units per world unit along X and Y.
void OV_INQ_SCALING(float& xscale, float& yscale, int& status);
// The page extent of workstation WKID (0.7071 by 1.0 for one not open).
void OV_INQ_MAXPC(int wkid, float& xmax, float& ymax, int& status);
// UNITY true: saves the transformation and makes world equal page
// coordinates (both windows 0 to 1); false: restores the saved one.
void OV_UNITYTRANSFORM(bool unity, int& status);
void OV_CLIPWINDOW(float xmin, float ymin, float xmax, float ymax, int& status);
// Switches clipping to the clipping window on or off on the active
// workstations (130001 on a window failure).
void OV_CLIP(bool clip, int& status);
