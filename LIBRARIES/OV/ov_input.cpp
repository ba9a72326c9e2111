// Graphical input through the window workstation.
#include "ov_input.h"

#include "internal/ov_core.h"
#include "io.h"
#include "ov_state.h"
#include "ov_x11.h"

// Checks requests for graphical input and hands them to the window device. Most functions here
// return at once on a bad status, turn the workstation identifier into a slot, and go on only when
// that slot is of the window class. The device reports a failure through a local code, which
// becomes a warning message or an error status here. The resize check is built on the coordinate
// request, used as a poll.
void OV_INP_COORDINATE(int wkid, int mode, int& type, float& x, float& y, int& status) {
  constexpr const char* kPos = "Function OV_INP_COORDINATE V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  const int slot = ov_find_slot(wkid);
  if (slot < 0) return IO_WRITE("ERROR: Workstation ID is unknown (OV_INP_COORDINATE)", status);
  if (OV_DB_SYSTEM.CLASS[slot] != kOvClassWindow)
    return IO_WRITE("WARNING: Coordinate input is not possible from a Postscript device", status);
  // The device works on copies, so TYPE, X and Y keep the caller's values when it reports a
  // failure.
  int event = type, code = 0;
  float px = 0.0f, py = 0.0f;
  OV_X11_COORDINATE(mode, event, px, py, code);
  if (code != 0)
    return IO_WRITE("WARNING: Coordinate not successfully input from X-11 workstation", status);
  type = event;
  // Only a button press carries a position; for another event X and Y stay as the caller left
  // them.
  if (type != 0) return;
  x = ov_page_to_world(true, px);
  y = ov_page_to_world(false, py);
}

void OV_INP_EVENT(int wkid, int mode, bool showprompt, std::string_view prompt, bool keep,
                  float xmin, float ymin, float xmax, float ymax, int& event, int& eventwkid,
                  std::string& string, float& x, float& y, int& status) {
  constexpr const char* kPos = "Function OV_INP_EVENT V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  const int slot = ov_find_slot(wkid);
  if (slot < 0) return IO_WRITE("ERROR: Workstation ID is unknown (OV_INP_EVENT)", status);
  if (OV_DB_SYSTEM.CLASS[slot] != kOvClassWindow)
    return IO_WRITE("WARNING: String input is not possible from a Postscript device", status);
  int code = 0;
  OV_X11_EVENT(mode, showprompt, io_cut(io_trim(prompt), 131), keep, SLEN(string), xmin, ymin,
               xmax, ymax, event, eventwkid, code, x, y, string);
  // Set whatever the device returned, also when the warning below follows.
  eventwkid = wkid;
  if (code != 0) IO_WRITE("WARNING: String not successfully input from X-11 workstation", status);
}

void OV_DROP_INPUT(int wkid, int& status) {
  constexpr const char* kPos = "Function OV_DROP_INPUT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const int slot = ov_find_slot(wkid);
  // Unlike the input requests, this one passes over an unknown or PostScript workstation without a
  // message.
  if (slot < 0 || OV_DB_SYSTEM.CLASS[slot] != kOvClassWindow) return;
  OV_X11_DROP_INPUT();
}

void OV_INP_RESIZE(int wkid, bool& resized, int& status) {
  constexpr const char* kPos = "Function OV_INP_RESIZE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  resized = false;
  // Tested first so that an unknown identifier gives false quietly; the request below would write
  // an error message.
  if (ov_find_slot(wkid) < 0) return;
  int type = -1;
  float x = 0.0f, y = 0.0f;
  // TYPE starts at -1, so a poll that fails or is refused leaves RESIZED false.
  OV_INP_COORDINATE(wkid, 10, type, x, y, status);
  resized = type == 1;
}

void OV_SET_RUBBERBAND(int wkid, int mode, float x, float y, int& status) {
  constexpr const char* kPos = "Function OV_SET_RUBBERBAND V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const int slot = ov_find_slot(wkid);
  if (slot < 0) return IO_WRITE("ERROR: Workstation ID is unknown (OV_SET_RUBBERBAND)", status);
  if (OV_DB_SYSTEM.CLASS[slot] != kOvClassWindow)
    return IO_WRITE("WARNING: Rubber-banding is not possible from a Postscript device", status);
  // The anchor goes on in world units; no conversion is done here.
  OV_X11_RUBBERBAND(mode, x, y);
}

void OV_SPYGLASS(int mode, int xdim, int ydim, int xstart, int ystart, int xend, int yend,
                 const float data[], float ixmin, float iymin, float ixmax, float iymax,
                 float sxmin, float symin, float sxmax, float symax, int swidth, int sheight,
                 int& status) {
  constexpr const char* kPos = "Function OV_SPYGLASS V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (xdim < 1) return st_set(status, kOvBase + 1, kPos);
  // Only a window action is given: the spy-glass writes nothing to a PostScript file.
  ov_forward(status, kOvBase + 9999, kPos, [&](int& code) {
    OV_X11_SPYGLASS(mode, xdim, ydim, xstart, ystart, xend, yend, data, ixmin, iymin, ixmax, iymax,
                    sxmin, symin, sxmax, symax, swidth, sheight, code);
  });
}
