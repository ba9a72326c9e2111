// The strip search of one band of rows, the box integration of a peak and
// the whole-image search, which classifies its bands in parallel and accepts
// their peaks in band order, so that the list is that of a sequential run.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "io.h"
#include "kyt_geometry.h"
#include "kyt_peaksearch.h"
#include "ma.h"

namespace {

// Finds diffraction peaks in a region of an image and gives them intensities and d-spacings.
// KYT_PEAKSEARCH smooths the region into WORK and cuts it into overlapping bands; for each band
// classify_band flags the pixels and find_centres lists possible centres, in parallel. A
// sequential pass then runs accept_centres in band order, which tests the spacing, sets the status
// and calls KYT_PEAKINTEGRATE. KYT_PEAKSTRIP takes one band through the same steps and expects
// WORK to be filled already. Flags and centres come from WORK, while saturation, the bad test and
// intensities use the raw data. The window statistics pass from band to band through
// g_strip_stats.
constexpr const char* kStripPos = "Subroutine KYT_PEAKSTRIP V0.10";
constexpr const char* kIntegratePos = "Subroutine KYT_PEAKINTEGRATE V0.3 ";
constexpr const char* kSearchPos = "Subroutine KYT_PEAKSEARCH V0.9 ";
constexpr std::uint8_t kBackground = 0, kCandidate = 1, kBad = 2;

// The strip search's own statistics, carried from one band to the next for
// the run, and the background error of the integration.
PeakStripStats g_strip_stats;
// Set by each integration before it is used. Integration belongs to the sequential pass, so the
// threads of the parallel loop do not touch it.
double g_bg_err = 1.0e6;

// What a band's classification reads.
struct StripInput {
  bool use_mask;
  // A reference, as the arrays below are plain pointers: the caller's controls and images must
  // outlive this object.
  const PeakSearchControls& c;
  int xmaxdat, ymaxdat;
  const float* data;
  const std::uint8_t* mask;
  // The smoothed or copied image, addressed with the same pixel numbers and row length as data.
  const float* work;
  int xstrelm, ystrelm, xendelm, yendelm;
};

// A band's classification: which statistics it formed itself, whether it
// used statistics of the band before (a PANIC before its own spread was
// formed), its PANIC lines, and the pixels that pass the local tests of a
// peak centre.
struct BandResult {
  // inherited marks a band that fell back on a spread it had not formed itself; KYT_PEAKSEARCH
  // must then classify it again from the real statistics of the band before.
  bool mean_formed = false, spread_formed = false, inherited = false;
  std::vector<std::string> panic;
  // Image pixel numbers in scan order, rows first; accept_centres relies on this order when close
  // centres compete.
  std::vector<std::pair<int, int>> centres;
};

std::string panic_number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%14.5E", v);
  return text;
}

bool masked(const StripInput& in, int x, int y) {
  // A null mask or use_mask false means that no pixel is masked; otherwise a nonzero entry masks
  // its pixel.
  return in.use_mask && in.mask != nullptr && in.mask[ma_index(x, y, in.xmaxdat)] != 0;
}

std::uint8_t& flag_at(PeakStripWork& w, int i, int j) {
  // Band column i and row j count from 1 and are not checked; flag_of is the reader for positions
  // that may lie outside.
  return w.BAND_FLAGS[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(w.FLAG_COLUMNS) +
                      static_cast<std::size_t>(i - 1)];
}

// The flag of image pixel (x, y); rows outside the band's classified rows
// and columns outside the region are no candidates.
std::uint8_t flag_of(const PeakStripWork& w, int xstrelm, int band_start, int x, int y) {
  // With a region starting at column 101 and a band at row 28, pixel (103, 30) is band column 3,
  // row 3. BAND_ROWS is tested and not FLAG_ROWS, because a short last band leaves the rows below
  // unclassified.
  const int i = x - xstrelm + 1, j = y - band_start + 1;
  if (i < 1 || i > w.FLAG_COLUMNS || j < 1 || j > w.BAND_ROWS) return kBackground;
  return w.BAND_FLAGS[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(w.FLAG_COLUMNS) +
                      static_cast<std::size_t>(i - 1)];
}

