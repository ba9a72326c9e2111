// The menu that runs a window sequence.
//
//   {
//     const GsSequenceMenu sequence_menu;
//     gs_menu_loop_choice(...);   // a pass's macro may end here
//   }
#pragma once

// While one lives, the choice read is that of the menu that runs a window
// sequence: a sequence's macro that runs out at its prompt ends the pass,
// and the menu starts the next.  A sequence's macro that runs out at any
// other choice (another menu, a command's question) ends the sequence with
// one line (io_sequence_macro_ran_out), so that no menu waits in silence
// with the sequence running.
class GsSequenceMenu {
 public:
  GsSequenceMenu();
  ~GsSequenceMenu();
  GsSequenceMenu(const GsSequenceMenu&) = delete;
  GsSequenceMenu& operator=(const GsSequenceMenu&) = delete;

 private:
  bool previous_;
};
