// Intensity linearisation from a table of raw and linear intensities.
#include "kyt_clinearise.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "fio.h"
#include "io.h"
#include "kyt_polyfit.h"
#include "ma.h"

// Corrects the pixels of a region in place by a factor or shift taken from a fitted curve. The
// table read from the file is sorted, turned within its own two arrays into log10(raw) against
// linear / raw, and handed to the interactive fit, whose polynomial is then evaluated one row at a
// time. Failures travel through status, and pixels are written only in the final loop, once the
// fit and both end shifts are done.
void KYT_CLINEARISE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CLINEARISE V0.8";
  (void)ymaxdat;
  if (st_bad_entry(status, kPos)) return;
  constexpr int kPoints = 500, kMaxOrder = 50;
  KytPolyfitArrays fit;
  std::vector<float> row_t, row_p;
  try {
    row_t.resize(static_cast<std::size_t>(std::max(xendelm - xstrelm + 1, 1)));
    row_p.resize(row_t.size());
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  if (!fit.reserve(kPoints, kMaxOrder)) return st_set(status, kIoBase + kCodeNoMemory, kPos);
  std::vector<float>& raw = fit.x;
  std::vector<float>& linear = fit.y;
  for (const char* line :
       {"INFO: To linearise the data it is necessary to give the name of a file",
        "      which contains values of the raw intensity values together with",
        "      corresponding values on the required (linearised) scale. The raw",
        "      intensity values correspond the X-coordinates and the corresponding",
        "      linearised intensities the Y-coordinates."})
    IO_WRITE(line, status);
  int n = 0;
  std::string file_name;
  FIO_IN_FREEFORMAT("Enter name of file containing non-linear and linear intensities values",
                    kPoints, n, raw.data(), linear.data(), file_name, status);
  if (status != kStatusGood) return;
  MA_SORT(kPoints, n, raw.data(), linear.data(), status);
  if (status != kStatusGood || n < 1) return;
  // Copied by value here because the end shifts need the raw intensities themselves, while the
  // array holds logarithms further down.
  const float r_min = raw[0], r_max = raw[static_cast<std::size_t>(n - 1)];
  // The ratio has to be formed before the logarithm, as raw is the divisor. A raw 100 with linear
  // 120 ends up as the pair 2.0 and 1.2.
  MA_RDIVIDE(n, 1, 1, 1, n, 1, raw.data(), n, 1, linear.data(), status);
  MA_LOGARITHM(n, 1, 1, 1, n, 1, raw.data(), status);
  float l_min = 0.0f, l_max = 0.0f;
  int order = 0;
  KYT_POLYNOMIAL(0, kPoints, n, raw.data(), linear.data(), kMaxOrder, fit.weights.data(),
                 fit.table.data(), fit.residuals.data(), l_min, l_max, order,
                 fit.coefficients.data(), status);
  fit.release_work();
  if (status != kStatusGood) return;
  const float* coefficients = fit.coefficients.data();

  const auto p = [&](float t) {
    float value = 0.0f;
    MA_CAL_POLYNOMIAL(false, l_min, l_max, order + 1, order, coefficients, 1, 1, &t,
                      &value, status);
    return value;
  };
  // With r_min = 10 and P(1) = 1.2 the shift is 2: a pixel of 10 becomes 12 by either rule, and a
  // pixel of 5 becomes 7.
  const float d_low = r_min * (p(l_min) - 1.0f);
  const float d_high = r_max * (p(l_max) - 1.0f);
  const int width = xendelm - xstrelm + 1;
  for (int j = ystrelm; j <= yendelm && status == kStatusGood; ++j) {
    float* row = data + ma_index(xstrelm, j, xmaxdat);
    // The floor applies only to the logarithm, giving at least -10; a zero or negative pixel keeps
    // its own value and has the shift added to it.
    for (int i = 0; i < width; ++i) row_t[i] = std::log10(std::max(row[i], 1.0e-10f));
    MA_CAL_POLYNOMIAL(false, l_min, l_max, order + 1, order, coefficients, width, width,
                      row_t.data(), row_p.data(), status);
    for (int i = 0; i < width; ++i) {
      const float t = row_t[i];
      if (!(t > l_min)) row[i] += d_low;
      else if (t > l_max) row[i] += d_high;
      else row[i] *= row_p[i];
    }
  }
}
