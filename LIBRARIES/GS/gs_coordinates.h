// Positions clicked on the picture drawn last.
//
// GS_INP_COORDINATES shows a prompt box and collects clicks in the drawn
// data display region (GS_INQ_DDDR) of the last picture, in its data
// coordinates: a press less than 2 % of the region's width (height) outside
// an edge is taken at that edge, every accepted point gets a mark, and a
// rubber band follows the pointer from the last point (a line for joined
// points, a box for two corners).  A count of 0 leaves the number open: the
// box then says "(Click here to finish)" and a click on it ends the input.
// Every accepted point is reported as "INFO: Graphical coordinate = " with
// X and Y.  While a macro plays, the count and the values are read from it
// and nothing is drawn; a macro being recorded receives the count and the
// values (" 1.2345678E+02"), an open log "GRAPHICAL INPUT:" lines, so that
// a recorded macro replays without the window.
//
//   float x[2], y[2];
//   int n = 2;
//   GS_INP_FCOORDINATES("CLICK ON TWO CORNERS", 1, help, false, 2, n, x, y, status);
//   int column = 0;
//   GS_CAL_WCTOPIX(xmaxdat, xnumdat, xaxis, x[0], column, status);
#pragma once

#include <span>
#include <string>
#include <string_view>

// Fields of the click input's text lines (also those of the coordinate
// dialogue, gs_coordinate_dialogue.h).
//   "INFO: Graphical coordinate = " with X and Y in 14-character G fields.
std::string gs_coordinate_info_line(float x, float y);
//   The second prompt line: "(Click here to finish)" for an open count,
//   else "(Enter " + the count in 4 characters + " coordinates)".
std::string gs_coordinate_count_line(bool open_count, int count);

// The snapping of a press onto the accepting region XMIN..XMAX (one axis):
// a value outside by at most 2 % of the region's extent becomes the edge;
// anything else is returned unchanged.
float gs_snap_to_edge(float value, float xmin, float xmax);

// Collects up to NUM_COORDINATES points (0 or less: an open count of up to
// MAX_COORDINATES) in X_COORDINATES, Y_COORDINATES (at least
// MAX_COORDINATES elements each); NUM_COORDINATES returns the number
// accepted.  The prompt box fills X_LOW..Y_HIGH (page coordinates).  JOIN:
// the points are joined as they come and the band is a line.  NUM_INFO,
// INFO: the caller's help (only NUM_INFO is checked).  Codes: 140013 X_LOW
// not below X_HIGH; 140014 Y likewise; 140017 NUM_INFO below 1; 140005
// NUM_COORDINATES above MAX_COORDINATES.  A script's count outside 0 to
// MAX_COORDINATES, or a count or value that is no number, is refused once
// (io_script_refused): nothing is stored and the status is the user
// escape.  A status that turns bad ends the input; nothing is then
// recorded or logged.
void GS_INP_COORDINATES(float x_low, float y_low, float x_high, float y_high,
                        std::string_view prompt, int num_info, std::span<const std::string> info,
                        bool join, int max_coordinates, int& num_coordinates,
                        float x_coordinates[], float y_coordinates[], int& status);
// GS_INP_COORDINATES with the GUI input region as the prompt region.
void GS_INP_FCOORDINATES(std::string_view prompt, int num_info,
                         std::span<const std::string> info, bool join, int max_coordinates,
                         int& num_coordinates, float x_coordinates[], float y_coordinates[],
                         int& status);

// One position in page coordinates: the first press anywhere in the window
// (marked), or two values of a played macro.  140013, 140014, 140017 as
// GS_INP_COORDINATES.
void GS_INP_PC(float x_low, float y_low, float x_high, float y_high, std::string_view prompt,
               int num_info, std::span<const std::string> info, float& x_page, float& y_page,
               int& status);

// Shows " X = " and " Y = " with the values in a small white box at the
// top left of the message region; the graph's transformation is put back.
// Leaves the fill and text styles it set.
void GS_XYCLICK(float x, float y, int& status);

// PIXEL: the element 1 to NUM whose centre AXIS(PIXEL) is nearest to VALUE
// (AXIS increasing; half-way goes to the higher one; beyond either end 1 or
// NUM).  MAXDAT is the declared size of AXIS.  No checks.
void GS_CAL_WCTOPIX(int maxdat, int num, const float axis[], float value, int& pixel,
                    int& status);
