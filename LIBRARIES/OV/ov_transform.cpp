// The transformation, its inquiries and the clipping window.
#include "ov_transform.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "internal/ov_core.h"
#include "io.h"
#include "ov_postscript.h"
#include "ov_state.h"
#include "ov_x11.h"

namespace {

// Gives the transformation to every open workstation, active or not.
void send_transform(int& status, const char* position) {
  // PostScript output reports straight into STATUS, while the window answers with a code of its
  // own that becomes 130001 under the caller's POSITION. A window failure does not end the loop,
  // so the workstations after it still get the transformation.
  const auto& t = OV_DB_TRANSFORM;
  for (int k = 0; k < OV_DB_SYSTEM.NUM_WK; ++k) {
    if (OV_DB_SYSTEM.STATE[k] == kOvStateClosed) continue;
    if (OV_DB_SYSTEM.CLASS[k] == kOvClassPostScript) {
      OV_PS_TRANSFORM(t.WC_XMIN, t.WC_YMIN, t.WC_XMAX, t.WC_YMAX, t.VP_XMIN, t.VP_YMIN, t.VP_XMAX,
                      t.VP_YMAX, status);
      continue;
    }
    int code = 0;
    OV_X11_TRANSFORM(t.WC_XMIN, t.WC_YMIN, t.WC_XMAX, t.WC_YMAX, t.VP_XMIN, t.VP_YMIN, t.VP_XMAX,
                     t.VP_YMAX, code);
    if (code != 0) st_set(status, kOvBase + 1, position);
  }
}

// FORMAT must hold one E conversion for a double. With "%12.5E" the value 1.5 gives "
// 1.50000E+00", 12 characters, well within the 32 byte buffer.
std::string exponent(const char* format, float value) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return text;
}

}  // namespace

void OV_DATAWINDOW(float xmin, float ymin, float xmax, float ymax, int& status) {
  constexpr const char* kPos = "Function OV_DATAWINDOW V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  // Written as a negated comparison so that a NaN limit is refused along with equal or reversed
  // ones. OV_WC2PC divides by this width, so a zero width must never be stored.
  if (!(xmin < xmax)) {
    io_console_line("ERROR: OV_DATAWINDOW:");
    io_console_line("       x_min_wc, x_max_wc = " + exponent("%12.5E", xmin) +
                    exponent("%12.5E", xmax));
    return st_set(status, kOvBase + 13, kPos);
  }
  if (!(ymin < ymax)) return st_set(status, kOvBase + 14, kPos);
  if (ov_not_open("OV_DATAWINDOW", status)) return;
  auto& t = OV_DB_TRANSFORM;
  // The four limits are stored before anything is told of them, because send_transform reads them
  // back from OV_DB_TRANSFORM and takes no limits as arguments.
  t.WC_XMIN = xmin;
  t.WC_YMIN = ymin;
  t.WC_XMAX = xmax;
  t.WC_YMAX = ymax;
  ov_raster_transform();
  send_transform(status, kPos);
}

void OV_VIEWPORT(float xmin, float ymin, float xmax, float ymax, int& status) {
  constexpr const char* kPos = "Function OV_VIEWPORT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // Only the order of the limits is checked. A viewport reaching beyond the page is stored as
  // given.
  if (!(xmin < xmax)) return st_set(status, kOvBase + 13, kPos);
  if (!(ymin < ymax)) return st_set(status, kOvBase + 14, kPos);
  if (ov_not_open("OV_VIEWPORT", status)) return;
  auto& t = OV_DB_TRANSFORM;
  t.VP_XMIN = xmin;
  t.VP_YMIN = ymin;
  t.VP_XMAX = xmax;
  t.VP_YMAX = ymax;
  ov_raster_transform();
  send_transform(status, kPos);
}

void OV_INQ_DATAWINDOW(float& xmin, float& ymin, float& xmax, float& ymax, int& status) {
  constexpr const char* kPos = "Function OV_INQ_DATAWINDOW V0.1 ";
  // On either early return the four outputs keep whatever the caller had in them.
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_INQ_DATAWINDOW", status)) return;
  const auto& t = OV_DB_TRANSFORM;
  xmin = t.WC_XMIN;
  ymin = t.WC_YMIN;
  xmax = t.WC_XMAX;
  ymax = t.WC_YMAX;
}

void OV_INQ_VIEWPORT(float& xmin, float& ymin, float& xmax, float& ymax, int& status) {
  constexpr const char* kPos = "Function OV_INQ_VIEWPORT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_INQ_VIEWPORT", status)) return;
  const auto& t = OV_DB_TRANSFORM;
  xmin = t.VP_XMIN;
  ymin = t.VP_YMIN;
  xmax = t.VP_XMAX;
  ymax = t.VP_YMAX;
}

float OV_WC2PC(bool x_axis, float value, int& status) {
  constexpr const char* kPos = "Function OV_WC2PC V0.1 ";
  if (st_bad_entry(status, kPos)) return 0.0f;
  if (ov_not_open("OV_WC2PC", status)) return 0.0f;
  const auto& t = OV_DB_TRANSFORM;
  // Linear mapping without clamping: a value outside the data window lands outside the viewport.
  // With a window of 0 to 100 and a viewport of 0.1 to 0.6 in X, 50 gives 0.1 + 50 * 0.5 / 100 =
  // 0.35.
  if (x_axis)
    return t.VP_XMIN + (value - t.WC_XMIN) * (t.VP_XMAX - t.VP_XMIN) / (t.WC_XMAX - t.WC_XMIN);
  return t.VP_YMIN + (value - t.WC_YMIN) * (t.VP_YMAX - t.VP_YMIN) / (t.WC_YMAX - t.WC_YMIN);
}

