// The detector correction of the graphical interface.
#include "kyt_gui_correction.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "io.h"
#include "io_end_lines_last.h"
#include "kyt_corr_spatial.h"
#include "kyt_spline_file.h"
#include "ma.h"

namespace {

void inquire_text(const char* key, std::string& value, int& status) {
  int length = 0, retstat = 0;
  std::string found;
  IO_INQ_KEYVALUE(key, length, found, retstat, status);
  if (retstat == 0) value = found.substr(0, std::min<std::size_t>(found.size(), 256));
  while (!value.empty() && value.back() == ' ') value.pop_back();
}

void save_text(const char* key, const std::string& value, int& status) {
  int retstat = 0;
  IO_SET_KEYVALUE(key, static_cast<int>(value.size()), value, retstat, status);
}

}  // namespace

KytCorrectionAnswers KYT_GUI_CORRECTION_VALUES;

void kyt_correction_keys(bool save, KytCorrectionAnswers& v, int& status) {
  int retstat = 0;
  auto logical = [&](const char* key, bool& value) {
    if (save) IO_SET_LKEYVALUE(key, value, retstat, status);
    else IO_INQ_LKEYVALUE(key, value, retstat, status);
  };
  auto text = [&](const char* key, std::string& value) {
    if (save) save_text(key, value, status);
    else inquire_text(key, value, status);
  };
  logical("DARK_CURRENT_CORRECTION", v.dark_current);
  text("DARK_CURRENT_FILE", v.dark_current_file);
  logical("FF_CORRECTION", v.flat_field);
  text("FF_FILE", v.flat_field_file);
  logical("FF_SCALE", v.scale);
  if (save) IO_SET_RKEYVALUE("FF_SCALER", v.scaler, retstat, status);
  else IO_INQ_RKEYVALUE("FF_SCALER", v.scaler, retstat, status);
  logical("SD_CORRECTION", v.spatial);
  text("SD_FILE", v.spline_file);
}

