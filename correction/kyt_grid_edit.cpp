// Grid peak editing and listing (VIEW PEAKS, DESTROY GRID PEAKS, FALSE
// PEAK, SAVE PEAKS) and the averaged hole profile (LEARN HOLE PROFILE).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_grid_support.h"
#include "io.h"
#include "kyt_grid.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

namespace {

// Prints one line for the peak, or a note where none is present; presence is tested first because
// a destroyed peak keeps the kGridMissing marker in x.
void write_peak(const GridPeakArrays& g, int i, int j, int& status) {
  if (!g.present(i, j)) {
    IO_WRITE("INFO: Peak was not found", status);
    return;
  }
  const std::size_t k = g.at(i, j);
  IO_WRITE(kyt_grid_line("INFO: Position/Distortion = %12.4f%12.4f%12.4f%12.4f", g.x[k], g.y[k],
                         g.x_distortion[k], g.y_distortion[k]),
           status);
}

// The next grid position in row-by-row order, back to (1, 1) after the last.
void advance(const GridPeakArrays& g, int& column, int& row) {
  // The column runs fastest. On a grid of 3 columns and 2 rows, (3, 1) goes to (1, 2) and (3, 2)
  // goes back to (1, 1).
  if (++column <= g.num_columns) return;
  column = 1;
  if (++row > g.num_rows) row = 1;
}

// Asks a column and row (X prompt 0 ends: false).
bool ask_peak(const GridPeakArrays& g, const char* x_prompt, const char* y_prompt, int& column,
              int& row, int& status) {
  const std::vector<std::string> help = {"Enter X-peak number to see it's position"};
  // The lower limit is 0, not 1, so that 0 can serve as the exit answer; it is never used as a
  // grid index.
  IO_INPI(true, 0, g.num_columns, true, x_prompt, 1, help, 1, kyt_grid_range_error(), column,
          status);
  // The row is not asked after an exit or an error. Both give false, so a caller has to look at
  // status to tell them apart, and column is left at 0 after an exit.
  if (status != kStatusGood || column == 0) return false;
  IO_INPI(true, 1, g.num_rows, true, y_prompt, 1, {"Enter Y-peak number to see it's position"}, 1,
          kyt_grid_range_error(), row, status);
  return status == kStatusGood;
}

// Integer part of a pixel coordinate, kept in the range of an int.
int whole(float v) {
  // Converting a float outside the range of int is undefined, so values are cut at 1.0e9 first;
  // that also leaves room for the 1 the callers add.
  constexpr float kFar = 1.0e9f;
  // Written as a negated comparison so that a NaN, which fails every ordering test, is caught here
  // and gives -1000000000.
  if (!(v > -kFar)) return -1000000000;
  if (!(v < kFar)) return 1000000000;
  // The cast cuts towards zero: 4.7 gives 4, but -0.5 gives 0 rather than -1.
  return static_cast<int>(v);
}

}  // namespace

