// PostScript attribute lines, polylines, markers, fill areas and texts.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "internal/ov_ps_write.h"
#include "io.h"
#include "ov_postscript.h"
#include "ov_state.h"

namespace {

constexpr int kBadValue = kOvBase + 21;
constexpr int kTooFew = kOvBase + 17;
// Most points handed to one "pl" or "pm" operator; longer lists are split into several calls. Fill
// areas are not split.
constexpr int kBatch = 200;

// Widths, heights and marker scales below are turned into output units by multiplying with this
// size.
float size_units() { return static_cast<float>(OV_PS_REGION.SIZE); }

// Nearest integer, halves away from zero.
int nearest(float value) { return ps_trunc(std::round(value)); }

// One colour line: three fractions (colour files) or one grey value.
void colour_line(float red, float green, float blue, const char* op, const char* position,
                 int& status) {
  if (st_bad_entry(status, position)) return;
  // The negated test also refuses NaN. All three parts are checked before anything is written.
  for (float v : {blue, green, red})
    if (!(v >= 0.0f && v <= 1.0f)) return st_set(status, kBadValue, position);
  // The same operator gets three operands in colour files and one in grey files, so its definition
  // in the file must fit the file's type.
  if (OV_PS_FORMAT.COLOUR)
    return ps_line(ps_fraction(red) + " " + ps_fraction(green) + " " + ps_fraction(blue) + " " + op,
                   status);
  ps_line(ps_fraction(ps_grey(red, green, blue)) + " " + op, status);
}

// Point pairs written as lines of at least 70 characters (never cut inside a
// number), then the count and the operator.
class PointLines {
 public:
  explicit PointLines(int& status) : status_(status) {}
  // Converts the point to output pixels and appends "x y ". The length is tested only after the
  // complete pair, so a line break falls between points.
  void add(float x, float y) {
    buffer_ += IO_ITOC(ps_px(x));
    buffer_ += ' ';
    buffer_ += IO_ITOC(ps_py(y));
    buffer_ += ' ';
    if (buffer_.size() >= 70) {
      ps_line(buffer_, status_);
      buffer_.clear();
    }
  }
  // Must be called after the last add, since there is no destructor to write what is still
  // waiting. COUNT must equal the number of points added since the last finish, because the
  // operator reads that many from the stack. Clearing the buffer makes the object ready for the
  // next batch.
  void finish(int count, const char* op) {
    buffer_ += IO_ITOC(count);
    buffer_ += ' ';
    buffer_ += op;
    ps_line(buffer_, status_);
    buffer_.clear();
  }

 private:
  int& status_;
  std::string buffer_;
};

}  // namespace

void OV_PS_LINESTYLE(int style, int& status) {
  constexpr const char* kPos = "Function OV_PS_LINESTYLE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (style < 0 || style > 4) return st_set(status, kBadValue, kPos);
  ps_line(IO_ITOC(style) + " pt", status);
}

void OV_PS_LINEWIDTH(float width, int& status) {
  constexpr const char* kPos = "Function OV_PS_LINEWIDTH V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // Negated so that NaN is refused together with zero and negative widths.
  if (!(width > 0.0f)) return st_set(status, kBadValue, kPos);
  // A width of 1 is 1/1500 of the size: with a size of 3000, width 2 becomes "4 pw".
  ps_line(IO_ITOC(ps_trunc(size_units() * width / 1500.0f)) + " pw", status);
}

void OV_PS_MARKERTYPE(int type, int& status) {
  constexpr const char* kPos = "Function OV_PS_MARKERTYPE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (type < 1 || type > 5) return st_set(status, kBadValue, kPos);
  ps_line(IO_ITOC(type) + " mt", status);
}

void OV_PS_MARKERSCALE(float scale, int& status) {
  constexpr const char* kPos = "Function OV_PS_MARKERSCALE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (!(scale > 0.0f)) return st_set(status, kBadValue, kPos);
  // The unit is 1/150 of the size, ten times the unit of the line width: with a size of 3000,
  // scale 1 becomes "20 ms".
  ps_line(IO_ITOC(ps_trunc(size_units() * scale / 150.0f)) + " ms", status);
}

