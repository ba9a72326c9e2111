// The one loop of every window writer: choose a name, ask before a file is
// written over, write, and offer the name again after a NO.
//
//   GsOutputRounds how;            // the writer's differences
//   gs_output_rounds(how, choose, write, name, status);
//
// The questions are gs_may_write_output's (gs_output_question.h) and the
// replacement's own about the current data's file (io_replace.h); a file
// the program holds open for writing (the log, the macro being recorded,
// the graphics file being printed to) is refused there at once, before
// any question: "WARNING: Nothing was written to <name>: it is the log
// file being written" in a box and as a result line, counted against the
// run, and the item ends.
#pragma once

#include <functional>
#include <string>

// How the window's writers differ in the round.
struct GsOutputRounds {
  // The questions are put in the window and a NO offers the name again;
  // false at the keyboard, where only the replacement asks (about the
  // current data's file) and a NO ends the item.
  bool gui = true;
  // The name chosen is asked about (gs_may_write_output) before it is
  // written; false for a writer that chooses and asks inside WRITE itself.
  bool ask = true;
  // A blank name writes nothing and ends the item (no file wanted); false:
  // it is WRITE's to refuse.
  bool blank_ends = true;
  // A name given up may be offered again; false for a name chosen
  // beforehand (a file of a series), which is left out after a NO.
  bool offer_again = true;
  // The answers of a round given up are held back from a macro being
  // recorded only when one is recorded as the item begins (an item that
  // starts the recording records none of its own answers); false: always.
  bool hold_only_while_recording = false;
};

// CHOOSE asks the name (AGAIN: it is offered again after a NO; false ends
// the item: cancelled or failed); unless blank (HOW.blank_ends) it is asked
// about (HOW.ask) and WRITE writes it.  A NO, at FILE EXISTS or at the
// replacement's question inside WRITE, offers the name again (in the
// window, unless a script ended or HOW.offer_again is false), the answers
// of the round given up kept out of a macro being recorded (played back,
// its name would be taken as given); CANCEL at a question ends the item,
// the file kept.  The menu layout the questions leave is put back, so that
// a widget the writer was called from (a help box inside a file panel) is
// drawn again as it was.  False when CHOOSE ended the item; NAME is the
// name last chosen, or, when the rule of what no replacement takes refused
// it (IoOfferedName: a file the program holds open, ...), the name
// offered before it, so that a refused name is never offered next time.
bool gs_output_rounds(const GsOutputRounds& how,
                      const std::function<bool(bool again, std::string& name, int& status)>& choose,
                      const std::function<void(const std::string& name, int& status)>& write,
                      std::string& name, int& status);
