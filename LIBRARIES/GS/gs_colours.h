// Image colour tables and the fifteen basic colours.
//
// Image colour tables: eleven built-in choices (1 "COLOUR WHEEL" ... 11
// "BLACK-PURPLE-WHITE"), each a short list of anchor colours interpolated
// over the device's image colour indices, quantised to the chosen number of
// levels, and loaded into the device colour table by GS_COLOURS.
//
// Basic colours: the numbers 1 to 15 by which every style setting names a
// colour (1 black, 2 white, 3 red, 4 green, 5 blue, 6 yellow, 7 magenta,
// 8 cyan, 9 orange, 10 grey, 11 brown, 12 violet, 13 colour index 0,
// 14 colour index 1, 15 inverse video), bound to the nearest device colour
// index in GS_DB_COLOURS.  Drawing code turns a basic colour into a device
// index with gs_colour_index(), which draws any number outside 1 to 15 as
// basic colour 1.
//
//   int status = ST_GOOD();
//   GS_SET_LUTCHOICE(3, 2, status);   // grey scale, two levels
//   GS_COLOURS(status);
//   OV_LINECOLOUR(gs_colour_index(3), status);   // red
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr int kGsBasicColours = 15;
inline constexpr int kGsColourTables = 11;

// Basic colour numbers.
inline constexpr int kGsBlack = 1;
inline constexpr int kGsWhite = 2;
inline constexpr int kGsRed = 3;
inline constexpr int kGsGreen = 4;
inline constexpr int kGsBlue = 5;
inline constexpr int kGsYellow = 6;
inline constexpr int kGsMagenta = 7;
inline constexpr int kGsCyan = 8;
inline constexpr int kGsOrange = 9;
inline constexpr int kGsGrey = 10;
inline constexpr int kGsBrown = 11;
inline constexpr int kGsViolet = 12;
inline constexpr int kGsIndexZero = 13;
inline constexpr int kGsIndexOne = 14;
inline constexpr int kGsInverse = 15;

// The basic colours: device index and red, green, blue of numbers 1 to 15
// (element number - 1).
struct GsBasicColours {
  std::array<int, kGsBasicColours> INDEX{};
  std::array<std::array<float, 3>, kGsBasicColours> RGB{};
};
extern GsBasicColours GS_DB_COLOURS;

// The device colour index of basic colour COLOUR; numbers outside 1 to 15
// give basic colour 1's index.
int gs_colour_index(int colour);

// Name (blank-trimmed) and description line of colour table CHOICE 1 to 11;
// empty for any other choice.
std::string_view gs_colour_table_name(int choice);
std::string_view gs_colour_table_description(int choice);

// Builds the image colour table of the current choice and number of levels
// over the device's image colour indices and loads it.  A choice outside 1
// to 11 reloads the table built last (black before the first).
void GS_COLOURS(int& status);

// Interpolates NUM_ANCHORS anchor colours (ANCHORS: red, green, blue of
// each, MAX_ANCHORS triples) over entries FIRST to LAST of COLOURS (red,
// green, blue of entries 0 to MAX_COLOURS - 1), quantised to LEVELS levels.
// 140001 MAX_ANCHORS not positive; 140005 NUM_ANCHORS not positive or above
// MAX_ANCHORS; 140013 FIRST above LAST; 140017 fewer than 1 level, FIRST
// below 0, or LAST above 255 or beyond the table.  COLOURS is left as it
// was on any refusal.
void GS_CAL_COLOURTABLE(int max_anchors, int num_anchors, const float anchors[], int first,
                        int last, int levels, int max_colours, float colours[], int& status);

// Sets the colours of the fifteen basic colours and binds them
// (GS_CAL_COLOURS).  The device graphics must be open.
void GS_DEF_COLOURS(int& status);
// Binds each basic colour to the nearest device colour index; 13, 14 and
// 15 always get 0, 1 and -1.
void GS_CAL_COLOURS(int& status);

// The name of basic colour COLOUR; FOUND false and NAME unchanged for any
// other number.
void GS_GIVE_COLOURNAME(int colour, bool& found, std::string& name, int& status);
// The basic colour named NAME (any case, trailing blanks ignored, no
// abbreviations); FOUND false and COLOUR unchanged when nothing matches.
void GS_GIVE_COLOUR(std::string_view name, bool& found, int& colour, int& status);