// Classifies the band from BAND_START (NR rows) into W's flags and column
// statistics, starting from and updating the statistics ST.
void classify_band(const StripInput& in, int band_start, int nr, PeakStripStats& st,
                   PeakStripWork& w, BandResult& r) {
  const PeakSearchControls& c = in.c;
  const int width = in.xendelm - in.xstrelm + 1;
  // A region narrower than the box is covered by the first box alone, and the sliding loop below
  // does not run.
  const int nb = std::min(width, c.BOX_SIZE);
  w.BAND_ROWS = nr;
  const auto value = [&](int i, int j) {
    return in.work[ma_index(in.xstrelm + i - 1, band_start + j - 1, in.xmaxdat)];
  };
  // MEAN always; SIGMA, UPPER (and LOWER) unless the variance is negative.
  const auto form = [&](long n, double s, double q, bool lower) {
    // For n = 100, s = 1000 and q = 10400 the mean is 10 and term 400, so SIGMA is sqrt(400 / 99)
    // = 2.01. With the default controls UPPER becomes 17.04 and LOWER -14.12.
    const double mean = s / static_cast<double>(n);
    const double term = q - static_cast<double>(n) * mean * mean;
    st.MEAN = mean;
    r.mean_formed = true;
    // Rounding can push the term below zero when the pixels are nearly equal. MEAN is then new
    // while SIGMA, COUNT and both thresholds keep their former values.
    if (term < 0.0) {
      r.panic.push_back("PANIC: SQRT OF NEGATIVE TO CALCULATE SIGMA !");
      char count[16];
      std::snprintf(count, sizeof count, "%6ld", n);
      r.panic.push_back("sum, sum_squared, term num_pixels = " + panic_number(s) +
                        panic_number(q) + panic_number(term) + count);
      // No spread of this band exists yet, so the thresholds in use are those ST came in with,
      // which in the parallel loop are not the preceding band's.
      if (!r.spread_formed) r.inherited = true;
      return;
    }
    st.SIGMA = std::sqrt(term / static_cast<double>(n - 1));
    st.COUNT = static_cast<int>(n);
    st.UPPER = static_cast<float>(st.MEAN + c.PEAK_SIGMA * st.SIGMA);
    // Left out while candidates are being removed; LOWER is set once the threshold has settled.
    if (lower) st.LOWER = static_cast<float>(st.MEAN - c.BAD_SIGMA * st.SIGMA);
    r.spread_formed = true;
  };

  // The first box.
  long n = 0;
  double s = 0.0, q = 0.0;
  for (int j = 1; j <= nr; ++j) {
    for (int i = 1; i <= nb; ++i) {
      const float v = value(i, j);
      std::uint8_t f = kBackground;
      // The limit is compared with the value in WORK, so after smoothing. A bad pixel enters
      // neither the count nor the sums.
      if (v < c.DATA_LIMIT || masked(in, in.xstrelm + i - 1, band_start + j - 1)) {
        f = kBad;
      } else {
        ++n;
        s += v;
        q += static_cast<double>(v) * v;
      }
      flag_at(w, i, j) = f;
    }
  }
  // The count must exceed MIN_BACKGROUND: with 16, at least 17 pixels are needed. A minimum of 1
  // or more also keeps n - 1 in the variance above zero.
  st.VALID = n > c.MIN_BACKGROUND;
  if (st.VALID) form(n, s, q, true);
  // Candidates leave the statistics until the threshold settles.
  if (st.VALID) {
    // Far below any ordinary threshold, so that the first pass runs.
    float previous = -1.0e7f;
    // Settled means that UPPER moved by no more than sqrt(MEAN / BLUR_SIZE), about 5.5 for a mean
    // of 90 and a blur of 3. A pass that removes nothing leaves UPPER unchanged, which ends the
    // loop.
    while (st.VALID && std::fabs(st.UPPER - previous) >
                           std::sqrt(st.MEAN / static_cast<double>(c.BLUR_SIZE))) {
      previous = st.UPPER;
      for (int j = 1; j <= nr; ++j) {
        for (int i = 1; i <= nb; ++i) {
          const float v = value(i, j);
          if (flag_at(w, i, j) == kBackground && v > st.UPPER) {
            // A candidate is taken out of the count and sums at once and is not put back in later
            // passes, so n can only fall; UPPER itself changes after the whole pass.
            flag_at(w, i, j) = kCandidate;
            --n;
            s -= v;
            q -= static_cast<double>(v) * v;
          }
        }
      }
      if (n > c.MIN_BACKGROUND)
        form(n, s, q, false);
      else
        st.VALID = false;
    }
  }
  if (st.VALID) {
    // Bad pixels are marked after the candidates have gone, as bright peaks would raise the spread
    // and push LOWER too far down. The sums still hold these pixels; the column sums below are
    // counted afresh without them.
    st.LOWER = static_cast<float>(st.MEAN - c.BAD_SIGMA * st.SIGMA);
    for (int j = 1; j <= nr; ++j)
      for (int i = 1; i <= nb; ++i)
        if (flag_at(w, i, j) == kBackground && value(i, j) < st.LOWER) flag_at(w, i, j) = kBad;
  }

  // Column statistics of the first box (its first BOX_SIZE rows).
  const int rows = std::min(nr, c.BOX_SIZE);
  // Counts a column again from its flags, so the flags must be final before the call. The totals
  // serve both the sliding window and the background in KYT_PEAKINTEGRATE.
  const auto column_sums = [&](int i, int last_row) {
    int count = 0;
    double sum = 0.0, squares = 0.0;
    for (int j = 1; j <= last_row; ++j) {
      if (flag_at(w, i, j) != kBackground) continue;
      const double v = value(i, j);
      ++count;
      sum += v;
      squares += v * v;
    }
    w.COLUMN_COUNTS[static_cast<std::size_t>(i - 1)] = count;
    w.COLUMN_SUMS[static_cast<std::size_t>(i - 1)] = sum;
    w.COLUMN_SQUARES[static_cast<std::size_t>(i - 1)] = squares;
  };
  // Adds up the column totals anew for each position instead of adding one column and subtracting
  // another, so rounding errors do not build up along the band.
  const auto window = [&](int first, int last) {
    n = 0;
    s = q = 0.0;
    for (int i = first; i <= last; ++i) {
      n += w.COLUMN_COUNTS[static_cast<std::size_t>(i - 1)];
      s += w.COLUMN_SUMS[static_cast<std::size_t>(i - 1)];
      q += w.COLUMN_SQUARES[static_cast<std::size_t>(i - 1)];
    }
  };
  for (int i = 1; i <= nb; ++i) column_sums(i, rows);
  window(1, nb);
  // These statistics, now without candidates and bad pixels, judge the first column to the right
  // of the box.
  if (n > c.MIN_BACKGROUND)
    form(n, s, q, true);
  else
    st.VALID = false;

  // The window slides: each new column is judged by the window before it.
  for (int col = c.BOX_SIZE + 1; col <= width; ++col) {
    const int x = in.xstrelm + col - 1;
    for (int j = 1; j <= nr; ++j) {
      const float v = value(col, j);
      const int y = band_start + j - 1;
      std::uint8_t f = kBackground;
      // With valid statistics the mask and the two thresholds decide; a pixel equal to a threshold
      // stays background.
      if (st.VALID) {
        if (masked(in, x, y))
          f = kBad;
        else if (v > st.UPPER)
          f = kCandidate;
        else if (v < st.LOWER)
          f = kBad;
      } else if (v < c.DATA_LIMIT || masked(in, x, y)) {
        f = kBad;
      }
      flag_at(w, col, j) = f;
    }
    column_sums(col, nr);
    // The window ends at the new column: for column 40 and a box of 31 it covers columns 10 to 40.
    window(col - c.BOX_SIZE + 1, col);
    if (n > c.MIN_BACKGROUND) {
      form(n, s, q, true);
      st.VALID = true;
    } else {
      st.VALID = false;
    }
  }
}

