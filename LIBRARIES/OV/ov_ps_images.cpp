// PostScript images: the image procedures, the colour table sent with each
// image, block averaging to the output resolution and hex pixel rows.
//
// The image procedure is called "ci": the page clear owns "ca", and a clear
// written after an image must still paint the area white.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "internal/ov_ps_write.h"
#include "io.h"
#include "ma.h"
#include "ov_postscript.h"
#include "ov_state.h"

namespace {

// Two upper-case hex digits of every byte.
constexpr std::array<std::array<char, 2>, 256> make_hex() {
  // Built at compile time: the high four bits pick the first digit and the low four the second, so
  // byte 79 (4 * 16 + 15) becomes "4F".
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = {digits[b >> 4], digits[b & 15]};
  return table;
}
constexpr auto kHex = make_hex();

// Hex bytes run on across rows and cut into lines of 78 digits.
class HexLines {
 public:
  // Keeps a reference to the caller's status, so that variable must outlive the object. A failure
  // while writing a line shows up there and ends the callers' row loops.
  explicit HexLines(int& status) : status_(status) {}
  // Writes the last, partly filled line. The image procedures rely on this at their return, so
  // nothing else may go to the file between the last put and the end of the object's life.
  ~HexLines() { flush(); }
  HexLines(const HexLines&) = delete;
  HexLines& operator=(const HexLines&) = delete;
  void put(std::uint8_t byte) {
    const auto& pair = kHex[byte];
    line_[used_] = pair[0];
    line_[used_ + 1] = pair[1];
    used_ += 2;
    // The test for equality works because kDigits is even and digits arrive in pairs: a line is
    // full after 39 bytes and a pair is not split between lines.
    if (used_ == kDigits) flush();
  }
  void flush() {
    // After an error the waiting digits are dropped, not kept. Resetting used_ even then keeps put
    // inside line_, however many more bytes the caller sends.
    if (used_ == 0 || status_ != kStatusGood) {
      used_ = 0;
      return;
    }
    ps_line(std::string_view(line_.data(), used_), status_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kDigits = 78;
  int& status_;
  std::array<char, kDigits> line_{};
  std::size_t used_ = 0;
};

// The byte written for each colour index: the index itself in colour files,
// its grey level in grey files.
std::array<std::uint8_t, 256> output_bytes() {
  // Colour files keep the index because the table sent by block_header turns it into RGB inside
  // the file. Grey files carry no table, so the look-up is done here once per index; a grey of 0.5
  // gives 127.5, cut to 127.
  std::array<std::uint8_t, 256> out{};
  for (std::size_t i = 0; i < 256; ++i) {
    if (OV_PS_FORMAT.COLOUR) {
      out[i] = static_cast<std::uint8_t>(i);
    } else {
      const auto& c = OV_DB_COLOURS.TABLE[i];
      const float level = 255.0f * ps_grey(c[0], c[1], c[2]);
      out[i] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(level), 0, 255));
    }
  }
  return out;
}

// Steps 2 to 6 of every image block: procedures, colour table, strings and
// the placement line for P by Q pixels.
void block_header(float x1, float y1, float x2, float y2, int p, int q, int& status) {
  // The procedures must stand in the file before the first "ct" or "ci" line. OV_PS_WCA sets
  // DEFINED itself, so later images skip this step.
  if (!OV_PS_FUNCTIONS.DEFINED) OV_PS_WCA(status);
  if (status != kStatusGood) return;
  if (OV_PS_FORMAT.COLOUR) {
    // "ct" makes the interpreter read hex digits from the file straight after it, so the table
    // lines must follow with nothing in between.
    ps_line("ct", status);
    std::string line;
    // 256 entries of three bytes give the 768 bytes that "colourtable" holds. A shorter table
    // would make the read run on into the lines after it.
    for (std::size_t entry = 0; entry < 256; ++entry) {
      for (float value : OV_DB_COLOURS.TABLE[entry]) {
        const auto byte = static_cast<std::uint8_t>(std::clamp(static_cast<int>(255.0f * value), 0, 255));
        line += kHex[byte][0];
        line += kHex[byte][1];
      }
      // Twelve entries of six digits make lines of 72 digits. As 256 is 21 * 12 + 4, the last line
      // holds four entries and needs the extra test for 255.
      if (entry % 12 == 11 || entry == 255) {
        ps_line(line, status);
        line.clear();
      }
    }
    // readhexstring leaves the string and a boolean on the stack; both must go before the next
    // operators run.
    ps_line("pop pop  % Remove status return from stack", status);
  }
  // The string is exactly one row long, so each call of the image's data procedure reads one row
  // of P bytes. The line breaks made by HexLines need not match rows, because readhexstring skips
  // characters that are not hex digits.
  ps_line("/pixel_string " + ps_field(p, 5) + " string def  % String to hold line of pixels",
          status);
  if (OV_PS_FORMAT.COLOUR)
    ps_line("/rgb_string " + ps_field(3 * p, 5) + " string def  % String to hold line of rgb values",
            status);
  // The operand order is fixed by "ci", which takes them off the stack from the last to the first.
  // The pixel digits must come directly after this line, since "ci" starts reading at once.
  ps_line(ps_field(ps_px(x1), 6) + ps_field(ps_py(y1), 6) + ps_field(ps_px(x2), 6) +
              ps_field(ps_py(y2), 6) + ps_field(p, 5) + ps_field(q, 5) + " ci",
          status);
}

// Block sizes: at most R pixels along a direction.
struct Blocks {
  // xstep by ystep input elements are averaged into one output pixel; the output has p by q
  // pixels.
  int xstep, ystep, p, q;
};
Blocks blocks(int nx, int ny) {
  // Holding the resolution at 1 or more keeps the divisions below defined. The callers have
  // already turned away nx or ny below 1, which makes p and q at least 1.
  const int r = std::max(OV_DB_RESOLUTION.RESOLUTION, 1);
  Blocks b{};
  // This is nx / r rounded up. With r = 300, nx = 1000 gives 999 / 300 + 1 = 4 and p = 250.
  b.xstep = (nx - 1) / r + 1;
  b.ystep = (ny - 1) / r + 1;
  // Whole blocks only: the remainder is left out at the high end. With nx = 1001 and a step of 4,
  // p stays 250 and the last column is not used.
  b.p = nx / b.xstep;
  b.q = ny / b.ystep;
  return b;
}

// The image colour index of a mean intensity M over MIN..MAX.
class IntensityMap {
 public:
  // Copies the colour limits and the scaling mode at construction, so one map stays consistent for
  // a whole image. With logarithmic scaling both limits must be positive; OV_PS_RMCA refuses other
  // ranges before it builds the map.
  IntensityMap(float min, float max) : min_(min), max_(max) {
    const auto& c = OV_DB_COLOURS;
    start_ = c.MIN_IMAGE;
    end_ = c.MAX_IMAGE;
    ncol_ = end_ - start_ + 1;
    log_ = c.LOG_ZSCALING;
    double range = static_cast<double>(max) - static_cast<double>(min);
    // An empty or reversed range would give an infinite or negative factor; a range of 1 is used
    // in its place.
    if (range < 1.0e-36) range = 1.0;
    factor_ = ncol_ / range;
    if (log_ && ncol_ > 1) {
      const double lmin = std::log10(static_cast<double>(min));
      const double step = (std::log10(static_cast<double>(max)) - lmin) / (ncol_ - 1);
      // Boundaries are spaced evenly in the logarithm and counted from 1, so the first is min and
      // the last max. For 1 to 1000 with four colours they are 1, 10, 100 and 1000.
      for (int k = 1; k <= ncol_; ++k) bounds_[static_cast<std::size_t>(k)] = std::pow(10.0, lmin + (k - 1) * step);
    }
  }
  int operator()(double m) const {
    if (!log_) {
      // With indices 10 to 19 over 0 to 1 the factor is 10: a mean of 0.5 gives 5 and index 15,
      // and 0.84 gives 8.4, rounded to 8, so index 18. Means outside the range end at the first or
      // last index.
      const double v = std::round((m - min_) * factor_);
      // Written as a negated test so that a NaN mean also takes the first index and does not reach
      // the integer conversion.
      if (!(v > 0.0)) return start_;
      if (v >= ncol_ - 1) return end_;
      return start_ + static_cast<int>(v);
    }
    // These two exits leave only min < m < max for the search; a NaN fails both comparisons and
    // takes the first index.
    if (m >= max_) return end_;
    if (!(m > min_)) return start_;
    // T(lo) <= m < T(hi), bisected down to neighbours.
    int lo = 1, hi = ncol_;
    // With boundaries 1, 10, 100, 1000 and m = 50, mid = 2 raises lo to 2 and mid = 3 lowers hi to
    // 3, so the result is start_ + 1. With a single colour the loop does not run and the unset
    // boundaries are not read.
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (bounds_[static_cast<std::size_t>(mid)] <= m) lo = mid;
      else hi = mid;
    }
    return start_ + lo - 1;
  }

