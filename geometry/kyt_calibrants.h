// Calibrant samples: the item texts of the calibrant choice and the built-in
// d-spacing tables of the six standard powder samples.
//
// D-spacings are held in metres, largest first, one per ring; every standard
// sample has 15 rings except paraffin wax (2).  Cerium dioxide lists 0.90185
// Angstroms twice (two reflections on one ring), so 15 rings are predicted.
//
//   int n = 0;
//   float d[kKytMaxCalibrantRings];
//   if (kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, n, d)) ...
#pragma once

#include <array>
#include <string_view>

// Rings of a calibrant the refinement can take, and the length of an item text.
inline constexpr int kKytMaxCalibrantRings = 15;
inline constexpr int kKytCalibrantItemLength = 20;

// The calibrant item texts, in the order of the choice: "CANCEL", the six
// standard samples, "USER DEFINED".
extern const std::array<std::string_view, 8> kKytCalibrantItems;

// Copies the d-spacings (metres) of the standard sample named ITEM (compared
// after trimming trailing blanks) into D_SPACINGS, at most MAX_RINGS of them,
// and their number into NUMBER.  Returns false, changing nothing, for
// "CANCEL", "USER DEFINED" and any other text.
bool kyt_calibrant_dspacings(std::string_view item, int max_rings, int& number,
                             float* d_spacings);
