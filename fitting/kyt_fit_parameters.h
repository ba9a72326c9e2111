// The fit parameter file (default "kytro.par"): the two-dimensional model,
// its result names and shape, eight fit control values and the Data Mask
// kept between runs as a Flexible File Format file, and the choice of how
// INPUT PARAMETERS takes the model.
//
// Items in order: $FFF_START ("KYTRO Parameter File"), $BIG_ENDIAN,
// header, data_mask, total_params, number_features, number_results,
// x_order, y_order, x_min_poly, y_min_poly, x_max_poly, y_max_poly,
// apply_weights, accuracy, iters_per_param, model_evolve,
// display_frequency, fast_display, halt_criterion, halt_value,
// parameter_values, parameter_descriptions, parameter_scales,
// parameter_names, result_names (only with results), $FFF_END.  Flags are
// integers, -1 true and 0 false when written; readers test the lowest bit.
#pragma once

#include <cstdint>
#include <string>

#include "kyt_fit.h"

// Brings digit 7 of every descriptor into line with its held-fixed flag
// (also when the user then escapes), asks "OUTPUT FILE NAME" and writes the
// file, under a temporary name moved into place when whole: a failed write
// keeps the old file and is reported.  MASK is XMAXDAT x YMAXDAT, written
// over XNUMDAT x YNUMDAT; the program mask is written only over current
// data of its own size (KytAppliedMask), else a clear mask is.  Status
// 110001, 110002 (dimensions).
void KYT_OUT_PARAMETERS(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                        const std::uint8_t* mask, KytFitModel& model, const KytFitSetup& setup,
                        int& status);

// Asks "PARAMETER FILE NAME" and reads the file whole into temporaries,
// checked against the model's limits; only a whole, valid file replaces
// the model, counts, control values, mask and defined size (XNUMDAT,
// YNUMDAT) together and sets DEFINED.  A file failing a check changes
// nothing: a line names the fault and the status is 111005.  Read into
// the program mask, the file's mask is recorded as the mask of the data
// size it leaves, and replaces one of data of another size
// (KytMaskChangeRecord).  A file
// without x_min_poly changes nothing and ends with the user escape.
// Unopenable files and files without $FFF_START warn with a good status.
void KYT_INP_PARAMETERS(int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                        std::uint8_t* mask, KytFitModel& model, KytFitSetup& setup,
                        bool& defined, int& status);

// INPUT PARAMETERS: "Input method", FILE (the parameter file) or
// GRAPHICALLY (KYT_GUI_PARAMETERS from the keyboard, the symmetry centre
// starting at (X_CENTRE, Y_CENTRE), on the DATA with its axes and texts).
// True when a graphical definition left its residuals in MODEL_ARRAY.
// Status 110001, 110002, 110005, 110006 (dimensions and region) before
// anything is asked.
bool KYT_PARAMETERS(float x_centre, float y_centre, float xpixsize, float ypixsize, int xmaxdat,
                    int ymaxdat, int& xnumdat, int& ynumdat, const float* x_axis,
                    const float* y_axis, const float* data, const std::string& title,
                    const std::string& xlabel, const std::string& ylabel,
                    const std::string& zlabel, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, std::uint8_t* mask, KytFitModel& model, KytFitSetup& setup,
                    bool& defined, float* model_array, int& status);

// The status of a parameter file that fails a check.
inline constexpr int kKytBadParameterFile = 110000 + 1005;
