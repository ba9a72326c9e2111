// PROJECTION: a rectangle of the image re-binned onto a line.

#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "internal/kyt_display_input.h"
#include "kyt_integrate.h"
#include "kyt_projection_input.h"
#include "kyt_slice.h"
#include "ma.h"

// Re-bins a rectangle that the user draws over the current image onto a line and leaves the
// profile in the memory. KYT_INP_PROJECTION supplies the corners, MA_PROJECTION fills local
// buffers from them, and kyt_profile_to_memory stores and shows the result. The memory arrays are
// therefore not written here before that last call.
void KYT_PROJECTION(int xmaxdat, int ymaxdat, bool variances_exist, const DataDescriptor& data,
                    DataDescriptor& memory, int& status) {
  constexpr const char* kPos = "Subroutine KYT_PROJECTION V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_profile_refused(xmaxdat, ymaxdat, kPos, status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = data.extent;
  float x_region[5] = {}, y_region[5] = {};
  KYT_INP_PROJECTION(false, false, 0.0f, 0.0f, xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM,
                     e.YENDELM, a.XAXIS, a.YAXIS, a.DATA, nullptr, data.TITLE, data.XLABEL,
                     data.YLABEL, data.ZLABEL, data.X_PIXEL_SIZE, data.Y_PIXEL_SIZE, x_region,
                     y_region, status);
  // A cancelled prompt leaves here with its status intact for the caller to see.
  if (status != kStatusGood) return;
  // Each buffer holds XMAXDAT values, the size also passed to MA_PROJECTION; kyt_profile_refused
  // has already ruled out a dimension below 1.
  std::vector<float> positions(static_cast<std::size_t>(xmaxdat)),
      profile(static_cast<std::size_t>(xmaxdat)), variances(static_cast<std::size_t>(xmaxdat)),
      weights(static_cast<std::size_t>(xmaxdat));
  const std::vector<std::string> wait = {"CALCULATING PROJECTION (this may take a while)"};
  GS_FPROMPT(1, 1, wait, status);
  GS_UPDATE(status);
  // One bin is the mean of the two pixel sizes: 100 and 200 give 150.
  const float bin_size = (data.X_PIXEL_SIZE + data.Y_PIXEL_SIZE) / 2.0f;
  bool truncated = false;
  int points = 0;
  MA_PROJECTION(xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                a.VARIANCES, data.X_PIXEL_SIZE, data.Y_PIXEL_SIZE, x_region, y_region, 0.0f,
                variances_exist, bin_size, xmaxdat, truncated, points, positions.data(),
                profile.data(), variances.data(), weights.data(), status);
  kyt_profile_to_memory(xmaxdat, points, profile.data(), variances.data(), variances_exist, data,
                        "1-D Projection: ", "Projection", memory, status);
}
