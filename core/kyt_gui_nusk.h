// The NUSK (MULTIPLE 1-D FITTING) menu of the graphical interface.
//
// One one-dimensional model of peaks and background is fitted to every row
// of the region of interest in turn: INITIALISE defines the model on a row
// clicked by the user (the memory then holds that row's residuals as one
// row), CONSTRAINTS fixes parameters, OPTIMISE fits all rows (the memory
// then holds the fitted model of every row, the result vectors the fitted
// values), RESULTS shows the report of the last row fitted and VECTORS the
// result vectors.  TRANSPOSE turns columns into rows.  While the picture
// kind is "optimise" the picture of the data is the fit display of the last
// row fitted, which PRINT also prints.
//
// The model, the fit and the control values live for the whole run; the
// control values are read from their keys on every entry and stored on
// exit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kyt_keyboard.h"
#include "kyt_nusk.h"

// What the menu keeps from one entry to the next.
struct KytNuskRunValues {
  bool FIRST_ENTRY = true;
  bool MODEL_DEFINED = false;
  bool RESULTS_AVAILABLE = false;
  int INIT_ROW = 0;        // the row of INITIALISE, where OPTIMISE starts
  int LAST_ROW = 0;        // the row whose fit the fit display shows
  int MODEL_XSTRELM = 0;   // the memory's X region after OPTIMISE
  int MODEL_XENDELM = 0;
  KytNuskModel model;      // fitted values after OPTIMISE
  std::array<float, KytNuskModel::kMaxParameters> initial{};
  KytNuskFitResults fit;
  KytNuskControl control{0, false, 11.5f, 5, true};
  std::string PRINT_TYPE = "image";
};
extern KytNuskRunValues KYT_GUI_NUSK_VALUES;

// The menu until EXIT or a bad status (with which no key is stored).
// Status 110001 / 110002 for array dimensions below 1.
void KYT_GUI_NUSK(KytSession& session, int& status);

// The 20 buttons and their help lines.
const std::vector<std::string>& kyt_gui_nusk_items();
const std::vector<std::string>& kyt_gui_nusk_help();
