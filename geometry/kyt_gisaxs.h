// GISAXS projection: a strip of the image re-binned onto a scan along its
// first edge, symmetric about the beam centre.
//
// The user marks a quadrilateral (corners 1 to 4 in pixel coordinates,
// corner 5 equal to corner 1); edge 1, from corner 1 to corner 2, gives the
// projection direction phi.  Each pixel inside is placed at its distance p
// along that direction from the beam centre, corrected for the detector
// tilt along it (q = p D cos(tau_e) / (D + p sin(tau_e)), tau_e the tilt
// angle times cos(phi folded into -pi/2..pi/2 minus the tilt rotation)),
// and its extent q - h .. q + h (h the mean pixel size) is turned into the
// scan's coordinate and shared over the bins it overlaps.  Bin k covers
// k - 1 .. k in bin units with the beam centre on the boundary of bins
// nb / 2 and nb / 2 + 1; its axis value is (k - nb / 2 - 0.5) x bin size.
#pragma once

#include <cstdint>

// Scan types: 0 distance along the projection (bin size in metres, axis in
// millimetres), 1 2-theta (degrees), 2 Q (inverse nanometres), 3 D-spacing
// (Angstroms).
// In: USE_MASK leaves masked pixels out; beam centre (pixels), DISTANCE and
// WAVELENGTH (metres), tilt (radians); GEOMETRIC_CORRECTION multiplies every
// bin of a scan other than D-spacing by 1 / cos^3 of the 2-theta of its
// axis value (and the variances by its square); the data's declared size and
// the region's ends XENDELM, YENDELM (its starts are not used); the pixel
// sizes; the five corners; VARIANCES_WANTED; BIN_SIZE in the scan's unit;
// MAXOUT the declared size of the output arrays; NUM_BINS.
// Out: AXIS, SCAN (normalised by the summed weights where they are above
// 0), VARIANCE_SCAN (sum of share x value^2, not normalised), WEIGHTS;
// WORK_VALUE receives nb / 2.
// A pixel adds nothing when its interval is not finite, when it lies behind
// the sample's horizon along the direction (D + p sin(tau_e) not above 0),
// or, in a D-spacing scan, when its extent reaches the beam centre.
// Status (20000 + code; outputs untouched): 1 XMAXDAT or MAXOUT below 1,
// 2 YMAXDAT below 1, 5 NUM_BINS above MAXOUT or XENDELM above XMAXDAT, 6
// YENDELM above YMAXDAT.
void KYT_CAL_GISAXS(bool use_mask, int scan_type, float x_beam, float y_beam, float distance,
                    float wavelength, float tilt_rotation, float tilt_angle,
                    bool geometric_correction, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, const float* data, const std::uint8_t* mask,
                    float x_pixel_size, float y_pixel_size, const float* x_corners,
                    const float* y_corners, int unused, bool variances_wanted, float bin_size,
                    int maxout, int num_bins, int& work_value, float* axis, float* scan,
                    float* variance_scan, float* weights, int& status);
