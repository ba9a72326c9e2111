// The calculations behind the integration and cake forms: default bin
// counts, the largest radius of a region, the folding of the azimuth limits
// for the re-binner, the correction-type flag, and the cake computed into
// the memory with its axes, title and labels.  The forms themselves show
// these values and take the user's answers.
//
//   int status = ST_GOOD();
//   const int na = kyt_cake_azimuth_bins(start, end);   // about 1 degree each
//   kyt_cake_calculate(cake, {1, 20.0f, false, nr, na}, status);   // a 2-theta cake
#pragma once

#include <cstdint>
#include <string>

// Number of azimuth bins of about 1 degree each for the region from
// START_AZIMUTH to END_AZIMUTH (radians): the start brought once into
// -pi..pi, the end taken anticlockwise after it (equal limits give a full
// circle), the span in degrees rounded half away from zero, at least 1.
int kyt_cake_azimuth_bins(float start_azimuth, float end_azimuth);

// Number of radial bins of about one pixel each from INNER_LIMIT to
// OUTER_LIMIT (metres): the span over the smaller pixel size, rounded half
// away from zero, at least 1.
int kyt_cake_radial_bins(float inner_limit, float outer_limit, float x_pixel_size,
                         float y_pixel_size);

// True when azimuth limits START to END (radians), a whole turn or more
// apart, have folded to a SPAN of none: the rounding of degrees to radians
// can put the start a hair past -pi, so that -180 to 180 degrees fold to the
// same angle.  They ask for the whole turn.  (Limits given equal stay equal:
// their bins have no width and take nothing.)
bool kyt_cake_whole_turn(float start_azimuth, float end_azimuth, float span);

// The azimuth limits as the re-binner takes them: the start brought into
// -pi..pi by whole turns, the end moved by whole turns until it lies after
// the start and at most one turn after it (a whole turn where limits a
// whole turn apart fold to the same angle).  Limits that are not finite
// are passed on.
void kyt_cake_fold_azimuths(float start_azimuth, float end_azimuth, float& folded_start,
                            float& folded_end);

// The geometric correction type as the forms show it: 0 "NO", 1 "YES"; any
// other type writes "PANIC: The type of Lorentz/geometrical correction is
// unknown" and leaves APPLY as it was.
void kyt_correction_flag(int correction_type, bool& apply, int& status);

// The defaults of the 1-D integration form for the region, taken to its
// outer edges (pixel i covers the pixel coordinates i - 1 to i, so its
// corners lie at XSTRELM - 1, XENDELM and YSTRELM - 1, YENDELM):
// MAXIMUM_ANGLE the largest 2-theta (radians) of the region seen through the
// tilted detector (TILT_ROTATION, TILT_ANGLE in radians), at most 90
// degrees, the top of the form's range, which it also is when part of the
// region lies at or behind the sample's horizon; OUTER_LIMIT its
// tilt-corrected radius DISTANCE tan(MAXIMUM_ANGLE) (metres); NUM_BINS the
// largest distance in the detector plane from the beam centre to a corner
// over the smaller pixel size, rounded half away from zero, within
// 1..XMAXDAT.
void kyt_integrate_defaults(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                            float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                            float distance, float tilt_rotation, float tilt_angle,
                            float& outer_limit, int& num_bins, float& maximum_angle);

// What the cake command works on, as the cake menu hands it over: the
// current data (in), the geometry, corrections and region (in/out, as the
// forms leave them), the memory the cake goes into and the return flag
// (out).  The references are the caller's own variables, which the
// routines write; the memory arrays are declared XMAXDAT x YMAXDAT and the
// beam centre is in data coordinates of the axes.
struct KytCakeArgs {
  // The current data.
  const std::string& title;
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* data;
  const std::uint8_t* mask;
  const float* x_axis;
  const float* y_axis;
  // The geometry (the geometry form may change it) and the corrections.
  float& x_pixel_size;
  float& y_pixel_size;
  float& sample_distance;
  float& wavelength;
  bool& correct_polarisation;
  float& polarisation;
  int& correction_type;
  float& x_beam;
  float& y_beam;
  // The region: azimuths in radians, limits in metres.
  float& start_azimuth;
  float& end_azimuth;
  float& inner_limit;
  float& outer_limit;
  float& tilt_rotation;
  float& tilt_angle;
  // The memory.
  bool& memory_defined;
  int& memory_xnum;
  int& memory_ynum;
  float* memory_x_axis;
  float* memory_y_axis;
  float* memory_data;
  int& memory_xstrelm;
  int& memory_ystrelm;
  int& memory_xendelm;
  int& memory_yendelm;
  float& azimuth_width;
  float& radial_width;
  std::string& memory_title;
  std::string& memory_x_label;
  std::string& memory_y_label;
  // 0 when the cake was made, -1 when the user cancelled.
  int& retflag;
};

// How the cake form asks for the region to be re-binned: the scan type
// (0 radial, 1 2-theta, 2 Q, 3 D-spacing), the largest D-spacing, whether
// the total intensity is conserved, and the numbers of bins.
struct KytCakeBins {
  int scan_type;
  float maximum_d;
  bool conserve_intensity;
  int num_radial;
  int num_azimuthal;
};

// The checks at the entry of the cake routines: a bad STATUS recorded, the
// dimensions and region of CAKE (110001, 110002, 110005, 110006), all with
// "Subroutine KYT_CAL_CAKE V0.16"; true when the routine is to return.
bool kyt_cake_bad_entry(const KytCakeArgs& cake, int& status);

// Re-bins the region of CAKE into its memory as a cake of NUM_RADIAL x
// NUM_AZIMUTHAL bins of BINS (KYT_CAL2_CAKE with the folded azimuth limits
// and the beam centre converted from data to pixel coordinates on the
// axes), then fills the memory's axes (radial bin centres in millimetres,
// degrees, Q or D-spacing; azimuth bin centres in degrees), title (TITLE
// trimmed with the scan type's suffix, cut to 80 characters) and labels,
// defined size NUM_RADIAL x NUM_AZIMUTHAL and region 1, 1, NUM_RADIAL,
// NUM_AZIMUTHAL.  AZIMUTH_WIDTH and RADIAL_WIDTH return the bin widths;
// nothing else of CAKE is changed (the return flag neither).  Status:
// 110001 / 110002 for a dimension below 1, 110005 / 110006 for a bad
// region, the re-binner's faults, 11002 when the work array cannot be had.
void kyt_cake_calculate(KytCakeArgs& cake, const KytCakeBins& bins, int& status);
