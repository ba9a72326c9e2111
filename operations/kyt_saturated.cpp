// SATURATED: the number of pixels at or above a threshold.

#include <cstdio>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_pixel_tools.h"
#include "ma.h"

namespace {

// The threshold offered next, kept for the run.
float saturation_threshold = 65534.0f;

}  // namespace

// Asks for a threshold, has MA_SATURATED count the ROI pixels that reach it, and gives the total
// both in the graphics window and on the terminal.
void KYT_SATURATED(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SATURATED V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  const std::vector<std::string> prompt = {"Enter threshold value for counting pixels"};
  const std::vector<std::string> help = {"Enter valid real"};
  // The answer goes straight into the file-level variable, which makes it the default at the next
  // call.
  GS_INPR(false, 0.0f, 0.0f, true, "THRESHOLD VALUE (INCLUSIVE)", 1, prompt, 1, help,
          saturation_threshold, status);
  if (status != kStatusGood) return;
  int count = 0;
  // The threshold itself counts: at 65534 a pixel of 65534 is included and one of 65533 is not.
  MA_SATURATED(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, saturation_threshold,
               count, status);
  char line[96];
  // The fixed text has 57 characters and the count takes 12 columns, so the line fits in the 96
  // bytes.
  std::snprintf(line, sizeof line,
                "INFO: Number of pixels equal and above threshold value = %12d", count);
  const std::vector<std::string> lines = {line};
  GS_FPROMPT(1, 1, lines, status);
  IO_WRITE(line, status);
}
