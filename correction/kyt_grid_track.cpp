// Grid peak tracking: the central cross, the four quadrants, the refinement
// of one hole and the re-indexing into natural order.
#include <algorithm>
#include <string>
#include <vector>

#include "internal/kyt_grid_support.h"
#include "io.h"
#include "kyt_grid.h"
#include "ma.h"

namespace {

// A position or a step between holes, in pixel coordinates. Such points run through the whole
// tracking: a line predicts one, refine moves it onto the hole, and the accepted result is stored
// and renews the step for the next prediction.
struct Point {
  float x = 0.0f, y = 0.0f;
};
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(float f, Point a) { return {f * a.x, f * a.y}; }

// The tracking's view of the arrays in the wrapped layout.
struct Tracker {
  // The reference members tie the tracker to the caller's variables: accepted peaks update
  // REFERENCE and the count directly, and both carry over from one arm or quadrant to the next.
  const GridSearchImage& image;
  GridPeakArrays& peaks;
  float& reference;
  int& found_count;
  int progress_frequency;
  int& status;

  Point p(int c, int r) const { return {peaks.x[peaks.at(c, r)], peaks.y[peaks.at(c, r)]}; }
  bool present(int c, int r) const { return peaks.present(c, r); }
  void store(int c, int r, Point v) {
    peaks.x[peaks.at(c, r)] = v.x;
    peaks.y[peaks.at(c, r)] = v.y;
  }
  // Element N covers N - 1 to N, so a region of elements 1 to 1000 spans 0.0 to 1000.0, with both
  // edges included.
  bool inside(Point v) const {
    return v.x >= static_cast<float>(image.xstrelm - 1) && v.x <= static_cast<float>(image.xendelm) &&
           v.y >= static_cast<float>(image.ystrelm - 1) && v.y <= static_cast<float>(image.yendelm);
  }
  // Refines V (direct hill climb when DIRECT, else a full search) and
  // applies the acceptance test; true when accepted.
  bool refine(bool direct, Point& v) {
    // V is overwritten by the search before the acceptance test, so callers may use it only when
    // the result is true.
    bool found = false;
    float value = 0.0f;
    if (direct) {
      const int s = image.sub_pixels;
      // Turns a position into a sub-pixel index counted from 1. With 5 sub-pixels, 10.5 gives
      // 52.5, cut to 52, plus 1, which is 53.
      int sx = static_cast<int>(static_cast<float>(s) * v.x) + 1;
      int sy = static_cast<int>(static_cast<float>(s) * v.y) + 1;
      MA_BESTCENTRE(image.xmaxdat, image.ymaxdat, image.xstrelm, image.ystrelm, image.xendelm,
                    image.yendelm, image.data, image.sub_side, image.sub_side, image.sub_side,
                    image.sub_side, s, s, image.sub_template, image.search_distance * s,
                    image.search_distance * s, sx, sy, found, value, status);
      // Goes back to the centre of that sub-pixel: 53 / 5 - 0.1 is 10.5 again.
      v.x = static_cast<float>(sx) / static_cast<float>(s) - 1.0f / (2.0f * static_cast<float>(s));
      v.y = static_cast<float>(sy) / static_cast<float>(s) - 1.0f / (2.0f * static_cast<float>(s));
    } else {
      KYT_FINDCENTRE(image, image.search_distance, v.x, v.y, found, value, status);
    }
    // A zero reference is refused because it is the divisor of the ratio test.
    if (status != kStatusGood || !found || reference == 0.0f) return false;
    // Written as a negated comparison so that a ratio which is not a number is refused too.
    if (!(value / reference > image.detection_ratio)) return false;
    // The reference follows the last accepted peak, so the test adapts to gradual changes over the
    // image. With ratio 0.3 and reference 100 a peak of 40 passes, and the next one must exceed
    // 12.
    reference = value;
    ++found_count;
    return true;
  }
};

// The search state of one line (an arm or a quadrant row): the step per
// grid place, the last accepted hole, the places from it to the target
// and the predicted position of the target.
struct LineState {
  Point step;
  int lc = 1, lr = 1;
  int gap = 1;
  Point prediction;
  // After the target (C, R): an accepted CENTRE renews the step from the
  // last accepted hole; a miss predicts one place further.
  void next(const Tracker& t, bool accepted, int c, int r, Point centre) {
    // GAP spreads the distance over the places skipped. If the last hole was at x 100 and the
    // second place after it is accepted at 142, the step becomes 21 and the next prediction 163.
    // The last hole must be read before LC and LR move on.
    if (accepted) {
      step = (1.0f / static_cast<float>(gap)) * (centre - t.p(lc, lr));
      lc = c;
      lr = r;
      gap = 1;
      prediction = centre + step;
    } else {
      ++gap;
      // Predicts from the last accepted hole, not from the missed place: from 100 with step 20,
      // the place after one miss is expected at 140.
      prediction = t.p(lc, lr) + static_cast<float>(gap) * step;
    }
  }
};

// Wrapped index of offset K (0 the cross) along an array of MAX.
int wrapped(int k, int max) { return k >= 0 ? k + 1 : max + k + 1; }

// One arm: DIRECTION 0 right, 1 up, 2 left, 3 down.  Returns the number
// found along the arm as the tracking defines it.
int find_line(Tracker& t, int direction) {
  // Follows one arm from the starting holes outwards until the prediction leaves the region or the
  // index leaves the array. Misses do not end the arm.
  const int mc = t.peaks.max_columns, mr = t.peaks.max_rows;
  LineState line;
  int tc = 1, tr = 1, dc = 0, dr = 0;
  switch (direction) {
    // Right and up already own their second hole, so they begin at index 3. Left and down begin at
    // the far end of the array with the reversed step.
    case 0: line.step = t.p(2, 1) - t.p(1, 1); line.lc = 2; tc = 3; dc = 1; break;
    case 1: line.step = t.p(1, 2) - t.p(1, 1); line.lr = 2; tr = 3; dr = 1; break;
    case 2: line.step = t.p(1, 1) - t.p(2, 1); tc = mc; dc = -1; break;
    default: line.step = t.p(1, 1) - t.p(1, 2); tr = mr; dr = -1; break;
  }
  line.prediction = t.p(line.lc, line.lr) + line.step;
  bool direct = true;
  int outermost = 0;  // index of the outermost accepted hole, 0 none
  while (t.inside(line.prediction) && tc >= 1 && tc <= mc && tr >= 1 && tr <= mr) {
    Point centre = line.prediction;
    const bool accepted = t.refine(direct, centre);
    if (t.status != kStatusGood) return 0;
    if (accepted) {
      t.store(tc, tr, centre);
      outermost = dc != 0 ? tc : tr;
    }
    line.next(t, accepted, tc, tr, centre);
    // After a hit the prediction is close enough for a direct climb; after a miss the full search
    // is used for the next place.
    direct = accepted;
    tc += dc;
    tr += dr;
  }
  switch (direction) {
    // Counts places beyond the second, gaps included: with holes at 3, 4 and 6 the outermost is 6
    // and the result 4. The caller adds the 2 back.
    case 0:
    case 1: return outermost > 2 ? outermost - 2 : 0;
    // With 100 columns and an outermost hole at 98 the arm has 3 places: 100, 99 and 98.
    case 2: return outermost > 0 ? mc - outermost + 1 : 0;
    default: return outermost > 0 ? mr - outermost + 1 : 0;
  }
}

// One quadrant: RIGHT / UP pick the side; SIDE_COLUMNS and SIDE_ROWS are the
// columns and rows of the quadrant (R - 1 or L, U - 1 or D).
void find_quadrant(Tracker& t, bool right, bool up, int side_columns, int side_rows) {
  // Fills the quadrant row by row, starting next to the cross, so the neighbours nearer the cross
  // have been tried before a place needs them.
  if (side_columns < 1 || side_rows < 1) return;
  const int mc = t.peaks.max_columns, mr = t.peaks.max_rows;
  const auto column = [&](int k) { return wrapped(right ? k : -k, mc); };
  const auto row = [&](int k) { return wrapped(up ? k : -k, mr); };
  // One place towards the cross. On the left this wraps: with 100 columns, 99 goes to 100 and 100
  // to column 1.
  const auto column_in = [&](int c) { return right ? c - 1 : c % mc + 1; };
  const auto row_in = [&](int r) { return up ? r - 1 : r % mr + 1; };
  // The row vector at the start of the row R2 (following row R1), and the
  // holes it needs.
  const auto new_row_vector = [&](int r1, int r2, Point& v) {
    // To the right, the step is taken from the first two holes of the row before.
    if (right) {
      if (!t.present(1, r2) || !t.present(1, r1) || !t.present(2, r1)) return false;
      v = t.p(2, r1) - t.p(1, r1);
    } else {
      // To the left, the step comes from columns 1 and 2 of the same row, so the right quadrant of
      // this side must have been searched earlier.
      if (!t.present(1, r2) || !t.present(2, r2)) return false;
      v = t.p(1, r2) - t.p(2, r2);
    }
    return true;
  };

  LineState line;
  line.step = right ? t.p(2, 1) - t.p(1, 1) : (up ? t.p(1, 1) - t.p(2, 1) : t.p(mc, 1) - t.p(1, 1));
  int kr = 1, kc = 1;
  int r = row(kr);
  line.lr = r;
  line.prediction = t.p(1, r) + line.step;
  if (!t.inside(line.prediction)) return;
  for (;;) {
    const int c = column(kc);
    const int ci = column_in(c), ri = row_in(r);
    Point centre = line.prediction;
    bool direct = false;
    // Three known neighbours complete a parallelogram, which follows local distortion better than
    // the line's step. From (100,100), (120,101) and (99,120) the fourth corner is (119,121).
    // Without them the line's prediction and the full search are used.
    if (t.present(c, ri) && t.present(ci, r) && t.present(ci, ri)) {
      centre = t.p(c, ri) - t.p(ci, ri) + t.p(ci, r);
      direct = true;
    }
    const bool accepted = t.refine(direct, centre);
    if (t.status != kStatusGood) return;
    if (accepted) t.store(c, r, centre);
    line.next(t, accepted, c, r, centre);
    if (accepted && t.found_count % t.progress_frequency == 0)
      IO_WRITE(kyt_grid_line("INFO: Found %6d  peaks", t.found_count), t.status);
    ++kc;
    // A row also ends when its prediction leaves the region; the places not reached stay marked as
    // missing.
    if (kc <= side_columns && t.inside(line.prediction)) continue;
    // The next row.
    const int previous = r;
    ++kr;
    if (kr > side_rows) return;
    r = row(kr);
    kc = 1;
    line.lc = 1;
    line.lr = r;
    line.gap = 1;
    // Without these holes the row has no starting step, so the rest of the quadrant is given up
    // with a warning; what was found is kept.
    if (!new_row_vector(previous, r, line.step)) {
      IO_WRITE("WARNING: Peak search problem, starting cross contains missing peak", t.status);
      return;
    }
    line.prediction = t.p(1, r) + line.step;
    if (!t.inside(line.prediction)) return;
  }
}

}  // namespace

