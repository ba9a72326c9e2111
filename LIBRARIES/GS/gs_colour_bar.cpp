// The colour-scale bar under an image.
#include "gs_colour_bar.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "gs_annotation.h"
#include "gs_axes.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "io.h"
#include "ov.h"

namespace {

// The bar's strip: its top 0.1 below the graph page position, 0.025 high.
constexpr float kBarGap = 0.1f;
constexpr float kBarHeight = 0.025f;

void write_bad_range(float z_min, float z_max, int& status) {
  char line[96];
  std::snprintf(line, sizeof line, "ERROR: z_min, z_max = %g %g", static_cast<double>(z_min),
                static_cast<double>(z_max));
  IO_WRITE(line, status);
}

// The transformation in which world X is intensity and world Y the page Y.
void bar_transform(float x_low, float x_high, float z1, float z2, int& status) {
  // World Y runs 0 to 1 over a viewport that also runs 0 to 1 in page Y, so a page height can be
  // passed unchanged as a world Y. World X maps z1 to x_low and z2 to x_high.
  OV_DATAWINDOW(z1, 0.0f, z2, 1.0f, status);
  OV_VIEWPORT(x_low, 0.0f, x_high, 1.0f, status);
}

}  // namespace

void GS_LUTSCALE(float z_min, float z_max, int orientation, std::string_view zlabel,
                 int& status) {
  constexpr const char* kPos = GS_POSITION(GS_LUTSCALE);
  if (st_bad_entry(status, kPos)) return;
  // Written as a negated comparison so that a NaN limit is rejected too; equal limits pass.
  if (!(z_min <= z_max)) {
    // The message is written under its own status, so the caller's status receives only the range
    // error set below.
    int s = ST_GOOD();
    write_bad_range(z_min, z_max, s);
    return st_set(status, kGsBase + 13, kPos);
  }
  // Only the horizontal bar below the image exists.
  if (orientation != 0) return st_set(status, kGsBase + 17, kPos);
  // The argument checks come first, so a bad range or orientation is reported even when the bar is
  // switched off. Switched off, the call draws nothing and changes no region.
  bool draw_bar = false;
  int bar_value = 0;
  GS_INQ_LUT(draw_bar, bar_value, status);
  if (!draw_bar || status != kStatusGood) return;

  GsRegion saved_dddr, saved_dgpp, gpp;
  GS_INQ_DDDR(saved_dddr.XMIN, saved_dddr.YMIN, saved_dddr.XMAX, saved_dddr.YMAX, status);
  GS_INQ_GPP(gpp.XMIN, gpp.YMIN, gpp.XMAX, gpp.YMAX, status);
  // With gpp.YMIN at 0.2 the strip runs from 0.075 up to 0.1 in page Y.
  const float bottom = gpp.YMIN - kBarGap - kBarHeight;
  const float top = gpp.YMIN - kBarGap;

  bool log = false;
  OV_INQ_LOGZSCALING(log, status);
  float z1 = z_min, z2 = z_max;
  ov_widen_range(log, z_min, z_max, z1, z2);

  GS_SET_DDDR(z1, 0.0f, z2, 1.0f, status);
  // The page position must be read before GS_SET_DGPP replaces it with the strip, or the restore
  // at the end would put back the strip.
  GS_INQ_DGPP(saved_dgpp.XMIN, saved_dgpp.YMIN, saved_dgpp.XMAX, saved_dgpp.YMAX, status);
  GS_SET_DGPP(gpp.XMIN, bottom, gpp.XMAX, top, status);
  bar_transform(gpp.XMIN, gpp.XMAX, z1, z2, status);
  if (status != kStatusGood) return;

  // Every image colour, lowest index on the left.
  int first = 0, last = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  std::array<int, 256> cells{};
  // An image range of 16 to 255 gives 240 cells holding 16, 17, ..., 255, in one row stretched
  // over z1 to z2.
  const int count = last - first + 1;
  for (int i = 0; i < count; ++i) cells[static_cast<std::size_t>(i)] = first + i;
  OV_CELLARRAY(z1, bottom, z2, top, 256, 1, 1, 1, count, 1, cells.data(), status);

  int line_type = 0, colour = 0, small_ticks = 0;
  float line_width = 0.0f, large_tick = 0.0f, small_tick = 0.0f;
  GS_INQ_VAXESSTYLE(line_type, line_width, colour, large_tick, small_tick, small_ticks, status);
  GS_LINESTYLE(line_type, line_width, colour, status);
  GS_LINE(z1, bottom, z1, top, status);
  GS_LINE(z2, bottom, z2, top, status);

  if (log) {
    // The logarithmic axis takes its ends as logarithms, so the window is switched to match:
    // intensities 10 to 1000 become 1 to 3 over the same viewport. The window in plain intensities
    // is set again after both axes.
    const float l1 = std::log10(z1), l2 = std::log10(z2);
    OV_DATAWINDOW(l1, 0.0f, l2, 1.0f, status);
    GS_ALOGAXIS(true, 2, l1, l2, bottom, true, true, true, true, status);
    GS_ALOGAXIS(true, 2, l1, l2, top, true, false, false, true, status);
    OV_DATAWINDOW(z1, 0.0f, z2, 1.0f, status);
  } else {
    float first_tick = 0.0f, interval = 0.0f;
    int num_ticks = 0;
    // One set of ticks serves both edges, so they line up; only the lower axis carries numbers.
    GS_CAL_TICKS(z1, z2, first_tick, interval, num_ticks, status);
    GS_LINAXIS(true, z1, z2, bottom, first_tick, interval, num_ticks, true, true, true, true,
               status);
    GS_LINAXIS(true, z1, z2, top, first_tick, interval, num_ticks, true, false, false, false,
               status);
  }
  if (status != kStatusGood) return;

  // The label below the strip, as the X label of the strip's page position.
  OV_VIEWPORT(gpp.XMIN, bottom, gpp.XMAX, top, status);
  GS_XLABEL(zlabel, status);

  // Regions, window and viewport all go back to the image's, so later drawing uses its coordinates
  // again.
  GS_SET_DDDR(saved_dddr.XMIN, saved_dddr.YMIN, saved_dddr.XMAX, saved_dddr.YMAX, status);
  GS_SET_DGPP(saved_dgpp.XMIN, saved_dgpp.YMIN, saved_dgpp.XMAX, saved_dgpp.YMAX, status);
  OV_DATAWINDOW(saved_dddr.XMIN, saved_dddr.YMIN, saved_dddr.XMAX, saved_dddr.YMAX, status);
  OV_VIEWPORT(saved_dgpp.XMIN, saved_dgpp.YMIN, saved_dgpp.XMAX, saved_dgpp.YMAX, status);
  // The strip's page rectangle is recorded from gpp, bottom and top, which the restore leaves
  // untouched.
  GS_SET_DLUTPC(true, gpp.XMIN, bottom, gpp.XMAX, top, status);
}
