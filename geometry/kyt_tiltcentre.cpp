// The tilt and beam-centre command: geometry entry, settings, the rings
// marked by clicks, then the fits of kyt_tilt_refine.
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_beamcentre.h"
#include "kyt_geometry.h"
#include "kyt_rings.h"
#include "kyt_tilt.h"

namespace {

// Recorded with the status by the entry checks and by st_set, so a refusal names this routine.
constexpr const char* kPos = "Subroutine KYT_TILTCENTRE V0.9 ";

// The settings form of the graphical call.  False when it was cancelled.
bool settings_form(int& status) {
  // The reference aliases the settings kept for the run, so what is entered here is also what a
  // later graphical or keyboard call starts from, and what kyt_tilt_refine works with.
  KytTiltSettings& s = KYT_TILT_SETTINGS;
  GsFormBuilder f({"TILT / BEAM CENTRE REFINEMENT", "(FITTING TO POWDER RINGS)"}, {" "});
  // The sections share the full circle equally: the default of 90 gives 4 degrees each, the limits
  // 10 and 360 give 36 degrees and 1 degree.
  f.integer("ANGULAR SECTIONS", 10, 360, s.SECTIONS,
            "Enter number of azimuthal divisions to find average ring positions",
            "NUMBER OF AZIMUTHAL SECTIONS");
  f.logical("REJECT OUTLIERS", s.REJECT,
            "Enter \"YES\" to reject badly fittingpositions and re-fit without them",
            "REJECT OUT-LYING POSITIONS AND RE-REFINE");
  f.real("REJECT LIMIT", 2.0f, 100.0f, s.REJECT_LIMIT,
         "Enter number of standard deviations from ideal before rejection",
         "REJECT LIMIT FROM IDEAL (STANDARD DEVIATIONS)");
  f.logical("FULL INFO", s.FULL_INFO,
            "Enter \"YES\" to output full diagnostics information in terminal window",
            "OUTPUT FULL INFORMATION");
  f.logical("REFINE BEAM", s.REFINE_BEAM, "Enter \"YES\" to refine beam centre position",
            "FIND BEST FIT BEAM CENTRE");
  f.logical("REFINE TILT", s.REFINE_TILT, "Enter \"YES\" to refine angle of detector tilt",
            "FIND BEST DETECTOR TILT ANGLES");
  return f.show(status, GsFormCancel::kQuiet);
}

// The settings prompts of the keyboard call.
void settings_prompts(int& status) {
  // These prompts fill the same fields as the form except the refine questions, which
  // refine_prompts asks later. The caller tests the status once, after the last prompt.
  KytTiltSettings& s = KYT_TILT_SETTINGS;
  const std::vector<std::string> none;
  const std::vector<std::string> sections_help = {
      "The powder ring is divided into a number of equal angle sections for",
      "calculating the radial centre of each section. From the radial centre",
      "and the average angle two cartesian coordinates are calculated. These",
      "coordinates are used to fit optimum beam centre and detector plane tilt",
      "angles. Enter required number of sections for calculations."};
  IO_INPI(true, 10, 360, true, "NUMBER OF ANGULAR SECTIONS", 5, sections_help, 1, none,
          s.SECTIONS, status);
  const std::vector<std::string> reject_help = {
      "Outlying coordinate positions which are more than an input number of",
      "standard deviations radially from the fitted ring positions may be",
      "rejected from the coordinate lists. The beam centre/tilt can then be",
      "re-fitted without these coordinates. If erroneous coordinate positions",
      "are infuencing the fit, this option may allow them to be removed."};
  IO_INPL(true, 0, 1, true, "REJECT OUTLYING COORDINATES", 5, reject_help, 1, none, s.REJECT,
          status);
  // The limit is asked for only when rejection is on; otherwise REJECT_LIMIT keeps its value for a
  // later call.
  if (s.REJECT) {
    const std::vector<std::string> limit_help = {
        "Enter the limit of number of standard deviations after which coordinate",
        "positions are to be rejected from the coordinate lists. A three sigma",
        "limit should be reasonable for less than about 200 coordinates (assuming",
        "they are normally distributed.)"};
    IO_INPR(true, 1.0f, 10.0f, true, "REJECT LIMIT (NUMBER OF STANDARD DEVIATIONS)", 4,
            limit_help, 1, none, s.REJECT_LIMIT, status);
  }
  const std::vector<std::string> info_help = {
      "YES: if you want step by step diagnostics information"};
  IO_INPL(true, 0, 1, true, "FULL ALGORITHM INFORMATION", 1, info_help, 1, none, s.FULL_INFO,
          status);
}

// The three refine questions of the keyboard call.
void refine_prompts(int& status) {
  // Kept apart from settings_prompts because KYT_TILTCENTRE calls it only after the rings are
  // marked, when control is back at the terminal. The answers go straight into the shared
  // settings, where they stay as the next defaults.
  KytTiltSettings& s = KYT_TILT_SETTINGS;
  const std::vector<std::string> none;
  const std::vector<std::string> beam_help = {
      "The entered beam centre position may be kept fixed or may be refined",
      "along with the tilt and powder ring opening angles. If the beam centre",
      "is well known e.g. by using a semi-transparant beam-stop then it is",
      "probably better not to refine the position.",
      "   Enter \"YES\" for the beam centre position to be refined, and \"NO\" if",
      "the present values are to be kept fixed."};
  IO_INPL(true, 0, 1, true, "REFINE BEAM CENTRE", 6, beam_help, 1, none, s.REFINE_BEAM, status);
  const std::vector<std::string> tilt_help = {
      "The non-orthogonality of the detector plane to the beam may be",
      "refined using the shape of the powder rings. If you want to",
      "refine this non-orthogonality or \"detector tilt\" angles, enter \"YES\".",
      "Entering \"NO\" uses the existing tilt angles as constant in any",
      "refinement of the beam centre."};
  IO_INPL(true, 0, 1, true, "REFINE DETECTOR TILT", 5, tilt_help, 1, none, s.REFINE_TILT,
          status);
  const std::vector<std::string> distance_help = {
      "Enter \"YES\" to refine the sample to detector distance. Normally it is",
      "probably best initially to keep this fixed, so answer \"NO\". Having",
      "refined all other parameters, on a second iteration the distance can",
      "also be simultaneously refined."};
  IO_INPL(true, 0, 1, true, "REFINE SAMPLE DISTANCE", 4, distance_help, 1, none,
          s.REFINE_DISTANCE, status);
}

}  // namespace

