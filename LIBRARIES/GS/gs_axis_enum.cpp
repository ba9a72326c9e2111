// Numbers along linear and logarithmic axes.
#include "gs_axis_enum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gs_axes.h"
#include "gs_graph_style.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

namespace {

// World height of the numbers: the height factor times the page height
// given, divided by the Y scale.
float number_height(float factor, float page_height, int& status) {
  float xscale = 1.0f, yscale = 1.0f;
  OV_INQ_SCALING(xscale, yscale, status);
  if (yscale == 0.0f) yscale = 1.0f;
  return factor * page_height / yscale;
}

// The alignment of the numbers of an axis.
void number_alignment(bool x_axis, bool logarithmic, bool below_left, int& horizontal,
                      int& vertical) {
  if (x_axis) {
    horizontal = 2;
    vertical = below_left ? 1 : 4;
  } else {
    horizontal = below_left ? 3 : 1;
    vertical = logarithmic ? 3 : 6;
  }
}

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The text GS_EXPONT writes for EXPONENT in MODE (1 or 2).
std::string exponent_text(int mode, bool factor, float exponent, int& status) {
  bool converted = false;
  std::string number;
  if (mode == 1) {
    IO_VTOC(exponent, 5, 1, false, true, false, converted, number, status);
    return trim_right(std::string(factor ? "*10" : "10") + "E" + number);
  }
  const double value = std::pow(10.0, static_cast<double>(exponent));
  IO_VTOC(static_cast<float>(value), 8, 2, false, true, true, converted, number, status);
  return trim_right(number);
}

// How much room the numbers of an axis need along it, in world units: on a
// Y axis their height with a gap, on an X axis (horizontal numbers) their
// width with a gap.  The current text style is the numbers'.
class NumberRoom {
 public:
  NumberRoom(bool x_axis, float height, int& status) : x_axis_(x_axis), height_(height) {
    OV_INQ_SCALING(xscale_, yscale_, status);
    if (xscale_ == 0.0f) xscale_ = 1.0f;
    if (yscale_ == 0.0f) yscale_ = 1.0f;
  }
  // Half the length of TEXT along the axis, the gap included.
  float half(std::string_view text, int& status) const {
    if (!x_axis_) return 0.55f * std::fabs(height_);
    const float page_height = std::fabs(height_ * yscale_);
    float width = 0.0f;
    OV_INQ_TEXTWIDTH(SLEN(text), text, width, status);
    // Without a window to measure in, a number's characters are taken as
    // wide as 0.6 of their height.
    if (!(width > 0.0f)) width = 0.6f * page_height * static_cast<float>(SLEN(text));
    return (0.5f * width + 0.25f * page_height) / std::fabs(xscale_);
  }

 private:
  bool x_axis_;
  float height_;
  float xscale_ = 1.0f, yscale_ = 1.0f;
};

// The numbers already placed along an axis, so that a new one is written
// only where it overlaps none of them.
class PlacedNumbers {
 public:
  bool fits(float at, float half) const {
    for (const auto& [p, h] : placed_)
      if (std::fabs(at - p) < half + h) return false;
    return true;
  }
  void add(float at, float half) { placed_.emplace_back(at, half); }