// The pixels of rows FIRST_ROW to LAST_ROW that are candidates, rise above
// the ten smoothed values to their right and below, and hold enough
// candidates in the 5 x 5 square about them.
void find_centres(const StripInput& in, int band_start, int first_row, int last_row,
                  const PeakStripWork& w, BandResult& r) {
  r.centres.clear();
  const int y_first = std::max(first_row, band_start);
  // The tests read two rows below the centre, so the region's last two rows cannot hold one; the
  // column loop leaves out two columns at either side in the same way.
  const int y_last = std::min({last_row, band_start + w.BAND_ROWS - 1, in.yendelm - 2});
  // Half of the neighbourhood is enough. A higher pixel above or to the left comes earlier in the
  // scan, and if it was accepted the spacing test of accept_centres drops the later one.
  static constexpr int kRight[10][2] = {{1, 0},  {2, 0}, {-1, 1}, {0, 1}, {1, 1},
                                        {2, 1}, {-1, 2}, {0, 2},  {1, 2}, {2, 2}};
  for (int y = y_first; y <= y_last; ++y) {
    for (int x = in.xstrelm + 2; x <= in.xendelm - 2; ++x) {
      if (flag_of(w, in.xstrelm, band_start, x, y) != kCandidate) continue;
      const float v = in.work[ma_index(x, y, in.xmaxdat)];
      bool highest = true;
      for (const auto& d : kRight) {
        // A strict comparison, so of two equal neighbours in a row the left one fails and the
        // right one can still pass. Written as a negation, it also rejects NaN.
        if (!(v > in.work[ma_index(x + d[0], y + d[1], in.xmaxdat)])) {
          highest = false;
          break;
        }
      }
      if (!highest) continue;
      // Includes the centre itself, so NUM_MINIMUM 1 accepts a lone candidate and 25 asks for a
      // full square.
      int count = 0;
      for (int yy = y - 2; yy <= y + 2; ++yy)
        for (int xx = x - 2; xx <= x + 2; ++xx)
          if (flag_of(w, in.xstrelm, band_start, xx, yy) == kCandidate) ++count;
      if (count >= in.c.NUM_MINIMUM) r.centres.emplace_back(x, y);
    }
  }
}

