// The keyboard CALIBRATION sub-menu: its loop, entry and leaving, the checks
// before each command and the memory bookkeeping after them.
#include "kyt_calibration.h"

#include <algorithm>
#include <new>

#include "io.h"
#include "kyt_clinearise.h"
#include "kyt_corr_fast.h"
#include "kyt_corr_spatial.h"
#include "kyt_dclut_file.h"
#include "kyt_decay.h"
#include "kyt_flatfield.h"
#include "kyt_sdlut.h"
#include "kyt_distortion_images.h"
#include "kyt_spline_file.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

// Runs the calibration menu as a loop that reads a command, checks what it needs, calls the
// routine that does the work and picks the command to offer next. KYT_CALIBRATION_STATE outlives a
// visit, so peaks, spline and look-up table found in one visit serve the next. The usual path is
// to find peaks, fit the spline to their distortions, and then correct the image with the spline
// or with a table built from it. The spatial corrections write into the memory arrays, while the
// decay, flat-field and linearity ones are given only the current data. The flags peaks_found,
// spline_defined and lut_defined decide which commands may run.
KytCalibrationState KYT_CALIBRATION_STATE;

// Sizes both surfaces for the largest fit allowed, so that the fit and the file reader can fill
// them without growing them. A cubic spline has four fewer coefficients than knots in each
// direction: 10 knots each way would need 6 x 6 = 36. A failed allocation throws, and
// reserve_arrays catches it.
void KytCalibrationSpline::reserve() {
  const std::size_t n = kMaxKnots, c = static_cast<std::size_t>(kMaxKnots - 4) * (kMaxKnots - 4);
  for (GridSplineSurface* s : {&x_surface, &y_surface}) {
    s->x_knots.assign(n, 0.0f);
    s->y_knots.assign(n, 0.0f);
    s->coefficients.assign(c, 0.0f);
  }
}

// Puts a newly made surface in place of each one instead of clearing its vectors, because clear()
// would keep their capacity. After this data() points at no usable storage, so reserve() must run
// before another fit or file input.
void KytCalibrationSpline::release() {
  for (GridSplineSurface* s : {&x_surface, &y_surface}) *s = GridSplineSurface{};
}

