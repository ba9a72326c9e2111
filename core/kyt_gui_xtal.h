// The on-line crystallography menu: "ON-LINE CRYSTALLOGRAPHY" of the
// graphical interface.
//
// Made for watching images while they are collected: NEXT FILE and PREV
// FILE step through the numbered series of the data file name, AUTO INPUT
// waits for each new file of the series and reads it (optionally searching
// it for peaks), and a time-out alarm says when no new file has come in
// time.  PEAK SEARCH keeps a peak list whose markers stay over the picture
// until the next file is input; SET GEOMETRY and SPY-GLASS complete the own
// items, the rest are the frame's common items.
//
// While automatic input is on the menu is polled: at most once a second
// the next file of the series is looked for, and between idle polls the
// program sleeps a second.  The waiting is measured on a monotonic clock
// (never the time of day, which restarts at midnight), reached through
// kyt_gui_xtal_set_clock so that tests can advance it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kyt_keyboard.h"

// What the menu keeps for the run: the answers of AUTO INPUT and the
// peak search's draw-bad-peaks setting.
struct KytXtalRunValues {
  bool ALARM_SET = false;       // "SET TIME-OUT ALARM"
  int ALARM_TIMEOUT = 200;      // seconds, 5 to 3600
  double ALARM_START = 0.0;     // clock when the alarm was set or a file came in
  bool AUTO_PEAK_SEARCH = false;  // "AUTO PEAK SEARCH"
  bool DRAW_BAD = false;        // set by the peak search's form
  std::string PRINT_TYPE = "masked_image";  // the kind of picture drawn last
};
extern KytXtalRunValues KYT_GUI_XTAL_VALUES;

// The clock of the waiting: SECONDS on a monotonic clock, and SLEEP for a
// number of seconds.  An empty member stands for the real one.
struct KytXtalClock {
  std::function<double()> seconds;
  std::function<void(float seconds, int& status)> sleep;
};
void kyt_gui_xtal_set_clock(KytXtalClock clock);

// The menu until EXIT or a bad status.  Status 110001 / 110002 for array
// dimensions below 1; a failed reservation of the peak list returns its
// status before the loop.
void KYT_GUI_XTALLOGRAPHY(KytSession& session, int& status);

// The 20 buttons with item 4 as automatic input reads (AUTO true: "STOP
// INPUT"), and their help lines.
std::vector<std::string> kyt_gui_xtal_items(bool automatic);
std::vector<std::string> kyt_gui_xtal_help(bool automatic);
