// The experiment geometry's keys (see kyt_stored_keys.h).
#include "kyt_stored_keys.h"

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

void kyt_inq_pixel_sizes(float& x_pixel_size, float& y_pixel_size, int& status) {
  if (!kyt_inq_real_key("X_PIXEL_SIZE", x_pixel_size, status)) x_pixel_size = kKytDefaultPixelSize;
  if (!kyt_inq_real_key("Y_PIXEL_SIZE", y_pixel_size, status)) y_pixel_size = kKytDefaultPixelSize;
}

void kyt_set_pixel_sizes(float x_pixel_size, float y_pixel_size, int& status) {
  kyt_store_real_key("X_PIXEL_SIZE", x_pixel_size, status);
  kyt_store_real_key("Y_PIXEL_SIZE", y_pixel_size, status);
}

bool kyt_pixel_sizes_stored(float x_pixel_size, float y_pixel_size, int& status) {
  float x = x_pixel_size, y = y_pixel_size;
  return kyt_inq_real_key("X_PIXEL_SIZE", x, status) &&
         kyt_inq_real_key("Y_PIXEL_SIZE", y, status) && x == x_pixel_size &&
         y == y_pixel_size;
}

std::string kyt_pixel_sizes_text(float x_pixel_size, float y_pixel_size) {
  const auto microns = [](float size) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(size) * 1.0e6);
    return std::string(text);
  };
  return "X = " + microns(x_pixel_size) + " microns, Y = " + microns(y_pixel_size) + " microns";
}
