// The keyboard command "RING (ADD POWDER RING)": one simulated powder ring
// added to the region of interest of the current data.
#pragma once

// Reads the experiment geometry (kyt_geometry.h; the command's own values,
// kept for the run, where the keys hold none: beam centre 0.0, 0.0, distance
// 0.2 m, wavelength 1.488e-10 m, no tilt), asks at the console the pixel
// sizes (updating X_PIXSIZE, Y_PIXSIZE and their keys), beam centre,
// distance and tilt, then "OPENING ANGLE OF DIFFRACTION RING (DEGREES)",
// "PEAK MAXIMUM INTENSITY" and "STANDARD DEVIATION WIDTH (X-PIXELS) OF
// RADIAL PROFILE" (kept for the run: 5 degrees, 500.0, 2.0 at first), adds
// the ring with KYT_ADDPOWDERRING (the width times X_PIXSIZE) and stores the
// geometry back.  Argument faults before any question: 110001 / 110002 a
// dimension below 1, 110005 / 110006 a bad X / Y region.  A fault of the
// ring addition (a width of 0.0: 20021) leaves the data unchanged and the
// geometry unstored.
void KYT_POWDERRING(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, float& x_pixsize, float& y_pixsize, float* data, int& status);
