// Printing: pictures drawn again into one PostScript file, page after page.
//
// GS_ON_PRINT asks for the file name the first time (workstation 2 on unit
// 17, colour or grey and portrait or landscape by the settings), turns the
// window (workstation 1) off and the file on; the caller draws the picture
// with the ordinary calls and GS_OFF_PRINT ends the page and turns the
// window back on.  GS_CLOSE_PS ends the file with "% End of PostScript file".
//
//   bool printing = false;
//   GS_ON_PRINT(false, printing, status);
//   if (printing) { draw_picture(); GS_OFF_PRINT(status); }
//   GS_CLOSE_PS(status);
//
// Codes: 140033 a blank file name; 11000 a file that cannot be opened.
#pragma once

#include <optional>
#include <string_view>

#include "io_replace.h"

// The text unit of the PostScript file (workstation kGsPostScriptWorkstation):
// a unit of its own, since the file stays open from one command to the next
// (PRINT GRAPHICS at the keyboard adds pages until END GRAPHICS FILE), while
// the text writers open and close unit 17 on their files.
inline constexpr int kGsPrintUnit = 18;

// Switches output to the PostScript file, asking for its name first when
// none is open.  GUI chooses the graphical text box; until that box exists
// the name is asked on the terminal (or taken from a played macro) either
// way.  PRINTING true when output now goes to the file; false after an
// empty answer or a file that could not be opened (the caller then draws
// nothing and does not call GS_OFF_PRINT).
void GS_ON_PRINT(bool gui, bool& printing, int& status);
// Ends the printed page and switches output back to the window.
void GS_OFF_PRINT(int& status);
// Ends a page begun by GS_ON_PRINT whatever the drawing left in STATUS:
// output goes back to the window, and with CLOSE the file is closed as by
// GS_CLOSE_PS.  A file that the drawing could not write (STATUS the failed
// write) is given up at once: no more is written to it, the old file of its
// name is left as it was, one line names the file and the reason, the run
// counts the failure, and STATUS is good again, so that the menu goes on.
// Any other bad STATUS is kept.  Without CLOSE the page is flushed to the
// file at once, so that a disk that does not take it is known here.  False
// when the file was given up (say no success then).
bool gs_end_print(bool close, int& status);
// Opens FILE_NAME on unit 17 and workstation 2 (inactive), unless a file is
// already open.  The file the user kept at the replacement's question (the
// current data's file, io_replace.h) leaves none open, the status good.
void GS_OPEN_PS(std::string_view file_name, int& status);
// Ends and closes the file when one is open.  The file is written under a
// temporary name and replaces an old one of its name only then, whole: a
// failed write (the file and the reason named) leaves the old file.
void GS_CLOSE_PS(int& status);

// The replacement of the PostScript file open on unit 17.
extern std::optional<IoReplacement> GS_PSREPLACEMENT;
