// The keyboard commands on the current data and the memory.

#include "kyt_data_commands.h"

#include <algorithm>
#include <utility>

#include "io.h"
#include "ma.h"
#include "io_data_files.h"

namespace {

// Carries out the commands that change the current data or copy them to and from the memory. The
// pixels live in the shared arrays of KYT_COM_ARRAYS, dimensioned XMAXDAT by YMAXDAT, while the
// session holds the extents, labels and flags that say which part is in use. The bodies do not
// test whether data are defined, so the precondition check has to come first. Variances take part
// only when the session flag is set and the array pointer is not null. After a worker has written
// into the memory, kyt_memory_bookkeeping brings its description up to date and proposes the next
// command.
bool variances_usable(const KytSession& s) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  return s.flags.VARIANCES_EXIST && a.VARIANCES != nullptr;
}

// One flag covers both variance arrays, but kyt_dimensions can create variances without a memory,
// so the memory's own pointer is tested as well.
bool memory_variances_usable(const KytSession& s) {
  return variances_usable(s) && KYT_COM_ARRAYS.MVARIANCES != nullptr;
}

// Leaves the pixel sizes alone, because they do not always carry over unchanged: TRANSPOSE
// exchanges them.
void copy_labels(const DataDescriptor& from, DataDescriptor& to) {
  to.TITLE = from.TITLE;
  to.XLABEL = from.XLABEL;
  to.YLABEL = from.YLABEL;
  to.ZLABEL = from.ZLABEL;
}

// Copies the whole defined data set FROM (arrays DATA, axes, variances)
// into TO, with its extent, title, labels and pixel sizes.
void copy_data_set(const DataDescriptor& from_d, const float* data, const float* xaxis,
                   const float* yaxis, const float* variances, DataDescriptor& to_d, float* to_data,
                   float* to_xaxis, float* to_yaxis, float* to_variances, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = from_d.extent;
  // The extent includes the ROI limits, so STORE followed by RECALL also brings back the ROI.
  to_d.extent = e;
  copy_labels(from_d, to_d);
  to_d.X_PIXEL_SIZE = from_d.X_PIXEL_SIZE;
  to_d.Y_PIXEL_SIZE = from_d.Y_PIXEL_SIZE;
  // Only the defined XNUMDAT x YNUMDAT part is copied; elements of the target beyond it keep their
  // old values.
  MA_RCOPY(a.XMAXDAT, a.YMAXDAT, data, 1, 1, e.XNUMDAT, e.YNUMDAT, a.XMAXDAT, a.YMAXDAT, to_data,
           status);
  MA_RCOPY(a.XMAXDAT, 1, xaxis, 1, 1, e.XNUMDAT, 1, a.XMAXDAT, 1, to_xaxis, status);
  MA_RCOPY(a.YMAXDAT, 1, yaxis, 1, 1, e.YNUMDAT, 1, a.YMAXDAT, 1, to_yaxis, status);
  if (variances != nullptr && to_variances != nullptr)
    MA_RCOPY(a.XMAXDAT, a.YMAXDAT, variances, 1, 1, e.XNUMDAT, e.YNUMDAT, a.XMAXDAT, a.YMAXDAT,
             to_variances, status);
}

// The memory's extent and axes after a worker that wrote the ROI of the
// current data into the memory at the same positions.
void memory_over_current_roi(KytSession& s) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  DataExtent& m = s.memory.extent;
  // The size is the ROI's end, not its width, because the pixels keep their positions. An ROI from
  // 101 to 200 gives a size of 200, of which the worker wrote only the last 100 columns.
  m.XNUMDAT = e.XENDELM;
  m.YNUMDAT = e.YENDELM;
  m.XSTRELM = e.XSTRELM;
  m.YSTRELM = e.YSTRELM;
  m.XENDELM = e.XENDELM;
  m.YENDELM = e.YENDELM;
  if (a.MXAXIS == nullptr || a.MYAXIS == nullptr) return;
  // A separate status keeps a failed axis copy from changing the outcome of the worker.
  int local = kStatusGood;
  MA_RCOPY(a.XMAXDAT, 1, a.XAXIS, 1, 1, e.XNUMDAT, 1, a.XMAXDAT, 1, a.MXAXIS, local);
  MA_RCOPY(a.YMAXDAT, 1, a.YAXIS, 1, 1, e.YNUMDAT, 1, a.YMAXDAT, 1, a.MYAXIS, local);
}

