// The mirror workers: FLIP (the region of the data and variances in place,
// left-right or top-bottom), TRANSPOSE (the transposed region into the
// memory) and REFLECT (the data mirrored about a line into the memory).
//
// COMPLETION (the "aborted" result) is 0 when a result was written into the
// memory; non-zero means nothing was written and the memory is no result.
#pragma once

#include <string>

void KYT_FLIP(bool variances_exist, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
              int yendelm, float* data, float* variances, int& status);

// COMPLETION 0 done, 1 the transposed ROI does not fit the arrays (a warning;
// the status stays good).  XNUMDAT, YNUMDAT are not read.
void KYT_TRANSPOSE(bool gui, int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis,
                   const float* data, const float* variances, int xnumdat, int ynumdat, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, const std::string& title,
                   const std::string& xlabel, const std::string& ylabel, const std::string& zlabel,
                   bool variances_exist, int& completion, bool& memory_defined, float* mxaxis,
                   float* myaxis, float* mdata, float* mvariances, int& mxnumdat, int& mynumdat,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, std::string& mtitle,
                   std::string& mxlabel, std::string& mylabel, std::string& mzlabel, int& status);

// COMPLETION 0 done; 1 refused with a warning (coincident line points, fewer
// than two points clicked, an output region whose start passes its end), the
// status staying good.  The user's escape leaves the escape status.
// XNUMDAT, YNUMDAT and the pixel sizes are not read.
void KYT_REFLECT(bool gui, int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis,
                 const float* data, const float* variances, int xnumdat, int ynumdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, const std::string& title,
                 const std::string& xlabel, const std::string& ylabel, const std::string& zlabel,
                 bool variances_exist, float x_pixel_size, float y_pixel_size, int& completion,
                 bool& memory_defined, float* mxaxis, float* myaxis, float* mdata,
                 float* mvariances, int& mxnumdat, int& mynumdat, int& mxstrelm, int& mystrelm,
                 int& mxendelm, int& myendelm, std::string& mtitle, std::string& mxlabel,
                 std::string& mylabel, std::string& mzlabel, int& status);