 private:
  double min_, max_, factor_ = 1.0;
  int start_ = 0, end_ = 0, ncol_ = 1;
  bool log_ = false;
  // Entry 0 is unused, which leaves room for 256 colours counted from 1.
  std::array<double, 257> bounds_{};
};

}  // namespace

void OV_PS_WCA(int& status) {
  constexpr const char* kPos = "Function OV_PS_WCA V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  std::vector<std::string> lines;
  if (OV_PS_FORMAT.COLOUR) {
    // For each pixel "p2rgb" copies three table bytes into "rgb_string". Pixel 2 with value 5
    // takes table bytes 15 to 17 and puts them at positions 6 to 8. The 768 bytes are three for
    // each of 256 indices.
    lines = {"/colourtable 768 string def",
             "/ct {currentfile colourtable readhexstring} def",
             "% p2rgb : Convert pixel value to RGB values",
             "/p2rgb {        % Stack : pixel_string index => pixel_string",
             "/index exch def  % Save element index",
             "dup       % Duplicate 'pixel_string' on stack",
             "index get 3 mul /colourindex exch def  % Define base colour index",
             "/index index 3 mul def  % Calculate string position",
             "rgb_string index colourtable colourindex get put",
             "/index index 1 add def  % Increment output string index",
             "/colourindex colourindex 1 add def % Increment colour index",
             "rgb_string index colourtable colourindex get put",
             "/index index 1 add  def % Increment output string index",
             "/colourindex colourindex 1 add  def  % Increment colour index",
             "rgb_string index colourtable colourindex get put",
             "} def"};
  }
  // "ci" stores its six operands in reverse order and scales the unit square to the area, adding 1
  // because both end pixels belong to it. The positive yip in the matrix puts the first row sent
  // at the bottom.
  lines.insert(lines.end(), {"% Definition of \"ci\" operator",
                             "/ci { /yip exch def /xip exch def /ye exch def /xe exch def",
                             "/ys exch def /xs exch def",
                             "gsave xs ys translate xe xs sub 1 add ye ys sub 1 add scale",
                             "xip yip 8 [xip 0 0 yip 0 0]"});
  // The rest of "ci" depends on the file type: colorimage wants three bytes per pixel from
  // "rgb_string", while image takes the grey bytes as they were read.
  if (OV_PS_FORMAT.COLOUR) {
    lines.insert(lines.end(), {"{currentfile pixel_string readhexstring pop  % Input line of pixels",
                               "0 1 xip 1 sub {p2rgb} for % Convert pixels to RBG values",
                               "pop  %  Take 'pixel_string' off stack",
                               "rgb_string } %  Put RGB string on stack",
                               "false 3 colorimage grestore} def"});
  } else {
    lines.insert(lines.end(), {"{currentfile pixel_string readhexstring pop} % Input line of pixels",
                               "image grestore} def"});
  }
  for (const auto& line : lines) ps_line(line, status);
  // Set only when every line was written; after a failure the next image would write the
  // procedures again.
  if (status == kStatusGood) OV_PS_FUNCTIONS.DEFINED = true;
}