void OV_PS_MARKERWIDTH(float width, int& status) {
  constexpr const char* kPos = "Function OV_PS_MARKERWIDTH V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (!(width > 0.0f)) return st_set(status, kBadValue, kPos);
  ps_line(IO_ITOC(ps_trunc(size_units() * width / 1500.0f)) + " mw", status);
}

void OV_PS_TEXTFONT(int font, int& status) {
  constexpr const char* kPos = "Function OV_PS_TEXTFONT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // "tf" needs size and font together, so the font is remembered here and sent again when
  // OV_PS_TEXTHEIGHT changes only the size.
  OV_DB_TEXTATTS.FONT = font;
  ps_line(IO_ITOC(OV_DB_TEXTATTS.PS_FONT_SIZE) + " " + IO_ITOC(font) + " tf", status);
}

void OV_PS_TEXTHEIGHT(float height, int& status) {
  constexpr const char* kPos = "Function OV_PS_TEXTHEIGHT V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (!(height > 0.0f && height <= 1.0f)) return st_set(status, kBadValue, kPos);
  // The height is a fraction of the size: 0.02 of 3000 gives 60 units.
  const int size = nearest(size_units() * height);
  // A height that passed the range check can still round to nothing, as 0.0001 of 3000 does. It is
  // refused before the stored size changes, so later "tf" lines keep the last usable one.
  if (size <= 0) {
    IO_WRITE("WARNING: Attempt to set zero or negative height text characters", status);
    return st_set(status, kOvBase + 9999, kPos);
  }
  OV_DB_TEXTATTS.PS_FONT_SIZE = size;
  ps_line(IO_ITOC(size) + " " + IO_ITOC(OV_DB_TEXTATTS.FONT) + " tf", status);
}

void OV_PS_TEXTALIGNMENT(int horizontal, int vertical, int& status) {
  constexpr const char* kPos = "Function OV_PS_TEXTALIGNMENT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  ps_line(IO_ITOC(horizontal) + " " + IO_ITOC(vertical) + " ta", status);
}

void OV_PS_TEXTANGLE(float angle, int& status) {
  constexpr const char* kPos = "Function OV_PS_TEXTANGLE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // The angle is sent as a whole number: 44.5 becomes 45 and -44.5 becomes -45.
  ps_line(IO_ITOC(nearest(angle)) + " td", status);
}

// This and the three procedures after it differ only in the operator and in the name given with an
// error; checks and the choice between colour and grey are in colour_line.
void OV_PS_LINECOLOUR(float red, float green, float blue, int& status) {
  colour_line(red, green, blue, "pc", "Function OV_PS_LINECOLOUR V0.2 ", status);
}

void OV_PS_FILLCOLOUR(float red, float green, float blue, int& status) {
  colour_line(red, green, blue, "fc", "Function OV_PS_FILLCOLOUR V0.2 ", status);
}

void OV_PS_TEXTCOLOUR(float red, float green, float blue, int& status) {
  colour_line(red, green, blue, "tc", "Function OV_PS_TEXTCOLOUR V0.2 ", status);
}

void OV_PS_MARKERCOLOUR(float red, float green, float blue, int& status) {
  colour_line(red, green, blue, "mc", "Function OV_PS_MARKERCOLOUR V0.1 ", status);
}

