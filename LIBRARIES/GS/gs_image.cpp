// Image display: image or graph by the region's shape, the pixel edges,
// keep-aspect, the intensity range by the scaling modes, and the cells.
#include "gs_image.h"

#include <algorithm>
#include <cmath>

#include "gs_annotation.h"
#include "gs_axes.h"
#include "gs_colour_bar.h"
#include "gs_colours.h"
#include "gs_curve_style.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_markers.h"
#include "gs_xygraph.h"
#include "io.h"
#include "ma.h"
#include "ov.h"
#include "internal/gs_page_region.h"

namespace {

// The region checks of the display routines.  STRICT (the image routines)
// also refuses a region one pixel wide or high.
bool bad_display_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, bool strict, int& status, const char* position) {
  // The tests run from the declared sizes to the ranges and stop at the first hit, so one code is
  // reported even when several things are wrong. A region with xstrelm = xendelm = 3 passes when
  // STRICT is false and gives code 5 when it is true.
  int code = 0;
  if (xmaxdat <= 0)
    code = 1;
  else if (ymaxdat <= 0)
    code = 2;
  else if (xendelm > xmaxdat || xstrelm <= 0 || xstrelm > xendelm ||
           (strict && xstrelm == xendelm))
    code = 5;
  else if (yendelm > ymaxdat || ystrelm <= 0 || ystrelm > yendelm ||
           (strict && ystrelm == yendelm))
    code = 6;
  if (code == 0) return false;
  st_set(status, kGsBase + code, position);
  return true;
}

// The lowest positive BIN by BIN block mean of the region (blocks as the
// range routines form them); false when no block mean is positive.
bool lowest_positive(int xmaxdat, const float data[], int xstrelm, int ystrelm, int xendelm,
                     int yendelm, int bin, float& lowest) {
  // Integer division drops an incomplete block at the upper end: 10 pixels with BIN 3 make 3
  // blocks, and the tenth pixel is not looked at. BIN must not be zero here; decide_range calls
  // this only while the status is still good after the range routine has been given the same BIN.
  const int xblocks = (xendelm - xstrelm + 1) / bin, yblocks = (yendelm - ystrelm + 1) / bin;
  const double divisor = static_cast<double>(bin) * bin;
  bool found = false;
  for (int j = 0; j < yblocks; ++j)
    for (int i = 0; i < xblocks; ++i) {
      // The sum is kept in double so that many small values added to a large one are not rounded
      // away; only the finished mean goes back to float.
      double sum = 0.0;
      for (int y = ystrelm + j * bin; y < ystrelm + (j + 1) * bin; ++y)
        for (int x = xstrelm + i * bin; x < xstrelm + (i + 1) * bin; ++x)
          sum += data[ma_index(x, y, xmaxdat)];
      const float mean = static_cast<float>(sum / divisor);
      // FOUND lets the first positive mean in without a starting value for LOWEST, which stays
      // untouched when the result is false. Zero, negative and NaN means fail the first test.
      if (mean > 0.0f && (!found || mean < lowest)) {
        lowest = mean;
        found = true;
      }
    }
  return found;
}

// The intensity range by MODE over BIN by BIN block means; true when the
// user's limits exclude the data (the warning written, the range repaired).
// On a logarithmic scale a minimum taken from the data is that of the
// positive data: empty (zero) bins, which the scale cannot show, do not
// stretch it down to its floor.
bool decide_range(int xmaxdat, int ymaxdat, const float data[], int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int bin, int mode, float& z_min, float& z_max,
                  int& status) {
  // Each case fills only the limits the user does not fix, so Z_MIN and Z_MAX are input as well as
  // output: the limit that is not computed must already hold the user's value.
  switch (mode) {
    case kGsScaleAutomatic:
      MA_REBINMINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, bin, z_min,
                     z_max, status);
      break;
    case kGsScaleUserMinimum:
      MA_REBINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, bin, z_max,
                  status);
      break;
    case kGsScaleUserMaximum:
      MA_REBINMIN(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, bin, z_min,
                  status);
      break;
    case kGsScaleWeakPeaks:
      // This routine takes no block size, so in weak-peak mode the range does not depend on BIN.
      MA_DIFZSCALE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, z_min, z_max,
                   status);
      break;
    default:  // user limits, or a mode without rule: both kept
      break;
  }
  // Only a minimum that was taken from the data may be replaced; one set by the user stays as it
  // is. The negated comparison lets NaN through as well as zero and negative values. With block
  // means 0, 0, 5 and 200 in automatic mode on a logarithmic scale, Z_MIN goes from 0 to 5.
  if (status == kStatusGood && (mode == kGsScaleAutomatic || mode == kGsScaleUserMaximum) &&
      !(z_min > 0.0f)) {
    bool log = false;
    OV_INQ_LOGZSCALING(log, status);
    float positive = 0.0f;
    // A user maximum below all positive data keeps the range it had.
    if (log && lowest_positive(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, positive) &&
        (mode == kGsScaleAutomatic || positive < z_max))
      z_min = positive;
  }
  // Automatic mode leaves here even when both limits are equal, as for a constant image, because
  // no user limit can be at fault. A bad status also gives false, so false alone does not mean
  // that the range is usable.
  if (status != kStatusGood || mode == kGsScaleAutomatic || z_min < z_max) return false;
  // The limit that gives way depends on the mode. In mode 2 a user minimum of 5000 over data
  // reaching 300 becomes -700; in the other modes that get here Z_MIN stays and Z_MAX moves, so 50
  // and 20 become 50 and 1050.
  if (mode == kGsScaleUserMinimum) {
    IO_WRITE("WARNING: The maximum data value is less than the user input minimum", status);
    z_min = z_max - 1000.0f;
  } else {
    IO_WRITE("WARNING: The minimum data value is greater than the user input maximum", status);
    z_max = z_min + 1000.0f;
  }
  IO_WRITE("         Z-value (intensity)", status);
  IO_WRITE("         Use \"Z-SCALE\" to change values or scaling mode", status);
  return true;
}