void OV_PS_CA(float x1, float y1, float x2, float y2, int xdim, int /*ydim*/, int xstart,
              int ystart, int nx, int ny, const int array[], int& status) {
  constexpr const char* kPos = "Subroutine OV_PS_CA V0.9 ";
  if (st_bad_entry(status, kPos)) return;
  if (xdim <= 0) return st_set(status, kOvBase + 1, kPos);
  // An empty image leaves the file and the status as they were.
  if (nx < 1 || ny < 1) return;
  const Blocks b = blocks(nx, ny);
  block_header(x1, y1, x2, y2, b.p, b.q, status);
  if (status != kStatusGood) return;
  const auto out = output_bytes();
  const double cells = static_cast<double>(b.xstep) * b.ystep;
  std::vector<double> sums(static_cast<std::size_t>(b.p));
  // Created after the header, so that its digits follow the "ci" line, and destroyed on return,
  // which writes the last line.
  HexLines hex(status);
  for (int q = 0; q < b.q && status == kStatusGood; ++q) {
    std::fill(sums.begin(), sums.end(), 0.0);
    for (int dy = 0; dy < b.ystep; ++dy) {
      // Rows of the block are found from the start element, with xdim as the distance between
      // rows; the block can be part of a larger array.
      const int* row = array + ma_index(xstart, ystart + q * b.ystep + dy, xdim);
      for (int p = 0; p < b.p; ++p)
        for (int dx = 0; dx < b.xstep; ++dx) sums[static_cast<std::size_t>(p)] += row[p * b.xstep + dx];
    }
    for (double sum : sums) {
      // The mean of the block, rounded with halves away from zero: 3, 4, 4 and 4 give 3.75 and so
      // index 4. The clamp keeps the look-up in the table for values that are no valid index.
      const double index = std::round(sum / cells);
      hex.put(out[static_cast<std::size_t>(std::clamp(index, 0.0, 255.0))]);
    }
  }
}

