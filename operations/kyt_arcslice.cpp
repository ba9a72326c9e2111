// ARC SLICE: a profile along a circular arc through three clicked points.

#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "internal/kyt_display_input.h"
#include "kyt_integrate.h"
#include "kyt_slice.h"
#include "ma.h"

// Takes three clicks in data coordinates, converts them to pixel coordinates, finds the circle
// through them, samples the image along the arc and stores the profile in the memory. Each stage
// needs the one before, so a missing point or a missing centre ends the work with the memory
// untouched.
void KYT_ARCSLICE(int xmaxdat, int ymaxdat, bool variances_exist, const DataDescriptor& data,
                  DataDescriptor& memory, int& status) {
  constexpr const char* kPos = "Subroutine KYT_ARCSLICE V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_profile_refused(xmaxdat, ymaxdat, kPos, status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = data.extent;
  const std::vector<std::string> info = {"In order to define an arc, three coordinates must",
                                         "be input in the following order: starting point,",
                                         "a point on the arc, and the end point. Note that",
                                         "changing the order of the first and third point",
                                         "will result in the 1-D slice being the opposite",
                                         "way round."};
  float x[3] = {0.0f, 0.0f, 0.0f}, y[3] = {0.0f, 0.0f, 0.0f};
  // Anything but three points gives no arc and returns without a warning.
  if (kyt_click_points(kyt_profile_picture(xmaxdat, ymaxdat, data),
                       "ENTER ARC THREE COORDINATES (START, MIDDLE, END)", info, false, 3, 3, x, y,
                       status) != 3)
    return;
  float px[3] = {0.0f, 0.0f, 0.0f}, py[3] = {0.0f, 0.0f, 0.0f};
  for (int k = 0; k < 3; ++k) {
    // The circle is worked out on the pixel grid, where the samples are taken, and not in axis
    // units, whose X and Y steps may differ.
    MA_DC2PIXC(xmaxdat, e.XNUMDAT, a.XAXIS, x[k], px[k], status);
    MA_DC2PIXC(ymaxdat, e.YNUMDAT, a.YAXIS, y[k], py[k], status);
  }
  int code = 0;
  float xc = 0.0f, yc = 0.0f, radius = 0.0f;
  MA_CAL_CIRCENTRE(px[0], py[0], px[1], py[1], px[2], py[2], code, xc, yc, radius, status);
  // Three points on a straight line, for example, have no circle through them. This ends with a
  // warning, not with an error status.
  if (code != 0) {
    IO_WRITE("WARNING: Arc centre cannot be calculated", status);
    return;
  }
  // xmaxdat is both the size of these arrays and the limit on points given to MA_ARCSLICE.
  std::vector<float> positions(static_cast<std::size_t>(xmaxdat)),
      values(static_cast<std::size_t>(xmaxdat)), errors(static_cast<std::size_t>(xmaxdat));
  bool truncated = false;
  int points = 0;
  MA_ARCSLICE(xmaxdat, ymaxdat, a.DATA, a.VARIANCES, px[0], py[0], px[1], py[1], px[2], py[2],
              xc, yc, 0.0f, variances_exist, xmaxdat, truncated, points, positions.data(),
              values.data(), errors.data(), status);
  // The memory keeps variances: the squares of the sampled errors.
  for (float& v : errors) v *= v;
  kyt_profile_to_memory(xmaxdat, points, values.data(), errors.data(), variances_exist, data,
                        "Arc Slice: ", "Arc-Slice", memory, status);
}