// Refines a position in two stages: a correlation over whole pixels within SEARCH_DISTANCE, then a
// climb in sub-pixels from the best pixel. X and Y are rewritten even when FOUND is false, so test
// FOUND before using them.
void KYT_FINDCENTRE(const GridSearchImage& image, int search_distance, float& x, float& y,
                    bool& found, float& max_value, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FINDCENTRE V0.2";
  if (st_bad_entry(status, kPos)) return;
  found = false;
  const int d = search_distance, s = image.sub_pixels;
  int x_from = static_cast<int>(x - static_cast<float>(d)), x_to = static_cast<int>(x + static_cast<float>(d));
  int y_from = static_cast<int>(y - static_cast<float>(d)), y_to = static_cast<int>(y + static_cast<float>(d));
  x_from = std::max(x_from, image.xstrelm);
  y_from = std::max(y_from, image.ystrelm);
  x_to = std::min(x_to, image.xendelm);
  y_to = std::min(y_to, image.yendelm);
  // Position 10.3 lies in pixel 11. The start is clamped because a prediction may fall just
  // outside the region.
  int px = std::min(std::max(static_cast<int>(x) + 1, image.xstrelm), image.xendelm);
  int py = std::min(std::max(static_cast<int>(y) + 1, image.ystrelm), image.yendelm);
  MA_CENTRE(image.xmaxdat, image.ymaxdat, image.xstrelm, image.ystrelm, image.xendelm,
            image.yendelm, image.data, image.pixel_side, image.pixel_side, image.pixel_side,
            image.pixel_side, image.pixel_template, x_from, y_from, x_to, y_to, px, py, status);
  // Middle sub-pixel of the best pixel: pixel 11 with 5 sub-pixels covers 51 to 55, and 55 - 2
  // gives 53.
  int sx = px * s - s / 2, sy = py * s - s / 2;
  // The limits S, S allow one pixel of movement each way, enough once the coarse stage has picked
  // the pixel.
  MA_BESTCENTRE(image.xmaxdat, image.ymaxdat, image.xstrelm, image.ystrelm, image.xendelm,
                image.yendelm, image.data, image.sub_side, image.sub_side, image.sub_side,
                image.sub_side, s, s, image.sub_template, s, s, sx, sy, found, max_value, status);
  if (status != kStatusGood) return;
  x = static_cast<float>(sx) / static_cast<float>(s) - 1.0f / (2.0f * static_cast<float>(s));
  y = static_cast<float>(sy) / static_cast<float>(s) - 1.0f / (2.0f * static_cast<float>(s));
}

