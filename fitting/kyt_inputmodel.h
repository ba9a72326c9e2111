// The "PEAK TYPE:" menu: a two-dimensional fit model defined feature by
// feature with the mouse on the displayed image (a background polynomial,
// Gaussians, polar and twin polar Gaussians, one row-line).  Each feature is
// subtracted from a work array at once (added back when removed), so a new
// feature's height is estimated from the data minus the model so far.
//
//   KytModelDefinition definition;
//   definition.x_centre = beam_x;
//   definition.y_centre = beam_y;
//   KYT_INPUTMODEL(xp, yp, xmax, ymax, xnum, ynum, x_axis, y_axis, data, title, xl, yl, zl,
//                  xs, ys, xe, ye, mask, work, definition, status);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kKytDefinitionCoefficients = 40;  // polynomial orders 0..39
inline constexpr int kKytDefinitionMaxPeaks = 20;
inline constexpr int kKytDefinitionMaxOrder = 121;  // row-line orders -121..121

// Peak kinds of the definition.
inline constexpr int kKytPeakGaussian = 1;
inline constexpr int kKytPeakPolar = 3;
inline constexpr int kKytPeakTwin = 4;

// One peak: centre, height, orientation angle (radians), first (radial) and
// second (angular) half-height distances, the twin's height, and the
// symmetry centre a polar peak was subtracted about (so that removing it
// adds back what was subtracted, whatever centre later peaks set).
struct KytModelPeak {
  int kind = 0;
  float x = 0.0f, y = 0.0f, height = 0.0f, angle = 0.0f, width1 = 0.0f, width2 = 0.0f,
        twin_height = 0.0f;
  float x_centre = 0.0f, y_centre = 0.0f;
};

// What a definition returns: the polynomial (orders, range, coefficient
// (j + 1, i + 1) of X degree i and Y degree j at j + 40 i), the symmetry
// centre, the peaks in the order defined, the row-line (intensity of order o
// at o + 121).
struct KytModelDefinition {
  bool polynomial = false;
  int x_order = 0, y_order = 0;
  float x_min = 0.0f, y_min = 0.0f, x_max = 0.0f, y_max = 0.0f;
  std::vector<float> coefficients =
      std::vector<float>(kKytDefinitionCoefficients * kKytDefinitionCoefficients, 0.0f);
  float x_centre = 0.0f, y_centre = 0.0f;
  std::vector<KytModelPeak> peaks;
  bool row_line = false;
  int low = -10, high = 10;
  float row_x = 0.0f, row_y = 0.0f, rotation = 0.0f, spacing = 0.0f, shift = 0.0f, ratio = 0.0f,
        radial_sigma = 0.0f, azimuthal_sigma = 0.0f;
  std::vector<float> intensities = std::vector<float>(2 * kKytDefinitionMaxOrder + 1, 0.0f);
};

// Half-height distance to sigma (the factor 2 / 2.354, as stored).
inline constexpr float kKytHalfHeightToSigma = 0.8496f;

// The menu loop on the picture the caller has drawn.  DEFINITION is emptied
// (its symmetry centre kept as the start value) and filled; WORK
// (XMAXDAT x YMAXDAT, the data minus the model) is changed in place.  A
// cancelled click, fewer points than asked, or a peak clicked on its
// symmetry centre abandons only that feature; a polynomial of more than 99
// coefficients is refused and its orders asked again.  Status 110001 /
// 110002 (dimensions), 110005 / 110006 (region); a bad status from an item
// ends the menu with it.
void KYT_INPUTMODEL(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, int xnumdat,
                    int ynumdat, const float* x_axis, const float* y_axis, const float* data,
                    const std::string& title, const std::string& xlabel,
                    const std::string& ylabel, const std::string& zlabel, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, std::uint8_t* mask, float* work,
                    KytModelDefinition& definition, int& status);
