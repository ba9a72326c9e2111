// The keyboard CALIBRATION sub-menu: its own command loop, "Calibration
// sub-menu: ENTER COMMAND", over 29 commands that calibrate a detector from
// an image of a grid of holes (find the holes, measure and fit their
// distortion), inspect and edit the holes, write and read the distortion
// spline, correct images with it, and apply the look-up table and intensity
// corrections.
//
// The grid holes, the spline and the look-up table live in
// KYT_CALIBRATION_STATE for the whole run: they survive leaving and
// re-entering the menu unless the user destroys them when leaving.  Results
// go to the memory arrays of KYT_COM_ARRAYS, whose descriptor the menu
// completes.
//
//   KYT_CALIBRATION(flags.MEMORY_EXISTS, flags.VARIANCES_EXIST, flags.FILE, data, memory,
//                   status);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kyt_arrays.h"
#include "kyt_grid.h"

inline constexpr int kNumCalibrationCommands = 29;

// The distortion spline the menu holds, with room for 200 knots each way.
struct KytCalibrationSpline {
  static constexpr int kMaxKnots = 200;
  float x_start = 0, y_start = 0, x_end = 0, y_end = 0;
  float grid_spacing = 0;
  float x_pixel_size = 0, y_pixel_size = 0;  // metres
  bool distorted_to_ideal = true;
  GridSplineSurface x_surface, y_surface;
  void reserve();
  void release();
};

// The look-up table's sizes and arrays (one byte per element for each
// shift, nine for the fractions).
struct KytCalibrationLut {
  int xmax = 0, ymax = 0, xnum = 0, ynum = 0;
  std::vector<std::int8_t> x_shifts, y_shifts;
  std::vector<std::uint8_t> fractions;
  bool flat_field_stored = false;
};

// What the menu keeps for the run.
struct KytCalibrationState {
  bool first_entry = true;
  float grid_spacing = 2000.0f;  // microns
  int display_size = 400;
  float discrepancy = 0.1f;  // pixels
  float overload_value = 65534.5f;
  int rows_per_block = 40;
  bool distorted_to_ideal = true;
  bool peaks_found = false;
  bool spline_defined = false;
  bool lut_defined = false;
  bool arrays_reserved = false;
  bool lut_reserved = false;
  int return_code = 0;
  std::string spline_file = "grid.spline";
  std::string command;
  GridPeakArrays peaks;
  KytCalibrationSpline spline;
  KytCalibrationLut lut;
};
extern KytCalibrationState KYT_CALIBRATION_STATE;

// The command names and their help lines, in the menu's order.
const std::vector<std::string>& kyt_calibration_command_names();
const std::vector<std::string>& kyt_calibration_command_help_lines();

// The menu.  Data and memory arrays are those of KYT_COM_ARRAYS; DATA and
// MEMORY their descriptors.  Codes 1, 2 an array dimension below 1; 5, 6
// the data's region of interest outside the arrays.
void KYT_CALIBRATION(bool memory_exists, bool variances_exist, const std::string& file_name,
                     DataDescriptor& data, DataDescriptor& memory, int& status);

// The menu's help text in the pager.
void KYT_HELP_CALIBRATE(int& status);
// The help text's lines.
const std::vector<std::string>& kyt_calibration_help_text();
