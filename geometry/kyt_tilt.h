// Tilt and beam centre from powder rings of unknown d-spacing.
//
// KYT_TILTCENTRE lets the user mark powder rings on the displayed image
// (the first one as an ellipse with its profile search half-width, then any
// further ones), measures points on them, fits an ellipse to the first ring
// for starting values and fits every ring to an inclined detector: the beam
// centre, the tilt (and, asked at the keyboard, the distance) together with
// the unknown 2-theta angle of each ring.  A ring pattern on a tilted
// detector fits two mirror geometries equally well (tilt +tau and -tau from
// a centre moved accordingly), so when both the centre and the tilt are
// free both are fitted and the user picks one; the default is the one with
// the smaller coordinate error (solution 1 on a tie).  Results are reported
// on the console by KYT_TILTINFO / KYT_TILT2INFO and handed back in the
// caller's variables; nothing is stored in the internal database.
//
// Units: the beam centre is in pixel coordinates at the interface and in
// metres inside (pixel coordinate times pixel size); lengths in metres,
// angles in radians.  The starting tilt is arccos(smaller radius / larger
// radius) of the first-ring ellipse, limited to +/- 10 degrees, so that no
// ellipse (a second radius above the first, a zero radius) gives NaN.
//
//   int status = ST_GOOD();
//   KYT_TILTCENTRE(true, nx, ny, 1, 1, nx, ny, xaxis, yaxis, data, mask, title, "X", "Y",
//                  "Z", px, py, 1.0f, distance, wavelength, xc, yc, rotation, angle,
//                  status);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kyt_rings.h"

// The settings of the tilt command, held for the run and shared by the
// graphical and the keyboard calls (owned by geometry/kyt_tilt.cpp).
struct KytTiltSettings {
  int SECTIONS = 90;           // azimuthal sections per ring (10 to 360)
  bool REJECT = true;          // reject outlying ring points and fit again
  float REJECT_LIMIT = 4.0f;   // standard deviations
  bool FULL_INFO = true;       // write the intermediate reports
  bool REFINE_BEAM = true;
  bool REFINE_TILT = true;
  bool REFINE_DISTANCE = false;  // offered at the keyboard only
};
extern KytTiltSettings KYT_TILT_SETTINGS;

// The first ring as the user marked it: an ellipse (centre in metres, the
// two radii in metres, the angle of axis 1 in radians) and the half-width
// (metres) of the band searched for the ring profile.
struct KytTiltEllipse {
  float x_centre = 0.0f;
  float y_centre = 0.0f;
  float radius1 = 0.0f;
  float radius2 = 0.0f;
  float angle = 0.0f;
  float half_width = 0.0f;
};

// One fitted geometry: beam centre (metres), 2-theta of each ring, tilt
// plane rotation and tilt angle (radians) and the coordinate error (metres).
struct KytTiltSolution {
  float x_beam = 0.0f;
  float y_beam = 0.0f;
  float two_theta[15] = {};
  float rotation = 0.0f;
  float angle = 0.0f;
  float error = 0.0f;
};

// Refines beam centre and detector tilt (and, from the keyboard, the sample
// distance) from powder rings of unknown d marked on the displayed image.
// GUI true: the geometry form, the settings form "TILT / BEAM CENTRE
// REFINEMENT" and the graphical solution choice; false: console prompts
// (the image stays in the graphics window for the clicks).  The beam centre
// is in pixel coordinates (in/out); the pixel sizes, distance and
// wavelength may change through the geometry entry; DETECTOR_GAIN goes to
// the ring fit.  A cancel or escape anywhere ends with a good status and
// the caller's beam centre and tilt as they were.  Status 110000 + 1, 2
// (a dimension below 1), 5, 6 (the region); failures of the ring
// measurement and fits are theirs.
void KYT_TILTCENTRE(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, const float xaxis[], const float yaxis[], const float data[],
                    const std::uint8_t mask[], std::string_view title, std::string_view xlabel,
                    std::string_view ylabel, std::string_view zlabel, float& x_pixel_size,
                    float& y_pixel_size, float detector_gain, float& sample_distance,
                    float& wavelength, float& x_beam_centre, float& y_beam_centre,
                    float& tilt_rotation, float& tilt_angle, int& status);

