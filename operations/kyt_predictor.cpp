// PREDICTOR and ENTROPY (see kyt_predictor.h).
#include "kyt_predictor.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "io.h"
#include "ma.h"
#include "internal/kyt_worker_support.h"

namespace {

// Nearest integer, halves away from zero, held to the 32-bit range.
std::int64_t nint(float v) {
  // Tested first, since NaN fails both range comparisons and would reach lround, which has no
  // defined result for it.
  if (std::isnan(v)) return 0;
  // As a float this constant is 2147483648, so the test catches exactly the values that are too
  // large; the next float down, 2147483520, passes.
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int64_t>(std::lround(v));
}

// A residual as a real (sums are held in 64 bits, so none overflows).
float residual(std::int64_t x, std::int64_t prediction) {
  return static_cast<float>(x - prediction);
}

// The last accepted answers, offered as defaults the next time the command runs. The pass count
// matters only to algorithm 8.
struct PredictorState {
  int predictor = 1;
  int passes = 4;
};
PredictorState& predictor_state() {
  static PredictorState state;
  return state;
}

// Formats a number in w characters with d decimals. Text that would not fit becomes asterisks, as
// 12345.678 does at width 6, and so does NaN or infinity, which callers use to show a ratio that
// does not exist.
std::string fixed(double v, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", w, d, v);
  const std::string s(buf);
  return !std::isfinite(v) || static_cast<int>(s.size()) > w ? std::string(w, '*') : s;
}

// After a prompt: true with an answer; the user's escape ends the command
// quietly (status good again).
bool answered(int& status) {
  // Any other bad status also gives false, but is left set for the caller.
  if (status == kStatusUserEscape) st_reset(status);
  else if (status == kStatusGood) return true;
  return false;
}

void console_line(const std::string& text) {
  if (IO_CONSOLE.out != nullptr) *IO_CONSOLE.out << text << '\n';
}

}  // namespace

// Stores each pixel of the region as its difference from a prediction made of neighbours already
// passed: a to the left, b in the previous row, c before b and d after b. Predictions read the
// source and never the residuals, so data and mdata must be different arrays. Integer division
// drops the fraction towards zero.
void kyt_predict(int predictor, int xmaxdat, int xs, int ys, int xe, int ye, const float* data,
                 float* mdata) {
  auto v = [&](int i, int j) { return nint(data[ma_index(i, j, xmaxdat)]); };
  // The first pixel has no neighbour to predict it and is stored as it is, without rounding.
  mdata[ma_index(xs, ys, xmaxdat)] = data[ma_index(xs, ys, xmaxdat)];
  // The first row has no previous row, so the left neighbour serves whatever algorithm was chosen.
  for (int i = xs + 1; i <= xe; ++i) mdata[ma_index(i, ys, xmaxdat)] = residual(v(i, ys), v(i - 1, ys));
  const bool four = predictor == 4 || predictor == 11;
  // Adding about half the divisor rounds the mean instead of cutting it: a sum of 10 over four
  // gives 3 with algorithm 11 and 2 with algorithm 4.
  const std::int64_t round4 = predictor == 11 ? 2 : 0, round3 = predictor == 11 ? 1 : 0;
  for (int j = ys + 1; j <= ye; ++j) {
    for (int i = xs; i <= xe; ++i) {
      const std::int64_t x = v(i, j), b = v(i, j - 1);
      std::int64_t p = b;
      if (i == xs) {
        // The first column: d exists only on a ROI wider than one column.
        if (four && xe > xs) p = (b + v(i + 1, j - 1)) / 2;
      } else {
        // With a = 10, b = 13 and c = 9, algorithm 2 predicts 11, 9 predicts 12, 5 predicts 14,
        // and 6 and 7 both predict 12.
        const std::int64_t a = v(i - 1, j), c = v(i - 1, j - 1);
        switch (predictor) {
          case 1: p = a; break;
          case 2: p = (a + b) / 2; break;
          case 3: p = (a + b + c) / 3; break;
          case 5: p = a + b - c; break;
          case 6: p = (3 * a + 3 * b - 2 * c) / 4; break;
          case 7: p = (2 * a + 2 * b - c) / 3; break;
          case 9: p = (a + b + 1) / 2; break;
          case 10: p = (a + b + c + 1) / 3; break;
          // The last column has no d within the region, so the mean falls back to three
          // neighbours. Number 8 must not be passed in, as it would land here; kyt_predictor sends
          // it to kyt_pair_pyramid.
          default:  // 4 and 11
            p = i < xe ? (a + b + c + v(i + 1, j - 1) + round4) / 4 : (a + b + c + round3) / 3;
        }
      }
      mdata[ma_index(i, j, xmaxdat)] = residual(x, p);
    }
  }
}

