// The mask utilities of the keyboard FIT menu: MASK STATISTICS, SET MASK
// COLOUR and TRANSFER MASK TO MEMORY.

#include <cstdio>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "internal/kyt_worker_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_mask.h"
#include "ma.h"

// Counts the masked elements in the ROI and derives the other figures from that count and the
// ROI's area, so masked and unmasked always add up to the total.
void KYT_MASKSTATS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine KYT_MASKSTATS V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  // The cast widens the first factor before the multiplication, so the product is formed as a long
  // rather than an int. Both limits belong to the ROI, hence the + 1: columns 3 to 7 are 5
  // elements.
  const long total = static_cast<long>(xendelm - xstrelm + 1) * (yendelm - ystrelm + 1);
  long masked = 0;
  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x)
      if ((mask[ma_index(x, y, xmaxdat)] & 1u) != 0) ++masked;
  IO_WRITE("INFO: Total number of elements in active data region = " + kyt_fmt_i(total, 8),
           status);
  IO_WRITE("      Number of masked elements = " + kyt_fmt_i(masked, 8), status);
  IO_WRITE("      Number of unmasked elements = " + kyt_fmt_i(total - masked, 8), status);
  char percentage[48];
  // For 25 masked elements out of 200 this gives 12.50000000. The field is a minimum width, so
  // 100.00000000 takes one character more.
  std::snprintf(percentage, sizeof percentage, "%11.8f",
                100.0 * static_cast<double>(masked) / static_cast<double>(total));
  IO_WRITE(std::string("      Percentage of masked elements = ") + percentage, status);
}

void KYT_MASKCOLOUR(int& status) {
  constexpr const char* kPos = "Subroutine KYT_MASKCOLOUR V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  int colour = 0;
  // The colour in use is read first, so the prompt starts from it rather than from the 0 above.
  GS_INQ_MASKCOLOUR(colour, status);
  GS_INP_COLOUR("COLOUR FOR MASKED OFF ELEMENTS", true, colour, status);
  GS_SET_MASKCOLOUR(colour, status);
}

// Writes the mask as ordinary data, 1.0 or 0.0, over the whole defined area and not just the ROI.
// Data, mask and memory share the row length xmaxdat, so one index serves for both arrays.
void KYT_MASKMEMORY(std::string_view xlabel, std::string_view ylabel, int xmaxdat, int ymaxdat,
                    int xnumdat, int ynumdat, const float* x_axis, const float* y_axis,
                    const std::uint8_t* mask, std::string& mtitle, std::string& mxlabel,
                    std::string& mylabel, std::string& mzlabel, DataExtent& memory,
                    float* mx_axis, float* my_axis, float* mdata, int& status) {
  constexpr const char* kPos = "Subroutine KYT_MASKMEMORY V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // The array sizes are checked before the defined sizes that are compared with them. Each failure
  // has its own status code, and nothing in the memory has been touched at that point.
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (xnumdat > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (ynumdat > ymaxdat) return st_set(status, kKytBase + 6, kPos);

  for (int y = 1; y <= ynumdat; ++y)
    for (int x = 1; x <= xnumdat; ++x) {
      const std::size_t i = ma_index(x, y, xmaxdat);
      mdata[i] = (mask[i] & 1u) != 0 ? 1.0f : 0.0f;
    }
  mtitle = "Data Mask";
  mxlabel = std::string(xlabel);
  mylabel = std::string(ylabel);
  mzlabel = "(1.0 equals masked element)";
  // The first two numbers are the defined size and the other four the ROI, which is set to the
  // whole of that size.
  memory = DataExtent{xnumdat, ynumdat, 1, 1, xnumdat, ynumdat};
  // Only the defined part of each axis is copied; later elements of the memory's axes keep their
  // old values.
  for (int x = 0; x < xnumdat; ++x) mx_axis[x] = x_axis[x];
  for (int y = 0; y < ynumdat; ++y) my_axis[y] = y_axis[y];
}
