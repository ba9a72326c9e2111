// Powder rings drawn into images through the geometry of a flat, possibly
// tilted detector.
//
// The detector model shared by both routines: with the beam centre (Xc, Yc)
// in pixel coordinates, pixel (i, j) has its centre at
//   x = ((i - 0.5) - Xc) X_PIXEL_SIZE,  y = ((j - 0.5) - Yc) Y_PIXEL_SIZE
// (metres) on the detector.  Turned by minus the tilt rotation phi into the
// tilt frame, x' = x cos phi + y sin phi, y' = y cos phi - x sin phi, and
// with the detector tilted by tau about the y' axis, the pixel lies at
//   P = (x' cos tau, y', D + x' sin tau)
// seen from the sample, the third axis along the direct beam, D the sample
// distance; its scattering angle is 2theta = atan2(sqrt(Px^2 + Py^2), Pz).
// A pixel whose Pz is not positive lies behind the sample: it is on no
// powder ring.
//
//   KYT_ADDPOWDERRING(xmax, ymax, 1, 1, xmax, ymax, 100e-6f, 100e-6f, 512.0f, 512.0f,
//                     0.1f, 20.0f * kPi / 180.0f, 1000.0f, 200e-6f, 0.0f, 0.0f,
//                     data, status);
#pragma once

#include <string>

// Adds to the region XSTRELM..XENDELM by YSTRELM..YENDELM of DATA (XMAXDAT by
// YMAXDAT) one powder ring of 2-theta angle RING_TWO_THETA (radians): a
// Gaussian radial profile of height PEAK_INTENSITY on the ring's centre line
// and standard deviation RING_SIGMA (metres).  A pixel's distance from the
// ring is measured on the conic the ring makes on the tilted detector
// (radius D tan 2theta untilted); pixels beyond 5 standard deviations are
// not touched.  Pixel sizes and distance in metres, beam centre in pixels,
// tilts in radians.  Faults carry the numerical library's base: 20001 /
// 20002 a dimension below 1, 20005 / 20006 a bad X / Y region, 20021 a
// pixel size or RING_SIGMA not above 0; the data are then unchanged.
void KYT_ADDPOWDERRING(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, float x_pixel_size, float y_pixel_size, float x_beam_centre,
                       float y_beam_centre, float sample_distance, float ring_two_theta,
                       float peak_intensity, float ring_sigma, float tilt_rotation,
                       float tilt_angle, float* data, int& status);

// What a simulated powder image is made with: the output region (pixels),
// its pixel sizes and the geometry (metres, pixels, radians), and the
// polarisation correction.
struct KytRingImage {
  int x_start = 1, y_start = 1, x_end = 1, y_end = 1;
  float x_pixel_size = 100.0e-6f, y_pixel_size = 100.0e-6f;
  float sample_distance = 0.1f;
  float x_beam_centre = 0.0f, y_beam_centre = 0.0f;
  float tilt_rotation = 0.0f, tilt_angle = 0.0f;
  bool polarisation = false;
  float polarisation_factor = 0.99f;
};

// Sets every pixel of the output region of MDATA (XMAXDAT by YMAXDAT) to the
// scan (NUM_POINTS 2-theta values in degrees, strictly increasing, and their
// intensities) at the pixel's 2-theta, linearly interpolated (the first value
// below the scan, the last at or above its end), times cos^3 of the angle
// between the pixel's ray and the detector's normal (cos^3(2theta) on an
// untilted detector: the share of a flat pixel's solid angle) and, with
// polarisation P, times 0.5 ((1 + c) - P cos(2 psi) (1 - c)), c =
// cos^2(2theta), psi the azimuth of the pixel's ray about the beam.  A pixel
// behind the sample's horizon is set to 0.  Writes
// "INFO: Number of rows treated = ..." every 500 rows.  The region must lie
// in the array (20005 / 20006 otherwise); an empty region does nothing.
void kyt_simulate_rings(int num_points, const float* two_theta, const float* intensity,
                        const KytRingImage& image, int xmaxdat, int ymaxdat, float* mdata,
                        int& status);

// The "2-THETA TO RINGS" command: a powder image simulated in the memory
// from the 2-theta scan in the first row of the region of interest of the
// current data (2-theta in degrees in XAXIS).  Asks at the console the
// output region, pixel sizes, polarisation, distance, beam centre and tilt
// (in the order and units of its form), then fills the output region of
// MDATA (kyt_simulate_rings) and sets the memory's descriptor: defined size
// X-END by Y-END, that region as its ROI, axes k - 0.5, the scan's title,
// labels "X-direction" and "Y-direction", MEMORY_DEFINED true.  The values
// asked go back to the caller's variables.  A region that is not a row of at
// least three points gives four warning lines and changes nothing; a user
// escape at a question changes nothing; neither is an error.
void KYT_2THETATORINGS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const std::string& title, const std::string& xlabel,
                       const std::string& ylabel, const std::string& zlabel, const float* xaxis,
                       const float* yaxis, const float* data, float& sample_distance,
                       bool& polarisation, float& polarisation_factor, float& x_beam_centre,
                       float& y_beam_centre, float& tilt_rotation, float& tilt_angle,
                       bool& memory_defined, std::string& mtitle, std::string& mxlabel,
                       std::string& mylabel, std::string& mzlabel, int& mxnumdat, int& mynumdat,
                       int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, float* mxaxis,
                       float* myaxis, float* mdata, float& mx_pixel_size, float& my_pixel_size,
                       int& status);