namespace {

// One menu entry. The name is also the key that carry_out compares letter by letter, so changing a
// name here without changing its branch there makes the command do nothing.
struct CalibrationCommand {
  const char* name;
  const char* help;
};

// In alphabetical order, which is also the order of the two lists made from it. A new command
// needs its entry here, a matching kNumCalibrationCommands and a branch in carry_out; EXIT and
// QUIT have no branch because the menu loop handles them itself.
constexpr CalibrationCommand kCommands[kNumCalibrationCommands] = {
    {"?", "?: List of available commands"},
    {"CALCULATE FITTED DISTORTION", "CALCULATE FITTED DISTORTION: output in memory (for X or Y)"},
    {"DECAY CORRECTION", "DECAY CORRECTION: Correct intenisty decay (Molecular Dynamics)"},
    {"DESTROY GRID PEAKS", "DESTROY GRID PEAKS: Set \"found\" peaks to missing peaks"},
    {"DISPLAY DISTORTION", "DISPLAY DISTORTION: Create 2-D image in memory and display"},
    {"EXIT", "EXIT: Exit fit sub-menu"},
    {"FALSE PEAK", "FALSE PEAK: Create false peak from existing peak positions"},
    {"FAST CORRECTION", "FAST CORRECTION: Using spatial distortion look-up table"},
    {"FIND PEAKS", "FIND PEAKS: Measure centres of grid mask peaks"},
    {"FIT GRID PEAKS", "FIT GRID PEAKS: Fit interpolation function to distortion"},
    {"FLAT-FIELD CORRECTION", "FLAT-FIELD CORRECTION: Correct for source distribution, etc"},
    {"HELP", "HELP: User help text"},
    {"INPUT SPATIAL FUNCTION", "INPUT SPATIAL FUNCTION: Recover from file distortion"},
    {"INVERSE DISTORTED/IDEAL", "INVERSE DISTORTED/IDEAL: definition of distortion mapping"},
    {"LEARN HOLE PROFILE", "LEARN HOLE PROFILE: Average sub-pixel hole profile"},
    {"LINEARISE INTENSITIES", "LINEARISE INTENSITIES: Correct intensities for non-linearity"},
    {"LOAD LOOK-UP TABLE", "LOAD LOOK-UP TABLE: Input distortions LUT from a file"},
    {"LOOK-UP TABLE (SPATIAL DISTORTION)",
     "LOOK-UP TABLE (SPATIAL DISTORTION): Create look-up table"},
    {"OUTPUT SPATIAL FUNCTION", "OUTPUT SPATIAL FUNCTION: Save current distortion function"},
    {"QUIT", "QUIT: Exit fit sub-menu"},
    {"RE-CALCULATE DISTORTION", "RE-CALCULATE DISTORTION: More user choice on distortion"},
    {"RESIDUALS OF FIT", "RESIDUALS OF FIT: Fit minus measured distortion (in memory)"},
    {"SAVE PEAKS", "SAVE PEAKS: Output peak position to ASCII file"},
    {"SIZE (IMAGE DISPLAY)", "SIZE (IMAGE DISPLAY): Change region size for \"FIND PEAKS\""},
    {"SPATIAL CORRECTION", "SPATIAL CORRECTION: Apply spatial correction function"},
    {"STORE LOOK-UP TABLE", "STORE LOOK-UP TABLE: Save distortions LUT in a file"},
    {"TRANSFER DISTORTION", "TRANSFER DISTORTION: Save distortion values in memory"},
    {"VIEW PEAKS", "VIEW PEAKS: Examine peak positions and distortions"},
    {"XRII FLAT-FIELD", "XRII FLAT-FIELD: Theoretical flat-field calculation"},
};

// One visit: the flags passed in and the two descriptors.
struct Visit {
  // Fixed for the whole visit, since the arrays can only be created outside this menu; need_memory
  // reads it.
  bool memory_exists;
  // Passed on to the decay correction, which is given the variances along with the data.
  bool variances_exist;
  // A reference, like the two descriptors below, so the caller's objects must outlive the visit.
  // It is handed to the routines that store and load the look-up table.
  const std::string& file_name;
  // The caller's own descriptor: a table loaded with its flat field changes the extent, title and
  // defined flag that the caller sees.
  DataDescriptor& data;
  DataDescriptor& memory;
  // A reservation failed: the menu ends at once with that status.
  bool reservation_failed = false;
};

// ------------------------------------------------ the called routines
//
// Each command's routine with the menu's arrays; true when it ended with a
// good status (the caller then updates the memory's descriptor).

bool call_cal_distortion(Visit& v, int& status) {
  // The routine is given the memory's region and title but not its defined size, so the caller
  // must follow a success with memory_written to bring XNUMDAT and YNUMDAT up to the new region.
  const KytCalibrationSpline& s = KYT_CALIBRATION_STATE.spline;
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  DataExtent& m = v.memory.extent;
  KYT_CAL_DISTORTION(false, s.x_start, s.y_start, s.x_end, s.y_end, s.x_surface.view(),
                     s.y_surface.view(), a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, e.XSTRELM,
                     e.YSTRELM, e.XENDELM, e.YENDELM, a.MXAXIS, a.MYAXIS, a.MDATA, m.XSTRELM,
                     m.YSTRELM, m.XENDELM, m.YENDELM, v.memory.TITLE, status);
  return status == kStatusGood;
}
bool call_display_distortion(Visit&, int& status) {
  const GridPeakArrays& p = KYT_CALIBRATION_STATE.peaks;
  KYT_DISPLAY2DDISTORTION(p.max_columns, p.max_rows, p.num_columns, p.num_rows,
                          p.x_distortion.data(), p.y_distortion.data(), status);
  return status == kStatusGood;
}
bool call_dist2mem(Visit& v, int& status) {
  const GridPeakArrays& p = KYT_CALIBRATION_STATE.peaks;
  KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& m = v.memory.extent;
  // A grid larger than the memory arrays is refused with the memory as it
  // was (and not marked defined).
  if (p.num_columns > a.XMAXDAT || p.num_rows > a.YMAXDAT) {
    IO_WRITE("WARNING: The grid does not fit the memory arrays: nothing is transferred", status);
    kyt_command_refused();
    return false;
  }
  // Unlike the corrections, this routine is also given the memory's defined size and its labels.
  // That is why TRANSFER DISTORTION afterwards only marks the memory as defined and does not call
  // memory_written, which would put the data's labels over these.
  KYT_DIST2MEM(p.max_columns, p.max_rows, p.num_columns, p.num_rows, p.x_distortion.data(),
               p.y_distortion.data(), a.XMAXDAT, a.YMAXDAT, m.XNUMDAT, m.YNUMDAT, a.MXAXIS,
               a.MYAXIS, a.MDATA, m.XSTRELM, m.YSTRELM, m.XENDELM, m.YENDELM, v.memory.TITLE,
               v.memory.XLABEL, v.memory.YLABEL, v.memory.ZLABEL, status);
  return status == kStatusGood;
}
bool call_corr_fast(Visit& v, int& status) {
  // The pixel sizes are taken from the spline state even when the table came from a file and no
  // spline is defined: call_inp_dclut hands the same two fields to the file reader.
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  KytCalibrationLut& t = c.lut;
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  DataExtent& m = v.memory.extent;
  KYT_CORR_FAST(false, c.spline.x_pixel_size, c.spline.y_pixel_size, t.xmax, t.ymax, t.xnum,
                t.ynum, t.x_shifts.data(), t.y_shifts.data(), t.fractions.data(), a.XMAXDAT,
                a.YMAXDAT, a.XAXIS, a.YAXIS, a.DATA, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                c.overload_value, a.MXAXIS, a.MYAXIS, a.MDATA, m.XSTRELM, m.YSTRELM, m.XENDELM,
                m.YENDELM, status);
  return status == kStatusGood;
}
bool call_sdlut(Visit&, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  const KytCalibrationSpline& s = c.spline;
  KytCalibrationLut& t = c.lut;
  KytComArrays& a = KYT_COM_ARRAYS;
  // The routine is given lut_defined to set. Its caller clears the flag first, so a build that
  // stops early does not leave the former table marked as usable.
  KYT_SDLUT(s.x_start, s.y_start, s.x_end, s.y_end, s.x_surface.view(), s.y_surface.view(),
            a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, t.xmax, t.ymax, t.xnum, t.ynum,
            t.x_shifts.data(), t.y_shifts.data(), t.fractions.data(), c.lut_defined, status);
  return status == kStatusGood;
}
bool call_out_dclut(Visit& v, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  const KytCalibrationLut& t = c.lut;
  const KytComArrays& a = KYT_COM_ARRAYS;
  // The outcome comes back in two ways: status for errors and escapes, return_code for a table
  // that was not stored although status is good. Both have to be looked at.
  KYT_OUT_DCLUT(false, v.file_name, c.spline.x_pixel_size, c.spline.y_pixel_size, t.xmax, t.ymax,
                t.xnum, t.ynum, t.x_shifts.data(), t.y_shifts.data(), t.fractions.data(),
                a.XMAXDAT, a.YMAXDAT, v.data.extent.XNUMDAT, v.data.extent.YNUMDAT, a.DATA,
                c.return_code, status);
  // A table not stored (the sizes differ, the file cannot be written) counts
  // against the run.
  if (status == kStatusGood && c.return_code > 0) IO_DBDB.OUTPUT_FAILED = true;
  return status == kStatusGood;
}
bool call_inp_dclut(Visit& v, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  KytCalibrationLut& t = c.lut;
  KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& e = v.data.extent;
  // Besides the table, the routine is given the current data, its size, region and title, because
  // a flat field kept in the same file is read into them. DEFINED is not passed and is therefore
  // set below, and only when return_code is 0 and a flat field was there.
  KYT_INP_DCLUT(false, v.file_name, c.return_code, c.spline.x_pixel_size, c.spline.y_pixel_size,
                t.xmax, t.ymax, t.xnum, t.ynum, t.x_shifts.data(), t.y_shifts.data(),
                t.fractions.data(), a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, e.XSTRELM,
                e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, v.data.TITLE, c.lut_defined,
                t.flat_field_stored, status);
  // A flat field stored with the table is now the current data.
  if (status == kStatusGood && c.return_code == 0 && t.flat_field_stored) v.data.DEFINED = true;
  return status == kStatusGood;
}
bool call_decay(Visit& v, int& status) {
  // Works on the current data in place, as do the flat-field, linearity and XRII routines below:
  // none of them is given the memory arrays, so their commands need no memory check.
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  KYT_DECAY(a.XMAXDAT, a.YMAXDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
            v.variances_exist, a.DATA, a.VARIANCES, status);
  return status == kStatusGood;
}
bool call_flatfield(Visit& v, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  // The pixel sizes are those of the current data, not of the spline, so the command can run
  // before any distortion has been fitted.
  KYT_FLATFIELD(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                a.YAXIS, v.data.X_PIXEL_SIZE, v.data.Y_PIXEL_SIZE, a.DATA, status);
  return status == kStatusGood;
}
bool call_clinearise(Visit& v, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  KYT_CLINEARISE(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                 status);
  return status == kStatusGood;
}
bool call_xriiflatfield(Visit& v, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  KYT_XRIIFLATFIELD(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                    v.data.X_PIXEL_SIZE, v.data.Y_PIXEL_SIZE, a.DATA, status);
  return status == kStatusGood;
}

// ------------------------------------------------ checks
//
// A check that fails writes its warning, proposes the command that is
// needed and refuses the command (kyt_command_refused).

bool refused(std::string& next, const char* remedy) {
  // Returns false so that a check can end with "return refused(...)" and stop a chain of &&
  // checks. The first failing check therefore decides the proposal: RESIDUALS OF FIT with neither
  // spline nor peaks proposes FIT GRID PEAKS, and need_peaks is not reached.
  next = remedy;
  kyt_command_refused();
  return false;
}

// Guards the commands that read the measured holes. The arrays exist during the whole visit, so it
// is this flag, not their size, that tells whether they hold a finished search.
bool need_peaks(std::string& next, int& status) {
  if (KYT_CALIBRATION_STATE.peaks_found) return true;
  IO_WRITE("WARNING: No peak centres have been found you must \"FIND PEAKS\"", status);
  return refused(next, "FIND PEAKS");
}

// Proposes EXIT because DIMENSIONS is not a command of this menu: the user has to leave before the
// memory can be created.
bool need_memory(const Visit& v, std::string& next, int& status) {
  if (v.memory_exists) return true;
  IO_WRITE("WARNING: Memory arrays do not exist you must create them with \"DIMENSIONS\"", status);
  return refused(next, "EXIT");
}

// COMMAND only changes the wording of the warning; the command proposed is FIT GRID PEAKS in
// either case.
bool need_spline(std::string& next, int& status, const char* command = "FIT GRID") {
  if (KYT_CALIBRATION_STATE.spline_defined) return true;
  IO_WRITE(std::string("WARNING: No spatial calibration function exists present, you must \"") +
               command + "\"",
           status);
  IO_WRITE("WARNING: to create a function.", status);
  return refused(next, "FIT GRID PEAKS");
}

// FOR_STORE only changes the advice: for storing, the warning names building a table, otherwise
// also loading one. The proposal is the same for both.
bool need_lut(bool for_store, std::string& next, int& status) {
  if (KYT_CALIBRATION_STATE.lut_defined) return true;
  IO_WRITE("WARNING: No spatial distortion look-up table is defined, you must use", status);
  if (for_store) {
    IO_WRITE("         \"LOOK-UP TABLE(SPATIAL DISTORTION)\"", status);
  } else {
    IO_WRITE("         \"LOOK-UP TABLE (SPATIAL DISTORTION)\" or", status);
    IO_WRITE("         \"LOAD LOOK-UP TABLE\"", status);
  }
  return refused(next, "LOOK-UP TABLE (SPATIAL DISTORTION)");
}

// ------------------------------------------------ memory bookkeeping

// After a command that wrote the memory: its defined size grows to its
// region, it is defined and takes the current data's labels (update A);
// WITH_TITLE also the title and the spline's pixel sizes (update B).
void memory_written(Visit& v, bool with_title) {
  // The defined size grows and does not shrink here, so data outside the new region stays
  // reachable. With XNUMDAT 1024, a region ending at 512 leaves 1024, and one ending at 2048 makes
  // it 2048.
  DataExtent& m = v.memory.extent;
  m.XNUMDAT = std::max(m.XNUMDAT, m.XENDELM);
  m.YNUMDAT = std::max(m.YNUMDAT, m.YENDELM);
  v.memory.DEFINED = true;
  v.memory.XLABEL = v.data.XLABEL;
  v.memory.YLABEL = v.data.YLABEL;
  v.memory.ZLABEL = v.data.ZLABEL;
  // Without WITH_TITLE the title is left alone, because the routines behind those commands were
  // given the memory's title to fill in; copying the data's title would overwrite it.
  if (!with_title) return;
  v.memory.TITLE = v.data.TITLE;
  // The corrected image lies on the pixel grid of the distortion function, so it takes the sizes
  // kept with the spline and not those of the input data.
  v.memory.X_PIXEL_SIZE = KYT_CALIBRATION_STATE.spline.x_pixel_size;
  v.memory.Y_PIXEL_SIZE = KYT_CALIBRATION_STATE.spline.y_pixel_size;
}

// The look-up table arrays, reserved once per run at XMAX x YMAX.
bool reserve_lut(int xmax, int ymax, int& status) {
  // The first successful call settles the size. Later calls return true whatever size they ask
  // for, so users of the table must go by t.xmax and t.ymax and not by the sizes they passed.
  KytCalibrationLut& t = KYT_CALIBRATION_STATE.lut;
  if (KYT_CALIBRATION_STATE.lut_reserved) return true;
  // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int can hold.
  const std::size_t n = static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax);
  try {
    t.x_shifts.assign(n, 0);
    t.y_shifts.assign(n, 0);
    // Nine fractions for each pixel against one X and one Y shift, so this is the array most
    // likely to fail: 2048 x 2048 pixels need 37,748,736 entries.
    t.fractions.assign(9 * n, 0);
  } catch (const std::bad_alloc&) {
    st_set(status, kIoBase + kCodeNoMemory, "Subroutine KYT_CALIBRATION V2.29");
    return false;
  }
  t.xmax = xmax;
  t.ymax = ymax;
  // Set only after all three arrays and their sizes are in place, so a failed attempt is tried
  // afresh by the next command that needs the table.
  KYT_CALIBRATION_STATE.lut_reserved = true;
  return true;
}

