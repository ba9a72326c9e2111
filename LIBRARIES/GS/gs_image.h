// Image display: a region of a 2-D real array shown as a picture of colour
// cells in a frame of axes, or, when the region is one row or one column,
// as an X/Y graph of that row or column against its axis.
//
// The intensity range mapped onto the image colours comes from the scaling
// mode of GS_COM_LUT (0 automatic, 1 user minimum and maximum, 2 user
// minimum, 3 user maximum, 4 weak peaks) and is stored back there after
// every image, so that the settings always hold the range last shown.
// Whether the mapping is linear or logarithmic is the device layer's flag
// (OV_INQ_LOGZSCALING).  Axis arrays give the data coordinate of each pixel
// centre; the image's edges lie half a spacing beyond the first and last
// centres, so centres 0.5, 1.5, ... give edges 0 and NX.
//
// Arrays are 1-based, X fastest, with their declared dimensions XMAXDAT by
// YMAXDAT; the mask holds one byte per element, bit 0 set for masked.  The
// region is handed to the device layer whole: the window draws only its
// own pixels and PostScript averages blocks down to the pixel limit.
//
// Region checks of every routine, first failure wins: XMAXDAT not positive
// 140001, YMAXDAT 140002, a bad X range 140005, a bad Y range 140006.  The
// image routines (all but GS_PLOT and GS_MPLOT) also refuse a region one
// pixel wide (140005) or one pixel high (140006).
//
//   int status = ST_GOOD();
//   GS_MPLOT(true, nx, ny, data, mask, xaxis, yaxis, 1, 1, nx, ny, "Title", "X", "Y",
//            "Intensity", status);
#pragma once

#include <cstdint>
#include <string_view>

// Displays the region: an image when it is at least two pixels each way,
// else a graph of its one row (X label and Z label) or one column (Y label
// and Z label), whose value axis is logarithmic exactly when images are
// scaled logarithmically.  A column graph needs a work array of YENDELM
// reals; a failed allocation leaves its status and draws nothing.
void GS_PLOT(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
             const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
             std::string_view title, std::string_view xlabel, std::string_view ylabel,
             std::string_view zlabel, int& status);
// As GS_PLOT; with MASK_DATA masked elements show in the mask colour (a
// masked row also marks its masked points in that colour).
void GS_MPLOT(bool mask_data, int xmaxdat, int ymaxdat, const float data[],
              const std::uint8_t mask[], const float xaxis[], const float yaxis[], int xstrelm,
              int ystrelm, int xendelm, int yendelm, std::string_view title,
              std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
              int& status);

// The image without mask (GS_2DMIMAGE with MASK_DATA false).
void GS_2DIMAGE(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                std::string_view title, std::string_view xlabel, std::string_view ylabel,
                std::string_view zlabel, int& status);
// The complete image picture: the pixel edges become GS_IDR, GS_DDDR and
// the data window; the graph page position (narrowed to square pixels when
// keep-aspect is on) becomes the drawn page position and the viewport;
// then background, cells, axis frame and grid, title and labels, the
// colour-scale bar and annotations; the mode and range used are stored in
// GS_COM_LUT.  Axis values that decrease across the region are refused by
// GS_SET_IDR (140013 for X, 140014 for Y) and nothing is drawn.
void GS_2DMIMAGE(bool mask_data, int xmaxdat, int ymaxdat, const float data[],
                 const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                 int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                 std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                 int& status);
// Decides the intensity range Z_MIN, Z_MAX by MODE (as GS_CAL_ZRANGE with
// blocks of 1) and, unless the user's limits exclude the data, draws the
// cells (masked ones in the mask colour with MASK_DATA) into GS_IDR.
void GS_2DMCELLARRAY(bool mask_data, int xmaxdat, int ymaxdat, const float data[],
                     const std::uint8_t mask[], int xstrelm, int ystrelm, int xendelm,
                     int yendelm, int mode, float& z_min, float& z_max, int& status);
// The range decision without drawing.  MODE 0: the lowest and highest mean
// of BIN by BIN blocks; 1: Z_MIN and Z_MAX kept; 2: Z_MAX the highest mean;
// 3: Z_MIN the lowest mean; 4: the weak-peak range (MA_DIFZSCALE); others
// keep both.  When MODE is not 0 and Z_MIN is not below Z_MAX the limits
// exclude the data: a warning (mode 2: Z_MIN becomes Z_MAX - 1000; others:
// Z_MAX becomes Z_MIN + 1000) and the status stays good.  A BIN outside 1
// to the region's size leaves the numerical library's status (20017, 20018).
void GS_CAL_ZRANGE(int xmaxdat, int ymaxdat, const float data[], int xstrelm, int ystrelm,
                   int xendelm, int yendelm, int bin, int mode, float& z_min, float& z_max,
                   int& status);
// Draws the region without mask into GS_IDR over the range of
// GS_CAL_ZRANGE (BIN 1), widened as the device layer widens an unusable
// range; the range actually shown is returned.
void GS_2DCELLARRAY(int xmaxdat, int ymaxdat, const float data[], int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int mode, float& z_min, float& z_max,
                    int& status);
