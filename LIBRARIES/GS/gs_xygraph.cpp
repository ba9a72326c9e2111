// X/Y graphs: the whole graph, its data display region, its curves, and the
// background of every picture.
#include "gs_xygraph.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "gs_annotation.h"
#include "gs_axes.h"
#include "gs_curve_lines.h"
#include "gs_curve_style.h"
#include "gs_graph_style.h"
#include "gs_markers.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "io.h"
#include "ov.h"

namespace {

constexpr float kLogFloor = 1.0e-30f;  // drawn at -30 on a logarithmic axis
constexpr int kPointsPerPiece = 20;

// The column of curve C (1-based) in an array of first dimension MAX_DAT.
template <class T>
T* column(T* array, int max_dat, int curve) {
  return array + static_cast<std::ptrdiff_t>(curve - 1) * max_dat;
}

// True when every curve range of 1 to NUM_CURVES lies in 1 to MAX_DAT
// (not asked when NUM_CURVES itself is out of range).
bool ranges_good(int max_dat, int max_curves, int num_curves, const int str_elm[],
                 const int end_elm[]) {
  if (num_curves < 0 || num_curves > max_curves) return true;
  bool good = true;
  for (int c = 0; c < num_curves; ++c)
    if (str_elm[c] > end_elm[c] || str_elm[c] < 1 || end_elm[c] > max_dat) good = false;
  return good;
}

// The six work arrays of the graph, taken from IO_MALLOC and always
// returned, whatever the status when the graph ends.
class WorkArrays {
 public:
  WorkArrays(std::size_t elements, int& status) {
    for (float*& block : blocks_) {
      void* address = nullptr;
      IO_MALLOC(elements * sizeof(float), address, status);
      if (status != kStatusGood) return;
      block = static_cast<float*>(address);
      std::fill(block, block + elements, 0.0f);
    }
  }
  ~WorkArrays() {
    for (float*& block : blocks_) {
      if (block == nullptr) continue;
      int local = kStatusGood;
      void* address = block;
      IO_FREE(address, local);
      block = nullptr;
    }
  }
  WorkArrays(const WorkArrays&) = delete;
  WorkArrays& operator=(const WorkArrays&) = delete;
  float* x() const { return blocks_[0]; }
  float* y() const { return blocks_[1]; }
  float* x_low() const { return blocks_[2]; }
  float* x_high() const { return blocks_[3]; }
  float* y_low() const { return blocks_[4]; }
  float* y_high() const { return blocks_[5]; }

 private:
  float* blocks_[6] = {};
};

float log_of(float v) { return std::log10(std::max(v, kLogFloor)); }

// One axis of the curves into the work arrays: copied, or logarithms with
// the errors as distances on the logarithmic scale.
void fill_axis(int max_dat, int num_curves, const int str_elm[], const int end_elm[],
               const float v[], const float low[], const float high[], bool is_linear,
               bool errors, int work_max_dat, float work_v[], float work_low[],
               float work_high[]) {
  for (int c = 1; c <= num_curves; ++c) {
    const float* src = column(v, max_dat, c);
    float* dst = column(work_v, work_max_dat, c);
    for (int i = str_elm[c - 1] - 1; i < end_elm[c - 1]; ++i) {
      const float value = src[i];
      if (is_linear) {
        dst[i] = value;
        if (errors) {
          column(work_low, work_max_dat, c)[i] = column(low, max_dat, c)[i];
          column(work_high, work_max_dat, c)[i] = column(high, max_dat, c)[i];
        }
      } else {
        const float lv = log_of(value);
        dst[i] = lv;
        if (errors) {
          column(work_low, work_max_dat, c)[i] = lv - log_of(value - column(low, max_dat, c)[i]);
          column(work_high, work_max_dat, c)[i] =
              log_of(value + column(high, max_dat, c)[i]) - lv;
        }
      }
    }
  }
}

// Fills the work arrays (first dimension WORK_MAX_DAT) from the caller's.
void GS_SUBXYEGRAPH(int max_dat, int num_curves, const int str_elm[], const int end_elm[],
                    const float x[], const float y[], const float x_err_low[],
                    const float x_err_high[], const float y_err_low[],
                    const float y_err_high[], int work_max_dat, const WorkArrays& work,
                    int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_SUBXYEGRAPH))) return;
  bool x_linear = true, y_linear = true, x_errors = false, y_errors = false;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  GS_INQ_ERRORBARS(x_errors, y_errors, status);
  fill_axis(max_dat, num_curves, str_elm, end_elm, x, x_err_low, x_err_high, x_linear,
            x_errors, work_max_dat, work.x(), work.x_low(), work.x_high());
  fill_axis(max_dat, num_curves, str_elm, end_elm, y, y_err_low, y_err_high, y_linear,
            y_errors, work_max_dat, work.y(), work.y_low(), work.y_high());
}