// The grid and spline arrays, reserved when not reserved.
bool reserve_arrays(int& status) {
  // Called at each entry to the menu, but reserves only on the first visit and after the user has
  // had the arrays destroyed in leave().
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  if (c.arrays_reserved) return true;
  try {
    // The limit on the grid is 400 columns by 400 rows. It has to be set before reserve(), which
    // takes no sizes as arguments.
    c.peaks.max_columns = c.peaks.max_rows = 400;
    c.peaks.reserve();
    c.spline.reserve();
  } catch (const std::bad_alloc&) {
    // Either reservation may have failed part of the way, so both are released and the next visit
    // starts from nothing.
    c.peaks.release();
    c.spline.release();
    st_set(status, kIoBase + kCodeNoMemory, "Subroutine KYT_CALIBRATION V2.29");
    return false;
  }
  c.arrays_reserved = true;
  return true;
}

// ------------------------------------------------ the commands

void find_peaks(Visit& v, std::string& next, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  // The search starts from three peaks clicked on the displayed image: with
  // graphics turned off it cannot run, and the peaks found stay as they were.
  if (!kyt_graphics_window_open()) {
    IO_WRITE("WARNING: \"FIND PEAKS\" needs the graphics window (the first peaks are", status);
    IO_WRITE("         clicked on the image); graphics are turned off, so no search is made", status);
    kyt_item_refused();
    return;
  }
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  KYT_CALIBRATE2DGRID(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                      a.XAXIS, a.YAXIS, v.data.TITLE, v.data.XLABEL, v.data.YLABEL,
                      v.data.ZLABEL, c.display_size, c.grid_spacing, v.data.X_PIXEL_SIZE,
                      v.data.Y_PIXEL_SIZE, c.peaks, status);
  // The search reports its outcome in the peaks structure as well as in status; the copy goes
  // where the other routines of this menu leave their return codes. When the search fails, the
  // proposal stays at FIND PEAKS, since the menu loop starts it at the command just given.
  c.return_code = c.peaks.return_status;
  // The search has overwritten the positions: only a complete one, with
  // its distortions measured, leaves usable holes.
  c.peaks_found = c.return_code == 0 && status == kStatusGood;
  // Fresh holes are measured ones, their distortions leading to the ideal
  // grid, whatever an earlier INVERSE DISTORTED/IDEAL had turned.
  if (c.peaks_found) {
    c.distorted_to_ideal = true;
    next = "DISPLAY DISTORTION";
  }
}

