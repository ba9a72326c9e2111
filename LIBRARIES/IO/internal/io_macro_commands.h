// The recorded macro's hold of the command being carried out (io_macro.cpp),
// for the dialogue's own use.
#pragma once

#include <cstddef>

// A menu's prompt is about to read the next command (io_script_next_command):
// while a macro is recorded, the lines of the command before reach the
// macro and those recorded from now on are held as the new command's.
// Nothing while a writer's round (IoMacroAnswersHeld) lives: the command
// it belongs to goes on.
void io_macro_command_begins();

// The command being recorded was refused (io_command_refused): its held
// lines are forgotten, but for the assignments among them, which were
// carried out as they were read and reach the macro.  Within a writer's
// round nothing is dropped (the round is the writer's to drop).
void io_macro_command_refused();

// The lines held for the command so far: the mark of a line about to be
// read (IO_INPUT_LINE, IO_INPUT_TOKEN).
std::size_t io_macro_command_lines();
// The lines recorded since MARK, continuation lines and all, were an
// assignment carried out (IO_TRANSLATE): kept should the command be
// refused.
void io_macro_assignment_read(std::size_t mark);

// A prompt refused the answer it read (a word for a number, a line that is
// no choice) and asks again: the answer is taken out of a macro being
// recorded, whose replay would be refused there, when it was the whole of
// a line read for it (LINE_READ: the prompt read a new line, and the line
// is used up); an answer taken from the rest of a line leaves the line.
void io_macro_answer_refused(bool line_read);
