// The detector correction of the graphical interface: the form "CONTROL OF
// DETECTOR" / "DISTORTION CORRECTIONS" and the corrections it switches on,
// applied in a fixed order to the current data: dark-current subtraction,
// flat-field division (then an optional scale factor), spatial distortion
// correction by a spline file.  The eight answers are kept under the keys
// DARK_CURRENT_CORRECTION, DARK_CURRENT_FILE, FF_CORRECTION, FF_FILE,
// FF_SCALE, FF_SCALER, SD_CORRECTION and SD_FILE.
#pragma once

#include <string>
#include <vector>

#include "kyt_arrays.h"
#include "kyt_corr_spatial.h"

// The eight answers of the form, with their defaults when a key is missing.
struct KytCorrectionAnswers {
  bool dark_current = false;
  std::string dark_current_file = "dark_current.bin";
  bool flat_field = false;
  std::string flat_field_file = "flat_field.bin";
  bool scale = false;
  float scaler = 1000.0f;
  bool spatial = false;
  std::string spline_file = "spatial.spline";
};

// The answers as the form last took them in this run.
extern KytCorrectionAnswers KYT_GUI_CORRECTION_VALUES;

// The eight keys in their order: SAVE writes them, else they are read (a
// missing key keeps the value).
void kyt_correction_keys(bool save, KytCorrectionAnswers& answers, int& status);

// A correction switched on whose file could not be read (the reader has
// named the file, io_file_not_read: counted under a script): one line says
// that CORRECTION ("dark current", "flat-field", "spatial distortion") was
// not applied and is turned off (in the window too, when a menu next
// waits), ON (one of ANSWERS) becomes false and the eight keys are saved
// from ANSWERS, so that the form shows NO the next time, whichever road
// (the detector correction, the file series' INTEGRATE) shows it.  Every
// road that reads a correction file turns it off here.
void kyt_correction_not_applied(const char* correction, bool& on, KytCorrectionAnswers& answers,
                                int& status);

// A distortion spline read from its file, with room for 100 knots each way.
struct KytSplineStore {
  static constexpr int kMaxKnots = 100;
  std::vector<float> xk1 = std::vector<float>(kMaxKnots), yk1 = std::vector<float>(kMaxKnots);
  std::vector<float> xk2 = std::vector<float>(kMaxKnots), yk2 = std::vector<float>(kMaxKnots);
  std::vector<float> c1 = std::vector<float>(96 * 96), c2 = std::vector<float>(96 * 96);
  float xs = 0, ys = 0, xe = 0, ye = 0, grid = 0, xpix = 0, ypix = 0;
  int nx1 = 0, ny1 = 0, nx2 = 0, ny2 = 0;
  // KYT_IN_SPATIAL of FILE_NAME (no question); RETURN_CODE as there.
  void read(std::string& file_name, int& return_code, int& status);
  KytSplineSurface x_surface() const { return {nx1, ny1, xk1.data(), yk1.data(), c1.data()}; }
  KytSplineSurface y_surface() const { return {nx2, ny2, xk2.data(), yk2.data(), c2.data()}; }
};

// The form.  CANCEL: the user escape, nothing changed; O.K.: the eight
// values are the answers.
void KYT_INP_CORRECTION(bool& dark_current, std::string& dark_current_file, bool& flat_field,
                        std::string& flat_field_file, bool& scale, float& scaler,
                        bool& spatial, std::string& spline_file, int& status);

// Shows the form, saves the keys and corrects the current data (arrays of
// KYT_COM_ARRAYS), using the memory as its scratch image.  After a spatial
// correction the current data and the memory are exchanged: the memory
// holds the uncorrected image, the current data the corrected one with the
// spline's pixel sizes and the whole array as region of interest.  A zero
// flat-field element: -1.7014117e38 there and status 21003, nothing after.
// A correction whose file cannot be read (no file, or not an image in the
// format of the last input, or no spline function) is not applied: one
// line names the file and why (io_file_not_read: counted under a script, a
// played macro ended), the correction is turned off ("WARNING: The dark
// current correction was not applied and is turned off"; its key saved, so
// the form shows NO the next time); the corrections after it are tried all
// the same, so that one pass names and turns off every one that fails.  A
// spline file that does not open is named by that line alone; one that
// opens but is not read shows its box too.  A spline holding a number that
// is not one is turned off the same way and leaves status 111008.
// Codes 1, 2 for an array dimension below 1.
void KYT_GUI_CORRECTION(bool variances_exist, DataDescriptor& data, DataDescriptor& memory,
                        int& status);