namespace {

void warning_box(const char* line, int& status) {
  const std::vector<std::string> lines = {line};
  GS_FWARNING(1, 1, lines, status);
}

void prompt(std::vector<std::string> lines, int& status) {
  const int n = static_cast<int>(lines.size());
  GS_FPROMPT(n, n, lines, status);
  GS_UPDATE(status);
}

// The box naming the file about to be read, shown for SECONDS.
void file_box(const char* title, const std::string& file, float seconds, int& status) {
  prompt({title, "", file.substr(0, 70), "", "", ""}, status);
  IO_SLEEP(seconds, status);
}

// Reads FILE into the memory; true when the memory is then defined.  The
// data's defined size becomes the smaller of its own and the image's in
// each direction.
bool read_into_memory(const char* select, std::string file, bool variances_exist,
                      DataDescriptor& data, DataDescriptor& memory, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const std::vector<std::string> lines = {select, "(click on \"HELP\" for list of formats)"};
  memory.DEFINED = false;
  bool variances = variances_exist;
  int xnum = 0, ynum = 0;
  FIO_GUI_INPUT(2, 2, lines, kFioGivenFile, a.XMAXDAT, a.YMAXDAT, variances, memory.DEFINED,
                file, xnum, ynum, a.MXAXIS, a.MYAXIS, a.MDATA, a.MVARIANCES, memory.TITLE,
                memory.XLABEL, memory.YLABEL, memory.ZLABEL, memory.X_PIXEL_SIZE,
                memory.Y_PIXEL_SIZE, status);
  if (!memory.DEFINED || status != kStatusGood) return false;
  memory.extent.XNUMDAT = xnum;
  memory.extent.YNUMDAT = ynum;
  data.extent.XNUMDAT = std::min(data.extent.XNUMDAT, xnum);
  data.extent.YNUMDAT = std::min(data.extent.YNUMDAT, ynum);
  data.extent.XENDELM = std::min(data.extent.XENDELM, data.extent.XNUMDAT);
  data.extent.YENDELM = std::min(data.extent.YENDELM, data.extent.YNUMDAT);
  return data.extent.XNUMDAT > 0 && data.extent.YNUMDAT > 0;
}

// Reads the correction image FILE into the memory; false, with the failure
// reported (kyt_correction_not_applied), when it could not be read.
bool read_correction_file(const char* select, const char* correction, bool& on,
                          const std::string& file, bool variances_exist, DataDescriptor& data,
                          DataDescriptor& memory, int& status) {
  // A file that does not open is not offered to the reader at all.  The
  // lines of a failure (the file named, the correction turned off) come
  // before the line of a played macro's end.
  const IoScriptEndLinesLast end_lines_last;
  const bool opens = io_read_failure_reason(file).empty();
  if (opens && read_into_memory(select, file, variances_exist, data, memory, status)) return true;
  // The reader may leave the user escape: the user's own CANCEL at its form
  // changes nothing more, but a played macro it ended over a file that opens
  // and is not read leaves it too, and that file is named once and its
  // correction turned off all the same, so that no later pass runs it with
  // no image or with the one the memory holds from before.
  const FioGuiInputState& given = FIO_GUI_INPUT_STATE;
  const bool script_gave_up = given.given_named == file && given.given_named_script;
  if (opens && status != kStatusGood && !script_gave_up) return false;
  int local = kStatusGood;
  fio_given_image_not_read(file, local);
  kyt_correction_not_applied(correction, on, KYT_GUI_CORRECTION_VALUES, local);
  if (status == kStatusGood) status = local;
  return false;
}

// A spline file that could not be read (KYT_IN_SPATIAL has named it) turns
// the correction ON off (kyt_correction_not_applied) before its box is shown:
// a box answered by a script that has ended leaves a status that would
// keep the line from being written and the key from being saved.
void spatial_step(const std::string& spline_file, bool& on, float overload, DataDescriptor& data,
                  DataDescriptor& memory, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_CORRECTION V0.12";
  std::unique_ptr<KytSplineStore> spline;
  try {
    spline = std::make_unique<KytSplineStore>();
  } catch (const std::bad_alloc&) {
    warning_box("DYNAMIC MEMORY ALLOCATION FAILED", status);
    st_set(status, kIoBase + kCodeNoMemory, kPos);
    return;
  }
  KytSplineStore& s = *spline;
  prompt({"INPUTTING SPATIAL DISTORTION FUNCTION"}, status);
  std::string name = spline_file;
  // A file that does not open is named by the reader's line alone, as the
  // correction images are: no box waits for O.K. over it.
  const bool opens = io_read_failure_reason(spline_file).empty();
  int code = 0;
  {
    // The file named and the correction turned off come before the line
    // of a played macro's end; the box after it waits for the user.
    const IoScriptEndLinesLast end_lines_last;
    s.read(name, code, status);
    if (status != kStatusGood) return;
    if (code != 0)
      kyt_correction_not_applied("spatial distortion", on, KYT_GUI_CORRECTION_VALUES, status);
  }
  if (code != 0) {
    static const char* const kWarnings[] = {"TOO MANY COEFFICIENTS", "WRONG TYPE OF FILE",
                                            "PROBLEM OPENNING FILE", "PROBLEM READING FILE"};
    if (opens) warning_box(kWarnings[std::clamp(code, 1, 4) - 1], status);
    return;
  }
  prompt({"CALCULATING CORRECTION TRANSFORMATION", "(ORIGINAL DATA TRANSFERRED TO THE MEMORY)"},
         status);
  KytComArrays& a = KYT_COM_ARRAYS;
  const KytSplineSurface x_surface = s.x_surface(), y_surface = s.y_surface();
  int block = 160;
  DataExtent& m = memory.extent;
  const DataExtent& e = data.extent;
  KYT_CORR_SPATIAL(false, true, s.xs, s.ys, s.xe, s.ye, s.xpix, s.ypix, x_surface, y_surface,
                   a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, a.DATA, e.XSTRELM, e.YSTRELM,
                   e.XENDELM, e.YENDELM, block, overload, a.MXAXIS, a.MYAXIS, a.MDATA,
                   m.XSTRELM, m.YSTRELM, m.XENDELM, m.YENDELM, status);
  if (status != kStatusGood) return;
  m.XNUMDAT = std::max(m.XNUMDAT, m.XENDELM);
  m.YNUMDAT = std::max(m.YNUMDAT, m.YENDELM);
  memory.DEFINED = true;
  memory.TITLE = data.TITLE;
  memory.XLABEL = data.XLABEL;
  memory.YLABEL = data.YLABEL;
  memory.ZLABEL = data.ZLABEL;
  memory.X_PIXEL_SIZE = s.xpix;
  memory.Y_PIXEL_SIZE = s.ypix;
  KYT_EXCHANGE(a.XMAXDAT, a.YMAXDAT, data, memory, status);
  prompt({"CORRECTION COMPLETE"}, status);
}

}  // namespace

void kyt_correction_not_applied(const char* correction, bool& on, KytCorrectionAnswers& answers,
                                int& status) {
  gs_result_line(std::string("WARNING: The ") + correction +
                     " correction was not applied and is turned off",
                 status);
  on = false;
  kyt_correction_keys(true, answers, status);
}

void KytSplineStore::read(std::string& file_name, int& return_code, int& status) {
  KYT_IN_SPATIAL(true, kMaxKnots, kMaxKnots, file_name, return_code, xs, ys, xe, ye, grid, xpix,
                 ypix, nx1, ny1, xk1.data(), yk1.data(), c1.data(), nx2, ny2, xk2.data(),
                 yk2.data(), c2.data(), status);
}

