// INTEGRATE of the FILE SERIES menu: every image of a series corrected,
// masked and integrated to one scan, row k of the result from file k.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "io.h"
#include "io_end_lines_last.h"
#include "kyt_arrays.h"
#include "kyt_cake.h"
#include "kyt_corr_spatial.h"
#include "kyt_file_series.h"
#include "kyt_geometry.h"
#include "kyt_gui_correction.h"
#include "kyt_integrate.h"
#include "kyt_mask.h"
#include "ma.h"

namespace {

constexpr const char* kPos = "Subroutine KYT_FSINTEGRATE V0.7";

// What the command keeps from one use to the next during the run.
struct FsIntegrateValues {
  float x_beam = 512.0f, y_beam = 512.0f;  // pixel coordinates
  float distance = 0.315f;                 // metres
  float wavelength = 0.0f;
  float tilt_rotation = 0.0f, tilt_angle = 0.0f, detector_rotation = 0.0f;
  int scan_type = kScanTwoTheta;
  float maximum_d = 20.0f;  // Angstroms
  bool conserve = false;
  bool polarise = true;
  float polarisation = 0.99f;
  bool geometric = true;
  int correction_type = 1;
  float maximum_multiplier = 10.0f;
  std::string format;
  KytCorrectionAnswers corrections;
  bool save = true;
  std::string save_extension = "int";
  // The integration form's answers.
  float outer_limit = 0.0f, maximum_angle = 0.0f;
  int bins = 0;
};
FsIntegrateValues g_values;

// The prompt LINES, on the screen before this returns when WAIT; else sent
// to the window, which draws it while the program goes on (the prompts of
// each further image: waiting for the window three times an image took
// longer than reading and integrating it).
void show_prompt(const std::vector<std::string>& lines, int& status, bool wait = true) {
  const int n = static_cast<int>(lines.size());
  GS_FPROMPT(n, n, lines, status);
  if (wait) GS_UPDATE(status);
}

void warning_box(const std::string& line, int& status) {
  const std::vector<std::string> lines = {line};
  GS_FWARNING(1, 1, lines, status);
}

// The window's one line for the files of a series, with the count and the
// first and last names: "INFO: Output in <FORMAT> written to 1 file,
// <name>" or "... written to <n> files, <first> to <last>".  Each file's own
// line is on the terminal already, so the one line differs from it even
// for one file.
void kyt_fs_say_saved(std::string_view format, const std::vector<std::string>& names,
                      int& status) {
  if (names.empty()) return;
  const std::string head = "INFO: Output in " + io_trim(format) + " written to ";
  if (names.size() == 1) return gs_result_line(head + "1 file, " + names.front(), status);
  gs_result_line(head + std::to_string(names.size()) + " files, " + names.front() + " to " +
                     names.back(),
                 status);
}

// A work array; false, with the warning box TEXT and the status good, when
// it cannot be had.
bool reserve(std::vector<float>& array, std::size_t n, const char* text, int& status) {
  try {
    if (n == 0) throw std::bad_alloc();
    array.assign(n, 0.0f);
    return true;
  } catch (const std::bad_alloc&) {
    warning_box(text, status);
    return false;
  }
}

// After a form or question: true when the run ends here.  CANCEL (the
// user escape) is turned back into the good status; any other bad status
// stays.
bool run_ends(int& status) {
  if (status == kStatusUserEscape) {
    ST_DEF_SYSTEM(status);
    return true;
  }
  return status != kStatusGood;
}

std::string without_dot(const std::string& extension) {
  std::string e = io_trim(extension);
  while (!e.empty() && e.front() == '.') e.erase(0, 1);
  return e;
}

// One spelling of a file's path for comparing names.
std::string path_key(const std::string& name) {
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(io_trim(name), error);
  if (error) p = io_trim(name);
  return p.lexically_normal().string();
}

// NAME translated to a path (blank when it cannot be).
std::string translated(const std::string& name) {
  std::string path;
  int trans = 0, quiet = kStatusGood;
  IO_TRANS_PATH(io_trim(name), trans, path, quiet);
  return quiet == kStatusGood && trans == 0 ? path : std::string();
}

// Whether NAME is, by any spelling (a link, another path to the same
// file), an input the run keeps.
bool kept_input(const std::string& name) {
  const std::string path = translated(name);
  return !path.empty() && io_is_kept_input(path);
}

// A correction image (dark current or flat field) read by name through the
// memory's axes, title, labels and pixel sizes into IMAGE (declared like
// the program arrays).  0 read with the first image's size NX x NY; 1 not
// read (the file named, the correction CORRECTION turned off, ON false with
// its key saved from ANSWERS, then the warning box NOT_READ); 2 of another
// size (warning box WRONG_SIZE); 3 not read when a script answers: its
// command is given up (a played macro has ended, after the lines naming
// the file and the correction turned off; the command stream's next line
// is read as a command).
int correction_image(const std::string& file, const char* correction, bool& on,
                     KytCorrectionAnswers& answers, int nx, int ny, DataDescriptor& memory,
                     std::vector<float>& image, const char* not_read, const char* wrong_size,
                     int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  int xnum = 0, ynum = 0;
  bool read = false, script = false;
  {
    // One line names the file and why, one that the correction is off,
    // before the line of a played macro's end and the box.
    const IoScriptEndLinesLast end_lines_last;
    read = kyt_series_input(file, a.XMAXDAT, a.YMAXDAT, image.data(), a.MXAXIS, a.MYAXIS,
                            memory, xnum, ynum, status);
    if (!read) {
      script = fio_given_image_not_read(file, status);
      kyt_correction_not_applied(correction, on, answers, status);
    }
  }
  if (!read) {
    warning_box(not_read, status);
    return script ? 3 : 1;
  }
  if (xnum != nx || ynum != ny) {
    warning_box(wrong_size, status);
    return 2;
  }
  return 0;
}

// The answers given before the loop, with the values they need.
struct Setup {
  std::vector<float> dark, flat;
  std::unique_ptr<KytSplineStore> spline;
  float overload = 100000.0f;
};

// Spatial correction of the current image's defined size into the memory.
void correct_spatial(const KytSplineStore& s, float overload, DataDescriptor& data,
                     DataDescriptor& memory, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& m = memory.extent;
  int block = 40;
  KYT_CORR_SPATIAL(false, true, s.xs, s.ys, s.xe, s.ye, s.xpix, s.ypix, s.x_surface(),
                   s.y_surface(), a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, a.DATA, 1, 1,
                   data.extent.XNUMDAT, data.extent.YNUMDAT, block, overload, a.MXAXIS, a.MYAXIS,
                   a.MDATA, m.XSTRELM, m.YSTRELM, m.XENDELM, m.YENDELM, status);
  if (status != kStatusGood) return;
  m.XNUMDAT = m.XENDELM;
  m.YNUMDAT = m.YENDELM;
  memory.DEFINED = true;
}

// The three corrections of the current image, each when switched on (the
// messages of the first image when FIRST).
void subtract_dark(const Setup& setup, bool first, const DataDescriptor& data, int& status) {
  if (setup.dark.empty()) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  IO_WRITE(first ? "INFO: Subtraction dark current" : "INFO: Subtracting dark current image",
           status);
  MA_RSUBTRACT(a.XMAXDAT, a.YMAXDAT, 1, 1, data.extent.XNUMDAT, data.extent.YNUMDAT,
               setup.dark.data(), a.XMAXDAT, a.YMAXDAT, a.DATA, status);
}

void apply_flat(const Setup& setup, const DataDescriptor& data, int& status) {
  if (setup.flat.empty()) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  IO_WRITE("INFO: Applying flat-field correction", status);
  MA_RMULTIPLY(a.XMAXDAT, a.YMAXDAT, 1, 1, data.extent.XNUMDAT, data.extent.YNUMDAT,
               setup.flat.data(), a.XMAXDAT, a.YMAXDAT, a.DATA, status);
}

void apply_spatial(const Setup& setup, bool first, DataDescriptor& data, DataDescriptor& memory,
                   int& status) {
  if (!setup.spline) return;
  if (first) {
    show_prompt({"1ST IMAGE: CORRECTING SPATIAL DISTORTION"}, status);
    IO_WRITE("INFO: 1st image: Spatial distortion correction", status);
  } else {
    show_prompt({"CORRECTING SPATIAL DISTORTION"}, status, false);
    IO_WRITE("INFO: Applying spatial distortion correction", status);
  }
  correct_spatial(*setup.spline, setup.overload, data, memory, status);
}

// The corrections: form, keys, correction images and spline.  False when
// the run ends here (status good after a cancellation or a warning).
bool set_up_corrections(DataDescriptor& data, DataDescriptor& memory, Setup& setup,
                        int& status) {
  FsIntegrateValues& v = g_values;
  KytComArrays& a = KYT_COM_ARRAYS;
  KytCorrectionAnswers& c = v.corrections;
  kyt_correction_keys(false, c, status);
  KYT_INP_CORRECTION(c.dark_current, c.dark_current_file, c.flat_field, c.flat_field_file,
                     c.scale, c.scaler, c.spatial, c.spline_file, status);
  if (run_ends(status)) return false;
  kyt_correction_keys(true, c, status);
  const int nx = data.extent.XNUMDAT, ny = data.extent.YNUMDAT;
  const std::size_t elements = static_cast<std::size_t>(a.XMAXDAT) * a.YMAXDAT;

  if (c.dark_current) {
    if (!reserve(setup.dark, elements, "PROBLEM ALLOCATING MEMORY FOR DARK CURRENT IMAGE", status))
      return false;
    show_prompt({"INPUT OF DARK CURRENT IMAGE"}, status);
    IO_SLEEP(1.0f, status);
    IO_WRITE("INFO: Input of dark current image", status);
    const int got = correction_image(c.dark_current_file, "dark current", c.dark_current, c,
                                     nx, ny, memory, setup.dark,
                                     "PROBLEM INPUTTING THE DARK CURRENT IMAGE",
                                     "THE DARK CURRENT IMAGE IS THE WRONG SIZE", status);
    if (got == 2) return false;
    if (got == 1 || got == 3) {
      setup.dark.clear();
      if (got == 3) return false;
    }
    if (got == 0) {
      GS_BACKGROUND(status);
      subtract_dark(setup, true, data, status);
    }
  }
  if (c.flat_field) {
    if (!reserve(setup.flat, elements, "PROBLEM ALLOCATING MEMORY FOR FLAT-FIELD IMAGE", status))
      return false;
    show_prompt({"INPUT OF FLAT-FIELD IMAGE"}, status);
    IO_SLEEP(1.0f, status);
    IO_WRITE("INFO: Input of flat-field image", status);
    const int got = correction_image(c.flat_field_file, "flat-field", c.flat_field, c, nx, ny,
                                     memory, setup.flat, "PROBLEM INPUTTING THE FLAT-FIELD IMAGE",
                                     "THE FLAT-FIELD IMAGE IS THE WRONG SIZE", status);
    if (got == 2) return false;
    if (got == 1 || got == 3) {
      setup.flat.clear();
      if (got == 3) return false;
    }
    if (got == 0) {
      GS_BACKGROUND(status);
      show_prompt({"CALCULATING SCALED INVERSE OF FLAT-FIELD"}, status);
      int zeros = 0;
      MA_POWER(a.XMAXDAT, a.YMAXDAT, 1, 1, nx, ny, -1.0f, setup.flat.data(), zeros, status);
      const bool had_zeros = zeros == 2;
      if (had_zeros) {
        warning_box("THE FLAT-FIELD CONTAINED ONE OR MORE ZEROS", status);
        const std::vector<std::string> p = {"Enter maximum value to increase intensity"};
        const std::vector<std::string> h = {"Enter real number within given range"};
        GS_INPR(true, 0.001f, 1.7e10f, true, "MAXIMUM MULTIPLER FOR FLAT-FIELD CORRECTION", 1, p,
                1, h, v.maximum_multiplier, status);
        if (run_ends(status)) return false;
      }
      if (c.scale) MA_RCMULT(a.XMAXDAT, a.YMAXDAT, 1, 1, nx, ny, c.scaler, setup.flat.data(), status);
      if (had_zeros)
        MA_THRESHOLD(a.XMAXDAT, a.YMAXDAT, 1, 1, nx, ny, false, true, 0.0f, v.maximum_multiplier,
                     setup.flat.data(), status);
      apply_flat(setup, data, status);
    }
  }
  if (c.spatial) {
    try {
      setup.spline = std::make_unique<KytSplineStore>();
    } catch (const std::bad_alloc&) {
      warning_box("SPATIAL DISTORTION: MEMORY ALLOCATION FAILED", status);
      return false;
    }
    std::string name = c.spline_file;
    int code = 0;
    setup.spline->read(name, code, status);
    if (status != kStatusGood || code != 0) {
      if (status != kStatusGood) ST_DEF_SYSTEM(status);
      warning_box("PROBLEM WITH SPATIAL DISTORTION FILE", status);
      return false;
    }
  }
  apply_spatial(setup, true, data, memory, status);
  if (setup.spline && status == kStatusGood) {
    data.X_PIXEL_SIZE = setup.spline->xpix;
    data.Y_PIXEL_SIZE = setup.spline->ypix;
  }
  return status == kStatusGood;
}

// The name of the scan file of the image NAME: its name up to the last
// ".", and the extension chosen.
std::string scan_name(const std::string& name, int& status) {
  std::string output;
  int r = 0;
  IO_FILEEXTENSION(name, without_dot(g_values.save_extension), r, output, status);
  return output;
}

// Why no scan can be saved in FORMAT, whatever its names (with the lines
// of the warning box in BOX), or empty when they can: CBF has no writer.
std::string format_unavailable(const std::string& format, std::vector<std::string>& box) {
  if (io_trim(format) != "CBF") return {};
  box = {"NOT PRESENTLY AVAILABLE"};
  return "The scans cannot be saved in CBF: not presently available";
}

// Why the scans of SERIES, under the extension chosen, cannot be saved in
// FORMAT (with the lines of the warning box in BOX), or empty when they
// can: a writer's second file (the BSL data file, under the number plus
// one) must not take the name of another scan of the series, which would
// replace it or be refused for it.
std::string names_refusal(const KytFileSeries& series, const std::string& format,
                          std::vector<std::string>& box, int& status) {
  std::vector<std::string> outputs;
  std::set<std::string> keys;
  for (int k = 0; k < series.count() && status == kStatusGood; ++k) {
    std::string name;
    if (!series.name(series.number(k), name, status)) continue;
    outputs.push_back(scan_name(name, status));
    keys.insert(path_key(outputs.back()));
  }
  for (const std::string& output : outputs)
    for (const std::string& other : fio_output_companions(format, output, status)) {
      if (keys.count(path_key(other)) == 0) continue;
      box = {io_trim(format) + ": THE SECOND FILE OF A SCAN",
             "WOULD TAKE THE NAME OF ANOTHER SCAN"};
      return "The scans cannot be saved in " + io_trim(format) + ": the data file of " + output +
             " would be " + other + ", the file of another scan of the series";
    }
  return {};
}

// The scan files: whether to save, the format and the extension.  False
// when the run ends here (status good).
bool set_up_saving(const KytFileSeries& series, int& status) {
  FsIntegrateValues& v = g_values;
  int retstat = 0;
  IO_INQ_LKEYVALUE("FS_INT_SAVE_1D", v.save, retstat, status);
  std::string text;
  int length = 0;
  IO_INQ_KEYVALUE("FS_INT_SAVE_EXT", length, text, retstat, status);
  if (retstat == 0 && !io_trim(text).empty()) v.save_extension = io_cut(io_trim(text), 80);
  GS_BACKGROUND(status);
  const std::vector<std::string> p = {"\"YES\", to save scans in output files"};
  const std::vector<std::string> h = {"Click \"YES\" or \"NO\""};
  bool save = v.save;
  GS_INPL(true, 0, 1, true, "SAVE EACH INTEGRATED SCAN TO FILE", 1, p, 1, h, save, status);
  auto ended = [&]() {
    if (status == kStatusUserEscape) {
      ST_DEF_SYSTEM(status);
      return true;
    }
    if (status != kStatusGood) {
      ST_DEF_SYSTEM(status);
      warning_box("PROBLEM IN FORM INPUT", status);
      return true;
    }
    return false;
  };
  if (ended()) return false;
  v.save = save;
  IO_SET_LKEYVALUE("FS_INT_SAVE_1D", v.save, retstat, status);
  if (!v.save) return true;
  // The scans never take the images' own extension.
  for (;;) {
    FIO_INP_OUTPUT(v.format, status);
    if (ended()) return false;
    // A format that cannot save the scans is refused once, before the
    // first image (one that saves none as soon as it is chosen): the user
    // chooses again; a script's run ends here.
    std::vector<std::string> box;
    std::string refusal = format_unavailable(v.format, box);
    if (refusal.empty()) {
      std::string extension = v.save_extension;
      kyt_ask_series_extension("1-D SCAN OUTPUT FILE EXTENSION",
                               "Choose file extension for output files for 1-D scans",
                               "Enter short character string", series.image_extension(),
                               nullptr, extension, status);
      if (ended()) return false;
      v.save_extension = io_cut(io_trim(extension), 80);
      refusal = names_refusal(series, v.format, box, status);
      if (status != kStatusGood) return false;
    }
    if (refusal.empty()) break;
    GS_FWARNING(static_cast<int>(box.size()), static_cast<int>(box.size()), box, status);
    if (io_script_refused(refusal, status)) {
      ST_DEF_SYSTEM(status);
      return false;
    }
    IO_WRITE("WARNING: " + refusal, status);
  }
  int r = 0;
  IO_SET_KEYVALUE("FS_INT_SAVE_EXT", static_cast<int>(v.save_extension.size()), v.save_extension,
                  r, status);
  return true;
}

// Whether the folder of PATH takes a file of its name (no longer than the
// folder's longest name).
bool name_fits_folder(const std::string& path) {
  const std::filesystem::path p(path);
  const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : ".";
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return p.filename().string().size() <= static_cast<std::size_t>(longest > 0 ? longest : 255);
}

// Saves the scan ROW (BINS values, the scan axis in MXAXIS) of the image
// NAME to its scan file in the format chosen.  A file that is an input of
// the run (INPUTS), that the series wrote (SAVED), or that its folder
// cannot take is refused with a line naming it and the reason.  False when
// the scan was not saved but for the user's NO at a question (which has
// its own line).
bool save_scan(const std::string& name, int bins, const float* row, float step,
               const std::set<std::string>& inputs, const IoFilesWritten& saved,
               DataDescriptor& data, int& status) {
  const FsIntegrateValues& v = g_values;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const std::string output = scan_name(name, status);
  // A file this run has written (a scan, or the second file of a writer)
  // is no more replaced than an input is.
  bool ours = false;
  for (const std::string& file : saved.names()) ours = ours || path_key(file) == path_key(output);
  std::string refused;
  if (inputs.count(path_key(output)) != 0 || kept_input(output))
    refused = "its file would replace an input file";
  else if (ours)
    refused = "its file would replace a file this series wrote";
  else if (!name_fits_folder(translated(output).empty() ? output : translated(output)))
    refused = "its file name is longer than its folder takes";
  if (!refused.empty()) {
    gs_result_line("WARNING: The scan is not saved: " + refused + ": " + output, status);
    return false;
  }
  IO_WRITE("INFO: Saving 1-D scan to file:", status);
  IO_WRITE(output, status);
  const std::size_t before = saved.names().size();
  // Files the series wrote are kept like its inputs: a writer's second
  // file never lands on one of them, by whatever name.
  const IoInputsKept written_before(saved.names());
  // Every writer writes OUTPUT, the name chosen beforehand.
  std::string written = output;
  int r = 0;
  FIO_GUI_OUT(output, v.format, true, bins, 1, 1, 1, bins, 1, a.MXAXIS, a.YAXIS, row, nullptr,
              data.TITLE, data.XLABEL, data.YLABEL, "Intensity", false, v.wavelength,
              v.distance, step, step, written, r, status);
  for (std::size_t k = before; k < saved.names().size(); ++k)
    if (path_key(saved.names()[k]) == path_key(output)) return true;
  // -1: the user kept the file there (or cancelled a writer's form).
  return r == -1;
}

}  // namespace

