// The cake: a region of the image around the beam centre re-binned into an
// image of azimuth bins (rows) by radial, 2-theta, Q or D-spacing bins
// (columns), and the form that controls it.
//
// The form "TYPE OF AZIMUTH/RADIAL OR" / "2-THETA TRANSFORMATION" shows the
// region (degrees, pixels), scan type, bin counts and corrections; its
// answers are remembered for the run (scan type, maximum D-spacing and the
// 1-degree default also under the keys SCAN_TYPE, MAXIMUM_D and
// CAKE_DEFAULT_1_DEGREE).  The cake goes into the memory with its axes,
// title and labels; the caller exchanges it with the current data.
//
//   KYT_CAL_CAKE(title, ..., retflag, status);   // retflag 0: cake made
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The proposals shown in the form: reads the keys SCAN_TYPE, MAXIMUM_D and
// CAKE_DEFAULT_1_DEGREE into the remembered answers (a missing key leaves
// them), then at the first call of the run or with the 1-degree default set
// proposes azimuth bins of about 1 degree over the region START_AZIMUTH to
// END_AZIMUTH (radians; the end taken anticlockwise after the start, equal
// limits a full circle), and at the first call only radial bins of about a
// pixel from INNER_LIMIT to OUTER_LIMIT (metres).
void kyt_cake_proposals(float start_azimuth, float end_azimuth, float inner_limit,
                        float outer_limit, float x_pixel_size, float y_pixel_size, int& status);

// The cake form and the cake.  The region check as the cake calculation
// (110001, 110002, 110005, 110006, nothing shown).  CORRECTION_TYPE shows
// "GEOMETRY COR." as "NO" (0) or "YES" (1); any other type writes "PANIC:
// The type of Lorentz/geometrical correction is unknown" and shows the flag
// of the previous call.  CANCEL: RETFLAG -1, status good, nothing further
// changed.  O.K.: the limits (radians, metres) and corrections written
// back, CORRECTION_TYPE 1 or 0, the keys stored; an outer limit not beyond
// the inner one shows "! OUTER LIMIT MUST BE GREATER THAN INNER LIMIT !"
// and the form again with the values entered.  Then the prompt "WORKING:
// CALCULATING TRANSFORM" / "NOTE: ORIGINAL DATA STORED IN THE MEMORY", the
// cake into the memory (kyt_cake_calculate) and RETFLAG 0.  The memory
// arrays are declared XMAXDAT x YMAXDAT; the beam centre is in data
// coordinates of the axes.
void kyt_cake_form(const std::string& title, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, const float* data, const std::uint8_t* mask,
                   const float* x_axis, const float* y_axis, float& x_pixel_size,
                   float& y_pixel_size, float& sample_distance, float& wavelength,
                   bool& correct_polarisation, float& polarisation, int& correction_type,
                   float& x_beam, float& y_beam, float& start_azimuth, float& end_azimuth,
                   float& inner_limit, float& outer_limit, float& tilt_rotation,
                   float& tilt_angle, bool& memory_defined, int& memory_xnum, int& memory_ynum,
                   float* memory_x_axis, float* memory_y_axis, float* memory_data,
                   int& memory_xstrelm, int& memory_ystrelm, int& memory_xendelm,
                   int& memory_yendelm, float& azimuth_width, float& radial_width,
                   std::string& memory_title, std::string& memory_x_label,
                   std::string& memory_y_label, int& retflag, int& status);

// The cake command's dialogue and calculation, as the cake menu calls it:
// the region check (110001, 110002, 110005, 110006), kyt_cake_proposals,
// the geometry form KYT_GUI_GEOMETRY (CANCEL there: RETFLAG -1, status
// good; any other failure: RETFLAG -1 and that status), then kyt_cake_form.
// Arguments as kyt_cake_form.
void KYT_CAL_CAKE(const std::string& title, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, const float* data, const std::uint8_t* mask,
                  const float* x_axis, const float* y_axis, float& x_pixel_size,
                  float& y_pixel_size, float& sample_distance, float& wavelength,
                  bool& correct_polarisation, float& polarisation, int& correction_type,
                  float& x_beam, float& y_beam, float& start_azimuth, float& end_azimuth,
                  float& inner_limit, float& outer_limit, float& tilt_rotation,
                  float& tilt_angle, bool& memory_defined, int& memory_xnum, int& memory_ynum,
                  float* memory_x_axis, float* memory_y_axis, float* memory_data,
                  int& memory_xstrelm, int& memory_ystrelm, int& memory_xendelm,
                  int& memory_yendelm, float& azimuth_width, float& radial_width,
                  std::string& memory_title, std::string& memory_x_label,
                  std::string& memory_y_label, int& retflag, int& status);

// The 57 lines of the cake form's HELP text.
std::span<const std::string> kyt_cake_form_help();

// Forgets the remembered answers, as at the start of a run (first call
// again, scan type 2-theta, maximum D-spacing 20.0, every flag "NO").
void kyt_cake_new_run();
