// The series commands that combine whole images or rows: AVERAGE and
// SUMMATION, COMPOSITE and INPUT (1-D).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_file_series.h"
#include "kyt_integrate.h"
#include "ma.h"

namespace {

// What COMPOSITE keeps for the run.
struct CompositeValues {
  // Starting values of the form's two switches. The images per row and the re-bin factor are not
  // kept: they are worked out afresh from the length of each series.
  bool subtract = true;
  bool roi = true;
  // Offered as the file name the next time a background is asked for.
  std::string background_file;
};
CompositeValues g_composite;

// All lines are shown at once, and the update follows so that the text is passed on before a long
// read starts.
void show_prompt(const std::vector<std::string>& lines, int& status) {
  const int n = static_cast<int>(lines.size());
  GS_FPROMPT(n, n, lines, status);
  GS_UPDATE(status);
}

void sequence_started(int& status) {
  GS_BACKGROUND(status);
  show_prompt({"AUTOMATIC SEQUENCE INPUT STARTED"}, status);
}

// A work array of N reals; false (status of a failed reservation, warning
// box TEXT) when it cannot be had.
bool reserve(std::vector<float>& array, std::size_t n, const char* text, int& status) {
  // A failed allocation is turned into a status here, so no exception leaves the command. The box
  // is shown before the status is set, while the graphics call still gets the caller's status.
  try {
    array.assign(n, 0.0f);
    return true;
  } catch (const std::bad_alloc&) {
    const std::vector<std::string> lines = {text};
    GS_FWARNING(1, 1, lines, status);
    st_set(status, kIoBase + kCodeNoMemory, "Subroutine KYT_FILE_SERIES ");
    return false;
  }
}

bool bad_dimensions(const char* position, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  // X is tested first, so when both dimensions are bad the X code is the one reported.
  if (a.XMAXDAT < 1) {
    st_set(status, kKytBase + 1, position);
    return true;
  }
  if (a.YMAXDAT < 1) {
    st_set(status, kKytBase + 2, position);
    return true;
  }
  return false;
}

// The entry of a series command: the array dimensions checked, the series
// defined and its title formed; false when the command ends there.
bool define_series(const char* position, ProgramFlags& flags, DataDescriptor& data,
                   KytFileSeries& series, std::string& title, int& status) {
  // On success the first image of the series is already in the program arrays and DATA describes
  // it; callers take the size from there and start their own reading at index 1.
  if (bad_dimensions(position, status)) return false;
  int retstat = 0;
  KYT_DEF_FS(true, flags.VARIANCES_EXIST, data, series, retstat, status);
  // A non-zero RETSTAT ends the command even when the status is good, so a caller returns without
  // an error of its own.
  if (retstat != 0 || status != kStatusGood) return false;
  title = series.title(status);
  return status == kStatusGood;
}

std::size_t elements() {
  const KytComArrays& a = KYT_COM_ARRAYS;
  // Converted before multiplying: 50000 x 50000 is 2.5e9, more than a 32-bit int holds.
  return static_cast<std::size_t>(a.XMAXDAT) * static_cast<std::size_t>(a.YMAXDAT);
}

std::string in_six(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%6d", value);
  return text;
}

// The further images of SERIES read into the full-size WORK array, each
// handed to USE with its name when it has the first image's size
// (FIRST_X x FIRST_Y); the others named and counted in NOT_INPUT.  Reads
// the next file ahead while one is used.
template <typename Use>
void for_each_further(const KytFileSeries& series, int first_x, int first_y,
                      std::vector<float>& work, DataDescriptor& into, Use use,
                      KytSeriesNotInput& not_input, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  std::vector<float> x_axis(static_cast<std::size_t>(a.XMAXDAT));
  std::vector<float> y_axis(static_cast<std::size_t>(a.YMAXDAT));
  KytSeriesReadAhead ahead;
  // Index 0 was read when the series was defined.
  ahead.start(series, 1, status);
  const int n = series.count();
  for (int k = 1; k < n && status == kStatusGood; ++k) {
    std::string name;
    if (!series.name(series.number(k), name, status)) {
      // No name could be formed, so the image is counted as not input under an empty name and the
      // loop goes on.
      not_input.image({}, {}, status);
      continue;
    }
    // The file's description is read into a copy, so one that fails or has another size leaves
    // INTO unchanged.
    DataDescriptor scratch = into;
    int xnum = 0, ynum = 0;
    const bool read = kyt_series_input(name, a.XMAXDAT, a.YMAXDAT, work.data(), x_axis.data(),
                                       y_axis.data(), scratch, xnum, ynum, status);
    // Started before this image is used, so the next file can be fetched during the arithmetic.
    ahead.start(series, k + 1, status);
    if (!read)
      not_input.image(name, {}, status);
    else if (not_input.same_size(name, xnum, ynum, first_x, first_y, status)) {
      // Titles, labels and pixel sizes follow the last accepted image. The extent is not copied,
      // as an accepted image has the first one's size.
      into.TITLE = scratch.TITLE;
      into.XLABEL = scratch.XLABEL;
      into.YLABEL = scratch.YLABEL;
      into.ZLABEL = scratch.ZLABEL;
      into.X_PIXEL_SIZE = scratch.X_PIXEL_SIZE;
      into.Y_PIXEL_SIZE = scratch.Y_PIXEL_SIZE;
      use(k, name);
    }
  }
}

}  // namespace