 private:
  std::vector<std::pair<float, float>> placed_;
};

// The step between numbered ticks: 1, or the smallest number of tick
// intervals INTERVAL that holds the largest of HALVES twice over.
int numbering_step(float interval, const std::vector<float>& halves) {
  float widest = 0.0f;
  for (float h : halves) widest = std::max(widest, 2.0f * h);
  const float spacing = std::fabs(interval);
  if (!(spacing > 0.0f) || widest <= spacing) return 1;
  const float steps = std::ceil(widest / spacing);
  return steps < 1.0e6f ? static_cast<int>(steps) : 1000000;
}

// The most decimals numbers along an axis are given to tell neighbouring
// ticks apart (about what a float holds of a number near 1).
constexpr int kMostDecimals = 6;

// The NUM_TICKS numbers FIRST + i STEP divided by DIVISOR, each with
// DECIMALS in the form given, a number longer than FIELD written as FIELD
// "*" (an empty text for a blank number).
void write_numbers(float first, float step, int num_ticks, double divisor, int field,
                   int decimals, bool keep_point, bool trim_zeros,
                   std::vector<std::string>& texts, int& status) {
  texts.clear();
  texts.reserve(static_cast<std::size_t>(num_ticks));
  std::string text;
  for (int i = 0; i < num_ticks && status == kStatusGood; ++i) {
    double v = static_cast<double>(first) + i * static_cast<double>(step);
    // A tick the sum brings within a trace of zero is zero (no "-0.000").
    if (std::fabs(v) < 1.0e-3 * std::fabs(static_cast<double>(step))) v = 0.0;
    bool converted = false;
    text.clear();
    IO_VTOC(static_cast<float>(v / divisor), field, decimals, keep_point, trim_zeros, false,
            converted, text, status);
    text = trim_right(text);
    if (static_cast<int>(text.size()) > field) text.assign(static_cast<std::size_t>(field), '*');
    texts.push_back(text);
  }
  texts.resize(static_cast<std::size_t>(num_ticks));
}

// Whether two neighbouring numbers read the same (numbers that do not fit
// their field aside).
bool neighbours_alike(const std::vector<std::string>& texts) {
  for (std::size_t i = 1; i < texts.size(); ++i)
    if (!texts[i].empty() && texts[i] == texts[i - 1] && texts[i].front() != '*') return true;
  return false;
}

// Whether a number did not fit its field (written as "*").
bool any_overflowing(const std::vector<std::string>& texts) {
  return std::any_of(texts.begin(), texts.end(),
                     [](const std::string& t) { return !t.empty() && t.front() == '*'; });
}

// True when M is a multiple of STEP (M of any sign).
bool multiple_of(long long m, int step) { return step <= 1 || m % step == 0; }

}  // namespace

void GS_EXPONT(float x, float y, int mode, int horizontal_align, int vertical_align,
               bool factor, float exponent, std::string_view /*font*/,
               std::string_view /*unused_1*/, std::string_view /*unused_2*/, float height,
               int& status) {
  if (!gs_accepts(GS_POSITION(GS_EXPONT), status,
                  {{mode != 1 && mode != 2, 17},
                   {height <= 0.0f, 21},
                   {exponent < -99.0f || exponent > 99.0f, 17}}))
    return;
  OV_TEXTHEIGHT(height, status);
  OV_TEXTALIGNMENT(horizontal_align, vertical_align, status);
  const std::string text = exponent_text(mode, factor, exponent, status);
  OV_TEXT(x, y, text, status);
}

void GS_CAL_ENUMFIELD(float value1, float value2, int max_decimals, int& decimals, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_CAL_ENUMFIELD))) return;
  auto digits_after_point = [&](float value) {
    bool converted = false;
    std::string text;
    IO_VTOC(value, 40, max_decimals, false, true, false, converted, text, status);
    text = trim_right(text);
    const auto point = text.find('.');
    if (point == std::string::npos) return 0;
    return static_cast<int>(text.size() - point - 1);
  };
  const int d1 = digits_after_point(value1);
  const int d2 = digits_after_point(value2);
  decimals = d1 > d2 ? d1 : d2;
}

void gs_linear_axis_numbers(const GsAxisEnum& style, float first, float step, int num_ticks,
                            double& divisor, std::vector<std::string>& texts, int& status) {
  divisor = 1.0;
  texts.clear();
  if (status != kStatusGood || num_ticks < 1) return;
  // The common factor: none for magnitudes that read well as they are, and
  // none for a largest magnitude of zero (no power of ten numbers it).
  const double last =
      static_cast<double>(first) + static_cast<double>(num_ticks - 1) * static_cast<double>(step);
  const double m = std::fmax(std::fabs(static_cast<double>(first)), std::fabs(last));
  if (m != 0.0 && (m < 0.1 || m > 9999.9)) divisor = MA_DMULTIPLIER(m);

  int decimals = style.FRACTION;
  bool keep_point = true, trim_zeros = false;
  if (style.SHORTEN) {
    keep_point = false;
    if (style.CONSTANT) {
      GS_CAL_ENUMFIELD(static_cast<float>(first / divisor), static_cast<float>(step / divisor),
                       style.FRACTION, decimals, status);
    } else {
      trim_zeros = true;
    }
  }
  write_numbers(first, step, num_ticks, divisor, style.FIELD, decimals, keep_point, trim_zeros,
                texts, status);
  // Numbers that do not fit their field, or that the form's decimals would
  // write alike (a flat scan about 1000: 999.998, 1000, 1000.002), are
  // written in as many characters as they take, with the decimals their
  // interval needs when those tell them apart where the form's do not.
  if (status != kStatusGood || (!any_overflowing(texts) && !neighbours_alike(texts))) return;
  write_numbers(first, step, num_ticks, divisor, kVtocCapacity, decimals, keep_point, trim_zeros,
                texts, status);
  if (!neighbours_alike(texts) || status != kStatusGood) return;
  int needed = 0;
  const auto interval = static_cast<float>(step / divisor);
  GS_CAL_ENUMFIELD(interval, interval, kMostDecimals, needed, status);
  if (needed <= decimals) return;
  write_numbers(first, step, num_ticks, divisor, kVtocCapacity, needed, keep_point,
                trim_zeros, texts, status);
}

