// What the window's writers ask of the replacement rule (io_replace.h)
// beyond the replacement itself: whether a file is held open (for writing,
// or for the commands read from it), so that it is refused before any
// question, and files saved aside from an output (a help box's text) that
// are none of its files.
#pragma once

#include <string>

#include "io_replace.h"

// The files the program holds open for reading its commands, which the
// replacement rule (io_replace.h) refuses as it refuses the log and a
// macro being recorded, on every road, from a script too: the macro while
// it is played (unit 42: the start-up macro, MACRO's, a sequence's pass,
// the window's RUN MACRO; macros do not nest), and the regular file
// standard input reads (the command stream, or the keyboard's lines from
// a file), known by the device and inode of descriptor 0.
inline constexpr int kIoHeldByPlayedMacro = -10;
inline constexpr int kIoHeldByStandardInput = -11;

// The refusal a replacement of PATH (a translated name; links are followed)
// meets because the program holds the file open for writing or for its
// commands: kIoHeldByLog, kIoHeldByMacro, kIoHeldByGraphics,
// kIoHeldByPlayedMacro or kIoHeldByStandardInput, 0 when none holds it.
// It is the replacement's own rule short of its question (an input being
// processed is left to the caller).  The window says it before it asks
// whether another file of the name may be replaced.
int io_held_open(const std::string& path);

// While one lives, the files put in place are noted by no IoFilesWritten
// made before it: a file saved from a help box inside an output (its text
// saved by the box's SAVE) is none of the output's files.
class IoFilesWrittenApart {
 public:
  IoFilesWrittenApart();
  ~IoFilesWrittenApart();
  IoFilesWrittenApart(const IoFilesWrittenApart&) = delete;
  IoFilesWrittenApart& operator=(const IoFilesWrittenApart&) = delete;

 private:
  IoFilesWritten* outer_;
};
