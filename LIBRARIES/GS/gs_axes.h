// Axes, ticks and grids in the world coordinates of the current data
// window.  A logarithmic axis is drawn in the logarithms (base ten) of the
// data values, with a large tick at every decade.  Tick lengths and gaps
// come from the style in page units and are turned into world units with
// the current scaling.
//
//   int status = ST_GOOD();
//   float first, interval;
//   int n;
//   GS_CAL_TICKS(0.0f, 1.7f, first, interval, n, status);   // 0, 0.2, 9
//   GS_AXISFRAME(status);                                   // round GS_DDDR
//   GS_GRID(status);
#pragma once

#include <array>

#include "gs_graph_style.h"

// log10 of 2, 3, ..., 9: the small ticks inside a decade.
inline constexpr std::array<float, 8> kGsLog10Of = {0.30103f,   0.4771213f, 0.60206f,
                                                    0.69897f,   0.7781513f, 0.845098f,
                                                    0.90309f,   0.9542425f};
// The first whole decade at or above AXIS_MIN, and the last at or below
// AXIS_MAX, within TOLERANCE.
int gs_first_decade(float axis_min, float tolerance);
int gs_last_decade(float axis_max, float tolerance);

// The frame of four axes round the drawn data display region, by the axes,
// frame and tick styles; automatic ticks are computed and stored back.
void GS_AXISFRAME(int& status);
// The large ticks of a linear axis of the X (X_AXIS) or Y direction over
// AXIS_MIN to AXIS_MAX, as the frame draws them: the settings, or when
// automatic the ticks computed for the range (and stored back).
GsLargeTicks gs_axis_ticks(bool x_axis, float axis_min, float axis_max, int& status);
// Automatic large ticks for a range.  AXIS_MIN not below AXIS_MAX 140013.
void GS_CAL_TICKS(float axis_min, float axis_max, float& first_tick, float& tick_interval,
                  int& num_ticks, int& status);
// One linear axis with ticks and (ENUMERATE) numbers.  140013 for the range,
// 140017 for NUM_TICKS negative.
void GS_LINAXIS(bool x_axis, float axis_min, float axis_max, float position, float first_tick,
                float tick_interval, int num_ticks, bool ticks_negative, bool ticks_positive,
                bool enumerate, bool below_left, int& status);
// One logarithmic axis (ends are logarithms); MODE is the number form.
void GS_ALOGAXIS(bool x_axis, int mode, float axis_min, float axis_max, float position,
                 bool ticks_negative, bool ticks_positive, bool enumerate, bool below_left,
                 int& status);
// The axis line and linear ticks in the current line style.  140013 range;
// 140017 NUM_TICKS negative or NUM_SMALL outside 0 to 100; 140021 a negative
// tick length.
void GS_LINTICKS(bool x_axis, float axis_min, float axis_max, float position, float first_tick,
                 float tick_interval, int num_ticks, int num_small, bool ticks_negative,
                 bool ticks_positive, float large_length, float small_length, int& status);
// The axis line and decade ticks (sub-decade ticks for 20 decades or fewer).
void GS_ALOGTICKS(bool x_axis, float axis_min, float axis_max, float position,
                  bool ticks_negative, bool ticks_positive, float large_length,
                  float small_length, int& status);
// The grids chosen in GS_GRIDSTYLE across GS_DDDR.
void GS_GRID(int& status);
// Coarse lines at the large ticks, fine lines at the small ones, from
// CROSS_MIN to CROSS_MAX.  NUM_TICKS negative 140017.
void GS_LINGRID(bool horizontal, float axis_min, float axis_max, float first_tick,
                float tick_interval, int num_ticks, int num_small, float cross_min,
                float cross_max, int& status);
// Decade lines and (FINE) sub-decade lines across the region.  X_MIN not
// below X_MAX 140013, Y_MIN not below Y_MAX 140014.
void GS_ALOGGRID(bool horizontal, float x_min, float y_min, float x_max, float y_max, bool fine,
                 int& status);
