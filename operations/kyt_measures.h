// Image workers that measure the current data rather than change it:
// STATISTICS (printed and kept in internal variables), HISTOGRAM (into the
// memory as a one-row data set of its own size) and OFFSET/SCALE (the scale
// and offset relating the current data to the memory, printed).
//
// Argument checks and kept answers as kyt_arithmetic.h.
//
//   KYT_STATISTICS(xmax, ymax, xs, ys, xe, ye, xaxis, yaxis, data, status);
#pragma once

#include <string>

// STATISTICS: minimum, maximum, mean, sum, RMS, standard deviation and
// skewness of the ROI written and set as "##MINIMUM", "##MAXIMUM",
// "##MEAN", "##RMS", "##SIGMA", "##SKEWNESS", "##TOTAL".
void KYT_STATISTICS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, const float* xaxis, const float* yaxis, const float* data,
                    int& status);
// HISTOGRAM: the frequencies of NBINS equal bins from a minimum to a
// maximum (asked; the data's own offered) in MDATA(1..NBINS, 1), the bin
// centres in MX_AXIS.  Every value from the minimum to the maximum is
// counted, the maximum in the last bin; with a maximum equal to the minimum
// its values go to bin 1.  The memory's ROI becomes (1, 1, NBINS, 1), its
// title the data's followed by ": Frequency Histogram".
void KYT_HISTOGRAM(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* data, const std::string& title, int& mxstrelm,
                   int& mystrelm, int& mxendelm, int& myendelm, float* mdata, float* mxaxis,
                   float* myaxis, std::string& mtitle, std::string& mxlabel,
                   std::string& mylabel, std::string& mzlabel, int& status);
// OFFSET/SCALE: with the model d - offset = s (m - offset), d the current
// data and m the memory; a known s gives offset = mean(d - s m) / (1 - s)
// over the pixels within the four limits, an unknown s is found from the
// means of two groups split at a separation value.  A scale of 1.0 leaves
// the offset undefined (a warning).  The variances are not used.
void KYT_OFFSET(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool variances_exist, const float* data, const float* variances,
                const float* mdata, const float* mvariances, int& status);
