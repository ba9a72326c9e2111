// The detector correction of the graphical interface: the form "CONTROL OF
// DETECTOR" / "DISTORTION CORRECTIONS" and the corrections it switches on,
// applied in a fixed order to the current data: dark-current subtraction,
// flat-field division (then an optional scale factor), spatial distortion
// correction by a spline file.  The eight answers are kept under the keys
// DARK_CURRENT_CORRECTION, DARK_CURRENT_FILE, FF_CORRECTION, FF_FILE,
// FF_SCALE, FF_SCALER, SD_CORRECTION and SD_FILE.
#pragma once

#include <string>

#include "kyt_arrays.h"

// The form.  CANCEL: the user escape, nothing changed; O.K.: the eight
// values are the answers.
void KYT_INP_CORRECTION(bool& dark_current, std::string& dark_current_file, bool& flat_field,
                        std::string& flat_field_file, bool& scale, float& scaler,
                        bool& spatial, std::string& spline_file, int& status);

// Shows the form, saves the keys and corrects the current data (arrays of
// KYT_COM_ARRAYS), using the memory as its scratch image.  After a spatial
// correction the current data and the memory are exchanged: the memory
// holds the uncorrected image, the current data the corrected one with the
// spline's pixel sizes and the whole array as region of interest.  A zero
// flat-field element: -1.7014117e38 there and status 21003, nothing after.
// Codes 1, 2 for an array dimension below 1.
void KYT_GUI_CORRECTION(bool variances_exist, DataDescriptor& data, DataDescriptor& memory,
                        int& status);
