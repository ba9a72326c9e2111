// Test support: images of calibrant rings on a flat detector, made from the
// experiment's geometry alone, for the calibration tests.
//
// Nothing here comes from the program's geometry code.  The detector is a
// plane at DISTANCE from the sample, first normal to the direct beam (the
// third axis) and met by it at the beam centre; it is then turned about an
// axis through the beam centre lying in its own plane, by the tilt angle,
// so that the side in the direction of the tilt rotation (measured from +X
// towards +Y) moves away from the sample.  A point of the detector is the
// beam-centre point plus its offsets along the two turned pixel axes, and
// its 2-theta is the angle between the vector from the sample to it and
// the beam.  A pixel's value is the mean over a 4 x 4 grid of points inside
// it of a flat background plus one Gaussian in 2-theta, of a given full
// width at half maximum and a height of its own, per d-spacing
// (optionally times the point's solid angle).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CalibrantSetup {
  int nx = 1024, ny = 1024;
  double pixel = 100.0e-6;         // metres, square pixels
  double distance = 0.15;          // metres
  double wavelength = 0.7e-10;     // metres
  double x_beam = 512.0;           // pixels from the corner of the first pixel
  double y_beam = 512.0;
  double tilt_rotation = 0.0;      // degrees
  double tilt_angle = 0.0;         // degrees
};

struct CalibrantRings {
  std::vector<double> d;           // d-spacings (metres)
  double fwhm = 0.1;               // degrees of 2-theta
  double height = 1000.0;
  // Each ring's height over HEIGHT, in the order of D (1 for a ring beyond
  // the list).
  std::vector<double> scale = {};
  // Each ring's full width at half maximum (degrees of 2-theta), in the
  // order of D, where it differs from FWHM (0 or beyond the list: FWHM): a
  // broad ring of another phase beside the calibrant's.
  std::vector<double> widths = {};
  double background = 10.0;
  // The rings as a real detector records them: each point's ring value
  // times the solid angle a small area there subtends at the sample, over
  // that of the same area at the beam centre, (distance / L)^3 for a point
  // L from the sample.  The background stays flat.
  bool solid_angle = false;
  // With POLARISED, the rings times the polarisation factor
  // 0.5 ((1 + c) - POLARISATION cos(2 chi) (1 - c)), c = cos^2(2-theta), chi
  // the azimuth of the scattered ray about the beam from +X towards +Y.
  bool polarised = false;
  double polarisation = 0.0;
};

// Silicon's first four rings at 150 mm on 400 x 400 pixels of 200 microns,
// 0.7 Angstroms, the centre off the pixel grid: the image a window's
// calibration is tried on.
struct CalibrantCase {
  CalibrantSetup setup;
  CalibrantRings rings;
};
inline CalibrantCase silicon_at_150mm() {
  CalibrantCase c;
  c.setup.nx = c.setup.ny = 400;
  c.setup.pixel = 200.0e-6;
  c.setup.distance = 0.15;
  c.setup.wavelength = 0.7e-10;
  c.setup.x_beam = 200.37;
  c.setup.y_beam = 199.71;
  c.rings.d = {3.1355e-10, 1.9201e-10, 1.6375e-10, 1.3577e-10};
  return c;
}

// 2-theta (radians) at the detector position (X, Y), in pixels from the
// corner of the first pixel (the centre of pixel i is at i - 0.5).
double calibrant_two_theta(const CalibrantSetup& s, double x, double y);

// 2-theta (radians) of the ring of d-spacing D.
double calibrant_ring_angle(const CalibrantSetup& s, double d);

// The image, NX x NY values, X fastest.
std::vector<float> calibrant_image(const CalibrantSetup& s, const CalibrantRings& rings);

// The point (pixels) at AZIMUTH (radians, from +X towards +Y about the beam
// centre) where 2-theta reaches TWO_THETA, found by halving.
std::array<double, 2> calibrant_ring_point(const CalibrantSetup& s, double two_theta,
                                           double azimuth);

// Six clicks (pixels) on the ring of d-spacing D, as a user makes them: at
// azimuths FIRST, FIRST + STEP, ... degrees (20, 80, ... 320 unless said
// otherwise: all round; a ring seen only in part is clicked where it
// shows), each moved off the ring by up to 1.5 pixels along and across it
// by a fixed pattern.
std::vector<std::array<double, 2>> calibrant_clicks(const CalibrantSetup& s, double d,
                                                    double first = 20.0, double step = 60.0);
