// The PostScript back-end: the class-20 workstation (types 21 to 24).
//
// One PostScript workstation at most writes one text file, opened by the
// graphics system on a text unit and handed over as the workstation's
// connection.  OV_PS_OPEN writes the header, the prologue of procedure
// definitions and the current graphics state; every later call appends
// operator lines.  One unit of every coordinate, length and font size after
// the prologue is 0.1 point; the printable area defaults to 180, 230 to
// 5690, 8100 and one page unit (the long side) is SIZE = 7871 units.
//
//   IO_OPEN_ASCIIFILE(false, "WRITE", 17, name, retstat, status);
//   OV_OPEN_WK(2, 17, 21, status);       // header, prologue, state lines
//   OV_ACTIVATE_WK(2, status);
//   OV_POLYLINE(n, x, y, status);        // "... 200 pl" lines
//   OV_UPDATE(2, 0, status);             // showpage
//
// Hot path: OV_PS_RMCA averages a real image region to at most R by R
// pixels (R the output resolution, 600) and writes it as hex digits.
//
// Every routine takes the status last and returns at once on a bad one.
// Codes: 130013 / 130014 a minimum not below its maximum; 130017 too few
// points; 130021 an attribute value out of range; 130001 a bad array
// dimension; 131004 an unusable logarithmic range; 139999 a font size of 0
// or less; a failed write sets its own status and ends the call's lines.
#pragma once

#include <cstdint>
#include <string_view>

// The unit of the open output file.
struct OvPsIo {
  int UNIT = 0;
};
extern OvPsIo OV_PS_IO;

struct OvPsFormat {
  int ORIENTATION = 0;  // 0 portrait, 1 landscape
  bool COLOUR = true;   // false: grey output
};
extern OvPsFormat OV_PS_FORMAT;

// The printable area in PostScript units and the world-to-PostScript
// transformation: px = trunc(trunc(X_SCALE * x) + X_OFFSET).
struct OvPsRegion {
  int AREA_XMIN = 180, AREA_YMIN = 230, AREA_XMAX = 5690, AREA_YMAX = 8100;
  int AREA_WIDTH = 5511, AREA_HEIGHT = 7871;
  int SIZE = 7871;  // PostScript units per page unit
  float X_OFFSET = 180.0f, Y_OFFSET = 230.0f, X_SCALE = 7871.0f, Y_SCALE = 7871.0f;
};
extern OvPsRegion OV_PS_REGION;

struct OvPsFunctions {
  bool DEFINED = false;  // the image procedures are in the file
};
extern OvPsFunctions OV_PS_FUNCTIONS;

// ---- the file (ov_ps_file.cpp) ---------------------------------------------

// Starts the file on UNIT: KEEP_REGION 0 sets the default area (else the
// area in OV_PS_REGION is kept), ORIENTATION 1 landscape (else portrait),
// COLOUR false for grey.  Writes header, prologue and graphics state.
void OV_PS_OPEN(int unit, int keep_region, int orientation, bool colour, int& status);
// Data window (world) and viewport (page) to the PostScript transformation.
void OV_PS_TRANSFORM(float wxmin, float wymin, float wxmax, float wymax, float vxmin,
                     float vymin, float vxmax, float vymax, int& status);
// Ends the page and begins the next.
void OV_PS_UPDATE(int& status);
// Paints the printable area white.
void OV_PS_CLEAR(int& status);
// CLIP true: clips to the world rectangle; false: "initclip".
void OV_PS_CLIP(bool clip, float xmin, float ymin, float xmax, float ymax, int& status);

// ---- attributes and primitives (ov_ps_primitives.cpp) ----------------------

void OV_PS_LINESTYLE(int style, int& status);
void OV_PS_LINEWIDTH(float width, int& status);
void OV_PS_MARKERTYPE(int type, int& status);
void OV_PS_MARKERSCALE(float scale, int& status);
void OV_PS_MARKERWIDTH(float width, int& status);
void OV_PS_TEXTFONT(int font, int& status);
// HEIGHT in page units (0 < HEIGHT <= 1).
void OV_PS_TEXTHEIGHT(float height, int& status);
void OV_PS_TEXTALIGNMENT(int horizontal, int vertical, int& status);
// ANGLE in degrees.
void OV_PS_TEXTANGLE(float angle, int& status);
// Colours as red, green, blue fractions 0..1 (one grey value in grey files).
void OV_PS_LINECOLOUR(float red, float green, float blue, int& status);
void OV_PS_FILLCOLOUR(float red, float green, float blue, int& status);
void OV_PS_TEXTCOLOUR(float red, float green, float blue, int& status);
void OV_PS_MARKERCOLOUR(float red, float green, float blue, int& status);
// Polyline (N >= 2), in batches of at most 200 points that share their ends.
void OV_PS_PL(int n, const float x[], const float y[], int& status);
// Markers (N >= 1), in batches of at most 200 points.
void OV_PS_PM(int n, const float x[], const float y[], int& status);
// Filled polygon (N >= 3), one list.
void OV_PS_FA(int n, const float x[], const float y[], int& status);
// TEXT without trailing blanks at the world point X, Y (blank: nothing).
void OV_PS_TEXT(float x, float y, std::string_view text, int& status);

// ---- images (ov_ps_images.cpp) ----------------------------------------------
//
// Region convention: X1, Y1 to X2, Y2 the world corners; XDIM, YDIM the
// declared dimensions; NX by NY elements from (XSTART, YSTART), which the
// caller guarantees to lie inside the array.

// Integer colour indices, averaged over blocks to at most R by R pixels.
void OV_PS_CA(float x1, float y1, float x2, float y2, int xdim, int ydim, int xstart, int ystart,
              int nx, int ny, const int array[], int& status);
// Real intensities mapped onto the image colours over MIN..MAX (linearly, or
// logarithmically by the colour table's flag); with MASKED, blocks holding a
// masked element (bit 0 of its MASK byte) take MASK_COLOUR.
void OV_PS_RMCA(bool masked, float x1, float y1, float x2, float y2, int xdim, int ydim,
                int xstart, int ystart, int nx, int ny, const float array[],
                const std::uint8_t mask[], float min, float max, int mask_colour, int& status);
// Byte colour indices, one element per pixel (the memory raster).
void OV_PS_BCA(float x1, float y1, float x2, float y2, int xdim, int ydim, int xstart,
               int ystart, int nx, int ny, const std::uint8_t raster[], int& status);
// Writes the image procedures (once per file).
void OV_PS_WCA(int& status);