void fit_grid_peaks(Visit& v, std::string& next, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  IO_INPR(true, 1.0e-5f, 1000.0f, true, "AVERAGE FIT DISCREPANCY (PIXELS)", 6,
          {"Enter required maximum AVERAGE discrepancy between the calculated peak",
           "distortions and the values of the spline function at the corresponding",
           "positions. Note this is the AVERAGE value and does not mean the the",
           "function is better fitted for some peaks and worse for others. A value",
           "around the estimated error in calculated peak distortion should be",
           "about right."},
          1, {"Value must be within given range"}, c.discrepancy, status);
  // An escape at the prompt leaves here, before the region limits are overwritten, so an earlier
  // spline stays whole.
  if (status != kStatusGood) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  KytCalibrationSpline& s = c.spline;
  // The region's elements count from 1, the arrays from 0. The axes give pixel centres, so half a
  // pixel is taken off at the start and added at the end to cover whole pixels: centres from 0.5
  // to 1023.5 give limits of 0.0 and 1024.0.
  s.x_start = a.XAXIS[e.XSTRELM - 1] - 0.5f;
  s.y_start = a.YAXIS[e.YSTRELM - 1] - 0.5f;
  s.x_end = a.XAXIS[e.XENDELM - 1] + 0.5f;
  s.y_end = a.YAXIS[e.YENDELM - 1] + 0.5f;
  bool success = false;
  KYT_KYTROGRID(c.peaks, c.discrepancy, s.x_start, s.y_start, s.x_end, s.y_end,
                KytCalibrationSpline::kMaxKnots, KytCalibrationSpline::kMaxKnots, success,
                s.x_surface, s.y_surface, status);
  if (status != kStatusGood) return;
  // A fit can fail with a good status. The flag then goes false even if a spline was defined
  // before, because the fit was given the same surfaces to write into.
  c.spline_defined = success;
  // The spline keeps its own copies of spacing, pixel sizes and direction. RE-CALCULATE DISTORTION
  // and INVERSE DISTORTED/IDEAL may later change the menu's values, while OUTPUT SPATIAL FUNCTION
  // must write those the fit was made with.
  s.grid_spacing = c.grid_spacing;
  s.x_pixel_size = v.data.X_PIXEL_SIZE;
  s.y_pixel_size = v.data.Y_PIXEL_SIZE;
  s.distorted_to_ideal = c.distorted_to_ideal;
  if (success) next = "OUTPUT SPATIAL FUNCTION";
}

