// The DISPLAY MENU of the graphical menus: inspection tools, slices and
// projections into the memory, other views of the region of interest and
// printing, over the current data (arrays of KYT_COM_ARRAYS).
//
//   KYT_DISPLAY(xmax, ymax, variances_exist, data, memory, print_type, status);
#pragma once

#include <string>

#include "kyt_arrays.h"

// The menu is entered with the current picture on the screen and does not
// draw it before the first choice.  PRINT_TYPE is the kind of picture drawn
// last, for a later PRINT.  SLICE, ARC SLICE and PROJECTION leave their
// result in the memory.  Status 110001 / 110002 a dimension below 1; 110005
// / 110006 an X / Y end above its dimension or below its start.
void KYT_DISPLAY(int xmaxdat, int ymaxdat, bool variances_exist, DataDescriptor& data,
                 DataDescriptor& memory, std::string& print_type, int& status);

// The DISPLAY WAIT MENU holding a picture until EXIT; its PRINT prints
// PRINT_TYPE.  Any bad status (a user escape too) ends it.
void KYT_CONTINUE(const std::string& print_type, int xmaxdat, int ymaxdat, const float* x_axis,
                  const float* y_axis, const float* data, const float* variances,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, bool variances_exist, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int& status);

// The menu's help text, in a message box (GUI) or on the console.
void KYT_DISPLAYHELP(bool gui, int& status);
