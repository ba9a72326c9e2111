// The lines of the run's start, held for the window that opens after them.
//
//   int KYTRO() {
//     const IoStartLinesForWindow start_lines;
//     io_load_defaults_file(status);   // its warnings are held ...
//     ...
//     GS_OPEN_GRAPHICS(status);        // ... and the window is handed them
#pragma once

// While one of these lives (the main program's start), the lines written
// before a window's sink is set (io_set_window_sink: the defaults file's
// warnings, written before the window opens) are held, the first 200 of
// them, and the sink, once set, is handed them first, as if they were
// written then: the window shows what it would have shown of them, and
// the terminal and the log have had them once.  Holding ends there, or
// when a menu's prompt reads a command while no window is open
// (io_script_next_command; the lines held are dropped), and at the end of
// the object's life.
class IoStartLinesForWindow {
 public:
  IoStartLinesForWindow();
  ~IoStartLinesForWindow();
  IoStartLinesForWindow(const IoStartLinesForWindow&) = delete;
  IoStartLinesForWindow& operator=(const IoStartLinesForWindow&) = delete;
};
