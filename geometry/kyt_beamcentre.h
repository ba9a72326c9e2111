// The beam-centre menu and the first rings of the tilt command.
//
// KYT_BEAMCENTRE lets the user fix where the direct beam meets the
// detector: a circle or an ellipse fitted to points clicked on a ring, one
// click, the average of pairs of clicks placed symmetrically about the
// centre, a 2-D Gaussian fitted to the direct-beam mark, or typed
// coordinates.  It runs as a graphical menu beside the image (GUI true) or
// as a console menu whose clicks are still taken in the graphics window.
//
// Units: the beam centre, radii and errors pass in metres from the detector
// origin (pixel coordinate times pixel size); callers that hold pixels
// multiply before the call and divide after it.  Clicked points arrive in
// the data coordinates of the displayed image and are multiplied by the
// pixel sizes before any fit.  Whenever a method was carried out (METHOD 1
// or more) the keys X_BEAM_CENTRE and Y_BEAM_CENTRE receive the centre in
// pixels; no other key is touched.
//
//   int method; float xb = xc * xps, yb = yc * yps, r1, r2, angle, error;
//   KYT_BEAMCENTRE(false, false, nx, ny, data, nullptr, xaxis, yaxis, 1, 1, nx, ny,
//                  title, xl, yl, zl, xps, yps, false, method, xb, yb, r1, r2, angle,
//                  error, status);
//   xc = xb / xps; yc = yb / yps;
#pragma once

#include <cstdint>
#include <string_view>

// Method codes returned by KYT_BEAMCENTRE.
inline constexpr int kKytBeamGaussianFailed = -1;  // no start values: nothing stored
inline constexpr int kKytBeamNoChange = 0;         // NO CHANGE or an escape: nothing stored
inline constexpr int kKytBeamKeyboard = 1;
inline constexpr int kKytBeamGraphical = 2;
inline constexpr int kKytBeamAveraged = 3;
inline constexpr int kKytBeamCircle = 4;
inline constexpr int kKytBeamEllipse = 5;
inline constexpr int kKytBeamGaussian = 6;
inline constexpr int kKytBeamProjection = 7;

// The most points one coordinate input of the menu takes.
inline constexpr int kKytBeamMaxPoints = 100;

// The beam-centre menu.  GUI: graphical menu (true) or console menu.
// MASK_DATA: the display and the inputs honour MASK (which may be null
// when false).  FULL_INFO: the circle and ellipse fits report their radii
// and errors.  X_BEAM, Y_BEAM in/out (metres); RADIUS_1, RADIUS_2, ANGLE
// (radians) and ERROR are written by the circle (radius, error) and ellipse
// methods.  Status 110001, 110002, 110005, 110006 as KYT_GEOMETRY.
//
// Decisions beyond the menu's own rules: AVERAGED GRAPHICAL with fewer than
// two points shows "WARNING: Less than two coordinates input", keeps the
// centre and stores nothing (METHOD 0); with no graphics window the
// graphical methods end with a warning and the menu again; FIT 1-D
// PROJECTION fits the symmetry of a projected region (KYT_PROJECTFIT).
void KYT_BEAMCENTRE(bool gui, bool mask_data, int xmaxdat, int ymaxdat, const float data[],
                    const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                    int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                    std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                    float x_pixel_size, float y_pixel_size, bool full_info, int& method,
                    float& x_beam, float& y_beam, float& radius_1, float& radius_2,
                    float& angle, float& error, int& status);

// Draws over the displayed image the ellipse centred at X_CENTRE, Y_CENTRE
// with radii RADIUS_1, RADIUS_2 (metres) and the first axis at ANGLE
// (radians, from +X towards +Y), converted to pixel units, in line type 1,
// width 1.0 and COLOUR.  The display is not updated.
void KYT_ELLIPSE(float x_pixel_size, float y_pixel_size, float x_centre, float y_centre,
                 float radius_1, float radius_2, float angle, int colour, int& status);

// The first ring of the tilt command, from the displayed image: the
// beam-centre menu (graphical), then, unless a circle or an ellipse was
// fitted to the ring's points, one click on the ring ("CLICK ON POWDER RING
// TO FIT": a circle about the centre through it); the ring is drawn in
// colour 3; one click on a side of the profile search band ("CLICK ON RING
// PROFILE SEARCH LIMIT"): the half-width is the click's radial distance
// from the ring.  Everything in metres and radians.  CANCEL is 0, or -1
// when the beam-centre menu failed or was cancelled, an input was escaped
// or no graphics window is open.  Status 110001, 110002, 110005, 110006.
void KYT_INP_ELLIPSE(bool full_info, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, const float xaxis[], const float yaxis[],
                     const float data[], const std::uint8_t mask[], std::string_view title,
                     std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                     float x_pixel_size, float y_pixel_size, int& cancel, float& x_beam,
                     float& y_beam, float& radius_1, float& radius_2, float& angle,
                     float& half_width, int& status);

// Further rings of the tilt command: the initial ring and its search band
// are drawn, then up to 14 (at most MAX_RINGS - 1) clicks on other rings
// ("CLICK ON OTHER RINGS TO USE IN FITTING TILT").  RADII(1) is RADIUS_1,
// RADII(k + 1) the distance of click k from the beam centre (metres);
// NUM_RINGS the clicks plus one.  RADII needs room for 15.  Status 110001
// (MAX_RINGS below 1), 110021 (RADIUS_1 not above 0.0); a bad status from
// the input returns at once.
void KYT_INPRADIA(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float data[], const std::uint8_t mask[], const float xaxis[],
                  const float yaxis[], std::string_view title, std::string_view xlabel,
                  std::string_view ylabel, std::string_view zlabel, bool full_info,
                  float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                  float radius_1, float radius_2, float angle, float half_width, int max_rings,
                  int& num_rings, float radii[], int& status);
