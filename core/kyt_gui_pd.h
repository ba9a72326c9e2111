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

// The items the SAXS / GISAXS menu shares with this one, each on the run
// values V (the beam centre in pixels; the beam-centre menu's metres are
// converted there and back): BEAM CENTRE, CAKE and INTEGRATE.  Neither of
// the first two redraws the picture.  Each works on an image: the menus
// ask kyt_gui_image_needed before them.
void kyt_gui_pd_beam_centre(KytSession& session, KytPowderRunValues& v, KytGuiMenuState& state,
                            int& status);
void kyt_gui_pd_cake(KytSession& session, KytPowderRunValues& v, KytGuiMenuState& state,
                     int& status);
void kyt_gui_pd_integrate(KytSession& session, KytPowderRunValues& v, KytGuiMenuState& state,
                          int& status);
// For an item of these menus that works on an image (BEAM CENTRE,
// CALIBRANT, TILT, CAKE, INTEGRATE, PROJECTION, SPHERICAL MOD): true, with
// the warning box "2-D DATA NEEDED, BUT THE DATA ARE 1-D" and nothing
// drawn, when the current data are a scan (kyt_image_needed of
// kyt_integrate.h).
bool kyt_gui_image_needed(const KytSession& session, int& status);
// After a one-dimensional scan was made (MADE_SCAN) or tried: graph ranges
// automatic, the line of curve 1 switched on when it draws neither line nor
// markers, and with MADE_SCAN the mask pair exchanged with the data.
void kyt_gui_show_scan(bool made_scan, KytGuiMenuState& state, int& status);
// The geometry keys into V (a missing key keeps the value), and V into
// the keys.
void kyt_gui_pd_read_geometry(KytPowderRunValues& v, int& status);
void kyt_gui_pd_store_geometry(const KytPowderRunValues& v, int& status);

// The menu until EXIT or a bad status (with which nothing is stored).
// Status 110001 / 110002 for array dimensions below 1.
void KYT_GUI_PD(KytSession& session, int& status);

// The menu's help text: in a message box in the fixed-width font (GUI
// true) or through the terminal pager.  Nothing with a bad status.
void KYT_GUI_PDHELP(bool gui, int& status);
const std::vector<std::string>& kyt_gui_pd_help_text();
