// Statistics, histogram, offset and scale (see kyt_measures.h).
#include "kyt_measures.h"

#include <algorithm>
#include <cmath>

#include "internal/kyt_worker_support.h"
#include "io.h"
#include "ma.h"

namespace {

// OFFSET/SCALE's answers, kept for the run.
struct OffsetAnswers {
  // Chooses which question follows: the scale factor when true, the separation value when false.
  // The answer to the question not asked stays as it was.
  bool scale_known = true;
  // Current data divided by memory. Besides a typed answer, KYT_OFFSET also stores here a scale it
  // has worked out itself, which is then offered the next time the scale is said to be known.
  float scale = 2.9f;
  // Compared with the current data, not the memory, to split the pixels into a low and a high
  // group.
  float separation = 100.0f;
  // Reliable range of the current data, the "first image" of the prompts.
  float first_lower = 100.0f, first_saturation = 840.0f;
  // Reliable range of the memory, the "second image" of the prompts.
  float second_lower = 100.0f, second_saturation = 290.0f;
};
// KYT_OFFSET works on a copy and writes it back only when every question has been answered, so an
// abandoned dialogue changes nothing here.
OffsetAnswers kept;

// Sets an internal variable of type 'r'. Only the real value carries information; the integer,
// logical and text arguments are fillers for the other types. The return state is dropped, so a
// caller learns of trouble only through the status.
void set_real_variable(const char* name, float value, int& status) {
  int retstat = 0;
  IO_SET_VARIABLE(name, 'r', 0, false, value, 0, "", retstat, status);
}

// Removes trailing blanks only; leading ones stay. A text of nothing but blanks gives an empty
// string.
std::string trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

// Has MA_STATISTICS work out the figures once, then writes them and sets the variables from the
// same numbers, so the printout and the variables cannot disagree except by the rounding of the
// print.
void KYT_STATISTICS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, const float* xaxis, const float* yaxis, const float* data,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_STATISTICS V0.9";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  float maximum = 0, minimum = 0, mean = 0, total = 0, rms = 0, sigma = 0, skewness = 0;
  float spare1 = 0, spare2 = 0, spare3 = 0, spare4 = 0;
  MA_STATISTICS(xmaxdat, ymaxdat, data, r.xs, r.ys, r.xe, r.ye, maximum, minimum, mean, total,
                rms, sigma, skewness, spare1, spare2, spare3, spare4, status);
  // Leaves before anything is written, so the zeros set above are never printed or stored as
  // results.
  if (status != kStatusGood) return;
  const long n = static_cast<long>(r.width()) * r.height();
  IO_WRITE("INFO: Statistics of the Region of Interest (ROI):", status);
  // Pixel numbers count from 1 and the axis arrays from 0, hence the - 1. The coordinates are
  // those the axes hold for the first and last pixels of the ROI.
  IO_WRITE("INFO:  Data Coordinate limits: Min ( " + kyt_fmt_g(xaxis[r.xs - 1], 10, 2, true) +
               " , " + kyt_fmt_g(yaxis[r.ys - 1], 10, 2, true) + ")",
           status);
  IO_WRITE("INFO:  Data Coordinate limits: Max ( " + kyt_fmt_g(xaxis[r.xe - 1], 10, 2, true) +
               " , " + kyt_fmt_g(yaxis[r.ye - 1], 10, 2, true) + ")",
           status);
  IO_WRITE("INFO:  Pixel number limits: Min ( " + kyt_fmt_i(r.xs, 5) + " , " +
               kyt_fmt_i(r.ys, 5) + ") Max (" + kyt_fmt_i(r.xe, 5) + " , " +
               kyt_fmt_i(r.ye, 5) + ")",
           status);
  IO_WRITE("INFO:  Total number of data values = " + kyt_fmt_i(r.width(), 6) + " * " +
               kyt_fmt_i(r.height(), 6) + " = " + kyt_fmt_i(n, 10),
           status);
  const std::pair<const char*, float> lines[] = {
      {"INFO:  Minimum data value = ", minimum},
      {"INFO:  Maximum data value = ", maximum},
      {"INFO:  Average (mean) data value = ", mean},
      {"INFO:  Sum of data values = ", total},
      {"INFO:  Root mean square (RMS) value = ", rms},
      {"INFO:  Standard deviation value = ", sigma},
      {"INFO:  Skewness parameter = ", skewness},
  };
  for (const auto& [text, value] : lines) IO_WRITE(text + kyt_fmt_g(value, 12, 5), status);
  set_real_variable("##MINIMUM", minimum, status);
  set_real_variable("##MAXIMUM", maximum, status);
  set_real_variable("##MEAN", mean, status);
  set_real_variable("##RMS", rms, status);
  set_real_variable("##SIGMA", sigma, status);
  set_real_variable("##SKEWNESS", skewness, status);
  set_real_variable("##TOTAL", total, status);
}

