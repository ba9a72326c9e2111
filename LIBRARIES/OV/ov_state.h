// The shared state of the device graphics core.
//
// One instance of each block, owned by LIBRARIES/OV and written only by the
// core routines (ov_workstations, ov_transform, ov_primitives, ov_colours):
//   OV_DB_SYSTEM      the open flag and the table of up to ten workstations;
//   OV_DB_OPENWK      how many window and PostScript workstations are open;
//   OV_DB_RESOLUTION  the output resolution of the PostScript cell arrays;
//   OV_DB_TRANSFORM   data window, viewport, clipping window (and the save
//                     area of the unit transformation);
//   OV_DB_TEXTATTS    the current text attributes;
//   OV_DB_COLOURS     the 256-entry colour table and its index ranges;
//   OV_DB_RASTERMODE  the raster mode, the raster transformation and the
//                     current line, fill and marker attributes;
//   OV_DB_PRASTERMODE the raster while raster mode is on;
//   OV_DB_BRASTERMODE the raster's fill byte.
// Workstation slots are numbered 1..10 by the system; slot k is element k-1.
#pragma once

#include <array>
#include <cstdint>

// Limits of the workstation table.
inline constexpr int kOvMaxWorkstations = 10;

// Workstation classes (type / 10) and states.
inline constexpr int kOvClassWindow = 10;
inline constexpr int kOvClassPostScript = 20;
inline constexpr int kOvStateClosed = 0;
inline constexpr int kOvStateOpen = 1;
inline constexpr int kOvStateActive = 2;

// The page's short side: the single-precision value nearest 1/sqrt(2).
inline constexpr float kOvShortSide = 0.7071068f;

struct OvSystem {
  int OPEN = 0;    // 1 while the system is open
  int NUM_WK = 0;  // slots 1..NUM_WK are in use, in opening order
  std::array<int, kOvMaxWorkstations> WKID{};
  std::array<int, kOvMaxWorkstations> CONNECTION{};
  std::array<int, kOvMaxWorkstations> TYPE{};
  std::array<int, kOvMaxWorkstations> CLASS{};
  std::array<int, kOvMaxWorkstations> STATE{};
  std::array<float, kOvMaxWorkstations> XEXTENT{};  // page extent in X
  std::array<float, kOvMaxWorkstations> YEXTENT{};  // page extent in Y
};
extern OvSystem OV_DB_SYSTEM;

struct OvOpenWorkstations {
  int NUM_X11 = 0;  // open window workstations (at most 1)
  int NUM_PS = 0;   // open PostScript workstations (at most 1)
};
extern OvOpenWorkstations OV_DB_OPENWK;

struct OvResolution {
  int RESOLUTION = 600;  // largest number of cells along one direction in PostScript
};
extern OvResolution OV_DB_RESOLUTION;

struct OvTransform {
  // Data window (world coordinates).
  float WC_XMIN = 0.0f, WC_YMIN = 0.0f, WC_XMAX = 0.7071f, WC_YMAX = 1.0f;
  // Viewport (page coordinates).
  float VP_XMIN = 0.0f, VP_YMIN = 0.0f, VP_XMAX = 0.7071f, VP_YMAX = 1.0f;
  // Clipping window (world coordinates).
  float CL_XMIN = 0.0f, CL_YMIN = 0.0f, CL_XMAX = 0.7071f, CL_YMAX = 1.0f;
  // Save area of OV_UNITYTRANSFORM: data window and viewport, and whether
  // they hold a saved transformation.
  std::array<float, 8> SAVED{};
  bool SAVED_SET = false;
};
extern OvTransform OV_DB_TRANSFORM;

struct OvTextAttributes {
  int FONT = 1;              // 1 roman, 2 fixed width (PostScript only)
  float HEIGHT = 0.0f;       // page units; 0 until first set
  int PS_FONT_SIZE = 0;      // kept by the PostScript back-end
  int COLOUR = 2;
  int HORIZONTAL = 0;        // 0 normal, 1 left, 2 centre, 3 right
  int VERTICAL = 0;          // 0 normal, 1 top, 2 cap, 3 half, 4 base, 5 bottom, 6 capital half
  float ANGLE = 0.0f;        // degrees anticlockwise
};
extern OvTextAttributes OV_DB_TEXTATTS;

inline constexpr int kOvColourEntries = 256;

struct OvColours {
  // Red, green, blue (0 to 1) of entries 0..255.
  std::array<std::array<float, 3>, kOvColourEntries> TABLE{};
  int MIN_DRAW = 0, MAX_DRAW = 255;
  int MIN_IMAGE = 8, MAX_IMAGE = 255;
  bool LOG_ZSCALING = false;
  int FIRST_COUNT = 108, SECOND_COUNT = 256;
};
extern OvColours OV_DB_COLOURS;

struct OvRasterMode {
  bool RASTER_MODE = false;
  int RASTER_SIZE = 707;  // raster cells per page unit
  int WIDTH = 0, HEIGHT = 0;
  int FILL_COLOUR = 2;
  float X_OFFSET = 0.0f, Y_OFFSET = 0.0f;
  float X_SCALE = 707.0f, Y_SCALE = 707.0f;
  bool ROWS_FROM_TOP = true;
  int LINE_COLOUR = 1;
  int LINE_STYLE = 1;
  float LINE_WIDTH = 1.0f;
  int MARKER_TYPE = 2;
  int MARKER_COLOUR = 2;
  float MARKER_SCALE = 1.0f;
  float MARKER_WIDTH = 1.0f;
};
extern OvRasterMode OV_DB_RASTERMODE;

// The raster itself while raster mode is on: W x H bytes, row after row,
// cleared when it is reserved; owned by the core, which releases it once
// after every active workstation has received it.
struct OvRasterAddress {
  std::uint8_t* RASTER = nullptr;
};
extern OvRasterAddress OV_DB_PRASTERMODE;

// The byte with which areas and triangles fill the raster.
struct OvRasterByte {
  std::uint8_t FILL = 0;
};
extern OvRasterByte OV_DB_BRASTERMODE;

// Writes "ERROR: Orvane system is not open (NAME)" and returns true when the
// system is not open; used by every routine that needs it.
bool ov_not_open(const char* name, int& status);
