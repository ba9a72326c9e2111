// The keyboard FIT sub-menu: its loop, entry and leaving, and the commands
// built so far.

#include "kyt_fit.h"

#include <algorithm>

#include "io.h"
#include "kyt_arrays.h"
#include "kyt_cake_menu.h"
#include "kyt_chebyshev.h"
#include "kyt_calibrant.h"
#include "kyt_fit_parameters.h"
#include "kyt_fit_setup.h"
#include "kyt_geometry.h"
#include "kyt_integrate.h"
#include "kyt_powder_commands.h"
#include "kyt_powder_rings.h"
#include "kyt_services.h"
#include "kyt_subsystem_calls.h"
#include "kyt_tilt.h"
#include "fio.h"
#include "gs.h"
#include "kyt_lsqkytro.h"
#include "ma.h"
#include "ov.h"

// Runs a keyboard menu for fitting and integrating image data. KYT_FIT checks its arguments, binds
// the caller's descriptors into a FitVisit, then loops: it reads a command, passes it to carry_out
// and takes from there the next default. The pixel arrays come from the shared KYT_COM_ARRAYS,
// while the model, set-up and geometry live in this global, so a model outlasts the visit that
// made it. Commands that produce an image or scan put it in the memory arrays and then update the
// memory's descriptor. A model must be defined before it is scaled, constrained, optimised or
// output, and RESULTS needs an earlier fit.
KytFitState KYT_FIT_STATE;

