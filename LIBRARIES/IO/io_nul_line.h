// A line of input holding a NUL byte.
//
// The trimming of an input line takes a NUL for a blank, so that a line of
// NULs alone would pass for an empty line (the offered name or value) and
// "name<NUL>" for "name".  IO_READ notes such a line before it trims it, and
// every prompt refuses it as it refuses a bad answer of its kind
// (io_prompts.h): the failed answer of a script at a name or text prompt,
// refused and asked again at a number, yes/no or list prompt and a menu's
// prompt.  IO_INPUT_TOKEN and IO_INPUT_LINE neither translate such a line
// nor leave its rest for the next prompt, and a macro being recorded does
// not keep it (played back without its NULs it would be another answer).
#pragma once

// True while the current input line (the last IO_READ read) held a NUL
// byte, wherever it stood.
bool io_nul_line_read();
