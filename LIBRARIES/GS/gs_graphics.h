// Opening and closing the graphics system, its command-line options and
// the page format.
//
// GS_OPEN_GRAPHICS sets every style setting to its default, reads the
// graphics options of the command line, opens the device graphics with the
// window as workstation 1 (portrait or landscape A4), loads the colour
// tables and measures the reference text width.  A window that cannot be
// opened comes back as status 132001; the caller then carries on without
// graphics.
//
//   int status = ST_GOOD();
//   GS_OPEN_GRAPHICS(status);
//   if (status == kOvBase + 2001) { ST_DEF_SYSTEM(status); /* graphics off */ }
//   ... draw, GS_UPDATE(status) before waiting for input ...
//   GS_CLOSE_GRAPHICS(status);
//
// Options (any case, among the first 19 arguments after the program name):
// "+LAND", "-LAND", "LAND", "+LANDSCAPE", "LANDSCAPE", "-LANDSCAPE" a
// landscape page; "+COLOURSn", "-COLOURSn", "+COLn", "-COLn" n colours in
// both colour counts (16 to 256); "+DFORM", "-DFORM" print forms;
// "+DMENU", "-DMENU" print menus.
#pragma once

#include <string>
#include <vector>

// Workstation identifiers of the graphics system.
inline constexpr int kGsWindowWorkstation = 1;
inline constexpr int kGsPostScriptWorkstation = 2;

// Page format: 0 portrait (default), 1 landscape; 2 and 3 are kept and read
// as 0 and 1.
extern int GS_WINDOWFORMAT;

// The two colour counts handed to the device before the window opens.
struct GsColourCounts {
  int FIRST = 0, SECOND = 0;
};
extern GsColourCounts GS_DB_JCOLOURS;

// Documentation flags and the reference text width: the width of
// "iiii..MMWW" in the window's font, from which widgets choose their text
// width factors.
struct GsDocControl {
  bool FORMS = false;
  bool MENUS = false;
  float TEXT_WIDTH = 0.0f;
};
extern GsDocControl GS_DOC_CONTROL;

// The text whose width is the reference text width.
inline constexpr const char* kGsReferenceText = "iiii..MMWW";

void GS_OPEN_GRAPHICS(int& status);
// The same with ARGS (element 0 the program's name) as the command line.
void gs_open_graphics(const std::vector<std::string>& args, int& status);
// Defaults, options and the device graphics, without any workstation.
void GS_OPEN_NOTERM(int& status);
void gs_open_noterm(const std::vector<std::string>& args, int& status);
// Closes the window, an open PostScript file and the device graphics.
void GS_CLOSE_GRAPHICS(int& status);
void GS_UPDATE(int& status);

void GS_DEF_GRAPHICS(int& status);
void GS_DEF_ATTRIBUTES(int& status);

// Reads the graphics options of the command line.
void GS_MSET_OPTIONS(int& status);
// The same on ARGS (element 0 the program's name); only the first 20
// elements are looked at.
void gs_apply_options(const std::vector<std::string>& args, int& status);
// Landscape page and the page regions that depend on it.
void GS_MSET_LANDSCAPE(int& status);

// 0 to 3, else 140017.
void GS_SET_WINDOWFORMAT(int format, int& status);
void GS_INQ_WINDOWFORMAT(int& format, int& status);
void GS_DEF_WINDOWFORMAT(int& status);
// True for the landscape formats 1 and 3.
bool gs_landscape(int format);