// Works in two stages: single peaks until 0 is entered, then whole rows or columns until the user
// answers NO. The peaks are only read, but the row or column choice is stored in the shared
// settings.
void KYT_VIEW2DPEAKS(const GridPeakArrays& peaks, int& status) {
  constexpr const char* kPos = "Subroutine KYT_VIEW2DPEAKS V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  int column = 1, row = 1;
  while (ask_peak(peaks, "X-PEAK NUMBER TO VIEW (0 to exit)", "Y-PEAK NUMBER TO VIEW", column,
                  row, status)) {
    write_peak(peaks, column, row, status);
    // Moves on to the neighbouring peak, so the prompts of the next pass start from there.
    advance(peaks, column, row);
  }
  if (status != kStatusGood) return;
  // The exit answer left column at 0, which is no grid position, so both counters start again
  // before the second stage.
  column = 1;
  row = 1;
  for (;;) {
    bool more = true;
    IO_INPL(true, 0, 1, true, "OUTPUT VALUES OF ROW OR COLUMN", 1,
            {"YES for choice of row or column output"}, 1, {"Enter \"YES\" or \"NO\""}, more,
            status);
    if (status != kStatusGood || !more) return;
    // A reference into the shared settings: the answer outlasts this call and is still there at
    // the next one.
    bool& by_row = KYT_GRID_SETTINGS.row_of_peaks;
    IO_INPL(true, 0, 1, true, "OUTPUT VALUES OF ROW OF PEAKS", 1,
            {"YES for output of a row of peaks, NO for a column of peaks"}, 1,
            {"Enter \"YES\" or \"NO\""}, by_row, status);
    if (status != kStatusGood) return;
    if (by_row) {
      // The increment after the last output can leave row one past the grid; it goes back to 1
      // before the prompt, whose range ends at num_rows.
      if (row > peaks.num_rows) row = 1;
      IO_INPI(true, 1, peaks.num_rows, true, "NUMBER OF ROW", 1, {"Enter number of row to output"},
              1, {"Enter integer in given range"}, row, status);
      if (status != kStatusGood) return;
      for (int i = 1; i <= peaks.num_columns; ++i) write_peak(peaks, i, row, status);
      ++row;
    } else {
      if (column > peaks.num_columns) column = 1;
      IO_INPI(true, 1, peaks.num_columns, true, "NUMBER OF COLUMN", 1,
              {"Enter number of column to output"}, 1, {"Enter integer in given range"}, column,
              status);
      if (status != kStatusGood) return;
      for (int j = 1; j <= peaks.num_rows; ++j) write_peak(peaks, column, j, status);
      ++column;
    }
  }
}

// Peaks are removed one at a time, each after a confirmation that first shows its values. The grid
// keeps its size; only the entry is marked as missing.
void KYT_DESTROYPEAKS(GridPeakArrays& peaks, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DESTROYPEAKS V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  int column = 1, row = 1;
  while (ask_peak(peaks, "X-PEAK NUMBER TO DESTROY (0 to exit)", "Y-PEAK NUMBER TO DESTROY",
                  column, row, status)) {
    if (!peaks.present(column, row)) {
      IO_WRITE("INFO: Peak is missing", status);
    } else {
      write_peak(peaks, column, row, status);
      // Set anew for each peak, so a YES given for one peak does not carry over to the next.
      bool destroy = false;
      IO_INPL(true, 0, 1, true, "DESTROY PEAK", 1,
              {"Enter \"YES\" to destroy the peak, \"NO\" to leave it"}, 1,
              {"Enter \"YES\" or \"NO\""}, destroy, status);
      if (status != kStatusGood) return;
      if (destroy) {
        const std::size_t k = peaks.at(column, row);
        // The marker goes into x alone and y keeps its old value, so code that reads the arrays
        // must test for presence and not rely on y.
        peaks.x[k] = kGridMissing;
        peaks.x_distortion[k] = 0.0f;
        peaks.y_distortion[k] = 0.0f;
      }
    }
    advance(peaks, column, row);
  }
}