// A one-element mask for the routines that draw without one.
constexpr std::uint8_t kNoMask[1] = {0};

// Copies the column DATA(XSTRELM, YSTRELM ... YENDELM) into WORK at the same
// element positions.
void copy_column(int xmaxdat, const float data[], int xstrelm, int ystrelm, int yendelm,
                 float work[]) {
  // Keeping the element positions lets WORK be read with the same index range as the Y axis array.
  // For rows 5 to 8 only work[4] to work[7] are written, and the elements before them stay unset.
  for (int y = ystrelm; y <= yendelm; ++y) work[y - 1] = data[ma_index(xstrelm, y, xmaxdat)];
}

// Marks the masked points of the row just drawn as a graph with markers of
// curve slot 1 in the mask colour (at the logarithm of the value when LOG).
void mark_masked_row(int xmaxdat, const float data[], const std::uint8_t mask[],
                     const float xaxis[], int xstrelm, int ystrelm, int xendelm, bool log,
                     int& status) {
  int mask_colour = 0, type = 0, colour = 0;
  float size = 0.0f;
  // Curve slot 1 is borrowed: its marker type, colour and size are read first, only the colour is
  // exchanged for drawing, and the old colour is put back at the end.
  GS_INQ_MASKCOLOUR(mask_colour, status);
  GS_INQ_CURVEMARKERS(1, type, colour, size, status);
  GS_SET_CURVEMARKERS(1, type, mask_colour, size, status);
  if (status != kStatusGood) return;
  for (int x = xstrelm; x <= xendelm; ++x) {
    const std::size_t k = ma_index(x, ystrelm, xmaxdat);
    if ((mask[k] & 1u) == 0) continue;
    float px = xaxis[x - 1];
    float py = data[k];
    // The graph's value axis is logarithmic here, so the marker has to sit at the power of ten:
    // 1000 is marked at 3. The floor of 1.0e-30 puts zero and negative values at -30 instead of
    // passing them to a logarithm that has no finite result.
    if (log) py = std::log10(std::max(py, 1.0e-30f));
    GS_MARKERS(1, 1, 1, &px, &py, 1, status);
  }
  // A fresh status is used so that the slot gets its colour back after a failed marker too, while
  // the first error stays in STATUS for the caller.
  int s = ST_GOOD();
  GS_SET_CURVEMARKERS(1, type, colour, size, s);
}

