// Entry points of the window back-end: the class-10 workstation.
//
// The core (ov_workstations, ov_transform, ov_primitives, ov_colours,
// ov_input) is the only caller.  Coordinates come in world units and are
// turned into pixels with the back-end's own copy of the transformation;
// each entry point reports through CODE (0 success) where it has one.
// The window itself is an OvDevice (ov_device.h): an Xlib window, or the
// off-screen framebuffer when a test has chosen it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// ---- window, transformation, colours (ov_x11_window.cpp) -------------------

// Opens the window, ORIENTATION 1 portrait or 2 landscape, with a client
// area of WIDTH by HEIGHT pixels and the back-end's initial attributes.
// FIRST and SECOND (colour counts) are not used.  CODE 1 when no window can
// be opened.
void OV_X11_OPEN(int orientation, int first, int second, int width, int height, int& code);
// Destroys the window (nothing when none is open).
void OV_X11_CLOSE();
// Shows the window and sends everything drawn.
void OV_X11_UPDATE();
// Nothing to do; CODE 0.
void OV_X11_SET_UPDATE(int& code);
// Forgets a drawn cross-hair and rubber band (the picture is not erased).
void OV_X11_CLEAR(int& code);
// Sets the window caption; CODE -1 on failure.
void OV_X11_TITLE(int& code, std::string_view text);
// The client size in pixels.
void OV_X11_INQ_SIZE(int& width, int& height, int& code);
// MAPPING 2, DEPTH 0.
void OV_X11_INQ_COLOURMAPPING(int& mapping, int& depth, int& code);
// The window's drawing and image index ranges.
void OV_X11_COLOURRANGE(int& mindraw, int& maxdraw, int& minimage, int& maximage);
// Loads entries START..END of TABLE (red, green, blue 0..1) and takes the
// image range MINIMAGE..MAXIMAGE.  CODE 1 and nothing changed for an entry
// or range outside 0..255.
void OV_X11_COLOURMAP(int maxdraw, int start, int end,
                      const std::array<std::array<float, 3>, 256>& table, int minimage,
                      int maximage, int& code);
// Stores the data window and viewport and derives the pixel scale and offset.
void OV_X11_TRANSFORM(float xmin, float ymin, float xmax, float ymax, float vxmin, float vymin,
                      float vxmax, float vymax, int& code);
// CLIP true limits drawing to the world rectangle, false removes the limit.
void OV_X11_CLIP(bool clip, float xmin, float ymin, float xmax, float ymax, int& code);

// ---- primitives and attributes (ov_x11_draw.cpp) ---------------------------

// Polyline of N points, drawn in pieces of at most 200 points that share
// their end points.  CODE 2 for N below 2.
void OV_X11_PL(int n, const float x[], const float y[], int& code);
// Filled polygon without outline.  CODE 1 for N above 200, 2 below 2.
void OV_X11_FA(int n, const float x[], const float y[], int& code);
// Markers of the current type.  CODE 2 for N below 1.
void OV_X11_PM(int n, const float x[], const float y[], int& code);
// Text at the world point (blank text draws nothing; at most 259 characters).
// STATUS becomes 130001 when the text cannot be drawn.
void OV_X11_TEXT(float x, float y, std::string_view text, int& status);
void OV_X11_TEXTC(float x, float y, int& code, std::string_view text);
// Width of the first NCHARS characters of TEXT in page units.
void OV_X11_TEXTWIDTH(int nchars, float& width, std::string_view text);
void OV_X11_LINECOLOUR(int colour, int& code);
void OV_X11_LINEWIDTH(float width, int& code);
void OV_X11_LINESTYLE(int style, int& code);
void OV_X11_FILLCOLOUR(int colour, int& code);
void OV_X11_MARKERCOLOUR(int colour, int& code);
void OV_X11_MARKERWIDTH(float width, int& code);
void OV_X11_MARKERTYPE(int type, int& code);
void OV_X11_MARKERSCALE(float scale, int& code);
void OV_X11_TEXTCOLOUR(int colour, int& code);
void OV_X11_TEXTALIGNMENT(int horizontal, int vertical, int& code);
void OV_X11_TEXTFONT(int font, int& code);
// HEIGHT in page units.
void OV_X11_TEXTHEIGHT(float height, int& code);
// ANGLE in radians.
void OV_X11_TEXTANGLE(float angle, int& code);

// ---- images (ov_x11_images.cpp) ---------------------------------------------

// Integer colour indices (low byte used) into the world rectangle X1,Y1 (lower
// left) to X2,Y2 (upper right): elements XSTART.. (XNUM of them) by YSTART..
// of ARRAY(XDIM, YDIM).  The caller has checked that they lie in the array.
void OV_X11_CA(float x1, float y1, float x2, float y2, int xdim, int ydim, int xstart,
               int ystart, int xnum, int ynum, const int array[], int& code);
// Real intensities mapped onto the image colours over LO..HI (logarithmically
// when OV_X11_ZSCALING set it); masked cells (mask byte not 0) in MASKCOLOUR.
// CODE 2 for a range unusable for logarithmic scaling.
void OV_X11_RMCA(bool masked, float x1, float y1, float x2, float y2, int xdim, int ydim,
                 int xstart, int ystart, int xnum, int ynum, const float data[],
                 const std::uint8_t mask[], float lo, float hi, int maskcolour, int& code);
// Copies NX by NY cells of the byte RASTER(XDIM, YDIM) from (XSTART, YSTART)
// with raster row YSTART at the top, placed at pixel column XPIX, row YPIX.
// The raster stays the caller's.
void OV_X11_BCA(int xpix, int ypix, int xdim, int ydim, int xstart, int ystart, int nx, int ny,
                const std::uint8_t raster[], int& code);
void OV_X11_ZSCALING(bool log);

// ---- input (ov_x11_events.cpp) ------------------------------------------------

// Waits for (MODE 10: polls for) a click or, with MODE 1 or more, an
// exposure.  TYPE -1 nothing (polling), 0 click (X, Y page coordinates),
// 1 exposure or resize.  CODE 1 when the window has gone.
void OV_X11_COORDINATE(int mode, int& type, float& x, float& y, int& code);
// As OV_X11_COORDINATE while editing one line of text (at most 257
// characters, 40 lines of history) shown in the prompt box XMIN..YMAX
// (world) when SHOWPROMPT.  EVENT 2 after Enter, 3 after Tab.  KEEP starts
// from the first USEDLENGTH characters of STRING.
void OV_X11_EVENT(int mode, bool showprompt, std::string_view prompt, bool keep, int usedlength,
                  float xmin, float ymin, float xmax, float ymax, int& event, int& eventwkid,
                  int& code, float& x, float& y, std::string& string);
// Drops the clicks and keys made before now and not read yet.
void OV_X11_DROP_INPUT();
// The rubber band drawn while waiting: MODE 0 none, 1 line, 2 box from the
// world anchor X, Y.
void OV_X11_RUBBERBAND(int mode, float x, float y);
// The spy-glass drawn while waiting (MODE above 0): DATA(XDIM, YDIM) region
// XSTART..XEND by YSTART..YEND is shown in the page rectangle IXMIN..IYMAX;
// SWIDTH by SHEIGHT elements around the pointer are magnified into the world
// box SXMIN..SYMAX.  DATA is borrowed: it must live while the spy-glass is on.
void OV_X11_SPYGLASS(int mode, int xdim, int ydim, int xstart, int ystart, int xend, int yend,
                     const float data[], float ixmin, float iymin, float ixmax, float iymax,
                     float sxmin, float symin, float sxmax, float symax, int swidth, int sheight,
                     int& code);