// Lowest and highest of V - LOW and V + HIGH (or of V without errors) over
// every curve.  On a logarithmic axis (LOGARITHMIC) the values held at the
// floor stand for zero or negative data, which the axis cannot show: the
// range is that of the positive data (a low error end at the floor gives way
// to the value itself), and only data with nothing positive keep the floor.
void scan_limits(int max_dat, int num_curves, const int str_elm[], const int end_elm[],
                 const float v[], const float low[], const float high[], bool errors,
                 bool logarithmic, float& lowest, float& highest) {
  const float floor = std::log10(kLogFloor);
  const auto scan = [&](bool positive_only) {
    lowest = 1.7e38f;
    highest = -1.7e38f;
    for (int c = 1; c <= num_curves; ++c) {
      const float* col = column(v, max_dat, c);
      for (int i = str_elm[c - 1] - 1; i < end_elm[c - 1]; ++i) {
        if (positive_only && col[i] <= floor) continue;
        float lo = errors ? col[i] - column(low, max_dat, c)[i] : col[i];
        const float hi = errors ? col[i] + column(high, max_dat, c)[i] : col[i];
        if (positive_only && lo <= floor) lo = col[i];
        lowest = std::min(lowest, lo);
        highest = std::max(highest, hi);
      }
    }
  };
  scan(logarithmic);
  if (logarithmic && lowest > highest) scan(false);
  const float margin = (highest - lowest) * 0.05f;
  lowest -= margin;
  highest += margin;
}

// Writes the warning of a limit conflict on one axis and repairs it.
void repair(bool min_automatic, float& lo, float& hi, const char* axis_line, int& status) {
  if (lo < hi) return;
  if (min_automatic) {
    IO_WRITE("WARNING: The minimum data value is greater than the user input maximum", status);
    hi = lo + 1000.0f;
  } else {
    IO_WRITE("WARNING: The maximum data value is less than the user input minimum", status);
    lo = hi - 1000.0f;
  }
  IO_WRITE(axis_line, status);
}

}  // namespace

void GS_BACKGROUND(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_BACKGROUND))) return;
  bool fill = false;
  int colour = 0;
  GS_INQ_BACKGROUND(fill, colour, status);
  if (!fill) return;
  OV_CLEAR(status);
  float page_x = 0.0f, page_y = 0.0f;
  OV_INQ_MAXPC(1, page_x, page_y, status);
  // Painted a little beyond the page: the window's last pixel column (or
  // row) is only partly inside the page and would keep the old picture.
  constexpr float kBeyond = 0.01f;
  const float x1 = OV_PC2WC(true, -kBeyond, status);
  const float y1 = OV_PC2WC(false, -kBeyond, status);
  const float x2 = OV_PC2WC(true, page_x + kBeyond, status);
  const float y2 = OV_PC2WC(false, page_y + kBeyond, status);
  GS_FILLSTYLE(1, colour, status);
  GS_RECTANGLE(x1, y1, x2, y2, false, true, status);
}