float OV_PC2WC(bool x_axis, float value, int& status) {
  constexpr const char* kPos = "Function OV_PC2WC V0.1 ";
  if (st_bad_entry(status, kPos)) return 0.0f;
  if (ov_not_open("OV_PC2WC", status)) return 0.0f;
  // The inverse mapping itself is left to ov_page_to_world; this routine adds the entry and open
  // checks.
  return ov_page_to_world(x_axis, value);
}

void OV_INQ_SCALING(float& xscale, float& yscale, int& status) {
  constexpr const char* kPos = "Function OV_INQ_SCALING V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_INQ_SCALING", status)) return;
  const auto& t = OV_DB_TRANSFORM;
  // An X range that is not positive is reported on the console only: STATUS is not set and both
  // outputs stay as they were.
  if (!(t.WC_XMAX - t.WC_XMIN > 0.0f)) {
    *IO_CONSOLE.out << "OV_INQ_SCALING: ERROR\n"
                    << "ov_wc_xmax = " << exponent("%14.7E", t.WC_XMAX) << '\n'
                    << "ov_wc_xmin = " << exponent("%14.7E", t.WC_XMIN) << '\n';
    return;
  }
  // A viewport 0.5 wide over a data window 100 wide gives 0.005.
  xscale = (t.VP_XMAX - t.VP_XMIN) / (t.WC_XMAX - t.WC_XMIN);
  // XSCALE is already written by now, so a Y range that is not positive leaves only YSCALE
  // unchanged.
  if (!(t.WC_YMAX - t.WC_YMIN > 0.0f)) {
    *IO_CONSOLE.out << "OV_INQ_SCALING: ERROR\n"
                    << "ov_wc_ymax = " << exponent("%14.7E", t.WC_YMAX) << '\n'
                    << "ov_wc_ymin = " << exponent("%14.7E", t.WC_YMIN) << '\n';
    return;
  }
  yscale = (t.VP_YMAX - t.VP_YMIN) / (t.WC_YMAX - t.WC_YMIN);
}

void OV_INQ_MAXPC(int wkid, float& xmax, float& ymax, int& status) {
  constexpr const char* kPos = "Function OV_INQ_MAXPC V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_INQ_MAXPC", status)) return;
  const int slot = ov_find_slot(wkid);
  // An unknown id is no error here: the caller gets a portrait page and STATUS is left alone.
  if (slot < 0) {
    xmax = 0.7071f;
    ymax = 1.0f;
    return;
  }
  xmax = OV_DB_SYSTEM.XEXTENT[slot];
  ymax = OV_DB_SYSTEM.YEXTENT[slot];
}

void OV_UNITYTRANSFORM(bool unity, int& status) {
  constexpr const char* kPos = "Subroutine OV_UNITYTRANSFORM V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_UNITYTRANSFORM", status)) return;
  auto& t = OV_DB_TRANSFORM;
  if (unity) {
    // Must come before the two calls below, which overwrite these fields. The order is fixed, data
    // window in 0 to 3 and viewport in 4 to 7, and the restore relies on it.
    t.SAVED = {t.WC_XMIN, t.WC_YMIN, t.WC_XMAX, t.WC_YMAX,
               t.VP_XMIN, t.VP_YMIN, t.VP_XMAX, t.VP_YMAX};
    t.SAVED_SET = true;
    OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
    OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
    return;
  }
  if (!t.SAVED_SET) return st_set(status, kOvBase + 1007, kPos);
  const auto saved = t.SAVED;
  // Going through the public setters also passes the restored limits to the raster and the open
  // workstations.
  OV_DATAWINDOW(saved[0], saved[1], saved[2], saved[3], status);
  OV_VIEWPORT(saved[4], saved[5], saved[6], saved[7], status);
  // One save serves one restore: a second call with UNITY false ends in 131007.
  t.SAVED_SET = false;
}

void OV_CLIPWINDOW(float xmin, float ymin, float xmax, float ymax, int& status) {
  constexpr const char* kPos = "Function OV_CLIPWINDOW V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (!(xmin < xmax)) return st_set(status, kOvBase + 13, kPos);
  if (!(ymin < ymax)) return st_set(status, kOvBase + 14, kPos);
  if (ov_not_open("OV_CLIPWINDOW", status)) return;
  auto& t = OV_DB_TRANSFORM;
  // Nothing is sent to a device here. OV_CLIP hands these limits over, so call it afterwards for a
  // new window to reach the workstations.
  t.CL_XMIN = xmin;
  t.CL_YMIN = ymin;
  t.CL_XMAX = xmax;
  t.CL_YMAX = ymax;
}

void OV_CLIP(bool clip, int& status) {
  constexpr const char* kPos = "Function OV_CLIP V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const auto& t = OV_DB_TRANSFORM;
  // The limits go along whether CLIP is true or false. The first function serves the window, whose
  // failure code becomes 130001; the second serves PostScript.
  ov_forward(
      status, kOvBase + 1, kPos,
      [&](int& code) { OV_X11_CLIP(clip, t.CL_XMIN, t.CL_YMIN, t.CL_XMAX, t.CL_YMAX, code); },
      [&](int& s) { OV_PS_CLIP(clip, t.CL_XMIN, t.CL_YMIN, t.CL_XMAX, t.CL_YMAX, s); });
}
