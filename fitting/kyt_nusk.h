// Multiple one-dimensional (NUSK) fitting: the initial model clicked on one
// row, the set-up and constraint forms, the row display and the row-by-row
// fit of that model to every row of the region.
//
// The model is one KytNuskModel: its shape (feature count, polynomial order
// and range) travels with the parameter arrays and reaches the row model
// (kyt_row_model.h) by argument.  Parameters are laid out by feature, each
// with a one-dimensional descriptor C x 10000000 + P x 10000 + T x 100 + F
// whose conversion code C turns a fitted value into axis units for the
// results: 0 unchanged, 1 a width (x the X step), 2 a position (an X value),
// 5 radians to degrees, 6 the polynomial's constant term (halved).
//
//   KytNuskModel model;
//   KYT_1DINITIALISE(xp, xmax, ymax, xnum, xaxis, data, mask, title, xlabel, zlabel,
//                    xs, xe, row, defined, model, memory, ..., status);
//   KYT_NUSKOPTIMISE(control, data, start_row, model, initial, fit, memory_extent,
//                    mx_axis, my_axis, mdata, vectors, work, status);
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>
#include <string>
#include <string_view>

#include "kyt_arrays.h"
#include "kyt_row_model.h"

// The NUSK model: shape, parameter arrays and result names.
struct KytNuskModel {
  static constexpr int kMaxParameters = 200;
  static constexpr int kMaxResults = 100;
  static constexpr int kMaxFeatures = 30;
  static constexpr int kMaxOrder = 98;  // parameter numbers have two digits
  KytRowModelShape shape;
  int num_parameters = 0;
  std::array<float, kMaxParameters> values{};
  std::array<int, kMaxParameters> descriptors{};
  std::array<bool, kMaxParameters> constrained{};
  std::array<float, kMaxParameters> scales{};
  std::array<std::string, kMaxParameters> names{};  // 10 characters
  int num_results = 0;
  std::array<std::string, kMaxResults> result_names{};  // 10 characters
};

// TEXT cut or blank-padded to N characters (parameter and result names,
// report lines).
inline std::string kyt_fixed_text(std::string_view text, std::size_t n) {
  std::string t(text.substr(0, std::min(text.size(), n)));
  t.resize(n, ' ');
  return t;
}

// The memory as the NUSK routines leave it: its descriptor fields and
// arrays (X axis and data of XMAXDAT x YMAXDAT).
struct KytNuskMemory {
  bool& defined;
  int& xnumdat;
  int& xstrelm;
  int& xendelm;
  std::string& title;
  std::string& xlabel;
  std::string& zlabel;
  float* x_axis;
  float* data;
};

// Builds the initial model on row ROW of DATA (XMAXDAT x YMAXDAT, XNUMDAT
// defined elements per row) from clicks on its graph: the sub-menu "ENTER
// MODEL FEATURE" (EXIT, ?, HELP, EXP. DECAY, GAUSSIAN, LORENTZIAN,
// POLYNOMIAL, SINUSOIDAL, VOIGTIAN, UN-ZOOM, ZOOM IN).  ZOOM IN and UN-ZOOM
// change XSTRELM..XENDELM.  The model, the region and the memory (row ROW:
// the data less every feature, titled "RESIDUALS OF INTITIAL FIT MODEL")
// are replaced together when the sub-menu ends with a good status; a bad
// one (two clicks at one position give a zero width, which the residual
// refuses) leaves them all as they were.  A feature passing 30 features,
// 200 parameters or 100 results is
// refused with a warning box; a cancelled click abandons the feature.  A
// one-column region is refused with a warning box and changes nothing.
// Status 110001 / 110002 for a dimension below 1, 110005 for a bad X region
// or XNUMDAT, 110006 for ROW outside 1..YMAXDAT.
void KYT_1DINITIALISE(float x_pixel_size, int xmaxdat, int ymaxdat, int xnumdat,
                      const float* x_axis, const float* data, const std::uint8_t* mask,
                      const std::string& title, const std::string& xlabel,
                      const std::string& zlabel, int& xstrelm, int& xendelm, int row,
                      bool& model_defined, KytNuskModel& model, KytNuskMemory memory,
                      int& status);

// The help text of the NUSK graphical menu: in a message box (font 2) with
// GUI, else through the console pager.
void KYT_GUI_NUSKHELP(bool gui, int& status);
// The help text of the initial-model sub-menu, shown the same way.
void KYT_1DINITHELP(bool gui, int& status);
// The help texts themselves (148 and 58 lines).
const std::vector<std::string>& kyt_nusk_help_text();
const std::vector<std::string>& kyt_1dinit_help_text();