// Appends the band's centres that keep their distance from list entries
// FIRST_PEAK onwards, marks them good, saturated or bad and integrates the
// good ones (MODE 1).  MEAN is the band's background mean for the bad test.
void accept_centres(const StripInput& in, int mode, int band_start, int first_peak, double mean,
                    const PeakStripWork& w, const BandResult& r, PeakList& list,
                    int& num_saturated, int& num_bad, int& list_full, int& status) {
  const PeakSearchControls& c = in.c;
  const float spacing2 = static_cast<float>(c.MIN_SPACING) * static_cast<float>(c.MIN_SPACING);
  // Half-width of the box for the bad test and the integration: a spacing of 12 gives 6, a box of
  // 13 by 13 pixels.
  const int h = c.MIN_SPACING / 2;
  const auto raw = [&](int x, int y) { return in.data[ma_index(x, y, in.xmaxdat)]; };
  list_full = 0;
  for (const auto& [x, y] : r.centres) {
    bool spaced = true;
    // Goes from the newest entry back, where close neighbours are likeliest. Bad and saturated
    // entries block a centre as well.
    for (int k = list.NUM_PEAKS; k >= std::max(first_peak, 1); --k) {
      const float dx = static_cast<float>(x) - 0.5f - list.PEAK_X[static_cast<std::size_t>(k - 1)];
      const float dy = static_cast<float>(y) - 0.5f - list.PEAK_Y[static_cast<std::size_t>(k - 1)];
      // With a spacing of 12, offsets of 8 and 8 give 128, below 144, and drop the centre; 9 and 9
      // give 162 and keep it. A distance of exactly 12 is kept. Integrated peaks are measured from
      // their centroid, not from their pixel.
      if (dx * dx + dy * dy < spacing2) {
        spaced = false;
        break;
      }
    }
    if (!spaced) continue;
    // The highest raw values on the edge of the box and in the whole box. Edges outside the region
    // are skipped; if none is left, border keeps this very low start and the peak cannot be called
    // bad.
    float border = -1.7e38f, inner = -1.7e38f;
    const int x0 = std::max(x - h, in.xstrelm), x1 = std::min(x + h, in.xendelm);
    const int y0 = std::max(y - h, in.ystrelm), y1 = std::min(y + h, in.yendelm);
    for (int xx : {x - h, x + h}) {
      if (xx < in.xstrelm || xx > in.xendelm) continue;
      for (int yy = std::max(y - h - 1, in.ystrelm); yy <= std::min(y + h + 1, in.yendelm); ++yy)
        border = std::max(border, raw(xx, yy));
    }
    for (int yy : {y - h, y + h}) {
      if (yy < in.ystrelm || yy > in.yendelm) continue;
      for (int xx = x0; xx <= x1; ++xx) border = std::max(border, raw(xx, yy));
    }
    for (int yy = y0; yy <= y1; ++yy)
      for (int xx = x0; xx <= x1; ++xx) inner = std::max(inner, raw(xx, yy));
    // Tested when one more peak has passed the spacing test, so a list filled to exactly MAX_PEAKS
    // does not count as too small.
    if (list.NUM_PEAKS >= list.MAX_PEAKS) {
      list_full = 1;
      return;
    }
    const std::size_t k = static_cast<std::size_t>(list.NUM_PEAKS++);
    list.PEAK_X[k] = static_cast<float>(x) - 0.5f;
    list.PEAK_Y[k] = static_cast<float>(y) - 0.5f;
    // Judged by the raw value of the centre pixel, not by the highest raw value in the box.
    list.PEAK_STATUS[k] = raw(x, y) >= c.SATURATION ? 1 : 0;
    if (list.PEAK_STATUS[k] == 1) ++num_saturated;
    // Over a mean of 100 and a highest value of 1100, an edge value of 1050 is bad, as 950 exceeds
    // 0.9 * 1000, while 950 passes with 850.
    if (static_cast<double>(border) - mean > 0.9 * (static_cast<double>(inner) - mean)) {
      // Takes back the count made above, so a peak of status 11 counts as bad and not as saturated
      // too.
      if (list.PEAK_STATUS[k] == 1) --num_saturated;
      list.PEAK_STATUS[k] += 10;
      ++num_bad;
    } else if (mode == 1) {
      // Reached by status 0 and status 1 alike; a bad peak keeps the middle of its pixel as its
      // position. The call replaces that position with the centroid.
      KYT_PEAKINTEGRATE(in.xmaxdat, in.ymaxdat, in.xstrelm, in.ystrelm, in.xendelm, in.yendelm,
                        in.data, c.DET_OFFSET, c.DET_GAIN, band_start, c.BLUR_SIZE, c.BOX_SIZE, w,
                        c.MIN_BACKGROUND, h, x, y, list.PEAK_X[k], list.PEAK_Y[k],
                        list.PEAK_INTENSITY[k], list.PEAK_SIGMA_I[k], status);
      if (status != kStatusGood) return;
    }
  }
}

