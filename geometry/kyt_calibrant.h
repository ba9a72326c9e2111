// Calibration of the experiment geometry from an image of a calibrant
// powder: rings of known d-spacing.
//
// KYT_CALIBRANT asks for the calibrant (KYT_INP_CALIBRANT), shows the
// control form of the refinement, takes three or more clicks on the first
// ring, and then measures (KYT_FINDRINGS) and fits (KYT_FITCALIBRANT) more
// and more rings: a cycle of up to 4 rings, optionally cycles of up to 7
// and 11, then a final cycle of up to 15.  The refined beam centre,
// distance, wavelength and tilt go back to the caller and into the
// geometry keys (kyt_geometry.h); the data are never written.
//
// Units: metres and radians throughout the interface; the beam centre is
// measured from the corner of the first pixel (pixel coordinate times pixel
// size).  The form shows millimetres, Angstroms and microns.
//
// Each ring is searched along the ring the current geometry predicts,
// tilt included (kyt_find_predicted_rings with FIT_PEAKS: each section's
// peak placed by a fit in 2-theta, the profile divided by the detector's
// solid angle and, when the polarisation is refined, by the polarisation
// factor held, that allows for the flanks of the rings predicted near it,
// sections of noise alone giving nothing): cycle 1 from the tilt of the first-ring
// ellipse (at most 10 degrees; from 1 degree on fitted from both sides of
// the tilt, which one ring cannot tell apart, the side whose rings fit
// kept: one whose fit is far better than the other's, else the one with
// more rings that count, then the smaller residual), the later cycles from the refined tilt; at tilt 0 this is the
// circle about the beam centre.  Rings that do not reach the image are
// named on an INFO line of their own.  A ring's search half-width is the
// cycle's (from an eighth of the first ring's larger radius, halved after
// cycle 1), never less than the ring's own width and three pixels (what a
// section's peak fit needs beside the peak), and
// never exceeds kKytNeighbourShare of the gap to its nearest neighbouring
// ring, and a ring whose neighbour lies too close for its own width (as
// measured on the first ring) is left out of the cycle with one INFO line
// naming it.  The final cycle is repeated until the centre and distance
// settle (at most ten more times).  A refinement has at most 40 cycles in
// all, dropped ones included, whatever its rings do.
//
// After each cycle's fit every ring's RMS residual about the refined
// geometry is worked out; a ring far beyond the others (more than
// kKytSpoilingFactor times the median of the others' and more than
// kKytSpoilingFloor pixels) is left out of a second fit of that cycle, with
// one INFO line naming it, and so on while one remains and three or more
// rings take part.  The rings' coordinates and RMS residuals are written
// with the cycle's information and with the final results.  The geometry
// kept is that of the last cycle (kyt_calibrant_kept_cycle): a cycle whose
// fit its rings cannot determine is never kept while another is, and an
// earlier cycle on the same rings whose residual was more than four times
// smaller replaces it, with a warning naming both; a last cycle more than
// four times worse than an earlier one on fewer rings is kept, with a
// warning naming both.
//
// A ring counts towards what a fit determines only with five or more
// coordinates, not rejected, covering 20 degrees of azimuth and a quarter
// of the sections its predicted ring has on the image
// (kyt_calibrant_ring_counts); after a cycle 1 on one such ring the bands
// are not halved.  A later cycle whose
// residual is far worse than the last one carried forward
// (kyt_calibrant_carried_forward) is dropped with one INFO line, its
// geometry put back, and the rings then join kJoinStep at a time.  Before
// anything is stored the kept fit's residual is checked
// (kyt_calibrant_fit_allowance): beyond it a WARNING gives the figure and
// the likely causes; in the window the user decides whether to keep the
// geometry, under a macro or the command stream nothing is stored and the
// run counts as failed (IO_DBDB.OUTPUT_FAILED).  A kept geometry its rings
// do not determine is treated alike, its warning saying when the rings the
// calibrant predicts on the image would not join (the calibrant, the
// wavelength or the pixel size likely wrong); one ring calibrates with the
// tilt held, and the distance or the wavelength.  So is a geometry resting
// on two rings while rings predicted well inside the image do not join and
// the image shows a ring the calibrant does not predict, or on any number
// of rings with such a ring among them (a calibrant of a near lattice:
// kyt_calibrant_check.cpp); the calibrant's own reflections its table
// leaves out (kyt_calibrant_omitted_dspacings) count as predicted, and a
// ring counts only as high as kyt_calibrant_stray_height says.  So is a
// geometry under which a ring the calibrant predicts well inside the
// image, expected (from its table's line intensities, scaled by the rings
// of the fit) well above the noise there, shows no peak in the image's
// radial profile (kyt_calibrant_absent: silicon named cerium dioxide lacks
// its 200 ring, lanthanum hexaboride named rock salt its 111 and 311);
// a user's calibrant gives no intensities and is not judged so.  And so is
// a refined wavelength further from the one entered than
// kKytWavelengthMove, with a warning that names both.
//
// The first ring is measured all round about the circle of the clicks'
// ellipse's mean radius, or, for an ellipse steeper than the largest
// starting tilt (10 degrees), along the ring the ellipse implies.  Its
// circle and ellipse fits write nothing: for the circle through four
// clicks or fewer and for the ellipse fits, if one stopped short, one line
// names that fit, INFO if the geometry is then stored, a warning if not.
//
// A ring whose 2-theta cannot be predicted at the wavelength (wavelength
// not below twice its d-spacing, or 2-theta of 90 degrees or more) is never
// drawn, searched or fitted: one warning names the rings left out, and the
// ring counts of the cycles count only the others.
//
//   KYT_CALIBRANT(true, nx, ny, 1, 1, nx, ny, xaxis, yaxis, data, mask, title, xl, yl, zl,
//                 x_pixel, y_pixel, 1.0f, distance, polarisation, x_beam, y_beam,
//                 wavelength, tilt_rotation, tilt_angle, status);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The control values of the refinement, kept between calls, read from the
// CALI_ keys on the first call of a run and stored under them after every
// O.K. of the form.
struct KytCalibrantControl {
  int sections = 90;                 // CALI_NUMBER_SECTIONS
  bool reject_outliers = true;       // CALI_REJECT_OUTLIERS
  float reject_limit = 4.0f;         // CALI_REJECT_LIMIT (standard deviations)
  bool full_info = true;             // CALI_FULL_INFO
  bool refine_beam = true;           // CALI_REFINE_BEAM
  bool refine_distance = true;       // CALI_REFINE_DISTANCE
  bool refine_wavelength = true;     // CALI_REFINE_WAVELENGTH
  bool refine_tilt = true;           // CALI_REFINE_TILT
  bool extra_iterations = false;     // CALI_EXTRA_ITERATIONS
  bool refine_polarisation = false;  // CALI_REFINE_POLARISATION
};

