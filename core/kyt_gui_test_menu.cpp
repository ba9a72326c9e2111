// The TEST menu and the triangle filler.

#include "kyt_gui_test_menu.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_gui_frame.h"
#include "ma.h"
#include "ov.h"

// Offers a menu that makes and alters artificial data, together with a routine that adds a
// constant over a triangle. KYT_GUI_TEST passes kyt_gui_menu a lambda that works on the session's
// data array in place, so successive items build on one another's result. GAUSSIAN and TRIANGLE
// call simulated_data first if there are no data, whereas POISSON is refused. The triangle's last
// accepted answers are kept in this global and offered again.
KytTriangleValues KYT_TRIANGLE_VALUES;

namespace {

constexpr const char* kPos = "Subroutine KYT_GUI_TEST V0.4 ";

const KytGuiMenuFrame& test_frame() {
  static const KytGuiMenuFrame kFrame = [] {
    KytGuiMenuFrame f;
    f.position = kPos;
    f.items = {"EXIT", "?", "GAUSSIAN", "DISPLAY", "POISSON", "TRIANGLE"};
    f.help = {"EXIT: Exit menu",
              "?: This help on the menu choices",
              "GAUSSIAN: Create 2-D Gaussian function data",
              "DISPLAY: Further graphical display possibilities",
              "POISSON: Add Poisson noise to the data",
              "TRIANGLE: Define triangle region in image"};
    f.portrait = {0, 2, 12, 10};
    f.landscape = {1, 1, 12, 10};
    f.welcome = {"WELCOME TO THE TEST", "AND SIMULATION GUI"};
    f.welcome_lines = 5;
    f.welcome_on_page = false;
    f.picture = KytGuiPicture::kMaskedNever;
    f.reserve_mask = false;
    f.full = KytGuiFull::kNone;
    f.display_needs_data = false;
    return f;
  }();
  return kFrame;
}

// Zeroed data of the full array size, with pixel-centre axes.
void simulated_data(KytSession& s, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  s.data.DEFINED = true;
  // The region is set to the whole array, from pixel 1 to the maximum in both directions, so a
  // zoom left from earlier data cannot limit the new ones.
  s.data.extent = DataExtent{a.XMAXDAT, a.YMAXDAT, 1, 1, a.XMAXDAT, a.YMAXDAT};
  MA_RVALUE(a.XMAXDAT, a.YMAXDAT, 1, 1, a.XMAXDAT, a.YMAXDAT, 0.0f, a.DATA, status);
  // With a start of 0.5 and a step of 1.0 the pixel centres lie at 0.5, 1.5, 2.5 and so on.
  KYT_AXES(a.XMAXDAT, a.XMAXDAT, 0.5f, 1.0f, a.XAXIS, status);
  KYT_AXES(a.YMAXDAT, a.YMAXDAT, 0.5f, 1.0f, a.YAXIS, status);
  s.data.TITLE = "Simulated Data";
  s.data.XLABEL = "Columns";
  s.data.YLABEL = "Rows";
  s.data.ZLABEL = "Intensity";
}

// One vertex coordinate in MINIMUM..MAXIMUM.
void ask_pixel(const char* title, const char* prompt, int minimum, int maximum, int& value,
               int& status) {
  const std::vector<std::string> p = {prompt}, h = {"Enter integer number in range"};
  GS_INPI(true, minimum, maximum, true, title, 1, p, 1, h, value, status);
}

}  // namespace

