// The graphical image-processing sub-menus: MATHS (arithmetic on the
// current data, with the interactive scaled subtraction), FILTER and
// GEOMETRIC (results made current at once through the exchange), and the
// help text of the image-processing menu.
//
// The menus take the program's switches and the two data descriptors; the
// arrays are those of KYT_COM_ARRAYS at each moment (the exchange swaps
// them).  They are opened only with current data defined.
//
//   KYT_GUI_MATHS(flags, data, memory, status);
#pragma once

#include <string_view>

struct DataDescriptor;
struct ProgramFlags;

// The MATHS menu: constants, the memory, logarithm, normalisation,
// statistics, thresholds, powers and the scaled subtraction, in place over
// the ROI of the current data.  Memory faults are warning boxes; a bad
// status from a worker ends the menu.
void KYT_GUI_MATHS(const ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                   int& status);

// What an item working with the memory finds wrong with it, as the warning
// to show: "MEMORY NOT DEFINED", or "MEMORY DEFINED, BUT NOT IN WHOLE OF
// ADR" when the memory's defined size does not reach the end of the current
// ROI; nullptr when the memory serves.
const char* kyt_gui_memory_fault(const DataDescriptor& data, const DataDescriptor& memory);

// The memory subtracted from (SUBTRACT) or added to the current data over
// ROI; with variances the memory's variances are added to the data's in
// both cases.  The caller has checked the memory (kyt_gui_memory_fault).
void kyt_gui_memory_sum(bool subtract, bool variances_exist, const DataExtent& roi,
                        int& status);

// The interactive scaled subtraction DATA - factor x MDATA over the ROI,
// with a preview; O.K. applies the preview and keeps the factor under
// MATHS_SUB_SCALE_FACTOR, CANCEL changes nothing.
void KYT_GUI_SCALEDSUB(float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis,
                       const float* y_axis, const float* mdata, std::string_view title,
                       std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                       float* data, int& status);

// OUTPUT(i, j) = DATA(x, y) - FACTOR x MDATA(x, y) for the ROI element
// x = XSTRELM + i - 1, y = YSTRELM + j - 1; OUTPUT is NX x NY.
void KYT_SCALEDBIS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   float factor, const float* data, const float* mdata, int nx, int ny,
                   float* output, int& status);

// The help text of the scaled subtraction.
void KYT_GUI_SCALEDSUBHELP(bool gui, int& status);

// The FILTER menu: MEDIAN and SMOOTH, whose results become current.
void KYT_GUI_FILTER(const ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                    int& status);

// The GEOMETRIC menu: EXTEND, FLIP, REFLECT, TRANSPOSE, RE-BIN and
// TRANSFORM, whose memory results become current.
void KYT_GUI_GEOMETRIC(const ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                       int& status);

// TRANSFORM of the GEOMETRIC menu (KYT_TRANSFORM on the current data, its
// form asking the pixel sizes too).  Returns ABORTED: 0 when the memory
// holds the transformed data.
int kyt_gui_transform(const ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                      int& status);

// The help text of the IMAGE PROCESSING (GENERAL) menu.
void KYT_GUI_IPHELP(bool gui, int& status);