void GS_XYCURVE(int max_dat, int str_elm, int end_elm, const float x[], const float y[],
                const float x_err_low[], const float x_err_high[], const float y_err_low[],
                const float y_err_high[], int curve, int& status) {
  if (!gs_accepts(GS_POSITION(GS_XYCURVE), status, {{max_dat <= 0, 1}})) return;
  bool line = false, markers = false, errors = false;
  GS_INQ_CURVESTYLE(curve, line, markers, errors, status);
  if (status != kStatusGood) return;
  // Only the elements that lie inside the arrays are drawn.
  const int first = std::max(str_elm, 1), last = std::min(end_elm, max_dat);
  if (first > last) return;
  if (line) {
    int line_type = 0, colour = 0, interpolation = 0;
    float width = 0.0f;
    bool closed = false;
    GS_INQ_CURVELINE(curve, line_type, colour, width, closed, interpolation, status);
    GS_LINESTYLE(line_type, width, colour, status);
    if (last > first) {
      if (interpolation == 0) {
        OV_POLYLINE(last - first + 1, x + (first - 1), y + (first - 1), status);
        if (closed) {
          const float ends_x[2] = {x[first - 1], x[last - 1]};
          const float ends_y[2] = {y[first - 1], y[last - 1]};
          OV_POLYLINE(2, ends_x, ends_y, status);
        }
      } else if (interpolation == 1) {
        GS_CSLINE(max_dat, x, y, first, last, closed, kPointsPerPiece, status);
      } else if (interpolation == 2) {
        GS_PMLINE(max_dat, x, y, first, last, closed, kPointsPerPiece, status);
      }
    } else if (!markers) {
      // A single point stays visible.
      GS_MARKERS(max_dat, first, last, x, y, curve, status);
    }
  }
  if (markers) GS_MARKERS(max_dat, first, last, x, y, curve, status);
  if (errors) {
    bool x_errors = false, y_errors = false;
    int box_type = 0, line_type = 0, colour = 0;
    float width = 0.0f;
    GS_INQ_ERRORBARS(x_errors, y_errors, status);
    GS_INQ_CURVEERRORS(curve, box_type, line_type, colour, width, status);
    GS_LINESTYLE(line_type, width, colour, status);
    GS_XYERRORBARS(max_dat, first, last, x, y, x_err_low, x_err_high, y_err_low, y_err_high,
                   x_errors, y_errors, box_type, status);
  }
}

void GS_XYCURVES(int max_dat, int max_curves, int num_curves, const int str_elm[],
                 const int end_elm[], const float x[], const float y[], const float x_err_low[],
                 const float x_err_high[], const float y_err_low[], const float y_err_high[],
                 int& status) {
  if (!gs_accepts(GS_POSITION(GS_XYCURVES), status, {{max_dat <= 0, 1}, {max_curves <= 0, 2}}))
    return;
  const int curves = std::min(num_curves, max_curves);
  for (int c = 1; c <= curves && status == kStatusGood; ++c) {
    const int slot = (c - 1) % kGsMaxCurves + 1;
    GS_XYCURVE(max_dat, str_elm[c - 1], end_elm[c - 1], column(x, max_dat, c),
               column(y, max_dat, c), column(x_err_low, max_dat, c),
               column(x_err_high, max_dat, c), column(y_err_low, max_dat, c),
               column(y_err_high, max_dat, c), slot, status);
  }
}

