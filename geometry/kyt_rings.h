// Powder rings: measured coordinates on calibrant rings and the fits of the
// experiment geometry, the polarisation factor and the tilt to them.
//
// Units: metres and radians.  Positions on the detector are measured from
// the corner of its first pixel: the centre of pixel (x, y) lies at
// ((x - 0.5) * X pixel size, (y - 0.5) * Y pixel size); a beam centre of c
// pixels is c times the pixel size.
//
// The geometry of a ring: the direct beam runs along the third axis from the
// sample at the origin; a detector at distance D is tilted by the angle tau
// about an axis in its plane, so that it lies further from the sample in the
// direction rho (from +X towards +Y).  A point (u, v) of the detector in the
// tilt frame (u along rho) lies at (u cos tau, v, D + u sin tau), and on the
// cone of a ring of angle 2-theta (T = tan 2-theta) when
//   u^2 cos^2 tau + v^2 = T^2 (D + u sin tau)^2.
// The residual of a coordinate is
//   S - D T,  S = sqrt(v^2 + u^2 (cos^2 tau - T^2 sin^2 tau) - 2 D T^2 sin tau u),
// zero on the ring and positive outside it.
//
// The ring store DRAV_KYT_COMRINGS is filled by KYT_FINDRINGS (the caller
// passes its tables) and read by the fits, which work on it in place: the
// rejection of outlying coordinates moves and drops entries.  The fits hand
// their settings to their model functions through DRAV_KYT_CONTROLPOWDER.
// One fit must end before another starts.
//
//   KYT_FINDRINGS(false, nx, ny, 1, 1, nx, ny, data, mask, px, py, xc, yc, 15, 4,
//                 radii, h, 90, false, kKytMaxRingCoordinates, rings.N,
//                 &rings.X[0][0], &rings.Y[0][0], &rings.W[0][0], &rings.A[0][0], status);
//   KYT_FITCALIBRANT(false, 15, 4, d, false, 1.0f, true, 4.0f, true, true, false, true,
//                    distance, wavelength, xc, yc, rotation, angle, rms, status);
#pragma once

#include <cstdint>

// Capacity of the ring store.
inline constexpr int kKytMaxRings = 15;
inline constexpr int kKytMaxRingCoordinates = 360;

// What the search of one ring saw in its sections, for the messages that
// say why a ring gave too few coordinates: SECTIONS searched; MASKED left
// out because masked pixels took a large share of one of their radial
// bins; NO_PEAK whose profile held pixels and gave no coordinate; BRIGHT
// whose brightest pixel stands far above all the others of the section and
// above each of its neighbours in the image (a hot pixel rules such a
// profile; a sharp ring runs on into a neighbour).  CLUSTERS of the
// sections give no coordinate because a small bright cluster of pixels (a
// zinger, a hot pixel) far above the ring's own level there rules them;
// LEVEL is the ring's own level (the bin of the median over the sections
// of their radial profiles standing highest above the background's trend
// under that profile, in the image's units) and BACKGROUND the trend there
// (the profile's lower convex hull).  INSIDE and OUTSIDE
// count the sections whose band held another peak apart from the ring's
// (another phase's ring), inside and outside it, left out of the ring's
// coordinate; INSIDE_OFFSET and OUTSIDE_OFFSET are the median offsets
// (metres) of those peaks from the ring's.  BESIDE counts the sections
// whose band held another peak, however weak, left out of the ring's
// coordinate or seen beside it (the nearest one in each), and
// BESIDE_OFFSET is their median offset (metres) from the ring's peak.
struct KytRingCensus {
  int sections = 0;
  int masked = 0;
  int no_peak = 0;
  int bright = 0;
  int clusters = 0;
  float level = 0.0f;
  float background = 0.0f;
  int inside = 0;
  float inside_offset = 0.0f;
  int outside = 0;
  float outside_offset = 0.0f;
  int beside = 0;
  float beside_offset = 0.0f;
};

