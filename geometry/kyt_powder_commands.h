// The keyboard powder commands of the FIT menu: POWDER DIFFRACTION (a 1-D
// scan from the beam centre), R/THETA RE-BINNING (an azimuth by 2-theta or
// radius image) and RADIAL PROFILE (a profile about a typed centre, no
// geometry).  Each asks its questions at the console and writes its result,
// X axis, title and labels into the memory's arrays; the caller completes
// the memory's descriptor.
//
// The geometry values handed in (beam centre in pixels, pixel sizes and
// distance in metres, tilts in radians) and the polarisation settings are
// the caller's run values: POWDER DIFFRACTION and R/THETA RE-BINNING report
// them, may change them (CHANGE BEAM CENTRE AND/OR TILT VALUES, the
// polarisation questions) and leave the changes in place.
//
//   int bins = 0;
//   float step = 0.0f;
//   KYT_POWDERDIFFRACTION(nx, ny, 1, 1, nx, ny, xaxis, yaxis, data, mask, false,
//                         title, nx, xp, yp, distance, pol, factor, type, xc, yc,
//                         rot, tilt, 1.0f, bins, mxaxis, mdata, mvariances, step,
//                         mtitle, mxlabel, mzlabel, status);
#pragma once

#include <cstdint>
#include <string>

// The answers the three commands remember for the run.
struct KytPowderCommandsState {
  bool pd_change_geometry = false;
  bool pd_equal_angle = true;
  bool pd_spatial_distortion = false;
  bool pd_save_pds = true;
  bool rt_change_geometry = false;
  bool rt_equal_angle = true;
  bool rt_conserve_intensity = true;
  bool rt_first_call = true;
  float rt_maximum_radius = 0.0f;     // metres
  float rt_maximum_two_theta = 0.0f;  // radians
  float radial_x_centre = 0.0f;       // data coordinates
  float radial_y_centre = 0.0f;
};
extern KytPowderCommandsState KYT_POWDER_COMMANDS;

// POWDER DIFFRACTION: the common geometry report and questions, the
// polarisation questions, equal-angle or equal-radius steps, the tilted
// radial profile of the unmasked region (KYT_TILTRADIAL) into the first
// MAX_BINS values of MXAXIS, MDATA and (with VARIANCES_EXIST) MVARIANCES,
// the "Lorentz" correction, and for an equal-angle scan the optional PDS
// file; with spatial distortion taken into account the profile comes from
// KYT_SRADIAL.  Out: MXNUMDAT the number of bins (0 when no scan was made:
// no pixel reached a bin), MX_PIXEL_SIZE the step (radians or metres), the memory's title, X
// and Z labels.  Status (110000 + code): 1 XMAXDAT or MAX_BINS below 1, 2
// YMAXDAT below 1, 5 / 6 a bad X / Y region; an escape at a question
// returns it with the memory untouched.
void KYT_POWDERDIFFRACTION(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                           int yendelm, const float* xaxis, const float* yaxis,
                           const float* data, const std::uint8_t* mask, bool variances_exist,
                           const std::string& title, int max_bins, float& x_pixel_size,
                           float& y_pixel_size, float& sample_distance, bool& polarisation,
                           float& polarisation_factor, int& correction_type,
                           float& x_beam_centre, float& y_beam_centre, float& tilt_rotation,
                           float& tilt_angle, float detector_gain, int& mxnumdat, float* mxaxis,
                           float* mdata, float* mvariances, float& mx_pixel_size,
                           std::string& mtitle, std::string& mxlabel, std::string& mzlabel,
                           int& status);

// R/THETA RE-BINNING: the region re-binned (KYT_RTHETA2) into MXNUMDAT
// azimuth bins (first dimension, a full turn) by MYNUMDAT 2-theta or radius
// bins of the memory (MXMAXDAT by MYMAXDAT).  MXNUMDAT and MYNUMDAT are the
// defaults offered and the results; the first call of a run offers 180 and
// half the region's diagonal in pixels.  Out: the axes (azimuth bin centres
// in degrees; 2-theta in degrees or radius in millimetres), the steps
// MX_PIXEL_SIZE (radians) and MY_PIXEL_SIZE (radians or metres), title and
// labels.  Status (110000 + code): 1 XMAXDAT or MYMAXDAT below 1, 2
// YMAXDAT below 1, 5 / 6 a bad X / Y region.
void KYT_RTHETA(const std::string& title, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                int xendelm, int yendelm, const float* data, const std::uint8_t* mask,
                float& x_pixel_size, float& y_pixel_size, int mxmaxdat, int mymaxdat,
                float& sample_distance, bool& polarisation, float& polarisation_factor,
                int& correction_type, float& x_beam_centre, float& y_beam_centre,
                float& tilt_rotation, float& tilt_angle, int& mxnumdat, int& mynumdat,
                float* mxaxis, float* myaxis, float* mdata, float& mx_pixel_size,
                float& my_pixel_size, std::string& mtitle, std::string& mxlabel,
                std::string& mylabel, int& status);

// RADIAL PROFILE: asks the spacing (1.0 offered every time; 0.0 refused)
// and the centre (data coordinates, the last entered offered) and writes
// the radial profile of the unmasked region (MA_RADIAL, shared linearly
// between neighbouring bins) into XMAXDAT values of MXAXIS, MDATA and (with
// VARIANCES_EXIST) MVARIANCES.  The numerical library checks the arguments.
void KYT_RADIAL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                const float* xaxis, const float* yaxis, const float* data,
                const std::uint8_t* mask, bool variances_exist, float* mxaxis, float* mdata,
                float* mvariances, int& status);
