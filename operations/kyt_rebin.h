// Re-binning of the region of the data into the memory: whole numbers of
// input pixels per output pixel in both directions sum blocks; any other pair
// shares each input pixel among the output pixels it overlaps, about a
// reference position that keeps its place.
#pragma once

// REBIN and RE-BIN.  COMPLETION (the "aborted" result) is set non-zero on
// entry and becomes 0 when the re-binning completed; the user's escape at a
// prompt leaves it non-zero with the status good and nothing written.
void KYT_REBIN(bool gui, float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
               const float* xaxis, const float* yaxis, const float* data, const float* variances,
               int xstrelm, int ystrelm, int xendelm, int yendelm, bool variances_exist,
               int& completion, float* mxaxis, float* myaxis, float* mdata, float* mvariances,
               int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, int& mxnumdat,
               int& mynumdat, float& mx_pixel_size, float& my_pixel_size, int& status);