// The graph of a region one pixel high (a row against X) or one pixel wide
// (a column against Y), its value axis logarithmic exactly when images are
// scaled logarithmically.  With MASK_DATA a row's masked points are marked.
void profile_graph(bool mask_data, int xmaxdat, const float data[], const std::uint8_t mask[],
                   const float xaxis[], const float yaxis[], int xstrelm, int ystrelm,
                   int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, int& status) {
  bool log = false, x_linear = true, y_linear = true;
  OV_INQ_LOGZSCALING(log, status);
  GS_INQ_AXESLOGLIN(x_linear, y_linear, status);
  // Only the flag of the value axis is changed; the other axis keeps the user's setting. The old
  // flags were read just before, because the last lines of this function need them.
  GS_SET_AXESLOGLIN(x_linear, !log, status);
  if (status != kStatusGood) return;
  // A region of a single pixel has no X extent either and therefore takes the column branch.
  if (xendelm > xstrelm) {
    // X runs fastest, so a row is contiguous and needs no copy. The pointer goes to element 1 of
    // the row, not to XSTRELM, so that element x of the row and of the X axis share one index.
    GS_XYSGRAPH(xmaxdat, xstrelm, xendelm, xaxis, data + ma_index(1, ystrelm, xmaxdat), title,
                xlabel, zlabel, status);
    if (mask_data && mask != nullptr)
      mark_masked_row(xmaxdat, data, mask, xaxis, xstrelm, ystrelm, xendelm, log, status);
  } else {
    // Neighbouring values of a column lie XMAXDAT elements apart, so they are gathered in a work
    // array first. Its length is YENDELM and not the height of the region, since copy_column keeps
    // the element positions.
    void* address = nullptr;
    IO_MALLOC(sizeof(float) * static_cast<std::size_t>(yendelm), address, status);
    if (status == kStatusGood) {
      auto* work = static_cast<float*>(address);
      copy_column(xmaxdat, data, xstrelm, ystrelm, yendelm, work);
      GS_XYSGRAPH(yendelm, ystrelm, yendelm, yaxis, work, title, ylabel, zlabel, status);
      // The work array is released under its own status, so an error from the graph neither
      // prevents the release nor is overwritten by it.
      int s = ST_GOOD();
      IO_FREE(address, s);
    }
  }
  // The caller's axis flags come back whatever happened.
  int s = ST_GOOD();
  GS_SET_AXESLOGLIN(x_linear, y_linear, s);
}

}  // namespace

// The shape of the region picks the display, so the check runs with STRICT false: 1 to 100 by 7 to
// 7 is valid here and becomes a row graph. A region of at least two pixels each way also passes
// the stricter check of the image routine.
void GS_PLOT(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
             const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
             std::string_view title, std::string_view xlabel, std::string_view ylabel,
             std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine GS_PLOT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_display_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, false, status,
                         kPos))
    return;
  if (xendelm > xstrelm && yendelm > ystrelm) {
    GS_2DIMAGE(xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, title,
               xlabel, ylabel, zlabel, status);
    return;
  }
  profile_graph(false, xmaxdat, data, kNoMask, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm,
                title, xlabel, ylabel, zlabel, status);
}

// Follows the same path as GS_PLOT but carries MASK_DATA and the mask along. A null mask is
// tolerated only for the graphs, where profile_graph tests the pointer; the image path hands it on
// as it is.
void GS_MPLOT(bool mask_data, int xmaxdat, int ymaxdat, const float data[],
              const std::uint8_t mask[], const float xaxis[], const float yaxis[], int xstrelm,
              int ystrelm, int xendelm, int yendelm, std::string_view title,
              std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
              int& status) {
  constexpr const char* kPos = "Subroutine GS_MPLOT V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_display_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, false, status,
                         kPos))
    return;
  if (xendelm > xstrelm && yendelm > ystrelm) {
    GS_2DMIMAGE(mask_data, xmaxdat, ymaxdat, data, mask, xaxis, yaxis, xstrelm, ystrelm, xendelm,
                yendelm, title, xlabel, ylabel, zlabel, status);
    return;
  }
  profile_graph(mask_data, xmaxdat, data, mask, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm,
                title, xlabel, ylabel, zlabel, status);
}

void GS_2DIMAGE(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                std::string_view title, std::string_view xlabel, std::string_view ylabel,
                std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine GS_2DIMAGE V0.8 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_display_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, status,
                         kPos))
    return;
  // kNoMask has a single element, so MASK_DATA must stay false with it: indexing it by pixel would
  // run past its end.
  GS_2DMIMAGE(false, xmaxdat, ymaxdat, data, kNoMask, xaxis, yaxis, xstrelm, ystrelm, xendelm,
              yendelm, title, xlabel, ylabel, zlabel, status);
}