void OV_PS_PL(int n, const float x[], const float y[], int& status) {
  constexpr const char* kPos = "Function OV_PS_PL V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 2) return st_set(status, kTooFew, kPos);
  // A level line of two points has a short form: length, left end and height. Ends at pixels 100
  // and 340 give "240 100" and the row, in whichever order they came. Two equal points also end
  // here, with length 0.
  if (n == 2 && std::fabs(y[0] - y[1]) < 1.0e-4f) {
    const int x1 = ps_px(x[0]), x2 = ps_px(x[1]);
    return ps_line(IO_ITOC(std::abs(x1 - x2)) + " " + IO_ITOC(std::min(x1, x2)) + " " +
                       IO_ITOC(ps_py(y[0])) + " hl",
                   status);
  }
  // The upright case gives length, column and lower end.
  if (n == 2 && std::fabs(x[0] - x[1]) < 1.0e-4f) {
    const int y1 = ps_py(y[0]), y2 = ps_py(y[1]);
    return ps_line(IO_ITOC(std::abs(y1 - y2)) + " " + IO_ITOC(ps_px(x[0])) + " " +
                       IO_ITOC(std::min(y1, y2)) + " vl",
                   status);
  }
  // A closed line needs its whole path in one operator call, so it is recognised only when all
  // points fit in one batch. The repeated end point is then dropped, because "cl" is sent in place
  // of "pl".
  const bool closed = n <= kBatch && std::fabs(x[0] - x[n - 1]) < 1.0e-4f &&
                      std::fabs(y[0] - y[n - 1]) < 1.0e-4f;
  const int last = closed ? n - 1 : n;
  PointLines lines(status);
  int start = 1;
  while (start <= last && status == kStatusGood) {
    const int count = std::min(last - start + 1, kBatch);
    // Points go out last first, which leaves the batch's first point on top of the stack, just
    // below the count.
    for (int i = start + count - 1; i >= start; --i) lines.add(x[i - 1], y[i - 1]);
    lines.finish(count, closed ? "cl" : "pl");
    start += kBatch;
    // Each new batch repeats the last point of the one before, or a gap would show. 450 points go
    // out as 1 to 200, 200 to 399 and 399 to 450. The test before the step back ends the loop when
    // a batch finished exactly at the last point.
    if (start <= last) --start;
  }
}

void OV_PS_PM(int n, const float x[], const float y[], int& status) {
  constexpr const char* kPos = "Function OV_PS_PM V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 1) return st_set(status, kTooFew, kPos);
  PointLines lines(status);
  // Batches do not overlap here, unlike those of a polyline: a shared point would be marked twice.
  for (int start = 1; start <= n && status == kStatusGood; start += kBatch) {
    const int count = std::min(n - start + 1, kBatch);
    for (int i = start + count - 1; i >= start; --i) lines.add(x[i - 1], y[i - 1]);
    lines.finish(count, "pm");
  }
}

void OV_PS_FA(int n, const float x[], const float y[], int& status) {
  constexpr const char* kPos = "Function OV_PS_FA V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 3) return st_set(status, kTooFew, kPos);
  PointLines lines(status);
  // All points go to one "fa" in the order given, since splitting the outline would change the
  // area.
  for (int i = 0; i < n; ++i) lines.add(x[i], y[i]);
  lines.finish(n, "fa");
}

void OV_PS_TEXT(float x, float y, std::string_view text, int& status) {
  constexpr const char* kPos = "Subroutine OV_PS_TEXT V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  const int length = SLEN(text);
  if (length == 0) return;
  std::string buffer = "(";
  for (int i = 0; i < length; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    // Parentheses and backslashes have a meaning inside a PostScript string and need a backslash
    // before them.
    if (c == '(' || c == ')' || c == '\\') buffer += '\\';
    buffer += c;
    // A backslash at the end of a line continues a PostScript string without adding a character.
    // The test follows a complete character with its escape, so the two are not parted, and lines
    // stay within 79 characters.
    if (buffer.size() >= 77) {
      buffer += '\\';
      ps_line(buffer, status);
      buffer.clear();
    }
  }
  buffer += ')';
  ps_line(buffer, status);
  // The string was left on the stack by the lines above; "tx" needs the position after it.
  ps_line(IO_ITOC(ps_px(x)) + " " + IO_ITOC(ps_py(y)) + " tx", status);
}
