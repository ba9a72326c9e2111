// The powder diffraction menu: "POWDER DIFFRACTION (2-D)" of the graphical
// interface.
//
// The road of calibrating the geometry from calibrant rings and integrating:
// INPUT an image, find the BEAM CENTRE, refine the geometry (CALIBRANT,
// TILT) and INTEGRATE to a 2-theta scan (or CAKE).  The menu runs the
// sub-menu frame (kyt_gui_frame.h) with its own items and keeps its own copy
// of the experiment geometry and of the re-binning corrections for the run:
// the geometry is read from its keys on every entry (a missing key keeps the
// run value) and stored back at once and again on exit; the corrections
// last for the run only.
#pragma once

#include <string>
#include <vector>

#include "kyt_gui_frame.h"
#include "kyt_keyboard.h"

// The menu's run values.
struct KytPowderRunValues {
  float X_BEAM_CENTRE = 500.0f;  // pixel coordinates
  float Y_BEAM_CENTRE = 500.0f;
  float SAMPLE_DISTANCE = 0.315f;  // metres
  float WAVELENGTH = 1.54e-10f;    // metres
  float TILT_ROTATION = 0.0f;      // radians
  float TILT_ANGLE = 0.0f;
  float DETECTOR_ROTATION = 0.0f;
  bool POLARISATION = true;          // polarisation correction when re-binning
  float POLARISATION_FACTOR = 0.99f;  // (I_h - I_v) / (I_h + I_v)
  int CORRECTION_TYPE = 1;           // 0 none, 1 geometrical 2-theta correction
  float DETECTOR_GAIN = 1.0f;
  std::string PRINT_TYPE;            // the kind of picture drawn last
};
extern KytPowderRunValues KYT_GUI_PD_VALUES;

// The frame of the menu: its 20 buttons, help lines and constants.
const KytGuiMenuFrame& kyt_gui_pd_frame();

// The menu until EXIT or a bad status (with which nothing is stored).
// Status 110001 / 110002 for array dimensions below 1.
void KYT_GUI_PD(KytSession& session, int& status);

// The menu's help text: in a message box in the fixed-width font (GUI
// true) or through the terminal pager.  Nothing with a bad status.
void KYT_GUI_PDHELP(bool gui, int& status);
const std::vector<std::string>& kyt_gui_pd_help_text();
