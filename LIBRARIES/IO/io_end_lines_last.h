// The line saying a played macro ended comes after the lines of the failure
// that ended it.
//
// While an IoScriptEndLinesLast lives, the lines that say a played macro or
// a sequence ended (io_script_refused, io_end_failed_sequence) are held
// back and written when the outermost one ends; everything else happens at
// once (the macro closed, the status, the counts).  A command whose failure
// takes more than one line holds one around them: the window's INPUT (the
// reader's reason, then the problem line), a correction file (its reason,
// then the correction turned off).  Hold none across a question that waits
// for the user (a warning box): the macro's end would be said after it.
//
//   {
//     const IoScriptEndLinesLast end_lines_last;
//     fio_given_image_not_read(file, status);   // names it, ends the macro
//     correction_not_applied(...);               // still before the end line
//   }
#pragma once

class IoScriptEndLinesLast {
 public:
  IoScriptEndLinesLast();
  ~IoScriptEndLinesLast();
  IoScriptEndLinesLast(const IoScriptEndLinesLast&) = delete;
  IoScriptEndLinesLast& operator=(const IoScriptEndLinesLast&) = delete;
};