void KYT_INP_CORRECTION(bool& dark_current, std::string& dark_current_file, bool& flat_field,
                        std::string& flat_field_file, bool& scale, float& scaler,
                        bool& spatial, std::string& spline_file, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_CORRECTION V0.2";
  if (st_bad_entry(status, kPos)) return;
  GsFormBuilder form({"CONTROL OF DETECTOR", "DISTORTION CORRECTIONS"},
                     {"Control of dark current, flat-field, and ",
                      "spatial distortion correction"});
  form.logical("DARK CURRENT", dark_current,
               "Enter \"YES\" to input a dark currentimage and subtract from the data im",
               "SUBTRACT DARK CURRENT IMAGE");
  form.text("DC FILE", kGsFieldInputFile, dark_current_file,
            "Select file containing the dark current image for subtraction",
            "NAME OF DARK CURRENT FILE");
  form.logical("FLAT-FIELD", flat_field,
               "Enter \"YES\" to input a flat fieldimage and apply a correction",
               "APPLY FLAT FIELD CORRECTION");
  form.text("FF FILE", kGsFieldInputFile, flat_field_file,
            "Select file containing the flat-fieldimage for correction",
            "NAME OF FLAT-FIELD FILE");
  form.logical("FF SCALE", scale,
               "Enter \"YES\" to multiply correctedimage by the user controlled scale fa",
               "APPLY SCALING AFTER FLAT FIELD CORRECTION");
  form.real("FF MULTIPLIER", 1.0e-4f, 1.0e16f, scaler,
            "Scale factor to multiple imageafter flat-field correction",
            "FLAT FIELD MULTIPLIER TO APPLY");
  form.logical("SPATIAL DIS.", spatial,
               "Enter \"YES\" to input a spatial distortion defining function and apply",
               "APPLY SPATIAL DISTORTION CORRECTION");
  form.text("SD FILE", kGsFieldInputFile, spline_file,
            "Select file containing the spatial distortion defining function",
            "NAME OF SPATIAL DISTORTION FILE");
  form.show(status);
}

void KYT_GUI_CORRECTION(bool variances_exist, DataDescriptor& data, DataDescriptor& memory,
                        int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_CORRECTION V0.12";
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  if (a.XMAXDAT <= 0) return st_set(status, kKytBase + 1, kPos);
  if (a.YMAXDAT <= 0) return st_set(status, kKytBase + 2, kPos);

  int retstat = 0;
  float overload = 100000.0f;
  IO_INQ_RKEYVALUE("#OVERLOAD_VALUE", overload, retstat, status);
  KytCorrectionAnswers& v = KYT_GUI_CORRECTION_VALUES;
  kyt_correction_keys(false, v, status);

  KYT_INP_CORRECTION(v.dark_current, v.dark_current_file, v.flat_field, v.flat_field_file,
                     v.scale, v.scaler, v.spatial, v.spline_file, status);
  if (status == kStatusUserEscape) {
    st_reset(status);
    return;
  }
  if (status != kStatusGood) return;
  kyt_correction_keys(true, v, status);

  const DataExtent& e = data.extent;
  if (v.dark_current) {
    file_box("INPUT OF DARK CURRENT FROM FILE:", v.dark_current_file, 2.0f, status);
    if (read_correction_file("SELECT DARK CURRENT FILE", "dark current", v.dark_current,
                             v.dark_current_file, variances_exist, data, memory, status)) {
      GS_BACKGROUND(status);
      prompt({"SUBTRACTING DARK CURRENT"}, status);
      MA_RSUBTRACT(a.XMAXDAT, a.YMAXDAT, 1, 1, e.XNUMDAT, e.YNUMDAT, a.MDATA, a.XMAXDAT,
                   a.YMAXDAT, a.DATA, status);
    }
  }
  if (v.flat_field && status == kStatusGood) {
    file_box("INPUT OF FLAT-FIELD FROM FILE:", v.flat_field_file, 3.0f, status);
    if (read_correction_file("SELECT FLAT FIELD FILE", "flat-field", v.flat_field,
                             v.flat_field_file, variances_exist, data, memory, status)) {
      GS_BACKGROUND(status);
      prompt({"APPLYING FLAT-FIELD"}, status);
      MA_RDIVIDE(a.XMAXDAT, a.YMAXDAT, 1, 1, e.XNUMDAT, e.YNUMDAT, a.MDATA, a.XMAXDAT,
                 a.YMAXDAT, a.DATA, status);
      if (v.scale && status == kStatusGood) {
        prompt({"APPLYING SCALE FACTOR"}, status);
        MA_RCMULT(a.XMAXDAT, a.YMAXDAT, 1, 1, e.XNUMDAT, e.YNUMDAT, v.scaler, a.DATA, status);
      }
    }
  }
  if (v.spatial && status == kStatusGood)
    spatial_step(v.spline_file, v.spatial, overload, data, memory, status);
}
