// The message box and the scroll bar.
//
// GS_MESSAGE shows a text of any length over the message region: the lines
// in a panel, a vertical scroll bar of six buttons when they do not all
// fit, an O.K. button (labelled "0.K.") that ends the box and a SAVE button
// that writes the whole text to a file.  An open log receives the text
// between two NOTE lines.  While a macro plays, the box takes "SAVE", a
// file name and "O.K." from it ("?" or HELP there give its commands and
// ask again), unless it shows the help of a question, which asks nothing
// (GsHelpAsksNothing, below).
//
// The scroll bar is a widget of its own (the file selection uses it too):
// six zones from the low end, 1 to the end, 2 page down, 3 line down, 4
// line up, 5 page up, 6 to the start; GS_DRAWN_SCROLLBAR records the last
// one drawn.
//
//   std::vector<std::string> text = {"Line one", "Line two"};
//   GS_MESSAGE(2, 2, text, status);
#pragma once

#include <array>
#include <span>
#include <string>

inline constexpr int kGsScrollZones = 6;

// The scroll bar drawn last, in page coordinates.
struct GsDrawnScrollbar {
  float XMIN = 0.0f, YMIN = 0.0f, XMAX = 0.0f, YMAX = 0.0f;
  int NUM_ZONES = 0;
  std::array<float, 10> ZONE_XMIN{}, ZONE_YMIN{}, ZONE_XMAX{}, ZONE_YMAX{};
};
extern GsDrawnScrollbar GS_DRAWN_SCROLLBAR;

// The file name SAVE offers ("help.txt" at the start of the run).
extern std::string GS_MESSAGE_FILE;

// While one of these lives, a message box (GS_MESSAGE) is the help a
// question gives when asked for it ("?" or HELP at a value box, a yes/no
// question, a form's field name, a list question's "?" or HELP choice), not a question of its own: in
// the window nothing done in it (O.K., SAVE and its file name) is recorded
// in a macro being recorded, and while
// a script answers (the command stream or a played macro) the box is drawn,
// its lines are written on the terminal and nothing is read, so that the
// script's next line answers the question asked again, as it was written
// to.  (gs_message.cpp)
class GsHelpAsksNothing {
 public:
  GsHelpAsksNothing();
  ~GsHelpAsksNothing();
  GsHelpAsksNothing(const GsHelpAsksNothing&) = delete;
  GsHelpAsksNothing& operator=(const GsHelpAsksNothing&) = delete;

 private:
  bool previous_;
  bool recording_;
};

// The first NUM_LINES of LINES in such a help box; nothing for no lines.
void gs_show_help(int num_lines, std::span<const std::string> lines, int& status);

// How many times a message box has been drawn in the run.  A widget that
// opens others over itself (a form whose entry box refused a value and
// explained why) compares it before and after to know what was covered.
extern long GS_MESSAGES_DRAWN;

// Shows NUM_LINES of LINES and returns when O.K. is chosen (or the status
// turns bad).  140001 MAX_LINES below 1; 140005 NUM_LINES below 0 or above
// MAX_LINES (or the lines given).
void GS_MESSAGE(int max_lines, int num_lines, std::span<const std::string> lines, int& status);

// The rectangles of a drawn message box.
struct GsMessageLayout {
  float TEXT_XMIN = 0, TEXT_YMIN = 0, TEXT_XMAX = 0, TEXT_YMAX = 0;
  float OK_XMIN = 0, OK_YMIN = 0, OK_XMAX = 0, OK_YMAX = 0;
  float SAVE_XMIN = 0, SAVE_YMIN = 0, SAVE_XMAX = 0, SAVE_YMAX = 0;
  int NUM_VISIBLE = 0;
  int NUM_ROWS = 0;
};
// Draws the box in the region and returns the panel, the buttons, the
// number of rows the panel holds (NUM_VISIBLE) and the number of rows of
// the text (NUM_ROWS).  A line wider than the panel is wrapped at its
// blanks (cut where a word alone is wider) onto rows of its own, so the
// rows are the lines as shown; FIRST is the first row shown.  140001,
// 140005 the counts.
void GS_DRAW_MESSAGE(int max_lines, int num_lines, std::span<const std::string> lines, int first,
                     float xmin, float ymin, float xmax, float ymax, GsMessageLayout& layout,
                     int& status);

// Draws a scroll bar of six buttons over the rectangle, along Y when
// VERTICAL, and records it.  140013 / 140014 a minimum not below its
// maximum.
void GS_SCROLLBAR(float xmin, float ymin, float xmax, float ymax, bool vertical, int& status);
// INSIDE the recorded bar; ZONE the first zone holding the page point
// (edges included) or 0.
void GS_CAL_SCROLLBAR(float x, float y, bool& inside, int& zone, int& status);
// Waits on the window: TYPE 3 with ZONE 1 to 6 a press on a zone; 0 a
// press elsewhere (MODE 2 only, others ignored); 2 an exposure (MODE above
// 0).  X, Y the last press.
void GS_INP_SCROLLBAR(int mode, int& type, int& zone, float& x, float& y, int& status);