void OV_PS_RMCA(bool masked, float x1, float y1, float x2, float y2, int xdim, int /*ydim*/,
                int xstart, int ystart, int nx, int ny, const float array[],
                const std::uint8_t mask[], float min, float max, int mask_colour, int& status) {
  constexpr const char* kPos = "Subroutine OV_PS_RMCA V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (xdim <= 0) return st_set(status, kOvBase + 1, kPos);
  // An unusable logarithmic range is refused before anything is written (a
  // minimum of 0 too: its logarithm makes every boundary undefined).
  if (OV_DB_COLOURS.LOG_ZSCALING && (!(min > 0.0f) || !(min < max)))
    return st_set(status, kOvBase + 1004, kPos);
  if (nx < 1 || ny < 1) return;
  const Blocks b = blocks(nx, ny);
  block_header(x1, y1, x2, y2, b.p, b.q, status);
  if (status != kStatusGood) return;

  const auto out = output_bytes();
  const IntensityMap map(min, max);
  // The mask colour goes through the same table as the pixels, so in a grey file it comes out as
  // its grey level.
  const std::uint8_t mask_byte = out[static_cast<std::size_t>(std::clamp(mask_colour, 0, 255))];
  // A request for masking without a mask array is treated as no masking.
  const bool use_mask = masked && mask != nullptr;
  const double cells = static_cast<double>(b.xstep) * b.ystep;
  const auto p_count = static_cast<std::size_t>(b.p);
  std::vector<double> sums(p_count);
  std::vector<std::uint8_t> hit(p_count);
  HexLines hex(status);
  for (int q = 0; q < b.q && status == kStatusGood; ++q) {
    std::fill(sums.begin(), sums.end(), 0.0);
    if (use_mask) std::fill(hit.begin(), hit.end(), std::uint8_t{0});
    for (int dy = 0; dy < b.ystep; ++dy) {
      // One offset serves both arrays, so the mask must have the same layout and first dimension
      // as the data.
      const std::size_t base = ma_index(xstart, ystart + q * b.ystep + dy, xdim);
      const float* row = array + base;
      // At full resolution each output pixel is one element per row, and the inner loop over the
      // block width is not needed.
      if (b.xstep == 1) {
        for (std::size_t p = 0; p < p_count; ++p) sums[p] += row[p];
      } else {
        for (std::size_t p = 0; p < p_count; ++p) {
          const float* cell = row + p * static_cast<std::size_t>(b.xstep);
          double s = 0.0;
          for (int dx = 0; dx < b.xstep; ++dx) s += cell[dx];
          sums[p] += s;
        }
      }
      // Only the lowest bit of a mask byte counts here. One masked element is enough to mark the
      // whole output pixel, whatever the other elements hold.
      if (use_mask) {
        const std::uint8_t* mrow = mask + base;
        for (std::size_t p = 0; p < p_count; ++p)
          for (int dx = 0; dx < b.xstep; ++dx)
            hit[p] |= mrow[p * static_cast<std::size_t>(b.xstep) + static_cast<std::size_t>(dx)] & 1u;
      }
    }
    // Masked elements were still added to the sums, but that has no effect, because a marked pixel
    // takes the mask byte and its mean is not looked at.
    for (std::size_t p = 0; p < p_count; ++p)
      hex.put(use_mask && hit[p] ? mask_byte : out[static_cast<std::size_t>(map(sums[p] / cells))]);
  }
}

void OV_PS_BCA(float x1, float y1, float x2, float y2, int xdim, int /*ydim*/, int xstart,
               int ystart, int nx, int ny, const std::uint8_t raster[], int& status) {
  constexpr const char* kPos = "Subroutine OV_PS_BCA V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (xdim <= 0) return st_set(status, kOvBase + 1, kPos);
  if (nx < 1 || ny < 1) return;
  // Sent at full size, without block averaging: the bytes are colour indices already, and each one
  // is a valid position in the table of 256.
  block_header(x1, y1, x2, y2, nx, ny, status);
  if (status != kStatusGood) return;
  const auto out = output_bytes();
  HexLines hex(status);
  for (int j = 0; j < ny && status == kStatusGood; ++j) {
    const std::uint8_t* row = raster + ma_index(xstart, ystart + j, xdim);
    for (int i = 0; i < nx; ++i) hex.put(out[row[i]]);
  }
}
