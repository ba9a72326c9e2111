// Prompt boxes, the warning box and the progress bar, drawn in page
// coordinates; the graph's transformation is left as it was found.
//
// GS_PROMPT draws lines centred in a box, in the plain look (blue outline,
// white fill, black text) or the button look (a raised yellow button with
// blue text).  GS_FPROMPT uses the GUI input region, GS_PPROMPT the whole
// page, GS_SPROMPT first breaks one text into lines.  GS_CONTINUE shows a
// button-look prompt and waits for one window event of any kind.
// GS_WARNING shows a red box titled "!!! WARNING !!!" and waits for a click
// inside its O.K. button (not while a macro plays); its lines go to an
// open log between "WARNING: GUI WARNING MESSAGE" and "WARNING: END OF GUI
// WARNING MESSAGE".  GS_PROGRESS draws the progress bar.
//
//   std::vector<std::string> lines = {"Click on the peak"};
//   GS_FPROMPT(1, 1, lines, status);
//   GS_PROGRESS("INTEGRATING", 0.25f, status);   // " 25 %  COMPLETE"
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The normal size of the window's letters in page units: 1/60 of the page's
// long side, the window's own text height.  The message, warning and prompt
// boxes wrap a text too long for their width over more rows rather than
// draw it smaller than this (a box too low for the rows it would need keeps
// its lines and makes them smaller, as a small button does).
inline constexpr float kGsNormalTextHeight = 1.0f / 60.0f;

// Draws NUM_LINES of LINES in the box; BUTTON chooses the button look.
// 140001 MAX_LINES below 1; 140005 NUM_LINES below 0 or above MAX_LINES (or
// the lines given); 140013 / 140014 a minimum not below its maximum.
void GS_PROMPT(bool button, int max_lines, int num_lines, std::span<const std::string> lines,
               float xmin, float ymin, float xmax, float ymax, int& status);
// The plain prompt in the GUI input region, then the display is updated.
void GS_FPROMPT(int max_lines, int num_lines, std::span<const std::string> lines, int& status);
// The plain prompt over the whole page of the window; no update.
void GS_PPROMPT(int max_lines, int num_lines, std::span<const std::string> lines, int& status);
// The button-look prompt in the GUI input region, then one wait for any
// window event (a click, Enter, Tab, an exposure).
void GS_CONTINUE(int max_lines, int num_lines, std::span<const std::string> lines, int& status);

// The lines GS_SPROMPT makes of TEXT: SPLIT_MODE 0 pieces of LINE_LENGTH
// (at most 5 lines), 1 word wrap (at most 4), 2 the text up to its last "/"
// (broken after a "/") and the file name after it (whole up to twice
// LINE_LENGTH, else broken after a "_", "." or "-"), each in at most 4
// lines; a hard cut only where a line holds no such place; lines at most 80
// characters.  Any other mode gives no line.
std::vector<std::string> gs_split_prompt(int line_length, int split_mode, std::string_view text);
// The text height GS_PROMPT (plain look) gives LINES in the box XMIN, YMIN
// to XMAX, YMAX from their count and length, before a line of wide letters
// is made smaller to fit.
float gs_prompt_text_height(std::span<const std::string> lines, float xmin, float ymin,
                            float xmax, float ymax);
// The word wrap of TEXT into at most MAX_LINES (1 to 3) lines that GS_PROMPT
// draws tallest in the box XMIN, YMIN to XMAX, YMAX: fewer, longer lines
// where the box is low, more and shorter ones where it is narrow.
std::vector<std::string> gs_fit_prompt(int max_lines, std::string_view text, float xmin,
                                       float ymin, float xmax, float ymax);
// Breaks TEXT by SPLIT_MODE into lines of at most LINE_LENGTH characters
// and draws them with GS_PROMPT.  140017 MAX_LINES outside 1 to 5 or
// LINE_LENGTH outside 1 to 80; 140013 / 140014 the box.  An unknown mode
// draws nothing; an empty text in mode 2 is refused by GS_PROMPT (140001).
void GS_SPROMPT(bool button, int max_lines, int line_length, int split_mode,
                std::string_view text, float xmin, float ymin, float xmax, float ymax,
                int& status);

// GS_WARNING in the GUI input region.
void GS_FWARNING(int max_lines, int num_lines, std::span<const std::string> lines, int& status);
// Shows the warning box and waits for a click strictly inside its O.K.
// button; an exposure draws it again.  While a macro plays it is drawn and
// does not wait.  140001, 140005 the counts; 140013 / 140014 the box.
void GS_WARNING(float xmin, float ymin, float xmax, float ymax, int max_lines, int num_lines,
                std::span<const std::string> lines, int& status);
// Draws the warning box and returns its O.K. button (beside the text when
// the box is more than three times as wide as high, under it otherwise).
void GS_DRAW_WARNING(float xmin, float ymin, float xmax, float ymax, int max_lines,
                     int num_lines, std::span<const std::string> lines, float& ok_xmin,
                     float& ok_ymin, float& ok_xmax, float& ok_ymax, int& status);

// The progress bar with TITLE and FRACTION (0 to 1; values outside are
// drawn as the nearer end) in the progress bar region; the display is
// updated.
void GS_PROGRESS(std::string_view title, float fraction, int& status);