// The control values in force (those the next form shows once read).
const KytCalibrantControl& kyt_calibrant_control();

// Forgets the control values, and the form's answers kept from a
// refinement that stored nothing, as at the start of a run: the next call
// reads the keys again.
void kyt_calibrant_new_run();

// The ring counts of the refinement cycles for a calibrant of NUM_RINGS
// usable rings: min(N, 4); with EXTRA_ITERATIONS and N above 4 also
// min(N, 7) and min(N, 11); with N above 4 a final min(N, 15).
std::vector<int> kyt_calibrant_cycles(int num_rings, bool extra_iterations);

// The search half-width either side of a predicted ring (metres): an eighth
// of the larger first-ring radius, a sixteenth for "PARAFFIN WAX" and
// "SODIUM CHLORIDE" (ITEM compared without trailing blanks).
float kyt_calibrant_half_width(std::string_view item, float radius1, float radius2);

// The share of the radial gap to the nearest neighbouring ring that a
// ring's search half-width may reach.
inline constexpr float kKytNeighbourShare = 0.45f;

// The largest search half-width (metres) for ring RING (0-based) of the
// NUMBER rings of D_SPACINGS (metres) when it lies at RADIUS: 0.45 of the
// radial gap to the nearest other ring, the rings placed by the ratio of
// their tan(2-theta) at WAVELENGTH (which needs no distance).  Rings of the
// same d-spacing are one ring, and rings that cannot be predicted no
// neighbours; without a neighbour the cap is 3.0e38.
float kyt_calibrant_ring_cap(int ring, int number, const float* d_spacings, float wavelength,
                             float radius);

