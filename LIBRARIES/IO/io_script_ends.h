// A script that cannot go on where it stands: a file it named that did not
// open for writing, and a sequence whose macro ran out where no next pass
// can follow.  Both say so in one line and count against the run.  And a
// command refused, which a macro being recorded leaves out.
//
//   if (io_file_not_opened(name, errno_of_open, status)) return;  // a script gives up
//   io_sequence_macro_ran_out(true);                               // inside a command
#pragma once

#include <string_view>

// FILE_NAME, named to be written, did not open, the system's error being
// ERROR: "WARNING: Error in opening file: " with the name and the reason,
// then as a file not read (io_file_not_read): under the command stream the
// caller gives up its command, counted; a played macro ends, and a
// sequence playing it.  True when the answers come from a script.
bool io_file_not_opened(std::string_view file_name, int error, int& status);

// A running sequence's macro ran out where no next pass can follow: inside
// a command (IN_COMMAND: its answers were not all given) or at a menu other
// than the one that runs the sequence.  One line ("ERROR: The macro ended
// before the command was complete. Sequence terminated.", or "ERROR: The
// macro ended outside the menu that runs the sequence. Sequence
// terminated."), SEQUENCE_RUNNING cleared, and the run counts it
// (SCRIPT_FAILED; SEQUENCE_ENDED_IN_COMMAND too when IN_COMMAND).  Nothing
// when no sequence runs.  IO_READ calls it for every question of a command
// (keyboard or window) at which a sequence's macro runs out.
void io_sequence_macro_ran_out(bool in_command);

// A question of a command at which a running sequence's macro ran out
// (io_sequence_macro_ran_out said so): the command cannot be finished and
// gives up as at the user escape (STATUS), its failure said
// (SCRIPT_MACRO_ENDED: no status report, no RESET question).
void io_sequence_gives_up_command(int& status);

// A command said it will not run, its warning written, and a played macro
// goes on (the keyboard's check for variance arrays): the lines recorded
// for it since its menu's prompt read it are taken out of a macro being
// recorded, but for the assignments read within it.  io_command_refused
// and io_script_refused take this step first.
void io_command_left_out();

// A command said it will not run, or gave no result, its warning written
// (a log already open, CLOSE LOG with no log, a window item wanting data):
// whatever the road, typed, clicked or played, the lines recorded for it
// since its menu's prompt read it (io_script_next_command) are taken out of
// a macro being recorded, whose replay would be refused there too; then a
// played macro ends (io_played_macro_failed).  True when a macro was ended.
bool io_command_refused(int& status);
