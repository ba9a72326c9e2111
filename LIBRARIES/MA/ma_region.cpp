// Argument checks shared by the numerical library.
#include "ma_region.h"

#include "io.h"

namespace {
bool bad_limits(int start, int end, int max) { return start < 1 || start > end || end > max; }
}  // namespace

bool ma_bad_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int& status, std::string_view position) {
  return ma_bad_region2(xmaxdat, ymaxdat, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                        status, position);
}

bool ma_bad_region2(int xmaxdat, int ymaxdat, int xmaxout, int ymaxout, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int& status, std::string_view position) {
  int code = 0;
  if (xmaxdat < 1 || xmaxout < 1)
    code = 1;
  else if (ymaxdat < 1 || ymaxout < 1)
    code = 2;
  else if (bad_limits(xstrelm, xendelm, xmaxdat) || xendelm > xmaxout)
    code = 5;
  else if (bad_limits(ystrelm, yendelm, ymaxdat) || yendelm > ymaxout)
    code = 6;
  if (code == 0) return false;
  st_set(status, kMaBase + code, position);
  return true;
}

bool ma_bad_region_in(int xmaxdat, int ymaxdat, int xmaxout, int ymaxout, int xstrelm,
                      int ystrelm, int xendelm, int yendelm, int& status,
                      std::string_view position) {
  int code = 0;
  if (xmaxdat < 1 || xmaxout < 1)
    code = 1;
  else if (ymaxdat < 1 || ymaxout < 1)
    code = 2;
  else if (bad_limits(xstrelm, xendelm, xmaxdat))
    code = 5;
  else if (bad_limits(ystrelm, yendelm, ymaxdat))
    code = 6;
  if (code == 0) return false;
  st_set(status, kMaBase + code, position);
  return true;
}

bool ma_bad_range(int maxdat, int strelm, int endelm, int& status, std::string_view position) {
  int code = 0;
  if (maxdat < 1)
    code = 1;
  else if (bad_limits(strelm, endelm, maxdat))
    code = 5;
  if (code == 0) return false;
  st_set(status, kMaBase + code, position);
  return true;
}
