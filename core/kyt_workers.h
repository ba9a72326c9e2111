// The worker routines the keyboard interpreter calls, declared in the
// argument order of its calls so that each worker is written against them.
// The interpreter checks the command's precondition, calls the worker with
// the arrays of KYT_COM_ARRAYS and the descriptors' items, and afterwards
// completes the memory's description (kyt_memory_bookkeeping).  A worker
// returns a bad status on failure and on the user's escape; a worker given
// MEMORY_DEFINED sets it when it wrote a result into the memory, with the
// memory's defined size and ROI; a worker given the ROI in/out leaves it
// inside the defined data.  Workers that are not part of the build yet are
// reported as not implemented by the interpreter.
//
// Abbreviations in the comments: dims XMAXDAT, YMAXDAT; size XNUMDAT,
// YNUMDAT; ROI XSTRELM, YSTRELM, XENDELM, YENDELM; labels TITLE, XLABEL,
// YLABEL, ZLABEL; pixels the X and Y pixel sizes; m... the memory's.
// "gui" is the worker's graphical flag: the keyboard passes false.
#pragma once

#include <cstdint>
#include <string>

#include "kyt_arithmetic.h"
#include "kyt_filters.h"
#include "kyt_detector_response.h"
#include "kyt_fourier.h"
#include "kyt_measures.h"
#include "kyt_mirror.h"
#include "kyt_move.h"
#include "kyt_rebin.h"
#include "kyt_data_creation.h"
#include "kyt_diffraction.h"
#include "kyt_display_options.h"

// ---------------------------------------------- on the current data only

// ASPECT RATIO, ROTATE LUT: KYT_ASPECTRATIO, KYT_ROTATELUT of
// kyt_display_options.h.
// AXES SCALES, MOVE/ROTATE: kyt_move.h.
// DIFFRACTION PATTERN: KYT_DIFPATTERN of kyt_diffraction.h.
void KYT_INFORMATION(int xmaxdat, int ymaxdat, bool data_defined, bool variances_exist,
                     int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, bool memory_defined, int mxnumdat, int mynumdat, int mxstrelm,
                     int mystrelm, int mxendelm, int myendelm, int& status);
// KYT_PEEP: operations/kyt_peep.h.
// REGION: GS_INP_2DREGION(XMAXDAT, XNUMDAT, XAXIS, YMAXDAT, YNUMDAT, YAXIS,
// ROI in/out, STATUS) of the graphics system.
// RING (ADD POWDER RING): KYT_POWDERRING of kyt_powderring.h.
void KYT_ZSCALE(int& status);
// WORK: a block of 524288 bytes the interpreter reserves and releases.
void KYT_ENTROPY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, std::uint8_t* work, int& status);

// -------------------------------- with the memory, or into the memory

void KYT_PREDICTOR(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* xaxis, const float* yaxis, const float* data,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, float* mxaxis,
                   float* myaxis, float* mdata, int& status);
// REBIN and RE-BIN: kyt_rebin.h.
// FLIP, TRANSPOSE, REFLECT: kyt_mirror.h.

// ---------------------------------------- dialogue routines (status only)

void KYT_BRAGG(int& status);
void KYT_CALCULATOR(int& status);
void KYT_CONCATENATION(int& status);
void KYT_FILESEQUENCE(int& status);
void KYT_DISPLAYLIMITS(int& status);
void KYT_I2C(int& status);
void KYT_RECIPROCAL(int& status);
void KYT_HELP(bool gui, int& status);
void KYT_CHANGES(bool gui, int& status);
void KYT_POSTSCRIPT(int& status);
