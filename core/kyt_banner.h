// The program's banners: the version banner written to the console at
// start-up, the banner page drawn in the graphics window, and the exit
// trailer with its text-art logo.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The 15 lines of the console version banner with VERSION inserted (the
// empty line before it is the caller's).
std::vector<std::string> kyt_version_banner(std::string_view version);

// Draws the banner page over the whole graphics page: a coloured panel with
// three frames, the program name, a large triangle and VERSION.  GUI makes
// no difference to the picture.  The caller sets the data window and the
// viewport back afterwards (kyt_gs_restore_data_window).
void KYT_DRAW_BANNER(std::string_view version, bool gui, int& status);

// The exit trailer: the logo between empty lines, hyphen rules, "INFO: BYE:
// KYTRO <version> exited by user command" (with INPUT_ENDED, when the run
// ended because the input ended at a prompt: "... <version> end of input")
// and the note on commercial software.
void KYT_TRAILER(std::string_view version, bool input_ended, int& status);

// The 16-line text-art logo spelling KYTRO, through the text pager.  FLAG is
// not used (the trailer passes false).
void KYT_LOGO(bool flag, int& status);
// The logo's lines (68 characters each).
const std::vector<std::string>& kyt_logo_lines();