void input_spatial_function(std::string& next, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  KytCalibrationSpline& s = c.spline;
  // A table made from the former spline would not match the one about to be read. It is given up
  // before the reading starts, so FAST CORRECTION needs a new or reloaded table afterwards, even
  // when the reading fails.
  c.lut_defined = false;
  KYT_IN_SPATIAL(false, KytCalibrationSpline::kMaxKnots, KytCalibrationSpline::kMaxKnots,
                 c.spline_file, c.return_code, s.x_start, s.y_start, s.x_end, s.y_end,
                 s.grid_spacing, s.x_pixel_size, s.y_pixel_size, s.x_surface.num_x_knots,
                 s.x_surface.num_y_knots, s.x_surface.x_knots.data(), s.x_surface.y_knots.data(),
                 s.x_surface.coefficients.data(), s.y_surface.num_x_knots,
                 s.y_surface.num_y_knots, s.y_surface.x_knots.data(), s.y_surface.y_knots.data(),
                 s.y_surface.coefficients.data(), status);
  if (status != kStatusGood) return;
  if (c.return_code == 0) {
    c.spline_defined = true;
    // The reader is given no direction to fill in, so a function from a file is taken to lead from
    // the distorted to the ideal grid. The direction of the measured peaks is a separate flag and
    // is left as it is.
    s.distorted_to_ideal = true;
    next = "SPATIAL CORRECTION";
  } else if (!IO_DBDB.SCRIPT_MACRO_ENDED) {
    // A played macro that the reader ended (the file named as not read)
    // has said its last line: nothing follows its end line.
    IO_WRITE("WARNING: Interpolation function coefficients have not been input", status);
  }
}

void spatial_correction(Visit& v, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  const KytCalibrationSpline& s = c.spline;
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  DataExtent& m = v.memory.extent;
  KYT_CORR_SPATIAL(false, false, s.x_start, s.y_start, s.x_end, s.y_end, s.x_pixel_size,
                   s.y_pixel_size, s.x_surface.view(), s.y_surface.view(), a.XMAXDAT, a.YMAXDAT,
                   a.XAXIS, a.YAXIS, a.DATA, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                   c.rows_per_block, c.overload_value, a.MXAXIS, a.MYAXIS, a.MDATA, m.XSTRELM,
                   m.YSTRELM, m.XENDELM, m.YENDELM, status);
  // The correction sets only the memory's region, axes and values; size, labels, title and pixel
  // sizes are completed here, and only after success, so a failed run leaves that part of the
  // description alone.
  if (status == kStatusGood) memory_written(v, true);
}

