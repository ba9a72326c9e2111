// Helpers the core routines share: finding a workstation and forwarding a
// call to the back-ends.
#pragma once

#include <string_view>

#include "io.h"
#include "ov_state.h"

// Slot index (0-based) of workstation WKID, or -1.
inline int ov_find_slot(int wkid) {
  for (int k = 0; k < OV_DB_SYSTEM.NUM_WK; ++k)
    if (OV_DB_SYSTEM.WKID[k] == wkid) return k;
  return -1;
}

// Page value VALUE as a world value along X (X_AXIS true) or Y, by the
// current transformation.
inline float ov_page_to_world(bool x_axis, float value) {
  const auto& t = OV_DB_TRANSFORM;
  if (x_axis)
    return t.WC_XMIN + (value - t.VP_XMIN) * (t.WC_XMAX - t.WC_XMIN) / (t.VP_XMAX - t.VP_XMIN);
  return t.WC_YMIN + (value - t.VP_YMIN) * (t.WC_YMAX - t.WC_YMIN) / (t.VP_YMAX - t.VP_YMIN);
}

// A text angle in degrees as the radians the window back-end takes.
inline float ov_text_radians(float degrees) { return degrees * 3.1415925f / 180.0f; }

// The forwarding rule: CALL(code) for every active window workstation, in
// slot order; a non-zero code sets STATUS to FAILURE with position POSITION
// and the loop goes on.  (PostScript workstations are forwarded to in the
// same loop by the PostScript back-end's entry points once that back-end
// exists; until then no PostScript workstation can be opened.)
template <class Call>
void ov_forward(int& status, int failure, std::string_view position, Call call) {
  for (int k = 0; k < OV_DB_SYSTEM.NUM_WK; ++k) {
    if (OV_DB_SYSTEM.STATE[k] != kOvStateActive || OV_DB_SYSTEM.CLASS[k] != kOvClassWindow)
      continue;
    int code = 0;
    call(code);
    if (code != 0) st_set(status, failure, position);
  }
}