// Asks for minimum, maximum and bin count in that order, because each answer limits or suggests
// the next. The counts then go into the first row of the memory. The memory is written only after
// the last question, so a dialogue broken off leaves it as it was.
void KYT_HISTOGRAM(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* data, const std::string& title, int& mxstrelm,
                   int& mystrelm, int& mxendelm, int& myendelm, float* mdata, float* mxaxis,
                   float* myaxis, std::string& mtitle, std::string& mxlabel,
                   std::string& mylabel, std::string& mzlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_HISTOGRAM V0.1";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  float data_min = 0.0f, data_max = 0.0f;
  MA_RMINMAX(xmaxdat, ymaxdat, data, r.xs, r.ys, r.xe, r.ye, data_min, data_max, status);
  if (status != kStatusGood) return;
  IO_WRITE("", status);
  IO_WRITE("INFO: Active data region minimum value = " + kyt_fmt_g(data_min, 14, 7), status);
  IO_WRITE("      Active data region maximum value = " + kyt_fmt_g(data_max, 14, 7), status);
  IO_WRITE("", status);
  float minimum = data_min, maximum = data_max;
  kyt_ask_real(gui, true, data_min, data_max, "HISTOGRAM MINIMUM VALUE",
               {"Enter minimum pixel value for calculating histogram"}, "Enter real number",
               minimum, status);
  if (status != kStatusGood) return;
  // The minimum just chosen is the lower limit here, which keeps the maximum from falling below it
  // and the bin width from being negative.
  kyt_ask_real(gui, true, minimum, data_max, "HISTOGRAM MAXIMUM VALUE",
               {"Enter maximum pixel value for calculating histogram"}, "Enter real number",
               maximum, status);
  if (status != kStatusGood) return;
  // Offers about one bin per unit of value: limits of 0.2 and 99.7 round to 0 and 100 and suggest
  // 100 bins.
  const double span = std::nearbyint(static_cast<double>(maximum)) -
                      std::nearbyint(static_cast<double>(minimum));
  // The clamp is done in double before the conversion, so a very wide range cannot overflow the
  // int. The upper limit is the row length, since the bins must fit in one row of the memory; the
  // lower one gives data of constant value a single bin.
  int nbins = static_cast<int>(std::clamp(span, 1.0, static_cast<double>(xmaxdat)));
  kyt_ask_int(gui, true, 1, xmaxdat, "NUMBER OF HISTOGRAM BINS",
              {"Enter required number of histogram bins"}, "Enter real number", nbins, status);
  if (status != kStatusGood) return;

  // The bins are added to below, so they must start at zero. Only the first nbins elements of row
  // 1 are cleared; the rest of the memory array is not touched.
  MA_RVALUE(xmaxdat, ymaxdat, 1, 1, nbins, 1, 0.0f, mdata, status);
  const float width = (maximum - minimum) / static_cast<float>(nbins);
  // Row by row in order: the counts are whole numbers, exact in any order.
  for (int y = r.ys; y <= r.ye; ++y) {
    const float* row = data + ma_index(r.xs, y, xmaxdat);
    for (int k = 0; k < r.width(); ++k) {
      const float x = row[k];
      // Written as a negated test so that a NaN, for which both comparisons are false, is skipped
      // as well.
      if (!(x >= minimum && x <= maximum)) continue;
      int bin = 1;
      // With equal limits the width is zero and the division must be avoided; the values counted
      // then stay in bin 1.
      if (width > 0.0f) {
        const double b = static_cast<double>(x - minimum) / static_cast<double>(width);
        // With limits 0 and 10 and 5 bins the width is 2: the value 3 gives 1.5 and goes to bin 2.
        // The value 10 gives 5, which would be bin 6, so it is held in bin 5. The test comes
        // before the conversion and so also catches a quotient pushed up by rounding.
        bin = b >= nbins ? nbins : static_cast<int>(b) + 1;
      }
      mdata[bin - 1] += 1.0f;
    }
  }
  mxstrelm = 1;
  mystrelm = 1;
  mxendelm = nbins;
  myendelm = 1;
  // Trailing blanks are removed first, so the suffix follows the title directly; the joined text
  // is then cut to 80 characters.
  mtitle = (trimmed(title) + ": Frequency Histogram").substr(0, 80);
  mxlabel = "Pixel Values";
  mylabel = "";
  mzlabel = "Frequency";
  // The half step gives the middle of a bin: for limits 0 and 10 with 5 bins the centres are 1, 3,
  // 5, 7 and 9.
  for (int k = 1; k <= nbins; ++k)
    mxaxis[k - 1] = (static_cast<float>(k) - 0.5f) * width + minimum;
  myaxis[0] = 1.0f;
}