void residuals_of_fit(Visit& v, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& m = v.memory.extent;
  KYT_RESIDUALS(c.peaks, c.spline.x_surface.view(), c.spline.y_surface.view(),
                KytCalibrationSpline::kMaxKnots, KytCalibrationSpline::kMaxKnots, a.XMAXDAT,
                a.YMAXDAT, a.MXAXIS, a.MYAXIS, a.MDATA, m.XSTRELM, m.YSTRELM, m.XENDELM,
                m.YENDELM, v.memory.TITLE, status);
  if (status != kStatusGood) return;
  // Set outright before memory_written, which would otherwise keep the larger of the old and new
  // sizes. For a memory 2048 wide and residuals 30 columns wide, XNUMDAT must become 30, or old
  // values beyond column 30 would count as part of the result.
  m.XNUMDAT = m.XENDELM;
  m.YNUMDAT = m.YENDELM;
  memory_written(v, false);
}

void learn_hole_profile(Visit& v, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  DataExtent& m = v.memory.extent;
  // The routine is handed the memory's whole description, including its labels and defined flag,
  // so no memory_written follows.
  KYT_LEARNPROFILE(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                   a.YAXIS, a.DATA, c.peaks,
                   GridMemoryOut{m.XNUMDAT, m.YNUMDAT, a.MXAXIS, a.MYAXIS, a.MDATA, m.XSTRELM,
                                 m.YSTRELM, m.XENDELM, m.YENDELM, v.memory.TITLE,
                                 v.memory.XLABEL, v.memory.YLABEL, v.memory.ZLABEL,
                                 v.memory.DEFINED},
                   status);
}

void inverse_distorted_ideal(int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  KYT_IDEALSPACE(c.peaks, status);
  if (status != kStatusGood) return;
  // Turned only after the routine has converted the peaks with a good status, so that the flag and
  // the stored distortions agree. A spline fitted earlier keeps its old direction, which is why
  // the menu proposes a new fit next.
  c.distorted_to_ideal = !c.distorted_to_ideal;
  IO_WRITE(c.distorted_to_ideal ? "INFO: Distortion now defined from distorted grid to ideal grid"
                                : "INFO: Distortion now defined from ideal grid to distorted grid",
           status);
}