// Works in place. Odd passes pair pixels along rows, even passes along columns, and the strides
// double after each such couple of passes. Means stay at the first position of a pair and
// differences at the second, so the surviving means form an ever coarser grid starting at (xs,
// ys).
void kyt_pair_pyramid(int passes, int xmaxdat, int xs, int ys, int xe, int ye, float* mdata) {
  auto at = [&](int i, int j) -> float& { return mdata[ma_index(i, j, xmaxdat)]; };
  auto pair = [&](float& p_ref, float& q_ref) {
    // Both values are read before either is replaced. The pair 7 and 4 becomes mean 5 and
    // difference 3.
    const std::int64_t p = nint(p_ref), q = nint(q_ref);
    p_ref = static_cast<float>((p + q) / 2);
    q_ref = static_cast<float>(p - q);
  };
  int sx = 1, sy = 1;
  for (int k = 1; k <= passes; ++k) {
    if (k % 2 == 1) {
      // A pixel without a partner is left alone and still counts as a mean: in a row of five, the
      // fifth waits for a later pass.
      for (int j = ys; j <= ye; j += sy)
        for (int i = xs; i + sx <= xe; i += 2 * sx) pair(at(i, j), at(i + sx, j));
    } else {
      // The column step has not doubled yet, so the means and the differences of the preceding row
      // pass are both paired here.
      for (int i = xs; i <= xe; i += sx)
        for (int j = ys; j + sy <= ye; j += 2 * sy) pair(at(i, j), at(i, j + sy));
      sx *= 2;
      sy *= 2;
    }
  }
  // After an odd number of passes the row means are already twice as far apart as sx says. One
  // pass gives a grid of 2 by 1, three passes 4 by 2, four passes 4 by 4.
  const int gx = passes % 2 == 0 ? sx : 2 * sx, gy = sy;
  // Starting from zero stores the first mean whole. The chain runs on from the end of one grid row
  // to the start of the next.
  std::int64_t previous = 0;
  for (int j = ys; j <= ye; j += gy)
    for (int i = xs; i <= xe; i += gx) {
      const std::int64_t mean = nint(at(i, j));
      at(i, j) = static_cast<float>(mean - previous);
      previous = mean;
    }
}

// Returns true only when the result, its region and its axes have all been filled in. After an
// escape the status is good but the result is false, so the status alone does not tell whether
// there is a new image.
bool kyt_predictor(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* x_axis, const float* y_axis, const float* data,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, float* mx_axis,
                   float* my_axis, float* mdata, int& status) {
  const KytRoi roi{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, "Subroutine KYT_PREDICTOR V0.3", xmaxdat, ymaxdat, roi))
    return false;
  PredictorState& st = predictor_state();
  int predictor = st.predictor;
  kyt_ask_int(gui, true, 1, 11, "PREDICTOR ALGORITHM TO APPLY",
              {"Enter choice of predictor algorithm:", "",
               "If x is the current pixel, and a, b,c, d are the \"previous\"", "pixels as shown:",
               "", "           a x", "           c b d", "", "         1: predictor = x - a",
               "         2: predictor  = x - Int ( (a + b) / 2)",
               "         3: predictor  = x - Int ( (a + b + c) / 3)",
               "         4: predictor  = x - Int ( (a + b + c + d) / 4)",
               "         5: predictor  = x - ( (a + b - c)",
               "         6: predictor  = x - Int ( (3a + 3b - 2c) / 4)",
               "         7: predictor  = x - Int ( (2a + 2b - c) / 3)",
               "         8: For pairs of values a and b, replace with a' = Int((a+b)/2)",
               "            and b' = a - b (this is reversable)",
               "            This is applied alternately horizontallly and vertically to",
               "            a specified level, then the series of a' values are stored",
               "            as a simple previous value differential",
               "         9: predictor  = x - Int ( (a + b + 1) / 2)",
               "        10: predictor  = x - Int ( (a + b + c + 1) / 3)",
               "        11: predictor  = x - Int ( (a + b + c + d + 1) / 4)", "",
               "(All in integer arithmetic)"},
              "Enter integer value within given range", predictor, status);
  if (!answered(status)) return false;
  // Saved before the second question, so escaping from that one still leaves 8 as the next
  // default.
  st.predictor = predictor;
  if (predictor == 8) {
    int passes = st.passes;
    kyt_ask_int(gui, true, 1, 12, "NUMBER OF AVERAGING ITERATIONS",
                {"Enter number of times pairs of pixels should be replace with rounded",
                 "mean and differences"},
                "Enter integer value within given range", passes, status);
    if (!answered(status)) return false;
    st.passes = passes;
    // The pyramid overwrites its array, so it is given a copy and the input stays intact.
    for (int j = ystrelm; j <= yendelm; ++j)
      for (int i = xstrelm; i <= xendelm; ++i)
        mdata[ma_index(i, j, xmaxdat)] = data[ma_index(i, j, xmaxdat)];
    kyt_pair_pyramid(passes, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, mdata);
  } else {
    kyt_predict(predictor, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mdata);
  }
  mxstrelm = xstrelm;
  mystrelm = ystrelm;
  mxendelm = xendelm;
  myendelm = yendelm;
  // Axes are indexed by absolute pixel number, so the elements ahead of the region's start are
  // copied as well.
  for (int i = 0; i < xendelm; ++i) mx_axis[i] = x_axis[i];
  for (int j = 0; j < yendelm; ++j) my_axis[j] = y_axis[j];
  return true;
}

