// Small helpers shared by the geometry routines: a safe truncation to int
// and the folding of angles (the application's region check,
// kyt_bad_region, is in kyt_arrays.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kyt_arrays.h"
#include "ma_modelfit.h"

// Fits the N parameters of MODEL_FUNCTION whose "model" is the M residuals
// of M coordinates (no data array: element i of the region 1..M is the
// residual of coordinate i), with at most MAX_CALLS model calls, the
// numerical library's tolerance 1.0e-5, step bound 100 and difference step
// 5.0e-7.  A model array that cannot be had is status 10000 + 1002 with
// POSITION; otherwise as MA_MODELFIT.
void kyt_fit_residuals(int output_level, const ModelFunction& model_function, int m,
                       int max_calls, int n, const bool* fixed, const float* scales,
                       float* parameters, int& result, int& calls, float& sum_squares,
                       int& status, std::string_view position);

// Truncation towards zero of VALUE, limited to the int range (NaN gives 0).
int kyt_trunc(double value);

// Brings ANGLE into -LIMIT..LIMIT by whole turns of TURN, the way the fits
// do it step by step ("while above LIMIT subtract TURN, while below -LIMIT
// add TURN"), but without looping for ever on a huge value; a value that is
// not finite comes back unchanged.
double kyt_fold_angle(double angle, double limit, double turn);

// The one form in which the fits give back a detector tilt: a tilt of -t
// towards phi is the plane of +t towards phi + 180 degrees, so a negative
// TILT_ANGLE is turned over, and TILT_ROTATION is folded into -pi..pi
// (kyt_fold_angle).  Runs of the calibrant fit from different starts then
// compare number by number.
void kyt_tilt_normal_form(float& tilt_rotation, float& tilt_angle);

// Shows a menu's help TEXT: on the terminal through the pager, or with GUI
// in the message box in font 2, the text font given back afterwards.
void kyt_show_help(bool gui, std::span<const std::string> text, int& status);
