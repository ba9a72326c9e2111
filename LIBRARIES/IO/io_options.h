// Command-line options of the dialogue layer.
//
// The main program calls IO_MSET_OPTIONS once, right after it has set the
// status good and before it loads the defaults file.  It looks at the
// program's arguments (at most 29 of them, each cut at 80 characters) for:
//   -MACfile, +MACfile (or -mac, +mac)  play the macro file from start-up;
//                                        "kytro.mac" when no file is named
//   -COM, +COM (or -com, +com)           read every input line from
//                                        standard input
//   -SYMBOLname=value, -SYMname=value    define a symbol (type "u")
//   -IVARname=value                      an integer variable
//   -RVARname=value, -FVARname=value     a real variable
//   -LVARname=value, -BVARname=value     a logical variable
//   -SVARname=value, -CVARname=value     a string variable; a value in
//                                        apostrophes that the shell split at
//                                        blanks is joined back
// The variable and symbol option words are recognised in any case; the
// names are taken as written.  Arguments that match none of these are left
// to the option readers of the graphics and the application, which take the
// same list from IO_GETARGS.
//
//   int status;
//   ST_DEF_SYSTEM(status);
//   IO_MSET_OPTIONS(status);   // 11000 when the start-up macro is missing
#pragma once

#include <string>
#include <vector>

// Reads and applies the options above.  A value that does not convert to
// the variable's type gives "WARNING: Could not convertvariable value to
// correct type" and defines nothing; malformed variable options (no "=", no
// name) are ignored.  A start-up macro that cannot be opened gives "WARNING:
// Macro file as specified on command file could not be opened" and status
// 11000.
void IO_MSET_OPTIONS(int& status);

// The same, on the argument list ARGS (element 0 the program's name).
void io_apply_options(const std::vector<std::string>& args, int& status);

// The command line: NUM_ARGS the number of its elements, the program's name
// included (it may exceed MAX_ARGS); ARGS the first MAX_ARGS of them, each
// cut at 80 characters (ARGS is resized to MAX_ARGS, unused elements blank).
// Status 10001 for MAX_ARGS below 1.
void IO_GETARGS(int max_args, int& num_args, std::vector<std::string>& args, int& status);

// Operating-system shim: the program's arguments, its name first.
std::vector<std::string> IO_GETARGSC();
