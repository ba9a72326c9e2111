// The experiment geometry's keys (see kyt_stored_keys.h).
#include "kyt_stored_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "io.h"

namespace {

// A full store keeps the old value: say so, or every later command would
// silently work on a stale geometry.
void say_if_not_stored(std::string_view key, int retstat, int& status) {
  if (retstat == 1)
    IO_WRITE("WARNING: Internal database full: " + std::string(key) + " not stored", status);
}

}  // namespace

void kyt_store_real_key(std::string_view key, float value, int& status) {
  if (status != ST_GOOD()) return;
  int retstat = 0;
  IO_SET_RKEYVALUE(key, value, retstat, status);
  say_if_not_stored(key, retstat, status);
}

void kyt_store_logical_key(std::string_view key, bool value, int& status) {
  if (status != ST_GOOD()) return;
  int retstat = 0;
  IO_SET_LKEYVALUE(key, value, retstat, status);
  say_if_not_stored(key, retstat, status);
}

namespace {

// The number of a stored real's text, without the blanks around it.
std::string bare(std::string_view text) {
  const std::string t = io_trim(io_cut(text, 20));
  const int start = IO_START(t);
  return start > 0 ? t.substr(static_cast<std::size_t>(start - 1)) : std::string();
}

}  // namespace

bool kyt_inq_real_key(std::string_view key, float& value, int& status) {
  int length = 0, retstat = 0;
  std::string text;
  IO_INQ_KEYVALUE(key, length, text, retstat, status);
  if (retstat != 0) return false;
  if (bare(text) == bare(IO_RTOC(value))) return true;
  IO_INQ_RKEYVALUE(key, value, retstat, status);
  return retstat == 0;
}

bool kyt_pixel_size_valid(float size) {
  // A size typed in microns and divided by a million may fall a rounding
  // below or above the bounds.
  constexpr double kSlack = 1.0e-6;
  const double s = size;
  return std::isfinite(s) && s >= kKytMinPixelSize * (1.0 - kSlack) &&
         s <= kKytMaxPixelSize * (1.0 + kSlack);
}

std::string kyt_pixel_size_range_text() { return "(1 to 10000 microns)"; }

namespace {

// The size stored under KEY into SIZE, when it is a pixel size.
bool stored_pixel_size(std::string_view key, float& size, int& status) {
  float value = size;
  if (!kyt_inq_real_key(key, value, status) || !kyt_pixel_size_valid(value)) return false;
  size = value;
  return true;
}

}  // namespace

void kyt_inq_pixel_sizes(float& x_pixel_size, float& y_pixel_size, int& status) {
  if (!stored_pixel_size("X_PIXEL_SIZE", x_pixel_size, status)) x_pixel_size = kKytDefaultPixelSize;
  if (!stored_pixel_size("Y_PIXEL_SIZE", y_pixel_size, status)) y_pixel_size = kKytDefaultPixelSize;
}

void kyt_set_pixel_sizes(float x_pixel_size, float y_pixel_size, int& status) {
  if (status != ST_GOOD()) return;
  if (!kyt_pixel_size_valid(x_pixel_size) || !kyt_pixel_size_valid(y_pixel_size)) {
    float x = x_pixel_size, y = y_pixel_size;
    kyt_inq_pixel_sizes(x, y, status);
    IO_WRITE("WARNING: The pixel sizes " + kyt_pixel_sizes_text(x_pixel_size, y_pixel_size) +
                 " are no detector's " + kyt_pixel_size_range_text() +
                 ": the stored geometry keeps " + kyt_pixel_sizes_text(x, y),
             status);
    return;
  }
  kyt_store_real_key("X_PIXEL_SIZE", x_pixel_size, status);
  kyt_store_real_key("Y_PIXEL_SIZE", y_pixel_size, status);
}

void kyt_set_entered_pixel_sizes(float x_pixel_size, float y_pixel_size, float offered_x,
                                 float offered_y, int& status) {
  // A size left as offered (the current data's, perhaps a file's own) is
  // no size entered: the stored geometry keeps the one it holds.
  float x = offered_x, y = offered_y;
  if (x_pixel_size == offered_x && stored_pixel_size("X_PIXEL_SIZE", x, status)) x_pixel_size = x;
  if (y_pixel_size == offered_y && stored_pixel_size("Y_PIXEL_SIZE", y, status)) y_pixel_size = y;
  kyt_set_pixel_sizes(x_pixel_size, y_pixel_size, status);
}

void kyt_offered_pixel_sizes(float& x_pixel_size, float& y_pixel_size, int& status) {
  if (kyt_pixel_size_valid(x_pixel_size) && kyt_pixel_size_valid(y_pixel_size)) return;
  float x = x_pixel_size, y = y_pixel_size;
  kyt_inq_pixel_sizes(x, y, status);
  if (!kyt_pixel_size_valid(x_pixel_size)) x_pixel_size = x;
  if (!kyt_pixel_size_valid(y_pixel_size)) y_pixel_size = y;
}

void kyt_check_stored_pixel_sizes(int& status) {
  if (status != ST_GOOD()) return;
  // Each key in turn, with the size kept where it holds none: the
  // over-ride's fall back on the geometry's, checked before them.
  const auto check = [&status](std::string_view key, float kept) {
    int length = 0, retstat = 0;
    std::string text;
    IO_INQ_KEYVALUE(key, length, text, retstat, status);
    float size = kept;
    if (retstat != 0 || stored_pixel_size(key, size, status)) return;
    IO_WRITE("WARNING: The defaults file's " + std::string(key) + ", \"" +
                 io_trim(text.substr(0, static_cast<std::size_t>(std::max(length, 0)))) +
                 "\", is no pixel size " + kyt_pixel_size_range_text() + ": " +
                 kyt_pixel_sizes_text(kept) + " kept instead",
             status);
    kyt_store_real_key(key, kept, status);
  };
  check("X_PIXEL_SIZE", kKytDefaultPixelSize);
  check("Y_PIXEL_SIZE", kKytDefaultPixelSize);
  float x = kKytDefaultPixelSize, y = kKytDefaultPixelSize;
  kyt_inq_pixel_sizes(x, y, status);
  check("DEFAULT_X_PIXEL_SIZE", x);
  check("DEFAULT_Y_PIXEL_SIZE", y);
}

bool kyt_pixel_sizes_stored(float x_pixel_size, float y_pixel_size, int& status) {
  float x = x_pixel_size, y = y_pixel_size;
  return kyt_inq_real_key("X_PIXEL_SIZE", x, status) &&
         kyt_inq_real_key("Y_PIXEL_SIZE", y, status) && x == x_pixel_size &&
         y == y_pixel_size;
}

std::string kyt_pixel_sizes_text(float size) {
  const double s = size;
  if (std::isnan(s)) return "NaN microns";
  if (std::isinf(s)) return s < 0.0 ? "-Infinity microns" : "Infinity microns";
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", s * 1.0e6);
  return std::string(text) + " microns";
}

std::string kyt_pixel_sizes_text(float x_pixel_size, float y_pixel_size) {
  return "X = " + kyt_pixel_sizes_text(x_pixel_size) + ", Y = " + kyt_pixel_sizes_text(y_pixel_size);
}
