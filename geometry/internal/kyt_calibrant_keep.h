// The question the calibrant refinement asks in the window before it stores
// a geometry it has doubts about.
#pragma once

// Asks "KEEP THE REFINED GEOMETRY" (YES, NO, CANCEL and HELP in the
// window); HELP shows the RMS residual FIGURE of the fit (pixels) and the
// ALLOWED figure beside what the answers do.  True for YES.  NO and CANCEL
// keep the geometry as it was and write the same line, "INFO: The refined
// geometry is not stored"; CANCEL returns the user escape.
bool kyt_calibrant_keep_question(double figure, double allowed, int& status);
// The same question for a geometry that rests on RINGS rings, too few to
// determine the values refined.
bool kyt_calibrant_keep_undetermined(int rings, int& status);
