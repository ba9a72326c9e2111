// Polygon statistics.

#include "kyt_gstatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

namespace {

// Computes statistics of the pixels inside a polygon the user clicks over the displayed data. The
// clicks become a closed outline, the outline gives a bounding range of pixels, and one pass over
// that range gathers count, sums and extremes for the message box, the console and the program
// variables. Two values outlive a call: the mean of the last non-empty polygon, and the average
// that the next polygon subtracts as its background. A background polygon must therefore be
// measured directly before the peak it belongs to.
constexpr int kMaxVertices = 199;

// The mean of the last polygon with pixels inside, and the average the next
// polygon's background-corrected integral subtracts; both kept for the run.
double last_mean = 0.0;
double previous_average = 0.0;

std::string g12(double value) { return ma_format_g(static_cast<float>(value), 12, 5, true); }

// Strips trailing blanks only, so leading column padding survives. It works on its own copy, and
// the message box still gets the untrimmed line.
std::string trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void set_real(const char* name, double value, int& status) {
  int retstat = 0;
  IO_SET_VARIABLE(name, 'r', 0, false, static_cast<float>(value), 0, "", retstat, status);
}

}  // namespace

// Both values must be cleared together. If last_mean kept its old value, an empty first polygon
// would copy it back into previous_average at the end of KYT_GSTATISTICS.
void kyt_gstatistics_new_run() { last_mean = previous_average = 0.0; }