void KYT_PREDICTOR(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* x_axis, const float* y_axis, const float* data,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, float* mx_axis,
                   float* my_axis, float* mdata, int& status) {
  kyt_predictor(gui, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data,
                mxstrelm, mystrelm, mxendelm, myendelm, mx_axis, my_axis, mdata, status);
}

// Merges the two lightest groups until one is left, then replays the merges backwards to hand out
// the bits. Frequencies must not be negative; a zero still earns a code. For 5, 1, 2 the second
// symbol joins the third, then that group joins the first, giving "0", "11" and "10".
std::vector<std::string> kyt_huffman_codes(const std::vector<std::int64_t>& frequencies) {
  const std::size_t n = frequencies.size();
  std::vector<std::string> codes(n);
  if (n < 2) {
    if (n == 1) codes[0] = std::string(1, '0');
    return codes;
  }
  std::int64_t total = 0;
  for (std::int64_t f : frequencies) total += f;
  std::vector<std::int64_t> freq = frequencies;
  std::vector<std::pair<std::size_t, std::size_t>> merges;
  for (std::size_t m = 0; m + 1 < n; ++m) {
    std::size_t smallest = n, next = n;
    // The value n means none found yet. The strict comparison gives a tie to the lower index,
    // which keeps the codes repeatable.
    for (std::size_t s = 0; s < n; ++s)
      if (freq[s] <= total && (smallest == n || freq[s] < freq[smallest])) smallest = s;
    for (std::size_t s = 0; s < n; ++s)
      if (s != smallest && freq[s] <= total && (next == n || freq[s] < freq[next])) next = s;
    merges.emplace_back(smallest, next);
    freq[next] += freq[smallest];
    // No live group can weigh more than the total, so this value takes the merged symbol out of
    // later searches.
    freq[smallest] = total + 1;
  }
  codes[merges.back().second] = std::string(1, '0');
  codes[merges.back().first] = std::string(1, '1');
  // Goes from the last merge but one down to the first. Each group's code must exist before it is
  // split, so the order cannot be turned round.
  for (std::size_t m = merges.size() - 1; m-- > 0;) {
    const std::string t = codes[merges[m].second];
    codes[merges[m].second] = t + "0";
    codes[merges[m].first] = t + "1";
  }
  return codes;
}

