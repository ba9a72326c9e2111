// The question the calibrant refinement asks in the window before it stores
// a geometry it has doubts about.
#pragma once

#include <string>
#include <vector>

// The lines that say why a fit is doubted: its RMS residual FIGURE
// (pixels) beyond the ALLOWED figure, with the causes no measure rules out
// and what to do (the DEAD unmasked pixels holding -1 among them
// where there are some), or a geometry that rests on RINGS rings, too few
// to determine it.
std::vector<std::string> kyt_calibrant_poor_fit_lines(double figure, double allowed, long dead);
std::vector<std::string> kyt_calibrant_undetermined_lines(int rings);
// The lines for a geometry that rests on RINGS rings while MISSING more
// rings predicted well inside the image do not join its fit.
std::vector<std::string> kyt_calibrant_unjoined_lines(int rings, int missing);
// The lines for a geometry that rests on RINGS rings (many, or few with
// every predicted ring joined) among which the image shows a ring the
// calibrant does not predict, RADIUS pixels out; with LATTICE (a calibrant
// of a known cell) the lines say the ring lies on a reflection of its
// lattice and name the likely causes, without it only what was seen.
std::vector<std::string> kyt_calibrant_stray_lines(int rings, const std::string& radius,
                                                   bool lattice = true);
// The lines for a geometry whose calibrant predicts the rings RINGS (as
// the messages name them), expected to stand out, where the image shows
// none.
std::vector<std::string> kyt_calibrant_absent_lines(const std::string& rings);
// WAVELENGTH (metres) in Angstroms to five decimals, as the check's
// messages give it.
std::string kyt_calibrant_angstroms(float wavelength);
// The lines for a refined wavelength REFINED (metres) too far from the
// wavelength entered, ENTERED.
std::vector<std::string> kyt_calibrant_wandered_lines(float refined, float entered);
// The refined values the question asks the user to keep, one a line as the
// terminal's "INFO: Refined ..." lines give them: the beam centre
// X_PIXELS, Y_PIXELS (pixels), the DISTANCE (metres), the WAVELENGTH
// (metres), the tilt plane's ROTATION and the tilt ANGLE (radians).
std::vector<std::string> kyt_calibrant_refined_lines(float x_pixels, float y_pixels,
                                                     float distance, float wavelength,
                                                     float rotation, float angle);
// The short reason the question's title gives for a poor fit.
std::string kyt_calibrant_poor_fit_reason(double figure, double allowed);
inline constexpr const char* kKytCalibrantUndeterminedReason = "ITS RINGS DO NOT DETERMINE IT";
inline constexpr const char* kKytCalibrantUnjoinedReason = "PREDICTED RINGS DO NOT JOIN";
inline constexpr const char* kKytCalibrantStrayReason = "A RING IT DOES NOT PREDICT";
inline constexpr const char* kKytCalibrantAbsentReason = "RINGS IT PREDICTS ARE ABSENT";
inline constexpr const char* kKytCalibrantWanderedReason = "THE WAVELENGTH MOVED TOO FAR";

// Asks "KEEP THE REFINED GEOMETRY?" (YES, NO, CANCEL and HELP in the
// window; a title that fits the menu's width).  "Doubted: REASON", the
// REFINED values (kyt_calibrant_refined_lines), then the
// CAUSE (the check's warning lines as the terminal has them), are shown
// beside the question, over the picture at the top left of the page, and
// at the head of its HELP, which goes on with the lines WHY (with the
// likely causes) and what each of the three answers does.  True
// for YES (the caller says "INFO: The refined geometry is stored" once it
// is).  NO and CANCEL keep the geometry as it was and write the same line,
// "INFO: The refined geometry is not stored"; CANCEL returns the user
// escape.
bool kyt_calibrant_keep_question(const std::string& reason, const std::vector<std::string>& why,
                                 const std::vector<std::string>& refined,
                                 const std::vector<std::string>& cause, int& status);