void KYT_SAVE2DPEAKS(const GridPeakArrays& peaks, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SAVE2DPEAKS V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  IO_WRITE("Name of file for peak positions", status);
  int retstat = 0;
  // A reference, so a name changed by the open call stays in the shared settings.
  std::string& name = KYT_GRID_SETTINGS.peaks_file;
  // The new file replaces the old whole, once complete.
  std::optional<IoReplacement> replacement;
  io_open_text_replacement(true, 17, name, replacement, retstat, status);
  // A non-zero retstat with good status also ends the command with nothing written. Past this line
  // the open has succeeded, which the later use of *replacement depends on.
  if (status != kStatusGood || retstat != 0) return;
  // The unit's writer trims lines, and every line of the list ends in a
  // blank: the opened file is written whole through its stream.
  std::fstream& out = IO_TEXT_UNITS.file[17];
  out << kyt_grid_line("Peaks positions and estimated distortions for a %6d times %6d grid",
                       peaks.num_columns, peaks.num_rows)
      << "\n  X-PEAK   Y_PEAK  X-POSITIONS    Y-POSITIONS   X-DISTORTIONS  Y-DISTORTIONS \n";
  // Writes all grid positions, with the column running fastest. Missing peaks get a line too, with
  // the marker as their x position, so the list has num_columns times num_rows entries.
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      const std::size_t k = peaks.at(i, j);
      out << kyt_grid_line("%8d%8d ", i, j);
      for (const float v : {peaks.x[k], peaks.y[k], peaks.x_distortion[k], peaks.y_distortion[k]})
        out << ma_format_1pe14_7(v) << ' ';
      out << '\n';
    }
  // Cleared so that a value left by some earlier call is not recorded as the reason for a failed
  // flush.
  errno = 0;
  // Output may still sit in the stream's buffer, so a full disk might show only here; the flush
  // must come before the stream is tested.
  out.flush();
  // A stream's failure state stays set, so this one test also covers the insertions above.
  const bool written = static_cast<bool>(out);
  if (!written) IO_TEXT_UNITS.error[17] = errno;
  // Called after a failed write too, with written telling it the outcome. A false result is
  // reported both as a message and in status.
  if (!io_commit_text_replacement(17, written, *replacement, status)) {
    IO_WRITE("ERROR: Failed to output ASCII text to the peak positions file", status);
    st_set(status, kIoBase + 1010, kPos);
  }
}

