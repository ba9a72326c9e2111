// Large letters drawn as filled brush strokes, for the banner page.
//
// A letter fills a cell SX wide and SY high (the character scaling,
// GS_SET_CHAR_SCALING) whose lower left corner is X, Y in world
// coordinates, with the fill attributes in force, and moves X on by the
// letter's advance so that a word is written by successive calls:
//
//   int status = ST_GOOD();
//   GS_SET_CHAR_SCALING(0.25f, 0.25f, status);
//   float x = 0.065f;
//   for (const char* c : {"k", "y", "t", "r", "o"}) GS_DRAW_CHARACTER(c, x, 0.7f, status);
#pragma once

#include <string_view>

// Draws CHARACTER (blank-padded; one of b c d e f g h i k l n o p r s t v x
// y, "2" or "chi") and advances X.  A lower-case letter without a glyph
// writes "WARNING: Letter not available" and leaves X; any other text draws
// and writes nothing.
void GS_DRAW_CHARACTER(std::string_view character, float& x, float y, int& status);
