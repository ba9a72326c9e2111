// The calibrant refinement's state, shared by its steps: the first ring
// from the clicks (kyt_calibrant.cpp, with the choice of calibrant and the
// control form) and the cycles on more and more rings
// (kyt_calibrant_cycles.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gs.h"
#include "kyt_arrays.h"
#include "internal/kyt_calibrant_schedule.h"
#include "kyt_calibrant.h"
#include "kyt_rings.h"

namespace kyt_internal::calibrant {

inline constexpr int kMaxClicks = 60;
inline constexpr int kColourRing = 3;
inline constexpr int kColourLimits = 2;
// The narrowest search half-width (pixels) of the first ring, measured
// before its width is known, and of the rings searched for their flanks:
// a section's peak fit needs eight bins of a pixel, and more beside a
// neighbour's flank.
inline constexpr double kLeastBandPixels = 6.0;
// The margin (pixels) a measured ring's band reaches at least beyond the
// ring's own width: the peak fit needs the background either side.
inline constexpr double kBandMarginPixels = 3.0;
// The largest starting tilt taken from the first-ring ellipse with the
// beam at its centre (radians); steeper ellipses also start from the
// geometry they imply (Refinement::ellipse_start).
inline constexpr double kMaxStartTilt = 10.0 * M_PI / 180.0;

// The picture of the current data, drawn again over whatever was drawn
// (with the mask where it belongs over the data: kyt_mask_drawn).
struct Picture {
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* xaxis;
  const float* yaxis;
  const float* data;
  const std::uint8_t* mask;
  std::string_view title, xlabel, ylabel, zlabel;

  void draw(int& status) const {
    GS_2DMIMAGE(kyt_mask_drawn(true, data, mask), xmaxdat, ymaxdat, data, mask, xaxis, yaxis,
                xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
  }
};

// The rings of the calibrant that take part in a cycle: the first N of
// those that can be predicted at the wavelength (0-based calibrant ring
// numbers).
struct RingChoice {
  std::vector<int> usable;   // predictable rings, in calibrant order
  std::vector<int> left_out;
};
RingChoice choose_rings(int number, const float* d, float wavelength);

// The mark a detector gives the pixels of its module gaps and its dead
// pixels.
constexpr float kGapValue = -1.0f;

// The unmasked pixels of P's region holding kGapValue; -1 with BELOW_ENDS
// where a pixel of the region reads below it (the value is then no mark,
// but the noise of a dark-subtracted image), counted no further.
long gap_pixels(const Picture& p, bool below_ends);

inline double two_theta_of(double wavelength, double d) {
  return 2.0 * std::asin(wavelength / (2.0 * d));
}

// The state of one refinement.
struct Refinement {
  const Picture& picture;
  const KytCalibrantControl& control;
  std::string_view item;
  int number;                              // rings of the calibrant
  const float* d;                          // their d-spacings (metres)
  float x_pixel_size, y_pixel_size;
  float detector_gain;
  float& distance;
  float& wavelength;
  float& x_beam;
  float& y_beam;
  float& tilt_rotation;
  float& tilt_angle;
  float& polarisation_factor;
  float caller_x_beam, caller_y_beam;      // put back when the beam is fixed
  float caller_distance, caller_wavelength;  // put back when the refinement stops early
  float detector_rotation;
  float caller_rotation = 0.0f, caller_angle = 0.0f;
  float kept_rms = 0.0f;                   // residual of the kept cycle (metres)
  bool kept_determined = true;             // the kept cycle's rings determine its fit
  int kept_rings = 0;                      // the rings that count in the kept cycle
  int most_predicted = 0;                  // the most rings a cycle predicted well on the image
  std::vector<int> kept_unjoined = {};     // rings well inside the image not joining the kept cycle
  std::vector<int> kept_ring_numbers = {};  // calibrant numbers of the kept cycle's counting rings
  KytFitRuns fit_runs = {};                // the runs of the current cycle's fits
  int stopped_short = 0;                   // fit runs of the refinement that stopped short
  int kept_result = 0;                     // result code of the kept cycle's last fit run

