// Argument checks shared by the numerical library.
#include "ma_region.h"

#include <algorithm>

#include "io.h"

namespace {

bool bad_limits(int start, int end, int max) { return start < 1 || start > end || end > max; }

// Sets the status to the library's CODE, unless CODE is 0; true when it did.
bool failed(int code, int& status, std::string_view position) {
  if (code == 0) return false;
  st_set(status, kMaBase + code, position);
  return true;
}

// Codes 1 / 2 for a dimension of either array below 1, then 5 / 6 for region
// limits that do not lie within 1..XREACH / 1..YREACH.
int region_code(int xmaxdat, int ymaxdat, int xmaxout, int ymaxout, int xreach, int yreach,
                int xstrelm, int ystrelm, int xendelm, int yendelm) {
  if (xmaxdat < 1 || xmaxout < 1) return 1;
  if (ymaxdat < 1 || ymaxout < 1) return 2;
  if (bad_limits(xstrelm, xendelm, xreach)) return 5;
  if (bad_limits(ystrelm, yendelm, yreach)) return 6;
  return 0;
}

}  // namespace

bool ma_bad_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int& status, std::string_view position) {
  return ma_bad_region2(xmaxdat, ymaxdat, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                        status, position);
}

bool ma_bad_region2(int xmaxdat, int ymaxdat, int xmaxout, int ymaxout, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int& status, std::string_view position) {
  // The region must fit both arrays: the smaller of each pair of dimensions.
  return failed(region_code(xmaxdat, ymaxdat, xmaxout, ymaxout, std::min(xmaxdat, xmaxout),
                            std::min(ymaxdat, ymaxout), xstrelm, ystrelm, xendelm, yendelm),
                status, position);
}

bool ma_bad_region_in(int xmaxdat, int ymaxdat, int xmaxout, int ymaxout, int xstrelm,
                      int ystrelm, int xendelm, int yendelm, int& status,
                      std::string_view position) {
  return failed(region_code(xmaxdat, ymaxdat, xmaxout, ymaxout, xmaxdat, ymaxdat, xstrelm,
                            ystrelm, xendelm, yendelm),
                status, position);
}

bool ma_bad_range(int maxdat, int strelm, int endelm, int& status, std::string_view position) {
  const int code = maxdat < 1 ? 1 : (bad_limits(strelm, endelm, maxdat) ? 5 : 0);
  return failed(code, status, position);
}
