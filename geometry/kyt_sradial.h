// Radial profiles corrected for the detector's spatial distortion.
//
// KYT_SRADIAL reads a distortion spline (the file asked for at the console),
// restricts the region of interest to the spline's valid region, asks the
// over-loaded pixel value and the number of rows of distortion values to
// compute in one block, and calls KYT_CORR2_RADIAL.  That re-bins the
// pixels as KYT_TILTRADIAL does (kyt_radial.h), except that each pixel is
// first moved to its corrected place, (x - 0.5 + DX, y - 0.5 + DY) with DX
// and DY the two surfaces at the pixel's axis values, and the spline's pixel
// sizes replace the image's.  The over-loaded pixel value is asked and
// passed on but not applied: a one-dimensional profile has no single output
// element for such a pixel.
//
//   KYT_SRADIAL(nx, ny, 1, 1, nx, ny, x_axis, y_axis, data, mask, true, xc, yc,
//               0.0f, 0.0f, px, py, 0.2f, false, 0.0f, 0, true, 0.0005f, nmax,
//               filled, axis, profile, variances, work, status);
#pragma once

#include <cstdint>
#include <string>

#include "kyt_spline_surface.h"

// The spline file name and the values asked, remembered for the run.
struct KytSradialState {
  std::string file_name;
  float overload_value = 99999.5f;
  int block_rows = 25;
};
extern KytSradialState KYT_SRADIAL_STATE;

// Arguments as KYT_TILTRADIAL's, with the image's axes; the image's pixel
// sizes are not used.  A spline that cannot be read (any return code of the
// reader) is never used: the warning "WARNING: Interpolation function
// coefficients have not been input", NUM_FILLED 0 and status 111005.
// Status (110000 + code, nothing asked): 1 XMAXDAT or NMAX below 1,
// 2 YMAXDAT below 1, 5 / 6 a bad X / Y region; kKytServiceMissing when no
// spline reader is set.
void KYT_SRADIAL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, const float* data,
                 const std::uint8_t* mask, bool estimate_variances, float x_beam, float y_beam,
                 float tilt_rotation, float tilt_angle, float x_pixel_size, float y_pixel_size,
                 float distance, bool correct_polarisation, float polarisation,
                 int correction_type, bool equal_angle, float bin_width, int nmax,
                 int& num_filled, float* axis, float* profile, float* variances, float* work,
                 int& status);

// Re-bins columns XS..XE of rows YS..YE (inside the region of interest
// XSTRELM..YENDELM), each pixel moved by the surfaces X_DISTORTION and
// Y_DISTORTION (pixels) evaluated BLOCK_ROWS rows at a time (each block
// shares its first row with the last of the block before), with the pixel
// sizes of the spline.  Results as KYT_TILTRADIAL's; progress lines count
// rows from YSTRELM.  A failed evaluation ends the re-binning with its
// status.  Status (110000 + code): 1 XMAXDAT or NMAX below 1, 2 YMAXDAT
// below 1, 5 / 6 a bad X / Y region of interest (or XS..XE, YS..YE not
// inside it), 5 BLOCK_ROWS below 2.
void KYT_CORR2_RADIAL(int xs, int ys, int xe, int ye, float spline_x_pixel_size,
                      float spline_y_pixel_size, const KytSplineSurface& x_distortion,
                      const KytSplineSurface& y_distortion, int xmaxdat, int ymaxdat,
                      int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis,
                      const float* y_axis, const float* data, const std::uint8_t* mask,
                      float overload_value, bool estimate_variances, float x_beam, float y_beam,
                      float tilt_rotation, float tilt_angle, float distance,
                      bool correct_polarisation, float polarisation, int correction_type,
                      bool equal_angle, float bin_width, int nmax, int& num_filled,
                      int block_rows, float* axis, float* profile, float* variances,
                      float* work, int& status);
