// The graphical peak search: its control form and keys, the report, the peak
// list file and the I / sigma(I) and resolution statistics.

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fio_replace.h"
#include "gs.h"
#include "gs_form_builder.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_peaksearch.h"

namespace {

// Runs an interactive peak search from the control form to the printed tables. KYT_GUI_PEAKSEARCH
// reads the saved keys on the first call of a run, lets the form edit a copy of the controls,
// calls KYT_PEAKSEARCH, then reports, draws, edits and writes the list it filled. The controls
// stay in g_search between calls, so accepted answers remain in force for a later call without the
// form. Editing comes before the list file and the statistics, so that both describe the edited
// list. The file lines, the file name and the tables are built as text by functions that do no
// output themselves.
constexpr const char* kPos = "Subroutine KYT_GUI_PEAKSEARCH V0.17 ";

// The controls of the run and whether the keys have been read.
struct PeakSearchState {
  // The form changes a copy of these values; SATURATION and MIN_BACKGROUND are not among the keys
  // save_keys writes.
  PeakSearchControls controls;
  // Set after the first read_keys of a run, so that later calls keep the values in memory instead
  // of asking for the keys again.
  bool keys_read = false;
  // The SAVE PEAKS answer, kept beside the controls because the search itself has no use for it.
  bool save_peaks = false;
};
PeakSearchState g_search;

// Fw.d, asterisks when the number does not fit.
std::string fmt_f(double value, int w, int d) {
  // A longer number is cut to 63 characters, still wider than the fields used here, so it ends as
  // asterisks.
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", w, d, value);
  const std::string s = text;
  // The width given to snprintf is a minimum, so a longer text means overflow: 123456.7 in F6.1
  // needs eight characters and comes back as six asterisks. NaN and infinity are replaced too,
  // even where their text would fit.
  if (static_cast<int>(s.size()) > w || !std::isfinite(value)) return std::string(static_cast<std::size_t>(w), '*');
  return s;
}
// Right-justifies the value in w columns: 42 in width 5 gets three leading blanks, 123456 becomes
// five asterisks.
std::string fmt_i(long value, int w) {
  const std::string s = std::to_string(value);
  // Must come before the padding, whose unsigned subtraction would wrap round for a text longer
  // than w.
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}
// A bound of the tables: Fw.1, widened where the bound needs more room.
std::string fmt_bound(double value) {
  // The bound 100000.0 takes eight characters; fmt_f would turn it into asterisks at this width,
  // while here it pushes the rest of its line to the right.
  char text[32];
  std::snprintf(text, sizeof text, "%5.1f", value);
  return text;
}

// The peak list file, written as it stands (the header keeps its trailing
// blank) and replacing the old one whole; false when it cannot be written
// (the file and the reason named, the old file kept).  Kept at the
// replacement's question (the current data's file) is no failure.
bool write_peak_file(const std::string& name, const PeakList& list, int& status) {
  std::string path = io_trim(name);
  // Expands just a leading "~/", and that only with HOME set; substr(1) keeps the slash, so HOME
  // is joined without adding one. Other uses of the tilde stay as typed.
  if (path.size() > 1 && path[0] == '~' && path[1] == '/' && std::getenv("HOME") != nullptr)
    path = std::string(std::getenv("HOME")) + path.substr(1);
  // A blank name gives false without a report and with status untouched, which leaves the message
  // to the caller's warning.
  if (path.empty()) return false;
  // Tested ahead of the replacement, so that a directory is reported as EISDIR and not with the
  // error of some later step.
  if (std::filesystem::is_directory(path)) {
    io_report_open_failure(path, EISDIR, status);
    return false;
  }
  IoReplacement replacement(path);
  if (replacement.kept()) return true;
  if (replacement.refused()) {
    io_report_open_failure(path, replacement.error(), status);
    return false;
  }
  // The stream tells that an open failed but not why; clearing errno first keeps an earlier call's
  // error out of the report.
  errno = 0;
  // The lines go to the name the replacement hands out, while path serves for the messages.
  std::ofstream out(replacement.name(), std::ios::trunc);
  if (!out) {
    io_report_open_failure(path, errno, status);
    return false;
  }
  for (const std::string& line : kyt_peak_file_lines(list)) out << line << '\n';
  // Buffered lines may meet a full disk only at this point, so the stream is flushed before it is
  // tested, and errno is saved before close() can change it.
  out.flush();
  int error = out.fail() ? errno : 0;
  out.close();
  // Catches a failure at close and also an earlier one that left errno at 0; EIO then stands for
  // the reason, so that a failed stream does not pass as error 0.
  if (error == 0 && out.fail()) error = errno != 0 ? errno : EIO;
  // The || stops at a nonzero error, so commit() is reached only by a completely written list.
  if (error != 0 || !replacement.commit()) {
    io_report_write_failure(path, error != 0 ? error : replacement.error(), status);
    return false;
  }
  return true;
}

// Takes the controls from the internal database. SATURATION comes from #OVERLOAD_VALUE, and
// MIN_BACKGROUND has no key, so it starts from its default of 16. The results in retstat are not
// looked at.
void read_keys(PeakSearchState& st, bool& draw_bad, int& status) {
  PeakSearchControls& c = st.controls;
  int retstat = 0;
  IO_INQ_IKEYVALUE("PEAK_SEARCH_BLUR_SIZE", c.BLUR_SIZE, retstat, status);
  IO_INQ_RKEYVALUE("PEAK_SEARCH_DATA_LIMIT", c.DATA_LIMIT, retstat, status);
  IO_INQ_IKEYVALUE("PEAK_SEARCH_BOX_SIZE", c.BOX_SIZE, retstat, status);
  IO_INQ_IKEYVALUE("PEAK_SEARCH_MIN_SPACING", c.MIN_SPACING, retstat, status);
  IO_INQ_RKEYVALUE("PEAK_SEARCH_PEAK_SIGMA", c.PEAK_SIGMA, retstat, status);
  IO_INQ_RKEYVALUE("PEAK_SEARCH_BAD_SIGMA", c.BAD_SIGMA, retstat, status);
  IO_INQ_IKEYVALUE("PEAK_SEARCH_NUM_MINIMUM", c.NUM_MINIMUM, retstat, status);
  IO_INQ_LKEYVALUE("PEAK_SEARCH_DRAW_BAD", draw_bad, retstat, status);
  IO_INQ_RKEYVALUE("PEAK_SEARCH_DET_OFFSET", c.DET_OFFSET, retstat, status);
  IO_INQ_RKEYVALUE("PEAK_SEARCH_DET_GAIN", c.DET_GAIN, retstat, status);
  IO_INQ_LKEYVALUE("PEAK_SEARCH_OUTPUT", st.save_peaks, retstat, status);
  IO_INQ_RKEYVALUE("#OVERLOAD_VALUE", c.SATURATION, retstat, status);
}

// Writes the keys of read_keys except #OVERLOAD_VALUE, so a saturation typed into the form leaves
// that key alone. A new control needs a line in both functions to last beyond the run.
void save_keys(const PeakSearchState& st, bool draw_bad, int& status) {
  const PeakSearchControls& c = st.controls;
  int retstat = 0;
  IO_SET_IKEYVALUE("PEAK_SEARCH_BLUR_SIZE", c.BLUR_SIZE, retstat, status);
  IO_SET_RKEYVALUE("PEAK_SEARCH_DATA_LIMIT", c.DATA_LIMIT, retstat, status);
  IO_SET_IKEYVALUE("PEAK_SEARCH_BOX_SIZE", c.BOX_SIZE, retstat, status);
  IO_SET_IKEYVALUE("PEAK_SEARCH_MIN_SPACING", c.MIN_SPACING, retstat, status);
  IO_SET_RKEYVALUE("PEAK_SEARCH_PEAK_SIGMA", c.PEAK_SIGMA, retstat, status);
  IO_SET_RKEYVALUE("PEAK_SEARCH_BAD_SIGMA", c.BAD_SIGMA, retstat, status);
  IO_SET_IKEYVALUE("PEAK_SEARCH_NUM_MINIMUM", c.NUM_MINIMUM, retstat, status);
  IO_SET_LKEYVALUE("PEAK_SEARCH_DRAW_BAD", draw_bad, retstat, status);
  IO_SET_RKEYVALUE("PEAK_SEARCH_DET_OFFSET", c.DET_OFFSET, retstat, status);
  IO_SET_RKEYVALUE("PEAK_SEARCH_DET_GAIN", c.DET_GAIN, retstat, status);
  IO_SET_LKEYVALUE("PEAK_SEARCH_OUTPUT", st.save_peaks, retstat, status);
}

// The text restates rules coded in the strip search, such as the strip height max(MIN_SPACING + 9,
// BOX_SIZE), which is 31 rows with the defaults; a change to those rules needs one here.
const std::vector<std::string> kFormHelp = {
    "                 PEAK SEARCH CONTROL FORM",
    "-----------------------------------------------------",
    "",
    "This form controls the automatic search for peaks",
    "(diffraction spots) in the current image. The values",
    "are saved between KYTRO sessions, except SATURATION",
    "and MIN BACKGROUND, which last for this run only.",
    "",
    "SMOOTHING (BLUR SIZE)",
    "",
    "The peak search first smooths the image with a top-",
    "hat (box) average of BLUR SIZE by BLUR SIZE pixels,",
    "which lowers the noise of single pixels. With a BLUR",
    "SIZE of 1 the image is used as it is. The smoothed",
    "image is left in the memory after the search.",
    "",
    "DATA MINIMUM",
    "",
    "Pixels below DATA MINIMUM are taken as bad (e.g.",
    "dead or masked detector regions) and never used as",
    "background. Masked pixels are bad as well.",
    "",
    "CANDIDATE AND BACKGROUND PIXELS",
    "",
    "The image is searched in strips of rows. In each",
    "strip every pixel is classified as background, as a",
    "peak candidate or as bad, against the mean and the",
    "standard deviation of the background pixels in a",
    "window of BOX SIZE columns, which slides along the",
    "strip from left to right.",
    "",
    "In the first window of a strip all accepted pixels",
    "start as background. Pixels more than PEAK SIGMA",
    "standard deviations above the mean become candidates",
    "and are taken out of the statistics, which are then",
    "formed again; this is repeated until the candidate",
    "level settles. Pixels more than BAD SIGMA standard",
    "deviations below the mean are bad.",
    "",
    "As the window slides on, each new column is",
    "classified against the statistics of the window",
    "before the move, and its background pixels enter the",
    "statistics of the window after it.",
    "",
    "MIN BACKGROUND AND BOX SIZE",
    "",
    "The statistics are only formed from more than MIN",
    "BACKGROUND background pixels; where a window holds",
    "fewer, no pixel of that region becomes a candidate.",
    "BOX SIZE is the width of the window in columns: a",
    "larger box gives steadier statistics, a smaller one",
    "follows a changing background more closely. The",
    "height of a strip is the larger of BOX SIZE and MIN.",
    "SPACING plus 9 rows.",
    "",
    "PEAK CENTRES (NUM PIXELS, MIN. SPACING)",
    "",
    "A candidate pixel is a peak centre when:",
    "",
    "  - it is higher than its neighbours in the smoothed",
    "    image,",
    "  - the 5 by 5 square about it holds at least NUM",
    "    PIXELS candidate pixels,",
    "  - no peak already found lies closer than MIN.",
    "    SPACING pixels.",
    "",
    "The highest candidate pixel is the peak centre. Only",
    "pixels at least two rows and two columns inside the",
    "displayed region can be centres.",
    "",
    "SATURATED AND BAD PEAKS",
    "",
    "A peak whose highest raw pixel reaches SATURATION is",
    "saturated: it is shown with a yellow cross. Good",
    "peaks are shown with a red cross. A \"peak\" whose",
    "edge is nearly as high as its centre is bad (for",
    "example a streak or the edge of a shadow); with BAD",
    "WEAK set to YES these are shown as red asterisks.",
    "Bad and saturated \"peaks\" are always shown as yellow",
    "asterisks.",
    "",
    "INTENSITIES",
    "",
    "The intensity of a good peak is the total of its",
    "candidate pixels in a box about the centre, minus",
    "the mean background of the nearby columns times the",
    "number of those pixels. The centre then moves to the",
    "intensity centroid of the box.",
    "",
    "DATA OFFSET AND DET. GAIN",
    "",
    "DATA OFFSET and DET. GAIN describe the detector. The",
    "gain multiplies the Poisson statistics of the",
    "intensity in the estimated sigma(I), to which the",
    "error of the background level is added. The offset",
    "(the data value of zero photons) is kept for the",
    "detector description.",
    "",
    "The average I / sigma(I) of the good peaks and the",
    "numbers of peaks in ranges of I / sigma(I) and, with",
    "the geometry defined, in resolution shells are",
    "written after the search.",
    "",
    "OUTPUT FILE (SAVE PEAKS)",
    "",
    "With SAVE PEAKS set to YES the positions, intensities",
    "and sigmas of the good peaks are written to OUTPUT",
    "FILE, with their d-spacings when the geometry is",
    "defined (0.000 otherwise). The file name proposed is",
    "the name of the data file with the extension",
    "\".peaks\".",
    "The file is written without asking, over an old one.",
    "",
    "-----------------------------------------------------",
    "                  END OF HELP TEXT",
    "-----------------------------------------------------"};

}  // namespace