void print_panic(const BandResult& r) {
  // Called from sequential code, so the lines appear in band order even though the bands were
  // classified in parallel.
  for (const std::string& line : r.panic) std::printf("%s\n", line.c_str());
  if (!r.panic.empty()) std::fflush(stdout);
}

// The statistics a band ends with: its own where it formed them, the band
// before's otherwise.
PeakStripStats band_end_stats(const PeakStripStats& before, const PeakStripStats& own,
                              const BandResult& r) {
  // Each field is taken from the band that last formed it, as own may have started from statistics
  // older than the preceding band's. VALID is set by every classification and needs no such care.
  PeakStripStats end = own;
  if (!r.mean_formed) end.MEAN = before.MEAN;
  if (!r.spread_formed) {
    end.SIGMA = before.SIGMA;
    end.COUNT = before.COUNT;
    end.UPPER = before.UPPER;
    end.LOWER = before.LOWER;
  }
  return end;
}

// The top-hat mean of BLUR x BLUR pixels of DATA, the window clipped to the
// region, into WORK: rows in parallel, each from its own column sums, so
// that the result does not depend on the number of threads.
void smooth_region(int xmaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, int blur, float* work) {
  // An even blur reaches one pixel further to the right and down: 3 gives 1 and 1, 4 gives 1 and
  // 2.
  const int low = (blur - 1) / 2, high = blur / 2;
  const int width = xendelm - xstrelm + 1;
#pragma omp parallel
  {
    // One buffer for each thread, cleared for every row it handles, so that no sum carries over
    // from another row.
    std::vector<float> columns(static_cast<std::size_t>(width));
#pragma omp for schedule(static)
    for (int y = ystrelm; y <= yendelm; ++y) {
      const int y0 = std::max(y - low, ystrelm), y1 = std::min(y + high, yendelm);
      std::fill(columns.begin(), columns.end(), 0.0f);
      for (int yy = y0; yy <= y1; ++yy) {
        const float* row = data + ma_index(xstrelm, yy, xmaxdat);
        for (int i = 0; i < width; ++i) columns[static_cast<std::size_t>(i)] += row[i];
      }
      float* out = work + ma_index(xstrelm, y, xmaxdat);
      for (int i = 0; i < width; ++i) {
        const int i0 = std::max(i - low, 0), i1 = std::min(i + high, width - 1);
        float sum = 0.0f;
        for (int k = i0; k <= i1; ++k) sum += columns[static_cast<std::size_t>(k)];
        // Divides by the pixels really inside the clipped window: with a blur of 3 a corner pixel
        // is the mean of 4 values, not 9.
        out[i] = sum / static_cast<float>((y1 - y0 + 1) * (i1 - i0 + 1));
      }
    }
  }
}

// Argument checks shared by the strip search and the whole search.
bool strip_refused(int mode, const PeakSearchControls& c, int max_peaks, int xmaxdat,
                   int ymaxdat, const char* pos, int& status) {
  if (max_peaks < 1 || xmaxdat < 1) return st_set(status, kKytBase + 1, pos), true;
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, pos), true;
  if ((mode != 0 && mode != 1) || c.BLUR_SIZE < 1) return st_set(status, kKytBase + 17, pos), true;
  // Equal values are refused as well. With BLUR_SIZE at least 1 this also makes the spacing at
  // least 2.
  if (c.MIN_SPACING <= c.BLUR_SIZE) return st_set(status, kKytBase + 13, pos), true;
  return false;
}

}  // namespace

// The arrays get their full length here and the search does not grow them. MAX_PEAKS has to be
// declared before the vectors, since members are initialised in order of declaration and their
// sizes read it.
PeakList::PeakList(int max_peaks)
    : MAX_PEAKS(std::max(max_peaks, 0)),
      PEAK_STATUS(static_cast<std::size_t>(MAX_PEAKS)),
      PEAK_X(static_cast<std::size_t>(MAX_PEAKS)),
      PEAK_Y(static_cast<std::size_t>(MAX_PEAKS)),
      PEAK_INTENSITY(static_cast<std::size_t>(MAX_PEAKS)),
      PEAK_SIGMA_I(static_cast<std::size_t>(MAX_PEAKS)),
      PEAK_D(static_cast<std::size_t>(MAX_PEAKS)) {}

// The dimensions are stored as given, even when not positive, so that the entry checks can refuse
// them; the arrays are then empty.
PeakStripWork::PeakStripWork(int flag_columns, int flag_rows)
    : FLAG_COLUMNS(flag_columns),
      FLAG_ROWS(flag_rows),
      BAND_FLAGS(static_cast<std::size_t>(std::max(flag_columns, 0)) *
                 static_cast<std::size_t>(std::max(flag_rows, 0))),
      COLUMN_COUNTS(static_cast<std::size_t>(std::max(flag_columns, 0))),
      COLUMN_SUMS(static_cast<std::size_t>(std::max(flag_columns, 0))),
      COLUMN_SQUARES(static_cast<std::size_t>(std::max(flag_columns, 0))) {}