// Limits an extent to array dimensions of XMAX x YMAX.
void limit_extent(DataExtent& e, int xmax, int ymax) {
  e.XNUMDAT = std::min(e.XNUMDAT, xmax);
  e.YNUMDAT = std::min(e.YNUMDAT, ymax);
  e.XENDELM = std::min(e.XENDELM, xmax);
  e.YENDELM = std::min(e.YENDELM, ymax);
  // The starts come after the ends because they are compared with the limited values. An ROI from
  // 1500 to 2000 cut to 1000 becomes the single column 1000, not a range whose start lies past its
  // end.
  e.XSTRELM = std::min(e.XSTRELM, e.XENDELM);
  e.YSTRELM = std::min(e.YSTRELM, e.YENDELM);
}

}  // namespace

// The result replaces the ROI of the current data and the memory is only read. The ROI must lie
// within the memory's defined size, which kDataMemoryDataRoi checks beforehand.
void kyt_memory_arithmetic(std::string_view command, KytSession& s, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  const int nx = a.XMAXDAT, ny = a.YMAXDAT;
  const bool variances = memory_variances_usable(s);
  if (command == "ADD") {
    MA_RADD(nx, ny, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MDATA, nx, ny, a.DATA, status);
    if (variances)
      MA_RADD(nx, ny, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MVARIANCES, nx, ny,
              a.VARIANCES, status);
  } else if (command == "SUBTRACT") {
    MA_RSUBTRACT(nx, ny, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MDATA, nx, ny, a.DATA,
                 status);
    // Variances add for a difference just as for a sum: independent values with variances 4 and 9
    // give 13 either way.
    if (variances)
      MA_RADD(nx, ny, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MVARIANCES, nx, ny,
              a.VARIANCES, status);
  } else if (command == "MULTIPLY") {
    // The variances need the values before the product.
    if (variances)
      MA_RVARMULT(nx, ny, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MDATA, a.MVARIANCES, nx,
                  ny, a.DATA, a.VARIANCES, status);
    MA_RMULTIPLY(nx, ny, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MDATA, nx, ny, a.DATA,
                 status);
  }
}

void kyt_weighted_average(KytSession& s, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  // Without variances on both sides there are no weights, so the data stay as they are and the
  // status is not touched.
  if (!memory_variances_usable(s)) return;
  MA_WAVERAGE(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.MDATA,
              a.MVARIANCES, a.XMAXDAT, a.YMAXDAT, a.DATA, a.VARIANCES, status);
}

// Exchanges the two pointers instead of copying pixels, so it covers the whole arrays and not just
// the ROI. A second call restores the first state.
void kyt_v2c(int& status) {
  if (status != kStatusGood) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  if (a.VARIANCES == nullptr) return;
  std::swap(a.DATA, a.VARIANCES);
}

void kyt_clear_data(KytSession& s, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  MA_RVALUE(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, 0.0f, a.DATA,
            status);
  if (variances_usable(s))
    MA_RVALUE(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, 0.0f, a.VARIANCES,
              status);
}

void kyt_poisson_noise(KytSession& s, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = s.data.extent;
  MA_2DPOISSON(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, -1.0f, a.DATA,
               status);
  // A Poisson count has a variance equal to its mean, so the noisy value itself serves as the
  // estimate of its variance. The copy has to follow the noise step and is left out if that
  // failed.
  if (status == kStatusGood && variances_usable(s))
    MA_RCOPY(a.XMAXDAT, a.YMAXDAT, a.DATA, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XMAXDAT,
             a.YMAXDAT, a.VARIANCES, status);
}

void kyt_store(KytSession& s, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const bool variances = memory_variances_usable(s);
  // Both variance pointers are passed as null unless both arrays are usable, which makes
  // copy_data_set skip them.
  copy_data_set(s.data, a.DATA, a.XAXIS, a.YAXIS, variances ? a.VARIANCES : nullptr, s.memory,
                a.MDATA, a.MXAXIS, a.MYAXIS, variances ? a.MVARIANCES : nullptr, status);
  s.memory.DEFINED = true;
  // The files the data were read from go with them.
  if (status == kStatusGood)
    io_data_files_to_memory(io_data_fingerprint(a.MDATA, a.XMAXDAT, s.memory.extent.XNUMDAT,
                                                s.memory.extent.YNUMDAT));
}

