// The "VECTORS MENU" of multiple one-dimensional fitting: one result vector
// shown as an X/Y graph against the row (sample) number, zoomed, printed,
// written to a file or replaced by a 1-D data set read from a file.
//
//   KYT_GUI_VECTORS(kMaxVecValues, kMaxVectors, vectors, KYT_COM_ARRAYS.WORK, status);
#pragma once

#include "kyt_arrays.h"

// WORK holds MAX_VALUES values of each of MAX_VECTORS vectors, vector after
// vector.  Without vectors the warning "No vectors have been defined" and
// nothing else (a played macro ends there, as at an item of the menu that
// needs the vector's values when it has none).  Status 110001 MAX_VALUES
// not positive, 110002 MAX_VECTORS.
void KYT_GUI_VECTORS(int max_values, int max_vectors, ResultVectors& vectors, float* work,
                     int& status);

// The menu's help text.
void KYT_GUI_VECHELP(bool gui, int& status);

// Forgets the vector chosen last and the menu's file name (a fresh run),
// for tests.
void kyt_reset_vectors_menu();
