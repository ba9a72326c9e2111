// The device graphics system and its workstation table.
#include "ov_workstations.h"

#include <string>

#include "internal/ov_core.h"
#include "io.h"
#include "ov_colours.h"
#include "ov_postscript.h"
#include "ov_state.h"
#include "ov_x11.h"

namespace {

// The tens digit chooses the device in OV_OPEN_WK: 11 and 12 are windows, 21 to 24 PostScript. A
// new type needs a place in portrait() as well.
bool valid_type(int type) { return type == 11 || type == 12 || (type >= 21 && type <= 24); }

// The other valid types, 12, 22 and 24, are landscape. The answer sets the page extent in the
// table and the orientation handed to PostScript.
bool portrait(int type) { return type == 11 || type == 21 || type == 23; }

// A new window starts from the current transformation and attributes, not
// from defaults of its own, and a window active again after printing takes
// them back: a setter passes on only changes, and only to the active
// workstations, so anything the window missed would otherwise stay wrong
// until it changed again.
void give_window_attributes() {
  const auto& t = OV_DB_TRANSFORM;
  const auto& r = OV_DB_RASTERMODE;
  const auto& a = OV_DB_TEXTATTS;
  int code = 0;
  OV_X11_TRANSFORM(t.WC_XMIN, t.WC_YMIN, t.WC_XMAX, t.WC_YMAX, t.VP_XMIN, t.VP_YMIN, t.VP_XMAX,
                   t.VP_YMAX, code);
  OV_X11_LINECOLOUR(r.LINE_COLOUR, code);
  OV_X11_LINESTYLE(r.LINE_STYLE, code);
  OV_X11_LINEWIDTH(r.LINE_WIDTH, code);
  OV_X11_FILLCOLOUR(r.FILL_COLOUR, code);
  OV_X11_MARKERTYPE(r.MARKER_TYPE, code);
  OV_X11_MARKERCOLOUR(r.MARKER_COLOUR, code);
  OV_X11_MARKERSCALE(r.MARKER_SCALE, code);
  OV_X11_MARKERWIDTH(r.MARKER_WIDTH, code);
  OV_X11_TEXTFONT(a.FONT, code);
  // OV_OPEN sets the other text attributes used here but no height, so a height that is not
  // positive is held back from the window.
  if (a.HEIGHT > 0.0f) OV_X11_TEXTHEIGHT(a.HEIGHT, code);
  OV_X11_TEXTCOLOUR(a.COLOUR, code);
  OV_X11_TEXTALIGNMENT(a.HORIZONTAL, a.VERTICAL, code);
  // The window takes the angle in radians, so the stored value is converted on the way.
  OV_X11_TEXTANGLE(ov_text_radians(a.ANGLE), code);
}

}  // namespace

void OV_OPEN(int reserved, int& status) {
  constexpr const char* kPos = "Subroutine OV_OPEN V0.10";
  if (st_bad_entry(status, kPos)) return;
  if (reserved != 0) return st_set(status, kOvBase + 17, kPos);

  OV_DB_SYSTEM.OPEN = 1;
  // Resets the bookkeeping: no slots in use, every state closed and the device counts back to
  // their initial values.
  OV_DB_SYSTEM.NUM_WK = 0;
  OV_DB_SYSTEM.STATE.fill(kOvStateClosed);
  OV_DB_OPENWK = OvOpenWorkstations{};

  auto& t = OV_DB_TRANSFORM;
  // Data window, viewport and clipping window all start as the same portrait page, so world and
  // page coordinates are equal until a setter changes one of them.
  t.WC_XMIN = t.WC_YMIN = t.VP_XMIN = t.VP_YMIN = t.CL_XMIN = t.CL_YMIN = 0.0f;
  t.WC_XMAX = t.VP_XMAX = t.CL_XMAX = 0.7071f;
  t.WC_YMAX = t.VP_YMAX = t.CL_YMAX = 1.0f;
  // Without this, a restore could bring back a transformation saved before the system was opened
  // again.
  t.SAVED_SET = false;

  // The colour-index ranges by operating system (the window replaces them
  // with its own when it opens).
  std::string system, hardware;
  IO_SYSTEM_NAME(system, hardware, status);
  // An exact match: any other name gets the narrower ranges.
  const bool windows = system == "WINDOWS";
  auto& c = OV_DB_COLOURS;
  // In both cases the image range starts 8 indices above the drawing range (8 against 0, 49
  // against 41) and ends at the same index.
  c.MIN_DRAW = windows ? 0 : 41;
  c.MAX_DRAW = windows ? 255 : 250;
  c.MIN_IMAGE = windows ? 8 : 49;
  c.MAX_IMAGE = windows ? 255 : 250;
  c.FIRST_COUNT = 108;
  c.SECOND_COUNT = 256;
  // Runs once the ranges are set. OV_OPEN_WK runs it again after the window has supplied its own
  // ranges.
  OV_DEF_COLOURS(status);

  OV_DB_RESOLUTION.RESOLUTION = 600;

  auto& r = OV_DB_RASTERMODE;
  // These defaults are only stored. A window receives them through give_window_attributes when it
  // is opened or activated.
  r.LINE_COLOUR = 1;
  r.LINE_STYLE = 1;
  r.LINE_WIDTH = 1.0f;
  r.FILL_COLOUR = 2;
  r.MARKER_TYPE = 2;
  r.MARKER_COLOUR = 2;
  r.MARKER_SCALE = 1.0f;
  r.MARKER_WIDTH = 1.0f;
  auto& a = OV_DB_TEXTATTS;
  a.FONT = 1;
  a.COLOUR = 2;
  a.HORIZONTAL = 0;
  a.VERTICAL = 0;
  a.ANGLE = 0.0f;

  // Raster mode starts switched off, with no offset and a scale equal to RASTER_SIZE.
  r.RASTER_MODE = false;
  r.RASTER_SIZE = 707;
  r.X_OFFSET = r.Y_OFFSET = 0.0f;
  r.X_SCALE = r.Y_SCALE = 707.0f;
}