  float r1 = 0.0f, r2 = 0.0f, angle = 0.0f, error = 0.0f;
  float half_width = 0.0f;
  int ring_number[kKytMaxRings] = {};      // calibrant numbers (0-based) of the store's rings
  float ring_d[kKytMaxRings] = {};         // their d-spacings
  float ring_tan[kKytMaxRings] = {};       // their tan(2-theta)
  float ring_half[kKytMaxRings] = {};      // their search half-widths
  float ring_arc[kKytMaxRings] = {};       // their predicted arcs on the picture (radians)
  float ring_inside[kKytMaxRings] = {};    // the arcs lying well inside its edges (radians)
  bool ring_capped[kKytMaxRings] = {};     // their bands capped by a close neighbour
  int rings = 0;                           // rings of the last cycle
  double width_ratio = 0.0;                // first ring's width / cos^2(2-theta)
  std::vector<int> named_left_out = {};
  std::vector<int> named_too_close = {};
  std::vector<int> named_off_picture = {};
  int context = 0;                         // rings after the cycle's, searched for their flanks
  // The peaks of other rings the first ring's band held beside it in many
  // sections (another phase's rings), each as its radius over the first
  // ring's; named with the rings the calibrant does not predict.
  std::vector<double> first_ring_others = {};

  // The geometry a cycle ends with, and its residual.
  struct Result {
    float distance, wavelength, x_beam, y_beam, tilt_rotation, tilt_angle, rms;
  };
  Result current(float rms) const {
    return {distance, wavelength, x_beam, y_beam, tilt_rotation, tilt_angle, rms};
  }
  void restore(const Result& r) {
    distance = r.distance;
    wavelength = r.wavelength;
    x_beam = r.x_beam;
    y_beam = r.y_beam;
    tilt_rotation = r.tilt_rotation;
    tilt_angle = r.tilt_angle;
  }

  // Measures rings 1..N of the store, each along the ring predicted under
  // the tilt (ROTATION, ANGLE) about the current beam centre.
  // The rings that follow them in the store (see predict) are searched
  // with them and left without coordinates.  CLICKED: ring 1's band lies
  // about the ring the user clicked (see kyt_find_predicted_rings).
  void find_rings(int n, bool integrated, float rotation, float angle, int& status,
                  bool clicked = false);
  void mark_rings(int n, int& status);
  // The inner search limit of the first ring's ellipse of RADIUS, drawn; a
  // limit inside the beam centre is drawn there.
  static float inside(float radius, float h) { return std::max(radius - h, 0.0f); }
  // Draws ring K of the store as the current geometry predicts it, the
  // section of its cone with the tilted detector (kyt_draw_predicted_ring),
  // and with LIMITS the sides of its search band, its half-width either
  // side along each azimuth.  Drawn before a cycle's search, that is the
  // band searched; after the fit, the rings the refined geometry predicts.
  void draw_ring(int k, bool limits, int& status);

  // How much of the ring of T = tan(2-theta), RADIUS (metres) on an
  // untilted detector, lies on the picture's region under the current
  // geometry (radians of azimuth): the predicted ring followed all round.
  // With MARGIN (metres), only the part at least that far inside the
  // region's edges.
  double arc_on_picture(double radius, double t, double margin = 0.0) const;
  // The arc (radians) of the ring of RADIUS, T, at TWO_THETA that lies well
  // inside the picture: three of its own full widths at half maximum and
  // the narrowest band from the edges; and whether that arc is enough for
  // a ring of the calibrant to be measured there and count.
  double arc_inside(double radius, double t, double two_theta) const;
  bool well_inside(double radius, double t, double two_theta) const;

  // Puts the predictable rings of the cycle into the store with their
  // predicted radii (ring 1 keeping KEEP_FIRST when that is not negative);
  // returns their number, at most TARGET.  The rings that do not reach the
  // picture's region are named in a line of their own (they are searched,
  // and give no coordinates).
  // Each ring's search half-width is the cycle's, widened to the ring's
  // own full width at half maximum and kBandMarginPixels where the ring is
  // broader (a band narrower than the ring holds the centroid on the
  // predicted ring), and
  // capped at a share of the gap to its nearest neighbour; a ring (other
  // than the first) whose neighbour lies so close that the capped band
  // cannot hold the ring's own width (see kBandWidths) is left out of the
  // cycle, with one line naming it.
  int predict(int target, float keep_first, int& status);

  // A refinement that stops before its cycles hands back the caller's
  // geometry, so that nothing of it is stored later.
  void give_back() {
    distance = caller_distance;
    wavelength = caller_wavelength;
    x_beam = caller_x_beam;
    y_beam = caller_y_beam;
    tilt_rotation = caller_rotation;
    tilt_angle = caller_angle;
  }