// NEXT arrives holding the command itself, so a branch that leaves it alone offers the same
// command again, as FALSE PEAK does. A failed check overwrites it with the command that is needed.
void carry_out(const std::string& command, Visit& v, std::string& next, int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = v.data.extent;
  if (command == "?") {
    IO_TEXT(kNumCalibrationCommands, kyt_calibration_command_help_lines(), status);
    next = "HELP";
  } else if (command == "CALCULATE FITTED DISTORTION") {
    // Set before the checks, here and in the other branches of this form. Set after them, it would
    // wipe out the remedy: FAST CORRECTION without a table first gets EXIT, which need_lut then
    // replaces by the command that builds one.
    next = "EXIT";
    if (need_spline(next, status, "FIT GRID PEAKS") && need_memory(v, next, status) &&
        call_cal_distortion(v, status) && status == kStatusGood)
      memory_written(v, false);
  } else if (command == "DECAY CORRECTION") {
    call_decay(v, status);
    next = "EXIT";
  } else if (command == "DESTROY GRID PEAKS") {
    if (need_peaks(next, status)) {
      KYT_DESTROYPEAKS(c.peaks, status);
      next = "DISPLAY DISTORTION";
    }
  } else if (command == "DISPLAY DISTORTION") {
    if (need_peaks(next, status)) {
      call_display_distortion(v, status);
      next = "EXIT";
    }
  } else if (command == "FALSE PEAK") {
    KYT_FALSEPEAK(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                  a.YAXIS, v.data.TITLE, v.data.XLABEL, v.data.YLABEL, v.data.ZLABEL, a.DATA,
                  status);
  } else if (command == "FAST CORRECTION") {
    next = "EXIT";
    if (need_lut(false, next, status) && need_memory(v, next, status) &&
        call_corr_fast(v, status) && status == kStatusGood)
      memory_written(v, true);
  } else if (command == "FIND PEAKS") {
    find_peaks(v, next, status);
  } else if (command == "FIT GRID PEAKS") {
    if (need_peaks(next, status)) fit_grid_peaks(v, next, status);
  } else if (command == "FLAT-FIELD CORRECTION") {
    call_flatfield(v, status);
    next = "EXIT";
  } else if (command == "HELP") {
    KYT_HELP_CALIBRATE(status);
    next = "?";
  } else if (command == "INPUT SPATIAL FUNCTION") {
    input_spatial_function(next, status);
  } else if (command == "INVERSE DISTORTED/IDEAL") {
    if (need_peaks(next, status)) {
      inverse_distorted_ideal(status);
      next = "FIT GRID PEAKS";
    }
  } else if (command == "LEARN HOLE PROFILE") {
    if (need_peaks(next, status) && need_memory(v, next, status)) {
      learn_hole_profile(v, status);
      next = "EXIT";
    }
  } else if (command == "LINEARISE INTENSITIES") {
    call_clinearise(v, status);
    next = "EXIT";
  } else if (command == "LOAD LOOK-UP TABLE") {
    // The size of the table in the file is not known before it is read, so a first reservation
    // takes the full size of the data arrays. No spline is needed for this command.
    if (!reserve_lut(a.XMAXDAT, a.YMAXDAT, status)) {
      v.reservation_failed = true;
      return;
    }
    call_inp_dclut(v, status);
    next = "FAST CORRECTION";
  } else if (command == "LOOK-UP TABLE (SPATIAL DISTORTION)") {
    if (need_spline(next, status)) {
      if (!c.lut_reserved) {
        const KytCalibrationSpline& s = c.spline;
        // The number of pixels needed to reach the region's end, between 1 and MAX. An end of
        // 1024.0 becomes 1023.99999, is cut to 1023 and gives 1024 pixels; without the small step
        // it would give 1025. An end of 5000 with MAX 2048 gives 2048, and a negative end gives 1.
        const auto extent = [](float end, int max) {
          // In double because a float near 1024 has steps of about 0.00006, in which 0.00001 would
          // be lost.
          const double edge = static_cast<double>(end) - 1.0e-5;
          // Limited before the conversion, since turning a value outside the range of int into an
          // int is undefined.
          const int whole = edge >= max ? max : edge < 0.0 ? 0 : static_cast<int>(edge);
          return std::min(max, whole + 1);
        };
        const int xmax = extent(s.x_end, a.XMAXDAT), ymax = extent(s.y_end, a.YMAXDAT);
        if (!reserve_lut(xmax, ymax, status)) {
          v.reservation_failed = true;
          return;
        }
        // The used size is set only together with a new reservation; a table already reserved
        // keeps the size it has.
        c.lut.xnum = xmax;
        c.lut.ynum = ymax;
      }
      // Cleared only once the spline check and the reservation have passed, so a refused command
      // leaves an existing table usable.
      c.lut_defined = false;
      call_sdlut(v, status);
      next = "EXIT";
    }
  } else if (command == "OUTPUT SPATIAL FUNCTION") {
    if (need_spline(next, status)) {
      const KytCalibrationSpline& s = c.spline;
      const int m = KytCalibrationSpline::kMaxKnots;
      // The surfaces go out as plain arrays: m is the reserved number of knots in each direction,
      // and the num_ fields tell how many are in use.
      KYT_OUT_SPATIAL(s.distorted_to_ideal, s.x_start, s.y_start, s.x_end, s.y_end,
                      s.grid_spacing, s.x_pixel_size, s.y_pixel_size, m, m,
                      s.x_surface.num_x_knots, s.x_surface.num_y_knots,
                      s.x_surface.x_knots.data(), s.x_surface.y_knots.data(),
                      s.x_surface.coefficients.data(), s.y_surface.num_x_knots,
                      s.y_surface.num_y_knots, s.y_surface.x_knots.data(),
                      s.y_surface.y_knots.data(), s.y_surface.coefficients.data(), status);
      next = "EXIT";
    }
  } else if (command == "RE-CALCULATE DISTORTION") {
    if (need_peaks(next, status)) {
      // Changes the menu's spacing, which a later FIND PEAKS and fit also use; the spacing stored
      // with an existing spline stays as it was.
      IO_INPR(true, 1.0f, 1.0e6f, true, "GRID SPACING (CENTRE TO CENTRE IN microns)", 1,
              {"Enter distance between adjacent peaks in microns"}, 1,
              {"Value must be within given range"}, c.grid_spacing, status);
      KYT_2DDISTORTION(c.peaks, c.grid_spacing, v.data.X_PIXEL_SIZE, v.data.Y_PIXEL_SIZE,
                       status);
      next = "EXIT";
    }
  } else if (command == "RESIDUALS OF FIT") {
    // Residuals compare the spline with measured holes, so both are needed.
    next = "EXIT";
    if (need_spline(next, status) && need_peaks(next, status) && need_memory(v, next, status))
      residuals_of_fit(v, status);
  } else if (command == "SAVE PEAKS") {
    if (need_peaks(next, status)) {
      KYT_SAVE2DPEAKS(c.peaks, status);
      next = "EXIT";
    }
  } else if (command == "SIZE (IMAGE DISPLAY)") {
    // Only stores the size; it takes effect when FIND PEAKS next passes it to the search.
    IO_INPI(true, 50, 5000, true, "NUMBER OF PIXELS", 1,
            {"Enter number of pixels to be displayed in \"FIND PEAKS\" (each dimension)"}, 1,
            {"Enter integer with given range"}, c.display_size, status);
    next = "FIND PEAKS";
  } else if (command == "SPATIAL CORRECTION") {
    next = "EXIT";
    if (need_spline(next, status) && need_memory(v, next, status)) spatial_correction(v, status);
  } else if (command == "STORE LOOK-UP TABLE") {
    next = "EXIT";
    if (need_lut(true, next, status)) call_out_dclut(v, status);
  } else if (command == "TRANSFER DISTORTION") {
    next = "EXIT";
    // The chain stops at the first refusal, including that of a grid too large for the memory, so
    // the memory is marked as defined only after a real transfer.
    if (need_peaks(next, status) && need_memory(v, next, status) && call_dist2mem(v, status) &&
        status == kStatusGood)
      v.memory.DEFINED = true;
  } else if (command == "VIEW PEAKS") {
    if (need_peaks(next, status)) {
      KYT_VIEW2DPEAKS(c.peaks, status);
      next = "EXIT";
    }
  } else if (command == "XRII FLAT-FIELD") {
    call_xriiflatfield(v, status);
    next = "EXIT";
  }
}

