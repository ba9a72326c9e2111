// Image workers for the response of the recording medium, in place on the
// region of interest: VARIANCES DEFINITION (variances estimated from the
// data), LINEARISE FILM (densitometer non-linearity, with variances from
// the film's granularity), FUJI LINEARISATION (logarithmic image-plate
// values to linear intensities) and POLARISATION EFFECT (the polarisation
// factor of each pixel's scattering direction, for simulated data).
//
// Argument checks and kept answers as kyt_arithmetic.h.
//
//   KYT_FUJI(xmax, ymax, xs, ys, xe, ye, var, data, variances, status);
#pragma once

// VARIANCES DEFINITION: variances K x (local mean) with the scale K
// estimated from the pixel-to-pixel scatter of the inner ROI pixels between
// the fog limit and the saturation value (pixels not above 0.0 left out);
// 1.0e20 above saturation, K x fog below it.  Only the variances change.
void KYT_VARIANCES(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* data, float* variances, int& status);
// LINEARISE FILM: x + C x^2 / U; with variance arrays also the Selwyn
// granularity variances (1.0e10 below fog or above saturation).
void KYT_LINEARISE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   bool variances_exist, float* data, float* variances, int& status);
// FUJI LINEARISATION: OUT = 100 (4000 / S) 10^(L (nint(IN) / 2^b - 0.5)),
// from a table up to 16 bits and computed directly above; nint(IN) is
// clamped to 0 .. 2^b - 1 (one warning with the number clamped).  The
// variances follow by the slope of the conversion.
void KYT_FUJI(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              bool variances_exist, float* data, float* variances, int& status);
// POLARISATION EFFECT: the form "CONTROL OF POLARISATION EFFECT" (console
// prompts of the same values when no window is open); after O.K. the pixel
// sizes take the typed ones and every ROI element (and variance, squared)
// is multiplied by the polarisation factor of a flat, untilted detector
// with the typed beam centre and distance.  CANCEL changes nothing.
void KYT_POLARISATION(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, float& x_pixel_size, float& y_pixel_size,
                      bool variances_exist, float* data, float* variances, int& status);
