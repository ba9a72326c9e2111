// The 3-D surface view: a region of an image as a relief in perspective,
// each element's value a height above the region's X/Y plane.
//
// The region is block-averaged until neither side keeps more elements than
// the 3-D pixel limit L (BIN = (max(NX, NY) - 1) / L + 1, NX / BIN by
// NY / BIN heights); each 2 x 2 group of reduced heights spans one cell.
// Walls, the far image plane, box, grid, cells and the near image plane are
// painted from far to near into the memory raster (painter's order, no depth
// buffer), which reaches the device as one image; the front edges, the axes
// and the title are then drawn over it.  Heights run from 0 to
// H = (ZMAX - ZMIN) x HEIGHT_SCALE; with colour bands height 0 takes the
// first image colour and H the last.
//
// The view geometry (GS_SET_3DVIEW) belongs to the caller: its window must
// hold the projected picture and its eye distance be large against it.
//
//   GS_SET_3DVIEW(-cx, -cy, 0, 0.5f, 0.4f, 30 * h, -h, -h, h, h, scale, status);
//   GS_3DSURFACE(xmaxdat, ymaxdat, data, xaxis, yaxis, 1, 1, nx, ny, title, "X", "Y", "Z",
//                status);
//
// Codes: 140001 / 140002 a dimension below 1; 140005 / 140006 a bad X / Y
// region (at least two elements each way); 141004 logarithmic scaling of
// data all at or below 0; 140013 from the grid of a flat region with walls.
// Whatever the outcome, raster mode is off and the work arrays are given
// back when GS_3SURFACE returns.
#pragma once

#include <array>
#include <string_view>
#include <vector>

// One surface cell (IX, IY) of the heights DATA(NX, NY) (times
// HEIGHT_SCALE), filled in one colour or (Z_COLOURS) cut into height bands
// of LEVEL_SCALE colour levels per unit of height from FIRST_COLOUR to
// LAST_COLOUR, and (LINES) outlined.
void GS_3DSUB(float height_scale, int nx, int ny, const float data[], const float xaxis[],
              const float yaxis[], int ix, int iy, bool lines, bool z_colours, bool fill,
              float level_scale, int first_colour, int last_colour, int& status);
// Fills the part of the triangle X(3), Y(3), Z(3) whose heights lie within
// LOW .. HIGH in the current fill colour.
void GS_3DSUB1(const float x[3], const float y[3], const float z[3], float low, float high,
               int& status);
// The polygon GS_3DSUB1 fills: N (0, 3, 4 or 5) points into PX, PY, PZ.
int gs_3d_band_polygon(const float x[3], const float y[3], const float z[3], float low,
                       float high, float px[5], float py[5], float pz[5]);

// The block size BIN and the reduced sides NXB, NYB of a region of NX by NY
// elements under the 3-D pixel limit LIMIT.
void gs_3d_surface_blocks(int nx, int ny, int limit, int& bin, int& nxb, int& nyb);

// The view azimuth T in degrees, [0, 360), of the rotation ROTATION
// (radians): -ROTATION x 180 / pi, wrapped.
float gs_3d_surface_azimuth(float rotation);
// The cells (IX, IY), IX 1 .. NXB - 1 and IY 1 .. NYB - 1, in painter's
// order for the azimuth T: from the far side to the near side, the outer
// loop along the axis that weighs more in the depth.
std::vector<std::array<int, 2>> gs_3d_surface_cell_order(float t, int nxb, int nyb);

// The view with the stored view geometry, on the graph page position, and
// the title at the top of the page.
void GS_3DSURFACE(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                  const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, int& status);
// The view for the angles ROTATION and ELEVATION (radians) and the height
// factor HEIGHT_SCALE in the current transformation, without texts.
void GS_3SURFACE(float rotation, float elevation, float height_scale, int xmaxdat, int ymaxdat,
                 const float data[], const float xaxis[], const float yaxis[], int xstrelm,
                 int ystrelm, int xendelm, int yendelm, std::string_view title,
                 std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                 int& status);
