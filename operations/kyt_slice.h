// Slices and projections of the DISPLAY menu: a profile of the displayed
// image along a clicked line (SLICE), arc (ARC SLICE) or onto a line from a
// rectangle (PROJECTION), shown in the interactive X/Y graph and left in the
// memory as one-row data (axis: sample number in pixels, k - 0.5).
//
// The data are the current data of KYT_COM_ARRAYS described by DATA; the
// result goes to the memory arrays, described by MEMORY.  With variances
// the memory's variances are the variances of the profile (the graph shows
// their square roots as error bars).  CANCEL leaves the memory unchanged;
// SLICE and ARC SLICE clear it, PROJECTION returns it.  Status 110001 /
// 110002 a dimension below 1.
#pragma once

#include <string_view>

#include "kyt_arrays.h"

void KYT_SLICE(int xmaxdat, int ymaxdat, bool variances_exist, const DataDescriptor& data,
               DataDescriptor& memory, int& status);
void KYT_ARCSLICE(int xmaxdat, int ymaxdat, bool variances_exist, const DataDescriptor& data,
                  DataDescriptor& memory, int& status);
void KYT_PROJECTION(int xmaxdat, int ymaxdat, bool variances_exist, const DataDescriptor& data,
                    DataDescriptor& memory, int& status);

// Stores the profile of NUM_POINTS VALUES (and VARIANCES when
// VARIANCES_EXIST) in the memory with the axis k - 0.5 and the texts
// "<PREFIX><title>", "Pixels", "Not defined" and the data's Z label, writes
// "INFO: The "<WHAT>" is stored in the memory" and shows it in the X/Y
// graph.  A profile without points writes "WARNING: The slice contains no
// points" and leaves the memory as it was.
// True, with 110001 / 110002 recorded at POSITION for a dimension below 1
// or the warning box when the memory arrays are missing, when no profile
// can be made.
bool kyt_profile_refused(int xmaxdat, int ymaxdat, const char* position, int& status);

void kyt_profile_to_memory(int xmaxdat, int num_points, const float* values,
                           const float* variances, bool variances_exist,
                           const DataDescriptor& data, std::string_view prefix,
                           std::string_view what, DataDescriptor& memory, int& status);