// A ring whose RMS residual exceeds this many times the median of the
// other rings' in a cycle's fit, and kKytSpoilingFloor pixels, is left out
// of that cycle's next fit.
inline constexpr double kKytSpoilingFactor = 4.0;
inline constexpr double kKytSpoilingFloor = 0.25;

// The rings a fit needs to be determined: two when the tilt is refined
// (one ellipse does not tell the tilt of the cone's plane from the beam
// centre's offset) or the distance and the wavelength both are (one ring
// gives only their ratio); one otherwise.
int kyt_calibrant_needed_rings(bool refine_tilt, bool refine_distance, bool refine_wavelength);

// Whether a ring counts towards what a fit determines, from the azimuths
// (radians) of its coordinates not rejected: five or more of them, and a
// quarter of the SECTIONS its predicted ring has on the image (ARC,
// radians of it there), covering 20 degrees of azimuth (the turn less the
// largest gap between neighbours).  A few stray points, or points on a
// short arc, fit any ring through them.
bool kyt_calibrant_ring_counts(std::vector<double> azimuths, int sections, double arc);

// Of a radial profile of an image (the mean of its unmasked pixels in bins
// of equal width, NaN where a bin holds too few), the bins where a ring
// shows that no ring of the calibrant explains: local maxima outside the
// bins EXPLAINED by a predicted ring whose height (see
// kyt_calibrant_profile_height) is LEAST or more.
std::vector<int> kyt_calibrant_unpredicted_rings(const std::vector<double>& profile,
                                                 const std::vector<bool>& explained,
                                                 int window, double least);
// The full width at half maximum (bins) of the ring whose top lies in bin
// TOP of a radial profile (as kyt_calibrant_unpredicted_rings takes it):
// its half maximum lies half way between the top and the higher of the
// lowest values either side within REACH bins (of the sides seen that far
// before a NaN or the profile's end, where one is), and each side's half
// width
// is where the profile first falls below it, between bins.  A side that
// meets a NaN, the profile's end or a value above the top first says
// nothing; with one side the width is twice that side's, with both the
// narrower side's twice (a neighbour's flank only widens a side).  0.0
// when neither side tells.
double kyt_calibrant_profile_width(const std::vector<double>& profile, int top, int reach);
// A ring this many times broader than the calibrant's own rings at its
// angle, and kKytBroadRingPixels broader, is no ring of a crystal of the
// calibrant's sharpness (an amorphous halo, a polymer window's ring): it
// never counts against the calibrant.
inline constexpr double kKytBroadRingShare = 4.0;
inline constexpr double kKytBroadRingPixels = 4.0;

// One line of a calibrant as the check for its absent rings sees it: the
// height EXPECTED of it (from the calibrant's intensities, in any unit
// common to the lines), the height MEASURED in the image's radial profile
// (see kyt_calibrant_profile_height), the profile's NOISE about it, whether
// the fit rests on it (JOINED), whether it may be judged (CHECKED: a
// ring well inside the image, clear of the calibrant's other rings), and
// whether it is a reflection the calibrant's table leaves out (OMITTED).
struct KytCalibrantLine {
  double expected = 0.0;
  double measured = 0.0;
  double noise = 0.0;
  bool joined = false;
  bool checked = false;
  bool omitted = false;
};
// The scale from expected to measured heights the fit's rings give: the
// median of their measured over expected heights; 0.0 when no joined line
// has a height.
double kyt_calibrant_absent_scale(const std::vector<KytCalibrantLine>& lines);
// The lines (indices into LINES) that the image lacks: a line checked and
// not joined is absent when its measured height is below kKytAbsentShare
// of its expected one scaled (kyt_calibrant_absent_scale), where that
// stands at kKytAbsentNoise times the noise measured about it or more: a
// ring a right calibrant always shows, however weak its line, where the
// image's noise there lets it show (a weak line drowned in the noise is
// not required).  A present ring reaches about its expected height
// (texture, absorption and the model's errors change it by tens of per
// cent, not fivefold).  A line the table leaves out (OMITTED) is named
// only beside a line of the table found absent: its strength, from its
// atoms' near cancellation, is the least certain.  Empty when no joined
// line has a height.
inline constexpr double kKytAbsentShare = 0.2;
inline constexpr double kKytAbsentNoise = 25.0;
std::vector<int> kyt_calibrant_absent(const std::vector<KytCalibrantLine>& lines);
// The noise of a radial profile about bins FROM to TO (its standard
// deviation, from the median of the absolute differences of neighbouring
// finite bins, the bins EXPLAINED by rings set aside): 0.0 where fewer
// than three differences are found.
double kyt_calibrant_profile_noise(const std::vector<double>& profile,
                                   const std::vector<bool>& explained, int from, int to);