// Gives the live controls, not a copy. Values set through it before the first search of a run may
// be replaced when that search reads the keys.
PeakSearchControls& kyt_peak_search_controls() { return g_search.controls; }

const std::vector<std::string>& kyt_peak_search_form_help() { return kFormHelp; }

// Puts the controls and the SAVE PEAKS answer back to their defaults as well, so values held only
// for the run are lost.
void kyt_reset_peak_search() { g_search = PeakSearchState{}; }

std::string kyt_peak_file_name(std::string_view data_file) {
  const std::string name = io_trim(data_file);
  if (name.empty()) return "data.peaks";
  // Drops the directory, so the proposed name is relative to the working directory; a path ending
  // in a slash leaves an empty stem and gives "data.peaks".
  const std::string stem = std::filesystem::path(name).filename().string();
  const std::size_t dot = stem.rfind('.');
  // Cuts at the last dot: "a.b.cbf" gives "a.b.peaks". A dot in first place does not start an
  // extension, so ".abc" gives ".abc.peaks".
  const std::string base = dot == std::string::npos || dot == 0 ? stem : stem.substr(0, dot);
  return (base.empty() ? std::string("data") : base) + ".peaks";
}

std::vector<std::string> kyt_peak_file_lines(const PeakList& list) {
  std::vector<std::string> lines = {
      "      X         Y       INTENSITY      SIGMA    D (Angstroms) "};
  for (int k = 0; k < list.NUM_PEAKS; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    // The negated comparison also drops a NaN intensity, which a plain test for less than zero
    // would let through.
    if (list.PEAK_STATUS[i] != 0 || !(list.PEAK_INTENSITY[i] >= 0.0f)) continue;
    // Fixed columns of 10, 10, 12, 12 and 9 characters; a value too wide for its column shows
    // asterisks and does not shift its neighbours.
    lines.push_back(fmt_f(list.PEAK_X[i], 10, 1) + fmt_f(list.PEAK_Y[i], 10, 1) +
                    fmt_f(list.PEAK_INTENSITY[i], 12, 1) + fmt_f(list.PEAK_SIGMA_I[i], 12, 1) +
                    fmt_f(list.PEAK_D[i], 9, 3));
  }
  return lines;
}

