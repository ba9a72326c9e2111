// DECAY CORRECTION: an imaging plate loses part of its signal between
// exposure and read-out, and the scanner reads the plate from its last row
// down, so later rows have lost more.  The decay is two exponentials,
// F(t) = P_fast exp(-t/T_fast) + (1 - P_fast) exp(-t/T_slow); each row of
// the region is multiplied by M(Y end) / M(row), M being the mean of F over
// the exposure of that row.  The constants and scanner timing have defaults
// for one plate and scanner and can be changed in a dialogue; the answers
// are kept for the run.
#pragma once

// Corrects rows YSTRELM..YENDELM - 1 (columns XSTRELM..XENDELM) of DATA in
// place, and VARIANCES (when VARIANCES_EXIST) by the square of the same
// factor; YNUMDAT is the image's defined height (its last row is read
// first).  A user escape at any prompt returns the escape status with the
// data unchanged; a factor that is not finite (a model with no signal left)
// refuses the correction with a warning, the data unchanged.  Ends with
// "INFO: Maximum correction factor = " and the factor of row YSTRELM.
void KYT_DECAY(int xmaxdat, int ymaxdat, int ynumdat, int xstrelm, int ystrelm, int xendelm,
               int yendelm, bool variances_exist, float* data, float* variances, int& status);

// Forgets the answers kept, as at the start of a run: the next correction
// proposes the defaults again.
void kyt_decay_new_run();