  // Whether the kept fit's residual is within what its rings allow (see
  // kyt_calibrant_fit_allowance); when not, a warning gives the figure and
  // the likely causes, and the user decides whether to keep the geometry.
  // Under a macro or the command stream it is not kept, and the run counts
  // as failed.  Rings the calibrant does not predict are named as another
  // phase's (other_phase_report) only of a fit within the allowance.
  bool fit_acceptable(int& status);
  // A refusal under a macro or the command stream: "The refined geometry
  // is not stored" and the run counted as failed (OUTPUT_FAILED, which
  // also ends a played macro).  False, doing nothing, elsewhere (the
  // window asks, the keyboard is told).
  bool refused_in_script(int& status) const;
  // A refusal of the first ring, before any cycle: "The refined geometry
  // is not stored" on every road (the window's result box has it too),
  // and under a macro or the command stream the run counted as failed.
  void refused_first_ring(int& status) const;
  // Where single bright pixels rule the profiles of the rings measured
  // last (kyt_ring_census_hot), a warning line that hot pixels may be the
  // cause, and the remedy; with ZINGER_REMEDY, where small bright clusters
  // ruled many of their sections (zingers), the line naming them and the
  // remedy.
  void hot_pixel_warning(bool zinger_remedy, int& status);
  // Whether the calibrant's ring K (0-based) was left out of the last
  // cycle for a neighbour too close, for its width or for the pixels.
  bool left_near_neighbour(int k) const;
  // Whether small bright clusters (zingers) ruled many sections of a ring
  // measured last (kyt_ring_census_clusters), and the threshold of the
  // remedy (kyt_ring_cluster_threshold, in the image's units).
  bool zingers() const;
  // The unmasked pixels of the region holding -1, the mark of dead pixels
  // and module gaps: those the calibration did not mask as such (where
  // other pixels read below -1, the value is no mark).
  long dead_pixels() const;
  std::string zinger_threshold() const;
  // The lines that say why a geometry its rings do not determine is not
  // kept: the calibrant's rings would not join, or one ring alone.
  void undetermined_warning(int& status);
  // Whether ring J of the store counts towards what a fit determines:
  // enough coordinates not rejected, spread round it.
  bool ring_counts(int j) const;
  // Says which rings predicted well inside the picture do not join the
  // kept fit, when any do not: a warning that the calibrant is likely
  // wrong when the image also shows a ring it does not predict (STRAY, its
  // untilted radius, see stray_rings), an INFO line otherwise (weak
  // rings, or rings too close to a neighbour for the pixels; without a
  // cause when the fit is not WELL_PLACED, beyond what its rings allow:
  // it places them too poorly to tell).
  // Rings found absent (see absent_rings) are named by their own warning,
  // not here.
  void unjoined_report(double stray, const std::vector<int>& absent, bool well_placed,
                       int& status);
  // A ring the image shows where no ring of the calibrant is predicted (nor
  // a reflection its table leaves out), inside its last listed ring: its
  // untilted radius (metres; D tan 2-theta under the current geometry) and
  // its height above its surroundings in the profile; BROAD when it is
  // kKytBroadRingShare times broader than the calibrant's own rings at its
  // angle (kyt_calibrant_profile_width; the own width width_ratio /
  // cos^2 2-theta) and kKytBroadRingPixels broader.
  struct StrayRing {
    double radius, height;
    bool broad = false;
  };
  // Every such ring of PROFILE (the image's radial profile: unmasked pixels
  // in bins of a pixel, each bin's outliers set aside) standing at least
  // as high above its surroundings as kyt_calibrant_stray_height makes of
  // the rings the kept cycle counts, or far out of its background and the
  // profile's noise (kyt_calibrant_ring_stands).
  std::vector<StrayRing> unpredicted_rings(const std::vector<double>& profile) const;
  // The untilted radii (metres, increasing) of every reflection of the
  // calibrant's lattice (kyt_calibrant_lattice_dspacings: every integer
  // h k l) at the current distance and wavelength, out to the radius
  // OUTERMOST; empty for a calibrant whose cell the program does not know.
  std::vector<double> lattice_radii(double outermost) const;
  // Where a ring of untilted RADIUS stands against the lattice's
  // reflections RADII (see lattice_radii): within reach of one (the ring's
  // own full width at its angle, width_ratio / cos^2 2-theta, and a pixel);
  // crowded, where the reflections either side of it lie closer together
  // than twice that reach, so that any ring there would be within reach of
  // one; elsewhere; or no cell known.
  enum class LatticePlace { kNoCell, kReflection, kCrowded, kElsewhere };
  LatticePlace lattice_place(double radius, const std::vector<double>& radii) const;
  // The sharp rings of unpredicted_rings that count against the calibrant:
  // those where its lattice at the current geometry puts a reflection, and
  // every one for a calibrant of no known cell.  ELSEWHERE gets the broad
  // rings and those that stand where the lattice has no reflection; a
  // sharp ring where its reflections crowd counts nowhere.
  std::vector<StrayRing> stray_rings(const std::vector<double>& profile,
                                     std::vector<StrayRing>& elsewhere) const;
  // Whether the program knows the calibrant's cell (its lattice).
  bool has_cell() const;
  // Names, in one INFO line, the rings ELSEWHERE by their d-spacings under
  // the current geometry, the broad ones marked: another phase's, it is
  // likely.
  void other_phase_report(const std::vector<StrayRing>& elsewhere, int& status) const;
  // Adds to ELSEWHERE the rings of first_ring_others at the current
  // geometry, sorted by radius, but for those within a ring's width of a
  // ring of COUNTED or ELSEWHERE and those on a reflection of the
  // calibrant's lattice.
  void first_ring_neighbours(const std::vector<StrayRing>& counted,
                             std::vector<StrayRing>& elsewhere) const;
  // The image's radial profile about the kept geometry: the mean of its
  // unmasked pixels in bins of a pixel of D tan(2-theta) (the radius the
  // integration bins by), each bin's outliers (a hot pixel, a single
  // crystal's spot) set aside; NaN where a bin holds too few pixels.
  std::vector<double> radial_profile() const;
  // The half-width (metres of D tan(2-theta)) either side of a ring at
  // TWO_THETA within which the profile is its: its own full width and a
  // margin.
  double profile_band(double two_theta) const;
  // A reflection of the calibrant the image lacks: its ring number K
  // (0-based; -1 for a reflection its table leaves out), its SPACING and
  // untilted RADIUS (metres), its expected height as a SHARE of the
  // height of the fit's strongest ring, and in times the NOISE measured
  // about it (0 where none is measured).
  struct AbsentRing {
    int k;
    double spacing, radius, share, noise;
  };
  // The reflections of the calibrant that the image lacks: of the rings
  // beyond the first that the kept fit does not rest on, and the
  // reflections its table leaves out, each predicted well inside the
  // picture and apart from the calibrant's other rings by more than their
  // full widths, those that kyt_calibrant_absent finds absent from PROFILE
  // (the expected heights from the calibrant's line strengths, the noise
  // from the profile about each).  Empty for a calibrant whose table gives
  // no intensities.
  std::vector<AbsentRing> absent_rings(const std::vector<double>& profile) const;
  // The warning that the image shows no ring where the calibrant predicts
  // the rings ABSENT, and a line for each naming it, its radius and the
  // height expected.
  void absent_report(const std::vector<AbsentRing>& absent, int& status);
  // Whether the refined wavelength lies further from the wavelength the
  // user entered (ENTERED_WAVELENGTH) than kKytWavelengthMove allows; when
  // it does, a warning names both.
  bool wavelength_wandered(int& status);
  float entered_wavelength = 0.0f;  // the form's wavelength
  // The warning that the image shows a ring STRAY (its untilted radius)
  // among the rings of the kept fit that the calibrant does not predict.
  void stray_report(double stray, int& status);
  // The warning lines of the check of the kept fit, as written (see warn):
  // the cause the question shows beside itself in the window.
  std::vector<std::string> cause = {};
  // Writes LINE, one of the check's warnings, and keeps it in CAUSE.
  void warn(const std::string& line, int& status);
  // A radius (metres) as the warnings give it, in pixels to a tenth.
  std::string radius_text(double radius) const;

