// Keyboard style dialogues: the style settings of graphs, labels, arrows,
// curves and the image colour table changed by answering questions on the
// terminal.
//
// Each dialogue reads the current values, asks for each in turn with the
// current value as the default (an empty answer keeps it) and stores the
// answers through the setter of the block.  All questions go through the
// typed prompts and the terminal menu, so a played macro answers them and a
// recorded macro keeps the answers.  Entered with a bad status a dialogue
// records its position and asks nothing; a prompt ended by the user escape
// (or another bad status) ends the dialogue with that status, keeping what
// earlier steps stored; a setter's refusal (140021 for a character height
// or width of 0.0, 140013 / 140014 for an empty page position, ...) leaves
// its block unchanged and ends the dialogue with that status.
//
// Font questions accept only the fonts the window draws, 1 and 2.
// Colours are asked by name (GS_INP_COLOUR): any unique beginning of
// "BLACK", "BLUE", "BROWN", "CYAN", "GREEN", "GREY", "MAGENTA", "ORANGE",
// "RED", "VIOLET", "WHITE", "YELLOW", "(0 INDEX)", "(1 INDEX)" or
// "INVERSE" gives its basic colour number.
//
// Kept from one call to the next for the run: the annotation label number
// of GS_INP_ALABELSTYLES, the arrow number of GS_INP_ARROWSTYLES, the colour
// of GS_INP_ACOLOURS and the first and last curve of GS_INP_CURVESTYLES (all
// 1 at first).
//
//   int status = ST_GOOD();
//   GS_INP_TITLESTYLE(status);      // OUTPUT TITLE [YES]: ...
//   if (status == kStatusUserEscape) ...
#pragma once

#include <string_view>

void GS_INP_TITLESTYLE(int& status);
void GS_INP_XLABELSTYLE(int& status);
// Also the Y-axis label orientation, stored as soon as it is answered.
void GS_INP_YLABELSTYLE(int& status);
// X-axes first (stored), then the Y-axes.
void GS_INP_ENUMERATIONSTYLE(int& status);
// Horizontal axes first (stored), then the vertical axes.
void GS_INP_AXESSTYLES(int& status);
// Large tick placement of the X-axes (stored), then the Y-axes, over the
// drawn data display region; NO for an axis of equal drawn limits ends
// with 140013 before that axis is stored.
void GS_INP_LTICKS(int& status);
void GS_INP_GRID(int& status);
// The four grid line styles, each stored before the next is asked.
void GS_INP_GRIDSTYLE(int& status);
void GS_INP_LAYOUT(int& status);
void GS_INP_GPP(int& status);
void GS_INP_BACKGROUND(int& status);
// One font for all texts (GS_MSET_FONT), 1 offered each time.
void GS_INP_FONT(int& status);
// One colour for all lines and texts (GS_MSET_COLOURS).
void GS_INP_ACOLOURS(int& status);
// The number of annotation labels, one label, and the arrow of the same
// number.
void GS_INP_ALABELS(int& status);
void GS_INP_ALABELSTYLES(int& status);
void GS_INP_ARROWSTYLES(int& status);
// The image colour table and its number of levels (1 to the number of
// image colour indices), then the table rebuilt and the window brought up
// to date (only while the device graphics are open).
void GS_INP_LUT(int& status);
// The styles of a range of curves: terminal questions, or with GUI a
// sequence of forms (CANCEL ends with the user escape; a last curve below
// the first shows a warning and the control form again).
void GS_INP_CURVESTYLES(bool gui, int& status);

// Asks PROMPT for one colour by name and returns its basic colour number in
// COLOUR; with HAS_DEFAULT the name of the current COLOUR is offered.
void GS_INP_COLOUR(std::string_view prompt, bool has_default, int& colour, int& status);