namespace {

// Each name must match, letter for letter, the string compared in carry_out. A row added here
// without a branch there ends in the "Unknown command" warning.
struct FitCommand {
  const char* name;
  const char* help;
};

// Held in this order (alphabetical, except SILICON CALIBRATION before SET
// MASK COLOUR) and shown in it by "?".
constexpr FitCommand kFitCommands[kNumFitCommands] = {
    {"2-THETA TO RINGS", "2-THETA TO RINGS: Calculate powder pattern from 2-theta scan"},
    {"CAKE", "CAKE: Interactive azimuthal/radial integration of \"CAKE\" region"},
    {"CHANGE SCALE", "CHANGE SCALE: Change the typical parameter change sizes"},
    {"CLEAR MASK", "CLEAR MASK: Eliminate all previously defined dead zones"},
    {"CONSTRAIN", "CONSTRAIN: Constrain the fit parameters"},
    {"COVARIANCE", "COVARIANCE: Output Covariance Matrix"},
    {"DEFINE MASK", "DEFINE MASK: Redefine masking of data"},
    {"DISPLAY MASK", "DISPLAY MASK: Display presently defined masking dead zones"},
    {"EXIT", "EXIT: Exit fit sub-menu"},
    {"INPUT PARAMETERS", "INPUT PARAMETERS: Input fit parameters"},
    {"MASK STATISTICS", "MASK STATISTICS: Statistics of mask"},
    {"MINIMISE", "MINIMISE: (same as \"OPTIMISE\")"},
    {"MODEL", "MODEL: Create model from parameter values, in memory"},
    {"NORMALISATION", "NORMALISATION: Uni-directional flat-field normalisation"},
    {"OPTIMISE", "OPTIMISE: Optimise fit model to data by iterative method"},
    {"OUTPUT PARAMETERS", "OUTPUT PARAMETERS: Output fit parameters to a file"},
    {"POWDER DIFFRACTION", "POWDER DIFFRACTION: Fit beam centre and tilt angle to rings"},
    {"QUIT", "QUIT: Exit fit sub-menu"},
    {"R/THETA RE-BINNING", "R/THETA RE-BINNING: Radial/Angular (polar) re-binning of ADR"},
    {"RADIAL PROFILE", "RADIAL PROFILE: Calculate 1-D radial profile in memory"},
    {"RESULTS", "RESULTS: Results of fitting"},
    {"SILICON CALIBRATION", "SILICON CALIBRATION: Refine distance/wavelength/centre etc."},
    {"SET MASK COLOUR", "SET MASK COLOUR: User choice of colour to draw masked pixels"},
    {"SET UP", "SET UP: Alter set up parameters for the Least Squares Fit"},
    {"SURFACE POLYNOMIAL", "SURFACE POLYNOMIAL: Fit 2-D Chebyshev polynomial"},
    {"THRESHOLD MASKING", "THRESHOLD MASKING: Mask elements depending on ADR data values"},
    {"TILT/BEAM CENTRE", "TILT/BEAM CENTRE: Determine from a powder ring"},
    {"TRANSFER MASK TO MEMORY", "TRANSFER MASK TO MEMORY: Set masked elements to 1.0 in memory"},
};

// The arguments of one visit of the menu: the current data's descriptor
// (in) and the memory's (in/out).
struct FitVisit {
  bool variances_exist;
  // The xmaxdat and ymaxdat pair sizes the arrays and xnumdat is the defined part of a row. These
  // are copies, so a change made during the visit reaches the program only if it is also written
  // to KYT_COM_ARRAYS.current.
  int xmaxdat, ymaxdat, xnumdat, ynumdat;
  const std::string& title;
  const std::string& xlabel;
  const std::string& zlabel;
  // A reference to the caller's variable: the pixel size that silicon_calibration stores here
  // changes the caller's value at once.
  float& x_pixel_size;
  float& y_pixel_size;
  // The region of interest, 1-based with both ends included. It is held by value, so define_mask
  // and input_parameters must copy their changes to KYT_COM_ARRAYS.current as well.
  int xstrelm, ystrelm, xendelm, yendelm;
  // From here on the memory's descriptor is held by reference, and an assignment cannot be taken
  // back. That is why several commands work on local copies and assign them only after testing the
  // status.
  int& mxnumdat;
  int& mynumdat;
  int& mxstrelm;
  int& mystrelm;
  int& mxendelm;
  int& myendelm;
  std::string& mtitle;
  std::string& mxlabel;
  std::string& mylabel;
  std::string& mzlabel;
  bool& memory_defined;
  float& mx_pixel_size;
  float& my_pixel_size;
};

// A one-row scan of NUM_BINS values (X size and region end SIZE) left in
// the memory.
void one_row_memory(FitVisit& v, int size) {
  // The region covers the whole row: a size of 512 gives a memory of 512 by 1 with region 1 to 512
  // by 1 to 1. The title, labels and pixel sizes are left to the caller.
  v.mxnumdat = size;
  v.mynumdat = 1;
  v.mxstrelm = 1;
  v.mystrelm = 1;
  v.mxendelm = size;
  v.myendelm = 1;
  // Written without a null test, so the memory's axis arrays must exist before this function is
  // called.
  KYT_COM_ARRAYS.MYAXIS[0] = 0.5f;
  v.memory_defined = true;
}

// True, after the warning, when the current data are a scan (one row or
// column): the commands that work on the rings of an image refuse it
// before anything is drawn or asked.
bool scan_refused(const FitVisit& v, int& status) {
  // Both extents are filled in the order sizes, region start, region end. The fields are all
  // integers, so a wrong order would compile without complaint.
  const DataExtent data{v.xnumdat, v.ynumdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm};
  const DataExtent memory{v.mxnumdat, v.mynumdat, v.mxstrelm,
                          v.mystrelm, v.mxendelm, v.myendelm};
  return kyt_image_needed(false, data, v.memory_defined, memory, status);
}

// Integrates the region's rings to a scan in the memory arrays. The step, title and labels go
// through local copies, so a failed or empty integration leaves the memory's descriptor as it was.
void powder_diffraction(FitVisit& v, int& status) {
  if (scan_refused(v, status)) return;
  KytFitState& f = KYT_FIT_STATE;
  const KytComArrays& a = KYT_COM_ARRAYS;
  // Copies of the pixel sizes: nothing the call might do to them is carried back to the visit.
  float xp = v.x_pixel_size, yp = v.y_pixel_size;
  // Starts at 0 so that a return with a good status but no scan made is recognised by the test
  // below the call.
  int bins = 0;
  float step = v.mx_pixel_size;
  std::string mtitle = v.mtitle, mxlabel = v.mxlabel, mzlabel = v.mzlabel;
  // The mask object is a named local so that it is still alive while the call uses the pointer
  // from mask.get().
  const KytAppliedMask mask(a.MASK, v.xmaxdat, v.ymaxdat, status);
  KYT_POWDERDIFFRACTION(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                        a.XAXIS, a.YAXIS, a.DATA, mask.get(), v.variances_exist, v.title, v.xmaxdat,
                        xp, yp, f.sample_distance, f.polarisation, f.polarisation_factor,
                        f.correction_type, f.x_beam_centre, f.y_beam_centre, f.tilt_rotation,
                        f.tilt_angle, f.detector_gain, bins, a.MXAXIS, a.MDATA, a.MVARIANCES,
                        step, mtitle, mxlabel, mzlabel, status);
  // Both tests are needed: the status catches failures, and the bin count keeps one_row_memory
  // from describing a scan of no elements.
  if (status != kStatusGood || bins < 1) return;
  one_row_memory(v, bins);
  v.mx_pixel_size = step;
  v.mtitle = mtitle;
  v.mxlabel = mxlabel;
  v.mzlabel = mzlabel;
}

// Re-bins the region to polar form, with azimuths along X and radial bins along Y of the memory.
// Sizes, steps and labels are committed only after a good status.
void rtheta(FitVisit& v, int& status) {
  KytFitState& f = KYT_FIT_STATE;
  const KytComArrays& a = KYT_COM_ARRAYS;
  float xp = v.x_pixel_size, yp = v.y_pixel_size;
  // The bin counts go in holding the memory's present size and are read back afterwards as the
  // size of the result.
  int azimuths = v.mxnumdat, radials = v.mynumdat;
  float xstep = v.mx_pixel_size, ystep = v.my_pixel_size;
  std::string mtitle = v.mtitle, mxlabel = v.mxlabel, mylabel = v.mylabel;
  const KytAppliedMask mask(a.MASK, v.xmaxdat, v.ymaxdat, status);
  KYT_RTHETA(v.title, v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, a.DATA,
             mask.get(), xp, yp, v.xmaxdat, v.ymaxdat, f.sample_distance, f.polarisation,
             f.polarisation_factor, f.correction_type, f.x_beam_centre, f.y_beam_centre,
             f.tilt_rotation, f.tilt_angle, azimuths, radials, a.MXAXIS, a.MYAXIS, a.MDATA,
             xstep, ystep, mtitle, mxlabel, mylabel, status);
  if (status != kStatusGood) return;
  // The region is made the whole result: 360 azimuths by 100 radial bins give a size of 360 by 100
  // and a region of 1 to 360 by 1 to 100.
  v.mxnumdat = v.mxendelm = azimuths;
  v.mynumdat = v.myendelm = radials;
  v.mxstrelm = v.mystrelm = 1;
  v.mx_pixel_size = xstep;
  v.my_pixel_size = ystep;
  v.mtitle = mtitle;
  v.mxlabel = mxlabel;
  v.mylabel = mylabel;
  v.memory_defined = true;
}

// Forms the radial profile and its variances in the memory. The scan's labels are taken from the
// data's X and Z labels, since the call itself is given none.
void radial_profile(FitVisit& v, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const KytAppliedMask mask(a.MASK, v.xmaxdat, v.ymaxdat, status);
  KYT_RADIAL(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, a.XAXIS, a.YAXIS,
             a.DATA, mask.get(), v.variances_exist, a.MXAXIS, a.MDATA, a.MVARIANCES, status);
  if (status != kStatusGood) return;
  // The scan is as long as the array's full X dimension, not the defined width: data 1000 wide in
  // an array of 2048 leave a scan of 2048 values.
  one_row_memory(v, v.xmaxdat);
  v.mtitle = "Radial Profile";
  v.mxlabel = v.xlabel;
  v.mzlabel = v.zlabel;
}

void two_theta_to_rings(FitVisit& v, const std::string& ylabel, int& status) {
  KytFitState& f = KYT_FIT_STATE;
  const KytComArrays& a = KYT_COM_ARRAYS;
  IO_WRITE("INFO: Control passed to graphics window", status);
  // Unlike rtheta, no local copies stand between this call and the memory's descriptor, and
  // nothing is committed afterwards. Whatever the call sets in the descriptor stands, whatever the
  // status.
  KYT_2THETATORINGS(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, v.title,
                    v.xlabel, ylabel, v.zlabel, a.XAXIS, a.YAXIS, a.DATA, f.sample_distance,
                    f.polarisation, f.polarisation_factor, f.x_beam_centre, f.y_beam_centre,
                    f.tilt_rotation, f.tilt_angle, v.memory_defined, v.mtitle, v.mxlabel,
                    v.mylabel, v.mzlabel, v.mxnumdat, v.mynumdat, v.mxstrelm, v.mystrelm,
                    v.mxendelm, v.myendelm, a.MXAXIS, a.MYAXIS, a.MDATA, v.mx_pixel_size,
                    v.my_pixel_size, status);
}

// True, after a warning, when the graphics window these commands work in
// is not open.
bool graphics_off(int& status) {
  // Only the value 1 counts as open. Callers make this test before announcing that control passes
  // to the graphics window, so a refused command never gives that message.
  if (OV_DB_SYSTEM.OPEN == 1) return false;
  IO_WRITE("WARNING: Graphics system is turned off. You must \"EXIT\" and restart KYTRO",
           status);
  kyt_item_refused();
  return true;
}

// The calibrant refinement works in metres, the menu keeps the beam centre
// in pixels; the pixel sizes the refinement's form returns are those of
// the rest of the visit.
void silicon_calibration(FitVisit& v, const std::string& ylabel, int& status) {
  // The window is tested first and the test stops there if it fails, so one refusal gives one
  // warning.
  if (graphics_off(status) || scan_refused(v, status)) return;
  KytFitState& f = KYT_FIT_STATE;
  const KytComArrays& a = KYT_COM_ARRAYS;
  float xp = v.x_pixel_size, yp = v.y_pixel_size;
  // Pixels times metres per pixel: a centre at 1024 pixels with pixels of 0.0001 m becomes 0.1024
  // m. The result is held in locals because the state must stay in pixels.
  float x_beam = f.x_beam_centre * xp, y_beam = f.y_beam_centre * yp;
  KYT_CALIBRANT(false, v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                a.XAXIS, a.YAXIS, a.DATA, a.MASK, v.title, v.xlabel, ylabel, v.zlabel, xp, yp,
                f.detector_gain, f.sample_distance, f.polarisation_factor, x_beam, y_beam,
                f.wavelength, f.tilt_rotation, f.tilt_angle, status);
  // Written as a negated comparison so that a NaN is caught as well as zero or a negative size.
  // Returning here keeps the old pixel sizes and the old centre together, and avoids the divisions
  // below.
  if (!(xp > 0.0f) || !(yp > 0.0f)) return;
  v.x_pixel_size = xp;
  v.y_pixel_size = yp;
  // Divides by the returned size, not the one used on the way in. If 0.1024 m comes back with
  // pixels of 0.00005 m, the centre is now 2048 pixels, the same place on the detector.
  f.x_beam_centre = x_beam / xp;
  f.y_beam_centre = y_beam / yp;
}

// The cake menu in the graphics window.  The menu's INTEGRATE makes its
// cake current; here results stay in the memory, so an exchange the menu
// leaves standing is undone and the cake waits in the memory.
void cake(FitVisit& v, const std::string& ylabel, int& status) {
  KytFitState& f = KYT_FIT_STATE;
  if (graphics_off(status) || scan_refused(v, status)) return;
  IO_WRITE("INFO: Control passed to graphics window", status);
  // The descriptor starts from the shared current extent; the labels and pixel sizes are then
  // filled from the visit. It is a local object and is not copied back at the end.
  DataDescriptor current(KYT_COM_ARRAYS.current);
  current.TITLE = v.title;
  current.XLABEL = v.xlabel;
  current.YLABEL = ylabel;
  current.ZLABEL = v.zlabel;
  current.X_PIXEL_SIZE = v.x_pixel_size;
  current.Y_PIXEL_SIZE = v.y_pixel_size;
  current.DEFINED = true;
  // The memory's references are gathered into a descriptor that the cake menu can exchange as a
  // whole with the current one.
  DataExtent memory_extent{v.mxnumdat, v.mynumdat, v.mxstrelm, v.mystrelm, v.mxendelm,
                           v.myendelm};
  DataDescriptor memory(memory_extent);
  memory.TITLE = v.mtitle;
  memory.XLABEL = v.mxlabel;
  memory.YLABEL = v.mylabel;
  memory.ZLABEL = v.mzlabel;
  memory.X_PIXEL_SIZE = v.mx_pixel_size;
  memory.Y_PIXEL_SIZE = v.my_pixel_size;
  memory.DEFINED = v.memory_defined;
  // Both display flags are local, so each CAKE command starts with them off and their final values
  // are dropped.
  bool display_mask = false, memory_display_mask = false;
  const bool exchanged =
      KYT_CAKE(false, v.xmaxdat, v.ymaxdat, v.variances_exist, current, memory,
               f.sample_distance, f.wavelength, f.polarisation, f.polarisation_factor,
               f.correction_type, f.x_beam_centre, f.y_beam_centre, f.tilt_rotation,
               f.tilt_angle, display_mask, memory_display_mask, status);
  if (exchanged) {
    // A separate good status, so that a failure reported by the menu does not stand in the way of
    // undoing the exchange.
    int status2 = kStatusGood;
    KYT_EXCHANGE(v.xmaxdat, v.ymaxdat, current, memory, status2);
  }
  // Read only after the exchange is undone. Any earlier, an exchanged descriptor would still
  // describe the original data, and the visit would take that as its memory.
  const DataExtent& m = memory.extent;
  v.mxnumdat = m.XNUMDAT;
  v.mynumdat = m.YNUMDAT;
  v.mxstrelm = m.XSTRELM;
  v.mystrelm = m.YSTRELM;
  v.mxendelm = m.XENDELM;
  v.myendelm = m.YENDELM;
  v.mtitle = memory.TITLE;
  v.mxlabel = memory.XLABEL;
  v.mylabel = memory.YLABEL;
  v.mzlabel = memory.ZLABEL;
  v.mx_pixel_size = memory.X_PIXEL_SIZE;
  v.my_pixel_size = memory.Y_PIXEL_SIZE;
  v.memory_defined = memory.DEFINED;
}

// The tilt and beam centre from powder rings clicked in the graphics
// window, with the answers at the console; the menu's geometry is refined
// in place.
void tilt_centre(FitVisit& v, const std::string& ylabel, int& status) {
  KytFitState& f = KYT_FIT_STATE;
  if (graphics_off(status) || scan_refused(v, status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  // The beam centre goes in as pixels, straight from the state, so no conversion is needed here as
  // there is in silicon_calibration.
  KYT_TILTCENTRE(false, v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                 a.XAXIS, a.YAXIS, a.DATA, a.MASK, v.title, v.xlabel, ylabel, v.zlabel,
                 v.x_pixel_size, v.y_pixel_size, f.detector_gain, f.sample_distance,
                 f.wavelength, f.x_beam_centre, f.y_beam_centre, f.tilt_rotation, f.tilt_angle,
                 status);
}

// True, after a warning, when there is no memory array to write.
bool no_memory(int& status) {
  // Commands that write through MDATA call this first, and on true they must return before
  // touching the memory.
  if (KYT_COM_ARRAYS.MDATA != nullptr) return false;
  IO_WRITE("WARNING: The memory does not exist", status);
  kyt_item_refused();
  return true;
}

// The memory takes the current data's defined size, region, labels and
// axes, and is marked defined.
void memory_like_data(FitVisit& v, const std::string& ylabel) {
  // Sets neither the title nor the pixel sizes. Callers that make a new kind of image set the
  // title themselves after this call.
  KytComArrays& a = KYT_COM_ARRAYS;
  v.mxnumdat = v.xnumdat;
  v.mynumdat = v.ynumdat;
  v.mxstrelm = v.xstrelm;
  v.mystrelm = v.ystrelm;
  v.mxendelm = v.xendelm;
  v.myendelm = v.yendelm;
  v.mxlabel = v.xlabel;
  v.mylabel = ylabel;
  v.mzlabel = v.zlabel;
  // Copies the whole axis and not just the region, so the memory's axis array must hold at least
  // xmaxdat values. A missing memory axis is skipped.
  if (a.MXAXIS != nullptr) std::copy(a.XAXIS, a.XAXIS + v.xmaxdat, a.MXAXIS);
  if (a.MYAXIS != nullptr) std::copy(a.YAXIS, a.YAXIS + v.ymaxdat, a.MYAXIS);
  v.memory_defined = true;
}

// Fits a 2-D polynomial to the unmasked region and puts the fitted surface in the memory.
void surface_polynomial(FitVisit& v, const std::string& ylabel, int& status) {
  if (no_memory(status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const KytAppliedMask mask(a.MASK, v.xmaxdat, v.ymaxdat, status);
  if (!KYT_CHEBYSHEV(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, a.DATA,
                     a.XAXIS, a.YAXIS, mask.get(), a.MDATA, status)) {
    // No polynomial at the orders asked (too few points): nothing is made.
    if (status == kStatusGood) kyt_command_refused();
    // Reached both for a failure and for a refusal. Leaving here keeps the memory from being
    // described as a polynomial model that was not made.
    return;
  }
  memory_like_data(v, ylabel);
  v.mtitle = "2-D Chebyshev Polynomial Fit model";
}

// DEFINE MASK: the mask menu in the graphics window; its zooms change the
// region of interest of the current data.  True when the menu ran.
bool define_mask(FitVisit& v, const std::string& ylabel, int& status) {
  if (graphics_off(status)) return false;
  KytComArrays& a = KYT_COM_ARRAYS;
  IO_WRITE("INFO: Control passed to graphics window", status);
  kyt_service_mask(false, v.xmaxdat, v.ymaxdat, v.xnumdat, v.ynumdat, a.DATA, a.XAXIS, a.YAXIS,
                   v.title, v.xlabel, ylabel, v.zlabel, v.x_pixel_size, v.y_pixel_size,
                   v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, a.MASK, status);
  // The visit's region is only a copy, so the new limits must go to the shared descriptor too;
  // without this a zoom would be lost when the visit ends.
  a.current.XSTRELM = v.xstrelm;
  a.current.YSTRELM = v.ystrelm;
  a.current.XENDELM = v.xendelm;
  a.current.YENDELM = v.yendelm;
  // Means that the menu was entered, whatever status it ended with. The caller uses it only to
  // choose the next default.
  return true;
}

// TRANSFER MASK TO MEMORY: the mask as an image of 1.0 and 0.0 in the
// memory, which becomes defined.  True when done.
bool mask_to_memory(FitVisit& v, const std::string& ylabel, int& status) {
  if (no_memory(status)) return false;
  const KytComArrays& a = KYT_COM_ARRAYS;
  // The extent is worked on in a local copy and committed after the status test, whereas the title
  // and labels are handed over directly.
  DataExtent memory{v.mxnumdat, v.mynumdat, v.mxstrelm, v.mystrelm, v.mxendelm, v.myendelm};
  const KytAppliedMask mask(a.MASK, v.xmaxdat, v.ymaxdat, status);
  kyt_service_mask_memory(v.xlabel, ylabel, v.xmaxdat, v.ymaxdat, v.xnumdat, v.ynumdat, a.XAXIS,
                          a.YAXIS, mask.get(), v.mtitle, v.mxlabel, v.mylabel, v.mzlabel, memory,
                          a.MXAXIS, a.MYAXIS, a.MDATA, status);
  if (status != kStatusGood) return false;
  v.mxnumdat = memory.XNUMDAT;
  v.mynumdat = memory.YNUMDAT;
  v.mxstrelm = memory.XSTRELM;
  v.mystrelm = memory.YSTRELM;
  v.mxendelm = memory.XENDELM;
  v.myendelm = memory.YENDELM;
  v.memory_defined = true;
  return true;
}

// Normalises the region with a profile taken along one direction, using the two work vectors
// below. A false return leaves the memory's descriptor untouched.
void normalisation(FitVisit& v, const std::string& ylabel, int& status) {
  if (no_memory(status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  // One length serves a profile along either axis. It comes from the region's ends, not its
  // widths: a region of 101 to 600 by 1 to 400 gives 600 elements.
  const int length = std::max(v.xendelm, v.yendelm);
  std::vector<int> counts(length);
  std::vector<float> profile(length);
  const KytAppliedMask mask(a.MASK, v.xmaxdat, v.ymaxdat, status);
  if (!KYT_UNINORMALISE(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                        v.variances_exist, a.DATA, mask.get(), a.VARIANCES, length, counts.data(),
                        profile.data(), a.MDATA, a.MVARIANCES, status))
    return;
  memory_like_data(v, ylabel);
}

// The memory after a fit or MODEL: the data's region as its defined size
// and region, the title "FIT MODEL", the data's labels and axes.
void memory_fit_model(FitVisit& v, const std::string& ylabel) {
  memory_like_data(v, ylabel);
  // Must follow memory_like_data, which sets the data's full size. For data of 2048 by 2048 with a
  // region of 101 to 600 by 201 to 700, the size becomes 600 by 700 and the region is unchanged.
  v.mxnumdat = v.xendelm;
  v.mynumdat = v.yendelm;
  v.mtitle = "FIT MODEL";
}

// The keyboard menu's results listing keeps this many lines.
constexpr int kMaxListing = 300;

// OPTIMISE and MINIMISE: the timed fit, its listing, the model in the
// memory.
void optimise(FitVisit& v, const std::string& ylabel, int& status) {
  // The fit changes f.model in place and writes its model image to MDATA, so the array is tested
  // before the clock is started.
  if (no_memory(status)) return;
  KytFitState& f = KYT_FIT_STATE;
  const KytComArrays& a = KYT_COM_ARRAYS;
  float start = 0.0f, cpu = 0.0f;
  IO_TIMES(start, cpu, status);
  int calls = 0;
  // Nothing fitted (a scale the fit cannot use): the memory is no fit model
  // and the results stay those of the last fit.
  const KytAppliedMask mask(a.MASK, v.xmaxdat, v.ymaxdat, status);
  // The return value and the status are tested separately, because the fit can decline to run
  // without setting a failure. Either way the old listing and results_defined are kept.
  if (!KYT_LSQKYTRO(v.x_pixel_size, v.y_pixel_size, v.xmaxdat, v.ymaxdat, a.XAXIS, a.YAXIS,
                    a.DATA, a.VARIANCES, mask.get(), v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                    f.setup.weighted, f.setup.iterations_per_parameter, f.model, calls, a.MDATA,
                    status) ||
      status != kStatusGood)
    return;
  float end = 0.0f;
  IO_TIMES(end, cpu, status);
  const float elapsed = end - start;
  // Elapsed time is shown in both units: 90 seconds are also given as 1.5 minutes.
  IO_WRITE("INFO: Elapse time = " + fio_field_g(elapsed, 14, 1) + " seconds (" +
               fio_field_g(elapsed / 60.0f, 12, 3) + " minutes)",
           status);
  // The listing is a snapshot taken now. RESULTS shows this text, so later changes to the model's
  // values do not appear there until the next fit.
  f.listing = kyt_fit_results_listing(f.model, kMaxListing, status);
  memory_fit_model(v, ylabel);
  f.results_defined = true;
}

// MODEL: the memory's copy of the data region set to 0.0, then every
// feature of the model added to it, with the data's pixel sizes and axes.
void model(FitVisit& v, const std::string& ylabel, int& status) {
  if (no_memory(status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const KytFitModel& m = KYT_FIT_STATE.model;
  // The features are added to what the array holds, so the region must be cleared first or the new
  // model would pile up on the old contents. Elements outside the region are not touched.
  for (int y = v.ystrelm; y <= v.yendelm; ++y)
    for (int x = v.xstrelm; x <= v.xendelm; ++x) a.MDATA[ma_index(x, y, v.xmaxdat)] = 0.0f;
  // One context is shared by all the features of this model, so it is declared outside the loop.
  KytFeatureContext context;
  const KytModelShape& shape = m.shape;
  // Features are numbered from 1. The loop stops at the first failure, and the memory is then not
  // labelled as a fit model. With no features the result is an image of zeros.
  for (int feature = 1; feature <= shape.number_features && status == kStatusGood; ++feature)
    KYT_FEATURE(context, v.x_pixel_size, v.y_pixel_size, feature, KytFitModel::kMaxParameters,
                m.values.data(), m.descriptors.data(), m.num_parameters, v.xmaxdat, v.ymaxdat,
                v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, shape.x_order, shape.y_order,
                shape.x_min_poly, shape.y_min_poly, shape.x_max_poly, shape.y_max_poly, a.XAXIS,
                a.YAXIS, a.MDATA, status);
  if (status != kStatusGood) return;
  memory_fit_model(v, ylabel);
}

// DISPLAY MASK: the data's region drawn with its mask.
void display_mask(FitVisit& v, const std::string& ylabel, int& status) {
  if (graphics_off(status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  GS_2DMIMAGE(kyt_mask_drawn(true, a.DATA, a.MASK), v.xmaxdat, v.ymaxdat, a.DATA, a.MASK, a.XAXIS,
              a.YAXIS, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm, v.title, v.xlabel, ylabel,
              v.zlabel, status);
}

// The model from the parameter file (a smaller stored mask makes the data's
// defined size smaller, and the region with it) or defined graphically (its
// residuals then in the memory, labelled "Residuals"); a weighted fit needs
// variances.
void input_parameters(FitVisit& v, const std::string& ylabel, int& status) {
  KytFitState& f = KYT_FIT_STATE;
  KytComArrays& a = KYT_COM_ARRAYS;
  // Local copies go to the call, so that the test at the end can tell whether a smaller mask
  // changed the size.
  int xnumdat = v.xnumdat, ynumdat = v.ynumdat;
  const bool residuals = KYT_PARAMETERS(
      f.x_beam_centre, f.y_beam_centre, v.x_pixel_size, v.y_pixel_size, v.xmaxdat, v.ymaxdat,
      xnumdat, ynumdat, a.XAXIS, a.YAXIS, a.DATA, v.title, v.xlabel, ylabel, v.zlabel, v.xstrelm,
      v.ystrelm, v.xendelm, v.yendelm, a.MASK, f.model, f.setup, f.model_defined, a.MDATA,
      status);
  // Done after the call because f.setup is passed to it; weighting that comes back switched on
  // must not survive without variances.
  if (!v.variances_exist) f.setup.weighted = false;
  if (residuals) {
    memory_like_data(v, ylabel);
    v.mtitle = "Residuals";
  }
  if (xnumdat == v.xnumdat && ynumdat == v.ynumdat) return;
  // The visit's copy and the shared descriptor are set together, so that later commands and the
  // rest of the program agree on the size.
  v.xnumdat = a.current.XNUMDAT = xnumdat;
  v.ynumdat = a.current.YNUMDAT = ynumdat;
  // The ends are limited first, then the starts against those ends, which keeps start no greater
  // than end. With a new width of 1024, a region of 101 to 2000 becomes 101 to 1024, and 1500 to
  // 2000 becomes 1024 to 1024.
  v.xendelm = a.current.XENDELM = std::min(a.current.XENDELM, xnumdat);
  v.yendelm = a.current.YENDELM = std::min(a.current.YENDELM, ynumdat);
  v.xstrelm = a.current.XSTRELM = std::min(a.current.XSTRELM, v.xendelm);
  v.ystrelm = a.current.YSTRELM = std::min(a.current.YSTRELM, v.yendelm);
}

// A command refused for want of what it needs (its warning written):
// REMEDY, the command that makes it, is the next default.
void refuse_for(std::string& next, const char* remedy) {
  next = remedy;
  kyt_command_refused();
}

// Carries out COMMAND and leaves the next default in NEXT.  Each command's
// dispatch is one branch here.
void carry_out(const std::string& command, FitVisit& v, const std::string& ylabel,
               std::string& next, int& status) {
  // On entry NEXT already equals COMMAND, so a branch that does not set it, such as CAKE or
  // THRESHOLD MASKING, offers the same command again.
  KytFitState& f = KYT_FIT_STATE;
  if (command == "2-THETA TO RINGS") {
    two_theta_to_rings(v, ylabel, status);
    next = "EXIT";
  } else if (command == "CAKE") {
    cake(v, ylabel, status);
  } else if (command == "CHANGE SCALE") {
    if (!f.model_defined) {
      IO_WRITE("WARNING: No fit parameters have been defined, define using INPUT PARAMETERS",
               status);
      refuse_for(next, "INPUT PARAMETERS");
    } else {
      KytFitModel& m = f.model;
      KYT_SCALE(KytFitModel::kMaxParameters, m.num_parameters, m.names.data(), m.values.data(),
                m.scales.data(), status);
      next = "OPTIMISE";
    }
  } else if (command == "CLEAR MASK") {
    // Constructed before the mask is cleared and destroyed at the end of the branch, so the record
    // brackets the change. It must stay ahead of the call below.
    const KytMaskChangeRecord record(KYT_COM_ARRAYS.MASK, v.xmaxdat, v.ymaxdat, v.xnumdat,
                                     v.ynumdat);
    // Clears the defined part of the mask, from 1,1 to xnumdat, ynumdat, whatever the region of
    // interest is.
    MA_L1VALUE(v.xmaxdat, v.ymaxdat, 1, 1, v.xnumdat, v.ynumdat, false, KYT_COM_ARRAYS.MASK,
               status);
    next = "INPUT PARAMETERS";
  } else if (command == "CONSTRAIN") {
    if (!f.model_defined) {
      IO_WRITE("WARNING: No parameters; parameters must be input using INPUT PARAMETERS",
               status);
      refuse_for(next, "INPUT PARAMETERS");
    } else {
      KytFitModel& m = f.model;
      KYT_CONSTRAIN(KytFitModel::kMaxParameters, m.num_parameters, m.names.data(),
                    m.constrained.data(), m.values.data(), status);
      next = "OPTIMISE";
    }
  } else if (command == "COVARIANCE") {
    IO_WRITE("WARNING: Not yet (re-)implemented", status);
  } else if (command == "DEFINE MASK") {
    // The default moves on only if the mask menu ran; with the graphics off, DEFINE MASK stays on
    // offer.
    if (define_mask(v, ylabel, status)) next = "OPTIMISE";
  } else if (command == "DISPLAY MASK") {
    display_mask(v, ylabel, status);
    next = "OPTIMISE";
  } else if (command == "EXIT" || command == "QUIT") {
  } else if (command == "INPUT PARAMETERS") {
    input_parameters(v, ylabel, status);
    // Set even if no model came out of the input. OPTIMISE tests model_defined itself and would
    // send the user back here.
    next = "OPTIMISE";
  } else if (command == "MASK STATISTICS") {
    const KytAppliedMask mask(KYT_COM_ARRAYS.MASK, v.xmaxdat, v.ymaxdat, status);
    kyt_service_mask_stats(v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                           mask.get(), status);
    next = "DISPLAY MASK";
  } else if (command == "MINIMISE" || command == "OPTIMISE") {
    if (!f.model_defined) {
      IO_WRITE("PARAMETERS MUST BE DEFINED USING \"INPUT PARAMETERS\"", status);
      refuse_for(next, "INPUT PARAMETERS");
    } else {
      optimise(v, ylabel, status);
      next = "EXIT";
    }
  } else if (command == "MODEL") {
    if (!f.model_defined) {
      IO_WRITE("WARNING: No model parameters, they must be defined using \"INPUT PARAMETERS\"",
               status);
      refuse_for(next, "INPUT PARAMETERS");
    } else {
      model(v, ylabel, status);
      next = "EXIT";
    }
  } else if (command == "NORMALISATION") {
    normalisation(v, ylabel, status);
    next = "EXIT";
  } else if (command == "OUTPUT PARAMETERS") {
    if (!f.model_defined) {
      IO_WRITE("WARNING: Parameters must be defined using \"INPUT PARAMETERS\"", status);
      refuse_for(next, "INPUT PARAMETERS");
    } else {
      KYT_OUT_PARAMETERS(v.xmaxdat, v.ymaxdat, v.xnumdat, v.ynumdat, KYT_COM_ARRAYS.MASK,
                         f.model, f.setup, status);
      next = "OPTIMISE";
    }
  } else if (command == "POWDER DIFFRACTION") {
    powder_diffraction(v, status);
    next = "EXIT";
  } else if (command == "R/THETA RE-BINNING") {
    rtheta(v, status);
    next = "EXIT";
  } else if (command == "RADIAL PROFILE") {
    radial_profile(v, status);
    next = "EXIT";
  } else if (command == "RESULTS") {
    // Tests results_defined, not model_defined: a model that has been input but not yet fitted has
    // no listing to show.
    if (!f.results_defined) {
      IO_WRITE("RESULTS MUST BE DEFINED USING \"OPTIMISE\"", status);
      refuse_for(next, "OPTIMISE");
    } else {
      IO_TEXT(static_cast<int>(f.listing.size()), f.listing, status);
      next = "EXIT";
    }
  } else if (command == "SILICON CALIBRATION") {
    silicon_calibration(v, ylabel, status);
    // The refined distance, beam centre and tilt are in the state that powder_diffraction reads,
    // so integration can follow directly.
    next = "POWDER DIFFRACTION";
  } else if (command == "SET MASK COLOUR") {
    kyt_service_mask_colour(status);
    next = "DISPLAY MASK";
  } else if (command == "SET UP") {
    // A reference, so the answers go into the state and serve later fits, in this visit and the
    // next.
    KytFitSetup& u = f.setup;
    KYT_SETUP(u.poisson, u.maximum_likelihood, u.weighted, u.accuracy,
              u.iterations_per_parameter, u.model_evolution, u.display_frequency,
              u.continuation_interval, u.reverse_order, u.fast_display, u.halt_criterion,
              u.halt_value, status);
    next = "OPTIMISE";
  } else if (command == "SURFACE POLYNOMIAL") {
    surface_polynomial(v, ylabel, status);
    next = "EXIT";
  } else if (command == "THRESHOLD MASKING") {
    // The mask changed here is the current data's.
    const KytMaskChangeRecord record(KYT_COM_ARRAYS.MASK, v.xmaxdat, v.ymaxdat, v.xnumdat,
                                     v.ynumdat);
    // Works within the region of interest, unlike CLEAR MASK, which covers the whole defined area.
    kyt_service_mask_threshold(false, v.xmaxdat, v.ymaxdat, v.xstrelm, v.ystrelm, v.xendelm,
                               v.yendelm, KYT_COM_ARRAYS.DATA, KYT_COM_ARRAYS.MASK, status);
  } else if (command == "TILT/BEAM CENTRE") {
    tilt_centre(v, ylabel, status);
  } else if (command == "TRANSFER MASK TO MEMORY") {
    if (mask_to_memory(v, ylabel, status)) next = "EXIT";
  } else if (command != "null") {
    // The text "null" is excluded by the test above and passes without a warning or any action.
    IO_WRITE("WARNING: Unknown command, please enter new command", status);
  }
}

}  // namespace

// Builds the listing as five heading lines, one line per parameter and one per derived result,
// then cuts it to max_lines. With 20 parameters and 4 results it has 29 lines.
std::vector<std::string> kyt_fit_results_listing(const KytFitModel& m, int max_lines,
                                                 int& status) {
  std::vector<std::string> lines = {"PARAMETERS OF FIT", "", "", "No Quantity  Value      Error",
                                    ""};
  auto name = [](const std::string& text) {
    // Cuts a long name to 10 characters and the next step pads a short one with blanks, so that
    // the value columns line up.
    std::string a = text.substr(0, 10);
    a.resize(10, ' ');
    return a;
  };
  // No fit here computes the parameters' errors: an error left at 0.0 is
  // one not computed and says so, rather than reading as perfect precision.
  for (int k = 0; k < m.num_parameters; ++k)
    lines.push_back(name(m.names[k]) + " " + fio_field_1pe(m.values[k], 12, 5) + " " +
                    (m.errors[k] == 0.0f ? std::string(kErrorNotComputed)
                                         : fio_field_1pe(m.errors[k], 9, 2)));
  for (int k = 0; k < m.num_results; ++k)
    lines.push_back(name(m.result_names[k]) + " " + fio_field_1pe(m.result_values[k], 10, 3));
  // Lines are dropped from the end, so derived results go before parameters. With 310 lines and a
  // limit of 300, the last 10 are left out and the warning says so.
  const int extra = static_cast<int>(lines.size()) - max_lines;
  if (extra > 0) {
    lines.resize(max_lines);
    IO_WRITE("WARNING: The results listing keeps " + std::to_string(max_lines) + " lines; " +
                 std::to_string(extra) + " left out",
             status);
  }
  return lines;
}

// The list is built once, on the first call, and the returned reference stays valid afterwards.
const std::vector<std::string>& kyt_fit_command_names() {
  static const std::vector<std::string> names = kyt_menu_column(kFitCommands, &FitCommand::name);
  return names;
}

// Taken from the same table as the names, so line i here always describes name i there.
const std::vector<std::string>& kyt_fit_command_help_lines() {
  static const std::vector<std::string> lines = kyt_menu_column(kFitCommands, &FitCommand::help);
  return lines;
}

// The entry point. It validates the sizes and region, loads the geometry, runs the command loop,
// and stores the geometry again on a good exit.
void KYT_FIT(bool variances_exist, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
             const std::string& title, const std::string& xlabel, const std::string& ylabel,
             const std::string& zlabel, float& x_pixel_size, float& y_pixel_size, int xstrelm,
             int ystrelm, int xendelm, int yendelm, int& mxnumdat, int& mynumdat,
             int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, std::string& mtitle,
             std::string& mxlabel, std::string& mylabel, std::string& mzlabel,
             bool& memory_defined, float& mx_pixel_size, float& my_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FIT V0.49";
  if (st_bad_entry(status, "Subroutine  KYT_FIT V0.49")) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  // Together these tests enforce 1 <= xstrelm <= xendelm <= xmaxdat, which the region loops rely
  // on to stay inside the arrays. The Y test that follows does the same with its own error code.
  if (xendelm > xmaxdat || xstrelm < 1 || xstrelm > xendelm)
    return st_set(status, kKytBase + 5, kPos);
  if (yendelm > ymaxdat || ystrelm < 1 || ystrelm > yendelm)
    return st_set(status, kKytBase + 6, kPos);

  kyt_status_declined_forget();
  KytFitState& f = KYT_FIT_STATE;
  f.command = "INPUT PARAMETERS";
  // The set-up is kept between visits, so weighting may still be on from earlier data that had
  // variances.
  if (!variances_exist) f.setup.weighted = false;
  bool defined = false;
  // Replaces the geometry left in the state by an earlier visit. The polarisation and detector
  // gain are not part of this call and keep their state values.
  KYT_INQ_GEOMETRY(defined, f.x_beam_centre, f.y_beam_centre, f.sample_distance, f.wavelength,
                   f.tilt_rotation, f.tilt_angle, f.detector_rotation, status);
  if (status != kStatusGood) return;

  // The values must follow the order of FitVisit's members exactly: neighbouring members often
  // share a type, so a swapped pair would compile. The Y label is not a member and is passed to
  // the commands separately.
  FitVisit v{variances_exist, xmaxdat,   ymaxdat,   xnumdat,   ynumdat,       title,
             xlabel,          zlabel,    x_pixel_size, y_pixel_size, xstrelm,  ystrelm,
             xendelm,         yendelm,   mxnumdat,  mynumdat,  mxstrelm,      mystrelm,
             mxendelm,        myendelm,  mtitle,    mxlabel,   mylabel,       mzlabel,
             memory_defined,  mx_pixel_size, my_pixel_size};
  static const std::vector<std::string> kInstruction = {"Enter one of available commands"};
  bool continue_loop = true;
  while (continue_loop) {
    const KytMenuRead read =
        kyt_submenu_read("Fit sub-menu: ENTER COMMAND", kyt_fit_command_help_lines(),
                         kInstruction, kyt_fit_command_names(), f.command, status);
    // Leaves the loop but not the function, so the geometry is still stored below if the status is
    // good.
    if (read == KytMenuRead::kLeave) break;
    // Nothing was chosen to carry out, so the prompt is given again with no command run.
    if (read == KytMenuRead::kAgain) continue;
    const std::string command = io_trim(f.command);
    std::string next = command;
    // If the read itself left a bad status the command is skipped, and kyt_submenu_go_on below
    // decides whether the menu continues.
    if (status == kStatusGood) carry_out(command, v, ylabel, next, status);
    // EXIT and QUIT have an empty branch in carry_out, which only keeps them from being reported
    // as unknown; the visit is ended here.
    if (command == "EXIT" || command == "QUIT") continue_loop = false;
    if (!kyt_submenu_go_on(status)) continue_loop = false;
    f.command = next == "null" ? command : next;
  }
  // Refinements made by the commands change only the menu's state until this point. After a bad
  // status they are not stored, and the next visit reads the geometry afresh.
  if (status == kStatusGood)
    KYT_SET_GEOMETRY(true, f.x_beam_centre, f.y_beam_centre, f.sample_distance, f.wavelength,
                     f.tilt_rotation, f.tilt_angle, f.detector_rotation, status);
}