// The ring store.  Element [j][i] is coordinate i + 1 of ring j + 1.
struct KytComRings {
  int N[kKytMaxRings] = {};                               // coordinates per ring
  float X[kKytMaxRings][kKytMaxRingCoordinates] = {};     // metres
  float Y[kKytMaxRings][kKytMaxRingCoordinates] = {};     // metres
  float W[kKytMaxRings][kKytMaxRingCoordinates] = {};     // intensity; -1.0 rejected
  float D[kKytMaxRings] = {};                             // d-spacing (metres)
  float A[kKytMaxRings][kKytMaxRingCoordinates] = {};     // azimuth (radians)
  float R[kKytMaxRings] = {};                             // ring radius (metres)
  KytRingCensus census[kKytMaxRings] = {};                // what each ring's search saw
};
extern KytComRings DRAV_KYT_COMRINGS;

// Settings of the current ring fit, written by the fit drivers just before
// they fit and read by their model functions.
struct KytControlPowder {
  int num_rings = 0;       // rings in the current fit
  bool weighted = false;   // weighting flag (every caller passes false)
  float gain = 1.0f;       // detector gain
  // Which rings and coordinates take part in the current fit: a ring whose
  // 2-theta is undefined at the start, or a coordinate whose residual is
  // not finite there, is left out so that the fit never sees a NaN.
  bool ring_in_fit[kKytMaxRings] = {};
  bool in_fit[kKytMaxRings][kKytMaxRingCoordinates] = {};
};
extern KytControlPowder DRAV_KYT_CONTROLPOWDER;

// Residual (metres) of the point (X, Y) for a ring of T = tan(2-theta) under
// the geometry (XC, YC, D, ROTATION, ANGLE); see the header comment.  NaN
// when no cone of that angle reaches the point.
double kyt_ring_residual(double x, double y, double xc, double yc, double distance,
                         double rotation, double angle, double t);

// The distance from the beam centre of the point at AZIMUTH (radians, from
// +X towards +Y) of the ring of T = tan(2-theta) under the tilt (ROTATION,
// ANGLE), as a multiple of D T, its radius on an untilted detector: the
// cone-plane intersection above solved along the azimuth,
//   1 / (sqrt(1 - c^2 sin^2 tau) - T c sin tau),  c = cos(azimuth - rho);
// exactly 1.0 for a tilt angle of 0, and 0.0 in a direction in which the
// cone does not meet the detector.
double kyt_ring_scale(double azimuth, double rotation, double angle, double t);

// The point (X, Y, metres) at AZIMUTH of the ring of T = tan(2-theta)
// predicted about the beam centre (X_BEAM, Y_BEAM) under the tilt
// (ROTATION, ANGLE), moved OFFSET metres further out along the azimuth:
// RADIUS (D T, the ring's radius on an untilted detector) times
// kyt_ring_scale there, plus OFFSET, from the beam centre.  False, leaving
// X and Y alone, where the cone does not meet the detector in that
// direction, or where the offset takes the point to the beam centre or
// through it.
bool kyt_ring_point(double azimuth, double x_beam, double y_beam, double radius, double t,
                    double rotation, double angle, double offset, double& x, double& y);

// ------------------------------------------------------------ ring coordinates

// Measures up to MAXC coordinates on each of rings 1..NUM_RINGS of the data
// region: ring j is searched in the annulus RADII(j) -/+ HALF_WIDTH about the
// beam centre (XC, YC), cut into SECTIONS azimuthal sections, each giving at
// most one coordinate (the centre of gravity of its background-subtracted
// radial profile).  The tables N (per ring) and X, Y, W, A (MAXC per ring,
// ring after ring) receive the coordinates, intensities and section
// azimuths.  Each radial bin of a section's profile is the mean of its
// unmasked pixels.  Bins of which masked pixels take over half (a mask's
// edge across the annulus) cut the profile back to the bins about the
// band's middle clear of them and of their neighbours, as many either
// side; the section is left out when less than a third of its bins
// remain.  INTEGRATED selects the integrated intensity instead of the
// peak mean.  With FULL_INFO the progress and counts are written.  Status
// 110000 + 1 (XMAXDAT below 1 or MAXC below 5), 2, 5, 6 (the region), 17
// (SECTIONS below 4 or above MAXC, also written to the console), 21 / 22 (a
// pixel size not above 0); memory failures come back as the status of the
// allocation.  A ring without coordinates is not a fault.
void KYT_FINDRINGS(bool full_info, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, const float* data, const std::uint8_t* mask,
                   float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                   int max_rings, int num_rings, const float* radii, float half_width,
                   int sections, bool integrated, int maxc, int* n, float* x, float* y, float* w,
                   float* a, int& status);

