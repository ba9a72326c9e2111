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
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Copies the strengths of the lines of the standard sample named ITEM
// (trimmed as above), one per ring of its d-spacing table, into STRENGTHS,
// at most MAX_RINGS of them, and their number into NUMBER: each line's
// multiplicity times its squared structure factor, worked out from the
// sample's structure, the strongest 100 (a line that needs no wavelength).
// Returns false, changing nothing, for a sample whose table gives none
// ("PARAFFIN WAX"), "CANCEL", "USER DEFINED" and any other text.
bool kyt_calibrant_line_strengths(std::string_view item, int max_rings, int& number,
                                  float* strengths);

// The Lorentz-polarisation factor of a powder line at TWO_THETA (radians)
// in an unpolarised beam, or averaged round the ring in a polarised one:
// (1 + cos^2 2-theta) / (sin^2 theta cos theta); 0.0 at 2-theta 0.
double kyt_lorentz_polarisation(double two_theta);

// The relative integrated intensities of the lines of the standard sample
// named ITEM at WAVELENGTH (metres), one per ring of its table (at most
// MAX_RINGS, their number in NUMBER): each line's strength times its
// Lorentz-polarisation factor, the strongest line that can be predicted at
// the wavelength (kyt_calibrant_ring_predictable) 100, a line that cannot
// 0.  False, changing nothing,
// where kyt_calibrant_line_strengths gives none.
bool kyt_calibrant_intensities(std::string_view item, float wavelength, int max_rings,
                               int& number, float* intensities);

// The reflections of the standard sample named ITEM (trimmed as above) that
// its table leaves out although an image of it shows them, weakly:
// d-spacings in metres, for sodium chloride its 111.  Empty for the other
// samples and any other text.  They are never measured or fitted; only the
// check for rings the calibrant does not predict allows for them.
std::vector<float> kyt_calibrant_omitted_dspacings(std::string_view item);
// Their strengths, in the same order and on the scale of
// kyt_calibrant_line_strengths (sodium chloride's 111: 4.103, a weak line,
// its two atoms' scattering nearly cancelling).
std::vector<float> kyt_calibrant_omitted_strengths(std::string_view item);

// The d-spacings (metres, largest first, each once) of every reflection of
// the lattice of the standard sample named ITEM (trimmed as above) down to
// LEAST (metres), and at least the cell's largest: every integer h k l,
// whatever the structure allows.  For
// the cubic cells a / sqrt(N), N each sum of three squares; for
// corundum's hexagonal cell 1 / d^2 = 4 (h^2 + hk + k^2) / (3 a^2) +
// l^2 / c^2.  Empty where the program knows no cell (paraffin wax, a
// user's file, any other text) or LEAST is not positive.
std::vector<double> kyt_calibrant_lattice_dspacings(std::string_view item, double least);

// The user's own calibrant: a text file of d-spacings in Angstroms, one at
// the start of each line, largest first (default "sample.Ds"; the name last
// used is kept under the key CALIBRANT_USER_FILE).  The calibrant choice
// offers kyt_calibrant_user_default_file in its file selection and reads
// the chosen file with kyt_calibrant_user_read.

// The file name to offer: the value of CALIBRANT_USER_FILE when present,
// else the name last read in this run, at first "sample.Ds".
std::string kyt_calibrant_user_default_file(int& status);

// Reads FILE_NAME (FIO_IN_1DASCII, its first 1000 lines) and returns at most
// MAX_VALUES of its d-spacings in metres, the largest first, in D_SPACINGS
// and their number in NUMBER.  The first d-spacing is the ring the user
// clicks, the innermost: a file in another order is sorted ("INFO: The
// D-spacings of FILE are not in decreasing order: they are sorted, the
// largest first"), and with more values than MAX_VALUES the largest are
// kept.  A line without a readable number (named by the reader) or with
// a value that is not positive ("WARNING: Line 3 of FILE holds a D-spacing
// that is not positive (-1); the line is left out") takes no place.
// RETSTAT 0 when at least one d-spacing was read; the open's non-zero code
// when the file could not be opened (NUMBER and D_SPACINGS untouched); 1
// when the file is refused in one line naming it with the reason (no usable
// value, a decimal comma, values too small for Angstroms; NUMBER 0).  On
// success the name is stored under CALIBRANT_USER_FILE.  Status 110001 for
// MAX_VALUES below 1.
void kyt_calibrant_user_read(std::string_view file_name, int max_values, int& retstat,
                             int& number, float* d_spacings, int& status);

// Asks for the user's calibrant file through the file selection (offering
// kyt_calibrant_user_default_file) and reads it with kyt_calibrant_user_read:
// at most MAX_VALUES d-spacings in metres.  RETSTAT 0 when values were read;
// the selection's non-zero flag when no file was chosen (the display is
// brought up to date), otherwise as kyt_calibrant_user_read.  Status 110001
// for MAX_VALUES below 1.
void KYT_CALIBRANT_USER(int max_values, int& retstat, int& number, float* d_spacings,
                        int& status);

// The calibrant choice: the image region drawn beside the menu "CALIBRATION
// CHOICE" until a calibrant item is chosen ("?" and "HELP" show their texts
// and bring the menu back).  ITEM receives the chosen item text, padded or
// cut to ITEM_LENGTH characters.  Status 110001 / 110002 XMAXDAT / YMAXDAT
// below 1; 110005 / 110006 a bad X / Y region; nothing is drawn then.
// The pixel sizes are kept for the value display of a click beside the menu.
void KYT_INP_CALIBRANT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, bool mask_data, const float xaxis[], const float yaxis[],
                       const float data[], const std::uint8_t mask[], std::string_view title,
                       std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                       float x_pixel_size, float y_pixel_size, int item_length,
                       std::string& item, int& status);