// Counts the rounded pixel values once, then draws two estimates from that histogram: the entropy,
// as a theoretical limit, and the rate of an actual Huffman code with an escape for rare large
// values.
void KYT_ENTROPY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, std::int32_t* histogram, int& status) {
  const KytRoi roi{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, "Subroutine KYT_ENTROPY V0.4", xmaxdat, ymaxdat, roi)) return;
  constexpr int kHalf = 65535;
  std::int32_t* count = histogram;  // the value v in element v + kHalf (0-based)
  // The caller's histogram must hold 131071 elements, one for each value from -65535 to 65535.
  for (int k = 0; k < 2 * kHalf + 1; ++k) count[k] = 0;
  std::int64_t overflow = 0;
  for (int j = ystrelm; j <= yendelm; ++j)
    for (int i = xstrelm; i <= xendelm; ++i) {
      const std::int64_t v = nint(data[ma_index(i, j, xmaxdat)]);
      if (v >= -kHalf && v <= kHalf)
        ++count[v + kHalf];
      else
        ++overflow;
    }
  // Multiplied as doubles, so a large region cannot overflow an int.
  const double n = static_cast<double>(roi.width()) * roi.height();
  for (int v = -64; v <= 64; ++v)
    console_line("Value " + kyt_fmt_i(v, 4) + " frequency = " + kyt_fmt_i(count[v + kHalf], 6));
  IO_WRITE("INFO: Number of pixel differences which are too large to enter", status);
  IO_WRITE("      histogram = " + kyt_fmt_i(overflow, 4) +
               " probability = " + kyt_fmt_1pe(static_cast<double>(overflow) / n, 12, 5),
           status);
  double entropy = 0.0, sum = 0.0, sum2 = 0.0;
  for (int v = -kHalf; v <= kHalf; ++v) {
    const double c = count[v + kHalf];
    // Empty entries are skipped because the logarithm of zero would spoil the sum.
    if (c <= 0) continue;
    // Dividing by ln 2 gives bits: a value held by a quarter of the pixels adds 0.25 * 2 = 0.5.
    entropy -= c / n * std::log(c / n) / 0.6931471805599453;
    sum += c * v;
    sum2 += c * static_cast<double>(v) * v;
  }
  IO_WRITE("INFO: Entropy of image (bits per pixel) = " + fixed(entropy, 12, 5), status);
  // An entropy of zero, as for a constant image, has no finite ratio; NAN makes fixed print
  // asterisks.
  IO_WRITE("      Theoretical maximum compression ratio = " +
               fixed(entropy > 0.0 ? 16.0 / entropy : NAN, 12, 5),
           status);
  IO_WRITE("NOTE: This assumes 16 bit integer data values", status);
  const double mean = sum / n;
  // Rounding can push the difference slightly below zero, hence the floor ahead of the square
  // root. A single pixel has no spread and gives 0.
  const double sd = n > 1.0 ? std::sqrt(std::max(0.0, (sum2 - n * mean * mean) / (n - 1.0))) : 0.0;
  IO_WRITE("INFO: Weighted mean value of frequency histogram = " + fixed(mean, 14, 7), status);
  IO_WRITE("      Standard deviation of frequency histogram = " + fixed(sd, 14, 7), status);

  // Symbol 0 is the escape, symbols 1..255 the values -127..127.
  std::vector<std::int64_t> freq(256);
  std::int64_t inside = 0;
  // One statement fills the table and adds up the pixels that have their own symbol.
  for (int v = -127; v <= 127; ++v) inside += freq[static_cast<std::size_t>(v + 128)] = count[v + kHalf];
  // Everything else is escaped, including the values too large for the histogram.
  freq[0] = static_cast<std::int64_t>(n) - inside;
  console_line("Number of escaped pixels = " + kyt_fmt_i(freq[0], 10));
  const std::vector<std::string> codes = kyt_huffman_codes(freq);
  double bits = 0.0;
  for (int v = -127; v <= 127; ++v) {
    const std::string& code = codes[static_cast<std::size_t>(v + 128)];
    IO_WRITE("Value " + kyt_fmt_i(v, 4) + " code length = " +
                 kyt_fmt_i(static_cast<long>(code.size()), 3) + " Code = " + code,
             status);
    bits += static_cast<double>(code.size()) * static_cast<double>(freq[static_cast<std::size_t>(v + 128)]);
  }
  IO_WRITE("INFO: Escape symbol: Code = " + codes[0], status);
  // An escaped pixel costs its code plus the 16 bits of its plain value, so a 3-bit escape code
  // makes 19 bits.
  bits += (static_cast<double>(codes[0].size()) + 16.0) * static_cast<double>(freq[0]);
  // No code among 256 symbols is empty, so the rate is at least 1 and can be divided by below.
  const double rate = bits / n;
  IO_WRITE("INFO: Huffman code bit rate (bits per pixel) = " + fixed(rate, 12, 5), status);
  IO_WRITE("      Huffman code compression ratio = " + fixed(16.0 / rate, 12, 5), status);
  IO_WRITE("      Huffman code efficiency = " + fixed(100.0 * entropy / rate, 6, 2) + "%", status);
  IO_WRITE("NOTE: This assumes 16 bit integer data values", status);
}