// Sorts the status 0 peaks by I / sigma(I) into 16 ranges and by d-spacing into 14 shells, then
// formats both tables. Peaks of negative intensity count here, although the list file leaves them
// out.
std::vector<std::string> kyt_peak_statistics(const PeakList& list) {
  std::array<int, 16> ranges{};
  std::array<int, 14> shells{};
  std::array<double, 14> shell_sums{};
  // Falling bounds: shell s takes d above bound s + 1 and up to bound s, so d = 4.0 belongs to the
  // shell 4.0 to 3.0. Values above 1000 also land in the first shell.
  static constexpr std::array<double, 15> kShellBounds = {1000.0, 25.0, 15.0, 10.0, 7.0,
                                                          5.0,    4.0,  3.0,  2.5,  2.0,
                                                          1.8,    1.7,  1.6,  1.5,  0.0};
  double sum = 0.0;
  int good = 0;
  for (int k = 0; k < list.NUM_PEAKS; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    // A sigma of zero or NaN is left out before the division below.
    if (list.PEAK_STATUS[i] != 0 || !(list.PEAK_SIGMA_I[i] > 0.0f)) continue;
    const double r = static_cast<double>(list.PEAK_INTENSITY[i]) / list.PEAK_SIGMA_I[i];
    sum += r;
    ++good;
    // Ranges are 2 wide up to 10, 3 wide up to 25 and 5 wide up to 50; the rest stays in 16. A
    // ratio of 17 gives int(7 / 3) + 6 = 8, printed as 16 to 19. Negative ratios join range 1,
    // though its printed lower bound is 0.
    int range = 16;
    if (r < 0.0)
      range = 1;
    else if (r < 10.0)
      range = static_cast<int>(r / 2.0) + 1;
    else if (r < 25.0)
      range = static_cast<int>((r - 10.0) / 3.0) + 6;
    else if (r < 50.0)
      range = static_cast<int>((r - 25.0) / 5.0) + 11;
    ++ranges[static_cast<std::size_t>(range - 1)];
    // A d-spacing that could not be formed has no shell.
    const double d = list.PEAK_D[i];
    // Such a peak has already entered the average and the ranges, so the shell counts may add up
    // to less than the range counts.
    if (!(d > 0.0)) continue;
    // The loop tests bounds down to 1.5; a d-spacing of 1.5 or less passes none of them and keeps
    // this last shell.
    std::size_t shell = 13;
    for (std::size_t s = 0; s < 13; ++s) {
      if (d > kShellBounds[s + 1]) {
        shell = s;
        break;
      }
    }
    ++shells[shell];
    shell_sums[shell] += r;
  }
  std::vector<std::string> lines;
  // With no usable peak the average is printed as 0.00, avoiding a division by zero.
  lines.push_back("INFO: Average I / Sigma(I) of found peaks = " +
                  fmt_f(good > 0 ? sum / good : 0.0, 10, 2));
  lines.push_back("INFO: Number of peaks with given ranges of estimated I / sigma(I)");
  lines.push_back("      Lower    Upper   Number");
  // Rebuilds the bounds from the range number and must match the chain that chose it: range 8
  // gives 10 + 3 * 2 = 16 as its lower bound.
  for (int range = 1; range <= 16; ++range) {
    double lower = 0.0, upper = 0.0;
    if (range <= 5) {
      lower = 2.0 * (range - 1);
      upper = lower + 2.0;
    } else if (range <= 10) {
      lower = 10.0 + 3.0 * (range - 6);
      upper = lower + 3.0;
    } else if (range <= 15) {
      lower = 25.0 + 5.0 * (range - 11);
      upper = lower + 5.0;
    } else {
      // The upper bound is for print alone; the last range takes larger ratios too.
      lower = 50.0;
      upper = 100000.0;
    }
    lines.push_back("     " + fmt_bound(lower) + " to " + fmt_bound(upper) + ": " +
                    fmt_i(ranges[static_cast<std::size_t>(range - 1)], 5));
  }
  lines.emplace_back();
  lines.push_back(
      "INFO: Number of peaks within given resolution ranges and average I / sigma(I)");
  lines.push_back("      Lower    Upper  Number <I/sigma(I)>");
  for (std::size_t s = 0; s < 14; ++s) {
    const double mean = shells[s] > 0 ? shell_sums[s] / shells[s] : 0.0;
    lines.push_back("     " + fmt_bound(kShellBounds[s]) + " to " + fmt_bound(kShellBounds[s + 1]) +
                    ": " + fmt_i(shells[s], 6) + fmt_f(mean, 8, 2));
  }
  lines.emplace_back();
  return lines;
}

