// The rule of what no replacement takes without a word, as the
// replacements consult it (the rule itself: io_replace.h).
#pragma once

#include <string>

// The refusal of a replacement of TARGET (the file a write to PATH, the
// name given, goes to): 0 when it may be written, else EPERM (an input
// kept), kIoHeldByLog, kIoHeldByMacro, kIoHeldByPlayedMacro,
// kIoHeldByStandardInput, a held replacement's error
// (kIoHeldByGraphics), or, when ASK, kIoKeptAtQuestion
// after the user kept the current data's file at the question.
// DERIVED: the name was made by the program from DERIVED_FROM, the name
// given (translated), and is refused (kIoDerivedIsDataFile) where it leads
// to the current data's file while the name given does not.
int io_replacement_refusal(const std::string& path, const std::string& target, bool ask,
                           bool derived = false, const std::string& derived_from = "");

// The refusal of a replacement of TARGET that a living replacement holds
// (IoReplacement::hold): its error, 0 when none holds it.
int io_held_refusal(const std::string& target);

// The words of the rule's refusal ERROR (blank for a system's error).
std::string io_rule_reason(int error);

// TARGET as the rule remembers a file held open for writing: absolute,
// links resolved.
std::string io_held_name(const std::string& target);

// The played macro's file as the rule holds it while the macro plays
// (MACRO_INPUT): absolute, links resolved; blank when none was opened.
// Set when IO_OPEN_INMACRO opens a macro to play, cleared when
// IO_CLOSE_INMACRO closes it.
const std::string& io_played_macro_held();
