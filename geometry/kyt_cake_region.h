// The cake region on the displayed image: an annular sector around the
// beam centre, azimuths in radians anticlockwise from +X (taken in data
// coordinates), limits in metres as the re-binner reads them: the radius
// D tan(2-theta) a ray of that 2-theta would have on an untilted detector.
// A limit clicked is the clicked point's own 2-theta, through its ray on
// the tilted detector; a limit is drawn where that cone cuts the detector
// (an ellipse on a tilted one).
//
// All region lines are drawn white and dotted over in black, width 1.0, so
// that they stand out from the image under every colour table, and are
// clipped to the data region of the picture drawn last.
//
//   const KytCakeGeometry geometry{distance, tilt_rotation, tilt_angle};
//   KYT_INP_CAKE(nx, ny, data, mask, xaxis, yaxis, 1, 1, nx, ny, title, xl, yl, zl,
//                xps, yps, xc, yc, start, end, inner, outer, geometry, status);
//   KYT_DRAW_CAKE(true, xps, yps, xc, yc, start, end, inner, outer, geometry, status);
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The experiment geometry the limits are read in: the sample distance
// (metres) and the detector's tilt rotation and tilt angle (radians).  A
// distance not above 0, or no tilt, reads the limits as radii in the
// detector plane.
struct KytCakeGeometry {
  float distance = 0.0f;
  float tilt_rotation = 0.0f;
  float tilt_angle = 0.0f;
};

// The limit (metres, D tan(2-theta)) of the point X, Y (pixel coordinates)
// about the beam centre XC, YC: its 2-theta through its ray.  False for a
// point at or beyond 90 degrees 2-theta (behind the sample's horizon on a
// tilted detector), which no limit stands for.
bool kyt_cake_limit(float x, float y, float x_centre, float y_centre, float x_pixel_size,
                    float y_pixel_size, const KytCakeGeometry& geometry, float& limit);
// The warning of a point clicked for a limit beyond 90 degrees 2-theta.
void kyt_cake_beyond_horizon(int& status);

// The cake region of the displayed image: status 110001, 110002, 110005 or
// 110006 for bad dimensions or region (nothing drawn or asked); the beam
// centre (data coordinates, in/out) marked and confirmed in the beam-centre
// menu KYT_BEAMCENTRE, then kyt_cake_clicks.  An escape or failure in the
// menu returns at once.
void KYT_INP_CAKE(int xmaxdat, int ymaxdat, const float* data, const std::uint8_t* mask,
                  const float* x_axis, const float* y_axis, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, const std::string& title, const std::string& x_label,
                  const std::string& y_label, const std::string& z_label, float x_pixel_size,
                  float y_pixel_size, float& x_beam, float& y_beam, float& start_azimuth,
                  float& end_azimuth, float& inner_limit, float& outer_limit,
                  const KytCakeGeometry& geometry, int& status);

// The region by clicks on the displayed image around the beam centre
// X_BEAM, Y_BEAM (data coordinates): the start azimuth (a click in the
// prompt box gives 0.0 and a line along the X-axis), the end azimuth (the
// prompt box: start + 6.283185), the inner limit (the prompt box: 0.0) and
// the outer limit (one click required), each drawn as it comes; an outer
// limit not beyond the inner shows "WARNING: Outer radial limit is less
// than inner limit" and both radii are asked again; a point beyond 90
// degrees 2-theta shows "WARNING: The point lies at or beyond 90 degrees
// 2-theta" and is asked again.  At the end the region
// is drawn again and its outline drawn by KYT_DRAW_CAKE.  A user escape or
// failure of a click input returns at once; limits already chosen stay
// written.
void kyt_cake_clicks(float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                     float& start_azimuth, float& end_azimuth, float& inner_limit,
                     float& outer_limit, const KytCakeGeometry& geometry, int& status);

// Draws the outline of a cake region over the picture and remembers it.
// The lines are opaque: an outline drawn before goes only with the picture
// drawn again, which REDRAW_PREVIOUS leaves to the caller.  The new one:
// the beam centre marked (size 4.0), the start line from the inner to the
// outer limit, the end line unless the region is a full turn
// (end - 6.283185 within 0.0001 of the start), the inner arc when the inner
// limit is above 0.0 and the outer arc (100 segments): on an untilted
// detector circles (semi-axes radius over each pixel size), on a tilted one
// the cut of each limit's cone with the detector, the lines from cut to
// cut.  Clipping is switched off at the end.
void KYT_DRAW_CAKE(bool redraw_previous, float x_pixel_size, float y_pixel_size, float x_beam,
                   float y_beam, float start_azimuth, float end_azimuth, float inner_limit,
                   float outer_limit, const KytCakeGeometry& geometry, int& status);

// The help of the cake menu: 32 lines in a message box in text font 2 (the
// font of entry restored) when GUI, else through the terminal pager.
// Nothing with a bad status.
void KYT_CAKEHELP(bool gui, int& status);
// Its 32 lines.
std::span<const std::string> kyt_cake_menu_help();