// The search of KYT_FINDRINGS along rings predicted round a tilted
// detector: in section s the annulus of ring j lies about RADII(j) times
// kyt_ring_scale of the section's middle azimuth for TAN_TWO_THETA(j) under
// (TILT_ROTATION, TILT_ANGLE), and is HALF_WIDTHS(j) wide either side, with
// bins about one pixel wide.  With a tilt angle of 0 and one half-width for
// all rings the coordinates are exactly those of KYT_FINDRINGS.  A section
// in which the cone does not meet the detector gives no coordinate.
// Messages and status as KYT_FINDRINGS.
//
// With FIT_PEAKS each section's peak is placed by a fit rather than the
// centre of gravity alone, made in 2-theta: the section's profile is taken
// along its middle azimuth at the 2-theta of each bin under the prediction
// (the distance RADII(j) / TAN_TWO_THETA(j) and the tilt), each bin divided
// by the relative solid angle of the detector there (1 / L^3 for a point L
// from the sample) and, with POLARISATION given, by the polarisation factor
// 0.5 ((1 + c) - P cos(2 azimuth) (1 - c)), c = cos^2(2-theta); a linear
// background is removed, and a Gaussian in 2-theta, a straight line and,
// at their predicted offsets, Gaussians of the same width for the other
// rings of the call whose bands lie near are fitted to it.  The coordinate
// lies where the fitted peak's 2-theta meets the section's middle azimuth.
// So a ring broad in 2-theta is measured where it lies, not pulled inwards
// by its skew in radius and by the intensity falling outwards.  On a
// tilted detector each pixel enters its section's profile at the radius
// the predicted ring family gives it at the section's middle azimuth (its
// radius times kyt_ring_scale there over kyt_ring_scale at its own
// azimuth), so that a section the image cuts, which holds the pixels of
// one side of it only, is not placed off the ring by the change of the
// ring's radius across it.  A section
// whose profile holds no peak the fit can stand by (one whose height is not
// five times its standard error: noise alone) gives no coordinate.  In
// integrated-intensity mode FIT_PEAKS changes nothing.
//
// With CENSUS given, what each ring's search saw goes into CENSUS(j), and
// a peak of another ring beside the ring's own in a section's band (one
// falling to a valley between them) is cut off the section's profile.
// The first HAND_PLACED rings' bands lie about rings the user clicked or
// marked, as wide as their search allows: where a quarter or more of a
// ring's sections show a weaker peak near an end of its band (a
// harmonic's, another phase's ring), that end is cut off every section's
// profile, so that the peak neither lifts the background's trend nor
// pulls the ring's place.  A predicted band keeps it (a broad neighbour's
// flank there, which the prediction leaves out, would cut the ring's own
// peak short).
void kyt_find_predicted_rings(bool full_info, int xmaxdat, int ymaxdat, int xstrelm,
                              int ystrelm, int xendelm, int yendelm, const float* data,
                              const std::uint8_t* mask, float x_pixel_size, float y_pixel_size,
                              float x_beam, float y_beam, float tilt_rotation, float tilt_angle,
                              int num_rings, const float* radii, const float* tan_two_theta,
                              const float* half_widths, int sections, bool integrated, int maxc,
                              int* n, float* x, float* y, float* w, float* a, int& status,
                              bool fit_peaks = false, const float* polarisation = nullptr,
                              KytRingCensus* census = nullptr, int hand_placed = 0);

