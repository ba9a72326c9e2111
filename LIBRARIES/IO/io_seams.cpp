// Interim bodies of the services declared in io_seams.h.
//
// NOT YET BUILT: statement translation (IO_TRANSLATE) and macro playback
// (IO_READ_MACRO, IO_CLOSE_INMACRO).  Until they are, the bodies here do the
// least that keeps the input path sound, and nothing more:
//   - IO_TRANSLATE passes the line through unchanged (RETSTAT 1, "no
//     variable's name"): no assignment, substitution or continuation yet.
//   - IO_READ_MACRO reports the end of the file (status 11001), since no
//     macro can be opened yet; the input path then ends playback in order.
//   - IO_CLOSE_INMACRO clears MACRO_INPUT (there is no unit 42 to close).
// The translation and macro services replace this whole file.
#include "io_dialogue.h"
#include "io_seams.h"
#include "io_status.h"

void IO_TRANSLATE(int& nchars, std::string& line, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TRANSLATE V0.1 ")) return;
  (void)nchars;
  (void)line;
  retstat = 1;
}

void IO_READ_MACRO(int unit, std::string& line, int& status) {
  constexpr const char* kPos = "Subroutine IO_READ_MACRO V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  (void)unit;
  line.clear();
  st_set(status, kIoBase + kCodeEndOfFile, kPos);
}

void IO_CLOSE_INMACRO(int& status) {
  if (st_bad_entry(status, "Subroutine IO_CLOSE_INMACRO V0.1 ")) return;
  IO_DBDB.MACRO_INPUT = false;
}
