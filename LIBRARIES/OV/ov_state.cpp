// The shared state blocks of the device graphics core.
#include "ov_state.h"

#include <string>

#include "io.h"

// Defines the single instance of each state block, starting from the header's member defaults,
// plus the shared guard for a system that is not open.
OvSystem OV_DB_SYSTEM;
OvOpenWorkstations OV_DB_OPENWK;
OvResolution OV_DB_RESOLUTION;
OvTransform OV_DB_TRANSFORM;
OvTextAttributes OV_DB_TEXTATTS;
OvColours OV_DB_COLOURS;
OvRasterMode OV_DB_RASTERMODE;
OvRasterAddress OV_DB_PRASTERMODE;
OvRasterByte OV_DB_BRASTERMODE;

bool ov_not_open(const char* name, int& status) {
  // STATUS is left untouched when open, so callers must test the returned flag, not STATUS.
  if (OV_DB_SYSTEM.OPEN == 1) return false;
  IO_WRITE(std::string("ERROR: Orvane system is not open (") + name + ")", status);
  return true;
}
