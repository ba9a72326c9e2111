// The click read-out of the graphical menus.
//
// A click off the buttons of a menu that shows the current data goes to
// KYT_CLICK: on the image it writes the clicked pixel, its value and its
// d-spacing in a small box inside the picture's frame, at its top corner
// away from the click (the title and the axes' numbers stay in view); on a
// one-row or one-column graph the clicked X and Y (and a d-spacing on a
// 2-theta, Q or d-spacing scan), in the same place; on the colour-scale bar
// it opens the intensity scaling.  The box is the passing box
// (gs_passing_box.h): erased (the picture under it put back) when the
// menu's next choice is read or the next box is drawn, unless the picture
// has been drawn again since.  A 2-theta not above 0 has no d-spacing.
// The d-spacing of an image whose X (or Y) axis is 2-theta, Q or d-spacing
// (a cake, a series of scans) comes from the clicked axis value; of an
// image with an axis of radial distance, azimuth or scan number there is
// none; other images are taken as detector pixels about the beam centre,
// in the kept geometry with its tilt.
//
//   bool update_image = false, update_menu = false;
//   KYT_CLICK(xmax, ymax, xs, ys, xe, ye, xaxis, yaxis, data, title, xl, yl, zl, x, y,
//             xpix, ypix, update_image, update_menu, status);
#pragma once

#include <string>
#include <string_view>

// Status 110001 / 110002 a dimension below 1; 110005 / 110006 an X / Y end
// above its dimension or below its start.  The reported pixel always lies
// in the ROI (a click on the right or upper edge is the last pixel).
void KYT_CLICK(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const float* x_axis, const float* y_axis, const float* data,
               std::string_view title, std::string_view xlabel, std::string_view ylabel,
               std::string_view zlabel, float x, float y, float x_pixel_size, float y_pixel_size,
               bool& update_image, bool& update_menu, int& status);

// The pixel number holding the data coordinate VALUE on AXIS(1..END), kept
// within START..END: a coordinate on the far edge of the region is its last
// pixel, never the one beyond.
int kyt_click_pixel(int maxdat, int start, int end, const float* axis, float value, int& status);

// The experimental geometry a d-spacing is formed with: the beam centre in
// pixels, the sample distance and wavelength in metres, and the detector
// tilt (rotation of the tilt plane and tilt angle) in radians.
struct KytClickGeometry {
  float x_beam_centre = 0.0f, y_beam_centre = 0.0f;
  float sample_distance = 0.0f, wavelength = 0.0f;
  float tilt_rotation = 0.0f, tilt_angle = 0.0f;
};

// The geometry as the internal database holds it now.
KytClickGeometry kyt_click_geometry(int& status);

// The d-spacing (metres) at the data position X, Y of a detector of pixel
// sizes X_PIXEL_SIZE, Y_PIXEL_SIZE (metres) in the geometry G, the tilt
// included: 2-theta is taken from the tilt-corrected radius of the pixel
// model the integration uses.  False when none can be formed: no distance
// or wavelength, a position on the beam centre (2-theta 0) or behind the
// sample's horizon, or an infinite result.
bool kyt_d_spacing(float x, float y, float x_pixel_size, float y_pixel_size,
                   const KytClickGeometry& g, float& d_spacing);
