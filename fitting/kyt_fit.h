// The keyboard FIT sub-menu: its own command loop, "Fit sub-menu: ENTER
// COMMAND", over 28 commands for two-dimensional model fitting, the mask
// and the geometry commands (powder scans, re-binning, ring simulation) on
// the current data, with results left in the memory.
//
// The menu keeps its geometry (beam centre in pixels, distance, wavelength,
// tilts, detector gain, polarisation settings), its fit set-up and model
// between visits in one run.  On entry the geometry is refreshed from the
// internal database's keys (a missing key keeps the value held); on leaving
// it is stored there, unless the menu is left with a bad status.  The data,
// mask and memory arrays are those of KYT_COM_ARRAYS.
//
//   KYT_FIT(variances, xmax, ymax, e.XNUMDAT, e.YNUMDAT, title, xlabel, ylabel,
//           zlabel, xp, yp, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, m.XNUMDAT,
//           ..., memory_defined, mxp, myp, status);
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kyt_model.h"

// The fit set-up values of the menu (kept for the run).
struct KytFitSetup {
  bool poisson = false;
  bool maximum_likelihood = false;
  bool weighted = false;
  float accuracy = 1.1f;
  float iterations_per_parameter = 11.5f;
  bool model_evolution = true;
  int display_frequency = 10;
  int continuation_interval = 1;
  bool reverse_order = false;
  bool fast_display = false;
  int halt_criterion = 0;
  float halt_value = 0.0f;
};

// The two-dimensional model's parameter arrays (values, descriptors,
// held-fixed flags, change sizes, 10-character names, errors: listed, never
// computed), its results (values, errors, names) and its shape.
struct KytFitModel {
  static constexpr int kMaxParameters = 200;
  static constexpr int kMaxResults = 100;
  std::array<float, kMaxParameters> values{};
  std::array<int, kMaxParameters> descriptors{};
  std::array<bool, kMaxParameters> constrained{};
  std::array<float, kMaxParameters> scales{};
  std::array<std::string, kMaxParameters> names{};
  std::array<float, kMaxParameters> errors{};
  std::array<float, kMaxResults> result_values{};
  std::array<float, kMaxResults> result_errors{};
  std::array<std::string, kMaxResults> result_names{};
  int num_parameters = 0;
  int num_results = 0;
  KytModelShape shape;
};

// What the menu keeps for the run.
struct KytFitState {
  bool model_defined = false;
  KytFitModel model;
  bool results_defined = false;
  std::vector<std::string> listing;  // the results listing of the last fit
  KytFitSetup setup;
  float x_beam_centre = 1000.0f;  // pixels
  float y_beam_centre = 1000.0f;
  float sample_distance = 0.315f;  // metres
  float wavelength = 1.488e-10f;   // metres
  float tilt_rotation = 0.0f;      // radians
  float tilt_angle = 0.0f;
  float detector_rotation = 0.0f;
  float detector_gain = 1.0f;
  bool polarisation = true;
  float polarisation_factor = 0.99f;
  int correction_type = 1;
  std::string command = "INPUT PARAMETERS";  // the next default
};
extern KytFitState KYT_FIT_STATE;

// The menu's commands in the order shown by "?", and their help lines.
inline constexpr int kNumFitCommands = 28;
const std::vector<std::string>& kyt_fit_command_names();
const std::vector<std::string>& kyt_fit_command_help_lines();

// Runs the menu until EXIT or QUIT (or NO to "RESET "status"").  The
// arguments describe the current data (in, but for the pixel sizes: a
// calibration stored on sizes typed into its form leaves the data those)
// and the memory (in/out); the memory's pixel sizes go to the commands that
// write the memory.  A command that writes the memory completes its
// descriptor and marks it defined.  Status 110001 / 110002 for a dimension below 1, 110005 /
// 110006 for a bad X / Y region (nothing asked).
void KYT_FIT(bool variances_exist, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
             const std::string& title, const std::string& xlabel, const std::string& ylabel,
             const std::string& zlabel, float& x_pixel_size, float& y_pixel_size, int xstrelm,
             int ystrelm, int xendelm, int yendelm, int& mxnumdat, int& mynumdat,
             int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, std::string& mtitle,
             std::string& mxlabel, std::string& mylabel, std::string& mzlabel,
             bool& memory_defined, float& mx_pixel_size, float& my_pixel_size, int& status);

// The results listing of a fit: "PARAMETERS OF FIT", two blank lines, the
// column heads and a blank line, then one line per parameter (name, value
// and error, or kErrorNotComputed for an error left at 0.0) and one per
// derived result (name and value).  Lines beyond
// MAX_LINES are left out and a warning says how many.
inline constexpr const char* kErrorNotComputed = "not computed";
std::vector<std::string> kyt_fit_results_listing(const KytFitModel& model, int max_lines,
                                                 int& status);