// Runs as a chain of stages, each able to end the command: checks, geometry, settings, first ring,
// further rings, fit. The beam centre travels through the ring stages and the fit in x_beam and
// y_beam, in metres, and returns to the caller's pixel coordinates only after a successful fit.
// The graphical and keyboard calls share the ring marking and the fit and differ in how they ask
// for geometry and settings.
void KYT_TILTCENTRE(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, const float xaxis[], const float yaxis[], const float data[],
                    const std::uint8_t mask[], std::string_view title, std::string_view xlabel,
                    std::string_view ylabel, std::string_view zlabel, float& x_pixel_size,
                    float& y_pixel_size, float detector_gain, float& sample_distance,
                    float& wavelength, float& x_beam_centre, float& y_beam_centre,
                    float& tilt_rotation, float& tilt_angle, int& status) {
  if (st_bad_entry(status, kPos)) return;
  // The region is checked before anything is drawn or asked, since every later stage indexes data
  // and mask with these bounds.
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The program mask applies only over data of its size.
  const KytAppliedMask applied(mask, xmaxdat, ymaxdat, status);
  // From here on mask is the pointer that applied hands out, so applied has to stay in scope until
  // the last use of mask in the fit.
  mask = applied.get();

  // A cancel or escape ends the command with a good status.
  const auto escaped = [&status]() {
    // Test escaped() before comparing the status with kStatusGood. It turns an escape into a good
    // status, so a following status test alone would let the command run on. Any other bad status
    // gives false and is left for that second test.
    if (status != kStatusUserEscape) return false;
    ST_DEF_SYSTEM(status);
    return true;
  };
  // Puts the image back after one of the two graphical forms was cancelled. It takes the status as
  // an argument and is called only once escaped() has made that status good or the form has ended
  // with a good one.
  const auto redraw = [&](int& s) {
    GS_2DMIMAGE(kyt_mask_drawn(true, data, mask), xmaxdat, ymaxdat, data, mask, xaxis, yaxis,
                xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, s);
  };

  if (!gui) {
    IO_WRITE(" ", status);
    IO_WRITE("WARNING: This is a development routine, user prompts are likely to change",
             status);
    IO_WRITE(" ", status);
  }

  // The geometry.
  if (gui) {
    // The form edits copies of the beam centre and tilt, so cancelling it leaves the caller's
    // values alone. Pixel sizes, distance and wavelength are passed directly and may change at
    // once.
    float xc = x_beam_centre, yc = y_beam_centre, rotation = tilt_rotation, angle = tilt_angle;
    KYT_GUI_GEOMETRY(x_pixel_size, y_pixel_size, sample_distance, wavelength, xc, yc, rotation,
                     angle, status);
    if (escaped()) return redraw(status);
    if (status != kStatusGood) return;
    x_beam_centre = xc;
    y_beam_centre = yc;
    tilt_rotation = rotation;
    tilt_angle = angle;
  } else {
    // The keyboard call asks only for the distance and the pixel sizes; the beam centre, tilt and
    // wavelength are taken as the caller passed them.
    KYT_INP_SAMPLEDISTANCE(false, sample_distance, status);
    KYT_INP_PIXELSIZES(false, x_pixel_size, y_pixel_size, status);
    if (escaped() || status != kStatusGood) return;
  }
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes. The
  // sizes scale the centre to metres below and divide it again at the end, so zero must not get
  // past this point.
  if (!(x_pixel_size > 0.0f) || !(y_pixel_size > 0.0f))
    return st_set(status, kKytBase + 21, kPos);

  // All further work in metres.
  float x_beam = x_beam_centre * x_pixel_size;
  // With a pixel size of 0.0001 m, a centre at pixel coordinate 512 becomes 0.0512 m. Each axis
  // uses its own pixel size, as pixels need not be square.
  float y_beam = y_beam_centre * y_pixel_size;

  // The settings.
  if (gui) {
    const bool ok = settings_form(status);
    // A cancelled form can show itself either as an escape status or as false with a good status,
    // so both are tested. Other failures fall through to the next line with their status kept.
    if (escaped() || (status == kStatusGood && !ok)) return redraw(status);
    if (status != kStatusGood) return;
  } else {
    settings_prompts(status);
    if (escaped() || status != kStatusGood) return;
    IO_WRITE("INFO: Control passed to graphics window", status);
  }
  // Read after the form or prompts, so that the ring input below already follows the new choice.
  const bool full_info = KYT_TILT_SETTINGS.FULL_INFO;

  // The first ring and its search band.
  KytTiltEllipse first;
  // The ellipse input reports a cancel through this flag as well as through the status, so the
  // test after the call needs both.
  int cancel = 0;
  KYT_INP_ELLIPSE(full_info, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xaxis, yaxis,
                  data, mask, title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size, cancel,
                  x_beam, y_beam, first.radius1, first.radius2, first.angle, first.half_width,
                  status);
  if (escaped() || status != kStatusGood || cancel != 0) return;
  // After the ellipse input x_beam and y_beam serve two purposes: they are the centre of the
  // marked ellipse and the starting beam centre of the fit. The copy in first stays as marked
  // while the fit changes the other pair.
  first.x_centre = x_beam;
  first.y_centre = y_beam;

  // Any further rings.
  int num_rings = 1;
  // The array length and the limit passed to the ring input are the same constant, so the two have
  // to change together.
  float radii[kKytMaxRings] = {};
  KYT_INPRADIA(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, xaxis, yaxis,
               title, xlabel, ylabel, zlabel, full_info, x_pixel_size, y_pixel_size, x_beam,
               y_beam, first.radius1, first.radius2, first.angle, first.half_width, kKytMaxRings,
               num_rings, radii, status);
  if (escaped() || status != kStatusGood) return;

  const std::vector<std::string> returned = {"CONTROL RETURNED TO TERMINAL WINDOW"};
  GS_FPROMPT(1, 1, returned, status);
  GS_UPDATE(status);

  // The form has already asked about the beam centre and the tilt, so only the keyboard call is
  // asked here.
  if (!gui) {
    refine_prompts(status);
    if (escaped() || status != kStatusGood) return;
  }

  // The fit works on copies, so an escape, a failed fit or one with nothing to refine leaves the
  // caller's distance, centre and tilt untouched.
  float distance = sample_distance;
  float rotation = tilt_rotation, angle = tilt_angle;
  bool changed = false;
  kyt_tilt_refine(gui, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
                  x_pixel_size, y_pixel_size, detector_gain, first, num_rings, radii, distance,
                  x_beam, y_beam, rotation, angle, changed, status);
  if (escaped() || status != kStatusGood || !changed) return;
  // Reached only when a solution was handed back. The division undoes the scaling to metres:
  // 0.0512 m at 0.0001 m per pixel is pixel coordinate 512 again.
  x_beam_centre = x_beam / x_pixel_size;
  y_beam_centre = y_beam / y_pixel_size;
  tilt_rotation = rotation;
  tilt_angle = angle;
  sample_distance = distance;
}