// Tracks the cross first and the quadrants second, because each quadrant starts its rows from the
// cross. Results are left in the wrapped layout, with the starting hole at (1,1); LEFT and DOWN
// must be handed to KYT_FINDROTATE to undo it.
void KYT_FIND2DGRID(const GridSearchImage& image, float x_start, float y_start, float x_right,
                    float y_right, float x_up, float y_up, int progress_frequency,
                    float& reference, GridPeakArrays& peaks, int& left, int& down,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_FIND2DGRID V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (peaks.max_columns < 2 || image.xmaxdat < 1 || !peaks.reserved())
    return st_set(status, kMaBase + 1, kPos);
  if (peaks.max_rows < 2 || image.ymaxdat < 1) return st_set(status, kMaBase + 2, kPos);
  if (image.xstrelm < 1 || image.xstrelm > image.xendelm || image.xendelm > image.xmaxdat)
    return st_set(status, kMaBase + 5, kPos);
  if (image.ystrelm < 1 || image.ystrelm > image.yendelm || image.yendelm > image.ymaxdat)
    return st_set(status, kMaBase + 6, kPos);
  // The sub-pixels are used as a divisor and the progress frequency in a modulo, so neither may be
  // zero.
  if (image.sub_pixels < 1 || image.search_distance < 1 || progress_frequency < 1)
    return st_set(status, kMaBase + 17, kPos);

  // The three starting holes count as found.
  int found = 3;
  Tracker t{image, peaks, reference, found, progress_frequency, status};
  t.store(1, 1, {x_start, y_start});
  t.store(2, 1, {x_right, y_right});
  t.store(1, 2, {x_up, y_up});
  const int r = find_line(t, 0) + 2;
  const int u = find_line(t, 1) + 2;
  const int l = find_line(t, 2);
  const int d = find_line(t, 3);
  if (status != kStatusGood) return;
  if (progress_frequency < found) IO_WRITE("INFO: Central cross peaks found", status);
  peaks.num_columns = l + r;
  peaks.num_rows = d + u;
  peaks.num_peaks = found;
  left = l;
  down = d;
  // The arms share one wrapped array, so a left arm that ran into the columns of the right arm
  // shows up here as a total above the capacity.
  if (peaks.num_columns > peaks.max_columns || peaks.num_rows > peaks.max_rows) {
    IO_WRITE("ERROR: Peak position arrays are too small", status);
    peaks.return_status = 1;
    return;
  }
  // The cross holds columns plus rows less the shared starting hole. With 8 columns and 6 rows 13
  // holes are expected; fewer means a gap, and the quadrants are not searched.
  if (found < peaks.num_columns + peaks.num_rows - 1) {
    IO_WRITE("ERROR: Peaks are missing from central cross", status);
    peaks.return_status = 2;
    return;
  }
  peaks.return_status = 0;
  find_quadrant(t, true, true, r - 1, u - 1);
  // Each left quadrant must follow the right one of the same side, whose column 2 gives it the row
  // step.
  find_quadrant(t, false, true, l, u - 1);
  find_quadrant(t, true, false, r - 1, d);
  find_quadrant(t, false, false, l, d);
  peaks.num_peaks = found;
}

