// Filters of the current data whose result goes to the same positions of
// the memory (it becomes current only by EXCHANGE): MEDIAN FILTER, BLUR
// (and SMOOTH), SPATIAL FILTERING (a 3 x 3 convolution) and SURFACE
// INTERPOLATION (a smoothing spline surface through clicked points).
//
// A window of size s around element i covers i - (s - 1) div 2 to
// i + s div 2, clipped to the ROI.  With variance arrays (VARIANCES_EXIST)
// every filter leaves matching memory variances.  Argument checks and kept
// answers as kyt_arithmetic.h; GUI true asks in the window.
//
//   KYT_BLUR(false, xmax, ymax, xs, ys, xe, ye, var, data, variances,
//            mdata, mvariances, status);
#pragma once

#include <string>

// MEDIAN FILTER: the median of each clipped window (the mean of the middle
// two for an even count); the memory variances the median of the variances.
void KYT_MEDIANFILTER(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, bool variances_exist, const float* data,
                      const float* variances, float* mdata, float* mvariances, int& status);
// BLUR and SMOOTH: the mean of each clipped top-hat window; the memory
// variances the windowed mean of the variances over the full window size.
void KYT_BLUR(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
              int yendelm, bool variances_exist, const float* data, const float* variances,
              float* mdata, float* mvariances, int& status);
// SPATIAL FILTERING: a low- or high-pass kernel of type 1 to 3, or the
// nine coefficients of type 4 (kept for the run), convolved over the ROI
// without renormalisation at the borders; the variances by the squared
// coefficients.
void KYT_SPATIALFILTER(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, bool variances_exist, const float* data,
                       const float* variances, float* mdata, float* mvariances, int& status);
// SURFACE INTERPOLATION: up to 500 points clicked on the image (the mean of
// the 3 x 3 block at each as its value), a bicubic smoothing spline through
// them evaluated over the ROI into the memory (variances 0.0), which is
// then marked defined.  Needs the graphics window.
void KYT_SURFACE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, const float* xaxis, const float* yaxis,
                 const std::string& title, const std::string& xlabel,
                 const std::string& ylabel, const std::string& zlabel, bool variances_exist,
                 bool& memory_defined, float* mdata, float* mvariances, int& status);
