// The picture of one row of a multiple 1-D fit: data, model and features
// above, residuals below, the fit's report lines beside or below.

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_nusk.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"
#include "ov.h"

namespace {

constexpr const char* kPos = "Subroutine KYT_NUSKDISPLAY V0.4 ";
constexpr int kBlue = 5;

// The graph settings the picture changes, as they were before it.
struct SavedGraphSettings {
  float gx1 = 0, gy1 = 0, gx2 = 1, gy2 = 1;
  bool line = false, markers = false, errors = false;
  int marker_type = 1, marker_colour = 1;
  float marker_size = 1.0f;
  int v_type = 1, v_colour = 1, v_small_ticks = 0;
  float v_width = 1, v_large = 0, v_small = 0;
  bool auto_xmin = true, auto_ymin = true, auto_xmax = true, auto_ymax = true;
  float dxmin = 0, dymin = 0, dxmax = 1, dymax = 1;
  bool x_bars = false, y_bars = false;
  bool fill = false;
  int fill_colour = 0;

  void save(int& status) {
    GS_INQ_GPP(gx1, gy1, gx2, gy2, status);
    GS_INQ_CURVESTYLE(1, line, markers, errors, status);
    GS_INQ_CURVEMARKERS(1, marker_type, marker_colour, marker_size, status);
    GS_INQ_VAXESSTYLE(v_type, v_width, v_colour, v_large, v_small, v_small_ticks, status);
    GS_INQ_AUTODDR(auto_xmin, auto_ymin, auto_xmax, auto_ymax, status);
    GS_INQ_DDR(dxmin, dymin, dxmax, dymax, status);
    GS_INQ_ERRORBARS(x_bars, y_bars, status);
    GS_INQ_BACKGROUND(fill, fill_colour, status);
  }
  // Everything back, whatever STATUS is.
  void restore() const {
    int s = kStatusGood;
    GS_SET_VAXESSTYLE(v_type, v_width, v_colour, v_large, v_small, v_small_ticks, s);
    s = kStatusGood;
    GS_SET_AUTODDR(auto_xmin, auto_ymin, auto_xmax, auto_ymax, s);
    GS_SET_DDR(dxmin, dymin, dxmax, dymax, s);
    GS_SET_ERRORBARS(x_bars, y_bars, s);
    GS_SET_BACKGROUND(fill, fill_colour, s);
    s = kStatusGood;
    GS_SET_CURVEMARKERS(1, marker_type, marker_colour, marker_size, s);
    GS_SET_CURVESTYLE(1, line, markers, errors, s);
    s = kStatusGood;
    GS_SET_GPP(gx1, gy1, gx2, gy2, s);
  }
};

// A marker in the mask colour at each masked element of FIRST..LAST of
// VALUES (log10 of at least 1e-30 on a logarithmic Y axis).
void mark_masked(const KytNuskRowPicture& p, const float* values, int first, int last,
                 bool y_linear, const SavedGraphSettings& saved, int& status) {
  int mask_colour = 0;
  GS_INQ_MASKCOLOUR(mask_colour, status);
  GS_SET_CURVEMARKERS(1, saved.marker_type, mask_colour, saved.marker_size, status);
  for (int i = first; i <= last && status == kStatusGood; ++i) {
    if (p.mask[i - 1] == 0) continue;
    float x = p.x_axis[i - 1];
    float y = y_linear ? values[i - 1] : std::log10(std::max(values[i - 1], 1e-30f));
    GS_MARKERS(1, 1, 1, &x, &y, 1, status);
  }
  GS_SET_CURVEMARKERS(1, saved.marker_type, saved.marker_colour, saved.marker_size, status);
}

// One curve FIRST..LAST of Y against the X axis, with Y error bars DEV when
// given.
void graph(const KytNuskRowPicture& p, int first, int last, const float* y, const float* dev,
           const std::string& title, const std::string& xlabel, const std::string& ylabel,
           int& status) {
  if (dev == nullptr)
    return GS_XYSGRAPH(p.xmaxdat, first, last, p.x_axis, y, title, xlabel, ylabel, status);
  GS_XYEGRAPH(p.xmaxdat, 1, 1, &first, &last, p.x_axis, y, dev, dev, dev, dev, title, xlabel,
              ylabel, status);
}

// The fit's report lines, where the menu leaves them in view: below the
// graph down to the top of the menu when the menu lies under the graph,
// else beside the graph up to the menu when it stands at the side (on a
// landscape page).
void draw_text(const KytNuskRowPicture& p, float gx1, float gy1, float gx2, int& status) {
  const int n = p.num_text;
  if (n < 1 || status != kStatusGood) return;
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  GsRegion menu;
  GS_INQ_MENUREGION(menu.XMIN, menu.YMIN, menu.XMAX, menu.YMAX, status);
  if (status != kStatusGood) return;
  const std::span<const std::string> lines(p.text, static_cast<std::size_t>(n));
  // The lines hang from their places, the last reaching a little below the
  // region: a margin keeps it off the menu.
  const float top = 0.8f * gy1;
  const bool menu_below = menu.YMAX <= gy1 && menu.XMIN < std::max(gx2, 0.6571f);
  const float bottom = menu_below ? std::max(menu.YMAX, 0.0f) + 0.01f : 0.0f;
  const bool room_below = gy1 >= 0.2f && top - bottom >= 0.05f;
  const float left = 1.05f * gx2;
  const float right = menu.XMIN >= gx2 && menu.YMIN < 0.7071f ? std::min(menu.XMIN, 1.0f) : 1.0f;
  OV_UNITYTRANSFORM(true, status);
  if (room_below && n <= 12) {
    GS_TEXT(n, n, lines, gx1, bottom, gx2, top, status);
  } else if (room_below && n <= 24) {
    const int half = (n + 1) / 2;
    GS_TEXT(half, half, lines.first(half), 0.05f, bottom, 0.3335f, top, status);
    GS_TEXT(n - half, n - half, lines.subspan(half), 0.3735f, bottom, 0.6571f, top, status);
  } else if (n <= 40 && gx2 <= 0.8f && gs_landscape(format) && right > left) {
    GS_TEXT(n, n, lines, left, 0.0f, right, 0.7071f, status);
  }
  int s = kStatusGood;
  OV_UNITYTRANSFORM(false, s);
}

}  // namespace