// The same from the second differences of neighbouring bins (three free
// bins each): a smooth slope or bend of the background (air scatter
// falling from the beam) adds nothing to it.
double kyt_calibrant_local_noise(const std::vector<double>& profile,
                                 const std::vector<bool>& explained, int from, int to);

// The refined wavelength may move from the wavelength the user entered by
// this share at most: a right calibrant started from a wavelength known
// as well as a beamline's energy is refined within it, a calibrant of a
// near lattice fitted with the wavelength free moves it by the ratio of
// the lattices (rock salt for cerium dioxide 4 %).
inline constexpr double kKytWavelengthMove = 0.02;

// The height (as kyt_calibrant_profile_height gives it) from which a ring
// the calibrant does not predict counts, given the HEIGHTS of the rings the
// kept fit rests on: half the weakest's, and no less than a share of the
// strongest's, so that a weak foreign ring or a speck of another phase
// beside a calibrant with weak rings of its own is no sign of a wrong
// calibrant.  A height not positive is passed over; 0.0 (no ring counts)
// when none is positive.
inline constexpr double kKytStrayWeakestShare = 0.5;
inline constexpr double kKytStrayStrongestShare = 0.15;
double kyt_calibrant_stray_height(const std::vector<double>& heights);
// Whether a ring the calibrant does not predict, of HEIGHT above the
// BACKGROUND it stands on in a profile of NOISE (its standard deviation),
// counts however strong the rings of the fit are: it stands
// kKytStandingBackground times its background or more and kKytAbsentNoise
// times the noise or more.  A whole ring of a powder stands so; a weak
// foreign ring or a speck of another phase (a few times the background)
// does not.  A background not above 0 (a subtracted image) gives no
// measure: such a ring does not count by it.
inline constexpr double kKytStandingBackground = 10.0;
bool kyt_calibrant_ring_stands(double height, double background, double noise);
// Whether a ring the calibrant does not predict, of HEIGHT above its
// surroundings in a profile, is a peak at all: more than kKytPeakNoise
// times the LOCAL_NOISE about it (kyt_calibrant_local_noise).  The
// highest of a few hundred bins of noise stands about five times the noise
// above the lowest bins beside it; a ring named stands well clear of that.
inline constexpr double kKytPeakNoise = 10.0;
bool kyt_calibrant_peak_stands(double height, double local_noise);
// The height of a ring whose top lies in the bins FROM to TO of a radial
// profile above its surroundings: where the bins FROM to TO and the WINDOW
// bins on each side lie in the profile, all hold a value and their ends
// follow the background's trend (kyt_internal::band_trend, the rule the
// ring search's section profiles follow: the exponential through the ends
// where they follow it, however steep the fall from the beam), the most any
// bin from FROM to TO stands above that trend (on a steep fall the band's
// inner end, not the ring, is its highest bin); otherwise (a shadow's step
// between flat ends, a neighbour's flank over one end, a bin of no value,
// the profile's end) the highest bin from FROM to TO above the higher of
// the lowest finite bins within WINDOW bins on each side of it (a peak
// stands above both sides, a step above one only), or of the side that has
// finite bins.  Never below 0.0; 0.0 where no bin is finite.
double kyt_calibrant_profile_height(const std::vector<double>& profile, int from, int to,
                                    int window);