// Forgets the answers of COMPOSITE and those the integration commands keep, so the next run starts
// from the defaults.
void kyt_file_series_new_run() {
  g_composite = CompositeValues{};
  kyt_fs_integrate_new_run();
}

// ------------------------------------------------------- AVERAGE, SUMMATION

void KYT_AVERAGE(bool average, ProgramFlags& flags, DataDescriptor& data, int& status) {
  // The first image, already in DATA, is the starting sum; each further one is read into WORK and
  // added in place, so just one extra image array is needed however long the series.
  constexpr const char* kPos = "Subroutine KYT_AVERAGE V0.3";
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  KytFileSeries series;
  std::string title;
  if (!define_series(kPos, flags, data, series, title, status)) return;
  const int nx = data.extent.XNUMDAT, ny = data.extent.YNUMDAT;
  std::vector<float> work;
  if (!reserve(work, elements(), "PROBLEM ALLOCATING MEMORY FOR IMAGE WORK ARRAY", status)) return;
  sequence_started(status);
  // The first image is in the sum already.
  int count = 1;
  KytSeriesNotInput not_input;
  for_each_further(
      series, nx, ny, work, data,
      [&](int, const std::string&) {
        MA_RADD(a.XMAXDAT, a.YMAXDAT, 1, 1, nx, ny, work.data(), a.XMAXDAT, a.YMAXDAT, a.DATA,
                status);
        // Runs only for images that were read and have the right size, so COUNT matches what is in
        // the sum.
        ++count;
      },
      not_input, status);
  if (status != kStatusGood) return;
  // Divided by the images added, not by the length of the series: 10 files with 2 refused give a
  // factor of 1/8.
  if (average) MA_RCMULT(a.XMAXDAT, a.YMAXDAT, 1, 1, nx, ny, 1.0f / float(count), a.DATA, status);
  IO_WRITE("INFO: Number of correctly input images = " + in_six(count), status);
  data.DEFINED = true;
  // Set last, because each accepted image has put its own title in DATA.
  data.TITLE = title;
  not_input.finish(series.count(), status);
}

// ------------------------------------------------------------- INPUT (1-D)

