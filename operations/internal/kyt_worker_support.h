// What the image-operation workers share: the entry check of their arrays
// and region, the loop over the region, the questions and warnings that go
// to the window or to the console, and the number fields of their lines.
//
//   constexpr const char* kPos = "Subroutine KYT_CADD V0.1";
//   if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, roi)) return;
//   kyt_for_roi(roi, xmaxdat, [&](std::size_t i) { data[i] += c; });
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "internal/kyt_geometry_keys.h"
#include "ma_region.h"

// A region of interest, 1-based and inclusive.
struct KytRoi {
  int xs = 1, ys = 1, xe = 1, ye = 1;
  int width() const { return xe - xs + 1; }
  int height() const { return ye - ys + 1; }
};

// The entry of a worker: with a bad STATUS records POS and gives false;
// otherwise checks the dimensions (110001, 110002) and the region, whose
// start must be at least 1 and end within the dimension and not before the
// start (110005 in X, 110006 in Y).  False (status set, POS recorded) on a
// fault.
bool kyt_worker_entry(int& status, std::string_view pos, int xmaxdat, int ymaxdat,
                      const KytRoi& roi);
// The dimension checks alone (workers that are given no region).
bool kyt_worker_entry(int& status, std::string_view pos, int xmaxdat, int ymaxdat);

// Calls F(index) for every element of the region, rows outer; rows are
// shared among threads, so F must only touch its own element.
template <class F>
void kyt_for_roi(const KytRoi& roi, int xmaxdat, F&& f) {
#pragma omp parallel for schedule(static) if (static_cast<long>(roi.width()) * roi.height() > 65536)
  for (int y = roi.ys; y <= roi.ye; ++y) {
    const std::size_t row = ma_index(roi.xs, y, xmaxdat);
    for (int x = 0; x < roi.width(); ++x) f(row + static_cast<std::size_t>(x));
  }
}

// V as a float, held to +-1.7e38 where it lies beyond (a NaN stays NaN).
inline float kyt_to_float(double v) {
  return v > 1.7e38 ? 1.7e38f : v < -1.7e38 ? -1.7e38f : static_cast<float>(v);
}

// Questions: a box in the window when GUI, else a console prompt.  HELP
// are the help lines, ERROR the rejection text.  (kyt_ask_real is the
// geometry commands' own.)
void kyt_ask_int(bool gui, bool range, int minimum, int maximum, std::string_view prompt,
                 const std::vector<std::string>& help, const std::string& error, int& value,
                 int& status);
// A real value with its default shown.
void kyt_ask_float(bool gui, bool range, float minimum, float maximum, std::string_view prompt,
                   const std::vector<std::string>& help, const std::string& error, float& value,
                   int& status);
void kyt_ask_yes_no(bool gui, std::string_view prompt, const std::vector<std::string>& help,
                    const std::string& error, bool& value, int& status);
// A warning: BOX_LINES in a warning box when GUI, else CONSOLE_LINES.
void kyt_warn(bool gui, const std::vector<std::string>& box_lines,
              const std::vector<std::string>& console_lines, int& status);

// Number fields of console lines, as the usual letter codes name them:
// Iw, Gw.d (ONE_P: 1PGw.d), 1PEw.d.  A number too wide for its field fills
// it with asterisks.
std::string kyt_fmt_i(long value, int w);
std::string kyt_fmt_g(double value, int w, int d, bool one_p = false);
std::string kyt_fmt_1pe(double value, int w, int d);