void KYT_NUSKDISPLAY(const KytNuskRowPicture& p, const KytNuskModel& model, int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (p.xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (p.xendelm > p.xmaxdat || p.xstrelm < 1 || p.xstrelm > p.xendelm ||
      model.num_parameters > KytNuskModel::kMaxParameters || model.num_parameters < 0)
    return st_set(status, kKytBase + 5, kPos);
  // Residuals, features and model over the part of the display region fitted.
  const int lo = std::max(p.xstrelm, p.fit_start), hi = std::min(p.xendelm, p.fit_end);
  if (lo > hi || p.num_text < 0) return st_set(status, kKytBase + 5, kPos);

  std::vector<float> work(static_cast<std::size_t>(p.xmaxdat), 0.0f);
  std::vector<float> dev;
  SavedGraphSettings saved;
  saved.save(status);
  if (status != kStatusGood) return;
  const float gx1 = saved.gx1, gy1 = saved.gy1, gx2 = saved.gx2, gy2 = saved.gy2;
  GS_SET_CURVESTYLE(1, false, true, true, status);
  bool x_linear = true, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);

  for (int i = lo; i <= hi; ++i) work[i - 1] = p.data[i - 1] - p.model[i - 1];

  // The residuals, below, on their own scale; X fixed to the display region.
  GS_SET_GPP(gx1, gy1, gx2, gy1 + 0.2f * (gy2 - gy1), status);
  GS_SET_VAXESSTYLE(saved.v_type, saved.v_width, saved.v_colour, saved.v_large, saved.v_small, 0,
                    status);
  const float x_first = p.x_axis[p.xstrelm - 1], x_last = p.x_axis[p.xendelm - 1];
  const float d = 0.05f * (x_last - x_first);
  const float xmin = saved.auto_xmin ? x_first - d : saved.dxmin;
  const float xmax = saved.auto_xmax ? x_last + d : saved.dxmax;
  GS_SET_AUTODDR(false, true, false, true, status);
  GS_SET_DDR(xmin, saved.dymin, xmax, saved.dymax, status);
  if (p.variances_exist) {
    dev.assign(static_cast<std::size_t>(p.xmaxdat), 0.0f);
    std::copy(p.variances + (p.xstrelm - 1), p.variances + p.xendelm, dev.data() + (p.xstrelm - 1));
    int domain = 0;
    MA_POWER(p.xmaxdat, 1, p.xstrelm, 1, p.xendelm, 1, 0.5f, dev.data(), domain, status);
    if (domain != 0 || status != kStatusGood) {
      IO_WRITE("WARNING: Problem with variance values", status);
      saved.restore();
      return;
    }
    GS_SET_ERRORBARS(false, true, status);
  }
  graph(p, lo, hi, work.data(), p.variances_exist ? dev.data() : nullptr, "", p.xlabel,
        p.variances_exist ? "Residuals" : "Residuals ", status);
  mark_masked(p, work.data(), lo, hi, y_linear, saved, status);
  {
    int s = kStatusGood;
    GS_SET_VAXESSTYLE(saved.v_type, saved.v_width, saved.v_colour, saved.v_large, saved.v_small,
                      saved.v_small_ticks, s);
    GS_SET_AUTODDR(saved.auto_xmin, saved.auto_ymin, saved.auto_xmax, saved.auto_ymax, s);
    GS_SET_DDR(saved.dxmin, saved.dymin, saved.dxmax, saved.dymax, s);
  }

  // The data above, the lower graph left standing.
  const float upper_y1 = gy1 + 0.3f * (gy2 - gy1);
  GS_SET_GPP(gx1, upper_y1, gx2, gy2, status);
  GS_SET_BACKGROUND(false, saved.fill_colour, status);
  graph(p, p.xstrelm, p.xendelm, p.data, p.variances_exist ? dev.data() : nullptr, p.title, "",
        p.zlabel, status);
  GS_SET_ERRORBARS(saved.x_bars, saved.y_bars, status);
  mark_masked(p, p.data, p.xstrelm, p.xendelm, y_linear, saved, status);

  // Each feature dotted, the whole model solid, clipped to the upper graph.
  kyt_gs_clip_to_data(true, status);
  GS_LINESTYLE(3, 1.0f, kBlue, status);
  const KytRowModelShape& shape = model.shape;
  for (int f = 1; f <= shape.number_features && status == kStatusGood; ++f) {
    std::fill(work.begin() + (p.xstrelm - 1), work.begin() + p.xendelm, 0.0f);
    KYT_1DFEATURE(p.x_pixel_size, f, KytNuskModel::kMaxParameters, model.values.data(),
                  model.descriptors.data(), model.num_parameters, p.xmaxdat, lo, hi, shape.order,
                  shape.x_min_poly, shape.x_max_poly, p.x_axis, work.data(), status);
    OV_POLYLINE(hi - lo + 1, p.x_axis + (lo - 1), work.data() + (lo - 1), status);
  }
  GS_LINESTYLE(1, 1.0f, kBlue, status);
  OV_POLYLINE(hi - lo + 1, p.x_axis + (lo - 1), p.model + (lo - 1), status);
  {
    int s = kStatusGood;
    kyt_gs_clip_to_data(false, s);
  }

  // Settings back; later clicks are read against the upper graph.
  saved.restore();
  {
    int s = kStatusGood;
    GS_SET_DGPP(gx1, upper_y1, gx2, gy2, s);
  }
  draw_text(p, gx1, gy1, gx2, status);
}