void KYT_FSINPUT(ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                 int& status) {
  constexpr const char* kPos = "Subroutine KYT_FSINPUT V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (bad_dimensions(kPos, status)) return;
  // The memory arrays receive each image in turn, so the command can't work without them.
  if (kyt_memory_missing(status)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  // The first image goes to the memory.
  KYT_EXCHANGE(a.XMAXDAT, a.YMAXDAT, data, memory, status);
  KytFileSeries series;
  int retstat = 0;
  KYT_DEF_FS(true, flags.VARIANCES_EXIST, data, series, retstat, status);
  // The arrays are swapped back under a status of their own, so data and memory return to their
  // places even when defining the series failed or was given up.
  int exchange_status = kStatusGood;
  KYT_EXCHANGE(a.XMAXDAT, a.YMAXDAT, data, memory, exchange_status);
  if (retstat != 0 || status != kStatusGood) return;
  const int n = series.count();
  // Each file takes one row of the result, so the series must fit the Y dimension.
  if (n > a.YMAXDAT) {
    const std::vector<std::string> lines = {"MORE FILES IN THE SERIES THAN ROWS IN",
                                            "THE PROGRAM ARRAYS: " + std::to_string(n) +
                                                " FILES, " + std::to_string(a.YMAXDAT) + " ROWS"};
    IO_WRITE("WARNING: More files in the series than rows in the program arrays", status);
    GS_FWARNING(2, 2, lines, status);
    return;
  }
  // A copy, since the memory's extent is overwritten with every file read below.
  const DataExtent m = memory.extent;
  // The first row of the memory's ROI is offered, and the answer must lie within that ROI.
  int row = m.YSTRELM;
  const std::vector<std::string> p = {"You can choose to input one row within the given range"};
  const std::vector<std::string> h = {"Number must be within given range"};
  GS_INPI(true, m.YSTRELM, m.YENDELM, true, "ENTER NUMBER OF ROW TO INPUT", 1, p, 1, h, row,
          status);
  if (status != kStatusGood) return;

  const int xs = m.XSTRELM, xe = m.XENDELM;
  // Row 1 of the result from the first image, then one row a file.
  MA_RMOVE(a.XMAXDAT, a.YMAXDAT, a.MDATA, xs, row, xe, row, a.XMAXDAT, a.YMAXDAT, xs, 1, a.DATA,
           status);
  // The Y axis needs just ROW values, because the further images are read no higher than that.
  std::vector<float> x_axis(static_cast<std::size_t>(a.XMAXDAT)), y_axis(static_cast<std::size_t>(row));
  KytSeriesReadAhead ahead;
  ahead.start(series, 1, status);
  KytSeriesNotInput not_input;
  // C is both the row of the result and one more than the file's index: c = 2 stores the file at
  // index 1.
  for (int c = 2; c <= n && status == kStatusGood; ++c) {
    std::string name;
    bool named = false, read = false;
    std::string why_not;
    if ((named = series.name(series.number(c - 1), name, status))) {
      show_prompt({"INPUTTING FILE:", io_cut(name, 80)}, status);
      // Marked undefined while its array is being overwritten; a failed read leaves it so.
      memory.DEFINED = false;
      int xnum = 0, ynum = 0;
      // Arrays one row high per row wanted: the image is read only as far
      // as row R.
      read = kyt_series_input(name, a.XMAXDAT, row, a.MDATA, x_axis.data(), y_axis.data(),
                              memory, xnum, ynum, status);
      // Index c is the file that the next turn, c + 1, will ask for.
      ahead.start(series, c, status);
      if (read) {
        // The memory holds the rows read of this image, and says so.
        memory.DEFINED = true;
        memory.extent = DataExtent{xnum, ynum, 1, 1, xnum, ynum};
        std::copy(x_axis.begin(), x_axis.end(), a.MXAXIS);
        std::copy_n(y_axis.begin(), ynum, a.MYAXIS);
        // The image must reach the chosen row and the right end of the ROI. With row 40 wanted, an
        // image of 30 rows is read but refused, and the reason is passed on for the report.
        read = ynum >= row && xnum >= xe;
        if (!read) why_not = "the image is smaller than the row read";
      }
    }
    if (read) {
      // The source is declared ROW high to match the way it was read, unlike the first image,
      // which was read with the full dimensions.
      MA_RMOVE(a.XMAXDAT, row, a.MDATA, xs, row, xe, row, a.XMAXDAT, a.YMAXDAT, xs, c, a.DATA,
               status);
    } else {
      not_input.image(named ? name : std::string(), why_not, status);
      // A missing file leaves a row of zeros rather than closing the gap, so row numbers keep
      // matching positions in the series.
      MA_RVALUE(a.XMAXDAT, a.YMAXDAT, xs, c, xe, c, 0.0f, a.DATA, status);
    }
  }
  if (status != kStatusGood) return;
  DataExtent& e = data.extent;
  data.DEFINED = true;
  // The row keeps its X positions, so the data run to XE and the ROI starts at XS, not at 1.
  e.XNUMDAT = xe;
  e.YNUMDAT = n;
  e.XSTRELM = xs;
  e.XENDELM = xe;
  e.YSTRELM = 1;
  e.YENDELM = n;
  data.XLABEL = memory.XLABEL;
  data.YLABEL = "Scan Number";
  // The axis in the memory is that of the last image read, or of the first if no other could be
  // read.
  std::copy_n(a.MXAXIS, xe, a.XAXIS);
  KYT_AXES(a.YMAXDAT, n, 0.5f, 1.0f, a.YAXIS, status);
  not_input.finish(n, status);
}

// --------------------------------------------------------------- COMPOSITE

namespace {

const std::vector<std::string>& composite_help() {
  // Built at the first call and then shared, so the returned reference stays valid.
  static const std::vector<std::string> kText = {
      "",
      "      ---------------------------",
      "      COMPOSITE COMMAND HELP TEXT",
      "      ---------------------------",
      "",
      "The composite command allows a series of",
      "images to be combined together into a",
      "composite image. The series is defined by",
      "the first and the last files in the",
      "series, and by the incremental jump from",
      "one image to the next e.g. it is possible",
      "to input every other file in a series.",
      "",
      "Optionally a background e.g. dark current,",
      "image may be selected and subtracted from",
      "each input image in the series, and a",
      "region of interest (ROI) may be selected",
      "and used to form the composite image. The",
      "number of images per row of the composite",
      "image may be set, which automatically",
      "determines the number of lines. Since the",
      "composite image could be very large the",
      "option to re-bin the input prior to",
      "assembing exists.",
      "",
      "The following control \"buttons\" are",
      "available:",
      "",
      "\"SUBTRACT\": \"YES\" to select a background",
      "image which will be subtracted from each",
      "input image prior to further operations.",
      "",
      "\"ROI\": \"YES\" to select a \"REGION OF",
      "INTEREST\" e.g. zoom in one selected",
      "region and form the composite image",
      "from the defined region from each image",
      "in the series.",
      "",
      "\"INCREMENT\": The step from one file in",
      "the series to be used to the next e.g.",
      "1 = use every file, 2 = use every",
      "second file, etc.",
      "",
      "\"NO. PER ROW\": Number of raw images to",
      "be asembled together on one line of the",
      "composite image.",
      "",
      "\"RE-BIN NO.\": Re-bin factor of the raw",
      "images prior to assembling in the",
      "composite image. This re-binning",
      "applies to both directions.",
      "",
      "---------------",
      "END OF HELP TEXT",
      "---------------"};
  return kText;
}

// The background image, its region kept in BACKGROUND (declared XMAXDAT x
// YMAXDAT like the data); false when the choice ended the command.
bool choose_background(DataDescriptor& data, std::vector<float>& background, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  // A copy of the region, which the chosen image must cover.
  const DataExtent e = data.extent;
  std::vector<float> x_axis(static_cast<std::size_t>(a.XMAXDAT));
  std::vector<float> y_axis(static_cast<std::size_t>(a.YMAXDAT));
  // Runs until an image is accepted or the choice is abandoned; a small image or the answer "NO"
  // asks again.
  for (;;) {
    std::string name = g_composite.background_file;
    const std::vector<std::string> prompt = {"SELECT FILE CONTAINING BACKGROUND IMAGE",
                                             "(click on \"HELP\" for list of formats)"};
    bool variances = false, defined = false;
    int xnum = 0, ynum = 0;
    // The background's title and labels go to a copy, so the description of the data is not
    // changed.
    DataDescriptor scratch = data;
    FIO_GUI_INPUT(2, 2, prompt, 0, a.XMAXDAT, a.YMAXDAT, variances, defined, name, xnum, ynum,
                  x_axis.data(), y_axis.data(), background.data(), nullptr, scratch.TITLE,
                  scratch.XLABEL, scratch.YLABEL, scratch.ZLABEL, scratch.X_PIXEL_SIZE,
                  scratch.Y_PIXEL_SIZE, status);
    if (status != kStatusGood) return false;
    // Nothing was loaded although the status is good: the command ends without an error.
    if (!defined) return false;
    // Kept before the image is checked, so after a refusal the same name is offered again.
    g_composite.background_file = name;
    // Only the upper ends need comparing, since the region starts at element 1 or later.
    if (xnum < e.XENDELM || ynum < e.YENDELM) {
      const std::vector<std::string> lines = {"THE BACKGROUND IMAGE IS SMALLER THAN",
                                              "THE REGION OF INTEREST"};
      GS_FWARNING(2, 2, lines, status);
      continue;
    }
    GS_PLOT(a.XMAXDAT, a.YMAXDAT, background.data(), x_axis.data(), y_axis.data(), e.XSTRELM,
            e.YSTRELM, e.XENDELM, e.YENDELM, "Background", scratch.XLABEL, scratch.YLABEL,
            scratch.ZLABEL, status);
    bool ok = true;
    const std::vector<std::string> p = {"Enter \"YES\" if the file is O.K."};
    const std::vector<std::string> h = {"Enter \"YES\" or \"NO\""};
    GS_INPL(true, 0, 1, true, "FILE O.K.", 1, p, 1, h, ok, status);
    if (status != kStatusGood) return false;
    if (ok) return true;
  }
}

// New program arrays of W x H (data, axes, the memory's, variances, a
// clear mask), all reserved before any old block is released: when one
// cannot be had the old arrays, dimensions and data stay as they were
// (warning box, the status of the failed reservation).
bool replace_arrays(ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory, int w,
                    int h, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const std::size_t fw = static_cast<std::size_t>(w) * sizeof(float);
  const std::size_t fh = static_cast<std::size_t>(h) * sizeof(float);
  // The variance blocks are replaced whenever they are reserved: an input
  // whose file held no variances turns the flag off and keeps them for the
  // next file that holds its own.
  const bool memory_exists = flags.MEMORY_EXISTS;
  // The flag or an existing block is enough; the memory's variances below also need the memory
  // itself.
  const bool variances = flags.VARIANCES_EXIST || a.VARIANCES != nullptr;
  // The blocks in the order of the program arrays, with their sizes.
  struct Block {
    // SLOT points at the program's own pointer, FRESH holds the new block until all have been had.
    // An unwanted entry is passed over and its pointer is left alone.
    void** slot;
    std::size_t bytes;
    bool wanted;
    void* fresh = nullptr;
  };
  std::vector<Block> blocks = {
      {reinterpret_cast<void**>(&a.DATA), n * sizeof(float), true},
      {reinterpret_cast<void**>(&a.XAXIS), fw, true},
      {reinterpret_cast<void**>(&a.YAXIS), fh, true},
      {reinterpret_cast<void**>(&a.MDATA), n * sizeof(float), memory_exists},
      {reinterpret_cast<void**>(&a.MXAXIS), fw, memory_exists},
      {reinterpret_cast<void**>(&a.MYAXIS), fh, memory_exists},
      {reinterpret_cast<void**>(&a.VARIANCES), n * sizeof(float), variances},
      {reinterpret_cast<void**>(&a.MVARIANCES), n * sizeof(float), variances && memory_exists},
      {reinterpret_cast<void**>(&a.MASK), n, true}};
  // After the first failure the loop asks for no more blocks.
  int take_status = kStatusGood;
  for (Block& b : blocks) {
    if (!b.wanted || take_status != kStatusGood) continue;
    IO_MALLOC(b.bytes, b.fresh, take_status);
  }
  if (take_status != kStatusGood) {
    // Gives back the blocks already taken. No slot has been changed yet, so the old arrays are
    // still in use.
    int free_status = kStatusGood;
    for (Block& b : blocks)
      if (b.fresh != nullptr) IO_FREE(b.fresh, free_status);
    const std::vector<std::string> lines = {"PROBLEM ALLOCATING BIGGER PROGRAM ARRAYS",
                                            "THE ARRAYS ARE KEPT AS THEY WERE"};
    GS_FWARNING(2, 2, lines, status);
    // The box is shown with the caller's status first; an error from the box itself takes
    // precedence over the failed reservation.
    if (status == kStatusGood) status = take_status;
    return false;
  }
  int free_status = kStatusGood;
  for (Block& b : blocks) {
    if (!b.wanted) continue;
    // A mask pointer is released only when the flag says that a mask exists; the other blocks need
    // just a non-null pointer.
    if (*b.slot != nullptr && (b.slot != reinterpret_cast<void**>(&a.MASK) || flags.MASK_EXISTS))
      IO_FREE(*b.slot, free_status);
    *b.slot = b.fresh;
  }
  // The dimensions change together with the blocks. Sizes a caller took from here earlier now
  // describe the old arrays, which is why COMPOSITE saves its own.
  a.XMAXDAT = w;
  a.YMAXDAT = h;
  // One byte an element, all cleared, before the mask is declared to exist.
  std::fill_n(a.MASK, n, std::uint8_t{0});
  flags.MASK_EXISTS = true;
  // The new blocks hold no image, so neither description may stay valid.
  data.DEFINED = false;
  memory.DEFINED = false;
  memory.extent = DataExtent{};
  return true;
}

}  // namespace

void KYT_COMPOSITE(ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                   int& status) {
  // The region of the first image is cut out before DATA becomes the mosaic; then each further
  // file is read into WORK, cut, freed of its background, re-binned and placed. Questions and
  // reservations come first, so most refusals leave the first image in place.
  constexpr const char* kPos = "Subroutine KYT_COMPOSITE V0.4";
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  KytFileSeries series;
  std::string title;
  if (!define_series(kPos, flags, data, series, title, status)) return;
  // Saved now because the extent is that of the mosaic at the end.
  const int first_x = data.extent.XNUMDAT, first_y = data.extent.YNUMDAT;

  const int n = std::max(1, series.count());
  // Gives about twice as many rows as images per row: for n = 50, sqrt(25) + 0.99 truncates to 5
  // per row, hence 10 rows. Adding 0.99 rounds most fractions up.
  const int p0 = std::max(1, kyt_trunc(std::sqrt(0.5 * n) + 0.99));
  int per_row = p0;
  // More tiles per row suggest stronger re-binning, but never more than 8 is suggested.
  int factor = std::min(p0, 8);
  bool subtract = g_composite.subtract, roi = g_composite.roi;
  {
    GsFormBuilder form({"CONTROL OF COMPOSITE IMAGE", "DISPLAY PARAMETERS"}, composite_help());
    form.logical("SUBTRACT", subtract,
                 "Enter \"YES\" to input an imagewhich will subtracted from all the input",
                 "SUBTRACT BACKGROUND IMAGE FROM DATA");
    form.logical("ROI", roi,
                 "Enter \"YES\" to be able to zoom inon a region of interest for the compo",
                 "SELECT REGION OF INTEREST");
    form.integer("NO. PER ROW", 1, n, per_row,
                 "Enter number of images which will be displayed on one line of the comp",
                 "NUMBER OF IMAGES PER ROW");
    // The upper limit grows with P0, so the suggested factor is always in range.
    form.integer("RE-BIN NO.", 1, std::max(32, p0), factor,
                 "Enter the factor by which input pixels will be re-binned (in both dire",
                 "FACTOR BY WHICH TO RE-BIN");
    form.show(status);
  }
  // The escape status is left as it is for the caller.
  if (status == kStatusUserEscape) return;
  if (status != kStatusGood) return;
  // Kept only after the form has been accepted.
  g_composite.subtract = subtract;
  g_composite.roi = roi;
  // Rows of tiles: enough for every image, however many there are per row.
  const int rows = (n + per_row - 1) / per_row;

  DataExtent& e = data.extent;
  if (roi) {
    std::string print_type;
    KYT_GUI_ROI(data, print_type, status);
    if (status != kStatusGood) return;
  }
  // Copied after the ROI has been chosen; E refers to the live extent, which is rewritten at the
  // end.
  const DataExtent region = e;
  const int xs = region.XSTRELM, ys = region.YSTRELM, xe = region.XENDELM, ye = region.YENDELM;
  const int wx = xe - xs + 1, wy = ye - ys + 1;
  // Every image is read into arrays of the present dimensions, whatever
  // the mosaic makes of the program arrays.
  const int rx = a.XMAXDAT, ry = a.YMAXDAT;
  const std::size_t read_elements = elements();
  // The background's region, kept apart from the full background image.
  std::vector<float> background;
  if (subtract) {
    // The full background is needed only to cut out its region; the scope frees it before the
    // other work arrays are reserved.
    std::vector<float> full;
    if (!reserve(full, read_elements, "PROBLEM ALLOCATING MEMORY FOR BACKGROUND IMAGE", status))
      return;
    if (!choose_background(data, full, status)) return;
    if (!reserve(background, static_cast<std::size_t>(wx) * wy,
                 "PROBLEM ALLOCATING MEMORY FOR BACKGROUND IMAGE", status))
      return;
    MA_RMOVE(rx, ry, full.data(), xs, ys, xe, ye, wx, wy, 1, 1, background.data(), status);
  }
  // Whole re-binned pixels only: a region 100 wide with a factor of 3 gives 33, and the last input
  // column is dropped.
  const int w = (region.XENDELM - region.XSTRELM + 1) / factor;
  const int h = (region.YENDELM - region.YSTRELM + 1) / factor;
  if (w < 1 || h < 1) {
    const std::vector<std::string> lines = {"THE RE-BIN FACTOR IS LARGER THAN", "THE REGION"};
    GS_FWARNING(2, 2, lines, status);
    return;
  }
  // Multiplied as long long, so the limit below is tested on the true size and not on an
  // overflowed int.
  const long long big_w = static_cast<long long>(per_row) * w;
  const long long big_h = static_cast<long long>(rows) * h;
  if (big_w > 1000000 || big_h > 1000000) {
    const std::vector<std::string> lines = {"THE COMPOSITE IMAGE WOULD BE TOO LARGE"};
    GS_FWARNING(1, 1, lines, status);
    return;
  }
  const int mosaic_w = static_cast<int>(big_w), mosaic_h = static_cast<int>(big_h);

  // The region of every image, background removed, in a work array of the
  // region's extent.
  std::vector<float> work;
  if (!reserve(work, read_elements, "PROBLEM ALLOCATING MEMORY FOR IMAGE WORK ARRAY", status))
    return;
  sequence_started(status);
  std::vector<float> tile_source;
  if (!reserve(tile_source, static_cast<std::size_t>(wx) * wy,
               "PROBLEM ALLOCATING MEMORY FOR IMAGE WORK ARRAY", status))
    return;
  // Region of IMAGE (declared RX x RY) into the tile source, background
  // removed.
  auto cut_region = [&](const float* image, int& st) {
    // The result is packed as WX x WY from (1, 1), the same layout as the stored background, so
    // the two subtract element by element.
    MA_RMOVE(rx, ry, image, xs, ys, xe, ye, wx, wy, 1, 1, tile_source.data(), st);
    if (subtract) MA_RSUBTRACT(wx, wy, 1, 1, wx, wy, background.data(), wx, wy, tile_source.data(), st);
  };
  // Must come before the arrays are replaced or zeroed, as either would destroy the first image.
  cut_region(a.DATA, status);
  std::vector<float> first_tile = tile_source;

  // Arrays that are already large enough are kept and the memory is not touched.
  if (mosaic_w > a.XMAXDAT || mosaic_h > a.YMAXDAT) {
    char line[96];
    std::snprintf(line, sizeof line, "INFO: Required size for internal arrays = %6d * %6d pixels",
                  mosaic_w, mosaic_h);
    IO_WRITE(line, status);
    bool yes = true;
    const std::vector<std::string> p = {"The program arrays need to be bigger, this",
                                        "will destroy any existing data in the ",
                                        "\"memory\".", "   Enter \"YES\" to create new arrays."};
    const std::vector<std::string> hl = {"Enter \"YES\" or \"NO\""};
    GS_INPL(true, 0, 1, true, "DESTROY AND CREATE BIGGER PROGRAM ARRAYS", 4, p, 1, hl, yes,
            status);
    // With "NO" the arrays are not replaced and DATA still holds the first image.
    if (status != kStatusGood || !yes) return;
    if (!replace_arrays(flags, data, memory, mosaic_w, mosaic_h, status)) return;
  }
  // Clears the first image and leaves zeros wherever no tile is placed: at refused files and in
  // the unused end of the last row.
  MA_RVALUE(a.XMAXDAT, a.YMAXDAT, 1, 1, mosaic_w, mosaic_h, 0.0f, a.DATA, status);
  // Tile T re-binned from the tile source into its place.
  auto place = [&](int t, const std::vector<float>& source, int& st) {
    // With 3 tiles per row, 4 rows, w = 33 and h = 50, tile 4 goes to x0 = 1 + 1 * 33 = 34 and y0
    // = 1 + (4 - 1 - 1) * 50 = 101. Row 0 gets the highest Y, so the series starts at the upper
    // end of the Y range.
    const int x0 = 1 + (t % per_row) * w;
    const int y0 = 1 + (rows - 1 - t / per_row) * h;
    int xend = 0, yend = 0;
    // The source area is an exact multiple of the factor, so each output pixel is made from a
    // complete block.
    MA_RREBIN(wx, wy, source.data(), 1, 1, w * factor, h * factor, factor, factor, true, x0, y0,
              a.XMAXDAT, a.YMAXDAT, a.DATA, xend, yend, st);
  };
  place(0, first_tile, status);
  first_tile.clear();
  // Further images are of the first one's size (the region lies inside).
  const int n_files = series.count();
  std::vector<float> x_axis(static_cast<std::size_t>(rx));
  std::vector<float> y_axis(static_cast<std::size_t>(ry));
  KytSeriesReadAhead ahead;
  ahead.start(series, 1, status);
  KytSeriesNotInput not_input;
  for (int k = 1; k < n_files && status == kStatusGood; ++k) {
    std::string name;
    if (!series.name(series.number(k), name, status)) {
      not_input.image({}, {}, status);
      continue;
    }
    DataDescriptor scratch = data;
    int xnum = 0, ynum = 0;
    // Read with the saved dimensions, since the program arrays may by now have those of the
    // mosaic.
    const bool read = kyt_series_input(name, rx, ry, work.data(), x_axis.data(),
                                       y_axis.data(), scratch, xnum, ynum, status);
    ahead.start(series, k + 1, status);
    if (!read)
      not_input.image(name, {}, status);
    else if (not_input.same_size(name, xnum, ynum, first_x, first_y, status)) {
      // The title is left out here, as the series title is set at the end.
      data.XLABEL = scratch.XLABEL;
      data.YLABEL = scratch.YLABEL;
      data.ZLABEL = scratch.ZLABEL;
      data.X_PIXEL_SIZE = scratch.X_PIXEL_SIZE;
      data.Y_PIXEL_SIZE = scratch.Y_PIXEL_SIZE;
      cut_region(work.data(), status);
      // K is the position in the series, not a count of successes, so a refused file leaves its
      // own place empty and the others don't move up.
      place(k, tile_source, status);
    }
  }
  if (status != kStatusGood) return;
  data.DEFINED = true;
  // Set after the loop, once every tile has been handled with a good status.
  e = DataExtent{mosaic_w, mosaic_h, 1, 1, mosaic_w, mosaic_h};
  data.TITLE = title;
  KYT_AXES(a.XMAXDAT, mosaic_w, 0.0f, 1.0f / float(factor), a.XAXIS, status);
  KYT_AXES(a.YMAXDAT, mosaic_h, 0.0f, 1.0f / float(factor), a.YAXIS, status);
  not_input.finish(n_files, status);
}
