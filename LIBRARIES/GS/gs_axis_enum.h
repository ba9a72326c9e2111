// Numbers along the axes: linear axes with a common power-of-ten factor,
// logarithmic axes with their decades and a thinned choice of the numbers
// inside a decade, and the number of decimals two values need.
//
// The numbers' form comes from the axis enumeration style (GS_XAXISENUM,
// GS_YAXISENUM); they are always written horizontally.
//
//   int status = ST_GOOD();
//   GS_LINAXENUM(true, 0.0f, 10000.0f, 6, -0.05f, true, status);  // 0..5, *10E4
//   int decimals;
//   GS_CAL_ENUMFIELD(0.5f, 0.25f, 4, decimals, status);             // 2
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gs_graph_style.h"

// NUM_TICKS numbers at FIRST_TICK + i * TICK_INTERVAL along the X axis
// (X_AXIS true) or the Y axis, at POSITION across it, below or left of the
// axis when BELOW_LEFT.  NUM_TICKS negative 140017.  A height factor of
// 0.001 or less prints an error line and writes nothing, status unchanged.
void GS_LINAXENUM(bool x_axis, float first_tick, float tick_interval, int num_ticks,
                  float position, bool below_left, int& status);
// The numbers of a logarithmic axis whose ends are logarithms; MODE 1 writes
// "10E2", MODE 2 the number itself.  AXIS_MIN not below AXIS_MAX 140021.
void GS_ALOGAXENUM(bool x_axis, int mode, float axis_min, float axis_max, float position,
                   bool below_left, int& status);
// The number of decimals (at most MAX_DECIMALS) both values need.
void GS_CAL_ENUMFIELD(float value1, float value2, int max_decimals, int& decimals, int& status);
// A power of ten at (X, Y): MODE 1 "10E3" (or "*10E3" with FACTOR), MODE 2
// the number 10 ** EXPONENT.  FONT and the two values after it have no
// effect.  MODE other than 1 or 2 140017; HEIGHT not positive 140021;
// EXPONENT outside -99 to 99 140017.
void GS_EXPONT(float x, float y, int mode, int horizontal_align, int vertical_align,
               bool factor, float exponent, std::string_view font, std::string_view unused_1,
               std::string_view unused_2, float height, int& status);

// The numbers of a linear axis as GS_LINAXENUM writes them, for callers
// that place them themselves: the common DIVISOR of the NUM_TICKS values
// FIRST + i STEP (1 when their largest magnitude is 0 or lies within 0.1 ..
// 9999.9, else the power of ten that brings it into 1 .. 10) and the text of
// each value divided by it in the number form of STYLE (empty for a blank
// number).  Numbers that do not fit the style's field, or that its form
// would write alike (ticks 0.002 apart about 1000), are written in as many
// characters as they take, with the decimals the interval needs (at most 6)
// when the form's would write neighbours alike.
void gs_linear_axis_numbers(const GsAxisEnum& style, float first, float step, int num_ticks,
                            double& divisor, std::vector<std::string>& texts, int& status);
// The exponent of the factor label "*10E" of a DIVISOR.
float gs_axis_factor_exponent(double divisor);
// The width, in page units, of the widest number the frame writes along the
// left Y axis of the drawn data display region (linear: its tick settings;
// logarithmic: its decades and the points inside them); 0 when the Y
// numbers are off.  Leaves the numbers' text style set.
float gs_y_axis_numbers_width(int& status);