float gs_axis_factor_exponent(double divisor) {
  return std::round(static_cast<float>(std::log10(divisor)));
}

void GS_LINAXENUM(bool x_axis, float first_tick, float tick_interval, int num_ticks,
                  float position, bool below_left, int& status) {
  if (!gs_accepts(GS_POSITION(GS_LINAXENUM), status, {{num_ticks < 0, 17}})) return;
  const GsAxisEnum style = x_axis ? GS_XAXISENUM : GS_YAXISENUM;
  if (style.HEIGHT <= 0.001f) {
    char line[80];
    std::snprintf(line, sizeof line, "ERROR: GS_LINAXENUM: scale_factor_char= %10.3f",
                  static_cast<double>(style.HEIGHT));
    io_console_line(line);
    return;
  }
  if (!style.ENUMERATE) return;
  const float height = number_height(style.HEIGHT, 0.0166667f, status);
  int horizontal = 2, vertical = 1;
  number_alignment(x_axis, false, below_left, horizontal, vertical);
  GS_TEXTSTYLE(style.FONT, style.COLOUR, height, style.WIDTH, style.SPACING, 0.0f, horizontal,
               vertical, 0.0f, 1.0f, status);
  if (status != kStatusGood) return;

  double divisor = 1.0;
  std::vector<std::string> texts;
  gs_linear_axis_numbers(style, first_tick, tick_interval, num_ticks, divisor, texts, status);
  // Ticks closer than their numbers need are numbered every few ticks, at
  // the multiples of that many intervals, so that no two numbers overlap.
  const NumberRoom room(x_axis, height, status);
  std::vector<float> halves;
  for (const std::string& text : texts) halves.push_back(room.half(text, status));
  const int step = num_ticks > 1 ? numbering_step(tick_interval, halves) : 1;
  long long first_index =
      tick_interval != 0.0f ? std::llround(static_cast<double>(first_tick) / tick_interval) : 0;
  // Ticks too few to reach a multiple: the first is numbered.
  bool any = false;
  for (int i = 0; i < num_ticks; ++i) any = any || multiple_of(first_index + i, step);
  if (!any) first_index = 0;
  for (int i = 0; i < num_ticks && status == kStatusGood; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i)];
    if (text.empty() || !multiple_of(first_index + i, step)) continue;
    const float v = first_tick + static_cast<float>(i) * tick_interval;
    if (x_axis)
      OV_TEXT(v, position, text, status);
    else
      OV_TEXT(position, v, text, status);
  }

  if (divisor != 1.0 && status == kStatusGood) {
    const float exponent = gs_axis_factor_exponent(divisor);
    float pxmin = 0, pymin = 0, pxmax = 0, pymax = 0;
    GS_INQ_DGPP(pxmin, pymin, pxmax, pymax, status);
    float x = 0, y = 0;
    if (x_axis) {
      x = OV_PC2WC(true, pxmax + 0.01f, status);
      y = OV_PC2WC(false, pymin - 0.05f, status);
    } else {
      x = OV_PC2WC(true, pxmin - 0.05f, status);
      y = OV_PC2WC(false, pymax + 0.01f, status);
    }
    GS_EXPONT(x, y, 1, 1, 4, true, exponent, "", "", "", height, status);
  }
}

