// The TEST menu of the graphical interface: artificial data for trying the
// program out.
//
// GAUSSIAN adds a two-dimensional Gaussian of peak 1000.0 to the data,
// TRIANGLE adds a constant over a filled triangle (KYT_TRIANGLE), POISSON
// replaces the data by Poisson-distributed counts.  GAUSSIAN and TRIANGLE
// first make zeroed "Simulated Data" of the full array size when no data
// are defined.
#pragma once

#include "kyt_keyboard.h"

// The menu until EXIT or a bad status.  Status 110001 / 110002 for array
// dimensions below 1.
void KYT_GUI_TEST(KytSession& session, int& status);

// The triangle's answers, kept for the run and offered next time.
struct KytTriangleValues {
  int X[3] = {15, 15, 5};  // vertices, pixel numbers
  int Y[3] = {2, 19, 10};
  float CONSTANT = 1.0f;
};
extern KytTriangleValues KYT_TRIANGLE_VALUES;

// Asks the three vertices (X within XSTRELM..XENDELM, Y within
// YSTRELM..YENDELM) and a constant, adds the constant to the three vertex
// pixels and then, unless it is 0.0, to every pixel of the filled triangle
// within the region (rows and their limits listed on the terminal), so
// the vertices receive it twice.  A CANCEL returns the user escape with
// nothing changed.  Status 110001 / 110002 for a dimension below 1, 110005
// / 110006 for a region outside the arrays.
void KYT_TRIANGLE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float data[], int& status);