// "FITTING CONTROL PARAMETERS": information level (0..2), iterations per
// parameter, display frequency, evolution and, only when variances exist,
// weighted fitting.  CANCEL: the user escape, nothing changed.
void KYT_NUSKSETUP(bool variances_exist, int& info_level, float& iterations,
                   int& display_frequency, bool& weighted, bool& evolution, int& status);

// The constrained flags of parameters 1..NUM_PARAMETERS in pages of twelve;
// CANCEL on a page returns at once with good status, earlier pages kept.
void KYT_1DCONSTRAINTS(int max_parameters, int num_parameters, const std::string* names,
                       bool* constrained, int& status);

// What the NUSK display draws of one row: the row of the data, variances
// and mask (each XMAXDAT elements), its model row, the display region, the
// region fitted, the texts and the model of the fit.
struct KytNuskRowPicture {
  float x_pixel_size = 0.0f;
  bool variances_exist = false;
  int xmaxdat = 0;
  const float* x_axis = nullptr;
  const float* data = nullptr;
  const float* variances = nullptr;
  const std::uint8_t* mask = nullptr;
  const float* model = nullptr;
  int xstrelm = 0, xendelm = 0;  // display region
  int fit_start = 0, fit_end = 0;
  std::string title, xlabel, zlabel;
  int num_text = 0;
  const std::string* text = nullptr;  // 80-character lines
};

// The row picture: data (markers, error bars with variances), each feature
// dotted and the model solid over the fitted part, the residuals below on
// their own scale, the texts beside or below.  Later clicks are read
// against the upper graph; every graph setting is put back.  Status 110001
// (XMAXDAT below 1), 110005 (display region, or more parameters than the
// model holds).
void KYT_NUSKDISPLAY(const KytNuskRowPicture& picture, const KytNuskModel& model, int& status);

// The fit control values of the NUSK menu.
struct KytNuskControl {
  int info_level = 0;
  bool weighted = false;
  float iterations = 20.0f;  // model evaluations per parameter
  int display_frequency = 10;
  bool evolution = true;
};

// What a fit leaves: the results of the last row fitted, its report lines
// (at most 250), the model evaluations of its fit, and the display mode of
// the NUSK menu ("optimise" once a row was drawn).
struct KytNuskFitResults {
  static constexpr int kMaxText = 250;
  bool results_exist = false;
  std::array<float, KytNuskModel::kMaxResults> results{};
  int num_text = 0;
  std::array<std::string, kMaxText> text{};
  int model_calls = 0;
  std::string display_mode;
};

// The data the fit reads.
struct KytNuskData {
  int xmaxdat = 0, ymaxdat = 0;
  const float* x_axis = nullptr;
  const float* y_axis = nullptr;
  const float* data = nullptr;
  const float* variances = nullptr;
  const std::uint8_t* mask = nullptr;
  bool variances_exist = false;
  float x_pixel_size = 0.0f;
  int xstrelm = 0, ystrelm = 0, xendelm = 0, yendelm = 0;
  std::string title, xlabel, ylabel;
};

// One row fit of MODEL (parameters in and out) to row ROW of the data; the
// model row (XMAXDAT elements) receives the fitted model.  DISPLAY draws
// the row.  A weighted fit leaves out elements whose variance is not above
// 0.  Values of rows 1..500 go to the work array (vectors 1..50; null: not
// stored).  True for a successful fit.  A free parameter whose scale is 0
// or not finite is named in a warning and nothing is fitted.  Status
// 110001, 110005, 110006 (ROW outside the data).
bool KYT_LSQNUSK(const KytNuskControl& control, const KytNuskData& data, int row,
                 const std::string& row_title, bool display, KytNuskModel& model,
                 KytNuskFitResults& fit, float* model_row, float* work, int& status);

// OPTIMISE: the model fitted to every row of the region, upwards from
// START_ROW then downwards, each row from the initial model or (with
// evolution) from the row before; the fitted models go to the same rows of
// the memory, the values into the result vectors (rows 1..500, vectors
// 1..50: what passes them is not stored, with one warning).  With evolution
// INITIAL receives the start row's fit; MODEL ends with the values of the
// last row fitted.  The rows are fitted in parallel where the result does
// not depend on the order; everything printed or drawn comes out in the row
// order.  A one-column region is refused with a warning; after the passes
// one warning counts the rows whose fit failed.  Status 110001, 110002,
// 110005, 110006 (Y region, or START_ROW outside the data).
void KYT_NUSKOPTIMISE(const KytNuskControl& control, const KytNuskData& data, int start_row,
                      KytNuskModel& model, std::array<float, KytNuskModel::kMaxParameters>& initial,
                      KytNuskFitResults& fit, DataExtent& memory,
                      float* mx_axis, float* my_axis, float* mdata, ResultVectors& vectors,
                      float* work, int& status);
