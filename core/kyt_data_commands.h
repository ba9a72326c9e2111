// The keyboard commands that work on the current data and the memory
// themselves: arithmetic between the two (with variances), V2C, CLEAR DATA,
// POISSONIAN NOISE, STORE, RECALL, FULL REGION, DIMENSIONS, the title and
// label prompts, and the completion of the memory's description after a
// worker has written its result into the memory.
//
// Each takes the session of the keyboard interface (kyt_keyboard.h) and
// works on the arrays of KYT_COM_ARRAYS; the interpreter has checked the
// command's precondition before.  Operations over the ROI touch the same
// elements of the current data and of the memory.
//
//   kyt_memory_arithmetic("MULTIPLY", session, status);
//   kyt_dimensions(session, status);   // asks, then reserves anew
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kyt_keyboard.h"

// ADD, SUBTRACT or MULTIPLY: the memory combined with the current data over
// the ROI, in place.  Variances (when they exist): ADD and SUBTRACT add the
// memory's; MULTIPLY first forms memory^2 x variance + data^2 x memory
// variance from the values before the product.
void kyt_memory_arithmetic(std::string_view command, KytSession& s, int& status);

// WEIGHTED AVERAGE: the variance-weighted mean of the memory and the current
// data over the ROI, into the current data and its variances.
void kyt_weighted_average(KytSession& s, int& status);

// V2C: the address words of the data and of the variances exchanged;
// nothing is copied.
void kyt_v2c(int& status);

// CLEAR DATA: the ROI (and of the variances) set to 0.
void kyt_clear_data(KytSession& s, int& status);

// POISSONIAN NOISE: each element of the ROI replaced by a Poisson deviate of
// its value as mean; the variances of the ROI become the new values.
void kyt_poisson_noise(KytSession& s, int& status);

// STORE: the whole defined current data (not only the ROI), its axes and
// variances, ROI, title, labels and pixel sizes copied into the memory.
void kyt_store(KytSession& s, int& status);

// RECALL: the mirror of STORE.
void kyt_recall(KytSession& s, int& status);

// After an input of the current data that replaced the files they were read
// from (BEFORE, as io_data_files gave them before the input): data worked
// out into the memory from the data replaced keep BEFORE as their files.
void kyt_memory_keeps_files(const KytSession& s, const std::vector<std::string>& before);

// FULL REGION: the ROI becomes the whole defined data.
void kyt_full_region(KytSession& s);

// DIMENSIONS: asks the two array dimensions and whether the memory and the
// variance arrays are to exist, all before anything is released; then
// reserves the new arrays and only after that releases the old ones.  An
// escape or a failed reservation leaves the old arrays, flags and data as
// they were (with the status of the failure).  Afterwards both data sets
// are undefined, their defined sizes and ROIs are limited to the new
// dimensions, and the mask and the work array are cleared.
void kyt_dimensions(KytSession& s, int& status);

// TITLE: "NEW TITLE" with the current title as default.
void kyt_input_title(KytSession& s, int& status);
// X-AXIS LABEL, Y-AXIS LABEL or Z-AXIS LABEL ('X', 'Y' or 'Z'): "LABEL TEXT".
void kyt_input_label(char axis, KytSession& s, int& status);

// Completes the memory's description after the worker of COMMAND wrote its
// result into the memory; WORKER_STATUS is the status the worker returned
// and COMPLETION its completion code (0 finished; re-binning and
// transposition only); DEFINED_BEFORE the memory's defined flag before the
// worker ran.  Sizes, ROI, titles and labels follow the command as the
// workers leave them; the memory is marked defined only after a good
// status (after a failed or escaped worker the flag is as before it).  NEXT becomes
// "EXCHANGE", except for a re-binning that did not complete (the command
// itself again) and a transposition that did not fit ("ROI").  Commands
// outside the group change nothing.
void kyt_memory_bookkeeping(std::string_view command, int completion, int worker_status,
                            bool defined_before, KytSession& s, std::string& next);
