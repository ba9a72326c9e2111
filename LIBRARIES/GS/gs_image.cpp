// Image display: image or graph by the region's shape, the pixel edges,
// keep-aspect, the intensity range by the scaling modes, and the cells.
#include "gs_image.h"

#include "gs_axes.h"
#include "gs_colour_bar.h"
#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

namespace {

// The region checks of the display routines.  STRICT (the image routines)
// also refuses a region one pixel wide or high.
bool bad_display_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, bool strict, int& status, const char* position) {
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

// The data coordinates of the outer edges of pixels STR to END (STR below
// END) whose centres are AXIS(1...): half the first spacing before the
// first centre and half the last spacing beyond the last.
void pixel_edges(const float axis[], int str, int end, float& low, float& high) {
  const float first = axis[str - 1], second = axis[str];
  const float last = axis[end - 1], before_last = axis[end - 2];
  low = first - 0.5f * (second - first);
  high = last + 0.5f * (last - before_last);
}

// The graph page position narrowed so that NX by NY pixels are square on
// the page, centred where it was.
GsRegion keep_aspect(GsRegion page, int nx, int ny) {
  const float ratio = (static_cast<float>(ny) / (page.YMAX - page.YMIN)) /
                      (static_cast<float>(nx) / (page.XMAX - page.XMIN));
  if (ratio >= 1.0f) {
    const float centre = (page.XMAX + page.XMIN) / 2.0f;
    const float half = (page.XMAX - page.XMIN) / 2.0f / ratio;
    page.XMIN = centre - half;
    page.XMAX = centre + half;
  } else {
    const float centre = (page.YMAX + page.YMIN) / 2.0f;
    const float half = (page.YMAX - page.YMIN) / 2.0f * ratio;
    page.YMIN = centre - half;
    page.YMAX = centre + half;
  }
  return page;
}

// The intensity range by MODE over BIN by BIN block means; true when the
// user's limits exclude the data (the warning written, the range repaired).
bool decide_range(int xmaxdat, int ymaxdat, const float data[], int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int bin, int mode, float& z_min, float& z_max,
                  int& status) {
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
      MA_DIFZSCALE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, z_min, z_max,
                   status);
      break;
    default:  // user limits, or a mode without rule: both kept
      break;
  }
  if (status != kStatusGood || mode == kGsScaleAutomatic || z_min < z_max) return false;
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

}  // namespace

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
}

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
  GS_INQ_IMAGESCALE(mode, z_min, z_max, status);

  GsRegion edges;
  pixel_edges(xaxis, xstrelm, xendelm, edges.XMIN, edges.XMAX);
  pixel_edges(yaxis, ystrelm, yendelm, edges.YMIN, edges.YMAX);
  GS_SET_IDR(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);
  GS_SET_DDDR(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);
  OV_DATAWINDOW(edges.XMIN, edges.YMIN, edges.XMAX, edges.YMAX, status);

  GsRegion page;
  GS_INQ_GPP(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);
  bool aspect = false;
  GS_INQ_IASPECT(aspect, status);
  if (status != kStatusGood) return;
  if (aspect) page = keep_aspect(page, nx, ny);
  GS_SET_DGPP(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);
  OV_VIEWPORT(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);

  GS_2DMCELLARRAY(mask_data, xmaxdat, ymaxdat, data, mask, xstrelm, ystrelm, xendelm, yendelm,
                  mode, z_min, z_max, status);
  GS_AXISFRAME(status);
  GS_GRID(status);
  (void)title;
  (void)xlabel;
  (void)ylabel;
  GS_LUTSCALE(z_min, z_max, 0, zlabel, status);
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
  GS_CAL_ZRANGE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, 1, mode, z_min,
                z_max, status);
  bool log = false;
  OV_INQ_LOGZSCALING(log, status);
  if (status != kStatusGood) return;
  ov_widen_range(log, z_min, z_max, z_min, z_max);
  OV_REALCELLARRAY(idr.XMIN, idr.YMIN, idr.XMAX, idr.YMAX, xmaxdat, ymaxdat, xstrelm, ystrelm,
                   xendelm - xstrelm + 1, yendelm - ystrelm + 1, data, z_min, z_max, status);
}
