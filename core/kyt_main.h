// The main program: start-up, the interface, shut-down.
//
// KYTRO brings up the status and dialogue services, loads the saved
// defaults, writes the version banner, reads the command line, opens the
// graphics and fixes the array sizes, applies the saved display defaults,
// reserves the program arrays, runs the keyboard interface, and on return
// closes the log and the graphics, frees the arrays, saves the defaults,
// writes the exit trailer and the status report, in that order.  A user
// escape during start-up ends the run at once with its two lines.  The exit
// status is kExitGood, kExitCommandFailed or kExitNotStarted (kyt_arrays.h).
#pragma once

#include "kyt_arrays.h"

// The whole run; returns the program's exit status.
int KYTRO();

// Fills KYT_SERVICES (kyt_services.h) with the routines of operations/ and
// core/ that the lower folders call; KYTRO does it first.
void kyt_set_services();

// Applies the saved display defaults to the graphics (when GRAPHICS) and
// returns the detector pixel sizes of the stored geometry (100 microns for
// a size not stored); a key of the defaults file that holds no pixel size
// gets its WARNING first (kyt_check_stored_pixel_sizes).
void KYT_INP_DATASTORE(bool graphics, float& x_pixel_size, float& y_pixel_size, int& status);

// The reservation of the program arrays: KYT_ARRAYS with the flags' kinds.
using KytReserveArrays = void (*)(ProgramFlags& flags, int& status);

// Reserves the program arrays at the current size with RESERVE (KYT_ARRAYS
// when none is given).  In the graphical interface a size that cannot be
// had is reported in the window, whatever was reserved is released and the
// size form asks again (the size chosen is remembered as at start-up); a
// cancelled form leaves the user escape.  Elsewhere the failure stays the
// status.
void kyt_reserve_program_arrays(ProgramFlags& flags, int& status,
                                KytReserveArrays reserve = nullptr);
