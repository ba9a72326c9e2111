// The device graphics system and its workstations.
//
// OV_OPEN starts the system (transformation, colour table, attributes at
// their defaults); workstations are then opened into a table of up to ten
// slots, activated, deactivated and closed.  Every drawing and attribute
// call goes to each active workstation in slot order.  Workstation types:
// 11 window portrait (500 by 707 pixels), 12 window landscape (707 by 500);
// 21 to 24 PostScript (colour or grey, portrait or landscape), written by
// the PostScript back-end.
//
//   int status = ST_GOOD();
//   OV_OPEN(0, status);
//   OV_OPEN_WK(1, 0, 11, status);   // 132001 when no window can be opened
//   OV_ACTIVATE_WK(1, status);
//   ... draw ...
//   OV_CLOSE_WK(1, status);
//   OV_CLOSE(status);
//
// Refusals about identifiers and states are messages with the status left
// good; argument faults set 130017, a full table 132002.
#pragma once

#include <string_view>

// Opens (or re-initialises) the system.  RESERVED must be 0 (else 130017).
void OV_OPEN(int reserved, int& status);
// Closes the system (workstations must be closed first).
void OV_CLOSE(int& status);
// Opens workstation WKID (> 0) of TYPE, inactive.  CONNECTION is the unit of
// a PostScript file (0 for the window).  132001 when the window cannot be
// opened, 132002 when the table is full.
void OV_OPEN_WK(int wkid, int connection, int type, int& status);
// Closes workstation WKID (the window is destroyed) and removes its slot.
void OV_CLOSE_WK(int wkid, int& status);
void OV_ACTIVATE_WK(int wkid, int& status);
void OV_DEACTIVATE_WK(int wkid, int& status);
// Brings workstation WKID up to date (active or not); FLAG is not used.
void OV_UPDATE(int wkid, int flag, int& status);
void OV_SET_UPDATE(int wkid, int& status);
// Clears every active workstation (the window forgets its cross-hair and
// band; the caller paints the background).  139999 on a window failure.
void OV_CLEAR(int& status);
// Sets the window caption: TITLE trimmed and cut to 135 characters; a blank
// title changes nothing.
void OV_WINDOW_TITLE(std::string_view title, int& status);
// The PostScript output resolution (at least 1, else 130017).
void OV_SET_RESOLUTION(int resolution, int& status);
