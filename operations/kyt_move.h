// Rigid moves of the image into the memory (MOVE/ROTATE, TRANSFORM) and
// the linear re-scaling of the current data's axes (AXES SCALES).
#pragma once

#include <string>

// Rotates the ROI of the data about a centre, then translates it, into an
// output region of the memory; the rotation and translation are typed or
// derived from two points and the two points they are to reach.  COMPLETION
// (the "aborted" result) is set non-zero on entry and becomes 0 only when
// the memory holds the result; after an escape nothing is written, not even
// the memory's axes.  A zero axis spacing at the ROI start is refused with a
// warning (status good, COMPLETION non-zero).
void KYT_MOVE(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, const float* data,
              const float* variances, int xstrelm, int ystrelm, int xendelm, int yendelm,
              bool variances_exist, float x_pixel_size, float y_pixel_size, int& completion,
              float* mxaxis, float* myaxis, float* mdata, float* mvariances, int& mxstrelm,
              int& mystrelm, int& mxendelm, int& myendelm, int& status);

// Forgets what MOVE/ROTATE and TRANSFORM kept, as at the start of a run.
void kyt_move_new_run();

// TRANSFORM: the ROI of the data rotated about a centre and translated (in
// pixels, from one form with the pixel sizes in microns and the output
// region) into the memory, its variances with it.  Centre, angle and
// translation are kept for the run (the centre starts at the middle of the
// ROI).  COMPLETION is set non-zero on entry and becomes 0 only when the
// memory holds the result (titles, labels, size, axes, MEMORY_DEFINED);
// CANCEL leaves the user escape and nothing written; an output region
// whose start passes its end is refused with a warning (status good).  The
// pixel sizes become the form's even when nothing is transformed.
// XNUMDAT, YNUMDAT are not read.
void KYT_TRANSFORM(bool gui, int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis,
                   const float* data, const float* variances, int xnumdat, int ynumdat,
                   int xstrelm, int ystrelm, int xendelm, int yendelm, const std::string& title,
                   const std::string& xlabel, const std::string& ylabel,
                   const std::string& zlabel, bool variances_exist, float& x_pixel_size,
                   float& y_pixel_size, int& completion, bool& memory_defined, float* mxaxis,
                   float* myaxis, float* mdata, float* mvariances, int& mxnumdat, int& mynumdat,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm,
                   std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                   std::string& mzlabel, int& status);

// Replaces X_AXIS(1..XNUMDAT) and Y_AXIS(1..YNUMDAT) by linear scales from
// a typed first value and increment.
void KYT_AXESSCALES(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, float* xaxis, float* yaxis, int& status);
