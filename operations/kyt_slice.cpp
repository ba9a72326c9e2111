// SLICE and the storing of a profile in the memory.

#include "kyt_slice.h"

#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "internal/kyt_display_input.h"
#include "kyt_integrate.h"
#include "ma.h"

// Turns part of the displayed image into a one-row profile, stores it in the shared memory arrays
// and shows it as a graph. KYT_SLICE takes two clicked ends, converts them to pixel coordinates,
// samples between them and passes the values to kyt_profile_to_memory. The projection command uses
// the same check and the same storing step. kyt_profile_refused has to come first, because the
// storing step writes through the memory pointers without testing them.
bool kyt_profile_refused(int xmaxdat, int ymaxdat, const char* position, int& status) {
  if (xmaxdat < 1 || ymaxdat < 1) {
    // X is reported first, so two bad dimensions give only the X code.
    st_set(status, kKytBase + (xmaxdat < 1 ? 1 : 2), position);
    return true;
  }
  return kyt_memory_missing(status);
}

KytClickPicture kyt_profile_picture(int xmaxdat, int ymaxdat, const DataDescriptor& data) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = data.extent;
  // The members are filled by position, so this list has to follow the order in which
  // KytClickPicture declares them.
  return {xmaxdat, ymaxdat,  e.XSTRELM,  e.YSTRELM,   e.XENDELM,  e.YENDELM, a.XAXIS,
          a.YAXIS, a.DATA,   data.TITLE, data.XLABEL, data.YLABEL, data.ZLABEL};
}

void kyt_profile_to_memory(int xmaxdat, int num_points, const float* values,
                           const float* variances, bool variances_exist,
                           const DataDescriptor& data, std::string_view prefix,
                           std::string_view what, DataDescriptor& memory, int& status) {
  if (status != kStatusGood) return;
  if (num_points < 1) {
    IO_WRITE("WARNING: The slice contains no points", status);
    return;
  }
  KytComArrays& a = KYT_COM_ARRAYS;
  // The profile is cut to the row length given by the caller: 3000 points with XMAXDAT 2048 store
  // 2048.
  const int n = std::min(num_points, xmaxdat);
  // Zeros by default, so the graph call has valid error arrays even when there are no variances.
  std::vector<float> errors(static_cast<std::size_t>(n), 0.0f);
  for (int k = 0; k < n; ++k) {
    a.MDATA[k] = values[k];
    // K counts from 0 here, so the samples lie at 0.5, 1.5, 2.5 and so on, the centres of unit
    // pixels.
    a.MXAXIS[k] = static_cast<float>(k) + 0.5f;
    if (variances_exist) {
      a.MVARIANCES[k] = variances[k];
      // A negative variance is drawn with an error of 0, where its square root would be NaN;
      // MVARIANCES still receives the value as given.
      errors[static_cast<std::size_t>(k)] = std::sqrt(std::max(variances[k], 0.0f));
    }
  }
  std::string title(data.TITLE);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  // The prefix goes in before the cut to kLabelLength, so an overlong title loses its end and not
  // the word that tells which profile it is.
  memory.TITLE = (std::string(prefix) + title).substr(0, kLabelLength);
  memory.XLABEL = "Pixels";
  memory.YLABEL = "Not defined";
  memory.ZLABEL = data.ZLABEL;
  gs_result_line("INFO: The \"" + std::string(what) + "\" is stored in the memory", status);
  GS_SET_ERRORBARS(false, variances_exist, status);
  const int start[1] = {1}, end[1] = {n};
  // A single curve over elements 1 to N is drawn from the memory arrays, which is why they are
  // filled first. One array serves for all four error arguments.
  GS_INT_XYEGRAPH(xmaxdat, 1, 1, start, end, a.MXAXIS, a.MDATA, errors.data(), errors.data(),
                  errors.data(), errors.data(), memory.TITLE, memory.XLABEL, memory.ZLABEL,
                  status);
  // The description completes whatever the graph returned.
  memory.extent = DataExtent{n, 1, 1, 1, n, 1};
  memory.DEFINED = true;
  memory.X_PIXEL_SIZE = data.X_PIXEL_SIZE;
  memory.Y_PIXEL_SIZE = data.Y_PIXEL_SIZE;
}

void KYT_SLICE(int xmaxdat, int ymaxdat, bool variances_exist, const DataDescriptor& data,
               DataDescriptor& memory, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SLICE V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_profile_refused(xmaxdat, ymaxdat, kPos, status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = data.extent;
  const std::vector<std::string> info = {"Click on 2 X/Y coordinates, to define slice"};
  float x[2] = {0.0f, 0.0f}, y[2] = {0.0f, 0.0f};
  // Anything but two points, such as a cancelled click, returns before the memory is touched.
  if (kyt_click_points(kyt_profile_picture(xmaxdat, ymaxdat, data),
                       "ENTER ENDS OF SLICE (TWO COORDINATES)", info, true, 2, 2, x, y,
                       status) != 2)
    return;
  float px[2] = {0.0f, 0.0f}, py[2] = {0.0f, 0.0f};
  // Clicks arrive in axis coordinates while MA_SLICE works in pixels, so each end is converted
  // along its own axis, using only the defined part of that axis.
  for (int k = 0; k < 2; ++k) {
    MA_DC2PIXC(xmaxdat, e.XNUMDAT, a.XAXIS, x[k], px[k], status);
    MA_DC2PIXC(ymaxdat, e.YNUMDAT, a.YAXIS, y[k], py[k], status);
  }
  std::vector<float> positions(static_cast<std::size_t>(xmaxdat)),
      values(static_cast<std::size_t>(xmaxdat)), errors(static_cast<std::size_t>(xmaxdat));
  bool truncated = false;
  int points = 0;
  MA_SLICE(xmaxdat, ymaxdat, a.DATA, a.VARIANCES, px[0], py[0], px[1], py[1], 0.0f,
           variances_exist, xmaxdat, truncated, points, positions.data(), values.data(),
           errors.data(), status);
  // The memory keeps variances: the squares of the sampled errors.
  for (float& v : errors) v *= v;
  kyt_profile_to_memory(xmaxdat, points, values.data(), errors.data(), variances_exist, data,
                        "1-D Slice: ", "Slice", memory, status);
}
