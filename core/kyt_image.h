// The image movement menu: the displayed region moved about the data.
//
// KYT_IMAGE draws the region of interest (ROI) of the current data and
// offers 25 buttons that shift it by half its size, send it to an edge or
// corner of the defined data, centre it, widen it or reset it; every move
// shows at once.  The ROI keeps its last value when the menu ends, so the
// caller's next picture shows the region reached here.
//
//   KYT_IMAGE(false, session, KYT_KEYSTATE.PrintGraphicsType, status);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kyt_keyboard.h"

// The 25 buttons and their help lines.
const std::vector<std::string>& kyt_image_menu();
const std::vector<std::string>& kyt_image_menu_help();

// Carries out the move ITEM on the ROI within the defined size XNUMDAT x
// YNUMDAT; false when ITEM is not a move.  Moves toward the high end keep
// the size; moves toward the low end, the far-left and bottom edges and
// CENTRE set the new end to the new start plus the old size.  A move never
// leaves the data.
bool kyt_image_move(std::string_view item, int xnumdat, int ynumdat, int& xstrelm, int& ystrelm,
                    int& xendelm, int& yendelm);

// The menu on the session's current data until EXIT or a status other than
// good (the user escape included, left for the caller).  GUI: called from a
// graphical menu; from the keyboard (false) the exit shows "CONTROL
// RETURNED TO TERMINAL WINDOW".  PRINT_TYPE becomes "image".  Status 110001
// / 110002 a dimension below 1; 110005 / 110006 an X / Y end above its
// dimension or below its start (nothing drawn).
void KYT_IMAGE(bool gui, KytSession& session, std::string& print_type, int& status);