void OV_CLOSE(int& status) {
  constexpr const char* kPos = "Subroutine OV_CLOSE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (OV_DB_SYSTEM.OPEN != 1) {
    IO_WRITE("WARNING: Orvane system is already closed ! (OV_CLOSE)", status);
    return;
  }
  // Only the flag changes. The workstation table and the devices are left as they are, and the
  // table is cleared by the next OV_OPEN.
  OV_DB_SYSTEM.OPEN = 0;
}

void OV_OPEN_WK(int wkid, int connection, int type, int& status) {
  constexpr const char* kPos = "Subroutine OV_OPEN_WK V0.7 ";
  if (st_bad_entry(status, kPos)) return;
  // Ids are the caller's own positive numbers; the table slot is found from them by ov_find_slot.
  if (wkid <= 0) return st_set(status, kOvBase + 17, kPos);
  auto& sys = OV_DB_SYSTEM;
  if (sys.OPEN != 1) return IO_WRITE("WARNING: Orvane system is not open (OV_OPEN_WK)", status);
  if (ov_find_slot(wkid) >= 0)
    return IO_WRITE("WARNING: Workstation already open (OV_OPEN_WK)", status);
  // A full table sets 132002 besides the warning, whereas a duplicate id or an unknown type is
  // only warned about.
  if (sys.NUM_WK >= kOvMaxWorkstations) {
    IO_WRITE("WARNING: Maximum number of workstations are already open (OV_OPEN_WK)", status);
    return st_set(status, kOvBase + 2002, kPos);
  }
  if (!valid_type(type))
    return IO_WRITE("WARNING: Unknown graphics device type (OV_OPEN_WK)", status);

  // Integer division drops the last digit: 12 gives 10 and 23 gives 20.
  const int cls = type / 10 * 10;
  if (cls == kOvClassWindow) {
    // There is one window: a second window workstation is refused rather
    // than drawing everything twice into the same window.
    if (OV_DB_OPENWK.NUM_X11 >= 1)
      return IO_WRITE("WARNING: Maximum number of X-11 workstations are already open (OV_OPEN_WK)",
                      status);
    // Orientation 1 is portrait and 2 landscape. The sizes of 500 and 707 pixels keep the page's
    // proportion of 0.7071 to 1.
    const int orientation = type == 11 ? 1 : 2;
    const int width = type == 11 ? 500 : 707, height = type == 11 ? 707 : 500;
    int code = 0;
    OV_X11_OPEN(orientation, OV_DB_COLOURS.FIRST_COUNT, OV_DB_COLOURS.SECOND_COUNT, width, height,
                code);
    // Leaves before the table or the counts are touched, so a failed window takes no slot and
    // opening can be tried again.
    if (code != 0) {
      IO_WRITE("WARNING: X-11 workstation not opened successfully (OV_OPEN_WK)", status);
      return st_set(status, kOvBase + 2001, "Subroutine OV_X11_OPEN V0.7 ");
    }
    auto& c = OV_DB_COLOURS;
    // The order matters: the window first replaces the colour ranges with its own, then the
    // default colours are set up again, and only then is the table loaded into the window.
    OV_X11_COLOURRANGE(c.MIN_DRAW, c.MAX_DRAW, c.MIN_IMAGE, c.MAX_IMAGE);
    OV_DEF_COLOURS(status);
    // The entry limits are inclusive, hence kOvColourEntries - 1 for the last one.
    OV_X11_COLOURMAP(c.MAX_DRAW, 0, kOvColourEntries - 1, c.TABLE, c.MIN_IMAGE, c.MAX_IMAGE, code);
    give_window_attributes();
  } else {
    if (OV_DB_OPENWK.NUM_PS >= 1)
      return IO_WRITE(
          "WARNING: Maximum number of PostScript workstations are already open (OV_OPEN_WK)",
          status);
    // The third argument is 0 for portrait and 1 for landscape; the fourth is true for types 21
    // and 22 and false for 23 and 24.
    OV_PS_OPEN(connection, 0, portrait(type) ? 0 : 1, type == 21 || type == 22, status);
    const auto& t = OV_DB_TRANSFORM;
    // OV_DATAWINDOW and OV_VIEWPORT reach only workstations already open, so limits set earlier
    // have to be handed over here.
    OV_PS_TRANSFORM(t.WC_XMIN, t.WC_YMIN, t.WC_XMAX, t.WC_YMAX, t.VP_XMIN, t.VP_YMIN, t.VP_XMAX,
                    t.VP_YMAX, status);
  }

  // Slots 0 to NUM_WK - 1 are in use without gaps, so the next free one is NUM_WK itself. It is
  // filled only after the device has been opened.
  const int k = sys.NUM_WK;
  sys.WKID[k] = wkid;
  sys.CONNECTION[k] = connection;
  sys.TYPE[k] = type;
  sys.CLASS[k] = cls;
  // Open but not yet active: OV_ACTIVATE_WK must follow before calls meant for active workstations
  // reach it.
  sys.STATE[k] = kOvStateOpen;
  // Page extent in page units, reported by OV_INQ_MAXPC. Landscape swaps the sides: 1.0 wide by
  // kOvShortSide high.
  sys.XEXTENT[k] = portrait(type) ? kOvShortSide : 1.0f;
  sys.YEXTENT[k] = portrait(type) ? 1.0f : kOvShortSide;
  ++sys.NUM_WK;
  if (cls == kOvClassWindow) ++OV_DB_OPENWK.NUM_X11;
  else ++OV_DB_OPENWK.NUM_PS;
}

