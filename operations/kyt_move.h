// Rigid moves of the image into the memory (MOVE/ROTATE) and the linear
// re-scaling of the current data's axes (AXES SCALES).
#pragma once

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

// Replaces X_AXIS(1..XNUMDAT) and Y_AXIS(1..YNUMDAT) by linear scales from
// a typed first value and increment.
void KYT_AXESSCALES(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, float* xaxis, float* yaxis, int& status);