void GS_CAL_DDR(int max_dat, int max_curves, int num_curves, const int str_elm[],
                const int end_elm[], const float x[], const float y[], const float x_err_low[],
                const float x_err_high[], const float y_err_low[], const float y_err_high[],
                int& status) {
  if (!gs_accepts(GS_POSITION(GS_CAL_DDR), status,
                  {{max_dat <= 0 || max_curves <= 0, 1},
                   {num_curves < 0 || num_curves > max_curves, 14},
                   {!ranges_good(max_dat, max_curves, num_curves, str_elm, end_elm), 5}}))
    return;
  bool auto_xmin = false, auto_ymin = false, auto_xmax = false, auto_ymax = false;
  bool x_errors = false, y_errors = false, x_linear = true, y_linear = true;
  GsRegion r;
  GS_INQ_AUTODDR(auto_xmin, auto_ymin, auto_xmax, auto_ymax, status);
  GS_INQ_ERRORBARS(x_errors, y_errors, status);
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  GS_INQ_DDR(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
  if (status != kStatusGood) return;

  float x_lo = r.XMIN, x_hi = r.XMAX, y_lo = r.YMIN, y_hi = r.YMAX;
  if (auto_xmin || auto_xmax)
    scan_limits(max_dat, num_curves, str_elm, end_elm, x, x_err_low, x_err_high, x_errors,
                !x_linear, x_lo, x_hi);
  if (auto_ymin || auto_ymax)
    scan_limits(max_dat, num_curves, str_elm, end_elm, y, y_err_low, y_err_high, y_errors,
                !y_linear, y_lo, y_hi);
  if (auto_xmin) r.XMIN = x_lo;
  if (auto_xmax) r.XMAX = x_hi;
  if (auto_ymin) r.YMIN = y_lo;
  if (auto_ymax) r.YMAX = y_hi;

  // A range of (nearly) one value: the automatic ends move apart, by 0.01
  // or, for a value so large that single precision cannot hold ticks that
  // close, by a ten-thousandth of it.
  auto spread = [](bool auto_min, bool auto_max, float& lo, float& hi) {
    const float size = std::max(std::fabs(lo), std::fabs(hi));
    if (hi - lo > std::max(1.0e-5f, 1.0e-5f * size)) return;
    const float half = std::max(0.01f, 1.0e-4f * size);
    if (auto_min) lo -= half;
    if (auto_max) hi += half;
  };
  spread(auto_xmin, auto_xmax, r.XMIN, r.XMAX);
  spread(auto_ymin, auto_ymax, r.YMIN, r.YMAX);

  if (auto_xmin || auto_ymin || auto_xmax || auto_ymax) {
    repair(auto_xmin, r.XMIN, r.XMAX, "         X-value", status);
    repair(auto_ymin, r.YMIN, r.YMAX, "         Y-value", status);
    GS_SET_DDR(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
  }
  OV_DATAWINDOW(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
  OV_CLIPWINDOW(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
}

void GS_XYEGRAPH(int max_dat, int max_curves, int num_curves, const int str_elm[],
                 const int end_elm[], const float x[], const float y[], const float x_err_low[],
                 const float x_err_high[], const float y_err_low[], const float y_err_high[],
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 int& status) {
  constexpr const char* kPos = GS_POSITION(GS_XYEGRAPH);
  if (!gs_accepts(kPos, status,
                  {{max_dat <= 0, 1},
                   {max_curves <= 0, 2},
                   {num_curves < 0 || num_curves > max_curves, 6},
                   {!ranges_good(max_dat, max_curves, num_curves, str_elm, end_elm), 5}}))
    return;

  int work_max_dat = -1;
  for (int c = 0; c < num_curves; ++c) work_max_dat = std::max(work_max_dat, end_elm[c]);
  const std::size_t elements =
      num_curves > 0 ? static_cast<std::size_t>(num_curves) * static_cast<std::size_t>(work_max_dat)
                     : 0;
  const WorkArrays work(elements, status);
  if (status != kStatusGood) return;

  // Logarithmic data: the user limits of a logarithmic axis become
  // logarithms for the time of the graph.
  bool x_linear = true, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  GsRegion user;
  GS_INQ_DDR(user.XMIN, user.YMIN, user.XMAX, user.YMAX, status);
  const bool logarithmic = !x_linear || !y_linear;
  if (logarithmic && status == kStatusGood) {
    GsRegion r = user;
    if (!x_linear) {
      r.XMIN = std::log10(std::max(r.XMIN, 0.001f));
      r.XMAX = std::log10(std::max(r.XMAX, 0.001f));
    }
    if (!y_linear) {
      r.YMIN = std::log10(std::max(r.YMIN, kLogFloor));
      r.YMAX = std::log10(std::max(r.YMAX, 0.001f));
    }
    // User limits that fall on one logarithm leave nothing to draw.
    bool auto_xmin = false, auto_ymin = false, auto_xmax = false, auto_ymax = false;
    GS_INQ_AUTODDR(auto_xmin, auto_ymin, auto_xmax, auto_ymax, status);
    const bool x_collapsed = !x_linear && !auto_xmin && !auto_xmax && r.XMIN >= r.XMAX;
    const bool y_collapsed = !y_linear && !auto_ymin && !auto_ymax && r.YMIN >= r.YMAX;
    if (x_collapsed) return st_set(status, kGsBase + 13, kPos);
    if (y_collapsed) return st_set(status, kGsBase + 14, kPos);
    GS_SET_DDR(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
  }

  // What the graph changes for its own time, put back even after a fault.
  bool axes_saved = false, clipping = false;
  GsAxesStyle axes;
  auto put_back = [&] {
    int local = kStatusGood;
    if (clipping) OV_CLIP(false, local);
    local = kStatusGood;
    if (axes_saved) GS_SET_AXESSTYLE(axes.X, axes.Y, local);
    local = kStatusGood;
    if (logarithmic) GS_SET_DDR(user.XMIN, user.YMIN, user.XMAX, user.YMAX, local);
  };

  GS_SUBXYEGRAPH(max_dat, num_curves, str_elm, end_elm, x, y, x_err_low, x_err_high, y_err_low,
                 y_err_high, work_max_dat, work, status);
  GS_CAL_DDR(work_max_dat, num_curves, num_curves, str_elm, end_elm, work.x(), work.y(),
             work.x_low(), work.x_high(), work.y_low(), work.y_high(), status);
  GsRegion drawn;
  GS_INQ_DDR(drawn.XMIN, drawn.YMIN, drawn.XMAX, drawn.YMAX, status);
  GS_SET_DDDR(drawn.XMIN, drawn.YMIN, drawn.XMAX, drawn.YMAX, status);
  GsRegion page;
  GS_INQ_GPP(page.XMIN, page.YMIN, page.XMAX, page.YMAX, status);
  gs_set_graph_page(page, ylabel, nullptr, status);
  GS_BACKGROUND(status);

  // The frame with ticks inside and the opposite axes unnumbered; every
  // other picture has its ticks outside.
  GS_SET_FRAMESTYLE(true, false, true, false, status);
  GS_INQ_AXESSTYLE(axes.X, axes.Y, status);
  axes_saved = status == kStatusGood;
  GS_SET_AXESSTYLE(2, 2, status);
  GS_AXISFRAME(status);
  GS_SET_FRAMESTYLE(false, true, false, true, status);
  if (status == kStatusGood) {
    axes_saved = false;
    GS_SET_AXESSTYLE(axes.X, axes.Y, status);
  }

  // Only the curves are clipped to the data display region.
  OV_CLIP(true, status);
  clipping = status == kStatusGood;
  GS_XYCURVES(work_max_dat, num_curves, num_curves, str_elm, end_elm, work.x(), work.y(),
              work.x_low(), work.x_high(), work.y_low(), work.y_high(), status);
  if (status == kStatusGood) {
    clipping = false;
    OV_CLIP(false, status);
  }

  GS_GRID(status);
  GS_TITLE(title, status);
  GS_XLABEL(xlabel, status);
  GS_YLABEL(ylabel, status);
  GS_ATEXT(status);
  GS_KEY(num_curves, status);
  GS_ARROWS(status);
  GS_ALABELS(status);
  put_back();
}

void GS_XYGRAPH(int max_dat, int max_curves, int num_curves, const int str_elm[],
                const int end_elm[], const float x[], const float y[], std::string_view title,
                std::string_view xlabel, std::string_view ylabel, int& status) {
  if (!gs_accepts(GS_POSITION(GS_XYGRAPH), status,
                  {{max_dat <= 0 || max_curves <= 0, 1},
                   {num_curves < 0 || num_curves > max_curves, 14},
                   {!ranges_good(max_dat, max_curves, num_curves, str_elm, end_elm), 5}}))
    return;
  bool x_errors = false, y_errors = false;
  GS_INQ_ERRORBARS(x_errors, y_errors, status);
  GS_SET_ERRORBARS(false, false, status);
  // Error output is off: the placeholders are never read.
  const float none[1] = {0.0f};
  GS_XYEGRAPH(max_dat, max_curves, num_curves, str_elm, end_elm, x, y, none, none, none, none,
              title, xlabel, ylabel, status);
  int local = kStatusGood;
  GS_SET_ERRORBARS(x_errors, y_errors, local);
}

void GS_XYSGRAPH(int max_dat, int str_elm, int end_elm, const float x[], const float y[],
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 int& status) {
  if (!gs_accepts(GS_POSITION(GS_XYSGRAPH), status,
                  {{max_dat <= 0, 1}, {str_elm > end_elm || str_elm < 0 || end_elm > max_dat, 5}}))
    return;
  bool x_errors = false, y_errors = false;
  GS_INQ_ERRORBARS(x_errors, y_errors, status);
  GS_SET_ERRORBARS(false, false, status);
  const float none[1] = {0.0f};
  const int str[1] = {str_elm}, end[1] = {end_elm};
  GS_XYEGRAPH(max_dat, 1, 1, str, end, x, y, none, none, none, none, title, xlabel, ylabel,
              status);
  int local = kStatusGood;
  GS_SET_ERRORBARS(x_errors, y_errors, local);
}