// Moves the starting hole from (1,1) to (LEFT + 1, DOWN + 1) and converts the positions from pixel
// to axis coordinates.
void KYT_FINDROTATE(int xmaxdat, int ymaxdat, int xendelm, int yendelm, const float* x_axis,
                    const float* y_axis, int left, int down, GridPeakArrays& peaks,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_FINDROTATE V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1 || peaks.max_columns < 1 || !peaks.reserved())
    return st_set(status, kMaBase + 1, kPos);
  if (ymaxdat < 1 || peaks.max_rows < 2) return st_set(status, kMaBase + 2, kPos);
  if (peaks.num_columns < 1 || peaks.num_columns > peaks.max_columns)
    return st_set(status, kMaBase + 5, kPos);
  if (peaks.num_rows < 1 || peaks.num_rows > peaks.max_rows)
    return st_set(status, kMaBase + 6, kPos);
  if (left < 0 || left >= peaks.num_columns) return st_set(status, kMaBase + 13, kPos);
  if (down < 0 || down >= peaks.num_rows) return st_set(status, kMaBase + 14, kPos);
  // The distortion arrays serve as working space, since source and target places overlap within X
  // and Y. Their former contents are lost.
  std::vector<float>& sx = peaks.x_distortion;
  std::vector<float>& sy = peaks.y_distortion;
  for (int j = 1; j <= peaks.num_rows; ++j) {
    const int source_row = j - down < 1 ? j - down + peaks.max_rows : j - down;
    for (int i = 1; i <= peaks.num_columns; ++i) {
      // With LEFT 3 and 100 columns, target column 1 reads column 98 and target column 4 reads
      // column 1, the starting hole.
      const int source_column = i - left < 1 ? i - left + peaks.max_columns : i - left;
      sx[peaks.at(i, j)] = peaks.x[peaks.at(source_column, source_row)];
      sy[peaks.at(i, j)] = peaks.y[peaks.at(source_column, source_row)];
    }
  }
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      const std::size_t k = peaks.at(i, j);
      // The missing mark must be carried over as it is; converting it would turn it into an
      // ordinary coordinate.
      if (!kyt_grid_present(sx[k])) {
        peaks.x[k] = kGridMissing;
        continue;
      }
      MA_PC2DC(xmaxdat, xendelm, x_axis, sx[k], peaks.x[k], status);
      MA_PC2DC(ymaxdat, yendelm, y_axis, sy[k], peaks.y[k], status);
    }
}
