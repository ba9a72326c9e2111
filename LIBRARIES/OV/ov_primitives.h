// Output primitives (polyline, polymarker, fill area, text) and their
// attributes.
//
// Each setter checks its value, does nothing when it equals the current one,
// else stores it and passes it to every active workstation; each primitive
// is given in world coordinates and drawn on every active workstation.
// Attribute values: line style 0..4 (0 and 1 solid, 2 dashed, 3 dotted, 4
// dash-dot), widths in 1/1500 of the page's long side, marker type 1..5 (dot,
// plus, star, circle, cross) and scale in 1/150 of the long side, text height
// in world Y units, angle in degrees, alignment 0..3 by 0..6.  Out-of-range
// integers give 130017, a text height not above 0 130021; a window failure
// 130001 (139999 for height and alignment, 131002 for the angle).
#pragma once

#include <string_view>

void OV_LINESTYLE(int style, int& status);
void OV_LINEWIDTH(float width, int& status);
void OV_LINECOLOUR(int colour, int& status);
void OV_FILLCOLOUR(int colour, int& status);
void OV_MARKERTYPE(int type, int& status);
void OV_MARKERSCALE(float scale, int& status);
void OV_MARKERCOLOUR(int colour, int& status);
void OV_MARKERWIDTH(float width, int& status);
void OV_TEXTFONT(int font, int& status);
// HEIGHT in world Y units, stored in page units (at least 0.005).
void OV_TEXTHEIGHT(float height, int& status);
void OV_TEXTCOLOUR(int colour, int& status);
void OV_TEXTALIGNMENT(int horizontal, int vertical, int& status);
void OV_TEXTANGLE(float angle, int& status);

// N points X(N), Y(N) (N at least 2).
void OV_POLYLINE(int n, const float x[], const float y[], int& status);
// Filled polygon, closed implicitly, no outline (the window takes at most
// 200 points: 130001 beyond).
void OV_FILLAREA(int n, const float x[], const float y[], int& status);
// N markers (N at least 1).
void OV_POLYMARKER(int n, const float x[], const float y[], int& status);
// TEXT (trimmed) at the world point X, Y by the current alignment.
void OV_TEXT(float x, float y, std::string_view text, int& status);

void OV_INQ_TEXTFONT(int& font, int& status);
// Width in page units of the first NCHARS characters of TEXT in the window's
// current font.
void OV_INQ_TEXTWIDTH(int nchars, std::string_view text, float& width, int& status);
// The drawing colour index nearest to RED, GREEN, BLUE (weights 0.3, 0.59,
// 0.11 on the absolute differences; the first of equals wins).
void OV_BESTCOLOUR(float red, float green, float blue, int& index, int& status);
