// Where a keyboard sequence's pass ends.
//
//   if (kyt_submenu_left_for_sequence(status)) break;   // back to the main menu
#pragma once

// A keyboard sub-menu with a prompt of its own (the calculator, Bragg's
// equation, FIT's SET UP loops) after reading it with STATUS, or after a
// command: true when the sub-menu is to be left for the main menu, as
// kyt_submenu_read leaves it: a running sequence's macro ran out at the
// prompt (the main menu's prompt starts the next pass), or inside a
// command, which ended the sequence with one line (kyt_submenu_go_on).
bool kyt_submenu_left_for_sequence(int status);

// The first step of kyt_submenu_go_on, for a sub-menu that reports a bad
// status without the question (FIT's SET UP loops): true when STATUS was a
// failure said already to a script, a sequence's pass that ran out inside
// the command, or the end of the input inside it; the status is then good
// again, and kyt_submenu_left_for_sequence says whether the sub-menu is to
// be left for the main menu.  False (nothing done) otherwise.
bool kyt_submenu_failure_said(int& status);
