// The rules the click input and the coordinate dialogue share: the points
// read from a played macro, the lines they leave in a recorded macro and the
// log, and the rubber band from the last point.
#pragma once

#include <string_view>

// Reads the number of points and then X and Y of each from the played
// macro.  A count below 0 or above MAX_COORDINATES is refused with 140005
// (recorded at POSITION) before anything is stored: a macro never writes
// past the caller's arrays.  NUM_COORDINATES receives the count.
void gs_read_macro_coordinates(std::string_view position, int max_coordinates,
                               int& num_coordinates, float x_coordinates[],
                               float y_coordinates[], int& status);

// Writes the count line ("%12d") and one line per value (" 1.2345678E+02")
// to the macro being recorded.
void gs_record_coordinates(int num_coordinates, const float x_coordinates[],
                           const float y_coordinates[], int& status);

// Writes one log line PREFIX + X + Y (exponent fields) per point when the
// log is open.
void gs_log_coordinates(std::string_view prefix, int num_coordinates,
                        const float x_coordinates[], const float y_coordinates[], int& status);

// The rubber band from point (X, Y): a line for joined points, else a box
// when two points are wanted, else none is set.
void gs_band_from_point(bool join, int num_wanted, float x, float y, int& status);

// Line type 1, width 0.5, red: the style of the lines joining points.
void gs_join_style(int& status);