// Copies the surroundings of one peak to where a neighbour is expected. The clicks give a peak P,
// a second peak Q and a background point; the copy is centred on P - (Q - P), the mirror image of
// Q about P, and only the signal above the background is added.
void KYT_FALSEPEAK(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* x_axis, const float* y_axis, const std::string& title,
                   const std::string& xlabel, const std::string& ylabel,
                   const std::string& zlabel, float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FALSEPEAK V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  GS_2DIMAGE(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
             xlabel, ylabel, zlabel, status);
  const std::vector<std::string> help = {"Click on peak next to false peak to create"};
  const char* prompts[3] = {"Click on centre of peak next to false peak",
                            "Click on peak away from false peak position", "Click on background"};
  float px[3] = {0, 0, 0}, py[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    int n = 0;
    float cx[1] = {0.0f}, cy[1] = {0.0f};
    GS_INPS_FCOORDINATES(false, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                         data, nullptr, x_axis, y_axis, title, xlabel, ylabel, zlabel, prompts[c],
                         1, help, false, 1, n, cx, cy, status);
    // Escape at one of the three clicks cancels the command as a normal ending: status goes back
    // to good and the data are unchanged.
    if (status == kStatusUserEscape) {
      st_reset(status);
      return;
    }
    if (status != kStatusGood || n < 1) return;
    // Only the two peak clicks are marked on the display; the background click needs no mark.
    if (c < 2) {
      GS_MARK(cx[0], cy[0], 1.0f, status);
      kyt_gs_update(status);
    }
    // Turns the click from axis units into pixel coordinates, where pixel i runs from i - 1 to i
    // and has its centre at i - 0.5.
    MA_DC2PIXC(xmaxdat, xendelm, x_axis, cx[0], px[c], status);
    MA_DC2PIXC(ymaxdat, yendelm, y_axis, cy[0], py[c], status);
  }
  // The background pixel, kept inside the region.
  const int bx = std::clamp(whole(px[2]) + 1, xstrelm, xendelm);
  const int by = std::clamp(whole(py[2]) + 1, ystrelm, yendelm);
  const float background = data[ma_index(bx, by, xmaxdat)];
  // The displacement from the first peak to the second; it is subtracted to find the target and
  // added to get back to the source.
  const float dx = px[1] - px[0], dy = py[1] - py[0];
  // Half the larger component, so the copied square reaches about midway to the next peak. With dx
  // = 10 and dy = 4, r is 5 and the square is 11 pixels wide.
  const int r = static_cast<int>(std::lround(std::max(std::fabs(dx), std::fabs(dy)) / 2.0f));
  // With clicks at x = 50.5 and 60.5, dx is 10 and the target centre is whole(40.5) + 1 = pixel
  // 41.
  const int tx = whole(px[0] - dx) + 1, ty = whole(py[0] - dy) + 1;
  // The square is cut to the region: for centre 41 and r = 5 it covers columns 36 to 46. A square
  // wholly outside leaves the data as they are.
  const int c0 = std::max(tx - r, xstrelm), c1 = std::min(tx + r, xendelm);
  const int r0 = std::max(ty - r, ystrelm), r1 = std::min(ty + r, yendelm);
  if (c0 > c1 || r0 > r1) return;
  // The additions are worked out first, so that a source pixel painted over
  // is read as it was.
  std::vector<float> add(static_cast<std::size_t>(c1 - c0 + 1) * static_cast<std::size_t>(r1 - r0 + 1),
                         0.0f);
  const auto d = [&](int i, int j) { return data[ma_index(i, j, xmaxdat)]; };
  for (int j = r0; j <= r1; ++j)
    for (int i = c0; i <= c1; ++i) {
      // The centre of target pixel i, moved to the source: i = 41 gives 40.5 + 10 = 50.5, the
      // first click.
      const float x = static_cast<float>(i) - 0.5f + dx, y = static_cast<float>(j) - 0.5f + dy;
      // The source point must lie between the centres of the first and last pixels, as
      // interpolation needs a neighbour on both sides. Points outside keep an addition of 0.
      if (!(x > static_cast<float>(xstrelm) - 0.5f && x < static_cast<float>(xendelm) - 0.5f &&
            y > static_cast<float>(ystrelm) - 0.5f && y < static_cast<float>(yendelm) - 0.5f))
        continue;
      // The extra 0.0001 keeps rounding from dropping a point at a pixel centre into the pixel
      // below: 50.5 gives 51.0001, so ix is 51 and fx is 0.
      const int ix = whole(x + 0.5001f), iy = whole(y + 0.5001f);
      // The same 0.0001 can lift a point just under the upper limit onto the last pixel, where ix
      // + 1 would be outside, so the indices are tested again.
      if (ix < xstrelm || ix + 1 > xendelm || iy < ystrelm || iy + 1 > yendelm) continue;
      const float fx = 0.5f + x - static_cast<float>(ix), fy = 0.5f + y - static_cast<float>(iy);
      // Bilinear interpolation: fx and fy are the shares of the next column and the next row.
      const float value = (1.0f - fy) * ((1.0f - fx) * d(ix, iy) + fx * d(ix + 1, iy)) +
                          fy * ((1.0f - fx) * d(ix, iy + 1) + fx * d(ix + 1, iy + 1));
      // The background is taken off because the target pixel already holds its own, and the value
      // is added to it, not stored over it.
      add[ma_index(i - c0 + 1, j - r0 + 1, c1 - c0 + 1)] = value - background;
    }
  // Source and target can share pixels (columns 36 to 46 and 46 to 56 in the example), so the data
  // change only after all the additions are known.
  for (int j = r0; j <= r1; ++j)
    for (int i = c0; i <= c1; ++i)
      data[ma_index(i, j, xmaxdat)] += add[ma_index(i - c0 + 1, j - r0 + 1, c1 - c0 + 1)];
}