// The same clicks as the answers of the click input: their number, then X
// and Y of each.
std::vector<std::string> calibrant_click_answers(const CalibrantSetup& s, double d,
                                                 double first = 20.0, double step = 60.0);

// Detectors the calibration tests share.
// 1024 x 1024 pixels of 100 microns at 300 mm, 0.18 Angstrom, the beam off
// the pixel grid at (512.37, 498.71), tilted 2 degrees towards 30 degrees.
CalibrantSetup calibrant_example_detector();
// A calibrant file the image does not quite bear out: silicon's first six
// d-spacings (metres), and rings of 0.1 degrees at them but for the fifth
// and sixth, 0.4 % wider.  No geometry fits all six rings.
struct CalibrantMisfit {
  std::vector<double> file;
  CalibrantRings rings;
};
CalibrantMisfit calibrant_misfit();
// 400 x 400 pixels of 200 microns at 50 mm, 0.7 Angstrom, untilted, the
// beam off the pixel grid at (200.37, 199.71).
CalibrantSetup calibrant_small_detector();
// 256 x 256 pixels of 800 microns at 250 mm, 0.7 Angstrom, the beam at
// (128.37, 127.71), tilted 2 degrees towards 30 degrees.
CalibrantSetup calibrant_coarse_detector();
// 2048 x 2048 pixels of 100 microns at 200 mm, 0.5 Angstrom, the beam at
// (1030.42, 1017.66), tilted 4.5 degrees towards -60 degrees.
CalibrantSetup calibrant_large_detector();

// A beam stop's shadow laid over IMAGE: every pixel whose centre lies
// within RADIUS pixels of the beam centre, or within HALF_WIDTH pixels of
// the arm (the half-line from the beam centre towards ARM_AZIMUTH degrees,
// from +X towards +Y), takes the value SHADOW.  With MASK not null the
// same pixels are set in it (1 for masked).
void calibrant_beam_stop(const CalibrantSetup& s, double radius, double arm_azimuth,
                         double half_width, float shadow, std::vector<float>& image,
                         std::vector<std::uint8_t>* mask = nullptr);

// Counting noise: each pixel's value, times COUNTS_PER_UNIT, taken as the
// mean of a Poisson count, replaced by a count drawn for it (divided again
// by COUNTS_PER_UNIT).  The same SEED gives the same image on every
// machine: the draws come from the standard's fully specified mt19937_64
// engine through this function's own conversions.
void calibrant_counting_noise(double counts_per_unit, unsigned seed, std::vector<float>& image);

// Zingers (cosmic-ray events) laid over IMAGE: COUNT clusters of 2 to 5
// pixels, each a path of pixels that touch (side or corner), placed at
// random wholly on the image; each pixel of a cluster gains HEIGHT times a
// factor drawn between LEAST and MOST.  The same SEED gives the same
// clusters on every machine (mt19937_64, this function's own
// conversions).
void calibrant_zingers(const CalibrantSetup& s, int count, double height, double least,
                       double most, unsigned seed, std::vector<float>& image);

// An independent refinement of the geometry, for judging what an image
// holds: the beam centre, distance, tilt rotation and tilt angle of START
// (its wavelength and pixel size fixed) refined by damped Gauss-Newton
// steps so that each point POINTS[i] (pixels) lies on the ring of 2-theta
// TWO_THETAS[i] (radians) of the 2-theta function above.  The residual of
// a point is its 2-theta error turned into pixels across the ring.
struct CalibrantPointFit {
  CalibrantSetup setup;     // the refined geometry
  double rms = 0.0;         // pixels
  // Standard errors of x_beam, y_beam (pixels), distance (metres), tilt
  // rotation and tilt angle (degrees) for points scattered by 1 pixel
  // across their rings: scale by the points' own scatter.
  std::array<double, 5> unit_errors = {};
};
CalibrantPointFit calibrant_fit_points(const CalibrantSetup& start,
                                       const std::vector<std::array<double, 2>>& points,
                                       const std::vector<double>& two_thetas);

// Every reflection of a cubic cell of side A (metres) that ALLOWED lets
// through, out to h^2 + k^2 + l^2 = MOST: one d-spacing per sum, largest
// first.  The lattice rules below are the ALLOWED of face-centred cells
// (rock salt, ceria, aluminium) and of diamond (silicon).
std::vector<double> cubic_reflections(double a, bool (*allowed)(int, int, int), int most);
bool face_centred(int h, int k, int l);
bool diamond(int h, int k, int l);
