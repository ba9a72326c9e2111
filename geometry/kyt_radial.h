// Radial profiles and radius-azimuth images from the beam centre, and the
// intensity corrections of the keyboard powder-diffraction commands.
//
// The pixel model is that of the cake re-binning (kyt_cake.h): offsets of
// the pixel centre from the beam centre, rotated by minus the tilt rotation
// to X', Y'; tilt-corrected radius R = D sqrt((Y'^2 + X'^2 cos^2 t) /
// (D + X' sin t)^2); each pixel a disc of radius r = sqrt(1/pi) (X pixel
// size + Y pixel size) / 2 whose extent in bin units is shared over the bins
// it overlaps.  A pixel with D + X' sin t not above 0 lies behind the
// sample's horizon and adds nothing.  Both routines here start their radial
// bins at the beam centre: bin k covers (k - 1) w to k w.
//
//   int status = ST_GOOD();
//   int filled = 0;
//   KYT_TILTRADIAL(nx, ny, 1, 1, nx, ny, data, mask, true, xc, yc, 0.0f, 0.0f,
//                  1e-4f, 1e-4f, 0.2f, false, 0.0f, 0, true, 0.0005f, nmax,
//                  filled, axis, profile, variances, work, status);
//   KYT_LORENTZ(1, true, nmax, filled, axis, profile, variances, status);
#pragma once

#include <cstdint>

// Re-bins the unmasked pixels of the region into an equal-radius (bin width
// in metres) or, with EQUAL_ANGLE, equal-2-theta (radians) profile from the
// beam centre, with the optional polarisation correction (factor P).
// Out: NUM_FILLED, the last bin reached (at most NMAX); AXIS the bin
// centres in millimetres or degrees; PROFILE each bin's intensity per unit
// of summed fraction (0.0 where that is 0.01 or less); with
// ESTIMATE_VARIANCES, VARIANCES the sample variance (summed fraction above
// 1), the intensity itself (above 0.01 up to 1) or 0.0.  WORK (NMAX reals)
// returns the summed fractions.  With CORRECTION_TYPE 1 ("partial powder")
// each pixel is divided by cos^3 of the angle between its ray and the
// detector's normal before it is binned (cos^3 2-theta on an untilted
// detector), for both kinds of profile; the polarisation factor takes the
// azimuth of the pixel's ray about the beam.
// Writes the start lines, progress every 300 rows and, with polarisation,
// the smallest factor met.
// Status (110000 + code, no array touched): 1 XMAXDAT or NMAX below 1,
// 2 YMAXDAT below 1, 5 / 6 a bad X / Y region.
void KYT_TILTRADIAL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, const std::uint8_t* mask, bool estimate_variances,
                    float x_beam, float y_beam, float tilt_rotation, float tilt_angle,
                    float x_pixel_size, float y_pixel_size, float distance,
                    bool correct_polarisation, float polarisation, int correction_type,
                    bool equal_angle, float bin_width, int nmax, int& num_filled, float* axis,
                    float* profile, float* variances, float* work, int& status);

// Asks on the terminal whether to correct for the beam polarisation, the
// polarisation factor (when yes; -1.0 to 1.0) and the type of "Lorentz"
// correction (0 none, 1 partial powder), each with the current value as
// default.  Status: 110017 for a correction type outside 0..1 on entry; a
// user escape or the end of input at a question returns at once with it.
void KYT_INP_POLARISATION(bool& correct_polarisation, float& polarisation, int& correction_type,
                          int& status);

// The "partial powder" correction of a 2-theta profile (AXIS in degrees):
// with CORRECTION_TYPE 1 each of the NUM_BINS intensities is multiplied by
// 1 / cos^3(2-theta) and, with VARIANCES_PRESENT, each variance by the
// square of that; type 0 changes nothing.  Status 110001 for NMAX below 1,
// 110005 for NUM_BINS outside 1..NMAX (nothing changed).
void KYT_LORENTZ(int correction_type, bool variances_present, int nmax, int num_bins,
                 const float* axis, float* profile, float* variances, int& status);

// Re-bins the region into an azimuth-by-radius image: OUT(j, k), azimuth bin
// j = 1..NUM_AZIMUTHAL (first dimension, a full turn anticlockwise from +X,
// wrapping round) by radial bin k = 1..NUM_RADIAL from the beam centre
// (radius up to MAXIMUM_RADIUS metres or, with TWO_THETA_IMAGE, 2-theta up
// to MAXIMUM_TWO_THETA radians).  WORK(j, k) returns the summed fractions.
// Without CONSERVE_INTENSITY each bin is divided by its summed fraction
// (0.0 where that is 0.01 or less), and in a 2-theta image with
// CORRECTION_TYPE 1 each pixel is first divided by cos^3 of the angle
// between its ray and the detector's normal (cos^3 2-theta untilted).  The
// polarisation factor takes the azimuth of the pixel's ray about the beam.  A pixel whose
// disc spans many turns (very near the centre) credits whole turns at once.
// Status (110000 + code; nothing written): 1 / 2 a dimension below 1; 5 / 6
// a bad X / Y region, or NUM_AZIMUTHAL / NUM_RADIAL beyond the work or the
// output array's first / second dimension.
void KYT_RTHETA2(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, const std::uint8_t* mask, bool conserve_intensity,
                 bool two_theta_image, float x_beam, float y_beam, float tilt_rotation,
                 float tilt_angle, float x_pixel_size, float y_pixel_size, float distance,
                 bool correct_polarisation, float polarisation, int correction_type,
                 float maximum_two_theta, float maximum_radius, int xmaxout, int ymaxout,
                 int num_azimuthal, int num_radial, int xmaxwork, int ymaxwork, float* work,
                 float* out, int& status);
