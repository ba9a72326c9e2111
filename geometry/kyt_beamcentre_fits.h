// Beam-centre fits: a circle or an ellipse through points on a ring, a
// rotated two-dimensional Gaussian on the direct-beam mark, and the point of
// mirror symmetry of a one-dimensional projection.
//
// The circle and ellipse work in whatever units the caller's coordinates
// have (metres from the beam-centre menu) and never convert.  The Gaussian
// works in pixel coordinates of the data array (pixel (i, j) covers i-1..i,
// j-1..j).  The symmetry point is in bin coordinates of the profile (bin i
// covers i-1..i).  Every fit runs through MA_MODELFIT; a fit that fails is
// a one-line warning and keeps the status good.
//
//   float xc, yc, r, rms;
//   KYT_LSQCIRCLE(100, n, x, y, xc, yc, r, rms, status);
#pragma once

#include <cstdint>
#include <string_view>

// The points of the circle and ellipse fits, written by the fitters just
// before they fit and read by their model functions.
inline constexpr int kKytMaxCirclePoints = 720;
struct KytComCircle {
  float X[kKytMaxCirclePoints] = {};
  float Y[kKytMaxCirclePoints] = {};
  // The residual that stands for a trial shape that cannot be evaluated
  // (a zero radius): large against the ring's size, finite when squared.
  float large_residual = 1.0e6f;
};
extern KytComCircle DRAV_KYT_COMCIRCLE;

// Least-squares circle through the N points (X, Y): centre, radius and the
// root-mean-square residual sqrt(S / N).  Status 110001 (MAX_COORDINATES not
// above 0), 110005 (N below 3, above MAX_COORDINATES or above 720); outputs
// unchanged on a fault.  Points that all coincide give that point, radius 0
// and the fit's warning.  With FIT_RESULT given the fit writes nothing:
// *FIT_RESULT is raised to the result code of its run (above 0 where the
// warnings would have been written; kKytFitNoScale for coinciding points)
// for the caller to report.
inline constexpr int kKytFitNoScale = 1000;
void KYT_LSQCIRCLE(int max_coordinates, int n, const float* x, const float* y, float& x_centre,
                   float& y_centre, float& radius, float& rms, int& status,
                   int* fit_result = nullptr);

// Least-squares ellipse through the N points, started from the circle fit:
// centre, the longer radius first, the angle of its axis in -pi/2..pi/2 and
// the residual sqrt(S / (N - 5)) (-1.7e38 for N = 5).  Status 110001,
// 110017 (N below 5, above MAX_COORDINATES or above 720).  FIT_RESULT as
// for the circle, over both fits' runs.
void KYT_LSQELLIPSE(int max_coordinates, int n, const float* x, const float* y, float& x_centre,
                    float& y_centre, float& radius1, float& radius2, float& angle, float& rms,
                    int& status, int* fit_result = nullptr);

// Model functions of the two fits: the signed distance of each point from
// the circle, and the normalised radial distance from the ellipse times its
// first radius.
void KYT_FUNCIRCLE(bool mask_in_use, int xmaxdat, int ymaxdat, const float* data,
                   const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   void* value1, void* value2, void* value3, void* value4, int n,
                   float* parameters, int model_xdim, int model_ydim, bool model_indexing,
                   int& termination, float* model, int& status);
void KYT_FUNELLIPSE(bool mask_in_use, int xmaxdat, int ymaxdat, const float* data,
                    const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    void* value1, void* value2, void* value3, void* value4, int n,
                    float* parameters, int model_xdim, int model_ydim, bool model_indexing,
                    int& termination, float* model, int& status);

// Finds the peak near the clicked pixel (X_PIXEL, Y_PIXEL), derives start
// values and a fit region from the image and fits a rotated 2-D Gaussian on
// a flat background; prints the result.  RESULT 0 success, 1 no start values
// ("ERROR: Problem with finding initial parameters for the Gaussian fit";
// the centre is then not written), else the failed fit's FitResultCode.
// The centre is in pixel coordinates.  Status 110000 + 1, 2, 5, 6.  A click
// outside the region is taken from the nearest pixel of the region.
void KYT_BEAMGAUSSIAN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, int x_pixel, int y_pixel, int unused,
                      int& result, float& x_centre, float& y_centre, int& status);

// Fits the Gaussian (centre X, Y, height, sigma 1, sigma 2, angle,
// background; in: start values, out: fitted) to the fit region: four runs
// with all free, a fifth with only the centre.  RESULT is the last
// FitResultCode, MEAN_SQUARES the last sum of squares over the region's
// element count.  Status 110001, 110002; a negative start height or
// background takes the scale 1.0.
void KYT_LSQGAUSSIAN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, float& x_centre, float& y_centre, float& height,
                     float& sigma1, float& sigma2, float& angle, float& background, int& result,
                     float& mean_squares, int& status);

// Model function of the Gaussian fit (background alone beyond 4.5 sigma).
void KYT_FUNGAUSSIAN(bool mask_in_use, int xmaxdat, int ymaxdat, const float* data,
                     const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, void* value1, void* value2, void* value3, void* value4, int n,
                     float* parameters, int model_xdim, int model_ydim, bool model_indexing,
                     int& termination, float* model, int& status);

// Fits the point C (bin coordinates) about which PROFILE(FIRST..LAST) is
// most nearly mirror-symmetric; bins whose MASK byte has bit 0 set take no
// part.  Status 110001 (MAX_DATA not above 0); the range is checked by the
// fit.
void KYT_LSQ1DSYMMETRY(int max_data, int first, int last, const float* profile,
                       const std::uint8_t* mask, float& centre, int& status);

// Model function of the symmetry fit: each bin's value minus the profile
// interpolated at its mirror position; bins without a valid mirror (and
// masked ones) take the mean absolute residual, or, when no bin has a valid
// mirror, the largest absolute profile value of the range.
void KYT_FUN1DSYMMETRY(bool mask_in_use, int xmaxdat, int ymaxdat, const float* data,
                       const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, void* value1, void* value2, void* value3, void* value4,
                       int n, float* parameters, int model_xdim, int model_ydim,
                       bool model_indexing, int& termination, float* model, int& status);

// POSITIONS(i) = 2 C - (i - 0.5) for i = FIRST..LAST: bin i mirrored about
// C.  The status is neither tested nor set.
void KYT_SUBPROJECTFIT(int max_data, int first, int last, float centre, float* positions,
                       int& status);

// Shows the help text of the beam-centre menu (79 lines) in the message
// box (GUI) or through the terminal pager.  Does nothing when STATUS is not good.
void KYT_BEAMCENTREHELP(bool gui, int& status);

// The beam centre from the mirror symmetry of a projection: the user
// clicks a strip over the image, its smoothed projection is fitted for the
// symmetry point, shown mirrored, and the point on the strip's centre line
// is offered at the keyboard prompt.  X_BEAM, Y_BEAM in metres (in: kept
// on any escape or fault).  Status 110001 / 110002; a cancelled region is
// the user escape.
void KYT_PROJECTFIT(bool mask_data, int xmaxdat, int ymaxdat, const float data[],
                    const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                    int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                    std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                    float x_pixel_size, float y_pixel_size, float& x_beam, float& y_beam,
                    int& status);