void KYT_GSTATISTICS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const float* x_axis, const float* y_axis, const float* data,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GSTATISTICS V0.12";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (xendelm > xmaxdat || xstrelm < 1 || xstrelm > xendelm)
    return st_set(status, kKytBase + 5, kPos);
  if (yendelm > ymaxdat || ystrelm < 1 || ystrelm > yendelm)
    return st_set(status, kKytBase + 6, kPos);

  float mx1 = 0.0f, my1 = 0.0f, mx2 = 0.0f, my2 = 0.0f;
  GS_INQ_MESSAGE(mx1, my1, mx2, my2, status);
  const std::vector<std::string> info = {"Click on points to define an arbitrary polygon",
                                         "region, in which various statistics will be",
                                         "calculated."};
  const KytClickPicture picture{xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                                y_axis,  data,    title,   xlabel,  ylabel,  zlabel};
  // Room for the most vertices allowed plus the repeated first point that closes the outline.
  // Unused elements stay zero.
  std::vector<float> x(kMaxVertices + 1 + 4, 0.0f), y(kMaxVertices + 1 + 4, 0.0f);
  int n = kyt_click_points(picture, "ENTER COORDINATES TO DEFINE POLYGON REGION", info, true, 0,
                           kMaxVertices, x.data(), y.data(), status);
  if (n < 2) return;
  if (n == 2) {
    // Two clicks are opposite corners in either order. Clicks at (5,2) and (1,8) become (1,2),
    // (1,8), (5,8), (5,2), and the step below adds (1,2) again, so closed is 5.
    const float x1 = std::min(x[0], x[1]), x2 = std::max(x[0], x[1]);
    const float y1 = std::min(y[0], y[1]), y2 = std::max(y[0], y[1]);
    x[0] = x1, y[0] = y1;
    x[1] = x1, y[1] = y2;
    x[2] = x2, y[2] = y2;
    x[3] = x2, y[3] = y1;
    n = 4;
  }
  x[static_cast<std::size_t>(n)] = x[0];
  y[static_cast<std::size_t>(n)] = y[0];
  const int closed = n + 1;
  GS_LINESTYLE(1, 1.0f, 3, status);
  OV_POLYLINE(closed, x.data(), y.data(), status);
  const std::vector<std::string> wait = {"PLEASE WAIT: CALCULATING POLYGON STATISTICS"};
  GS_FPROMPT(1, 1, wait, status);
  GS_UPDATE(status);
  if (status != kStatusGood) return;

  const KytPolygonTest polygon(closed, x.data(), y.data());

  // The searches stop at the closed points, because the zeros behind them would otherwise count as
  // vertices.
  const float xmin = *std::min_element(x.begin(), x.begin() + closed);
  const float xmax = *std::max_element(x.begin(), x.begin() + closed);
  const float ymin = *std::min_element(y.begin(), y.begin() + closed);
  const float ymax = *std::max_element(y.begin(), y.begin() + closed);
  int col1 = 1, col2 = 1, row1 = 1, row2 = 1;
  GS_CAL_WCTOPIX(xmaxdat, xendelm, x_axis, xmin, col1, status);
  GS_CAL_WCTOPIX(xmaxdat, xendelm, x_axis, xmax, col2, status);
  GS_CAL_WCTOPIX(ymaxdat, yendelm, y_axis, ymin, row1, status);
  GS_CAL_WCTOPIX(ymaxdat, yendelm, y_axis, ymax, row2, status);

  int count = 0;
  double total = 0.0, squares = 0.0;
  float smallest = 1.7e38f, largest = -1.7e38f;
  for (int row = row1; row <= row2; ++row)
    for (int col = col1; col <= col2; ++col) {
      // Only a negative distance excludes a pixel; exactly zero counts as inside. Pixel numbers
      // start at 1, the axis arrays at 0.
      if (polygon.distance(x_axis[col - 1], y_axis[row - 1]) < 0.0f) continue;
      const float v = data[ma_index(col, row, xmaxdat)];
      ++count;
      total += v;
      squares += static_cast<double>(v) * v;
      smallest = std::min(smallest, v);
      largest = std::max(largest, v);
    }
  // An empty polygon leaves last_mean alone, so the background from an earlier polygon survives
  // it.
  if (count > 0) last_mean = total / count;
  const double mean = count > 0 ? last_mean : 0.0;
  const double rms = count > 0 ? std::sqrt(squares / count) : 0.0;
  double sigma = mean;
  // Sample deviation from the running sums: values 2 and 4 give squares 20 and mean 3, so (20 -
  // 18) / 1 = 2 and sigma is about 1.414. The clamp to zero stops rounding from handing sqrt a
  // negative number.
  if (count >= 2) sigma = std::sqrt(std::max(0.0, (squares - count * mean * mean) / (count - 1)));
  // With 10 pixels, total 500 and previous average 20 this is 300. It must be computed before
  // previous_average is replaced below.
  const double minus_background = total - count * previous_average;

  char line[160];
  std::vector<std::string> lines = {"Extremes of polygon (X/Y min, X/Y max) = "};
  std::snprintf(line, sizeof line, "%10.2f%10.2f%10.2f%10.2f", xmin, ymin, xmax, ymax);
  lines.emplace_back(line);
  std::snprintf(line, sizeof line, "Number of pixels inside polygon = %8d", count);
  lines.emplace_back(line);
  if (count > 1) {
    // A zero mean would divide by zero, so asterisks fill the field instead.
    const std::string gain = mean != 0.0 ? g12(sigma * sigma / mean) : std::string(12, '*');
    lines.push_back("Smallest value = " + g12(smallest) + " Largest value = " + g12(largest));
    lines.push_back("Total intensity = " + g12(total) + " (square root = " +
                    g12(std::sqrt(std::fabs(total))) + ")");
    lines.push_back("Average intensity = " + g12(mean));
    lines.push_back("Root Mean Square (RMS) value = " + g12(rms));
    lines.push_back("Standard Deviation = " + g12(sigma) + " Gain (?) = " + gain);
    lines.push_back("Integrated intensity minus previous average = " + g12(minus_background));
    lines.push_back("Square root of above = " + g12(std::sqrt(std::fabs(minus_background))));
  }
  if (IO_CONSOLE.out != nullptr) {
    for (std::size_t k = 0; k < lines.size(); ++k)
      *IO_CONSOLE.out << (k == 0 ? "INFO: " : "      ") << trimmed(lines[k]) << '\n';
    IO_CONSOLE.out->flush();
  }
  const float top = std::max(std::min(my2, 0.3f), my1 + 0.1f);
  GS_SET_MESSAGE(mx1, my1, mx2, top, status);
  const int num = static_cast<int>(lines.size());
  GS_MESSAGE(10, num, lines, status);

  // Without a pixel inside there are no extremes or spread to report.
  set_real("##MINIMUM", count > 0 ? smallest : 0.0, status);
  set_real("##MAXIMUM", count > 0 ? largest : 0.0, status);
  set_real("##MEAN", mean, status);
  set_real("##RMS", rms, status);
  set_real("##SIGMA", count > 0 ? sigma : 0.0, status);
  set_real("##TOTAL", total, status);
  set_real("##INTEG_MINUS_BACK", minus_background, status);
  previous_average = last_mean;
  // A separate good status, so the user's message area is put back even after an error above, and
  // status still reports that error.
  int restore = kStatusGood;
  GS_SET_MESSAGE(mx1, my1, mx2, my2, restore);
}
