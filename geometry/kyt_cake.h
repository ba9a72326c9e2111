// Cake and scan re-binning: the integration at the heart of every 1-D scan,
// cake and file-series integration.
//
// KYT_CAL2_CAKE distributes every unmasked pixel of the region of interest
// over a grid of output bins: radial coordinate (radius, 2-theta, Q or
// D-spacing) along the first dimension, azimuth along the second.  Each
// pixel is a disc of the area of a mean-sized square pixel; its radial and
// azimuthal extents in bin units are shared over the bins they overlap and
// the two fractions multiplied.  When the azimuths span a whole turn or
// more (a span a hair short of a turn, from the rounding of its limits,
// included) the turn has no ends: the part of a pixel's azimuthal extent
// beyond the start or the end of the turn goes to the bins at the other
// end, so that no pixel on the seam loses a share.  The detector tilt is allowed for in the
// radius, the beam polarisation optionally corrected, bins normalised by
// their summed fraction (or the weighted sums kept, conserving intensity) and
// a 2-theta or Q scan optionally corrected from a flat detector to a
// detector on a 2-theta arm, each pixel by the obliquity of its own ray.
//
// Speed: the per-pixel geometry (which pixel feeds which bin with what
// fraction, its polarisation factor and its geometric correction) is built
// once into a pixel-to-bin map and kept, both factors folded into each
// pixel's weights; a
// further image with the same geometry, region, mask contents, scan type,
// limits, bin counts and corrections is re-binned by one pixel-ordered pass
// over the map, in parallel, summing in double precision in an order that
// does not depend on the number of threads.  Any change of those inputs, a
// changed mask byte included, rebuilds the map.
//
//   int status = ST_GOOD();
//   float azimuth_width, radial_width, start;
//   KYT_CAL2_CAKE(nx, ny, 1, 1, nx, ny, data, mask, false, 1, 20.0f,
//                 1e-4f, 1e-4f, 0.2f, 1e-10f, xc, yc, 0.0f, 360.0f,
//                 0.0f, 0.14f, 0.0f, 0.0f, nbins, 1, false, 0.0f, 0,
//                 nbins, 1, nbins, 1, azimuth_width, radial_width, start,
//                 work, scan, status);
#pragma once

#include <cstddef>
#include <cstdint>

// Scan types of the radial coordinate.
inline constexpr int kScanRadial = 0;    // radius, metres
inline constexpr int kScanTwoTheta = 1;  // 2-theta, radians
inline constexpr int kScanQ = 2;         // Q, inverse nanometres
inline constexpr int kScanD = 3;         // D-spacing, Angstroms

// Re-bins the region XSTRELM..XENDELM, YSTRELM..YENDELM of DATA (declared
// XMAXDAT x YMAXDAT, X fastest) into OUT: radial bin k (1..NUM_RADIAL) along
// the first dimension, azimuth bin j (1..NUM_AZIMUTHAL) along the second.
//   MASK                 one byte per element, bit 0 set for masked (skipped);
//                        may be null for no mask
//   CONSERVE_INTENSITY   true: OUT keeps the weighted sums and WORK the summed
//                        fractions; false: each bin is divided by its summed
//                        fraction (0.0 where that is 0.01 or less)
//   SCAN_TYPE            kScanRadial .. kScanD
//   MAXIMUM_D            largest D-spacing of a D-spacing scan (Angstroms)
//   pixel sizes, DISTANCE, WAVELENGTH in metres; beam centre in pixel
//   coordinates (pixel i covers i-1 to i); azimuths and tilt in radians
//   (azimuth anticlockwise from +X); INNER_LIMIT, OUTER_LIMIT tilt-corrected
//   radii in metres, both inclusive
//   CORRECT_POLARISATION, POLARISATION  divide each pixel by
//                        0.5 ((1 + c) - P cos(2 psi) (1 - c)), c = cos^2 2-theta,
//                        psi the azimuth of the pixel's ray about the beam (the
//                        detector-plane azimuth when untilted); the azimuth
//                        bins follow the azimuth in the detector plane
//   CORRECTION_TYPE      1: in a normalised 2-theta or Q scan divide each pixel
//                        by cos^3 of the angle between its ray and the
//                        detector's normal (cos^3 2-theta when untilted)
//   XMAXOUT, YMAXOUT, XMAXWORK, YMAXWORK  declared dimensions of OUT and WORK
// Out: AZIMUTH_WIDTH (radians) and RADIAL_WIDTH (unit of the scan type) of a
// bin; START_VALUE the start of the radial coordinate (inner 2-theta for
// radial and 2-theta scans, Q of the inner limit, D-spacing of the outer
// limit); OUT and WORK over 1..NUM_RADIAL x 1..NUM_AZIMUTHAL only.
// Writes the start line, a progress line every 300 rows and, with the
// polarisation correction, the smallest factor met.
// Status (110000 + code; nothing written): 1 / 2 a dimension below 1; 5 / 6
// a bad region, NUM_RADIAL beyond the work array, the data or the output's
// first dimension / NUM_AZIMUTHAL beyond the work array, the data or the
// output's second dimension; 45 a start azimuth outside -pi..pi; 13 a start
// azimuth after the end; 17 a scan type outside 0..3; 1002 the map could
// not be held in memory (or the data array has 2^32 elements or more).
// Returns at once on a bad status.
void KYT_CAL2_CAKE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const std::uint8_t* mask, bool conserve_intensity,
                   int scan_type, float maximum_d, float x_pixel_size, float y_pixel_size,
                   float distance, float wavelength, float x_beam, float y_beam,
                   float start_azimuth, float end_azimuth, float inner_limit, float outer_limit,
                   float tilt_rotation, float tilt_angle, int num_radial, int num_azimuthal,
                   bool correct_polarisation, float polarisation, int correction_type,
                   int xmaxout, int ymaxout, int xmaxwork, int ymaxwork, float& azimuth_width,
                   float& radial_width, float& start_value, float* work, float* out, int& status);

// How the last call of KYT_CAL2_CAKE obtained its pixel-to-bin map: true
// when it was built afresh, false when the kept one was reused.  For tests
// and benchmarks.
bool kyt_cake_map_was_built();

// Marks the kept pixel-to-bin map out of date, as a new geometry does (the
// next call builds a new one in the memory of the old).  For benchmarks
// that time the first image of a geometry.
void kyt_cake_map_clear();

// The bytes of the kept pixel-to-bin map that a further image reads (0 when
// none is kept).  For benchmarks.
std::size_t kyt_cake_map_bytes();