// Lays a window of n by n sub-pixels over each present peak, sums the windows in the memory image
// and divides by the number of peaks. The input data are only read.
void KYT_LEARNPROFILE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, const float* x_axis, const float* y_axis, const float* data,
                      const GridPeakArrays& peaks, GridMemoryOut memory, int& status) {
  constexpr const char* kPos = "Subroutine KYT_LEARNPROFILE V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  KytGridSettings& e = KYT_GRID_SETTINGS;
  IO_INPI(true, 1, 100, true, "SIZE OF PROFILE (INPUT PIXELS)", 2,
          {"Enter size of profile to calculate in terms of input pixels",
           "i.e. the number of input pixels whichwill be used to calculate the profile"},
          1, kyt_grid_range_error(), e.profile_size, status);
  IO_INPI(true, 1, 100, true, "NUMBER OF OVER-SAMPLING SUB-PIXELS", 3,
          {"Enter number of resolution samples per pixel to be used to calculate",
           "the average profile e.g. 2 means that each output pixel corresponds to",
           "half of the original pixel size"},
          1, kyt_grid_range_error(), e.profile_sub_pixels, status);
  if (status != kStatusGood) return;
  const int s = e.profile_sub_pixels;
  // The side of the output in sub-pixels: 20 input pixels with 4 sub-pixels each give 80.
  const int n = e.profile_size * s;
  // The profile is stored with the row length xmaxdat, so its side must fit both dimensions.
  if (n > xmaxdat || n > ymaxdat) {
    IO_WRITE("WARNING: Program arrays are not big enough to calculate required profile", status);
    return;
  }
  int count = 0;
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) count += peaks.present(i, j) ? 1 : 0;
  // Tested before the memory is touched, so an empty grid leaves the old contents alone, and the
  // division by count below cannot be by zero.
  if (count == 0) {
    IO_WRITE("WARNING: No grid peaks have been found, so no profile can be averaged", status);
    return;
  }

  memory.xnumdat = memory.ynumdat = n;
  memory.xstrelm = memory.ystrelm = 1;
  memory.xendelm = memory.yendelm = n;
  // The loops below add into the image, so it has to start at zero.
  MA_RVALUE(xmaxdat, ymaxdat, 1, 1, n, n, 0.0f, memory.data, status);
  // The window element that falls on the peak centre: for n = 80 it is 40, for n = 5 it is 3.
  const int h = (n + 1) / 2;
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      if (!peaks.present(i, j)) continue;
      float px = 0.0f, py = 0.0f;
      MA_DC2PIXC(xmaxdat, xendelm, x_axis, peaks.x[peaks.at(i, j)], px, status);
      MA_DC2PIXC(ymaxdat, yendelm, y_axis, peaks.y[peaks.at(i, j)], py, status);
      // The peak centre as a sub-pixel index counted from 0: px = 10.3 with s = 4 gives 41.
      const int cx = whole(static_cast<float>(s) * px), cy = whole(static_cast<float>(s) * py);
      for (int k = 1; k <= n; ++k) {
        const int t = cy - h + k;
        // Must come before the division: integer division cuts towards zero, so t = -1 would
        // otherwise be taken for row 1.
        if (t < 0) continue;
        // Back from sub-pixels to a pixel number: t = 41 with s = 4 gives 11, the pixel that holds
        // 10.3.
        const int input_row = t / s + 1;
        if (input_row < ystrelm || input_row > yendelm) continue;
        for (int l = 1; l <= n; ++l) {
          const int u = cx - h + l;
          if (u < 0) continue;
          const int input_column = u / s + 1;
          if (input_column < xstrelm || input_column > xendelm) continue;
          // The pixel is taken whole, without interpolation, so up to s neighbouring elements get
          // the same value from one peak; the finer detail comes from peaks centred at different
          // fractions of a pixel.
          memory.data[ma_index(l, k, xmaxdat)] += data[ma_index(input_column, input_row, xmaxdat)];
        }
      }
    }
  // The divisor is the number of present peaks, the same for all elements, also where part of a
  // window fell outside the region and added nothing.
  MA_RCMULT(xmaxdat, ymaxdat, 1, 1, n, n, 1.0f / static_cast<float>(count), memory.data, status);
  for (int k = 1; k <= n; ++k) {
    // The axes count sub-pixels, not input pixels, with element centres at 0.5, 1.5 and so on.
    memory.x_axis[k - 1] = static_cast<float>(k) - 0.5f;
    memory.y_axis[k - 1] = static_cast<float>(k) - 0.5f;
  }
  memory.title = "Average Peak Profile";
  memory.xlabel = "X-direction";
  memory.ylabel = "Y-direction";
  memory.zlabel = "Intensity";
  memory.defined = true;
}
