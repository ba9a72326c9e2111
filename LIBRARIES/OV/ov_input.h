// Graphical input from the window workstation: clicks, typed lines, the
// check for an exposure or resize, and the rubber band and spy-glass shown
// while the pointer moves.
//
// Input event types: -1 nothing (MODE 10 polls), 0 a mouse button pressed
// (X, Y set), 1 the window was exposed or resized (MODE 1 or more; the
// caller draws again), 2 a typed line ended by Enter, 3 by Tab.  A
// PostScript workstation cannot give input (a warning); an unknown
// identifier is an error message; the status stays good.
//
//   int type = 0;  float x = 0, y = 0;
//   OV_INP_COORDINATE(1, 1, type, x, y, status);   // x, y in world units
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Waits for (MODE 10: polls for) a click, given in world coordinates.
void OV_INP_COORDINATE(int wkid, int mode, int& type, float& x, float& y, int& status);
// Edits STRING as a typed line (KEEP: starting from its contents) until
// Enter, Tab, a click (X, Y page coordinates) or an exposure; SHOWPROMPT
// draws PROMPT and the line in the box XMIN..YMAX.
void OV_INP_EVENT(int wkid, int mode, bool showprompt, std::string_view prompt, bool keep,
                  float xmin, float ymin, float xmax, float ymax, int& event, int& eventwkid,
                  std::string& string, float& x, float& y, int& status);
// Drops the clicks and keys made before now that no wait has read: a box
// just drawn takes only what the user does after it appeared.  Nothing for
// a PostScript or an unknown workstation.
void OV_DROP_INPUT(int wkid, int& status);
// True when an exposure or resize was waiting (the caller draws again).
void OV_INP_RESIZE(int wkid, bool& resized, int& status);
// MODE 0 no band, 1 a line from the world anchor X, Y to the pointer, 2 a box.
void OV_SET_RUBBERBAND(int wkid, int mode, float x, float y, int& status);
// Switches the spy-glass on (MODE > 0) or off; see OV_X11_SPYGLASS.
void OV_SPYGLASS(int mode, int xdim, int ydim, int xstart, int ystart, int xend, int yend,
                 const float data[], float ixmin, float iymin, float ixmax, float iymax,
                 float sxmin, float symin, float sxmax, float symax, int swidth, int sheight,
                 int& status);