void kyt_recall(KytSession& s, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const bool variances = memory_variances_usable(s);
  copy_data_set(s.memory, a.MDATA, a.MXAXIS, a.MYAXIS, variances ? a.MVARIANCES : nullptr, s.data,
                a.DATA, a.XAXIS, a.YAXIS, variances ? a.VARIANCES : nullptr, status);
  s.data.DEFINED = true;
  if (status == kStatusGood)
    io_data_files_from_memory(io_data_fingerprint(a.MDATA, a.XMAXDAT, s.memory.extent.XNUMDAT,
                                                  s.memory.extent.YNUMDAT));
}

// Call it once the memory holds its final pixels, since the fingerprint is taken from the memory
// as it stands at that moment.
void kyt_memory_keeps_files(const KytSession& s, const std::vector<std::string>& before) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  io_data_files_input(before, io_data_fingerprint(a.MDATA, a.XMAXDAT, s.memory.extent.XNUMDAT,
                                                  s.memory.extent.YNUMDAT));
}

// Positions count from 1 and the ends are inclusive, so the end equals the defined size.
void kyt_full_region(KytSession& s) {
  DataExtent& e = s.data.extent;
  e.XSTRELM = 1;
  e.YSTRELM = 1;
  e.XENDELM = e.XNUMDAT;
  e.YENDELM = e.YNUMDAT;
}

// Reserves the new arrays before it releases the old ones, so both sets exist together for a while
// and a failure can fall back to the old set. Pixels are not carried over.
void kyt_dimensions(KytSession& s, int& status) {
  if (status != kStatusGood) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  ProgramFlags& f = s.flags;
  int xdim = a.XMAXDAT, ydim = a.YMAXDAT;
  const std::vector<std::string> bounds = {"Must be within specified bounds"};
  IO_INPI(true, 1, 100000, true, "ARRAY X DIMENSION", 1,
          {"Enter X dimension for internal data arrays"}, 1, bounds, xdim, status);
  IO_INPI(true, 1, 100000, true, "ARRAY Y DIMENSION", 1,
          {"Enter Y dimension for internal data arrays"}, 1, bounds, ydim, status);
  bool memory = f.MEMORY_EXISTS, variances = f.VARIANCES_EXIST;
  const std::vector<std::string> yes_no = {"Must enter YES or NO"};
  IO_INPL(true, 0, 1, true, "CREATE MEMORY", 1,
          {"YES is required for many operations, NO saves memory"}, 1, yes_no, memory, status);
  IO_INPL(true, 0, 1, true, "CREATE VARIANCE ARRAYS", 1,
          {"YES if error analysis is required, NO saves memory"}, 1, yes_no, variances, status);
  // Every answer is in before anything is released.
  if (status != kStatusGood) return;

  // KYT_ARRAYS and KYT_FREEARRAYS take no array argument and work on the shared structure, so the
  // old pointers are kept here while the new set is being made.
  const KytComArrays old = a;
  KytComArrays fresh;
  fresh.XMAXDAT = xdim;
  fresh.YMAXDAT = ydim;
  fresh.current = old.current;
  a = fresh;
  bool mask_exists = false;
  KYT_ARRAYS(kMaxVecValues, kMaxVectors, memory, variances, f.SHARED, f.SHARED_ID, mask_exists,
             status);
  if (status != kStatusGood) {
    // The new arrays could not all be had: what was reserved goes back, and
    // the old arrays stay in use.
    int local = kStatusGood;
    // The release reports into its own status, so the reason for the failed reservation stays in
    // the caller's.
    KYT_FREEARRAYS(memory, variances, true, false, 0, local);
    a = old;
    return;
  }
  // The old set is put back just long enough to be released, and then the new set is installed.
  // Releasing without this exchange would free the new arrays.
  fresh = a;
  a = old;
  int local = kStatusGood;
  KYT_FREEARRAYS(f.MEMORY_EXISTS, f.VARIANCES_EXIST, f.MASK_EXISTS, false, 0, local);
  a = fresh;
  // The flags change only now, because the release above needed the values that describe the old
  // arrays.
  f.MEMORY_EXISTS = memory;
  f.VARIANCES_EXIST = variances;
  f.MASK_EXISTS = mask_exists;
  s.data.DEFINED = false;
  s.memory.DEFINED = false;
  limit_extent(s.data.extent, xdim, ydim);
  limit_extent(s.memory.extent, xdim, ydim);
  MA_RVALUE(kMaxVecValues, kMaxVectors, 1, 1, kMaxVecValues, kMaxVectors, 0.0f, a.WORK, status);
}

