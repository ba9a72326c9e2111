// The recorded macro's hold of the command being carried out (io_macro.cpp),
// for the dialogue's own use.
#pragma once

// A menu's prompt is about to read the next command (io_script_next_command):
// while a macro is recorded, the lines of the command before reach the
// macro and those recorded from now on are held as the new command's.
// Nothing while a writer's round (IoMacroAnswersHeld) lives: the command
// it belongs to goes on.
void io_macro_command_begins();

// The command being recorded was refused (io_command_refused): its held
// lines are forgotten.  Within a writer's round nothing is dropped (the
// round is the writer's to drop).
void io_macro_command_refused();
