// Image workers that make data without a file, add simulated features,
// edit pixels and set the region of interest by typed limits: CREATE DATA,
// EXTEND, GAUSSIAN, SYMMETRIC FUNCTION, SELECT PIXEL OPERATION, SET PIXEL
// VALUE, PIXEL REGION (ROI) and 1-D INTERPOLATION.  (RING (ADD POWDER RING)
// is kyt_powderring.h.)
//
// The argument checks, questions and kept answers follow kyt_arithmetic.h;
// all work in place on the current data.
//
//   KYT_CREATEDATA(var, xmax, ymax, nx, ny, xs, ys, xe, ye, xaxis, yaxis,
//                  data, variances, title, xlabel, ylabel, zlabel, status);
#pragma once

#include <string>

// CREATE DATA: "X DATA SIZE" and "Y DATA SIZE" (the dimensions offered); the
// ROI becomes the whole, data (and variances) 0.0, axes the pixel centres
// 0.5, 1.5, ..., title "Simulated Data", labels "Columns", "Rows",
// "Intensity".  Checks the dimensions only.
void KYT_CREATEDATA(bool variances_exist, int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                    int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, float* xaxis,
                    float* yaxis, float* data, float* variances, std::string& title,
                    std::string& xlabel, std::string& ylabel, std::string& zlabel,
                    int& status);
// EXTEND: "X-NUMBER OF PIXELS" and "Y-NUMBER OF PIXELS" (from the defined
// size to the dimension, the dimension offered); the new columns and rows
// (and variances) 0.0, the axes continued with their last step (1.0 for an
// axis of one value), the defined size and ROI end the new size.
void KYT_EXTEND(bool gui, int xmaxdat, int ymaxdat, bool variances_exist, int& xnumdat,
                int& ynumdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                float* xaxis, float* yaxis, float* data, float* variances, int& status);
// GAUSSIAN: adds an elliptical 2-D Gaussian in data coordinates (centre,
// height, orientation in degrees, two standard deviations asked).
void KYT_GAUSSIAN(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* xaxis, const float* yaxis, float* data, int& status);
// SYMMETRIC FUNCTION: adds the circularly symmetric function whose radial
// profile (one value per MX_PIXEL_SIZE of radius) is the memory's first
// row, about a typed centre in pixel coordinates.  A memory pixel size not
// above 0.0 is refused with a warning.
void KYT_SYMFUN(float mx_pixel_size, int profile_maxdat, int mxnumdat, const float* mdata,
                float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
                int xstrelm, int ystrelm, int xendelm, int yendelm, float* data, int& status);
// SELECT PIXEL OPERATION: the ROI pixels strictly above (or below) a
// decision value multiplied by (or added to) an operand.
void KYT_SELECTPIXEL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, float* data, int& status);
// SET PIXEL VALUE: one typed element set to a typed value (the ROI is not
// consulted).  Data without a defined size are refused with a warning.
void KYT_PIXEL_VALUE(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, float* data,
                     int& status);
// PIXEL REGION and ROI: the four limits asked, each from the present one.
void KYT_PIXELREGION(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int& xstrelm,
                     int& ystrelm, int& xendelm, int& yendelm, int& status);
// The three lines the interpreter writes before 1-D INTERPOLATION.
void kyt_1dinterpolate_warning(int& status);
// 1-D INTERPOLATION: the first row's ROI scaled linearly along X from 1.0
// at a reference coordinate to a relative scaling at a second coordinate.
// 110017 for a ROI that ends above row 1; equal coordinates are refused
// with a warning.
void KYT_1DINTERPOLATE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* xaxis, const float* yaxis, float* data,
                       int& status);
