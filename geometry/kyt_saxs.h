// The operations of the SAXS / GISAXS menu on the current data: the
// projection of a strip onto a line through the beam centre, the spherical
// modification of an image and the transformation of an I(q) scan.
//
// KYT_GUI_PROJECTION asks the strip (one end of the line, mirrored through
// the beam centre, and its width), the geometry, the scan type and the bins,
// and leaves the scan in the memory for the menu to exchange:
//
//   if (KYT_GUI_PROJECTION(display_mask, variances, current, memory, distance, wavelength,
//                          x_beam, y_beam, tilt_rotation, tilt_angle, status))
//     KYT_EXCHANGE(xmax, ymax, current, memory, status);
#pragma once

#include <cstdint>
#include <string_view>

struct DataDescriptor;

// The projection's values kept for the run; the four are read from and
// stored under the keys of the same names.
struct KytProjectionValues {
  int SCAN_TYPE = 2;  // 0 radial distance, 1 2-theta, 2 Q, 3 D-spacing
  float MAXIMUM_D = 50.0f;  // Angstroms
  bool SCAN_SUMMATION = false;
  bool GEOMETRICAL_CORRECTION = true;
};
extern KytProjectionValues KYT_PROJECTION_VALUES;

// The default number of bins of a projection line from (X1, Y1) to
// (X2, Y2) (pixel coordinates): n, the line's length in metres over the
// mean pixel size truncated, plus 1 rounded up to an even number, at most
// MAXOUT.
int kyt_projection_bins(float x1, float y1, float x2, float y2, float x_pixel_size,
                        float y_pixel_size, int maxout);

// The default bin size of SCAN_TYPE for the mean pixel size P (metres):
// P metres (radial), the angle P subtends at DISTANCE in degrees (2-theta),
// the Q of half that angle in inverse nanometres, or MAXIMUM_D / NUM_BINS
// Angstroms (D-spacing).
float kyt_projection_bin_size(int scan_type, float p, float distance, float wavelength,
                              float maximum_d, int num_bins);

// The projection of a strip of the current image (program arrays of
// KYT_COM_ARRAYS, pixel sizes of CURRENT) into row 1 of the memory, as the
// average across the strip or, with SCAN_SUMMATION, that times the strip's
// width in pixels (variances times its square).  DISPLAY_MASK leaves masked
// pixels out.  The geometry form may change the pixel sizes and the
// geometry (distance and wavelength in metres, beam centre in pixels, tilt
// in radians).  The memory gets N x 1 values, its X axis, region, defined
// flag, the title with ": Distance Projection", ": 2-theta Projection",
// ": Q-Space Projection" or ": D-Spacings Projection" and the X label of the
// scan type.  True when the scan was made; a CANCEL anywhere returns the
// user escape with the memory untouched.  Without memory arrays only the
// warning "MEMORY DOES NOT EXIST".  Status 110001 / 110002 for a dimension
// below 1.
bool KYT_GUI_PROJECTION(bool display_mask, bool variances_exist, DataDescriptor& current,
                        DataDescriptor& memory, float& sample_distance, float& wavelength,
                        float& x_beam, float& y_beam, float& tilt_rotation, float& tilt_angle,
                        int& status);

// Multiplies every element (i, j) of the region of DATA (XMAXDAT wide) by
// |sin(A - MERIDIAN)|, A the azimuth of the pixel centre (i - 0.5,
// j - 0.5) about the beam centre (pixel coordinates), 0 at the beam centre
// itself; MERIDIAN in radians.
void kyt_spherical_mod_apply(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                             float x_beam, float y_beam, double meridian, float data[]);

// SPHERICAL MOD: the user clicks a point on the meridian (a rubber band
// from the marked beam centre); the region of DATA is multiplied as by
// kyt_spherical_mod_apply with the meridian's azimuth, written as "Meridian
// angle (degrees) = ".  A click on the beam centre gives the warning
// "Meridian point must not be on beam centre" and changes nothing (a
// played macro ends there, kyt_item_refused); a CANCEL
// changes nothing and leaves the status good.  Status 110001 / 110002 for
// a dimension below 1, 110005 / 110006 for a region outside the arrays.
void KYT_SPHERICAL_MOD(int xmaxdat, int ymaxdat, std::string_view title, std::string_view xlabel,
                       std::string_view ylabel, std::string_view zlabel, int xnumdat,
                       int ynumdat, const float xaxis[], const float yaxis[], int xstrelm,
                       int ystrelm, int xendelm, int yendelm, float x_beam, float y_beam,
                       float data[], int& status);

// The transformation [log] I(q)**a * q**b against [log] q**c.
struct Kyt1DTransform {
  int a = 1;  // 0 to 4
  int b = 0;
  bool log_i = false;
  int c = 1;
  bool log_x = false;
};
extern Kyt1DTransform KYT_1DTRANSFORM_VALUES;

// Applies T to elements XSTRELM..XENDELM of row YSTRELM of DATA (XMAXDAT
// wide) and then of XAXIS (q).  A logarithm of intensities is -30.0 unless
// both I and I**a * q**b are above 1.0e-30; a logarithm of q is -10.0
// unless |q| is above 1.0e-10.
void kyt_1d_transform(const Kyt1DTransform& t, int xmaxdat, int xstrelm, int ystrelm,
                      int xendelm, float xaxis[], float data[]);

// 1-D TRANSFORMS: a region of more than one row gives the warning "THE
// DATA IS NOT 1-D !" and changes nothing (a played macro ends there,
// kyt_item_refused); otherwise the form of the five
// values (kept for the run) and, after O.K., kyt_1d_transform.  CANCEL
// returns the user escape with nothing changed.  Status 110001 / 110002
// for a dimension below 1, 110005 / 110006 for a region outside the arrays.
void KYT_1DTRANSFORMS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, float xaxis[], const float yaxis[], float data[], int& status);