void KYT_TRIANGLE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float data[], int& status) {
  constexpr const char* kTriPos = "Subroutine KYT_TRIANGLE V0.2 ";
  if (st_bad_entry(status, kTriPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kTriPos))
    return;
  // The questions work on a copy. It goes back to the global after the last answer, so a cancelled
  // form leaves the earlier answers in place.
  KytTriangleValues v = KYT_TRIANGLE_VALUES;
  static const char* const kOrdinal[3] = {"1ST", "2ND", "3RD"};
  static const char* const kWord[3] = {"first", "second", "third"};
  for (int k = 0; k < 3; ++k) {
    const std::string xt = std::string("X-PIXEL FOR ") + kOrdinal[k] + " VERTEX";
    const std::string yt = std::string("Y-PIXEL FOR ") + kOrdinal[k] + " VERTEX";
    const std::string xp = std::string("Enter X-pixel number of ") + kWord[k] + " triangle vertex";
    const std::string yp = std::string("Enter Y-pixel number of ") + kWord[k] + " triangle vertex";
    ask_pixel(xt.c_str(), xp.c_str(), xstrelm, xendelm, v.X[k], status);
    ask_pixel(yt.c_str(), yp.c_str(), ystrelm, yendelm, v.Y[k], status);
  }
  const std::vector<std::string> p = {"Enter real value to add to active data region"},
                                 h = {"Enter real number"};
  GS_INPR(false, 0.0f, 0.0f, true, "ADDITION CONSTANT", 1, p, 1, h, v.CONSTANT, status);
  // One test covers all seven questions, two for each vertex and one for the constant. Nothing has
  // been written to the data up to this point.
  if (status != kStatusGood) return;
  KYT_TRIANGLE_VALUES = v;

  // Turns 1-based pixel numbers into an index with X running fastest. With xmaxdat 100, pixel (15,
  // 2) gives 1 * 100 + 14 = 114.
  const auto at = [&](int x, int y) -> float& {
    return data[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat) +
                static_cast<std::size_t>(x - 1)];
  };
  // The answers were kept within the region.
  for (int k = 0; k < 3; ++k)
    if (v.X[k] >= xstrelm && v.X[k] <= xendelm && v.Y[k] >= ystrelm && v.Y[k] <= yendelm)
      at(v.X[k], v.Y[k]) += v.CONSTANT;
  // A zero constant also skips the listing of the rows. The answers have been stored by then, so
  // the zero is offered next time.
  if (v.CONSTANT == 0.0f) return;

  int xa = 0, ya = 0, xb = 0, yb = 0, xc = 0, yc = 0;
  OV_RAS_ORDERY(v.X[0], v.Y[0], v.X[1], v.Y[1], v.X[2], v.Y[2], xa, ya, xb, yb, xc, yc, status);
  // One pair of limits a row of the triangle.
  const int rows = yc - ya + 1;
  std::vector<int> left(static_cast<std::size_t>(rows)), right(static_cast<std::size_t>(rows));
  OV_RAS_TRIXLIMITS(xa, ya, xb, yb, xc, yc, rows, left.data(), right.data(), status);
  if (status != kStatusGood) return;
  char line[64];
  std::snprintf(line, sizeof line, "y_min, y_max = %6d%6d", ya, yc);
  IO_WRITE(line, status);
  for (int k = 0; k < rows; ++k) {
    std::snprintf(line, sizeof line, "%6d%6d%6d", k + 1, left[static_cast<std::size_t>(k)],
                  right[static_cast<std::size_t>(k)]);
    IO_WRITE(line, status);
  }
  if (status != kStatusGood) return;
  // The loops are clipped to the region, which keeps the writes inside the array whatever limits
  // the rasteriser returned.
  for (int y = std::max(ya, ystrelm); y <= std::min(yc, yendelm); ++y) {
    // Counted from ya and not from the clipped start, because left and right begin at the
    // triangle's first row. With ya 2, row 5 uses entry 3.
    const std::size_t k = static_cast<std::size_t>(y - ya);
    for (int x = std::max(left[k], xstrelm); x <= std::min(right[k], xendelm); ++x)
      at(x, y) += v.CONSTANT;
  }
}

void KYT_GUI_TEST(KytSession& s, int& status) {
  static std::string print_type;  // set only by DISPLAY
  KytGuiMenuState state(print_type);
  kyt_gui_menu(test_frame(), s, state, [&](const std::string& item, int& st) {
    KytComArrays& a = KYT_COM_ARRAYS;
    // A reference, not a copy: simulated_data may set the extent after this line, and the calls
    // below must see the new sizes.
    const DataExtent& e = s.data.extent;
    if (item == "GAUSSIAN") {
      // Existing data are kept, so choosing GAUSSIAN again adds a further peak on top.
      if (!s.data.DEFINED) simulated_data(s, st);
      // Centred at half the number of columns in both directions.
      const float centre = 0.5f * static_cast<float>(e.XNUMDAT);
      MA_2DGAUSSIAN(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                    a.YAXIS, 1000.0f, centre, centre, 75.0f, 50.0f, 0.0f, 5.0f, 1, a.DATA, st);
    } else if (item == "POISSON") {
      if (kyt_gui_data_needed(s, state)) return true;
      MA_2DPOISSON(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, -1.0f,
                   a.DATA, st);
      // The variance of a Poisson count is estimated by the count itself, so the new data are
      // copied as variances. This has to follow the call above, or the values before the noise
      // would be copied.
      if (s.flags.VARIANCES_EXIST)
        MA_RCOPY(a.XMAXDAT, a.YMAXDAT, a.DATA, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                 a.XMAXDAT, a.YMAXDAT, a.VARIANCES, st);
    } else if (item == "TRIANGLE") {
      if (!s.data.DEFINED) simulated_data(s, st);
      KYT_TRIANGLE(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, st);
    } else {
      return false;
    }
    return true;
  }, status);
}
