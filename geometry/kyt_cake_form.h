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
//   KytCakeArgs cake{.title = title, ..., .retflag = retflag};
//   KYT_CAL_CAKE(cake, status);   // retflag 0: cake made
#pragma once

#include <span>
#include <string>

#include "kyt_cake_control.h"

// The proposals shown in the form: reads the keys SCAN_TYPE, MAXIMUM_D and
// CAKE_DEFAULT_1_DEGREE into the remembered answers (a missing key leaves
// them), then at the first call of the run or with the 1-degree default set
// proposes azimuth bins of about 1 degree over the region START_AZIMUTH to
// END_AZIMUTH (radians; the end taken anticlockwise after the start, equal
// limits a full circle), and at the first call only radial bins of about a
// pixel from INNER_LIMIT to OUTER_LIMIT (metres).
void kyt_cake_proposals(float start_azimuth, float end_azimuth, float inner_limit,
                        float outer_limit, float x_pixel_size, float y_pixel_size, int& status);

// The cake form and the cake.  The entry checks of kyt_cake_bad_entry
// (110001, 110002, 110005, 110006, nothing shown).  CORRECTION_TYPE shows
// "GEOMETRY COR." as "NO" (0) or "YES" (1); any other type writes "PANIC:
// The type of Lorentz/geometrical correction is unknown" and shows the flag
// of the previous call.  CANCEL: RETFLAG -1, status good, nothing further
// changed.  O.K.: the limits (radians, metres) and corrections written
// back, CORRECTION_TYPE 1 or 0, the keys stored; an outer limit not beyond
// the inner one shows "! OUTER LIMIT MUST BE GREATER THAN INNER LIMIT !"
// and the form again with the values entered.  Then the prompt "WORKING:
// CALCULATING TRANSFORM" / "NOTE: ORIGINAL DATA STORED IN THE MEMORY", the
// cake into the memory (kyt_cake_calculate) and RETFLAG 0.
void kyt_cake_form(KytCakeArgs& cake, int& status);

// The cake command's dialogue and calculation, as the cake menu calls it:
// the entry checks of kyt_cake_bad_entry, kyt_cake_proposals,
// the geometry form KYT_GUI_GEOMETRY (CANCEL there: RETFLAG -1, status
// good; any other failure: RETFLAG -1 and that status), then the cake form
// and the cake as kyt_cake_form.
void KYT_CAL_CAKE(KytCakeArgs& cake, int& status);

// The 57 lines of the cake form's HELP text.
std::span<const std::string> kyt_cake_form_help();

// Forgets the remembered answers, as at the start of a run (first call
// again, scan type 2-theta, maximum D-spacing 20.0, every flag "NO").
void kyt_cake_new_run();