// One refinement cycle as the choice between cycles sees it.
struct KytCalibrantCycle {
  std::vector<int> rings;  // the calibrant rings whose coordinates took part
  bool determined = false;  // enough rings, and more coordinates than values
  float rms = 0.0f;        // RMS residual of its fit (metres)
};

// The cycle (index into CYCLES, the last one last) whose geometry is kept:
// the last when it is determined, unless an earlier determined cycle on the
// same rings has a positive residual more than four times smaller (then
// the one of smallest residual among those); when the last is not
// determined, the latest determined cycle of the most rings; the last when
// none is determined.  A cycle on fewer rings is never preferred to a
// determined one on more.  -1 for no cycle.
int kyt_calibrant_kept_cycle(const std::vector<KytCalibrantCycle>& cycles);

// Whether a ring of d-spacing D_SPACING can be predicted at WAVELENGTH
// (metres): 2-theta = 2 asin(wavelength / 2d) exists and lies below 90
// degrees, so that its radius D tan(2-theta) is positive.
bool kyt_calibrant_ring_predictable(float wavelength, float d_spacing);

// Whether a cycle of RMS residual RMS (metres) is carried forward after
// the last cycle carried forward, of GOOD_RMS: not when RMS is more than
// four times GOOD_RMS, or than kKytCarryFloor pixels of PIXEL (metres) if
// that is more (a fit of sharp rings is good far below it).  An
// undetermined residual (negative) is carried.
inline constexpr double kKytCarryFloor = 0.25;
bool kyt_calibrant_carried_forward(float rms, float good_rms, float pixel);

// The fit-quality check before anything is stored: the RMS residual
// (pixels) of the kept fit may reach kKytFitFloor pixels plus
// kKytFitWidthShare of the first ring's full width at half maximum
// (FIRST_WIDTH, pixels; 0 when it was not measured).  Good fits of sharp
// rings leave a few hundredths of a pixel, weak noisy outer rings a few
// tenths; a wrong calibrant or unmasked gap pixels leave one or more.
inline constexpr double kKytFitFloor = 0.25;
inline constexpr double kKytFitWidthShare = 0.02;
double kyt_calibrant_fit_allowance(double first_width);

// The starting wavelength (metres) when the distance is fixed and the
// wavelength free: the one that puts the first ring, of d-spacing
// D_SPACING, at RADIUS for the DISTANCE (metres):
// 2 d sin(0.5 atan2(radius, distance)).
float kyt_calibrant_start_wavelength(float d_spacing, float radius, float distance);

// Calibrates the geometry on the region of DATA (see the header comment).
// GUI is accepted and not examined.  X_PIXEL_SIZE, Y_PIXEL_SIZE,
// SAMPLE_DISTANCE, WAVELENGTH (in/out) take the form's values;
// X_BEAM, Y_BEAM, TILT_ROTATION, TILT_ANGLE (in/out) the refined ones;
// POLARISATION_FACTOR (in/out) is refined only with
// CALI_REFINE_POLARISATION.  DETECTOR_GAIN goes to the fit.  Status 110001,
// 110002, 110005, 110006 for the array and region (nothing drawn); a
// cancelled choice, form or click input, fewer than three clicks or a user
// file without a usable d-spacing return with a good status and store
// nothing.  Fewer than five coordinates found on the first ring, or
// starting values too far from the first ring, warn and return with a good
// status and the caller's distance, wavelength and beam centre (the centre
// at the same pixel when the form changed the pixel sizes); the form's
// distance and wavelength are kept for the next call, which offers them
// again in place of those the caller had back while the caller's are still
// those (so is a refused fit's).  With the beam
// centre fixed, the caller's centre is kept at its pixel.  A bad status of
// a step (the fits, the ring measurement) comes back as it is.
void KYT_CALIBRANT(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float xaxis[], const float yaxis[], const float data[],
                   const std::uint8_t mask[], std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, float& x_pixel_size,
                   float& y_pixel_size, float detector_gain, float& sample_distance,
                   float& polarisation_factor, float& x_beam, float& y_beam, float& wavelength,
                   float& tilt_rotation, float& tilt_angle, int& status);