  // One ring of a cycle's fit: its calibrant number, its coordinates and
  // their RMS residual (metres) about the refined geometry, and whether it
  // took part in the fit.
  struct RingFit {
    int ring;
    int coordinates;
    double rms;
    bool fitted;
  };
  // One cycle: its number, the geometry it ended with and its rings.
  struct CycleRun {
    int cycle;
    Result result;
    std::vector<RingFit> rings;
    KytCalibrantCycle summary;
    int last_result = 0;             // the result code of its last fit run
    // Rings after the first, predicted well inside the picture (see
    // ring_inside), that do not count towards the fit (calibrant numbers).
    std::vector<int> unjoined_inside = {};
  };
  std::vector<CycleRun> runs = {};

  // Rings 1..N of the store about the current geometry; a ring left out
  // (LEFT_OUT) has its COUNT coordinates still in the store.
  std::vector<RingFit> ring_fits(int n, const bool* left_out, const int* count) const;
  double mean_pixel() const { return 0.5 * (static_cast<double>(x_pixel_size) + y_pixel_size); }

  // The ring (index into FITS) that spoils the fit: of the rings that took
  // part with coordinates (three or more), the one of largest RMS residual
  // when that exceeds kKytSpoilingFactor times the median of the others'
  // and kKytSpoilingFloor pixels; -1 when there is none.  MEDIAN gets the
  // others' median.
  int spoiling_ring(const std::vector<RingFit>& fits, double& median) const;

