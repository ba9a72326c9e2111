// NUMBERS: the values around a clicked pixel on the console.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_click.h"
#include "kyt_pixel_tools.h"
#include "ma.h"

namespace {

// Turns clicks on the displayed image into blocks of printed pixel values. KYT_NUMBERS checks its
// arguments, then loops: a click gives a data position, kyt_click_pixel turns each coordinate into
// a pixel number, and kyt_numbers_block formats the neighbourhood as text lines that are written
// one by one. The formatting does no input or output itself, and it picks one notation for the
// whole block before building a row. The status runs through every step of the loop, and any value
// but good ends it.
constexpr int kHalf = 5;
// Seven characters, the width of a "%7lld" cell and of a mantissa or exponent cell. The columns
// line up only while all of these agree.
constexpr char kOutside[] = "      .";

std::string outside_row() {
  std::string line;
  for (int k = 0; k < 2 * kHalf + 1; ++k) line += kOutside;
  return line;
}

}  // namespace

std::vector<std::string> kyt_numbers_block(int xmaxdat, int xstrelm, int ystrelm, int xendelm,
                                           int yendelm, const float* data, int ix, int iy) {
  float minimum = 1.7e38f, maximum = -1.7e38f;
  for (int y = std::max(1, iy - kHalf); y <= std::min(yendelm, iy + kHalf); ++y)
    for (int x = std::max(1, ix - kHalf); x <= std::min(xendelm, ix + kHalf); ++x) {
      const float v = data[ma_index(x, y, xmaxdat)];
      // A NaN pixel fails both comparisons and so leaves the range as it was.
      minimum = std::min(minimum, v);
      maximum = std::max(maximum, v);
    }
  // Past the first two limits a number would fill its seven characters and touch its neighbour
  // (-100000 is already seven wide). A spread below 1 would be lost in rounding, so a flat block
  // of 500 is written with exponents too.
  const bool exponent = maximum > 999999.0f || minimum < -99999.0f || maximum - minimum < 1.0f;
  const auto inside = [&](int x, int y) {
    return x >= xstrelm && x <= xendelm && y >= ystrelm && y <= yendelm;
  };
  std::vector<std::string> lines;
  // Rows run from high Y to low, so larger Y is printed at the top.
  for (int y = iy + kHalf; y >= iy - kHalf; --y) {
    if (y < ystrelm || y > yendelm) {
      lines.push_back(outside_row());
    } else if (!exponent) {
      std::string line;
      for (int x = ix - kHalf; x <= ix + kHalf; ++x) {
        if (!inside(x, y)) {
          line += kOutside;
          continue;
        }
        // The nearest whole number, halves away from zero; one too wide
        // for its cell is asterisks.
        const double whole = std::round(static_cast<double>(data[ma_index(x, y, xmaxdat)]));
        // The cell starts as asterisks, and NaN keeps them because it fails the test below. The
        // bound also keeps the integer conversion in range.
        char cell[32] = "*******";
        if (std::fabs(whole) <= 9999999.0)
          std::snprintf(cell, sizeof cell, "%7lld", static_cast<long long>(whole));
        // The width in the format is only a minimum: -1234567 would take eight characters and
        // shift the rest of the row.
        line += std::string(cell).size() == 7 ? cell : "*******";
      }
      lines.push_back(line);
    } else {
      std::string mantissas, exponents;
      for (int x = ix - kHalf; x <= ix + kHalf; ++x) {
        if (!inside(x, y)) {
          mantissas += kOutside;
          exponents += kOutside;
          continue;
        }
        char field[32];
        // Always ten characters for a finite float, so the split is fixed: 1500 gives " 1.500" and
        // "E+03".
        std::snprintf(field, sizeof field, "%10.3E", data[ma_index(x, y, xmaxdat)]);
        const std::string f(field);
        mantissas.append(" ").append(f, 0, 6);
        exponents.append("   ").append(f, 6, 4);
      }
      lines.push_back(mantissas);
      lines.push_back(exponents);
    }
    // Whole numbers leave a blank line between rows.
    if (!exponent && y > iy - kHalf) lines.emplace_back();
  }
  return lines;
}

void KYT_NUMBERS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, const float* data,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_NUMBERS V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  const std::vector<std::string> info = {"Click on centre of region, for which intensity",
                                         "values are to be output. The intensity information",
                                         "of the 11 * 11 region centred on the clicked",
                                         "pixel will be output in the terminal window.",
                                         "When finished click in the text prompt box."};
  const KytClickPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                                y_axis,  data,    title,   xlabel,  ylabel,  zlabel};
  while (status == kStatusGood) {
    float x[1] = {0.0f}, y[1] = {0.0f};
    // Any result but one point ends the command, before x and y are used.
    if (kyt_click_points(picture, "CLICK ON IMAGE PIXEL", info, false, 0, 1, x, y, status) != 1)
      return;
    IO_WRITE("INFO: Data coordinate = (" + ma_format_g(x[0], 12, 5) + "," +
                 ma_format_g(y[0], 12, 5) + ")",
             status);
    const int ix = kyt_click_pixel(xmaxdat, xstrelm, xendelm, x_axis, x[0], status);
    const int iy = kyt_click_pixel(ymaxdat, ystrelm, yendelm, y_axis, y[0], status);
    char pixel[48];
    std::snprintf(pixel, sizeof pixel, "      Pixel = (%5d,%5d)", ix, iy);
    IO_WRITE(pixel, status);
    for (const std::string& line :
         kyt_numbers_block(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, data, ix, iy))
      IO_WRITE(line, status);
  }
}