// Must get the work arrays of the band in which the peak was found, with LAST already set, as the
// box is read through that band's flags. The offset is accepted but takes no part in the result.
void KYT_PEAKINTEGRATE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* data, float /*det_offset*/, float det_gain,
                       int band_start, int blur_size, int box_size, const PeakStripWork& w,
                       int min_background, int h, int x, int y, float& peak_x, float& peak_y,
                       float& peak_intensity, float& peak_sigma_i, int& status) {
  if (st_bad_entry(status, kIntegratePos)) return;
  if (xmaxdat < 1 || w.FLAG_COLUMNS < 1) return st_set(status, kKytBase + 1, kIntegratePos);
  if (ymaxdat < 1 || w.FLAG_ROWS < 1) return st_set(status, kKytBase + 2, kIntegratePos);

  // Background from the column statistics about the peak; the band's last
  // window where these columns hold too few background pixels.
  const int width = std::min(w.FLAG_COLUMNS, xendelm - xstrelm + 1);
  // The background window is centred on the peak, 15 columns to either side for a box of 31, and
  // shortened at the region's edges.
  const int col = x - xstrelm + 1, half = box_size / 2;
  long n = 0;
  double s = 0.0, q = 0.0;
  for (int i = std::max(1, col - half); i <= std::min(width, col + half); ++i) {
    n += w.COLUMN_COUNTS[static_cast<std::size_t>(i - 1)];
    s += w.COLUMN_SUMS[static_cast<std::size_t>(i - 1)];
    q += w.COLUMN_SQUARES[static_cast<std::size_t>(i - 1)];
  }
  // For independent noise the smoothing lowers the spread by blur and leaves about n / blur^2
  // independent values, which together make the factor blur^2. With a spread of 2, a blur of 3 and
  // n = 900 the error of the mean is 2 * 9 / 30 = 0.6.
  const double blur2 = static_cast<double>(blur_size) * blur_size;
  const auto last_window_error = [&] {
    return w.LAST.COUNT > 0 ? w.LAST.SIGMA * blur2 / std::sqrt(static_cast<double>(w.LAST.COUNT))
                            : 0.0;
  };
  double mean_b = w.LAST.MEAN;
  if (n > min_background) {
    mean_b = s / static_cast<double>(n);
    const double term = q - static_cast<double>(n) * mean_b * mean_b;
    // On a negative term only the error falls back on the last window; the mean stays that of the
    // columns about the peak.
    g_bg_err = term >= 0.0
                   ? std::sqrt(term / static_cast<double>(n - 1)) * blur2 /
                         std::sqrt(static_cast<double>(n))
                   : last_window_error();
  } else {
    g_bg_err = last_window_error();
  }

  const int x0 = std::max(x - h, xstrelm), x1 = std::min(x + h, xendelm);
  const int y0 = std::max(y - h, ystrelm), y1 = std::min(y + h, yendelm);
  int npix = 0;
  // Sums raw values of the candidate pixels; rows of the box outside the band have no candidate
  // flags and add nothing.
  float sum = 0.0f;
  for (int yy = y0; yy <= y1; ++yy) {
    for (int xx = x0; xx <= x1; ++xx) {
      if (flag_of(w, xstrelm, band_start, xx, yy) != kCandidate) continue;
      ++npix;
      sum += data[ma_index(xx, yy, xmaxdat)];
    }
  }
  // The background error is common to all pixels of the peak, so it grows with npix and not with
  // its root. For 20 pixels with sum 5000, mean 100, gain 3 and error 0.6, the intensity is 3000
  // and sigma sqrt(15000 + 144) = 123.1.
  const double spread = static_cast<double>(npix) * g_bg_err;
  peak_sigma_i = static_cast<float>(std::sqrt(std::max(0.0, det_gain * sum + spread * spread)));
  peak_intensity = static_cast<float>(sum - static_cast<double>(npix) * mean_b);

  const float mean_f = static_cast<float>(mean_b);
  double weights = 0.0, wx = 0.0, wy = 0.0;
  for (int yy = y0; yy <= y1; ++yy) {
    for (int xx = x0; xx <= x1; ++xx) {
      // The centroid uses all pixels of the box, candidates or not; values below the background
      // weigh negatively.
      const float weight = data[ma_index(xx, yy, xmaxdat)] - mean_f;
      weights += weight;
      wx += static_cast<double>(weight) * (xx - 0.5);
      wy += static_cast<double>(weight) * (yy - 0.5);
    }
  }
  // Otherwise the position set by accept_centres stays, since a total weight of zero or less gives
  // no meaningful centroid.
  if (weights > 0.0) {
    peak_x = static_cast<float>(wx / weights);
    peak_y = static_cast<float>(wy / weights);
  }
}