  void write_ring_fits(int cycle, const std::vector<RingFit>& fits, int& status) const;

  // Measures and fits rings 1..N as cycle CYCLE, leaving out of a refit
  // each ring that spoils the fit (see spoiling_ring); the cycle is added
  // to RUNS.
  void fit_cycle(int n, int cycle, int& status);

  // Whether cycle RUN is carried forward: false, with one line, when its
  // residual is more than kWorseFactor times that of GOOD, the last cycle
  // carried forward, or than kKytCarryFloor pixels if that is more.
  bool carried(const CycleRun& run, const CycleRun& good, int& status) const;

  // Puts back the geometry of the cycle kept among RUNS, with a warning
  // when that is not the last or its fit was not determined; returns it.
  const CycleRun& keep_cycle(int& status);

  // Fits rings 1..N of the store.
  float fit(int n, int& status);

  void results(bool final_block, int& status);

  // The first ring from the clicks: its ellipse, then the ring measured all
  // round and its ellipse fitted, the distance it implies checked against
  // FORM_DISTANCE, the starting values and the ring's width.  False when
  // the refinement stops there.
  bool first_ring(int num_clicks, const float* x_clicks, const float* y_clicks,
                  float form_distance, int& status);
  float start_distance = 0.0f;  // the distance cycle 1 starts from

  // The largest result code of the first ring's ellipse fits
  // (KYT_LSQELLIPSE) and of the circle through four clicks or fewer
  // (KYT_LSQCIRCLE), which write nothing themselves, and whether the
  // refined geometry was stored.
  int first_fit_result = 0;
  int circle_fit_result = 0;
  bool stored = false;
  // Says how the first ring's fits ended when one stopped short: an INFO
  // line when the geometry was then stored, the fits' own warnings when
  // not.
  void first_fit_report(int& status) const;
  // Says how the fits' runs ended: a warning when the kept cycle's last
  // fit run stopped short, an INFO line when only intermediate runs did.
  void fit_runs_report(int& status) const;

  // Sets the tilt, beam centre and (when refined) distance that the first
  // ring's ellipse implies for a tilt towards ROTATION (radians); returns
  // the first ring's untilted radius under them.
  float ellipse_start(double rotation);
  // The tilt (radians) of the first ring's ellipse taken as a circle seen
  // at an angle: the arc cosine of the ratio of its axes.
  double ellipse_tilt() const {
    return std::acos(std::clamp(static_cast<double>(r2) / r1, -1.0, 1.0));
  }
  // The tilt (radians) the first ring's ellipse implies, its axes' ratio
  // corrected for the cone's opening, up to kMaxImpliedTilt.
  double implied_tilt() const;

  // The cycles on more and more rings from the first ring's ellipse, the
  // check of the kept fit, and the geometry stored: the steps below.
  void cycles(int& status);
  // Cycle 1 from each start the first ring's ellipse offers, the start
  // whose rings fit best kept, for the first of the stages' ring counts
  // TARGETS (kyt_calibrant_cycles); N gets the rings of the cycle kept.
  // False when the refinement stops there.
  bool first_cycle(const std::vector<int>& targets, int& n, int& status);
  // The cycles after cycle 1, as run_cycle_schedule asks for them; N gets
  // the rings of the last one.
  CycleScheduleEnd later_cycles(const std::vector<int>& targets, int& n, int& status);
  // The cycle to keep chosen and written, when the schedule finished, and
  // the last cycle's N rings drawn with how the fits' runs ended.
  void end_cycles(const CycleScheduleEnd& schedule, int n, int& status);
  // Names, in one INFO line, the last cycle's rings (1..N of the store)
  // left out for a neighbour (see left_for_neighbour).
  void close_rings_report(int n, int& status) const;
  // Whether ring J of the store, on the picture, had its band capped by a
  // close neighbour and gave no coordinates (on coarse pixels such a band
  // is too narrow for a section's peak fit): left out for its neighbour, it
  // is no ring that does not join the fit.
  bool left_for_neighbour(int j) const;
  // The polarisation refined on the N rings when asked, and the geometry
  // stored.
  void store(int n, int& status);
};

}  // namespace kyt_internal::calibrant