// Collects the answers, finds the offset by one of two routes and prints it. Neither the data nor
// the memory is changed; a found scale, kept for the next call, is the only result that outlasts
// the printout.
void KYT_OFFSET(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool variances_exist, const float* data, const float* variances,
                const float* mdata, const float* mvariances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_OFFSET V0.5";
  (void)variances_exist, (void)variances, (void)mvariances;
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  OffsetAnswers a = kept;
  const std::string error = "Enter real number";
  kyt_ask_yes_no(false, "SCALING KNOWN",
                 {"\"YES\" if the scaling between the two images is known"},
                 "Enter \"YES\" or \"NO\"", a.scale_known, status);
  if (status != kStatusGood) return;
  if (a.scale_known)
    kyt_ask_real(false, false, 0.0f, 0.0f, "SCALE FACTOR",
                 {"Enter scale factor (current data divided by memory)"}, error, a.scale, status);
  else
    kyt_ask_real(false, false, 0.0f, 0.0f, "SEPARATION LIMIT VALUE",
                 {"Value below which lower mean is defined, above upper mean"}, error,
                 a.separation, status);
  kyt_ask_real(false, true, 0.0f, 1.7e38f, "FIRST LOWER LIMIT",
               {"Value below which values are not reliable for first image"}, error,
               a.first_lower, status);
  // Raises the offered saturation to the lower limit just given, so that the default lies within
  // the range of the next question: a lower limit of 900 turns an offered 840 into 900.
  if (status == kStatusGood) a.first_saturation = std::max(a.first_saturation, a.first_lower);
  kyt_ask_real(false, true, a.first_lower, 1.7e38f, "FIRST SATURATION VALUE",
               {"Value above which values are not reliable for first image"}, error,
               a.first_saturation, status);
  kyt_ask_real(false, true, 0.0f, 1.7e38f, "SECOND LOWER LIMIT",
               {"Value below which values are not reliable for second image"}, error,
               a.second_lower, status);
  // The same adjustment for the memory's limits, needed before its saturation question.
  if (status == kStatusGood) a.second_saturation = std::max(a.second_saturation, a.second_lower);
  kyt_ask_real(false, true, a.second_lower, 1.7e38f, "SECOND SATURATION VALUE",
               {"Value above which values are not reliable for second image"}, error,
               a.second_saturation, status);
  if (status != kStatusGood) return;
  // Done before the calculation, so the answers are kept even when it ends in a warning.
  kept = a;

  double scale = a.scale, offset = 0.0;
  if (a.scale_known) {
    double sum = 0.0;
    long n = 0;
    for (int y = r.ys; y <= r.ye; ++y)
      for (int x = r.xs; x <= r.xe; ++x) {
        const std::size_t i = ma_index(x, y, xmaxdat);
        const float d = data[i], m = mdata[i];
        if (m >= a.second_lower && m <= a.second_saturation && d >= a.first_lower &&
            d <= a.first_saturation) {
          // Each pixel adds d - s m, which the model makes equal to offset (1 - s). With s = 3, m
          // = 110 and d = 310 this is -20, and dividing by 1 - 3 gives an offset of 10.
          sum += static_cast<double>(d) - scale * static_cast<double>(m);
          ++n;
        }
      }
    // Without this test an empty selection would lead to a division by zero below.
    if (n == 0) {
      IO_WRITE("WARNING: Range contains no values", status);
      return;
    }
    // At a scale of 1 the divisor is zero; the division is skipped and the end of the function
    // prints a warning in place of the offset.
    if (scale != 1.0) offset = sum / static_cast<double>(n) / (1.0 - scale);
  } else {
    double d_low = 0, m_low = 0, d_high = 0, m_high = 0;
    long n_low = 0, n_high = 0;
    for (int y = r.ys; y <= r.ye; ++y)
      for (int x = r.xs; x <= r.xe; ++x) {
        const std::size_t i = ma_index(x, y, xmaxdat);
        const float d = data[i], m = mdata[i];
        if (!(m < a.second_saturation)) continue;
        // The split looks at the current data alone, and both values of a pixel go to the same
        // group, so the two means of a group belong together. A value equal to the separation
        // counts as high.
        if (d < a.separation) {
          d_low += d, m_low += m, ++n_low;
        } else {
          d_high += d, m_high += m, ++n_high;
        }
      }
    // The sums become means in place; an empty group is left undivided and is refused just below.
    if (n_low > 0) d_low /= static_cast<double>(n_low), m_low /= static_cast<double>(n_low);
    if (n_high > 0) d_high /= static_cast<double>(n_high), m_high /= static_cast<double>(n_high);
    // A slope needs two points: both groups must hold pixels, and their memory means must differ
    // or the division below would be by zero.
    if (n_low == 0 || n_high == 0 || m_high == m_low) {
      IO_WRITE("WARNING: Not possible, try different separation value", status);
      return;
    }
    // The slope of the line through the two group means. Low means d = 50, m = 20 and high means d
    // = 350, m = 120 give a scale of 3, and the next formula gives (350 - 360) / (1 - 3) = 5 as
    // the offset.
    scale = (d_low - d_high) / (m_low - m_high);
    // Stored directly, because the answers were already copied back before the scale was known.
    kept.scale = static_cast<float>(scale);
    if (scale != 1.0) offset = (d_high - scale * m_high) / (1.0 - scale);
  }
  IO_WRITE("INFO: Scaling factor = " + kyt_fmt_g(scale, 14, 5), status);
  if (scale == 1.0)
    IO_WRITE("WARNING: Offset undefined for a scale factor of 1.0", status);
  else
    IO_WRITE("INFO: Offset = " + kyt_fmt_g(offset, 14, 5), status);
}