void kyt_input_title(KytSession& s, int& status) {
  // Editing a copy keeps the old title when the input fails or is escaped.
  std::string title = s.data.TITLE;
  IO_INPC(true, "NEW TITLE", 1, {"Enter new title"}, 1, {"Enter valid characters"}, 11, title,
          status);
  if (status == kStatusGood) s.data.TITLE = title.substr(0, kLabelLength);
}

// An axis other than 'Y' or 'Z' selects the x label.
void kyt_input_label(char axis, KytSession& s, int& status) {
  std::string* label = &s.data.XLABEL;
  std::string help = "Enter X-axis label text for graphics";
  if (axis == 'Y') {
    label = &s.data.YLABEL;
    help = "Enter Y-axis label text for graphics";
  } else if (axis == 'Z') {
    label = &s.data.ZLABEL;
    help = "Enter Z-axis (intensity) label text for graphics";
  }
  std::string text = *label;
  IO_INPC(true, "LABEL TEXT", 1, {help}, 1, {"Enter text or return"}, 11, text, status);
  if (status == kStatusGood) *label = text.substr(0, kLabelLength);
}

void kyt_memory_bookkeeping(std::string_view command, int completion, int worker_status,
                            bool defined_before, KytSession& s, std::string& next) {
  const bool good = worker_status == kStatusGood;
  DataDescriptor& m = s.memory;
  DataExtent& me = m.extent;
  // A worker that failed or was escaped never leaves the memory defined.
  if (!good) m.DEFINED = defined_before;
  if (command == "BLUR" || command == "SMOOTH" || command == "MEDIAN FILTER" ||
      command == "SPATIAL FILTERING") {
    memory_over_current_roi(s);
    copy_labels(s.data, m);
    if (good) m.DEFINED = true;
  } else if (command == "SURFACE INTERPOLATION") {
    memory_over_current_roi(s);
    copy_labels(s.data, m);
    // Has to follow copy_labels, which would overwrite it with the title of the current data.
    m.TITLE = "INTERPOLATED SURFACE";
  } else if (command == "HISTOGRAM") {
    me.XNUMDAT = me.XENDELM;
    me.YNUMDAT = me.YENDELM;
    if (good) m.DEFINED = true;
  } else if (command == "PREDICTOR") {
    me.XNUMDAT = me.XENDELM;
    me.YNUMDAT = me.YENDELM;
    copy_labels(s.data, m);
    if (good) m.DEFINED = true;
  } else if (command == "MOVE/ROTATE") {
    // The memory's size can only grow here: with 1000 columns defined, a result ending at 600
    // leaves 1000, and one ending at 1200 makes it 1200.
    me.XNUMDAT = std::max(me.XNUMDAT, me.XENDELM);
    me.YNUMDAT = std::max(me.YNUMDAT, me.YENDELM);
    copy_labels(s.data, m);
    m.X_PIXEL_SIZE = s.data.X_PIXEL_SIZE;
    m.Y_PIXEL_SIZE = s.data.Y_PIXEL_SIZE;
    if (good) m.DEFINED = true;
  } else if (command == "REBIN" || command == "RE-BIN") {
    copy_labels(s.data, m);
    // A completion code other than zero proposes the same command again, and the early return
    // keeps EXCHANGE from replacing that proposal.
    if (completion != 0) {
      next = std::string(command);
      return;
    }
    if (good) m.DEFINED = true;
  } else if (command == "TRANSPOSE") {
    if (completion != 0) {
      next = "ROI";
      return;
    }
    // Rows and columns have changed places, so pixels of 100 by 50 become 50 by 100.
    m.X_PIXEL_SIZE = s.data.Y_PIXEL_SIZE;
    m.Y_PIXEL_SIZE = s.data.X_PIXEL_SIZE;
  } else if (command != "AUTOCORRELATION" && command != "POWER SPECTRUM" && command != "REFLECT") {
    // For other commands the proposal already in next stays as it was.
    return;
  }
  // The result lies in the memory, and EXCHANGE is the step that makes it the current data.
  next = "EXCHANGE";
}
