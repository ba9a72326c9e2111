// The graphical definition of the two-dimensional fit model: the "PEAK
// TYPE:" menu run once on the image, then every feature laid out as fit
// parameters (values, scales, fixed flags, descriptors, names) with the
// names of the results the fit will derive; and the help of the "2-D
// FITTING" menu.
//
//   bool residuals = KYT_GUI_PARAMETERS(false, beam_x, beam_y, xp, yp, xmax, ymax, xnum, ynum,
//                                       x_axis, y_axis, data, title, xl, yl, zl, xs, ys, xe, ye,
//                                       mask, model, memory, status);
#pragma once

#include <cstdint>
#include <string>

#include "kyt_fit.h"
#include "kyt_inputmodel.h"

// Lays DEFINITION out into MODEL from scratch, in feature order: the
// polynomial (feature 1), the peaks as defined, the row-line last.  The
// first polar or twin polar peak laid out carries the symmetry centre
// (types 7, 10), the later ones use it (8, 11).  A feature that does not
// fit in the parameter arrays is left out ("WARNING: Parameter array full,
// not enough room to store feature parameters"), and so is a polynomial of
// more than 99 coefficients or a row-line of more than 87 orders (a warning
// names the limit), never stored with a parameter number of 100 or more.
void kyt_lay_out_model(const KytModelDefinition& definition, KytFitModel& model, int& status);

// Defines a new model graphically: the advice (and from the keyboard, GUI
// false, the NOTE lines and the picture), the "PEAK TYPE:" menu on a copy
// of the data over the defined size, then the layout.  The symmetry centre
// (X_CENTRE, Y_CENTRE) is the start value offered.  Works on copies: only a
// definition that ends with a good status replaces MODEL and leaves the
// residuals (the data minus the model) in MODEL_ARRAY, and only then is
// true returned; otherwise MODEL and MODEL_ARRAY are as they were.  Status
// 110005 / 110006 (region).
bool KYT_GUI_PARAMETERS(bool gui, float x_centre, float y_centre, float xpixsize,
                        float ypixsize, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                        const float* x_axis, const float* y_axis, const float* data,
                        const std::string& title, const std::string& xlabel,
                        const std::string& ylabel, const std::string& zlabel, int xstrelm,
                        int ystrelm, int xendelm, int yendelm, std::uint8_t* mask,
                        KytFitModel& model, float* model_array, int& status);

// The 82-line help of the "2-D FITTING" menu: in a message box (font 2)
// with GUI, else in the terminal pager.  Nothing unless the status is good.
void KYT_GUI_2DFITHELP(bool gui, int& status);
