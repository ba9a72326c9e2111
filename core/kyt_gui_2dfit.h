// The 2-D FITTING menu of the graphical interface.
//
// An image is input, a model of two-dimensional features (a polynomial
// background, Gaussians, polar Gaussians, a row-line) is defined by clicks
// (INITIALISE), parameters are held fixed (CONSTRAINTS), the model is fitted
// to the region of interest (OPTIMISE), which leaves it in the memory, and
// the fitted values are shown (RESULTS).  EXCHANGE, SUBTRACT and ADD compare
// the data with the model.  The model, its results and the fit control
// values are kept for the run; the iterations per parameter and the beam
// centre are read from their keys on every entry and stored on exit.
#pragma once

#include <string>
#include <vector>

#include "kyt_fit.h"
#include "kyt_keyboard.h"

// What the menu keeps from one entry to the next.
struct Kyt2dFitRunValues {
  bool model_defined = false;      // an INITIALISE gave parameters
  bool results_available = false;  // an OPTIMISE ran; never cleared
  KytFitModel model;
  std::vector<std::string> results_text;  // built by OPTIMISE
  float iterations_per_parameter = 11.5f;  // key 2DFIT_ITERATIONS
  bool weighted = false;
  int info_level = 0;
  int display_frequency = 5;
  bool evolution = true;
  float X_BEAM_CENTRE = 1000.0f;  // pixels
  float Y_BEAM_CENTRE = 1000.0f;
  std::string PRINT_TYPE;
};
extern Kyt2dFitRunValues KYT_GUI_2DFIT_VALUES;

// The results text holds at most this many lines.
inline constexpr int kKyt2dFitResultLines = 250;

// The menu until EXIT or a bad status (with which no key is stored).
// Status 110001 / 110002 for array dimensions below 1.
void KYT_GUI_2DFIT(KytSession& session, int& status);

// The 20 buttons and their help lines, in order.
const std::vector<std::string>& kyt_gui_2dfit_items();
const std::vector<std::string>& kyt_gui_2dfit_help();