void OV_CLOSE_WK(int wkid, int& status) {
  constexpr const char* kPos = "Subroutine OV_CLOSE_WK V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (wkid <= 0) return st_set(status, kOvBase + 17, kPos);
  auto& sys = OV_DB_SYSTEM;
  const int slot = ov_find_slot(wkid);
  if (slot < 0) return IO_WRITE("ERROR: Workstation ID is unknown (OV_CLOSE_WK)", status);
  if (sys.CLASS[slot] == kOvClassWindow) {
    // Lowering the count lets OV_OPEN_WK accept a window again.
    --OV_DB_OPENWK.NUM_X11;
    OV_X11_CLOSE();
  } else {
    --OV_DB_OPENWK.NUM_PS;
  }
  // Closes the gap so that the slots in use stay contiguous. With a window in slot 0 and
  // PostScript in slot 1, closing the window moves PostScript to slot 0. Slot numbers therefore do
  // not survive a close, and any array added to the table must be shifted here too.
  for (int k = slot; k + 1 < sys.NUM_WK; ++k) {
    sys.WKID[k] = sys.WKID[k + 1];
    sys.CONNECTION[k] = sys.CONNECTION[k + 1];
    sys.TYPE[k] = sys.TYPE[k + 1];
    sys.CLASS[k] = sys.CLASS[k + 1];
    sys.STATE[k] = sys.STATE[k + 1];
    sys.XEXTENT[k] = sys.XEXTENT[k + 1];
    sys.YEXTENT[k] = sys.YEXTENT[k + 1];
  }
  --sys.NUM_WK;
  // NUM_WK now indexes the slot just vacated, which still holds the state copied down from it and
  // must be marked closed.
  sys.STATE[sys.NUM_WK] = kOvStateClosed;
}