void KYT_FSINTEGRATE(ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                     int& status) {
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  if (a.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (a.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  if (kyt_memory_missing(status)) return;
  FsIntegrateValues& v = g_values;
  bool defined = false;
  KYT_INQ_GEOMETRY(defined, v.x_beam, v.y_beam, v.distance, v.wavelength, v.tilt_rotation,
                   v.tilt_angle, v.detector_rotation, status);

  KytFileSeries series;
  int retstat = 0;
  KYT_DEF_FS(true, flags.VARIANCES_EXIST, data, series, retstat, status);
  if (retstat != 0 || status != kStatusGood) return;
  data.DEFINED = true;
  const int n = series.count();
  if (n > a.YMAXDAT) {
    IO_WRITE("WARNING: More files in the series than rows in the program arrays", status);
    const std::vector<std::string> lines = {"MORE FILES IN THE SERIES THAN ROWS IN",
                                            "THE PROGRAM ARRAYS: " + std::to_string(n) +
                                                " FILES, " + std::to_string(a.YMAXDAT) + " ROWS"};
    GS_FWARNING(2, 2, lines, status);
    return;
  }
  const std::string title = series.title(status);
  Setup setup;
  IO_INQ_RKEYVALUE("#OVERLOAD_VALUE", setup.overload, retstat, status);
  if (!set_up_corrections(data, memory, setup, status)) return;

  // The mask, edited on the first image as it will be integrated (the
  // corrected image when the spatial correction is on); the region of
  // interest the menu leaves is integrated for every file.
  IO_WRITE("INFO: The \"MASK\" menu allows you to mask out bad pixels and regions,", status);
  IO_WRITE("      and to zoom in on a sub-region, if required.", status);
  show_prompt({"THE MASKING MENU WILL NOW", "APPEAR. YOU CAN ZOOM IN ON A",
               "SUB-REGION AND MASK BAD DATA.", "", "CLICK EXIT WHEN FINISHED", "", ""},
              status);
  IO_SLEEP(2.0f, status);
  {
    // The corrected image lies on the pixels of the input image.
    const bool spatial = setup.spline != nullptr;
    const DataDescriptor& shown = spatial ? memory : data;
    DataExtent& e = data.extent;
    // The menu works over the picture it finds: the masked first image is
    // drawn in place of the forms and prompts before it.
    GS_MPLOT(kyt_mask_fits(e.XNUMDAT, e.YNUMDAT), a.XMAXDAT, a.YMAXDAT, spatial ? a.MDATA : a.DATA,
             a.MASK, spatial ? a.MXAXIS : a.XAXIS, spatial ? a.MYAXIS : a.YAXIS, e.XSTRELM,
             e.YSTRELM, e.XENDELM, e.YENDELM, shown.TITLE, shown.XLABEL, shown.YLABEL, shown.ZLABEL,
             status);
    KYT_MASK(true, a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, spatial ? a.MDATA : a.DATA,
             spatial ? a.MXAXIS : a.XAXIS, spatial ? a.MYAXIS : a.YAXIS, shown.TITLE,
             shown.XLABEL, shown.YLABEL, shown.ZLABEL, shown.X_PIXEL_SIZE, shown.Y_PIXEL_SIZE,
             e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MASK, status);
    if (status != kStatusGood) return;
  }

  // The integration parameters, over the region of the first image.
  int retstat2 = 0;
  IO_INQ_IKEYVALUE("SCAN_TYPE", v.scan_type, retstat2, status);
  IO_INQ_RKEYVALUE("MAXIMUM_D", v.maximum_d, retstat2, status);
  const DataExtent region = data.extent;
  float bin_width = 0.0f, maximum_q = 0.0f;
  KYT_INQ_INTEGRATE(a.XMAXDAT, a.YMAXDAT, region.XNUMDAT, region.YNUMDAT, region.XSTRELM,
                    region.YSTRELM, region.XENDELM, region.YENDELM, data.X_PIXEL_SIZE,
                    data.Y_PIXEL_SIZE, v.distance, v.wavelength, v.x_beam, v.y_beam,
                    v.tilt_rotation, v.tilt_angle, v.outer_limit, v.scan_type, v.maximum_d,
                    v.conserve, v.polarise, v.polarisation, v.geometric, v.maximum_angle, v.bins,
                    v.correction_type, bin_width, maximum_q, status);
  if (run_ends(status)) return;
  IO_SET_IKEYVALUE("SCAN_TYPE", v.scan_type, retstat2, status);
  IO_SET_RKEYVALUE("MAXIMUM_D", v.maximum_d, retstat2, status);
  if (!set_up_saving(series, status)) return;

  const float xpix = data.X_PIXEL_SIZE, ypix = data.Y_PIXEL_SIZE;
  const int bins = std::clamp(v.bins, 1, a.XMAXDAT);
  std::vector<float> work, scans;
  if (!reserve(work, static_cast<std::size_t>(bins), "INTEGRATION WORK ARRAY: MEMORY ALLOCATION FAILED",
               status))
    return;
  if (!reserve(scans, static_cast<std::size_t>(bins) * static_cast<std::size_t>(std::max(n, 0)),
               "OUTPUT SCANS WORK ARRAY: MEMORY ALLOCATION FAILED", status))
    return;

  // Every file the run reads: no scan is announced under the name of one
  // of them, and no writer, whatever it asks and is answered, writes over
  // one of them.
  std::set<std::string> inputs;
  std::vector<std::string> input_paths;
  const auto read_by_run = [&](const std::string& name) {
    inputs.insert(path_key(name));
    const std::string path = translated(name);
    if (!path.empty()) input_paths.push_back(path);
  };
  for (int k = 0; k < n; ++k) {
    std::string name;
    int quiet = kStatusGood;
    if (series.name(series.number(k), name, quiet)) read_by_run(name);
  }
  const KytCorrectionAnswers& c = v.corrections;
  if (c.dark_current) read_by_run(c.dark_current_file);
  if (c.flat_field) read_by_run(c.flat_field_file);
  if (c.spatial) read_by_run(c.spline_file);
  const IoInputsKept kept(input_paths);

  // The mask applies to the series when it is of the first image's size.
  const KytAppliedMask mask(a.MASK, a.XMAXDAT, a.YMAXDAT, status);
  GS_BACKGROUND(status);
  show_prompt({"AUTOMATIC SEQUENCE INPUT STARTED"}, status);
  const bool corrected_sizes = !setup.dark.empty() || !setup.flat.empty();
  const int first_x = region.XNUMDAT, first_y = region.YNUMDAT;
  KytSeriesReadAhead ahead;
  ahead.start(series, 1, status);
  // Each scan's file is named on the terminal; the window has one line
  // for the series.
  IoFilesWritten saved;
  // Images not input and scans not saved (by the run, not at the user's
  // NO), each named with its reason where it happens and counted at the
  // end: a run that left any out fails.
  KytSeriesNotInput not_input;
  int not_saved = 0;
  for (int k = 0; k < n && status == kStatusGood; ++k) {
    std::string name;
    const bool named = series.name(series.number(k), name, status);
    // The first image was input and corrected at the set-up.
    bool have = k == 0;
    std::string why_not;
    if (k >= 1 && named) {
      show_prompt({"INPUTTING FILE:", io_cut(name, 80)}, status, false);
      data.DEFINED = false;
      int xnum = 0, ynum = 0;
      const bool read = kyt_series_input(name, a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS,
                                         data, xnum, ynum, status);
      ahead.start(series, k + 1, status);
      // The region chosen on the first image must lie in every image; the
      // correction images fit only images of the first one's size.
      const bool covers = read && xnum >= region.XENDELM && ynum >= region.YENDELM;
      const bool fits =
          covers && (!corrected_sizes || (xnum == first_x && ynum == first_y));
      if (read && !covers)
        why_not = "the image is smaller than the region integrated";
      else if (read && !fits)
        why_not = "the image is not of the size of the first image of the series";
      if (fits) {
        data.extent.XNUMDAT = xnum;
        data.extent.YNUMDAT = ynum;
        data.DEFINED = true;
        subtract_dark(setup, false, data, status);
        apply_flat(setup, data, status);
        apply_spatial(setup, false, data, memory, status);
      }
      have = fits;
    }
    float* row = scans.data() + static_cast<std::size_t>(k) * bins;
    if (!have) {
      not_input.image(named ? name : std::string(), why_not, status);
      std::fill_n(row, bins, 0.0f);
      continue;
    }
    show_prompt({"INTEGRATING DATA"}, status, k == 0);
    IO_WRITE("INFO: Integrating data", status);
    const float* image = setup.spline ? a.MDATA : a.DATA;
    float azimuth_width = 0.0f, step = 0.0f, start = 0.0f;
    KYT_CAL2_CAKE(a.XMAXDAT, a.YMAXDAT, region.XSTRELM, region.YSTRELM, region.XENDELM,
                  region.YENDELM, image, mask.get(), v.conserve, v.scan_type, v.maximum_d, xpix,
                  ypix, v.distance, v.wavelength, v.x_beam, v.y_beam, 0.0f, 360.0f, 0.0f,
                  v.outer_limit, v.tilt_rotation, v.tilt_angle, bins, 1, v.polarise,
                  v.polarisation, v.correction_type, bins, 1, bins, 1, azimuth_width, step,
                  start, work.data(), row, status);
    if (status != kStatusGood) break;
    if (kyt_scan_axis(v.scan_type, bins, step, start, a.MXAXIS))
      data.XLABEL = kyt_scan_xlabel(v.scan_type);
    data.ZLABEL = "Intensity";
    GS_XYSGRAPH(bins, 1, bins, a.MXAXIS, row, name, data.XLABEL, "Intensity", status);
    GS_UPDATE(status);
    if (v.save && !save_scan(name, bins, row, step, inputs, saved, data, status)) ++not_saved;
  }
  if (status != kStatusGood) return;
  kyt_fs_say_saved(v.format, saved.names(), status);
  not_input.finish(n, status);
  kyt_series_left_out("Scans not saved: ", not_saved, n, status);

  // The result.
  MA_RCOPY(bins, n, scans.data(), 1, 1, bins, n, a.XMAXDAT, a.YMAXDAT, a.DATA, status);
  if (status != kStatusGood) return;
  std::copy_n(a.MXAXIS, bins, a.XAXIS);
  if (memory.extent.XNUMDAT > 0)
    KYT_AXES(a.XMAXDAT, std::min(memory.extent.XNUMDAT, a.XMAXDAT), 0.5f, 1.0f, a.MXAXIS, status);
  KYT_AXES(a.YMAXDAT, n, 0.5f, 1.0f, a.YAXIS, status);
  data.YLABEL = "Scan Number";
  data.extent = DataExtent{bins, n, 1, 1, bins, n};
  data.DEFINED = true;
  data.TITLE = title;
  data.X_PIXEL_SIZE = xpix;
  data.Y_PIXEL_SIZE = ypix;
  KYT_SET_GEOMETRY(true, v.x_beam, v.y_beam, v.distance, v.wavelength, v.tilt_rotation,
                   v.tilt_angle, v.detector_rotation, status);
}

void kyt_fs_integrate_new_run() { g_values = FsIntegrateValues{}; }