// Adds to LIST and the two counters without clearing them, so the caller resets them before the
// first band. Bands should come in order, as each call starts from the statistics the one before
// left behind.
void KYT_PEAKSTRIP(int mode, bool use_mask, const PeakSearchControls& c, int band_height,
                   int xmaxdat, int ymaxdat, const float* data, const std::uint8_t* mask,
                   const float* work, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int band_start, int first_row, int last_row, int first_peak,
                   PeakStripWork& strip, PeakList& list, int& num_saturated, int& num_bad,
                   int& list_full, int& status) {
  if (st_bad_entry(status, kStripPos)) return;
  if (strip.FLAG_COLUMNS < 1) return st_set(status, kKytBase + 1, kStripPos);
  if (strip.FLAG_ROWS < 1) return st_set(status, kKytBase + 2, kStripPos);
  if (strip_refused(mode, c, list.MAX_PEAKS, xmaxdat, ymaxdat, kStripPos, status)) return;
  if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm)
    return st_set(status, kKytBase + 5, kStripPos);
  if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm || band_start < ystrelm ||
      band_start > yendelm)
    return st_set(status, kKytBase + 6, kStripPos);
  const int nr = std::min(yendelm - band_start + 1, band_height);
  if (strip.FLAG_COLUMNS < xendelm - xstrelm + 1 || strip.FLAG_ROWS < c.BOX_SIZE ||
      strip.FLAG_ROWS < nr || c.BOX_SIZE < 1 || nr < 1)
    return st_set(status, kKytBase + 38, kStripPos);

  const StripInput in{use_mask, c, xmaxdat, ymaxdat, data, mask, work,
                      xstrelm, ystrelm, xendelm, yendelm};
  BandResult r;
  // A copy is needed because classify_band changes g_strip_stats in place, and band_end_stats has
  // to know the earlier values.
  const PeakStripStats before = g_strip_stats;
  classify_band(in, band_start, nr, g_strip_stats, strip, r);
  print_panic(r);
  g_strip_stats = band_end_stats(before, g_strip_stats, r);
  // Must precede accept_centres, whose integration falls back on LAST where the columns hold too
  // little background.
  strip.LAST = g_strip_stats;
  find_centres(in, band_start, first_row, last_row, strip, r);
  accept_centres(in, mode, band_start, first_peak, g_strip_stats.MEAN, strip, r, list,
                 num_saturated, num_bad, list_full, status);
}

// Bragg's law for a flat detector square to the beam. Pixel sizes, distance and wavelength are in
// metres, and the factor 1.0e10 gives Angstroms. With r equal to the distance, two theta is 45
// degrees, and a wavelength of 1.0e-10 gives 1.307.
float kyt_peak_d_spacing(float x, float y, float x_beam, float y_beam, float x_pixel_size,
                         float y_pixel_size, float distance, float wavelength) {
  const double dx = (static_cast<double>(x) - x_beam) * x_pixel_size;
  const double dy = (static_cast<double>(y) - y_beam) * y_pixel_size;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (!(distance > 0.0f) || !(wavelength > 0.0f) || !(r > 0.0)) return 0.0f;
  const double two_theta = std::atan(r / distance);
  const double d = wavelength / (2.0 * std::sin(two_theta / 2.0)) * 1.0e10;
  return std::isfinite(d) ? static_cast<float>(d) : 0.0f;
}