void GS_ALOGAXENUM(bool x_axis, int mode, float axis_min, float axis_max, float position,
                   bool below_left, int& status) {
  if (!gs_accepts(GS_POSITION(GS_ALOGAXENUM), status, {{axis_min >= axis_max, 21}})) return;
  const GsAxisEnum style = x_axis ? GS_XAXISENUM : GS_YAXISENUM;
  if (!style.ENUMERATE) return;
  const float height = number_height(style.HEIGHT, 0.01666667f, status);
  int horizontal = 2, vertical = 1;
  number_alignment(x_axis, true, below_left, horizontal, vertical);
  GS_TEXTSTYLE(style.FONT, style.COLOUR, height, style.WIDTH, style.SPACING, 0.0f, horizontal,
               vertical, 0.0f, 1.0f, status);
  if (status != kStatusGood) return;

  // A number is written only where it overlaps none written before it:
  // the decades first (every few decades when they are closer than their
  // numbers need), then the points inside the decades.
  const NumberRoom room(x_axis, height, status);
  PlacedNumbers placed;
  auto write = [&](float along, float exponent) {
    const float half = room.half(exponent_text(mode, false, exponent, status), status);
    if (!placed.fits(along, half)) return;
    placed.add(along, half);
    if (x_axis)
      GS_EXPONT(along, position, mode, horizontal, vertical, false, exponent, "", "", "",
                height, status);
    else
      GS_EXPONT(position, along, mode, horizontal, vertical, false, exponent, "", "", "",
                height, status);
  };

  const int first = gs_first_decade(axis_min, 0.9999f);
  const int last = gs_last_decade(axis_max, 0.9999f);
  std::vector<float> halves;
  for (int d = first; d <= last; ++d)
    halves.push_back(room.half(exponent_text(mode, false, static_cast<float>(d), status), status));
  const int step = numbering_step(1.0f, halves);
  for (int d = first; d <= last && status == kStatusGood; ++d)
    if (multiple_of(d, step)) write(static_cast<float>(d), static_cast<float>(d));
  if (last - first > 2) return;

  // The sub-decade points inside the axis, then the thinned choice of them.
  auto inside = [&](int d, int k) {
    const float p = static_cast<float>(d) + kGsLog10Of[k - 2];
    return p >= axis_min && p <= axis_max;
  };
  int n = 0;
  for (int d = first - 1; d <= last + 1; ++d)
    for (int k = 2; k <= 9; ++k)
      if (inside(d, k)) ++n;
  const int m = n + (last - first) + 1;
  auto numbered = [m](int k) {
    if (m <= 5) return true;
    if (m <= 7) return k <= 8;
    if (m == 8) return k <= 6 || k == 8;
    if (m <= 12) return k == 2 || k == 3 || k == 4 || k == 6;
    if (m <= 16) return k == 2 || k == 4 || k == 6;
    if (m <= 18) return k == 2 || k == 4;
    return k == 3;
  };
  for (int d = first - 1; d <= last + 1; ++d)
    for (int k = 2; k <= 9; ++k)
      if (inside(d, k) && numbered(k) && status == kStatusGood) {
        const float p = static_cast<float>(d) + kGsLog10Of[k - 2];
        write(p, p);
      }
}

float gs_y_axis_numbers_width(int& status) {
  if (status != kStatusGood) return 0.0f;
  const GsAxisEnum style = GS_YAXISENUM;
  if (!style.ENUMERATE || style.HEIGHT <= 0.001f) return 0.0f;
  const GsRegion r = GS_DDDR;
  if (!(r.YMIN < r.YMAX)) return 0.0f;
  const bool logarithmic = !GS_AXESLOGLIN.B;
  const float height = number_height(style.HEIGHT, 0.0166667f, status);
  int horizontal = 2, vertical = 1;
  number_alignment(false, logarithmic, true, horizontal, vertical);
  GS_TEXTSTYLE(style.FONT, style.COLOUR, height, style.WIDTH, style.SPACING, 0.0f, horizontal,
               vertical, 0.0f, 1.0f, status);
  std::vector<std::string> texts;
  if (logarithmic) {
    const int first = gs_first_decade(r.YMIN, 0.9999f);
    const int last = gs_last_decade(r.YMAX, 0.9999f);
    for (int d = first; d <= last; ++d)
      texts.push_back(exponent_text(2, false, static_cast<float>(d), status));
    if (last - first <= 2)
      for (int d = first - 1; d <= last + 1; ++d)
        for (int k = 2; k <= 9; ++k) {
          const float p = static_cast<float>(d) + kGsLog10Of[k - 2];
          if (p >= r.YMIN && p <= r.YMAX) texts.push_back(exponent_text(2, false, p, status));
        }
  } else {
    const GsLargeTicks t = GS_YLTICKS;
    double divisor = 1.0;
    gs_linear_axis_numbers(style, t.FIRST, t.INTERVAL, t.NUMBER, divisor, texts, status);
  }
  float widest = 0.0f;
  for (const std::string& text : texts) {
    float width = 0.0f;
    OV_INQ_TEXTWIDTH(SLEN(text), text, width, status);
    widest = std::max(widest, width);
  }
  return status == kStatusGood ? widest : 0.0f;
}