// The profile analysis of one ring (see KYT_FINDRINGS): NUM_BINS radial bins
// across the annulus, the two profile work arrays PROFILE_DIM by SECTIONS.
// Writes NUMBER and the first NUMBER entries of X, Y, W, A.  Status as
// KYT_FINDRINGS, and 110017 for NUM_BINS outside 1..PROFILE_DIM.
void KYT_RINGCOORDS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, const std::uint8_t* mask, float x_pixel_size,
                    float y_pixel_size, float x_beam, float y_beam, float radius, float half_width,
                    int sections, bool integrated, int maxc, int profile_dim, int num_bins,
                    float* sums, float* weights, int& number, float* x, float* y, float* w,
                    float* a, int& status);

// ------------------------------------------------------------ drawing

// Marks the N(j) coordinates (metres) of each of rings 1..NUM_RINGS at
// their pixel positions (size 1.0) and updates the display.  X and Y hold
// MAX_COORDINATES per ring, ring after ring.  Status 110001
// (MAX_COORDINATES below 1), 110002 (MAX_RINGS below 1), 110006
// (NUM_RINGS outside 1..MAX_RINGS).
void KYT_TILTDISPLAY(float x_pixel_size, float y_pixel_size, int max_coordinates, int max_rings,
                     int num_rings, const int* n, const float* x, const float* y, int& status);

// Draws over the displayed image, in line type 1, width 1.0 and COLOUR,
// the ring of T = tan(2-theta) predicted about the beam centre (X_BEAM,
// Y_BEAM, metres) under the tilt (ROTATION, ANGLE) as the tilted detector
// sees it, the section of the ring's cone with the detector, moved OFFSET
// metres out along each azimuth (a side of a search band, OFFSET the
// band's half-width, negative inside): the points of kyt_ring_point round
// the whole azimuth, RADIUS the ring's radius on an untilted detector,
// each coordinate over its own pixel size.  The curve is broken where the
// cone does not meet the detector or the point would lie at or through
// the beam centre; far beyond the image it is cut back along the azimuth
// it runs out on.  The display is not updated.
void kyt_draw_predicted_ring(float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                             float radius, float t, float rotation, float angle, float offset,
                             int colour, int& status);

// ------------------------------------------------------------ calibrant fit

// Refines beam centre, distance, wavelength, tilt rotation and tilt angle
// (those whose REFINE flag is set) on rings 1..NUM_RINGS of
// DRAV_KYT_COMRINGS with the d-spacings D_SPACINGS (metres); with REJECT,
// drops the coordinates lying more than REJECT_LIMIT standard deviations
// outside their ring and refits.  The tilt rotation comes back in -pi..pi.
// RMS is the root-mean-square residual (metres) of the last fit, -1.7e38
// when undetermined.  Status 110001 (MAX_RINGS not above 0), 119999 (no
// coordinates to fit, "ERROR: There are no coordinates to fit !", geometry
// of the last successful refinement).  A failed fit is a warning only.
// With RUNS not null, a run of the fit that stops short writes nothing:
// RUNS counts such runs and gets the result code of the fit's last run, for
// the caller to report (the calibrant refinement says whether it recovered).
struct KytFitRuns {
  int stopped_short = 0;  // runs whose result code was above 0
  int last_result = 0;    // the result code of the last run
};
void KYT_FITCALIBRANT(bool full_info, int max_rings, int num_rings, const float* d_spacings,
                      bool weighted, float gain, bool reject, float reject_limit,
                      bool refine_beam, bool refine_distance, bool refine_wavelength,
                      bool refine_tilt, float& distance, float& wavelength, float& x_beam,
                      float& y_beam, float& tilt_rotation, float& tilt_angle, float& rms,
                      int& status, KytFitRuns* runs = nullptr);

// One refinement (two runs of MA_MODELFIT); see KYT_FITCALIBRANT.  A ring
// whose wavelength is not below twice its d-spacing is left out with a
// warning naming it; a coordinate whose residual is not finite at the start
// values is left out.
void KYT_LSQCALIBRANT(bool full_info, int max_rings, int num_rings, const float* d_spacings,
                      bool weighted, float gain, bool refine_beam, bool refine_distance,
                      bool refine_wavelength, bool refine_tilt, float& distance,
                      float& wavelength, float& x_beam, float& y_beam, float& tilt_rotation,
                      float& tilt_angle, float& rms, int& status, KytFitRuns* runs = nullptr);

