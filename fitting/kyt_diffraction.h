// Predicted reflection positions of a fibre specimen on a flat detector, and
// the keyboard command DIFFRACTION PATTERN that draws them over the image or
// as a graph and can print the picture.
//
//   float r = 0, z = 0;
//   KYT_PEAKRZ(a, ta, pa, b, tb, c, pb, tc, pc, 1, 0, 2, r, z, status);
#pragma once

#include <string_view>

// Cylindrical coordinates R (from the fibre axis) and Z (along it), in
// inverse Angstroms, of reciprocal-lattice point (H, K, L).  The length of
// c* stands before the azimuth of b*.
void KYT_PEAKRZ(float a_star, float theta_a, float phi_a, float b_star, float theta_b,
                float c_star, float phi_b, float theta_c, float phi_c, int h, int k, int l,
                float& r, float& z, int& status);

// The detector position (X, Y, pixel coordinates) of (H, K, L); VALID false
// (X, Y unchanged) when the reflection cannot be observed on a forward
// detector (beyond the limiting sphere or at 2-theta of 90 degrees or
// more).  MIRROR gives the position reflected through the beam centre.
void KYT_PEAKXY(float x_beam, float y_beam, float distance, float x_pixel_size,
                float y_pixel_size, float wavelength, float detector_rotation, float a_star,
                float theta_a, float phi_a, float b_star, float theta_b, float c_star,
                float phi_b, float theta_c, float phi_c, int h, int k, int l, bool mirror,
                bool& valid, float& x, float& y, int& status);

// The positions inside the data window (GS_INQ_DDDR) of every (h, k, l) of
// the ranges, both passes: column 1 of X_PEAKS / Y_PEAKS (MAX_PEAKS x 2,
// column after column) all of them, column 2 those with l = 0.  Spots beyond
// MAX_PEAKS are not stored.
void KYT_DIFFRACTION(float x_pixel_size, float y_pixel_size, float a_star, float theta_a,
                     float phi_a, float b_star, float theta_b, float phi_b, float c_star,
                     float theta_c, float phi_c, int h_min, int h_max, int k_min, int k_max,
                     int l_min, int l_max, int max_peaks, int& num_peaks, int& num_equator,
                     float x_peaks[], float y_peaks[], int& status);

// DIFFRACTION PATTERN: the reciprocal cell and index ranges asked on the
// console, the spots drawn over the ROI of DATA or as a graph, and printed
// on request.  The answers are kept for the run.
void KYT_DIFPATTERN(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, const float* data, const float* x_axis, const float* y_axis,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel,
                    std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                    int& status);

// Forgets the answers DIFFRACTION PATTERN kept, as at the start of a run.
void kyt_difpattern_new_run();
