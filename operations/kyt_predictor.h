// PREDICTOR and ENTROPY: tools for studying how far integer detector images
// compress without loss.  PREDICTOR writes into the memory the integer
// residuals of the ROI after predicting each pixel from neighbours already
// scanned (or a pairwise mean-and-difference pyramid); ENTROPY reports the
// entropy of the rounded values of the ROI and the bit rate of a Huffman
// code for -127..127 with one escape symbol.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The residuals into MDATA over the data ROI (memory ROI = data ROI, axes
// copied).  Gives false when nothing was written (the user's escape at the
// prompt, which leaves the status good, or a bad status).
bool kyt_predictor(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* x_axis, const float* y_axis, const float* data,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, float* mx_axis,
                   float* my_axis, float* mdata, int& status);
void KYT_PREDICTOR(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* x_axis, const float* y_axis, const float* data,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, float* mx_axis,
                   float* my_axis, float* mdata, int& status);

// HISTOGRAM: work array of at least 131071 integers.
void KYT_ENTROPY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, std::int32_t* histogram, int& status);

// The Huffman codes of FREQUENCIES (symbols merged two smallest at a time,
// the earlier symbol first among equals), of any length.
std::vector<std::string> kyt_huffman_codes(const std::vector<std::int64_t>& frequencies);

// The residuals of predictor PREDICTOR (1..7, 9..11) over the ROI of DATA
// (dimensions XMAXDAT x YMAXDAT), the first element copied unrounded.
void kyt_predict(int predictor, int xmaxdat, int xs, int ys, int xe, int ye, const float* data,
                 float* mdata);
// The pair pyramid of predictor 8 in place on the ROI of MDATA.
void kyt_pair_pyramid(int passes, int xmaxdat, int xs, int ys, int xe, int ye, float* mdata);
