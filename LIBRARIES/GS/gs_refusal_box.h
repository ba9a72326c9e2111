// The warning box of a command that will not run for want of something.
#pragma once

#include <span>
#include <string>

// The warning box of LINES (GS_FWARNING; nothing with a bad STATUS or no
// lines).  A played macro's box waits for no one, and the macro ends at
// the refusal: the lines are said on the terminal too, once, before the
// macro's end line ("WARNING: " before the first, the others indented as
// its continuation), and the window's result lines show them so with the
// end line, which gives the reason for it.  Under the command stream,
// which goes on at its next line, the box alone shows them (no terminal
// line).
void gs_refusal_box(std::span<const std::string> lines, int& status);
