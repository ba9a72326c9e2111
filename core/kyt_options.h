// The program's own command-line options and the size of the program
// arrays.
//
// KYT_MSET_OPTIONS reads "-dim<X>x<Y>", "-var", "-id=<n>", "+data", "-nogr"
// and "-key" (each all lower or all upper case, with either sign; other
// arguments belong to the dialogue services or the graphics system and are
// passed over), opens the graphics and draws the banner page, and settles
// the array dimensions: from the option, else (unless input comes from a
// macro or standard input, which gives 1000 x 1000) from the start-up form
// (graphical interface) or the console prompts (keyboard interface), both
// offering the sizes remembered as "DIM1_DATA" and "DIM2_DATA".
// It reserves nothing; the main program does that afterwards.
#pragma once

#include <string>
#include <vector>

#include "kyt_arrays.h"

// What the options ask for.
struct KytOptions {
  int xmaxdat = 1000;
  int ymaxdat = 1000;
  bool ask_dimensions = true;  // no valid dimension option
  bool ask_variances = true;   // no variance option
  bool variances = false;
  bool shared = false;
  int shared_id = 0;
  bool data_defined = false;
  bool graphics = true;
  bool gui = true;
};

// Applies the options of ARGS (element 0 the program's name, at most 29
// after it) to OPTIONS; a later option overrides an earlier one.  An
// undecodable dimension option writes the two-line warning.
void kyt_apply_options(const std::vector<std::string>& args, KytOptions& options, int& status);

// The Y dimension offered after the X answer at the console prompts.
int kyt_default_ydim(int xdim);

// The start-up form "DIMENSIONS OF PROGRAM ARRAYS": X-DIMENSION and
// Y-DIMENSION (1 to 100000), MEMORY and VARIANCES.  O.K. hands the four
// values back; CANCEL gives the user escape and changes nothing.
void KYT_GUI_SIZES(int& xmaxdat, int& ymaxdat, bool& memory_exists, bool& variances_exist,
                   int& status);

// The whole start-up step: options, graphics, banner page, array sizes (into
// KYT_COM_ARRAYS) and flags.  A user escape at a prompt comes back as the
// escape status with the keys not stored.
void KYT_MSET_OPTIONS(ProgramFlags& flags, bool& data_defined, int& status);