// The measurement and fits of KYT_TILTCENTRE once the rings are marked and
// the settings (KYT_TILT_SETTINGS) known: the "nothing left to refine"
// check, the first-ring ellipse fit, the ring points, the one or two fits,
// the reports and the choice (GUI: graphical or console question).  FIRST
// is the first ring as marked; RADII(1..NUM_RINGS) the ring radii
// (metres, the first ring's included); X_BEAM, Y_BEAM the beam centre in
// metres (in/out); DISTANCE refined in place when asked.  CHANGED is set
// true when a solution was handed back (false when there was nothing to
// refine).  Status as the ring measurement and fits leave it; 110005 for
// NUM_RINGS outside 1..15.
void kyt_tilt_refine(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const float data[], const std::uint8_t mask[],
                     float x_pixel_size, float y_pixel_size, float detector_gain,
                     const KytTiltEllipse& first, int num_rings, const float radii[],
                     float& distance, float& x_beam, float& y_beam, float& tilt_rotation,
                     float& tilt_angle, bool& changed, int& status);

// The starting tilt angle of a first-ring ellipse: arccos(smaller radius /
// larger radius) (0 when both radii are zero), limited to +/- 0.17453292
// radians, with the sign SIGN (+1 solution 1, -1 solution 2).
float kyt_tilt_start_angle(float radius1, float radius2, int sign);

// Brings a fitted tilt-plane rotation within -pi..pi by half a turn: above
// pi it loses pi, below -pi it gains pi, and the tilt angle changes sign
// either way (the same tilted plane).
void kyt_tilt_fold(float& rotation, float& angle);

// The default of the solution choice: 1 when ERROR_1 is not larger than
// ERROR_2, else 2.
int kyt_tilt_default_solution(float error1, float error2);

// True, after the line "WARNING: Too few coordinates found on the first
// ring" and what the ring's search saw (kyt_ring_census_lines of its
// census; written, and shown in a warning box when BOX), when the first
// ring of DRAV_KYT_COMRINGS holds fewer coordinates than an ellipse fit
// needs (5); the caller then stops with nothing changed, and a script run
// counts the failure (io_count_script_failure).
bool kyt_tilt_too_few_on_first_ring(bool box, int& status);

// What the search of a ring saw, as lines of a refusal: how many of its
// sections masked pixels took and how many profiles gave no peak, and,
// where single bright pixels rule the profiles (kyt_ring_census_hot), that
// hot pixels may be the cause and the remedy; where small bright clusters
// ruled them (kyt_ring_census_clusters), that zingers may be the cause
// and the remedy (kyt_ring_cluster_remedy).  None for a census of no
// sections.
std::vector<std::string> kyt_ring_census_lines(const KytRingCensus& census);
// True where single bright pixels rule a quarter or more of the profiles
// the mask left.
bool kyt_ring_census_hot(const KytRingCensus& census);
// True where small bright clusters far above the ring's level (zingers)
// ruled, and took, a tenth or more of the sections the mask left.
bool kyt_ring_census_clusters(const KytRingCensus& census);
// Where another peak stood beside the ring (KytRingCensus::beside) in a
// quarter or more of the sections the mask left, what the search saw and
// what to do, as the end of a sentence: "another peak stands in the band
// searched about the ring in N of its sections, a median X pixels outside
// (inside) it, R pixels from the beam centre: mask the ring of that peak,
// or click the ring again", the ring RADIUS (metres) from the beam centre
// on pixels of PIXEL (metres); empty otherwise.
std::string kyt_ring_census_beside(const KytRingCensus& census, double radius, double pixel);
// The level of a threshold mask over zingers: the highest, over the first
// N censuses, of a ring's background (KytRingCensus::background) plus three
// times its level's height above it (KytRingCensus::level), in the image's
// units; 0 where no census searched a section.  The same as text.
double kyt_ring_cluster_level(const KytRingCensus* census, int n);
std::string kyt_ring_cluster_threshold(const KytRingCensus* census, int n);
// The remedy for zingers as the end of a sentence: "a median filter, or a
// threshold mask at T, is the remedy", T kyt_ring_cluster_threshold's.
std::string kyt_ring_cluster_remedy(const KytRingCensus* census, int n);

// Reports an ellipse fitted to ring points (nine lines, or eight when
// NUM_COORDINATES is 5 or less and the error is undetermined).  Centre,
// radii and error in metres, angle in radians.  Nothing to check.
void KYT_TILTINFO(float x_pixel_size, float y_pixel_size, int num_coordinates, float x_centre,
                  float y_centre, float radius1, float radius2, float angle, float error,
                  int& status);

// Reports a fit of rings to an inclined detector: the beam centre, the
// 2-theta of rings 1..NUM_RINGS (of TWO_THETA, MAX_RINGS long), the tilt
// plane rotation, the tilt angle and the two error lines.
void KYT_TILT2INFO(float x_pixel_size, float y_pixel_size, int max_rings, int num_rings,
                   float x_centre, float y_centre, const float two_theta[],
                   float tilt_rotation, float tilt_angle, float error, int& status);

