// The coordinate dialogue: positions asked for with a side menu.
//
// The GUI input region is split as in gs_region.h: a live spy-glass at the
// left (images only, when the caller asks for it), the prompt box, and the
// buttons "CANCEL", "HELP", "KEYBOARD" and, for an image, "TWO CLICK" or
// "ONE CLICK".  A press in the picture is taken as in GS_INP_COORDINATES
// (2 % snapping, marks, rubber band, "(Click here to finish)" for an open
// count); in two-click entry it first opens the magnified view
// (GS_INP_TWOCLICK) in which a second click places the point.  KEYBOARD
// takes a point as two typed values, HELP shows the caller's INFO lines,
// CANCEL ends the dialogue with the user escape.  The entry mode chosen
// stays for the next dialogue (GS_COORDINATE_ENTRY).
//
// Button choices and typed values are not recorded one by one: a macro
// being recorded receives the count and the points as from
// GS_INP_COORDINATES, or the single line "\\" after CANCEL, so that
// playback answers, or cancels, the same dialogue.  The log receives " "
// and the PROMPT, then "<CANCEL>" or one "GRAPHICAL INPUT: " line a point.
//
//   int n = 0;   // as many as the user likes, up to 100
//   GS_INPS_FCOORDINATES(mask_on, true, xmaxdat, ymaxdat, xs, ys, xe, ye, data, mask,
//                        xaxis, yaxis, title, xlabel, ylabel, zlabel, "CLICK ON RING",
//                        1, help, false, 100, n, x, y, status);
//   if (status == kStatusUserEscape) ...   // cancelled; n unchanged
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The entry mode of the dialogue, kept from one dialogue to the next:
// false one click (the start), true two clicks.
struct GsCoordinateEntry {
  bool TWO_CLICK = false;
};
extern GsCoordinateEntry GS_COORDINATE_ENTRY;

// The dialogue in the GUI input region X_LOW..Y_HIGH (page coordinates).
// The picture arguments (those of the masked image display) let it draw the
// picture again and magnify it.  NUM_COORDINATES: in the number wanted (0
// or less: open, up to MAX_COORDINATES), out the number accepted (not
// changed by CANCEL).  Codes: 140013 X_LOW not below X_HIGH; 140014 Y
// likewise; 140017 NUM_INFO below 1; 140005 NUM_COORDINATES above
// MAX_COORDINATES.  A script's count or value refused (as by
// GS_INP_COORDINATES), CANCEL, or a cancelled KEYBOARD box, returns the
// user escape.
void GS_INPS_COORDINATES(bool mask_data, bool spy, int xmaxdat, int ymaxdat, int xstrelm,
                         int ystrelm, int xendelm, int yendelm, const float data[],
                         const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                         std::string_view title, std::string_view xlabel,
                         std::string_view ylabel, std::string_view zlabel, float x_low,
                         float y_low, float x_high, float y_high, std::string_view prompt,
                         int num_info, std::span<const std::string> info, bool join,
                         int max_coordinates, int& num_coordinates, float x_coordinates[],
                         float y_coordinates[], int& status);

// The dialogue in the GUI input region.  140017, 140005 as above.
void GS_INPS_FCOORDINATES(bool mask_data, bool spy, int xmaxdat, int ymaxdat, int xstrelm,
                          int ystrelm, int xendelm, int yendelm, const float data[],
                          const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                          std::string_view title, std::string_view xlabel,
                          std::string_view ylabel, std::string_view zlabel,
                          std::string_view prompt, int num_info,
                          std::span<const std::string> info, bool join, int max_coordinates,
                          int& num_coordinates, float x_coordinates[], float y_coordinates[],
                          int& status);
