// What the display tools of operations/ share: the argument check of a
// routine working on the region of interest, and points clicked over the
// displayed data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// True, with status 110001 / 110002 (a dimension below 1) or 110005 /
// 110006 (an X / Y end above its dimension or below its start) recorded at
// POSITION, when the ROI does not lie in the arrays.
bool kyt_roi_refused(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const char* position, int& status);

// The picture the points are clicked in: the ROI of DATA with its axes and
// texts (shown without a mask).
struct KytClickPicture {
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* x_axis;
  const float* y_axis;
  const float* data;
  std::string_view title, xlabel, ylabel, zlabel;
};

struct DataDescriptor;

// The current data described by DATA (arrays of KYT_COM_ARRAYS) as the
// picture of the profile tools.
KytClickPicture kyt_profile_picture(int xmaxdat, int ymaxdat, const DataDescriptor& data);

// Asks for WANTED points (0: an open count of up to MAX_POINTS, ended by
// "(Click here to finish)") in the coordinate dialogue over the picture,
// spy-glass on, in the GUI input region; JOIN joins them as they come.
// Returns the number of points given: 0 for CANCEL, which is no error (the
// status is good again).
int kyt_click_points(const KytClickPicture& picture, std::string_view prompt,
                     const std::vector<std::string>& info, bool join, int wanted, int max_points,
                     float* x, float* y, int& status);
