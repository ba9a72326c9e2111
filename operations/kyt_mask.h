// The Data Mask: the MASK menu and its editing workers, the one-row (or
// one-column) mask menu, and the mask utilities of the keyboard FIT menu.
//
// The mask holds one byte per element of the program arrays; these routines
// store 0xFF (masked) or 0 (un-masked) and never change the data.  Every
// routine checks its dimensions (110001, 110002) and, where it has one, its
// region of interest (110005, 110006) before anything else.
//
//   KYT_MASK(true, xmax, ymax, xnum, ynum, data, xaxis, yaxis, title, xlabel, ylabel, zlabel,
//            xpix, ypix, xs, ys, xe, ye, mask, status);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DataExtent;

// The MASK menu.  GUI: the caller's picture is on the screen (false: the
// masked image is drawn on entry and "CONTROL RETURNED TO TERMINAL WINDOW"
// shown on exit).  A ROI of one row or one column goes to KYT_1DMASK.  The
// ROI is in/out (ZOOM IN, UN-ZOOM, FULL UN-ZOOM), the mask in/out.
void KYT_MASK(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* data,
              const float* x_axis, const float* y_axis, std::string_view title,
              std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
              float x_pixel_size, float y_pixel_size, int& xstrelm, int& ystrelm, int& xendelm,
              int& yendelm, std::uint8_t* mask, int& status);

// Masks discs of RADIUS pixels (the nearest whole number of pixels out
// from the centre) around clicked centres, clipped to the defined data.
void KYT_MASKPEAKS(int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                   const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int xnumdat, int ynumdat, float radius, std::string_view title,
                   std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                   std::uint8_t* mask, int& status);

// Sets the pixels whose centres lie inside or on a clicked polygon to
// MASK_VALUE (true masks, false un-masks); any number of vertices the
// click input takes.
void KYT_MASKPOLYGON(int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                     const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     bool mask_value, std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, std::string_view zlabel, std::uint8_t* mask,
                     int& status);

// Masks a band of the width asked along the circular arc through three
// clicked points (start, middle, end), within the ROI.  Fewer than three
// points, or three that make no circle, warn and change nothing.
void KYT_MASKARC(int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                 const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 std::string_view zlabel, std::uint8_t* mask, int& status);

// Masks the ROI elements strictly below (or above) a threshold asked for;
// never un-masks.  GUI selects boxes in the window or console prompts.
void KYT_MASKTHRESHOLD(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                       int xendelm, int yendelm, const float* data, std::uint8_t* mask,
                       int& status);

// The mask menu of a one-row or one-column ROI, shown as an X/Y graph; the
// arguments are those of KYT_MASK.  CLEAR MASK clears only the ROI.
void KYT_1DMASK(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* data,
                const float* x_axis, const float* y_axis, std::string_view title,
                std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                float x_pixel_size, float y_pixel_size, int& xstrelm, int& ystrelm,
                int& xendelm, int& yendelm, std::uint8_t* mask, int& status);

// Sets the points of the ROI's row (or column) that lie inside a rectangle
// clicked on the graph, in X and in value, to MASK_VALUE.
void KYT_1DMASKREGION(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                      const float* y_axis, const float* data, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, bool mask_value, std::string_view title,
                      std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                      std::uint8_t* mask, int& status);

// The help text of the one-dimensional mask menu.
void KYT_1DMASKHELP(bool gui, int& status);

// MASK STATISTICS: the numbers of ROI elements, masked and unmasked, and
// the masked percentage, on the console.
void KYT_MASKSTATS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const std::uint8_t* mask, int& status);

// SET MASK COLOUR: the colour of masked pixels, asked on the console.
void KYT_MASKCOLOUR(int& status);

// TRANSFER MASK TO MEMORY: 1.0 for masked and 0.0 for other elements over
// the whole defined size into MDATA, titled "Data Mask", with the current
// labels and axes; the memory's extent becomes the defined size.  The
// caller marks the memory defined.
void KYT_MASKMEMORY(std::string_view xlabel, std::string_view ylabel, int xmaxdat, int ymaxdat,
                    int xnumdat, int ynumdat, const float* x_axis, const float* y_axis,
                    const std::uint8_t* mask, std::string& mtitle, std::string& mxlabel,
                    std::string& mylabel, std::string& mzlabel, DataExtent& memory,
                    float* mx_axis, float* my_axis, float* mdata, int& status);