// Returns before the report when the arguments, the form or the search leave a bad status, and
// quietly when the form is cancelled. LIST is refilled by the search, and DRAW_BAD and the region
// may come back changed.
void KYT_GUI_PEAKSEARCH(bool edit, std::string_view file_name, bool form, int xmaxdat,
                        int ymaxdat, int xnumdat, int ynumdat, const float* data,
                        const std::uint8_t* mask, const float* x_axis, const float* y_axis,
                        int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                        std::string_view title, std::string_view xlabel,
                        std::string_view ylabel, std::string_view zlabel, float x_pixel_size,
                        float y_pixel_size, float* work, PeakList& list, bool& draw_bad,
                        int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  // Formed anew at each call, so a name typed into the form holds for this search and is not
  // remembered.
  std::string output_file = kyt_peak_file_name(file_name);

  PeakSearchState& st = g_search;
  // The first read also passes the caller's draw_bad to the key inquiry, so the menu's flag can
  // change even without the form.
  if (!st.keys_read) {
    read_keys(st, draw_bad, status);
    st.keys_read = true;
  }
  if (status != kStatusGood) return;

  if (form) {
    // The form works on copies, so a cancel leaves the controls, the SAVE PEAKS answer and
    // draw_bad as they were.
    PeakSearchState answers = st;
    bool bad_weak = draw_bad;
    PeakSearchControls& c = answers.controls;
    GsFormBuilder f({"CONTROL OF PEAK SEARCH VARIABLES ", "(SAVED BETWEEN KYTRO SESSIONS)"},
                    kFormHelp);
    f.integer("BLUR SIZE", 1, 9, c.BLUR_SIZE, "Enter size of top-hat\"smoothing function",
              "NUMBER OF PIXELS IN SMOOTHING");
    f.real("DATA MINIMUM", 0.0f, 100000.0f, c.DATA_LIMIT,
           "Enter lowest accepted value for a pixel value (inclusive)",
           "MINIMUM ACCEPTED \"GOOD\" DATA VALUE");
    f.integer("MIN BACKGROUND", 1, 10000, c.MIN_BACKGROUND,
              "Minimum number of background pixels for statistics",
              "MINIMUM NUMBER OF BACKGROUND PIXELS");
    f.integer("BOX SIZE", 11, 51, c.BOX_SIZE, "Size of region for calculatingsigma",
              "SIZE OF BACKGROUND BOX");
    // KYT_PEAKSEARCH refuses a spacing not above BLUR SIZE, a rule between two fields that these
    // ranges do not express: a blur of 9 needs a spacing of at least 10.
    f.integer("MIN. SPACING", 5, 30, c.MIN_SPACING, "Enter minimum spacing between peaks",
              "MINIMUM SPACING BETWEEN PEAKS");
    f.real("SATURATION", 100.0f, 1.0e20f, c.SATURATION,
           "Enter value above which pixelswill be considered as saturate",
           "DETECTOR SATURATION VALUE");
    f.real("PEAK SIGMA", 2.0f, 30.0f, c.PEAK_SIGMA,
           "Enter number of standarddeviations above background", "NUMBER OF SIGMA ABOVE MEAN");
    f.real("BAD SIGMA", 5.0f, 30.0f, c.BAD_SIGMA,
           "Enter number of standarddeviations below background", "NUMBER OF SIGMA BELOW MEAN");
    // At most 25, the number of pixels in the 5 by 5 square where the candidates are counted.
    f.integer("NUM PIXELS", 1, 25, c.NUM_MINIMUM,
              "Enter minimum number of candidatepixels in a peak",
              "MINIMUM NUMBER OF PIXELS IN A PEAK");
    f.logical("BAD WEAK", bad_weak, "Enter \"YES\" to output bad non-saturated \"peaks\"",
              "DRAW BAD BUT NON-SATURATED \"PEAKS\"");
    f.real("DATA OFFSET", 0.0f, 100000.0f, c.DET_OFFSET,
           "Enter detector zero level value: detector offset value",
           "DETECTOR OFFSET VALUE (DATA ZERO)");
    f.real("DET. GAIN", 0.01f, 10.0f, c.DET_GAIN,
           "Enter detector gain (multipler on Poisson statistics", "DETECTOR GAIN FACTOR");
    f.logical("SAVE PEAKS", answers.save_peaks,
              "Enter \"YES\" to save peak positions and intensities in an ASC",
              "SAVE PEAK X/Y/I IN ASCII FILE");
    f.text("OUTPUT FILE", kGsFieldOutputFile, output_file,
           "Enter name of ASCII file to store results of peak search",
           "NAME OF PEAK SEARCH OUTPUT FILE");
    const bool accepted = f.show(status, GsFormCancel::kQuiet);
    // Drawn before the answer is looked at, so that the image is back after a cancel too.
    GS_2DMIMAGE(kyt_mask_drawn(true, data, mask), xmaxdat, ymaxdat, data, mask, x_axis, y_axis,
                xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
    if (!accepted || status != kStatusGood) return;
    st = answers;
    draw_bad = bad_weak;
    save_keys(st, draw_bad, status);
  }

  const std::vector<std::string> working = {"WORKING: PEAK SEARCHING"};
  // Put up before the search starts, since nothing more is drawn until it has ended.
  GS_FPROMPT(1, 1, working, status);
  GS_UPDATE(status);
  float start = 0.0f, end = 0.0f, cpu = 0.0f;
  IO_TIMES(start, cpu, status);
  int list_full = 0, num_saturated = 0, num_bad = 0;
  // A named local, so that it outlives the search that uses the pointer from get(); drawing and
  // editing are given the caller's own mask.
  const KytAppliedMask applied(mask, xmaxdat, ymaxdat, status);
  KYT_PEAKSEARCH(x_pixel_size, y_pixel_size, 1, true, st.controls, xmaxdat, ymaxdat, data,
                 applied.get(), xstrelm, ystrelm, xendelm, yendelm, work, list_full, list,
                 num_saturated, num_bad, status);
  if (status != kStatusGood) return;
  IO_TIMES(end, cpu, status);
  IO_WRITE("INFO: Time taken for search = " + fmt_f(end - start, 7, 2) + " seconds", status);

  if (list_full == 0) {
    // Good and saturated peaks together, as num_bad also holds the bad saturated ones: 120 entries
    // with 5 saturated and 8 bad are reported as 112, 5 and 8.
    IO_WRITE("INFO: Number of peaks found = " + fmt_i(list.NUM_PEAKS - num_bad, 6), status);
    IO_WRITE("INFO: Number of saturated peaks found = " + fmt_i(num_saturated, 6), status);
    IO_WRITE("INFO: Number of bad \"peaks\" found = " + fmt_i(num_bad, 6), status);
    if (list.NUM_PEAKS > 0) KYT_DRAW_PEAKS(draw_bad, list, status);
    // The editor changes the list in place, after the counts above were written, so those still
    // describe the search.
    if (edit)
      KYT_EDITPEAKS(draw_bad, xmaxdat, ymaxdat, xnumdat, ynumdat, data, mask, x_axis, y_axis,
                    xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel,
                    x_pixel_size, y_pixel_size, list, status);
    if (st.save_peaks && status == kStatusGood) {
      // An existing file is replaced only on a YES in the window; a NO
      // keeps it, the peaks found staying in view.
      if (!fio_may_write_output(true, output_file, status)) {
        fio_take_declined_output();
      } else if (!write_peak_file(output_file, list, status)) {
        IO_WRITE("WARNING: Problem outputing peak search results", status);
        // A failed write does not end the routine here: it is flagged for others to see, and the
        // statistics still follow.
        IO_DBDB.OUTPUT_FAILED = true;
      }
    }
  } else {
    // A full list is neither drawn, edited nor saved, but the statistics below are still formed
    // from the peaks it holds.
    IO_WRITE("WARNING: Peak search failed: too many peaks for peak arrays", status);
  }
  for (const std::string& line : kyt_peak_statistics(list)) IO_WRITE(line, status);
}