// Model function of the calibrant fit: the residual (millimetres) of each
// coordinate taking part, ring after ring; parameters Xc, Yc, D, lambda,
// rho, tau.  A residual that is not finite becomes a large finite one.
void KYT_FUNCALIBRANT(bool mask_in_use, int xmaxdat, int ymaxdat, const float* data,
                      const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, void* value1, void* value2, void* value3, void* value4, int n,
                      float* parameters, int model_xdim, int model_ydim, bool model_indexing,
                      int& termination, float* model, int& status);

// Drops from DRAV_KYT_COMRINGS every coordinate whose residual (metres) is
// above REJECT_LIMIT x RMS (one-sided: points inside a ring are kept) and
// every one already marked with an intensity below -0.1.  A negative RMS
// (the spread undetermined) rejects no coordinate by its residual.
// TWO_THETA gives each ring's angle.  Status 110001 for MAX_RINGS not above 0.
void KYT_RINGOUTLIERS(bool full_info, int max_rings, int num_rings, float distance,
                      float x_beam, float y_beam, const float* two_theta, float tilt_rotation,
                      float tilt_angle, float rms, float reject_limit, int& status);

// ------------------------------------------------------------ polarisation

// Fits the polarisation factor P (in/out) so that the intensities W of the
// ring coordinates, divided by F = 0.5 ((1 + c) - P cos(2A) (1 - c)),
// c = D^2 / (R^2 + D^2), are the same all round each ring.  Writes one
// console line per coordinate first.  P is unchanged when the fit fails
// ("WARNING: Problem fitting the polarisation factor").  Status 110001
// (MAX_RINGS below 1), 119999 (no coordinates).
void KYT_LSQPOLARISATION(float distance, int max_rings, int num_rings, int max_coordinates,
                         float& polarisation, int& status);

// Model function of the polarisation fit: the deviations of the corrected
// intensities from their ring's mean.  A factor F that is zero or negative
// gives a large finite deviation.
void KYT_FUNPOLARISATION(bool mask_in_use, int xmaxdat, int ymaxdat, const float* data,
                         const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm,
                         int yendelm, void* value1, void* value2, void* value3, void* value4,
                         int n, float* parameters, int model_xdim, int model_ydim,
                         bool model_indexing, int& termination, float* model, int& status);

// ------------------------------------------------------------ rings of unknown d

// Refines beam centre, tilt, optionally the distance, and the 2-theta angle
// of every ring (always free) on rings 1..NUM_RINGS of DRAV_KYT_COMRINGS;
// optional rejection and refit as in KYT_FITCALIBRANT; the tilt rotation
// comes back in -pi..pi.  Status 110001, 119999 as there.
void KYT_FITPOWDER(bool full_info, int max_rings, int num_rings, bool weighted, float gain,
                   bool reject, float reject_limit, bool refine_beam, bool refine_distance,
                   bool refine_tilt, float& distance, float& x_beam, float& y_beam,
                   float* two_theta, float& tilt_rotation, float& tilt_angle, float& rms,
                   int& status);

// One refinement (two runs of MA_MODELFIT) of KYT_FITPOWDER.
void KYT_LSQPOWDER(bool full_info, int max_rings, int num_rings, bool weighted, float gain,
                   bool refine_beam, bool refine_distance, bool refine_tilt, float& distance,
                   float& x_beam, float& y_beam, float* two_theta, float& tilt_rotation,
                   float& tilt_angle, float& rms, int& status);

// Model function of KYT_LSQPOWDER: residuals in metres; parameters Xc, Yc,
// D, rho, tau, then the 2-theta of each ring.
void KYT_FUNPOWDER(bool mask_in_use, int xmaxdat, int ymaxdat, const float* data,
                   const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   void* value1, void* value2, void* value3, void* value4, int n,
                   float* parameters, int model_xdim, int model_ydim, bool model_indexing,
                   int& termination, float* model, int& status);