// Leaving: the grid and spline arrays released on request.
void leave(int& status) {
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  // The default answer is NO, which keeps the peaks and the spline for the next visit.
  bool destroy = false;
  IO_INPL(true, 0, 1, true, "DESTROY DYNAMIC ARRAYS", 3,
          {"\"YES\" to destroy peak position and fit function arrays, and recuperate",
           "program memory. \"NO\" to save peak position and fit function arrays for",
           "later re-use."},
          1, {"Enter YES or NO"}, destroy, status);
  // When the input has simply run out, the escape is no wish of the user, so it is cleared and
  // does not reach the caller as a failure. The answer then stays at NO.
  if (status == kStatusUserEscape && kyt_input_ended()) st_reset(status);
  if (status != kStatusGood || !destroy) return;
  // The flags go down with the arrays, otherwise the checks would let commands work on empty ones.
  // The look-up table has its own arrays and flag and is kept, so the next visit can still open
  // with FAST CORRECTION.
  c.peaks_found = false;
  c.spline_defined = false;
  c.arrays_reserved = false;
  c.peaks.release();
  c.spline.release();
}

}  // namespace

const std::vector<std::string>& kyt_calibration_command_names() {
  // Built at the first call and kept for the rest of the run, so the reference returned stays
  // valid; the help lines below work the same way.
  static const std::vector<std::string> names =
      kyt_menu_column(kCommands, &CalibrationCommand::name);
  return names;
}

const std::vector<std::string>& kyt_calibration_command_help_lines() {
  static const std::vector<std::string> lines =
      kyt_menu_column(kCommands, &CalibrationCommand::help);
  return lines;
}

void KYT_CALIBRATION(bool memory_exists, bool variances_exist, const std::string& file_name,
                     DataDescriptor& data, DataDescriptor& memory, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CALIBRATION V2.29";
  if (st_bad_entry(status, kPos)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = data.extent;
  // The region is checked before anything else because later steps index the axes with its limits
  // directly, as fit_grid_peaks does with XSTRELM - 1.
  if (kyt_bad_region(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status,
                     kPos))
    return;

  kyt_status_declined_forget();
  KytCalibrationState& c = KYT_CALIBRATION_STATE;
  // Done once per run, so that a spacing or display size the user has since chosen is not reset by
  // a later visit.
  if (c.first_entry) {
    int length = 0, retstat = 0, key_status = kStatusGood;
    std::string format;
    // Has a status of its own: a key that is not set must not spoil the caller's status, and
    // simply leads to the general defaults.
    IO_INQ_KEYVALUE("#INPUT_FORMAT", length, format, retstat, key_status);
    if (retstat != 0 || key_status != kStatusGood) format = "None";
    format = io_trim(format);
    const bool plate = format == "IMAGEQUANT" || format == "HAMAMATSU PHOTONICS";
    // In microns, as the prompt of RE-CALCULATE DISTORTION says. The two named formats start with
    // 4000 and 400 displayed pixels, others with 5000 and 600.
    c.grid_spacing = plate ? 4000.0f : 5000.0f;
    c.display_size = plate ? 400 : 600;
    c.first_entry = false;
  }
  if (!reserve_arrays(status)) return;
  // Opens with the command that uses the furthest result at hand: a table comes before a spline,
  // and with neither the work starts at the peaks.
  c.command = c.lut_defined ? "FAST CORRECTION" : c.spline_defined ? "SPATIAL CORRECTION"
                                                                   : "FIND PEAKS";

  Visit v{memory_exists, variances_exist, file_name, data, memory};
  static const std::vector<std::string> kInstruction = {
      "Enter one of available commands (\"HELP\" for help)"};
  bool continue_loop = true;
  while (continue_loop) {
    // c.command goes in as the command offered and comes back as the user's choice, which is why
    // each turn of the loop ends by storing the next proposal in it.
    const KytMenuRead read =
        kyt_submenu_read("Calibration sub-menu: ENTER COMMAND",
                         kyt_calibration_command_help_lines(), kInstruction,
                         kyt_calibration_command_names(), c.command, status);
    // The input ended at the menu's prompt: no answer can come to the
    // closing question, and nothing was left undone.
    if (read == KytMenuRead::kLeave) return;
    if (read == KytMenuRead::kAgain) continue;
    const std::string command = io_trim(c.command);
    std::string next = command;
    if (command == "EXIT" || command == "QUIT") continue_loop = false;
    else if (status == kStatusGood) carry_out(command, v, next, status);
    // Returns without the closing question, so the status of the failed reservation reaches the
    // caller unchanged.
    if (v.reservation_failed) return;
    // Judges the status the command left and may end the menu; the proposal is still stored after
    // it, and leave() then runs as it does after EXIT.
    if (!kyt_submenu_go_on(status)) continue_loop = false;
    c.command = next == "null" ? command : next;
  }
  leave(status);
}
