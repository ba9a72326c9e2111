// Services of the input path that other parts of the dialogue provide:
// statement translation of input lines and playback of macros.  The input
// routines (io_input.h) call them through these declarations; the bodies in
// io_seams.cpp are interim (see there) until those services are built.
#pragma once

#include <string>

// Translates an input line: joins continuation lines, executes an
// assignment (status 0x80000002, the line is then consumed), unquotes a
// quoted line or replaces a variable's name by its value.  NCHARS in and out:
// the characters of LINE in use.  RETSTAT out: 0 assignment or substitution
// done, 1 the line is no variable's name, 2 a malformed assignment, else the
// evaluator's code.
void IO_TRANSLATE(int& nchars, std::string& line, int& retstat, int& status);

// Reads the next line of the macro being played back on UNIT (42), carrying
// out its keywords (DO loops, %SLEEP).  Status 11001 at the end of the file;
// 11013 for a macro syntax error.
void IO_READ_MACRO(int unit, std::string& line, int& status);

// Ends playback of the input macro: closes unit 42 and clears MACRO_INPUT.
void IO_CLOSE_INMACRO(int& status);