void OV_ACTIVATE_WK(int wkid, int& status) {
  constexpr const char* kPos = "Subroutine OV_ACTIVATE_WK V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (wkid <= 0) return st_set(status, kOvBase + 17, kPos);
  const int slot = ov_find_slot(wkid);
  if (slot < 0) return IO_WRITE("ERROR: Workstation ID is unknown (OV_ACTIVATE_WK)", status);
  // A reference, so the assignment below changes the table itself.
  int& state = OV_DB_SYSTEM.STATE[slot];
  if (state == kOvStateOpen) {
    state = kOvStateActive;
    // Only a window is brought up to date; for PostScript activation is just the change of state.
    if (OV_DB_SYSTEM.CLASS[slot] == kOvClassWindow) {
      give_window_attributes();
    }
  } else if (state == kOvStateActive) {
    IO_WRITE("WARNING: Workstation is already active (OV_ACTIVATE_WK)", status);
  } else {
    IO_WRITE("ERROR: Workstation is not open (OV_ACTIVATE_WK)", status);
  }
}

void OV_DEACTIVATE_WK(int wkid, int& status) {
  constexpr const char* kPos = "Subroutine OV_DEACTIVATE_WK V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (wkid <= 0) return st_set(status, kOvBase + 17, kPos);
  const int slot = ov_find_slot(wkid);
  if (slot < 0) return IO_WRITE("ERROR: Workstation ID is unknown (OV_DEACTIVATE_WK)", status);
  int& state = OV_DB_SYSTEM.STATE[slot];
  if (state == kOvStateActive) {
    // The device stays open and keeps its slot, and send_transform goes on passing it new
    // transformations.
    state = kOvStateOpen;
  } else if (state == kOvStateOpen) {
    IO_WRITE("WARNING: Workstation is not active (OV_DEACTIVATE_WK)", status);
  } else {
    IO_WRITE("ERROR: Workstation is not open (OV_DEACTIVATE_WK)", status);
  }
}

void OV_UPDATE(int wkid, int /*flag*/, int& status) {
  constexpr const char* kPos = "Function OV_UPDATE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const int slot = ov_find_slot(wkid);
  if (slot < 0) return IO_WRITE("ERROR: Workstation ID is unknown (OV_UPDATE)", status);
  // The state is not looked at, so a workstation that is open but inactive is updated too.
  if (OV_DB_SYSTEM.CLASS[slot] == kOvClassWindow) OV_X11_UPDATE();
  else OV_PS_UPDATE(status);
}

void OV_SET_UPDATE(int wkid, int& status) {
  constexpr const char* kPos = "Subroutine OV_SET_UPDATE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const int slot = ov_find_slot(wkid);
  if (slot < 0) return IO_WRITE("ERROR: Workstation ID is unknown (OV_SET_UPDATE)", status);
  if (OV_DB_SYSTEM.CLASS[slot] == kOvClassWindow) {
    int code = 0;
    OV_X11_SET_UPDATE(code);
    // A failure is only written out as a warning; the window's code is not put into STATUS.
    if (code != 0) IO_WRITE("WARNING: SET UPDATE wasnot successful for X-11 workstation", status);
  } else {
    IO_WRITE("WARNING: SET UPDATE is not possible on a Postscript device", status);
  }
}

void OV_CLEAR(int& status) {
  constexpr const char* kPos = "Function OV_CLEAR V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // A window failure is reported as 139999 under the position of OV_X11_CLEAR; kPos serves only
  // the entry check.
  ov_forward(
      status, kOvBase + 9999, "Function OV_X11_CLEAR V0.1 ", [](int& code) { OV_X11_CLEAR(code); },
      [](int& s) { OV_PS_CLEAR(s); });
}

void OV_WINDOW_TITLE(std::string_view title, int& status) {
  constexpr const char* kPos = "Subroutine OV_WINDOW_TITLE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // Trimmed before cutting, so blanks that are removed do not count towards the 135 characters. A
  // title with nothing left keeps the window's present one.
  const std::string text = io_cut(io_trim(title), 135);
  if (text.empty()) return;
  // There is at most one window, so no workstation id is needed and the table is not consulted.
  int code = 0;
  OV_X11_TITLE(code, text);
}

void OV_SET_RESOLUTION(int resolution, int& status) {
  constexpr const char* kPos = "Subroutine OV_SET_RESOLUTION V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (resolution < 1) return st_set(status, kOvBase + 17, kPos);
  // Call this after OV_OPEN, which puts the value back to 600. It is only stored here; no device
  // is told.
  OV_DB_RESOLUTION.RESOLUTION = resolution;
}
