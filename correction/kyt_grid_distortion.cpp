// Grid distortion measurement: pixel sizes and rotation from the found
// holes, the ideal lattice and the distortions; the swap of measured and
// ideal positions.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "internal/kyt_grid_support.h"
#include "io.h"
#include "kyt_grid.h"

namespace {

// Turns the hole positions of a completed grid search into pixel sizes, a rotation and per-hole
// offsets from a perfect lattice. Line lengths and neighbour distances are gathered in pools,
// whose means give the measured sizes and angle; these serve only as proposals at the prompts, and
// the answers define the lattice. The offsets are written into the distortion arrays of the shared
// peak store, so the measurement must have run before positions can be exchanged with their ideal
// counterparts. Positions must already be in natural order, since column and row numbers are used
// directly as lattice coordinates.
constexpr double kPi = 3.1415925;
constexpr double kDegrees = 180.0 / kPi;

// Mean and standard deviation of pooled values (double precision sums).
struct Pool {
  int n = 0;
  double sum = 0.0, sum_squares = 0.0;
  void add(double v) {
    ++n;
    sum += v;
    sum_squares += v * v;
  }
  // Merging the raw sums gives the same mean and deviation as adding the values one by one, so
  // each value, not each pool, has equal weight.
  void add(const Pool& o) {
    n += o.n;
    sum += o.sum;
    sum_squares += o.sum_squares;
  }
  double mean() const { return n > 0 ? sum / n : 0.0; }
  // The standard deviation; ONE_VALUE is what a single value gives.
  double sd(double one_value) const {
    // One value has no spread and would divide by zero below, so the caller chooses what to
    // report.
    if (n < 2) return one_value;
    const double m = mean();
    // Rounding can make the difference slightly negative when the values are nearly equal; the
    // clamp keeps the square root from giving NaN.
    return std::sqrt(std::max(0.0, (sum_squares - n * m * m) / (n - 1)));
  }
};

// Hole numbers along one line, counted from 1, with 0 for an end that was not found. A line whose
// two ends are the same hole has no length and is not usable.
struct Ends {
  int first = 0, last = 0;
  bool usable() const { return first > 0 && last > 0 && first < last; }
};

// The measured ends of row J (ROWS false) or column J (ROWS true): the first
// or second hole, and the last or last but one.
Ends ends(const GridPeakArrays& g, bool columns, int j) {
  const int n = columns ? g.num_rows : g.num_columns;
  // The range test comes first because the callers below also ask for hole 2 or hole n - 1, which
  // do not exist on a line of one hole.
  const auto present = [&](int k) { return k >= 1 && k <= n && (columns ? g.present(j, k) : g.present(k, j)); };
  Ends e;
  if (present(1)) e.first = 1;
  else if (present(2)) e.first = 2;
  if (present(n)) e.last = n;
  else if (present(n - 1)) e.last = n - 1;
  return e;
}

struct P {
  double x, y;
};
P position(const GridPeakArrays& g, bool columns, int j, int k) {
  const std::size_t a = columns ? g.at(j, k) : g.at(k, j);
  return {g.x[a], g.y[a]};
}

// Calls USE(first, last, steps) for every row (COLUMNS false) or column
// with two measured ends.
template <typename Use>
void each_line(const GridPeakArrays& g, bool columns, Use use) {
  // The number of lines runs across the direction measured: rows are counted by num_rows, and each
  // is followed along its columns.
  const int lines = columns ? g.num_columns : g.num_rows;
  for (int j = 1; j <= lines; ++j) {
    const Ends e = ends(g, columns, j);
    if (e.usable())
      use(position(g, columns, j, e.first), position(g, columns, j, e.last), e.last - e.first);
  }
}

// Average spacing of the rows (COLUMNS false) or columns.
Pool spacings(const GridPeakArrays& g, bool columns) {
  Pool pool;
  each_line(g, columns, [&](P a, P b, int steps) {
    // Dividing by lattice steps rather than holes found lets gaps inside the line do no harm: ends
    // at holes 2 and 20 that are 360 pixels apart give 360 / 18 = 20 pixels.
    pool.add(std::hypot(b.x - a.x, b.y - a.y) / steps);
  });
  return pool;
}

// Mean squared distance of adjacent holes along rows (COLUMNS false) or
// columns.
Pool adjacent(const GridPeakArrays& g, bool columns) {
  Pool pool;
  const int lines = columns ? g.num_columns : g.num_rows;
  const int along = columns ? g.num_rows : g.num_columns;
  for (int j = 1; j <= lines; ++j)
    for (int k = 1; k < along; ++k) {
      // A pair counts only when both holes were found, so a gap removes the two pairs touching it
      // instead of adding a double-length one.
      const bool both = columns ? g.present(j, k) && g.present(j, k + 1)
                                : g.present(k, j) && g.present(k + 1, j);
      if (!both) continue;
      const P a = position(g, columns, j, k), b = position(g, columns, j, k + 1);
      pool.add((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    }
  return pool;
}

// Rotation angles of the rows or columns, lengths scaled by the pixel sizes.
Pool angles(const GridPeakArrays& g, bool columns, double xp, double yp) {
  Pool pool;
  each_line(g, columns, [&](P a, P b, int) {
    // A column's angle is taken from the Y axis with the X difference reversed, so a square grid
    // turned anticlockwise by 2 degrees gives +2 from its rows and its columns alike.
    pool.add(columns ? std::atan2((a.x - b.x) * xp, (b.y - a.y) * yp)
                     : std::atan2((b.y - a.y) * yp, (b.x - a.x) * xp));
  });
  return pool;
}

void size_line(const char* what, double size, double error, int& status) {
  IO_WRITE(kyt_grid_line("INFO: %s = %12.4f +- %10.4f microns", what, size * 1.0e6,
                         error * 1.0e6),
           status);
}

}  // namespace

void KYT_2DDISTORTION(GridPeakArrays& peaks, float grid_spacing, float& x_pixel_size,
                      float& y_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_2DDISTORTION V0.6";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  const double g = grid_spacing;
  const Pool rows = spacings(peaks, false), columns = spacings(peaks, true);
  const Pool x_pairs = adjacent(peaks, false), y_pairs = adjacent(peaks, true);
  // Past this test the divisions by the means and by their square roots are defined; nothing has
  // been written to the caller's variables yet.
  if (rows.n == 0 || columns.n == 0 || x_pairs.n == 0 || y_pairs.n == 0 ||
      rows.mean() <= 0.0 || columns.mean() <= 0.0 || x_pairs.mean() <= 0.0 ||
      y_pairs.mean() <= 0.0) {
    IO_WRITE("WARNING: Too few peaks found along the rows and columns to measure the", status);
    IO_WRITE("         grid; the distortions have not been calculated", status);
    return;
  }

  const auto average = [&](const Pool& pool, const char* what) {
    const double m = pool.mean();
    // Microns per hole over pixels per hole, then to metres: 100 microns over 20 pixels gives
    // 5.0e-6.
    const double p = g / m * 1.0e-6;
    // The size varies inversely with the spacing, so its relative error equals that of the
    // spacing; a single line reports the size itself as its error.
    size_line(what, p, pool.n > 1 ? pool.sd(0.0) * p / m : p, status);
  };
  average(rows, "Average pixel size in X-direction");
  average(columns, "Average pixel size in Y-direction");
  Pool both = rows;
  both.add(columns);
  average(both, "Overall average pixel size");

  // The pools hold squared distances, so the root gives an RMS spacing: 19 and 21 pixels average
  // to 401, or about 20.02.
  const double xp = g / std::sqrt(x_pairs.mean()) * 1.0e-6;
  const double yp = g / std::sqrt(y_pairs.mean()) * 1.0e-6;
  IO_WRITE(kyt_grid_line("INFO: RMS pixel size in X-direction = %12.4f", xp * 1.0e6), status);
  IO_WRITE(kyt_grid_line("INFO: RMS pixel size in Y-direction = %12.4f", yp * 1.0e6), status);
  // Set before the prompts, so an escape there still returns the measured sizes, while the
  // distortions stay as they were.
  x_pixel_size = static_cast<float>(xp);
  y_pixel_size = static_cast<float>(yp);

  const Pool row_angles = angles(peaks, false, xp, yp), column_angles = angles(peaks, true, xp, yp);
  IO_WRITE(kyt_grid_line("INFO: Average rotation based on rows = %12.6f +- %10.4f degrees",
                         row_angles.mean() * kDegrees,
                         row_angles.sd(row_angles.mean()) * kDegrees),
           status);
  IO_WRITE(kyt_grid_line("INFO: Average rotation based on columns = %12.6f +- %10.4f degrees",
                         column_angles.mean() * kDegrees,
                         column_angles.sd(column_angles.mean()) * kDegrees),
           status);
  const double difference = std::fabs(column_angles.mean() - row_angles.mean());
  if (difference > 0.6981316 && difference <= 1.3962634) {
    IO_WRITE("INFO: The grid appears to be hexagonal and distortion values will be", status);
    IO_WRITE("      calculated on this assumption. (Something is very wrong if the", status);
    IO_WRITE("      grid is actually cartesian.)", status);
  }
  Pool all_angles = row_angles;
  all_angles.add(column_angles);
  IO_WRITE("INFO: Average rotation (both rows and columns) = ", status);
  IO_WRITE(kyt_grid_line("INFO: %12.6f +- %10.4f degrees", all_angles.mean() * kDegrees,
                         all_angles.sd(all_angles.mean()) * kDegrees),
           status);

  const std::vector<std::string>& error = kyt_grid_range_error();
  float microns = static_cast<float>(xp * 1.0e6);
  IO_INPR(true, 1.0e-4f, 1000000.0f, true, "IDEAL X-PIXEL SIZE (MICRONS)", 1,
          {"Enter required pixel X-size for calculating distortion"}, 1, error, microns, status);
  if (status != kStatusGood) return;
  x_pixel_size = microns * 1.0e-6f;
  microns = static_cast<float>(yp * 1.0e6);
  IO_INPR(true, 1.0e-4f, 1000000.0f, true, "IDEAL Y-PIXEL SIZE (MICRONS)", 1,
          {"Enter required pixel Y-size for calculating distortion"}, 1, error, microns, status);
  if (status != kStatusGood) return;
  y_pixel_size = microns * 1.0e-6f;
  double angle = all_angles.mean() * kDegrees;
  IO_INPD(true, -360.0, 360.0, true, "GRID ROTATION ANGLE (DEGREES)", 1,
          {"Enter rotation angle of grid on detector"}, 1, error, angle, status);
  if (status != kStatusGood) return;
  int i0 = 0, j0 = 0;
  for (;;) {
    // The middle hole is proposed afresh on each pass, for instance 11 of 21 or 10 of 20.
    i0 = (peaks.num_columns + 1) / 2;
    j0 = (peaks.num_rows + 1) / 2;
    IO_INPI(true, 1, peaks.num_columns, true, "X-NUMBER OF IDEAL HOLE", 1,
            {"Enter number (X-direction) of hole which is considered to have zero distortion"}, 1,
            error, i0, status);
    IO_INPI(true, 1, peaks.num_rows, true, "Y-NUMBER OF IDEAL HOLE", 1,
            {"Enter number (Y-direction) of hole which is considered to have zero distortion"}, 1,
            error, j0, status);
    // Tested before the hole is looked up, so an escape ends the loop even when the proposed hole
    // is missing.
    if (status != kStatusGood) return;
    if (peaks.present(i0, j0)) break;
    IO_WRITE("WARNING: Specified grid position is missing from data image, please", status);
    IO_WRITE("         specify another peakposition", status);
  }

  const double t = angle * kPi / 180.0, c = std::cos(t), s = std::sin(t);
  // The chosen hole anchors the lattice, so its own distortion comes out as zero.
  const double x0 = peaks.x[peaks.at(i0, j0)], y0 = peaks.y[peaks.at(i0, j0)];
  // Lattice step in pixels, from the pixel size as returned: 100 microns at 5 microns per pixel is
  // 20.
  const double x_step = g / (static_cast<double>(x_pixel_size) * 1.0e6);
  const double y_step = g / (static_cast<double>(y_pixel_size) * 1.0e6);
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      const std::size_t k = peaks.at(i, j);
      if (!peaks.present(i, j)) {
        // Zeros keep the arrays defined here; the position still marks the hole as missing.
        peaks.x_distortion[k] = 0.0f;
        peaks.y_distortion[k] = 0.0f;
        continue;
      }
      const double di = i - i0, dj = j - j0;
      // The rotation acts on whole lattice steps and the scaling to pixels follows per axis, so
      // unequal pixel sizes do not skew the angle. At 90 degrees the hole one column to the right
      // lies one Y step above the anchor.
      const double ideal_x = x0 + (di * c - dj * s) * x_step;
      const double ideal_y = y0 + (dj * c + di * s) * y_step;
      peaks.x_distortion[k] = static_cast<float>(ideal_x - peaks.x[k]);
      peaks.y_distortion[k] = static_cast<float>(ideal_y - peaks.y[k]);
    }
}

void KYT_IDEALSPACE(GridPeakArrays& peaks, int& status) {
  constexpr const char* kPos = "Subroutine KYT_IDEALSPACE V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      if (!peaks.present(i, j)) continue;
      const std::size_t k = peaks.at(i, j);
      // The position must move before the sign changes: 100.0 with distortion 1.5 becomes 101.5
      // with -1.5, and a second call leads back to 100.0 and 1.5, apart from rounding.
      peaks.x[k] += peaks.x_distortion[k];
      peaks.y[k] += peaks.y_distortion[k];
      peaks.x_distortion[k] = -peaks.x_distortion[k];
      peaks.y_distortion[k] = -peaks.y_distortion[k];
    }
}
