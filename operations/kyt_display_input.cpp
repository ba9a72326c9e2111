// The argument check, the point input and the point-in-polygon test of the
// display tools.

#include "internal/kyt_display_input.h"

#include <algorithm>
#include <cstdint>

#include "gs.h"
#include "io.h"
#include "ma.h"

// Four kinds of support for the display menus: refusing a bad region, collecting clicked points,
// testing points against a polygon, and running small menus. The refusal reports the first failed
// test, dimensions before ends: with xmaxdat 100 and X from 20 to 10, the status is kKytBase + 5.
// A polygon test does its set-up once on construction, and distance() then reuses those work
// arrays. Sub-menus are drawn by one function and answered through another.
bool kyt_roi_refused(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const char* position, int& status) {
  int code = 0;
  if (xmaxdat < 1) code = 1;
  else if (ymaxdat < 1) code = 2;
  else if (xendelm > xmaxdat || xendelm < xstrelm) code = 5;
  else if (yendelm > ymaxdat || yendelm < ystrelm) code = 6;
  if (code == 0) return false;
  st_set(status, kKytBase + code, position);
  return true;
}

int kyt_click_points(const KytClickPicture& p, std::string_view prompt,
                     const std::vector<std::string>& info, bool join, int wanted, int max_points,
                     float* x, float* y, int& status) {
  if (status != kStatusGood) return 0;
  // One zero byte per element of the whole array, not just the region. The casts come before the
  // product, as 50000 by 50000 would overflow an int.
  const std::vector<std::uint8_t> no_mask(
      static_cast<std::size_t>(p.xmaxdat) * static_cast<std::size_t>(p.ymaxdat), 0);
  int num = wanted;
  GS_INPS_FCOORDINATES(false, true, p.xmaxdat, p.ymaxdat, p.xstrelm, p.ystrelm, p.xendelm,
                       p.yendelm, p.data, no_mask.data(), p.x_axis, p.y_axis, p.title, p.xlabel,
                       p.ylabel, p.zlabel, prompt, static_cast<int>(info.size()), info, join,
                       max_points, num, x, y, status);
  // An escape returns 0 points, so the caller sees the same count as for no click.
  if (status == kStatusUserEscape) {
    ST_DEF_SYSTEM(status);
    return 0;
  }
  return status == kStatusGood ? num : 0;
}

KytPolygonTest::KytPolygonTest(int closed, const float* x, const float* y)
    : closed_(closed), x_(x), y_(y) {
  // Levels and pieces each take one place of the four sections of W; the
  // pairs of IW hold the levels and the pieces (2-byte numbers, so at most
  // 32767 of them, more than a polygon of the click input can need).
  const int n = std::max(closed, 2);
  // For 4 corners this gives 20 sections, lw_ 80 and liw_ 24; the cap of 32767 first applies at n
  // = 181. The x and y arrays are kept as pointers and must outlive the object.
  const int sections = n * (n + 1);
  lw_ = 4 * sections;
  liw_ = std::min(32767, sections + n);
  w_.assign(static_cast<std::size_t>(lw_), 0.0f);
  iw_.assign(2 * static_cast<std::size_t>(liw_), 0);
  MA_GA05A(closed_, 1, w_.data(), lw_, iw_.data(), liw_, x_, y_, nullptr, nullptr, nullptr);
}

float KytPolygonTest::distance(float xp, float yp) const {
  float result = 0.0f;
  MA_GA05B(xp, yp, result, closed_, 1, w_.data(), lw_, iw_.data(), liw_, x_, y_, nullptr,
           nullptr, nullptr);
  return result;
}

void kyt_draw_sub_menu(int format, const KytMenuLayout& layout,
                       const std::vector<std::string>& titles,
                       const std::vector<std::string>& items, int& status) {
  const std::array<int, 4>& l = gs_landscape(format) ? layout.landscape : layout.portrait;
  GS_SET_MENULAYOUT(l[0], l[1], l[2], l[3], status);
  const int num_titles = static_cast<int>(titles.size());
  const int n = static_cast<int>(items.size());
  GS_FMENU(std::max(1, num_titles), num_titles, titles, n, n, items, status);
  GS_UPDATE(status);
}

// When the loop call returns true, the result is rewritten as a chosen WAY_OUT, so callers handle
// leaving like an ordinary command.
KytMenuChoice kyt_menu_choice(const std::vector<std::string>& items, int& status,
                              const char* way_out) {
  KytMenuChoice choice;
  const int n = static_cast<int>(items.size());
  if (gs_menu_loop_choice(n, n, items, 2, choice.input_type, choice.command, choice.x, choice.y,
                          status)) {
    choice.input_type = kGsMenuChosen;
    choice.command = way_out;
  }
  return choice;
}
