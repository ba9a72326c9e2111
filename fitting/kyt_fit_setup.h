// The console routines of the FIT menu that manage the two-dimensional fit's
// control values and parameters: SET UP, CHANGE SCALE, CONSTRAIN, the input
// method of INPUT PARAMETERS, and NORMALISATION.
#pragma once

#include <cstdint>
#include <string>

// "FITTING SETUP SUB-MENU": the twelve fit control values, changed in place.
void KYT_SETUP(bool& poisson, bool& maximum_likelihood, bool& weighted, float& accuracy,
               float& iterations, bool& model_evolution, int& display_frequency,
               int& request_interval, bool& reverse, bool& fast_display, int& halt_criterion,
               float& halt_value, int& status);

// Views and changes each parameter's typical change size.
void KYT_SCALE(int max_parameters, int num_parameters, const std::string* names,
               const float* parameters, float* scales, int& status);

// Holds parameters fixed, frees them, or sets their values, by ranges.
void KYT_CONSTRAIN(int max_parameters, int num_parameters, const std::string* names,
                   bool* constrained, float* parameters, int& status);

// One-directional flat-field normalisation of the region of DATA into MDATA
// (and MVARIANCES when variances exist): each line (a column for horizontal
// normalisation, else a row) divided by its unmasked mean over the largest
// such mean; a line without unmasked elements, or whose mean is not above 0,
// is divided by 1.0.  A largest mean not above 0 is refused with a warning.
// COUNTS and PROFILE are work arrays of WORK_LENGTH elements.  Status 110001,
// 110002 (dimensions), 110005, 110006 (region).  True when the memory was
// written.
bool KYT_UNINORMALISE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, bool variances_exist, const float* data,
                      const std::uint8_t* mask, const float* variances, int work_length,
                      int* counts, float* profile, float* mdata, float* mvariances, int& status);
