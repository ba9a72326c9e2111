// The cake menu: an annular sector about the beam centre marked on the
// displayed image and re-binned into a "cake", an image of radial
// coordinate (radius, 2-theta, Q or D-spacing) against azimuth.
//
// The region (start and end azimuth in radians, inner and outer radius on
// the detector in metres) is held for the whole run and shared by every
// caller of the menu (powder diffraction, SAXS / GISAXS, keyboard fit); it
// is defined interactively once per run and carried to the next run under
// the keys CAKE_START_AZIMUTH, CAKE_END_AZIMUTH, CAKE_INNER_LIMIT and
// CAKE_OUTER_LIMIT, which are stored each time the menu is left normally.
// INTEGRATE re-bins into the memory and exchanges at once, so that the cake
// becomes the current data and the image waits in the memory; the menu
// writes the memory, so its callers enter it only when memory arrays exist.
//
// Polar coordinates of a point (X, Y) in pixel coordinates about the beam
// centre (Xc, Yc) in pixels: azimuth atan2(Y - Yc, X - Xc) of the pixel
// differences (0 along +X, towards +Y), radius sqrt((dX px)^2 + (dY py)^2)
// in metres.
//
//   KYT_CAKE(true, xmaxdat, ymaxdat, variances_exist, current, memory, distance,
//            wavelength, polarisation, factor, correction, xc, yc, rotation, tilt,
//            display_mask, memory_display_mask, status);
#pragma once

#include "kyt_arrays.h"

// The run state of the cake menu (owned by geometry/kyt_cake_menu.cpp).
struct KytCakeRegion {
  float START_AZIMUTH = 0.0f;   // radians
  float END_AZIMUTH = 0.0f;     // radians; the region runs anticlockwise to it
  float INNER_LIMIT = 0.0f;     // metres on the detector; 0 from the beam centre
  float OUTER_LIMIT = 0.0f;     // metres
  bool TO_BE_DEFINED = true;    // until the first complete definition of the run
  bool OUTLINE_SHOWN = false;   // the outline belongs on the displayed picture
  bool LAST_ASPECT = false;     // last answer to ASPECT RATIO
};
extern KytCakeRegion KYT_CAKE_REGION;

// The 16 items of the menu and their help lines, in the menu's order.
inline constexpr int kKytCakeItems = 16;

// Azimuth (radians, -pi..pi) of the pixel-coordinate point X, Y about the
// beam centre XC, YC (pixels).
float kyt_cake_azimuth(float x, float y, float x_centre, float y_centre);

// The cake menu over the current data (arrays of KYT_COM_ARRAYS, described
// by CURRENT and MEMORY, which INTEGRATE and EXCHANGE swap).  GUI false when
// called from the keyboard fit menu (the prompt "CONTROL RETURNED TO
// TERMINAL WINDOW" is shown on leaving).  The experiment values (metres,
// radians; beam centre in pixels) and the re-binning corrections are the
// caller's run values, which the beam-centre menu and the INTEGRATE forms
// may change; DISPLAY_MASK and MEMORY_DISPLAY_MASK go with the data on
// every exchange.  Status 110001 / 110002 for a dimension below 1 (the keys
// are still stored); a user escape in the first definition of the region
// leaves at once with a good status and nothing stored; any other bad
// status ends the menu without storing the keys.  Returns whether the data
// and the memory stand exchanged on leaving (an odd number of exchanges),
// so that a caller keeping its own descriptors can follow.
bool KYT_CAKE(bool gui, int xmaxdat, int ymaxdat, bool variances_exist, DataDescriptor& current,
              DataDescriptor& memory, float& sample_distance, float& wavelength,
              bool& polarisation, float& polarisation_factor, int& correction_type,
              float& x_beam_centre, float& y_beam_centre, float& tilt_rotation,
              float& tilt_angle, bool& display_mask, bool& memory_display_mask, int& status);
