// The argument check and the point input of the display tools.

#include "internal/kyt_display_input.h"

#include <cstdint>

#include "gs.h"
#include "io.h"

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
  const std::vector<std::uint8_t> no_mask(
      static_cast<std::size_t>(p.xmaxdat) * static_cast<std::size_t>(p.ymaxdat), 0);
  int num = wanted;
  GS_INPS_FCOORDINATES(false, true, p.xmaxdat, p.ymaxdat, p.xstrelm, p.ystrelm, p.xendelm,
                       p.yendelm, p.data, no_mask.data(), p.x_axis, p.y_axis, p.title, p.xlabel,
                       p.ylabel, p.zlabel, prompt, static_cast<int>(info.size()), info, join,
                       max_points, num, x, y, status);
  if (status == kStatusUserEscape) {
    ST_DEF_SYSTEM(status);
    return 0;
  }
  return status == kStatusGood ? num : 0;
}