void KYT_PEAKSEARCH(float x_pixel_size, float y_pixel_size, int mode, bool use_mask,
                    const PeakSearchControls& c, int xmaxdat, int ymaxdat, const float* data,
                    const std::uint8_t* mask, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, float* work, int& list_full, PeakList& list,
                    int& num_saturated, int& num_bad, int& status) {
  if (st_bad_entry(status, kSearchPos)) return;
  if (strip_refused(mode, c, list.MAX_PEAKS, xmaxdat, ymaxdat, kSearchPos, status)) return;
  if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm)
    return st_set(status, kKytBase + 5, kSearchPos);
  if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm)
    return st_set(status, kKytBase + 6, kSearchPos);
  if (c.BOX_SIZE < 1) return st_set(status, kKytBase + 38, kSearchPos);

  bool defined = false;
  float x_beam = 0.0f, y_beam = 0.0f, distance = 0.0f, wavelength = 0.0f;
  float tilt_rotation = 0.0f, tilt_angle = 0.0f, rotation = 0.0f;
  KYT_INQ_GEOMETRY(defined, x_beam, y_beam, distance, wavelength, tilt_rotation, tilt_angle,
                   rotation, status);

  // With the defaults max(12 + 9, 31) = 31 rows. The 9 extra rows keep bands that are two apart
  // further from each other than MIN_SPACING.
  const int band = std::max(c.MIN_SPACING + 9, c.BOX_SIZE);
  const int nx = xendelm - xstrelm + 1;
  if (c.BLUR_SIZE > 1)
    smooth_region(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, c.BLUR_SIZE, work);
  else
    MA_RCOPY(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xmaxdat, ymaxdat, work,
             status);
  if (status != kStatusGood) return ST_SAVE(kSearchPos);
  IO_WRITE("INFO: Data smoothed or copied", status);
  // Cleared only after the checks and the smoothing, so a refused call leaves the earlier list as
  // it was.
  list.NUM_PEAKS = num_saturated = num_bad = 0;
  list_full = 0;

  // The bands: each starts four rows before the band before ends, so that
  // its candidate rows follow on.
  struct Band {
    int start, rows, first_row, last_row;
  };
  std::vector<Band> bands;
  // For rows 1 to 100 and a band of 31 the bands start at 1, 28, 55 and 82 and take centres from
  // rows 3-29, 30-56, 57-83 and 84-98. No centre row is missed or searched twice, and the 5 by 5
  // square stays inside its band.
  for (int y0 = ystrelm;; y0 += band - 4) {
    const int last = y0 + band - 2 >= yendelm ? yendelm - 2 : y0 + band - 3;
    bands.push_back({y0, std::min(yendelm - y0 + 1, band), y0 + 2, last});
    if (y0 + band - 2 >= yendelm) break;
  }
  const int num_bands = static_cast<int>(bands.size());
  std::vector<PeakStripWork> works;
  std::vector<BandResult> results(static_cast<std::size_t>(num_bands));
  // Each band gets its own copy of the statistics to work on, so the parallel loop does not write
  // to g_strip_stats.
  std::vector<PeakStripStats> own(static_cast<std::size_t>(num_bands), g_strip_stats);
  try {
    // Work arrays for every band are reserved at once, before the parallel loop, so that a lack of
    // memory here becomes a status.
    works.assign(static_cast<std::size_t>(num_bands), PeakStripWork(nx, band));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + 1002, kSearchPos);
  }
  const StripInput in{use_mask, c, xmaxdat, ymaxdat, data, mask, work,
                      xstrelm, ystrelm, xendelm, yendelm};
  // Each band from its own first box; a band that would take the band
  // before's spread after a PANIC is classified again below.
#pragma omp parallel for schedule(dynamic, 1)
  for (int b = 0; b < num_bands; ++b) {
    // A band writes only to its own entries of own, works and results, so the order in which
    // threads take bands does not matter.
    const Band& bd = bands[static_cast<std::size_t>(b)];
    classify_band(in, bd.start, bd.rows, own[static_cast<std::size_t>(b)],
                  works[static_cast<std::size_t>(b)], results[static_cast<std::size_t>(b)]);
    find_centres(in, bd.start, bd.first_row, bd.last_row, works[static_cast<std::size_t>(b)],
                 results[static_cast<std::size_t>(b)]);
  }

  std::vector<int> ended(static_cast<std::size_t>(num_bands), 0);
  for (int b = 0; b < num_bands && status == kStatusGood; ++b) {
    const std::size_t k = static_cast<std::size_t>(b);
    const Band& bd = bands[k];
    // The preceding band is finished by now, so g_strip_stats holds what a sequential run would
    // have passed on. The result is replaced whole, which also drops the PANIC lines of the first
    // try.
    if (results[k].inherited) {
      results[k] = BandResult{};
      own[k] = g_strip_stats;
      classify_band(in, bd.start, bd.rows, own[k], works[k], results[k]);
      find_centres(in, bd.start, bd.first_row, bd.last_row, works[k], results[k]);
    }
    print_panic(results[k]);
    g_strip_stats = band_end_stats(g_strip_stats, own[k], results[k]);
    works[k].LAST = g_strip_stats;
    // Starts at the last peak of the band two before. The centre rows of that band end at least
    // MIN_SPACING + 6 rows above this band's first, so older entries need no test: with 10 peaks
    // after band 0, band 2 tests from entry 10.
    const int first_peak = b < 2 ? 1 : std::max(ended[k - 2], 1);
    accept_centres(in, mode, bd.start, first_peak, g_strip_stats.MEAN, works[k], results[k],
                   list, num_saturated, num_bad, list_full, status);
    ended[k] = list.NUM_PEAKS;
    // The peaks found so far stay in the list, status stays good, and their d-spacings are still
    // formed below.
    if (list_full == 1) break;
    // The band's work arrays are done with.
    works[k] = PeakStripWork{};
  }
  if (status != kStatusGood) return;

  for (int k = 0; k < list.NUM_PEAKS; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    // Done last, so that the d-spacing belongs to the centroid. Bad and saturated peaks get one as
    // well, and without a defined geometry the entry is set to 0.0.
    list.PEAK_D[i] = defined ? kyt_peak_d_spacing(list.PEAK_X[i], list.PEAK_Y[i], x_beam, y_beam,
                                                  x_pixel_size, y_pixel_size, distance, wavelength)
                             : 0.0f;
  }
}