void GS_2DMIMAGE(bool mask_data, int xmaxdat, int ymaxdat, const float data[],
                 const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                 int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                 std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                 int& status) {
  constexpr const char* kPos = "Subroutine GS_2DMIMAGE V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_display_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, status,
                         kPos))
    return;
  const int nx = xendelm - xstrelm + 1;
  const int ny = yendelm - ystrelm + 1;

  int mode = 0;
  float z_min = 0.0f, z_max = 0.0f;
  // Z_MIN and Z_MAX start as the stored limits, which modes 1 to 3 need, and are changed in place
  // by the cell routine. MODE is passed through unchanged.
  GS_INQ_IMAGESCALE(mode, z_min, z_max, status);

  // The axis arrays hold pixel centres, while the cells need outer borders: centres 10, 12 and 14
  // give edges 9 and 15. The same four edges go into all three settings below, so that cells, axes
  // and data window agree.
  GsRegion edges;
  gs_pixel_edges(xaxis, xstrelm, xendelm, edges.XMIN, edges.XMAX);
  gs_pixel_edges(yaxis, ystrelm, yendelm, edges.YMIN, edges.YMAX);
  GS_SET_IDR(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);
  GS_SET_DDDR(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);
  OV_DATAWINDOW(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);

  GsRegion page;
  GS_INQ_GPP(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);
  bool aspect = false;
  GS_INQ_IASPECT(aspect, status);
  if (status != kStatusGood) return;
  // The shape is taken from the pixel counts and not from the axis ranges, so differing X and Y
  // spacings do not enter into it.
  gs_set_graph_page(page, ylabel, gs_aspect_shape(aspect, nx, ny), status);

  // The order is that of painting: the background comes before the cells and the frame and grid
  // after them, otherwise the later layer would cover the earlier one.
  GS_BACKGROUND(status);
  GS_2DMCELLARRAY(mask_data, xmaxdat, ymaxdat, data, mask, xstrelm, ystrelm, xendelm, yendelm,
                  mode, z_min, z_max, status);
  GS_AXISFRAME(status);
  GS_GRID(status);
  GS_TITLE(title, status);
  GS_XLABEL(xlabel, status);
  // The colour bar has to follow the cells, because only GS_2DMCELLARRAY settles the Z_MIN and
  // Z_MAX that it shows.
  GS_LUTSCALE(z_min, z_max, 0, zlabel, status);
  GS_ATEXT(status);
  GS_ARROWS(status);
  GS_ALABELS(status);
  GS_YLABEL(ylabel, status);
  // A repaired range is stored too. In mode 1 with limits 500 and 100 the first call warns, draws
  // no cells and stores 500 and 1500, which the next image then uses.
  GS_SET_IMAGESCALE(mode, z_min, z_max, status);
}

void GS_2DMCELLARRAY(bool mask_data, int xmaxdat, int ymaxdat, const float data[],
                     const std::uint8_t mask[], int xstrelm, int ystrelm, int xendelm,
                     int yendelm, int mode, float& z_min, float& z_max, int& status) {
  constexpr const char* kPos = "Subroutine GS_2DMCELLARRAY V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_display_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, status,
                         kPos))
    return;
  GsRegion idr;
  GS_INQ_IDR(idr.XMIN, idr.YMIN, idr.XMAX, idr.YMAX, status);
  int mask_colour = 0;
  GS_INQ_MASKCOLOUR(mask_colour, status);
  if (status != kStatusGood) return;
  // With blocks of 1 the range comes from the single pixels. When the limits exclude the data no
  // cells are drawn, yet the status stays good and the repaired range goes back to the caller.
  if (decide_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, 1, mode, z_min,
                   z_max, status))
    return;
  OV_RMASKCELLARRAY(mask_data, idr.XMIN, idr.YMIN, idr.XMAX, idr.YMAX, xmaxdat, ymaxdat, xstrelm,
                    ystrelm, xendelm - xstrelm + 1, yendelm - ystrelm + 1, data, mask, z_min,
                    z_max, gs_colour_index(mask_colour), status);
}

void GS_CAL_ZRANGE(int xmaxdat, int ymaxdat, const float data[], int xstrelm, int ystrelm,
                   int xendelm, int yendelm, int bin, int mode, float& z_min, float& z_max,
                   int& status) {
  constexpr const char* kPos = "Subroutine GS_CAL_ZRANGE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_display_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, status,
                         kPos))
    return;
  // The result is dropped, so a caller learns of excluded limits only from the written warning and
  // the changed values.
  decide_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, mode, z_min,
               z_max, status);
}

void GS_2DCELLARRAY(int xmaxdat, int ymaxdat, const float data[], int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int mode, float& z_min, float& z_max,
                    int& status) {
  constexpr const char* kPos = "Subroutine GS_2DCELLARRAY V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (bad_display_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, status,
                         kPos))
    return;
  GsRegion idr;
  GS_INQ_IDR(idr.XMIN, idr.YMIN, idr.XMAX, idr.YMAX, status);
  // Unlike GS_2DMCELLARRAY, this routine goes on after limits that exclude the data and draws with
  // the repaired range: a user minimum of 500 over data reaching 200 leaves here as -800 to 200.
  GS_CAL_ZRANGE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, 1, mode, z_min,
                z_max, status);
  bool log = false;
  OV_INQ_LOGZSCALING(log, status);
  if (status != kStatusGood) return;
  // Automatic mode can deliver two equal limits, for instance 7 and 7 for a constant image.
  // Widening in place before the drawing makes the returned values those that were drawn with.
  ov_widen_range(log, z_min, z_max, z_min, z_max);
  OV_REALCELLARRAY(idr.XMIN, idr.YMIN, idr.XMAX, idr.YMAX, xmaxdat, ymaxdat, xstrelm, ystrelm,
                   xendelm - xstrelm + 1, yendelm - ystrelm + 1, data, z_min, z_max, status);
}
