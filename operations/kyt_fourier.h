// Fourier measures of the region of interest into the memory:
// AUTOCORRELATION (circular, optionally centred) and POWER SPECTRUM (the
// squared modulus of the unnormalised 2-D discrete Fourier transform, in
// natural frequency order).  Both need ROI sizes that are powers of two;
// other sizes are reported and leave the memory as it was.  On success the
// memory gets the ROI's size, a ROI over all of it, pixel-centre axes, its
// title and labels, and is marked defined.  GUI, X_AXIS and Y_AXIS are
// accepted and not used.
//
//   KYT_POWERSPEC(false, xmax, ymax, xs, ys, xe, ye, xaxis, yaxis, data,
//                 mdefined, mnx, mny, mxs, mys, mxe, mye, mxaxis, myaxis,
//                 mdata, mtitle, mxlabel, mylabel, mzlabel, status);
#pragma once

#include <string>

void KYT_AUTOCORRELATION(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                         int xendelm, int yendelm, const float* xaxis, const float* yaxis,
                         const float* data, bool& memory_defined, int& mxnumdat, int& mynumdat,
                         int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm,
                         float* mxaxis, float* myaxis, float* mdata, std::string& mtitle,
                         std::string& mxlabel, std::string& mylabel, std::string& mzlabel,
                         int& status);
void KYT_POWERSPEC(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* xaxis, const float* yaxis, const float* data,
                   bool& memory_defined, int& mxnumdat, int& mynumdat, int& mxstrelm,
                   int& mystrelm, int& mxendelm, int& myendelm, float* mxaxis, float* myaxis,
                   float* mdata, std::string& mtitle, std::string& mxlabel,
                   std::string& mylabel, std::string& mzlabel, int& status);
