// The small drawing layer above the device primitives: attribute setters
// that take basic colour numbers (gs_colours.h), and shapes (line,
// rectangle, triangle, kite, full, turned and partial ellipses), a
// two-coloured point mark and a block of text lines fitted into a box.
//
// Coordinates are world coordinates of the current transformation; nothing
// here keeps state.  OUTLINE draws the outline (a polyline), FILLED the
// interior (a fill area); with both the interior is drawn first.  A shape
// holds at most 200 points: an ellipse has at most 199 segments.
//
//   int status = ST_GOOD();
//   GS_LINESTYLE(1, 1.0f, kGsRed, status);
//   GS_FILLSTYLE(1, kGsYellow, status);
//   GS_ELLIPSE(0.35f, 0.5f, 0.1f, 0.05f, true, true, 60, status);
#pragma once

#include <span>
#include <string>

// Line type, width and colour.  Width not positive 140021; colour negative
// 140017.
void GS_LINESTYLE(int line_type, float line_width, int colour, int& status);
// Fill colour (every fill is solid; the style 0 to 4 is only checked).
// Colour negative or style outside 0 to 4: 140017.
void GS_FILLSTYLE(int fill_style, int colour, int& status);
// Device marker type (1 dot, 2 plus, 3 star, 4 circle, 5 diagonal cross),
// size and colour.  Size not positive 140021; colour negative 140017.
void GS_MARKERSTYLE(int marker_type, float marker_size, int colour, int& status);
// Font, colour, height (world units), alignment and the direction of the
// character up vector (0, 1 horizontal; -1, 0 reading upwards; 0, 0 gives
// angle 0).  The three UNUSED values have no effect.  A height not above 0
// prints "ERROR: GS_TEXTSTYLE: char_height = " and the height on standard
// output and gives 140021, setting nothing.
void GS_TEXTSTYLE(int font, int colour, float height, float unused_1, float unused_2,
                  float unused_3, int horizontal, int vertical, float up_x, float up_y,
                  int& status);

void GS_LINE(float x1, float y1, float x2, float y2, int& status);
void GS_RECTANGLE(float x1, float y1, float x2, float y2, bool outline, bool filled,
                  int& status);
void GS_TRIANGLE(float x1, float y1, float x2, float y2, float x3, float y3, bool outline,
                 bool filled, int& status);
// The parallelogram P1, P2, 2C - P1, 2C - P2 about the centre C.
void GS_KITE(float x_centre, float y_centre, float x1, float y1, float x2, float y2,
             bool outline, bool filled, int& status);
// The axis-parallel ellipse as a polygon of NUM_SEGMENTS segments starting
// at its leftmost point.  X radius negative 140021, Y radius negative
// 140022, 200 segments or more 140009.  A zero X radius or fewer than 2
// segments draw nothing.
void GS_ELLIPSE(float x_centre, float y_centre, float x_radius, float y_radius, bool outline,
                bool filled, int num_segments, int& status);
// The same ellipse turned by ANGLE (radians, anticlockwise) about its centre.
void GS_RELLIPSE(float x_centre, float y_centre, float x_radius, float y_radius, float angle,
                 bool outline, bool filled, int num_segments, int& status);
// The part of the ellipse from START_ANGLE to END_ANGLE (radians,
// anticlockwise from the X axis; the start is lowered by 2 pi when the end
// is not above it), filled as closed by its chord.  Checks as GS_ELLIPSE and
// fewer than 2 segments 140009; a zero X radius draws nothing.
void GS_ARCELLIPSE(float x_centre, float y_centre, float x_radius, float y_radius,
                   float start_angle, float end_angle, bool outline, bool filled,
                   int num_segments, int& status);

// Marks one point so that it shows on any background: a black plus and a
// white diagonal cross.  Size not positive 140021.
void GS_MARK(float x, float y, float marker_size, int& status);
// Writes NUM_LINES of LINES into the box, one per line pitch, in the
// largest height that lets the longest line fit.  MAX_LINES not positive
// 140001; NUM_LINES negative or above MAX_LINES (or the lines given)
// 140005; X min not below X max 140013; Y min not below Y max 140014.
void GS_TEXT(int max_lines, int num_lines, std::span<const std::string> lines, float xmin,
             float ymin, float xmax, float ymax, int& status);
